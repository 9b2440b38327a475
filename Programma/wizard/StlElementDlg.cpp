// The "Stl element" dialog.
#include "wizard/StlElementDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "mesh/Scene3D.h"
#include "mesh/gui/3DPreviewWnd.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/StlViewPanel.h"

namespace {

using ui::Text;

// Edits one STL element on a working copy, m_Element, while m_Source keeps its mesh without any
// placement. The placement buttons build a changed transform and pass it to PlacementChanged,
// which checks it, then updates the scene, the fields and the undo history; Undo and Redo set the
// transform directly instead. m_nSceneItem is the position of the edited mesh in its scene group,
// or negative when there is none. The project and the mode must be set before the dialog starts.
// On OK the unplaced mesh is saved first, then placed to derive the view curves.
constexpr const char* kStepTexts[6] = {"<<<", "<<", "<", ">", ">>", ">>>"};

}  // namespace

CStlElementDlg::CStlElementDlg(QWidget* parent) : CResizableDialog(IDD, parent) {
  setWindowTitle(Text("DLG_STLELEM_CAPTION"));
  setSizeGripEnabled(true);
  m_pPanel = std::make_unique<CStlViewPanel>(this);
  // Without a units object the dialog works in millimetres.
  const bool inches = g_pUnits && g_pUnits->IsInches();
  const QString unit = QString::fromStdString(g_pUnits ? g_pUnits->GetUnitSuffix() : "mm");
  m_dMoveStep.fill(GetDefaultPositionStep(inches));
  // Angle steps are kept in radians, while their fields show degrees; ReadControls and
  // WriteControls convert between the two.
  m_dAngleStep.fill(kDefaultAngleStepDeg * kDegToRad);
  m_dScale.fill(1.0);

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 0);
  // A row's label, which names its field in messages.
  const auto buddyLabel = [this](const QString& text, QWidget* field) {
    auto* label = new QLabel(text, this);
    label->setBuddy(field);
    return label;
  };

  auto* top = new QGridLayout;
  top->addWidget(new QLabel(Text("DLG_STLELEM_NAME"), this), 0, 0);
  m_pName = new QLineEdit(this);
  top->addWidget(m_pName, 0, 1, 1, 2);
  m_pMirror = new QCheckBox(Text("DLG_STLELEM_MIRROR"), this);
  top->addWidget(m_pMirror, 1, 0, 1, 3);
  m_pOperation = new QComboBox(this);
  m_pOperation->addItems(
      {Text("DLG_STLELEM_OP_ADD"), Text("DLG_STLELEM_OP_SUBTRACT"), Text("DLG_STLELEM_OP_INTERSECT")});
  top->addWidget(m_pOperation, 2, 0);
  top->addWidget(new QLabel(Text("DLG_STLELEM_FILE"), this), 2, 1);
  m_pFile = new QLineEdit(this);
  top->addWidget(m_pFile, 3, 0, 1, 2);
  auto* browse = new QPushButton(Text("DLG_STLELEM_BROWSE"), this);
  top->addWidget(browse, 3, 2);
  left->addLayout(top);

  const char* positionKeys[3] = {"DLG_STLELEM_POS_X", "DLG_STLELEM_POS_Y", "DLG_STLELEM_POS_Z"};
  const char* angleKeys[3] = {"DLG_STLELEM_ANGLE_X", "DLG_STLELEM_ANGLE_Y", "DLG_STLELEM_ANGLE_Z"};
  const char* moveKeys[3] = {"DLG_STLELEM_MOVE_X", "DLG_STLELEM_MOVE_Y", "DLG_STLELEM_MOVE_Z"};
  const char* rotateKeys[3] = {"DLG_STLELEM_ROT_X", "DLG_STLELEM_ROT_Y", "DLG_STLELEM_ROT_Z"};
  const char* scaleKeys[3] = {"DLG_STLELEM_SCALE_X", "DLG_STLELEM_SCALE_Y", "DLG_STLELEM_SCALE_Z"};
  std::vector<QPushButton*> buttons;
  // Qt makes push buttons in a dialog auto-default, so Enter in a number field could press one of
  // these; that is switched off. Each new button is also appended to the list, so buttons.back()
  // is the one made last.
  const auto button = [this, &buttons](const QString& text) {
    auto* b = new QPushButton(text, this);
    b->setAutoDefault(false);
    buttons.push_back(b);
    return b;
  };

  auto* absolute = new QGridLayout;
  for (int a = 0; a < 3; ++a) {
    m_pPosition[a] = new CNumEdit5(this);
    absolute->addWidget(buddyLabel(Text(positionKeys[a]), m_pPosition[a]), a, 0);
    absolute->addWidget(m_pPosition[a], a, 1);
    absolute->addWidget(new QLabel(unit, this), a, 2);
    // The connect has to come before the addWidget below it, because creating the button here is
    // what makes it buttons.back().
    connect(button(Text("DLG_STLELEM_SET")), &QPushButton::clicked, this, [this, a] { OnSetPosition(a); });
    absolute->addWidget(buttons.back(), a, 3);
    m_pAngle[a] = new CNumEdit3(this);
    absolute->addWidget(buddyLabel(Text(angleKeys[a]), m_pAngle[a]), a, 4);
    absolute->addWidget(m_pAngle[a], a, 5);
    absolute->addWidget(new QLabel(Text("DLG_CANOPY_DEGREES"), this), a, 6);
    connect(button(Text("DLG_STLELEM_SET")), &QPushButton::clicked, this, [this, a] { OnSetAngle(a); });
    absolute->addWidget(buttons.back(), a, 7);
  }
  left->addLayout(absolute);
  connect(button(Text("DLG_STLELEM_RESET")), &QPushButton::clicked, this, &CStlElementDlg::OnResetPlacement);
  left->addWidget(buttons.back(), 0, Qt::AlignLeft);

  auto* steps = new QGridLayout;
  // Lays out one step row: label, three buttons, the step field, three buttons. The field must
  // already exist, since the label takes it as its buddy.
  const auto stepRow = [&](int row, const char* key, auto*& field, std::array<QPushButton*, 6>& row6,
                           auto command) {
    steps->addWidget(buddyLabel(Text(key), field), row, 0);
    for (int b = 0; b < 6; ++b) {
      row6[static_cast<size_t>(b)] = button(kStepTexts[b]);
      // The command is captured by value because the click comes long after this constructor and
      // its locals are gone; the dialog is passed in as an argument instead.
      connect(row6[static_cast<size_t>(b)], &QPushButton::clicked, this,
              [this, b, command] { command(this, b); });
      // Column 4 is left free for the step field: buttons 0 to 2 go to columns 1 to 3, and buttons
      // 3 to 5 skip one, so button 3 lands in column 5.
      steps->addWidget(row6[static_cast<size_t>(b)], row, b < 3 ? 1 + b : 2 + b);
    }
    steps->addWidget(field, row, 4);
  };
  for (int a = 0; a < 3; ++a) {
    m_pMoveStep[a] = new CNumEdit6(this);
    stepRow(a, moveKeys[a], m_pMoveStep[a], m_moveButtons[a],
            [a](CStlElementDlg* d, int b) { d->OnMoveStep(a, b); });
  }
  for (int a = 0; a < 3; ++a) {
    m_pAngleStep[a] = new CNumEdit4(this);
    // The rotation rows share the grid with the move rows, which hold rows 0 to 2, so axis 0
    // starts at row 3.
    stepRow(3 + a, rotateKeys[a], m_pAngleStep[a], m_rotateButtons[a],
            [a](CStlElementDlg* d, int b) { d->OnRotateStep(a, b); });
  }
  left->addLayout(steps);
  m_pMoveBefore = new QCheckBox(Text("DLG_STLELEM_MOVE_BEFORE"), this);
  left->addWidget(m_pMoveBefore);

  auto* scale = new QGridLayout;
  for (int a = 0; a < 3; ++a) {
    m_pScale[a] = new CNumEdit4(this);
    scale->addWidget(buddyLabel(Text(scaleKeys[a]), m_pScale[a]), a, 0);
    scale->addWidget(m_pScale[a], a, 1);
    scale->addWidget(new QLabel(Text("DLG_STLELEM_SCALE_UNIT"), this), a, 2);
    connect(button(Text("DLG_STLELEM_SET")), &QPushButton::clicked, this, [this, a] { OnSetScale(a); });
    scale->addWidget(buttons.back(), a, 3);
  }
  m_pUniform = new QCheckBox(Text("DLG_STLELEM_UNIFORM"), this);
  m_pScaleBefore = new QCheckBox(Text("DLG_STLELEM_SCALE_BEFORE"), this);
  scale->addWidget(m_pUniform, 0, 4);
  scale->addWidget(m_pScaleBefore, 1, 4);
  left->addLayout(scale);

  auto* history = new QHBoxLayout;
  m_pUndo = button(Text("DLG_STLELEM_UNDO"));
  m_pRedo = button(Text("DLG_STLELEM_REDO"));
  m_pRealPreview = button(Text("DLG_STLELEM_REAL_PREVIEW"));
  for (QPushButton* b : {m_pUndo, m_pRedo, m_pRealPreview}) history->addWidget(b);
  left->addLayout(history);
  left->addStretch(1);
  left->addWidget(CreateButtonBox(true));

  // The view panel on the right: tree and view area, then its buttons and options.
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  auto* viewRow = new QHBoxLayout;
  m_pViewRow = viewRow;
  viewRow->addWidget(m_pPanel->Control(CStlViewPanel::IDC_TREE), 0);
  viewRow->addWidget(m_pPanel->Control(CStlViewPanel::IDC_VIEW_AREA), 1);
  right->addLayout(viewRow, 1);
  auto* presets = new QHBoxLayout;
  for (int id : {CStlViewPanel::IDC_VIEW_XY, CStlViewPanel::IDC_VIEW_XZ, CStlViewPanel::IDC_VIEW_YZ,
                 CStlViewPanel::IDC_VIEW_XY_BOTTOM, CStlViewPanel::IDC_VIEW_XZ_RIGHT,
                 CStlViewPanel::IDC_VIEW_YZ_REAR, CStlViewPanel::IDC_VIEW_FREE})
    presets->addWidget(m_pPanel->Control(id));
  right->addLayout(presets);
  auto* checks = new QHBoxLayout;
  for (int id :
       {CStlViewPanel::IDC_LOCK_ROTATION, CStlViewPanel::IDC_HORIZONTAL, CStlViewPanel::IDC_ORTHOGONAL,
        CStlViewPanel::IDC_WIREFRAME, CStlViewPanel::IDC_TRANSPARENT_PLANS})
    checks->addWidget(m_pPanel->Control(id));
  right->addLayout(checks);
  auto* bottom = new QHBoxLayout;
  for (int id : {CStlViewPanel::IDC_TRANSPARENCY_LABEL, CStlViewPanel::IDC_TRANSPARENCY,
                 CStlViewPanel::IDC_BACKGROUND, CStlViewPanel::IDC_FULLSIZE})
    bottom->addWidget(m_pPanel->Control(id));
  right->addLayout(bottom);

  connect(browse, &QPushButton::clicked, this, &CStlElementDlg::OnBrowse);
  connect(m_pMirror, &QCheckBox::clicked, this, &CStlElementDlg::OnMirror);
  connect(m_pUniform, &QCheckBox::clicked, this, &CStlElementDlg::OnUniform);
  connect(m_pUndo, &QPushButton::clicked, this, &CStlElementDlg::OnUndo);
  connect(m_pRedo, &QPushButton::clicked, this, &CStlElementDlg::OnRedo);
  connect(m_pRealPreview, &QPushButton::clicked, this, &CStlElementDlg::OnRealPreview);
  // The name goes to the scene mesh as well, and the tree is refilled to show it. This waits for
  // the end of editing, so the tree isn't rebuilt at each key press.
  connect(m_pName, &QLineEdit::editingFinished, this, [this] {
    m_Element.Nome = m_pName->text().toStdString();
    if (CSceneMesh* item = GetSceneItem()) {
      item->name = m_Element.Nome;
      m_pPanel->RefillTree();
    }
  });
  // textEdited fires for typing only, not for setText, so copying the X text to the Y and Z fields
  // sets off no further signals of this kind.
  connect(m_pScale[0], &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!m_pUniform->isChecked()) return;
    m_pScale[1]->setText(text);
    m_pScale[2]->setText(text);
  });
}

