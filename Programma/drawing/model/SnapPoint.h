// CSnapPoint: one object-snap candidate: the snapped point, the kind bit, its entity, its expiry
// and the two guides that end at the point (extensions and extended intersections), which the
// snap marker draws; CSnapPointList, the expiring candidates of a drawing; and the kept-nearest
// rule that snap and grip searches share.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

// Kind bits whose markers also draw their two guides.
inline constexpr int SNAP_END_POINT = 1;
inline constexpr int SNAP_MID_POINT = 2;
inline constexpr int SNAP_CENTER = 4;
inline constexpr int SNAP_QUADRANT = 8;
inline constexpr int SNAP_INTERSECTION = 16;
inline constexpr int SNAP_PERPENDICULAR = 32;
inline constexpr int SNAP_TANGENT = 64;
inline constexpr int SNAP_NEAREST = 128;
inline constexpr int SNAP_EXTENDED_INTERSECTION = 256;
inline constexpr int SNAP_EXTENDED_SELF_INTERSECTION = 512;
inline constexpr int SNAP_NODE = 1024;
inline constexpr int SNAP_INSERTION = 2048;
inline constexpr int SNAP_VERTEX = 4096;
inline constexpr int SNAP_EXTENSION = 8192;
inline constexpr int SNAP_PARALLEL = 16384;
inline constexpr int SNAP_DEFERRED_PERPENDICULAR = 32768;
inline constexpr int SNAP_DEFERRED_TANGENT = 65536;

struct CSnapPoint {
  double x = 0.0;
  double y = 0.0;
  // One bit of the snap kinds ("1" end point, "2" mid point, ... "65536").
  int kind = 0;
  // Id of the entity that produced the candidate (1 for extensions and parallels).
  int entity = 0;
  // Seconds of the list's clock at which Purge removes the candidate.
  int64_t expiry = 0;
  // Nonzero when the guide is an arc around its centre, otherwise a straight line.
  int firstGuideIsArc = 0;
  int secondGuideIsArc = 0;
  double guide1X = 0.0, guide1Y = 0.0;
  double guide2X = 0.0, guide2Y = 0.0;
  double centre1X = 0.0, centre1Y = 0.0;
  double centre2X = 0.0, centre2Y = 0.0;
};

// The guide words and points of a candidate, zero for the candidates of one entity.
struct CSnapGuides {
  int firstGuideIsArc = 0, secondGuideIsArc = 0;
  double guide1X = 0.0, guide1Y = 0.0, guide2X = 0.0, guide2Y = 0.0;
  double centre1X = 0.0, centre1Y = 0.0, centre2X = 0.0, centre2Y = 0.0;
};

// The candidates in insertion order, owned. A kind has one candidate per entity with the option
// "AbilitaMultiOSnap" on, one in all with it off. Candidates live the option's snap life (the
// long one for centres and extended intersections, an hour for a new parallel) on the list's
// clock, seconds since an epoch.
class CSnapPointList {
 public:
  using Clock = std::function<int64_t()>;
  // A null clock reads the system calendar time.
  explicit CSnapPointList(Clock clock = nullptr);

  int GetSize() const { return static_cast<int>(m_points.size()); }
  // Null out of range.
  const CSnapPoint* GetAt(int index) const;
  // Adds the candidate or updates the stored one of its kind (and entity): the kinds replaced only
  // by a nearer point keep a stored one nearer the cursor; an equal distance replaces. A move by
  // more than the curve tolerance sets the changed flag. The index stored at, or -1 when nothing
  // was stored (also for an infinite coordinate).
  int AddCandidate(double cursorX, double cursorY, double x, double y, int kind, int entity,
                   const CSnapGuides& guides = {});
  int FindKind(int kind, int entity) const;
  // The candidate strictly nearer to (x, y) than the limit and every earlier one, parallels
  // skipped: (x, y), kind and entity take it. False, all but kind (0) untouched, when none.
  bool FindNearest(double& x, double& y, double limit, int* kind, int* entity) const;
  // Removes every candidate whose expiry has been reached.
  void Purge();
  void RemoveParallel();
  // Both set the changed flag.
  void RemoveAt(int index);
  void RemoveAll();
  bool IsChanged() const { return m_bChanged != 0; }
  void SetChanged(bool changed) { m_bChanged = changed ? 1 : 0; }

 private:
  int64_t Now() const;
  int64_t LifeOf(int kind) const;

  std::vector<std::unique_ptr<CSnapPoint>> m_points;
  int32_t m_bChanged = 0;
  Clock m_clock;
};

// The display text of a kind bit; empty for any other value.
std::string GetSnapKindName(int kind);

// Keeps the candidate (cx, cy) when it passes the aperture box about the cursor (aperture > 0:
// x and y each within it) and its squared distance to the cursor is strictly below `best`, which
// then takes that distance; (outX, outY) receive the candidate. True when kept.
bool KeepNearestSnap(double aperture, double cx, double cy, double cursorX, double cursorY, double& best,
                     double* outX, double* outY);
