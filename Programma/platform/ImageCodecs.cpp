// Our own decoders of TGA and PCX images.
#include "platform/ImageCodecs.h"

#include <QImage>
#include <algorithm>
#include <cstring>
#include <vector>

namespace platform {

namespace {

// Larger images are refused before anything is allocated.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

uint16_t U16(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }

bool Fail(std::string& error, const char* text) {
  error = text;
  return false;
}

// ---- TGA

// A 15/16/24/32-bit colour as ARGB.
QRgb TgaColor(const uint8_t* p, int bits, bool alpha) {
  if (bits == 15 || bits == 16) {
    const uint16_t v = U16(p);
    const int r = (v >> 10) & 31, g = (v >> 5) & 31, b = v & 31;
    return qRgb(r * 255 / 31, g * 255 / 31, b * 255 / 31);
  }
  if (bits == 24) return qRgb(p[2], p[1], p[0]);
  return alpha ? qRgba(p[2], p[1], p[0], p[3]) : qRgb(p[2], p[1], p[0]);
}

// Reads `count` pixels of `bytes` bytes each, raw or run-length encoded, from data[pos..size).
bool TgaPixels(const uint8_t* data, size_t size, size_t& pos, bool rle, size_t count, size_t bytes,
               std::vector<uint8_t>& out) {
  // Checked before allocating: a run packet of 1 + bytes bytes gives at most 128 pixels.
  const size_t least = rle ? (count + 127) / 128 * (1 + bytes) : count * bytes;
  if (size - pos < least) return false;
  out.resize(count * bytes);
  if (!rle) {
    std::memcpy(out.data(), data + pos, count * bytes);
    pos += count * bytes;
    return true;
  }
  size_t done = 0;
  while (done < count) {
    if (pos >= size) return false;
    const uint8_t head = data[pos++];
    // A packet may not run past the image.
    const size_t n = std::min<size_t>((head & 0x7F) + 1, count - done);
    if (head & 0x80) {
      if (size - pos < bytes) return false;
      for (size_t i = 0; i < n; ++i) std::memcpy(&out[(done + i) * bytes], data + pos, bytes);
      pos += bytes;
    } else {
      if (size - pos < n * bytes) return false;
      std::memcpy(&out[done * bytes], data + pos, n * bytes);
      pos += n * bytes;
    }
    done += n;
  }
  return true;
}

}  // namespace

bool DecodeTga(const uint8_t* data, size_t size, QImage& image, std::string& error) {
  if (!data || size < 18) return Fail(error, "TGA header is truncated");
  const uint8_t idLength = data[0], mapType = data[1], type = data[2];
  const uint16_t mapFirst = U16(data + 3), mapLength = U16(data + 5);
  const uint8_t mapBits = data[7];
  const int width = U16(data + 12), height = U16(data + 14);
  const int bits = data[16];
  const uint8_t descriptor = data[17];
  const bool rle = type >= 9;
  const int base = rle ? type - 8 : type;
  if (base < 1 || base > 3) return Fail(error, "unsupported TGA image type");
  if (width == 0 || height == 0) return Fail(error, "TGA image has no pixels");
  if (int64_t{width} * height > kMaxPixels) return Fail(error, "TGA image is too large");
  if (mapType > 1) return Fail(error, "invalid TGA colour map type");
  size_t pos = 18 + size_t{idLength};
  if (pos > size) return Fail(error, "TGA data is truncated");

  std::vector<QRgb> palette;
  if (mapType == 1) {
    if (mapBits != 15 && mapBits != 16 && mapBits != 24 && mapBits != 32)
      return Fail(error, "unsupported TGA colour map entry size");
    const size_t entry = (mapBits + 7) / 8;
    if ((size - pos) / entry < mapLength) return Fail(error, "TGA colour map is truncated");
    for (int i = 0; i < mapLength; ++i)
      palette.push_back(TgaColor(data + pos + i * entry, mapBits, mapBits == 32));
    pos += entry * mapLength;
  }

  QImage::Format format;
  if (base == 1) {
    if (bits != 8 || mapType != 1) return Fail(error, "unsupported TGA colour-mapped layout");
    if (mapFirst + mapLength > 256) return Fail(error, "TGA colour map does not fit 8-bit indexes");
    format = QImage::Format_Indexed8;
  } else if (base == 2) {
    if (bits != 15 && bits != 16 && bits != 24 && bits != 32)
      return Fail(error, "unsupported TGA pixel size");
    format = bits == 32 && (descriptor & 0x0F) ? QImage::Format_ARGB32 : QImage::Format_RGB32;
  } else {
    if (bits != 8) return Fail(error, "unsupported TGA grey pixel size");
    format = QImage::Format_Indexed8;
  }

  const size_t bytes = (bits + 7) / 8;
  std::vector<uint8_t> pixels;
  if (!TgaPixels(data, size, pos, rle, size_t(width) * height, bytes, pixels))
    return Fail(error, "TGA pixel data is truncated");
  QImage out(width, height, format);
  if (out.isNull()) return Fail(error, "not enough memory for the TGA image");
  if (base == 1) {
    QList<QRgb> table(256, qRgb(0, 0, 0));
    for (size_t i = 0; i < palette.size(); ++i) table[mapFirst + i] = palette[i];
    out.setColorTable(table);
  } else if (base == 3) {
    QList<QRgb> table;
    for (int i = 0; i < 256; ++i) table.push_back(qRgb(i, i, i));
    out.setColorTable(table);
  }
  const bool topDown = descriptor & 0x20, rightToLeft = descriptor & 0x10;
  const bool alpha = format == QImage::Format_ARGB32;
  for (int y = 0; y < height; ++y) {
    const int row = topDown ? y : height - 1 - y;
    const uint8_t* src = &pixels[size_t(y) * width * bytes];
    uchar* line = out.scanLine(row);
    for (int x = 0; x < width; ++x) {
      const int col = rightToLeft ? width - 1 - x : x;
      if (format == QImage::Format_Indexed8)
        line[col] = src[x];
      else
        reinterpret_cast<QRgb*>(line)[col] = TgaColor(src + x * bytes, bits, alpha);
    }
  }
  image = out;
  return true;
}

// ---- PCX

bool DecodePcx(const uint8_t* data, size_t size, QImage& image, int* xDpi, int* yDpi, std::string& error) {
  if (!data || size < 128) return Fail(error, "PCX header is truncated");
  if (data[0] != 0x0A) return Fail(error, "not a PCX file");
  if (data[2] != 1) return Fail(error, "unsupported PCX encoding");
  const int bits = data[3];
  const int xmin = U16(data + 4), ymin = U16(data + 6), xmax = U16(data + 8), ymax = U16(data + 10);
  const int planes = data[65];
  const int bytesPerLine = U16(data + 66);
  if (xmax < xmin || ymax < ymin) return Fail(error, "PCX image has no pixels");
  const int width = xmax - xmin + 1, height = ymax - ymin + 1;
  const bool mono = bits == 1 && planes == 1;
  const bool ega = bits == 1 && planes == 4;
  const bool packed = (bits == 2 || bits == 4) && planes == 1;
  const bool indexed = bits == 8 && planes == 1;
  const bool rgb = bits == 8 && planes == 3;
  if (!mono && !ega && !packed && !indexed && !rgb) return Fail(error, "unsupported PCX colour layout");
  if (int64_t{bytesPerLine} * 8 < int64_t{width} * bits)
    return Fail(error, "PCX line is shorter than the image");
  if (int64_t{width} * height > kMaxPixels) return Fail(error, "PCX image is too large");

  // The 256-colour palette closes the file behind a 12 byte.
  size_t end = size;
  std::vector<QRgb> palette;
  if (indexed) {
    if (size < 128 + 769 || data[size - 769] != 0x0C) return Fail(error, "PCX 256-colour palette is missing");
    end = size - 769;
    for (int i = 0; i < 256; ++i) {
      const uint8_t* p = data + size - 768 + 3 * i;
      palette.push_back(qRgb(p[0], p[1], p[2]));
    }
  } else if (ega || packed) {
    for (int i = 0; i < 16; ++i) {
      const uint8_t* p = data + 16 + 3 * i;
      palette.push_back(qRgb(p[0], p[1], p[2]));
    }
  }

  const size_t lineBytes = size_t(planes) * bytesPerLine;
  const size_t total = lineBytes * height;
  // Each two-byte run yields at most 63 bytes: a short file is refused before allocating.
  if ((end - 128) * 63 < total) return Fail(error, "PCX pixel data is truncated");
  std::vector<uint8_t> raw(total);
  size_t pos = 128, done = 0;
  while (done < total) {
    if (pos >= end) return Fail(error, "PCX pixel data is truncated");
    uint8_t v = data[pos++];
    size_t n = 1;
    if ((v & 0xC0) == 0xC0) {
      n = v & 0x3F;
      if (pos >= end) return Fail(error, "PCX pixel data is truncated");
      v = data[pos++];
    }
    // Runs may cross line ends; one past the image is cut.
    n = std::min(n, total - done);
    std::memset(&raw[done], v, n);
    done += n;
  }

  QImage out(width, height,
             mono  ? QImage::Format_Mono
             : rgb ? QImage::Format_RGB32
                   : QImage::Format_Indexed8);
  if (out.isNull()) return Fail(error, "not enough memory for the PCX image");
  if (mono) {
    out.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
  } else if (!rgb) {
    QList<QRgb> table(palette.begin(), palette.end());
    table.resize(indexed ? 256 : 1 << (bits * planes));
    out.setColorTable(table);
  }
  for (int y = 0; y < height; ++y) {
    const uint8_t* src = &raw[size_t(y) * lineBytes];
    uchar* line = out.scanLine(y);
    if (mono) {
      std::memcpy(line, src, size_t((width + 7) / 8));
      continue;
    }
    for (int x = 0; x < width; ++x) {
      if (indexed) {
        line[x] = src[x];
      } else if (rgb) {
        reinterpret_cast<QRgb*>(line)[x] = qRgb(src[x], src[bytesPerLine + x], src[2 * bytesPerLine + x]);
      } else if (ega) {
        int index = 0;
        for (int p = 0; p < 4; ++p) index |= ((src[p * bytesPerLine + x / 8] >> (7 - x % 8)) & 1) << p;
        line[x] = static_cast<uchar>(index);
      } else {
        const int perByte = 8 / bits;
        const int shift = (perByte - 1 - x % perByte) * bits;
        line[x] = static_cast<uchar>((src[x / perByte] >> shift) & ((1 << bits) - 1));
      }
    }
  }
  image = out;
  if (xDpi) *xDpi = U16(data + 12);
  if (yDpi) *yDpi = U16(data + 14);
  return true;
}

}  // namespace platform
