/*
 * Shows the layers of a name table as rows of text and small images, and writes cell edits back to
 * the layer records. FillItems rebuilds the image list and then the rows, so the image numbers
 * used in the cells must match the order in which BuildImageList adds them. EditSubItem handles a
 * cell by flipping a flag, asking the owner for a choice or opening the name editor, whose result
 * OnItemEdited checks and stores. A row is tied to its layer by the name in column 1, and changes
 * go to the second table too when there is one.
 */
#include "ui/LayerListCtrl.h"

#include <QLineEdit>
#include <QString>
#include <set>

#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/tables/LayerManagerData.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/LayerListImages.h"
#include "ui/LayerListOwner.h"
#include "ui/SelectColorDlg.h"

namespace {

constexpr unsigned kIdsTypeId = 63852;
constexpr unsigned kIdsLayerName = 63861;
constexpr unsigned kIdsPrint = 63276;
constexpr unsigned kIdsColor = 63270;
constexpr unsigned kIdsLinetype = 63275;
constexpr unsigned kIdsLineweight = 63271;
constexpr unsigned kIdsSolidLine = 63231;
constexpr unsigned kIdsNameRequired = 63296;
constexpr unsigned kIdsNameExists = 63297;

// Image positions laid out by BuildImageList: 0 to 3 are the type icons, 4 to 15 the off and on
// pairs of six states, 16 to 270 the colours 1 to 255, 271 the solid line, and linetype i sits at
// 272 + i. Lineweights follow at a place that depends on the number of linetypes.
constexpr int kFirstState = 4;
constexpr int kFirstSwatch = 15;  // swatch of colour c at kFirstSwatch + c
constexpr int kSolidLinetype = 271;
constexpr int kFirstLinetype = 272;

// Strips spaces only, not tabs. A text of nothing but spaces gives an empty string, which
// OnItemEdited then refuses.
std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return std::string();
  return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Swaps characters one for one, so the length stays the same: "A|B C" becomes "A-B_C".
std::string ReplaceNameChars(std::string name) {
  for (char& c : name) {
    if (c == '*' || c == '|')
      c = '-';
    else if (c == ' ' || c == '<' || c == '>' || c == '/' || c == '\\')
      c = '_';
  }
  return name;
}

// Reduces any nonzero value to 1, because ShowStates adds the result to an image position and a
// larger value would pick another state's icon.
int Flag(uint32_t value) { return value ? 1 : 0; }

}  // namespace

CLayerListCtrl::CLayerListCtrl(QWidget* parent) : CEditListCtrl(parent) { setIconSize(QSize(48, 16)); }

void CLayerListCtrl::SetupColumns() {
  using platform::LoadString;
  // The order here fixes the column numbers used throughout: 0 type, 1 name, 2 on, 3 add, 4 lock,
  // 5 select, 6 snap, 7 print, 8 colour, 9 linetype, 10 lineweight, 11 use count, 12 file.
  SetColumns(LoadString(kIdsTypeId) + ",70;" + LoadString(kIdsLayerName) +
             ",90;On,30;Add,40;Lock,40;Select,50;Snap,40;" + LoadString(kIdsPrint) + ",50;" +
             LoadString(kIdsColor) + ",90;" + LoadString(kIdsLinetype) + ",90;" + LoadString(kIdsLineweight) +
             ",90;Num.El.,50;File,100");
}

void CLayerListCtrl::BuildImageList() {
  std::vector<QPixmap> images;
  for (int id : {374, 331, 454, 455}) images.push_back(ui::DrawListBitmap(id));
  ui::AppendStateIcons(images);
  // Without a colour picker the places of the swatches stay empty so later indexes hold.
  if (CSelectColorDlg* colors = m_pOwner ? m_pOwner->GetColorDlg() : nullptr)
    ui::AppendColorSwatches(images, *colors);
  else
    images.resize(images.size() + 255);
  if (const CLinetypeTable* linetypes = m_pOwner ? m_pOwner->GetLinetypeTable() : nullptr) {
    const auto swatch = [](const CLinetypeDef& linetype) {
      QImage image;
      // A preview that fails still yields an empty pixmap, so the images after it keep their
      // numbers.
      return linetype.DrawPreview(image, 48, 16) ? QPixmap::fromImage(image) : QPixmap();
    };
    // The default linetype fills the solid line's place at 271, ahead of the table's own
    // linetypes.
    images.push_back(swatch(CLinetypeDef()));
    for (int i = 0; i < linetypes->GetCount(); ++i) images.push_back(swatch(*linetypes->GetAt(i)));
  }
  // Noted on each rebuild, since the linetypes before it vary in number.
  m_nFirstLineweightImage = static_cast<int>(images.size());
  for (int i = 0; m_pOwner && i < m_pOwner->GetLineweightCount(); ++i)
    images.push_back(m_pOwner->GetLineweightSwatch(i));
  SetImageList(std::move(images));
}

