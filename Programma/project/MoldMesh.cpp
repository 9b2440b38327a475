// The base mold mesh: the rings of the formers joined by bands of triangles, nearly straight runs
// of formers thinned out first, flat caps at cut-off ends, and the right half mirrored.
#include <algorithm>
#include <cmath>
#include <memory>
#include <vector>

#include "drawing/geometry/EntityMeasure.h"
#include "mesh/ContourTessellator.h"
#include "mesh/EdgeList.h"
#include "mesh/StlTriangleList.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/OrdinataArray.h"
#include "project/Progetto.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kMsgApplyingTessellation = 64468;
constexpr double kPointTolerance = 1e-7;
constexpr double kSameTangent = 0.0001;
constexpr double kMinWidestLength = 1.0;
constexpr double kBridgeFraction = 0.1;
constexpr double kHalfFraction = 0.4;

double Manhattan(const CPoint2D& a, const CPoint2D& b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// 2 for a span without custom spline, else the spline's tangent points.
int SpanTangentPoints(const COrdinata& f, bool upper) {
  // A former that is not a quadrilateral, or whose round on this half is not custom, counts as 2,
  // so two such formers compare equal and StitchRings pairs their points by index.
  const int round = upper ? f.TipoRound0 : f.TipoRound1;
  if (f.TipoOrdinata != kFormerQuadrilateral || round != kRoundCustom) return 2;
  return (upper ? f.m_UpperSpline : f.m_LowerSpline).CountTangentPoints();
}

// The right widest piece's start tangent angle when it is longer than 1 mm.
bool WidestTangent(const COrdinata& f, double& angle) {
  // The tests short-circuit in this order, so a missing or short piece is not asked for its
  // tangent. Read angle only after a true result.
  return f.m_RightWidest.GetType() != 0 && GetLength(f.m_RightWidest) > kMinWidestLength &&
         f.m_RightWidest.GetEndTangentAngle(0, &angle);
}

}  // namespace

void COrdinataArray::ClearRings() {
  for (const auto& f : m_formers) f->m_Ring.RemoveAll();
}

void COrdinataArray::SampleLowerHalfRings(int n) {
  for (const auto& f : m_formers) f->SampleLowerHalfRing(n);
}

void COrdinataArray::SampleUpperHalfRings(int n) {
  for (const auto& f : m_formers) f->SampleUpperHalfRing(n);
}

// The split flag handed to each former depends on its neighbours in the list, so the list order
// matters here. One failing former turns the result to 0, but the remaining formers are still
// extended.
int COrdinataArray::AppendRings(int, int bridgeCount, int straighten, double tolerance) {
  int ok = 1;
  const int count = GetSize();
  for (int i = 0; i < count; ++i) {
    bool split = true;
    double t = 0.0, other = 0.0;
    // The previous former is looked at first; the next one decides only if the previous has no
    // usable tangent or has the same one. With angles 0, 0 and 0.2, the first former keeps split
    // true, the second loses it to its next neighbour and the third to its previous one. With a
    // bridgeCount of 0, split stays true.
    if (straighten && bridgeCount != 0 && WidestTangent(*m_formers[i], t)) {
      if (i > 0 && WidestTangent(*m_formers[i - 1], other) && std::fabs(t - other) >= kSameTangent) {
        split = false;
      } else if (i + 1 < count && WidestTangent(*m_formers[i + 1], other)) {
        split = std::fabs(t - other) < kSameTangent;
      }
    }
    if (!m_formers[i]->AppendToRing(bridgeCount, split, straighten != 0, tolerance)) ok = 0;
  }
  return ok;
}

