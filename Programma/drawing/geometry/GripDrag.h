// Grip drags: one primary, secondary or arc quarter grip of an entity moved to a point, the
// entity rebuilt from the point at every mouse move of the drag. A step that the entity's
// constructors or checks refuse leaves the entity exactly as it was before that step.
#pragma once

#include <cstdint>
#include <vector>

#include <string>

#include "drawing/model/Point2D.h"

class CCadEntity;
class CPickList;
class CRenderContext;

// What the caller wants beside the edit, all optional (null when not wanted).
struct CGripDragCompanions {
  // Needed to build the secondary grips (point label handles, text handles).
  const CRenderContext* context = nullptr;
  // Made a rubber-band line (kind 1) by the kinds that show one.
  CCadEntity* preview = nullptr;
  // A measurement of the result (read-outs 62980 and 63015).
  std::string* readout = nullptr;
  // The fixed point of the drag (the other end of a line, a centre).
  CPoint2D* anchor = nullptr;
  // Read as the rubber band's start by points, written by circles and inserts.
  CPoint2D* reference = nullptr;
  // The drag memo: its current slot keeps the midpoints of the first step (point 1 the start
  // point, point 2 the end point of the slot).
  CPickList* memo = nullptr;
};

// One step of a grip drag: exactly one of the two indexes is 0 or more. With a geometry path the
// primary and then the secondary drag run, after which the flattened path is freed, the modified
// flag set and the caches dropped. The entity's selection flags survive the step.
void MoveGrip(CCadEntity& e, double x, double y, int primary, int secondary,
              const CGripDragCompanions& with = {});
// The primary grip i (GetGrips order) moved to (x, y); nothing for i below 0.
void MovePrimaryGrip(CCadEntity& e, double x, double y, int i, const CGripDragCompanions& with = {});
// Each listed primary grip, in list order, dragged by (dx, dy) from where it then lies.
void MoveGrips(CCadEntity& e, double dx, double dy, const std::vector<int32_t>& indices);
// The secondary grip j (BuildSecondaryGrips order) moved to (x, y); nothing for j below 0.
void MoveSecondaryGrip(CCadEntity& e, double x, double y, int j, const CGripDragCompanions& with = {});
// A quarter grip of an arc: the radius becomes the distance from the centre to (x, y), centre,
// start angle, sweep and sense kept. Arcs only.
void MoveArcGrip(CCadEntity& e, double x, double y, int i, const CGripDragCompanions& with = {});

// Read-out 62980 of an arc: radius, |sweep| in degrees, chord, |sweep x radius|.
std::string ArcReadout(double radius, double sweep, double chord);
// The bulge (tangent of a quarter of the signed sweep) of the arc from s through m to e; 0 when
// the three points make no arc.
double BulgeThrough(CPoint2D s, CPoint2D m, CPoint2D e);
