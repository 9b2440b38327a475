/*
 * Exercises the diagnostic log from the trace list in memory to the file and the mail that carry
 * it to support. Trace lines, points and exception records gather in a global list; a reported
 * problem shows messages, offers to save drawings, then writes the list with the machine's data to
 * log.txt and hands it over. A fatal signal writes the list directly, and the next start offers
 * that file. The list, the time of the last report, the launcher and the open drawings are global,
 * so the fixture and helpers reset them around each test.
 */
#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "platform/MessageRecorder.h"
#include "platform/Processes.h"
#include "platform/StringTable.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"

using platform::IDNO;
using platform::IDYES;

namespace {

// Records what would be started; answers as told.
class RecordingLauncher : public platform::IProcessLauncher {
 public:
  // Installs itself for as long as it lives and leaves no launcher set at its end, so two of them
  // must not overlap.
  RecordingLauncher() { platform::SetProcessLauncher(this); }
  ~RecordingLauncher() override { platform::SetProcessLauncher(nullptr); }
  bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                     const std::string&) override {
    // The program and its arguments go into one flat list, so a whole command line can be compared
    // at once.
    started.push_back(program);
    for (const auto& arg : args) started.push_back(arg);
    return answer;
  }
  int RunForExitStatus(const std::string& program, const std::vector<std::string>& args,
                       const std::string&) override {
    run.push_back(program);
    run.insert(run.end(), args.begin(), args.end());
    return exitStatus;
  }
  bool OpenWithDesktop(const std::string& pathOrUrl) override {
    opened.push_back(pathOrUrl);
    return answer;
  }
  std::vector<std::string> started, run, opened;
  // What StartDetached and OpenWithDesktop return; the mail hand-off answers with exitStatus
  // instead.
  bool answer = true;
  // What the mail hand-off ends with; -1: it could not be started.
  int exitStatus = -1;
};

class DiagLogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    g_TraceList.clear();
    // Without this, a report from an earlier test could fall within the same minute and silence
    // the next one.
    CDiagLog::m_tLastReport = 0;
    // Points the global temp folder at the scratch folder, where log.txt is then written.
    m_tempFolder.emplace(g_strTempFolder, m_temp.Path());
  }
  void TearDown() override {
    g_TraceList.clear();
    m_tempFolder.reset();
    // A test's drawings are locals and already destroyed here, so the global pointer must not
    // reach the next test.
    SetOpenDrawings(nullptr);
  }
  // Splits at line feeds. A carriage return stays at the end of its line, and text after the last
  // line feed is dropped.
  std::vector<std::string> LogLines() const {
    std::vector<std::string> lines;
    std::string text = testsupport::ReadText(m_temp.File("log.txt")), line;
    for (char c : text) {
      if (c == '\n')
        lines.push_back(line), line.clear();
      else
        line += c;
    }
    return lines;
  }
  testsupport::ScratchFolder m_temp;
  // Optional so that the override begins in SetUp and ends in TearDown, not with the fixture's own
  // lifetime.
  std::optional<testsupport::ScopedValue<std::string>> m_tempFolder;
};

class FakeDrawings : public IOpenDrawings {
 public:
  // The count does not fall after a save; saves tells whether one took place.
  int CountModified() const override { return modified; }
  void SaveModified(std::vector<std::string>* reopen) override {
    ++saves;
    // Names are appended after what the list already holds, and the caller may pass no list.
    if (reopen) reopen->insert(reopen->end(), {"/d/a.ts1", "/d/b.ts1"});
  }
  int modified = 0;
  int saves = 0;
};

}  // namespace

TEST_F(DiagLogTest, TraceKeepsTheLast200Lines) {
  for (int i = 1; i <= 200; ++i) CDiagLog::AddLine("line " + std::to_string(i));
  EXPECT_EQ(g_TraceList.size(), 200u);
  CDiagLog::AddLine("line 201");
  ASSERT_EQ(g_TraceList.size(), 200u);
  EXPECT_EQ(g_TraceList.front(), "line 2");
  EXPECT_EQ(g_TraceList.back(), "line 201");
  // Lines appended directly are trimmed by the next AddLine or AddPoint.
  g_TraceList.push_back("COMPRIMI_UNDO");
  g_TraceList.push_back("COMPRIMI_UNDO_STL");
  EXPECT_EQ(g_TraceList.size(), 202u);
  CDiagLog::AddPoint(1.5, -0.25);
  ASSERT_EQ(g_TraceList.size(), 200u);
  EXPECT_EQ(g_TraceList.front(), "line 5");
  EXPECT_EQ(g_TraceList.back(), "1.5000000, -0.2500000");
}

