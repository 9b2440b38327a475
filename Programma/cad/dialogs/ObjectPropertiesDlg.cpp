// The object-properties dialog: controls, summaries and the rows of each kind.
#include "cad/dialogs/ObjectPropertiesDlg.h"

#include <QBitmap>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <cmath>
#include <numbers>

#include "cad/dialogs/LineweightCombo.h"
#include "cad/dialogs/RtfEditorDlg.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PointConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorTable.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/LineweightTable.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "drawing/model/XRefData.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "ui/ComboBoxSuper.h"
#include "ui/ContextHelp.h"
#include "ui/FontLabel.h"
#include "ui/PropertyItems.h"
#include "ui/PropertyListHost.h"
#include "ui/SelectColorDlg.h"
#include "ui/TablePickers.h"

namespace {

// Ids passed to S(), which loads the text from the string table at run time. A number here has to
// match its table entry: a wrong one still compiles and shows another text.
constexpr unsigned kIdsDefault = 63266;
constexpr unsigned kIdsYes = 63189;
constexpr unsigned kIdsNo = 63190;
constexpr unsigned kIdsAllSelected = 63926;
constexpr unsigned kIdsGeneral = 63927;
constexpr unsigned kIdsLayer = 63930;
constexpr unsigned kIdsColor = 63931;
constexpr unsigned kIdsLinetype = 63934;
constexpr unsigned kIdsLineweight = 63935;
constexpr unsigned kIdsLtScale = 63936;
constexpr unsigned kIdsPointType = 63937;
constexpr unsigned kIdsPointSizeType = 63938;
constexpr unsigned kIdsRelative = 63939;
constexpr unsigned kIdsAbsolute = 63940;
constexpr unsigned kIdsPointSize = 63941;
constexpr unsigned kIdsPointRotation = 63942;
constexpr unsigned kIdsGeometry = 63943;
constexpr unsigned kIdsXPosition = 63944;
constexpr unsigned kIdsYPosition = 63945;
constexpr unsigned kIdsTextStyle = 63960;
constexpr unsigned kIdsModifyStyle = 63961;
constexpr unsigned kIdsText = 63963;
constexpr unsigned kIdsHatchStyle = 63965;
constexpr unsigned kIdsHatchScale = 63966;
constexpr unsigned kIdsHatchAngle = 63967;
constexpr unsigned kIdsFillColor = 63968;
constexpr unsigned kIdsFillTransparency = 63969;
constexpr unsigned kIdsRadius = 63970;
constexpr unsigned kIdsDiameter = 63971;
constexpr unsigned kIdsCircumference = 63972;
constexpr unsigned kIdsArea = 63973;
constexpr unsigned kIdsXCenter = 63974;
constexpr unsigned kIdsYCenter = 63975;
constexpr unsigned kIdsRtfRotation = 63981;
constexpr unsigned kIdsRtfMargin = 63982;
constexpr unsigned kIdsRtfScale = 63983;
constexpr unsigned kIdsRtfWhite = 63984;
constexpr unsigned kIdsModifyText = 63985;
constexpr unsigned kIdsVaries = 63986;
constexpr unsigned kIdsModifyDimStyle = 63987;
constexpr unsigned kIdsDimStyle = 63988;
constexpr unsigned kIdsToleranceSettings = 63991;
constexpr unsigned kIdsLength = 63992;
constexpr unsigned kIdsTotalLength = 63993;
constexpr unsigned kIdsTotalArea = 63994;
constexpr unsigned kIdsPerimeter = 63995;
constexpr unsigned kIdsMeasurement = 63996;
constexpr unsigned kIdsForcedText = 63997;
constexpr unsigned kIdsVertices = 63998;
constexpr unsigned kIdsVertexNumber = 63999;
constexpr unsigned kIdsVertexX = 64000;
constexpr unsigned kIdsVertexY = 64001;
constexpr unsigned kIdsVertexAngle = 64003;
constexpr unsigned kIdsVertexLength = 64004;
constexpr unsigned kIdsSq = 64007;

std::string S(unsigned id) { return platform::LoadString(id); }
QString Q(const std::string& text) { return QString::fromStdString(text); }

// Selects the entry by value: -1 the first, -2 the second, otherwise the first whose value
// (owner-drawn lists) or item data equals it; nothing when none does.
void SelectDropValue(QComboBox* combo, int value) {
  if (!combo) return;
  // -1 and -2 are positions, not values, so they are never searched for. In a list with one entry,
  // -1 selects index 0, while -2 fails the count test and clears the selection.
  if (value == -1 || value == -2) {
    combo->setCurrentIndex(combo->count() >= -value ? -value - 1 : -1);
    return;
  }
  // A CComboBoxSuper keeps its values apart from Qt's item data, so the cast decides which of the
  // two is compared. It gives null for a plain combo box.
  auto* super = qobject_cast<CComboBoxSuper*>(combo);
  for (int i = 0; i < combo->count(); ++i)
    if ((super ? super->GetItemValue(i) : combo->itemData(i).toInt()) == value) {
      combo->setCurrentIndex(i);
      return;
    }
  // No match leaves the combo without a current entry instead of keeping the old selection.
  combo->setCurrentIndex(-1);
}

// Removes each entry that carries the value. The loop runs backwards because removeItem shifts the
// later entries down, and a forward loop would skip the one after a removal.
void RemoveValue(QComboBox* combo, int value) {
  auto* super = qobject_cast<CComboBoxSuper*>(combo);
  for (int i = combo->count() - 1; i >= 0; --i)
    if ((super ? super->GetItemValue(i) : combo->itemData(i).toInt()) == value) combo->removeItem(i);
}

// The prefix search of the lists: the first entry beginning with text, case-insensitive.
void SelectPrefix(QComboBox* combo, const std::string& text) {
  // findText returns -1 when nothing matches, which clears the selection. Where several entries
  // share the prefix, the order of the list decides.
  combo->setCurrentIndex(combo->findText(Q(text), Qt::MatchStartsWith));
}

bool KindIsClosedCurve(const CCadEntity& e) { return e.IsClosed(); }

}  // namespace

