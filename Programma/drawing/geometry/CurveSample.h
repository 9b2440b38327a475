// Sampling curves for the fuselage model: points at equal distances, the point at a station x,
// spline defining points, an elliptical arc as circular arcs and the four sides of a smart shape.
#pragma once

class CCadEntity;
class CPointList;
class CRBKCurves;
class CRenderContext;
struct CPoint2D;
struct GkEdge;
class CSegment2DArray;

// Appends n points dividing the entity into n - 1 equal lengths: the chord of a curve shorter than
// 1 (or n copies of its extents' centre when an end lies outside them), points along a line, the
// segments of arcs, polylines, splines, ellipses, elliptical arcs, smart shapes, regions, RTF texts
// and raster images, n points round a circle from the angle 2 pi / n to 0, n copies of a point.
// Returns n; 0 without a path or for other kinds.
int DivideIntoPoints(const CCadEntity& e, CPointList& list, int n);
// Appends to the drawing point entities in the context's point style that divide the entity into
// n parts of equal length: n - 1 points along a line or an open curve, n points on a circle (from
// the angle 2 pi / n to 0) or a closed curve (its closing point first). An aligned style adds the
// curve's direction (a circle's radial one) to each point's angle. Returns that count; 0 without
// a path or drawing, for parts shorter than 1e-7 and for other kinds.
int PlaceDivisionPoints(const CCadEntity& e, CRBKCurves* drawing, int n, const CRenderContext& ctx);
// The path's start for x below the curve tolerance, its end for x past the right edge of the
// extents less the tolerance, otherwise the first crossing with the vertical line at x (extended
// mode). False without a path or a crossing.
bool PointAtX(const CCadEntity& e, double x, CPoint2D* out);
// The smallest distance from (x, y) to a defining point of a spline with at least two; -1.0
// otherwise.
double NearestSplinePointDistance(const CCadEntity& e, double x, double y);
// The defining points of a spline; 0 for other kinds.
int GetSplinePointCount(const CCadEntity& e);
// Replaces an elliptical arc by a polyline of circular arcs through the ellipse points every
// pi / 40 of the parameter, closed by a tangent arc to the end. Other kinds are exploded in place
// and kept as those polylines.
void EllipticalArcToArcs(CCadEntity& e);
// For a smart shape with exactly four corners: fills the side pieces 2-3, 1-2, 3-0 and 0-1 (lines
// for the slanted sides between their roundings, polylines with the corner curves for the
// horizontal sides) and answers true; false otherwise.
bool SplitSmartShape(CCadEntity& e, CCadEntity& side23, CCadEntity& side12, CCadEntity& side30,
                     CCadEntity& side01);
// The segments of the path (an arc or circle edge as one arc segment); false for other paths.
bool GetPathSegmentsOf(const CCadEntity& e, GkEdge* path, CSegment2DArray& out);
