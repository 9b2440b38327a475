// The image kit: loading by format code, palette and transparency, TIFF saving and drawing.
#include "platform/Image.h"

#include <QBuffer>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <unordered_map>

#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/ImageCodecs.h"

namespace platform {

namespace {

// Images of more than 2^28 pixels are refused before decoding.
constexpr qint64 kMaxPixels = kMaxImagePixels;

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

uint32_t Be32(const uchar* p) {
  return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | p[3];
}
uint32_t Le32(const uchar* p) {
  return (uint32_t(p[3]) << 24) | (uint32_t(p[2]) << 16) | (uint32_t(p[1]) << 8) | p[0];
}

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

// The global colour table of GIF bytes, opaque; empty when the file has none.
QList<QRgb> GifGlobalPalette(const QByteArray& bytes) {
  QList<QRgb> table;
  const auto* d = reinterpret_cast<const uchar*>(bytes.constData());
  if (bytes.size() < 13 || std::memcmp(d, "GIF", 3) != 0 || !(d[10] & 0x80)) return table;
  const int entries = 2 << (d[10] & 7);
  if (bytes.size() < 13 + 3 * entries) return table;
  for (int i = 0; i < entries; ++i) table.push_back(qRgb(d[13 + 3 * i], d[14 + 3 * i], d[15 + 3 * i]));
  return table;
}

// A GIF frame that the reader handed over as true colour, back to a palette: the file's global
// palette first, so that its entries keep their places and count, then any other colour; the
// used colours alone when that overflows 256 entries; the image as it is when even they do.
QImage ToIndexed(const QImage& image, const QList<QRgb>& seed) {
  if (image.format() == QImage::Format_Indexed8) return image;
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  QList<QRgb> table;
  std::unordered_map<QRgb, int> index;
  for (const QRgb c : seed) {
    index.emplace(c, int(table.size()));
    table.push_back(c);
  }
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
          if (table.size() == 256) return seed.isEmpty() ? image : ToIndexed(image, {});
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

// Decodes the bytes of a format read from memory; false with the error.
bool DecodeBytes(const QByteArray& bytes, int format, QImage& image, int* xDpi, int* yDpi,
                 std::string& error) {
  switch (format) {
    case IMAGE_FORMAT_BMP:
    case IMAGE_FORMAT_GIF:
    case IMAGE_FORMAT_JPG:
    case IMAGE_FORMAT_PNG: {
      static const char* const kNames[] = {"", "bmp", "gif", "jpg", "png"};
      QByteArray copy = bytes;
      QBuffer buffer(&copy);
      buffer.open(QIODevice::ReadOnly);
      QImageReader reader(&buffer, kNames[format]);
      const qint64 maxPixels = MaxPixelsForFileSize(bytes.size());
      const QSize size = reader.size();
      if (size.isValid() && qint64(size.width()) * size.height() > maxPixels) {
        error = "the image is too large";
        return false;
      }
      if (!reader.read(&image)) {
        error = reader.errorString().toStdString();
        return false;
      }
      if (qint64(image.width()) * image.height() > maxPixels) {
        image = QImage();
        error = "the image is too large";
        return false;
      }
      StoredDpi(bytes, format, xDpi, yDpi);
      if (format == IMAGE_FORMAT_GIF) image = ToIndexed(image, GifGlobalPalette(bytes));
      return true;
    }
    case IMAGE_FORMAT_TGA:
    case IMAGE_FORMAT_PCX: {
      const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
      return format == IMAGE_FORMAT_TGA ? DecodeTga(data, size_t(bytes.size()), image, error)
                                        : DecodePcx(data, size_t(bytes.size()), image, xDpi, yDpi, error);
    }
    case IMAGE_FORMAT_TIF:
      return DecodeTiff(reinterpret_cast<const uint8_t*>(bytes.constData()), size_t(bytes.size()), image,
                        xDpi, yDpi, error);
    default:
      error = "unknown image format";
      return false;
  }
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
  if (format == IMAGE_FORMAT_TIF) {
    ok = ReadTiff(path, image, &xDpi, &yDpi, error);
  } else if (format == IMAGE_FORMAT_UNKNOWN || format > IMAGE_FORMAT_PCX) {
    error = "unknown image format";
  } else {
    QByteArray bytes;
    ok = ReadWholeFile(path, bytes, error) && DecodeBytes(bytes, format, image, &xDpi, &yDpi, error);
  }
  return Accept(ok, image, xDpi, yDpi, error);
}

bool CImage::LoadFromMemory(const uint8_t* data, size_t size, int format) {
  QImage image;
  int xDpi = 0, yDpi = 0;
  std::string error;
  const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size));
  const bool ok = DecodeBytes(bytes, format, image, &xDpi, &yDpi, error);
  return Accept(ok, image, xDpi, yDpi, error);
}

bool CImage::Accept(bool ok, const QImage& image, int xDpi, int yDpi, const std::string& error) {
  if (!ok || image.isNull()) {
    m_strError = error.empty() ? "the image cannot be read" : error;
    return false;
  }
  SetImage(image, xDpi, yDpi);
  m_strError.clear();
  return true;
}

bool CImage::Encode(int format, std::vector<uint8_t>& out) const {
  out.clear();
  if (m_pImage->isNull()) {
    m_strError = "the image cannot be encoded in this format";
    return false;
  }
  switch (format) {
    case IMAGE_FORMAT_BMP:
      return EncodeBmp(*m_pImage, m_nXDpi, m_nYDpi, out, m_strError);
    case IMAGE_FORMAT_JPG:
      return EncodeJpeg(*m_pImage, m_nXDpi, m_nYDpi, out, m_strError);
    case IMAGE_FORMAT_PNG:
      return EncodePng(*m_pImage, m_nXDpi, m_nYDpi, out, m_strError);
    case IMAGE_FORMAT_PCX:
      return EncodePcx(*m_pImage, m_nXDpi, m_nYDpi, out, m_strError);
    case IMAGE_FORMAT_TGA:
      return EncodeTga(*m_pImage, out, m_strError);
    default:
      m_strError = "the image cannot be encoded in this format";
      return false;
  }
}

void CImage::SetImage(const QImage& image, int xDpi, int yDpi) {
  *m_pImage = Normalise(image);
  m_nXDpi = xDpi;
  m_nYDpi = yDpi;
}

bool WriteImageFile(const std::string& path, const std::vector<uint8_t>& bytes, std::string& error) {
  CDiskFile file;
  CFileException failure(CFileException::genericException, path);
  if (file.Open(path, CDiskFile::modeWrite, &failure)) {
    try {
      file.Write(bytes.data(), bytes.size());
      file.Close();
      return true;
    } catch (const CFileException& e) {
      failure = e;
    }
    file.Abort();
  }
  error = "cannot write the image file (" + std::string(failure.what()) + ")";
  return false;
}

bool CImage::SaveTiff(const std::string& path) const {
  return WriteTiff(path, *m_pImage, m_nXDpi, m_nYDpi, m_strError);
}

bool CImage::Save(const std::string& path, int format) const {
  if (m_pImage->isNull()) {
    m_strError = "no image to save";
    return false;
  }
  if (format == IMAGE_FORMAT_GIF) return WriteGif(path, *m_pImage, m_strError);
  if (format == IMAGE_FORMAT_TIF) return SaveTiff(path);
  std::vector<uint8_t> bytes;
  if (!Encode(format, bytes)) return false;
  return WriteImageFile(path, bytes, m_strError);
}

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

bool CImage::GrayScale() {
  if (m_pImage->isNull()) return false;
  const auto grey = [](QRgb c) { return (299 * qRed(c) + 587 * qGreen(c) + 114 * qBlue(c) + 500) / 1000; };
  QList<QRgb> palette;
  for (int i = 0; i < 256; ++i) palette.push_back(qRgb(i, i, i));
  const QImage source = GetBpp() <= 8 ? m_pImage->convertToFormat(QImage::Format_Indexed8) : *m_pImage;
  QImage out(source.size(), QImage::Format_Indexed8);
  if (out.isNull()) return false;
  out.setColorTable(palette);
  if (source.format() == QImage::Format_Indexed8) {
    std::vector<uchar> map(256, 0);
    const QList<QRgb> table = source.colorTable();
    for (int i = 0; i < int(table.size()) && i < 256; ++i) map[size_t(i)] = uchar(grey(table[i]));
    for (int y = 0; y < source.height(); ++y) {
      const uchar* src = source.constScanLine(y);
      uchar* dst = out.scanLine(y);
      for (int x = 0; x < source.width(); ++x) dst[x] = map[src[x]];
    }
  } else {
    for (int y = 0; y < source.height(); ++y) {
      const auto* src = reinterpret_cast<const QRgb*>(source.constScanLine(y));
      uchar* dst = out.scanLine(y);
      for (int x = 0; x < source.width(); ++x) dst[x] = uchar(grey(src[x]));
    }
  }
  *m_pImage = out;
  return true;
}

bool CImage::ResampleNearest(int width, int height) {
  if (m_pImage->isNull() || width < 1 || height < 1 || qint64(width) * height > kMaxPixels) return false;
  const QImage& source = *m_pImage;
  const int sw = source.width(), sh = source.height();
  QImage out(width, height, source.format());
  if (out.isNull()) return false;
  out.setColorTable(source.colorTable());
  std::vector<int> column(static_cast<size_t>(width));
  for (int x = 0; x < width; ++x) column[size_t(x)] = int(int64_t(x) * sw / width);
  const int depth = source.depth();
  for (int y = 0; y < height; ++y) {
    const uchar* src = source.constScanLine(int(int64_t(y) * sh / height));
    uchar* dst = out.scanLine(y);
    if (depth == 1) {
      std::memset(dst, 0, size_t(out.bytesPerLine()));
      for (int x = 0; x < width; ++x) {
        const int sx = column[size_t(x)];
        if ((src[sx >> 3] >> (7 - (sx & 7))) & 1) dst[x >> 3] |= uchar(0x80 >> (x & 7));
      }
    } else if (depth == 8) {
      for (int x = 0; x < width; ++x) dst[x] = src[column[size_t(x)]];
    } else {
      const auto* s32 = reinterpret_cast<const QRgb*>(src);
      auto* d32 = reinterpret_cast<QRgb*>(dst);
      for (int x = 0; x < width; ++x) d32[x] = s32[column[size_t(x)]];
    }
  }
  *m_pImage = out;
  return true;
}

bool CImage::Crop(int left, int top, int width, int height) {
  if (m_pImage->isNull() || width < 1 || height < 1) return false;
  const QRect part = QRect(left, top, width, height).intersected(m_pImage->rect());
  if (part.isEmpty()) return false;
  *m_pImage = m_pImage->copy(part);
  return !m_pImage->isNull();
}

bool CImage::StretchOnWhite(int width, int height) {
  if (m_pImage->isNull() || width < 1 || height < 1 || qint64(width) * height > kMaxPixels) return false;
  QImage out(width, height, QImage::Format_RGB888);
  if (out.isNull()) return false;
  out.fill(Qt::white);
  {
    QPainter painter(&out);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    painter.drawImage(out.rect(), *m_pImage);
  }
  *m_pImage = std::move(out);
  return true;
}

void CImage::Draw(QPainter& painter, const QRect& target) const {
  if (m_pImage->isNull()) return;
  painter.drawImage(target, *m_pImage);
}

}  // namespace platform
