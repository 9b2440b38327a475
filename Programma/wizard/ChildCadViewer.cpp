// The drawing preview control: cached painting, zoom, measuring, tips and the export commands.
#include "wizard/ChildCadViewer.h"

#include <QCursor>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollBar>
#include <QTimer>

#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/HandOff.h"
#include "shell/IniFile.h"
#include "shell/SeException.h"
#include "ui/UiText.h"
#include "wizard/FullScreenPreviewDlg.h"
#include "wizard/PreviewExport.h"

// Shows a document's drawing in a scrollable panel and turns mouse, wheel, menu and timer events
// into changes of panel size, scroll position or small state objects, followed by a repaint.
// Painting has two layers: DrawContent puts the raster into the cache, and DisegnaElementiDinamici
// draws the document, rubber line, tip and read-out over it at every paint. FrameView computes the
// view and the mapping that both layers and ClientToWorld share, so it must run again after a
// change of panel size. Redraw discards the cached layer, while RepaintNow keeps it.
int CChildCadViewer::s_nHandOffCounter = 1;

namespace {

wizard::SPixSize ScreenSize() {
  const QScreen* screen = QGuiApplication::primaryScreen();
  const QSize s = screen ? screen->size() : QSize(1024, 768);
  return {s.width(), s.height()};
}

// The size is in pixels, not points, so the text fits the 20-pixel help band whatever the screen's
// DPI.
QFont HelpFont() {
  QFont font("Verdana");
  font.setPixelSize(13);
  return font;
}

// The text keys of menu 139, by command.
const char* MenuTextKey(int id) {
  switch (id) {
    case wizard::ID_FIT_TO_SCREEN:
      return "MENU_VIEWER_FIT";
    case wizard::ID_ZOOM_IN:
      return "MENU_VIEWER_ZOOM_IN";
    case wizard::ID_ZOOM_OUT:
      return "MENU_VIEWER_ZOOM_OUT";
    case wizard::ID_SAVE_IMAGE_TS1:
      return "MENU_VIEWER_SAVE_TS1";
    case wizard::ID_OPEN_IN_TESSARO:
      return "MENU_VIEWER_OPEN_SIBLING";
    case wizard::ID_FAST_FULLSCREEN:
      return "MENU_VIEWER_FULLSCREEN";
    case wizard::ID_SHOW_TIP_MESSAGE:
      return "MENU_VIEWER_TIP";
    case wizard::ID_SHOW_COORDINATES:
      return "MENU_VIEWER_COORDINATES";
    // A command without an entry, such as ID_MEASURE, gets an empty key.
    default:
      return "";
  }
}

}  // namespace

CChildCadViewer::CChildCadViewer(QWidget* parent)
    : CScrollPanelHost(parent),
      m_pTipTimer(std::make_unique<QTimer>()),
      m_pMeasureTimer(std::make_unique<QTimer>()) {
  m_bShowHelpLine = CIniFile().GetInt(kSection, kShowHelpLineKey, 1);
  m_cache.Init(ScreenSize());
  // Without tracking, Qt reports moves only while a button is held, and the rubber line and
  // coordinates would not follow a free cursor.
  viewport()->setMouseTracking(true);
  m_pTipTimer->setInterval(wizard::kTipPeriodMs);
  connect(m_pTipTimer.get(), &QTimer::timeout, this, [this] {
    m_strHelpLine = m_tips.Next();
    RepaintNow();
  });
  // One measure needs one clearing; starting the timer again while it runs begins the full 6000 ms
  // anew.
  m_pMeasureTimer->setSingleShot(true);
  m_pMeasureTimer->setInterval(wizard::kMeasureClearMs);
  connect(m_pMeasureTimer.get(), &QTimer::timeout, this, [this] {
    m_measure.ClearReadout();
    RepaintNow();
  });
}

// Writes back the setting the constructor read; with several viewers alive, the last one destroyed
// decides the stored value.
CChildCadViewer::~CChildCadViewer() { CIniFile().WriteInt(kSection, kShowHelpLineKey, m_bShowHelpLine); }

