// Guide lines that the CAD and CAM views share: building them through entered points, entity
// tangents and grips, and pulling the cursor point onto them or onto the crossing of two.
#include <cmath>
#include <initializer_list>
#include <numbers>

#include "cad/view/TrackingSnap.h"
#include "drawing/geometry/GripGuides.h"
#include "drawing/geometry/GuideLine.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/OptionsData.h"

namespace {

// Builds guide lines and catches a cursor point on them. The builders only append to the caller's
// list, as lines through a point at given angles or from entities and grips. SnapToGuideLines then
// measures the point against each guide, records the caught ones in their active flag and colour,
// and returns the moved point with its tip text. The list is the only state passed between the two
// stages.
constexpr unsigned kGuideCrossingTip = 63559;
constexpr int16_t kGuideInactive = 251;
constexpr int16_t kGuideActive = 252;
constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kThroughPoint = 1e-7;

// The point of the guide nearest to p.
CPoint2D NearestOnGuide(const CGuideLine& g, CPoint2D p) {
  // Geometry 1 is a circle about first, so the point is pushed along its ray from the centre to
  // the radius.
  if (g.geometry == 1) {
    const double dx = p.x - g.first.x, dy = p.y - g.first.y, d = std::hypot(dx, dy);
    // At the centre all directions are equally near; the +x one is taken, which also avoids
    // dividing by zero.
    if (d < 1e-12) return CPoint2D(g.first.x + g.radius, g.first.y);
    return CPoint2D(g.first.x + dx * g.radius / d, g.first.y + dy * g.radius / d);
  }
  const double ux = g.second.x - g.first.x, uy = g.second.y - g.first.y, len2 = ux * ux + uy * uy;
  // The length is squared here, so 1e-24 stands for a length of 1e-12.
  if (len2 < 1e-24) return g.first;
  // t is not clamped, so the guide counts as endless. For first (0, 0), second (2, 0) and p (6,
  // 3), t is 12 / 4 = 3 and the foot is (6, 0).
  const double t = ((p.x - g.first.x) * ux + (p.y - g.first.y) * uy) / len2;
  return CPoint2D(g.first.x + t * ux, g.first.y + t * uy);
}

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

// The format with each "%s" filled in turn.
std::string FillStrings(std::string text, std::initializer_list<std::string> values) {
  size_t from = 0;
  for (const std::string& v : values) {
    const size_t at = text.find("%s", from);
    if (at == std::string::npos) break;
    text.replace(at, 2, v);
    // The search resumes behind the inserted value, so a "%s" inside a value is not filled itself.
    from = at + v.size();
  }
  return text;
}

void SetGuideActive(CGuideLine& g, bool on) {
  g.active = on ? 1 : 0;
  g.entity.SetColor(on ? kGuideActive : kGuideInactive);
}

}  // namespace

void AddTrackingGuidesTo(CGuideLineList& list, CPoint2D p, double lastAngle) {
  list.AddGuideAtAngle(p, lastAngle, GUIDE_TANG);
  list.AddGuideAtAngle(p, lastAngle + kHalfPi, GUIDE_PERP);
  AddOrthoGuidesTo(list, p);
}

void AddOrthoGuidesTo(CGuideLineList& list, CPoint2D p) {
  list.AddGuideAtAngle(p, 0.0, GUIDE_ORTHO);
  list.AddGuideAtAngle(p, kHalfPi, GUIDE_ORTHO);
}

void AddDiagonalGuidesTo(CGuideLineList& list, CPoint2D p) {
  list.AddGuideAtAngle(p, kGuide45, GUIDE_45);
  list.AddGuideAtAngle(p, kGuide135, GUIDE_45);
}

