// Edge welding: keyed edges with the triangles on either side, and needle removal by flips.
#include "mesh/VertexWeldMap.h"

#include <algorithm>
#include <cmath>

#include "mesh/Point3DArray.h"
#include "mesh/TessItem.h"
#include "mesh/TriangleArray.h"
#include "platform/CLocale.h"

namespace {
// The edge's corners as they run in the triangle's slot.
const CPointXYZ& SlotStart(const CTriangle3D& t, int slot) { return t.vertex[slot]; }
const CPointXYZ& SlotEnd(const CTriangle3D& t, int slot) { return t.vertex[(slot + 1) % 3]; }

// -1: a prints first, 1: b prints first, 0: the ends lie within 0.01 on every axis.
int EdgeOrder(const CPointXYZ& a, const CPointXYZ& b) {
  // The first axis that differs by more than 0.01 decides, and closer axes are passed over. For a
  // = (0, 0, 0) and b = (0.005, 7, 0), x is skipped and y gives 1, so b comes first. Swapping the
  // ends turns the sign, which makes both directions of an edge agree.
  const double d[3] = {b.x - a.x, b.y - a.y, b.z - a.z};
  for (double v : d) {
    if (v < -0.01) return -1;
    if (v > 0.01) return 1;
  }
  return 0;
}
}  // namespace

void CVertexWeldMap::SetPrecision(const CBox3D& box) {
  // Set reads m_midpoint, so the flag must be right before this call. The quantizer then takes the
  // same decimals, or its whole numbers would no longer match the printed texts. A box whose
  // largest side is 100 gives 12 - 2 = 10 decimals.
  m_format.Set(box, !m_midpoint);
  m_quantizer.SetDecimals(m_format.decimals);
}

std::string CVertexWeldMap::MakeEdgeKey(const CPointXYZ& a, const CPointXYZ& b) const {
  if (m_midpoint) return m_format.VertexText(a.x + b.x, a.y + b.y, a.z + b.z);
  const std::string ta = m_format.VertexText(a.x, a.y, a.z);
  const std::string tb = m_format.VertexText(b.x, b.y, b.z);
  const int order = EdgeOrder(a, b);
  if (order < 0) return ta + ":" + tb;
  if (order > 0) return tb + ":" + ta;
  const std::string ab = ta + ":" + tb;
  const std::string ba = tb + ":" + ta;
  return ab.compare(ba) >= 0 ? ab : ba;
}

mesh::CEdgeKey CVertexWeldMap::Key(const CPointXYZ& a, const CPointXYZ& b) {
  // The sum of the corners stands for the midpoint, without the halving, and is the same for a-b
  // and b-a. The three zeros fill the key up to six numbers, so both kinds of key fit one map.
  if (m_midpoint)
    return {m_quantizer.Quantize(a.x + b.x),
            m_quantizer.Quantize(a.y + b.y),
            m_quantizer.Quantize(a.z + b.z),
            0,
            0,
            0};
  return EdgeKey(a, b, Quantized(a), Quantized(b));
}

mesh::CVertexKey CVertexWeldMap::Quantized(const CPointXYZ& p) {
  return {m_quantizer.Quantize(p.x), m_quantizer.Quantize(p.y), m_quantizer.Quantize(p.z)};
}

mesh::CEdgeKey CVertexWeldMap::EdgeKey(const CPointXYZ& a, const CPointXYZ& b, const mesh::CVertexKey& qa,
                                       const mesh::CVertexKey& qb) const {
  const mesh::CEdgeKey ab = {qa[0], qa[1], qa[2], qb[0], qb[1], qb[2]};
  const mesh::CEdgeKey ba = {qb[0], qb[1], qb[2], qa[0], qa[1], qa[2]};
  // The order comes from the raw coordinates, as in MakeEdgeKey, so the stored key and the key
  // text put the same corner first.
  const int order = EdgeOrder(a, b);
  if (order < 0) return ab;
  if (order > 0) return ba;
  if (ab == ba) return ab;
  // Short edges keep the order whose text is greater byte-wise; the texts come from the keys,
  // printed only where a number is too long for them.
  std::string ta, tb;
  if (!m_format.KeyText(qa, ta) || !m_format.KeyText(qb, tb)) {
    ta = m_format.VertexText(a.x, a.y, a.z);
    tb = m_format.VertexText(b.x, b.y, b.z);
  }
  // Byte order is not number order: for ends at x = 9.999 and x = 10.001 the text starting with 9
  // is the greater one, so the smaller number goes first. Comparing the whole numbers instead
  // would pick the other order.
  return (ta + ":" + tb).compare(tb + ":" + ta) >= 0 ? ab : ba;
}

