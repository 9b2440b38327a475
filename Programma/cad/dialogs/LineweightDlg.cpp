// The lineweight manager.
#include "cad/dialogs/LineweightDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <cmath>
#include <cstdio>

#include "cad/dialogs/LineweightCombo.h"
#include "drawing/model/LineweightTable.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "ui/ComboBoxSuper.h"
#include "ui/ContextHelp.h"
#include "ui/EditListCtrl.h"
#include "ui/InputValueDlg.h"
#include "ui/LayerListImages.h"
#include "ui/SelectColorDlg.h"
#include "ui/UiText.h"

namespace {

constexpr unsigned kIdsSpecify = 63269;
constexpr unsigned kIdsColor = 63270;
constexpr unsigned kIdsLineweight = 63271;
constexpr unsigned kIdsFilter = 63273;
constexpr const char* kIdsValueNotFinite = "IDS_TYPED_VALUE_NOT_FINITE";
constexpr int kNoneSelected = CLineweightTable::kNoLineweight;

using ui::Text;

}  // namespace

// Builds the controls and their layout and connects the signals last. The rows, the unit and the
// switches are filled in by OnInitDialog, so the lists are still empty when the constructor
// returns.
CLineweightDlg::CLineweightDlg(CLineweightTable* table, CSelectColorDlg* colors, QWidget* parent)
    : CContextDialog(IDD, parent), m_pTable(table), m_pColorTable(colors) {
  setWindowTitle(Text("IDD_LINEWEIGHT"));
  const auto button = [this](const char* key, int id) {
    auto* b = new QPushButton(Text(key), this);
    SetControlId(b, id);
    return b;
  };
  m_pMillimeters = new QRadioButton(Text("DLG185_MILLIMETERS"), this);
  SetControlId(m_pMillimeters, IDC_MILLIMETERS);
  m_pInches = new QRadioButton(Text("DLG185_INCHES"), this);
  SetControlId(m_pInches, IDC_INCHES);
  m_pApplyScreen = new QCheckBox(Text("IDS_LINEWEIGHT_APPLY_SCREEN"), this);
  SetControlId(m_pApplyScreen, IDC_APPLY_SCREEN);
  m_pPrintByColor = new QCheckBox(Text("IDS_LINEWEIGHT_PRINT_BY_COLOR"), this);
  SetControlId(m_pPrintByColor, IDC_PRINT_BY_COLOR);
  m_pApply = button("IDS_LINEWEIGHT_APPLY", IDC_APPLY);
  m_pColors = new CEditListCtrl(this);
  SetControlId(m_pColors, IDC_COLORS);
  m_pColors->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pColors->setMinimumSize(230, 260);
  m_pModify = button("IDS_LINEWEIGHT_MODIFY", IDC_MODIFY);
  m_pRemove = button("IDS_LINEWEIGHT_REMOVE", IDC_REMOVE);
  m_pDefault = button("IDS_LINEWEIGHT_SET_DEFAULT", IDC_SET_DEFAULT);
  m_pLineweights = new QListWidget(this);
  SetControlId(m_pLineweights, IDC_LINEWEIGHTS);
  m_pLineweights->setIconSize(QSize(64, 16));
  m_pLineweights->setMinimumSize(240, 260);
  m_pCombo = new CComboBoxSuper(this);
  SetControlId(m_pCombo, IDC_COMBO);
  m_pNew = button("IDS_LINEWEIGHT_NEW", IDC_NEW);
  QPushButton* selectAll = button("IDS_LAYERS_SELECT_ALL", IDC_SELECT_ALL);
  QPushButton* unselectAll = button("IDS_LAYERS_UNSELECT_ALL", IDC_UNSELECT_ALL);
  QPushButton* save = button("IDS_SELECT_COLOR_SAVE", IDC_SAVE);
  QPushButton* load = button("IDS_SELECT_COLOR_LOAD", IDC_LOAD);

  auto* left = new QVBoxLayout;
  left->addWidget(m_pLineweights, 1);
  auto* codeButtons = new QGridLayout;
  codeButtons->addWidget(m_pNew, 0, 0);
  codeButtons->addWidget(m_pModify, 0, 1);
  codeButtons->addWidget(m_pRemove, 1, 0);
  codeButtons->addWidget(m_pDefault, 1, 1);
  left->addLayout(codeButtons);
  auto* units = new QHBoxLayout;
  units->addWidget(m_pMillimeters);
  units->addWidget(m_pInches);
  left->addLayout(units);
  auto* right = new QVBoxLayout;
  right->addWidget(m_pColors, 1);
  auto* selection = new QHBoxLayout;
  selection->addWidget(selectAll);
  selection->addWidget(unselectAll);
  right->addLayout(selection);
  auto* apply = new QHBoxLayout;
  apply->addWidget(m_pApply);
  apply->addWidget(m_pCombo, 1);
  right->addLayout(apply);
  auto* lists = new QHBoxLayout;
  lists->addLayout(left);
  lists->addLayout(right);
  auto* files = new QHBoxLayout;
  files->addWidget(save);
  files->addWidget(load);
  files->addStretch();
  files->addWidget(CreateButtonBox(false));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addWidget(m_pApplyScreen);
  layout->addWidget(m_pPrintByColor);
  layout->addLayout(files);

  connect(m_pNew, &QPushButton::clicked, this, &CLineweightDlg::OnNew);
  connect(m_pModify, &QPushButton::clicked, this, &CLineweightDlg::OnModify);
  connect(m_pRemove, &QPushButton::clicked, this, &CLineweightDlg::OnRemove);
  connect(m_pDefault, &QPushButton::clicked, this, &CLineweightDlg::OnSetDefault);
  connect(m_pApply, &QPushButton::clicked, this, &CLineweightDlg::OnApply);
  connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAllColors(true); });
  connect(unselectAll, &QPushButton::clicked, this, [this] { OnSelectAllColors(false); });
  connect(save, &QPushButton::clicked, this, &CLineweightDlg::OnSave);
  connect(load, &QPushButton::clicked, this, &CLineweightDlg::OnLoad);
  // A unit change toggles both radios, one off and one on. Reacting to the one turned on runs
  // OnUnitChanged once per change, and m_bFilling keeps it quiet while FieldsToControls sets the
  // buttons.
  for (QRadioButton* radio : {m_pMillimeters, m_pInches})
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on && !m_bFilling) OnUnitChanged();
    });
  connect(m_pLineweights, &QListWidget::itemSelectionChanged, this, &CLineweightDlg::UpdateButtons);
  connect(m_pColors, &QTreeWidget::itemSelectionChanged, this, &CLineweightDlg::UpdateApplyButton);
  connect(m_pCombo, qOverload<int>(&QComboBox::currentIndexChanged), this,
          &CLineweightDlg::UpdateApplyButton);
}

