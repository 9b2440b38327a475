// The CAM child frame: panes, sizes and activation.
#include "cam/view/ChildFrameCam.h"

#include "cam/view/CamActionsBinding.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMainWindow>
#include <QStatusBar>
#include <QThread>
#include <QVBoxLayout>
#include <algorithm>

#include "cad/view/FrameHooks.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamInfoDlg.h"
#include "cam/view/CamMenuCommandBinding.h"
#include "cam/view/CamPickingChooser.h"
#include "cam/view/DocCam.h"
#include "cam/view/DrawAidsBarCam.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/RBKCurves.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "ui/ComboBoxSuper.h"
#include "ui/MainWindow.h"
#include "ui/StateSplitterWnd.h"

namespace {

// Builds the splitter layout of a CAM document's frame and lends process-wide state to that
// document while the frame is active. OnCreateClient makes the tree, the view and the command line
// and wires them together; m_bClientCreated then lets the size, move and activation handlers touch
// them. OnMDIActivate is the switch: activating hands the main window's menus and pickers to the
// view and swaps in the document's colours and tolerance, deactivating takes them back.
constexpr double kDefaultTolerance = 0.02;
// The first pane id of a frame.
constexpr int kFirstPaneId = 59648;

}  // namespace

CChildFrameCam::CChildFrameCam(CDocCam* document, platform::RegistryStore* profile, int borderHeight,
                               QWidget* parent)
    : QWidget(parent), m_pDocument(document), m_pProfile(profile), m_nBorderHeight(borderHeight) {
  setObjectName("ChildFrameCam");
  if (m_pDocument) setWindowTitle(QString::fromStdString(m_pDocument->GetTitle()));
  OnCreateClient();
}

// The child widgets are deleted later, by the QWidget base, so the view is still there to be
// unhooked from the pickers.
CChildFrameCam::~CChildFrameCam() { UnbindCombos(); }

int CChildFrameCam::OnCreateClient() {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_pSplitter = new CStateSplitterWnd(kOuterSplitterId, m_pProfile);
  m_pTree = new CViewCam_Tree;
  m_pTree->resize(100, 100);
  m_pSplitter->Create(this, m_pTree, nullptr, true, kFirstPaneId);
  m_pView = new CViewCamWnd(std::make_unique<CViewCam>(m_pDocument, SViewEnvironment()));
  BindCamActionDialogs(m_pView->View(), this);
  BindSelectObjectChooser(m_pView->View(), this);
  m_pEditPanel = new CViewCamPanelWnd;
  m_pEditPanel->SetView(&m_pView->View());
  // The outer splitter's pane 1 is split again, view above command line, with pane ids counted on
  // from 59649.
  m_pSplitterRight =
      m_pSplitter->CreateNested(1, kInnerSplitterId, m_pView, m_pEditPanel, false, kFirstPaneId + 1);
  m_pMenuBinding = new CMenuBindingCam(m_pView->View(), this);
  m_pMenuBinding->m_fnFrameCommand = [this](unsigned id) { OnFrameCommand(id); };
  BindFrameHooks(m_pView->View());
  if (m_pSplitter->HasSavedState()) m_pSplitter->LoadState();
  layout->addWidget(m_pSplitter);
  m_pView->InitialUpdate();
  // The tree needs its data and view before its initial update below.
  m_pTree->Bind(m_pDocument ? m_pDocument->GetData() : nullptr, &m_pView->View());
  BindToolpathTree(m_pView->View(), *m_pTree);
  m_pTree->OnInitialUpdate();
  // Set last: a resize or activation that arrives earlier must not reach splitters and panes that
  // are still null.
  m_bClientCreated = 1;
  return 1;
}

void CChildFrameCam::OnSize(int, int height) {
  if (!m_bClientCreated) return;
  // With a height of 600 and a border of 4, row 0 gets 600 - 3 x 24 = 528; a height of 50 gives
  // -22, raised to 0 and then to the minimum of 10.
  m_nRowHeight[0] = std::max(kMinViewHeight, std::max(0, height - 3 * (m_nBorderHeight + 20)));
  m_nRowHeight[1] = kCommandLineHeight;
  m_pView->setMinimumHeight(kMinViewHeight);
  m_pEditPanel->setMinimumHeight(0);
  m_pSplitterRight->setSizes({m_nRowHeight[0], m_nRowHeight[1]});
}

void CChildFrameCam::OnMove() {
  // Nothing is painted here; the flag is left in the viewport for the view to act on.
  if (m_bClientCreated) m_pView->View().m_Viewport.m_bFrameMoved = 1;
}

void CChildFrameCam::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnSize(width(), height());
}

void CChildFrameCam::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  OnMove();
}

void CChildFrameCam::BindFrameHooks(CViewCam& view) {
  BindMainFrameHooks(view, this, m_pEditPanel);
  // The main window is looked up at each call, not stored, so the hook does nothing while the
  // frame is not inside one.
  view.m_fnSetLanguage = [this](int code) {
    if (auto* frame = MainWindowOf(this)) frame->SetLanguage(code);
  };
  view.m_FrameHooks.m_fnStatusText = [this](const std::string& text) {
    if (auto* main = qobject_cast<QMainWindow*>(window()))
      main->statusBar()->showMessage(QString::fromStdString(text));
  };
  view.m_fnFileInfo = [this] {
    if (!m_pDocument) return;
    CCamInfoDlg dialog(this);
    dialog.m_strFileName = m_pDocument->GetPathName();
    dialog.m_pDocData = m_pDocument->GetData();
    dialog.exec();
  };
  // The command stays readable on the panel for the time, input held back meanwhile.
  view.m_fnShowPopupCommand = [this](const std::string&, int milliseconds) {
    // repaint() paints at once; update() would only queue the painting, and the sleep below keeps
    // this thread from reaching the queue.
    if (m_pEditPanel) m_pEditPanel->repaint();
    // A negative time is raised to 0, since the cast to unsigned would turn it into a very long
    // sleep.
    QThread::msleep(static_cast<unsigned long>(std::max(milliseconds, 0)));
  };
}

