// CRasterBackground: the raster image behind a drawing document (a scanned plan or a background):
// its file, the loaded image, the world rectangle it covers, the tint and the display bitmap,
// and its block in the document stream. The document model holds one and forwards to it.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/Extents2D.h"
#include "drawing/model/WorldToPixel.h"
#include "platform/ReadStatus.h"

class CRBKCurves;
class CRenderContext;
class QImage;
namespace platform {
class CBinaryStream;
class CImage;
}  // namespace platform

// One stretched copy of a piece of the display bitmap (pixels).
struct CRasterTile {
  int targetX = 0, targetY = 0, targetWidth = 0, targetHeight = 0;
  int sourceX = 0, sourceY = 0, sourceWidth = 0, sourceHeight = 0;
};

class CRasterBackground {
 public:
  CRasterBackground();
  ~CRasterBackground();
  CRasterBackground(const CRasterBackground&) = delete;
  CRasterBackground& operator=(const CRasterBackground&) = delete;

  // Whether the raster file name is set and an image is loaded.
  bool HasImage() const;

  // Loads the image named by m_strRasterFile (format by extension). With fit the image lies at
  // the origin at its calibrated size (the "PixelDimension" of its path in "Calibrazioni.ini",
  // else 25.4 / its dpi, else 1 mm per pixel, in drawing units); without fit it fills
  // m_rcRaster as read from the file. The drawing's extra rectangle becomes the raster
  // rectangle (its extents recomputed) and the model extents are united with it. 1 on success; 0, with a
  // message, the image dropped and nothing else changed, when the file cannot be loaded.
  int LoadRaster(bool fit, CRBKCurves& drawing, CExtents2D& modelExtents);
  // The same with a given pixel size (drawing units), placed at the origin; the pixel size and
  // resolution members are kept and the bitmap is made without rendering.
  int LoadRasterScaled(double pixelSize, CRBKCurves& drawing, CExtents2D& modelExtents);
  // Drops the image, the file name, the tint, the saved palette and the display bitmap, and
  // resets the drawing's extra rectangle (when given, its extents recomputed) and the copy.
  void ClearRaster(CRBKCurves* drawing);
  // The rectangle Zoom Extents shows without a fixed area: the drawing's extents (recomputed)
  // when larger than 1 x 1, united with the raster when a raster file is set; else the raster
  // rectangle when one is set; else current.
  CExtents2D GetZoomExtents(CRBKCurves& drawing, const CExtents2D& current) const;

  // The display bitmap, once per image: at screen depth, else 8 bits, else 1 bit for a
  // two-colour image; rendered (and tinted) when asked.
  void MakeRasterBitmap(bool render);
  void RenderRasterBitmap(bool tint);
  // Tints the image's palette from the palette as loaded: white stays white, black becomes the
  // colour (0x00BBGGRR); colour 0 restores it. Images without a palette are not tinted.
  void TintRaster(uint32_t colour);
  // Draws the image into the raster rectangle of the pass, tinted grey for the grey level (only
  // when it changed); very large zooms are drawn in tiles.
  void DrawRasterBackground(CRenderContext& context, int grey);

  // Block 6 of the document stream: present (u32), then the rectangle, the tint and the image
  // as TIFF (u32 length and bytes). File errors of the stream propagate as CFileException, and
  // so does a failure to make the image's TIFF bytes (a full temporary folder): the save fails.
  int WriteBlock(platform::CBinaryStream& file);
  // Reads the block; the image bytes go to tempPath (replaced), which becomes the raster file
  // name; the image is loaded later (LoadRaster). When tempPath cannot be written the bytes are
  // skipped and the name cleared. A stream ending inside the image bytes is refused, the name
  // cleared and an older file of that path left untouched.
  platform::EReadStatus ReadBlock(platform::CBinaryStream& file, const std::string& tempPath);

  // The tiles that draw a bitmap of width x height pixels onto (x0, y0)-(x1, y1): about 1000
  // target pixels each, meeting without gaps. The columns and rows, when given (above 0), replace
  // the counts (x1 - x0) / 1000 and (y1 - y0) / 1000 (at least 1).
  static std::vector<CRasterTile> ComputeRasterTiles(int x0, int y0, int x1, int y1, int width, int height,
                                                     int columns = 0, int rows = 0);

  std::string m_strRasterFile;
  std::unique_ptr<platform::CImage> m_pRasterImage;
  // World rectangle of the image (y up) and the copy kept for the views.
  CExtents2D m_rcRaster;
  CExtents2D m_rcRasterCopy;
  // (0, 0, width, height).
  CPixelRect m_rcPixels;
  // Raster rectangle onto the pixel rectangle.
  CWorldToPixel m_RasterMapping;
  // Drawing units per pixel.
  double m_dPixelSize = 1.0;
  // Horizontal dots per inch of the image; 0 when unknown.
  int m_nImageDpi = 0;
  // 0x00BBGGRR; 0 = no tint.
  uint32_t m_crTint = 0;
  // The palette as loaded (0x00RRGGBB), kept once the image is first tinted.
  std::array<uint32_t, 256> m_SavedPalette{};
  bool m_bPaletteSaved = false;
  bool m_bBitmapReady = false;
  bool m_bScreenDepth = false;
  std::unique_ptr<QImage> m_pBitmap;
  // 1, 8 or 32 (screen depth).
  int m_nBitmapBits = 0;
  // The grey level the image was last tinted for; -1 none.
  int m_nGreyLevel = -1;

 private:
  // Loads the file into a new image: the old image and display bitmap go first.
  bool LoadImageFile();
  // Extra rectangle, copy, mapping, transparency, model extents.
  void PlaceRaster(const CExtents2D& rect, CRBKCurves& drawing, CExtents2D& modelExtents);
  void DrawImageIntoBitmap();
};
