// The 3D view panel of the STL preview and STL element dialogs.
#include "wizard/StlViewPanel.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QFrame>
#include <QLabel>
#include <QPushButton>
#include <QSlider>

#include "mesh/Scene3D.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "mesh/gui/SceneTreeCtrl.h"
#include "shell/IniFile.h"
#include "ui/CheckTreeCtrl.h"
#include "ui/ContextHelp.h"
#include "ui/UiText.h"

namespace {

using ui::Text;

// The view holds 0x00RRGGBB.
QColor ColourOfView(uint32_t c) { return QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF); }
// The inverse of ColourOfView: red 255, green 128, blue 0 becomes 0xFF8000. The alpha of the
// QColor is dropped and the top byte stays 0.
uint32_t ViewColour(const QColor& c) {
  return static_cast<uint32_t>(c.red()) << 16 | static_cast<uint32_t>(c.green()) << 8 |
         static_cast<uint32_t>(c.blue());
}

}  // namespace

// The list is built on the first call and lives until the program ends, so the reference may be
// kept. The order is not that of the id numbers.
const std::vector<int>& CStlViewPanel::ControlOrder() {
  static const std::vector<int> order = {
      IDC_VIEW_AREA,      IDC_TREE,          IDC_VIEW_XY,      IDC_VIEW_XZ,           IDC_VIEW_YZ,
      IDC_VIEW_XY_BOTTOM, IDC_VIEW_XZ_RIGHT, IDC_VIEW_YZ_REAR, IDC_VIEW_FREE,         IDC_LOCK_ROTATION,
      IDC_HORIZONTAL,     IDC_ORTHOGONAL,    IDC_WIREFRAME,    IDC_TRANSPARENT_PLANS, IDC_TRANSPARENCY_LABEL,
      IDC_TRANSPARENCY,   IDC_BACKGROUND,    IDC_FULLSIZE};
  return order;
}

// The widgets are children of the host, which deletes them; the panel keeps plain pointers and
// registers each one in m_controls for Control(). The view and the scene stay null until
// CreateView, which is why the command handlers test for them.
CStlViewPanel::CStlViewPanel(QWidget* host) : m_pHost(host) {
  m_pPlaceholder = new QFrame(host);
  m_controls[IDC_VIEW_AREA] = m_pPlaceholder;
  SetControlId(m_pPlaceholder, IDC_VIEW_AREA);
  m_pTree = new CCheckTreeCtrl(host);
  m_pTree->setRootIsDecorated(true);
  m_controls[IDC_TREE] = m_pTree;
  SetControlId(m_pTree, IDC_TREE);
  struct SCommand {
    int id;
    const char* key;
  };
  static constexpr SCommand kViews[] = {
      {IDC_VIEW_XY, "DLG_STLPREVIEW_XY_TOP"},         {IDC_VIEW_XZ, "DLG_STLPREVIEW_XZ_LEFT"},
      {IDC_VIEW_YZ, "DLG_STLPREVIEW_YZ_FRONT"},       {IDC_VIEW_XY_BOTTOM, "DLG_STLPREVIEW_XY_BOTTOM"},
      {IDC_VIEW_XZ_RIGHT, "DLG_STLPREVIEW_XZ_RIGHT"}, {IDC_VIEW_YZ_REAR, "DLG_STLPREVIEW_YZ_REAR"},
      {IDC_VIEW_FREE, "DLG_STLPREVIEW_FREE"}};
  // The seven view buttons share one handler and pass it their own id.
  for (const SCommand& v : kViews)
    connect(AddButton(v.id, v.key), &QPushButton::clicked, this, [this, id = v.id] { OnViewPreset(id); });
  connect(AddCheckBox(IDC_LOCK_ROTATION, "DLG_STLPREVIEW_LOCK"), &QCheckBox::clicked, this,
          &CStlViewPanel::OnLockRotation);
  connect(AddCheckBox(IDC_HORIZONTAL, "DLG_STLPREVIEW_HORIZONTAL"), &QCheckBox::clicked, this,
          &CStlViewPanel::OnHorizontal);
  connect(AddCheckBox(IDC_ORTHOGONAL, "DLG_STLPREVIEW_ORTHOGONAL"), &QCheckBox::clicked, this,
          &CStlViewPanel::OnOrthogonal);
  connect(AddCheckBox(IDC_WIREFRAME, "DLG_STLPREVIEW_WIREFRAME"), &QCheckBox::clicked, this,
          &CStlViewPanel::OnWireframe);
  connect(AddCheckBox(IDC_TRANSPARENT_PLANS, "DLG_STLPREVIEW_TRANSPARENT_PLANS"), &QCheckBox::clicked, this,
          &CStlViewPanel::OnTransparentPlans);
  m_pLabel = new QLabel(Text("DLG_STLPREVIEW_TRANSPARENCY"), host);
  m_controls[IDC_TRANSPARENCY_LABEL] = m_pLabel;
  SetControlId(m_pLabel, IDC_TRANSPARENCY_LABEL);
  m_pSlider = new QSlider(Qt::Horizontal, host);
  m_pSlider->setTickPosition(QSlider::TicksBelow);
  m_controls[IDC_TRANSPARENCY] = m_pSlider;
  SetControlId(m_pSlider, IDC_TRANSPARENCY);
  connect(m_pSlider, &QSlider::sliderReleased, this, &CStlViewPanel::OnSliderReleased);
  connect(AddButton(IDC_BACKGROUND, "DLG_STLPREVIEW_BACKGROUND"), &QPushButton::clicked, this,
          &CStlViewPanel::OnBackgroundColour);
  connect(AddButton(IDC_FULLSIZE, "DLG_STLPREVIEW_FULLSIZE"), &QPushButton::clicked, this,
          &CStlViewPanel::OnFullSize);
  connect(m_pTree, &CCheckTreeCtrl::checkChanged, this, &CStlViewPanel::OnTreeChecks);
  // A public function object, so the owner can put another chooser in its place. A cancelled Qt
  // dialog returns an invalid colour, and *chosen is then left untouched.
  chooseColour = [host](const QColor& start, QColor* chosen) {
    const QColor colour = QColorDialog::getColor(start, host);
    if (!colour.isValid()) return false;
    *chosen = colour;
    return true;
  };
}

