// The smart shape: four corners with shaped corner curves, and the outline built from them.
#include <algorithm>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityPath.h"
#include "kernel/GkPoint.h"

// Stores a four-cornered shape in the entity and builds its outline from straight edges joined by
// corner curves. The data and kind are set before BuildSmartShapePath runs, because the builder
// reads them back from the entity. MakeSmartShapeOutline gets the points where each corner curve
// begins and ends from GetSmartShapeCorners, lets MakeOutlineShape build each curve in a scratch
// entity, and appends it to the growing path. The entity takes ownership of the finished path.
int CCadEntity::SetSmartShape(const CSmartShapeData& shape) {
  Reset(false, false);
  m_pData = std::make_unique<CSmartShapeData>(shape);
  m_nKind = KIND_SMART_SHAPE;
  SetModified(true);
  InvalidateCaches();
  m_pPath.reset(BuildSmartShapePath());
  return 1;
}

// With fewer than four points the outputs stay untouched, so callers must check the count first,
// as MakeSmartShapeOutline does. X[4] and Y[4] repeat corner 0. Going round 0, 1, 2, 3, T1 is
// where the outline leaves the edge before a corner and T2 where it joins the edge after it.
void CCadEntity::GetSmartShapeCorners(double X[5], double Y[5], double SX[4], double SY[4], double T1x[4],
                                      double T2x[4], double T1y[4], double T2y[4]) const {
  const CSmartShapeData* data = GetSmartShapeData();
  if (!data || data->points.GetSize() < 4) return;
  for (int i = 0; i <= 4; ++i) {
    const CPoint2D* p = data->points.GetAt(i % 4);
    X[i] = p->x;
    Y[i] = p->y;
  }
  const double* a = data->a;
  const double* b = data->b;
  // Each size is clipped to the whole edge it lies on.
  SX[0] = std::min(a[0], std::fabs(X[0] - X[1]));
  SY[0] = std::min(b[0], std::fabs(Y[0] - Y[3]));
  SX[1] = std::min(a[1], std::fabs(X[1] - X[0]));
  SY[1] = std::min(b[1], std::fabs(Y[1] - Y[2]));
  SX[2] = std::min(a[2], std::fabs(X[2] - X[3]));
  SY[2] = std::min(b[2], std::fabs(Y[2] - Y[1]));
  SX[3] = std::min(a[3], std::fabs(X[3] - X[2]));
  SY[3] = std::min(b[3], std::fabs(Y[3] - Y[0]));
  // The right edge's slope serves all four corners: the left edge is its mirror image.
  const double k = std::fabs(Y[2] - Y[1]) <= 1e-7 ? 1.0 : (X[2] - X[1]) / (Y[2] - Y[1]);
  // The left edge takes the slope with its sign reversed. A right edge from (10, 0) to (8, 4)
  // gives k = -0.5; with SY[1] = 2, T2 of corner 1 is (9, 2), and with SY[0] = 2 and corner 0 at
  // (0, 0), T1 of corner 0 is (1, 2).
  T1x[0] = X[0] - k * SY[0], T1y[0] = Y[0] + SY[0];
  T2x[0] = X[0] + SX[0], T2y[0] = Y[0];
  T1x[1] = X[1] - SX[1], T1y[1] = Y[1];
  T2x[1] = X[1] + k * SY[1], T2y[1] = Y[1] + SY[1];
  T1x[2] = X[2] - k * SY[2], T1y[2] = Y[2] - SY[2];
  T2x[2] = X[2] - SX[2], T2y[2] = Y[2];
  T1x[3] = X[3] + SX[3], T1y[3] = Y[3];
  T2x[3] = X[3] + k * SY[3], T2y[3] = Y[3] - SY[3];
}

void CCadEntity::GetSmartShapeCentre(double* x, double* y) const {
  const CSmartShapeData* data = GetSmartShapeData();
  if (!data || data->points.GetSize() < 4) return;
  double sx = 0.0, sy = 0.0;
  for (int i = 0; i < 4; ++i) {
    sx += data->points.GetAt(i)->x;
    sy += data->points.GetAt(i)->y;
  }
  *x = sx / 4.0;
  *y = sy / 4.0;
}

