// The snaps of a cursor point that the CAD and CAM views share: grid, ortho and polar tracking and
// the diamond marker of a tracked point.
#pragma once

#include <string>
#include <vector>

#include "drawing/model/Point2D.h"

class CCadEntity;
class CRBKCurves;

// The nearest node of the grid of the options ("GridSizeX/Y", "GridOffsetX/Y", "GridAngle"),
// halves away from zero; 0 with the point kept when a spacing is below 1e-7.
int GridSnapPoint(CPoint2D& point);
// The point turned about the base onto the nearest grid axis direction, its distance kept; 0 with
// the point kept when it lies within 1e-7 of the base.
int OrthoSnapPoint(CPoint2D base, CPoint2D& point);
// Polar tracking with the options' step, offset (plus lastSegmentAngle when "PolarSnapRelative")
// and further angles; no snap when the point would move more than tolerance sideways.
int PolarSnapPoint(CPoint2D base, CPoint2D& point, double lastSegmentAngle, double tolerance);
// A selected diamond with corners halfSize from the point and its two diagonals.
void AddPointMarkerTo(CRBKCurves& drawing, CPoint2D point, double halfSize);
// A selected line from a to b appended to the drawing.
CCadEntity& AddAidLine(CRBKCurves& drawing, CPoint2D a, CPoint2D b);

// ---- Guide lines (TrackingGuides.cpp) ----
class CGuideLineList;
class CRenderContext;
class CSnapSwitches;
struct CGripHitLists;

// Guides through p, each refused when an equal one is held: along lastAngle (Tang.), across it
// (Perp.), horizontal and vertical (Ortho).
void AddTrackingGuidesTo(CGuideLineList& list, CPoint2D p, double lastAngle);
// Horizontal and vertical (Ortho).
void AddOrthoGuidesTo(CGuideLineList& list, CPoint2D p);
// The 45 and 135 degree guides.
void AddDiagonalGuidesTo(CGuideLineList& list, CPoint2D p);
// Tangent and normal of every drawn, pickable entity whose path passes within 1e-7 of p; among:
// the entity indexes to try (a spatial index's candidates), null for all.
void AddEntityGuidesTo(CGuideLineList& list, const CRBKCurves& drawing, CPoint2D p,
                       const std::vector<int>* among);
// The grip-drag guides of the primary hits and, with the grips built on the context, the
// vertex-stretch guides of the secondary hits; entities gone from the drawing are skipped.
void AddGripGuidesTo(CGuideLineList& list, CRBKCurves& drawing, const CGripHitLists& hits,
                     const CSnapSwitches& switches, CRenderContext* context);
// Moves point onto the nearest guide within reach (world length), or onto the crossing of the two
// guides within reach. text: the caught guide's kind name, "Inters: %s/%s" for a crossing, else
// empty. Caught guides get colour 252, the others 251. 1 when a guide caught the point.
int SnapToGuideLines(CGuideLineList& list, CPoint2D& point, double reach, std::string& text);
