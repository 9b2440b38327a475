// The Test 3D dialog.
#include "mesh/gui/Test3DDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QColorDialog>
#include <QCoreApplication>
#include <QFileDialog>
#include <QFrame>
#include <QKeyEvent>
#include <QPushButton>
#include <QScreen>
#include <QSlider>

#include "mesh/StlFile.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "mesh/gui/SceneTreeCtrl.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/IniFile.h"
#include "ui/CheckTreeCtrl.h"
#include "ui/ContextDialog.h"
#include "ui/UiText.h"

namespace {

// Runs a dialog that shows one scene in a 3D preview beside a check tree of its items. The
// constructor places the controls from dialog units and connects them; the first show sizes the
// window, starts the preview, reads the test file and fills the tree. After that the controls
// change the scene or the preview, mostly followed by a new frame through Render. Loading replaces
// the scene's items, so device objects, view and tree are rebuilt around it in a fixed order. A
// busy flag spans the file prompts and keeps the mouse from the preview.
constexpr int kDesignWidth = 562, kDesignHeight = 335;
constexpr const char* kSettingsSection = "Settings";

using ui::Text;

// The program's filter "Text|pattern||" in Qt's form "Text (pattern)".
QString QtFilter(const std::string& filter) {
  // Skipping empty parts drops the closing "||", so "Scene|*.k3v||" gives the pair "Scene" and
  // "*.k3v" and becomes "Scene (*.k3v)". A text that already has a parenthesis is kept as it is.
  const QStringList parts = QString::fromStdString(filter).split('|', Qt::SkipEmptyParts);
  QStringList filters;
  // Steps by pairs; a last text without a pattern is left out.
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2)
    filters << (parts[i].contains('(') ? parts[i] : parts[i] + " (" + parts[i + 1] + ")");
  return filters.join(";;");
}

}  // namespace

