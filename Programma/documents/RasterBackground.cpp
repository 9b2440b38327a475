// The raster background of a drawing document: loading and placing the image, the display
// bitmap and its tint, drawing (in tiles at large zooms) and the raster block of the document
// stream.
#include "documents/RasterBackground.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <vector>

#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/tables/RasterCalibration.h"
#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "platform/Image.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FolderFunctions.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

constexpr size_t kCopyChunk = 100000;
// Larger pixel coordinates are drawn in tiles.
constexpr int kTileLimit = 32000;
constexpr int kTileSize = 1000;
constexpr const char* kIdsRasterLoadFailed = "RasterLoadFailed";

uint8_t Channel(double saved, double factor) {
  // Truncated, as the palette arithmetic has always been.
  return static_cast<uint8_t>(255.0 - (255.0 - saved) * (1.0 - factor));
}

// Copies up to length bytes from one stream to the other in chunks; the count copied.
uint64_t CopyBytes(CBinaryStream& from, CBinaryStream* to, uint64_t length) {
  std::vector<uint8_t> buffer(std::min<uint64_t>(length, kCopyChunk));
  uint64_t done = 0;
  while (done < length) {
    const size_t n =
        from.Read(buffer.data(), static_cast<size_t>(std::min<uint64_t>(length - done, kCopyChunk)));
    if (n == 0) break;
    if (to) to->Write(buffer.data(), n);
    done += n;
  }
  return done;
}

}  // namespace

CRasterBackground::CRasterBackground() = default;

CRasterBackground::~CRasterBackground() = default;

bool CRasterBackground::HasImage() const {
  return !m_strRasterFile.empty() && m_pRasterImage && m_pRasterImage->IsValid();
}

bool CRasterBackground::LoadImageFile() {
  // A new image starts from its own palette and bitmap.
  m_pRasterImage.reset();
  m_pBitmap.reset();
  m_bBitmapReady = m_bScreenDepth = false;
  m_bPaletteSaved = false;
  m_nBitmapBits = 0;
  auto image = std::make_unique<CImage>();
  if (m_strRasterFile.empty() || !image->Load(m_strRasterFile, ImageTypeFromExtension(m_strRasterFile))) {
    MessageBox(FormatC(LoadString(kIdsRasterLoadFailed).c_str(), m_strRasterFile.c_str()),
               MsgIcon::Exclamation);
    return false;
  }
  m_pRasterImage = std::move(image);
  m_rcPixels = CPixelRect{0, 0, m_pRasterImage->GetWidth(), m_pRasterImage->GetHeight()};
  return true;
}

void CRasterBackground::PlaceRaster(const CExtents2D& rect, CRBKCurves& drawing, CExtents2D& modelExtents) {
  m_rcRaster = rect;
  drawing.m_extraExtents = rect;
  m_rcRasterCopy = rect;
  m_RasterMapping.SetMapping(m_rcPixels.left, m_rcPixels.top, m_rcPixels.right, m_rcPixels.bottom, rect, 0,
                             0);
  if (m_pRasterImage->IsTransparent()) m_pRasterImage->SetTransparent(false);
  modelExtents.Union(modelExtents, rect);
  // The drawing's extents take its extra rectangle in only when recomputed: done at once, so that
  // a saved file's extents block does not depend on when the image was placed.
  drawing.RecalcExtents(false);
}

int CRasterBackground::LoadRaster(bool fit, CRBKCurves& drawing, CExtents2D& modelExtents) {
  if (!LoadImageFile()) return 0;
  m_nImageDpi = m_pRasterImage->GetXDpi();
  const double mm = CRasterCalibration().GetRasterPixelSize(m_strRasterFile, m_nImageDpi);
  m_dPixelSize = mm / drawing.m_dMmPerUnit;
  const double w = m_rcPixels.right, h = m_rcPixels.bottom;
  CExtents2D rect = m_rcRaster;
  if (fit) {
    rect.left = rect.bottom = 0.0;
    rect.right = w * m_dPixelSize;
    rect.top = h * m_dPixelSize;
  } else {
    m_dPixelSize = rect.Width() / w;
  }
  PlaceRaster(rect, drawing, modelExtents);
  MakeRasterBitmap(true);
  return 1;
}

