// Grip drags of primary and arc quarter grips, the frame shared with the secondary drags, and the
// refits of polyline arcs through the midpoints kept in the drag memo.
#include "drawing/geometry/GripDrag.h"

#include <algorithm>
#include <cmath>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDragFrames.h"
#include "drawing/geometry/GripDragSteps.h"
#include "drawing/geometry/PolylineSegments.h"
#include "drawing/geometry/VertexEdit.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

// Applies one step of a grip drag to an entity and fills in the optional readout, preview and
// anchor. MoveGrip runs the primary step, then the secondary one, and drops the cached shapes
// last. The steps here go through RunGripStep, which hands them a copy of the entity from before
// the step and restores it when they return false, so a step may write before it knows whether the
// position will do. DragPrimary branches on the kind. Path drags refit arcs through midpoints kept
// in the drag memo, which therefore has to last for the whole drag.
constexpr unsigned kIdsArcReadout = 62980;

// The array holds three doubles per vertex: x, y and the bulge of the segment that starts there.
// Vertex 2 has x and y at 6 and 7 and its bulge at 8.
CPoint2D Vertex(const GkPolyPart& part, int k) {
  return CPoint2D(part.vertices[3 * k], part.vertices[3 * k + 1]);
}

// The bulge in the third place is left alone, so callers that move an end of an arc must set it
// themselves.
void SetVertex(GkPolyPart& part, int k, CPoint2D p) {
  part.vertices[3 * k] = p.x;
  part.vertices[3 * k + 1] = p.y;
}

// The segment's midpoint when it is an arc.
bool ArcMidpoint(const CCadEntity& e, GkEdge* path, int k, CPoint2D* mid) {
  CSegment2D s;
  if (!e.GetSegment(s, k, true, path) || !s.IsArc()) return false;
  *mid = CPoint2D(s.midX, s.midY);
  return true;
}

}  // namespace

// The sweep comes in radians with a sign and is shown as unsigned degrees. Radius 10, sweep -pi/2
// and chord 14.14 give the angle 90 and the arc length 15.71; the order of the arguments must
// match the format string.
std::string ArcReadout(double radius, double sweep, double chord) {
  return platform::FormatC(platform::LoadString(kIdsArcReadout).c_str(), radius,
                           std::fabs(sweep) * 57.29577951308232, chord, std::fabs(sweep * radius));
}

// The bulge is the tangent of a quarter of the sweep: a half circle gives tan(pi/4) = 1, a quarter
// circle 0.4142. When no arc fits the three points the answer is 0, a straight segment.
double BulgeThrough(CPoint2D s, CPoint2D m, CPoint2D e) {
  CSegment2D arc;
  if (!ArcSegmentThrough3Points(arc, s, m, e)) return 0.0;
  return std::tan(arc.sweep / 4.0);
}

// The sum of both offsets is never less than the true distance: (0,0) to (3,4) gives 7, not 5.
double L1Distance(CPoint2D a, CPoint2D b) { return std::fabs(a.x - b.x) + std::fabs(a.y - b.y); }

// The first call of a drag stores the point and returns it; later calls return the stored one and
// ignore `now`. Otherwise each step would take the midpoint of an arc that the step before had
// already bent, and the shape would drift with the mouse.
CPoint2D KeptPoint(CPickList* memo, int which, CPoint2D now) {
  if (!memo) return now;
  uint32_t flag = 0;
  CPoint2D* slot = which == 1 ? memo->GetStart(&flag) : memo->GetEnd(&flag);
  if (!slot) return now;
  if (flag) return CPoint2D(slot->x, slot->y);
  slot->x = now.x;
  slot->y = now.y;
  if (which == 1)
    memo->SetStartDone();
  else
    memo->SetEndDone();
  return now;
}

void LineTo(CCadEntity* preview, CPoint2D from, CPoint2D to) {
  if (preview) MakeLine(*preview, from, to, KIND_LINE);
}

// The companions of a drag are optional, so a null target is passed over.
void Put(CPoint2D* out, CPoint2D p) {
  if (out) {
    out->x = p.x;
    out->y = p.y;
  }
}

