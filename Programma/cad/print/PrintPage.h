// The set-up of one print page (a tile of a print sheet on a printer page, or the whole sheet in
// a raster image) and its rendering: raster background and drawing, in bands through an
// off-screen image when the target allows it.
#pragma once

#include <functional>
#include <memory>
#include <vector>

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/PrintTiling.h"
#include "drawing/model/WorldToPixel.h"

class CDocCadData;
class CDocCadDataArray;
class CPrintSheetData;
class CRasterBackground;
class CRBKCurves;
class CRenderContext;
class IColorPalette;
class QImage;
class QPainter;

inline constexpr double kInchPerMm = 0.03937007874015748;

// A page: where it lies in the drawing and how the drawing maps onto its pixels.
struct SPrintPageSetup {
  int column = 0;
  int row = 0;
  // The sheet's frame and the page's window in drawing units.
  CExtents2D frame;
  CExtents2D window;
  // The page in pixels.
  int width = 0;
  int height = 0;
  CWorldToPixel mapping;
  // Device pixels; none when hasClip is false.
  CPixelRect clip;
  bool hasClip = false;
  // The drawing turns by angle about the origin of the mapping, then moves by (centreX, centreY).
  bool rotated = false;
  double angle = 0.0;
  double centreX = 0.0;
  double centreY = 0.0;
  // The world rectangle to draw.
  CExtents2D drawRect;
  // Tile markers (crosses of half arm markerSize), drawing units.
  std::vector<CPoint2D> markers;
  double markerSize = 0.0;
};

// The tiling of a sheet on a printer page of the printable size in millimetres: centre, area in
// paper millimetres, the record's overlaps, fanfold and centring, offsets minus the margins.
std::unique_ptr<CPrintTiling> MakeSheetTiling(const CPrintSheetData& sheet, double pageWidth,
                                              double pageHeight, bool landscape);
// Page p (1-based) of the tiling on a device of dpiX x dpiY dots per inch. Rows count from the
// bottom, or from the top with the first-cell-top-left flag. Markers only when the record asks
// for them and there is more than one page.
SPrintPageSetup ComputePrintPage(const CPrintSheetData& sheet, const CPrintTiling& tiling, int page,
                                 int numPages, double dpiX, double dpiY);
// The whole sheet in one image at the record's resolution, with its raster margins around it.
SPrintPageSetup ComputeRasterPage(const CPrintSheetData& sheet);

// Bands of a page: count and rows each; bands false draws the page in one pass onto the target.
struct SBandPlan {
  bool bands = false;
  int count = 1;
  int height = 0;
  int failures = 0;
};
// n = truncate(width x height x bitsPerPixel / 8000 + 1) kilobytes, one band a 50000; the band
// height page height / bands + 1. While canAllocate refuses a band, the bands double; after more
// than 50 refusals or below 10 rows banding is given up.
SBandPlan PlanPrintBands(int width, int height, int bitsPerPixel,
                         const std::function<bool(int, int)>& canAllocate);
// Pieces a raster of that many target pixels is stretched in: truncate(pixels / 1000 + 0.99), at least 1.
int CountRasterPieces(int pixels);

// What a print page shows, given by the view that prints: the model's raster background, its
// drawing (deselected before the page is drawn) and its palette, and the content drawn into the
// prepared print context.
class IPrintPageContent {
 public:
  virtual ~IPrintPageContent() = default;
  virtual CRasterBackground* GetRaster() = 0;
  virtual CRBKCurves* GetDrawing() = 0;
  virtual const IColorPalette* GetPalette() = 0;
  virtual void DrawContent(CRenderContext& context) = 0;
};

// A CAD model's content: the further models, then the model's drawing.
class CCadPrintContent : public IPrintPageContent {
 public:
  CCadPrintContent(CDocCadData& data, CDocCadDataArray* further) : m_data(data), m_pFurther(further) {}
  CRasterBackground* GetRaster() override;
  CRBKCurves* GetDrawing() override;
  const IColorPalette* GetPalette() override;
  void DrawContent(CRenderContext& context) override;

 private:
  CDocCadData& m_data;
  CDocCadDataArray* m_pFurther;
};

// What DrawPrintPage draws and how.
struct SPrintPageOptions {
  bool preview = false;
  // The device can take bitmaps and the user has not asked for vector output.
  bool allowBands = true;
  bool showRaster = false;
  bool showCadObjects = true;
  bool applyLineweight = true;
  bool forceBlack = false;
  bool fitToDrawing = false;
  int screenBitsPerPixel = 32;
};

// Renders the page band by band (PlanPrintBands at the options' screen depth) into white 32-bit
// images of the page's width; each band goes to the sink with its top row. False, nothing drawn,
// when no band image can be made.
bool RenderPrintPageBands(const SPrintPageSetup& setup, CRenderContext& context, IPrintPageContent& content,
                          const SPrintPageOptions& options,
                          const std::function<void(const QImage&, int)>& sink);
// Renders the page set up onto the painter (whose device is width x height pixels of the page):
// the raster background, then the content, with the print context prepared for printing. Every
// entity of the drawing is deselected first.
void DrawPrintPage(QPainter& target, const SPrintPageSetup& setup, CRenderContext& context,
                   IPrintPageContent& content, const SPrintPageOptions& options);
// Draws a tile marker: two lines through the point, s drawing units each way, dotted black.
void DrawTileMarker(QPainter& painter, const CWorldToPixel& mapping, const CPoint2D& point, double s);
