// The formers shape and placement dialog: list, canvases, parameter panel, menu 140 and its keys.
#include "wizard/DialEditOrdinate.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSlider>
#include <QSplitter>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWheelEvent>

#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Outlines.h"
#include "project/Progetto.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/NumEdit.h"
#include "ui/UiText.h"
#include "wizard/CanvasCommon.h"
#include "wizard/ChildViewOrdinate.h"
#include "wizard/DialEditOrdinata.h"
#include "wizard/FullScreenPreviewDlg.h"
#include "wizard/ItemPreview.h"
#include "wizard/SpaceFormersDlg.h"

namespace {

constexpr unsigned kMsgExitWithoutSaving = 64072;
constexpr unsigned kMsgFormersErrors = 64435;
constexpr unsigned kMsgSelfCrossing = 64434;
constexpr unsigned kIdleStatusId = 64130;
// Passed to the project's ResetUndo when the dialog opens, before the user can make a change.
constexpr int kUndoLimit = 100;
// The transparency both canvases receive on opening, before the slider has been moved.
constexpr int kFadeStart = 128;

using ui::Text;

// One row feeds both a tool button (caption, glyph, tip) and a menu action (menuText), and the two
// are tied together by the command number. The tip comes from tipKey when that is set, otherwise
// from the string with number tipId.
struct SCommandDef {
  int command;
  const char* menuText;  // null: no menu item
  const char* caption;
  const char* glyph;
  const char* tipKey;
  unsigned tipId;
};

// The row order is the order of the tool buttons and of the items inside a menu. Which menu an
// item lands in depends on the Command enum instead, so moving a row does not move it to another
// menu.
constexpr SCommandDef kCommands[] = {
    {CDialEditOrdinate::CMD_UNDO, "DLG_EDITORD_UNDO", "&Z", "↶", nullptr, 64107},
    {CDialEditOrdinate::CMD_REDO, "DLG_EDITORD_REDO", "&Y", "↷", nullptr, 64108},
    {CDialEditOrdinate::CMD_ADD, "DLG_EDITFORMERS_ADD", "&A", "A", "DLG_EDITFORMERS_TIP_ADD", 0},
    {CDialEditOrdinate::CMD_DELETE, "DLG_EDITFORMERS_DELETE", "&D", "D", "DLG_EDITFORMERS_TIP_DELETE", 0},
    {CDialEditOrdinate::CMD_SPACE, "DLG_EDITFORMERS_SPACE", "S", "S", "DLG_EDITFORMERS_TIP_SPACE", 0},
    {CDialEditOrdinate::CMD_FIT, "DLG_EDITORD_FIT", "&F", "F", nullptr, 64094},
    {CDialEditOrdinate::CMD_ZOOM_IN, "DLG_EDITORD_ZOOM_IN", "&E", "+", nullptr, 64095},
    {CDialEditOrdinate::CMD_ZOOM_OUT, "DLG_EDITORD_ZOOM_OUT", "&O", "−", nullptr, 64096},
    {CDialEditOrdinate::CMD_MEASURE, "DLG_EDITORD_MENU_MEASURE", "&Q", "Q", nullptr, 64127},
    {CDialEditOrdinate::CMD_PREVIEW3D, "DLG_EDITORD_MENU_PREVIEW3D", "&R", "R", "DLG_EDITORD_TIP_PREVIEW3D",
     0},
};

// Indexed by the wizard field number. A null entry leaves the label column of its row empty, so
// the Y radius reads as a continuation of the X radius above it.
const char* const kFieldLabels[wizard::FIELD_COUNT] = {"DLG_EDITFORMERS_DISTANCE",
                                                       "DLG_EDITFORMERS_UPPER_RADIUS",
                                                       nullptr,
                                                       "DLG_EDITFORMERS_LOWER_RADIUS",
                                                       nullptr,
                                                       "DLG_EDITFORMERS_OFFSET"};

// The key of a menu text ("...\tCtrl+Z", "...\tCtrl-A") as a key sequence.
QKeySequence MenuKey(const QString& text) {
  // Takes what follows the first tab, so "...\tCtrl-A" gives "Ctrl-A" and then "Ctrl+A", a form
  // QKeySequence can parse. A text without a tab gives an empty sequence, which BuildMenuBar tests
  // for before it sets a shortcut.
  QString keys = text.section('\t', 1);
  keys.replace("Ctrl-", "Ctrl+");
  return QKeySequence(keys);
}

}  // namespace

