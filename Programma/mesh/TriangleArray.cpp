// CTriangleArray: segmented storage, bulk operations, the cached box and the archive form.
#include "mesh/TriangleArray.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <new>
#include <utility>

#include "mesh/ArchiveRecords.h"
#include "mesh/LargeBlock.h"
#include "platform/BinaryStream.h"
#include "shell/VersionTag.h"

// A triangle is its corners, their flags and one pointer: the memory a loaded mesh costs rests on it.
static_assert(sizeof(CPointXYZ) == 24);
// That makes 72 + 16 = 88 bytes, the stride of the raw slots that the segments are cut into.
static_assert(sizeof(CTriangle3D) == 3 * sizeof(CPointXYZ) + 16);

namespace {
const char* const kTag = "v1.00";
}  // namespace

CTriangleArray::~CTriangleArray() { RemoveAll(); }

size_t CTriangleArray::Capacity() const {
  // Segment lengths double from 16, so n segments hold 16 * 2^n - 16 slots: three give 128 - 16 =
  // 112, which is 16 + 32 + 64.
  return m_segments.empty() ? 0 : SegmentLength(m_segments.size()) - SegmentLength(0);
}

void CTriangleArray::AppendView(const CTriangleArray& source, const std::vector<int>& indexes) {
  if (indexes.empty()) return;
  uint32_t bit = 0;
  // An empty list starts a view even if it still has segments. Both source entries name the same
  // array, which marks the second place as free.
  if (m_size == 0) {
    m_view.clear();
    m_viewOf[0] = m_viewOf[1] = &source;
  } else if (m_view.empty() ||
             (m_viewOf[0] != m_viewOf[1] && m_viewOf[1] != &source && m_viewOf[0] != &source)) {
    // Reserve first turns a view into an owning list, so the copies below land in this array's own
    // slots.
    Reserve(m_size + static_cast<int>(indexes.size()));
    for (int i : indexes) AddNew().CopyCorners(source[i]);
    return;
  } else if (m_viewOf[0] != &source) {
    m_viewOf[1] = &source;
    // Index 5 of the second source is stored as 0x80000005; operator[] takes the source from the
    // top bit and the index from the rest.
    bit = kViewSecond;
  }
  m_view.reserve(m_view.size() + indexes.size());
  for (int i : indexes) m_view.push_back(static_cast<uint32_t>(i) | bit);
  m_size = static_cast<int>(m_view.size());
  m_box.Reset();
}

bool CTriangleArray::KeepShownBy(CTriangleArray& view) {
  // Both source entries must be this array, so no index in the view carries the second-source bit
  // and each can be compared with m_size directly.
  if (&view == this || !m_view.empty() || view.m_view.empty() || view.m_viewOf[0] != this ||
      view.m_viewOf[1] != this)
    return false;
  // Everything is checked before the first move, so a refusal leaves both arrays as they were.
  // Strict ascent also rules out duplicates, which would read a triangle already moved away.
  for (size_t k = 0; k < view.m_view.size(); ++k)
    if (view.m_view[k] >= static_cast<uint32_t>(m_size) || (k > 0 && view.m_view[k] <= view.m_view[k - 1]))
      return false;
  // Ascending: each triangle moves down, onto a place already read.
  for (size_t k = 0; k < view.m_view.size(); ++k) {
    const int from = static_cast<int>(view.m_view[k]);
    // A view of 2, 5, 7 moves 2 to 0, 5 to 1 and 7 to 2, and its entries become 0, 1, 2.
    if (from != static_cast<int>(k)) (*this)[static_cast<int>(k)] = std::move((*this)[from]);
    view.m_view[k] = static_cast<uint32_t>(k);
  }
  Truncate(static_cast<int>(view.m_view.size()));
  m_box.Reset();
  view.m_box.Reset();
  // The slots past the last triangle, segment by segment, where they lie in mapped blocks.
  for (size_t s = 0; s < m_segments.size(); ++s) {
    const size_t first = SegmentLength(s) - SegmentLength(0), length = SegmentLength(s);
    const size_t size = static_cast<size_t>(m_size);
    // With 20 triangles left, segment 0 is full, segment 1 (first index 16) uses 4 of its 32 slots
    // and later segments use none.
    const size_t used = size > first ? std::min(length, size - first) : 0;
    if (used == length) continue;
    CTriangle3D* begin = m_segments[s] + used;
    // Several segments can share one block, so the owning block is found by address. Blocks and
    // segments stay listed, and Capacity still counts the released slots.
    for (const mesh::CLargeBlock& block : m_blocks)
      if (block.mapped && static_cast<void*>(begin) >= block.memory &&
          static_cast<void*>(begin) < static_cast<char*>(block.memory) + block.bytes)
        mesh::ReleaseLargeBlockPages(begin, (length - used) * sizeof(CTriangle3D));
  }
  return true;
}

