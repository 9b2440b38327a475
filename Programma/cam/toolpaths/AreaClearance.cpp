// The area clearance generators: raster fill with zig-zag joining, and chained rings.
#include "cam/toolpaths/AreaClearance.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <memory>
#include <vector>

#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkPrecisionScope.h"

namespace {

// One threshold serves several tests: the smallest step-over accepted, two crossings counted as
// one, the slack of the normal index and the kernel resolution. A change here moves them all
// together.
constexpr double kIdentity = 1e-7;
constexpr int kLineAttempts = 100;
// A fraction of the line spacing, added to both x and y of the line's centre on each retry. The
// last of the 100 attempts has been shifted 99 times, so its centre is at most 0.495 of the
// spacing away on either axis.
constexpr double kCornerShift = 0.005;

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The region with CAM data whose clearance can be computed, after the common start: its curves of
// the toolpath removed, the units of its generated-path drawings set. Null otherwise.
CCurveCamData* StartClearance(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing,
                              const ClearanceDistances& q) {
  if (entity.GetType() != KIND_REGION || !entity.GetCamData(false)) return nullptr;
  // The old curves go before the step-over is tested, so a toolpath whose step-over is too small
  // ends with no curves rather than with those of an earlier computation.
  entity.RemoveMainPaths(toolpath.m_nId);
  entity.RemoveAuxPaths(toolpath.m_nId);
  entity.SetCamPathUnits(drawing);
  return q.P > kIdentity ? entity.GetCamData(false) : nullptr;
}

// The kernel precision of a region's clearance.
void SetRegionPrecision(const CCadEntity& region) {
  // This changes kernel-wide settings. Both callers create a GkPrecisionScope first, so that the
  // previous precision comes back when they return.
  const CExtents2D box = region.GetExtents();
  GkSetToleranceFactor(box.Width() + box.Height());
  GkSetResolution(kIdentity);
}

// The boundary curves by their reach along the raster's normal, for the lines to find the curves
// they may cross without trying every one.
class CNormalIndex {
 public:
  // Projects each curve's extents rectangle on the normal: c is the centre's level and r the half
  // reach. A box 10 wide and 4 high has r = 2 for the normal (0, 1) and about 4.95 for a normal at
  // 45 degrees. The rectangle may reach further than the curve, so a visited curve need not be
  // crossed. The index keeps pointers, so the boundary must outlive it unchanged.
  CNormalIndex(const CRBKCurves& curves, CPoint2D normal) {
    for (int i = 0; i < curves.GetSize(); ++i) {
      const CExtents2D b = curves.GetAt(i)->GetExtents();
      const double c = (b.left + b.right) / 2 * normal.x + (b.bottom + b.top) / 2 * normal.y;
      const double r = b.Width() / 2 * std::fabs(normal.x) + b.Height() / 2 * std::fabs(normal.y);
      m_spans.push_back({c - r, c + r, curves.GetAt(i)});
    }
    std::sort(m_spans.begin(), m_spans.end(), [](const Span& a, const Span& b) { return a.low < b.low; });
  }
  // The curves whose reach holds the level, in the order of their low ends.
  template <class Visit>
  void ForEachAt(double level, Visit visit) const {
    for (const Span& s : m_spans) {
      // Stopping here is right only because the spans are sorted by their low ends. The high ends
      // follow no order and are tested one by one.
      if (s.low > level + kIdentity) break;
      if (s.high >= level - kIdentity) visit(*s.curve);
    }
  }

