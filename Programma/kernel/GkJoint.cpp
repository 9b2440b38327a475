// Joint classification: convex, tangent or concave by the turn between two elements, curvatures at a
// reversing joint, and the trace of one classification.
#include "kernel/GkJoint.h"

#include <cmath>
#include <cstdarg>
#include <cstdint>
#include <cstdio>

#include "kernel/GkArc.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfile.h"
#include "kernel/GkSpline.h"

// Decides whether the profile turns left, runs on or turns right where one element ends and the
// next begins. Evaluate compares the directions at the joint and asks for curvatures only when the
// path doubles back. GkJointClassify stores the outcome in the first element, while GkDumpJoint
// repeats the same evaluation to print its values, so the trace shows the numbers behind the
// decision. Trace text passes through the hook below, and a null hook turns tracing off.
GkTraceFn GkTraceStream = nullptr;

void GkTraceWrite(const char* text) {
  if (GkTraceStream) GkTraceStream(text);
}

namespace {

// The values of one classification, shared by the classification and its trace.
struct JointTest {
  GkPoint t1{0.0, 0.0}, t2{0.0, 0.0};
  double s = 0.0, c = 0.0;
  // The value -99 stays in place when the curvatures were not needed, so in a trace it means that
  // the joint did not double back.
  double k1 = -99.0, k2 = -99.0;
  int c1 = -99, c2 = -99;
  GkConvexity convexity = GK_JOINT_TANGENT;
  GkJointReason reason = 11;
};

// An element with negative dir runs its edge backwards, so its end is the edge's start;
// ElemStartRef mirrors this.
GkEdgeRef ElemEndRef(const GkProfileElem* e) { return e->dir >= 0 ? e->edge->end : e->edge->start; }

GkEdgeRef ElemStartRef(const GkProfileElem* e) { return e->dir >= 0 ? e->edge->start : e->edge->end; }

void Evaluate(const GkProfileElem* first, const GkProfileElem* second, JointTest* j) {
  GkPoint d1{0.0, 0.0}, d2{0.0, 0.0};
  GkElemEndDir(first, &d1);
  GkElemStartDir(second, &d2);
  // The raw directions are stored first, so t1 and t2 start from defined values even if a
  // direction has no length to normalize.
  j->t1 = d1;
  j->t2 = d2;
  GkVecNormalize(&d1, &j->t1);
  GkVecNormalize(&d2, &j->t2);
  // For unit vectors these are the sine and cosine of the turn. From (1,0) to (0,1), s is 1 and c
  // is 0: a left turn, classed as convex.
  j->s = j->t1.x * j->t2.y - j->t1.y * j->t2.x;
  j->c = j->t1.x * j->t2.x + j->t1.y * j->t2.y;
  if (j->s > GK_JOINT_EPS) {
    j->convexity = GK_JOINT_CONVEX;
    j->reason = 2;
    return;
  }
  if (j->s < -GK_JOINT_EPS) {
    j->convexity = GK_JOINT_CONCAVE;
    j->reason = 10;
    return;
  }
  // Only a negligible sine with a negative cosine means doubling back. The negated test sends
  // everything else to tangent, including zero directions, where s and c are both 0.
  if (!(std::fabs(j->s) < GK_JOINT_EPS && j->c < 0.0)) {
    j->convexity = GK_JOINT_TANGENT;
    j->reason = 11;
    return;
  }
  // The profile turns back on itself: the curvatures on both sides decide.
  const GkEdgeRef r1 = ElemEndRef(first), r2 = ElemStartRef(second);
  GkElemCurvatureAt(first, &r1, &j->k1, &j->c1);
  GkElemCurvatureAt(second, &r2, &j->k2, &j->c2);
  const double a1 = std::fabs(j->k1), a2 = std::fabs(j->k2);
  // Classes are signed in the direction of travel, 0 being straight. If the first side bends left
  // or is straight, the second must bend right at least as sharply for a convex joint: k1 = 0.1
  // with k2 = -0.5 is convex, and k1 = 0.5 with k2 = -0.1 is concave.
  if (j->c1 >= 0) {
    if (j->c2 >= 0) {
      j->convexity = GK_JOINT_CONCAVE;
      j->reason = 4;
    } else if (a1 <= a2) {
      j->convexity = GK_JOINT_CONVEX;
      j->reason = 6;
    } else {
      j->convexity = GK_JOINT_CONCAVE;
      j->reason = 5;
    }
  } else if (j->c2 <= 0) {
    j->convexity = GK_JOINT_CONVEX;
    // The mirrored case, a right bend followed by a left one: convex if the first is at least as
    // sharp. Equal curvatures thus give convex in both mixed cases.
    j->reason = 7;
  } else if (a2 <= a1) {
    j->convexity = GK_JOINT_CONVEX;
    j->reason = 9;
  } else {
    j->convexity = GK_JOINT_CONCAVE;
    j->reason = 8;
  }
}

// The attribute lets the compiler check the arguments against the format, as it does for printf.
void TraceLine(const char* format, ...) __attribute__((format(printf, 1, 2)));

void TraceLine(const char* format, ...) {
  char line[256];
  va_list args;
  va_start(args, format);
  // Output longer than the buffer is cut off, but it is still terminated.
  std::vsnprintf(line, sizeof line, format, args);
  va_end(args);
  GkTraceWrite(line);
}

}  // namespace

