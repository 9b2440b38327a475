// A menu built from layout rows: sub-menus opened at their depth, rows without a text key going on
// in the menu open at their depth, separators, and items bound to the command table.
#include <gtest/gtest.h>

#include <QAction>
#include <QMenu>

#include <memory>
#include <string>
#include <vector>

#include "cad/view/MenuBinding.h"

namespace {

// Every id is an action row; even ids are checkable; runs are recorded.
class StubTable : public IMenuCommandTable {
 public:
  explicit StubTable(std::vector<unsigned>& r) : runs(r) {}
  bool Describe(unsigned id, EMenuForm& form, bool& checkable) const override {
    form = EMenuForm::kAction;
    checkable = id % 2 == 0;
    return true;
  }
  void Run(unsigned id) override { runs.push_back(id); }
  void Update(SCommandUpdate&) const override {}
  std::vector<unsigned>& runs;
};

// The menu as text: item ids, "|" separators, sub-menus in brackets.
std::string Tree(const QMenu* menu) {
  std::string text;
  for (const QAction* a : menu->actions()) {
    if (!text.empty()) text += ' ';
    if (a->menu())
      text += "[" + Tree(a->menu()) + "]";
    else if (a->isSeparator())
      text += "|";
    else
      text += std::to_string(a->data().toUInt());
  }
  return text;
}

}  // namespace

TEST(MenuBinding, RowsOpenMenusAtTheirDepthAndContinueTheOpenOne) {
  static const SMenuRow kLayout[] = {
      {0, "MENU278_FILE", {1, 2, 0}},
      {1, "MENU278_SELECT", {3}},
      {2, "MENU278_OSNAP", {4}},
      {1, nullptr, {5}},
      {0, nullptr, {6}},
      {0, "MENU278_EDIT", {}},
      {1, "MENU278_ZOOM", {7}},
      {0, nullptr, {0, 8}},
  };
  std::vector<unsigned> runs;
  CMenuBinding binding(std::make_unique<StubTable>(runs), kLayout, "MENU278_");
  ASSERT_EQ(binding.Menus().size(), 2u);
  EXPECT_EQ(Tree(binding.Menus()[0]), "1 2 | [3 [4] 5] 6");
  EXPECT_EQ(Tree(binding.Menus()[1]), "[7] | 8");

  QAction* four = binding.FindAction(4);
  ASSERT_NE(four, nullptr);
  EXPECT_TRUE(four->isCheckable());
  EXPECT_FALSE(binding.FindAction(5)->isCheckable());
  four->trigger();
  EXPECT_EQ(runs, std::vector<unsigned>{4});
}
