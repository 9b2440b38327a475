// The 3D math of the preview in the conventions of the original's matrix library: 4 x 4 float
// matrices for row vectors (a point is multiplied from the left, translation in the fourth row),
// left-handed look-at and projections with depth 0..1, quaternions (x, y, z, w).
#pragma once

namespace platform {

struct CVec3 {
  float x = 0, y = 0, z = 0;
};

struct CQuat {
  float x = 0, y = 0, z = 0, w = 1;
};

struct CMatrix4 {
  float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}};
};

// Screen rectangle and depth range that projection maps to.
struct CViewport {
  int x = 0, y = 0, width = 0, height = 0;
  float minZ = 0, maxZ = 1;
};

CVec3 Vec3Normalize(const CVec3& v);
CVec3 Vec3Cross(const CVec3& a, const CVec3& b);
float Vec3Dot(const CVec3& a, const CVec3& b);
// The point v transformed by m with the division by w.
CVec3 Vec3TransformCoord(const CVec3& v, const CMatrix4& m);

// a x b: first a, then b applied to a row vector.
CMatrix4 MatrixMultiply(const CMatrix4& a, const CMatrix4& b);
CMatrix4 MatrixTranslation(float x, float y, float z);
CMatrix4 MatrixScaling(float x, float y, float z);
CMatrix4 MatrixRotationQuaternion(const CQuat& q);
// False (and m unchanged in out) when m is singular.
bool MatrixInverse(const CMatrix4& m, CMatrix4* out);
CMatrix4 MatrixLookAtLH(const CVec3& eye, const CVec3& at, const CVec3& up);
CMatrix4 MatrixPerspectiveFovLH(float fovY, float aspect, float zNear, float zFar);
CMatrix4 MatrixOrthoLH(float width, float height, float zNear, float zFar);

// q1 then q2: the rotation of q1 followed by the rotation of q2.
CQuat QuaternionMultiply(const CQuat& q1, const CQuat& q2);

// Model point to viewport (x, y in pixels, y down; z in minZ..maxZ) through world, view and projection.
CVec3 Vec3Project(const CVec3& v, const CViewport& viewport, const CMatrix4& projection, const CMatrix4& view,
                  const CMatrix4& world);
// The inverse of Vec3Project.
CVec3 Vec3Unproject(const CVec3& v, const CViewport& viewport, const CMatrix4& projection,
                    const CMatrix4& view, const CMatrix4& world);

// A projection of depth range 0..1 turned into one of range -1..1 (OpenGL clip space); the x and y
// of the clip space are the same in both.
CMatrix4 ToGlClipSpace(const CMatrix4& projection);

}  // namespace platform
