// The platform progress sinks bound to the progress windows, and the user-interface binding that
// hands them out: the program's main installs CProgressUserInterface in place of the plain Qt
// binding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/QtUserInterface.h"

class CLoadProgressDlg;
class CProgressBarDlg;
class CProgressDlg;

// IProgress over a CProgressDlg with its own stop flag (the STOP button sets it).
class CProgressSink : public platform::IProgress {
 public:
  explicit CProgressSink(const std::string& caption);
  ~CProgressSink() override;
  void SetText(const std::string& text) override;
  // Moves the bar and keeps the interface responsive.
  void SetPosition(long long pos, long long total) override;
  bool IsStopRequested() const override;
  CProgressDlg* GetDialog() const { return m_pDlg.get(); }

 private:
  int32_t m_nStop = 0;
  std::unique_ptr<CProgressDlg> m_pDlg;
};

// IProgress over a CProgressBarDlg: a status text and a bar, nothing to stop.
class CProgressBarSink : public platform::IProgress {
 public:
  explicit CProgressBarSink(const std::string& caption);
  ~CProgressBarSink() override;
  void SetText(const std::string& text) override;
  void SetPosition(long long pos, long long total) override;
  bool IsStopRequested() const override { return false; }
  CProgressBarDlg* GetDialog() const { return m_pDlg.get(); }

 private:
  std::unique_ptr<CProgressBarDlg> m_pDlg;
};

// IProgress over a CLoadProgressDlg whose Cancel stays disabled: its reader does not poll.
class CLoadProgressSink : public platform::IProgress {
 public:
  explicit CLoadProgressSink(const std::string& caption);
  ~CLoadProgressSink() override;
  void SetText(const std::string& text) override;
  void SetPosition(long long pos, long long total) override;
  bool IsStopRequested() const override { return false; }
  CLoadProgressDlg* GetDialog() const { return m_pDlg.get(); }

 private:
  std::unique_ptr<CLoadProgressDlg> m_pDlg;
};

// The Qt binding whose progress displays are the program's progress windows, one per kind.
class CProgressUserInterface : public platform::QtUserInterface {
 public:
  std::unique_ptr<platform::IProgress> CreateProgress(const std::string& caption,
                                                      platform::ProgressKind kind) override;
};
