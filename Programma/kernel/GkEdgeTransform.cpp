// Edge entry points: rigid, similarity and affine transformations in place, and transformed copies.
#include <cmath>

#include "kernel/GkArc.h"
#include "kernel/GkCheck.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkLine.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkPolyPart.h"
#include "kernel/GkPolyWalk.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSpline.h"

namespace {

// Moves, rotates, scales, mirrors or maps an edge in place by choosing the line, arc, polyline or
// spline routine from the edge's kind. Successful paths that change the edge end in Done, which
// refreshes the edge's box after the geometry has its new values. A corner edge gets only that box
// update, and a kind without its own case is handled as a spline. The copying functions duplicate
// the edge first and run the in-place function on the duplicate, so the source is left unchanged.
// A null result means failure.
GkEdge* Done(GkEdge* edge) {
  GkEdgeUpdateBox(edge);
  return edge;
}

// Every segment of every part straight: any affine matrix maps the polyline to its vertices' images.
bool IsStraightPoly(const GkPolyRec* rec) {
  bool straight = true;
  GkPolyForEachPart(rec, [&](GkPolyPart* part, int) {
    // Vertices are stored as triples, and the third number of vertex i describes the segment from
    // i to i + 1. The last vertex starts no segment, so it is not tested: a part of 3 vertices has
    // indexes 2 and 5 read.
    for (int i = 0; i + 1 < part->count && straight; ++i) straight = part->vertices[3 * i + 2] == 0.0;
    return straight;
  });
  return straight;
}

// An arc or a polyline under a matrix that is not a similarity: its record becomes the rational spline of
// GkEdgeToSpline (arc segments stay exact), which takes the matrix; the range stays.
bool ToSplineTransformed(GkEdge* edge, const GkMatrix* m) {
  // The conversion builds a separate edge held by an owner. If it fails, or the matrix is refused,
  // the early return drops that edge and leaves the original one as it was.
  GkEdgeOwner spline(GkEdgeToSpline(edge));
  GkSplineRec* rec = spline ? GkEdgeSplineRec(spline.get()) : nullptr;
  if (!rec || !GkSplineTransform(rec, m)) return false;
  // The old record is released only after the new one has been transformed. Pointers to the old
  // record are invalid from here on, and the edge's kind changes too.
  GkEdgeFreeGeometry(edge);
  edge->geometry = rec;
  edge->kind = spline->kind;
  // The end positions come from the spline edge as well, so that record, kind and range describe
  // the same curve.
  edge->start = spline->start;
  edge->end = spline->end;
  // The record now belongs to edge; clearing the pointer keeps the owner from freeing it as well.
  spline->geometry = nullptr;
  return true;
}

}  // namespace

GkEdge* GkEdgeTranslate(GkEdge* edge, const GkPoint* v) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      // The same record serves as input and output, which works because GkLineTranslate computes
      // all coordinates before it stores any.
      GkLineTranslate(GkEdgeLineRec(edge), v, GkEdgeLineRec(edge));
      break;
    case GK_EDGE_ARC:
      GkArcTranslate(GkEdgeArcRec(edge), v, GkEdgeArcRec(edge));
      break;
    case GK_EDGE_POLY:
      GkPolyTranslate(GkEdgePolyRec(edge), v);
      break;
    case GK_EDGE_CORNER:
      break;
    default: {
      GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, nullptr);
      GkSplineTranslate(rec, v);
      break;
    }
  }
  return Done(edge);
}

GkEdge* GkEdgeRotate(GkEdge* edge, const GkPoint* centre, double angle) {
  // The angle is in radians, as std::cos and std::sin expect.
  return GkEdgeRotateCS(edge, centre, std::cos(angle), std::sin(angle));
}

// c and s must be the cosine and sine of one angle; that c * c + s * s is 1 is not tested here.
GkEdge* GkEdgeRotateCS(GkEdge* edge, const GkPoint* centre, double c, double s) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineRotate(GkEdgeLineRec(edge), centre, c, s, GkEdgeLineRec(edge));
      break;
    case GK_EDGE_ARC:
      GkArcRotate(GkEdgeArcRec(edge), centre, c, s, GkEdgeArcRec(edge));
      break;
    case GK_EDGE_POLY:
      GkPolyRotate(GkEdgePolyRec(edge), centre, c, s);
      break;
    case GK_EDGE_CORNER:
      break;
    default: {
      GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, nullptr);
      GkSplineRotate(rec, centre, c, s);
      break;
    }
  }
  return Done(edge);
}

