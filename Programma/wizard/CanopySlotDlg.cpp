// The "Canopy Slot settings" dialog.
#include "wizard/CanopySlotDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "documents/DocCadData.h"
#include "project/Progetto.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ItemPreview.h"
#include "wizard/ItemValues.h"

using ui::Text;

// Builds the controls and the viewer without touching a project: the caller sets m_pProgetto
// afterwards, and OnInitDialog loads the record. The document is created in the initialiser list,
// so it exists when the viewer is pointed at it.
CCanopySlotDlg::CCanopySlotDlg(QWidget* parent)
    : CResizableDialog(IDD, parent), m_pDocument(std::make_unique<CDocCadData>()) {
  setWindowTitle(Text("DLG_CANOPY_CAPTION"));
  setSizeGripEnabled(true);
  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 0);

  auto* nameRow = new QHBoxLayout;
  nameRow->addWidget(new QLabel(Text("DLG_CANOPY_NAME"), this));
  m_pName = new QLineEdit(this);
  nameRow->addWidget(m_pName, 1);
  left->addLayout(nameRow);

  // Builds one corner's group and fills the four member pointers passed by reference; it runs once
  // for the front and once for the rear.
  const auto corner = [this, left](const char* title, CNumEdit6*& x, CNumEdit5*& y, CNumEdit3*& angle,
                                   CNumEdit6*& radius) {
    auto* group = new QGroupBox(Text(title), this);
    auto* grid = new QGridLayout(group);
    x = new CNumEdit6(group);
    y = new CNumEdit5(group);
    angle = new CNumEdit3(group);
    radius = new CNumEdit6(group);
    // The order matters: row 2 must stay the angle, since the loop gives that row the degrees
    // label and the others a length unit. Every widget here must be a CFilterEdit for the cast
    // below to hold.
    const std::pair<const char*, QWidget*> rows[] = {{"DLG_CANOPY_POSITION_X", x},
                                                     {"DLG_CANOPY_POSITION_Y", y},
                                                     {"DLG_CANOPY_VERT_ANGLE", angle},
                                                     {"DLG_CANOPY_RADIUS", radius}};
    for (int r = 0; r < 4; ++r) {
      auto* label = new QLabel(Text(rows[r].first), group);
      // Both corners have the same labels: messages name the corner too.
      static_cast<CFilterEdit*>(rows[r].second)
          ->SetFieldName(group->title().trimmed() + " - " + label->text().remove(':').trimmed());
      grid->addWidget(label, r, 0);
      grid->addWidget(rows[r].second, r, 1);
      grid->addWidget(r == 2 ? new QLabel(Text("DLG_CANOPY_DEGREES"), group) : AddUnitLabel(), r, 2);
    }
    left->addWidget(group);
  };
  corner("DLG_CANOPY_FRONT", m_pFrontX, m_pFrontY, m_pFrontAngle, m_pFrontRadius);
  corner("DLG_CANOPY_REAR", m_pRearX, m_pRearY, m_pRearAngle, m_pRearRadius);

  auto* options = new QGridLayout;
  m_pApplyThickness = new QCheckBox(Text("DLG_CANOPY_APPLY_THICKNESS"), this);
  m_pThickness = new CNumEdit6(this);
  m_pApplyBorder = new QCheckBox(Text("DLG_CANOPY_APPLY_BORDER"), this);
  m_pBorder = new CNumEdit6(this);
  // The check box texts double as field names for messages, without the mnemonic mark and the
  // equals sign.
  m_pThickness->SetFieldName(m_pApplyThickness->text().remove('&').remove('=').trimmed());
  m_pBorder->SetFieldName(m_pApplyBorder->text().remove('&').remove('=').trimmed());
  options->addWidget(m_pApplyThickness, 0, 0);
  options->addWidget(m_pThickness, 0, 1);
  options->addWidget(AddUnitLabel(), 0, 2);
  options->addWidget(m_pApplyBorder, 1, 0);
  options->addWidget(m_pBorder, 1, 1);
  options->addWidget(AddUnitLabel(), 1, 2);
  left->addLayout(options);

  auto* actions = new QHBoxLayout;
  m_pApply = new QPushButton(Text("ITEMDLG_APPLY"), this);
  m_pPreview3D = new QPushButton(Text("ITEMDLG_PREVIEW_3D"), this);
  for (QPushButton* b : {m_pApply, m_pPreview3D}) {
    // Qt makes push buttons in a dialog auto-default, so Enter could otherwise press one of these
    // instead of OK.
    b->setAutoDefault(false);
    actions->addWidget(b);
  }
  left->addLayout(actions);
  left->addStretch(1);
  left->addWidget(CreateButtonBox(true));

  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  auto* frame = new QFrame(this);
  frame->setFrameShape(QFrame::StyledPanel);
  frame->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  // The frame only reserves the space in the layout; the viewer is a separate child of the dialog,
  // kept over it.
  m_pPlaceholder = frame;
  m_pPlaceholder->setMinimumSize(320, 240);
  right->addWidget(m_pPlaceholder, 1);
  AddTransparencyRow(this, *right, m_pTransparencyLabel, m_pSlider);

  // The window's creation: the preview as child 1000, its help line off and its read-out on.
  m_pViewer = new CChildCadViewer(this);
  SetControlId(m_pViewer, CChildCadViewer::kControlId);
  m_pViewer->m_bShowHelpLine = 0;
  m_pViewer->m_bShowCoordinates = 1;
  m_pViewer->m_pDocument = m_pDocument.get();
  KeepViewerOverPlaceholder(*m_pViewer, *m_pPlaceholder, IDC_PLACEHOLDER);
  SetupTransparencySlider(*m_pSlider, *m_pViewer);

  connect(m_pApply, &QPushButton::clicked, this, &CCanopySlotDlg::OnApply);
  connect(m_pPreview3D, &QPushButton::clicked, this, &CCanopySlotDlg::On3DPreview);
  // The signal is clicked, not toggled, so setChecked calls in WriteControls and OnOptions do not
  // start OnOptions again. Code that sets the boxes has to call it itself where the enabling must
  // follow.
  connect(m_pApplyThickness, &QCheckBox::clicked, this, &CCanopySlotDlg::OnOptions);
  connect(m_pApplyBorder, &QCheckBox::clicked, this, &CCanopySlotDlg::OnOptions);
}

