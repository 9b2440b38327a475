// The layers manager's commands: new and removed layers, state buttons, layer and category files.
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>

#include "cad/dialogs/CategoryDlg.h"
#include "cad/dialogs/LayersDlg.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/tables/RecordTable.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "ui/LayerListCtrl.h"

namespace {

constexpr unsigned kIdsDeleteRequest = 63279;
constexpr unsigned kIdsLayersFilter = 63293;
constexpr unsigned kIdsNothingDeleted = 63295;
constexpr unsigned kIdsCategoriesFilter = 63865;
constexpr unsigned kIdsRemoveCategories = 63866;
constexpr int kFileColumn = 12;
constexpr const char* kLayerExt = ".lay";
constexpr const char* kCategoryExt = ".lca";

// Names are listed in index order, so a name's position here is the index of its linetype in
// table; a null table gives an empty list.
LinetypeNameList LinetypeNames(const CLinetypeTable* table) {
  LinetypeNameList names;
  for (int i = 0; table && i < table->GetCount(); ++i) names.push_back(table->GetAt(i)->m_strName);
  return names;
}

}  // namespace

// Adds a layer to the drawing's own table, then looks it up by name in the refilled list, since
// row numbers taken before RefreshList need not hold after it.
void CLayersDlg::OnNewLayer() {
  CNameTable& table = *m_pDrawing->GetLayerTable();
  int n = table.GetCount();
  std::string name;
  // Counting starts at the table's size and moves up to the first free name: with 3 layers it
  // tries Layer3, then Layer4 if Layer3 is taken.
  for (;; ++n) {
    name = platform::FormatC("Layer%i", n);
    bool found = false;
    table.Lookup(name, &found);
    if (!found) break;
  }
  CLayer layer;
  const std::vector<int> rows = SelectedRows();
  if (!rows.empty()) {
    // The first selected row serves as the template. An empty file column marks a layer of the
    // drawing itself, found by id; a row of a reference or further drawing is copied from the
    // working table by its listed name.
    const std::string rowName = m_pList->GetItemText(rows.front(), 1);
    if (const CLayer* source = m_pList->GetItemText(rows.front(), kFileColumn).empty()
                                   ? table.FindById(m_pList->GetRowValue(rows.front()))
                                   : m_working.FindByName(rowName))
      layer = *source;
  }
  // The copy must not keep what belongs to the template alone: its name, its source file and its
  // count of uses.
  layer.m_strName = name;
  layer.m_strFileName.clear();
  layer.m_nUseCount = 0;
  table.AddCopy(layer, false);
  RefreshList();
  m_pList->SetRowsState(CEditListCtrl::kRowAll,
                        CEditListCtrl::kRowNotSelected | CEditListCtrl::kRowNotFocused);
  const int row = m_pList->FindRow(name);
  // The new layer may have no row, as the name test or the selected category can leave it out of
  // the list.
  if (m_pList->IsValidRow(row)) {
    m_pList->SetRowState(row, CEditListCtrl::kRowSelected | CEditListCtrl::kRowFocused);
    m_pList->setFocus();
    m_pList->scrollToItem(m_pList->topLevelItem(row));
  }
  UpdateStatus();
}

