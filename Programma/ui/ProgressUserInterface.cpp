// The platform progress sinks bound to the progress windows.
#include "ui/ProgressUserInterface.h"

#include <QCoreApplication>

#include "ui/ProgressDlg.h"
#include "ui/ProgressLogic.h"

// The dialog receives the address of m_nStop. That member is declared before m_pDlg, so the flag
// is initialised first and outlives the dialog; keep the two in that order.
CProgressSink::CProgressSink(const std::string& caption)
    : m_pDlg(std::make_unique<CProgressDlg>(&m_nStop, caption, std::string(), nullptr)) {
  PumpWaitingMessages();
}

// Defined here because the header only forward-declares the dialog class, and destroying the
// unique_ptr needs the complete type.
CProgressSink::~CProgressSink() = default;

void CProgressSink::SetText(const std::string& text) {
  m_pDlg->SetStatusText(text);
  PumpWaitingMessages();
}

void CProgressSink::SetPosition(long long pos, long long total) {
  // The dialog takes 32-bit values; the percentage is computed wide and handed over as such.
  m_pDlg->SetProgress(ui::ProgressPercent(pos, total), 100);
  // Lets a waiting click on STOP reach the dialog, so that a loop asking IsStopRequested between
  // steps can notice it.
  PumpWaitingMessages();
}

bool CProgressSink::IsStopRequested() const { return m_pDlg->IsStopped(); }

CProgressBarSink::CProgressBarSink(const std::string& caption)
    : m_pDlg(std::make_unique<CProgressBarDlg>(0, nullptr)) {
  // The bar window has no caption: the operation's text stands in its status line.
  if (!caption.empty()) m_pDlg->SetStatusText(caption);
  m_pDlg->SetProgress(0, 0);
}

CProgressBarSink::~CProgressBarSink() = default;

void CProgressBarSink::SetText(const std::string& text) { m_pDlg->SetStatusText(text); }

void CProgressBarSink::SetPosition(long long pos, long long total) {
  m_pDlg->SetProgress(ui::ProgressPercent(pos, total), 100);
}

CLoadProgressSink::CLoadProgressSink(const std::string& caption)
    : m_pDlg(std::make_unique<CLoadProgressDlg>(0, false)) {
  m_pDlg->Create(GetApplicationMainWindow());
  if (!caption.empty()) m_pDlg->setWindowTitle(QString::fromStdString(caption));
}

CLoadProgressSink::~CLoadProgressSink() = default;

void CLoadProgressSink::SetText(const std::string& text) {
  // An empty text leaves the title as it stands.
  if (!text.empty()) m_pDlg->setWindowTitle(QString::fromStdString(text));
}

void CLoadProgressSink::SetPosition(long long pos, long long total) {
  // The figure is already clamped to 0..100, so a position past the total is handed over as 100.
  m_pDlg->SetPosition(ui::ProgressPercent(pos, total));
}

std::unique_ptr<platform::IProgress> CProgressUserInterface::CreateProgress(const std::string& caption,
                                                                            platform::ProgressKind kind) {
  switch (kind) {
    case platform::ProgressKind::Stoppable:
      return std::make_unique<CProgressSink>(caption);
    case platform::ProgressKind::Loading:
      return std::make_unique<CLoadProgressSink>(caption);
    case platform::ProgressKind::BarOnly:
      break;
  }
  // BarOnly shares this return with values outside the listed kinds, so the caller gets a sink in
  // every case.
  return std::make_unique<CProgressBarSink>(caption);
}
