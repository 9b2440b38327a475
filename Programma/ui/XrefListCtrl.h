// CXrefListCtrl: the entity categories of the category dialog, edited in place: ids and layer
// name typed, states and file type cycled by clicks, colour, linetype, lineweight and file name
// through the owner's choosers.
#pragma once

#include <string>
#include <vector>

#include "drawing/tables/CategoryRecord.h"
#include "ui/EditListCtrl.h"

class ILayerListOwner;

class CXrefListCtrl : public CEditListCtrl {
  Q_OBJECT

 public:
  explicit CXrefListCtrl(QWidget* parent = nullptr);

  // Fifteen columns: the row icon, "Inizial Id", "Final Id", "Layer Name", the six states,
  // "Color", "Linetype", "Lineweight", "File type", "File name".
  void SetupColumns();
  // Image 0 the row icon, 1-12 the state icons, 13-267 the colour swatches (with a picker).
  void BuildImageList();
  // One row per category, the row value its index; the selected row stays selected.
  void FillItems(int unused = 0);
  // Returns true only when an in-place edit starts (columns 1 to 3).
  bool EditSubItem(int row, int col) override;
  bool OnItemEdited(bool commit) override;

  // Set by the owning dialog.
  ILayerListOwner* m_pOwner = nullptr;
  std::vector<CCategoryRecord>* m_pCategories = nullptr;
  std::vector<std::string> m_FileNames;
  std::vector<std::string> m_LinetypeNames;

 private:
  CCategoryRecord* RecordOfRow(int row) const;
  void ShowState(int row, int col, int state);
  void ShowFileType(int row, int type);
  void Refill(int row);
  QRect CellScreenRect(int row, int col) const;
};