// Builds and connects the widgets but shows no former yet; OnInitDialog fills them from the
// project. The section document is created in the initializer list because the section canvas is
// handed a raw pointer to it further down, while the dialog keeps ownership.
CDialEditOrdinate::CDialEditOrdinate(CProgetto* project, QWidget* parent)
    : CContextDialog(IDD, parent), m_pProgetto(project), m_pSectionDoc(std::make_unique<CDocCadData>()) {
  setWindowTitle(Text("DLG_EDITFORMERS_CAPTION"));
  m_pSectionDoc->AttachDrawing(std::string(), nullptr);
  BuildMenuBar();

  auto* tools = new QHBoxLayout;
  for (const SCommandDef& def : kCommands) {
    auto* b = new CHoverButton(this);
    b->setText(QString::fromUtf8(def.caption));
    b->LoadBitmap(wizard::HoverButtonBitmap(QString::fromUtf8(def.glyph)));
    b->SetToolTipText(def.tipKey ? Text(def.tipKey) : Text(def.tipId), true);
    // Push buttons in a QDialog are auto-default unless told otherwise, and Enter in a number
    // field would then click one of them. The same call is made for the other push buttons of the
    // dialog.
    b->setAutoDefault(false);
    connect(b, &QPushButton::clicked, this, [this, c = def.command] { OnCommand(c); });
    m_buttons[def.command] = b;
    tools->addWidget(b);
  }
  tools->addStretch(1);
  m_pSliderLabel = new QLabel(Text("DLG_EDITORD_TRANSPARENCY"), this);
  m_pSlider = new QSlider(Qt::Horizontal, this);
  m_pSlider->setFixedWidth(160);
  tools->addWidget(m_pSliderLabel);
  tools->addWidget(m_pSlider);

  m_pList = CreateReportList(this, {{"DLG_EDITORD_COL_NUMBER", 60},
                                    {"PAGE_FORMERS_COL_POSITION", 60},
                                    {"PAGE_FORMERS_COL_SIZE", 90},
                                    {"DLG_EDITORD_COL_STATUS", 300}});
  m_pList->setMinimumWidth(240);

  m_pPlacement = new CChildViewOrdinate(this);
  SetControlId(m_pPlacement, IDC_PLACEMENT);
  m_pSection = new CChildViewOrdinate(this);
  SetControlId(m_pSection, IDC_SECTION);
  m_pPlacement->SetProject(project);
  m_pSection->SetProject(project);
  // The section canvas works on the dialog's own document, so the enlarged section of the selected
  // former stays out of the project drawing that the placement canvas shows.
  m_pSection->SetOwnDocument(m_pSectionDoc.get());

  m_pHelpLine = new QLabel(this);
  m_pFullScreen = new QPushButton(Text("DLG_EDITFORMERS_FULL_SCREEN"), this);
  m_pFullScreen->setAutoDefault(false);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton(ui::Text("WIZARD_CANCEL"), this);
  auto* help = new QPushButton(ui::Text("WIZARD_HELP"), this);
  SetControlId(ok, IDOK);
  SetControlId(cancel, IDCANCEL);
  SetControlId(help, IDHELP);
  for (QPushButton* b : {ok, cancel, help}) b->setAutoDefault(false);

  auto* top = new QSplitter(Qt::Horizontal, this);
  top->addWidget(m_pList);
  top->addWidget(m_pPlacement);
  top->setStretchFactor(1, 1);
  auto* lower = new QHBoxLayout;
  lower->addWidget(m_pSection, 1);
  lower->addWidget(BuildPanel(), 0);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pHelpLine, 1);
  bottom->addWidget(m_pFullScreen);
  bottom->addWidget(ok);
  bottom->addWidget(cancel);
  bottom->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(m_pMenuBar);
  layout->setContentsMargins(10, 4, 10, 10);
  layout->addLayout(tools);
  layout->addWidget(top, 3);
  layout->addLayout(lower, 2);
  layout->addLayout(bottom);

  connect(ok, &QPushButton::clicked, this, &CDialEditOrdinate::accept);
  connect(cancel, &QPushButton::clicked, this, &CDialEditOrdinate::reject);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  // Runs the editor on the selected row and then refreshes whatever the outcome, since the runner
  // returns nothing. With no row selected the index is -1, which a replacement runner has to
  // accept as the default one does.
  connect(m_pFullScreen, &QPushButton::clicked, this, [this] {
    if (m_runFormerEditor) m_runFormerEditor(GetSelectedIndex());
    Refresh();
  });
  // A double click goes through the button's own click, so both ways into the editor share one
  // path.
  connect(m_pList, &QTreeWidget::itemDoubleClicked, m_pFullScreen, &QPushButton::click);
  // Clearing and refilling the list also changes the current item. m_bFilling keeps those changes
  // from drawing a former while the rows are incomplete, and the null test covers a list that has
  // lost its current item.
  connect(m_pList, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (!m_bFilling && item && item->isSelected()) SelectFormer(m_pList->indexOfTopLevelItem(item));
  });
  connect(m_pSlider, &QSlider::valueChanged, this, [this](int value) {
    for (CChildViewOrdinate* canvas : {m_pPlacement, m_pSection}) {
      canvas->SetBackgroundTransparency(value);
      canvas->RedrawCanvas();
    }
  });
  connect(m_pPlacement, &CChildViewOrdinate::canvasIdle, this, &CDialEditOrdinate::UpdateCommands);
  connect(m_pSection, &CChildViewOrdinate::canvasIdle, this, &CDialEditOrdinate::UpdateCommands);
  connect(m_pPlacement, &CEditCanvas::statusTextChanged, this,
          [this] { m_pHelpLine->setText(QString::fromStdString(m_pPlacement->GetStatusText())); });
  // The signal's index is dropped on purpose: -1 makes Refresh redraw for the selected row, and
  // FillList then asks the placement canvas which former it reported and moves the selection
  // there.
  connect(m_pPlacement, &CChildViewOrdinate::formerChanged, this, [this](int) { Refresh(-1); });
  connect(m_pSection, &CChildViewOrdinate::formerChanged, this, [this](int) { Refresh(-1); });

  // The range is written back only after OK, so a cancelled dialog leaves the caller's numbers
  // untouched. Being a std::function, the step can be replaced by one that opens no window.
  m_runSpaceDialog = [this](int& first, int& last) {
    CSpaceFormersDlg dialog(this);
    dialog.m_nFirst = first;
    dialog.m_nLast = last;
    if (dialog.exec() != QDialog::Accepted) return false;
    first = dialog.m_nFirst;
    last = dialog.m_nLast;
    return true;
  };
  // The editor is given the same section document as the section canvas, so it draws into that
  // document; the Refresh after it brings the former's section back.
  m_runFormerEditor = [this](int index) {
    if (index < 0 || !m_pProgetto) return;
    CDialEditOrdinata dialog(m_pProgetto, m_pSectionDoc.get(), index, this);
    dialog.exec();
  };
  // Installed on the application because key events go first to the focused child widget, and a
  // filter on the dialog alone would not see them there.
  qApp->installEventFilter(this);
}