// The message text and the trace use separate name tables. INVALID_HANDLE and GUARD_PAGE have a
// name in the message but are unknown in the trace.
TEST_F(DiagLogTest, ExceptionTextAndTraceNames) {
  struct Case {
    uint32_t code;
    const char* text;
    bool known;
    const char* traceName;
  } cases[] = {
      {0xC0000008, "Exception INVALID_HANDLE (0xc0000008) at address 0x00401a2b.", true, "UNKNOWN_EXCEPTION"},
      {0xC0000005, "Exception ACCESS_VIOLATION (0xc0000005) at address 0x00401a2b.", true,
       "EXCEPTION_ACCESS_VIOLATION"},
      {0x80000001, "Exception GUARD_PAGE (0x80000001) at address 0x00401a2b.", true, "UNKNOWN_EXCEPTION"},
      {0xC00000FD, "Exception STACK_OVERFLOW (0xc00000fd) at address 0x00401a2b.", true,
       "EXCEPTION_STACK_OVERFLOW"},
      {0xE06D7363, "Unknown exception.", false, "UNKNOWN_EXCEPTION"},
  };
  for (const Case& c : cases) {
    const SExceptionRecord record{c.code, 0x401a2b, nullptr};
    // The translator reports by throwing, so the exception's text is examined in the handler.
    try {
      TranslateSeException(c.code, &record);
    } catch (const CSeException& e) {
      std::string text;
      // Starts at a value other than 0, so the check below shows that Format has set it.
      unsigned help = 99;
      // An unknown code returns false but still fills in a usable text.
      EXPECT_EQ(e.Format(text, &help), c.known) << std::hex << c.code;
      EXPECT_EQ(text, c.text);
      EXPECT_EQ(help, 0u);
    }
    g_TraceList.clear();
    CDiagLog::AddExceptionRecords(&record);
    EXPECT_EQ(g_TraceList, std::deque<std::string>{std::string("EXCEPTION code: ") + c.traceName});
  }
  // A chain gives one line per record, first to last.
  const SExceptionRecord inner{0xC0000094, 0, nullptr};
  // The outer record points to the inner one, so its line comes first.
  const SExceptionRecord outer{0xC0000025, 0, &inner};
  g_TraceList.clear();
  CDiagLog::AddExceptionRecords(&outer);
  EXPECT_EQ(g_TraceList, (std::deque<std::string>{"EXCEPTION code: EXCEPTION_NONCONTINUABLE_EXCEPTION",
                                                  "EXCEPTION code: EXCEPTION_INT_DIVIDE_BY_ZERO"}));
}

// With room for the characters alone the call fails and leaves an empty string; one byte more for
// the terminator makes it succeed. The buffer is filled with 'x' beforehand so that the written
// terminator can be seen.
TEST_F(DiagLogTest, ErrorMessageNeedsRoomForTheTerminator) {
  const SExceptionRecord record{0xC0000008, 0x1000, nullptr};
  const CSeException e(record.nCode, &record);
  std::string text;
  e.Format(text);
  std::vector<char> buffer(text.size() + 1, 'x');
  EXPECT_FALSE(e.GetErrorMessage(buffer.data(), static_cast<unsigned>(text.size())));
  EXPECT_EQ(buffer[0], '\0');
  EXPECT_TRUE(e.GetErrorMessage(buffer.data(), static_cast<unsigned>(buffer.size())));
  EXPECT_EQ(std::string(buffer.data()), text);
  // The unknown-code text counts as a message.
  const CSeException unknown(0x12345678, nullptr);
  char small[32];
  EXPECT_TRUE(unknown.GetErrorMessage(small, sizeof small));
  EXPECT_STREQ(small, "Unknown exception.");
  platform::ScopedMessageRecorder recorder;
  unknown.ReportError();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "Unknown exception.");
}

