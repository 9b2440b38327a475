// Queries of one entity path: straightness, the point and tangent at a point or at a distance,
// and the centre of an arc piece. A null path means the entity's display path.
#pragma once

class CCadEntity;
struct CPoint2D;
struct GkEdge;

// True when the path is a kernel polyline without arc segments.
bool IsAllStraight(const CCadEntity& e, GkEdge* path = nullptr);
// The path point nearest (x, y), its ends and corners included, and the tangent angle there (at a
// corner, of the piece the point is reached on); false, outputs untouched, without a path.
bool GetTangentAtPoint(const CCadEntity& e, double x, double y, double* px, double* py, double* angle,
                       GkEdge* path = nullptr);
// The distance from (x, y) to the point found by GetTangentAtPoint: Euclidean, or |dx| + |dy| for
// the L1 form; 10000 without a path.
double DistanceToPath(const CCadEntity& e, double x, double y, GkEdge* path = nullptr);
double DistanceToPathL1(const CCadEntity& e, double x, double y, GkEdge* path = nullptr);
// The same, with the kernel span and parameter of the nearest point.
bool GetTangentAndParamAtPoint(const CCadEntity& e, double x, double y, double* px, double* py, double* angle,
                               int* span, double* param, GkEdge* path = nullptr);
// The point and tangent angle at the distance s from the start of a polyline path; within the
// curve tolerance of either end the end itself. False beyond the end and for other paths.
bool PointAtLength(const CCadEntity& e, double s, double* x, double* y, double* angle,
                   GkEdge* path = nullptr);
// The centre of arc segment `index` of an arc or polyline, of a circle, or of an ellipse or
// elliptical arc; false for straight segments, splines and other kinds.
bool GetArcCentre(const CCadEntity& e, int index, CPoint2D* centre);