bool CChildCadViewer::IsTipTimerRunning() const { return m_pTipTimer->isActive(); }
bool CChildCadViewer::IsMeasureTimerRunning() const { return m_pMeasureTimer->isActive(); }

void CChildCadViewer::showEvent(QShowEvent* event) {
  CScrollPanelHost::showEvent(event);
  // The window's creation: the tips start with it.
  if (!m_bTipsStarted) {
    // A show event comes each time the control reappears, so the flag keeps a hide and show from
    // advancing the tip.
    m_bTipsStarted = true;
    if (m_bShowHelpLine) ShowNextTip();
  }
}

// Only schedules a paint, which Qt may merge with others. The cache stays valid, so this suits
// changes to the dynamic layer alone.
void CChildCadViewer::RepaintNow() { viewport()->update(); }

// Needed whenever panel size, view or fade changes, because the cached pixels were made with the
// old values. The repaint is immediate rather than queued.
void CChildCadViewer::Redraw() {
  m_cache.Invalidate();
  viewport()->repaint();
}

// Works from the control's outer size, not the viewport's: an 800 x 600 control gives a panel of
// 796 x 596, or 796 x 580 with the text band.
void CChildCadViewer::FitToWindow() {
  const wizard::SPixSize total = wizard::FitTotalSize({width(), height()}, TextBandShown());
  SetScrollSizes(total.cx, total.cy);
  // Must precede Redraw: FrameView merges a non-empty m_rcView into the new view, so the old one
  // would keep the picture from fitting the document.
  m_rcView.Clear();
  Redraw();
}

void CChildCadViewer::Zoom(double factor, bool atCursor) { ZoomAt(factor, atCursor, QCursor::pos()); }

void CChildCadViewer::ZoomAt(double factor, bool atCursor, const QPoint& screenCursor) {
  m_bEraseAllowed = 0;
  wizard::SZoomRequest r = wizard::ZoomRequestOf(*this, factor, atCursor, screenCursor);
  // The request's cursor is relative to the whole control, so the viewport's offset inside the
  // frame has to be supplied here; ZoomRequestOf leaves it at 0.
  r.clientOrigin = {viewport()->x(), viewport()->y()};
  // The mapping goes in by reference because FrameView rewrites it for the new total size, and the
  // bars are then placed from the difference between the old and new mapping.
  wizard::ZoomPanel(*this, r, m_mapping,
                    {[this] { return FrameView(); }, [this] { FitToWindow(); }, [this] { Redraw(); }});
  m_bEraseAllowed = 1;
}

void CChildCadViewer::ScrollPanelTo(int x, int y, int mode) { wizard::ScrollPanelTo(*this, x, y, mode); }

// The raster lives in the cached layer, so a new level needs the full Redraw. A level of 255 or
// more leaves the raster out altogether. Keyboard focus moves to the viewer as well.
void CChildCadViewer::SetRasterFade(int level) {
  m_nFade = level;
  Redraw();
  setFocus();
}

// The point is in screen coordinates and zooms only when it lies over this control. The base
// handler runs in both cases and supplies the result.
int CChildCadViewer::OnMouseWheel(Qt::KeyboardModifiers modifiers, int delta, const QPoint& point) {
  if (rect().contains(mapFromGlobal(point))) ZoomAt(wizard::WheelZoomFactor(delta), true, point);
  return CScrollPanelHost::OnMouseWheel(modifiers, delta, point);
}

void CChildCadViewer::ReleaseCache() { m_cache.Release(); }

// The mapping covers the whole panel, so the scroll position is added first: client (100, 50)
// scrolled by (300, 200) is panel pixel (400, 250). The result follows the mapping of the last
// FrameView.
CPoint2D CChildCadViewer::ClientToWorld(QPoint client) const {
  const QPoint p = client + GetScrollPosition();
  return CPoint2D(m_mapping.ToWorldX(p.x()), m_mapping.ToWorldY(p.y()));
}

