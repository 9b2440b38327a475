#include "ui/PropertyListCtrl.h"

#include <QApplication>
#include <QLabel>
#include <QPalette>

#include "platform/StringTable.h"
#include "ui/DibSection.h"

namespace {

constexpr int kInfoPaneHeight = 50;

uint32_t SystemColor(QPalette::ColorRole role) {
  return ui::RgbToColorRef(QApplication::palette().color(role).rgb());
}

}  // namespace

CPropertyItem::CPropertyItem()
    : m_crCategoryBack(SystemColor(QPalette::Button)), m_crCategoryText(SystemColor(QPalette::ButtonText)) {}

CPropertyItem::~CPropertyItem() = default;

void CPropertyItem::SetLabel(unsigned stringId) { m_strLabel = platform::LoadString(stringId); }

void CPropertyItem::SetDescription(unsigned stringId) { m_strDescription = platform::LoadString(stringId); }

CPropertyItem* CPropertyItem::GetChild(int index) const {
  return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

CPropertyListCtrl::CPropertyListCtrl(QWidget* parent) : QWidget(parent) { m_root.m_pControl = this; }

CPropertyListCtrl::~CPropertyListCtrl() { DeleteAllItems(); }

bool CPropertyListCtrl::Create(const QRect& rect, uint32_t flags) {
  if (m_pList) return false;
  m_nFlags = flags;
  setGeometry(rect);
  m_pInfo = new QLabel(this);
  m_pInfo->setWordWrap(true);
  m_pInfo->setVisible(flags & kShowInfoPane);
  m_pList = new QWidget(this);
  m_pList->setAutoFillBackground(true);
  LayoutChildren();
  return true;
}

void CPropertyListCtrl::LayoutChildren() {
  if (!m_pList) return;
  const int pane = (m_nFlags & kShowInfoPane) ? kInfoPaneHeight : 0;
  m_pList->setGeometry(0, 0, width(), std::max(0, height() - pane));
  m_pInfo->setGeometry(0, height() - pane, width(), pane);
}

void CPropertyListCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

CPropertyItem* CPropertyListCtrl::InsertItem(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent) {
  if (!item) return nullptr;
  CPropertyItem* owner = parent ? parent : &m_root;
  item->m_nId = ++m_nLastId;
  item->m_pParent = owner;
  item->m_pControl = this;
  owner->m_children.push_back(std::move(item));
  update();
  return owner->m_children.back().get();
}

void CPropertyListCtrl::DeleteAllItems() {
  m_root.m_children.clear();
  m_nLastId = 1;
  update();
}

void CPropertyListCtrl::SetMarginFlag(bool enable) {
  m_nFlags = enable ? (m_nFlags | kGreyMargin) : (m_nFlags & ~kGreyMargin);
  LayoutChildren();
  update();
}
