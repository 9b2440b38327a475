// The linetype setting dialog.
#include "cad/dialogs/LinetypeDlg.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <cmath>

#include "drawing/model/Linetype.h"
#include "drawing/model/NameCompare.h"
#include "drawing/model/Symbol.h"
#include "drawing/tables/TableLibraries.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"
#include "ui/ContextHelp.h"
#include "ui/LayerListImages.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"

namespace {

constexpr unsigned kIdsPen = 63180;
constexpr unsigned kIdsX = 63178;
constexpr unsigned kIdsY = 63179;
constexpr unsigned kIdsPatternLength = 63191;
constexpr unsigned kIdsZeroScale = 63193;
constexpr unsigned kIdsZeroSpacing = 63194;
constexpr unsigned kIdsNullPattern = 63195;
constexpr unsigned kIdsNameMissing = 63196;
constexpr unsigned kIdsNameExists = 63197;
// Symbol angles are stored in radians and edited in degrees: 90 in the field is stored as about
// 1.5708, and dividing by this factor shows 90 again.
constexpr double kDegToRad = 0.017453292519943295;
// Smallest symbol scale and spacing that accept lets through.
constexpr double kTiny = 1e-7;
constexpr uint8_t kPenDown = 1;
constexpr uint8_t kPenUp = 0;

using ui::Text;
QString Number(double value, int decimals) {
  return QString::fromStdString(platform::FormatC("%.*f", decimals, value));
}

// The icons of pen-up and pen-down steps: a gap and a stroke.
QPixmap PenIcon(bool down) {
  QPixmap icon(16, 16);
  icon.fill(Qt::white);
  QPainter p(&icon);
  p.setPen(QPen(down ? Qt::black : QColor(170, 170, 170), down ? 3 : 1, down ? Qt::SolidLine : Qt::DotLine));
  p.drawLine(2, 8, 13, 8);
  return icon;
}

}  // namespace

