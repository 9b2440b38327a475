// CPrintSetupDlg: the application's print setup dialog: the printer, the paper size and the
// orientation of a printer settings block.
#pragma once

#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "platform/PrinterService.h"

class QComboBox;
class QRadioButton;

namespace platform {

class CPrintSetupDlg : public QDialog {
  Q_OBJECT

 public:
  // Shows the block's printer, paper and orientation. The printers are the names to choose from;
  // the block's printer is added first when they lack it.
  CPrintSetupDlg(const DevModeBlock& block, std::vector<std::string> printers, QWidget* parent);
  ~CPrintSetupDlg() override;

  // The block with the choice: the printer's name, the paper code and form name, the orientation;
  // its other fields as given.
  DevModeBlock GetDevMode() const;

  QComboBox* m_pPrinter;
  QComboBox* m_pPaper;
  QRadioButton* m_pPortrait;
  QRadioButton* m_pLandscape;

 private:
  DevModeBlock m_Block;
};

// The print setup dialog over the block's settings (over parent), with the system's printers to
// choose from; on OK the choice goes back into the block (true).
bool RunPrintSetupDialog(DevModeBlock& block, QWidget* parent);

// The application's printer chosen: the default printer's settings go to dialog (the print setup
// dialog over parent when none is given) and its choice becomes the application's printer. False,
// after the no-printer message, when there is no printer.
bool ChooseApplicationPrinter(QWidget* parent, const std::function<bool(DevModeBlock&)>& dialog = {});

}  // namespace platform
