// The edit-tool dialog: controls, the record shown and read in its own units, the type-dependent
// fields, the live profile and the checks of OK; the nested-dialog runner and tool pictures.
#include "cam/toolpaths/gui/EditToolDlg.h"

#include <QBoxLayout>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "ui/ComboBoxSuper.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

constexpr unsigned kIdsInvalidGeometry = 64305;
constexpr unsigned kIdsStepoverZero = 64309;
constexpr unsigned kIdsStepdownZero = 64310;
constexpr unsigned kIdsSpindleZero = 64311;
constexpr unsigned kIdsFeedZero = 64312;
constexpr unsigned kIdsPlungeZero = 64313;
constexpr unsigned kIdsDiameterZero = 64314;
// In accept, a value below this counts as zero.
constexpr double kTiny = 1e-7;
constexpr int kPreviewMargin = 10;

using ui::Text;

// Deleted entities can still be in the list, so its size alone does not tell whether anything
// would be drawn.
bool HasLiveEntity(const CRBKCurves& drawing) {
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (!drawing.GetAt(i)->IsDeleted()) return true;
  return false;
}

// A tool of the type with dimensions its outline can be drawn from.
CCamTool SampleTool(int type) {
  // The diameter is 10 for every type; types without a case of their own are drawn from it alone.
  CCamTool t;
  t.m_nType = type;
  t.m_dDiameter = 10.0;
  switch (type) {
    case kToolRadiusedSlotDrill:
      t.m_dRadius = 2.0;
      break;
    case kToolVBit:
      t.m_dAngle = 90.0;
      break;
    case kToolRadiusedEngraving:
    case kToolFlatEngraving:
    case kToolRadiusedFlatEngraving:
      t.m_dAngle = 30.0;
      t.m_dRadius = 1.0;
      t.m_dFlatRadius = 1.0;
      break;
    // The dimensions from here to the cove add up to the diameter of 10: ogee 4 * 2 + 2, roman
    // ogee 4 * 1.5 + 2 * 1 + 2, roundover and cove 2 * 3 + 4 and 2 * 4 + 2. For the ogees and the
    // roundover this is the sum ApplyToolProfileRules keeps, so change the numbers of a case
    // together.
    case kToolOgee:
      t.m_dRadius = 2.0;
      t.m_dInnerDiameter = 2.0;
      break;
    case kToolRomanOgee:
      t.m_dRadius = 1.5;
      t.m_dStep = 1.0;
      t.m_dInnerDiameter = 2.0;
      break;
    case kToolRoundover:
      t.m_dRadius = 3.0;
      t.m_dInnerDiameter = 4.0;
      break;
    case kToolRaisedPanelCove:
      t.m_dRadius = 4.0;
      t.m_dInnerDiameter = 2.0;
      break;
    case kToolRaisedPanelOgee:
    case kToolRaisedPanelStraight:
      t.m_dHeight = 6.0;
      t.m_dAngle = 20.0;
      t.m_dMinorHeight = 3.0;
      t.m_dInnerDiameter = 2.0;
      break;
    default:
      break;
  }
  return t;
}

}  // namespace

// ---- Shared pieces

int ModalResult(const QDialog& dialog) {
  // Reads the result code the dialog keeps after closing, so it is meaningful only once the modal
  // loop has ended.
  if (dialog.result() == QDialog::Accepted) return CContextDialog::IDOK;
  if (dialog.result() == kIdSelectEntities) return kIdSelectEntities;
  return CContextDialog::IDCANCEL;
}

int RunDialog(const DialogRunner& run, CContextDialog& dialog) {
  // A runner that is set replaces the modal loop completely, and its answer is passed on as it is.
  if (run) return run(dialog);
  dialog.exec();
  return ModalResult(dialog);
}

