/*
 * Carries a merge through its steps over one shared TMergeState. LoadMergeTarget reads the
 * drawing. LoadMergeSource builds the new survey's document and its graph from the shots the
 * export reports. LoadGraphs pairs the two graphs' shots and records which shots stayed unpaired.
 * DoMorph warps and adjusts the drawing's layers by those pairs. MergeSVGDocuments moves the
 * survey layers and definitions from the source into the target, and SaveMergedData writes the
 * result behind backups. LoadGraphs does nothing while SourceLoading is set, so the source has to
 * be fully read first.
 */
#include "QMMerge.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <set>
#include <stdexcept>
#include <thread>
#include <unordered_map>

#include "QMAdjust.h"
#include "QMMorph.h"
#include "ReplacedSurvey.h"
#include "RescuedDrawing.h"
#include "UnwarpedLayers.h"
#include "dom/FileLibrary.h"
#include "dom/XMLDocLibrary.h"
#include "export/QMColors.h"
#include "export/XMLLibrary.h"
#include "morph/QMTransform.h"
#include "repair/QMNormalize.h"
#include "support/SafeFile.h"
#include "support/TextMatch.h"

namespace {

// Clears SourceLoading however the export ends.
struct TLoadingFlag {
  // Sets the flag when constructed and clears it when destroyed. An exception thrown during the
  // export therefore still clears it.
  explicit TLoadingFlag(bool& flag) : flag_(flag) { flag_ = true; }
  ~TLoadingFlag() { flag_ = false; }
  bool& flag_;
};

// Whether elements go into the layer as they are: it has no transform.
bool TakesElementsAsTheyAre(TXMLNode layer) {
  try {
    // A transform that cannot be read throws. Such a layer counts as not taking elements as they
    // are, so its content gets parsed.
    return SetupTransformMatrix(layer) == X3IdentityMatrix;
  } catch (const std::exception&) {
    return false;
  }
}

}  // namespace

double GeneratorDotsPerInch(int generator) {
  constexpr double DotsPerInch[] = {72, 96, 90};
  // Generator 0, 1 and 2 give 72, 96 and 90. Any other value, such as 5 or -1, falls back to 96.
  return generator >= 0 && generator < 3 ? DotsPerInch[generator] : 96;
}

void CountVectors(const TXMLDocument& document, int& count) {
  TXMLNode layer = XMLFindNode(document, "g", "id", "w2d_Vectors");
  if (!layer) return;
  // Reset only once the layer exists. Only direct children of the layer are counted.
  count = 0;
  for (TXMLNode child = layer.FirstChild(); child; child = child.NextSibling())
    if (child.Type() == ntElement && (child.LocalNameIs("path") || child.LocalNameIs("line"))) ++count;
}

void LoadMergeTarget(TMergeState& merge, const std::string& fileName, const TSVGInfo& info, int generator,
                     TMergeServices& services, TTargetRead read) {
  merge.DotsPerInch = GeneratorDotsPerInch(generator);
  services.Log.LogText("Loading: " + std::filesystem::path(fileName).filename().string() + "\r\n" +
                       std::string(36, '=') + "\r\n\r\n");
  TProgressDisplay progress(services.UI);
  progress.SetProgress(0);
  progress.DisplayStatus1("Read Merge Target", clLime);
  progress.DisplayStatus2("Validating", clLime);
  merge.TargetFilename = fileName;
  // Reset before the read, so a read that throws leaves the state marked as not loaded.
  merge.TargetLoaded = false;
  merge.SurveyReleased = false;
  TLoadServices load{services.Validation, services.Log, services.UI};
  std::optional<TLeaveOut> leaveOut;
  const TSurveyElements survey(services.Colors);
  // Only a read for a merge leaves out the survey elements that the merge will replace.
  if (read == TTargetRead::ForMerge) leaveOut = ReplacedSurveyToLeaveOut(merge.WarpLayers, survey);
  LoadValidateFile(fileName, merge.TargetDoc, info, load, leaveOut ? &*leaveOut : nullptr);
  progress.SetProgress(10);
  progress.DisplayStatus2("Loading", clLime);
  merge.TargetLoaded = true;
  merge.MergeMorph = false;
  progress.SetProgress(40);
  progress.DisplayStatus2("Fixing Layers", clLime);
  FixLayerNames(
      merge.TargetDoc, [&](int step, const std::string& text) { progress.AdvanceProgress(step, text); },
      info.AddInkscape, info.AddIllustrator, services.Log);
  // Before the survey's layers are freed: what was drawn there is kept.
  merge.RescuedElements = RescueDrawing(merge.TargetDoc, services.Colors, info.AddInkscape, info.AddIllustrator);
  // Cleared on every load, so no left-out layers from an earlier load survive.
  merge.LeftOutLayers.clear();
  if (leaveOut) {
    // The second read uses TTargetRead::Whole, which builds no leaveOut, so it cannot recurse
    // again.
    if (ReleaseReplacedSurvey(merge.TargetDoc, &*leaveOut) == TRelease::ReadAgain) {
      // Read again whole: what the first read told is not told twice.
      TUnwarnedUserInterface unwarned(services.UI);
      TMergeServices again{unwarned, services.Log, services.Validation, services.Factors, services.Colors};
      return LoadMergeTarget(merge, fileName, info, generator, again, TTargetRead::Whole);
    }
    merge.SurveyReleased = true;
    // NotedIds is indexed like LayerIds. Only layers with something noted inside them are
    // recorded, and their ids are moved out.
    for (std::size_t i = 0; i < leaveOut->LayerIds.size(); ++i)
      if (!leaveOut->NotedIds[i].empty()) merge.LeftOutLayers.emplace(leaveOut->LayerIds[i], std::move(leaveOut->NotedIds[i]));
  }
  progress.SetProgress(80);
  progress.DisplayStatus2("Count Vectors", clLime);
  CountVectors(merge.TargetDoc, merge.TargetShotCount);
  progress.SetProgress(100);
  progress.DisplayStatus1("Loaded", clLime);
  progress.DisplayStatus2("", clLime);
}

