// The profiling generators: offset curves, bridge pieces and pre-drilling points.
#include "cam/toolpaths/Profiling.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <vector>

#include "cam/toolpaths/BridgePlacement.h"
#include "cam/toolpaths/MachiningStart.h"
#include "cam/toolpaths/SegmentIndex.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/geometry/PathPieces.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkOwners.h"
#include "shell/Globals.h"
#include "shell/ToleranceScope.h"

namespace {

constexpr double kIdentity = 1e-7;
// Chord tolerance of the paths compared by the gouge check, and the rounding it forgives.
constexpr double kCheckChord = 5e-5;
constexpr double kGougeSlack = 1e-4;
// Far above the rounding of the distances compared, far below the slack.
constexpr double kSureMargin = 1e-9;
// The drilling point entity: point kind 0, sub-kind 0, value 5.0.
constexpr double kDrillPointValue = 5.0;

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool IsProfiledRegion(const CCadEntity& e) { return e.GetType() == KIND_REGION && e.GetCamData(); }

// The region's contour and islands as an index answering distances up to the radius.
CSegmentIndex BoundaryIndex(const CCadEntity& region, double radius) {
  CSegmentIndex index(radius);
  index.AddChain(FlattenedVertices(region.GetPath(1), kCheckChord));
  for (int i = 0; i < region.GetIslandCount(); ++i)
    index.AddChain(FlattenedVertices(region.GetIsland(i)->GetPath(1), kCheckChord));
  return index;
}

// Whether a point of the fitted path (its flattened vertices and chord midpoints) lies nearer to
// the part than the unfitted path beside it, less `allowed`, or strays farther than `reach` from
// that path.
bool MovesTowardsPart(const GkEdge* fitted, const GkEdge* unfitted, const CSegmentIndex& part, double reach,
                      double allowed) {
  CSegmentIndex before(reach);
  before.AddChain(FlattenedVertices(unfitted, kCheckChord));
  const std::vector<GkPoint> points = FlattenedVertices(fitted, kCheckChord);
  for (size_t i = 0; i < points.size(); ++i) {
    const GkPoint& next = points[i + 1 < points.size() ? i + 1 : i];
    for (const GkPoint& p : {points[i], GkPoint{(points[i].x + next.x) / 2, (points[i].y + next.y) / 2}}) {
      // Mostly the segment nearest the last point already lies within the forgiven distance: the
      // point passes without a search (the answers below do not depend on the last one).
      if (before.SurelyWithin(p, allowed + kGougeSlack - kSureMargin)) continue;
      GkPoint beside;
      const double apart = before.Nearest(p, &beside);
      if (!(apart < reach)) return true;
      // The part is at most `apart` farther from beside than from p: a point closer to the path
      // than the forgiven amount (less a margin far above rounding) cannot come nearer the part.
      if (apart < allowed + kGougeSlack - kSureMargin) continue;
      if (part.Within(p, part.Nearest(beside) - allowed - kGougeSlack)) return true;
    }
  }
  return false;
}

// Fits arcs to the offset polylines within tol; a curve whose fit moves towards the part by more
// than `allowed` keeps its unfitted path. True when every fit was kept.
bool FitArcsAwayFromPart(const CSegmentIndex& part, CRBKCurves& list, double tol, double allowed) {
  bool kept = true;
  for (int i = 0; i < list.GetSize(); ++i) {
    CCadEntity& curve = *list.GetAt(i);
    if (curve.GetType() != KIND_POLYLINE || !curve.GetPath(1)) continue;
    GkEdgeOwner before(GkEdgeCopy(curve.GetPath(1)));
    if (!before || !ProcessArcSegments(curve, tol)) continue;
    if (MovesTowardsPart(curve.GetPath(1), before.get(), part, 4 * tol + 1e-3, allowed)) {
      curve.SetPath(before.release(), false, KIND_POLYLINE);
      kept = false;
    }
  }
  return kept;
}

// The region offset simplifies the outline within the drawing tolerance first (0.02 after
// start-up), which can move a toolpath that far off its distance: toolpaths offset with this much
// simplification at most, the drawing tolerance put back afterwards.
constexpr double kToolpathSimplification = 1e-4;

// Whether two signed areas have opposite signs or one is zero.
bool OppositeWays(double a, double b) { return std::fabs(a + b) <= std::fabs(a - b); }

// The region's islands by ascending area, as the offset lists its island curves.
std::vector<int> IslandsByArea(const CCadEntity& region) {
  std::vector<int> order(static_cast<size_t>(region.GetIslandCount()));
  std::iota(order.begin(), order.end(), 0);
  std::vector<double> area(order.size());
  for (size_t i = 0; i < order.size(); ++i)
    area[i] = GetPathArea(region.GetIsland(static_cast<int>(i))->GetPath(1), true);
  std::stable_sort(order.begin(), order.end(), [&area](int a, int b) { return area[a] < area[b]; });
  return order;
}

// Each offset curve turned to run the way its source runs: the last (the contour's) against the
// contour, and, when there is one curve per island besides it, curve i against the island of
// i-th smallest area.
void OrientLikeSource(const CCadEntity& region, CRBKCurves& list) {
  const int n = list.GetSize();
  if (n == 0) return;
  CCadEntity& last = *list.GetAt(n - 1);
  if (OppositeWays(GetPathArea(last.GetPath(1), false), GetPathArea(region.GetPath(1), false)))
    ReversePath(last, last.GetPath(1));
  const int islands = region.GetIslandCount();
  if (islands == 0 || n != islands + 1) return;
  const std::vector<int> order = IslandsByArea(region);
  for (int i = 0; i < islands; ++i) {
    CCadEntity& curve = *list.GetAt(i);
    GkEdge* source = region.GetIsland(order[static_cast<size_t>(i)])->GetPath(1);
    if (OppositeWays(GetPathArea(curve.GetPath(1), false), GetPathArea(source, false)))
      ReversePath(curve, curve.GetPath(1));
  }
}

CPoint2D StartOf(const CCadEntity& e) {
  CPoint2D p(std::numeric_limits<double>::infinity(), std::numeric_limits<double>::infinity());
  e.GetEndPointPt(0, &p, e.GetPath(1));
  return p;
}

// A copy of the curve into the drawing, tagged with the toolpath's layer and the colour.
void AddTagged(CRBKCurves& drawing, const CCadEntity& curve, int16_t layer, int16_t colour) {
  CCadEntity& copy = *drawing.GetAt(drawing.AddCopy(curve, nullptr, CRBKCurves::kKeepLayer));
  copy.m_nLayer = layer;
  copy.m_nColor = colour;
}

void AddPreDrillPoint(CCurveCamData& cam, CPoint2D at, int16_t layer) {
  AddDrillPoint(cam.AuxPaths(), at, layer);
}

// The piece of curve c between two bridges (null: the curve's start or end), kept when longer
// than `keep`, then shortened by the half gap at each bridge end; dropped when it cannot be
// shortened so or ends up shorter than T. Used for open curves, whose ends are no seam.
void AddBridgePiece(CRBKCurves& out, const CCadEntity& c, const CBridge* from, const CBridge* to,
                    const ProfilingDistances& q, int16_t layer) {
  const GkEdge* path = c.GetPath(1);
  const GkEdgeOwner piece(
      !from ? TrimPathTo(path, to->m_nSpan, to->m_dParam)
      : !to ? TrimPathFrom(path, from->m_nSpan, from->m_dParam)
            : TrimPathBetween(path, from->m_nSpan, from->m_dParam, to->m_nSpan, to->m_dParam));
  if (!piece) return;
  double keep = q.T;
  if (from) keep += from->m_dLength / 2 + q.W / 2;
  if (to) keep += to->m_dLength / 2 + q.W / 2;
  if (!(GkEdgeLength(piece.get()) > keep)) return;
  const int index = out.AddPolyline(layer, c.m_nColor, -3, 0, 1.0, piece.get());
  CCadEntity& added = *out.GetAt(index);
  added.m_nColor = c.m_nColor;
  bool shortened = true;
  if (from) shortened = Lengthen(added, -(from->m_dLength / 2 + q.W / 2), 0) != 0;
  if (shortened && to) shortened = Lengthen(added, -(to->m_dLength / 2 + q.W / 2), 1) != 0;
  if (!shortened || GetLength(added) < q.T) out.RemoveAt(index);
}

// A stretch of a curve by length along it.
struct Stretch {
  double from = 0.0;
  double to = 0.0;
};

// The stretches of a closed curve of length P left between the gaps (each [from, to] along the
// curve, possibly reaching below 0 or past P), taken cyclically: a gap over the seam trims both
// the curve's end and its start. A free stretch over the seam is split there into a head (from
// 0) and a tail (to P), so the result runs from the start to the end. Stretches not longer than
// T are left out; the split halves of the one over the seam count together.
std::vector<Stretch> FreeStretches(const std::vector<Stretch>& gaps, double P, double T) {
  std::vector<Stretch> covered;
  for (const Stretch& g : gaps) {
    const double length = g.to - g.from;
    if (!(length < P)) return {};
    if (!(length > 0)) continue;
    const double from = g.from - std::floor(g.from / P) * P;
    if (from + length <= P) {
      covered.push_back({from, from + length});
    } else {
      covered.push_back({from, P});
      covered.push_back({0.0, from + length - P});
    }
  }
  std::sort(covered.begin(), covered.end(),
            [](const Stretch& a, const Stretch& b) { return a.from < b.from; });
  std::vector<Stretch> merged;
  for (const Stretch& c : covered) {
    if (!merged.empty() && c.from <= merged.back().to)
      merged.back().to = std::max(merged.back().to, c.to);
    else
      merged.push_back(c);
  }
  if (merged.empty()) return {{0.0, P}};
  const Stretch head{0.0, merged.front().from};
  const Stretch tail{merged.back().to, P};
  const bool seamKept = head.to - head.from + tail.to - tail.from > T;
  std::vector<Stretch> free;
  if (seamKept && head.to - head.from > kIdentity) free.push_back(head);
  for (size_t k = 0; k + 1 < merged.size(); ++k)
    if (merged[k + 1].from - merged[k].to > T) free.push_back({merged[k].to, merged[k + 1].from});
  if (seamKept && tail.to - tail.from > kIdentity) free.push_back(tail);
  return free;
}

// The kernel location of the point at the length along the curve.
bool LocationAtLength(const CCadEntity& c, double s, int* span, double* param) {
  double x = 0.0, y = 0.0, angle = 0.0, px = 0.0, py = 0.0;
  return PointAtLength(c, s, &x, &y, &angle) &&
         GetTangentAndParamAtPoint(c, x, y, &px, &py, &angle, span, param);
}

// The part of the closed curve c along the stretch, as a bridge piece with c's colour.
void AddStretchPiece(CRBKCurves& out, const CCadEntity& c, const Stretch& s, double P, int16_t layer) {
  const GkEdge* path = c.GetPath(1);
  const bool fromStart = s.from <= kIdentity;
  const bool toEnd = s.to >= P - kIdentity;
  int fromSpan = 0, toSpan = 0;
  double fromParam = 0.0, toParam = 0.0;
  if (!fromStart && !LocationAtLength(c, s.from, &fromSpan, &fromParam)) return;
  if (!toEnd && !LocationAtLength(c, s.to, &toSpan, &toParam)) return;
  const GkEdgeOwner piece(fromStart && toEnd ? GkEdgeCopy(path)
                          : fromStart        ? TrimPathTo(path, toSpan, toParam)
                          : toEnd            ? TrimPathFrom(path, fromSpan, fromParam)
                                             : TrimPathBetween(path, fromSpan, fromParam, toSpan, toParam));
  if (!piece) return;
  CCadEntity& added = *out.GetAt(out.AddPolyline(layer, c.m_nColor, -3, 0, 1.0, piece.get()));
  added.m_nColor = c.m_nColor;
}

// The bridge pieces of one curve: on a closed curve the stretches between the gaps, taken round
// the seam; on an open one the parts before, between and after the bridges.
void AddBridgePieces(CRBKCurves& out, const CCadEntity& c, const std::vector<const CBridge*>& on,
                     const ProfilingDistances& q, int16_t layer) {
  const GkEdge* path = c.GetPath(1);
  if (!c.IsClosed()) {
    AddBridgePiece(out, c, nullptr, on.front(), q, layer);
    for (size_t k = 0; k + 1 < on.size(); ++k) AddBridgePiece(out, c, on[k], on[k + 1], q, layer);
    AddBridgePiece(out, c, on.back(), nullptr, q, layer);
    return;
  }
  const double P = GkEdgeLength(path);
  if (!(P > kIdentity)) return;
  std::vector<Stretch> gaps;
  for (const CBridge* b : on) {
    const GkEdgeRef at{b->m_dParam, b->m_nSpan};
    const double s = GkEdgeLengthBetween(path, nullptr, &at);
    const double half = b->m_dLength / 2 + q.W / 2;
    gaps.push_back({s - half, s + half});
  }
  for (const Stretch& s : FreeStretches(gaps, P, q.T)) AddStretchPiece(out, c, s, P, layer);
}

}  // namespace

