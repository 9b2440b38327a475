// Point constructions for snaps and dimensions, and the display names of entity kinds.
#include "drawing/geometry/PointConstruct.h"

#include <cmath>
#include <initializer_list>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

// Candidates farther than about 31623 units from the reference are never proposed.
constexpr double kFarBest = 1e9;

// Keeps the crossings of the arc (or circle) with the line from `from` through its centre.
void KeepRadialCrossings(const CCadEntity& arc, CPoint2D from, CPoint2D centre, double radius,
                         CPoint2D reference, double& best, double* x, double* y, bool& kept) {
  // A line meets a circle at a right angle only if it runs through the centre, so the feet are the
  // crossings with that line. From (10, 0) to a circle of radius 2 about the origin the line runs
  // from x = -20 to x = 40 and gives (2, 0) and (-2, 0).
  CCadEntity line(-1);
  MakeLongLineThrough(line, from, centre, radius);
  CPointList crossings;
  IntersectPaths(arc.GetPath(1), line.GetPath(1), crossings, 0);
  for (int i = 0; i < crossings.GetSize(); ++i) {
    const CPoint2D* c = crossings.GetAt(i);
    // The call stands before `|| kept`, so that each crossing is still compared after one has been
    // kept.
    kept = KeepNearestSnap(kFarBest, c->x, c->y, reference.x, reference.y, best, x, y) || kept;
  }
}

// The foot on a straight piece within its ends.
void KeepLineFoot(const GkEdge* line, CPoint2D from, CPoint2D reference, double& best, double* x, double* y,
                  bool& kept) {
  // The kernel projects the point on the line and answers the foot with its parameter.
  const GkPoint q = {from.x, from.y};
  GkEdgeRef t{};
  GkPoint foot;
  if (!line || !GkEdgeParamOfPoint(line, &q, &t, &foot)) return;
  // A foot on the line's extension is refused; the slack of 1e-9 still admits one that rounding
  // puts just outside an end.
  if (t.param < line->start.param - 1e-9 || t.param > line->end.param + 1e-9) return;
  kept = KeepNearestSnap(kFarBest, foot.x, foot.y, reference.x, reference.y, best, x, y) || kept;
}

}  // namespace

// All pieces of the entity compete through the same `best`, so the foot nearest the reference wins
// over the whole entity. The result is gathered in kx and ky and copied out only at the end, which
// leaves the caller's values alone when there is no foot.
bool GetPerpendicularFoot(const CCadEntity& e, CPoint2D from, CPoint2D reference, double* x, double* y) {
  double best = kFarBest, kx = 0.0, ky = 0.0;
  bool kept = false;
  switch (e.GetType()) {
    case KIND_POINT:
      return false;
    case KIND_LINE:
      KeepLineFoot(e.GetPath(1), from, reference, best, &kx, &ky, kept);
      break;
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (GkArcGetCentre(e.GetPath(1), &c) && GkArcGetRadius(e.GetPath(1), &r))
        KeepRadialCrossings(e, from, CPoint2D(c.x, c.y), r, reference, best, &kx, &ky, kept);
      break;
    }
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
    case KIND_SMART_SHAPE: {
      CPointList v;
      if (!e.GetVertices(v, e.GetPath(0))) break;
      // Repeating the first vertex gives the last one a neighbour on both sides. Vertices 0 to 3
      // become 0, 1, 2, 3, 0 and yield the triples 012, 123 and 230.
      if (e.IsClosed() && !v.IsEmpty()) v.Add(*v.GetAt(0));
      // Each flattening vertex with its neighbours stands for a small arc of the curve.
      for (int i = 1; i + 1 < v.GetSize(); ++i) {
        CCadEntity arc(-1);
        double r = 0.0;
        // Three points that make no arc are passed over, and the search goes on with the next
        // triple.
        if (!MakeArcThreePoints(arc, *v.GetAt(i - 1), *v.GetAt(i), *v.GetAt(i + 1), &r)) continue;
        CPoint2D c;
        CSegment2D s;
        if (!arc.GetSegment(s, 0, false)) continue;
        c = CPoint2D(s.centerX, s.centerY);
        // The crossings are taken with the small arc, not its full circle, so a foot must lie on
        // this stretch of the curve.
        KeepRadialCrossings(arc, from, c, r, reference, best, &kx, &ky, kept);
      }
      break;
    }
    default: {
      // Other kinds are taken apart into segments, and each is remade as an entity of its own,
      // since both helpers work on a kernel path.
      CSegment2DArray segments;
      if (!e.GetSegments(segments, true)) break;
      for (int i = 0; i < segments.GetSize(); ++i) {
        const CSegment2D* s = segments.GetAt(i);
        if (s->IsArc()) {
          CCadEntity arc(-1);
          if (MakeArcStartCentreSweep(arc, CPoint2D(s->startX, s->startY), CPoint2D(s->centerX, s->centerY),
                                      s->sweep))
            KeepRadialCrossings(arc, from, CPoint2D(s->centerX, s->centerY), s->radius, reference, best, &kx,
                                &ky, kept);
        } else {
          CCadEntity line(-1);
          MakeLine(line, CPoint2D(s->startX, s->startY), CPoint2D(s->endX, s->endY), KIND_LINE);
          // The kind is checked because a segment for which MakeLine made no line has no foot to
          // offer.
          if (line.GetType() == KIND_LINE)
            KeepLineFoot(line.GetPath(1), from, reference, best, &kx, &ky, kept);
        }
      }
      break;
    }
  }
  if (!kept) return false;
  *x = kx;
  *y = ky;
  return true;
}

