// The region record and the operations that make, copy and read regions.
#include "cad/geometry/RegionData.h"

#include <cmath>
#include <numbers>

#include "cad/geometry/EntityConstruct.h"
#include "cad/geometry/EntityIntersect.h"
#include "cad/geometry/ProfileConvert.h"
#include "cad/model/RBKCurves.h"
#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkProfile.h"

// Builds, copies and reads regions, where the outer contour is the entity's own path and the
// islands and hatch settings sit in a CRegionData record attached to it. MakeRegion has to come
// first, since AddRegionIsland needs that record; both turn their input into a closed polyline
// through MakeContourPolyline. The record owns its islands, so the pointers handed out here are
// only borrowed. CopyEntity and AppendEntityCopy give a copied region islands of its own.
CCadEntity* CRegionData::GetIsland(int index) const {
  if (index < 0 || index >= GetIslandCount()) return nullptr;
  return m_Islands[index].get();
}

// Null for another kind of entity and also for a region without a record, so callers need only
// this one test.
CRegionData* GetRegionData(CCadEntity& e) {
  if (e.GetType() != KIND_REGION) return nullptr;
  return dynamic_cast<CRegionData*>(e.GetData());
}

int GetIslandCount(CCadEntity& e) {
  const CRegionData* data = GetRegionData(e);
  return data ? data->GetIslandCount() : 0;
}

CCadEntity* GetIsland(CCadEntity& e, int index) {
  const CRegionData* data = GetRegionData(e);
  return data ? data->GetIsland(index) : nullptr;
}

void CopyEntity(CCadEntity& target, const CCadEntity& source) {
  if (&target == &source) return;
  target.CopyFrom(source);
  const auto* data = source.m_nKind == KIND_REGION ? dynamic_cast<const CRegionData*>(source.m_pData.get()) : nullptr;
  if (!data) return;
  // The record is rebuilt field by field, so a field added to CRegionData must be added here too.
  // The hatch-bounds flag is not carried over; the new record starts with its own default.
  auto copy = std::make_unique<CRegionData>();
  copy->m_ptReference = data->m_ptReference;
  copy->m_dHatchScale = data->m_dHatchScale;
  copy->m_dHatchAngle = data->m_dHatchAngle;
  copy->m_nHatchStyle = data->m_nHatchStyle;
  copy->m_nFillColor = data->m_nFillColor;
  copy->m_nTransparency = data->m_nTransparency;
  for (const auto& island : data->m_Islands) {
    auto c = std::make_unique<CCadEntity>(-1);
    // The recursion gives the target separate island entities, so changing or deleting one region
    // does not touch the other.
    CopyEntity(*c, *island);
    copy->m_Islands.push_back(std::move(c));
  }
  target.m_pData = std::move(copy);
}

int AppendEntityCopy(CRBKCurves& list, const CCadEntity& source, int layer) {
  const int index = list.AddCopy(source, nullptr, layer);
  CCadEntity* copy = list.GetAt(index);
  if (copy && source.m_nKind == KIND_REGION) {
    // CopyEntity overwrites the whole entity, including the id and layer it got when it was added
    // to the list, so both are saved before and put back after.
    const int16_t keptLayer = copy->GetLayer();
    const int32_t id = copy->GetId();
    CopyEntity(*copy, source);
    copy->SetId(id);
    copy->SetLayer(keptLayer);
  }
  return index;
}

int MakeContourPolyline(CCadEntity& e, CCadEntity& target) {
  target.Reset(false, false);
  if (e.GetType() == KIND_CIRCLE) {
    GkPoint c;
    double r = 0.0;
    if (!GkArcGetData(e.GetPath(1), &c, &r, nullptr, nullptr, nullptr) || r < 1e-7) return 0;
    // Two half turns make the closed outline: with centre (5,5) and radius 2 it starts at (7,5),
    // reaches (3,5) after the first arc and is back at (7,5) after the second.
    StartPolyline(target, c.x + r, c.y);
    target.AddArc(c.x, c.y, r, 0.0, std::numbers::pi, false);
    target.AddArc(c.x, c.y, r, std::numbers::pi, std::numbers::pi, false);
    return 1;
  }
  GkEdge* path = e.GetPath(0);
  if (!path || path->kind != GK_EDGE_POLY || !e.IsClosed()) return 0;
  SetPolylinePath(target, path, false);
  return 1;
}

int MakeRegion(CCadEntity& e, CCadEntity& curve, bool check) {
  CCadEntity contour(-1);
  const int ok = MakeContourPolyline(curve, contour);
  // Done before the checks, so e ends up empty when the curve is refused.
  e.Reset(false, false);
  if (!ok || (check && !IsSimpleClosedPath(contour))) return 0;
  auto data = std::make_unique<CRegionData>();
  // Must be read while contour still has its path, because DetachPath below takes it away.
  contour.GetEndPointPt(0, &data->m_ptReference);
  e.SetPath(contour.DetachPath(), false, KIND_REGION);
  e.m_pData = std::move(data);
  e.SetModified(true);
  return 1;
}

int AddRegionIsland(CCadEntity& e, CCadEntity& island, bool check) {
  CRegionData* data = GetRegionData(e);
  if (!data) return 0;
  auto copy = std::make_unique<CCadEntity>(-1);
  if (!MakeContourPolyline(island, *copy)) return 0;
  if (check) {
    if (!IsSimpleClosedPath(*copy) || !IsInside(e, *copy)) return 0;
    for (const auto& other : data->m_Islands) {
      CPointList crossings;
      IntersectWith(*other, *copy, crossings, 0);
      // Both directions are needed, as nested outlines do not cross. With an island spanning 2 to
      // 4, a new one spanning 1 to 5 is caught only by the last test.
      if (!crossings.IsEmpty() || IsInside(*other, *copy) || IsInside(*copy, *other)) return 0;
    }
  }
  copy->SetLayer(e.GetLayer());
  data->m_Islands.push_back(std::move(copy));
  // A new hole changes the hatched area, so results computed before it are marked stale.
  data->m_bHatchBoundsValid = false;
  e.InvalidateCaches();
  return 1;
}

