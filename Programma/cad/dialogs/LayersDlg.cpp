// The layers manager: controls, opening, the working table and the tree of groups.
#include "cad/dialogs/LayersDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <chrono>

#include "cad/dialogs/LinetypesDlg.h"
#include "cad/dialogs/LineweightDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/LineweightTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TableFile.h"
#include "drawing/model/XRefData.h"
#include "drawing/tables/RecordTable.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "shell/FolderFunctions.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/LayerListCtrl.h"
#include "ui/LayerListImages.h"
#include "ui/UiText.h"

namespace {

// Shows the layers of a drawing, its loaded references and further drawings in one list.
// FillGroups gathers the layers from outside the drawing into m_references and m_drawingGroups;
// RefreshList then copies the rows that pass the tree selection, search text or edited category
// into m_working, which the list control displays. The drawing, context and categories must be set
// before OnInitDialog, which fills the list and then takes a snapshot of the layer table. A timer
// keeps the current layer's name up to date. Closing with accept reloads references and saves
// further drawings, while reject reads the snapshot back.
constexpr unsigned kIdsSelectedLayers = 63280;
constexpr unsigned kIdsFirstFlagTip = 63281;
constexpr unsigned kIdsStatus = 63298;
constexpr unsigned kIdsCurrentDrawing = 63841;
constexpr unsigned kIdsAllLayers = 63849;
constexpr unsigned kIdsXRef = 63850;
constexpr unsigned kIdsMultiFile = 63851;
constexpr unsigned kIdsSolidLine = 63231;
// Name prefixes of the rows of references and further drawings.
const std::string kXRefPrefix = "XRef";
const std::string kMultiFilePrefix = "MFile";
// Tree items hold the full file path under this role, next to the kTree value under Qt::UserRole;
// the visible text is just the file's title.
constexpr int kFileRole = Qt::UserRole + 1;

using ui::Text;

// The file's name without folder and extension; drawings made on Windows name files with
// backslashes.
std::string FileTitle(const std::string& path) { return TableFileTitle(platform::NormalizeSeparators(path)); }

// Three frames (normal, hover, pressed) of a state icon for a hover button.
QImage HoverBitmap(int stateIcon) {
  std::vector<QPixmap> icons;
  ui::AppendStateIcons(icons);
  // Cuts the 16 by 16 cell that starts at x = 16, the second cell of the state icon's strip.
  const QImage icon = icons[stateIcon].toImage().copy(16, 0, 16, 16);
  // Three frames of 22 by 22 pixels side by side make 66 by 22.
  QImage frames(66, 22, QImage::Format_RGB32);
  frames.fill(QColor(192, 192, 192));
  QPainter p(&frames);
  // Frame 0 has no border, frame 1 a white one and frame 2 a grey one. drawRect with a size of 21
  // covers 22 pixels under a one-pixel pen, so the border fills its frame exactly.
  for (int f = 0; f < 3; ++f) {
    if (f > 0) {
      p.setPen(f == 1 ? QColor(255, 255, 255) : QColor(128, 128, 128));
      p.drawRect(22 * f, 0, 21, 21);
    }
    // The pressed icon moves one pixel right and down: the frames draw it at (3, 3), (25, 3) and
    // (48, 4).
    p.drawImage(22 * f + 3 + (f == 2), 3 + (f == 2), icon);
  }
  return frames;
}

// The layers of every loaded reference of the drawing, recursively, under the reference's file.
void AddReferenceLayers(CRBKCurves& drawing, CLayerManagerData& groups, CSortedStringArray& sources,
                        int depth) {
  // References can nest and may lead back to a drawing already visited; the depth limit ends such
  // a cycle.
  constexpr int kMaxDepth = 32;
  if (depth > kMaxDepth) return;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    CXRefData* xref = e && e->m_nKind == KIND_XREF && !e->IsDeleted() ? e->GetXRefData() : nullptr;
    CRBKCurves* inner = xref && xref->m_bLoaded ? xref->GetDrawing() : nullptr;
    if (!inner || !inner->GetLayerTable()) continue;
    // FillTree picks the path by the same rule. The two must agree, because the path stored in a
    // tree item comes back as the file filter for these groups.
    const std::string file = xref->m_strResolvedPath.empty() ? xref->m_strPath : xref->m_strResolvedPath;
    const CLinetypeTable* linetypes = inner->GetLinetypeTable();
    // Linetype indices count within the drawing that owns the layer, so names are looked up in the
    // inner drawing's table and not in the outer one's.
    groups.AddLayers(file, *inner->GetLayerTable(), [linetypes](int index) {
      return linetypes ? linetypes->GetDisplayName(index) : std::string();
    });
    sources.InsertSorted(FileTitle(file));
    AddReferenceLayers(*inner, groups, sources, depth + 1);
  }
}

}  // namespace

