// CChildFrameCam: the child frame of a CAM document: a splitter with the toolpath tree on the left
// and, on the right, the CAM view above the command-line panel (both splitters keep their pane
// sizes in the profile), the command line held at its height on resize, and the process-wide
// state wired to the document while the frame is active. The view and the command line are bound
// to each other.
#pragma once

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QTimer>
#include <QWidget>
#include <memory>
#include <vector>

#include "cad/view/EditPanelWnd.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "cam/view/ViewCam_Tree.h"

class CComboBoxLayerCam;
class CDocCam;
class IMainWindow;
class CMenuBindingCam;
class CStateSplitterWnd;
class IColorPalette;
namespace platform {
class RegistryStore;
}

// The command-line pane: the CAM command line's text in the CAM colours; the caret never goes back
// into the log.
class CViewCamPanelWnd : public CEditPanelWnd {
  Q_OBJECT
 public:
  explicit CViewCamPanelWnd(QWidget* parent = nullptr);
  CViewCam_EditPanel& Panel() { return m_Panel; }
  // The view that takes Enter and Escape, and whose command line this is.
  void SetView(CViewCam* view);

 protected:
  void keyPressEvent(QKeyEvent* event) override;

 private:
  CViewCam_EditPanel m_Panel;
};

// The CAM view's window: the drawing, scroll bars, mouse, wheel, keys and the two timers.
class CViewCamWnd : public QAbstractScrollArea {
  Q_OBJECT
 public:
  CViewCamWnd(std::unique_ptr<CViewCam> view, QWidget* parent = nullptr);
  ~CViewCamWnd() override;
  CViewCam& View() { return *m_pView; }
  void InitialUpdate();
  // The window painted again (the view's image as it stands).
  void Repaint() { viewport()->update(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int, int) override {}

 private:
  std::unique_ptr<CViewCam> m_pView;
  QTimer m_Timer1;
  QTimer m_Timer2;
};

class CChildFrameCam : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kOuterSplitterId = 0;
  static constexpr int kInnerSplitterId = 1;
  static constexpr int kCommandLineHeight = 60;
  static constexpr int kMinViewHeight = 10;

  // profile keeps the splitters' pane sizes (none: nothing is stored); borderHeight is the
  // system's sizing-border height.
  CChildFrameCam(CDocCam* document, platform::RegistryStore* profile, int borderHeight = 4,
                 QWidget* parent = nullptr);
  ~CChildFrameCam() override;

  // The outer splitter (tree, right column) and the inner one (view above the command line),
  // the stored sizes restored; 1.
  int OnCreateClient();
  // Row 0 of the inner splitter: max(0, height - 3 x (border + 20)), at least 10; row 1: 60.
  void OnSize(int width, int height);
  // The view repaints completely after a move.
  void OnMove();
  // Activating: the command line focused, the document's colour table current, the view active,
  // "TollUnits" the document's tolerance with the precision rescaled, the title the last CAM
  // document text ("Switch to " in the trace). Deactivating: the colour table before, "TollUnits"
  // 0.02, the view inactive.
  void OnMDIActivate(bool activating);
  // The frame's CAM view; null before the client is made.
  CViewCam* GetView() const { return m_pView ? &m_pView->View() : nullptr; }
  // The CAM menu and toolbars bound to the view (owned by the frame).
  CMenuBindingCam* GetMenuBinding() const { return m_pMenuBinding; }

  CStateSplitterWnd* m_pSplitter = nullptr;
  CStateSplitterWnd* m_pSplitterRight = nullptr;
  CViewCam_Tree* m_pTree = nullptr;
  CViewCamPanelWnd* m_pEditPanel = nullptr;
  CViewCamWnd* m_pView = nullptr;
  int m_bClientCreated = 0;
  // The heights OnSize asked for: rows 0 and 1 of the inner splitter.
  int m_nRowHeight[2] = {0, 0};

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  // The view's hand-offs to this frame, the main window and the application.
  void BindFrameHooks(CViewCam& view);
  // The main window's CAM layer and colour pickers drive this view while the frame is active.
  void BindCombos(IMainWindow& mainFrame);
  void UnbindCombos();
  // Menu commands the frame carries out: paste of clipboard text into the command line.
  void OnFrameCommand(unsigned id);

  CDocCam* m_pDocument;
  platform::RegistryStore* m_pProfile;
  int m_nBorderHeight;
  IColorPalette* m_pPreviousColors = nullptr;
  bool m_bColorsBound = false;
  CMenuBindingCam* m_pMenuBinding = nullptr;
  CComboBoxLayerCam* m_pBoundLayerCombo = nullptr;
  std::vector<QMetaObject::Connection> m_comboConnections;
};