// Taken off before the members are destroyed, so eventFilter cannot be entered on a half-destroyed
// dialog.
CDialEditOrdinate::~CDialEditOrdinate() { qApp->removeEventFilter(this); }

void CDialEditOrdinate::BuildMenuBar() {
  m_pMenuBar = new QMenuBar(this);
  QMenu* edit = m_pMenuBar->addMenu(Text("DLG_EDITORD_MENU_EDIT"));
  QMenu* formers = m_pMenuBar->addMenu(Text("DLG_EDITFORMERS_MENU_FORMERS"));
  QMenu* zoom = m_pMenuBar->addMenu(Text("DLG_EDITORD_MENU_ZOOM"));
  for (const SCommandDef& def : kCommands) {
    // The comparisons rely on the enum order: undo and redo, then add to space, then fit to zoom
    // out. CMD_SPACE is 4 and goes under formers, CMD_ZOOM_IN is 6 and goes under zoom,
    // CMD_MEASURE is 8 and becomes an item directly on the menu bar. A new command has to be
    // placed in the enum with this in mind.
    QMenu* menu = def.command <= CMD_REDO       ? edit
                  : def.command <= CMD_SPACE    ? formers
                  : def.command <= CMD_ZOOM_OUT ? zoom
                                                : nullptr;
    const QString text = Text(def.menuText);
    QAction* action = menu ? menu->addAction(text.section('\t', 0, 0)) : m_pMenuBar->addAction(text);
    // The key after the tab is bound; the measure and 3D keys as their tooltips promise.
    QKeySequence key = MenuKey(text);
    if (def.command == CMD_MEASURE) key = QKeySequence(Qt::CTRL | Qt::Key_Q);
    if (def.command == CMD_PREVIEW3D) key = QKeySequence(Qt::CTRL | Qt::Key_R);
    if (!key.isEmpty()) action->setShortcut(key);
    action->setShortcutContext(Qt::WindowShortcut);
    // The dialog holds the action as well as the menu, so the window-wide shortcut also works
    // while a child widget has the focus.
    addAction(action);
    connect(action, &QAction::triggered, this, [this, c = def.command] { OnCommand(c); });
    m_actions[def.command] = action;
  }
}

