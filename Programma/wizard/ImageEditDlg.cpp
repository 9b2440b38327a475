// The plan image dialog and the former picture dialog.
#include "wizard/ImageEditDlg.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/UiText.h"
#include "wizard/FullScreenPreviewDlg.h"
#include "wizard/ImageViewWnd.h"

namespace {

// Edits a plan or former picture: the user turns, flips, crops and calibrates it, and OK saves it
// to the target path and takes over two marked points. Buttons and menu entries reach the same
// handlers, which act on one image view. That view holds the picture, click mode, calibration and
// transparency, while UpdateStatus turns its state into the status text and the enabling of OK.
// Both accept and reject rely on that enabling, so a handler that changes the state must call
// UpdateStatus. The former dialog reuses all this with another view class and copies the points
// into its own fields.
constexpr unsigned kMsgExitWithoutSaving = 64072;
constexpr unsigned kMsgFailureOn = 61456;
constexpr unsigned kTipFit = 64094;
constexpr unsigned kTipZoomIn = 64095;
constexpr unsigned kTipZoomOut = 64096;
// Each notch of 120 zooms by 12 percent.
constexpr double kWheelZoomPerUnit = 0.001;

using ui::Text;

}  // namespace

// A viewKind of 1 gives the side title and every other value the top title.
CImageEditDlg::CImageEditDlg(int viewKind, const std::string& sourcePath, const std::string& targetPath,
                             QWidget* parent)
    : CContextDialog(IDD, parent), m_nViewKind(viewKind), m_strSource(sourcePath), m_strTarget(targetPath) {
  Build(platform::LoadString(viewKind == 1 ? "DLG_IMAGEEDIT_SIDE_TITLE" : "DLG_IMAGEEDIT_TOP_TITLE"));
}

// Build runs while the base part is being constructed, so the choice of view class hangs on
// m_bFormer, which has to be initialised before the call, and not on an override.
CImageEditDlg::CImageEditDlg(unsigned templateId, bool former, const std::string& title,
                             const std::string& sourcePath, const std::string& targetPath, QWidget* parent)
    : CContextDialog(templateId, parent),
      m_bFormer(former),
      m_strSource(sourcePath),
      m_strTarget(targetPath) {
  Build(title);
}

CImageEditDlg::~CImageEditDlg() = default;

