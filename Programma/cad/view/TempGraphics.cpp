// Temporary graphics of the CAD view: the guide lines (tracking lines) with their builders and
// the snap onto them, the two resets of the temporary members, and their drawing over the
// drawing in the paint pass.
#include <QPainter>
#include <cmath>

#include "cad/view/TrackingSnap.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "shell/Globals.h"

namespace {

// The reach of the entity-guide candidate search about a point.
constexpr double kThroughPoint = 1e-7;

}  // namespace

// Fills, snaps to and paints the view's short-lived graphics. The guide builders add to
// m_GuideLines, either emptying it first or piling onto what is there; SnapToGuides then pulls a
// point onto that list and marks the caught guides, and DrawTempGraphics shows the result at the
// next paint.
void CViewCad::AddTrackingGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  AddTrackingGuidesTo(m_GuideLines, point, m_dLastSegmentAngle);
}

void CViewCad::AddOrthoGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  AddOrthoGuidesTo(m_GuideLines, point);
}

void CViewCad::AddDiagonalGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  AddDiagonalGuidesTo(m_GuideLines, point);
}

void CViewCad::AddEntityGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  CDocCadData* data = GetDocData();
  if (!data || !data->m_pDrawing) return;
  // The search radius of 0.0010003 is wider than the 1e-7 hit test that AddEntityGuidesTo applies
  // to each candidate afterwards.
  const std::vector<int> among = PickCandidates(point.x, point.y, 3.0 * kThroughPoint + 0.001);
  AddEntityGuidesTo(m_GuideLines, *data->m_pDrawing, point, &among);
}

void CViewCad::AddGripGuides(bool clear) {
  if (clear) ClearGuides();
  CDocCadData* data = GetDocData();
  if (data && data->m_pDrawing)
    AddGripGuidesTo(m_GuideLines, *data->m_pDrawing, m_GripIds, m_Snaps, &m_ScreenContext);
}

int CViewCad::SnapToGuides(CPoint2D& point) {
  // The reach is two pick boxes in world length, so it shrinks as the view zooms in; fabs keeps it
  // positive whatever sign the mapping gives.
  const double reach = 2.0 * std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel));
  return SnapToGuideLines(m_GuideLines, point, reach, m_strGuideTip);
}

// Empties the drag copy in m_TempDrawing[2] too, so a commit has to append that copy before
// calling this.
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
    // Unused slots have no positive type and draw nothing, so callers pass them unchecked.
    if (e.GetType() > 0 && !e.IsDeleted()) DrawEntityNow(e, kNoColor, &painter, -1);
  };
  auto drawDrawing = [&](const CRBKCurves& d) {
    for (int i = 0; i < d.GetSize(); ++i) drawEntity(*d.GetAt(i));
  };
  if ((m_bPointInput || m_nCommand == 6) && m_Snaps.m_nSmartPolarSnap) {
    painter.save();
    // Under XOR a second identical stroke erases the first; save and restore confine this mode to
    // the guides.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    for (int i = 0; i < m_GuideLines.GetSize(); ++i) drawEntity(m_GuideLines.GetAt(i)->entity);
    painter.restore();
  }
  // While a transparent command interrupts another, these drag graphics stay hidden, but the slots
  // below are still drawn.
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