// m_pPanel is a unique_ptr, whose destruction needs the complete CStlViewPanel type, included
// above.
CStlElementDlg::~CStlElementDlg() = default;

// Requires m_pProgetto to be set; callers check it first.
CStlElementArray& CStlElementDlg::GetList() const { return GetStlElementList(*m_pProgetto, m_nMode); }

QPushButton* CStlElementDlg::GetMoveButton(int axis, int button) const {
  return m_moveButtons[static_cast<size_t>(axis)][static_cast<size_t>(button)];
}

QPushButton* CStlElementDlg::GetRotateButton(int axis, int button) const {
  return m_rotateButtons[static_cast<size_t>(axis)][static_cast<size_t>(button)];
}

// Looks the mesh up afresh on each call, as ShowElement erases and re-adds it and an old pointer
// would dangle. Null means no project, nothing shown yet, or an index past the end of the group.
CSceneMesh* CStlElementDlg::GetSceneItem() const {
  if (!m_pProgetto || m_nSceneItem < 0) return nullptr;
  CSceneGroup* group =
      m_pProgetto->GetScene(0).groups.FindOrAdd(CProgetto::GetSceneGroupName(SCENE_FUSELAGE_PARTS));
  return group && m_nSceneItem < static_cast<int>(group->meshes.size())
             ? group->meshes[static_cast<size_t>(m_nSceneItem)].get()
             : nullptr;
}