void CVertexWeldMap::Prepare(const CBox3D& box, int triangleCount, bool midpoint) {
  // The flag goes first because SetPrecision reads it, and the old keys go because they were made
  // with the previous decimals.
  m_midpoint = midpoint;
  m_bucket.RemoveAll();
  SetPrecision(box);
  // The tables hold 4 x triangles + 50 entries without moving; entries are zeroed as they are
  // first used, and the key map is sized for the 3/2 x triangles edges of a closed mesh.
  const size_t capacity = 4 * static_cast<size_t>(triangleCount) + 50;
  m_table.clear();
  m_table.reserve(capacity);
  // A closed mesh of 12 triangles has 18 edges; this reserves room for 18 + 50 = 68 keys, and the
  // table above for 4 x 12 + 50 = 98 records.
  m_bucket.Reserve(3 * static_cast<size_t>(triangleCount) / 2 + 50);
}

void CVertexWeldMap::Build(CTriangleArray& triangles, bool midpoint) {
  Prepare(triangles.GetBox(), triangles.GetSize(), midpoint);
  // The key map is larger than the caches: the keys of the triangles a few places ahead are made
  // first and their slots asked for while this one is added.
  constexpr int kAhead = 8;
  const int count = triangles.GetSize();
  mesh::CEdgeKey ring[kAhead][3];
  for (int i = 0; i < std::min(kAhead, count); ++i) TriangleKeys(*triangles.GetAt(i), ring[i]);
  for (int i = 0; i < count; ++i) {
    mesh::CEdgeKey* keys = ring[i % kAhead];
    // The keys are copied out because triangle i + 8 has the same remainder and takes over this
    // place in the ring: at i = 3, place 3 is read and then filled with the keys of triangle 11.
    const mesh::CEdgeKey current[3] = {keys[0], keys[1], keys[2]};
    if (i + kAhead < count) {
      TriangleKeys(*triangles.GetAt(i + kAhead), keys);
      for (int slot = 0; slot < 3; ++slot) m_bucket.Prefetch(keys[slot]);
    }
    // Adding in index order fixes the entry numbers and decides which triangle becomes the first
    // of an edge. The records keep the pointers, so the triangles must stay where they are while
    // the map is in use.
    for (int slot = 0; slot < 3; ++slot) AddEdgeKey(current[slot], triangles.GetAt(i), i, slot);
  }
}

void CVertexWeldMap::BuildFlagged(CTessList& triangles, bool midpoint) {
  Prepare(triangles.GetBox(), triangles.GetSize(), midpoint);
  for (int i = 0; i < triangles.GetSize(); ++i) {
    CTessItem* item = triangles.GetAt(i);
    // The index stored is the position in the whole list, not a count of the flagged items. An
    // edge shared with an unflagged triangle gets one side and so counts as open.
    if (item->coplanar) AddTriangle(item, i);
  }
}

void CVertexWeldMap::TriangleKeys(const CTriangle3D& triangle, mesh::CEdgeKey keys[3]) {
  if (m_midpoint) {
    for (int slot = 0; slot < 3; ++slot) keys[slot] = Key(SlotStart(triangle, slot), SlotEnd(triangle, slot));
    return;
  }
  // Each corner is quantized once for the two edges that meet at it.
  const mesh::CVertexKey q[3] = {Quantized(triangle.vertex[0]), Quantized(triangle.vertex[1]),
                                 Quantized(triangle.vertex[2])};
  for (int slot = 0; slot < 3; ++slot) {
    const int next = (slot + 1) % 3;
    keys[slot] = EdgeKey(triangle.vertex[slot], triangle.vertex[next], q[slot], q[next]);
  }
}

void CVertexWeldMap::AddTriangle(CTriangle3D* triangle, int index) {
  mesh::CEdgeKey keys[3];
  TriangleKeys(*triangle, keys);
  for (int slot = 0; slot < 3; ++slot) AddEdgeKey(keys[slot], triangle, index, slot);
}

void CVertexWeldMap::AddEdge(const CPoint3D& a, const CPoint3D& b, CTriangle3D* triangle, int index,
                             int slot) {
  // The key is made with the current precision and midpoint flag; those must be the ones the
  // entries already in the map were made with.
  AddEdgeKey(Key(a, b), triangle, index, slot);
}

