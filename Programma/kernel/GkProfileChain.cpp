// Chaining edges into profiles by their nearest ends, and tidying the gaps of profiles.
#include "kernel/GkProfileChain.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <utility>
#include <vector>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkEdgePrep.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

GkProfileElem* ElemOf(const GkListNode* node) { return static_cast<GkProfileElem*>(GkListData(node)); }

// The nearest pool item to the chain ends S and E by the four attach codes, tried in the order
// 10, 11, 0, 1; strictly smaller distances replace, so the earlier item wins a tie.
struct Attach {
  GkListNode* node = nullptr;
  int code = -1;
  double dist = HUGE_VAL;
};

void TryEnds(Attach* best, GkListNode* n, const GkPoint& a, const GkPoint& b, const GkPoint& s,
             const GkPoint& e) {
  const double d[4] = {GkDist(&e, &a), GkDist(&e, &b), GkDist(&s, &a), GkDist(&s, &b)};
  const int codes[4] = {10, 11, 0, 1};
  for (int i = 0; i < 4; ++i) {
    if (d[i] < best->dist) {
      best->dist = d[i];
      best->code = codes[i];
      best->node = n;
    }
  }
}

// The pool's edge ends on a grid of cells no smaller than the chaining tolerance: an edge that can
// attach has an end in one of the nine cells about a chain end. Among those the winner is the one the
// linear scan would pick: smallest distance, then earliest in the pool, then the earlier code.
class PoolIndex {
 public:
  PoolIndex(GkList* pool, double cell) : m_cell(cell) {
    const size_t count = pool ? pool->count : 0;
    m_entries.reserve(count);
    m_byEdge.reserve(count);
    std::vector<std::pair<uint64_t, uint32_t>> ends;  // (cell key, entry)
    ends.reserve(2 * count);
    uint32_t order = 0;
    for (GkListNode* n = GkListFirst(pool); n; n = n->next, ++order) {
      Entry e{n, {0, 0}, {0, 0}, order, true};
      const GkEdge* edge = static_cast<const GkEdge*>(n->data);
      if (!GkEdgeStartPoint(edge, &e.a) || !GkEdgeEndPoint(edge, &e.b)) continue;
      m_entries.push_back(e);
      const uint32_t i = static_cast<uint32_t>(m_entries.size() - 1);
      const uint64_t ka = KeyOf(e.a), kb = KeyOf(e.b);
      ends.push_back({ka, i});
      if (kb != ka) ends.push_back({kb, i});
      m_byEdge.push_back({edge, i});
    }
    // The ends in buckets by key, each bucket's ends in pool order, in one array (bucket b holds
    // m_items[m_starts[b] .. m_starts[b + 1])) with their keys, so that a lookup passes over other cells. The
    // first entry of an edge listed twice is its entry, as the pool's first occurrence.
    size_t buckets = 16;
    while (buckets < 2 * ends.size()) buckets *= 2;
    m_mask = buckets - 1;
    m_starts.assign(buckets + 1, 0);
    for (const auto& end : ends) ++m_starts[Bucket(end.first) + 1];
    for (size_t b = 0; b < buckets; ++b) m_starts[b + 1] += m_starts[b];
    m_items.resize(ends.size());
    std::vector<uint32_t> fill(m_starts.begin(), m_starts.end() - 1);
    for (const auto& end : ends) m_items[fill[Bucket(end.first)]++] = end;
    std::stable_sort(m_byEdge.begin(), m_byEdge.end(), [](const auto& a, const auto& b) {
      return std::less<const GkEdge*>()(a.first, b.first);
    });
  }

  Attach Nearest(const GkPoint& s, const GkPoint& e, size_t* entry) {
    Attach best;
    uint32_t bestOrder = 0;
    ++m_stamp;
    for (const GkPoint* p : {&e, &s}) {
      const int64_t cx = Cell(p->x), cy = Cell(p->y);
      for (int64_t dx = -1; dx <= 1; ++dx)
        for (int64_t dy = -1; dy <= 1; ++dy) {
          const uint64_t key = Key(cx + dx, cy + dy);
          const size_t b = Bucket(key);
          for (uint32_t k = m_starts[b]; k < m_starts[b + 1]; ++k) {
            if (m_items[k].first != key) continue;
            const size_t i = m_items[k].second;
            Entry& en = m_entries[i];
            if (!en.live || en.seen == m_stamp) continue;
            en.seen = m_stamp;
            Attach one;
            TryEnds(&one, en.node, en.a, en.b, s, e);
            if (!best.node || one.dist < best.dist || (one.dist == best.dist && en.order < bestOrder)) {
              best = one;
              bestOrder = en.order;
              *entry = i;
            }
          }
        }
    }
    return best;
  }

