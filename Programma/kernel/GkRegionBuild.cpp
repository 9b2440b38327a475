// Regions from profiles: choosing the outer profile, nesting by rightmost reach, nesting offset results.
#include "kernel/GkRegionBuild.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/GkBoxTree.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkProfileMeasure.h"

namespace {

GkProfile* ProfileOf(const GkNestRecord* r) { return r->pos.elem->profile; }

// Keys that order every record, not-a-number ones last.
double ReachKey(const GkNestRecord* r) { return r->reach == r->reach ? r->reach : -HUGE_VAL; }
double AreaKey(const GkNestRecord* r) { return r->area == r->area ? r->area : 0.0; }

// Turns a closed profile by the sign of its area. A profile too small for GkProfileOrientation to name still
// runs one way, and turning it by that name would make a small region a hole.
void OrientBySign(GkProfile* p, bool counterClockwise) {
  const double area = GkProfileArea(p);
  if (area != 0.0 && (area > 0.0) != counterClockwise) GkProfileReverse(p);
}

// Records of the closed profiles of the list, in nesting order (GkNestSortRecords).
std::vector<GkNestRecord> MakeRecords(GkList* profiles) {
  std::vector<GkNestRecord> records;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    if (!GkProfileUpdateClosed(p)) continue;
    GkProfileUpdateBox(p);
    GkNestRecord r{0.0, {nullptr, {0.0, 0}}, 0, 0, 0.0};
    // One walk gives the rightmost position and the area (whose sign is IsCcw's answer).
    r.reach = GkProfileRightmostAndArea(p, &r.pos, &r.area);
    r.ccw = r.area > 0.0 ? 1 : 0;
    if (!r.pos.elem) break;
    records.push_back(r);
  }
  std::vector<GkNestRecord*> order(records.size());
  for (size_t i = 0; i < records.size(); ++i) order[i] = &records[i];
  GkNestSortRecords(order.data(), order.size());
  std::vector<GkNestRecord> sorted;
  sorted.reserve(records.size());
  for (GkNestRecord* r : order) sorted.push_back(*r);
  return sorted;
}

// The records of one nesting in order, a tree over their profiles' boxes, and which are still open. Record
// i is item i of the tree: a query answers in record order.
class NestSet {
 public:
  explicit NestSet(GkList* profiles) : m_profiles(profiles), m_records(MakeRecords(profiles)) {
    m_open.assign(m_records.size(), 1);
    std::vector<GkBox> boxes;
    boxes.reserve(m_records.size());
    for (const GkNestRecord& r : m_records) {
      m_owners.push_back(ProfileOf(&r));
      boxes.push_back(m_owners.back()->box);
    }
    // A few records are compared box by box; the tree pays from a few dozen.
    if (m_records.size() > kFewRecords) GkBoxTreeBuild(&m_tree, std::move(boxes));
  }
  // Profiles taken by the nesting leave the list in one walk (compared by address only: some are freed).
  ~NestSet() {
    std::vector<const GkProfile*> taken;
    for (size_t i = 0; i < m_records.size(); ++i)
      if (!m_open[i]) taken.push_back(m_owners[i]);
    std::sort(taken.begin(), taken.end());
    for (GkListNode* n = GkListFirst(m_profiles); n;) {
      GkListNode* next = n->next;
      if (std::binary_search(taken.begin(), taken.end(), static_cast<const GkProfile*>(n->data)))
        GkListRemoveNode(m_profiles, n);
      n = next;
    }
  }
  NestSet(const NestSet&) = delete;
  NestSet& operator=(const NestSet&) = delete;

  size_t Count() const { return m_records.size(); }
  bool Open(size_t i) const { return m_open[i] != 0; }
  GkNestRecord& Record(size_t i) { return m_records[i]; }
  // Closes the record: its profile leaves the list (when the set ends) and belongs to the caller.
  GkProfile* Take(size_t i) {
    m_open[i] = 0;
    return m_owners[i];
  }
  // The open records after first whose profile boxes come within margin of the box, in record order.
  const std::vector<int32_t>& Near(const GkBox& box, double margin, size_t first) {
    const GkBox wide{box.xmin - margin, box.ymin - margin, box.xmax + margin, box.ymax + margin};
    m_near.clear();
    if (m_records.size() <= kFewRecords) {
      for (size_t i = first + 1; i < m_records.size(); ++i)
        if (m_open[i] && GkBoxesOverlap(&m_owners[i]->box, &wide)) m_near.push_back(static_cast<int32_t>(i));
      return m_near;
    }
    m_hits.clear();
    GkBoxTreeQuery(&m_tree, &wide, &m_hits);
    for (const int32_t i : m_hits)
      if (static_cast<size_t>(i) > first && m_open[static_cast<size_t>(i)]) m_near.push_back(i);
    return m_near;
  }
  // Every open record after first, in record order.
  const std::vector<int32_t>& AllAfter(size_t first) {
    m_near.clear();
    for (size_t i = first + 1; i < m_records.size(); ++i)
      if (m_open[i]) m_near.push_back(static_cast<int32_t>(i));
    return m_near;
  }

