/*
 * Records the largest single move of a merge and renders the whole report as log lines in a fixed
 * order. The order runs: pairs, unpaired shots, rescued elements, per-layer counts, unwarped
 * layers, placed kinds, groups moved, largest move, then fits and warps.
 */
#include "MergeReport.h"

#include <cmath>

#include "RescuedDrawing.h"
#include "support/NumberText.h"

void TMergeReport::NoteMove(const std::string& element, T2DVector from, T2DVector to) {
  const double move = std::hypot(to.X - from.X, to.Y - from.Y);
  // The negated test keeps the first of equal moves and ignores a NaN distance; the stored place
  // is the element's position before the move.
  if (!(move > LargestMove)) return;
  LargestMove = move;
  LargestMoveElement = element;
  LargestMoveAt = from;
}

std::vector<std::string> TMergeReport::Lines() const {
  std::vector<std::string> lines;
  lines.push_back("Merge Report:");
  lines.push_back(std::string(36, '-'));
  lines.push_back("Line pairs: " + std::to_string(Pairs));
  auto list = [&](const char* caption, const std::vector<std::string>& ids) {
    // The count follows the caption, then the ids after a colon, comma-separated; e.g. "Survey
    // shots not in the drawing: 2: x, y", and just the count when empty.
    std::string line = std::string(caption) + std::to_string(ids.size());
    for (std::size_t i = 0; i < ids.size(); ++i) line += (i ? ", " : ": ") + ids[i];
    lines.push_back(line);
  };
  // Reference differences appear only when there are any, while both unpaired lists always appear.
  if (!ReferenceDifferences.empty()) list("Merged at other settings than the drawing's: ", ReferenceDifferences);
  list("Drawing shots not in the survey: ", TargetUnpaired);
  list("Survey shots not in the drawing: ", SourceUnpaired);
  if (Rescued > 0)
    lines.push_back("Rescued: " + std::to_string(Rescued) + " elements drawn in the survey's layers, kept in the layer \"" +
                    std::string(RescuedLayerLabel) + "\" (" + std::string(RescuedLayerId) + ")");
  for (const TLayerCount& layer : Layers) lines.push_back(layer.Layer + ": " + std::to_string(layer.Elements) + " elements");
  for (const TUnwarpedLayer& layer : UnwarpedLayers)
    lines.push_back("Not warped: " + layer.Id + (layer.Label.empty() ? "" : " \"" + layer.Label + "\"") + ", " +
                    std::to_string(layer.Elements) + " elements (warp it with --warp-layer " + layer.Id + ")");
  if (!Placed.empty()) {
    std::string line = "Placed, not warped:";
    // The first kind follows the colon after a space and later ones follow commas; std::map gives
    // them in key order.
    for (const auto& [kind, count] : Placed) line += (line.back() == ':' ? " " : ", ") + kind + " " + std::to_string(count);
    lines.push_back(line);
  }
  lines.push_back("Groups moved: " + std::to_string(GroupsMoved));
  // A move under 0.005 pt prints as 0.00, so no element or place is named for it.
  lines.push_back("Largest move: " + FormatFixed(LargestMove, 2) + " pt" +
                  (LargestMove >= 0.005 ? ", " + (LargestMoveElement.empty() ? std::string("an element without an id")
                                                                         : LargestMoveElement) +
                                         " at " + FormatFixed(LargestMoveAt.X, 1) + "," + FormatFixed(LargestMoveAt.Y, 1)
                                   : ""));
  // Each fit figure is shown in points and in millimetres; e.g. 72 pt gives 25.40 mm.
  auto both = [](double pt) { return FormatFixed(pt, 2) + " pt (" + FormatFixed(pt * MillimetresPerPoint, 2) + " mm)"; };
  if (Fit.Measured) {
    lines.push_back("Fit: median " + both(Fit.Median) + ", 95% " + both(Fit.P95) + ", largest " + both(Fit.Max));
    std::string worst = "Worst shots:";
    for (std::size_t i = 0; i < Fit.Worst.size(); ++i)
      worst += (i ? ", " : " ") + Fit.Worst[i].Shot + " " + FormatFixed(Fit.Worst[i].Miss, 2);
    lines.push_back(worst);
  }
  if (SplayFit.Measured)
    lines.push_back("Fit of the splays: median " + both(SplayFit.Median) + ", 95% " + both(SplayFit.P95) + ", largest " +
                    both(SplayFit.Max));
  for (const TWarp& warp : Warps)
    lines.push_back("Warp (" + warp.Kind + "): " + warp.Element + " in " + warp.Layer + " at " + FormatFixed(warp.At.X, 1) +
                    "," + FormatFixed(warp.At.Y, 1) + " (" + FormatFixed(warp.Factor, 2) + ")");
  return lines;
}
