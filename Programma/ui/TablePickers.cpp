// The pickers of the drawing tables.
#include "ui/TablePickers.h"

#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QListWidget>
#include <QPixmap>
#include <QTreeWidget>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <string>

#include "drawing/model/DimStyle.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TextStyleTable.h"
#include "shell/Globals.h"
#include "ui/ComboBoxSuper.h"
#include "ui/UiText.h"

namespace ui {

namespace {

constexpr unsigned kIdsSolidLine = 63231;
constexpr double kRadToDeg = 180.0 / std::numbers::pi;

QString Qs(const std::string& s) { return QString::fromStdString(s); }

// The precision is fixed, so 0.5 reads "0.5000" and a negative value keeps its sign. snprintf cuts
// a very large number to the buffer instead of writing past it.
QString Fixed4(double value) {
  char buffer[64];
  std::snprintf(buffer, sizeof buffer, "%.4f", value);
  return QString::fromLatin1(buffer);
}

// A picture as an image whose mask colour is transparent.
QPixmap Masked(const QImage& image) {
  QPixmap pixmap = QPixmap::fromImage(image);
  // Only an exact match of the mask colour turns transparent, so a pixel of nearly that blue stays
  // opaque.
  pixmap.setMask(pixmap.createMaskFromColor(QColor(0, 0, 128), Qt::MaskInColor));
  return pixmap;
}

// The combo's current text when its value is one of the special entries (-1, -2, -3).
QString KeptSpecialText(const CComboBoxSuper* combo) {
  const int current = combo->currentIndex();
  const int32_t value = combo->GetItemValue(current);
  // Table indices start at 0 and fall outside this range, so an ordinary row yields an empty
  // string, as does a combo with no current item.
  return current >= 0 && value <= -1 && value >= -3 ? combo->itemText(current) : QString();
}

// Selects the first item whose text begins with the kept text (the first item for none).
void SelectStartingWith(QComboBox* combo, const QString& kept) {
  // Every string starts with an empty one, so with nothing kept the test already holds at item 0.
  // On an empty combo the loop does not run.
  for (int i = 0; i < combo->count(); ++i)
    if (combo->itemText(i).startsWith(kept)) {
      combo->setCurrentIndex(i);
      return;
    }
}

// Remembers the selected row, empties the list; Restore selects it again (or the last row).
int SelectedRow(QTreeWidget* list) {
  // The position is taken from the current item, and -1 stands for no current item; RestoreRow
  // reads that as nothing to restore.
  const QTreeWidgetItem* item = list->currentItem();
  return item ? list->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(item)) : -1;
}

void RestoreRow(QTreeWidget* list, bool keepSelection, int row) {
  const int count = list->topLevelItemCount();
  if (count == 0) return;
  // A remembered row counts only while it still exists: row 2 of 5 is chosen again, but if the
  // refilled list has just 2 rows the choice falls on row 1, the last.
  const int chosen = keepSelection && row >= 0 && row < count ? row : count - 1;
  list->setCurrentItem(list->topLevelItem(chosen));
}

}  // namespace

void FillSymbolList(const CLinetypeDef& linetype, QTreeWidget* list, bool makeColumns, bool keepSelection) {
  if (!list) return;
  if (makeColumns) {
    list->setColumnCount(6);
    list->setHeaderLabels({Text("ColSymbol"), Text("ColScale"), Text("ColSpacing"), Text("ColOffset"),
                           Text("ColAngle"), Text("ColAlign")});
    const int widths[6] = {80, 60, 60, 60, 60, 50};
    for (int i = 0; i < 6; ++i) list->setColumnWidth(i, widths[i]);
    list->setIconSize(QSize(16, 16));
    list->setRootIsDecorated(false);
  }
  // The row must be read before clear, which deletes the items and with them the current one.
  const int row = SelectedRow(list);
  list->clear();
  for (const CLinetypeSymbolItem& item : linetype.m_Symbols) {
    // Constructing the item with the list as its parent appends it and gives the list ownership.
    auto* entry = new QTreeWidgetItem(list);
    QImage thumbnail;
    // An item without a symbol still gets its row, with an empty first column and its numbers
    // filled in, so row n always stands for element n of m_Symbols.
    if (item.m_pSymbol) {
      entry->setText(0, Qs(item.m_pSymbol->m_strName));
      if (item.m_pSymbol->MakePreview(thumbnail, 16, 16, 2))
        entry->setIcon(0, QIcon(QPixmap::fromImage(thumbnail)));
    }
    entry->setText(1, Fixed4(item.m_dScale));
    entry->setText(2, Fixed4(item.m_dSpacing));
    entry->setText(3, Fixed4(item.m_dOffset));
    // The angle is held in radians: pi / 2 is shown as "90.0000".
    entry->setText(4, Fixed4(item.m_dAngle * kRadToDeg));
    entry->setText(5, item.m_bAlign ? Text("TextYes") : Text("TextNo"));
    entry->setData(0, Qt::UserRole, item.m_bAlign);
  }
  RestoreRow(list, keepSelection, row);
}