  void Remove(size_t i) { m_entries[i].live = false; }
  // The entry of an edge that leaves the pool by other means (a chain's first edge).
  void RemoveEdge(const GkEdge* edge) {
    auto it = std::lower_bound(m_byEdge.begin(), m_byEdge.end(), edge, [](const auto& a, const GkEdge* e) {
      return std::less<const GkEdge*>()(a.first, e);
    });
    if (it != m_byEdge.end() && it->first == edge) Remove(it->second);
  }

 private:
  struct Entry {
    GkListNode* node;
    GkPoint a, b;
    uint32_t order;
    bool live;
    uint64_t seen = 0;
  };
  int64_t Cell(double v) const {
    const double c = std::floor(v / m_cell);
    return c > 4e18 ? INT64_MAX / 2 : (c < -4e18 ? INT64_MIN / 2 : static_cast<int64_t>(c));
  }
  // Cells that share a key only add candidates; distances decide.
  static uint64_t Key(int64_t x, int64_t y) {
    return static_cast<uint64_t>(x) * 0x9E3779B97F4A7C15ull ^ static_cast<uint64_t>(y);
  }
  uint64_t KeyOf(const GkPoint& p) const { return Key(Cell(p.x), Cell(p.y)); }
  size_t Bucket(uint64_t key) const {
    return static_cast<size_t>((key * 0xD6E8FEB86659FD93ull) >> 32) & m_mask;
  }

  double m_cell;
  std::vector<Entry> m_entries;
  size_t m_mask = 0;
  std::vector<uint32_t> m_starts;
  std::vector<std::pair<uint64_t, uint32_t>> m_items;        // (cell key, entry)
  std::vector<std::pair<const GkEdge*, uint32_t>> m_byEdge;  // sorted by edge
  uint64_t m_stamp = 0;
};

// Attaches the edge by code; S and E move to the new chain ends. Null when the element cannot be made.
GkProfileElem* AttachEdge(GkProfile* profile, GkEdge* edge, GkPoint* s, GkPoint* e, int code) {
  GkPoint a, b;
  GkEdgeStartPoint(edge, &a);
  GkEdgeEndPoint(edge, &b);
  switch (code) {
    case 10:
      *e = b;
      return GkProfileAddEdge(profile, edge, 1, GK_JOINT_NONE, true);
    case 11:
      *e = a;
      return GkProfileAddEdge(profile, edge, -1, GK_JOINT_NONE, true);
    case 0:
      *s = b;
      return GkProfileAddEdge(profile, edge, -1, GK_JOINT_NONE, false);
    default:
      *s = a;
      return GkProfileAddEdge(profile, edge, 1, GK_JOINT_NONE, false);
  }
}

bool SameDirection(const GkPoint& u, const GkPoint& v) {
  GkPoint a, b;
  if (!GkVecNormalize(&u, &a) || !GkVecNormalize(&v, &b)) return false;
  return 1.0 - GkVecDot(&a, &b) < 1e-6 && std::fabs(GkVecCross(&a, &b)) < 0.000174532925199433;
}

// la, lb: the lengths of a's and b's edges.
bool Mergeable(const GkProfileElem* a, const GkProfileElem* b, double tol, double la, double lb) {
  if (a->tag != b->tag || !a->edge || !b->edge) return false;
  if (la > tol && lb > tol) return false;
  if (a->edge->kind != b->edge->kind) return false;
  if (a->edge->kind == GK_EDGE_ARC) {
    GkPoint ca, cb;
    double ra, rb;
    if (!GkArcGetCentre(a->edge, &ca) || !GkArcGetCentre(b->edge, &cb) || !GkArcGetRadius(a->edge, &ra) ||
        !GkArcGetRadius(b->edge, &rb))
      return false;
    if (!(GkDist(&ca, &cb) < tol && std::fabs(ra - rb) < tol)) return false;
  } else if (a->edge->kind != GK_EDGE_LINE) {
    return false;
  }
  GkPoint ae, ad, bs, bd;
  if (!GkElemEndPointDir(a, &ae, &ad) || !GkElemStartPointDir(b, &bs, &bd)) return false;
  return GkDist(&ae, &bs) < tol && SameDirection(ad, bd);
}

// b merged into a: one line or one arc over both.
bool Merge(GkProfileElem* a, const GkProfileElem* b) {
  GkPoint s, e;
  GkElemStartPoint(a, &s);
  GkElemEndPoint(b, &e);
  GkEdge* merged = nullptr;
  if (a->edge->kind == GK_EDGE_LINE) {
    merged = GkLineNew(&s, &e);
  } else {
    GkPoint m;
    const GkProfileElem* longer = GkEdgeLength(a->edge) >= GkEdgeLength(b->edge) ? a : b;
    GkElemMidPoint(longer, &m);
    merged = GkArc3P(&s, &m, &e);
  }
  if (!merged) return false;
  GkElemReplaceEdge(a, merged);
  a->dir = 1;
  return true;
}

