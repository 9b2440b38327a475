// The STL generation settings dialog.
#include "wizard/StlSettingsDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

}  // namespace

// Builds the three groups and the button row, gives the controls their ids and ends with
// ShowValues, which needs all the fields to exist. With a null project the controls keep their
// initial state, and OK closes without storing anything.
CStlSettingsDlg::CStlSettingsDlg(CProgetto* project, QWidget* parent)
    : CContextDialog(IDD, parent), m_pProgetto(project) {
  setWindowTitle(Text("DLG_STLSETTINGS_CAPTION"));
  // The suffix is read once and shared by the three tolerance labels, so they show the unit in
  // force when the dialog was made. Without a units object it is "mm".
  m_strUnitSuffix = g_pUnits ? g_pUnits->GetUnitSuffix() : "mm";
  const QString suffix = QString::fromStdString(m_strUnitSuffix);
  auto* layout = new QVBoxLayout(this);

  auto* body = new QGroupBox(Text("DLG_STLSETTINGS_BODY_GROUP"), this);
  auto* bodyGrid = new QGridLayout(body);
  m_pStepsAlong = new CNumEdit2(body);
  m_pStepsAround = new CNumEdit2(body);
  m_pApproxAround = new QCheckBox(Text("DLG_STLSETTINGS_APPROX_AROUND"), body);
  m_pTolAround = new CNumEdit6(body);
  m_pApproxAlong = new QCheckBox(Text("DLG_STLSETTINGS_APPROX_ALONG"), body);
  m_pTolAlong = new CNumEdit6(body);
  bodyGrid->addWidget(new QLabel(Text("DLG_STLSETTINGS_STEPS_ALONG"), body), 0, 0);
  bodyGrid->addWidget(m_pStepsAlong, 0, 1);
  bodyGrid->addWidget(new QLabel(Text("DLG_STLSETTINGS_STEPS_AROUND"), body), 1, 0);
  bodyGrid->addWidget(m_pStepsAround, 1, 1);
  bodyGrid->addWidget(m_pApproxAround, 2, 0);
  bodyGrid->addWidget(m_pTolAround, 2, 1);
  bodyGrid->addWidget(new QLabel(suffix, body), 2, 2);
  bodyGrid->addWidget(m_pApproxAlong, 3, 0);
  bodyGrid->addWidget(m_pTolAlong, 3, 1);
  bodyGrid->addWidget(new QLabel(suffix, body), 3, 2);
  layout->addWidget(body);

  auto* other = new QGroupBox(Text("DLG_STLSETTINGS_OTHER_GROUP"), this);
  auto* otherRow = new QHBoxLayout(other);
  m_pTolOther = new CNumEdit6(other);
  otherRow->addWidget(new QLabel(Text("DLG_STLSETTINGS_TOLERANCE"), other));
  otherRow->addWidget(m_pTolOther);
  otherRow->addWidget(new QLabel(suffix, other));
  otherRow->addStretch(1);
  layout->addWidget(other);

  auto* preview = new QGroupBox(Text("DLG_STLSETTINGS_PREVIEW_GROUP"), this);
  auto* previewRow = new QHBoxLayout(preview);
  m_pSharpEdges = new QCheckBox(Text("DLG_STLSETTINGS_SHARP_EDGES"), preview);
  m_pSmoothing = new QCheckBox(Text("DLG_STLSETTINGS_SMOOTHING"), preview);
  previewRow->addWidget(m_pSharpEdges);
  previewRow->addWidget(m_pSmoothing);
  layout->addWidget(preview);

  QDialogButtonBox* buttons = CreateButtonBox(false);
  // A button with the reset role does not close a Qt dialog by itself, so its click is connected
  // to OnReset, which does.
  m_pReset = buttons->addButton(Text("DLG_STLSETTINGS_RESET"), QDialogButtonBox::ResetRole);
  QPushButton* help = buttons->addButton(Text("DLG_STLSETTINGS_HELP"), QDialogButtonBox::HelpRole);
  SetControlId(help, IDHELP);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  connect(m_pReset, &QPushButton::clicked, this, &CStlSettingsDlg::OnReset);
  layout->addWidget(buttons);

  SetControlId(m_pStepsAlong, IDC_STEPS_ALONG);
  SetControlId(m_pStepsAround, IDC_STEPS_AROUND);
  SetControlId(m_pApproxAround, IDC_APPROX_AROUND);
  SetControlId(m_pTolAround, IDC_TOL_AROUND);
  SetControlId(m_pApproxAlong, IDC_APPROX_ALONG);
  SetControlId(m_pTolAlong, IDC_TOL_ALONG);
  SetControlId(m_pTolOther, IDC_TOL_OTHER);
  SetControlId(m_pSharpEdges, IDC_SHARP_EDGES);
  SetControlId(m_pSmoothing, IDC_SMOOTHING);
  SetControlId(m_pReset, IDC_RESET);
  // The signal is clicked and not toggled, so setChecked in ShowValues does not call TakeBoxes.
  // Otherwise the first box changed there would write the old states of the other three into the
  // project before they were shown. The two preview boxes enable no field and need no connection;
  // accept() reads them.
  connect(m_pApproxAround, &QCheckBox::clicked, this, &CStlSettingsDlg::TakeBoxes);
  connect(m_pApproxAlong, &QCheckBox::clicked, this, &CStlSettingsDlg::TakeBoxes);
  ShowValues();
}

