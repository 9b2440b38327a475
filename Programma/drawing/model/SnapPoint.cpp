// The object-snap candidate list with its add-or-replace rule and expiry, the kind names and the
// kept-nearest rule of snap candidates and grips.
#include "drawing/model/SnapPoint.h"

#include <chrono>
#include <cmath>
#include <limits>
#include <utility>

#include "platform/StringTable.h"
#include "shell/Globals.h"

namespace {

// Kinds whose stored candidate is replaced only by a point at most as far from the cursor.
bool ReplacedOnlyByNearer(int kind) {
  // Kinds that reach the default, such as centre, perpendicular or parallel, take the newest point
  // however far it lies from the cursor.
  switch (kind) {
    case SNAP_END_POINT:
    case SNAP_MID_POINT:
    case SNAP_QUADRANT:
    case SNAP_INTERSECTION:
    case SNAP_TANGENT:
    case SNAP_NEAREST:
    case SNAP_NODE:
    case SNAP_INSERTION:
    case SNAP_VERTEX:
      return true;
    default:
      return false;
  }
}

// Turning NaN and overflow into infinity keeps the comparison in AddCandidate meaningful: a new
// point without a finite distance cannot displace a stored one that has one, while a stored point
// without one gives way.
double DistanceOrInfinity(double ax, double ay, double bx, double by) {
  const double d = std::hypot(ax - bx, ay - by);
  return std::isfinite(d) ? d : std::numeric_limits<double>::infinity();
}

// In seconds, as Now() counts them, so one hour.
constexpr int64_t kParallelLife = 3600;

}  // namespace

CSnapPointList::CSnapPointList(Clock clock) : m_clock(std::move(clock)) {}

// A clock handed to the constructor replaces the system clock. It has to count seconds as well,
// since the lifetimes are added to its value.
int64_t CSnapPointList::Now() const {
  if (m_clock) return m_clock();
  return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

int64_t CSnapPointList::LifeOf(int kind) const {
  const bool longLived =
      kind == SNAP_CENTER || kind == SNAP_EXTENDED_INTERSECTION || kind == SNAP_EXTENDED_SELF_INTERSECTION;
  return longLived ? g_Options.m_nOSnapElementsLifeSecondsFar : g_Options.m_nOSnapElementsLifeSeconds;
}

const CSnapPoint* CSnapPointList::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_points[static_cast<size_t>(index)].get() : nullptr;
}

// Defines what counts as the same candidate: with multiple snaps off there is one slot per kind,
// whatever the entity; with them on, one per kind and entity.
int CSnapPointList::FindKind(int kind, int entity) const {
  const bool multi = g_Options.m_nMultiOSnap != 0;
  for (int i = 0; i < GetSize(); ++i) {
    const CSnapPoint& p = *m_points[static_cast<size_t>(i)];
    if (p.kind == kind && (!multi || p.entity == entity)) return i;
  }
  return -1;
}

// Returns the index of the added or refreshed candidate, or -1 when the point is infinite or a
// nearer one is kept.
int CSnapPointList::AddCandidate(double cursorX, double cursorY, double x, double y, int kind, int entity,
                                 const CSnapGuides& guides) {
  if (std::isinf(x) || std::isinf(y)) return -1;
  auto fill = [&](CSnapPoint& p) {
    p.x = x;
    p.y = y;
    p.entity = entity;
    p.firstGuideIsArc = guides.firstGuideIsArc;
    p.secondGuideIsArc = guides.secondGuideIsArc;
    p.guide1X = guides.guide1X, p.guide1Y = guides.guide1Y;
    p.guide2X = guides.guide2X, p.guide2Y = guides.guide2Y;
    p.centre1X = guides.centre1X, p.centre1Y = guides.centre1Y;
    p.centre2X = guides.centre2X, p.centre2Y = guides.centre2Y;
  };
  const int at = FindKind(kind, entity);
  if (at < 0) {
    auto p = std::make_unique<CSnapPoint>();
    p->kind = kind;
    fill(*p);
    p->expiry = Now() + (kind == SNAP_PARALLEL ? kParallelLife : LifeOf(kind));
    m_points.push_back(std::move(p));
    m_bChanged = 1;
    return GetSize() - 1;
  }
  CSnapPoint& p = *m_points[static_cast<size_t>(at)];
  // Both distances are measured from the present cursor position, not from where it was when the
  // stored point was found. If the stored end point is 5 away, a new one at 6 is refused, while
  // one at 5 or less replaces it.
  if (ReplacedOnlyByNearer(kind) &&
      DistanceOrInfinity(cursorX, cursorY, x, y) > DistanceOrInfinity(cursorX, cursorY, p.x, p.y))
    return -1;
  const double tol = g_dDrawingTolerance;
  // This must be compared before fill overwrites the stored position. Finding the same point again
  // then extends its life without marking the list as changed.
  if (std::fabs(x - p.x) > tol || std::fabs(y - p.y) > tol) m_bChanged = 1;
  fill(p);
  p.expiry = Now() + LifeOf(kind);
  return at;
}

