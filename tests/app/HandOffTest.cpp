#include <QApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>
#include <functional>
#include <thread>

#include "StartupFixture.h"
#include "app/MainFrame.h"
#include "platform/BinaryStream.h"
#include "platform/LocalMessages.h"
#include "platform/MessageRecorder.h"
#include "platform/Processes.h"
#include "platform/RegistryStore.h"
#include "platform/SharedMemory.h"
#include "platform/StringTable.h"
#include "shell/HandOff.h"

namespace fs = std::filesystem;

namespace {

// Pumps events until done() or the time is up; the time taken in ms.
qint64 WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
  // The caller gets the time taken whether or not the condition came true, so it has to check the
  // result itself afterwards. Pumping rather than sleeping lets the timers and window messages of
  // this thread run meanwhile.
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QApplication::processEvents(QEventLoop::AllEvents, 20);
  return clock.elapsed();
}

// The user's scratch folders of StartupFixture, with the temporary folder (where shared blocks
// get their keys) private to the test too, and the stand-in receiver in the install folder.
class HandOffTest : public StartupFixture {
 protected:
  // The old environment is noted before anything is changed. The receiver is linked under the
  // viewer's program name, so a start from the install folder runs it in the viewer's place.
  void SetUp() override {
    StartupFixture::SetUp();
    const char* old = std::getenv("TMPDIR");
    // An unset variable is kept as nullopt, which tells it apart from one set to an empty string.
    m_savedEnv["TMPDIR"] = old ? std::optional<std::string>(old) : std::nullopt;
    for (const char* name : {"QM_RECEIVER_OUT", "QM_RECEIVER_BLOCK"}) m_savedEnv[name] = std::nullopt;
    fs::create_directories(Home() + "tmp");
    fs::create_directories(Home() + "install");
    setenv("TMPDIR", (Home() + "tmp").c_str(), 1);
    fs::create_symlink(QM_HANDOFF_RECEIVER, Home() + "install/" + CHandOffMappings::kViewerProgram);
  }
  std::string Install() const { return Home() + "install/"; }
  static bool Exists(const std::string& path) { return fs::exists(path); }
};

// The length comes from the string object, so zero bytes inside a scene are kept.
platform::CMemoryFile MemoryFile(const std::string& bytes) {
  return platform::CMemoryFile(std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

}  // namespace

TEST_F(HandOffTest, ViewerReadsTheBlockAndItGoesFiveSecondsAfterTheLastHandOff) {
  TestApp app(Install());
  platform::ScopedMessageRecorder recorder;
  const std::string out = Home() + "viewer1";
  setenv("QM_RECEIVER_OUT", out.c_str(), 1);
  setenv("QM_RECEIVER_BLOCK", CHandOffMappings::kViewerMapping, 1);
  // The length is given because the text holds a zero byte: 9 characters, the three bytes 0, 1 and
  // 255, then 6 characters make 18. Without it the string would end after "k3v scene".
  const std::string scene("k3v scene\0\x01\xff bytes", 18);
  platform::CMemoryFile file = MemoryFile(scene);
  // Model code reaches the application's hand-off through the platform.
  ASSERT_TRUE(
      platform::Run3DViewer(file, CHandOffMappings::kViewerMapping, CHandOffMappings::kViewerProgram));
  // A hand-off that succeeds leaves the caller's memory file empty.
  EXPECT_EQ(file.GetLength(), 0u);
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 1u);
  EXPECT_TRUE(app.GetHandOffMappings().IsReleaseTimerRunning());
  WaitFor([&] { return Exists(out + ".data"); });
  EXPECT_EQ(testsupport::ReadText(out + ".data"), scene);
  EXPECT_EQ(testsupport::ReadText(out), "");  // started without arguments
  EXPECT_TRUE(recorder.messages.empty());

  // A second hand-off within five seconds releases the first block: the name is free again.
  const std::string out2 = Home() + "viewer2";
  setenv("QM_RECEIVER_OUT", out2.c_str(), 1);
  platform::CMemoryFile second = MemoryFile("second scene");
  ASSERT_TRUE(app.Run3DViewer(second, CHandOffMappings::kViewerMapping, CHandOffMappings::kViewerProgram));
  // The count stays at 1 instead of rising to 2, since the second block replaced the first under
  // the same name.
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 1u);
  WaitFor([&] { return Exists(out2 + ".data"); });
  EXPECT_EQ(testsupport::ReadText(out2 + ".data"), "second scene");
  // The bound is 3000 ms and not 5000 because part of the five seconds has already gone by while
  // the receiver's file was awaited. If the 8000 ms run out instead, the count below is not 0 and
  // the test fails.
  const qint64 waited = WaitFor([&] { return !app.GetHandOffMappings().IsReleaseTimerRunning(); }, 8000);
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 0u);
  EXPECT_GE(waited, 3000);
  EXPECT_FALSE(platform::ReadSharedMemoryData(CHandOffMappings::kViewerMapping).has_value());
  EXPECT_TRUE(recorder.messages.empty());
}

