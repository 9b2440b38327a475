// The fairing and slot dialogs: controls, reading back with clamps, apply, airfoil loading,
// wing-design import, components, previews and the 3D preview with the trial record.
#include "wizard/SweptItemDlg.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "drawing/model/CadEntity.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Fairing.h"
#include "project/PellantProject.h"
#include "project/Progetto.h"
#include "project/WingSlot.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ComponentsDlg.h"
#include "wizard/ItemPreview.h"
#include "wizard/PellantProjectDlg.h"

namespace {

// The record keeps angles in radians while the fields show degrees, so an angle is converted on
// its way in and out: 0.5236 in the record shows as 30.00, and 30 typed in the field comes back as
// 0.5236.
constexpr double kRadToDeg = 57.29577951308232;
constexpr double kDegToRad = 0.017453292519943295;
constexpr int kAngleDecimals = 2;
constexpr int kFadeStart = 128;
// An outline with fewer points than this counts as no airfoil, and choosing the airfoil shape then
// asks for a file.
constexpr int kMinAirfoilPoints = 3;

using ui::Text;

// The three kinds of numeric field.
enum class ENum { angle, signedLength, length };

// The answer decides both which edit class the constructor creates and how RecordToControls and
// ControlsToRecord cast and convert that edit, so the three stay in step through this one
// function. The molded distance is signed for rudder slots and unsigned for wing slots; the chord,
// thickness, diameter and half-wing distance fall to the default.
ENum NumKindOf(ESweptItemKind kind, EItemField field) {
  switch (field) {
    case EItemField::incidence:
    case EItemField::rootDihedral:
    case EItemField::sweepLE:
    case EItemField::sweepTE:
    case EItemField::sideVertical:
    case EItemField::sideHorizontal:
      return ENum::angle;
    case EItemField::posX:
    case EItemField::posY:
    case EItemField::baseY:
      return ENum::signedLength;
    case EItemField::moldedDistance:
      return kind == ESweptItemKind::rudderSlot ? ENum::signedLength : ENum::length;
    default:
      return ENum::length;
  }
}

// The value of a numeric field in the record's values.
double* ValueOf(SSweptItemValues& v, EItemField field) {
  // The pointer leads into v itself and is good only as long as v lives. Callers dereference it
  // without a test, which holds because every entry of kReadOrder has a case here; a new numeric
  // field needs both an entry there and a case here.
  switch (field) {
    case EItemField::chord:
      return &v.CordaMM;
    case EItemField::posX:
      return &v.PosNasoMMx;
    case EItemField::posY:
      return &v.PosNasoMMy;
    case EItemField::incidence:
      return &v.AngoloIncidenza;
    case EItemField::halfWingDistance:
      return &v.DistanzaFraSemialiMM;
    case EItemField::rootDihedral:
      return &v.DiedroAngoloRoot;
    case EItemField::sweepLE:
      return &v.AngoloSweptLE;
    case EItemField::sweepTE:
      return &v.AngoloSweptTE;
    case EItemField::sideVertical:
      return &v.AngoloVertical;
    case EItemField::sideHorizontal:
      return &v.AngoloHorizontal;
    case EItemField::baseY:
      return &v.BaseYMM;
    case EItemField::moldedDistance:
      return &v.ProfonditaScassoMM;
    case EItemField::thickness:
      return &v.SpessRettMM;
    case EItemField::diameter:
      return &v.DiameterMM;
    default:
      return nullptr;
  }
}

// The numeric fields in the order the record is read back.
constexpr EItemField kReadOrder[] = {EItemField::thickness,
                                     EItemField::chord,
                                     EItemField::posX,
                                     EItemField::posY,
                                     EItemField::incidence,
                                     EItemField::diameter,
                                     EItemField::halfWingDistance,
                                     EItemField::baseY,
                                     EItemField::sweepLE,
                                     EItemField::sweepTE,
                                     EItemField::rootDihedral,
                                     EItemField::sideHorizontal,
                                     EItemField::sideVertical,
                                     EItemField::moldedDistance};

const char* CaptionKey(ESweptItemKind kind) {
  switch (kind) {
    case ESweptItemKind::wingFairing:
      return "ITEMDLG_CAPTION_WING_FAIRING";
    case ESweptItemKind::rudderFairing:
      return "ITEMDLG_CAPTION_RUDDER_FAIRING";
    case ESweptItemKind::wingSlot:
      return "ITEMDLG_CAPTION_WING_SLOT";
    case ESweptItemKind::rudderSlot:
      return "ITEMDLG_CAPTION_RUDDER_SLOT";
  }
  // Reached only by a value that is none of the four kinds.
  return "";
}

const char* NameKey(ESweptItemKind kind) {
  switch (kind) {
    case ESweptItemKind::wingFairing:
      return "ITEMDLG_NAME_WING_FAIRING";
    case ESweptItemKind::rudderFairing:
      return "ITEMDLG_NAME_RUDDER_FAIRING";
    case ESweptItemKind::wingSlot:
      return "ITEMDLG_NAME_WING_SLOT";
    case ESweptItemKind::rudderSlot:
      return "ITEMDLG_NAME_RUDDER_SLOT";
  }
  return "";
}

// Puts the trial record into the project's list for its lifetime: appended for a new item,
// swapped with the edited record otherwise; the list is put back on every way out.
class CTrialRecord {
 public:
  // For a new item the copy's index is kept so that the destructor can remove it. For an edited
  // item the stored record is saved and then overwritten in place, so it keeps its position in the
  // list. When the index finds no record nothing is changed, and the destructor has nothing to
  // undo.
  CTrialRecord(CProgetto& project, ESweptItemKind kind, const CSweptItem& record, int newItem, int index)
      : m_list(GetItemList(project, kind)), m_kind(kind), m_index(index) {
    if (newItem) {
      m_nAdded = m_list->AddCopy(record);
    } else if (CSweptItem* target = m_list->GetAt(index)) {
      // The clone must be taken before the overwrite, as it is the sole copy of the stored record
      // while the trial lasts.
      m_pSaved = CloneItem(kind, *target);
      CopyItem(kind, *target, record);
    }
  }
  ~CTrialRecord() {
    // The index still names the trial copy only if the list was not reordered or shortened in the
    // meantime, so nothing may add or remove items ahead of it during the trial.
    if (m_nAdded >= 0) m_list->RemoveAt(m_nAdded);
    if (m_pSaved)
      if (CSweptItem* target = m_list->GetAt(m_index)) CopyItem(m_kind, *target, *m_pSaved);
  }
  // A second object with the same index would undo the change twice and remove a record that
  // belongs to the project.
  CTrialRecord(const CTrialRecord&) = delete;
  CTrialRecord& operator=(const CTrialRecord&) = delete;

