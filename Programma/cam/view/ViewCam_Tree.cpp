// The toolpath tree: filling, selection, switching toolpaths, drag and drop, the toolpath menu and
// typing into the command line.
#include "cam/view/ViewCam_Tree.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPixmap>
#include <QPointer>

#include "cad/view/ViewCad.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/Toolpath.h"
#include "cam/toolpaths/ToolpathOrder.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "ui/ToolBarEx.h"
#include "ui/UiText.h"

namespace {

// Shows the toolpaths of a CAM document as a two-level tree and turns mouse and key input on it
// into calls on the view. A top-level node stores its toolpath's position in kDataRole and a child
// stores its entity's id, so selection, menu and drag and drop read the nodes instead of a
// separate table. Changes go through the CViewCam set by Bind, and FillTree rebuilds the nodes,
// which makes earlier node pointers invalid. BindToolpathTree links both directions: the view can
// ask for the selection or a refill, and the tree's commands go to the view.
constexpr const char* kIdsEmptyList = "IDS_TREE_EMPTY";
constexpr const char* kIdsItemText = "IDS_TREE_ITEM";
constexpr int kImageSize = 16;
// Kind masks of the menu rules (bit kind - 1): line, arc, polyline, region; and with points.
constexpr uint32_t kVectorKinds = 0x829;
// Differs from kVectorKinds in bit 9 alone, which is kind 10 by the kind - 1 rule, so such
// entities count for drilling and not for paths along vectors.
constexpr uint32_t kDrillingKinds = 0xa29;

using ui::Text;

// One toolpath glyph per kind, coloured when enabled, grey when not.
void DrawKindGlyph(QPainter& p, int kind, bool enabled) {
  static const QColor kColors[] = {QColor(200, 90, 20), QColor(30, 140, 60), QColor(120, 60, 170),
                                   QColor(20, 100, 190)};
  // The mask keeps the index inside the four colours whatever the kind: 1 gives 0, 4 gives 3 and 5
  // wraps to 0.
  const QColor c = enabled ? kColors[(kind - 1) & 3] : QColor(150, 150, 150);
  p.setPen(QPen(c, 1.5));
  p.setBrush(Qt::NoBrush);
  switch (kind) {
    case kToolpathProfiling:  // a contour around a part
      p.drawRoundedRect(QRectF(2.5, 2.5, 11, 11), 3, 3);
      p.setBrush(c.lighter(160));
      p.drawRect(QRectF(5.5, 5.5, 5, 5));
      break;
    case kToolpathAreaClearance:  // a pocket cleared line by line
      p.drawRect(QRectF(2.5, 2.5, 11, 11));
      for (int y = 5; y <= 11; y += 3) p.drawLine(QPointF(4, y), QPointF(12, y));
      break;
    case kToolpathAlongVector:  // a path along a line
      p.drawLine(QPointF(2, 13), QPointF(13, 2));
      p.drawLine(QPointF(13, 2), QPointF(8, 3));
      p.drawLine(QPointF(13, 2), QPointF(12, 7));
      break;
    default:  // drilling: a hole with its centre
      p.drawEllipse(QRectF(3, 3, 10, 10));
      p.drawLine(QPointF(8, 5), QPointF(8, 11));
      p.drawLine(QPointF(5, 8), QPointF(11, 8));
      break;
  }
}

// Reverses GetToolpathImage: indexes 0 and 1 are the item dots, and from 2 on the half is the kind
// and an odd index means enabled, so 5 draws kind 2 in colour.
QIcon DrawImage(int index) {
  QPixmap pm(kImageSize, kImageSize);
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  if (index < 2) {
    p.setPen(Qt::NoPen);
    p.setBrush(index == CViewCam_Tree::IMAGE_ITEM_ENABLED ? QColor(30, 90, 220) : QColor(160, 160, 160));
    p.drawEllipse(QRectF(4, 4, 8, 8));
  } else {
    DrawKindGlyph(p, index / 2, index % 2 == 1);
  }
  p.end();
  return QIcon(pm);
}

}  // namespace

std::vector<QIcon> ToolpathTreeImages() {
  std::vector<QIcon> images;
  for (int i = 0; i < CViewCam_Tree::kImageCount; ++i) images.push_back(DrawImage(i));
  return images;
}

