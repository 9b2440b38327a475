// The mouse-button handlers of the CAD view: the double-click rules on the view's own clock, the
// halves of a left click, the middle button's pan and zoom to extents, the right button as Enter
// or context menu, and the zoom window started from the menu.
#include <cstdlib>

#include "cad/view/EditPanel.h"
#include "cad/view/ViewCad.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

namespace {

constexpr unsigned kIdsFirstCorner = 62890;
constexpr int kButtonLeft = 1;
constexpr int kButtonMiddle = 2;
constexpr int kButtonRight = 3;

void NotePress(const SMouseInput& in, int button) {
  g_ViewClickState.nX = in.x;
  g_ViewClickState.nY = in.y;
  g_ViewClickState.nTick = static_cast<int32_t>(in.tick);
  g_ViewClickState.nButton = button;
  g_ViewClickState.bReleased = 0;
}

void NoteRelease(const SMouseInput& in) {
  if (!in.lbutton && !in.mbutton && !in.rbutton) g_ViewClickState.bReleased = 1;
}

// Runs the handler's work; a fault inside it goes to the view's recovery with the label and the
// handler returns normally.
template <typename Work>
void Guarded(CViewCad& view, const char* label, Work work) {
  try {
    work();
  } catch (const CSeException& e) {
    view.RecoverFromException(label, e);
  }
}

// Within the double-click time of the previous press of the same button; the tick is stored
// whatever the outcome.
bool WithinDoubleClickTime(const CViewCad& v, uint32_t& lastTick, uint32_t tick) {
  const bool within = lastTick != 0 && tick - lastTick < v.m_nDoubleClickMs;
  lastTick = tick;
  return within;
}

}  // namespace

unsigned CViewCad::KeyFlags() const {
  return (m_Keys.lbutton ? MK_LBUTTON : 0u) | (m_Keys.shift ? MK_SHIFT : 0u) |
         (m_Keys.ctrl ? MK_CONTROL : 0u) | (m_Keys.mbutton ? MK_MBUTTON : 0u);
}

// ---- Left button

void CViewCad::OnLButtonDown(const SMouseInput& in) {
  TakeInputKeys(in);
  NotePress(in, kButtonLeft);
  Guarded(*this, "CViewCad::OnLButtonDown", [&] {
    const bool nearLast = std::abs(in.x - m_ptLastDown[0]) < kDoubleClickPixels &&
                          std::abs(in.y - m_ptLastDown[1]) < kDoubleClickPixels;
    if (WithinDoubleClickTime(*this, m_nLButtonTick, in.tick) && nearLast)
      OnLButtonDblClk(in);
    else
      LButtonDown(in.Flags(), in.x, in.y);
    if (m_nCommand != CMD_PICK) return;
    AddOrthoGuides(m_ptCursor, !m_bTransparent);
    if (m_Snaps.m_nSmartPolarSnap45) AddDiagonalGuides(m_ptCursor, false);
    m_ptRubberBase = m_ptCursor;
  });
}

void CViewCad::LButtonDown(unsigned, int x, int y) {
  Guarded(*this, "CViewCad::LButtonDown", [&] {
    m_ptLastDown[0] = m_ptDragAnchor[0] = x;
    m_ptLastDown[1] = m_ptDragAnchor[1] = y;
    m_bSnapped = m_Markers.gripHit = m_Markers.showBase = 0;
    m_Deferred.tangent = m_Deferred.perp = m_bCursorOnGrip = 0;
    m_bLButtonDown = 1;
    // What this press hits is decided afresh: a press on empty space is never taken for a press
    // on the selection of an earlier one.
    m_nPressKind = 0;
    int px = x, py = y;
    WorldToClientPoint(m_ptCursor, px, py);
    m_bPressAccepted = TrovaCosaHoCliccato(px, py);
    if (!m_bPressAccepted) return;
    m_ptPressWorld = m_ptCursor;
    m_bPressArmed = 1;
    m_ptPress = m_ptCursor;
  });
}

