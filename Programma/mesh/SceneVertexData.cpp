// Ready vertex data of the scene items: packed colours, smoothed normals, feature edges and the
// 28-, 32-, 12- and 24-byte vertex layouts.
#include <bit>
#include <cmath>
#include <cstring>
#include <unordered_map>

#include "mesh/MeshBuilder.h"
#include "mesh/Scene3D.h"
#include "mesh/VertexWeldMap.h"

namespace {

struct CFloat3 {
  float x, y, z;
};

CFloat3 ToFloat(const CPoint3D& p) {
  return {static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z)};
}

// Unit vector in single precision; a zero vector stays zero.
CFloat3 NormalizeFloat(CFloat3 v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length > 0.0f) return {v.x / length, v.y / length, v.z / length};
  return {0.0f, 0.0f, 0.0f};
}

// Appends little-endian values to a vertex block.
class CVertexWriter {
 public:
  explicit CVertexWriter(std::vector<uint8_t>& block) : m_p(block.data()) {}
  void Float3(const CFloat3& v) {
    Put(v.x);
    Put(v.y);
    Put(v.z);
  }
  void Put(float v) { Raw(&v); }
  void Put(uint32_t v) { Raw(&v); }

 private:
  template <class T>
  void Raw(const T* v) {
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(m_p, v, sizeof(T));
    m_p += sizeof(T);
  }
  uint8_t* m_p;
};

// Zero-filled block of count x size bytes; false for an empty or too large one.
bool AllocateBlock(std::vector<uint8_t>& block, uint64_t count, unsigned size) {
  block.clear();
  const uint64_t bytes = count * size;
  if (bytes == 0 || bytes > UINT32_MAX) return false;
  block.assign(static_cast<size_t>(bytes), 0);
  return true;
}

// Corners equal under the 1e-5 per-axis compare of the sorted vertex list share one entry: a hash of
// 1e-5 cells searched over the neighbouring cells finds the first entry made for an equal corner.
class CCornerIndex {
 public:
  int FindOrAdd(const CPoint3D& p) {
    const int64_t cx = Cell(p.x), cy = Cell(p.y), cz = Cell(p.z);
    int best = -1;
    for (int64_t dx = -1; dx <= 1; ++dx)
      for (int64_t dy = -1; dy <= 1; ++dy)
        for (int64_t dz = -1; dz <= 1; ++dz) {
          auto it = m_cells.find(Key(cx + dx, cy + dy, cz + dz));
          if (it == m_cells.end()) continue;
          for (int e : it->second) {
            const CPoint3D& k = keys[static_cast<size_t>(e)];
            if (std::fabs(k.x - p.x) <= 1e-5 && std::fabs(k.y - p.y) <= 1e-5 &&
                std::fabs(k.z - p.z) <= 1e-5 && (best < 0 || e < best))
              best = e;
          }
        }
    if (best >= 0) return best;
    keys.push_back(p);
    m_cells[Key(cx, cy, cz)].push_back(static_cast<int>(keys.size() - 1));
    return static_cast<int>(keys.size() - 1);
  }
  std::vector<CPoint3D> keys;

 private:
  static int64_t Cell(double v) { return static_cast<int64_t>(std::floor(v / 1e-5)); }
  static uint64_t Key(int64_t x, int64_t y, int64_t z) {
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
           static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
           static_cast<uint64_t>(z) * 0x165667B19E3779F9ull;
  }
  std::unordered_map<uint64_t, std::vector<int>> m_cells;
};

}  // namespace

uint32_t PackColour(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return (alpha & 0xFF) << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

uint32_t ScaledColour(uint32_t colourRef, double factor, uint32_t alpha) {
  auto scale = [&](int shift) { return static_cast<uint32_t>(((colourRef >> shift) & 0xFF) * factor); };
  return PackColour(alpha, scale(0), scale(8), scale(16));
}

void CSceneMaterial::SmoothNormals() {
  const int count = triangles.GetSize();
  CCornerIndex index;
  std::vector<int> corner(static_cast<size_t>(count) * 3);
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k)
      corner[static_cast<size_t>(i) * 3 + k] = index.FindOrAdd(triangles[i].vertex[k]);
  std::vector<CPoint3D> sums(index.keys.size(), CPoint3D(0, 0, 0));
  for (int i = 0; i < count; ++i) {
    const int* c = &corner[static_cast<size_t>(i) * 3];
    for (int k = 0; k < 3; ++k) {
      const CFloat3 p = ToFloat(index.keys[static_cast<size_t>(c[k])]);
      const CFloat3 a = ToFloat(index.keys[static_cast<size_t>(c[(k + 1) % 3])]);
      const CFloat3 b = ToFloat(index.keys[static_cast<size_t>(c[(k + 2) % 3])]);
      const CFloat3 u{p.x - a.x, p.y - a.y, p.z - a.z}, v{b.x - a.x, b.y - a.y, b.z - a.z};
      const CFloat3 n = NormalizeFloat({u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x});
      CPoint3D& s = sums[static_cast<size_t>(c[k])];
      s.x += n.x;
      s.y += n.y;
      s.z += n.z;
    }
  }
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      const CPoint3D& s = sums[static_cast<size_t>(corner[static_cast<size_t>(i) * 3 + k])];
      CPoint3D& n = triangles[i].CornerNormal(k);
      n.x = s.x, n.y = s.y, n.z = s.z;
    }
}