bool DragPathVertex(const CCadEntity& e, GkEdge* path, int i, CPoint2D p, bool before, bool after,
                    CPickList* memo) {
  GkPolyPart* part = SinglePolyPart(path);
  if (!part || i < 0 || i >= part->count) return false;
  const double tol = g_dDrawingTolerance;
  CPoint2D mid;
  bool placed = false;
  // Vertex i ends segment i - 1 and starts segment i, so up to two arcs depend on it; this block
  // refits the one before.
  if (before && i > 0 && ArcMidpoint(e, path, i - 1, &mid)) {
    const CPoint2D start = Vertex(*part, i - 1);
    mid = KeptPoint(memo, 1, mid);
    // Dropping the vertex on the arc's other end would leave no chord to bend, so the vertex then
    // stays where it is.
    const CPoint2D v = L1Distance(p, start) < tol ? Vertex(*part, i) : p;
    part->vertices[3 * (i - 1) + 2] = BulgeThrough(start, mid, v);
    SetVertex(*part, i, v);
    placed = true;
  }
  if (after && i < part->count - 1 && ArcMidpoint(e, path, i, &mid)) {
    const CPoint2D end = Vertex(*part, i + 1);
    mid = KeptPoint(memo, 2, mid);
    const CPoint2D v = L1Distance(p, end) < tol ? Vertex(*part, i) : p;
    part->vertices[3 * i + 2] = BulgeThrough(v, mid, end);
    SetVertex(*part, i, v);
    placed = true;
  }
  // With no arc refitted on either side the vertex simply goes to the point.
  if (!placed) SetVertex(*part, i, p);
  GkEdgeUpdateBox(path);
  return true;
}

bool DragPathSegment(const CCadEntity& e, GkEdge* path, int j, CPoint2D d, bool straightToo,
                     CPickList* memo) {
  GkPolyPart* part = SinglePolyPart(path);
  // Segment j needs vertex j + 1 as well, so the last vertex starts no segment.
  if (!part || j < 0 || j >= part->count - 1) return false;
  CSegment2D s;
  if (!e.GetSegment(s, j, true, path)) return false;
  const CPoint2D start = Vertex(*part, j), end = Vertex(*part, j + 1);
  if (s.IsArc()) {
    // Dragging an arc segment keeps both ends and moves only its midpoint. A half circle over
    // (0,0)-(10,0) with midpoint (5,5), dragged by (0,-2.5), passes through (5,2.5), and its bulge
    // shrinks in size from 1 to 0.5.
    CPoint2D mid(s.midX + d.x, s.midY + d.y);
    const double tol = g_dDrawingTolerance;
    // A midpoint on one of the ends defines no arc, so the old midpoint is used.
    if (L1Distance(mid, start) < tol || L1Distance(mid, end) < tol) mid = CPoint2D(s.midX, s.midY);
    part->vertices[3 * j + 2] = BulgeThrough(start, mid, end);
  } else if (straightToo) {
    // The neighbours' midpoints as they are before this step's move.
    CPoint2D midBefore, midAfter;
    // Segment 0 has no neighbour before it and the last segment none after it; the index tests
    // keep the reads inside the path.
    const bool arcBefore = j > 0 && ArcMidpoint(e, path, j - 1, &midBefore);
    const bool arcAfter = j + 1 < part->count - 1 && ArcMidpoint(e, path, j + 1, &midAfter);
    const CPoint2D a(start.x + d.x, start.y + d.y), b(end.x + d.x, end.y + d.y);
    SetVertex(*part, j, a);
    SetVertex(*part, j + 1, b);
    // A neighbouring arc keeps its far end and its stored midpoint and is fitted again to the
    // moved vertex, so that the path stays joined.
    if (arcBefore)
      part->vertices[3 * (j - 1) + 2] = BulgeThrough(Vertex(*part, j - 1), KeptPoint(memo, 1, midBefore), a);
    if (arcAfter)
      part->vertices[3 * (j + 1) + 2] = BulgeThrough(b, KeptPoint(memo, 2, midAfter), Vertex(*part, j + 2));
  } else {
    return false;
  }
  GkEdgeUpdateBox(path);
  return true;
}

// Segments shorter than 1e-7 are not counted, and an unreadable path gives 0 just like one without
// any length.
int CountSegmentsWithLength(const CCadEntity& e, GkEdge* path) {
  CSegment2DArray segments;
  if (!e.GetSegments(segments, false, path)) return 0;
  int n = 0;
  for (int k = 0; k < segments.GetSize(); ++k)
    if (segments.GetAt(k)->GetLength() >= 1e-7) ++n;
  return n;
}

