// The fuselage outlines on the project drawing.
#include "project/Outlines.h"

#include <algorithm>
#include <array>
#include <initializer_list>
#include <utility>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "project/ProjectLayers.h"

namespace {

// One default outline: its two end points, the spline's fit points and its end tangents.
struct DefaultOutline {
  CPoint2D start, end;
  std::array<CPoint2D, 4> fit;
  CPoint2D startTangent, endTangent;
};

// FitOutlines takes a point entity for the tail point when its left edge lies more than this
// beyond the old start.
constexpr double kTailPointSlack = 1.0;

void AddEndPoint(CRBKCurves& drawing, int layer, CPoint2D p) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetPoint(p.x, p.y, 0, 0, 5.0, std::string(), 0.0);
  e->SetLayer(static_cast<int16_t>(layer));
}

// Appends two point entities and one spline, which is the form FindOutlineCurves counts on. A
// second call for the same layer leaves four points there, and the outline is then no longer
// recognised.
void AddDefaultOutline(CRBKCurves& drawing, int layer, const DefaultOutline& o) {
  AddEndPoint(drawing, layer, o.start);
  AddEndPoint(drawing, layer, o.end);
  CPointList points;
  for (const CPoint2D& p : o.fit) points.AddXY(p.x, p.y, 1);
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetFitSplineWithTangents(&points, o.startTangent.x, o.startTangent.y, o.endTangent.x, o.endTangent.y);
  e->SetLayer(static_cast<int16_t>(layer));
}

bool IsLiveOn(const CCadEntity& e, int layer) { return !e.IsDeleted() && e.GetLayer() == layer; }

CPoint2D PointPosition(const CCadEntity& e) {
  // The position is read back as the middle of the entity's box: a box from 98 to 102 gives 100.
  const CExtents2D r = e.GetExtents();
  return CPoint2D((r.left + r.right) * 0.5, (r.top + r.bottom) * 0.5);
}

// The first and the last live point entity of the layer; returns how many there are.
int CollectEndPoints(const CRBKCurves& drawing, int layer, CPoint2D& first, CPoint2D& last) {
  // With one point only first is written; with more than two, last is overwritten until it holds
  // the final one. The outputs are therefore a proper pair only when the count is 2, which the
  // callers test.
  int count = 0;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    if (!IsLiveOn(e, layer) || e.GetType() != KIND_POINT) continue;
    (count == 0 ? first : last) = PointPosition(e);
    ++count;
  }
  return count;
}

// The start is the point with the smaller x; on equal x the one met later.
void OrderEnds(CPoint2D first, CPoint2D last, CPoint2D& start, CPoint2D& end) {
  if (last.x > first.x) {
    start = first;
    end = last;
  } else {
    start = last;
    end = first;
  }
}

// Shared fitting of the side or the top pair of layers.
int FitOutlines(CRBKCurves& drawing, bool side, double x1, double x2, double y, double size, int keepAspect) {
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  // Needs the end points of both views even when only one is fitted, so an incomplete top outline
  // also stops the side fitting.
  if (!FindOutlineCurves(drawing, sideStart, sideEnd, topStart, topEnd)) return 0;
  const char* first = side ? kLayerSideUpper : kLayerTopRight;
  const char* second = side ? kLayerSideLower : kLayerTopLeft;
  const int a = FindLayer(drawing, first), b = FindLayer(drawing, second);
  if (a < 0 || b < 0) return 0;
  const CPoint2D start = side ? sideStart : topStart, end = side ? sideEnd : topEnd;
  CExtents2D box;
  box.Union(GetOutlineLayerExtents(drawing, second), GetOutlineLayerExtents(drawing, first));
  // Leaves before any entity is moved; a flat box would otherwise put a zero under the division
  // for sy.
  if (box.Width() < 1e-7 || box.Height() < 1e-7) return 0;
  // An outline from 0 to 1000 fitted to x1 = 100 and x2 = 600 gets sx = 0.5, dxStart = 100 and
  // dxEnd = -400. The tail point moves from 1000 to 600; the spline end is scaled to 500 and then
  // moved to 600, so the two still meet.
  const double sx = (x2 - x1) / (end.x - start.x);
  // With keepAspect the size argument has no effect. Otherwise a box 140 high fitted to 70 gives
  // 0.5, whatever sx is.
  const double sy = keepAspect ? sx : size / box.Height();
  const double dxStart = x1 - start.x, dxEnd = x2 - end.x, dy = y - start.y;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity& e = *drawing.GetAt(i);
    if (e.IsDeleted() || (e.GetLayer() != a && e.GetLayer() != b)) continue;
    if (e.GetType() == KIND_POINT) {
      // Points are moved and not scaled, so each end needs its own x shift, chosen by where the
      // point lies before the move.
      const bool atTail = start.x + kTailPointSlack < e.GetExtents().left;
      e.Move(atTail ? dxEnd : dxStart, dy);
    } else if (e.GetType() == KIND_SPLINE) {
      // Scaling about the old start leaves that point in place, so the move after it brings it
      // exactly to (x1, y). Moving first would leave `start` as the wrong centre.
      e.ScaleXY(start, sx, sy, nullptr);
      e.Move(dxStart, dy);
    }
  }
  drawing.RecalcExtents(false);
  return 1;
}

}  // namespace

