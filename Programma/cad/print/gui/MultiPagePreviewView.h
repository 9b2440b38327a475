// CMultiPagePreviewView: the print preview of a tiled print: up to 30 pages at once in a grid
// chosen from the "Pages number" menu, nine zoom steps, page navigation and print. Each page is
// drawn by the view's page drawing with the preview flag set.
#pragma once

#include <QDialog>
#include <QImage>
#include <QRect>
#include <QSize>
#include <array>

class CViewPrint;
class QAbstractButton;
class QLabel;
class QPainter;
class QScrollBar;

class CMultiPagePreviewView : public QDialog {
  Q_OBJECT

 public:
  static constexpr int kMaxPages = 30;
  static constexpr int kMaxZoom = 8;
  // Toolbar controls of dialog 236.
  enum : int {
    ID_PREVIEW_PRINT = 58116,
    ID_PREVIEW_FIRST = 58121,
    ID_PREVIEW_PREV = 58115,
    ID_PREVIEW_NEXT = 58114,
    ID_PREVIEW_LAST = 58120,
    ID_PREVIEW_PAGES = 58119,
    ID_PREVIEW_ZOOM_IN = 58117,
    ID_PREVIEW_ZOOM_OUT = 58118,
    ID_PREVIEW_ONE_TO_ONE = 2100,
    ID_PREVIEW_CLOSE = 58112,
  };
  // A ratio numerator : denominator.
  struct SRatio {
    int n = 1;
    int d = 1;
  };
  // One page shown: its rectangle in the canvas, its unscaled size, scale and zoom-out ratio.
  struct SPageRecord {
    QRect rect;
    QSize size;
    SRatio scale;
    SRatio zoomOut;
  };

  CMultiPagePreviewView(CViewPrint& print, int numPages, QWidget* parent);
  ~CMultiPagePreviewView() override;

  // The menu's commands 32771..32780 (1, 2, 3, 4, 6, 9, 16, 20, 25, 30 pages).
  void OnPagesLayout(unsigned command);
  void OnZoomIn();
  void OnZoomOut();
  void OnOneToOne();
  void OnFirstPage();
  void OnLastPage();
  void OnNextPage();
  void OnPrevPage();
  // A left click at a canvas point: on a page, the next zoom state (0 after 8) centred there.
  void OnLButtonDown(QPoint point);
  // The canvas size the grid is laid out in (the widget's client area less the toolbar).
  void SetCanvasSize(QSize size);

  int GetZoomState() const { return m_nZoomState; }
  int GetPagesShown() const { return m_nPagesShown; }
  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  // 1-based first page shown.
  int GetCurrentPage() const { return m_nCurrentPage; }
  int GetLastPage() const { return m_nLastPage; }
  int GetStepX() const { return m_nStepX; }
  const SPageRecord& GetPage(int index) const { return m_Pages[size_t(index)]; }
  QPoint GetScroll() const { return m_ptScroll; }
  // The canvas as painted now.
  QImage RenderCanvas();
  // The toolbar button of a control id (ID_PREVIEW_...), or null.
  QAbstractButton* GetButton(int id) const;
  // One page drawn at its rectangle's size.
  QImage RenderPage(int page, QSize size);
  // The scroll bars beside the canvas: in state 0 the vertical one runs over the first page shown
  // (the horizontal one hidden); zoomed, both scroll the page across the canvas.
  QScrollBar* GetVerticalScrollBar() const { return m_pVScroll; }
  QScrollBar* GetHorizontalScrollBar() const { return m_pHScroll; }

 protected:
  void resizeEvent(QResizeEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Layout();
  void CalcPageDisplaySize();
  void PositionPage(int index);
  SRatio ZoomRatio(const SRatio& fit) const;
  void SetZoomState(int state, int clickedIndex, QPoint clicked);
  void UpdateButtons();
  void UpdateScrollBars();
  // A scroll bar moved: in state 0 the vertical one shows its page, zoomed they scroll the page.
  void OnVScroll(int value);
  void OnHScroll(int value);
  void ShowCanvas();
  // Page (1-based) drawn onto the painter's target rectangle, clipped to it.
  void DrawPage(QPainter& painter, int page, const QRect& target);

  CViewPrint& m_Print;
  std::array<SPageRecord, kMaxPages> m_Pages{};
  int m_nColumns = 1;
  int m_nRows = 1;
  int m_nStepX = 0;
  int m_nStepY = 0;
  int m_nPagesShown = 1;
  int m_nZoomOutPages = 1;
  int m_nPageLimit = 1;
  int m_nZoomState = 0;
  int m_nCurrentPage = 1;
  int m_nLastPage = 1;
  QSize m_Canvas{800, 600};
  QSize m_AreaOffered;
  int m_nCellHeight = 0;
  QPoint m_ptScroll;
  QSize m_ScrollSize;
  QLabel* m_pCanvas = nullptr;
  QScrollBar* m_pVScroll = nullptr;
  QScrollBar* m_pHScroll = nullptr;
  QAbstractButton* m_pButtons[10] = {};
};
