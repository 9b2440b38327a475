// The plan image view and the former picture window.
#include "wizard/ImageViewWnd.h"

#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>
#include <algorithm>
#include <cctype>
#include <filesystem>

#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"

namespace {

// Shows a picture in three stages: the picture itself, a display bitmap made from it, and a back
// buffer holding the visible part with its marks. Changes to the picture rebuild the bitmap and
// mark the buffer stale, and the next paint or mouse move draws the buffer anew. A crop or
// calibration starts when m_nClickMode is set on the view; two button releases then carry it
// through and m_onClick reports each step. Crop and axis points are kept in picture pixels, while
// the crosshair and rubber band live in window pixels.
constexpr unsigned kMsgCannotViewImage = 64085;

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  // The unsigned char parameter matters, because tolower is undefined for negative char values.
  // The dot stays in the result: "Plan.DXF" gives ".dxf".
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

QPoint Q(wizard::SPixPoint p) { return QPoint(p.x, p.y); }

}  // namespace

CImageViewWnd::CImageViewWnd(QWidget* parent) : CScrollPanelHost(parent) {
  m_nEraseBackground = 1;
  // Without tracking, Qt sends move events only while a button is held, and the crosshair would
  // not follow the free mouse.
  viewport()->setMouseTracking(true);
  viewport()->setCursor(Qt::CrossCursor);
  setFocusPolicy(Qt::StrongFocus);
}

CImageViewWnd::~CImageViewWnd() = default;

wizard::SPixSize CImageViewWnd::ImageSize() const {
  return m_pImage ? wizard::SPixSize{m_pImage->GetWidth(), m_pImage->GetHeight()} : wizard::SPixSize{};
}

wizard::SPixPoint CImageViewWnd::ToImage(wizard::SPixPoint window) const {
  const QPoint s = GetScrollPosition();
  return wizard::WindowToImage(window, m_dScaleX, m_dScaleY, {s.x(), s.y()});
}

wizard::SPixPoint CImageViewWnd::ToWindow(wizard::SPixPoint image) const {
  const QPoint s = GetScrollPosition();
  return wizard::ImageToWindow(image, m_dScaleX, m_dScaleY, {s.x(), s.y()});
}

// Zoom changes only the total size; the scales follow from it here at the next draw. A total of
// 400 x 200 for an 800 x 400 picture gives 0.5.
void CImageViewWnd::UpdateScale() {
  const QSize total = GetTotalSize();
  m_dScaleX = m_dScaleY = wizard::PaintScale({total.width(), total.height()}, ImageSize());
}

bool CImageViewWnd::LoadImage(const std::string& path) {
  platform::WaitCursor wait;
  // The old picture goes first, so a failed load leaves the view empty rather than showing the
  // previous one.
  m_pImage.reset();
  m_display = QImage();
  m_bBackStale = true;
  const std::string ext = LowerExtension(path);
  auto image = std::make_unique<platform::CImage>();
  if (ext != ".dxf" && ext != ".ts1") {
    if (!image->Load(path, ImageTypeFromExtension(path)) || !image->IsValid()) {
      platform::MessageBox(kMsgCannotViewImage, platform::MsgIcon::Stop);
      return false;
    }
    // Deeper pictures become 8-bit grey, so that they can be saved as GIF.
    if (image->GetBpp() > 8 || image->GetBpp() == 0) image->GrayScale();
    // A negative value means not yet chosen. Raster pictures then get a veil of 128, while a
    // drawing keeps -1 and is shown without one; a value set earlier survives the next load. It
    // must be settled before RebuildDisplay uses it.
    if (m_nTransparency < 0) m_nTransparency = 128;
  } else if (!wizard::RenderDrawingPicture(path, ext == ".dxf", *image)) {
    platform::MessageBox(kMsgCannotViewImage, platform::MsgIcon::Stop);
    return false;
  }
  m_pImage = std::move(image);
  RebuildDisplay();
  return true;
}

bool CImageViewWnd::SaveImage(const std::string& path) {
  if (!m_pImage) return false;
  platform::WaitCursor wait;
  // Writes the picture and not the display bitmap, so the veil does not reach the file.
  return m_pImage->Save(path, ImageTypeFromExtension(path));
}

// May also halve the picture when it is too large to show. The buffer is only marked stale;
// repainting is left to the caller.
void CImageViewWnd::RebuildDisplay() {
  if (!m_pImage) return;
  m_display = wizard::MakeDisplayBitmap(*m_pImage, m_nTransparency, m_nMaxDisplayPixels);
  m_bBackStale = true;
}

