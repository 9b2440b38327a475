// The simulation package's hand-off: a stand-in simulator started from the install folder reads
// the package from the shared block "ClipboardTessaroSim" ([u32 length + 4][stream]); a missing
// simulator is named with its path.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <string>

#include "SimJobFixture.h"
#include "cam/document/SimulateToolpaths.h"
#include "cam/toolpaths/SimPackage.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/Processes.h"
#include "shell/HandOff.h"

namespace fs = std::filesystem;

namespace {

bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000) {
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < timeoutMs) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

// The temporary folder (where shared blocks get their keys) and the receiver's variables private
// to the test; the hand-off bound to an install folder of the scratch folder.
class SimHandOff : public CamDocTest {
 protected:
  void SetUp() override {
    CamDocTest::SetUp();
    for (const char* name : {"TMPDIR", "QM_RECEIVER_OUT", "QM_RECEIVER_BLOCK"}) {
      const char* old = std::getenv(name);
      m_savedEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    fs::create_directories(File("tmp"));
    fs::create_directories(Install());
    setenv("TMPDIR", File("tmp").c_str(), 1);
    setenv("QM_RECEIVER_OUT", File("simulator").c_str(), 1);
    setenv("QM_RECEIVER_BLOCK", CHandOffMappings::kSimulatorMapping, 1);
    m_pMappings = std::make_unique<CHandOffMappings>(Install());
    platform::SetViewerHandOff(m_pMappings.get());
    m_job = BuildSimJob(m_doc);
    m_choice.m_nWhich = CToolpathExportChoice::kSelected;
    m_choice.m_nSelectedId = 12;
  }
  void TearDown() override {
    platform::SetViewerHandOff(nullptr);
    m_pMappings.reset();
    for (const auto& [name, value] : m_savedEnv) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    CamDocTest::TearDown();
  }
  std::string Install() const { return File("install/"); }

  CDocCamData m_doc;
  SimJob m_job;
  CSimulationChoice m_choice;
  std::unique_ptr<CHandOffMappings> m_pMappings;

 private:
  std::map<std::string, std::optional<std::string>> m_savedEnv;
};

TEST_F(SimHandOff, SimulatorReadsThePackageFromTheSharedBlock) {
  fs::create_symlink(QM_HANDOFF_RECEIVER, Install() + CHandOffMappings::kSimulatorProgram);
  platform::ScopedMessageRecorder recorder;
  CSimPackage expected;
  BuildSimPackage(m_doc, m_choice, expected);
  platform::CMemoryFile stream;
  expected.Write(stream);
  ASSERT_GT(expected.m_Points.GetSize(), 10);

  EXPECT_TRUE(SimulateToolpaths(m_doc, m_choice));
  const std::string out = File("simulator");
  ASSERT_TRUE(WaitFor([&] { return fs::exists(out + ".data") && fs::exists(out); }));
  const std::string data = testsupport::ReadText(out + ".data");
  EXPECT_EQ(data.size(), stream.GetLength());
  EXPECT_TRUE(data == std::string(stream.GetData().begin(), stream.GetData().end()));
  EXPECT_EQ(data.substr(0, 9), std::string("\x05\0\0\0v1.00", 9));
  // Started by its absolute path without arguments, the block kept for it.
  EXPECT_EQ(testsupport::ReadText(out), "");
  EXPECT_EQ(m_pMappings->GetMappingCount(), 1u);
  EXPECT_TRUE(recorder.messages.empty());
  EXPECT_EQ(recorder.m_nWaitDepth, 0);
}

TEST_F(SimHandOff, MissingSimulatorIsNamedWithItsPath) {
  platform::ScopedMessageRecorder recorder;
  EXPECT_FALSE(SimulateToolpaths(m_doc, m_choice));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "Impossible to run the file '" + Install() + "Ostrid.exe'");
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
}

}  // namespace