// Follows one report through its dialogs: the notice, the question about modified drawings, the
// mail offer and the hint to attach the file by hand. The launcher's default status of -1 means
// that no attaching program starts, so the mail goes through the desktop.
TEST_F(DiagLogTest, ReportShowsOncePerMinuteAndMailsTheTraceWithTheMachine) {
  RecordingLauncher launcher;
  FakeDrawings drawings;
  drawings.modified = 1;
  SetOpenDrawings(&drawings);
  platform::ScopedMessageRecorder recorder;
  // Answers are used in the order of the messages: this one closes the notice.
  recorder.QueueAnswer(platform::IDOK);
  recorder.QueueAnswer(IDYES);  // save the drawings
  recorder.QueueAnswer(IDYES);  // mail the log
  CDiagLog::AddLine("CProgettoPageBase::OnSetActive()");
  const SExceptionRecord record{0xC0000005, 0x10, nullptr};
  const CSeException fault(record.nCode, &record);
  std::vector<std::string> reopen;
  ReportExecutionProblem("CCadView::OnMouseMove", &fault, &reopen);

  ASSERT_EQ(recorder.messages.size(), 4u);
  EXPECT_EQ(recorder.messages[0].text, platform::LoadString(63916));
  EXPECT_EQ(recorder.messages[1].text, platform::LoadString(63922));
  EXPECT_EQ(recorder.messages[1].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(recorder.messages[2].text, platform::LoadString(63919));
  // Without a hand-off that attaches files: the mail names the file and the user is told to
  // attach it; no thanks.
  EXPECT_EQ(recorder.messages[3].text,
            platform::FormatWithPath("MailAttachLogByHand", m_temp.File("log.txt")));
  EXPECT_EQ(drawings.saves, 1);
  EXPECT_EQ(reopen, (std::vector<std::string>{"/d/a.ts1", "/d/b.ts1"}));

  // The log: the product line first, the error line last of the machine's lines, then the trace.
  const std::vector<std::string> lines = LogLines();
  // The checks below count back from the end, so the list has to be long enough.
  ASSERT_GE(lines.size(), 8u);
  EXPECT_EQ(lines[0], "Quorvel Mold v1 - 1.02");
  EXPECT_EQ(lines[1].rfind("OSVERSIONINFO: dwMajorVersion=", 0), 0u);
  EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                         [](const std::string& l) { return l.rfind("Installed RAM: ", 0) == 0; }),
            lines.end());
  // "Error: %s\r\n" ends in a line feed of its own.
  EXPECT_EQ(lines[lines.size() - 5].rfind("Error: ", 0), 0u);
  EXPECT_EQ(lines[lines.size() - 4], "");
  EXPECT_EQ(lines[lines.size() - 3], "CProgettoPageBase::OnSetActive()");
  EXPECT_EQ(lines[lines.size() - 2], "CCadView::OnMouseMove");
  EXPECT_EQ(lines[lines.size() - 1], "Exception ACCESS_VIOLATION (0xc0000005) at address 0x00000010.");
  ASSERT_EQ(launcher.opened.size(), 1u);
  const std::string& mail = launcher.opened[0];
  EXPECT_EQ(mail.rfind(std::string("mailto:") + CDiagLog::kSupportAddress + "?subject=", 0), 0u);
  EXPECT_NE(mail.find("log.txt"), std::string::npos);
  EXPECT_EQ(mail.find("attached"), std::string::npos) << "no attachment is claimed";
  // The mail address carries the body percent-encoded, so blanks appear as %20.
  EXPECT_NE(mail.find("please%20attach%20the%20file"), std::string::npos) << mail;

  // Within a minute of the last report nothing is shown or traced.
  const size_t traced = g_TraceList.size();
  // The same fault again at another place. The trace must not grow either, so the check for the
  // minute comes before anything is added.
  ReportExecutionProblem("CCadView::OnLButtonDown", &fault, nullptr);
  EXPECT_EQ(recorder.messages.size(), 4u);
  EXPECT_EQ(g_TraceList.size(), traced);
  EXPECT_EQ(launcher.opened.size(), 1u);
}