// On entry x and y hold the position to search from; on success they become the snap point. On
// failure they and the entity are left alone and only the kind is set to 0.
bool CSnapPointList::FindNearest(double& x, double& y, double limit, int* kind, int* entity) const {
  *kind = 0;
  double best = limit;
  const CSnapPoint* found = nullptr;
  for (const auto& p : m_points) {
    // Parallel candidates are never offered as a nearest point.
    if (p->kind == SNAP_PARALLEL) continue;
    const double d = std::hypot(p->x - x, p->y - y);
    // The strict comparison leaves out a point exactly at the limit, and of two equally near
    // points the earlier one wins.
    if (d < best) {
      best = d;
      found = p.get();
    }
  }
  if (!found) return false;
  x = found->x;
  y = found->y;
  *kind = found->kind;
  *entity = found->entity;
  return true;
}

void CSnapPointList::Purge() {
  const int64_t now = Now();
  // Going backwards keeps the indexes still to be visited valid while entries are erased. A
  // candidate whose expiry equals the current second is already removed.
  for (int i = GetSize() - 1; i >= 0; --i)
    if (m_points[static_cast<size_t>(i)]->expiry <= now) RemoveAt(i);
}

// Removes at most one entry, the first parallel candidate whose entity is 1; parallel candidates
// with another entity stay.
void CSnapPointList::RemoveParallel() {
  for (int i = 0; i < GetSize(); ++i) {
    const CSnapPoint& p = *m_points[static_cast<size_t>(i)];
    if (p.kind == SNAP_PARALLEL && p.entity == 1) {
      RemoveAt(i);
      return;
    }
  }
}

void CSnapPointList::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) m_points.erase(m_points.begin() + index);
  m_bChanged = 1;
}

void CSnapPointList::RemoveAll() {
  m_points.clear();
  m_bChanged = 1;
}

// A kind that is not in the table gives an empty string.
std::string GetSnapKindName(int kind) {
  static constexpr struct {
    int kind;
    unsigned id;
  } kNames[] = {{SNAP_END_POINT, 63339},
                {SNAP_MID_POINT, 63340},
                {SNAP_CENTER, 63341},
                {SNAP_QUADRANT, 63342},
                {SNAP_INTERSECTION, 63343},
                {SNAP_PERPENDICULAR, 63344},
                {SNAP_TANGENT, 63345},
                {SNAP_NEAREST, 63346},
                {SNAP_EXTENDED_INTERSECTION, 63347},
                {SNAP_EXTENDED_SELF_INTERSECTION, 63348},
                {SNAP_NODE, 63349},
                {SNAP_INSERTION, 63350},
                {SNAP_VERTEX, 63351},
                {SNAP_EXTENSION, 63352},
                {SNAP_PARALLEL, 63353},
                {SNAP_DEFERRED_PERPENDICULAR, 64024},
                {SNAP_DEFERRED_TANGENT, 64023}};
  for (const auto& n : kNames)
    if (n.kind == kind) return platform::LoadString(n.id);
  return {};
}

// The running best is a squared distance, so the caller must start it with a squared limit or a
// very large value, and pass the same variable for each candidate.
bool KeepNearestSnap(double aperture, double cx, double cy, double cursorX, double cursorY, double& best,
                     double* outX, double* outY) {
  // The aperture is a square around the cursor, and zero or less switches it off. With aperture 5,
  // an offset of (4, 4) passes although it is about 5.66 away, and is then compared as 32.
  if (aperture > 0.0 && (std::fabs(cx - cursorX) > aperture || std::fabs(cy - cursorY) > aperture))
    return false;
  const double d2 = (cx - cursorX) * (cx - cursorX) + (cy - cursorY) * (cy - cursorY);
  // Written as a negation so that a NaN distance is refused too; on a tie the earlier candidate
  // stays.
  if (!(d2 < best)) return false;
  best = d2;
  *outX = cx;
  *outY = cy;
  return true;
}
