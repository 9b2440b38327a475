// The CAM view's context menu: the prompt's options on top, the aids' check states, the greyed
// Properties item, the chosen option run on the command line, and the Qt pop-up built from it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>
#include <QTimer>
#include <QtTest/QTest>

#include "CamZoomSupport.h"
#include "cam/view/CamContextMenu.h"

namespace {

// Takes the place of the real pop-up: the bound hook copies the offered items and returns answer
// as the chosen id, with 0 for no choice. The hook captures this, so the recorder has to outlive
// each ShowContextMenu call made on the view.
struct MenuRecorder {
  std::vector<CViewCam::SMenuItem> shown;
  unsigned answer = 0;
  int opened = 0;
  void Bind(CViewCam& view) {
    view.m_fnTrackContextMenu = [this](const std::vector<CViewCam::SMenuItem>& items, int, int) {
      shown = items;
      ++opened;
      return answer;
    };
  }
  // The pointer leads into shown, which the next ShowContextMenu replaces, so look an item up
  // again after each opening.
  const CViewCam::SMenuItem* Find(unsigned id) const {
    for (const CViewCam::SMenuItem& item : shown)
      if (item.id == id) return &item;
    return nullptr;
  }
};

}  // namespace

TEST(CamContextMenu, TheSnapPromptGivesFiveOptionsThatDoNotAccumulate) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  MenuRecorder menu;
  menu.Bind(v);
  v.ShowContextMenu(10, 10);
  const size_t fixed = menu.shown.size();
  // The idle menu has 19 entries: the eleven of m_nPopupBaseCount, ending with the submenu at
  // index 10, and eight more behind them.
  ASSERT_EQ(fixed, 19u);
  EXPECT_EQ(menu.shown[0].id, 33153u);
  EXPECT_EQ(menu.shown[0].text, "Enter");
  EXPECT_EQ(menu.shown[3].text, "Properties....");
  EXPECT_TRUE(menu.shown[10].submenu);
  EXPECT_EQ(menu.shown[10].text, "Object snap");
  EXPECT_EQ(v.m_nPopupBaseCount, 11);

  v.m_Snaps.m_nGridSnap = 0;
  f.Type("SNAP");
  // Opened twice at the same prompt, the menu must hold 19 + 5 = 24 entries both times; options
  // left over from the first opening would make it 29.
  for (int open = 0; open < 2; ++open) {
    v.ShowContextMenu(10, 10);
    ASSERT_EQ(menu.shown.size(), fixed + 5) << open;
    const char* texts[] = {"ON", "OFF", "Aspect", "Rotate", "Origin"};
    // What is typed can be shorter than what is shown. Option i has id 33246 + i and its command
    // at m_strPopupCmd[i], so Aspect is 33248 and types "A".
    const char* commands[] = {"ON", "OFF", "A", "R", "O"};
    for (unsigned i = 0; i < 5; ++i) {
      EXPECT_EQ(menu.shown[i].id, 33246u + i);
      EXPECT_EQ(menu.shown[i].text, texts[i]);
      EXPECT_EQ(menu.shown[i].image, 492u);
      EXPECT_EQ(v.m_strPopupCmd[i], commands[i]);
    }
    EXPECT_EQ(menu.shown[5].id, 33153u);
  }
  // Choosing ON types it after the prompt and runs the line.
  menu.answer = 33246;
  v.ShowContextMenu(10, 10);
  EXPECT_EQ(v.m_Snaps.m_nGridSnap, 1);
  EXPECT_EQ(v.m_nCommand, 0);
  EXPECT_NE(f.panel.GetPanelText().find("Origin] <"), std::string::npos);
  EXPECT_NE(f.panel.GetPanelText().find(">: ON\r\n"), std::string::npos);
  EXPECT_EQ(v.m_bBusy, 0);

  // Back at the idle prompt the options are gone again.
  menu.answer = 0;
  v.ShowContextMenu(10, 10);
  EXPECT_EQ(menu.shown.size(), fixed);
  // The stored command is emptied along with the item, so no text from the SNAP prompt stays
  // behind.
  EXPECT_EQ(v.m_strPopupCmd[0], "");
}

