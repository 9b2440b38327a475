// Cursor snapping of the CAM view (the cursor update, grid and ortho snaps) and its temporary
// graphics.
#include <cmath>
#include <cstdlib>

#include "cad/view/TrackingSnap.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/SnapPoint.h"
#include "shell/Globals.h"

namespace {

// Turns a mouse position into the world point the CAM view works with, trying object, grid, guide,
// polar and ortho snaps, then grips and stored hits. SnapPoint runs these stages in a fixed order
// on one shared point, so a later stage starts from what an earlier one left. It rebuilds
// m_AidDrawing on each call and records the outcome in view flags such as m_bPolarSnapped and
// m_bSnapped. The remaining methods wrap the grid and ortho snaps and empty the temporary
// graphics.
constexpr double kTiny = 1e-7;
constexpr int kMarkerPixels = 8;

bool IsLineKind(int kind) {
  return kind == KIND_LINE || kind == KIND_CONSTRUCTION_LINE || kind == KIND_RAY || kind == KIND_POLYLINE;
}

}  // namespace

// After a snap, x and y are rewritten to match the snapped point. The return value is 1 when the
// press counts as dragged, tested on the incoming x and y before a snap can move them, and says
// nothing about whether a snap was found.
int CViewCam::SnapPoint(CPoint2D& point, int& x, int& y, bool emptyCandidates) {
  point = ClientToWorld(x, y);
  const int dragged = PressDragged(x, y) ? 1 : 0;
  const COptionsData& o = g_Options;
  const int magnify = m_Keys.ctrl ? o.m_nMagnifyFactor : 1;
  // Ctrl widens the hit tolerance: with a pick box of 4 and a factor of 3 it spans (4 + 1) * 3 =
  // 15 pixels instead of 5. The absolute value keeps it usable whatever sign the mapping gives.
  const double pick = std::fabs(m_Mapping.PixelsToLengthX((o.m_nPickBoxSizePixel + 1) * magnify));
  const double aperture = std::fabs(m_Mapping.PixelsToLengthX(o.m_nAutosnapMarkerSizePixel));
  auto moved = [&] { WorldToClient(point, x, y); };

  bool found = false;
  if (m_bWantPoint && m_Snaps.m_nObjectSnap) {
    CSnapPointList& list = m_pVisibleList->GetSnapList();
    double sx = point.x, sy = point.y;
    int kind = 0, entity = 0;
    found = list.FindNearest(sx, sy, aperture, &kind, &entity);
    m_nSnapKind = found ? kind : 0;
    if (found) {
      point = CPoint2D(sx, sy);
      moved();
      if (emptyCandidates) list.RemoveAll();
    }
  }
  const bool stepPoint = m_nPointInputPhase >= 1 && m_nPointInputPhase <= 3;
  if (m_Snaps.m_nGridSnap && stepPoint && GridSnap(point)) moved();

  m_bSmartPolarSnapped = m_bPolarMarker = m_bPolarSnapped = 0;
  bool tracked = false;
  // Emptied before the stages that draw aids, so the last call's circle and ray do not pile up.
  m_AidDrawing.RemoveAll();
  if ((m_bWantPoint || m_nCommand == CMD_DRAG_SELECTION) && m_Snaps.m_nSmartPolarSnap)
    m_bSmartPolarSnapped = SnapToGuides(point);
  const bool tracking = m_bTrackingActive && (m_nPointInputPhase == 2 || m_nPointInputPhase == 3);
  if (m_Snaps.m_nPolarSnap && tracking) {
    m_bPolarMarker = 1;
    m_bPolarSnapped = PolarSnapPoint(m_ptCursor, point, m_dLastSegmentAngle,
                                     2.0 * std::fabs(m_Mapping.PixelsToLengthX(o.m_nPickBoxSizePixel)));
    tracked = m_bPolarSnapped != 0;
  }
  m_bOrthoSnapped = 0;
  if (m_Snaps.m_nOrtho && tracking) {
    m_bOrthoSnapped = 1;
    OrthoSnap(point, m_ptCursor);
    tracked = true;
  }
  m_bDistanceHit = 0;
  // The distance switch is the snap switches' reserved one.
  if (m_Snaps.m_nReservedSnap && tracking) {
    m_bDistanceHit = 1;
    const double d = std::hypot(point.x - m_ptCursor.x, point.y - m_ptCursor.y);
    if (d > o.m_dTollUnits) {
      CCadEntity& circle = *m_AidDrawing.AddNew(nullptr);
      circle.SetCircle(m_ptCursor.x, m_ptCursor.y, d);
      circle.SetSelected(true, 0);
      tracked = true;
    }
  }
  if (tracked) {
    CPoint2D from = m_ptCursor, through = point;
    // A line-like rubber band starting at the reference: the ray runs on past the point.
    if (std::hypot(m_ptInput.x - m_ptCursor.x, m_ptInput.y - m_ptCursor.y) <= kTiny &&
        IsLineKind(m_TempEntity[1].GetType())) {
      // With the reference at (10, 0) and the point at (40, 0), the ray starts at (40, 0) and
      // passes through (70, 0), so it does not cover the rubber band.
      from = point;
      through = CPoint2D(2.0 * point.x - m_ptCursor.x, 2.0 * point.y - m_ptCursor.y);
    }
    CCadEntity& ray = *m_AidDrawing.AddNew(nullptr);
    ray.SetLinePath(from.x, from.y, through.x, through.y);
    ray.m_nKind = KIND_RAY;
    ray.SetSelected(true, 0);
    AddPointMarkerTo(m_AidDrawing, point, std::fabs(m_Mapping.PixelsToLengthX(kMarkerPixels)));
  }
  moved();

  m_bSnapped = 0;
  CRBKCurves* drawing = GetDrawing();
  // Grips are tried when object snap found nothing, so they cannot pull the point off an object
  // snap.
  if (drawing && !found) {
    const double grip = std::fabs(m_Mapping.PixelsToLengthX(o.m_nGripSizePixel));
    int primary = -1, secondary = -1, quarter = -1;
    double gx = point.x, gy = point.y;
    if (drawing->FindGripAt(point.x, point.y, grip, &primary, &secondary, &quarter, &gx, &gy,
                            &m_ScreenContext)) {
      point = CPoint2D(gx, gy);
      moved();
      if (primary >= 0 || secondary >= 0 || quarter >= 0) {
        m_bSnapped = 1;
        m_ptSnapped = point;
      }
    }
  }
  if (m_bHitIndexA || m_bGripSelect) {
    // There is no break on a match: each hit is measured from the point as already moved, so the
    // last one in range wins.
    for (int i = 0; i < m_HitIndex.GetSize(); ++i) {
      const CVertexHit* hit = m_HitIndex.GetAt(i);
      if (std::hypot(hit->pt.x - point.x, hit->pt.y - point.y) >= pick) continue;
      point = CPoint2D(hit->pt.x, hit->pt.y);
      m_bSnapped = 1;
      moved();
    }
  }
  return dragged;
}

int CViewCam::GridSnap(CPoint2D& point) { return GridSnapPoint(point); }

int CViewCam::OrthoSnap(CPoint2D& point, CPoint2D base) {
  if (g_Options.m_dPolarSnapStep < kTiny) return 0;
  return OrthoSnapPoint(base, point);
}

void CViewCam::ClearTempGraphics() {
  for (int i = 0; i < 4; ++i) m_TempDrawing[i].RemoveAll();
  m_AidDrawing.RemoveAll();
  for (CCadEntity& e : m_TempEntity) e.Reset(true, true);
  m_nGripEntities = 0;
}

// Unlike ClearTempGraphics, this keeps the temporary drawings, the aid drawing and the grip count.
void CViewCam::ResetTempEntities() {
  for (CCadEntity& e : m_TempEntity) e.Reset(true, true);
}
