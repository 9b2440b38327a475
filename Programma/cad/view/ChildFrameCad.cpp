// The CAD child frame, its view window and its command-line panel.
#include "cad/view/ChildFrameCad.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMainWindow>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyleHints>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <iterator>

#include "cad/dialogs/AttributeInputDlg.h"
#include "cad/dialogs/CadInfoDlg.h"
#include "cad/dialogs/CalculatorDlg.h"
#include "cad/dialogs/CommandAliasesWnd.h"
#include "cad/view/ContextMenuCad.h"
#include "cad/view/DocCad.h"
#include "cad/view/DrawAidsBarCad.h"
#include "cad/view/EntityCommandsBinding.h"
#include "cad/view/FrameHooks.h"
#include "cad/view/MenuBindingCad.h"
#include "cad/view/MenuCommands.h"
#include "cad/view/SelectObjectBlink.h"
#include "documents/DocCadData.h"
#include "drawing/model/ColorPalette.h"
#include "shell/CommandCatalog.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "ui/ComboBoxSuper.h"
#include "ui/MainWindow.h"
#include "ui/ToolBarEx.h"

namespace {

// Puts a CViewCad on screen: a scroll-area window turns Qt mouse, key, wheel and scroll events
// into calls on the view and paints the image it renders, and the frame stacks that window above
// the command-line panel. OnCreateClient links view, panel, menu binding and hooks before the
// view's first update. While active, the frame lends its view to main-window parts and globals,
// such as the format combos, the colour table and the length tolerance. The old frame must be
// deactivated before the next is activated, or the saved colour table is put back over the new
// one.
constexpr int kTimer1Ms = 100;
constexpr int kTimer2Ms = 250;
constexpr int kCommandLineRowHeight = 60;
constexpr int kMinViewRowHeight = 10;
// Put into the global options when a frame is deactivated; an active frame uses its document's own
// tolerance.
constexpr double kDefaultTolerance = 0.02;
// The main, modify, snap and format toolbars of a CAD frame.
constexpr int kCadToolBars[] = {278, 294, 295, 325};
// F1: the help of the running command.
constexpr unsigned kIdHelp = 57670;

// Every toolbar hidden without storing, then the CAD toolbars as their stored flags say.
void ShowCadToolBars(IMainWindow& mainFrame) {
  mainFrame.HideAllToolBars();
  // The last argument is true for the final array entry alone, here index 3 with bar 325; a bar
  // appended to the array takes that role over.
  for (int id : kCadToolBars)
    mainFrame.SetToolBarVisibility(id, -2, id == kCadToolBars[std::size(kCadToolBars) - 1]);
}

}  // namespace

// ---- Command-line panel

CCommandLinePanel::CCommandLinePanel(QWidget* parent) : CEditPanelWnd(parent) {
  setObjectName("CommandLine");
  BindPanel(m_Panel, static_cast<uint32_t>(g_Options.m_crCadEditViewText),
            static_cast<uint32_t>(g_Options.m_crCadEditViewBack));
  m_Panel.OnInitialUpdate();
}

void CCommandLinePanel::SetView(CViewCad* view) {
  // The hook holds a plain pointer, so it is emptied first: passing null detaches the panel from a
  // view that is about to go.
  m_fnViewCommand = nullptr;
  if (view) m_fnViewCommand = [view](unsigned command) { view->OnCommand(command); };
}

void CCommandLinePanel::ApplyOptions() {
  // The constructor reads these colours once, so a change of the options needs this call to show.
  ApplyStyle(static_cast<uint32_t>(g_Options.m_crCadEditViewText),
             static_cast<uint32_t>(g_Options.m_crCadEditViewBack));
}

std::string CCommandLinePanel::GetText() const { return toPlainText().toStdString(); }

// ---- View window

