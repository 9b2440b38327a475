// The fuselage outlines on the project drawing: their default form, their end points, the mirrored
// top half, the fitting to the calibrated plan images, and the extents and base lines the editors use.
// An outline layer holds fit splines (kind 7) from the nose to the tail and exactly two point
// entities (kind 10) at its ends; of those the one with the smaller x is the start.
#pragma once

#include <string>

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"

class CRBKCurves;

// Fill "SIDE_UPPER" and "SIDE_LOWER" (or "TOP_RIGHT", then mirrored into "TOP_LEFT") with the
// default outlines, appending. 0 when a layer is missing.
int CreateDefaultSideOutlines(CRBKCurves& drawing);
int CreateDefaultTopOutlines(CRBKCurves& drawing);
// The end points of the side outline ("SIDE_UPPER") and of the top outline ("TOP_RIGHT"). 0, outputs
// untouched, when an outline layer is missing; else the outputs are written and the answer is 1 only
// when the upper, lower and right layers each hold exactly two point entities.
int FindOutlineCurves(const CRBKCurves& drawing, CPoint2D& sideStart, CPoint2D& sideEnd, CPoint2D& topStart,
                      CPoint2D& topEnd);
// The same for one layer; 1 when it holds exactly two point entities.
int GetOutlineEndPoints(const CRBKCurves& drawing, const std::string& layer, CPoint2D& start, CPoint2D& end);
// Rebuilds "TOP_LEFT" as the mirror image of "TOP_RIGHT" about the line through the top ends.
int MirrorTopOutline(CRBKCurves& drawing);
// Union of the extents of the layer's live splines and point entities; all zero when none.
CExtents2D GetOutlineLayerExtents(const CRBKCurves& drawing, const std::string& layer);
// Moves and stretches the side (top) outlines so that the start lands on (x1, y) and the end on
// x = x2; the box of both layers gets the given height (width) unless keepAspect keeps x's scale.
int FitSideOutlines(CRBKCurves& drawing, double x1, double x2, double y, double height, int keepAspect);
int FitTopOutlines(CRBKCurves& drawing, double x1, double x2, double y, double width, int keepAspect);
// Appends to the target the lines from the side start to the side end and from the top start to
// the top end (colour 1). 0, nothing drawn, when the source's outlines are incomplete.
int DrawOutlineBaseLines(const CRBKCurves& source, CRBKCurves& target);
// The drawing's extents grown by the grip points of the splines with end tangents (except on
// "TOP_LEFT"): their fit points and the tips of their tangent handles (an end point plus its
// tangent vector), so that the handles stay in view.
CExtents2D GetOutlineExtents(CRBKCurves& drawing);
