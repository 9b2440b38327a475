// The drawing-aids bar.
#include "cad/dialogs/DrawAidsBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include "platform/StringTable.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/PaneStatusBar.h"

namespace {

// Six buttons of at least 86 pixels with five gaps of 2 need 526; the layout's stretch takes the
// rest.
constexpr int kBarPaneWidth = 720;

// Each row holds the button id, caption, picture number and command. Its index is also the index
// into m_pButtons, so the two must stay in step.
constexpr CDrawAidsBar::SButton kButtons[6] = {
    {1464, "SMART", 423, 33882}, {1877, "SNAP", 416, 33210},  {1457, "GRID", 353, 33156},
    {1458, "ORTHO", 417, 33756}, {1459, "POLAR", 418, 33211}, {1461, "OSNAP", 420, 33757},
};

// The bars' own 16 x 16 pictures on magenta: a small sign of each aid.
QImage AidBitmap(unsigned bitmap) {
  QImage image(16, 16, QImage::Format_RGB32);
  image.fill(QColor(255, 0, 255));
  QPainter p(&image);
  p.setPen(QPen(QColor(0, 0, 128), 1));
  switch (bitmap) {
    case 416:  // grid snap: dots and a cross on one
      // Dots at 2, 6, 10 and 14 in both directions; the cross is centred on the one at 6, 6.
      for (int x = 2; x < 16; x += 4)
        for (int y = 2; y < 16; y += 4) p.drawPoint(x, y);
      p.drawLine(6, 3, 6, 9);
      p.drawLine(3, 6, 9, 6);
      break;
    case 353:  // grid: dots
      for (int x = 1; x < 16; x += 3)
        for (int y = 1; y < 16; y += 3) p.drawPoint(x, y);
      break;
    case 417:  // ortho: a right angle
      p.drawLine(3, 2, 3, 13);
      p.drawLine(3, 13, 14, 13);
      break;
    case 418:  // polar: rays from a corner
      p.drawLine(2, 13, 14, 13);
      p.drawLine(2, 13, 12, 3);
      p.drawLine(2, 13, 6, 1);
      break;
    case 420:  // object snap: a square marker on a line
      p.drawLine(1, 14, 14, 1);
      p.drawRect(5, 5, 5, 5);
      break;
    // Picture 423 has no case of its own and lands here, as any unlisted number would.
    default:  // smart polar: a ray with a dashed guide
      p.drawLine(2, 13, 13, 2);
      for (int x = 2; x < 15; x += 3) p.drawPoint(x, 13);
      break;
  }
  return image;
}

// A command's tooltip: its string up to the first line feed.
QString TipText(unsigned command) {
  const std::string text = platform::LoadString(command);
  // Without a line feed, find gives npos and substr keeps the whole string.
  return QString::fromStdString(text.substr(0, text.find('\n')));
}

}  // namespace

std::span<const CDrawAidsBar::SButton, 6> CDrawAidsBar::Buttons() { return kButtons; }

CDrawAidsBar::CDrawAidsBar(QWidget* parent, unsigned templateId)
    : QWidget(parent), m_nTemplateId(templateId) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(2);
  // Shown left to right as the status bar lists them.
  const int shownOrder[6] = {1877, 1457, 1458, 1459, 1461, 1464};
  // Buttons are created in table order, so m_pButtons[i] belongs to kButtons[i]; only the later
  // loop over shownOrder decides what stands where.
  for (size_t i = 0; i < m_pButtons.size(); ++i) {
    const SButton& b = kButtons[i];
    auto* button = new CGradientButton(this);
    button->setText(b.caption);
    SetControlId(button, b.nId);
    // The key colour must equal the background AidBitmap fills in, 255, 0, 255.
    button->SetColors(AidBitmap(b.nBitmap), 0xFF00FF);
    button->SetButtonStyle(CGradientButton::kToggleButton);
    button->SetGradientMode(CGradientButton::kCaptionLeft);
    button->setToolTip(TipText(b.nCommand));
    // A click leaves the keyboard focus where it was.
    button->setFocusPolicy(Qt::NoFocus);
    button->setMinimumWidth(86);
    button->installEventFilter(this);
    connect(button, &QPushButton::clicked, this, [this, id = b.nId] { OnButton(id); });
    m_pButtons[i] = button;
  }
  for (int id : shownOrder) layout->addWidget(GetButton(id));
  layout->addStretch();
}

