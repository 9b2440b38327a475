// Closed solids for the boolean suites: grid-split boxes, prisms standing in for cylinders,
// UV spheres, and a fixed-seed generator of operand pairs, shared by the tests and the long run
// under bench/.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"

namespace meshtest {

struct CBoxSpan {
  double lo[3], hi[3];
  double Volume() const { return (hi[0] - lo[0]) * (hi[1] - lo[1]) * (hi[2] - lo[2]); }
};

// The wing-slot box that the tube benchmarks cut from the lofted tube.
inline constexpr CBoxSpan kWingSlot{{430.3, -200, -20.1}, {570.7, 200, 10.3}};

// The box with every face an n x n grid of quadrilaterals, each split into two triangles along one
// diagonal or, with otherDiagonal, the other.
inline void AddGridBox(CTriangleArray& mesh, const CBoxSpan& b, int n, bool otherDiagonal = false) {
  const CPoint3D lo(b.lo[0], b.lo[1], b.lo[2]);
  const CPoint3D X(b.hi[0] - b.lo[0], 0, 0), Y(0, b.hi[1] - b.lo[1], 0), Z(0, 0, b.hi[2] - b.lo[2]),
      O(0, 0, 0);
  // Each face: a corner and two edge directions whose cross product points outwards.
  const CPoint3D faces[6][3] = {{O, Y, X}, {Z, X, Y}, {O, X, Z}, {Y, Z, X}, {O, Z, Y}, {X, Y, Z}};
  for (const auto& f : faces)
    for (int i = 0; i < n; ++i)
      for (int j = 0; j < n; ++j) {
        auto at = [&](int s, int t) {
          return lo + f[0] + Scale3D(f[1], static_cast<double>(s) / n) +
                 Scale3D(f[2], static_cast<double>(t) / n);
        };
        if (otherDiagonal) {
          mesh.Add(at(i, j), at(i + 1, j), at(i, j + 1));
          mesh.Add(at(i + 1, j), at(i + 1, j + 1), at(i, j + 1));
        } else {
          mesh.Add(at(i, j), at(i + 1, j), at(i + 1, j + 1));
          mesh.Add(at(i, j), at(i + 1, j + 1), at(i, j + 1));
        }
      }
}

// A closed prism of `sides` sides around the axis (0 x, 1 y, 2 z) through centre, from lo to hi
// along it, its caps fanned from their centres.
inline void AddCylinder(CTriangleArray& mesh, int axis, const CPoint3D& centre, double radius, double lo,
                        double hi, int sides) {
  auto at = [&](double u, double v, double w) {
    double c[3];
    c[axis] = w;
    c[(axis + 1) % 3] = u;
    c[(axis + 2) % 3] = v;
    return CPoint3D(c[0], c[1], c[2]);
  };
  const double cu = axis == 0 ? centre.y : (axis == 1 ? centre.z : centre.x);
  const double cv = axis == 0 ? centre.z : (axis == 1 ? centre.x : centre.y);
  const double pi = 3.141592653589793;
  for (int s = 0; s < sides; ++s) {
    const double a0 = 2 * pi * s / sides, a1 = 2 * pi * ((s + 1) % sides) / sides;
    const CPoint3D p0 = at(cu + radius * std::cos(a0), cv + radius * std::sin(a0), lo);
    const CPoint3D p1 = at(cu + radius * std::cos(a1), cv + radius * std::sin(a1), lo);
    const CPoint3D q0 = at(cu + radius * std::cos(a0), cv + radius * std::sin(a0), hi);
    const CPoint3D q1 = at(cu + radius * std::cos(a1), cv + radius * std::sin(a1), hi);
    mesh.Add(p0, p1, q1);
    mesh.Add(p0, q1, q0);
    mesh.Add(at(cu, cv, lo), p1, p0);
    mesh.Add(at(cu, cv, hi), q0, q1);
  }
}

// A closed UV sphere of `rings` rings and `segments` segments with fans at the poles.
inline void AddSphere(CTriangleArray& mesh, const CPoint3D& centre, double radius, int rings, int segments) {
  const double pi = 3.141592653589793;
  auto at = [&](int r, int s) {
    if (r == 0) return CPoint3D(centre.x, centre.y, centre.z + radius);
    if (r == rings) return CPoint3D(centre.x, centre.y, centre.z - radius);
    const double theta = pi * r / rings, phi = 2 * pi * (s % segments) / segments;
    return CPoint3D(centre.x + radius * std::sin(theta) * std::cos(phi),
                    centre.y + radius * std::sin(theta) * std::sin(phi), centre.z + radius * std::cos(theta));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      if (r > 0) mesh.Add(at(r, s), at(r + 1, s), at(r, s + 1));
      if (r + 1 < rings) mesh.Add(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
    }
}

// A closed fuselage-like body along x from x0 to x0 + length: elliptic sections (half widths
// width and height at the thickest) swelling from the nose to the tail, closed by fans at both
// ends; 2 * around * along triangles.
inline void AddFuselage(CTriangleArray& mesh, double x0, double length, double width, double height,
                        int along, int around) {
  const double pi = 3.141592653589793;
  auto at = [&](int i, int k) {
    const double t = static_cast<double>(i) / along;
    const double swell = std::sin(pi * (0.06 + 0.88 * t)) * (1.0 - 0.35 * t);
    const double phi = 2 * pi * (k % around) / around;
    return CPoint3D(x0 + length * (0.03 + 0.94 * t), width * swell * std::cos(phi),
                    height * swell * std::sin(phi));
  };
  const CPoint3D nose(x0, 0, 0), tail(x0 + length, 0, 0);
  for (int k = 0; k < around; ++k) {
    mesh.Add(nose, at(0, k + 1), at(0, k));
    mesh.Add(tail, at(along, k), at(along, k + 1));
  }
  for (int i = 0; i < along; ++i)
    for (int k = 0; k < around; ++k) {
      mesh.Add(at(i, k), at(i, k + 1), at(i + 1, k + 1));
      mesh.Add(at(i, k), at(i + 1, k + 1), at(i + 1, k));
    }
}

// A closed torus about the z axis through centre: major radius R, tube radius r, `around` segments
// round the tube and `along` round the axis; 2 * around * along triangles.
inline void AddTorus(CTriangleArray& mesh, const CPoint3D& centre, double R, double r, int along,
                     int around) {
  const double pi = 3.141592653589793;
  auto at = [&](int i, int k) {
    const double u = 2 * pi * (i % along) / along, v = 2 * pi * (k % around) / around;
    const double w = R + r * std::cos(v);
    return CPoint3D(centre.x + w * std::cos(u), centre.y + w * std::sin(u), centre.z + r * std::sin(v));
  };
  for (int i = 0; i < along; ++i)
    for (int k = 0; k < around; ++k) {
      mesh.Add(at(i, k), at(i + 1, k), at(i + 1, k + 1));
      mesh.Add(at(i, k), at(i + 1, k + 1), at(i, k + 1));
    }
}

// A closed tube along x from 0 to length whose elliptic section (half-axes ry, rz at the ends)
// swells in the middle, along x around rings; end caps fanned from their centres.
inline void AddLoftedTube(CTriangleArray& mesh, int along, int around, double length, double ry, double rz) {
  const double pi = 3.141592653589793;
  auto at = [&](int i, int k) {
    const double x = length * i / along;
    const double swell = 0.5 + std::sin(pi * i / along);
    const double phi = 2 * pi * (k % around) / around;
    return CPoint3D(x, ry * swell * std::cos(phi), rz * swell * std::sin(phi));
  };
  for (int i = 0; i < along; ++i)
    for (int k = 0; k < around; ++k) {
      mesh.Add(at(i, k), at(i + 1, k + 1), at(i + 1, k));
      mesh.Add(at(i, k), at(i, k + 1), at(i + 1, k + 1));
    }
  for (int k = 0; k < around; ++k) {
    mesh.Add(CPoint3D(0, 0, 0), at(0, k + 1), at(0, k));
    mesh.Add(CPoint3D(length, 0, 0), at(along, k), at(along, k + 1));
  }
}

// The tube of length 1000 with about `count` triangles.
inline void AddLoftedTube(CTriangleArray& mesh, int count) {
  const int around = static_cast<int>(std::sqrt(count / 5.0));
  AddLoftedTube(mesh, count / (2 * around), around, 1000.0, 60.0, 80.0);
}

// A closed cone of `sides` sides along z, its base of that radius at z = lo fanned from its centre
// (on the z axis), its apex at z = hi.
inline void AddCone(CTriangleArray& mesh, double radius, double lo, double hi, int sides) {
  const double pi = 3.141592653589793;
  const CPoint3D base(0, 0, lo), apex(0, 0, hi);
  for (int s = 0; s < sides; ++s) {
    const double a0 = 2 * pi * s / sides, a1 = 2 * pi * ((s + 1) % sides) / sides;
    const CPoint3D p0(radius * std::cos(a0), radius * std::sin(a0), lo);
    const CPoint3D p1(radius * std::cos(a1), radius * std::sin(a1), lo);
    mesh.Add(base, p1, p0);
    mesh.Add(p0, p1, apex);
  }
}

// The solids of the near-copy runs, by kind: 0 a 16 x 32 sphere of radius 10, 1 a 32 x 16 torus
// (radii 10 and 3), 2 a 48-sided cylinder of radius 5 along z from -10 to 10, 3 a 10 mm box, 4 and
// 5 thin cones of 40 and 64 sides (radius 2, 30 high along z), 6 a thin 48 x 24 torus (radii 20 and
// 2), 7 a fat 24 x 12 torus (radii 5 and 4); each centred on the origin.
inline constexpr int kNearCopyShapeCount = 8;
inline constexpr const char* kNearCopyShapes[kNearCopyShapeCount] = {
    "sphere", "torus", "cylinder", "box", "cone40", "cone64", "thintorus", "fattorus"};
inline void AddNearCopyShape(int kind, CTriangleArray& mesh) {
  switch (kind) {
    case 4:
    case 5:
      AddCone(mesh, 2.0, -15.0, 15.0, kind == 4 ? 40 : 64);
      break;
    case 6:
      AddTorus(mesh, CPoint3D(0, 0, 0), 20.0, 2.0, 48, 24);
      break;
    case 7:
      AddTorus(mesh, CPoint3D(0, 0, 0), 5.0, 4.0, 24, 12);
      break;
    case 0:
      AddSphere(mesh, CPoint3D(0, 0, 0), 10.0, 16, 32);
      break;
    case 1:
      AddTorus(mesh, CPoint3D(0, 0, 0), 10.0, 3.0, 32, 16);
      break;
    case 2:
      AddCylinder(mesh, 2, CPoint3D(0, 0, 0), 5.0, -10.0, 10.0, 48);
      break;
    default:
      AddGridBox(mesh, {{-5, -5, -5}, {5, 5, 5}}, 1);
      break;
  }
}

// The copy of a turned by angle about the axis (0 x, 1 y, 2 z) through the origin, then shifted;
// the coordinate along the axis is kept bit for bit.
inline void AddTurnedCopy(const CTriangleArray& a, int axis, double angle, const CPoint3D& shift,
                          CTriangleArray& b) {
  const double c = std::cos(angle), s = std::sin(angle);
  auto turn = [&](const CPointXYZ& v) {
    double p[3] = {v.x, v.y, v.z};
    const int i = (axis + 1) % 3, j = (axis + 2) % 3;
    const double u = p[i], w = p[j];
    p[i] = c * u - s * w;
    p[j] = s * u + c * w;
    return CPoint3D(p[0] + shift.x, p[1] + shift.y, p[2] + shift.z);
  };
  for (int k = 0; k < a.GetSize(); ++k)
    b.Add(turn(a[k].vertex[0]), turn(a[k].vertex[1]), turn(a[k].vertex[2]));
}

// A small generator whose sequence is the same on every platform (splitmix64).
class CSeededRandom {
 public:
  explicit CSeededRandom(uint64_t seed) : m_state(seed) {}
  uint64_t Next() {
    uint64_t z = (m_state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
  }
  int Below(int n) { return static_cast<int>(Next() % static_cast<uint64_t>(n)); }

 private:
  uint64_t m_state;
};

// One solid of the random suites: a box on a grid of halves with split faces, a prism or a
// sphere of 12 to 96 sides; boxSpan is set for boxes (their volumes are exact).
inline void RandomSolid(CSeededRandom& random, CTriangleArray& mesh, bool& isBox, CBoxSpan& boxSpan) {
  const int kind = random.Below(3);
  isBox = kind == 0;
  if (kind == 0) {
    for (int k = 0; k < 3; ++k) {
      const int a = random.Below(8), b = a + 1 + random.Below(8 - a);
      boxSpan.lo[k] = 0.5 * a, boxSpan.hi[k] = 0.5 * b;
    }
    AddGridBox(mesh, boxSpan, 1 + random.Below(3));
  } else {
    const int sides = 12 * (1 + random.Below(8));
    const CPoint3D centre(0.5 * random.Below(8) + 0.5, 0.5 * random.Below(8) + 0.5,
                          0.5 * random.Below(8) + 0.5);
    const double radius = 0.5 * (1 + random.Below(4));
    if (kind == 1) {
      const double lo = 0.5 * random.Below(6);
      AddCylinder(mesh, random.Below(3), centre, radius, lo, lo + 0.5 * (1 + random.Below(6)), sides);
    } else {
      AddSphere(mesh, centre, radius, sides / 2, sides);
    }
  }
}

// The next pair of the long run's sequence: two random solids, each rounded to float as a binary
// STL stores it on a coin toss (isFloat tells which).
inline void RandomPair(CSeededRandom& random, CTriangleArray (&pair)[2], bool (&isFloat)[2]) {
  for (CTriangleArray& m : pair) {
    bool isBox = false;
    CBoxSpan span{};
    RandomSolid(random, m, isBox, span);
  }
  for (int k = 0; k < 2; ++k) {
    isFloat[k] = random.Below(2) == 1;
    if (!isFloat[k]) continue;
    for (int i = 0; i < pair[k].GetSize(); ++i) {
      CTriangle3D& t = pair[k][i];
      for (CPointXYZ& p : t.vertex)
        p = CPoint3D(static_cast<float>(p.x), static_cast<float>(p.y), static_cast<float>(p.z));
      t.ResetCache();
    }
  }
}

// Operation op (0 union, 1 subtraction, 2 intersection) of a and b into one result solid.
inline bool RunOperation(CMeshBoolean& boolean, int op, const CTriangleArray& a, const CTriangleArray& b,
                         CMeshSolidList& result) {
  return op == 0 ? boolean.Union(a, b, result, true)
                 : (op == 1 ? boolean.Subtract(a, b, result, true) : boolean.Intersect(a, b, result, true));
}

// The same on a boolean of its own, as the long run makes it: no message, the repair on.
inline bool RunOperation(int op, const CTriangleArray& a, const CTriangleArray& b, CMeshSolidList& result,
                         EMeshStatus* status = nullptr) {
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  boolean.repairOutput = 1;
  const bool ok = RunOperation(boolean, op, a, b, result);
  if (status) *status = boolean.GetLastStatus();
  return ok;
}

}  // namespace meshtest