void CChildCadViewer::OnDraw(QPainter& dc) {
  try {
    const QPoint scroll = GetScrollPosition();
    const bool cached = m_cache.Paint(
        dc, {scroll.x(), scroll.y()}, {viewport()->width(), viewport()->height()}, ScreenSize(),
        [this](QPainter& p) { DrawContent(p); }, [this](QPainter& p) { DisegnaElementiDinamici(p); });
    if (!cached) {
      // No cache of at least one screen could be made: everything is drawn straight on the window.
      dc.fillRect(QRect(scroll, viewport()->size()), Qt::white);
      // Same order as the cached path: the raster first, then the drawing over it.
      DrawContent(dc);
      DisegnaElementiDinamici(dc);
    }
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildCadViewer::OnPaint", &e, nullptr);
  }
}

bool CChildCadViewer::FrameView() {
  if (!m_pDocument || !m_pDocument->m_pDrawing) return false;
  const QSize total = GetTotalSize();
  CExtents2D e = wizard::DocumentViewExtents(*m_pDocument);
  // A fixed view replaces the document's extents entirely, but an empty one is ignored.
  if (m_bFixedView && !m_rcFixed.IsEmpty()) {
    m_rcView = m_rcFixed;
  } else {
    // The view can grow but not shrink between fits: if the document's extents drop from 0..120 to
    // 0..100, the view stays 0..120 and the picture keeps its scale until FitToWindow clears it.
    if (!m_rcView.IsEmpty()) e.Union(e, m_rcView);
    m_rcView = e;
  }
  m_mapping.SetMapping(0, 0, total.width(), total.height(), m_rcView, 1, TextBandShown() ? 10 : 0);
  return true;
}

void CChildCadViewer::DrawContent(QPainter& dc) {
  if (!FrameView()) return;
  // Both layers share m_context, so each points it at its own painter before drawing; a pointer
  // left from an earlier pass must not be relied on.
  m_context.m_pDC = &dc;
  m_context.m_pMapping = &m_mapping;
  m_context.m_pVisibleExtents = &m_rcView;
  m_context.m_dScale = 1.0;
  if (m_nFade < 255) m_pDocument->DrawRasterBackground(m_context, m_nFade);
}

// Later items cover earlier ones, so the document comes first and the rubber line, tip and
// read-out stay visible on top.
void CChildCadViewer::DisegnaElementiDinamici(QPainter& dc) {
  try {
    if (!m_pDocument) return;
    m_context.m_pDC = &dc;
    m_context.m_pMapping = &m_mapping;
    m_context.m_dScale = 1.0;
    m_context.m_pVisibleExtents = m_bFixedView ? nullptr : &m_rcView;
    m_pDocument->Draw(m_context);
    if (m_measure.GetState() == 1) {
      const CPoint2D a = m_measure.GetStart(), b = m_measure.GetCurrent();
      dc.save();
      // A width of 0 is a cosmetic pen: one pixel wide whatever the painter's transform.
      dc.setPen(QPen(Qt::black, 0));
      dc.drawLine(m_mapping.ToPixelX(a.x), m_mapping.ToPixelY(a.y), m_mapping.ToPixelX(b.x),
                  m_mapping.ToPixelY(b.y));
      dc.restore();
    }
    if (m_bShowHelpLine) DrawHelpLine(dc);
    DrawCursorReadout(dc);
  } catch (const CSeException& e) {
    ReportExecutionProblem("CChildCadViewer::DisegnaElementiDinamici", &e, nullptr);
  }
}