 private:
  struct Span {
    double low, high;
    const CCadEntity* curve;
  };
  std::vector<Span> m_spans;
};

// Inside the area bounded by the closed curves: inside an odd number of them.
bool InsideBoundary(const CRBKCurves& boundary, CPoint2D p) {
  // Even-odd counting needs no distinction between contours and islands: a point in an island lies
  // in two curves, which flips the flag twice and leaves it outside.
  bool inside = false;
  for (int i = 0; i < boundary.GetSize(); ++i)
    if (ContainsPoint(*boundary.GetAt(i), p)) inside = !inside;
  return inside;
}

// RasterFill treats these differently: a miss beyond the extents ends the walk in that direction,
// while an unresolved line is only left out and the walk goes on.
enum class LineResult { kSegments, kMissed, kUnresolved };

// One raster line through the centre: its segments inside the boundary, in order along u.
LineResult FillLine(const CRBKCurves& boundary, const CNormalIndex& index, CPoint2D centre, CPoint2D u,
                    CPoint2D n, double S, double shift, std::vector<CSegment2D>& segments) {
  CCadEntity line(-1);
  for (int attempt = 0; attempt < kLineAttempts; ++attempt) {
    // The start a and the level passed to the index both come from the centre, so they are worked
    // out anew after each shift.
    const CPoint2D a(centre.x - S * u.x, centre.y - S * u.y);
    line.SetLinePath(a.x, a.y, centre.x + S * u.x, centre.y + S * u.y);
    line.m_nKind = KIND_LINE;
    std::vector<CPoint2D> points;
    index.ForEachAt(centre.x * n.x + centre.y * n.y, [&](const CCadEntity& curve) {
      CPointList found;
      IntersectWith(line, curve, found, 0);
      for (int i = 0; i < found.GetSize(); ++i) {
        const CPoint2D p = *found.GetAt(i);
        // Where a line passes through the joint of two pieces, the same crossing can be found
        // twice in a row. Counting it once keeps the number of crossings even.
        if (points.empty() || !(Distance(points.back(), p) < kIdentity)) points.push_back(p);
      }
    });
    if (points.empty()) return LineResult::kMissed;
    // A line that begins and ends outside closed curves enters as often as it leaves, so an odd
    // count means the crossings cannot be paired.
    if (points.size() % 2 != 0) {
      centre = CPoint2D(centre.x + shift, centre.y + shift);
      continue;
    }
    // All crossings lie on the line on the same side of a, so the distance from a orders them
    // along u. Crossings at 0, 3, 6 and 10 then pair into the segments 0 to 3 and 6 to 10, with
    // the gap between them left uncut.
    std::sort(points.begin(), points.end(),
              [&a](CPoint2D p, CPoint2D q) { return Distance(a, p) < Distance(a, q); });
    // The caller's list is touched only here: after a miss it still holds an earlier line's
    // segments, and after a failed inside test perhaps a part of this line's. It may be read only
    // when the result is kSegments.
    segments.clear();
    for (size_t i = 0; i + 1 < points.size(); i += 2) {
      const CPoint2D mid((points[i].x + points[i + 1].x) / 2, (points[i].y + points[i + 1].y) / 2);
      // The same line gives the same crossings again: a failed inside test is final.
      if (!InsideBoundary(boundary, mid)) return LineResult::kUnresolved;
      CSegment2D s;
      s.startX = points[i].x;
      s.startY = points[i].y;
      s.endX = points[i + 1].x;
      s.endY = points[i + 1].y;
      segments.push_back(s);
    }
    return LineResult::kSegments;
  }
  return LineResult::kUnresolved;
}

// The polyline of the points in the target with the layer.
void AddPolylineOf(CRBKCurves& target, const std::vector<CPoint2D>& points, int16_t layer) {
  CCadEntity& e = *target.AddNew(nullptr);
  e.SetPath(nullptr, false, KIND_POLYLINE);
  for (const CPoint2D& p : points) e.AddPoint(p.x, p.y);
  e.m_nKind = KIND_POLYLINE;
  e.m_nLayer = layer;
}

void CopyTagged(CRBKCurves& target, const CRBKCurves& source, int16_t layer) {
  for (int i = 0; i < source.GetSize(); ++i)
    target.GetAt(target.AddCopy(*source.GetAt(i), nullptr, CRBKCurves::kKeepLayer))->m_nLayer = layer;
}

// Appends a closed polyline copy of the path with the layer.
void AddRing(CRBKCurves& target, const CCadEntity& source, const GkEdge* path, int16_t layer) {
  // The source supplies the entity's attributes and the path its geometry. For an outer contour
  // the source is the region itself, so the copy has to become a polyline here: ChainRings drops
  // everything else.
  CCadEntity& ring = *target.GetAt(target.AddCopy(source, nullptr, CRBKCurves::kKeepLayer));
  ring.SetPath(const_cast<GkEdge*>(path), true, KIND_POLYLINE);
  ring.m_nLayer = layer;
}

}  // namespace

