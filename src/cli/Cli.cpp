/*
 * Dispatches the first word of a command line to its subcommand, answers --help and --version
 * itself, and decides whether the words ask for the window instead. Subcommands is a fixed table
 * of names and functions; EndingAlike adapts the commands that ignore TRunEnd to one common
 * signature, so merge and compare alone receive how the run ends. Every subcommand gets the words
 * after its own name. Usage errors print the message followed by the whole usage text and return
 * ExitUsage.
 */
#include "Cli.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string_view>

#include "Commands.h"
#include "app/DataFiles.h"

namespace {

// Printed in full both by --help and after every usage error.
constexpr std::string_view UsageText =
    "usage: quillmap info FILE.plt [--json] [--tree]\n"
    "                                         counts, cave box, dates and survey tree of a plot file\n"
    "       quillmap dump FILE.plt            every vector, survey and section, tab-separated\n"
    "       quillmap export FILE.plt [-o OUT.svg] [--overwrite] [--verbose] [options]\n"
    "                                         the plot as a layered SVG drawing; options:\n"
    "         --view plan|profile  --units feet|meters  --scale-factor F | --feet-per-inch F | --ratio N\n"
    "         --yaw DEG | --paper-rotation DEG  --pitch DEG  --paper NAME | --paper-size W,H\n"
    "         --landscape | --portrait  --margins X,Y  --paper-offset X,Y  --center  --grid SPACING\n"
    "         --scale-bar modulo|fixed  --passage-shape square|diamond|octagon  --corner-threshold DEG\n"
    "         --rounding-depth none|one|two  --substitute-diameter D  --[no-]substitute-missing\n"
    "         --[no-]expand-passages  --[no-]vertical-prisms  --vertical-threshold DEG\n"
    "         --[no-]merge-passages  --[no-]seal-passage-ends  --no-inkscape  --no-illustrator  --ai10\n"
    "         --user-defaults (the window's saved defaults first; options go over them)\n"
    "         --select NAME (repeatable: draw only the named sections, surveys and shots)\n"
    "         --settings FILE.vmsf (a settings file, applied after the plot is read; options go over it)\n"
    "         --tie-in STATION (that station where the first one lies)\n"
    "         --clip WEST,EAST,SOUTH,NORTH,BOTTOM,TOP [--clip-by depth,east-west,north-south]\n"
    "                (draw only the shots inside, in the plot's units) | --dates FROM,TO (YYYY-MM-DD)\n"
    "       quillmap preview FILE.plt [-o OUT.png] [--width W] [--height H] [--overwrite] [export options]\n"
    "                                         the window's preview (passage walls shown) as a PNG\n"
    "       quillmap validate FILE.svg [--json]  the tag balance of a drawing: every fault with its line\n"
    "       quillmap repair IN.svg -o OUT.svg [--overwrite] [--inkscape add|remove] [--illustrator add|remove]\n"
    "                [--ai10] [--[no-]remove-pgf] [--generator illustrator72|inkscape96|inkscape90]\n"
    "                [FILE.plt and export options]   a drawing an editor changed, brought back to the\n"
    "                                         export's layers (reference data from the plot when named)\n"
    "       quillmap merge FILE.plt TARGET.svg [-o OUT.svg] [--match] [--morph A,B,P[,N]] [--dry-run]\n"
    "                [--report OUT.json] [--replace-target] [--other-cave] [--warp-layer ID]... [--verbose]\n"
    "                [export options]\n"
    "                                         the drawing's artwork morphed onto the survey as it is now\n"
    "                                         (default output FILE_Mrg.svg; a file replaced is kept as .bak1-4)\n"
    "       quillmap compare FILE.plt TARGET.svg [--match] [--json] [export options]\n"
    "                                         the drawing's reference values beside the survey's, and\n"
    "                                         the stations added, removed and moved most\n"
    "       quillmap settings FILE.plt [-o OUT.vmsf] [--overwrite] [export options]\n"
    "                                         the settings the options make, as a settings file\n"
    "       quillmap gis FILE.plt [DRAWING.svg] [-o OUT] [--crs EPSG:CODE] [--format GPKG|GeoJSON|KML|\"ESRI Shapefile\"]\n"
    "                [--overwrite] [export options]\n"
    "                                         stations, shots, passages (and a plan drawing's artwork and\n"
    "                                         labels) for a GIS; format from the extension (.gpkg default,\n"
    "                                         .geojson, .kml, .shp: a folder); KML needs --crs\n"
    "       quillmap [FILE.plt] [TARGET.svg]  the window, with the plot file (and merge target) opened\n"
    "       quillmap --screenshot OUT.png [--view map|graphs|select] [FILE.plt] [TARGET.svg]\n"
    "                                         a picture of the window, drawn offscreen\n"
    "       quillmap --version | --help\n";

using TCommand = int(const TCommandArgs&, std::ostream&, std::ostream&, TRunEnd);

// A command with nothing to leave to the end of the process.
template <int (&Command)(const TCommandArgs&, std::ostream&, std::ostream&)>
int EndingAlike(const TCommandArgs& args, std::ostream& out, std::ostream& err, TRunEnd) {
  // Drops the TRunEnd, because these commands have nothing to leave to process exit.
  return Command(args, out, err);
}

struct TSubcommand {
  std::string_view name;
  // This is a reference to the function itself, which is either an EndingAlike instantiation or a
  // command that already takes TRunEnd.
  TCommand& run;
};

// Searched in order by name in both OpensWindow and RunQuillmap, so a name added here is at once a
// subcommand and never taken for a file.
const TSubcommand Subcommands[] = {
    {"info", EndingAlike<InfoCommand>},
    {"dump", EndingAlike<DumpCommand>},
    {"export", EndingAlike<ExportCommand>},
    {"preview", EndingAlike<PreviewCommand>},
    {"validate", EndingAlike<ValidateCommand>},
    {"repair", EndingAlike<RepairCommand>},
    {"merge", MergeCommand},
    {"compare", CompareCommand},
    {"settings", EndingAlike<SettingsCommand>},
    {"gis", EndingAlike<GisCommand>},
};

}  // namespace

