// The image kit: loading by format code, palette and transparency, TIFF saving and drawing.
#include "platform/Image.h"

#include <QBuffer>
#include <algorithm>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "platform/ImageCodecs.h"

namespace platform {

namespace {

// Images of more than 2^28 pixels are refused before decoding.
constexpr qint64 kMaxPixels = qint64{1} << 28;

// The most pixels a file of that size can hold through the image reader: no format read that way
// packs more than 16,384 pixels into a byte (a GIF can declare a logical screen far beyond its
// data, which the reader fills); files of a few bytes may still hold 2^20.
qint64 MaxPixelsForFileSize(qint64 bytes) {
  return std::min(kMaxPixels, std::max(qint64{1} << 20, bytes * 16384));
}

// The image in one of the kit's forms: two-colour, 8-bit palette or 32-bit true colour; a grey
// image gets a grey palette so that it can be tinted like a palette image.
QImage Normalise(const QImage& image) {
  switch (image.format()) {
    case QImage::Format_Mono:
    case QImage::Format_Indexed8:
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
      return image;
    case QImage::Format_MonoLSB:
      return image.convertToFormat(QImage::Format_Mono);
    case QImage::Format_Grayscale8:
    case QImage::Format_Grayscale16: {
      QList<QRgb> grey;
      for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
      return image.convertToFormat(QImage::Format_Indexed8, grey);
    }
    default:
      return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  }
}

uint32_t Be32(const uchar* p) { return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3]; }
uint32_t Le32(const uchar* p) { return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0]; }

int PerMetreToDpi(double perMetre) {
  return perMetre > 0.0 && perMetre < 1e8 ? static_cast<int>(std::lround(perMetre * 0.0254)) : 0;
}

// The resolution the file itself stores (BMP header, PNG "pHYs", JPEG "JFIF"); 0 when it stores
// none, where the readers would report a default.
void StoredDpi(const QByteArray& bytes, int format, int* xDpi, int* yDpi) {
  *xDpi = *yDpi = 0;
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  const size_t n = size_t(bytes.size());
  if (format == IMAGE_FORMAT_BMP) {
    if (n >= 46 && d[0] == 'B' && d[1] == 'M' && Le32(d + 14) >= 40) {
      *xDpi = PerMetreToDpi(int32_t(Le32(d + 38)));
      *yDpi = PerMetreToDpi(int32_t(Le32(d + 42)));
    }
  } else if (format == IMAGE_FORMAT_PNG) {
    for (size_t pos = 8; pos + 8 <= n;) {
      const uint32_t length = Be32(d + pos);
      if (length > n - pos - 8) break;
      if (std::memcmp(d + pos + 4, "IDAT", 4) == 0) break;
      if (std::memcmp(d + pos + 4, "pHYs", 4) == 0 && length >= 9 && d[pos + 16] == 1) {
        *xDpi = PerMetreToDpi(Be32(d + pos + 8));
        *yDpi = PerMetreToDpi(Be32(d + pos + 12));
        break;
      }
      pos += size_t(length) + 12;
    }
  } else if (format == IMAGE_FORMAT_JPG) {
    for (size_t pos = 2; pos + 4 <= n && d[pos] == 0xFF;) {
      const int marker = d[pos + 1];
      const size_t length = (size_t(d[pos + 2]) << 8) | d[pos + 3];
      if (marker == 0xDA || length < 2 || length > n - pos - 2) break;
      if (marker == 0xE0 && length >= 16 && std::memcmp(d + pos + 4, "JFIF", 5) == 0) {
        const int units = d[pos + 11];
        const int x = (d[pos + 12] << 8) | d[pos + 13], y = (d[pos + 14] << 8) | d[pos + 15];
        if (units == 1) *xDpi = x, *yDpi = y;
        if (units == 2) *xDpi = int(std::lround(x * 2.54)), *yDpi = int(std::lround(y * 2.54));
        break;
      }
      pos += length + 2;
    }
  }
}

// A GIF frame that the reader handed over as true colour, back to its palette (it never has
// more than 256 colours); the image as it is when it has more.
QImage ToIndexed(const QImage& image) {
  if (image.format() == QImage::Format_Indexed8) return image;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QList<QRgb> table;
  std::unordered_map<QRgb, int> index;
  QImage out(argb.size(), QImage::Format_Indexed8);
  if (out.isNull()) return image;
  // Runs of one colour skip the lookup.
  QRgb lastColour = 0;
  int lastIndex = -1;
  for (int y = 0; y < argb.height(); ++y) {
    const auto* src = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    uchar* dst = out.scanLine(y);
    for (int x = 0; x < argb.width(); ++x) {
      // Fully transparent pixels share one entry whatever their colour bits.
      const QRgb c = qAlpha(src[x]) == 0 ? 0u : src[x];
      if (c != lastColour || lastIndex < 0) {
        auto found = index.find(c);
        if (found == index.end()) {
          if (table.size() == 256) return image;
          found = index.emplace(c, int(table.size())).first;
          table.push_back(c);
        }
        lastColour = c;
        lastIndex = found->second;
      }
      dst[x] = uchar(lastIndex);
    }
  }
  out.setColorTable(table);
  return out;
}

bool ReadWholeFile(const std::string& path, QByteArray& bytes, std::string& error) {
  QFile file(QString::fromStdString(path));
  if (!file.open(QIODevice::ReadOnly)) {
    error = "cannot open the image file";
    return false;
  }
  bytes = file.readAll();
  return true;
}

}  // namespace

