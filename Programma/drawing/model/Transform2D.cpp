// The 2D affine transform: composition, application, queries and its stream form.
#include "drawing/model/Transform2D.h"

#include <cmath>

#include "drawing/model/Tolerances.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkPoint.h"
#include "platform/BinaryStream.h"

void CTransform2D::SetAt(int row, int column, double value) {
  if (row < 0 || row > 1 || column < 0 || column > 2) return;
  double* coefficients[2][3] = {{&a, &b, &c}, {&d, &e, &f}};
  *coefficients[row][column] = value;
  // Any new method that assigns a to f has to end with this call, or IsUniformNoRotation and
  // IsOrientationKept go on returning the answer for the old coefficients.
  ForgetCache();
}

double CTransform2D::GetAt(int row, int column) const {
  if (row < 0 || row > 1 || column < 0 || column > 2) return 1.0;
  const double coefficients[2][3] = {{a, b, c}, {d, e, f}};
  return coefficients[row][column];
}

void CTransform2D::Multiply(const CTransform2D& o) {
  // All six results are computed before any is stored, because they need the old coefficients and
  // the argument may be this object itself. Order matters: a move by 5 followed by a scale of 2
  // gives c = 2 * 5 = 10, while the scale followed by the move gives c = 5.
  const double na = o.a * a + o.b * d, nb = o.a * b + o.b * e, nc = o.a * c + o.b * f + o.c;
  const double nd = o.d * a + o.e * d, ne = o.d * b + o.e * e, nf = o.d * c + o.e * f + o.f;
  a = na, b = nb, c = nc;
  d = nd, e = ne, f = nf;
  ForgetCache();
}

bool CTransform2D::Invert() {
  const double det = Determinant();
  if (det == 0.0 || !std::isfinite(det)) return false;
  const double na = e / det, nb = -b / det, nd = -d / det, ne = a / det;
  // The inverse move is the old one sent through the new linear part and negated, so this line has
  // to follow the one above. With a = e = 2 and c = 6, na is 0.5 and nc is -3, which undoes x' =
  // 2x + 6.
  const double nc = -(na * c + nb * f), nf = -(nd * c + ne * f);
  a = na, b = nb, c = nc;
  d = nd, e = ne, f = nf;
  ForgetCache();
  return true;
}

void CTransform2D::Translate(double dx, double dy) {
  CTransform2D s;
  s.c = dx;
  s.f = dy;
  Multiply(s);
}

void CTransform2D::Rotate(double angle) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  CTransform2D s;
  s.a = cs, s.b = -sn;
  s.d = sn, s.e = cs;
  Multiply(s);
}

void CTransform2D::RotateAbout(CPoint2D centre, double angle) {
  const double cs = std::cos(angle), sn = std::sin(angle);
  const double px = centre.x, py = centre.y;
  CTransform2D s;
  s.a = cs, s.b = -sn, s.c = (1 - cs) * px + py * sn;
  s.d = sn, s.e = cs, s.f = py - (px * sn + py * cs);
  Multiply(s);
}

void CTransform2D::ScaleAbout(CPoint2D centre, double sx, double sy) {
  CTransform2D s;
  s.a = sx, s.c = (1 - sx) * centre.x;
  s.e = sy, s.f = (1 - sy) * centre.y;
  Multiply(s);
}

double CTransform2D::ShearAbout(double y0, double angle) {
  angle = ClampShearAngle(angle);
  // Brings the line y = y0 onto the x axis, the only line the shear below leaves in place, and the
  // last step takes it back. With y0 = 2 and 45 degrees, (0, 5) goes through (0, 3) and (-3, 3) to
  // (-3, 5).
  Translate(0, -y0);
  CTransform2D s;
  s.b = -std::tan(angle);
  Multiply(s);
  Translate(0, y0);
  return angle;
}

void CTransform2D::Mirror(CPoint2D p1, CPoint2D p2) {
  GkPoint n{p2.y - p1.y, p1.x - p2.x};
  // Left as it is (and so the identity step below) when the points coincide.
  GkVecNormalize(&n, &n);
  // The linear part reflects about a parallel line through the origin, and k * n shifts the result
  // to the real line. For (3, 0) and (3, 1), n is (1, 0) and k is 6, so x' = 6 - x.
  const double k = 2 * (n.x * p1.x + n.y * p1.y);
  CTransform2D s;
  s.a = 1 - 2 * n.x * n.x, s.b = -2 * n.x * n.y, s.c = k * n.x;
  s.d = s.b, s.e = 1 - 2 * n.y * n.y, s.f = k * n.y;
  Multiply(s);
}