bool CStlElementDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  // Only the two STL stages have an element list to edit; for another mode, or without a project,
  // the view is not created.
  if (!m_pProgetto || (m_nMode != kStageStlA && m_nMode != kStageStlB)) return false;
  CScene3D& scene = m_pProgetto->GetScene(0);
  // The callback answers false while m_bBusy is set, which OnBrowse does around its file prompt
  // and loading.
  m_pPanel->CreateView(&scene, [this] { return !m_bBusy; });
  // The view takes the view area's place in the layout.
  QWidget* viewArea = m_pPanel->Control(CStlViewPanel::IDC_VIEW_AREA);
  // The layout hands back the view area's item, which is the caller's.
  delete m_pViewRow->replaceWidget(viewArea, m_pPanel->GetView());
  // Replacing a widget in a layout does not hide or delete it, so the old view area would
  // otherwise stay visible over the dialog.
  viewArea->hide();
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(10, 10, area.width() - 20, area.height() - 20);
  m_pPanel->SetupSlider();

  m_pProgetto->ClearSceneParts(0, 0);
  CStlElementArray& list = GetList();
  for (int i = 0; i < list.GetSize(); ++i) {
    CStlElement* other = list.GetAt(i);
    // The edited element is left out because ShowElement adds it below in its own colour; drawn
    // here too, it would appear twice. Elements without a mesh have nothing to show.
    if ((!m_bNew && i == m_nIndex) || other->stl.GetSize() == 0) continue;
    other->AddToScene(scene, kOtherColour, m_pProgetto->STL_APPLY_SMOOTHING, m_pProgetto->STL_DRAW_SPIGOLI,
                      1);
  }
  // A new element has no mesh yet, so nothing of it is shown until OnBrowse loads a file.
  if (!m_bNew) {
    if (const CStlElement* edited = list.GetAt(m_nIndex)) {
      m_Element.CopyFrom(*edited);
      m_Element.LoadElementStl(*m_pProgetto, m_Element.stl, 1);
      // Kept as loaded, so that the placement can be applied to m_Element.stl for a preview and
      // the plain mesh put back afterwards.
      m_Source = m_Element.stl;
      ShowElement();
    }
  }
  // Must come before WriteControls, which ends in ShowCurrent and so shows m_current.
  m_current = DecomposePlacement(m_Element.transform);
  WriteControls();
  m_Undo.SetLimit(kUndoLimit);
  // The starting placement is the first entry of the history, giving the first change something to
  // be undone to.
  m_Undo.PushTransform(m_Element.transform);
  if (m_pPanel->Start()) m_pPanel->GetView()->show();
  UpdateButtons();
  return true;
}