// Creates the controls and their wiring; texts, summaries and rows follow in OnInitDialog. The
// model is held by reference, so it has to outlive the dialog. lineweights may be null, in which
// case BuildGeneralRows uses a default-built table.
CObjectPropertiesDlg::CObjectPropertiesDlg(IEmbeddedModel& model, const CLineweightTable* lineweights,
                                           bool camDocument, QWidget* parent)
    : CContextDialog(IDD, parent),
      m_pOk(new QPushButton(Q(platform::LoadString("BTN_OK")), this)),
      m_pCancel(new QPushButton(Q(platform::LoadString("BTN_CANCEL")), this)),
      m_pApply(new QPushButton(Q(platform::LoadString("IDS_OBJECT_PROPERTIES_APPLY")), this)),
      m_pKindList(new QComboBox(this)),
      m_pPlaceholder(new QLabel(this)),
      m_Model(model),
      m_pLineweights(lineweights),
      m_Drawing(model.GetDrawing()),
      m_pList(new CPropertyListHost(this)),
      m_bCamDocument(camDocument) {
  // The unique_ptr owns the default runner, while m_pRtfEditor is a plain pointer that owns
  // nothing and starts out at that runner.
  m_pDefaultRtfEditor = std::make_unique<CRtfEditorRunner>();
  m_pRtfEditor = m_pDefaultRtfEditor.get();
  setWindowTitle(Q(platform::LoadString("IDD_OBJECT_PROPERTIES")));
  SetControlId(m_pOk, IDOK);
  SetControlId(m_pCancel, IDCANCEL);
  SetControlId(m_pApply, IDC_APPLY);
  SetControlId(m_pKindList, IDC_KIND_LIST);
  SetControlId(m_pPlaceholder, IDC_PLACEHOLDER);
  SetControlId(m_pList, IDC_PROPERTY_LIST);
  // The placeholder gets a control id but is hidden and not added to the layout, so it takes no
  // space.
  m_pPlaceholder->hide();
  m_pList->Create(QRect(0, 0, 300, 360), CPropertyListCtrl::kGreyMargin | CPropertyListCtrl::kFillCategories);
  // Property changes in the list are reported to this dialog from here on; the destructor ends
  // this.
  m_pList->SetNotify(true, this);
  m_pList->setFocusPolicy(Qt::TabFocus);
  m_pList->setMinimumSize(300, 360);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_pKindList);
  // The stretch of 1 gives extra height to the property list, and the kind list and buttons keep
  // theirs.
  layout->addWidget(m_pList, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(m_pOk);
  buttons->addWidget(m_pCancel);
  buttons->addWidget(m_pApply);
  layout->addLayout(buttons);
  m_pOk->setDefault(true);
  connect(m_pOk, &QPushButton::clicked, this, &CObjectPropertiesDlg::accept);
  connect(m_pCancel, &QPushButton::clicked, this, &CObjectPropertiesDlg::reject);
  connect(m_pApply, &QPushButton::clicked, this, &CObjectPropertiesDlg::OnApply);
  // activated fires when the user picks an entry, not on setCurrentIndex, so filling the kind list
  // from code does not trigger a rebuild of the rows.
  connect(m_pKindList, qOverload<int>(&QComboBox::activated), this, &CObjectPropertiesDlg::OnSelchangeKind);
}

// The list is a child widget, so the QWidget base destructor deletes it after this class's members
// are gone. Ending the notifications first keeps it from calling into a half-destroyed dialog.
CObjectPropertiesDlg::~CObjectPropertiesDlg() { m_pList->SetNotify(false, nullptr); }

// Prepares everything the rows depend on and then builds them. The shared texts and the edit
// height come first because FillPropertyList, at the end, reads them while adding rows.
bool CObjectPropertiesDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  m_strVaries = S(kIdsVaries);
  m_strDefault = S(kIdsDefault);
  m_strSq = S(kIdsSq);
  m_nEditHeight = m_pKindList->sizeHint().height();
  m_bModified = false;
  m_Summaries = BuildSummaries(m_Drawing);
  m_pKindList->clear();
  // The summary of the whole selection may stand anywhere in m_Summaries, so it is looked up first
  // and added ahead of the single kinds.
  const CObjectPropertyItem* all = nullptr;
  for (const auto& s : m_Summaries)
    if (s->m_nKind == KIND_ALL_SELECTED) all = s.get();
  if (all)
    m_pKindList->addItem(Q(platform::FormatC("%s (%d)", S(kIdsAllSelected).c_str(), all->m_nCount)),
                         KIND_ALL_SELECTED);
  // Counts the single kinds without the all-selected entry. Three lines and two circles give 2 and
  // enable the list; lines alone give 1 and leave it disabled.
  int kinds = 0;
  for (const auto& s : m_Summaries) {
    if (s->m_nKind == KIND_ALL_SELECTED) continue;
    std::string name;
    GetEntityKindName(name, s->m_nKind);
    // The suffix is added by hand here and again for the category title in BuildKindRows.
    // ShownKindName returns the name without it.
    if (s->m_nKind == KIND_RTF_TEXT) name += " RTF";
    // The kind travels as item data, and GetShownSummary reads it back, so the order of the
    // entries need not match m_Summaries.
    m_pKindList->addItem(Q(platform::FormatC("%s (%d)", name.c_str(), s->m_nCount)), s->m_nKind);
    ++kinds;
  }
  if (m_pKindList->count() > 0) m_pKindList->setCurrentIndex(0);
  m_pKindList->setEnabled(kinds >= 2);
  // setCurrentIndex does not emit activated, so the first set of rows has to be built explicitly.
  FillPropertyList();
  return true;
}