bool CSceneMaterial::BuildVertexCache(uint32_t alpha) {
  if (triangleCount == 0) triangleCount = static_cast<uint32_t>(triangles.GetSize());
  if (triangleCount > static_cast<uint32_t>(triangles.GetSize())) triangleCount = triangles.GetSize();
  if (!AllocateBlock(vertexData, uint64_t{triangleCount} * 3, kVertexSize)) return false;
  const uint32_t diffuse = DiffuseColour(alpha);
  CVertexWriter out(vertexData);
  for (uint32_t i = 0; i < triangleCount; ++i) {
    const CTriangle3D& t = triangles[static_cast<int>(i)];
    for (int k = 0; k < 3; ++k) {
      out.Float3(ToFloat(t.vertex[k]));
      out.Float3(NormalizeFloat(ToFloat(t.CornerNormal(k))));
      out.Put(diffuse);
    }
  }
  return true;
}

uint32_t CSceneMesh::SpecularColour(uint32_t alpha) const {
  const auto s = static_cast<uint32_t>(specularLevel * 255.0);
  return PackColour(alpha, s, s, s);
}

void CSceneMesh::BuildFeatureEdges() {
  if (!showEdges) return;
  CheckSource();
  edgeStarts.RemoveAllPoints();
  edgeEnds.RemoveAllPoints();
  if (source->IsEmpty()) return;
  CVertexWeldMap map;
  map.Build(*source, true);
  map.CollectFeatureEdges(1.8, edgeStarts, edgeEnds);
}

bool CSceneMesh::BuildTriangleCache(uint32_t alpha) {
  CheckSource();
  if (triangleVertexCount == 0 || triangleVertexCount > 3u * static_cast<uint32_t>(source->GetSize()))
    triangleVertexCount = 3u * static_cast<uint32_t>(source->GetSize());
  if (!AllocateBlock(triangleData, triangleVertexCount, kVertexSize)) return false;
  CMeshBuilder welder;
  if (smooth) welder.Build(*source);
  const uint32_t diffuse = DiffuseColour(alpha), specular = SpecularColour(alpha);
  CVertexWriter out(triangleData);
  const int count = static_cast<int>(triangleVertexCount / 3);
  for (int i = 0; i < count; ++i) {
    const CTriangle3D& t = (*source)[i];
    const CPoint3D nF = t.GetNormal();
    const bool blend = smooth && Length3D(nF) > 0.5 && std::fabs(nF.x) < 0.9999999 &&
                       std::fabs(nF.y) < 0.9999999 && std::fabs(nF.z) < 0.9999999;
    for (int k = 0; k < 3; ++k) {
      CPoint3D n = nF;
      if (blend) {
        if (const auto* incidences = welder.FindIncidences(t.vertex[k])) {
          for (uint32_t code : *incidences) {
            uint32_t other = 0, c = 0;
            CMeshBuilder::DecodeIncidence(code, other, c);
            if (static_cast<int>(other) == i) continue;
            const CPoint3D nT = (*source)[static_cast<int>(other)].GetNormal();
            if (Length3D(nT) > 0.5 && Length3D(CPoint3D(nF.x + nT.x, nF.y + nT.y, nF.z + nT.z)) > 1.95) {
              n.x += nT.x, n.y += nT.y, n.z += nT.z;
            }
          }
        }
        Normalize3D(n);
      }
      out.Float3(ToFloat(t.vertex[k]));
      out.Float3(ToFloat(n));
      out.Put(diffuse);
      out.Put(specular);
    }
  }
  return true;
}

bool CSceneMesh::BuildLineCache() {
  if (lineCount == 0 || lineCount > static_cast<uint32_t>(edgeStarts.GetSize()))
    lineCount = static_cast<uint32_t>(edgeStarts.GetSize());
  if (lineCount == 0) {
    lineData.clear();
    return true;
  }
  if (!AllocateBlock(lineData, uint64_t{lineCount} * 2, kLineVertexSize)) return false;
  CVertexWriter out(lineData);
  for (uint32_t i = 0; i < lineCount; ++i) {
    out.Float3(ToFloat(edgeStarts[static_cast<int>(i)]));
    out.Float3(ToFloat(edgeEnds[static_cast<int>(i)]));
  }
  return true;
}

uint32_t CSceneTexture::TileColour(uint32_t alpha) const {
  const auto q = static_cast<uint32_t>(brightness * 255.0);
  return PackColour(alpha, q, q, q);
}

std::vector<uint8_t> CSceneTexture::BuildVertices(uint32_t alpha) const {
  static constexpr float kUV[6][2] = {{0, 1}, {1, 1}, {1, 0}, {0, 1}, {1, 0}, {0, 0}};
  std::vector<uint8_t> block(6 * kVertexSize);
  CVertexWriter out(block);
  const uint32_t colour = TileColour(alpha);
  for (int v = 0; v < 6; ++v) {
    out.Float3(ToFloat(triangles[v / 3].vertex[v % 3]));
    out.Put(colour);
    out.Put(kUV[v][0]);
    out.Put(kUV[v][1]);
  }
  return block;
}
