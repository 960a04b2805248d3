/*
 * Measures a morph's fit: points at fixed places round each chosen pair's old line are morphed in
 * one batch and compared with the same places round its new line. Every chosen pair feeds the
 * largest miss and the worst shots, while a sample of them feeds the median and the 95th
 * percentile. The second pass must visit the places in the order of the first, since morphed
 * points are matched back by position alone.
 */
#include "MorphFit.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace {

// A line as its places are reckoned: its length worked out once for all of them.
struct TFrame {
  T2DVector Start, Direction;
  double Length;
};

TFrame FrameOf(const T2DLine& line) {
  const T2DVector d = line.P2 - line.P1;
  return {line.P1, d, std::hypot(d.X, d.Y)};
}

// The point t along the line and v beside it, on the side the morph calls positive.
T2DVector Place(const TFrame& line, double t, double v) {
  const T2DVector d = line.Direction;
  // The side vector is the direction turned a quarter and divided by the length, so that v counts
  // in length units rather than in multiples of the line.
  return line.Start + d * t + T2DVector{-d.Y, d.X} * (v / line.Length);
}

}  // namespace

TMorphFit MeasureFit(const TMorphLines& morph, const TLinePairs& pairs, const std::vector<std::string>& ids,
                     const TMorphLines::TTick& tick, const std::vector<char>* measured) {
  TMorphFit fit;
  std::vector<std::size_t> chosen;
  for (std::size_t pair = 0; pair < pairs.Size(); ++pair)
    if (!measured || (pair < measured->size() && (*measured)[pair])) chosen.push_back(pair);
  const std::size_t count = chosen.size();
  if (count == 0) return fit;
  struct TPlace {
    double Along, Beside;
  };
  std::vector<TPlace> all, outer;
  for (double t : FitAlong)
    for (double v : FitBeside) {
      all.push_back({t, v});
      if ((t == FitAlong[0] || t == std::end(FitAlong)[-1]) && (v == FitBeside[0] || v == std::end(FitBeside)[-1]))
        outer.push_back({t, v});
    }
  // Every stride-th pair gets all twenty places: 5000 pairs give stride 3 and 1667 sampled pairs,
  // while 2000 or fewer give stride 1.
  const std::size_t stride = (count + FitSamplePairs - 1) / FitSamplePairs;
  const auto placesOf = [&](std::size_t n) -> const std::vector<TPlace>& { return n % stride == 0 ? all : outer; };
  std::vector<T2DVector> points;
  points.reserve(count / stride * all.size() + count * outer.size());
  for (std::size_t n = 0; n < count; ++n) {
    const TFrame line = FrameOf(pairs.MorphLines[chosen[n]]);
    for (const TPlace& place : placesOf(n)) points.push_back(Place(line, place.Along, place.Beside));
  }
  morph.MorphPoints(points, tick);
  std::vector<double> sampled;
  sampled.reserve(count / stride * all.size());
  std::unordered_map<std::string, double> byShot;
  std::size_t k = 0;
  for (std::size_t n = 0; n < count; ++n) {
    const std::size_t pair = chosen[n];
    const TFrame line = FrameOf(pairs.BaseLines[pair]);
    double worst = 0;
    for (const TPlace& place : placesOf(n)) {
      const T2DVector expected = Place(line, place.Along, place.Beside);
      const double miss = std::hypot(points[k].X - expected.X, points[k].Y - expected.Y);
      ++k;
      worst = std::max(worst, miss);
      if (n % stride == 0) sampled.push_back(miss);
    }
    fit.Max = std::max(fit.Max, worst);
    const std::size_t edge = static_cast<std::size_t>(pairs.MorphEdges[pair]);
    // Pairs of one shot share its entry and keep the largest miss; an edge with no id is named by
    // its number.
    double& shot = byShot[edge < ids.size() ? ids[edge] : std::to_string(edge)];
    shot = std::max(shot, worst);
  }
  // Nearest-rank percentiles.
  auto rank = [&](double share) {
    // Pair 0 is always sampled, so sampled is never empty. With 20 misses, the median is the 10th
    // smallest and the 95th percentile the 19th.
    const std::size_t at = static_cast<std::size_t>(std::ceil(share * static_cast<double>(sampled.size()))) - 1;
    std::nth_element(sampled.begin(), sampled.begin() + static_cast<std::ptrdiff_t>(at), sampled.end());
    return sampled[at];
  };
  fit.Median = rank(0.5);
  fit.P95 = rank(0.95);
  for (const auto& [shot, miss] : byShot) fit.Worst.push_back({shot, miss});
  const std::size_t kept = std::min(FitWorstShots, fit.Worst.size());
  std::partial_sort(fit.Worst.begin(), fit.Worst.begin() + static_cast<std::ptrdiff_t>(kept), fit.Worst.end(),
                    [](const TMorphFit::TShot& a, const TMorphFit::TShot& b) {
                      // Largest miss first, with ties broken by shot id, so the list does not
                      // depend on the map's order.
                      return a.Miss != b.Miss ? a.Miss > b.Miss : a.Shot < b.Shot;
                    });
  fit.Worst.resize(kept);
  fit.Measured = true;
  return fit;
}
