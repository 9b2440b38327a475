// Region offsets: the cleaned region offset over a ladder of kernel resolutions, the acceptance
// test on the area of the result, and the appending of the results as regions or polylines.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

#include "drawing/geometry/EntityBuffer.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOffset.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPrecisionScope.h"
#include "kernel/GkProfileMeasure.h"
#include "kernel/GkRegionBuild.h"
#include "shell/Globals.h"

namespace {

double RegionArea(const GkRegion* region) {
  double sum = 0.0;
  for (GkListNode* n = GkListFirst(region->profiles); n; n = GkListNext(n)) {
    const GkProfile* p = static_cast<const GkProfile*>(GkListData(n));
    if (p && p->closed) sum += GkProfileArea(p);
  }
  // The absolute value is taken once, after summing, so profile areas of opposite sign reduce each
  // other. Open profiles count for nothing.
  return std::fabs(sum);
}

double ListArea(const GkList* regions) {
  double sum = 0.0;
  for (GkListNode* n = GkListFirst(regions); n; n = GkListNext(n))
    sum += RegionArea(static_cast<const GkRegion*>(GkListData(n)));
  return std::fabs(sum);
}

// The area an offset by d adds (d > 0) or takes away: the boundary length times |d| with the
// corners' disc; islands move the other way.
double ExpectedAreaChange(const GkRegion* source, double d) {
  double delta = 0.0;
  bool first = true;
  for (GkListNode* n = GkListFirst(source->profiles); n; n = GkListNext(n)) {
    const GkProfile* p = static_cast<const GkProfile*>(GkListData(n));
    // The first profile is taken as the contour and the others as islands. Growing the region
    // shrinks its islands, and both add area, so each term is added to delta while only the sign
    // of e differs.
    const double e = first ? d : -d;
    first = false;
    const double l = GkProfileLength(p, nullptr, nullptr);
    // For a 10 by 10 square, d = 1 gives 40 + π = 43.14, and d = -1 gives 40 - π = 36.86.
    delta +=
        e > 0.0 ? l * std::fabs(e) + std::numbers::pi * e * e : l * std::fabs(e) - std::numbers::pi * e * e;
  }
  return delta;
}

// A cleaned copy's boundaries as kernel edges (the caller's).
GkEdgeListOwner BoundaryEdges(const CCadEntity& region) {
  // Simplifying, removing spikes and snapping all change the entity, so they run on a copy and the
  // caller's region stays as it is.
  CCadEntity copy(-1);
  copy.CopyFrom(region);
  const double tol = g_dDrawingTolerance;
  SimplifyRegion(copy, tol);
  RemoveRegionSpikes(copy, 1e-7);
  SnapClosingVertex(copy);
  GkEdgeListOwner edges(GkListNew());
  if (!edges) return nullptr;
  // The contour is appended ahead of the islands, and the list receives copies, because copy and
  // its paths end with this function.
  if (GkEdge* contour = copy.GetPath(1)) GkListAppend(edges.get(), GkEdgeCopy(contour));
  for (int i = 0; i < GetIslandCount(copy); ++i) {
    CCadEntity* island = GetIsland(copy, i);
    SimplifyPolyline(*island, tol);
    RemoveSpikes(*island, 1e-7);
    SnapClosingVertex(*island);
    if (GkEdge* path = island->GetPath(1)) GkListAppend(edges.get(), GkEdgeCopy(path));
  }
  return edges;
}

void CopyRegionStyle(const CCadEntity& from, CCadEntity& to) {
  to.SetLayer(from.GetLayer());
  to.SetColor(from.GetColor());
  const CRegionData* src = GetRegionData(from);
  CRegionData* dst = GetRegionData(to);
  // Layer and colour are already set at this point. The fill and hatch settings follow only when
  // both entities carry region data.
  if (!src || !dst) return;
  dst->m_nFillColor = src->m_nFillColor;
  dst->m_nTransparency = src->m_nTransparency;
  dst->m_nHatchStyle = src->m_nHatchStyle;
  dst->m_dHatchAngle = src->m_dHatchAngle;
  dst->m_dHatchScale = src->m_dHatchScale;
}

// A polyline with the region's style and the boundary path.
void AppendBoundaryPolyline(const CCadEntity& region, GkEdge* path, CRBKCurves& target) {
  if (!path) return;
  CCadEntity* line = target.AddNew(nullptr);
  const int32_t id = line->GetId();
  line->CopyFrom(region);
  // CopyFrom brings the whole region over, so the id that AddNew assigned is saved beforehand and
  // put back here. The region data is then dropped, as the entity turns into a polyline.
  line->SetId(id);
  line->m_pData.reset();
  line->SetPath(path, true, KIND_POLYLINE);
}

}  // namespace

// Adds up boundary lengths, not areas. OffsetRegionContours uses the sum to rank results that
// failed the area test.
double MeasureOffsetResult(const GkList* result) {
  double sum = 0.0;
  for (GkListNode* n = GkListFirst(result); n; n = GkListNext(n)) {
    const GkRegion* region = static_cast<const GkRegion*>(GkListData(n));
    double lengths = 0.0;
    for (GkListNode* pn = GkListFirst(region->profiles); pn; pn = GkListNext(pn)) {
      const GkProfile* p = static_cast<const GkProfile*>(GkListData(pn));
      if (p && p->closed) lengths += GkProfileLength(p, nullptr, nullptr);
    }
    sum += std::fabs(lengths);
  }
  return sum;
}

