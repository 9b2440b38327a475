// CDiagLog: the diagnostic trace (the last 200 lines of what the program did), its log file
// "log.txt" and its mailing; the report of a caught fault and the fatal-signal path.
#pragma once

#include <ctime>
#include <deque>
#include <string>
#include <vector>

class CSeException;
struct SExceptionRecord;

// The open CAD drawings, as the module that holds them binds them: the fault report offers to
// save the modified ones.
class IOpenDrawings {
 public:
  virtual ~IOpenDrawings() = default;
  virtual int CountModified() const = 0;
  // Runs Save As on every modified drawing and appends the non-empty path of every drawing,
  // modified or not, to reopen when given.
  virtual void SaveModified(std::vector<std::string>* reopen) = 0;
};

class CDiagLog {
 public:
  static constexpr size_t kMaxLines = 200;
  static constexpr std::time_t kReportInterval = 60;
  static constexpr const char* kLogFileName = "log.txt";
  static constexpr const char* kSupportAddress = "support@quorvelmold.invalid";
  // The desktop's mail hand-off that can attach a file.
  static constexpr const char* kMailProgram = "xdg-email";
  // First line of a log written by the fatal-signal path; the next start offers to mail it.
  static constexpr const char* kFatalLogHeader = "QuorvelMold fatal fault";

  // Appends a line to g_TraceList, then trims.
  static void AddLine(const std::string& text);
  // Appends "%.7lf, %.7lf", then trims.
  static void AddPoint(double x, double y);
  // Drops the oldest lines while more than 200 remain.
  static void Trim();
  // Appends "EXCEPTION code: " and the trace name of each record of the chain (no trim).
  static void AddExceptionRecords(const SExceptionRecord* record);
  // Puts the description of the machine in front of lines (the product line first).
  static void AddSystemInfo(std::deque<std::string>& lines);
  static void AddSystemInfo() { AddSystemInfo(TraceList()); }
  // Asks 63919; on Yes puts the system lines in front of the trace, writes it to "log.txt" in
  // g_strTempFolder and hands it to the mail program.
  static void SendByMail();
  // Writes lines, each followed by a line feed, to path (replaced whole); false when it fails.
  static bool WriteLogFile(const std::string& path, const std::deque<std::string>& lines);
  // The start-up offer of a log the fatal-signal path left: asks 63919; Yes mails it with the
  // system lines in front, No deletes it. False when there was no such log.
  static bool OfferFatalLog();

  // The fatal-signal path: SIGSEGV, SIGBUS, SIGILL, SIGFPE and SIGABRT write the trace and the
  // fault's record to the log file set below with async-signal-safe calls, then the program ends
  // with the signal (no dialog: nothing is safe to run after a memory fault).
  static void InstallFatalSignalHandlers();
  // The file the fatal-signal path writes ("log.txt" in the temporary folder once start-up set it).
  // A path that is not absolute (a temporary folder not yet known) or too long leaves none, so a
  // fault never writes into the current folder.
  static void SetFatalLogPath(const std::string& path);
  static std::string GetFatalLogPath();

  // Time of the last fault report (0 at start).
  static std::time_t m_tLastReport;

 private:
  static std::deque<std::string>& TraceList();
  static void MailLog(const std::string& path);
};

void SetOpenDrawings(IOpenDrawings* drawings);
// Offers to save the modified drawings (63922) and lists in reopen the paths of all of them.
void SaveModifiedDrawings(std::vector<std::string>* reopen);
// The report of a fault caught at where: nothing within 60 s of the last report; else the trace
// gets where and the fault's text, the user is told (63916), offered to save the drawings and to
// mail the trace.
void ReportExecutionProblem(const std::string& where, const CSeException* exception,
                            std::vector<std::string>* reopen);
