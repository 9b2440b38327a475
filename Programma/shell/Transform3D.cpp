// The 3D affine transform: composition, application, placement decomposition and stored forms.
#include "shell/Transform3D.h"

#include <cmath>
#include <numbers>
#include <string>

#include "platform/BinaryStream.h"
#include "platform/CLocale.h"
#include "shell/IniFile.h"
#include "shell/TransformLimits.h"
#include "shell/VersionTag.h"

namespace {

// Marks an angle estimate whose two arguments are both near zero.
constexpr double kUndefinedAngle = 99999.0;
// Real estimates lie within -pi..pi, so a value above this can only be the marker, and no exact
// floating-point comparison is needed.
constexpr double kUndefinedAbove = 10000.0;

// Angle whose sine is proportional to a and cosine to b. With negate the sine term is taken with
// the opposite sign; the marker is returned before that, so it stays positive.
double Estimate(double a, double b, bool negate) {
  if (std::fabs(a) < kIdentityTolerance && std::fabs(b) < kIdentityTolerance) return kUndefinedAngle;
  const double angle = std::atan2(a, b);
  return negate ? -angle : angle;
}

// Chooses one angle from two estimates of the same rotation.
double Combine(double first, double second) {
  constexpr double pi = std::numbers::pi;
  // -pi and pi are the same half turn, and atan2 may give either, depending on the sign of a zero.
  // Both are brought to pi so that they compare as equal below.
  if (std::fabs(first + pi) < kIdentityTolerance) first = pi;
  if (std::fabs(second + pi) < kIdentityTolerance) second = pi;
  const bool firstUndefined = first > kUndefinedAbove;
  const bool secondUndefined = second > kUndefinedAbove;
  if (firstUndefined && secondUndefined) return 0.0;
  if (firstUndefined) return second;
  if (secondUndefined) return first;
  if (std::fabs(first - second) < kIdentityTolerance) return first;
  // The estimates disagree when another axis is turned. After a half turn about X, the Y estimates
  // are 0 from the X axis and pi from the Z axis; the smaller one, 0, is right.
  return std::fabs(first) < std::fabs(second) ? first : second;
}

std::string EntryKey(int row, int column) { return platform::FormatC("r%ic%i", row, column); }

}  // namespace

void CTransform3D::SetIdentity() {
  for (auto& row : m)
    for (double& v : row) v = 0.0;
  m[0][0] = m[1][1] = m[2][2] = 1.0;
}

// With a translation by 5 held and a scale by 2 multiplied in, order 0 gives x' = 2x + 10 and a
// nonzero order x' = 2x + 5.
void CTransform3D::Multiply(const CTransform3D& other, int order) {
  // Both operands as 4x4 matrices with the last row (0, 0, 0, 1).
  const CTransform3D& left = order == 0 ? other : *this;
  const CTransform3D& right = order == 0 ? *this : other;
  // The product is collected apart because an operand is this object itself; writing into m at
  // once would spoil entries still to be read.
  double r[3][4];
  for (int i = 0; i < 3; ++i) {
    for (int j = 0; j < 4; ++j) {
      double v = left.m[i][0] * right.m[0][j] + left.m[i][1] * right.m[1][j] + left.m[i][2] * right.m[2][j];
      // Only column 3 meets the 1 in the implied last row of the right operand, so only there is
      // the left translation added.
      if (j == 3) v += left.m[i][3];
      r[i][j] = v;
    }
  }
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = r[i][j];
}

void CTransform3D::Translate(double dx, double dy, double dz, int order) {
  CTransform3D s;
  s.m[0][3] = dx;
  s.m[1][3] = dy;
  s.m[2][3] = dz;
  Multiply(s, order);
}

void CTransform3D::Scale(double sx, double sy, double sz, int order) {
  CTransform3D s;
  s.m[0][0] = sx;
  s.m[1][1] = sy;
  s.m[2][2] = sz;
  Multiply(s, order);
}

// A quarter turn takes (0, 1, 0) to (0, 0, 1).
void CTransform3D::RotateX(double angle, int order) {
  const double c = std::cos(angle), sn = std::sin(angle);
  CTransform3D s;
  s.m[1][1] = c;
  s.m[1][2] = -sn;
  s.m[2][1] = sn;
  s.m[2][2] = c;
  Multiply(s, order);
}

// The sine signs are placed the other way round than for X and Z, because a positive turn about Y
// takes Z towards X: a quarter turn moves (0, 0, 1) to (1, 0, 0).
void CTransform3D::RotateY(double angle, int order) {
  const double c = std::cos(angle), sn = std::sin(angle);
  CTransform3D s;
  s.m[0][0] = c;
  s.m[0][2] = sn;
  s.m[2][0] = -sn;
  s.m[2][2] = c;
  Multiply(s, order);
}

