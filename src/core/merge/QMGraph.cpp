/*
 * Builds survey graphs from the SVG shot elements of a drawing's w2d_Vectors layer and pairs the
 * shots of two such graphs. Each shot's two positions come from its path data or from its line's
 * endpoints, and its station names come from its element id. TSurveyGraphReader appends an id and
 * a splay flag for each stored shot, so those vectors follow edge order. CopyCommonLines then
 * matches base edges to morph edges by station names, and keeps both edge indices so that each
 * line pair can be traced back to its shots.
 */
#include "QMGraph.h"

#include <cmath>

#include "dom/SVGScanners.h"
#include "dom/XMLDocLibrary.h"
#include "export/ShotIds.h"

namespace {

bool IsLetter(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }

double Length(const T2DLine& line) { return std::hypot(line.P2.X - line.P1.X, line.P2.Y - line.P1.Y); }

}  // namespace

// Reads a move-to point, then one command. For 'h' with from (10,20) and value 5, to becomes
// (15,20), because the Y is kept and the relative X is added to from's X.
bool ExtractFromToVector(std::string_view pathData, T2DVector& from, T2DVector& to) {
  std::size_t position = 0;
  char move = 0, command = 0;
  if (!GetSVGTag(pathData, position, move) || !GetSVGVector2D(pathData, position, from)) return false;
  if (!GetSVGTag(pathData, position, command)) return false;
  // A tag that is not a letter means coordinates follow the move directly, with no command before
  // them.
  const bool implicit = !IsLetter(command);
  if (command == 'H' || command == 'h') {
    to.Y = from.Y;
    if (!GetSVGDouble(pathData, position, to.X)) return false;
    if (command == 'h') to.X += from.X;
  } else if (command == 'V' || command == 'v') {
    to.X = from.X;
    if (!GetSVGDouble(pathData, position, to.Y)) return false;
    if (command == 'v') to.Y += from.Y;
  } else {
    if (!GetSVGVector2D(pathData, position, to)) return false;
    // After a lower-case 'm', coordinates with no command are relative, like 'l'. 'L' and
    // coordinates after 'M' are kept as read.
    if (command == 'l' || (implicit && move == 'm')) to = to + from;
  }
  return true;
}

void StoreGraphShot(TSurveyGraph& graph, std::string_view fromName, std::string_view toName, T2DVector from, T2DVector to) {
  // Shots lie in the plane, so both ends get Z 0.
  graph.AddEdge(fromName, toName, {from.X, from.Y, 0}, {to.X, to.Y, 0});
}

// Each call stores one shot and appends at most one id and one flag. This keeps ids and splays
// index-aligned with the graph's edges.
void TSurveyGraphReader::Shot(std::string_view id, T2DVector from, T2DVector to, bool splay) {
  ExtractFromToStr(id, fromName_, toName_);
  StoreGraphShot(graph_, fromName_, toName_, from, to);
  if (ids_) ids_->emplace_back(id);
  if (splays_) splays_->push_back(splay);
}

void TSurveyGraphReader::PathShot(std::string_view id, std::string_view pathData, bool splay) {
  T2DVector from, to;
  // Path data that does not parse stores nothing, so no id or splay is appended for it either.
  if (ExtractFromToVector(pathData, from, to)) Shot(id, from, to, splay);
}

void GetSurveyGraph(const TXMLDocument& document, TSurveyGraph& graph, std::vector<std::string>* ids,
                    std::vector<char>* splays) {
  TXMLNode layer = XMLFindNode(document, "g", "id", "w2d_Vectors");
  if (!layer) return;
  TSurveyGraphReader reader(graph, ids, splays);
  T2DVector from, to;  // a line that lacks a coordinate keeps the last shot's
  for (TXMLNode shot = layer.FirstChild(); shot; shot = shot.NextSibling()) {
    if (shot.Type() != ntElement) continue;
    const bool path = shot.LocalNameIs("path");
    if (!path && !shot.LocalNameIs("line")) continue;
    const std::string id = shot.Attribute("id");
    // The station names come from the id, so an element without one cannot be a shot.
    if (id.empty()) continue;
    if (path) {
      if (!ExtractFromToVector(shot.Attribute("d"), from, to)) continue;
    } else {
      GetNodePosition(shot, "x1", "y1", from);
      GetNodePosition(shot, "x2", "y2", to);
    }
    // Computed only when the caller asked for splays. A dash array set either as an attribute or
    // anywhere in the inline style counts.
    const bool splay = splays && (shot.HasAttribute("stroke-dasharray") ||
                                  shot.Attribute("style").find("stroke-dasharray") != std::string::npos);
    reader.Shot(id, from, to, splay);
  }
}

// Clears pairs first. The four lists in pairs are pushed together, so index i of each describes
// the same pair.
void CopyCommonLines(TLinePairs& pairs, TSurveyGraph& baseGraph, TSurveyGraph& morphGraph) {
  pairs.Clear();
  for (int edge = 0; edge < baseGraph.EdgeCount(); ++edge) {
    const TEdge base = baseGraph.Edges.GetEdge(edge);
    bool reversed = false;
    const int partner = morphGraph.FindEdge(baseGraph.VertexName(base.Inx1), baseGraph.VertexName(base.Inx2), reversed);
    if (partner < 0) continue;
    T3DVector p1, p2, q1, q2;
    baseGraph.GetEdgePoints(edge, p1, p2);
    morphGraph.GetEdgePoints(partner, q1, q2);
    // Makes the morph line start at the station where the base line starts, so the two lines are
    // matched end to end.
    if (reversed) std::swap(q1, q2);
    const T2DLine baseLine{{p1.X, p1.Y}, {p2.X, p2.Y}}, morphLine{{q1.X, q1.Y}, {q2.X, q2.Y}};
    // With MinPairLength 0.1, a shot 0.05 long in either drawing is left out of both lists.
    if (Length(baseLine) < MinPairLength || Length(morphLine) < MinPairLength) continue;
    pairs.BaseLines.push_back(baseLine);
    pairs.MorphLines.push_back(morphLine);
    pairs.BaseEdges.push_back(edge);
    pairs.MorphEdges.push_back(partner);
  }
}

// Reads the graph without ids or splays. Lines are indexed by edge, one per edge.
std::vector<T2DLine> SurveyShotLines(const TXMLDocument& document) {
  TSurveyGraph graph;
  GetSurveyGraph(document, graph);
  std::vector<T2DLine> lines(static_cast<std::size_t>(graph.EdgeCount()));
  for (int edge = 0; edge < graph.EdgeCount(); ++edge) {
    T3DVector from, to;
    graph.GetEdgePoints(edge, from, to);
    lines[static_cast<std::size_t>(edge)] = {{from.X, from.Y}, {to.X, to.Y}};
  }
  return lines;
}
