// CStlTriangleList, one named solid, and CStlTriangleArray, the owning list of solids: whole-solid
// operations (mirror, scale, transform, bounds, point containment, box, symmetry test) and the
// binary and ASCII STL forms of a solid.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "mesh/Box3D.h"
#include "mesh/TriangleArray.h"

namespace platform {
class CBinaryStream;
}
class CTransform3D;
class CStlTextReader;

// A triangle as a binary STL holds it: its unit normal and its corners as 32-bit floats, a zero
// always unsigned.
struct CStlFloatTriangle {
  std::array<float, 3> normal;
  std::array<std::array<float, 3>, 3> corner;
};

// Binary STL bytes gathered in memory and handed to the stream in large blocks, so that writing a
// mesh costs a handful of system calls whatever its size.
class CStlBinaryWriter {
 public:
  explicit CStlBinaryWriter(platform::CBinaryStream& file) : m_file(file) {}
  CStlBinaryWriter(const CStlBinaryWriter&) = delete;
  CStlBinaryWriter& operator=(const CStlBinaryWriter&) = delete;

  // The triangles as the file holds them: corners rounded to floats, then every triangle that is
  // degenerate as rounded (corners closer than 1e-7 or no normal) taken away without opening the
  // surface: coincident corners are merged (the triangles between them vanish), and a triangle
  // whose corners lie in line gives its longest edge to the neighbour across it (the two become
  // the two triangles on either side of the other diagonal). A degenerate triangle that neither
  // mends (no single neighbour, or the diagonal is already an edge) stays. The normal is the one
  // computed from the corners before rounding, or, for a mended triangle or one whose rounded
  // corners wind the other way, that of the rounded corners: it always agrees with the winding.
  static std::vector<CStlFloatTriangle> RoundForFile(const CTriangleArray& triangles);

  // The 80-byte header of blanks.
  void WriteHeader();
  void WriteCount(uint32_t count);
  // 50 bytes a triangle: the normal, the corners, attribute word 0.
  void WriteTriangles(const std::vector<CStlFloatTriangle>& triangles);
  // Hands the gathered bytes to the stream; call before closing it.
  void Flush();

 private:
  // Room for `bytes` more in the block, flushing it first when they do not fit.
  uint8_t* Reserve(size_t bytes);

  platform::CBinaryStream& m_file;
  // The block gathered before it goes to the stream, made once and filled up to m_used.
  std::unique_ptr<uint8_t[]> m_block;
  size_t m_used = 0;
};

class CStlTriangleList {
 public:
  CStlTriangleList() = default;
  CStlTriangleList(const CStlTriangleList&) = delete;
  CStlTriangleList& operator=(const CStlTriangleList&) = delete;

  // Removes every triangle and drops every cached value.
  void Clear();
  // Drops the cached bounds and every triangle's cached box and normal; call after moving corners.
  void ResetCaches() { triangles.ResetCaches(); }
  int GetSize() const { return triangles.GetSize(); }

  // Mirrors the solid in the plane y = 0; with swapWinding corners 2 and 3 change places, so
  // that the triangles keep facing outwards.
  void MirrorY(bool swapWinding);
  // Appends a mirrored copy of every triangle: n triangles become 2n, the first n unchanged.
  void MirrorYCopy(bool swapWinding);
  void Scale(double factor);
  void Transform(const CTransform3D& transform);
  // The box of all corners (x min, x max, y min, y max, z min, z max), cached.
  CBox3D GetBounds() { return triangles.GetBox(); }
  // Inside the closed solid by the majority of three parity votes along slightly slanted rays;
  // false without casting rays when p lies outside the bounds grown by 0.001.
  bool ContainsPoint(const CPoint3D& p);
  // Replaces the triangles by the 12 triangles of the box from (0, 0, 0) to (a, b, c), facing
  // outwards for positive sizes.
  void MakeBox(double a, double b, double c);
  // The solid is centred on y = 0 (within 1e-7) and every corner's mirror image is one of its
  // welded vertices.
  bool IsSymmetricY();
  // Copies the other solid's name and full copies of its triangles (corner normals included).
  void CopyFrom(const CStlTriangleList& other);

  // Binary form: 32-bit count, then per triangle the normal computed from the corners, the
  // nine corner coordinates as floats and a zero attribute word.
  void WriteBinary(CStlBinaryWriter& writer) const;
  // Reads a count and its triangles. A count that the rest of the stream cannot hold throws
  // CFileException(endOfFile) before anything is allocated; a coordinate that is not a finite
  // number throws CFileException(invalidFile). The solid is replaced only on success.
  void ReadBinary(platform::CBinaryStream& file);
  // One ASCII "solid" ... "endsolid" block, keywords in any case; false (the solid holding what
  // it gathered, the reader noting the line) when the text ends before the block is complete, a
  // number is missing or a keyword line comes out of order.
  bool ReadAscii(CStlTextReader& reader);

  std::string name;
  CTriangleArray triangles;
};

class CStlTriangleArray {
 public:
  CStlTriangleArray() = default;
  CStlTriangleArray(const CStlTriangleArray&) = delete;
  CStlTriangleArray& operator=(const CStlTriangleArray&) = delete;

  int GetSize() const { return static_cast<int>(m_solids.size()); }
  bool IsEmpty() const { return m_solids.empty(); }
  // The solid at index, or null outside 0 .. size - 1.
  CStlTriangleList* GetAt(int index) const;
  CStlTriangleList& operator[](int index) const { return *m_solids[static_cast<size_t>(index)]; }

  // A new empty solid appended at the end.
  CStlTriangleList& AddNew();
  // Appends a new solid with the other's name and copies of its triangles.
  CStlTriangleList& AppendCopy(const CStlTriangleList& solid);
  // Empties the list, then appends a copy of each of the other list's solids in order.
  void Copy(const CStlTriangleArray& other);
  void RemoveAt(int index);
  void RemoveAll() { m_solids.clear(); }
  void Transform(const CTransform3D& transform);
  // Moves the other list's solids to the end of this one.
  void TakeAll(CStlTriangleArray& other);

  // Appends ASCII solids while they read completely; the first that fails is dropped with what
  // it gathered, and reading stops. Returns the number of solids appended.
  int ReadAscii(CStlTextReader& reader);
  // One binary solid named `name` appended (CStlTriangleList::ReadBinary); nothing is appended
  // when it throws.
  void ReadBinary(platform::CBinaryStream& file, const std::string& name);

 private:
  std::vector<std::unique_ptr<CStlTriangleList>> m_solids;
};
