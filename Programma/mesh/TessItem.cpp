// Cut segments and points of boolean working triangles and the tracing of their loops.
#include "mesh/TessItem.h"

#include <cmath>

#include "mesh/EdgeList.h"
#include "mesh/Intersect3D.h"

namespace {
// Gathers the border and cut segments of a working triangle and walks them into closed loops. Cuts
// come in by two routes: AddCutSegment and AddCutPoint filter them within a tolerance of 1e-7,
// while AddExactCut compares coordinates exactly. Both end in StoreCut, which keeps five parallel
// lists in step so that one index names a cut in each of them. CollectLoopSegments then copies
// borders and cuts into a separate loop list, and BuildLoops consumes that list, so collecting has
// to come before tracing. The list class at the end owns the items and caches their common box.
bool Same(const CPointXYZ& a, const CPointXYZ& b) { return a.ManhattanDistance(b) < 1e-7; }
// Compared with ==, so -0 equals 0 and a NaN coordinate matches nothing.
bool SameBits(const CPointXYZ& a, const CPointXYZ& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
}  // namespace

void CTessItem::AddBorderSegment(const CPoint3D& start, const CPoint3D& end) {
  Segments().borderStarts.Add(start);
  Segments().borderEnds.Add(end);
}

void CTessItem::GetBorderSegment(int i, CPoint3D& start, CPoint3D& end) const {
  start = Segments().borderStarts[i];
  end = Segments().borderEnds[i];
}

void CTessItem::GetBorderSegmentPtrs(int i, CPoint3D*& start, CPoint3D*& end) {
  start = Segments().borderStarts.GetAt(i);
  end = Segments().borderEnds.GetAt(i);
}

bool CTessItem::IsCorner(const CPoint3D& p) const {
  return Same(p, vertex[0]) || Same(p, vertex[1]) || Same(p, vertex[2]);
}

// Answers whether the cut is worth storing. A stored cut blocks only the same direction, so the
// reverse of a segment can still be added. onEdge comes back true only for a point cut lying on an
// edge.
bool CTessItem::CheckCutSegment(const CPoint3D& start, const CPoint3D& end, bool& onEdge) const {
  onEdge = false;
  for (int i = 0; i < GetCutCount(); ++i)
    if (Same(Segments().cutStarts[i], start) && Same(Segments().cutEnds[i], end)) return false;
  // Covers a cut along a whole edge and a point sitting on a corner; neither divides the triangle.
  if (IsCorner(start) && IsCorner(end)) return false;
  for (int k = 0; k < 3; ++k) {
    const CPointXYZ& a = vertex[k];
    const CPointXYZ& b = vertex[(k + 1) % 3];
    if (IsPointOnSegment(start, a, b) && IsPointOnSegment(end, a, b)) {
      // A cut with length that runs along an edge separates nothing and is refused, but a mere
      // point on the edge splits that edge and is kept.
      if (!Same(start, end)) return false;
      onEdge = true;
      return true;
    }
  }
  return true;
}

// Looks only at the ends of stored cuts, so a point in the middle of a stored segment is still
// accepted.
bool CTessItem::CheckCutPoint(const CPoint3D& point) const {
  for (int i = 0; i < GetCutCount(); ++i)
    if (Same(Segments().cutStarts[i], point) || Same(Segments().cutEnds[i], point)) return false;
  return !IsCorner(point);
}

void CTessItem::AddCutSegment(const CPoint3D& start, const CPoint3D& end, bool bothWays) {
  bool onEdge = false;
  if (CheckCutSegment(start, end, onEdge)) StoreCut(start, kUnknown, end, kUnknown);
  if (bothWays && !onEdge && CheckCutSegment(end, start, onEdge) && !onEdge)
    StoreCut(end, kUnknown, start, kUnknown);
}

void CTessItem::AddCutPoint(const CPoint3D& point) {
  if (!CheckCutPoint(point)) return;
  StoreCut(point, kUnknown, point, kUnknown);
}

void CTessItem::AddExactCut(const CPoint3D& start, int8_t startAt, const CPoint3D& end, int8_t endAt,
                            const CCutSource* source) {
  for (int i = 0; i < GetCutCount(); ++i) {
    const CPoint3D &s = Segments().cutStarts[i], &e = Segments().cutEnds[i];
    if ((SameBits(s, start) && SameBits(e, end)) || (SameBits(s, end) && SameBits(e, start))) {
      // A repeated cut keeps the direction and the end places it was first stored with; only the
      // source is added.
      if (source) Segments().cutSources[static_cast<size_t>(i)].push_back(*source);
      return;
    }
  }
  StoreCut(start, startAt, end, endAt, source);
}

void CTessItem::StoreCut(const CPoint3D& start, int8_t startAt, const CPoint3D& end, int8_t endAt,
                         const CCutSource* source) {
  Segments().cutStarts.Add(start);
  Segments().cutEnds.Add(end);
  Segments().cutStartAt.push_back(startAt);
  Segments().cutEndAt.push_back(endAt);
  // An empty source list goes in even without a source, otherwise index i would name different
  // cuts in the parallel lists.
  Segments().cutSources.emplace_back();
  if (source) Segments().cutSources.back().push_back(*source);
}

void CTessItem::GetCutLocation(int i, int8_t& startAt, int8_t& endAt) const {
  startAt = Segments().cutStartAt[static_cast<size_t>(i)];
  endAt = Segments().cutEndAt[static_cast<size_t>(i)];
}

void CTessItem::GetCutSegment(int i, CPoint3D& start, CPoint3D& end) const {
  start = Segments().cutStarts[i];
  end = Segments().cutEnds[i];
}

// Later cuts move down by one, so a loop that removes cut i must look at i again before going on.
void CTessItem::RemoveCutSegment(int i) {
  Segments().cutStarts.RemovePointAt(i);
  Segments().cutEnds.RemovePointAt(i);
  Segments().cutStartAt.erase(Segments().cutStartAt.begin() + i);
  Segments().cutEndAt.erase(Segments().cutEndAt.begin() + i);
  Segments().cutSources.erase(Segments().cutSources.begin() + i);
}

void CTessItem::RemoveRedundantCutPoints() {
  for (int i = 0; i < GetCutCount();) {
    bool redundant = false;
    if (Same(Segments().cutStarts[i], Segments().cutEnds[i])) {
      // Of two equal points one survives: the first finds the second and is removed, after which
      // the second finds no partner. Only points are candidates, so the segment whose end they
      // touch stays.
      for (int j = 0; j < GetCutCount() && !redundant; ++j)
        redundant = j != i && (Same(Segments().cutStarts[j], Segments().cutStarts[i]) ||
                               Same(Segments().cutEnds[j], Segments().cutStarts[i]));
    }
    if (redundant)
      RemoveCutSegment(i);
    else
      ++i;
  }
}

void CTessItem::RemoveCutPoints() {
  for (int i = 0; i < GetCutCount();) {
    if (Same(Segments().cutStarts[i], Segments().cutEnds[i]))
      RemoveCutSegment(i);
    else
      ++i;
  }
}

void CTessItem::AddLoopSegment(const CPoint3D& start, const CPoint3D& end, int tag) {
  Segments().loopStarts.Add(start);
  Segments().loopEnds.Add(end);
  Segments().loopTags.push_back(tag);
}

void CTessItem::GetLoopSegment(int i, CPoint3D& start, CPoint3D& end, int& tag) const {
  start = Segments().loopStarts[i];
  end = Segments().loopEnds[i];
  tag = Segments().loopTags[static_cast<size_t>(i)];
}

void CTessItem::RemoveLoopSegment(int i) {
  Segments().loopStarts.RemovePointAt(i);
  Segments().loopEnds.RemovePointAt(i);
  Segments().loopTags.erase(Segments().loopTags.begin() + i);
}

// Borders go first because BuildLoops takes its starting segment from the front. The loop list is
// appended to, not cleared, so segments left by an earlier tracing stay in it.
void CTessItem::CollectLoopSegments() {
  for (int i = 0; i < GetBorderCount(); ++i)
    AddLoopSegment(Segments().borderStarts[i], Segments().borderEnds[i], 1);
  for (int i = 0; i < GetCutCount(); ++i) AddLoopSegment(Segments().cutStarts[i], Segments().cutEnds[i], 0);
}

int CTessItem::BuildLoops(CFaceList& loops, bool borderStartsOnly) {
  const int before = loops.GetSize();
  const CPoint3D n = GetNormal();
  while (GetLoopSegmentCount() > 0) {
    // Removal keeps the order, so after CollectLoopSegments a cut at the front means that no
    // border segment is left.
    if (borderStartsOnly && Segments().loopTags.front() == 0) break;
    CEdgeList& loop = loops.AddNew();
    loop.Add(Segments().loopStarts[0]);
    loop.Add(Segments().loopEnds[0]);
    // Each pass uses up at least this segment, so the outer loop ends even when no loop closes.
    RemoveLoopSegment(0);
    bool closed = false;
    while (!closed) {
      const CPoint3D& last = loop.GetLast();
      const int count = loop.GetSize();
      int chosen = -1;
      double best = 1000.0;
      for (int i = 0; i < GetLoopSegmentCount(); ++i) {
        if (Segments().loopStarts[i].Distance(last) >= 1e-7) continue;
        // Skips a segment leading straight back to the previous point, such as the reverse of a
        // cut stored both ways.
        if (count > 2 && Segments().loopEnds[i].Distance(loop[count - 2]) < 1e-7) continue;
        // The sharpest turn to the left seen from the normal wins.
        const double turn =
            TurnAngle(loop[count - 2], last, Segments().loopStarts[i], Segments().loopEnds[i], n);
        if (turn < best) {
          best = turn;
          chosen = i;
        }
      }
      // A dead end: nothing continues from the last point, and the unfinished loop is dropped
      // below.
      if (chosen < 0) break;
      loop.Add(Segments().loopEnds[chosen]);
      RemoveLoopSegment(chosen);
      closed = loop[0].Distance(loop.GetLast()) < 1e-9;
    }
    // The first point is repeated at the end, so a triangle is a, b, c, a with four entries; a, b,
    // a is a segment walked there and back. The segments of a dropped loop are already used up and
    // are not tried again.
    if (!closed || loop.GetSize() < 4) loops.RemoveLast();
  }
  return loops.GetSize() - before;
}

CTessItem* CTessList::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return m_items[static_cast<size_t>(index)].get();
}

CTessItem& CTessList::AddNew() {
  m_items.push_back(std::make_unique<CTessItem>());
  return *m_items.back();
}

void CTessList::Adopt(std::unique_ptr<CTessItem> item) {
  // Refusing null keeps each stored pointer valid, which GetBox relies on when it dereferences
  // them.
  if (item) m_items.push_back(std::move(item));
}

std::vector<std::unique_ptr<CTessItem>> CTessList::DetachAll() {
  std::vector<std::unique_ptr<CTessItem>> items;
  items.swap(m_items);
  return items;
}

// Adding or detaching items leaves a box that is already set unchanged, so it must be reset before
// this reflects a changed list.
CBox3D CTessList::GetBox() {
  if (box.IsUnset() && !m_items.empty()) {
    box = m_items.front()->GetBox();
    for (auto& item : m_items) box.Include(item->GetBox());
  }
  return box;
}
