// The picture windows' shared core: mapping, zoom, crop, axis calibration, status and pictures.
#include "wizard/ImageViewCore.h"

#include <QPainter>
#include <algorithm>
#include <cmath>
#include <memory>

#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace wizard {

namespace {

// Turns clicks and sizes into picture coordinates, scales, crop rectangles and turning angles, and
// makes the pictures that the view draws. The functions keep no state between calls: the view
// passes in its sizes, points and scroll position and stores what comes back. A calibration goes
// from the axis function through the turn of the picture to RotatePointAbout, which needs the
// sizes from before and after that turn.
constexpr unsigned kMsgCannotViewImage = 64085;
constexpr const char* kMsgImageResampled = "IMAGE_RESAMPLED";

int Nearest(double v) { return int(v + 0.5); }

}  // namespace

// The scroll position comes off after the rounding, so scrolling does not change how a picture
// pixel rounds. With x 100, scale 0.5 and scroll 10 the result is 52 - 10 = 42, and WindowToImage
// brings 42 back to 100.
SPixPoint ImageToWindow(SPixPoint image, double scaleX, double scaleY, SPixPoint scroll) {
  return {Nearest(image.x * scaleX + kImageMargin) - scroll.x,
          Nearest(image.y * scaleY + kImageMargin) - scroll.y};
}

// Neither scale may be zero, since both divide here.
SPixPoint WindowToImage(SPixPoint window, double scaleX, double scaleY, SPixPoint scroll) {
  return {Nearest((window.x + scroll.x - kImageMargin) / scaleX),
          Nearest((window.y + scroll.y - kImageMargin) / scaleY)};
}

double PaintScale(SPixSize total, SPixSize image) {
  // An empty picture gives 1.0, which avoids a division by zero and leaves a scale that
  // WindowToImage can divide by.
  if (image.cx <= 0 || image.cy <= 0) return 1.0;
  return std::min(double(total.cx) / image.cx, double(total.cy) / image.cy);
}

// A 2000 x 1000 picture in an 800 x 600 client gets min(0.4, 0.6) = 0.4 and is shown at 800 x 400.
SImageFit FitImage(SPixSize client, SPixSize image) {
  SImageFit fit;
  if (image.cx <= 0 || image.cy <= 0) return fit;
  fit.scale = std::min(double(client.cx) / image.cx, double(client.cy) / image.cy);
  fit.width = image.cx * fit.scale;
  fit.height = image.cy * fit.scale;
  return fit;
}

SZoomResult ComputeImageZoom(const SImageZoomRequest& r) {
  SZoomResult result;
  const SPixSize total{int(r.total.cx * r.factor), int(r.total.cy * r.factor)};
  // Tested before the limits, so halving a total of 80 x 60 in an 800 x 500 window fits the
  // picture instead of being refused as too small.
  if (total.cx < r.window.cx && total.cy < r.window.cy) {
    result.outcome = ZoomOutcome::Fit;
    return result;
  }
  if (total.cx >= kMaxScrollExtent || total.cy >= kMaxScrollExtent || total.cx <= kMinZoomExtent ||
      total.cy <= kMinZoomExtent)
    return result;
  result.outcome = ZoomOutcome::Zoomed;
  result.total = total;
  result.scroll = ZoomScrollPosition(r);
  return result;
}

SPixRect CropRectangle(SPixPoint a, SPixPoint b, SPixSize image) {
  SPixRect r{std::max(0, std::min(a.x, b.x)), std::max(0, std::min(a.y, b.y)),
             std::min(image.cx, std::max(a.x, b.x)), std::min(image.cy, std::max(a.y, b.y))};
  // Two clicks in one column or row, or both beyond the same edge, end here. For corners (120, 80)
  // and (-10, 20) on a 100 x 60 picture the result is left 0, top 20, right 100, bottom 60.
  if (r.right <= r.left || r.bottom <= r.top) return SPixRect{};
  return r;
}