// Lays out one grid row per field: label, X or Y, edit, unit and, for the radii and the offset, an
// interpolation combo. The slant, the check boxes and the buttons follow. Edits and combos are
// also gathered into the radius and offset groups that UpdateEnabling switches.
QWidget* CDialEditOrdinate::BuildPanel() {
  auto* panel = new QWidget(this);
  auto* grid = new QGridLayout(panel);
  auto* types = new QButtonGroup(panel);
  m_pType[0] = new QRadioButton(Text("ITEM_ROW_ROUNDED"), panel);
  m_pType[1] = new QRadioButton(Text("DLG_EDITFORMERS_ELLIPTICAL"), panel);
  types->addButton(m_pType[0], 0);
  types->addButton(m_pType[1], 1);
  grid->addWidget(m_pType[0], 0, 0);
  grid->addWidget(m_pType[1], 0, 1);
  int row = 1;
  const QStringList radiusChoices = {Text("DLG_EDITFORMERS_CONTROL"), Text("DLG_EDITFORMERS_LINEAR"),
                                     Text("DLG_EDITFORMERS_CONSTANT"), Text("DLG_EDITFORMERS_PROPORTIONAL")};
  for (int field = 0; field < wizard::FIELD_COUNT; ++field) {
    // Depends on the four radius fields being numbered consecutively from FIELD_UPPER_X to
    // FIELD_LOWER_Y. The combo index is the distance from FIELD_UPPER_X, so it runs from 0 to 3 in
    // field order.
    const bool radius = field >= wizard::FIELD_UPPER_X && field <= wizard::FIELD_LOWER_Y;
    CFilterEdit* edit = field == wizard::FIELD_OFFSET_Y ? static_cast<CFilterEdit*>(new CNumEdit3(panel))
                                                        : static_cast<CFilterEdit*>(new CNumEdit4(panel));
    m_pFields[static_cast<size_t>(field)] = edit;
    auto* unit = new QLabel(panel);
    m_pUnitLabels[static_cast<size_t>(field)] = unit;
    if (kFieldLabels[field]) grid->addWidget(new QLabel(Text(kFieldLabels[field]), panel), row, 0);
    const bool x = field == wizard::FIELD_UPPER_X || field == wizard::FIELD_LOWER_X;
    if (radius) grid->addWidget(new QLabel(x ? "X" : "Y", panel), row, 1);
    grid->addWidget(edit, row, 2);
    grid->addWidget(unit, row, 3);
    if (radius) {
      auto* combo = new QComboBox(panel);
      combo->addItems(radiusChoices);
      m_pRadiusCombos[static_cast<size_t>(field - wizard::FIELD_UPPER_X)] = combo;
      grid->addWidget(combo, row, 4);
      m_radiusWidgets.insert(m_radiusWidgets.end(), {edit, unit, combo});
      // The activated signal comes from a choice by the user, not from setCurrentIndex. ShowFields
      // can therefore fill the combos without triggering this, and code that sets them has to call
      // UpdateEnabling itself.
      connect(combo, &QComboBox::activated, this, &CDialEditOrdinate::UpdateEnabling);
    } else if (field == wizard::FIELD_OFFSET_Y) {
      m_pOffsetCombo = new QComboBox(panel);
      m_pOffsetCombo->addItems(
          {Text("DLG_EDITFORMERS_CONTROL"), Text("DLG_EDITFORMERS_LINEAR"), Text("DLG_EDITFORMERS_SPLINE")});
      grid->addWidget(m_pOffsetCombo, row, 4);
      m_offsetWidgets.insert(m_offsetWidgets.end(), {edit, unit, m_pOffsetCombo});
      connect(m_pOffsetCombo, &QComboBox::activated, this, &CDialEditOrdinate::UpdateEnabling);
    }
    ++row;
  }
  grid->addWidget(new QLabel(Text("DLG_EDITFORMERS_SLANT"), panel), row, 0);
  m_pSlant = new CNumEdit3(panel);
  grid->addWidget(m_pSlant, row, 2);
  grid->addWidget(new QLabel(QString::fromUtf8("°"), panel), row, 3);
  m_pSlantInterpolated = new QCheckBox(Text("DLG_EDITFORMERS_INTERPOLATED"), panel);
  grid->addWidget(m_pSlantInterpolated, row++, 4);
  // The slant and its check box belong to the radius group, so they are switched off together with
  // the radii.
  m_radiusWidgets.insert(m_radiusWidgets.end(), {m_pSlant, m_pSlantInterpolated});
  m_pPercent = new QCheckBox(Text("DLG_EDITFORMERS_PERCENT"), panel);
  grid->addWidget(m_pPercent, row++, 0, 1, 5);
  m_pDragPreview = new QCheckBox(Text("DLG_EDITFORMERS_DRAG_PREVIEW"), panel);
  grid->addWidget(m_pDragPreview, row++, 0, 1, 5);
  m_pControlFormer = new QPushButton(Text("DLG_EDITFORMERS_SET_CONTROL"), panel);
  m_pApply = new QPushButton(Text("DLG_EDITFORMERS_APPLY"), panel);
  for (QPushButton* b : {m_pControlFormer, m_pApply}) b->setAutoDefault(false);
  grid->addWidget(m_pControlFormer, row, 0, 1, 3);
  grid->addWidget(m_pApply, row, 3, 1, 2);

  // The click signals used here and below do not fire on setChecked. ShowFields can set the type
  // button without writing to the former, and OnInitDialog can tick the percent box without
  // starting a conversion.
  connect(types, &QButtonGroup::idClicked, this, &CDialEditOrdinate::OnTypeChosen);
  connect(m_pSlantInterpolated, &QCheckBox::clicked, this, &CDialEditOrdinate::UpdateEnabling);
  connect(m_pPercent, &QCheckBox::clicked, this, &CDialEditOrdinate::OnPercentToggled);
  connect(m_pDragPreview, &QCheckBox::clicked, this, [this](bool on) {
    m_pPlacement->SetDraggingPreview(on);
    m_pSection->SetDraggingPreview(on);
  });
  connect(m_pControlFormer, &QPushButton::clicked, this, &CDialEditOrdinate::OnSetControlFormer);
  connect(m_pApply, &QPushButton::clicked, this, &CDialEditOrdinate::OnApply);
  return panel;
}