// The number -3 means the solid line and is tested first. A layer with a file name shows the
// linetype name kept in its own record, without a lookup in the owner's table. Other layers show
// "name - description", or nothing when no linetype is found.
std::string CLayerListCtrl::LinetypeText(const CLayer& layer) const {
  if (layer.m_nLinetype == -3) return platform::LoadString(kIdsSolidLine);
  if (!layer.m_strFileName.empty()) return layer.m_strLinetypeName;
  const CLinetypeTable* linetypes = m_pOwner ? m_pOwner->GetLinetypeTable() : nullptr;
  const CLinetypeDef* linetype = linetypes ? linetypes->GetAt(layer.m_nLinetype) : nullptr;
  return linetype ? linetype->m_strName + " - " + linetype->m_strDescription : std::string();
}

void CLayerListCtrl::ShowStates(int row, const CLayer& layer, bool external) {
  const int states[6] = {Flag(layer.m_bOn),          Flag(layer.m_bAdd),        Flag(layer.m_bLock),
                         Flag(layer.IsSelectable()), Flag(layer.IsSnappable()), Flag(layer.m_bPrint)};
  for (int s = 0; s < 6; ++s) {
    SetItemText(row, 2 + s, ui::StateText(states[s]));
    // Each state owns two neighbouring images, off then on. Lock is s = 2, so a locked layer gets
    // 4 + 4 + 1 = 9.
    SetItemImage(row, 2 + s, kFirstState + 2 * s + states[s]);
  }
  if (external) {
    // Shown as not added, locked and not selectable, whatever the record says.
    SetItemImage(row, 3, kFirstState + 2);
    SetItemImage(row, 4, kFirstState + 5);
    SetItemImage(row, 5, kFirstState + 6);
  }
}

void CLayerListCtrl::FillItems(bool keepSelection) {
  // Selected names are gathered before DeleteRows and matched again after filling, because row
  // numbers can change between fills.
  std::set<std::string> selected;
  if (keepSelection)
    for (int row = 0; row < CountItems(); ++row)
      if (GetRowState(row) & kRowSelected) selected.insert(GetItemText(row, 1));
  DeleteRows();
  BuildImageList();
  SetGridLines(true);
  SetEditable(true);
  if (!m_pLayers) return;
  const CLayer* current = m_pLayers->GetCurrentLayer();
  const std::string currentName = current ? current->m_strName : std::string();
  const CLinetypeTable* linetypes = m_pOwner ? m_pOwner->GetLinetypeTable() : nullptr;
  for (int i = 0; i < m_pLayers->GetCount(); ++i) {
    const CLayer* layer = m_pLayers->Find(i);
    // Empty slots and unnamed layers get no row, so a row number can differ from the layer's index
    // in the table.
    if (!layer || layer->m_strName.empty()) continue;
    const CLayer& l = *layer;
    const bool external = !l.m_strFileName.empty();
    const int row = InsertItem(CountItems(), std::to_string(static_cast<int>(l.m_nId)));
    SetRowValue(row, l.m_nId);
    SetItemText(row, 1, l.m_strName);
    ShowStates(row, l, external);
    SetItemText(row, 8, CSelectColorDlg::GetColorName(static_cast<int>(l.m_nColor), false));
    // Swatches exist only for colours 1 to 255; any other value shows its name alone.
    if (l.m_nColor >= 1 && l.m_nColor <= 255)
      SetItemImage(row, 8, kFirstSwatch + static_cast<int>(l.m_nColor));
    SetItemText(row, 9, LinetypeText(l));
    const int lineweight = m_pOwner ? m_pOwner->FindLineweight(l.m_nLineweight) : -1;
    if (lineweight >= 0) SetItemText(row, 10, m_pOwner->GetLineweightName(lineweight));
    SetItemText(row, 11, std::to_string(l.m_nUseCount));
    SetItemText(row, 12, l.m_strFileName);
    if (external) {
      SetItemImage(row, 0, !l.m_strName.empty() && l.m_strName[0] == 'X' ? 2 : 3);
    } else {
      SetItemImage(row, 0, l.m_strName == currentName ? 1 : 0);
      // The upper bound keeps a linetype number beyond the table from showing a lineweight image.
      // Negative numbers share the solid line image, and linetype 2 gives 272 + 2 = 274.
      if (linetypes && l.m_nLinetype < linetypes->GetCount())
        SetItemImage(row, 9, l.m_nLinetype < 0 ? kSolidLinetype : kFirstLinetype + l.m_nLinetype);
      if (lineweight >= 0) SetItemImage(row, 10, m_nFirstLineweightImage + lineweight);
    }
    if (selected.count(l.m_strName)) SetRowState(row, kRowSelected | kRowFocused);
  }
}