// Finds the summary whose rows are on display. It goes by m_nShownIndex, which FillPropertyList
// records, and not by the combo's current index, so it still names the old kind after the user has
// picked another and before the rows are rebuilt. Null means no such entry or no summary. The
// pointer belongs to m_Summaries and ends with it.
CObjectPropertyItem* CObjectPropertiesDlg::GetShownSummary() const {
  if (m_nShownIndex < 0 || m_nShownIndex >= m_pKindList->count()) return nullptr;
  const int kind = m_pKindList->itemData(m_nShownIndex).toInt();
  for (const auto& s : m_Summaries)
    if (s->m_nKind == kind) return s.get();
  return nullptr;
}

std::string CObjectPropertiesDlg::ShownKindName() const {
  const CObjectPropertyItem* summary = GetShownSummary();
  // This fallback is a fixed word, not a string-table text.
  if (!summary) return "Undefined";
  if (summary->m_nKind == KIND_ALL_SELECTED) return S(kIdsAllSelected);
  std::string name;
  GetEntityKindName(name, summary->m_nKind);
  return name;
}

// Rebuilds all rows for the current entry of the kind list. Everything tied to the previous rows
// is dropped, including edits not yet applied, so a caller that wants to keep them has to apply
// them first. With no summary the list stays empty.
void CObjectPropertiesDlg::FillPropertyList() {
  // Has to come before GetShownSummary, which looks up the kind through this index.
  m_nShownIndex = m_pKindList->currentIndex();
  // The local style and tolerance copies belong to the rows shown before; keeping them would carry
  // their changes over to another kind.
  m_pLocalTextStyle.reset();
  m_pLocalDimStyle.reset();
  m_pToleranceCopy.reset();
  m_bRtfEdited = false;
  // Painting is held back until the rows are complete, so the half-built list does not flicker. It
  // has to be turned on again on every way out, hence the single exit below.
  m_pList->setUpdatesEnabled(false);
  m_pList->ResetContent();
  m_pApply->setEnabled(false);
  CObjectPropertyItem* summary = GetShownSummary();
  if (summary) {
    // The summaries outlive the rows, so flags left from an earlier showing of this kind would
    // otherwise count as fresh edits.
    summary->m_Modified.fill(0);
    BuildGeneralRows(*summary);
    BuildKindRows(*summary);
    m_pList->RefreshAll();
    // Runs after the rows have been built and refreshed, since it works on rows that must already
    // exist.
    if (summary->m_nKind == KIND_REGION) UpdateRegionRows();
  }
  m_pList->setUpdatesEnabled(true);
  m_pList->update();
}

// ---- Row helpers ----

CPropertyItemEdit* CObjectPropertiesDlg::AddEdit(CPropertyItem* parent, int key, const std::string& label,
                                                 uint32_t flags, bool readOnly) {
  // The list takes ownership through the unique_ptr and hands back a plain pointer, which is good
  // until the content is reset. The static_cast holds because the item returned is the one just
  // created. Flags of 0 give a free text field; kReal and kInteger give numeric ones.
  auto* item = static_cast<CPropertyItemEdit*>(
      m_pList->InsertItemWithId(std::make_unique<CPropertyItemEdit>(), parent, key, label.c_str(), nullptr));
  item->CreateEditor(flags);
  item->SetReadOnly(readOnly);
  return item;
}

CPropertyItemEdit* CObjectPropertiesDlg::AddReadOnlyNumber(CPropertyItem* parent, int key,
                                                           const std::string& label, double value) {
  CPropertyItemEdit* item = AddEdit(parent, key, label, CPropertyItemEdit::kReal, true);
  item->SetDouble(value, 4);
  return item;
}

// Uses a check item as a push button: the row label stays empty and the text goes on the button
// itself. A click passes the command id to OnCommand through the lambda, so a new button needs a
// case there.
void CObjectPropertiesDlg::AddButton(CPropertyItem* parent, int key, unsigned textId, unsigned command) {
  auto* item = static_cast<CPropertyItemCheck*>(
      m_pList->InsertItemWithId(std::make_unique<CPropertyItemCheck>(), parent, key, "", nullptr));
  item->CreateEditor();
  item->GetButton()->setText(Q(S(textId)));
  item->SetCommandTarget([this](unsigned c, intptr_t) { OnCommand(c); }, command, 0);
}

// With the text "Length" and the drawing unit "mm" the result is "Length (mm)".
std::string CObjectPropertiesDlg::UnitLabel(unsigned id) const {
  return S(id) + " (" + m_Drawing.m_strUnitAbbrev + ")";
}

// Appends m_strSq to the unit, so it gives the full label only once OnInitDialog has loaded that
// text.
std::string CObjectPropertiesDlg::AreaLabel(unsigned id) const {
  return S(id) + " (" + m_Drawing.m_strUnitAbbrev + m_strSq + ")";
}

// The two escaped bytes are the degree sign in UTF-8, which does not depend on the encoding of the
// source file.
std::string CObjectPropertiesDlg::DegreeLabel(unsigned id) const { return S(id) + " (\xC2\xB0)"; }