void CVertexWeldMap::AddEdgeKey(const mesh::CEdgeKey& key, CTriangle3D* triangle, int index, int slot) {
  // The count is taken before the insertion because it becomes the number of a new entry. This
  // relies on numbers without gaps: with entries 0, 1, 2 and number 1 erased, the count 2 would
  // still be in use, hence the renumbering in ResetTables.
  const int32_t count = m_bucket.GetCount();
  int32_t entry = m_bucket.FindOrInsert(key, count);
  if (entry < 0) entry = count;
  if (static_cast<size_t>(entry) >= m_table.size()) m_table.resize(static_cast<size_t>(entry) + 1);
  CEdgeEntry& e = m_table[static_cast<size_t>(entry)];
  // The test is on the record, not on whether the key is new: after ResetTables a known key has an
  // empty record that fills up again. From the third triangle on, the edge keeps just a count.
  if (!e.first) {
    e.first = triangle;
    e.firstIndex = index;
    e.firstSlot = slot;
  } else if (!e.second) {
    e.second = triangle;
    e.secondIndex = index;
    e.secondSlot = slot;
  } else {
    ++e.further;
  }
}

int CVertexWeldMap::FindEdge(const CPoint3D& a, const CPoint3D& b) {
  if (m_bucket.GetCount() == 0) return -1;
  // Find inserts nothing, but making the key may record a new identity for a very long number in
  // the quantizer, which is why the lookups are not const.
  return m_bucket.Find(Key(a, b));
}

const CVertexWeldMap::CEdgeEntry* CVertexWeldMap::Lookup(const CPoint3D& a, const CPoint3D& b) {
  const int entry = FindEdge(a, b);
  if (entry < 0 || static_cast<size_t>(entry) >= m_table.size()) return nullptr;
  return &m_table[static_cast<size_t>(entry)];
}

CTriangle3D* CVertexWeldMap::GetNeighbour(const CPoint3D& a, const CPoint3D& b, const CTriangle3D* triangle,
                                          int& index) {
  const CEdgeEntry* e = Lookup(a, b);
  if (!e) return nullptr;
  if (e->further > 0) {
    index = -1;
    return nullptr;
  }
  // A triangle that is not the first gets the first back, without a test that it is the second.
  // The index is left untouched when the edge is unknown or has no second triangle.
  if (e->first != triangle) {
    index = e->firstIndex;
    return e->first;
  }
  if (!e->second) return nullptr;
  index = e->secondIndex;
  return e->second;
}

CTriangle3D* CVertexWeldMap::GetNeighbourEdge(const CPoint3D& a, const CPoint3D& b,
                                              const CTriangle3D* triangle, int& slot) {
  const CEdgeEntry* e = Lookup(a, b);
  if (!e) return nullptr;
  if (e->further > 0) {
    slot = -1;
    return nullptr;
  }
  if (e->first != triangle) {
    slot = e->firstSlot;
    return e->first;
  }
  if (!e->second) return nullptr;
  slot = e->secondSlot;
  return e->second;
}

bool CVertexWeldMap::IsClosedManifold(int& open, int& sameDirection, int& further) const {
  open = sameDirection = further = 0;
  for (int32_t i = 0; i < m_bucket.GetCount(); ++i) {
    const CEdgeEntry& e = m_table[static_cast<size_t>(m_bucket.EntryAt(i))];
    if (e.first && !e.second) ++open;
    // Neighbours with the same winding run their common edge in opposite directions, so their
    // start corners are its two different ends. Starts that coincide mean that one of the two is
    // turned over.
    if (e.first && e.second &&
        SlotStart(*e.first, e.firstSlot).ManhattanDistance(SlotStart(*e.second, e.secondSlot)) < 1e-7)
      ++sameDirection;
    if (e.further > 0) ++further;
  }
  return open == 0 && sameDirection == 0 && further == 0;
}

void CVertexWeldMap::CollectOpenEdges(CPoint3DArray& starts, CPoint3DArray& ends) const {
  for (int32_t i = 0; i < m_bucket.GetCount(); ++i) {
    const CEdgeEntry& e = m_table[static_cast<size_t>(m_bucket.EntryAt(i))];
    if (!e.first || e.second) continue;
    const CPoint3D& s = SlotStart(*e.first, e.firstSlot);
    const CPoint3D& t = SlotEnd(*e.first, e.firstSlot);
    if (s.ManhattanDistance(t) < 1e-7) continue;
    starts.Add(s);
    ends.Add(t);
  }
}