SAxisCalibration PlanAxisCalibration(SPixPoint nose, SPixPoint tail) {
  SAxisCalibration c;
  if (nose.x >= tail.x) return c;
  if (nose.y == tail.y) {
    c.outcome = AxisOutcome::Straight;
    return c;
  }
  c.outcome = AxisOutcome::Turn;
  // With y growing downwards, nose (100, 200) and tail (300, 400) slope down by 45 degrees, so the
  // turn is -45, anticlockwise. Equal x was refused above, which keeps the angle strictly between
  // -90 and 90.
  c.radians = -std::atan2(double(tail.y - nose.y), double(tail.x - nose.x));
  c.degrees = c.radians * kDegreesPerRadian;
  return c;
}

SAxisCalibration FormerAxisCalibration(SPixPoint upper, SPixPoint lower) {
  SAxisCalibration c;
  if (lower.y <= upper.y) return c;
  if (lower.x == upper.x) {
    c.outcome = AxisOutcome::Straight;
    return c;
  }
  c.outcome = AxisOutcome::Turn;
  // Upper (100, 100) and lower (200, 200) lie at 45 degrees, so the picture turns 90 - 45 = 45
  // degrees clockwise to bring the lower point under the upper one.
  c.degrees = 90.0 - std::atan2(double(lower.y - upper.y), double(lower.x - upper.x)) * kDegreesPerRadian;
  c.radians = c.degrees / kDegreesPerRadian;
  return c;
}

// Works by distance and direction from the centre. Turned by 90 degrees from 400 x 200 to 200 x
// 400, point (300, 100) lies 100 right of the old centre and lands 100 below the new one, at (100,
// 300).
SPixPoint RotatePointAbout(SPixPoint p, SPixSize oldSize, SPixSize newSize, double radians) {
  const double dx = p.x - oldSize.cx / 2.0, dy = p.y - oldSize.cy / 2.0;
  const double d = std::sqrt(dx * dx + dy * dy), a = std::atan2(dy, dx);
  return {int(newSize.cx / 2.0 + d * std::cos(a + radians) + 0.5),
          int(newSize.cy / 2.0 + d * std::sin(a + radians) + 0.5)};
}

SPixPoint ConstrainAxisPoint(SPixPoint first, SPixPoint second, bool vertical) {
  if (vertical)
    second.x = first.x;
  else
    second.y = first.y;
  return second;
}

// The difference is signed, so points in the wrong order fail as well as points too close: x 100
// and 105 pass, 100 and 104 do not.
bool CalibrationSpanValid(SPixPoint first, SPixPoint second, bool vertical) {
  return (vertical ? second.y - first.y : second.x - first.x) >= kMinCalibrationSpan;
}

SImageStatus ImageDialogStatus(int mode, bool calibrated, bool former, bool hasPicture) {
  // A running click mode is looked at before the calibration, so OK stays disabled until the mode
  // ends, even for a calibrated picture.
  switch (mode) {
    case IMAGE_MODE_CROP_FIRST:
      return {"IMAGE_STATUS_CROP_FIRST", false};
    case IMAGE_MODE_CROP_SECOND:
      return {"IMAGE_STATUS_CROP_SECOND", false};
    case IMAGE_MODE_AXIS_FIRST:
      return {former ? "64411" : "IMAGE_STATUS_NOSE", false};
    case IMAGE_MODE_AXIS_SECOND:
      return {former ? "64412" : "IMAGE_STATUS_TAIL", false};
    default:
      break;
  }
  if (calibrated && hasPicture) return {"IMAGE_STATUS_READY", true};
  return {former ? "FORMER_IMAGE_STATUS_CALIBRATE" : "IMAGE_STATUS_CALIBRATE", false};
}