// The match is exact and case-sensitive; -1 means that no row has the name.
int CLayerListCtrl::FindRow(const std::string& name) const {
  for (int row = 0; row < CountItems(); ++row)
    if (GetItemText(row, 1) == name) return row;
  return -1;
}

// Used when a change affects cell texts and swatches, not just the state icons. All rows are
// rebuilt, so the layer is found again by name, selected and scrolled into view.
void CLayerListCtrl::Refill(const std::string& name) {
  FillItems(true);
  const int row = FindRow(name);
  if (!IsValidRow(row)) return;
  SetRowState(row, kRowSelected | kRowFocused);
  scrollToItem(topLevelItem(row));
}

// Returns true only when the name editor was opened. Toggles and choices are finished before it
// returns and give false, as refused edits do.
bool CLayerListCtrl::EditSubItem(int row, int col) {
  if (!IsValidRow(row) || !m_pLayers) return false;
  const std::string name = GetItemText(row, 1);
  CLayer* layer = m_pLayers->FindByName(name);
  if (!layer) return false;
  const bool external = !layer->m_strFileName.empty();
  CLayer* layer2 = nullptr;
  if (!external && m_pLayers2) {
    layer2 = m_pLayers2->FindByName(name);
    // An own layer that is missing from the second table is not edited at all, so the two tables
    // cannot drift apart.
    if (!layer2) return false;
  }
  const auto both = [layer, layer2](auto&& change) {
    change(*layer);
    if (layer2) change(*layer2);
  };
  const auto groups = [this, layer](
                          void (CLayerManagerData::*set)(const std::string&, const std::string&, uint32_t),
                          uint32_t value) {
    // Passes the value on to whichever group managers are set, under the layer's file name and
    // group layer name.
    for (CLayerManagerData* g : {m_pGroups1, m_pGroups2})
      if (g) (g->*set)(layer->m_strFileName, CLayerManagerData::GroupLayerName(layer->m_strName), value);
  };
  // For layers with a file name only on, snap and print can be changed; the type, name, add, lock,
  // select, colour, linetype and lineweight cells just beep.
  if (external && (col == 0 || col == 1 || col == 3 || col == 4 || col == 5 || (col >= 8 && col <= 10))) {
    platform::Beep();
    return false;
  }
  switch (col) {
    case 0: {
      for (CNameTable* table : {m_pLayers, m_pLayers2}) {
        if (!table) continue;
        // The index is looked up in each table separately, as the same name may stand at different
        // positions. The new current layer is also switched on.
        const int index = table->Lookup(name);
        if (CLayer* l = table->Find(index)) {
          table->SetCurrent(index);
          l->m_bOn = 1;
        }
      }
      for (int r = 0; r < CountItems(); ++r)
        if (GetItemImage(r, 0) == 1) SetItemImage(r, 0, 0);
      SetItemImage(row, 0, 1);
      break;
    }
    case 1: {
      m_nRenameRow = row;
      const bool started = CEditListCtrl::EditSubItem(row, col);
      if (started) GetEditCtrl()->setMaxLength(255);
      return started;
    }
    case 2: {
      // The new value is worked out once from the first table's record and written to both, so
      // they end up equal even if they differed before.
      const uint32_t on = layer->m_bOn ? 0 : 1;
      both([on](CLayer& l) { l.m_bOn = on; });
      if (external) groups(&CLayerManagerData::SetOnByGroup, on);
      break;
    }
    case 3:
      both([](CLayer& l) { l.m_bAdd = l.m_bAdd ? 0 : 1; });
      break;
    case 4:
      both([](CLayer& l) { l.m_bLock = l.m_bLock ? 0 : 1; });
      break;
    case 5: {
      const uint32_t select = layer->IsSelectable() ? 0 : 1;
      both([select](CLayer& l) { l.SetSelectable(select); });
      break;
    }
    case 6: {
      const uint32_t snap = layer->IsSnappable() ? 0 : 1;
      both([snap](CLayer& l) { l.SetSnappable(snap); });
      if (external) groups(&CLayerManagerData::SetSnapByGroup, snap);
      break;
    }
    case 7: {
      const uint32_t print = layer->m_bPrint ? 0 : 1;
      both([print](CLayer& l) { l.m_bPrint = print; });
      if (external) groups(&CLayerManagerData::SetPrintByGroup, print);
      break;
    }
    case 8: {
      CSelectColorDlg* colors = m_pOwner ? m_pOwner->GetColorDlg() : nullptr;
      if (!colors) return false;
      // Both indexes start at the layer's present colour, so the dialog opens on it. A cancelled
      // dialog or a negative choice leaves the layer alone.
      colors->m_nInitialIndex = colors->m_nChosenIndex = static_cast<int>(layer->m_nColor);
      colors->m_bShowByLayer = colors->m_bShowByBlock = false;
      if (!m_pOwner->RunColorDlg(*colors) || colors->m_nChosenIndex < 0) return false;
      const auto color = static_cast<uint32_t>(colors->m_nChosenIndex);
      both([color](CLayer& l) { l.m_nColor = color; });
      Refill(name);
      // Leaves here because Refill has already rebuilt the rows, and the old row number may no
      // longer be this layer's.
      return false;
    }
    case 9: {
      int index = -1;
      if (!m_bLinetypesAllowed || !m_pOwner) {
        platform::Beep();
      } else if (m_pOwner->ChooseLinetype(index) && (index >= 0 || index == -3)) {
        both([index](CLayer& l) { l.m_nLinetype = static_cast<int16_t>(index); });
        Refill(name);
      }
      return false;
    }
    case 10: {
      int16_t code = -1;
      if (!m_bLineweightsAllowed || !m_pOwner) {
        platform::Beep();
      } else if (m_pOwner->ChooseLineweight(code) && code >= 0) {
        both([code](CLayer& l) { l.m_nLineweight = code; });
        Refill(name);
      }
      return false;
    }
    default:
      return false;
  }
  // Only the current-layer mark and the six toggles get this far; the other cases have already
  // returned.
  RefreshStates(row, *layer);
  return false;
}