// Only lines and arcs merge, and only a line is short by its length: other elements are not measured.
double ElemLength(const GkProfileElem* e) {
  const bool measured = e->edge && (e->edge->kind == GK_EDGE_LINE || e->edge->kind == GK_EDGE_ARC);
  return measured ? GkEdgeLength(e->edge) : std::numeric_limits<double>::quiet_NaN();
}

// Each element's length is measured once: an element's follower becomes the next element tested.
void TidyPass(GkProfile* profile, double tol) {
  GkList* list = profile->elems;
  GkListNode* n = GkListFirst(list);
  double la = n ? ElemLength(ElemOf(n)) : 0.0;
  while (n && n->next) {
    GkProfileElem* a = ElemOf(n);
    GkProfileElem* b = ElemOf(n->next);
    const double lb = ElemLength(b);
    if (Mergeable(a, b, tol, la, lb) && Merge(a, b)) {
      GkListRemoveNode(list, n->next);
      GkProfileElemFree(b);
      la = ElemLength(a);
      continue;
    }
    GkListNode* next = n->next;
    // A line is short by its length alone (GkEdgeIsShort's rule), which is at hand.
    if (a->edge->kind == GK_EDGE_LINE ? la <= tol : GkEdgeIsShort(a->edge, tol)) {
      GkListRemoveNode(list, n);
      GkProfileElemFree(a);
    }
    n = next;
    la = lb;
  }
}

// Ends closer than this share their point up to the rounding of their evaluation, which a join would leave
// as it is: they are not joined again.
constexpr double kMeetFactor = 1e-3;

double JoinPair(GkProfileElem* a, GkProfileElem* b) {
  GkPoint e, s;
  if (!GkElemEndPoint(a, &e) || !GkElemStartPoint(b, &s)) return 0.0;
  const double gap = GkDist(&e, &s);
  if (gap > kMeetFactor * g_dGkResolution) GkJoinEdges(a->edge, a->dir, b->edge, b->dir);
  return gap;
}

}  // namespace

double GkProfileSnapGaps(GkProfile* profile, double tol) { return GkProfileSnapGapsTidy(profile, tol, tol); }

double GkProfileSnapGapsTidy(GkProfile* profile, double tol, double tidyTol) {
  if (!profile || (profile->flags & GK_PROFILE_SNAPPED)) return 0.0;
  profile->flags |= GK_PROFILE_SNAPPED;
  if (!profile->elems) return 0.0;
  if (profile->elems->count >= 2) TidyPass(profile, tidyTol);
  double largest = 0.0;
  for (GkListNode* n = GkListFirst(profile->elems); n && n->next; n = n->next) {
    const double gap = JoinPair(ElemOf(n), ElemOf(n->next));
    if (gap > largest) largest = gap;
  }
  if (profile->elems->count >= 2) {
    GkProfileElem* last = GkProfileLastElem(profile);
    GkProfileElem* first = GkProfileFirstElem(profile);
    GkPoint e, s;
    if (GkElemEndPoint(last, &e) && GkElemStartPoint(first, &s) && GkDist(&e, &s) <= tol) {
      const double gap = JoinPair(last, first);
      if (gap > largest) largest = gap;
    }
  }
  GkProfileUpdateBox(profile);
  return largest;
}

namespace {

// One profile chained from the pool through an index of it (tol at least the kernel tolerance), which the
// caller may keep for the next profile: every edge leaving the pool leaves the index. Chain ends within exact
// (at most tol) close the profile, and elements no longer than exact are tidied away; ends apart by more
// close it only when no edge of the pool attaches nearer than they lie apart: two crossings of a boolean
// closer together than the tolerance leave such a gap, and the boundary goes on through it.
GkProfile* ChainOne(GkRegion* region, GkList* pool, GkEdge* seed, double tol, double exact,
                    PoolIndex& index) {
  GkEdge* first = seed ? seed : static_cast<GkEdge*>(GkListFirstData(pool));
  if (!first) return nullptr;
  GkListRemove(pool, first);
  index.RemoveEdge(first);
  GkProfile* profile = GkProfileNew(region, nullptr);
  if (!profile) {
    GkListAppend(pool, first);
    return nullptr;
  }
  GkPoint s, e;
  GkEdgeStartPoint(first, &s);
  GkEdgeEndPoint(first, &e);
  if (!GkProfileAddEdge(profile, first, 1, GK_JOINT_NONE, true)) {
    GkListAppend(pool, first);
    GkProfileFree(profile);
    return nullptr;
  }
  profile->closed = GkDist(&s, &e) <= tol ? 1 : 0;
  while (GkListFirst(pool)) {
    const double gap = GkDist(&s, &e);
    if (gap <= exact) break;
    size_t entry = 0;
    const Attach best = index.Nearest(s, e, &entry);
    if (!best.node || best.dist > tol || (gap <= tol && best.dist >= gap)) break;
    GkEdge* edge = static_cast<GkEdge*>(best.node->data);
    index.Remove(entry);
    GkListRemoveNode(pool, best.node);
    if (!AttachEdge(profile, edge, &s, &e, best.code)) {
      // The edge has left the pool; without an element it is released.
      GkEdgeFree(edge);
      break;
    }
    profile->closed = GkDist(&s, &e) <= tol ? 1 : 0;
  }
  // Only elements within exact are too short to keep: a longer one is boundary the caller asked to keep.
  GkProfileSnapGapsTidy(profile, tol, exact);
  if (!GkProfileFirstElem(profile)) {
    GkProfileFree(profile);
    return nullptr;
  }
  return profile;
}

}  // namespace

