// The simulation's sampling of one move entity of a computed move list (its move data giving the
// depths): the tool-centre points shown by the simulator and the pressing of the tool into the
// molded block along the final-pass cuts.
#pragma once

#include <vector>

class CCadEntity;
class CMoldedBlock;
class CPoint3DArray;
class CPointXYZ;
namespace platform {
class IProgress;
}

// Appends the move's points with its positioning flag as their flag: a line or a point (a
// vertical move) from its start at the start depth to its end at the end depth, at every step
// (cutStep for a cut, positioningStep for a positioning move) when the step fits, and always the
// end; a polyline, arc or circle (a cut at constant depth) from its start, arcs flattened within
// the chord tolerance and straight pieces at every step. Other kinds add nothing. False only
// without move data.
bool AppendSimulationPoints(const CCadEntity& move, CPoint3DArray& points, double cutStep,
                            double positioningStep, double chordTolerance);
// The points of a final-pass cut at every step: a line or point as above, the pieces of a
// polyline, arc or circle each at the fractions of step / its length followed by its end. The
// list stays empty for other moves. False only without move data.
bool SampleCutMove(const CCadEntity& move, std::vector<CPointXYZ>& points, double step);
// Presses the block's tool along a final-pass cut: at a point move's position at its lower
// depth, along other moves at every cell (finer for a straight tool) where the tip is below the
// block's top. The progress display (optional) can stop the move; its bar moves on long moves.
// False only without move data.
bool MoldBlock(const CCadEntity& move, CMoldedBlock& block, platform::IProgress* progress);
