// CViewZoom: the zoom steps of a scroll view over a world rectangle that the CAD and CAM views
// share. A zoom scales the scroll area while it stays within the largest scroll size; past it the
// view enters model zoom, where the world rectangle itself shrinks or grows about the window's
// centre and the rectangle of the switch is kept to come back to (the viewport's world zoom). A zoom out that
// would leave the scroll area smaller than the window grows the world rectangle instead. Each view derives a
// small adapter that names its members and answers the steps around a zoom.
#pragma once

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"

class CMyScrollView;
class CViewport;

class CViewZoom {
 public:
  // pendingZoom: the paint's fast-zoom factor still to be drawn; null when the view keeps none.
  CViewZoom(CMyScrollView& view, double* pendingZoom);
  virtual ~CViewZoom() = default;
  CViewZoom(const CViewZoom&) = delete;
  CViewZoom& operator=(const CViewZoom&) = delete;

  // Zoom by f (above 1.0 in, else out) keeping the world point under the anchor pixel (client
  // coordinates) where it is; in model zoom about the window's centre.
  void ZoomBy(double f, int anchorX, int anchorY);
  // The visible world rectangle scaled by 1 / f about its centre.
  void ZoomVisibleBy(double f);
  // Shows rect whole and centred, grown on one axis to the window's proportions. Nothing for a
  // rectangle of zero (or not finite) width or height, or one the view's working area refuses.
  void ZoomToRect(const CExtents2D& rect, bool redraw);
  // Shows a window of the given height, as wide as the visible one in proportion, centred on
  // centre; the working area first grows to hold a window that reaches past it. Nothing for a
  // height of 0 or a window that is not finite or that the view refuses.
  void ZoomCentred(CPoint2D centre, double height);
  // The working area becomes area, shown whole in the window (out of model zoom).
  void ShowWholeArea(const CExtents2D& area);
  // Model zoom: the factor multiplied by k, the viewport's rectangle scaled by 1 / k about (x, y).
  void ScaleViewArea(double k, double x, double y);
  // the viewport's rectangle grown by percent on each side, the world point at the client centre kept there;
  // 0 when the view refuses the enlargement.
  int EnlargeWorkingArea(int percent);

 protected:
  // The immediate repaint of a zoom step (the paint's fast-zoom preview).
  virtual void RepaintZoomPreview() = 0;
  virtual void Redraw() = 0;
  // False when the view's working area forbids showing rect.
  virtual bool AllowsRect(const CExtents2D&) const { return true; }
  // True when the view refuses to grow by percent (having answered in its own way).
  virtual bool RefusesEnlargement(int) { return false; }

 private:
  void ScrollZoom(double f, int anchorX, int anchorY);
  void MultiplyPending(double f) {
    if (m_pPendingZoom) *m_pPendingZoom *= f;
  }

  CMyScrollView& m_View;
  CViewport& m_Port;
  double* m_pPendingZoom;
};
