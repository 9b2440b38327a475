// The RTF editor dialog: how the text comes in and goes out on each way of closing, the modified
// flag around Open and Save as, the font combos following the caret, the layout, the menu's update
// rules and the recent file list.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QTextCursor>
#include <QTimer>
#include <string>
#include <vector>

#include "cad/dialogs/FontNameCombo.h"
#include "cad/dialogs/RtfEditorDlg.h"
#include "cad/dialogs/RtfToolbarHost.h"
#include "platform/MessageRecorder.h"
#include "platform/RegistryStore.h"
#include "support/TestSupport.h"
#include "ui/ToolBarEx.h"

namespace {

// Lacks the header words and the \par the control writes, so comparing a result with it tells the
// block handed back untouched from one the control wrote anew.
const std::string kHandedIn = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Rib 4}";

// Each test starts with the dialog open on kHandedIn, unedited, and with message boxes caught by
// the recorder.
class RtfEditorDlgTest : public ::testing::Test {
 protected:
  void SetUp() override {
    HTextBlock block = std::make_unique<std::string>(kHandedIn);
    dlg.SetText(block);
    // SetText takes the block over and leaves the caller's handle null; GetText later fills a
    // handle again.
    EXPECT_FALSE(block);
    dlg.show();
    // Lets events queued by show() run before the test body looks at the dialog.
    QApplication::processEvents();
  }

  // Goes through a text cursor as typing would, so the control's modified flag is set and there is
  // a step to undo. The caret is at the start, which gives "edited Rib 4".
  void Edit() { dlg.GetTer()->textCursor().insertText("edited "); }

  std::string TextOut() {
    HTextBlock block = std::make_unique<std::string>("caller's");
    dlg.GetText(block);
    return block ? *block : std::string("<none>");
  }

  // Declared before the dialog, so it is constructed first and destroyed last and covers the
  // dialog's whole life.
  platform::ScopedMessageRecorder recorder;
  CRtfEditorDlg dlg{nullptr};
};

}  // namespace

TEST_F(RtfEditorDlgTest, EscapeAsksWhenModifiedAndNoKeepsTheTextHandedIn) {
  EXPECT_EQ(dlg.GetTer()->toPlainText(), "Rib 4");
  EXPECT_FALSE(dlg.GetTer()->IsModified());
  Edit();
  // The answer must be queued before reject(), because the question is asked inside that call.
  recorder.QueueAnswer(platform::IDNO);
  dlg.reject();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "Do you confirm the modifications?");
  EXPECT_EQ(recorder.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_FALSE(dlg.isVisible());
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(dlg.GetConfirmed(), 0);
  // No gives back the very block that came in, not the control's rewriting of it.
  EXPECT_EQ(TextOut(), kHandedIn);
}

TEST_F(RtfEditorDlgTest, EscapeAndYesReturnTheEditedText) {
  Edit();
  recorder.QueueAnswer(platform::IDYES);
  dlg.reject();
  EXPECT_EQ(dlg.GetConfirmed(), 1);
  // The inserted words take the format at the caret, so they share one group with "Rib 4". \fs20
  // counts half-points, that is 10 pt.
  EXPECT_EQ(TextOut(),
            "{\\rtf1\\ansi\\ansicpg1252\\deff0\\uc1\n{\\fonttbl{\\f0 Arial;}}\n{\\colortbl ;}\n"
            "\\pard{\\f0\\fs20 edited Rib 4}\\par\n}\n");
}

TEST_F(RtfEditorDlgTest, EscapeWithoutEditsClosesWithoutAsking) {
  dlg.reject();
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(dlg.GetConfirmed(), 0);
  EXPECT_EQ(TextOut(), kHandedIn);
}