void LoadMergeSource(TMergeState& merge, const std::function<void(TXMLEvents&, const TShotWritten&)>& exportSurvey) {
  // Guards against a second export starting while one is still running.
  if (merge.SourceLoading) return;
  TLoadingFlag loading(merge.SourceLoading);
  merge.BaseGraph.Clear();
  merge.BaseShotIds.clear();
  merge.BaseSplays.clear();
  // Fills the three vectors cleared above, in edge order, as the export reports shots.
  TSurveyGraphReader graph(merge.BaseGraph, &merge.BaseShotIds, &merge.BaseSplays);
  const TShotWritten shotWritten = [&](std::string_view id, std::string_view pathData, bool splay) {
    graph.PathShot(Latin1ToUtf8(AttributeValueAsRead(id)), pathData, splay);  // as the export's parse reads it
  };
  // Written out where the text will go into the drawing as it is (a layer
  // the merge does not take as text after all is read back).
  std::optional<TLayerNodes> drawingLayers;  // found once, at the first layer asked of
  const std::vector<std::string_view> ids(std::begin(WrittenOutLayers), std::end(WrittenOutLayers));
  // Builds the drawing's layer index only once, the first time a layer is asked about. A layer
  // fits only if it exists in the drawing, has no transform, and the written text suits it.
  const auto fits = [&](TXMLNode layer) {
    if (!drawingLayers) drawingLayers.emplace(merge.TargetDoc, ids);
    const TXMLNode into = drawingLayers->Find(layer.Attribute("id"));
    return into && TakesElementsAsTheyAre(into) && WrittenTextFits(layer, into);
  };
  TWrittenOut writtenOut{ids, fits, IsLayer, {}};
  merge.LayersInsideWrittenOut.clear();
  // The written-out handling is passed only when WriteOutSurvey is set. Otherwise every layer is
  // built as elements.
  merge.SourceDoc.Build([&](TXMLEvents& events) { exportSurvey(events, shotWritten); }, "the survey's export",
                        &merge.TargetDoc, merge.WriteOutSurvey ? &writtenOut : nullptr);
  merge.LayersInsideWrittenOut = std::move(writtenOut.NotedInside);
  // Thrown after the graph was read. The loading flag is still cleared when the stack unwinds.
  if (merge.SourceDoc.Empty()) throw std::runtime_error("Empty SVG File");
}

namespace {

void ReadDrawingGraph(TMergeState& merge) {
  // Cleared first, so that a second read does not add edges to the graph already there.
  merge.MorphGraph.Clear();
  merge.MorphShotIds.clear();
  GetSurveyGraph(merge.TargetDoc, merge.MorphGraph, &merge.MorphShotIds);
}

}  // namespace

