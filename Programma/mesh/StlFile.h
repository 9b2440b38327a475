// CStlFile: the program's mesh container, an ordered list of named solids read from ASCII or
// binary STL and written as binary STL.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "mesh/StlTriangleList.h"

class CScene3D;

class CStlFile {
 public:
  CStlFile() = default;
  // Deep copies of the other's solids (names and triangles).
  CStlFile(const CStlFile& other);
  // Replaces the solids by deep copies of the other's solids; nothing else is copied.
  CStlFile& operator=(const CStlFile& other);

  CStlTriangleArray& GetSolids() { return m_solids; }
  const CStlTriangleArray& GetSolids() const { return m_solids; }
  int GetSize() const { return m_solids.GetSize(); }
  // The solid at index, or null.
  CStlTriangleList* GetAt(int index) const { return m_solids.GetAt(index); }

  // Removes every solid, then reads the file: ASCII solids when its text begins with "solid"
  // in any case (a bare "solid" line included) and at least one reads completely, else one
  // binary solid named after the file name without its folder. A binary file whose header begins
  // with "solid" but whose size is exactly that of its count is read as binary at once; a
  // binary file may end in a tail shorter than one triangle. Answers 1 when read; 0 after the
  // failure was reported ("Failure on ..." and its cause): a file that cannot be opened; ASCII
  // text whose first solid fails (the cause names the line); any other file whose size does not
  // match its binary count ("Unknown file format"); a coordinate that is not a number. The
  // container is then left empty.
  int Load(const std::string& name);
  // Load's reading of the file's bytes, already in memory; `name` names the file in the
  // message and the binary solid.
  int ReadFromBytes(std::vector<uint8_t> bytes, const std::string& name);
  // Writes one standard binary STL: 80 blanks, the number of triangles of all solids, then the
  // solids' triangles in order. Answers 1, or 0 after reporting a file that cannot be written, a
  // coordinate beyond the float range, or solids whose triangles all collapse once rounded to
  // floats (nothing would be written); an existing file is replaced only once the new one is
  // complete, and a refused save leaves it untouched.
  int Save(const std::string& name) const;
  // With fewer than two solids, Save. Otherwise shows message messageId (when not 0) formatted
  // with the number of solids and the name, then writes solid i to "<folder><base>#<i+1><ext>".
  // A file that cannot be written (or is refused as by Save) is reported and the others are still
  // written; answers 1 when every file was written.
  int SaveSolidFiles(const std::string& name, unsigned messageId) const;
  // Multiplies every coordinate of every solid.
  void Scale(double factor);
  // Removes from every solid the triangles with coincident corners or no normal.
  void RemoveDegenerateTriangles();
  // One scene mesh per solid, coloured 0xFFFF00, in the group groupName, named meshName; an
  // empty name takes the first solid's name for the whole call. With share the meshes refer to
  // the solids' triangles, which must then outlive them, else they copy them. Recomputes the
  // scene's bounds.
  void AddToScene(CScene3D& scene, std::string groupName, std::string meshName, bool share, bool showEdges,
                  bool smooth);

 private:
  CStlTriangleArray m_solids;
};
