// Linetypes along entity paths: the entity's dash cache with the pattern's dashes and the
// linetype's symbols, built once and drawn in every later pass.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityDraw.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/Segment2D.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdgeEval.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kQuarterTurn = std::numbers::pi / 2.0;
// The smallest step between linetype symbols when no pixel size is known.
constexpr double kMinSymbolStep = 1e-4;

// Asks GetPathSegment for piece 0, 1, 2 and so on until it gives false. Having the whole list
// first lets DashPath tell which piece is the last.
std::vector<CSegment2D> SegmentsOf(CCadEntity& entity, GkEdge* path) {
  std::vector<CSegment2D> out;
  CSegment2D s;
  for (int i = 0; GetPathSegment(entity, path, i, s); ++i) out.push_back(s);
  return out;
}

// The outline and the islands of a region whose outline is drawn; none otherwise.
std::vector<GkEdge*> RegionOutlinePaths(CCadEntity& region) {
  std::vector<GkEdge*> out;
  const CRegionData* data = region.GetRegionData();
  if (!data || !data->m_bOutline) return out;
  out.push_back(region.GetPath(1));
  for (int i = 0; i < data->GetIslandCount(); ++i) out.push_back(data->GetIsland(i)->GetPath(1));
  return out;
}

}  // namespace

bool CCadEntity::CanDash() const { return IsCurveKind(m_nKind) || m_nKind == KIND_REGION; }

// The next DrawDashed finds no cache and builds it again from the current path, linetype and
// scales.
void CCadEntity::FreeDashCaches() {
  m_pDashCache.reset();
  if (IsDimension()) FreeDimTextFrame();
}

// False asks the caller to draw the plain entity. A cache already there is drawn as it stands,
// without a look at lt or the scales, so a change to the path, linetype or scale shows only after
// FreeDashCaches has dropped it.
bool CCadEntity::DrawDashed(CRenderContext& ctx, const CLinetypeDef& lt) {
  if (m_pDashCache) {
    m_pDashCache->Draw(ctx, this);
    return true;
  }
  // A pattern shorter than a pixel shows as a solid line: the plain entity, no cache.
  if (!lt.m_bSolid && lt.m_Symbols.empty() && ctx.m_pMapping) {
    // Scale applied to the pattern: entity scale 2, drawing factor 50, 10 mm per unit and context
    // scale 1 give 2 * 50 / 10 * 1 = 10. It leaves out lt.m_dScale, which the comparison below
    // multiplies in, so a pattern of 6 at linetype scale 1 counts as 60 units.
    const double k = m_fLinetypeScale * ctx.m_dDrawingFactor / ctx.m_dMmPerUnit * ctx.m_dScale;
    if (std::fabs(k * lt.m_dScale * lt.m_dPatternLength) < std::fabs(ctx.m_pMapping->PixelsToLengthX(1)))
      return false;
  }
  m_pDashCache = std::make_unique<CShapeRecordList>();
  // The dashes must come first: AddLinetypeSymbols reads the pattern length from this same list to
  // size and space its symbols.
  BuildDashCache(ctx, lt);
  if (!AddLinetypeSymbols(ctx, lt)) {
    // Dropped, so that every pass draws the plain entity rather than only the first one.
    m_pDashCache.reset();
    return false;
  }
  m_pDashCache->Draw(ctx, this);
  return true;
}

// Lines and circles go to the list whole, by end points or by centre and radius; the other curves
// go through DashPath piece by piece. k has to be the same product as in DrawDashed, or the pixel
// test there would judge a different size from the one drawn.
void CCadEntity::BuildDashCache(CRenderContext& ctx, const CLinetypeDef& lt) {
  if (!m_pDashCache) m_pDashCache = std::make_unique<CShapeRecordList>();
  const double k = m_fLinetypeScale * ctx.m_dDrawingFactor / ctx.m_dMmPerUnit * ctx.m_dScale;
  switch (m_nKind) {
    case KIND_LINE: {
      CPoint2D a, b;
      if (GetPathStartPoint(m_pPath.get(), &a) && GetPathEndPoint(m_pPath.get(), &b))
        m_pDashCache->AddDashedLine(a.x, a.y, b.x, b.y, &lt, k, m_nColor);
      break;
    }
    case KIND_CIRCLE: {
      GkPoint c;
      double r = 0.0;
      if (GkArcGetCentre(m_pPath.get(), &c) && GkArcGetRadius(m_pPath.get(), &r))
        m_pDashCache->AddDashedCircle(c.x, c.y, r, &lt, k, m_nColor);
      break;
    }
    case KIND_ARC:
    case KIND_POLYLINE:
    case KIND_DIM_ORDINATE:
      DashPath(m_pPath.get(), lt, k);
      break;
    case KIND_SPLINE:
    case KIND_ELLIPSE:
    case KIND_ELLIPTICAL_ARC:
    case KIND_SMART_SHAPE:
      DashPath(GetPath(0), lt, k);
      break;
    case KIND_REGION:
      // Each outline is a walk of its own, so the pattern starts afresh on every island.
      for (GkEdge* path : RegionOutlinePaths(*this)) DashPath(path, lt, k);
      break;
    default:
      break;
  }
}