// Reads every field except the positions and angles, which count only when their own Set button is
// pressed. A position typed but not set is therefore not part of the result on OK.
void CStlElementDlg::ReadControls() {
  m_Element.Nome = m_pName->text().toStdString();
  m_Element.APPLY_MIRROR_Y = m_pMirror->isChecked() ? 1 : 0;
  // A combo box without a selection reports index -1, which is stored as 0, the add operation.
  m_Element.CodiceOperazioneBoolean = std::max(0, m_pOperation->currentIndex());
  m_Element.NomeFileStlOriginale = m_pFile->text().toStdString();
  for (size_t a = 0; a < 3; ++a) {
    m_dMoveStep[a] = m_pMoveStep[a]->GetLength();
    m_dAngleStep[a] = m_pAngleStep[a]->GetDouble() * kDegToRad;
    m_dScale[a] = m_pScale[a]->GetDouble();
  }
  m_bUniform = m_pUniform->isChecked() ? 1 : 0;
  m_bMoveBefore = m_pMoveBefore->isChecked() ? 1 : 0;
  m_bScaleBefore = m_pScaleBefore->isChecked() ? 1 : 0;
}

void CStlElementDlg::WriteControls() {
  m_pName->setText(QString::fromStdString(m_Element.Nome));
  m_pMirror->setChecked(m_Element.APPLY_MIRROR_Y != 0);
  // An operation code outside the list is shown as the nearest entry, for example 7 as index 2,
  // and the next ReadControls stores the shown one.
  m_pOperation->setCurrentIndex(std::clamp(m_Element.CodiceOperazioneBoolean, 0, 2));
  m_pFile->setText(QString::fromStdString(m_Element.NomeFileStlOriginale));
  for (size_t a = 0; a < 3; ++a) {
    m_pMoveStep[a]->SetLength(m_dMoveStep[a]);
    m_pAngleStep[a]->SetDouble(m_dAngleStep[a] * kRadToDeg, 2);
    m_pScale[a]->SetDouble(m_dScale[a], 2);
  }
  m_pUniform->setChecked(m_bUniform != 0);
  m_pMoveBefore->setChecked(m_bMoveBefore != 0);
  m_pScaleBefore->setChecked(m_bScaleBefore != 0);
  ShowCurrent();
}

