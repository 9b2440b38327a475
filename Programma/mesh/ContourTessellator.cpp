// Driving the GLU tessellator: feeding loops, turning its primitives into triangles or loops.
#include "mesh/ContourTessellator.h"

#include <GL/glu.h>

#include <array>
#include <deque>

#include "mesh/EdgeList.h"
#include "mesh/Intersect3D.h"
#include "mesh/TriangleArray.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// The process-wide working and output lists of the tessellator.
struct CTessState {
  CTriangleArray triangles;
  CFaceList outlines;
  GLenum primitive = 0;
  CPoint3DArray buffer;
  // Deques keep the records in place while the tessellator holds pointers to them.
  std::deque<std::array<GLdouble, 3>> inputRecords;
  std::deque<std::array<GLdouble, 6>> combineRecords;
};

CTessState& State() {
  static CTessState state;
  return state;
}

void AddTriangle(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  CTriangle3D& t = State().triangles.Add(a, b, c);
  if (t.HasCoincidentVertices()) State().triangles.RemoveAt(State().triangles.GetSize() - 1);
}

void GLAPIENTRY OnBegin(GLenum type) { State().primitive = type; }

void GLAPIENTRY OnVertex(void* data) {
  const GLdouble* v = static_cast<const GLdouble*>(data);
  State().buffer.Add(v[0], v[1], v[2]);
}

void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** out) {
  auto& record = State().combineRecords.emplace_back();
  record = {coords[0], coords[1], coords[2], 0.0, 0.0, 0.0};
  *out = record.data();
}

void GLAPIENTRY OnEnd() {
  CTessState& s = State();
  const CPoint3DArray& q = s.buffer;
  const int n = q.GetSize();
  switch (s.primitive) {
    case GL_TRIANGLES:
      for (int k = 0; 3 * k + 2 < n; ++k) AddTriangle(q[3 * k], q[3 * k + 1], q[3 * k + 2]);
      break;
    case GL_TRIANGLE_STRIP:
      for (int i = 2; i < n; ++i) {
        if (i % 2 == 0)
          AddTriangle(q[i - 2], q[i - 1], q[i]);
        else
          AddTriangle(q[i - 1], q[i - 2], q[i]);
      }
      break;
    case GL_TRIANGLE_FAN:
      for (int i = 2; i < n; ++i) AddTriangle(q[0], q[i - 1], q[i]);
      break;
    case GL_LINE_LOOP:
      if (n > 2) {
        CEdgeList& loop = s.outlines.AddNew();
        for (int i = 0; i < n; ++i) loop.Add(q[i]);
        loop.Add(q[0]);
      }
      break;
    default:
      break;
  }
  s.buffer.RemoveAllPoints();
}

void GLAPIENTRY OnError(GLenum /*code*/) {
  platform::MessageBox(platform::LoadString("TessellationError"), platform::MsgIcon::Stop);
}

void AddContour(GLUtesselator* tess, const CEdgeList& loop) {
  gluTessBeginContour(tess);
  for (int i = 0; i + 1 < loop.GetSize(); ++i) {
    auto& record = State().inputRecords.emplace_back();
    record = {loop[i].x, loop[i].y, loop[i].z};
    gluTessVertex(tess, record.data(), record.data());
  }
  gluTessEndContour(tess);
}

// Runs one tessellation of the loops with the winding rule; holes follow the first loop.
void Run(const std::vector<const CEdgeList*>& loops, GLdouble windingRule, bool boundaryOnly) {
  GLUtesselator* tess = gluNewTess();
  if (!tess) return;
  gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&OnBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&OnVertex));
  gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&OnEnd));
  gluTessCallback(tess, GLU_TESS_ERROR, reinterpret_cast<_GLUfuncptr>(&OnError));
  gluTessCallback(tess, GLU_TESS_COMBINE, reinterpret_cast<_GLUfuncptr>(&OnCombine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, windingRule);
  if (boundaryOnly) gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
  gluTessBeginPolygon(tess, nullptr);
  for (const CEdgeList* loop : loops) AddContour(tess, *loop);
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
  State().inputRecords.clear();
  State().combineRecords.clear();
  State().buffer.RemoveAllPoints();
}

}  // namespace

void CContourTessellator::Reset() {
  CTessState& s = State();
  s.buffer.RemoveAllPoints();
  s.triangles.RemoveAll();
  s.outlines.RemoveAll();
  s.inputRecords.clear();
  s.combineRecords.clear();
}

CTriangleArray& CContourTessellator::GetTriangles() { return State().triangles; }
CFaceList& CContourTessellator::GetOutlines() { return State().outlines; }

int CContourTessellator::TessellatePolygon(CEdgeList& outer, CFaceList* holes) {
  Reset();
  std::vector<const CEdgeList*> loops{&outer};
  if (holes)
    for (int i = 0; i < holes->GetSize(); ++i) loops.push_back(holes->GetAt(i));
  Run(loops, GLU_TESS_WINDING_POSITIVE, false);
  State().triangles.FixNeedles();
  return 1;
}

int CContourTessellator::TessellateFaces(CFaceList& loops, CTriangle3D* reference) {
  if (reference) {
    if (loops.GetSize() == 1 && IsTriangleRing(loops[0], *reference)) {
      FanAroundCentroid(loops[0], *reference);
      return 1;
    }
    loops.KeepFacing(reference->GetNormal());
  }
  Reset();
  std::vector<const CEdgeList*> list;
  for (int i = 0; i < loops.GetSize(); ++i) list.push_back(loops.GetAt(i));
  Run(list, GLU_TESS_WINDING_NONZERO, false);
  State().triangles.FixNeedles();
  return 1;
}

int CContourTessellator::OutlineFaces(CFaceList& loops) {
  Reset();
  std::vector<const CEdgeList*> list;
  for (int i = 0; i < loops.GetSize(); ++i) list.push_back(loops.GetAt(i));
  Run(list, GLU_TESS_WINDING_NONZERO, true);
  return 1;
}

int CContourTessellator::TessellateFace(CEdgeList& loop, CTriangle3D* reference, bool preferOwn) {
  if (reference && IsTriangleRing(loop, *reference)) {
    FanAroundCentroid(loop, *reference);
    return 1;
  }
  if (!loop.HasCollinearTriple() && !preferOwn) return TessellatePolygon(loop, nullptr);
  if (loop.Triangulate(State().triangles)) return 1;
  return TessellatePolygon(loop, nullptr);
}

bool CContourTessellator::IsTriangleRing(CEdgeList& loop, CTriangle3D& triangle) {
  for (const CPoint3D& corner : triangle.vertex) {
    bool found = false;
    for (int i = 0; i < loop.GetSize() && !found; ++i) found = corner.ManhattanDistance(loop[i]) < 1e-10;
    if (!found) return false;
  }
  for (int i = 0; i < loop.GetSize(); ++i)
    if (!triangle.IsPointOnEdge(loop[i])) return false;
  return true;
}

void CContourTessellator::FanAroundCentroid(CEdgeList& loop, CTriangle3D& triangle) {
  const CPoint3D c = triangle.GetCentroid();
  for (int i = 0; i + 1 < loop.GetSize(); ++i) State().triangles.Add(loop[i], loop[i + 1], c);
}
