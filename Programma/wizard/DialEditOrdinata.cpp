// The selected former dialog: layout, menu bar and picture buttons, the formers list, the drawing
// refresh, the command update and Close.
#include "wizard/DialEditOrdinata.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMenuBar>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "documents/DocCadData.h"
#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Ordinata.h"
#include "project/Progetto.h"
#include "shell/IniFile.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/UiText.h"
#include "wizard/ChildViewOrdinate.h"
#include "wizard/FullScreenPreviewDlg.h"
#include "wizard/ImageEditDlg.h"

namespace {

// These are numbers of string table entries, not text keys: the idle status text goes to the
// canvas, the tips to the buttons whose tipKey is null.
constexpr unsigned kIdleStatusId = 64425;
constexpr unsigned kTipMeasure = 64127;
constexpr unsigned kTipFit = 64094;
constexpr unsigned kTipZoomIn = 64095;
constexpr unsigned kTipZoomOut = 64096;
// Colour number shown for the edited former while m_bEditBlack is on. RefreshIcons and
// OnListSelectionChanged both test for this case, so the row's swatch and the colour box agree;
// change the two together.
constexpr int kEditedColour = 7;
constexpr int kSwatchSize = 20;
constexpr int kListColumnWidth = 80;

using ui::Text;

// One menu entry. A negative command makes a separator, and its text is then never read, so it may
// be null.
struct SMenuItem {
  int command;  // -1: separator
  const char* text;
};

// One picture button. The glyph is UTF-8 text from which the button's picture is made. The tooltip
// comes from tipKey when that is set and from tipId otherwise.
struct SButton {
  int command;
  const char* caption;
  const char* glyph;
  const char* tipKey;  // null: tipId
  unsigned tipId;
};

// The twenty picture buttons in their order.
const SButton kButtons[] = {
    {CDialEditOrdinata::CMD_MEASURE, "&Q", "Q", nullptr, kTipMeasure},
    {CDialEditOrdinata::CMD_UNDO, "&Z", "Z", "DLG_EDITORD_TIP_UNDO", 0},
    {CDialEditOrdinata::CMD_REDO, "&Y", "Y", "DLG_EDITORD_TIP_REDO", 0},
    {CDialEditOrdinata::CMD_SET_IMAGE, "", "I", "DLG_EDITORD_SET_IMAGE", 0},
    {CDialEditOrdinata::CMD_DELETE_IMAGE, "", "X", "DLG_EDITORD_DELETE_IMAGE", 0},
    {CDialEditOrdinata::CMD_FILLET_UPPER, "", "F", "DLG_EDITORD_TIP_FILLET_UPPER", 0},
    {CDialEditOrdinata::CMD_CHAMFER_UPPER, "", "C", "DLG_EDITORD_TIP_CHAMFER_UPPER", 0},
    {CDialEditOrdinata::CMD_SPLINE_UPPER, "", "S", "DLG_EDITORD_TIP_SPLINE_UPPER", 0},
    {CDialEditOrdinata::CMD_FILLET_LOWER, "", "f", "DLG_EDITORD_TIP_FILLET_LOWER", 0},
    {CDialEditOrdinata::CMD_CHAMFER_LOWER, "", "c", "DLG_EDITORD_TIP_CHAMFER_LOWER", 0},
    {CDialEditOrdinata::CMD_SPLINE_LOWER, "", "s", "DLG_EDITORD_TIP_SPLINE_LOWER", 0},
    {CDialEditOrdinata::CMD_COPY_UPPER, "", "U", "DLG_EDITORD_COPY_UPPER", 0},
    {CDialEditOrdinata::CMD_COPY_LOWER, "", "L", "DLG_EDITORD_COPY_LOWER", 0},
    {CDialEditOrdinata::CMD_ADD_SMOOTH, "&A", "A", "DLG_EDITORD_TIP_ADD_SMOOTH", 0},
    {CDialEditOrdinata::CMD_ADD_CORNER, "&B", "B", "DLG_EDITORD_TIP_ADD_CORNER", 0},
    {CDialEditOrdinata::CMD_DELETE_POINT, "&D", "D", "DLG_EDITORD_TIP_DELETE_POINT", 0},
    {CDialEditOrdinata::CMD_FIT, "&F", "F", nullptr, kTipFit},
    {CDialEditOrdinata::CMD_ZOOM_IN, "&E", "+", nullptr, kTipZoomIn},
    {CDialEditOrdinata::CMD_ZOOM_OUT, "&O", "\xE2\x88\x92", nullptr, kTipZoomOut},
    {CDialEditOrdinata::CMD_PREVIEW3D, "&R", "3D", "DLG_EDITORD_TIP_PREVIEW3D", 0},
};

}  // namespace

