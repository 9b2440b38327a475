// The CAD view's zoom, endless scrolling and zoom history.
#include <algorithm>
#include <cmath>

#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "cad/view/ViewZoom.h"
#include "documents/DocCadData.h"
#include "shell/Globals.h"

namespace {

// Upper limit on the corrections in ZoomRasterResolution, which stops sooner once the image is
// within a pixel of its size.
constexpr int kRasterResolutionPasses = 5;

}  // namespace

// Maps m_rcView onto the sheet's pixels less a margin that leaves room for a grip or snap marker
// at the edge. With edges at 0 and 800, grip size 5 and marker size 10, the margin is 12 and the
// mapping spans 12 to 788.
void CViewCad::UpdateMapping() {
  m_MappingPrev = m_Mapping;
  const int x0 = SheetToPixelX(0.0), x1 = SheetToPixelX(m_dViewWidth);
  const int y0 = SheetToPixelY(0.0), y1 = SheetToPixelY(m_dViewHeight);
  const int margin = 2 + std::max(g_Options.m_nGripSizePixel, g_Options.m_nAutosnapMarkerSizePixel);
  m_Mapping.SetMapping(std::min(x0, x1) + margin, std::min(y0, y1) + margin, std::max(x0, x1) - margin,
                       std::max(y0, y1) - margin, m_Viewport.m_rcView, 1, 0);
}

namespace {

// The CAD view's side of the shared zoom steps.
class CCadZoom final : public CViewZoom {
 public:
  explicit CCadZoom(CViewCad& view) : CViewZoom(view, &view.m_dPreviewScale), m_v(view) {}

 protected:
  void RepaintZoomPreview() override {
    if (!m_v.m_bZoomPreview) return;
    // OnPaint is called directly, so the flag is set for this one paint and cleared before any
    // later one.
    m_v.m_bZoomAnimating = 1;
    m_v.OnPaint();
    m_v.m_bZoomAnimating = 0;
  }
  void Redraw() override { m_v.Redraw(); }

 private:
  CViewCad& m_v;
};

}  // namespace

// The anchor pixel keeps its place while the scroll area can grow: scrolled to 100 with the anchor
// at 400, factor 2 gives (100 + 400) * 2 - 400 = 600.
void CViewCad::ZoomBy(double factor, bool aboutCursor) {
  CCadZoom(*this).ZoomBy(factor, aboutCursor ? m_Viewport.m_ptLastMouse[0] : m_nClientWidth / 2,
                         aboutCursor ? m_Viewport.m_ptLastMouse[1] : m_nClientHeight / 2);
}

void CViewCad::ZoomAboutCenter(double factor) { CCadZoom(*this).ZoomVisibleBy(factor); }

void CViewCad::ScaleViewRect(double factor, double cx, double cy) {
  CCadZoom(*this).ScaleViewArea(factor, cx, cy);
}

void CViewCad::ZoomToRect(const CExtents2D& rect, bool redraw) { CCadZoom(*this).ZoomToRect(rect, redraw); }

void CViewCad::ZoomCentred(CPoint2D centre, double height) { CCadZoom(*this).ZoomCentred(centre, height); }

int CViewCad::EnlargeArea(int percent) { return CCadZoom(*this).EnlargeWorkingArea(percent); }

void CViewCad::ZoomExtents() {
  if (m_Viewport.m_bAtExtents) return;
  CDocCadData* data = GetDocData();
  if (!data) return;
  CExtents2D area = data->GetWorkExtents(m_Viewport.m_rcView);
  if (CDocCadDataArray* array = GetDataArray(); array && !array->empty())
    area.Union(area, array->GetExtents());
  // ShowWholeArea leaves m_bAtExtents alone, so it is set here; later zooms in clear it, which
  // lets this command run again.
  ShowWholeArea(area);
  m_Viewport.m_bAtExtents = 1;
  Redraw();
}

void CViewCad::ShowWholeArea(const CExtents2D& area) { CCadZoom(*this).ShowWholeArea(area); }

void CViewCad::ZoomRasterResolution() {
  CDocCadData* data = GetDocData();
  if (!data || !data->m_Raster.HasImage()) return;
  const CRasterBackground& raster = data->m_Raster;
  const int imageWidth = raster.m_rcPixels.right, imageHeight = raster.m_rcPixels.bottom;
  auto screenSize = [&](int& w, int& h) {
    const CPixelRect p = m_Mapping.WorldToPixelRect(raster.m_rcRaster);
    w = p.right - p.left;
    h = p.bottom - p.top;
  };
  // Scales the scroll area by image pixels over screen pixels: an image 2000 wide drawn 500 wide
  // gives q = 4. The mapping's margins do not scale with it, so one step can miss and the loop
  // measures again.
  auto scaleArea = [&] {
    int w = 0, h = 0;
    screenSize(w, h);
    if (w <= 0) return;
    const double q = double(imageWidth) / w;
    UpdateScrollSizes(MM_TEXT, static_cast<int>(m_nTotalWidth * q + 0.5),
                      static_cast<int>(m_nTotalHeight * q + 0.5));
  };
  scaleArea();
  for (int pass = 0; pass < kRasterResolutionPasses; ++pass) {
    // screenSize reads m_Mapping, so the new scroll sizes must reach the mapping before measuring.
    ComputeFitScale();
    UpdateMapping();
    int w = 0, h = 0;
    screenSize(w, h);
    if (std::abs(w - imageWidth) <= 1 || std::abs(h - imageHeight) <= 1) break;
    scaleArea();
    ComputeFitScale();
    UpdateMapping();
  }
  m_bRasterResolution = 1;
  Redraw();
}

void CViewCad::ZoomPrevious() {
  if (m_Viewport.m_ZoomHistory.IsEmpty()) return;
  CExtents2D previous;
  // The rectangle returned stays in the history; once it is the visible one, the next call drops
  // it and goes further back.
  if (m_Viewport.m_ZoomHistory.PopPrevious(GetVisibleWorldRect(), previous)) ZoomToRect(previous, true);
}

void CViewCad::LineScrollExtension(int bar, int code) {
  if (!ExtendAtScrollEnd(m_Viewport.m_rcView, bar, code)) return;
  UpdateViewSize();
  const int keepX = m_nScrollX, keepY = m_nScrollY;
  ComputeFitScale();
  UpdateMapping();
  // Restores the pixel position held before the rescale, from which ScrollBy then takes its line
  // step.
  SetScrollPosition(keepX, keepY, false);
  m_Viewport.m_bAtExtents = 0;
  Redraw();
}

void CViewCad::OnScroll(int bar, int code, int trackPos) {
  m_Viewport.BeginScroll(m_Clock.tickMs());
  // Must precede ScrollBy, so that a line step at the end of the range finds the extended area.
  if (code == SB_LINEUP || code == SB_LINEDOWN) LineScrollExtension(bar, code);
  ScrollBy(bar, code, trackPos);
}
