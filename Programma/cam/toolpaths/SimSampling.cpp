// Sampling of move entities for the simulation package: tool-centre points and block molding.
#include "cam/toolpaths/SimSampling.h"

#include <algorithm>
#include <cmath>

#include "cam/toolpaths/MoldedBlock.h"
#include "drawing/geometry/CurveSample.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityEdge.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Segment2D.h"
#include "kernel/GkEdge.h"
#include "kernel/GkOwners.h"
#include "mesh/Point3DArray.h"
#include "platform/UserMessages.h"

namespace {

// A piece of a move is never cut into more samples than this: a step that would give more is
// widened (only drawings of absurd size get there).
constexpr double kMaxSamplesPerPiece = 1e7;
// Fractions this close to 1 count as the end, which is added on its own.
constexpr double kEndFraction = 1.0 - 1e-12;
// Long moves advance the progress bar about this many times, from this many points on.
constexpr size_t kProgressSteps = 50;
constexpr size_t kProgressFromPoints = 500;

struct SMoveData {
  double startDepth = 0.0;
  double endDepth = 0.0;
  uint8_t positioning = 0;
  uint8_t rapid = 0;
};

bool GetMove(const CCadEntity& move, SMoveData& data) {
  return move.GetMoveData(&data.startDepth, &data.endDepth, &data.positioning, &data.rapid);
}

CPointXYZ Lerp(const CPointXYZ& a, const CPointXYZ& b, double t) {
  return CPointXYZ(a.x + (b.x - a.x) * t, a.y + (b.y - a.y) * t, a.z + (b.z - a.z) * t);
}

// Emits a + (b - a) x k step / L for k = 0, 1, ... while the fraction is below 1, then b. With
// onlyWhenFits the intermediate points are left out when the step exceeds L (b alone).
template <class Emit>
void SampleStraight(const CPointXYZ& a, const CPointXYZ& b, double step, bool onlyWhenFits, Emit&& emit) {
  const double length = a.Distance(b);
  if (step > 0.0 && (!onlyWhenFits || step <= length)) {
    if (length > 0.0) {
      const double used = std::max(step, length / kMaxSamplesPerPiece);
      for (double k = 0.0;; k += 1.0) {
        const double t = k * used / length;
        if (!(t < kEndFraction)) break;
        emit(Lerp(a, b, t));
      }
    } else {
      emit(a);
    }
  }
  emit(b);
}

// The two ends of a line or a point move, each at its depth.
bool StraightMoveEnds(const CCadEntity& move, const SMoveData& data, CPointXYZ& a, CPointXYZ& b) {
  CPoint2D p, q;
  if (!move.GetEndPointPt(0, &p, move.GetPath(1))) return false;
  if (move.GetType() == KIND_POINT || !move.GetEndPointPt(1, &q, move.GetPath(1))) q = p;
  a = CPointXYZ(p.x, p.y, data.startDepth);
  b = CPointXYZ(q.x, q.y, data.endDepth);
  return true;
}

// A line or point move sampled between its two ends at its depths; false for other kinds.
template <class Emit>
bool SampleStraightMove(const CCadEntity& move, const SMoveData& data, double step, Emit&& emit) {
  if (move.GetType() != KIND_LINE && move.GetType() != KIND_POINT) return false;
  CPointXYZ a, b;
  if (StraightMoveEnds(move, data, a, b)) SampleStraight(a, b, step, true, emit);
  return true;
}

// The pieces of a cut along a curve at constant depth: a polyline's segments, an arc or circle as
// one piece. False for other kinds.
bool GetCutSegments(const CCadEntity& move, CSegment2DArray& segments) {
  const int kind = move.GetType();
  if (kind != KIND_POLYLINE && kind != KIND_ARC && kind != KIND_CIRCLE) return false;
  return GetPathSegmentsOf(move, move.GetPath(1), segments) && !segments.IsEmpty();
}

// The arc piece as a kernel arc of its turning sense.
GkEdgeOwner ArcEdge(const CSegment2D& s) {
  const GkPoint centre = {s.centerX, s.centerY};
  return GkEdgeOwner(
      GkArcFromAngles(&centre, s.radius, s.startAngle, std::fabs(s.sweep), s.sweep >= 0 ? 1 : -1));
}

}  // namespace

