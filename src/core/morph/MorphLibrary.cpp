#include "MorphLibrary.h"

#include <algorithm>
#include <bit>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

double Length(T2DVector v) { return std::hypot(v.X, v.Y); }
double Dot(T2DVector a, T2DVector b) { return a.X * b.X + a.Y * b.Y; }
T2DVector Perp(T2DVector v) { return {-v.Y, v.X}; }

using TArrays = TMorphLines::TArrays;
using TPower = TMorphLines::TPower;

struct TSums {
  double X = 0, Y = 0, W = 0;
  TSums& operator+=(const TSums& other) {
    X += other.X;
    Y += other.Y;
    W += other.W;
    return *this;
  }
};

// One copy for AVX2 and FMA machines, one for any x86-64, chosen at load
// time. Clang clones no templates, and other machines have one vector unit;
// ThreadSanitizer's builds crash in the loader's choice, before it starts.
#if defined(__x86_64__) && !defined(__clang__) && !defined(__SANITIZE_THREAD__)
#define WIDE_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v3", "default")))
#else
#define WIDE_VECTOR_CLONES
#endif
#define ALWAYS_INLINE [[gnu::always_inline]] inline

// The formula of one pair, in pieces that every loop below shares. Where X
// lies against the destination line from its start (e): along it (u, 0 at
// the start, 1 at the end), across it (v, in length units), and the square
// of its distance to the segment.
ALWAYS_INLINE void PlaceOnLine(double ex, double ey, double dx, double dy, double inv, double& u, double& v, double& d2) {
  u = (ex * dx + ey * dy) * (inv * inv);
  v = (ey * dx - ex * dy) * inv;
  const double fx = ex - dx, fy = ey - dy;
  d2 = u < 0 ? ex * ex + ey * ey : (u > 1 ? fx * fx + fy * fy : v * v);
}

// The pair's weight at that distance: (length^P / (A + distance))^B.
template <TPower Power>
ALWAYS_INLINE double Weight(double lengthP, double distance, double a, double b) {
  const double r = lengthP / (a + distance);
  if constexpr (Power == TPower::Zero) return 1;
  else if constexpr (Power == TPower::One) return r;
  else if constexpr (Power == TPower::Two) return r * r;
  else return std::pow(r, b);
}

// What the pair tells X, as an offset from X: the same (u, v) on the source line.
ALWAYS_INLINE void AddMapping(const TArrays& p, std::size_t i, double x, double y, double u, double v, double w,
                              double& sumX, double& sumY) {
  const double vn = v * p.InvSourceLength[i];
  const double mx = p.Sx[i] + u * p.Sdx[i] - vn * p.Sdy[i], my = p.Sy[i] + u * p.Sdy[i] + vn * p.Sdx[i];
  sumX += (mx - x) * w;
  sumY += (my - y) * w;
}

// The classic field: the sums of one point over a run of pairs.
template <TPower Power>
WIDE_VECTOR_CLONES TSums SumPairs(const TArrays& p, std::size_t begin, std::size_t end, double x, double y, double a,
                                  double b) {
  double sumX = 0, sumY = 0, sumW = 0;
  for (std::size_t i = begin; i < end; ++i) {
    double u, v, d2;
    PlaceOnLine(x - p.Px[i], y - p.Py[i], p.Dx[i], p.Dy[i], p.InvLength[i], u, v, d2);
    const double w = Weight<Power>(p.LengthP[i], std::sqrt(d2), a, b);
    AddMapping(p, i, x, y, u, v, w, sumX, sumY);
    sumW += w;
  }
  return {sumX, sumY, sumW};
}

// The local field, first pass: where the point lies against each candidate
// line (their start, direction and 1/length side by side).
struct TPlaceArrays {
  std::vector<double> Px, Py, Dx, Dy, InvLength;
};