int CRasterBackground::LoadRasterScaled(double pixelSize, CRBKCurves& drawing, CExtents2D& modelExtents) {
  m_nGreyLevel = -1;
  if (!LoadImageFile()) return 0;
  CExtents2D rect;
  rect.right = m_rcPixels.right * pixelSize;
  rect.top = m_rcPixels.bottom * pixelSize;
  PlaceRaster(rect, drawing, modelExtents);
  MakeRasterBitmap(false);
  return 1;
}

CExtents2D CRasterBackground::GetZoomExtents(CRBKCurves& drawing, const CExtents2D& current) const {
  drawing.RecalcExtents(false);
  CExtents2D e;
  drawing.GetExtents(e, false);
  const bool raster = !m_strRasterFile.empty();
  if (e.Width() > 1.0 && e.Height() > 1.0) {
    if (raster) e.Union(e, m_rcRaster);
    return e;
  }
  return raster ? m_rcRaster : current;
}

void CRasterBackground::ClearRaster(CRBKCurves* drawing) {
  m_pRasterImage.reset();
  m_strRasterFile.clear();
  if (drawing) {
    drawing->m_extraExtents.Clear();
    drawing->RecalcExtents(false);
  }
  m_rcRasterCopy.Clear();
  m_crTint = 0;
  m_bPaletteSaved = false;
  m_bBitmapReady = m_bScreenDepth = false;
  m_pBitmap.reset();
  m_nBitmapBits = 0;
}

void CRasterBackground::MakeRasterBitmap(bool render) {
  if (m_pBitmap || m_strRasterFile.empty() || !m_pRasterImage || !m_pRasterImage->IsValid()) return;
  m_bBitmapReady = m_bScreenDepth = false;
  const int w = m_rcPixels.right, h = m_rcPixels.bottom;
  // Screen depth first; a bitmap too large for it may still fit at 8 or, two-colour, 1 bit.
  auto bitmap = std::make_unique<QImage>(w, h, QImage::Format_RGB32);
  m_nBitmapBits = 32;
  if (bitmap->isNull()) {
    *bitmap = QImage(w, h, QImage::Format_Indexed8);
    m_nBitmapBits = 8;
  } else {
    m_bScreenDepth = true;
  }
  if (bitmap->isNull() && m_pRasterImage->GetNumColors() == 2) {
    *bitmap = QImage(w, h, QImage::Format_Mono);
    m_nBitmapBits = 1;
  }
  if (bitmap->isNull()) {
    m_nBitmapBits = 0;
    return;
  }
  // Blank until rendered, never what the memory held.
  if (m_nBitmapBits == 32)
    bitmap->fill(Qt::white);
  else
    bitmap->fill(m_nBitmapBits == 1 ? 1 : 0);
  m_pBitmap = std::move(bitmap);
  m_bBitmapReady = true;
  if (render) RenderRasterBitmap(true);
}

void CRasterBackground::DrawImageIntoBitmap() {
  const QImage& image = m_pRasterImage->GetQImage();
  if (m_nBitmapBits == 32) {
    QPainter painter(m_pBitmap.get());
    painter.drawImage(QRect(0, 0, m_rcPixels.right, m_rcPixels.bottom), image);
    return;
  }
  // An indexed bitmap takes the image's palette entries (as many as both have) with its pixels.
  const QImage::Format format = m_nBitmapBits == 1 ? QImage::Format_Mono : QImage::Format_Indexed8;
  const QImage converted = image.convertToFormat(format);
  if (!converted.isNull()) *m_pBitmap = converted;
}

void CRasterBackground::RenderRasterBitmap(bool tint) {
  if (!m_bBitmapReady || !m_pRasterImage) return;
  DrawImageIntoBitmap();
  if (tint) TintRaster(m_crTint);
}