CViewCadWnd::CViewCadWnd(std::unique_ptr<CViewCad> view, QWidget* parent)
    : QAbstractScrollArea(parent), m_pView(std::move(view)) {
  setObjectName("CadView");
  // Needed for the window to receive key presses after a click or Tab.
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves just while a button is held, and the view would not follow
  // a free pointer.
  viewport()->setMouseTracking(true);
  // The view's image covers the viewport, so Qt can skip erasing the background, which avoids
  // flicker.
  viewport()->setAttribute(Qt::WA_OpaquePaintEvent);
  // Permanent bars keep the viewport size independent of the scroll range. Bars that came and went
  // would resize the viewport during SyncScrollBars, and the resize would sync again.
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  m_pView->m_fnUpdateWindow = [this] {
    SyncScrollBars();
    viewport()->update();
  };
  m_pView->m_fnRefreshCursor = [] { QCursor::setPos(QCursor::pos()); };
  m_pView->m_fnTrackContextMenu = [this](const std::vector<std::pair<unsigned, std::string>>& options, int x,
                                         int y) {
    return TrackCadContextMenu(viewport(), *m_pView, options, x, y);
  };
  // The view works in viewport pixels while QCursor wants screen positions, hence the mapping.
  m_pView->m_FrameHooks.m_fnWarpPointer = [this](int x, int y) {
    if (viewport()->isVisible()) QCursor::setPos(viewport()->mapToGlobal(QPoint(x, y)));
  };
  // Double clicks reach the view as plain presses, so it needs the platform's interval to
  // recognise them from the ticks.
  m_pView->m_nDoubleClickMs =
      static_cast<uint32_t>(QGuiApplication::styleHints()->mouseDoubleClickInterval());
  m_pView->m_FrameHooks.m_fnSetCapture = [this](bool on) {
    // Qt lets visible widgets alone grab the mouse.
    if (!viewport()->isVisible()) return;
    on ? viewport()->grabMouse() : viewport()->releaseMouse();
  };
  m_pView->m_FrameHooks.m_fnStatusText = [this](const std::string& text) {
    // The top-level window is looked up at each call, so the text is dropped quietly while the
    // frame sits in something other than a QMainWindow.
    if (auto* main = qobject_cast<QMainWindow*>(window()))
      main->statusBar()->showMessage(QString::fromStdString(text));
  };
  // This signal comes after the slider position has moved but before the value changes, which lets
  // OnScrollAction put the view's own position in its place.
  connect(horizontalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int a) { OnScrollAction(true, a); });
  connect(verticalScrollBar(), &QScrollBar::actionTriggered, this,
          [this](int a) { OnScrollAction(false, a); });
  connect(&m_Timer1, &QTimer::timeout, this, [this] { m_pView->OnTimer(CViewport::kTimer1); });
  connect(&m_Timer2, &QTimer::timeout, this, [this] { m_pView->OnTimer(CViewport::kTimer2); });
}

CViewCadWnd::~CViewCadWnd() {
  // Stopped before OnDestroy so that no tick reaches a view that has been shut down.
  m_Timer1.stop();
  m_Timer2.stop();
  m_pView->OnDestroy();
}

void CViewCadWnd::InitialUpdate() {
  // The size goes in ahead of the first update, so the view does not start from an unset client
  // area.
  m_pView->SetClientSize(viewport()->width(), viewport()->height());
  m_pView->OnInitialUpdate();
  // Read after OnInitialUpdate: a nonzero id is the view's request for that timer, and zero leaves
  // it stopped.
  if (m_pView->m_Viewport.m_nTimer1) m_Timer1.start(kTimer1Ms);
  if (m_pView->m_Viewport.m_nTimer2) m_Timer2.start(kTimer2Ms);
  SyncScrollBars();
}

