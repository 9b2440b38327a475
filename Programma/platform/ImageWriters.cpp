// Encoders of the image kit: PNG over libpng and JPEG over libjpeg, BMP, PCX and TGA of our own.
// Each keeps the image's palette (two entries for a two-colour image) and, where the format has
// room for it, its resolution in dots per inch.
#include <png.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <csetjmp>
#include <cstdio>
#include <cstring>

// jpeglib.h needs size_t and FILE declared first.
#include <jpeglib.h>

#include "platform/ImageCodecs.h"

namespace platform {

namespace {

// Turns a QImage into the bytes of a complete image file, held in memory. The encoders share one
// course: clear the output, refuse a null image, settle whether the image is paletted, write the
// header, then the rows. IsPaletted steers that choice, PaletteOf supplies the colour table and
// RowSource the pixels, so the row loops meet just three layouts: packed bits, index bytes and
// 32-bit words. PNG and JPEG leave the packing to their libraries and return from library errors
// by longjmp, while BMP, PCX and TGA append their fields byte by byte. A failure returns false
// with a text in error, which a success leaves untouched.
constexpr double kMetresPerInch = 0.0254;

// Returns false in every case, so that a caller can set the text and leave in one return
// statement.
bool Fail(std::string& error, const std::string& text) {
  error = text;
  return false;
}

// Low byte first, whatever the byte order of the machine; bits above the sixteenth are dropped.
// 0x1234 goes out as 34 12.
void Put16(std::vector<uint8_t>& out, unsigned v) {
  out.push_back(uint8_t(v & 0xFF));
  out.push_back(uint8_t((v >> 8) & 0xFF));
}

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  Put16(out, v & 0xFFFF);
  Put16(out, v >> 16);
}

// Rounds to the nearest whole number: 96 dpi gives 96 / 0.0254 = 3779.5, stored as 3780. A zero or
// negative resolution gives 0.
uint32_t PixelsPerMetre(int dpi) { return dpi > 0 ? uint32_t(std::lround(dpi / kMetresPerInch)) : 0; }

// The palette of a 1- or 8-bit image (two entries at least for a two-colour image).
QList<QRgb> PaletteOf(const QImage& image) {
  QList<QRgb> table = image.colorTable();
  // A two-colour image with a short table gets black for index 0 and white for index 1, so the
  // writers can count on both entries.
  if (image.format() == QImage::Format_Mono && table.size() < 2) table = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  return table;
}

// True for an empty table as well, since all_of finds no entry that differs.
bool IsGreyPalette(const QList<QRgb>& table) {
  return std::all_of(table.begin(), table.end(),
                     [](QRgb c) { return qRed(c) == qGreen(c) && qGreen(c) == qBlue(c); });
}

// The index of pixel x of a row of a 1- or 8-bit image.
int IndexAt(const QImage& image, const uchar* row, int x) {
  // Format_Mono keeps the leftmost pixel in the highest bit. Pixel 10 lies in byte 10 >> 3 = 1,
  // shifted right by 7 - 2 = 5.
  if (image.format() == QImage::Format_Mono) return (row[x >> 3] >> (7 - (x & 7))) & 1;
  return row[x];
}

// Only these two formats count as paletted. Others with a byte or a bit per pixel, such as
// Format_Grayscale8 or Format_MonoLSB, take the 32-bit path through RowSource.
bool IsPaletted(const QImage& image) {
  return image.format() == QImage::Format_Mono || image.format() == QImage::Format_Indexed8;
}

// The image whose rows the writers read: a paletted image as it is, any other as 32-bit words
// (straight alpha when it has an alpha channel), whatever its own pixel format.
QImage RowSource(const QImage& image) {
  if (IsPaletted(image)) return image;
  // Both target formats store a pixel as one QRgb, which is what lets the row loops cast a scan
  // line to const QRgb*. Straight alpha matters because PNG and TGA receive the colour values as
  // they stand here.
  return image.convertToFormat(image.hasAlphaChannel() ? QImage::Format_ARGB32 : QImage::Format_RGB32);
}

// ---- PNG

void PngWrite(png_structp png, png_bytep data, png_size_t length) {
  auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
  out->insert(out->end(), data, data + length);
}

void PngFlush(png_structp) {}

// libpng requires that an error handler does not return, so this jumps to the setjmp in EncodePng.
// The message is dropped, and the caller gets one fixed text.
void PngError(png_structp png, png_const_charp) { longjmp(png_jmpbuf(png), 1); }

void PngWarning(png_structp, png_const_charp) {}

}  // namespace

