/*
 * Holds the single plot state, survey tree, projection and settings, and ties them together. The
 * constructor applies the survey-foot choice and connects two callbacks: tree check changes go to
 * TreeChecksChanged, and log lines go to the user interface. LoadPlotFile reads a file, rebuilds
 * the tree, clears the exclusion mark, refits the projection and recentres, keeping the status
 * lines and gauge current. Changes that show in the drawing reach the registered update listeners
 * through UpdatePlot. Export and repair build a fresh TSVGInfo through SVGInfo each time they run.
 */
#include "AppContext.h"

#include <cmath>

#include "Version.h"
#include "export/DrawnExtents.h"
#include "export/QMColors.h"
#include "export/QMExport.h"
#include "export/ShotWalk.h"
#include "repair/QMRepair.h"

TAppContext::TAppContext(TUserInterface& ui, bool surveyFoot) : ui_(ui) {
  Settings.SetSurveyFoot(surveyFoot);
  Tree.OnCheckChange([this](TCheckChange change) { TreeChecksChanged(change); });
  Log.OnLine([this](const std::string& line) { ui_.Log(line); });
}

void TAppContext::TreeChecksChanged(TCheckChange change) {
  // Check listeners run before the centre is recomputed, so during a Single change they still see
  // the old ObjectCenter.
  for (const auto& listener : checkListeners_) listener(change);
  // A single click recomputes the centre; bulk changes only redraw, and only
  // when the marks matter.
  if (change == TCheckChange::Single) {
    FindObjectCenter();
    UpdatePlot();
  } else if (Settings.Checked(TSetting::ExcludeSections)) {
    UpdatePlot();
  }
}

TPlotReadResult TAppContext::LoadPlotFile(const std::string& fileName, const TPlotProgress& counters) {
  const int shotCount = GetShotCount(fileName);
  // The shots are counted before the read so the gauge has a total; 4999 shots keep the walls
  // shown, and 5000 hide them.
  Settings.Set(TSetting::ShowPassageWalls, shotCount < PassageWallShotLimit);
  // The gauge measures shots read against the shots counted beforehand.
  int surveysRead = 0, shotsRead = 0;
  TPlotProgress progress = [&](int surveys, int shots) {
    surveysRead = surveys;
    shotsRead = shots;
    if (counters) counters(surveys, shots);
    // 1200 of 4800 shots read gives 25; a count of zero shows 0 rather than dividing by zero.
    ui_.Progress(shotCount > 0 ? static_cast<int>(std::lround(100.0 * shots / shotCount)) : 0);
  };
  ui_.Status(1, "Loading Plot File", clLime);
  // progress holds references to the local counters, which is valid only because the reader calls
  // it during this function.
  TPlotReadResult read = OpenAndReadPlot(Plot, fileName, ui_, progress);
  ui_.Status(1, "Display Survey Tree", clLime);
  Tree.DisplaySurveyTree(progress);
  ui_.Progress(75);
  Settings.Set(TSetting::ExcludeSections, 0);
  ui_.Status(1, "Initializing Plot", clLime);
  ui_.Progress(80);
  // This must run after the tree is rebuilt, because the fitted box depends on the tree; it also
  // resets scale and offsets before the centre is taken.
  InitializePlotParams();
  ui_.Status(1, "Centering", clLime);
  ui_.Progress(95);
  FindObjectCenter();
  ui_.Status(1, "Loading Complete", clLime);
  ui_.Progress(100);
  Log.LogText("Loaded: " + fileName + (read.Loaded ? "" : " (in part: the read stopped at an error)") + ": " +
              std::to_string(Plot.SectionArray.Count()) + " sections, " + std::to_string(surveysRead) + " surveys, " +
              std::to_string(shotsRead) + " shots");
  return read;
}

bool TAppContext::IsFileLoaded() {
  if (!Plot.FileLoaded) ui_.Warning("No Plot File Loaded.");
  return Plot.FileLoaded;
}

void TAppContext::InitializePlotParams() {
  // Without a plot, the projection and offsets stay as they were.
  if (!Plot.FileLoaded) return;
  const TPlotParams params = GetPlotParams(Settings, Projection);
  SetPassageParameters(Settings, Passage);
  const TDrawnParts drawn{Settings.Checked(TSetting::ShowPassageWalls), Settings.Checked(TSetting::ShowLRUDBars),
                          Settings.Checked(TSetting::LabelStations)};
  // The box fits only the parts that are drawn, so turning walls, LRUD bars or labels on or off
  // changes the fit.
  Projection.InitalizeDisplay(params, Plot, FittedCaveBox(Plot, Tree, Passage, params, drawn));
  Settings.ResetScale();
  Settings.ResetPaperOffset();
  Settings.ResetCaveOffset();
}

void TAppContext::FindObjectCenter() {
  Projection.ObjectCenter = GetCaveExtents(Plot, Tree, Settings.Checked(TSetting::ExcludeSections)).Center;
}

TSVGInfo TAppContext::SVGInfo() {
  // Passage must be current before GetSVGInfo, because DrawingSources hands the same Passage to
  // the writer.
  SetPassageParameters(Settings, Passage);
  return GetSVGInfo(Settings, Projection, Plot.PlotFile);
}

void TAppContext::ExportSVG(const std::string& fileName) {
  TSVGInfo info = SVGInfo();
  TExportSources sources{DrawingSources(), GeneratorStampNow(), [this](const std::string& line) { Log.LogText(line); }, {}};
  WriteSVGToFile(fileName, info, sources, ui_);
}

void TAppContext::RepairSVGFile(const std::string& input, const std::string& output) { RepairSVGFile(input, output, ui_); }

void TAppContext::RepairSVGFile(const std::string& input, const std::string& output, TUserInterface& ui) {
  // The dots per inch come from the last merge drawing loaded and are used for lengths written
  // without a unit.
  TRepairServices services{{Validation, Log, ui}, Settings.FootFactors(), Merge.DotsPerInch};
  ::RepairSVGFile(input, output, SVGInfo(), services);
}

T2DVector TAppContext::CenteringOffset() {
  return Projection.CenteringOffset(GetPlotParams(Settings, Projection), Plot.CaveBox);
}

void TAppContext::UpdatePlot() {
  // Listeners run in the order they were registered.
  for (const auto& listener : updateListeners_) listener();
}