void CViewCadWnd::SyncScrollBars() {
  // Marks the setters below as the program's own, so OnScrollAction does not take them for
  // scrolling by the user.
  m_bSyncing = true;
  QScrollBar* h = horizontalScrollBar();
  QScrollBar* v = verticalScrollBar();
  // The range precedes the value, because Qt clamps a value to the current range: moving to 300
  // while the old maximum is still 100 would stop at 100.
  h->setRange(0, m_pView->GetMaxScrollX());
  // Steps stay at 1 or more even when the client area has no size yet.
  h->setPageStep(std::max(1, m_pView->GetClientWidth()));
  h->setSingleStep(std::max(1, m_pView->GetLineX()));
  h->setValue(m_pView->GetScrollX());
  v->setRange(0, m_pView->GetMaxScrollY());
  v->setPageStep(std::max(1, m_pView->GetClientHeight()));
  v->setSingleStep(std::max(1, m_pView->GetLineY()));
  v->setValue(m_pView->GetScrollY());
  m_bSyncing = false;
}

void CViewCadWnd::OnScrollAction(bool horizontal, int action) {
  if (m_bSyncing) return;
  QScrollBar* bar = horizontal ? horizontalScrollBar() : verticalScrollBar();
  // One set of codes serves both bars; the SB_HORZ or SB_VERT passed along tells them apart. The
  // -1 does not reach the view, since unknown actions return.
  int code = -1;
  switch (action) {
    case QAbstractSlider::SliderSingleStepSub:
      code = SB_LINEUP;
      break;
    case QAbstractSlider::SliderSingleStepAdd:
      code = SB_LINEDOWN;
      break;
    case QAbstractSlider::SliderPageStepSub:
      code = SB_PAGEUP;
      break;
    case QAbstractSlider::SliderPageStepAdd:
      code = SB_PAGEDOWN;
      break;
    case QAbstractSlider::SliderToMinimum:
      code = SB_TOP;
      break;
    case QAbstractSlider::SliderToMaximum:
      code = SB_BOTTOM;
      break;
    case QAbstractSlider::SliderMove:
      code = SB_THUMBTRACK;
      break;
    default:
      return;
  }
  // The slider position is passed because the bar's value still holds the old place at this
  // moment.
  m_pView->OnScroll(horizontal ? SB_HORZ : SB_VERT, code, bar->sliderPosition());
  // The view decides the position; the bar shows it.
  bar->setSliderPosition(horizontal ? m_pView->GetScrollX() : m_pView->GetScrollY());
  m_pView->OnPaint();
  SyncScrollBars();
  viewport()->update();
}

void CViewCadWnd::paintEvent(QPaintEvent*) {
  // Catches a size the view has not been told of, so its image matches the area about to be
  // painted.
  if (m_pView->GetClientWidth() != viewport()->width() || m_pView->GetClientHeight() != viewport()->height())
    m_pView->SetClientSize(viewport()->width(), viewport()->height());
  // Renders into the view's image, which must be finished before it is copied to the window below.
  m_pView->OnPaint();
  QPainter painter(viewport());
  painter.drawImage(0, 0, m_pView->GetWindowImage());
}

void CViewCadWnd::resizeEvent(QResizeEvent* event) {
  QAbstractScrollArea::resizeEvent(event);
  m_pView->SetClientSize(viewport()->width(), viewport()->height());
  SyncScrollBars();
}

// Key and wheel calls carry no SMouseInput, so Shift and Ctrl go to the view through m_Keys
// instead.
void CViewCadWnd::TakeModifiers(Qt::KeyboardModifiers modifiers) {
  m_pView->m_Keys.shift = modifiers.testFlag(Qt::ShiftModifier);
  m_pView->m_Keys.ctrl = modifiers.testFlag(Qt::ControlModifier);
}

SMouseInput CViewCadWnd::InputOf(const QMouseEvent& event) const {
  SMouseInput in;
  const QPoint p = event.position().toPoint();
  in.x = p.x();
  in.y = p.y();
  in.shift = event.modifiers().testFlag(Qt::ShiftModifier);
  in.ctrl = event.modifiers().testFlag(Qt::ControlModifier);
  // These are the buttons held after the event: a left press arrives with lbutton true, a left
  // release with false. Which button caused the event is decided by the handlers.
  in.lbutton = event.buttons().testFlag(Qt::LeftButton);
  in.mbutton = event.buttons().testFlag(Qt::MiddleButton);
  in.rbutton = event.buttons().testFlag(Qt::RightButton);
  // Taken from the view's clock rather than from the event, so that a clock supplied to the frame
  // also governs the double-click timing.
  in.tick = m_pView->m_Clock.tickMs();
  return in;
}