void FillImageList(const CLinetypeTable& table, QTreeWidget* list, bool makeColumns, bool keepSelection,
                   bool addSolidRow) {
  if (!list) return;
  if (makeColumns) {
    list->setColumnCount(2);
    list->setHeaderLabels({Text("ColPreviewAndName"), Text("ColDescription")});
    list->setColumnWidth(0, 300);
    list->setColumnWidth(1, 180);
    list->setIconSize(QSize(150, 16));
    list->setRootIsDecorated(false);
  }
  const int row = SelectedRow(list);
  list->clear();
  QImage preview;
  if (addSolidRow) {
    auto* solid = new QTreeWidgetItem(list);
    solid->setText(0, Text(kIdsSolidLine));
    // The linetype built here exists only to draw the sample; the row is not backed by a table
    // entry, and its -3 cannot clash with the table indices, which start at 0.
    if (CLinetypeDef("continua").DrawPreview(preview, 150, 16))
      solid->setIcon(0, QIcon(QPixmap::fromImage(preview)));
    solid->setData(0, Qt::UserRole, -3);
  }
  for (int i = 0; i < table.GetCount(); ++i) {
    // Skipped entries make row numbers and table indices drift apart: if entry 0 has no name and
    // there is no solid row, entry 1 sits in row 0 with data 1. Read the row data, not the row
    // number, to find the linetype.
    if (!table.HasName(i)) continue;
    const CLinetypeDef& linetype = *table.GetAt(i);
    auto* entry = new QTreeWidgetItem(list);
    entry->setText(0, Qs(linetype.m_strName));
    if (linetype.DrawPreview(preview, 150, 16)) entry->setIcon(0, QIcon(QPixmap::fromImage(preview)));
    entry->setText(1, Qs(linetype.m_strDescription));
    entry->setData(0, Qt::UserRole, i);
  }
  RestoreRow(list, keepSelection, row);
}

void FillComboBox(const CLinetypeTable& table, CComboBoxSuper* combo, int byLayerIndex, int previewWidth) {
  if (!combo) return;
  // This is the combo's own image list, taken by reference. The items added further down refer to
  // its pictures by position, so the order of the pushes has to match the order of the items.
  std::vector<QPixmap>& images = combo->GetImageList();
  images.clear();
  QImage preview;
  const CLinetypeDef continuous("continua");
  const CLinetypeDef* byLayer = table.GetAt(byLayerIndex);
  // When the table gives no linetype for byLayerIndex, the continuous one supplies the sample.
  if ((byLayer ? byLayer : &continuous)->DrawPreview(preview, previewWidth, 20))
    images.push_back(Masked(preview));
  if (continuous.DrawPreview(preview, previewWidth, 20)) {
    // The same picture goes in twice because "ByBlock" and "Solid line" each refer to a position
    // of their own, 1 and 2.
    images.push_back(Masked(preview));
    images.push_back(Masked(preview));
  }
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.HasName(i) && table.GetAt(i)->DrawPreview(preview, previewWidth, 20))
      images.push_back(Masked(preview));
  // The text has to be fetched before clear discards the items and the current index.
  const QString kept = KeptSpecialText(combo);
  combo->clear();
  // The two leading spaces become part of the item text. The kept text was read from such an item
  // and carries them too, which is what lets the prefix comparison succeed after the refill.
  auto add = [combo](const QString& text, int32_t value, int image) {
    combo->addItem("  " + text);
    const int index = combo->count() - 1;
    combo->SetItemValue(index, value);
    combo->SetItemImage(index, image);
  };
  add(Qs(g_strCaptionByLayer), -1, 0);
  add(Qs(g_strCaptionByBlock), -2, 1);
  add(Text(kIdsSolidLine), -3, 2);
  // Positions 0 to 2 belong to the special entries. If only table entries 0 and 2 are named, they
  // get images 3 and 4 while their item values remain 0 and 2.
  int image = 3;
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.HasName(i)) add(Qs(table.GetAt(i)->m_strName), i, image++);
  SelectStartingWith(combo, kept);
}