// The view goes before the items whose device objects it releases.
CStlViewPanel::~CStlViewPanel() { m_pView.reset(); }

// Looks the id up with find, so asking for an unknown id gives null and adds no entry to the map.
QWidget* CStlViewPanel::Control(int id) const {
  const auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

QPushButton* CStlViewPanel::AddButton(int id, const char* textKey) {
  auto* b = new QPushButton(Text(textKey), m_pHost);
  // In a QDialog a push button would otherwise become an auto-default button, and Enter would
  // repeat the view command that was clicked last.
  b->setAutoDefault(false);
  m_controls[id] = b;
  SetControlId(b, id);
  return b;
}

QCheckBox* CStlViewPanel::AddCheckBox(int id, const char* textKey) {
  auto* c = new QCheckBox(Text(textKey), m_pHost);
  m_controls[id] = c;
  SetControlId(c, id);
  return c;
}

// The cast is not checked, so the id must be one that AddCheckBox registered.
QCheckBox* CStlViewPanel::Check(int id) const { return static_cast<QCheckBox*>(Control(id)); }

// The host must have placed the placeholder before this call, and Start() must follow to show
// anything. The scene has to outlive the view, which releases the device objects of its items when
// it is destroyed.
void CStlViewPanel::CreateView(CScene3D* scene, std::function<bool()> acceptsMouse) {
  m_pScene = scene;
  m_pView = std::make_unique<C3DPreviewWnd>(scene, m_pHost);
  m_pView->acceptsMouse = std::move(acceptsMouse);
  m_pView->setGeometry(m_pPlaceholder->geometry());
  // Shown only once it has started: a shown OpenGL window makes its context at once.
  m_pView->setVisible(false);
}

// Position 0 stands for alpha 255, but setting it does not touch the scene: the alpha changes only
// in OnSliderReleased. The blocker also keeps the slider's own change signals from any other
// listener.
void CStlViewPanel::SetupSlider() {
  const QSignalBlocker quiet(m_pSlider);
  m_pSlider->setRange(0, 255);
  m_pSlider->setValue(0);
  m_pSlider->setTickInterval(128);
}

bool CStlViewPanel::Start() {
  if (!m_pView) return false;
  // A negative result is a failure and ends the start, 0 means that the view runs, and a positive
  // one goes on without showing it.
  const long started = m_pView->Init3D();
  if (started < 0) return false;
  // With 3D disabled no OpenGL context is made: the placeholder stays in the view's place.
  if (started == 0) {
    // The rectangle is copied again because the placeholder may have been moved or resized since
    // CreateView.
    m_pView->setGeometry(m_pPlaceholder->geometry());
    m_pView->show();
    m_pPlaceholder->hide();
  }
  // The view's present colour is the default, so it stays when the settings hold no stored one.
  const int stored = CIniFile().GetInt(kSection, kBackgroundKey, static_cast<int>(m_pView->backgroundColour));
  m_pView->backgroundColour = static_cast<uint32_t>(stored);
  m_pView->InitScene();
  m_pView->RestoreDevice();
  m_pView->SetViewFree();
  // The images are loaded once and kept, since RefillTree passes them to FillTree again.
  if (m_images.empty()) m_images = SceneTreeImages();
  m_pTree->setStyleSheet("QTreeWidget { background: #FFFFFF; }");
  FillTree(*m_pScene, *m_pTree, m_images);
  // Of the five flags only wireframe keeps the state of its box. The next four lines replace the
  // others with what the scene and the view report, and WriteChecks then shows them.
  ReadChecks();
  m_bTransparentPlans = m_pScene->transparencyMode != 0 ? 1 : 0;
  m_bHorizontal = m_pView->GetTurntable() ? 1 : 0;
  m_bOrthogonal = m_pView->IsOrthographic() ? 1 : 0;
  m_bLockRotation = m_pView->IsRotationLocked() ? 1 : 0;
  WriteChecks();
  return true;
}

// Each option handler calls this first, because after a click the flags still hold the earlier
// state. All five are read, whichever box was clicked.
void CStlViewPanel::ReadChecks() {
  m_bWireframe = Check(IDC_WIREFRAME)->isChecked() ? 1 : 0;
  m_bTransparentPlans = Check(IDC_TRANSPARENT_PLANS)->isChecked() ? 1 : 0;
  m_bHorizontal = Check(IDC_HORIZONTAL)->isChecked() ? 1 : 0;
  m_bOrthogonal = Check(IDC_ORTHOGONAL)->isChecked() ? 1 : 0;
  m_bLockRotation = Check(IDC_LOCK_ROTATION)->isChecked() ? 1 : 0;
}

// setChecked does not emit clicked, so showing the flags runs none of the option handlers and
// changes nothing in the view.
void CStlViewPanel::WriteChecks() {
  Check(IDC_WIREFRAME)->setChecked(m_bWireframe != 0);
  Check(IDC_TRANSPARENT_PLANS)->setChecked(m_bTransparentPlans != 0);
  Check(IDC_HORIZONTAL)->setChecked(m_bHorizontal != 0);
  Check(IDC_ORTHOGONAL)->setChecked(m_bOrthogonal != 0);
  Check(IDC_LOCK_ROTATION)->setChecked(m_bLockRotation != 0);
}

void CStlViewPanel::Render() {
  if (m_pView) m_pView->RenderFrame();
}

// Uses the images that Start() loaded; before that the list is still empty.
void CStlViewPanel::RefillTree() {
  if (m_pScene) FillTree(*m_pScene, *m_pTree, m_images);
}

// The six fixed views are told whether rotation is locked, as last read into the flag, while the
// free view takes no lock. An unknown id does nothing.
void CStlViewPanel::OnViewPreset(int id) {
  if (!m_pView) return;
  const bool lock = m_bLockRotation != 0;
  switch (id) {
    case IDC_VIEW_XY:
      m_pView->SetViewXY(lock);
      break;
    case IDC_VIEW_XZ:
      m_pView->SetViewXZ(lock);
      break;
    case IDC_VIEW_YZ:
      m_pView->SetViewYZ(lock);
      break;
    case IDC_VIEW_XY_BOTTOM:
      m_pView->SetViewXYInverse(lock);
      break;
    case IDC_VIEW_XZ_RIGHT:
      m_pView->SetViewXZInverse(lock);
      break;
    case IDC_VIEW_YZ_REAR:
      m_pView->SetViewYZInverse(lock);
      break;
    case IDC_VIEW_FREE:
      m_pView->SetViewFree();
      break;
    default:
      break;
  }
}

void CStlViewPanel::OnLockRotation() {
  if (!m_pView) return;
  ReadChecks();
  // Unlocking only clears the lock and leaves the present view direction to the view.
  m_pView->SetRotationLocked(m_bLockRotation != 0);
  // Locking always shows the top view.
  if (m_bLockRotation) m_pView->SetViewXY(true);
}

// Switching the mode in either direction also goes back to the free view, whichever view button
// was used last.
void CStlViewPanel::OnHorizontal() {
  if (!m_pView) return;
  ReadChecks();
  m_pView->SetTurntable(m_bHorizontal != 0);
  m_pView->SetViewFree();
}

// The device is restored after the projection mode changes and before the frame is drawn, so the
// order of these calls matters.
void CStlViewPanel::OnOrthogonal() {
  if (!m_pView) return;
  ReadChecks();
  m_pView->SetOrthographic(m_bOrthogonal != 0);
  m_pView->RestoreDevice();
  Render();
}

void CStlViewPanel::OnWireframe() {
  if (!m_pView) return;
  ReadChecks();
  // This is a plain field of the view, so the change is seen only through the Render call that
  // follows.
  m_pView->wireframe = m_bWireframe != 0;
  Render();
}

// The mode belongs to the scene, so the scene is tested here and Render tests for the view itself.
// The flag passes 0 or 1, while Start() takes any mode other than 0 as ticked.
void CStlViewPanel::OnTransparentPlans() {
  if (!m_pScene) return;
  ReadChecks();
  m_pScene->SetTransparencyMode(static_cast<uint32_t>(m_bTransparentPlans));
  Render();
}

// Position 64 gives alpha 191, and the ends 0 and 255 give 255 and 0. The range set by SetupSlider
// keeps the difference from going below 0, which the unsigned cast would turn into a huge value.
// Dragging does not redraw; letting go of the handle does.
void CStlViewPanel::OnSliderReleased() {
  if (!m_pScene) return;
  m_pScene->SetAlpha(static_cast<uint32_t>(255 - m_pSlider->value()));
  Render();
}

// The tree's check marks are copied into the scene before drawing, so the new frame already
// follows them.
void CStlViewPanel::OnTreeChecks() {
  if (!m_pScene) return;
  ReadTreeChecks(*m_pScene, *m_pTree);
  Render();
}

// A cancelled choice returns before anything is changed or stored. chooseColour must not be empty,
// since calling an empty std::function throws.
void CStlViewPanel::OnBackgroundColour() {
  if (!m_pView) return;
  QColor chosen;
  if (!chooseColour(ColourOfView(m_pView->backgroundColour), &chosen)) return;
  m_pView->backgroundColour = ViewColour(chosen);
  Render();
  // Start() reads the same section and key back. With the top byte 0 the colour fits a positive
  // int, for example 0xFF8000 as 16744448.
  CIniFile().WriteInt(kSection, kBackgroundKey, static_cast<int>(m_pView->backgroundColour));
}

// The way back is Escape through OnKeyDown, so a host has to pass its key presses there.
void CStlViewPanel::OnFullSize() {
  if (m_pView) m_pView->EnterFullScreen(true, true);
}

// Only Escape is translated to a virtual key; any other key goes on as 0 and the view decides the
// answer. Without a view the result is false and the host handles the key itself.
bool CStlViewPanel::OnKeyDown(int qtKey) {
  return m_pView && m_pView->HandleFullScreenKey(kMsgKeyDown, qtKey == Qt::Key_Escape ? kVkEscape : 0);
}

// Hosts call this from their resize event, which may come before CreateView, so a missing view is
// simply passed over.
void CStlViewPanel::OnParentSize(int cx, int cy) {
  if (m_pView) m_pView->OnSize(cx, cy);
}
