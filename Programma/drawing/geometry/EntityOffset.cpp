// Offsets of curves and polylines: the entity switches, the profile offset with its repair passes,
// the segment offset and the offset of closed contours.
#include "drawing/geometry/EntityOffset.h"

#include <cmath>
#include <functional>
#include <numbers>

#include "drawing/geometry/CurveJoin.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/geometry/ProfileConvert.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecisionScope.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkXing.h"
#include "shell/Globals.h"

namespace {

// Offsets drawing entities by a signed distance through the kernel and appends the results to a
// target list. Two families share the dispatch by kind: one offsets a whole path as a profile and
// retries with repaired copies or other resolutions, the other offsets edge by edge and keeps the
// longest piece per path. Lines become two-point polylines and go back through the same dispatch,
// while circles and infinite lines are computed directly. For closed contours the sign is taken
// from the turning direction, so a contour and its islands move consistently. A distance that is
// not finite is refused before the target changes.
bool IsPolylineWithSegment(const GkEdge* path) {
  return path && path->kind == GK_EDGE_POLY && path->geometry && GkPolyGetVertexCount(path) >= 2;
}

// Offsets the path as a profile into out; true when out holds a profile afterwards.
bool OffsetAsProfile(const GkEdge* path, double d, GkList* out) {
  const GkProfileOwner profile(GkProfileFromPoly(nullptr, path));
  if (!profile) return false;
  GkProfileOffset(profile.get(), d, nullptr, out);
  // The answer looks at the list and not at this call alone, so out has to be empty beforehand for
  // true to mean that this offset worked.
  return GkListFirst(out) != nullptr;
}

// A polyline copy of the entity with the path.
void FreshCopy(CCadEntity& copy, const GkEdge* path) {
  copy.Reset(false, false);
  SetPolylinePath(copy, const_cast<GkEdge*>(path), false);
}

// Goes back through the switch of the family chosen by segments, so a line is offset by the same
// code as a polyline. The clear argument is false because the caller has already emptied the
// target if that was asked for.
bool OffsetLineAsPolyline(const CCadEntity& e, CRBKCurves& target, double d, bool segments) {
  CPoint2D s, end;
  if (!e.GetEndPointPt(0, &s) || !e.GetEndPointPt(1, &end)) return false;
  CCadEntity poly(-1);
  StartPolyline(poly, s.x, s.y);
  poly.AddPoint(end.x, end.y);
  return segments ? OffsetCurve(poly, target, d, false) : OffsetEntity(poly, target, d, false);
}

bool OffsetInfiniteLine(const CCadEntity& e, CRBKCurves& target, double d) {
  const GkEdge* path = e.GetPath(1);
  if (!path || path->kind != GK_EDGE_LINE || !path->geometry) return false;
  const GkLineRec* line = static_cast<const GkLineRec*>(path->geometry);
  const CPoint2D p1(line->x0, line->y0), p2(line->x1, line->y1);
  // Coincident points give no direction: atan2(0, 0) yields 0 and would pass the line off as
  // horizontal.
  if (std::fabs(p2.x - p1.x) <= 1e-7 && std::fabs(p2.y - p1.y) <= 1e-7) return false;
  const double a = std::atan2(p2.y - p1.y, p2.x - p1.x);
  // The normal is the direction turned left by 90 degrees and d is subtracted along it, so
  // positive d moves the line to the right of travel. From (0,0) to (1,0) with d = 2 the normal is
  // (0,1) and the points become (0,-2) and (1,-2).
  const double nx = std::cos(a + std::numbers::pi / 2.0), ny = std::sin(a + std::numbers::pi / 2.0);
  CCadEntity moved(-1);
  // The source's kind is handed on, so a ray gives a ray and a construction line a construction
  // line.
  MakeLine(moved, CPoint2D(p1.x - d * nx, p1.y - d * ny), CPoint2D(p2.x - d * nx, p2.y - d * ny),
           static_cast<int16_t>(e.GetType()));
  target.AddCopy(moved, nullptr, CRBKCurves::kCurrentLayer);
  return true;
}

bool OffsetCircle(const CCadEntity& e, CRBKCurves& target, double d) {
  GkPoint c;
  double r = 0.0;
  // A radius of 5 with d = -3 gives 2; with d = -5 nothing is left of the circle and the offset is
  // refused. The test stands before AddNew, so a refusal leaves no empty entity in the target.
  if (!GkArcGetData(e.GetPath(1), &c, &r, nullptr, nullptr, nullptr) || r + d <= 1e-7) return false;
  CCadEntity* circle = target.AddNew(nullptr);
  MakeCircle(*circle, CPoint2D(c.x, c.y), r + d);
  return true;
}

// Kinds whose offset is taken from their path as a polyline.
constexpr CKindSet kPathOffsetKinds = kPathCurveKinds | kFramedKinds | CKindSet{KIND_TEXT, KIND_ATTRIBUTE};

// A polyline holding the kernel edge's segments (a line, arc or polyline edge).
bool EdgeToPolylineEntity(const GkEdge* edge, CCadEntity& out) {
  // The edge is put into a temporary entity so that it can be broken into segments, from which out
  // is rebuilt. On failure out stays reset, without segments.
  out.Reset(false, false);
  CCadEntity holder(-1);
  holder.SetPath(const_cast<GkEdge*>(edge), true, KIND_POLYLINE);
  CSegment2DArray segments;
  if (!GetPathSegmentsOf(holder, holder.GetPath(1), segments) || segments.IsEmpty()) return false;
  const CSegment2D* first = segments.GetAt(0);
  StartPolylineCap(out, first->startX, first->startY, segments.GetSize());
  for (int i = 0; i < segments.GetSize(); ++i) out.AddSegment(*segments.GetAt(i));
  return true;
}

}  // namespace

