// TIFF reading and writing over libtiff.
#include <tiffio.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/ImageCodecs.h"

namespace platform {

namespace {

// Reads TIFF files into QImage and writes them, with libtiff working on files or on memory through
// callbacks. ReadTiff and DecodeTiff open a handle and pass it to DecodeOpenTiff, which checks the
// size against the stored data, then tries ReadIndexed, ReadRgb8 and last libtiff's RGBA
// conversion. EncodeTiff writes LZW rows into a TiffMemory buffer, and WriteTiff saves that buffer
// as a file. The caller's image is replaced only when decoding succeeds. The limit here,
// 268,435,456 pixels, is tested before pixels are allocated.
constexpr int64_t kMaxPixels = int64_t{1} << 28;

struct TiffClose {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};
using TiffPtr = std::unique_ptr<TIFF, TiffClose>;

// libtiff's client I/O over a growing byte buffer: the writer encodes into memory.
struct TiffMemory {
  std::vector<uint8_t> bytes;
  // May lie past the end of bytes after a seek: a read there gives 0, a write fills the gap.
  uint64_t position = 0;
};

tmsize_t MemRead(thandle_t h, void* buffer, tmsize_t size) {
  auto* m = static_cast<TiffMemory*>(h);
  if (size <= 0 || m->position >= m->bytes.size()) return 0;
  const size_t n = std::min<size_t>(size_t(size), m->bytes.size() - size_t(m->position));
  std::memcpy(buffer, m->bytes.data() + m->position, n);
  m->position += n;
  return tmsize_t(n);
}

tmsize_t MemWrite(thandle_t h, void* buffer, tmsize_t size) {
  auto* m = static_cast<TiffMemory*>(h);
  if (size <= 0) return 0;
  // A write inside the buffer overwrites in place, which libtiff needs to patch offsets it wrote
  // earlier. A write past the end grows it, with zeros in the gap: 8 bytes held, position 12 and
  // size 4 give 16 bytes, of which 8 to 11 are zero.
  const size_t end = size_t(m->position) + size_t(size);
  if (end > m->bytes.size()) m->bytes.resize(end);
  std::memcpy(m->bytes.data() + m->position, buffer, size_t(size));
  m->position = end;
  return size;
}

toff_t MemSeek(thandle_t h, toff_t offset, int whence) {
  auto* m = static_cast<TiffMemory*>(h);
  const uint64_t base = whence == SEEK_CUR ? m->position : whence == SEEK_END ? m->bytes.size() : 0;
  // toff_t is unsigned, so a step back arrives as a huge number and the sum wraps to the right
  // place: position 100 with offset -4 gives 96.
  m->position = base + offset;
  return m->position;
}

// Nothing to close: the buffer or view belongs to the function that opened the handle. Reading and
// writing share this callback.
int MemClose(thandle_t) { return 0; }
toff_t MemSize(thandle_t h) { return static_cast<TiffMemory*>(h)->bytes.size(); }
// 0 tells libtiff that there is no mapping, so it uses the read callback instead.
int MemMap(thandle_t, void**, toff_t*) { return 0; }
void MemUnmap(thandle_t, void*, toff_t) {}

bool Fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

int ToDpi(float value, uint16_t unit) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values. 0
  // means no known resolution.
  if (!(value > 0.0f) || !std::isfinite(value)) return 0;
  // 118.11 dots per centimetre times 2.54 rounds to 300 dots per inch.
  const double dpi = unit == RESUNIT_CENTIMETER ? value * 2.54 : value;
  // The upper limit also keeps the rounded value well inside the range of int.
  return dpi > 1e6 ? 0 : static_cast<int>(std::lround(dpi));
}

// What a layout-specific reader made of the image.
enum class Decoded { otherLayout, done, failed };

// The most decoded bytes one stored byte can give under the image's compression: each codec's
// longest run per code (PackBits 128 bytes per 2, LZW's longest strings with its 4096-code table,
// deflate's 258 bytes per 2 bits, a JPEG block of 64 samples per few bits). Codecs not listed get a
// generous bound; bilevel fax codes are bounded per line instead.
uint64_t MaxExpansion(uint16_t compression) {
  switch (compression) {
    case COMPRESSION_NONE:
      return 1;
    case COMPRESSION_PACKBITS:
      return 64;
    case COMPRESSION_LZW:
      return 1400;
    case COMPRESSION_DEFLATE:
    case COMPRESSION_ADOBE_DEFLATE:
      return 1040;
    case COMPRESSION_JPEG:
    case COMPRESSION_OJPEG:
      return 400;
    default:
      return 1u << 15;
  }
}

// False when the stored data, as long as the file can hold it, cannot decode to the image's size:
// such a file would make the reader allocate the whole image before failing on missing data.
bool SizeFitsData(TIFF* tif, uint32_t width, uint32_t height, uint64_t fileSize) {
  uint16_t bits = 1, samples = 1, compression = COMPRESSION_NONE;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_COMPRESSION, &compression);
  const uint32_t chunks = TIFFIsTiled(tif) ? TIFFNumberOfTiles(tif) : TIFFNumberOfStrips(tif);
  uint64_t* counts = nullptr;
  if (!TIFFGetField(tif, TIFFIsTiled(tif) ? TIFFTAG_TILEBYTECOUNTS : TIFFTAG_STRIPBYTECOUNTS, &counts) ||
      !counts)
    return false;
  uint64_t stored = 0;
  // Byte counts come from the file and may be absurd. Cutting each to the file size and stopping
  // once the sum reaches it keeps the sum below twice the file size, so it cannot overflow through
  // huge entries.
  for (uint32_t i = 0; i < chunks && stored < fileSize; ++i) stored += std::min(counts[i], fileSize);
  stored = std::min(stored, fileSize);
  // Lets small images pass whatever their ratio, since the bounds are only meant to stop large
  // allocations.
  constexpr uint64_t kSlack = 4096;
  if (compression == COMPRESSION_CCITTRLE || compression == COMPRESSION_CCITTRLEW ||
      compression == COMPRESSION_CCITTFAX3 || compression == COMPRESSION_CCITTFAX4)
    return height <= stored * 8 + kSlack;  // at least one code bit per line
  // Rows are rounded up to whole bytes. An image of 1000 by 1000 with 3 samples of 8 bits needs
  // 3,000,000 bytes; under LZW, 2140 stored bytes pass (2140 * 1400 + 4096 = 3,000,096) and 2139
  // do not.
  const uint64_t decoded = (uint64_t(width) * bits * samples + 7) / 8 * height;
  return decoded <= stored * MaxExpansion(compression) + kSlack;
}

