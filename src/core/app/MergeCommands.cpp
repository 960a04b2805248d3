// The merge commands of the application: loading a target, the reference
// comparison, Match Target and Merge/Morph/Save.

#include <algorithm>
#include <cmath>
#include <optional>

#include "AppContext.h"
#include "Version.h"
#include "export/QMColors.h"
#include "export/QMExport.h"
#include "export/ShotWalk.h"
#include "merge/ReplacedSurvey.h"
#include "repair/QMLibrary.h"
#include "support/NumberText.h"

namespace {

using S = TSetting;

// Everything through, but nothing can be cancelled: for the work that puts
// things back after a command stopped.
class TUncancellableUserInterface : public TForwardingUserInterface {
public:
  using TForwardingUserInterface::TForwardingUserInterface;
  bool CancelRequested() override { return false; }
};

// Says nothing, but lets the window paint while it works: the merge shows
// its own progress.
class TPaintingOnlyUserInterface : public TSilentUserInterface {
public:
  explicit TPaintingOnlyUserInterface(TUserInterface& ui) : ui_(ui) {}
  void Status(int, std::string_view, TColor) override { ui_.ProcessEvents(); }
  void Progress(int) override { ui_.ProcessEvents(); }
  void ElementProgress(long, long) override { ui_.ProcessEvents(); }
  void ProcessEvents() override { ui_.ProcessEvents(); }
  bool CancelRequested() override { return ui_.CancelRequested(); }

private:
  TUserInterface& ui_;
};

}  // namespace

void TAppContext::LoadMergeTarget(const std::string& fileName, TTargetRead read) {
  LoadMergeTarget(fileName, ui_, read);
}

void TAppContext::LoadMergeTarget(const std::string& fileName, TUserInterface& ui, TTargetRead read) {
  TMergeServices services{ui, Log, Validation, Settings.FootFactors(), Settings.Colors()};
  try {
    ::LoadMergeTarget(Merge, fileName, SVGInfo(), Settings.Choice(S::Generator), services, read);
  } catch (...) {
    Merge.TargetLoaded = false;
    throw;
  }
}

void TAppContext::LoadMergeSource() {
  TSVGInfo info = SVGInfo();
  TExportSources sources{DrawingSources(), GeneratorStampNow(), [this](const std::string& line) { Log.LogText(line); }, {}};
  TPaintingOnlyUserInterface quiet(ui_);
  TProgressDisplay progress(quiet);
  ::LoadMergeSource(Merge, [&](TXMLEvents& events, const TShotWritten& shotWritten) {
    sources.ShotWritten = shotWritten;
    WriteSVGToEvents(events, info, sources, progress);
  });
}

TRefData TAppContext::GetRefDataFromSVG() {
  const TSVGInfo info = SVGInfo();
  const TRefInfo& ref = info.RefInfo;
  const double toMeters = Settings.FootFactors().Feet2Meters;
  TRefData source;
  source.Name = Latin1ToUtf8(ref.Filename);  // the target's name comes from a document
  source.Plan = ref.ViewAngle == "Plan";
  source.ReadYaw = ref.WriteYaw;
  source.ReadPitch = ref.WritePitch;
  source.Scale = ref.ScaleRatio;
  source.Frame = ref.FrameDims * toMeters;
  source.Center = ref.FrameCenter * toMeters;
  source.Paper = info.PlotParams.PaperSize;
  source.Units = 'm';
  source.Valid = true;
  return source;
}

int TAppContext::PlottedShots() {
  int shots = 0;
  PlotPassageShots(Projection, Plot, Tree, SVGInfo(),
                   [&](bool, int, int, const T3DVector&, const T3DVector&, const TSVGInfo&, const TSurveyID& survey) {
                     shots += survey.SurveyType == stSurvey;
                   });
  return shots;
}