// Only creates, lays out and connects the controls. The list, the colours and the drawing are
// filled in OnInitDialog, and until that sets m_bInitialised the list and check box handlers do
// nothing. The index counts the formers from 0.
CDialEditOrdinata::CDialEditOrdinata(CProgetto* project, CDocCadData* document, int index, QWidget* parent)
    : CContextDialog(IDD, parent), m_pProgetto(project), m_pDocument(document), m_nEdited(index) {
  // A setting missing from the ini file counts as on. The members are loaded first and passed to
  // the check boxes below; afterwards the boxes hold the current state and ReadChecks copies it
  // back.
  const CIniFile ini;
  m_bThickEdit = ini.GetInt(kSection, "ThickEdit", 1) != 0;
  m_bThickSel = ini.GetInt(kSection, "ThickSel", 1) != 0;
  m_bEditBlack = ini.GetInt(kSection, "EditBlack", 1) != 0;
  m_bKeepShow = ini.GetInt(kSection, "KeepShow", 1) != 0;
  setWindowTitle(Text("DLG_EDITORD_CAPTION"));
  // The image dialog is run through this callable. On Cancel it returns false and leaves both
  // points untouched. UpdateCommands enables the set image command only while a callable is
  // present.
  m_runFormerImageDlg = [this](const std::string& source, const std::string& working, CIntPoint& upper,
                               CIntPoint& lower) {
    CFormerImageDlg dialog(source, working, this);
    if (dialog.DoModal() != QDialog::Accepted) return false;
    upper = {dialog.m_nUpperX, dialog.m_nUpperY};
    lower = {dialog.m_nLowerX, dialog.m_nLowerY};
    return true;
  };

  m_pCanvas = new CChildViewOrdinate(this);
  SetControlId(m_pCanvas, CChildViewOrdinate::kControlId);
  // Both builders must run before the layout code: they fill m_actions and m_buttons, and the
  // button row below looks up each command there.
  BuildMenuBar();
  BuildButtons();

  m_pList = new QTreeWidget(this);
  m_pList->setColumnCount(2);
  m_pList->setHeaderLabels({Text("DLG_EDITORD_COL_NUMBER"), Text("DLG_EDITORD_COL_STATUS")});
  m_pList->setRootIsDecorated(false);
  // Several formers can be selected at once, for the colour choice and the multiple copies.
  // Whatever needs a single former checks that exactly one row is selected.
  m_pList->setSelectionMode(QAbstractItemView::ExtendedSelection);
  m_pList->setSelectionBehavior(QAbstractItemView::SelectRows);
  m_pList->setIconSize(QSize(kSwatchSize, kSwatchSize));
  m_pEditSelected = new QPushButton(Text("DLG_EDITORD_EDIT_SELECTED"), this);
  auto* showAll = new QPushButton(Text("DLG_EDITORD_SHOW_ALL"), this);
  auto* hideAll = new QPushButton(Text("DLG_EDITORD_HIDE_ALL"), this);
  m_pThickEdit = new QCheckBox(Text("DLG_EDITORD_THICK_EDIT"), this);
  m_pThickSel = new QCheckBox(Text("DLG_EDITORD_THICK_SEL"), this);
  m_pEditBlack = new QCheckBox(Text("DLG_EDITORD_EDIT_BLACK"), this);
  m_pKeepShow = new QCheckBox(Text("DLG_EDITORD_KEEP_SHOW"), this);
  m_pThickEdit->setChecked(m_bThickEdit);
  m_pThickSel->setChecked(m_bThickSel);
  m_pEditBlack->setChecked(m_bEditBlack);
  m_pKeepShow->setChecked(m_bKeepShow);
  m_pColors = new QComboBox(this);
  m_pColors->setIconSize(QSize(kSwatchSize, kSwatchSize));
  m_pTransparency = new QSlider(Qt::Horizontal, this);
  m_pTransparency->setRange(0, 255);
  m_pTransparency->setTickInterval(128);
  m_pTransparency->setTickPosition(QSlider::TicksBelow);
  m_pTransparency->setValue(128);
  m_pStatus = new QLabel(this);
  auto* close = new QPushButton(Text("DLG_EDITORD_CLOSE"), this);
  // Close carries the Cancel id and ends in reject(), which may refuse to close and which stores
  // the settings.
  SetControlId(close, IDCANCEL);
  auto* help = new QPushButton(Text("DLG_EDITORD_HELP"), this);
  SetControlId(help, IDHELP);
  // Without this, Enter in the dialog could press one of these buttons, Close among them.
  for (QPushButton* b : {m_pEditSelected, showAll, hideAll, close, help}) b->setAutoDefault(false);

  auto* buttons = new QHBoxLayout;
  // Walks kButtons rather than the map, so the row keeps the table's order and not that of the
  // command numbers.
  for (const SButton& b : kButtons) buttons->addWidget(m_buttons[b.command]);
  buttons->addStretch(1);
  auto* transparency = new QHBoxLayout;
  transparency->addWidget(new QLabel(Text("DLG_EDITORD_TRANSPARENCY"), this));
  transparency->addWidget(m_pTransparency, 1);
  auto* right = new QVBoxLayout;
  right->addLayout(transparency);
  right->addWidget(m_pList, 1);
  for (QWidget* w : std::initializer_list<QWidget*>{m_pEditSelected, showAll, hideAll, m_pThickEdit,
                                                    m_pThickSel, m_pEditBlack, m_pKeepShow})
    right->addWidget(w);
  right->addWidget(new QLabel(Text("DLG_EDITORD_COLOR"), this));
  right->addWidget(m_pColors);
  auto* middle = new QHBoxLayout;
  middle->addWidget(m_pCanvas, 1);
  middle->addLayout(right);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pStatus, 1);
  bottom->addWidget(close);
  bottom->addWidget(help);
  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(m_pMenuBar);
  layout->addLayout(buttons);
  layout->addLayout(middle, 1);
  layout->addLayout(bottom);

  connect(m_pEditSelected, &QPushButton::clicked, this, [this] { OnEditSelected(); });
  connect(m_pList, &QTreeWidget::itemDoubleClicked, this, [this] { OnEditSelected(); });
  connect(showAll, &QPushButton::clicked, this, [this] { OnShowAll(); });
  connect(hideAll, &QPushButton::clicked, this, [this] { OnHideAll(); });
  connect(close, &QPushButton::clicked, this, &CDialEditOrdinata::reject);
  connect(help, &QPushButton::clicked, this, [this] { OnHelp(); });
  // The guard keeps selection changes from drawing before the canvas has its project and document.
  connect(m_pList, &QTreeWidget::itemSelectionChanged, this, [this] {
    if (m_bInitialised) OnListSelectionChanged();
  });
  // itemChanged reports changed texts as well as check marks. FillList and OnEditSelected
  // therefore block the list's signals while they rewrite rows.
  connect(m_pList, &QTreeWidget::itemChanged, this, [this] {
    if (m_bInitialised) RefreshDrawing();
  });
  // activated comes only from a choice by the user, so showing a row's colour in the box does not
  // recolour the former.
  connect(m_pColors, &QComboBox::activated, this, [this](int i) { OnColorChosen(i); });
  // The keep-show box is left out because it does not affect the drawing; it is read when another
  // former is taken for editing and when the dialog closes.
  for (QCheckBox* box : {m_pThickEdit, m_pThickSel, m_pEditBlack}) {
    connect(box, &QCheckBox::toggled, this, [this] {
      if (!m_bInitialised) return;
      RefreshDrawing();
      RefreshIcons();
    });
  }
  // The canvas is updated once, when the slider is let go, not at every step of the drag. The
  // focus then returns to the canvas so that keys reach it again.
  connect(m_pTransparency, &QSlider::sliderReleased, this, [this] {
    m_pCanvas->SetBackgroundTransparency(m_pTransparency->value());
    m_pCanvas->RedrawCanvas();
    m_pCanvas->setFocus();
  });
  connect(m_pCanvas, &CEditCanvas::statusTextChanged, this,
          [this] { m_pStatus->setText(QString::fromStdString(m_pCanvas->GetStatusText())); });
  connect(m_pCanvas, &CChildViewOrdinate::canvasIdle, this, [this] { UpdateCommands(); });
  connect(m_pCanvas, &CChildViewOrdinate::formerChanged, this, [this] { FullRefresh(); });
}