 private:
  std::unique_ptr<ISweptItemList> m_list;
  ESweptItemKind m_kind;
  int m_index;
  // Stays -1 unless a copy was appended; 0 is a valid index, for the first item of an empty list.
  int m_nAdded = -1;
  std::unique_ptr<CSweptItem> m_pSaved;
};

}  // namespace

// The record is made first, with the concrete class of the kind, and the later casts and copies
// depend on that match. The constructor only builds and connects the controls; they get their
// values in OnInitDialog, once the page has set the project and the index.
CSweptItemDlg::CSweptItemDlg(ESweptItemKind kind, unsigned templateId, QWidget* parent)
    : CResizableDialog(templateId, parent), m_kind(kind), m_pItem(MakeNewItem(kind)) {
  m_strUnitSuffix = g_pUnits ? g_pUnits->GetUnitSuffix() : "mm";
  setWindowTitle(Text(CaptionKey(kind)));
  const QString unit = QString::fromStdString(m_strUnitSuffix);

  auto* grid = new QGridLayout;
  int row = 0;
  // Adds a caption, edit and optional unit as one grid row and registers the edit under its field.
  // For a field the kind lacks, the edit made by the caller is deleted and no row is used, so
  // GetField later returns null and the read and write loops pass over it.
  auto addRow = [&](const QString& caption, EItemField field, QWidget* edit, bool withUnit) {
    if (!ItemHasField(kind, field)) {
      delete edit;
      return;
    }
    auto* label = new QLabel(caption, this);
    label->setBuddy(edit);
    grid->addWidget(label, row, 0);
    grid->addWidget(AddField(field, edit), row, 1);
    if (withUnit) grid->addWidget(new QLabel(unit, this), row, 2);
    ++row;
  };
  // The class chosen here must agree with the static_casts in RecordToControls and
  // ControlsToRecord, which go by the same NumKindOf answer.
  auto numEdit = [&](EItemField field) -> QWidget* {
    switch (NumKindOf(kind, field)) {
      case ENum::angle:
        return new CNumEdit3(this);
      case ENum::signedLength:
        return new CNumEdit5(this);
      case ENum::length:
        return new CNumEdit6(this);
    }
    return nullptr;
  };
  addRow(Text(NameKey(kind)), EItemField::name, new QLineEdit(this), false);
  addRow(Text("ITEMDLG_CHORD"), EItemField::chord, numEdit(EItemField::chord), true);
  // The rectangular wording is a starting value; UpdateShapeControls replaces it when the shape is
  // rounded, where the position is that of the centre and not of the nose.
  m_pPositionLabel = new QLabel(Text(PositionLabelKey(kind, kProfileRectangular)), this);
  grid->addWidget(m_pPositionLabel, row, 0);
  auto* position = new QHBoxLayout;
  position->addWidget(AddField(EItemField::posX, numEdit(EItemField::posX)));
  position->addWidget(AddField(EItemField::posY, numEdit(EItemField::posY)));
  // The two fields share one label: messages name each by its coordinate.
  const QString positionName = Text(PositionLabelKey(kind, kProfileRectangular)).remove(':').trimmed();
  static_cast<CFilterEdit*>(GetField(EItemField::posX))->SetFieldName(positionName + " x");
  // A rudder slot is placed in the XZ plane, so its second coordinate is named z although it is
  // stored in PosNasoMMy as for the other kinds.
  static_cast<CFilterEdit*>(GetField(EItemField::posY))
      ->SetFieldName(positionName + (kind == ESweptItemKind::rudderSlot ? " z" : " y"));
  grid->addLayout(position, row, 1);
  grid->addWidget(new QLabel(unit, this), row++, 2);
  // The fairing dialogs list the half-wing distance after the incidence, the slot dialogs after the
  // sweeps.
  auto addHalfWings = [&] {
    addRow(Text("ITEMDLG_HALF_WINGS"), EItemField::halfWingDistance, numEdit(EItemField::halfWingDistance),
           true);
  };
  addRow(Text("ITEMDLG_INCIDENCE"), EItemField::incidence, numEdit(EItemField::incidence), false);
  if (HasTwoViews()) addHalfWings();
  addRow(Text("ITEMDLG_DIHEDRAL"), EItemField::rootDihedral, numEdit(EItemField::rootDihedral), false);
  addRow(Text("ITEMDLG_SWEEP_LE"), EItemField::sweepLE, numEdit(EItemField::sweepLE), false);
  addRow(Text("ITEMDLG_SWEEP_TE"), EItemField::sweepTE, numEdit(EItemField::sweepTE), false);
  if (!HasTwoViews()) addHalfWings();
  addRow(Text("ITEMDLG_SIDE_VERTICAL"), EItemField::sideVertical, numEdit(EItemField::sideVertical), false);
  addRow(Text("ITEMDLG_SIDE_HORIZONTAL"), EItemField::sideHorizontal, numEdit(EItemField::sideHorizontal),
         false);
  addRow(Text(kind == ESweptItemKind::rudderSlot ? "ITEMDLG_MOLDED_RUDDER" : "ITEMDLG_MOLDED_WING"),
         EItemField::moldedDistance, numEdit(EItemField::moldedDistance), true);
  // The check box and the base height exist for rudder fairings only. The box takes the full width
  // of the grid, and its state enables or disables the height below it.
  if (ItemHasField(kind, EItemField::autoBaseY)) {
    grid->addWidget(AddField(EItemField::autoBaseY, new QCheckBox(Text("ITEMDLG_AUTO_BASE_Y"), this)), row++,
                    0, 1, 3);
    addRow(Text("ITEMDLG_BASE_Y"), EItemField::baseY, numEdit(EItemField::baseY), true);
  }
  const char* shapeKeys[3] = {"ITEMDLG_RECTANGULAR", "ITEMDLG_ROUNDED", "ITEMDLG_AIRFOIL"};
  const EItemField shapeFields[3] = {EItemField::thickness, EItemField::diameter, EItemField::airfoilName};
  // The loop index is also the value stored in TipoProfilo, so the order of both arrays must
  // follow the profile constants: thickness belongs to the rectangular shape, diameter to the
  // rounded one and the name to the airfoil.
  for (int shape = 0; shape < 3; ++shape) {
    m_pShape[shape] = new QRadioButton(Text(shapeKeys[shape]), this);
    grid->addWidget(m_pShape[shape], row, 0);
    QWidget* edit = nullptr;
    if (shape == kProfileAirfoil) {
      edit = new QLineEdit(this);
    } else {
      auto* size = new CNumEdit6(this);
      // The size edits have no caption label of their own, so they borrow the button's text for
      // messages, without the ampersand that marks its shortcut key.
      size->SetFieldName(m_pShape[shape]->text().remove('&'));
      edit = size;
    }
    grid->addWidget(AddField(shapeFields[shape], edit), row, 1);
    if (shape != kProfileAirfoil) grid->addWidget(new QLabel(unit, this), row, 2);
    ++row;
    // Qt emits clicked for the user's action and not for setChecked, so RecordToControls can set
    // the buttons without running OnShapeButton again.
    connect(m_pShape[shape], &QRadioButton::clicked, this, [this, shape] { OnShapeButton(shape); });
  }
  grid->addWidget(AddField(EItemField::smooth, new QCheckBox(Text("ITEMDLG_SMOOTH"), this)), row, 0);
  auto* loadDat = new QPushButton(Text("ITEMDLG_LOAD_DAT"), this);
  grid->addWidget(AddField(EItemField::loadDat, loadDat), row++, 1);
  connect(loadDat, &QPushButton::clicked, this, &CSweptItemDlg::OnLoadDat);
  // The cast gives null for kinds without the check box, and the connection is then skipped.
  if (auto* autoBase = qobject_cast<QCheckBox*>(GetField(EItemField::autoBaseY)))
    connect(autoBase, &QCheckBox::clicked, this, &CSweptItemDlg::UpdateShapeControls);

  m_pApply = new QPushButton(Text("ITEMDLG_APPLY"), this);
  m_pPreview3D = new QPushButton(Text("ITEMDLG_PREVIEW_3D"), this);
  auto* importPellant = new QPushButton(Text("ITEMDLG_IMPORT_PELLANT"), this);
  auto* commands = new QVBoxLayout;
  commands->addWidget(m_pApply);
  commands->addWidget(m_pPreview3D);
  commands->addWidget(importPellant);
  connect(m_pApply, &QPushButton::clicked, this, &CSweptItemDlg::OnApply);
  connect(m_pPreview3D, &QPushButton::clicked, this, &CSweptItemDlg::OnPreview3D);
  connect(importPellant, &QPushButton::clicked, this, &CSweptItemDlg::OnImportPellant);
  if (HasTwoViews()) {
    m_pComponents = new QPushButton(Text("ITEMDLG_COMPONENTS"), this);
    commands->addWidget(m_pComponents);
    connect(m_pComponents, &QPushButton::clicked, this, &CSweptItemDlg::OnComponents);
  }
  commands->addStretch(1);

  auto* previewColumn = new QVBoxLayout;
  if (HasTwoViews()) {
    auto* choice = new QHBoxLayout;
    m_pPreviewCombo = new QComboBox(this);
    m_pPreviewCombo->addItems({Text("ITEMDLG_SIDE_VIEW"), Text("ITEMDLG_TOP_VIEW")});
    choice->addWidget(new QLabel(Text("ITEMDLG_PREVIEW"), this));
    choice->addWidget(m_pPreviewCombo);
    choice->addStretch(1);
    previewColumn->addLayout(choice);
    // Connected after the entries are added, because adding the first entry to an empty combo box
    // already changes the current index. The slot would then run while m_pViewer is still null.
    connect(m_pPreviewCombo, &QComboBox::currentIndexChanged, this, &CSweptItemDlg::OnPreviewChoice);
  }
  // An empty widget that holds the preview's place in the layout. The viewer is not part of the
  // layout; FitViewer lays it over this area by the control id.
  m_pPlaceholder = new QWidget(this);
  m_pPlaceholder->setMinimumSize(320, 240);
  m_pPlaceholder->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
  SetControlId(m_pPlaceholder, IDC_PREVIEW_PLACEHOLDER);
  previewColumn->addWidget(m_pPlaceholder, 1);
  AddTransparencyRow(this, *previewColumn, m_pSliderLabel, m_pSlider);

  auto* fields = new QVBoxLayout;
  fields->addLayout(grid);
  fields->addLayout(commands);
  auto* body = new QHBoxLayout;
  body->addLayout(fields, 2);
  body->addLayout(previewColumn, 3);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body, 1);
  layout->addWidget(CreateButtonBox(true));

  // The window's creation: the preview control as a visible child.
  m_pViewer = new CChildCadViewer(this);
  SetControlId(m_pViewer, CChildCadViewer::kControlId);
  m_pViewer->m_bShowHelpLine = 0;
  m_pViewer->m_bShowCoordinates = 1;
}