CViewCam_Tree::CViewCam_Tree(QWidget* parent) : QTreeWidget(parent) {
  setObjectName("ToolpathTree");
  setHeaderHidden(true);
  setColumnCount(1);
  setRootIsDecorated(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setExpandsOnDoubleClick(true);
  // Right presses reach mousePressEvent, which selects the node and opens the menu itself, so Qt
  // must not open one too.
  setContextMenuPolicy(Qt::PreventContextMenu);
  setIconSize(QSize(kImageSize, kImageSize));
  connect(this, &QTreeWidget::itemSelectionChanged, this, [this] { OnSelChanged(); });
}

CViewCam_Tree::~CViewCam_Tree() = default;

// Both pointers are borrowed and may be null: without data the tree shows its empty-list node, and
// without a view moves and switches do nothing.
void CViewCam_Tree::Bind(CDocCamData* data, CViewCam* view) {
  m_pData = data;
  m_pView = view;
}

CViewCam_EditPanel* CViewCam_Tree::GetEditPanel() const {
  return m_pView ? m_pView->GetEditPanel() : nullptr;
}

void CViewCam_Tree::OnInitialUpdate() {
  m_imageList = ToolpathTreeImages();
  QPalette pal = palette();
  pal.setColor(QPalette::Base, Qt::white);
  setPalette(pal);
  FillTree(-1);
  OnSetCursor(true);
}

int CViewCam_Tree::GetToolpathImage(const CToolpath& toolpath) {
  return 2 * toolpath.m_nKind + (toolpath.m_bEnabled ? 1 : 0);
}

QTreeWidgetItem* CViewCam_Tree::SelectedNode() const {
  const QList<QTreeWidgetItem*> selected = selectedItems();
  return selected.isEmpty() ? nullptr : selected.front();
}

// Returns the position in m_Toolpaths, or -1. With a child selected, acceptItem decides between
// its parent's position and -1. The empty-list node also yields -1, through the value stored in
// it.
int CViewCam_Tree::GetSelectedToolpath(bool acceptItem) const {
  const QTreeWidgetItem* node = SelectedNode();
  if (!node) return -1;
  if (!node->parent()) return node->data(0, kDataRole).toInt();
  return acceptItem ? node->parent()->data(0, kDataRole).toInt() : -1;
}

int CViewCam_Tree::GetSelectedItemId() const {
  const QTreeWidgetItem* node = SelectedNode();
  return node && node->parent() ? static_cast<int>(node->data(0, kDataRole).toLongLong()) : -1;
}

// select is a position to select, or negative to restore the former selection by position and id.
// Both are read before clear() deletes the nodes. If a kept item no longer has a row, no node is
// selected in its place.
void CViewCam_Tree::FillTree(int select) {
  const int keptToolpath = GetSelectedToolpath(true);
  const int keptItem = GetSelectedItemId();
  // These can point at nodes that clear() is about to delete.
  m_hDragItem = m_hDropTarget = m_pPressItem = nullptr;
  clear();
  if (!m_pData || m_pData->m_Toolpaths.GetSize() == 0) {
    auto* empty = new QTreeWidgetItem(QStringList{Text(kIdsEmptyList)});
    empty->setData(0, kDataRole, -1);
    addTopLevelItem(empty);
    return;
  }
  if (m_imageList.empty()) m_imageList = ToolpathTreeImages();
  const CRBKCurves& drawing = m_pData->GetDrawing();
  const std::string itemFormat = platform::LoadString(kIdsItemText);
  QTreeWidgetItem* toSelect = nullptr;
  for (int i = 0; i < m_pData->m_Toolpaths.GetSize(); ++i) {
    const CToolpath& toolpath = *m_pData->m_Toolpaths.GetAt(i);
    auto* root = new QTreeWidgetItem(QStringList{QString::fromStdString(toolpath.m_strName)});
    const int image = GetToolpathImage(toolpath);
    if (image >= 0 && image < kImageCount) root->setIcon(0, m_imageList[static_cast<size_t>(image)]);
    root->setData(0, kDataRole, i);
    addTopLevelItem(root);
    const QIcon& dot = m_imageList[toolpath.m_bEnabled ? IMAGE_ITEM_ENABLED : IMAGE_ITEM_DISABLED];
    for (size_t j = 0; j < toolpath.m_Items.size(); ++j) {
      const uint32_t id = toolpath.m_Items[j];
      const CCadEntity* e = drawing.FindById(static_cast<int32_t>(id));
      // A skipped entity leaves a gap in the numbering, since the text uses its place in m_Items:
      // with the second of three deleted, the rows read 1 and 3.
      if (!e || e->IsDeleted()) continue;
      const std::string text = platform::FormatC(itemFormat.c_str(), static_cast<int>(j + 1),
                                                 e->GetCamKindText().c_str(), static_cast<long>(id));
      auto* child = new QTreeWidgetItem(QStringList{QString::fromStdString(text)});
      child->setIcon(0, dot);
      child->setData(0, kDataRole, static_cast<qlonglong>(id));
      root->addChild(child);
      // The toolpath position is compared as well as the id, so an entity used by two toolpaths is
      // restored under the right one.
      if (keptToolpath == i && keptItem >= 0 && static_cast<uint32_t>(keptItem) == id && select < 0)
        toSelect = child;
    }
    expandItem(root);
    if (select == i || (keptToolpath == i && keptItem < 0 && select < 0)) toSelect = root;
  }
  if (toSelect) setCurrentItem(toSelect);
}

void CViewCam_Tree::OnSelChanged() {
  if (m_pView) m_pView->Redraw();
}

// ---- Switching a toolpath

bool CViewCam_Tree::OnDblclk() {
  const int position = GetSelectedToolpath(false);
  // False lets the caller pass the double click on to Qt, as for an item or the empty-list node.
  // From here on the result is true even if the view does not switch the toolpath, so Qt does not
  // expand or collapse the node as well.
  if (position < 0) return false;
  if (!m_pView || !m_pView->ToggleToolpath(position)) return true;
  const CToolpath* toolpath = m_pData ? m_pData->m_Toolpaths.GetAt(position) : nullptr;
  // Read after ToggleToolpath: if the view refills the tree during that call, a node taken earlier
  // would be gone.
  QTreeWidgetItem* node = SelectedNode();
  if (toolpath && node && !m_imageList.empty()) {
    node->setIcon(0, m_imageList[static_cast<size_t>(GetToolpathImage(*toolpath))]);
    for (int k = 0; k < node->childCount(); ++k)
      node->child(k)->setIcon(0,
                              m_imageList[toolpath->m_bEnabled ? IMAGE_ITEM_ENABLED : IMAGE_ITEM_DISABLED]);
  }
  m_pView->Redraw();
  return true;
}

void CViewCam_Tree::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && OnDblclk()) {
    event->accept();
    return;
  }
  QTreeWidget::mouseDoubleClickEvent(event);
}

