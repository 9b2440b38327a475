// Regions made from kernel region lists; the region entity itself is part of the entity model.
#pragma once

#include "cad/model/RegionData.h"

class CRBKCurves;
struct GkList;

// Appends one region entity per kernel region of the list (of GkRegion): its first closed profile
// the contour, the other closed ones islands, in order. Regions whose outer profile cannot be
// made are skipped. Returns the number appended.
int AddRegionsFromKernel(CRBKCurves& list, const GkList* regions);