void CViewCadWnd::mouseMoveEvent(QMouseEvent* event) {
  m_pView->OnMouseMove(InputOf(*event));
  // Focus follows the pointer: moving over the drawing takes it from the command line, and keys
  // then arrive in keyPressEvent.
  setFocus();
}

// The view tells double clicks from the ticks itself: a platform double click is a press.
void CViewCadWnd::mousePressEvent(QMouseEvent* event) {
  const SMouseInput in = InputOf(*event);
  switch (event->button()) {
    case Qt::LeftButton:
      m_pView->OnLButtonDown(in);
      break;
    case Qt::MiddleButton:
      m_pView->OnMButtonDown(in);
      break;
    case Qt::RightButton:
      m_pView->OnRButtonDown(in);
      break;
    default:
      break;
  }
  SyncScrollBars();
  event->accept();
}

// Qt sends this in place of the second press; without the forward the view would get a release
// that no press preceded.
void CViewCadWnd::mouseDoubleClickEvent(QMouseEvent* event) { mousePressEvent(event); }

void CViewCadWnd::mouseReleaseEvent(QMouseEvent* event) {
  const SMouseInput in = InputOf(*event);
  switch (event->button()) {
    case Qt::LeftButton:
      m_pView->OnLButtonUp(in);
      break;
    case Qt::MiddleButton:
      m_pView->OnMButtonUp(in);
      break;
    case Qt::RightButton:
      m_pView->OnRButtonUp(in);
      break;
    default:
      break;
  }
  // The click may have changed the selection, so the format combos are brought in line with it.
  RefreshFormatCombos(*m_pView);
  SyncScrollBars();
  viewport()->update();
  event->accept();
}

void CViewCadWnd::wheelEvent(QWheelEvent* event) {
  TakeModifiers(event->modifiers());
  const QPoint p = event->position().toPoint();
  // Qt gives the turn in eighths of a degree; a usual wheel notch is 15 degrees, thus 120.
  m_pView->OnMouseWheel(event->angleDelta().y(), p.x(), p.y());
  SyncScrollBars();
  viewport()->update();
  event->accept();
}

void CViewCadWnd::keyPressEvent(QKeyEvent* event) {
  TakeModifiers(event->modifiers());
  unsigned command = 0;
  // Editing and navigation keys become commands. They are tested before the text, since Backspace,
  // like Enter and Escape further down, also carries a one-character text and would otherwise
  // reach OnChar.
  switch (event->key()) {
    case Qt::Key_Backspace:
      command = ID_BACKSPACE;
      break;
    case Qt::Key_Left:
      command = ID_CURSOR_LEFT;
      break;
    case Qt::Key_Up:
      command = ID_CURSOR_UP;
      break;
    case Qt::Key_Right:
      command = ID_CURSOR_RIGHT;
      break;
    case Qt::Key_Down:
      command = ID_CURSOR_DOWN;
      break;
    case Qt::Key_PageUp:
      command = ID_PAGE_UP;
      break;
    case Qt::Key_PageDown:
      command = ID_PAGE_DOWN;
      break;
    case Qt::Key_Home:
      command = ID_HOME;
      break;
    case Qt::Key_End:
      command = ID_END;
      break;
    default:
      break;
  }
  if (command) {
    m_pView->OnCommand(command);
    // Navigation commands are rendered at once, without waiting for the paint event requested
    // below.
    m_pView->OnPaint();
  } else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
    m_pView->OnCommand(ID_ENTER);
  } else if (event->key() == Qt::Key_Escape) {
    m_pView->OnCommand(ID_ESCAPE);
  } else if (event->key() == Qt::Key_F1) {
    m_pView->OnMenuCommand(kIdHelp);
  } else if (event->text().size() == 1) {
    // The length test lets a single UTF-16 unit through. A lone Shift, whose text is empty, does
    // nothing, and neither does a character that takes a surrogate pair.
    m_pView->OnChar(event->text().at(0).unicode());
  }
  RefreshFormatCombos(*m_pView);
  SyncScrollBars();
  viewport()->update();
  // Accepted even when nothing matched, so that unused keys do not travel on to the parent
  // widgets.
  event->accept();
}

