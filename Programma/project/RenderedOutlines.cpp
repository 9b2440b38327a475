// Rendered outlines and station evaluation.
#include "project/RenderedOutlines.h"

#include <cmath>
#include <numbers>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityIntersect.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "project/Outlines.h"
#include "project/ProjectLayers.h"
#include "shell/Globals.h"

// The target is emptied before the drawing is read, so the two must be different objects, and a 0
// answer leaves the target empty.
int BuildRenderedOutline(const CRBKCurves& drawing, const std::string& layer, CRBKCurves& target) {
  target.RemoveAll();
  const int index = FindLayer(drawing, layer);
  if (index < 0) return 0;
  CPoint2D start, end;
  if (!GetOutlineEndPoints(drawing, layer, start, end)) return 0;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    if (e.IsDeleted() || e.GetLayer() != index || e.GetType() != KIND_SPLINE) continue;
    // Only the copy moves: with a start of (12, 3), a point at (15, 4) lands on (3, 1).
    target.GetAt(target.AddCopy(e, nullptr, CRBKCurves::kCurrentLayer))->Move(-start.x, -start.y);
  }
  target.InvalidateExtents();
  return target.GetSize() > 0 ? 1 : 0;
}

int GetOutlinePointAtX(CRBKCurves& curves, double x, CPoint2D& out) {
  if (curves.IsEmpty()) return 0;
  const double tolerance = g_dDrawingTolerance;
  // A negative x also gives the start. The end cases take the first and last curve of the list, so
  // its order must run from nose to tail.
  if (x < tolerance) return curves.GetAt(0)->GetEndPointPt(0, &out) ? 1 : 0;
  CExtents2D box;
  curves.GetExtents(box, false);
  if (x > box.right - tolerance) return curves.GetAt(curves.GetSize() - 1)->GetEndPointPt(1, &out) ? 1 : 0;
  CCadEntity line;
  MakeLine(line, CPoint2D(x, -10.0), CPoint2D(x, 10.0), KIND_LINE);
  CPointList hits;
  for (int i = 0; i < curves.GetSize(); ++i) {
    const CCadEntity& e = *curves.GetAt(i);
    const CExtents2D r = e.GetExtents();
    // The slack keeps a curve whose edge misses x by rounding, as at a joint between two splines.
    if (r.left - 1e-7 <= x && x <= r.right + 1e-7) IntersectWith(e, line, hits, 1);
  }
  if (hits.IsEmpty()) return 0;
  out = *hits.GetAt(0);
  return 1;
}

int GetOutlinePointAlong(CRBKCurves& curves, CPoint2D p, CPoint2D& out, double angle) {
  if (std::fabs(angle) < 1e-7) return GetOutlinePointAtX(curves, p.x, out);
  if (curves.IsEmpty()) return 0;
  CExtents2D box;
  curves.GetExtents(box, false);
  // Width plus height is never less than the diagonal (3 by 4 gives 7 against 5), so from a p
  // inside the box the line passes the outline both ways.
  const double d = box.Height() + box.Width();
  // The quarter turn converts an angle from the vertical to one from the x axis; a positive angle
  // leans the line's upper end toward negative x.
  const double a = angle + std::numbers::pi / 2.0;
  CCadEntity line;
  MakeLine(line, CPoint2D(p.x + d * std::cos(a), p.y + d * std::sin(a)),
           CPoint2D(p.x - d * std::cos(a), p.y - d * std::sin(a)), KIND_LINE);
  CPointList hits;
  // The search ends at the first curve that is hit, so list order, not nearness to p, picks the
  // point.
  for (int i = 0; i < curves.GetSize() && hits.IsEmpty(); ++i) IntersectWith(*curves.GetAt(i), line, hits, 0);
  if (hits.IsEmpty()) return 0;
  out = *hits.GetAt(0);
  return 1;
}
