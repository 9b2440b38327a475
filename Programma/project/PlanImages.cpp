// The composed plan picture "FullView.gif": the side and top pictures brought to one scale, laid
// one above the other and aligned on the nose, with its calibration in pixels and millimetres.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>

#include "platform/Image.h"
#include "project/Progetto.h"
#include "shell/FolderFunctions.h"

namespace {

// Scale factors closer to 1 than this leave a picture as it is.
constexpr double kSameScale = 1e-6;
// The largest side of a composed picture: what a GIF can hold.
constexpr int kMaxFullSide = 0xFFFF;
// The most pixels of a composed picture: its drawing sheet takes 4 bytes a pixel.
constexpr int64_t kMaxFullPixels = int64_t{1} << 26;
constexpr double kNoScale = 1e20;

// trunc(v + 0.5) for v within 0..kMaxFullSide; -1 outside or not finite.
int RoundedPixels(double v) {
  if (!std::isfinite(v) || v < 0.0 || v + 0.5 >= kMaxFullSide + 1.0) return -1;
  return static_cast<int>(v + 0.5);
}

// Millimetres per pixel of a picture calibrated by P1 and P2; 0 when the reference columns coincide.
double PictureScale(double length, const CPixelPoint& p1, const CPixelPoint& p2) {
  const int span = p2.x - p1.x;
  return span != 0 ? length / span : 0.0;
}

// The drawn picture to the composed form: the kit's grey conversion gives 8-bit grey with the
// palette (i, i, i); two colours keep black below mid grey, with the palette black and white.
QImage ToComposedDepth(const QImage& canvas, bool oneBit) {
  platform::CImage grey;
  grey.SetImage(canvas, 0, 0);
  if (!grey.GrayScale()) return QImage();
  if (!oneBit) return grey.GetQImage();
  const QImage& levels = grey.GetQImage();
  QImage out(levels.size(), QImage::Format_Mono);
  if (out.isNull()) return QImage();
  out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  for (int y = 0; y < levels.height(); ++y) {
    const uchar* src = levels.constScanLine(y);
    uchar* dst = out.scanLine(y);
    std::fill(dst, dst + out.bytesPerLine(), uchar(0));
    for (int x = 0; x < levels.width(); ++x)
      if (src[x] >= 128) dst[x >> 3] |= uchar(0x80 >> (x & 7));
  }
  return out;
}

}  // namespace

int CProgetto::LoadPlanImage(platform::CImage& image, const std::string& path) {
  image.Load(path, ImageTypeFromExtension(path));
  return image.IsValid() ? 1 : 0;
}

int CProgetto::RescalePlanImage(platform::CImage& image, double scale, CPixelPoint& p1,
                                CPixelPoint& p2) const {
  const double own = PictureScale(LunghezzaMM, p1, p2);
  const double f = own / scale;
  if (!std::isfinite(f) || f <= 0.0) return 0;
  if (std::fabs(f - 1.0) < kSameScale) return 1;
  const int width = RoundedPixels(image.GetWidth() * f), height = RoundedPixels(image.GetHeight() * f);
  if (width < 1 || height < 1) return 0;
  if (std::abs(image.GetWidth() - width) < 2 && std::abs(image.GetHeight() - height) < 2) return 1;
  for (CPixelPoint* p : {&p1, &p2}) {
    p->x = static_cast<int32_t>(std::trunc(p->x * f + 0.5));
    p->y = static_cast<int32_t>(std::trunc(p->y * f + 0.5));
  }
  return image.ResampleNearest(width, height) && image.IsValid() ? 1 : 0;
}

