// The closed-manifold invariant with its STL dump, and test shapes.
#include "support/MeshTestSupport.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

#include "mesh/MeshSheets.h"
#include "mesh/MeshStitch.h"
#include "mesh/SurfaceMaps.h"
#include "mesh/TriangleArray.h"
#include "mesh/VertexWeldMap.h"
#include "support/TestSupport.h"

namespace meshtest {

namespace {
// The value is narrowed to a 32-bit float, so a double corner loses digits here, and its four
// bytes go out in the machine's own order.
void PutFloat(std::ofstream& out, double v) {
  const float f = static_cast<float>(v);
  out.write(reinterpret_cast<const char*>(&f), 4);
}
}  // namespace

// Layout: 80 header bytes, a 4-byte count, then 50 bytes per triangle, so a 12-triangle box gives
// 84 + 600 = 684 bytes. CheckStoredStl reads by the same offsets.
void WriteBinaryStl(const CTriangleArray& mesh, const std::string& path) {
  std::ofstream out(path, std::ios::binary);
  // Blanks keep the header from starting with "solid", by which many readers recognise a text STL.
  const std::string header(80, ' ');
  out.write(header.data(), 80);
  const uint32_t count = static_cast<uint32_t>(mesh.GetSize());
  out.write(reinterpret_cast<const char*>(&count), 4);
  for (int i = 0; i < mesh.GetSize(); ++i) {
    CTriangle3D t = mesh[i];
    const CPoint3D n = t.GetNormal();
    PutFloat(out, n.x);
    PutFloat(out, n.y);
    PutFloat(out, n.z);
    for (const CPointXYZ& v : t.vertex) {
      PutFloat(out, v.x);
      PutFloat(out, v.y);
      PutFloat(out, v.z);
    }
    // Two bytes close the record after twelve floats (48 bytes); without them each later triangle
    // would be read two bytes off.
    const uint16_t attributes = 0;
    out.write(reinterpret_cast<const char*>(&attributes), 2);
  }
}

double SignedVolume(const CTriangleArray& mesh) { return mesh::EnclosedVolume(mesh); }

// Half the length of the cross product of two edges, which has no sign: winding does not matter,
// and an empty mesh gives 0.
double TotalArea(const CTriangleArray& mesh) {
  double area = 0.0;
  for (int i = 0; i < mesh.GetSize(); ++i) {
    const CTriangle3D& t = mesh[i];
    CPoint3D c;
    Cross3D(c, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
    area += 0.5 * Length3D(c);
  }
  return area;
}

// The three tests are independent, so one triangle can add to several counts.
SThinCount CountThinTriangles(const CTriangleArray& mesh, double height) {
  const auto areaVector = [](const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
    CPoint3D n;
    Cross3D(n, b - a, c - a);
    return n;
  };
  // The cross product's length is twice the area, which is the longest edge times the height over
  // it, so no division is needed. Corners (0,0), (4,0), (2,0.5) give 2; with height 1 the bound is
  // 4, so the triangle is thin. Three coincident corners give 0 < 0 and are not counted.
  const auto isThin = [&](const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
    const double longest = std::max({a.Distance(b), b.Distance(c), c.Distance(a)});
    return Length3D(areaVector(a, b, c)) < height * longest;
  };
  SThinCount count;
  for (int i = 0; i < mesh.GetSize(); ++i) {
    const CTriangle3D& t = mesh[i];
    const CPoint3D f[3] = {mesh::AsFloat(t.vertex[0]), mesh::AsFloat(t.vertex[1]),
                           mesh::AsFloat(t.vertex[2])};
    count.exact += isThin(t.vertex[0], t.vertex[1], t.vertex[2]);
    count.asFloat += isThin(f[0], f[1], f[2]);
    // A zero product counts as turned too, so a triangle that collapses when rounded is included.
    count.turned +=
        Dot3D(areaVector(t.vertex[0], t.vertex[1], t.vertex[2]), areaVector(f[0], f[1], f[2])) <= 0.0;
  }
  return count;
}

int CountZeroArea(const CTriangleArray& mesh) {
  int count = 0;
  for (int i = 0; i < mesh.GetSize(); ++i) {
    // The test runs on a triangle built from the three corners alone.
    const CTriangle3D copy(mesh[i].vertex[0], mesh[i].vertex[1], mesh[i].vertex[2]);
    count += copy.IsDegenerate();
  }
  return count;
}

::testing::AssertionResult IsClosedManifold(CTriangleArray& mesh, const std::string& name) {
  CVertexWeldMap map;
  map.Build(mesh, false);
  int open = 0, same = 0, further = 0;
  map.IsClosedManifold(open, same, further);
  const int degenerate = CountZeroArea(mesh);
  const double volume = SignedVolume(mesh);
  // The volume must be positive because the edge counts cannot tell a mesh turned inside out from
  // a proper one.
  if (open == 0 && same == 0 && further == 0 && degenerate == 0 && volume > 0) {
    return ::testing::AssertionSuccess();
  }
  std::ostringstream why;
  why << name << ": " << mesh.GetSize() << " triangles, open " << open << ", same direction " << same
      << ", over-shared " << further << ", degenerate " << degenerate << ", volume " << volume;
  // The mesh name becomes the file name, so a later failure of the same name overwrites the
  // earlier file.
  if (const char* folder = std::getenv("QM_DUMP_FAILING_MESH")) {
    const std::string path = std::string(folder) + "/" + name + ".stl";
    WriteBinaryStl(mesh, path);
    why << " (written to " << path << ")";
  }
  return ::testing::AssertionFailure() << why.str();
}

::testing::AssertionResult IsClosedOriented(const CTriangleArray& mesh, const std::string& name) {
  const double volume = SignedVolume(mesh);
  const int zeroArea = CountZeroArea(mesh);
  // Before :: the name mesh means the namespace, although the parameter has the same name.
  if (mesh::IsClosedManifold(mesh) && zeroArea == 0 && volume > 0) return ::testing::AssertionSuccess();
  std::ostringstream why;
  why << name << ": " << mesh.GetSize() << " triangles, closed oriented 2-manifold "
      << mesh::IsClosedManifold(mesh) << ", zero-area " << zeroArea << ", volume " << volume;
  return ::testing::AssertionFailure() << why.str();
}

// Appends to what the mesh holds. Each pair must ascend: swapping the ends of one pair turns the
// triangles inward.
void AddBox(CTriangleArray& mesh, double x0, double x1, double y0, double y1, double z0, double z1) {
  const CPoint3D p[8] = {{x0, y0, z0}, {x1, y0, z0}, {x1, y1, z0}, {x0, y1, z0},
                         {x0, y0, z1}, {x1, y0, z1}, {x1, y1, z1}, {x0, y1, z1}};
  // Each face as a quadrilateral wound counter-clockwise seen from outside.
  const int faces[6][4] = {{0, 3, 2, 1}, {4, 5, 6, 7}, {0, 1, 5, 4},
                           {1, 2, 6, 5}, {2, 3, 7, 6}, {3, 0, 4, 7}};
  // Splitting along the diagonal from the first to the third corner keeps the winding: the bottom
  // {0, 3, 2, 1} becomes 0-3-2 and 0-2-1, both facing down.
  for (const auto& f : faces) {
    mesh.Add(p[f[0]], p[f[1]], p[f[2]]);
    mesh.Add(p[f[0]], p[f[2]], p[f[3]]);
  }
}

void AddTetrahedron(CTriangleArray& mesh) {
  const CPoint3D o(0, 0, 0), x(1, 0, 0), y(0, 1, 0), z(0, 0, 1);
  mesh.Add(o, y, x);
  mesh.Add(o, x, z);
  mesh.Add(o, z, y);
  mesh.Add(x, y, z);
}

// A file shorter than header and count gives all zeros, so zero faults mean something only
// together with the triangle count.
SStoredStl CheckStoredStl(const std::string& path) {
  SStoredStl out;
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
  if (bytes.size() < 84) return out;
  uint32_t count = 0;
  std::memcpy(&count, bytes.data() + 80, 4);
  // Copied bytewise because records are not aligned for floats: the second one starts at byte 134.
  const auto value = [&](size_t at) {
    float f = 0.0f;
    std::memcpy(&f, bytes.data() + at, 4);
    return static_cast<double>(f);
  };
  // The file's size limits the loop as well as its count: 134 bytes yield at most one triangle,
  // whatever count they claim.
  for (size_t t = 0; t < count && 84 + 50 * (t + 1) <= bytes.size(); ++t) {
    const size_t at = 84 + 50 * t;
    const CPoint3D normal(value(at), value(at + 4), value(at + 8));
    CPoint3D corner[3];
    // Corners follow the 12-byte normal, 12 bytes each: the third has x, y, z at 36, 40 and 44.
    for (int k = 0; k < 3; ++k)
      corner[k] = CPoint3D(value(at + 12 + 12 * k), value(at + 16 + 12 * k), value(at + 20 + 12 * k));
    const CTriangle3D triangle(corner[0], corner[1], corner[2]);
    CPoint3D winding;
    Cross3D(winding, corner[1] - corner[0], corner[2] - corner[0]);
    ++out.triangles;
    if (triangle.IsDegenerate()) ++out.degenerate;
    // Just the sign matters, so the stored normal need not have unit length. A triangle without
    // area has no winding vector and counts here as well.
    if (normal.x * winding.x + normal.y * winding.y + normal.z * winding.z <= 0.0) ++out.misturned;
  }
  return out;
}

}  // namespace meshtest