 private:
  static constexpr size_t kFewRecords = 16;
  GkList* m_profiles;
  std::vector<GkNestRecord> m_records;
  std::vector<GkProfile*> m_owners;  // each record's profile
  std::vector<unsigned char> m_open;
  GkBoxTree m_tree;
  std::vector<int32_t> m_hits, m_near;
};

}  // namespace

bool GkNestInOrder(const GkNestRecord* a, const GkNestRecord* b) {
  const double tol = g_dGkTolerance;
  if (std::fabs(a->reach - b->reach) > tol) return a->reach > b->reach;
  if (std::fabs(std::fabs(a->area) - std::fabs(b->area)) > tol) return a->area > b->area;
  return a->ccw != 0;
}

void GkNestSortRecords(GkNestRecord** records, size_t count) {
  const double tol = g_dGkTolerance;
  struct Item {
    GkNestRecord* rec;
    size_t index;  // place in the input: ties keep it
  };
  std::vector<Item> items(count);
  for (size_t i = 0; i < count; ++i) items[i] = {records[i], i};
  const auto byIndex = [](const Item& a, const Item& b) { return a.index < b.index; };
  std::stable_sort(items.begin(), items.end(),
                   [](const Item& a, const Item& b) { return ReachKey(a.rec) > ReachKey(b.rec); });
  // Runs of reaches each within the tolerance of the next are one tie: inside them the area decides, larger
  // signed area first; areas of one sign within the tolerance of the next tie again, and keep the input
  // order (counter-clockwise ones come first of a tie between the signs, as their area is the larger).
  // The end of the run from i (before end) whose neighbours are tied.
  const auto runEnd = [&](size_t i, size_t end, const auto& tied) {
    size_t j = i + 1;
    while (j < end && tied(items[j - 1], items[j])) ++j;
    return j;
  };
  const auto sortRun = [&](size_t i, size_t j, const auto& less) {
    std::stable_sort(items.begin() + static_cast<std::ptrdiff_t>(i),
                     items.begin() + static_cast<std::ptrdiff_t>(j), less);
  };
  const auto reachTied = [&](const Item& a, const Item& b) {
    return ReachKey(a.rec) - ReachKey(b.rec) <= tol;
  };
  const auto areaTied = [&](const Item& a, const Item& b) {
    return a.rec->ccw == b.rec->ccw && std::fabs(AreaKey(a.rec) - AreaKey(b.rec)) <= tol;
  };
  for (size_t i = 0; i < count;) {
    const size_t j = runEnd(i, count, reachTied);
    if (j - i > 1) {
      sortRun(i, j, byIndex);
      sortRun(i, j, [](const Item& a, const Item& b) { return AreaKey(a.rec) > AreaKey(b.rec); });
      for (size_t k = i; k < j;) {
        const size_t m = runEnd(k, j, areaTied);
        if (m - k > 1) sortRun(k, m, byIndex);
        k = m;
      }
    }
    i = j;
  }
  for (size_t i = 0; i < count; ++i) records[i] = items[i].rec;
}