// With no modified drawing the save question is left out, and without a fault the trace gets only
// the place. Refusing the mail leaves no file behind.
TEST_F(DiagLogTest, RefusedOffersWriteNothing) {
  RecordingLauncher launcher;
  FakeDrawings drawings;
  SetOpenDrawings(&drawings);
  platform::ScopedMessageRecorder recorder;
  recorder.QueueAnswer(platform::IDOK);
  recorder.QueueAnswer(IDNO);  // no mail
  ReportExecutionProblem("here", nullptr, nullptr);
  // No modified drawing: no save question.
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[1].text, platform::LoadString(63919));
  EXPECT_FALSE(testsupport::Exists(m_temp.File("log.txt")));
  EXPECT_TRUE(launcher.opened.empty());
  EXPECT_EQ(g_TraceList, std::deque<std::string>{"here"});

  // Two mailings put the machine's lines twice at the head of the trace.
  recorder.QueueAnswer(IDYES);
  CDiagLog::SendByMail();
  const size_t once = g_TraceList.size();
  recorder.QueueAnswer(IDYES);
  CDiagLog::SendByMail();
  // If the machine's part has M lines, the first mailing leaves M + 1 with "here" and the second
  // 2M + 1, which is 2 * (M + 1) - 1. With M = 8 that is 9 and then 17.
  EXPECT_EQ(g_TraceList.size(), 2 * once - 1);
  EXPECT_EQ(g_TraceList[0], "Quorvel Mold v1 - 1.02");
  // Index once - 1 is M, where the block of the first mailing begins after the newer one.
  EXPECT_EQ(g_TraceList[once - 1], "Quorvel Mold v1 - 1.02");
  EXPECT_EQ(g_TraceList.back(), "here");
  // A desktop without a mail program: the log stays written and the user is told.
  launcher.answer = false;
  recorder.QueueAnswer(IDYES);
  CDiagLog::SendByMail();
  EXPECT_EQ(recorder.messages.back().text, platform::LoadString(61840));
  EXPECT_TRUE(testsupport::Exists(m_temp.File("log.txt")));
}

// The program that can attach the file is tried first in each case. Status 0 ends the matter with
// thanks; any other status here leads to a plain mail address, and if the desktop refuses that as
// well, the user is told.
TEST_F(DiagLogTest, TheMailHandOffAttachesTheLogAndThanksOnlyWhenItTookIt) {
  struct Case {
    int exitStatus;
    bool desktop;
    const char* last;  // the message after the mail offer
    // Whether the desktop is asked to open a mail address after the hand-off failed.
    bool mailto;
  };
  const std::string log = m_temp.File("log.txt");
  const Case cases[] = {
      {0, true, "63920", false},                // attached: thanks
      {4, true, "MailAttachLogByHand", true},   // the mail program refused it: a plain address
      {-1, true, "MailAttachLogByHand", true},  // no xdg-email
      {3, false, "61840", true},                // nothing takes mail
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.exitStatus);
    // Made anew for each case, so that its lists hold just this mailing.
    RecordingLauncher launcher;
    launcher.exitStatus = c.exitStatus;
    launcher.answer = c.desktop;
    platform::ScopedMessageRecorder recorder;
    recorder.QueueAnswer(IDYES);
    CDiagLog::SendByMail();
    ASSERT_TRUE(testsupport::Exists(log));
    const std::vector<std::string> run = {
        CDiagLog::kMailProgram,      "--utf8",   "--subject", platform::LoadString(63917), "--body",
        platform::LoadString(63918), "--attach", log,         CDiagLog::kSupportAddress};
    EXPECT_EQ(launcher.run, run);
    EXPECT_EQ(launcher.opened.size(), c.mailto ? 1u : 0u);
    ASSERT_EQ(recorder.messages.size(), 2u);
    // This text needs the log's path filled in; the others are loaded by their key alone.
    const std::string last = std::string(c.last) == "MailAttachLogByHand"
                                 ? platform::FormatWithPath(c.last, log)
                                 : platform::LoadString(c.last);
    EXPECT_EQ(recorder.messages[1].text, last);
  }
}

