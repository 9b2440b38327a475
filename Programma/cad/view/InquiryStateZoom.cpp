// ZOOM's input states: the first window corner, Zoom Center's centre and height prompt, and Zoom
// Dynamic, whose box is moved (state 211) or sized (state 212) by the mouse and confirmed by Enter.
#include <cmath>

#include "cad/view/CommandInterpreter.h"
#include "cad/view/InquiryStates.h"
#include "cad/view/MouseMoveShared.h"
#include "cad/view/ViewCad.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

constexpr unsigned kIdsOppositeCorner = 62929;
constexpr unsigned kIdsZoomHeight = 63328;
constexpr unsigned kIdsDynamicZoom = 63329;
constexpr double kBoxShrink = 0.9;
static_assert(kStateDynZoomMove == CEditView::kDynZoomMoving &&
              kStateDynZoomSize == CEditView::kDynZoomSizing);

}  // namespace

void ClickZoomCorner(CViewCad& v, CPoint2D point) {
  v.m_nCommand = CViewCad::CMD_ZOOM_WINDOW;
  v.m_ptWindowFirst = point;
  v.m_nInputState = 2;
  v.ShowMessage(platform::LoadString(kIdsOppositeCorner));
}

void ClickZoomCenter(CViewCad& v, CPoint2D point) {
  v.m_ptZoomCenter = point;
  v.SetCommandState(
      kStateZoomHeight,
      platform::FormatC(platform::LoadString(kIdsZoomHeight).c_str(), v.GetVisibleWorldRect().Height()),
      true);
}

void StartDynamicZoom(CViewCad& v) {
  g_bDrawCursor = false;
  if (!v.m_bCaptured) {
    if (v.m_FrameHooks.m_fnSetCapture) v.m_FrameHooks.m_fnSetCapture(true);
    v.m_bCaptured = 1;
  }
  v.SetViewCursor(CEditView::kCursorDynZoomMoving);
  const CExtents2D visible = v.GetVisibleWorldRect();
  v.m_rcDynZoom = visible;
  v.m_ptDynZoomCenter = visible.GetCenter();
  v.ZoomExtents();
  v.m_dDynZoomWidth = DynamicZoomStartWidth(visible, v.GetVisibleWorldRect(), kBoxShrink);
  v.SetCommandStateId(kStateDynZoomMove, kIdsDynamicZoom, true);
  v.ShowDynamicZoomFrame();
  v.WarpPointerTo(v.m_ptDynZoomCenter);
}

void ClickDynZoom(CViewCad& v, CPoint2D) { v.SwitchDynamicZoom(); }

void PreviewDynZoomMove(CViewCad& v) { v.FollowDynamicZoom(v.m_ptCursor, false); }

void PreviewDynZoomSize(CViewCad& v) { v.FollowDynamicZoom(v.m_ptCursor, true); }

void ConfirmDynamicZoom(CViewCad& v) {
  const CExtents2D box = v.DynamicZoomFrame();
  // A box without size shows nothing: the view stays.
  if (!box.IsEmpty()) v.ZoomToRect(box, true);
  v.m_TempEntity[3].Reset(false, false);
  v.ResetCommand(false, true, true, true);
}

// The cursor is where the pointer jumped, so the moves that follow start from there.
void CViewCad::WarpPointerTo(CPoint2D world) {
  m_ptCursor = world;
  WorldToClientPoint(world, m_ptPointerWarp[0], m_ptPointerWarp[1]);
  ++m_nPointerWarps;
  if (m_FrameHooks.m_fnWarpPointer) m_FrameHooks.m_fnWarpPointer(m_ptPointerWarp[0], m_ptPointerWarp[1]);
}