// Builds the controls and wires their signals; the values come later, in OnInitDialog. The
// linetype is edited in place, so it must outlive the dialog. Without a library or symbols the
// global ones are used, and the opening name is kept so that accept can tell a rename from an
// unchanged name.
CLinetypeDlg::CLinetypeDlg(CLinetypeDef* linetype, bool isNew, QWidget* parent, const CLinetypeTable* library,
                           const CSymbolArray* symbols)
    : CContextDialog(IDD, parent),
      m_pLinetype(linetype),
      m_bNew(isNew),
      m_pLibrary(library ? library : &g_LinetypeLibrary),
      m_pSymbolLibrary(symbols ? symbols : &g_SymbolLibrary),
      m_strOpeningName(linetype ? linetype->m_strName : std::string()),
      m_pDashes(new QTreeWidget(this)),
      m_pSymbols(new QTreeWidget(this)),
      m_pPatternLength(new QLabel(this)),
      m_pSymbolName(new QLabel(this)),
      m_pSymbolPreview(new QLabel(this)),
      m_pPreview(new QLabel(this)) {
  setWindowTitle(Text("IDD_LINETYPE"));
  // These helpers give each control its id at creation; the getters below find controls by that id
  // alone, so one without it would be out of their reach.
  const auto edit = [this](int id) {
    auto* e = new QLineEdit(this);
    SetControlId(e, id);
    return e;
  };
  const auto number = [this](int id) {
    auto* e = new CNumEdit3(this);
    SetControlId(e, id);
    return e;
  };
  const auto check = [this](const char* key, int id) {
    auto* c = new QCheckBox(Text(key), this);
    SetControlId(c, id);
    return c;
  };
  const auto button = [this](const char* key, int id) {
    auto* b = new QPushButton(Text(key), this);
    SetControlId(b, id);
    return b;
  };
  // The label names its field in the field's messages.
  const auto label = [this](const QString& text, QWidget* field) {
    auto* l = new QLabel(text, this);
    l->setBuddy(field);
    return l;
  };
  QLineEdit* name = edit(IDC_NAME);
  QLineEdit* description = edit(IDC_DESCRIPTION);
  CNumEdit3* scale = number(IDC_SCALE);
  CNumEdit3* lineweight = number(IDC_LINEWEIGHT);
  QCheckBox* solid = check("IDS_LINETYPE_SOLID", IDC_SOLID);
  QCheckBox* adjust = check("IDS_LINETYPE_ADJUST", IDC_ADJUST);
  QCheckBox* penDown = check("IDS_LINETYPE_PEN_DOWN", IDC_PEN_DOWN);
  CNumEdit3* x = number(IDC_X);
  CNumEdit3* y = number(IDC_Y);
  QPushButton* addDash = button("IDS_LINETYPE_ADD", IDC_DASH_ADD);
  QPushButton* removeDash = button("IDS_LINETYPE_REMOVE", IDC_DASH_REMOVE);
  QPushButton* select = button("IDS_LINETYPE_SELECT_SYMBOL", IDC_SELECT_SYMBOL);
  CNumEdit3* symbolScale = number(IDC_SYMBOL_SCALE);
  CNumEdit3* offset = number(IDC_OFFSET);
  CNumEdit3* spacing = number(IDC_SPACING);
  CNumEdit3* angle = number(IDC_ANGLE);
  QCheckBox* align = check("IDS_LINETYPE_ALIGN", IDC_ALIGN);
  QPushButton* addSymbol = button("IDS_LINETYPE_ADD", IDC_SYMBOL_ADD);
  QPushButton* removeSymbol = button("IDS_LINETYPE_REMOVE", IDC_SYMBOL_REMOVE);
  SetControlId(m_pDashes, IDC_DASHES);
  SetControlId(m_pSymbols, IDC_SYMBOLS);
  SetControlId(m_pPatternLength, IDC_PATTERN_LENGTH);
  SetControlId(m_pSymbolName, IDC_SYMBOL_NAME);
  SetControlId(m_pSymbolPreview, IDC_SYMBOL_PREVIEW);
  SetControlId(m_pPreview, IDC_PREVIEW);
  for (QTreeWidget* list : {m_pDashes, m_pSymbols}) {
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setMinimumHeight(110);
  }
  m_pSymbolPreview->setFixedSize(64, 64);
  m_pSymbolPreview->setFrameShape(QFrame::Box);
  m_pPreview->setFixedSize(300, 90);
  m_pPreview->setFrameShape(QFrame::Box);

  auto* head = new QGridLayout;
  const std::pair<const char*, QWidget*> fields[] = {{"IDS_LINETYPE_NAME", name},
                                                     {"IDS_LINETYPE_DESCRIPTION", description},
                                                     {"IDS_LINETYPE_SCALE", scale},
                                                     {"IDS_LINETYPE_LINEWEIGHT", lineweight}};
  int row = 0;
  for (const auto& [key, field] : fields) {
    head->addWidget(label(Text(key), field), row, 0);
    head->addWidget(field, row++, 1);
  }
  auto* dashEdits = new QHBoxLayout;
  dashEdits->addWidget(penDown);
  dashEdits->addWidget(label("X", x));
  dashEdits->addWidget(x);
  dashEdits->addWidget(label("Y", y));
  dashEdits->addWidget(y);
  dashEdits->addWidget(addDash);
  dashEdits->addWidget(removeDash);
  auto* symbolEdits = new QGridLayout;
  symbolEdits->addWidget(select, 0, 0);
  symbolEdits->addWidget(m_pSymbolName, 0, 1);
  // The picture takes the third column beside rows 0 to 2.
  symbolEdits->addWidget(m_pSymbolPreview, 0, 2, 3, 1);
  const std::pair<const char*, QWidget*> symbolFields[] = {{"IDS_LINETYPE_SYMBOL_SCALE", symbolScale},
                                                           {"IDS_LINETYPE_OFFSET", offset},
                                                           {"IDS_LINETYPE_SPACING", spacing},
                                                           {"IDS_LINETYPE_ANGLE", angle}};
  // Row 0 holds the select button, so the four fields take rows 1 to 4 and the align box lands on
  // row 5.
  row = 1;
  for (const auto& [key, field] : symbolFields) {
    symbolEdits->addWidget(label(Text(key), field), row, 0);
    symbolEdits->addWidget(field, row++, 1);
  }
  symbolEdits->addWidget(align, row, 0, 1, 2);
  auto* symbolButtons = new QHBoxLayout;
  symbolButtons->addWidget(addSymbol);
  symbolButtons->addWidget(removeSymbol);
  symbolButtons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(head);
  auto* switches = new QHBoxLayout;
  switches->addWidget(solid);
  switches->addWidget(adjust);
  switches->addStretch();
  switches->addWidget(m_pPatternLength);
  layout->addLayout(switches);
  layout->addWidget(m_pDashes);
  layout->addLayout(dashEdits);
  layout->addWidget(m_pSymbols);
  layout->addLayout(symbolEdits);
  layout->addLayout(symbolButtons);
  layout->addWidget(m_pPreview);
  layout->addWidget(CreateButtonBox(false));

  // Qt emits textEdited and clicked for the user's input, not for setText or setChecked, so
  // filling these controls from code does not by itself count as an edit.
  for (CNumEdit3* e : {x, y}) connect(e, &QLineEdit::textEdited, this, &CLinetypeDlg::OnDashControlsChanged);
  for (QCheckBox* c : {penDown, adjust, solid})
    connect(c, &QCheckBox::clicked, this, &CLinetypeDlg::OnDashControlsChanged);
  for (CNumEdit3* e : {symbolScale, offset, spacing, angle})
    connect(e, &QLineEdit::textEdited, this, &CLinetypeDlg::OnSymbolControlsChanged);
  connect(align, &QCheckBox::clicked, this, &CLinetypeDlg::OnSymbolControlsChanged);
  connect(addDash, &QPushButton::clicked, this, &CLinetypeDlg::OnAddDash);
  connect(removeDash, &QPushButton::clicked, this, &CLinetypeDlg::OnRemoveDash);
  connect(select, &QPushButton::clicked, this, &CLinetypeDlg::OnSelectSymbol);
  connect(addSymbol, &QPushButton::clicked, this, &CLinetypeDlg::OnAddSymbol);
  connect(removeSymbol, &QPushButton::clicked, this, &CLinetypeDlg::OnRemoveSymbol);
  // A click in a list goes through the same Select method that code uses; that method blocks the
  // list's signals while it sets the row, so it isn't called again from within.
  connect(m_pDashes, &QTreeWidget::itemSelectionChanged, this, [this] { SelectDash(SelectedDash()); });
  connect(m_pSymbols, &QTreeWidget::itemSelectionChanged, this, [this] { SelectSymbol(SelectedSymbol()); });
}

