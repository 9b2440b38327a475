/*
 * Keeps a tree of rows under a hidden root and turns mouse, wheel and key input into selection,
 * activation, expansion and scrolling. Rows are placed in content coordinates, and m_nScroll
 * converts between those and the list window. Hit testing and keyboard moves follow the chain of
 * visible rows from m_pFirstVisible, so LayoutRows has to run after a change of structure before
 * the chain is used. The notify target hears of each insertion, deletion, commit and focus change
 * made by input, and can refuse a drag, an expansion or a click's activation by answering other
 * than 0.
 */
#include "ui/PropertyListCtrl.h"

#include <QApplication>
#include <QPalette>
#include <QResizeEvent>
#include <QScrollBar>
#include <algorithm>

#include "platform/StringTable.h"
#include "ui/DibSection.h"

namespace {

// Colours are stored in ColorRef order, and the painting code converts them back with
// ColorRefToRgb.
uint32_t SystemColor(QPalette::ColorRole role) {
  return ui::RgbToColorRef(QApplication::palette().color(role).rgb());
}

// The stretched height of an item and its expanded descendants.
int ItemTotalHeight(const CPropertyItem& item) {
  // An expanded row 20 high with two leaves of 20 gives 60; collapsed it gives 20.
  int total = item.GetHeight();
  if (item.IsExpanded())
    for (int i = 0; i < item.GetChildCount(); ++i) total += ItemTotalHeight(*item.GetChild(i));
  return total;
}

// Depth first, the item itself first.
template <class Fn>
void ForEachItem(CPropertyItem* item, const Fn& fn) {
  // Collapsed branches are visited too, so hooks also reach rows that are not showing.
  fn(item);
  for (int i = 0; i < item->GetChildCount(); ++i) ForEachItem(item->GetChild(i), fn);
}

CPropertyItem* FindFillItem(CPropertyItem* item) {
  for (int i = 0; i < item->GetChildCount(); ++i) {
    CPropertyItem* child = item->GetChild(i);
    // The first expanded fill row in depth-first order wins. A collapsed one is passed over,
    // though its descendants are still searched.
    if (child->GetFill() && child->IsExpanded()) return child;
    if (CPropertyItem* found = FindFillItem(child)) return found;
  }
  return nullptr;
}

}  // namespace

// ---- CPropertyItem ----

CPropertyItem::CPropertyItem()
    : m_crValueBack(SystemColor(QPalette::Base)),
      m_crValueText(SystemColor(QPalette::ButtonText)),
      m_crCategoryBack(SystemColor(QPalette::Button)),
      m_crCategoryText(SystemColor(QPalette::ButtonText)),
      m_crLabelText(SystemColor(QPalette::ButtonText)),
      m_crLabelBack(SystemColor(QPalette::Base)) {}

CPropertyItem::~CPropertyItem() = default;

void CPropertyItem::SetLabel(unsigned stringId) { m_strLabel = platform::LoadString(stringId); }

void CPropertyItem::SetDescription(unsigned stringId) { m_strDescription = platform::LoadString(stringId); }

CPropertyItem* CPropertyItem::GetChild(int index) const {
  return index >= 0 && index < GetChildCount() ? m_children[static_cast<size_t>(index)].get() : nullptr;
}

CPropertyItem* CPropertyItem::GetNextSibling() const {
  if (!m_pParent) return nullptr;
  const auto& siblings = m_pParent->m_children;
  // Comparing i + 1 with the size keeps the index in range for the last row, which has no next
  // sibling and yields null.
  for (size_t i = 0; i + 1 < siblings.size(); ++i)
    if (siblings[i].get() == this) return siblings[i + 1].get();
  return nullptr;
}

// A category is a direct child of the hidden root: its parent exists and has no parent itself. The
// root is therefore not a category.
bool CPropertyItem::IsCategory() const { return m_pParent && !m_pParent->m_pParent; }

// The hook runs even if the state stays the same, so SelectAll(false) calls OnDeselect on rows
// that were not selected as well.
void CPropertyItem::Select(bool selected) {
  m_bSelected = selected;
  if (selected)
    OnSelect();
  else
    OnDeselect();
}

void CPropertyItem::Expand(bool expanded) {
  m_bExpanded = expanded;
  ForEachItem(this, [expanded](CPropertyItem* item) { item->OnShow(expanded); });
}

