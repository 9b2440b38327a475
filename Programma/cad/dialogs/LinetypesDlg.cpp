// The linetypes manager.
#include "cad/dialogs/LinetypesDlg.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <filesystem>

#include "cad/dialogs/LinetypeDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TableFile.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/FileLookup.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace fs = std::filesystem;

namespace {

constexpr unsigned kIdsAreYouSure = 61449;
constexpr unsigned kIdsNameExists = 63229;
constexpr unsigned kIdsReferenced = 63230;
constexpr unsigned kIdsSolidLine = 63231;
constexpr unsigned kIdsNoname = 63654;
// accept() drops the sign of the global scale and raises it to this floor, so an entry of 0 is
// stored as 0.01 and -2 as 2.
constexpr double kMinGlobalScale = 0.01;
constexpr double kMinObjectScale = 0.0001;
// Stands for "no row selected". It has to differ from the table indexes (0 and up) and from
// kSolidRow (-3), because accept() stores -3 as a real choice but leaves m_nChosenLinetype alone
// on this value.
constexpr int kNoRow = -99;

using ui::Text;

// Serializes the whole table into memory. The bytes serve as the Cancel snapshots and as the round
// trip that reindexes names in OnDrawingModify().
std::vector<uint8_t> TableStream(const CLinetypeTable& table) {
  platform::CMemoryFile file;
  table.Write(file);
  return file.Detach();
}

// An empty stream means that no snapshot was taken; the table is then left as it is.
void ReadTableStream(CLinetypeTable& table, const std::vector<uint8_t>& stream) {
  if (stream.empty()) return;
  platform::CMemoryFile file(stream);
  table.Read(file);
}

// The value in the user role of column 0 is the row's link back to its table. Row numbers cannot
// serve for that, since the fill methods skip unnamed slots: slots "A", "", "B" give rows 0 and 1
// with the values 0 and 2. A linetype whose preview cannot be drawn still gets its row, without an
// icon.
void AddRow(QTreeWidget& list, const CLinetypeDef& linetype, const QString& name, int value) {
  auto* item = new QTreeWidgetItem(&list, {name, QString::fromStdString(linetype.m_strDescription)});
  QImage sample;
  if (linetype.DrawPreview(sample, 64, 16)) item->setIcon(0, QPixmap::fromImage(sample));
  item->setData(0, Qt::UserRole, value);
}

}  // namespace

