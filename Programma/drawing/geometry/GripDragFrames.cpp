// Grip drags of RTF text and raster image frames and of arc dimensions.
#include "drawing/geometry/GripDragFrames.h"

#include <cmath>
#include <numbers>

#include "drawing/geometry/GripDragSteps.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/RtfTextData.h"

namespace {

// The fields both framed kinds share, borrowed from the entity's record.
struct Frame {
  CPoint2D* centre = nullptr;
  double* width = nullptr;
  double* height = nullptr;
  double* angle = nullptr;
  bool transformed = false;
  const CRasterData* raster = nullptr;
};

bool GetFrame(CCadEntity& e, Frame* f) {
  if (CRtfTextData* d = e.GetRtfTextData()) {
    *f = Frame{&d->m_ptCenter, &d->m_dWidth, &d->m_dHeight, &d->m_dAngle, !d->m_Transform.IsIdentity(),
               nullptr};
    return true;
  }
  if (CRasterData* d = e.GetRasterData()) {
    *f = Frame{&d->m_ptCenter, &d->m_dWidth, &d->m_dHeight, &d->m_dRotation, !d->m_Transform.IsIdentity(), d};
    return true;
  }
  return false;
}

void Rebuild(CCadEntity& e) {
  if (e.GetRasterData())
    e.RebuildRasterFrame();
  else
    e.RegenerateRtfTextFrame();
}

constexpr double kTiny = 1e-7;

}  // namespace

bool RasterKeepsAspect(const CCadEntity& e) {
  const CRasterData* d = e.GetRasterData();
  if (!d || d->m_dAspect <= 0.0 || std::fabs(d->m_dHeight) < kTiny) return false;
  return std::fabs(std::fabs(d->m_dWidth) - std::fabs(d->m_dHeight) * d->m_dAspect) <=
         1e-9 * std::fabs(d->m_dWidth);
}

bool DragFrameCorner(CCadEntity& e, const CCadEntity& old, int i, CPoint2D p) {
  Frame f;
  CPointList corners;
  if (!GetFrame(e, &f) || i < 0 || i > 3 || !old.GetVertices(corners) || corners.GetSize() < 5) return false;
  const CPoint2D grip = *corners.GetAt(i), opposite = *corners.GetAt((i + 2) % 4);
  if (f.transformed) {
    e.Move(p.x - grip.x, p.y - grip.y);
    return true;
  }
  const double diagonal = std::hypot(p.x - opposite.x, p.y - opposite.y);
  const double angle = std::atan2(p.y - opposite.y, p.x - opposite.x) - *f.angle;
  const double c = std::cos(angle) * diagonal, s = std::sin(angle) * diagonal;
  double width = std::fabs(c), height = std::fabs(s);
  // A corner dropped on a side through the opposite corner would leave no width or height.
  if (width < kTiny || height < kTiny) return false;
  if (f.raster && RasterKeepsAspect(old)) {
    // The frame's area follows the drag, its proportions stay; the corner runs along the old
    // diagonal.
    const double area = width * height;
    width = std::sqrt(area * f.raster->m_dAspect);
    height = area / width;
    const double was = std::hypot(grip.x - opposite.x, grip.y - opposite.y);
    if (was < kTiny) return false;
    const double half = std::hypot(width, height) / 2.0 / was;
    *f.centre =
        CPoint2D(opposite.x + (grip.x - opposite.x) * half, opposite.y + (grip.y - opposite.y) * half);
    // Mirrored frames keep their signs.
    *f.width = std::copysign(width, *f.width);
    *f.height = std::copysign(height, *f.height);
  } else {
    *f.centre = CPoint2D((opposite.x + p.x) / 2.0, (opposite.y + p.y) / 2.0);
    if (f.raster) {
      // Signed per corner: a corner dragged across the opposite one mirrors the picture.
      static constexpr int kSignX[4] = {-1, 1, 1, -1}, kSignY[4] = {1, 1, -1, -1};
      width = kSignX[i] * c;
      height = kSignY[i] * s;
    }
    *f.width = width;
    *f.height = height;
  }
  Rebuild(e);
  return true;
}