CTest3DDlg::CTest3DDlg(QWidget* parent) : QDialog(parent) {
  setWindowTitle(Text("DLG173_CAPTION"));
  setSizeGripEnabled(true);
  preview = std::make_unique<C3DPreviewWnd>(&scene, this);
  // Reads busy at each call, so SetBusy takes effect at once without telling the preview.
  preview->acceptsMouse = [this] { return busy == 0; };
  // The flags start from the scene and the preview, so the check boxes set from them below agree
  // with what is drawn.
  transparentPlanes = static_cast<int>(scene.transparencyMode);
  turntable = preview->GetTurntable() ? 1 : 0;
  orthographic = preview->IsOrthographic() ? 1 : 0;
  // Only the path is read here; the file itself waits for OnInitDialog, once the preview has
  // started.
  testStlPath = CIniFile().GetString(kSettingsSection, kTestStlKey, kTestStlDefault);

  struct SButton {
    int id;
    const char* key;
    int x, y, w, h;
  };
  static constexpr SButton kViewButtons[] = {
      {IDC_VIEW_XY, "DLG173_XY", 15, 5, 20, 14},          {IDC_VIEW_XZ, "DLG173_XZ", 40, 5, 20, 14},
      {IDC_VIEW_YZ, "DLG173_YZ", 65, 5, 20, 14},          {IDC_VIEW_XY_INV, "DLG173_XY_INV", 110, 5, 30, 14},
      {IDC_VIEW_XZ_INV, "DLG173_XZ_INV", 145, 5, 30, 14}, {IDC_VIEW_YZ_INV, "DLG173_YZ_INV", 180, 5, 30, 14},
      {IDC_VIEW_FREE, "DLG173_FREE", 220, 5, 50, 14},
  };
  for (const SButton& b : kViewButtons) AddButton(b.id, b.key, b.x, b.y, b.w, b.h);
  AddCheckBox(IDC_TRANSPARENT_PLANES, "DLG173_TRANSPARENT_PLANES", 295, 8, 75, 10);
  m_slider = new QSlider(Qt::Horizontal, this);
  m_slider->setTickPosition(QSlider::TicksBothSides);
  Place(m_slider, IDC_SLIDER, 375, 0, 65, 22);
  AddCheckBox(IDC_TURNTABLE, "DLG173_TURNTABLE", 450, 10, 100, 10);
  AddCheckBox(IDC_ORTHOGRAPHIC, "DLG173_ORTHOGRAPHIC", 450, 25, 100, 10);
  AddButton(IDC_SAVE, "DLG173_SAVE", 15, 30, 60, 14);
  AddButton(IDC_LOAD, "DLG173_LOAD", 85, 30, 60, 14);
  AddButton(IDC_PREVIEW, "DLG173_PREVIEW", 160, 30, 55, 14);
  AddButton(IDC_FULLSCREEN, "DLG173_FULLSCREEN", 275, 30, 50, 14);
  m_tree = new CCheckTreeCtrl(this);
  m_tree->setRootIsDecorated(true);
  m_tree->setFrameShape(QFrame::Box);
  Place(m_tree, IDC_TREE, 5, 55, 110, 255);
  Place(preview.get(), IDC_PREVIEW_FRAME, 120, 55, 435, 255);
  AddCheckBox(IDC_WIREFRAME, "DLG173_WIREFRAME", 15, 319, 80, 10);
  AddButton(IDC_BACKGROUND, "DLG173_BACKGROUND", 111, 318, 109, 14);
  QPushButton* ok = AddButton(IDOK_BUTTON, "BTN_OK", 425, 319, 50, 14);
  ok->setDefault(true);
  AddButton(IDCANCEL_BUTTON, "BTN_CANCEL", 505, 319, 50, 14);
  // Layout measures growth against this size, so it must come from the same MapDialogRect mapping
  // as the rectangles kept by Place.
  m_designSize = MapDialogRect(0, 0, kDesignWidth, kDesignHeight).size();
  resize(m_designSize);

  // The handlers below listen to clicked, which setChecked does not emit, so setting a box from
  // code never runs them.
  static_cast<QCheckBox*>(Control(IDC_TRANSPARENT_PLANES))->setChecked(transparentPlanes != 0);
  static_cast<QCheckBox*>(Control(IDC_TURNTABLE))->setChecked(turntable != 0);
  static_cast<QCheckBox*>(Control(IDC_ORTHOGRAPHIC))->setChecked(orthographic != 0);

  const auto button = [this](int id) { return static_cast<QPushButton*>(Control(id)); };
  const auto check = [this](int id) { return static_cast<QCheckBox*>(Control(id)); };
  connect(check(IDC_WIREFRAME), &QCheckBox::clicked, this, [this, check] {
    wireframe = check(IDC_WIREFRAME)->isChecked() ? 1 : 0;
    preview->wireframe = wireframe != 0;
    Render();
  });
  connect(button(IDC_BACKGROUND), &QPushButton::clicked, this, &CTest3DDlg::OnBackgroundColour);
  connect(button(IDC_VIEW_XY), &QPushButton::clicked, this, [this] { preview->SetViewXY(false); });
  connect(button(IDC_VIEW_XZ), &QPushButton::clicked, this, [this] { preview->SetViewXZ(false); });
  connect(button(IDC_VIEW_YZ), &QPushButton::clicked, this, [this] { preview->SetViewYZ(false); });
  connect(button(IDC_VIEW_XY_INV), &QPushButton::clicked, this, [this] { preview->SetViewXYInverse(false); });
  connect(button(IDC_VIEW_XZ_INV), &QPushButton::clicked, this, [this] { preview->SetViewXZInverse(false); });
  connect(button(IDC_VIEW_YZ_INV), &QPushButton::clicked, this, [this] { preview->SetViewYZInverse(false); });
  connect(button(IDC_VIEW_FREE), &QPushButton::clicked, this, [this] { preview->SetViewFree(); });
  // Acts when the slider is let go, not at each step of a drag. The value is transparency, the
  // reverse of alpha: 0 gives alpha 255 and 55 gives 200.
  connect(m_slider, &QSlider::sliderReleased, this, [this] {
    scene.SetAlpha(static_cast<uint32_t>(255 - m_slider->value()));
    Render();
  });
  connect(check(IDC_TRANSPARENT_PLANES), &QCheckBox::clicked, this, [this, check] {
    transparentPlanes = check(IDC_TRANSPARENT_PLANES)->isChecked() ? 1 : 0;
    scene.SetTransparencyMode(static_cast<uint32_t>(transparentPlanes));
    Render();
  });
  connect(check(IDC_TURNTABLE), &QCheckBox::clicked, this, [this, check] {
    turntable = check(IDC_TURNTABLE)->isChecked() ? 1 : 0;
    preview->SetTurntable(turntable != 0);
    preview->SetViewXY(false);
  });
  // The device is restored between changing the projection and drawing; the wireframe switch needs
  // only a new frame.
  connect(check(IDC_ORTHOGRAPHIC), &QCheckBox::clicked, this, [this, check] {
    orthographic = check(IDC_ORTHOGRAPHIC)->isChecked() ? 1 : 0;
    preview->SetOrthographic(orthographic != 0);
    preview->RestoreDevice();
    Render();
  });
  connect(button(IDC_SAVE), &QPushButton::clicked, this, &CTest3DDlg::OnSave);
  connect(button(IDC_LOAD), &QPushButton::clicked, this, &CTest3DDlg::OnLoad);
  connect(button(IDC_PREVIEW), &QPushButton::clicked, this, [this] {
    platform::WaitCursor wait;
    scene.CopyToViewer();
  });
  connect(button(IDC_FULLSCREEN), &QPushButton::clicked, this,
          [this] { preview->EnterFullScreen(true, true); });
  // One changed box makes the whole tree be read back, so the scene gets the checks of all rows
  // together.
  connect(m_tree, &CCheckTreeCtrl::checkChanged, this, [this] {
    ReadTreeChecks(scene, *m_tree);
    Render();
  });
  connect(ok, &QPushButton::clicked, this, &QDialog::accept);
  connect(button(IDCANCEL_BUTTON), &QPushButton::clicked, this, &QDialog::reject);

  // False means nothing was chosen, and OnSave and OnLoad then leave the scene alone. The open
  // branch writes the path only after a choice.
  promptFile = [this](bool save, std::string* path) {
    const std::string filter = platform::LoadString("DLG173_FILTER");
    if (save) return platform::GetUserInterface().PromptSaveFile("*.k3v", "k3v", filter, path);
    const QString chosen = QFileDialog::getOpenFileName(this, QString(), QString(), QtFilter(filter));
    if (chosen.isEmpty()) return false;
    *path = chosen.toStdString();
    return true;
  };
  // An invalid colour is how QColorDialog reports a cancel; chosen is then left untouched.
  chooseColour = [this](const QColor& start, QColor* chosen) {
    const QColor colour = QColorDialog::getColor(start, this);
    if (!colour.isValid()) return false;
    *chosen = colour;
    return true;
  };
}