// Bilevel, palette and 8-bit grey images line by line into an indexed image; otherLayout when the
// layout is not one of those (the RGBA path then reads it).
Decoded ReadIndexed(TIFF* tif, uint32_t width, uint32_t height, QImage& out) {
  uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  // This tag has no default value, so a file without it is left to the later readers.
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric)) return Decoded::otherLayout;
  // TIFFReadScanline cannot read tiled images, and the loop below expects one sample per pixel in
  // each row.
  if (samples != 1 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif)) return Decoded::otherLayout;
  const bool palette = photometric == PHOTOMETRIC_PALETTE;
  const bool grey = photometric == PHOTOMETRIC_MINISBLACK || photometric == PHOTOMETRIC_MINISWHITE;
  if (!palette && !grey) return Decoded::otherLayout;
  if (bits != 1 && bits != 4 && bits != 8) return Decoded::otherLayout;
  if (grey && bits == 4) return Decoded::otherLayout;

  QList<QRgb> table;
  if (palette) {
    uint16_t *r = nullptr, *g = nullptr, *b = nullptr;
    if (!TIFFGetField(tif, TIFFTAG_COLORMAP, &r, &g, &b)) return Decoded::otherLayout;
    // Colour map entries have 16 bits and the high byte is kept. EncodeTiff stores 200 as 51400,
    // and 51400 >> 8 gives 200 again.
    for (int i = 0; i < (1 << bits); ++i) table.push_back(qRgb(r[i] >> 8, g[i] >> 8, b[i] >> 8));
  } else {
    const int n = 1 << bits;
    for (int i = 0; i < n; ++i) {
      // Only 1 and 8 bits get here, so the levels are 0 and 255, or i itself. With white as the
      // minimum the scale is reversed: index 0 becomes 255.
      const int v = i * 255 / (n - 1);
      const int level = photometric == PHOTOMETRIC_MINISWHITE ? 255 - v : v;
      table.push_back(qRgb(level, level, level));
    }
  }
  QImage image(int(width), int(height), bits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8);
  if (image.isNull()) return Decoded::failed;
  image.setColorTable(table);
  const tmsize_t lineSize = TIFFScanlineSize(tif);
  // The copies below take this many bytes from the line buffer, so a shorter scanline would be
  // read past its end. A row of 10 pixels at 4 bits needs 5 bytes.
  if (lineSize < tmsize_t((uint64_t(width) * bits + 7) / 8)) return Decoded::failed;
  std::vector<uint8_t> line(static_cast<size_t>(lineSize));
  for (uint32_t y = 0; y < height; ++y) {
    // Rows are asked for from the top down because compressed strips decode in sequence.
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return Decoded::failed;
    uchar* dst = image.scanLine(int(y));
    if (bits == 1) {
      // Both sides keep the leftmost pixel in the high bit, so the bytes are copied unchanged.
      // Only the row's own bytes are copied, as QImage pads its lines to 32 bits.
      std::copy(line.begin(), line.begin() + (width + 7) / 8, dst);
    } else if (bits == 8) {
      std::copy(line.begin(), line.begin() + width, dst);
    } else {
      // The even pixel is in the high half of the byte: 0xA3 gives index 10, then index 3.
      for (uint32_t x = 0; x < width; ++x) dst[x] = (line[x / 2] >> (x % 2 ? 0 : 4)) & 0x0F;
    }
  }
  out = image;
  return Decoded::done;
}

