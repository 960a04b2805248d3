#pragma once
// What a merge did, for the surveyor to check before opening the drawing:
// the shots that paired and those that did not, the elements each layer
// had moved, the largest move, and where the warp folded or stretched the
// drawing.

#include <map>
#include <string>
#include <vector>

#include "UnwarpedLayers.h"
#include "morph/MorphFit.h"
#include "support/Vector.h"

constexpr double MillimetresPerPoint = 25.4 / 72;

struct TMergeReport {
  std::size_t Pairs = 0;
  std::vector<std::string> TargetUnpaired;  // shots of the drawing not in the new survey (renamed, removed)
  std::vector<std::string> SourceUnpaired;  // shots of the new survey not in the drawing (no artwork yet)
  bool OtherCave = false;  // the drawing looked made from another cave (LooksLikeAnotherCave)
  int Rescued = 0;         // elements drawn in layers the merge replaces, kept in the rescued layer
  struct TLayerCount {
    std::string Layer;
    int Elements = 0;
  };
  std::vector<TLayerCount> Layers;  // elements morphed or moved, per layer, in order
  std::vector<TUnwarpedLayer> UnwarpedLayers;  // layers whose artwork stayed where it was drawn
  // The reference values in which the drawing and the survey's settings
  // differed when the merge was made ("Scale: 1:1800 / 1:8036").
  std::vector<std::string> ReferenceDifferences;
  // What the drawing layers placed by a rule instead of warping point by
  // point, by kind ("text", "clone", "image", "shape"), and the definitions
  // moved with their users ("clip", "mask", "tile", "text frame").
  std::map<std::string, int> Placed;
  int GroupsMoved = 0;
  double LargestMove = 0;  // points
  std::string LargestMoveElement;
  T2DVector LargestMoveAt;  // document coordinates, before the move
  // Where the morph turned the drawing over (det < 0), or stretched it by
  // more than 2 or shrank it below 1/2.
  struct TWarp {
    std::string Layer, Element, Kind;  // kind: "fold", "stretch" or "shrink"
    T2DVector At;
    double Factor = 0;  // the determinant for a fold, else the stretch
  };
  std::vector<TWarp> Warps;
  TMorphFit Fit;       // round the legs
  TMorphFit SplayFit;  // round the splays, apart

  void Clear() { *this = TMergeReport(); }
  void NoteMove(const std::string& element, T2DVector from, T2DVector to);
  // The report as lines for the processing log.
  std::vector<std::string> Lines() const;
};