// Only builds and connects the controls. The lists stay empty until OnInitDialog(), because the
// caller sets m_pDrawing and the other public fields after construction.
CLinetypesDlg::CLinetypesDlg(QWidget* parent, CLinetypeTable* library, const std::string& folder)
    : CContextDialog(IDD, parent),
      m_pLibrary(library ? library : &g_LinetypeLibrary),
      m_strFolder(folder.empty() ? g_strLinePatternsFolder : folder),
      m_pDrawingList(new QTreeWidget(this)),
      m_pGlobal(new QTreeWidget(this)),
      m_pGlobalScale(new CNumEdit3(this)),
      m_pObjectScale(new CNumEdit3(this)) {
  setWindowTitle(Text("IDD_LINETYPES"));
  // The id given here is what GetButton() searches for. UpdateButtons() uses the result without a
  // null check, so a button it switches must be created with its id.
  const auto button = [this](const char* key, int id) {
    auto* b = new QPushButton(Text(key), this);
    SetControlId(b, id);
    return b;
  };
  QPushButton* drawingClone = button("IDS_LINETYPES_CLONE", IDC_DRAWING_CLONE);
  QPushButton* addToGlobal = button("IDS_LINETYPES_ADD_TO_GLOBAL", IDC_ADD_TO_GLOBAL);
  QPushButton* removeFromDrawing = button("IDS_LINETYPES_REMOVE_FROM_DRAWING", IDC_REMOVE_FROM_DRAWING);
  QPushButton* drawingModify = button("IDS_LINETYPES_MODIFY", IDC_DRAWING_MODIFY);
  QPushButton* addToDrawing = button("IDS_LINETYPES_ADD_TO_DRAWING", IDC_ADD_TO_DRAWING);
  QPushButton* globalClone = button("IDS_LINETYPES_CLONE", IDC_GLOBAL_CLONE);
  QPushButton* globalRemove = button("IDS_LINETYPES_REMOVE", IDC_GLOBAL_REMOVE);
  QPushButton* globalModify = button("IDS_LINETYPES_MODIFY", IDC_GLOBAL_MODIFY);
  QPushButton* newLinetype = button("IDS_LINETYPES_NEW", IDC_NEW);
  SetControlId(m_pDrawingList, IDC_DRAWING_LIST);
  SetControlId(m_pGlobal, IDC_GLOBAL_LIST);
  SetControlId(m_pGlobalScale, IDC_GLOBAL_SCALE);
  SetControlId(m_pObjectScale, IDC_OBJECT_SCALE);
  for (QTreeWidget* list : {m_pDrawingList, m_pGlobal}) {
    list->setColumnCount(2);
    list->setHeaderLabels({Text("IDS_LINETYPES_COL_NAME"), Text("IDS_LINETYPES_COL_DESCRIPTION")});
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setSelectionBehavior(QAbstractItemView::SelectRows);
    list->setIconSize(QSize(64, 16));
    list->setColumnWidth(0, 200);
    list->setMinimumSize(330, 260);
  }

  auto* global = new QVBoxLayout;
  global->addWidget(new QLabel(Text("IDS_LINETYPES_GLOBAL"), this));
  global->addWidget(m_pGlobal, 1);
  auto* globalButtons = new QGridLayout;
  globalButtons->addWidget(newLinetype, 0, 0);
  globalButtons->addWidget(globalModify, 0, 1);
  globalButtons->addWidget(globalRemove, 1, 0);
  globalButtons->addWidget(globalClone, 1, 1);
  globalButtons->addWidget(addToDrawing, 2, 0, 1, 2);
  global->addLayout(globalButtons);
  auto* drawing = new QVBoxLayout;
  drawing->addWidget(new QLabel(Text("IDS_LINETYPES_DRAWING"), this));
  drawing->addWidget(m_pDrawingList, 1);
  auto* drawingButtons = new QGridLayout;
  drawingButtons->addWidget(drawingModify, 0, 0);
  drawingButtons->addWidget(removeFromDrawing, 0, 1);
  drawingButtons->addWidget(drawingClone, 1, 0);
  drawingButtons->addWidget(addToGlobal, 1, 1);
  drawing->addLayout(drawingButtons);
  auto* lists = new QHBoxLayout;
  lists->addLayout(global);
  lists->addLayout(drawing);
  auto* scales = new QGridLayout;
  // Each label names its field in the field's messages.
  int row = 0;
  for (const auto& [key, field] : {std::pair{"IDS_LINETYPES_GLOBAL_SCALE", m_pGlobalScale},
                                   std::pair{"IDS_LINETYPES_OBJECT_SCALE", m_pObjectScale}}) {
    auto* label = new QLabel(Text(key), this);
    label->setBuddy(field);
    scales->addWidget(label, row, 0);
    scales->addWidget(field, row++, 1);
  }
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(lists, 1);
  layout->addLayout(scales);
  layout->addWidget(CreateButtonBox(false));

  connect(newLinetype, &QPushButton::clicked, this, &CLinetypesDlg::OnNew);
  connect(globalModify, &QPushButton::clicked, this, &CLinetypesDlg::OnGlobalModify);
  connect(globalRemove, &QPushButton::clicked, this, &CLinetypesDlg::OnGlobalRemove);
  connect(globalClone, &QPushButton::clicked, this, &CLinetypesDlg::OnGlobalClone);
  connect(addToDrawing, &QPushButton::clicked, this, &CLinetypesDlg::OnAddToDrawing);
  connect(drawingModify, &QPushButton::clicked, this, &CLinetypesDlg::OnDrawingModify);
  connect(removeFromDrawing, &QPushButton::clicked, this, &CLinetypesDlg::OnRemoveFromDrawing);
  connect(addToGlobal, &QPushButton::clicked, this, &CLinetypesDlg::OnAddToGlobal);
  connect(drawingClone, &QPushButton::clicked, this, &CLinetypesDlg::OnDrawingClone);
  // A change of selection in either list re-evaluates the buttons of both.
  connect(m_pGlobal, &QTreeWidget::itemSelectionChanged, this, &CLinetypesDlg::UpdateButtons);
  connect(m_pDrawingList, &QTreeWidget::itemSelectionChanged, this, &CLinetypesDlg::UpdateButtons);
  // The double-click handlers ignore the clicked item and work on the selection: in the global
  // list the linetype is added to the drawing, in the drawing list the dialog ends with that row
  // as the choice.
  connect(m_pGlobal, &QTreeWidget::itemDoubleClicked, this, &CLinetypesDlg::OnAddToDrawing);
  connect(m_pDrawingList, &QTreeWidget::itemDoubleClicked, this, &CLinetypesDlg::accept);
}

