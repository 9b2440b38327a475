// Angle normalisers, the ellipse parameter of a polar angle and tangents from a point to a circle.
#pragma once

#include "cad/model/Point2D.h"

// Angles below -100 or above 100 radians are taken as garbage: they become 0 and nothing else
// happens. Otherwise the angle is wrapped into [base, base + 2 pi]; base + 2 pi itself stays.
void NormalizeAngleFrom(double& angle, double base);
// The same guard; then wrapped by the period |hi - lo| into [lo, hi]. Callers pass lo < hi.
void NormalizeAngleToRange(double& angle, double lo, double hi);
// The parameter angle of the ellipse point whose polar angle, measured from the first axis, is
// `angle`, for semi-axes a and b; it stays within pi / 2 of the polar angle.
double EllipseParamFromPolarAngle(double angle, double a, double b);
// The two points where the tangents from `from` touch the circle; t1 lies counter-clockwise of
// the direction to the centre. False, outputs untouched, when `from` is on or inside the circle.
bool TangentPointsFromPoint(CPoint2D from, CPoint2D centre, double radius, CPoint2D* t1, CPoint2D* t2);
