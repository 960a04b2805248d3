// The GIS export of the application: the loaded plot, and the artwork of a
// drawing made from it, as a GeoPackage, GeoJSON, KML or Shapefile.

#include "AppContext.h"
#include "export/QMColors.h"
#include "export/QMProgress.h"
#include "gis/DrawingFeatures.h"
#include "gis/SurveyFeatures.h"
#include "repair/QMValidate.h"

std::string TAppContext::ExportGIS(const std::string& output, const std::string& drawing, const TGisOptions& options) {
  if (!IsFileLoaded()) return {};
  TProgressDisplay progress(ui_);
  progress.DisplayStatus1("Exporting GIS", clLime);
  progress.SetProgress(0);
  const TFootFactors& factors = Settings.FootFactors();
  // The plot's feet to the CRS's unit; without a CRS, local metres.
  const double unitsPerFoot = factors.Feet2Meters / (options.Crs.empty() ? 1 : GisMetresPerUnit(options.Crs));
  SetPassageParameters(Settings, Passage);
  TGisMap map;
  AddSurveyFeatures(map, Plot, Tree, Passage, GetPlotParams(Settings, Projection).Selective, unitsPerFoot);
  progress.SetProgress(40);
  if (!drawing.empty()) {
    TXMLDocument document;
    TLoadServices load{Validation, Log, ui_};
    LoadValidateFile(drawing, document, SVGInfo(), load);
    TRefData ref;
    HasValidReference(document, ref, {GeneratorDotsPerInch(Settings.Choice(TSetting::Generator)), factors});
    try {
      const TSheetToCave toCave(ref, BoxCenter(Plot.CaveBox), ViewBoxWidth(document), factors);
      AddDrawingFeatures(map, document, toCave, [unitsPerFoot](T2DVector feet) { return feet * unitsPerFoot; });
    } catch (const std::runtime_error& error) {
      throw std::runtime_error("The drawing \"" + drawing + "\" cannot be mapped: " + error.what());
    }
  }
  progress.SetProgress(70);
  std::string written;
  {
    TProgressPhase writing(progress, 70, 100);
    written = WriteGisMap(output, map, options,
                          [&progress](long done, long total) { progress.SetProgress(static_cast<int>(done * 100 / total)); });
  }
  progress.Done("GIS Export Complete", "Written to " + written, clLime);
  return written;
}