// Accepts a result when its area moved in the right direction by less than 1.05 times the expected
// change. A 10 by 10 square offset by 1 must end between 100 and about 145.3; offset by -1 it must
// end between about 61.3 and 100.
bool CheckOffsetResult(const CCadEntity& region, const GkRegion* source, const GkList* result, double d) {
  const bool empty = !GkListFirst(result);
  const double a0 = RegionArea(source);
  const double delta = ExpectedAreaChange(source, d);
  if (d > 0.0) {
    if (empty) return false;
    const double a1 = ListArea(result);
    return a1 > a0 && a1 < a0 + 1.05 * delta;
  }
  if (empty) {
    const double w = 2.0 * std::fabs(d) - 1e-7;
    const CExtents2D ext = region.GetExtents();
    // An inward offset that consumes the region is a valid empty result. For the 10 by 10 square,
    // d = -6 gives w of nearly 12, wider than the square. If neither side is below w, the empty
    // result still has to pass the area test as area 0.
    if (ext.Width() < w || ext.Height() < w) return true;
  }
  const double a1 = empty ? 0.0 : ListArea(result);
  return a1 < a0 && a1 > a0 - 1.05 * delta;
}

// Returns null for a wrong kind, a distance that is not finite or a missing edge list, but an
// empty list when no source region could be built. The caller must not read a filled list as an
// accepted one, since the best rejected result is returned too.
GkRegionListOwner OffsetRegionContours(const CCadEntity& region, double d, bool collector, int* attempts) {
  if (attempts) *attempts = 0;
  if (region.GetType() != KIND_REGION || !std::isfinite(d)) return nullptr;
  GkRegionOwner source;
  {
    const GkEdgeListOwner edges = BoundaryEdges(region);
    if (!edges) return nullptr;
    // The source is built once, before the resolution changes below, and every attempt offsets
    // this same region.
    source.reset(GkRegionFromEdges(edges.get(), nullptr, 1e-7));
  }
  if (!source) return GkRegionListOwner(GkListNew());
  const GkOffsetCollectorOwner options(collector ? GkOffsetCollectorNew(nullptr, 1) : nullptr);
  GkRegionListOwner best;
  {
    GkPrecisionScope precision;
    GkSetToleranceFactor(10.0);
    // The order is part of the method: 1e-6 first, then finer steps, and the two coarser ones
    // last. The first accepted result ends the loop, so later resolutions are tried only after a
    // rejection.
    for (const double resolution : {1e-6, 1e-7, 1e-8, 1e-9, 1e-5, 1e-4}) {
      GkSetResolution(resolution);
      if (attempts) ++*attempts;
      GkRegionListOwner result(GkRegionOffset(source.get(), d, options.get(), nullptr));
      if (!result) result.reset(GkListNew());
      if (!result) continue;
      if (CheckOffsetResult(region, source.get(), result.get(), d)) {
        best = std::move(result);
        break;
      }
      // Among rejected results the one with the longest total boundary is kept, and a tie goes to
      // the later attempt. An accepted result replaces it without any comparison.
      if (best && MeasureOffsetResult(result.get()) < MeasureOffsetResult(best.get())) continue;
      best = std::move(result);
    }
  }
  return best ? std::move(best) : GkRegionListOwner(GkListNew());
}

bool OffsetRegion(const CCadEntity& region, CRBKCurves& target, double d, int mode, bool collector) {
  if (region.GetType() != KIND_REGION || !std::isfinite(d)) return false;
  // A distance this small skips the kernel altogether and appends the region's boundaries
  // unchanged, either as one region or as separate polylines.
  if (std::fabs(d) < 1e-7) {
    if (mode == 1) {
      target.AddCopy(region, nullptr, CRBKCurves::kCurrentLayer);
    } else {
      AppendBoundaryPolyline(region, region.GetPath(1), target);
      for (int i = 0; i < GetIslandCount(region); ++i)
        AppendBoundaryPolyline(region, GetIsland(region, i)->GetPath(0), target);
    }
    return true;
  }
  const GkRegionListOwner result = OffsetRegionContours(region, d, collector);
  // Remembers where the new entities begin, so that styles are applied only to what this call
  // appended and the return value can tell whether anything was.
  const int before = target.GetSize();
  if (mode == 1) {
    AddRegionsFromKernel(target, result.get());
    for (int i = before; i < target.GetSize(); ++i) CopyRegionStyle(region, *target.GetAt(i));
  } else {
    // The kernel regions are first built in a separate collection, so that only their boundaries
    // reach the target. For each piece the islands are appended before the contour.
    CRBKCurves work(CRBKCurves::SharingTables{target});
    AddRegionsFromKernel(work, result.get());
    for (int r = 0; r < work.GetSize(); ++r) {
      CCadEntity* piece = work.GetAt(r);
      if (!GetRegionData(*piece)) continue;
      piece->SortRegionIslands(true);
      for (int i = 0; i < piece->GetIslandCount(); ++i)
        target.AddCopy(*piece->GetIsland(i), nullptr, CRBKCurves::kCurrentLayer);
      CCadEntity* contour = target.AddNew(nullptr);
      SetPolylinePath(*contour, piece->GetPath(1), false);
    }
  }
  // An offset that left nothing has not produced a result, even when the kernel accepted it.
  return target.GetSize() > before;
}

bool OffsetToList(const CCadEntity& region, CRBKCurves& target, double d, bool collector) {
  return OffsetRegion(region, target, d, 1, collector);
}

bool OffsetRegionAsPolylines(const CCadEntity& region, CRBKCurves& target, double d, bool collector) {
  return OffsetRegion(region, target, d, 0, collector);
}