WIDE_VECTOR_CLONES void PlaceOnLines(const TPlaceArrays& p, std::size_t count, double x, double y, double* __restrict u,
                                     double* __restrict v, double* __restrict d) {
  const double* __restrict px = p.Px.data();
  const double* __restrict py = p.Py.data();
  const double* __restrict dx = p.Dx.data();
  const double* __restrict dy = p.Dy.data();
  const double* __restrict inv = p.InvLength.data();
  for (std::size_t i = 0; i < count; ++i) {
    double d2;
    PlaceOnLine(x - px[i], y - py[i], dx[i], dy[i], inv[i], u[i], v[i], d2);
    d[i] = std::sqrt(d2);
  }
}

T2DVector PairMapping(const TArrays& p, std::size_t i, T2DVector x) {
  double u, v, d2, sumX = 0, sumY = 0;
  PlaceOnLine(x.X - p.Px[i], x.Y - p.Py[i], p.Dx[i], p.Dy[i], p.InvLength[i], u, v, d2);
  AddMapping(p, i, x.X, x.Y, u, v, 1, sumX, sumY);
  return {x.X + sumX, x.Y + sumY};
}

// The derivative of a pair's mapping, which is affine: {dX/dx, dX/dy, dY/dx, dY/dy}.
TMorphLines::TJacobian PairJacobian(const TArrays& p, std::size_t i) {
  const double inv2 = p.InvLength[i] * p.InvLength[i];
  const T2DVector du{p.Dx[i] * inv2, p.Dy[i] * inv2}, dv{-p.Dy[i] * p.InvLength[i], p.Dx[i] * p.InvLength[i]};
  const double sx = p.Sdx[i], sy = p.Sdy[i], across = p.InvSourceLength[i];
  return {sx * du.X - across * sy * dv.X, sx * du.Y - across * sy * dv.Y, sy * du.X + across * sx * dv.X,
          sy * du.Y + across * sx * dv.Y};
}

std::size_t NearestPair(const TArrays& p, std::size_t count, T2DVector x) {
  std::size_t nearest = 0;
  double best = std::numeric_limits<double>::infinity();
  for (std::size_t i = 0; i < count; ++i) {
    double u, v, d2;
    PlaceOnLine(x.X - p.Px[i], x.Y - p.Py[i], p.Dx[i], p.Dy[i], p.InvLength[i], u, v, d2);
    if (d2 < best) {
      best = d2;
      nearest = i;
    }
  }
  return nearest;
}

// The n-th smallest of the values (n <= count), the n smallest kept sorted
// in smallest[0..n); infinity when fewer than n are at most limit. Once n
// are kept, few values are smaller than the n-th of them: the values are
// looked over a few at a time with the vector units, and only a run that
// holds such a value is sorted in.
WIDE_VECTOR_CLONES double NthSmallest(const double* values, std::size_t count, std::size_t n, double* smallest,
                                      double limit) {
  constexpr std::size_t Run = 8;
  std::size_t kept = 0;
  double bound = limit;  // no value above it is among the n smallest
  for (std::size_t start = 0; start < count; start += Run) {
    const std::size_t end = std::min(count, start + Run);
    int below = 0;
    for (std::size_t i = start; i < end; ++i) below += values[i] <= bound;
    if (below == 0) continue;
    for (std::size_t i = start; i < end; ++i) {
      const double value = values[i];
      if (!(value <= bound) || (kept == n && !(value < bound))) continue;
      std::size_t place = kept < n ? kept++ : n - 1;
      for (; place > 0 && value < smallest[place - 1]; --place) smallest[place] = smallest[place - 1];
      smallest[place] = value;
      if (kept == n) bound = smallest[n - 1];
    }
  }
  return kept == n ? smallest[n - 1] : std::numeric_limits<double>::infinity();
}

// A sum that is a number, or the point gets its nearest line's mapping.
bool Sound(const TSums& sums, T2DVector result) {
  return sums.W > 0 && std::isfinite(sums.W) && std::isfinite(result.X) && std::isfinite(result.Y);
}