CDialEditOrdinata::~CDialEditOrdinata() = default;

// The former being edited, looked up anew on each call rather than kept as a pointer. It is null
// without a project, so callers test the result.
COrdinata* CDialEditOrdinata::Edited() const {
  return m_pProgetto ? m_pProgetto->m_Ordinate.GetAt(m_nEdited) : nullptr;
}

// Null for commands that exist only in the menu, such as the image width steps and the multiple
// copies. Using find keeps the lookup from adding empty entries to the map.
CHoverButton* CDialEditOrdinata::GetButton(int command) const {
  const auto it = m_buttons.find(command);
  return it == m_buttons.end() ? nullptr : it->second;
}

// Every command gets its action here and is entered in m_actions. The shortcut loop, the checkable
// loop and UpdateCommands use those entries without a null test, so a command named there must
// also have a menu entry.
void CDialEditOrdinata::BuildMenuBar() {
  m_pMenuBar = new QMenuBar(this);
  const auto menu = [this](const char* title, std::initializer_list<SMenuItem> items) {
    QMenu* m = m_pMenuBar->addMenu(Text(title));
    for (const SMenuItem& item : items) {
      if (item.command < 0) {
        m->addSeparator();
        continue;
      }
      QAction* a = m->addAction(Text(item.text));
      // The command number is captured by value, because the item list is gone by the time the
      // action is triggered.
      connect(a, &QAction::triggered, this, [this, c = item.command] { OnCommand(c); });
      m_actions[item.command] = a;
    }
  };
  menu("DLG_EDITORD_MENU_EDIT", {{CMD_UNDO, "DLG_EDITORD_UNDO"}, {CMD_REDO, "DLG_EDITORD_REDO"}});
  menu("DLG_EDITORD_MENU_BACKGROUND", {{CMD_SET_IMAGE, "DLG_EDITORD_SET_IMAGE"},
                                       {CMD_DELETE_IMAGE, "DLG_EDITORD_DELETE_IMAGE"},
                                       {-1, nullptr},
                                       {CMD_SMALL_INCREASE, "DLG_EDITORD_SMALL_INCREASE"},
                                       {CMD_INCREASE, "DLG_EDITORD_INCREASE"},
                                       {CMD_BIG_INCREASE, "DLG_EDITORD_BIG_INCREASE"},
                                       {-1, nullptr},
                                       {CMD_SMALL_DECREASE, "DLG_EDITORD_SMALL_DECREASE"},
                                       {CMD_DECREASE, "DLG_EDITORD_DECREASE"},
                                       {CMD_BIG_DECREASE, "DLG_EDITORD_BIG_DECREASE"}});
  menu("DLG_EDITORD_MENU_ROUNDING", {{CMD_FILLET_UPPER, "DLG_EDITORD_FILLET_UPPER"},
                                     {CMD_CHAMFER_UPPER, "DLG_EDITORD_CHAMFER_UPPER"},
                                     {CMD_SPLINE_UPPER, "DLG_EDITORD_SPLINE_UPPER"},
                                     {CMD_FILLET_LOWER, "DLG_EDITORD_FILLET_LOWER"},
                                     {CMD_CHAMFER_LOWER, "DLG_EDITORD_CHAMFER_LOWER"},
                                     {CMD_SPLINE_LOWER, "DLG_EDITORD_SPLINE_LOWER"},
                                     {-1, nullptr},
                                     {CMD_COPY_UPPER, "DLG_EDITORD_COPY_UPPER"},
                                     {CMD_COPY_LOWER, "DLG_EDITORD_COPY_LOWER"},
                                     {-1, nullptr},
                                     {CMD_MULTI_UPPER, "DLG_EDITORD_MULTI_UPPER"},
                                     {CMD_MULTI_LOWER, "DLG_EDITORD_MULTI_LOWER"},
                                     {CMD_MULTI_ALL, "DLG_EDITORD_MULTI_ALL"}});
  menu("DLG_EDITORD_MENU_CONTROL_POINTS", {{CMD_ADD_SMOOTH, "DLG_EDITORD_ADD_SMOOTH"},
                                           {CMD_ADD_CORNER, "DLG_EDITORD_ADD_CORNER"},
                                           {CMD_DELETE_POINT, "DLG_EDITORD_DELETE_POINT"}});
  menu("DLG_EDITORD_MENU_ZOOM", {{CMD_FIT, "DLG_EDITORD_FIT"},
                                 {CMD_ZOOM_IN, "DLG_EDITORD_ZOOM_IN"},
                                 {CMD_ZOOM_OUT, "DLG_EDITORD_ZOOM_OUT"}});
  for (const auto& [command, title] : {std::pair(CMD_MEASURE, "DLG_EDITORD_MENU_MEASURE"),
                                       std::pair(CMD_PREVIEW3D, "DLG_EDITORD_MENU_PREVIEW3D")}) {
    // These two commands sit directly on the menu bar, without a submenu, but are registered like
    // the others so that UpdateCommands and the shortcuts find them.
    QAction* a = m_pMenuBar->addAction(Text(title));
    connect(a, &QAction::triggered, this, [this, c = command] { OnCommand(c); });
    m_actions[command] = a;
  }
  // The shortcuts the menu texts and tooltips name.
  for (const auto& [command, keys] :
       {std::pair(CMD_UNDO, "Ctrl+Z"), std::pair(CMD_REDO, "Ctrl+Y"), std::pair(CMD_ADD_SMOOTH, "Ctrl+A"),
        std::pair(CMD_ADD_CORNER, "Ctrl+B"), std::pair(CMD_DELETE_POINT, "Ctrl+D"),
        std::pair(CMD_FIT, "Ctrl+F"), std::pair(CMD_ZOOM_IN, "Ctrl+E"), std::pair(CMD_ZOOM_OUT, "Ctrl+O"),
        std::pair(CMD_MEASURE, "Ctrl+Q"), std::pair(CMD_PREVIEW3D, "Ctrl+R")}) {
    QAction* a = m_actions[command];
    a->setShortcut(QKeySequence(QString::fromLatin1(keys)));
    a->setShortcutContext(Qt::WindowShortcut);
    // Adding the action to the dialog itself ties its shortcut to the dialog's window and not only
    // to the menu that shows it.
    addAction(a);
  }
  // The six rounding actions carry a check mark for the former's current type. UpdateCommands sets
  // the marks, which would not show on actions that are not checkable.
  for (const int command : {CMD_FILLET_UPPER, CMD_CHAMFER_UPPER, CMD_SPLINE_UPPER, CMD_FILLET_LOWER,
                            CMD_CHAMFER_LOWER, CMD_SPLINE_LOWER})
    m_actions[command]->setCheckable(true);
}

