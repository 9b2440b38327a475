// The CAD view's context popup: the prompt's options on top of menu 289, its ticks and disabled
// items from the view's switches and selection, each action carrying its command id.
#include <gtest/gtest.h>

#include <QMenu>

#include "CommandLineSupport.h"
#include "cad/view/ChildFrameCad.h"
#include "cad/view/ContextMenuCad.h"

namespace {

// Builds the context popup for a view and compares its actions, flattened into plain records of
// text, id and state, with the expected list. The ticks come from the snap switches set on the
// view beforehand. The object snaps sit in a submenu and are read separately, and a last test
// checks that a frame gives its view a popup function.
struct Item {
  std::string text;
  unsigned id;
  bool enabled, checked;
};

// Leaves out separators and actions that open a submenu, and does not descend into them. An action
// without an id would come out as 0.
std::vector<Item> Items(const QMenu& menu) {
  std::vector<Item> items;
  for (const QAction* a : menu.actions())
    if (!a->isSeparator() && !a->menu())
      items.push_back({a->text().toStdString(), a->data().toUInt(), a->isEnabled(), a->isChecked()});
  return items;
}

bool operator==(const Item& a, const Item& b) {
  return a.text == b.text && a.id == b.id && a.enabled == b.enabled && a.checked == b.checked;
}

// GoogleTest finds this by the namespace of Item and uses it to print readable items when a
// comparison fails.
void PrintTo(const Item& i, std::ostream* os) {
  *os << i.text << " " << i.id << (i.enabled ? "" : " disabled") << (i.checked ? " checked" : "");
}

}  // namespace

TEST(ContextMenuCad, OptionsHeadMenu289WithTheViewsTicks) {
  CommandLineFixture f;
  CSnapSwitches& snaps = f.view->m_Snaps;
  snaps.m_nOrtho = 1;
  snaps.m_nGridSnap = snaps.m_nPolarSnap = snaps.m_nSmartPolarSnap = 0;
  snaps.m_nObjectSnapType = 0x1;
  // Nothing is selected in the fixture, hence the disabled Properties item in the list below.
  const std::unique_ptr<QMenu> menu = BuildCadContextMenu(nullptr, *f.view, {{33246, "Displacement"}});
  EXPECT_EQ(Items(*menu), (std::vector<Item>{{"Displacement", 33246, true, false},
                                             {"Enter", 33153, true, false},
                                             {"Esc", 33154, true, false},
                                             {"Properties....", 34071, false, false},
                                             {"Smart Polar Snap!", 33882, true, false},
                                             {"Grid Snap", 33210, true, false},
                                             {"Polar Snap", 33211, true, false},
                                             {"Ortho Snap", 33756, true, true}}));
  // The submenu has to hang on the last action; on any other one menu() gives null here.
  QMenu* osnap = menu->actions().back()->menu();
  ASSERT_NE(osnap, nullptr);
  EXPECT_EQ(osnap->title().toStdString(), "Object snap");
  const std::vector<Item> osnapItems = Items(*osnap);
  ASSERT_EQ(osnapItems.size(), 7u);
  // Ticked by bit 0x1 of m_nObjectSnapType, the bit that typing ENDP sets.
  EXPECT_EQ(osnapItems[1], (Item{"End Point", 33788, true, true}));
  EXPECT_EQ(osnapItems[2], (Item{"Mid Point", 33159, true, false}));
  EXPECT_EQ(osnapItems[5], (Item{"None", 33166, true, false}));
}

TEST(ContextMenuCad, TheFramesViewShowsThePopup) {
  CDocCad doc;
  doc.OnNewDocument();
  CChildFrameCad frame(&doc, SViewEnvironment());
  EXPECT_TRUE(frame.GetView()->m_fnTrackContextMenu);
}