void CPropertyItem::Activate() {
  m_bActive = true;
  // Re-arms CommitChanges, which acts once per activation.
  m_bCommitted = false;
  OnActivate();
}

void CPropertyItem::CommitChanges() {
  m_bActive = false;
  if (m_bCommitted) return;
  // Set before the hook and the notification, so a commit started from inside either one returns
  // at the check above.
  m_bCommitted = true;
  OnCommit();
  if (m_pControl) m_pControl->Notify(CPropertyListCtrl::PLN_COMMIT, this);
  // Refreshed after the notification, because the target may have changed values or layout in
  // answer to the commit.
  ForEachItem(this, [](CPropertyItem* item) { item->OnRefresh(); });
  if (m_pControl) {
    m_pControl->RecalcScrollRange();
    m_pControl->update();
    if (m_pControl->GetListWindow()) m_pControl->GetListWindow()->viewport()->update();
  }
}

void CPropertyItem::DrawAttribute(QPainter&, const QRect&) {}

void CPropertyItem::OnShow(bool) {}

// A value cell at content y 300 with the list scrolled by 120 lies at y 180 in the viewport.
QRect CPropertyItem::ScreenValueRect() const {
  const int scroll = m_pControl ? m_pControl->GetScrollPos() : 0;
  return m_rcValue.translated(0, -scroll);
}

// ---- CPropertyListCtrl: tree and notifications ----

CPropertyListCtrl::CPropertyListCtrl(QWidget* parent) : QWidget(parent) { m_root.m_pControl = this; }

CPropertyListCtrl::~CPropertyListCtrl() {
  // The target may be going away with the control; deleting the rows asks nothing of it.
  m_pNotify = nullptr;
  // The rows go now, while the list window still exists; Qt deletes the child widgets later, in
  // the base destructor.
  DeleteAllItems();
}

bool CPropertyListCtrl::Create(const QRect& rect, uint32_t flags) {
  // A second call changes nothing and leaves the existing windows and flags alone.
  if (m_pList) return false;
  m_nFlags = flags;
  setGeometry(rect);
  m_pInfo = new CPropertyInfoPane(this);
  m_pInfo->setVisible(flags & kShowInfoPane);
  m_pList = new CPropertyListView(this);
  LayoutChildren();
  return true;
}

void CPropertyListCtrl::LayoutChildren() {
  if (!m_pList) return;
  const int pane = (m_nFlags & kShowInfoPane) ? kInfoPaneHeight : 0;
  m_pInfo->setVisible(m_nFlags & kShowInfoPane);
  // Without a size there is nothing to divide up; resizeEvent comes back here once there is one.
  if (width() <= 0 || height() <= 0) return;
  // A control shorter than the info pane gives the list height 0, not a negative one.
  m_pList->setGeometry(0, 0, width(), std::max(0, height() - pane));
  m_pInfo->setGeometry(0, height() - pane, width(), pane);
  if (m_pList->testAttribute(Qt::WA_PendingResizeEvent)) {
    // A hidden list lays its viewport out only on its resize event; the rows need it now.
    QResizeEvent resize(m_pList->size(), QSize());
    QCoreApplication::sendEvent(m_pList, &resize);
  }
  RecalcScrollRange();
}

void CPropertyListCtrl::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  LayoutChildren();
}

void CPropertyListCtrl::changeEvent(QEvent* event) {
  QWidget::changeEvent(event);
  // Rows are drawn grey while the control is disabled, and their palette colours can change, so
  // both events need a repaint.
  if (event->type() == QEvent::EnabledChange || event->type() == QEvent::PaletteChange) RepaintList();
}

// Disabling keeps the target pointer but mutes it through the flag. The target is not owned and
// must stay valid while notifications are on.
void CPropertyListCtrl::SetNotify(bool enable, IPropertyListNotify* target) {
  m_pNotify = target;
  m_nFlags = enable ? (m_nFlags | kNotify) : (m_nFlags & ~kNotify);
  LayoutChildren();
  RepaintList();
}

intptr_t CPropertyListCtrl::Notify(int code, CPropertyItem* item) {
  // Callers read 0 as consent, so without an active target every action goes ahead.
  if (!(m_nFlags & kNotify) || !m_pNotify) return 0;
  return m_pNotify->OnPropertyListNotify(*this, code, item);
}

