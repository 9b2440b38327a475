// Start-up steps that do nothing in this program: each class here carries only the operations
// start-up calls, with their final signatures. A class that gains a real implementation leaves
// this file (declaration, object and empty body) and start-up calls it unchanged.
// The font size table is the drawing model's own (cad/model/FontSizeTable.h); the shared table
// libraries are cad/tables' (cad/tables/TableLibraries.h).
#pragma once

#include <string>

#include "cad/model/FontSizeTable.h"

class QWidget;

// The projects management dialog (dialog 130), run modally at the end of start-up and by the
// main window's "Projects" command.
class CProjectsDlg {
 public:
  explicit CProjectsDlg(QWidget* parent);
  int DoModal();
};

