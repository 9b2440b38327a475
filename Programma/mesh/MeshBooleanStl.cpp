// The mesh booleans and plane cuts on STL solids: the triangle-list operations with their result
// moved into the solid list only when they succeed.
#include "mesh/MeshBoolean.h"
#include "mesh/StlTriangleList.h"

namespace {
// Replaces the list's solids by the result solids, in order; each solid's triangles are moved, not
// copied, so a large result is never held twice.
void Store(CMeshSolidList& solids, CStlTriangleArray& result) {
  result.RemoveAll();
  for (auto& solid : solids) {
    result.AddNew().triangles.Swap(*solid);
    solid.reset();
  }
}

template <typename Run>
bool RunInto(CStlTriangleArray& result, Run run) {
  CMeshSolidList solids;
  if (!run(solids)) return false;
  Store(solids, result);
  return true;
}
}  // namespace

bool CMeshBoolean::Union(CStlTriangleList& a, CStlTriangleList& b, CStlTriangleArray& result, bool single) {
  return RunInto(result, [&](CMeshSolidList& s) { return Union(a.triangles, b.triangles, s, single); });
}

bool CMeshBoolean::Subtract(CStlTriangleList& a, CStlTriangleList& b, CStlTriangleArray& result,
                            bool single) {
  return RunInto(result, [&](CMeshSolidList& s) { return Subtract(a.triangles, b.triangles, s, single); });
}

bool CMeshBoolean::Intersect(CStlTriangleList& a, CStlTriangleList& b, CStlTriangleArray& result,
                             bool single) {
  return RunInto(result, [&](CMeshSolidList& s) { return Intersect(a.triangles, b.triangles, s, single); });
}

bool CMeshBoolean::CutByPlaneZ(CStlTriangleList& a, double c, CStlTriangleArray& result, bool keepAbove,
                               bool cap, double offset) {
  return RunInto(result,
                 [&](CMeshSolidList& s) { return CutByPlaneZ(a.triangles, c, s, keepAbove, cap, offset); });
}

bool CMeshBoolean::CutByPlaneY(CStlTriangleList& a, double c, CStlTriangleArray& result, bool keepAbove,
                               bool cap, double offset) {
  return RunInto(result,
                 [&](CMeshSolidList& s) { return CutByPlaneY(a.triangles, c, s, keepAbove, cap, offset); });
}
