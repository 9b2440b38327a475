// The initial formers dialog.
#include "wizard/InitialFormersDlg.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <numbers>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ItemPreview.h"

namespace {

// Runs a dialog that collects a placement rule and a shape for a project's formers. Opening it
// loads defaults into m_values and the fields. ReadAndValidate later takes the fields back into
// m_values, and both Preview and OK go through it. Preview places formers in m_working, a copy of
// the project's list, while OK applies m_values to the project itself, so no preview is needed
// first. The pictogram lives in a separate document owned by the dialog and is redrawn when
// another shape is clicked. Both viewers only borrow their documents.
constexpr unsigned kShapeNote = 64114;
constexpr int kFadeStart = 128;
constexpr double kPictogramRounding = 3.0;
constexpr double kFullRounding = 5.0;

using ui::Text;

// The position in this table is the shape number: it becomes the button id, is stored in
// m_values.shape and selects the case in DrawShapePictogram, so the order must match in all of
// them.
const char* const kShapeKeys[CInitialFormersDlg::kShapeCount] = {
    "DLG_INITFORMERS_SHAPE_SQUARED", "DLG_INITFORMERS_SHAPE_TOP", "DLG_INITFORMERS_SHAPE_BOTTOM",
    "DLG_INITFORMERS_SHAPE_BOTH",    "DLG_INITFORMERS_SHAPE_EGG", "DLG_INITFORMERS_SHAPE_SPLINED"};

// A four-corner smart shape (lower left, lower right, upper right, upper left) moved by (dx, dy),
// its lower and upper corners rounded by the sizes given.
void AddSmartShape(CRBKCurves& drawing, const CPoint2D (&corners)[4], double lower, double upper, double dx,
                   double dy) {
  CSmartShapeData shape;
  for (const CPoint2D& p : corners) shape.points.Add(CPoint2D(p.x + dx, p.y + dy));
  shape.m_nType = 2;
  // Corners 0 and 1 are the lower pair, 2 and 3 the upper pair. Both sizes of a corner get the
  // same value, so its rounding is symmetrical.
  for (int c = 0; c < 4; ++c) shape.a[c] = shape.b[c] = c >= 2 ? upper : lower;
  CCadEntity e;
  // The entity is a local, so the drawing receives a copy. When SetSmartShape fails, nothing is
  // added.
  if (e.SetSmartShape(shape)) drawing.AddCopy(e, nullptr, CRBKCurves::kCurrentLayer);
}

const CPoint2D kRectangle[4] = {{0, 0}, {10, 0}, {10, 12}, {0, 12}};
// Both outlines are 12 high. This one widens from 8 at the bottom to 12 at the top, and its
// corners follow the order AddSmartShape relies on.
const CPoint2D kTrapezoid[4] = {{2, 0}, {10, 0}, {12, 12}, {0, 12}};

}  // namespace

