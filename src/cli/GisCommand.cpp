// quillmap gis FILE.plt [DRAWING.svg] -o OUT [--crs EPSG:CODE] [--format F]:
// the survey, and the artwork of a drawing made from it, into a GIS file.

#include <filesystem>

#include "Cli.h"
#include "Commands.h"
#include "ConsoleUserInterface.h"
#include "ExportOptions.h"
#include "app/QMIni.h"
#include "support/SafeFile.h"

// Writes the plot's survey, and the artwork of at most one drawing made from it, to a GIS file.
// Arguments are parsed first. The command's own options, --crs and --format, go into the options
// handed to the export. Problems with the arguments come back as a "gis:" usage error before any
// file is read. After that, the plot is prepared as export prepares it, and ExportGIS writes the
// file. The name it returns is the one reported.
int GisCommand(const TCommandArgs& args, std::ostream& out, std::ostream& err) {
  TGisOptions options;
  TExportRequest request;
  try {
    request = ParseExportArgs(
        args,
        [&](const std::string& name, const std::function<const std::string&()>& value) {
          if (name == "crs") options.Crs = value();
          else if (name == "format") {
            options.Format = value();
            if (!IsGisFormat(options.Format))
              throw TUsageError("--format: \"" + options.Format + "\" is not one of GPKG|GeoJSON|KML|ESRI Shapefile");
          } else return false;
          return true;
        },
        {true, 0, 1});
    if (request.outFile.empty())
      request.outFile = std::filesystem::path(request.plotFile).replace_extension(".gpkg").string();
    // Without --format, the format follows from the output's name, which defaults to the plot's
    // name with .gpkg.
    const std::string format = options.Format.empty() ? GisFormatOf(request.outFile) : options.Format;
    if (format == "KML" && options.Crs.empty())
      throw TUsageError("KML is in WGS 84 (longitude, latitude): give --crs with the CRS of the plot's coordinates "
                        "(e.g. --crs EPSG:27700 for British grid data)");
    // An empty name stands for "no drawing" and is skipped, so only named inputs are compared with
    // the output.
    for (const std::string& input : {request.plotFile, request.drawings.empty() ? std::string() : request.drawings.front()})
      if (!input.empty() && SamePath(request.outFile, input))
        throw TUsageError("the output \"" + request.outFile + "\" is an input file");
  } catch (const TUsageError& error) {
    return UsageError(err, std::string("gis: ") + error.what());
  }
  options.Overwrite = request.overwrite;
  const std::string drawing = request.drawings.empty() ? std::string() : request.drawings.front();
  TConsoleUserInterface ui(err, drawing.empty() ? request.plotFile : drawing, false, request.verbose);
  TAppContext app(ui, SuiteSurveyFoot());
  if (int status = PrepareDrawing(app, request, err); status != ExitLoaded) return status;
  std::string written;
  try {
    written = app.ExportGIS(request.outFile, drawing, options);
  } catch (const std::exception& error) {
    err << "quillmap: " << error.what() << '\n';
    return ExitFailed;
  }
  out << "Exported " << request.plotFile << (drawing.empty() ? "" : " and " + drawing) << " to " << written << '\n';
  return ExitLoaded;
}
