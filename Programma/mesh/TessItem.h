// Working triangles of the mesh booleans (CTessItem) with the cut segments found on them and the
// tracing of the loops those cuts divide them into; CTessList holds one operand's items.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "mesh/Box3D.h"
#include "mesh/Point3DArray.h"
#include "mesh/Triangle3D.h"

class CFaceList;

class CTessItem : public CTriangle3D {
 public:
  CTessItem() = default;
  CTessItem(const CTessItem&) = delete;
  CTessItem& operator=(const CTessItem&) = delete;

  void AddBorderSegment(const CPoint3D& start, const CPoint3D& end);
  void GetBorderSegment(int i, CPoint3D& start, CPoint3D& end) const;
  // The stored points themselves, for changes in place.
  void GetBorderSegmentPtrs(int i, CPoint3D*& start, CPoint3D*& end);
  int GetBorderCount() const { return m_segments ? m_segments->borderStarts.GetSize() : 0; }

  // Appends the segment when CheckCutSegment accepts it, and its reverse when bothWays is set
  // and the segment does not lie on an edge of the triangle.
  void AddCutSegment(const CPoint3D& start, const CPoint3D& end, bool bothWays);
  // Appends the point as a segment to itself when CheckCutPoint accepts it.
  void AddCutPoint(const CPoint3D& point);
  // Where a cut end lies on the triangle, when the crossing search knows it exactly.
  enum ELocation : int8_t {
    kUnknown = -2,
    kInside = -1,
    // kOnEdge + k: on the edge from corner k to corner k + 1, between its ends.
    kOnEdge = 0,
    // kAtCorner + k: corner k itself.
    kAtCorner = 3,
  };
  // A triangle of the other solid a cut was found on. One crossing this triangle's plane has its
  // corners facing out of its solid: the pieces beside the cut lie inside that solid where they lie
  // behind its plane. One lying in this triangle's plane (inPlane) has them as its working list
  // holds them.
  struct CCutSource {
    CPointXYZ corner[3];
    bool inPlane = false;
  };
  // Appends the segment (a point when start equals end) with the places of its ends, unless the
  // same segment is stored already either way; points are compared exactly, never within a
  // tolerance, so that triangles given the same points split alike. source, when given, is the
  // triangle that made it; a segment made again gets each source.
  void AddExactCut(const CPoint3D& start, int8_t startAt, const CPoint3D& end, int8_t endAt,
                   const CCutSource* source = nullptr);
  void GetCutSegment(int i, CPoint3D& start, CPoint3D& end) const;
  // The places of the ends of cut segment i (kUnknown for those added by tolerance).
  void GetCutLocation(int i, int8_t& startAt, int8_t& endAt) const;
  // The triangles that made cut i: none for cuts found within the tolerances.
  const std::vector<CCutSource>& GetCutSources(int i) const {
    return Segments().cutSources[static_cast<size_t>(i)];
  }
  int GetCutCount() const { return m_segments ? m_segments->cutStarts.GetSize() : 0; }
  void RemoveCutSegment(int i);
  // Removes cut points lying on an end of another cut segment.
  void RemoveRedundantCutPoints();
  // Removes every cut point.
  void RemoveCutPoints();

  void AddLoopSegment(const CPoint3D& start, const CPoint3D& end, int tag);
  void GetLoopSegment(int i, CPoint3D& start, CPoint3D& end, int& tag) const;
  int GetLoopSegmentCount() const { return m_segments ? m_segments->loopStarts.GetSize() : 0; }
  void RemoveLoopSegment(int i);
  // Border segments with tag 1, then cut segments with tag 0.
  void CollectLoopSegments();
  // Traces closed loops from the loop segments into loops, turning sharpest left at forks;
  // with borderStartsOnly it stops at the first remaining cut segment. Returns the loops added.
  int BuildLoops(CFaceList& loops, bool borderStartsOnly);

  int32_t far = 0;
  int32_t crossed = 0;
  int32_t coplanar = 0;
  // 0 not classified, 1 inside the other solid, 2 outside.
  int32_t classification = 0;
  int32_t regionId = -1;
  // Bit k: the edge from corner k to corner k + 1 runs along a cut (the other surface meets it there).
  int8_t cutEdges = 0;
  CPoint3D savedNormal;

 private:
  bool CheckCutSegment(const CPoint3D& start, const CPoint3D& end, bool& onEdge) const;
  bool CheckCutPoint(const CPoint3D& point) const;
  bool IsCorner(const CPoint3D& p) const;
  void StoreCut(const CPoint3D& start, int8_t startAt, const CPoint3D& end, int8_t endAt,
                const CCutSource* source = nullptr);

  // The segments of a triangle that is cut, made with its first segment: most working triangles
  // are never cut and carry none.
  struct CSegments {
    CPoint3DArray borderStarts, borderEnds;
    CPoint3DArray cutStarts, cutEnds;
    std::vector<int8_t> cutStartAt, cutEndAt;
    std::vector<std::vector<CCutSource>> cutSources;
    CPoint3DArray loopStarts, loopEnds;
    std::vector<int32_t> loopTags;
  };
  CSegments& Segments() {
    if (!m_segments) m_segments = std::make_unique<CSegments>();
    return *m_segments;
  }
  // Only where a count says there are segments.
  const CSegments& Segments() const { return *m_segments; }

  std::unique_ptr<CSegments> m_segments;
};

class CTessList {
 public:
  CTessList() = default;
  CTessList(const CTessList&) = delete;
  CTessList& operator=(const CTessList&) = delete;

  int GetSize() const { return static_cast<int>(m_items.size()); }
  // The item at index, or null outside 0 .. size - 1.
  CTessItem* GetAt(int index) const;
  CTessItem& AddNew();
  // Takes over an item detached from another list.
  void Adopt(std::unique_ptr<CTessItem> item);
  // Empties the list without freeing the items: they are handed to the caller for another list.
  std::vector<std::unique_ptr<CTessItem>> DetachAll();
  // Cached box of the items; recomputed while unset.
  CBox3D GetBox();

  CBox3D box;

 private:
  std::vector<std::unique_ptr<CTessItem>> m_items;
};