// Removes first and asks afterwards, so that the question can give exact counts; the stream
// written beforehand undoes the removal unless the answer is Yes.
void CLayersDlg::OnRemoveLayers() {
  CNameTable& table = *m_pDrawing->GetLayerTable();
  platform::CMemoryFile before;
  table.Write(before);
  const std::vector<int> rows = SelectedRows();
  int deletable = 0, kept = 0;
  for (int row : rows) {
    // The index is looked up again for each row because a removal can shift the ones after it.
    // Rows with a file are not in this table and get -1.
    const int index =
        m_pList->GetItemText(row, kFileColumn).empty() ? table.IndexOfId(m_pList->GetRowValue(row)) : -1;
    const CLayer* layer = table.Find(index);
    if (layer && layer->m_nUseCount < 1 && index != table.GetCurrent() && table.Remove(index))
      ++deletable;
    else
      ++kept;
  }
  if (deletable > 0) {
    // The numbers are selected, removed and kept: 5 rows with one layer in use and another current
    // give 5, 3 and 2.
    const std::string question = platform::FormatC(platform::LoadString(kIdsDeleteRequest).c_str(),
                                                   static_cast<int>(rows.size()), deletable, kept);
    if (platform::MessageBox(question, platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
        platform::IDYES) {
      // Writing left the stream at its end, so it is rewound before the read; layer use is counted
      // anew for the restored table.
      before.Seek(0);
      table.Read(before);
      m_pDrawing->CountLayerUse(true);
    }
    RefreshList();
  } else {
    platform::MessageBox(kIdsNothingDeleted, platform::MsgIcon::Information);
  }
  UpdateStatus();
}

void CLayersDlg::OnSelectAll(bool select) {
  m_pList->SetRowsState(CEditListCtrl::kRowAll,
                        select ? CEditListCtrl::kRowSelected | CEditListCtrl::kRowFocused
                               : CEditListCtrl::kRowNotSelected | CEditListCtrl::kRowNotFocused);
  UpdateStatus();
}

void CLayersDlg::OnFlagButton(int button) {
  if (button < 0 || button > 11) return;
  // Buttons come in pairs, the even one setting a flag and the odd one clearing it: button 7 gives
  // flag 3 and value 0, so it clears Select.
  const int flag = button / 2;  // On, Add, Lock, Select, Snap, Print
  const uint32_t value = button % 2 == 0 ? 1 : 0;
  const platform::WaitCursor wait;
  CNameTable& table = *m_pDrawing->GetLayerTable();
  for (int row : SelectedRows()) {
    const std::string file = m_pList->GetItemText(row, kFileColumn);
    if (file.empty()) {
      CLayer* layer = table.FindById(m_pList->GetRowValue(row));
      if (!layer) continue;
      switch (flag) {
        case 0:
          layer->m_bOn = value;
          break;
        case 1:
          layer->m_bAdd = value;
          break;
        case 2:
          layer->m_bLock = value;
          break;
        case 3:
          layer->SetSelectable(value);
          break;
        case 4:
          layer->SetSnappable(value);
          break;
        default:
          layer->m_bPrint = value;
          break;
      }
      continue;
    }
    // Layers from other files are reached by file and group layer name, in both group sets. Only
    // On, Snap and Print apply to them; the other three flags leave such rows unchanged.
    const std::string name = CLayerManagerData::GroupLayerName(m_pList->GetItemText(row, 1));
    for (CLayerManagerData* groups : {&m_references, &m_drawingGroups}) {
      if (flag == 0) groups->SetOnByGroup(file, name, value);
      if (flag == 4) groups->SetSnapByGroup(file, name, value);
      if (flag == 5) groups->SetPrintByGroup(file, name, value);
    }
  }
  // Passing false keeps a selected category from selecting every row after the change.
  RefreshList(false);
}

void CLayersDlg::OnMakeCurrent() {
  const std::vector<int> rows = SelectedRows();
  // Needs exactly one selected row, and one of the drawing's own layers: a layer from another file
  // has no index in this table.
  if (rows.size() != 1 || !m_pList->GetItemText(rows.front(), kFileColumn).empty()) return;
  CNameTable& table = *m_pDrawing->GetLayerTable();
  table.SetCurrent(table.IndexOfId(m_pList->GetRowValue(rows.front())));
  // The name is read before the refresh, while the row number still fits the list.
  const std::string name = m_pList->GetItemText(rows.front(), 1);
  RefreshList(false);
  const int row = m_pList->FindRow(name);
  if (m_pList->IsValidRow(row)) m_pList->scrollToItem(m_pList->topLevelItem(row));
}

void CLayersDlg::OnSaveLayers() {
  std::string path;
  if (!platform::GetUserInterface().PromptSaveFile(g_strAppDataFolder + "*" + kLayerExt, kLayerExt,
                                                   platform::LoadString(kIdsLayersFilter), &path))
    return;
  m_pDrawing->GetLayerTable()->SaveFile(path);
}

void CLayersDlg::OnLoadLayers() {
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile(g_strAppDataFolder + "*" + kLayerExt, kLayerExt,
                                                   platform::LoadString(kIdsLayersFilter), &path))
    return;
  // Reading into a separate table leaves the drawing's layers untouched when the file can't be
  // loaded; the merge happens only after a successful read.
  CNameTable loaded;
  if (!loaded.LoadFile(path)) return;
  m_pDrawing->GetLayerTable()->MergeFrom(loaded, LinetypeNames(m_pDrawing->GetLinetypeTable()));
  m_pDrawing->CountLayerUse(true);
  RefreshList();
}