// ---- Frame

CChildFrameCad::CChildFrameCad(CDocCad* document, const SViewEnvironment& environment, QWidget* parent,
                               CViewClock clock)
    : QWidget(parent), m_pDocument(document), m_Environment(environment), m_Clock(std::move(clock)) {
  setObjectName("ChildFrameCad");
  if (m_pDocument) setWindowTitle(QString::fromStdString(m_pDocument->GetTitle()));
  OnCreateClient();
}

// The combos belong to the main frame and outlast this one. They are released here, while the view
// still exists; the child widgets go later, in the QWidget destructor.
CChildFrameCad::~CChildFrameCad() { UnbindFormatCombos(); }

int CChildFrameCad::OnCreateClient() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pSplitter = new QSplitter(Qt::Vertical, this);
  m_pSplitter->setChildrenCollapsible(false);
  // The window owns the view, and Qt's parent chain owns the window, so the pointers kept in the
  // frame are not deleted by hand.
  m_pViewWnd = new CViewCadWnd(std::make_unique<CViewCad>(m_pDocument, m_Environment, m_Clock), m_pSplitter);
  m_pPanel = new CCommandLinePanel(m_pSplitter);
  // Links both directions: the view gets the panel's text model, and the panel's commands run on
  // the view.
  m_pViewWnd->View().SetEditPanel(&m_pPanel->Panel());
  m_pPanel->SetView(&m_pViewWnd->View());
  BindEntityCommandDialogs(m_pViewWnd->View(), this);
  BindSelectObjectChooser(m_pViewWnd->View(), this);
  BindAttributeInputDialog();
  CViewCad* view = &m_pViewWnd->View();
  view->m_fnUpdateDrawAidsBar = [view] { UpdateDrawAidsBar(*view); };
  m_pMenuBinding = new CMenuBindingCad(*view, this);
  m_pMenuBinding->m_fnFrameCommand = [this](unsigned id) { OnFrameCommand(id); };
  BindFrameHooks(*view);
  m_pSplitter->addWidget(m_pViewWnd);
  m_pSplitter->addWidget(m_pPanel);
  m_pSplitter->setSizes({1000, 20});
  layout->addWidget(m_pSplitter);
  // Comes after the panel and the hooks are bound, because the first update may already use them.
  m_pViewWnd->InitialUpdate();
  // Opens the gate for OnSize, OnMove and ActivateView, which do nothing before the rows exist.
  m_bSplitterCreated = 1;
  return m_bSplitterCreated;
}

void CChildFrameCad::OnSize(int, int height) {
  if (!m_bSplitterCreated) return;
  // The view row gets what three allowances of border plus 20 leave: a height of 600 with a border
  // of 4 gives 600 - 3 * 24 = 528. A height of 50 would give -22 and becomes 0.
  m_nRowIdeal[0] = std::max(0, height - 3 * (m_Environment.nSizingBorder + 20));
  m_nRowMin[0] = kMinViewRowHeight;
  m_nRowIdeal[1] = kCommandLineRowHeight;
  m_nRowMin[1] = 0;
  m_pViewWnd->setMinimumHeight(m_nRowMin[0]);
  m_pPanel->setMinimumHeight(m_nRowMin[1]);
  // A small frame still gives the view its minimum row: an ideal of 0 is raised to 10.
  m_pSplitter->setSizes({std::max(m_nRowIdeal[0], m_nRowMin[0]), m_nRowIdeal[1]});
}

