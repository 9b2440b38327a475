// Editing the fit splines that make up an outline: its end handles, splitting and joining pieces
// with undo, and the re-appending that keeps an outline's pieces in drawing order at the end of
// the drawing. A fit point is addressed by the spline's id and the point's index in its fit points.
#pragma once

#include <string>
#include <vector>

class CRBKCurves;
class CUndoRecord;
struct CPoint2D;

// The first live fit spline of the layer with fit point 0 and the last one with its last fit
// point. Ids start at -1; 1 when both were found. The name form answers 0 for an unknown layer.
int GetOutlineSplineEnds(const CRBKCurves& drawing, int layer, int& firstId, int& firstIndex, int& lastId,
                         int& lastIndex);
int GetOutlineSplineEnds(const CRBKCurves& drawing, const std::string& layer, int& firstId, int& firstIndex,
                         int& lastId, int& lastIndex);
// Appends the eight end handles (first then last of "SIDE_UPPER", "SIDE_LOWER", "TOP_RIGHT",
// "TOP_LEFT"); 0 as soon as a layer is missing, the handles before it kept.
int CollectOutlineEndHandles(const CRBKCurves& drawing, std::vector<int>& ids, std::vector<int>& indexes);
// 1 when (id, index) is one of the collected end handles.
int IsOutlineEndHandle(const CRBKCurves& drawing, int id, int index);
// Splits the fit spline with the id at the projection of p into two pieces; the old piece is stamped
// deleted into the undo record. 0, with nothing changed, for a missing or unfit entity, a cut at
// an end of the spline or a piece that would hold fewer than two points.
int SplitOutlineSpline(CRBKCurves& drawing, int id, CPoint2D p, CUndoRecord& undo);
// Joins the spline with the piece before it (direction < 1) or after it on its layer.
int JoinOutlineSplines(CRBKCurves& drawing, int id, int direction, CUndoRecord& undo);
// For each index in [from, to): a live fit spline on the layer is copied to the end (on the layer)
// and the original is stamped deleted into the undo record.
void ReappendLayerSplines(CRBKCurves& drawing, int from, int to, int layer, CUndoRecord& undo);
// Rescales a vector longer than 1e-7 to the length; shorter ones are left unchanged.
void ScaleVectorToLength(double& x, double& y, double length);