// Pairs at a time, so that their constants stay in the cache while a chunk
// of points is summed over them.
constexpr std::size_t PairBlock = 1024;
constexpr std::size_t PointChunk = 32;
// How much wider than a point needs the local field asks the index for
// lines: the points after it, near it on paper, take them from there.
constexpr double QueryMargin = 0.5;
// What one point of the local field costs, in pairs of the classic one.
constexpr std::size_t LocalPointWork = 256;

// Spreads the chunks of points over the cores; chunk boundaries do not
// depend on the number of threads. Few points are not worth a thread.
template <typename Run>
void OnAllCores(std::span<T2DVector> points, std::size_t work, Run&& run) {
  const std::size_t workers = std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 64);
  if (workers == 1 || work < 200000) {
    run(points);
    return;
  }
  const std::size_t chunks = (points.size() + PointChunk - 1) / PointChunk;
  const std::size_t share = (chunks + workers - 1) / workers * PointChunk;
  std::vector<std::jthread> threads;
  for (std::size_t start = 0; start < points.size(); start += share)
    threads.emplace_back([&run, part = points.subspan(start, std::min(share, points.size() - start))] { run(part); });
}

// The same in slices of about the given work, whole chunks each (so that
// the result does not change), with a tick after each.
template <typename Run>
void InSlices(std::span<T2DVector> points, std::size_t workPerPoint, const TMorphLines::TTick& tick, Run&& run) {
  if (!tick) {
    OnAllCores(points, points.size() * workPerPoint, run);
    return;
  }
  constexpr std::size_t SliceWork = std::size_t{1} << 25;
  const std::size_t slice =
      std::max<std::size_t>(1, SliceWork / std::max<std::size_t>(workPerPoint, 1) / PointChunk) * PointChunk;
  for (std::size_t start = 0; start < points.size(); start += slice) {
    const std::span<T2DVector> part = points.subspan(start, std::min(slice, points.size() - start));
    OnAllCores(part, part.size() * workPerPoint, run);
    tick(start + part.size(), points.size());
  }
}

// The order of the points along a Z curve over their box: neighbours on
// paper become neighbours in the list, so a chunk's points share lines.
std::vector<std::uint64_t> SpatialOrder(std::span<const T2DVector> points) {
  T2DVector min{std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity()};
  T2DVector max = min * -1;
  for (const T2DVector& p : points) {
    min = {std::min(min.X, p.X), std::min(min.Y, p.Y)};
    max = {std::max(max.X, p.X), std::max(max.Y, p.Y)};
  }
  const double span = std::max(max.X - min.X, max.Y - min.Y);
  const double scale = span > 0 && std::isfinite(span) ? 65535 / span : 0;
  auto spread = [](std::uint64_t bits) {  // 16 bits to the even places of 32
    bits = (bits | (bits << 8)) & 0x00FF00FF;
    bits = (bits | (bits << 4)) & 0x0F0F0F0F;
    bits = (bits | (bits << 2)) & 0x33333333;
    return (bits | (bits << 1)) & 0x55555555;
  };
  auto cell = [&](double value, double from) {
    const double q = (value - from) * scale;
    return static_cast<std::uint64_t>(q >= 0 && q <= 65535 ? q : 0);
  };
  std::vector<std::uint64_t> order(points.size());
  for (std::size_t i = 0; i < points.size(); ++i)
    order[i] = (spread(cell(points[i].X, min.X)) | spread(cell(points[i].Y, min.Y)) << 1) << 32 | i;
  std::sort(order.begin(), order.end());
  // Within a cell, equal points side by side (compared by their bits: a
  // total order, NaN included).
  auto bits = [&](std::uint64_t key) {
    const T2DVector& p = points[key & 0xFFFFFFFF];
    return std::pair(std::bit_cast<std::uint64_t>(p.X), std::bit_cast<std::uint64_t>(p.Y));
  };
  for (std::size_t run = 0; run < order.size();) {
    std::size_t end = run + 1;
    while (end < order.size() && order[end] >> 32 == order[run] >> 32) ++end;
    if (end - run > 2)
      std::sort(order.begin() + static_cast<std::ptrdiff_t>(run), order.begin() + static_cast<std::ptrdiff_t>(end),
                [&](std::uint64_t a, std::uint64_t b) { return bits(a) < bits(b); });
    run = end;
  }
  return order;
}

}  // namespace

