// Steps of the mouse-move machines that the CAD and CAM views share: the edge scroll or pan of a
// drag on empty space, the coordinate read-out and the grabbed grips of a grip drag.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "cad/view/ViewClickState.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/Point2D.h"
#include "shell/SeException.h"

class CCadEntity;
struct CGripDragCompanions;
struct CGripHitLists;

// The cursor of a view while the mouse is captured.
inline constexpr int kCursorCaptured = 142;
// The capture of a move: taken while wanted (a button held or a drag), released otherwise; the
// process-wide cursor drawing flag is off while captured. Returns the view cursor to set
// (kCursorCaptured or the dot cursor 134), 0 when nothing changed.
int SwitchMouseCapture(int& captured, bool wanted, const std::function<void(bool capture)>& setCapture);

// A view's mouse move: the cursor snapped at the pixel (snap answers whether the snap dragged; not
// while the middle button pans), the hover update, the last mouse pixel, the window update, then
// the view's move step at the cursor. A caught fault goes to the view's recovery under label.
template <class View, class Snap, class Hover, class Window>
void RunMouseMove(View& view, unsigned flags, int x, int y, const CPoint2D& cursor, const char* label,
                  Snap snap, Hover hover, Window window) {
  try {
    const int dragged = (flags & MK_MBUTTON) || (snap(x, y) && (flags & MK_LBUTTON)) ? 1 : 0;
    hover();
    view.m_Viewport.m_ptLastMouse[0] = x;
    view.m_Viewport.m_ptLastMouse[1] = y;
    window();
    view.MouseMove(cursor.x, cursor.y, x, y, flags, dragged);
  } catch (const CSeException& e) {
    view.RecoverFromException(label, e);
  }
}

// A pointer that moved slowly enough for the hover lookup: less than 3 pixels in either axis from
// the last mouse pixel.
bool SlowHoverMove(const int lastMouse[2], int x, int y);
// The hover copy follows the only entity under the pointer: cleared without one, kept while it is
// that entity or the entity is selected, else a fresh copy in the hover style with its blink count
// started again.
void FollowHover(CCadEntity& copy, int& blinkCount, const CCadEntity* only);

// Scroll codes of ScrollLine: low byte horizontal, high byte vertical scroll code, 0xFF none.
inline constexpr unsigned kScrollLineRight = 0xFF01;
inline constexpr unsigned kScrollLineLeft = 0xFF00;
inline constexpr unsigned kScrollLineDown = 0x01FF;
inline constexpr unsigned kScrollLineUp = 0x00FF;
inline constexpr unsigned kScrollLineNone = 0xFF;
// The pan scrolls line-wise when the mouse comes this close to a window edge.
inline constexpr int kEdgeScrollPixels = 20;

// One step of a drag on empty space: a line scroll (code, amount) or, with pan, the view follows.
struct SEdgeScroll {
  unsigned code = kScrollLineNone;
  int amount = 0;
  bool pan = false;
};
// The first rule that holds, with the pixel point, the client size, dx, dy = previous pixel minus
// pixel, the scroll position and its largest values: within 20 pixels of the left edge or at the
// right end moving right, scroll right; near the right edge or at the left end moving left,
// scroll left; the same for the top and the bottom; else pan.
SEdgeScroll EdgeScrollStep(int px, int py, int width, int height, int dx, int dy, int scrollX, int scrollY,
                           int maxX, int maxY);

// The dynamic zoom frame: the width about the centre, the height keeping the aspect of the
// rectangle (0 for a rectangle without width); corners ordered.
CExtents2D DynamicZoomBox(CPoint2D centre, double width, const CExtents2D& aspect);
// The starting width of the dynamic zoom frame: the box's width and height scaled by shrink
// until both fit inside shown (at most 200 steps for a degenerate view).
double DynamicZoomStartWidth(const CExtents2D& box, const CExtents2D& shown, double shrink);

// "x = %.4f %s, y = %.4f %s" of the point with the unit after each.
std::string CoordReadout(CPoint2D p, const std::string& unit);
// "; dx = ..., dy = ..., d = ..., alpha = ...°" from the point to p.
std::string DeltaReadout(CPoint2D from, CPoint2D p, const std::string& unit);

// The grip classes of a click: vertex grips, grips of paths, arc grips.
enum EGripClass { kGripVertex, kGripPath, kGripArc };
// One grabbed grip: its class, entity id, grip index and running number (classes 1 and 2 count
// on together, arc grips from 0).
struct SGrabbedGrip {
  EGripClass list;
  int32_t id;
  int32_t index;
  int running;
};
std::vector<SGrabbedGrip> GrabbedGrips(const CGripHitLists& grips);
// The ids of the three classes, sorted, each once.
std::vector<int32_t> GrabbedIds(const CGripHitLists& grips);
// The grip's point on the entity, when it has one.
bool GrabbedGripPoint(const CCadEntity& e, const SGrabbedGrip& g, CPoint2D& point);
// The grip moved to the point; a closed polyline stays closed, joined at its start when the grip
// is its first one.
void MoveGrabbedGrip(CCadEntity& e, const SGrabbedGrip& g, CPoint2D to, const CGripDragCompanions& with);

class CRBKCurves;
class CUndoRecord;
// The end of a grip drag on the drawing itself: every entity of the grabbed grips saved into the
// record before the change; returns how many were found.
int SaveGrabbedBefore(const CRBKCurves& drawing, const CGripHitLists& grips, CUndoRecord& record);
// Every grabbed grip of an existing entity moved to the point: the record's first point takes
// the grip's place before the move, current is told the grip's running number first; the entity
// stays selected with grips, a polyline or path text gets its path bounds again (for a grip index
// 0 or more, or more segments than "MaxNumLineePolilineaPerVT2PuntiMezzo"), and is marked modified.
// With roundCorners a polyline or path text moved by a vertex grip has its rounded corners rebuilt
// with their former radii. False, with every grabbed entity put back as it was, when the move would
// leave one the drawing cannot store (a coordinate not finite, a record that does not read back).
bool PlaceGrabbedGrips(CRBKCurves& drawing, const CGripHitLists& grips, CPoint2D to,
                       const CGripDragCompanions& with, CUndoRecord& record,
                       const std::function<void(int running)>& current, bool roundCorners = false);