TEST(CamContextMenu, ChecksFollowTheAidsAndPropertiesNeedsASelection) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  MenuRecorder menu;
  menu.Bind(v);
  v.m_Snaps.m_nGridSnap = 1;
  v.m_Snaps.m_nPolarSnap = 0;
  v.m_Snaps.m_nSmartPolarSnap = 0;
  v.m_Snaps.m_nOrtho = 1;
  v.m_Snaps.m_nObjectSnap = 1;
  v.m_Snaps.m_nObjectSnapType = 0x1 | 0x80;
  v.ShowContextMenu(0, 0);
  // Pairs of item id and expected check mark. The false entries matter as much as the true ones,
  // since they catch an item that is checked regardless of its setting.
  const std::pair<unsigned, bool> checks[] = {{33882, false}, {33210, true},  {33211, false}, {33756, true},
                                              {33158, false}, {33788, true},  {33159, false}, {33165, true},
                                              {33758, false}, {33166, false}, {33757, true}};
  for (const auto& [id, on] : checks) {
    ASSERT_NE(menu.Find(id), nullptr) << id;
    EXPECT_EQ(menu.Find(id)->checked, on) << id;
  }
  EXPECT_FALSE(menu.Find(34071)->enabled);
  v.m_Snaps.m_nObjectSnapType = 0;
  f.Line(0, 0, 10, 10).SetSelected(true, 0);
  v.ShowContextMenu(0, 0);
  // With no type bit left item 33166 is checked; it was clear while 0x1 and 0x80 were set.
  EXPECT_TRUE(menu.Find(33166)->checked);
  EXPECT_TRUE(menu.Find(34071)->enabled);
  // A chosen fixed command goes to the view's menu commands.
  unsigned ran = 0;
  v.m_fnMenuCommand = [&ran](unsigned id) { ran = id; };
  menu.answer = 34071;
  v.ShowContextMenu(0, 0);
  EXPECT_EQ(ran, 34071u);
}

TEST(CamContextMenu, PromptsWithoutBracketsOrWithManyParts) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  MenuRecorder menu;
  menu.Bind(v);
  v.ShowContextMenu(0, 0);
  const size_t fixed = menu.shown.size();
  f.panel.Prompt("Pick [A/B/C/D/E/F/G/H/I/J/K/L]: ", true, 1000);
  v.ShowContextMenu(0, 0);
  // Twelve parts give only ten options: the last one kept is "J" at index 9, and K and L are
  // dropped.
  EXPECT_EQ(menu.shown.size(), fixed + 10);
  EXPECT_EQ(v.m_strPopupCmd[9], "J");
  f.panel.Prompt("Backwards ] [A/B: ", true, 1000);
  v.ShowContextMenu(0, 0);
  // The closing bracket comes before the opening one, so no options are read, and the ten of the
  // previous prompt are gone too.
  EXPECT_EQ(menu.shown.size(), fixed);
}

TEST(CamContextMenu, TheQtPopupShowsTheItemsAndAnswersTheChoice) {
  CamZoomFixture f;
  CViewCam& v = *f.view;
  v.m_Snaps.m_nGridSnap = 1;
  QWidget owner;
  owner.resize(200, 200);
  owner.show();
  v.m_fnTrackContextMenu = [&owner](const std::vector<CViewCam::SMenuItem>& items, int x, int y) {
    return TrackCamContextMenu(&owner, items, x, y);
  };
  f.Type("SNAP");
  QStringList top, sub;
  bool gridChecked = false;
  // Has to be queued before ShowContextMenu, which returns only when the pop-up closes. The timer
  // then fires in the pop-up's own event loop, where the items can be read and one chosen.
  QTimer::singleShot(0, [&] {
    auto* popup = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    if (!popup) return;
    for (QAction* a : popup->actions()) {
      if (a->isSeparator()) continue;
      top << a->text();
      // Read while the menu is open, because the OFF chosen below clears the grid snap again.
      if (a->data().toUInt() == 33210) gridChecked = a->isChecked();
      if (a->menu())
        for (QAction* s : a->menu()->actions())
          if (!s->isSeparator()) sub << s->text();
    }
    for (QAction* a : popup->actions())
      if (a->data().toUInt() == 33247) popup->setActiveAction(a);
    // Return triggers the active action, 33247 = 33246 + 1, which closes the pop-up and becomes
    // its answer.
    QTest::keyClick(popup, Qt::Key_Return);
  });
  v.ShowContextMenu(20, 20);
  EXPECT_EQ(top.mid(0, 5), QStringList({"ON", "OFF", "Aspect", "Rotate", "Origin"}));
  EXPECT_TRUE(top.contains("Object snap"));
  EXPECT_EQ(sub, QStringList(
                     {"Vertex", "End Point", "Mid Point", "Nearest", "Node", "None", "Enable Object snap"}));
  EXPECT_TRUE(gridChecked);
  // OFF was chosen and run.
  EXPECT_EQ(v.m_Snaps.m_nGridSnap, 0);
}