void CChildCadViewer::DrawHelpLine(QPainter& dc) {
  const QSize total = GetTotalSize();
  const int barHeight = horizontalScrollBar()->isVisible() ? horizontalScrollBar()->height() : 0;
  // Adding the scroll bar back gives the height as if no bar were shown. With a panel of 580 and a
  // viewport of 600 without a bar, y is max(580, 584) = 584. Enlarged to 1200 with a 17-pixel bar
  // and a viewport of 583, y is max(1200, 584) - 17 = 1183, at the panel's lower end, so the tip
  // scrolls with the picture.
  const int client = viewport()->height() + barHeight;
  // The band the fit keeps free below the picture (20 rather than 4 pixels of the window).
  const int y = std::max(total.height(), client - 16) - barHeight;
  dc.save();
  dc.setFont(HelpFont());
  dc.fillRect(QRect(0, y, total.width(), 20), Qt::white);
  dc.setPen(Qt::black);
  dc.drawText(QRect(5, y, total.width(), 20), Qt::AlignLeft | Qt::AlignTop,
              QString::fromStdString(m_strHelpLine));
  dc.restore();
}

// A measure's read-out takes precedence over coordinates. Coordinates are relative to the origin
// fields: world (120, 80) with origin (100, 50) reads 20 and 30. Adding the scroll position keeps
// the text in the visible top-left corner.
void CChildCadViewer::DrawCursorReadout(QPainter& dc) {
  if (m_measure.GetReadout().empty() && !m_bShowCoordinates) return;
  std::string text = m_measure.GetReadout();
  const QPoint cursor = viewport()->mapFromGlobal(QCursor::pos());
  if (text.empty()) {
    const CPoint2D w = ClientToWorld(cursor);
    text = wizard::FormatCursorReadout(w.x - m_dOriginX, w.y - m_dOriginY, wizard::DisplayInInches());
  }
  if (!viewport()->rect().contains(cursor)) return;
  const QPoint scroll = GetScrollPosition();
  dc.save();
  dc.setFont(HelpFont());
  const QString s = QString::fromStdString(text);
  const QRect box = dc.fontMetrics().boundingRect(s).translated(scroll.x() + 5, scroll.y() + 2);
  dc.fillRect(QRect(scroll.x() + 5, scroll.y() + 2, box.width() + 2, dc.fontMetrics().height()), Qt::white);
  dc.setPen(Qt::black);
  dc.drawText(QPoint(scroll.x() + 5, scroll.y() + 2 + dc.fontMetrics().ascent()), s);
  dc.restore();
}

void CChildCadViewer::mouseMoveEvent(QMouseEvent* event) {
  OnMouseMove(event->position().toPoint(), event->modifiers() & Qt::ShiftModifier);
}

void CChildCadViewer::OnMouseMove(QPoint client, bool shift) {
  if (m_bGrabFocus) TakeFocus();
  m_measure.OnMove(ClientToWorld(client), shift, wizard::DisplayInInches());
  // While a measure runs its read-out is not empty, so this repaint also moves the rubber line.
  // The cache is left valid, which keeps each move cheap.
  if (!m_measure.GetReadout().empty() || m_bShowCoordinates) viewport()->repaint();
}

void CChildCadViewer::mousePressEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  switch (event->button()) {
    case Qt::LeftButton:
      OnLButtonDown(p);
      break;
    case Qt::MiddleButton:
      FitToWindow();
      break;
    case Qt::RightButton:
      ShowContextMenu(p);
      break;
    default:
      break;
  }
}

void CChildCadViewer::mouseDoubleClickEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  OnCommand(wizard::ID_FAST_FULLSCREEN);
  // Qt delivers the first press of a double click as an ordinary press, which may have started a
  // measure; this drops it once the full-screen dialog has closed.
  m_measure.Reset();
}

void CChildCadViewer::OnLButtonDown(QPoint client) {
  // The first click only stores the start, so the line appears with the next move. The second ends
  // the measure: the repaint removes the line, and the read-out stays until the timer clears it.
  if (m_measure.OnClick(ClientToWorld(client))) {
    viewport()->repaint();
    m_pMeasureTimer->start();
  }
}

std::vector<int> CChildCadViewer::MenuCommands() const {
  const bool sibling = m_pSibling && m_pSibling->IsSiblingAvailable();
  return wizard::ViewerMenuCommands(m_bFullScreenAllowed, sibling);
}