namespace {

// The reference values that place a merge's artwork (scale, rotation,
// view, frame) in which drawing and survey differ: "Scale: 1:1800 / 1:8036".
std::vector<std::string> SettingDifferences(const TRefComparison& comparison) {
  static constexpr TRefField Placing[] = {TRefField::Scale, TRefField::Rotation, TRefField::View, TRefField::FrameX,
                                          TRefField::FrameY};
  std::vector<std::string> differences;
  if (!comparison.HasTarget) return differences;
  for (const TRefComparison::TRow& row : comparison.Rows) {
    if (!row.Differs || std::find(std::begin(Placing), std::end(Placing), row.Field) == std::end(Placing)) continue;
    std::string caption = row.Caption;
    caption.erase(0, caption.find_first_not_of(' '));
    differences.push_back(caption + " " + row.TargetText + " / " + row.SourceText);
  }
  return differences;
}

}  // namespace

TRefComparison TAppContext::CompareSVGFiles(const TNumberText& number) {
  if (Merge.TargetLoaded && Merge.MergeMorph) LoadMergeTarget(Merge.TargetFilename);
  const TRefData source = GetRefDataFromSVG();
  if (!Merge.TargetLoaded) return CompareReferences(source, PlottedShots(), nullptr, 0, number);
  GetReferenceData(Merge.TargetDoc, Merge.TargetRef, {Merge.DotsPerInch, Settings.FootFactors()});
  return CompareReferences(source, PlottedShots(), &Merge.TargetRef, Merge.TargetShotCount, number);
}

bool TAppContext::HandleRefData() {
  if (HasValidReference(Merge.TargetDoc, Merge.TargetRef, {Merge.DotsPerInch, Settings.FootFactors()})) return true;
  if (ui_.Question("No reference data in target file. \r\nWould you like to add Reference Data?\r\n"
                   "(This will use current scale, offsets and rotations.)"))
    AddRefData(Merge.TargetDoc, SVGInfo(), Settings.FootFactors());
  return false;
}

bool TAppContext::MatchTarget() {
  // Set up as for a fresh plot, turned about the cave's centre.
  InitializePlotParams();
  Projection.ConfigureRotation(BoxCenter(Plot.CaveBox), Settings.Value(S::Yaw), Settings.Value(S::Pitch));
  if (Merge.MergeMorph) LoadMergeTarget(Merge.TargetFilename);
  if (!HandleRefData()) return false;
  const TRefData ref = Merge.TargetRef;
  Settings.Set(S::View, ref.Plan ? 0 : 1);
  // The paper window at paper scale, in inches, and the sheet around it.
  const TFootFactors& factors = Settings.FootFactors();
  const double paperFactor = Settings.Units().PaperFactor;
  const T2DVector window = ref.Frame / ref.Scale * (ref.Units == 'm' ? factors.Meters2Inches : 12.0);
  Settings.SetWithoutReaction(S::Orientation, window.X > window.Y ? 0 : 1);
  const T2DVector margin = (ref.Paper - window) / 2;
  Settings.SetWithoutReaction(S::PaperX, ref.Paper.X * paperFactor);
  Settings.SetWithoutReaction(S::PaperY, ref.Paper.Y * paperFactor);
  Settings.SetWithoutReaction(S::MarginX, margin.X * paperFactor);
  Settings.SetWithoutReaction(S::MarginY, margin.Y * paperFactor);
  Settings.SetRotationAngle(InvertRotation(ref.ReadYaw), ref.ReadPitch);
  Settings.Set(S::Ratio, ref.Scale);
  // The cave centre of the reference on the centre of the sheet.
  const T2DVector half = T2DVector{Settings.Value(S::PaperX), Settings.Value(S::PaperY)} / paperFactor / 2;
  const TPlotParams params = GetPlotParams(Settings, Projection);
  T2DVector q = ref.Center * factors.Meters2Feet;
  q = (q * Projection.BaseScale - Projection.BaseOffset) * params.Scale;
  const T2DVector offset = (half - q + Projection.StationOrigin - params.Margin) * paperFactor;
  Settings.SetWithoutReaction(S::PaperOffsetX, offset.X);
  Settings.SetWithoutReaction(S::PaperOffsetY, offset.Y);
  UpdatePlot();
  return true;
}