void CImageEditDlg::Build(const std::string& title) {
  setWindowTitle(QString::fromStdString(title));
  m_pMenuBar = new QMenuBar(this);
  m_pView = m_bFormer ? new CFormerImageWnd(this) : new CImageViewWnd(this);
  SetControlId(m_pView, IDC_VIEW);
  // Clicks in the view can advance the marking, so the view reports back and the status line and
  // OK follow.
  m_pView->m_onClick = [this] { UpdateStatus(); };

  struct Tool {
    int id;
    const char* caption;
    const char* glyph;
    QString tip;
    std::function<void()> run;
  };
  // One row per button. A null caption marks the three zoom buttons, which get a letter further
  // down; the counter-clockwise quarter turn is passed as 270 degrees.
  const Tool tools[] = {
      {IDC_CALIBRATE, "IMAGE_BTN_CALIBRATE", "C", Text("IMAGE_TIP_CALIBRATE"), [this] { OnCalibrate(); }},
      {IDC_ROT90, "IMAGE_BTN_ROT90", "↻", Text("IMAGE_TIP_ROT90"), [this] { OnRotate(90); }},
      {IDC_ROT90CCW, "IMAGE_BTN_ROT90CCW", "↺", Text("IMAGE_TIP_ROT90CCW"), [this] { OnRotate(270); }},
      {IDC_ROT180, "IMAGE_BTN_ROT180", "⇅", Text("IMAGE_TIP_ROT180"), [this] { OnRotate(180); }},
      {IDC_FLIP_H, "IMAGE_BTN_FLIP_H", "↔", Text("IMAGE_TIP_FLIP_H"), [this] { OnMirror(); }},
      {IDC_FLIP_V, "IMAGE_BTN_FLIP_V", "↕", Text("IMAGE_TIP_FLIP_V"), [this] { OnFlip(); }},
      {IDC_CROP, "IMAGE_BTN_CROP", "▭", Text("IMAGE_TIP_CROP"), [this] { OnCrop(); }},
      {IDC_FIT, nullptr, "F", Text(kTipFit), [this] { OnFit(); }},
      {IDC_ZOOM_IN, nullptr, "+", Text(kTipZoomIn), [this] { OnZoomIn(); }},
      {IDC_ZOOM_OUT, nullptr, "−", Text(kTipZoomOut), [this] { OnZoomOut(); }},
  };
  auto* bar = new QHBoxLayout;
  for (const Tool& t : tools) {
    auto* b = new CHoverButton(this);
    b->setText(t.caption ? Text(t.caption)
                         : QString(t.id == IDC_FIT       ? "&F"
                                   : t.id == IDC_ZOOM_IN ? "&E"
                                                         : "&O"));
    b->LoadBitmap(wizard::HoverButtonBitmap(QString::fromUtf8(t.glyph)));
    b->SetToolTipText(t.tip, true);
    SetControlId(b, t.id);
    // The connection keeps its own copy of the function, so it outlives this local table.
    connect(b, &QPushButton::clicked, this, t.run);
    bar->addWidget(b);
  }
  bar->addStretch(1);
  auto* label = new QLabel(Text("DLG_IMAGEEDIT_TRANSPARENCY"), this);
  SetControlId(label, IDC_TRANSPARENCY_LABEL);
  m_pSlider = new QSlider(Qt::Horizontal, this);
  SetControlId(m_pSlider, IDC_TRANSPARENCY);
  m_pSlider->setRange(0, 255);
  m_pSlider->setMinimumWidth(160);
  m_pSlider->setTickPosition(QSlider::TicksBelow);
  m_pSlider->setTickInterval(128);
  m_pSlider->setValue(128);
  // Reacting to the release rebuilds the display once per drag and not at every step. It also
  // means that setValue, here and in OnInitDialog, triggers no rebuild.
  connect(m_pSlider, &QSlider::sliderReleased, this, &CImageEditDlg::OnTransparencyReleased);
  bar->addWidget(label);
  bar->addWidget(m_pSlider);

  // The menu bar reaches the same handlers.
  auto add = [this](QMenu* menu, const char* key, std::function<void()> run) {
    // A null menu puts the action directly on the menu bar, as for calibrate and crop.
    QAction* a = menu ? menu->addAction(Text(key)) : m_pMenuBar->addAction(Text(key));
    connect(a, &QAction::triggered, this, run);
  };
  add(nullptr, "IMAGE_MENU_CALIBRATE", [this] { OnCalibrate(); });
  QMenu* rotate = m_pMenuBar->addMenu(Text("IMAGE_MENU_ROTATE"));
  add(rotate, "IMAGE_MENU_ROT90", [this] { OnRotate(90); });
  add(rotate, "IMAGE_MENU_ROT90CCW", [this] { OnRotate(270); });
  add(rotate, "IMAGE_MENU_ROT180", [this] { OnRotate(180); });
  QMenu* flip = m_pMenuBar->addMenu(Text("IMAGE_MENU_FLIP"));
  add(flip, "IMAGE_MENU_FLIP_H", [this] { OnMirror(); });
  add(flip, "IMAGE_MENU_FLIP_V", [this] { OnFlip(); });
  add(nullptr, "IMAGE_MENU_CROP", [this] { OnCrop(); });
  QMenu* zoom = m_pMenuBar->addMenu(Text("IMAGE_MENU_ZOOM"));
  add(zoom, "IMAGE_MENU_FIT", [this] { OnFit(); });
  add(zoom, "IMAGE_MENU_ZOOM_IN", [this] { OnZoomIn(); });
  add(zoom, "IMAGE_MENU_ZOOM_OUT", [this] { OnZoomOut(); });

  m_pStatus = new QLabel(this);
  SetControlId(m_pStatus, IDC_STATUS);
  m_pStatus->setWordWrap(true);
  m_pOk = new QPushButton(Text("BTN_OK"), this);
  SetControlId(m_pOk, IDOK);
  auto* cancel = new QPushButton(Text("BTN_CANCEL"), this);
  SetControlId(cancel, IDCANCEL);
  auto* help = new QPushButton(Text("DLG_IMAGEEDIT_HELP"), this);
  SetControlId(help, IDHELP);
  // Takes these three out of QDialog's auto-default handling, so that focus on one of them does
  // not make it the button Enter presses.
  for (QPushButton* b : {m_pOk, cancel, help}) b->setAutoDefault(false);
  connect(m_pOk, &QPushButton::clicked, this, &CImageEditDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &CImageEditDlg::reject);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pStatus, 1);
  bottom->addWidget(m_pOk);
  bottom->addWidget(cancel);
  bottom->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(m_pMenuBar);
  layout->addLayout(bar);
  layout->addWidget(m_pView, 1);
  layout->addLayout(bottom);

  // The dialog takes the screen less 10 pixels on every side.
  if (const QScreen* screen = QGuiApplication::primaryScreen()) {
    const QRect area = screen->availableGeometry();
    setGeometry(area.adjusted(10, 10, -10, -10));
  }
  // A picture that could not be opened shows later as a null GetImage(), which OnCalibrate, OnCrop
  // and accept test.
  m_pView->LoadImage(m_strSource);
}