// Prepares the project for editing, then shows it. The backup has to come first because reject
// restores the list from it. The percent mode has to be set before FillList, since selecting a row
// reads the former's values in that mode.
bool CDialEditOrdinate::OnInitDialog() {
  CContextDialog::OnInitDialog();
  platform::WaitCursor wait;
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(10, 10, area.width() - 20, area.height() - 20);
  CDocCadData* doc = m_pProgetto ? m_pProgetto->m_pDocCadData.get() : nullptr;
  // The transparency slider is of use only with a background image, so it is disabled when the
  // project document has none.
  const bool raster = doc && doc->m_Raster.HasImage();
  m_pSliderLabel->setEnabled(raster);
  m_pSlider->setEnabled(raster);
  if (m_pProgetto) {
    m_backup.Copy(m_pProgetto->m_Ordinate);
    m_pProgetto->m_Ordinate.CopyImagesToWorkingCopies(*m_pProgetto);
    // Cleared so that reject asks about changes made in this session and not about earlier ones.
    m_pProgetto->formersChanged = 0;
    m_pProgetto->m_Ordinate.DrawControlLines();
  }
  SetupFadeSlider(*m_pSlider);
  m_pPlacement->SetBackgroundTransparency(kFadeStart);
  m_pSection->SetBackgroundTransparency(kFadeStart);
  m_pPlacement->SetDefaultStatusText(kIdleStatusId);
  m_bPercent = true;
  m_pPercent->setChecked(true);
  UpdateUnitLabels();
  m_pDragPreview->setChecked(m_pPlacement->GetDraggingPreview());
  FillList();
  m_pPlacement->SelectHandles();
  // The side view's and the top view's nose-to-tail axes over the placement canvas.
  m_pPlacement->m_Overlay.RemoveAll();
  if (const CRBKCurves* drawing = m_pProgetto ? m_pProgetto->GetMainDrawing() : nullptr)
    DrawOutlineBaseLines(*drawing, m_pPlacement->m_Overlay);
  // Done after the first fill and just before editing starts, because reject takes an available
  // undo step as a sign of unsaved changes.
  if (m_pProgetto) m_pProgetto->ResetUndo(kUndoLimit);
  m_pPlacement->Reset(true, true, true);
  // Needed although selecting a row updates the commands too: that happened before the undo reset,
  // and with an empty list it did not happen at all.
  UpdateCommands();
  return true;
}

// The canvases have their real size only once the dialog is laid out, so fitting and zooming wait
// for the first show. Later shows skip this and keep the user's zoom.
void CDialEditOrdinate::showEvent(QShowEvent* event) {
  CContextDialog::showEvent(event);
  if (m_bSized) return;
  m_bSized = true;
  // Forces pending layout changes through now; otherwise the canvases could be measured at a
  // provisional size.
  layout()->activate();
  wizard::FitScrollSizesToCanvas(*m_pPlacement);
  wizard::FitScrollSizesToCanvas(*m_pSection);
  m_pPlacement->ZoomCanvasExtents();
  m_pSection->ZoomCanvasExtents();
}

QAction* CDialEditOrdinate::GetAction(int command) const {
  const auto it = m_actions.find(command);
  return it == m_actions.end() ? nullptr : it->second;
}

CHoverButton* CDialEditOrdinate::GetButton(int command) const {
  const auto it = m_buttons.find(command);
  return it == m_buttons.end() ? nullptr : it->second;
}

// Returns -1 with no project, no selected row, or a row beyond the former list. The last case
// arises between a removal and the refill: with five rows, the last one selected and its former
// just removed, row 4 is no longer below the size 4.
int CDialEditOrdinate::GetSelectedIndex() const {
  const QList<QTreeWidgetItem*> rows = m_pList->selectedItems();
  if (rows.isEmpty() || !m_pProgetto) return -1;
  const int index = m_pList->indexOfTopLevelItem(rows.front());
  return index < m_pProgetto->m_Ordinate.GetSize() ? index : -1;
}

// Rebuilds the rows, restores a selection and ends in SelectFormer, which draws that former and
// fills the fields. The row to select is determined before the list is cleared, because clearing
// loses the selection.
void CDialEditOrdinate::FillList() {
  if (!m_pProgetto) return;
  // A former reported by the placement canvas takes precedence over the selected row. The report
  // is reset to -1 once used, so the next fill does not jump back to it.
  int select = m_pPlacement->GetNotifiedIndex();
  if (select != -1)
    m_pPlacement->GetEdit().m_nNotifiedIndex = -1;
  else
    select = GetSelectedIndex();
  const bool inches = g_pUnits && g_pUnits->IsInches();
  COrdinataArray& formers = m_pProgetto->m_Ordinate;
  m_bFilling = true;
  m_pList->clear();
  for (int i = 0; i < formers.GetSize(); ++i) {
    COrdinata& f = *formers.GetAt(i);
    // A quadrilateral former with a custom rounding is tested again for self-crossing at each
    // fill. This must precede FormatFormerStatus, which is given the former, and accept, which
    // collects the numbers of the faulty ones. Other formers keep the error state they had.
    if (f.TipoOrdinata == kFormerQuadrilateral &&
        (f.TipoRound0 == kRoundCustom || f.TipoRound1 == kRoundCustom)) {
      if (f.IsSectionSimple()) {
        f.m_bError = 0;
      } else {
        f.m_bError = 1;
        m_pProgetto->AddFormerMessage(kMsgSelfCrossing, i);
      }
    }
    const wizard::SFormerRow row = wizard::FormatFormerRow(f, i, inches);
    new QTreeWidgetItem(
        m_pList, {QString::fromStdString(row.number), QString::fromStdString(row.position),
                  QString::fromStdString(row.size), QString::fromStdString(wizard::FormatFormerStatus(f))});
  }
  m_bFilling = false;
  // Leaves early because std::clamp needs a lower bound no greater than the upper one, and an
  // empty list would give 0 and -1. SelectFormer is not called then, so callers have to redraw and
  // update the commands themselves.
  if (formers.GetSize() == 0) return;
  // Covers both a missing selection and a list that has become shorter: -1 becomes row 0, and 7 in
  // a list of five becomes row 4.
  select = std::clamp(select, 0, formers.GetSize() - 1);
  QTreeWidgetItem* item = m_pList->topLevelItem(select);
  // Setting the current item would call SelectFormer through the signal; the guard leaves just the
  // explicit call below.
  m_bFilling = true;
  m_pList->setCurrentItem(item);
  item->setSelected(true);
  m_bFilling = false;
  m_pList->scrollToItem(item);
  SelectFormer(select);
}