CInitialFormersDlg::CInitialFormersDlg(CProgetto* project, QWidget* parent)
    : CContextDialog(IDD, parent), m_pProgetto(project), m_pShapeDoc(std::make_unique<CDocCadData>()) {
  setWindowTitle(Text("DLG_INITFORMERS_CAPTION"));
  m_pShapeDoc->AttachDrawing(std::string(), nullptr);

  auto* layout = new QHBoxLayout(this);
  auto* left = new QVBoxLayout;
  layout->addLayout(left, 0);

  // Placement: a former every distance, or a number of formers.
  auto* placement = new QGridLayout;
  // The ids 0 and 1 are the values of m_values.mode: 0 spaces the formers by distance, 1 by
  // number.
  m_pModeGroup = new QButtonGroup(this);
  m_pMode[0] = new QRadioButton(Text("DLG_INITFORMERS_EVERY"), this);
  m_pMode[1] = new QRadioButton(Text("DLG_INITFORMERS_CREATE"), this);
  m_pModeGroup->addButton(m_pMode[0], 0);
  m_pModeGroup->addButton(m_pMode[1], 1);
  m_pSpacing = new CNumEdit6(this);
  m_pAdjustment = new QComboBox(this);
  m_pAdjustment->addItems({Text("DLG_INITFORMERS_ADJUST_REAR"), Text("DLG_INITFORMERS_ADJUST_FRONT")});
  m_pCount = new CNumEdit2(this);
  for (QLabel*& unit : m_pUnits) unit = new QLabel(this);
  placement->addWidget(m_pMode[0], 0, 0);
  placement->addWidget(m_pSpacing, 0, 1);
  placement->addWidget(m_pUnits[0], 0, 2);
  placement->addWidget(m_pAdjustment, 1, 1, 1, 2);
  placement->addWidget(m_pMode[1], 2, 0);
  placement->addWidget(m_pCount, 2, 1);
  placement->addWidget(new QLabel(Text("DLG_INITFORMERS_FORMERS"), this), 2, 2);
  m_pFirst = new CNumEdit6(this);
  m_pLast = new CNumEdit6(this);
  placement->addWidget(new QLabel(Text("DLG_INITFORMERS_FIRST"), this), 3, 0);
  placement->addWidget(m_pFirst, 3, 1);
  placement->addWidget(m_pUnits[1], 3, 2);
  placement->addWidget(new QLabel(Text("DLG_INITFORMERS_FROM_NOSE"), this), 4, 0, 1, 3);
  placement->addWidget(new QLabel(Text("DLG_INITFORMERS_LAST"), this), 5, 0);
  placement->addWidget(m_pLast, 5, 1);
  placement->addWidget(m_pUnits[2], 5, 2);
  placement->addWidget(new QLabel(Text("DLG_INITFORMERS_FROM_TAIL"), this), 6, 0, 1, 3);
  left->addLayout(placement);
  m_pPreview = new QPushButton(Text("DLG_INITFORMERS_PREVIEW"), this);
  // A push button in a dialog is auto-default unless told otherwise, and Enter pressed in a field
  // could then trigger the preview instead of OK.
  m_pPreview->setAutoDefault(false);
  left->addWidget(m_pPreview, 0, Qt::AlignLeft);

  // The shapes with their pictogram and note.
  auto* shapes = new QGroupBox(Text("DLG_INITFORMERS_SHAPES"), this);
  auto* shapeLayout = new QGridLayout(shapes);
  m_pShapeGroup = new QButtonGroup(this);
  for (int i = 0; i < kShapeCount; ++i) {
    m_pShape[i] = new QRadioButton(Text(kShapeKeys[i]), shapes);
    m_pShapeGroup->addButton(m_pShape[i], i);
    shapeLayout->addWidget(m_pShape[i], i, 0);
  }
  m_pShapePreview = new CChildCadViewer(shapes);
  SetControlId(m_pShapePreview, IDC_SHAPE_PREVIEW);
  m_pShapePreview->m_bShowHelpLine = 0;
  m_pShapePreview->m_bFullScreenAllowed = 0;
  m_pShapePreview->setMinimumSize(240, 110);
  shapeLayout->addWidget(m_pShapePreview, 0, 1, kShapeCount, 1);
  auto* note = new QPlainTextEdit(QString::fromStdString(platform::LoadString(kShapeNote)), shapes);
  note->setReadOnly(true);
  note->setMaximumHeight(110);
  shapeLayout->addWidget(note, kShapeCount, 0, 1, 2);
  left->addWidget(shapes);
  left->addStretch(1);
  left->addWidget(CreateButtonBox(true));

  // The placement preview over the project drawing with its transparency.
  auto* right = new QVBoxLayout;
  layout->addLayout(right, 1);
  m_pMainPreview = new CChildCadViewer(this);
  SetControlId(m_pMainPreview, IDC_MAIN_PREVIEW);
  m_pMainPreview->setMinimumSize(420, 300);
  right->addWidget(m_pMainPreview, 1);
  QLabel* sliderLabel = nullptr;
  AddTransparencyRow(this, *right, sliderLabel, m_pSlider);

  // idClicked reports user clicks only, not setChecked. FillFields can therefore set the buttons
  // without running these handlers, and OnInitDialog has to call them itself.
  connect(m_pModeGroup, &QButtonGroup::idClicked, this, &CInitialFormersDlg::OnModeChanged);
  connect(m_pShapeGroup, &QButtonGroup::idClicked, this, &CInitialFormersDlg::OnShapeChanged);
  connect(m_pPreview, &QPushButton::clicked, this, &CInitialFormersDlg::OnPreview);
  // valueChanged makes the picture fade follow the slider while it is being dragged.
  connect(m_pSlider, &QSlider::valueChanged, m_pMainPreview, &CChildCadViewer::SetRasterFade);
}