namespace {
// Whether the point at v from a lies within tol of the line from a along u (of length lu).
bool PointInLine(const CPoint3D& u, double lu, const CPoint3D& v, double tol) {
  // The cross product's length divided by that of u is the perpendicular distance. For u = (10, 0,
  // 0) and v = (5, 0.03, 0) it is 0.3 / 10 = 0.03, which passes a tol of 0.05. The line is
  // endless: a point beyond the end of u can pass too.
  CPoint3D c;
  Cross3D(c, u, v);
  // Outer points that coincide leave no line: the distance is the one to the point.
  const double dist = lu > 0.0 ? Length3D(c) / lu : Length3D(v);
  return dist <= tol;
}

// The ring points of f from those of a, as (station, x, y) differences.
void RowFrom(const COrdinata& a, const COrdinata& f, std::vector<CPoint3D>& row) {
  // The loop runs over the ring of a and reads f at the same indexes, so callers must first make
  // sure that both rings have equally many points.
  row.clear();
  for (int m = 0; m < a.m_Ring.GetSize(); ++m) {
    const CPoint2D& pa = *a.m_Ring.GetAt(m);
    const CPoint2D& pf = *f.m_Ring.GetAt(m);
    row.emplace_back(f.m_dStationX - a.m_dStationX, pf.x - pa.x, pf.y - pa.y);
  }
}
}  // namespace

// Here a and d are the outer formers and b is the one tested between them. Every ring point of b
// must lie near the line joining the points of the same index, and one outlier is enough to
// refuse. ThinLengthwise applies the same rule to its cached rows, so a change to the rule belongs
// in both places.
bool COrdinataArray::IsFormerInLine(const COrdinata& a, const COrdinata& d, const COrdinata& b, double tol) {
  const int count = a.m_Ring.GetSize();
  if (d.m_Ring.GetSize() != count || b.m_Ring.GetSize() != count) return false;
  std::vector<CPoint3D> u, v;
  RowFrom(a, d, u);
  RowFrom(a, b, v);
  for (int m = 0; m < count; ++m)
    if (!PointInLine(u[static_cast<size_t>(m)], Length3D(u[static_cast<size_t>(m)]),
                     v[static_cast<size_t>(m)], tol))
      return false;
  return true;
}

// Greedy thinning: from the kept former a, the far end j moves on while all formers between them
// stay within tol of the straight lines from a to j. Those between are then erased and j becomes
// the next a. Testing all of them again for each j keeps small deviations from adding up unnoticed
// along a slow curve.
int COrdinataArray::ThinLengthwise(double tol) {
  int removed = 0;
  // Rows of the formers after a (their ring points from a's) and the rows' lengths, each made once
  // for a instead of once per former tested against it; a former whose ring count differs from a's
  // is never in line.
  std::vector<std::vector<CPoint3D>> rows;
  std::vector<std::vector<double>> lengths;
  std::vector<char> sameCount;
  int a = 0;
  while (a < GetSize()) {
    const COrdinata& first = *m_formers[a];
    const int count = first.m_Ring.GetSize();
    // Rows are stored relative to a, so former a + 1 has slot 0. The slots are reused for the next
    // a and must be refilled by addRow before they are read.
    auto index = [a](int f) { return static_cast<size_t>(f - a - 1); };
    auto addRow = [&](int f) {
      const size_t i = index(f);
      if (rows.size() <= i) {
        rows.resize(i + 1);
        lengths.resize(i + 1);
        sameCount.resize(i + 1);
      }
      sameCount[i] = m_formers[f]->m_Ring.GetSize() == count;
      lengths[i].clear();
      // The row in this slot may still belong to an earlier former; the sameCount test in the scan
      // keeps it from being read.
      if (!sameCount[i]) return;
      RowFrom(first, *m_formers[f], rows[i]);
      for (const CPoint3D& p : rows[i]) lengths[i].push_back(Length3D(p));
    };
    // The scan begins at a + 2, yet a + 1 is the first former it tests in between, so its row has
    // to exist beforehand.
    if (a + 1 < GetSize()) addRow(a + 1);
    int good = -1;
    for (int j = a + 2; j < GetSize(); ++j) {
      addRow(j);
      const size_t line = index(j);
      bool inLine = true;
      for (int k = a + 1; k < j && inLine; ++k) {
        const size_t point = index(k);
        inLine = sameCount[line] && sameCount[point];
        for (int m = 0; m < count && inLine; ++m) {
          const size_t at = static_cast<size_t>(m);
          inLine = PointInLine(rows[line][at], lengths[line][at], rows[point][at], tol);
        }
      }
      // The first far end that fails stops the search, even if a later one would be in line again.
      if (!inLine) break;
      good = j;
    }
    // If formers 2 and 3 pass from a = 0 and 4 fails, good is 3: formers 1 and 2 go, removed grows
    // by 2, and the old former 3 moves to index 1, where the next round starts.
    if (good > a + 1) {
      Erase(a + 1, good);
      removed += good - a - 1;
    }
    ++a;
  }
  return removed;
}

