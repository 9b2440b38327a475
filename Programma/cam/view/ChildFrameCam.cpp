// The CAM child frame: panes, sizes and activation.
#include "cam/view/ChildFrameCam.h"

#include "cam/view/CamActionsBinding.h"

#include <QVBoxLayout>
#include <algorithm>

#include "cad/model/ColorPalette.h"
#include "cad/model/RBKCurves.h"
#include "cam/document/DocCamData.h"
#include "cam/view/CamPickingChooser.h"
#include "cam/view/DocCam.h"
#include "cam/view/DrawAidsBarCam.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/gui/MainFrame.h"
#include "ui/StateSplitterWnd.h"

namespace {

constexpr double kDefaultTolerance = 0.02;
// The first pane id of a frame.
constexpr int kFirstPaneId = 59648;

}  // namespace

CChildFrameCam::CChildFrameCam(CDocCam* document, platform::RegistryStore* profile, int borderHeight, QWidget* parent)
    : QWidget(parent), m_pDocument(document), m_pProfile(profile), m_nBorderHeight(borderHeight) {
  setObjectName("ChildFrameCam");
  if (m_pDocument) setWindowTitle(QString::fromStdString(m_pDocument->GetTitle()));
  OnCreateClient();
}

CChildFrameCam::~CChildFrameCam() = default;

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
  m_pSplitterRight = m_pSplitter->CreateNested(1, kInnerSplitterId, m_pView, m_pEditPanel, false, kFirstPaneId + 1);
  if (m_pSplitter->HasSavedState()) m_pSplitter->LoadState();
  layout->addWidget(m_pSplitter);
  m_pView->InitialUpdate();
  m_pTree->Bind(m_pDocument ? m_pDocument->GetData() : nullptr, &m_pView->View());
  BindToolpathTree(m_pView->View(), *m_pTree);
  m_pTree->OnInitialUpdate();
  m_bClientCreated = 1;
  return 1;
}

void CChildFrameCam::OnSize(int, int height) {
  if (!m_bClientCreated) return;
  m_nRowHeight[0] = std::max(kMinViewHeight, std::max(0, height - 3 * (m_nBorderHeight + 20)));
  m_nRowHeight[1] = kCommandLineHeight;
  m_pView->setMinimumHeight(kMinViewHeight);
  m_pEditPanel->setMinimumHeight(0);
  m_pSplitterRight->setSizes({m_nRowHeight[0], m_nRowHeight[1]});
}

void CChildFrameCam::OnMove() {
  if (m_bClientCreated) m_pView->View().m_bFrameMoved = 1;
}

void CChildFrameCam::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  OnSize(width(), height());
}

void CChildFrameCam::moveEvent(QMoveEvent* event) {
  QWidget::moveEvent(event);
  OnMove();
}

void CChildFrameCam::OnMDIActivate(bool activating) {
  // The drawing-aids bar: pane 503 of the main window's status bar while the frame is active.
  auto* mainFrame = qobject_cast<CMainFrame*>(window());
  if (mainFrame && !activating) mainFrame->RemoveExtraPanes();
  if (mainFrame && activating && m_bClientCreated &&
      !CreateDrawAidsBarCam(m_pView, mainFrame->GetStatusBar(), mainFrame->width()))
    return;
  if (!activating) {
    if (m_bColorsBound) g_pColorTable = m_pPreviousColors;
    m_bColorsBound = false;
    m_pPreviousColors = nullptr;
    g_Options.m_dTollUnits = kDefaultTolerance;
    if (m_bClientCreated) {
      m_pView->unsetCursor();
      m_pView->View().m_bFrameActive = 0;
      m_pView->Redraw(true);
    }
    return;
  }
  if (!m_bClientCreated || !m_pDocument) return;
  CDocCamData& data = *m_pDocument->GetData();
  m_pEditPanel->setFocus();
  if (!m_bColorsBound) m_pPreviousColors = g_pColorTable;
  m_bColorsBound = true;
  g_pColorTable = &data.m_Colors;
  m_pView->setCursor(Qt::CrossCursor);
  m_pView->Redraw(true);
  m_pView->View().m_bFrameActive = 1;
  g_Options.m_dTollUnits = data.m_Size.m_dTolerance;
  data.RescalePrecision();
  g_strCamSwitchName = m_pDocument->GetTitle();
  CDiagLog::AddLine("Switch to " + g_strCamSwitchName);
}