// The buttons send the same command numbers to OnCommand as the menu does, so both ways run the
// same code. m_buttons is keyed by command for UpdateCommands.
void CDialEditOrdinata::BuildButtons() {
  for (const SButton& b : kButtons) {
    auto* button = new CHoverButton(this);
    button->setText(QString::fromUtf8(b.caption));
    button->LoadBitmap(wizard::HoverButtonBitmap(QString::fromUtf8(b.glyph)));
    button->SetToolTipText(b.tipKey ? Text(b.tipKey) : Text(b.tipId), true);
    button->setAutoDefault(false);
    connect(button, &QPushButton::clicked, this, [this, c = b.command] { OnCommand(c); });
    m_buttons[b.command] = button;
  }
}

// The order matters: the canvas gets project, document and edited former first, then the colours
// and rows are filled, and only then are the handlers released and the first drawing made.
bool CDialEditOrdinata::OnInitDialog() {
  CContextDialog::OnInitDialog();
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  // Leaves ten pixels around the dialog: the fallback area of 1024 x 768 gives a dialog of 1004 x
  // 748 at (10, 10).
  setGeometry(10, 10, area.width() - 20, area.height() - 20);
  // Remembers the undo step at opening. UpdateCommands offers Undo only above this mark, so steps
  // made before the dialog opened are not undone from here: with a mark of 5, Undo is off at step
  // 5 and on at step 6.
  m_nUndoMark = m_pProgetto ? m_pProgetto->m_Undo.GetUndoStepNumber() : -1;
  // The same value as the slider's start position in the constructor; the two have to match, since
  // the slider reports only when it is released.
  m_pCanvas->SetBackgroundTransparency(128);
  m_pCanvas->SetProject(m_pProgetto);
  m_pCanvas->SetOwnDocument(m_pDocument);
  m_pCanvas->SetDraggingPreview(true);
  m_pCanvas->SetDefaultStatusText(kIdleStatusId);
  m_pCanvas->SetSplineFormer(m_nEdited);
  m_pList->header()->resizeSection(0, kListColumnWidth);
  m_pList->header()->resizeSection(1, kListColumnWidth);
  // Colour 0 is left out, so box index i stands for colour i + 1: the first entry is colour 1, the
  // last, index 254, is colour 255. OnListSelectionChanged and OnColorChosen convert with this
  // offset.
  for (int c = 1; c <= 255; ++c)
    m_pColors->addItem(QPixmap::fromImage(Swatch(c)),
                       QString::fromStdString(CColorTable::GetColorName(c, true)));
  FillList();
  ComputeAxisRatio();
  m_pCanvas->Reset(false, false, false);
  UpdateCommands();
  // From here on the list and check box signals reach their handlers. The selection made by
  // FillList was not reported, hence the explicit call that follows.
  m_bInitialised = true;
  // The drawing, the colour of the selected row and the commands (the picture is in the document
  // only after the drawing refresh).
  OnListSelectionChanged();
  m_pCanvas->ZoomCanvasExtentsWhenSized();
  return true;
}

