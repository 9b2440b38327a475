// The diagnostic trace, its log file and mailing, the fault report and the fatal-signal path.
#include "shell/DiagLog.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/sysinfo.h>
#include <sys/utsname.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <thread>

#include <QUrl>
#include <QUrlQuery>

#include "platform/Processes.h"
#include "platform/ScreenInfo.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "shell/SeException.h"

using namespace platform;

namespace {

// Keeps a running trace in g_TraceList and brings it to support by two routes. For a caught fault,
// ReportExecutionProblem adds the fault to the trace, lets the user save drawings, and SendByMail
// writes the log file and mails it. For a fatal signal, OnFatalSignal writes the trace straight to
// a path set beforehand, and OfferFatalLog finds that file by its header line and mails it later.
// SetFatalLogPath and InstallFatalSignalHandlers must both have run before a fault, or no fatal
// log is left.
constexpr unsigned kIdsExecutionProblem = 63916;
constexpr unsigned kIdsMailSubject = 63917;
constexpr unsigned kIdsMailBody = 63918;
constexpr unsigned kIdsSendLog = 63919;
constexpr unsigned kIdsThanks = 63920;
constexpr unsigned kIdsSaveModified = 63922;
constexpr unsigned kIdsNoMailSupport = 61840;

IOpenDrawings* g_pOpenDrawings = nullptr;

// The result is cut at 511 characters, because snprintf keeps one byte of the buffer for the
// terminator. Text of unknown length, such as the system description in AddSystemInfo, is joined
// as strings instead and so stays whole.
std::string Printf(const char* format, auto... values) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, values...);
  return buffer;
}

// ---- Fatal-signal path: everything it touches is set up before a fault.

char g_szFatalLogPath[4096];
constexpr int kFatalSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT};

// write may take fewer bytes than asked, so the loop goes on from where it stopped. An interrupted
// call is repeated; another error, or a result of 0, drops the rest, since the signal handler has
// nobody to tell.
void WriteAll(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t done = write(fd, text, length);
    if (done <= 0) {
      if (done < 0 && errno == EINTR) continue;
      return;
    }
    text += done;
    length -= static_cast<size_t>(done);
  }
}

void WriteLine(int fd, const char* text) {
  WriteAll(fd, text, std::strlen(text));
  WriteAll(fd, "\n", 1);
}

// The code matters for SIGFPE alone: FPE_INTDIV and FPE_FLTDIV are told apart, and other codes,
// including the 0 passed when there is no siginfo, count as an invalid operation. SIGABRT takes
// the default branch.
uint32_t CodeOfSignal(int signal, int code) {
  switch (signal) {
    case SIGSEGV:
      return kExceptionAccessViolation;
    case SIGBUS:
      return kExceptionDatatypeMisalignment;
    case SIGILL:
      return kExceptionIllegalInstruction;
    case SIGFPE:
      return code == FPE_INTDIV   ? kExceptionIntDivideByZero
             : code == FPE_FLTDIV ? kExceptionFltDivideByZero
                                  : kExceptionFltInvalidOperation;
    default:
      return kExceptionNoncontinuable;
  }
}

void OnFatalSignal(int signal, siginfo_t* info, void*) {
  // The handler was installed to run once (SA_RESETHAND): a fault in here ends the program.
  if (g_szFatalLogPath[0]) {
    // O_TRUNC discards an older log, so the header becomes the first line, which is where
    // OfferFatalLog looks for it. Mode 0600 keeps a newly created file readable by its owner
    // alone.
    const int fd = open(g_szFatalLogPath, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (fd >= 0) {
      WriteLine(fd, CDiagLog::kFatalLogHeader);
      // Only read, and no more lines than the trace can hold beside lines appended directly: the
      // trace may be half-changed, and a second fault then just ends the program.
      size_t written = 0;
      for (auto it = g_TraceList.begin(); it != g_TraceList.end() && written < 4 * CDiagLog::kMaxLines;
           ++it, ++written)
        WriteLine(fd, it->c_str());
      // 16 is the length of the literal, including the blank after the colon; change both
      // together.
      WriteAll(fd, "EXCEPTION code: ", 16);
      WriteLine(fd, SeExceptionTraceName(CodeOfSignal(signal, info ? info->si_code : 0)));
      close(fd);
    }
  }
  // The default action is back in force by now, so this ends the program with the original signal
  // and the parent process sees the true cause.
  raise(signal);
}

}  // namespace

// Starting at 0 puts the last report far in the past, so the first fault passes the interval test.
std::time_t CDiagLog::m_tLastReport = 0;

std::deque<std::string>& CDiagLog::TraceList() { return g_TraceList; }

void CDiagLog::AddLine(const std::string& text) {
  g_TraceList.push_back(text);
  Trim();
}

void CDiagLog::AddPoint(double x, double y) { AddLine(Printf("%.7lf, %.7lf", x, y)); }

void CDiagLog::Trim() {
  while (g_TraceList.size() > kMaxLines) g_TraceList.pop_front();
}

