// Dialog 490: the outline editor with its buttons, menu 133, keys, status line and slider.
#include "wizard/OutlineEditorDlg.h"

#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScreen>
#include <QSlider>
#include <QVBoxLayout>

#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "project/Outlines.h"
#include "project/Progetto.h"
#include "ui/ContextHelp.h"
#include "ui/GradientButton.h"
#include "ui/UiText.h"
#include "wizard/CanvasCommon.h"
#include "wizard/ChildViewOutlines.h"
#include "wizard/FullScreenPreviewDlg.h"

namespace {

// The question reject asks before edits are dropped.
constexpr unsigned kMsgExitWithoutSaving = 64072;
// Handed to SetUndoLimit when the dialog opens and again on OK; both calls also start a fresh
// history.
constexpr int kUndoLimit = 100;
// Near the middle of the slider's range of 0 to 255. It is the start position, the tick spacing
// and the first fade value of the canvas.
constexpr int kFadeStart = 128;

using ui::Text;

// One row describes one tool button: its control id, its text with the Alt key, the sign drawn on
// its bitmap, the string id of its tooltip and the command it sends. Menu items send the same
// commands, so both routes meet in OnCommand.
struct SHoverDef {
  int id;
  const char* text;
  const char* glyph;
  unsigned tip;
  int command;
};

// In the dialog's order: measure, undo, redo, add smooth, add corner, delete, fit, zoom in, zoom out.
constexpr SHoverDef kHoverButtons[] = {
    {COutlineEditorDlg::IDC_MEASURE, "&Q", "Q", 64127, COutlineEditorDlg::ID_MEASURE},
    {COutlineEditorDlg::IDC_UNDO, "&Z", "↶", 64107, COutlineEditorDlg::ID_UNDO},
    {COutlineEditorDlg::IDC_REDO, "&Y", "↷", 64108, COutlineEditorDlg::ID_REDO},
    {COutlineEditorDlg::IDC_ADD_SMOOTH, "&A", "A", 64109, COutlineEditorDlg::ID_ADD_SMOOTH},
    {COutlineEditorDlg::IDC_ADD_CORNER, "&B", "B", 64110, COutlineEditorDlg::ID_ADD_CORNER},
    {COutlineEditorDlg::IDC_DELETE_POINT, "&D", "D", 64111, COutlineEditorDlg::ID_DELETE_POINT},
    {COutlineEditorDlg::IDC_FIT, "&F", "F", 64094, COutlineEditorDlg::ID_FIT},
    {COutlineEditorDlg::IDC_ZOOM_IN, "&E", "+", 64095, COutlineEditorDlg::ID_ZOOM_IN},
    {COutlineEditorDlg::IDC_ZOOM_OUT, "&O", "−", 64096, COutlineEditorDlg::ID_ZOOM_OUT},
};

}  // namespace