CSweptItemDlg::~CSweptItemDlg() {
  // The documents belong to m_views, which is destroyed with the members right after this body,
  // while Qt deletes the child viewer later, in the base class. Clearing the pointer keeps the
  // viewer from holding a destroyed document in between.
  if (m_pViewer) m_pViewer->m_pDocument = nullptr;
}

// Returns the edit so that the call can stand inside addWidget. The map does not own the widgets;
// they are children of the dialog.
QWidget* CSweptItemDlg::AddField(EItemField field, QWidget* edit) {
  m_fields[field] = edit;
  return edit;
}

QWidget* CSweptItemDlg::GetField(EItemField field) const {
  const auto it = m_fields.find(field);
  return it == m_fields.end() ? nullptr : it->second;
}

QLineEdit* CSweptItemDlg::GetFieldEdit(EItemField field) const {
  // Also null for a field that is present but is no line edit, such as a check box.
  return qobject_cast<QLineEdit*>(GetField(field));
}

bool CSweptItemDlg::IsTopView(int index) const {
  // Fairings use index 0 for the side and 1 for the top. Slot dialogs have one view, so the index
  // is ignored and the kind decides.
  return HasTwoViews() ? index == 1 : m_kind == ESweptItemKind::rudderSlot;
}

bool CSweptItemDlg::OnInitDialog() {
  CResizableDialog::OnInitDialog();
  if (!m_pProgetto) return false;
  // resizeEvent does nothing until this pointer is set, so it comes before the geometry change
  // below.
  m_pViewer->m_pDocument = m_views[0].m_pDocument.get();
  SetupTransparencySlider(*m_pSlider, *m_pViewer);
  m_pViewer->SetRasterFade(kFadeStart);
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Leaves a margin of 10 on each side: the fallback area of 1024 x 768 gives a dialog of 1004 x
  // 748 at (10, 10).
  setGeometry(10, 10, area.width() - 20, area.height() - 20);
  // The transparency slider acts on a raster background and is hidden when the project has none.
  const bool raster = ProjectHasRaster(*m_pProgetto);
  m_pSliderLabel->setVisible(raster);
  m_pSlider->setVisible(raster);
  if (m_bNewItem) {
    SetItemValues(*m_pItem, GetNewItemValues(m_kind, *m_pProgetto));
  } else if (const CSweptItem* source = GetItemList(*m_pProgetto, m_kind)->GetAt(m_nItemIndex)) {
    // Editing works on a copy, so cancelling the dialog leaves the stored record's fields as they
    // were. When the index finds no record, m_pItem stays the default one made in the constructor.
    CopyItem(m_kind, *m_pItem, *source);
    // The solids copied along are dropped from the working copy, as OnApply also does after each
    // rebuild.
    m_pItem->m_Solids.GetSolids().RemoveAll();
  }
  FitViewer();
  // The fields must be filled before OnApply, which starts by reading them back; with empty fields
  // it would overwrite the name and the shape data just loaded. UpdateShapeControls comes after,
  // since it takes the shape from the buttons.
  RecordToControls();
  OnApply();
  UpdateShapeControls();
  return true;
}