CLinetypesDlg::~CLinetypesDlg() = default;

QPushButton* CLinetypesDlg::GetButton(int id) const {
  return qobject_cast<QPushButton*>(FindControl(this, id));
}

QLineEdit* CLinetypesDlg::GetScaleEdit(int id) const {
  return id == IDC_GLOBAL_SCALE ? m_pGlobalScale : m_pObjectScale;
}

// Fails without a drawing that has a linetype table, before any snapshot is taken; reject()
// recognizes that case by the empty library snapshot and restores nothing.
bool CLinetypesDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (!m_pDrawing || !m_pDrawing->GetLinetypeTable()) return false;
  m_pGlobalScale->SetDouble(m_dGlobalScale, 2);
  m_pObjectScale->SetDouble(m_dObjectScale, 2);
  FillGlobalList();
  FillDrawingList();
  // Both snapshots must be taken before the user can change anything, since they are the state
  // Cancel returns to.
  m_drawingSnapshot = TableStream(*m_pDrawing->GetLinetypeTable());
  m_librarySnapshot = TableStream(*m_pLibrary);
  m_knownFiles.clear();
  // Remembers the files that belong to the library at opening. If "Dash" is later renamed to
  // "Dot", no linetype is written to the file of "Dash" any more, and WriteLinetypeLibrary() can
  // delete it because it is in this set.
  for (const std::string& file : LinetypeFileNames(*m_pLibrary))
    if (!file.empty()) m_knownFiles.insert(file);
  return true;
}

// Carries the selection over the rebuild by name. The list's signals are blocked so that
// UpdateButtons() does not run on a half-filled list; SelectGlobal() runs it once the rows are in.
void CLinetypesDlg::FillGlobalList() {
  const CLinetypeDef* selected = SelectedGlobal();
  const std::string name = selected ? selected->m_strName : std::string();
  {
    const QSignalBlocker block(m_pGlobal);
    m_pGlobal->clear();
    for (int i = 0; i < m_pLibrary->GetCount(); ++i)
      if (const CLinetypeDef* lt = m_pLibrary->GetAt(i); !lt->m_strName.empty())
        AddRow(*m_pGlobal, *lt, QString::fromStdString(lt->m_strName), i);
  }
  SelectGlobal(name);
}

// Carries the selection over by table index, which stays valid because the drawing's linetypes
// keep their slots. After a removal the old index matches no row, so nothing is selected. The
// solid line row survives the same way through kSolidRow.
void CLinetypesDlg::FillDrawingList() {
  const int selected = SelectedDrawing();
  {
    const QSignalBlocker block(m_pDrawingList);
    m_pDrawingList->clear();
    if (m_bOfferSolidLine)
      AddRow(*m_pDrawingList, CLinetypeDef(), QString::fromStdString(platform::LoadString(kIdsSolidLine)),
             kSolidRow);
    const CLinetypeTable& table = *m_pDrawing->GetLinetypeTable();
    for (int i = 0; i < table.GetCount(); ++i)
      if (const CLinetypeDef* lt = table.GetAt(i); !lt->m_strName.empty())
        AddRow(*m_pDrawingList, *lt, QString::fromStdString(lt->m_strName), i);
  }
  SelectDrawing(selected);
}

// Rows carry table indexes, so the name is translated to one first. An empty name ends the loop at
// once: the selection stays cleared, but the buttons are still refreshed.
void CLinetypesDlg::SelectGlobal(const std::string& name) {
  m_pGlobal->clearSelection();
  const int index = m_pLibrary->IndexOfName(name, nullptr);
  for (int row = 0; row < m_pGlobal->topLevelItemCount() && !name.empty(); ++row)
    if (m_pGlobal->topLevelItem(row)->data(0, Qt::UserRole).toInt() == index)
      m_pGlobal->topLevelItem(row)->setSelected(true);
  UpdateButtons();
}

