// CVertexWeldMap: edge welding by coordinate keys; neighbours across edges, manifold checks,
// open edges and the edge flips that remove needle triangles.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/Entity3D.h"
#include "mesh/Point3D.h"
#include "mesh/WeldKey.h"

class CBox3D;
class CPoint3DArray;
class CTessList;
class CTriangle3D;
class CTriangleArray;

class CVertexWeldMap : public CEntity3D {
 public:
  // Key precision from the box; the edge or midpoint key by the midpoint flag.
  void SetPrecision(const CBox3D& box);
  // The key text of edge a-b, the same for b-a.
  std::string MakeEdgeKey(const CPointXYZ& a, const CPointXYZ& b) const;

  // Clears the map and adds every triangle of the array in order.
  void Build(CTriangleArray& triangles, bool midpoint);
  // The same over working triangles, adding only those flagged coplanar.
  void BuildFlagged(CTessList& triangles, bool midpoint);
  // Adds the edges of slots 0 (corner 1 to 2), 1 (2 to 3) and 2 (3 to 1).
  void AddTriangle(CTriangle3D* triangle, int index);
  void AddEdge(const CPoint3D& a, const CPoint3D& b, CTriangle3D* triangle, int index, int slot);

  int GetEntryCount() const { return m_bucket.GetCount(); }
  // Entry number of edge a-b, or -1.
  int FindEdge(const CPoint3D& a, const CPoint3D& b);
  // The triangle across edge a-b from triangle, or null; index -1 when the edge has more than two.
  CTriangle3D* GetNeighbour(const CPoint3D& a, const CPoint3D& b, const CTriangle3D* triangle, int& index);
  // The same with the neighbour's edge slot.
  CTriangle3D* GetNeighbourEdge(const CPoint3D& a, const CPoint3D& b, const CTriangle3D* triangle, int& slot);
  // Open edges, edges whose two triangles run the same way, edges with further triangles.
  bool IsClosedManifold(int& open, int& sameDirection, int& further) const;
  // Every open edge as it runs in its triangle, zero-length edges left out.
  void CollectOpenEdges(CPoint3DArray& starts, CPoint3DArray& ends) const;
  // Every edge of two triangles whose unit normals (both of length >= minNormalLength) sum to less
  // than maxNormalSum, as it runs in its first triangle.
  void CollectFeatureEdges(double maxNormalSum, CPoint3DArray& starts, CPoint3DArray& ends,
                           double minNormalLength = 0.5) const;
  // Zeroes the tables and renumbers the entries 0 .. n - 1 in walk order.
  void ResetTables();
  void Clear();
  // Flips the longest edge of needle triangles, one per pass; true when no needle is left.
  bool FlipSlivers(CTriangleArray& triangles, int maxPasses);

 private:
  struct CEdgeEntry {
    CTriangle3D* first = nullptr;
    CTriangle3D* second = nullptr;
    int32_t firstIndex = 0;
    int32_t secondIndex = 0;
    int32_t firstSlot = 0;
    int32_t secondSlot = 0;
    int32_t further = 0;
  };

  mesh::CEdgeKey Key(const CPointXYZ& a, const CPointXYZ& b);
  // The keys of the triangle's edge slots 0, 1 and 2.
  void TriangleKeys(const CTriangle3D& triangle, mesh::CEdgeKey keys[3]);
  mesh::CVertexKey Quantized(const CPointXYZ& p);
  // The edge key of a-b from the quantized corners, the point with the clearly greater x (else
  // y, else z) first.
  mesh::CEdgeKey EdgeKey(const CPointXYZ& a, const CPointXYZ& b, const mesh::CVertexKey& qa,
                         const mesh::CVertexKey& qb) const;
  void AddEdgeKey(const mesh::CEdgeKey& key, CTriangle3D* triangle, int index, int slot);
  void Prepare(const CBox3D& box, int triangleCount, bool midpoint);
  // The entry of a-b, or null.
  const CEdgeEntry* Lookup(const CPoint3D& a, const CPoint3D& b);

  mesh::CWeldBucket<mesh::CEdgeKey> m_bucket;
  bool m_midpoint = false;
  mesh::CWeldFormat m_format;
  mesh::CKeyQuantizer m_quantizer;
  // The seven tables, one record per entry number, sized once per build.
  std::vector<CEdgeEntry> m_table;
};