// ---- Drag and drop

bool CViewCam_Tree::CanDrop(QTreeWidgetItem* drag, QTreeWidgetItem* target) const {
  if (!drag || !target || drag == target) return false;
  const QTreeWidgetItem* dragParent = drag->parent();
  const QTreeWidgetItem* targetParent = target->parent();
  // A toolpath may land on another toolpath; the test for stored values of 0 or more keeps the
  // empty-list node out.
  if (!dragParent)
    return !targetParent && drag->data(0, kDataRole).toInt() >= 0 && target->data(0, kDataRole).toInt() >= 0;
  // An item may land on a sibling or on its own toolpath's node, so dragging cannot take it to
  // another toolpath.
  if (targetParent) return targetParent == dragParent;
  return target == dragParent;
}

int CViewCam_Tree::MoveItem(QTreeWidgetItem* drag, QTreeWidgetItem* target) {
  if (!CanDrop(drag, target) || !m_pView) return 0;
  // The nodes go with the refill: everything is read from them first.
  if (QTreeWidgetItem* parent = drag->parent()) {
    const int position = parent->data(0, kDataRole).toInt();
    const auto draggedId = static_cast<uint32_t>(drag->data(0, kDataRole).toLongLong());
    // -1 stands for a drop on the toolpath node itself rather than on a sibling item.
    const int64_t targetId = target->parent() ? target->data(0, kDataRole).toLongLong() : -1;
    return m_pView->MoveToolpathItemTo(position, draggedId, targetId) ? 1 : 0;
  }
  return m_pView->MoveToolpathTo(drag->data(0, kDataRole).toInt(), target->data(0, kDataRole).toInt()) ? 1
                                                                                                       : 0;
}