struct TMorphLines::TScratch {
  std::vector<std::uint32_t> Candidates;  // the lines the index found for a point
  TPlaceArrays Lines;                     // their places, side by side
  std::vector<double> U, V, D;            // the point against each of them
  std::vector<std::uint32_t> Weighing;    // those of them within its reach
  std::vector<double> Smallest;           // N nearest distances
  double Guess = -1;                      // d_N of the last point, and a quarter
  T2DVector Low{1, 1}, High{0, 0};        // the box the candidates were found for
  const T2DVector* RunBegin = nullptr;    // the run's first point, which the two below go with
  const char* Wanted = nullptr;           // where the derivative is wanted
  TMorphLines::TJacobian* Jacobians = nullptr;
};

double CalculateU(const T2DLine& line, T2DVector x) {
  const T2DVector d = line.P2 - line.P1;
  return Dot(x - line.P1, d) / Dot(d, d);
}

double CalculateV(const T2DLine& line, T2DVector x) {
  const T2DVector d = line.P2 - line.P1;
  return Dot(x - line.P1, Perp(d)) / Length(d);
}

T2DVector GetTransformedPoint(const T2DLine& line, double u, double v) {
  const T2DVector d = line.P2 - line.P1;
  return line.P1 + d * u + Perp(d) * (v / Length(d));
}

void TMorphLines::TArrays::Resize(std::size_t size) {
  for (auto* array : {&Px, &Py, &Dx, &Dy, &InvLength, &LengthP, &Sx, &Sy, &Sdx, &Sdy, &InvSourceLength})
    array->resize(size);
  Derivative.resize(size);
}

TMorphLines::TMorphLines(std::span<const T2DLine> source, std::span<const T2DLine> destination,
                         const TMorphFactors& factors)
    : factors_(factors) {
  if (source.empty() || destination.empty()) throw std::runtime_error("Empty Arrays.");
  if (source.size() != destination.size())
    throw std::runtime_error("Arrays not same size: " + std::to_string(source.size()) + "/" + std::to_string(destination.size()));
  power_ = factors.B == 0 ? TPower::Zero : factors.B == 1 ? TPower::One : factors.B == 2 ? TPower::Two : TPower::Any;
  // The pairs that weigh, in their order: a local field counts a shot drawn
  // more than once (the same pair again) once.
  std::vector<std::size_t> kept(source.size());
  for (std::size_t i = 0; i < kept.size(); ++i) kept[i] = i;
  if (factors.N > 0) {
    auto key = [&](std::size_t i) {
      return std::array{destination[i].P1.X, destination[i].P1.Y, destination[i].P2.X, destination[i].P2.Y,
                        source[i].P1.X,      source[i].P1.Y,      source[i].P2.X,      source[i].P2.Y};
    };
    std::vector<std::size_t> sorted = kept;
    std::stable_sort(sorted.begin(), sorted.end(), [&](std::size_t a, std::size_t b) { return key(a) < key(b); });
    std::vector<bool> again(kept.size(), false);
    for (std::size_t k = 1; k < sorted.size(); ++k) again[sorted[k]] = key(sorted[k]) == key(sorted[k - 1]);
    std::erase_if(kept, [&](std::size_t i) { return again[i]; });
    // Lines near each other on paper near each other in memory, as the
    // points that look them up come.
    std::vector<T2DVector> middles;
    middles.reserve(kept.size());
    for (std::size_t i : kept) middles.push_back((destination[i].P1 + destination[i].P2) * 0.5);
    const std::vector<std::uint64_t> order = SpatialOrder(middles);
    std::vector<std::size_t> unordered = std::move(kept);
    kept.clear();
    for (std::uint64_t key : order) kept.push_back(unordered[key & 0xFFFFFFFF]);
  }
  count_ = kept.size();
  pairs_.Resize(count_);
  std::vector<T2DLine> lines;
  lines.reserve(count_);
  for (std::size_t k = 0; k < count_; ++k) {
    const T2DLine& to = destination[kept[k]];
    const T2DLine& from = source[kept[k]];
    const T2DVector d = to.P2 - to.P1, sd = from.P2 - from.P1;
    const double length = Length(d);
    pairs_.Px[k] = to.P1.X;
    pairs_.Py[k] = to.P1.Y;
    pairs_.Dx[k] = d.X;
    pairs_.Dy[k] = d.Y;
    pairs_.InvLength[k] = 1 / length;
    pairs_.LengthP[k] = std::pow(length, factors.P);
    pairs_.Sx[k] = from.P1.X;
    pairs_.Sy[k] = from.P1.Y;
    pairs_.Sdx[k] = sd.X;
    pairs_.Sdy[k] = sd.Y;
    pairs_.InvSourceLength[k] = 1 / Length(sd);
    pairs_.Derivative[k] = PairJacobian(pairs_, k);
    lines.push_back(to);
  }
  if (factors.N > 0 && count_ > static_cast<std::size_t>(factors.N)) index_ = std::make_unique<TLineIndex>(lines);
}

