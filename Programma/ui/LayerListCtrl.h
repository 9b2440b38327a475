// CLayerListCtrl: the layers of a drawing with their states, colour, linetype, lineweight,
// entity count and file, edited in place by clicks; layers of external files change only their
// On, Snap and Print states, kept in step with the layer-state groups.
#pragma once

#include <string>

#include "ui/EditListCtrl.h"

class CLayer;
class CLayerManagerData;
class CNameTable;
class ILayerListOwner;

class CLayerListCtrl : public CEditListCtrl {
  Q_OBJECT

 public:
  explicit CLayerListCtrl(QWidget* parent = nullptr);

  // Thirteen columns: "Type - Id", "Layer Name", the six states, "Color", "Linetype",
  // "Lineweight", "Num.El.", "File".
  void SetupColumns();
  // Images 0-3 the row icons, 4-15 the state icons, 16-270 the colour swatches, then with a
  // linetype table the solid line at 271 and one swatch per linetype from 272, then one swatch
  // per lineweight from GetFirstLineweightImage().
  void BuildImageList();
  // One row per named layer of the shown table, the row value its id; with keepSelection the
  // layers selected before stay selected.
  void FillItems(bool keepSelection);
  // Returns the base edit's result for the name column, false otherwise.
  bool EditSubItem(int row, int col) override;
  // Renames the layer of the row in both tables; an empty name (63296) or one another row has
  // without regard to case (63297) is refused.
  bool OnItemEdited(bool commit) override;
  // The first row whose name is exactly name, or -1.
  int FindRow(const std::string& name) const;
  int GetFirstLineweightImage() const { return m_nFirstLineweightImage; }

  // Set by the owning dialog.
  CNameTable* m_pLayers = nullptr;
  ILayerListOwner* m_pOwner = nullptr;
  // Kept in step with the shown table for layers of the drawing itself.
  CNameTable* m_pLayers2 = nullptr;
  // Updated for layers of external files.
  CLayerManagerData* m_pGroups1 = nullptr;
  CLayerManagerData* m_pGroups2 = nullptr;
  int m_nRenameRow = -1;
  bool m_bLinetypesAllowed = true;
  bool m_bLineweightsAllowed = true;

 private:
  // Texts and icons of the state columns 2 to 7 from the record.
  void ShowStates(int row, const CLayer& layer, bool external);
  void RefreshStates(int row, const CLayer& layer) { ShowStates(row, layer, false); }
  // Refills keeping the selection and brings the layer's row into view, selected and focused.
  void Refill(const std::string& name);
  std::string LinetypeText(const CLayer& layer) const;

  int m_nFirstLineweightImage = 0;
};