namespace {

// Where the point lies against the profile's area: GK_SIDE_MATERIAL within it, GK_SIDE_OTHER outside,
// whichever way the profile runs (GkProfileSide swaps the sides of a profile too small to have an
// orientation).
int AreaSide(const GkProfile* profile, const GkPoint* point) {
  // Outside the box (kept by MakeRecords) is outside: most pairs of profiles are settled without a ray.
  const GkBox& b = profile->box;
  const double tol = g_dGkTolerance;
  if (b.xmin <= b.xmax && (point->x < b.xmin - tol || point->x > b.xmax + tol || point->y < b.ymin - tol ||
                           point->y > b.ymax + tol))
    return GK_SIDE_OTHER;
  return GkProfileEdgesClassifyPoint(profile, point);
}

// Side of the profile against another's area, decided at its start point or, where that lies on the
// other's boundary (touching profiles), at the first element middle that does not: a profile touching
// another is inside or outside it by where it runs, not by where it touches. ON only when every point
// tried is on it.
bool StartPointSide(const GkProfile* of, const GkProfile* against, int* side) {
  // Boxes (kept by MakeRecords) more than twice the tolerance apart: of's start point lies outside against's
  // box, where AreaSide answers outside, without evaluating it. Both callers treat a missing start point as
  // outside.
  const GkBox& a = of->box;
  const GkBox& b = against->box;
  if (a.xmin <= a.xmax && b.xmin <= b.xmax && !GkBoxesOverlapBy(&a, &b, 2.0 * g_dGkTolerance)) {
    *side = GK_SIDE_OTHER;
    return true;
  }
  GkPoint s;
  if (!GkProfileStartPoint(of, &s)) return false;
  *side = AreaSide(against, &s);
  for (GkListNode* n = GkListFirst(of->elems); n && *side == GK_SIDE_ON; n = n->next) {
    const GkProfileElem* e = static_cast<const GkProfileElem*>(n->data);
    GkPoint m;
    if (!e->edge || !GkEdgeMidPoint(e->edge, &m)) continue;
    const int at = AreaSide(against, &m);
    if (at != GK_SIDE_UNDECIDED) *side = at;
  }
  return true;
}

bool ProbeSide(const GkProfile* of, const GkProfile* against, int* side) {
  GkPoint s;
  if (!GkProfileProbePoint(of, &s, nullptr)) return false;
  *side = GkProfileSide(against, &s);
  return true;
}

}  // namespace

void GkRegionChooseOuter(GkList* profiles) {
  GkListNode* outer = nullptr;
  double best = -HUGE_VAL;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    const double reach = GkProfileRightmost(static_cast<GkProfile*>(n->data), nullptr);
    if (!outer || reach > best) {
      best = reach;
      outer = n;
    }
  }
  if (!outer) return;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    if (p->closed) GkProfileOrient(p, n == outer);
  }
  GkListMoveToFront(profiles, outer);
}

GkRegion* GkRegionFromEdges(GkList* pool, GkEdge* seed, double tol) {
  GkList* profiles = GkChainProfiles(nullptr, pool, seed, false, tol);
  if (!profiles) return nullptr;
  if (!GkListFirst(profiles)) {
    GkListDelete(profiles);
    return nullptr;
  }
  GkRegionChooseOuter(profiles);
  GkProfile* outer = static_cast<GkProfile*>(GkListFirstData(profiles));
  GkListNode* n = profiles->head->next;
  while (n) {
    GkListNode* next = n->next;
    GkProfile* p = static_cast<GkProfile*>(n->data);
    GkPoint probe;
    const int side =
        GkProfileProbePoint(p, &probe, nullptr) ? GkProfileSide(outer, &probe) : GK_SIDE_UNDECIDED;
    if (side != GK_SIDE_MATERIAL) {
      GkListRemoveNode(profiles, n);
      GkProfileDissolve(p, pool);
    }
    n = next;
  }
  GkRegion* region = GkRegionNew(profiles);
  if (!region) GkListFree(profiles, GkProfileFreeData);
  return region;
}

