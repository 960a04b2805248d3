/*
 * Checks that look into a merged SVG document for the merge tests. ElementsById indexes every
 * element with an id in one walk, and both other checks look ids up through it. LostIds lists the
 * artwork ids the document no longer has. Misplacements rebuilds the survey graph from the
 * document and measures, for each artwork point, how far its transformed position lies from where
 * its shot, its fraction along that shot and its offset across it put it.
 */
#include "MergeChecks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "dom/XMLDocLibrary.h"
#include "merge/QMGraph.h"
#include "merge/QMMorph.h"
#include "morph/QMPath.h"
#include "morph/QMTransform.h"

// A depth-first walk that keeps an explicit stack. emplace keeps the node first reached for an id
// and ignores any later one with the same id.
std::unordered_map<std::string, TXMLNode> ElementsById(const TXMLDocument& document) {
  std::unordered_map<std::string, TXMLNode> byId;
  std::vector<TXMLNode> pending{document.DocumentNode()};
  while (!pending.empty()) {
    const TXMLNode node = pending.back();
    pending.pop_back();
    if (node.Type() == ntElement && node.HasAttribute("id")) byId.emplace(node.Attribute("id"), node);
    for (TXMLNode child = node.FirstChild(); child; child = child.NextSibling()) pending.push_back(child);
  }
  return byId;
}

std::vector<std::string> LostIds(const TXMLDocument& merged, const TArtwork& art) {
  const auto byId = ElementsById(merged);
  std::vector<std::string> lost;
  for (const std::string& id : art.Ids)
    if (!byId.contains(id)) lost.push_back(id);
  return lost;
}

// The expected point is p + d*T + perp(d)/|d|*V, where perp rotates d by +90 degrees. For a shot
// from (0,0) to (10,0) with T 0.5 and V 2, that gives (5,0) + (0,10)*0.2 = (5,2).
std::vector<double> Misplacements(const TXMLDocument& merged, const TArtwork& art) {
  TSurveyGraph graph;
  std::vector<std::string> shots;
  GetSurveyGraph(merged, graph, &shots);
  std::map<std::string, int> edgeOf;
  for (std::size_t i = 0; i < shots.size(); ++i) edgeOf.emplace(shots[i], static_cast<int>(i));
  const auto byId = ElementsById(merged);
  std::vector<double> misses;
  for (const auto& [id, placed] : art.Paths) {
    const auto found = byId.find(id);
    // A missing id records a failure and is skipped, so the other pieces are still measured.
    EXPECT_TRUE(found != byId.end()) << id;
    if (found == byId.end()) continue;
    const TXMLNode element = found->second;
    const TX3Matrix matrix = SetupTransformMatrix(element);
    std::vector<T2DVector> points;
    if (element.LocalNameIs("path")) {
      TPathArray path;
      ExtractPathData(element.Attribute("d"), path);
      MakePathAbsolute(path);
      for (const TSVGPathItem& item : path) {
        // Cubic segments add both control points before the end point, in the order the artwork
        // generator's placed points are compared.
        if (item.Tag == 'C') points.insert(points.end(), {item.Control.P1, item.Control.P2});
        points.push_back(item.Pos);
      }
    } else {
      ExtractPointsList(element.Attribute("points"), points);
    }
    // When the counts differ, only the shorter common run of points is compared.
    EXPECT_EQ(points.size(), placed.size()) << id;
    for (std::size_t i = 0; i < std::min(points.size(), placed.size()); ++i) {
      T3DVector p3, q3;
      // edgeOf.at throws if the document's graph has no edge named for this point's shot.
      graph.GetEdgePoints(edgeOf.at(placed[i].Shot), p3, q3);
      const T2DVector p{p3.X, p3.Y}, d = T2DVector{q3.X, q3.Y} - p;
      const T2DVector expected = p + d * placed[i].T + T2DVector{-d.Y, d.X} * (placed[i].V / std::hypot(d.X, d.Y));
      const T2DVector actual = X3MatrixVectorMult(matrix, points[i]);
      misses.push_back(std::hypot(actual.X - expected.X, actual.Y - expected.Y));
    }
  }
  // The distances are sorted ascending, so callers can read medians and percentiles by index.
  std::sort(misses.begin(), misses.end());
  return misses;
}