CTest3DDlg::~CTest3DDlg() = default;

// Gives null for an id that was never placed. The constructor and Layout use the result unchecked,
// so a control must be placed before its id is used there, and the casts must match its class.
QWidget* CTest3DDlg::Control(int id) const {
  auto it = m_controls.find(id);
  return it == m_controls.end() ? nullptr : it->second;
}

// Besides setting the geometry, records the widget for Control and its starting rectangle for
// Layout. Ids must be unique, since a second use would replace the first entry.
void CTest3DDlg::Place(QWidget* widget, int id, int x, int y, int w, int h) {
  widget->setGeometry(MapDialogRect(x, y, w, h));
  m_controls[id] = widget;
  m_designRects[id] = widget->geometry();
}

QPushButton* CTest3DDlg::AddButton(int id, const char* textKey, int x, int y, int w, int h) {
  auto* b = new QPushButton(Text(textKey), this);
  // Qt makes push buttons in a dialog auto-default, so a focused one would take Enter; turning
  // this off leaves Enter to OK, the explicit default.
  b->setAutoDefault(false);
  Place(b, id, x, y, w, h);
  return b;
}

QCheckBox* CTest3DDlg::AddCheckBox(int id, const char* textKey, int x, int y, int w, int h) {
  auto* c = new QCheckBox(Text(textKey), this);
  Place(c, id, x, y, w, h);
  return c;
}

// Works from the design rectangles and not the current ones, so repeated resizes do not add up. A
// dialog 100 wider and 50 higher than designed gives a preview 100 wider and 50 higher, and a
// bottom row shifted by the same amounts.
void CTest3DDlg::Layout() {
  // The preview stretches with the dialog; the bottom row moves with the bottom right corner.
  const QSize delta = size() - m_designSize;
  // A full-screen preview keeps its geometry; the bottom row is still moved.
  if (!preview->IsFullScreen())
    preview->setGeometry(m_designRects[IDC_PREVIEW_FRAME].adjusted(0, 0, delta.width(), delta.height()));
  for (int id : {IDC_WIREFRAME, IDC_BACKGROUND, IDOK_BUTTON, IDCANCEL_BUTTON})
    Control(id)->setGeometry(m_designRects[id].translated(delta.width(), delta.height()));
}