CLinetypeDlg::~CLinetypeDlg() = default;

QLineEdit* CLinetypeDlg::GetEdit(int id) const { return qobject_cast<QLineEdit*>(FindControl(this, id)); }

QCheckBox* CLinetypeDlg::GetCheck(int id) const { return qobject_cast<QCheckBox*>(FindControl(this, id)); }

QPushButton* CLinetypeDlg::GetButton(int id) const {
  return qobject_cast<QPushButton*>(FindControl(this, id));
}

// Gives null when the id belongs to another kind of control. The number fields are line edits too,
// so GetEdit also finds them.
CNumEdit3* CLinetypeDlg::GetNumberEdit(int id) const {
  return qobject_cast<CNumEdit3*>(FindControl(this, id));
}

// The id must be that of a number field, as the result of the lookup is used without a test; the
// same holds for SetValue.
double CLinetypeDlg::Value(int id) const { return GetNumberEdit(id)->GetDouble(); }

void CLinetypeDlg::SetValue(int id, double value, int decimals) {
  GetNumberEdit(id)->SetDouble(value, decimals);
}

// Fills the dialog from the linetype, with a plain pattern first if it is new. The edits are
// filled before the pattern length is shown, because that also redraws the preview, which reads
// the scale field.
bool CLinetypeDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();
  if (!m_pLinetype) return false;
  CLinetypeDef& lt = *m_pLinetype;
  // A new linetype starts as the origin followed by one pen-down and one pen-up step, each with x
  // 5 and y 0; steps it already had are dropped.
  if (m_bNew) {
    lt.m_Dashes.RemoveAll();
    lt.m_Dashes.AddXY(0, 0, kPenUp);
    lt.m_Dashes.AddXY(5, 0, kPenDown);
    lt.m_Dashes.AddXY(5, 0, kPenUp);
    lt.m_bSolid = 0;
  }
  GetEdit(IDC_NAME)->setMaxLength(kMaxName);
  GetEdit(IDC_DESCRIPTION)->setMaxLength(kMaxDescription);
  GetEdit(IDC_NAME)->setText(QString::fromStdString(lt.m_strName));
  GetEdit(IDC_DESCRIPTION)->setText(QString::fromStdString(lt.m_strDescription));
  SetValue(IDC_SCALE, lt.m_dScale, 2);
  SetValue(IDC_LINEWEIGHT, lt.m_dWidth, 2);
  GetCheck(IDC_SOLID)->setChecked(lt.m_bSolid != 0);
  GetCheck(IDC_ADJUST)->setChecked(lt.m_bFit != 0);
  m_pDashes->setColumnCount(3);
  m_pDashes->setHeaderLabels({Text(kIdsPen), Text(kIdsX), Text(kIdsY)});
  m_pDashes->setColumnWidth(0, 100);
  m_pDashes->setColumnWidth(1, 80);
  m_pDashes->setColumnWidth(2, 80);
  FillDashList(false);
  lt.ComputePatternLength();
  ShowPatternLength();
  if (lt.m_Symbols.empty()) {
    // With no symbol to load from, the fields get starting values for the first one. The flag
    // makes OnSymbolControlsChanged ignore changes made meanwhile.
    m_bLoadingSymbol = true;
    SetValue(IDC_ANGLE, 0, 4);
    SetValue(IDC_OFFSET, 0, 4);
    SetValue(IDC_SPACING, 10, 4);
    SetValue(IDC_SYMBOL_SCALE, 1, 4);
    GetCheck(IDC_ALIGN)->setChecked(true);
    m_bLoadingSymbol = false;
  }
  // No symbol is chosen at opening, which keeps the symbol Add button disabled until one is
  // picked.
  m_strSymbolName.clear();
  m_pSymbolName->clear();
  m_pSymbols->setColumnCount(6);
  QStringList headers;
  for (const char* key : {"IDS_LINETYPE_COL_SYMBOL", "IDS_LINETYPE_COL_SCALE", "IDS_LINETYPE_COL_SPACING",
                          "IDS_LINETYPE_COL_OFFSET", "IDS_LINETYPE_COL_ANGLE", "IDS_LINETYPE_COL_ALIGN"})
    headers << Text(key);
  m_pSymbols->setHeaderLabels(headers);
  FillSymbolList();
  UpdateButtons();
  return true;
}

