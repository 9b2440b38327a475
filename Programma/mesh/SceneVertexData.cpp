// Ready vertex data of the scene items: packed colours, smoothed normals, feature edges and the
// 28-, 32-, 12- and 24-byte vertex layouts.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstring>
#include <functional>
#include <unordered_map>

#include "mesh/MeshBuilder.h"
#include "mesh/Scene3D.h"
#include "mesh/VertexWeldMap.h"

namespace {

// Converts the double-precision triangles, points and edges of scene items into packed vertex
// blocks, and later recolours the device buffers in place. The Build methods settle the element
// count, size the block with AllocateBlock and fill it in order through CVertexWriter. The
// SetAlpha methods reach the colour words by fixed byte offsets, so a change in the order of
// writing must be repeated there. Corner normals and feature edges are inputs to the caches and
// have to be ready before these are built.
struct CFloat3 {
  float x, y, z;
};

CFloat3 ToFloat(const CPointXYZ& p) {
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
  // Keeps a bare pointer and checks no bounds: the block must have its full size beforehand and
  // must not be resized while the writer is in use.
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
    // The bytes are copied as they lie in memory, which gives little-endian output only on a
    // little-endian machine.
    static_assert(std::endian::native == std::endian::little);
    std::memcpy(m_p, v, sizeof(T));
    m_p += sizeof(T);
  }
  uint8_t* m_p;
};

// Zero-filled block of count x size bytes; false for an empty or too large one.
bool AllocateBlock(std::vector<uint8_t>& block, uint64_t count, unsigned size) {
  block.clear();
  // Multiplied in 64 bits so that the limit can be tested: 200,000,000 vertices of 28 bytes are
  // 5.6e9 bytes, above UINT32_MAX, and leave the block empty.
  const uint64_t bytes = count * size;
  if (bytes == 0 || bytes > UINT32_MAX) return false;
  block.assign(static_cast<size_t>(bytes), 0);
  return true;
}

// Corners equal under the 1e-5 per-axis compare of the sorted vertex list share one entry: a hash of
// 1e-5 cells searched over the neighbouring cells finds the first entry made for an equal corner.
class CCornerIndex {
 public:
  // Points within 1e-5 of each other are at most one cell apart per axis, so 27 cells are enough.
  // The lowest matching entry wins, and the comparison is with that entry's first point: of x = 0,
  // 0.8e-5 and 1.6e-5, added in this order, the second joins the first but the third gets its own
  // entry.
  int FindOrAdd(const CPointXYZ& p) {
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
    // Different cells may share a key. That merely adds candidates, because FindOrAdd compares the
    // coordinates themselves.
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^
           static_cast<uint64_t>(y) * 0xC2B2AE3D27D4EB4Full ^
           static_cast<uint64_t>(z) * 0x165667B19E3779F9ull;
  }
  std::unordered_map<uint64_t, std::vector<int>> m_cells;
};

// The unit vector of (b - a) x (c - a) in single precision.
CFloat3 FaceNormal(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  // Corners are rounded to float before they are subtracted. A face without area gives the zero
  // vector, which BuildVertexData uses to recognise a degenerate one.
  const CFloat3 fa = ToFloat(a), fb = ToFloat(b), fc = ToFloat(c);
  const CFloat3 u{fb.x - fa.x, fb.y - fa.y, fb.z - fa.z}, v{fc.x - fa.x, fc.y - fa.y, fc.z - fa.z};
  return NormalizeFloat({u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x});
}

CFloat3 Negated(CFloat3 n) { return {-n.x, -n.y, -n.z}; }

// Writes value at offset in each of the first count vertices of a locked device buffer.
void RewriteColours(CSceneVertexBuffer* buffer, size_t count, unsigned vertexSize, unsigned offset,
                    const std::function<uint32_t(uint32_t)>& colour) {
  if (!buffer || count == 0) return;
  uint8_t* bytes = buffer->Lock();
  if (!bytes) return;
  // The item's count may exceed what the buffer holds, so the buffer's own size limits the loop.
  count = std::min(count, buffer->GetSize() / vertexSize);
  for (size_t i = 0; i < count; ++i) {
    uint8_t* at = bytes + i * vertexSize + offset;
    uint32_t word;
    std::memcpy(&word, at, 4);
    word = colour(word);
    std::memcpy(at, &word, 4);
  }
  buffer->Unlock();
}

}  // namespace