void CSweptItemDlg::FitViewer() {
  // Runs any pending layout work now, so that the placeholder has its new size before the viewer
  // is fitted to it.
  if (layout()) layout()->activate();
  m_pViewer->FitToControl(IDC_PREVIEW_PLACEHOLDER);
}

void CSweptItemDlg::resizeEvent(QResizeEvent* event) {
  CResizableDialog::resizeEvent(event);
  // Resizes can arrive before the viewer exists or before OnInitDialog has given it a document.
  if (!m_pViewer || !m_pViewer->m_pDocument) return;
  FitViewer();
  m_pViewer->FitToWindow();
}

void CSweptItemDlg::wheelEvent(QWheelEvent* event) {
  // The wheel zooms or scrolls the preview from wherever the dialog receives it, so the position
  // is passed in screen coordinates and not in the dialog's own.
  m_pViewer->OnMouseWheel(event->modifiers(), event->angleDelta().y(), event->globalPosition().toPoint());
  CResizableDialog::wheelEvent(event);
}

void CSweptItemDlg::RecordToControls() {
  const SSweptItemValues v = GetItemValues(*m_pItem);
  qobject_cast<QLineEdit*>(GetField(EItemField::name))->setText(QString::fromStdString(v.Nome));
  GetFieldEdit(EItemField::airfoilName)->setText(QString::fromStdString(v.NomeProfilo));
  qobject_cast<QCheckBox*>(GetField(EItemField::smooth))->setChecked(v.SMOOTH != 0);
  if (auto* autoBase = qobject_cast<QCheckBox*>(GetField(EItemField::autoBaseY)))
    autoBase->setChecked(v.AutoBaseY != 0);
  // In an exclusive group Qt ignores switching off the checked button, so the order does not
  // matter: the matching button, when switched on, releases the former one.
  for (int shape = 0; shape < 3; ++shape) m_pShape[shape]->setChecked(v.TipoProfilo == shape);
  const bool rounded = v.TipoProfilo == kProfileRounded;
  // A writable copy, because ValueOf takes a non-const reference; nothing is written through it
  // here.
  SSweptItemValues shown = v;
  for (EItemField field : kReadOrder) {
    QWidget* w = GetField(field);
    if (!w) continue;
    const double value = *ValueOf(shown, field);
    switch (NumKindOf(m_kind, field)) {
      case ENum::angle: {
        // A rounded section shows both sweeps as 0.00 while the record keeps its real values.
        // ControlsToRecord skips the two fields for the same reason, and OnShapeButton shows the
        // values again when another shape is chosen.
        const bool zeroed = rounded && (field == EItemField::sweepLE || field == EItemField::sweepTE);
        static_cast<CNumEdit3*>(w)->SetDouble(zeroed ? 0.0 : value * kRadToDeg, kAngleDecimals);
        break;
      }
      case ENum::signedLength:
      case ENum::length:
        static_cast<CNumEdit5*>(w)->SetLength(value);
        break;
    }
  }
}