void CChildCadViewer::ShowContextMenu(QPoint client) {
  QMenu menu(this);
  for (int id : MenuCommands()) {
    if (id == wizard::ID_MENU_SEPARATOR) {
      menu.addSeparator();
      continue;
    }
    // The id is captured by value because the loop variable changes. The check marks only mirror
    // the flags; the flags themselves are toggled in OnCommand.
    QAction* action = menu.addAction(ui::Text(MenuTextKey(id)), this, [this, id] { OnCommand(id); });
    if (id == wizard::ID_SHOW_TIP_MESSAGE || id == wizard::ID_SHOW_COORDINATES) {
      action->setCheckable(true);
      action->setChecked(id == wizard::ID_SHOW_TIP_MESSAGE ? m_bShowHelpLine : m_bShowCoordinates);
    }
  }
  menu.exec(viewport()->mapToGlobal(client));
}

void CChildCadViewer::OnCommand(int id) {
  switch (id) {
    case wizard::ID_FIT_TO_SCREEN:
      FitToWindow();
      break;
    case wizard::ID_ZOOM_IN:
      Zoom(wizard::kZoomIn, false);
      break;
    case wizard::ID_ZOOM_OUT:
      // 1.5 x 0.66666 is 0.99999, so zooming in and then out multiplies the size by just under 1.
      Zoom(wizard::kViewerZoomOut, false);
      break;
    case wizard::ID_SAVE_IMAGE_TS1:
      SaveImage();
      break;
    case wizard::ID_OPEN_IN_TESSARO:
      OpenInSibling();
      break;
    case wizard::ID_SHOW_TIP_MESSAGE:
      m_bShowHelpLine = !m_bShowHelpLine;
      if (m_bShowHelpLine)
        ShowNextTip();
      else
        StopTips();
      break;
    case wizard::ID_FAST_FULLSCREEN:
      // Checked here as well as in the menu, because a double click arrives without passing
      // through the menu.
      if (m_bFullScreenAllowed) {
        CFullScreenPreviewDlg dlg(nullptr);
        dlg.GetViewer()->m_pDocument = m_pDocument;
        dlg.m_bEnlarge = 1;
        dlg.exec();
      }
      break;
    case wizard::ID_SHOW_COORDINATES:
      m_bShowCoordinates = !m_bShowCoordinates;
      viewport()->repaint();
      break;
    default:
      break;
  }
}

// Shows a tip at once, since the timer first fires after a full period. A running timer is not
// restarted, and the cycle continues from where it last stopped.
void CChildCadViewer::ShowNextTip() {
  m_strHelpLine = m_tips.Next();
  RepaintNow();
  if (!m_pTipTimer->isActive()) m_pTipTimer->start();
}

void CChildCadViewer::StopTips() {
  m_pTipTimer->stop();
  m_strHelpLine.clear();
  viewport()->update();
}

void CChildCadViewer::SaveImage() {
  if (!m_pDocument) return;
  std::string path;
  if (!platform::GetUserInterface().PromptSaveFile("Picture.ts1", std::string(), platform::LoadString(63767),
                                                   &path))
    return;
  wizard::SaveShownDrawing(*m_pDocument, path, wizard::DisplayInInches());
}

// The counter is static, so all viewers draw their file numbers from one sequence. Only a save
// that returns 1 is handed on; an empty path or another result ends the command quietly.
void CChildCadViewer::OpenInSibling() {
  if (!m_pDocument || !m_pSibling || !m_pSibling->IsSiblingAvailable()) return;
  const std::string path = wizard::NextHandOffPath(
      g_strTempFolder, s_nHandOffCounter,
      [](const std::string& p) { return QFileInfo::exists(QString::fromStdString(p)); });
  if (path.empty()) return;
  if (wizard::SaveShownDrawing(*m_pDocument, path, wizard::DisplayInInches()) == 1)
    m_pSibling->OpenInSibling(path);
}
