// CPrintSheetData: the record of a print sheet (kind 28): printing area, scale, page tiling,
// printer settings and raster-file options, with its stream form and unit conversions. The
// entity and drawing operations on print sheets are declared with CCadEntity and CRBKCurves and
// defined in PrintSheet.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "drawing/model/EntityData.h"
#include "drawing/model/Point2D.h"
#include "platform/PrinterService.h"

class CRBKCurves;
namespace platform {
class CBinaryStream;
}

// The 16-bit layer index a print sheet carries: no layer.
inline constexpr int16_t kPrintSheetLayer = static_cast<int16_t>(0xFFFF);

class CPrintSheetData : public CEntityData {
 public:
  // Defaults of the record; the printer block is the application's default printer's, zero
  // without a printer. The tile drawing starts empty.
  CPrintSheetData();
  ~CPrintSheetData() override;
  CPrintSheetData(const CPrintSheetData& source);
  // Copies every field and a copy of each entity of the source's tile drawing.
  CPrintSheetData& operator=(const CPrintSheetData& source);

  // A copy (the copy constructor).
  std::unique_ptr<CEntityData> Clone() const override;
  // The owner's path form, then the record.
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
  // The centre, unless the area fits the drawing.
  void TransformPoints(const CPlaneStep& step) override;

  void FreeTileDrawing();
  // The tile drawing, made empty when missing.
  CRBKCurves& GetTileDrawing();

  // The stream record: fixed fields of 267 bytes plus five strings. Read fills a record in the
  // stored order; the centre's flag, the tag and the tile drawing keep their constructor values.
  // File errors propagate as CFileException.
  void Write(platform::CBinaryStream& file) const;
  void Read(platform::CBinaryStream& file);

  // Paper millimetres to drawing units at the sheet's scale, and back.
  double PaperToDrawing(double length) const;
  double DrawingToPaper(double length) const;

  // The printer page in millimetres and whether the settings ask for landscape. Selects the
  // sheet's printer first (reporting failures). Without a printer device: 100 x 100 mm,
  // landscape, and message 63890 with a stop icon. In raster-file mode nothing is computed and
  // false is returned with the outputs untouched; true otherwise.
  bool GetPrinterPageSize(double* width, double* height, bool* landscape) const;
  // Area width and height and the raster margins in pixels at the raster resolution, each
  // truncated after adding 0.5; negative or non-finite results give 0, larger ones than a third
  // of the int range are held there.
  void GetImageSizeInPixels(int* width, int* height, int* marginX, int* marginY) const;

  std::string m_strName;
  std::string m_strDescription;
  // Set in a default sheet; stored and copied, read by nothing.
  uint8_t m_bDefaultSheet = 0;
  // "Print full drawing": the area follows the drawing's extents.
  uint8_t m_bFitToDrawing = 0;
  uint8_t m_bCurrent = 0;
  // Empty for a custom size.
  std::string m_strPaperFormat;
  uint8_t m_bFormatRotated = 0;
  // Paper millimetres.
  double m_dAreaWidth = 0.0;
  double m_dAreaHeight = 0.0;
  // Drawing coordinates.
  CPoint2D m_ptCenter;
  // Radians about the centre.
  double m_dRotation = 0.0;
  uint8_t m_bClipToArea = 1;
  uint8_t m_bCentered = 0;
  // Paper millimetres.
  double m_dLeftMargin = 0.0;
  double m_dBottomMargin = 0.0;
  // The print scale is 1 : m_dScale.
  double m_dScale = 1.0;
  double m_dMmPerUnit = 1.0;
  // Paper millimetres.
  double m_dOverlapX = 10.0;
  double m_dOverlapY = 10.0;
  uint8_t m_bFanfold = 0;
  uint8_t m_bPatchworkMarkers = 1;
  uint8_t m_bFirstTileTopLeft = 1;
  platform::DevModeBlock m_DevMode{};
  uint8_t m_bPrintToRaster = 0;
  std::string m_strRasterFile;
  std::string m_strRasterType = "tif";
  // 0 one bit per pixel, 1 and 2 eight bits, 3 twenty-four bits.
  int16_t m_nRasterColors = 3;
  // Dots per inch.
  int16_t m_nRasterResolution = 150;
  // Millimetres.
  double m_dRasterMarginX = 10.0;
  double m_dRasterMarginY = 10.0;
  uint8_t m_bForceBlack = 0;
  // The page-tile rectangles; a cache, never stored.
  std::unique_ptr<CRBKCurves> m_pTileDrawing;
  // The tiles were built (the drawing may still be empty: no printer page in raster-file mode,
  // or more pages than are shown), so that drawing does not ask the printer again.
  bool m_bTilesBuilt = false;
};
