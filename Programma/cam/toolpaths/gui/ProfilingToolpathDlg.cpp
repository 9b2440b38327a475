// The toolpath parameter dialogs' body: controls, defaults from the CAM document, lengths in the
// drawing's unit, the checks of OK, items from the selection, tools, pre-drilling and the
// parameter files.
#include "cam/toolpaths/gui/ProfilingToolpathDlg.h"

#include <QBoxLayout>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "cam/document/DocCamData.h"
#include "cam/document/ToolpathExportChoice.h"
#include "cam/toolpaths/gui/PreDrillingDlg.h"
#include "cam/toolpaths/gui/ToolDatabaseDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/FontLabel.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

// Moves a toolpath's parameters between its record, the dialog's controls and parameter files, and
// checks them on OK. The variant passed to the constructor supplies the texts, kind, item mask and
// file names, so the twins share this code. The caller sets the CAM document before a run; Open
// then fills the controls from the record, and ReadControls takes them back before OK, saving or
// leaving to select entities. Tools are changed directly in the record, whereas the pre-drilling
// dialog works on a copy. Lengths are millimetres in the record, and RefreshTool ties OK to the
// selection count and the main tool.
constexpr unsigned kIdsFinalDepthBeyondStock = 64324;
constexpr unsigned kIdsSafeZTooLow = 64325;
// One index runs through this table, kEditLabels, Lengths and kUnitLabelIds. A reordered entry has
// to move in all four, or a value appears under another field's label.
constexpr int kEditIds[8] = {CToolpathParamDlg::IDC_START_DEPTH, CToolpathParamDlg::IDC_FINAL_DEPTH,
                             CToolpathParamDlg::IDC_ALLOWANCE,   CToolpathParamDlg::IDC_TOLERANCE,
                             CToolpathParamDlg::IDC_SAFE_Z,      CToolpathParamDlg::IDC_HOME_X,
                             CToolpathParamDlg::IDC_HOME_Y,      CToolpathParamDlg::IDC_HOME_Z};
constexpr const char* kEditLabels[8] = {"DLG518_START_DEPTH", "DLG518_FINAL_DEPTH", "DLG518_ALLOWANCE",
                                        "DLG518_TOLERANCE",   "DLG518_SAFE_Z",      "DLG518_HOME_X",
                                        "DLG518_HOME_Y",      "DLG518_HOME_Z"};

using ui::Text;

// The record's eight lengths in the edits' order.
std::array<double*, 8> Lengths(CToolpath& t) {
  // The pointers lead into the given record, so ShowLengths reads and ReadControls writes the
  // fields themselves. They are valid only while that record lives.
  return {&t.m_dStartDepth, &t.m_dFinalDepth, &t.m_dAllowance, &t.m_dTolerance,
          &t.m_dSafeZ,      &t.m_dHomeX,      &t.m_dHomeY,     &t.m_dHomeZ};
}

}  // namespace

// The values are matched to the members of SToolpathDlgVariant by position, so a member added or
// moved there needs the same change here.
const SToolpathDlgVariant CProfilingToolpathDlg::kVariant = {
    IDD,
    "DLG518_CAPTION",
    kToolpathProfiling,
    64318,
    KindMaskOf(KIND_REGION),
    64320,
    "DLG518_TOOL_GROUP",
    "DLG518_SELECTION_GROUP",
    "DLG518_SELECT",
    64319,
    ".pt1",
    "*.pt1",
    "Profiling.pt1",
    1,
    false,
};

std::vector<uint32_t> CollectToolpathItems(const CRBKCurves& drawing, uint32_t kindMask) {
  std::vector<uint32_t> ids;
  // Counting from 1 leaves out the first entity, and the id test below excludes id 1 wherever it
  // stands in the drawing. Empty slots are skipped.
  for (int i = 1; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (e && e->IsSelected() && e->MatchesKindMask(kindMask) && e->GetId() > 1) ids.push_back(e->GetId());
  }
  return ids;
}

