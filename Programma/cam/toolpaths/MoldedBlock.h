// CMoldedBlock: a height grid of the stock that tools are pressed into along their final-pass
// cuts, with the tool's radial and quarter height tables that make one pressing cheap.
#pragma once

#include <cstddef>
#include <memory>

#include "drawing/model/Extents2D.h"
#include "drawing/model/WorldToPixel.h"

class CCadEntity;
namespace platform {
class CBinaryStream;
}

class CMoldedBlock {
 public:
  // Profiles are sampled at most this many times plus one per tool.
  static constexpr int kMaxSamples = 1000;

  CMoldedBlock();
  virtual ~CMoldedBlock();
  CMoldedBlock(const CMoldedBlock&) = delete;
  CMoldedBlock& operator=(const CMoldedBlock&) = delete;

  // A grid of trunc(width x cellsPerUnit + 0.5) columns and trunc(height x cellsPerUnit + 0.5)
  // rows over the rectangle, every node at the thickness. No grid (and still 1) when either count
  // is 0; 0, the block cleared, when the counts are out of range or the grid cannot be allocated.
  int Init(const CExtents2D& rect, double thickness, double cellsPerUnit);
  // True while a grid exists.
  bool IsValid() const { return m_pHeights != nullptr; }
  // Forgets the grid, the rectangle and the tool.
  void Clear();

  // The tool for the following pressings: a copy of its profile curve (x the distance from the
  // axis, y the height above the tip), its diameter and whether it is a straight slot drill.
  // The tables are rebuilt on the next pressing.
  void SetTool(const CCadEntity& profile, double diameter, bool straight);
  // Lowers every grid node that the tool tip at (x, y, z) reaches to the tool surface above it.
  // Nothing outside the reach rectangle, without a grid or without a usable tool.
  void MoldAt(double x, double y, double z);
  // The height of node (i, j); false outside the grid.
  bool GetHeight(int i, int j, float* height) const;

  // Tag "v1.00", columns, rows, thickness, left, right, bottom, top, then the heights row by row
  // from the bottom (none without a grid). 1.
  int Write(platform::CBinaryStream& file) const;

  int GetColumns() const { return m_nColumns; }
  int GetRows() const { return m_nRows; }
  double GetThickness() const { return m_dThickness; }
  const CExtents2D& GetRect() const { return m_rect; }
  // The world size of one column.
  double GetCellLength() const;
  double GetToolDiameter() const { return m_dToolDiameter; }
  bool IsStraightTool() const { return m_bStraight; }
  int GetRadiusInCells() const { return m_nRadiusCells; }
  // 0 until the tables of the current tool are built.
  int GetSampleCount() const { return m_nSamples; }
  double GetSampleStep() const { return m_dSampleStep; }
  // The lowest profile height at radius k x sample step (k = 0 .. N); the out-of-reach height
  // beyond, or without tables.
  float GetRadialHeight(int k) const;

 private:
  bool BuildToolTables();
  // The lowest height of the profile on the vertical at x, or the out-of-reach height.
  float LowestProfileHeight(double x) const;
  float OutOfReach() const;
  // Nearest column / row of a world coordinate.
  int NearestColumn(double x) const;
  int NearestRow(double y) const;

  CWorldToPixel m_cells;
  CExtents2D m_rect;
  int m_nColumns = 0;
  int m_nRows = 0;
  double m_dThickness = 0.0;
  std::unique_ptr<float[]> m_pHeights;

  std::unique_ptr<CCadEntity> m_pProfile;
  double m_dToolDiameter = 0.0;
  int m_nRadiusCells = 0;
  bool m_bStraight = false;
  int m_nSamples = 0;
  CExtents2D m_rcReach;
  double m_dSampleStep = 0.0;
  std::unique_ptr<float[]> m_pRadial;
  // Rows b = 0 .. N + 1 of N + 2 entries a = 0 .. N + 1; the last row and column are out of reach.
  std::unique_ptr<float[]> m_pQuarter;
};