TEST_F(HandOffTest, RefusedHandOffsTellWhy) {
  TestApp app(Install());
  platform::ScopedMessageRecorder recorder;
  const std::string out = Home() + "viewer";
  setenv("QM_RECEIVER_OUT", out.c_str(), 1);

  // A name another program holds: 64630 and nothing starts.
  platform::SharedBlock::ECreate created;
  // The block lives as long as this variable, so the name stays taken during the hand-off below.
  auto held = platform::SharedBlock::Create("ClipboardHeld", 16, &created);
  ASSERT_EQ(created, platform::SharedBlock::ECreate::created);
  platform::CMemoryFile file = MemoryFile("scene");
  EXPECT_FALSE(app.Run3DViewer(file, "ClipboardHeld", CHandOffMappings::kViewerProgram));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, platform::LoadString(64630));
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  // A refused name leaves no block behind to be released later.
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 0u);

  // An empty memory file: 64631.
  platform::CMemoryFile empty;
  EXPECT_FALSE(app.Run3DViewer(empty, "ClipboardEmpty", CHandOffMappings::kViewerProgram));
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[1].text, "Impossible to communicate with the Viewer, system problem");

  // A missing program: 64502 with its path; the block is kept until the timer releases it.
  platform::CMemoryFile scene = MemoryFile("scene");
  EXPECT_FALSE(app.Run3DViewer(scene, "ClipboardMissing", "NoSuchViewer.exe"));
  ASSERT_EQ(recorder.messages.size(), 3u);
  EXPECT_EQ(recorder.messages[2].text, "Impossible to run the file '" + Install() + "NoSuchViewer.exe'");
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 1u);
  EXPECT_EQ(platform::ReadSharedMemoryData("ClipboardMissing"),
            std::vector<uint8_t>({'s', 'c', 'e', 'n', 'e'}));
  // No second hand-off follows here, so the count can reach 0 only through the timer.
  WaitFor([&] { return app.GetHandOffMappings().GetMappingCount() == 0; }, 8000);
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 0u);
  // A condition that is never true makes this a fixed wait of 300 ms. It gives a receiver started
  // by mistake time to write its file before the absence of that file is checked.
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(Exists(out));
}

