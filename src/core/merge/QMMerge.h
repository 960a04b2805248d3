#pragma once
// The merge: a drawing the surveyor has drawn on (the target) and a fresh
// export of the changed survey (the source). The target's artwork is
// morphed to follow the new survey lines, its survey layers, page,
// definitions and entities are replaced by the source's, and it is saved
// after numbered backups of the file it replaces.

#include <array>
#include <functional>
#include <string>
#include <vector>

#include "MergeReport.h"
#include "QMGraph.h"
#include "dom/WrittenOut.h"
#include "dom/XMLDom.h"
#include "export/QMExport.h"
#include "export/QMProgress.h"
#include "morph/MorphLibrary.h"
#include "repair/QMLibrary.h"
#include "repair/QMValidate.h"

// Everything a merge keeps between its steps, for the life of the window.
struct TMergeState {
  TXMLDocument SourceDoc, TargetDoc;
  std::string TargetFilename;
  bool TargetLoaded = false;
  bool MergeMorph = false;  // the last merge changed TargetDoc; compare and match reload it first
  // ReleaseReplacedSurvey has run on TargetDoc: at its read for a merge
  // alone (the drawing's reference data and shots are still its file's), or
  // by the merge.
  bool SurveyReleased = false;
  bool SourceLoading = false;
  // The new survey's large layers are kept as their written text (a merge
  // whose drawing is saved and dropped, never shown), and the layers
  // inside those written out noted.
  bool WriteOutSurvey = false;
  TNotedInside LayersInsideWrittenOut;
  // The layers inside those the merge replaces that the drawing's read for
  // the merge alone left out, by the layer they were in.
  TNotedInside LeftOutLayers;
  int TargetShotCount = 0;
  int RescuedElements = 0;  // what the target's read moved into the rescued layer
  TSurveyGraph BaseGraph{"Base Graph"}, MorphGraph{"Morph Graph"};
  std::vector<std::string> BaseShotIds, MorphShotIds;  // each edge's element id
  std::vector<char> BaseSplays;                        // each edge of the new survey: a splay
  TLinePairs Lines;  // BaseLines and MorphLines
  double DotsPerInch = 90;  // lengths without a unit in the target
  TRefData TargetRef;       // what the panel last read of the target
  std::vector<std::string> WarpLayers;  // layers of the surveyor's own, warped as shape layers
  TMergeReport Report;
};

struct TMergeServices {
  TUserInterface& UI;
  TProcessLog& Log;
  TXMLValidation& Validation;
  const TFootFactors& Factors;
  const TSVGColors& Colors;  // of the survey's layers, as the export draws them
};

// The pixels per inch of each item of the compatibility dialog's generator choice.
double GeneratorDotsPerInch(int generator);

// Reads a target: checked, prepared, parsed, its layer ids repaired, its
// shots counted. Throws with the reason (the file name stays set). Read for
// a merge alone, the survey elements the merge replaces are not built (or
// freed, where the read cannot leave them out): the drawing is then whole
// in its reference data, shots and artwork only.
enum class TTargetRead { Whole, ForMerge };
void LoadMergeTarget(TMergeState& merge, const std::string& fileName, const TSVGInfo& info, int generator,
                     TMergeServices& services, TTargetRead read = TTargetRead::Whole);
// Exports the current survey (through exportSurvey, on the calling thread)
// into SourceDoc, built part by part as the export hands the parts over,
// never written as text; its graph (BaseGraph, BaseShotIds, BaseSplays) is
// read from the shots as the export tells them.
void LoadMergeSource(TMergeState& merge, const std::function<void(TXMLEvents&, const TShotWritten&)>& exportSurvey);
// Whether each layer that the drawing's read for the merge alone left out
// is one the merge replaces with the source's (asked after the source is
// read); where one is not, the merge reads the drawing again whole.
bool LeftOutLayersReplaced(const TMergeState& merge);
// The shot elements (path, line) right inside the w2d_Vectors layer; the
// count unchanged without such a layer.
void CountVectors(const TXMLDocument& document, int& count);
// The drawing's survey graph (MorphGraph, MorphShotIds) read from TargetDoc
// on another thread while work runs on this one (TargetDoc is only read).
void WhileReadingDrawingGraph(TMergeState& merge, const std::function<void()>& work);
// The drawing's graph (unless already read) and the line pairs with the new
// survey's, read with the source; true when a pair was found. Fills the
// report's pairs and the shots without a partner. None while the source is
// being read.
enum class TDrawingGraph { Read, AlreadyRead };
bool LoadGraphs(TMergeState& merge, TDrawingGraph drawing = TDrawingGraph::Read);
// The morph of the target's drawing layers (and of WarpLayers) and the
// adjustment of its symbol layers; the layers left as drawn go into the
// report. False (and the error shown) when no shot pairs; throws when a
// layer to warp is not in the drawing.
// paired: asked once the shots are paired, before anything moves; false
// stops the morph (false returned, nothing shown).
bool DoMorph(TMergeState& merge, const TMorphFactors& factors, TProgressDisplay& progress, TUserInterface& ui,
             TDrawingGraph drawing = TDrawingGraph::Read, const std::function<bool()>& paired = {});