void CTransform3D::RotateZ(double angle, int order) {
  const double c = std::cos(angle), sn = std::sin(angle);
  CTransform3D s;
  s.m[0][0] = c;
  s.m[0][1] = -sn;
  s.m[1][0] = sn;
  s.m[1][1] = c;
  Multiply(s, order);
}

void CTransform3D::StepAbout(StepKind kind, double a, double b, double c, double cx, double cy, double cz,
                             int order) {
  // The three parts are joined with order 0, so they act in the order written; the caller's order
  // only places the finished step. Scaling by 2 about cx = 5 gives x' = 2(x - 5) + 5, which leaves
  // x = 5 in place.
  CTransform3D s;
  s.Translate(-cx, -cy, -cz, 0);
  switch (kind) {
    case kRotateX:
      s.RotateX(a, 0);
      break;
    case kRotateY:
      s.RotateY(a, 0);
      break;
    case kRotateZ:
      s.RotateZ(a, 0);
      break;
    case kScale:
      s.Scale(a, b, c, 0);
      break;
  }
  s.Translate(cx, cy, cz, 0);
  Multiply(s, order);
}

void CTransform3D::ShearYX(double angle, int order) {
  CTransform3D s;
  // At 45 degrees a point with x = 2 moves down by 2. The limit keeps the angle short of 90
  // degrees, where the tangent has no finite value.
  s.m[1][0] = -std::tan(ClampShearAngle(angle));
  Multiply(s, order);
}

void CTransform3D::ShearYZ(double angle, int order) {
  CTransform3D s;
  s.m[1][2] = std::tan(ClampShearAngle(angle));
  Multiply(s, order);
}

void CTransform3D::TransformXYZ(double* x, double* y, double* z) const {
  // Copied first, since each output row needs all three old coordinates and *x is overwritten
  // before y and z are computed.
  const double px = *x, py = *y, pz = *z;
  *x = m[0][0] * px + m[0][1] * py + m[0][2] * pz + m[0][3];
  *y = m[1][0] * px + m[1][1] * py + m[1][2] * pz + m[1][3];
  *z = m[2][0] * px + m[2][1] * py + m[2][2] * pz + m[2][3];
}

void CTransform3D::GetPlacement(double* x, double* y, double* z, double* angleX, double* angleY,
                                double* angleZ) const {
  if (x) *x = m[0][3];
  if (y) *y = m[1][3];
  if (z) *z = m[2][3];

  // Images of the unit axes without the translation.
  double ox = 0, oy = 0, oz = 0;
  // The image of the origin is the translation; subtracting it from the axis images leaves the
  // columns of the linear part.
  TransformXYZ(&ox, &oy, &oz);
  double u[3] = {1, 0, 0}, v[3] = {0, 1, 0}, w[3] = {0, 0, 1};
  for (double* axis : {u, v, w}) {
    TransformXYZ(&axis[0], &axis[1], &axis[2]);
    axis[0] -= ox;
    axis[1] -= oy;
    axis[2] -= oz;
  }
  // Each angle is read from two axis images. For a turn by t about X, v is (0, cos t, sin t) and w
  // is (0, -sin t, cos t), so the second estimate must be negated to give t as well.
  if (angleX) *angleX = Combine(Estimate(v[2], v[1], false), Estimate(w[1], w[2], true));
  if (angleY) *angleY = Combine(Estimate(u[2], u[0], true), Estimate(w[0], w[2], false));
  if (angleZ) *angleZ = Combine(Estimate(u[1], u[0], false), Estimate(v[0], v[1], true));
}

void CTransform3D::ReadFromIni(const CIniFile& ini, std::string_view section) {
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = ini.GetFinite(section, EntryKey(i, j), i == j ? 1.0 : 0.0);
}

void CTransform3D::WriteToIni(const CIniFile& ini, std::string_view section) const {
  CIniFile::CBatch batch(ini);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) ini.WriteDouble(section, EntryKey(i, j), m[i][j]);
}

bool CTransform3D::Write(platform::CBinaryStream* file) const {
  if (!file) return false;
  WriteVersionTag(*file);
  for (const auto& row : m)
    for (double v : row) platform::WriteDouble(*file, v);
  return true;
}

bool CTransform3D::Read(platform::CBinaryStream* file) {
  if (!file) return false;
  if (!ReadVersionTag(*file)) return false;
  // Checks for all twelve doubles before the first is read. The entries then go through a local
  // array, so an exception on the way leaves m as it was.
  file->Require(sizeof(m));
  double r[3][4];
  for (auto& row : r)
    for (double& v : row) v = platform::ReadDouble(*file);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 4; ++j) m[i][j] = r[i][j];
  return true;
}
