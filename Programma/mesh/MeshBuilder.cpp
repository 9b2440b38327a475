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
  m_incidences.resize(static_cast<size_t>(next));
  for (size_t i = 0; i < uses.size(); ++i) m_incidences[first + i].reserve(uses[i]);
  for (size_t k = 0; k < corners; ++k)
    m_incidences[static_cast<size_t>(entries[k])].push_back(static_cast<uint32_t>(k / 3 * 15 + k % 3));
  if (cornerEntries) *cornerEntries = std::move(entries);
}

void CMeshBuilder::AddVertex(const CPoint3D& p, uint32_t t, uint32_t c) {
  const mesh::CVertexKey key = Key(p);
  int32_t entry = m_bucket.Find(key);
  if (entry < 0) {
    m_incidences.emplace_back();
    entry = static_cast<int32_t>(m_incidences.size()) - 1;
    m_bucket.Insert(key, entry);
  }
  m_incidences[static_cast<size_t>(entry)].push_back(t * 15 + c);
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

const CPoint3D* CMeshBuilder::FindNormal(const CPoint3D& p) {
  return m_normals.GetAt(m_bucket.Find(Key(p)));
}

void CMeshBuilder::Clear() {
  m_bucket.RemoveAll();
  m_incidences.clear();
  m_normals.RemoveAllPoints();
}