void CImageViewWnd::FitToWindow() {
  QSize client, bars;
  GetTrueClientSize(client, bars);
  if (!m_pImage) {
    SetScrollSizes(std::max(0, client.width() - bars.width()), std::max(0, client.height() - bars.height()));
  } else {
    const wizard::SImageFit fit = wizard::FitImage({client.width(), client.height()}, ImageSize());
    // Set at once, so that clicks convert correctly even before the next paint.
    m_dScaleX = m_dScaleY = fit.scale;
    m_dWidth = fit.width;
    m_dHeight = fit.height;
    SetScrollSizes(int(m_dWidth), int(m_dHeight));
  }
  m_bBackStale = true;
}

void CImageViewWnd::Zoom(double factor, bool atCursor, wizard::SPixPoint cursor) {
  wizard::SImageZoomRequest r;
  const QSize total = GetTotalSize();
  r.total = {total.width(), total.height()};
  r.window = {width(), height()};
  r.client = {viewport()->width(), viewport()->height()};
  r.scroll = {GetScrollPosition().x(), GetScrollPosition().y()};
  r.factor = factor;
  r.atCursor = atCursor;
  r.cursor = cursor;
  const wizard::SZoomResult z = wizard::ComputeImageZoom(r);
  if (z.outcome == wizard::ZoomOutcome::Unchanged) return;
  if (z.outcome == wizard::ZoomOutcome::Fit) {
    FitToWindow();
  } else {
    // The size is carried on as a fraction, so rounding does not build up: 801 times 1.25 and then
    // 0.8 returns to 801, whereas cutting 1001.25 to 1001 in between would end at 800.
    m_dWidth *= factor;
    m_dHeight *= factor;
    // The new size comes before the scrolling, because the target position may lie beyond the old
    // scroll range.
    SetScrollSizes(int(m_dWidth), int(m_dHeight));
    wizard::ScrollPanelTo(*this, z.scroll.x, z.scroll.y, 0);
  }
  Repaint();
}

// Neither fits nor repaints, so the caller does both, as Calibrate does.
void CImageViewWnd::Rotate(double degrees) {
  if (!m_pImage) return;
  {
    platform::WaitCursor wait;
    platform::RotateImage(*m_pImage, degrees);
  }
  RebuildDisplay();
  // The axis points still refer to the picture before the turn. Calibrate, which moves them along,
  // sets the flag again afterwards.
  m_bCalibrated = false;
}

void CImageViewWnd::MirrorImage() {
  if (!m_pImage) return;
  {
    platform::WaitCursor wait;
    platform::MirrorImage(*m_pImage);
  }
  RebuildDisplay();
  // The axis points are not mirrored with the picture, so they no longer mark the same spots.
  m_bCalibrated = false;
}

void CImageViewWnd::FlipImage() {
  if (!m_pImage) return;
  {
    platform::WaitCursor wait;
    platform::FlipImage(*m_pImage);
  }
  RebuildDisplay();
  // Dropped for the same reason as in MirrorImage; the new picture appears once the caller
  // repaints.
  m_bCalibrated = false;
}

void CImageViewWnd::Repaint() {
  // Must come before the repaint, since paintEvent otherwise copies the old buffer.
  m_bBackStale = true;
  viewport()->repaint();
}

void CImageViewWnd::OnLButtonUp(wizard::SPixPoint window, bool shift) {
  // Converted to picture pixels at once, so a first point stays on its spot when the view is
  // scrolled or zoomed before the second click.
  const wizard::SPixPoint p = ToImage(window);
  auto tell = [this] {
    if (m_onClick) m_onClick();
  };
  switch (m_nClickMode) {
    case wizard::IMAGE_MODE_CROP_FIRST:
      m_ptCrop1 = p;
      // The mode moves on before the callback, which can then read the new one.
      m_nClickMode = wizard::IMAGE_MODE_CROP_SECOND;
      tell();
      break;
    case wizard::IMAGE_MODE_CROP_SECOND: {
      m_ptCrop2 = p;
      m_nClickMode = wizard::IMAGE_MODE_IDLE;
      tell();
      if (!m_pImage) break;
      platform::WaitCursor wait;
      const wizard::SPixRect r = wizard::CropRectangle(m_ptCrop1, m_ptCrop2, ImageSize());
      // An empty rectangle leaves the picture alone, yet the crop mode has ended and the view is
      // still fitted and repainted below.
      if (!r.IsNull() && m_pImage->Crop(r.left, r.top, r.Width(), r.Height())) {
        RebuildDisplay();
        if (m_bCalibrated) {
          // A crop shifts the picture without turning it, so the calibration stays and its points
          // move by the cut corner: with left 100 and top 50, (140, 90) becomes (40, 40).
          m_ptCalib1 = {m_ptCalib1.x - r.left, m_ptCalib1.y - r.top};
          m_ptCalib2 = {m_ptCalib2.x - r.left, m_ptCalib2.y - r.top};
        }
      }
      FitToWindow();
      Repaint();
      break;
    }
    case wizard::IMAGE_MODE_AXIS_FIRST:
      m_ptCalib1 = p;
      m_nClickMode = wizard::IMAGE_MODE_AXIS_SECOND;
      tell();
      break;
    case wizard::IMAGE_MODE_AXIS_SECOND:
      m_ptCalib2 = shift ? wizard::ConstrainAxisPoint(m_ptCalib1, p, IsVerticalAxis()) : p;
      m_nClickMode = wizard::IMAGE_MODE_IDLE;
      // Runs before the callback, so that the listener sees the outcome of the calibration.
      Calibrate();
      tell();
      break;
    default:
      break;
  }
}