void CViewCam_Tree::OnBeginDrag(QTreeWidgetItem* item, QPoint client) {
  m_hDragItem = item;
  m_hDropTarget = nullptr;
  if (!item) return;
  const QPixmap image = viewport()->grab(visualItemRect(item));
  if (image.isNull()) return;
  m_pDragImage = std::make_unique<QLabel>(viewport());
  m_pDragImage->setPixmap(image);
  // The picture moves along with the pointer, so it has to let mouse events through to the
  // viewport.
  m_pDragImage->setAttribute(Qt::WA_TransparentForMouseEvents);
  m_pDragImage->resize(image.size());
  m_pDragImage->move(client + QPoint(kDragHotSpot, kDragHotSpot));
  m_pDragImage->show();
  // Set last, so a node whose picture cannot be taken starts no drag.
  m_bDragging = 1;
}

// Moves the highlight together with the target, so that one row at most is marked; an empty
// QVariant gives the old row its default background back.
void CViewCam_Tree::SetDropTarget(QTreeWidgetItem* item) {
  if (m_hDropTarget == item) return;
  if (m_hDropTarget) m_hDropTarget->setData(0, Qt::BackgroundRole, QVariant());
  m_hDropTarget = item;
  if (item) item->setData(0, Qt::BackgroundRole, palette().color(QPalette::Highlight).lighter(170));
}

void CViewCam_Tree::OnDragMove(QPoint client) {
  if (!m_bDragging) {
    SetCursorId(kCursorArrow);
    return;
  }
  if (m_pDragImage) m_pDragImage->move(client + QPoint(kDragHotSpot, kDragHotSpot));
  QTreeWidgetItem* hit = itemAt(client);
  // Away from the rows the last target stays as it was, so a release there still drops on that
  // target.
  if (!hit) return;
  const bool allowed = CanDrop(m_hDragItem, hit);
  if (m_pDragImage) m_pDragImage->setVisible(allowed);
  SetDropTarget(allowed ? hit : nullptr);
  viewport()->setCursor(allowed ? Qt::ArrowCursor : Qt::ForbiddenCursor);
}

void CViewCam_Tree::OnLButtonUp() {
  if (!m_bDragging) return;
  m_bDragging = 0;
  m_pDragImage.reset();
  // The pointers are copied before the members are cleared, and the highlight is removed while the
  // nodes still exist. MoveItem comes last because a refill it causes deletes them. A refused row
  // leaves target null, and nothing moves.
  QTreeWidgetItem* drag = m_hDragItem;
  QTreeWidgetItem* target = m_hDropTarget;
  SetDropTarget(nullptr);
  m_hDragItem = nullptr;
  OnSetCursor(true);
  if (target && target != drag) {
    expandItem(target);
    MoveItem(drag, target);
  }
}

void CViewCam_Tree::mousePressEvent(QMouseEvent* event) {
  m_buttons = event->buttons();
  const QPoint p = event->position().toPoint();
  if (event->button() == Qt::RightButton) {
    OnRButtonDown(p);
    event->accept();
    return;
  }
  if (event->button() == Qt::LeftButton) {
    m_pPressItem = itemAt(p);
    m_ptPress = p;
  }
  QTreeWidget::mousePressEvent(event);
}

void CViewCam_Tree::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  // Manhattan length adds both offsets: from (10, 10) to (16, 14) is 6 + 4 = 10, which starts a
  // drag at a threshold of 10. The drag begins at the press point, not at the current one.
  if (!m_bDragging && (event->buttons() & Qt::LeftButton) && m_pPressItem &&
      (p - m_ptPress).manhattanLength() >= QApplication::startDragDistance())
    OnBeginDrag(m_pPressItem, m_ptPress);
  if (m_bDragging) {
    OnDragMove(p);
    setFocus();
    event->accept();
    return;
  }
  setFocus();
  QTreeWidget::mouseMoveEvent(event);
}

void CViewCam_Tree::mouseReleaseEvent(QMouseEvent* event) {
  m_buttons = event->buttons();
  // The base class finishes with the release before OnLButtonUp, whose move may rebuild the tree.
  QTreeWidget::mouseReleaseEvent(event);
  if (event->button() == Qt::LeftButton) {
    m_pPressItem = nullptr;
    OnLButtonUp();
  }
}