bool CSweptItemDlg::ControlsToRecord() {
  // Starting from the record's present values means that whatever is not read below keeps its
  // value: fields the kind lacks, skipped sweeps and refused entries.
  SSweptItemValues v = GetItemValues(*m_pItem);
  v.Nome = qobject_cast<QLineEdit*>(GetField(EItemField::name))->text().toStdString();
  v.NomeProfilo = GetFieldEdit(EItemField::airfoilName)->text().toStdString();
  v.SMOOTH = qobject_cast<QCheckBox*>(GetField(EItemField::smooth))->isChecked() ? 1 : 0;
  if (auto* autoBase = qobject_cast<QCheckBox*>(GetField(EItemField::autoBaseY)))
    v.AutoBaseY = autoBase->isChecked() ? 1 : 0;
  // The shape must be known before the numeric loop, which depends on it for the sweeps.
  for (int shape = 0; shape < 3; ++shape)
    if (m_pShape[shape]->isChecked()) v.TipoProfilo = shape;
  const bool rounded = v.TipoProfilo == kProfileRounded;
  bool taken = true;
  for (EItemField field : kReadOrder) {
    QWidget* w = GetField(field);
    // Without the skip, the zeros shown for a rounded section would replace the sweeps kept in the
    // record.
    if (!w || (rounded && (field == EItemField::sweepLE || field == EItemField::sweepTE))) continue;
    double* value = ValueOf(v, field);
    const SItemFieldRange range = GetItemFieldRange(m_kind, field);
    // A refused field shows the record's value again and keeps it.
    if (NumKindOf(m_kind, field) == ENum::angle) {
      // Loaded with the record's value in degrees, as the range is in degrees too. The result goes
      // back to radians only when the entry was accepted, so a refusal causes no rounding of the
      // stored angle.
      double degrees = *value * kRadToDeg;
      if (static_cast<CNumEdit3*>(w)->GetDoubleInRange(range.lo, range.hi, &degrees))
        *value = degrees * kDegToRad;
      else
        taken = false;
    } else if (!static_cast<CNumEdit5*>(w)->GetLengthInRange(range.lo, range.hi, value)) {
      taken = false;
    }
  }
  // The field ranges are wider than the editor's limits, so an accepted entry can still be changed
  // here: a sweep of 85 degrees passes the field and is stored as 80. That does not count as
  // refused; the caller shows the new value by calling RecordToControls.
  ClampItemValues(m_kind, v);
  SetItemValues(*m_pItem, v);
  return taken;
}

