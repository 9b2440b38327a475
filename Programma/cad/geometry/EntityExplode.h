// Exploding entities: curved kinds into polylines in place, polylines and regions into pieces
// appended to a target drawing, and the breakdown of an entity into straight lines.
#pragma once

class CCadEntity;
class CRBKCurves;

// Kinds 1, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14 and 27 (block inserts join once their definitions
// exist here).
bool CanExplode(const CCadEntity& e);
// Arcs and circles become polylines within the curve tolerance, splines, ellipses, elliptical arcs
// and smart shapes polylines of their flattened path (outline), in place, keeping id and style:
// returns 0. A polyline appends one line or arc entity per segment of at least 1e-7 to the target,
// a region a polyline for its contour and one per island; both return 1 and leave the entity as
// it was (0 without a target). Every other kind: nothing, 0.
int Explode(CCadEntity& e, CRBKCurves* target);
// Appends to the target line entities that together make up the entity (its linetype solid and
// lineweight by layer unless keepStyle). True when any were produced.
bool ExplodeToLines(const CCadEntity& e, CRBKCurves& target, bool keepStyle);
