// The boolean run through its crossing search and the split of every cut triangle along all its
// cuts, without the piece cutting and welding of the ordinary path: the steps the tests and the
// benchmarks look at on their own.
#pragma once

#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"

namespace meshtest {

// a op b (CMeshBoolean::kUnion, kSubtract or kIntersect) into the boolean's solids; the status of
// the first step that fails.
inline EMeshStatus RunCutSplitSteps(CMeshBoolean& boolean, const CTriangleArray& a, const CTriangleArray& b,
                                    int op) {
  boolean.operation = op;
  boolean.singleSolid = 0;
  boolean.operandA.Assign(a);
  boolean.operandB.Assign(b);
  EMeshStatus status = boolean.Prepare();
  if (status != EMeshStatus::ok) return status;
  for (int side = 0; side < 2; ++side) {
    const CTriangleArray& near = side == 0 ? boolean.nearA : boolean.nearB;
    CTessList& work = side == 0 ? boolean.workA : boolean.workB;
    for (int i = 0; i < near.GetSize(); ++i) work.AddNew().CopyCorners(near[i]);
    work.box.Reset();
  }
  boolean.nearA.RemoveAll();
  boolean.nearB.RemoveAll();
  for (auto step : {&CMeshBoolean::FindCrossings, &CMeshBoolean::Classify, &CMeshBoolean::Assemble}) {
    if (step == &CMeshBoolean::Classify) {
      boolean.SplitWorkingTriangles(boolean.workA);
      boolean.SplitWorkingTriangles(boolean.workB);
    }
    status = (boolean.*step)();
    if (status != EMeshStatus::ok) return status;
  }
  return status;
}

}  // namespace meshtest
