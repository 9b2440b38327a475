// Empty bodies of the start-up steps listed in the header.
#include "shell/gui/PendingStartupSteps.h"

CProjectsDlg::CProjectsDlg(QWidget*) {}
int CProjectsDlg::DoModal() { return 0; }