void PaintToolDrawing(QPainter& painter, const QRect& rect, CRBKCurves& drawing, int margin) {
  // Filled before the early returns, so a drawing with nothing to show still leaves a clean white
  // frame.
  painter.fillRect(rect, Qt::white);
  if (!HasLiveEntity(drawing)) return;
  CExtents2D extents;
  drawing.GetExtents(extents, false);
  // Both sizes must be zero to give up, as a single point offers nothing to scale by. A flat
  // outline, such as a horizontal line, has one positive size and is still drawn.
  if (extents.Width() <= 0.0 && extents.Height() <= 0.0) return;
  CWorldToPixel map;
  // Drawing coordinates grow upwards and pixel rows downwards, so y is mirrored; otherwise the
  // tool would stand on its head.
  map.scaleY = -1.0;
  map.SetMapping(rect.left() + margin, rect.top() + margin, rect.right() - margin, rect.bottom() - margin,
                 extents, 1, 0);
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  // Forces black, whatever colours the entities carry.
  ctx.m_crForced = 0x000000;
  if (ctx.BeginDraw()) {
    ctx.SetDrawingTables(drawing, nullptr, nullptr, nullptr);
    drawing.DrawAll(ctx);
  }
  ctx.EndDraw();
}

// Types start at index 1 because 0 is the folder: -1 gives 0, 3 gives 4, 7 gives 8 and 10 also
// gives 8.
int ToolImageIndex(int type) { return type < 0 ? 0 : std::min(type + 1, 8); }

QImage ToolTypePicture(int type, int width, int height) {
  // An image of zero width or height would be null and could not be painted on, hence at least one
  // pixel each way.
  QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  if (type < 0) {
    // A folder.
    const int w = image.width(), h = image.height();
    painter.setPen(QColor(128, 96, 0));
    painter.setBrush(QColor(255, 208, 64));
    // The body starts at a quarter of the height and the tab sits just above it. In a 20 by 20
    // image the body begins at row 5 and the tab covers 6 by 2 pixels from row 2.
    painter.drawRect(QRect(1, h / 4, w - 3, h * 3 / 4 - 2));
    painter.drawRect(QRect(1, h / 8, w / 3, h / 8));
    return image;
  }
  CRBKCurves drawing;
  SampleTool(type).DrawProfile(drawing);
  // The margin is a tenth of the shorter side but at least one pixel: 2 for the 20 pixel list
  // images, 14 for the 140 pixel picture.
  PaintToolDrawing(painter, image.rect(), drawing, std::max(1, std::min(width, height) / 10));
  return image;
}

bool EditToolCopy(QWidget* parent, const DialogRunner& run, CCamTool& tool) {
  CEditToolDlg dlg(parent);
  dlg.m_Tool = tool;
  // The dialog edits its own m_Tool, so any answer other than IDOK leaves the caller's tool
  // untouched.
  if (RunDialog(run, dlg) != CContextDialog::IDOK) return false;
  tool = dlg.m_Tool;
  return true;
}

CToolProfileFrame::CToolProfileFrame(QWidget* parent) : QWidget(parent) {}

// The frame does not own the drawing, and update() only schedules the painting. The drawing must
// therefore stay alive until another one, or null, is set.
void CToolProfileFrame::SetDrawing(CRBKCurves* drawing) {
  m_pDrawing = drawing;
  update();
}

void CToolProfileFrame::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRect r = rect();
  if (m_pDrawing)
    PaintToolDrawing(painter, r, *m_pDrawing, kPreviewMargin);
  else
    painter.fillRect(r, Qt::white);
  painter.setPen(Qt::gray);
  // A one pixel pen draws the right and bottom edges one pixel outside the rectangle, so it is
  // shrunk to keep the border visible.
  painter.drawRect(r.adjusted(0, 0, -1, -1));
}

// ---- The dialog

