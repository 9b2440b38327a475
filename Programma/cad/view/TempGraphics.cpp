// Temporary graphics of the CAD view: the guide lines (tracking lines) with their builders and
// the snap onto them, the two resets of the temporary members, and their drawing over the
// drawing in the paint pass.
#include <QPainter>
#include <cmath>
#include <numbers>

#include "cad/geometry/GripGuides.h"
#include "cad/geometry/PathQuery.h"
#include "cad/model/EntityRelations.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kGuideCrossingTip = 63559;
constexpr int16_t kGuideInactive = 251;
constexpr int16_t kGuideActive = 252;
constexpr double kHalfPi = std::numbers::pi / 2.0;
constexpr double kThroughPoint = 1e-7;

// The point of the guide nearest to p.
CPoint2D NearestOnGuide(const CGuideLine& g, CPoint2D p) {
  if (g.geometry == 1) {
    const double dx = p.x - g.first.x, dy = p.y - g.first.y, d = std::hypot(dx, dy);
    if (d < 1e-12) return CPoint2D(g.first.x + g.radius, g.first.y);
    return CPoint2D(g.first.x + dx * g.radius / d, g.first.y + dy * g.radius / d);
  }
  const double ux = g.second.x - g.first.x, uy = g.second.y - g.first.y, len2 = ux * ux + uy * uy;
  if (len2 < 1e-24) return g.first;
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
    from = at + v.size();
  }
  return text;
}

void SetGuideActive(CGuideLine& g, bool on) {
  g.active = on ? 1 : 0;
  g.entity.SetColor(on ? kGuideActive : kGuideInactive);
}

}  // namespace

void CViewCad::AddTrackingGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  m_GuideLines.AddGuideAtAngle(point, m_dLastSegmentAngle, GUIDE_TANG);
  m_GuideLines.AddGuideAtAngle(point, m_dLastSegmentAngle + kHalfPi, GUIDE_PERP);
  m_GuideLines.AddGuideAtAngle(point, 0.0, GUIDE_ORTHO);
  m_GuideLines.AddGuideAtAngle(point, kHalfPi, GUIDE_ORTHO);
}

void CViewCad::AddOrthoGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  m_GuideLines.AddGuideAtAngle(point, 0.0, GUIDE_ORTHO);
  m_GuideLines.AddGuideAtAngle(point, kHalfPi, GUIDE_ORTHO);
}

void CViewCad::AddDiagonalGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  m_GuideLines.AddGuideAtAngle(point, kGuide45, GUIDE_45);
  m_GuideLines.AddGuideAtAngle(point, kGuide135, GUIDE_45);
}

void CViewCad::AddEntityGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  CDocCadData* data = GetDocData();
  if (!data || !data->m_pDrawing) return;
  CRBKCurves& d = *data->m_pDrawing;
  const std::vector<int> among = PickCandidates(point.x, point.y, 3.0 * kThroughPoint + 0.001);
  for (const int i : among) {
    const CCadEntity* e = d.GetAt(i);
    if (!e || !e->IsPickable() || e->IsDeleted() || !e->HitTest(point.x, point.y, kThroughPoint, 0)) continue;
    double fx = 0.0, fy = 0.0, a = 0.0;
    if (!GetTangentAtPoint(*e, point.x, point.y, &fx, &fy, &a)) continue;
    m_GuideLines.AddGuideAtAngle(point, a, GUIDE_TANG);
    m_GuideLines.AddGuideAtAngle(point, a + kHalfPi, GUIDE_PERP);
  }
}

void CViewCad::AddGripGuides(bool clear) {
  if (clear) ClearGuides();
  CDocCadData* data = GetDocData();
  if (!data || !data->m_pDrawing) return;
  CRBKCurves& d = *data->m_pDrawing;
  for (size_t i = 0; i < m_GripIds.primaryIds.size(); ++i)
    if (CCadEntity* e = d.FindById(m_GripIds.primaryIds[i]))
      AddType1GripGuides(*e, m_GripIds.primaryIndexes[i], &m_GuideLines, m_Snaps.m_nOrtho, &m_Snaps);
  for (size_t i = 0; i < m_GripIds.secondaryIds.size(); ++i) {
    if (CCadEntity* e = d.FindById(m_GripIds.secondaryIds[i])) {
      e->BuildSecondaryGrips(&m_ScreenContext);
      AddType2GripGuides(*e, m_GripIds.secondaryIndexes[i], &m_GuideLines, m_Snaps.m_nOrtho, &m_Snaps);
    }
  }
}

