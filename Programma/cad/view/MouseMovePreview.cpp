// Previews of the mouse-move machine: the rubber line, rectangles and polygons made filled
// preview regions, the SCALE preview step, and the previews of the input states that need no
// command state of their own (polygon selection, DIST second point).
#include <cmath>

#include "cad/view/ViewCad.h"

namespace {

constexpr int kStatePolygon = 194;
constexpr int kStateDistSecond = 320;
constexpr uint8_t kPolygonTransparency = 90;
constexpr int16_t kBlue = 5;
constexpr int16_t kRed = 1;

// The drag copy's extents over its live entities; false when it has none.
bool DragExtents(const CRBKCurves& drag, CExtents2D& out) {
  bool any = false;
  for (int i = 0; i < drag.GetSize(); ++i) {
    const CCadEntity* e = drag.GetAt(i);
    if (!e || e->IsDeleted() || !e->GetPath(0)) continue;
    const CExtents2D box = e->GetExtents();
    if (any)
      out.Union(out, box);
    else
      out = box;
    any = true;
  }
  return any;
}

void PreviewPolygon(CViewCad& v) {
  const CCadEntity& polygon = v.m_TempEntity[3];
  if (polygon.GetType() <= 0 || v.m_PolyPoints.GetSize() < 1) return;
  CCadEntity& region = v.m_TempEntity[4];
  region.Reset(false, false);
  for (int i = 0; i < v.m_PolyPoints.GetSize(); ++i) region.AddPointPt(*v.m_PolyPoints.GetAt(i));
  region.AddPointPt(v.m_ptCursor);
  region.AddPointPt(*v.m_PolyPoints.GetAt(0));
  region.m_nKind = KIND_POLYLINE;
  MakePreviewRegion(region, v.m_bPolygonWindow ? kBlue : kRed, kRed, kPolygonTransparency,
                    !v.m_bPolygonWindow);
}

void PreviewRubberLine(CViewCad& v) { v.SetRubberLine(v.m_ptRubberBase); }

const SStatePreviewRow kPreviewRows[] = {
    {kStatePolygon, PreviewPolygon},
    {kStateDistSecond, PreviewRubberLine},
};

}  // namespace

std::span<const SStatePreviewRow> CursorPreviewRows() { return kPreviewRows; }

void CViewCad::SetRubberLine(CPoint2D from) {
  CCadEntity& line = m_TempEntity[1];
  const int16_t colour = line.GetColor();
  line.Reset(false, false);
  line.SetLinePath(from.x, from.y, m_ptCursor.x, m_ptCursor.y);
  line.m_nKind = KIND_LINE;
  line.SetColor(colour);
}

void MakeRectangle(CCadEntity& polyline, CPoint2D first, CPoint2D second) {
  CExtents2D r;
  r.SetFromPoints(first, second);
  polyline.Reset(false, false);
  polyline.AddPointPt(CPoint2D(r.left, r.bottom));
  polyline.AddPointPt(CPoint2D(r.right, r.bottom));
  polyline.AddPointPt(CPoint2D(r.right, r.top));
  polyline.AddPointPt(CPoint2D(r.left, r.top));
  polyline.AddPointPt(CPoint2D(r.left, r.bottom));
  polyline.m_nKind = KIND_POLYLINE;
}

void MakePreviewRegion(CCadEntity& entity, int16_t fillColour, int16_t outlineColour, uint8_t transparency,
                       bool selected) {
  CCadEntity outline;
  outline.CopyFrom(entity);
  if (entity.MakeRegion(outline, false) == 1) {
    entity.SetRegionFillColor(fillColour);
    entity.SetRegionTransparency(transparency);
  } else {
    entity.CopyFrom(outline);
  }
  entity.SetColor(outlineColour);
  entity.SetSelected(selected, 0);
}

double ScalePreviewStep(CRBKCurves& drag, CPoint2D base, CPoint2D cursor, double tollUnits, double& factor) {
  const double d = std::hypot(cursor.x - base.x, cursor.y - base.y);
  CExtents2D box;
  if (d <= tollUnits || !DragExtents(drag, box)) return 1.0;
  // A lone point has no size to scale: its ratio would be infinite.
  const double size = box.Width() + box.Height();
  if (!(size > tollUnits)) return 1.0;
  const double r = 4.0 * d / size;
  for (int i = 0; i < drag.GetSize(); ++i)
    if (CCadEntity* e = drag.GetAt(i)) e->Scale(base, r);
  factor *= r;
  return r;
}
