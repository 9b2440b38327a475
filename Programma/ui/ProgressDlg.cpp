// The progress windows and the event pump of long operations.
#include "ui/ProgressDlg.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/ProgressLogic.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// Shows progress windows for long work on the user-interface thread. CProgressDlg and
// CProgressBarDlg block the main window through a CMainWindowLock member, while CLoadProgressDlg
// disables the owner given to Create. The work reports its position, and STOP or Cancel merely
// sets a flag that the work has to poll. A click arrives only when events are processed:
// SetPosition does this itself, but CProgressDlg::SetProgress does not, so its caller must pump,
// for example with PumpWaitingMessages.
QProgressBar* MakeBar(QWidget* parent, int id) {
  auto* bar = new QProgressBar(parent);
  bar->setObjectName(QString::number(id));
  bar->setRange(0, 100);
  bar->setValue(0);
  bar->setTextVisible(false);
  return bar;
}

QLabel* MakeStatus(QWidget* parent) {
  auto* status = new QLabel(Text("IDS_PROGRESS_STATUS"), parent);
  status->setObjectName(QString::number(progress_ids::IDC_STATUS));
  status->setMinimumWidth(300);
  return status;
}

}  // namespace

bool PumpWaitingMessages() {
  if (QCoreApplication::closingDown()) return false;
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  // Asked again because one of the events just handled may have begun the shutdown.
  return !QCoreApplication::closingDown();
}

QWidget* GetApplicationMainWindow() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<QMainWindow*>(w)) return w;
  return nullptr;
}

CMainWindowLock::CMainWindowLock()
    : m_pMainWnd(GetApplicationMainWindow()), m_pForeground(QApplication::activeWindow()) {
  // A main window that is already disabled is left alone and not noted. With two nested locks the
  // inner one therefore does not enable the window while the outer one still needs it disabled.
  if (m_pMainWnd && m_pMainWnd->isEnabled()) {
    m_pMainWnd->setEnabled(false);
    m_bDisabledMain = true;
  }
}

CMainWindowLock::~CMainWindowLock() {
  if (m_bDisabledMain) {
    // The guarded pointer is null if the main window was destroyed in the meantime.
    if (m_pMainWnd) m_pMainWnd->setEnabled(true);
  } else if (m_pForeground) {
    // Nothing was disabled here, so only the window that was active before is brought back to the
    // front.
    m_pForeground->raise();
    m_pForeground->activateWindow();
  }
}

// The progress windows are top-level windows without a Qt parent: disabling the main window
// would otherwise disable them too, STOP included.
CProgressDlg::CProgressDlg(int32_t* stopFlag, QWidget* /*parent*/, unsigned captionId, unsigned statusId)
    : QDialog(nullptr), m_pStopFlag(stopFlag) {
  Build(captionId ? Text(captionId) : Text("IDD_PROGRESS_CAPTION"),
        statusId ? Text(statusId) : Text("IDS_PROGRESS_STATUS"));
  // Build has to run first, as it creates the button.
  if (!m_pStopFlag) m_pStop->hide();
  show();
}

CProgressDlg::CProgressDlg(int32_t* stopFlag, const std::string& caption, const std::string& status,
                           QWidget* /*parent*/)
    : QDialog(nullptr), m_pStopFlag(stopFlag) {
  Build(QString::fromStdString(caption), QString::fromStdString(status));
  show();
}

void CProgressDlg::Build(const QString& caption, const QString& status) {
  setObjectName(QString::number(progress_ids::IDD_PROGRESS));
  // Cleared before the window appears, so a 1 left from an earlier run does not count as a stop.
  // The pointer is kept, so the flag must outlive the dialog.
  if (m_pStopFlag) *m_pStopFlag = 0;
  setWindowTitle(caption);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  m_pStatus = MakeStatus(this);
  m_pStatus->setText(status);
  m_pBar = MakeBar(this, progress_ids::IDC_PROGRESS);
  m_pStop = new QPushButton(Text("IDS_PROGRESS_STOP"), this);
  m_pStop->setObjectName("1");
  m_pStop->setEnabled(m_pStopFlag != nullptr);
  layout->addWidget(m_pStatus);
  layout->addWidget(m_pBar);
  auto* row = new QHBoxLayout;
  row->addStretch();
  row->addWidget(m_pStop);
  layout->addLayout(row);
  connect(m_pStop, &QPushButton::clicked, this, &CProgressDlg::OnStop);
}

CProgressDlg::~CProgressDlg() = default;

// Sets the flag and closes the window; the work itself goes on until its code checks IsStopped or
// the flag.
void CProgressDlg::OnStop() {
  if (m_pStopFlag) *m_pStopFlag = 1;
  accept();
}

void CProgressDlg::SetProgress(int pos, int total) { m_pBar->setValue(ui::ProgressPercent(pos, total)); }

