// quillmap merge FILE.plt TARGET.svg [-o OUT.svg] [--match] [--morph A,B,P[,N]]
// [--dry-run] [--report OUT.json] [--replace-target] [--other-cave] [--warp-layer ID ...]
// [export options]: the
// drawing's artwork morphed onto the survey as it is now, its survey layers
// renewed, saved after backups of the file it replaces.
//
// quillmap compare FILE.plt TARGET.svg [--match] [--json] [export options]:
// the reference values side by side, and how the survey changed.

#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <utility>

#include "Cli.h"
#include "Commands.h"
#include "ConsoleUserInterface.h"
#include "ExportOptions.h"
#include "JsonText.h"
#include "app/QMIni.h"
#include "merge/SurveyChange.h"
#include "support/NumberText.h"
#include "support/SafeFile.h"

namespace {

// The drawing trees, when the process ends after the command, left to the
// system as it ends.
class TTreesLeftAtEnd {
public:
  // Holds a reference to the merge state, so it must be destroyed before that state. MergeCommand
  // and CompareCommand ensure this by declaring it after the TAppContext that owns the state.
  TTreesLeftAtEnd(TMergeState& merge, TRunEnd end) : merge_(merge), end_(end) {}
  ~TTreesLeftAtEnd() {
    // With any other run end, the trees are freed normally with the rest of the context.
    if (end_ != TRunEnd::ProcessEnds) return;
    merge_.SourceDoc.LeaveToProcessEnd();
    merge_.TargetDoc.LeaveToProcessEnd();
  }

private:
  TMergeState& merge_;
  TRunEnd end_;
};

using S = TSetting;

// The merge and compare commands share these options and refuse what is not theirs. Merge rejects
// json, and compare rejects everything except match and json.
struct TMergeOptions {
  bool match = false, dryRun = false, replaceTarget = false, json = false, otherCave = false;
  std::string report;
  std::vector<std::pair<TSetting, double>> morph;
  std::vector<std::string> warpLayers;
};

// The merge's own options; true when name was one of them.
bool MergeOption(TMergeOptions& options, const std::string& name, const std::function<const std::string&()>& value) {
  // Flags never call value(), so they take no argument. Only report, warp-layer and morph read
  // one, and each --warp-layer adds another layer in order.
  if (name == "match") options.match = true;
  else if (name == "dry-run") options.dryRun = true;
  else if (name == "replace-target") options.replaceTarget = true;
  else if (name == "other-cave") options.otherCave = true;
  else if (name == "json") options.json = true;
  else if (name == "report") options.report = value();
  else if (name == "warp-layer") options.warpLayers.push_back(value());
  else if (name == "morph") {
    const std::string& text = value();
    const TSetting factors[] = {S::MorphA, S::MorphB, S::MorphP, S::MorphN};
    std::vector<std::string> pieces;
    // Splits on every comma and keeps empty pieces. For example, "1,2,3," gives four pieces, the
    // last one empty, which then fails as a number.
    for (std::size_t start = 0;;) {
      const std::size_t comma = text.find(',', start);
      pieces.push_back(text.substr(start, comma == std::string::npos ? std::string::npos : comma - start));
      if (comma == std::string::npos) break;
      start = comma + 1;
    }
    // There are four factors, so three or four pieces are accepted.
    if (pieces.size() < 3 || pieces.size() > std::size(factors))
      throw TUsageError("--morph: give three or four numbers as A,B,P or A,B,P,N");
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      const std::optional<double> number = ParseReal(pieces[i]);
      const TSettingSpec& spec = SpecOf(factors[i]);
      // A setting shown with decimals takes any number in range. One with no decimals needs a
      // whole number, so 2.5 (floor 2) is refused while 2.0 passes.
      const bool whole = spec.Decimals > 0 || (number && *number == std::floor(*number));
      if (!number || *number < spec.Min || *number > spec.Max || !whole)
        throw TUsageError("--morph: \"" + pieces[i] + "\" is not " + (spec.Decimals > 0 ? "a number" : "a whole number") +
                          " from " + FormatShortest(spec.Min) + " to " + FormatShortest(spec.Max));
      // Pieces map to A, B, P, N in order. When N is left out, MorphN keeps its current value.
      options.morph.emplace_back(factors[i], *number);
    }
  } else {
    return false;
  }
  return true;
}

