// Bitmaps at a given colour depth and the fixed 256-colour palette.
#include "ui/DibSection.h"

namespace ui {
namespace {

// Each channel of a hue (0, 85, 170 or 255) as six tints, the hue entry and five shades.
int TintOf(int channel, int step) {
  static const int t255[6] = {255, 255, 255, 255, 255, 255};
  static const int t170[6] = {240, 226, 212, 198, 184, 170};
  static const int t85[6] = {227, 199, 171, 143, 115, 87};
  static const int t0[6] = {212, 177, 142, 107, 72, 37};
  switch (channel) {
    case 255:
      return t255[step];
    case 170:
      return t170[step];
    case 85:
      return t85[step];
    default:
      return t0[step];
  }
}

int ShadeOf(int channel, int step) {
  static const int s255[5] = {220, 185, 150, 115, 80};
  static const int s170[5] = {146, 122, 98, 74, 50};
  static const int s85[5] = {73, 61, 49, 37, 25};
  switch (channel) {
    case 255:
      return s255[step];
    case 170:
      return s170[step];
    case 85:
      return s85[step];
    default:
      return 0;
  }
}

std::array<QRgb, 256> BuildFixedPalette() {
  std::array<QRgb, 256> p{};
  const QRgb first[10] = {qRgb(0, 0, 0),       qRgb(128, 0, 0),    qRgb(0, 128, 0),   qRgb(128, 128, 0),
                          qRgb(0, 0, 128),     qRgb(128, 0, 128),  qRgb(0, 128, 128), qRgb(192, 192, 192),
                          qRgb(192, 220, 192), qRgb(166, 202, 240)};
  std::copy(std::begin(first), std::end(first), p.begin());
  static const int hues[18][3] = {{255, 170, 0}, {255, 85, 0},  {255, 0, 0},   {255, 0, 85}, {255, 0, 170},
                                  {255, 0, 255}, {170, 0, 255}, {85, 0, 255},  {0, 0, 255},  {0, 85, 255},
                                  {0, 170, 255}, {0, 255, 255}, {0, 255, 170}, {0, 255, 85}, {0, 255, 0},
                                  {85, 255, 0},  {170, 255, 0}, {255, 255, 0}};
  int n = 10;
  for (const auto& hue : hues) {
    for (int step = 0; step < 6; ++step)
      p[n++] = qRgb(TintOf(hue[0], step), TintOf(hue[1], step), TintOf(hue[2], step));
    // A pure hue (only 0 and 255) is entered with 254, keeping it apart from the system colours.
    bool pure = true;
    for (int c : hue) pure = pure && (c == 0 || c == 255);
    auto entry = [pure](int c) { return c == 255 && pure ? 254 : c; };
    p[n++] = qRgb(entry(hue[0]), entry(hue[1]), entry(hue[2]));
    for (int step = 0; step < 5; ++step)
      p[n++] = qRgb(ShadeOf(hue[0], step), ShadeOf(hue[1], step), ShadeOf(hue[2], step));
  }
  for (int g = 242; g >= 14; g -= 12) p[n++] = qRgb(g, g, g);
  const QRgb last[10] = {qRgb(255, 251, 240), qRgb(160, 160, 164), qRgb(128, 128, 128), qRgb(255, 0, 0),
                         qRgb(0, 255, 0),     qRgb(255, 255, 0),   qRgb(0, 0, 255),     qRgb(255, 0, 255),
                         qRgb(0, 255, 255),   qRgb(255, 255, 255)};
  std::copy(std::begin(last), std::end(last), p.begin() + 246);
  return p;
}

}  // namespace

const std::array<QRgb, 256>& FixedPalette() {
  static const std::array<QRgb, 256> palette = BuildFixedPalette();
  return palette;
}

const std::array<QRgb, 16>& SixteenColorTable() {
  static const std::array<QRgb, 16> table = {
      qRgb(0, 0, 0),       qRgb(0, 0, 128),   qRgb(0, 128, 0),   qRgb(0, 128, 128),
      qRgb(128, 0, 0),     qRgb(128, 0, 128), qRgb(128, 128, 0), qRgb(192, 192, 192),
      qRgb(128, 128, 128), qRgb(0, 0, 255),   qRgb(0, 255, 0),   qRgb(0, 255, 255),
      qRgb(255, 0, 0),     qRgb(255, 0, 255), qRgb(255, 255, 0), qRgb(255, 255, 255)};
  return table;
}

std::vector<QRgb> CreateFixedPalette() {
  return std::vector<QRgb>(FixedPalette().begin(), FixedPalette().end());
}

QImage CreateDibSectionWithColors(int width, int height, int bitCount, const QRgb* colors) {
  if (width <= 0 || height <= 0) return QImage();
  QImage image;
  switch (bitCount) {
    case 1:
      image = QImage(width, height, QImage::Format_Mono);
      image.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
      break;
    case 4: {
      image = QImage(width, height, QImage::Format_Indexed8);
      const auto& t = SixteenColorTable();
      image.setColorTable(QList<QRgb>(t.begin(), t.end()));
      break;
    }
    case 8: {
      image = QImage(width, height, QImage::Format_Indexed8);
      const QRgb* src = colors ? colors : FixedPalette().data();
      image.setColorTable(QList<QRgb>(src, src + 256));
      break;
    }
    case 16:
      image = QImage(width, height, QImage::Format_RGB555);
      break;
    case 24:
      image = QImage(width, height, QImage::Format_RGB888);
      break;
    case 32:
      image = QImage(width, height, QImage::Format_RGB32);
      break;
    default:
      return QImage();
  }
  if (!image.isNull()) image.fill(0);
  return image;
}

QImage CreateDibSection(int width, int height, int bitCount) {
  return CreateDibSectionWithColors(width, height, bitCount, nullptr);
}

}  // namespace ui