void CSweptItemDlg::UpdateShapeControls() {
  // Works from the buttons and the check box, not from the record, so it is right even before the
  // choice has been applied.
  int shape = kProfileRectangular;
  for (int s = 0; s < 3; ++s)
    if (m_pShape[s]->isChecked()) shape = s;
  // The default of 1 matters only for kinds without the check box, and those have no base height
  // field to disable.
  int autoBaseY = 1;
  if (auto* autoBase = qobject_cast<QCheckBox*>(GetField(EItemField::autoBaseY)))
    autoBaseY = autoBase->isChecked();
  m_pPositionLabel->setText(Text(PositionLabelKey(m_kind, shape)));
  for (const auto& [field, widget] : m_fields)
    widget->setEnabled(IsItemFieldEnabled(field, shape, autoBaseY));
}

void CSweptItemDlg::OnShapeButton(int shape) {
  if (shape == kProfileRounded) {
    // The button is already checked when the click arrives, so this call stores the rounded shape
    // and the other fields but leaves the record's sweeps alone. RecordToControls then shows the
    // sweeps as zero.
    ControlsToRecord();
    RecordToControls();
    UpdateShapeControls();
    return;
  }
  // The record's sweeps come back into the fields zeroed while the shape was rounded.
  for (EItemField field : {EItemField::sweepLE, EItemField::sweepTE}) {
    const double value = field == EItemField::sweepLE ? m_pItem->AngoloSweptLE : m_pItem->AngoloSweptTE;
    // Both sweep fields exist for all four kinds, so the cast needs no null test.
    static_cast<CNumEdit3*>(GetField(field))->SetDouble(value * kRadToDeg, kAngleDecimals);
  }
  UpdateShapeControls();
  // Either sign of a missing airfoil is enough: no name in the field, or an outline too short to
  // enclose an area. If the user cancels the file prompt, the airfoil shape stays selected.
  if (shape == kProfileAirfoil && (GetFieldEdit(EItemField::airfoilName)->text().isEmpty() ||
                                   m_pItem->m_Profile.XYProfilo.GetSize() < kMinAirfoilPoints))
    OnLoadDat();
}

