// The item sorts of a toolpath and the generation dispatch of its generated curves.
#include <cmath>
#include <limits>

#include "cam/toolpaths/AlongVector.h"
#include "cam/toolpaths/AreaClearance.h"
#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/UserMessages.h"

namespace {

// The item's entity when it takes part in generation: present, live and with CAM data.
CCadEntity* GeneratedItem(const CRBKCurves& drawing, uint32_t id) {
  CCadEntity* e = drawing.FindById(static_cast<int32_t>(id));
  return e && !e->IsDeleted() && e->GetCamData() ? e : nullptr;
}

}  // namespace

// Selection sort driven by choose, which gets the items still waiting and answers with an index to
// append next, or with -(i + 1) to drop candidate i from the toolpath. Each round erases exactly
// one candidate, so the loop ends after as many rounds as there were items, and choose is never
// called with an empty list.
template <class Choose>
int CToolpath::SortItems(Choose choose) {
  // Returns before anything is dropped, so a single item whose entity is missing stays in the
  // list.
  if (m_Items.size() < 2) return kSortTooFewItems;
  const std::vector<uint32_t> before = m_Items;
  std::vector<uint32_t> candidates = m_Items;
  m_Items.clear();
  while (!candidates.empty()) {
    const int chosen = choose(candidates);
    if (chosen >= 0) m_Items.push_back(candidates[static_cast<size_t>(chosen)]);
    // Undoes the coding of a dropped index: for -3 it erases 3 - 1 = 2, the third candidate. The
    // coding starts at -1 because 0 is already a valid choice.
    candidates.erase(candidates.begin() + (chosen >= 0 ? chosen : -chosen - 1));
  }
  return ItemsDiffer(before) ? kSortChanged : kSortUnchanged;
}

namespace {

// The index of the candidate with the smallest key (ties: the earlier one); -(i + 1) for the
// first candidate i whose key cannot be had, which the sort then drops.
template <class Key>
int Smallest(const std::vector<uint32_t>& candidates, Key key) {
  int best = 0;
  double bestKey = std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < candidates.size(); ++i) {
    double k = 0.0;
    // The scan stops here and gives up the best found so far. Nothing is lost, since the sort
    // erases this candidate and scans the remaining ones again in its next round.
    if (!key(candidates[i], &k)) return -static_cast<int>(i) - 1;
    // The first candidate is taken whatever its key, so best and bestKey always belong together.
    // The strict comparison leaves equal keys in their previous order.
    if (i == 0 || k < bestKey) {
      best = static_cast<int>(i);
      bestKey = k;
    }
  }
  return best;
}

}  // namespace

// The key is the area of the entity's bounding box, so a contour lying within another normally
// comes first: a 10 x 5 box (50) goes before the 20 x 20 box (400) around it. Containment itself
// is not tested, so unrelated contours are ordered by size as well.
int CToolpath::SortInnerFirst(const CRBKCurves& drawing) {
  return SortItems([&drawing](const std::vector<uint32_t>& candidates) {
    return Smallest(candidates, [&drawing](uint32_t id, double* key) {
      const CCadEntity* e = drawing.FindById(static_cast<int32_t>(id));
      // An item without an entity has no box and is dropped from the toolpath by the sort.
      if (!e) return false;
      const CExtents2D box = e->GetExtents();
      *key = box.Width() * box.Height();
      return true;
    });
  });
}

// The key never fails, so this order drops nothing. Through the signed reading an id of 0xFFFFFFFF
// counts as -1 and comes before id 1.
int CToolpath::SortById(const CRBKCurves&) {
  // The id itself is the key, read as a signed 32-bit integer: the drawing is not consulted and an
  // item whose entity is missing keeps its place in the order.
  return SortItems([](const std::vector<uint32_t>& candidates) {
    return Smallest(candidates, [](uint32_t id, double* key) {
      *key = static_cast<int32_t>(id);
      return true;
    });
  });
}

