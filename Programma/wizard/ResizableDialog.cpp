// The resizable dialog base.
#include "wizard/ResizableDialog.h"

#include <QResizeEvent>
#include <algorithm>
#include <cmath>

namespace {

// Keeps each anchored widget's rectangle as it would be at the template size and, on every resize,
// shifts its two corners by their anchor fractions of the growth, so rounding errors do not add
// up.
QPoint Shift(QPointF anchor, QSize delta) {
  return {static_cast<int>(std::lround(anchor.x() * delta.width())),
          static_cast<int>(std::lround(anchor.y() * delta.height()))};
}

}  // namespace

CResizableDialog::CResizableDialog(unsigned templateId, QWidget* parent)
    : CContextDialog(templateId, parent) {}

void CResizableDialog::SetTemplateSize(QSize size) {
  // Set before resize, because the resize event may already lay out against it.
  m_templateSize = size;
  setMinimumSize(size);
  resize(size);
}

void CResizableDialog::AddAnchor(QWidget* widget, QPointF topLeft, QPointF bottomRight) {
  RemoveAnchor(widget);
  const QSize delta = size() - m_templateSize;
  const QRect r = widget->geometry();
  // The current growth is taken out again. With a template of 400 by 300 and a dialog of 500 by
  // 400, a corner at (480, 380) anchored BOTTOM_RIGHT is stored as (380, 280).
  m_anchors.push_back(
      {widget, topLeft, bottomRight,
       QRect(r.topLeft() - Shift(topLeft, delta), r.bottomRight() - Shift(bottomRight, delta))});
}

void CResizableDialog::RemoveAnchor(QWidget* widget) {
  std::erase_if(m_anchors, [widget](const SAnchor& a) { return a.widget == widget; });
}

void CResizableDialog::ArrangeLayout() {
  const QSize delta = size() - m_templateSize;
  for (const SAnchor& a : m_anchors)
    a.widget->setGeometry(QRect(a.templateRect.topLeft() + Shift(a.topLeft, delta),
                                a.templateRect.bottomRight() + Shift(a.bottomRight, delta)));
}

void CResizableDialog::resizeEvent(QResizeEvent* event) {
  CContextDialog::resizeEvent(event);
  if (CanArrangeLayout()) ArrangeLayout();
}
