/*
 * A spatial index over line segments for nearest-neighbour and box queries. Each segment is stored
 * by its bounding box, with its position in the input span as the value. Each query clears the
 * output vector and fills it with those positions. The Boost.Geometry rtree is kept behind the
 * pointer to TTree defined here.
 */
#include "LineIndex.h"

#include <algorithm>

#include <boost/function_output_iterator.hpp>
#include <boost/geometry.hpp>
#include <boost/geometry/index/rtree.hpp>

namespace bg = boost::geometry;
namespace bgi = boost::geometry::index;

namespace {

using TPoint = bg::model::point<double, 2, bg::cs::cartesian>;
using TBox = bg::model::box<TPoint>;
using TValue = std::pair<TBox, std::uint32_t>;

TPoint PointOf(T2DVector v) { return {v.X, v.Y}; }

auto Collector(std::vector<std::uint32_t>& found) {
  return boost::make_function_output_iterator([&found](const TValue& value) { found.push_back(value.second); });
}

}  // namespace

struct TLineIndex::TTree {
  bgi::rtree<TValue, bgi::quadratic<16>> Tree;
};

TLineIndex::TLineIndex(std::span<const T2DLine> lines) : tree_(std::make_unique<TTree>()) {
  std::vector<TValue> values;
  values.reserve(lines.size());
  // Box corners take the per-axis minimum and maximum, so a segment from (3,1) to (0,4) gets the
  // box (0,1)–(3,4). The positions are narrowed to 32 bits.
  for (std::size_t i = 0; i < lines.size(); ++i)
    values.emplace_back(TBox(PointOf({std::min(lines[i].P1.X, lines[i].P2.X), std::min(lines[i].P1.Y, lines[i].P2.Y)}),
                             PointOf({std::max(lines[i].P1.X, lines[i].P2.X), std::max(lines[i].P1.Y, lines[i].P2.Y)})),
                        static_cast<std::uint32_t>(i));
  // Packed in one go (sort-tile-recursive): faster to build and to query
  // than segment by segment.
  tree_->Tree = bgi::rtree<TValue, bgi::quadratic<16>>(values.begin(), values.end());
}

TLineIndex::~TLineIndex() = default;

// Yields up to count segments whose boxes lie nearest the point; the distance is measured to the
// box, not to the line itself. Fewer are returned when the index holds fewer.
void TLineIndex::Nearest(T2DVector point, std::size_t count, std::vector<std::uint32_t>& found) const {
  found.clear();
  tree_->Tree.query(bgi::nearest(PointOf(point), static_cast<unsigned>(count)), Collector(found));
}

// Yields every segment whose box touches or overlaps the box from min to max. min must not exceed
// max on either axis.
void TLineIndex::Meeting(T2DVector min, T2DVector max, std::vector<std::uint32_t>& found) const {
  found.clear();
  tree_->Tree.query(bgi::intersects(TBox(PointOf(min), PointOf(max))), Collector(found));
}
