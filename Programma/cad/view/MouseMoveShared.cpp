// Mouse-move steps shared by the CAD and CAM views.
#include "cad/view/MouseMoveShared.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <utility>
#include <vector>

#include "cad/view/MyScrollView.h"
#include "documents/UndoStack.h"
#include "drawing/geometry/CornerRounding.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/GripDragSteps.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/RBKCurves.h"
#include "platform/CLocale.h"
#include "shell/Globals.h"

namespace {

// Holds the parts of a mouse move that depend on their arguments rather than on a view class, so
// that different views can call them. The grip functions build on each other: the hit lists are
// flattened into single grips, each grip's point is read and then moved, and PlaceGrabbedGrips
// runs this for the whole set and undoes it if the result cannot be stored. SaveGrabbedBefore has
// to run ahead of PlaceGrabbedGrips, since it records the entities as they stand. Global state is
// touched in two places: the cursor drawing flag is written by the capture switch, and the options
// are read for the segment limit.
constexpr double kDegreesPerRadian = 57.29577951308232;
// Selection mode with grips shown.
constexpr int kSelectedWithGrips = 1;

}  // namespace

int SwitchMouseCapture(int& captured, bool wanted, const std::function<void(bool capture)>& setCapture) {
  constexpr int kCursorDot = 134;
  if (wanted == (captured != 0)) return 0;
  // The new state is stored before the callback runs, so a nested call with the same wish returns
  // 0 at once instead of switching again.
  captured = wanted ? 1 : 0;
  g_bDrawCursor = !wanted;
  if (setCapture) setCapture(wanted);
  return wanted ? kCursorCaptured : kCursorDot;
}

SEdgeScroll EdgeScrollStep(int px, int py, int width, int height, int dx, int dy, int scrollX, int scrollY,
                           int maxX, int maxY) {
  // The rules are tried in order and the horizontal ones come first, so at pixel (5, 5) the view
  // scrolls sideways by 20 - 5 = 15 and not vertically. A captured mouse can lie outside the
  // window: px = -30 gives 50. The strict comparisons keep each scroll amount above zero.
  const int e = kEdgeScrollPixels;
  if (px < e) return {kScrollLineRight, e - px, false};
  if (scrollX >= maxX && dx > 0) return {kScrollLineRight, dx, false};
  if (px > width - e) return {kScrollLineLeft, px - width + e, false};
  if (scrollX == 0 && dx < 0) return {kScrollLineLeft, -dx, false};
  if (py < e) return {kScrollLineDown, e - py, false};
  if (scrollY >= maxY && dy > 0) return {kScrollLineDown, dy, false};
  if (py > height - e) return {kScrollLineUp, py - height + e, false};
  if (scrollY == 0 && dy < 0) return {kScrollLineUp, -dy, false};
  return {kScrollLineNone, 0, true};
}

CExtents2D DynamicZoomBox(CPoint2D centre, double width, const CExtents2D& aspect) {
  // A width of 40 with an aspect rectangle of 200 by 100 gives a height of 20, so about the origin
  // the box runs from (-20, -10) to (20, 10). The test avoids a division by zero.
  const double height = aspect.Width() != 0.0 ? width * aspect.Height() / aspect.Width() : 0.0;
  CExtents2D box;
  box.Set(centre.x - width / 2, centre.y - height / 2, centre.x + width / 2, centre.y + height / 2);
  return box;
}

double DynamicZoomStartWidth(const CExtents2D& box, const CExtents2D& shown, double shrink) {
  constexpr int kMaxShrinkSteps = 200;
  double w = box.Width(), h = box.Height();
  // A box of 400 by 100 in a view of 100 by 100 with shrink 0.5 becomes 200 by 50, then 100 by 25,
  // and 100 is returned. A box that already fits keeps its width. The step limit ends the loop
  // when shrink is 1 or more, or when the view has no size.
  for (int i = 0; i < kMaxShrinkSteps && (w > shown.Width() || h > shown.Height()); ++i) {
    w *= shrink;
    h *= shrink;
  }
  return w;
}

