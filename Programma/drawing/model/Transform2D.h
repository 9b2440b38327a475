// CTransform2D: the 2D affine transform of moves, rotations, scales, mirrors and placements.
#pragma once

#include <cstdint>

#include "drawing/model/Point2D.h"

struct GkEdge;

namespace platform {
class CBinaryStream;
}

// x' = a x + b y + c, y' = d x + e y + f (the kernel's 2x3 layout). Each composing step is
// applied after the steps already held.
class CTransform2D {
 public:
  // The identity.
  CTransform2D() = default;
  void SetIdentity() { *this = CTransform2D(); }

  // Row 0..1, column 0..2 (row 0: a, b, c; row 1: d, e, f); other places are ignored.
  void SetAt(int row, int column, double value);
  // 1.0 outside those places.
  double GetAt(int row, int column) const;

  // this := other x this: the other transform acts on the result of this one.
  void Multiply(const CTransform2D& other);
  void Translate(double dx, double dy);
  // Counter-clockwise, radians.
  void Rotate(double angle);
  void RotateAbout(CPoint2D centre, double angle);
  void ScaleAbout(CPoint2D centre, double sx, double sy);
  // x' = x - tan(angle) (y - y0), the angle held to +-88.2 degrees; returns the angle used.
  double ShearAbout(double y0, double angle);
  // Reflection about the line through p1 and p2; the identity step when they coincide.
  void Mirror(CPoint2D p1, CPoint2D p2);

  // Replaces the point by its image with flag 1 (its tag and id are not kept).
  void TransformPoint(CPoint2D* point) const;
  // xy[0], xy[1] in place.
  void TransformXY(double* xy) const;
  // The linear part only.
  void TransformVector(double* x, double* y) const;
  // The direction of the image of the unit vector at the angle.
  void TransformAngle(double* angle) const;
  // The image of the vector (length, angle) in polar form.
  void TransformPolar(double* angle, double* length) const;
  // Applies the six coefficients to a kernel path in place; an arc under a transform that is not
  // a similarity becomes a rational spline edge. Null when the kernel cannot transform the edge.
  GkEdge* TransformPath(GkEdge* path) const;

  // Sum of the deviations from the identity's coefficients below 1e-7.
  bool IsIdentity() const;
  // The linear part within 1e-7 of the identity's.
  bool IsTranslationOnly() const;
  double Determinant() const { return a * e - b * d; }
  // The inverse; false, with nothing changed, for a singular transform.
  bool Invert();
  // A uniform scale that keeps the direction of the x axis, with or without mirroring y (cached).
  bool IsUniformNoRotation() const;
  // A positive determinant (cached).
  bool IsOrientationKept() const;

  // Stream form: one byte, 1 for the identity; otherwise 0 and a..f as doubles (49 bytes).
  // File errors propagate as CFileException; a failed read leaves the transform unchanged.
  void Write(platform::CBinaryStream& file) const;
  void Read(platform::CBinaryStream& file);

  double a = 1.0, b = 0.0, c = 0.0;
  double d = 0.0, e = 1.0, f = 0.0;

  // Cached answers: 1 yes, 0 no, kUnknown not yet computed.
  static constexpr uint8_t kUnknown = 255;
  mutable uint8_t m_uniformNoRotation = 1;
  mutable uint8_t m_orientationKept = 1;

 private:
  void ForgetCache() { m_uniformNoRotation = m_orientationKept = kUnknown; }
};
