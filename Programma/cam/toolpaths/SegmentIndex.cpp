// The segment index of nearest-point queries.
#include "cam/toolpaths/SegmentIndex.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "drawing/model/EntityEdge.h"
#include "kernel/GkEdge.h"

std::vector<GkPoint> FlattenedVertices(const GkEdge* path, double chord) {
  std::vector<GkPoint> out;
  // A single point makes no segment.
  if (!CurveToPoints(path, chord, &out) || out.size() < 2) out.clear();
  return out;
}

CSegmentIndex::CSegmentIndex(double radius) : m_dRadius(radius > 0.0 ? radius : 1.0) {}

void CSegmentIndex::AddChain(const std::vector<GkPoint>& points) {
  if (points.size() < 2) return;
  m_starts.reserve(m_starts.size() + points.size() - 1);
  m_ends.reserve(m_ends.size() + points.size() - 1);
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    m_starts.push_back(points[i]);
    m_ends.push_back(points[i + 1]);
  }
  m_bBuilt = false;
}

namespace {

// Distance from p to the segment ab, with the nearest point.
double SegmentDistance(const GkPoint& p, const GkPoint& a, const GkPoint& b, GkPoint* q) {
  const double dx = b.x - a.x, dy = b.y - a.y;
  const double len2 = dx * dx + dy * dy;
  const double t = len2 > 0.0 ? std::clamp(((p.x - a.x) * dx + (p.y - a.y) * dy) / len2, 0.0, 1.0) : 0.0;
  *q = {a.x + t * dx, a.y + t * dy};
  return std::sqrt((p.x - q->x) * (p.x - q->x) + (p.y - q->y) * (p.y - q->y));
}

}  // namespace

double CSegmentIndex::SegmentDistanceTo(const GkPoint& p, size_t s, GkPoint* q) const {
  return SegmentDistance(p, m_starts[s], m_ends[s], q);
}

double CSegmentIndex::Search(const GkPoint& p, double limit, GkPoint* foot) const {
  if (m_starts.empty()) return -1.0;
  if (!m_bBuilt) {
    std::vector<GkBox> boxes(m_starts.size());
    for (size_t s = 0; s < boxes.size(); ++s) {
      GkBoxFromPoint(&boxes[s], &m_starts[s]);
      GkBoxExtend(&boxes[s], &m_ends[s]);
    }
    GkBoxTreeBuildInOrder(&m_tree, std::move(boxes));
    m_bBuilt = true;
    m_nHint = 0;
  }
  // The hint's distance is at least the least one, so a limit just above it loses no answer;
  // boxes beyond it are not opened. The tree is walked in the same order, so among equal
  // distances the same segment gives the foot.
  GkPoint q;
  const double hinted = SegmentDistanceTo(p, m_nHint, &q);
  if (hinted < limit) limit = hinted * (1.0 + 1e-12) + 1e-300;
  double best = -1.0;
  size_t bestSegment = m_nHint;
  const double found = GkBoxTreeNearest(
      &m_tree, &p,
      [&](int32_t s) {
        const double dist = SegmentDistanceTo(p, static_cast<size_t>(s), &q);
        if (dist < limit && (best < 0.0 || dist < best)) {
          best = dist;
          bestSegment = static_cast<size_t>(s);
          if (foot) *foot = q;
        }
        return dist;
      },
      limit);
  m_nHint = bestSegment;
  return found;
}

double CSegmentIndex::Nearest(const GkPoint& p, GkPoint* foot) const {
  GkPoint q;
  const double d = Search(p, m_dRadius, &q);
  if (d < 0.0) return m_dRadius;
  if (foot) *foot = q;
  return d;
}

bool CSegmentIndex::SurelyWithin(const GkPoint& p, double r) const {
  if (!m_bBuilt || m_starts.empty()) return false;
  const double limit = std::min(r, m_dRadius);
  GkPoint q;
  // Any segment nearer than the limit proves the answer; which one is found changes no answer.
  for (const size_t s : {m_nHint, m_nHint + 1, m_nHint - 1}) {
    if (s >= m_starts.size() || !(SegmentDistanceTo(p, s, &q) < limit)) continue;
    m_nHint = s;
    return true;
  }
  return false;
}

bool CSegmentIndex::Within(const GkPoint& p, double r) const {
  if (!(r > 0.0) || m_starts.empty()) return false;
  const double limit = std::min(r, m_dRadius);
  GkPoint q;
  if (m_bBuilt && SegmentDistanceTo(p, m_nHint, &q) < limit) return true;
  return Search(p, limit, nullptr) >= 0.0;
}