void CViewCad::OnLButtonUp(const SMouseInput& in) {
  TakeInputKeys(in);
  NoteRelease(in);
  Guarded(*this, "CViewCad::OnLButtonUp", [&] { LButtonUp(in.Flags(), in.x, in.y); });
}

void CViewCad::LButtonUp(unsigned flags, int x, int y) {
  Guarded(*this, "CViewCad::LButtonUp", [&] {
    if (!m_bPressArmed) return;
    // Accepted or not, dispatched or faulted: the release ends the button's state.
    struct SReleaseEnd {
      CViewCad& v;
      ~SReleaseEnd() {
        v.m_bPressAccepted = 1;
        v.m_Viewport.m_bScrolling = 0;
        v.m_bLButtonDown = 0;
      }
    } end{*this};
    if (!m_bPressAccepted) return;
    const int dragged = SnapCursor(m_ptCursor, x, y, true);
    ProcessClick(m_ptCursor.x, m_ptCursor.y, x, y, flags, dragged);
  });
}

void CViewCad::OnLButtonDblClk(const SMouseInput&) {
  Guarded(*this, "CViewCad::OnLButtonDblClk", [&] {
    if (m_nCommand == CMD_PICK) RunMenuCommand("PROPERTY");
  });
}

// ---- Middle button

void CViewCad::OnMButtonDown(const SMouseInput& in) {
  TakeInputKeys(in);
  NotePress(in, kButtonMiddle);
  Guarded(*this, "CViewCad::OnMButtonDown", [&] {
    m_ptDragAnchor[0] = in.x;
    m_ptDragAnchor[1] = in.y;
    m_nPressKind = 0;
    if (WithinDoubleClickTime(*this, m_nMButtonTick, in.tick)) OnMButtonDblClk(in);
  });
}

void CViewCad::OnMButtonUp(const SMouseInput& in) {
  TakeInputKeys(in);
  NoteRelease(in);
  Guarded(*this, "CViewCad::OnMButtonUp", [&] {
    SetScrollPosition(GetScrollX() + m_ptDragAnchor[0] - in.x, GetScrollY() + m_ptDragAnchor[1] - in.y, true);
    m_nCommand = m_nSavedCommand;
    m_Viewport.m_bScrolling = 0;
    m_nSavedCommand = 0;
    Redraw();
  });
}

void CViewCad::OnMButtonDblClk(const SMouseInput&) {
  Guarded(*this, "CViewCad::OnMButtonDblClk", [&] { ZoomExtents(); });
}

// ---- Right button

void CViewCad::OnRButtonDown(const SMouseInput& in) {
  TakeInputKeys(in);
  NotePress(in, kButtonRight);
  Guarded(*this, "CViewCad::OnRButtonDown", [&] {
    if (WithinDoubleClickTime(*this, m_nRButtonTick, in.tick)) OnRButtonDblClk(in);
  });
}

void CViewCad::OnRButtonUp(const SMouseInput& in) {
  TakeInputKeys(in);
  NoteRelease(in);
  Guarded(*this, "CViewCad::OnRButtonUp", [&] {
    const COptionsData& o = g_Options;
    const bool quick = in.tick - m_nRButtonTick <= static_cast<uint32_t>(o.m_nPopUpMenuDelayMs);
    if (o.m_nRightClickEnter && quick && !in.shift) {
      if (!in.lbutton && !in.mbutton) EseguiRigaComando();
      return;
    }
    ShowContextMenu(in.x, in.y);
  });
}

void CViewCad::OnRButtonDblClk(const SMouseInput&) {
  Guarded(*this, "CViewCad::OnRButtonDblClk", [] {});
}

// ---- Zoom window

void CViewCad::OnZoomWindow() {
  const bool running = m_nCommand != CMD_PICK;
  ShowMessage(platform::LoadString(kIdsFirstCorner));
  SaveCommandState();
  m_nInputState = 1;
  m_nCommand = CMD_ZOOM_WINDOW;
  m_nRubberMode = 0;
  m_bPointInput = 0;
  if (running) {
    Redraw();
  } else {
    OnPaint();
    if (m_fnUpdateWindow) m_fnUpdateWindow();
  }
}
