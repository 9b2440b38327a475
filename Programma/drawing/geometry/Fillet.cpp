// Fillets and extending curves to a point.
#include "drawing/geometry/Fillet.h"

#include <cmath>

#include "drawing/geometry/AngleUtils.h"
#include "drawing/geometry/ArcFit.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/AngleUtils.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

// Rounds corners with an arc of given radius and moves one end of a curve to a point.
// ComputeFillet finds the corner, works on copies extended to it (polylines have their offsets
// prolonged instead), offsets them to both sides and takes crossings of the offsets as possible
// centres. FilletSegmentCorner wraps two segments in scratch lines, runs the same search and edits
// its list only once everything has succeeded. ExtendToPoint picks a helper by kind, and each
// helper rebuilds the entity in place.
double Dist(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// A point at the centre gives no direction, so the point at angle 0 is returned instead of
// dividing by zero.
CPoint2D NearestOnCircle(CPoint2D c, double r, CPoint2D p) {
  const double d = Dist(p, c);
  if (d < 1e-12) return CPoint2D(c.x + r, c.y);
  return CPoint2D(c.x + r * (p.x - c.x) / d, c.y + r * (p.y - c.y) / d);
}

// Measures the sweep on a scratch arc, drops the kernel's sign and puts the wanted sense back:
// positive for 1, negative for -1.
double SignedSweep(CPoint2D c, CPoint2D s, CPoint2D e, int sense) {
  CCadEntity arc(-1);
  arc.SetArcPath(c.x, c.y, s, e, sense);
  double sweep = 0.0;
  GkArcGetSweep(arc.GetPath(1), &sweep);
  return std::fabs(sweep) * sense;
}

// Only the distance of p from the fixed end counts, not its direction. For the line (0,0)-(10,0)
// with side 1, both p = (15,0) and p = (9,12) lie 15 away, so k = 1.5 and the end becomes (15,0).
int ExtendLine(CCadEntity& e, CPoint2D p, int side) {
  CPoint2D s, end;
  if (!e.GetEndPointPt(0, &s) || !e.GetEndPointPt(1, &end)) return 0;
  const double l = Dist(s, end);
  if (l < 1e-12) return 0;
  if (side) {
    const double k = Dist(p, s) / l;
    end = CPoint2D(s.x + (end.x - s.x) * k, s.y + (end.y - s.y) * k);
  } else {
    const double k = Dist(p, end) / l;
    s = CPoint2D(end.x + (s.x - end.x) * k, end.y + (s.y - end.y) * k);
  }
  return MakeLine(e, s, end, KIND_LINE);
}

// The circle, the other end and the turning sense stay; only the sweep is measured anew between
// the fixed end and q.
int ExtendArc(CCadEntity& e, CPoint2D p, int side) {
  CSegment2D seg;
  if (!e.GetSegment(seg, 0, false, e.GetPath(1)) || !seg.IsArc()) return 0;
  const CPoint2D c(seg.centerX, seg.centerY), s(seg.startX, seg.startY), end(seg.endX, seg.endY);
  const int sense = seg.sweep >= 0.0 ? 1 : -1;
  const CPoint2D q = NearestOnCircle(c, seg.radius, p);
  if (side == 0) return MakeArcStartCentreSweep(e, q, c, SignedSweep(c, q, end, sense));
  return MakeArcStartCentreSweep(e, s, c, SignedSweep(c, s, q, sense));
}

int ExtendPolyline(CCadEntity& e, CPoint2D p, int side) {
  double px = 0.0, py = 0.0, angle = 0.0, t = 0.0;
  int span = 0;
  // A point already on the path within the drawing tolerance means cutting, not lengthening, so
  // this test has to come before the end segment is stretched.
  if (GetTangentAndParamAtPoint(e, p.x, p.y, &px, &py, &angle, &span, &t, e.GetPath(1)) &&
      Dist(p, CPoint2D(px, py)) < g_dDrawingTolerance)
    return side ? TrimEndAt(e, GkEdgeRef{t, span}) : TrimStartAt(e, GkEdgeRef{t, span});
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, e.GetPath(1)) || segments.IsEmpty()) return 0;
  if (side) {
    CSegment2D* last = segments.GetAt(segments.GetSize() - 1);
    if (!last->IsArc()) {
      const double l = Dist(CPoint2D(last->startX, last->startY), CPoint2D(last->endX, last->endY));
      if (l < 1e-12) return 0;
      // With a last segment (0,0)-(10,0) and p 15 away from its start, k = 1.5 and the point
      // (15,0) is added.
      const double k = Dist(p, CPoint2D(last->startX, last->startY)) / l;
      e.AddPoint(last->startX + (last->endX - last->startX) * k,
                 last->startY + (last->endY - last->startY) * k);
      return 1;
    }
    const CPoint2D c(last->centerX, last->centerY), s(last->startX, last->startY);
    const CPoint2D q = NearestOnCircle(c, last->radius, p);
    const int sense = last->sweep >= 0.0 ? 1 : -1;
    // The old end arc must go before the new one is added, or the path would run through both.
    // Centre, start and q were copied out beforehand.
    RemoveLastVertex(e);
    CCadEntity arc(-1);
    MakeArcStartCentreSweep(arc, s, c, SignedSweep(c, s, q, sense));
    CSegment2D replaced;
    if (!arc.GetSegment(replaced, 0, false, arc.GetPath(1))) return 0;
    e.AddSegment(replaced);
    return 1;
  }
  // The start side changes the first segment in the array read above and then rebuilds the path,
  // because segments can only be added at the end here.
  CSegment2D* first = segments.GetAt(0);
  if (!first->IsArc()) {
    const double l = Dist(CPoint2D(first->startX, first->startY), CPoint2D(first->endX, first->endY));
    if (l < 1e-12) return 0;
    const double k = Dist(p, CPoint2D(first->endX, first->endY)) / l;
    first->startX = first->endX + (first->startX - first->endX) * k;
    first->startY = first->endY + (first->startY - first->endY) * k;
  } else {
    const CPoint2D c(first->centerX, first->centerY), end(first->endX, first->endY);
    const CPoint2D q = NearestOnCircle(c, first->radius, p);
    const int sense = first->sweep >= 0.0 ? 1 : -1;
    CCadEntity arc(-1);
    MakeArcStartCentreSweep(arc, q, c, SignedSweep(c, q, end, sense));
    if (!arc.GetSegment(*first, 0, false, arc.GetPath(1))) return 0;
  }
  // The start side writes to the entity only from here on, so its failures above leave the path as
  // it was.
  StartPolyline(e, first->startX, first->startY);
  for (int i = 0; i < segments.GetSize(); ++i) e.AddSegment(*segments.GetAt(i));
  return 1;
}

int ExtendEllipticalArc(CCadEntity& e, CPoint2D p, int side) {
  const CEllipticalArcData* data = e.GetEllipticalArcData();
  GkPoint c;
  double a = 0.0, b = 0.0, rot = 0.0;
  if (!data || !GkNurbsGetControlPoint(e.GetPath(1), &c, &a, &b, &rot)) return 0;
  // Projecting onto the whole ellipse lets the end reach points that the present arc does not
  // cover.
  CCadEntity whole(-1);
  whole.SetEllipse(c.x, c.y, a, b, rot);
  double qx = 0.0, qy = 0.0, angle = 0.0;
  if (!GetTangentAtPoint(whole, p.x, p.y, &qx, &qy, &angle)) return 0;
  // The direction seen from the centre, less the rotation, is a polar angle; it equals the ellipse
  // parameter only on the axes or when a = b, hence the conversion.
  const double t = EllipseParamFromPolarAngle(std::atan2(qy - c.y, qx - c.x) - rot, a, b);
  const double start = side ? data->m_dStart : t, end = side ? t : data->m_dEnd;
  e.SetEllipticalArc(c.x, c.y, a, b, rot, start, end, true, true);
  return 1;
}

// Which end of the curve the corner x lies at, judged against the pick's parameter.
int CornerSide(CCadEntity& e, CPoint2D x, CPoint2D s, CPoint2D end, bool pickOnPath, double pickParam) {
  // The start is tested first, so a curve whose two ends both lie at the corner answers 0.
  if (Dist(x, s) < 1e-7) return 0;
  if (Dist(x, end) < 1e-7) return 1;
  double px = 0.0, py = 0.0, angle = 0.0, t = 0.0;
  int span = 0;
  // A corner inside the curve is judged by order along it: with the corner at t = 3 and the pick
  // at t = 7 the kept part lies after the corner, so the answer is the start.
  if (pickOnPath && GetTangentAndParamAtPoint(e, x.x, x.y, &px, &py, &angle, &span, &t) &&
      Dist(x, CPoint2D(px, py)) < 1e-7)
    return t <= pickParam ? 0 : 1;
  // When the corner lies off the curve or the pick has no parameter, the nearer end decides; a tie
  // gives the end.
  return Dist(x, s) < Dist(x, end) ? 0 : 1;
}

// The working copy of a fillet curve and its offsets by +r and -r (polyline pieces prolonged).
void PrepareCurve(CCadEntity& source, CCadEntity& copy, CPoint2D corner, int side, double r,
                  CRBKCurves& offsets) {
  copy.CopyFrom(source);
  if (copy.GetType() == KIND_POLYLINE)
    FitArcs(copy, g_dDrawingTolerance / 2.0, nullptr, 0);
  else
    ExtendToPoint(copy, corner, side);
  CRBKCurves raw;
  // The side on which the fillet will lie is not known yet, so offsets to both sides go into one
  // list.
  OffsetEntity(copy, raw, r, false);
  OffsetEntity(copy, raw, -r, false);
  for (int i = 0; i < raw.GetSize(); ++i) {
    CCadEntity* piece = raw.GetAt(i);
    // The kind is read from the copy after its preparation: a spline has become a polyline in
    // ExtendToPoint by now and needs its pieces prolonged too.
    if (copy.GetType() == KIND_POLYLINE && piece->GetType() == KIND_POLYLINE) {
      CCadEntity longer(-1);
      if (ExtendPolylineEnds(longer, *piece, -1.0)) {
        offsets.AddCopy(longer, nullptr, CRBKCurves::kKeepLayer);
        continue;
      }
    }
    offsets.AddCopy(*piece, nullptr, CRBKCurves::kKeepLayer);
  }
}

}  // namespace

bool CanFillet(const CCadEntity& e) {
  switch (e.GetType()) {
    case KIND_LINE:
    case KIND_ARC:
    case KIND_POLYLINE:
    case KIND_SPLINE:
    case KIND_ELLIPTICAL_ARC:
      return true;
    default:
      return false;
  }
}

int ExtendToPoint(CCadEntity& e, CPoint2D p, int side) {
  // Exploding changes the kind, so it must come before the switch, which then sends a spline down
  // the polyline case.
  if (e.GetType() == KIND_SPLINE) Explode(e, nullptr);
  int done = 0;
  switch (e.GetType()) {
    case KIND_LINE:
      done = ExtendLine(e, p, side);
      break;
    case KIND_ARC:
      done = ExtendArc(e, p, side);
      break;
    case KIND_POLYLINE:
      done = ExtendPolyline(e, p, side);
      break;
    case KIND_ELLIPTICAL_ARC:
      done = ExtendEllipticalArc(e, p, side);
      break;
    default:
      break;
  }
  if (done) e.SetModified(true);
  return done;
}

int ComputeFillet(CCadEntity& e, CCadEntity& other, CPoint2D a, CPoint2D b, double r, int* ok1, int* ok2,
                  CPoint2D* centre, CPoint2D* t1, CPoint2D* t2, int* side1, int* side2, CPoint2D* corner) {
  if (!CanFillet(e)) return 0;
  CPoint2D s1, e1, s2, e2;
  if (!e.GetEndPointPt(0, &s1) || !e.GetEndPointPt(1, &e1) || !other.GetEndPointPt(0, &s2) ||
      !other.GetEndPointPt(1, &e2))
    return 0;
  double angle = 0.0, ta = 0.0, tb = 0.0;
  int span = 0;
  // The picks are passed by value and overwritten with their projections, so m is the middle of
  // two points on the curves.
  const bool aOn = GetTangentAndParamAtPoint(e, a.x, a.y, &a.x, &a.y, &angle, &span, &ta);
  const bool bOn = GetTangentAndParamAtPoint(other, b.x, b.y, &b.x, &b.y, &angle, &span, &tb);
  const CPoint2D m((a.x + b.x) / 2.0, (a.y + b.y) / 2.0);
  CPointList crossings;
  IntersectWith(e, other, crossings, 1);
  CPoint2D x;
  // The sides and the corner are written right after this test, while later steps can still return
  // 0; callers may use the outputs only when the result is 1.
  if (!crossings.FindNearest(m, &x)) return 0;
  *side1 = CornerSide(e, x, s1, e1, aOn, ta);
  *side2 = CornerSide(other, x, s2, e2, bOn, tb);
  *corner = x;
  platform::WaitCursor wait;
  CCadEntity copy1(-1), copy2(-1);
  CRBKCurves offsets1, offsets2;
  PrepareCurve(e, copy1, x, *side1, r, offsets1);
  PrepareCurve(other, copy2, x, *side2, r, offsets2);
  CPointList candidates;
  // A point on an offset of each curve is r away from both, so it can be a centre. For the x and y
  // axes with r = 2 these are (±2,±2); picks at (10,0) and (0,10) give m = (5,5), which selects
  // (2,2).
  for (int i = 0; i < offsets1.GetSize(); ++i)
    for (int k = 0; k < offsets2.GetSize(); ++k)
      IntersectWith(*offsets1.GetAt(i), *offsets2.GetAt(k), candidates, 0);
  CPoint2D z;
  if (!candidates.FindNearest(m, &z)) return 0;
  CCadEntity circle(-1);
  // A circle of exactly r would only touch the curves, and rounding could lose the contact; the
  // slightly larger one crosses them.
  MakeCircle(circle, z, r + 1e-7);
  CPointList on1, on2;
  IntersectWith(copy1, circle, on1, 0);
  IntersectWith(copy2, circle, on2, 0);
  CPoint2D p1, p2;
  if (!on1.FindNearest(m, &p1) || !on2.FindNearest(m, &p2)) return 0;
  *ok1 = GetTangentAtPoint(copy1, p1.x, p1.y, &p1.x, &p1.y, &angle) ? 1 : 0;
  *ok2 = GetTangentAtPoint(copy2, p2.x, p2.y, &p2.x, &p2.y, &angle) ? 1 : 0;
  *centre = z;
  *t1 = p1;
  *t2 = p2;
  return 1;
}

int FilletSegmentCorner(CCadEntity& e, CSegment2DArray& list, int i, double r) {
  if (e.GetType() != KIND_POLYLINE || i < 0 || i >= list.GetSize()) return 0;
  // In a list of four, corner 3 joins segment 3 to segment 0.
  const int j = i + 1 < list.GetSize() ? i + 1 : 0;
  CSegment2D* si = list.GetAt(i);
  CSegment2D* sj = list.GetAt(j);
  if (si->IsArc() || sj->IsArc()) return 0;
  CCadEntity l1(-1), l2(-1);
  MakeLine(l1, CPoint2D(si->startX, si->startY), CPoint2D(si->endX, si->endY), KIND_LINE);
  MakeLine(l2, CPoint2D(sj->startX, sj->startY), CPoint2D(sj->endX, sj->endY), KIND_LINE);
  // The segment middles serve as picks and so place the fillet inside the corner. For (0,0)-(10,0)
  // and (10,0)-(10,10) with r = 2, m = (7.5,2.5) picks the centre (8,2) and the tangent points
  // (8,0) and (10,2).
  const CPoint2D mi((si->startX + si->endX) / 2.0, (si->startY + si->endY) / 2.0);
  const CPoint2D mj((sj->startX + sj->endX) / 2.0, (sj->startY + sj->endY) / 2.0);
  int ok1 = 0, ok2 = 0, side1 = 0, side2 = 0;
  CPoint2D z, t1, t2, x;
  if (!ComputeFillet(l1, l2, mi, mj, r, &ok1, &ok2, &z, &t1, &t2, &side1, &side2, &x)) return 0;
  if (Dist(t1, t2) < g_dDrawingTolerance) return 0;
  CCadEntity arc(-1);
  CSegment2D fillet;
  if (!MakeMinorArc(arc, t1, z, t2) || !arc.GetSegment(fillet, 0, false, arc.GetPath(1))) return 0;
  si->endX = t1.x;
  si->endY = t1.y;
  sj->startX = t2.x;
  sj->startY = t2.y;
  // Insertion comes after both trims because it shifts the indices: the next corner is then at i +
  // 2, and after the last corner all the old segments sit one place later.
  list.InsertAt(j, fillet);
  return 1;
}