// Members are destroyed before the base class deletes the child widgets, so m_pShapeDoc is gone
// while the viewers still exist. Clearing their pointers first keeps them from reaching a deleted
// document.
CInitialFormersDlg::~CInitialFormersDlg() {
  m_pMainPreview->m_pDocument = nullptr;
  m_pShapePreview->m_pDocument = nullptr;
}

bool CInitialFormersDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (!m_pProgetto) {
    // The rejection is queued, so it runs from the event loop and not in the middle of
    // initialisation. The viewers have no document yet at this point.
    QMetaObject::invokeMethod(this, &QDialog::reject, Qt::QueuedConnection);
    return true;
  }
  SetupFadeSlider(*m_pSlider);
  // SetupFadeSlider moves the slider with its signals blocked, so the viewer is not told of the
  // start position and must be given the same 128 here.
  m_pMainPreview->m_nFade = kFadeStart;
  m_pMainPreview->m_pDocument = m_pProgetto->m_pDocCadData.get();
  m_pShapePreview->m_pDocument = m_pShapeDoc.get();
  m_pShapePreview->m_nFade = 0;

  m_values = wizard::SInitialFormers();
  wizard::ApplyNoseTailAllowance(*m_pProgetto, m_values);
  // Preview replaces formers in this copy, which leaves the project's own list as it was if the
  // dialog is cancelled.
  m_working.Copy(m_pProgetto->m_Ordinate);
  m_working.DrawFormerStations();
  m_pProgetto->SetFormersLayerFlags(1, 0);

  const QString suffix = QString::fromStdString(g_pUnits ? g_pUnits->GetUnitSuffix() : std::string("mm"));
  for (QLabel* unit : m_pUnits) unit->setText(suffix);
  // The fields come first because both handlers below read the checked buttons.
  FillFields();
  OnShapeChanged();
  OnModeChanged();
  m_pMainPreview->FitToWindow();
  return true;
}

// A mode or adjustment other than 1 is shown as choice 0. A shape outside 0 to 5 leaves the
// checked shape button unchanged.
void CInitialFormersDlg::FillFields() {
  m_pMode[m_values.mode == 1 ? 1 : 0]->setChecked(true);
  m_pSpacing->SetLength(m_values.spacing);
  m_pAdjustment->setCurrentIndex(m_values.adjustment == 1 ? 1 : 0);
  m_pCount->SetInt(m_values.count);
  m_pFirst->SetLength(m_values.first);
  m_pLast->SetLength(m_values.last);
  if (m_values.shape >= 0 && m_values.shape < kShapeCount) m_pShape[m_values.shape]->setChecked(true);
}

// Qt returns -1 when no shape button is checked or the combo box has no current entry. Both cases
// are raised to 0, which keeps the values usable as indexes.
void CInitialFormersDlg::ReadAndValidate() {
  m_values.mode = m_pMode[1]->isChecked() ? 1 : 0;
  m_values.spacing = m_pSpacing->GetLength();
  m_values.adjustment = std::max(m_pAdjustment->currentIndex(), 0);
  m_values.count = m_pCount->GetInt();
  m_values.first = m_pFirst->GetLength();
  m_values.last = m_pLast->GetLength();
  m_values.shape = std::max(m_pShapeGroup->checkedId(), 0);
  const double length = m_pProgetto ? m_pProgetto->LunghezzaMM : 0.0;
  const bool capped = wizard::ValidateInitialFormers(m_values, length);
  // Writing the values back shows the user what validation made of the input. It comes before the
  // message, so the fields already hold the final values when the cap is reported.
  FillFields();
  if (capped)
    platform::MessageBox(platform::FormatC(platform::LoadString("InitialFormersCapped").c_str(),
                                           wizard::MaxInitialFormers(length)),
                         platform::MsgIcon::Information);
}

// Only the fields belonging to the chosen mode can be edited. The disabled ones keep their
// contents and are still read by ReadAndValidate.
void CInitialFormersDlg::OnModeChanged() {
  const bool every = m_pMode[0]->isChecked();
  m_pSpacing->setEnabled(every);
  m_pAdjustment->setEnabled(every);
  m_pCount->setEnabled(!every);
}