void CCadEntity::AddPathToShapeList(CShapeRecordList& list, GkEdge* path) {
  for (const CSegment2D& s : SegmentsOf(*this, path)) {
    if (s.IsArc())
      list.AddArc(s.centerX, s.centerY, s.radius, s.startAngle, s.sweep, m_nColor);
    else
      list.AddLine(s.startX, s.startY, s.endX, s.endY, m_nColor);
  }
}

// Gives false, with nothing added, only when there is no path or no start point. Otherwise the
// path is added either dashed or plain.
bool CCadEntity::DashPath(GkEdge* path, const CLinetypeDef& lt, double k) {
  if (!m_pDashCache) m_pDashCache = std::make_unique<CShapeRecordList>();
  CShapeRecordList& list = *m_pDashCache;
  CPoint2D start;
  if (!path || !GetPathStartPoint(path, &start)) return false;
  // Must run before DashTest and the walk. The real path length is passed only for a fitted
  // linetype; -1.0 means there is no length to fit.
  list.PrepareDashes(lt, lt.m_bFit ? GkEdgeLength(path) : -1.0, k);
  // A dashed linetype with fewer than two steps is drawn plain rather than not at all.
  if (list.DashTest(lt)) {
    const bool offsets = lt.m_bHasOffsets != 0;
    const std::vector<CSegment2D> segments = SegmentsOf(*this, path);
    // Begun once per path, not per piece, so the pattern runs on over corners instead of starting
    // again at each one.
    list.BeginDashWalk(start.x, start.y, m_nColor);
    for (size_t i = 0; i < segments.size(); ++i) {
      const CSegment2D& s = segments[i];
      const bool last = i + 1 == segments.size();
      if (s.IsArc())
        list.WalkArc(s.centerX, s.centerY, s.radius, s.startAngle, s.sweep, offsets, last);
      else
        list.ContinueDashWalk(s.endX, s.endY, offsets, last);
    }
    // Sideways steps can leave the pen beside the curve, so a closed outline needs a joining line
    // back to its start. A pattern with a pen-up step after the first gets none.
    if (offsets && IsClosed() && lt.IsContinuousAfterFirst()) list.CloseToPoint(start.x, start.y);
    return true;
  }
  AddPathToShapeList(list, path);
  return true;
}