ClearanceDistances GetClearanceDistances(const CToolpath& toolpath, const CRBKCurves& drawing) {
  const bool inch = drawing.IsInch();
  ClearanceDistances q;
  q.T = MmToInchIf(toolpath.m_dTolerance, inch);
  q.W = toolpath.m_MainTool.GetWidthAtDepth(toolpath.m_dFinalDepth, inch);
  // With a cutting width of 6 and an allowance of 0.5, D is 3.5: the tool's edge, not its centre,
  // then keeps the allowance from the contour.
  q.D = MmToInchIf(toolpath.m_dAllowance, inch) + q.W / 2;
  q.P = MmToInchIf(toolpath.m_MainTool.m_dStepover, inch);
  return q;
}

void RasterFill(const CRBKCurves& boundary, CSegment2DArray& out, double angle, double spacing) {
  // A spacing of zero would leave every line at offset 0, never beyond the reach, and the loop
  // below would not end.
  if (!(spacing > kIdentity) || boundary.GetSize() == 0) return;
  CExtents2D box = boundary.GetAt(0)->GetExtents();
  for (int i = 1; i < boundary.GetSize(); ++i) {
    const CExtents2D b = boundary.GetAt(i)->GetExtents();
    box.left = std::min(box.left, b.left);
    box.right = std::max(box.right, b.right);
    box.bottom = std::min(box.bottom, b.bottom);
    box.top = std::max(box.top, b.top);
  }
  const CPoint2D Q((box.left + box.right) / 2, (box.bottom + box.top) / 2);
  // Half the length of a raster line. For a box of 100 by 60 it is 150, while half the diagonal is
  // about 58, so both ends lie outside the boundary at any angle.
  const double S = 1.5 * std::max(box.Width(), box.Height());
  const CPoint2D u(std::cos(angle), std::sin(angle));
  const CPoint2D n(-std::sin(angle), std::cos(angle));
  // How far along n the extents rectangle reaches from its centre.
  const double reach = box.Width() / 2 * std::fabs(n.x) + box.Height() / 2 * std::fabs(n.y);
  const CNormalIndex index(boundary, n);
  std::vector<std::vector<CSegment2D>> positive, negative;
  std::vector<CSegment2D> segments;
  for (const int direction : {1, -1}) {
    for (long k = direction > 0 ? 0 : -1;; k += direction) {
      const double offset = static_cast<double>(k) * spacing;
      const CPoint2D centre(Q.x + offset * n.x, Q.y + offset * n.y);
      const LineResult r = FillLine(boundary, index, centre, u, n, S, kCornerShift * spacing, segments);
      // A miss within the reach may be just a gap between separate contours, so it does not stop
      // the walk. With a reach of 30 and a spacing of 8, the lines at 0, 8, 16 and 24 are tried
      // and a miss at 32 ends this direction; the other one starts at -8, so the middle line is
      // not filled twice.
      if (r == LineResult::kMissed && std::fabs(offset) > reach) break;
      if (r == LineResult::kSegments) (direction > 0 ? positive : negative).push_back(segments);
    }
  }
  // The upper lines are output from the farthest back to the middle, then the lower ones outwards,
  // giving one sweep across the area. JoinZigZags relies on this, since it scans the segments once
  // in order for each polyline.
  for (auto it = positive.rbegin(); it != positive.rend(); ++it)
    for (const CSegment2D& s : *it) out.Add(s);
  for (const auto& line : negative)
    for (const CSegment2D& s : line) out.Add(s);
}