void CStlElementDlg::ShowCurrent() {
  for (size_t a = 0; a < 3; ++a) {
    m_pPosition[a]->SetLength(m_current.Position(static_cast<int>(a)));
    m_pAngle[a]->SetDouble(m_current.Angle(static_cast<int>(a)) * kRadToDeg, 2);
  }
}

void CStlElementDlg::UpdateButtons() {
  m_pUndo->setEnabled(m_Undo.CanUndo());
  m_pRedo->setEnabled(m_Undo.CanRedo());
  // With uniform scaling the Y and Z fields only mirror X, so they are locked.
  m_pScale[1]->setEnabled(!m_pUniform->isChecked());
  m_pScale[2]->setEnabled(!m_pUniform->isChecked());
}

// The view exists only once OnInitDialog has created it.
void CStlElementDlg::RenderView() {
  if (m_pPanel->GetView()) m_pPanel->Render();
}

// The common end of all placement commands except undo and redo. Callers change a copy of the
// transform, so a refused placement leaves the element, the scene and the history as they were.
void CStlElementDlg::PlacementChanged(const CTransform3D& placement) {
  if (!IsPlacementStorable(placement)) {
    platform::MessageBox(platform::FormatWithTexts("DLG_STLELEM_PLACEMENT_REFUSED",
                                                   {platform::FormatC("%g", CIniFile::kMaxMagnitude)}),
                         platform::MsgIcon::Exclamation);
    // Replaces the refused number in the field with the placement still in force.
    ShowCurrent();
    return;
  }
  m_Element.transform = placement;
  if (CSceneMesh* item = GetSceneItem()) {
    item->transform = m_Element.transform;
    RenderView();
  }
  m_current = DecomposePlacement(m_Element.transform);
  ShowCurrent();
  // Pushed only after the check, so the history holds no refused placement.
  m_Undo.PushTransform(m_Element.transform);
  UpdateButtons();
}