// Builds the controls and wires them; what depends on the drawing (slider, snapshot, undo history)
// waits for OnInitDialog.
COutlineEditorDlg::COutlineEditorDlg(CProgetto* project, QWidget* parent)
    : CContextDialog(IDD, parent), m_pProgetto(project) {
  setWindowTitle(Text("DLG490_CAPTION"));

  m_pMenu = new QMenuBar(this);
  QMenu* edit = m_pMenu->addMenu(Text("MENU133_EDIT"));
  AddMenuCommand(edit, ID_UNDO, "MENU133_33152");
  AddMenuCommand(edit, ID_REDO, "MENU133_33227");
  QMenu* points = m_pMenu->addMenu(Text("MENU133_CONTROL_POINTS"));
  AddMenuCommand(points, ID_ADD_SMOOTH, "MENU133_32783");
  AddMenuCommand(points, ID_ADD_CORNER, "MENU133_32784");
  AddMenuCommand(points, ID_DELETE_POINT, "MENU133_32785");
  QMenu* zoom = m_pMenu->addMenu(Text("MENU133_ZOOM"));
  AddMenuCommand(zoom, ID_FIT, "MENU133_32773");
  AddMenuCommand(zoom, ID_ZOOM_IN, "MENU133_32774");
  AddMenuCommand(zoom, ID_ZOOM_OUT, "MENU133_32775");
  // A null menu puts the command directly on the menu bar. It has to be added before the next
  // statement, which looks its action up and uses it without a null check.
  AddMenuCommand(nullptr, ID_MEASURE, "MENU133_32791");
  // The measure key is not in the menu text: bound as its tooltip promises.
  GetMenuAction(ID_MEASURE)->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

  auto* tools = new QHBoxLayout;
  for (const SHoverDef& def : kHoverButtons) {
    auto* b = new CHoverButton(this);
    b->setText(QString::fromUtf8(def.text));
    b->LoadBitmap(wizard::HoverButtonBitmap(QString::fromUtf8(def.glyph)));
    SetControlId(b, def.id);
    m_buttons[def.id] = b;
    // Copied so that each button's handler keeps its own command number after the loop has moved
    // on.
    const int command = def.command;
    connect(b, &QPushButton::clicked, this, [this, command] { OnCommand(command); });
    tools->addWidget(b);
  }
  m_pShowFormers = new QCheckBox(Text("DLG490_SHOW_FORMERS"), this);
  SetControlId(m_pShowFormers, IDC_SHOW_FORMERS);
  tools->addWidget(m_pShowFormers);
  tools->addStretch(1);
  m_pSliderLabel = new QLabel(Text("DLG490_TRANSPARENCY"), this);
  SetControlId(m_pSliderLabel, IDC_TRANSPARENCY_LABEL);
  m_pSlider = new QSlider(Qt::Horizontal, this);
  SetControlId(m_pSlider, IDC_SLIDER);
  m_pSlider->setFixedWidth(160);
  tools->addWidget(m_pSliderLabel);
  tools->addWidget(m_pSlider);

  m_pEditor = new CChildViewOutlines(this);
  SetControlId(m_pEditor, CChildViewOutlines::kControlId);
  m_pEditor->SetProject(project);

  m_pStatus = new QLabel(this);
  SetControlId(m_pStatus, IDC_STATUS);
  auto* ok = new QPushButton("OK", this);
  auto* cancel = new QPushButton(ui::Text("WIZARD_CANCEL"), this);
  auto* help = new QPushButton(ui::Text("WIZARD_HELP"), this);
  SetControlId(ok, IDOK);
  SetControlId(cancel, IDCANCEL);
  SetControlId(help, IDHELP);
  m_buttons[IDOK] = ok;
  m_buttons[IDCANCEL] = cancel;
  m_buttons[IDHELP] = help;
  // Qt makes push buttons in a dialog auto-default, so Enter could press one of them and close the
  // editor in the middle of an edit.
  for (QPushButton* b : {ok, cancel, help}) b->setAutoDefault(false);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(m_pStatus, 1);
  bottom->addWidget(cancel);
  bottom->addWidget(ok);
  bottom->addWidget(help);

  auto* layout = new QVBoxLayout(this);
  layout->setMenuBar(m_pMenu);
  layout->setContentsMargins(10, 4, 10, 10);
  layout->addLayout(tools);
  layout->addWidget(m_pEditor, 1);
  layout->addLayout(bottom);

  connect(ok, &QPushButton::clicked, this, &COutlineEditorDlg::accept);
  connect(cancel, &QPushButton::clicked, this, &COutlineEditorDlg::reject);
  connect(help, &QPushButton::clicked, this, &CContextDialog::OnHelp);
  connect(m_pShowFormers, &QCheckBox::toggled, this, &COutlineEditorDlg::OnShowFormers);
  connect(m_pSlider, &QSlider::valueChanged, this, &COutlineEditorDlg::OnSliderMoved);
  // The canvas reports each change that may affect the history, which keeps the menu items and
  // buttons right after edits made with the mouse.
  connect(m_pEditor, &CChildViewOutlines::stateChanged, this, &COutlineEditorDlg::UpdateUndoRedo);
  connect(m_pEditor, &CEditCanvas::statusTextChanged, this,
          [this] { m_pStatus->setText(QString::fromStdString(m_pEditor->GetStatusText())); });
  // Installed on the application, so keys are seen whichever control has the focus. The destructor
  // has to take it off again.
  qApp->installEventFilter(this);
}

COutlineEditorDlg::~COutlineEditorDlg() { qApp->removeEventFilter(this); }