namespace {

// Inserts a drop-down row of the given item type. The editor is created before returning, so the
// caller can fill the combo box at once.
template <class Item>
Item* AddDrop(CPropertyListHost* list, CPropertyItem* parent, int key, const std::string& label) {
  auto* item = static_cast<Item*>(
      list->InsertItemWithId(std::make_unique<Item>(), parent, key, label.c_str(), nullptr));
  item->CreateEditor();
  return item;
}

}  // namespace

// The varies entry (value -99), selected, when the entities differ; else the value selected.
static void ShowDropValue(QComboBox* combo, bool same, int value, const std::string& varies) {
  // Call this after the list has been filled and pruned: the varies entry is appended and then
  // selected as the last one. In this case the value argument is ignored, which is why some
  // callers pass 0.
  if (!same) {
    combo->addItem(Q(varies), CObjectPropertiesDlg::kVariesValue);
    // The item data set above is not what SelectDropValue and RemoveValue read from a
    // CComboBoxSuper, so the value has to be stored a second time.
    if (auto* super = qobject_cast<CComboBoxSuper*>(combo))
      super->SetItemValue(combo->count() - 1, CObjectPropertiesDlg::kVariesValue);
    combo->setCurrentIndex(combo->count() - 1);
    return;
  }
  // A value of -1 or -2 picks the first or second entry by position, so a list whose entities can
  // hold these values needs the matching entries at its top.
  SelectDropValue(combo, value);
}

// Builds the rows common to all kinds. IsShown decides whether a row exists. IsSame decides
// whether the prototype's value stands for the whole group; where it is false, that value belongs
// to one entity and the varies text is shown instead.
void CObjectPropertiesDlg::BuildGeneralRows(CObjectPropertyItem& summary) {
  const CCadEntity& proto = *summary.m_pPrototype;
  CPropertyItem* general = m_pList->AddCategoryById(kIdsGeneral);
  CPropertyItemEdit* id = AddEdit(general, PROP_ID, "Id", 0, true);
  id->SetText(summary.m_nCount == 1 ? std::to_string(proto.GetId()) : m_strVaries);

  if (summary.IsShown(PROP_COLOR)) {
    auto* row = AddDrop<CPropertyItemSuperCombo>(m_pList, general, PROP_COLOR, S(kIdsColor));
    row->SetEditHeight(m_nEditHeight);
    // This dialog is never opened; it serves for its filling routine. It works on a copy of the
    // model's colours, or on its own table when the model's is not a CColorTable.
    CSelectColorDlg colours;
    if (auto* table = dynamic_cast<CColorTable*>(m_Model.GetColorTable())) colours.GetTable() = *table;
    colours.FillColorCombo(row->GetSuperCombo(), 1, true);
    ShowDropValue(row->GetComboBox(), summary.IsSame(PROP_COLOR), proto.GetColor(), m_strVaries);
  }
  if (summary.IsShown(PROP_LAYER)) {
    auto* row = AddDrop<CPropertyItemCombo>(m_pList, general, PROP_LAYER, S(kIdsLayer));
    // The layer index is stored as item data, so ShowDropValue can match it with the entity's
    // layer number directly.
    for (int i = 0; i < m_Drawing.GetLayerTable()->GetCount(); ++i)
      row->GetComboBox()->addItem(Q(m_Drawing.GetLayerName(static_cast<int16_t>(i))), i);
    ShowDropValue(row->GetComboBox(), summary.IsSame(PROP_LAYER), proto.GetLayer(), m_strVaries);
  }
  if (summary.IsShown(PROP_LINETYPE)) {
    auto* row = AddDrop<CPropertyItemSuperCombo>(m_pList, general, PROP_LINETYPE, S(kIdsLinetype));
    row->SetEditHeight(m_nEditHeight);
    ui::FillComboBox(*m_Drawing.GetLinetypeTable(), row->GetSuperCombo(), -3, 100);
    ShowDropValue(row->GetComboBox(), summary.IsSame(PROP_LINETYPE), proto.m_nLinetype, m_strVaries);
  }
  if (summary.IsShown(PROP_LINEWEIGHT)) {
    auto* row = AddDrop<CPropertyItemSuperCombo>(m_pList, general, PROP_LINEWEIGHT, S(kIdsLineweight));
    row->SetEditHeight(m_nEditHeight);
    // Declared outside the call because the reference chosen below must stay valid while the list
    // is filled.
    CLineweightTable fallback;
    FillLineweightCombo(m_pLineweights ? *m_pLineweights : fallback, *row->GetSuperCombo(), false, 75, 20, 0,
                        0, 0);
    // Removed before the selection is made, so that this entry can neither be shown as the current
    // one nor be picked as a lineweight.
    RemoveValue(row->GetComboBox(), CLineweightTable::kManagerEntry);
    ShowDropValue(row->GetComboBox(), summary.IsSame(PROP_LINEWEIGHT), proto.m_nLineweight, m_strVaries);
  }
  if (summary.IsShown(PROP_LTSCALE)) {
    CPropertyItemEdit* row = AddEdit(general, PROP_LTSCALE, S(kIdsLtScale), CPropertyItemEdit::kReal, false);
    if (summary.IsSame(PROP_LTSCALE))
      row->SetDouble(proto.m_fLinetypeScale, 3);
    else
      row->SetText(m_strVaries);
  }
}