// ---- The toolpath menu

void CViewCam_Tree::OnRButtonDown(QPoint client) {
  // The node is selected before the menu is built, because GetCommandState judges by the
  // selection. A press on blank space keeps the former selection.
  if (QTreeWidgetItem* hit = itemAt(client)) setCurrentItem(hit);
  TrackContextMenu(client.x(), client.y());
}

CViewCam_Tree::SCommandState CViewCam_Tree::GetCommandState(unsigned id) const {
  SCommandState state;
  const CRBKCurves* drawing = m_pData ? m_pData->m_pDrawing.get() : nullptr;
  const int regions = drawing ? drawing->CountOfKind(KIND_REGION) : 0;
  const int position = GetSelectedToolpath(false);
  const CToolpath* toolpath = m_pData ? m_pData->m_Toolpaths.GetAt(position) : nullptr;
  switch (id) {
    case ID_NEW_PROFILING_TP:
    case ID_NEW_AREA_CLEARANCE_TP:
    case ID_ADD_BRIDGES:
    case ID_ADD_BRIDGE:
      state.enabled = regions >= 2;
      break;
    case ID_NEW_ALONG_VECTOR_TP:
      state.enabled = drawing && drawing->CountInMask(kVectorKinds) >= 2;
      break;
    case ID_NEW_DRILLING_TP:
      state.enabled = drawing && drawing->CountInMask(kDrillingKinds) >= 1;
      break;
    case ID_MODIFY_TP:
    case ID_DELETE_TP:
    case ID_TOGGLE_TP:
    case ID_SORT_RAPID_MOVES:
    case ID_SORT_BY_ID:
      state.enabled = toolpath != nullptr;
      break;
    case ID_SORT_INNER_FIRST:
      state.enabled = toolpath && ToolpathOrderApplies(*toolpath, EToolpathOrder::InnerFirst);
      break;
    case ID_SHOW_ITEM_NUMBERS:
      state.checked = g_Options.m_nCamShowElementsNumber != 0;
      break;
    case ID_SHOW_THICKNESS:
      state.checked = g_Options.m_nCamApplyThicknessType > 0;
      break;
    case ID_SHOW_PRE_DRILLING:
      state.checked = m_pView && m_pView->m_ScreenContext.m_bShowPreDrillToolpath;
      break;
    case ID_SHOW_MAIN_TOOLPATH:
      state.checked = m_pView && m_pView->m_ScreenContext.m_bShowMainToolpath;
      break;
    default:
      break;
  }
  return state;
}

// Enabled and checked states are fixed as each entry is added, so TrackContextMenu builds a new
// menu for each showing instead of keeping one.
std::unique_ptr<QMenu> CViewCam_Tree::CreateContextMenu() {
  auto menu = std::make_unique<QMenu>(this);
  const auto add = [this](QMenu* to, unsigned id, bool checkable) {
    QAction* action =
        to->addAction(DrawCommandIcon(static_cast<int>(id)), Text("MENU471_" + std::to_string(id)));
    action->setData(id);
    const SCommandState state = GetCommandState(id);
    action->setEnabled(state.enabled);
    action->setCheckable(checkable);
    if (checkable) action->setChecked(state.checked);
  };
  add(menu.get(), ID_NEW_PROFILING_TP, false);
  add(menu.get(), ID_NEW_ALONG_VECTOR_TP, false);
  menu->addSeparator();
  add(menu.get(), ID_MODIFY_TP, false);
  add(menu.get(), ID_DELETE_TP, false);
  add(menu.get(), ID_TOGGLE_TP, false);
  menu->addSeparator();
  QMenu* sort = menu->addMenu(Text("MENU471_SORT"));
  for (const unsigned id : {ID_SORT_INNER_FIRST, ID_SORT_RAPID_MOVES, ID_SORT_BY_ID}) add(sort, id, false);
  menu->addSeparator();
  for (const unsigned id :
       {ID_SHOW_ITEM_NUMBERS, ID_SHOW_THICKNESS, ID_SHOW_PRE_DRILLING, ID_SHOW_MAIN_TOOLPATH})
    add(menu.get(), id, true);
  // Qt also signals the top menu for actions of its submenu, so this one connection covers the
  // sort entries.
  connect(menu.get(), &QMenu::triggered, this,
          [this](QAction* action) { OnCommandRange(action->data().toUInt()); });
  return menu;
}

