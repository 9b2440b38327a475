/*
 * Shows the category records in a list and writes each edit back to its record. FillItems rebuilds
 * the rows from the vector behind m_pCategories, which the control only points to, and stores each
 * record's index as the row value; RecordOfRow turns that value back into a record. EditSubItem
 * receives the edits: columns 1 to 3 go to the base class's in-place editor, whose result comes
 * back through OnItemEdited, while the other columns change the record at once. The choosers for
 * colour, linetype, lineweight and file name run through m_pOwner.
 */
#include "ui/XrefListCtrl.h"

#include <QHeaderView>
#include <cstdio>
#include <cstdlib>

#include "platform/StringTable.h"
#include "ui/LayerListImages.h"
#include "ui/LayerListOwner.h"
#include "ui/SelectColorDlg.h"

namespace {

// String table ids: the first nine are column headings, the last is the cell text of file type 0.
constexpr unsigned kIdsInitialId = 63859;
constexpr unsigned kIdsFinalId = 63860;
constexpr unsigned kIdsLayerName = 63861;
constexpr unsigned kIdsPrint = 63276;
constexpr unsigned kIdsColor = 63270;
constexpr unsigned kIdsLinetype = 63275;
constexpr unsigned kIdsLineweight = 63271;
constexpr unsigned kIdsFileType = 63863;
constexpr unsigned kIdsFileName = 63862;
constexpr unsigned kIdsCurrentDrawing = 63841;

// Image index of colour 1: the row icon and twelve state icons (six columns, two each) come before
// it.
constexpr int kFirstSwatch = 13;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Ids below 1 count as unset and show as a blank cell.
std::string IdText(int id) { return id >= 1 ? std::to_string(id) : std::string(); }

// Precondition: col is 4 to 9, unchecked here. The order must match the headings and the array in
// FillItems.
int* StateOf(CCategoryRecord& r, int col) {
  int* states[6] = {&r.m_nOn, &r.m_nAdd, &r.m_nLock, &r.m_nSelect, &r.m_nSnap, &r.m_nPrint};
  return states[col - 4];
}

// Hundredths of a millimetre: 25 gives "0.25 mm"; -1 means none and gives an empty cell.
std::string LineweightText(int hundredths) {
  if (hundredths == -1) return std::string();
  char text[64];
  std::snprintf(text, sizeof text, "%.2lf mm", hundredths / 100.0);
  return text;
}

}  // namespace

CXrefListCtrl::CXrefListCtrl(QWidget* parent) : CEditListCtrl(parent) { setIconSize(QSize(48, 16)); }

// The order of the entries fixes the column numbers used throughout: 4 to 9 are the states, 10 the
// colour, 14 the file name.
void CXrefListCtrl::SetupColumns() {
  using platform::LoadString;
  SetColumns(" ,30;" + LoadString(kIdsInitialId) + ",55;" + LoadString(kIdsFinalId) + ",50;" +
             LoadString(kIdsLayerName) + ",150;On,30;Add,40;Lock,40;Select,50;Snap,40;" +
             LoadString(kIdsPrint) + ",50;" + LoadString(kIdsColor) + ",90;" + LoadString(kIdsLinetype) +
             ",90;" + LoadString(kIdsLineweight) + ",90;" + LoadString(kIdsFileType) + ",70;" +
             LoadString(kIdsFileName) + ",200");
}

// The order of appending fixes the image indices that ShowState and FillItems calculate.
void CXrefListCtrl::BuildImageList() {
  std::vector<QPixmap> images{ui::DrawListBitmap(461)};
  ui::AppendStateIcons(images);
  if (m_pOwner && m_pOwner->GetColorDlg()) ui::AppendColorSwatches(images, *m_pOwner->GetColorDlg());
  SetImageList(std::move(images));
}

// State 1 of Lock (column 6) takes image 1 + 2 * 2 + 1 = 6; state -1 takes none.
void CXrefListCtrl::ShowState(int row, int col, int state) {
  SetItemText(row, col, ui::StateText(state));
  SetItemImage(row, col, state == -1 ? -1 : 1 + 2 * (col - 4) + state);
}

// Type 0 is handled apart because its text comes from the string table, so the null entry is not
// read. Types outside -1 to 2 show blank.
void CXrefListCtrl::ShowFileType(int row, int type) {
  static const char* const kTexts[] = {"", nullptr, "XRef", "MFile"};
  SetItemText(row, 13,
              type == 0 ? platform::LoadString(kIdsCurrentDrawing)
                        : (type >= -1 && type <= 2 ? kTexts[type + 1] : ""));
}

void CXrefListCtrl::FillItems(int) {
  int selected = -1;
  // The first selected row is remembered by position, since the rows themselves are deleted below.
  for (int row = 0; row < CountItems() && selected < 0; ++row)
    if (GetRowState(row) & kRowSelected) selected = row;
  DeleteRows();
  BuildImageList();
  SetGridLines(true);
  SetEditable(true);
  const int count = m_pCategories ? static_cast<int>(m_pCategories->size()) : 0;
  for (int i = 0; i < count; ++i) {
    const CCategoryRecord& r = (*m_pCategories)[i];
    const int row = InsertItem(i, std::to_string(i + 1), 0);
    SetRowValue(row, static_cast<uint32_t>(i));
    SetItemText(row, 1, IdText(r.m_nInitialId));
    SetItemText(row, 2, IdText(r.m_nFinalId));
    SetItemText(row, 3, r.m_strLayerName);
    const int states[6] = {r.m_nOn, r.m_nAdd, r.m_nLock, r.m_nSelect, r.m_nSnap, r.m_nPrint};
    for (int s = 0; s < 6; ++s) ShowState(row, 4 + s, states[s]);
    // Colour 0 or one above 255 gets a name but no swatch; colour 7 takes image 13 - 1 + 7 = 19.
    if (r.m_nColor != -1) {
      SetItemText(row, 10, CSelectColorDlg::GetColorName(r.m_nColor, false));
      if (r.m_nColor >= 1 && r.m_nColor <= 255) SetItemImage(row, 10, kFirstSwatch - 1 + r.m_nColor);
    }
    SetItemText(row, 11, r.m_strLinetype);
    SetItemText(row, 12, LineweightText(r.m_nLineweight));
    ShowFileType(row, r.m_nFileType);
    SetItemText(row, 14, r.m_strFileName);
  }
  // The list may have shrunk, in which case the old position is dropped.
  if (IsValidRow(selected)) SetRowState(selected, kRowSelected | kRowFocused);
}