int CreateDefaultSideOutlines(CRBKCurves& drawing) {
  // Both layers are looked up before the first append, so a missing one leaves the drawing
  // unchanged.
  const int upper = FindLayer(drawing, kLayerSideUpper), lower = FindLayer(drawing, kLayerSideLower);
  if (upper < 0 || lower < 0) return 0;
  // The two halves share their ends at (0, 400) and (1000, 400); the upper one rises to 480 and
  // the lower one falls to 340.
  AddDefaultOutline(
      drawing, upper,
      {{0, 400}, {1000, 400}, {{{0, 400}, {200, 480}, {400, 480}, {1000, 400}}}, {0, 80}, {100, -10}});
  AddDefaultOutline(
      drawing, lower,
      {{0, 400}, {1000, 400}, {{{0, 400}, {200, 340}, {400, 340}, {1000, 400}}}, {0, -60}, {100, 10}});
  return 1;
}

int CreateDefaultTopOutlines(CRBKCurves& drawing) {
  const int right = FindLayer(drawing, kLayerTopRight), left = FindLayer(drawing, kLayerTopLeft);
  if (right < 0 || left < 0) return 0;
  AddDefaultOutline(drawing, right,
                    {{0, 0}, {1000, 0}, {{{0, 0}, {200, 70}, {400, 70}, {1000, 0}}}, {0, 70}, {100, -10}});
  // The mirroring starts with FindOutlineCurves, which also asks for two points on each side
  // layer. The side outlines must therefore exist before this call for the left half to be filled.
  MirrorTopOutline(drawing);
  return 1;
}

int FindOutlineCurves(const CRBKCurves& drawing, CPoint2D& sideStart, CPoint2D& sideEnd, CPoint2D& topStart,
                      CPoint2D& topEnd) {
  for (const char* name : kOutlineLayers)
    if (FindLayer(drawing, name) < 0) return 0;
  // The zeros stand in for points that are not found, since the ordered outputs are written even
  // when the counts are wrong.
  CPoint2D s1(0, 0), s2(0, 0), t1(0, 0), t2(0, 0), unused;
  const int upper = CollectEndPoints(drawing, FindLayer(drawing, kLayerSideUpper), s1, s2);
  // Only the number of points on the lower layer matters; the side's ends are taken from the upper
  // one.
  const int lower = CollectEndPoints(drawing, FindLayer(drawing, kLayerSideLower), unused, unused);
  const int right = CollectEndPoints(drawing, FindLayer(drawing, kLayerTopRight), t1, t2);
  OrderEnds(s1, s2, sideStart, sideEnd);
  OrderEnds(t1, t2, topStart, topEnd);
  return upper == 2 && lower == 2 && right == 2 ? 1 : 0;
}

int GetOutlineEndPoints(const CRBKCurves& drawing, const std::string& layer, CPoint2D& start, CPoint2D& end) {
  const int index = FindLayer(drawing, layer);
  if (index < 0) return 0;
  CPoint2D first(0, 0), last(0, 0);
  const int count = CollectEndPoints(drawing, index, first, last);
  // Runs before the count is judged. A layer with a single point at x = 5 gives (0, 0) as the
  // start and that point as the end, with the answer 0.
  OrderEnds(first, last, start, end);
  return count == 2 ? 1 : 0;
}

