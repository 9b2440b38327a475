// Spline flattening throughput, foot-point queries and spline lengths of the geometry kernel.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "kernel/GkBSpline.h"
#include "kernel/GkBezier.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoly.h"
#include "kernel/GkSpline.h"

namespace {

// A wavy cubic through spans + 1 points: `spans` polynomial knot spans.
GkSplineRec* WavyCubic(int spans) {
  std::vector<GkPoint> pts(spans + 1);
  for (int i = 0; i <= spans; ++i) pts[i] = {i * 10.0, 20.0 * std::sin(i * 0.7) + 5.0 * std::cos(i * 2.3)};
  // A cubic has order 4, and one through spans + 1 points with a tangent at either end needs spans
  // + 3 control points: 10 spans take 13, and 13 - 4 + 1 = 10 gives the spans back, the sum
  // SplineLength uses for its item count.
  GkSplineRec* rec = GkSplineRecAlloc(spans + 3, 4);
  GkSplineFitTangents(pts.data(), spans + 1, GK_KNOTS_CHORD, nullptr, 0, nullptr, 0, rec);
  return rec;
}

// A polyline of `spans` arcs of alternating sense as one rational quadratic spline.
GkSplineRec* ArcChain(int spans) {
  std::vector<GkPoint> pts(spans + 1);
  for (int i = 0; i <= spans; ++i) pts[i] = {i * 10.0, (i % 3) * 4.0};
  GkPolyRec* poly = GkPolyRecFromPoints(pts.data(), spans + 1);
  // Each vertex takes three doubles, and the third one bends the segment that leaves it. The loop
  // therefore stops before the last vertex, which starts no segment.
  for (int i = 0; i < spans; ++i) poly->part.vertices[3 * i + 2] = (i % 2 ? -0.4 : 0.6);
  GkSplineRec* rec = GkPolyToSplineRec(poly);
  GkPolyRecFree(poly);
  return rec;
}

// Flattens the whole spline in batches of 4096 points; reports the points written.
void Flatten(benchmark::State& state, GkSplineRec* rec, double tol) {
  // Takes over rec and frees it after the loop, so callers pass a freshly built spline and don't
  // touch it again. Building the spline is not timed.
  std::vector<GkPoint> points(4096);
  std::vector<GkEdgeRef> refs(4096);
  GkEdgeRef start, end;
  GkSplineRangeRefs(rec, &start, &end);
  int64_t written = 0;
  for (auto _ : state) {
    // Every pass walks from the start again; within a pass pos carries the place reached from one
    // call to the next. The calls reuse the same buffers, so a walk of 10,000 points in full
    // batches takes three calls: 4096, 4096 and 1808.
    GkEdgeRef pos = start;
    bool done = false;
    while (!done) {
      int count = 0;
      done = GkSplineFlattenStep(rec, &end, &pos, tol, true, points.data(), refs.data(), 4096, &count);
      written += count;
    }
    benchmark::DoNotOptimize(points.data());
  }
  // The count already runs over all passes, so it is not multiplied by the iterations, and the
  // rate is in points.
  state.SetItemsProcessed(written);
  state.counters["points/walk"] = static_cast<double>(written) / state.iterations();
  GkSplineRecFree(rec);
}

void BM_FlattenPolynomialCubic(benchmark::State& state) {
  Flatten(state, WavyCubic(static_cast<int>(state.range(0))), 0.01);
}

void BM_FlattenOffsetCubic(benchmark::State& state) {
  GkSplineRec* rec = WavyCubic(static_cast<int>(state.range(0)));
  // Set after fitting, so the base curve is the one BM_FlattenPolynomialCubic walks and the two
  // rows differ by the offset alone.
  rec->offset = 0.5;
  Flatten(state, rec, 0.01);
}

void BM_FlattenRationalArcs(benchmark::State& state) {
  Flatten(state, ArcChain(static_cast<int>(state.range(0))), 0.01);
}

// Foot points of points scattered near the curve, each searched over the whole spline.
void BM_SplineFootPoint(benchmark::State& state) {
  GkSplineRec* rec = WavyCubic(static_cast<int>(state.range(0)));
  GkEdgeRef start, end;
  GkSplineRangeRefs(rec, &start, &end);
  std::vector<GkPoint> queries;
  for (int i = 0; i < 64; ++i) {
    // The fractions run from 0.37 / 64 to 63.37 / 64, so no query comes from an end of the spline.
    GkEdgeRef pos = {start.param + (end.param - start.param) * (i + 0.37) / 64, 0};
    GkPoint p[2];
    GkSplineRecEval(rec, &pos, 1, p);
    const double len = std::hypot(p[1].x, p[1].y);
    // p[1] is the first derivative; turned a quarter left and scaled to length 3 it gives the
    // shift. A derivative of (3, 4) moves the point by (-2.4, 1.8).
    queries.push_back({p[0].x - 3.0 * p[1].y / len, p[0].y + 3.0 * p[1].x / len});
  }
  size_t i = 0, found = 0;
  for (auto _ : state) {
    GkEdgeRef pos;
    GkPoint foot;
    found += GkSplineRecParamOfPoint(rec, &start, &end, &queries[i++ % queries.size()], &pos, &foot);
    benchmark::DoNotOptimize(foot);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found"] = static_cast<double>(found) / state.iterations();
  GkSplineRecFree(rec);
}

// Foot points on single cubic pieces, with and without an offset.
void BM_PieceFootPoint(benchmark::State& state) {
  const GkWeightedPoint piece[4] = {{0, 0, 1}, {3, 5, 1}, {7, -2, 1}, {10, 3, 1}};
  const double d = state.range(0) ? 0.5 : 0.0;
  const GkPoint q[4] = {{2, 4}, {5, -1}, {8, 5}, {4, 2}};
  size_t i = 0, found = 0;
  for (auto _ : state) {
    double u, dist;
    found += GkBezierFootPoint(piece, 4, d, &q[i++ % 4], &u, nullptr, &dist);
    benchmark::DoNotOptimize(u);
  }
  state.SetItemsProcessed(state.iterations());
  state.counters["found"] = static_cast<double>(found) / state.iterations();
}

// The length of the whole spline, as edges measure it (accuracy 0.001): smooth wavy cubics and arc chains.
void SplineLength(benchmark::State& state, GkSplineRec* rec) {
  GkEdgeRef start, end;
  GkSplineRangeRefs(rec, &start, &end);
  for (auto _ : state) {
    double len = 0.0;
    GkSplineRecLength(rec, &start, &end, GkLengthIntegrand, nullptr, 0.001, &len);
    benchmark::DoNotOptimize(len);
  }
  // Items are knot intervals, counted from the control points and the order; intervals of zero
  // length between repeated knots count too.
  state.SetItemsProcessed(state.iterations() * (rec->n - rec->k + 1));
  GkSplineRecFree(rec);
}

void BM_SplineLengthCubic(benchmark::State& state) {
  SplineLength(state, WavyCubic(static_cast<int>(state.range(0))));
}

void BM_SplineLengthArcs(benchmark::State& state) {
  SplineLength(state, ArcChain(static_cast<int>(state.range(0))));
}

BENCHMARK(BM_SplineLengthCubic)->Arg(10)->Arg(100);
BENCHMARK(BM_SplineLengthArcs)->Arg(10)->Arg(100);
BENCHMARK(BM_FlattenPolynomialCubic)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_FlattenOffsetCubic)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_FlattenRationalArcs)->Arg(10)->Arg(100)->Arg(1000);
BENCHMARK(BM_SplineFootPoint)->Arg(10)->Arg(100)->Arg(1000);
// The argument here switches the offset of 0.5 on or off; in the rows above it is the number of
// spans.
BENCHMARK(BM_PieceFootPoint)->Arg(0)->Arg(1);

}  // namespace

// Defines main, so a program linking this file can have no other.
BENCHMARK_MAIN();
