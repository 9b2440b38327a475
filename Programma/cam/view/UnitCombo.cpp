// Unit lists filled from the units list file.
#include "cam/view/UnitCombo.h"

#include <QComboBox>

#include "shell/MaterialList.h"

void FillUnitCombo(const CMaterialList& units, QComboBox& combo) {
  // The text is read before clear() drops the selection. Without a selection it stays empty, and
  // the prefix search below is skipped.
  const QString previous = combo.currentIndex() >= 0 ? combo.currentText() : QString();
  combo.clear();
  for (int record : units.GetOfferedRecords())
    combo.addItem(QString::fromStdString(units.GetUnits()[static_cast<size_t>(record)].name), record);
  int index = -1;
  if (!previous.isEmpty())
    for (int i = 0; i < combo.count() && index < 0; ++i)
      if (combo.itemText(i).startsWith(previous, Qt::CaseInsensitive)) index = i;
  if (index < 0 && combo.count() > 0) index = 0;
  combo.setCurrentIndex(index);
}

int GetSelectedUnit(const CMaterialList& units, const QComboBox& combo, std::string& name,
                    std::string& abbreviation, double& factor) {
  // Without a selection the three outputs stay untouched.
  if (combo.currentIndex() < 0) return 0;
  // The lookup uses the record number stored with the item, not its list position, because the
  // offered records may be a subset.
  return units.GetRecord(combo.currentData().toInt(), name, abbreviation, factor) ? 1 : 0;
}
