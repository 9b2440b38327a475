// The image kit's rotation, mirror and flip, the screen bitmap of an image and the white veil.
#include <QImage>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>

#include "platform/Image.h"

namespace platform {

namespace {

// The working form of an image: 1-bit images are turned as 8-bit indexes and packed again after.
QImage Working(const QImage& image) {
  return image.depth() == 1 ? image.convertToFormat(QImage::Format_Indexed8) : image;
}

// Packs 8-bit indexes back into a two-colour image with its own palette; an index added for the
// uncovered corners becomes the palette's brighter entry.
QImage Packed(const QImage& indexes, const QList<QRgb>& table) {
  QImage out(indexes.size(), QImage::Format_Mono);
  if (out.isNull()) return out;
  out.setColorTable(table);
  const auto sum = [&](int i) {
    return i < int(table.size()) ? qRed(table[i]) + qGreen(table[i]) + qBlue(table[i]) : 0;
  };
  const uint8_t white = sum(1) > sum(0) ? 1 : 0;
  for (int y = 0; y < out.height(); ++y) {
    const uchar* src = indexes.constScanLine(y);
    uchar* dst = out.scanLine(y);
    std::memset(dst, 0, size_t(out.bytesPerLine()));
    for (int x = 0; x < out.width(); ++x) {
      const uint8_t v = src[x] < 2 ? src[x] : white;
      if (v) dst[x >> 3] |= uchar(0x80 >> (x & 7));
    }
  }
  return out;
}

// The index of white in an 8-bit image's palette, added when missing and there is room; the
// brightest entry of a full palette without it.
int WhiteIndex(QImage& image) {
  QList<QRgb> table = image.colorTable();
  int best = 0, bestSum = -1;
  for (int i = 0; i < int(table.size()); ++i) {
    const QRgb c = table[i];
    if ((c & 0x00FFFFFFu) == 0x00FFFFFFu && qAlpha(c) == 255) return i;
    const int sum = qRed(c) + qGreen(c) + qBlue(c);
    if (sum > bestSum) bestSum = sum, best = i;
  }
  if (table.size() < 256) {
    table.push_back(qRgb(255, 255, 255));
    image.setColorTable(table);
    return int(table.size()) - 1;
  }
  return best;
}

// Target (x, y) takes source (map(x, y)) for the quarter turns: exact permutations.
template <typename Pixel>
void QuarterTurn(const QImage& src, QImage& dst, int quarter) {
  const int w = src.width(), h = src.height();
  for (int y = 0; y < dst.height(); ++y) {
    auto* d = reinterpret_cast<Pixel*>(dst.scanLine(y));
    for (int x = 0; x < dst.width(); ++x) {
      int sx = 0, sy = 0;
      if (quarter == 1)
        sx = y, sy = h - 1 - x;  // clockwise
      else if (quarter == 2)
        sx = w - 1 - x, sy = h - 1 - y;
      else
        sx = w - 1 - y, sy = x;  // counter-clockwise
      d[x] = reinterpret_cast<const Pixel*>(src.constScanLine(sy))[sx];
    }
  }
}

template <typename Pixel>
void TurnByAngle(const QImage& src, QImage& dst, double c, double s, Pixel white) {
  const int w = src.width(), h = src.height();
  const double cx = w / 2.0, cy = h / 2.0, ncx = dst.width() / 2.0, ncy = dst.height() / 2.0;
  for (int y = 0; y < dst.height(); ++y) {
    auto* d = reinterpret_cast<Pixel*>(dst.scanLine(y));
    // The source point under target pixel centre (x + 0.5, y + 0.5): the old centre plus the offset
    // from the new centre turned back by the angle.
    const double dy = y + 0.5 - ncy;
    double sx = cx + (0.5 - ncx) * c + dy * s;
    double sy = cy - (0.5 - ncx) * s + dy * c;
    for (int x = 0; x < dst.width(); ++x, sx += c, sy -= s) {
      const double fx = std::floor(sx), fy = std::floor(sy);
      d[x] = fx >= 0 && fy >= 0 && fx < w && fy < h
                 ? reinterpret_cast<const Pixel*>(src.constScanLine(int(fy)))[int(fx)]
                 : white;
    }
  }
}

}  // namespace

bool RotateImage(CImage& image, double degrees) {
  if (!image.IsValid() || !std::isfinite(degrees)) return false;
  double r = std::fmod(degrees, 360.0);
  if (r < 0) r += 360.0;
  if (r == 0.0) return true;
  const QImage& original = image.GetQImage();
  const bool mono = original.depth() == 1;
  const QImage src = Working(original);
  const int w = src.width(), h = src.height();
  QImage out;
  if (r == 90.0 || r == 180.0 || r == 270.0) {
    const int quarter = int(r / 90.0);
    out = QImage(quarter == 2 ? w : h, quarter == 2 ? h : w, src.format());
    if (out.isNull()) return false;
    out.setColorTable(src.colorTable());
    if (src.depth() == 8)
      QuarterTurn<uint8_t>(src, out, quarter);
    else
      QuarterTurn<uint32_t>(src, out, quarter);
  } else {
    const double a = r * (std::numbers::pi / 180.0);
    const double c = std::cos(a), s = std::sin(a);
    // The bounding box of the turned rectangle, less a hair so that exact sizes do not grow a pixel.
    const double nw = std::ceil(std::abs(w * c) + std::abs(h * s) - 1e-6);
    const double nh = std::ceil(std::abs(w * s) + std::abs(h * c) - 1e-6);
    if (nw < 1 || nh < 1 || nw * nh > double(kMaxImagePixels)) return false;
    out = QImage(int(nw), int(nh), src.format());
    if (out.isNull()) return false;
    out.setColorTable(src.colorTable());
    if (src.depth() == 8) {
      const int white = WhiteIndex(out);
      TurnByAngle<uint8_t>(src, out, c, s, uint8_t(white));
    } else {
      TurnByAngle<uint32_t>(src, out, c, s, src.hasAlphaChannel() ? 0xFFFFFFFFu : qRgb(255, 255, 255));
    }
  }
  if (mono) out = Packed(out, original.colorTable());
  if (out.isNull()) return false;
  image.SetImage(out, image.GetXDpi(), image.GetYDpi());
  return true;
}

bool MirrorImage(CImage& image) {
  if (!image.IsValid()) return false;
  image.SetImage(image.GetQImage().mirrored(true, false), image.GetXDpi(), image.GetYDpi());
  return true;
}

bool FlipImage(CImage& image) {
  if (!image.IsValid()) return false;
  image.SetImage(image.GetQImage().mirrored(false, true), image.GetXDpi(), image.GetYDpi());
  return true;
}

QImage ToScreenBitmap(const CImage& image) {
  if (!image.IsValid()) return QImage();
  QImage out(image.GetWidth(), image.GetHeight(), QImage::Format_RGB32);
  if (out.isNull()) return out;
  out.fill(Qt::white);
  QPainter painter(&out);
  painter.drawImage(0, 0, image.GetQImage());
  return out;
}

void BlendWhiteVeil(QImage& picture, int alpha) {
  if (picture.isNull() || alpha <= 0) return;
  if (picture.format() != QImage::Format_RGB32 && picture.format() != QImage::Format_ARGB32)
    picture = picture.convertToFormat(QImage::Format_RGB32);
  const int a = std::min(alpha, 255);
  uint8_t table[256];
  for (int v = 0; v < 256; ++v) table[v] = uint8_t((v * (255 - a) + 255 * a + 127) / 255);
  for (int y = 0; y < picture.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(picture.scanLine(y));
    for (int x = 0; x < picture.width(); ++x) {
      const QRgb p = line[x];
      line[x] = qRgba(table[qRed(p)], table[qGreen(p)], table[qBlue(p)], qAlpha(p));
    }
  }
}

}  // namespace platform