// Without a trim here, a full trace can grow from 200 to 400 lines; the next AddLine cuts it back,
// oldest first.
void CDiagLog::AddExceptionRecords(const SExceptionRecord* record) {
  // A chain that loops back is cut after as many records as the trace keeps.
  for (size_t n = 0; record && n < kMaxLines; record = record->pNext, ++n)
    g_TraceList.push_back(std::string("EXCEPTION code: ") + SeExceptionTraceName(record->nCode));
}

// Each entry is pushed to the front, so the block reads in the reverse of the code order: the
// product line pushed last comes first, the errno text last. A new entry belongs at the mirrored
// place.
void CDiagLog::AddSystemInfo(std::deque<std::string>& lines) {
  // Taken before anything else, because the screen and system calls below may overwrite errno.
  const int lastError = errno;
  lines.push_front(Printf("Error: %s\r\n", std::strerror(lastError)));
  SScreenInfo screen;
  const bool haveScreen = GetPrimaryScreenInfo(&screen);
  if (haveScreen) {
    lines.push_front(Printf("Color depth: %ld Bits per pixel.", static_cast<long>(screen.nDepth)));
    lines.push_front(Printf("Pixel Width: %ld", static_cast<long>(screen.nWidth)));
    lines.push_front(Printf("Pixel Height: %ld", static_cast<long>(screen.nHeight)));
    lines.push_front(Printf("Refresh frequency: %d Hz", static_cast<int>(screen.dRefreshRate + 0.5)));
  }
  lines.push_front(Printf("Screen resolution: %dx%d\r\nWidth: %d pixels\r\nHeight: %d pixels", screen.nWidth,
                          screen.nHeight, screen.nWidth, screen.nHeight));
  struct sysinfo memory {};
  if (sysinfo(&memory) == 0) {
    // sysinfo counts memory in units of mem_unit bytes; a 0 there is read as plain bytes, so the
    // totals don't collapse to 0.
    const unsigned long long unit = memory.mem_unit ? memory.mem_unit : 1;
    const unsigned long long total = memory.totalram * unit;
    const unsigned long long available = (memory.freeram + memory.bufferram) * unit;
    // The division cuts off, so the load is rounded up: with 8 GB in total and 3 GB available, 300
    // / 8 gives 37 and the load is 63. The format below prints it as "%63", sign first. A total of
    // 0 gives 0 instead of a division by zero.
    const long load = total ? static_cast<long>(100 - available * 100 / total) : 0;
    lines.push_front(Printf("Memory Available: %ldKB", static_cast<long>(available / 1024)));
    lines.push_front(Printf("Percent of used RAM: %%%ld", load));
    lines.push_front(Printf("Installed RAM: %ldMB", static_cast<long>(total / 1048576)));
  }
  lines.push_front(Printf("Number of CPU(s): %d", static_cast<int>(std::thread::hardware_concurrency())));
  struct utsname system {};
  if (uname(&system) == 0) {
    int major = 0, minor = 0, build = 0;
    // Scanning stops at the first part that does not fit: "6.8.0-45-generic" gives 6, 8 and 0.
    // Parts not reached keep their 0.
    std::sscanf(system.release, "%d.%d.%d", &major, &minor, &build);
    // The system's own description stands where the service-pack text stood.
    const std::string description = std::string(system.sysname) + " " + system.release + " " + system.version;
    lines.push_front("OSVERSIONINFO: szCSDVersion=" + description);
    lines.push_front(
        Printf("OSVERSIONINFO: dwMajorVersion=%i - dwMinorVersion=%i - dwBuildNumber=%i -  dwPlatformId=%i",
               major, minor, build, 0));
  }
  lines.push_front(std::string("Quorvel Mold v1") + " - " + "1.02");
}

// The lines go to a ".temp" file beside the target, so a write that fails midway leaves the log
// already at path as it was.
bool CDiagLog::WriteLogFile(const std::string& path, const std::deque<std::string>& lines) {
  const std::string temp = path + ".temp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    if (!out) return false;
    for (const std::string& line : lines) out << Utf8ToCp1252(line) << '\n';
    // Flushing brings out a late error, such as a full disk, while the stream can still be tested.
    // The inner block then closes the file before it is renamed.
    out.flush();
    if (!out) {
      std::error_code ec;
      std::filesystem::remove(temp, ec);
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temp, path, ec);
  if (ec) std::filesystem::remove(temp, ec);
  return !ec;
}

void CDiagLog::MailLog(const std::string& path) {
  // The desktop's mail program gets the log as an attachment; its composer has the message once
  // xdg-email ends with 0.
  const std::vector<std::string> args = {
      "--utf8", "--subject",    LoadString(kIdsMailSubject), "--body", LoadString(kIdsMailBody), "--attach",
      path,     kSupportAddress};
  if (GetProcessLauncher().RunForExitStatus(kMailProgram, args, std::string()) == 0) {
    MessageBox(kIdsThanks, MsgIcon::Information);
    return;
  }
  // Without it a plain address: the text names the file to attach and claims no attachment.
  QUrlQuery query;
  query.addQueryItem("subject", QString::fromStdString(LoadString(kIdsMailSubject)));
  query.addQueryItem("body", QString::fromStdString(FormatWithPath("MailBodyAttachLog", path)));
  QUrl url(QString("mailto:") + kSupportAddress);
  url.setQuery(query);
  if (GetProcessLauncher().OpenWithDesktop(url.toString(QUrl::FullyEncoded).toStdString()))
    MessageBox(FormatWithPath("MailAttachLogByHand", path), MsgIcon::Information);
  else
    MessageBox(kIdsNoMailSupport, MsgIcon::Exclamation);
}