void FillComboBox(const CHatchStyleTable& table, CComboBoxSuper* combo, IColorPalette* colorTable) {
  if (!combo) return;
  std::vector<QPixmap>& images = combo->GetImageList();
  images.clear();
  QImage thumbnail;
  // The pictures are collected in the same table order, and under the same name test, as the items
  // below.
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.HasName(i) && table.GetAt(i)->DrawThumbnail(thumbnail, 40, 40, 0, colorTable, true))
      images.push_back(Masked(thumbnail));
  const QString kept = KeptSpecialText(combo);
  combo->clear();
  combo->addItem("  " + Qs(g_strCaptionNoStyle));
  // This entry is given no image, so the image count for the named styles starts at 0. Its value
  // -1 lies in the range KeptSpecialText recognises, so it stays selected over a refill.
  combo->SetItemValue(0, -1);
  int image = 0;
  for (int i = 0; i < table.GetCount(); ++i) {
    if (!table.HasName(i)) continue;
    combo->addItem("  " + Qs(table.GetAt(i)->m_strName));
    combo->SetItemValue(combo->count() - 1, i);
    combo->SetItemImage(combo->count() - 1, image++);
  }
  SelectStartingWith(combo, kept);
}

void FillImageList(const CTextStyleTable& table, CComboBoxSuper* combo) {
  if (!combo) return;
  std::vector<QPixmap>& images = combo->GetImageList();
  images.clear();
  QImage preview;
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.HasName(i) && table.GetAt(i)->MakePreview(preview, 40, 20, false))
      images.push_back(Masked(preview));
  // The fill below stores only table indices, none of them between -1 and -3, so a combo last
  // filled here keeps no text and returns to its first style.
  const QString kept = KeptSpecialText(combo);
  combo->clear();
  int image = 0;
  for (int i = 0; i < table.GetCount(); ++i) {
    if (!table.HasName(i)) continue;
    combo->addItem("  " + Qs(table.GetAt(i)->m_strName));
    // The item value is the table index and the image number a running count; they part as soon as
    // an unnamed style is skipped.
    combo->SetItemValue(combo->count() - 1, i);
    combo->SetItemImage(combo->count() - 1, image++);
  }
  SelectStartingWith(combo, kept);
}

void FillComboBox(const CDimStyleTable& table, QComboBox* combo) {
  if (!combo) return;
  QString kept;
  const int current = combo->currentIndex();
  if (current >= 0) {
    // This combo is a plain QComboBox, so the value comes from the item data. An item without data
    // converts to 0 and counts as an ordinary entry.
    const int value = combo->itemData(current).toInt();
    if (value <= -1 && value >= -3) kept = combo->itemText(current);
  }
  combo->clear();
  for (int i = 0; i < table.GetCount(); ++i)
    if (table.HasName(i)) combo->addItem(Qs(table.GetAt(i)->m_strName), i);
  SelectStartingWith(combo, kept);
}

void FillListControl(CSymbolArray& symbols, QListWidget* list) {
  if (!list) return;
  list->clear();
  list->setViewMode(QListView::IconMode);
  list->setIconSize(QSize(32, 32));
  QImage thumbnail;
  // No symbol is left out, even when its thumbnail fails, so a list row equals the symbol's index
  // in the array.
  for (int i = 0; i < symbols.GetCount(); ++i) {
    CSymbol& symbol = *symbols.GetAt(i);
    auto* item = new QListWidgetItem(Qs(symbol.m_strName), list);
    if (symbol.MakePreview(thumbnail, 32, 32, 4)) item->setIcon(QIcon(QPixmap::fromImage(thumbnail)));
  }
}

}  // namespace ui
