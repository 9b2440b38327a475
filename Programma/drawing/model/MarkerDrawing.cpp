// The process-wide object-snap marker drawing, empty until start-up reads the markers file.
#include "drawing/model/MarkerDrawing.h"

CRBKCurves g_MarkerDrawing;
