// ZOOM Dynamic of the CAM view: a frame with the aspect of the view it started from, moved and
// sized by the mouse over the drawing's extents.
#include "cad/view/MouseMoveShared.h"
#include "cam/view/CamCommand.h"
#include "cam/view/ViewCam.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsDynamicZoom = 63329;
// Each side moves inwards by a tenth of the frame per step until it fits.
constexpr double kFrameShrink = 0.8;
static_assert(CViewCam::STATE_ZOOM_DYNAMIC == CEditView::kDynZoomMoving &&
              CViewCam::STATE_ZOOM_DYNAMIC_SIZE == CEditView::kDynZoomSizing);

}  // namespace

void CViewCam::StartDynamicZoom() {
  g_bDrawCursor = false;
  if (m_FrameHooks.m_fnSetCapture) m_FrameHooks.m_fnSetCapture(true);
  SetViewCursor(kCursorDynZoomMoving);
  const CExtents2D visible = GetVisibleWorldRect();
  m_ptDynZoomCenter = visible.GetCenter();
  OnZoomExtents();
  m_dDynZoomWidth = DynamicZoomStartWidth(visible, GetVisibleWorldRect(), kFrameShrink);
  m_rcDynZoom = DynamicZoomBox(m_ptDynZoomCenter, m_dDynZoomWidth, visible);
  SetInputStateId(STATE_ZOOM_DYNAMIC, kIdsDynamicZoom, 0);
  WarpPointerTo(m_ptDynZoomCenter);
}

void CViewCam::ConfirmDynamicZoom() {
  const CExtents2D frame = DynamicZoomFrame();
  m_TempEntity[3].Reset(true, true);
  // A frame without size shows nothing: the view stays.
  if (!frame.IsEmpty()) ZoomToRect(frame);
}

void CViewCam::WarpPointerTo(CPoint2D world) {
  m_ptMouse = world;
  int x = 0, y = 0;
  WorldToClient(world, x, y);
  m_Viewport.m_ptLastMouse[0] = x;
  m_Viewport.m_ptLastMouse[1] = y;
  if (m_FrameHooks.m_fnWarpPointer) m_FrameHooks.m_fnWarpPointer(x, y);
}