CLayersDlg::CLayersDlg(QWidget* parent) : CContextDialog(IDD, parent), m_pTimer(new QTimer(this)) {
  // This default and the clock below are replaceable function members; accept calls this one once
  // the dialog is confirmed.
  m_reloadXRefs = [](CRBKCurves& drawing) { drawing.ReloadXRefs(); };
  setWindowTitle(Text("IDD_LAYERS"));
  BuildControls();
  // A steady clock keeps the polling even when the system time is changed.
  m_clock = [] {
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  };
  // The timer is only configured here. OnInitDialog starts it once there is a drawing to poll, and
  // accept and reject stop it.
  m_pTimer->setInterval(kPollMs);
  connect(m_pTimer, &QTimer::timeout, this, &CLayersDlg::OnTimerTick);
}

CLayersDlg::~CLayersDlg() = default;

// Creates the controls, lays them out and connects them last, so setting initial states such as
// the checked sort button runs no handler. The search, tree and sort handlers also test
// m_pDrawing, since their controls exist before a drawing is known to be set.
void CLayersDlg::BuildControls() {
  const auto button = [this](const char* key, int id) {
    auto* b = new QPushButton(Text(key), this);
    SetControlId(b, id);
    return b;
  };
  m_pNewLayer = button("IDS_LAYERS_NEW_LAYER", IDC_NEW_LAYER);
  QPushButton* remove = button("IDS_LAYERS_REMOVE", IDC_REMOVE);
  QPushButton* selectAll = button("IDS_LAYERS_SELECT_ALL", IDC_SELECT_ALL);
  QPushButton* unselectAll = button("IDS_LAYERS_UNSELECT_ALL", IDC_UNSELECT_ALL);
  QPushButton* save = button("IDS_LAYERS_SAVE", IDC_SAVE);
  QPushButton* load = button("IDS_LAYERS_LOAD", IDC_LOAD);
  m_pSortId = new QRadioButton(Text("IDS_LAYERS_SORT_ID"), this);
  SetControlId(m_pSortId, IDC_SORT_ID);
  m_pSortName = new QRadioButton(Text("IDS_LAYERS_SORT_NAME"), this);
  SetControlId(m_pSortName, IDC_SORT_NAME);
  m_pSortName->setChecked(true);
  m_pGroupsLabel = new QLabel(Text("IDS_LAYERS_GROUPS"), this);
  SetControlId(m_pGroupsLabel, IDC_GROUPS_LABEL);
  m_pSearchLabel = new QLabel(Text("IDS_LAYERS_SEARCH"), this);
  SetControlId(m_pSearchLabel, IDC_SEARCH_LABEL);
  // The position in this array matters: the connections below address the buttons by index, 0 for
  // save up to 4 for delete.
  const std::pair<const char*, int> categoryButtons[] = {{"S", IDC_CATEGORY_SAVE},
                                                         {"N", IDC_CATEGORY_NEW},
                                                         {"E", IDC_CATEGORY_EDIT},
                                                         {"c", IDC_CATEGORY_LOAD},
                                                         {"C", IDC_CATEGORY_DELETE}};
  for (const auto& [caption, id] : categoryButtons) {
    auto* b = new CHoverButton(this);
    b->setText(caption);
    SetControlId(b, id);
    m_categoryButtons.push_back(b);
  }
  m_pSearch = new QLineEdit(this);
  SetControlId(m_pSearch, IDC_SEARCH);
  m_pTree = new QTreeWidget(this);
  m_pTree->setHeaderHidden(true);
  SetControlId(m_pTree, IDC_TREE);
  m_pStatus = new QLabel(this);
  SetControlId(m_pStatus, IDC_STATUS);
  m_pCurrentName = new QLabel(this);
  m_pCurrentName->setFrameShape(QFrame::Panel);
  m_pCurrentName->setFrameShadow(QFrame::Sunken);
  m_pCurrentName->setMinimumWidth(160);
  SetControlId(m_pCurrentName, IDC_CURRENT_NAME);
  m_pMakeCurrent = button("IDS_LAYERS_MAKE_CURRENT", IDC_MAKE_CURRENT);
  // Control ids run on from IDC_FIRST_FLAG, and the index b is also what OnFlagButton receives, so
  // the creation order must stay as it is.
  for (int b = 0; b < 12; ++b) {
    auto* hover = new CHoverButton(this);
    SetControlId(hover, IDC_FIRST_FLAG + b);
    m_flagButtons.push_back(hover);
  }
  m_pList = new CLayerListCtrl(this);
  SetControlId(m_pList, IDC_LIST);
  m_pList->setMinimumSize(760, 300);

  auto* top = new QHBoxLayout;
  for (QWidget* w : {static_cast<QWidget*>(m_pNewLayer), static_cast<QWidget*>(remove),
                     static_cast<QWidget*>(selectAll), static_cast<QWidget*>(unselectAll)})
    top->addWidget(w);
  top->addStretch();
  top->addWidget(save);
  top->addWidget(load);
  auto* flags = new QHBoxLayout;
  for (int b = 0; b < 12; ++b) {
    flags->addWidget(m_flagButtons[b]);
    // The buttons form six pairs, one per layer state; the gap follows the odd index that ends
    // each pair.
    if (b % 2 == 1) flags->addSpacing(8);
  }
  flags->addStretch();
  flags->addWidget(new QLabel(Text("IDS_LAYERS_CURRENT"), this));
  flags->addWidget(m_pCurrentName);
  auto* left = new QVBoxLayout;
  left->addWidget(m_pGroupsLabel);
  auto* categoryRow = new QHBoxLayout;
  for (CHoverButton* b : m_categoryButtons) categoryRow->addWidget(b);
  left->addLayout(categoryRow);
  left->addWidget(m_pTree);
  left->addWidget(m_pSearchLabel);
  left->addWidget(m_pSearch);
  auto* middle = new QHBoxLayout;
  middle->addLayout(left);
  middle->addWidget(m_pList, 1);
  auto* sorting = new QHBoxLayout;
  sorting->addWidget(m_pSortName);
  sorting->addWidget(m_pSortId);
  sorting->addStretch();
  sorting->addWidget(m_pMakeCurrent);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pStatus, 1);
  bottom->addWidget(CreateButtonBox(false));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(flags);
  layout->addLayout(middle, 1);
  layout->addLayout(sorting);
  layout->addLayout(bottom);

  connect(m_pNewLayer, &QPushButton::clicked, this, &CLayersDlg::OnNewLayer);
  connect(remove, &QPushButton::clicked, this, &CLayersDlg::OnRemoveLayers);
  connect(selectAll, &QPushButton::clicked, this, [this] { OnSelectAll(true); });
  connect(unselectAll, &QPushButton::clicked, this, [this] { OnSelectAll(false); });
  connect(save, &QPushButton::clicked, this, &CLayersDlg::OnSaveLayers);
  connect(load, &QPushButton::clicked, this, &CLayersDlg::OnLoadLayers);
  connect(m_pMakeCurrent, &QPushButton::clicked, this, &CLayersDlg::OnMakeCurrent);
  // One switch makes both radio buttons emit toggled, one with false and one with true. Acting on
  // true alone refreshes the list once.
  for (QRadioButton* radio : {m_pSortId, m_pSortName})
    connect(radio, &QRadioButton::toggled, this, [this](bool on) {
      if (on && m_pDrawing) RefreshList();
    });
  for (int b = 0; b < 12; ++b)
    connect(m_flagButtons[b], &QPushButton::clicked, this, [this, b] { OnFlagButton(b); });
  connect(m_categoryButtons[0], &QPushButton::clicked, this, &CLayersDlg::OnSaveCategories);
  connect(m_categoryButtons[1], &QPushButton::clicked, this, &CLayersDlg::OnNewCategory);
  connect(m_categoryButtons[2], &QPushButton::clicked, this, &CLayersDlg::OnEditCategory);
  connect(m_categoryButtons[3], &QPushButton::clicked, this, &CLayersDlg::OnLoadCategories);
  connect(m_categoryButtons[4], &QPushButton::clicked, this, &CLayersDlg::OnDeleteCategory);
  // Passes false so that typing a search does not trigger the automatic row selection of a
  // category.
  connect(m_pSearch, &QLineEdit::textChanged, this, [this] {
    if (m_pDrawing) RefreshList(false);
  });
  connect(m_pTree, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (!m_pDrawing) return;
    // The search's change refreshes the list; an empty search changes nothing, so refresh here.
    if (m_pSearch->text().isEmpty())
      RefreshList(false);
    else
      m_pSearch->clear();
  });
  connect(m_pTree, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditCategory(); });
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, &CLayersDlg::UpdateStatus);
}

