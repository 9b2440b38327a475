// Corner normals weighted by the triangles' angles, and the move of the corners along them.
#include "mesh/MeshGrow.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "mesh/SurfaceMaps.h"
#include "mesh/TriangleArray.h"

namespace mesh {
namespace {

// Where a corner's normal meets one of its triangles' normals at a larger angle (about 76
// degrees), moving that plane by the distance would take more than four times it.
constexpr double kLeastFacing = 0.25;

CPoint3D AreaVector(const CTriangle3D& t) {
  CPoint3D n;
  Cross3D(n, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
  return n;
}

// The unit vector along v, or nothing for a vector without length.
std::optional<CPoint3D> Unit(const CPoint3D& v) {
  const double length = std::sqrt(Dot3D(v, v));
  if (!(length > 0) || !std::isfinite(length)) return std::nullopt;
  return Scale3D(v, 1.0 / length);
}

double LongestEdge(const CTriangle3D& t) {
  double longest = 0;
  for (int k = 0; k < 3; ++k) longest = std::max(longest, Length3D(t.vertex[(k + 1) % 3] - t.vertex[k]));
  return longest;
}

// The corners numbered exactly (-0 as 0): the number of triangle t's corner k at 3 t + k. Answers
// how many.
size_t NumberCorners(const CTriangleArray& triangles, std::vector<int>& cornerOf) {
  CCornerNumbers numbers(static_cast<size_t>(triangles.GetSize()) / 2 + 1);
  cornerOf.resize(3 * static_cast<size_t>(triangles.GetSize()));
  bool added = false;
  for (int i = 0; i < triangles.GetSize(); ++i)
    for (int k = 0; k < 3; ++k)
      cornerOf[3 * static_cast<size_t>(i) + k] = numbers.Number(triangles[i].vertex[k], added);
  return numbers.points.size();
}

}  // namespace

double SurfaceArea(const CTriangleArray& triangles) {
  double area = 0;
  for (int i = 0; i < triangles.GetSize(); ++i) area += 0.5 * Length3D(AreaVector(triangles[i]));
  return area;
}

std::optional<double> GrowSurface(CTriangleArray& triangles, double distance, double thin) {
  const int count = triangles.GetSize();
  std::vector<int> cornerOf;
  const size_t corners = NumberCorners(triangles, cornerOf);
  auto corner = [&](int i, int k) { return static_cast<size_t>(cornerOf[3 * static_cast<size_t>(i) + k]); };
  // The face normals, none for a triangle without area; the corners' normals summed by angle.
  std::vector<std::optional<CPoint3D>> faces(static_cast<size_t>(count));
  std::vector<CPoint3D> normals(corners);
  const double area = SurfaceArea(triangles);
  for (int i = 0; i < count; ++i) {
    const CTriangle3D& t = triangles[i];
    const CPoint3D n = AreaVector(t);
    std::optional<CPoint3D>& face = faces[static_cast<size_t>(i)];
    if (thin > 0 && !(Length3D(n) > thin * LongestEdge(t))) continue;
    face = Unit(n);
    if (!face) continue;
    for (int k = 0; k < 3; ++k) {
      const CPoint3D e1 = t.vertex[(k + 1) % 3] - t.vertex[k], e2 = t.vertex[(k + 2) % 3] - t.vertex[k];
      CPoint3D c;
      Cross3D(c, e1, e2);
      const double angle = std::atan2(std::sqrt(Dot3D(c, c)), Dot3D(e1, e2));
      normals[corner(i, k)] = normals[corner(i, k)] + Scale3D(*face, angle);
    }
  }
  for (CPoint3D& n : normals) {
    const std::optional<CPoint3D> unit = Unit(n);
    if (!unit && thin <= 0) return std::nullopt;
    n = unit.value_or(CPoint3D());
  }
  std::vector<double> facing(corners, 1.0);
  for (int i = 0; i < count; ++i)
    if (const std::optional<CPoint3D>& face = faces[static_cast<size_t>(i)])
      for (int k = 0; k < 3; ++k)
        facing[corner(i, k)] = std::min(facing[corner(i, k)], Dot3D(normals[corner(i, k)], *face));
  double longest = 0;
  for (size_t c = 0; c < corners; ++c) {
    // A corner of thin triangles only stays, and so does one whose triangles face too far apart
    // where thin triangles are not trusted.
    if (Dot3D(normals[c], normals[c]) == 0) continue;
    if (!(facing[c] >= kLeastFacing)) {
      if (thin <= 0) return std::nullopt;
      normals[c] = CPoint3D();
      continue;
    }
    longest = std::max(longest, 1.0 / facing[c]);
    normals[c] = Scale3D(normals[c], distance / facing[c]);
  }
  CTriangleArray moved;
  moved.Assign(triangles);
  for (int i = 0; i < count; ++i) {
    CTriangle3D& t = moved[i];
    for (int k = 0; k < 3; ++k) {
      const CPoint3D& d = normals[corner(i, k)];
      t.vertex[k] = CPointXYZ(t.vertex[k].x + d.x, t.vertex[k].y + d.y, t.vertex[k].z + d.z);
    }
    if (faces[static_cast<size_t>(i)] && !(Dot3D(AreaVector(t), *faces[static_cast<size_t>(i)]) > 0))
      return std::nullopt;
  }
  moved.ResetCaches();
  triangles.Swap(moved);
  return area * std::fabs(distance) * longest;
}

double NearestWithin(double c, const std::vector<double>& sorted, double reach) {
  const auto it = std::lower_bound(sorted.begin(), sorted.end(), c);
  double best = c, gap = reach;
  if (it != sorted.end() && *it - c < gap) best = *it, gap = *it - c;
  if (it != sorted.begin() && c - *(it - 1) < gap) best = *(it - 1);
  return best;
}

double SnapCoordinates(const CTriangleArray& a, CTriangleArray& b, double reach) {
  std::vector<double> values[3];
  for (int i = 0; i < a.GetSize(); ++i)
    for (const CPointXYZ& p : a[i].vertex) {
      values[0].push_back(p.x);
      values[1].push_back(p.y);
      values[2].push_back(p.z);
    }
  for (std::vector<double>& v : values) {
    std::sort(v.begin(), v.end());
    v.erase(std::unique(v.begin(), v.end()), v.end());
  }
  auto snap = [&](double& c, const std::vector<double>& v) {
    const double to = NearestWithin(c, v, reach), move = std::fabs(to - c);
    c = to;
    return move;
  };
  double sweep = 0;
  for (int i = 0; i < b.GetSize(); ++i) {
    CTriangle3D& t = b[i];
    const double area = 0.5 * Length3D(AreaVector(t));
    double longest = 0;
    for (CPointXYZ& p : t.vertex) {
      const double dx = snap(p.x, values[0]), dy = snap(p.y, values[1]), dz = snap(p.z, values[2]);
      longest = std::max(longest, std::sqrt(dx * dx + dy * dy + dz * dz));
    }
    sweep += area * longest;
  }
  b.ResetCaches();
  return sweep;
}

}  // namespace mesh
