// CMeshBuilder: vertex welding by coordinate keys, with incidence lists or averaged normals.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/Entity3D.h"
#include "mesh/Point3DArray.h"
#include "mesh/WeldKey.h"

class CBox3D;
class CTriangleArray;

class CMeshBuilder : public CEntity3D {
 public:
  // The incidence codes of one vertex: a run of the builder's code pool, valid until a vertex
  // is added.
  class CIncidenceList {
   public:
    const uint32_t* begin() const { return m_codes; }
    const uint32_t* end() const { return m_codes + m_size; }
    size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    uint32_t operator[](size_t i) const { return m_codes[i]; }

   private:
    friend class CMeshBuilder;
    const uint32_t* m_codes = nullptr;
    size_t m_offset = 0;
    uint32_t m_size = 0;
  };

  CMeshBuilder() = default;
  // The lists point into the builder's own pool.
  CMeshBuilder(const CMeshBuilder&) = delete;
  CMeshBuilder& operator=(const CMeshBuilder&) = delete;

  // Key precision from the box of the triangles to be welded.
  void SetPrecision(const CBox3D& box);
  // The vertex key text of the point at the current precision.
  std::string MakeVertexKey(const CPointXYZ& p) const;

  // Every corner of every triangle, in order; used once on a new builder. cornerEntries, when
  // given, receives the vertex entry of corner c of triangle t at 3 t + c.
  void Build(CTriangleArray& triangles, std::vector<int32_t>* cornerEntries = nullptr);
  // Records corner c of triangle t under p's vertex, adding the vertex when it is new.
  void AddVertex(const CPoint3D& p, uint32_t t, uint32_t c);
  int GetVertexCount() const { return static_cast<int>(m_incidences.size()); }
  // The incidence codes (t * 15 + c) of vertex entry, or null.
  const CIncidenceList* GetIncidences(int entry) const;
  const CIncidenceList* FindIncidences(const CPoint3D& p);
  bool ContainsVertex(const CPoint3D& p);
  static void DecodeIncidence(uint32_t code, uint32_t& t, uint32_t& c) {
    t = code / 15;
    c = code % 15;
  }

  // Sums the unit normals of the triangles meeting at each vertex and normalises the sums.
  void AccumulateNormals(CTriangleArray& triangles);
  const CPoint3DArray& GetNormals() const { return m_normals; }
  // The averaged normal at p's vertex, or null.
  const CPoint3D* FindNormal(const CPoint3D& p);

  void Clear();

 private:
  mesh::CVertexKey Key(const CPointXYZ& p);
  // Appends code to the list of entry, moving the list to the end of the pool first when it lies
  // elsewhere, since a list is one run.
  void AppendIncidence(size_t entry, uint32_t code);
  // Points every list at the pool after it moved.
  void PointLists();

  mesh::CWeldBucket<mesh::CVertexKey> m_bucket;
  mesh::CWeldFormat m_format;
  mesh::CKeyQuantizer m_quantizer;
  // One list per vertex entry; a pointer from GetIncidences holds until a vertex is added. The
  // codes of all lists lie in one pool, each list's in one run, so that a million triangles do
  // not cost half a million small allocations.
  std::vector<CIncidenceList, mesh::CLargeAllocator<CIncidenceList>> m_incidences;
  std::vector<uint32_t, mesh::CLargeAllocator<uint32_t>> m_codes;
  CPoint3DArray m_normals;
};
