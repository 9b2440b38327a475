// Menu 469 built from the CAM view's command table: its menus, every item with a row of the table
// and a text, items running the view's commands and following its update rule.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <functional>

#include "CamMenuCommandTestSupport.h"
#include "cam/view/CamMenuCommand.h"
#include "cam/view/CamMenuCommandBinding.h"

namespace {

void ForEachItem(QMenu* menu, const std::function<void(QAction*)>& visit) {
  for (QAction* a : menu->actions()) {
    if (a->menu())
      ForEachItem(a->menu(), visit);
    else if (!a->isSeparator())
      visit(a);
  }
}

}  // namespace

TEST(CamMenuCommandBinding, EveryItemOfMenu469HasARowAndAText) {
  CamMenuFixture f;
  CMenuBindingCam binding(*f.view);
  QStringList tops;
  for (QMenu* m : binding.Menus()) tops << m->title();
  EXPECT_EQ(tops, (QStringList{"&File", "&Edit", "&View", "M&odify", "F&ormat", "&Bridges", "Tool&paths",
                               "&Tools", "&Window", "&Print", "&Help"}));
  int items = 0;
  for (QMenu* m : binding.Menus())
    ForEachItem(m, [&](QAction* a) {
      const unsigned id = a->data().toUInt();
      EXPECT_NE(FindCamMenuCommand(id), nullptr) << id;
      EXPECT_FALSE(a->text().isEmpty()) << id;
      EXPECT_FALSE(a->text().startsWith("MENU469_")) << id;
      ++items;
    });
  EXPECT_EQ(items, 105);
}

TEST(CamMenuCommandBinding, ItemsRunTheViewAndFollowItsStates) {
  CamMenuFixture f;
  CMenuBindingCam binding(*f.view);
  QAction* grid = binding.FindAction(33156);
  ASSERT_NE(grid, nullptr);
  EXPECT_TRUE(grid->isCheckable());
  const int before = f.view->m_bShowGrid;
  grid->trigger();
  EXPECT_EQ(f.view->m_bShowGrid, !before);

  QAction* undo = binding.FindAction(33152);
  ASSERT_NE(undo, nullptr);
  binding.UpdateAction(undo);
  EXPECT_FALSE(undo->isEnabled());
  EXPECT_EQ(undo->text(), "Undo\tCtrl+Z");

  QAction* profiling = binding.FindAction(34115);
  ASSERT_NE(profiling, nullptr);
  QMenu* toolpaths = binding.Menus()[6];
  emit toolpaths->aboutToShow();
  EXPECT_FALSE(profiling->isEnabled());

  // A toolbar button of an id the table lacks is disabled.
  QAction button;
  button.setData(33000u);
  binding.UpdateButton(&button);
  EXPECT_FALSE(button.isEnabled());
  button.setData(33166u);
  binding.UpdateButton(&button);
  EXPECT_TRUE(button.isEnabled());
  EXPECT_TRUE(button.isCheckable());
}
