// The 3D math of the preview (row vectors, left-handed, depth 0..1).
#include "platform/Math3D.h"

#include <cmath>

namespace platform {

// Supplies the vector, matrix and quaternion operations that carry a point from world space to the
// screen and back. Points are rows multiplied from the left, so in a product the left matrix acts
// first and translation sits in row 3. The matrix builders write only some cells and count on a
// new CMatrix4 being the identity. Vec3Project and Vec3Unproject combine the parts in the order
// world, view, projection. A vector of length zero normalises to zero instead of dividing by it.
CVec3 Vec3Normalize(const CVec3& v) {
  const float length = std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z);
  if (length == 0.0f) return {0, 0, 0};
  return {v.x / length, v.y / length, v.z / length};
}

CVec3 Vec3Cross(const CVec3& a, const CVec3& b) {
  return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

float Vec3Dot(const CVec3& a, const CVec3& b) { return a.x * b.x + a.y * b.y + a.z * b.z; }

namespace {

void Transform4(const float in[4], const CMatrix4& m, float out[4]) {
  for (int c = 0; c < 4; ++c)
    out[c] = in[0] * m.m[0][c] + in[1] * m.m[1][c] + in[2] * m.m[2][c] + in[3] * m.m[3][c];
}

}  // namespace

CVec3 Vec3TransformCoord(const CVec3& v, const CMatrix4& m) {
  const float in[4] = {v.x, v.y, v.z, 1.0f};
  float out[4];
  Transform4(in, m, out);
  // Projection leaves w different from 1, and dividing by it gives the perspective. A w of zero is
  // replaced by 1 to avoid the division.
  const float w = out[3] != 0.0f ? out[3] : 1.0f;
  return {out[0] / w, out[1] / w, out[2] / w};
}

CMatrix4 MatrixMultiply(const CMatrix4& a, const CMatrix4& b) {
  CMatrix4 r;
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j)
      r.m[i][j] =
          a.m[i][0] * b.m[0][j] + a.m[i][1] * b.m[1][j] + a.m[i][2] * b.m[2][j] + a.m[i][3] * b.m[3][j];
  return r;
}

CMatrix4 MatrixTranslation(float x, float y, float z) {
  CMatrix4 r;
  r.m[3][0] = x, r.m[3][1] = y, r.m[3][2] = z;
  return r;
}

CMatrix4 MatrixScaling(float x, float y, float z) {
  CMatrix4 r;
  r.m[0][0] = x, r.m[1][1] = y, r.m[2][2] = z;
  return r;
}

// Expects a unit quaternion, as nothing is normalised here. A quarter turn about z, with z = w =
// 0.7071, gives m[0][0] = 0 and m[0][1] = 1, so the x axis turns into the y axis.
CMatrix4 MatrixRotationQuaternion(const CQuat& q) {
  const float x = q.x, y = q.y, z = q.z, w = q.w;
  CMatrix4 r;
  r.m[0][0] = 1 - 2 * (y * y + z * z);
  r.m[0][1] = 2 * (x * y + z * w);
  r.m[0][2] = 2 * (x * z - y * w);
  r.m[1][0] = 2 * (x * y - z * w);
  r.m[1][1] = 1 - 2 * (x * x + z * z);
  r.m[1][2] = 2 * (y * z + x * w);
  r.m[2][0] = 2 * (x * z + y * w);
  r.m[2][1] = 2 * (y * z - x * w);
  r.m[2][2] = 1 - 2 * (x * x + y * y);
  return r;
}

// Returns false for a singular matrix and leaves *out as it was. The input is copied first and the
// result written last, so both may be the same matrix.
bool MatrixInverse(const CMatrix4& in, CMatrix4* out) {
  // Gauss-Jordan elimination with partial pivoting in double precision.
  double a[4][8];
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) {
      a[i][j] = in.m[i][j];
      // The right half starts as the identity; the steps that turn the left half into the identity
      // turn this half into the inverse.
      a[i][j + 4] = i == j ? 1.0 : 0.0;
    }
  for (int c = 0; c < 4; ++c) {
    int pivot = c;
    for (int r = c + 1; r < 4; ++r)
      if (std::fabs(a[r][c]) > std::fabs(a[pivot][c])) pivot = r;
    // Even the largest entry left in the column is practically zero, so no inverse exists.
    if (std::fabs(a[pivot][c]) < 1e-30) return false;
    if (pivot != c)
      for (int j = 0; j < 8; ++j) std::swap(a[c][j], a[pivot][j]);
    const double p = a[c][c];
    for (int j = 0; j < 8; ++j) a[c][j] /= p;
    for (int r = 0; r < 4; ++r) {
      if (r == c || a[r][c] == 0.0) continue;
      const double f = a[r][c];
      for (int j = 0; j < 8; ++j) a[r][j] -= f * a[c][j];
    }
  }
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) out->m[i][j] = static_cast<float>(a[i][j + 4]);
  return true;
}

