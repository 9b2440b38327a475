// CTransform3D: the 3D affine transform of placements, meshes and scenes, with its stored forms.
#pragma once

#include <string_view>

class CIniFile;
namespace platform {
class CBinaryStream;
}

// A 3x4 affine transform acting on column vectors: x' = m[0][0] x + m[0][1] y + m[0][2] z + m[0][3],
// y' and z' likewise with rows 1 and 2. Column 3 is the translation.
//
// Every composing step takes an order flag: 0 applies the step after the steps already held,
// nonzero applies it before them.
//
// Points are any record with double members x, y, z and a byte member flag (CPoint3D of the mesh
// library); the point operations are templates so that this layer does not depend on the mesh one.
class CTransform3D {
 public:
  // The identity.
  CTransform3D() { SetIdentity(); }

  void SetIdentity();

  // Order 0: this := other x this (other acts after this); nonzero: this := this x other.
  void Multiply(const CTransform3D& other, int order);

  void Translate(double dx, double dy, double dz, int order);
  void Scale(double sx, double sy, double sz, int order);
  // Rotations by an angle in radians, counter-clockwise looking down the positive axis.
  void RotateX(double angle, int order);
  void RotateY(double angle, int order);
  void RotateZ(double angle, int order);
  // The same about the axis through a centre point (any 3D point record).
  template <class Point>
  void RotateXAbout(double angle, Point centre, int order) {
    StepAbout(kRotateX, angle, 0.0, 0.0, centre.x, centre.y, centre.z, order);
  }
  template <class Point>
  void RotateYAbout(double angle, Point centre, int order) {
    StepAbout(kRotateY, angle, 0.0, 0.0, centre.x, centre.y, centre.z, order);
  }
  template <class Point>
  void RotateZAbout(double angle, Point centre, int order) {
    StepAbout(kRotateZ, angle, 0.0, 0.0, centre.x, centre.y, centre.z, order);
  }
  template <class Point>
  void ScaleAbout(double sx, double sy, double sz, Point centre, int order) {
    StepAbout(kScale, sx, sy, sz, centre.x, centre.y, centre.z, order);
  }

  // y' = y - tan(angle) x; the angle is held to +-1.5393804002589986 (88.2 degrees).
  void ShearYX(double angle, int order);
  // y' = y + tan(angle) z; the same limit.
  void ShearYZ(double angle, int order);
  // The names the mesh code uses for the two shears.
  void ShearYByX(double angle, int order) { ShearYX(angle, order); }
  void ShearYByZ(double angle, int order) { ShearYZ(angle, order); }

  // Replaces the coordinates by their image, in place.
  void TransformXYZ(double* x, double* y, double* z) const;
  // Replaces the point's x, y, z by their image and sets its flag byte to 0.
  template <class Point>
  void TransformPoint(Point* p) const {
    TransformXYZ(&p->x, &p->y, &p->z);
    p->flag = 0;
  }
  template <class Point>
  void Apply(Point* p) const {
    TransformPoint(p);
  }

  // The translation and three rotation angles of a placement (each output optional).
  // For one rotation about one axis plus a translation it gives that angle and zeros.
  void GetPlacement(double* x, double* y, double* z, double* angleX, double* angleY, double* angleZ) const;

  // Twelve keys "r%ic%i" (eight decimals); a missing key reads as the identity's entry.
  void ReadFromIni(const CIniFile& ini, std::string_view section);
  void WriteToIni(const CIniFile& ini, std::string_view section) const;

  // Stream form: the version tag "v1.00", then the twelve entries row by row as doubles.
  // Write gives false (nothing written) without a file. File errors propagate as CFileException.
  bool Write(platform::CBinaryStream* file) const;
  // False without a file, and false (message 61450 shown, nothing more read, transform unchanged)
  // for a newer version tag. A stream too short for the entries throws CFileException and leaves
  // the transform unchanged.
  bool Read(platform::CBinaryStream* file);

  double m[3][4];

 private:
  enum StepKind { kRotateX, kRotateY, kRotateZ, kScale };
  // Translation by minus the centre, the step, translation by the centre, multiplied in with order.
  void StepAbout(StepKind kind, double a, double b, double c, double cx, double cy, double cz, int order);
};