TEST_F(RtfEditorDlgTest, OkReturnsTheControlsTextAndCancelTheTextHandedIn) {
  dlg.OnCommand(CRtfEditorDlg::ID_OK);
  EXPECT_FALSE(dlg.isVisible());
  // Even OK ends with Rejected. Whether the text was confirmed is told by GetConfirmed(), not by
  // the dialog's result.
  EXPECT_EQ(dlg.result(), QDialog::Rejected);
  EXPECT_EQ(dlg.GetConfirmed(), 1);
  // OK confirms without an edit too, and the text is then the control's own form. Comparing with
  // kHandedIn would fail here, since the control writes a fuller header.
  EXPECT_EQ(TextOut(), *dlg.GetTer()->GetTextBlock(nullptr));
  EXPECT_TRUE(recorder.messages.empty());

  // The first dialog is already closed, so Cancel gets its own; the fixture's recorder still
  // catches its messages.
  CRtfEditorDlg other(nullptr);
  HTextBlock block = std::make_unique<std::string>(kHandedIn);
  other.SetText(block);
  other.show();
  // Gives Cancel something to discard. Unlike Escape, it drops the edit without a question.
  other.GetTer()->textCursor().insertText("edited ");
  other.OnCommand(CRtfEditorDlg::ID_CANCEL);
  EXPECT_FALSE(other.isVisible());
  EXPECT_EQ(other.GetConfirmed(), 0);
  // The block has been null since SetText took it, so this also shows that GetText accepts an
  // empty handle.
  other.GetText(block);
  EXPECT_EQ(*block, kHandedIn);
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(RtfEditorDlgTest, OpenMarksTheTextModifiedAndSaveAsLeavesTheFlag) {
  const testsupport::ScratchFolder scratch;
  testsupport::WriteText(scratch.File("wing.rtf"), "{\\rtf1 Wing}");
  // Replaces the file dialog, which would otherwise wait for a user.
  dlg.GetTer()->m_chooseSaveFile = [&] { return scratch.File("saved.rtf"); };
  dlg.OnCommand(CRtfEditorDlg::ID_FILE_SAVE_AS);
  EXPECT_FALSE(dlg.GetTer()->IsModified());
  EXPECT_NE(testsupport::ReadText(scratch.File("saved.rtf")).find("Rib 4"), std::string::npos);

  dlg.GetTer()->m_chooseOpenFile = [&] { return scratch.File("wing.rtf"); };
  dlg.OnCommand(CRtfEditorDlg::ID_FILE_OPEN);
  EXPECT_EQ(dlg.GetTer()->toPlainText(), "Wing");
  // The opened text is not the one handed in, so it counts as an edit and closing has to ask.
  EXPECT_TRUE(dlg.GetTer()->IsModified());
  dlg.OnCommand(CRtfEditorDlg::ID_FILE_SAVE_AS);
  // A copy saved to a file has not reached the caller, so the flag stays set and the question
  // below still comes.
  EXPECT_TRUE(dlg.GetTer()->IsModified());
  recorder.QueueAnswer(platform::IDNO);
  dlg.reject();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(TextOut(), kHandedIn);
}

TEST_F(RtfEditorDlgTest, FontEventSelectsTheSizeAndTypefaceAtTheCaret) {
  CFontNameCombo* names = dlg.GetFontNameCombo();
  ASSERT_TRUE(names->IsFilled());
  ASSERT_GT(names->count(), 0);
  // The installed fonts differ between machines, so the face is taken from the combo itself. The
  // RTF names it in upper case, and the combo must still find it and show its own spelling.
  const QString face = names->itemText(names->count() - 1);
  const std::string rtf = "{\\rtf1{\\fonttbl{\\f0 Arial;}{\\f1 " + face.toUpper().toStdString() +
                          ";}}\\f0\\fs20 small {\\f1\\fs28 fourteen}}";
  ASSERT_TRUE(dlg.GetTer()->SetTextFromBlock(rtf));
  QTextCursor cursor = dlg.GetTer()->textCursor();
  // "small " fills positions 0 to 5, so 9 lies inside "fourteen", whose \fs28 is 14 pt. Position
  // 2, used further down, lies in "small" with \fs20, which is 10 pt.
  cursor.setPosition(9);
  dlg.GetTer()->setTextCursor(cursor);
  // 1 means the notification was handled. Another event or another notification code, as tried
  // below, returns 0.
  EXPECT_EQ(dlg.OnControlNotify(CTer::kNotifyEvent, CTer::kEventFont, QPoint()), 1);
  EXPECT_EQ(dlg.GetFontSizeCombo()->currentText(), "14");
  EXPECT_EQ(names->currentText(), face);
  // The caret moving into other text follows by itself.
  cursor.setPosition(2);
  dlg.GetTer()->setTextCursor(cursor);
  EXPECT_EQ(dlg.GetFontSizeCombo()->currentText(), "10");
  EXPECT_EQ(dlg.OnControlNotify(CTer::kNotifyEvent, 3, QPoint()), 0);
  EXPECT_EQ(dlg.OnControlNotify(0x123, CTer::kEventFont, QPoint()), 0);

  // Choosing a size in the combo applies it to the selection.
  cursor.select(QTextCursor::Document);
  dlg.GetTer()->setTextCursor(cursor);
  QComboBox* sizes = dlg.GetFontSizeCombo();
  // The item data is the size in points: 36 pt is written as \fs72. setCurrentIndex does not emit
  // activated, which Qt keeps for the user's choice, so the test emits it.
  sizes->setCurrentIndex(sizes->findData(36));
  emit sizes->activated(sizes->currentIndex());
  const std::string resized = *dlg.GetTer()->GetTextBlock(nullptr);
  // The two runs stay separate groups: the new size covers the whole selection but leaves each run
  // its own font.
  EXPECT_NE(resized.find("\\fs72 small }"), std::string::npos) << resized;
  EXPECT_NE(resized.find("\\fs72 fourteen}"), std::string::npos) << resized;
}

TEST_F(RtfEditorDlgTest, LayoutGivesTheControlTheClientAreaBelowTheToolbar) {
  // OnSize keeps the host's height and only stretches its width, so the height is fixed here to
  // get known numbers.
  dlg.GetToolbarHost()->resize(dlg.GetToolbarHost()->width(), 26);
  dlg.OnSize(640, 600);
  // With a 26 pixel toolbar the control starts at 26 - 2 = 24 and is 600 - 26 = 574 high. It tucks
  // 2 pixels under the toolbar and ends 2 pixels above the bottom edge.
  EXPECT_EQ(dlg.GetTer()->geometry(), QRect(0, 24, 640, 574));
  EXPECT_EQ(dlg.GetToolbarHost()->geometry(), QRect(0, 0, 640, 26));
  EXPECT_TRUE(dlg.GetToolbarHost()->isVisible());

  // Toolbar 129 with its combos in place of their buttons.
  const std::vector<int> ids = dlg.GetToolbarHost()->GetToolBar()->GetButtonIds();
  EXPECT_EQ(ids,
            (std::vector<int>{57600, 57601, 57603, 0,     57607, 53717, 0,     57635, 57634, 57637, 0,
                              53638, 32781, 53694, 0,     32777, 32785, 32787, 32788, 0,     53648, 53650,
                              53649, 0,     53656, 53657, 53658, 0,     53654, 53711, 0,     57664}));
  EXPECT_EQ(dlg.GetZoomCombo()->currentText(), "100%");
  EXPECT_EQ(dlg.GetZoomCombo()->count(), 7);
  EXPECT_EQ(dlg.GetFontSizeCombo()->count(), 16);
  EXPECT_EQ(dlg.GetFontNameCombo()->GetSelectedBackground(), QColor(0xFF, 0xFF, 0xBB));

  // Choosing a zoom changes the display, not the text.
  const std::string before = *dlg.GetTer()->GetTextBlock(nullptr);
  QComboBox* zoom = dlg.GetZoomCombo();
  zoom->setCurrentIndex(zoom->findData(200));
  emit zoom->activated(zoom->currentIndex());
  EXPECT_EQ(dlg.GetTer()->GetZoom(), 200);
  EXPECT_EQ(*dlg.GetTer()->GetTextBlock(nullptr), before);
  EXPECT_FALSE(dlg.GetTer()->IsModified());

  // The control's message-box requests: shown over the control when they have a text.
  EXPECT_EQ(dlg.OnMessageBoxRequest(QString(), QStringLiteral("RTF")), 0);
  QString shown;
  // The request below blocks in the box's own event loop. This timer, queued beforehand, fires
  // inside that loop, notes the title and text and closes the box.
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->windowTitle() + "|" + box->text();
      box->accept();
    }
  });
  EXPECT_EQ(dlg.OnMessageBoxRequest(QStringLiteral("Not found"), QStringLiteral("RTF")), 1);
  EXPECT_EQ(shown, "RTF|Not found");

  dlg.resize(1040, 600);
  const std::vector<uint8_t> fixture = testsupport::ReadBytes(testsupport::DataPath("rtf/written.rtf"));
  ASSERT_TRUE(dlg.GetTer()->SetTextFromBlock(std::string(fixture.begin(), fixture.end())));
  QApplication::processEvents();
  const QImage shot = dlg.grab().toImage();
  ASSERT_FALSE(shot.isNull());
  shot.save("RtfEditorDialog488.png");
}

