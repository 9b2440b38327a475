// Meshes and loops as entities of a 2D drawing, and drawing entities as loops.
#pragma once

#include <vector>

class CCadEntity;
class CEdgeList;
class CFaceList;
class CRBKCurves;
class CTriangle3D;
class CTriangleArray;

// The loop as a polyline of its projection on XY, XZ or YZ; loops of fewer than two points leave e as it is.
void ToPolylineXY(const CEdgeList& loop, CCadEntity& e);
void ToPolylineXZ(const CEdgeList& loop, CCadEntity& e);
void ToPolylineYZ(const CEdgeList& loop, CCadEntity& e);
// Each loop of two points or more as a new polyline of the drawing.
void ToPolylinesXY(const CFaceList& loops, CRBKCurves& drawing);
void ToPolylinesXZ(const CFaceList& loops, CRBKCurves& drawing);
void ToPolylinesYZ(const CFaceList& loops, CRBKCurves& drawing);
// The loops become the entities' segment chains (print areas and entities without segments skipped).
void FromCadEntities(CFaceList& loops, const std::vector<CCadEntity*>& entities);
// A region of the largest loop with the others as islands, in the projection (0 XY, 1 XZ, 2 YZ);
// the loops are sorted by area. False when there are no loops or no region can be made.
bool ToRegion(CFaceList& loops, CCadEntity& entity, int projection);
// The triangle's outline, or each triangle's, as a closed polyline on XY.
void DrawOutline(const CTriangle3D& triangle, CRBKCurves& drawing);
void DrawOutlines(const CTriangleArray& triangles, CRBKCurves& drawing);