// Alpha takes the top byte, then red, green and blue: (0x80, 0xFF, 0, 0) gives 0x80FF0000. Values
// are masked, not clamped, so 256 becomes 0.
uint32_t PackColour(uint32_t alpha, uint32_t red, uint32_t green, uint32_t blue) {
  return (alpha & 0xFF) << 24 | (red & 0xFF) << 16 | (green & 0xFF) << 8 | (blue & 0xFF);
}

// The source word has red in its lowest byte, the reverse of the packed order. Products are
// truncated, and the factor should keep them within 255 because PackColour masks the excess away.
uint32_t ScaledColour(uint32_t colourRef, double factor, uint32_t alpha) {
  auto scale = [&](int shift) { return static_cast<uint32_t>(((colourRef >> shift) & 0xFF) * factor); };
  return PackColour(alpha, scale(0), scale(8), scale(16));
}

// Adds up the unit normals of the faces meeting at each welded corner, so a small face weighs as
// much as a large one. Triangles collapsed by the welding add zero.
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
      // The vectors start from the next corner, which turns the result against FaceNormal:
      // (0,0,0), (1,0,0), (0,1,0) gives (0,0,-1).
      const CFloat3 n = NormalizeFloat({u.y * v.z - u.z * v.y, u.z * v.x - u.x * v.z, u.x * v.y - u.y * v.x});
      CPoint3D& s = sums[static_cast<size_t>(c[k])];
      s.x += n.x;
      s.y += n.y;
      s.z += n.z;
    }
  }
  for (int i = 0; i < count; ++i)
    for (int k = 0; k < 3; ++k) {
      // The plain sum is stored, not a unit vector; BuildVertexCache normalises it when writing.
      const CPoint3D& s = sums[static_cast<size_t>(corner[static_cast<size_t>(i) * 3 + k])];
      CPoint3D& n = triangles[i].CornerNormal(k);
      n.x = s.x, n.y = s.y, n.z = s.z;
    }
}

bool CSceneMaterial::BuildVertexCache(uint32_t alpha) {
  // A count of 0 stands for all triangles, and a larger count than the list holds is cut down to
  // it.
  if (triangleCount == 0) triangleCount = static_cast<uint32_t>(triangles.GetSize());
  if (triangleCount > static_cast<uint32_t>(triangles.GetSize())) triangleCount = triangles.GetSize();
  if (!AllocateBlock(vertexData, uint64_t{triangleCount} * 3, kVertexSize)) return false;
  const uint32_t diffuse = DiffuseColour(alpha);
  CVertexWriter out(vertexData);
  for (uint32_t i = 0; i < triangleCount; ++i) {
    const CTriangle3D& t = triangles[static_cast<int>(i)];
    for (int k = 0; k < 3; ++k) {
      // Position and normal take 12 bytes each, which puts the colour at offset 24, where SetAlpha
      // rewrites it.
      out.Float3(ToFloat(t.vertex[k]));
      out.Float3(NormalizeFloat(ToFloat(t.CornerNormal(k))));
      out.Put(diffuse);
    }
  }
  return true;
}

uint32_t CSceneMesh::SpecularColour(uint32_t alpha) const {
  // Truncated, not rounded: a level of 0.5 gives 127 in all three channels.
  const auto s = static_cast<uint32_t>(specularLevel * 255.0);
  return PackColour(alpha, s, s, s);
}