CToolpathParamDlg::CToolpathParamDlg(const SToolpathDlgVariant& variant, QWidget* parent)
    : CContextDialog(variant.dialogId, parent), m_Variant(variant) {
  m_Toolpath.m_nKind = variant.kind;
  m_Toolpath.m_strName = platform::LoadString(variant.nameId);
  m_Toolpath.m_MainTool.m_nType = kToolGroup;
  setWindowTitle(Text(variant.captionKey));

  // Makes a button with its id and its click handler. The dialog is the parent and so owns it, and
  // the caller only has to place it in a layout.
  const auto button = [this](const char* key, int id, void (CToolpathParamDlg::*slot)()) {
    auto* b = new QPushButton(Text(key), this);
    SetControlId(b, id);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(Text("DLG518_NAME"), this), 0, 0);
  m_pName = new QLineEdit(this);
  SetControlId(m_pName, IDC_NAME);
  grid->addWidget(m_pName, 0, 1, 1, 2);
  for (size_t i = 0; i < 8; ++i) {
    // Row 0 holds the name, so edit i sits in row i + 1.
    const int row = static_cast<int>(i) + 1;
    grid->addWidget(new QLabel(Text(kEditLabels[i]), this), row, 0);
    m_pEdits[i] = new CNumEdit3(this);
    SetControlId(m_pEdits[i], kEditIds[i]);
    grid->addWidget(m_pEdits[i], row, 1);
    m_pUnits[i] = new QLabel(this);
    SetControlId(m_pUnits[i], kUnitLabelIds[i]);
    grid->addWidget(m_pUnits[i], row, 2);
  }

  auto* side = new QVBoxLayout;
  auto* toolGroup = new QGroupBox(Text(variant.toolGroupKey), this);
  auto* t = new QVBoxLayout(toolGroup);
  m_pTool = new CFontLabel(this);
  SetControlId(m_pTool, IDC_TOOL);
  t->addWidget(m_pTool);
  auto* toolButtons = new QHBoxLayout;
  toolButtons->addWidget(button("DLG518_SELECT_TOOL", IDC_SELECT_TOOL, &CToolpathParamDlg::OnSelectTool));
  toolButtons->addWidget(button("DLG518_EDIT_TOOL", IDC_EDIT_TOOL, &CToolpathParamDlg::OnEditTool));
  t->addLayout(toolButtons);
  side->addWidget(toolGroup);
  auto* selectionGroup = new QGroupBox(Text(variant.selectionGroupKey), this);
  auto* s = new QVBoxLayout(selectionGroup);
  m_pSelection = new QLabel(this);
  SetControlId(m_pSelection, IDC_SELECTION);
  s->addWidget(m_pSelection);
  s->addWidget(button(variant.selectButtonKey, IDC_SELECT_ITEMS, &CToolpathParamDlg::OnSelectItems));
  side->addWidget(selectionGroup);
  m_pPreDrill = new QCheckBox(Text("DLG518_PRE_DRILL"), this);
  SetControlId(m_pPreDrill, IDC_PRE_DRILL);
  connect(m_pPreDrill, &QCheckBox::clicked, this, &CToolpathParamDlg::OnPreDrillCheck);
  side->addWidget(m_pPreDrill);
  side->addWidget(
      button("DLG518_PRE_DRILL_PARAMS", IDC_PRE_DRILL_PARAMS, &CToolpathParamDlg::OnPreDrillingParams));
  auto* files = new QHBoxLayout;
  files->addWidget(button("DLG518_SAVE_AS", IDC_SAVE_AS, &CToolpathParamDlg::OnSaveAs));
  files->addWidget(button("DLG518_BROWSE", IDC_BROWSE, &CToolpathParamDlg::OnBrowse));
  side->addLayout(files);
  side->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(grid);
  columns->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(CreateButtonBox(true));
  // The OK button exists only after CreateButtonBox. RefreshTool uses this pointer without a test.
  m_pOk = qobject_cast<QPushButton*>(FindControl(this, IDOK));
}

CToolpathParamDlg::~CToolpathParamDlg() = default;

CNumEdit3* CToolpathParamDlg::GetEdit(int id) const {
  for (size_t i = 0; i < 8; ++i)
    if (kEditIds[i] == id) return m_pEdits[i];
  return nullptr;
}

QLabel* CToolpathParamDlg::GetUnitLabel(int index) const {
  return index >= 0 && index < 8 ? m_pUnits[static_cast<size_t>(index)] : nullptr;
}

double CToolpathParamDlg::StockThickness() const {
  // The document holds the thickness in its own unit: 0.75 in an inch document gives 19.05 here.
  // Without a document the result is 0.
  return m_pDocCamData ? InchToMmIf(GetStockThickness(*m_pDocCamData), m_pDocCamData->IsInch()) : 0.0;
}

void CToolpathParamDlg::SetDefaults() {
  if (!m_pDocCamData) return;
  const bool inch = m_pDocCamData->IsInch();
  const double T = StockThickness();
  CToolpath& t = m_Toolpath;
  t.m_dStartDepth = 0.0;
  // With halfDepth, a stock of 1.5 mm gives 0.75 and one of 18 mm gives 1.0; without it the cut
  // goes through the full thickness.
  t.m_dFinalDepth = m_Variant.halfDepth ? std::min(T / 2.0, 1.0) : T;
  t.m_dAllowance = 0.0;
  t.m_dTolerance = InchToMmIf(m_pDocCamData->m_Size.m_dTolerance, inch);
  // The margin above the thickness is in millimetres in both cases, 6.35 being a quarter inch: for
  // T = 18 the safe Z is 23, or 24.35 in an inch document.
  t.m_dSafeZ = T + (inch ? 6.35 : 5.0);
  t.m_dHomeX = 0.0;
  t.m_dHomeY = 0.0;
  // Home starts at the safe Z, the lowest height that ReadControls lets it have.
  t.m_dHomeZ = t.m_dSafeZ;
  t.m_bPreDrillPlunges = 0;
  t.m_bPreDrillBridgePlunges = 0;
  t.m_bPreDrillPeck = 0;
  t.m_dPlungeClearance = 2.0;
}

