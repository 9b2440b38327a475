// The zoom history of the CAD view.
#include "cad/view/ViewHistory.h"

#include <algorithm>
#include <cmath>

// For two views of 100 by 50, a sideways shift of 2 changes left and right, so d / m is 4 / 100 =
// 0.04 and they match; a shift of 3 gives 0.06 and they differ.
bool AreViewRectsEqual(const CExtents2D& a, const CExtents2D& b) {
  const double d = std::fabs(a.left - b.left) + std::fabs(a.top - b.top) + std::fabs(a.right - b.right) +
                   std::fabs(a.bottom - b.bottom);
  if (d < 1e-7) return true;
  const double m =
      std::max({std::fabs(a.Width()), std::fabs(a.Height()), std::fabs(b.Width()), std::fabs(b.Height())});
  return m < 1e-7 || d / m < 0.05;
}

int CViewHistory::Push(const CExtents2D& rect) {
  if (!m_Records.empty() && AreViewRectsEqual(m_Records.front()->m_rect, rect)) return 0;
  // Trimming before the insertion keeps the list within kMaxRecords.
  if (m_Records.size() >= kMaxRecords) m_Records.pop_back();
  m_Records.push_front(std::make_unique<CViewRecord>(rect));
  return 1;
}

bool CViewHistory::PopPrevious(const CExtents2D& current, CExtents2D& result) {
  while (!m_Records.empty()) {
    if (!AreViewRectsEqual(m_Records.front()->m_rect, current)) {
      result = m_Records.front()->m_rect;
      return true;
    }
    // Only entries matching the current view are lost.
    m_Records.pop_front();
  }
  return false;
}
