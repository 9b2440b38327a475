// CViewHistory: the zoom history of a CAD view, newest first, at most 101 rectangles.
#pragma once

#include <list>
#include <memory>

#include "documents/DocumentBlocks.h"
#include "drawing/model/Extents2D.h"

// Whether two view rectangles count as the same view: the sum d of the absolute differences of
// their coordinates is below 1e-7, or below 5 percent of the larger side M of either (or M is
// below 1e-7).
bool AreViewRectsEqual(const CExtents2D& a, const CExtents2D& b);

class CViewHistory {
 public:
  static constexpr size_t kMaxRecords = 101;

  // 0 when the rectangle equals the newest entry; otherwise the oldest goes when more than 100
  // are held and the rectangle becomes the newest: 1.
  int Push(const CExtents2D& rect);
  // Drops the newest entries equal to current; the first different one is the result and stays.
  // False when the history runs empty.
  bool PopPrevious(const CExtents2D& current, CExtents2D& result);
  bool IsEmpty() const { return m_Records.empty(); }
  size_t GetCount() const { return m_Records.size(); }
  void RemoveAll() { m_Records.clear(); }
  // Newest first.
  const std::list<std::unique_ptr<CViewRecord>>& GetRecords() const { return m_Records; }

 private:
  std::list<std::unique_ptr<CViewRecord>> m_Records;
};
