/*
 * Follows a help request from a point on the screen to a control id, then to a topic in a text
 * book, and finally to a popup or a manual page. OnHelpInfo returns true when a popup was shown;
 * otherwise it returns false, in some cases after asking the help handler for a page. The fixture
 * writes the book, binds it through the global g_strContextHelpFile and records the handler's
 * calls, so the tests can tell the outcomes apart. The global is shared by the whole process and
 * is cleared after a fixture test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWhatsThis>

#include <filesystem>
#include <utility>
#include <vector>

#include "shell/Globals.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"
#include "ui/ContextDialog.h"
#include "ui/ContextHelp.h"
#include "ui/ContextPropertyPage.h"
#include "ui/ContextPropertySheet.h"

using testsupport::ScratchFolder;

namespace {

// A context-help book in a scratch folder, bound as the process-wide context-help file, and a
// recorder of the application's help calls.
class ContextHelpFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(m_dir.File("cshelp"));
    // A topic id holds the dialog's id in the high 16 bits and the control's in the low ones: 185
    // and 1298 give 12125458. The last topic has no dialog part, as the sheet looks up its
    // controls by their id alone.
    testsupport::WriteText(m_dir.File("cshelp/cshelp.txt"), ".topic " + std::to_string((185u << 16) | 1298) +
                                                                "\nMillimetres.\n\n"
                                                                ".topic " +
                                                                std::to_string((480u << 16) | 5) +
                                                                "\nPage control.\n"
                                                                ".topic 0x3021\nApply the changes.\n");
    // The name is that of the folder; the topics are read from cshelp.txt inside it.
    g_strContextHelpFile = m_dir.Path() + "cshelp";
    SetWinHelpHandler([this](unsigned data, unsigned command) { m_calls.emplace_back(data, command); });
  }
  void TearDown() override {
    // The handler captures this fixture, so it has to be removed before the fixture is destroyed.
    SetWinHelpHandler(nullptr);
    g_strContextHelpFile.clear();
    QWhatsThis::hideText();
  }
  // OnHelpInfo takes screen coordinates, hence the mapping.
  static QPoint CentreOf(QWidget* w) { return w->mapToGlobal(w->rect().center()); }

  ScratchFolder m_dir{};
  std::vector<std::pair<unsigned, unsigned>> m_calls;
};

class TestDialog : public CContextDialog {
 public:
  // 185 must match the high half of the topic id written by the fixture, or the control's topic is
  // not found.
  TestDialog() : CContextDialog(185, nullptr) {
    auto* layout = new QVBoxLayout(this);
    m_pRadio = new QPushButton("mm", this);
    SetControlId(m_pRadio, 1298);
    m_pStatic = new QLabel("static", this);
    SetControlId(m_pStatic, 65535);
    layout->addWidget(m_pRadio);
    layout->addWidget(m_pStatic);
    layout->addWidget(CreateButtonBox(true));
  }
  QPushButton* m_pRadio;
  QLabel* m_pStatic;
};

}  // namespace

TEST(ContextHelp, TopicTableIsReadByContextId) {
  const testsupport::ScopedValue keepBook(g_strContextHelpFile);
  ScratchFolder dir;
  std::filesystem::create_directories(dir.File("book"));
  testsupport::WriteText(dir.File("book/cshelp.txt"),
                         ".topic 12125458\nLine one\nLine two\n\n.topic 0x10\nHex\n");
  g_strContextHelpFile = dir.Path() + "book";
  // The lines of a topic stay separate, but the blank line before the next topic is dropped.
  EXPECT_EQ(FindContextHelpTopic(12125458), "Line one\nLine two");
  // The book gives this id as 0x10, so decimal and hexadecimal ids both work.
  EXPECT_EQ(FindContextHelpTopic(16), "Hex");
  EXPECT_FALSE(FindContextHelpTopic(17).has_value());
  EXPECT_TRUE(CheckContextHelpFile());
  g_strContextHelpFile = dir.Path() + "missing";
  EXPECT_FALSE(CheckContextHelpFile());
  // A failed check also clears the name, which leaves context help switched off for later callers.
  EXPECT_TRUE(g_strContextHelpFile.empty());
}

TEST_F(ContextHelpFixture, DialogPopsUpControlTopicsAndOpensItsPageElsewhere) {
  TestDialog dlg;
  dlg.show();
  EXPECT_TRUE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
  // A control above 999 with a topic: the popup, no manual page.
  EXPECT_TRUE(dlg.OnHelpInfo(CentreOf(dlg.m_pRadio)));
  EXPECT_TRUE(m_calls.empty());
  // OK, Cancel and Help (ids below 1000) and the static text (65535) are passed over: the manual page.
  QWidget* ok = nullptr;
  // The button box creates its own buttons, so OK has to be found by its id.
  for (QPushButton* b : dlg.findChildren<QPushButton*>())
    if (GetControlId(b) == CContextDialog::IDOK) ok = b;
  ASSERT_NE(ok, nullptr);
  EXPECT_FALSE(dlg.OnHelpInfo(CentreOf(ok)));
  EXPECT_FALSE(dlg.OnHelpInfo(CentreOf(dlg.m_pStatic)));
  ASSERT_EQ(m_calls.size(), 2u);
  EXPECT_EQ(m_calls[0], std::make_pair(185u + HELP_DIALOG_BIT, HELP_CONTEXT));
  // The Help button asks for the same page.
  dlg.OnHelp();
  // The values are written out as numbers here, 131072 + 185 = 131257 and command 1, so this check
  // does not follow the named constants.
  EXPECT_EQ(m_calls.back(), std::make_pair(185u + 0x20000u, 1u));
}

TEST_F(ContextHelpFixture, MissingBookTurnsContextHelpOff) {
  // The name has to be replaced before the dialog is built and shown, so that the dialog meets a
  // missing book.
  g_strContextHelpFile = m_dir.Path() + "nothing";
  TestDialog dlg;
  dlg.show();
  EXPECT_FALSE(dlg.windowFlags() & Qt::WindowContextHelpButtonHint);
  EXPECT_TRUE(g_strContextHelpFile.empty());
  // This control has a topic in the fixture's book, yet with help off it gets neither a popup nor
  // a manual page.
  EXPECT_FALSE(dlg.OnHelpInfo(CentreOf(dlg.m_pRadio)));
  EXPECT_TRUE(m_calls.empty());
}

TEST_F(ContextHelpFixture, PageAndSheetKeyTheirTopicsAsTheirKindAsks) {
  CContextPropertySheet sheet(63000, nullptr);
  auto* page = new CContextPropertyPage(480, 0);
  auto* layout = new QVBoxLayout(page);
  auto* control = new QPushButton("five", page);
  auto* whole = new QPushButton("thousand", page);
  SetControlId(control, 5);
  SetControlId(whole, CContextPropertyPage::kWholePageHelpId);
  layout->addWidget(control);
  layout->addWidget(whole);
  sheet.AddPage(page);
  sheet.show();

  // A page finds controls below 1000 too; id 1000 asks for the page's manual page.
  EXPECT_TRUE(page->OnHelpInfo(CentreOf(control)));
  EXPECT_FALSE(page->OnHelpInfo(CentreOf(whole)));
  ASSERT_EQ(m_calls.size(), 1u);
  EXPECT_EQ(m_calls[0].first, 480u + HELP_DIALOG_BIT);

  // The sheet: Apply has a popup keyed by its id alone; the tab control has none; OK (below 1000)
  // is passed over, so the sheet's manual page answers.
  QPushButton* apply = nullptr;
  QPushButton* okButton = nullptr;
  for (QPushButton* b : sheet.findChildren<QPushButton*>()) {
    if (GetControlId(b) == CContextPropertySheet::ID_APPLY_NOW) apply = b;
    if (GetControlId(b) == 1) okButton = b;
  }
  ASSERT_TRUE(apply && okButton);
  EXPECT_TRUE(sheet.OnHelpInfo(CentreOf(apply)));
  QTabWidget* tabs = sheet.findChild<QTabWidget*>();
  ASSERT_NE(tabs, nullptr);
  // False does not imply a call: the tab control has no popup, and the count stays at 1 because no
  // page is opened either.
  EXPECT_FALSE(sheet.OnHelpInfo(tabs->mapToGlobal(QPoint(2, 2))));
  EXPECT_EQ(m_calls.size(), 1u);
  EXPECT_FALSE(sheet.OnHelpInfo(CentreOf(okButton)));
  ASSERT_EQ(m_calls.size(), 2u);
  // The second call carries the sheet's own id, not that of the page it contains.
  EXPECT_EQ(m_calls[1].first, 63000u + HELP_DIALOG_BIT);
}
