// The CAM command line's text logic.
#include "cam/view/ViewCam_EditPanel.h"

#include "shell/Globals.h"
#include "shell/OptionsData.h"

CViewCam_EditPanel::CViewCam_EditPanel() {
  // A log without a line break past its first 50 characters keeps its length.
  m_bCutLongLine = 0;
}

void CViewCam_EditPanel::OnInitialUpdate() {
  CViewCad_EditPanel::OnInitialUpdate();
  SetText(m_strDefaultPrompt);
}

uint32_t CViewCam_EditPanel::TextColor() { return static_cast<uint32_t>(g_Options.m_crCamEditViewText); }

uint32_t CViewCam_EditPanel::BackgroundColor() {
  return static_cast<uint32_t>(g_Options.m_crCamEditViewBack);
}
