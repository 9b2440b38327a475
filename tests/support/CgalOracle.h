// CGAL's corefinement as the oracle of the mesh booleans' results (tests only; the library is built
// and QM_TEST_CGAL defined only when CGAL is installed).
#pragma once

#include <optional>
#include <utility>
#include <vector>

#include "mesh/Point3D.h"

class CTriangleArray;

namespace cgaloracle {

enum class EOperation { unite, subtract, intersect };

struct CStep {
  EOperation operation;
  const CTriangleArray* operand;
};

// The volume enclosed by input combined with each step's operand in turn (input op operand), all
// through CGAL's corefinement; nothing when CGAL refuses an operand or a step.
std::optional<double> ChainVolume(const CTriangleArray& input, const std::vector<CStep>& steps);

// The exact sign of ((b - a) x (c - a)) . (d - a).
int Orientation(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d);
// Where segment p-q meets the plane through a, b and c, found with exact constructions and rounded
// once at the end; nothing where they do not meet in one point.
std::optional<CPoint3D> SegmentPlaneCrossing(const CPoint3D& p, const CPoint3D& q, const CPoint3D& a,
                                             const CPoint3D& b, const CPoint3D& c);
// The pairs of triangles (by their numbers in the surface) that meet other than along the edge or at
// the corner they share.
std::vector<std::pair<int, int>> SelfIntersections(const CTriangleArray& surface);

}  // namespace cgaloracle