CPropertyItem* CPropertyListCtrl::InsertItem(std::unique_ptr<CPropertyItem> item, CPropertyItem* parent) {
  if (!item) return nullptr;
  CPropertyItem* owner = parent ? parent : &m_root;
  item->m_nId = ++m_nLastId;
  item->m_pParent = owner;
  item->m_pControl = this;
  owner->m_children.push_back(std::move(item));
  CPropertyItem* inserted = owner->m_children.back().get();
  // Sent once the row has its id, parent and control, so the handler can already work with it as a
  // full member of the tree.
  Notify(PLN_INSERTITEM, inserted);
  RecalcScrollRange();
  RepaintList();
  return inserted;
}

// Deletes the item itself as well, after its descendants; only the root survives. Each recursive
// call erases its row from the parent's vector, which is why the loop keeps taking the front until
// none is left.
void CPropertyListCtrl::DeleteChildren(CPropertyItem* item) {
  // Dropped first because the chain would otherwise lead to freed rows.
  m_pFirstVisible = m_pLastVisible = nullptr;
  Notify(PLN_DELETEITEM, item == &m_root ? nullptr : item);
  while (!item->m_children.empty()) DeleteChildren(item->m_children.front().get());
  if (item == &m_root) return;
  if (m_pFocus == item) m_pFocus = nullptr;
  // Called while the object is whole, so the virtual call reaches the derived class.
  item->OnDestroyEditor();
  auto& siblings = item->m_pParent->m_children;
  const auto it = std::find_if(siblings.begin(), siblings.end(),
                               [item](const std::unique_ptr<CPropertyItem>& p) { return p.get() == item; });
  if (it != siblings.end()) siblings.erase(it);
}

void CPropertyListCtrl::DeleteItem(CPropertyItem* item) {
  // A row of another control is ignored. Passing the root empties the tree.
  if (!item || (item != &m_root && item->m_pControl != this)) return;
  DeleteChildren(item);
  RecalcScrollRange();
  RepaintList();
}

void CPropertyListCtrl::DeleteAllItems() {
  DeleteChildren(&m_root);
  RecalcScrollRange();
  // InsertItem increments before it assigns, so the next row gets id 2.
  m_nLastId = 1;
  RepaintList();
}

// Unlike MoveFocus, this neither changes the selection nor notifies the target.
void CPropertyListCtrl::SetFocusedItem(CPropertyItem* item) {
  m_pFocus = item;
  if (item) EnsureVisible(item);
  RepaintList();
}

QSize CPropertyListCtrl::GetClientSize() const {
  return m_pList ? m_pList->viewport()->size() : QSize(width(), height());
}

void CPropertyListCtrl::SetColumn(int x) {
  const QSize client = GetClientSize();
  x = std::max(x, kMargin);
  // The upper limit waits for a real client size; a width of 0 would push the divider below zero.
  if (client.width() > 0 && client.height() > 0) x = std::min(x, client.width() - kMargin);
  m_nColumn = x;
  RepaintList();
}

int CPropertyListCtrl::EnumItems(CPropertyItem* start, EnumCallback callback, intptr_t param) {
  if (!start || !callback) return 0;
  // A 0 from the callback skips this row's subtree and makes the overall result 0, but siblings
  // are still visited. The root is never handed to the callback.
  if (start != &m_root && callback(this, start, param) == 0) return 0;
  int result = 1;
  for (int i = 0; i < start->GetChildCount(); ++i)
    if (EnumItems(start->GetChild(i), callback, param) == 0) result = 0;
  return result;
}

void CPropertyListCtrl::SelectAll(bool selected) {
  for (int i = 0; i < m_root.GetChildCount(); ++i)
    ForEachItem(m_root.GetChild(i), [selected](CPropertyItem* item) { item->Select(selected); });
}

void CPropertyListCtrl::RefreshAll() {
  // Expands the whole tree, so branches the user had collapsed open again.
  for (int i = 0; i < m_root.GetChildCount(); ++i)
    ForEachItem(m_root.GetChild(i), [](CPropertyItem* item) { item->Expand(true); });
  RecalcScrollRange();
  RepaintList();
}

void CPropertyListCtrl::SetMarginFlag(bool enable) {
  m_nFlags = enable ? (m_nFlags | kGreyMargin) : (m_nFlags & ~kGreyMargin);
  LayoutChildren();
  RepaintList();
}