// Members are destroyed before the QWidget base deletes the children, so m_pDocument is gone while
// the viewer still exists.
CCanopySlotDlg::~CCanopySlotDlg() {
  // The viewer goes with the dialog's children; it must not draw a document already gone.
  m_pViewer->m_pDocument = nullptr;
}

// The suffix is read once, when the label is made; without g_pUnits it is "mm". The vector only
// refers to the labels, which Qt's parent widgets own.
QLabel* CCanopySlotDlg::AddUnitLabel() {
  auto* label = new QLabel(QString::fromStdString(g_pUnits ? g_pUnits->GetUnitSuffix() : "mm"), this);
  m_unitLabels.push_back(label);
  return label;
}

// The order is fixed: the record is loaded, then written to the controls, because OnApply reads
// the controls back and would overwrite the record with empty fields. OnOptions comes last, to
// enable fields by the final state of the boxes. Without a project nothing is loaded and the
// result is false.
bool CCanopySlotDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  if (!m_pProgetto) return false;
  const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Leaves 20 pixels of the available size in each direction: 1024 by 768 gives 1004 by 748.
  setGeometry(10, 10, area.width() - 20, area.height() - 20);
  // The transparency row is shown only when the project has a plan background.
  const bool raster = HasPlanBackground(*m_pProgetto);
  m_pTransparencyLabel->setVisible(raster);
  m_pSlider->setVisible(raster);
  if (m_bNew) {
    SetNewCanopySlotDefaults(*m_pProgetto, m_Slot);
  } else if (const CCanopySlot* slot = m_pProgetto->m_CanopySlots.GetAt(m_nIndex)) {
    m_Slot.CopyFrom(*slot);
  }
  WriteControls();
  OnApply();
  OnOptions();
  return true;
}

// Takes the fields into m_Slot one by one. Coordinates may be negative down to -kMaxCoordinateMM,
// while radii, thickness and border start at 0. Thickness and border are read even when their
// boxes are off, so their values survive.
bool CCanopySlotDlg::ReadControls() {
  m_Slot.Nome = m_pName->text().toStdString();
  // Each field is read, and a refused one told about, even after another was refused; a refused
  // field keeps the record's value.
  bool taken = true;
  // Only ever clears the flag, so a later good field cannot hide an earlier refusal.
  const auto length = [&](CNumEdit5* field, double lo, double hi, double& value) {
    if (!field->GetLengthInRange(lo, hi, &value)) taken = false;
  };
  length(m_pFrontX, -kMaxCoordinateMM, kMaxCoordinateMM, m_Slot.PFrontMM.x);
  length(m_pFrontY, -kMaxCoordinateMM, kMaxCoordinateMM, m_Slot.PFrontMM.y);
  // Angles are clamped to the dialog's limit: any finite number is taken.
  m_Slot.AngleFront = m_pFrontAngle->GetDouble() * kDegToRad;
  length(m_pFrontRadius, 0.0, kMaxSizeMM, m_Slot.RaggioFrontMM);
  length(m_pRearX, -kMaxCoordinateMM, kMaxCoordinateMM, m_Slot.PRearMM.x);
  length(m_pRearY, -kMaxCoordinateMM, kMaxCoordinateMM, m_Slot.PRearMM.y);
  m_Slot.AngleRear = m_pRearAngle->GetDouble() * kDegToRad;
  length(m_pRearRadius, 0.0, kMaxSizeMM, m_Slot.RaggioRearMM);
  m_Slot.APPLY_THICKENSS = m_pApplyThickness->isChecked() ? 1 : 0;
  length(m_pThickness, 0.0, kMaxSizeMM, m_Slot.ThicknessMM);
  m_Slot.APPLY_BORDER = m_pApplyBorder->isChecked() ? 1 : 0;
  length(m_pBorder, 0.0, kMaxSizeMM, m_Slot.BorderSizeMM);
  // Runs after all fields are in the record, so the record can differ from what was typed; OnApply
  // writes it back to show that.
  LimitCanopySlotValues(m_Slot);
  return taken;
}

