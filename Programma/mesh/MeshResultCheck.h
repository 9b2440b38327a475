// The check of a boolean's result against its operands at sample points: where the operation keeps
// an operand's surface the result's surface passes, and the result's surface lies on an operand's.
#pragma once

#include "mesh/MeshBoolean.h"

class CTriangle3D;

namespace mesh {

// The square of the distance from p to the nearest point of triangle t.
double DistanceSquared(const CPoint3D& p, const CTriangle3D& t);

// Whether result may be op (CMeshBoolean::kUnion, kSubtract, kIntersect) of the closed solids a and
// b, as the operation takes them (rounded, B's coordinates snapped, no degenerate triangle). Near
// the other operand's box, every triangle of a or b whose centroid lies on the side of the other
// that op keeps has that centroid near the result's surface, but for slivers between the two
// surfaces, thinner than that reach, of a tiny share of their volume; every result triangle lies
// in the boxes of what op keeps, and where near both operands has its centroid near a's or b's
// surface. Near is within the reach of the boolean's own moves of corners (welds, snaps, repairs)
// for the operands' size. The sides are decided by exact predicates. floatSlivers adds to the
// slivers' volume, where b's corners are known to within a float's rounding only.
bool ResultMatchesOperands(const CTriangleArray& a, const CTriangleArray& b, int op,
                           const CMeshSolidList& result, double floatSlivers = 0);

}  // namespace mesh