// Draws the former into the section document and gives the section canvas its handles. It does not
// repaint: SelectFormer follows with a zoom to extents and OnEscape with a redraw. An index
// without a former leaves the canvas as it was.
void CDialEditOrdinate::DrawSelectedSection(int index) {
  CRBKCurves& drawing = m_pSectionDoc->GetDrawing();
  const COrdinata* f = m_pProgetto ? m_pProgetto->m_Ordinate.GetAt(index) : nullptr;
  if (!f) return;
  f->DrawOnProjectDrawing(drawing, index, true, true, false);
  f->DrawControlPoints(m_pSectionDoc.get());
  f->ShowBackgroundImage(*m_pProgetto, *m_pSectionDoc, true, true);
  m_pSection->SetSplineFormer(index);
  m_pSection->SelectHandles();
}

void CDialEditOrdinate::SelectFormer(int index) {
  if (!m_pProgetto || !m_pProgetto->m_Ordinate.GetAt(index)) return;
  m_pProgetto->RedrawFormers(0, index);
  m_pProgetto->m_Ordinate.DrawControlLines();
  m_pPlacement->SelectHandles();
  m_pPlacement->RedrawCanvas();
  DrawSelectedSection(index);
  m_pSection->ZoomCanvasExtents();
  const COrdinata& f = *m_pProgetto->m_Ordinate.GetAt(index);
  ShowFields(wizard::ReadFormerFields(f, m_bPercent, m_pProgetto->LunghezzaMM));
  // Has to follow ShowFields, because the enabling is computed from what the widgets now contain.
  UpdateEnabling();
  UpdateCommands();
}

// Takes lengths in millimetres, or percentages when m_bPercent is set, and converts lengths alone
// to the user's unit. Percentages get 1 decimal, millimetres 2 and inches 3, so 25.4 mm appears as
// 1.000 in inches. The slant is an angle and is not converted.
void CDialEditOrdinate::ShowFields(const wizard::SFormerFields& fields) {
  m_pType[fields.type == 1 ? 1 : 0]->setChecked(true);
  for (int field = 0; field < wizard::FIELD_COUNT; ++field) {
    double value = fields.values[static_cast<size_t>(field)];
    int decimals = 1;
    if (!m_bPercent) {
      decimals = g_pUnits && g_pUnits->IsInches() ? 3 : 2;
      if (g_pUnits) value = g_pUnits->FromMillimetres(value);
    }
    // The cast is applied to the CNumEdit4 fields as well, so it relies on that class being
    // derived from CNumEdit3.
    static_cast<CNumEdit3*>(GetField(field))->SetDouble(value, decimals);
  }
  for (int k = 0; k < 4; ++k)
    m_pRadiusCombos[static_cast<size_t>(k)]->setCurrentIndex(fields.radiusInterp[static_cast<size_t>(k)]);
  m_pOffsetCombo->setCurrentIndex(fields.offsetInterp);
  static_cast<CNumEdit3*>(m_pSlant)->SetDouble(fields.slant, 2);
  m_pSlantInterpolated->setChecked(fields.slantInterpolated != 0);
}

// The reverse of ShowFields, giving millimetres or percentages. It goes by m_bPercent and not by
// the check box, so it still reads correctly in OnPercentToggled, where the box has already
// changed.
wizard::SFormerFields CDialEditOrdinate::ReadFields() const {
  wizard::SFormerFields fields;
  fields.type = m_pType[1]->isChecked() ? 1 : 0;
  for (int field = 0; field < wizard::FIELD_COUNT; ++field) {
    double value = static_cast<CNumEdit3*>(GetField(field))->GetDouble();
    if (!m_bPercent && g_pUnits) value = g_pUnits->ToMillimetres(value);
    fields.values[static_cast<size_t>(field)] = value;
  }
  for (int k = 0; k < 4; ++k)
    fields.radiusInterp[static_cast<size_t>(k)] = m_pRadiusCombos[static_cast<size_t>(k)]->currentIndex();
  fields.offsetInterp = m_pOffsetCombo->currentIndex();
  fields.slant = static_cast<CNumEdit3*>(m_pSlant)->GetDouble();
  fields.slantInterpolated = m_pSlantInterpolated->isChecked() ? 1 : 0;
  return fields;
}

void CDialEditOrdinate::UpdateUnitLabels() {
  const QString unit = m_bPercent
                           ? QStringLiteral("%")
                           : QString::fromStdString(g_pUnits ? g_pUnits->GetUnitSuffix() : std::string("mm"));
  for (QLabel* label : m_pUnitLabels) label->setText(unit);
}

