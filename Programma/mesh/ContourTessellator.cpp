// Driving the GLU tessellator: feeding loops, turning its primitives into triangles or loops.
#include "mesh/ContourTessellator.h"

#include <GL/glu.h>

#include <array>
#include <deque>

#include "mesh/Intersect3D.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace {

// The working state of one tessellation, handed to GLU as the polygon data that every callback
// receives; the primitives go to the tessellator's output lists.
struct CGluPolygon {
  // The lists are bound by reference, so OnEnd writes straight into the tessellator's own output
  // and nothing is copied back.
  CGluPolygon(CTriangleArray& t, CFaceList& o) : triangles(t), outlines(o) {}

  CTriangleArray& triangles;
  CFaceList& outlines;
  // Set: primitives are kept as reported instead of being turned into triangles or loops.
  std::vector<CTessPrimitive>* primitives = nullptr;
  GLenum primitive = 0;
  // Gathers the points between a begin and an end callback; OnEnd empties it on both of its paths,
  // so the next primitive starts with none.
  CPoint3DArray buffer;
  // Deques keep the records in place while the tessellator holds pointers to them.
  std::deque<std::array<GLdouble, 3>> inputRecords;
  // Points made by OnCombine; OnVertex reads just the first three numbers, so both kinds of record
  // can come through the same pointer.
  std::deque<std::array<GLdouble, 6>> combineRecords;
};

CGluPolygon& Polygon(void* data) { return *static_cast<CGluPolygon*>(data); }

// The triangle is tested after it is stored, so a degenerate one is taken off the end again; t
// must not be used after that.
void AddTriangle(CTriangleArray& triangles, const CPoint3D& a, const CPoint3D& b, const CPoint3D& c) {
  CTriangle3D& t = triangles.Add(a, b, c);
  if (t.HasCoincidentVertices()) triangles.RemoveAt(triangles.GetSize() - 1);
}

void GLAPIENTRY OnBegin(GLenum type, void* polygon) { Polygon(polygon).primitive = type; }

void GLAPIENTRY OnVertex(void* vertex, void* polygon) {
  const GLdouble* v = static_cast<const GLdouble*>(vertex);
  Polygon(polygon).buffer.Add(v[0], v[1], v[2]);
}

// GLU calls this where edges cross or vertices merge. The new record belongs to the polygon state,
// so the pointer handed back stays valid until OnVertex receives it.
void GLAPIENTRY OnCombine(GLdouble coords[3], void* /*vertexData*/[4], GLfloat /*weight*/[4], void** out,
                          void* polygon) {
  auto& record = Polygon(polygon).combineRecords.emplace_back();
  record = {coords[0], coords[1], coords[2], 0.0, 0.0, 0.0};
  *out = record.data();
}

void GLAPIENTRY OnEnd(void* polygon) {
  CGluPolygon& s = Polygon(polygon);
  const CPoint3DArray& q = s.buffer;
  const int n = q.GetSize();
  if (s.primitives) {
    CTessPrimitive& kept = s.primitives->emplace_back();
    kept.type = int(s.primitive);
    for (int i = 0; i < n; ++i) kept.points.push_back(q[i]);
    s.buffer.RemoveAllPoints();
    return;
  }
  switch (s.primitive) {
    case GL_TRIANGLES:
      // An incomplete last triple is left out: with n = 7, k takes 0 and 1 and the seventh point
      // is ignored.
      for (int k = 0; 3 * k + 2 < n; ++k) AddTriangle(s.triangles, q[3 * k], q[3 * k + 1], q[3 * k + 2]);
      break;
    case GL_TRIANGLE_STRIP:
      for (int i = 2; i < n; ++i) {
        // Odd steps swap their first two points to keep one orientation along the strip: q0 q1 q2
        // is followed by q2 q1 q3.
        if (i % 2 == 0)
          AddTriangle(s.triangles, q[i - 2], q[i - 1], q[i]);
        else
          AddTriangle(s.triangles, q[i - 1], q[i - 2], q[i]);
      }
      break;
    case GL_TRIANGLE_FAN:
      for (int i = 2; i < n; ++i) AddTriangle(s.triangles, q[0], q[i - 1], q[i]);
      break;
    case GL_LINE_LOOP:
      // GLU reports a boundary without repeating its first point, so four points become a closed
      // loop of five entries; fewer than three enclose nothing.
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

void GLAPIENTRY OnError(GLenum /*code*/, void* /*polygon*/) {
  platform::MessageBox(platform::LoadString("TessellationError"), platform::MsgIcon::Stop);
}

void AddContour(GLUtesselator* tess, CGluPolygon& polygon, const CEdgeList& loop) {
  gluTessBeginContour(tess);
  // The last point of a closed loop repeats the first and is not fed, since GLU closes contours
  // itself: a square's five entries give four vertices.
  for (int i = 0; i + 1 < loop.GetSize(); ++i) {
    auto& record = polygon.inputRecords.emplace_back();
    record = {loop[i].x, loop[i].y, loop[i].z};
    gluTessVertex(tess, record.data(), record.data());
  }
  gluTessEndContour(tess);
}

std::vector<const CEdgeList*> AllLoops(const CFaceList& loops) {
  std::vector<const CEdgeList*> list;
  for (int i = 0; i < loops.GetSize(); ++i) list.push_back(loops.GetAt(i));
  return list;
}

}  // namespace

// Appends to the output lists without clearing them, so each caller runs Reset first. If GLU gives
// no tessellator, the lists stay as they are.
void CContourTessellator::Run(const std::vector<const CEdgeList*>& loops, double windingRule,
                              bool boundaryOnly, bool keepPrimitives) {
  GLUtesselator* tess = gluNewTess();
  if (!tess) return;
  gluTessCallback(tess, GLU_TESS_BEGIN_DATA, reinterpret_cast<_GLUfuncptr>(&OnBegin));
  gluTessCallback(tess, GLU_TESS_VERTEX_DATA, reinterpret_cast<_GLUfuncptr>(&OnVertex));
  gluTessCallback(tess, GLU_TESS_END_DATA, reinterpret_cast<_GLUfuncptr>(&OnEnd));
  gluTessCallback(tess, GLU_TESS_ERROR_DATA, reinterpret_cast<_GLUfuncptr>(&OnError));
  gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&OnCombine));
  gluTessProperty(tess, GLU_TESS_WINDING_RULE, windingRule);
  if (boundaryOnly) gluTessProperty(tess, GLU_TESS_BOUNDARY_ONLY, GL_TRUE);
  // Must outlive gluTessEndPolygon: the callbacks write to it and GLU holds pointers into its
  // records until then.
  CGluPolygon polygon(m_triangles, m_outlines);
  if (keepPrimitives) polygon.primitives = &m_primitives;
  gluTessBeginPolygon(tess, &polygon);
  for (const CEdgeList* loop : loops) AddContour(tess, polygon, *loop);
  gluTessEndPolygon(tess);
  gluDeleteTess(tess);
}