// List rows follow the order of m_Dashes, so the row doubles as the index of the step; -1 means no
// selection.
int CLinetypeDlg::SelectedDash() const {
  const QList<QTreeWidgetItem*> items = m_pDashes->selectedItems();
  return items.isEmpty() ? -1 : m_pDashes->indexOfTopLevelItem(items.front());
}

int CLinetypeDlg::SelectedSymbol() const {
  const QList<QTreeWidgetItem*> items = m_pSymbols->selectedItems();
  return items.isEmpty() ? -1 : m_pSymbols->indexOfTopLevelItem(items.front());
}

// Rebuilds the list from the linetype and then selects a row: the one selected before if keepRow
// is set and it still exists, otherwise the last. With 4 steps and row 2 selected, true gives row
// 2 and false gives row 3.
void CLinetypeDlg::FillDashList(bool keepRow) {
  // Must be read before clear, which drops the selection.
  const int remembered = SelectedDash();
  {
    // Without the block, clearing the list would call SelectDash halfway through the refill.
    const QSignalBlocker block(m_pDashes);
    m_pDashes->clear();
    const CPointList& dashes = m_pLinetype->m_Dashes;
    for (int i = 0; i < dashes.GetSize(); ++i) {
      const CPoint2D& step = *dashes.GetAt(i);
      auto* item =
          new QTreeWidgetItem(m_pDashes, {Text(step.flag ? "IDS_LINETYPE_PEN_DOWN" : "IDS_LINETYPE_PEN_UP"),
                                          Number(step.x, 4), Number(step.y, 4)});
      item->setIcon(0, PenIcon(step.flag != 0));
      item->setTextAlignment(1, Qt::AlignRight);
      item->setTextAlignment(2, Qt::AlignRight);
    }
  }
  const int count = m_pDashes->topLevelItemCount();
  // An empty list gives -1, for which SelectDash only updates the buttons.
  const int row = keepRow && remembered >= 0 && remembered < count ? remembered : count - 1;
  SelectDash(row);
}

