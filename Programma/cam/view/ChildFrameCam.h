// CChildFrameCam: the child frame of a CAM document: a splitter with the toolpath tree on the left
// and, on the right, the CAM view above the command-line panel (both splitters keep their pane
// sizes in the profile), the command line held at its height on resize, and the process-wide
// state wired to the document while the frame is active. The panes are the classes below, which
// the CAM view's own work fills.
#pragma once

#include <QPlainTextEdit>
#include <QTreeWidget>
#include <QWidget>

class CDocCam;
class CStateSplitterWnd;
class IColorPalette;
namespace platform {
class RegistryStore;
}

// The toolpath tree pane.
class CViewCam_Tree : public QTreeWidget {
  Q_OBJECT
 public:
  explicit CViewCam_Tree(QWidget* parent = nullptr) : QTreeWidget(parent) { setHeaderHidden(true); }
};

// The command-line panel.
class CViewCam_EditPanel : public QPlainTextEdit {
  Q_OBJECT
 public:
  explicit CViewCam_EditPanel(QWidget* parent = nullptr) : QPlainTextEdit(parent) {}
  // The frame's row decides the height (minimum 0).
  QSize minimumSizeHint() const override { return QSize(0, 0); }
};

// The CAM view pane: what its frame tells it.
class CViewCam : public QWidget {
  Q_OBJECT
 public:
  explicit CViewCam(QWidget* parent = nullptr) : QWidget(parent) {}
  void Redraw(bool) { update(); }
  int m_bFrameActive = 0;
  int m_bFrameMoved = 0;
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

  CStateSplitterWnd* m_pSplitter = nullptr;
  CStateSplitterWnd* m_pSplitterRight = nullptr;
  CViewCam_Tree* m_pTree = nullptr;
  CViewCam_EditPanel* m_pEditPanel = nullptr;
  CViewCam* m_pView = nullptr;
  int m_bClientCreated = 0;
  // The heights OnSize asked for: rows 0 and 1 of the inner splitter.
  int m_nRowHeight[2] = {0, 0};

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  CDocCam* m_pDocument;
  platform::RegistryStore* m_pProfile;
  int m_nBorderHeight;
  IColorPalette* m_pPreviousColors = nullptr;
  bool m_bColorsBound = false;
};