int16_t LayerOf(const CToolpath& toolpath) { return static_cast<int16_t>(-toolpath.m_nId); }

bool IsBridgedProfile(const CCurveCamData& cam, int toolpathId) {
  return cam.HasBridgePaths(toolpathId) || (!cam.Bridges().IsEmpty() && cam.HasMainPaths(toolpathId));
}

bool IsBridgedProfile(const CCadEntity& entity, int toolpathId) {
  const CCurveCamData* cam = entity.GetCamData();
  return cam && IsBridgedProfile(*cam, toolpathId);
}

bool NeedsArcFit(const CCurveCamData& cam, double T) {
  return T > kIdentity && !(cam.m_nArcFit && cam.m_dArcFitTolerance >= T);
}

void AddDrillPoint(CRBKCurves& target, CPoint2D at, int16_t layer) {
  CCadEntity& point = *target.AddNew(nullptr);
  point.SetPoint(at.x, at.y, 0, 0, kDrillPointValue, std::string(), 0.0);
  point.m_nLayer = layer;
}

ProfilingDistances GetProfilingDistances(const CToolpath& toolpath, const CRBKCurves& drawing) {
  const bool inch = drawing.IsInch();
  ProfilingDistances q;
  q.T = MmToInchIf(toolpath.m_dTolerance, inch);
  q.W = toolpath.m_MainTool.GetWidthAtDepth(toolpath.m_dFinalDepth, inch);
  q.D = MmToInchIf(toolpath.m_dAllowance + 0.1 * g_Options.m_dTollUnits, inch) + q.W / 2;
  return q;
}