void CPropertyListCtrl::RepaintList() {
  update();
  if (m_pList) m_pList->viewport()->update();
  if (m_pInfo) m_pInfo->update();
}

// ---- Scrolling ----

void CPropertyListCtrl::RecalcScrollRange() {
  int total = 0;
  for (int i = 0; i < m_root.GetChildCount(); ++i) total += ItemTotalHeight(*m_root.GetChild(i));
  const int clientHeight = GetClientSize().height();
  if (total >= 1) {
    CPropertyItem* fill = FindFillItem(&m_root);
    // A fill row under a collapsed parent is not part of total, so its height must not be
    // subtracted from it.
    if (fill && (fill->GetParent() == &m_root || fill->GetParent()->IsExpanded())) {
      const int rest = total - ItemTotalHeight(*fill);
      if (rest <= clientHeight) {
        // In a client 400 high, a childless fill row of 20 beside 250 of other rows becomes 150
        // high, and total becomes exactly 400. If the others need more than the client, the fill
        // row keeps its height.
        fill->m_nHeight = clientHeight - rest;
        total = clientHeight;
      }
    }
  }
  m_nTotalHeight = total;
  const int page = clientHeight + 1;
  if (m_pList) {
    QScrollBar* bar = m_pList->verticalScrollBar();
    // Changing the range can shift the bar's value; blocking its signals leaves m_nScroll in
    // charge.
    const QSignalBlocker block(bar);
    // A total of 500 in a client of 400 makes the page 401 and the range 0..99, the same limit
    // that SetScrollPos applies.
    bar->setRange(0, std::max(0, total - page));
    bar->setPageStep(page);
    bar->setSingleStep(kLineStep);
  }
  if (page > total) m_nScroll = 0;
  // Runs the old position through the new limits, so shrunken content cannot stay scrolled past
  // its end.
  SetScrollPos(m_nScroll);
  // The divider stays inside the client.
  const QSize client = GetClientSize();
  if (client.width() > 0 && client.height() > 0)
    m_nColumn = std::min(std::max(m_nColumn, kMargin), client.width() - kMargin);
}

void CPropertyListCtrl::SetScrollPos(int pos) {
  const int page = GetClientSize().height() + 1;
  // When everything fits, the upper limit is negative and the outer max brings the position back
  // to 0.
  pos = std::max(0, std::min(pos, m_nTotalHeight - page));
  const bool moved = pos != m_nScroll;
  m_nScroll = pos;
  if (m_pList) {
    const QSignalBlocker block(m_pList->verticalScrollBar());
    m_pList->verticalScrollBar()->setValue(pos);
  }
  // OnMove puts away idle editors, so it is sent only if the position really changed. The rows are
  // laid out first, because the editors place themselves by the new rectangles.
  if (moved) {
    LayoutRows();
    ForEachItem(&m_root, [](CPropertyItem* item) { item->OnMove(); });
    RepaintList();
  }
}

void CPropertyListCtrl::OnListWheel(int delta) {
  if (!m_pList || m_nTotalHeight < GetClientSize().height()) return;
  // Taking the focus from an open editor also commits it, through its focus-out.
  m_pList->setFocus();
  // Only the sign of delta counts: each call moves by one kLineStep, downwards for a negative
  // delta.
  SetScrollPos(m_nScroll + (delta < 0 ? kLineStep : -kLineStep));
}

// ---- Hit test and visibility ----

int CPropertyListCtrl::HitTest(QPoint point, CPropertyItem** hitItem) const {
  if (hitItem) *hitItem = nullptr;
  const int y = point.y() + m_nScroll;
  for (CPropertyItem* item = m_pFirstVisible; item; item = item->m_pNextVisible) {
    const int top = item->m_ptLocation.y();
    if (y < top || y >= top + item->m_nHeight) continue;
    if (hitItem) *hitItem = item;
    // Tested before the divider, so the expand box wins where the two overlap.
    if (item->m_rcExpand.contains(point.x(), y)) return PLHT_EXPAND;
    // With the divider at 100, x from 95 to 105 grabs it and the value starts at 106. Category
    // rows have no divider, so the same strip counts as label there.
    if (!item->IsCategory() && std::abs(point.x() - m_nColumn) <= 5) return PLHT_DIVIDER;
    if (point.x() > m_nColumn + 5) return PLHT_VALUE;
    return PLHT_LABEL;
  }
  return PLHT_NOWHERE;
}

