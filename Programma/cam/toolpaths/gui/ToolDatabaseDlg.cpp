// The tool database window: loading, the tree of records, details with the profile, the edit
// commands, the database files and OK.
#include "cam/toolpaths/gui/ToolDatabaseDlg.h"

#include <QBoxLayout>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <algorithm>
#include <fstream>

#include "cam/toolpaths/gui/ToolGroupDlg.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "ui/CheckTreeCtrl.h"
#include "ui/ContextHelp.h"
#include "ui/FontLabel.h"
#include "ui/UiText.h"

namespace {

// Shows a tool database as a tree and edits it in memory. The constructor loads the file,
// OnInitDialog builds the tree, and accept writes the database back. Tree items hold no pointer to
// their records: GetRecord finds a record by the item's child positions, so each edit must change
// the tree and the record lists alike and keep their order equal. BuildTree mutes the tree's
// signal handlers while it works, so its callers refresh the details themselves.
constexpr unsigned kIdsRoot = 64279;
constexpr unsigned kIdsDeleteChildren = 64280;
constexpr unsigned kIdsSaveChanges = 64307;
constexpr unsigned kIdsDatabaseFilter = 64308;
constexpr unsigned kIdsSelect = 64315;
constexpr const char* kDatabaseMask = "*.too";
constexpr const char* kDatabaseExtension = ".too";
// Blue is in the high byte here, the reverse of the 0xRRGGBB order.
constexpr unsigned kBlue = 0xFF0000;

using ui::Text;

// Only tests that the file opens; an empty file passes as well.
bool IsReadable(const std::string& path) { return std::ifstream(path, std::ios::binary).good(); }

// "%.<decimals>lf %s" applied to the value and the unit name.
std::string ValueWithUnit(double value, int decimals, const std::string& unit) {
  // The format is built in two steps: with 2 decimals the first call yields "%.2lf %s", and the
  // second turns 6.35 and "mm" into "6.35 mm". The doubled percent signs survive the first call as
  // single ones.
  const std::string format = platform::FormatC("%%.%ilf %%s", decimals);
  return platform::FormatC(format.c_str(), value, unit.c_str());
}

}  // namespace

bool SelectToolFromDatabase(QWidget* parent, const DialogRunner& run, CCamTool& tool) {
  CToolDatabaseDlg dlg(parent);
  // Must be set before the dialog runs, because OnInitDialog and UpdateButtons read it to relabel
  // and enable OK.
  dlg.m_bSelectionMode = 1;
  if (RunDialog(run, dlg) != CContextDialog::IDOK) return false;
  // Copied out by value, since the dialog and its database end with this function. On cancel the
  // caller's tool is left untouched.
  tool = dlg.m_ChosenTool;
  return true;
}