bool OffsetPolyline(const CCadEntity& e, CRBKCurves& target, double d, GkEdge* path) {
  if (!std::isfinite(d) || !IsPolylineWithSegment(path)) return false;
  const double tol = g_dDrawingTolerance;
  const CExtents2D ext = e.GetExtents();
  if (ext.Width() < tol && ext.Height() < tol) return false;
  // The scope puts the kernel settings back on every return, so the factor and the resolutions set
  // below do not leak into other kernel work.
  GkPrecisionScope precision;
  GkSetToleranceFactor(10.0);
  GkSetResolution(1e-6);
  const GkProfileListOwner results(GkListNew());
  if (!results) return false;
  OffsetAsProfile(path, d, results.get());
  // Repairs first, then other resolutions on the path as it is; a rework that changes nothing
  // gives the kernel nothing new to try.
  const std::function<bool(CCadEntity&)> repairs[] = {
      [&](CCadEntity& c) { return SimplifyPolyline(c, tol) != 0; },
      [&](CCadEntity& c) { return RemoveSpikes(c, tol) != 0; },
      [&](CCadEntity& c) { return ShrinkTangentArcBulges(c, 0.016, c.GetPath(1)) != 0; },
  };
  // Each repair starts from a fresh copy of the original path, so the repairs do not add up, and
  // the loop ends at the first one that yields a profile.
  for (const auto& repair : repairs) {
    if (GkListFirst(results.get())) break;
    CCadEntity copy(-1);
    FreshCopy(copy, path);
    if (repair(copy)) OffsetAsProfile(copy.GetPath(1), d, results.get());
  }
  // 1e-6 is absent because the first attempt and the repairs already ran at it.
  for (const double resolution : {1e-7, 1e-8, 1e-5}) {
    if (GkListFirst(results.get())) break;
    GkSetResolution(resolution);
    OffsetAsProfile(path, d, results.get());
  }
  const bool ok = GkListFirst(results.get()) != nullptr;
  // One offset can leave several profiles, for example when an inward offset pinches a shape in
  // two, and each becomes its own entity. The entity is added before it is filled, so one left
  // without a path has to be taken out again.
  for (GkListNode* n = GkListFirst(results.get()); n; n = GkListNext(n)) {
    CCadEntity* piece = target.AddNew(nullptr);
    ProfileToEntity(static_cast<const GkProfile*>(GkListData(n)), *piece);
    if (!piece->GetPath(1)) target.RemoveLast();
  }
  return ok;
}

