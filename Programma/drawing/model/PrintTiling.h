// CPrintTiling: the grid of printer pages laid over a printing area.
#pragma once

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"

class CPrintTiling {
 public:
  // All lengths in one unit. On continuous paper the overlap along the paper is zero (X when
  // landscape, else Y). The fixed offsets place the grid when it is not centred.
  CPrintTiling(CPoint2D centre, double areaWidth, double areaHeight, double tileWidth, double tileHeight,
               bool landscape, double overlapX, double overlapY, bool continuousPaper, bool centred,
               double offsetX, double offsetY);

  // int((area - overlap) / (tile - overlap) + 0.99), at least 1; 1 when a tile is no larger than
  // its overlap.
  int GetNumTilesX() const { return CountTiles(m_dAreaWidth, m_dStepX, m_dOverlapX); }
  int GetNumTilesY() const { return CountTiles(m_dAreaHeight, m_dStepY, m_dOverlapY); }
  // Tile size less the overlap.
  double GetStepX() const { return m_dStepX; }
  double GetStepY() const { return m_dStepY; }
  // Centred: (area - (step * count + overlap)) / 2; else the fixed offset.
  double GetOffsetX() const;
  double GetOffsetY() const;
  // The area centred on the centre point.
  CExtents2D GetArea() const;
  double GetTileWidth() const { return m_dTileWidth; }
  double GetTileHeight() const { return m_dTileHeight; }
  // After the continuous-paper rule.
  double GetOverlapX() const { return m_dOverlapX; }
  double GetOverlapY() const { return m_dOverlapY; }

 private:
  static int CountTiles(double area, double step, double overlap);

  CPoint2D m_ptCentre;
  double m_dAreaWidth, m_dAreaHeight;
  double m_dTileWidth, m_dTileHeight;
  double m_dOverlapX, m_dOverlapY;
  double m_dStepX, m_dStepY;
  bool m_bCentred;
  double m_dOffsetX, m_dOffsetY;
};