// The pointer leads into the vector, so it must not be kept across a change of the vector's size.
CCategoryRecord* CXrefListCtrl::RecordOfRow(int row) const {
  if (!IsValidRow(row) || !m_pCategories) return nullptr;
  const uint32_t index = GetRowValue(row);
  return index < m_pCategories->size() ? &(*m_pCategories)[index] : nullptr;
}

// FillItems may reselect an earlier row, so the selection is cleared before the given row is
// marked.
void CXrefListCtrl::Refill(int row) {
  FillItems();
  SetRowsState(kRowSelected, kRowNotSelected);
  SetRowState(row, kRowSelected | kRowFocused);
  if (IsValidRow(row)) scrollToItem(topLevelItem(row));
}

QRect CXrefListCtrl::CellScreenRect(int row, int col) const {
  QRect rect = visualItemRect(topLevelItem(row));
  rect.setLeft(header()->sectionViewportPosition(col));
  // setLeft keeps the right edge where it was, so the width has to be set after it.
  rect.setWidth(header()->sectionSize(col));
  rect.adjust(-2, -2, 2, 2);
  return QRect(viewport()->mapToGlobal(rect.topLeft()), rect.size());
}

bool CXrefListCtrl::EditSubItem(int row, int col) {
  CCategoryRecord* record = RecordOfRow(row);
  if (!record || col <= 0) return false;
  if (col <= 3) return CEditListCtrl::EditSubItem(row, col);
  CCategoryRecord& r = *record;
  CSelectColorDlg* colors = m_pOwner ? m_pOwner->GetColorDlg() : nullptr;
  switch (col) {
    case 4:
    case 5:
    case 6:
    case 7:
    case 8:
    case 9: {
      int& state = *StateOf(r, col);
      // Cycles -1, 0, 1 and back to -1.
      state = state == -1 ? 0 : state == 0 ? 1 : -1;
      ShowState(row, col, state);
      break;
    }
    case 10:
      // A click on a set colour clears it; only an unset one opens the picker, which therefore
      // starts from -1.
      if (r.m_nColor != -1) {
        r.m_nColor = -1;
        SetItemText(row, 10, std::string());
        SetItemImage(row, 10, -1);
      } else if (colors) {
        colors->m_nInitialIndex = colors->m_nChosenIndex = r.m_nColor;
        colors->m_bShowByLayer = colors->m_bShowByBlock = false;
        if (m_pOwner->RunColorDlg(*colors)) {
          r.m_nColor = colors->m_nChosenIndex;
          Refill(row);
        }
      }
      break;
    case 11:
    case 14: {
      std::string chosen;
      std::string& field = col == 11 ? r.m_strLinetype : r.m_strFileName;
      if (m_pOwner && m_pOwner->ChooseText(col == 11 ? m_LinetypeNames : m_FileNames, field,
                                           CellScreenRect(row, col), chosen)) {
        field = chosen;
        SetItemText(row, col, chosen);
      }
      break;
    }
    case 12:
      if (r.m_nLineweight != -1) {
        r.m_nLineweight = -1;
        // The code starts at -1, so an accepted chooser that left it negative changes nothing.
        SetItemText(row, 12, std::string());
      } else if (int16_t code = -1; m_pOwner && m_pOwner->ChooseLineweight(code) && code >= 0) {
        r.m_nLineweight = code;
        Refill(row);
      }
      break;
    case 13:
      // Cycles -1, 0, 1, 2 and back to -1; a value out of range also returns to -1.
      r.m_nFileType = r.m_nFileType >= 2 || r.m_nFileType < -1 ? -1 : r.m_nFileType + 1;
      ShowFileType(row, r.m_nFileType);
      break;
    default:
      return false;
  }
  emit itemEdited(row, col);
  return false;
}

// Row, column and text are copied out before EndEdit closes the editor, then stored in the cell
// from the copies.
bool CXrefListCtrl::OnItemEdited(bool commit) {
  if (!IsEditing()) return false;
  const int row = GetEditRow(), col = GetEditColumn();
  std::string text = GetEditText();
  const bool changed = commit && text != GetItemText(row, col);
  CCategoryRecord* r = RecordOfRow(row);
  if (commit && r) {
    if (col == 1 || col == 2) {
      // strtol reads "12abc" as 12 and "abc" as 0, which IdText then shows as blank.
      const int id = static_cast<int>(std::strtol(Trim(text).c_str(), nullptr, 10));
      (col == 1 ? r->m_nInitialId : r->m_nFinalId) = id;
      text = IdText(id);
    } else if (col == 3) {
      r->m_strLayerName = text;
    }
  }
  EndEdit();
  if (changed) StoreEditedText(row, col, text);
  return changed;
}
