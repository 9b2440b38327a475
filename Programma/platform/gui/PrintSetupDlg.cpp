// The print setup dialog.
#include "platform/gui/PrintSetupDlg.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QPageSize>
#include <QRadioButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "platform/gui/PrinterList.h"
#include "platform/gui/QtPrinterService.h"

namespace platform {

namespace {

QString Text(std::string_view id) { return QString::fromStdString(LoadString(id)); }

}  // namespace

CPrintSetupDlg::CPrintSetupDlg(const DevModeBlock& block, std::vector<std::string> printers, QWidget* parent)
    : QDialog(parent),
      m_pPrinter(new QComboBox(this)),
      m_pPaper(new QComboBox(this)),
      m_pPortrait(new QRadioButton(Text("IDS_PRINT_PORTRAIT"), this)),
      m_pLandscape(new QRadioButton(Text("IDS_PRINT_LANDSCAPE"), this)),
      m_Block(block) {
  setWindowTitle(Text("IDD_PRINT_SETUP"));
  const std::string current = GetDevModeName(block);
  if (!current.empty() && std::find(printers.begin(), printers.end(), current) == printers.end())
    printers.insert(printers.begin(), current);
  for (const std::string& name : printers) m_pPrinter->addItem(QString::fromStdString(name));
  m_pPrinter->setCurrentIndex(std::max(0, m_pPrinter->findText(QString::fromStdString(current))));
  const int16_t paper = GetDevModeShort(block, kDevModePaperSizeOffset);
  for (const SPaperCode& p : GetPaperCodes()) {
    m_pPaper->addItem(QPageSize::name(p.id), p.code);
    if (p.code == paper) m_pPaper->setCurrentIndex(m_pPaper->count() - 1);
  }
  (GetDevModeOrientation(block) == kOrientationLandscape ? m_pLandscape : m_pPortrait)->setChecked(true);

  auto* layout = new QVBoxLayout(this);
  auto* printer = new QGroupBox(Text("IDS_PRINT_PRINTER"), this);
  auto* printerForm = new QFormLayout(printer);
  printerForm->addRow(Text("IDS_PRINT_SETUP_NAME"), m_pPrinter);
  layout->addWidget(printer);
  auto* row = new QHBoxLayout;
  auto* sheet = new QGroupBox(Text("IDS_PRINT_SETUP_PAPER"), this);
  auto* sheetForm = new QFormLayout(sheet);
  sheetForm->addRow(Text("IDS_PRINT_SETUP_SIZE"), m_pPaper);
  row->addWidget(sheet);
  auto* orientation = new QGroupBox(Text("IDS_PRINT_SETUP_ORIENTATION"), this);
  auto* orientationLayout = new QVBoxLayout(orientation);
  orientationLayout->addWidget(m_pPortrait);
  orientationLayout->addWidget(m_pLandscape);
  row->addWidget(orientation);
  layout->addLayout(row);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  layout->addWidget(buttons);
}

CPrintSetupDlg::~CPrintSetupDlg() = default;

DevModeBlock CPrintSetupDlg::GetDevMode() const {
  DevModeBlock block = m_Block;
  SetDevModeName(block, m_pPrinter->currentText().toStdString());
  SetDevModeOrientation(block, m_pLandscape->isChecked() ? kOrientationLandscape : kOrientationPortrait);
  if (m_pPaper->currentIndex() >= 0) {
    SetDevModeShort(block, kDevModePaperSizeOffset, static_cast<int16_t>(m_pPaper->currentData().toInt()));
    SetDevModeFormName(block, m_pPaper->currentText().toStdString());
  }
  return block;
}

bool RunPrintSetupDialog(DevModeBlock& block, QWidget* parent) {
  const CPrinterList list;
  std::vector<std::string> printers;
  for (int i = 0; i < list.GetCount(); ++i) printers.push_back(list.GetName(i));
  CPrintSetupDlg dialog(block, printers, parent);
  if (dialog.exec() != QDialog::Accepted) return false;
  block = dialog.GetDevMode();
  return true;
}

bool ChooseApplicationPrinter(QWidget* parent, const std::function<bool(DevModeBlock&)>& dialog) {
  IPrinterService& service = GetPrinterService();
  DevModeBlock block{};
  if (!service.GetDefaultDevMode(block)) {
    MessageBox(LoadString("IDS_NO_PRINTER_INSTALLED"), MsgIcon::Exclamation);
    return false;
  }
  const bool chosen = dialog ? dialog(block) : RunPrintSetupDialog(block, parent);
  if (chosen) service.SelectPrinter(block, true);
  return true;
}

}  // namespace platform