// The order matters: the fields go into the record, the geometry is rebuilt from the record, the
// previews draw that geometry, and the fields are filled again to show clamped and refused values.
// Without a project nothing is applied and the result is true, so accept can still close the
// dialog.
bool CSweptItemDlg::OnApply() {
  if (!m_pProgetto) return true;
  const bool taken = ControlsToRecord();
  m_pItem->BuildGeometry(*m_pProgetto);
  // Solids made from the former geometry would no longer match the section just rebuilt.
  m_pItem->m_Solids.GetSolids().RemoveAll();
  m_pProgetto->StageMeshSwap(GetItemStage(m_kind), 2);
  BuildPreviews();
  RecordToControls();
  return taken;
}

void CSweptItemDlg::OnLoadDat() {
  if (!m_pProgetto) return;
  std::string path;
  if (!platform::GetUserInterface().PromptOpenFile("*.dat", "*.dat",
                                                   platform::LoadString("ITEMDLG_DAT_FILTER"), &path))
    return;
  // Typed values are saved first, because the airfoil's geometry is built from the record and
  // RecordToControls at the end would otherwise overwrite them. This happens after the prompt, so
  // a cancelled prompt changes nothing.
  ControlsToRecord();
  std::string name;
  if (!LoadItemAirfoil(*m_pItem, *m_pProgetto, path, &name)) return;
  // Set after ControlsToRecord, which has just stored the old name from the field. The refresh
  // below then puts the new name in the field, so the next reading keeps it.
  m_pItem->m_Profile.NomeProfilo = name;
  BuildPreviews();
  RecordToControls();
}

void CSweptItemDlg::OnPreview3D() {
  if (!m_pProgetto) return;
  // Brings the fields into the record before it is copied into the project's list. The result is
  // not needed: a refused field is previewed with the value the record kept.
  OnApply();
  // The trial must be in the list while the preview runs, and its destructor puts the list back
  // when the function ends, also on an exception.
  CTrialRecord trial(*m_pProgetto, m_kind, *m_pItem, m_bNewItem, m_nItemIndex);
  m_pProgetto->ShowPreview3D(GetItemStage(m_kind), 1, 1);
}

void CSweptItemDlg::OnImportPellant() {
  CPellantProjectDlg dialog(nullptr);
  if (dialog.exec() != QDialog::Accepted || !dialog.GetResult()) return;
  // The result is used while the import dialog still exists, since it is only reached through that
  // dialog.
  TakeWingDesign(*dialog.GetResult());
}