CGradientButton* CDrawAidsBar::GetButton(int id) const {
  for (size_t i = 0; i < m_pButtons.size(); ++i)
    if (kButtons[i].nId == id) return m_pButtons[i];
  return nullptr;
}

// Sets check state and caption colour from the view unconditionally, whereas SyncButtons corrects
// the check state alone.
void CDrawAidsBar::UpdateButtons() {
  if (!m_pView) return;
  for (size_t i = 0; i < m_pButtons.size(); ++i) {
    const bool on = m_pView->GetDrawAid(kButtons[i].nCommand) != 0;
    m_pButtons[i]->SetCheck(on);
    m_pButtons[i]->SetTextColor(on ? kOnColor : kOffColor);
  }
}

// SetCheck can raise events that lead back here through event or eventFilter; m_bSyncing stops
// that recursion.
void CDrawAidsBar::SyncButtons() {
  if (!m_pView || m_bSyncing) return;
  m_bSyncing = true;
  for (size_t i = 0; i < m_pButtons.size(); ++i) {
    const bool on = m_pView->GetDrawAid(kButtons[i].nCommand) != 0;
    if (m_pButtons[i]->GetCheck() != on) m_pButtons[i]->SetCheck(on);
  }
  m_bSyncing = false;
}

// The state is read back from the view after the command, not assumed from the click. An unknown
// id runs nothing but still refreshes the buttons and returns the focus.
void CDrawAidsBar::OnButton(int id) {
  if (!m_pView) return;
  for (const SButton& b : kButtons)
    if (b.nId == id) m_pView->RunDrawAidCommand(b.nCommand);
  UpdateButtons();
  m_pView->FocusView();
}

// Events reaching the bar serve as the occasion to catch up with switches changed elsewhere.
bool CDrawAidsBar::event(QEvent* event) {
  SyncButtons();
  return QWidget::event(event);
}

// Paint events are left out because changing a button while it paints would ask for another paint.
// The event is passed on, so nothing is swallowed.
bool CDrawAidsBar::eventFilter(QObject* watched, QEvent* event) {
  // The button's own release toggles its look; the view's switch decides it afterwards.
  if (event->type() != QEvent::Paint) SyncButtons();
  return QWidget::eventFilter(watched, event);
}

// Takes over the bar: on failure it is deleted, so after false the caller must not touch it.
bool PlaceDrawAidsBar(CDrawAidsBar* bar, CPaneStatusBar* statusBar, int paneZeroWidth) {
  if (!bar) return false;
  if (!statusBar) {
    delete bar;
    return false;
  }
  // The loop keeps taking index 1, as later panes move down, until only pane 0 is left.
  CStatusPaneInfo info;
  while (statusBar->GetCount() > 1 && statusBar->GetPaneInfoEx(1, &info)) statusBar->RemovePane(info.nID);
  if (statusBar->GetPaneInfoEx(0, &info)) {
    info.cxWidth = paneZeroWidth;
    statusBar->SetPaneInfoEx(0, info);
  }
  bar->UpdateButtons();
  bar->show();
  const unsigned id = bar->GetTemplateId();
  // A failed AddPane gives -1 and so shares the cleanup below.
  const int index = statusBar->AddPane(id, statusBar->GetCount()) ? statusBar->CommandToIndex(id) : -1;
  if (index < 0 || !statusBar->GetPaneInfoEx(index, &info)) {
    delete bar;
    return false;
  }
  // The condition above has just loaded the new pane's settings into info, so only width and style
  // change.
  info.cxWidth = kBarPaneWidth;
  info.nStyle = SBPS_NOBORDERS;
  statusBar->SetPaneInfoEx(index, info);
  statusBar->AddPaneControl(bar, id, true);
  return true;
}