// Finishes a name edit. The row, column, old name and typed text are read before EndEdit closes
// the editor, which happens whether the name is accepted, refused or unchanged. True means that a
// new name was stored.
bool CLayerListCtrl::OnItemEdited(bool commit) {
  if (!IsEditing()) return false;
  const int row = GetEditRow(), col = GetEditColumn();
  const std::string oldName = GetItemText(row, col);
  std::string text = Trim(GetEditText());
  const bool changed = commit && text != oldName;
  bool refused = false;
  if (changed) {
    if (text.empty()) {
      platform::MessageBox(kIdsNameRequired, platform::MsgIcon::Stop);
      refused = true;
    } else {
      text = ReplaceNameChars(text);
      const QString name = QString::fromStdString(text);
      for (int r = 0; r < CountItems() && !refused; ++r) {
        // The edited row is skipped, so changing only the case, "Wall" to "wall", is allowed,
        // while another layer's name is refused in any case. The test runs after the character
        // replacement, so "A B" also clashes with an existing "A_B".
        if (r != row && name.compare(QString::fromStdString(GetItemText(r, 1)), Qt::CaseInsensitive) == 0) {
          platform::MessageBox(kIdsNameExists, platform::MsgIcon::Stop);
          refused = true;
        }
      }
    }
  }
  EndEdit();
  if (!changed || refused) return false;
  StoreEditedText(row, col, text);
  for (CNameTable* table : {m_pLayers, m_pLayers2}) {
    // The record is still filed under the old name at this point. The map is rebuilt after the
    // rename so that later lookups find the new name.
    if (CLayer* layer = table ? table->FindByName(oldName) : nullptr) {
      layer->m_strName = text;
      table->RebuildMap();
    }
  }
  return true;
}
