// Shared canvas behaviour: zoom arithmetic, cache placement, crosshair, measuring, tips and menu rules.
#include "wizard/CanvasCommon.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

#include <QEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWidget>

#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "project/Outlines.h"
#include "shell/RasterUnit.h"
#include "ui/ScrollPanelHost.h"
#include "ui/TextLabel.h"

namespace wizard {
namespace {

constexpr double kDegreesPerRadian = 57.29577951308232;

// Lengths are in the named unit, alpha in degrees.
struct SMeasure {
  double dx, dy, d, alpha;
  const char* unit;
};

// The components are converted before the distance is taken, so all three lengths share one unit;
// the angle is not affected by the scale. From (0, 0) to (3, 4) in mm: d = 5, alpha about 53.13.
// Alpha lies between -180 and 180 and is 0 for equal points.
SMeasure Measure(const CPoint2D& p1, const CPoint2D& p2, bool inches) {
  SMeasure m{p2.x - p1.x, p2.y - p1.y, 0.0, 0.0, "mm"};
  if (inches) {
    m.dx *= CRasterUnit::kInchesPerMm;
    m.dy *= CRasterUnit::kInchesPerMm;
    m.unit = "in";
  }
  m.d = std::sqrt(m.dx * m.dx + m.dy * m.dy);
  m.alpha = std::atan2(m.dy, m.dx) * kDegreesPerRadian;
  return m;
}

// Output is cut at 511 characters. The arguments pass through C varargs, so strings must be given
// as char pointers.
std::string Printf(const char* format, auto... args) {
  char buffer[512];
  std::snprintf(buffer, sizeof buffer, format, args...);
  return buffer;
}

}  // namespace

// Only the low 16 bits count, read as signed: 120 zooms in, 0xFF88 is -120 and zooms out. Zero
// also gives the zoom-out factor.
double WheelZoomFactor(int delta) {
  return static_cast<int16_t>(delta & 0xFFFF) > 0 ? kZoomIn : kWheelZoomOut;
}

SZoomResult ComputeZoom(const SZoomRequest& r) {
  SZoomResult result;
  // Sizes stay doubles until they are known to fit: for w >= 0, trunc(w) < W exactly when w < W.
  const double w = r.total.cx * r.factor, h = r.total.cy * r.factor;
  if (w < r.window.cx || h < r.window.cy) {
    result.outcome = ZoomOutcome::Fit;
    return result;
  }
  // Checked before the conversion to int, which would be undefined for a value too large. The
  // negated form also turns away NaN.
  if (!(w < kMaxScrollExtent && h < kMaxScrollExtent)) return result;
  const int nw = static_cast<int>(w), nh = static_cast<int>(h);
  // Catches a panel without a size yet: with total, window and client all 0 the fit test passes,
  // but 0 <= 0 stops here.
  if (nw <= r.client.cx / 2 || nh <= r.client.cy / 2) return result;
  result.outcome = ZoomOutcome::Zoomed;
  result.total = {nw, nh};
  result.scroll = ZoomScrollPosition(r);
  return result;
}

// Scales the content position of the cursor or window centre, then subtracts where it should
// appear. With scroll 100, cursor 50, factor 2 and origin 0, content point 150 moves to 300 and
// the scroll becomes 250, so the point stays under the cursor.
SPixPoint ZoomScrollPosition(const SZoomRequest& r) {
  if (r.atCursor)
    return {static_cast<int>((r.scroll.x + r.cursor.x) * r.factor) - (r.cursor.x + r.clientOrigin.x),
            static_cast<int>((r.scroll.y + r.cursor.y) * r.factor) - (r.cursor.y + r.clientOrigin.y)};
  return {static_cast<int>((r.window.cx / 2 + r.scroll.x) * r.factor) - r.client.cx / 2,
          static_cast<int>((r.window.cy / 2 + r.scroll.y) * r.factor) - r.client.cy / 2};
}

// Goes from old pixel to world and on to new pixel; subtracting the place on screen leaves the
// scroll position that shows the same world point there.
SPixPoint ScrollKeepingPoint(const CWorldToPixel& before, const CWorldToPixel& after, SPixPoint anchor,
                             SPixPoint place) {
  return {after.ToPixelX(before.ToWorldX(anchor.x)) - place.x,
          after.ToPixelY(before.ToWorldY(anchor.y)) - place.y};
}

// Needs steps.frame to bring mapping up to date for the panel's current size, because the function
// reads mapping before and after the resize.
void ZoomPanel(CScrollPanelHost& host, const SZoomRequest& r, CWorldToPixel& mapping,
               const SZoomSteps& steps) {
  const SZoomResult z = ComputeZoom(r);
  if (z.outcome == ZoomOutcome::Fit) steps.fit();
  if (z.outcome != ZoomOutcome::Zoomed) return;
  // The mapping of the last paint may be older than the panel's size: frame the present view first.
  const bool framed = steps.frame();
  // A copy, since mapping is a reference that the second framing overwrites.
  const CWorldToPixel before = mapping;
  host.SetScrollSizes(z.total.cx, z.total.cy);
  // Stays in use when either framing fails.
  SPixPoint scroll = z.scroll;
  // Whole-pixel arithmetic drifts by a pixel or two, and more where the mapping keeps a fixed margin:
  // the point is placed through the two mappings instead.
  if (framed && steps.frame()) {
    const SPixPoint anchor = r.atCursor
                                 ? SPixPoint{r.cursor.x - r.clientOrigin.x, r.cursor.y - r.clientOrigin.y}
                                 : SPixPoint{r.window.cx / 2, r.window.cy / 2};
    const SPixPoint place = r.atCursor ? anchor : SPixPoint{r.client.cx / 2, r.client.cy / 2};
    scroll = ScrollKeepingPoint(before, mapping, {r.scroll.x + anchor.x, r.scroll.y + anchor.y}, place);
  }
  // Comes after SetScrollSizes because a scroll bar clamps its value to its range.
  ScrollPanelTo(host, scroll.x, scroll.y, 0);
  steps.redraw();
}

// An 800 by 600 window gives 796 by 596, or 796 by 580 with the text band.
SPixSize FitTotalSize(SPixSize window, bool reserveTextBand) {
  return {window.cx - 4, window.cy - (reserveTextBand ? 20 : 4)};
}

SPixRect InitialContentRect(SPixSize screen) { return {0, 0, screen.cx, screen.cy}; }

// Tries 4, 3, 2.25 and so on, and returns the first factor whose creation succeeds; 0 means none
// did. The callback keeps the image it created, so the caller needs no second allocation.
double ChooseCacheFactor(SPixSize content, const std::function<bool(int, int)>& tryCreate) {
  for (double factor = 4.0; factor >= kMinCacheFactor; factor *= 0.75) {
    if (tryCreate(static_cast<int>(content.cx * factor), static_cast<int>(content.cy * factor)))
      return factor;
  }
  return 0.0;
}

// Left and top are not scaled, so the size grows by the factor only for a rectangle that starts at
// 0, 0, as InitialContentRect gives.
SPixRect ScaleContentRect(SPixRect content, double factor) {
  content.right = static_cast<int>(content.right * factor);
  content.bottom = static_cast<int>(content.bottom * factor);
  return content;
}

// Two opposite corners are enough because both rectangles are parallel to the axes.
bool CacheCovers(const SPixRect& content, const SPixRect& visible) {
  return content.Contains({visible.left, visible.top}) && content.Contains({visible.right, visible.bottom});
}

// Moves without resizing: content 0 to 400 and visible 500 to 600 give a shift of 550 - 200 = 350,
// so the content spans 350 to 750.
SPixRect CentreContentOn(SPixRect content, const SPixRect& visible) {
  const int dx = (visible.left + visible.right) / 2 - (content.left + content.right) / 2;
  const int dy = (visible.top + visible.bottom) / 2 - (content.top + content.bottom) / 2;
  return {content.left + dx, content.top + dy, content.right + dx, content.bottom + dy};
}

// Two perpendicular lines of half length l through (x, y), turned by s and c. With s = 0 and c =
// 1, line1 is vertical and line2 horizontal. The box keeps its sides parallel to the axes, and its
// fifth point repeats the first to close the outline.
SCrosshair CrosshairGeometry(int x, int y, double l, int b, double s, double c) {
  auto at = [&](double px, double py) { return SPixPoint{static_cast<int>(px), static_cast<int>(py)}; };
  SCrosshair h;
  h.line1[0] = at(x + l * s, y + l * c);
  h.line1[1] = at(x - l * s, y - l * c);
  h.line2[0] = at(x + l * c, y - l * s);
  h.line2[1] = at(x - l * c, y + l * s);
  h.box[0] = {x + b, y + b};
  h.box[1] = {x - b, y + b};
  h.box[2] = {x - b, y - b};
  h.box[3] = {x + b, y - b};
  h.box[4] = h.box[0];
  return h;
}

std::string FormatMeasure(const CPoint2D& p1, const CPoint2D& p2, bool inches) {
  const SMeasure m = Measure(p1, p2, inches);
  const int decimals = inches ? 3 : 2;
  // Formats twice: the first pass builds the format string, turning %% into % and inserting the
  // decimals as two digits, so 3 gives "%.03f". The second pass fills in the numbers.
  const std::string format = Printf("dx = %%.%.2if %%s, dy = %%.%.2if %%s, d = %%.%.2if %%s, alpha = %%.2f°",
                                    decimals, decimals, decimals);
  return Printf(format.c_str(), m.dx, m.unit, m.dy, m.unit, m.d, m.unit, m.alpha);
}

// Without g_pUnits the display is in millimetres.
bool DisplayInInches() { return g_pUnits != nullptr && g_pUnits->IsInches(); }

std::string FormatMeasure(const CPoint2D& p1, const CPoint2D& p2) {
  return FormatMeasure(p1, p2, DisplayInInches());
}

// Keeps two decimals for inches too, where FormatMeasure uses three.
std::string FormatViewerMeasure(const CPoint2D& p1, const CPoint2D& p2, bool inches) {
  const SMeasure m = Measure(p1, p2, inches);
  return Printf("dx = %.2f %s, dy = %.2f %s, d = %.2f %s, alpha = %.2f°", m.dx, m.unit, m.dy, m.unit, m.d,
                m.unit, m.alpha);
}

std::string FormatCursorReadout(double x, double y, bool inches) {
  const char* unit = "mm";
  if (inches) {
    x *= CRasterUnit::kInchesPerMm;
    y *= CRasterUnit::kInchesPerMm;
    unit = "in";
  }
  return Printf("x = %.2f %s, y = %.2f %s", x, unit, y, unit);
}

std::string FormatCursorCoordinates(const CPoint2D& p) {
  if (!g_pUnits) return Printf("%.2f mm, %.2f mm", p.x, p.y);
  return g_pUnits->FormatLength(p.x, 2, 3) + ", " + g_pUnits->FormatLength(p.y, 2, 3);
}

// Keeps the larger movement and drops the smaller: from (0, 0), the point (3, 10) becomes (0, 10).
// A tie gives a vertical line.
CPoint2D ApplyOrtho(const CPoint2D& start, CPoint2D p) {
  if (std::fabs(p.x - start.x) <= std::fabs(p.y - start.y))
    p.x = start.x;
  else
    p.y = start.y;
  return p;
}

std::string CMeasureTool::Start() {
  m_nState = FIRST_POINT;
  return platform::LoadString(64125);
}

// Start arms the tool, the first click sets both ends, the second reports and returns to idle.
// Clicks while idle give an empty text.
std::string CMeasureTool::OnClick(const CPoint2D& p, bool inches) {
  switch (m_nState) {
    case FIRST_POINT:
      m_first = m_second = p;
      m_nState = SECOND_POINT;
      return platform::LoadString(64126);
    case SECOND_POINT:
      m_nState = IDLE;
      // Uses the end from the last OnMove rather than the clicked point, so a line held straight
      // with shift is measured as it was drawn.
      return FormatMeasure(m_first, m_second, inches);
    case IDLE:
      break;
  }
  return {};
}

std::string CMeasureTool::OnMove(const CPoint2D& p, bool shift, bool inches) {
  if (m_nState != SECOND_POINT) return {};
  m_second = shift ? ApplyOrtho(m_first, p) : p;
  return platform::LoadString(64126) + FormatMeasure(m_first, m_second, inches);
}

// Estimates the text at 7 pixels a character. With ten characters, a cursor at 950 and the
// window's right edge at 1000, 950 + 70 + 10 passes the edge, so the label starts 70 pixels left
// of the point.
SPixPoint TipLabelPosition(SPixPoint pixel, int cursorScreenX, int textLength, int windowRight) {
  SPixPoint at{pixel.x + 10, pixel.y + 10};
  if (cursorScreenX + 7 * textLength + 10 > windowRight) at.x = pixel.x - 7 * textLength;
  return at;
}

// The texts are loaded once, at construction.
CTipCycle::CTipCycle() {
  for (unsigned id : {64118u, 64119u, 64120u, 64122u, 64123u, 64124u})
    m_tips.push_back(platform::LoadString(id));
}

std::string CTipCycle::Next() {
  const std::string line = platform::FormatWithPath(64121, m_tips[m_nNext]);
  // Returns to the first tip after the last.
  m_nNext = (m_nNext + 1) % static_cast<int>(m_tips.size());
  return line;
}

// True on the second click, which ends the measurement; that click's position is not used, so
// m_current stays as the last move left it.
bool CViewerMeasure::OnClick(const CPoint2D& world) {
  if (m_nState == 0) {
    m_start = m_current = world;
    m_nState = 1;
    return false;
  }
  m_nState = 0;
  return true;
}

void CViewerMeasure::OnMove(const CPoint2D& world, bool shift, bool inches) {
  if (m_nState != 1) return;
  m_current = shift ? ApplyOrtho(m_start, world) : world;
  m_readout = FormatViewerMeasure(m_start, m_current, inches);
}

// Only the two conditional entries vary; callers can count on the order of the rest.
std::vector<int> ViewerMenuCommands(bool fullScreenAllowed, bool siblingAvailable) {
  std::vector<int> items{ID_FIT_TO_SCREEN, ID_ZOOM_IN, ID_ZOOM_OUT, ID_MENU_SEPARATOR, ID_SAVE_IMAGE_TS1};
  if (siblingAvailable) items.push_back(ID_OPEN_IN_TESSARO);
  if (fullScreenAllowed) items.push_back(ID_FAST_FULLSCREEN);
  items.insert(items.end(), {ID_MENU_SEPARATOR, ID_SHOW_TIP_MESSAGE, ID_SHOW_COORDINATES});
  return items;
}

// The counter belongs to the caller and moves past each name tried, so the next call does not
// offer the same one again. The folder is joined without a separator and must end with its own:
// "/tmp/" with counter 3 gives "/tmp/TessaroFile3.ts1" and leaves 4.
std::string NextHandOffPath(const std::string& tempFolder, int& counter,
                            const std::function<bool(const std::string&)>& exists) {
  // Bounded: a folder full of earlier hand-offs ends the search with no name rather than spinning.
  for (int tries = 0; tries < 100000 && counter < std::numeric_limits<int>::max(); ++tries) {
    const std::string path = Printf("%sTessaroFile%i.ts1", tempFolder.c_str(), counter++);
    if (!exists(path)) return path;
  }
  return {};
}

// The window is the whole widget and the client its viewport. The cursor is converted to the
// widget's coordinates, not the viewport's.
SZoomRequest ZoomRequestOf(const CScrollPanelHost& host, double factor, bool atCursor, QPoint screenCursor) {
  SZoomRequest r;
  r.total = {host.GetTotalSize().width(), host.GetTotalSize().height()};
  r.window = {host.width(), host.height()};
  r.client = {host.viewport()->width(), host.viewport()->height()};
  r.scroll = {host.GetScrollPosition().x(), host.GetScrollPosition().y()};
  r.factor = factor;
  r.atCursor = atCursor;
  const QPoint cursor = host.mapFromGlobal(screenCursor);
  r.cursor = {cursor.x(), cursor.y()};
  return r;
}

void ScrollPanelTo(CScrollPanelHost& host, int x, int y, int mode) {
  if (mode != 0) {
    host.ScrollToPosition(x, y);
    return;
  }
  host.horizontalScrollBar()->setValue(x);
  host.verticalScrollBar()->setValue(y);
}

void CPaintCache::Init(SPixSize screen) {
  m_rcContent = InitialContentRect(screen);
  m_bValid = false;
}

// Frees both images; the next Paint allocates them again unless direct drawing was chosen.
void CPaintCache::Release() {
  m_bValid = false;
  m_content = QImage();
  m_screen = QImage();
}

// Draws through two images: m_content keeps the costly content across paints, while m_screen is
// put together each time from that content and the changing parts. False means nothing was drawn
// and the caller has to paint directly.
bool CPaintCache::Paint(QPainter& dc, SPixPoint scroll, SPixSize client, SPixSize screen,
                        const std::function<void(QPainter&)>& drawContent,
                        const std::function<void(QPainter&)>& drawDynamic) {
  if (m_bDirect) return false;
  if (m_screen.isNull()) {
    m_screen = QImage(std::max(screen.cx, client.cx), std::max(screen.cy, client.cy), QImage::Format_RGB32);
    if (m_screen.isNull()) return false;
  }
  if (m_content.isNull()) {
    const double factor = ChooseCacheFactor({m_rcContent.Width(), m_rcContent.Height()}, [&](int w, int h) {
      m_content = QImage(w, h, QImage::Format_RGB32);
      return !m_content.isNull();
    });
    if (factor <= 0.0) {
      // Remembered, so later paints do not repeat the failed allocations.
      m_bDirect = true;
      return false;
    }
    m_rcContent = ScaleContentRect(m_rcContent, factor);
    m_bValid = false;
  }
  const SPixRect visible{scroll.x, scroll.y, scroll.x + client.cx, scroll.y + client.cy};
  // Scrolling within the cached area only copies pixels; leaving it centres the cache on the view
  // and forces a redraw.
  if (!CacheCovers(m_rcContent, visible)) {
    m_bValid = false;
    m_rcContent = CentreContentOn(m_rcContent, visible);
  }
  if (!m_bValid) {
    m_content.fill(Qt::white);
    QPainter cache(&m_content);
    // Lets drawContent work in scroll coordinates even though the image starts at the rectangle's
    // corner.
    ui::SetLogicalOrigin(cache, {m_rcContent.left, m_rcContent.top});
    drawContent(cache);
    m_bValid = true;
  }
  {
    // The enclosing block ends this painter before m_screen is drawn onto the widget.
    QPainter buffer(&m_screen);
    ui::SetLogicalOrigin(buffer, {scroll.x, scroll.y});
    buffer.drawImage(m_rcContent.left, m_rcContent.top, m_content);
    drawDynamic(buffer);
  }
  // The buffer is already in client pixels, so any transform or clip left on the painter would
  // misplace or cut it.
  dc.resetTransform();
  dc.setClipping(false);
  dc.drawImage(0, 0, m_screen);
  return true;
}

// Outlines and, when a raster file is set, the raster's rectangle, with a margin of 5 percent.
CExtents2D DocumentViewExtents(CDocCadData& document) {
  CRBKCurves& drawing = document.GetDrawing();
  drawing.RecalcExtents(false);
  CExtents2D e = GetOutlineExtents(drawing);
  if (!document.m_Raster.m_strRasterFile.empty()) e.Union(e, document.m_Raster.m_rcRaster);
  e.InflatePercent(5.0);
  return e;
}

// The result is what an event filter returns: true swallows the key press. An override is accepted
// but returns false, and escape is set only for the press, so one key stroke reports it once.
bool FilterEditorDialogKeys(const QObject* watched, QEvent* event, const QWidget* dialog, bool& escape) {
  escape = false;
  const bool inside =
      watched && watched->isWidgetType() && static_cast<const QWidget*>(watched)->window() == dialog;
  if (!inside || !dialog->isVisible()) return false;
  if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
  // The cast holds only because both event types let through above are key events.
  const auto* key = static_cast<const QKeyEvent*>(event);
  const bool system = (key->modifiers() & Qt::AltModifier) || key->key() == Qt::Key_F10;
  if (key->key() != Qt::Key_Escape && !system) return false;
  // Taking the override keeps any shortcut from firing; the press itself goes no further.
  event->accept();
  escape = event->type() == QEvent::KeyPress && key->key() == Qt::Key_Escape;
  return event->type() == QEvent::KeyPress;
}

// Leaves room for both scroll bars: an 800 by 600 canvas with 16-pixel bars gets 784 by 584.
void FitScrollSizesToCanvas(CScrollPanelHost& canvas) {
  const int bar = canvas.style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  canvas.SetScrollSizes(canvas.width() - bar, canvas.height() - bar);
}

}  // namespace wizard