// Takes the value stored in a row, not a row number: a table index, kSolidRow, or kNoRow to clear
// the selection.
void CLinetypesDlg::SelectDrawing(int index) {
  m_pDrawingList->clearSelection();
  for (int row = 0; row < m_pDrawingList->topLevelItemCount() && index != kNoRow; ++row)
    if (m_pDrawingList->topLevelItem(row)->data(0, Qt::UserRole).toInt() == index)
      m_pDrawingList->topLevelItem(row)->setSelected(true);
  UpdateButtons();
}

// The row's stored index is looked up in the library as it stands now, so a change to the library
// has to be followed by FillGlobalList() or the rows may point to other linetypes.
CLinetypeDef* CLinetypesDlg::SelectedGlobal() const {
  const QList<QTreeWidgetItem*> items = m_pGlobal->selectedItems();
  return items.size() == 1 ? m_pLibrary->GetAt(items.front()->data(0, Qt::UserRole).toInt()) : nullptr;
}

int CLinetypesDlg::SelectedDrawing() const {
  const QList<QTreeWidgetItem*> items = m_pDrawingList->selectedItems();
  return items.size() == 1 ? items.front()->data(0, Qt::UserRole).toInt() : kNoRow;
}

// A name that reduces to nothing is rejected first, as the search would otherwise be for the bare
// extension. The error code overload keeps file system errors from throwing; they count as "no
// such file", as does a folder of that name.
std::string CLinetypesDlg::ExistingFile(const std::string& name) const {
  const std::string bare = platform::BareFileName(name);
  if (bare.empty()) return std::string();
  const std::string path =
      platform::FindFileNoCase(TableFolderPath(m_strFolder), bare + GetLinetypeFileExt());
  std::error_code ec;
  return fs::is_regular_file(path, ec) ? path : std::string();
}

void CLinetypesDlg::UpdateButtons() {
  const CLinetypeDef* global = SelectedGlobal();
  for (int id : {IDC_GLOBAL_MODIFY, IDC_GLOBAL_REMOVE, IDC_ADD_TO_DRAWING}) GetButton(id)->setEnabled(global);
  // OnGlobalClone() copies the file on disk, so a linetype that is new and not yet written cannot
  // be cloned.
  GetButton(IDC_GLOBAL_CLONE)->setEnabled(global && !ExistingFile(global->m_strName).empty());
  const int index = SelectedDrawing();
  // The test for a non-negative index rules out both the solid line row (-3) and no selection
  // (-99), neither of which is a table slot.
  const CLinetypeDef* drawing =
      index >= 0 && m_pDrawing ? m_pDrawing->GetLinetypeTable()->GetAt(index) : nullptr;
  for (int id : {IDC_DRAWING_MODIFY, IDC_REMOVE_FROM_DRAWING, IDC_ADD_TO_GLOBAL})
    GetButton(id)->setEnabled(drawing);
  GetButton(IDC_DRAWING_CLONE)->setEnabled(drawing && !ExistingFile(drawing->m_strName).empty());
}

double CLinetypesDlg::GlobalScaleEdit() const {
  return std::max(std::fabs(m_pGlobalScale->GetDouble()), kMinObjectScale);
}

// The dialog edits the linetype it is given in place. Callers therefore pass a copy or a new
// object and store it only on true; on false they drop it and the table is untouched. Passing
// m_pLibrary makes the name check of OK look in the library managed here, which need not be the
// program's.
bool CLinetypesDlg::RunSetting(CLinetypeDef& linetype, bool isNew) {
  m_dGlobalScale = GlobalScaleEdit();
  CLinetypeDlg dlg(&linetype, isNew, this, m_pLibrary);
  dlg.m_chooseSymbol = m_chooseSymbol;
  return m_runLinetypeDlg ? m_runLinetypeDlg(dlg) : dlg.exec() == QDialog::Accepted;
}

void CLinetypesDlg::OnNew() {
  CLinetypeDef linetype(platform::LoadString(kIdsNoname));
  if (!RunSetting(linetype, true)) return;
  m_pLibrary->Add(linetype);
  FillGlobalList();
  SelectGlobal(linetype.m_strName);
}