void WhileReadingDrawingGraph(TMergeState& merge, const std::function<void()>& work) {
  std::exception_ptr failure;
  {
    // The thread is joined at the end of this block. The graph read and work therefore overlap,
    // and both have finished before the failure check. If work throws, the join still happens
    // during unwinding, and the thread's own failure is dropped.
    std::jthread drawing([&] {
      try {
        ReadDrawingGraph(merge);
      } catch (...) {
        failure = std::current_exception();
      }
    });
    work();
  }
  // A failure in the graph read is rethrown here, on the calling thread.
  if (failure) std::rethrow_exception(failure);
}

bool LoadGraphs(TMergeState& merge, TDrawingGraph drawing) {
  if (merge.SourceLoading) return false;  // the new survey's graph is not whole yet
  if (drawing == TDrawingGraph::Read) ReadDrawingGraph(merge);
  CopyCommonLines(merge.Lines, merge.BaseGraph, merge.MorphGraph);
  // What did not pair, by station pair: a shot drawn twice is no new shot.
  TMergeReport& report = merge.Report;
  report.Pairs = merge.Lines.Size();
  // Drawing edges are keyed by their station indices in sorted order. A shot drawn twice, or drawn
  // in reverse, then counts as paired once any edge between those stations is found.
  std::set<std::pair<int, int>> partnered;
  for (int edge = 0; edge < merge.BaseGraph.EdgeCount(); ++edge) {
    const TEdge base = merge.BaseGraph.Edges.GetEdge(edge);
    bool reversed = false;
    const int partner = merge.MorphGraph.FindEdge(merge.BaseGraph.VertexName(base.Inx1),
                                                  merge.BaseGraph.VertexName(base.Inx2), reversed);
    if (partner < 0) {
      // Relies on BaseShotIds having exactly one id per base edge.
      report.SourceUnpaired.push_back(merge.BaseShotIds[static_cast<std::size_t>(edge)]);
      continue;
    }
    const TEdge found = merge.MorphGraph.Edges.GetEdge(partner);
    partnered.insert(std::minmax(found.Inx1, found.Inx2));
  }
  for (int edge = 0; edge < merge.MorphGraph.EdgeCount(); ++edge) {
    const TEdge target = merge.MorphGraph.Edges.GetEdge(edge);
    if (!partnered.count(std::minmax(target.Inx1, target.Inx2)))
      report.TargetUnpaired.push_back(merge.MorphShotIds[static_cast<std::size_t>(edge)]);
  }
  return merge.Lines.Size() > 0;
}

// The min keeps the subtraction from wrapping. For example, 10 shots with 3 unpaired give 7
// paired.
TDrawingPairing DrawingShotsPaired(const TMergeState& merge) {
  const std::size_t shots = static_cast<std::size_t>(merge.MorphGraph.EdgeCount());
  return {shots, shots - std::min(shots, merge.Report.TargetUnpaired.size())};
}

bool LooksLikeAnotherCave(const TMergeState& merge, const std::string& surveyName) {
  const std::string& drawnFrom = merge.TargetRef.Name;
  // A drawing with no reference name, or one naming this survey (ignoring ASCII case), is never
  // judged another cave.
  if (drawnFrom.empty() || AsciiLowerCase(drawnFrom) == AsciiLowerCase(surveyName)) return false;
  const TDrawingPairing pairing = DrawingShotsPaired(merge);
  // With 10 shots, 4 paired gives 8 < 10, so true. 5 paired gives 10 < 10, so false.
  return 2 * pairing.Paired < pairing.Shots;
}