// The loop's first and last vertices stand for one point. moveLast tells which of them follows the
// other, so it must be true when the first one was dragged; the bulges do not change.
bool CloseLoopAfterDrag(GkEdge* path, bool moveLast) {
  GkPolyPart* part = SinglePolyPart(path);
  if (!part || part->count < 2) return false;
  const int n = part->count - 1;
  if (moveLast)
    SetVertex(*part, n, Vertex(*part, 0));
  else
    SetVertex(*part, 0, Vertex(*part, n));
  GkEdgeUpdateBox(path);
  return true;
}

// Islands without a path are passed over, the others get fresh bounds and lose their caches.
void RefreshRegionLoops(CCadEntity& e) {
  e.RecalcPathBounds(e.GetPath(1));
  for (int k = 0; k < e.GetIslandCount(); ++k)
    if (CCadEntity* island = e.GetIsland(k); island && island->GetPath(1)) {
      island->RecalcPathBounds(island->GetPath(1));
      island->InvalidateCaches();
    }
}

void RunGripStep(CCadEntity& e, const std::function<bool(const CCadEntity& before)>& step) {
  // A copy of an external reference has loaded nothing, so it cannot stand in for the entity; its
  // steps (a move, a turn) are never refused.
  if (e.GetType() == KIND_XREF) {
    step(e);
    return;
  }
  CCadEntity before(e.GetId());
  before.CopyFrom(e);
  // The flags are saved before the step and written back after it, whether it was kept or undone,
  // so a drag step cannot change them.
  const uint16_t flags = e.m_wFlags;
  // A refused step may have left the entity half changed; copying the old state back undoes all of
  // it.
  if (!step(before)) e.CopyFrom(before);
  e.m_wFlags = flags;
}

bool ArcData(const CCadEntity& e, GkPoint* c, double* r, double* a0, double* sweep) {
  return GetArcPathData(e.GetPath(1), c, r, a0, sweep);
}

