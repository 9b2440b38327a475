// Hand-offs to other programs: memory files to the viewers through shared blocks kept open for
// five seconds after the last hand-off, and drawings to the sibling CAD program.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/Processes.h"

class QTimer;
namespace platform {
class SharedBlock;
}

// The open hand-off blocks and their release timer (members of the application object).
class CHandOffMappings : public platform::IViewerHandOff {
 public:
  static constexpr int kReleaseDelayMs = 5000;
  static constexpr const char* kViewerMapping = "ClipboardKirrow3DView2";
  static constexpr const char* kViewerProgram = "Kirrow3DView.exe";
  static constexpr const char* kSimulatorMapping = "ClipboardTessaroSim";
  static constexpr const char* kSimulatorProgram = "Ostrid.exe";

  // installFolder: where the viewer programs are, ending in '/'.
  explicit CHandOffMappings(std::string installFolder);
  ~CHandOffMappings() override;

  // Releases the earlier blocks, copies the file's content into a new block (its length + 4 as a
  // 32-bit little-endian value, then the bytes) and starts installFolder + programName. The file
  // is left empty. Messages 64631 (no data, no block), 64630 (the name is held by another program)
  // and 64502 (the program did not start; its block is kept all the same).
  bool Run3DViewer(platform::CMemoryFile& file, const std::string& mappingName,
                   const std::string& programName) override;
  // Keeps a block open and restarts the 5-second release timer.
  void KeepMapping(std::unique_ptr<platform::SharedBlock> mapping);
  // Closes every kept block, first to last, and stops the timer.
  void ReleaseMappings();

  size_t GetMappingCount() const { return m_Mappings.size(); }
  bool IsReleaseTimerRunning() const;

 private:
  std::string m_strInstallFolder;
  std::vector<std::unique_ptr<platform::SharedBlock>> m_Mappings;
  std::unique_ptr<QTimer> m_pReleaseTimer;
};

// Opens a drawing in the sibling CAD program: hands the name to a running copy, else starts the
// recorded one, else lets the desktop open the file.
class CSiblingLauncher {
 public:
  static constexpr const char* kSiblingWindow = "Tessaro";
  static constexpr const char* kHandOverMapping = "NomeFileDaAprire";
  // Profiles of the sibling programs, searched in this order for "Installazione"/"ExeFileName".
  static constexpr const char* kSiblingProfiles[] = {"TessaroCamPro", "TessaroPro", "TessaroLe"};

  // The blocks handed over are kept by mappings; the window and block names are the sibling's
  // unless given.
  explicit CSiblingLauncher(CHandOffMappings& mappings, std::string windowName = kSiblingWindow,
                            std::string mappingName = kHandOverMapping);
  virtual ~CSiblingLauncher() = default;

  bool FindSiblingWindow();
  // The program recorded by the first sibling profile that records one: "ExeFileName" as an
  // absolute path, or joined to the profile's "Path"; empty when none does.
  std::string FindSiblingExe();
  bool IsSiblingAvailable();
  void OpenInSibling(const std::string& fileName);
  // Fills the hand-over block with the file name (zero-terminated), sends the hand-over message
  // (waiting a bounded time) and keeps the block. Nothing when the block cannot be made.
  void HandOverFileName(const std::string& fileName);
  // Starts the recorded program with the file name as its one argument; the outcome is not told.
  void StartSibling(const std::string& fileName);

  // The command StartSibling runs: the program and its arguments.
  static std::vector<std::string> SiblingArguments(const std::string& fileName);

 private:
  CHandOffMappings& m_Mappings;
  std::string m_strWindowName;
  std::string m_strMappingName;
  bool m_bWindowFound = false;
  std::string m_strExe;
};