CEditToolDlg::CEditToolDlg(QWidget* parent) : CContextDialog(IDD, parent) {
  setWindowTitle(Text("DLG515_CAPTION"));
  auto* grid = new QGridLayout;
  int row = 0;
  // Adds one captioned row and returns the label, so that captions that change later can be kept
  // by the caller.
  const auto addRow = [&](const char* label, QWidget* w, int id) {
    auto* l = new QLabel(Text(label), this);
    grid->addWidget(l, row, 0);
    grid->addWidget(w, row++, 1);
    SetControlId(w, id);
    return l;
  };
  m_pDescription = new QLineEdit(this);
  addRow("DLG515_DESCRIPTION", m_pDescription, IDC_DESCRIPTION);
  m_pType = new CComboBoxSuper(this);
  m_pType->SetItemHeight(20);
  m_pType->SetColumnCount(0);
  // The entries are added in the order of the type numbers, because OnTypeChanged takes the list
  // index as the type. Types after the ogee share its picture, so no further images are made for
  // them.
  for (int t = 0; t < kToolTypeCount; ++t) {
    if (t <= kToolOgee) m_pType->GetImageList().push_back(QPixmap::fromImage(ToolTypePicture(t, 20, 20)));
    m_pType->addItem(Text(kIdsToolTypeNames + static_cast<unsigned>(t)));
    m_pType->SetItemImage(t, std::min(t, static_cast<int>(kToolOgee)));
  }
  addRow("DLG515_TYPE", m_pType, IDC_TYPE);
  m_pToolNumber = new CNumEdit2(this);
  addRow("DLG515_TOOL_NUMBER", m_pToolNumber, IDC_TOOL_NUMBER);
  m_pLengthUnits = new QComboBox(this);
  // The index of an entry is the unit number stored in the tool, here and in the rate list below.
  for (int u = 0; u < 2; ++u) m_pLengthUnits->addItem(QString::fromStdString(GetToolLengthUnitName(u)));
  addRow("DLG515_TOOL_UNITS", m_pLengthUnits, IDC_LENGTH_UNITS);
  m_pRateUnits = new QComboBox(this);
  for (int u = 0; u < kToolRateUnitCount; ++u)
    m_pRateUnits->addItem(QString::fromStdString(GetToolRateUnitName(u)));
  addRow("DLG515_RATE_UNITS", m_pRateUnits, IDC_RATE_UNITS);
  m_pNotes = new QLineEdit(this);
  addRow("DLG515_NOTES", m_pNotes, IDC_NOTES);
  m_pDiameter = new CNumEdit4(this);
  addRow("DLG515_DIAMETER", m_pDiameter, IDC_DIAMETER);
  for (size_t i = 0; i < 4; ++i) {
    m_pFields[i] = new CNumEdit4(this);
    // The caption is only a placeholder; ApplyFieldTable sets the real one for the type. The ids
    // run on from IDC_FIELD1, and GetEdit relies on that.
    m_pFieldLabels[i] = addRow("DLG515_TIP_RADIUS", m_pFields[i], IDC_FIELD1 + static_cast<int>(i));
    SetControlId(m_pFieldLabels[i], kFieldLabelIds[i]);
  }
  m_pStepdown = new CNumEdit4(this);
  addRow("DLG515_STEPDOWN", m_pStepdown, IDC_STEPDOWN);
  m_pStepover = new CNumEdit4(this);
  addRow("DLG515_STEPOVER", m_pStepover, IDC_STEPOVER);
  m_pSpindle = new CNumEdit4(this);
  addRow("DLG515_SPINDLE", m_pSpindle, IDC_SPINDLE);
  m_pFeed = new CNumEdit4(this);
  m_pFeedLabel = addRow("DLG515_FEED", m_pFeed, IDC_FEED);
  SetControlId(m_pFeedLabel, IDC_FEED_LABEL);
  m_pPlunge = new CNumEdit4(this);
  m_pPlungeLabel = addRow("DLG515_PLUNGE", m_pPlunge, IDC_PLUNGE);
  SetControlId(m_pPlungeLabel, IDC_PLUNGE_LABEL);

  m_pPicture = new QLabel(this);
  m_pPicture->setFixedSize(150, 150);
  m_pPicture->setAlignment(Qt::AlignCenter);
  SetControlId(m_pPicture, IDC_PICTURE);
  m_pPreviewFrame = new CToolProfileFrame(this);
  m_pPreviewFrame->setFixedSize(200, 240);
  SetControlId(m_pPreviewFrame, IDC_PREVIEW);
  auto* side = new QVBoxLayout;
  side->addWidget(m_pPicture, 0, Qt::AlignHCenter);
  side->addWidget(m_pPreviewFrame, 1);
  QDialogButtonBox* buttons = CreateButtonBox(true);
  // Looked up by id, so the button box has to exist by now.
  m_pOk = qobject_cast<QPushButton*>(FindControl(this, IDOK));
  auto* top = new QHBoxLayout;
  top->addLayout(grid);
  top->addLayout(side);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(buttons);

  // OnInitDialog sets the list indexes, which fires these signals while the edits are still empty.
  // Without the m_bInitialized test the handlers would read those empty edits into the caller's
  // record.
  connect(m_pType, &QComboBox::currentIndexChanged, this, [this] {
    if (m_bInitialized) OnTypeChanged();
  });
  connect(m_pLengthUnits, &QComboBox::currentIndexChanged, this, [this] {
    if (m_bInitialized) OnLengthUnitsChanged();
  });
  connect(m_pRateUnits, &QComboBox::currentIndexChanged, this, [this] {
    if (m_bInitialized) OnRateUnitsChanged();
  });
  connect(m_pDescription, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  // ShowRecord writes into the edits and so fires textChanged. The m_bUpdating test keeps those
  // writes from being handled as typing and from calling ShowRecord again.
  const auto dimension = [this] {
    if (m_bInitialized && !m_bUpdating) OnDimensionChanged();
  };
  connect(m_pDiameter, &QLineEdit::textChanged, this, dimension);
  for (CNumEdit4* f : m_pFields) connect(f, &QLineEdit::textChanged, this, dimension);
  const auto cutting = [this] {
    if (m_bInitialized && !m_bUpdating) OnCuttingValueChanged();
  };
  for (CNumEdit4* e : {m_pStepdown, m_pStepover, m_pSpindle, m_pFeed, m_pPlunge})
    connect(e, &QLineEdit::textChanged, this, cutting);
  // The bare captions are kept so that SetRateCaptions can append the current unit each time
  // instead of adding to an earlier one.
  m_strFeedCaption = platform::LoadString("DLG515_FEED");
  m_strPlungeCaption = platform::LoadString("DLG515_PLUNGE");
}

CEditToolDlg::~CEditToolDlg() = default;

CNumEdit3* CEditToolDlg::GetEdit(int id) const {
  switch (id) {
    case IDC_DIAMETER:
      return m_pDiameter;
    case IDC_STEPDOWN:
      return m_pStepdown;
    case IDC_STEPOVER:
      return m_pStepover;
    case IDC_SPINDLE:
      return m_pSpindle;
    case IDC_FEED:
      return m_pFeed;
    case IDC_PLUNGE:
      return m_pPlunge;
    default:
      // Ids 2175 to 2178 map to array positions 0 to 3, so 2177 is the third type field.
      if (id >= IDC_FIELD1 && id < IDC_FIELD1 + 4) return m_pFields[static_cast<size_t>(id - IDC_FIELD1)];
      return nullptr;
  }
}

QLabel* CEditToolDlg::GetLabel(int id) const { return qobject_cast<QLabel*>(FindControl(this, id)); }

bool CEditToolDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  // The three numbers serve as list indexes and as keys of the field, decimals and name tables, so
  // out-of-range values from the caller are clamped first.
  m_Tool.m_nType = std::clamp(m_Tool.m_nType, 0, kToolTypeCount - 1);
  m_Tool.m_nLengthUnits = std::clamp(m_Tool.m_nLengthUnits, 0, 1);
  m_Tool.m_nRateUnits = std::clamp(m_Tool.m_nRateUnits, 0, kToolRateUnitCount - 1);
  m_pType->setCurrentIndex(m_Tool.m_nType);
  m_pLengthUnits->setCurrentIndex(m_Tool.m_nLengthUnits);
  m_pRateUnits->setCurrentIndex(m_Tool.m_nRateUnits);
  // The field table and the decimals must be in place before ShowRecord, which uses both to fill
  // the edits.
  ApplyFieldTable();
  m_nLengthDecimals = GetToolLengthDecimals(m_Tool);
  m_nRateDecimals = GetToolRateDecimals(m_Tool.m_nRateUnits);
  SetRateCaptions();
  ShowRecord();
  RedrawProfile();
  m_pDescription->setText(QString::fromStdString(m_Tool.m_strName));
  m_pNotes->setText(QString::fromStdString(m_Tool.m_strNotes));
  UpdateOk();
  // Set last: from here on a change signal means that the user, or code driving the dialog,
  // changed something.
  m_bInitialized = true;
  return true;
}