namespace {

bool DragArcEnd(CCadEntity& e, const CCadEntity& old, int i, CPoint2D p, const CGripDragCompanions& with) {
  GkPoint c;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  if (!ArcData(old, &c, &r, &a0, &sweep)) return false;
  CPoint2D start, mid, end;
  ArcThreePoints(c.x, c.y, r, a0, sweep, &start, &mid, &end);
  // A plain arc has only one midpoint to remember, so slot 1 serves for either end.
  mid = KeptPoint(with.memo, 1, mid);
  double radius = 0.0, w = 0.0, chord = 0.0;
  // The dragged end is replaced while the midpoint and the other end hold, so the radius and the
  // centre change with each step.
  const bool ok = i == 0 ? MakeArcThreePoints(e, p, mid, end, &radius, &w, &chord)
                         : MakeArcThreePoints(e, start, mid, p, &radius, &w, &chord);
  if (ok && with.readout) *with.readout = ArcReadout(radius, w, chord);
  return ok;
}

bool DragEllipseRadius(CCadEntity& e, const CCadEntity& old, int i, CPoint2D p,
                       const CGripDragCompanions& with) {
  GkPoint c;
  double a = 0.0, b = 0.0, t = 0.0;
  if (!GkNurbsGetControlPoint(old.GetPath(1), &c, &a, &b, &t)) return false;
  const CPoint2D centre(c.x, c.y);
  // The new half axis is the plain distance from the centre, whatever the direction: a point 3
  // across and 4 up gives 5. Even grips set a, odd grips b.
  const double r = std::hypot(p.x - c.x, p.y - c.y);
  if (r < 1e-7) return false;
  (i % 2 == 0 ? a : b) = r;
  // An elliptical arc keeps its start and end parameters, so its ends shift as the axis changes.
  if (const CEllipticalArcData* arc = old.GetEllipticalArcData())
    e.SetEllipticalArc(c.x, c.y, a, b, t, arc->m_dStart, arc->m_dEnd, true, true);
  else
    e.SetEllipse(c.x, c.y, a, b, t);
  LineTo(with.preview, centre, p);
  Put(with.anchor, centre);
  return e.GetPath(1) != nullptr;
}

// Corner grips follow the symmetry mode; edge grips move their side along its normal (and the
// opposite side the other way in the symmetric modes).
bool DragSmartShapeGrip(CCadEntity& e, int i, CPoint2D p) {
  CSmartShapeData* data = e.GetSmartShapeData();
  if (!data || data->points.GetSize() < 4 || i < 0 || i > 7) return false;
  CPoint2D* q[4];
  for (int k = 0; k < 4; ++k) q[k] = data->points.GetAt(k);
  const int mode = data->m_nType;
  if (i < 4) {
    // The centre is worked out before any corner moves, as the writes below would shift it.
    const double cx = (q[0]->x + q[1]->x + q[2]->x + q[3]->x) / 4.0;
    const double cy = (q[0]->y + q[1]->y + q[2]->y + q[3]->y) / 4.0;
    // Mode 0 lets a corner move both ways, mode 1 only in y and mode 2 only in x.
    if (mode == 0 || mode == 2) q[i]->x = p.x;
    if (mode == 0 || mode == 1) q[i]->y = p.y;
    if (mode == 1) q[i == 0 ? 3 : 2]->y = 2.0 * cy - p.y;
    if (mode == 2) q[i == 0 ? 1 : 2]->x = 2.0 * cx - p.x;
  } else {
    // Edge k joins corner k to the next one, so grip 7 is edge 3, between corners 3 and 0. The
    // drag is measured from the middle of the edge.
    const int k = i - 4;
    const CPoint2D* a = q[k];
    const CPoint2D* b = q[(k + 1) % 4];
    const double dx = p.x - (a->x + b->x) / 2.0, dy = p.y - (a->y + b->y) / 2.0;
    // Even edges move only in y and odd ones only in x, so the part of the drag along the edge has
    // no effect.
    const bool horizontal = k % 2 == 0;
    const bool mirrored = horizontal ? (mode == 1 || mode == 3) : (mode == 2 || mode == 3);
    const double v = horizontal ? dy : dx;
    auto add = [&](int c, double by) { (horizontal ? q[c]->y : q[c]->x) += by; };
    add(k, v);
    add((k + 1) % 4, v);
    // The opposite edge moves by the same amount the other way: pulling a side out by 5 widens the
    // shape by 10 and leaves its middle in place.
    if (mirrored) {
      add((k + 2) % 4, -v);
      add((k + 3) % 4, -v);
    }
  }
  e.FreeGeometry();
  return true;
}

bool DragRegionVertex(CCadEntity& e, int index, CPoint2D p, CPickList* memo) {
  int island = -1, base = 0;
  GkEdge* path = nullptr;
  if (!e.FindRegionVertexPath(index, &island, &path, &base) || !path) return false;
  // Region vertices are numbered through all the loops and base is where this loop begins: index 7
  // with base 5 is vertex 2 of its loop.
  const int k = index - base;
  const int n = e.GetPathSegmentCount(path);
  // The loop's start and its closing vertex are one point: each grip refits the arc on its own
  // side, and the other end of the loop follows.
  if (!DragPathVertex(e, path, k, p, k > 0, k < n, memo)) return false;
  if (k == 0 || k == n) CloseLoopAfterDrag(path, k == 0);
  RefreshRegionLoops(e);
  // A shape that is no longer a valid region makes the step fail, and RunGripStep brings the old
  // one back.
  return e.IsRegionValid();
}

// Definition points re-place the dimension line through its old middle, the line's ends place it
// through the point, the text grip places the text; a text placed by the user stays put, or moves
// with the line.
bool DragLinearDimGrip(CCadEntity& e, const CCadEntity& old, int i, CPoint2D p) {
  const CLinearDimData* was = old.GetLinearDimData();
  CLinearDimData* d = e.GetLinearDimData();
  if (!was || !d || i > 4) return false;
  if (i <= 1) {
    (i == 0 ? d->m_ptOrigin1 : d->m_ptOrigin2) = p;
    // The middle is taken from the state before the step, since the definition point in d has
    // already moved.
    e.SetLinearDimGeometry(
        CPoint2D((was->m_ptTip1.x + was->m_ptTip2.x) / 2.0, (was->m_ptTip1.y + was->m_ptTip2.y) / 2.0));
    if (was->m_bTextPlaced) d->m_ptText = was->m_ptText;
  } else if (i <= 3) {
    e.SetLinearDimGeometry(p);
    if (was->m_bTextPlaced) {
      const CPoint2D& tip = i == 2 ? d->m_ptTip1 : d->m_ptTip2;
      const CPoint2D& oldTip = i == 2 ? was->m_ptTip1 : was->m_ptTip2;
      // The text gets the same shift as the dragged tip: a tip going from (0,0) to (0,5) lifts the
      // text by 5.
      d->m_ptText = CPoint2D(was->m_ptText.x + tip.x - oldTip.x, was->m_ptText.y + tip.y - oldTip.y);
    }
  } else {
    d->m_ptText = p;
  }
  // Text that was dragged once counts as placed from then on, so later drags of the other grips
  // respect its position.
  if (i == 4 || was->m_bTextPlaced) d->m_bTextPlaced = 1;
  e.RegenerateDimension();
  return true;
}

// A corner grip resizes the area about the opposite corner (the sizes kept in paper units); with a
// paper format the area keeps its size and moves instead.
bool DragPrintAreaCorner(CCadEntity& e, const CCadEntity& old, int i, CPoint2D p) {
  CPrintSheetData* sheet = e.GetPrintSheet();
  CPointList grips;
  old.GetGrips(grips, 1);
  if (!sheet || i > 3 || grips.GetSize() < 4) return false;
  const CPoint2D* grip = grips.GetAt(i);
  if (!sheet->m_strPaperFormat.empty()) {
    e.Move(p.x - grip->x, p.y - grip->y);
    return true;
  }
  // The corners run round the sheet, so the opposite one is two further on: corner 3 faces corner
  // 1.
  const CPoint2D* opposite = grips.GetAt((i + 2) % 4);
  const double dx = p.x - opposite->x, dy = p.y - opposite->y;
  const double c = std::cos(sheet->m_dRotation), s = std::sin(sheet->m_dRotation);
  // The diagonal is projected onto the sheet's turned axes before it is scaled to paper. At a
  // rotation of 90 degrees, dx = 30 and dy = 20 give 20 for the width and 30 for the height in
  // drawing units.
  const double width = sheet->DrawingToPaper(std::fabs(dx * c + dy * s));
  const double height = sheet->DrawingToPaper(std::fabs(dy * c - dx * s));
  // A corner dropped on a side through the opposite corner would leave no width or height.
  if (width < 1e-7 || height < 1e-7) return false;
  sheet->m_dAreaWidth = width;
  sheet->m_dAreaHeight = height;
  // The middle of the diagonal is the centre at any rotation, so the opposite corner stays put.
  sheet->m_ptCenter = CPoint2D((opposite->x + p.x) / 2.0, (opposite->y + p.y) / 2.0);
  if (sheet->m_bFitToDrawing != 1) e.RegeneratePrintSheet(nullptr, nullptr);
  return true;
}

// The angular dimension's lines' ends, its arc's radius or its label, each placed again through
// the current text point.
bool DragAngularDimGrip(CCadEntity& e, int i, CPoint2D p, const CGripDragCompanions& with) {
  CAngularDimData* d = e.GetAngularDimData();
  if (!d || i < 0 || i > 5) return false;
  if (i == 5) {
    d->m_ptText = p;
    d->m_bTextPosFixed = 1;
    e.RegenerateAngularDim();
    return true;
  }
  if (i <= 1) {
    (i == 0 ? d->m_ptLine1End : d->m_ptLine2End) = p;
    // These entries are cleared only when a line's end moves; radius and label drags leave them.
    std::fill(d->m_nReserved, d->m_nReserved + 4, 0u);
  } else {
    // Grips 2 to 4 all set the radius alone, so the direction of the point from the centre does
    // not matter.
    d->m_dRadius = std::hypot(p.x - d->m_ptCenter.x, p.y - d->m_ptCenter.y);
    Put(with.anchor, d->m_ptCenter);
  }
  e.FitAngularDimToPoints(e.GetAngularDimTextPoint());
  return true;
}

// The radial dimension's circle point, ray point or label.
bool DragRadialDimGrip(CCadEntity& e, int i, CPoint2D p) {
  CRadialDimData* d = e.GetRadialDimData();
  if (!d || i < 0 || i > 2) return false;
  const double distance = std::hypot(p.x - d->m_ptCenter.x, p.y - d->m_ptCenter.y);
  const double direction = std::atan2(p.y - d->m_ptCenter.y, p.x - d->m_ptCenter.x);
  if (i == 0) {
    // Refused because a circle point on the centre would give neither a radius nor a direction.
    if (distance <= 1e-7) return false;
    d->m_dRadius = distance;
    d->m_dAngle = direction;
    d->m_nReserved[0] = d->m_nReserved[1] = 0;
  } else if (i == 1) {
    // The ray point turns the dimension and moves its text along the ray, but leaves the radius
    // alone.
    d->m_dTextDistance = distance;
    d->m_dAngle = direction;
  } else {
    d->m_ptTextPos = p;
    d->m_bTextPosSet = 1;
  }
  e.RegenerateRadialDim();
  return true;
}

bool DragPrimary(CCadEntity& e, const CCadEntity& old, double x, double y, int i,
                 const CGripDragCompanions& with) {
  const CPoint2D p(x, y);
  switch (old.GetType()) {
    case KIND_LINE:
    case KIND_CONSTRUCTION_LINE:
    case KIND_RAY: {
      CPoint2D s, t;
      if (!old.GetEndPointPt(0, &s, old.GetPath(1)) || !old.GetEndPointPt(1, &t, old.GetPath(1)) || i > 1)
        return false;
      const CPoint2D fixed = i == 0 ? t : s;
      Put(with.anchor, fixed);
      // A drag onto the fixed end would collapse the line into a point.
      if (std::fabs(p.x - fixed.x) <= 1e-7 && std::fabs(p.y - fixed.y) <= 1e-7) return false;
      // The old kind is passed on, so a ray or construction line does not turn into a plain line.
      return MakeLine(e, i == 0 ? p : s, i == 0 ? t : p, static_cast<int16_t>(old.GetType())) != 0;
    }
    case KIND_ARC:
      // Only the two ends are handled here; MoveArcGrip changes an arc's radius.
      return i <= 1 && DragArcEnd(e, old, i, p, with);
    case KIND_CIRCLE: {
      GkPoint c;
      if (!GkArcGetCentre(old.GetPath(1), &c)) return false;
      Put(with.anchor, CPoint2D(c.x, c.y));
      Put(with.reference, CPoint2D(c.x, c.y));
      // Every circle grip does the same: the centre holds and the radius becomes the distance to
      // the point.
      return MakeCircle(e, CPoint2D(c.x, c.y), std::hypot(x - c.x, y - c.y)) != 0;
    }
    case KIND_POLYLINE:
    case KIND_PATH_TEXT: {
      if (!DragPathVertex(e, e.GetPath(1), i, p, true, true, with.memo)) return false;
      e.RecalcPathBounds(e.GetPath(1));
      // The text is laid out only after the path has its new shape, since it follows that path.
      if (e.GetType() == KIND_PATH_TEXT) e.LayoutPathText();
      return true;
    }
    case KIND_SPLINE: {
      const CSplineData* data = old.GetSplineData();
      if (!data || i >= data->points.GetSize()) return false;
      CPointList points(data->points);
      // A position the spline cannot take leaves the points as they were; the curve is still
      // rebuilt from them and the step counts as done.
      if (CanMoveSplinePoint(points, i, p)) {
        points.GetAt(i)->x = x;
        points.GetAt(i)->y = y;
      }
      return RebuildSplineFrom(e, *data, points) != 0;
    }
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
      return i <= 3 && DragEllipseRadius(e, old, i, p, with);
    case KIND_POINT: {
      GkPoint c;
      if (i != 0 || !GkArcGetCentre(old.GetPath(1), &c)) return false;
      e.Move(x - c.x, y - c.y);
      if (with.reference) LineTo(with.preview, *with.reference, p);
      return true;
    }
    case KIND_SMART_SHAPE:
      return DragSmartShapeGrip(e, i, p);
    case KIND_REGION:
      return DragRegionVertex(e, i, p, with.memo);
    case KIND_TEXT:
    case KIND_ATTRIBUTE: {
      CTextData* text = e.GetTextData();
      if (!text || i != 0) return false;
      text->m_ptInsert = CPoint2D(x, y);
      e.RegenerateText();
      return true;
    }
    case KIND_RTF_TEXT:
    case KIND_RASTER_IMAGE:
      return DragFrameCorner(e, old, i, p);
    case KIND_DIM_ARC:
      return DragArcDimGrip(e, i, p, with);
    case KIND_DIM_LINEAR:
      return DragLinearDimGrip(e, old, i, p);
    case KIND_DIM_ORDINATE:
      if (COrdinateDimData* d = e.GetOrdinateDimData(); d && i <= 1) {
        if (i == 0) {
          d->m_ptFeature = p;
          d->m_nReserved[0] = d->m_nReserved[1] = 0;
        } else {
          d->m_ptLeaderEnd = p;
        }
        e.RegenerateOrdinateDim();
        return true;
      }
      return false;
    case KIND_DIM_ANGULAR:
      return DragAngularDimGrip(e, i, p, with);
    case KIND_DIM_RADIAL:
      return DragRadialDimGrip(e, i, p);
    case KIND_DIM_TOLERANCE: {
      // The frame moves whole with any of its corners but the first.
      CSegment2D s;
      // Grip i sits at the end of segment i - 1. The first grip does nothing here but is no
      // failure, while a later one without a readable segment is.
      if (i <= 0 || !old.GetSegment(s, i - 1, false, old.GetPath(1))) return i == 0;
      e.Move(x - s.endX, y - s.endY);
      return true;
    }
    case KIND_DIM_LEADER:
      // The point's own flag is carried over into the new value, so only its position changes.
      if (CLeaderData* d = e.GetLeaderData(); d && i < d->GetSize()) {
        *d->GetAt(i) = CPoint2D(x, y, d->GetAt(i)->flag);
        e.RegenerateLeaderDim();
        return true;
      }
      return false;
    case KIND_BLOCK_INSERT:
    case KIND_XREF: {
      const CPoint2D at = old.GetType() == KIND_XREF ? e.GetXRefInsertPoint() : e.GetBlockInsertPoint();
      e.Move(x - at.x, y - at.y);
      return true;
    }
    case KIND_PRINT_AREA:
      return DragPrintAreaCorner(e, old, i, p);
    default:
      // Kinds without a case are left unchanged, and true avoids a needless restore.
      return true;
  }
}

}  // namespace

