// The painting steps the CAD and CAM views share: the cache image (a factor of the window, shrunk
// while it cannot be allocated), the fast pan and fast zoom frames, the cache recentred on the
// client, the composed frame with its dynamic elements, the raster background, the grid crosses,
// the origin marker, square markers and the XOR cursor cross.
#pragma once

#include <QColor>
#include <QImage>
#include <cstdint>
#include <functional>

#include "drawing/model/Extents2D.h"
#include "drawing/model/WorldToPixel.h"

class QPainter;
class QRect;
class CRasterBackground;
class CRBKCurves;

namespace viewpaint {

// A full redraw at least this slow lets the next paints take the fast shortcuts.
inline constexpr uint32_t kFastFrameMs = 101;
// A scroll of this fraction of the window or more on an axis always gets a normal paint.
inline constexpr double kFastPanFraction = 0.6;
// The cache factor: 1.5 times the window, 5 under a raster background not at screen depth.
inline constexpr double kCacheFactor = 1.5;
inline constexpr double kCacheFactorRaster = 5.0;

// The image colour of a 0x00BBGGRR value.
QColor ToQColor(uint32_t colour);
// Black on a light background, white on a dark one.
uint32_t ForegroundOf(uint32_t background);

// The window image made client-sized (at least 1 x 1) in the background colour when its size
// differs; kept as it is otherwise.
void SizeWindowImage(QImage& window, int clientWidth, int clientHeight, uint32_t background);

// Allocates the cache: the rectangle's size times factor (truncated); while that fails (null
// image or beyond 32767 pixels) the factor is multiplied by 0.75. The rectangle keeps its
// top-left corner and takes the image's size. False, nothing changed, when no image of at least
// one pixel could be made.
bool AllocateCacheImage(QImage& cache, CPixelRect& rect, double factor);

// The fast pan fits: the scroll change is below kFastPanFraction of the client on both axes.
bool FastPanFits(int dx, int dy, int clientWidth, int clientHeight);
// The platform's window scroll on the window image: what was shown moves by (-dx, -dy) and the
// strips it exposes take the background.
void ScrollWindowImage(QImage& window, int dx, int dy, uint32_t background);

// The conditions of a fast zoom frame.
struct SFastZoomCheck {
  bool enabled = true;
  // Shift held, or a zoom by the wheel in progress.
  bool shiftOrWheel = false;
  double pendingZoom = 1.0;
  // The next paint must be a full one.
  bool forbidden = false;
  uint32_t lastDrawMs = 0;
};
// 0.2 < zoom < 5.0, zoom not 1.0 (1e-7), enabled, shift or wheel, not forbidden, last full
// redraw at least kFastFrameMs.
bool FastZoomAllowed(const SFastZoomCheck& check);
// The fast zoom frame: the cache, whose top-left stood at (cacheLeft, cacheTop) of the window
// at the last full paint, stretched by scale about the cursor pixel; the pixel under the cursor
// stays put. Zooming out (scale < 1) starts from the background, zooming in from what is shown.
void StretchCacheAbout(QImage& window, const QImage& cache, int cacheLeft, int cacheTop, int cursorX,
                       int cursorY, double scale, uint32_t background);

// When a corner of the client rectangle lies outside the cache rectangle, the cache rectangle
// moves (same size) so that its centre (integer halves) lies on the client's centre; true then.
bool RecentreCache(CPixelRect& cache, const CPixelRect& client);

// Shifts what the painter draws by (-x, -y) through its window: a render context sets the world
// transform of each pass, which would drop a shift kept there (a cache away from the scroll
// area's corner would stay blank).
void OffsetPainter(QPainter& painter, int x, int y);

// The normal frame: the cache copied into the back buffer at its place in the window (scroll
// position subtracted), the overlay drawn over it (painter in scroll space; none: skipped), and
// the client part of the back buffer copied to the window image. The back buffer grows to the
// client when smaller.
void ComposeFrame(QImage& backBuffer, QImage& window, const QImage& cache, const CPixelRect& rcCache,
                  int scrollX, int scrollY, const std::function<void(QPainter&)>& overlay);

// The cache state of a view, borrowed.
struct SCacheState {
  QImage* cache = nullptr;
  QImage* backBuffer = nullptr;
  // The window's pixels, client-sized.
  QImage* window = nullptr;
  CPixelRect* rect = nullptr;
  int* valid = nullptr;
  uint32_t* lastDrawMs = nullptr;
  double* pendingZoom = nullptr;
};
// The normal frame: the cache recentred on the client when it has left it; when invalid and not
// frozen, filled with the background and drawn again (draw gets a painter with the cache's
// origin), its time noted and the pending zoom reset to 1; then composed with the overlay
// (none when frozen).
void PaintNormalFrame(const SCacheState& state, int scrollX, int scrollY, uint32_t background, bool frozen,
                      const std::function<uint32_t()>& tickMs, const std::function<void(QPainter&)>& draw,
                      const std::function<void(QPainter&)>& overlay);

// The raster background drawn into its mapped pixel rectangle: by the image object without a
// converted bitmap, else the bitmap copied or stretched; from 32000 pixels on in tiles of about
// 1000. A dotted black frame follows. The result: tile columns (0 untiled) and whether the
// rectangle has exactly the bitmap's size on some axis.
struct SRasterDrawn {
  int tileColumns = 0;
  bool pixelSizeOnAnAxis = true;
};
SRasterDrawn DrawRasterBackground(QPainter& painter, const CWorldToPixel& mapping, CRasterBackground& raster);

// The grid: crosses of 5 x 5 pixels at the lattice of the options' sizes, offset and angle
// (normalised in place into the first quarter turn), over the visible world rectangle grown by
// inflatePercent; nothing when the smaller size maps to 10 pixels or less. clip, when given,
// bounds the crosses (pixels of the painter).
struct SGridLattice {
  double sizeX = 10.0;
  double sizeY = 10.0;
  double offsetX = 0.0;
  double offsetY = 0.0;
  double* angle = nullptr;
};
// True when the grid was drawn (its spacing is above 10 pixels).
bool DrawGridCrosses(QPainter& painter, const CWorldToPixel& mapping, CExtents2D visible,
                     SGridLattice lattice, double inflatePercent, uint32_t colour, const QRect* clip);
// The smaller grid size in pixels is above 10.
bool GridVisible(const CWorldToPixel& mapping, double sizeX, double sizeY);

// The print sheet a drawing pass shows: the last live sheet marked current, else the first live
// one; 0 without any. Looked up only: a drawing pass neither makes a sheet nor marks one.
int32_t FindCurrentPrintSheet(const CRBKCurves& drawing);

// The layer "ORIGINE" of the snap-marker drawing in grey, 80 pixels around the world origin.
void DrawOriginMarker(QPainter& painter, const CWorldToPixel& mapping);

// A solid square of pixels from (x - half, y - half) to (x + half, y + half).
void FillSquareMarker(QPainter& painter, int x, int y, int half, uint32_t colour);

// The cursor cross, XORed in the colour: two lines of lineLength pixels each way turned by the
// options' cursor angle, then the square pick box (box) or a diamond of the half size.
void DrawCursorCross(QPainter& painter, int x, int y, int lineLength, int half, bool box, uint32_t colour);

}  // namespace viewpaint