void CObjectPropertiesDlg::BuildKindRows(CObjectPropertyItem& summary) {
  // A mixed selection gets just the general rows, since the rows below each belong to one kind.
  // Kinds without a case in the switch end up the same way.
  if (summary.m_nKind == KIND_ALL_SELECTED) return;
  std::string name;
  GetEntityKindName(name, summary.m_nKind);
  switch (summary.m_nKind) {
    case KIND_LINE:
    case KIND_ARC:
    case KIND_SPLINE:
    case KIND_ELLIPTICAL_ARC:
    case KIND_POLYLINE:
    case KIND_ELLIPSE:
    case KIND_SMART_SHAPE:
      BuildGeometryRows(summary, m_pList->AddCategoryById(kIdsGeometry));
      break;
    case KIND_CIRCLE:
      BuildCircleRows(summary, m_pList->AddCategoryById(kIdsGeometry));
      break;
    case KIND_POINT:
      BuildPointRows(summary, m_pList->AddCategory(name));
      break;
    case KIND_REGION:
      BuildRegionRows(summary, m_pList->AddCategory(name));
      break;
    case KIND_TEXT:
      BuildTextRows(summary, m_pList->AddCategory(name));
      break;
    case KIND_RTF_TEXT:
      BuildRtfRows(summary, m_pList->AddCategory(name + " RTF"));
      break;
    case KIND_DIM_LINEAR:
    case KIND_DIM_TOLERANCE:
      BuildDimensionRows(summary, m_pList->AddCategory(name));
      break;
    default:
      break;
  }
}

// Shows read-only measures. Several entities get totals and no vertex table; a single one gets its
// own length, an area if it encloses one, and its vertices.
void CObjectPropertiesDlg::BuildGeometryRows(CObjectPropertyItem& summary, CPropertyItem* geometry) {
  const CCadEntity& proto = *summary.m_pPrototype;
  const bool one = summary.m_nCount == 1;
  const int kind = summary.m_nKind;
  if (!one) {
    // The length rows use PROP_ID as their key, which the Id row of the general category also has,
    // so that key does not identify one row.
    AddReadOnlyNumber(geometry, PROP_ID, UnitLabel(kIdsTotalLength), summary.m_dTotalLength);
    if (kind == KIND_POLYLINE || kind == KIND_ELLIPSE)
      AddReadOnlyNumber(geometry, PROP_AREA, AreaLabel(kIdsTotalArea), summary.m_dTotalArea);
    else if (kind == KIND_SMART_SHAPE)
      AddReadOnlyNumber(geometry, PROP_AREA, AreaLabel(kIdsArea), summary.m_dTotalArea);
    return;
  }
  // Picks the label as well as the area row. An ellipse or smart shape counts as closed without a
  // test, while a polyline is asked.
  const bool perimeter =
      kind == KIND_ELLIPSE || kind == KIND_SMART_SHAPE || (kind == KIND_POLYLINE && KindIsClosedCurve(proto));
  AddReadOnlyNumber(geometry, PROP_ID, UnitLabel(perimeter ? kIdsPerimeter : kIdsLength), summary.m_dLength);
  // A closed arc or spline keeps the length label but still gets an area. An open polyline gets a
  // length alone, and a line is never asked.
  const bool area = perimeter || ((kind == KIND_ARC || kind == KIND_SPLINE || kind == KIND_ELLIPTICAL_ARC) &&
                                  KindIsClosedCurve(proto));
  if (area) AddReadOnlyNumber(geometry, PROP_AREA, AreaLabel(kIdsArea), summary.m_dArea);
  AddVertexTable(proto, geometry, kind == KIND_LINE || kind == KIND_POLYLINE);
}

// The radius can be edited for any number of circles. The diameter, circumference and centre
// appear for a single circle.
void CObjectPropertiesDlg::BuildCircleRows(CObjectPropertyItem& summary, CPropertyItem* geometry) {
  const double r = summary.m_dRadius;
  CPropertyItemEdit* radius =
      AddEdit(geometry, PROP_RADIUS, UnitLabel(kIdsRadius), CPropertyItemEdit::kReal, false);
  if (summary.IsSame(PROP_RADIUS))
    radius->SetDouble(r, 4);
  else
    radius->SetText(m_strVaries);
  if (summary.m_nCount > 1) {
    AddReadOnlyNumber(geometry, PROP_ID, UnitLabel(kIdsTotalLength), summary.m_dTotalLength);
    AddReadOnlyNumber(geometry, PROP_AREA, AreaLabel(kIdsArea), summary.m_dTotalArea);
    return;
  }
  // The diameter is derived from the radius rather than stored. A radius of 2.5 gives a diameter
  // of 5, a circumference of about 15.708 and an area of about 19.635.
  AddEdit(geometry, PROP_DIAMETER, UnitLabel(kIdsDiameter), CPropertyItemEdit::kReal, false)
      ->SetDouble(2.0 * r, 4);
  // The diameter row exists only for a single circle, so it is marked as shown here, where it is
  // added.
  summary.m_Shown[PROP_DIAMETER] = 1;
  AddReadOnlyNumber(geometry, PROP_CIRCUMFERENCE, UnitLabel(kIdsCircumference), r * 6.283185307179586);
  AddReadOnlyNumber(geometry, PROP_AREA, AreaLabel(kIdsArea), r * r * 3.141592653589793);
  CPoint2D centre;
  GetArcCentre(*summary.m_pPrototype, 0, &centre);
  AddReadOnlyNumber(geometry, PROP_POS_X, UnitLabel(kIdsXCenter), centre.x);
  AddReadOnlyNumber(geometry, PROP_POS_Y, UnitLabel(kIdsYCenter), centre.y);
}

