// The options that export and preview share: the page, the view and the
// selection, set as the window's controls would set them.

#include "ExportOptions.h"

#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <iostream>

#include "Cli.h"
#include "ConsoleUserInterface.h"
#include "app/QMIni.h"
#include "app/QMStationOffset.h"
#include "app/SettingsFile.h"
#include "export/PaperSizes.h"
#include "support/NumberText.h"
#include "support/SafeFile.h"

namespace {

using S = TSetting;

// An option that sets one setting: a number, a choice by word, or a check box
// (--key sets it, --no-key clears it).
struct TSettingOption {
  // This is matched without the leading "--"; check-box settings also answer to "no-" followed by
  // this name.
  std::string_view Name;
  // Its spec (SpecOf) decides at parse time whether the option takes a number, a word or no value.
  TSetting Setting;
  // A word's position becomes the setting's value; for example, --passage-shape octagon sets 2.
  // The list stays empty for numbers and check boxes.
  std::initializer_list<std::string_view> Words = {};  // of a choice, in item order
};

// Options whose setting appears here and nowhere else in the parser are handled in the final
// branch of ParseExportArgs; --units is picked out there and kept apart.
const TSettingOption SettingOptions[] = {
    {"view", S::View, {"plan", "profile"}},
    {"units", S::Units, {"feet", "meters"}},
    {"scale-factor", S::ScaleFactor},
    {"feet-per-inch", S::FeetPerInch},
    {"ratio", S::Ratio},
    {"yaw", S::Yaw},
    {"paper-rotation", S::PaperRotation},
    {"pitch", S::Pitch},
    {"grid", S::GridSpacing},
    {"scale-bar", S::ScaleBarType, {"modulo", "fixed"}},
    {"passage-shape", S::PassageShape, {"square", "diamond", "octagon"}},
    {"corner-threshold", S::CornerThreshold},
    {"rounding-depth", S::RoundingDepth, {"none", "one", "two"}},
    {"substitute-diameter", S::SubstituteDiameter},
    {"substitute-missing", S::SubstituteMissingLRUDs},
    {"expand-passages", S::ExpandPassages},
    {"vertical-prisms", S::VerticalPrisms},
    {"vertical-threshold", S::VerticalThreshold},
    {"merge-passages", S::MergePassages},
    {"seal-passage-ends", S::SealPassageEnds},
};

// An option of two numbers "X,Y" for a pair of settings.
struct TPairOption {
  std::string_view Name;
  // These are the settings that take the first and second number of X,Y; each number is checked
  // against its own setting's range.
  TSetting X, Y;
  bool AfterLoading;  // the paper offset counts only once the plot is fitted
};

// Paper size and margins are applied before the plot is read so that it is fitted to them; the
// offset is applied afterwards.
const TPairOption PairOptions[] = {
    {"paper-size", S::PaperX, S::PaperY, false},
    {"margins", S::MarginX, S::MarginY, false},
    {"paper-offset", S::PaperOffsetX, S::PaperOffsetY, true},
};

// An option without a value that sets one setting to one value.
struct TFixedOption {
  // The full option name, "no-" included; this table is searched before the generic "no-"
  // handling, so --no-inkscape sets InkscapeTags to 1 rather than clearing a check box.
  std::string_view Name;
  TSetting Setting;
  double Value;
};

const TFixedOption FixedOptions[] = {
    {"no-inkscape", S::InkscapeTags, 1},
    {"no-illustrator", S::IllustratorTags, 1},
    {"ai10", S::AI10Compatible, 1},
};

// Options that set the same thing in two ways: at most one of each group.
const std::initializer_list<std::string_view> ClashingOptions[] = {
    {"scale-factor", "feet-per-inch", "ratio"},
    {"yaw", "paper-rotation"},
    {"landscape", "portrait"},
    {"paper", "paper-size"},
    {"select", "clip", "dates"},  // each ticks the tree afresh
};

// Remembers the first option of each group; refuses a second one.
class TClashCheck {
public:
  // Checks the name against every group that holds it. Repeating the same option is allowed, so
  // --select may be given several times, but --yaw followed by --paper-rotation throws.
  void See(const std::string& name) {
    for (std::size_t group = 0; group < std::size(ClashingOptions); ++group) {
      const auto& names = ClashingOptions[group];
      if (std::find(names.begin(), names.end(), name) == names.end()) continue;
      if (!seen_[group].empty() && seen_[group] != name)
        throw TUsageError("--" + seen_[group] + " and --" + name + " set the same thing; give one of them");
      seen_[group] = name;
    }
  }

private:
  // One slot per group, empty until the first option of that group is seen.
  std::string seen_[std::size(ClashingOptions)];
};

// A linear search that returns the first entry with that name, or nullptr when there is none.
template <typename Option, std::size_t N>
const Option* FindByName(const Option (&options)[N], std::string_view name) {
  for (const Option& option : options)
    if (option.Name == name) return &option;
  return nullptr;
}

// The scale options count only once the plot is fitted to the sheet.
bool AppliesAfterLoading(TSetting setting) {
  // These go to request.after, and PrepareDrawing applies them once the plot has been read and
  // fitted.
  return setting == S::ScaleFactor || setting == S::FeetPerInch || setting == S::Ratio;
}

std::string Lower(std::string_view text) {
  std::string lower(text);
  // The cast to unsigned char keeps bytes above 127 out of the negative values that tolower may
  // not be given.
  for (char& c : lower) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return lower;
}

std::string Trimmed(std::string_view text) {
  auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
  while (!text.empty() && blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// The error message names the option, so the user sees which value was refused.
double Number(std::string_view option, const std::string& text) {
  if (std::optional<double> value = ParseReal(text)) return *value;
  throw TUsageError("--" + std::string(option) + ": \"" + text + "\" is not a number");
}

double NumberInRange(std::string_view option, TSetting setting, const std::string& text) {
  double value = Number(option, text);
  const TSettingSpec& spec = SpecOf(setting);
  // Both bounds are allowed; if a spec runs from 0 to 360, then 360 is accepted and 361 is
  // refused.
  if (value < spec.Min || value > spec.Max)
    throw TUsageError("--" + std::string(option) + ": " + text + " is outside " + FormatShortest(spec.Min) + " to " +
                      FormatShortest(spec.Max));
  return value;
}

std::pair<double, double> NumberPair(std::string_view option, TSetting first, TSetting second, const std::string& text) {
  // The text is split at the first comma, so "1,2,3" passes "2,3" on as the second number.
  std::size_t comma = text.find(',');
  if (comma == std::string::npos) throw TUsageError("--" + std::string(option) + ": give two numbers as X,Y");
  return {NumberInRange(option, first, text.substr(0, comma)), NumberInRange(option, second, text.substr(comma + 1))};
}

int PaperByName(const std::string& text) {
  // Case and surrounding blanks are ignored on both sides. The index returned is the position in
  // PaperSizeList, which is what S::PaperSize holds.
  std::string wanted = Lower(Trimmed(text));
  for (std::size_t i = 0; i < PaperSizeList.size(); ++i)
    if (Lower(Trimmed(PaperSizeList[i].Name)) == wanted) return static_cast<int>(i);
  throw TUsageError("--paper: no standard paper size is named \"" + text + "\"");
}

// Comma-separated parts, each trimmed.
std::vector<std::string> Parts(const std::string& text) {
  // There is always at least one part: "" gives one empty part, "1, 2" gives "1" and "2", and
  // "a,,b" gives an empty part in the middle.
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (std::size_t comma; (comma = text.find(',', start)) != std::string::npos; start = comma + 1)
    parts.push_back(Trimmed(text.substr(start, comma - start)));
  parts.push_back(Trimmed(text.substr(start)));
  return parts;
}

TClipBox ClipBoxOf(const std::string& text) {
  const std::vector<std::string> parts = Parts(text);
  if (parts.size() != 6) throw TUsageError("--clip: give six numbers as west,east,south,north,bottom,top");
  TClipBox box;
  // The limits are filled in the order the message names them: west, east, south, north, bottom,
  // top.
  double* limits[] = {&box.West, &box.East, &box.South, &box.North, &box.Bottom, &box.Top};
  // The numbers are not range-checked, unlike settings; they are in the plot's own units.
  for (std::size_t i = 0; i < 6; ++i) *limits[i] = Number("clip", parts[i]);
  return box;
}

TClipCriteria ClipCriteriaOf(const std::string& text) {
  TClipCriteria criteria;
  // Case is ignored and a word may repeat; an empty --clip-by value gives one empty part and is
  // refused.
  for (const std::string& part : Parts(Lower(text))) {
    if (part == "depth") criteria.Depth = true;
    else if (part == "east-west") criteria.EastWest = true;
    else if (part == "north-south") criteria.NorthSouth = true;
    else throw TUsageError("--clip-by: \"" + part + "\" is none of depth, east-west, north-south");
  }
  return criteria;
}

TCaveDate DateOf(const std::string& text) {
  // The shape must be exactly YYYY-MM-DD; a wrong shape leaves all three numbers empty, so one
  // message covers both wrong shape and wrong numbers.
  const bool shaped = text.size() == 10 && text[4] == '-' && text[7] == '-';
  const auto year = shaped ? ParseInt32(text.substr(0, 4)) : std::nullopt;
  const auto month = shaped ? ParseInt32(text.substr(5, 2)) : std::nullopt;
  const auto day = shaped ? ParseInt32(text.substr(8, 2)) : std::nullopt;
  // The day is checked only against 1 to 31, whatever the month.
  if (!year || !month || !day || *month < 1 || *month > 12 || *day < 1 || *day > 31)
    throw TUsageError("--dates: \"" + text + "\" is no date of the form YYYY-MM-DD");
  // TCaveDate is built day first, then month, then year.
  return {static_cast<std::uint8_t>(*day), static_cast<std::uint8_t>(*month), static_cast<std::uint16_t>(*year)};
}

bool IsDrawingName(const std::string& name) {
  // The extension is compared in lower case, so "CAVE.SVG" counts as a drawing.
  std::string extension = Lower(std::filesystem::path(name).extension().string());
  return extension == ".svg" || extension == ".xml";
}

}  // namespace

TExportRequest ParseExportArgs(const TCommandArgs& args, const TExtraOption& extra, TFilesWanted files) {
  TExportRequest request;
  // Consumes the word after option i and moves i past it; an option given last, with no value
  // after it, throws instead.
  auto value = [&](std::size_t& i) -> const std::string& {
    if (i + 1 >= args.size()) throw TUsageError(args[i] + " needs a value");
    return args[++i];
  };
  TClashCheck clashes;
  bool options = true;  // "--" ends them: a file name may begin with "-"
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& arg = args[i];
    if (options && arg == "--") {
      options = false;
      continue;
    }
    if (!options || !arg.starts_with("-")) {
      // A .svg or .xml name fills the drawing slots first; once they are full, it is taken as the
      // plot file, or refused if the plot file is already set.
      if (IsDrawingName(arg) && request.drawings.size() < files.Drawings + files.OptionalDrawings) {
        request.drawings.push_back(arg);
        continue;
      }
      if (!request.plotFile.empty()) throw TUsageError(files.Drawings ? "one plot file and " + std::to_string(files.Drawings) + " drawing(s) at a time" : "one plot file at a time");
      request.plotFile = arg;
      continue;
    }
    // Only "--" is removed, so a single-dash word other than -o keeps its dash, matches no table
    // and ends up as an unknown option.
    std::string name = arg.starts_with("--") ? arg.substr(2) : arg;
    // The clash check runs before the option is handled, so the second option of a group fails
    // even if its own value is also bad.
    clashes.See(name);
    if (arg == "-o") {
      request.outFile = value(i);
      if (request.outFile.empty()) throw TUsageError("-o needs a file name");
    }
    else if (extra && extra(name, [&]() -> const std::string& { return value(i); })) continue;
    else if (name == "overwrite") request.overwrite = true;
    else if (name == "verbose") request.verbose = true;
    else if (name == "center") request.center = true;
    else if (name == "user-defaults") request.userDefaults = true;
    else if (name == "landscape" || name == "portrait") request.orientation = name == "portrait";
    else if (name == "paper") request.paper = PaperByName(value(i));
    else if (const TPairOption* pair = FindByName(PairOptions, name)) {
      auto [x, y] = NumberPair(name, pair->X, pair->Y, value(i));
      auto& settings = pair->AfterLoading ? request.after : request.before;
      // The pair goes to the after list or the before list depending on the pair's AfterLoading.
      settings.insert(settings.end(), {{pair->X, x}, {pair->Y, y}});
    } else if (const TFixedOption* fixed = FindByName(FixedOptions, name)) {
      request.before.emplace_back(fixed->Setting, fixed->Value);
    } else if (name == "select") {
      request.selections.push_back(value(i));
    } else if (name == "tie-in") {
      request.tieIn = value(i);
    } else if (name == "clip") {
      request.clip = ClipBoxOf(value(i));
    } else if (name == "clip-by") {
      request.clipBy = ClipCriteriaOf(value(i));
    } else if (name == "dates") {
      const std::vector<std::string> parts = Parts(value(i));
      if (parts.size() != 2) throw TUsageError("--dates: give two dates as FROM,TO");
      request.dates = std::pair(DateOf(parts[0]), DateOf(parts[1]));
    } else if (name == "settings") {
      request.settingsFile = value(i);
      if (request.settingsFile.empty()) throw TUsageError("--settings needs a file name");
    } else {
      // Only check-box settings accept the "no-" form; a negated number or choice is reported just
      // like an unknown option.
      bool negated = name.starts_with("no-");
      std::string key = negated ? name.substr(3) : name;
      const TSettingOption* option = FindByName(SettingOptions, key);
      if (!option) throw TUsageError("unknown option \"" + arg + "\"");
      const TSettingSpec& spec = SpecOf(option->Setting);
      double setting = 0;
      if (spec.Kind == TSettingKind::Check) {
        setting = negated ? 0 : 1;
      } else if (negated) {
        throw TUsageError("unknown option \"" + arg + "\"");
      } else if (spec.Kind == TSettingKind::Choice) {
        const std::string& word = value(i);
        auto found = std::find(option->Words.begin(), option->Words.end(), Lower(word));
        if (found == option->Words.end()) {
          std::string words;
          for (std::string_view w : option->Words) words += (words.empty() ? "" : "|") + std::string(w);
          throw TUsageError("--" + key + ": \"" + word + "\" is not one of " + words);
        }
        setting = static_cast<double>(found - option->Words.begin());
      } else {
        setting = NumberInRange(key, option->Setting, value(i));
      }
      // Units are kept apart because PrepareDrawing sets them before any other setting, so that
      // later values are read in the chosen units.
      if (option->Setting == S::Units) request.units = static_cast<int>(setting);
      else (AppliesAfterLoading(option->Setting) ? request.after : request.before).emplace_back(option->Setting, setting);
    }
  }
  // The checks after the loop catch what can only be judged once every word has been read: a
  // missing plot file or drawing, or --clip-by given without --clip.
  if (request.plotFile.empty() && files.PlotRequired) throw TUsageError("no plot file given");
  if (request.drawings.size() < files.Drawings)
    throw TUsageError(files.Drawings == 1 ? "no drawing (.svg) given" : "give " + std::to_string(files.Drawings) + " drawings (.svg)");
  if (request.clipBy && !request.clip) throw TUsageError("--clip-by goes with --clip");
  return request;
}

void SetOutputFile(TExportRequest& request, const std::string& extension) {
  // Without -o, the output sits beside the plot file; for example, cave.plt with ".svg" becomes
  // cave.svg.
  if (request.outFile.empty())
    request.outFile = std::filesystem::path(request.plotFile).replace_extension(extension).string();
  // Runs the same checks as for an -o name.
  CheckOutputFile(request);
}

void CheckOutputFile(const TExportRequest& request) {
  // RefusedOutput gives a reason, or an empty string when the file may be written; only then is an
  // existing file weighed against --overwrite.
  if (std::string refused = RefusedOutput(request.outFile, request.plotFile); !refused.empty())
    throw TUsageError("cannot write \"" + request.outFile + "\": " + refused);
  if (!request.overwrite && std::filesystem::exists(request.outFile))
    throw TUsageError("\"" + request.outFile + "\" exists; give --overwrite to replace it");
}


namespace {

// Checks every node whose text is the name; false when there is none.
bool SelectNodes(TSurveyTree& tree, const std::string& name) {
  bool found = false;
  // Every node with that exact text is ticked, not just the first one found.
  for (int node = 0; node < tree.NodeCount(); ++node) {
    if (tree.Text(node) == name) {
      // Toggles only unchecked nodes, since toggling one already checked would untick it.
      if (!tree.Checked(node)) tree.ToggleCheck(node);
      found = true;
    }
  }
  return found;
}


}  // namespace

// Order matters here: user defaults, then units, orientation, paper and the before settings; then
// the plot is read; then the settings file, which the after settings override. Tie-in, clipping or
// dates, selections and centring come last, once the plot and its tree exist. It returns
// ExitLoaded or the status to end with.
int PrepareDrawing(TAppContext& app, const TExportRequest& request, std::ostream& err) {
  TSettingsModel& settings = app.Settings;
  if (request.userDefaults) GetUserDefaults(settings, TIniFile(ConfigFiles().UserDefaults));
  // The sheet first, in the units chosen, so the plot is fitted to it.
  if (request.units) settings.Set(S::Units, *request.units);
  if (request.orientation) settings.Set(S::Orientation, *request.orientation);
  if (request.paper) settings.Set(S::PaperSize, *request.paper);
  for (auto [setting, value] : request.before) settings.Set(setting, value);
  // Margins are checked against the sheet before reading, and again after the settings file and
  // the after settings, since either may change them.
  if (std::string refused = MarginsRefusal(settings); !refused.empty()) return UsageError(err, refused);
  try {
    if (!app.LoadPlotFile(request.plotFile).Loaded) return ExitFailed;
  } catch (const std::exception& error) {
    err << "quillmap: " << error.what() << '\n';
    return ExitFailed;
  }
  // A settings file as "Load Settings..." applies it; the options given go over it.
  if (!request.settingsFile.empty()) {
    try {
      LoadCaveTreeFromFile(app, request.settingsFile);
    } catch (const std::exception& error) {
      err << "quillmap: " << error.what() << '\n';
      return ExitFailed;
    }
  }
  for (auto [setting, value] : request.after) settings.Set(setting, value);
  if (std::string refused = MarginsRefusal(settings); !refused.empty()) return UsageError(err, refused);
  if (request.tieIn) {
    const std::optional<long> station = StationNamed(app.Plot, *request.tieIn);
    if (!station) return UsageError(err, "--tie-in: no station is named \"" + *request.tieIn + "\"");
    // The tie-in is applied after the scale and offset settings, so it works on the finished
    // settings.
    TieInStation(app.Plot, settings, *station);
  }
  if (request.clip || request.dates) {
    TExcludeTool tool;
    tool.PresetComplex(app.Plot);
    if (request.clip) {
      tool.Box = *request.clip;
      // A --clip without --clip-by uses this default set of criteria.
      tool.Criteria = request.clipBy.value_or(TClipCriteria{true, true, true, false});
      tool.SetByExtents(app.Plot, app.Tree);
    } else {
      std::tie(tool.From, tool.To) = *request.dates;
      tool.SetByDate(app.Plot, app.Tree);
    }
    // Clip and dates both mark sections in the tree through the tool; ExcludeSections then turns
    // that exclusion on.
    settings.Set(S::ExcludeSections, 1);
  }
  for (const std::string& name : request.selections)
    if (!SelectNodes(app.Tree, name)) return UsageError(err, "--select: no section, survey or shot is named \"" + name + "\"");
  // --select ticks tree nodes directly and turns on ExcludeSections in the same way.
  if (!request.selections.empty()) settings.Set(S::ExcludeSections, 1);
  // Centring comes last, after every setting that moves or scales the plot.
  if (request.center) settings.Center();
  return ExitLoaded;
}

// Shared by the commands that write one file from a plot: it parses the shared options only,
// derives the default output name from extension, and leaves the writing itself to the write
// callback.
int WriteFromPlot(const TCommandArgs& args, std::ostream& out, std::ostream& err, std::string_view command,
                  std::string_view extension, std::string_view done,
                  const std::function<void(TAppContext& app, const std::string& file)>& write) {
  TExportRequest request;
  try {
    request = ParseExportArgs(args);
    SetOutputFile(request, std::string(extension));
  } catch (const TUsageError& error) {
    // Usage errors are prefixed with the command's name, for example "export: no plot file given".
    return UsageError(err, std::string(command) + ": " + error.what());
  }
  // A progress bar is drawn only when err is the real standard error and that is a terminal, so a
  // test's stream or a redirected log gets none.
  const bool terminal = &err == &std::cerr && isatty(STDERR_FILENO);
  TConsoleUserInterface ui(err, request.plotFile, terminal, request.verbose);
  TAppContext app(ui, SuiteSurveyFoot());
  if (int status = PrepareDrawing(app, request, err); status != ExitLoaded) return status;
  try {
    write(app, request.outFile);
  } catch (const std::exception& error) {
    err << "quillmap: " << error.what() << '\n';
    // Any exception thrown while writing ends the run with ExitFailed after its message is
    // printed, and the done line is not printed.
    return ExitFailed;
  }
  out << done << ' ' << request.plotFile << " to " << request.outFile << '\n';
  return ExitLoaded;
}