void CTriangleArray::OwnTriangles() {
  if (m_view.empty()) return;
  // The copies go into a separate list because operator[] reads through m_view until it is
  // cleared.
  CTriangleArray own;
  own.Reserve(m_size);
  for (int i = 0; i < m_size; ++i) own.AddNew().CopyCorners((*this)[i]);
  m_view.clear();
  // The size must be 0 before the swap: own then takes over the old segments, and its destructor
  // would otherwise destroy triangles never constructed there.
  m_size = 0;
  Swap(own);
}

CTriangle3D* CTriangleArray::NextSlot() {
  OwnTriangles();
  if (static_cast<size_t>(m_size) == Capacity()) {
    const size_t length = SegmentLength(m_segments.size());
    // Both vectors get their room before the allocation, so neither push_back can throw and lose
    // the new block.
    m_blocks.reserve(m_blocks.size() + 1);
    m_segments.reserve(m_segments.size() + 1);
    m_blocks.push_back(mesh::AllocateLargeBlock(length * sizeof(CTriangle3D)));
    m_segments.push_back(static_cast<CTriangle3D*>(m_blocks.back().memory));
  }
  // Index 20 gives q = 2, hence segment 1 and offset 20 + 16 - 32 = 4.
  const Slot s = Locate(m_size);
  return m_segments[s.segment] + s.offset;
}

void CTriangleArray::Reserve(int count) {
  OwnTriangles();
  const size_t capacity = Capacity();
  if (count <= 0 || static_cast<size_t>(count) <= capacity) return;
  // The segments that reach count, end to end in one block.
  size_t segments = m_segments.size();
  while (SegmentLength(segments) - SegmentLength(0) < static_cast<size_t>(count)) ++segments;
  // From capacity 16, a count of 100 needs three segments (112 slots), so the new block holds the
  // 96 slots of segments 1 and 2.
  const size_t length = SegmentLength(segments) - SegmentLength(0) - capacity;
  m_blocks.reserve(m_blocks.size() + 1);
  m_segments.reserve(segments);
  const mesh::CLargeBlock block = mesh::AllocateLargeBlock(length * sizeof(CTriangle3D));
  m_blocks.push_back(block);
  CTriangle3D* next = static_cast<CTriangle3D*>(block.memory);
  while (m_segments.size() < segments) {
    m_segments.push_back(next);
    next += SegmentLength(m_segments.size() - 1);
  }
  // The slots about to be filled are mapped at once.
  if (block.mapped)
    mesh::PopulateLargeBlock(block.memory, (static_cast<size_t>(count) - capacity) * sizeof(CTriangle3D));
}

// Triangles keep their addresses, as only the lists of segments change hands. A view refers to the
// array object, so it shows the swapped-in content afterwards.
void CTriangleArray::Swap(CTriangleArray& other) noexcept {
  std::swap(m_segments, other.m_segments);
  std::swap(m_blocks, other.m_blocks);
  std::swap(m_size, other.m_size);
  std::swap(m_box, other.m_box);
  std::swap(m_viewOf, other.m_viewOf);
  std::swap(m_view, other.m_view);
}

CTriangle3D* CTriangleArray::GetAt(int index) const {
  if (index < 0 || index >= GetSize()) return nullptr;
  return &(*this)[index];
}

CTriangle3D& CTriangleArray::AddNew() {
  // The size grows only after construction, so a constructor that throws leaves no half-made
  // triangle counted.
  CTriangle3D* t = ::new (NextSlot()) CTriangle3D();
  ++m_size;
  return *t;
}

CTriangle3D& CTriangleArray::Add(const CPoint3D& p0, const CPoint3D& p1, const CPoint3D& p2) {
  CTriangle3D* t = ::new (NextSlot()) CTriangle3D(p0, p1, p2);
  ++m_size;
  return *t;
}

void CTriangleArray::Truncate(int index) {
  // Emptying a view just drops its indexes; the sources' triangles are not destroyed, and no
  // copies are made merely to be discarded.
  if (!m_view.empty() && index == 0) {
    m_view.clear();
    m_size = 0;
    return;
  }
  OwnTriangles();
  // Triangles are built by placement new in raw slots, so their destructors are called by hand.
  // The slots remain for reuse.
  for (int i = index; i < m_size; ++i) (*this)[i].~CTriangle3D();
  if (index < m_size) m_size = index;
}

