// The line-pair morph: points against line pairs, on all cores, beside a
// plain implementation of the formula, one pair after the other.
//   build/bench/quillmap_bench --benchmark_filter=Morph

#include <benchmark/benchmark.h>

#include <cmath>
#include <algorithm>
#include <random>

#include "morph/MorphLibrary.h"

namespace {

// The two line sets are parallel and of equal length: source[i] and destination[i] form one pair.
struct TMorphCase {
  std::vector<T2DLine> source, destination;
  std::vector<T2DVector> points;
};

// A survey of random shots on a sheet and a slightly moved copy; points
// scattered over the sheet.
TMorphCase MakeCase(std::size_t pairs, std::size_t points) {
  // The fixed seed gives every run, and both the fast and the plain morph, the same lines and
  // points.
  std::mt19937 random(42);
  std::uniform_real_distribution<double> sheet(0, 3000), step(-20, 20), shift(-2, 2);
  TMorphCase morph;
  for (std::size_t i = 0; i < pairs; ++i) {
    // Each destination line starts anywhere on the 3000 by 3000 sheet and ends at most 20 away on
    // each axis.
    T2DVector p{sheet(random), sheet(random)}, q = p + T2DVector{step(random), step(random)};
    morph.destination.push_back({p, q});
    // The source line has each end moved by at most 2 on each axis, so the morph moves points only
    // slightly.
    morph.source.push_back({p + T2DVector{shift(random), shift(random)}, q + T2DVector{shift(random), shift(random)}});
  }
  for (std::size_t i = 0; i < points; ++i) morph.points.push_back({sheet(random), sheet(random)});
  return morph;
}

// The formula as written: every pair in turn, nothing worked out beforehand.
T2DVector PlainMorph(const TMorphCase& morph, T2DVector x, const TMorphFactors& f) {
  T2DVector sum;
  double total = 0;
  for (std::size_t i = 0; i < morph.destination.size(); ++i) {
    const T2DLine& d = morph.destination[i];
    // u places x along the destination line and v across it.
    const double u = CalculateU(d, x), v = CalculateV(d, x);
    const T2DVector xi = GetTransformedPoint(morph.source[i], u, v);
    // The distance to a line is measured from P1 when x lies before the line (u < 0), from P2 when
    // it lies past the end (u > 1), and otherwise straight across (|v|).
    const double dist = u < 0 ? std::hypot(x.X - d.P1.X, x.Y - d.P1.Y)
                              : (u > 1 ? std::hypot(x.X - d.P2.X, x.Y - d.P2.Y) : std::abs(v));
    // For example, with length 10, P 1, A 2, a distance of 3 and B 2, the weight is (10 / 5)^2 =
    // 4, so longer and nearer lines pull harder.
    const double weight = std::pow(std::pow(std::hypot(d.P2.X - d.P1.X, d.P2.Y - d.P1.Y), f.P) / (f.A + dist), f.B);
    sum = sum + (xi - x) * weight;
    total += weight;
  }
  // The result is x moved by the weighted mean of every pair's displacement.
  return x + sum / total;
}

// The local field as written: every pair's distance, the N-th nearest, the
// faded weights of those within the reach.
T2DVector PlainLocalMorph(const TMorphCase& morph, T2DVector x, const TMorphFactors& f) {
  std::vector<double> distances;
  for (const T2DLine& d : morph.destination) {
    const double u = CalculateU(d, x), v = CalculateV(d, x);
    distances.push_back(u < 0 ? std::hypot(x.X - d.P1.X, x.Y - d.P1.Y)
                              : (u > 1 ? std::hypot(x.X - d.P2.X, x.Y - d.P2.Y) : std::abs(v)));
  }
  // nth_element reorders only the copy, so distances[i] still belongs to pair i in the loop below;
  // f.N must lie between 1 and the number of pairs.
  std::vector<double> sorted = distances;
  std::nth_element(sorted.begin(), sorted.begin() + f.N - 1, sorted.end());
  // For example, if the N-th nearest line is 5 away, the reach is 10 plus LocalReachPad, and lines
  // at or past that reach are ignored.
  const double reach = 2 * sorted[static_cast<std::size_t>(f.N - 1)] + LocalReachPad;
  T2DVector sum;
  double total = 0;
  for (std::size_t i = 0; i < morph.destination.size(); ++i) {
    if (distances[i] >= reach) continue;
    const T2DLine& d = morph.destination[i];
    const T2DVector xi = GetTransformedPoint(morph.source[i], CalculateU(d, x), CalculateV(d, x));
    const double length = std::hypot(d.P2.X - d.P1.X, d.P2.Y - d.P1.Y);
    // The fade drops to zero at the reach; a line halfway there has fade 0.5, so its weight is
    // multiplied by 0.25.
    const double fade = 1 - distances[i] / reach;
    const double weight = std::pow(std::pow(length, f.P) / (f.A + distances[i]), f.B) * fade * fade;
    sum = sum + (xi - x) * weight;
    total += weight;
  }
  return x + sum / total;
}

void MorphPoints(benchmark::State& state) {
  // The first argument is the number of points and the second the number of pairs, the reverse of
  // MakeCase's order.
  const TMorphCase morph = MakeCase(static_cast<std::size_t>(state.range(1)), static_cast<std::size_t>(state.range(0)));
  const TMorphLines lines(morph.source, morph.destination, {});
  std::vector<T2DVector> points;
  for (auto _ : state) {
    // The copy is made inside the timed loop because MorphPoints changes the points in place.
    points = morph.points;
    lines.MorphPoints(points);
  }
  // The same as the plain formula, on a sample.
  double largest = 0;
  // The check takes every (size / 100)-th point, about 100 samples, and records the largest
  // distance from the plain result.
  for (std::size_t i = 0; i < points.size(); i += points.size() / 100) {
    const T2DVector plain = PlainMorph(morph, morph.points[i], {});
    largest = std::max(largest, std::hypot(plain.X - points[i].X, plain.Y - points[i].Y));
  }
  const double pairEvaluations = static_cast<double>(state.range(0)) * static_cast<double>(state.range(1));
  // With kIsIterationInvariantRate and kInvert, the counter gives elapsed time divided by (points
  // × pairs × iterations), in nanoseconds. For example, 1e9 pair evaluations in 2 s gives 2.
  state.counters["ns_per_point_pair"] =
      benchmark::Counter(pairEvaluations * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
  state.counters["largest_difference"] = largest;
}
// Wall-clock time is used because CPU time would add up the time on every core.
BENCHMARK(MorphPoints)->Args({100000, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

// The local field (N = 4) over a million points, its index built each time.
void LocalMorphPoints(benchmark::State& state) {
  const TMorphCase morph = MakeCase(static_cast<std::size_t>(state.range(1)), static_cast<std::size_t>(state.range(0)));
  const TMorphFactors factors{1, 2, 2, 4};
  std::vector<T2DVector> points;
  for (auto _ : state) {
    // Only the copy of the points is paused; building TMorphLines and its index is timed together
    // with the morph.
    state.PauseTiming();
    points = morph.points;
    state.ResumeTiming();
    const TMorphLines lines(morph.source, morph.destination, factors);
    lines.MorphPoints(points);
  }
  double largest = 0;
  for (std::size_t i = 0; i < points.size(); i += points.size() / 100) {
    const T2DVector plain = PlainLocalMorph(morph, morph.points[i], factors);
    largest = std::max(largest, std::hypot(plain.X - points[i].X, plain.Y - points[i].Y));
  }
  state.counters["largest_difference"] = largest;
}
BENCHMARK(LocalMorphPoints)->Args({1000000, 100000})->Unit(benchmark::kMillisecond)->UseRealTime();

void BuildLineIndex(benchmark::State& state) {
  const TMorphCase morph = MakeCase(static_cast<std::size_t>(state.range(0)), 0);
  // DoNotOptimize keeps the index it builds from being discarded as unused.
  for (auto _ : state) benchmark::DoNotOptimize(TLineIndex(morph.destination));
}
BENCHMARK(BuildLineIndex)->Arg(100000)->Unit(benchmark::kMillisecond);

void PlainMorphPoints(benchmark::State& state) {
  const TMorphCase morph = MakeCase(static_cast<std::size_t>(state.range(1)), static_cast<std::size_t>(state.range(0)));
  // There are ten times fewer points than in MorphPoints, since every point visits every pair in
  // turn.
  for (auto _ : state)
    for (const T2DVector& point : morph.points) benchmark::DoNotOptimize(PlainMorph(morph, point, {}));
  const double pairEvaluations = static_cast<double>(state.range(0)) * static_cast<double>(state.range(1));
  state.counters["ns_per_point_pair"] =
      benchmark::Counter(pairEvaluations * 1e-9, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(PlainMorphPoints)->Args({10000, 10000})->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace
