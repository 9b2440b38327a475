// Entity measures and lengthening.
#include "drawing/geometry/EntityMeasure.h"

#include <cmath>
#include <memory>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/PathPieces.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoly.h"
#include "shell/Globals.h"

namespace {

// Lengths below this count as none. Lengthen and GrowPolyline test against it before they divide
// by a length.
constexpr double kIdentity = 1e-7;

// A missing path, or one without geometry, measures 0 and never reaches the kernel.
double KernelLength(const GkEdge* path) { return path && path->geometry ? GkEdgeLength(path) : 0.0; }

}  // namespace

double GetLength(const CCadEntity& e) {
  // These kinds are measured along path 0, the display path. The switch below serves kinds whose
  // measure comes from a radius, from text data or from dimension data.
  if ((kMeasuredPathKinds | CKindSet{KIND_LINE, KIND_DIM_LEADER, KIND_BLOCK_INSERT, KIND_XREF})
          .Contains(e.GetType()))
    return KernelLength(e.GetPath(0));
  switch (e.GetType()) {
    case KIND_CIRCLE: {
      double r = 0.0;
      return GkArcGetRadius(e.GetPath(1), &r) ? 2.0 * std::numbers::pi * r : 0.0;
    }
    case KIND_TEXT:
    case KIND_PATH_TEXT:
    case KIND_ATTRIBUTE: {
      // The length of a text is its stored width, so it is only as current as the text data.
      const CTextData* text = e.GetTextData();
      return text ? text->m_dWidth : 0.0;
    }
    case KIND_DIM_LINEAR:
    case KIND_DIM_ARC:
    case KIND_DIM_ORDINATE:
    case KIND_DIM_RADIAL:
      return e.GetDimMeasurement(nullptr);
    case KIND_DIM_ANGULAR: {
      // Its sweep, from the stored angles.
      const CAngularDimData* d = e.GetAngularDimData();
      // This is an angle, not a distance, so it must not be mixed with the lengths returned for
      // other kinds.
      return d ? d->m_dEndAngle - d->m_dStartAngle : 0.0;
    }
    case KIND_DIM_TOLERANCE: {
      CSegment2D s;
      return e.GetSegment(s, 1, false) ? s.GetLength() : 0.0;
    }
    default:
      return 0.0;
  }
}

double GetArea(const CCadEntity& e) {
  if (kPathCurveKinds.Contains(e.GetType())) return GetPathArea(e.GetPath(0), true);
  switch (e.GetType()) {
    case KIND_CIRCLE: {
      double r = 0.0;
      return GkArcGetRadius(e.GetPath(1), &r) ? std::numbers::pi * r * r : 0.0;
    }
    case KIND_REGION: {
      // The contour's area less that of each island: a contour of 100 with one island of 4 gives
      // 96.
      double area = GetPathArea(e.GetPath(0), true);
      for (int i = 0; i < e.GetIslandCount(); ++i)
        if (const CCadEntity* island = e.GetIsland(i)) area -= GetPathArea(island->GetPath(0), true);
      return area;
    }
    default:
      return 0.0;
  }
}

bool CanLengthen(const CCadEntity& e) {
  switch (e.GetType()) {
    case KIND_LINE:
    case KIND_ARC:
    case KIND_ELLIPTICAL_ARC:
      return true;
    case KIND_POLYLINE:
      // A closed polyline has no free end to move.
      return !e.IsClosed();
    default:
      return false;
  }
}

namespace {

int LengthenLine(CCadEntity& e, double delta, int atEnd, double length) {
  CPoint2D p0, p1;
  if (!e.GetEndPointPt(0, &p0) || !e.GetEndPointPt(1, &p1)) return 0;
  // The moving end is scaled about the fixed one. From (0,0) to (4,0), a delta of 2 gives f = 1.5
  // and moves the end to (6,0); a delta of -1 gives 0.75 and (3,0). Lengthen has already ruled out
  // a zero length.
  const double f = (length + delta) / length;
  if (atEnd)
    p1 = CPoint2D(p0.x + (p1.x - p0.x) * f, p0.y + (p1.y - p0.y) * f);
  else
    p0 = CPoint2D(p1.x + (p0.x - p1.x) * f, p1.y + (p0.y - p1.y) * f);
  return MakeLine(e, p0, p1, KIND_LINE);
}

int LengthenArc(CCadEntity& e, double delta, int atEnd, double length) {
  // The whole arc, also when it nearly closes and is held in two halves.
  GkPoint c;
  double radius = 0.0, a = 0.0, sweep = 0.0;
  if (!GetArcPathData(e.GetPath(1), &c, &radius, &a, &sweep)) return 0;
  // An arc cannot be longer than its full circle.
  if (2.0 * std::numbers::pi * radius < length + delta) return 0;
  // The step carries the sign of the sweep, so a clockwise arc also grows with a positive delta.
  // Moving the start back by the step and adding it to the sweep leaves the far end in place.
  const double step = delta / length * sweep;
  if (!atEnd) a -= step;
  const CPoint2D start(c.x + radius * std::cos(a), c.y + radius * std::sin(a));
  // Built in a temporary entity so that a refusal leaves e as it was. On success the path is
  // detached from it, which hands ownership to e.
  CCadEntity arc(-1);
  if (!MakeArcStartCentreSweep(arc, start, CPoint2D(c.x, c.y), sweep + step)) return 0;
  e.Reset(false, false);
  e.SetPath(arc.DetachPath(), false, KIND_ARC);
  return 1;
}

int GrowPolyline(CCadEntity& e, double delta, int atEnd) {
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, e.GetPath(1)) || segments.IsEmpty()) return 0;
  // Only the segment at the chosen end is stretched, and it takes the whole delta: a last line of
  // 2 grown by 3 becomes 5 long, f = 2.5.
  CSegment2D s = *segments.GetAt(atEnd ? segments.GetSize() - 1 : 0);
  const double l = s.GetLength();
  if (l < kIdentity) return 0;
  const double f = (l + delta) / l;
  if (s.IsArc()) {
    // The limit is the full circle of this one arc segment, not the length of the polyline.
    if (2.0 * std::numbers::pi * s.radius < l + delta) return 0;
    const double step = delta / l * s.sweep;
    if (!atEnd) s.startAngle -= step;
    s.sweep += step;
    s.startX = s.centerX + s.radius * std::cos(s.startAngle);
    s.startY = s.centerY + s.radius * std::sin(s.startAngle);
  } else if (atEnd) {
    s.endX = s.startX + (s.endX - s.startX) * f;
    s.endY = s.startY + (s.endY - s.startY) * f;
  } else {
    s.startX = s.endX + (s.startX - s.endX) * f;
    s.startY = s.endY + (s.startY - s.endY) * f;
  }
  // At the end it is enough to replace the last segment. Segments can only be appended, so a
  // change at the start means building the whole polyline again from its new first vertex.
  if (atEnd) {
    RemoveLastVertex(e);
    e.AddSegment(s);
    return 1;
  }
  *segments.GetAt(0) = s;
  StartPolyline(e, s.startX, s.startY);
  for (int i = 0; i < segments.GetSize(); ++i) e.AddSegment(*segments.GetAt(i));
  return 1;
}

int ShrinkPolyline(CCadEntity& e, double delta, int atEnd, double length) {
  GkEdge* path = e.GetPath(1);
  double x = 0.0, y = 0.0, angle = 0.0;
  // The cut is measured from the start of the path. With length 10 and delta -3, shortening the
  // end cuts at 7 and keeps the head; shortening the start cuts at 3 and keeps the tail.
  if (!PointAtLength(e, atEnd ? length + delta : -delta, &x, &y, &angle, path)) return 0;
  const GkPoint q = {x, y};
  GkEdgeRef t{};
  GkPoint foot;
  // The path is cut by parameter, not by point, so the point found by length is first turned into
  // its position on the path.
  if (!GkEdgeParamOfPoint(path, &q, &t, &foot)) return 0;
  GkEdge* piece = atEnd ? PathHead(path, t) : PathTail(path, t);
  if (!piece) return 0;
  e.SetPath(piece, false, KIND_POLYLINE);
  return 1;
}