bool OffsetPathSegments(const CCadEntity& e, CRBKCurves& target, double d, GkEdge* path) {
  (void)e;
  if (!std::isfinite(d) || !IsPolylineWithSegment(path)) return false;
  const GkEdgeListOwner pieces(GkListNew());
  if (!pieces) return false;
  GkEdgeOffset(path, d, pieces.get());
  bool first = true;
  double longest = 0.0;
  for (GkListNode* n = GkListFirst(pieces.get()); n; n = GkListNext(n)) {
    CCadEntity piece(-1);
    if (!EdgeToPolylineEntity(static_cast<const GkEdge*>(GkListData(n)), piece)) continue;
    const double length = GetLength(piece);
    // Keeps a running maximum. The piece chosen so far is the last entity in the target, so
    // RemoveLast takes out just that one; the first flag protects entities that were there before
    // the call. Lengths 4, 9 and 6 add the 4, replace it by the 9 and pass over the 6. On equal
    // lengths the earlier piece stays.
    if (first) {
      target.AddCopy(piece, nullptr, CRBKCurves::kKeepLayer);
      longest = length;
      first = false;
    } else if (length > longest) {
      target.RemoveLast();
      target.AddCopy(piece, nullptr, CRBKCurves::kKeepLayer);
      longest = length;
    }
  }
  return true;
}

bool OffsetEntity(const CCadEntity& e, CRBKCurves& target, double d, bool clear) {
  // A distance that is not a number is refused before anything changes.
  if (!std::isfinite(d)) return false;
  if (clear) target.RemoveAll();
  const int kind = e.GetType();
  if (kind == KIND_LINE) return OffsetLineAsPolyline(e, target, d, false);
  if (kind == KIND_CONSTRUCTION_LINE || kind == KIND_RAY) return OffsetInfiniteLine(e, target, d);
  if (kind == KIND_CIRCLE) return OffsetCircle(e, target, d);
  // OffsetToList enlarges a region for positive d while this function shrinks it, hence the sign
  // change: d = 2 goes on as -2.
  if (kind == KIND_REGION) return OffsetToList(e, target, -d, false);
  if (kPathOffsetKinds.Contains(kind)) return OffsetPolyline(e, target, d, e.GetPath(0));
  return false;
}

bool OffsetCurve(const CCadEntity& e, CRBKCurves& target, double d, bool clear) {
  if (!std::isfinite(d)) return false;
  if (clear) target.RemoveAll();
  const int kind = e.GetType();
  if (kind == KIND_LINE) return OffsetLineAsPolyline(e, target, d, true);
  if (kind == KIND_CONSTRUCTION_LINE || kind == KIND_RAY) return OffsetInfiniteLine(e, target, d);
  if (kind == KIND_CIRCLE) return OffsetCircle(e, target, d);
  if (kind == KIND_REGION) {
    GkEdge* contour = e.GetPath(1);
    bool ok = OffsetPathSegments(e, target, d, contour);
    const bool contourClockwise = IsClockwise(contour);
    // An island running the same way as the contour has the region's material on its other side,
    // so its sign is flipped and both boundaries grow or shrink the region together. With both
    // counter-clockwise and d = 1 the island gets -1; a clockwise island would get 1. The first
    // failure ends the loop, and pieces already appended stay.
    for (int i = 0; ok && i < GetIslandCount(e); ++i) {
      CCadEntity* island = GetIsland(e, i);
      GkEdge* path = island->GetPath(0);
      ok = OffsetPathSegments(*island, target, IsClockwise(path) == contourClockwise ? -d : d, path);
    }
    return ok;
  }
  if (kPathOffsetKinds.Contains(kind)) return OffsetPathSegments(e, target, d, e.GetPath(0));
  return false;
}

bool OffsetClosedContours(const CCadEntity& e, CRBKCurves& target, double d) {
  if (!std::isfinite(d) || (e.GetType() == KIND_POLYLINE && !e.IsClosed())) return false;
  GkEdge* contour = e.GetPath(0);
  // Positive d lies to the right of travel, which is outside a counter-clockwise contour but
  // inside a clockwise one, so d = 3 is passed as 3 or as -3.
  bool ok = OffsetPolyline(e, target, IsClockwise(contour) ? -d : d, contour);
  for (int i = 0; ok && i < GetIslandCount(e); ++i) {
    CCadEntity* island = GetIsland(e, i);
    GkEdge* path = island->GetPath(0);
    // The sign is the reverse of the contour's, so positive d narrows the holes while the contour
    // grows.
    ok = OffsetPolyline(*island, target, IsClockwise(path) ? d : -d, path);
  }
  // Runs after a failed offset too and over the whole target, so open entities that were there
  // before the call are dropped as well.
  KeepClosedPolylines(target);
  return ok;
}

int OffsetToDrawing(const CCadEntity& e, CRBKCurves& target, double d) {
  return OffsetClosedContours(e, target, d) ? 1 : 0;
}