void JoinZigZags(const CSegment2DArray& segments, CRBKCurves& target, double reach, int16_t layer) {
  std::vector<const CSegment2D*> R;
  for (int i = 0; i < segments.GetSize(); ++i) R.push_back(segments.GetAt(i));
  size_t first = 0;
  std::vector<bool> used(R.size(), false);
  while (first < R.size()) {
    // E as a deque whose reading direction flips instead of reversing it.
    std::deque<CPoint2D> E;
    bool flipped = false;
    const auto F = [&] { return flipped ? E.back() : E.front(); };
    const auto L = [&] { return flipped ? E.front() : E.back(); };
    const auto append = [&](CPoint2D p) { flipped ? E.push_front(p) : E.push_back(p); };
    E.emplace_back(R[first]->startX, R[first]->startY);
    E.emplace_back(R[first]->endX, R[first]->endY);
    // Marking the first segment at once guarantees that `first` moves on after each polyline, so
    // the outer loop ends.
    used[first] = true;
    for (size_t i = first + 1; i < R.size(); ++i) {
      if (used[i]) continue;
      const CPoint2D qs(R[i]->startX, R[i]->startY), qe(R[i]->endX, R[i]->endY);
      // Example with reach 6: (0,10)-(50,10) is followed by (0,6)-(50,6), whose start is 4 from
      // the front. The direction flips and the polyline reads (50,10), (0,10), (0,6), (50,6). The
      // end of (0,2)-(50,2) is then 4 from the back, so that segment is appended reversed. A
      // segment that fits neither end stays unused and can join or begin a later polyline.
      if (Distance(qs, F()) < reach) {
        flipped = !flipped;
        append(qs);
        append(qe);
      } else if (Distance(qe, L()) < reach) {
        append(qe);
        append(qs);
      } else if (Distance(qe, F()) < reach) {
        flipped = !flipped;
        append(qe);
        append(qs);
      } else if (Distance(qs, L()) < reach) {
        append(qs);
        append(qe);
      } else {
        continue;
      }
      used[i] = true;
    }
    std::vector<CPoint2D> points(E.begin(), E.end());
    if (flipped) std::reverse(points.begin(), points.end());
    AddPolylineOf(target, points, layer);
    while (first < R.size() && used[first]) ++first;
  }
}

void OffsetRings(const CCadEntity& region, CRBKCurves& target, double first, double step, int16_t layer) {
  // The rings stop only when offsetting yields no more regions, which a step of almost nothing
  // would not bring about.
  if (!(step > kIdentity)) return;
  // Depth first without recursion: each level's results, and the next one of them to visit.
  struct Level {
    // Held by pointer so that the list stays put when the stack grows: the region passed to push
    // below lives in one of these lists.
    std::unique_ptr<CRBKCurves> results;
    int next = 0;
  };
  std::vector<Level> stack;
  const auto push = [&stack](const CCadEntity& r, double d) {
    auto results = std::make_unique<CRBKCurves>();
    OffsetToList(r, *results, -d, false);
    stack.push_back({std::move(results), 0});
  };
  push(region, first);
  while (!stack.empty()) {
    Level& level = stack.back();
    if (level.next >= level.results->GetSize()) {
      stack.pop_back();
      continue;
    }
    const CCadEntity& r = *level.results->GetAt(level.next++);
    // Other results give no ring and are not offset further.
    if (r.GetType() != KIND_REGION) continue;
    AddRing(target, r, r.GetPath(1), layer);
    for (int i = 0; i < r.GetIslandCount(); ++i)
      AddRing(target, *r.GetIsland(i), r.GetIsland(i)->GetPath(1), layer);
    // Each region is offset from itself, not from the original: with first 3.5 and step 4 the
    // rings lie at 3.5, 7.5 and 11.5. Where an offset splits into several regions, each is
    // followed to its innermost ring before its neighbour. The push may move the stack's elements,
    // so `level` must not be used after it.
    push(r, step);
  }
}

