// Buffering of entity sets through GEOS and region subtraction through the kernel.
#include "drawing/geometry/EntityBuffer.h"

#include <exception>
#include <memory>
#include <vector>

#include "drawing/geometry/GeosConvert.h"
#include "drawing/geometry/ProfileConvert.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "kernel/GkBoolean.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfile.h"
#include "kernel/GkRegionBuild.h"

namespace {

// GEOS type ids: 0 point .. 3 polygon are single geometries, 4 multi point .. 7 collection.
constexpr int kLastSingleType = 3;
constexpr int kLastCollectionType = 7;

// The entity is added first and filled in place; on failure it is still the last one, so
// RemoveLast takes away exactly that entity.
bool AddOne(GEOSContextHandle_t ctx, const GEOSGeometry* g, CRBKCurves& target) {
  CCadEntity* e = target.AddNew(nullptr);
  if (e && g && GeosToCurves(ctx, g, e)) return true;
  if (e) target.RemoveLast();
  return false;
}

}  // namespace

int AddGeosGeometryTo(GEOSContextHandle_t ctx, const GEOSGeometry* g, CRBKCurves& target) {
  if (!g) return 0;
  const int type = GEOSGeomTypeId_r(ctx, g);
  // GEOS answers -1 when it cannot tell the type, which is turned away here along with types above
  // 7.
  if (type < 0 || type > kLastCollectionType) return 0;
  if (type <= kLastSingleType) return AddOne(ctx, g, target) ? 1 : 0;
  const int n = GEOSGetNumGeometries_r(ctx, g);
  int result = 1;
  // A member that fails lowers the result to 0 but does not stop the others. Members stay owned by
  // the collection and are not destroyed here.
  for (int i = 0; i < n; ++i)
    if (!AddOne(ctx, GEOSGetGeometryN_r(ctx, g, i), target)) result = 0;
  return result;
}

// The list is emptied before the source is read, so the two must be different lists. Each entity
// is buffered on its own and the outlines are not united: two overlapping circles give two
// outlines.
int BufferEntities(CRBKCurves& list, CRBKCurves* source, double distance, int segments, bool selectedOnly) {
  if (!source) return 0;
  list.RemoveAll();
  CGeosContext geos;
  GEOSContextHandle_t ctx = geos.Handle();
  int result = 0;
  try {
    for (int i = 0; i < source->GetSize(); ++i) {
      CCadEntity* e = source->GetAt(i);
      if (!e || (selectedOnly && !e->IsSelected())) continue;
      GEOSGeometry* g = CurveToGeos(ctx, *e);
      if (!g) continue;
      GEOSGeometry* b = GEOSBuffer_r(ctx, g, distance, segments);
      if (b) {
        result = AddGeosGeometryTo(ctx, b, list);
        // Geometries returned by GEOS belong to the caller: the buffer is released once its curves
        // are made, and the input after it.
        GEOSGeom_destroy_r(ctx, b);
      }
      GEOSGeom_destroy_r(ctx, g);
    }
  } catch (const std::exception&) {
    // A fault inside one conversion ends the run with what was made so far.
  }
  return result;
}

void CollectKernelRegions(CRBKCurves& source, GkList* output) {
  if (!output) return;
  for (int i = 0; i < source.GetSize(); ++i) {
    CCadEntity* e = source.GetAt(i);
    if (!e || e->GetType() != KIND_REGION || e->IsDeleted()) continue;
    // A new edge list for each entity keeps the contours of different regions from being chained
    // together. It is filled with copies, so the entity keeps its own paths.
    const GkEdgeListOwner edges(GkListNew());
    if (!edges) return;
    if (GkEdge* contour = e->GetPath(1)) GkListAppend(edges.get(), GkEdgeCopy(contour));
    for (int k = 0; k < GetIslandCount(*e); ++k)
      if (GkEdge* path = GetIsland(*e, k)->GetPath(1)) GkListAppend(edges.get(), GkEdgeCopy(path));
    GkRegionListFromEdges(edges.get(), nullptr, 1e-7, output);
  }
}

// Returns 1 also when nothing is left after the subtraction or there was nothing to subtract from;
// the list then gains no entities.
int SubtractRegions(CRBKCurves& list, CRBKCurves* minuend, CRBKCurves* subtrahend) {
  const GkRegionListOwner ra(GkListNew());
  const GkRegionListOwner rb(GkListNew());
  if (!ra || !rb) return 0;
  if (minuend) CollectKernelRegions(*minuend, ra.get());
  if (subtrahend) CollectKernelRegions(*subtrahend, rb.get());
  // Every result is gathered first: a subtraction that lost part of its result leaves the list as it was.
  const GkRegionListOwner results(GkListNew());
  if (!results) return 0;
  int32_t status = GK_BOOL_OK;
  for (GkListNode* n = GkListFirst(ra.get()); n; n = GkListNext(n)) {
    const GkRegion* r = static_cast<const GkRegion*>(GkListData(n));
    // Every minuend region gets fresh copies of all subtrahend regions, so rb stays as collected
    // for the next round whatever the subtraction does with its operands.
    const GkRegionListOwner copies(GkListNew());
    if (!copies) return 0;
    for (GkListNode* m = GkListFirst(rb.get()); m; m = GkListNext(m)) {
      GkRegion* copy = GkRegionCopy(static_cast<const GkRegion*>(GkListData(m)));
      if (!copy || !GkListAppend(copies.get(), copy)) {
        // The copy has not joined the list that would free it, so it is released by hand.
        GkRegionFree(copy);
        return 0;
      }
    }
    if (!GkRegionsSubtract(r, copies.get(), results.get(), &status) || status != GK_BOOL_OK) return 0;
  }
  AddRegionsFromKernel(list, results.get());
  return 1;
}

int AddRegionsFromKernel(CRBKCurves& list, const GkList* regions) {
  int added = 0;
  for (GkListNode* node = GkListFirst(regions); node; node = GkListNext(node)) {
    const GkRegion* region = static_cast<const GkRegion*>(GkListData(node));
    if (!region) continue;
    std::vector<std::unique_ptr<CCadEntity>> converted;
    for (GkListNode* pn = GkListFirst(region->profiles); pn; pn = GkListNext(pn)) {
      auto piece = std::make_unique<CCadEntity>(-1);
      ProfileToEntity(static_cast<const GkProfile*>(GkListData(pn)), *piece);
      // Profiles that gave no path are dropped before an entity is added, so a region without
      // usable profiles adds nothing.
      if (piece->GetPath(1)) converted.push_back(std::move(piece));
    }
    if (converted.empty()) continue;
    CCadEntity* e = list.AddNew(nullptr);
    if (!e) continue;
    ++added;
    const bool asRegion = converted.front()->IsClosed() && e->MakeRegion(*converted.front(), false);
    if (!asRegion) {
      // The pieces are built with id -1; the id the list gave the new entity is put back after the
      // copy.
      const int32_t id = e->GetId();
      e->CopyFrom(*converted.front());
      e->SetId(id);
    }
    for (size_t k = 1; k < converted.size(); ++k) {
      CCadEntity& piece = *converted[k];
      // An island becomes part of e and is not counted. A closed contour with one closed hole and
      // one open profile therefore gives 2: the region and the open curve. If the first profile
      // makes no region, the same three profiles give 3.
      if (asRegion && piece.IsClosed()) {
        e->AddRegionIsland(piece, false);
      } else {
        list.AddCopy(piece, nullptr, CRBKCurves::kCurrentLayer);
        ++added;
      }
    }
  }
  return added;
}
