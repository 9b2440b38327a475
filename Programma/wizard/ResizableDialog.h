// CResizableDialog: the wizard's resizable dialog base. Controls keep their distances to the anchors
// they are given, and the template size is the smallest size the user can drag the dialog to.
#pragma once

#include <QPointF>
#include <QRect>
#include <QSize>
#include <vector>

#include "ui/ContextDialog.h"

class CResizableDialog : public CContextDialog {
  Q_OBJECT

 public:
  // Anchors as fractions of the size change: (0, 0) top left, (1, 1) bottom right.
  static constexpr QPointF TOP_LEFT{0, 0};
  static constexpr QPointF BOTTOM_LEFT{0, 1};
  static constexpr QPointF BOTTOM_RIGHT{1, 1};

  CResizableDialog(unsigned templateId, QWidget* parent);

  // The size the controls' template rectangles belong to; the dialog takes it as its size and as
  // its minimum size.
  void SetTemplateSize(QSize size);
  QSize GetTemplateSize() const { return m_templateSize; }
  // From now on the widget's top-left corner follows topLeft and its bottom-right corner follows
  // bottomRight; its current rectangle is taken for the dialog's current size.
  void AddAnchor(QWidget* widget, QPointF topLeft, QPointF bottomRight);
  void RemoveAnchor(QWidget* widget);
  // Places every anchored widget for the dialog's current size.
  void ArrangeLayout();

 protected:
  // False while the layout must leave the widgets where they are.
  virtual bool CanArrangeLayout() const { return true; }
  void resizeEvent(QResizeEvent* event) override;

 private:
  struct SAnchor {
    QWidget* widget;
    QPointF topLeft, bottomRight;
    // The rectangle at the template size.
    QRect templateRect;
  };
  std::vector<SAnchor> m_anchors;
  QSize m_templateSize;
};
