// Tangents from a point to a circle. The angle normalisers are the model's (drawing/model/AngleUtils.h).
#pragma once

#include "drawing/model/Point2D.h"

// The two points where the tangents from `from` touch the circle; t1 lies counter-clockwise of
// the direction to the centre. False, outputs untouched, when `from` is on or inside the circle.
bool TangentPointsFromPoint(CPoint2D from, CPoint2D centre, double radius, CPoint2D* t1, CPoint2D* t2);