bool DoMorph(TMergeState& merge, const TMorphFactors& factors, TProgressDisplay& progress, TUserInterface& ui,
             TDrawingGraph drawing, const std::function<bool()>& paired) {
  if (!LoadGraphs(merge, drawing)) {
    // The layer may be there with no shot the survey has.
    ui.Error(XMLFindNode(merge.TargetDoc, "g", "id", "w2d_Vectors")
                 ? "No shot of the drawing is in the survey: nothing to morph by.\r\nUnable to Morph or Merge."
                 : "Layer: w2d_vectors Missing.\r\nUnable to Morph or Merge.");
    return false;
  }
  // Checked after pairing but before the progress phases start, so a refusal moves nothing.
  if (paired && !paired()) return false;
  const TMorphLines lines(merge.Lines.BaseLines, merge.Lines.MorphLines, factors);
  // The phases' shares of the bar are their shares of the time, measured on
  // a 15 500-shot cave with 17 MB of drawing.
  std::optional<TProgressPhase> phase(std::in_place, progress, 0, 28);
  progress.DisplayStatus1("Measuring the fit", clLime);
  // The fit is that of the legs: splays end at the walls, and their many
  // well-fitted samples would hide the legs' misses. Theirs is told apart.
  std::vector<char> legs(merge.Lines.Size()), splays(merge.Lines.Size());
  for (std::size_t pair = 0; pair < merge.Lines.Size(); ++pair) {
    const std::size_t edge = static_cast<std::size_t>(merge.Lines.BaseEdges[pair]);
    // A base edge with no recorded splay flag counts as a leg.
    splays[pair] = edge < merge.BaseSplays.size() && merge.BaseSplays[edge];
    legs[pair] = !splays[pair];
  }
  const auto pump = [&progress](std::size_t, std::size_t) { progress.Pump(); };
  // Each fit is measured only over the pairs its mask marks, legs here and splays in the next
  // call.
  merge.Report.Fit = MeasureFit(lines, merge.Lines, merge.MorphShotIds, pump, &legs);
  progress.SetProgress(50);
  merge.Report.SplayFit = MeasureFit(lines, merge.Lines, merge.MorphShotIds, pump, &splays);
  // The old phase is reset before the new one is emplaced, so it ends before the next one begins.
  phase.reset();
  phase.emplace(progress, 28, 89);
  progress.DisplayStatus1("Morphing", clLime);
  std::vector<std::string_view> warped(std::begin(MorphedLayers), std::end(MorphedLayers));
  merge.Report.Rescued = merge.RescuedElements;
  // The rescued layer is warped only when the target has one.
  if (XMLFindNode(merge.TargetDoc, "g", "id", RescuedLayerId)) warped.push_back(RescuedLayerId);
  for (const std::string& layer : merge.WarpLayers) {
    // Every requested warp layer is checked before the morph starts, so a missing one stops the
    // merge before anything moves.
    if (!XMLFindNode(merge.TargetDoc, "g", "id", layer))
      throw std::runtime_error("The drawing has no layer \"" + layer + "\" to warp");
    warped.push_back(layer);
  }
  merge.Report.UnwarpedLayers = FindUnwarpedLayers(merge.TargetDoc, merge.WarpLayers);
  TMorph morph(merge.TargetDoc, lines, progress, merge.Report);
  for (const std::string& layer : merge.WarpLayers) morph.AlsoMoves(layer);  // what lies in them moves with them
  for (std::string_view layer : warped) morph.NoteClones(layer, true);
  for (std::string_view layer : AdjustedLayers) morph.NoteClones(layer, false);
  // One progress step per warped layer.
  progress.SetProgressDelta(static_cast<int>(warped.size()));
  for (std::string_view layer : warped) morph.MorphAllLayerElements(layer);
  phase.reset();
  phase.emplace(progress, 89, 100);
  progress.DisplayStatus1("Adjusting", clLime);
  progress.SetProgressDelta(static_cast<int>(std::size(AdjustedLayers)));
  TAdjust adjust(morph, merge.TargetDoc, progress, merge.Report);
  for (std::string_view layer : AdjustedLayers) adjust.AdjustAllLayerElements(layer);
  // Runs after both the morph and the adjustment, which are the two passes that noted clones.
  morph.PlaceClones();
  return true;
}

void CopyFrameParameters(const TXMLDocument& source, TXMLDocument& target) {
  // Does nothing unless both documents have a root svg element.
  TXMLNode from = XMLFindNodeByType(source, ntElement, "svg"), to = XMLFindNodeByType(target, ntElement, "svg");
  if (!from || !to) return;
  for (const auto& [name, value] : from.Attributes()) to.SetAttribute(name, value);
  for (const char* name : {"width", "height", "viewBox", "style"}) to.SetAttribute(name, from.Attribute(name));
}

void ClearSVGLayer(TXMLDocument& document, std::string_view layerId) {
  if (TXMLNode layer = XMLFindNode(document, "g", "id", layerId)) layer.RemoveAllChildren();
}