// Returns false when the drawing, its layer table, the context or the category list is not set;
// the snapshot is then not taken and the timer not started.
bool CLayersDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (!m_pDrawing || !m_pDrawing->GetLayerTable() || !m_pContext || !m_pCategories) return false;
  // The groups, the search and the categories stay out of sight; the list takes their place.
  for (QWidget* w : {static_cast<QWidget*>(m_pGroupsLabel), static_cast<QWidget*>(m_pSearchLabel),
                     static_cast<QWidget*>(m_pSearch), static_cast<QWidget*>(m_pTree)})
    w->hide();
  for (CHoverButton* b : m_categoryButtons) b->hide();

  m_pDrawing->CountLayerUse(true);
  if (m_pDrawings)
    for (CLayersDlgDrawing& d : *m_pDrawings)
      if (d.m_pDrawing) d.m_pDrawing->CountLayerUse(true);
  // Must come before RefreshList and FillTree, which both read the groups built here.
  FillGroups();

  m_pList->m_pOwner = this;
  m_pList->m_bLinetypesAllowed = true;
  m_pList->m_bLineweightsAllowed = true;
  // The list keeps the addresses of this dialog's own tables. They are emptied and refilled in
  // place, so the pointers stay good for the dialog's life.
  m_pList->m_pLayers = &m_working;
  m_pList->m_pLayers2 = m_pDrawing->GetLayerTable();
  m_pList->m_pGroups1 = &m_references;
  m_pList->m_pGroups2 = &m_drawingGroups;
  m_pList->SetupColumns();
  // The tree is still empty here, which SelectedTreeValue reports as kTreeAll, so the first
  // filling shows the layers of every source.
  RefreshList();
  FillTree();

  // Keeps the layer table in serialised form before the user can edit anything; reject reads it
  // back to undo the changes.
  platform::CMemoryFile snapshot;
  m_pDrawing->GetLayerTable()->Write(snapshot);
  m_snapshot = snapshot.Detach();

  // Icons of the state columns: Off, On pairs per state; the buttons come On first.
  for (int b = 0; b < 12; ++b) {
    // Swaps each pair of icons: b = 0 loads icon 1 and b = 1 icon 0, b = 2 loads icon 3 and b = 3
    // icon 2, up to b = 11 with icon 10.
    m_flagButtons[b]->LoadBitmap(HoverBitmap(2 * (b / 2) + (b % 2 == 0 ? 1 : 0)));
    // The tips are numbered in button order from 63281, so b = 11 uses string 63292. The shared
    // text about the selected layers is appended to each.
    m_flagButtons[b]->SetToolTipText(Text(kIdsFirstFlagTip + b) + Text(kIdsSelectedLayers), true);
  }
  m_nLastCurrent = -1;
  // Backdates the last poll by one interval so that the direct call of OnTimerTick passes its time
  // test and shows the current layer at once.
  m_nLastPoll = m_clock() - kPollMs;
  OnTimerTick();
  m_pTimer->start();
  return true;
}