bool AppendSimulationPoints(const CCadEntity& move, CPoint3DArray& points, double cutStep,
                            double positioningStep, double chordTolerance) {
  SMoveData data;
  if (!GetMove(move, data)) return false;
  const double step = data.positioning ? positioningStep : cutStep;
  const uint8_t flag = data.positioning;
  const auto add = [&](const CPointXYZ& p) { points.Add(p.x, p.y, p.z, flag); };
  CSegment2DArray segments;
  if (SampleStraightMove(move, data, step, add) || !GetCutSegments(move, segments)) return true;
  const double z = data.startDepth;
  const CSegment2D& first = *segments.GetAt(0);
  add(CPointXYZ(first.startX, first.startY, z));
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D& s = *segments.GetAt(i);
    if (!s.IsArc()) {
      SampleStraight(CPointXYZ(s.startX, s.startY, z), CPointXYZ(s.endX, s.endY, z), step, true, add);
      continue;
    }
    const GkEdgeOwner arc = ArcEdge(s);
    std::vector<GkPoint> flat;
    if (!arc || !CurveToPoints(arc.get(), chordTolerance, &flat)) continue;
    for (size_t k = 1; k < flat.size(); ++k) add(CPointXYZ(flat[k].x, flat[k].y, z));
  }
  return true;
}

bool SampleCutMove(const CCadEntity& move, std::vector<CPointXYZ>& points, double step) {
  SMoveData data;
  if (!GetMove(move, data)) return false;
  if (data.positioning || move.m_nLineweight != 1) return true;
  const auto add = [&](const CPointXYZ& p) { points.push_back(p); };
  CSegment2DArray segments;
  if (SampleStraightMove(move, data, step, add) || !GetCutSegments(move, segments)) return true;
  const double z = data.startDepth;
  for (int i = 0; i < segments.GetSize(); ++i) {
    const CSegment2D& s = *segments.GetAt(i);
    const CPointXYZ end(s.endX, s.endY, z);
    if (!s.IsArc()) {
      SampleStraight(CPointXYZ(s.startX, s.startY, z), end, step, false, add);
      continue;
    }
    const double length = s.GetLength();
    if (step > 0.0 && length > 0.0) {
      const double used = std::max(step, length / kMaxSamplesPerPiece);
      for (double k = 0.0;; k += 1.0) {
        const double t = k * used / length;
        if (!(t < kEndFraction)) break;
        const double angle = s.startAngle + t * s.sweep;
        add(CPointXYZ(s.centerX + s.radius * std::cos(angle), s.centerY + s.radius * std::sin(angle), z));
      }
    }
    add(end);
  }
  return true;
}

bool MoldBlock(const CCadEntity& move, CMoldedBlock& block, platform::IProgress* progress) {
  SMoveData data;
  if (!GetMove(move, data)) return false;
  // Only the cuts of the deepest pass shape the block.
  if (data.positioning || move.m_nLineweight == 0) return true;
  const double cell = block.GetCellLength();
  double step = cell;
  if (block.IsStraightTool()) {
    // The flat bottom leaves no ridge between two pressings this close.
    const double r = block.GetToolDiameter() / 2;
    if (r > 0.0) step = std::min(step, std::sin(std::acos(r / (r + cell))) * r * 0.5);
  }
  if (move.GetType() == KIND_POINT) {
    CPoint2D p;
    if (move.GetEndPointPt(0, &p, move.GetPath(1)))
      block.MoldAt(p.x, p.y, std::min(data.startDepth, data.endDepth));
    return true;
  }
  std::vector<CPointXYZ> points;
  SampleCutMove(move, points, step);
  const size_t n = points.size();
  const size_t every = n / kProgressSteps + 1;
  for (size_t k = 0; k < n; ++k) {
    if (progress && progress->IsStopRequested()) break;
    const CPointXYZ& p = points[k];
    if (p.z < block.GetThickness()) block.MoldAt(p.x, p.y, p.z);
    if (n > kProgressFromPoints && k % every == 0) {
      if (progress) progress->SetPosition(static_cast<long long>(k), static_cast<long long>(n));
      platform::GetUserInterface().PumpMessages();
    }
  }
  return true;
}