// Selects the row and loads its step into the edits. The list must already match m_Dashes, since
// the row is used as an index into both; a row out of range leaves the edits as they are.
void CLinetypeDlg::SelectDash(int row) {
  if (row >= 0 && row < m_pDashes->topLevelItemCount()) {
    const QSignalBlocker block(m_pDashes);
    m_pDashes->setCurrentItem(m_pDashes->topLevelItem(row));
    m_pDashes->topLevelItem(row)->setSelected(true);
    const CPoint2D& step = *m_pLinetype->m_Dashes.GetAt(row);
    // While this is set OnDashControlsChanged returns at once, so a half-loaded step is never
    // written back over the stored one.
    m_bLoadingDash = true;
    GetCheck(IDC_PEN_DOWN)->setChecked(step.flag != 0);
    SetValue(IDC_X, step.x, 4);
    SetValue(IDC_Y, step.y, 4);
    m_bLoadingDash = false;
  }
  UpdateButtons();
}

// Shows the stored length without computing it, so callers run ComputePatternLength first. It also
// redraws the preview, which makes it the last step after a change to the pattern.
void CLinetypeDlg::ShowPatternLength() {
  m_pPatternLength->setText(QString::fromStdString(
      platform::FormatC(platform::LoadString(kIdsPatternLength).c_str(), m_pLinetype->m_dPatternLength)));
  UpdatePreview();
}

// Writes the controls back to the linetype as the user edits. It serves the solid and adjust boxes
// as well, so those two flags are stored even when no step is selected.
void CLinetypeDlg::OnDashControlsChanged() {
  if (m_bLoadingDash) return;
  CLinetypeDef& lt = *m_pLinetype;
  lt.m_bSolid = GetCheck(IDC_SOLID)->isChecked() ? 1 : 0;
  lt.m_bFit = GetCheck(IDC_ADJUST)->isChecked() ? 1 : 0;
  const int row = SelectedDash();
  if (CPoint2D* step = lt.m_Dashes.GetAt(row)) {
    // The first step is the pattern's origin.
    step->x = row == 0 ? 0.0 : std::fabs(Value(IDC_X));
    // The sign of x is dropped but that of y is kept: -5 and -2 are stored as 5 and -2. On row 0
    // both become 0 and only the pen state can change.
    step->y = row == 0 ? 0.0 : Value(IDC_Y);
    step->flag = GetCheck(IDC_PEN_DOWN)->isChecked() ? kPenDown : kPenUp;
  }
  FillDashList(true);
  lt.ComputePatternLength();
  ShowPatternLength();
}

// Appends the step at the end, whichever row is selected; passing false to FillDashList then
// selects the new row.
void CLinetypeDlg::OnAddDash() {
  m_pLinetype->m_Dashes.AddXY(std::fabs(Value(IDC_X)), Value(IDC_Y),
                              GetCheck(IDC_PEN_DOWN)->isChecked() ? kPenDown : kPenUp);
  FillDashList(false);
  m_pLinetype->ComputePatternLength();
  ShowPatternLength();
}