bool EncodePng(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (image.isNull()) return Fail(error, "no image to save");
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, PngError, PngWarning);
  if (!png) return Fail(error, "out of memory");
  png_infop info = png_create_info_struct(png);
  if (!info) {
    png_destroy_write_struct(&png, nullptr);
    return Fail(error, "out of memory");
  }
  const bool paletted = IsPaletted(image);
  // A paletted image may be transparent through its palette; that goes into a tRNS chunk below,
  // not into a fourth channel.
  const bool alpha = image.hasAlphaChannel() && !paletted;
  const QList<QRgb> table = paletted ? PaletteOf(image) : QList<QRgb>();
  const QImage pixels = RowSource(image);
  std::vector<png_color> colours;
  std::vector<png_byte> transparency;
  for (QRgb c : table) {
    colours.push_back(png_color{png_byte(qRed(c)), png_byte(qGreen(c)), png_byte(qBlue(c))});
    transparency.push_back(png_byte(qAlpha(c)));
  }
  // Four bytes a pixel is the widest case, RGBA; RGB and paletted rows use only the front of the
  // buffer.
  std::vector<png_byte> row(size_t(image.width()) * 4);
  // Errors from the libpng calls below land here. The vectors and Qt objects are built above this
  // point, so a jump back does not skip their destructors.
  if (setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    // PngWrite may already have appended the signature and some chunks, so the partial file is
    // thrown away.
    out.clear();
    return Fail(error, "the image cannot be encoded as PNG");
  }
  png_set_write_fn(png, &out, PngWrite, PngFlush);
  const int colourType = paletted ? PNG_COLOR_TYPE_PALETTE
                         : alpha  ? PNG_COLOR_TYPE_RGB_ALPHA
                                  : PNG_COLOR_TYPE_RGB;
  // PNG packs 1-bit pixels from the highest bit down, just as Format_Mono does, so those rows need
  // no repacking.
  const int depth = image.format() == QImage::Format_Mono ? 1 : 8;
  png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), depth, colourType,
               PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  if (paletted) {
    png_set_PLTE(png, info, colours.data(), int(colours.size()));
    // The transparency chunk is written only when at least one palette entry is not fully opaque.
    if (std::any_of(transparency.begin(), transparency.end(), [](png_byte a) { return a != 255; }))
      png_set_tRNS(png, info, transparency.data(), int(transparency.size()), nullptr);
  }
  // The chunk holds both axes, so it is left out unless both resolutions are known. It has to be
  // set before png_write_info, which writes it.
  if (xDpi > 0 && yDpi > 0)
    png_set_pHYs(png, info, PixelsPerMetre(xDpi), PixelsPerMetre(yDpi), PNG_RESOLUTION_METER);
  png_write_info(png, info);
  for (int y = 0; y < image.height(); ++y) {
    const uchar* src = pixels.constScanLine(y);
    if (paletted) {
      // The copy stops at the shorter of the two lengths: scan lines are padded, and row is sized
      // by the width. For 5 indexed pixels, an 8-byte scan line is copied into a 20-byte row.
      std::memcpy(row.data(), src,
                  size_t(image.bytesPerLine()) < row.size() ? size_t(image.bytesPerLine()) : row.size());
    } else {
      const auto* px = reinterpret_cast<const QRgb*>(src);
      png_byte* dst = row.data();
      for (int x = 0; x < image.width(); ++x) {
        *dst++ = png_byte(qRed(px[x]));
        *dst++ = png_byte(qGreen(px[x]));
        *dst++ = png_byte(qBlue(px[x]));
        if (alpha) *dst++ = png_byte(qAlpha(px[x]));
      }
    }
    png_write_row(png, row.data());
  }
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

// ---- JPEG

namespace {

// The manager must stay the first member: libjpeg hands back a pointer to it, and JpegErrorExit
// casts that pointer to the whole structure to reach jump.
struct JpegError {
  jpeg_error_mgr manager;
  jmp_buf jump;
};

// libjpeg expects error_exit not to return; its default ends the program, while this one goes back
// to EncodeJpeg.
void JpegErrorExit(j_common_ptr info) { longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1); }

}  // namespace