void ComputeProfilingPaths(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  if (!IsProfiledRegion(entity)) return;
  CCurveCamData& cam = *entity.GetCamData(false);
  entity.RemoveMainPaths(toolpath.m_nId);
  entity.RemoveAuxPaths(toolpath.m_nId);
  entity.SetCamPathUnits(drawing);
  const ProfilingDistances q = GetProfilingDistances(toolpath, drawing);
  CRBKCurves list;
  OffsetFittedAwayFromPart(entity, list, q.D, NeedsArcFit(cam, q.T) ? q.T : 0.0);
  AlignPathStarts(entity, list, 2 * (2 * q.T + q.D) + kIdentity);
  OrientLikeSource(entity, list);
  for (int k = 0; k < list.GetSize(); ++k)
    AddTagged(cam.MainPaths(), *list.GetAt(k), LayerOf(toolpath), static_cast<int16_t>(k));
}

bool OffsetFittedAwayFromPart(const CCadEntity& region, CRBKCurves& list, double d, double T) {
  const ToleranceScope fine(std::min(g_dDrawingTolerance, kToolpathSimplification));
  list.RemoveAll();
  const bool made = OffsetRegionAsPolylines(region, list, d, false);
  if (!made || !(T > kIdentity)) return made;
  // Fitting arcs may pull a path towards the part. When a fit at d would, the offset moves T / 2
  // farther from the part and is fitted within T / 4, which keeps it between d and d + T; failing
  // that, the curves whose fit would move towards the part keep their unfitted path at d.
  const CSegmentIndex part = BoundaryIndex(region, std::fabs(d) + 2 * T + 1.0);
  if (FitArcsAwayFromPart(part, list, T, 0.0)) return true;
  CRBKCurves shifted;
  if (OffsetRegionAsPolylines(region, shifted, d + std::copysign(T / 2, d), false) &&
      FitArcsAwayFromPart(part, shifted, T / 4, T / 2)) {
    list.RemoveAll();
    for (int k = 0; k < shifted.GetSize(); ++k)
      list.AddCopy(*shifted.GetAt(k), nullptr, CRBKCurves::kKeepLayer);
  }
  return true;
}

