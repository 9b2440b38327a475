// The object-snap search over a drawing at a mouse move: the per-entity snaps of a bounded batch
// of entities, and the snaps that involve several entities or the entity being drawn
// (intersection, extended intersection, extended self-intersection, extension, parallel).
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

class CCadEntity;
class CRBKCurves;
class CSnapSwitches;

// The state the search keeps between calls; each searching view owns one. Entity indexes are -1
// for none; -2 stands for the entity being drawn.
struct CSnapSearchState {
  // Milliseconds of a monotonic clock; null reads the steady clock.
  using Clock = std::function<int64_t()>;

  // An entity (and for parallels a segment of it) must be hovered for more than 500 ms before it
  // is acquired.
  struct Hover {
    int entity = -1;
    int segment = -1;
    int acquiredEntity = -1;
    int acquiredSegment = -1;
    bool timing = false;
    int64_t start = 0;
    // One hover report of the candidate; true when it becomes the acquired one now.
    bool Track(int candidateEntity, int candidateSegment, int64_t now);
    void Release() { acquiredEntity = acquiredSegment = -1; }
  };

  int resume = 0;
  int extendedPrevious = -1;
  double extendedPreviousX = 0.0, extendedPreviousY = 0.0;
  int selfPrevious = -1;
  double selfPreviousX = 0.0, selfPreviousY = 0.0;
  Hover extension;
  Hover parallel;
  Clock clock;

  // Everything back to the start values; the clock stays.
  void Reset();
  int64_t Now() const;
};

// Scans at most 500 drawn, live entities from one before where the previous call stopped,
// filling the drawing's snap list, then runs the snaps of the entity being drawn (null: none).
// deferred passes through to the per-entity snaps. 0 at once for mode 0 or when the switches'
// object-snap kinds are 0; otherwise nonzero when any step kept a point. among: the ascending
// indexes of the entities that can lie within three apertures of the cursor (a spatial index's
// candidates); the scan and the entities under the cursor are then taken from them only. state
// carries the resume position and the hover timing from the caller's previous call.
int FindSnapPoints(CSnapSearchState& state, CRBKCurves& drawing, double x, double y, double aperture,
                   int mode, double lastX, double lastY, const CCadEntity* drawn, int deferred,
                   const CSnapSwitches* switches, const std::vector<int>* among = nullptr);