TMorphLines::~TMorphLines() = default;

T2DVector TMorphLines::Mapping(std::size_t i, T2DVector x) const { return PairMapping(pairs_, i, x); }

T2DVector TMorphLines::NearestLineMapping(T2DVector x) const { return Mapping(NearestPair(pairs_, count_, x), x); }

template <TPower Power>
void TMorphLines::MorphChunk(std::span<T2DVector> points) const {
  TSums sums[PointChunk];
  for (std::size_t begin = 0; begin < count_; begin += PairBlock) {
    const std::size_t end = std::min(begin + PairBlock, count_);
    for (std::size_t k = 0; k < points.size(); ++k)
      sums[k] += SumPairs<Power>(pairs_, begin, end, points[k].X, points[k].Y, factors_.A, factors_.B);
  }
  for (std::size_t k = 0; k < points.size(); ++k) {
    const T2DVector x = points[k];
    const T2DVector result{x.X + sums[k].X / sums[k].W, x.Y + sums[k].Y / sums[k].W};
    points[k] = Sound(sums[k], result) ? result : NearestLineMapping(x);
  }
}

namespace {

// A working array at least this long. Working arrays only grow: shrunk and
// grown again, a vector zeroes what is about to be written over.
template <typename T>
void AtLeast(std::vector<T>& array, std::size_t size) {
  if (array.size() < size) array.resize(size);
}

void AtLeast(TPlaceArrays& lines, std::size_t size) {
  for (auto* array : {&lines.Px, &lines.Py, &lines.Dx, &lines.Dy, &lines.InvLength}) AtLeast(*array, size);
}

// The way the distance from x to line k grows with x: away from the nearer
// end beyond the segment, straight across beside it; none on the line.
T2DVector DistanceGradient(const TPlaceArrays& lines, std::size_t k, T2DVector x, double u, double v, double d) {
  if (!(d > 0)) return {};
  const T2DVector start{lines.Px[k], lines.Py[k]}, direction{lines.Dx[k], lines.Dy[k]};
  if (u < 0) return (x - start) / d;
  if (u > 1) return (x - start - direction) / d;
  return T2DVector{-direction.Y, direction.X} * (lines.InvLength[k] * (v < 0 ? -1 : 1));
}

void CopyPlace(const TArrays& from, std::size_t i, TPlaceArrays& to, std::size_t k) {
  to.Px[k] = from.Px[i];
  to.Py[k] = from.Py[i];
  to.Dx[k] = from.Dx[i];
  to.Dy[k] = from.Dy[i];
  to.InvLength[k] = from.InvLength[i];
}

}  // namespace