// The camera's axes form the columns, and row 3 moves the eye to the origin. If eye equals at, or
// up is parallel to the view direction, the cross product vanishes and the matrix cannot be
// inverted.
CMatrix4 MatrixLookAtLH(const CVec3& eye, const CVec3& at, const CVec3& up) {
  const CVec3 z = Vec3Normalize({at.x - eye.x, at.y - eye.y, at.z - eye.z});
  const CVec3 x = Vec3Normalize(Vec3Cross(up, z));
  const CVec3 y = Vec3Cross(z, x);
  CMatrix4 r;
  r.m[0][0] = x.x, r.m[0][1] = y.x, r.m[0][2] = z.x;
  r.m[1][0] = x.y, r.m[1][1] = y.y, r.m[1][2] = z.y;
  r.m[2][0] = x.z, r.m[2][1] = y.z, r.m[2][2] = z.z;
  r.m[3][0] = -Vec3Dot(x, eye), r.m[3][1] = -Vec3Dot(y, eye), r.m[3][2] = -Vec3Dot(z, eye);
  return r;
}

// The angle is in radians, and zNear and zFar must differ. w receives the view depth z; with
// planes at 1 and 100, z = 1 gives depth 0, and z = 100 gives 100 / 100 = 1.
CMatrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar) {
  const float yScale = 1.0f / std::tan(fovY / 2);
  CMatrix4 r;
  r.m[0][0] = yScale / aspect;
  r.m[1][1] = yScale;
  r.m[2][2] = zFar / (zFar - zNear);
  r.m[2][3] = 1;
  r.m[3][2] = -zNear * zFar / (zFar - zNear);
  r.m[3][3] = 0;
  return r;
}

// No perspective, w stays 1: with a width of 4, x = 2 lands on the right edge at 1. Depth runs
// from 0 at zNear to 1 at zFar.
CMatrix4 MatrixOrthoLH(float width, float height, float zNear, float zFar) {
  CMatrix4 r;
  r.m[0][0] = 2 / width;
  r.m[1][1] = 2 / height;
  r.m[2][2] = 1 / (zFar - zNear);
  r.m[3][2] = zNear / (zNear - zFar);
  return r;
}

// The result turns by q1 first and then by q2, the same left-to-right order as MatrixMultiply.
CQuat QuaternionMultiply(const CQuat& q1, const CQuat& q2) {
  // The product q2 * q1 of the Hamilton algebra.
  const CQuat& a = q2;
  const CQuat& b = q1;
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y - a.x * b.z + a.y * b.w + a.z * b.x,
          a.w * b.z + a.x * b.y - a.y * b.x + a.z * b.w, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

CVec3 Vec3Project(const CVec3& v, const CViewport& vp, const CMatrix4& projection, const CMatrix4& view,
                  const CMatrix4& world) {
  const CMatrix4 m = MatrixMultiply(MatrixMultiply(world, view), projection);
  const CVec3 c = Vec3TransformCoord(v, m);
  // Screen y grows downwards, hence 1 - c.y. In a viewport of 800 by 600 at the origin, (0.5, 0.5)
  // lands on (600, 150).
  return {vp.x + (1 + c.x) * vp.width / 2.0f, vp.y + (1 - c.y) * vp.height / 2.0f,
          vp.minZ + c.z * (vp.maxZ - vp.minZ)};
}

CVec3 Vec3Unproject(const CVec3& v, const CViewport& vp, const CMatrix4& projection, const CMatrix4& view,
                    const CMatrix4& world) {
  const CMatrix4 m = MatrixMultiply(MatrixMultiply(world, view), projection);
  CMatrix4 inverse;
  // A matrix without an inverse yields the origin, which a caller cannot tell from a real result.
  if (!MatrixInverse(m, &inverse)) return {0, 0, 0};
  const float depth = vp.maxZ != vp.minZ ? (v.z - vp.minZ) / (vp.maxZ - vp.minZ) : 0.0f;
  // Reverses the viewport step of Vec3Project: x = 600 of 800 gives 2 * 600 / 800 - 1 = 0.5. An
  // empty viewport side gives 0 instead of a division by zero.
  const CVec3 c{vp.width ? 2 * (v.x - vp.x) / vp.width - 1 : 0,
                vp.height ? 1 - 2 * (v.y - vp.y) / vp.height : 0, depth};
  return Vec3TransformCoord(c, inverse);
}

CMatrix4 ToGlClipSpace(const CMatrix4& projection) {
  // z' = 2 z - w for a row vector (x, y, z, w).
  CMatrix4 depth;
  depth.m[2][2] = 2;
  depth.m[3][2] = -1;
  return MatrixMultiply(projection, depth);
}

}  // namespace platform
