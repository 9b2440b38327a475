// The progress windows of long operations on the user-interface thread: CProgressDlg
// ("Working...", a STOP button that sets the caller's stop flag), CProgressBarDlg (bar only),
// CLoadProgressDlg (its own range, a percentage text and Cancel), and PumpWaitingMessages.
#pragma once

#include <QDialog>
#include <QPointer>
#include <cstdint>
#include <string>

class QLabel;
class QProgressBar;
class QPushButton;

// Control ids of the progress dialogs.
namespace progress_ids {
constexpr int IDD_PROGRESS = 255;
constexpr int IDD_PROGRESS_BAR = 550;
constexpr int IDD_LOAD_PROGRESS = 103;
constexpr int IDC_PROGRESS = 1173;
constexpr int IDC_STATUS = 1021;
constexpr int IDC_LOAD_PROGRESS = 1003;
constexpr int IDC_LOAD_PERCENT = 1004;
}  // namespace progress_ids

// Processes the events waiting for the user-interface thread. False once the application is
// closing down: the caller stops its work.
bool PumpWaitingMessages();

// The application's main window (the top-level QMainWindow), or null.
QWidget* GetApplicationMainWindow();

// Disables the main window (when enabled) for the lifetime of a progress window and gives it, or
// the window that was active before, back at the end. Shared by CProgressDlg and CProgressBarDlg.
class CMainWindowLock {
 public:
  CMainWindowLock();
  ~CMainWindowLock();
  CMainWindowLock(const CMainWindowLock&) = delete;
  CMainWindowLock& operator=(const CMainWindowLock&) = delete;
  bool DisabledMainWindow() const { return m_bDisabledMain; }

 private:
  QPointer<QWidget> m_pMainWnd;
  QPointer<QWidget> m_pForeground;
  bool m_bDisabledMain = false;
};

class CProgressDlg : public QDialog {
  Q_OBJECT

 public:
  // stopFlag (may be null) is owned by the caller and set to 0 here; caption and status are
  // string ids (0: none). Without a flag the STOP button is disabled and hidden.
  CProgressDlg(int32_t* stopFlag, QWidget* parent, unsigned captionId, unsigned statusId);
  // Texts given directly; without a flag STOP stays visible but greyed.
  CProgressDlg(int32_t* stopFlag, const std::string& caption, const std::string& status, QWidget* parent);
  ~CProgressDlg() override;

  // Sets the bar to pos out of total (see ui::ProgressPercent).
  void SetProgress(int pos, int total);
  // The caller's flag; false without one.
  bool IsStopped() const;
  void SetStatusText(const std::string& text);

  QPushButton* GetStopButton() const { return m_pStop; }
  QProgressBar* GetProgressBar() const { return m_pBar; }
  QLabel* GetStatusLabel() const { return m_pStatus; }
  bool DisabledMainWindow() const { return m_lock.DisabledMainWindow(); }

 private:
  void Build(const QString& caption, const QString& status);
  void OnStop();

  CMainWindowLock m_lock;
  int32_t* m_pStopFlag;
  QPushButton* m_pStop = nullptr;
  QLabel* m_pStatus = nullptr;
  QProgressBar* m_pBar = nullptr;
};

class CProgressBarDlg : public QDialog {
  Q_OBJECT

 public:
  // statusId: the status text's string id (0: the dialog's own text).
  CProgressBarDlg(unsigned statusId, QWidget* parent);
  ~CProgressBarDlg() override;

  // Sets the bar, lets pending work run and repaints at once.
  void SetProgress(int pos, int total);
  void SetStatusText(const std::string& text);

  QProgressBar* GetProgressBar() const { return m_pBar; }
  QLabel* GetStatusLabel() const { return m_pStatus; }

 private:
  CMainWindowLock m_lock;
  QLabel* m_pStatus = nullptr;
  QProgressBar* m_pBar = nullptr;
};

class CLoadProgressDlg : public QDialog {
  Q_OBJECT

 public:
  // captionId 0 means 62876 "Loading in progress...".
  CLoadProgressDlg(unsigned captionId, bool cancelEnabled);
  ~CLoadProgressDlg() override;

  // Disables the owner (when enabled) and shows the window. False when the window cannot be
  // made; the owner is then given back.
  bool Create(QWidget* owner);
  void SetRange(int lower, int upper);
  // Runs the waiting events, moves the bar and rewrites the percentage text when it changed.
  // Returns the previous position. Other threads reach it with a queued invocation.
  Q_INVOKABLE int SetPosition(int pos);
  bool IsCancelRequested() const { return m_bCancelRequested; }

  QPushButton* GetCancelButton() const { return m_pCancel; }
  QProgressBar* GetProgressBar() const { return m_pBar; }
  QLabel* GetPercentLabel() const { return m_pPercent; }

  // Enter does nothing; Cancel and Escape only record the request.
  void accept() override {}
  void reject() override { m_bCancelRequested = true; }

 private:
  void ReleaseOwner();

  unsigned m_nCaptionId;
  int m_nLower = 0;
  int m_nUpper = 100;
  int m_nPos = 0;
  bool m_bCancelRequested = false;
  bool m_bDisabledOwner = false;
  bool m_bCancelEnabled;
  QPointer<QWidget> m_pOwner;
  QPushButton* m_pCancel = nullptr;
  QProgressBar* m_pBar = nullptr;
  QLabel* m_pPercent = nullptr;
};