CToolDatabaseDlg::CToolDatabaseDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  m_strFileName = CIniFile().GetString(kSection, kKey, g_strToolsDBFolder + "Default.too");
  // If the file cannot be read the database stays empty but the name is kept, so accept will write
  // to that same path.
  if (IsReadable(m_strFileName)) m_Database.LoadFromFile(m_strFileName);

  setWindowTitle(Text("DLG513_CAPTION"));
  const auto button = [this](const char* key, int id, void (CToolDatabaseDlg::*slot)()) {
    auto* b = new QPushButton(Text(key), this);
    SetControlId(b, id);
    connect(b, &QPushButton::clicked, this, slot);
    return b;
  };
  auto* left = new QVBoxLayout;
  left->addWidget(new QLabel(Text("DLG513_TREE"), this));
  m_pTree = new CTreeCtrlEx(this);
  m_pTree->setHeaderHidden(true);
  m_pTree->setIconSize(QSize(20, 20));
  m_pTree->setMinimumSize(260, 300);
  SetControlId(m_pTree, IDC_TREE);
  left->addWidget(m_pTree, 1);
  auto* edits = new QGridLayout;
  edits->addWidget(button("DLG513_ADD_GROUP", IDC_ADD_GROUP, &CToolDatabaseDlg::OnAddGroup), 0, 0);
  edits->addWidget(button("DLG513_ADD_TOOL", IDC_ADD_TOOL, &CToolDatabaseDlg::OnAddTool), 0, 1);
  edits->addWidget(button("DLG513_DELETE", IDC_DELETE, &CToolDatabaseDlg::OnDelete), 0, 2);
  edits->addWidget(button("DLG513_EDIT", IDC_EDIT, &CToolDatabaseDlg::OnEdit), 1, 0);
  edits->addWidget(button("DLG513_COPY", IDC_COPY, &CToolDatabaseDlg::OnCopy), 1, 1);
  edits->addWidget(button("DLG513_IMPORT", IDC_IMPORT, &CToolDatabaseDlg::OnImport), 2, 0);
  edits->addWidget(button("DLG513_SAVE_AS", IDC_SAVE_AS, &CToolDatabaseDlg::OnSaveAs), 2, 1);
  edits->addWidget(button("DLG513_BROWSE", IDC_BROWSE, &CToolDatabaseDlg::OnBrowse), 2, 2);
  left->addLayout(edits);
  left->addWidget(new QLabel(Text("DLG513_ACTUAL"), this));
  m_pFile = new QLabel(this);
  SetControlId(m_pFile, IDC_FILE);
  left->addWidget(m_pFile);

  auto* right = new QVBoxLayout;
  auto* description = new QGroupBox(Text("DLG513_DESCRIPTION"), this);
  auto* d = new QVBoxLayout(description);
  const auto fontLabel = [this, d](int id) {
    auto* l = new CFontLabel(this);
    SetControlId(l, id);
    d->addWidget(l);
    return l;
  };
  m_pName = fontLabel(IDC_NAME);
  m_pNotes = fontLabel(IDC_NOTES);
  m_pType = fontLabel(IDC_TYPE);
  m_pProfile = new CToolProfileFrame(this);
  m_pProfile->setFixedSize(240, 200);
  SetControlId(m_pProfile, IDC_PROFILE);
  d->addWidget(m_pProfile, 0, Qt::AlignHCenter);
  right->addWidget(description);
  auto* defaults = new QGroupBox(Text("DLG513_DEFAULTS"), this);
  auto* g = new QGridLayout(defaults);
  static constexpr const char* kCaptions[7] = {"DLG513_TOOL_NUMBER", "DLG513_DIAMETER", "DLG513_STEPDOWN",
                                               "DLG513_STEPOVER",    "DLG513_SPINDLE",  "DLG513_FEED",
                                               "DLG513_PLUNGE"};
  // Captions, values and their id arrays are matched by index alone. ShowDetails fills its texts
  // in this same order, so a new or moved row has to be changed in all of them.
  for (size_t i = 0; i < 7; ++i) {
    m_pCaptions[i] = new QLabel(Text(kCaptions[i]), this);
    m_pValues[i] = new QLabel(this);
    SetControlId(m_pCaptions[i], kDefaultCaptionIds[i]);
    SetControlId(m_pValues[i], kDefaultValueIds[i]);
    g->addWidget(m_pCaptions[i], static_cast<int>(i), 0);
    g->addWidget(m_pValues[i], static_cast<int>(i), 1);
  }
  right->addWidget(defaults);
  right->addStretch(1);

  auto* columns = new QHBoxLayout;
  columns->addLayout(left, 1);
  columns->addLayout(right);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(columns);
  layout->addWidget(CreateButtonBox(true));
  // The OK button is looked up by its id, so this has to follow CreateButtonBox.
  m_pOk = qobject_cast<QPushButton*>(FindControl(this, IDOK));

  connect(m_pTree, &QTreeWidget::currentItemChanged, this, [this] {
    // While the tree is being cleared and refilled, items and records do not match yet and a
    // lookup by position could hit the wrong record. Before initialization there is nothing to
    // show.
    if (!m_bInitialized || m_bBuilding) return;
    UpdateButtons();
    ShowDetails();
  });
  connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { OnDoubleClick(); });
  const auto expanded = [this](QTreeWidgetItem* item, uint8_t flag) {
    if (!m_bInitialized || m_bBuilding) return;
    // The open or closed state goes straight into the record, so it is saved with the database and
    // BuildTree can restore it. It does not count as a modification.
    if (CCamTool* record = GetRecord(item)) record->m_bExpanded = flag;
  };
  connect(m_pTree, &QTreeWidget::itemExpanded, this, [expanded](QTreeWidgetItem* i) { expanded(i, 1); });
  connect(m_pTree, &QTreeWidget::itemCollapsed, this, [expanded](QTreeWidgetItem* i) { expanded(i, 0); });
}