TEST_F(RtfEditorDlgTest, MenuItemsFollowTheControlsCommandStates) {
  QAction* undo = dlg.FindMenuItem(53638);
  QAction* bold = dlg.FindMenuItem(53648);
  QAction* table = dlg.FindMenuItem(53694);
  QAction* merge = dlg.FindMenuItem(53697);
  ASSERT_TRUE(undo && bold && table && merge);
  EXPECT_EQ(undo->text(), "Undo\tCtrl+Z");
  QMenu* edit = nullptr;
  // Finds the menu by the item it holds, so the test depends neither on the order of the menus nor
  // on their titles.
  for (QAction* top : dlg.GetMenuBar()->actions())
    if (top->menu() && top->menu()->actions().contains(undo)) edit = top->menu();
  ASSERT_TRUE(edit);
  QAction* undoButton = dlg.GetToolbarHost()->GetToolBar()->FindButton(53638);
  ASSERT_TRUE(undoButton);
  dlg.UpdateMenu(edit);
  EXPECT_FALSE(undo->isEnabled());
  // The toolbar button and the menu item share the command id and must show the same state.
  EXPECT_FALSE(undoButton->isEnabled());
  // A table can be inserted outside tables.
  EXPECT_TRUE(dlg.GetToolbarHost()->GetToolBar()->FindButton(53694)->isEnabled());
  Edit();
  dlg.UpdateMenu(edit);
  EXPECT_TRUE(undo->isEnabled());
  EXPECT_TRUE(undoButton->isEnabled());
  // Relies on the action being a child of its menu; with another parent the cast would give null.
  dlg.UpdateMenu(qobject_cast<QMenu*>(table->parent()));
  EXPECT_TRUE(table->isEnabled());
  // The caret is in plain text, so there are no cells to merge.
  EXPECT_FALSE(merge->isEnabled());
  // A disabled command is not sent.
  const std::string before = *dlg.GetTer()->GetTextBlock(nullptr);
  dlg.OnCommand(53697);
  EXPECT_EQ(*dlg.GetTer()->GetTextBlock(nullptr), before);
  // Bold needs a selection to act on, and the check mark is read from the selected text once the
  // menu is updated.
  dlg.GetTer()->selectAll();
  dlg.OnCommand(53648);
  dlg.UpdateMenu(qobject_cast<QMenu*>(bold->parent()));
  EXPECT_TRUE(bold->isChecked());
}

