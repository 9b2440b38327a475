// Whole entity lists turned into new entity lists: buffering through GEOS, subtraction of the
// region entities of one list from those of another through the kernel's region booleans, and
// kernel regions brought back as entities.
#pragma once

#include <geos_c.h>

class CRBKCurves;
struct GkList;

// Replaces the list's entities by the buffer outlines of the source's entities (every one,
// deleted ones too, or only the selected ones) grown by distance with segments per quarter
// circle. Returns the result of the last conversion back, 0 when nothing came back or the source
// is null (the list is then untouched).
int BufferEntities(CRBKCurves& list, CRBKCurves* source, double distance, int segments, bool selectedOnly);
// Appends the entities made from the geometry: one for a single geometry, one per member of a
// collection. A member that fails to convert leaves no entity. 1 when every part became an
// entity (an empty collection included), else 0.
int AddGeosGeometryTo(GEOSContextHandle_t ctx, const GEOSGeometry* g, CRBKCurves& target);
// Appends to output (of GkRegion) the kernel regions of the source's live region entities, each
// region entity chained and nested on its own.
void CollectKernelRegions(CRBKCurves& source, GkList* output);
// Appends to the list the regions of minuend minus those of subtrahend as region entities and
// returns 1; 0 when a subtraction lost part of its result or failed (the list is then untouched).
int SubtractRegions(CRBKCurves& list, CRBKCurves* minuend, CRBKCurves* subtrahend);
// Appends one entity group per kernel region (of GkRegion): a region entity whose contour is the
// first profile and whose islands are the further closed ones, open profiles as entities of
// their own on the current layer; when the first profile gives no region, a copy of it and the
// further profiles each on its own. Returns the number of entities appended.
int AddRegionsFromKernel(CRBKCurves& list, const GkList* regions);