void CChildFrameCad::OnMove() {
  if (m_bSplitterCreated) GetView()->m_Viewport.m_bFrameMoved = 1;
}

void CChildFrameCad::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnSize(width(), height());
}

void CChildFrameCad::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  OnMove();
}

void CChildFrameCad::BindFrameHooks(CViewCad& view) {
  BindMainFrameHooks(view, this, m_pPanel);
  view.m_fnFileInfo = [this] {
    if (!m_pDocument || !m_pDocument->GetData()) return;
    const CFileHistory& history = m_pDocument->GetData()->m_FileHistory;
    CCadFileInfo info;
    info.timeCreated = history.m_tCreated;
    // With no history entries, the creation time doubles as the time of change.
    info.timeModified = history.empty() ? history.m_tCreated : history.back()->m_tTime;
    CCadInfoDlg dlg(this);
    dlg.m_strFileName = m_pDocument->GetPathName();
    dlg.m_pInfo = &info;
    dlg.exec();
  };
  // Edits at OK are written to the alias file; Cancel gives the maps back as they were.
  view.m_fnAliasManager = [this] {
    // A full copy is needed because the dialog edits the global maps in place.
    const CCommandAliasesDlg before = g_AliasesDlg;
    CCommandAliasesWnd dlg(this);
    if (dlg.exec() == QDialog::Accepted)
      g_AliasesDlg.SaveAliases();
    else
      g_AliasesDlg = before;
  };
  view.m_fnCalculator = [this] {
    CCalculatorDlg dlg(this);
    if (dlg.exec() != QDialog::Accepted || dlg.m_strResult.empty()) return;
    CViewCad_EditPanel& panel = m_pPanel->Panel();
    // The result is added after the text already typed, so a value can be calculated in the middle
    // of a command.
    panel.SetPanelText(panel.GetPanelText() + dlg.m_strResult);
  };
}

void CChildFrameCad::BindFormatCombos(IMainWindow& mainFrame) {
  // Drops earlier connections first; a repeated activation would otherwise run each handler twice
  // per choice.
  UnbindFormatCombos();
  CViewCad* view = GetView();
  CViewCad::SFormatCombos& combos = view->m_Combos;
  // A picker that is absent or of another type becomes null here, and bind then skips it.
  combos.layer = qobject_cast<CComboBoxLayer*>(mainFrame.GetFormatPickers().layer);
  combos.color = qobject_cast<CComboBoxSuper*>(mainFrame.GetFormatPickers().color);
  combos.hatchColor = qobject_cast<CComboBoxSuper*>(mainFrame.GetFormatPickers().hatchColor);
  combos.alpha = mainFrame.GetFormatPickers().hatchTransparency;
  // Remembered so that UnbindFormatCombos can detach the view from it without asking the main
  // frame.
  m_pBoundLayerCombo = combos.layer;
  auto bind = [this, view](QComboBox* combo, void (CViewCad::*handler)()) {
    if (!combo) return;
    // The activated signal stands for a choice by the user, so the fills and updates below do not
    // set off the handlers.
    m_comboConnections.push_back(connect(combo, &QComboBox::activated, this, [view, handler] {
      (view->*handler)();
      view->OnCloseupCombo();
      view->Redraw();
    }));
  };
  bind(combos.layer, &CViewCad::OnSelchangeLayerCombo);
  bind(combos.color, &CViewCad::OnSelchangeColorCombo);
  bind(combos.hatchColor, &CViewCad::OnSelchangeHatchColorCombo);
  bind(combos.alpha, &CViewCad::OnSelchangeAlphaCombo);
  // The lists are filled before UpdatePropertyCombos, which can then select among their entries.
  view->FillLayerCombo();
  view->FillHatchColorCombo();
  view->FillHatchAlphaCombo();
  view->UpdatePropertyCombos(false);
}

