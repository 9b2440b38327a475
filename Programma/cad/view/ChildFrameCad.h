// CChildFrameCad: the child frame of a CAD document: a static splitter with the drawing view above
// and the command-line panel below, the command line held at its height on resize, and the
// process-wide state wired to the document while the frame is active. CViewCadWnd binds the Qt
// events of the view's window to the CViewCad model; CCommandLinePanel is the lower pane.
#pragma once

#include <QAbstractScrollArea>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <memory>

#include "cad/view/EditPanel.h"
#include "cad/view/EditPanelWnd.h"
#include "cad/view/ViewCad.h"

class CComboBoxLayer;
class CDocCad;
class IMainWindow;
class CMenuBindingCad;
class IColorPalette;
class QSplitter;

// The command-line panel of the frame's lower pane.
class CCommandLinePanel : public CEditPanelWnd {
  Q_OBJECT

 public:
  explicit CCommandLinePanel(QWidget* parent = nullptr);
  CViewCad_EditPanel& Panel() { return m_Panel; }
  // The drawing view that takes the panel's Enter and Esc.
  void SetView(CViewCad* view);
  std::string GetText() const;
  // Colours and font of the command line from the options.
  void ApplyOptions();

 private:
  CViewCad_EditPanel m_Panel;
};

// The view's window: scroll bars, paint, mouse, wheel, keys and the two timers.
class CViewCadWnd : public QAbstractScrollArea {
  Q_OBJECT

 public:
  CViewCadWnd(std::unique_ptr<CViewCad> view, QWidget* parent = nullptr);
  ~CViewCadWnd() override;
  CViewCad& View() { return *m_pView; }
  // The first update of the view and its timers.
  void InitialUpdate();
  // Scroll bars follow the view's scroll state.
  void SyncScrollBars();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseDoubleClickEvent(QMouseEvent* event) override;
  void wheelEvent(QWheelEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void scrollContentsBy(int, int) override {}

 private:
  void OnScrollAction(bool horizontal, int action);
  void TakeModifiers(Qt::KeyboardModifiers modifiers);
  // The event as the view's input record, stamped with the view's clock.
  SMouseInput InputOf(const QMouseEvent& event) const;

  std::unique_ptr<CViewCad> m_pView;
  QTimer m_Timer1;
  QTimer m_Timer2;
  bool m_bSyncing = false;
};

class CChildFrameCad : public QWidget {
  Q_OBJECT

 public:
  CChildFrameCad(CDocCad* document, const SViewEnvironment& environment, QWidget* parent = nullptr,
                 CViewClock clock = CViewClock::System());
  ~CChildFrameCad() override;

  // Creates the splitter with the view (ideal 1000 x 1000) above the panel (1000 x 20); 1.
  int OnCreateClient();
  // Row 0 ideal max(0, height - 3 x (border + 20)), at least 10; row 1 ideal 60, at least 0.
  void OnSize(int width, int height);
  // The view repaints completely on its next timer tick.
  void OnMove();
  // Activating: the view active with its cursor, the panel focused, the model's colour table,
  // tolerance, kernel precision and path made current. Deactivating undoes it ("TollUnits" 0.02).
  void OnMDIActivate(bool activating);

  CViewCad* GetView() const { return m_pViewWnd ? &m_pViewWnd->View() : nullptr; }
  CViewCadWnd* GetViewWnd() const { return m_pViewWnd; }
  CCommandLinePanel* GetEditPanel() const { return m_pPanel; }
  QSplitter* GetSplitter() const { return m_pSplitter; }
  // Menu 278 and the CAD toolbar commands of this frame's view.
  CMenuBindingCad* GetMenuBinding() const { return m_pMenuBinding; }

  int m_bSplitterCreated = 0;
  // The row heights OnSize asked for: ideal and minimum of rows 0 and 1.
  int m_nRowIdeal[2] = {0, 0};
  int m_nRowMin[2] = {0, 0};

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void moveEvent(QMoveEvent* event) override;

 private:
  CDocCad* m_pDocument;
  SViewEnvironment m_Environment;
  CViewClock m_Clock;
  QSplitter* m_pSplitter = nullptr;
  CViewCadWnd* m_pViewWnd = nullptr;
  CCommandLinePanel* m_pPanel = nullptr;
  CMenuBindingCad* m_pMenuBinding = nullptr;
  // Activation of the view, the status bar's drawing-aids bar, the pickers and the document's state.
  void ActivateView(IMainWindow* mainFrame);
  // The view's hooks to the main frame, the application and the clipboard.
  void BindFrameHooks(CViewCad& view);
  void OnFrameCommand(unsigned id);
  // The main frame's format pickers bound to this view while the frame is active.
  void BindFormatCombos(IMainWindow& mainFrame);
  void UnbindFormatCombos();
  std::vector<QMetaObject::Connection> m_comboConnections;
  QPointer<CComboBoxLayer> m_pBoundLayerCombo;
  // The colour table that was current before this frame became active.
  IColorPalette* m_pPreviousColors = nullptr;
  bool m_bColorsBound = false;
};