void CObjectPropertiesDlg::BuildPointRows(CObjectPropertyItem& summary, CPropertyItem* category) {
  const CCadEntity& proto = *summary.m_pPrototype;
  auto* type = AddDrop<CPropertyItemSuperCombo>(m_pList, category, PROP_POINT_TYPE, S(kIdsPointType));
  CComboBoxSuper* types = type->GetSuperCombo();
  type->SetItemHeight(32);
  type->SetDropSize(250);
  type->SetEditHeight(m_nEditHeight);
  types->SetColumnCount(1);
  types->SetColumnWidth(0, 100);
  // The default entry has to stay at index 0: the selection below picks it by position when the
  // point kind is 0.
  types->addItem(Q(m_strDefault));
  types->SetItemValue(0, 0);
  for (int i = 0; i < g_SymbolLibrary.GetCount(); ++i) {
    CSymbol* symbol = g_SymbolLibrary.GetAt(i);
    QImage picture;
    // -1 stays in place when no preview can be made, and the symbol is then listed without a
    // picture.
    int image = -1;
    if (symbol->MakePreview(picture, 32, 32, 2)) {
      // The pickers' mask colour is transparent.
      QPixmap pixmap = QPixmap::fromImage(picture);
      pixmap.setMask(pixmap.createMaskFromColor(QColor(0, 0, 0x80)));
      types->GetImageList().push_back(pixmap);
      // Image numbers count the previews made, not the symbols. If the second of three symbols has
      // none, an image list that began empty gives 0, -1 and 1.
      image = static_cast<int>(types->GetImageList().size()) - 1;
    }
    types->addItem(Q(symbol->m_strName));
    // All library symbols share the value 1, which tells them from the default's 0 but not from
    // each other. The current symbol is therefore found by name, through SelectPrefix.
    types->SetItemValue(types->count() - 1, 1);
    types->SetItemImage(types->count() - 1, image);
  }
  if (!summary.IsSame(PROP_POINT_TYPE))
    ShowDropValue(types, false, 0, m_strVaries);
  else if (proto.GetPointKind() == 0)
    types->setCurrentIndex(0);
  else
    SelectPrefix(types, proto.GetPointLabel());

  auto* sizeType = AddDrop<CPropertyItemCombo>(m_pList, category, PROP_POINT_SIZE_TYPE, S(kIdsPointSizeType));
  sizeType->GetComboBox()->addItem(Q(S(kIdsRelative)), 0);
  sizeType->GetComboBox()->addItem(Q(S(kIdsAbsolute)), 1);
  // The item data 0 and 1 above have to agree with what GetPointSubKind returns, or nothing would
  // be selected.
  ShowDropValue(sizeType->GetComboBox(), summary.IsSame(PROP_POINT_SIZE_TYPE), proto.GetPointSubKind(),
                m_strVaries);
  CPropertyItemEdit* size =
      AddEdit(category, PROP_POINT_SIZE, S(kIdsPointSize), CPropertyItemEdit::kReal, false);
  if (summary.IsSame(PROP_POINT_SIZE))
    size->SetDouble(proto.GetPointValue(), 4);
  else
    size->SetText(m_strVaries);
  CPropertyItemEdit* rotation =
      AddEdit(category, PROP_POINT_ROTATION, DegreeLabel(kIdsPointRotation), CPropertyItemEdit::kReal, false);
  const CPointData* data = proto.GetPointData();
  // Angles are stored in radians and shown in degrees, so pi/2 appears as 90. A point without
  // point data counts as unrotated.
  if (summary.IsSame(PROP_POINT_ROTATION))
    rotation->SetDouble((data ? data->m_dAngle : 0.0) * 180.0 / std::numbers::pi, 2);
  else
    rotation->SetText(m_strVaries);
  if (summary.m_nCount == 1) {
    CPropertyItem* geometry = m_pList->AddCategoryById(kIdsGeometry);
    CPoint2D at;
    proto.GetEndPointPt(0, &at);
    AddReadOnlyNumber(geometry, PROP_POS_X, UnitLabel(kIdsXPosition), at.x);
    AddReadOnlyNumber(geometry, PROP_POS_Y, UnitLabel(kIdsYPosition), at.y);
  }
}

