// The CAM view's context menu (pop-up of menu 470): the current prompt's options on top, the
// Enter, Esc and Properties items and the drawing aids with their check states; and the window's
// tracking of it as a Qt menu.
#include <QMenu>
#include <QWidget>
#include <algorithm>
#include <string>

#include "cad/view/ViewCad.h"
#include "cam/view/CamContextMenu.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "platform/StringTable.h"

namespace {

// Keeps one item list between openings, replaces its variable top part and runs what the user
// picks. ShowContextMenu strips the options of the previous opening, parses the command panel's
// last line into new ones, refreshes ticks and enabled states and hands the list to a tracking
// hook that returns a command id. The ids of the prompt options index m_strPopupCmd, from which
// RunPopupCommand takes the keys to echo and run, so list and commands have to be filled together.
// TrackCamContextMenu turns such a list into a QMenu and returns the chosen id.
constexpr unsigned kPopupImage = 492;
constexpr size_t kEchoLength = 1000;
// How long a pop-up item's command stays on the panel before it runs.
constexpr int kPopupShowMs = 1000;

enum ECommand : unsigned {
  ID_SMART_POLAR = 33882,
  ID_GRID_SNAP = 33210,
  ID_POLAR = 33211,
  ID_ORTHO = 33756,
  ID_OSNAP_VERTEX = 33158,
  ID_OSNAP_END = 33788,
  ID_OSNAP_MID = 33159,
  ID_OSNAP_NEAREST = 33165,
  ID_OSNAP_NODE = 33758,
  ID_OSNAP_NONE = 33166,
  ID_OSNAP_ENABLE = 33757,
  ID_PROPERTIES = 34071
};

// The caption key is built from the id, so Item(33210) loads MENU470_33210; a new item needs a
// string under that name.
CViewCam::SMenuItem Item(unsigned id, int level = 0) {
  CViewCam::SMenuItem item;
  item.id = id;
  item.level = level;
  item.text = platform::LoadString("MENU470_" + std::to_string(id));
  return item;
}

CViewCam::SMenuItem Separator(int level = 0) {
  CViewCam::SMenuItem item;
  item.separator = true;
  item.level = level;
  return item;
}

// The fixed items of the pop-up, in menu order.
std::vector<CViewCam::SMenuItem> FixedItems() {
  // The header itself stays at level 0; the level 1 items listed right after it become its
  // contents, so the order of the list matters.
  CViewCam::SMenuItem osnap;
  osnap.submenu = true;
  osnap.text = platform::LoadString("MENU470_OSNAP");
  return {Item(ID_ENTER),
          Item(ID_ESCAPE),
          Separator(),
          Item(ID_PROPERTIES),
          Separator(),
          Item(ID_SMART_POLAR),
          Item(ID_GRID_SNAP),
          Item(ID_POLAR),
          Item(ID_ORTHO),
          Separator(),
          osnap,
          Item(ID_OSNAP_VERTEX, 1),
          Item(ID_OSNAP_END, 1),
          Item(ID_OSNAP_MID, 1),
          Item(ID_OSNAP_NEAREST, 1),
          Item(ID_OSNAP_NODE, 1),
          Item(ID_OSNAP_NONE, 1),
          Separator(1),
          Item(ID_OSNAP_ENABLE, 1)};
}

// Sub-menu entries are left out: the fixed list has 19 items, 8 of them at level 1, and counts as
// 11.
int TopLevelCount(const std::vector<CViewCam::SMenuItem>& items) {
  int n = 0;
  for (const CViewCam::SMenuItem& item : items) n += item.level == 0;
  return n;
}

// Removes the first top-level item with the sub-menu items that follow it.
void RemoveFirst(std::vector<CViewCam::SMenuItem>& items) {
  // The scan starts behind the item to remove; the min below keeps the erase in range when the
  // list is empty.
  size_t end = 1;
  while (end < items.size() && items[end].level > 0) ++end;
  items.erase(items.begin(), items.begin() + static_cast<std::ptrdiff_t>(std::min(end, items.size())));
}

// The object snap kinds share one bit mask, so several can be ticked at once: 0x1001 ticks vertex
// and end. The none item is ticked on an empty mask, whatever the enable switch says.
bool IsChecked(const CViewCam& view, unsigned id) {
  const CSnapSwitches& s = view.m_Snaps;
  const int mask = s.m_nObjectSnapType;
  switch (id) {
    case ID_SMART_POLAR:
      return s.m_nSmartPolarSnap != 0;
    case ID_GRID_SNAP:
      return s.m_nGridSnap != 0;
    case ID_POLAR:
      return s.m_nPolarSnap != 0;
    case ID_ORTHO:
      return s.m_nOrtho != 0;
    case ID_OSNAP_VERTEX:
      return (mask & 0x1000) != 0;
    case ID_OSNAP_END:
      return (mask & 0x1) != 0;
    case ID_OSNAP_MID:
      return (mask & 0x2) != 0;
    case ID_OSNAP_NEAREST:
      return (mask & 0x80) != 0;
    case ID_OSNAP_NODE:
      return (mask & 0x400) != 0;
    case ID_OSNAP_NONE:
      return mask == 0;
    case ID_OSNAP_ENABLE:
      return s.m_nObjectSnap != 0;
    default:
      return false;
  }
}

}  // namespace

