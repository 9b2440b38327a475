// The raster background of a drawing document: the image file, its world rectangle and tint, and
// its block in the document stream. This stand-in carries the block; loading and drawing the
// image come with the raster background itself.
#pragma once

#include <cstdint>
#include <string>

#include "cad/model/Extents2D.h"

class CRBKCurves;
class CRenderContext;
class CExtents2D;
namespace platform {
class CBinaryStream;
}

class CRasterBackground {
 public:
  CRasterBackground();
  ~CRasterBackground();

  // The raster file name.
  std::string m_strRasterFile;
  // World rectangle covered by the image.
  CExtents2D m_rcRaster;
  uint32_t m_crTint = 0;

  // File name set and an image loaded.
  bool HasImage() const;
  // drawing: the model's drawing (extra rectangle, mm per unit); modelExtents: the model's
  // extents, united with the raster rectangle.
  int LoadRaster(bool fit, CRBKCurves& drawing, CExtents2D& modelExtents);
  int LoadRasterScaled(double pixelSize, CRBKCurves& drawing, CExtents2D& modelExtents);
  void ClearRaster(CRBKCurves* drawing);
  void DrawRasterBackground(CRenderContext& context, int grey);
  // Block 6 of the document stream: present (u32), then rectangle, tint, length and the image
  // bytes. tempPath: the per-document file the image bytes are copied into when read.
  int WriteBlock(platform::CBinaryStream& file);
  int ReadBlock(platform::CBinaryStream& file, const std::string& tempPath);
};