namespace {

// The layers the export wrote inside the replacement of a layer.
std::set<std::string> ExportedLayersIn(TXMLNode replacement, const TNotedInside* writtenOut) {
  // When the layer was kept as text, the layers noted while writing it answer the question.
  // Otherwise the replacement's descendants are walked. A null replacement gives an empty set.
  if (writtenOut && WrittenContentOf(replacement)) {
    const auto found = writtenOut->find(replacement.Attribute("id"));
    return found == writtenOut->end() ? std::set<std::string>()
                                      : std::set<std::string>(found->second.begin(), found->second.end());
  }
  std::set<std::string> exported;
  for (TXMLNode node = replacement ? NextNodeWithin(replacement, replacement) : TXMLNode(); node;
       node = NextNodeWithin(node, replacement))
    if (IsLayer(node)) exported.insert(node.Attribute("id"));
  return exported;
}

// Whether a layer inside a layer the merge replaces goes with it: the
// export wrote one of that id there, or the merge takes one of that id.
bool ReplacedToo(const std::string& id, const std::set<std::string>& exported) {
  return exported.count(id) || IsCopiedLayer(id);
}

// A layer of artwork that an editor put inside a layer the merge replaces
// (a drag in the Layers panel does it) is kept, right after that layer,
// instead of going with the survey it lay in. Layers the export writes
// there itself (those of its replacement) are replaced with it.
void KeepLayersOfArtwork(TXMLNode replaced, const std::set<std::string>& exported) {
  // Layers are collected first and moved afterwards, so the walk is not disturbed by the moves.
  std::vector<TXMLNode> kept;
  for (TXMLNode node = NextNodeWithin(replaced, replaced); node;) {
    if (IsLayer(node) && !ReplacedToo(node.Attribute("id"), exported)) {
      kept.push_back(node);
      node = NextNodeWithin(node, replaced, false);
    } else {
      node = NextNodeWithin(node, replaced);
    }
  }
  // Each kept layer goes after the one moved before it. The kept layers therefore stay in document
  // order, right after the replaced layer.
  TXMLNode after = replaced;
  for (TXMLNode layer : kept) {
    layer.MoveAfter(after);
    after = layer;
  }
}

// Whether the source's layers are copied or taken from it.
enum class TLayerSource { Copied, Taken };

// Where the survey comes from: its document, its layers, and what of them
// is kept written out.
struct TSurveySource {
  const TXMLDocument& Document;
  const TLayerNodes& Layers;
  const TNotedInside* LayersInsideWrittenOut;
};

void CopyLayer(const TSurveySource& source, TLayerNodes& target, std::string_view layerId, std::string_view elementName,
               std::string_view parentId, const TSVGInfo& info, TProgressDisplay& progress, TLayerSource how) {
  // Advances the progress for every layer, even for one that ends up not copied.
  progress.AdvanceProgress(progress.ProgressDelta(), layerId);
  TXMLNode from = source.Layers.Find(layerId), to = target.Find(layerId);
  if (to) {
    KeepLayersOfArtwork(to, ExportedLayersIn(from, source.LayersInsideWrittenOut));
    // The index drops the nodes inside the layer before they are removed, so it holds none of them
    // afterwards.
    target.ForgetInside(to);
    to.RemoveAllChildren();
  }
  // A missing layer is created under its parent only if the parent exists. Without a parent id, a
  // missing layer stays missing.
  if (!to && !parentId.empty()) {
    if (TXMLNode parent = target.Find(parentId)) {
      to = parent.AppendElement("g");
      to.SetAttribute("id", layerId);
      SetNodeAttributes(to, info.AddInkscape, info.AddIllustrator);
      target.Set(layerId, to);
    }
  }
  // Returns with the target layer already emptied if the source has no such layer.
  if (!to || !from) return;
  TX3Matrix inverse;
  try {
    inverse = InvertX3Matrix(SetupTransformMatrix(to));
  } catch (const std::exception& error) {
    // The layer id is prefixed to the error so the message names the layer whose transform failed.
    throw std::runtime_error(std::string(layerId) + ": " + error.what());
  }
  // In a layer without a transform the elements stay as they are.
  const bool identity = inverse == X3IdentityMatrix;
  // Content kept as its text goes in as it is only where that text is
  // right, and nothing is added to it.
  if (WrittenContentOf(from) &&
      (how != TLayerSource::Taken || !elementName.empty() || !identity || !WrittenTextFits(from, to)))
    ReadWrittenContent(from, &source.Document);
  const auto placed = [&](TXMLNode element) {
    // Each moved element gets the inverse of the target layer's transform, so that combined with
    // the layer's transform it lands where it lay in the source.
    if (!identity && element.Type() == ntElement) AddMatrix(element, inverse);
  };
  // Taken moves the source's children out of the source document, while Copied leaves the source
  // intact.
  if (how == TLayerSource::Taken) to.AppendChildrenTakenFrom(from, elementName, placed);
  else to.AppendCopiesOfChildren(from, elementName, placed);
}

}  // namespace