CLineweightDlg::~CLineweightDlg() = default;

// The controls take the table's values first, because the fill methods begin by writing the
// controls back into the table. The table's block is taken at the end and kept in m_snapshot for
// reject(). Without a table nothing is filled and the result is false.
bool CLineweightDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (!m_pTable) return false;
  FieldsToControls();
  FillLineweightList();
  m_pColors->SetColumns(platform::LoadString(kIdsColor) + ",100;" + platform::LoadString(kIdsLineweight) +
                        ",100");
  m_pColors->setIconSize(QSize(16, 16));
  FillColorList();
  m_pCombo->SetItemHeight(16);
  m_pCombo->SetColumnCount(1);
  m_pCombo->SetColumnWidth(0, 100);
  FillCombo();
  platform::CMemoryFile snapshot;
  m_pTable->Write(snapshot);
  m_snapshot = snapshot.Detach();
  return true;
}

void CLineweightDlg::FieldsToControls() {
  // Checking a radio would otherwise run OnUnitChanged and, through the refill, ControlsToFields.
  // That would copy the two check boxes into the table before they show its values, so the table's
  // own switches would be lost.
  m_bFilling = true;
  (m_pTable->m_bInches ? m_pInches : m_pMillimeters)->setChecked(true);
  m_pApplyScreen->setChecked(m_pTable->m_bDisplay);
  m_pPrintByColor->setChecked(m_pTable->m_bPrintByColor);
  m_bFilling = false;
}