bool CProgressDlg::IsStopped() const { return m_pStopFlag && *m_pStopFlag != 0; }

void CProgressDlg::SetStatusText(const std::string& text) {
  m_pStatus->setText(QString::fromStdString(text));
}

CProgressBarDlg::CProgressBarDlg(unsigned statusId, QWidget* /*parent*/) : QDialog(nullptr) {
  setObjectName(QString::number(progress_ids::IDD_PROGRESS_BAR));
  setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  m_pStatus = MakeStatus(this);
  if (statusId) m_pStatus->setText(Text(statusId));
  m_pBar = MakeBar(this, progress_ids::IDC_PROGRESS);
  layout->addWidget(m_pStatus);
  layout->addWidget(m_pBar);
  setCursor(Qt::WaitCursor);
  show();
}

CProgressBarDlg::~CProgressBarDlg() = default;

void CProgressBarDlg::SetProgress(int pos, int total) {
  m_pBar->setValue(ui::ProgressPercent(pos, total));
  // Timers and paint events run, but clicks and keys stay queued until a later event loop takes
  // them, so the user cannot start anything in the middle of the work.
  QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // Draws at once, since the thread goes straight back to work.
  repaint();
}

void CProgressBarDlg::SetStatusText(const std::string& text) {
  m_pStatus->setText(QString::fromStdString(text));
}

CLoadProgressDlg::CLoadProgressDlg(unsigned captionId, bool cancelEnabled)
    : QDialog(nullptr), m_nCaptionId(captionId ? captionId : 62876), m_bCancelEnabled(cancelEnabled) {
  setObjectName(QString::number(progress_ids::IDD_LOAD_PROGRESS));
  auto* layout = new QVBoxLayout(this);
  m_pBar = MakeBar(this, progress_ids::IDC_LOAD_PROGRESS);
  m_pPercent = new QLabel(QStringLiteral(" 0 %"), this);
  m_pPercent->setObjectName(QString::number(progress_ids::IDC_LOAD_PERCENT));
  m_pCancel = new QPushButton(Text("BTN_CANCEL"), this);
  m_pCancel->setObjectName("2");
  auto* row = new QHBoxLayout;
  row->addWidget(m_pBar, 1);
  row->addWidget(m_pPercent);
  layout->addLayout(row);
  layout->addWidget(m_pCancel, 0, Qt::AlignRight);
  // Cancel leaves the window open; the loading code reads the request through IsCancelRequested.
  connect(m_pCancel, &QPushButton::clicked, this, [this] { m_bCancelRequested = true; });
}

CLoadProgressDlg::~CLoadProgressDlg() { ReleaseOwner(); }

bool CLoadProgressDlg::Create(QWidget* owner) {
  m_pOwner = owner ? owner->window() : nullptr;
  // An owner that was already disabled is not noted, so ReleaseOwner will not enable it.
  if (m_pOwner && m_pOwner->isEnabled()) {
    m_pOwner->setEnabled(false);
    m_bDisabledOwner = true;
  }
  // Uses the limits from an earlier SetRange, or 0 to 100 without one, and starts at the lower
  // limit.
  m_pBar->setRange(m_nLower, m_nUpper);
  m_pBar->setValue(m_nLower);
  m_nPos = m_nLower;
  m_pCancel->setEnabled(m_bCancelEnabled);
  setWindowTitle(Text(m_nCaptionId));
  show();
  if (!isVisible()) {
    // The caller gets false and may keep the object for a while, so the owner is freed now rather
    // than in the destructor.
    ReleaseOwner();
    return false;
  }
  return true;
}

void CLoadProgressDlg::ReleaseOwner() {
  if (m_bDisabledOwner && m_pOwner) m_pOwner->setEnabled(true);
  // Clearing the note makes a second call do nothing, as when Create fails and the destructor
  // follows.
  m_bDisabledOwner = false;
}

void CLoadProgressDlg::SetRange(int lower, int upper) {
  m_nLower = lower;
  m_nUpper = upper;
  // The stored position is not changed, so the next SetPosition still returns the earlier one.
  m_pBar->setRange(lower, upper);
}

int CLoadProgressDlg::SetPosition(int pos) {
  // Events run before the position is read. A Cancel click is therefore recorded by the time this
  // returns, and a queued SetPosition handled here finishes first, its value becoming the previous
  // position.
  QCoreApplication::processEvents(QEventLoop::AllEvents);
  int previous = m_nPos;
  m_nPos = pos;
  m_pBar->setValue(pos);
  QString text =
      QString::fromStdString(ui::LoadProgressText(ui::LoadProgressPercent(pos, m_nLower, m_nUpper)));
  // Rewritten only when it changed, so the text does not flicker.
  if (m_pPercent->text() != text) m_pPercent->setText(text);
  return previous;
}