int MirrorTopOutline(CRBKCurves& drawing) {
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  if (!FindOutlineCurves(drawing, sideStart, sideEnd, topStart, topEnd)) return 0;
  const int right = FindLayer(drawing, kLayerTopRight), left = FindLayer(drawing, kLayerTopLeft);
  if (right < 0 || left < 0) return 0;
  // Cleared only after the checks above, so a failed call keeps the old left half; without the
  // clearing, each call would add another copy.
  ClearLayer(drawing, kLayerTopLeft);
  // Copies land at the end and are skipped there: they are not on "TOP_RIGHT".
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    if (!IsLiveOn(e, right) || (e.GetType() != KIND_SPLINE && e.GetType() != KIND_POINT)) continue;
    CCadEntity& copy = *drawing.GetAt(drawing.AddCopy(e, nullptr, CRBKCurves::kCurrentLayer));
    // The point entities need no mirroring: they are the two ends that define the axis, so they
    // lie on it.
    if (copy.GetType() == KIND_SPLINE) copy.Mirror(topStart, topEnd);
    // Set before the loop can reach the copy. Were "TOP_RIGHT" the current layer, a copy left
    // there would be mirrored and copied again.
    copy.SetLayer(static_cast<int16_t>(left));
    copy.SetSelected(false, 1);
  }
  drawing.RecalcExtents(false);
  return 1;
}

CExtents2D GetOutlineLayerExtents(const CRBKCurves& drawing, const std::string& layer) {
  CExtents2D box;
  const int index = FindLayer(drawing, layer);
  if (index < 0) return box;
  // The first box is taken as it is instead of being united with the empty start value, so a layer
  // lying between x = 100 and 200 is not stretched back to the origin.
  bool any = false;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    if (!IsLiveOn(e, index) || (e.GetType() != KIND_SPLINE && e.GetType() != KIND_POINT)) continue;
    const CExtents2D r = e.GetExtents();
    if (any)
      box.Union(box, r);
    else
      box = r;
    any = true;
  }
  return box;
}

int FitSideOutlines(CRBKCurves& drawing, double x1, double x2, double y, double height, int keepAspect) {
  return FitOutlines(drawing, true, x1, x2, y, height, keepAspect);
}

// In the top view the width lies along the drawing's y axis, so it takes the place the height has
// in the side view.
int FitTopOutlines(CRBKCurves& drawing, double x1, double x2, double y, double width, int keepAspect) {
  return FitOutlines(drawing, false, x1, x2, y, width, keepAspect);
}

int DrawOutlineBaseLines(const CRBKCurves& source, CRBKCurves& target) {
  CPoint2D sideStart, sideEnd, topStart, topEnd;
  if (!FindOutlineCurves(source, sideStart, sideEnd, topStart, topEnd)) return 0;
  for (const auto& [p, q] : {std::pair{sideStart, sideEnd}, std::pair{topStart, topEnd}}) {
    CCadEntity& line = *target.AddNew(nullptr);
    MakeLine(line, p, q, KIND_LINE);
    line.SetColor(1);
  }
  return 1;
}

CExtents2D GetOutlineExtents(CRBKCurves& drawing) {
  CExtents2D box;
  // Starts from the extents of the drawing, so the grips below can only enlarge the box.
  drawing.GetExtents(box, false);
  const int left = FindLayer(drawing, kLayerTopLeft);
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity& e = *drawing.GetAt(i);
    const CSplineData* data = e.GetType() == KIND_SPLINE ? e.GetSplineData() : nullptr;
    // Splines without end tangents add nothing, as they have no handle tips to keep in view.
    if (e.IsDeleted() || !data || !data->m_bTangents || e.GetLayer() == left) continue;
    // The grips: the fit points and the tips of the two tangent handles.
    CPointList grips;
    e.GetEditPoints(grips);
    if (const CPoint2D* first = data->points.GetAt(0))
      grips.AddXY(first->x + data->m_dStartTanX, first->y + data->m_dStartTanY, 1);
    // The tangent is a vector from the end point, not a position. For the default upper side
    // outline, (1000, 400) with the tangent (100, -10) puts the tip at (1100, 390), beyond the
    // curve itself.
    if (const CPoint2D* last = data->points.GetAt(data->points.GetSize() - 1))
      grips.AddXY(last->x + data->m_dEndTanX, last->y + data->m_dEndTanY, 1);
    for (int g = 0; g < grips.GetSize(); ++g) {
      const CPoint2D& p = *grips.GetAt(g);
      box.left = std::min(box.left, p.x);
      box.right = std::max(box.right, p.x);
      // The y axis points up here: bottom takes the smaller value and top the larger.
      box.bottom = std::min(box.bottom, p.y);
      box.top = std::max(box.top, p.y);
    }
  }
  return box;
}