// Rebuilds the groups and the two name lists from nothing, so it can be called again after
// references or drawings change.
void CLayersDlg::FillGroups() {
  m_references.RemoveAll();
  m_drawingGroups.RemoveAll();
  m_sourceNames.clear();
  m_linetypeNames.clear();
  m_sourceNames.InsertSorted(platform::LoadString(kIdsCurrentDrawing));
  m_linetypeNames.InsertSorted(platform::LoadString(kIdsSolidLine));
  const CLinetypeTable* linetypes = m_pDrawing->GetLinetypeTable();
  CNameTable& table = *m_pDrawing->GetLayerTable();
  // Only the linetypes of this drawing's own named layers are collected; without a linetype table
  // the list keeps just the solid line.
  for (int i = 0; i < table.GetCount(); ++i)
    if (const CLayer* layer = table.Find(i); layer && !layer->m_strName.empty() && linetypes)
      m_linetypeNames.InsertSorted(linetypes->GetDisplayName(layer->m_nLinetype));
  AddReferenceLayers(*m_pDrawing, m_references, m_sourceNames, 0);
  if (m_pDrawings)
    for (CLayersDlgDrawing& d : *m_pDrawings) {
      if (!d.m_pDrawing || !d.m_pDrawing->GetLayerTable()) continue;
      const CLinetypeTable* lt = d.m_pDrawing->GetLinetypeTable();
      // The file name given here is the key of the group. FillTree stores the same string in its
      // items, so selecting a drawing there finds its layers.
      m_drawingGroups.AddLayers(d.m_strFileName, *d.m_pDrawing->GetLayerTable(),
                                [lt](int index) { return lt ? lt->GetDisplayName(index) : std::string(); });
      m_sourceNames.InsertSorted(FileTitle(d.m_strFileName));
    }
}