TEST_F(HandOffTest, ReceiverReadsNoMoreThanTheBlock) {
  // A count beyond the block, or below its own four bytes, gives nothing.
  for (uint32_t count : {4u, 9u, 3u, 10u, 0xFFFFFFFFu}) {
    platform::SharedBlock::ECreate created;
    // Nine bytes are a count of four and five of data, and the count includes itself: 4 gives
    // empty data, 9 gives "abcde", while 3 and 10 are just out of range. The block goes at the end
    // of each pass, so the next one can create the name anew.
    auto block = platform::SharedBlock::Create("ClipboardCount", 9, &created);
    ASSERT_TRUE(block);
    // The count is stored lowest byte first, so 9 becomes 9, 0, 0, 0 whatever the byte order of
    // the machine.
    for (int i = 0; i < 4; ++i) block->Data()[i] = static_cast<uint8_t>(count >> (8 * i));
    std::memcpy(block->Data() + 4, "abcde", 5);
    const auto data = platform::ReadSharedMemoryData("ClipboardCount");
    if (count == 4u)
      EXPECT_EQ(data, std::vector<uint8_t>{});
    else if (count == 9u)
      EXPECT_EQ(data, std::vector<uint8_t>({'a', 'b', 'c', 'd', 'e'}));
    else
      EXPECT_FALSE(data.has_value()) << count;
  }
}

TEST_F(HandOffTest, RunningSiblingGetsTheNameAndNothingStarts) {
  TestApp app(Install());
  const std::string served = Home() + "served", started = Home() + "started";
  setenv("QM_RECEIVER_OUT", started.c_str(), 1);
  // A program that could be started is recorded on purpose: only then does the missing "started"
  // file show that the running sibling was preferred.
  platform::RegistryStore("TessaroTeam software", "TessaroLe")
      .WriteProfileString("Installazione", "ExeFileName", QM_HANDOFF_RECEIVER);
  QProcess sibling;
  sibling.start(QM_HANDOFF_RECEIVER,
                {"--serve", "TessaroTest", "NomeFileTest", QString::fromStdString(served)});
  ASSERT_TRUE(sibling.waitForStarted());
  // The sibling must be listening before the name is sent, or the launcher would not find it
  // running.
  WaitFor([&] { return Exists(served + ".ready"); });
  ASSERT_TRUE(Exists(served + ".ready"));

  CSiblingLauncher launcher(app.GetHandOffMappings(), "TessaroTest", "NomeFileTest");
  EXPECT_TRUE(launcher.IsSiblingAvailable());
  launcher.OpenInSibling(Home() + "Temp Drawing.ts1");
  WaitFor([&] { return Exists(served); });
  EXPECT_EQ(testsupport::ReadText(served), Home() + "Temp Drawing.ts1");
  // The name travels in a shared block, which is held and timed like a scene.
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 1u);
  EXPECT_TRUE(app.GetHandOffMappings().IsReleaseTimerRunning());
  sibling.waitForFinished(5000);
  WaitFor([] { return false; }, 300);
  EXPECT_FALSE(Exists(started));
}

TEST_F(HandOffTest, RecordedSiblingStartsWithTheNameAsOneArgument) {
  TestApp app(Install());
  const std::string started = Home() + "started";
  setenv("QM_RECEIVER_OUT", started.c_str(), 1);
  // A bare name without a recorded folder is not looked up along the search path.
  platform::RegistryStore("TessaroTeam software", "TessaroPro")
      .WriteProfileString("Installazione", "ExeFileName", "sh");
  // The same launcher is asked before and after the registry is written below, so it must look the
  // program up at each call and not keep its first answer.
  CSiblingLauncher launcher(app.GetHandOffMappings(), "TessaroNone", "NomeFileNone");
  EXPECT_FALSE(launcher.IsSiblingAvailable());
  EXPECT_EQ(launcher.FindSiblingExe(), "");

  const fs::path receiver(QM_HANDOFF_RECEIVER);
  // The useless TessaroPro entry is left in place, so it must not hide a good TessaroLe one.
  platform::RegistryStore le("TessaroTeam software", "TessaroLe");
  le.WriteProfileString("Installazione", "ExeFileName", receiver.filename().string());
  le.WriteProfileString("Installazione", "Path", receiver.parent_path().string());
  EXPECT_TRUE(launcher.IsSiblingAvailable());
  EXPECT_EQ(launcher.FindSiblingExe(), receiver.string());

  // Spaces, quotes, a semicolon and a command substitution would be split or run if a shell saw
  // the name. It has to arrive whole as a single argument.
  const std::string name = Home() + "My \"quoted\" drawing $(touch x); 1.ts1";
  launcher.OpenInSibling(name);
  WaitFor([&] { return Exists(started); });
  EXPECT_EQ(testsupport::ReadText(started), name + "\n");
  // A relative name reaches the program as the absolute path, never as an option.
  EXPECT_EQ(CSiblingLauncher::SiblingArguments("-rf"),
            std::vector<std::string>{(fs::current_path() / "-rf").string()});
  // Here the name goes as an argument, so no shared block is made.
  EXPECT_EQ(app.GetHandOffMappings().GetMappingCount(), 0u);
}

