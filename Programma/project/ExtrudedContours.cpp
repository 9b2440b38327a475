// Extrusion of closed drawing contours into scene walls and tessellated caps.
#include "project/ExtrudedContours.h"

#include <cmath>
#include <vector>

#include "drawing/geometry/EntityMeasure.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/EntityRelations.h"
#include "kernel/GkEdge.h"
#include "kernel/GkOwners.h"
#include "mesh/ContourTessellator.h"
#include "mesh/Scene3D.h"
#include "shell/Globals.h"

namespace {

// Heights and point distances up to about this size count as zero.
constexpr double kFlat = 1e-7;
// The values of OpenGL's GL_TRIANGLE_STRIP and GL_TRIANGLE_FAN. AddCaps treats any other primitive
// type as a plain triangle list.
constexpr int kGlStrip = 5, kGlFan = 6;

// u and v are the contour's drawing coordinates and w is the extrusion direction. The plane code's
// first letter names the axis that takes u, the second the one that takes v, and w gets the
// remaining axis. With PLANE_XZ, u = 2, v = 3, w = 10 becomes (2, 10, 3).
CPoint3D MapPoint(int planeCode, double u, double v, double w) {
  switch (planeCode) {
    case PLANE_XZ:
      return CPoint3D(u, w, v);
    case PLANE_YX:
      return CPoint3D(v, u, w);
    case PLANE_YZ:
      return CPoint3D(w, u, v);
    case PLANE_ZX:
      return CPoint3D(v, w, u);
    case PLANE_ZY:
      return CPoint3D(w, v, u);
    default:
      return CPoint3D(u, v, w);
  }
}

// Gives the positive direction of the axis that MapPoint assigns to w. Which way a cap faces is
// left to the flip flag in AddCaps.
CPoint3D CapNormal(int planeCode) {
  switch (planeCode) {
    case PLANE_XZ:
    case PLANE_ZX:
      return CPoint3D(0, 1, 0);
    case PLANE_YZ:
    case PLANE_ZY:
      return CPoint3D(1, 0, 0);
    default:
      return CPoint3D(0, 0, 1);
  }
}

// The state of one call: where the objects go and how the level being extruded looks.
struct CExtrusion {
  // TessellateContours initialises this struct by position, so the order of the members matters.
  CSceneGroup& group;
  int planeCode;
  uint32_t capColour;
  // The loops of the level being capped, in space.
  CFaceList capLoops;

  // All loops of the level are tessellated together, because an island can only open a hole in
  // relation to its outer contour. Each resulting primitive becomes a solid of its own.
  void AddCaps(bool reverse) {
    CContourTessellator tessellator;
    tessellator.TessellatePrimitives(capLoops);
    for (const CTessPrimitive& primitive : tessellator.GetPrimitives()) {
      CSolid3D* cap = group.AddSolid();
      cap->colour = capColour;
      cap->flipNormals = reverse ? 1 : 0;
      cap->cullCounterClockwise = reverse ? 1 : 0;
      cap->twoSided = 0;
      cap->useFixedNormal = 1;
      cap->fixedNormal = CapNormal(planeCode);
      cap->primitiveKind = primitive.type == kGlStrip ? CSolid3D::kFlatStrip
                           : primitive.type == kGlFan ? CSolid3D::kFlatFan
                                                      : CSolid3D::kTriangleList;
      for (const CPoint3D& p : primitive.points) cap->points.Add(p);
    }
  }