bool GkEdgeCurvature(const GkEdge* edge, const GkEdgeRef* pos, double* curvature) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      *curvature = 0.0;
      return true;
    case GK_EDGE_ARC:
      return GkArcCurvature(static_cast<const GkArcRec*>(edge->geometry), curvature);
    case GK_EDGE_POLY:
      *curvature = GkPolyCurvature(static_cast<const GkPolyRec*>(edge->geometry), pos->param);
      return true;
    case GK_EDGE_CORNER:
      *curvature = 0.0;
      return true;
    default: {
      // The spline routine gets a local copy of the position, so the caller's const reference
      // cannot be changed through it.
      GkEdgeRef at = *pos;
      return GkSplineRecCurvature(static_cast<const GkSplineRec*>(edge->geometry), &at, curvature);
    }
  }
}

bool GkElemCurvatureAt(const GkProfileElem* elem, const GkEdgeRef* pos, double* curvature, int* cls) {
  double k = 0.0;
  // A zero-radius arc has no curvature of its own; it counts as straight.
  if (!elem->edge || !GkEdgeCurvature(elem->edge, pos, &k)) k = 0.0;
  // The class is taken before the reversal, and the value itself is not rounded: a tiny curvature
  // has class 0 but is still returned as it is.
  int c = std::fabs(k) <= g_dGkTolerance ? 0 : (k > 0.0 ? 1 : -1);
  // Running an edge backwards turns its left bends into right bends, so the value and the class
  // change sign together.
  if (elem->dir < 0) {
    k = -k;
    c = -c;
  }
  *curvature = k;
  *cls = c;
  return true;
}

GkConvexity GkJointClassify(GkProfileElem* first, GkProfileElem* second, GkPoint* dir1, GkPoint* dir2) {
  // The dump does its own evaluation and takes const elements, so tracing does not affect the
  // result below.
  if (GkTraceStream) GkDumpJoint(first, second);
  if ((first->edge && first->edge->kind == GK_EDGE_CORNER) ||
      (second->edge && second->edge->kind == GK_EDGE_CORNER)) {
    first->joint = GK_JOINT_TANGENT;
    return GK_JOINT_TANGENT;
  }
  JointTest j;
  Evaluate(first, second, &j);
  if (dir1) *dir1 = j.t1;
  if (dir2) *dir2 = j.t2;
  // The result belongs to the joint after first; second->joint describes the following joint and
  // is not touched.
  first->joint = j.convexity;
  return j.convexity;
}

const char* GkJointReasonText(GkJointReason reason) {
  // The order must match the reason codes set in Evaluate, as code r picks entry r - 1. The
  // numbers inside the texts are not the codes: code 4 reads "concave for reason 1".
  static const char* const texts[] = {"Tangent because edges are zero arcs",
                                      "Edges are clearly convex",
                                      "Edges are convex for reason 0",
                                      "Edges are concave for reason 1",
                                      "Edges are concave for reason 2",
                                      "Edges are convex for reason 2",
                                      "Edges are convex for reason 3",
                                      "Edges are concave for reason 4",
                                      "Edges are convex for reason 4",
                                      "Edges are clearly concave",
                                      "Edges are clearly tangent"};
  return reason >= 1 && reason <= 11 ? texts[reason - 1] : "Unknown reason";
}

const char* GkConvexityText(GkConvexity convexity) {
  switch (convexity) {
    case GK_JOINT_CONVEX:
      return "Convex";
    case GK_JOINT_TANGENT:
      return "Tangent";
    case GK_JOINT_CONCAVE:
      return "Concave";
    default:
      return "Unknown convexity";
  }
}

void GkDumpJoint(const GkProfileElem* first, const GkProfileElem* second) {
  if (!GkTraceStream) return;
  JointTest j;
  Evaluate(first, second, &j);
  // Both points belong to the first element, so p1 is the joint itself.
  GkPoint p0{0.0, 0.0}, p1{0.0, 0.0};
  GkElemStartPoint(first, &p0);
  GkElemEndPoint(first, &p1);
  TraceLine("\n\n");
  TraceLine("edge1: %8lx edge2: %8lx\n", static_cast<unsigned long>(reinterpret_cast<uintptr_t>(first)),
            static_cast<unsigned long>(reinterpret_cast<uintptr_t>(second)));
  TraceLine("p0: %.15lf %.15lf p1: %.15lf %.15lf\n", p0.x, p0.y, p1.x, p1.y);
  TraceLine("ttan1: %.15lf %.15lf\n", j.t1.x, j.t1.y);
  TraceLine("ttan2: %.15lf %.15lf\n", j.t2.x, j.t2.y);
  TraceLine("s: %.15lf c: %.15lf zero: %lf\n", j.s, j.c, GK_JOINT_EPS);
  TraceLine("k1: %.15lf k2: %.15lf\n", j.k1, j.k2);
  TraceLine("c1: %d c2: %d\n", j.c1, j.c2);
  TraceLine("convexity: %s\n", GkConvexityText(j.convexity));
  TraceLine("reason: %s\n", GkJointReasonText(j.reason));
}