// 8-bit RGB and RGBA line by line, alpha as stored (the RGBA interface would premultiply it);
// otherLayout for another layout.
Decoded ReadRgb8(TIFF* tif, uint32_t width, uint32_t height, QImage& out) {
  uint16_t bits = 1, samples = 1, photometric = 0, planar = PLANARCONFIG_CONTIG, extra = 0;
  uint16_t* kinds = nullptr;
  TIFFGetFieldDefaulted(tif, TIFFTAG_BITSPERSAMPLE, &bits);
  TIFFGetFieldDefaulted(tif, TIFFTAG_SAMPLESPERPIXEL, &samples);
  TIFFGetFieldDefaulted(tif, TIFFTAG_PLANARCONFIG, &planar);
  TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
  if (!TIFFGetField(tif, TIFFTAG_PHOTOMETRIC, &photometric) || photometric != PHOTOMETRIC_RGB)
    return Decoded::otherLayout;
  if (bits != 8 || planar != PLANARCONFIG_CONTIG || TIFFIsTiled(tif)) return Decoded::otherLayout;
  // Only alpha declared as unassociated can be copied unchanged. Premultiplied or unspecified
  // fourth samples go to the RGBA path.
  const bool alpha = samples == 4 && extra == 1 && kinds && kinds[0] == EXTRASAMPLE_UNASSALPHA;
  if (samples != 3 && !alpha) return Decoded::otherLayout;
  const tmsize_t lineSize = TIFFScanlineSize(tif);
  // Guards the pixel loop, which reads width times samples bytes from each line.
  if (lineSize < tmsize_t(uint64_t(width) * samples)) return Decoded::failed;
  QImage image(int(width), int(height), alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  if (image.isNull()) return Decoded::failed;
  std::vector<uint8_t> line(static_cast<size_t>(lineSize));
  for (uint32_t y = 0; y < height; ++y) {
    if (TIFFReadScanline(tif, line.data(), y, 0) < 0) return Decoded::failed;
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(int(y)));
    for (uint32_t x = 0; x < width; ++x) {
      const uint8_t* p = &line[size_t(x) * samples];
      dst[x] = qRgba(p[0], p[1], p[2], alpha ? p[3] : 255);
    }
  }
  out = image;
  return Decoded::done;
}

}  // namespace