// 0 sorts by name, 1 keeps the order of the table.
int CLayersDlg::GetSortMode() const { return m_pSortId->isChecked() ? 1 : 0; }

// Collects copies of the layers that pass the name test and the category, then adds them to
// m_working in the wanted order. An empty nameTest or a null category lets every named layer
// through. Rows already in m_working are kept, so the caller empties it first.
void CLayersDlg::AddDrawingLayers(const std::string& nameTest, const CRecordTableSet* category,
                                  int sortMode) {
  const CNameTable& table = *m_pDrawing->GetLayerTable();
  const CLinetypeTable* linetypes = m_pDrawing->GetLinetypeTable();
  std::vector<CLayer> passing;
  for (int i = 0; i < table.GetCount(); ++i) {
    const CLayer* layer = table.Find(i);
    if (!layer || layer->m_strName.empty()) continue;
    if (!nameTest.empty() && !MatchWildcard(layer->m_strName, nameTest, true)) continue;
    // The copy carries the linetype's display name for the category's linetype test; the
    // drawing's own record is left as it is.
    CLayer copy = *layer;
    copy.m_strFileName.clear();
    copy.m_strLinetypeName = linetypes ? linetypes->GetDisplayName(layer->m_nLinetype) : std::string();
    // Tested on the copy, because the linetype name was filled in there; the source value tells
    // the category that the layer belongs to the drawing itself.
    if (category && !category->Matches(&copy, kSourceCurrentDrawing)) continue;
    passing.push_back(std::move(copy));
  }
  // Sorts the names alone and then finds the layers that bear them: for Walls and Doors the sorted
  // names are Doors, Walls, so the Doors copy is added first. The scan runs over all passing
  // layers for each name, so the time grows with the square of their number.
  if (sortMode == 0) {
    CSortedStringArray names(true);
    for (const CLayer& l : passing) names.InsertSorted(l.m_strName);
    for (const std::string& name : names)
      for (const CLayer& l : passing)
        if (l.m_strName == name) m_working.AddCopy(l, true);
  } else {
    for (const CLayer& l : passing) m_working.AddCopy(l, true);
  }
}

void CLayersDlg::AddGroupLayers(const CLayerManagerData& groups, const std::string& prefix,
                                const std::string& file, const std::string& nameTest,
                                const CRecordTableSet* category, int source, int sortMode) {
  groups.FillTable(prefix, m_working, file, nameTest, sortMode, category, source);
}

// An empty selection counts as kTreeAll and leaves file untouched, so callers should pass an empty
// string. Rows that stand for no single file give an empty path.
int CLayersDlg::SelectedTreeValue(std::string* file) const {
  const QList<QTreeWidgetItem*> items = m_pTree->selectedItems();
  if (items.isEmpty()) return kTreeAll;
  if (file) *file = items.front()->data(0, kFileRole).toString().toStdString();
  return items.front()->data(0, Qt::UserRole).toInt();
}

// Category items carry kTreeCategory plus their index, so kTreeCategory + 2 yields the third
// category. Other rows, and an index past the end, give null. The category list keeps ownership of
// the result.
CRecordTableSet* CLayersDlg::SelectedCategory() const {
  const int value = SelectedTreeValue(nullptr);
  const int index = value - kTreeCategory;
  if (value < kTreeCategory || !m_pCategories || index >= static_cast<int>(m_pCategories->size()))
    return nullptr;
  return (*m_pCategories)[index].get();
}

