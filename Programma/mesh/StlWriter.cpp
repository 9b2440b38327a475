// Writing binary STL: the triangles rounded to floats and mended where the rounding left them
// without area, then header, counts and triangles gathered in large blocks.
#include <algorithm>
#include <array>
#include <bit>
#include <cstring>
#include <unordered_map>
#include <vector>

#include "mesh/StlTriangleList.h"
#include "platform/BinaryStream.h"

namespace {

// Bytes gathered before they go to the stream.
constexpr size_t kBlockSize = size_t{4} << 20;

uint8_t* PutUInt32(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
  }
  return p + 4;
}

// A zero is stored as +0.0 whatever its sign (or the sign of a value too small for a float), so
// corners that meet compare equal bit for bit in any reader.
float ToFloat(double v) {
  const float f = static_cast<float>(v);
  return f == 0.0f ? 0.0f : f;
}

uint8_t* PutFloat(uint8_t* p, float f) { return PutUInt32(p, std::bit_cast<uint32_t>(f)); }

using CFloatPoint = std::array<float, 3>;

CPoint3D ToPoint(const CFloatPoint& p) { return CPoint3D(p[0], p[1], p[2]); }

// A solid's rounded corners welded by their bits into points, its triangles as point indexes, and
// each directed edge's triangle, for the mending of the triangles the rounding left degenerate.
class CRoundedMesh {
 public:
  explicit CRoundedMesh(const CTriangleArray& triangles) {
    std::unordered_map<uint64_t, uint32_t> seen;
    std::unordered_map<uint32_t, std::vector<uint32_t>> bucket;
    m_triangles.reserve(static_cast<size_t>(triangles.GetSize()));
    for (int i = 0; i < triangles.GetSize(); ++i) {
      std::array<uint32_t, 3> t{};
      for (int k = 0; k < 3; ++k) {
        const CPointXYZ& v = triangles[i].vertex[k];
        t[k] = PointIndex({ToFloat(v.x), ToFloat(v.y), ToFloat(v.z)});
      }
      m_triangles.push_back(t);
      // The normal of the corners as computed (never a cached one).
      const CTriangle3D& source = triangles[i];
      CPoint3D normal;
      Cross3D(normal, source.vertex[1] - source.vertex[0], source.vertex[2] - source.vertex[0]);
      Normalize3D(normal);
      m_normals.push_back(normal);
    }
    m_alive.assign(m_triangles.size(), true);
    m_changed.assign(m_triangles.size(), false);
    m_pointTriangles.resize(m_points.size());
    for (uint32_t i = 0; i < m_triangles.size(); ++i) {
      for (uint32_t p : m_triangles[i]) m_pointTriangles[p].push_back(i);
      AddEdges(i);
    }
  }

  // Mends the degenerate triangles; a bounded number of steps, each one merge or one flip.
  void Mend() {
    std::vector<uint32_t> work;
    for (uint32_t i = 0; i < m_triangles.size(); ++i)
      if (IsDegenerate(i)) work.push_back(i);
    size_t steps = 4 * work.size() + 16;
    while (!work.empty() && steps-- > 0) {
      const uint32_t t = work.back();
      work.pop_back();
      if (!m_alive[t] || !IsDegenerate(t)) continue;
      if (!MergeCoincident(t, work)) FlipLongestEdge(t, work);
    }
  }