CToolDatabaseDlg::~CToolDatabaseDlg() = default;

QPushButton* CToolDatabaseDlg::GetButton(int id) const {
  return qobject_cast<QPushButton*>(FindControl(this, id));
}

QLabel* CToolDatabaseDlg::GetLabel(int id) const { return qobject_cast<QLabel*>(FindControl(this, id)); }

QTreeWidgetItem* CToolDatabaseDlg::GetRootItem() const { return m_pTree->topLevelItem(0); }

bool CToolDatabaseDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (m_bSelectionMode) m_pOk->setText(Text(kIdsSelect));
  m_pName->SetLabelFont("Arial", 20, kBlue, 1);
  m_pNotes->SetLabelFont("Arial", 16, kBlue, 1);
  m_pType->SetLabelFont("Arial", 16, kBlue, 1);
  m_pFile->setText(QString::fromStdString(m_strFileName));
  BuildTree();
  // Set only after the tree is complete. The selection made inside BuildTree was therefore not
  // handled, and ShowDetails is called by hand.
  m_bInitialized = true;
  ShowDetails();
  return true;
}

void CToolDatabaseDlg::SetItemLook(QTreeWidgetItem* item, const CCamTool& record) {
  item->setText(0, QString::fromStdString(record.m_strName));
  // The sign of the type separates the two kinds of record: negative is a group, zero and above is
  // a tool.
  item->setData(0, Qt::UserRole, record.m_nType >= 0 ? kToolData : kGroupData);
  item->setIcon(0, QIcon(QPixmap::fromImage(ToolTypePicture(ToolImageIndex(record.m_nType) - 1, 20, 20))));
  m_pTree->SetItemBold(item, record.m_nType < 0);
}

// Adds the record and then its children depth first, each item last under its parent. This makes
// an item's child index equal to its record's index in the list, which GetRecord relies on.
QTreeWidgetItem* CToolDatabaseDlg::InsertItems(QTreeWidgetItem* parent, const CCamTool& record) {
  auto* item = new QTreeWidgetItem(parent);
  SetItemLook(item, record);
  for (int i = 0; i < record.m_Children.GetSize(); ++i) InsertItems(item, *record.m_Children.GetAt(i));
  return item;
}

void CToolDatabaseDlg::BuildTree() {
  m_bBuilding = true;
  m_pTree->DeleteAllItems();
  auto* root = new QTreeWidgetItem(m_pTree);
  root->setText(0, Text(kIdsRoot));
  root->setData(0, Qt::UserRole, kRootData);
  root->setIcon(0, QIcon(QPixmap::fromImage(ToolTypePicture(-1, 20, 20))));
  m_pTree->SetItemBold(root, true);
  for (int i = 0; i < m_Database.GetSize(); ++i) InsertItems(root, *m_Database.GetAt(i));
  QTreeWidgetItem* selected = nullptr;
  // Items and records run in the same order: walk both together.
  const auto apply = [&](auto&& self, QTreeWidgetItem* item, const CCamToolArray& list) -> void {
    for (int i = 0; i < list.GetSize() && i < item->childCount(); ++i) {
      const CCamTool& record = *list.GetAt(i);
      QTreeWidgetItem* child = item->child(i);
      if (record.m_bExpanded == 1) child->setExpanded(true);
      // If several records carry the selected flag, the first one in tree order wins; with none,
      // the root becomes current.
      if (record.m_bSelected == 1 && !selected) selected = child;
      self(self, child, record.m_Children);
    }
  };
  apply(apply, root, m_Database);
  root->setExpanded(true);
  m_pTree->setCurrentItem(selected ? selected : root);
  // Cleared only after setCurrentItem, whose signal would otherwise run the handlers too early.
  // The buttons are then updated once here, while the details are left to the caller.
  m_bBuilding = false;
  UpdateButtons();
}