void CSweptItemDlg::TakeWingDesign(const SPellantProject& wing) {
  // Keeps what the user has typed in fields the import does not replace, such as the item's name
  // and position.
  ControlsToRecord();
  CSectionProfile& profile = m_pItem->m_Profile;
  profile.TipoProfilo = kProfileAirfoil;
  profile.NomeProfilo = wing.strNomeProfilo;
  profile.XYProfilo = wing.outline;
  profile.CordaMM = wing.dCordaRoot;
  profile.SMOOTH = 1;
  m_pItem->AngoloSweptLE = wing.dSweepLE;
  m_pItem->AngoloSweptTE = wing.dSweepTE;
  // The two wing classes each have their own half-wing distance and dihedral, so these are set
  // through the common values and not through the base class. Rudder items take only the section
  // and the sweeps.
  if (IsWingKind(m_kind)) {
    SSweptItemValues v = GetItemValues(*m_pItem);
    v.DistanzaFraSemialiMM = wing.dDistanzaFraSemiali;
    v.AngoloIncidenza = wing.dWashout;
    v.DiedroAngoloRoot = wing.dDiedro;
    SetItemValues(*m_pItem, v);
  }
  // Null for slots, which have no component list and are therefore not asked about joiners.
  auto* fairing = dynamic_cast<CFairingItem*>(m_pItem.get());
  if (fairing && wing.joiners.GetSize() > 0 &&
      platform::MessageBox(platform::LoadString("ITEMDLG_ASK_JOINERS"), platform::MsgIcon::Question,
                           platform::MsgButtons::YesNo) == platform::IDYES) {
    // Asked only when there are parts to lose. With 2 parts present and 3 joiners imported, yes
    // leaves 3 parts and no leaves 5.
    if (fairing->PartiAgg.GetSize() > 0 &&
        platform::MessageBox(platform::LoadString("ITEMDLG_ASK_REMOVE_PARTS"), platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) == platform::IDYES)
      fairing->PartiAgg.RemoveAll();
    for (int i = 0; i < wing.joiners.GetSize(); ++i)
      fairing->PartiAgg.AddNew().CopyFrom(*wing.joiners.GetAt(i));
  }
  // Wing fairings need a gap between the half wings; a distance that is practically zero is
  // reported and replaced by 5 mm, the same minimum that ClampItemValues applies to fairings.
  if (auto* wingFairing = dynamic_cast<CWingFairing*>(m_pItem.get());
      wingFairing && wingFairing->DistanzaFraSemialiMM < g_dDrawingTolerance) {
    platform::MessageBox(platform::LoadString("ITEMDLG_ZERO_HALF_WINGS"), platform::MsgIcon::Information);
    wingFairing->DistanzaFraSemialiMM = 5.0;
  }
  // The imported values must reach the fields before OnApply, which reads the fields first and
  // would otherwise put the old values back over the import.
  RecordToControls();
  UpdateShapeControls();
  OnApply();
}

void CSweptItemDlg::OnComponents() {
  auto* fairing = dynamic_cast<CFairingItem*>(m_pItem.get());
  if (!fairing || !m_pProgetto) return;
  // The section in the fairing's own frame: the nose at the origin, a wing fairing turned level.
  CCadEntity section;
  // A copy, so that the moves below leave the record's own region in place.
  section.CopyFrom(fairing->m_Profile.m_Region);
  const CPoint2D nose = fairing->m_Profile.PosNasoMM;
  if (m_kind == ESweptItemKind::wingFairing) {
    // The move comes first because the rotation is about the origin, where the nose then lies.
    // With the nose at (120, 35), the point (150, 40) goes to (30, 5) before it is turned.
    section.Move(-nose.x, -nose.y);
    section.Rotate(CPoint2D(0.0, 0.0), fairing->m_Profile.AngoloIncidenza);
  } else {
    // Rudder fairings are shifted along x only and keep their height: with the nose at x 120, the
    // point (150, 40) goes to (30, 40).
    section.Move(-nose.x, 0.0);
  }
  CComponentsDlg dialog(nullptr);
  dialog.m_pProgetto = m_pProgetto;
  // The components dialog receives the record's own list and not a copy.
  dialog.m_pParts = &fairing->PartiAgg;
  dialog.m_pSection = &section;
  dialog.m_nMode = 0;
  if (dialog.exec() == QDialog::Accepted) BuildPreviews();
}

void CSweptItemDlg::BuildPreviews() {
  if (!m_pProgetto) return;
  const int count = HasTwoViews() ? 2 : 1;
  for (int i = 0; i < count; ++i) {
    SItemPreviewHost host;
    host.kind = m_kind;
    host.topView = IsTopView(i);
    host.record = m_pItem.get();
    // For an edited item, the index tells the preview which stored record the working copy stands
    // for; -1 means that there is none.
    host.editedIndex = m_bNewItem ? -1 : m_nItemIndex;
    BuildItemPreview(*m_pProgetto, m_views[i], host);
  }
  // Fairings have both views built by now, so OnPreviewChoice can switch between them without
  // building again. Slots have no combo box and show view 0.
  ShowItemPreview(*m_pViewer, m_views[m_pPreviewCombo ? m_pPreviewCombo->currentIndex() : 0]);
}

void CSweptItemDlg::OnPreviewChoice() {
  if (!m_pPreviewCombo) return;
  ShowItemPreview(*m_pViewer, m_views[m_pPreviewCombo->currentIndex() == 1 ? 1 : 0]);
}

void CSweptItemDlg::accept() {
  // A refused field keeps the dialog open for the user to mend.
  if (!OnApply()) return;
  CResizableDialog::accept();
}