// The crash happens in a child process, so the parent's trace stays as it was and the log file is
// all that passes between them, as between two runs of the program.
TEST_F(DiagLogTest, FatalSignalLeavesTheTraceForTheNextStart) {
  const std::string log = m_temp.File("log.txt");
  EXPECT_EXIT(
      {
        CDiagLog::SetFatalLogPath(log);
        CDiagLog::InstallFatalSignalHandlers();
        CDiagLog::AddLine("CFuselage::BuildMold()");
        std::raise(SIGSEGV);
      },
      ::testing::KilledBySignal(SIGSEGV), "");
  // The header comes first, then the trace, then a line for the signal: SIGSEGV is written as an
  // access violation. None of the machine's data is in the file yet.
  EXPECT_EQ(testsupport::ReadText(log),
            std::string(CDiagLog::kFatalLogHeader) +
                "\nCFuselage::BuildMold()\nEXCEPTION code: EXCEPTION_ACCESS_VIOLATION\n");
  EXPECT_EXIT(
      {
        CDiagLog::SetFatalLogPath(log);
        CDiagLog::InstallFatalSignalHandlers();
        volatile int zero = 0;
        std::raise(SIGFPE);
        (void)zero;
      },
      ::testing::KilledBySignal(SIGFPE), "");
  // A SIGFPE is written under the name of an invalid floating-point operation.
  EXPECT_NE(testsupport::ReadText(log).find("EXCEPTION code: EXCEPTION_FLT_INVALID_OPERATION\n"),
            std::string::npos);

  // The next start offers it: Yes mails it with the machine's lines in front.
  RecordingLauncher launcher;
  platform::ScopedMessageRecorder recorder;
  recorder.QueueAnswer(IDYES);
  EXPECT_TRUE(CDiagLog::OfferFatalLog());
  ASSERT_GE(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, platform::LoadString(63919));
  std::vector<std::string> lines = LogLines();
  ASSERT_GE(lines.size(), 3u);
  // Mailing has rewritten the file, so it now begins with the product line instead of the fatal
  // log header.
  EXPECT_EQ(lines[0], "Quorvel Mold v1 - 1.02");
  EXPECT_EQ(lines.back(), "EXCEPTION code: EXCEPTION_FLT_INVALID_OPERATION");
  EXPECT_EQ(launcher.opened.size(), 1u);
  // Mailed once, it is not offered again.
  EXPECT_FALSE(CDiagLog::OfferFatalLog());
  // The count is still the offer and the hint to attach by hand; the second call showed nothing.
  EXPECT_EQ(recorder.messages.size(), 2u);

  // No: the log goes.
  testsupport::WriteText(log, std::string(CDiagLog::kFatalLogHeader) + "\nx\n");
  recorder.QueueAnswer(IDNO);
  // True means that the offer was made, not that it was accepted.
  EXPECT_TRUE(CDiagLog::OfferFatalLog());
  EXPECT_FALSE(testsupport::Exists(log));
  EXPECT_EQ(launcher.opened.size(), 1u);
}

// A path that is not absolute names no log: the fatal-signal path then writes nothing.
TEST(DiagLogPath, OnlyAnAbsoluteFatalLogPathIsKept) {
  // The path is static, so it is cleared on leaving the test, even when an assertion ends it
  // early.
  struct ClearPath {
    ~ClearPath() { CDiagLog::SetFatalLogPath(std::string()); }
  } clearPath;
  for (const char* path : {"log.txt", "Temp/log.txt", ""}) {
    // A good path is set first, so the empty result shows that a relative one clears it and does
    // not just leave it in place.
    CDiagLog::SetFatalLogPath("/tmp/kept/log.txt");
    CDiagLog::SetFatalLogPath(path);
    EXPECT_EQ(CDiagLog::GetFatalLogPath(), "") << path;
  }
  CDiagLog::SetFatalLogPath("/tmp/kept/log.txt");
  EXPECT_EQ(CDiagLog::GetFatalLogPath(), "/tmp/kept/log.txt");
}
