// The ordered 3D move list of a toolpath (depth passes, plunges, safe-height hops, tabs over
// bridges, pecks, the return home) as entities of an output drawing, and its helpers.
#pragma once

#include <cstdint>
#include <string>

class CRBKCurves;
class CToolpath;
enum class EToolpathPart;

// The number of depth passes of the total depth with the step: the integer part of t / s, plus 1
// when t - 1e-7 exceeds it times s. 0 for a total of at most 1e-7, and for a step of at most 1e-7
// (a depth that no step can reach).
int GetPassCount(double total, double step);
// The name of a toolpath's output layer: "Id-%li_%s" with id and name, the characters
// < > / \ " ' : ; ? * , = ` and blank turned into underscores, cut to 31 characters.
std::string GetOutputLayerName(const CToolpath& toolpath);
// The colour of a move: 3 rapid, 5 positioning, 1 cutting.
int16_t GetMoveColour(bool positioning, bool rapid);
// One part of the toolpath (its pre-drilling or its main pass) appended to out as
// ComputeToolpathGeometry makes it. computable when the part can be computed
// (CToolpath::CheckComputable) and gives at least one cutting move; otherwise the reason, and
// nothing is added to out.
EToolpathPart ComputeToolpathPart(const CToolpath& toolpath, const CRBKCurves& drawing, CRBKCurves& out,
                                  double top, double origin, int followOn, bool preDrilling);
// Whether the moves of out from index `from` on include a cutting move (no positioning flag).
bool HasCuttingMove(const CRBKCurves& out, int from);