void CChildFrameCam::BindCombos(IMainWindow& mainFrame) {
  // Unbinding first keeps a second activation in a row from connecting the handlers twice.
  UnbindCombos();
  CViewCam* view = GetView();
  if (!view) return;
  // The casts give null for a picker that is absent or of another class, and bind skips it.
  view->m_Combos.layer = qobject_cast<CComboBoxLayerCam*>(mainFrame.GetFormatPickers().layerCam);
  view->m_Combos.color = qobject_cast<CComboBoxSuper*>(mainFrame.GetFormatPickers().colorCam);
  m_pBoundLayerCombo = view->m_Combos.layer;
  if (m_pBoundLayerCombo) m_pBoundLayerCombo->SetView(view);
  auto bind = [this, view](QComboBox* combo, void (CViewCam::*handler)()) {
    if (!combo) return;
    // The activated signal comes from a choice by the user, not from code that sets the index, so
    // the fills below do not run the handlers. With the frame as context, Qt also drops the
    // connection when the frame goes.
    m_comboConnections.push_back(connect(combo, &QComboBox::activated, this, [view, handler] {
      (view->*handler)();
      view->OnPropertyComboCloseUp();
    }));
  };
  bind(view->m_Combos.layer, &CViewCam::OnLayerComboSelEndOk);
  bind(view->m_Combos.color, &CViewCam::OnColorComboSelEndOk);
  view->FillLayerCombo();
  view->FillColorCombo();
  view->UpdatePropertyCombos(false);
}

void CChildFrameCam::UnbindCombos() {
  for (const QMetaObject::Connection& connection : m_comboConnections) disconnect(connection);
  m_comboConnections.clear();
  // The picker is released only while it still names this view; a frame activated in the meantime
  // may have taken it over.
  if (m_pBoundLayerCombo && m_pBoundLayerCombo->GetView() == GetView()) m_pBoundLayerCombo->SetView(nullptr);
  m_pBoundLayerCombo = nullptr;
  if (CViewCam* view = GetView()) view->m_Combos = CViewCam::SCamCombos();
}

void CChildFrameCam::OnFrameCommand(unsigned id) {
  if (id != 33582) return;  // paste text to the command line
  m_pEditPanel->insertPlainText(QGuiApplication::clipboard()->text());
  m_pEditPanel->setFocus();
}

void CChildFrameCam::OnMDIActivate(bool activating) {
  // The drawing-aids bar: pane 503 of the main window's status bar while the frame is active.
  auto* mainFrame = MainWindowOf(this);
  if (mainFrame && !activating) {
    mainFrame->RemoveExtraPanes();
    mainFrame->ClearChildCommands(m_pMenuBinding);
  }
  if (!activating) UnbindCombos();
  // The bar comes first on activation: if it cannot be made, menus, pickers, colours and tolerance
  // are left as they are.
  if (mainFrame && activating && m_bClientCreated &&
      !CreateDrawAidsBarCam(m_pView, mainFrame->GetStatusBar(), window()->width()))
    return;
  if (!activating) {
    // Restored only if this frame had swapped the table, so a deactivation without a matching
    // activation does not write null into the global.
    if (m_bColorsBound) g_pColorTable = m_pPreviousColors;
    m_bColorsBound = false;
    m_pPreviousColors = nullptr;
    // The tolerance falls back to a fixed value, unlike the colour table, which returns to the one
    // saved.
    g_Options.m_dTollUnits = kDefaultTolerance;
    if (m_bClientCreated) {
      m_pView->unsetCursor();
      m_pView->View().m_bActive = 0;
      m_pView->Repaint();
    }
    return;
  }
  if (!m_bClientCreated || !m_pDocument) return;
  CDocCamData& data = *m_pDocument->GetData();
  if (mainFrame) {
    CMenuBindingCam* binding = m_pMenuBinding;
    mainFrame->SetChildCommands(binding, {binding->Menus(), [binding](int id) { binding->RunCommand(id); },
                                          [binding](QAction* button) { binding->UpdateButton(button); }});
    BindCombos(*mainFrame);
  }
  m_pEditPanel->setFocus();
  // Saved on the first activation only; a repeat would record this document's own table as the
  // previous one.
  if (!m_bColorsBound) m_pPreviousColors = g_pColorTable;
  m_bColorsBound = true;
  g_pColorTable = &data.m_Colors;
  m_pView->setCursor(Qt::CrossCursor);
  m_pView->Repaint();
  m_pView->View().m_bActive = 1;
  g_Options.m_dTollUnits = data.m_Size.m_dTolerance;
  data.RescalePrecision();
  g_strCamSwitchName = m_pDocument->GetTitle();
  CDiagLog::AddLine("Switch to " + g_strCamSwitchName);
}