GkEdge* GkEdgeScale(GkEdge* edge, const GkPoint* centre, double f) {
  // p := f p + (1 - f) centre.
  const GkPoint k = {(1.0 - f) * centre->x, (1.0 - f) * centre->y};
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineScale(GkEdgeLineRec(edge), &k, f, GkEdgeLineRec(edge));
      break;
    case GK_EDGE_ARC:
      GkArcScale(GkEdgeArcRec(edge), &k, f, GkEdgeArcRec(edge));
      break;
    case GK_EDGE_POLY:
      // The polyline routine takes the centre itself, unlike the others, which take the prepared
      // offset k.
      GkPolyScale(GkEdgePolyRec(edge), centre, f);
      break;
    case GK_EDGE_CORNER:
      break;
    default: {
      GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, nullptr);
      GkSplineScale(rec, &k, f);
      break;
    }
  }
  return Done(edge);
}

// a is a point on the mirror line and n the line's unit normal, as GkEdgeMirror2P prepares them.
GkEdge* GkEdgeMirror(GkEdge* edge, const GkPoint* a, const GkPoint* n) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineMirror(GkEdgeLineRec(edge), a, n, GkEdgeLineRec(edge));
      break;
    case GK_EDGE_ARC:
      GkArcMirror(GkEdgeArcRec(edge), a, n, GkEdgeArcRec(edge));
      break;
    case GK_EDGE_POLY:
      GkPolyMirror(GkEdgePolyRec(edge), a, n);
      break;
    case GK_EDGE_CORNER:
      break;
    default: {
      GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, nullptr);
      GkSplineMirror(rec, a, n);
      break;
    }
  }
  return Done(edge);
}

GkEdge* GkEdgeMirror2P(GkEdge* edge, const GkPoint* line) {
  // This is the line's direction turned a quarter clockwise: (0,0) to (2,0) gives (0,-2), hence n
  // = (0,-1). The opposite normal would give the same reflection.
  const GkPoint v = {line[1].y - line[0].y, line[0].x - line[1].x};
  GkPoint n;
  // Coinciding points give no mirror line; the edge stays as it is.
  if (!GkVecNormalize(&v, &n)) return edge;
  return GkEdgeMirror(edge, &line[0], &n);
}

GkEdge* GkEdgeTransform(GkEdge* edge, const GkMatrix* m) {
  switch (edge->kind) {
    case GK_EDGE_LINE:
      GkLineTransform(GkEdgeLineRec(edge), m, GkEdgeLineRec(edge));
      break;
    case GK_EDGE_ARC:
      // A circle stays a circle only under a similarity; any other matrix makes an ellipse, which
      // an arc record cannot hold, so the edge turns into a spline.
      if (GkMatrixIsSimilarity(m)) {
        GkArcTransform(GkEdgeArcRec(edge), m, GkEdgeArcRec(edge));
      } else if (!ToSplineTransformed(edge, m)) {
        return nullptr;
      }
      break;
    case GK_EDGE_POLY:
      // One curved segment is enough to need the spline under a general matrix, while a polyline
      // of straight segments keeps its kind.
      if (GkMatrixIsSimilarity(m) || IsStraightPoly(GkEdgePolyRec(edge))) {
        GkPolyTransform(GkEdgePolyRec(edge), m);
      } else if (!ToSplineTransformed(edge, m)) {
        return nullptr;
      }
      break;
    case GK_EDGE_CORNER:
      break;
    default: {
      GkSplineRec* rec = GkEdgeSplineRec(edge);
      GK_CHECK(rec, nullptr);
      if (!GkSplineTransform(rec, m)) return nullptr;
      break;
    }
  }
  return Done(edge);
}

GkEdge* GkEdgeCopyTranslated(const GkEdge* edge, const GkPoint* v) {
  GkEdgeOwner e(GkEdgeCopy(edge));
  // release hands the copy to the caller. If copying or moving fails, null is returned and the
  // owner disposes of whatever was made.
  return e && GkEdgeTranslate(e.get(), v) ? e.release() : nullptr;
}

GkEdge* GkEdgeCopyRotated(const GkEdge* edge, const GkPoint* centre, double c, double s) {
  GkEdgeOwner e(GkEdgeCopy(edge));
  return e && GkEdgeRotateCS(e.get(), centre, c, s) ? e.release() : nullptr;
}