TEST(RtfEditorDlg, RecentFilesAreReadFromTheProfileAndOpened) {
  platform::ScopedMessageRecorder recorder;
  const testsupport::ScratchFolder scratch;
  const std::string longName = scratch.File("a_rather_long_file_name_of_a_rib.rtf");
  testsupport::WriteText(longName, "{\\rtf1 Long}");
  testsupport::WriteText(scratch.File("profile.ini"), "");
  platform::RegistryStore profile(scratch.File("profile.ini"));
  profile.WriteProfileString(CRtfEditorDlg::kRecentSection, "File1", longName);
  // File2 is left out on purpose: the list closes the gap, so File3 becomes the second entry. The
  // file need not exist to be listed.
  profile.WriteProfileString(CRtfEditorDlg::kRecentSection, "File3", "/nonexistent/b.rtf");
  // Taken before the dialog exists; the last check compares with it to show that opening a recent
  // file and pressing OK leave the profile as it was.
  const std::string stored = testsupport::ReadText(scratch.File("profile.ini"));
  CRtfEditorDlg dlg(nullptr);
  dlg.m_pProfile = &profile;
  dlg.show();
  EXPECT_EQ(dlg.GetRecentFiles(), (std::vector<std::string>{longName, "/nonexistent/b.rtf"}));
  QMenu* file = dlg.GetMenuBar()->actions().front()->menu();
  dlg.UpdateMenu(file);
  QStringList texts;
  // The item data holds the command id, and the recent files use ids from ID_FILE_MRU_FIRST
  // upwards. Hidden items are not counted.
  for (QAction* action : file->actions())
    if (action->isVisible() && action->data().toInt() >= CRtfEditorDlg::ID_FILE_MRU_FIRST)
      texts << action->text();
  // The long path loses its folder and its name is cut to 27 characters plus three dots, 30 in
  // all. The other path has 18 characters and is shown whole.
  EXPECT_EQ(texts, (QStringList{"&1 a_rather_long_file_name_of_...", "&2 /nonexistent/b.rtf"}));
  dlg.OnCommand(CRtfEditorDlg::ID_FILE_MRU_FIRST);
  EXPECT_EQ(dlg.GetTer()->toPlainText(), "Long");
  dlg.OnCommand(CRtfEditorDlg::ID_OK);
  EXPECT_EQ(testsupport::ReadText(scratch.File("profile.ini")), stored);
}

