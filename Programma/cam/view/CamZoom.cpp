// Zoom of the CAM view: the shared zoom steps over the view's members, with the document's fixed
// working area as the limit of what may be shown.
#include "cad/view/ViewZoom.h"
#include "cam/document/DocCamData.h"
#include "cam/view/ViewCam.h"

namespace {

// Built as a temporary for each zoom call, it holds just a reference to the view, so the view must
// outlive it and the document's limit is read afresh at every check.
class CCamZoom final : public CViewZoom {
 public:
  explicit CCamZoom(CViewCam& view)
      : CViewZoom(view, view.m_fnPendingZoom ? view.m_fnPendingZoom() : nullptr), m_v(view) {}

 protected:
  void RepaintZoomPreview() override {
    if (m_v.m_fnZoomRepaint) m_v.m_fnZoomRepaint();
  }
  void Redraw() override { m_v.Redraw(); }
  // Without a fixed area any rectangle passes; with one, all four sides must lie within it,
  // touching edges included. Y grows upwards here, so top is the larger value.
  bool AllowsRect(const CExtents2D& rect) const override {
    const CExtents2D* area = FixedArea();
    return !area || !(rect.left < area->left || rect.right > area->right || rect.top > area->top ||
                      rect.bottom < area->bottom);
  }
  // Compares sizes, not positions: with an area of 1000 by 500, a grown view of 900 by 520 is
  // refused for its height alone. A refusal also changes the view, by zooming to the extents.
  bool RefusesEnlargement(int percent) override {
    const CExtents2D* area = FixedArea();
    if (!area) return false;
    CExtents2D grown = m_v.GetVisibleWorldRect();
    grown.InflatePercent(percent);
    if (area->Width() >= grown.Width() && area->Height() >= grown.Height()) return false;
    m_v.OnZoomExtents();
    return true;
  }

 private:
  // Null means no limit; otherwise the pointer leads into the document itself, so don't keep it.
  const CExtents2D* FixedArea() const {
    const CDocCamData* data = m_v.GetDocData();
    return data && data->m_bFixedWorkArea ? &data->m_rcWorkArea : nullptr;
  }

  CViewCam& m_v;
};

}  // namespace

void CViewCam::ZoomBy(double factor, bool atCursor) {
  CCamZoom(*this).ZoomBy(factor, atCursor ? m_Viewport.m_ptLastMouse[0] : GetClientWidth() / 2,
                         atCursor ? m_Viewport.m_ptLastMouse[1] : GetClientHeight() / 2);
}

void CViewCam::ZoomVisibleBy(double factor) { CCamZoom(*this).ZoomVisibleBy(factor); }

void CViewCam::ZoomToRect(const CExtents2D& rect, bool redraw) { CCamZoom(*this).ZoomToRect(rect, redraw); }

void CViewCam::ZoomCentred(CPoint2D centre, double height) { CCamZoom(*this).ZoomCentred(centre, height); }

void CViewCam::ScaleViewArea(double k, double x, double y) { CCamZoom(*this).ScaleViewArea(k, x, y); }

int CViewCam::EnlargeWorkingArea(int percent) { return CCamZoom(*this).EnlargeWorkingArea(percent); }
