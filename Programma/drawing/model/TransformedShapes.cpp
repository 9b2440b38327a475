// Entities as shape records under a similarity transform (turn about a point, scale about the
// origin, move), without changing the entity: how symbols are laid into display lists.
#include <cmath>
#include <numbers>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityDraw.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "kernel/GkEdgeEval.h"
#include "shell/TransformLimits.h"

namespace {

constexpr double kFullTurn = 2.0 * std::numbers::pi;

// One point under the transform: turned about (px, py), scaled about the origin, moved.
void TurnScaleMove(double* x, double* y, double dx, double dy, double scale, double c, double s, double px,
                   double py) {
  if (std::fabs(1.0 - c) > kIdentityTolerance || std::fabs(s) > kIdentityTolerance) {
    const double ux = *x - px, uy = *y - py;
    *x = px + c * ux - s * uy;
    *y = py + s * ux + c * uy;
  }
  *x = *x * scale + dx;
  *y = *y * scale + dy;
}

}  // namespace

void CCadEntity::AddTransformedPathShapes(const GkEdge* path, CShapeRecordList& list, double dx, double dy,
                                          double scale, double c, double s, double px, double py, bool area) {
  if (!path) return;
  GkEdgePtr copy(GkEdgeCopy(path));
  if (!copy) return;
  if (std::fabs(1.0 - c) > kIdentityTolerance || std::fabs(s) > kIdentityTolerance) {
    const GkPoint centre = {px, py};
    GkEdgeRotateCS(copy.get(), &centre, c, s);
  }
  if (std::fabs(scale - 1.0) > kIdentityTolerance) {
    const GkPoint origin = {0.0, 0.0};
    GkEdgeScale(copy.get(), &origin, scale);
  }
  if (std::fabs(dx) > kIdentityTolerance || std::fabs(dy) > kIdentityTolerance) {
    const GkPoint v = {dx, dy};
    GkEdgeTranslate(copy.get(), &v);
  }
  GkEdge* edge = copy.get();
  CSegment2D seg;
  if (edge->kind == GK_EDGE_LINE) {
    if (GetPathSegment(*this, edge, 0, seg))
      list.AddLine(seg.startX, seg.startY, seg.endX, seg.endY, m_nColor);
  } else if (edge->kind == GK_EDGE_ARC) {
    if (!GetPathSegment(*this, edge, 0, seg)) return;
    // A circle edge is one circle record; an arc edge keeps its sweep rather than closing it.
    if (std::fabs(seg.sweep) >= kFullTurn - 1e-9)
      list.AddCircle(seg.centerX, seg.centerY, seg.radius, m_nColor);
    else
      list.AddArc(seg.centerX, seg.centerY, seg.radius, seg.startAngle, seg.sweep, m_nColor, area);
  } else if (edge->kind == GK_EDGE_POLY) {
    for (int i = 0; GetPathSegment(*this, edge, i, seg); ++i) {
      if (seg.IsArc())
        list.AddArc(seg.centerX, seg.centerY, seg.radius, seg.startAngle, seg.sweep, m_nColor, area);
      else if (i == 0)
        list.AddLine(seg.startX, seg.startY, seg.endX, seg.endY, m_nColor, area);
      else
        list.AddLineTo(seg.endX, seg.endY);
    }
  }
}

void CCadEntity::AddTransformedShapes(CShapeRecordList& list, double dx, double dy, double scale, double c,
                                      double s, double px, double py) {
  switch (m_nKind) {
    case KIND_LINE:
    case KIND_ARC:
    case KIND_POLYLINE:
      AddTransformedPathShapes(m_pPath.get(), list, dx, dy, scale, c, s, px, py, false);
      break;
    case KIND_CIRCLE: {
      GkPoint centre;
      double r = 0.0;
      if (!GkArcGetCentre(m_pPath.get(), &centre) || !GkArcGetRadius(m_pPath.get(), &r)) break;
      double x = centre.x, y = centre.y;
      TurnScaleMove(&x, &y, dx, dy, scale, c, s, px, py);
      list.AddCircle(x, y, r * scale, m_nColor);
      break;
    }
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
    case KIND_SMART_SHAPE:
      AddTransformedPathShapes(GetPath(0), list, dx, dy, scale, c, s, px, py, false);
      break;
    case KIND_REGION: {
      AddTransformedPathShapes(m_pPath.get(), list, dx, dy, scale, c, s, px, py, true);
      for (int i = 0; i < GetIslandCount(); ++i)
        AddTransformedPathShapes(GetIsland(i)->GetPath(1), list, dx, dy, scale, c, s, px, py, true);
      // The fill spreads from the region's inner point, carried like every other point so that
      // it stays inside the transformed outline.
      CPoint2D seed;
      GetRegionSeedPoint(seed);
      double x = seed.x, y = seed.y;
      TurnScaleMove(&x, &y, dx, dy, scale, c, s, px, py);
      const CExtents2D box = GetExtents();
      list.AddFill(x, y, GetRegionFillColor(), box.Width() * scale, box.Height() * scale);
      break;
    }
    default:
      break;
  }
}