void CImageViewWnd::Calibrate() {
  platform::WaitCursor wait;
  const bool vertical = IsVerticalAxis();
  const wizard::SAxisCalibration c = vertical ? wizard::FormerAxisCalibration(m_ptCalib1, m_ptCalib2)
                                              : wizard::PlanAxisCalibration(m_ptCalib1, m_ptCalib2);
  if (c.outcome == wizard::AxisOutcome::WrongOrder) {
    platform::MessageBox(platform::LoadString(vertical ? "IMAGE_UPPER_ORDER" : "IMAGE_NOSE_ORDER"),
                         platform::MsgIcon::Stop);
    // The former's picture counts as uncalibrated; the plan keeps its state.
    if (vertical) m_bCalibrated = false;
    return;
  }
  if (c.outcome == wizard::AxisOutcome::Turn && m_pImage) {
    // Taken before Rotate, which can change the picture's size; moving the points needs both
    // centres.
    const wizard::SPixSize before = ImageSize();
    Rotate(c.degrees);
    const wizard::SPixSize after = ImageSize();
    m_ptCalib1 = wizard::RotatePointAbout(m_ptCalib1, before, after, c.radians);
    m_ptCalib2 = wizard::RotatePointAbout(m_ptCalib2, before, after, c.radians);
  }
  // Has to follow the turn, because Rotate clears the flag.
  m_bCalibrated = true;
  FitToWindow();
  Repaint();
}

void CImageViewWnd::DrawContent(QPainter& dc) {
  if (!m_pImage || m_display.isNull()) return;
  // While a mode runs, each draw asks for one more redraw of the buffer at the next rubber band
  // move.
  if (m_nClickMode != wizard::IMAGE_MODE_IDLE) m_bRefreshNeeded = true;
  UpdateScale();
  const int m = wizard::kImageMargin;
  // QRect includes its second corner, hence the - 1: a width of 800 at scale 0.5 covers columns 2
  // to 401, which is 400 pixels.
  const QRect target(QPoint(m, m), QPoint(int(m_pImage->GetWidth() * m_dScaleX + m + 0.5) - 1,
                                          int(m_pImage->GetHeight() * m_dScaleY + m + 0.5) - 1));
  dc.save();
  dc.setRenderHint(QPainter::SmoothPixmapTransform, true);
  dc.drawImage(target, m_display);
  dc.restore();
  m_bCrosshair = m_bRubber = false;
  if (!m_bCalibrated) return;
  const QPoint scroll = GetScrollPosition();
  // ToWindow takes the scroll position off and it is added back here, because dc draws in panel
  // coordinates, like the picture at its margin above.
  const QPoint a = Q(ToWindow(m_ptCalib1)) + scroll, b = Q(ToWindow(m_ptCalib2)) + scroll;
  dc.save();
  dc.setPen(QPen(Qt::red, 0));
  dc.setBrush(Qt::NoBrush);
  for (const QPoint& p : {a, b}) dc.drawRect(QRect(p - QPoint(2, 2), p + QPoint(2, 2)));
  dc.drawLine(a, b);
  dc.restore();
}

void CImageViewWnd::RenderBackBuffer() {
  m_back = QImage(viewport()->size(), QImage::Format_RGB32);
  m_back.fill(Qt::white);
  QPainter dc(&m_back);
  PrepareDC(dc, nullptr);
  DrawContent(dc);
  // Repeated here because DrawContent returns early without a picture. A flag left set would make
  // the next mouse move erase a mark that is not in the new buffer, and so draw it.
  m_bCrosshair = m_bRubber = false;
  m_bBackStale = false;
  ++m_nPaints;
}