// Reads the plot with its options, then the drawing, and matches it when asked.
int PrepareMerge(TAppContext& app, TConsoleUserInterface& ui, const TExportRequest& request, const TMergeOptions& options,
                 std::ostream& err) {
  // The morph factors and warp layers are set before PrepareDrawing runs, which then reads the
  // plot and applies the export options.
  for (auto [setting, value] : options.morph) app.Settings.Set(setting, value);
  app.Merge.WarpLayers = options.warpLayers;
  // The subject is switched so that messages name the file being read: first the plot, then the
  // drawing.
  ui.SetSubject(request.plotFile);
  if (int status = PrepareDrawing(app, request, err); status != ExitLoaded) return status;
  ui.SetSubject(request.drawings.front());
  try {
    // Read for this merge alone: the old survey it replaces is not built,
    // and the new one is kept as the text it is written as.
    app.LoadMergeTarget(request.drawings.front(), TTargetRead::ForMerge);
    // The survey layers are written out again when the merged drawing is saved.
    app.Merge.WriteOutSurvey = true;
    // Matching happens only with --match. When nothing can be matched, the run fails before any
    // merge.
    if (options.match && !app.MatchTargetCommand()) {
      err << "quillmap: the drawing has no reference data to match\n";
      return ExitFailed;
    }
  } catch (const std::exception& error) {
    err << "quillmap: " << error.what() << '\n';
    return ExitFailed;
  }
  return ExitLoaded;
}

// Two decimals per coordinate, so (1.234, 5) gives "[1.23, 5.00]".
std::string Point(T2DVector p) { return "[" + FormatFixed(p.X, 2) + ", " + FormatFixed(p.Y, 2) + "]"; }

std::string IdList(const std::vector<std::string>& ids) {
  std::string list = "[";
  // Ids are converted to Latin-1 and then quoted, and entries are separated by ", " after the
  // first.
  for (std::size_t i = 0; i < ids.size(); ++i) list += (i ? ", " : "") + JsonString(Utf8ToLatin1(ids[i]));
  return list + "]";
}

// A row's field name: its caption without the blank before it and the colon after.
std::string FieldName(const TRefComparison::TRow& row) {
  // For example, "  Scale:" becomes "Scale": leading blanks are cut, then everything from the
  // first colon onward.
  std::string field = row.Caption;
  field.erase(0, field.find_first_not_of(' '));
  return field.erase(field.find(':'));
}