// ---- List ----

QImage CDialEditOrdinata::Swatch(int colour) const {
  QImage image(kSwatchSize, kSwatchSize, QImage::Format_RGB32);
  const uint32_t c = m_colors.GetColor(colour);
  // The table value holds red in the lowest byte, then green, then blue: 0x0000FF becomes
  // QColor(255, 0, 0), pure red.
  image.fill(QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF));
  QPainter p(&image);
  p.setPen(Qt::black);
  // A one pixel pen draws the right and bottom edges at x + width and y + height, so a size of 19
  // puts the frame on pixels 0 to 19 of the 20 pixel image.
  p.drawRect(0, 0, kSwatchSize - 1, kSwatchSize - 1);
  return image;
}

// Rebuilds the list with one row per former in array order. The rest of the dialog uses the row
// number as the former's index, so the rows must not be sorted or filtered.
void CDialEditOrdinata::FillList() {
  // Covers clearing, texts, check marks and the selection, so no handler sees a half-filled list.
  const QSignalBlocker block(m_pList);
  m_pList->clear();
  const int n = m_pProgetto ? m_pProgetto->m_Ordinate.GetSize() : 0;
  for (int i = 0; i < n; ++i) {
    auto* item = new QTreeWidgetItem(m_pList);
    // The shown number counts from 1: row 0 reads "#1".
    item->setText(0, QString::fromStdString(platform::FormatC("#%i", i + 1)));
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    // At the start only the edited former is checked, so the others stay off the drawing until the
    // user checks them.
    item->setCheckState(0, i == m_nEdited ? Qt::Checked : Qt::Unchecked);
    if (i == m_nEdited) item->setText(1, Text("DLG_EDITORD_EDITING"));
  }
  RefreshIcons();
  // topLevelItem gives null for an index outside the list, so an empty project ends up without a
  // selection.
  if (QTreeWidgetItem* edited = m_pList->topLevelItem(m_nEdited)) {
    edited->setSelected(true);
    m_pList->setCurrentItem(edited);
  }
}

// Redraws the colour swatch of each row. The check boxes are read first because m_bEditBlack
// decides the swatch of the edited row.
void CDialEditOrdinata::RefreshIcons() {
  ReadChecks();
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i) {
    // The project needs no test here: FillList makes no rows without one, so the loop body is then
    // not reached.
    const COrdinata* f = m_pProgetto->m_Ordinate.GetAt(i);
    const int colour = i == m_nEdited && m_bEditBlack ? kEditedColour : (f ? f->iColorCurvaEsterna : 1);
    m_pList->topLevelItem(i)->setIcon(0, QIcon(QPixmap::fromImage(Swatch(colour))));
  }
}

// The selected rows in ascending order, whatever the order in which the user clicked them.
std::vector<int> CDialEditOrdinata::GetSelectedRows() const {
  std::vector<int> rows;
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
    if (m_pList->topLevelItem(i)->isSelected()) rows.push_back(i);
  return rows;
}

// Replaces the selection; row numbers outside the list are skipped. Signals are not blocked, so
// the drawing and the commands follow the new selection.
void CDialEditOrdinata::SelectRows(const std::vector<int>& rows) {
  m_pList->clearSelection();
  for (const int r : rows)
    if (QTreeWidgetItem* item = m_pList->topLevelItem(r)) item->setSelected(true);
}

// A row that does not exist counts as unchecked.
bool CDialEditOrdinata::IsRowChecked(int row) const {
  const QTreeWidgetItem* item = m_pList->topLevelItem(row);
  return item && item->checkState(0) == Qt::Checked;
}

// Takes the state of the boxes into the members. No handler stores a toggle by itself, so code
// that depends on these members calls this first.
void CDialEditOrdinata::ReadChecks() {
  m_bThickEdit = m_pThickEdit->isChecked();
  m_bThickSel = m_pThickSel->isChecked();
  m_bEditBlack = m_pEditBlack->isChecked();
  m_bKeepShow = m_pKeepShow->isChecked();
}

// Redraws because a single selected former may be drawn thick, then brings the colour box and the
// commands in line. With no row or several rows selected the colour box keeps its last entry.
void CDialEditOrdinata::OnListSelectionChanged() {
  RefreshDrawing();
  const std::vector<int> rows = GetSelectedRows();
  m_pEditSelected->setEnabled(rows.size() == 1);
  if (rows.size() == 1) {
    const COrdinata* f = m_pProgetto->m_Ordinate.GetAt(rows[0]);
    const int colour = rows[0] == m_nEdited && m_bEditBlack ? kEditedColour : (f ? f->iColorCurvaEsterna : 1);
    const QSignalBlocker block(m_pColors);
    // Box index is colour number minus one: colour 7 is shown by entry 6.
    m_pColors->setCurrentIndex(colour - 1);
  }
  UpdateCommands();
}