// Rebuilds m_working from the drawing and the groups and then refills the list control. The rows
// are copies, so emptying the table does not touch the drawing.
void CLayersDlg::RefreshList(bool selectAll) {
  if (!m_pDrawing) return;
  m_working.RemoveAll();
  const int sortMode = GetSortMode();
  const std::string nameTest = m_pSearch->text().toStdString();
  bool selectRows = false;
  // While a category is being edited the list previews what it matches across all three sources;
  // the tree selection and the search text are ignored.
  if (m_pEditedCategory) {
    AddDrawingLayers(std::string(), m_pEditedCategory, sortMode);
    AddGroupLayers(m_references, kXRefPrefix, std::string(), std::string(), m_pEditedCategory, kSourceXRef,
                   sortMode);
    AddGroupLayers(m_drawingGroups, kMultiFilePrefix, std::string(), std::string(), m_pEditedCategory,
                   kSourceFurtherDrawing, sortMode);
  } else {
    std::string file;
    // The value decides which of the three sources contribute. A single reference gives kTreeXRef
    // with its path, so only the second test passes and file narrows it; a category passes all
    // three tests, and each layer is then matched on its own.
    const int value = SelectedTreeValue(&file);
    const CRecordTableSet* category = value >= kTreeCategory ? SelectedCategory() : nullptr;
    if (value == kTreeAll || value == kTreeCurrent || category)
      AddDrawingLayers(nameTest, category, sortMode);
    if (value == kTreeAll || value == kTreeXRef || category)
      AddGroupLayers(m_references, kXRefPrefix, file, nameTest, category, kSourceXRef, sortMode);
    if (value == kTreeAll || value == kTreeMultiFile || category)
      AddGroupLayers(m_drawingGroups, kMultiFilePrefix, file, nameTest, category, kSourceFurtherDrawing,
                     sortMode);
    // The search and tree handlers pass selectAll as false, so a category's m_bAutoSelect does not
    // select rows after them.
    selectRows = category && category->m_bAutoSelect && selectAll;
  }
  // The current layer is found by name, since filtering and sorting give the rows other indices
  // than the drawing's table has.
  if (const CLayer* current = m_pDrawing->GetLayerTable()->GetCurrentLayer())
    m_working.SetCurrent(m_working.Lookup(current->m_strName));
  m_pList->FillItems(true);
  // Has to follow FillItems, which creates the rows whose state is set.
  if (selectRows) m_pList->SetRowsState(CEditListCtrl::kRowAll, CEditListCtrl::kRowSelected);
  UpdateStatus();
}

std::vector<int> CLayersDlg::SelectedRows() const {
  std::vector<int> rows;
  for (int row = 0; row < m_pList->CountItems(); ++row)
    if (m_pList->GetRowState(row) & CEditListCtrl::kRowSelected) rows.push_back(row);
  return rows;
}

// Runs on each selection change and after each refill. Just one layer can be current, so the
// button needs exactly one selected row.
void CLayersDlg::UpdateStatus() {
  const int selected = static_cast<int>(SelectedRows().size());
  m_pMakeCurrent->setEnabled(selected == 1);
  // The string from the table must take two integers, in this order: the selected rows, then all
  // rows.
  m_pStatus->setText(QString::fromStdString(
      platform::FormatC(platform::LoadString(kIdsStatus).c_str(), selected, m_pList->CountItems())));
}

// Counts the layers of all sources whatever the tree, search or category filter shows, by filling
// a scratch table from both groups without a category or name test. The list and m_working are not
// changed.
int CLayersDlg::CountAllLayers() const {
  int count = 0;
  const CNameTable& table = *m_pDrawing->GetLayerTable();
  for (int i = 0; i < table.GetCount(); ++i) count += table.IsNamed(i);
  CNameTable rows;
  // Starts the scratch table empty, so that its final count covers the group layers alone.
  rows.RemoveAll();
  m_references.FillTable(kXRefPrefix, rows, std::string(), std::string(), 0, nullptr, kSourceXRef);
  m_drawingGroups.FillTable(kMultiFilePrefix, rows, std::string(), std::string(), 0, nullptr,
                            kSourceFurtherDrawing);
  return count + rows.GetCount();
}