void CVertexWeldMap::CollectFeatureEdges(double maxNormalSum, CPoint3DArray& starts, CPoint3DArray& ends,
                                         double minNormalLength) const {
  for (int32_t i = 0; i < m_bucket.GetCount(); ++i) {
    const CEdgeEntry& e = m_table[static_cast<size_t>(m_bucket.EntryAt(i))];
    if (!e.first || !e.second) continue;
    const CPoint3D na = e.first->PeekNormal();
    const CPoint3D nb = e.second->PeekNormal();
    if (Length3D(na) < minNormalLength || Length3D(nb) < minNormalLength) continue;
    // Two unit normals add up to length 2 on a flat surface, about 1.41 at a right angle and 0
    // when opposed. A limit of 1.5 therefore takes the right angle and leaves the flat edge out.
    // The length test above keeps degenerate triangles from passing as sharp edges through their
    // short normals.
    if (Length3D(CPoint3D(na.x + nb.x, na.y + nb.y, na.z + nb.z)) >= maxNormalSum) continue;
    starts.Add(SlotStart(*e.first, e.firstSlot));
    ends.Add(SlotEnd(*e.first, e.firstSlot));
  }
}

void CVertexWeldMap::ResetTables() {
  // The keys stay in the map and just the records are emptied, so adding the triangles again finds
  // the known edges at their new numbers.
  std::fill(m_table.begin(), m_table.end(), CEdgeEntry());
  for (int32_t i = 0; i < m_bucket.GetCount(); ++i) m_bucket.SetEntryAt(i, i);
}

void CVertexWeldMap::Clear() {
  m_bucket.RemoveAll();
  m_table.clear();
  m_table.shrink_to_fit();
}

bool CVertexWeldMap::FlipSlivers(CTriangleArray& triangles, int maxPasses) {
  if (maxPasses == 0) return true;
  // A negative limit allows one pass for each needle present at the start.
  if (maxPasses < 0) {
    maxPasses = triangles.CountNeedles();
    if (maxPasses == 0) return true;
  }
  // A map that already has entries is used as it stands, so it must have been built from this same
  // array.
  if (m_bucket.GetCount() == 0) Build(triangles, false);
  for (int pass = 0; pass < maxPasses; ++pass) {
    bool flipped = false;
    for (int i = 0; i < triangles.GetSize() && !flipped; ++i) {
      CTriangle3D& t = triangles[i];
      int s = 0;
      if (!t.GetNeedleVertex(s)) continue;
      // These are copies because the corners of t are overwritten below while a and b are still
      // needed for the key. With s = 1, p is corner 1, a is corner 2 and b is corner 0.
      const CPoint3D p = t.vertex[s];
      const CPoint3D a = t.vertex[(s + 1) % 3];
      const CPoint3D b = t.vertex[(s + 2) % 3];
      int index = 0;
      CTriangle3D* n = GetNeighbour(a, b, &t, index);
      if (!n || n->HasZeroNormal()) continue;
      int corner = -1;
      for (int k = 0; k < 3 && corner < 0; ++k)
        if (n->vertex[k].ManhattanDistance(a) < 1e-10) corner = k;
      if (corner < 0) continue;
      // The flip replaces the diagonal a-b of the quadrilateral by p-q: the neighbour b, a, q
      // becomes b, p, q, and t turns from p, a, b into p, a, q. Both keep their winding.
      n->vertex[corner] = p;
      n->ResetCache();
      int q = -1;
      for (int k = 0; k < 3 && q < 0; ++k)
        if (n->vertex[k].ManhattanDistance(p) > 1e-10 && n->vertex[k].ManhattanDistance(b) > 1e-10) q = k;
      if (q < 0) continue;
      const CPoint3D qPoint = n->vertex[q];
      t.vertex[0] = p;
      t.vertex[1] = a;
      t.vertex[2] = qPoint;
      t.ResetCache();
      // Edge a-b is gone after the flip. Its key is erased before ResetTables, which closes the
      // gap in the numbers; adding all triangles again then fills the records and gives the new
      // edge p-q its entry.
      m_bucket.Erase(Key(a, b));
      ResetTables();
      for (int k = 0; k < triangles.GetSize(); ++k) AddTriangle(triangles.GetAt(k), k);
      flipped = true;
    }
    // A pass without a flip changes nothing, so further passes would end the same way.
    if (!flipped) break;
  }
  return triangles.CountNeedles() == 0;
}
