// Raster layouts printed into image files.
#include "cad/print/RasterPrint.h"

#include <QPainter>
#include <algorithm>
#include <cstring>

#include "cad/print/ImageFormatList.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RenderContext.h"
#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// Turns one layout page into an image file. PrintSheetToRasterFile works out the page's pixel
// size, takes a white bitmap from CreateRasterBitmap and has the page drawn in bands, which
// StoreBand converts to the bitmap's pixel format. The finished bitmap then goes into a platform
// image with its resolution and is saved. The bitmap is what these steps share: a null one ends
// the print before anything is drawn, and each failure shows its message before the result is
// returned.
constexpr unsigned kIdsTestKo = 63898;
constexpr unsigned kIdsLowerColours = 63899;
constexpr unsigned kIdsSelectBlackWhite = 63900;
constexpr unsigned kIdsTooBigRaster = 63892;
constexpr unsigned kIdsCannotWrite = 62928;

// 0x00BBGGRR to a Qt colour.
QRgb ToRgb(uint32_t c) { return qRgb(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

// The weights add up to 1000 and the 500 rounds to nearest, so the result stays within 0 to 255:
// white gives 255, pure red (76245 + 500) / 1000 = 76.
int Brightness(QRgb p) { return (299 * qRed(p) + 587 * qGreen(p) + 114 * qBlue(p) + 500) / 1000; }

// Copies the rows of a rendered 32-bit band into the bitmap at row y, converted to its format.
void StoreBand(QImage& bitmap, int colourMode, const QImage& band, int y) {
  // The last band may reach below the bitmap: at y = 900 of 1000 rows only 100 are taken. The
  // width comes from the bitmap, so a band must be at least as wide.
  const int rows = std::min(band.height(), bitmap.height() - y);
  const int width = bitmap.width();
  switch (bitmap.format()) {
    case QImage::Format_Mono:
      for (int r = 0; r < rows; ++r) {
        const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(r));
        uchar* dst = bitmap.scanLine(y + r);
        // The bitmap starts out white, all bits set, and the loop only sets bits, so black pixels
        // need the row cleared first. The leftmost pixel is the highest bit: x = 10 is bit 0x20 of
        // byte 1.
        std::memset(dst, 0, size_t(bitmap.bytesPerLine()));
        // Entry 1 is white: pixels at or above half brightness.
        for (int x = 0; x < width; ++x)
          if (Brightness(src[x]) >= 128) dst[x >> 3] |= uchar(0x80 >> (x & 7));
      }
      break;
    case QImage::Format_Indexed8:
      if (colourMode == RASTER_GREY) {
        for (int r = 0; r < rows; ++r) {
          const auto* src = reinterpret_cast<const QRgb*>(band.constScanLine(r));
          uchar* dst = bitmap.scanLine(y + r);
          // Entry i of the grey table is (i, i, i), so the brightness is itself the index.
          for (int x = 0; x < width; ++x) dst[x] = uchar(Brightness(src[x]));
        }
      } else {
        // Converting against the bitmap's own colour table makes the indexes valid there, so the
        // rows can be copied unchanged.
        const QImage indexed = band.convertToFormat(QImage::Format_Indexed8, bitmap.colorTable(),
                                                    Qt::ThresholdDither | Qt::AvoidDither);
        for (int r = 0; r < rows; ++r)
          std::memcpy(bitmap.scanLine(y + r), indexed.constScanLine(r), size_t(width));
      }
      break;
    default:
      for (int r = 0; r < rows; ++r)
        std::memcpy(bitmap.scanLine(y + r), band.constScanLine(r), size_t(width) * 4);
      break;
  }
}

}  // namespace