std::string ReportJson(const TMergeReport& report, const std::string& output) {
  std::ostringstream json;
  // The output is null when nothing was saved (a dry run or no merge), and otherwise the saved
  // file's name.
  json << "{\"output\": " << (output.empty() ? "null" : JsonString(output)) << ", \"pairs\": " << report.Pairs
       << ", \"targetUnpaired\": " << IdList(report.TargetUnpaired)
       << ", \"sourceUnpaired\": " << IdList(report.SourceUnpaired)
       << ", \"otherCave\": " << (report.OtherCave ? "true" : "false") << ", \"rescued\": " << report.Rescued
       << ", \"layers\": {";
  for (std::size_t i = 0; i < report.Layers.size(); ++i)
    json << (i ? ", " : "") << JsonString(report.Layers[i].Layer) << ": " << report.Layers[i].Elements;
  json << "}, \"groupsMoved\": " << report.GroupsMoved << ", \"largestMove\": {\"pt\": " << FormatFixed(report.LargestMove, 3)
       << ", \"element\": " << JsonString(Utf8ToLatin1(report.LargestMoveElement)) << ", \"at\": " << Point(report.LargestMoveAt)
       << "}, \"warps\": [";
  for (std::size_t i = 0; i < report.Warps.size(); ++i) {
    const TMergeReport::TWarp& warp = report.Warps[i];
    json << (i ? ", " : "") << "{\"layer\": " << JsonString(warp.Layer) << ", \"element\": " << JsonString(Utf8ToLatin1(warp.Element))
         << ", \"kind\": " << JsonString(warp.Kind) << ", \"at\": " << Point(warp.At)
         << ", \"factor\": " << FormatFixed(warp.Factor, 3) << "}";
  }
  json << "], \"referenceDifferences\": " << IdList(report.ReferenceDifferences) << ", \"unwarpedLayers\": [";
  for (std::size_t i = 0; i < report.UnwarpedLayers.size(); ++i) {
    const TUnwarpedLayer& layer = report.UnwarpedLayers[i];
    json << (i ? ", " : "") << "{\"id\": " << JsonString(Utf8ToLatin1(layer.Id))
         << ", \"label\": " << JsonString(Utf8ToLatin1(layer.Label)) << ", \"elements\": " << layer.Elements << "}";
  }
  json << "], \"placed\": {";
  bool first = true;
  // Placed is walked with a flag instead of an index, so the separator is left off only before the
  // first entry.
  for (const auto& [kind, count] : report.Placed) {
    json << (first ? "" : ", ") << JsonString(kind) << ": " << count;
    first = false;
  }
  json << "}";
  // The legs' fit, and the splays' apart.
  for (const auto& [name, fit] : {std::pair{"fit", &report.Fit}, std::pair{"splayFit", &report.SplayFit}}) {
    if (!fit->Measured) continue;
    json << ", \"" << name << "\": {\"median_pt\": " << FormatFixed(fit->Median, 4) << ", \"p95_pt\": " << FormatFixed(fit->P95, 4)
         << ", \"max_pt\": " << FormatFixed(fit->Max, 4) << ", \"median_mm\": " << FormatFixed(fit->Median * MillimetresPerPoint, 4)
         << ", \"p95_mm\": " << FormatFixed(fit->P95 * MillimetresPerPoint, 4)
         << ", \"max_mm\": " << FormatFixed(fit->Max * MillimetresPerPoint, 4) << ", \"worst\": [";
    for (std::size_t i = 0; i < fit->Worst.size(); ++i)
      json << (i ? ", " : "") << "{\"shot\": " << JsonString(Utf8ToLatin1(fit->Worst[i].Shot))
           << ", \"miss_pt\": " << FormatFixed(fit->Worst[i].Miss, 4) << "}";
    json << "]}";
  }
  // The trailing newline ends the file the report is written to.
  json << "}\n";
  return json.str();
}

}  // namespace