bool EncodeJpeg(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (image.isNull()) return Fail(error, "no image to save");
  if (image.width() > JPEG_MAX_DIMENSION || image.height() > JPEG_MAX_DIMENSION)
    return Fail(error, "the image is too large for JPEG");
  const bool paletted = IsPaletted(image);
  const QList<QRgb> table = paletted ? PaletteOf(image) : QList<QRgb>();
  // A paletted image whose entries are all grey is stored with one component instead of three.
  const bool grey = paletted && IsGreyPalette(table);
  const QImage pixels = RowSource(image);
  jpeg_compress_struct info{};
  JpegError jerr{};
  info.err = jpeg_std_error(&jerr.manager);
  // Must follow jpeg_std_error, which fills in the whole manager, error_exit included.
  jerr.manager.error_exit = JpegErrorExit;
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  std::vector<JSAMPLE> row(size_t(image.width()) * 3);
  if (setjmp(jerr.jump)) {
    jpeg_destroy_compress(&info);
    free(buffer);
    return Fail(error, "the image cannot be encoded as JPEG");
  }
  jpeg_create_compress(&info);
  // With a null buffer libjpeg allocates the memory itself and enlarges it as needed; freeing it
  // is left to this function.
  jpeg_mem_dest(&info, &buffer, &size);
  info.image_width = JDIMENSION(image.width());
  info.image_height = JDIMENSION(image.height());
  info.input_components = grey ? 1 : 3;
  info.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
  // Needs in_color_space to be set already, and resets the other parameters, so quality and
  // density have to come after it.
  jpeg_set_defaults(&info);
  jpeg_set_quality(&info, 75, TRUE);
  if (xDpi > 0 && yDpi > 0) {
    info.write_JFIF_header = TRUE;
    // Unit 1 means dots per inch. The density fields are 16 bits wide, hence the cap at 65535.
    info.density_unit = 1;
    info.X_density = UINT16(std::min(xDpi, 65535));
    info.Y_density = UINT16(std::min(yDpi, 65535));
  }
  jpeg_start_compress(&info, TRUE);
  // jpeg_write_scanlines advances next_scanline, which is both the row number and the loop's end
  // condition.
  while (info.next_scanline < info.image_height) {
    const int y = int(info.next_scanline);
    const uchar* src = pixels.constScanLine(y);
    JSAMPLE* dst = row.data();
    for (int x = 0; x < image.width(); ++x) {
      // QList::value gives 0 for an index beyond the palette, so such a pixel comes out black
      // instead of reading past the table.
      const QRgb c = paletted ? table.value(IndexAt(image, src, x)) : reinterpret_cast<const QRgb*>(src)[x];
      if (grey) {
        *dst++ = JSAMPLE(qRed(c));
      } else {
        *dst++ = JSAMPLE(qRed(c));
        *dst++ = JSAMPLE(qGreen(c));
        *dst++ = JSAMPLE(qBlue(c));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&info, rows, 1);
  }
  jpeg_finish_compress(&info);
  jpeg_destroy_compress(&info);
  // Buffer and size are final only after jpeg_finish_compress has flushed the last bytes, so the
  // copy waits until then.
  out.assign(buffer, buffer + size);
  free(buffer);
  return true;
}

// ---- BMP

bool EncodeBmp(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (image.isNull()) return Fail(error, "no image to save");
  const bool paletted = IsPaletted(image);
  const int bits = image.format() == QImage::Format_Mono ? 1 : paletted ? 8 : 24;
  const QList<QRgb> table = paletted ? PaletteOf(image) : QList<QRgb>();
  // Rounds the row up to whole 32-bit words: 5 pixels of 24 bits are 120 bits, (120 + 31) / 32 = 4
  // words, so 16 bytes of which 15 carry pixels.
  const uint64_t stride = ((uint64_t(image.width()) * bits + 31) / 32) * 4;
  const uint64_t paletteBytes = uint64_t(table.size()) * 4;
  // File header, info header and palette precede the pixels. With 256 colours that is 54 + 1024 =
  // 1078 bytes, with two colours 62.
  const uint64_t offset = 14 + 40 + paletteBytes;
  const uint64_t total = offset + stride * uint64_t(image.height());
  // The size field in the header has 32 bits, so the sum is made in 64 bits and checked before it
  // is narrowed.
  if (total > 0xFFFFFFFFull) return Fail(error, "the image is too large for BMP");
  out.reserve(size_t(total));
  out.push_back('B');
  out.push_back('M');
  Put32(out, uint32_t(total));
  Put32(out, 0);
  Put32(out, uint32_t(offset));
  Put32(out, 40);
  Put32(out, uint32_t(image.width()));
  // A positive height tells readers that the bottom row comes first, which the row loop has to
  // match.
  Put32(out, uint32_t(image.height()));
  Put16(out, 1);
  Put16(out, unsigned(bits));
  Put32(out, 0);
  Put32(out, uint32_t(stride * uint64_t(image.height())));
  Put32(out, PixelsPerMetre(xDpi));
  Put32(out, PixelsPerMetre(yDpi));
  Put32(out, uint32_t(table.size()));
  Put32(out, 0);
  for (QRgb c : table) {
    out.push_back(uint8_t(qBlue(c)));
    out.push_back(uint8_t(qGreen(c)));
    out.push_back(uint8_t(qRed(c)));
    // Palette entries take four bytes in the order blue, green, red, reserved; their alpha is not
    // kept.
    out.push_back(0);
  }
  // Rows bottom-up, each padded to four bytes.
  const QImage pixels = RowSource(image);
  for (int y = image.height() - 1; y >= 0; --y) {
    const uchar* src = pixels.constScanLine(y);
    const size_t start = out.size();
    if (paletted) {
      out.insert(out.end(), src, src + std::min<uint64_t>(stride, uint64_t(pixels.bytesPerLine())));
      out.resize(start + size_t(stride), 0);
    } else {
      // The resize comes before the row pointer is taken, since growing a vector may move its
      // data. It also zeroes the padding at the end of the row.
      out.resize(start + size_t(stride), 0);
      const auto* px = reinterpret_cast<const QRgb*>(src);
      uint8_t* row = out.data() + start;
      for (int x = 0; x < image.width(); ++x, row += 3) {
        row[0] = uint8_t(qBlue(px[x]));
        row[1] = uint8_t(qGreen(px[x]));
        row[2] = uint8_t(qRed(px[x]));
      }
    }
  }
  return true;
}

// ---- PCX

namespace {

// Run-length codes one plane row: runs of up to 63 equal bytes; a single byte below 0xC0 stands alone.
void PcxPackRow(const uint8_t* row, size_t length, std::vector<uint8_t>& out) {
  size_t i = 0;
  while (i < length) {
    // A run goes out as 0xC0 | length followed by the value. The bytes 07 07 07 C5 become C3 07 C1
    // C5: the lone C5 needs a count of 1, or it would be read as a count itself. Six bits hold the
    // length, so 64 bytes of 07 become FF 07 07.
    const uint8_t v = row[i];
    size_t run = 1;
    while (i + run < length && row[i + run] == v && run < 63) ++run;
    if (run > 1 || v >= 0xC0) out.push_back(uint8_t(0xC0 | run));
    out.push_back(v);
    i += run;
  }
}

}  // namespace

bool EncodePcx(const QImage& image, int xDpi, int yDpi, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (image.isNull()) return Fail(error, "no image to save");
  if (image.width() > 0xFFFF || image.height() > 0xFFFF) return Fail(error, "the image is too large for PCX");
  const bool mono = image.format() == QImage::Format_Mono;
  const bool paletted = IsPaletted(image);
  const QList<QRgb> table = paletted ? PaletteOf(image) : QList<QRgb>();
  const int planes = paletted ? 1 : 3;
  const int bits = mono ? 1 : 8;
  size_t bytesPerLine = mono ? (size_t(image.width()) + 7) / 8 : size_t(image.width());
  // Rows are kept to an even number of bytes: 17 two-colour pixels need 3 bytes and get 4.
  bytesPerLine += bytesPerLine & 1;
  out.assign(128, 0);
  out[0] = 10;
  out[1] = 5;
  out[2] = 1;
  out[3] = uint8_t(bits);
  auto set16 = [&out](size_t at, unsigned v) {
    out[at] = uint8_t(v & 0xFF);
    out[at + 1] = uint8_t(v >> 8);
  };
  // The header stores the last column and row, not the size: a width of 640 is written as 639.
  set16(8, unsigned(image.width() - 1));
  set16(10, unsigned(image.height() - 1));
  set16(12, unsigned(std::clamp(xDpi, 0, 0xFFFF)));
  set16(14, unsigned(std::clamp(yDpi, 0, 0xFFFF)));
  // Two colours fit in the header's own palette; the table of an 8-bit image follows the pixel
  // data instead.
  if (mono) {
    for (int i = 0; i < 2 && i < table.size(); ++i) {
      out[size_t(16 + 3 * i)] = uint8_t(qRed(table[i]));
      out[size_t(17 + 3 * i)] = uint8_t(qGreen(table[i]));
      out[size_t(18 + 3 * i)] = uint8_t(qBlue(table[i]));
    }
  }
  out[65] = uint8_t(planes);
  set16(66, unsigned(bytesPerLine));
  set16(68, 1);
  std::vector<uint8_t> plane(bytesPerLine);
  const QImage pixels = RowSource(image);
  for (int y = 0; y < image.height(); ++y) {
    const uchar* src = pixels.constScanLine(y);
    for (int p = 0; p < planes; ++p) {
      // Clears what the previous row or plane left, so the padding bytes are zero.
      std::fill(plane.begin(), plane.end(), uint8_t(0));
      if (paletted) {
        std::memcpy(plane.data(), src, std::min(bytesPerLine, size_t(image.bytesPerLine())));
      } else {
        const auto* px = reinterpret_cast<const QRgb*>(src);
        for (int x = 0; x < image.width(); ++x)
          plane[size_t(x)] = uint8_t(p == 0 ? qRed(px[x]) : p == 1 ? qGreen(px[x]) : qBlue(px[x]));
      }
      // Each plane is packed by itself, so no run crosses from one plane or row into the next.
      PcxPackRow(plane.data(), bytesPerLine, out);
    }
  }
  if (paletted && !mono) {
    // The byte 0x0C announces the palette that closes the file. It has a fixed 256 entries, so a
    // shorter table is filled up with black.
    out.push_back(0x0C);
    for (int i = 0; i < 256; ++i) {
      const QRgb c = table.value(i);
      out.push_back(uint8_t(qRed(c)));
      out.push_back(uint8_t(qGreen(c)));
      out.push_back(uint8_t(qBlue(c)));
    }
  }
  return true;
}

// ---- TGA

bool EncodeTga(const QImage& image, std::vector<uint8_t>& out, std::string& error) {
  out.clear();
  if (image.isNull()) return Fail(error, "no image to save");
  if (image.width() > 0xFFFF || image.height() > 0xFFFF) return Fail(error, "the image is too large for TGA");
  const bool paletted = IsPaletted(image);
  const bool alpha = image.hasAlphaChannel() && !paletted;
  const QList<QRgb> table = paletted ? PaletteOf(image) : QList<QRgb>();
  out.push_back(0);
  out.push_back(paletted ? 1 : 0);
  // Type 1 is an uncompressed image with a colour map, type 2 an uncompressed true-colour one.
  out.push_back(paletted ? 1 : 2);
  Put16(out, 0);
  Put16(out, unsigned(table.size()));
  out.push_back(paletted ? 24 : 0);
  Put16(out, 0);
  Put16(out, 0);
  Put16(out, unsigned(image.width()));
  Put16(out, unsigned(image.height()));
  // A two-colour image is also written with 8 bits a pixel: IndexAt widens each bit to an index
  // byte of 0 or 1.
  out.push_back(paletted ? 8 : alpha ? 32 : 24);
  // Rows from the top; 8 alpha bits with an alpha channel.
  out.push_back(uint8_t(0x20 | (alpha ? 8 : 0)));
  for (QRgb c : table) {
    out.push_back(uint8_t(qBlue(c)));
    out.push_back(uint8_t(qGreen(c)));
    out.push_back(uint8_t(qRed(c)));
  }
  const QImage pixels = RowSource(image);
  for (int y = 0; y < image.height(); ++y) {
    const uchar* src = pixels.constScanLine(y);
    for (int x = 0; x < image.width(); ++x) {
      if (paletted) {
        out.push_back(uint8_t(IndexAt(image, src, x)));
        continue;
      }
      const QRgb c = reinterpret_cast<const QRgb*>(src)[x];
      out.push_back(uint8_t(qBlue(c)));
      out.push_back(uint8_t(qGreen(c)));
      out.push_back(uint8_t(qRed(c)));
      if (alpha) out.push_back(uint8_t(qAlpha(c)));
    }
  }
  return true;
}

}  // namespace platform
