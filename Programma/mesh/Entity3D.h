// CEntity3D: the root of the mesh objects (triangles, loops, mesh engines).
#pragma once

class CEntity3D {
 public:
  CEntity3D() = default;
  CEntity3D(const CEntity3D&) = default;
  CEntity3D& operator=(const CEntity3D&) = default;
  virtual ~CEntity3D() = default;
};
