// Grip drags of framed entities (RTF texts and raster images) and of arc dimensions.
#pragma once

#include "drawing/geometry/GripDrag.h"
#include "drawing/model/Point2D.h"

class CCadEntity;

// Corner grip i of an RTF text or raster image moved to p: the opposite corner stays and the frame
// spans the new diagonal (a raster keeping its picture's proportions keeps them, a free one
// mirrors when dragged across the opposite corner); a frame under an extra transform moves whole.
// `old` is the entity before the step. False when the frame would lose its width or height.
bool DragFrameCorner(CCadEntity& e, const CCadEntity& old, int i, CPoint2D p);
// Secondary grip j of an RTF text or raster image: edge midpoints 0 to 3 move their edge, 4 the
// position, 5 turns the frame; under an extra transform only 5 turns, the others move by d.
bool DragFrameHandle(CCadEntity& e, int j, CPoint2D p, CPoint2D d);
// Primary grip i of an arc dimension: the measured arc's ends (0, 1), the dimension arc (2 to 4)
// or the label (5).
bool DragArcDimGrip(CCadEntity& e, int i, CPoint2D p, const CGripDragCompanions& with);
// True when a raster image's frame shows its picture at the picture's own proportions: its
// corner and edge drags then keep them.
bool RasterKeepsAspect(const CCadEntity& e);