// How many of the drawing's shots there are, and how many the survey has
// (once the graphs are loaded).
struct TDrawingPairing {
  std::size_t Shots = 0, Paired = 0;
};
TDrawingPairing DrawingShotsPaired(const TMergeState& merge);
// Whether the paired drawing looks made from another cave: its reference
// names another plot than surveyName, and fewer than half its shots are in
// the survey. A cave's own drawing after a year of changes keeps most of
// its shots; another cave shares a few station names by chance.
bool LooksLikeAnotherCave(const TMergeState& merge, const std::string& surveyName);

// The merge steps proper: missing layers recreated, the page, the survey
// layers, definitions and entities taken from the source. The survey layers'
// elements are moved, not copied: the source is left without them. Layers
// kept written out go in as their text where that text is right, as
// elements elsewhere (layersInsideWrittenOut: what LoadMergeSource noted).
void MergeSVGDocuments(TXMLDocument& source, TXMLDocument& target, const TSVGInfo& info, const TLengthUnits& units,
                       TProgressDisplay& progress, const TNotedInside* layersInsideWrittenOut = nullptr);
void CopyFrameParameters(const TXMLDocument& source, TXMLDocument& target);
void ClearSVGLayer(TXMLDocument& document, std::string_view layerId);
void CopySVGLayer(const TXMLDocument& source, TXMLDocument& target, std::string_view layerId,
                  std::string_view elementName, std::string_view parentId, const TSVGInfo& info,
                  TProgressDisplay& progress);
// The children of the source's first element of that name after the
// target's; one whose id the target's already holds replaces that one, so
// that merge after merge keeps every id once.
void CopySVGElement(const TXMLDocument& source, TXMLDocument& target, std::string_view elementName,
                    TProgressDisplay& progress);

// The new survey's layers that a merge may keep as their written text
// (TMergeState::WriteOutSurvey): the large ones.
constexpr std::string_view WrittenOutLayers[] = {"w2d_Vectors", "w2d_Markers", "vdr_LRUDs",   "vdr_passage",
                                                 "w2d_Labels",  "w2d_Grid",    "vdr_Features"};
// The layers taken from the source, where a missing one goes, and what the
// export writes right inside each: the kinds of element and their style
// entities (vdr_Features holds only layers). Anything else there is the
// surveyor's (TSurveyElements).
struct TCopiedLayer {
  std::string_view Id, Parent;
  std::array<std::string_view, 2> Kinds;
  std::array<std::string_view, 3> Styles;
};
constexpr TCopiedLayer CopiedLayers[] = {
    {"NorthArrow", "w2d_Legend", {"path", "polygon"}, {"ScalebarStyle1", "ScalebarStyle2"}},
    {"Scalebar", "w2d_Legend", {"polygon", "text"}, {"ScalebarStyle1", "ScalebarStyle2", "T_s"}},
    {"w2d_Vectors", "", {"path"}, {"V_s", "S_s"}},
    {"w2d_Markers", "", {"use"}, {"MarkerStyle"}},
    {"vdr_LRUDs", "", {"path"}, {"FromLRUDStyle", "ToLRUDStyle"}},
    {"vdr_passage", "", {"polygon"}, {"PassageModelStyle"}},
    {"w2d_Labels", "", {"text"}, {"L_s"}},
    {"w2d_Frame", "", {"path"}, {"F_s"}},
    {"w2d_Grid", "", {"path"}, {"G_0", "G_1"}},
    {"w2d_Background", "", {"path"}, {"B_s"}},
    {"w2d_Ref", "", {"text"}, {"T_s"}},
    {"vdr_Features", "", {}, {}},
};
// Whether the layer is one of those taken from the source.
bool IsCopiedLayer(std::string_view id);

// Whether the two names are one file on disk (also through other paths).
bool IsSameFile(const std::string& a, const std::string& b);
// Writes the target beside the file, rotates the file into ".bak1" to
// ".bak4" once the new content is complete, and renames the new one in.
void SaveMergedData(const TXMLDocument& target, const std::string& fileName);