void CEditToolDlg::UpdateOk() {
  // The text is not trimmed, so a description made of spaces also enables OK.
  if (m_pOk) m_pOk->setEnabled(!m_pDescription->text().isEmpty());
}

// Matches the four generic rows to the current type and keeps the table in m_Fields, through which
// ShowRecord and ReadEdits find the record's values. It must run after each change of the type.
void CEditToolDlg::ApplyFieldTable() {
  m_Fields = GetToolDimensionFields(m_Tool.m_nType);
  for (size_t i = 0; i < 4; ++i) {
    const SToolDimensionField& f = m_Fields[i];
    const bool shown = f.field != EToolField::none;
    if (shown) m_pFieldLabels[i]->setText(Text(f.label));
    m_pFieldLabels[i]->setVisible(shown);
    m_pFields[i]->setVisible(shown);
    // A derived value is visible but cannot be typed, as it is calculated from the others.
    m_pFields[i]->setEnabled(shown && !f.derived);
  }
  m_pPicture->setPixmap(QPixmap::fromImage(ToolTypePicture(m_Tool.m_nType, 140, 140)));
}

void CEditToolDlg::SetRateCaptions() {
  // Taken from the list's current text, so the list must already show the new unit.
  const std::string unit = m_pRateUnits->currentText().toStdString();
  m_pFeedLabel->setText(QString::fromStdString(m_strFeedCaption + unit + " :"));
  m_pPlungeLabel->setText(QString::fromStdString(m_strPlungeCaption + unit + " :"));
}