// The index to is exclusive: from 0 to 4 measures the three segments between points 0 and 3. A
// single point gives 0.
double COrdinataArray::GetRingLength(const COrdinata& f, int from, int to) {
  double length = 0.0;
  for (int m = from; m + 1 < to && m + 1 < f.m_Ring.GetSize(); ++m) {
    const CPoint2D& p = *f.m_Ring.GetAt(m);
    const CPoint2D& q = *f.m_Ring.GetAt(m + 1);
    length += std::hypot(q.x - p.x, q.y - p.y);
  }
  return length;
}

// The quad is cut along the diagonal a1 to b0, which the two triangles run in opposite directions,
// so their orientation agrees. A side shrunk to a point drops its own triangle, leaving one
// triangle instead of a degenerate second. Keep the corner order when editing, or the facets turn
// over.
void COrdinataArray::AddRingQuad(CStlTriangleList& solid, double xa, double xb, const CPoint2D& a0,
                                 const CPoint2D& a1, const CPoint2D& b0, const CPoint2D& b1) {
  const auto A = [xa](const CPoint2D& p) { return CPoint3D(xa, p.x, p.y); };
  const auto B = [xb](const CPoint2D& p) { return CPoint3D(xb, p.x, p.y); };
  if (Manhattan(a1, a0) > kPointTolerance) solid.triangles.Add(A(a0), A(a1), B(b0));
  if (Manhattan(b1, b0) > kPointTolerance) solid.triangles.Add(A(a1), B(b1), B(b0));
}

int COrdinataArray::StitchSpanByIndex(CStlTriangleList& solid, const COrdinata& a, const COrdinata& b,
                                      int from, int to) {
  for (int m = from; m <= to - 2; ++m) {
    const CPoint2D& a0 = *a.m_Ring.GetAt(m);
    const CPoint2D& a1 = *a.m_Ring.GetAt(m + 1);
    const CPoint2D& b0 = *b.m_Ring.GetAt(m);
    const CPoint2D& b1 = *b.m_Ring.GetAt(m + 1);
    if (Manhattan(a1, a0) < kPointTolerance && Manhattan(b1, b0) < kPointTolerance) continue;
    AddRingQuad(solid, a.m_dStationX, b.m_dStationX, a0, a1, b0, b1);
  }
  return 1;
}