// Centres the dialog on the parent's top-level window. With that centre at (800, 500) and a dialog
// of 400 x 300, rect().center() is (199, 149) and the dialog moves to (601, 351). Without a parent
// the position is left alone.
bool CStlSettingsDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (parentWidget()) move(parentWidget()->window()->geometry().center() - rect().center());
  return true;
}

// Copies the project into the controls. All four boxes are set before TakeBoxes runs, so it writes
// the same choices back, only reduced to 0 or 1 (a stored 5 becomes 1), and its real work here is
// to enable the tolerance fields.
void CStlSettingsDlg::ShowValues() {
  if (!m_pProgetto) return;
  const CProgetto& p = *m_pProgetto;
  m_pApproxAround->setChecked(p.APPLY_APPROX_BASE_AROUND != 0);
  m_pApproxAlong->setChecked(p.APPLY_APPROX_BASE_LONG_X != 0);
  m_pSharpEdges->setChecked(p.STL_DRAW_SPIGOLI != 0);
  m_pSmoothing->setChecked(p.STL_APPLY_SMOOTHING != 0);
  m_pStepsAlong->SetInt(p.NumOrdinateTempStl);
  m_pStepsAround->SetInt(p.NumAroundStl);
  m_pTolAround->SetLength(p.TollStlBaseAroundMM);
  m_pTolAlong->SetLength(p.TollStlBaseLongXMM);
  m_pTolOther->SetLength(p.TollStlMM);
  TakeBoxes();
}

// Runs on a click, from ShowValues and from accept(). The flags go into the project at once and do
// not wait for OK.
void CStlSettingsDlg::TakeBoxes() {
  if (!m_pProgetto) return;
  CProgetto& p = *m_pProgetto;
  p.APPLY_APPROX_BASE_AROUND = m_pApproxAround->isChecked() ? 1 : 0;
  p.APPLY_APPROX_BASE_LONG_X = m_pApproxAlong->isChecked() ? 1 : 0;
  p.STL_DRAW_SPIGOLI = m_pSharpEdges->isChecked() ? 1 : 0;
  p.STL_APPLY_SMOOTHING = m_pSmoothing->isChecked() ? 1 : 0;
  m_pTolAround->setEnabled(p.APPLY_APPROX_BASE_AROUND != 0);
  m_pTolAlong->setEnabled(p.APPLY_APPROX_BASE_LONG_X != 0);
}

// Out-of-range entries are moved to the nearest limit without a message. The tolerance of an
// unticked approximation is stored as well, since a disabled field still holds its value. The two
// step counts share the upper limit but have their own lower ones.
void CStlSettingsDlg::accept() {
  if (m_pProgetto) {
    TakeBoxes();
    CProgetto& p = *m_pProgetto;
    const auto tolerance = [](double mm) { return std::clamp(mm, kMinStlTolerance, kMaxStlTolerance); };
    p.NumOrdinateTempStl = std::clamp(m_pStepsAlong->GetInt(), kMinStepsAlong, kMaxSteps);
    p.NumAroundStl = std::clamp(m_pStepsAround->GetInt(), kMinStepsAround, kMaxSteps);
    p.TollStlBaseAroundMM = tolerance(m_pTolAround->GetLength());
    p.TollStlBaseLongXMM = tolerance(m_pTolAlong->GetLength());
    p.TollStlMM = tolerance(m_pTolOther->GetLength());
  }
  CContextDialog::accept();
}

// ShowValues must come between the reset and accept(), because accept() reads the fields back into
// the project and would otherwise replace the new defaults with the old entries. The defaults pass
// through the same limits as typed values.
void CStlSettingsDlg::OnReset() {
  if (m_pProgetto) {
    m_pProgetto->SetStlSettingsDefaults();
    ShowValues();
  }
  accept();
}