  // One contour of a polyline path; other paths are skipped.
  void ExtrudeContour(CCadEntity& e, GkEdge* path, bool outer, double level, double height,
                      uint32_t wallColour, bool cap) {
    GkPoint p{};
    // Leaves before any wall or loop is created, so a skipped path adds no empty objects. A null
    // path also arrives here when flattening a circle fails.
    if (!path || path->kind != GK_EDGE_POLY || !EdgeStartPoint(path, &p)) return;
    CSolid3D* wall = nullptr;
    // With zero height the wall stays null and only the cap loop is collected.
    if (std::fabs(height) > kFlat) {
      wall = group.AddSolid();
      wall->colour = wallColour;
      wall->primitiveKind = CSolid3D::kTriangleList;
      wall->flipNormals = 0;
    }
    // Outer contours clockwise, islands counter-clockwise: walls face away from the material.
    if (IsCounterClockwise(e, path) == outer) ReversePath(e, path);
    CEdgeList* loop = cap ? &capLoops.AddNew() : nullptr;
    // Ordering the two levels keeps the wall's winding independent of the sign of height: level 10
    // with height -4 gives low 6 and high 10.
    const double low = std::min(level, level + height), high = std::max(level, level + height);
    CPoint3D pLow = MapPoint(planeCode, p.x, p.y, low), pHigh = MapPoint(planeCode, p.x, p.y, high);
    auto contribute = [&](const GkPoint& q) {
      // A point closer than kFlat to the one before it adds nothing. pLow and pHigh then stay at
      // the last corner used, so the next wall piece starts there and leaves no gap.
      if (std::hypot(q.x - p.x, q.y - p.y) >= kFlat) {
        if (loop) loop->Add(MapPoint(planeCode, q.x, q.y, level));
        if (wall) {
          const CPoint3D qLow = MapPoint(planeCode, q.x, q.y, low),
                         qHigh = MapPoint(planeCode, q.x, q.y, high);
          // Two triangles for each wall rectangle, sharing the diagonal from pLow to qHigh.
          for (const CPoint3D& corner : {pLow, pHigh, qHigh, pLow, qHigh, qLow}) wall->points.Add(corner);
          pLow = qLow;
          pHigh = qHigh;
        }
      }
      p = q;
    };
    unsigned char isArc = 0;
    GkPoint end{};
    for (int i = 0; GkPolyGetSegment(path, i, &isArc, nullptr, &end, nullptr, nullptr, nullptr, nullptr);
         ++i) {
      if (!isArc) {
        contribute(end);
        continue;
      }
      // The arc is taken out as an edge of its own and flattened at half the drawing tolerance.
      // The owners release both edges at the end of each pass.
      const GkEdgeOwner arc(GkPolySegmentEdge(path, i));
      const GkEdgeOwner flat(arc ? CurveToPolyline(arc.get(), g_dDrawingTolerance / 2) : nullptr);
      GkPoint piece{};
      if (!flat) {
        // An arc that cannot be flattened is replaced by its chord, which keeps the contour
        // connected.
        contribute(end);
        continue;
      }
      for (int j = 0;
           GkPolyGetSegment(flat.get(), j, nullptr, nullptr, &piece, nullptr, nullptr, nullptr, nullptr); ++j)
        contribute(piece);
    }
    // The tessellator takes closed loops.
    if (loop && loop->GetSize() > 0) loop->Add((*loop)[0]);
  }

  void ExtrudeAtLevel(CCadEntity& e, double level, double height, uint32_t wallColour, bool reverse,
                      bool cap) {
    capLoops.RemoveAll();
    switch (e.GetType()) {
      case KIND_CIRCLE: {
        // ExtrudeContour accepts only polyline paths, so the circle is flattened first. The owner
        // must outlive the call that uses its path.
        const GkEdgeOwner flat(CurveToPolyline(e.GetPath(1), g_dDrawingTolerance));
        ExtrudeContour(e, flat.get(), true, level, height, wallColour, cap);
        break;
      }
      case KIND_POLYLINE:
      case KIND_SMART_SHAPE:
      case KIND_SPLINE:
      case KIND_ELLIPSE:
        ExtrudeContour(e, e.GetPath(0), true, level, height, wallColour, cap);
        break;
      case KIND_REGION:
        ExtrudeContour(e, e.GetPath(0), true, level, height, wallColour, cap);
        // Islands pass false for outer and so get the opposite direction to the region's boundary.
        for (int i = 0; i < e.GetIslandCount(); ++i)
          if (CCadEntity* island = e.GetIsland(i))
            ExtrudeContour(*island, island->GetPath(0), false, level, height, wallColour, cap);
        break;
      default:
        break;
    }
    // Caps wait until every contour has added its loop.
    if (cap) AddCaps(reverse);
    capLoops.RemoveAll();
  }
};

}  // namespace

bool IsExtrudableEntity(const CCadEntity& e) {
  switch (e.GetType()) {
    case KIND_CIRCLE:
    case KIND_ELLIPSE:
    case KIND_SMART_SHAPE:
    case KIND_REGION:
      return true;
    // Only these two kinds can be open, so they alone are asked whether they are closed.
    case KIND_POLYLINE:
    case KIND_SPLINE:
      return e.IsClosed();
    default:
      return false;
  }
}

// Orienting a contour may reverse the entity's own path, so e can come back changed. The result is
// 1 once the kind is accepted, even if no object was added.
int TessellateContours(CCadEntity& e, CSceneGroup& group, double base, double height, int planeCode,
                       uint32_t capColour, uint32_t wallColour, bool capAtBase, bool capAtTop) {
  if (!IsExtrudableEntity(e)) return 0;
  const bool flat = std::fabs(height) <= kFlat;
  // The two caps face opposite ways. Height 10 reverses only the top cap, height -10 only the base
  // cap, and height 0 again only the top one.
  const bool reverseBase = height < -kFlat;
  const bool reverseTop = height >= -kFlat;
  CExtrusion extrusion{group, planeCode, capColour, {}};
  // This pass makes the walls as well, so it is skipped only when the height is flat and no base
  // cap is wanted.
  if (!(flat && !capAtBase)) extrusion.ExtrudeAtLevel(e, base, height, wallColour, reverseBase, capAtBase);
  // Height 0 is passed so that the walls are not built a second time.
  if (!(flat && !capAtTop)) extrusion.ExtrudeAtLevel(e, base + height, 0.0, wallColour, reverseTop, capAtTop);
  return 1;
}
