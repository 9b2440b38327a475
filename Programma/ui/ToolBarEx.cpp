// Toolbars of the main frame: buttons and embedded controls, customisation, context menu, and the
// drawn button images.
#include "ui/ToolBarEx.h"

#include <QAction>
#include <QContextMenuEvent>
#include <QHideEvent>
#include <QMainWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QWidgetAction>

#include <algorithm>
#include <cctype>

#include "platform/RegistryStore.h"
#include "platform/StringTable.h"
#include "ui/CustomizeDialog.h"
#include "ui/ShellLayout.h"

namespace {
// Each action the bar makes carries its command id in this property: 0 marks a separator and -1
// the block of a vertically docked bar.
const char* const kCommandProperty = "qmCommandId";

std::string Lower(std::string s) {
  // The cast to unsigned char matters because tolower is undefined for negative values other than
  // EOF.
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// The tool tip of a command: the part of its string after the first newline, the whole string
// when it has none.
QString CommandLabel(const QAction* action, int commandId) {
  if (platform::HasString(static_cast<unsigned>(commandId), platform::Language::English)) {
    const QString text = QString::fromStdString(platform::LoadString(static_cast<unsigned>(commandId)));
    const qsizetype nl = text.indexOf('\n');
    // "Open a file\nOpen" gives "Open".
    return nl < 0 ? text : text.mid(nl + 1);
  }
  return action ? action->toolTip() : QString();
}
}  // namespace

CToolBarEx::CToolBarEx(int id, const QString& caption, QWidget* parent)
    : QToolBar(caption, parent), m_nId(id) {
  // QMainWindow tells toolbars apart by object name when it saves its state, so the id should be
  // unique within a frame.
  setObjectName(QStringLiteral("ToolBar%1").arg(id));
  setIconSize(QSize(kImageSize, kImageSize));
  // IsVertical depends on both the orientation and the floating state, so a change of either lays
  // the bar out again.
  connect(this, &QToolBar::orientationChanged, this, [this] { ApplyOrientation(); });
  connect(this, &QToolBar::topLevelChanged, this, [this] { ApplyOrientation(); });
}

void CToolBarEx::SetGroup(const std::vector<std::string>& captions) {
  m_group.clear();
  for (const std::string& c : captions) {
    // Captions are compared without regard to case and the first spelling wins: "View", "draw",
    // "VIEW" become "draw", "View" after the sort.
    const bool known = std::any_of(m_group.begin(), m_group.end(),
                                   [&](const std::string& g) { return Lower(g) == Lower(c); });
    if (!known) m_group.push_back(c);
  }
  std::sort(m_group.begin(), m_group.end(),
            [](const std::string& a, const std::string& b) { return Lower(a) < Lower(b); });
}

QAction* CToolBarEx::AddButton(int commandId) {
  if (commandId == 0) {
    // Separators are not entered in m_buttons; SetButtonIds deletes them and makes new ones as
    // needed.
    QAction* sep = addSeparator();
    sep->setProperty(kCommandProperty, 0);
    return sep;
  }
  QAction* action = addAction(DrawCommandIcon(commandId), QString());
  action->setData(commandId);
  action->setProperty(kCommandProperty, commandId);
  // The map keeps the action reachable after it leaves the bar, so SetButtonIds can put the same
  // one back.
  m_buttons[commandId] = action;
  return action;
}

QList<QAction*> CToolBarEx::ButtonActions() const {
  QList<QAction*> list = actions();
  // The block is a layout aid and not a button, so it must not reach the saved ids or the
  // customisation. While there is none the pointer is null and nothing is removed.
  list.removeAll(m_pBlock);
  return list;
}

QAction* CToolBarEx::FindButton(int commandId) const {
  // Id 0 is never found, since separators share it and do not identify one action.
  for (QAction* a : ButtonActions())
    if (a->property(kCommandProperty).toInt() == commandId && commandId != 0) return a;
  return nullptr;
}

bool CToolBarEx::ReplaceButton(int commandId, QWidget* control) {
  QAction* button = FindButton(commandId);
  if (!button) return false;
  // The control goes in before the button, so it takes over the button's place when that is
  // removed.
  QAction* inserted = insertWidget(button, control);
  inserted->setProperty(kCommandProperty, commandId);
  inserted->setToolTip(button->toolTip());
  removeAction(button);
  button->deleteLater();
  // The new action replaces the old one in the map before the deferred deletion happens, so the
  // map does not point to a deleted action. It keeps the same command id, so saved layouts still
  // match.
  m_buttons[commandId] = inserted;
  m_controls[commandId] = control;
  // On a bar docked at a side this hides the control at once and rebuilds the block without the
  // button.
  ApplyOrientation();
  return true;
}

std::vector<int> CToolBarEx::GetButtonIds() const {
  std::vector<int> ids;
  for (QAction* a : ButtonActions()) ids.push_back(a->property(kCommandProperty).toInt());
  return ids;
}

void CToolBarEx::SetButtonIds(const std::vector<int>& ids) {
  // ButtonActions returns a copy, so removing from the bar inside the loop is allowed. Command
  // actions are only taken off and live on in m_buttons, while separators are deleted.
  for (QAction* a : ButtonActions()) {
    removeAction(a);
    if (a->property(kCommandProperty).toInt() == 0) a->deleteLater();
  }
  for (int id : ids) {
    if (id == 0) {
      AddButton(0);
      continue;
    }
    auto it = m_buttons.find(id);
    // Unknown ids and repeated commands are passed over, but separators may repeat: 5, 0, 5, 0
    // yields one button and two separators.
    if (it == m_buttons.end() || FindButton(id)) continue;
    addAction(it->second);
  }
  SetTextOptions(m_nTextOption);
  // The block is drawn from the actions on the bar, so it has to be rebuilt after they change.
  ApplyOrientation();
}

// Records the buttons now on the bar as the set that ResetButtons returns to and that supplies the
// labels, so call it once the bar has been filled.
void CToolBarEx::SetupButtons() {
  m_buttonList.clear();
  for (QAction* a : ButtonActions()) {
    const int id = a->property(kCommandProperty).toInt();
    m_buttonList.push_back({id, id ? CommandLabel(a, id) : QString(), 1});
  }
  SetTextOptions(NO_TEXT_LABELS);
  SetIconOptions(0);
  // Measured after the labels are switched off and the icon size is set, so it is the width of the
  // plain bar. A width already recorded is kept.
  if (m_nFloatingWidth == 0 && !IsVertical()) m_nFloatingWidth = sizeHint().width();
}

void CToolBarEx::SetTextOptions(int option) {
  m_nTextOption = option;
  for (const CToolBarExItem& item : m_buttonList)
    if (item.idCommand != 0)
      if (QAction* a = m_buttons.count(item.idCommand) ? m_buttons[item.idCommand] : nullptr)
        a->setIconText(option == NO_TEXT_LABELS ? QString() : item.label);
  switch (option) {
    case TEXT_LABELS:
      setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
      break;
    case TEXT_ON_RIGHT:
      setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
      break;
    default:
      setToolButtonStyle(Qt::ToolButtonIconOnly);
      break;
  }
}

void CToolBarEx::SetIconOptions(int option) {
  m_nIconOption = option;
  // Only option 1 selects the large images; any other value gives the normal size.
  const int size = option == 1 ? kLargeImageSize : kImageSize;
  setIconSize(QSize(size, size));
}

void CToolBarEx::ResetButtons() {
  std::vector<int> ids;
  for (const CToolBarExItem& item : m_buttonList)
    if (item.initial) ids.push_back(item.idCommand);
  SetButtonIds(ids);
  SetTextOptions(NO_TEXT_LABELS);
  SetIconOptions(0);
}

void CToolBarEx::SetStateValue(platform::RegistryStore* registry, const std::string& valueName) {
  m_pRegistry = registry;
  m_strValueName = valueName;
}

void CToolBarEx::SaveState() const {
  if (!m_pRegistry || m_strValueName.empty()) return;
  // Separators are stored as 0 and the block is left out, so a bar saves the same ids whether it
  // is docked at the top or at a side.
  ToolBarState state{m_nIconOption, m_nTextOption, GetButtonIds()};
  m_pRegistry->WriteProfileBinary(kStateSection, m_strValueName, EncodeToolBarState(state));
}

bool CToolBarEx::RestoreState() {
  if (!m_pRegistry || m_strValueName.empty()) return false;
  std::vector<uint8_t> data;
  ToolBarState state;
  // A missing value and one that does not decode end alike: the function returns false and the bar
  // keeps its present buttons.
  if (!m_pRegistry->GetProfileBinary(kStateSection, m_strValueName, &data) ||
      !DecodeToolBarState(data, &state))
    return false;
  // Ids the button list does not offer are dropped; the rest keep their order.
  std::vector<int> ids;
  for (int id : state.buttons)
    if (id == 0 || m_buttons.count(id)) ids.push_back(id);
  // The buttons are put back first, then the options are applied where they differ from the
  // current ones.
  SetButtonIds(ids);
  if (state.textOption != m_nTextOption) SetTextOptions(state.textOption);
  if (state.iconOption != m_nIconOption) SetIconOptions(state.iconOption);
  return true;
}

void CToolBarEx::Customize() {
  CCustomizeDialog dlg(*this, parentWidget());
  dlg.exec();
  // Finish runs after the dialog closes, whichever way it was closed.
  dlg.Finish();
}

// A floating bar counts as horizontal even if its orientation says otherwise.
bool CToolBarEx::IsVertical() const { return !isFloating() && orientation() == Qt::Vertical; }

QWidget* CToolBarEx::GetVerticalBlock() const {
  auto* block = qobject_cast<QWidgetAction*>(m_pBlock);
  // Null unless the bar is docked at a side, since the block exists only then.
  return block ? block->defaultWidget() : nullptr;
}

int CToolBarEx::GetVerticalWrapWidth() const {
  // The last floating width is preferred; the size hint stands in until one has been recorded.
  return VerticalDockWidth(m_nFloatingWidth > 0 ? m_nFloatingWidth : sizeHint().width());
}

void CToolBarEx::ApplyOrientation() {
  // Changes made below can set off the signals that lead back here. The flag turns a nested call
  // away, so it cannot delete the block while it is being built.
  if (m_bApplying) return;
  m_bApplying = true;
  if (m_pBlock) {
    // The old block is dropped on each pass, also when the bar becomes horizontal again; a new one
    // is made only for the vertical case.
    removeAction(m_pBlock);
    delete m_pBlock;  // with its panel
    m_pBlock = nullptr;
  }
  // Docked on a side the bar is laid out as a block wrapped to the vertical width; embedded
  // controls take no room and are hidden then.
  const bool vertical = IsVertical();
  const QList<QAction*> buttons = ButtonActions();
  // The actions are hidden and not removed, so their order survives and GetButtonIds gives the
  // same answer in both layouts.
  for (QAction* a : buttons) a->setVisible(!vertical);
  if (vertical) {
    auto* panel = new QWidget;
    // Each button is a square 6 pixels larger than its icon: a 20-pixel icon gives 26. The same
    // figure is the row height further down.
    const int side = iconSize().width() + 6;
    std::vector<int> widths;
    // Runs parallel to widths, so places[i] belongs to items[i]. A separator has a width but no
    // widget, hence the null entry and the test before move.
    std::vector<QWidget*> items;
    for (QAction* a : buttons) {
      const int id = a->property(kCommandProperty).toInt();
      if (m_controls.count(id)) continue;
      if (id == 0) {
        widths.push_back(kSeparatorWidth);
        items.push_back(nullptr);
        continue;
      }
      auto* button = new QToolButton(panel);
      button->setAutoRaise(true);
      button->setIcon(a->icon());
      button->setIconSize(iconSize());
      button->setToolTip(a->toolTip());
      button->setEnabled(a->isEnabled());
      button->setFixedSize(side, side);
      // The copy passes its click to the original action, so whatever is connected to that action
      // runs as it does from the horizontal bar.
      connect(button, &QToolButton::clicked, a, &QAction::trigger);
      widths.push_back(side);
      items.push_back(button);
    }
    // The wrap width never falls below one button, however narrow the bar was while floating.
    const int wrap = std::max(side, GetVerticalWrapWidth());
    const std::vector<WrappedItem> places = WrapToWidth(widths, wrap);
    int rows = 0;
    for (size_t i = 0; i < places.size(); ++i) {
      // Row numbers start at 0, so the highest plus one is the count: rows 0, 0, 1 give 2, and
      // with 26-pixel squares a panel 52 high. With no items the height is 0.
      rows = std::max(rows, places[i].row + 1);
      if (items[i]) items[i]->move(places[i].x, places[i].row * side);
    }
    panel->setFixedSize(wrap, rows * side);
    m_pBlock = addWidget(panel);
    // The mark -1 keeps the block from reading as a separator, whose id is 0.
    m_pBlock->setProperty(kCommandProperty, -1);
  }
  m_bApplying = false;
}

void CToolBarEx::resizeEvent(QResizeEvent* event) {
  QToolBar::resizeEvent(event);
  // Only a floating size is recorded. Docked widths are ignored, so the wrap width at a side keeps
  // following the shape the user last gave the floating bar.
  if (isFloating()) m_nFloatingWidth = width();
}

std::unique_ptr<QMenu> CToolBarEx::CreateGroupMenu() {
  auto* frame = qobject_cast<QMainWindow*>(parentWidget());
  // Null tells the caller there is nothing to show: the parent is not a main window, no group is
  // set, or this bar has no buttons.
  if (!frame || m_group.empty() || ButtonActions().isEmpty()) return nullptr;
  auto menu = std::make_unique<QMenu>();
  for (CToolBarEx* bar : frame->findChildren<CToolBarEx*>(QString(), Qt::FindDirectChildrenOnly)) {
    const std::string caption = bar->windowTitle().toStdString();
    const bool listed = std::any_of(m_group.begin(), m_group.end(),
                                    [&](const std::string& g) { return Lower(g) == Lower(caption); });
    if (!listed || bar->ButtonActions().isEmpty()) continue;
    QAction* item = menu->addAction(bar->windowTitle());
    item->setData(bar->GetId());
    item->setCheckable(true);
    item->setChecked(bar->isVisible());
    // The handler takes the id by value and passes it to m_onToggleBar, so it does not touch the
    // listed bar itself.
    const int id = bar->GetId();
    connect(item, &QAction::triggered, this, [this, id] {
      if (m_onToggleBar) m_onToggleBar(id);
    });
  }
  if (menu->isEmpty()) return nullptr;
  return menu;
}

void CToolBarEx::contextMenuEvent(QContextMenuEvent* event) {
  if (std::unique_ptr<QMenu> menu = CreateGroupMenu()) menu->exec(event->globalPos());
  // Accepting the event, even when no menu was shown, keeps it from reaching QMainWindow, which
  // would open its own toolbar menu.
  event->accept();
}

void CToolBarEx::mouseDoubleClickEvent(QMouseEvent* event) {
  // The button list is empty until SetupButtons has run, and until then a double click does
  // nothing.
  if (!m_buttonList.empty()) Customize();
  event->accept();
}

// Qt sends a hide event as well when the parent window disappears, but isHidden is then still
// false, because it is true only for a widget hidden explicitly.
void CToolBarEx::hideEvent(QHideEvent* event) {
  // Hidden by the user, not with the window that holds it and not by the frame (stored id 0).
  if (isHidden() && m_nStoredId != 0 && m_onUserHide) m_onUserHide(m_nStoredId);
  QToolBar::hideEvent(event);
}

QIcon DrawCommandIcon(int commandId) {
  QPixmap pm(CToolBarEx::kImageSize, CToolBarEx::kImageSize);
  // A new QPixmap has undefined contents, so it is cleared before anything is drawn.
  pm.fill(Qt::transparent);
  QPainter p(&pm);
  p.setRenderHint(QPainter::Antialiasing);
  switch (commandId) {
    case 32771: {  // Projects: a folder with a fuselage
      p.setPen(QPen(QColor(120, 80, 10), 1));
      p.setBrush(QColor(240, 200, 90));
      p.drawRect(2, 6, 16, 11);
      p.drawRect(2, 4, 7, 3);
      p.setBrush(QColor(40, 90, 170));
      p.setPen(Qt::NoPen);
      p.drawEllipse(QRectF(5, 10, 10, 4));
      break;
    }
    case 57667:    // Help index
    case 34075: {  // Manual
      p.setPen(QPen(QColor(20, 60, 140), 1));
      p.setBrush(QColor(60, 120, 220));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      p.setPen(Qt::white);
      QFont f = p.font();
      f.setBold(true);
      f.setPixelSize(13);
      p.setFont(f);
      p.drawText(QRect(2, 2, 16, 16), Qt::AlignCenter, QStringLiteral("?"));
      break;
    }
    case 57664: {  // About
      p.setPen(QPen(QColor(20, 60, 140), 1));
      p.setBrush(QColor(230, 240, 255));
      p.drawEllipse(QRectF(2, 2, 16, 16));
      p.setPen(QPen(QColor(20, 60, 140), 2));
      p.drawLine(10, 9, 10, 15);
      p.drawPoint(10, 5);
      break;
    }
    default: {
      // Buttons of the CAD and CAM modules: a neutral tile keyed by the command's id.
      const int hue = (commandId * 37) % 360;
      p.setPen(QPen(QColor::fromHsv(hue, 120, 90), 1));
      p.setBrush(QColor::fromHsv(hue, 60, 235));
      p.drawRoundedRect(QRectF(2.5, 2.5, 15, 15), 3, 3);
      p.drawLine(6, 14, 14, 6);
      break;
    }
  }
  // Painting has to end before the pixmap is handed to the icon, as Qt does not support copying a
  // pixmap that is being painted on.
  p.end();
  return QIcon(pm);
}