GkProfile* GkChainOneProfile(GkRegion* region, GkList* pool, GkEdge* seed, double tol) {
  const double exact = tol;
  if (tol < g_dGkTolerance) tol = g_dGkTolerance;
  PoolIndex index(pool, tol);
  return ChainOne(region, pool, seed, tol, std::fmin(exact, tol), index);
}

void GkProfileDissolve(GkProfile* profile, GkList* pool) {
  if (!profile || !profile->elems) return;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    GkProfileElem* e = ElemOf(n);
    if (e->edge) GkListAppend(pool, e->edge);
    e->edge = nullptr;
  }
  GkProfileFree(profile);
}

GkList* GkChainProfiles(GkRegion* region, GkList* pool, GkEdge* seed, bool dissolveOpen, double tol) {
  GkList* closed = GkListNew();
  GkList* open = GkListNew();
  if (!closed || !open) {
    GkListDelete(closed);
    GkListDelete(open);
    return nullptr;
  }
  GkEdgesPrepareForChaining(pool);
  const double exact = tol;
  if (tol < g_dGkTolerance) tol = g_dGkTolerance;
  // One index for the whole pool: building it per profile would make chaining quadratic in the edges.
  PoolIndex index(pool, tol);
  bool firstCall = true;
  while (GkListFirst(pool)) {
    GkProfile* p = ChainOne(region, pool, firstCall ? seed : nullptr, tol, std::fmin(exact, tol), index);
    firstCall = false;
    if (!p) break;
    GkListAppend(p->closed ? closed : open, p);
  }
  if (dissolveOpen) {
    for (GkListNode* n = GkListFirst(open); n; n = n->next)
      GkProfileDissolve(static_cast<GkProfile*>(n->data), pool);
    GkListDelete(open);
  } else {
    GkListConcat(closed, open);
    GkListDelete(open);
  }
  return closed;
}

GkProfile* GkProfileFromPoly(GkRegion* region, const GkEdge* poly) {
  GkList* pieces = GkPolyExplode(poly, nullptr);
  if (!pieces) return nullptr;
  GkProfile* p = GkChainOneProfile(region, pieces, nullptr, 10.0 * g_dGkTolerance);
  // Pieces that did not chain are released with the list.
  GkListFree(pieces, GkEdgeFree);
  return p;
}

bool GkElemsChain(GkList* pool, double tol, GkList* out) {
  if (tol < g_dGkTolerance) tol = g_dGkTolerance;
  GkProfileElem* first = static_cast<GkProfileElem*>(GkListFirstData(pool));
  if (!first) return true;
  GkListRemoveFirst(pool);
  GkListAppend(out, first);
  GkPoint s, e;
  GkElemStartPoint(first, &s);
  GkElemEndPoint(first, &e);
  while (GkListFirst(pool)) {
    Attach best;
    for (GkListNode* n = GkListFirst(pool); n; n = n->next) {
      GkPoint a, b;
      if (GkElemStartPoint(ElemOf(n), &a) && GkElemEndPoint(ElemOf(n), &b)) TryEnds(&best, n, a, b, s, e);
    }
    if (!best.node || best.dist > tol) return false;
    GkProfileElem* el = ElemOf(best.node);
    GkListRemoveNode(pool, best.node);
    GkPoint a, b;
    GkElemStartPoint(el, &a);
    GkElemEndPoint(el, &b);
    if (best.code == 11 || best.code == 0) el->dir = -el->dir;
    switch (best.code) {
      case 10:
        e = b;
        GkListAppend(out, el);
        break;
      case 11:
        e = a;
        GkListAppend(out, el);
        break;
      case 0:
        s = b;
        GkListAdd(out, el, true);
        break;
      default:
        s = a;
        GkListAdd(out, el, true);
        break;
    }
  }
  return true;
}