void CImageViewWnd::paintEvent(QPaintEvent*) {
  // The size is compared too, since the buffer must cover the whole viewport; otherwise a paint
  // just copies it, marks included.
  if (m_bBackStale || m_back.size() != viewport()->size()) RenderBackBuffer();
  QPainter dc(viewport());
  dc.drawImage(0, 0, m_back);
}

// Drawing twice at the same place restores the pixels: white over white gives black, and white
// again the second time. The pick box size must be the same both times.
void CImageViewWnd::XorCrosshair(wizard::SPixPoint at) {
  QPainter dc(&m_back);
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  dc.setPen(QPen(Qt::white, 0));
  dc.setBrush(Qt::NoBrush);
  dc.drawLine(0, at.y, m_back.width() - 1, at.y);
  dc.drawLine(at.x, 0, at.x, m_back.height() - 1);
  const int b = g_Options.m_nPickBoxSizePixel;
  dc.drawRect(QRect(QPoint(at.x - b, at.y - b), QPoint(at.x + b, at.y + b)));
}

// Erases only when called with the same end point, click mode, scale and scroll position as the
// drawing call. On white, the yellow pen shows as blue and the cyan one as red.
void CImageViewWnd::XorRubber(wizard::SPixPoint to) {
  QPainter dc(&m_back);
  dc.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  dc.setBrush(Qt::NoBrush);
  if (m_nClickMode == wizard::IMAGE_MODE_CROP_SECOND) {
    dc.setPen(QPen(Qt::yellow, 0));
    dc.drawRect(QRect(Q(ToWindow(m_ptCrop1)), Q(to)).normalized());
  } else {
    dc.setPen(QPen(Qt::cyan, 0));
    dc.drawLine(Q(ToWindow(m_ptCalib1)), Q(to));
  }
}

void CImageViewWnd::OnMouseMove(wizard::SPixPoint window, bool shift) {
  const bool rubber =
      m_nClickMode == wizard::IMAGE_MODE_CROP_SECOND || m_nClickMode == wizard::IMAGE_MODE_AXIS_SECOND;
  // A scrolled or resized view gets a new buffer first, because the old marks could not be erased
  // at their former places.
  if (m_bBackStale || m_back.size() != viewport()->size() || (rubber && m_bRefreshNeeded)) {
    RenderBackBuffer();
    // Cleared after the paint, which sets it again while a mode runs.
    if (rubber) m_bRefreshNeeded = false;
  }
  // Old marks are removed by drawing them again. Exclusive-or does not depend on order, so
  // crosshair and band may overlap freely.
  if (m_bCrosshair) XorCrosshair(m_ptCrosshair);
  m_ptCrosshair = window;
  XorCrosshair(window);
  m_bCrosshair = true;
  if (rubber) {
    if (m_bRubber) XorRubber(m_ptRubber);
    wizard::SPixPoint end = window;
    // Works in window pixels, unlike the click: with the first point at (50, 80) and the cursor at
    // (200, 95), a horizontal axis ends at (200, 80).
    if (shift && m_nClickMode == wizard::IMAGE_MODE_AXIS_SECOND)
      end = ConstrainAxisPoint(ToWindow(m_ptCalib1), window, IsVerticalAxis());
    // The constrained end is stored, not the cursor, so the next move erases the line actually
    // drawn even if Shift has been released since.
    m_ptRubber = end;
    XorRubber(end);
    m_bRubber = true;
  }
  viewport()->update();
}

void CImageViewWnd::mouseMoveEvent(QMouseEvent* event) {
  const QPoint p = event->position().toPoint();
  OnMouseMove({p.x(), p.y()}, event->modifiers() & Qt::ShiftModifier);
}

void CImageViewWnd::mouseReleaseEvent(QMouseEvent* event) {
  // Other buttons do nothing, so they cannot advance a click mode.
  if (event->button() != Qt::LeftButton) return;
  const QPoint p = event->position().toPoint();
  OnLButtonUp({p.x(), p.y()}, event->modifiers() & Qt::ShiftModifier);
}

// The base class is not called, so the wheel does not scroll the panel; an ignored event goes on
// to the parent widget.
void CImageViewWnd::wheelEvent(QWheelEvent* event) {
  // The panel leaves the wheel to its dialog.
  event->ignore();
}

void CImageViewWnd::resizeEvent(QResizeEvent* event) {
  CScrollPanelHost::resizeEvent(event);
  m_bBackStale = true;
}

// The distances are not used: the buffer is drawn again at the new scroll position, which also
// removes marks left at the old one.
void CImageViewWnd::scrollContentsBy(int, int) {
  m_bBackStale = true;
  viewport()->update();
}