// The local field, a point at a time. The point X looks up the lines
// within 2 D + pad of it, for a D >= d_N(X): those hold its N nearest, and
// every line that weighs on it. D is guessed from the last point (points
// come in order on paper) or found in the index; a guess too small is
// looked up again with the N-th nearest of what it found.
template <TPower Power>
void TMorphLines::MorphLocalChunk(std::span<T2DVector> points, TScratch& s) const {
  const std::size_t n = static_cast<std::size_t>(factors_.N);
  AtLeast(s.Smallest, n);
  for (T2DVector& point : points) {
    const T2DVector x = point;
    double bound = s.Guess;
    if (bound < 0) {
      index_->Nearest(x, n, s.Candidates);
      bound = 0;
      for (std::uint32_t i : s.Candidates) {
        double u, v, d2;
        PlaceOnLine(x.X - pairs_.Px[i], x.Y - pairs_.Py[i], pairs_.Dx[i], pairs_.Dy[i], pairs_.InvLength[i], u, v, d2);
        bound = std::max(bound, std::sqrt(d2));
      }
    }
    double nth = 0;
    for (;;) {
      // A little more than the reach: the index compares in its own arithmetic.
      const double r = (2 * bound + LocalReachPad) * (1 + 1e-9) + 1e-9;
      const T2DVector low = x - T2DVector{r, r}, high = x + T2DVector{r, r};
      // The lines found last, unless this point needs more, or far fewer
      // (after a point far from the survey).
      const bool inside = low.X >= s.Low.X && low.Y >= s.Low.Y && high.X <= s.High.X && high.Y <= s.High.Y;
      if (!inside || s.High.X - s.Low.X > 4 * r * (1 + QueryMargin)) {
        const double wide = r * (1 + QueryMargin);
        s.Low = x - T2DVector{wide, wide};
        s.High = x + T2DVector{wide, wide};
        index_->Meeting(s.Low, s.High, s.Candidates);
        const std::size_t found = s.Candidates.size();
        AtLeast(s.Lines, found);
        for (std::size_t k = 0; k < found; ++k) CopyPlace(pairs_, s.Candidates[k], s.Lines, k);
        for (std::vector<double>* array : {&s.U, &s.V, &s.D}) AtLeast(*array, found);
      }
      const std::size_t m = s.Candidates.size();
      PlaceOnLines(s.Lines, m, x.X, x.Y, s.U.data(), s.V.data(), s.D.data());
      if (m >= n) {
        // Those beyond the bound are no use unless too few are within it.
        nth = NthSmallest(s.D.data(), m, n, s.Smallest.data(), bound);
        if (nth <= bound) break;
        // Too few within it: the bound grows to the N-th of those found, no
        // nearer than the true one.
        bound = NthSmallest(s.D.data(), m, n, s.Smallest.data(), std::numeric_limits<double>::infinity());
      } else {
        bound = 2 * bound + LocalReachPad;
      }
    }
    s.Guess = nth * 1.25;
    const std::size_t m = s.Candidates.size();
    const double reach = 2 * nth + LocalReachPad, invReach = 1 / reach;
    AtLeast(s.Weighing, m);
    TSums sums;
    std::size_t weighing = 0;
    for (std::size_t k = 0; k < m; ++k) {
      if (!(s.D[k] < reach)) continue;
      s.Weighing[weighing++] = static_cast<std::uint32_t>(k);
      const double fade = 1 - s.D[k] * invReach;
      const double w = Weight<Power>(pairs_.LengthP[s.Candidates[k]], s.D[k], factors_.A, factors_.B) * (fade * fade);
      AddMapping(pairs_, s.Candidates[k], x.X, x.Y, s.U[k], s.V[k], w, sums.X, sums.Y);
      sums.W += w;
    }
    const T2DVector result{x.X + sums.X / sums.W, x.Y + sums.Y / sums.W};
    const std::size_t at = static_cast<std::size_t>(&point - s.RunBegin);
    const bool derivative = s.Wanted && s.Wanted[at];
    if (Sound(sums, result)) {
      point = result;
      if (derivative) s.Jacobians[at] = LocalJacobian<Power>(x, result, weighing, nth, s);
    } else {
      const auto closest = std::min_element(s.D.begin(), s.D.begin() + static_cast<std::ptrdiff_t>(m)) - s.D.begin();
      const std::size_t pair = s.Candidates[static_cast<std::size_t>(closest)];
      point = PairMapping(pairs_, pair, x);
      if (derivative) s.Jacobians[at] = pairs_.Derivative[pair];
    }
  }
}

