// The platform progress sink bound to CProgressDlg, and the user-interface binding that hands it
// out: the program's main installs CProgressUserInterface in place of the plain Qt binding.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/gui/QtUserInterface.h"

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

// The Qt binding whose progress displays are CProgressDlg windows.
class CProgressUserInterface : public platform::QtUserInterface {
 public:
  std::unique_ptr<platform::IProgress> CreateProgress(const std::string& caption) override;
};
