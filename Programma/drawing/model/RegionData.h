// CRegionData: the per-kind data of a region (kind 12): the islands as owned closed polylines, the
// fill and hatch settings, the inner seed point and the cached hatch lines. The contour is the
// entity's own polyline path.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"

class CRBKCurves;
class CShapeRecordList;
class CTransform2D;

// Validity states of the seed point's flag.
inline constexpr uint8_t kSeedNeverComputed = 0;
inline constexpr uint8_t kSeedValid = 1;
inline constexpr uint8_t kSeedStale = 255;

class CRegionData : public CEntityData {
 public:
  CRegionData();
  ~CRegionData() override;
  CRegionData(const CRegionData&) = delete;
  // Copies the settings and the seed (with its flag) and deep-copies the islands; the hatch cache
  // is dropped, never copied.
  CRegionData& operator=(const CRegionData& source);

  std::unique_ptr<CEntityData> Clone() const override;
  // Settings, the owner's contour path, the islands' paths (an island that is no single polyline
  // is left out).
  void Write(platform::CBinaryStream& file, const CCadEntity& owner, std::string_view version) const override;
  bool Read(platform::CBinaryStream& file, CCadEntity& owner, const CEntityReadContext& context) override;
  // The islands and the seed point.
  void TransformPoints(const CPlaneStep& step) override;

  // 0 without a list.
  int GetIslandCount() const;
  // Null without a list or outside 0..count-1.
  CCadEntity* GetIsland(int index) const;
  // Appends the curve as an island: converted into a contour where its kind allows (normalised
  // about its start), else a copy of the curve with linetype -1. With check the curve must be a
  // simple closed curve. Makes a valid seed stale. 1, or 0 when refused.
  int AddIsland(CCadEntity& curve, bool check, bool processArcs, double arcParam);
  // An empty entity with the list's next id at the end of the list (made when missing); 1.
  int AddEmptyIsland();
  bool IsSeedValid() const { return m_ptSeed.flag == kSeedValid; }
  void GetSeedPoint(CPoint2D& out) const { out = m_ptSeed; }
  void SetSeedPoint(const CPoint2D& p) { m_ptSeed = p; }
  // By enclosed area, ascending or descending.
  void SortIslands(bool ascending);
  void FreeHatchCache();

  // An inner point (the hatch seed written to DXF); its flag is the validity state.
  CPoint2D m_ptSeed{0.0, 0.0, kSeedNeverComputed};
  // -1: the entity's own colour.
  int16_t m_nFillColor = -1;
  uint8_t m_bOutline = 1;
  // Percent, 0 opaque .. 100 invisible.
  uint8_t m_nTransparency = 0;
  // Index into the drawing's hatch styles; -1 solid fill.
  int16_t m_nHatchStyle = -1;
  double m_dHatchScale = 1.0;
  // Radians, added to every pattern line's angle.
  double m_dHatchAngle = 0.0;
  // Hatch lines in world coordinates; derived, never copied or stored.
  std::unique_ptr<CShapeRecordList> m_pHatchCache;
  // What the hatch cache was laid for: the world box its lines cover, the pixel size of that
  // pass, the pattern lines drawn as a fill (closer than a pixel), and whether it left anything
  // out of the whole hatch (then a pass at another zoom or out of the box lays it again).
  CExtents2D m_hatchCacheBox;
  double m_dHatchCachePixel = 0.0;
  std::vector<int> m_hatchFilledLines;
  // The pattern lines whose dashes were laid solid (a pattern shorter than a pixel).
  std::vector<int> m_hatchSolidLines;
  bool m_bHatchCachePartial = false;
  // Closed polylines (kind 6); made on first use.
  std::unique_ptr<CRBKCurves> m_pIslands;
};

// The region data of a region entity; null for other kinds.
CRegionData* GetRegionData(CCadEntity& e);
const CRegionData* GetRegionData(const CCadEntity& e);
// 0 and null for other kinds.
inline int GetIslandCount(const CCadEntity& e) { return e.GetIslandCount(); }
inline CCadEntity* GetIsland(const CCadEntity& e, int index) { return e.GetIsland(index); }
// The islands and the seed point follow the transform of the region's contour; the islands'
// caches go.
void TransformRegionData(CRegionData& data, const CTransform2D& t);

// Resets dst and makes it the closed contour that the curve stands for: a circle as two half arcs
// counter-clockwise from its rightmost point; polylines, regions (their contour), texts, images
// and attributes as a copy of their path; splines, ellipses and smart shapes as their flattened
// path; other kinds leave dst empty (kind 0) and the callers use the curve itself. With
// processArcs the contour's arc segments are processed with arcParam. Returns 1.
int ConvertCurveToContour(CCadEntity& src, CCadEntity& dst, bool processArcs, double arcParam);