void CRasterBackground::TintRaster(uint32_t colour) {
  if (m_strRasterFile.empty() || !m_pRasterImage || !m_pRasterImage->IsValid()) return;
  CImage& image = *m_pRasterImage;
  if (image.GetNumColors() >= 3 && m_bBitmapReady && m_nBitmapBits == 1) {
    // The saved palette belonged to the image before its reduction.
    image.ConvertToTwoColors();
    m_bPaletteSaved = false;
  }
  const double r = (colour & 0xFF) / 255.0, g = ((colour >> 8) & 0xFF) / 255.0,
               b = ((colour >> 16) & 0xFF) / 255.0;
  const int count = std::min(image.GetNumColors(), 256);
  for (int i = 0; i < count; ++i) {
    if (!m_bPaletteSaved) m_SavedPalette[i] = image.GetPaletteColor(i);
    const uint32_t saved = m_SavedPalette[i];
    const uint8_t red = Channel((saved >> 16) & 0xFF, r);
    const uint8_t green = Channel((saved >> 8) & 0xFF, g);
    const uint8_t blue = Channel(saved & 0xFF, b);
    image.SetPaletteColor(i, (uint32_t(red) << 16) | (uint32_t(green) << 8) | blue);
  }
  m_bPaletteSaved = true;
  if (!m_bBitmapReady) return;
  DrawImageIntoBitmap();
}

std::vector<CRasterTile> CRasterBackground::ComputeRasterTiles(int x0, int y0, int x1, int y1, int width,
                                                               int height, int columns, int rows) {
  std::vector<CRasterTile> tiles;
  if (width <= 0 || height <= 0) return tiles;
  if (columns <= 0) columns = std::max((x1 - x0) / kTileSize, 1);
  if (rows <= 0) rows = std::max((y1 - y0) / kTileSize, 1);
  const double tw = double(x1 - x0) / columns, th = double(y1 - y0) / rows;
  const double sw = double(width) / columns, sh = double(height) / rows;
  const double kx = double(x1 - x0) / width, ky = double(y1 - y0) / height;
  // The source origin is whole pixels: the target moves back by the part cut off.
  auto startX = [&](int c) { return x0 + int(c * tw - (c * sw - int(c * sw)) * kx + 0.5); };
  auto startY = [&](int r) { return y0 + int(r * th - (r * sh - int(r * sh)) * ky + 0.5); };
  tiles.reserve(size_t(columns) * rows);
  for (int r = 0; r < rows; ++r) {
    for (int c = 0; c < columns; ++c) {
      CRasterTile t;
      t.sourceX = int(c * sw);
      t.sourceY = int(r * sh);
      t.targetX = startX(c);
      t.targetY = startY(r);
      t.targetWidth = int(tw + kx);
      t.targetHeight = int(th + ky);
      // When the image has more pixels than the target (kx or ky below 1) the rounded sizes can
      // fall short of the next tile: each tile reaches at least the next one's origin.
      if (c + 1 < columns) t.targetWidth = std::max(t.targetWidth, startX(c + 1) - t.targetX);
      if (r + 1 < rows) t.targetHeight = std::max(t.targetHeight, startY(r + 1) - t.targetY);
      t.sourceWidth = int(sw + 1);
      t.sourceHeight = int(sh + 1);
      tiles.push_back(t);
    }
  }
  return tiles;
}

void CRasterBackground::DrawRasterBackground(CRenderContext& context, int grey) {
  if (!HasImage() || !context.m_pDC || !context.m_pMapping) return;
  if (grey != m_nGreyLevel) {
    const uint32_t level = uint32_t(grey) & 0xFF;
    TintRaster(level | (level << 8) | (level << 16));
    m_nGreyLevel = grey;
  }
  const CPixelRect p = context.m_pMapping->WorldToPixelRect(m_rcRaster);
  const int x0 = p.left, y0 = p.top, x1 = p.right, y1 = p.bottom;
  QPainter& painter = *context.m_pDC;
  painter.save();
  painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
  const int w = m_rcPixels.right, h = m_rcPixels.bottom;
  if (m_bBitmapReady && x1 < kTileLimit && y1 < kTileLimit) {
    const QRect target(x0, y0, x1 - x0, y1 - y0);
    if (target.width() == w && target.height() == h)
      painter.drawImage(QPoint(x0, y0), *m_pBitmap);
    else
      painter.drawImage(target, *m_pBitmap, QRect(0, 0, w, h));
  } else if (m_bBitmapReady) {
    for (const CRasterTile& t : ComputeRasterTiles(x0, y0, x1, y1, w, h))
      painter.drawImage(QRect(t.targetX, t.targetY, t.targetWidth, t.targetHeight), *m_pBitmap,
                        QRect(t.sourceX, t.sourceY, t.sourceWidth, t.sourceHeight));
  } else {
    m_pRasterImage->Draw(painter, QRect(x0, y0, x1 - x0, y1 - y0));
  }
  painter.restore();
}

