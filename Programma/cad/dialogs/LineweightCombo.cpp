/*
 * Fills a lineweight combo in two passes, first the sample images and then the items, both in the
 * order of the table. An item can therefore name its image by its table index, even when the first
 * five codes are left out of the list. The selected special entry is noted before the items are
 * cleared and looked up again by its text once the new ones stand.
 */
#include "cad/dialogs/LineweightCombo.h"

#include <QImage>
#include <QPixmap>

#include "drawing/model/LineweightTable.h"
#include "drawing/model/RenderContext.h"
#include "platform/StringTable.h"
#include "ui/ComboBoxSuper.h"

namespace {

constexpr unsigned kIdsLineweightManager = 63272;
// The special codes -1 to -5 stand at the first five indexes.
constexpr int kFirstValue = 5;

}  // namespace

void FillLineweightCombo(const CLineweightTable& table, CComboBoxSuper& combo, bool valuesOnly,
                         int sampleWidth, int sampleHeight, int sample1, int sample2, int sample3) {
  std::vector<QPixmap>& images = combo.GetImageList();
  images.clear();
  const auto addSample = [&](int code) {
    QImage sample;
    if (table.DrawSample(code, sample, sampleWidth, sampleHeight))
      images.push_back(QPixmap::fromImage(sample));
  };
  // Five samples stand in for the special codes, so the sample of the code at table index 5 is
  // meant to land at image 5.
  for (int code : {sample1, 0, 0, sample2, sample3}) addSample(code);
  for (int i = kFirstValue; i < table.GetCount(); ++i) addSample(table.GetAt(i));

  // Must be read before clear(). A plain code is not remembered, so the first item is selected
  // after a refill.
  QString remembered;
  if (const int current = combo.currentIndex(); current >= 0) {
    const int32_t value = combo.GetItemValue(current);
    if (value == LW_BYLAYER || value == LW_BYBLOCK || value == LW_DEFAULT)
      remembered = combo.itemText(current);
  }
  combo.clear();
  for (int i = valuesOnly ? kFirstValue : 0; i < table.GetCount(); ++i) {
    combo.addItem(QString::fromStdString("  " + table.GetName(i)));
    combo.SetItemValue(combo.count() - 1, table.GetAt(i));
    combo.SetItemImage(combo.count() - 1, i);
  }
  if (!valuesOnly) {
    combo.addItem(QString::fromStdString("  " + platform::LoadString(kIdsLineweightManager)));
    combo.SetItemValue(combo.count() - 1, CLineweightTable::kManagerEntry);
    combo.SetItemImage(combo.count() - 1, -1);
  }
  int select = 0;
  for (int i = 0; i < combo.count() && !remembered.isEmpty(); ++i) {
    if (combo.itemText(i).startsWith(remembered)) {
      select = i;
      break;
    }
  }
  combo.setCurrentIndex(combo.count() > 0 ? select : -1);
}
