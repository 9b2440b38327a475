// The printer page grid over a printing area.
#include "drawing/model/PrintTiling.h"

CPrintTiling::CPrintTiling(CPoint2D centre, double areaWidth, double areaHeight, double tileWidth,
                           double tileHeight, bool landscape, double overlapX, double overlapY,
                           bool continuousPaper, bool centred, double offsetX, double offsetY)
    : m_ptCentre(centre),
      m_dAreaWidth(areaWidth),
      m_dAreaHeight(areaHeight),
      m_dTileWidth(tileWidth),
      m_dTileHeight(tileHeight),
      m_dOverlapX(overlapX),
      m_dOverlapY(overlapY),
      m_bCentred(centred),
      m_dOffsetX(offsetX),
      m_dOffsetY(offsetY) {
  if (continuousPaper) {
    if (landscape)
      m_dOverlapX = 0.0;
    else
      m_dOverlapY = 0.0;
  }
  m_dStepX = tileWidth - m_dOverlapX;
  m_dStepY = tileHeight - m_dOverlapY;
}

int CPrintTiling::CountTiles(double area, double step, double overlap) {
  // A tile that does not reach past its overlap would need endless pages.
  if (!(step > 1e-7)) return 1;
  const double n = (area - overlap) / step + 0.99;
  if (!(n >= 1.0)) return 1;
  // Held far below the int range; a grid that large is never printed.
  return n > 1e6 ? 1000000 : static_cast<int>(n);
}

double CPrintTiling::GetOffsetX() const {
  return m_bCentred ? (m_dAreaWidth - (m_dStepX * GetNumTilesX() + m_dOverlapX)) / 2.0 : m_dOffsetX;
}

double CPrintTiling::GetOffsetY() const {
  return m_bCentred ? (m_dAreaHeight - (m_dStepY * GetNumTilesY() + m_dOverlapY)) / 2.0 : m_dOffsetY;
}

CExtents2D CPrintTiling::GetArea() const {
  CExtents2D area;
  area.left = m_ptCentre.x - m_dAreaWidth / 2.0;
  area.right = m_ptCentre.x + m_dAreaWidth / 2.0;
  area.bottom = m_ptCentre.y - m_dAreaHeight / 2.0;
  area.top = m_ptCentre.y + m_dAreaHeight / 2.0;
  return area;
}
