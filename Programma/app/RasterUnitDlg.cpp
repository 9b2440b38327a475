// Unit of measurement dialog.
#include "app/RasterUnitDlg.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

using ui::Text;

// units is held by reference and must outlive the dialog. The buttons stay unchecked until
// OnInitDialog reads the stored code.
CRasterUnitDlg::CRasterUnitDlg(CRasterUnit& units, QWidget* parent)
    : CContextDialog(IDD, parent), m_units(units) {
  setWindowTitle(Text("DLG185_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  m_pMillimeters = new QRadioButton(Text("DLG185_MILLIMETERS"), this);
  m_pInches = new QRadioButton(Text("DLG185_INCHES"), this);
  SetControlId(m_pMillimeters, IDC_MILLIMETERS);
  SetControlId(m_pInches, IDC_INCHES);
  // One group that may start with no button checked (a stored code other than 0 or 1).
  auto* group = new QButtonGroup(this);
  group->addButton(m_pMillimeters, 0);
  group->addButton(m_pInches, 1);
  layout->addWidget(m_pMillimeters);
  layout->addWidget(m_pInches);
  layout->addWidget(CreateButtonBox(true));
}

bool CRasterUnitDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  const int code = m_units.GetUnitCode();
  m_pMillimeters->setChecked(code == 0);
  m_pInches->setChecked(code == 1);
  // move takes the top left corner, so half the dialog's own size is subtracted from the centre of
  // the parent's window.
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  return true;
}

// The choice is written before the base class closes the dialog. With no button checked -1 is
// stored, so OK on an unknown code such as 5 replaces it with -1.
void CRasterUnitDlg::accept() {
  const int code = m_pMillimeters->isChecked() ? 0 : m_pInches->isChecked() ? 1 : -1;
  m_units.SetUnitCode(code);
  CContextDialog::accept();
}