// Joins two rows whose points do not correspond by index, by walking both and comparing the share
// of its length each has covered. The side that lags advances alone, which makes a fan of single
// triangles, until the shares agree again within eps.
int COrdinataArray::StitchSpanByLength(CStlTriangleList& solid, const COrdinata& a, const COrdinata& b,
                                       int from, int to) {
  if (from == to) return 1;
  const double la = GetRingLength(a, from, to), lb = GetRingLength(b, from, to);
  // Both lengths are divisors further down, so a span shrunk almost to a point is paired by index
  // instead.
  if (la < g_dDrawingTolerance || lb < g_dDrawingTolerance) return StitchSpanByIndex(solid, a, b, from, to);
  // The permitted lead is a tenth of an average step: 20 points in the span give 0.005, or half a
  // percent of the length.
  const double eps = 0.1 / (to - from);
  const auto distinct = [from, to](const COrdinata& f) {
    std::vector<CPoint2D> out;
    for (int m = from; m < to; ++m) {
      const CPoint2D& p = *f.m_Ring.GetAt(m);
      if (out.empty() || Manhattan(p, out.back()) >= kPointTolerance) out.push_back(p);
    }
    return out;
  };
  const std::vector<CPoint2D> pa = distinct(a), pb = distinct(b);
  const int lastA = static_cast<int>(pa.size()) - 1, lastB = static_cast<int>(pb.size()) - 1;
  int iA = 0, iB = 0, advA = 1, advB = 1;
  double sA = 0.0, sB = 0.0;
  const int k = to - 2;
  // Every step moves an index on; the bound only guards the walk against a span it cannot finish.
  const int maxSteps = 2 * (to - from) + lastA + lastB + 8;
  for (int step = 0; (iA < lastA || iB < lastB) && step < maxSteps; ++step) {
    const CPoint2D a0 = pa[std::min(iA, lastA)], a1 = pa[std::min(iA + advA, lastA)];
    const CPoint2D b0 = pb[std::min(iB, lastB)], b1 = pb[std::min(iB + advB, lastB)];
    // A side that is held back has its index lowered here to cancel the increment at the loop's
    // end. With iB = 1 and advB = 0, b0 and b1 are both point 1, iB drops to 0 and returns to 1,
    // and only the triangle on side a is added.
    if (advA == 0) --iA;
    if (advB == 0) --iB;
    // This occurs when one side has reached its last point while the other is being held. Nothing
    // is added, and releasing both lets the unfinished side go on.
    if (Manhattan(a1, a0) < kPointTolerance && Manhattan(b1, b0) < kPointTolerance) {
      advA = advB = 1;
    } else {
      AddRingQuad(solid, a.m_dStationX, b.m_dStationX, a0, a1, b0, b1);
      sA += std::hypot(a1.x - a0.x, a1.y - a0.y);
      sB += std::hypot(b1.x - b0.x, b1.y - b0.y);
      const double fA = sA / la, fB = sB / lb;
      if (fB - fA > eps || (iA < k && iB == k)) {
        advA = 1;
        advB = 0;
      } else if (fA - fB > eps || (iB < k && iA == k)) {
        advA = 0;
        advB = 1;
      } else {
        advA = advB = 1;
      }
    }
    ++iA;
    ++iB;
  }
  return 1;
}

// Neighbouring formers must agree on their bridge indexes, since these divide the rings into
// lower, bridge and upper spans. A return of 0 leaves the bands already added in solid.
int COrdinataArray::StitchRings(CStlTriangleList& solid) {
  const int pairs = GetSize() - 1;
  auto progress = platform::GetUserInterface().CreateProgress(platform::LoadString(kMsgApplyingTessellation),
                                                              platform::ProgressKind::BarOnly);
  int answer = 1;
  for (int i = 0; i < pairs; ++i) {
    const COrdinata& a = *m_formers[i];
    const COrdinata& b = *m_formers[i + 1];
    if (a.m_nBridgeStart != b.m_nBridgeStart || a.m_nBridgeEnd != b.m_nBridgeEnd) return 0;
    const int p = std::min(a.m_Ring.GetSize(), b.m_Ring.GetSize());
    // Bridge indexes beyond the shorter ring mean that sampling failed on both formers alike.
    if (a.m_nBridgeEnd >= p) return 0;
    const auto span = [&](bool upper, int from, int to) {
      return SpanTangentPoints(a, upper) == SpanTangentPoints(b, upper)
                 ? StitchSpanByIndex(solid, a, b, from, to)
                 : StitchSpanByLength(solid, a, b, from, to);
    };
    // Adjacent spans share their boundary point, so no gap opens between them. With a bridge from
    // 39 to 49 and 90 points, the segments cover 0 to 39, 39 to 49 and 49 to 89.
    span(false, 0, a.m_nBridgeStart + 1);
    StitchSpanByIndex(solid, a, b, a.m_nBridgeStart, a.m_nBridgeEnd + 1);
    answer = span(true, a.m_nBridgeEnd, p);
    progress->SetPosition(i + 1, pairs);
  }
  return answer;
}