void CPropertyListCtrl::EnsureVisible(CPropertyItem* item) {
  if (!item || item == &m_root) return;
  LayoutRows();
  bool listed = false;
  for (CPropertyItem* row = m_pFirstVisible; row && !listed; row = row->m_pNextVisible) listed = row == item;
  // Absence from the chain means that some ancestor is collapsed, so all of them are opened before
  // the position is read.
  if (!listed) {
    for (CPropertyItem* up = item->m_pParent; up && up != &m_root; up = up->m_pParent) up->Expand(true);
    RecalcScrollRange();
    LayoutRows();
    RepaintList();
  }
  const int top = item->m_ptLocation.y();
  const int clientHeight = GetClientSize().height();
  if (top < m_nScroll)
    SetScrollPos(top);
  else if (top > m_nScroll + clientHeight - item->m_nHeight)
    SetScrollPos(top + item->m_nHeight - clientHeight);
}

// The chain links forwards only, so the previous row is found by walking from the start. The first
// row and rows outside the chain give null.
CPropertyItem* CPropertyListCtrl::PrevVisible(CPropertyItem* item) const {
  CPropertyItem* prev = nullptr;
  for (CPropertyItem* row = m_pFirstVisible; row; row = row->m_pNextVisible) {
    if (row == item) return prev;
    prev = row;
  }
  return nullptr;
}

CPropertyItem* CPropertyListCtrl::LastVisible() const { return m_pLastVisible; }

// ---- Mouse ----

void CPropertyListCtrl::MoveFocus(CPropertyItem* item) {
  // Null means there is no neighbour in that direction, so the focus stays where it is.
  if (!item) return;
  SelectAll(false);
  item->Select(true);
  // Sent before m_pFocus changes, so during the call the control still holds the old row as
  // focused.
  if (item != m_pFocus) Notify(PLN_FOCUSCHANGED, item);
  m_pFocus = item;
  EnsureVisible(item);
  RepaintList();
}

void CPropertyListCtrl::ClickItem(CPropertyItem* item, int hit) {
  SelectAll(false);
  if (!item) {
    // A click below the last row clears the focus and reports it as null.
    m_pFocus = nullptr;
    Notify(PLN_FOCUSCHANGED, nullptr);
    RepaintList();
    return;
  }
  item->Select(true);
  if (item != m_pFocus) Notify(PLN_FOCUSCHANGED, item);
  m_pFocus = item;
  RepaintList();
  // The target is asked before the read-only test, so it hears of clicks on read-only values too.
  if (hit == PLHT_VALUE && !item->IsCategory() && Notify(PLN_ACTIVATE, item) == 0 && !item->IsReadOnly())
    item->Activate();
}

void CPropertyListCtrl::DropHiddenFocus() {
  if (!m_pFocus) return;
  // Checks ancestors only: a row that is itself collapsed remains visible and keeps the focus.
  for (CPropertyItem* up = m_pFocus->m_pParent; up && up != &m_root; up = up->m_pParent) {
    if (!up->IsExpanded()) {
      m_pFocus = nullptr;
      Notify(PLN_FOCUSCHANGED, nullptr);
      return;
    }
  }
}

void CPropertyListCtrl::ToggleExpand(CPropertyItem* item) {
  item->Expand(!item->IsExpanded());
  RecalcScrollRange();
  LayoutRows();
  RepaintList();
  // Done last, since only now does the tree show whether the focused row went out of sight.
  DropHiddenFocus();
}

void CPropertyListCtrl::OnListLButtonDown(QPoint point) {
  if (m_bLock || !isEnabled()) return;
  // Ends an edit in progress, through the editor's focus-out, before the click is interpreted.
  if (m_pList) m_pList->setFocus();
  CPropertyItem* item = nullptr;
  const int hit = HitTest(point, &item);
  switch (hit) {
    case PLHT_DIVIDER:
      if (Notify(PLN_BEGINDRAG, item) == 0) {
        m_bDragging = true;
        m_nDragX = m_nColumn;
      }
      break;
    case PLHT_EXPAND:
      if (item && item->GetChildCount() > 0 && Notify(PLN_EXPANDING, item) == 0) ToggleExpand(item);
      break;
    default:
      ClickItem(item, hit);
      break;
  }
}

void CPropertyListCtrl::OnListMouseMove(QPoint point) {
  if (!m_bDragging) return;
  // Only the drag position follows the mouse; the column and the rows change on release.
  m_nDragX = point.x();
  RepaintList();
}