std::string CoordReadout(CPoint2D p, const std::string& unit) {
  return platform::FormatC("x = %.4f %s, y = %.4f %s", p.x, unit.c_str(), p.y, unit.c_str());
}

std::string DeltaReadout(CPoint2D from, CPoint2D p, const std::string& unit) {
  const double dx = p.x - from.x, dy = p.y - from.y;
  // The two bytes at the end are the degree sign in UTF-8. The angle is signed: straight down
  // reads -90, not 270.
  return platform::FormatC("; dx = %.4f %s, dy = %.4f %s, d = %.4f %s, alpha = %.2f\xC2\xB0", dx,
                           unit.c_str(), dy, unit.c_str(), std::sqrt(dx * dx + dy * dy), unit.c_str(),
                           std::atan2(dy, dx) * kDegreesPerRadian);
}

std::vector<SGrabbedGrip> GrabbedGrips(const CGripHitLists& g) {
  // Each id list is read in step with its index list, so the index list must be at least as long.
  // With two vertex grips and one path grip the running numbers are 0, 1 and 2, and a following
  // arc grip gets 0 again.
  std::vector<SGrabbedGrip> grips;
  for (size_t i = 0; i < g.primaryIds.size(); ++i)
    grips.push_back({kGripVertex, g.primaryIds[i], g.primaryIndexes[i], static_cast<int>(i)});
  for (size_t i = 0; i < g.secondaryIds.size(); ++i)
    grips.push_back(
        {kGripPath, g.secondaryIds[i], g.secondaryIndexes[i], static_cast<int>(g.primaryIds.size() + i)});
  for (size_t i = 0; i < g.quarterIds.size(); ++i)
    grips.push_back({kGripArc, g.quarterIds[i], g.quarterIndexes[i], static_cast<int>(i)});
  return grips;
}

std::vector<int32_t> GrabbedIds(const CGripHitLists& g) {
  std::vector<int32_t> ids = g.primaryIds;
  ids.insert(ids.end(), g.secondaryIds.begin(), g.secondaryIds.end());
  ids.insert(ids.end(), g.quarterIds.begin(), g.quarterIds.end());
  // std::unique removes only neighbouring duplicates, hence the sort. An entity grabbed by several
  // grips then appears once and is saved and restored once.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  return ids;
}

bool GrabbedGripPoint(const CCadEntity& e, const SGrabbedGrip& g, CPoint2D& point) {
  // On false the caller's point is left untouched, both for a negative index and for one the
  // entity has no grip for.
  if (g.index < 0) return false;
  CPointList grips;
  if (g.list == kGripArc)
    e.GetArcQuarterGrips(grips, 1);
  else
    e.GetGrips(grips, 1);
  const CPoint2D* p = grips.GetAt(g.index);
  if (!p) return false;
  point = *p;
  return true;
}

void MoveGrabbedGrip(CCadEntity& e, const SGrabbedGrip& g, CPoint2D to, const CGripDragCompanions& with) {
  // Whether the polyline was closed is noted before the move, because moving an end grip can open
  // it. The loop is joined again only if it was closed and no longer is; arc grips return before
  // that step.
  const bool closed = e.GetType() == KIND_POLYLINE && e.IsClosed();
  switch (g.list) {
    case kGripVertex:
      MoveGrip(e, to.x, to.y, g.index, -1, with);
      break;
    case kGripPath:
      MoveGrip(e, to.x, to.y, -1, g.index, with);
      break;
    case kGripArc:
      MoveArcGrip(e, to.x, to.y, g.index, with);
      return;
  }
  if (closed && !e.IsClosed() && CloseLoopAfterDrag(e.GetPath(1), g.index == 0))
    e.RecalcPathBounds(e.GetPath(1));
}

int SaveGrabbedBefore(const CRBKCurves& drawing, const CGripHitLists& grips, CUndoRecord& record) {
  const std::vector<int32_t> ids = GrabbedIds(grips);
  int saved = 0;
  for (const int32_t id : ids)
    if (const CCadEntity* e = drawing.FindById(id)) {
      // The record is given the number of distinct ids, while the return value counts the entities
      // found: three ids with one missing pass 3 and return 2.
      record.SaveEntityBefore(*e, static_cast<int>(ids.size()));
      ++saved;
    }
  return saved;
}