int CViewCam_Tree::TrackContextMenu(int x, int y) {
  std::unique_ptr<QMenu> menu = CreateContextMenu();
  // exec() runs its own event loop until the menu closes; while the flag is set, OnSetCursor picks
  // the arrow.
  m_bMenuActive = 1;
  menu->exec(viewport()->mapToGlobal(QPoint(x, y)));
  m_bMenuActive = 0;
  viewport()->update();
  return 1;
}

// The gate for menu, Enter and Escape alike: print and print preview pass by id, while other ids
// must lie from kFirstCommand to kLastCommand and differ from kNewCadDocument. The rest are
// dropped silently.
void CViewCam_Tree::OnCommandRange(unsigned id) {
  const bool print = id == kFilePrint || id == kFilePrintPreview;
  if (!print && (id < kFirstCommand || id > kLastCommand || id == kNewCadDocument)) return;
  if (m_fnCommand) m_fnCommand(id);
}

// ---- Cursor and typing

void CViewCam_Tree::SetCursorId(int cursorId) {
  if (m_nCursor == cursorId) return;
  m_nCursor = cursorId;
  viewport()->setCursor(cursorId == kCursorDot ? Qt::CrossCursor : Qt::ArrowCursor);
}

int CViewCam_Tree::OnSetCursor(bool clientArea) {
  SetCursorId(clientArea && !m_bMenuActive ? kCursorDot : kCursorArrow);
  return m_nCursor;
}

void CViewCam_Tree::enterEvent(QEnterEvent* event) {
  QTreeWidget::enterEvent(event);
  // During a drag the cursor shows whether a drop is allowed, so entering the tree must not reset
  // it.
  if (!m_bDragging) OnSetCursor(true);
}

void CViewCam_Tree::OnChar(unsigned ch) {
  // The CAM view's rule (Backspace takes one character, never the prompt) with the tree's buttons.
  if (CViewCam_EditPanel* panel = GetEditPanel())
    panel->TypeFromView(ch, true, (m_buttons & (Qt::LeftButton | Qt::MiddleButton)) != 0);
}

void CViewCam_Tree::keyPressEvent(QKeyEvent* event) {
  switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      OnCommandRange(ID_ENTER);
      return;
    case Qt::Key_Escape:
      OnCommandRange(ID_ESCAPE);
      return;
    case Qt::Key_Backspace:
      OnChar('\b');
      return;
    default:
      break;
  }
  const QString text = event->text();
  // Accepts '!' (33) to 'z' (122). Space (32), '{' (123) and Ctrl or Alt combinations fall through
  // to Qt, while accepted characters skip the tree's own keyboard search.
  if (!text.isEmpty() && text.at(0).unicode() >= 33 && text.at(0).unicode() <= 122 &&
      !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
    OnChar(text.at(0).unicode());
    return;
  }
  QTreeWidget::keyPressEvent(event);
}

void BindToolpathTree(CViewCam& view, CViewCam_Tree& tree) {
  // The tree may go before the view when the frame is destroyed.
  const QPointer<CViewCam_Tree> alive(&tree);
  // Once the tree is gone, the two queries answer as if nothing were selected, and a refill
  // request is ignored.
  view.m_fnGetSelectedToolpath = [alive](bool acceptItem) {
    return alive ? alive->GetSelectedToolpath(acceptItem) : -1;
  };
  view.m_fnGetSelectedItemId = [alive] { return alive ? alive->GetSelectedItemId() : -1; };
  view.m_fnFillTree = [alive](int select) {
    if (alive) alive->FillTree(select);
  };
  // The tree keeps a reference to the view, so the view must be alive whenever a command is sent.
  // The three sorts have handlers of their own; other ids, Enter and Escape among them, share
  // OnCommand.
  tree.m_fnCommand = [&view](unsigned id) {
    switch (id) {
      case CViewCam_Tree::ID_SORT_INNER_FIRST:
        view.OnSortInnerFirst();
        break;
      case CViewCam_Tree::ID_SORT_BY_ID:
        view.OnSortById();
        break;
      case CViewCam_Tree::ID_SORT_RAPID_MOVES:
        view.OnSortForRapidMoves();
        break;
      default:
        view.OnCommand(id);
        break;
    }
  };
}
