// Starting other programs and handing data to them: processes with argument lists (never through
// a shell), the desktop's own opening of files and addresses, and the viewer hand-off binding.
#pragma once

#include <string>
#include <vector>

namespace platform {

class CMemoryFile;

class IProcessLauncher {
 public:
  virtual ~IProcessLauncher() = default;
  // Starts program with args, each passed as one argument as it stands, in workingFolder (empty:
  // the current folder), without waiting. True once the program runs.
  virtual bool StartDetached(const std::string& program, const std::vector<std::string>& args,
                             const std::string& workingFolder) = 0;
  // Starts program with args as StartDetached does and waits until it ends, keeping the windows
  // painted but taking no user input meanwhile. False when it could not be started.
  virtual bool RunAndWait(const std::string& program, const std::vector<std::string>& args,
                          const std::string& workingFolder) {
    (void)program, (void)args, (void)workingFolder;
    return false;
  }
  // As RunAndWait; the program's exit status, or -1 when it could not be started or crashed.
  virtual int RunForExitStatus(const std::string& program, const std::vector<std::string>& args,
                               const std::string& workingFolder) {
    (void)program, (void)args, (void)workingFolder;
    return -1;
  }
  // Lets the desktop open a local file or an address ("mailto:...") with the program it
  // associates with it. True when the desktop took it.
  virtual bool OpenWithDesktop(const std::string& pathOrUrl) = 0;
};

// The process-wide launcher; null restores the default one (QProcess, QDesktopServices).
void SetProcessLauncher(IProcessLauncher* launcher);
IProcessLauncher& GetProcessLauncher();

// The hand-off of a memory file to a viewer program, bound by the application object.
class IViewerHandOff {
 public:
  virtual ~IViewerHandOff() = default;
  // Copies the file's content into the shared block mappingName and starts programName from the
  // install folder; the file is left empty. True when the program was started.
  virtual bool Run3DViewer(CMemoryFile& file, const std::string& mappingName,
                           const std::string& programName) = 0;
};

void SetViewerHandOff(IViewerHandOff* handOff);
// Through the bound hand-off; false (the file untouched) when none is bound.
bool Run3DViewer(CMemoryFile& file, const std::string& mappingName, const std::string& programName);

}  // namespace platform