CCamTool* CToolDatabaseDlg::GetRecord(const QTreeWidgetItem* item) const {
  if (!item || !item->parent()) return nullptr;
  std::vector<int> path;
  // Collects positions from the item upwards and stops below the root. For the third child of the
  // second top-level group the path is {2, 1}, so it is walked in reverse: entry 1 of the
  // database, then entry 2 of that group's children.
  for (const QTreeWidgetItem* i = item; i->parent(); i = i->parent())
    path.push_back(i->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(i)));
  const CCamToolArray* list = &m_Database;
  CCamTool* record = nullptr;
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    record = list->GetAt(*it);
    if (!record) return nullptr;
    list = &record->m_Children;
  }
  return record;
}

CCamToolArray* CToolDatabaseDlg::GetParentList(const QTreeWidgetItem* item) {
  if (!item || !item->parent()) return nullptr;
  CCamTool* parent = GetRecord(item->parent());
  // A parent without a record is the root, whose children live in the database's top list.
  return parent ? &parent->m_Children : &m_Database;
}

CCamTool* CToolDatabaseDlg::GetSelectedRecord() const { return GetRecord(m_pTree->currentItem()); }

CCamToolArray* CToolDatabaseDlg::GetSelectedChildren() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  if (!item) return nullptr;
  CCamTool* record = GetRecord(item);
  return record ? &record->m_Children : &m_Database;
}

void CToolDatabaseDlg::UpdateButtons() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  const CCamTool* record = GetRecord(item);
  // Adding works on the root as well, since a new record may go into the top list. The other edits
  // need a real record.
  GetButton(IDC_ADD_GROUP)->setEnabled(item != nullptr);
  GetButton(IDC_ADD_TOOL)->setEnabled(item != nullptr);
  for (int id : {IDC_DELETE, IDC_EDIT, IDC_COPY}) GetButton(id)->setEnabled(record != nullptr);
  // A group cannot be chosen for a toolpath, so OK is enabled only on a tool. OnDoubleClick relies
  // on this state too.
  if (m_bSelectionMode) m_pOk->setEnabled(record && record->m_nType >= 0);
}

void CToolDatabaseDlg::DropPreview() {
  // The frame works with a plain pointer to the curves, so it is detached before they are
  // destroyed.
  m_pProfile->SetDrawing(nullptr);
  m_pPreview.reset();
}

