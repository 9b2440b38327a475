// Picking steps that the CAD and CAM views share: drag copies of the selection or of gripped
// entities (locked layers left out), the Shift toggle of grip hits in the hit index and the
// three ways of the polygon selection. The views keep their own members and messages.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"

class CCadEntity;
class CHitIndex;
class CPickList;
class CPointList;
class CRBKCurves;
struct CGripHitLists;

// The entity's layer record is missing or locked.
bool LayerLockedOrMissing(const CRBKCurves& drawing, const CCadEntity& e);

// A copy of the entity in plain drag colours (linetype -3, colour 0, lineweight 0, unselected).
// keepId: the copy keeps the id and is inserted in id order, nothing when that id is already
// there (null then); else it is appended with a new id.
CCadEntity* AddDragCopy(CRBKCurves& drag, const CCadEntity& e, bool keepId);

// The start of a selection drag: every selected, live entity of the drawing in drawing order is
// deselected when its layer is missing or locked, otherwise its id goes into ids and a drag copy
// into drag. Returns the number of entities deselected as locked.
int CopySelectionForDrag(CRBKCurves& drawing, CRBKCurves& drag, std::vector<int32_t>& ids, bool keepIds);

// A Shift press on grips: every first-class grip of an entity on an unlocked layer is removed
// from the index when its record is there, else added at the point.
void ToggleGripHits(const CRBKCurves& drawing, const CGripHitLists& grips, CHitIndex& index, CPoint2D point);

// The start of a grip drag: for every grip of the three classes in class order whose entity
// exists, an entity on a missing or locked layer calls locked and is skipped; any other appends
// an empty record to picks, is copied (keeping its id) into drag once, and calls taken with the
// grip's class (0, 1, 2) and index. Returns the number of copies made.
int CopyGrippedForDrag(CRBKCurves& drawing, const CGripHitLists& grips, CRBKCurves& drag, CPickList& picks,
                       const std::function<void()>& locked,
                       const std::function<void(const CCadEntity& e, int gripClass, int grip)>& taken);

// The polygon of the entered points as a closed polyline (the first point repeated).
void BuildSelectionPolygon(const CPointList& points, CCadEntity& polygon);
// The box of the entered points.
CExtents2D PolygonPointsBox(const CPointList& points);
// The three ways of a polygon selection. Each needs at least 4 entered points (false, nothing
// done, with fewer) and looks at every live entity (among: only those indexes) other than a
// print sheet, selectable (layer and kind filter) and whose extents meet the polygon's:
// inside takes the entities inside the polygon, crossing those it crosses or holds; a taken
// entity is selected in mode 1, or toggled with toggle. The vertex way adds (with toggle:
// toggles) the vertices inside the polygon of the unselected entities with vertex grips, then
// drops the records of vanished or selected entities.
bool SelectInsidePolygon(CRBKCurves& drawing, const CPointList& points, bool toggle,
                         const std::vector<int>* among);
bool SelectCrossingPolygon(CRBKCurves& drawing, const CPointList& points, bool toggle,
                           const std::vector<int>* among);
bool CollectPolygonVertices(CRBKCurves& drawing, const CPointList& points, bool toggle, CHitIndex& index,
                            const std::vector<int>* among);