// The slider's setValue does not reach the view, so the same 128 is written to both. The layout is
// activated before the fit because FitToWindow needs the view at its final size.
bool CImageEditDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_pSlider->setValue(128);
  m_pView->m_nTransparency = 128;
  UpdateStatus();
  layout()->activate();
  m_pView->FitToWindow();
  return true;
}

// Finds only hover buttons, so IDOK, IDCANCEL and IDHELP, which sit on plain push buttons, give
// null.
CHoverButton* CImageEditDlg::GetButton(int id) const {
  for (CHoverButton* b : findChildren<CHoverButton*>())
    if (GetControlId(b) == id) return b;
  return nullptr;
}

// The one place that decides whether OK is enabled. It must run after each change of click mode,
// calibration or picture, or the button keeps the answer for the previous state.
void CImageEditDlg::UpdateStatus() {
  const wizard::SImageStatus s = wizard::ImageDialogStatus(m_pView->m_nClickMode, m_pView->m_bCalibrated,
                                                           m_bFormer, m_pView->GetImage());
  m_pStatus->setText(Text(s.key.c_str()));
  m_pOk->setEnabled(s.okEnabled);
}

// Without a picture (it could not be opened) nothing can be marked on it.
void CImageEditDlg::OnCalibrate() {
  if (!m_pView->GetImage()) return;
  // Only the mode is armed here; the points come from later clicks in the view.
  m_pView->m_nClickMode = wizard::IMAGE_MODE_AXIS_FIRST;
  UpdateStatus();
}

void CImageEditDlg::OnCrop() {
  if (!m_pView->GetImage()) return;
  // Cropping and calibrating share this one mode field, so starting either abandons a step still
  // pending in the other.
  m_pView->m_nClickMode = wizard::IMAGE_MODE_CROP_FIRST;
  UpdateStatus();
}

// The turns and flips drop the calibration; the status line and OK follow at once, so that OK never
// saves a picture with axis points of the picture before the turn.
void CImageEditDlg::OnRotate(double degrees) {
  m_pView->Rotate(degrees);
  AfterTurn();
}

void CImageEditDlg::OnMirror() {
  m_pView->MirrorImage();
  AfterTurn();
}

void CImageEditDlg::OnFlip() {
  m_pView->FlipImage();
  AfterTurn();
}

// A quarter turn swaps the sides, a 3000 by 1000 picture becoming 1000 by 3000, so the old zoom no
// longer fits. The fit therefore comes before the repaint.
void CImageEditDlg::AfterTurn() {
  m_pView->FitToWindow();
  m_pView->Repaint();
  UpdateStatus();
}

void CImageEditDlg::OnFit() {
  m_pView->FitToWindow();
  m_pView->Repaint();
}

// The buttons pass no point to zoom about, unlike the wheel, which passes the cursor's.
void CImageEditDlg::OnZoomIn() { m_pView->Zoom(wizard::kZoomIn, false); }

void CImageEditDlg::OnZoomOut() { m_pView->Zoom(wizard::kViewerZoomOut, false); }