void CTransform2D::TransformPoint(CPoint2D* point) const {
  *point = CPoint2D(a * point->x + b * point->y + c, d * point->x + e * point->y + f, 1);
}

void CTransform2D::TransformXY(double* xy) const {
  const double x = xy[0], y = xy[1];
  xy[0] = a * x + b * y + c;
  xy[1] = d * x + e * y + f;
}

void CTransform2D::TransformVector(double* x, double* y) const {
  const double vx = *x, vy = *y;
  *x = a * vx + b * vy;
  *y = d * vx + e * vy;
}

void CTransform2D::TransformAngle(double* angle) const {
  double p0[2] = {0.0, 0.0};
  double p1[2] = {std::cos(*angle), std::sin(*angle)};
  TransformXY(p0);
  TransformXY(p1);
  *angle = std::atan2(p1[1] - p0[1], p1[0] - p0[0]);
}

void CTransform2D::TransformPolar(double* angle, double* length) const {
  double p0[2] = {0.0, 0.0};
  double p1[2] = {*length * std::cos(*angle), *length * std::sin(*angle)};
  TransformXY(p0);
  TransformXY(p1);
  *angle = std::atan2(p1[1] - p0[1], p1[0] - p0[0]);
  *length = std::hypot(p1[0] - p0[0], p1[1] - p0[1]);
}

bool CTransform2D::IsIdentity() const {
  return std::fabs(e - 1) + std::fabs(a - 1) + std::fabs(f) + std::fabs(d) + std::fabs(c) + std::fabs(b) <
         kIdentityTolerance;
}

bool CTransform2D::IsTranslationOnly() const {
  return std::fabs(a - 1) < kIdentityTolerance && std::fabs(e - 1) < kIdentityTolerance &&
         std::fabs(b) < kIdentityTolerance && std::fabs(d) < kIdentityTolerance;
}

bool CTransform2D::IsUniformNoRotation() const {
  if (m_uniformNoRotation == kUnknown) {
    // For a nonzero scale that passes the axis check below, d is near 0 and a is positive. Then a
    // * b near 0 leaves b near 0, and equal row lengths leave e = a or e = -a, the latter being
    // the accepted mirrored y.
    const bool uniform = std::fabs(a * a + b * b - (d * d + e * e)) < kIdentityTolerance &&
                         std::fabs(a * b + d * e) < kIdentityTolerance;
    m_uniformNoRotation = uniform ? 1 : 0;
    if (uniform) {
      // A rotation or a mirror of x passes the test above; the x axis must keep its direction.
      double angle = 0.0;
      TransformAngle(&angle);
      if (std::fabs(angle) >= kIdentityTolerance) m_uniformNoRotation = 0;
    }
  }
  return m_uniformNoRotation == 1;
}

bool CTransform2D::IsOrientationKept() const {
  if (m_orientationKept == kUnknown) m_orientationKept = Determinant() > 0 ? 1 : 0;
  return m_orientationKept == 1;
}

void CTransform2D::Write(platform::CBinaryStream& file) const {
  // A transform within the tolerance is stored as the exact identity, so a move of 1e-8 does not
  // survive a round trip.
  if (IsIdentity()) {
    platform::WriteUInt8(file, 1);
    return;
  }
  platform::WriteUInt8(file, 0);
  for (double v : {a, b, c, d, e, f}) platform::WriteDouble(file, v);
}

void CTransform2D::Read(platform::CBinaryStream& file) {
  if (platform::ReadUInt8(file) != 0) {
    SetIdentity();
    return;
  }
  file.Require(6 * sizeof(double));
  // All six values are read before any is stored, so an exception part-way leaves the coefficients
  // and the cached answers as they were.
  double v[6];
  for (double& x : v) x = platform::ReadDouble(file);
  a = v[0], b = v[1], c = v[2];
  d = v[3], e = v[4], f = v[5];
  ForgetCache();
}

GkEdge* CTransform2D::TransformPath(GkEdge* path) const {
  if (!path) return nullptr;
  const GkMatrix m{{a, b, c, d, e, f}};
  return GkEdgeTransform(path, &m);
}