// The system lines go into the trace itself and without a trim, so the file gets them all.
// Standing at the front, they are the first to go when later lines trim the trace. g_strTempFolder
// must end in a separator, since the file name is simply appended.
void CDiagLog::SendByMail() {
  if (MessageBox(kIdsSendLog, MsgIcon::Question, MsgButtons::YesNo) != IDYES) return;
  AddSystemInfo();
  const std::string path = g_strTempFolder + kLogFileName;
  if (g_strTempFolder.empty() || !WriteLogFile(path, g_TraceList)) return;
  MailLog(path);
}

// The result says whether a fatal log was found, not whether it was mailed; a No also gives true.
bool CDiagLog::OfferFatalLog() {
  if (g_strTempFolder.empty()) return false;
  const std::string path = g_strTempFolder + kLogFileName;
  std::ifstream in(path, std::ios::binary);
  std::string line;
  if (!in || !std::getline(in, line) || line != kFatalLogHeader) return false;
  std::deque<std::string> lines;
  // The log holds at most the trace and a few records; a longer file was not written by us.
  while (lines.size() <= 2 * kMaxLines && std::getline(in, line)) lines.push_back(Cp1252ToUtf8(line));
  in.close();
  std::error_code ec;
  if (MessageBox(kIdsSendLog, MsgIcon::Question, MsgButtons::YesNo) != IDYES) {
    // Removing the file keeps the same question from coming back at the next start.
    std::filesystem::remove(path, ec);
    return true;
  }
  // AddSystemInfo now puts the product line above the header. The rewritten file therefore no
  // longer starts with kFatalLogHeader and is not offered again.
  lines.push_front(kFatalLogHeader);
  AddSystemInfo(lines);
  if (WriteLogFile(path, lines))
    MailLog(path);
  else
    std::filesystem::remove(path, ec);
  return true;
}

void CDiagLog::InstallFatalSignalHandlers() {
  struct sigaction action {};
  action.sa_sigaction = OnFatalSignal;
  // SA_SIGINFO delivers the si_code that CodeOfSignal needs. SA_RESETHAND restores the default
  // action on entry and SA_NODEFER leaves the signal unblocked, so the closing raise takes effect
  // at once instead of waiting for the handler to return.
  action.sa_flags = SA_SIGINFO | SA_RESETHAND | SA_NODEFER;
  sigemptyset(&action.sa_mask);
  for (int signal : kFatalSignals) sigaction(signal, &action, nullptr);
}

void CDiagLog::SetFatalLogPath(const std::string& path) {
  if (path.size() >= sizeof g_szFatalLogPath || path.empty() || path.front() != '/') {
    g_szFatalLogPath[0] = '\0';
    return;
  }
  // The extra byte is the terminator; the test above limits the path to 4095 bytes to leave room
  // for it.
  std::memcpy(g_szFatalLogPath, path.c_str(), path.size() + 1);
}

std::string CDiagLog::GetFatalLogPath() { return g_szFatalLogPath; }

// The pointer is kept but not owned: the object must outlive its use here or be unbound with a
// null pointer, which turns SaveModifiedDrawings into a no-op.
void SetOpenDrawings(IOpenDrawings* drawings) { g_pOpenDrawings = drawings; }

// reopen is filled after a Yes alone. With nothing modified, or after a No, it stays as it was
// even though drawings may be open.
void SaveModifiedDrawings(std::vector<std::string>* reopen) {
  if (!g_pOpenDrawings || g_pOpenDrawings->CountModified() == 0) return;
  if (MessageBox(kIdsSaveModified, MsgIcon::Question, MsgButtons::YesNo) != IDYES) return;
  g_pOpenDrawings->SaveModified(reopen);
}

void ReportExecutionProblem(const std::string& where, const CSeException* exception,
                            std::vector<std::string>* reopen) {
  const std::time_t now = std::time(nullptr);
  if (now - CDiagLog::m_tLastReport < CDiagLog::kReportInterval) return;
  // Stamped before the message boxes open, so a fault repeating while they are up is dropped. With
  // a report at second 1000, one at 1059 is ignored without even a trace line, and one at 1060
  // goes through.
  CDiagLog::m_tLastReport = now;
  CDiagLog::AddLine(where);
  if (exception) {
    std::string text;
    exception->Format(text);
    CDiagLog::AddLine(text);
  }
  MessageBox(kIdsExecutionProblem, MsgIcon::Exclamation);
  SaveModifiedDrawings(reopen);
  CDiagLog::SendByMail();
}