void CToolDatabaseDlg::ShowDetails() {
  const CCamTool* record = GetSelectedRecord();
  const bool tool = record && record->m_nType >= 0;
  for (size_t i = 0; i < 7; ++i) {
    m_pCaptions[i]->setVisible(tool);
    m_pValues[i]->setVisible(tool);
  }
  m_pName->setText(record ? QString::fromStdString(record->m_strName) : QString());
  m_pNotes->setText(record ? QString::fromStdString(record->m_strNotes) : QString());
  // The type label is hidden for a group; for the root it stays visible but empty.
  m_pType->setVisible(tool || !record);
  m_pType->clear();
  DropPreview();
  if (!tool) return;
  m_pType->setText(
      Text(kIdsToolTypeNames + static_cast<unsigned>(std::min(record->m_nType, kToolTypeCount - 1))));
  m_pPreview = std::make_unique<CRBKCurves>();
  record->DrawProfile(*m_pPreview);
  m_pProfile->SetDrawing(m_pPreview.get());
  const std::string length = GetToolLengthUnitName(record->m_nLengthUnits);
  // Four decimals for length unit 1, two for the others. Rates take their decimals from
  // GetToolRateDecimals and the spindle speed has none.
  const int ld = record->m_nLengthUnits == 1 ? 4 : 2;
  const std::string rate = GetToolRateUnitName(record->m_nRateUnits);
  const int rd = GetToolRateDecimals(record->m_nRateUnits);
  const std::string values[7] = {
      platform::FormatC("%i", record->m_nToolNumber),
      ValueWithUnit(record->ToLengthUnits(record->m_dDiameter), ld, length),
      ValueWithUnit(record->ToLengthUnits(record->m_dStepdown), ld, length),
      ValueWithUnit(record->ToLengthUnits(record->m_dStepover), ld, length),
      ValueWithUnit(record->m_dSpindleSpeed, 0, platform::LoadString("DLG513_RPM")),
      ValueWithUnit(record->ToRateUnits(record->m_dFeedRate), rd, rate),
      ValueWithUnit(record->ToRateUnits(record->m_dPlungeRate), rd, rate),
  };
  for (size_t i = 0; i < 7; ++i) m_pValues[i]->setText(QString::fromStdString(values[i]));
}

void CToolDatabaseDlg::OnAddGroup() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  CCamToolArray* list = GetSelectedChildren();
  if (!list) return;
  CToolGroupDlg dlg(this);
  if (RunDialog(m_runDialog, dlg) != IDOK) return;
  CCamTool* group = list->AddNew();
  group->m_nType = kToolGroup;
  group->m_strName = dlg.m_strName;
  group->m_strNotes = dlg.m_strNotes;
  // The item is appended last under the current one, so it matches its record only if AddNew also
  // puts the group at the end of the list.
  InsertItems(item, *group);
  item->setExpanded(true);
  m_bModified = true;
}

void CToolDatabaseDlg::OnAddTool() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  if (!GetSelectedChildren()) return;
  CCamTool tool;
  // A new tool starts as a ball nose. It stays a local value until the edit dialog is confirmed,
  // so cancelling leaves the database unchanged.
  tool.m_nType = kToolBallNose;
  if (!EditToolCopy(this, m_runDialog, tool)) return;
  // The list is looked up again: the nested dialog may have run events.
  CCamToolArray* list = GetSelectedChildren();
  if (!list) return;
  // AddCopy returns the index of the stored copy; the item is built from that stored record, not
  // from the local one.
  InsertItems(item, *list->GetAt(list->AddCopy(tool)));
  item->setExpanded(true);
  ShowDetails();
  m_bModified = true;
}

void CToolDatabaseDlg::OnDelete() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  CCamToolArray* list = GetParentList(item);
  if (!list || !GetRecord(item)) return;
  // Only a record with children needs confirmation; a single tool or an empty group goes at once.
  if (item->childCount() > 0 && platform::MessageBox(kIdsDeleteChildren, platform::MsgIcon::Question,
                                                     platform::MsgButtons::YesNo) != platform::IDYES)
    return;
  // The index must be taken while the item is still in the tree. The record goes first and the
  // item right after, so that both sides line up again.
  list->RemoveAt(item->parent()->indexOfChild(item));
  m_pTree->DeleteItem(item);
  m_bModified = true;
  // Removing the item may have moved the selection while positions were shifted, so buttons and
  // details are worked out again from the settled tree.
  UpdateButtons();
  ShowDetails();
}