void CTriangleArray::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  OwnTriangles();
  // Each later triangle moves down one place, so a pointer to a later slot now sees its successor.
  // Truncate then destroys the moved-from last one.
  for (int i = index; i + 1 < m_size; ++i) (*this)[i] = std::move((*this)[i + 1]);
  Truncate(m_size - 1);
}

void CTriangleArray::RemoveAll() {
  // Triangles must be destroyed while their blocks still exist.
  Truncate(0);
  for (const mesh::CLargeBlock& block : m_blocks) mesh::FreeLargeBlock(block);
  m_blocks.clear();
  m_segments.clear();
  m_box.Reset();
}

void CTriangleArray::Append(const CTriangleArray& source) {
  // Appending an array to itself copies the triangles it held when the call began.
  const int count = source.GetSize();
  // The original grows once from 501 triangles on; reserving always gives the same content.
  Reserve(m_size + count);
  for (int i = 0; i < count; ++i) {
    // This reference survives AddNew even when source is this array, because growth adds segments
    // and moves nothing.
    const CTriangle3D& t = source[i];
    CTriangle3D& copy = AddNew();
    copy.CopyCorners(t);
  }
}

void CTriangleArray::Assign(const CTriangleArray& source) {
  // Without this test RemoveAll would empty the source before it is copied.
  if (&source == this) return;
  RemoveAll();
  Append(source);
}

void CTriangleArray::RemoveDegenerate() {
  OwnTriangles();
  int kept = 0;
  for (int i = 0; i < m_size; ++i) {
    CTriangle3D& t = (*this)[i];
    if (t.IsDegenerate()) continue;
    // The target never lies past i, so it only overwrites a slot already examined, and the order
    // is kept.
    if (kept != i) (*this)[kept] = std::move(t);
    ++kept;
  }
  Truncate(kept);
}

void CTriangleArray::RoundCoordinates(int decimals) {
  OwnTriangles();
  // Two decimals give a step of 0.01; -1 gives 10.
  const double step = std::pow(10.0, -decimals);
  for (int i = 0; i < m_size; ++i) (*this)[i].SnapToGrid(step);
}

void CTriangleArray::ResetCaches() {
  m_box.Reset();
  for (int i = 0; i < m_size; ++i) (*this)[i].ResetCache();
}

CBox3D CTriangleArray::GetBox() const {
  if (m_box.IsUnset() && m_size > 0) {
    // Straight from the corners: filling every triangle's own cache would cost a block each.
    const CPointXYZ& first = (*this)[0].vertex[0];
    // Starting from a real corner keeps the origin out: a mesh with x from 5 to 9 gets xMin 5, not
    // 0.
    CBox3D box(first.x, first.x, first.y, first.y, first.z, first.z);
    for (int i = 0; i < m_size; ++i) {
      for (const CPointXYZ& v : (*this)[i].vertex) {
        box.xMin = std::min(box.xMin, v.x);
        box.xMax = std::max(box.xMax, v.x);
        box.yMin = std::min(box.yMin, v.y);
        box.yMax = std::max(box.yMax, v.y);
        box.zMin = std::min(box.zMin, v.z);
        box.zMax = std::max(box.zMax, v.z);
      }
    }
    m_box = box;
  }
  return m_box;
}

bool CTriangleArray::Write(platform::CBinaryStream* file) const {
  if (!file) return false;
  WriteVersionTag(*file, kTag);
  platform::WriteInt32(*file, GetSize());
  // A view writes the triangles it shows, so its archive reads back as an owning list.
  for (int i = 0; i < m_size; ++i) (*this)[i].Write(file);
  return true;
}

bool CTriangleArray::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  if (!ReadVersionTag(*file, kTag)) return false;
  const int32_t count = platform::ReadInt32(*file);
  // A count of 1000 needs 72,000 bytes still in the stream; checking first keeps a damaged count
  // from driving Reserve.
  mesh::RequireRecords(*file, count, 72u);
  // Read into a new list so that a failing stream leaves the old content in place.
  CTriangleArray triangles;
  triangles.Reserve(count);
  for (int32_t i = 0; i < count; ++i) triangles.AddNew().Read(file);
  // The local list leaves with the old triangles and frees them.
  Swap(triangles);
  m_box.Reset();
  return true;
}