// Adds the editable hatch and fill rows, then a geometry category with the measures. Each choice
// list is filled before ShowDropValue runs, because that call searches the entries present.
void CObjectPropertiesDlg::BuildRegionRows(CObjectPropertyItem& summary, CPropertyItem* category) {
  const CCadEntity& proto = *summary.m_pPrototype;
  auto* hatch = AddDrop<CPropertyItemSuperCombo>(m_pList, category, PROP_HATCH_STYLE, S(kIdsHatchStyle));
  hatch->SetItemHeight(40);
  hatch->SetEditHeight(m_nEditHeight);
  ui::FillComboBox(*m_Drawing.GetHatchStyleTable(), hatch->GetSuperCombo(), m_Model.GetColorTable());
  // Done before the selection, so that an entry with this value cannot become the current one.
  RemoveValue(hatch->GetComboBox(), -4);
  ShowDropValue(hatch->GetComboBox(), summary.IsSame(PROP_HATCH_STYLE), proto.GetRegionHatchStyle(),
                m_strVaries);
  CPropertyItemEdit* scale =
      AddEdit(category, PROP_HATCH_SCALE, S(kIdsHatchScale), CPropertyItemEdit::kReal, false);
  if (summary.IsSame(PROP_HATCH_SCALE))
    scale->SetDouble(proto.GetRegionHatchScale(), 4);
  else
    scale->SetText(m_strVaries);
  CPropertyItemEdit* angle =
      AddEdit(category, PROP_HATCH_ANGLE, DegreeLabel(kIdsHatchAngle), CPropertyItemEdit::kReal, false);
  if (summary.IsSame(PROP_HATCH_ANGLE))
    angle->SetDouble(proto.GetRegionHatchAngle() * 180.0 / std::numbers::pi, 2);
  else
    angle->SetText(m_strVaries);
  auto* fill = AddDrop<CPropertyItemSuperCombo>(m_pList, category, PROP_FILL_COLOR, S(kIdsFillColor));
  fill->SetDropSize(250);
  fill->SetEditHeight(m_nEditHeight);
  CSelectColorDlg colours;
  if (auto* table = dynamic_cast<CColorTable*>(m_Model.GetColorTable())) colours.GetTable() = *table;
  colours.FillFillColorCombo(fill->GetSuperCombo(), true);
  ShowDropValue(fill->GetComboBox(), summary.IsSame(PROP_FILL_COLOR), proto.GetRegionFillColor(),
                m_strVaries);
  auto* transparency =
      AddDrop<CPropertyItemCombo>(m_pList, category, PROP_FILL_TRANSPARENCY, S(kIdsFillTransparency));
  // ShowDropValue looks for the prototype's transparency among the values filled in here; one that
  // is not in the list leaves the row blank.
  FillPercentCombo(transparency->GetComboBox());
  ShowDropValue(transparency->GetComboBox(), summary.IsSame(PROP_FILL_TRANSPARENCY),
                proto.GetRegionTransparency(), m_strVaries);
  CPropertyItem* geometry = m_pList->AddCategoryById(kIdsGeometry);
  // One region shows its own perimeter, area and vertices. Several show sums, as a vertex table
  // would fit just one of them.
  if (summary.m_nCount == 1) {
    AddReadOnlyNumber(geometry, PROP_ID, UnitLabel(kIdsPerimeter), summary.m_dLength);
    AddReadOnlyNumber(geometry, PROP_AREA, AreaLabel(kIdsArea), summary.m_dArea);
    AddVertexTable(proto, geometry, false);
  } else {
    AddReadOnlyNumber(geometry, PROP_ID, UnitLabel(kIdsTotalLength), summary.m_dTotalLength);
    AddReadOnlyNumber(geometry, PROP_AREA, AreaLabel(kIdsTotalArea), summary.m_dTotalArea);
  }
}

void CObjectPropertiesDlg::BuildTextRows(CObjectPropertyItem& summary, CPropertyItem* category) {
  const CCadEntity& proto = *summary.m_pPrototype;
  CPropertyItemEdit* text = AddEdit(category, PROP_TEXT, S(kIdsText), 0, false);
  text->SetText(summary.IsSame(PROP_TEXT) ? proto.GetText() : m_strVaries);
  auto* style = AddDrop<CPropertyItemSuperCombo>(m_pList, category, PROP_TEXT_STYLE, S(kIdsTextStyle));
  style->SetDropSize(250);
  style->SetEditHeight(m_nEditHeight);
  ui::FillImageList(*m_Drawing.GetTextStyleTable(), style->GetSuperCombo());
  RemoveValue(style->GetComboBox(), -4);
  const std::string name = proto.GetTextStyleName();
  // The name "?" is handled like differing styles, so even a single text can show the varies entry
  // here.
  if (!summary.IsSame(PROP_TEXT_STYLE) || name == "?")
    ShowDropValue(style->GetComboBox(), false, 0, m_strVaries);
  else
    SelectPrefix(style->GetComboBox(), "  " + name);
  // The button is offered when the entities agree on this property, a single text included.
  if (summary.IsSame(PROP_TEXT_STYLE_LOCAL))
    AddButton(category, PROP_TEXT_STYLE_LOCAL, kIdsModifyStyle, ID_MODIFY_TEXT_STYLE);
  if (summary.m_nCount == 1 && proto.GetType() == KIND_TEXT)
    AddVertexTable(proto, m_pList->AddCategoryById(kIdsGeometry), false);
}

// Adds the rows first and fills them afterwards, so an entity without RTF data still gets its
// rows, left empty.
void CObjectPropertiesDlg::BuildRtfRows(CObjectPropertyItem& summary, CPropertyItem* category) {
  const CRtfTextData* data = summary.m_pPrototype->GetRtfTextData();
  CPropertyItemEdit* rotation =
      AddEdit(category, PROP_RTF_ROTATION, DegreeLabel(kIdsRtfRotation), CPropertyItemEdit::kReal, false);
  CPropertyItemEdit* margin =
      AddEdit(category, PROP_RTF_MARGIN, S(kIdsRtfMargin), CPropertyItemEdit::kInteger, false);
  CPropertyItemEdit* scale =
      AddEdit(category, PROP_RTF_SCALE, S(kIdsRtfScale), CPropertyItemEdit::kReal, false);
  auto* white = AddDrop<CPropertyItemCombo>(m_pList, category, PROP_RTF_WHITE, S(kIdsRtfWhite));
  white->GetComboBox()->addItem(Q(S(kIdsYes)), 1);
  white->GetComboBox()->addItem(Q(S(kIdsNo)), 0);
  if (data) {
    if (summary.IsSame(PROP_RTF_ROTATION))
      rotation->SetDouble(data->m_dAngle * 180.0 / std::numbers::pi, 2);
    else
      rotation->SetText(m_strVaries);
    if (summary.IsSame(PROP_RTF_MARGIN))
      margin->SetInt(static_cast<int>(data->m_dMargin));
    else
      margin->SetText(m_strVaries);
    if (summary.IsSame(PROP_RTF_SCALE))
      scale->SetDouble(data->m_dScale, 4);
    else
      scale->SetText(m_strVaries);
    // Any nonzero m_nOpaque is reduced to 1, because the list knows just the values 1 and 0.
    ShowDropValue(white->GetComboBox(), summary.IsSame(PROP_RTF_WHITE), data->m_nOpaque ? 1 : 0, m_strVaries);
  }
  // Content and vertices belong to one entity, so a group gets neither the edit button nor the
  // table.
  if (summary.m_nCount == 1) {
    AddButton(category, PROP_RTF_CONTENT, kIdsModifyText, ID_MODIFY_RTF_TEXT);
    AddVertexTable(*summary.m_pPrototype, m_pList->AddCategoryById(kIdsGeometry), false);
  }
}

