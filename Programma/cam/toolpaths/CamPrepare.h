// Whole-drawing CAM operations: preparing pasted entities for machining, fitting arcs to
// polylines, removing a toolpath's generated curves, dropping the CAM data and setting the units
// of the generated-path drawings.
#pragma once

#include <string>

class CRBKCurves;

// Under the wait cursor: lines, arcs and polylines stay; splines, ellipses, elliptical arcs and
// smart shapes become polylines of their flattened path (id and style kept); regions are oriented
// (contour counter-clockwise, islands clockwise) and, with "CAM_APPROSSIMA_IN_ARCHI_REGIONI",
// fitted with arcs within "TollUnits"; texts are exploded into their glyph outlines, appended at
// the end on the current layer; every other kind is removed. Then, with
// "CAM_APPROSSIMA_IN_ARCHI_POLILINEE", ArcFitPolylines with "TollUnits", and every entity enters
// the CAM look (CCadEntity::SaveStyleToCamData).
void PrepareForCam(CRBKCurves& drawing);
// ProcessArcSegments within the tolerance on every polyline (kind 6).
void ArcFitPolylines(CRBKCurves& drawing, double tolerance);
// Every entity's generated curves of the toolpath (all of them for a negative id) removed from
// its three generated-path drawings.
void RemoveToolpathPaths(CRBKCurves& drawing, int toolpathId);
// CCadEntity::DeleteCamData on every entity.
void DeleteCamData(CRBKCurves& drawing, bool restore);
// The units of every entity's generated-path drawings (CCurveCamData::SetUnits).
void SetCamUnits(CRBKCurves& drawing, const std::string& name, const std::string& abbrev, double mmPerUnit,
                 double scale);
