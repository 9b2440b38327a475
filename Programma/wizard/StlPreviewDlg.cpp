// The "Stl Preview" dialog.
#include "wizard/StlPreviewDlg.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>

#include "mesh/gui/3DPreviewWnd.h"
#include "ui/CheckTreeCtrl.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

// Both sizes and kTemplate are in dialog units, which MapDialogRect turns into pixels. The view
// area ends at 120 + 437 = 557, so the width of 562 leaves the same margin of 5 on the right as on
// the left.
constexpr int kTemplateWidth = 562, kTemplateHeight = 335;

using ui::Text;

// The template: the view area and the tree on top, the panel's rows below them, then the
// dialog's own buttons.
struct STemplateControl {
  int id;
  int x, y, w, h;
};
// The constructor calls setGeometry on Control(id) without a null test, so an id may stand here
// only if Control() finds a widget for it.
constexpr STemplateControl kTemplate[] = {
    {CStlViewPanel::IDC_VIEW_AREA, 120, 5, 437, 262},
    {CStlViewPanel::IDC_TREE, 5, 5, 110, 262},
    {CStlViewPanel::IDC_VIEW_XY, 5, 274, 52, 14},
    {CStlViewPanel::IDC_VIEW_XZ, 60, 274, 52, 14},
    {CStlViewPanel::IDC_VIEW_YZ, 115, 274, 52, 14},
    {CStlViewPanel::IDC_VIEW_XY_BOTTOM, 170, 274, 52, 14},
    {CStlViewPanel::IDC_VIEW_XZ_RIGHT, 225, 274, 52, 14},
    {CStlViewPanel::IDC_VIEW_YZ_REAR, 280, 274, 52, 14},
    {CStlViewPanel::IDC_VIEW_FREE, 335, 274, 52, 14},
    {CStlViewPanel::IDC_LOCK_ROTATION, 5, 294, 130, 10},
    {CStlViewPanel::IDC_HORIZONTAL, 140, 294, 80, 10},
    {CStlViewPanel::IDC_ORTHOGONAL, 225, 294, 105, 10},
    {CStlViewPanel::IDC_WIREFRAME, 335, 294, 65, 10},
    {CStlViewPanel::IDC_TRANSPARENT_PLANS, 405, 294, 95, 10},
    {CStlViewPanel::IDC_TRANSPARENCY_LABEL, 5, 314, 62, 10},
    {CStlViewPanel::IDC_TRANSPARENCY, 70, 310, 100, 18},
    {CStlViewPanel::IDC_BACKGROUND, 180, 312, 115, 14},
    {CStlViewPanel::IDC_FULLSIZE, 300, 312, 130, 14},
    {CContextDialog::IDCANCEL, 450, 312, 50, 14},
    {CContextDialog::IDHELP, 505, 312, 50, 14},
};

}  // namespace

// The panel and both buttons must exist before the template loop, which reaches them through
// Control(). The 3D view is not made here, because the caller sets m_pScene only after
// construction; OnInitDialog makes it.
CStlPreviewDlg::CStlPreviewDlg(QWidget* parent) : CResizableDialog(IDD, parent) {
  setWindowTitle(Text("DLG_STLPREVIEW_CAPTION"));
  setSizeGripEnabled(true);
  m_pPanel = std::make_unique<CStlViewPanel>(this);
  m_pExit = new QPushButton(Text("DLG_STLPREVIEW_EXIT"), this);
  SetControlId(m_pExit, IDCANCEL);
  m_pHelp = new QPushButton(Text("DLG_STLPREVIEW_HELP"), this);
  // The panel's push buttons have this off too, so Enter cannot press Help or a view button merely
  // because it has the focus.
  m_pHelp->setAutoDefault(false);
  SetControlId(m_pHelp, IDHELP);
  connect(m_pExit, &QPushButton::clicked, this, &QDialog::reject);
  connect(m_pHelp, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  for (const STemplateControl& c : kTemplate) Control(c.id)->setGeometry(MapDialogRect(c.x, c.y, c.w, c.h));
  SetTemplateSize(MapDialogRect(0, 0, kTemplateWidth, kTemplateHeight).size());
}

CStlPreviewDlg::~CStlPreviewDlg() = default;

// The dialog's own two buttons are answered here and any other id is looked up in the panel, which
// gives null for an id it does not know.
QWidget* CStlPreviewDlg::Control(int id) const {
  if (id == IDCANCEL) return m_pExit;
  if (id == IDHELP) return m_pHelp;
  return m_pPanel->Control(id);
}

// The view is made over the placeholder, which the constructor has already placed. The anchors are
// added before setGeometry enlarges the dialog, so that resize already finds them.
bool CStlPreviewDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  // Every caller gives a scene; without one the dialog only offers Exit.
  if (!m_pScene) return false;
  m_pPanel->CreateView(m_pScene);
  // The view grows with the dialog, the tree in height only; the rest keeps to the bottom left.
  AddAnchor(m_pPanel->GetView(), TOP_LEFT, BOTTOM_RIGHT);
  // The placeholder follows the same corners as the view, because Start() copies its rectangle to
  // the view and because it stays visible when 3D is disabled.
  AddAnchor(Control(CStlViewPanel::IDC_VIEW_AREA), TOP_LEFT, BOTTOM_RIGHT);
  AddAnchor(m_pPanel->GetTree(), TOP_LEFT, BOTTOM_LEFT);
  for (const STemplateControl& c : kTemplate)
    if (c.id != CStlViewPanel::IDC_VIEW_AREA && c.id != CStlViewPanel::IDC_TREE)
      AddAnchor(Control(c.id), BOTTOM_LEFT, BOTTOM_LEFT);
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  // Without a screen the fallback area gives a dialog of 1004 x 748 pixels.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(10, 10, area.width() - 20, area.height() - 20);
  m_pPanel->SetupSlider();
  return m_pPanel->Start();
}

// False while the view is in full screen, so that the anchors do not move it or the controls then.
// Before CreateView there is no view and the layout may be arranged.
bool CStlPreviewDlg::CanArrangeLayout() const {
  const C3DPreviewWnd* view = m_pPanel->GetView();
  return !view || !view->IsFullScreen();
}

// The panel gets the size of the whole dialog, not that of the view. A resize that comes before
// the view exists is ignored by the panel.
void CStlPreviewDlg::resizeEvent(QResizeEvent* event) {
  CResizableDialog::resizeEvent(event);
  m_pPanel->OnParentSize(width(), height());
}

void CStlPreviewDlg::keyPressEvent(QKeyEvent* event) {
  // Escape in full size only leaves it; otherwise the dialog's own keys (Escape closes).
  if (m_pPanel->OnKeyDown(event->key())) {
    // CanArrangeLayout held the layout back during full size, so the controls are put in place for
    // the present dialog size now.
    ArrangeLayout();
    return;
  }
  CResizableDialog::keyPressEvent(event);
}
