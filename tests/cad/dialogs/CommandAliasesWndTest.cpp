// The alias manager window: the group filter, removing every alias, OK with an edit open.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

#include "cad/dialogs/CommandAliasesWnd.h"
#include "platform/MessageRecorder.h"
#include "shell/CommandCatalog.h"
#include "shell/UserCommands.h"
#include "support/TestSupport.h"
#include "ui/ContextHelp.h"
#include "ui/TextListCtrl.h"

namespace {

// Supplies the inputs of the window: a loaded catalogue, one user command and two aliases. The
// window gets pointers to these members, so a test reads its changes straight from them.
class CommandAliasesWnd : public ::testing::Test {
 protected:
  void SetUp() override {
    // Catches messages raised while loading. It ends with SetUp, so a test that checks messages
    // needs a recorder of its own.
    platform::ScopedMessageRecorder quiet;
    m_catalog.Load(testsupport::InstallFolder());
    // A fatal failure here keeps the test body from running on an empty catalogue.
    ASSERT_GT(m_catalog.GetCount(), 20);
    // These lists run in parallel: entry 0 of each describes the same command.
    m_users.m_Names = {"M_WING"};
    m_users.m_ScriptFiles = {"wing.vbs"};
    m_users.m_Functions = {"wing"};
    m_users.m_Languages = {0};
    m_users.m_MenuNames = {"Wing outline"};
    // The two maps mirror each other, so a pair added to one belongs in the other as well.
    m_aliases.m_AliasToCommand = {{"SA", "AI_SELALL"}, {"W", "M_WING"}};
    m_aliases.m_CommandToAlias = {{"AI_SELALL", "SA"}, {"M_WING", "W"}};
  }

  // Reads the rows now listed, so the result depends on the filter.
  std::vector<std::string> Names(CTextListCtrl& list, int col) const {
    std::vector<std::string> names;
    for (int row = 0; row < list.CountItems(); ++row) names.push_back(list.GetItemText(row, col));
    return names;
  }

  CCommandCatalog m_catalog;
  CUserCommandMenu m_users;
  CCommandAliasesDlg m_aliases;
};

TEST_F(CommandAliasesWnd, FiltersByGroupAndRemovesEveryAlias) {
  CCommandAliasesWnd dlg(nullptr, &m_catalog, &m_aliases, &m_users);
  dlg.show();
  QApplication::processEvents();
  EXPECT_EQ(dlg.windowTitle().toStdString(), "Command Aliases manager :");
  QComboBox& filter = *dlg.GetFilterCombo();
  // "All" carries -1, and the fifteen groups 0 to 14 follow. A group's position is therefore its
  // number plus one: position 4 is group 3, position 15 is group 14.
  ASSERT_EQ(filter.count(), 16);
  EXPECT_EQ(filter.itemText(0).toStdString(), "All");
  EXPECT_EQ(filter.itemData(0).toInt(), -1);
  EXPECT_EQ(filter.itemText(1).toStdString(), "Macro");
  EXPECT_EQ(filter.itemData(15).toInt(), 14);
  EXPECT_EQ(filter.currentIndex(), 0);
  CTextListCtrl& list = *dlg.GetList();
  // Every catalogue command but "ZOOM D" (a name with a blank), then the user command.
  const std::vector<std::string> all = Names(list, 0);
  // One catalogue command is left out and one user command is added, so the total equals the
  // catalogue's count.
  EXPECT_EQ(list.CountItems(), m_catalog.GetCount());
  EXPECT_EQ(std::count(all.begin(), all.end(), "ZOOM D"), 0);
  EXPECT_EQ(std::count(all.begin(), all.end(), "M_WING"), 1);
  EXPECT_EQ(list.headerItem()->text(2).toStdString(), "Description");
  const auto screenshots = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(screenshots);
  EXPECT_TRUE(
      dlg.grab().toImage().save(QString::fromStdString((screenshots / "command_aliases.png").string())));

  int selection = 0;
  // Each match adds 1. The expected number comes from the catalogue itself, so the test holds when
  // commands are added to the group.
  for (int i = 0; i < m_catalog.GetCount(); ++i) selection += m_catalog.GetGroup(i) == 3;
  filter.setCurrentIndex(4);  // group 3, "Selection"
  EXPECT_EQ(dlg.GetFilter(), 3);
  EXPECT_EQ(list.CountItems(), selection);
  const std::vector<std::string> aliases = Names(list, 1);
  EXPECT_EQ(std::count(aliases.begin(), aliases.end(), "SA"), 1);
  filter.setCurrentIndex(1);  // "Macro": the user commands only
  EXPECT_EQ(Names(list, 0), std::vector<std::string>{"M_WING"});
  EXPECT_EQ(Names(list, 1), std::vector<std::string>{"W"});

  // The button is found by its caption, so a changed caption fails at the assertion below.
  QPushButton* removeAll = nullptr;
  for (QPushButton* button : dlg.findChildren<QPushButton*>())
    if (button->text() == "Remove All Aliases") removeAll = button;
  ASSERT_NE(removeAll, nullptr);
  removeAll->click();
  // Both directions are emptied at once, without waiting for OK.
  EXPECT_TRUE(m_aliases.m_AliasToCommand.empty());
  EXPECT_TRUE(m_aliases.m_CommandToAlias.empty());
  EXPECT_EQ(dlg.GetFilter(), 0) << "the filter stays";
  // The "Macro" filter is still on, so the one user command stays listed, now with an empty alias.
  EXPECT_EQ(Names(list, 1), std::vector<std::string>{""});
}

TEST_F(CommandAliasesWnd, OkCommitsTheOpenEdit) {
  platform::ScopedMessageRecorder rec;
  CCommandAliasesWnd dlg(nullptr, &m_catalog, &m_aliases, &m_users);
  dlg.show();
  QApplication::processEvents();
  CTextListCtrl& list = *dlg.GetList();
  // The row is searched by command name, because its position depends on the catalogue. Without a
  // match the counter ends at the row count, and the next assertion stops the test.
  int row = 0;
  while (row < list.CountItems() && list.GetItemText(row, 0) != "AI_SELNONE") ++row;
  ASSERT_LT(row, list.CountItems());
  ASSERT_TRUE(list.EditSubItem(row, 1));
  // Blanks and lower case are deliberate: the alias is stored trimmed and in capitals, as "UN".
  list.GetEditCtrl()->setText(" un ");
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  // A missing key makes the lookup throw, so this also checks that the alias was added, in both
  // directions.
  EXPECT_EQ(m_aliases.m_AliasToCommand.at("UN"), "AI_SELNONE");
  EXPECT_EQ(m_aliases.m_CommandToAlias.at("AI_SELNONE"), "UN");
  EXPECT_TRUE(rec.messages.empty());
}

}  // namespace