// Two stages, and their order matters. The groups are switched first, then single fields, combos
// and the slant, which are members of those groups, get their own state on top. Reversed, the
// group loops would overwrite the finer choice.
void CDialEditOrdinate::UpdateEnabling() {
  const int index = GetSelectedIndex();
  // The first and last formers count as ends, and so does having no selection. With five formers,
  // rows 0 and 4 are ends and rows 1 to 3 are not.
  const bool end = !m_pProgetto || index <= 0 || index >= m_pProgetto->m_Ordinate.GetSize() - 1;
  const wizard::SFormerEnabling e = wizard::ComputeFormerEnabling(ReadFields(), end);
  for (QWidget* w : m_radiusWidgets) w->setEnabled(e.radiusGroup);
  for (QWidget* w : m_offsetWidgets) w->setEnabled(e.offsetGroup);
  for (int k = 0; k < 4; ++k)
    GetField(wizard::FIELD_UPPER_X + k)->setEnabled(e.radiusField[static_cast<size_t>(k)]);
  m_pSlant->setEnabled(e.slantField);
  GetField(wizard::FIELD_OFFSET_Y)->setEnabled(e.offsetField);
  for (QComboBox* combo : m_pRadiusCombos) combo->setEnabled(e.radiusGroup && e.interpolationChoices);
  m_pOffsetCombo->setEnabled(e.offsetGroup && e.interpolationChoices);
  m_pSlantInterpolated->setEnabled(e.radiusGroup && e.interpolationChoices);
  m_pControlFormer->setEnabled(e.setControlFormer);
}

void CDialEditOrdinate::UpdateCommands() {
  const bool undo = m_pProgetto && m_pProgetto->CanUndo(), redo = m_pProgetto && m_pProgetto->CanRedo();
  const bool selected = GetSelectedIndex() >= 0;
  for (auto [command, on] :
       {std::pair{CMD_UNDO, undo}, std::pair{CMD_REDO, redo}, std::pair{CMD_DELETE, selected}}) {
    // Used without a null test because kCommands has a row for these three commands, so both maps
    // hold them.
    GetAction(command)->setEnabled(on);
    GetButton(command)->setEnabled(on);
  }
}

// The common last step after a change. The row is resolved before the refill, while the old
// selection still exists.
void CDialEditOrdinate::Refresh(int index) {
  if (!m_pProgetto) return;
  m_pProgetto->RedrawFormers(1, index < 0 ? GetSelectedIndex() : index);
  FillList();
  // FillList has already drawn the selected former, except when the list is empty. These steps
  // make both canvases show that case too, for instance after the last former was deleted.
  m_pProgetto->m_Ordinate.DrawControlLines();
  m_pPlacement->SelectHandles();
  m_pPlacement->RedrawCanvas();
  m_pSection->RedrawCanvas();
  UpdateCommands();
}

void CDialEditOrdinate::OnCommand(int command) {
  if (!m_pProgetto) return;
  switch (command) {
    case CMD_UNDO:
      m_pProgetto->Undo();
      Refresh();
      break;
    case CMD_REDO:
      m_pProgetto->Redo();
      Refresh();
      break;
    case CMD_ADD:
      m_pPlacement->StartInsertFormer();
      break;
    case CMD_DELETE:
      DeleteSelected();
      break;
    case CMD_SPACE:
      SpaceEvenly();
      break;
    case CMD_FIT:
      // The zoom commands act on the placement canvas alone; the section canvas is zoomed by the
      // wheel and refitted when a former is selected.
      m_pPlacement->ZoomCanvasExtents();
      break;
    case CMD_ZOOM_IN:
      m_pPlacement->ZoomCanvasAtCursor(wizard::kZoomIn, false);
      break;
    case CMD_ZOOM_OUT:
      m_pPlacement->ZoomCanvasAtCursor(wizard::kButtonZoomOut, false);
      break;
    case CMD_MEASURE:
      m_pPlacement->StartMeasure();
      break;
    case CMD_PREVIEW3D: {
      const COrdinata* f = m_pProgetto->m_Ordinate.GetAt(GetSelectedIndex());
      m_pProgetto->PreviewFormers3D(f ? f->GetId() : -1);
      break;
    }
    default:
      break;
  }
}

void CDialEditOrdinate::DeleteSelected() {
  const int index = GetSelectedIndex();
  if (index < 0) return;
  // Pushed before the removal so that undo brings the former back, and after the index test so
  // that a command without a selection leaves no empty step. Deleting row 2 of five selects the
  // former that moves into row 2; deleting the last row selects row 0.
  m_pProgetto->PushUndo();
  m_pProgetto->m_Ordinate.RemoveAt(index);
  Refresh();
}

void CDialEditOrdinate::SpaceEvenly() {
  // The range is counted from 1 and starts out covering the whole list. A runner that is not set
  // counts as a cancelled dialog.
  int first = 1, last = m_pProgetto->m_Ordinate.GetSize();
  if (!m_runSpaceDialog || !m_runSpaceDialog(first, last)) return;
  if (wizard::SpaceFormersEvenly(*m_pProgetto, first, last)) Refresh();
}