void CDialEditOrdinata::OnShowAll() {
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
    m_pList->topLevelItem(i)->setCheckState(0, Qt::Checked);
  RefreshDrawing();
}

void CDialEditOrdinata::OnHideAll() {
  // The edited row keeps its check mark, since RefreshDrawing draws the edited former whatever its
  // check state.
  for (int i = 0; i < m_pList->topLevelItemCount(); ++i)
    m_pList->topLevelItem(i)->setCheckState(0, i == m_nEdited ? Qt::Checked : Qt::Unchecked);
  RefreshDrawing();
}

// Gives the chosen colour to all selected formers, index 0 meaning colour 1. The edited former
// takes it too, but its swatch stays at kEditedColour while m_bEditBlack is on.
void CDialEditOrdinata::OnColorChosen(int index) {
  if (index < 0 || !m_pProgetto) return;
  m_nColorChoice = index;
  for (const int r : GetSelectedRows())
    if (COrdinata* f = m_pProgetto->m_Ordinate.GetAt(r))
      f->iColorCurvaEsterna = static_cast<int16_t>(index + 1);
  RefreshDrawing();
  RefreshIcons();
}

// Gatekeeper for leaving a former: OnEditSelected and reject() stop when it returns false, so the
// user stays on a section that crosses itself until it is put right. Without an edited former
// there is nothing to check and it returns true.
bool CDialEditOrdinata::CheckShape() {
  const COrdinata* f = Edited();
  if (!f || f->IsSectionSimple()) return true;
  // The cancelled action may have left a trial section on the drawing.
  RefreshDrawing();
  platform::MessageBox(platform::LoadString("DLG_EDITORD_SELF_CROSSING"), platform::MsgIcon::Information);
  return false;
}

// Moves the editing to the one selected row. The former being left is settled and checked first;
// then the marks in the list, m_nEdited and the canvas change together, and the drawing is
// rebuilt.
void CDialEditOrdinata::OnEditSelected() {
  const std::vector<int> rows = GetSelectedRows();
  if (rows.size() != 1 || !m_pProgetto) return;
  // The running action has to end before the check, so that CheckShape judges the former's own
  // shape and the canvas does not carry the action over to the next former.
  m_pCanvas->CancelAction();
  if (!CheckShape()) return;
  const int row = rows[0];
  if (row == m_nEdited) return;
  ReadChecks();
  {
    // Without the block, changing the rows would start a redraw while the old and new former are
    // only half exchanged. The block ends before the refreshes below.
    const QSignalBlocker block(m_pList);
    if (QTreeWidgetItem* old = m_pList->topLevelItem(m_nEdited)) {
      old->setText(1, QString());
      // The former just left goes off the drawing unless the user asked to keep edited formers
      // shown.
      if (!m_bKeepShow) old->setCheckState(0, Qt::Unchecked);
    }
    m_nEdited = row;
    m_pCanvas->SetSplineFormer(row);
    QTreeWidgetItem* item = m_pList->topLevelItem(row);
    item->setText(1, Text("DLG_EDITORD_EDITING"));
    item->setCheckState(0, Qt::Checked);
  }
  RefreshIcons();
  // Needs the new m_nEdited, and must come before the zoom, which should fit the new former's
  // drawing rather than the old one.
  FullRefresh();
  m_pCanvas->ZoomCanvasExtents();
  ComputeAxisRatio();
  UpdateCommands();
}

// ---- Drawing ----

void CDialEditOrdinata::RefreshDrawing() {
  // Rebuilds the whole drawing from the formers as they stand, without recalculating them;
  // FullRefresh does that first. It does nothing while the document, its drawing or the project is
  // absent.
  if (!m_pDocument || !m_pDocument->m_pDrawing || !m_pProgetto) return;
  ReadChecks();
  CRBKCurves& drawing = *m_pDocument->m_pDrawing;
  drawing.RemoveAll();
  const std::vector<int> rows = GetSelectedRows();
  // Stays -1 unless exactly one row is selected, so with several selected rows the selection makes
  // no outline thick.
  const int single = rows.size() == 1 ? rows[0] : -1;
  COrdinataArray& formers = m_pProgetto->m_Ordinate;
  for (int i = 0; i < formers.GetSize(); ++i) {
    // The edited former is skipped here and drawn after the others, with its control points and
    // background picture.
    if (i == m_nEdited || !IsRowChecked(i)) continue;
    formers.GetAt(i)->DrawOutlineOnly(drawing, false, true, i == single && m_bThickSel);
  }
  if (const COrdinata* f = Edited()) {
    // Either setting is enough: with m_bThickEdit off, the edited former is still thick when it is
    // the only selected row and m_bThickSel is on.
    const bool thick = m_bThickEdit || (m_nEdited == single && m_bThickSel);
    f->DrawOnProjectDrawing(drawing, m_nEdited, false, !m_bEditBlack, thick);
    f->DrawControlPoints(m_pDocument);
    // UpdateCommands reads the document's raster to enable the image commands, so it has to run
    // after this step to see the current picture.
    f->ShowBackgroundImage(*m_pProgetto, *m_pDocument, true, true);
  }
  // The former entities were removed above, so the handles are selected anew on the rebuilt
  // drawing before it is shown.
  m_pCanvas->SelectHandles();
  m_pCanvas->RedrawCanvas();
}