void ChainRings(CRBKCurves& scratch, CRBKCurves& target, double reach, int16_t layer) {
  while (scratch.GetSize() > 0) {
    // Whatever cannot start a chain is dropped, so each pass shortens the scratch list and the
    // loop ends.
    if (scratch.GetAt(0)->GetType() != KIND_POLYLINE || !scratch.GetAt(0)->GetPath(1)) {
      scratch.RemoveAt(0);
      continue;
    }
    CCadEntity& chain = *target.GetAt(target.AddCopy(*scratch.GetAt(0), nullptr, CRBKCurves::kKeepLayer));
    chain.m_nLayer = layer;
    scratch.RemoveAt(0);
    CPoint2D L;
    GetPathEndPoint(chain.GetPath(1), &L);
    for (;;) {
      int nearest = -1;
      double best = 0.0;
      CPoint2D start;
      for (int i = 0; i < scratch.GetSize(); ++i) {
        const CCadEntity& c = *scratch.GetAt(i);
        CPoint2D s;
        if (c.GetType() != KIND_POLYLINE || !GetPathStartPoint(c.GetPath(1), &s)) continue;
        // The strict comparison leaves ties to the lower index, that is, to the ring generated
        // earlier.
        if (nearest < 0 || Distance(s, L) < best) {
          nearest = i;
          best = Distance(s, L);
          start = s;
        }
      }
      // If the rings start at a square corner, the start moves by 4 * 1.414 = 5.66 for a step of
      // 4, which still chains within a reach of 6; a step of 5 gives 7.07 and begins a new chain.
      if (nearest < 0 || !(best < reach)) break;
      GkEdge* path = chain.GetPath(1);
      PathAddLine(path, start.x, start.y);
      AppendPathSegments(scratch.GetAt(nearest)->GetPath(1), path);
      // The path was extended directly, not through the entity, so its bounds have to be brought
      // up to date here.
      chain.RecalcPathBounds();
      GetPathEndPoint(path, &L);
      scratch.RemoveAt(nearest);
    }
  }
}

void ComputeRasterClearance(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  const ClearanceDistances q = GetClearanceDistances(toolpath, drawing);
  CCurveCamData* cam = StartClearance(entity, toolpath, drawing, q);
  if (!cam) return;
  const GkPrecisionScope precision;
  SetRegionPrecision(entity);
  const int16_t layer = LayerOf(toolpath);
  const double fit = NeedsArcFit(*cam, q.T) ? q.T : 0.0;
  CRBKCurves boundary, contour;
  CSegment2DArray raster;
  // The raster area starts one step-over inside the finishing contour: with D = 3.5 and P = 4 it
  // begins 7.5 from the region's edge. If this offset fails, the raster stays empty and joins to
  // nothing, but the contour is still tried.
  if (OffsetFittedAwayFromPart(entity, boundary, -(q.P + q.D), fit))
    RasterFill(boundary, raster, toolpath.m_dRasterAngle, q.P);
  JoinZigZags(raster, cam->MainPaths(), q.W, layer);
  if (OffsetFittedAwayFromPart(entity, contour, -q.D, fit)) CopyTagged(cam->MainPaths(), contour, layer);
}

void ComputeRingClearance(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  const ClearanceDistances q = GetClearanceDistances(toolpath, drawing);
  CCurveCamData* cam = StartClearance(entity, toolpath, drawing, q);
  if (!cam) return;
  const GkPrecisionScope precision;
  SetRegionPrecision(entity);
  CRBKCurves scratch;
  const int16_t layer = LayerOf(toolpath);
  // The rings must all be in the scratch list before chaining starts, because ChainRings looks for
  // the nearest start among all those left.
  OffsetRings(entity, scratch, q.D, q.P, layer);
  ChainRings(scratch, cam->MainPaths(), q.W, layer);
}