bool PlaceGrabbedGrips(CRBKCurves& drawing, const CGripHitLists& grips, CPoint2D to,
                       const CGripDragCompanions& with, CUndoRecord& record,
                       const std::function<void(int running)>& current, bool roundCorners) {
  // Full copies are taken before the first grip moves, since a later failure has to undo the whole
  // set. They are kept by id, and the entity is looked up again for the check and for the restore.
  std::vector<std::pair<int32_t, std::unique_ptr<CCadEntity>>> before;
  for (const int32_t id : GrabbedIds(grips))
    if (const CCadEntity* e = drawing.FindById(id)) {
      before.emplace_back(id, std::make_unique<CCadEntity>());
      before.back().second->CopyFrom(*e);
    }
  const int limit = g_Options.m_nMaxPolylineLinesVT2Midpoints;
  for (const SGrabbedGrip& g : GrabbedGrips(grips)) {
    CCadEntity* e = drawing.FindById(g.id);
    if (!e) continue;
    CPoint2D source;
    // The point is read before the move, as afterwards it would be the target. With several grips
    // the last one that has a point stays in the record.
    if (GrabbedGripPoint(*e, g, source)) record.m_pt1 = source;
    if (current) current(g.running);
    const bool polyline = e->GetType() == KIND_POLYLINE || e->GetType() == KIND_PATH_TEXT;
    // A vertex grip keeps the polyline's rounded corners: noted before the move, rounded again
    // with the same radii where the sides now meet (not when the move changed the segments).
    const bool keepRounding = roundCorners && polyline && g.list == kGripVertex;
    const std::vector<SRoundedCorner> corners =
        keepRounding ? FindRoundedCorners(*e) : std::vector<SRoundedCorner>{};
    const int segments = e->GetSegmentCount();
    MoveGrabbedGrip(*e, g, to, with);
    e->SetSelected(true, kSelectedWithGrips);
    // An equal segment count is the sign that the noted corners still match the polyline;
    // otherwise the rounding is skipped.
    const bool rounded =
        !corners.empty() && e->GetSegmentCount() == segments && RoundCorners(*e, corners) > 0;
    if (polyline && (rounded || g.index != -1 || e->GetSegmentCount() > limit))
      e->RecalcPathBounds(e->GetPath(1));
    e->SetModified(true);
  }
  // Checked once after all grips have moved, so a single unfit entity rejects the drag for all of
  // them. An id without an entity does not count against it.
  const bool storable = std::all_of(before.begin(), before.end(), [&drawing](const auto& kept) {
    const CCadEntity* e = drawing.FindById(kept.first);
    return !e || EditKeepsStorable(*kept.second, *e);
  });
  if (storable) return true;
  for (const auto& [id, kept] : before)
    if (CCadEntity* e = drawing.FindById(id)) {
      e->CopyFrom(*kept);
      // The id is set after the copy, so the entity keeps the one it was found under whatever the
      // copy carried.
      e->SetId(id);
    }
  return false;
}

bool SlowHoverMove(const int lastMouse[2], int x, int y) {
  constexpr int kFastMovePixels = 3;
  // A move counts as fast only when both axes change by 3 pixels or more: from (100, 100), the
  // pixel (101, 150) is still slow, while (103, 104) is not.
  return std::abs(x - lastMouse[0]) < kFastMovePixels || std::abs(y - lastMouse[1]) < kFastMovePixels;
}

void FollowHover(CCadEntity& copy, int& blinkCount, const CCadEntity* only) {
  constexpr int kHoverStyle = 2;
  if (!only) {
    copy.Reset(true, false);
    return;
  }
  // The type is tested before the id, so an emptied copy is not taken for the entity by an id it
  // may still hold. Leaving early also keeps the blink count running while the pointer rests on
  // the same entity.
  if (only->IsSelected() || (copy.GetType() > 0 && only->GetId() == copy.GetId())) return;
  blinkCount = 0;
  copy.CopyFrom(*only);
  copy.SetId(only->GetId());
  copy.SetSelected(true, kHoverStyle);
}
