// Tracking guides of the CAM view: filling the guide list after an entered point or a grip pick,
// and pulling the cursor point onto the guides.
#include <cmath>

#include "cad/view/TrackingSnap.h"
#include "cam/view/ViewCam.h"
#include "shell/Globals.h"

void CViewCam::AddGuidesFromGrips(bool clear) {
  if (clear) ClearGuides();
  CRBKCurves* drawing = GetDrawing();
  const CGripHitLists* hits = m_fnGripHits ? m_fnGripHits() : nullptr;
  if (drawing && hits) AddGripGuidesTo(m_GuideLines, *drawing, *hits, m_Snaps, &m_ScreenContext);
}

void CViewCam::AddTrackingGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  AddTrackingGuidesTo(m_GuideLines, point, m_dLastSegmentAngle);
}

void CViewCam::AddOrthoGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  AddOrthoGuidesTo(m_GuideLines, point);
}

void CViewCam::AddDiagonalGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  AddDiagonalGuidesTo(m_GuideLines, point);
}

void CViewCam::AddTangentGuides(CPoint2D point, bool clear) {
  if (clear) ClearGuides();
  if (const CRBKCurves* drawing = GetDrawing()) AddEntityGuidesTo(m_GuideLines, *drawing, point, nullptr);
}

int CViewCam::SnapToGuides(CPoint2D& point) {
  const double reach = 2.0 * std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel));
  return SnapToGuideLines(m_GuideLines, point, reach, m_strGuideTip);
}