// The sum |dx| + |dy| is never less than the true distance, so the line reaches q even when extra
// is 0. With p (0, 0), q (3, 4) and extra 5 it is 7 + 50 = 57 long on each side of p. When p and q
// coincide the angle is 0 and the line is horizontal.
void MakeLongLineThrough(CCadEntity& e, CPoint2D p, CPoint2D q, double extra) {
  const double a = std::atan2(q.y - p.y, q.x - p.x);
  const double l = std::fabs(p.y - q.y) + std::fabs(p.x - q.x) + 10.0 * extra;
  MakeLine(e, CPoint2D(p.x + l * std::cos(a), p.y + l * std::sin(a)),
           CPoint2D(p.x - l * std::cos(a), p.y - l * std::sin(a)), KIND_LINE);
}

// The angle is in radians, and the whole line is twice halfLength long with p in its middle.
void MakeLineCentredAt(CCadEntity& e, CPoint2D p, double angle, double halfLength) {
  MakeLine(e, CPoint2D(p.x + halfLength * std::cos(angle), p.y + halfLength * std::sin(angle)),
           CPoint2D(p.x - halfLength * std::cos(angle), p.y - halfLength * std::sin(angle)), KIND_LINE);
}

void MakeLineFromAngle(CCadEntity& e, CPoint2D p, double angle, double length) {
  MakeLine(e, p, CPoint2D(p.x + length * std::cos(angle), p.y + length * std::sin(angle)), KIND_LINE);
}

bool PointOnOrEndPoint(const CCadEntity& e, int end, double x, double y, double* outX, double* outY) {
  *outX = x;
  *outY = y;
  // These kinds keep the given point without any test that it lies on them.
  if (e.IsInfiniteLine()) return true;
  // Stands for the entity hit test at the curve tolerance: a point on the drawn path.
  const GkPoint q = {x, y};
  // The test uses the display path. An entity without a path, or a point farther off than the
  // tolerance, falls through to the end point.
  GkEdge* path = e.GetPath(0);
  if (path && path->geometry && GkEdgeNearestPoint(path, &q, g_dDrawingTolerance, nullptr, nullptr))
    return true;
  // Any `end` other than 0 asks for the last point.
  return e.GetEndPoint(end == 0 ? 0 : 1, outX, outY);
}

// The kind is first turned into a string table key, and the text is loaded once at the end.
void GetEntityKindName(std::string& out, int kind) {
  const char* key = nullptr;
  switch (kind) {
    case KIND_LINE:
      key = "EntityKindLine";
      break;
    case KIND_CONSTRUCTION_LINE:
      key = "EntityKindConstructionLine";
      break;
    case KIND_RAY:
      key = "EntityKindRay";
      break;
    case KIND_ARC:
      key = "EntityKindArc";
      break;
    case KIND_CIRCLE:
      key = "EntityKindCircle";
      break;
    case KIND_POLYLINE:
      key = "EntityKindPolyline";
      break;
    case KIND_SPLINE:
      key = "EntityKindSpline";
      break;
    case KIND_ELLIPSE:
      key = "EntityKindEllipse";
      break;
    case KIND_ELLIPTICAL_ARC:
      key = "EntityKindEllipticalArc";
      break;
    case KIND_POINT:
      key = "EntityKindPoint";
      break;
    case KIND_SMART_SHAPE:
      key = "EntityKindSmartShape";
      break;
    case KIND_REGION:
      key = "EntityKindRegion";
      break;
    // The three text kinds share one name.
    case KIND_TEXT:
    case KIND_PATH_TEXT:
    case KIND_RTF_TEXT:
      key = "EntityKindText";
      break;
    case KIND_RASTER_IMAGE:
      key = "EntityKindRasterImage";
      break;
    case KIND_BLOCK_INSERT:
      key = "EntityKindBlock";
      break;
    case KIND_ATTRIBUTE:
      key = "EntityKindAttribute";
      break;
    case KIND_XREF:
      key = "EntityKindXRef";
      break;
    case KIND_PRINT_AREA:
      key = "EntityKindPrintArea";
      break;
    default:
      // Dimension kinds are recognised by a test instead of a case each, and also share one name.
      if (IsDimensionKind(kind)) key = "EntityKindDimension";
      break;
  }
  // Without a key the string is emptied, so no earlier name stays in it.
  out = key ? platform::LoadString(std::string_view(key)) : std::string();
}