void CStlElementDlg::OnMoveStep(int axis, int button) {
  // Picks up a step that was just typed, and the state of the move-before box, before they are
  // used.
  ReadControls();
  CTransform3D placement = m_Element.transform;
  MovePlacementByStep(placement, axis, m_dMoveStep[static_cast<size_t>(axis)], button, m_bMoveBefore);
  PlacementChanged(placement);
}

void CStlElementDlg::OnRotateStep(int axis, int button) {
  ReadControls();
  CTransform3D placement = m_Element.transform;
  // The step is stored in radians but handed over in degrees: 90 typed is kept as about 1.571 and
  // passed on as 90 again.
  RotatePlacementByStep(placement, axis, m_dAngleStep[static_cast<size_t>(axis)] * kRadToDeg, button,
                        m_bMoveBefore);
  PlacementChanged(placement);
}

// Takes the one axis from its field. PlacementChanged then rewrites all position and angle fields,
// so numbers typed for other axes and not yet set are replaced by the current ones.
void CStlElementDlg::OnSetPosition(int axis) {
  CTransform3D placement = m_Element.transform;
  SetPlacementPosition(placement, axis, m_pPosition[static_cast<size_t>(axis)]->GetLength());
  PlacementChanged(placement);
}

void CStlElementDlg::OnSetAngle(int axis) {
  CTransform3D placement = m_Element.transform;
  // The field's degrees are passed on unconverted, unlike the angles in m_current, which are
  // radians.
  SetPlacementAngle(placement, axis, m_pAngle[static_cast<size_t>(axis)]->GetDouble());
  PlacementChanged(placement);
}

void CStlElementDlg::OnSetScale(int axis) {
  ReadControls();
  CTransform3D placement = m_Element.transform;
  // A refused scale returns before PlacementChanged, so neither the placement nor the history
  // changes.
  if (!ScalePlacement(placement, axis, m_dScale.data(), m_bUniform, m_bScaleBefore)) {
    platform::MessageBox(platform::LoadString("DLG_STLELEM_SCALE_REFUSED"), platform::MsgIcon::Exclamation);
    return;
  }
  PlacementChanged(placement);
}

void CStlElementDlg::OnResetPlacement() {
  CTransform3D placement;
  placement.SetIdentity();
  // Going through PlacementChanged makes the reset a step that can itself be undone.
  PlacementChanged(placement);
}

