// The pre-drilling dialog and the length and tool-label helpers of the toolpath dialogs.
#include "cam/toolpaths/gui/PreDrillingDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>

#include "cam/document/ToolpathExportChoice.h"
#include "cam/toolpaths/gui/ToolDatabaseDlg.h"
#include "drawing/model/CurveCamData.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/FontLabel.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

// Edits the pre-drilling values of a toolpath on a private copy of its record, and supplies the
// length and tool-label helpers that the parameter dialogs use too. The caller fills the record
// and the unit and bridge flags before the dialog opens, since OnInitDialog shows them. Tool
// changes go straight into the copy and pass through RefreshTool, while the check boxes and the
// clearance wait in their controls until accept. Lengths stay in millimetres in the record and are
// converted only on the way to and from an edit.
constexpr unsigned kIdsUndefinedTool = 64317;
constexpr unsigned kIdsMm = 64316;
constexpr unsigned kIdsInches = 62760;
constexpr const char* kColorProperty = "qmToolLabelColor";

using ui::Text;

}  // namespace

// With inches set, 12.7 mm is shown as 0.5; ReadToolpathLength turns it back into 12.7. Both calls
// must get the same flag, or the record's value changes scale.
void ShowToolpathLength(CNumEdit3& edit, double mm, bool inches) {
  edit.SetDouble(MmToInchIf(mm, inches), inches ? 5 : 2);
}

double ReadToolpathLength(const CNumEdit3& edit, bool inches) { return InchToMmIf(edit.GetDouble(), inches); }

QString ToolpathLengthUnit(bool inches) {
  return QString::fromStdString(platform::LoadString(inches ? kIdsInches : kIdsMm));
}

void ShowToolLabel(CFontLabel& label, const CCamTool& tool) {
  // A negative type marks a record that holds no tool; the OK button follows the same test.
  const bool defined = tool.m_nType >= 0;
  const QFont font = label.parentWidget() ? label.parentWidget()->font() : label.font();
  // The number holds red in its low byte, so 0x0000FF is red here and agrees with Qt::red below.
  const unsigned colour = defined ? 0x000000 : 0x0000FF;
  label.SetLabelFont(font.family().toStdString(), QFontInfo(font).pixelSize(), colour, 0);
  // The colour is kept as a property as well, so that GetToolLabelColor can read it back from the
  // label.
  label.setProperty(kColorProperty, defined ? QColor(Qt::black) : QColor(Qt::red));
  label.setText(defined ? QString::fromStdString(tool.m_strName)
                        : QString::fromStdString(platform::LoadString(kIdsUndefinedTool)));
}

// A label that ShowToolLabel has not yet filled has no such property and gives an invalid QColor.
QColor GetToolLabelColor(const CFontLabel& label) { return label.property(kColorProperty).value<QColor>(); }

CPreDrillingDlg::CPreDrillingDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("DLG534_CAPTION"));
  auto* layout = new QVBoxLayout(this);
  auto* row = new QHBoxLayout;
  row->addWidget(new QLabel(Text("DLG534_CLEARANCE"), this));
  m_pClearance = new CNumEdit3(this);
  SetControlId(m_pClearance, IDC_CLEARANCE);
  row->addWidget(m_pClearance);
  m_pUnit = new QLabel(this);
  SetControlId(m_pUnit, IDC_UNIT);
  row->addWidget(m_pUnit);
  layout->addLayout(row);
  m_pPeck = new QCheckBox(Text("DLG534_PECK"), this);
  SetControlId(m_pPeck, IDC_PECK);
  layout->addWidget(m_pPeck);
  m_pBridges = new QCheckBox(Text("DLG534_BRIDGES"), this);
  SetControlId(m_pBridges, IDC_BRIDGES);
  layout->addWidget(m_pBridges);
  auto* group = new QGroupBox(Text("DLG534_TOOL"), this);
  auto* g = new QVBoxLayout(group);
  m_pTool = new CFontLabel(this);
  SetControlId(m_pTool, IDC_TOOL);
  g->addWidget(m_pTool);
  auto* buttons = new QHBoxLayout;
  auto* select = new QPushButton(Text("DLG518_SELECT_TOOL"), this);
  SetControlId(select, IDC_SELECT_TOOL);
  auto* edit = new QPushButton(Text("DLG518_EDIT_TOOL"), this);
  SetControlId(edit, IDC_EDIT_TOOL);
  buttons->addWidget(select);
  buttons->addWidget(edit);
  g->addLayout(buttons);
  layout->addWidget(group);
  layout->addWidget(CreateButtonBox(true));
  // The lookup finds the OK button by its id, so it has to come after CreateButtonBox.
  m_pOk = qobject_cast<QPushButton*>(FindControl(this, IDOK));
  connect(select, &QPushButton::clicked, this, &CPreDrillingDlg::OnSelectTool);
  connect(edit, &QPushButton::clicked, this, &CPreDrillingDlg::OnEditTool);
}

bool CPreDrillingDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pPeck->setChecked(m_Toolpath.m_bPreDrillPeck != 0);
  m_pBridges->setChecked(m_Toolpath.m_bPreDrillBridgePlunges != 0);
  // A box that is disabled still shows the record's flag, and accept writes that flag back
  // unchanged.
  m_pBridges->setEnabled(m_bBridgesAllowed != 0);
  m_pUnit->setText(ToolpathLengthUnit(m_bInches));
  ShowToolpathLength(*m_pClearance, m_Toolpath.m_dPlungeClearance, m_bInches);
  RefreshTool();
  return true;
}

void CPreDrillingDlg::RefreshTool() {
  ShowToolLabel(*m_pTool, m_Toolpath.m_PreDrillTool);
  m_pOk->setEnabled(m_Toolpath.m_PreDrillTool.m_nType >= 0);
}

void CPreDrillingDlg::OnSelectTool() {
  // The tool is changed in the dialog's own record, so Cancel leaves the caller's tool as it was.
  SelectToolFromDatabase(this, m_runDialog, m_Toolpath.m_PreDrillTool);
  RefreshTool();
}

void CPreDrillingDlg::OnEditTool() {
  EditToolCopy(this, m_runDialog, m_Toolpath.m_PreDrillTool);
  RefreshTool();
}

void CPreDrillingDlg::accept() {
  // The tool goes down to the clearance with a rapid move: below the stock's top it would run
  // into the material.
  const double clearance = ReadToolpathLength(*m_pClearance, m_bInches);
  // The check comes before the first write: a refused clearance leaves the flags and the clearance
  // of the record untouched and the dialog open.
  if (!IsClearanceAboveStock(clearance)) {
    platform::MessageBox(platform::LoadString("PreDrillClearanceNegative"), platform::MsgIcon::Stop);
    m_pClearance->setFocus();
    return;
  }
  m_Toolpath.m_bPreDrillPeck = m_pPeck->isChecked() ? 1 : 0;
  m_Toolpath.m_bPreDrillBridgePlunges = m_pBridges->isChecked() ? 1 : 0;
  m_Toolpath.m_dPlungeClearance = clearance;
  QDialog::accept();
}