// The check boxes have no handler of their own: their state reaches the table here. Each step that
// reads or saves these fields therefore calls this first.
void CLineweightDlg::ControlsToFields() {
  m_pTable->m_bInches = m_pInches->isChecked();
  m_pTable->m_bDisplay = m_pApplyScreen->isChecked();
  m_pTable->m_bPrintByColor = m_pPrintByColor->isChecked();
}

// The code is kept in the item's user data, since a row number equals the table index only while
// the special codes are listed.
int CLineweightDlg::SelectedCode() const {
  const QList<QListWidgetItem*> items = m_pLineweights->selectedItems();
  return items.isEmpty() ? kNoneSelected : items.front()->data(Qt::UserRole).toInt();
}

void CLineweightDlg::SelectCode(int code) {
  m_pLineweights->clearSelection();
  for (int row = 0; row < m_pLineweights->count(); ++row)
    if (m_pLineweights->item(row)->data(Qt::UserRole).toInt() == code) {
      m_pLineweights->setCurrentRow(row);
      m_pLineweights->item(row)->setSelected(true);
    }
  UpdateButtons();
}

// Rebuilds the list from the table and keeps the current row by its number, not by its code. After
// a removal the next code moves into the selection; when the last row was removed, the old number
// equals the new count and nothing is selected.
void CLineweightDlg::FillLineweightList() {
  ControlsToFields();
  const int selected = m_pLineweights->currentRow();
  // Clearing and adding rows can signal selection changes. UpdateButtons returns at once while
  // this is set and is called once at the end, when the list is complete.
  m_bFilling = true;
  m_pLineweights->clear();
  for (int i = 0; i < m_pTable->GetCount(); ++i) {
    const int code = m_pTable->GetAt(i);
    if (code < 0 && !m_pTable->m_bListSpecialCodes) continue;
    QImage sample;
    auto* item = new QListWidgetItem(QString::fromStdString("  " + m_pTable->GetName(i)), m_pLineweights);
    if (m_pTable->DrawSample(code, sample, 64, 16)) item->setIcon(QPixmap::fromImage(sample));
    item->setData(Qt::UserRole, code);
  }
  if (selected >= 0 && selected < m_pLineweights->count()) {
    m_pLineweights->setCurrentRow(selected);
    m_pLineweights->scrollToItem(m_pLineweights->item(selected));
  }
  m_bFilling = false;
  UpdateButtons();
}

// Special codes show their table name. The others show a number in the table's current unit, with
// three decimals for inches and two for millimetres, so m_bInches must be up to date before a
// call.
std::string CLineweightDlg::CodeText(int code) const {
  if (code < 0) return m_pTable->GetName(m_pTable->FindLineweight(code));
  char text[64];
  std::snprintf(text, sizeof text, m_pTable->m_bInches ? "%.3f''" : "%.2f mm",
                m_pTable->ToDisplayUnits(code));
  return text;
}

void CLineweightDlg::FillColorList() {
  // CodeText reads the unit from the table, so the radio's state has to be there before the rows
  // are written.
  ControlsToFields();
  // The first focused row is found before the rows are deleted and is selected again afterwards.
  // The rest of a multiple selection is not restored.
  int selected = -1;
  for (int row = 0; row < m_pColors->CountItems() && selected < 0; ++row)
    if (m_pColors->GetRowState(row) & CEditListCtrl::kRowFocused) selected = row;
  m_pColors->DeleteRows();
  std::vector<QPixmap> swatches;
  if (m_pColorTable) ui::AppendColorSwatches(swatches, *m_pColorTable);
  m_pColors->SetImageList(std::move(swatches));
  // Colour 1 stands in row 0 and uses swatch 0, colour 255 stands in row 254 and uses swatch 254.
  // The colour number is also stored as the row value, which OnApply uses as its array index.
  for (int colour = 1; colour <= 255; ++colour) {
    const int row =
        m_pColors->InsertItem(m_pColors->CountItems(), "  " + CSelectColorDlg::GetColorName(colour, false),
                              m_pColorTable ? colour - 1 : -1);
    m_pColors->SetItemText(row, 1, CodeText(m_pTable->GetColorLineweight(colour)));
    m_pColors->SetRowValue(row, static_cast<uint32_t>(colour));
  }
  if (m_pColors->IsValidRow(selected)) {
    m_pColors->SetRowState(selected, CEditListCtrl::kRowSelected | CEditListCtrl::kRowFocused);
    m_pColors->scrollToItem(m_pColors->topLevelItem(selected));
  }
  UpdateApplyButton();
}