void CLinetypeDlg::OnRemoveDash() {
  const int row = SelectedDash();
  // Row 0, the pattern's origin, can't be removed, and neither can any step while the linetype is
  // solid; -1, for no selection, is refused by the same test.
  if (row < 1 || m_pLinetype->m_bSolid) return;
  m_pLinetype->m_Dashes.RemoveAt(row);
  FillDashList(false);
  m_pLinetype->ComputePatternLength();
  ShowPatternLength();
}

// Rows follow the order of m_Symbols, so SelectedSymbol's row is also an index into it. The refill
// selects no row; a caller that needs one selected calls SelectSymbol afterwards. An item without
// a symbol gets an empty name.
void CLinetypeDlg::FillSymbolList() {
  const QSignalBlocker block(m_pSymbols);
  m_pSymbols->clear();
  for (const CLinetypeSymbolItem& item : m_pLinetype->m_Symbols)
    new QTreeWidgetItem(
        m_pSymbols,
        {QString::fromStdString(item.m_pSymbol ? item.m_pSymbol->m_strName : std::string()),
         Number(item.m_dScale, 4), Number(item.m_dSpacing, 4), Number(item.m_dOffset, 4),
         Number(item.m_dAngle / kDegToRad, 4), Text(item.m_bAlign ? "IDS_LINETYPE_YES" : "IDS_LINETYPE_NO")});
}

// Selects the row and loads its item into the fields, the chosen symbol name included, so that Add
// would then use the same symbol. A row out of range leaves the fields alone.
void CLinetypeDlg::SelectSymbol(int row) {
  if (row < 0 || row >= static_cast<int>(m_pLinetype->m_Symbols.size())) {
    UpdateButtons();
    return;
  }
  {
    const QSignalBlocker block(m_pSymbols);
    m_pSymbols->setCurrentItem(m_pSymbols->topLevelItem(row));
    m_pSymbols->topLevelItem(row)->setSelected(true);
  }
  const CLinetypeSymbolItem& item = m_pLinetype->m_Symbols[static_cast<size_t>(row)];
  // Holds off OnSymbolControlsChanged, which would otherwise store a mix of new and old field
  // values in the item.
  m_bLoadingSymbol = true;
  m_strSymbolName = item.m_pSymbol ? item.m_pSymbol->m_strName : std::string();
  m_pSymbolName->setText(QString::fromStdString(m_strSymbolName));
  SetValue(IDC_SYMBOL_SCALE, item.m_dScale, 4);
  SetValue(IDC_SPACING, item.m_dSpacing, 4);
  SetValue(IDC_OFFSET, item.m_dOffset, 4);
  SetValue(IDC_ANGLE, item.m_dAngle / kDegToRad, 4);
  GetCheck(IDC_ALIGN)->setChecked(item.m_bAlign != 0);
  m_bLoadingSymbol = false;
  UpdateButtons();
  UpdatePreview();
}

// The chooser receives the present name and may replace it; without a chooser, or when it returns
// false, nothing changes. With a row selected the choice also replaces that item's symbol,
// otherwise it only waits for OnAddSymbol.
void CLinetypeDlg::OnSelectSymbol() {
  std::string name = m_strSymbolName;
  if (!m_chooseSymbol || !m_chooseSymbol(name)) return;
  m_strSymbolName = name;
  m_pSymbolName->setText(QString::fromStdString(name));
  const int row = SelectedSymbol();
  if (row >= 0) {
    const CSymbol* symbol = m_pSymbolLibrary->FindByName(name);
    // The item owns a copy, so later changes to the library's symbol don't reach the linetype. A
    // name the library doesn't know leaves the item without a symbol.
    m_pLinetype->m_Symbols[static_cast<size_t>(row)].m_pSymbol =
        symbol ? std::make_unique<CSymbol>(*symbol) : nullptr;
    FillSymbolList();
  }
  UpdateButtons();
  UpdatePreview();
}

