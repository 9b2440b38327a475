// The CAM side of the exchange file shared with the CAD view: reading it for a CAM drawing.
#pragma once

#include <cstdint>

#include "drawing/model/Point2D.h"

class CRBKCurves;

// Reads the exchange file into the drag drawing for the target drawing: content in other units is
// scaled and takes the target's units (its CAM data included); CAD content (source 0) is prepared
// for CAM, CAM content loses its generated paths and keeps its bridges. 0 when there is no valid
// exchange file or it does not read; then base is untouched.
int ReadCamExchangeFile(CRBKCurves& drag, const CRBKCurves& target, CPoint2D& base);