void AddEntityGuidesTo(CGuideLineList& list, const CRBKCurves& drawing, CPoint2D p,
                       const std::vector<int>* among) {
  auto tryEntity = [&](int i) {
    const CCadEntity* e = drawing.GetAt(i);
    // Candidates may come from a coarser search, so each one must pass the exact hit test before
    // it gives a tangent.
    if (!e || !e->IsPickable() || e->IsDeleted() || !e->HitTest(p.x, p.y, kThroughPoint, 0)) return;
    double fx = 0.0, fy = 0.0, a = 0.0;
    if (!GetTangentAtPoint(*e, p.x, p.y, &fx, &fy, &a)) return;
    list.AddGuideAtAngle(p, a, GUIDE_TANG);
    list.AddGuideAtAngle(p, a + kHalfPi, GUIDE_PERP);
  };
  if (among) {
    for (const int i : *among) tryEntity(i);
  } else {
    for (int i = 0; i < drawing.GetSize(); ++i) tryEntity(i);
  }
}

void AddGripGuidesTo(CGuideLineList& list, CRBKCurves& drawing, const CGripHitLists& hits,
                     const CSnapSwitches& switches, CRenderContext* context) {
  // Ids and indexes are parallel lists; the loop stops at the shorter one.
  for (size_t i = 0; i < hits.primaryIds.size() && i < hits.primaryIndexes.size(); ++i)
    if (CCadEntity* e = drawing.FindById(hits.primaryIds[i]))
      AddType1GripGuides(*e, hits.primaryIndexes[i], &list, switches.m_nOrtho, &switches);
  for (size_t i = 0; i < hits.secondaryIds.size() && i < hits.secondaryIndexes.size(); ++i) {
    if (CCadEntity* e = drawing.FindById(hits.secondaryIds[i])) {
      // The secondary grips are built before AddType2GripGuides works on the entity.
      e->BuildSecondaryGrips(context);
      AddType2GripGuides(*e, hits.secondaryIndexes[i], &list, switches.m_nOrtho, &switches);
    }
  }
}

int SnapToGuideLines(CGuideLineList& list, CPoint2D& point, double reach, std::string& text) {
  // Distances to the guides are taken from the original point, since point is overwritten during
  // the loop.
  const CPoint2D p0 = point;
  double best = reach;
  int bestIndex = -1, result = 0;
  std::vector<int> near;
  text.clear();
  for (int i = 0; i < list.GetSize(); ++i) {
    CGuideLine& g = *list.GetAt(i);
    // Each guide is switched off first, so a highlight from an earlier call does not survive.
    SetGuideActive(g, false);
    const CPoint2D foot = NearestOnGuide(g, p0);
    const double d = Distance(p0, foot);
    if (d <= reach) near.push_back(i);
    if (d <= best) {
      point = foot;
      if (d < best) {
        best = d;
        bestIndex = i;
        result = 1;
      }
    }
  }
  // Exactly two guides in reach make a crossing; with three or more, the nearest guide alone is
  // used. For the cursor at (3, 4), reach 10 and the two axes as guides, the loop leaves point at
  // (0, 4), and the crossing (0, 0), 4 away, then replaces it.
  if (near.size() == 2) {
    CGuideLine& a = *list.GetAt(near[0]);
    CGuideLine& b = *list.GetAt(near[1]);
    SetGuideActive(a, true);
    SetGuideActive(b, true);
    CPointList crossings;
    IntersectPaths(a.entity.GetPath(0), b.entity.GetPath(0), crossings, 1);
    const CPoint2D* nearest = nullptr;
    for (int k = 0; k < crossings.GetSize(); ++k)
      if (!nearest || Distance(*crossings.GetAt(k), point) < Distance(*nearest, point))
        nearest = crossings.GetAt(k);
    // The crossing is measured from the foot already found, not from the cursor. Parallel guides
    // have no crossing, and point then stays on that foot.
    if (nearest && Distance(*nearest, point) < reach) point = CPoint2D(nearest->x, nearest->y);
    text = FillStrings(platform::LoadString(kGuideCrossingTip),
                       {CGuideLine::GetKindName(a.kind), CGuideLine::GetKindName(b.kind)});
  } else if (bestIndex >= 0) {
    CGuideLine& g = *list.GetAt(bestIndex);
    SetGuideActive(g, true);
    text = CGuideLine::GetKindName(g.kind);
  }
  return result;
}
