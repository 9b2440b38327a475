// The click dispatcher of the CAD view: a click or a typed point, first by the input state (the
// window states here, the command steps through their rows), then by the view's interaction mode
// (picking, zoom and selection windows, pan, the drags through their rows).
#include <cmath>

#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "drawing/model/RBKCurves.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"

namespace {

constexpr unsigned kIdsOppositeCorner = 62929;
constexpr unsigned kIdsSelected = 62937;
// The zoom window grows by this per cent of its width and height on each side.
constexpr double kZoomWindowMarginPercent = 5.0;
constexpr int kStateWindowFirst = 1;
constexpr int kStateWindowSecond = 2;

int SelectedCount(const CViewCad& v) {
  const CRBKCurves* d = v.GetDocDrawing();
  return d ? d->CountSelected() : 0;
}

// Input states 0 to 2: the corners of the selection and zoom windows.
void ClickWindowState(CViewCad& v, CPoint2D click) {
  switch (v.m_nInputState) {
    case 0:
      v.m_ptWindowFirst = click;
      return;
    case kStateWindowFirst:
      v.m_ptWindowFirst = click;
      v.m_nInputState = kStateWindowSecond;
      v.ShowMessage(platform::LoadString(kIdsOppositeCorner));
      return;
    case kStateWindowSecond:
      v.m_ptWindowSecond = click;
      v.m_nInputState = 0;
      v.ShowMessage(std::string());
      v.m_TempEntity[0].Reset(false, false);
      v.OnPaint();
      if (v.m_fnUpdateWindow) v.m_fnUpdateWindow();
      return;
    default:
      if (const SStateClickRow* row = FindStateClick(v.m_nInputState)) row->click(v, click);
  }
}

// Mode 0: a pick at the click, or the start of a selection window when nothing is there.
void ClickPicking(CViewCad& v, CPoint2D click, unsigned flags) {
  if (v.m_nPressKind == 2) return;
  const int picked = v.SelezionaEx(click, (flags & MK_SHIFT) != 0, v.m_strPendingCommand.empty() ? 1 : 0,
                                   nullptr, nullptr, nullptr);
  if (picked == 0) {
    v.m_nCommand = CViewCad::CMD_SELECT_WINDOW;
    v.m_nInputState = kStateWindowSecond;
    return;
  }
  // A cancelled choice picks nothing and starts nothing.
  if (picked < 0) return;
  v.Redraw();
  v.ShowMessage(CViewCad::FormatId(kIdsSelected, SelectedCount(v)));
  if (v.m_nResumeState == CViewCad::STATE_PENDING_SELECTION) {
    v.ClearDragDrawings();
    v.Redraw();
    if (CViewCad_EditPanel* panel = v.GetEditPanel())
      panel->Prompt(v.m_strResumePrompt, true, CViewCad_EditPanel::kLimit);
  } else if (v.m_bGripSelect) {
    v.ClearDragDrawings();
    v.Redraw();
  } else {
    v.ResetCommand(false, false, true, true);
  }
}

// Mode 3 after the second corner: zoom to the window grown by 5 per cent on each side.
void ClickZoomWindow(CViewCad& v) {
  if (v.m_nInputState != 0) return;
  CExtents2D r;
  r.SetFromPoints(v.m_ptWindowFirst, v.m_ptWindowSecond);
  r.InflatePercent(kZoomWindowMarginPercent);
  v.ZoomToRect(r, true);
  v.m_nCommand = CViewCad::CMD_PICK;
  v.RestoreCommandState(true);
}

// Mode 4 after the second corner: the window selects.
void ClickSelectionWindow(CViewCad& v, unsigned flags) {
  if (v.m_nInputState != 0) return;
  v.Seleziona(v.m_ptWindowFirst, v.m_ptWindowSecond, (flags & MK_SHIFT) != 0,
              v.m_strPendingCommand.empty() ? 1 : 0);
  v.ShowMessage(CViewCad::FormatId(kIdsSelected, SelectedCount(v)));
  v.m_nCommand = v.m_nSavedCommand;
  v.m_nSavedCommand = 0;
  v.ResetCommand(false, false, true, true);
  v.Redraw();
}

}  // namespace

void CViewCad::ProcessClick(double x, double y, int px, int py, unsigned flags, int dragged) {
  if (!m_bLButtonDown) return;
  if (m_nRubberMode == 2 && !dragged)
    m_dLastSegmentAngle = std::atan2(y - m_ptRubberBase.y, x - m_ptRubberBase.x);
  m_ptCursor = CPoint2D(x, y);
  m_bHasLastPoint = 1;
  m_ptLast = m_ptCursor;
  if (!dragged) {
    if (!m_bTransparent) m_ptRubberBase = m_ptCursor;
    const bool clear = !m_bTransparent;
    if (m_nRubberMode == 2) {
      AddTrackingGuides(m_ptLast, clear);
    } else if (m_nRubberMode == 1) {
      AddOrthoGuides(m_ptLast, clear);
      if (m_Snaps.m_nSmartPolarSnap45) AddDiagonalGuides(m_ptLast, false);
    }
    if (m_nRubberMode <= 2) AddEntityGuides(m_ptLast, clear && m_nRubberMode == 0);
  }
  if (!m_bCursorOnGrip && !dragged) m_ptBase = m_ptLast;
  if (px == -1 && py == -1) WorldToClientPoint(m_ptCursor, px, py);
  CDiagLog::AddPoint(x, y);
  // The mode is the command that received the click: a step that ends its command must not
  // make the same click a pick.
  const int mode = m_nCommand;
  if (!dragged) ClickWindowState(*this, m_ptCursor);

  switch (mode) {
    case CMD_PICK:
      ClickPicking(*this, m_ptCursor, flags);
      break;
    case CMD_ZOOM_WINDOW:
      ClickZoomWindow(*this);
      break;
    case CMD_SELECT_WINDOW:
      ClickSelectionWindow(*this, flags);
      break;
    case CMD_PAN:
      SetScrollPosition(GetScrollX() + m_ptDragAnchor[0] - px, GetScrollY() + m_ptDragAnchor[1] - py, true);
      m_nCommand = m_nSavedCommand;
      m_nSavedCommand = 0;
      Redraw();
      break;
    default:
      if (const SModeClickRow* row = FindModeClick(mode)) row->click(*this, m_ptCursor);
  }
  m_Viewport.m_bScrolling = 0;
  MouseMove(m_ptCursor.x, m_ptCursor.y, -1, -1, 0, 0);
}

void CViewCad::EnterPoint(const CPoint2D& point) {
  m_ptCursor = point;
  m_ptPressWorld = point;
  m_bPressArmed = 1;
  m_ptPress = point;
  m_bNoDrag = 1;
  MouseMove(point.x, point.y, -1, -1, 0, 0);
  m_bLButtonDown = 1;
  struct SButtonUp {
    CViewCad& v;
    ~SButtonUp() { v.m_bLButtonDown = 0; }
  } up{*this};
  ProcessClick(point.x, point.y, -1, -1, 0, 0);
}
