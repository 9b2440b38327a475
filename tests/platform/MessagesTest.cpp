/*
 * Checks that a ScopedMessageRecorder, while it lives, stands in for the user interface behind
 * MessageBox, WaitCursor, Beep and CreateProgress, so a test can read what was shown and script
 * the replies. Its scope matters: once it is destroyed, GetUserInterface gives the earlier object
 * again.
 */
#include <gtest/gtest.h>

#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"

using namespace platform;

TEST(UserMessages, RecorderCapturesTextsAndAnswersFromItsScript) {
  ScopedMessageRecorder rec;
  rec.QueueAnswer(IDNO);
  EXPECT_EQ(MessageBox("Save?", MsgIcon::Question, MsgButtons::YesNoCancel), IDNO);
  // The one queued answer was used up by the first box, so this box gets the recorder's default
  // for its buttons: IDYES for YesNo, and IDOK for the next one.
  EXPECT_EQ(MessageBox("Again?", MsgIcon::Question, MsgButtons::YesNo), IDYES);
  EXPECT_EQ(MessageBox(57344u, MsgIcon::Information), IDOK);
  ASSERT_EQ(rec.messages.size(), 3u);
  EXPECT_EQ(rec.messages[0].text, "Save?");
  EXPECT_EQ(rec.messages[2].text, "Quorvel Mold");
  EXPECT_EQ(rec.messages[2].icon, MsgIcon::Information);
  {
    WaitCursor wait;
    EXPECT_EQ(rec.m_nWaitDepth, 1);
  }
  EXPECT_EQ(rec.m_nWaitDepth, 0);
  Beep();
  Beep();
  EXPECT_EQ(rec.m_nBeepCount, 2);
  EXPECT_EQ(rec.messages.size(), 3u) << "a beep shows no message";
}

TEST(UserMessages, ProgressStopsWhenScriptedAndBindingIsRestored) {
  IUserInterface* before = &GetUserInterface();
  {
    ScopedMessageRecorder rec;
    rec.StopProgressAfter(2);
    auto progress = GetUserInterface().CreateProgress("Working...", ProgressKind::Stoppable);
    progress->SetPosition(1, 10);
    // Two steps are allowed: the stop request is still off after the first SetPosition and on
    // after the second.
    EXPECT_FALSE(progress->IsStopRequested());
    progress->SetPosition(2, 10);
    EXPECT_TRUE(progress->IsStopRequested());
    EXPECT_EQ(rec.progressCaptions, std::vector<std::string>{"Working..."});
  }
  EXPECT_EQ(&GetUserInterface(), before);
}
