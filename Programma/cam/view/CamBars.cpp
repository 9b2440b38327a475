// The five toolbars of View > Toolbars while a CAM document is active: shown or hidden on their
// show commands, shown when stored hidden on their customize commands.
#include "cam/view/CamMenuCommand.h"
#include "cam/view/ViewCam.h"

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