// Does not use PlacementChanged, because that would push the restored placement as a new step. The
// scene mesh, m_current and the fields are therefore brought up to date here.
void CStlElementDlg::OnUndo() {
  if (!m_Undo.CanUndo() || !GetSceneItem()) return;
  m_Undo.Undo(m_Element.transform);
  GetSceneItem()->transform = m_Element.transform;
  RenderView();
  m_current = DecomposePlacement(m_Element.transform);
  ShowCurrent();
  UpdateButtons();
}

// The mirror image of OnUndo, and like it pushes nothing.
void CStlElementDlg::OnRedo() {
  if (!m_Undo.CanRedo() || !GetSceneItem()) return;
  m_Undo.Redo(m_Element.transform);
  GetSceneItem()->transform = m_Element.transform;
  RenderView();
  m_current = DecomposePlacement(m_Element.transform);
  ShowCurrent();
  UpdateButtons();
}

// Rebuilds the edited element's mesh in the scene, on first showing and after a new file is
// loaded. It does nothing while there is no source mesh.
void CStlElementDlg::ShowElement() {
  if (!m_pProgetto || m_Source.GetSize() == 0) return;
  platform::WaitCursor wait;
  CSceneGroup* group =
      m_pProgetto->GetScene(0).groups.FindOrAdd(CProgetto::GetSceneGroupName(SCENE_FUSELAGE_PARTS));
  if (!group) return;
  // The previous mesh has to go first, or the old and the new solid would both be drawn.
  if (m_nSceneItem >= 0 && m_nSceneItem < static_cast<int>(group->meshes.size()))
    group->meshes.erase(group->meshes.begin() + m_nSceneItem);
  m_Element.meshCache.Detach();
  m_Element.AddToScene(m_pProgetto->GetScene(0), kEditedColour, m_pProgetto->STL_APPLY_SMOOTHING,
                       m_pProgetto->STL_DRAW_SPIGOLI, 0);
  // Relies on AddToScene appending to this group, which makes the last mesh the edited one.
  m_nSceneItem = static_cast<int>(group->meshes.size()) - 1;
  if (C3DPreviewWnd* view = m_pPanel->GetView()) view->RestoreDevice();
  RenderView();
  m_pPanel->RefillTree();
}

// The path is stored before loading because LoadOriginal is given only the target mesh. The
// placement is not touched, so a newly chosen file appears where the former one was.
bool CStlElementDlg::LoadSource(const std::string& path) {
  platform::WaitCursor wait;
  m_Element.NomeFileStlOriginale = path;
  m_Element.meshCache.Detach();
  m_pFile->setText(QString::fromStdString(path));
  if (!m_Element.LoadOriginal(m_Source)) return false;
  m_Element.stl = m_Source;
  ShowElement();
  return true;
}

void CStlElementDlg::OnBrowse() {
  // Lets the prompt start from a file name typed by hand.
  ReadControls();
  // Stays set until the pending events have been processed below; cleared earlier, the view would
  // act on clicks meant for the file prompt.
  m_bBusy = true;
  std::string path;
  if (platform::GetUserInterface().PromptOpenFile(m_Element.NomeFileStlOriginale, "stl",
                                                  platform::LoadString("DLG_STLELEM_FILTER"), &path))
    LoadSource(path);
  // Mouse input that arrived while the file was read goes past before the view takes it again.
  QCoreApplication::processEvents();
  m_bBusy = false;
}

// The mirror is a flag of its own on the element and the scene mesh, not part of the transform, so
// the undo history does not cover it.
void CStlElementDlg::OnMirror() {
  ReadControls();
  if (CSceneMesh* item = GetSceneItem()) {
    item->mirrorY = m_Element.APPLY_MIRROR_Y;
    RenderView();
  }
}

