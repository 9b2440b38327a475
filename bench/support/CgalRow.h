// The side-by-side row of the mesh benchmarks: our boolean and CGAL's corefinement (when CGAL is
// installed) on the same operands in the same run, each side's CPU time, its own peak memory, its
// result's triangles and volume, and the closure of both results.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "bench/support/BenchRow.h"
#include "bench/support/MeshPeer.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSheets.h"
#include "mesh/TriangleArray.h"

#ifdef QM_BENCH_CGAL
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>
#endif

namespace benchpeer {

enum class EPeerOperation { unite, subtract, intersect };

// One side of a row: the CPU times of its runs (the row counts their median), the peak resident
// memory a run adds over the resident set at its start, the result's triangles and volume, and
// whether every run succeeded with closed 2-manifold solids.
struct CSideFigures {
  std::vector<double> cpuRuns;
  double Cpu() const { return benchrow::Median(cpuRuns); }
  double peakMB = 0.0;
  double triangles = 0.0;
  double volume = 0.0;
  bool ok = true;
};

// Runs `step` measured: CPU seconds and the resident memory it adds at its peak.
template <class Step>
void Measured(CSideFigures& side, Step step) {
  const benchrow::PeakMemory peak;
  const double before = benchrow::StatusKB("VmRSS:") / 1024.0;
  const double seconds = benchrow::Seconds(step);
  side.peakMB = std::max(side.peakMB, peak.MB() - before);
  side.cpuRuns.push_back(seconds);
}

// Our boolean of a and b into result; weldPasses is how many times the run welded its pieces.
inline void RunOurs(const CTriangleArray& a, const CTriangleArray& b, EPeerOperation op, bool repair,
                    CSideFigures& side, int& weldPasses, CMeshSolidList& result) {
  result.clear();
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  boolean.repairOutput = repair ? 1 : 0;
  bool ok = false;
  Measured(side, [&] {
    switch (op) {
      case EPeerOperation::unite:
        ok = boolean.Union(a, b, result, false);
        break;
      case EPeerOperation::subtract:
        ok = boolean.Subtract(a, b, result, false);
        break;
      case EPeerOperation::intersect:
        ok = boolean.Intersect(a, b, result, false);
        break;
    }
  });
  weldPasses = boolean.weldPasses;
  side.triangles = side.volume = 0.0;
  for (const auto& solid : result) {
    ok = ok && mesh::IsClosedManifold(*solid);
    side.triangles += solid->GetSize();
    side.volume += Volume(*solid);
  }
  side.ok = side.ok && ok;
}

#ifdef QM_BENCH_CGAL
inline void RunCgal(const CTriangleArray& a, const CTriangleArray& b, EPeerOperation op, CSideFigures& side) {
  namespace PMP = CGAL::Polygon_mesh_processing;
  SurfaceMesh x = ToSurfaceMesh(a), y = ToSurfaceMesh(b), out;
  bool ok = false;
  Measured(side, [&] {
    switch (op) {
      case EPeerOperation::unite:
        ok = PMP::corefine_and_compute_union(x, y, out);
        break;
      case EPeerOperation::subtract:
        ok = PMP::corefine_and_compute_difference(x, y, out);
        break;
      case EPeerOperation::intersect:
        ok = PMP::corefine_and_compute_intersection(x, y, out);
        break;
    }
  });
  ok = ok && CGAL::is_closed(out);
  side.triangles = static_cast<double>(out.number_of_faces());
  side.volume = ok ? CGAL::to_double(PMP::volume(out)) : 0.0;
  side.ok = side.ok && ok;
}
#endif

// Whether a result of ours crosses itself: two of its triangles meet other than along their
// common edge or corner (checked with CGAL; false without it).
inline bool CrossesItself([[maybe_unused]] const CMeshSolidList& result) {
#ifdef QM_BENCH_CGAL
  for (const auto& solid : result)
    if (CGAL::Polygon_mesh_processing::does_self_intersect(ToSurfaceMesh(*solid))) return true;
#endif
  return false;
}

// The counters of both sides of a row: CPU times, peak memory, result triangles, their ratios,
// the volume difference relative to CGAL's (returned), whether ours crosses itself and whether
// each side succeeded.
inline double SideCounters(benchmark::State& state, const CSideFigures& ours, const CSideFigures& cgal,
                           bool crossing) {
  auto ratio = [&](double x, double y) { return cgal.ok && y > 0 ? x / y : 0.0; };
  state.counters["ours_cpu_s"] = ours.Cpu();
  state.counters["cgal_cpu_s"] = cgal.ok ? cgal.Cpu() : 0.0;
  state.counters["cpu_ratio"] = ratio(ours.Cpu(), cgal.Cpu());
  state.counters["ours_peak_MB"] = ours.peakMB;
  state.counters["cgal_peak_MB"] = cgal.peakMB;
  state.counters["peak_ratio"] = ratio(ours.peakMB, cgal.peakMB);
  state.counters["ours_triangles"] = ours.triangles;
  state.counters["cgal_triangles"] = cgal.triangles;
  state.counters["triangle_ratio"] = ratio(ours.triangles, cgal.triangles);
  const double volumeDiff =
      cgal.ok && cgal.volume != 0.0 ? std::fabs(ours.volume - cgal.volume) / std::fabs(cgal.volume) : 0.0;
  state.counters["volume_rel_diff"] = volumeDiff;
  state.counters["ours_crossing"] = crossing ? 1 : 0;
  state.counters["ours_ok"] = ours.ok;
  state.counters["cgal_ok"] = cgal.ok;
  return volumeDiff;
}

// The row's name as stderr shows it, and the most it may take against CGAL: its CPU time ratio and,
// where the row has one, its peak memory ratio (0: none); and the most its result's volume may
// differ from CGAL's, relative to CGAL's.
struct CBars {
  std::string row;
  double cpu = 2.0;
  double peak = 0.0;
  double volume = 1e-9;
};

// A row with both sides on the same operands, alternating, `runs` times each (the median CPU time
// counts, so neither a cold first run nor one slowed by the machine's load decides); counters for
// CPU times, each side's peak memory, result triangles, the volume difference, the closure of both
// results, whether ours crosses itself and the most weld passes a run of ours took. repair runs
// ours as the model pipeline does (repairOutput). A ratio past its bar, a volume differing from
// CGAL's by more than its bar, or a result that is not closed, sets the counter "over_bar" and
// names the row on stderr. The counters print small values with a unit prefix: a volume_rel_diff
// of 1.2p is 1.2e-12.
inline void BesideCgal(benchmark::State& state, const CTriangleArray& a, const CTriangleArray& b,
                       EPeerOperation op, int runs, bool repair, const CBars& bars) {
  CSideFigures ours, cgal;
  int weldPasses = 0, mostWeldPasses = 0;
  CMeshSolidList result;
#ifndef QM_BENCH_CGAL
  cgal.ok = false;
#endif
  for (auto _ : state) {
    for (int run = 0; run < runs; ++run) {
      RunOurs(a, b, op, repair, ours, weldPasses, result);
      mostWeldPasses = std::max(mostWeldPasses, weldPasses);
#ifdef QM_BENCH_CGAL
      RunCgal(a, b, op, cgal);
#endif
    }
  }
  const bool crossing = CrossesItself(result);
  ours.ok = ours.ok && !crossing;
  state.counters["operand_triangles"] = a.GetSize() + b.GetSize();
  const double volumeDiff = SideCounters(state, ours, cgal, crossing);
  state.counters["volume_bar"] = bars.volume;
  state.counters["weld_passes"] = mostWeldPasses;
  const double cpuRatio = state.counters["cpu_ratio"].value;
  const double peakRatio = state.counters["peak_ratio"].value;
  const bool over = !ours.ok || cpuRatio > bars.cpu || (bars.peak > 0.0 && peakRatio > bars.peak) ||
                    volumeDiff > bars.volume;
  state.counters["cpu_bar"] = bars.cpu;
  if (bars.peak > 0.0) state.counters["peak_bar"] = bars.peak;
  state.counters["over_bar"] = over ? 1 : 0;
  if (over)
    std::fprintf(stderr,
                 "OVER BAR: %s: CPU %.2fx CGAL (bar %.2fx), peak %.2fx (bar %.2fx), volume off by %.3g of "
                 "CGAL's (bar %.3g)%s\n",
                 bars.row.c_str(), cpuRatio, bars.cpu, peakRatio, bars.peak, volumeDiff, bars.volume,
                 crossing ? ", result crosses itself" : (ours.ok ? "" : ", result not closed"));
  benchrow::HandBackCounters(state);
}

}  // namespace benchpeer