// Tells which dimension the user is typing, so the profile rules know which value to keep. Any
// other control, such as the type list, gives none.
EToolField CEditToolDlg::FocusedField() const {
  const QWidget* focus = focusWidget();
  if (!focus) return EToolField::none;
  if (focus == m_pDiameter) return EToolField::D;
  for (size_t i = 0; i < 4; ++i)
    if (focus == m_pFields[i]) return m_Fields[i].field;
  return EToolField::none;
}

// Writes the record to the edits after bringing its dimensions into agreement. The order matters:
// the rules may change the diameter or radius, the flute length is derived from the result, and
// only then are the values shown.
void CEditToolDlg::ShowRecord() {
  m_bUpdating = true;
  const EToolField focus = FocusedField();
  ApplyToolProfileRules(m_Tool, focus);
  m_Tool.DeriveFluteLength();
  const int L = m_nLengthDecimals;
  m_pToolNumber->SetInt(m_Tool.m_nToolNumber);
  // Rewriting the edit being typed in would disturb the typing: after the 1 of "12" it would
  // already read 1.00.
  if (focus != EToolField::D) m_pDiameter->SetDouble(m_Tool.ToLengthUnits(m_Tool.m_dDiameter), L);
  // Step values get one decimal more than the dimensions: 3 in millimetres, 6 in inches.
  m_pStepdown->SetDouble(m_Tool.ToLengthUnits(m_Tool.m_dStepdown), L + 1);
  m_pStepover->SetDouble(m_Tool.ToLengthUnits(m_Tool.m_dStepover), L + 1);
  m_pSpindle->SetDouble(m_Tool.m_dSpindleSpeed, 1);
  m_pFeed->SetDouble(m_Tool.ToRateUnits(m_Tool.m_dFeedRate), m_nRateDecimals);
  m_pPlunge->SetDouble(m_Tool.ToRateUnits(m_Tool.m_dPlungeRate), m_nRateDecimals);
  for (size_t i = 0; i < 4; ++i) {
    const SToolDimensionField& f = m_Fields[i];
    const double* value = GetToolFieldValue(m_Tool, f.field);
    // Skips hidden rows, which have no value, and the edit being typed in.
    if (!value || f.field == focus) continue;
    const double shown = IsToolAngleField(f.field) ? *value : m_Tool.ToLengthUnits(*value);
    // Derived values get two extra decimals, so 4 in millimetres and 7 in inches.
    m_pFields[i]->SetDouble(shown, f.derived ? L + 2 : L);
  }
  m_bUpdating = false;
}

// Converts with the units the record holds at this moment and finds the type fields through
// m_Fields. Handlers must therefore call it before they change a unit or the type.
void CEditToolDlg::ReadEdits() {
  if (m_bUpdating) return;
  m_Tool.m_nToolNumber = m_pToolNumber->GetInt();
  m_Tool.m_dDiameter = m_Tool.FromLengthUnits(m_pDiameter->GetDouble());
  m_Tool.m_dStepdown = m_Tool.FromLengthUnits(m_pStepdown->GetDouble());
  m_Tool.m_dStepover = m_Tool.FromLengthUnits(m_pStepover->GetDouble());
  m_Tool.m_dSpindleSpeed = m_pSpindle->GetDouble();
  m_Tool.m_dFeedRate = m_Tool.FromRateUnits(m_pFeed->GetDouble());
  m_Tool.m_dPlungeRate = m_Tool.FromRateUnits(m_pPlunge->GetDouble());
  for (size_t i = 0; i < 4; ++i) {
    const SToolDimensionField& f = m_Fields[i];
    double* value = GetToolFieldValue(m_Tool, f.field);
    // A derived value is never read back, since its edit only holds a rounded copy of the
    // calculated one.
    if (!value || f.derived) continue;
    const double typed = m_pFields[i]->GetDouble();
    *value = IsToolAngleField(f.field) ? typed : m_Tool.FromLengthUnits(typed);
  }
}