int LengthenEllipticalArc(CCadEntity& e, double delta, int atEnd, double length) {
  const CEllipticalArcData* data = e.GetEllipticalArcData();
  GkPoint c;
  double a = 0.0, b = 0.0, rotation = 0.0;
  if (!data || !GkNurbsGetControlPoint(e.GetPath(1), &c, &a, &b, &rotation)) return 0;
  double t0 = data->m_dStart, t1 = data->m_dEnd;
  // Converts a parameter step into a rough length, used only to decide when the iteration may
  // stop.
  const double q = (a + b) * 0.25;
  // The first guess treats length as proportional to the parameter, which an ellipse does not
  // obey; the loop corrects the difference.
  double step = (t1 - t0) * delta / length;
  const double target = length + delta;
  CCadEntity whole(-1);
  whole.SetEllipse(c.x, c.y, a, b, rotation);
  // The target may not exceed the perimeter of the whole ellipse.
  if (GetLength(whole) < target) return 0;
  // Each pass rewrites e itself, so a failed iteration needs this copy to restore it.
  CCadEntity saved(-1);
  saved.CopyFrom(e);
  const double limit = 0.1 * g_dDrawingTolerance;
  // Each step shrinks when the iteration converges; a cap keeps a stalled one from running on.
  for (int guard = 0; std::fabs(step * q) > limit; ++guard) {
    if (atEnd)
      t1 += step;
    else
      t0 -= step;
    e.SetEllipticalArc(c.x, c.y, a, b, rotation, t0, t1, true, true);
    // The parameters are read back so that the next step starts from the values the entity
    // actually holds.
    if (const CEllipticalArcData* now = e.GetEllipticalArcData()) {
      t0 = now->m_dStart;
      t1 = now->m_dEnd;
    }
    const double ln = GetLength(e);
    // The remaining relative error is applied to the parameter span: a target of 12, a length of
    // 10 and a span of 1 give a step of 0.2. A measured length of 0 doubles the step, which makes
    // the test below give up.
    const double next = ln > 0.0 ? (target - ln) / ln * (t1 - t0) : step * 2.0;
    if (std::fabs(next) > std::fabs(step) || guard >= 100) {
      e.CopyFrom(saved);
      return 0;
    }
    step = next;
  }
  return 1;
}

}  // namespace

int Lengthen(CCadEntity& e, double delta, int atEnd) {
  if (!CanLengthen(e) || !std::isfinite(delta)) return 0;
  const double length = GetLength(e);
  // The result must reach the drawing tolerance, so shortening cannot use up the entity. The
  // second test protects the helpers, which divide by the length.
  if (length + delta < g_dDrawingTolerance || length < kIdentity) return 0;
  int done = 0;
  switch (e.GetType()) {
    case KIND_LINE:
      done = LengthenLine(e, delta, atEnd, length);
      break;
    case KIND_ARC:
      done = LengthenArc(e, delta, atEnd, length);
      break;
    case KIND_POLYLINE:
      // Growing extends the end segment, while shrinking may cut away several segments. A delta of
      // 0 takes the shrinking branch.
      done = delta > 0.0 ? GrowPolyline(e, delta, atEnd) : ShrinkPolyline(e, delta, atEnd, length);
      break;
    case KIND_ELLIPTICAL_ARC:
      done = LengthenEllipticalArc(e, delta, atEnd, length);
      break;
    default:
      break;
  }
  // Only a successful change marks the entity as modified.
  if (done) e.SetModified(true);
  return done;
}

// Without a path the display path is tested. An area of 0 also answers true, so true alone does
// not prove that the path encloses anything.
bool IsCounterClockwise(const CCadEntity& e, GkEdge* path) {
  // GetPathArea is positive for a clockwise path and 0 for any other kind of path.
  return GetPathArea(path ? path : e.GetPath(0), false) <= 0.0;
}