int CRasterBackground::WriteBlock(CBinaryStream& file) {
  if (!HasImage()) {
    WriteUInt32(file, 0);
    return 1;
  }
  WriteUInt32(file, 1);
  m_rcRaster.Write(file);
  WriteUInt32(file, m_crTint);
  // The image is stored as loaded, untinted.
  if (m_crTint) TintRaster(0);
  CImage& image = *m_pRasterImage;
  if (image.GetNumColors() == 2 && m_bPaletteSaved) {
    // The saved entries follow the order of the image's entries by their first byte.
    const bool savedOrder = (m_SavedPalette[0] & 0xFF) < (m_SavedPalette[1] & 0xFF);
    const bool imageOrder = (image.GetPaletteColor(0) & 0xFF) < (image.GetPaletteColor(1) & 0xFF);
    if (savedOrder != imageOrder) std::swap(m_SavedPalette[0], m_SavedPalette[1]);
  }
  // A private temporary folder: documents saved side by side never share the file.
  const QString base = QString::fromStdString(g_strTempFolder);
  std::unique_ptr<QTemporaryDir> folder;
  if (!base.isEmpty()) folder = std::make_unique<QTemporaryDir>(QDir(base).filePath("raster-XXXXXX"));
  if (!folder || !folder->isValid()) folder = std::make_unique<QTemporaryDir>();
  const std::string temp = folder->isValid() ? folder->filePath("raster.tif").toStdString() : std::string();
  CDiskFile tiff;
  errno = 0;
  const bool stored = !temp.empty() && image.SaveTiff(temp) && tiff.Open(temp, CDiskFile::modeRead) &&
                      tiff.GetLength() <= 0xFFFFFFFFu;
  const int error = errno;
  if (stored) {
    const uint64_t length = tiff.GetLength();
    WriteUInt32(file, static_cast<uint32_t>(length));
    CopyBytes(tiff, &file, length);
  }
  if (m_crTint) TintRaster(m_crTint);
  // Leaving the image out would make a save that loses it look successful.
  if (!stored)
    throw platform::CFileException(
        platform::CFileException::CauseFromErrno(error ? error : ENOSPC),
        temp.empty() ? (base.isEmpty() ? QDir::tempPath() : base).toStdString() : temp);
  return 1;
}

EReadStatus CRasterBackground::ReadBlock(CBinaryStream& file, const std::string& tempPath) {
  if (ReadUInt32(file) == 0) return EReadStatus::ok;
  m_rcRaster.Read(file);
  m_crTint = ReadUInt32(file);
  m_strRasterFile = tempPath;
  const uint32_t length = ReadUInt32(file);
  CDiskFile out;
  if (tempPath.empty() || !out.Open(tempPath, CDiskFile::modeWrite)) {
    // The image is lost, the blocks after it are not.
    m_strRasterFile.clear();
    const uint64_t skip = std::min<uint64_t>(length, file.Remaining());
    file.Seek(file.GetPosition() + skip);
    return skip == length ? EReadStatus::ok : EReadStatus::refused;
  }
  const uint64_t copied = CopyBytes(file, &out, length);
  if (copied != length) {
    out.Abort();
    m_strRasterFile.clear();
    return EReadStatus::refused;
  }
  out.Close();
  return EReadStatus::ok;
}