// For changes to the formers' data, such as undo, redo, an edit on the canvas or a change of the
// edited former: the formers and control lines are renewed first, then the drawing is built from
// them.
void CDialEditOrdinata::FullRefresh() {
  if (!m_pProgetto) return;
  m_pProgetto->RedrawFormers(1, m_nEdited);
  m_pProgetto->m_Ordinate.DrawControlLines();
  RefreshDrawing();
}

void CDialEditOrdinata::ResetCanvas() { m_pCanvas->Reset(false, true, false); }

// Redraws after cancelling, since the cancelled action may have left trial geometry on the
// drawing.
void CDialEditOrdinata::OnEscape() {
  m_pCanvas->CancelAction();
  RefreshDrawing();
}

void CDialEditOrdinata::keyPressEvent(QKeyEvent* event) {
  // Handled before the base class because Escape would otherwise close the dialog; here it only
  // ends the running canvas action.
  if (event->key() == Qt::Key_Escape) {
    OnEscape();
    event->accept();
    return;
  }
  // The Alt combinations are swallowed.
  if (event->modifiers() & Qt::AltModifier) {
    event->accept();
    return;
  }
  CContextDialog::keyPressEvent(event);
}

void CDialEditOrdinata::wheelEvent(QWheelEvent* event) {
  // Wheel turns that reach the dialog are passed to the canvas, with the pointer's position in
  // screen coordinates.
  m_pCanvas->ZoomCanvasByWheel(event->modifiers(), event->angleDelta().y(),
                               event->globalPosition().toPoint());
  event->accept();
}

// Ends the dialog, unless the edited section crosses itself, in which case it stays open and no
// settings are written. The edits were made in the project itself, and this method takes none of
// them back.
void CDialEditOrdinata::reject() {
  m_pCanvas->CancelAction();
  if (!CheckShape()) return;
  // Needed before writing: toggling the keep-show box triggers no handler, so its member may be
  // out of date.
  ReadChecks();
  const CIniFile ini;
  ini.WriteInt(kSection, "ThickEdit", m_bThickEdit ? 1 : 0);
  ini.WriteInt(kSection, "ThickSel", m_bThickSel ? 1 : 0);
  ini.WriteInt(kSection, "EditBlack", m_bEditBlack ? 1 : 0);
  ini.WriteInt(kSection, "KeepShow", m_bKeepShow ? 1 : 0);
  CContextDialog::reject();
}

// ---- Commands ----

void CDialEditOrdinata::UpdateCommands() {
  if (!m_pProgetto) return;
  const COrdinata* f = Edited();
  // Roundings exist only for quadrilateral formers; for the others the rounding buttons are hidden
  // and their menu entries disabled.
  const bool rounded = f && f->TipoOrdinata == kFormerQuadrilateral;
  const bool raster = m_pDocument && !m_pDocument->m_Raster.m_strRasterFile.empty();
  const std::vector<int> rows = GetSelectedRows();
  // The selected rows without the edited one, which are the targets of the multiple copies. With
  // former 2 edited and rows 2 and 5 selected, this holds just 5.
  std::vector<int> others;
  for (const int r : rows)
    if (r != m_nEdited) others.push_back(r);
  const COrdinata* selected = rows.size() == 1 ? m_pProgetto->m_Ordinate.GetAt(rows[0]) : nullptr;
  // Copying a rounding here needs exactly one selected row other than the edited one, both formers
  // being quadrilaterals. With former 2 edited, selecting row 5 alone can allow it; selecting rows
  // 2 and 5 does not, though the multiple copies are then enabled.
  const bool singleCopy = rows.size() == 1 && rows[0] != m_nEdited && rounded && selected &&
                          selected->TipoOrdinata == kFormerQuadrilateral;
  // Control points can be edited as soon as either the upper or the lower rounding is a custom
  // spline.
  const bool controlPoints = rounded && (f->TipoRound0 == kRoundCustom || f->TipoRound1 == kRoundCustom);

  std::map<int, bool> enabled;
  enabled[CMD_UNDO] = m_pProgetto->CanUndo() && m_pProgetto->m_Undo.GetUndoStepNumber() > m_nUndoMark;
  enabled[CMD_REDO] = m_pProgetto->CanRedo() != 0;
  enabled[CMD_SET_IMAGE] = static_cast<bool>(m_runFormerImageDlg);
  for (const int c : {CMD_DELETE_IMAGE, CMD_SMALL_INCREASE, CMD_INCREASE, CMD_BIG_INCREASE,
                      CMD_SMALL_DECREASE, CMD_DECREASE, CMD_BIG_DECREASE})
    enabled[c] = raster;
  const int kinds[6] = {kRoundFillet, kRoundChamfer, kRoundCustom, kRoundFillet, kRoundChamfer, kRoundCustom};
  const int roundingCommands[6] = {CMD_FILLET_UPPER, CMD_CHAMFER_UPPER, CMD_SPLINE_UPPER,
                                   CMD_FILLET_LOWER, CMD_CHAMFER_LOWER, CMD_SPLINE_LOWER};
  for (int i = 0; i < 6; ++i) {
    // The first three entries belong to the upper rounding, the last three to the lower one.
    // Without a former the value -1 leaves all six unchecked.
    const int current = f ? (i < 3 ? f->TipoRound0 : f->TipoRound1) : -1;
    QAction* a = m_actions[roundingCommands[i]];
    // The type in use is checked and disabled in the menu: with an upper fillet, that entry is
    // ticked and grey while chamfer and spline can be chosen. The picture buttons stay enabled for
    // all types, so they can send the current type again.
    a->setEnabled(rounded && current != kinds[i]);
    a->setChecked(current == kinds[i]);
    m_buttons[roundingCommands[i]]->setVisible(rounded);
    m_buttons[roundingCommands[i]]->setEnabled(rounded);
  }
  enabled[CMD_COPY_UPPER] = enabled[CMD_COPY_LOWER] = singleCopy;
  enabled[CMD_MULTI_UPPER] = enabled[CMD_MULTI_LOWER] = enabled[CMD_MULTI_ALL] = !others.empty();
  for (const int c : {CMD_ADD_SMOOTH, CMD_ADD_CORNER, CMD_DELETE_POINT}) enabled[c] = controlPoints;
  // Applies the collected states to the menu and, where a command has one, to its button. The
  // rounding commands are not in this map because their menu entries and buttons follow different
  // rules.
  for (const auto& [command, on] : enabled) {
    m_actions[command]->setEnabled(on);
    if (CHoverButton* b = GetButton(command)) b->setEnabled(on);
  }
  // These buttons disappear when they do not apply instead of turning grey. Each of them must be
  // listed in kButtons, as the lookup is used without a null test.
  for (const int c : {CMD_COPY_UPPER, CMD_COPY_LOWER, CMD_ADD_SMOOTH, CMD_ADD_CORNER, CMD_DELETE_POINT})
    m_buttons[c]->setVisible(enabled[c]);
  m_pEditSelected->setEnabled(rows.size() == 1);
}