// The old name is saved first because the dialog may change it. The old entry must go before the
// copy is added: with an unchanged name, Add() would otherwise find the name taken by the linetype
// being replaced.
void CLinetypesDlg::OnGlobalModify() {
  const CLinetypeDef* selected = SelectedGlobal();
  if (!selected) return;
  const std::string name = selected->m_strName;
  CLinetypeDef copy = *selected;
  if (!RunSetting(copy, false)) return;
  m_pLibrary->RemoveByName(name);
  m_pLibrary->Add(copy);
  FillGlobalList();
  SelectGlobal(copy.m_strName);
}

void CLinetypesDlg::OnGlobalRemove() {
  const CLinetypeDef* selected = SelectedGlobal();
  if (!selected || platform::MessageBox(kIdsAreYouSure, platform::MsgIcon::Question,
                                        platform::MsgButtons::YesNo) != platform::IDYES)
    return;
  // Its file goes when the dialog ends with OK, after the library has been written.
  m_pLibrary->RemoveByName(selected->m_strName);
  FillGlobalList();
}

void CLinetypesDlg::OnGlobalClone() {
  const CLinetypeDef* selected = SelectedGlobal();
  const std::string source = selected ? ExistingFile(selected->m_strName) : std::string();
  if (source.empty()) return;
  const std::string folder = TableFolderPath(m_strFolder);
  // A name counts as taken if it exists in the folder or in the library. The folder alone is not
  // enough, since linetypes added in this session have no file until the library is written.
  const std::string file =
      FreeTableFileName(TableFileTitle(source), GetLinetypeFileExt(), [&](const std::string& name) {
        std::error_code ec;
        return fs::exists(platform::FindFileNoCase(folder, name), ec) ||
               m_pLibrary->FindByName(TableFileTitle(name));
      });
  std::error_code ec;
  fs::copy_file(source, folder + file, ec);
  if (ec) return;
  // The file already exists on disk at this point. On Cancel the restored library has no linetype
  // for it, and being in this set gets it deleted; on OK the clone is written to it and it stays.
  m_knownFiles.insert(file);
  // The clone is named after its file. Only it is read, so linetypes not yet written stay.
  CLinetypeDef clone;
  if (clone.LoadFromFile(folder + file)) m_pLibrary->Add(clone);
  FillGlobalList();
  SelectGlobal(clone.m_strName);
}

void CLinetypesDlg::OnAddToDrawing() {
  const CLinetypeDef* selected = SelectedGlobal();
  if (!selected) return;
  // A negative result means the name is already in the drawing; its linetype is kept and the user
  // is told.
  if (m_pDrawing->GetLinetypeTable()->Add(*selected) < 0)
    platform::MessageBox(kIdsNameExists, platform::MsgIcon::Information);
  FillDrawingList();
}

// Entities and layers refer to a linetype by index, so the slot is overwritten instead of being
// removed and added again as in OnGlobalModify().
void CLinetypesDlg::OnDrawingModify() {
  const int index = SelectedDrawing();
  CLinetypeDef* linetype = index >= 0 ? m_pDrawing->GetLinetypeTable()->GetAt(index) : nullptr;
  if (!linetype) return;
  CLinetypeDef copy = *linetype;
  if (!RunSetting(copy, false)) return;
  // The linetype keeps its index; a round trip through the table's stream indexes a new name
  // (made unique when another linetype has it).
  *linetype = copy;
  CLinetypeTable& table = *m_pDrawing->GetLinetypeTable();
  // The stream is complete before reading starts, so the table can be read back from its own
  // contents.
  ReadTableStream(table, TableStream(table));
  FillDrawingList();
}

