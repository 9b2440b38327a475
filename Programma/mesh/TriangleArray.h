// CTriangleArray: the owning triangle list through which meshes pass, with its box and archive form.
#pragma once

#include <algorithm>

#include <bit>
#include <cstdint>
#include <vector>

#include "mesh/Box3D.h"
#include "mesh/LargeBlock.h"
#include "mesh/Triangle3D.h"

namespace platform {
class CBinaryStream;
}
class CEdgeList;
class CTransform3D;
class CVertexWeldMap;

class CTriangleArray {
 public:
  CTriangleArray() = default;
  CTriangleArray(const CTriangleArray&) = delete;
  CTriangleArray& operator=(const CTriangleArray&) = delete;

  ~CTriangleArray();

  int GetSize() const { return m_size; }
  bool IsEmpty() const { return m_size == 0; }
  // The triangle at index, or null outside 0 .. size - 1.
  CTriangle3D* GetAt(int index) const;
  CTriangle3D& operator[](int index) const {
    if (!m_view.empty()) [[unlikely]] {
      const uint32_t k = m_view[static_cast<size_t>(index)];
      return (*m_viewOf[k >> 31])[static_cast<int>(k & kViewIndexMask)];
    }
    const Slot s = Locate(index);
    return m_segments[s.segment][s.offset];
  }

  // Appends triangles of source, by index, as a view: reading a view reads those triangles
  // themselves. A view shows at most two sources; a third, or triangles appended to a list that
  // owns its own, are copied. The first change of a view's own list (adding, removing, rounding,
  // moving) copies what it shows into its own storage, so the sources must stay unchanged in size
  // and alive while it is a view. A view is for reading: a triangle written through operator[]
  // is the source's own.
  void AppendView(const CTriangleArray& source, const std::vector<int>& indexes);
  // Where view shows triangles of this array alone, in ascending order: those triangles move to
  // the front of this array, which keeps only them and gives back the memory past them, and the
  // view shows them there in the same order. False, nothing changed, for any other view.
  bool KeepShownBy(CTriangleArray& view);
  bool IsView() const { return !m_view.empty(); }

  // Room for count triangles without further allocation.
  void Reserve(int count);
  // Exchanges the contents (triangles and cached box) of two arrays.
  void Swap(CTriangleArray& other) noexcept;

  CTriangle3D& AddNew();
  // Appends a triangle with the given corners (flags kept) and an empty cache.
  CTriangle3D& Add(const CPoint3D& p0, const CPoint3D& p1, const CPoint3D& p2);
  void RemoveAt(int index);
  void RemoveAll();
  // Keeps the first count triangles (all when count is not below the size), their memory too.
  void KeepFirst(int count) { Truncate(std::max(count, 0)); }
  // Appends triangles holding copies of the source's vertices only (no normals, no cache).
  void Append(const CTriangleArray& source);
  // RemoveAll, then Append.
  void Assign(const CTriangleArray& source);
  void RemoveDegenerate();
  // Removes the triangles with coincident corners or a zero normal, keeping a closed surface
  // closed: coincident corners of a triangle become one throughout the list, and where a triangle
  // has three corners apart on a line (a needle), every other triangle running its long edge is
  // split at its middle corner. Answers how many triangles were removed.
  int RemoveDegenerateSplittingEdges();
  // Snaps every vertex to 10^-decimals; no cache is reset.
  void RoundCoordinates(int decimals);
  void Transform(const CTransform3D& transform);
  void ResetCaches();
  // Cached box of all triangles; an empty array keeps (and recomputes) the zero box.
  CBox3D GetBox() const;

  // Archive form: tag "v1.00", signed 32-bit count, 72 bytes a triangle.
  bool Write(platform::CBinaryStream* file) const;
  // Refuses a newer tag with message 61450, leaving the array as it was; a count that does
  // not fit the rest of the stream throws CFileException before anything is allocated.
  bool Read(platform::CBinaryStream* file);

  // Counts open edges, edges run the same way by their two triangles and edges with more than
  // two triangles in the edge map; true when all three are 0.
  static bool IsClosed(CVertexWeldMap& map, int& open, int& sameDirection, int& overShared);
  // Turns wrongly wound triangles round and fills holes; map must be built over this list.
  // Returns whether the list is a closed, consistently wound surface afterwards.
  bool CloseMesh(CVertexWeldMap& map);
  // Fills a closed hole loop (first point repeated), split first where it passes a point twice:
  // a triangle for three points, the tessellation of more. New triangles join the map.
  void FillHoleLoop(CVertexWeldMap& map, CEdgeList& loop);
  // Number of flat needle triangles (CTriangle3D::GetNeedleVertex).
  int CountNeedles() const;
  // Removes needle triangles by edge flips; true when none is left.
  bool FixNeedles();

 private:
  // Triangles lie by value in segments that double in size (16, 32, 64...): an index finds its
  // segment by its bit width, and growing never moves a triangle, so references and pointers
  // (the weld maps keep them) stay valid as triangles are added. Removal moves the later ones.
  // The segments live in blocks of memory: one a segment as the array grows, or all the segments
  // a Reserve adds end to end in one block, where the indexes then run on contiguously.
  static constexpr int kFirstSegmentShift = 4;
  // A view's entry: the index in its source, bit 31 set for the second source.
  static constexpr uint32_t kViewIndexMask = 0x7fffffffu;
  static constexpr uint32_t kViewSecond = 0x80000000u;
  struct Slot {
    size_t segment;
    size_t offset;
  };
  static Slot Locate(int index) {
    const uint32_t q = (static_cast<uint32_t>(index) >> kFirstSegmentShift) + 1u;
    const int segment = std::bit_width(q) - 1;
    return {static_cast<size_t>(segment), static_cast<size_t>(index) + (size_t{1} << kFirstSegmentShift) -
                                              ((size_t{1} << kFirstSegmentShift) << segment)};
  }
  static size_t SegmentLength(size_t segment) { return (size_t{1} << kFirstSegmentShift) << segment; }
  // Raw storage for the slot at m_size, the triangle not yet constructed.
  CTriangle3D* NextSlot();
  // Destroys the triangles from index on.
  void Truncate(int index);
  size_t Capacity() const;
  // A view takes copies of the triangles it shows into its own storage.
  void OwnTriangles();

  std::vector<CTriangle3D*> m_segments;
  std::vector<mesh::CLargeBlock> m_blocks;
  int m_size = 0;
  mutable CBox3D m_box;
  const CTriangleArray* m_viewOf[2] = {nullptr, nullptr};
  std::vector<uint32_t> m_view;
};
