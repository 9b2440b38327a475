// Vertex welding: distinct vertices of a triangle list with their corners or normals.
#include "mesh/MeshBuilder.h"

#include <algorithm>

#include "mesh/TriangleArray.h"

void CMeshBuilder::SetPrecision(const CBox3D& box) {
  m_format.Set(box, false);
  m_quantizer.SetDecimals(m_format.decimals);
}

std::string CMeshBuilder::MakeVertexKey(const CPointXYZ& p) const {
  return m_format.VertexText(p.x, p.y, p.z);
}

mesh::CVertexKey CMeshBuilder::Key(const CPointXYZ& p) {
  return {m_quantizer.Quantize(p.x), m_quantizer.Quantize(p.y), m_quantizer.Quantize(p.z)};
}

void CMeshBuilder::Build(CTriangleArray& triangles, std::vector<int32_t>* cornerEntries) {
  SetPrecision(triangles.GetBox());
  const int count = triangles.GetSize();
  m_bucket.Reserve(static_cast<size_t>(m_bucket.GetCount()) + static_cast<size_t>(count));
  // Two passes with the result of AddVertex on every corner in order: the vertex of each
  // corner first, then the lists, each allocated once at its final length.
  const size_t first = m_incidences.size();
  const size_t corners = 3 * static_cast<size_t>(count);
  std::vector<int32_t> entries(corners);
  std::vector<uint32_t> uses;
  int32_t next = static_cast<int32_t>(first);
  // The keys of the triangles a few places ahead are made first and their slots asked for.
  constexpr int kAhead = 8;
  mesh::CVertexKey ring[kAhead][3];
  auto makeKeys = [&](int t, mesh::CVertexKey* keys) {
    for (int c = 0; c < 3; ++c) keys[c] = Key(triangles[t].vertex[c]);
  };
  for (int t = 0; t < std::min(kAhead, count); ++t) makeKeys(t, ring[t]);
  for (int t = 0; t < count; ++t) {
    mesh::CVertexKey* keys = ring[t % kAhead];
    const mesh::CVertexKey current[3] = {keys[0], keys[1], keys[2]};
    if (t + kAhead < count) {
      makeKeys(t + kAhead, keys);
      for (int c = 0; c < 3; ++c) m_bucket.Prefetch(keys[c]);
    }
    for (int c = 0; c < 3; ++c) {
      int32_t entry = m_bucket.FindOrInsert(current[c], next);
      if (entry < 0) entry = next++;
      entries[3 * static_cast<size_t>(t) + static_cast<size_t>(c)] = entry;
      if (entry >= static_cast<int32_t>(first)) {
        if (static_cast<size_t>(entry) - first >= uses.size()) uses.push_back(0);
        ++uses[static_cast<size_t>(entry) - first];
      }
    }
  }
  // The new vertices' lists are laid out in entry order at their final lengths, then filled in
  // corner order; a corner of a vertex from before grows that vertex's list.
  m_incidences.resize(static_cast<size_t>(next));
  size_t offset = m_codes.size();
  for (size_t i = 0; i < uses.size(); ++i) {
    m_incidences[first + i].m_offset = offset;
    offset += uses[i];
  }
  m_codes.resize(offset);
  for (size_t k = 0; k < corners; ++k) {
    const size_t entry = static_cast<size_t>(entries[k]);
    const uint32_t code = static_cast<uint32_t>(k / 3 * 15 + k % 3);
    if (entry < first) {
      AppendIncidence(entry, code);
      continue;
    }
    CIncidenceList& list = m_incidences[entry];
    m_codes[list.m_offset + list.m_size++] = code;
  }
  PointLists();
  if (cornerEntries) *cornerEntries = std::move(entries);
}

void CMeshBuilder::AppendIncidence(size_t entry, uint32_t code) {
  CIncidenceList& list = m_incidences[entry];
  if (list.m_offset + list.m_size != m_codes.size()) {
    const size_t from = list.m_offset;
    list.m_offset = m_codes.size();
    for (size_t i = 0; i < list.m_size; ++i) {
      const uint32_t moved = m_codes[from + i];
      m_codes.push_back(moved);
    }
  }
  m_codes.push_back(code);
  ++list.m_size;
}

void CMeshBuilder::PointLists() {
  for (CIncidenceList& list : m_incidences) list.m_codes = m_codes.data() + list.m_offset;
}

void CMeshBuilder::AddVertex(const CPoint3D& p, uint32_t t, uint32_t c) {
  const mesh::CVertexKey key = Key(p);
  int32_t entry = m_bucket.Find(key);
  if (entry < 0) {
    m_incidences.emplace_back().m_offset = m_codes.size();
    entry = static_cast<int32_t>(m_incidences.size()) - 1;
    m_bucket.Insert(key, entry);
  }
  const uint32_t* pool = m_codes.data();
  AppendIncidence(static_cast<size_t>(entry), t * 15 + c);
  CIncidenceList& list = m_incidences[static_cast<size_t>(entry)];
  // A pool that moved moves every list; otherwise only this one may have.
  if (m_codes.data() != pool)
    PointLists();
  else
    list.m_codes = m_codes.data() + list.m_offset;
}

const CMeshBuilder::CIncidenceList* CMeshBuilder::GetIncidences(int entry) const {
  if (entry < 0 || entry >= GetVertexCount()) return nullptr;
  return &m_incidences[static_cast<size_t>(entry)];
}

const CMeshBuilder::CIncidenceList* CMeshBuilder::FindIncidences(const CPoint3D& p) {
  return GetIncidences(m_bucket.Find(Key(p)));
}

bool CMeshBuilder::ContainsVertex(const CPoint3D& p) { return m_bucket.Find(Key(p)) >= 0; }

void CMeshBuilder::AccumulateNormals(CTriangleArray& triangles) {
  SetPrecision(triangles.GetBox());
  for (int t = 0; t < triangles.GetSize(); ++t) {
    const CTriangle3D& triangle = triangles[t];
    const CPoint3D normal = triangle.GetNormal();
    for (const CPointXYZ& corner : triangle.vertex) {
      const mesh::CVertexKey key = Key(corner);
      int32_t entry = m_bucket.Find(key);
      if (entry < 0) {
        entry = m_normals.Add(0.0, 0.0, 0.0);
        m_bucket.Insert(key, entry);
      }
      CPoint3D& sum = m_normals[entry];
      sum.x += normal.x;
      sum.y += normal.y;
      sum.z += normal.z;
    }
  }
  for (int i = 0; i < m_normals.GetSize(); ++i) Normalize3D(m_normals[i]);
}

const CPoint3D* CMeshBuilder::FindNormal(const CPoint3D& p) { return m_normals.GetAt(m_bucket.Find(Key(p))); }

void CMeshBuilder::Clear() {
  m_bucket.RemoveAll();
  m_incidences.clear();
  m_codes.clear();
  m_normals.RemoveAllPoints();
}