void CStlElementDlg::OnUniform() {
  ReadControls();
  if (m_bUniform) {
    // Only the field texts change here; m_dScale takes the copied values at the next ReadControls,
    // which OnSetScale calls before scaling.
    m_pScale[1]->setText(m_pScale[0]->text());
    m_pScale[2]->setText(m_pScale[0]->text());
  }
  UpdateButtons();
}

// Also brings m_Element up to date with the fields, which accept and OnRealPreview depend on. When
// the question is due, Yes keeps the mirror, and any other answer clears it in the element, the
// check box and the scene mesh.
void CStlElementDlg::CheckMirror() {
  ReadControls();
  if (!IsMirrorQuestionDue(m_Source, m_Element.APPLY_MIRROR_Y, m_Element.transform)) return;
  if (platform::MessageBox(platform::LoadString("DLG_STLELEM_MIRROR_ASK"), platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) == platform::IDYES)
    return;
  m_Element.APPLY_MIRROR_Y = 0;
  m_pMirror->setChecked(false);
  if (CSceneMesh* item = GetSceneItem()) item->mirrorY = 0;
}

void CStlElementDlg::OnRealPreview() {
  if (!m_pProgetto) return;
  CheckMirror();
  // Starts from the unplaced mesh, since ApplyTransform on an already placed one would place it
  // twice.
  m_Element.stl = m_Source;
  m_Element.ApplyTransform();
  m_Element.meshCache.Detach();
  m_pProgetto->StageMeshSwap(m_nMode, 2);
  {
    // The trial item lives to the end of this block, so the build and the preview run while it
    // exists, and it is gone before the element's mesh is put back below.
    CTrialItem<CStlElementArray, CStlElement> trial(GetList(), m_Element, m_bNew, m_nIndex);
    if (!m_bNew) m_pProgetto->BuildModelUpToStage(m_nMode);
    m_pProgetto->ShowPreview3D(m_nMode, 1, 1);
  }
  // The element's own mesh stays the unplaced source.
  m_Element.stl = m_Source;
}

void CStlElementDlg::accept() {
  if (!m_pProgetto) return;
  // An element without a solid would only fail at its stage later.
  if (m_Source.GetSize() == 0) {
    platform::MessageBox(platform::LoadString("DLG_STLELEM_NO_SOLID"), platform::MsgIcon::Exclamation);
    return;
  }
  m_pProgetto->ClearSceneParts(0, 0);
  // The scene parts have just been cleared, so the old index must not reach another mesh;
  // CheckMirror below then finds no scene item and updates only the element and the box.
  m_nSceneItem = -1;
  CheckMirror();
  m_Element.stl = m_Source;
  m_Element.meshCache.Detach();
  m_pProgetto->StageMeshSwap(m_nMode, 2);
  // File names are made only for a new element and before saving; an existing one keeps the names
  // it has.
  if (m_bNew) m_Element.MakeFileNames(*m_pProgetto, 1);
  // Saved before ApplyTransform, so the file holds the unplaced mesh and the transform stays
  // separate. In the other order, an element moved by 100 mm would be moved by another 100 when
  // its transform is applied after reopening.
  m_Element.SaveElementStl(*m_pProgetto, 1);
  m_Element.ApplyTransform();
  // The curves are built from m_Element after placing, so they show the element where it sits.
  m_Element.BuildViewCurves(*m_pProgetto);
  m_Element.SaveViewCurves();
  CResizableDialog::accept();
}

// Removes the preview meshes from the project's scene, which outlives the dialog.
void CStlElementDlg::reject() {
  if (m_pProgetto) m_pProgetto->ClearSceneParts(0, 0);
  m_nSceneItem = -1;
  CResizableDialog::reject();
}

void CStlElementDlg::keyPressEvent(QKeyEvent* event) {
  // The panel gets each key first; one it handles doesn't reach the dialog, where Qt gives Escape
  // and Enter their usual meaning.
  if (m_pPanel->OnKeyDown(event->key())) return;
  CResizableDialog::keyPressEvent(event);
}
