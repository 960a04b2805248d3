#pragma once
// The shots of a drawing as a survey graph, and the line pairs of the morph
// made from them: each shot found in both the new export (the source) and
// the old drawing (the target), as it lies in each.

#include <string>
#include <string_view>
#include <vector>

#include "CaveGraph.h"
#include "dom/XMLDom.h"
#include "morph/LinePairs.h"

// The two points of a shot's path data: a move-to and one line command.
bool ExtractFromToVector(std::string_view pathData, T2DVector& from, T2DVector& to);
// Adds both stations (first position wins) and the edge from -> to.
void StoreGraphShot(TSurveyGraph& graph, std::string_view fromName, std::string_view toName, T2DVector from, T2DVector to);
// A graph read shot by shot, as GetSurveyGraph reads a shot element: ids
// and splays, when given, as there.
class TSurveyGraphReader {
public:
  TSurveyGraphReader(TSurveyGraph& graph, std::vector<std::string>* ids, std::vector<char>* splays)
      : graph_(graph), ids_(ids), splays_(splays) {}
  void Shot(std::string_view id, T2DVector from, T2DVector to, bool splay);
  // A path's shot; none where its data reads no line.
  void PathShot(std::string_view id, std::string_view pathData, bool splay);

private:
  TSurveyGraph& graph_;
  std::vector<std::string>* ids_;
  std::vector<char>* splays_;
  std::string fromName_, toName_;
};

// Adds every shot element (path or line) of the document's w2d_Vectors
// layer; ids, when given, receives each edge's element id, and splays
// whether it is a splay (drawn dashed, as the export draws splays).
// Elements without an id, or paths without path data, are no shots.
void GetSurveyGraph(const TXMLDocument& document, TSurveyGraph& graph, std::vector<std::string>* ids = nullptr,
                    std::vector<char>* splays = nullptr);

// The shots of the document's w2d_Vectors layer as lines, in document units.
std::vector<T2DLine> SurveyShotLines(const TXMLDocument& document);

// A line shorter than this (document units) pairs with nothing.
constexpr double MinPairLength = 0.1;

// For each base edge in order, the morph graph's first edge between the
// same stations (reversed to start at the same station); pairs where both
// lines have length.
void CopyCommonLines(TLinePairs& pairs, TSurveyGraph& baseGraph, TSurveyGraph& morphGraph);
