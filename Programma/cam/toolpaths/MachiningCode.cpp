// Writing the parts of a toolpath as machining code.
#include "cam/toolpaths/MachiningCode.h"

#include "cam/toolpaths/PostProcessor.h"
#include "cam/toolpaths/Toolpath.h"
#include "cam/toolpaths/ToolpathGeometry.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPolySegments.h"

namespace {

// False when the entity carries no move data; end and positioning are then not to be used. Only a
// flag value of exactly 1 counts as positioning.
bool MoveData(const CCadEntity& move, double* end, bool* positioning) {
  double start = 0.0;
  uint8_t pos = 0, rapid = 0;
  if (!move.GetMoveData(&start, end, &pos, &rapid)) return false;
  *positioning = pos == 1;
  return true;
}

}  // namespace

int WriteToolpathCode(const CToolpath& toolpath, const CRBKCurves& drawing, CCamPostProcessor& post,
                      double stockThickness, double zOffset, int index, bool preDrilling, bool main,
                      std::vector<SUncomputedPart>* uncomputed, bool* startedSoFar) {
  // The caller's flag takes precedence over the index: if the toolpath at index 0 wrote nothing,
  // the one at index 1 still begins the program when the flag is passed, but would start with a
  // tool change without it.
  bool started = startedSoFar ? *startedSoFar : index > 0;
  const auto part = [&](bool preDrillingPart) {
    // A fresh drawing for each part, so the pre-drilling moves are not written again with the main
    // ones. Its units and scale are set before the moves are computed into it.
    CRBKCurves geometry;
    geometry.SetUnits(drawing.m_strUnitName, drawing.m_strUnitAbbrev, drawing.m_dMmPerUnit);
    geometry.m_dScale = drawing.m_dScale;
    const EToolpathPart status =
        ComputeToolpathPart(toolpath, drawing, geometry, stockThickness, zOffset, index, preDrillingPart);
    // Returning before started is set lets the main part begin the program when pre-drilling could
    // not be computed.
    if (status != EToolpathPart::computable) {
      if (uncomputed) uncomputed->push_back({toolpath.m_strName, preDrillingPart, status});
      return;
    }
    WriteToolpathGeometry(toolpath, drawing, post, geometry, started, preDrillingPart);
    started = true;
  };
  // Pre-drilling needs both the toolpath's own setting and the caller's request, and comes first
  // so that the holes exist before the main tool plunges.
  if (toolpath.m_bPreDrillPlunges && preDrilling) part(true);
  if (main) part(false);
  if (startedSoFar) *startedSoFar = started;
  return 1;
}

void WriteToolpathGeometry(const CToolpath& toolpath, const CRBKCurves& drawing, CCamPostProcessor& post,
                           const CRBKCurves& geometry, bool started, bool preDrillingPart) {
  const bool inch = drawing.IsInch();
  // The toolpath's own lengths are in millimetres and are converted for an inch drawing: a
  // tolerance of 0.0254 mm becomes 0.001. The move coordinates are passed on as they stand in the
  // geometry.
  const auto units = [inch](double mm) { return MmToInchIf(mm, inch); };
  const double tolerance = units(toolpath.m_dTolerance);
  // Set before Begin or ToolChange, so that the post already holds this toolpath's values when
  // either runs.
  post.SetToolpathVariables(units(toolpath.m_dHomeX), units(toolpath.m_dHomeY), units(toolpath.m_dHomeZ),
                            units(toolpath.m_dSafeZ), toolpath.m_strName);
  const CCamTool& tool = preDrillingPart ? toolpath.m_PreDrillTool : toolpath.m_MainTool;
  if (started)
    post.ToolChange(tool);
  else
    post.Begin(tool);
  for (int i = 0; i < geometry.GetSize(); ++i) {
    const CCadEntity& move = *geometry.GetAt(i);
    double end = 0.0;
    bool positioning = false;
    if (!MoveData(move, &end, &positioning)) continue;
    switch (move.GetType()) {
      case KIND_POINT:
        WriteZMove(post, move);
        break;
      case KIND_LINE:
        WriteLineMove(post, move);
        break;
      case KIND_POLYLINE:
        WritePolylineMoves(post, move, tolerance);
        break;
      case KIND_ARC:
      case KIND_CIRCLE:
        WriteArcMove(post, move, tolerance);
        break;
      default:
        break;
    }
  }
}

void WriteZMove(CCamPostProcessor& post, const CCadEntity& move) {
  double end = 0.0;
  bool positioning = false;
  if (!MoveData(move, &end, &positioning)) return;
  if (positioning)
    post.RapidZ(end, true);
  else
    post.FeedZ(end, true);
}

void WriteLineMove(CCamPostProcessor& post, const CCadEntity& move) {
  double end = 0.0;
  bool positioning = false;
  CPoint2D to;
  // Both queries must succeed before anything is written; otherwise the move is left out.
  if (!MoveData(move, &end, &positioning) || !move.GetEndPointPt(1, &to, move.GetPath(1))) return;
  if (positioning)
    post.RapidXY(to.x, to.y, true);
  else
    post.FeedXY(to.x, to.y, true);
}

void WritePolylineMoves(CCamPostProcessor& post, const CCadEntity& move, double chordTolerance) {
  const GkEdge* path = move.GetPath(1);
  // The segments are read in runs, one walk of the parts each.
  constexpr int kRun = 256;
  GkPolySegmentData run[kRun];
  // Declared outside the run loop so that an arc ending one run still affects the line that opens
  // the next. A line after an arc is flagged as a first move again: for line, arc, line, line the
  // FeedXY flags are true, true, false.
  bool afterArc = false;
  // Advances by the number of segments received and stops when none are left: 600 segments come as
  // 256, 256 and 88.
  for (int first = 0, n = 0; (n = GkPolyGetSegments(path, first, kRun, run)) > 0; first += n) {
    for (int k = 0; k < n; ++k) {
      const GkPolySegmentData& s = run[k];
      // Uses the index over the whole polyline, so the start of a later run is not taken for a new
      // series.
      const bool firstMove = first + k == 0;
      if (s.isArc)
        post.ArcXY(s.centre.x, s.centre.y, s.radius, s.startAngle, s.sweep, s.sense, s.end.x, s.end.y,
                   chordTolerance, firstMove);
      else
        post.FeedXY(s.end.x, s.end.y, firstMove || afterArc);
      afterArc = s.isArc != 0;
    }
  }
}

// The sweep is passed along with the end point because on a full circle the start and end
// coincide, and the points alone could not tell a whole turn from no move.
void WriteArcMove(CCamPostProcessor& post, const CCadEntity& move, double chordTolerance) {
  GkEdge* path = move.GetPath(1);
  GkPoint centre{};
  double radius = 0.0, startAngle = 0.0, sweep = 0.0;
  int32_t sense = 1;
  CPoint2D end;
  if (!GkArcGetData(path, &centre, &radius, &startAngle, &sweep, &sense) ||
      !move.GetEndPointPt(1, &end, path))
    return;
  post.ArcXY(centre.x, centre.y, radius, startAngle, sweep, sense, end.x, end.y, chordTolerance, true);
}