void COutlineEditorDlg::AddMenuCommand(QMenu* menu, int command, const char* key) {
  // The text after the tab names the command's key, which is bound to it.
  const QString text = Text(key);
  // A text such as "Undo", tab, "Ctrl+Z" gives the label "Undo" and the shortcut Ctrl+Z. Without a
  // tab the key part is empty and no shortcut is bound.
  const QString label = text.section('\t', 0, 0), keys = text.section('\t', 1);
  QAction* action = menu ? menu->addAction(label) : m_pMenu->addAction(label);
  if (!keys.isEmpty()) action->setShortcut(QKeySequence(keys));
  action->setShortcutContext(Qt::WindowShortcut);
  // The action is added to the dialog as well as the menu, so its shortcut belongs to the dialog
  // window.
  addAction(action);
  connect(action, &QAction::triggered, this, [this, command] { OnCommand(command); });
  m_actions[command] = action;
}

QAction* COutlineEditorDlg::GetMenuAction(int command) const {
  // An unknown command gives null. UpdateUndoRedo relies on undo and redo having been added by the
  // constructor.
  const auto it = m_actions.find(command);
  return it == m_actions.end() ? nullptr : it->second;
}

QPushButton* COutlineEditorDlg::Button(int id) const {
  const auto it = m_buttons.find(id);
  return it == m_buttons.end() ? nullptr : it->second;
}

bool COutlineEditorDlg::OnInitDialog() {
  CContextDialog::OnInitDialog();

  // Enlarged to the work area less 20 pixels; the layouts carry the controls along.
  const QScreen* screen = QGuiApplication::primaryScreen();
  // A work area of 1920 by 1040 gives a dialog of 1900 by 1020 placed at 10, 10. Without a screen,
  // 1024 by 768 is assumed.
  const QRect area = screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768);
  setGeometry(10, 10, area.width() - 20, area.height() - 20);

  CDocCadData* doc = m_pEditor->GetDoc();
  // The slider sets the canvas fade, so it is shown only when the document holds a raster image.
  const bool raster = doc && doc->m_Raster.HasImage();
  m_pSliderLabel->setVisible(raster);
  m_pSlider->setVisible(raster);
  if (!m_pProgetto || m_pProgetto->m_Ordinate.GetSize() < 2) m_pShowFormers->setVisible(false);

  // Setting the range and value would otherwise call OnSliderMoved, which redraws the canvas and
  // takes the focus while the dialog is still being set up. The fade is therefore set by hand
  // below.
  m_pSlider->blockSignals(true);
  m_pSlider->setRange(0, 255);
  m_pSlider->setValue(kFadeStart);
  m_pSlider->blockSignals(false);
  m_pSlider->setTickInterval(kFadeStart);
  m_pSlider->setTickPosition(QSlider::TicksBelow);
  m_pEditor->m_nFade = kFadeStart;

  for (const SHoverDef& def : kHoverButtons)
    static_cast<CHoverButton*>(m_buttons[def.id])
        ->SetToolTipText(QString::fromStdString(platform::LoadString(def.tip)), true);

  if (doc) {
    CRBKCurves& drawing = doc->GetDrawing();
    // Taken before the grips are marked and before any edit, so reject can put back the drawing as
    // the dialog found it.
    platform::CMemoryFile snapshot;
    drawing.Save(snapshot, false, false);
    m_snapshot = snapshot.Detach();
    m_pEditor->SelectEditableOutlines();
    DrawOutlineBaseLines(drawing, m_pEditor->m_ReferenceLines);
  }
  m_pEditor->ResetState(false, false, false);
  // The history starts empty here, so a later CanUndo means that something was edited in this
  // dialog. The buttons are refreshed after this to match.
  if (doc) doc->SetUndoLimit(kUndoLimit);
  UpdateUndoRedo();
  return true;
}

void COutlineEditorDlg::showEvent(QShowEvent* event) {
  CContextDialog::showEvent(event);
  // The scroll sizes are fitted on the first showing only; a later show event must not reset the
  // user's view. The layout is activated first because the canvas has its real size only after
  // that.
  if (m_bSized) return;
  m_bSized = true;
  layout()->activate();
  wizard::FitScrollSizesToCanvas(*m_pEditor);
}

void COutlineEditorDlg::OnCommand(int id) {
  switch (id) {
    case ID_UNDO:
      m_pEditor->Undo();
      UpdateUndoRedo();
      break;
    case ID_REDO:
      m_pEditor->Redo();
      UpdateUndoRedo();
      break;
    case ID_ADD_SMOOTH:
      m_pEditor->StartAddSmooth();
      break;
    case ID_ADD_CORNER:
      m_pEditor->StartAddCorner();
      break;
    case ID_DELETE_POINT:
      m_pEditor->StartDeleteOrSmooth();
      break;
    case ID_MEASURE:
      m_pEditor->StartMeasure();
      break;
    case ID_FIT:
      m_pEditor->ZoomCanvasExtents();
      break;
    case ID_ZOOM_IN:
      m_pEditor->ZoomCanvasAtCursor(wizard::kZoomIn, false);
      break;
    case ID_ZOOM_OUT:
      m_pEditor->ZoomCanvasAtCursor(wizard::kButtonZoomOut, false);
      break;
    default:
      break;
  }
}