GkList* GkNestProfiles(GkList* profiles, GkList* out) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  NestSet set(profiles);
  const double margin = 2.0 * g_dGkTolerance;
  std::vector<int32_t> near;
  for (size_t head = 0; head < set.Count(); ++head) {
    if (!set.Open(head)) continue;
    const bool ccw = set.Record(head).ccw != 0;
    GkProfile* outer = set.Take(head);
    if (!ccw) OrientBySign(outer, true);
    GkList* members = GkListNew();
    if (!members || !GkListAppend(members, outer)) {
      GkListDelete(members);
      GkProfileFree(outer);
      break;
    }
    // Only records whose boxes meet the outer profile's can lie inside it (StartPointSide answers outside
    // for the others without a ray), and only records whose boxes meet theirs can hold them: a record is
    // direct when no other remaining profile holds it. Every direct flag is settled before any island
    // leaves.
    near = set.Near(outer->box, margin, head);
    for (const int32_t r : near) {
      GkNestRecord& rec = set.Record(static_cast<size_t>(r));
      rec.direct = 0;
      if (!(outer->box.xmin <= rec.reach)) continue;
      rec.direct = 1;
      for (const int32_t q : set.Near(ProfileOf(&rec)->box, margin, head)) {
        if (q == r) continue;
        int side;
        if (StartPointSide(ProfileOf(&rec), ProfileOf(&set.Record(static_cast<size_t>(q))), &side) &&
            side == GK_SIDE_MATERIAL) {
          rec.direct = 0;
          break;
        }
      }
    }
    for (const int32_t r : near) {
      GkNestRecord& rec = set.Record(static_cast<size_t>(r));
      int side;
      if (rec.direct && StartPointSide(ProfileOf(&rec), outer, &side) &&
          (side == GK_SIDE_MATERIAL || side == GK_SIDE_ON)) {
        GkProfile* island = set.Take(static_cast<size_t>(r));
        OrientBySign(island, false);
        GkListAppend(members, island);
      }
    }
    GkRegion* region = GkRegionNew(members);
    if (!region || !GkListAppend(out, region)) {
      if (region)
        GkRegionFree(region);
      else
        GkListFree(members, GkProfileFreeData);
      break;
    }
  }
  return out;
}

GkList* GkRegionListFromEdges(GkList* pool, GkEdge* seed, double tol, GkList* out) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  GkList* profiles = GkChainProfiles(nullptr, pool, seed, false, tol);
  if (!profiles) return out;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    if (p->closed) OrientBySign(p, true);
  }
  GkNestProfiles(profiles, out);
  // Open profiles take no part: their edges go back to the pool, which stays the caller's.
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next)
    GkProfileDissolve(static_cast<GkProfile*>(n->data), pool);
  GkListDelete(profiles);
  return out;
}

GkList* GkNestOffsetResults(GkList* profiles, GkList* out) {
  if (!out) out = GkListNew();
  if (!out) return nullptr;
  NestSet set(profiles);
  const double margin = 2.0 * g_dGkTolerance;
  // A profile with an orientation answers for every point outside its box the side of its far field: only
  // records whose boxes meet its own need a ray. A profile too small to have one is asked about all.
  const auto candidates = [&](size_t i) -> std::vector<int32_t> {
    const GkNestRecord& r = set.Record(i);
    if (std::fabs(r.area) > g_dGkTolerance) return set.Near(ProfileOf(&r)->box, margin, i);
    return set.AllAfter(i);
  };
  // Stray holes: a clockwise profile reaching farthest right has no outer profile around it.
  size_t head = 0;
  for (; head < set.Count(); ++head) {
    if (!set.Open(head)) continue;
    if (set.Record(head).ccw) break;
    GkProfile* hole = ProfileOf(&set.Record(head));
    for (const int32_t r : candidates(head)) {
      int side;
      if (ProbeSide(ProfileOf(&set.Record(static_cast<size_t>(r))), hole, &side) &&
          (side == GK_SIDE_OTHER || side == GK_SIDE_ON))
        GkProfileFree(set.Take(static_cast<size_t>(r)));
    }
    GkProfileFree(set.Take(head));
  }
  // Outer profiles from the smallest reach: every record after the last counter-clockwise one is a hole, so
  // the search for the next one goes on from there.
  for (size_t o = set.Count(); o > head;) {
    --o;
    if (!set.Open(o) || !set.Record(o).ccw) continue;
    const std::vector<int32_t> near = candidates(o);
    GkProfile* outer = set.Take(o);
    GkList* members = GkListNew();
    if (!members || !GkListAppend(members, outer)) {
      GkListDelete(members);
      GkProfileFree(outer);
      break;
    }
    for (const int32_t r : near) {
      int side;
      if (ProbeSide(ProfileOf(&set.Record(static_cast<size_t>(r))), outer, &side) &&
          (side == GK_SIDE_MATERIAL || side == GK_SIDE_ON))
        GkListAppend(members, set.Take(static_cast<size_t>(r)));
    }
    if (GkProfileListArea(members) > g_dGkTolerance) {
      GkRegion* region = GkRegionNew(members);
      if (region) GkListAppend(out, region);
    } else {
      GkListFree(members, GkProfileFreeData);
    }
  }
  return out;
}