QImage CreateRasterBitmap(int width, int height, int colourMode, const IColorPalette* palette, bool report) {
  QImage bitmap;
  unsigned hint = 0;
  // The product is taken in double because two large int sizes could overflow. A refused size
  // leaves the bitmap null, which is reported below like a failed allocation.
  if (width > 0 && height > 0 && double(width) * height <= double(platform::kMaxImagePixels)) {
    switch (colourMode) {
      case RASTER_BLACK_WHITE:
        bitmap = QImage(width, height, QImage::Format_Mono);
        bitmap.setColorTable({qRgb(0, 0, 0), qRgb(255, 255, 255)});
        break;
      case RASTER_GREY:
      case RASTER_256_COLOURS: {
        bitmap = QImage(width, height, QImage::Format_Indexed8);
        QList<QRgb> table;
        for (int i = 0; i < 256; ++i)
          table.push_back(colourMode == RASTER_GREY || !palette ? qRgb(i, i, i)
                                                                : ToRgb(palette->GetColor(i)));
        bitmap.setColorTable(table);
        break;
      }
      default:
        bitmap = QImage(width, height, QImage::Format_RGB32);
        break;
    }
  }
  // The advice follows the colour depth: 24 bits suggests fewer colours, 8 bits black and white.
  // For other depths the hint stays 0 and the message has no second part.
  switch (RasterBitsPerPixel(colourMode)) {
    case 24:
      hint = kIdsLowerColours;
      break;
    case 8:
      hint = kIdsSelectBlackWhite;
      break;
    default:
      break;
  }
  if (bitmap.isNull()) {
    if (report)
      platform::MessageBox(
          platform::LoadString(kIdsTestKo) + (hint ? platform::LoadString(hint) : std::string()),
          platform::MsgIcon::Exclamation);
    return QImage();
  }
  // For the indexed formats fill takes a table index, not a colour: 1 is white in the two-entry
  // table, 255 the top of the grey ramp.
  if (bitmap.format() == QImage::Format_Mono)
    bitmap.fill(1);
  else if (bitmap.format() == QImage::Format_Indexed8)
    bitmap.fill(255);
  else
    bitmap.fill(Qt::white);
  return bitmap;
}

ERasterPrintResult PrintSheetToRasterFile(const CPrintSheetData& sheet, const std::string& path,
                                          CRenderContext& context, IPrintPageContent& content,
                                          const SPrintPageOptions& options) {
  platform::WaitCursor wait;
  const SPrintPageSetup setup = ComputeRasterPage(sheet);
  QImage bitmap =
      CreateRasterBitmap(setup.width, setup.height, sheet.m_nRasterColors, content.GetPalette(), true);
  if (bitmap.isNull()) return ERasterPrintResult::noBitmap;
  context.m_bPrinting = true;
  context.m_bPrintPreview = false;
  // Changes go into a copy, so the caller's options stay as they were. The sheet's own fit and
  // black settings replace those passed in.
  SPrintPageOptions page = options;
  page.preview = false;
  page.fitToDrawing = sheet.m_bFitToDrawing != 0;
  page.forceBlack = sheet.m_bForceBlack != 0;
  const bool rendered = RenderPrintPageBands(setup, context, content, page, [&](const QImage& band, int y) {
    StoreBand(bitmap, sheet.m_nRasterColors, band, y);
  });
  if (!rendered) {
    platform::MessageBox(kIdsTooBigRaster, platform::MsgIcon::Stop);
    return ERasterPrintResult::tooBig;
  }
  platform::CImage image;
  image.SetImage(bitmap, sheet.m_nRasterResolution, sheet.m_nRasterResolution);
  if (!image.IsValid()) {
    platform::MessageBox(kIdsTooBigRaster, platform::MsgIcon::Stop);
    return ERasterPrintResult::tooBig;
  }
  // The file format follows the sheet's raster type, not the extension of the path.
  const CImageFormatList formats;
  const int format = formats.GetImageFormat(formats.IndexOfExtension(sheet.m_strRasterType));
  if (!image.Save(path, format)) {
    platform::MessageBox(platform::LoadString(kIdsCannotWrite) + "\n" + path, platform::MsgIcon::Stop);
    return ERasterPrintResult::writeFailed;
  }
  return ERasterPrintResult::written;
}