// Rebuilds the tree from the categories and groups. It must run again whenever the category list
// changes, because the items refer to categories by index.
void CLayersDlg::FillTree(int selectCategory) {
  // With signals blocked, neither clearing the tree nor selecting a category runs the selection
  // handler, so a caller that changes the selection here has to refresh the list itself.
  const QSignalBlocker block(m_pTree);
  m_pTree->clear();
  const auto item = [](QTreeWidgetItem* parent, const QString& text, int value,
                       const std::string& file = {}) {
    auto* i = new QTreeWidgetItem(parent, {text});
    i->setData(0, Qt::UserRole, value);
    i->setData(0, kFileRole, QString::fromStdString(file));
    return i;
  };
  auto* root = new QTreeWidgetItem(m_pTree, {Text(kIdsAllLayers)});
  root->setData(0, Qt::UserRole, static_cast<int>(kTreeAll));
  item(root, Text(kIdsCurrentDrawing), kTreeCurrent);
  for (size_t c = 0; m_pCategories && c < m_pCategories->size(); ++c) {
    QTreeWidgetItem* i = item(root, QString::fromStdString((*m_pCategories)[c]->m_strName),
                              kTreeCategory + static_cast<int>(c));
    if (static_cast<int>(c) == selectCategory) i->setSelected(true);
  }
  if (m_references.GetCount() > 0 && m_pDrawing) {
    QTreeWidgetItem* xref = item(root, Text(kIdsXRef), kTreeXRef);
    std::vector<std::string> files;
    // A std::function is used because the lambda calls itself for nested references. Their paths
    // end up in one flat list, so all of them stand directly below the reference item.
    const std::function<void(CRBKCurves&, int)> collect = [&](CRBKCurves& drawing, int depth) {
      for (int i = 0; i < drawing.GetSize() && depth < 32; ++i) {
        CCadEntity* e = drawing.GetAt(i);
        CXRefData* data = e && e->m_nKind == KIND_XREF && !e->IsDeleted() ? e->GetXRefData() : nullptr;
        CRBKCurves* inner = data && data->m_bLoaded ? data->GetDrawing() : nullptr;
        if (!inner) continue;
        files.push_back(data->m_strResolvedPath.empty() ? data->m_strPath : data->m_strResolvedPath);
        collect(*inner, depth + 1);
      }
    };
    collect(*m_pDrawing, 0);
    // Titles can coincide for files in different folders; the full path in the item is what tells
    // them apart. The parent item has an empty path.
    for (const std::string& f : files) item(xref, QString::fromStdString(FileTitle(f)), kTreeXRef, f);
  }
  if (m_drawingGroups.GetCount() > 0 && m_pDrawings) {
    QTreeWidgetItem* multi = item(root, Text(kIdsMultiFile), kTreeMultiFile);
    for (const CLayersDlgDrawing& d : *m_pDrawings)
      item(multi, QString::fromStdString(FileTitle(d.m_strFileName)), kTreeMultiFile, d.m_strFileName);
  }
  root->setExpanded(true);
}

// Polls the drawing for its current layer. The interval is checked against m_clock as well, so a
// call that comes too early does nothing.
void CLayersDlg::OnTimerTick() {
  if (!m_pDrawing) return;
  const int64_t now = m_clock();
  if (now - m_nLastPoll < kPollMs) return;
  m_nLastPoll = now;
  const CNameTable& table = *m_pDrawing->GetLayerTable();
  // Compares the index and not the name, so the label is rewritten only when another layer becomes
  // current; -1 in m_nLastCurrent forces the first update.
  if (table.GetCurrent() == m_nLastCurrent) return;
  m_nLastCurrent = table.GetCurrent();
  const CLayer* current = table.GetCurrentLayer();
  m_pCurrentName->setText(QString::fromStdString(current ? current->m_strName : std::string()));
}

// The layer table already holds the user's edits, so nothing is copied back here; what remains is
// to bring the references up to date and to save each further drawing. Either step is skipped when
// its function is not set.
void CLayersDlg::accept() {
  m_pTimer->stop();
  if (m_pDrawing && m_reloadXRefs) m_reloadXRefs(*m_pDrawing);
  if (m_pDrawings && m_saveDrawingLayers)
    for (CLayersDlgDrawing& d : *m_pDrawings) m_saveDrawingLayers(d);
  CContextDialog::accept();
}

