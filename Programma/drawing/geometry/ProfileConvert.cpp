// Kernel offset profiles back into polyline entities.
#include "drawing/geometry/ProfileConvert.h"

#include <cmath>

#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkProfile.h"

namespace {

// Adds p, starting the target's polyline at `from` when it has none yet.
void AddTo(CCadEntity& target, const GkPoint& from, const GkPoint& p) {
  // The point `from` matters only for the first element. Later ones are drawn from wherever the
  // path ends, so a small gap between two elements is bridged instead of starting a second path.
  if (!target.GetPath(1)) StartPolyline(target, from.x, from.y);
  target.AddPoint(p.x, p.y);
}

void AddLineElem(CCadEntity& target, const GkEdge* edge, bool reversed) {
  GkPoint s, e;
  if (!GkEdgeStartPoint(edge, &s) || !GkEdgeEndPoint(edge, &e)) return;
  if (reversed) std::swap(s, e);
  AddTo(target, s, e);
}

void AddArcElem(CCadEntity& target, const GkEdge* edge, bool reversed) {
  GkPoint c, s, e;
  double r = 0.0, a0 = 0.0, sweep = 0.0;
  int32_t sense = 1;
  if (!GkArcGetData(edge, &c, &r, &a0, &sweep, &sense)) return;
  if (!GkEdgeStartPoint(edge, &s) || !GkEdgeEndPoint(edge, &e)) return;
  // Both limits must hold. Radius 2 with sweep 0.09 is 0.18 long and becomes a chord, while radius
  // 100 with the same sweep is 9 long and stays an arc. Below these limits the chord is off by
  // less than 0.5 * 0.1 / 8 = 0.00625.
  if (std::fabs(r * sweep) < 0.5 && std::fabs(sweep) < 0.1) {
    AddTo(target, reversed ? e : s, reversed ? s : e);
    return;
  }
  // Short arcs of this kind were already added as chords above, so what is dropped here is at
  // least 0.5 long with a radius of 5e6 or more.
  if (std::fabs(sweep) <= 1e-7) return;
  // The direction comes from sense alone; the sign that the kernel gives the sweep is discarded.
  const double signedSweep = std::fabs(sweep) * sense;
  if (!target.GetPath(1)) {
    const GkPoint& first = reversed ? e : s;
    StartPolyline(target, first.x, first.y);
  }
  if (!reversed)
    target.AddArcToPoint(c.x, c.y, r, a0, signedSweep, CPoint2D(e.x, e.y));
  else
    target.AddArcToPoint(c.x, c.y, r, a0 + signedSweep, -signedSweep, CPoint2D(s.x, s.y));
}

void AddPolyElem(CCadEntity& target, const GkEdge* edge, bool reversed) {
  // Either branch yields a new path, so the profile's own edge is never handed to the holder
  // entity.
  GkEdge* source = reversed ? ReversedPolylinePath(edge) : GkEdgeCopy(edge);
  if (!source) return;
  CCadEntity holder(-1);
  SetPolylinePath(holder, source, true);
  CSegment2DArray segments;
  if (holder.GetSegments(segments, false, source)) {
    for (int i = 0; i < segments.GetSize(); ++i) {
      const CSegment2D* seg = segments.GetAt(i);
      if (!target.GetPath(1)) StartPolyline(target, seg->startX, seg->startY);
      target.AddSegment(*seg);
    }
  }
}

}  // namespace

bool ProfileToEntity(const GkProfile* profile, CCadEntity& target) {
  target.Reset(false, false);
  if (!profile) return true;
  for (GkListNode* node = GkListFirst(profile->elems); node; node = GkListNext(node)) {
    const GkProfileElem* elem = static_cast<const GkProfileElem*>(GkListData(node));
    if (!elem || !elem->edge || !elem->edge->geometry) continue;
    const bool reversed = elem->dir == -1;
    switch (elem->edge->kind) {
      case GK_EDGE_LINE:
        AddLineElem(target, elem->edge, reversed);
        break;
      case GK_EDGE_ARC:
        AddArcElem(target, elem->edge, reversed);
        break;
      case GK_EDGE_POLY:
        AddPolyElem(target, elem->edge, reversed);
        break;
      default:
        break;
    }
  }
  if (!target.GetPath(1)) return true;
  // Closing comes before the clean-up, so vertices that the move brings together are still
  // dropped. If only one vertex survives, RemoveCoincidentVertices turns the target into a point.
  if (profile->closed && !target.IsClosed()) CloseOpenPath(target, 1);
  RemoveCoincidentVertices(target);
  return true;
}
