// The region record (kind 12): contour path on the entity, islands as owned polyline entities,
// and the region's hatch and fill style; with the operations that make, copy and read regions.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "cad/model/CadEntity.h"
#include "cad/model/Point2D.h"

struct GkList;

class CRegionData : public CEntityData {
 public:
  // Hatch origin.
  CPoint2D m_ptReference;
  double m_dHatchScale = 1.0;
  double m_dHatchAngle = 0.0;
  int32_t m_nHatchStyle = -1;
  int32_t m_nFillColor = -1;
  // Percent, 0..100.
  int32_t m_nTransparency = 0;
  // Cleared when vertices move; the bounds are recomputed on next use.
  bool m_bHatchBoundsValid = false;
  std::vector<std::unique_ptr<CCadEntity>> m_Islands;

  int GetIslandCount() const { return static_cast<int>(m_Islands.size()); }
  // Null outside 0..count-1.
  CCadEntity* GetIsland(int index) const;
};

// The region data of a region entity; null for other kinds.
CRegionData* GetRegionData(CCadEntity& e);
// 0 and null for other kinds.
int GetIslandCount(CCadEntity& e);
CCadEntity* GetIsland(CCadEntity& e, int index);

// Deep copy of source into target, a region's islands and style included (the entity copy does
// not carry region data).
void CopyEntity(CCadEntity& target, const CCadEntity& source);

// Makes the entity a region whose contour is a copy of the closed curve's polyline path (a
// circle as two half arcs). With check, a curve that is not a simple closed path is refused.
// 0, the entity left reset, on failure.
int MakeRegion(CCadEntity& e, CCadEntity& curve, bool check);
// Adds a copy of the closed polyline as an island; with check it must lie inside the contour and
// clear of the other islands. 0 when refused.
int AddRegionIsland(CCadEntity& e, CCadEntity& island, bool check);
// Resets the target and makes it a closed polyline for the entity: a circle as two half arcs,
// polylines, regions and closed kinds whose display path is a polyline as a copy of that path.
// 0, the target reset, for other entities.
int MakeContourPolyline(CCadEntity& e, CCadEntity& target);
// Appends a copy with a new id (layer code as CRBKCurves::AddCopy), a region with its islands.
// Returns its index.
int AppendEntityCopy(CRBKCurves& list, const CCadEntity& source, int layer);