// Angles are stored in radians and shown in degrees: 0.5 appears as about 28.65. The enabled state
// of the fields is left to OnOptions.
void CCanopySlotDlg::WriteControls() {
  m_pName->setText(QString::fromStdString(m_Slot.Nome));
  m_pFrontX->SetLength(m_Slot.PFrontMM.x);
  m_pFrontY->SetLength(m_Slot.PFrontMM.y);
  m_pFrontAngle->SetDouble(m_Slot.AngleFront * kRadToDeg, 2);
  m_pFrontRadius->SetLength(m_Slot.RaggioFrontMM);
  m_pRearX->SetLength(m_Slot.PRearMM.x);
  m_pRearY->SetLength(m_Slot.PRearMM.y);
  m_pRearAngle->SetDouble(m_Slot.AngleRear * kRadToDeg, 2);
  m_pRearRadius->SetLength(m_Slot.RaggioRearMM);
  m_pApplyThickness->setChecked(m_Slot.APPLY_THICKENSS != 0);
  m_pThickness->SetLength(m_Slot.ThicknessMM);
  m_pApplyBorder->setChecked(m_Slot.APPLY_BORDER != 0);
  m_pBorder->SetLength(m_Slot.BorderSizeMM);
}

// A refused field does not stop the work: the shape and preview are still rebuilt from the values
// the record holds, and only the result reports the refusal. Without a project it returns true, so
// accept can close the dialog.
bool CCanopySlotDlg::OnApply() {
  if (!m_pProgetto) return true;
  const bool taken = ReadControls();
  m_Slot.Compute(*m_pProgetto);
  // Empty meshes replace any left from an earlier build, which belonged to the shape before this
  // Compute.
  m_Slot.m_RemovedPiece = CStlFile();
  m_Slot.m_Cutter = CStlFile();
  m_pProgetto->StageMeshSwap(kStageCanopySlots, 2);
  RebuildPreview();
  // Puts limited values into the fields, and the record's old value into a refused one.
  WriteControls();
  return taken;
}

// Border depends on thickness: switching thickness off also clears the border box, and switching
// it on again does not bring the tick back. The box is cleared first because the enabling below
// reads it.
void CCanopySlotDlg::OnOptions() {
  if (!m_pApplyThickness->isChecked()) m_pApplyBorder->setChecked(false);
  const bool thickness = m_pApplyThickness->isChecked();
  m_pThickness->setEnabled(thickness);
  m_pApplyBorder->setEnabled(thickness);
  m_pBorder->setEnabled(thickness && m_pApplyBorder->isChecked());
}

// The result of OnApply is not looked at, so the model is shown even when a field was refused,
// with the record's value for it.
void CCanopySlotDlg::On3DPreview() {
  if (!m_pProgetto) return;
  OnApply();
  // Must stay a named local: it holds the working record in the project's list until the function
  // ends, which covers the build in the next line.
  CTrialItem<CCanopySlots, CCanopySlot> trial(m_pProgetto->m_CanopySlots, m_Slot, m_bNew, m_nIndex);
  m_pProgetto->ShowPreview3D(kStageCanopySlots, 1, 1);
}

void CCanopySlotDlg::RebuildPreview() {
  if (!m_pProgetto) return;
  CCanopyPreviewItems items;
  // The stored version of the slot being edited is left out, so it is not drawn beside the working
  // copy; a new slot has no stored version, hence -1.
  items.skipIndex = m_bNew ? -1 : m_nIndex;
  items.working = &m_Slot;
  BuildCanopyPreview(*m_pProgetto, *m_pDocument, m_state, items);
  ShowPreviewInViewer(*m_pViewer, *m_pDocument, m_state);
}

// Applying once more takes in edits made since the last Apply, so m_Slot is current when the
// caller reads it.
void CCanopySlotDlg::accept() {
  // A refused field keeps the dialog open for the user to mend.
  if (!OnApply()) return;
  CResizableDialog::accept();
}

// Wheel turns that reach the dialog go to the viewer, with the position in screen coordinates.
void CCanopySlotDlg::wheelEvent(QWheelEvent* event) {
  m_pViewer->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  event->accept();
}
