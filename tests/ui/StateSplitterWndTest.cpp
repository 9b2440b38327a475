/*
 * Checks that a two-pane splitter remembers its pane sizes and its hidden pane between runs. The
 * state travels as one string of four numbers, hidden column, size 0, hidden row, size 1, stored
 * in the profile under the splitter's id. Each widget test creates the splitter, calls
 * LoadState(), changes it, and destroys it before reading the stored string; a second splitter
 * with the same id then plays the restarted program. The parser and formatter are also tested
 * alone, without a window.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>
#include <memory>

#include "platform/RegistryStore.h"
#include "support/TestSupport.h"
#include "ui/StateSplitterWnd.h"

using ui::SSplitterState;

namespace {

class SplitterFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    m_store = std::make_unique<platform::RegistryStore>(m_folder.File("profile.ini"));
    m_window.resize(800, 600);
    m_window.show();
    // A fatal failure in SetUp() makes googletest skip the test body, so no size is checked in a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&m_window));
  }

  // A side-by-side (or stacked) splitter in the window, panes 0 and 1 wide (or high) in total
  // plus the handle.
  std::unique_ptr<CStateSplitterWnd> Make(int id, bool sideBySide, int panes = 300) {
    auto splitter = std::make_unique<CStateSplitterWnd>(id, m_store.get());
    splitter->Create(&m_window, new QLabel("zero"), new QLabel("one"), sideBySide, 59648);
    // Adding the handle width leaves exactly the requested total for the panes, so the default 300
    // can split into 150 and 150 under any widget style.
    const int extent = panes + splitter->handleWidth();
    splitter->setGeometry(0, 0, sideBySide ? extent : 200, sideBySide ? 200 : extent);
    return splitter;
  }
  std::string Stored(int id) const {
    return m_store->GetProfileString("SplitterWnd", "Panes_" + std::to_string(id), "<none>");
  }

  // Declaration order matters: members are destroyed in reverse, so the store goes before the
  // folder that holds its file. Splitters are locals of the test body and are gone before either,
  // which they need because they hold a raw pointer to the store.
  testsupport::ScratchFolder m_folder;
  std::unique_ptr<platform::RegistryStore> m_store;
  QWidget m_window;
};

}  // namespace

TEST(SplitterState, ReadsAsFarAsTheValueGoes) {
  struct Case {
    const char* text;
    SSplitterState want;
  } cases[] = {
      {"-1 150 -1 150", {-1, 150, -1, 150}},
      {"1 220 -1 80", {1, 220, -1, 80}},
      {"", {-1, 7, -1, 8}},
      {"junk", {-1, 7, -1, 8}},
      {"0 abc 1 90", {0, 7, -1, 8}},
      {"1 200", {1, 200, -1, 8}},
      {"  -1\t300 \n 0 40 99", {-1, 300, 0, 40}},
      {"99999999999 5 0 5", {-1, 7, -1, 8}},
  };
  for (const Case& c : cases) {
    const SSplitterState s = ui::ParseSplitterState(c.text, 7, 8);
    EXPECT_EQ(s.hiddenCol, c.want.hiddenCol) << c.text;
    EXPECT_EQ(s.size0, c.want.size0) << c.text;
    EXPECT_EQ(s.hiddenRow, c.want.hiddenRow) << c.text;
    EXPECT_EQ(s.size1, c.want.size1) << c.text;
  }
  EXPECT_EQ(ui::FormatSplitterState({1, 120, -1, 180}), "1 120 -1 180");
  // Only a size of exactly -1 is written as 100; 0 and -2 pass through unchanged.
  EXPECT_EQ(ui::FormatSplitterState({-1, -1, 0, -1}), "-1 100 0 100");
  EXPECT_EQ(ui::FormatSplitterState({-1, 0, -1, -2}), "-1 0 -1 -2");
}

TEST_F(SplitterFixture, NoValueGivesBothPanes150AndNothingHidden) {
  auto splitter = Make(1, true);
  EXPECT_FALSE(splitter->HasSavedState());
  splitter->LoadState();
  EXPECT_EQ(splitter->sizes(), (QList<int>{150, 150}));
  EXPECT_EQ(splitter->GetHiddenColumn(), -1);
  EXPECT_EQ(splitter->GetHiddenRow(), -1);
  EXPECT_FALSE(splitter->widget(0)->isHidden());
  EXPECT_FALSE(splitter->widget(1)->isHidden());
  // Destroying the splitter before looking at the store ensures that its state has been written.
  splitter.reset();
  EXPECT_EQ(Stored(1), "-1 150 -1 150");
}

TEST_F(SplitterFixture, AHiddenPaneAndTheSizesSurviveARestart) {
  auto splitter = Make(4, true);
  splitter->LoadState();
  // Uneven sizes make sure that a restored 120 and 180 cannot be mistaken for the default halves.
  splitter->setSizes({120, 180});
  splitter->TogglePane(1);
  EXPECT_TRUE(splitter->widget(1)->isHidden());
  EXPECT_EQ(splitter->GetHiddenColumn(), 1);
  // Pane 0 cannot be hidden while pane 1 is.
  splitter->TogglePane(0);
  EXPECT_FALSE(splitter->widget(0)->isHidden());
  EXPECT_TRUE(splitter->widget(1)->isHidden());
  EXPECT_EQ(splitter->GetHiddenColumn(), 1);
  splitter.reset();
  // Pane 1 is stored with 180, its size before hiding, not with the 0 it has on screen.
  EXPECT_EQ(Stored(4), "1 120 -1 180");
  // The file holds it too.
  EXPECT_EQ(platform::RegistryStore(m_store->GetFilePath()).GetProfileString("SplitterWnd", "Panes_4", ""),
            "1 120 -1 180");

  auto again = Make(4, true);
  EXPECT_TRUE(again->HasSavedState());
  again->LoadState();
  EXPECT_EQ(again->GetHiddenColumn(), 1);
  EXPECT_TRUE(again->widget(1)->isHidden());
  // Shown again: pane 0 gets back its kept size, pane 1 the rest.
  again->TogglePane(1);
  EXPECT_FALSE(again->widget(1)->isHidden());
  EXPECT_EQ(again->GetHiddenColumn(), -1);
  EXPECT_EQ(again->sizes().value(0), 120);
  EXPECT_EQ(again->sizes().value(1), 180);
}

TEST_F(SplitterFixture, SizeMinusOneIsStoredAs100) {
  m_store->WriteProfileString("SplitterWnd", "Panes_5", "-1 -1 -1 80");
  {
    CStateSplitterWnd splitter(5, m_store.get());
    splitter.Create(nullptr, new QLabel("zero"), new QLabel("one"), true, 1);
    splitter.LoadState();
    EXPECT_EQ(splitter.GetPaneSize(0), -1);
  }
  EXPECT_EQ(Stored(5), "-1 100 -1 80");
}

TEST_F(SplitterFixture, MalformedValuesHideNothingTheyDidNotRead) {
  struct Case {
    const char* text;
    int hidden, size0, size1;
  } cases[] = {
      {"junk", -1, 100, 100},
      {"1 xyz", 1, 100, 100},
      {"7 150 -1 150", -1, 150, 150},  // no pane 7
      {"-1 90", -1, 90, 100},
  };
  int id = 10;
  for (const Case& c : cases) {
    m_store->WriteProfileString("SplitterWnd", "Panes_" + std::to_string(id), c.text);
    // The increment comes after use, so the splitter gets the id just written, and the next case
    // starts with a fresh key.
    CStateSplitterWnd splitter(id++, m_store.get());
    splitter.Create(nullptr, new QLabel("zero"), new QLabel("one"), true, 1);
    splitter.LoadState();
    EXPECT_EQ(splitter.GetHiddenColumn(), c.hidden) << c.text;
    EXPECT_EQ(splitter.widget(1)->isHidden(), c.hidden == 1) << c.text;
    EXPECT_EQ(splitter.GetPaneSize(0), c.size0) << c.text;
    EXPECT_EQ(splitter.GetPaneSize(1), c.size1) << c.text;
  }
}

TEST_F(SplitterFixture, NestedSplittersKeepTheirOwnState) {
  {
    auto outer = Make(20, false);
    // The nested splitter becomes pane 1 of the outer one and is destroyed with it, so the test
    // holds only a plain pointer.
    CStateSplitterWnd* inner = outer->CreateNested(1, 21, new QLabel("left"), new QLabel("right"), true, 2);
    ASSERT_EQ(outer->GetNested(1), inner);
    ASSERT_EQ(outer->widget(1), inner);
    outer->LoadState();
    EXPECT_EQ(outer->sizes(), (QList<int>{150, 150}));
    inner->TogglePane(0);
    EXPECT_TRUE(inner->widget(0)->isHidden());
    outer->TogglePane(0);
    EXPECT_EQ(outer->GetHiddenRow(), 0);
    EXPECT_EQ(outer->GetHiddenColumn(), -1);
  }
  // A stacked splitter records its hidden pane in the third field and leaves the column field at
  // -1. For the inner one only the hidden column is compared, since its pane sizes depend on the
  // layout.
  EXPECT_EQ(Stored(20), "-1 150 0 150");
  EXPECT_EQ(Stored(21).substr(0, 2), "0 ");

  auto outer = Make(20, false);
  CStateSplitterWnd* inner = outer->CreateNested(1, 21, new QLabel("left"), new QLabel("right"), true, 2);
  // Loading the outer splitter restores the inner one as well; the test makes no separate
  // LoadState() call on it. The nested splitter must therefore exist before this line.
  outer->LoadState();
  EXPECT_TRUE(outer->widget(0)->isHidden());
  EXPECT_EQ(inner->GetHiddenColumn(), 0);
  EXPECT_TRUE(inner->widget(0)->isHidden());
}