void MovePrimaryGrip(CCadEntity& e, double x, double y, int i, const CGripDragCompanions& with) {
  // A negative index means that no primary grip is dragged; MoveGrip passes its index on unchecked
  // and relies on this.
  if (i < 0) return;
  RunGripStep(e, [&](const CCadEntity& before) { return DragPrimary(e, before, x, y, i, with); });
}

void MoveGrips(CCadEntity& e, double dx, double dy, const std::vector<int32_t>& indices) {
  for (const int32_t i : indices) {
    // The grips are read again for each index, because the move before may have shifted them. For
    // the line (0,0)-(10,0) moved by (5,0), grip 0 goes to (5,0) first and grip 1 then from (10,0)
    // to (15,0).
    CPointList grips;
    e.GetGrips(grips, 1);
    if (const CPoint2D* grip = grips.GetAt(i)) MovePrimaryGrip(e, grip->x + dx, grip->y + dy, i);
  }
}

void MoveGrip(CCadEntity& e, double x, double y, int primary, int secondary,
              const CGripDragCompanions& with) {
  // A smart shape is let through without a path because its drag works on its own corner points.
  if (!e.GetPath(1) && e.GetType() != KIND_SMART_SHAPE) return;
  MovePrimaryGrip(e, x, y, primary, with);
  MoveSecondaryGrip(e, x, y, secondary, with);
  // The flattened path and the caches go only after both drags, so nothing built from a shape
  // between the two is kept.
  e.FreeFlattenedPath();
  e.SetModified(true);
  e.InvalidateCaches();
}

void MoveArcGrip(CCadEntity& e, double x, double y, int i, const CGripDragCompanions& with) {
  if (e.GetType() != KIND_ARC || i < 0) return;
  RunGripStep(e, [&](const CCadEntity& old) {
    GkPoint c;
    double r = 0.0, a0 = 0.0, sweep = 0.0;
    if (!ArcData(old, &c, &r, &a0, &sweep)) return false;
    const CPoint2D centre(c.x, c.y);
    // Anchor and reference are given before the radius is tested, so they are set even when the
    // step is then refused.
    Put(with.anchor, centre);
    Put(with.reference, centre);
    const double radius = std::hypot(x - c.x, y - c.y);
    // Start angle and sweep stay and only the radius follows the point. A quarter arc of radius 10
    // dragged to 20 from its centre still spans 90 degrees, and its length grows from 15.71 to
    // 31.42.
    const CPoint2D start(c.x + radius * std::cos(a0), c.y + radius * std::sin(a0));
    double w = 0.0, chord = 0.0;
    if (radius < 1e-7 || !MakeArcStartCentreSweep(e, start, centre, sweep, nullptr, &w, &chord)) return false;
    if (with.readout) *with.readout = ArcReadout(radius, w, chord);
    return true;
  });
}