int CViewCad::SnapToGuides(CPoint2D& point) {
  const CPoint2D p0 = point;
  const double t = 2.0 * std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel));
  double best = t;
  int bestIndex = -1, result = 0;
  std::vector<int> near;
  m_strGuideTip.clear();
  for (int i = 0; i < m_GuideLines.GetSize(); ++i) {
    CGuideLine& g = *m_GuideLines.GetAt(i);
    SetGuideActive(g, false);
    const CPoint2D foot = NearestOnGuide(g, p0);
    const double d = Distance(p0, foot);
    if (d <= t) near.push_back(i);
    if (d <= best) {
      point = foot;
      if (d < best) {
        best = d;
        bestIndex = i;
        result = 1;
      }
    }
  }
  if (near.size() == 2) {
    CGuideLine& a = *m_GuideLines.GetAt(near[0]);
    CGuideLine& b = *m_GuideLines.GetAt(near[1]);
    SetGuideActive(a, true);
    SetGuideActive(b, true);
    CPointList crossings;
    IntersectPaths(a.entity.GetPath(0), b.entity.GetPath(0), crossings, 1);
    const CPoint2D* nearest = nullptr;
    for (int k = 0; k < crossings.GetSize(); ++k)
      if (!nearest || Distance(*crossings.GetAt(k), p0) < Distance(*nearest, p0)) nearest = crossings.GetAt(k);
    if (nearest && Distance(*nearest, point) < t) point = CPoint2D(nearest->x, nearest->y);
    m_strGuideTip = FillStrings(platform::LoadString(kGuideCrossingTip),
                                {CGuideLine::GetKindName(a.kind), CGuideLine::GetKindName(b.kind)});
  } else if (bestIndex >= 0) {
    CGuideLine& g = *m_GuideLines.GetAt(bestIndex);
    SetGuideActive(g, true);
    m_strGuideTip = CGuideLine::GetKindName(g.kind);
  }
  return result;
}

void CViewCad::ClearDragDrawings() {
  for (CRBKCurves& d : m_TempDrawing) d.RemoveAll();
  m_AidDrawing.RemoveAll();
  m_DraggedIds.clear();
  ResetTempEntities();
}

void CViewCad::ResetTempEntities() {
  for (CCadEntity& e : m_TempEntity) e.Reset(false, false);
}

void CViewCad::DrawTempGraphics(QPainter& painter) {
  auto drawEntity = [&](const CCadEntity& e) {
    if (e.GetType() > 0 && !e.IsDeleted()) DrawEntityNow(e, kNoColor, &painter, -1);
  };
  auto drawDrawing = [&](const CRBKCurves& d) {
    for (int i = 0; i < d.GetSize(); ++i) drawEntity(*d.GetAt(i));
  };
  if ((m_bPointInput || m_nCommand == 6) && m_Snaps.m_nSmartPolarSnap) {
    painter.save();
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int i = 0; i < m_GuideLines.GetSize(); ++i) drawEntity(m_GuideLines.GetAt(i)->entity);
    painter.restore();
  }
  if (!m_bTransparent) {
    drawDrawing(m_TempDrawing[2]);
    drawDrawing(m_TempDrawing[3]);
    drawEntity(m_TempEntity[1]);
    drawEntity(m_TempEntity[2]);
    drawDrawing(m_AidDrawing);
  }
  drawEntity(m_TempEntity[3]);
  drawEntity(m_TempEntity[4]);
  drawEntity(m_TempEntity[0]);
  drawDrawing(m_TempDrawing[4]);
}