void CContourTessellator::Reset() {
  m_triangles.RemoveAll();
  m_outlines.RemoveAll();
  m_primitives.clear();
}

int CContourTessellator::TessellatePrimitives(const CFaceList& loops) {
  Reset();
  Run(AllLoops(loops), GLU_TESS_WINDING_POSITIVE, false, true);
  return 1;
}

// With the positive rule a hole must run opposite to the outer loop: its inside then has winding 1
// - 1 = 0 and stays empty, while a hole running the same way has 2 and is filled. Reset comes
// first, so the holes must not be this object's own outlines.
int CContourTessellator::TessellatePolygon(const CEdgeList& outer, const CFaceList* holes) {
  Reset();
  std::vector<const CEdgeList*> loops{&outer};
  if (holes)
    for (int i = 0; i < holes->GetSize(); ++i) loops.push_back(holes->GetAt(i));
  Run(loops, GLU_TESS_WINDING_POSITIVE, false);
  m_triangles.FixNeedles();
  return 1;
}

int CContourTessellator::TessellateFaces(CFaceList& loops, const CTriangle3D* reference) {
  if (reference) {
    // The fan returns before Reset and so adds to the triangles already held.
    if (loops.GetSize() == 1 && IsTriangleRing(loops[0], *reference)) {
      FanAroundCentroid(loops[0], *reference);
      return 1;
    }
    loops.KeepFacing(reference->GetNormal());
  }
  Reset();
  Run(AllLoops(loops), GLU_TESS_WINDING_NONZERO, false);
  m_triangles.FixNeedles();
  return 1;
}

int CContourTessellator::OutlineFaces(const CFaceList& loops) {
  Reset();
  Run(AllLoops(loops), GLU_TESS_WINDING_NONZERO, true);
  return 1;
}

int CContourTessellator::TessellateFace(CEdgeList& loop, const CTriangle3D* reference, bool preferOwn) {
  if (reference && IsTriangleRing(loop, *reference)) {
    FanAroundCentroid(loop, *reference);
    return 1;
  }
  // GLU takes loops without collinear triples unless the caller prefers the own triangulator,
  // which otherwise goes first.
  if (!loop.HasCollinearTriple() && !preferOwn) return TessellatePolygon(loop, nullptr);
  if (loop.Triangulate(m_triangles)) return 1;
  // The fallback's Reset also discards whatever triangles the failed attempt left.
  return TessellatePolygon(loop, nullptr);
}

// Both directions are needed: the corner search alone would accept a loop with further points off
// the triangle, the edge test alone a loop that misses a corner.
bool CContourTessellator::IsTriangleRing(const CEdgeList& loop, const CTriangle3D& triangle) {
  for (const CPointXYZ& corner : triangle.vertex) {
    bool found = false;
    for (int i = 0; i < loop.GetSize() && !found; ++i) found = corner.ManhattanDistance(loop[i]) < 1e-10;
    if (!found) return false;
  }
  for (int i = 0; i < loop.GetSize(); ++i)
    if (!triangle.IsPointOnEdge(loop[i])) return false;
  return true;
}

void CContourTessellator::FanAroundCentroid(const CEdgeList& loop, const CTriangle3D& triangle) {
  const CPoint3D c = triangle.GetCentroid();
  // Each ring edge gives one triangle in the ring's orientation: three corners, one point on an
  // edge and the closing point give four.
  for (int i = 0; i + 1 < loop.GetSize(); ++i) m_triangles.Add(loop[i], loop[i + 1], c);
}
