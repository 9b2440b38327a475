// Edits of a drawing document model's selection that fill the pending undo record for one step:
// the four transforms of the selection (in place or on copies) and appending a drag drawing's
// copies. The caller pushes and names the step.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include "drawing/model/Point2D.h"

class CCadEntity;
class CDocCadData;
class CDocumentGuard;
class CHitIndex;
class CRBKCurves;
class CUndoRecord;

// What a selection edit works on: a model's drawing, its reader/writer guard, the start of its
// pending undo step by kind and the pending record.
struct CSelectionEditTarget {
  CRBKCurves& drawing;
  CDocumentGuard& guard;
  std::function<void(int kind)> beginStep;
  std::function<CUndoRecord&()> pending;
};

// One transform of the selection.
struct CSelectionTransform {
  enum EKind { kMove, kRotate, kScale, kMirror };
  EKind kind = kMove;
  // Move: the displacement.
  double dx = 0.0;
  double dy = 0.0;
  // Rotate: the centre; scale: the base point.
  CPoint2D centre{};
  // Rotate: radians, counter-clockwise.
  double angle = 0.0;
  double factor = 1.0;
  // Mirror: two points of the mirror line.
  CPoint2D p1{};
  CPoint2D p2{};
  // Transformed copies are appended, unselected; the selection stays where it was.
  bool copy = false;
  // Scale in place recorded as kind 9 with the base point and factor (undone by the inverse
  // factor) instead of kind 16 with each entity's state before.
  bool scaleByFactor = false;
};

// The string ids of a transform's message (done) and undo name (doing), by kind and copy.
struct STransformTextIds {
  unsigned message;
  unsigned name;
};
STransformTextIds TransformTextIds(const CSelectionTransform& transform);

// Applies the transform to one entity, with no check and no undo record.
void ApplySelectionTransform(CCadEntity& entity, const CSelectionTransform& transform);

// False when a number of the transform is not finite or the transform would give a selected entity a
// coordinate that is not finite or beyond the kernel's largest coordinate (one lying there already may
// stay), or a record the drawing stream does not read back; the drawing is not changed either way.
bool TransformKeepsFinite(CRBKCurves& drawing, const CSelectionTransform& transform);

// Clears every entity's modified flag, then, under the model's reader guard, transforms every
// selected live entity in array order, or appends a transformed, unselected copy of it. Without
// copy the pending record gets move kind 1, rotate 8 and mirror 11 with the ids and the
// parameters, scale kind 16 with each entity's state before; copies leave the default step, which
// records the appended entities. Returns the selected count (print sheets excluded).
int TransformSelection(const CSelectionEditTarget& target, const CSelectionTransform& transform);
int TransformSelection(CDocCadData& model, const CSelectionTransform& transform);

// Appends copies of every entity of the drag drawing, deselected first, to the model's drawing
// under the reader guard (layers, linetypes, hatch and dimension styles remapped by name, used
// blocks brought), after clearing every modified flag. Returns the number appended.
int AppendDragDrawing(const CSelectionEditTarget& target, CRBKCurves& drag);
int AppendDragDrawing(CDocCadData& model, CRBKCurves& drag);

// The vertices of a stretch: by entity id, the indexes of the entity's vertices that move.
using CVertexGroups = std::map<int32_t, std::vector<uint32_t>>;

// Each entity of the vertex hits once, with every hit vertex recorded for it.
CVertexGroups GroupVertexHits(const CHitIndex& hits);

// Moves the grouped vertices of the live entities by (dx, dy) into one change step begun on the
// target, every entity's state before recorded; with mergeCoincident a vertex dropped onto its
// neighbour merges with it. -1, with nothing changed and no step begun, when a coordinate would
// not be finite or a record would not read back; else the number of vertices moved (0: the begun step holds
// nothing).
int StretchVertexGroups(const CSelectionEditTarget& target, const CVertexGroups& vertices, double dx,
                        double dy, bool mergeCoincident);
int StretchVertexGroups(CDocCadData& model, const CVertexGroups& vertices, double dx, double dy,
                        bool mergeCoincident);