// Works on a copy, so the former's ring keeps its close points. The reverse flag turns the loop
// round, letting the two end caps face opposite ways.
void COrdinataArray::CapRing(CStlTriangleList& solid, const CPointList& ring, double x, bool reverse) {
  CPointList points(ring);
  points.RemoveClosePoints(kPointTolerance);
  const int count = points.GetSize();
  if (count < 2) return;
  CEdgeList loop;
  for (int i = 0; i < count; ++i) {
    const CPoint2D& p = *points.GetAt(reverse ? count - 1 - i : i);
    loop.Add(x, p.x, p.y);
  }
  // Closes the loop with a straight edge between the ring's two ends, unless they already
  // coincide.
  if (Manhattan(*points.GetAt(0), *points.GetLast()) > kPointTolerance) loop.Add(loop[0]);
  CContourTessellator tessellator;
  tessellator.TessellateFace(loop, nullptr, true);
  solid.triangles.Append(tessellator.GetTriangles());
  tessellator.Reset();
}

// The steps depend on each other: rings are complete before thinning compares them, and thinning
// ends before neighbours are stitched. Thinning erases formers from this array itself, and they
// are not put back afterwards.
int COrdinataArray::BuildMoldMesh(CStlTriangleList& solid, int numAround) {
  solid.name = "Mold";
  if (GetSize() < 2) return 0;
  ClearRings();
  // Both counts are truncated: 100 gives b = 10 and n = 40, while 8 gives b = 0 and n = 3.
  const int b = static_cast<int>(numAround * kBridgeFraction);
  const int n = static_cast<int>(numAround * kHalfFraction);
  const COrdinata& first = *m_formers.front();
  const COrdinata& last = *m_formers.back();
  const auto hasArea = [](const COrdinata& f) {
    const CExtents2D e = f.m_Section.GetExtents();
    return f.m_Section.GetType() != 0 && e.Width() > kPointTolerance && e.Height() > kPointTolerance;
  };
  // An end is capped only if it lies at the very start or end of the PosPerc range and its section
  // has both width and height; a section without area needs no face.
  const bool capFirst = first.PosPerc < kPointTolerance && hasArea(first);
  const bool capLast = last.PosPerc > 0.9999999 && hasArea(last);

  const bool straighten = m_pProgetto && m_pProgetto->APPLY_APPROX_BASE_AROUND;
  const double aroundTol = m_pProgetto ? m_pProgetto->TollStlBaseAroundMM : 0.0;
  // The lower half goes into the rings first because StitchRings takes the points from index 0 up
  // to the bridge as the lower span.
  SampleLowerHalfRings(n);
  AppendRings(n, 0, straighten, aroundTol);
  SampleUpperHalfRings(n);
  AppendRings(n, b, straighten, aroundTol);
  if (m_pProgetto && m_pProgetto->APPLY_APPROX_BASE_LONG_X) ThinLengthwise(m_pProgetto->TollStlBaseLongXMM);

  const int stitched = StitchRings(solid);
  // The first and the last former are never thinned away, so the ends are still theirs.
  const COrdinata& nose = *m_formers.front();
  const COrdinata& tail = *m_formers.back();
  if (capFirst) CapRing(solid, nose.m_Ring, nose.m_dStationX, true);
  if (capLast) CapRing(solid, tail.m_Ring, tail.m_dStationX, false);
  // Mirroring comes last so that the copy includes the bands and the caps.
  solid.MirrorYCopy(true);
  return stitched;
}