void CLineweightDlg::FillCombo() {
  // With the special codes left out there is no remembered entry to find again, so each refill
  // goes back to the first code.
  FillLineweightCombo(*m_pTable, *m_pCombo, true, 64, 16, 0, 0, 0);
  if (m_pCombo->currentIndex() < 0 && m_pCombo->count() > 0) m_pCombo->setCurrentIndex(0);
}

void CLineweightDlg::RefillAll() {
  FillLineweightList();
  FillColorList();
  FillCombo();
}

// Modify and Remove need a code of at least 1, Set default also takes 0, and the first row enables
// none of them. The current default disables all three, which keeps the default code in the list.
// With 25 as the default, selecting 25 in a lower row turns every one of these buttons off.
void CLineweightDlg::UpdateButtons() {
  if (m_bFilling) return;
  const int row = m_pLineweights->currentRow();
  const int code = SelectedCode();
  const bool after = row > 0 && code != kNoneSelected;
  const bool notDefault = code != m_pTable->m_nDefaultLineweight;
  m_pModify->setEnabled(after && code >= 1 && notDefault);
  m_pRemove->setEnabled(after && code >= 1 && notDefault);
  m_pDefault->setEnabled(after && code >= 0 && notDefault);
}

// Apply needs at least one selected colour row and a chosen code in the combo.
void CLineweightDlg::UpdateApplyButton() {
  bool anyColor = false;
  for (int row = 0; row < m_pColors->CountItems() && !anyColor; ++row)
    anyColor = (m_pColors->GetRowState(row) & CEditListCtrl::kRowSelected) != 0;
  m_pApply->setEnabled(anyColor && m_pCombo->currentIndex() >= 0);
}

// Null when the id belongs to a control that is not a push button, such as IDC_COMBO.
QPushButton* CLineweightDlg::GetButton(int id) const {
  return qobject_cast<QPushButton*>(FindControl(this, id));
}

// Value is both the proposal and the result, in the unit of the checked radio, and the dialog path
// writes it back on OK only. A set m_inputValue takes the place of the dialog.
bool CLineweightDlg::AskValue(double& value) {
  const bool inches = m_pInches->isChecked();
  const int decimals = inches ? 3 : 2;
  const std::string unit = inches ? "in" : "mm";
  if (m_inputValue) return m_inputValue(value, decimals, unit);
  CInputValueDlg dlg(this);
  dlg.m_nDecimals = decimals;
  dlg.m_dValue = value;
  dlg.m_strLabel1446 = platform::LoadString(kIdsSpecify);
  dlg.m_strLabel1445 = unit;
  if (dlg.exec() != QDialog::Accepted) return false;
  value = dlg.m_dValue;
  return true;
}

// Zero and kMaxLineweight themselves are accepted. A true result means that the message has been
// shown and the caller must not store the code.
bool CLineweightDlg::RefuseCode(int code) {
  if (code >= 0 && code <= CLineweightTable::kMaxLineweight) return false;
  platform::MessageBox(platform::LoadString(kIdsValueNotFinite), platform::MsgIcon::Exclamation);
  return true;
}

void CLineweightDlg::OnNew() {
  double value = 0.0;
  if (!AskValue(value)) return;
  // A negative entry stands for its size.
  const int code = m_pTable->FromDisplayUnits(std::fabs(value));
  // A refused code leaves the table as it was; the lists are refilled in either case.
  if (!RefuseCode(code)) m_pTable->InsertLineweight(code);
  FillLineweightList();
  FillCombo();
}