  // The live triangles with their normals: the computed one, unless the triangle was mended or
  // its rounded corners wind the other way, where the normal of the rounded corners.
  std::vector<CStlFloatTriangle> Triangles() const {
    std::vector<CStlFloatTriangle> out;
    out.reserve(m_triangles.size());
    for (uint32_t i = 0; i < m_triangles.size(); ++i) {
      if (!m_alive[i]) continue;
      CStlFloatTriangle t;
      for (int k = 0; k < 3; ++k) t.corner[k] = m_points[m_triangles[i][k]];
      CPoint3D winding;
      Cross3D(winding, ToPoint(t.corner[1]) - ToPoint(t.corner[0]),
              ToPoint(t.corner[2]) - ToPoint(t.corner[0]));
      Normalize3D(winding);
      const CPoint3D& computed = m_normals[i];
      const bool agrees = computed.x * winding.x + computed.y * winding.y + computed.z * winding.z > 0.0;
      const CPoint3D& normal = m_changed[i] || !agrees ? winding : computed;
      t.normal = {ToFloat(normal.x), ToFloat(normal.y), ToFloat(normal.z)};
      out.push_back(t);
    }
    return out;
  }

 private:
  uint32_t PointIndex(const CFloatPoint& p) {
    uint64_t key = 1469598103934665603ull;
    for (float c : p) key = (key ^ std::bit_cast<uint32_t>(c)) * 1099511628211ull;
    auto [at, added] = m_index.try_emplace(key, std::vector<uint32_t>());
    for (uint32_t i : at->second)
      if (m_points[i] == p) return i;
    at->second.push_back(static_cast<uint32_t>(m_points.size()));
    m_points.push_back(p);
    return at->second.back();
  }

  static uint64_t EdgeKey(uint32_t a, uint32_t b) { return (uint64_t{a} << 32) | b; }

  void AddEdges(uint32_t t) {
    const auto& v = m_triangles[t];
    for (int k = 0; k < 3; ++k) m_edges[EdgeKey(v[k], v[(k + 1) % 3])] = t;
  }

  void RemoveEdges(uint32_t t) {
    const auto& v = m_triangles[t];
    for (int k = 0; k < 3; ++k) {
      auto it = m_edges.find(EdgeKey(v[k], v[(k + 1) % 3]));
      if (it != m_edges.end() && it->second == t) m_edges.erase(it);
    }
  }

  // Degenerate as the triangle test of the meshes has it: corners closer than 1e-7, or no normal.
  bool IsDegenerate(uint32_t t) const {
    const auto& v = m_triangles[t];
    if (v[0] == v[1] || v[1] == v[2] || v[2] == v[0]) return true;
    return CTriangle3D(ToPoint(m_points[v[0]]), ToPoint(m_points[v[1]]), ToPoint(m_points[v[2]]))
        .IsDegenerate();
  }

  // Two corners of t within 1e-7: the second point becomes the first in every triangle; those that
  // then repeat a point go. False when no two corners are that close.
  bool MergeCoincident(uint32_t t, std::vector<uint32_t>& work) {
    const auto v = m_triangles[t];
    for (int k = 0; k < 3; ++k) {
      const uint32_t keep = v[k], gone = v[(k + 1) % 3];
      if (keep != gone && ToPoint(m_points[keep]).ManhattanDistance(ToPoint(m_points[gone])) >= 1e-7)
        continue;
      if (keep == gone) {
        Kill(t);
        return true;
      }
      std::vector<uint32_t> moved = std::move(m_pointTriangles[gone]);
      m_pointTriangles[gone].clear();
      for (uint32_t u : moved) {
        if (!m_alive[u]) continue;
        RemoveEdges(u);
        for (uint32_t& p : m_triangles[u])
          if (p == gone) p = keep;
        m_changed[u] = true;
        m_pointTriangles[keep].push_back(u);
        const auto& w = m_triangles[u];
        if (w[0] == w[1] || w[1] == w[2] || w[2] == w[0]) {
          m_alive[u] = false;
          continue;
        }
        AddEdges(u);
        work.push_back(u);
      }
      return true;
    }
    return false;
  }

  void Kill(uint32_t t) {
    RemoveEdges(t);
    m_alive[t] = false;
  }

