// The machining-code writer of one toolpath: its parts computed as move lists (pre-drilling, then
// main) and each move entity written through the post processor.
#pragma once

#include <string>
#include <vector>

class CCadEntity;
class CCamPostProcessor;
class CRBKCurves;
class CToolpath;

enum class EToolpathPart;

// A part of a toolpath whose move list could not be computed, and why.
struct SUncomputedPart {
  std::string toolpathName;
  bool preDrilling = false;
  EToolpathPart reason{};
};

// Writes the asked parts of the toolpath: each is computed into an empty drawing with the units of
// the document's drawing (top height = stock thickness, origin = z offset, follow-on = index,
// ComputeToolpathPart) and written when it can be computed; a part that cannot (bad values, a tool
// that cannot cut, too many passes, nothing to cut) writes nothing, not even its tool change, and
// is appended to uncomputed with the reason. The first part written begins the program (START),
// every later one starts with a tool change check: started tells whether the program has begun
// and is set once a part is written; without it the program counts as begun for an index above 0.
// Returns 1.
int WriteToolpathCode(const CToolpath& toolpath, const CRBKCurves& drawing, CCamPostProcessor& post,
                      double stockThickness, double zOffset, int index, bool preDrilling, bool main,
                      std::vector<SUncomputedPart>* uncomputed = nullptr, bool* started = nullptr);
// Writes one computed move list: toolpath variables, Begin or ToolChange with the part's tool,
// then every entity that carries move data.
void WriteToolpathGeometry(const CToolpath& toolpath, const CRBKCurves& drawing, CCamPostProcessor& post,
                           const CRBKCurves& geometry, bool started, bool preDrillingPart);
// One move entity each, always as the first move of a series (a polyline's later segments
// follow on). The positioning flag chooses rapid moves.
void WriteZMove(CCamPostProcessor& post, const CCadEntity& move);
void WriteLineMove(CCamPostProcessor& post, const CCadEntity& move);
void WritePolylineMoves(CCamPostProcessor& post, const CCadEntity& move, double chordTolerance);
// An arc or circle entity of a move list, written as one arc.
void WriteArcMove(CCamPostProcessor& post, const CCadEntity& move, double chordTolerance);