namespace {

// libtiff's client I/O over bytes held by the caller: the reader decodes from memory, never writes.
struct TiffView {
  // Borrowed from the caller and not copied, so it must stay valid until the handle is closed.
  const uint8_t* data;
  uint64_t size;
  uint64_t position;
};

tmsize_t ViewRead(thandle_t h, void* buffer, tmsize_t size) {
  auto* v = static_cast<TiffView*>(h);
  // A seek can leave the position past the end. Testing that first keeps the unsigned subtraction
  // below from wrapping.
  if (size <= 0 || v->position >= v->size) return 0;
  const uint64_t n = std::min<uint64_t>(uint64_t(size), v->size - v->position);
  std::memcpy(buffer, v->data + v->position, size_t(n));
  v->position += n;
  return tmsize_t(n);
}

tmsize_t ViewWrite(thandle_t, void*, tmsize_t) { return 0; }

toff_t ViewSeek(thandle_t h, toff_t offset, int whence) {
  auto* v = static_cast<TiffView*>(h);
  const uint64_t base = whence == SEEK_CUR ? v->position : whence == SEEK_END ? v->size : 0;
  v->position = base + offset;
  return v->position;
}

toff_t ViewSize(thandle_t h) { return static_cast<TiffView*>(h)->size; }

// The image of an open TIFF whose stored data is dataSize bytes long: sizes refused before any pixel is
// allocated when the data cannot hold them.
bool DecodeOpenTiff(TIFF* tif, uint64_t dataSize, QImage& image, int* xDpi, int* yDpi, std::string& error) {
  uint32_t width = 0, height = 0;
  if (!TIFFGetField(tif, TIFFTAG_IMAGEWIDTH, &width) || !TIFFGetField(tif, TIFFTAG_IMAGELENGTH, &height) ||
      width == 0 || height == 0)
    return Fail(error, "TIFF image has no size");
  // The product is taken in 64 bits, so it cannot wrap before the test. The width limit keeps a
  // line of four bytes per pixel within int.
  if (int64_t{width} * height > kMaxPixels || width > 0x7FFFFFFF / 4)
    return Fail(error, "TIFF image is too large");
  if (!SizeFitsData(tif, width, height, dataSize))
    return Fail(error, "TIFF image is larger than its data can hold");

  QImage out;
  // otherLayout passes the image on to the next reader, while failed ends the decoding: damaged
  // data is not tried again another way.
  Decoded decoded = ReadIndexed(tif, width, height, out);
  if (decoded == Decoded::otherLayout) decoded = ReadRgb8(tif, width, height, out);
  if (decoded == Decoded::failed) return Fail(error, "TIFF image data cannot be read");
  if (decoded == Decoded::otherLayout) {
    uint16_t extra = 0;
    uint16_t* kinds = nullptr;
    TIFFGetFieldDefaulted(tif, TIFFTAG_EXTRASAMPLES, &extra, &kinds);
    // The RGBA interface hands out premultiplied alpha.
    QImage rgba(int(width), int(height), extra ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
    if (rgba.isNull()) return Fail(error, "not enough memory for the TIFF image");
    // Decoded straight into the image (32-bit lines have no padding), then turned into QRgb order.
    auto* pixels = reinterpret_cast<uint32_t*>(rgba.bits());
    // The orientation asks for the top row first, as QImage stores it. The last argument makes
    // libtiff stop at the first error, so a damaged image is refused and not returned in part.
    if (!TIFFReadRGBAImageOriented(tif, width, height, pixels, ORIENTATION_TOPLEFT, 1))
      return Fail(error, "TIFF image data cannot be read");
    // libtiff packs red in the lowest byte and QRgb has blue there, so each pixel is repacked in
    // place: opaque red 0xFF0000FF becomes 0xFFFF0000.
    for (size_t i = 0, n = size_t(width) * height; i < n; ++i) {
      const uint32_t p = pixels[i];
      pixels[i] = qRgba(TIFFGetR(p), TIFFGetG(p), TIFFGetB(p), extra ? TIFFGetA(p) : 255);
    }
    // Brings the result to straight alpha, the form ReadRgb8 also gives.
    out = extra ? rgba.convertToFormat(QImage::Format_ARGB32) : rgba;
  }
  float xr = 0.0f, yr = 0.0f;
  uint16_t unit = RESUNIT_INCH;
  TIFFGetFieldDefaulted(tif, TIFFTAG_RESOLUTIONUNIT, &unit);
  const bool hasX = TIFFGetField(tif, TIFFTAG_XRESOLUTION, &xr);
  const bool hasY = TIFFGetField(tif, TIFFTAG_YRESOLUTION, &yr);
  // Without an absolute unit the two values tell only the pixel's shape, so the result is 0, as
  // for a missing tag.
  if (xDpi) *xDpi = hasX && unit != RESUNIT_NONE ? ToDpi(xr, unit) : 0;
  if (yDpi) *yDpi = hasY && unit != RESUNIT_NONE ? ToDpi(yr, unit) : 0;
  image = out;
  return true;
}

}  // namespace

bool ReadTiff(const std::string& path, QImage& image, int* xDpi, int* yDpi, std::string& error) {
  TiffPtr tif(TIFFOpen(path.c_str(), "r"));
  if (!tif) return Fail(error, "cannot open the TIFF file");
  std::error_code ec;
  // The file's length is the ceiling for the stored data in SizeFitsData, so without it nothing is
  // decoded.
  const uint64_t fileSize = std::filesystem::file_size(path, ec);
  if (ec) return Fail(error, "cannot open the TIFF file");
  return DecodeOpenTiff(tif.get(), fileSize, image, xDpi, yDpi, error);
}

bool DecodeTiff(const uint8_t* data, size_t size, QImage& image, int* xDpi, int* yDpi, std::string& error) {
  if (!data || size == 0) return Fail(error, "cannot open the TIFF file");
  // Declared before the handle so that it is destroyed after it: libtiff uses the view's address
  // until it is closed.
  TiffView view{data, size, 0};
  // "m": no memory mapping, every read goes through the view.
  TiffPtr tif(TIFFClientOpen("image.tif", "rm", &view, ViewRead, ViewWrite, ViewSeek, MemClose, ViewSize,
                             MemMap, MemUnmap));
  if (!tif) return Fail(error, "cannot open the TIFF file");
  return DecodeOpenTiff(tif.get(), size, image, xDpi, yDpi, error);
}

bool EncodeTiff(const QImage& source, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (source.isNull()) return Fail(error, "no image to save");
  QImage image = source;
  // Taken before the conversion below and still true after it, since both 1-bit formats end as
  // Format_Mono.
  const bool mono = image.format() == QImage::Format_Mono || image.format() == QImage::Format_MonoLSB;
  if (image.format() == QImage::Format_MonoLSB) image = image.convertToFormat(QImage::Format_Mono);
  const bool indexed = image.format() == QImage::Format_Indexed8;
  const bool alpha = !mono && !indexed && image.hasAlphaChannel();
  if (!mono && !indexed) image = image.convertToFormat(alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32);

  // Lives outside the block because the handle writes into it until it is closed at the block's
  // end.
  TiffMemory memory;
  {
    TiffPtr tif(TIFFClientOpen("image.tif", "w", &memory, MemRead, MemWrite, MemSeek, MemClose, MemSize,
                               MemMap, MemUnmap));
    if (!tif) return Fail(error, "cannot create the TIFF file");
    const uint32_t width = uint32_t(image.width()), height = uint32_t(image.height());
    const uint16_t samples = mono || indexed ? 1 : alpha ? 4 : 3;
    TIFFSetField(tif.get(), TIFFTAG_IMAGEWIDTH, width);
    TIFFSetField(tif.get(), TIFFTAG_IMAGELENGTH, height);
    TIFFSetField(tif.get(), TIFFTAG_BITSPERSAMPLE, uint16_t(mono ? 1 : 8));
    TIFFSetField(tif.get(), TIFFTAG_SAMPLESPERPIXEL, samples);
    TIFFSetField(tif.get(), TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
    TIFFSetField(tif.get(), TIFFTAG_COMPRESSION, COMPRESSION_LZW);
    TIFFSetField(tif.get(), TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
    // 0 leaves the strip height to libtiff, which works it out from the row size, so width, bits
    // and samples must be set before this.
    TIFFSetField(tif.get(), TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(tif.get(), 0));
    if (alpha) {
      const uint16_t kind = EXTRASAMPLE_UNASSALPHA;
      // Marks the fourth sample as straight alpha, which lets ReadRgb8 read it back unchanged.
      TIFFSetField(tif.get(), TIFFTAG_EXTRASAMPLES, 1, &kind);
    }
    std::vector<uint16_t> r, g, b;
    if (mono || indexed) {
      // Palette images keep their colours exactly, two-colour ones included.
      const int n = mono ? 2 : 256;
      const QList<QRgb> table = image.colorTable();
      for (int i = 0; i < n; ++i) {
        // libtiff reads 2 entries per channel for 1 bit and 256 for 8 bits whatever the palette's
        // length, so a shorter palette is filled up with black.
        const QRgb c = i < table.size() ? table[i] : qRgb(0, 0, 0);
        // Spreads 8 bits over the full 16-bit range: 255 * 257 = 65535.
        r.push_back(uint16_t(qRed(c) * 257));
        g.push_back(uint16_t(qGreen(c) * 257));
        b.push_back(uint16_t(qBlue(c) * 257));
      }
      TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
      TIFFSetField(tif.get(), TIFFTAG_COLORMAP, r.data(), g.data(), b.data());
    } else {
      TIFFSetField(tif.get(), TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
    }
    // Written only when both are known. Otherwise the tags are left out and the reader above
    // reports 0.
    if (xDpi > 0 && yDpi > 0) {
      TIFFSetField(tif.get(), TIFFTAG_RESOLUTIONUNIT, RESUNIT_INCH);
      TIFFSetField(tif.get(), TIFFTAG_XRESOLUTION, float(xDpi));
      TIFFSetField(tif.get(), TIFFTAG_YRESOLUTION, float(yDpi));
    }
    std::vector<uint8_t> line(size_t(width) * samples);
    bool ok = true;
    for (uint32_t y = 0; y < height && ok; ++y) {
      const uchar* src = image.constScanLine(int(y));
      if (mono || indexed) {
        // Both forms already have TIFF's row layout, so they skip the repacking. libtiff takes the
        // row's length from the tags and leaves out QImage's padding.
        ok = TIFFWriteScanline(tif.get(), const_cast<uchar*>(src), y, 0) >= 0;
        continue;
      }
      const auto* px = reinterpret_cast<const QRgb*>(src);
      for (uint32_t x = 0; x < width; ++x) {
        uint8_t* d = &line[size_t(x) * samples];
        d[0] = uint8_t(qRed(px[x]));
        d[1] = uint8_t(qGreen(px[x]));
        d[2] = uint8_t(qBlue(px[x]));
        if (alpha) d[3] = uint8_t(qAlpha(px[x]));
      }
      ok = TIFFWriteScanline(tif.get(), line.data(), y, 0) >= 0;
    }
    // TIFFClose returns no result, so the flush is what shows a failure to write the remaining
    // data or the directory.
    if (!ok || !TIFFFlush(tif.get())) return Fail(error, "cannot write the TIFF file");
  }
  // Moved only after the handle is closed, as closing may still write to the buffer.
  out = std::move(memory.bytes);
  return true;
}

bool WriteTiff(const std::string& path, const QImage& image, int xDpi, int yDpi, std::string& error) {
  std::vector<uint8_t> bytes;
  // The file is touched only after the whole image has been encoded, so an encoding error leaves
  // an existing file alone.
  return EncodeTiff(image, xDpi, yDpi, bytes, error) && WriteImageFile(path, bytes, error);
}

}  // namespace platform