namespace {

GkPoint UnitFromTo(CPoint2D from, CPoint2D to) {
  const GkPoint v = {to.x - from.x, to.y - from.y};
  GkPoint u = {0.0, 0.0};
  GkVecNormalize(&v, &u);
  return u;
}

}  // namespace

// Replaces this entity's contents with the curve from t1 to t2. An unknown corner type returns
// false after the reset, leaving no curve.
bool CCadEntity::MakeOutlineShape(CPoint2D corner, CPoint2D prev, CPoint2D t1, CPoint2D next, CPoint2D t2,
                                  double sizeIn, double sizeOut, int cornerType,
                                  const CCustomSpline* spline) {
  Reset(false, false);
  auto straightCut = [&] {
    SetPath(NewPolylinePath(t1.x, t1.y), false, KIND_POLYLINE);
    AddPointPt(t2);
  };
  switch (cornerType) {
    case 0: {
      // Both directions follow the way the outline is travelled, and the tangents are twice the
      // corner size long: prev (0, 0), corner (10, 0) and sizeIn 3 give a start tangent of (6, 0).
      const GkPoint in = UnitFromTo(prev, corner), out = UnitFromTo(corner, next);
      CPointList points;
      points.Add(t1);
      points.Add(t2);
      return SetFitSplineWithTangents(&points, 2.0 * sizeIn * in.x, 2.0 * sizeIn * in.y,
                                      2.0 * sizeOut * out.x, 2.0 * sizeOut * out.y);
    }
    case 1:
      straightCut();
      return true;
    case 2:
      // A custom corner without a usable spline falls back to the straight cut. The reset clears
      // whatever a failed MakeCornerCurve may have left behind.
      if (!spline || spline->GetSize() <= 1 || !spline->MakeCornerCurve(*this, t1, t2)) {
        Reset(false, false);
        straightCut();
      }
      return true;
    default:
      return false;
  }
}

// The point count is checked before the geometry is freed, so a refused build leaves the existing
// geometry in place.
GkEdge* CCadEntity::BuildSmartShapePath() {
  const CSmartShapeData* data = GetSmartShapeData();
  if (!data || data->points.GetSize() != 4) return nullptr;
  FreeGeometry();
  return MakeSmartShapeOutline();
}

// Builds a new path without changing this entity; the caller takes it over.
GkEdge* CCadEntity::MakeSmartShapeOutline() const {
  const CSmartShapeData* data = GetSmartShapeData();
  if (!data || data->points.GetSize() != 4) return nullptr;
  double X[5], Y[5], SX[4], SY[4], T1x[4], T2x[4], T1y[4], T2y[4];
  GetSmartShapeCorners(X, Y, SX, SY, T1x, T2x, T1y, T2y);
  GkEdge* outline = NewPolylinePath(T2x[0], T2y[0]);
  if (!outline) return nullptr;
  CCadEntity work(-1);
  // The path starts at T2 of corner 0, so corner 0 is handled last and its curve brings the
  // outline back to the starting point.
  for (const int c : {1, 2, 3, 0}) {
    outline = PathAddPointDedup(outline, CPoint2D(T1x[c], T1y[c]));
    const int prev = (c + 3) % 4, next = (c + 1) % 4;
    // Corners 1 and 3 meet the bottom or top edge first, corners 2 and 0 a side edge.
    const bool horizontalFirst = c == 1 || c == 3;
    const double sizeIn = horizontalFirst ? SX[c] : SY[c];
    const double sizeOut = horizontalFirst ? SY[c] : SX[c];
    // Corner settings are stored in pairs: index 1 serves corners 0 and 1 at the bottom, index 0
    // serves corners 2 and 3 at the top.
    const int pair = (c == 1 || c == 0) ? 1 : 0;
    // If no curve can be made nothing is appended, and the next edge runs straight on from this
    // corner's T1.
    if (work.MakeOutlineShape(CPoint2D(X[c], Y[c]), CPoint2D(X[prev], Y[prev]), CPoint2D(T1x[c], T1y[c]),
                              CPoint2D(X[next], Y[next]), CPoint2D(T2x[c], T2y[c]), sizeIn, sizeOut,
                              data->m_nCornerType[pair], &data->m_CustomSpline[pair]))
      AppendPathSegments(work.GetPath(0), outline);
  }
  return outline;
}