TEST_F(RtfEditorDlgTest, StyleComboListsTheTextsStylesAndFollowsTheCaret) {
  // The combo lists styles by their position in the sheet, not by their \s number: Normal has
  // index 0 and Heading, written as \s2, has index 1.
  ASSERT_TRUE(
      dlg.GetTer()->SetTextFromBlock("{\\rtf1{\\stylesheet{\\fs24 Normal;}{\\s2\\qc\\b Heading;}}\\pard "
                                     "plain\\par\\pard\\s2\\qc\\b head\\par}"));
  // The combo is refilled when the Edit menu opens.
  QAction* style = dlg.FindMenuItem(32786);
  ASSERT_TRUE(style);
  dlg.UpdateMenu(qobject_cast<QMenu*>(style->parent()));
  QComboBox* styles = dlg.GetStyleCombo();
  ASSERT_EQ(styles->count(), 2);
  EXPECT_EQ(styles->itemText(1), "Heading");
  QTextCursor cursor = dlg.GetTer()->textCursor();
  cursor.movePosition(QTextCursor::End);
  dlg.GetTer()->setTextCursor(cursor);
  EXPECT_EQ(styles->currentIndex(), 1);
  cursor.movePosition(QTextCursor::Start);
  dlg.GetTer()->setTextCursor(cursor);
  EXPECT_EQ(styles->currentIndex(), 0);
  // Choosing a style applies it to the caret's paragraph.
  emit styles->activated(1);
  EXPECT_EQ(dlg.GetTer()->GetCurrentStyle(), 1);
  const std::string text = *dlg.GetTer()->GetTextBlock(nullptr);
  // A style has two halves and both must arrive: \s2\qc on the paragraph and \b on its characters.
  EXPECT_NE(text.find("\\pard\\s2\\qc{\\f0\\fs24\\b plain}\\par"), std::string::npos) << text;
}

namespace {

// RTF written by other programs that the control's reader refuses.
std::vector<std::string> UnreadableRtf() {
  std::string cells = "{\\rtf1\\trowd";
  // Right edges of the cells, rising from 100 to 10000; the loop below writes one cell for each
  // edge.
  for (int i = 1; i <= 100; ++i) cells += "\\cellx" + std::to_string(100 * i);
  cells += "\\intbl ";
  for (int i = 0; i < 100; ++i) cells += "a\\cell ";
  cells += "\\row}";
  return {"{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Rib 4",
          "{\\rtf1" + std::string(64, '{') + "x" + std::string(64, '}') + "}",
          "{\\rtf1 \\" + std::string(100, 'a') + " x}", "{\\rtf1\\fs12345678901 x}", cells};
}

}  // namespace

TEST(RtfEditorDlg, AnUnreadableTextIsSaidAndGoesBackAsItCameUnlessANewOneIsTyped) {
  for (const std::string& rtf : UnreadableRtf()) {
    SCOPED_TRACE(rtf.substr(0, 60));
    // 0 closes with OK, 1 with Escape and 2 with OK after typing.
    for (const int close : {0, 1, 2}) {
      platform::ScopedMessageRecorder recorder;
      CRtfEditorDlg dlg(nullptr);
      HTextBlock block = std::make_unique<std::string>(rtf);
      dlg.SetText(block);
      dlg.show();
      QApplication::processEvents();
      // Exactly one message has come by the time the dialog is open, before any button is pressed.
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_NE(recorder.messages[0].text.find("could not be read"), std::string::npos);
      EXPECT_TRUE(dlg.IsUnreadable());
      // OK, Escape, or OK after typing a new text.
      if (close == 2) dlg.GetTer()->textCursor().insertText("new text");
      if (close == 1)
        dlg.reject();
      else
        dlg.OnCommand(CRtfEditorDlg::ID_OK);
      dlg.GetText(block);
      ASSERT_TRUE(block);
      if (close == 2)
        EXPECT_NE(block->find("new text"), std::string::npos) << *block;
      else
        EXPECT_EQ(*block, rtf);
    }
  }
  // A text it reads says nothing.
  platform::ScopedMessageRecorder recorder;
  CRtfEditorDlg dlg(nullptr);
  HTextBlock block = std::make_unique<std::string>(kHandedIn);
  dlg.SetText(block);
  dlg.show();
  QApplication::processEvents();
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_FALSE(dlg.IsUnreadable());
}
