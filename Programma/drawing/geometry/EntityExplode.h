// Exploding entities: curved kinds into polylines in place; polylines, regions, dash caches,
// texts, block inserts and external references into entities appended to a target drawing; and
// the breakdown of an entity into straight lines.
#pragma once

class CCadEntity;
class CEntityUndo;
class CRBKCurves;

// Kinds 1, 4, 5, 6, 7, 8, 9, 11, 12, 13, 14 and 27, and block inserts whose definition exists and
// allows exploding.
bool CanExplode(const CCadEntity& e);
// In place (the undo record, when given, keeps the state before with undoFlag): arcs and circles
// become polylines within the curve tolerance, splines, ellipses, elliptical arcs and smart shapes
// polylines of their flattened path (outline), keeping id and style; returns 0. Into the target,
// leaving the entity as it was and returning 1: a line, polyline or region with a dash cache one
// entity per dash; a polyline one line or arc per segment of at least 1e-7; a region a polyline
// for its contour and one per island, then its hatch lines; a text or text along a curve filled
// glyph regions (0 for a text along a curve never laid out); a block insert its placed body; an
// external reference the entities of its drawing. Without a target, or for every other kind:
// nothing, 0.
int Explode(CCadEntity& e, CRBKCurves* target, CEntityUndo* undo = nullptr, int undoFlag = 1);
// The characters of a laid-out text along a curve as filled regions in its colour and on its
// layer: outer contours become regions, the counters their islands. 0, nothing appended, when the
// text has no placement list.
int ExplodePathTextToRegions(const CCadEntity& e, CRBKCurves& target);
// A single-line text laid along a straight guide through its stretch of baseline, then exploded as
// a text along a curve.
int ExplodeTextToRegions(const CCadEntity& e, CRBKCurves& target);
// Appends to the target line entities that together make up the entity (its linetype solid and
// lineweight by layer unless keepStyle). True when any were produced.
bool ExplodeToLines(const CCadEntity& e, CRBKCurves& target, bool keepStyle);