CImage::CImage() : m_pImage(std::make_unique<QImage>()) {}

CImage::~CImage() = default;

CImage::CImage(const CImage& other)
    : m_pImage(std::make_unique<QImage>(*other.m_pImage)),
      m_nXDpi(other.m_nXDpi),
      m_nYDpi(other.m_nYDpi),
      m_strError(other.m_strError) {}

CImage& CImage::operator=(const CImage& other) {
  if (this != &other) {
    *m_pImage = *other.m_pImage;
    m_nXDpi = other.m_nXDpi;
    m_nYDpi = other.m_nYDpi;
    m_strError = other.m_strError;
  }
  return *this;
}

bool CImage::Load(const std::string& path, int format) {
  QImage image;
  int xDpi = 0, yDpi = 0;
  std::string error;
  bool ok = false;
  switch (format) {
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_GIF:
    case IMAGE_FORMAT_JPG:
    case IMAGE_FORMAT_PNG: {
      static const char* const kNames[] = {"", "bmp", "gif", "jpg", "png"};
      QByteArray bytes;
      if (!ReadWholeFile(path, bytes, error)) break;
      QBuffer buffer(&bytes);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, kNames[format]);
      const qint64 maxPixels = MaxPixelsForFileSize(bytes.size());
      const QSize size = reader.size();
      if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) {
        error = "the image is too large";
        break;
      }
      ok = reader.read(&image);
      if (!ok) {
        error = reader.errorString().toStdString();
        break;
      }
      if (qint64(image.width()) * image.height() > maxPixels) {
        ok = false;
        error = "the image is too large";
        break;
      }
      StoredDpi(bytes, format, &xDpi, &yDpi);
      if (format == IMAGE_FORMAT_GIF) image = ToIndexed(image);
      break;
    }
    case IMAGE_FORMAT_TIF:
      ok = ReadTiff(path, image, &xDpi, &yDpi, error);
      break;
    case IMAGE_FORMAT_TGA:
    case IMAGE_FORMAT_PCX: {
      QByteArray bytes;
      if (!ReadWholeFile(path, bytes, error)) break;
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
      ok = format == IMAGE_FORMAT_TGA ? DecodeTga(data, size_t(bytes.size()), image, error)
                                      : DecodePcx(data, size_t(bytes.size()), image, &xDpi, &yDpi, error);
      break;
    }
    default:
      error = "unknown image format";
      break;
  }
  if (!ok || image.isNull()) {
    m_strError = error.empty() ? "the image cannot be read" : error;
    return false;
  }
  SetImage(image, xDpi, yDpi);
  m_strError.clear();
  return true;
}

void CImage::SetImage(const QImage& image, int xDpi, int yDpi) {
  *m_pImage = Normalise(image);
  m_nXDpi = xDpi;
  m_nYDpi = yDpi;
}

bool CImage::SaveTiff(const std::string& path) const { return WriteTiff(path, *m_pImage, m_nXDpi, m_nYDpi, m_strError); }

void CImage::Clear() {
  *m_pImage = QImage();
  m_nXDpi = m_nYDpi = 0;
}

bool CImage::IsValid() const { return !m_pImage->isNull(); }

int CImage::GetWidth() const { return m_pImage->width(); }

int CImage::GetHeight() const { return m_pImage->height(); }

int CImage::GetBpp() const {
  switch (m_pImage->format()) {
    case QImage::Format_Mono:
      return 1;
    case QImage::Format_Indexed8:
      return 8;
    case QImage::Format_Invalid:
      return 0;
    default:
      return m_pImage->hasAlphaChannel() ? 32 : 24;
  }
}

int CImage::GetNumColors() const { return GetBpp() <= 8 ? static_cast<int>(m_pImage->colorCount()) : 0; }

uint32_t CImage::GetPaletteColor(int index) const {
  if (index < 0 || index >= GetNumColors()) return 0;
  return m_pImage->color(index) & 0x00FFFFFFu;
}

void CImage::SetPaletteColor(int index, uint32_t rgb) {
  if (index < 0 || index >= GetNumColors()) return;
  const QRgb old = m_pImage->color(index);
  m_pImage->setColor(index, (old & 0xFF000000u) | (rgb & 0x00FFFFFFu));
}

bool CImage::IsTransparent() const { return m_pImage->hasAlphaChannel(); }

void CImage::SetTransparent(bool on) {
  if (on || !m_pImage->hasAlphaChannel()) return;
  if (GetBpp() <= 8) {
    // The whole table is set again: setting single entries never clears the image's alpha state.
    QList<QRgb> table = m_pImage->colorTable();
    for (QRgb& c : table) c |= 0xFF000000u;
    m_pImage->setColorTable(table);
  } else {
    *m_pImage = m_pImage->convertToFormat(QImage::Format_RGB32);
  }
}

bool CImage::ConvertToTwoColors() {
  if (m_pImage->isNull()) return false;
  if (GetBpp() == 1) return true;
  *m_pImage = m_pImage->convertToFormat(QImage::Format_Mono, Qt::ThresholdDither | Qt::MonoOnly);
  return !m_pImage->isNull();
}

void CImage::Draw(QPainter& painter, const QRect& target) const {
  if (m_pImage->isNull()) return;
  painter.drawImage(target, *m_pImage);
}

}  // namespace platform