bool OpensWindow(const std::vector<std::string>& args) {
  // No words, or --screenshot first, always means the window, whatever follows.
  if (args.empty() || args.front() == "--screenshot") return true;
  for (const TSubcommand& subcommand : Subcommands)
    if (args.front() == subcommand.name) return false;
  // Otherwise the window opens only when every word is a plain existing file. A word that starts
  // with "-", or a path that is missing or not a regular file, sends the line to the command line.
  return std::all_of(args.begin(), args.end(), [](const std::string& arg) {
    std::error_code error;
    // The error_code overload makes a path that cannot be checked count as "not a file" rather
    // than throwing.
    return !arg.starts_with("-") && std::filesystem::is_regular_file(arg, error);
  });
}

int UsageError(std::ostream& err, const std::string& message) {
  // The usage text follows the message on the same stream, and the exit status is always 2.
  err << "quillmap: " << message << '\n' << UsageText;
  return ExitUsage;
}

int RunQuillmap(const std::vector<std::string>& args, std::ostream& out, std::ostream& err, TRunEnd end) {
  if (args.empty()) return UsageError(err, "no command given");
  const std::string& command = args.front();
  if (command == "--help" || command == "-h") {
    // Help is a successful run, status 0, and it also names where the user guide lies.
    out << UsageText << "User guide: " << UserGuidePath().string() << '\n';
    return ExitLoaded;
  }
  if (command == "--version") {
    // QUILLMAP_VERSION has to be a string literal, since it is joined to the neighbouring literals
    // at compile time.
    out << "quillmap " QUILLMAP_VERSION "\n";
    return ExitLoaded;
  }
  for (const TSubcommand& subcommand : Subcommands)
    if (command == subcommand.name) return subcommand.run({args.begin() + 1, args.end()}, out, err, end);
  // A word that is neither a subcommand nor an option is reported as neither a command nor a file,
  // because a plain file name given alone is meant for the window.
  if (command.starts_with("-")) return UsageError(err, "unknown option \"" + command + "\"");
  return UsageError(err, "\"" + command + "\" is neither a command nor a file");
}