void CChildFrameCad::UnbindFormatCombos() {
  for (const QMetaObject::Connection& connection : m_comboConnections) disconnect(connection);
  m_comboConnections.clear();
  // Cleared just if the combo still shows this frame's view; another frame may have taken it over
  // meanwhile.
  if (m_pBoundLayerCombo && m_pBoundLayerCombo->GetView() == GetView()) m_pBoundLayerCombo->SetView(nullptr);
  m_pBoundLayerCombo = nullptr;
  // Empties the view's combo pointers, so an inactive view no longer writes to the shared combos.
  if (CViewCad* view = GetView()) view->m_Combos = CViewCad::SFormatCombos();
}

void CChildFrameCad::OnFrameCommand(unsigned id) {
  switch (id) {
    case 33582:  // paste text to the command line
      // Text goes in at the panel's cursor, and the focus follows so that typing can continue
      // there.
      m_pPanel->insertPlainText(QGuiApplication::clipboard()->text());
      m_pPanel->setFocus();
      break;
    case IMainWindow::ID_LANGUAGE_ITALIAN:
    case IMainWindow::ID_LANGUAGE_ENGLISH:
      if (auto* frame = MainWindowOf(this))
        frame->SetLanguage(id == IMainWindow::ID_LANGUAGE_ENGLISH ? 1 : 0);
      break;
    default:
      break;
  }
}

void CChildFrameCad::OnMDIActivate(bool activating) {
  CViewCad* view = GetView();
  auto* mainFrame = MainWindowOf(this);
  if (!activating) {
    if (mainFrame) mainFrame->ClearChildCommands(m_pMenuBinding);
    UnbindFormatCombos();
    if (mainFrame) mainFrame->RemoveExtraPanes();
    // Restored just when this frame had put its own table in; a deactivation after a failed or
    // absent activation leaves the global alone.
    if (m_bColorsBound) g_pColorTable = m_pPreviousColors;
    m_bColorsBound = false;
    m_pPreviousColors = nullptr;
    g_Options.m_dTollUnits = kDefaultTolerance;
    if (view) {
      view->SetViewCursor(kCursorArrow);
      view->m_bActive = 0;
      view->Redraw();
    }
    return;
  }
  ActivateView(mainFrame);
  // Runs even if ActivateView returned early, so the toolbars match a CAD frame in that case too.
  if (mainFrame) ShowCadToolBars(*mainFrame);
}

void CChildFrameCad::ActivateView(IMainWindow* mainFrame) {
  CViewCad* view = GetView();
  if (!m_bSplitterCreated || !view || !m_pDocument) return;
  // The bar of the status bar answers for this view while the frame is active.
  if (mainFrame && !CreateDrawAidsBar(m_pViewWnd, mainFrame->GetStatusBar(), window()->width())) return;
  if (mainFrame) {
    // The lambdas capture the binding itself, not the frame. The main window holds them until
    // ClearChildCommands is called at deactivation.
    CMenuBindingCad* binding = m_pMenuBinding;
    mainFrame->SetChildCommands(binding, {binding->Menus(), [binding](int id) { binding->RunCommand(id); },
                                          [binding](QAction* button) { binding->UpdateButton(button); }});
    BindFormatCombos(*mainFrame);
  }
  // Activation puts the focus in the command line, so a command can be typed straight away.
  m_pPanel->setFocus();
  CDocCadData* data = m_pDocument->GetData();
  // Saved on the first activation alone. A second one without a deactivation between would record
  // this document's own table as the previous one and later restore the wrong table.
  if (!m_bColorsBound) m_pPreviousColors = g_pColorTable;
  m_bColorsBound = true;
  g_pColorTable = &data->m_ColorTable;
  view->SetViewCursor(kCursorDot);
  view->m_bActive = 1;
  view->Redraw();
  // Geometry code reading the global tolerance now works with this document's value, until
  // deactivation puts the default back.
  g_Options.m_dTollUnits = data->m_dLengthTolerance;
  data->FitKernelPrecision();
  CDocCadData::s_strLastDocumentPath = m_pDocument->GetPathName();
  CDiagLog::AddLine("Switch to " + m_pDocument->GetPathName());
}
