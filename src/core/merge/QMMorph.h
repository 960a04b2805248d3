#pragma once
// The morph of a merge target's artwork: the elements of its drawing layers
// are warped so that they follow the survey lines from where they were
// drawn to where they are now; the elements of its symbol and note layers
// are moved as wholes (QMAdjust).
//
// The handlers of a layer first gather every point they will change, in
// document coordinates; the points are morphed together on all cores; then
// the handlers write them back, each element as its pass says. Within a
// drawing layer no pass reads what another writes, so this is the same as
// morphing element by element.

#include <cmath>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "MergeReport.h"
#include "QMResources.h"
#include "dom/XMLDocLibrary.h"
#include "dom/XMLDom.h"
#include "export/QMProgress.h"
#include "morph/MorphLibrary.h"
#include "morph/QMPath.h"

// The drawing layers, whose elements are warped, and the layers whose
// elements are moved whole, in the order the morph takes them.
constexpr std::string_view MorphedLayers[] = {"w2d_Walls_shp", "w2d_Detail_shp", "w2d_Mask"};
constexpr std::string_view AdjustedLayers[] = {"w2d_Detail_sym", "w2d_Walls_sym", "w2d_Notes", "w2d_Flags"};

// Pairs of numbers; a last unpaired number is dropped.
void ExtractPointsList(std::string_view text, std::vector<T2DVector>& points);
// " 1.00000,2.00000 3.00000,4.00000".
std::string PointsArrayToString(const std::vector<T2DVector>& points);
// Appends " matrix(M0,M3,M1,M4,M2,M5)" to the element's transform, unless
// it changes nothing as written.
void AddMatrix(TXMLNode element, const TX3Matrix& matrix);
// Appends a move to the element's transform: by offset, then turned by
// angle (degrees) about center, in the element's coordinates; what changes
// nothing as written is left out, so no identity transform is ever written.
void AppendMove(TXMLNode element, T2DVector offset, double angle = 0, T2DVector center = {});
// Where a text is placed: its first glyph's baseline point, in its own
// coordinates (the first x and y of the text or, without them, of its first
// positioned descendant).
T2DVector TextAnchor(TXMLNode text);
// The centre of the box of what an element draws, in its own coordinates:
// groups by their parts (a few levels deep), other elements by their
// geometry; the origin for what has none.
T2DVector LocalCenter(TXMLNode element, int depth = 0);
// Where an image is placed: the centre of its box, in its own coordinates.
T2DVector ImageCenter(TXMLNode image);
// Moves an image, whose bitmap cannot bend, by offset in its coordinates.
void ShiftImage(TXMLNode image, T2DVector offset);
// Moves a text with its positioned descendants (line tspans carry their
// own x and y) by offset in the text's coordinates; every number of their
// x and y lists moves.
void ShiftText(TXMLNode text, T2DVector offset);
// A point whose move is smaller than this (document units) has not moved:
// its element is written back as it was read.
constexpr double UnmovedDistance = 0.001;
inline bool Unmoved(T2DVector move) { return std::hypot(move.X, move.Y) < UnmovedDistance; }

class TMorph {
  static std::vector<std::string_view> ShapeAndSymbolLayers();

public:
  // How a pass moves an element's kind.
  enum class TKind { Path, PathEffect, Points, Text, Clone, Image, Line, Simple };

  TMorph(TXMLDocument& target, const TMorphLines& lines, TProgressDisplay& progress, TMergeReport& report)
      : target_(target), lines_(lines), progress_(progress), report_(report), resources_(target),
        layers_(target, ShapeAndSymbolLayers()) {
    movedLayers_.insert(movedLayers_.end(), std::begin(AdjustedLayers), std::end(AdjustedLayers));
  }

  // A layer more that the merge moves (the definitions inside it move with it).
  void AlsoMoves(std::string_view layerId) { movedLayers_.emplace_back(layerId); }

  // The passes over a drawing layer (path, polyline, use, text, line,
  // linearGradient, polygon, rect, circle, ellipse, image).
  void MorphAllLayerElements(std::string_view layerId);
  // The morph of one point of the document.
  T2DVector MorphSVGPoint(T2DVector point) const { return oneByOne_.Morph(point); }
  // The definitions an element of a symbol or note layer draws with, moved
  // by the offset (document units) that moved the element's coordinates.
  void MoveResourcesOf(TXMLNode element, T2DVector offset);

  // A clone is placed by where it is seen (its original's centre under the
  // clone's transform), measured now and placed once everything else has
  // moved: its original may move too, and the clone must not move twice.
  // The clones of a layer noted, those of the drawing layers to turn with
  // the warp; then, after every layer moved, placed.
  void NoteClones(std::string_view layerId, bool rotate);
  void PlaceClones();

  // A layer of the target by id; the layers the merge moves are found once.
  TXMLNode Layer(std::string_view id) const { return layers_.Find(id); }

private:
  struct TJob {
    TXMLNode Element;
    TKind Kind;
    TX3Matrix Matrix, Inverse;
    std::size_t First = 0, Count = 0;  // its points in points_
    TPathArray Path;                   // a path's items, absolute, in document coordinates
    std::string_view X1, Y1;           // the position attributes of a line or shape
    // The leading points that are the element's own; the rest only measure
    // the turn and scale at its local origin.
    std::size_t OwnPoints() const;
  };
  // Moves the points; where wanted is not 0, also gives the move's derivative there.
  using TPointMap = std::function<void(std::span<T2DVector> points, std::span<const char> wanted,
                                       std::span<TMorphLines::TJacobian> jacobians)>;
  // The elements under root (root too, when asked) moved by map, placed in
  // the document by placement and their own transforms; the count.
  int MoveElementsUnder(TXMLNode root, bool withRoot, const TX3Matrix& placement, const TPointMap& map,
                        std::string_view layerId);
  std::vector<TResourceUse> NoteResources(TXMLNode root);
  void MoveResources(std::vector<TResourceUse>& uses, const TPointMap& map);
  TX3Matrix Placed(TXMLNode element) const;
  void Gather(TXMLNode element, TKind kind, std::string_view x = {}, std::string_view y = {});
  void WriteBack(TJob& job, const T2DVector* morphed);
  void NoteClone(TXMLNode use, bool rotate);
  TXMLNode Referenced(TXMLNode use);

  struct TClone {
    TXMLNode Use;
    T2DVector Seen, Placed;  // its original's centre as seen, before and where the morph puts it
    double Angle = 0;        // the local turn there, when it turns
  };
  TXMLDocument& target_;
  const TMorphLines& lines_;
  mutable TMorphLines::TOneByOne oneByOne_{lines_};  // for single points, each near the last as a rule
  TProgressDisplay& progress_;
  TMergeReport& report_;
  std::vector<TJob> jobs_;
  std::vector<T2DVector> points_;  // gathered, then morphed
  std::vector<T2DVector> original_;
  std::vector<TClone> clones_;
  TResources resources_;
  TLayerNodes layers_;
  std::vector<std::string> movedLayers_{std::begin(MorphedLayers), std::end(MorphedLayers)};
  TX3Matrix placement_ = X3IdentityMatrix;  // of the definitions being moved
  bool placed_ = false;
};

// The text of a number as the morph writes it: fixed with 5 decimals.
std::string MorphNumber(double value);
