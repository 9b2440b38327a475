// The platform progress sink bound to CProgressDlg.
#include "ui/ProgressUserInterface.h"

#include <QCoreApplication>

#include "ui/ProgressDlg.h"
#include "ui/ProgressLogic.h"

CProgressSink::CProgressSink(const std::string& caption)
    : m_pDlg(std::make_unique<CProgressDlg>(&m_nStop, caption, std::string(), nullptr)) {
  PumpWaitingMessages();
}

CProgressSink::~CProgressSink() = default;

void CProgressSink::SetText(const std::string& text) {
  m_pDlg->SetStatusText(text);
  PumpWaitingMessages();
}

void CProgressSink::SetPosition(long long pos, long long total) {
  // The dialog takes 32-bit values; the percentage is computed wide and handed over as such.
  m_pDlg->SetProgress(ui::ProgressPercent(pos, total), 100);
  PumpWaitingMessages();
}

bool CProgressSink::IsStopRequested() const { return m_pDlg->IsStopped(); }

std::unique_ptr<platform::IProgress> CProgressUserInterface::CreateProgress(const std::string& caption) {
  return std::make_unique<CProgressSink>(caption);
}