// ---- Categories ----

void CLayersDlg::RunCategory(CRecordTableSet& category, bool added) {
  CCategoryDlg dlg(this);
  dlg.m_pManager = this;
  dlg.m_pCategory = &category;
  dlg.m_bAddInitialFilter = added;
  // Set only while the dialog runs, so that it can tell which category is being edited.
  m_pEditedCategory = &category;
  const bool ok = m_runCategoryDlg ? m_runCategoryDlg(dlg) : dlg.exec() == QDialog::Accepted;
  m_pEditedCategory = nullptr;
  // The category's position is found by address; it serves both to erase a cancelled new category
  // and to select the edited one in the tree.
  int index = -1;
  for (size_t c = 0; c < m_pCategories->size(); ++c)
    if ((*m_pCategories)[c].get() == &category) index = static_cast<int>(c);
  // A new category is already in the list while its dialog runs, so Cancel has to take it out
  // again. The reference category is dead after the erase.
  if (!ok && added) {
    m_pCategories->erase(m_pCategories->begin() + index);
    RefreshList();
    return;
  }
  if (ok) FillTree(index);
  RefreshList();
}

void CLayersDlg::OnNewCategory() { RunCategory(*m_pCategories->AddNew(), true); }

void CLayersDlg::OnEditCategory() {
  if (CRecordTableSet* category = SelectedCategory())
    RunCategory(*category, false);
  else
    RefreshList();
}

void CLayersDlg::OnDeleteCategory() {
  const CRecordTableSet* category = SelectedCategory();
  if (!category) return;
  for (auto it = m_pCategories->begin(); it != m_pCategories->end(); ++it)
    if (it->get() == category) {
      // Erasing invalidates the iterator, so the loop must end here.
      m_pCategories->erase(it);
      break;
    }
  FillTree();
  RefreshList();
}

void CLayersDlg::OnSaveCategories() {
  std::string path;
  if (!platform::GetUserInterface().PromptSaveFile(m_strCategoryFile, kCategoryExt,
                                                   platform::LoadString(kIdsCategoriesFilter), &path))
    return;
  m_strCategoryFile = path;
  m_pCategories->SaveToFile(path);
}

void CLayersDlg::OnLoadCategories() {
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile(m_strCategoryFile, kCategoryExt,
                                                   platform::LoadString(kIdsCategoriesFilter), &path))
    return;
  // The question comes up only when categories exist; any answer but Yes skips RemoveAll and goes
  // on with the load.
  if (!m_pCategories->empty() && platform::MessageBox(kIdsRemoveCategories, platform::MsgIcon::Question,
                                                      platform::MsgButtons::YesNo) == platform::IDYES)
    m_pCategories->RemoveAll();
  // The path is kept before the load, so the next prompt starts from it whether or not the file
  // could be read.
  m_strCategoryFile = path;
  m_pCategories->LoadFromFile(path);
  FillTree();
  RefreshList();
}