// Greedy nearest-neighbour order: from the current position the item with the closest start point
// is taken, and its end point becomes the new position. With home at 0,0, A running from 10,0 to
// 50,0, B starting at 12,0 and C at 49,0, A comes first and then C, 1 away from A's end. The
// result depends on each step alone and need not be the shortest total travel.
int CToolpath::SortNearest(const CRBKCurves& drawing) {
  const bool inch = drawing.IsInch();
  // The home position is converted for an inch drawing so that it can be measured against the
  // entities' points, which are in drawing units.
  CPoint2D current(MmToInchIf(m_dHomeX, inch), MmToInchIf(m_dHomeY, inch));
  return SortItems([&](const std::vector<uint32_t>& candidates) {
    const int chosen = Smallest(candidates, [&](uint32_t id, double* key) {
      const CCadEntity* e = drawing.FindById(static_cast<int32_t>(id));
      CPoint2D start;
      // An entity that has no start point for this toolpath is dropped just like a missing one.
      if (!e || !e->GetToolpathEndPoint(0, m_nId, &start)) return false;
      *key = std::hypot(start.x - current.x, start.y - current.y);
      return true;
    });
    // The position moves only when an item was really taken; after a drop the next round measures
    // from the same point. A choice of 0 or more means every candidate gave its key in this scan,
    // so the entity looked up here exists.
    if (chosen >= 0)
      drawing.FindById(static_cast<int32_t>(candidates[static_cast<size_t>(chosen)]))
          ->GetToolpathEndPoint(1, m_nId, &current);
    return chosen;
  });
}

// Profiling and area clearance need a single tool, not a tool group, with a diameter above zero;
// the other kinds need only valid values. The negated comparison also turns away a diameter that
// is not a number.
bool CToolpath::CanGenerate(const CRBKCurves& drawing) const {
  if (!HasValidValues()) return false;
  const bool clearance = m_nKind == kToolpathAreaClearance;
  if ((m_nKind == kToolpathProfiling || clearance) &&
      (m_MainTool.m_nType == kToolGroup || !(m_MainTool.m_dDiameter > 0.0)))
    return false;
  // The stepover is tested first, so the bound on the passes is never asked for with a stepover of
  // zero or less.
  return !clearance || (m_MainTool.m_dStepover > 0.0 && ClearancePassesBounded(drawing));
}

// With force every item is computed anew; without it only items that have no main paths yet.
// Whether the toolpath can be generated is decided once for all items, and the result is true even
// when nothing was computed.
bool CToolpath::GenerateMainPaths(CRBKCurves& drawing, bool force) {
  platform::WaitCursor wait;
  const bool computable = CanGenerate(drawing);
  for (const uint32_t id : m_Items) {
    CCadEntity* e = GeneratedItem(drawing, id);
    if (!e) continue;
    // A toolpath that cannot be generated loses its old paths even without force, so no paths from
    // earlier settings remain. Bridge and auxiliary paths go together with the main paths they
    // accompany.
    if (force || !computable) {
      e->RemoveMainPaths(m_nId);
      e->RemoveBridgePaths(m_nId);
      e->RemoveAuxPaths(m_nId);
    } else if (e->HasMainPaths(m_nId)) {
      continue;
    }
    if (!computable) continue;
    switch (m_nKind) {
      case kToolpathProfiling:
        ComputeProfilingPaths(*e, *this, drawing);
        break;
      case kToolpathAreaClearance:
        if (m_nAreaPattern == 0)
          ComputeRasterClearance(*e, *this, drawing);
        else
          ComputeRingClearance(*e, *this, drawing);
        break;
      case kToolpathAlongVector:
        ComputeAlongVectorPaths(*e, *this, drawing);
        break;
      case kToolpathDrilling:
        ComputeDrillPoints(*e, *this, drawing);
        break;
      // For other kinds nothing is computed, though the removal above has already been done.
      default:
        break;
    }
  }
  return true;
}

// Only profiling has bridge paths here; other kinds report success with nothing touched.
bool CToolpath::GenerateBridgePaths(CRBKCurves& drawing, bool force) {
  if (m_nKind != kToolpathProfiling) return true;
  platform::WaitCursor wait;
  for (const uint32_t id : m_Items) {
    CCadEntity* e = GeneratedItem(drawing, id);
    if (!e) continue;
    // The auxiliary paths are removed along with the bridges, while the main paths stay as they
    // are.
    if (force) {
      e->RemoveBridgePaths(m_nId);
      e->RemoveAuxPaths(m_nId);
    } else if (e->HasBridgePaths(m_nId)) {
      continue;
    }
    ComputeBridgePaths(*e, *this, drawing);
  }
  return true;
}

// The last of the three steps: force removes only the auxiliary paths and leaves main and bridge
// paths alone. Profiling has its own pre-drill computation, and every other kind shares the second
// one.
bool CToolpath::GenerateAuxPaths(CRBKCurves& drawing, bool force) {
  platform::WaitCursor wait;
  for (const uint32_t id : m_Items) {
    CCadEntity* e = GeneratedItem(drawing, id);
    if (!e) continue;
    if (force)
      e->RemoveAuxPaths(m_nId);
    else if (e->HasAuxPaths(m_nId))
      continue;
    if (m_nKind == kToolpathProfiling)
      ComputeProfilingPreDrill(*e, *this, drawing);
    else
      ComputePreDrillPoints(*e, *this, drawing);
  }
  return true;
}