int CToolpathParamDlg::DoModal() {
  exec();
  // The result comes from the closed dialog rather than from exec, and includes the
  // kIdSelectEntities that OnSelectItems passes to done.
  return ModalResult(*this);
}

void CToolpathParamDlg::setVisible(bool visible) {
  // Open runs only on the change from hidden to visible. Showing a dialog that is already visible
  // must not overwrite what the user has typed.
  if (visible && !isVisible()) Open();
  CContextDialog::setVisible(visible);
}

void CToolpathParamDlg::ShowLengths() {
  const std::array<double*, 8> values = Lengths(m_Toolpath);
  for (size_t i = 0; i < 8; ++i) ShowToolpathLength(*m_pEdits[i], *values[i], m_bInches);
}

void CToolpathParamDlg::Open() {
  if (!m_pDocCamData) return;
  // The unit is taken anew at each opening and must be set before ShowLengths, which converts by
  // it.
  m_bInches = m_pDocCamData->IsInch() ? 1 : 0;
  for (QLabel* unit : m_pUnits) unit->setText(ToolpathLengthUnit(m_bInches));
  m_pName->setText(QString::fromStdString(m_Toolpath.m_strName));
  m_pPreDrill->setChecked(m_Toolpath.m_bPreDrillPlunges != 0);
  ShowLengths();
  // The count must be taken before RefreshTool, which enables OK only for at least one item. With
  // none selected the label turns red.
  m_nSelected =
      static_cast<int>(CollectToolpathItems(m_pDocCamData->GetDrawing(), m_Variant.itemMask).size());
  m_pSelection->setText(QString::fromStdString(
      platform::FormatC(platform::LoadString(m_Variant.selectionFormatId).c_str(), m_nSelected)));
  QPalette palette = m_pSelection->palette();
  palette.setColor(QPalette::WindowText, m_nSelected == 0 ? QColor(Qt::red) : QColor(Qt::black));
  m_pSelection->setPalette(palette);
  RefreshTool();
}

void CToolpathParamDlg::RefreshTool() {
  ShowToolLabel(*m_pTool, m_Toolpath.m_MainTool);
  m_pOk->setEnabled(m_nSelected >= 1 && m_Toolpath.m_MainTool.m_nType >= 0);
}

void CToolpathParamDlg::ReadControls() {
  m_Toolpath.m_strName = m_pName->text().toStdString();
  m_Toolpath.m_bPreDrillPlunges = m_pPreDrill->isChecked() ? 1 : 0;
  const std::array<double*, 8> values = Lengths(m_Toolpath);
  for (size_t i = 0; i < 8; ++i) *values[i] = ReadToolpathLength(*m_pEdits[i], m_bInches);
  // The sign of a typed safe Z is dropped, so -5 becomes 5. Home Z is then raised to at least that
  // height: 3 becomes 5, while 8 stays. The order matters, because the comparison needs the
  // positive value.
  m_Toolpath.m_dSafeZ = std::fabs(m_Toolpath.m_dSafeZ);
  m_Toolpath.m_dHomeZ = std::max(m_Toolpath.m_dHomeZ, m_Toolpath.m_dSafeZ);
}

void CToolpathParamDlg::accept() {
  // The record takes the controls' values before the checks, so they stay in it when a check keeps
  // the dialog open.
  ReadControls();
  if (!m_pDocCamData) return;
  const double T = StockThickness();
  // A safe Z that is too low cannot be confirmed away. The test depends on where the document puts
  // its Z origin as well as on the thickness.
  if (!IsSafeZAboveStock(m_Toolpath.m_dSafeZ, T, IsZOriginOnTop(m_pDocCamData->m_Size))) {
    platform::MessageBox(kIdsSafeZTooLow, platform::MsgIcon::Stop);
    GetEdit(IDC_SAFE_Z)->setFocus();
    return;
  }
  // The question is asked only when the depth exceeds the stock, and Yes continues with that
  // depth.
  if (!IsFinalDepthWithinStock(m_Toolpath.m_dFinalDepth, T) &&
      platform::MessageBox(kIdsFinalDepthBeyondStock, platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) != platform::IDYES) {
    GetEdit(IDC_FINAL_DEPTH)->setFocus();
    return;
  }
  // A clearance loaded from a parameter file is held to the pre-drilling dialog's rule.
  if (m_Toolpath.m_bPreDrillPlunges && !IsClearanceAboveStock(m_Toolpath.m_dPlungeClearance)) {
    platform::MessageBox(platform::LoadString("PreDrillClearanceNegative"), platform::MsgIcon::Stop);
    return;
  }
  // The bounds the readers of CAM and parameter files hold every toolpath to.
  if (!m_Toolpath.HasValidValues()) {
    platform::MessageBox(platform::LoadString("ToolpathValuesOutOfRange"), platform::MsgIcon::Stop);
    return;
  }
  // The item list is replaced, not extended, and only after the checks have passed. Items that
  // came with an earlier run or a loaded file do not survive.
  m_Toolpath.m_Items = CollectToolpathItems(m_pDocCamData->GetDrawing(), m_Variant.itemMask);
  QDialog::accept();
}