void COutlineEditorDlg::UpdateUndoRedo() {
  const bool undo = m_pEditor->CanUndo(), redo = m_pEditor->CanRedo();
  // Disabling the action also switches off its shortcut, so the undo and redo keys do nothing when
  // the history has no step to offer.
  GetMenuAction(ID_UNDO)->setEnabled(undo);
  GetMenuAction(ID_REDO)->setEnabled(redo);
  Button(IDC_UNDO)->setEnabled(undo);
  Button(IDC_REDO)->setEnabled(redo);
}

void COutlineEditorDlg::OnShowFormers() {
  // The choice is passed on as layer flags of the project, so a repaint is enough to show or hide
  // the formers.
  m_nShowFormers = m_pShowFormers->isChecked() ? 1 : 0;
  if (m_pProgetto) m_pProgetto->SetFormersLayerFlags(m_nShowFormers, 0);
  m_pEditor->viewport()->update();
}

void COutlineEditorDlg::OnSliderMoved(int position) {
  m_pEditor->m_nFade = position;
  m_pEditor->RedrawCanvas();
  // The focus goes back to the canvas, so the arrow keys do not go on moving the slider.
  m_pEditor->setFocus();
}

void COutlineEditorDlg::wheelEvent(QWheelEvent* event) {
  // Catches wheel turns that reach the dialog and zooms about the pointer. The position is passed
  // in screen coordinates because the event belongs to the dialog and not to the canvas.
  m_pEditor->ZoomByWheel(event->angleDelta().y(), event->globalPosition().toPoint());
  CContextDialog::wheelEvent(event);
}

bool COutlineEditorDlg::eventFilter(QObject* watched, QEvent* event) {
  bool escape = false;
  const bool taken = wizard::FilterEditorDialogKeys(watched, event, this, escape);
  // Escape drops the running action in the canvas, and a drag springs back. A key that the filter
  // has taken goes no further.
  if (escape) m_pEditor->CancelAction();
  return taken || CContextDialog::eventFilter(watched, event);
}

void COutlineEditorDlg::accept() {
  if (CDocCadData* doc = m_pEditor->GetDoc()) {
    CRBKCurves& drawing = doc->GetDrawing();
    // The edits were made in the project's own drawing, so OK has nothing to copy. It only removes
    // the deleted entities for good and clears the grip marks.
    drawing.PurgeDeleted();
    drawing.SelectAll(false, 0);
    // The steps name entities that the purge removed: the history starts again from here.
    doc->SetUndoLimit(kUndoLimit);
  }
  CContextDialog::accept();
}

void COutlineEditorDlg::reject() {
  // Asks only when there is something to undo. Any answer but yes keeps the dialog open with the
  // edits in place.
  if (m_pEditor->CanUndo() && platform::MessageBox(kMsgExitWithoutSaving, platform::MsgIcon::Question,
                                                   platform::MsgButtons::YesNo) != platform::IDYES)
    return;
  // The snapshot is empty when there was no document at the start, and then nothing is read back.
  // Otherwise the whole drawing returns to its state at opening, whatever the undo history still
  // holds.
  if (CDocCadData* doc = m_pEditor->GetDoc(); doc && !m_snapshot.empty()) {
    platform::CMemoryFile snapshot(m_snapshot);
    try {
      doc->GetDrawing().Load(snapshot, false, true, false, false);
    } catch (const platform::CFileException&) {
      // The snapshot is our own stream of the drawing; it reads back whole.
    }
    // As on OK, no entity keeps its grip marks once the dialog is gone.
    doc->GetDrawing().SelectAll(false, 0);
  }
  CContextDialog::reject();
}

void COutlineEditorDlg::closeEvent(QCloseEvent* event) {
  // Closing the window takes the same way as Cancel. The event is ignored so that the window stays
  // when the user answers no; on yes, reject closes the dialog itself.
  event->ignore();
  reject();
}
