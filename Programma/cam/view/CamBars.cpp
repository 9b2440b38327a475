// The five toolbars of View > Toolbars while a CAM document is active (shown or hidden on their
// show commands, shown when stored hidden on their customize commands) and the editing aids at
// the cursor: the tip label and the reference graphics.
#include <cmath>

#include "cad/view/CursorTip.h"
#include "cam/view/CamCommand.h"
#include "cam/view/CamMenuCommand.h"
#include "cam/view/ViewCam.h"
#include "drawing/model/SnapPoint.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/OptionsData.h"

void CViewCam::OnShowMainToolbar() { ToggleToolBar(*this, kBarMain); }
void CViewCam::OnShowFormatToolbar() { ToggleToolBar(*this, kBarFormat); }
void CViewCam::OnShowModifyToolbar() { ToggleToolBar(*this, kBarModify); }
void CViewCam::OnShowSnapToolbar() { ToggleToolBar(*this, kBarSnap); }
void CViewCam::OnShowCamToolbar() { ToggleToolBar(*this, kBarCam); }
void CViewCam::OnCustomizeMainToolbar() { EnsureToolBarVisible(*this, kBarMain); }
void CViewCam::OnCustomizeFormatToolbar() { EnsureToolBarVisible(*this, kBarFormat); }
void CViewCam::OnCustomizeModifyToolbar() { EnsureToolBarVisible(*this, kBarModify); }
void CViewCam::OnCustomizeSnapToolbar() { EnsureToolBarVisible(*this, kBarSnap); }
void CViewCam::OnCustomizeCamToolbar() { EnsureToolBarVisible(*this, kBarCam); }

// ---- Editing aids at the cursor

namespace {

constexpr double kDegrees = 57.29577951308232;
constexpr int kTipOffset = 10;
constexpr int kKindPlain = 0;
// Reference graphics need the mouse this far from the last point, in bar offsets.
constexpr double kMinReach = 0.1;
constexpr double kBarOffset = 0.05;

// The snap in force, with " : " when there is one.
std::string SnapName(const CViewCam& v) {
  std::string name;
  if (v.m_nSnapKind > 0)
    name = GetSnapKindName(v.m_nSnapKind);
  else if (v.m_bOrthoSnapped)
    name = platform::LoadString("IDS_TIP_ORTHO_SNAP");
  else if (v.m_bPolarSnapped)
    name = platform::LoadString("IDS_TIP_POLAR_SNAP");
  else if (v.m_bSmartPolarSnapped)
    name = platform::LoadString("IDS_TIP_SMART_POLAR_SNAP") +
           (v.m_strGuideTip.empty() ? std::string() : " (" + v.m_strGuideTip + ")");
  return name.empty() ? name : name + " : ";
}

}  // namespace

void CViewCam::AddTipLabel(int kind, const std::string& text, int x, int y) {
  m_TipLabels.push_back(MakeTipLabel(kind, text, x, y));
}

void CViewCam::UpdateEditingAids() {
  m_TipLabels.clear();
  CRBKCurves& refs = m_TempDrawing[4];
  if (!g_bDrawCursor && m_nCommand != CMD_DRAG_SELECTION) return;
  const bool idleWithoutRubber = (m_nCommand == 0 || m_nCommand == cam_command::CODE_PAN) &&
                                 m_TempEntity[1].GetType() <= 0 && m_TempEntity[0].GetType() <= 0;
  if (m_nPointInputPhase == 0 || idleWithoutRubber || m_nInputState == cam_command::ST_MIRROR_KEEP_ANSWER ||
      m_nInputState == cam_command::ST_MOVE_START_POINT) {
    refs.RemoveAll();
    return;
  }
  if (g_Options.m_nShowCursorTooltip) {
    const double d = std::hypot(m_ptMouse.x - m_ptCursor.x, m_ptMouse.y - m_ptCursor.y);
    const double a = std::atan2(m_ptMouse.y - m_ptCursor.y, m_ptMouse.x - m_ptCursor.x) * kDegrees;
    const std::string text = CursorTipText(SnapName(*this), d, a);
    int x = 0, y = 0;
    WorldToClient(m_ptMouse, x, y);
    AddTipLabel(kKindPlain, text, TipLabelX(x, text, GetClientWidth()), y + kTipOffset);
  }
  refs.RemoveAll();
  const double d = std::hypot(m_ptMouse.x - m_ptLast.x, m_ptMouse.y - m_ptLast.y);
  const double off = kBarOffset * GetVisibleWorldRect().Width();
  if (!g_Options.m_nShowReferenceLines || m_TempEntity[1].GetType() <= 0 || d <= kMinReach * off) return;
  BuildReferenceGraphics(
      refs, m_ptLast, m_ptMouse, off,
      {[this](CPoint2D p, int& x, int& y) { WorldToClient(p, x, y); },
       [this](int kind, const std::string& text, int x, int y) { AddTipLabel(kind, text, x, y); }});
}
