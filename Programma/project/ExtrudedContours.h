// Closed drawing entities turned into slabs of a 3D scene: side walls between two levels and
// optional caps at either level, placed in space by a plane code.
#pragma once

#include <cstdint>

class CCadEntity;
class CSceneGroup;

// Where a sketch point (u, v) at level w lies: 0 (u, v, w), 1 (u, w, v), 2 (v, u, w), 3 (w, u, v),
// 4 (v, w, u), 5 (w, v, u).
enum : int { PLANE_XY = 0, PLANE_XZ = 1, PLANE_YX = 2, PLANE_YZ = 3, PLANE_ZX = 4, PLANE_ZY = 5 };

// Circles, ellipses, smart shapes, regions, and closed polylines and splines.
bool IsExtrudableEntity(const CCadEntity& e);

// Appends to the group's solids one wall per contour (when |height| > 1e-7, two triangles per
// contour segment from the lower to the upper level) and, when asked, the cap primitives at the
// base and at base + height. A cap facing the other way than the plane's normal carries the flip
// and counter-clockwise culling switches. Outer contours are made clockwise and islands
// counter-clockwise in the entity itself. 0, nothing added, when the entity cannot be extruded.
int TessellateContours(CCadEntity& e, CSceneGroup& group, double base, double height, int planeCode,
                       uint32_t capColour, uint32_t wallColour, bool capAtBase, bool capAtTop);