// Removes a linetype from the drawing after redirecting what refers to it. The question appears
// only if entities that are not deleted use it, directly or through their layer; a layer without
// such entities is changed without asking.
void CLinetypesDlg::OnRemoveFromDrawing() {
  const int index = SelectedDrawing();
  CLinetypeTable& table = *m_pDrawing->GetLinetypeTable();
  if (index < 0 || !table.GetAt(index)) return;
  int count = 0;
  for (int i = 0; i < m_pDrawing->GetSize(); ++i) {
    const CCadEntity* e = m_pDrawing->GetAt(i);
    if (e->IsDeleted()) continue;
    const CLayer* layer = m_pDrawing->GetEntityLayer(e);
    // Adds at most one per entity: one that has the linetype itself and also lies on a layer with
    // it counts once.
    count += e->m_nLinetype == index || (layer && layer->m_nLinetype == index);
  }
  if (count > 0 &&
      platform::MessageBox(platform::FormatC(platform::LoadString(kIdsReferenced).c_str(), count),
                           platform::MsgIcon::Question, platform::MsgButtons::YesNo) != platform::IDYES)
    return;
  // Deleted entities are included here although they were not counted, so none of them keeps an
  // index to the emptied slot.
  for (int i = 0; i < m_pDrawing->GetSize(); ++i)
    if (CCadEntity* e = m_pDrawing->GetAt(i); e->m_nLinetype == index) e->m_nLinetype = -1;
  CNameTable& layers = *m_pDrawing->GetLayerTable();
  // Layers fall back to -3, the value of kSolidRow.
  for (int i = 0; i < layers.GetCount(); ++i)
    if (CLayer* layer = layers.Find(i); layer->m_nLinetype == index) layer->m_nLinetype = -3;
  // Clearing the name empties the slot but keeps it, so the other indexes hold: with slots 0, 1
  // and 2, removing 1 leaves entities that use 2 correct. FillDrawingList() then skips the unnamed
  // slot.
  table.ClearName(index);
  FillDrawingList();
}

// Changes the library in memory only; the linetype gets its file when accept() writes the library.
void CLinetypesDlg::OnAddToGlobal() {
  const int index = SelectedDrawing();
  const CLinetypeDef* linetype = index >= 0 ? m_pDrawing->GetLinetypeTable()->GetAt(index) : nullptr;
  if (!linetype) return;
  if (m_pLibrary->Add(*linetype) < 0) platform::MessageBox(kIdsNameExists, platform::MsgIcon::Information);
  FillGlobalList();
}

void CLinetypesDlg::OnDrawingClone() {
  const int index = SelectedDrawing();
  CLinetypeTable& table = *m_pDrawing->GetLinetypeTable();
  const CLinetypeDef* linetype = index >= 0 ? table.GetAt(index) : nullptr;
  if (!linetype) return;
  CLinetypeDef clone = *linetype;
  // Has to come before Add(), which refuses a name the table already has.
  table.MakeNameUnique(clone);
  const int added = table.Add(clone);
  FillDrawingList();
  SelectDrawing(added);
}

void CLinetypesDlg::accept() {
  // Both fields are read before either is tested, because LastReadRefused() reports on the latest
  // read and each field has to be checked.
  const double globalScale = m_pGlobalScale->GetDouble();
  const double objectScale = m_pObjectScale->GetDouble();
  // A refused field shows its last good value again: OK waits for the user to see it.
  if (m_pGlobalScale->LastReadRefused() || m_pObjectScale->LastReadRefused()) return;
  // Files of linetypes removed or renamed since opening are deleted here, after the rest have been
  // written.
  WriteLinetypeLibrary(*m_pLibrary, m_strFolder, m_knownFiles);
  // The two floors differ: an entry of 0.001 becomes 0.01 as the global scale but stays 0.001 as
  // the object scale.
  m_dGlobalScale = std::max(std::fabs(globalScale), kMinGlobalScale);
  m_dObjectScale = std::max(std::fabs(objectScale), kMinObjectScale);
  // Without a selection the caller's initial m_nChosenLinetype stands; the solid line row stores
  // -3.
  if (const int index = SelectedDrawing(); index != kNoRow) m_nChosenLinetype = index;
  CContextDialog::accept();
}

// Undoes the session in memory and on disk. The library is written again after its restore because
// cloning creates files at once: the clones are no longer in the library, so their files, listed
// in m_knownFiles, are deleted. The guard skips all this when OnInitDialog() took no snapshots.
void CLinetypesDlg::reject() {
  if (m_pDrawing && !m_librarySnapshot.empty()) {
    ReadTableStream(*m_pDrawing->GetLinetypeTable(), m_drawingSnapshot);
    ReadTableStream(*m_pLibrary, m_librarySnapshot);
    WriteLinetypeLibrary(*m_pLibrary, m_strFolder, m_knownFiles);
  }
  CContextDialog::reject();
}