TEST_F(HandOffTest, NoSiblingLeavesTheFileToTheDesktop) {
  TestApp app(Install());
  // This launcher records the calls instead of acting on them, so the test opens no desktop
  // program and the file need not exist.
  struct Launcher : platform::IProcessLauncher {
    bool StartDetached(const std::string&, const std::vector<std::string>&, const std::string&) override {
      ++starts;
      return true;
    }
    bool OpenWithDesktop(const std::string& path) override {
      opened.push_back(path);
      return true;
    }
    int starts = 0;
    std::vector<std::string> opened;
  } recording;
  platform::SetProcessLauncher(&recording);
  CSiblingLauncher launcher(app.GetHandOffMappings(), "TessaroNone", "NomeFileNone");
  launcher.OpenInSibling("/d/Drawing.ts1");
  // The launcher was installed by address and is a local object, so it is taken out before it goes
  // out of scope.
  platform::SetProcessLauncher(nullptr);
  EXPECT_EQ(recording.opened, std::vector<std::string>{"/d/Drawing.ts1"});
  EXPECT_EQ(recording.starts, 0);
}

TEST_F(HandOffTest, FrameTakesTheHandOverMessageAndSendersWaitABoundedTime) {
  TestApp app;
  ASSERT_TRUE(app.InitInstance());
  CMainFrame& frame = *app.GetMainWnd();
  ASSERT_TRUE(frame.IsTakingMessages());
  EXPECT_FALSE(frame.IsTopmostTimerRunning());
  bool answered = false;
  // The sender blocks until it is answered, and the frame answers only while this thread pumps
  // events, so the sending needs a thread of its own. The block stays in scope until the answer,
  // so the frame can still read it.
  std::thread sibling([&] {
    auto block = platform::SharedBlock::Create(CMainFrame::kHandOverMapping, 32, nullptr);
    if (!block) return;
    // The path has 20 characters; copying 21 bytes takes the closing zero along, within the 32 of
    // the block.
    std::memcpy(block->Data(), "/no/such/Drawing.ts1", 21);
    answered = platform::SendWindowMessage(CMainFrame::kWindowName, platform::kWmUserHandOver);
  });
  WaitFor([&] { return frame.IsTopmostTimerRunning(); });
  sibling.join();
  // The flag is a plain bool, so it may be read only after the join.
  EXPECT_TRUE(answered);
  EXPECT_TRUE(frame.IsTopmostTimerRunning());

  // A window that takes the connection but never answers: the sender gives up in its time.
  platform::CMessageWindow hung;
  // The window listens on this same thread, which the send below keeps busy, so no answer can
  // come.
  ASSERT_TRUE(hung.Listen("HungSibling"));
  QElapsedTimer clock;
  clock.start();
  EXPECT_FALSE(platform::SendWindowMessage("HungSibling", platform::kWmUserHandOver, 300));
  // The limit is well above the 300 ms asked for, to leave room for a slow machine.
  EXPECT_LT(clock.elapsed(), 2000);
  // A second frame does not take a name a running one holds.
  platform::CMessageWindow second;
  EXPECT_FALSE(second.Listen(CMainFrame::kWindowName));
  app.ExitInstance();
}
