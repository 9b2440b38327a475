// Dialog 136 "Preview": the full-screen drawing preview.
#include "wizard/FullScreenPreviewDlg.h"

#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/UiText.h"

// Draws a three-frame button strip and runs a preview dialog whose embedded viewer is kept over a
// placeholder frame. The constructor builds the controls, lays them out and creates the viewer
// last, while the buttons and slider forward to the viewer when used. OnInitDialog needs the
// viewer's document to be set beforehand; it prepares the slider, optionally enlarges the dialog
// and fits the picture. Later resizes repeat the fit, and wheel turns over the dialog are handed
// to the viewer.
QImage wizard::HoverButtonBitmap(const QString& glyph) {
  constexpr int kSide = 24;
  // The strip is 72 by 24 pixels, with frame n starting at x = 24n.
  QImage image(3 * kSide, kSide, QImage::Format_RGB32);
  image.fill(QColor(0xC0, 0xC0, 0xC0));
  QPainter p(&image);
  QFont font;
  font.setPixelSize(16);
  font.setBold(true);
  p.setFont(font);
  for (int frame = 0; frame < 3; ++frame) {
    const QRect r(frame * kSide, 0, kSide, kSide);
    // The fill is inset by one pixel on each side, so the grey laid down first remains as the
    // frame's edge.
    p.fillRect(r.adjusted(1, 1, -1, -1), frame == 1 ? QColor(0xE8, 0xF0, 0xFF) : QColor(0xF0, 0xF0, 0xF0));
    p.setPen(QColor(0x20, 0x40, 0x80));
    // In the last frame the glyph moves one pixel right and down, which makes the button look
    // pushed in.
    p.drawText(r.translated(frame == 2 ? 1 : 0, frame == 2 ? 1 : 0), Qt::AlignCenter, glyph);
  }
  return image;
}

CFullScreenPreviewDlg::CFullScreenPreviewDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(ui::Text("DLG136_CAPTION"));
  m_pPlaceholder = new QFrame(this);
  SetControlId(m_pPlaceholder, IDC_PLACEHOLDER);
  m_pExit = new QPushButton(ui::Text("DLG136_EXIT"), this);
  SetControlId(m_pExit, IDCANCEL);
  m_pLabel = new QLabel(ui::Text("DLG136_TRANSPARENCY"), this);
  SetControlId(m_pLabel, IDC_TRANSPARENCY_LABEL);
  m_pSlider = new QSlider(Qt::Horizontal, this);
  SetControlId(m_pSlider, IDC_TRANSPARENCY);
  auto hover = [this](int id, const char* text, const char* glyph) {
    auto* b = new CHoverButton(this);
    b->setText(text);
    b->LoadBitmap(wizard::HoverButtonBitmap(QString::fromUtf8(glyph)));
    SetControlId(b, id);
    return b;
  };
  m_pFit = hover(IDC_FIT, "&F", "F");
  m_pZoomIn = hover(IDC_ZOOM_IN, "&E", "+");
  m_pZoomOut = hover(IDC_ZOOM_OUT, "&O", "−");
  auto* help = new QPushButton(ui::Text("WIZARD_HELP"), this);
  SetControlId(help, IDHELP);

  auto* bar = new QHBoxLayout;
  bar->addWidget(m_pFit);
  bar->addWidget(m_pZoomIn);
  bar->addWidget(m_pZoomOut);
  bar->addStretch(1);
  bar->addWidget(m_pLabel);
  bar->addWidget(m_pSlider);
  bar->addWidget(help);
  bar->addWidget(m_pExit);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pPlaceholder, 1);
  layout->addLayout(bar);
  // Qt holds back the resize event of a hidden widget until it is shown, so resizeEvent does not
  // run here, before the viewer exists.
  resize(640, 480);

  connect(m_pExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  connect(m_pFit, &QPushButton::clicked, this, [this] { m_pViewer->FitToWindow(); });
  connect(m_pZoomIn, &QPushButton::clicked, this, [this] { m_pViewer->Zoom(wizard::kZoomIn, false); });
  connect(m_pZoomOut, &QPushButton::clicked, this,
          [this] { m_pViewer->Zoom(wizard::kButtonZoomOut, false); });
  // The viewer is still null at this point. The slider must not change value until it has been
  // created below, or this handler would use a null pointer.
  connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) { m_pViewer->SetRasterFade(value); });

  // The window's creation: the viewer as child 1000.
  m_rcSaved = geometry();
  // The viewer is not added to the layout; the placeholder takes the stretching space there and
  // FitToControl lays the viewer over it.
  m_pViewer = new CChildCadViewer(this);
  SetControlId(m_pViewer, CChildCadViewer::kControlId);
}

bool CFullScreenPreviewDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  // Without a document there is nothing to fit or fade, so the rest of the setup is skipped and
  // false returned.
  if (!m_pViewer->m_pDocument) return false;
  m_pViewer->m_bFullScreenAllowed = 0;
  const bool raster = !m_pViewer->m_pDocument->m_Raster.m_strRasterFile.empty();
  m_pLabel->setVisible(raster);
  m_pSlider->setVisible(raster);
  // Setting range and value would otherwise call SetRasterFade during setup; the matching fade is
  // written straight to m_nFade below. Keep the two 128s equal, or slider and picture start out of
  // step.
  m_pSlider->blockSignals(true);
  m_pSlider->setRange(0, 255);
  m_pSlider->setValue(128);
  m_pSlider->setTickInterval(128);
  m_pSlider->setTickPosition(QSlider::TicksBelow);
  m_pSlider->blockSignals(false);
  m_pViewer->m_nFade = 128;
  m_pFit->SetToolTipText(QString::fromStdString(platform::LoadString(64094)), true);
  m_pZoomIn->SetToolTipText(QString::fromStdString(platform::LoadString(64095)), true);
  m_pZoomOut->SetToolTipText(QString::fromStdString(platform::LoadString(64096)), true);
  if (m_bEnlarge) {
    // The layout carries the controls along with the enlargement.
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
    // With the 1024 by 768 fallback the dialog becomes 1004 by 748.
    setGeometry(10, 10, area.width() - 20, area.height() - 20);
  }
  // The viewer takes its area first and the picture is then fitted to that area; reversed, the fit
  // would use the old size.
  m_pViewer->FitToControl(IDC_PLACEHOLDER);
  m_pViewer->FitToWindow();
  return true;
}

void CFullScreenPreviewDlg::resizeEvent(QResizeEvent* event) {
  CContextDialog::resizeEvent(event);
  // Makes the layout move the placeholder now, so that FitToControl reads its new rectangle and
  // not the one from before the resize.
  if (layout()) layout()->activate();
  // The area changed: the picture is fitted to it again.
  if (m_pViewer->FitToControl(IDC_PLACEHOLDER)) m_pViewer->FitToWindow();
}

// The viewer gets the global position, as the event's own coordinates are relative to the dialog.
// The erase flag is 0 only during the forwarded call, and accepting the event keeps it from going
// on to the parent.
void CFullScreenPreviewDlg::wheelEvent(QWheelEvent* event) {
  m_bErase = 0;
  m_pViewer->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  m_bErase = 1;
  event->accept();
}