std::vector<TGraphPair> TAppContext::UpdateGraphs() {
  LoadMergeSource();
  if (Merge.TargetLoaded && Merge.MergeMorph) LoadMergeTarget(Merge.TargetFilename);
  if (!Merge.TargetLoaded) Merge.TargetDoc.Clear();  // what a failed load left holds no shots
  LoadGraphs(Merge);
  return FindPairs(Merge.BaseGraph, Merge.MorphGraph);
}

bool TAppContext::MatchTargetCommand() {
  if (!IsFileLoaded()) return false;
  if (!Merge.TargetLoaded) {
    ui_.Warning("No Target File Loaded - Nothing to Match\r\nPress the \"Load SVG Target\" button to load Target\r\n");
    return false;
  }
  if (!MatchTarget()) return false;
  MatchTarget();  // from the settings the first run made
  return true;
}

TAppContext::TMergeResult TAppContext::DoMorphMerge(const std::string& output) {
  if (Merge.TargetFilename.empty()) {
    ui_.Warning("No Target File Loaded - Nothing to Merge\r\n"
                "Press the \"Load SVG Target\" button to load Target\r\n"
                "Or press the \"Export SVG\" to Export PLT file\r\n");
    return TMergeResult::NotMerged;
  }
  TBusyGuard busy(ui_);
  TProgressDisplay progress(ui_);
  progress.SetProgress(0);
  Merge.Report.Clear();
  // Each phase's share of the bar is its share of the time, measured on a
  // 15 500-shot cave with 17 MB of drawing.
  constexpr int Read = 10, Loaded = 30;
  // The drawing as its file has it (an earlier merge changed it in memory).
  if (!Merge.TargetLoaded || Merge.MergeMorph) {
    TProgressShareUserInterface reading(ui_, 0, Read);
    LoadMergeTarget(Merge.TargetFilename, reading);
  }
  std::optional<TProgressPhase> phase(std::in_place, progress, Read, Loaded);
  try {
    // A drawing made at other settings would be merged off its shots: ask
    // first (the comparison reads the settings and the drawing, not the export).
    if (const std::vector<std::string> differences = SettingDifferences(CompareSVGFiles(FormatFixed));
        !differences.empty()) {
      std::string listed;
      for (const std::string& difference : differences) listed += (listed.empty() ? "" : "; ") + difference;
      switch (ui_.YesNoCancel("The drawing was made at other settings (" + listed +
                              ", the drawing's first).\r\nMatch Target first?")) {
        case TAnswer::Cancel:
          progress.Done("Merge cancelled", "", clLime);
          return TMergeResult::NotMerged;
        case TAnswer::Yes:
          MatchTargetCommand();
          CompareSVGFiles(FormatFixed);
          break;
        case TAnswer::No:
          Merge.Report.ReferenceDifferences = differences;
          break;
      }
    }
    progress.DisplayStatus1("Loading Source", clLime);
    const auto loadSurvey = [this] {
      // The new survey takes the memory of what it replaces; the drawing in
      // memory is then no longer its file's, and the next comparison reads it again.
      if (!Merge.SurveyReleased && ReleaseReplacedSurvey(Merge.TargetDoc) == TRelease::Freed) Merge.MergeMorph = true;
      Merge.SurveyReleased = true;
      // The drawing's graph is read meanwhile, on the other core.
      WhileReadingDrawingGraph(Merge, [this] { LoadMergeSource(); });
    };
    loadSurvey();
    if (!LeftOutLayersReplaced(Merge)) {
      // The read for the merge alone left out a layer of the surveyor's own
      // among the survey's, which the merge keeps.
      TUnwarnedUserInterface unwarned(ui_);
      TProgressShareUserInterface reading(unwarned, Read, Loaded);
      LoadMergeTarget(Merge.TargetFilename, reading);
      loadSurvey();
    }
    phase.reset();
    phase.emplace(progress, Loaded, 68);
    progress.DisplayStatus1("Do Morph", clLime);
    const TMorphFactors factors{Settings.Value(S::MorphA), Settings.Value(S::MorphB), Settings.Value(S::MorphP),
                                static_cast<int>(Settings.Value(S::MorphN))};
    // Another cave's plot pairs a few shots by chance, and would tear the drawing apart.
    const std::string surveyName = GetRefDataFromSVG().Name;
    const auto sameCaveOrAsked = [&] {
      if (!LooksLikeAnotherCave(Merge, surveyName)) return true;
      Merge.Report.OtherCave = true;
      const TDrawingPairing pairing = DrawingShotsPaired(Merge);
      return ui_.Question("The drawing was made from \"" + Utf8ToLatin1(Merge.TargetRef.Name) + "\", not \"" +
                          Utf8ToLatin1(surveyName) + "\", and only " + std::to_string(pairing.Paired) + " of its " +
                          std::to_string(pairing.Shots) + " shots are in this survey: it looks like another cave.\r\n"
                          "Merge it all the same?");
    };
    if (!DoMorph(Merge, factors, progress, ui_, TDrawingGraph::AlreadyRead, sameCaveOrAsked)) {
      if (Merge.Report.OtherCave) progress.Done("Merge cancelled", "", clLime);
      return TMergeResult::NotMerged;
    }
    phase.reset();
    phase.emplace(progress, 68, 85);
    progress.DisplayStatus1("Do Merge", clLime);
    MergeSVGDocuments(Merge.SourceDoc, Merge.TargetDoc, SVGInfo(), {Merge.DotsPerInch, Settings.FootFactors()}, progress,
                      &Merge.LayersInsideWrittenOut);
    Merge.SourceDoc.Clear();  // its survey layers live in the target now; a view of it exports again
    Merge.MergeMorph = true;
    for (const std::string& line : Merge.Report.Lines()) Log.LogText(line);
    phase.reset();
    phase.emplace(progress, 85, 100);
    progress.DisplayStatus1("Saving File", clLime);
    TMergeResult result = TMergeResult::Merged;
    if (!output.empty()) {
      // Replacing the drawing merged from is asked, however it is named.
      const bool overwritesTarget = IsSameFile(output, Merge.TargetFilename);
      if (!overwritesTarget || ui_.Question("Warning:\r\nYou are about to overwrite Source Map\r\nwith Morphed Map\r\nAre you sure?")) {
        progress.Pump();  // the last moment to cancel: from here the file is written whole
        SaveMergedData(Merge.TargetDoc, output);
        result = TMergeResult::Saved;
      }
    }
    phase.reset();
    // Layers left as drawn are named: their artwork no longer sits by the shots.
    std::string unwarped;
    for (const TUnwarpedLayer& layer : Merge.Report.UnwarpedLayers)
      unwarped += (unwarped.empty() ? "; not warped: " : ", ") + (layer.Label.empty() ? layer.Id : layer.Label) + " (" +
                  std::to_string(layer.Elements) + ")";
    const std::string written = result == TMergeResult::Saved ? "Written to " + output : "";
    const TMorphFit& fit = Merge.Report.Fit;
    const std::string fitText = fit.Measured ? "Fit: median " + FormatFixed(fit.Median, 2) + " pt, 95% " +
                                                   FormatFixed(fit.P95, 2) + " pt, largest " + FormatFixed(fit.Max, 2) +
                                                   " pt" + unwarped
                                             : "";
    progress.Done("Merge/Morph Complete", written + (written.empty() || fitText.empty() ? "" : "; ") + fitText,
                  fit.Measured && fit.P95 > FitWarning ? clRed : clLime);
    return result;
  } catch (...) {
    // No half-changed target or source stays for the next run, also when cancelled.
    Merge.SourceDoc.Clear();
    try {
      TUncancellableUserInterface restoring(ui_);
      LoadMergeTarget(Merge.TargetFilename, restoring);
    } catch (...) {
      Merge.TargetLoaded = false;
    }
    throw;
  }
}