void AlignPathStarts(const CCadEntity& region, CRBKCurves& list, double M) {
  SortClosedByArea(list, true);
  const int n = list.GetSize();
  if (n == 0) return;
  CCadEntity& last = *list.GetAt(n - 1);
  const CPoint2D contourStart = StartOf(region);
  const CPoint2D lastStart = StartOf(last);
  CPoint2D vertex;
  int index = 0;
  if (!(Distance(contourStart, lastStart) < M) &&
      last.FindNearestVertex(contourStart.x, contourStart.y, &vertex, &index, last.GetPath(1)) &&
      Distance(vertex, contourStart) < Distance(lastStart, contourStart))
    RestartClosedPath(last, vertex.x, vertex.y);
  for (int i = 0; i < region.GetIslandCount(); ++i) {
    const CPoint2D islandStart = StartOf(*region.GetIsland(i));
    double best = (M + 1) * 10;
    CCadEntity* chosen = nullptr;
    CPoint2D chosenVertex;
    for (int k = 0; k + 1 < n; ++k) {
      CCadEntity& curve = *list.GetAt(k);
      if (!curve.FindNearestVertex(islandStart.x, islandStart.y, &vertex, &index, curve.GetPath(1))) continue;
      if (Distance(vertex, islandStart) < best) {
        best = Distance(vertex, islandStart);
        chosen = &curve;
        chosenVertex = vertex;
      }
    }
    if (chosen && !(Distance(StartOf(*chosen), islandStart) < M))
      RestartClosedPath(*chosen, chosenVertex.x, chosenVertex.y);
  }
}