void CViewCam::ShowContextMenu(int x, int y) {
  g_bDrawCursor = false;
  if (m_popupMenu.empty()) m_popupMenu = FixedItems();
  // Counted before any option is inserted, as the size to trim back to. With 3 options the list
  // has 14 top-level items, and the next opening removes the first 3 to return to 11.
  if (m_nPopupBaseCount == 0) m_nPopupBaseCount = TopLevelCount(m_popupMenu);
  while (TopLevelCount(m_popupMenu) > m_nPopupBaseCount) RemoveFirst(m_popupMenu);
  // Keys of an earlier prompt must not stay behind ids that the new prompt does not fill.
  for (std::string& command : m_strPopupCmd) command.clear();
  const std::vector<CViewCad::SContextOption> options =
      m_pEditPanel ? CViewCad::ParsePromptOptions(m_pEditPanel->GetLastLine())
                   : std::vector<CViewCad::SContextOption>{};
  for (size_t i = 0; i < options.size() && i < kPopupItems; ++i) {
    SMenuItem item;
    item.id = kPopupFirst + static_cast<unsigned>(i);
    item.text = options[i].text;
    item.image = kPopupImage;
    // Inserting at i, not always at the front, keeps the options in prompt order above the fixed
    // items.
    m_popupMenu.insert(m_popupMenu.begin() + static_cast<std::ptrdiff_t>(i), item);
    m_strPopupCmd[i] = options[i].keys;
  }
  const CRBKCurves* drawing = GetDrawing();
  for (SMenuItem& item : m_popupMenu) {
    item.checked = IsChecked(*this, item.id);
    if (item.id == ID_PROPERTIES) item.enabled = drawing && drawing->CountSelected() > 0;
  }
  unsigned chosen = 0;
  if (m_fnTrackContextMenu) {
    m_bBusy = 1;
    // The cursor flags come back even when the tracking throws.
    struct SRestore {
      CViewCam& v;
      ~SRestore() {
        v.m_bBusy = 0;
        g_bDrawCursor = true;
      }
    } restore{*this};
    chosen = m_fnTrackContextMenu(m_popupMenu, x, y);
  }
  // Needed for the case without a tracking hook, where the restore above is not reached.
  g_bDrawCursor = true;
  RepaintNow();
  // A choice of 0 falls through the branches, so closing the menu without a pick runs nothing.
  if (chosen >= kPopupFirst && chosen < kPopupFirst + kPopupItems)
    RunPopupCommand(chosen);
  else if (chosen == ID_ENTER || chosen == ID_ESCAPE)
    OnCommand(chosen);
  else if (chosen && m_fnMenuCommand)
    m_fnMenuCommand(chosen);
}

// Also called by the command table's pop-up rows. An id outside the pop-up range is dropped before
// it can index m_strPopupCmd.
void CViewCam::RunPopupCommand(unsigned id) {
  if (id < kPopupFirst || id >= kPopupFirst + kPopupItems) return;
  const std::string& command = m_strPopupCmd[id - kPopupFirst];
  // The command stands on the panel for a while before it runs.
  if (m_pEditPanel) m_pEditPanel->Echo(command, kEchoLength);
  if (m_fnShowPopupCommand) m_fnShowPopupCommand(command, kPopupShowMs);
  EseguiRigaComando();
}

unsigned TrackCamContextMenu(QWidget* owner, const std::vector<CViewCam::SMenuItem>& items, int x, int y) {
  QMenu menu(owner);
  QMenu* sub = nullptr;
  for (const CViewCam::SMenuItem& item : items) {
    // Level 1 items go into the sub-menu opened last; with none before them they land in the main
    // menu.
    QMenu* into = item.level > 0 && sub ? sub : &menu;
    if (item.separator) {
      into->addSeparator();
    } else if (item.submenu) {
      sub = menu.addMenu(QString::fromStdString(item.text));
    } else {
      QAction* action = into->addAction(QString::fromStdString(item.text));
      action->setData(item.id);
      // Unticked items are not made checkable, so they appear as plain entries.
      action->setCheckable(item.checked);
      action->setChecked(item.checked);
      action->setEnabled(item.enabled);
    }
  }
  // exec blocks until the menu closes. The point is mapped from client to screen coordinates
  // through owner; with a null owner it is taken as a screen point already.
  const QAction* chosen = menu.exec(owner ? owner->mapToGlobal(QPoint(x, y)) : QPoint(x, y));
  return chosen ? chosen->data().toUInt() : 0;
}
