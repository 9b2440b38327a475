// ILayerListOwner: what the category and layer lists ask of the dialog that holds them: the
// colour picker, the linetype table, the lineweight table and the choosers of those dialogs.
#pragma once

#include <QPixmap>
#include <QRect>
#include <cstdint>
#include <string>
#include <vector>

#include "ui/SelectColorDlg.h"

class CLinetypeTable;

class ILayerListOwner {
 public:
  virtual ~ILayerListOwner() = default;

  // Null when the owner has none.
  virtual CSelectColorDlg* GetColorDlg() { return nullptr; }
  virtual const CLinetypeTable* GetLinetypeTable() const { return nullptr; }
  // Runs the colour picker modally; true on OK (its chosen index then holds the colour).
  virtual bool RunColorDlg(CSelectColorDlg& dlg) { return dlg.exec() == QDialog::Accepted; }

  // The lineweight table: count, code and name of entry i (empty out of range), the entry of a
  // code (-1 when absent) and a 48 x 16 swatch of entry i.
  virtual int GetLineweightCount() const { return 0; }
  virtual int16_t GetLineweightCode(int) const { return -1; }
  virtual std::string GetLineweightName(int) const { return std::string(); }
  virtual int FindLineweight(int16_t) const { return -1; }
  virtual QPixmap GetLineweightSwatch(int) const { return QPixmap(); }
  // The lineweight chooser: true on OK with the chosen code (-1 when none).
  virtual bool ChooseLineweight(int16_t& code) {
    (void)code;
    return false;
  }
  // The linetypes dialog in its choose mode: true on OK with the chosen index (0 or more, -3 the
  // solid line, anything else nothing chosen).
  virtual bool ChooseLinetype(int& index) {
    (void)index;
    return false;
  }
  // The single-choice chooser placed over a screen rectangle: true on OK with the chosen text.
  virtual bool ChooseText(const std::vector<std::string>& choices, const std::string& current,
                          const QRect& screenRect, std::string& chosen) {
    (void)choices, (void)current, (void)screenRect, (void)chosen;
    return false;
  }
};