void ComputeBridgePaths(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  if (!IsProfiledRegion(entity)) return;
  CCurveCamData& cam = *entity.GetCamData(false);
  entity.RemoveBridgePaths(toolpath.m_nId);
  entity.RemoveAuxPaths(toolpath.m_nId);
  entity.SetCamPathUnits(drawing);
  CBridgeArray& bridges = cam.Bridges();
  if (bridges.IsEmpty()) return;
  const ProfilingDistances q = GetProfilingDistances(toolpath, drawing);
  PlaceForToolpath(bridges, entity, toolpath, drawing);
  const int16_t layer = LayerOf(toolpath);
  const CRBKCurves& main = cam.MainPaths();
  for (int i = 0; i < main.GetSize(); ++i) {
    const CCadEntity& c = *main.GetAt(i);
    if (c.GetLayer() != layer) continue;
    bridges.ClearConsumed();
    std::vector<const CBridge*> on;
    while (const CBridge* b = TakeNextOnCurve(bridges, c.GetId())) on.push_back(b);
    if (on.empty()) {
      AddTagged(cam.BridgePaths(), c, layer, c.m_nColor);
      continue;
    }
    AddBridgePieces(cam.BridgePaths(), c, on, q, layer);
  }
}

void ComputeProfilingPreDrill(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  if (!IsBridgedProfile(entity, toolpath.m_nId)) {
    ComputePreDrillPoints(entity, toolpath, drawing);
    return;
  }
  if (!IsProfiledRegion(entity)) return;
  CCurveCamData& cam = *entity.GetCamData(false);
  entity.RemoveAuxPaths(toolpath.m_nId);
  entity.SetCamPathUnits(drawing);
  if (!toolpath.m_bPreDrillPlunges) return;
  const int16_t layer = LayerOf(toolpath);
  const bool deeper =
      MmToInchIf(toolpath.m_dFinalDepth, drawing.IsInch()) - cam.Bridges().m_dHeight > kIdentity;
  const bool everyPiece = toolpath.m_bPreDrillBridgePlunges != 0;
  const CRBKCurves& main = cam.MainPaths();
  const CRBKCurves& pieces = cam.BridgePaths();
  for (int i = 0; i < main.GetSize(); ++i) {
    const CCadEntity& c = *main.GetAt(i);
    if (c.GetLayer() != layer) continue;
    std::vector<const CCadEntity*> own;
    for (int k = 0; k < pieces.GetSize(); ++k) {
      const CCadEntity& piece = *pieces.GetAt(k);
      if (piece.GetLayer() == layer && piece.m_nColor == c.m_nColor) own.push_back(&piece);
    }
    // A curve without pieces is all tab: a drill at its start would go through one.
    if (own.empty()) continue;
    const CPoint2D start = StartOf(c);
    if (deeper) {
      AddPreDrillPoint(cam, start, layer);
      if (!everyPiece) continue;
    }
    for (const CCadEntity* piece : own) {
      const CPoint2D pieceStart = StartOf(*piece);
      if (!(deeper && Distance(pieceStart, start) < kIdentity)) AddPreDrillPoint(cam, pieceStart, layer);
      if (!everyPiece) break;
    }
  }
}

void ComputePreDrillPoints(CCadEntity& entity, const CToolpath& toolpath, const CRBKCurves& drawing) {
  CCurveCamData* cam = entity.GetCamData(false);
  if (!cam) return;
  entity.RemoveAuxPaths(toolpath.m_nId);
  entity.SetCamPathUnits(drawing);
  if (!toolpath.m_bPreDrillPlunges) return;
  const int16_t layer = LayerOf(toolpath);
  const CRBKCurves& main = cam->MainPaths();
  for (int i = 0; i < main.GetSize(); ++i)
    if (main.GetAt(i)->GetLayer() == layer) AddPreDrillPoint(*cam, StartOf(*main.GetAt(i)), layer);
}
