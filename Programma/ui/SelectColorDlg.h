// The colour picker dialog "Select Color" over a colour table: pick an index, edit entries and
// the background colour, save and load ".cco" files.
#pragma once

#include <QPixmap>
#include <functional>
#include <string>
#include <vector>

#include "drawing/model/ColorTable.h"
#include "ui/ColorGrid.h"
#include "ui/ContextDialog.h"

class QLabel;
class QLineEdit;
class QPushButton;
class CColorGridCanvas;
class CComboBoxSuper;

class CSelectColorDlg : public CContextDialog {
  Q_OBJECT

 public:
  static constexpr unsigned IDD = 326;

  explicit CSelectColorDlg(QWidget* parent = nullptr);
  ~CSelectColorDlg() override;

  // The table services (see CColorTable).
  CColorTable& GetTable() { return m_table; }
  COLORREF GetColor(int index) const { return m_table.GetColor(index); }
  bool IsPaletteColor(COLORREF color) const { return m_table.IsPaletteColor(color); }
  void SetBackgroundWhite(bool white) { m_table.SetBackgroundWhite(white); }
  static std::string GetColorName(int index, bool white) { return CColorTable::GetColorName(index, white); }
  static std::string GetFileExtension() { return CColorTable::GetFileExtension(); }
  bool LoadColors(const std::string& path) { return m_table.LoadColors(path); }
  bool SaveColors(const std::string& path) const { return m_table.SaveColors(path); }
  // Default table; background from the options of the current mode.
  void ResetColors();

  // A swatch bitmap of an entry (see CColorTable::CreateColorBitmap) on the window colour.
  QImage CreateColorBitmap(int index, int width, int height, int margin, bool split) const;
  // Fills a colour combo: "ByLayer" (-1, image byLayerImage - 1), "ByBlock" (-2, image 6), the
  // shown colours 1..255 (all, or below 10, or in use) by name, and "more Colors...." (-4)
  // unless all; keeps a selected keyword item selected.
  void FillColorCombo(CComboBoxSuper* combo, int byLayerImage, bool all) const;
  // The same for fill colours: "ByBoundary" (-1) first, fill marks only, no "ByBlock".
  void FillFillColorCombo(CComboBoxSuper* combo, bool all) const;
  // All 255 swatches (index 7 unsplit) as 20 x 20 images.
  void BuildImageList(std::vector<QPixmap>& images) const;
  // Every colour 1..255 by name with its swatch.
  void FillComboAll(CComboBoxSuper* combo) const;

  // Set before the dialog runs.
  bool m_bMode = false;  // false: CAD background ("CadBGColor"), true: CAM ("CamBGColor")
  int m_nInitialIndex = 0;
  bool m_bShowByLayer = true;
  bool m_bShowByBlock = true;
  bool m_bFillMode = false;
  // The result, read after OK.
  int m_nChosenIndex = -1;

  // Asks the user for a colour (the platform's colour dialog by default); true on OK.
  std::function<bool(COLORREF& color)> m_chooseColor;

  // Mouse handling in the grid canvas's coordinates.
  void OnMouseMove(QPoint point);
  void OnLButtonDown(QPoint point);
  void OnLButtonDblClk(QPoint point);

  const ui::SColorGridLayout& GetLayout() const { return m_layout; }
  QLineEdit* GetIndexEdit() const { return m_pEdit; }
  QLabel* GetIndexInfo() const { return m_pInfoIndex; }
  QLabel* GetRgbInfo() const { return m_pInfoRgb; }
  QPushButton* GetByLayerButton() const { return m_pByLayer; }
  QPushButton* GetByBlockButton() const { return m_pByBlock; }
  QPushButton* GetByBoundaryButton() const { return m_pByBoundary; }
  int GetHoveredIndex() const { return m_nHovered; }
  COLORREF GetBackgroundColor() const { return m_crBackground; }
  // The index the edit's text gives now.
  int ParseEdit() const;

  // OK: the chosen index from the edit, marked used; the background written to the options.
  void accept() override;

 protected:
  bool OnInitDialog() override;

 private:
  friend class CColorGridCanvas;
  void FillCombo(CComboBoxSuper* combo, bool all, bool fill, int byLayerImage) const;
  void OnSave();
  void OnLoad();
  int CurrentBackgroundOption() const;

  CColorTable m_table;
  ui::SColorGridLayout m_layout;
  COLORREF m_crBackground = 0;
  int m_nHovered = -1;
  CColorGridCanvas* m_pCanvas = nullptr;
  QLineEdit* m_pEdit = nullptr;
  QLabel* m_pInfoIndex = nullptr;
  QLabel* m_pInfoRgb = nullptr;
  QPushButton* m_pByLayer = nullptr;
  QPushButton* m_pByBlock = nullptr;
  QPushButton* m_pByBoundary = nullptr;
};