// The derivative of the local field at x (morphed to result), from the
// distances and places that morphing it left in the scratch arrays (the
// first weighing of them weigh): the weighted mappings' own derivatives,
// and the change of the weights, whose distances and reach (2 d_N + pad)
// move with x.
template <TMorphLines::TPower Power>
TMorphLines::TJacobian TMorphLines::LocalJacobian(T2DVector x, T2DVector result, std::size_t weighing, double nth,
                                                  TScratch& s) const {
  const double reach = 2 * nth + LocalReachPad;
  // The N-th nearest line is within the reach, and so among those that weigh.
  T2DVector reachGradient;
  for (std::size_t w = 0; w < weighing; ++w)
    if (const std::size_t k = s.Weighing[w]; s.D[k] == nth) {
      reachGradient = DistanceGradient(s.Lines, k, x, s.U[k], s.V[k], s.D[k]) * 2;
      break;
    }
  TJacobian sum{};
  double weights = 0;
  for (std::size_t w = 0; w < weighing; ++w) {
    const std::size_t k = s.Weighing[w];
    const double d = s.D[k];
    const std::size_t pair = s.Candidates[k];
    const double fade = 1 - d / reach;
    const double plain = Weight<Power>(pairs_.LengthP[pair], d, factors_.A, factors_.B);
    const double weight = plain * fade * fade;
    const double byDistance = -factors_.B * plain / (factors_.A + d) * fade * fade - plain * 2 * fade / reach;
    const double byReach = plain * 2 * fade * d / (reach * reach);
    const T2DVector wGradient = DistanceGradient(s.Lines, k, x, s.U[k], s.V[k], d) * byDistance + reachGradient * byReach;
    const TJacobian& mapping = pairs_.Derivative[pair];
    // Where the pair maps x, less where the field does.
    const double vn = s.V[k] * pairs_.InvSourceLength[pair];
    const double mx = pairs_.Sx[pair] + s.U[k] * pairs_.Sdx[pair] - vn * pairs_.Sdy[pair] - result.X;
    const double my = pairs_.Sy[pair] + s.U[k] * pairs_.Sdy[pair] + vn * pairs_.Sdx[pair] - result.Y;
    sum[0] += weight * mapping[0] + mx * wGradient.X;
    sum[1] += weight * mapping[1] + mx * wGradient.Y;
    sum[2] += weight * mapping[2] + my * wGradient.X;
    sum[3] += weight * mapping[3] + my * wGradient.Y;
    weights += weight;
  }
  for (double& entry : sum) entry /= weights;
  return sum;
}

void TMorphLines::MorphRun(std::span<T2DVector> points, const char* wanted, TJacobian* jacobians) const {
  TScratch scratch;
  scratch.RunBegin = points.data();
  scratch.Wanted = wanted;
  scratch.Jacobians = jacobians;
  MorphRun(points, scratch);
}

void TMorphLines::MorphRun(std::span<T2DVector> points, TScratch& scratch) const {
  for (std::size_t start = 0; start < points.size(); start += PointChunk) {
    std::span<T2DVector> chunk = points.subspan(start, std::min(PointChunk, points.size() - start));
    switch (power_) {
      case TPower::Zero: index_ ? MorphLocalChunk<TPower::Zero>(chunk, scratch) : MorphChunk<TPower::Zero>(chunk); break;
      case TPower::One: index_ ? MorphLocalChunk<TPower::One>(chunk, scratch) : MorphChunk<TPower::One>(chunk); break;
      case TPower::Two: index_ ? MorphLocalChunk<TPower::Two>(chunk, scratch) : MorphChunk<TPower::Two>(chunk); break;
      case TPower::Any: index_ ? MorphLocalChunk<TPower::Any>(chunk, scratch) : MorphChunk<TPower::Any>(chunk); break;
    }
  }
}