// Builds an item from the chosen name and the fields and appends it.
void CLinetypeDlg::OnAddSymbol() {
  CLinetypeSymbolItem item;
  if (const CSymbol* symbol = m_pSymbolLibrary->FindByName(m_strSymbolName))
    item.m_pSymbol = std::make_unique<CSymbol>(*symbol);
  // Scale, offset and spacing lose their sign, while the angle keeps it: -45 is stored as about
  // -0.7854.
  item.m_dScale = std::fabs(Value(IDC_SYMBOL_SCALE));
  item.m_dOffset = std::fabs(Value(IDC_OFFSET));
  item.m_dSpacing = std::fabs(Value(IDC_SPACING));
  item.m_dAngle = Value(IDC_ANGLE) * kDegToRad;
  item.m_bAlign = GetCheck(IDC_ALIGN)->isChecked() ? 1 : 0;
  // Moved rather than copied, as the item owns its symbol; it must not be used after this.
  m_pLinetype->m_Symbols.push_back(std::move(item));
  FillSymbolList();
  m_pLinetype->ComputePatternLength();
  ShowPatternLength();
  UpdateButtons();
}

void CLinetypeDlg::OnRemoveSymbol() {
  const int row = SelectedSymbol();
  if (row < 0) return;
  m_pLinetype->m_Symbols.erase(m_pLinetype->m_Symbols.begin() + row);
  FillSymbolList();
  // The pattern length is computed again after a symbol is added, changed or removed, just as
  // after a change to the steps.
  m_pLinetype->ComputePatternLength();
  ShowPatternLength();
  UpdateButtons();
}

// Writes the fields to the selected item; with none selected they only hold values for the next
// OnAddSymbol.
void CLinetypeDlg::OnSymbolControlsChanged() {
  if (m_bLoadingSymbol) return;
  const int row = SelectedSymbol();
  if (row < 0) return;
  CLinetypeSymbolItem& item = m_pLinetype->m_Symbols[static_cast<size_t>(row)];
  item.m_dScale = std::fabs(Value(IDC_SYMBOL_SCALE));
  item.m_dOffset = std::fabs(Value(IDC_OFFSET));
  item.m_dSpacing = std::fabs(Value(IDC_SPACING));
  item.m_dAngle = Value(IDC_ANGLE) * kDegToRad;
  item.m_bAlign = GetCheck(IDC_ALIGN)->isChecked() ? 1 : 0;
  FillSymbolList();
  // Refilling the list dropped the selection, so the row is selected again; without this the next
  // edit would find no row and change nothing.
  SelectSymbol(row);
  m_pLinetype->ComputePatternLength();
  ShowPatternLength();
  UpdateButtons();
}

// Sets what can be used from the solid box, the two selections and the chosen symbol name. Solid
// locks the steps but leaves the symbols open to editing.
void CLinetypeDlg::UpdateButtons() {
  const bool solid = GetCheck(IDC_SOLID)->isChecked();
  m_pDashes->setEnabled(!solid);
  for (int id : {IDC_DASH_ADD}) GetButton(id)->setEnabled(!solid);
  GetCheck(IDC_PEN_DOWN)->setEnabled(!solid);
  GetEdit(IDC_X)->setEnabled(!solid);
  GetEdit(IDC_Y)->setEnabled(!solid);
  // The origin in row 0 doesn't count as removable, which matches the test in OnRemoveDash.
  GetButton(IDC_DASH_REMOVE)
      ->setEnabled(!solid && m_pDashes->selectedItems().size() == 1 && SelectedDash() > 0);
  GetButton(IDC_SYMBOL_ADD)->setEnabled(!m_strSymbolName.empty());
  GetButton(IDC_SYMBOL_REMOVE)->setEnabled(m_pSymbols->selectedItems().size() == 1);
}