int CProgetto::ComposeFullImage(int inTemp) {
  const std::string sidePath = GetSideViewPath(inTemp);
  const std::string topPath = GetTopViewPath(inTemp);
  const std::string fullPath = GetFullViewPath(inTemp);
  platform::CImage side, top;
  const bool s = LoadPlanImage(side, sidePath) == 1;
  const bool t = LoadPlanImage(top, topPath) == 1;
  std::error_code ec;
  std::filesystem::remove(fullPath, ec);
  ImmagineFullSizePixel = {0, 0};
  if (!s && !t) return 1;

  CPixelPoint p1s = Punto1ImmagineSidePixel, p2s = Punto2ImmagineSidePixel;
  CPixelPoint p1t = Punto1ImmagineTopPixel, p2t = Punto2ImmagineTopPixel;
  // A loaded picture whose reference columns coincide or run backwards has no scale to compose by.
  const double sS = s ? PictureScale(LunghezzaMM, p1s, p2s) : kNoScale;
  const double sT = t ? PictureScale(LunghezzaMM, p1t, p2t) : kNoScale;
  if (!(sS > 0.0) || !(sT > 0.0) || !std::isfinite(sS) || !std::isfinite(sT)) return 0;
  const double scale = sS < sT ? sS : sT;
  if (s && t) {
    const int ok =
        sS <= sT ? RescalePlanImage(top, scale, p1t, p2t) : RescalePlanImage(side, scale, p1s, p2s);
    if (!ok) return 0;
  }

  int wS = 0, hS = 0, wT = 0, hT = 0;
  if (s) {
    wS = side.GetWidth();
    hS = side.GetHeight();
  } else {
    wS = top.GetWidth();
    hS = RoundedPixels(2.0 * AltezzaApproxMM / scale);
    p1s = {p1t.x, hS / 2};
    p2s = {p2t.x, hS / 2};
  }
  if (t) {
    wT = top.GetWidth();
    hT = top.GetHeight();
  } else {
    wT = side.GetWidth();
    hT = RoundedPixels(2.0 * LarghezzaApproxMM / scale);
    p1t = {p1s.x, hT / 2};
    p2t = {p2s.x, hT / 2};
  }
  if (hS < 0 || hT < 0) return 0;

  const int64_t nose = std::max(p1s.x, p1t.x);
  const int64_t width = nose + (int64_t{p2t.x} - p1t.x) + std::max(int64_t{wS} - p2s.x, int64_t{wT} - p2t.x);
  const int64_t gap = width / 20;
  const int64_t height = int64_t{hS} + gap + hT;
  if (width < 1 || height < 1 || width > kMaxFullSide || height > kMaxFullSide ||
      width * height > kMaxFullPixels)
    return 0;
  ImmagineFullSizePixel = {static_cast<int32_t>(width), static_cast<int32_t>(height)};

  const bool oneBit = (!s || side.GetNumColors() == 2) && (!t || top.GetNumColors() == 2);
  QImage canvas(int(width), int(height), QImage::Format_RGB32);
  if (canvas.isNull()) {
    ImmagineFullSizePixel = {0, 0};
    return 0;
  }
  canvas.fill(Qt::white);
  {
    QPainter painter(&canvas);
    if (s) painter.drawImage(QPoint(int(nose - p1s.x), 0), side.GetQImage());
    if (t) painter.drawImage(QPoint(int(nose - p1t.x), int(hS + gap)), top.GetQImage());
  }
  platform::CImage full;
  const QImage composed = ToComposedDepth(canvas, oneBit);
  if (!composed.isNull()) full.SetImage(composed, 0, 0);
  if (!full.IsValid() || !full.Save(fullPath, ImageTypeFromExtension(fullPath))) {
    ImmagineFullSizePixel = {0, 0};
    return 0;
  }
  x1ImmagineFullPixel = static_cast<int32_t>(nose);
  x2ImmagineFullPixel = static_cast<int32_t>(nose + p2t.x - p1t.x);
  yImmagineFullSidePixel = p1s.y;
  yImmagineFullTopPixel = static_cast<int32_t>(gap + p1t.y + hS);
  return 1;
}

void CProgetto::ComputeFullImageMM() {
  const int columns = x2ImmagineFullPixel - x1ImmagineFullPixel;
  // Coinciding columns give no scale: the picture is placed as if there were none.
  if (ImmagineFullSizePixel.cx == 0 || ImmagineFullSizePixel.cy == 0 || columns == 0) {
    x1ImmagineFullMM = 0.0;
    x2ImmagineFullMM = LunghezzaMM;
    yImmagineFullTopMM = 0.0;
    yImmagineFullSideMM = LarghezzaApproxMM * 0.5 + AltezzaApproxMM;
    return;
  }
  const double s = LunghezzaMM / columns;
  x1ImmagineFullMM = x1ImmagineFullPixel * s;
  x2ImmagineFullMM = x2ImmagineFullPixel * s;
  yImmagineFullSideMM = (ImmagineFullSizePixel.cy - yImmagineFullSidePixel) * s;
  yImmagineFullTopMM = (ImmagineFullSizePixel.cy - yImmagineFullTopPixel) * s;
}