void CopySVGLayer(const TXMLDocument& source, TXMLDocument& target, std::string_view layerId,
                  std::string_view elementName, std::string_view parentId, const TSVGInfo& info,
                  TProgressDisplay& progress) {
  TLayerNodes to(target, {layerId, parentId});
  const TLayerNodes from(source, {layerId});
  // Copies from a source with no written-out layers noted.
  CopyLayer({source, from, nullptr}, to, layerId, elementName, parentId, info, progress, TLayerSource::Copied);
}

void CopySVGElement(const TXMLDocument& source, TXMLDocument& target, std::string_view elementName,
                    TProgressDisplay& progress) {
  progress.AdvanceProgress(progress.ProgressDelta(), elementName);
  TXMLNode from = XMLFindNode(source, elementName), to = XMLFindNode(target, elementName);
  if (!from || !to) return;
  std::unordered_map<std::string, TXMLNode> byId;
  // try_emplace keeps the first child for each id when the target repeats one.
  for (TXMLNode child = to.FirstChild(); child; child = child.NextSibling())
    if (std::string id = child.Attribute("id"); !id.empty()) byId.try_emplace(std::move(id), child);
  for (TXMLNode child = from.FirstChild(); child; child = child.NextSibling()) {
    const std::string id = child.Attribute("id");
    auto same = id.empty() ? byId.end() : byId.find(id);
    // The map entry is pointed at the new copy. A later source child with the same id then
    // replaces that copy instead of adding a second one.
    if (same != byId.end()) same->second = same->second.ReplaceWithCopyOf(child);
    else to.AppendCopyOf(child);
  }
}

void MergeSVGDocuments(TXMLDocument& source, TXMLDocument& target, const TSVGInfo& info, const TLengthUnits& units,
                       TProgressDisplay& progress, const TNotedInside* layersInsideWrittenOut) {
  // One step per copied layer, plus one for the definitions.
  progress.SetProgressDelta(static_cast<int>(std::size(CopiedLayers)) + 1);  // and the definitions
  TLayerIndex index = IndexRepairLayers(target);
  // Missing layers are recreated before the index below is built, so the copies find their targets
  // and parents.
  ReplaceMissingLayers(target, index, info.AddInkscape, info.AddIllustrator, info, units);
  CopyFrameParameters(source, target);
  std::vector<std::string_view> ids;
  for (const TCopiedLayer& layer : CopiedLayers) ids.insert(ids.end(), {layer.Id, layer.Parent});
  const TLayerNodes from(source, ids);
  // Target layers are looked up through the repair index rather than by a fresh search of the
  // document.
  TLayerNodes to(target, ids, [&](std::string_view id) { return index.Find(id); });
  for (const TCopiedLayer& layer : CopiedLayers)
    CopyLayer({source, from, layersInsideWrittenOut}, to, layer.Id, {}, layer.Parent, info, progress,
              TLayerSource::Taken);
  CopySVGElement(source, target, "defs", progress);
  target.MergeDocType(source);
}

bool LeftOutLayersReplaced(const TMergeState& merge) {
  // With nothing left out, there is nothing to check.
  if (merge.LeftOutLayers.empty()) return true;
  std::vector<std::string_view> ids;
  for (const auto& [id, inside] : merge.LeftOutLayers) ids.push_back(id);
  const TLayerNodes replacements(merge.SourceDoc, ids);
  for (const auto& [id, inside] : merge.LeftOutLayers) {
    const std::set<std::string> exported = ExportedLayersIn(replacements.Find(id), &merge.LayersInsideWrittenOut);
    // Every layer noted inside a left-out layer has to be one the source writes there itself, or
    // one of the copied layers.
    if (!std::all_of(inside.begin(), inside.end(), [&](const std::string& layer) { return ReplacedToo(layer, exported); }))
      return false;
  }
  return true;
}

bool IsCopiedLayer(std::string_view id) {
  return std::any_of(std::begin(CopiedLayers), std::end(CopiedLayers), [&](const TCopiedLayer& layer) { return layer.Id == id; });
}

bool IsSameFile(const std::string& a, const std::string& b) {
  std::error_code error;
  // The error_code overload does not throw. A name that cannot be checked, such as one that does
  // not exist, gives false.
  return std::filesystem::equivalent(a, b, error);
}

void SaveMergedData(const TXMLDocument& target, const std::string& fileName) {
  WriteFileSafely(
      fileName, [&](std::ostream& out) { target.WriteTo(out); }, [&] { MultiLevelBackup(fileName, "bak", 4); });
}