// Common entry for menu, shortcuts and picture buttons. It tests only for the project; whether a
// command applies at the moment is decided by the enabled states from UpdateCommands.
void CDialEditOrdinata::OnCommand(int command) {
  if (!m_pProgetto) return;
  switch (command) {
    case CMD_UNDO:
    case CMD_REDO:
      if (command == CMD_UNDO)
        m_pProgetto->Undo();
      else
        m_pProgetto->Redo();
      // Undo and redo change the formers behind the canvas, so the drawing is renewed first, then
      // the commands, which depend on the step number and the former's types, and last the canvas
      // state.
      FullRefresh();
      UpdateCommands();
      ResetCanvas();
      break;
    case CMD_SET_IMAGE:
      SetBackgroundImage();
      break;
    case CMD_DELETE_IMAGE:
      DeleteBackgroundImage();
      break;
    case CMD_SMALL_INCREASE:
      // The six width commands differ only in the signed amount: 1, 5 or 20 to widen the picture,
      // the same amounts negative to narrow it.
      ChangeImageWidth(1.0);
      break;
    case CMD_INCREASE:
      ChangeImageWidth(5.0);
      break;
    case CMD_BIG_INCREASE:
      ChangeImageWidth(20.0);
      break;
    case CMD_SMALL_DECREASE:
      ChangeImageWidth(-1.0);
      break;
    case CMD_DECREASE:
      ChangeImageWidth(-5.0);
      break;
    case CMD_BIG_DECREASE:
      ChangeImageWidth(-20.0);
      break;
    case CMD_FILLET_UPPER:
    case CMD_CHAMFER_UPPER:
      SetRounding(true, command == CMD_FILLET_UPPER ? kRoundFillet : kRoundChamfer);
      break;
    case CMD_FILLET_LOWER:
    case CMD_CHAMFER_LOWER:
      SetRounding(false, command == CMD_FILLET_LOWER ? kRoundFillet : kRoundChamfer);
      break;
    case CMD_SPLINE_UPPER:
    case CMD_SPLINE_LOWER:
      UseCustomSpline(command == CMD_SPLINE_UPPER);
      break;
    case CMD_COPY_UPPER:
    case CMD_COPY_LOWER:
      CopyRoundingHere(command == CMD_COPY_UPPER);
      break;
    case CMD_MULTI_UPPER:
    case CMD_MULTI_LOWER:
      MultipleCopyRounding(command == CMD_MULTI_UPPER);
      break;
    case CMD_MULTI_ALL:
      CopyAllSettings();
      break;
    case CMD_ADD_SMOOTH:
      m_pCanvas->StartAddSmoothPoint();
      break;
    case CMD_ADD_CORNER:
      m_pCanvas->StartAddCornerPoint();
      break;
    case CMD_DELETE_POINT:
      m_pCanvas->StartDeletePoint();
      break;
    case CMD_FIT:
      m_pCanvas->ZoomCanvasExtents();
      break;
    case CMD_ZOOM_IN:
      m_pCanvas->ZoomCanvasAtCursor(wizard::kZoomIn, false);
      break;
    case CMD_ZOOM_OUT:
      m_pCanvas->ZoomCanvasAtCursor(wizard::kButtonZoomOut, false);
      break;
    case CMD_MEASURE:
      m_pCanvas->StartMeasure();
      break;
    case CMD_PREVIEW3D: {
      const std::vector<int> rows = GetSelectedRows();
      const COrdinata* f = rows.size() == 1 ? m_pProgetto->m_Ordinate.GetAt(rows[0]) : nullptr;
      // Passes the Id of the single selected former, not its row number, and -1 when no row or
      // several rows are selected.
      m_pProgetto->PreviewFormers3D(f ? f->Id : -1);
      break;
    }
    default:
      break;
  }
}
