// Finding and rebuilding the rounded corners of a polyline.
#include "drawing/geometry/CornerRounding.h"

#include <cmath>
#include <numbers>

#include "drawing/geometry/PolylineSegments.h"
#include "drawing/model/CadEntity.h"
#include "kernel/GkEdge.h"
#include "kernel/GkPolyPart.h"

namespace {

constexpr double kStraight = 1e-7;
constexpr double kLength = 1e-7;

struct SVec {
  double x, y;
};

// The polyline's vertices and whether it wraps round (closed, at least three segments).
struct SPolyView {
  GkPolyPart* part = nullptr;
  int segments = 0;
  bool closed = false;

  SVec At(int vertex) const { return {part->vertices[3 * vertex], part->vertices[3 * vertex + 1]}; }
  double Bulge(int segment) const { return part->vertices[3 * segment + 2]; }
  // The segment before and after s; -1 past the ends of an open path.
  int Before(int s) const { return s > 0 ? s - 1 : (closed ? segments - 1 : -1); }
  int After(int s) const { return s + 1 < segments ? s + 1 : (closed ? 0 : -1); }
  bool Straight(int s) const { return s >= 0 && std::fabs(Bulge(s)) <= kStraight; }
  // The unit direction of a straight segment; false when it is too short to have one.
  bool Direction(int s, SVec& u) const {
    const SVec a = At(s), b = At(s + 1);
    const double len = std::hypot(b.x - a.x, b.y - a.y);
    if (!(len > kLength)) return false;
    u = {(b.x - a.x) / len, (b.y - a.y) / len};
    return true;
  }
  void Set(int vertex, SVec p) {
    part->vertices[3 * vertex] = p.x;
    part->vertices[3 * vertex + 1] = p.y;
    // The closing vertex and the first one are the same point.
    if (closed && vertex == 0) Set(segments, p);
    if (closed && vertex == segments) {
      part->vertices[0] = p.x;
      part->vertices[1] = p.y;
    }
  }
};

bool ViewOf(CCadEntity& e, SPolyView& view) {
  view.part = SinglePolyPart(e.GetPath(1));
  if (!view.part || view.part->count < 3) return false;
  view.segments = view.part->count - 1;
  const SVec first = view.At(0), last = view.At(view.segments);
  view.closed =
      view.segments >= 3 && std::fabs(first.x - last.x) < kLength && std::fabs(first.y - last.y) < kLength;
  return true;
}

double Turn(SVec a, SVec b) { return std::atan2(a.x * b.y - a.y * b.x, a.x * b.x + a.y * b.y); }
SVec Rotated(SVec u, double angle) {
  const double c = std::cos(angle), s = std::sin(angle);
  return {u.x * c - u.y * s, u.x * s + u.y * c};
}

}  // namespace

std::vector<SRoundedCorner> FindRoundedCorners(CCadEntity& e, double angleTol) {
  std::vector<SRoundedCorner> corners;
  SPolyView v;
  if (!ViewOf(e, v)) return corners;
  for (int s = 0; s < v.segments; ++s) {
    const double b = v.Bulge(s);
    const int before = v.Before(s), after = v.After(s);
    if (std::fabs(b) <= kStraight || !v.Straight(before) || !v.Straight(after)) continue;
    SVec in, out;
    if (!v.Direction(before, in) || !v.Direction(after, out)) continue;
    const SVec a = v.At(s), c = v.At(s + 1);
    const double chord = std::hypot(c.x - a.x, c.y - a.y);
    if (!(chord > kLength)) continue;
    // The arc leaves its chord by half its sweep on either side.
    const double sweep = 4.0 * std::atan(b);
    const SVec u = {(c.x - a.x) / chord, (c.y - a.y) / chord};
    if (std::fabs(Turn(in, Rotated(u, -sweep / 2))) > angleTol ||
        std::fabs(Turn(Rotated(u, sweep / 2), out)) > angleTol)
      continue;
    corners.push_back({s, chord / (2.0 * std::sin(std::fabs(sweep) / 2))});
  }
  return corners;
}

int RoundCorners(CCadEntity& e, const std::vector<SRoundedCorner>& corners) {
  SPolyView v;
  if (!ViewOf(e, v)) return 0;
  int changed = 0;
  for (const SRoundedCorner& corner : corners) {
    const int s = corner.segment, before = v.Before(s), after = v.After(s);
    if (s < 0 || s >= v.segments || !v.Straight(before) || !v.Straight(after) || before == after) continue;
    if (!std::isfinite(corner.radius) || !(corner.radius > kLength)) continue;
    SVec in, out;
    if (!v.Direction(before, in) || !v.Direction(after, out)) continue;
    const double turn = Turn(in, out);
    const double sine = in.x * out.y - in.y * out.x;
    if (std::fabs(sine) < 1e-9 || std::fabs(turn) >= std::numbers::pi - 1e-9) continue;
    // The corner: where the incoming line from its start meets the outgoing line through its end.
    const SVec p = v.At(before), q = v.At(after + 1);
    const double t = ((q.x - p.x) * out.y - (q.y - p.y) * out.x) / sine;
    const SVec x = {p.x + t * in.x, p.y + t * in.y};
    const double reach = corner.radius * std::tan(std::fabs(turn) / 2);
    const double room = (q.x - x.x) * out.x + (q.y - x.y) * out.y;
    if (!(t - reach > kLength) || !(room - reach > kLength)) continue;
    const SVec t1 = {x.x - reach * in.x, x.y - reach * in.y};
    const SVec t2 = {x.x + reach * out.x, x.y + reach * out.y};
    if (!std::isfinite(t1.x) || !std::isfinite(t1.y) || !std::isfinite(t2.x) || !std::isfinite(t2.y))
      continue;
    v.Set(s, t1);
    v.Set(s + 1, t2);
    v.part->vertices[3 * s + 2] = std::tan(turn / 4);
    ++changed;
  }
  if (changed) {
    GkEdgeUpdateBox(e.GetPath(1));
    e.InvalidateCaches();
  }
  return changed;
}