// The new value must be in the view before RebuildDisplay, and the repaint comes last to show the
// result. Focus goes back to the view, since dragging leaves it on the slider.
void CImageEditDlg::OnTransparencyReleased() {
  m_pView->m_nTransparency = m_pSlider->value();
  m_pView->RebuildDisplay();
  m_pView->Repaint();
  m_pView->setFocus();
}

// A delta of 120 gives a factor of 1.12 and one of -120 gives 0.88, so a notch up and a notch down
// end at 0.9856 of the start, not exactly at it. The position is converted to viewport
// coordinates, and turns outside the viewport are ignored.
void CImageEditDlg::OnMouseWheel(int delta, const QPoint& globalPos) {
  const QPoint local = m_pView->viewport()->mapFromGlobal(globalPos);
  if (!m_pView->viewport()->rect().contains(local)) return;
  m_pView->Zoom(1.0 + delta * kWheelZoomPerUnit, true, {local.x(), local.y()});
}

void CImageEditDlg::wheelEvent(QWheelEvent* event) {
  OnMouseWheel(event->angleDelta().y(), event->globalPosition().toPoint());
  CContextDialog::wheelEvent(event);
}

// Called by accept once the picture is saved, so a refused, failed or cancelled OK leaves the
// results as they were.
void CImageEditDlg::TakeResults() {
  m_ptNose = m_pView->m_ptCalib1;
  m_ptTail = m_pView->m_ptCalib2;
}

// Runs its steps from harmless to final: state, points, saving, results, closing. The enabling is
// tested here as well because accept can be called without going through the button.
void CImageEditDlg::accept() {
  // OK stores the points as the calibration of the picture saved at the target: without a picture
  // it would calibrate the old one.
  if (!m_pOk->isEnabled() || !m_pView->GetImage()) return;
  // The points are checked before anything is written: a refused OK leaves the target as it was.
  if (!wizard::CalibrationSpanValid(m_pView->m_ptCalib1, m_pView->m_ptCalib2, m_bFormer)) {
    platform::MessageBox(platform::LoadString("IMAGE_POINTS_TOO_NEAR"), platform::MsgIcon::Stop);
    return;
  }
  // A failed save keeps the dialog open with picture and points intact, so the user can try again.
  // The message text comes from the string table and takes the target path as its argument.
  if (!m_pView->SaveImage(m_strTarget)) {
    platform::MessageBox(platform::FormatC(platform::LoadString(kMsgFailureOn).c_str(), m_strTarget.c_str()),
                         platform::MsgIcon::Stop);
    return;
  }
  TakeResults();
  CContextDialog::accept();
}

void CImageEditDlg::reject() {
  // While a calibration or crop is pending, the first Cancel or Esc only ends that mode; the
  // dialog stays open and a second one is needed to leave it.
  if (m_pView->m_nClickMode != wizard::IMAGE_MODE_IDLE) {
    m_pView->m_nClickMode = wizard::IMAGE_MODE_IDLE;
    m_pView->Repaint();
    UpdateStatus();
    return;
  }
  // The question is asked only when OK is enabled, that is when there is something OK could save.
  // Answering No returns to the dialog.
  if (m_pOk->isEnabled() && platform::MessageBox(kMsgExitWithoutSaving, platform::MsgIcon::Question,
                                                 platform::MsgButtons::YesNo) == platform::IDNO)
    return;
  CContextDialog::reject();
}

// Passing true makes Build create the former view, and the shared checks then use their former
// variant.
CFormerImageDlg::CFormerImageDlg(const std::string& sourcePath, const std::string& targetPath,
                                 QWidget* parent)
    : CImageEditDlg(IDD, true, platform::LoadString("DLG_FORMERIMAGE_TITLE"), sourcePath, targetPath,
                    parent) {}

// The base call must come first, as it fills the two points copied here: the first marked point
// becomes the upper one and the second the lower.
void CFormerImageDlg::TakeResults() {
  CImageEditDlg::TakeResults();
  m_nUpperX = m_ptNose.x;
  m_nUpperY = m_ptNose.y;
  m_nLowerX = m_ptTail.x;
  m_nLowerY = m_ptTail.y;
}