void CDialEditOrdinate::OnApply() {
  const int index = GetSelectedIndex();
  COrdinata* f = m_pProgetto ? m_pProgetto->m_Ordinate.GetAt(index) : nullptr;
  if (!f) return;
  m_pProgetto->PushUndo();
  // The fields must be read before Refresh, which fills them again from the former and would
  // discard what was typed.
  wizard::ApplyFormerFields(*f, ReadFields(), m_bPercent, m_pProgetto->LunghezzaMM);
  m_pProgetto->m_Ordinate.PropagateInterpolationKinds(index);
  Refresh(index);
}

// Changes the widgets only; the former takes the new settings on Apply. Entry 0 is the control
// choice in the radius and offset combos alike.
void CDialEditOrdinate::OnSetControlFormer() {
  for (QComboBox* combo : m_pRadiusCombos) combo->setCurrentIndex(0);
  m_pOffsetCombo->setCurrentIndex(0);
  m_pSlantInterpolated->setChecked(false);
  UpdateEnabling();
}

// The order is essential: the fields are read in the old mode, converted, and shown after
// m_bPercent has changed. Typed values not yet applied are thus carried over. With no former there
// is nothing to convert by, and only the mode and the unit labels change.
void CDialEditOrdinate::OnPercentToggled() {
  const COrdinata* f = m_pProgetto ? m_pProgetto->m_Ordinate.GetAt(GetSelectedIndex()) : nullptr;
  wizard::SFormerFields fields = ReadFields();
  const bool toPercent = m_pPercent->isChecked();
  if (f) wizard::ConvertFormerFields(*f, fields, toPercent, m_pProgetto->LunghezzaMM);
  m_bPercent = toPercent;
  UpdateUnitLabels();
  if (f) ShowFields(fields);
}

// The type goes into the former at once, while the other fields wait for Apply.
void CDialEditOrdinate::OnTypeChosen() {
  if (COrdinata* f = m_pProgetto ? m_pProgetto->m_Ordinate.GetAt(GetSelectedIndex()) : nullptr)
    f->TipoOrdinata = m_pType[1]->isChecked() ? kFormerElliptic : kFormerQuadrilateral;
  UpdateEnabling();
}

// After cancelling, both drawings are rebuilt from the formers' data, so traces of an unfinished
// action do not remain. The fields and the list are left alone.
void CDialEditOrdinate::OnEscape() {
  m_pPlacement->CancelAction();
  m_pSection->CancelAction();
  if (!m_pProgetto) return;
  const int index = GetSelectedIndex();
  m_pProgetto->RedrawFormers(0, index);
  m_pProgetto->m_Ordinate.DrawControlLines();
  DrawSelectedSection(index);
  m_pPlacement->SelectHandles();
  m_pPlacement->RedrawCanvas();
  m_pSection->RedrawCanvas();
}

void CDialEditOrdinate::wheelEvent(QWheelEvent* event) {
  // Given in global coordinates because the two canvases have different origins and both receive
  // the event.
  const QPoint at = event->globalPosition().toPoint();
  m_pPlacement->ZoomCanvasByWheel(event->modifiers(), event->angleDelta().y(), at);
  m_pSection->ZoomCanvasByWheel(event->modifiers(), event->angleDelta().y(), at);
  event->accept();
}

bool CDialEditOrdinate::eventFilter(QObject* watched, QEvent* event) {
  bool escape = false;
  const bool taken = wizard::FilterEditorDialogKeys(watched, event, this, escape);
  if (escape) OnEscape();
  // A key already taken is not passed on to the base class. OnEscape has run by then, whether or
  // not the event counts as taken.
  return taken || CContextDialog::eventFilter(watched, event);
}

// Refuses to close while a former is marked as faulty and names the numbers in the message.
// Without a project there is nothing to check or store.
void CDialEditOrdinate::accept() {
  if (!m_pProgetto) return CContextDialog::accept();
  const std::string list = m_pProgetto->m_Ordinate.GetErrorNumbers();
  if (!list.empty()) {
    platform::MessageBox(platform::FormatC(platform::LoadString(kMsgFormersErrors).c_str(), list.c_str()),
                         platform::MsgIcon::Information);
    return;
  }
  // The counterpart of the copy made in OnInitDialog. It belongs to OK alone; Cancel closes
  // without it.
  m_pProgetto->m_Ordinate.CopyWorkingCopiesToImages(*m_pProgetto);
  CContextDialog::accept();
}

// Asks first if an undo step exists or the project reports changed formers, and an answer other
// than Yes keeps the dialog open. The backup is then put back, even when no question was needed,
// and the formers are redrawn from it.
void CDialEditOrdinate::reject() {
  if (m_pProgetto) {
    if ((m_pProgetto->CanUndo() || m_pProgetto->formersChanged) &&
        platform::MessageBox(kMsgExitWithoutSaving, platform::MsgIcon::Question,
                             platform::MsgButtons::YesNo) != platform::IDYES)
      return;
    m_pProgetto->m_Ordinate.Copy(m_backup);
    m_pProgetto->RedrawFormers(1, -1);
  }
  CContextDialog::reject();
}

void CDialEditOrdinate::closeEvent(QCloseEvent* event) {
  // Ignored first so that the window's close button cannot bypass the question; reject closes the
  // dialog itself once the user agrees.
  event->ignore();
  reject();
}