void CToolDatabaseDlg::OnEdit() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  CCamTool* record = GetRecord(item);
  if (!record) return;
  if (record->m_nType < 0) {
    CToolGroupDlg dlg(this);
    dlg.m_strName = record->m_strName;
    dlg.m_strNotes = record->m_strNotes;
    if (RunDialog(m_runDialog, dlg) != IDOK) return;
    record->m_strName = dlg.m_strName;
    record->m_strNotes = dlg.m_strNotes;
  } else {
    // The dialog works on a copy, and the record is replaced only when the edit is confirmed.
    CCamTool copy = *record;
    if (!EditToolCopy(this, m_runDialog, copy)) return;
    *record = copy;
  }
  // The name and the type may both have changed, so text, icon and item data are set again.
  SetItemLook(item, *record);
  ShowDetails();
  m_bModified = true;
}

void CToolDatabaseDlg::OnCopy() {
  QTreeWidgetItem* item = m_pTree->currentItem();
  CCamToolArray* list = GetParentList(item);
  const CCamTool* record = GetRecord(item);
  if (!list || !record) return;
  // The source lies in the list that is about to grow, so it is copied out before the list is
  // touched. The duplicate becomes the last sibling, and the selection stays on the original.
  const CCamTool copy = *record;
  InsertItems(item->parent(), *list->GetAt(list->AddCopy(copy)));
  ShowDetails();
  m_bModified = true;
}

void CToolDatabaseDlg::OnDoubleClick() {
  if (m_bSelectionMode) {
    // On a group or the root OK is disabled, so a double click there chooses nothing. Outside
    // selection mode OnEdit ignores the root in the same way.
    if (m_pOk->isEnabled()) accept();
    return;
  }
  OnEdit();
}

void CToolDatabaseDlg::OnBrowse() {
  if (m_bModified && platform::MessageBox(kIdsSaveChanges, platform::MsgIcon::Question,
                                          platform::MsgButtons::YesNo) == platform::IDYES)
    m_Database.SaveToFile(m_strFileName);
  m_bModified = false;
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile(kDatabaseMask, kDatabaseExtension,
                                                   platform::LoadString(kIdsDatabaseFilter), &path))
    return;
  m_strFileName = path;
  // The new name is stored at once, so it remains the file in use even if the window is later
  // cancelled.
  CIniFile().WriteString(kSection, kKey, m_strFileName);
  m_Database.LoadFromFile(m_strFileName);
  BuildTree();
  DropPreview();
  // BuildTree muted the selection signal, so the details of the new current item are shown here.
  ShowDetails();
  m_pFile->setText(QString::fromStdString(m_strFileName));
}

void CToolDatabaseDlg::OnImport() {
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile(kDatabaseMask, kDatabaseExtension,
                                                   platform::LoadString(kIdsDatabaseFilter), &path))
    return;
  // Loaded into a separate array, so a file that fails to load leaves the open database as it was.
  CCamToolArray imported;
  if (!imported.LoadFromFile(path)) return;
  m_Database.Copy(imported, true);
  BuildTree();
  DropPreview();
  ShowDetails();
  // The imported records exist only in memory until the database is saved.
  m_bModified = true;
}

void CToolDatabaseDlg::OnSaveAs() {
  std::string path;
  if (!platform::GetUserInterface().PromptSaveFile(kDatabaseMask, kDatabaseExtension,
                                                   platform::LoadString(kIdsDatabaseFilter), &path))
    return;
  // Writes a copy only: the file in use and the modified flag do not change, so OK still saves to
  // the former file.
  m_Database.SaveToFile(path);
}

void CToolDatabaseDlg::accept() {
  // Old flags are cleared before the current record is marked, and both happen before saving. The
  // file then carries a single selection, which BuildTree restores next time. With the root
  // selected no record is marked.
  m_Database.ClearSelected();
  CCamTool* record = GetSelectedRecord();
  if (record) record->m_bSelected = 1;
  // Saved whether or not anything was edited, because the selection and the expanded states are
  // part of the data.
  m_Database.SaveToFile(m_strFileName);
  if (m_bSelectionMode && record) m_ChosenTool = *record;
  QDialog::accept();
}