void CObjectPropertiesDlg::BuildDimensionRows(CObjectPropertyItem& summary, CPropertyItem* category) {
  const CCadEntity& proto = *summary.m_pPrototype;
  if (summary.m_nKind == KIND_DIM_LINEAR && summary.m_nCount == 1) {
    bool isAngle = false;
    double measurement = proto.GetDimMeasurement(&isAngle);
    // Only angular measurements are converted from radians; a linear one is shown as it comes. The
    // label carries no unit because the row serves both.
    if (isAngle) measurement *= 180.0 / std::numbers::pi;
    AddReadOnlyNumber(category, PROP_MEASUREMENT, S(kIdsMeasurement), measurement);
    const CDimensionData* data = dynamic_cast<const CDimensionData*>(proto.GetData());
    // Stays empty when the entity's data is not a CDimensionData, as the dynamic_cast then gives
    // null.
    AddEdit(category, PROP_FORCED_TEXT, S(kIdsForcedText), 0, false)
        ->SetText(data ? data->m_strForcedText : "");
    // As with the diameter of a circle, this row exists for a single entity alone and is marked as
    // shown where it is added.
    summary.m_Shown[PROP_FORCED_TEXT] = 1;
  }
  auto* style = AddDrop<CPropertyItemCombo>(m_pList, category, PROP_DIM_STYLE, S(kIdsDimStyle));
  style->SetDropSize(250);
  ui::FillComboBox(*m_Drawing.GetDimStyleTable(), style->GetComboBox());
  RemoveValue(style->GetComboBox(), -4);
  const std::string name = proto.GetDimStyleName();
  if (!summary.IsSame(PROP_DIM_STYLE) || name == "?")
    ShowDropValue(style->GetComboBox(), false, 0, m_strVaries);
  else
    SelectPrefix(style->GetComboBox(), name);
  if (summary.IsSame(PROP_DIM_STYLE_LOCAL))
    AddButton(category, PROP_DIM_STYLE_LOCAL, kIdsModifyDimStyle, ID_MODIFY_DIM_STYLE);
  if (summary.m_nKind == KIND_DIM_TOLERANCE && summary.m_nCount == 1) {
    // Built by hand because AddButton leaves the row label empty, while this row needs a label
    // beside its "..." button.
    auto* button = static_cast<CPropertyItemCheck*>(
        m_pList->InsertItemWithId(std::make_unique<CPropertyItemCheck>(), category, PROP_TOLERANCE,
                                  S(kIdsToleranceSettings).c_str(), nullptr));
    button->CreateEditor();
    button->GetButton()->setText(QStringLiteral("..."));
    button->SetCommandTarget([this](unsigned c, intptr_t) { OnCommand(c); }, ID_TOLERANCE_SETTINGS, 0);
  }
}

// Adds a read-only style table of vertices as one tall row. The same flag chooses the headers and
// is passed to BuildVertexRows, so both sides have to change together: three columns without angle
// and length, five with them.
void CObjectPropertiesDlg::AddVertexTable(const CCadEntity& e, CPropertyItem* category, bool angleAndLength) {
  auto* item = static_cast<CPropertyItemList*>(m_pList->InsertItemWithId(
      std::make_unique<CPropertyItemList>(), category, PROP_VERTICES, S(kIdsVertices).c_str(), nullptr));
  item->CreateEditor();
  QTableWidget* list = item->GetList();
  QStringList headers = {Q(S(kIdsVertexNumber)), Q(UnitLabel(kIdsVertexX)), Q(UnitLabel(kIdsVertexY))};
  if (angleAndLength) headers << Q(DegreeLabel(kIdsVertexAngle)) << Q(UnitLabel(kIdsVertexLength));
  // The column count comes before the labels, and the row count before the cells, because the
  // table ignores labels for columns it does not yet have and needs the grid in place for its
  // items.
  list->setColumnCount(static_cast<int>(headers.size()));
  list->setHorizontalHeaderLabels(headers);
  CPointList vertices;
  GetVertexList(e, vertices);
  const auto rows = BuildVertexRows(vertices, angleAndLength);
  list->setRowCount(static_cast<int>(rows.size()));
  for (size_t r = 0; r < rows.size(); ++r)
    for (size_t c = 0; c < rows[r].size(); ++c) {
      // The table owns the cell once setItem has taken it.
      auto* cell = new QTableWidgetItem(Q(rows[r][c]));
      cell->setTextAlignment(c == 0 ? Qt::AlignCenter : (Qt::AlignRight | Qt::AlignVCenter));
      list->setItem(static_cast<int>(r), static_cast<int>(c), cell);
    }
  // Widths are measured from the cell texts, so this has to follow the filling.
  list->resizeColumnsToContents();
  const int rowHeight = list->verticalHeader()->defaultSectionSize();
  const int height = list->horizontalHeader()->sizeHint().height() +
                     rowHeight * static_cast<int>(rows.size()) +
                     list->horizontalScrollBar()->sizeHint().height();
  // The row grows with the vertices up to 100 pixels, and beyond that the table scrolls. With a
  // header of 24, rows of 20 and a scroll bar of 16, two vertices need 80, while ten would need
  // 240 and are cut to 100.
  item->SetHeight(std::min(height, 100));
  item->SetFill(true);
}