void CInitialFormersDlg::OnShapeChanged() {
  const int shape = std::max(m_pShapeGroup->checkedId(), 0);
  DrawShapePictogram(m_pShapeDoc->GetDrawing(), shape);
  m_pShapePreview->FitToWindow();
}

void CInitialFormersDlg::DrawShapePictogram(CRBKCurves& drawing, int shape) {
  drawing.RemoveAll();
  const double r = kPictogramRounding;
  switch (shape) {
    case 0:
    case 1:
    case 2:
    case 3: {
      // Shapes 0 to 3 differ only in which corner pairs are rounded. Shape 1 gives upper 3 and
      // lower 0, shape 2 the reverse, shape 3 gives 3 for both and shape 0 leaves all corners
      // square.
      const double upper = shape == 1 || shape == 3 ? r : 0.0, lower = shape == 2 || shape == 3 ? r : 0.0;
      AddSmartShape(drawing, kRectangle, lower, upper, 0.0, 0.0);
      AddSmartShape(drawing, kTrapezoid, lower, upper, 15.0, 0.0);
      break;
    }
    case 4: {
      CCadEntity arc;
      // The egg is made of two half curves meeting at y = 5. The upper half rises 7 to y = 12 and
      // the lower one drops 5 to y = 0, so it fills the same 10 by 12 box as kRectangle.
      arc.SetEllipticalArc(5.0, 5.0, 5.0, 7.0, 0.0, 0.0, std::numbers::pi, true, true);
      drawing.AddCopy(arc, nullptr, CRBKCurves::kCurrentLayer);
      arc.SetEllipticalArc(5.0, 5.0, 5.0, 5.0, 0.0, std::numbers::pi, 2.0 * std::numbers::pi, true, true);
      drawing.AddCopy(arc, nullptr, CRBKCurves::kCurrentLayer);
      CCadEntity ellipse;
      ellipse.SetEllipse(5.0 + 20.0, 5.0 - 2.5, 5.0, 7.5, 0.0);
      drawing.AddCopy(ellipse, nullptr, CRBKCurves::kCurrentLayer);
      CCadEntity circle;
      circle.SetCircle(5.0 + 40.0, 5.0 - 2.5, 8.0);
      drawing.AddCopy(circle, nullptr, CRBKCurves::kCurrentLayer);
      // A rounding of 5 is half the width of 10, so the top and bottom edges keep no straight
      // part.
      AddSmartShape(drawing, kRectangle, kFullRounding, kFullRounding, 55.0, 0.0);
      break;
    }
    case 5:
      AddSmartShape(drawing, kRectangle, kFullRounding, kFullRounding, 0.0, 0.0);
      break;
    default:
      break;
  }
  // OnShapeChanged fits the viewer right after this call, so the extents must already match the
  // new entities.
  drawing.RecalcExtents(false);
}

void CInitialFormersDlg::OnPreview() {
  if (!m_pProgetto) return;
  ReadAndValidate();
  m_working.m_pProgetto = m_pProgetto;
  wizard::PlaceInitialFormers(m_working, m_values, 0);
  m_working.DrawFormerStations();
  m_pProgetto->SetFormersLayerFlags(1, 0);
  // The view is redrawn but not refitted, unlike at opening.
  m_pMainPreview->Redraw();
}

void CInitialFormersDlg::accept() {
  if (m_pProgetto) {
    platform::WaitCursor wait;
    // The fields may have changed since the last preview, so they are read and validated again
    // before the project is touched.
    ReadAndValidate();
    wizard::ApplyInitialFormers(*m_pProgetto, m_values);
  }
  CContextDialog::accept();
}

void CInitialFormersDlg::wheelEvent(QWheelEvent* event) {
  const QPoint at = event->globalPosition().toPoint();
  // Both viewers are handed the event with the same global position; this method does not choose
  // between them.
  m_pMainPreview->OnMouseWheel(event->modifiers(), event->angleDelta().y(), at);
  m_pShapePreview->OnMouseWheel(event->modifiers(), event->angleDelta().y(), at);
  CContextDialog::wheelEvent(event);
}