// Merges the plot onto the one drawing named and saves the result to the output. The output
// defaults to the plot's folder and stem plus "_Mrg.svg", so cave/north.plt gives
// cave/north_Mrg.svg.
int MergeCommand(const TCommandArgs& args, std::ostream& out, std::ostream& err, TRunEnd end) {
  TMergeOptions options;
  TExportRequest request;
  try {
    request = ParseExportArgs(
        args, [&](const std::string& name, const auto& value) { return MergeOption(options, name, value); }, {true, 1});
    // --json is parsed for compare, so merge has to refuse it here itself.
    if (options.json) throw TUsageError("unknown option \"--json\"");
    if (request.outFile.empty())
      request.outFile = (std::filesystem::path(request.plotFile).parent_path() /
                         (std::filesystem::path(request.plotFile).stem().string() + "_Mrg.svg"))
                            .string();
    // An existing output is kept in the backups; only what is no file is refused.
    const bool overwrite = request.overwrite;
    // With overwrite forced on, CheckOutputFile refuses only a folder, a device or the plot file.
    // The flag as given is kept for the report check below.
    request.overwrite = true;
    CheckOutputFile(request);
    if (!options.report.empty()) {
      // The report has no backups: an existing file only with --overwrite,
      // and never one of the run's own files.
      TExportRequest report = request;
      report.outFile = options.report;
      report.overwrite = overwrite;
      // The report may be neither the drawing merged from nor the merged output. The check
      // compares both paths before CheckOutputFile runs.
      for (const std::string& own : {request.drawings.front(), request.outFile})
        if (SamePath(options.report, own))
          throw TUsageError("cannot write the report \"" + options.report + "\": it is " +
                            (own == request.outFile ? "the merged drawing" : "the drawing merged from"));
      CheckOutputFile(report);
    }
  } catch (const TUsageError& error) {
    return UsageError(err, std::string("merge: ") + error.what());
  }
  // Terminal output is used only when err is the process's real stderr and that stderr is a
  // terminal.
  bool terminal = &err == &std::cerr && isatty(STDERR_FILENO);
  TConsoleUserInterface ui(err, request.drawings.front(), terminal, request.verbose);
  // These flags answer the two questions the merge can ask on the console ahead of time, so the
  // run needs no one to type an answer.
  if (options.replaceTarget) ui.AnswerYes("overwrite Source Map");
  if (options.otherCave) ui.AnswerYes("looks like another cave");
  TAppContext app(ui, SuiteSurveyFoot());
  // Declared after app, so its destructor runs before app's and the merge state it refers to is
  // still alive.
  const TTreesLeftAtEnd left(app.Merge, end);
  if (int status = PrepareMerge(app, ui, request, options, err); status != ExitLoaded) return status;
  TAppContext::TMergeResult result;
  try {
    // An empty name tells DoMorphMerge to save nothing, which makes the run a dry run.
    result = app.DoMorphMerge(options.dryRun ? std::string() : request.outFile);
    if (!options.report.empty()) {
      // The report names the output only when the merge was saved. It is written even when nothing
      // was saved.
      const std::string json = ReportJson(app.Merge.Report, result == TAppContext::TMergeResult::Saved ? request.outFile : "");
      WriteFileSafely(options.report, [&](std::ostream& stream) { stream << json; });
    }
  } catch (const std::exception& error) {
    err << "quillmap: " << error.what() << '\n';
    return ExitFailed;
  }
  if (options.dryRun) {
    for (const std::string& line : app.Merge.Report.Lines()) out << Utf8ToLatin1(line) << '\n';
    // A dry run fails only when no merge could be made. It succeeds for any other result, because
    // nothing was meant to be saved.
    return result == TAppContext::TMergeResult::NotMerged ? ExitFailed : ExitLoaded;
  }
  if (result != TAppContext::TMergeResult::Saved) {
    // The reason given is checked in order: first another cave's drawing, then the output being
    // the drawing itself. Otherwise no reason is added.
    err << "quillmap: nothing saved"
        << (app.Merge.Report.OtherCave ? ": the drawing looks like another cave's; give --other-cave to merge it all the same"
            : IsSameFile(request.outFile, request.drawings.front())
                ? ": the output is the drawing merged from; give --replace-target to replace it"
                : "")
        << '\n';
    return ExitFailed;
  }
  out << "Merged " << request.plotFile << " into " << request.drawings.front() << ": " << request.outFile << " ("
      << app.Merge.Report.Pairs << " line pairs)\n";
  return ExitLoaded;
}

