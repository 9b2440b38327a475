// The owner-drawn combo box (items with colour, image, bold flag and a value; optional column
// lines) and the layer pickers of the CAD and CAM views.
#pragma once

#include <QComboBox>
#include <QPixmap>
#include <cstdint>
#include <optional>
#include <vector>

#include "ui/ComboItemLayout.h"
#include "ui/LayerPickerView.h"

// One item's drawing data and the caller's value.
struct SComboItemRecord {
  uint32_t color = 0;  // 0x00BBGGRR
  int image = -1;
  bool bold = false;
  int32_t value = 0;
};

class CComboBoxSuper : public QComboBox {
  Q_OBJECT

 public:
  explicit CComboBoxSuper(QWidget* parent = nullptr);
  ~CComboBoxSuper() override;

  // The item's record, made with the defaults on first use; none for a bad index.
  std::optional<SComboItemRecord> GetItemRecord(int index);
  void SetItemImage(int index, int image);
  void SetItemColor(int index, uint32_t color);
  void SetItemBold(int index, bool bold);
  void SetItemValue(int index, int32_t value);
  // 0 when the item has no record (or the index is bad).
  int32_t GetItemValue(int index) const;

  int GetColumnCount() const { return static_cast<int>(m_columnWidths.size()); }
  int GetColumnWidth(int column) const;
  // n columns of width 50.
  void SetColumnCount(int n);
  // Ignored for a column outside the range.
  void SetColumnWidth(int column, int width);

  // The image list the owner fills (all images of one size).
  std::vector<QPixmap>& GetImageList() { return m_images; }
  void SetShowImages(bool show) { m_bShowImages = show; }
  bool GetShowImages() const { return m_bShowImages; }
  int GetItemHeight() const { return m_nItemHeight; }
  void SetItemHeight(int height);

  // Draws one item (the list's delegate and the closed box both call it).
  void DrawItem(QPainter& painter, const QRect& rect, int index, bool selected) const;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  std::vector<int> m_columnWidths;
  std::vector<QPixmap> m_images;
  bool m_bShowImages = true;
  int m_nItemHeight = 20;
};

// The layer picker of the CAD view: a click on the icon strip of the closed box acts on the
// selected item's layer instead of opening the list.
class CComboBoxLayer : public CComboBoxSuper {
  Q_OBJECT

 public:
  explicit CComboBoxLayer(QWidget* parent = nullptr) : CComboBoxSuper(parent) {}
  void SetView(ILayerPickerView* view) { m_pView = view; }
  ILayerPickerView* GetView() const { return m_pView; }
  // Selects the first item whose value is the view's current layer.
  void SelectCurrentLayer();
  // A left click at x of the closed box; true when the icon strip took it.
  bool OnLButtonDown(int x);

 protected:
  void mousePressEvent(QMouseEvent* event) override;

 private:
  ILayerPickerView* m_pView = nullptr;
};

// The layer picker of the CAM view (the same behaviour over a CAM view).
class CComboBoxLayerCam : public CComboBoxLayer {
  Q_OBJECT

 public:
  explicit CComboBoxLayerCam(QWidget* parent = nullptr) : CComboBoxLayer(parent) {}
};