void CToolpathParamDlg::OnSelectItems() {
  // Reading the controls first keeps the typed values for the next opening, which shows the record
  // again. The checks of accept are not run here, as the user is only leaving to select entities.
  ReadControls();
  done(kIdSelectEntities);
}

void CToolpathParamDlg::OnSelectTool() {
  // The main tool is replaced in the record itself, and RefreshTool then updates the label and OK.
  // The other controls are not read or rewritten, so typed values stay in their edits.
  SelectToolFromDatabase(this, m_runDialog, m_Toolpath.m_MainTool);
  RefreshTool();
}

void CToolpathParamDlg::OnEditTool() {
  EditToolCopy(this, m_runDialog, m_Toolpath.m_MainTool);
  RefreshTool();
}

void CToolpathParamDlg::OnBrowse() {
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile(m_Variant.openPattern, m_Variant.extension,
                                                   platform::LoadString(m_Variant.fileFilterId), &path))
    return;
  // After a failed load the controls are left as they are.
  if (!m_Toolpath.LoadFromFile(path)) return;
  // A file of the other twin's kind must not turn this dialog's toolpath into that kind.
  m_Toolpath.m_nKind = m_Variant.kind;
  // The controls must follow the loaded record, since the next ReadControls would otherwise put
  // the old values back. The selection label stays, because its count comes from the drawing.
  m_pName->setText(QString::fromStdString(m_Toolpath.m_strName));
  m_pPreDrill->setChecked(m_Toolpath.m_bPreDrillPlunges != 0);
  ShowLengths();
  RefreshTool();
}

void CToolpathParamDlg::OnSaveAs() {
  std::string path;
  if (!platform::GetUserInterface().PromptSaveFile(m_Variant.saveName, m_Variant.extension,
                                                   platform::LoadString(m_Variant.fileFilterId), &path))
    return;
  // The controls are read only once a path has been chosen, so a cancelled prompt leaves the
  // record unchanged. The file gets the values as ReadControls adjusts them, without the checks of
  // accept.
  ReadControls();
  m_Toolpath.SaveToFile(path);
}

void CToolpathParamDlg::OnPreDrillingParams() {
  CPreDrillingDlg dlg(this);
  // The nested dialog gets a copy of the whole record, and only IDOK brings it back. Lengths typed
  // here but not yet read remain in their edits, because this method rewrites no control but the
  // check box.
  dlg.m_Toolpath.CopyFrom(m_Toolpath);
  dlg.m_bBridgesAllowed = m_Variant.bridgesAllowed;
  dlg.m_bInches = m_bInches;
  dlg.m_runDialog = m_runDialog;
  if (RunDialog(m_runDialog, dlg) == IDOK) m_Toolpath.CopyFrom(dlg.m_Toolpath);
  // Pre-drilling cannot stay on without a tool. If the box was ticked and the nested dialog was
  // cancelled before a tool was chosen, the flag is cleared and the tick disappears.
  if (m_Toolpath.m_bPreDrillPlunges && m_Toolpath.m_PreDrillTool.m_nType < 0)
    m_Toolpath.m_bPreDrillPlunges = 0;
  m_pPreDrill->setChecked(m_Toolpath.m_bPreDrillPlunges != 0);
}

void CToolpathParamDlg::OnPreDrillCheck() {
  m_Toolpath.m_strName = m_pName->text().toStdString();
  // The flag has to be in the record before OnPreDrillingParams runs, which copies the record and
  // sets the box from it afterwards.
  m_Toolpath.m_bPreDrillPlunges = m_pPreDrill->isChecked() ? 1 : 0;
  // Ticking the box without a pre-drilling tool opens the parameters at once; with a tool already
  // defined, or when the box is cleared, nothing opens.
  if (m_Toolpath.m_bPreDrillPlunges && m_Toolpath.m_PreDrillTool.m_nType < 0) OnPreDrillingParams();
}