void CPropertyListCtrl::OnListLButtonUp(QPoint point) {
  if (!m_bDragging) return;
  m_bDragging = false;
  const int right = GetClientSize().width();
  // In a client 300 wide, a release at 290 puts the divider at 275 and one at 10 puts it at 41.
  m_nColumn = std::max(41, std::min(point.x(), right - 25));
  LayoutRows();
  ForEachItem(&m_root, [](CPropertyItem* item) { item->OnMove(); });
  RepaintList();
}

void CPropertyListCtrl::OnListLButtonDblClk(QPoint point) {
  if (m_bLock || !isEnabled()) return;
  CPropertyItem* item = nullptr;
  const int hit = HitTest(point, &item);
  if (hit == PLHT_DIVIDER) {
    LayoutRows();
    // Stays -1 if no row has a laid-out label, and the divider is then left alone.
    int widest = -1;
    for (CPropertyItem* row = m_pFirstVisible; row; row = row->m_pNextVisible)
      if (!row->IsCategory() && (row->m_pParent == &m_root || row->m_pParent->IsExpanded()) &&
          !row->m_rcLabel.isNull())
        widest = std::max(widest, row->m_rcLabel.x() + row->m_rcLabel.width());
    if (widest < 0) return;
    // If the widest label ends at 130, the divider goes to 135, provided the right limit allows
    // it.
    m_nColumn = std::min(widest + 5, GetClientSize().width() - 25);
    LayoutRows();
    ForEachItem(&m_root, [](CPropertyItem* row) { row->OnMove(); });
    RepaintList();
    return;
  }
  if (!item || item->GetChildCount() == 0) return;
  // On an ordinary row the value area belongs to editing and does not toggle the branch; a
  // category toggles anywhere along its row.
  if (hit == PLHT_VALUE && !item->IsCategory()) return;
  // Passed as a label hit so that the click selects the row without activating it.
  if (hit != PLHT_EXPAND) ClickItem(item, PLHT_LABEL);
  if (Notify(PLN_EXPANDING, item) == 0) ToggleExpand(item);
}

// ---- Keys ----

void CPropertyListCtrl::ActivateFocused() {
  // Activation by key does not send PLN_ACTIVATE, so the target cannot refuse it here.
  if (m_pFocus && !m_pFocus->IsCategory() && !m_pFocus->IsReadOnly()) m_pFocus->Activate();
}

void CPropertyListCtrl::OnListKeyDown(Key key, bool shift) {
  if (m_bLock || !isEnabled()) return;
  // The moves below follow the visible chain, which a deletion may have emptied.
  LayoutRows();
  switch (key) {
    case Key::Tab:
      if (m_pFocus && !m_pFocus->IsCategory())
        MoveFocus(shift ? PrevVisible(m_pFocus) : m_pFocus->m_pNextVisible);
      // At either end Tab finds no neighbour, so the same row is activated again. On a category
      // the focus does not move and nothing is activated.
      ActivateFocused();
      break;
    case Key::Enter:
      ActivateFocused();
      break;
    case Key::Home:
      MoveFocus(m_pFirstVisible);
      break;
    case Key::End:
      MoveFocus(LastVisible());
      break;
    case Key::Up:
      // With no focused row, Up starts from the last row and Down from the first.
      MoveFocus(m_pFocus ? PrevVisible(m_pFocus) : LastVisible());
      break;
    case Key::Down:
      MoveFocus(m_pFocus ? m_pFocus->m_pNextVisible : m_pFirstVisible);
      break;
    case Key::Left:
    case Key::Right: {
      if (!m_pFocus) break;
      const bool expand = key == Key::Right;
      CPropertyItem* item = m_pFocus;
      // Left on a row that is already collapsed, or either key on a leaf, falls through to a move
      // to the neighbour. A refusal from the target does the same, and it is asked even for rows
      // without children.
      if (Notify(PLN_EXPANDING, item) == 0 && item->GetChildCount() > 0 && item->IsExpanded() != expand) {
        ToggleExpand(item);
        break;
      }
      // The notification handler may have altered the tree, so the chain is rebuilt before it is
      // followed.
      LayoutRows();
      MoveFocus(expand ? item->m_pNextVisible : PrevVisible(item));
      break;
    }
  }
}