void CTest3DDlg::resizeEvent(QResizeEvent* event) {
  QDialog::resizeEvent(event);
  // Layout is skipped while the preview fills the screen; keyPressEvent calls it once the
  // full-screen key has been handled.
  if (preview->IsFullScreen()) return;
  Layout();
  preview->OnSize(width(), height());
}

// The flag limits the set-up to the first show, so hiding and showing the dialog again keeps the
// loaded scene.
void CTest3DDlg::showEvent(QShowEvent* event) {
  QDialog::showEvent(event);
  if (!m_initialised) {
    m_initialised = true;
    OnInitDialog();
  }
}

bool CTest3DDlg::OnInitDialog() {
  // Without a screen a 1024 x 768 area is assumed. The window leaves a margin of 10 on each side,
  // so that area gives 1004 x 748.
  const QRect screen = this->screen() ? this->screen()->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(screen.x() + 10, screen.y() + 10, screen.width() - 20, screen.height() - 20);
  m_slider->setRange(0, 255);
  m_slider->setValue(0);
  m_slider->setTickInterval(128);
  // A negative result ends the set-up here: the test file is not read and the tree stays empty.
  if (preview->Init3D() < 0) return false;
  platform::WaitCursor wait;
  CStlFile stl;
  // With an empty path or a failed load the preview steps are skipped, but the tree is still
  // filled from the scene as it stands.
  if (!testStlPath.empty() && stl.Load(testStlPath)) {
    stl.AddToScene(scene, "Fuselage", "Main", false, true, true);
    preview->InitScene();
    preview->RestoreDevice();
    preview->SetViewFree();
  }
  // Kept as a member because OnLoad fills the tree again with the same images.
  m_images = SceneTreeImages();
  m_tree->setStyleSheet("QTreeWidget { background: #FFFFFF; }");
  FillTree(scene, *m_tree, m_images);
  return true;
}

void CTest3DDlg::Render() { preview->RenderFrame(); }

void CTest3DDlg::OnBackgroundColour() {
  // The colour is packed with red in the high byte, then green, then blue: 0x336699 splits into
  // 51, 102 and 153, and the same shifts pack the choice again.
  const uint32_t c = preview->backgroundColour;
  QColor chosen;
  if (!chooseColour(QColor((c >> 16) & 0xFF, (c >> 8) & 0xFF, c & 0xFF), &chosen)) return;
  preview->backgroundColour = static_cast<uint32_t>(chosen.red()) << 16 |
                              static_cast<uint32_t>(chosen.green()) << 8 |
                              static_cast<uint32_t>(chosen.blue());
  Render();
}

void CTest3DDlg::OnSave() {
  // Busy covers both the prompt and the writing, and is cleared on cancel too.
  SetBusy(1);
  std::string path;
  if (promptFile(true, &path)) {
    platform::WaitCursor wait;
    scene.Save(path, 1);
  }
  SetBusy(0);
}

void CTest3DDlg::OnLoad() {
  SetBusy(1);
  std::string path;
  if (promptFile(false, &path)) {
    platform::WaitCursor wait;
    // Device objects are released before the items they belong to.
    preview->ReleaseScene();
    scene.groups.items.clear();
    scene.Load(path);
    // Comes before InitScene and RestoreDevice, so the preview is set up with the smoothed
    // normals.
    scene.SmoothMeshNormals();
    preview->InitScene();
    preview->RestoreDevice();
    preview->SetViewFree();
    // The old rows describe the items just cleared; without a refill the next check change would
    // read them into the new scene.
    FillTree(scene, *m_tree, m_images);
  }
  SetBusy(0);
}

// Setting 1, or any value while not busy, is stored directly. Going from 1 to 0 first runs the
// waiting events with busy still 1, so acceptsMouse refuses clicks queued during the prompt; only
// then is the flag cleared.
void CTest3DDlg::SetBusy(int flag) {
  if (busy != 1 || flag == 1) {
    busy = flag;
    return;
  }
  // Input that arrived while a file dialog was open is handled while busy still holds.
  QCoreApplication::processEvents();
  busy = 0;
}

// Only Escape is passed on as a key code; other keys arrive as 0. A key the preview handles stops
// here, otherwise QDialog would take Escape as a reject and close the dialog.
void CTest3DDlg::keyPressEvent(QKeyEvent* event) {
  if (preview->HandleFullScreenKey(kMsgKeyDown, event->key() == Qt::Key_Escape ? kVkEscape : 0)) {
    Layout();
    return;
  }
  QDialog::keyPressEvent(event);
}
