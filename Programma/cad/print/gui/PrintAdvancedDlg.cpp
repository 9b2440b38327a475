// The advanced print settings dialog.
#include "cad/print/gui/PrintAdvancedDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// The dialog loads the tiling settings when it is built, shows them when it is initialised, and
// writes the controls back to the settings file only in OnOK, so closing it in another way leaves
// the file as it was. The two overlaps pass through the length edits, and the labels beside them
// carry the name of the display unit, which is mm as long as no global unit object exists.
std::string UnitName() { return g_pUnits && g_pUnits->IsInches() ? "inches" : "mm"; }

}  // namespace

CPrintAdvancedDlg::CPrintAdvancedDlg(QWidget* parent)
    : CContextDialog(kTemplateId, parent),
      m_strUnit(UnitName()),
      m_pOverlapX(new CNumEdit5(this)),
      m_pOverlapY(new CNumEdit5(this)),
      m_pFanfold(new QCheckBox(Text("IDS_PRINT_USE_FANFOLD"), this)),
      m_pUnitX(new QLabel(this)),
      m_pUnitY(new QLabel(this)) {
  m_Settings.Read(CIniFile());
  setWindowTitle(Text("IDD_PRINT_ADVANCED"));
  SetControlId(m_pFanfold, 1716);
  SetControlId(m_pOverlapX, 1714);
  SetControlId(m_pOverlapY, 1715);
  SetControlId(m_pUnitX, 1643);
  SetControlId(m_pUnitY, 1300);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pFanfold);
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(Text("IDS_PRINT_OVERLAP_X"), this), 0, 0);
  grid->addWidget(m_pOverlapX, 0, 1);
  grid->addWidget(m_pUnitX, 0, 2);
  grid->addWidget(new QLabel(Text("IDS_PRINT_OVERLAP_Y"), this), 1, 0);
  grid->addWidget(m_pOverlapY, 1, 1);
  grid->addWidget(m_pUnitY, 1, 2);
  layout->addLayout(grid);
  auto* note = new QLabel(Text("IDS_PRINT_ADVANCED_NOTE"), this);
  note->setWordWrap(true);
  layout->addWidget(note);
  // A direct link from the OK button to accept is cut, so that a click goes through OnOK, which
  // stores the settings before it closes the dialog.
  QDialogButtonBox* buttons = CreateButtonBox(true);
  for (QAbstractButton* b : buttons->buttons()) {
    if (GetControlId(b) != IDOK) continue;
    disconnect(b, &QAbstractButton::clicked, this, &QDialog::accept);
    connect(b, &QAbstractButton::clicked, this, &CPrintAdvancedDlg::OnOK);
  }
  layout->addWidget(buttons);
}

bool CPrintAdvancedDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  // The name is taken afresh here, so the labels follow the unit in force at initialisation and
  // not the one found at construction.
  m_strUnit = UnitName();
  m_pFanfold->setChecked(m_Settings.fanfold != 0);
  m_pUnitX->setText(QString::fromStdString(m_strUnit));
  m_pUnitY->setText(QString::fromStdString(m_strUnit));
  m_pOverlapX->SetLength(m_Settings.overlapX, 3);
  m_pOverlapY->SetLength(m_Settings.overlapY, 3);
  return true;
}

void CPrintAdvancedDlg::OnOK() {
  m_Settings.fanfold = m_pFanfold->isChecked() ? 1 : 0;
  m_Settings.overlapX = m_pOverlapX->GetLength();
  m_Settings.overlapY = m_pOverlapY->GetLength();
  // Written before accept, so a caller that sees the dialog accepted already finds the new values
  // in the file.
  m_Settings.Write(CIniFile());
  accept();
}