T2DVector TMorphLines::Morph(T2DVector x) const {
  MorphRun({&x, 1});
  return x;
}

TMorphLines::TOneByOne::TOneByOne(const TMorphLines& lines) : lines_(lines), scratch_(std::make_unique<TScratch>()) {}

TMorphLines::TOneByOne::~TOneByOne() = default;

T2DVector TMorphLines::TOneByOne::Morph(T2DVector x) {
  scratch_->RunBegin = &x;
  lines_.MorphRun({&x, 1}, *scratch_);
  return x;
}

// Points in spatial order, each distinct point once: a drawing repeats
// points (every symbol's local origin may be the page's), and a point far
// from the survey weighs every line.
void TMorphLines::MorphLocalPoints(std::span<T2DVector> points, std::span<const char> wanted,
                                   std::span<TJacobian> jacobians, const TTick& tick) const {
  const std::vector<std::uint64_t> order = SpatialOrder(points);
  std::vector<T2DVector> distinct;
  distinct.reserve(points.size());
  std::vector<std::uint32_t> slot(points.size());
  std::vector<char> distinctWanted;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t at = order[i] & 0xFFFFFFFF;
    const T2DVector& p = points[at];
    if (distinct.empty() || distinct.back().X != p.X || distinct.back().Y != p.Y) {
      distinct.push_back(p);
      if (!wanted.empty()) distinctWanted.push_back(0);
    }
    slot[i] = static_cast<std::uint32_t>(distinct.size() - 1);
    if (!wanted.empty() && wanted[at]) distinctWanted.back() = 1;
  }
  std::vector<TJacobian> distinctJacobians(wanted.empty() ? 0 : distinct.size());
  InSlices(distinct, LocalPointWork, tick, [&](std::span<T2DVector> part) {
    const std::size_t first = static_cast<std::size_t>(part.data() - distinct.data());
    if (wanted.empty()) MorphRun(part);
    else MorphRun(part, distinctWanted.data() + first, distinctJacobians.data() + first);
  });
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t at = order[i] & 0xFFFFFFFF;
    points[at] = distinct[slot[i]];
    if (!wanted.empty() && wanted[at]) jacobians[at] = distinctJacobians[slot[i]];
  }
}

void TMorphLines::MorphPoints(std::span<T2DVector> points, const TTick& tick) const {
  if (index_) MorphLocalPoints(points, {}, {}, tick);
  else InSlices(points, count_, tick, [this](std::span<T2DVector> part) { MorphRun(part); });
}

void TMorphLines::MorphPoints(std::span<T2DVector> points, std::span<const char> wanted,
                              std::span<TJacobian> jacobians, const TTick& tick) const {
  if (wanted.empty()) return MorphPoints(points, tick);
  if (index_) return MorphLocalPoints(points, wanted, jacobians, tick);
  // The classic field: each wanted point's neighbours a unit along each axis go with it.
  std::vector<T2DVector> all(points.begin(), points.end());
  std::vector<std::size_t> wantedAt;
  for (std::size_t i = 0; i < points.size(); ++i)
    if (wanted[i]) {
      wantedAt.push_back(i);
      all.push_back(points[i] + T2DVector{1, 0});
      all.push_back(points[i] + T2DVector{0, 1});
    }
  MorphPoints(all, tick);
  for (std::size_t k = 0; k < wantedAt.size(); ++k) {
    const std::size_t i = wantedAt[k];
    const T2DVector f = all[i], fx = all[points.size() + 2 * k], fy = all[points.size() + 2 * k + 1];
    jacobians[i] = {fx.X - f.X, fy.X - f.X, fx.Y - f.Y, fy.Y - f.Y};
  }
  std::copy_n(all.begin(), points.size(), points.begin());
}
