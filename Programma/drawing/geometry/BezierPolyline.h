// Spline control polygons (as the DXF import hands them over) to polylines: the polygon read as a
// chain of Bezier pieces of the spline's degree, each flattened by recursive halving.
#pragma once

#include <vector>

#include "drawing/model/Point2D.h"

class CCadEntity;
class CPointList;

// The DXF flag bit of a rational spline.
inline constexpr int kDxfSplineRational = 4;

// Makes the entity a polyline (kind 6) approximating the spline of degree 1..8 with the control
// points (junction points are inserted into the list for a non-rational spline) and optional
// weights (missing ones count 1.0), within the curve tolerance. The polyline ends at the last
// control point. 1 when the entity has a path; 0, kind 0, for another degree or fewer than
// degree + 1 points.
int MakeBezierPolyline(CCadEntity& e, CPointList& points, const double* weights, int weightCount, int degree,
                       int flags);
// Appends the approximation of the piece P[s .. s + d] to the entity's path: its start, the
// halves' approximations (halving while an inner control point of the halves strays more than
// tol, in |dx| + |dy|, from their chord, to depth 7), the middle and the end.
void FlattenBezierPiece(CCadEntity& e, const std::vector<CPoint2D>& P, int s, const double* w, int d,
                        double tol, int depth);
// The 2d + 1 control points of the two halves of the piece P[s .. s + d] (de Casteljau at one
// half; the weights enter the first level), the curve's middle at index d. Empty when the piece
// runs past the list.
std::vector<CPoint2D> SubdivideBezier(const std::vector<CPoint2D>& P, int s, const double* w, int d);