// On false the list may already hold the dashes and the symbols of earlier items, so the caller
// has to drop it.
bool CCadEntity::AddLinetypeSymbols(CRenderContext& ctx, const CLinetypeDef& lt) {
  if (!m_pDashCache) m_pDashCache = std::make_unique<CShapeRecordList>();
  CShapeRecordList& list = *m_pDashCache;
  const double prepared = list.GetPatternLength();
  // Symbols follow the scaling and stretching the dashes got: a pattern of 12 prepared as 30 gives
  // 2.5, so an offset of 4 becomes 10 and a size of 1 becomes 2.5. Without a usable length on both
  // sides the items keep their own measures.
  const double ratio = (prepared > 1e-7 && lt.m_dPatternLength > 1e-7) ? prepared / lt.m_dPatternLength : 1.0;
  // Symbols closer than a pixel would not show apart; the step is held there so that a tiny
  // spacing cannot make the walk endless.
  const double pixel = ctx.m_pMapping ? std::fabs(ctx.m_pMapping->PixelsToLengthX(1)) : 0.0;
  for (const CLinetypeSymbolItem& item : lt.m_Symbols) {
    if (!item.m_pSymbol) return false;
    const double start = ratio * item.m_dOffset, size = ratio * item.m_dScale;
    double spacing = ratio * item.m_dSpacing;
    // Zero or negative spacing passes unchanged, because the loops below take it to mean a single
    // symbol. A spacing of 0.002 with a pixel of 0.05 becomes 0.05.
    if (spacing > 0.0) spacing = std::max({spacing, pixel, kMinSymbolStep});
    // False once the list has laid all the symbols it may.
    auto place = [&](double x, double y, double angle) {
      if (!list.TakeDashStep()) return false;
      item.m_pSymbol->AddFittedShapesRotated(list, x, y, size, angle, 0.0, 0.0);
      return true;
    };
    switch (m_nKind) {
      case KIND_LINE: {
        CPoint2D a, b;
        if (!GetPathStartPoint(m_pPath.get(), &a) || !GetPathEndPoint(m_pPath.get(), &b)) break;
        const double len = std::hypot(b.x - a.x, b.y - a.y);
        // Too short to have a direction, and the next line divides by len. The break leaves the
        // switch only, so the next item is still tried.
        if (len < 1e-7) break;
        const double ux = (b.x - a.x) / len, uy = (b.y - a.y) / len;
        const double angle = item.m_dAngle + (item.m_bAlign ? std::atan2(uy, ux) : 0.0);
        // The end point counts: length 10, start 2 and spacing 4 place symbols at 2, 6 and 10.
        for (double t = start; t <= len; t += spacing) {
          // A spacing of 0 or less would place symbols forever: one symbol only.
          if (!place(a.x + t * ux, a.y + t * uy, angle) || !(spacing > 0.0)) break;
        }
        break;
      }
      case KIND_CIRCLE: {
        GkPoint c;
        double r = 0.0;
        if (!GkArcGetCentre(m_pPath.get(), &c) || !GkArcGetRadius(m_pPath.get(), &r) || r < 1e-7) break;
        // Distances along the circle become angles by dividing by r: radius 10, start 5 and
        // spacing 10 give 0.5, 1.5 and so on to 5.5, six symbols. The full turn itself is
        // excluded, as it is the same point as angle 0.
        for (double a = start / r; a < kTwoPi; a += spacing / r) {
          if (!place(c.x + r * std::cos(a), c.y + r * std::sin(a),
                     item.m_dAngle + (item.m_bAlign ? a + kQuarterTurn : 0.0)) ||
              !(spacing > 0.0))
            break;
        }
        break;
      }
      case KIND_ARC:
      case KIND_POLYLINE:
        PlaceSymbolsAlongPath(m_pPath.get(), item, start, spacing, ratio);
        break;
      case KIND_SPLINE:
      case KIND_ELLIPSE:
      case KIND_ELLIPTICAL_ARC:
      case KIND_SMART_SHAPE:
        PlaceSymbolsAlongPath(GetPath(0), item, start, spacing, ratio);
        break;
      case KIND_REGION:
        for (GkEdge* path : RegionOutlinePaths(*this))
          PlaceSymbolsAlongPath(path, item, start, spacing, ratio);
        break;
      default:
        break;
    }
  }
  return true;
}

// pos and before are both measured from the start of the path and carry over from piece to piece,
// so the spacing holds across corners. Two pieces of 10 with start 4 and spacing 8 get symbols at
// 4, 12 (2 into the second piece) and 20.
void CCadEntity::PlaceSymbolsAlongPath(GkEdge* path, const CLinetypeSymbolItem& item, double start,
                                       double spacing, double ratio) {
  if (!m_pDashCache || !item.m_pSymbol || !path) return;
  const double size = ratio * item.m_dScale;
  double pos = start, before = 0.0;
  for (const CSegment2D& s : SegmentsOf(*this, path)) {
    const double len = s.GetLength();
    // The tolerance keeps a symbol due exactly at the end from being lost to rounding. One that
    // falls on a corner is laid here, with this piece's direction, and pos then moves past it.
    while (pos <= before + len + 1e-7) {
      if (!m_pDashCache->TakeDashStep()) return;
      const double d = pos - before;
      double x = s.endX, y = s.endY;
      s.PointAtDistance(d, &x, &y);
      double tangent = 0.0;
      if (s.IsArc()) {
        // The distance turned into an angle, against the sign for a clockwise sweep: radius 10,
        // start angle 0 and d = 5 give -0.5, and the tangent is a further quarter turn back, about
        // -2.07.
        const double a = s.startAngle + (s.sweep >= 0.0 ? 1.0 : -1.0) * d / s.radius;
        tangent = a + (s.sweep >= 0.0 ? kQuarterTurn : -kQuarterTurn);
      } else {
        tangent = std::atan2(s.endY - s.startY, s.endX - s.startX);
      }
      item.m_pSymbol->AddFittedShapesRotated(*m_pDashCache, x, y, size,
                                             item.m_dAngle + (item.m_bAlign ? tangent : 0.0), 0.0, 0.0);
      // Written as a negation so that a NaN spacing also ends after one symbol.
      if (!(spacing > 0.0)) return;
      pos += spacing;
    }
    before += len;
  }
}