  // t's corners in line: its longest edge a-b and the neighbour's (b, a, d) become (b, c, d) and
  // (c, a, d), which cover the neighbour exactly since c lies on a-b.
  void FlipLongestEdge(uint32_t t, std::vector<uint32_t>& work) {
    const auto v = m_triangles[t];
    int longest = 0;
    double best = -1.0;
    for (int k = 0; k < 3; ++k) {
      const double d = ToPoint(m_points[v[k]]).ManhattanDistance(ToPoint(m_points[v[(k + 1) % 3]]));
      if (d > best) {
        best = d;
        longest = k;
      }
    }
    const uint32_t a = v[longest], b = v[(longest + 1) % 3], c = v[(longest + 2) % 3];
    auto across = m_edges.find(EdgeKey(b, a));
    if (across == m_edges.end() || !m_alive[across->second] || across->second == t) return;
    const uint32_t n = across->second;
    uint32_t d = 0;
    for (uint32_t p : m_triangles[n])
      if (p != a && p != b) d = p;
    if (d == c || m_edges.count(EdgeKey(c, d)) || m_edges.count(EdgeKey(d, c))) return;
    RemoveEdges(t);
    RemoveEdges(n);
    m_triangles[t] = {b, c, d};
    m_triangles[n] = {c, a, d};
    m_changed[t] = m_changed[n] = true;
    m_pointTriangles[d].push_back(t);
    m_pointTriangles[c].push_back(n);
    AddEdges(t);
    AddEdges(n);
    work.push_back(t);
    work.push_back(n);
  }

  std::vector<CFloatPoint> m_points;
  std::unordered_map<uint64_t, std::vector<uint32_t>> m_index;
  std::vector<std::array<uint32_t, 3>> m_triangles;
  std::vector<CPoint3D> m_normals;
  std::vector<bool> m_alive;
  std::vector<bool> m_changed;
  // The triangles that hold each point (also ones that no longer do: checked where used).
  std::vector<std::vector<uint32_t>> m_pointTriangles;
  std::unordered_map<uint64_t, uint32_t> m_edges;
};

}  // namespace

uint8_t* CStlBinaryWriter::Reserve(size_t bytes) {
  if (m_used + bytes > kBlockSize) Flush();
  if (!m_block) m_block.reset(new uint8_t[kBlockSize]);
  uint8_t* at = m_block.get() + m_used;
  m_used += bytes;
  return at;
}

void CStlBinaryWriter::WriteHeader() { std::memset(Reserve(80), ' ', 80); }

void CStlBinaryWriter::WriteCount(uint32_t count) { PutUInt32(Reserve(4), count); }

std::vector<CStlFloatTriangle> CStlBinaryWriter::RoundForFile(const CTriangleArray& triangles) {
  CRoundedMesh mesh(triangles);
  mesh.Mend();
  return mesh.Triangles();
}

void CStlBinaryWriter::WriteTriangles(const std::vector<CStlFloatTriangle>& triangles) {
  const size_t count = triangles.size();
  size_t done = 0;
  while (done < count) {
    if (m_used + 50 > kBlockSize) Flush();
    // As many triangles as the block still holds.
    const size_t fit = std::min(count - done, (kBlockSize - m_used) / 50);
    uint8_t* p = Reserve(50 * fit);
    for (size_t i = done; i < done + fit; ++i) {
      for (float f : triangles[i].normal) p = PutFloat(p, f);
      for (const CFloatPoint& v : triangles[i].corner)
        for (float f : v) p = PutFloat(p, f);
      *p++ = 0;
      *p++ = 0;
    }
    done += fit;
  }
}

void CStlBinaryWriter::Flush() {
  if (m_used != 0) m_file.Write(m_block.get(), m_used);
  m_used = 0;
}

void CStlTriangleList::WriteBinary(CStlBinaryWriter& writer) const {
  const std::vector<CStlFloatTriangle> rounded = CStlBinaryWriter::RoundForFile(triangles);
  writer.WriteCount(static_cast<uint32_t>(rounded.size()));
  writer.WriteTriangles(rounded);
}