// Reads the plot and the drawing as merge does but changes no file. It prints the drawing's
// reference values against the survey's, followed by the stations that differ between the two.
int CompareCommand(const TCommandArgs& args, std::ostream& out, std::ostream& err, TRunEnd end) {
  TMergeOptions options;
  TExportRequest request;
  try {
    request = ParseExportArgs(
        args, [&](const std::string& name, const auto& value) { return MergeOption(options, name, value); }, {true, 1});
    // An output named with -o is refused along with the merge options, so only --match, --json and
    // the export options remain.
    if (options.dryRun || options.replaceTarget || options.otherCave || !options.report.empty() || !options.morph.empty() ||
        !options.warpLayers.empty() || !request.outFile.empty())
      throw TUsageError("compare takes no merge or output options");
  } catch (const TUsageError& error) {
    return UsageError(err, std::string("compare: ") + error.what());
  }
  TConsoleUserInterface ui(err, request.drawings.front(), false, request.verbose);
  TAppContext app(ui, SuiteSurveyFoot());
  const TTreesLeftAtEnd left(app.Merge, end);
  if (int status = PrepareMerge(app, ui, request, options, err); status != ExitLoaded) return status;
  TRefComparison comparison;
  TSurveyChange change;
  try {
    // The source survey and the station graphs are loaded only after the reference comparison, and
    // CompareStations needs both graphs.
    comparison = app.CompareSVGFiles(FormatFixed);
    app.LoadMergeSource();
    LoadGraphs(app.Merge);
    change = CompareStations(app.Merge.MorphGraph, app.Merge.BaseGraph, 10);
  } catch (const std::exception& error) {
    err << "quillmap: " << error.what() << '\n';
    return ExitFailed;
  }
  if (options.json) {
    out << "{\"fields\": [";
    for (std::size_t i = 0; i < comparison.Rows.size(); ++i) {
      const TRefComparison::TRow& row = comparison.Rows[i];
      out << (i ? ", " : "") << "{\"field\": " << JsonString(FieldName(row)) << ", \"target\": " << JsonString(Utf8ToLatin1(row.TargetText))
          << ", \"source\": " << JsonString(Utf8ToLatin1(row.SourceText)) << ", \"differs\": " << (row.Differs ? "true" : "false") << "}";
    }
    out << "], \"onlyInTarget\": " << IdList(change.OnlyInTarget) << ", \"onlyInSource\": " << IdList(change.OnlyInSource)
        << ", \"moved\": [";
    for (std::size_t i = 0; i < change.Moved.size(); ++i)
      out << (i ? ", " : "") << "{\"station\": " << JsonString(Utf8ToLatin1(change.Moved[i].Station))
          << ", \"pt\": " << FormatFixed(change.Moved[i].Distance, 2) << ", \"from\": " << Point(change.Moved[i].From)
          << ", \"to\": " << Point(change.Moved[i].To) << "}";
    out << "]}\n";
    return ExitLoaded;
  }
  out << "Field       Target              Source\n";
  for (const TRefComparison::TRow& row : comparison.Rows) {
    std::string line = FieldName(row) + ":";
    // Field names are padded to 12 columns. Targets are padded to 20 but never cut, so a longer
    // target pushes the source column right.
    line.resize(12, ' ');
    std::string target = Utf8ToLatin1(row.TargetText);
    target.resize(std::max<std::size_t>(target.size(), 20), ' ');
    out << line << target << Utf8ToLatin1(row.SourceText) << (row.Differs ? "   *" : "") << '\n';
  }
  auto list = [&](const char* caption, const std::vector<std::string>& names) {
    // The count is always printed. The names follow after ": " only when there are any, so an
    // empty list prints just the count.
    out << caption << names.size();
    for (std::size_t i = 0; i < names.size(); ++i) out << (i ? ", " : ": ") << Utf8ToLatin1(names[i]);
    out << '\n';
  };
  list("Stations only in the drawing: ", change.OnlyInTarget);
  list("Stations only in the survey: ", change.OnlyInSource);
  out << "Stations that moved most (points on paper):\n";
  for (const TSurveyChange::TMove& move : change.Moved)
    out << "  " << Utf8ToLatin1(move.Station) << ": " << FormatFixed(move.Distance, 2) << '\n';
  return ExitLoaded;
}
