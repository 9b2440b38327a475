// The walk over the parts of a polyline record with their parameter bases.
#pragma once

#include <functional>

struct GkPolyPart;
struct GkPolyRec;

// Calls visit(part, base) for the first part and each chained part in order; false ends the walk.
void GkPolyForEachPart(const GkPolyRec* rec, const std::function<bool(GkPolyPart*, int)>& visit);