void CLayersDlg::reject() {
  // Stopped first, so that no tick reads the layer table while it is being replaced.
  m_pTimer->stop();
  // The snapshot is empty when OnInitDialog gave up early, and the table is then left alone.
  if (m_pDrawing && !m_snapshot.empty()) {
    platform::CMemoryFile snapshot(m_snapshot);
    m_pDrawing->GetLayerTable()->Read(snapshot);
    // Repeats the count made at opening, since the records have just been read anew.
    m_pDrawing->CountLayerUse(true);
  }
  CContextDialog::reject();
}

// ---- Layer-list owner ----

const CLinetypeTable* CLayersDlg::GetLinetypeTable() const {
  return m_pDrawing ? m_pDrawing->GetLinetypeTable() : nullptr;
}

int CLayersDlg::GetLineweightCount() const { return m_pLineweights ? m_pLineweights->GetCount() : 0; }

int16_t CLayersDlg::GetLineweightCode(int index) const {
  // An index outside the table, or no table at all, gives -1.
  return m_pLineweights && index >= 0 && index < m_pLineweights->GetCount() ? m_pLineweights->GetAt(index)
                                                                            : -1;
}

std::string CLayersDlg::GetLineweightName(int index) const {
  return m_pLineweights ? m_pLineweights->GetName(index) : std::string();
}

int CLayersDlg::FindLineweight(int16_t code) const {
  return m_pLineweights ? m_pLineweights->FindLineweight(code) : -1;
}

// Gives a null pixmap when there is no lineweight table or the sample cannot be drawn; otherwise a
// 48 by 16 picture.
QPixmap CLayersDlg::GetLineweightSwatch(int index) const {
  QImage sample;
  if (!m_pLineweights || !m_pLineweights->DrawSample(GetLineweightCode(index), sample, 48, 16))
    return QPixmap();
  return QPixmap::fromImage(sample);
}

// A set m_chooseLineweight replaces the dialog entirely. Otherwise the dialog leaves its choice in
// the lineweight table, from which it is read after acceptance; on cancel, code keeps its value.
bool CLayersDlg::ChooseLineweight(int16_t& code) {
  if (m_chooseLineweight) return m_chooseLineweight(code);
  if (!m_pLineweights) return false;
  CLineweightDlg dlg(m_pLineweights, m_pColorDlg, this);
  if (dlg.exec() != QDialog::Accepted) return false;
  code = m_pLineweights->m_nChosenLineweight;
  return true;
}

// Works like ChooseLineweight, with a drawing required for the dialog. The result is the linetype
// index chosen in the dialog for that drawing, and index stays as it was on cancel.
bool CLayersDlg::ChooseLinetype(int& index) {
  if (m_chooseLinetype) return m_chooseLinetype(index);
  if (!m_pDrawing) return false;
  CLinetypesDlg dlg(this);
  dlg.m_pDrawing = m_pDrawing;
  dlg.m_bOfferSolidLine = true;
  // Without a context the linetypes are shown at a scale of 1.0.
  dlg.m_dGlobalScale = m_pContext ? m_pContext->m_fNewLinetypeScale : 1.0;
  dlg.m_chooseSymbol = m_chooseSymbol;
  if (dlg.exec() != QDialog::Accepted) return false;
  index = dlg.m_nChosenLinetype;
  return true;
}

// Has no dialog of its own: without m_chooseItem it answers false. The first choice equal to
// current is offered as preselected, or -1 when none matches. With choices A, B, C and current B,
// index 1 is passed in; an answer of 2 sets chosen to C, while -1 or 3 leaves chosen untouched and
// returns false.
bool CLayersDlg::ChooseText(const std::vector<std::string>& choices, const std::string& current,
                            const QRect& screenRect, std::string& chosen) {
  if (!m_chooseItem) return false;
  int currentIndex = -1;
  for (size_t i = 0; i < choices.size() && currentIndex < 0; ++i)
    if (choices[i] == current) currentIndex = static_cast<int>(i);
  const int index = m_chooseItem(choices, currentIndex, screenRect);
  if (index < 0 || index >= static_cast<int>(choices.size())) return false;
  chosen = choices[index];
  return true;
}
