// The viewer hand-off with its kept blocks, and the sibling CAD program's launcher.
#include "shell/HandOff.h"

#include <QTimer>

#include <cstring>
#include <filesystem>
#include <new>

#include "platform/BinaryStream.h"
#include "platform/FileLookup.h"
#include "platform/LocalMessages.h"
#include "platform/RegistryStore.h"
#include "platform/SharedMemory.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/DiagLog.h"
#include "shell/SeException.h"

using namespace platform;

namespace {

constexpr unsigned kIdsRunFailed = 64502;
constexpr unsigned kIdsViewerOwned = 64630;
constexpr unsigned kIdsViewerSystemProblem = 64631;
constexpr const char* kRegistryKey = "TessaroTeam software";
constexpr const char* kInstallSection = "Installazione";

// A relative name would be read against the current folder, and one starting with '-' as an
// option: the receiving program gets the absolute path.
std::string AbsolutePath(const std::string& fileName) {
  std::error_code ec;
  const std::filesystem::path absolute = std::filesystem::absolute(fileName, ec);
  return ec ? fileName : absolute.lexically_normal().string();
}

}  // namespace

// ---- Viewer hand-off

CHandOffMappings::CHandOffMappings(std::string installFolder)
    : m_strInstallFolder(std::move(installFolder)), m_pReleaseTimer(std::make_unique<QTimer>()) {
  m_pReleaseTimer->setSingleShot(true);
  m_pReleaseTimer->setInterval(kReleaseDelayMs);
  QObject::connect(m_pReleaseTimer.get(), &QTimer::timeout, [this] { ReleaseMappings(); });
}

CHandOffMappings::~CHandOffMappings() { ReleaseMappings(); }

bool CHandOffMappings::IsReleaseTimerRunning() const { return m_pReleaseTimer->isActive(); }

void CHandOffMappings::KeepMapping(std::unique_ptr<SharedBlock> mapping) {
  if (mapping) m_Mappings.push_back(std::move(mapping));
  m_pReleaseTimer->start();
}

void CHandOffMappings::ReleaseMappings() {
  while (!m_Mappings.empty()) m_Mappings.erase(m_Mappings.begin());
  m_pReleaseTimer->stop();
}

bool CHandOffMappings::Run3DViewer(CMemoryFile& file, const std::string& mappingName,
                                   const std::string& programName) {
  try {
    WaitCursor wait;
    ReleaseMappings();
    const std::vector<uint8_t> data = file.Detach();
    // The count of meaningful bytes, its own four included, is a 32-bit value.
    if (data.empty() || data.size() > 0xFFFFFFFFu - 4) {
      MessageBox(kIdsViewerSystemProblem, MsgIcon::Stop);
      return false;
    }
    const size_t size = data.size() + 4;
    SharedBlock::ECreate created = SharedBlock::ECreate::failed;
    std::unique_ptr<SharedBlock> mapping = SharedBlock::Create(mappingName, size, &created);
    if (created == SharedBlock::ECreate::exists) {
      MessageBox(kIdsViewerOwned, MsgIcon::Stop);
      return false;
    }
    if (!mapping || !mapping->Data() || mapping->Size() < size) {
      MessageBox(kIdsViewerSystemProblem, MsgIcon::Stop);
      return false;
    }
    uint8_t* bytes = mapping->Data();
    for (int i = 0; i < 4; ++i) bytes[i] = static_cast<uint8_t>((size >> (8 * i)) & 0xFF);
    std::memcpy(bytes + 4, data.data(), data.size());
    // By absolute path: the working folder below is the install folder, and a relative one would
    // be read against it a second time.
    const std::string program = AbsolutePath(m_strInstallFolder + programName);
    const bool started = GetProcessLauncher().StartDetached(program, {}, m_strInstallFolder);
    if (!started) MessageBox(FormatWithPath(kIdsRunFailed, program), MsgIcon::Stop);
    KeepMapping(std::move(mapping));
    return started;
  } catch (const CSeException& e) {
    ReportExecutionProblem("CQuorvelMoldApp::Run3DViewer", &e, nullptr);
  } catch (const std::bad_alloc&) {
    MessageBox(kIdsViewerSystemProblem, MsgIcon::Stop);
  }
  return false;
}

// ---- Sibling CAD program

CSiblingLauncher::CSiblingLauncher(CHandOffMappings& mappings, std::string windowName,
                                   std::string mappingName)
    : m_Mappings(mappings),
      m_strWindowName(std::move(windowName)),
      m_strMappingName(std::move(mappingName)) {}

bool CSiblingLauncher::FindSiblingWindow() {
  m_bWindowFound = FindMessageWindow(m_strWindowName);
  return m_bWindowFound;
}

std::string CSiblingLauncher::FindSiblingExe() {
  m_strExe.clear();
  for (const char* profile : kSiblingProfiles) {
    const RegistryStore store(kRegistryKey, profile);
    const std::string exe = NormalizeSeparators(store.GetProfileString(kInstallSection, "ExeFileName", ""));
    if (exe.empty()) continue;
    // A bare name is not looked up along the search path: it names a file of the recorded folder.
    std::string path = exe;
    if (exe.front() != '/') {
      std::string folder = NormalizeSeparators(store.GetProfileString(kInstallSection, "Path", ""));
      if (folder.empty() || folder.front() != '/') continue;
      if (folder.back() != '/') folder += '/';
      path = folder + exe;
    }
    m_strExe = path;
    break;
  }
  return m_strExe;
}

bool CSiblingLauncher::IsSiblingAvailable() {
  const bool window = FindSiblingWindow();
  return !FindSiblingExe().empty() || window;
}

void CSiblingLauncher::OpenInSibling(const std::string& fileName) {
  FindSiblingWindow();
  FindSiblingExe();
  if (m_bWindowFound)
    HandOverFileName(fileName);
  else if (m_strExe.empty())
    GetProcessLauncher().OpenWithDesktop(AbsolutePath(fileName));
  else
    StartSibling(fileName);
}

void CSiblingLauncher::HandOverFileName(const std::string& fileName) {
  m_Mappings.ReleaseMappings();
  const std::string path = AbsolutePath(fileName);
  std::unique_ptr<SharedBlock> mapping = SharedBlock::Create(m_strMappingName, path.size() + 1, nullptr);
  if (!mapping) return;
  if (!mapping->Data() || mapping->Size() < path.size() + 1) return;
  std::memcpy(mapping->Data(), path.c_str(), path.size() + 1);
  // A sibling that does not answer in time is left alone; the block stays for it to read.
  SendWindowMessage(m_strWindowName, kWmUserHandOver);
  m_Mappings.KeepMapping(std::move(mapping));
}

std::vector<std::string> CSiblingLauncher::SiblingArguments(const std::string& fileName) {
  return {AbsolutePath(fileName)};
}

void CSiblingLauncher::StartSibling(const std::string& fileName) {
  if (m_strExe.empty()) return;
  GetProcessLauncher().StartDetached(m_strExe, SiblingArguments(fileName), std::string());
}
