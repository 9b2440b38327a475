// The process-wide object-snap marker drawing: one layer per snap kind, named by the kind's bit
// value in decimal, each marker drawn inside the square from -5 to 5. Start-up fills it from the
// install folder's "OSMarkers.dxf".
#pragma once

#include "drawing/model/RBKCurves.h"

extern CRBKCurves g_MarkerDrawing;