bool DrawingRenderSize(const CExtents2D& grown, SPixSize& size, double& scale) {
  const double w = grown.Width(), h = grown.Height();
  if (!std::isfinite(w) || !std::isfinite(h) || !(w > 0.0) || !(h > 0.0)) return false;
  // One scale for both sides keeps the proportions: extents of 20 x 5 give sqrt(4000000 / 100) =
  // 200 and a picture of 4000 x 1000.
  scale = std::sqrt(kDrawingRenderPixels / (w * h));
  const double cx = w * scale + 0.5, cy = h * scale + 0.5;
  // Checked while still floating point, because converting a value too large for int is undefined.
  // Very thin drawings fail here when their short side comes to less than half a pixel.
  if (!std::isfinite(scale) || cx < 1.0 || cy < 1.0 || cx > kMaxScrollExtent * 4.0 ||
      cy > kMaxScrollExtent * 4.0)
    return false;
  size = {int(cx), int(cy)};
  return true;
}

bool RenderDrawingPicture(const std::string& path, bool dxf, platform::CImage& picture) {
  CDocCadData document;
  document.AttachDrawing(std::string(), nullptr);
  const int opened = dxf ? document.OpenDxf(path, true) : document.Open(path, true, true);
  if (!opened || !document.m_pDrawing) return false;
  CExtents2D extents;
  document.m_pDrawing->GetExtents(extents, false);
  extents.InflatePercent(10.0);
  SPixSize size;
  double scale = 1.0;
  if (extents.IsEmpty() || !DrawingRenderSize(extents, size, scale)) return false;
  // Qt paints on 32-bit pictures only: the drawing is drawn there and reduced to two colours.
  QImage canvas(size.cx, size.cy, QImage::Format_RGB32);
  if (canvas.isNull()) return false;
  canvas.fill(Qt::white);
  {
    // The block ends the painter before the canvas is handed on. The context holds plain pointers
    // to the locals here, which must live until Draw returns.
    QPainter dc(&canvas);
    CWorldToPixel mapping;
    mapping.SetMapping(0, 0, size.cx, size.cy, extents, 1, 0);
    CExtents2D clip = extents;
    clip.InflatePercent(5.0);
    CRenderContext context;
    context.m_pDC = &dc;
    context.m_pMapping = &mapping;
    context.m_pVisibleExtents = &clip;
    context.m_crBackground = 0xFFFFFF;
    // Every entity black: a two-colour picture would lose light colours to white.
    context.m_crForced = 0;
    document.Draw(context);
  }
  platform::CImage drawn;
  drawn.SetImage(canvas, 0, 0);
  if (!drawn.ConvertToTwoColors()) return false;
  // The caller's picture is replaced only now, so the failures above leave it as it was.
  picture = std::move(drawn);
  return picture.IsValid();
}

// Halving changes the caller's picture itself, not just the bitmap, so a later save writes the
// smaller one. With a limit of 67108864 pixels, 10000 x 8000 is halved once to 5000 x 4000.
QImage MakeDisplayBitmap(platform::CImage& picture, int transparency, long long maxPixels) {
  bool told = false;
  while (picture.IsValid()) {
    const int w = picture.GetWidth(), h = picture.GetHeight();
    if (w < kMinImageSide || h < kMinImageSide) break;
    // Widened before multiplying: 50000 x 50000 would overflow an int.
    if (static_cast<long long>(w) * h <= maxPixels) {
      QImage bitmap = platform::ToScreenBitmap(picture);
      if (!bitmap.isNull()) {
        if (transparency >= 1) platform::BlendWhiteVeil(bitmap, transparency);
        return bitmap;
      }
    }
    if (!told) {
      platform::MessageBox(platform::LoadString(kMsgImageResampled), platform::MsgIcon::Information);
      told = true;
    }
    // Halving stops once a side would fall below the smallest picture shown.
    if (w / 2 < kMinImageSide || h / 2 < kMinImageSide || !picture.ResampleNearest(w / 2, h / 2)) break;
  }
  // A picture that is not valid gives the null bitmap without a message.
  if (picture.IsValid()) platform::MessageBox(kMsgCannotViewImage, platform::MsgIcon::Stop);
  return QImage();
}

}  // namespace wizard