// Draws the chosen symbol and the whole linetype. A name the library doesn't know leaves the
// symbol picture white.
void CLinetypeDlg::UpdatePreview() {
  const CSymbol* symbol = m_pSymbolLibrary->FindByName(m_strSymbolName);
  QPixmap symbolPicture(m_pSymbolPreview->size());
  symbolPicture.fill(Qt::white);
  if (symbol) {
    QPainter p(&symbolPicture);
    // Half the longer side less a margin of 4: the 64 by 64 label gives 28.
    const int size = std::max(symbolPicture.width(), symbolPicture.height()) / 2 - 4;
    const_cast<CSymbol*>(symbol)->DrawCentred(&p, symbolPicture.width() / 2, symbolPicture.height() / 2, size,
                                              0.0, false);
  }
  m_pSymbolPreview->setPixmap(symbolPicture);
  // The linetype along the sample figure at the scale of the edit; an unnamed one draws too.
  CLinetypeDef sample = *m_pLinetype;
  if (sample.m_strName.empty()) sample.m_strName = "Pippo";
  // A scale of 0 is drawn as 0.0001 and a negative one as its absolute value.
  sample.m_dScale = std::max(std::fabs(Value(IDC_SCALE)), 1e-4);
  QImage picture;
  // If nothing could be drawn, the label keeps its earlier picture. The image is 2 smaller than
  // the label each way, 298 by 88.
  if (sample.DrawPreviewFigure(picture, m_pPreview->width() - 2, m_pPreview->height() - 2))
    m_pPreview->setPixmap(QPixmap::fromImage(picture));
}

// Stores the fields and then checks them. A refusal returns without closing the dialog; the name
// is stored last, once every check has passed.
void CLinetypeDlg::accept() {
  CLinetypeDef& lt = *m_pLinetype;
  const std::string name = GetEdit(IDC_NAME)->text().toStdString();
  // Both values are read before LastReadRefused is asked, because it reports on the latest read of
  // its field.
  const double scale = Value(IDC_SCALE);
  const double width = Value(IDC_LINEWEIGHT);
  // A refused field shows its last good value again: OK waits for the user to see it.
  if (GetNumberEdit(IDC_SCALE)->LastReadRefused() || GetNumberEdit(IDC_LINEWEIGHT)->LastReadRefused()) return;
  lt.m_dScale = std::fabs(scale);
  lt.m_dWidth = std::fabs(width);
  lt.m_strDescription = GetEdit(IDC_DESCRIPTION)->text().toStdString();
  lt.m_bSolid = GetCheck(IDC_SOLID)->isChecked() ? 1 : 0;
  lt.m_bFit = GetCheck(IDC_ADJUST)->isChecked() ? 1 : 0;
  // Brings the length up to date for the null-pattern check below.
  lt.ComputePatternLength();
  const auto refuse = [this](unsigned id, bool focusName) {
    platform::MessageBox(id, platform::MsgIcon::Stop);
    if (focusName) GetEdit(IDC_NAME)->setFocus();
  };
  if (name.empty()) return refuse(kIdsNameMissing, true);
  // The opening name stays allowed even with its case changed, so Dash may become DASH; any other
  // name must be absent from the library.
  if (!EqualNoCase(name, m_strOpeningName) && m_pLibrary->FindByName(name))
    return refuse(kIdsNameExists, true);
  for (const CLinetypeSymbolItem& item : lt.m_Symbols) {
    // The first item that fails ends the check, so the user gets one message at a time.
    if (item.m_dScale < kTiny) return refuse(kIdsZeroScale, false);
    if (item.m_dSpacing < kTiny) return refuse(kIdsZeroSpacing, false);
  }
  // Only a question, since the user may want such a pattern: with a tolerance of 0.001 it comes up
  // for lengths below 0.01. Solid linetypes and those without steps are not asked about.
  if (!lt.m_bSolid && !lt.m_Dashes.IsEmpty() && lt.m_dPatternLength < 10.0 * g_dDrawingTolerance &&
      platform::MessageBox(kIdsNullPattern, platform::MsgIcon::Question, platform::MsgButtons::YesNo) !=
          platform::IDYES)
    return;
  lt.m_strName = name;
  CContextDialog::accept();
}
