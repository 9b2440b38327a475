// Along-vector toolpaths (kind 3: the tool centre runs along the items' own curves, shifted by the
// allowance) and drilling toolpaths (kind 4: points at the items' centres and vertices), written
// into the entity's main-path drawing with layer -id.
#pragma once

class CCadEntity;
class CRBKCurves;
class CToolpath;
struct GkEdge;

// For a line, arc, polyline or region with CAM data: its geometry as polylines (allowance 0) or
// its offset by the signed allowance, each curve fitted with arcs within the tolerance unless the
// entity's own arc fitting is at least as fine. Other entities get no curves.
void ComputeAlongVectorPaths(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);
// For a region, line, arc, polyline or point with CAM data: a drilling point at the centre of its
// extents (drill-centres switch), then at its vertices (drill-vertices switch; none for a point).
void ComputeDrillPoints(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing);
// A drilling point at each vertex of the path, in order: the start of an open path, then the end
// of every segment (a closed path thus once per vertex).
void AddVertexDrillPoints(CCadEntity& entity, const CToolpath& toolpath, GkEdge* path);