void CSceneMesh::BuildFeatureEdges() {
  // With edges switched off the existing lists are left as they are. Otherwise they are emptied
  // first, so that repeated calls do not pile up edges.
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
  // This counts vertices, three to a triangle, unlike the triangle count in CSceneMaterial.
  if (triangleVertexCount == 0 || triangleVertexCount > 3u * static_cast<uint32_t>(source->GetSize()))
    triangleVertexCount = 3u * static_cast<uint32_t>(source->GetSize());
  if (!AllocateBlock(triangleData, triangleVertexCount, kVertexSize)) return false;
  const int count = static_cast<int>(triangleVertexCount / 3);
  // Face normals once in list order, with whether each is long enough to take part; the corners'
  // vertex entries come from the welder's own pass.
  const int size = source->GetSize();
  // Covers the whole source even when fewer triangles are written, because a neighbour found
  // through the welder can lie beyond that count.
  std::vector<CPoint3D> normals(static_cast<size_t>(size));
  std::vector<uint8_t> usable(static_cast<size_t>(size));
  for (int i = 0; i < size; ++i) {
    normals[static_cast<size_t>(i)] = (*source)[i].PeekNormal();
    usable[static_cast<size_t>(i)] = Length3D(normals[static_cast<size_t>(i)]) > 0.5;
  }
  CMeshBuilder welder;
  std::vector<int32_t> corners;
  if (smooth) welder.Build(*source, &corners);
  const uint32_t diffuse = DiffuseColour(alpha), specular = SpecularColour(alpha);
  CVertexWriter out(triangleData);
  for (int i = 0; i < count; ++i) {
    const CTriangle3D& t = (*source)[i];
    const CPoint3D nF = normals[static_cast<size_t>(i)];
    // Faces square to an axis keep their flat normal, though they may still contribute to that of
    // a sloping neighbour.
    const bool blend = smooth && usable[static_cast<size_t>(i)] && std::fabs(nF.x) < 0.9999999 &&
                       std::fabs(nF.y) < 0.9999999 && std::fabs(nF.z) < 0.9999999;
    for (int k = 0; k < 3; ++k) {
      CPoint3D n = nF;
      if (blend) {
        if (const auto* incidences = welder.GetIncidences(corners[static_cast<size_t>(i) * 3 + k])) {
          for (uint32_t code : *incidences) {
            uint32_t other = 0, c = 0;
            CMeshBuilder::DecodeIncidence(code, other, c);
            // The face's own normal is already the starting value of n; adding it again would give
            // it double weight.
            if (static_cast<int>(other) == i || !usable[other]) continue;
            const CPoint3D& nT = normals[other];
            // For unit normals the sum's length is 2 cos(angle / 2): 20 degrees gives 1.97 and
            // blends, 30 gives 1.93 and stays a crease. Comparing with nF and not the growing n
            // keeps the choice independent of the order of neighbours.
            if (Length3D(CPoint3D(nF.x + nT.x, nF.y + nT.y, nF.z + nT.z)) > 1.95) {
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
  // Having no lines counts as success here, whereas AllocateBlock would report an empty block as
  // failure.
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
  // The two triangles share the diagonal from (0, 1) to (1, 0). Here the colour comes straight
  // after the position, at offset 12, with the texture coordinates behind it.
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

void CSceneMaterial::SetAlpha(uint32_t alpha) {
  // The colour is derived afresh from the material, so the old word can be overwritten whole. Only
  // the device buffer changes; vertexData keeps its earlier alpha.
  const uint32_t diffuse = DiffuseColour(alpha);
  RewriteColours(vertexBuffer.get(), size_t{triangleCount} * 3, kVertexSize, 24,
                 [&](uint32_t) { return diffuse; });
}

void CSceneMesh::SetAlpha(uint32_t alpha) {
  // Keeps the colour and replaces the top byte: 0xFF336699 with alpha 128 becomes 0x80336699.
  // Diffuse at offset 24 and specular at 28 need a pass each.
  const auto withAlpha = [&](uint32_t word) { return (word & 0xFFFFFF) | (alpha & 0xFF) << 24; };
  RewriteColours(triangleBuffer.get(), triangleVertexCount, kVertexSize, 24, withAlpha);
  RewriteColours(triangleBuffer.get(), triangleVertexCount, kVertexSize, 28, withAlpha);
}

void CSceneTexture::SetAlpha(uint32_t alpha) {
  if (vertexCount == 0) return;
  const uint32_t colour = TileColour(alpha);
  RewriteColours(vertexBuffer.get(), 6, kVertexSize, 12, [&](uint32_t) { return colour; });
}

void CSolid3D::SetAlpha(uint32_t alpha) {
  const uint32_t word = VertexColour(alpha);
  RewriteColours(vertexBuffer.get(), vertexCount, kVertexSize, 24, [&](uint32_t) { return word; });
}

// Chooses normals by primitive kind, with a fixed normal taking precedence over them all. Points
// that no case reaches keep a zero normal, such as the seventh point of a triangle list.
bool CSolid3D::BuildVertexData(uint32_t alpha) {
  const auto n = static_cast<uint32_t>(points.GetSize());
  if (vertexCount == 0 || vertexCount > n) vertexCount = n;
  if (!AllocateBlock(vertexData, vertexCount, kVertexSize)) return false;
  const int count = static_cast<int>(vertexCount);
  const auto& p = points;
  std::vector<CFloat3> normals(vertexCount, CFloat3{0, 0, 0});
  const bool flip = flipNormals != 0;
  if (useFixedNormal) {
    const CFloat3 n0 = ToFloat(fixedNormal);
    std::fill(normals.begin(), normals.end(), flip ? Negated(n0) : n0);
  } else if (primitiveKind == kTriangleList) {
    for (int i = 2; i < count; i += 3) {
      const CFloat3 n0 = flip ? FaceNormal(p[i - 1], p[i - 2], p[i]) : FaceNormal(p[i - 2], p[i - 1], p[i]);
      normals[i - 2] = normals[i - 1] = normals[i] = n0;
    }
  } else if (primitiveKind == kSmoothStrip) {
    for (int i = 2; i < count; ++i) {
      CFloat3 n0 = flip ? FaceNormal(p[i - 2], p[i - 1], p[i]) : FaceNormal(p[i - 1], p[i - 2], p[i]);
      // Winding alternates along a strip, so odd faces are negated to keep neighbouring normals on
      // the same side. Each point takes the normal of the face it completes; the first two borrow
      // that of the first face.
      if (i % 2) n0 = Negated(n0);
      normals[i] = n0;
      if (i == 2) normals[0] = normals[1] = n0;
    }
  } else if (primitiveKind == kFlatStrip || primitiveKind == kFlatFan) {
    // One normal for the whole strip or fan: that of its first face that is not degenerate.
    CFloat3 n0{0, 0, 0};
    for (int k = 2; k < count; ++k) {
      const bool swap = primitiveKind == kFlatStrip && k % 2 == 1;
      n0 = swap ? FaceNormal(p[k - 1], p[k - 2], p[k]) : FaceNormal(p[k - 2], p[k - 1], p[k]);
      // The absolute components of a unit vector add up to at least 1 and those of a zero vector
      // to 0, so 0.5 separates them despite rounding.
      if (std::fabs(n0.x) + std::fabs(n0.y) + std::fabs(n0.z) > 0.5f) break;
    }
    if (flip) n0 = Negated(n0);
    std::fill(normals.begin(), normals.end(), n0);
  }
  const uint32_t word = VertexColour(alpha);
  CVertexWriter out(vertexData);
  for (int i = 0; i < count; ++i) {
    out.Float3(ToFloat(p[i]));
    out.Float3(normals[static_cast<size_t>(i)]);
    out.Put(word);
  }
  return true;
}

bool CSolid3D::BuildEdgeData() {
  const auto n = static_cast<uint32_t>(std::min(edgeStarts.GetSize(), edgeEnds.GetSize()));
  // A smaller count set earlier remains the limit; 0 takes every complete pair. Unlike
  // BuildLineCache, an empty list returns false.
  if (edgeCount == 0 || edgeCount > n) edgeCount = n;
  if (!AllocateBlock(edgeData, uint64_t{edgeCount} * 2, kEdgeVertexSize)) return false;
  CVertexWriter out(edgeData);
  for (int i = 0; i < static_cast<int>(edgeCount); ++i) {
    out.Float3(ToFloat(edgeStarts[i]));
    out.Float3(ToFloat(edgeEnds[i]));
  }
  return true;
}

void CSolid3D::BuildFeatureEdges(CTriangleArray& triangles) {
  // The edges come from the triangles passed in, not from the solid's own points, and replace the
  // previous ones. BuildEdgeData has to run afterwards to pick them up.
  edgeStarts.RemoveAllPoints();
  edgeEnds.RemoveAllPoints();
  if (triangles.IsEmpty()) return;
  CVertexWeldMap map;
  map.Build(triangles, true);
  // Every two-sided edge counts here, degenerate faces included.
  map.CollectFeatureEdges(1.8, edgeStarts, edgeEnds, 0.0);
}