bool DragFrameHandle(CCadEntity& e, int j, CPoint2D p, CPoint2D d) {
  Frame f;
  if (!GetFrame(e, &f) || j < 0 || j > 5) return false;
  if (j == 5) {
    *f.angle = std::atan2(p.y - f.centre->y, p.x - f.centre->x);
  } else if (f.transformed) {
    e.Move(d.x, d.y);
    return true;
  } else if (j == 4) {
    *f.centre = p;
  } else if (f.raster && RasterKeepsAspect(e)) {
    // The edges work on the unrotated axes about the kept position.
    const double aspect = f.raster->m_dAspect;
    const CPoint2D c = *f.centre;
    if (j % 2 == 0) {
      const double height = 2.0 * (j == 0 ? p.y - c.y : c.y - p.y);
      if (height < kTiny) return false;
      *f.height = height;
      *f.width = height * aspect;
    } else {
      const double width = 2.0 * (j == 1 ? p.x - c.x : c.x - p.x);
      if (width < kTiny) return false;
      *f.width = width;
      *f.height = width / aspect;
    }
  } else {
    // The edge moves by the drag's component across (0, 2) or along (1, 3) the frame's
    // direction; the opposite edge stays, so the centre moves by half that.
    const double cs = std::cos(*f.angle), sn = std::sin(*f.angle);
    const CPoint2D axis = j % 2 == 0 ? CPoint2D(-sn, cs) : CPoint2D(cs, sn);
    const double along = d.x * axis.x + d.y * axis.y;
    double& size = j % 2 == 0 ? *f.height : *f.width;
    const double grown = size + (j < 2 ? along : -along);
    if (std::fabs(grown) < kTiny) return false;
    size = grown;
    *f.centre = CPoint2D(f.centre->x + axis.x * along / 2.0, f.centre->y + axis.y * along / 2.0);
  }
  Rebuild(e);
  return true;
}

bool DragArcDimGrip(CCadEntity& e, int i, CPoint2D p, const CGripDragCompanions& with) {
  CArcDimData* d = e.GetArcDimData();
  if (!d || i < 0 || i > 5) return false;
  if (i == 5) {
    d->m_ptText = p;
    d->m_bTextPlaced = 1;
    e.RegenerateArcDim();
    return true;
  }
  const CPoint2D centre = d->m_ptCentre;
  const bool placed = d->m_bTextPlaced != 0;
  const CPoint2D text = d->m_ptText;
  const double distance = std::hypot(p.x - centre.x, p.y - centre.y);
  if (distance <= kTiny) return false;
  const double twoPi = 2.0 * std::numbers::pi;
  CPoint2D through;
  if (i <= 1) {
    double a = std::atan2(p.y - centre.y, p.x - centre.x);
    // The measured arc stays within one turn: ends already more than a turn apart (an end angle
    // past 2 pi) would otherwise make it longer than its circle.
    if (i == 0) {
      while (a > d->m_dEndAngle) a -= twoPi;
      while (a <= d->m_dEndAngle - twoPi) a += twoPi;
      d->m_dStartAngle = a;
    } else {
      while (a < d->m_dStartAngle) a += twoPi;
      while (a >= d->m_dStartAngle + twoPi) a -= twoPi;
      d->m_dEndAngle = a;
    }
    d->m_dRadius = distance;
    // The dimension arc stays at its radius.
    through = CPoint2D(centre.x + d->m_dDimRadius, centre.y);
    e.SetArcDimLinePoint(through);
  } else {
    const int32_t r1 = d->m_nReserved1, r2 = d->m_nReserved2;
    e.SetArcDimLinePoint(p);
    d->m_nReserved1 = r1;
    d->m_nReserved2 = r2;
    Put(with.anchor, centre);
  }
  if (placed) {
    d->m_ptText = text;
    d->m_bTextPlaced = 1;
    e.RegenerateArcDim();
  }
  return true;
}