// The old code stays in the table until the prompt is confirmed and the new code is accepted, so
// leaving at any step before that changes nothing.
void CLineweightDlg::OnModify() {
  const int code = SelectedCode();
  const int index = m_pTable->FindLineweight(code);
  if (code == kNoneSelected || index < 0) return;
  double value = m_pTable->ToDisplayUnits(code);
  if (!AskValue(value)) return;
  // A value no code holds keeps the code it would have replaced.
  const int newCode = m_pTable->FromDisplayUnits(std::fabs(value));
  if (RefuseCode(newCode)) return;
  // The index was found before the insertion, so the old code must go first: a new code placed
  // ahead of it would shift the positions, and the erase would then hit a neighbour.
  m_pTable->m_codes.erase(m_pTable->m_codes.begin() + index);
  m_pTable->InsertLineweight(newCode);
  FillLineweightList();
  FillCombo();
}

// Neither the default nor a special code is refused here. UpdateButtons does that by disabling the
// button, so a direct caller has to check the selection itself. Colours store codes, not table
// positions, so their associations stay as they are.
void CLineweightDlg::OnRemove() {
  const int index = m_pTable->FindLineweight(SelectedCode());
  if (index < 0) return;
  m_pTable->m_codes.erase(m_pTable->m_codes.begin() + index);
  FillLineweightList();
  FillCombo();
}

void CLineweightDlg::OnSetDefault() {
  const int code = SelectedCode();
  // Covers a special code as well as a missing selection, because kNoneSelected is negative too.
  if (code < 0) return;
  m_pTable->m_nDefaultLineweight = static_cast<int16_t>(code);
  FillLineweightList();
  FillCombo();
}

void CLineweightDlg::OnUnitChanged() { RefillAll(); }

// Works on all colour rows in one call and sets or clears the focus flag along with the selection.
void CLineweightDlg::OnSelectAllColors(bool select) {
  m_pColors->SetRowsState(CEditListCtrl::kRowAll,
                          select ? CEditListCtrl::kRowSelected | CEditListCtrl::kRowFocused
                                 : CEditListCtrl::kRowNotSelected | CEditListCtrl::kRowNotFocused);
  UpdateApplyButton();
}

// Gives the combo's code to the selected colours in the table and then rewrites the rows from it.
// The bound of 255 keeps the row value inside the range of colours that the list is filled with.
void CLineweightDlg::OnApply() {
  const int current = m_pCombo->currentIndex();
  if (current < 0) return;
  const int32_t code = m_pCombo->GetItemValue(current);
  for (int row = 0; row < m_pColors->CountItems(); ++row) {
    const uint32_t colour = m_pColors->GetRowValue(row);
    if ((m_pColors->GetRowState(row) & CEditListCtrl::kRowSelected) && colour <= 255)
      m_pTable->m_nColorLineweights[colour] = static_cast<int16_t>(code);
  }
  FillColorList();
}

void CLineweightDlg::OnSave() {
  // The two check boxes may have changed since the last refill, and the file is written from the
  // table's fields.
  ControlsToFields();
  const std::string ext = CLineweightTable::GetFileExtension();
  std::string path;
  if (platform::GetUserInterface().PromptSaveFile(g_strAppDataFolder + "*" + ext, ext,
                                                  platform::LoadString(kIdsFilter), &path))
    m_pTable->SaveFile(path);
}

void CLineweightDlg::OnLoad() {
  const std::string ext = CLineweightTable::GetFileExtension();
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile(g_strAppDataFolder + "*" + ext, ext,
                                                   platform::LoadString(kIdsFilter), &path))
    return;
  m_pTable->LoadFile(path);
  // The controls must take the loaded values before RefillAll, whose first step writes the
  // controls into the table; in the other order the old unit and switches would replace the loaded
  // ones. Cancel still returns to the snapshot from the dialog's opening.
  FieldsToControls();
  RefillAll();
}

void CLineweightDlg::accept() {
  // Without a selected row the chosen lineweight becomes kNoneSelected.
  m_pTable->m_nChosenLineweight = static_cast<int16_t>(SelectedCode());
  ControlsToFields();
  CContextDialog::accept();
}

// Edits go straight into the table, so Cancel has to read the old block back. The snapshot is
// empty when OnInitDialog has not filled it, and the table is then left alone.
void CLineweightDlg::reject() {
  if (m_pTable && !m_snapshot.empty()) {
    platform::CMemoryFile snapshot(m_snapshot);
    m_pTable->Read(snapshot);
  }
  CContextDialog::reject();
}