void CEditToolDlg::RedrawProfile() {
  auto preview = std::make_unique<CRBKCurves>();
  m_Tool.DrawProfile(*preview);
  // The frame gets the new drawing before the assignment below destroys the old one, so it never
  // points to a deleted drawing.
  m_pPreviewFrame->SetDrawing(preview.get());
  m_pPreview = std::move(preview);
}

void CEditToolDlg::OnTypeChanged() {
  // Read first, while m_Fields still describes the old type; afterwards the same four edits stand
  // for other dimensions.
  ReadEdits();
  // An empty selection has index -1 and is taken as type 0.
  m_Tool.m_nType = std::max(0, m_pType->currentIndex());
  ApplyFieldTable();
  ShowRecord();
  RedrawProfile();
}

void CEditToolDlg::OnLengthUnitsChanged() {
  // Read in the old unit first, or an edit showing 10 mm would be taken as 10 inches. The profile
  // is not redrawn, because its dimensions stay the same.
  ReadEdits();
  m_Tool.m_nLengthUnits = std::max(0, m_pLengthUnits->currentIndex());
  m_nLengthDecimals = GetToolLengthDecimals(m_Tool);
  ShowRecord();
}

void CEditToolDlg::OnRateUnitsChanged() {
  // As with the length unit, the typed rates are converted with the old unit before it changes.
  ReadEdits();
  m_Tool.m_nRateUnits = std::max(0, m_pRateUnits->currentIndex());
  m_nRateDecimals = GetToolRateDecimals(m_Tool.m_nRateUnits);
  SetRateCaptions();
  ShowRecord();
}

// The profile comes last because ShowRecord may adjust other dimensions to the typed one, and the
// drawing has to show the adjusted tool.
void CEditToolDlg::OnDimensionChanged() {
  ReadEdits();
  ShowRecord();
  RedrawProfile();
}

// The edits are not rewritten here: ShowRecord spares only a focused dimension, so it would
// overwrite a feed or stepdown while it is typed.
void CEditToolDlg::OnCuttingValueChanged() { ReadEdits(); }

void CEditToolDlg::accept() {
  ReadEdits();
  m_Tool.m_strName = m_pDescription->text().toStdString();
  m_Tool.m_strNotes = m_pNotes->text().toStdString();
  // The order of the rows decides which message appears first when several values fail.
  const struct {
    double value;
    unsigned message;
    QWidget* field;
  } checks[] = {
      {m_Tool.m_dDiameter, kIdsDiameterZero, m_pDiameter},
      {m_Tool.m_dStepdown, kIdsStepdownZero, m_pStepdown},
      {m_Tool.m_dStepover, kIdsStepoverZero, m_pStepover},
      {m_Tool.m_dSpindleSpeed, kIdsSpindleZero, m_pSpindle},
      {m_Tool.m_dFeedRate, kIdsFeedZero, m_pFeed},
      {m_Tool.m_dPlungeRate, kIdsPlungeZero, m_pPlunge},
  };
  for (const auto& c : checks) {
    // Negative values fail here as well as zero. Only the first failing value is reported, and the
    // dialog stays open with the focus on its field.
    if (c.value >= kTiny) continue;
    platform::MessageBox(c.message, platform::MsgIcon::Stop);
    c.field->setFocus();
    return;
  }
  // The bounds the readers of tool files hold every record to: no tool is stored that its own
  // file could not give back.
  if (!m_Tool.HasValidValues()) {
    platform::MessageBox(platform::LoadString("ToolValuesOutOfRange"), platform::MsgIcon::Stop);
    return;
  }
  // An outline that cannot be drawn is only a question: Yes stores the tool anyway, any other
  // answer returns to the dialog.
  if (!m_pPreview || !HasLiveEntity(*m_pPreview)) {
    if (platform::MessageBox(kIdsInvalidGeometry, platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
        platform::IDYES)
      return;
  }
  QDialog::accept();
}
