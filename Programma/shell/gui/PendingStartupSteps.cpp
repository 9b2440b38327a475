// Empty bodies of the start-up steps listed in the header.
#include "shell/gui/PendingStartupSteps.h"

CUserCommandMenu g_UserCommandMenu;
CCommandAliasFile g_AliasFile;
CCommandCatalog g_CommandCatalog;
CCommandAliasesDlg g_AliasesDlg;

void CUserCommandMenu::LoadCommands(const std::string&) {}
void CCommandAliasFile::SetFileName(const std::string&) {}
bool CCommandAliasFile::Load() { return false; }
void CCommandCatalog::Load(const std::string&) {}
void CCommandAliasesDlg::LoadAliases() {}

CProjectsDlg::CProjectsDlg(QWidget*) {}
int CProjectsDlg::DoModal() { return 0; }
