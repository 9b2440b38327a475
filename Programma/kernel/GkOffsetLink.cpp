// Linking the kept stretches of the offset pieces into result profiles.
#include <algorithm>
#include <cmath>
#include <vector>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkOffsetCut.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkProfileMeasure.h"

namespace {

GkCutPoint* CutOf(const GkListNode* n) { return static_cast<GkCutPoint*>(n->data); }

bool SameSpot(const GkCutPoint* a, const GkCutPoint* b) {
  return a->elem == b->elem && std::fabs(a->at.param - b->at.param) <= g_dGkResolution;
}

// True when the position at runs before (or at) the position to in the element's sense.
bool InSense(const GkProfileElem* e, const GkEdgeRef* from, const GkEdgeRef* to) {
  return e->dir >= 0 ? from->param < to->param : from->param > to->param;
}

bool AppendCopy(GkProfileElem* c, GkList* out) {
  if (!c) return true;
  if (GkListAppend(out, c)) return true;
  GkProfileElemFree(c);
  return false;
}

// The elements on which some kept span starts or ends, sorted. Any other element that a stretch passes over
// whole lies inside that one stretch, since a piece's spans run between consecutive cut points; linking may
// then move it out of its piece instead of copying it, when the pieces are freed after linking.
using SpanEnds = std::vector<const GkProfileElem*>;

SpanEnds SpanEndsOf(const GkList* spans) {
  SpanEnds ends;
  ends.reserve(2 * static_cast<size_t>(spans->count));
  for (GkListNode* n = GkListFirst(spans); n; n = n->next) {
    const GkKeptSpan* s = static_cast<const GkKeptSpan*>(n->data);
    ends.push_back(s->startElem);
    ends.push_back(s->endElem);
  }
  std::sort(ends.begin(), ends.end());
  return ends;
}

bool Movable(const SpanEnds* take, const GkProfileElem* e) {
  return take && !std::binary_search(take->begin(), take->end(), e);
}

// GkCopyStretch; with take, the whole elements of the stretch that no span starts or ends on leave their
// profile for out instead of being copied: the same edge, dir, tag and joint, and the same source for every
// element that is itself a copy.
bool CopyStretch(GkProfileElem* a, const GkEdgeRef* atA, GkProfileElem* b, const GkEdgeRef* atB, GkList* out,
                 const SpanEnds* take) {
  const double res = g_dGkResolution;
  const bool same = a == b;
  if (same && std::fabs(atA->param - atB->param) <= res && !GkElemIsClosed(a)) return true;
  const bool against = same && !InSense(a, atA, atB);
  GkProfile* profile = (a ? a : b)->profile;
  if (!profile || !profile->elems) return false;
  if (same && against && profile->elems->count == 1) {
    return AppendCopy(GkProfileElemCopyRange(a, atA, nullptr), out) &&
           AppendCopy(GkProfileElemCopyRange(a, nullptr, atB), out);
  }
  GkListNode* n = a ? GkListFind(profile->elems, a) : profile->elems->head;
  if (!n) return false;
  bool first = true;
  // Bounded walk: round the profile at most once, plus the wrap back onto A.
  const uint32_t count = profile->elems->count;
  for (uint32_t steps = 0; n && steps <= count + 1; ++steps) {
    GkProfileElem* e = static_cast<GkProfileElem*>(n->data);
    GkListNode* next = n->next ? n->next : profile->elems->head;
    const GkEdgeRef* from = first && e == a ? atA : nullptr;
    const bool ends = e == b && !(first && against);
    const GkEdgeRef* to = ends ? atB : nullptr;
    const bool whole = !from && !to;
    const bool tiny = whole && e->edge && std::fabs(e->edge->end.param - e->edge->start.param) <= res;
    if (whole && !tiny && e != a && Movable(take, e)) {
      if (!GkListAppend(out, e)) return false;
      if (next == n) next = nullptr;
      GkListRemoveNode(profile->elems, n);
    } else if (!tiny) {
      if (!AppendCopy(whole ? GkProfileElemCopy(e) : GkProfileElemCopyRange(e, from, to), out)) return false;
    }
    if (ends) return true;
    first = false;
    n = next;
  }
  return true;
}

// The spans of one linking in their list order with their start points sorted by x, so that the choice of
// GkNextSpan looks only at the spans whose start lies within its far limit in x.
class SpanStarts {
 public:
  explicit SpanStarts(const GkList* spans) {
    for (GkListNode* n = GkListFirst(spans); n; n = n->next) {
      m_nodes.push_back(n);
      m_starts.push_back(static_cast<const GkKeptSpan*>(n->data)->startPt);
    }
    for (uint32_t i = 0; i < m_nodes.size(); ++i)
      if (std::isfinite(m_starts[i].x) && std::isfinite(m_starts[i].y)) m_byX.push_back(i);
    std::sort(m_byX.begin(), m_byX.end(),
              [&](uint32_t a, uint32_t b) { return m_starts[a].x < m_starts[b].x; });
  }
  uint32_t None() const { return static_cast<uint32_t>(m_nodes.size()); }
  // The first span not yet taken, which is the list's first span; None() when all are taken.
  uint32_t First() {
    while (m_first < m_nodes.size() && !m_nodes[m_first]) ++m_first;
    return m_first;
  }
  GkListNode* Node(uint32_t i) const { return m_nodes[i]; }
  void Take(uint32_t i) { m_nodes[i] = nullptr; }
  // GkNextSpan over the spans not yet taken: the first in list order whose start lies within near of the
  // point, else the one whose start is nearest, within far (the first in list order on a tie); None() when
  // there is none.
  uint32_t Next(const GkPoint* point, double far, double near) const {
    const auto lo = std::lower_bound(m_byX.begin(), m_byX.end(), point->x - far,
                                     [&](uint32_t i, double x) { return m_starts[i].x < x; });
    uint32_t nearest = None(), best = None();
    double bestD = 0.0;
    for (auto it = lo; it != m_byX.end() && m_starts[*it].x <= point->x + far; ++it) {
      const uint32_t i = *it;
      if (!m_nodes[i]) continue;
      const double d = GkDist(&m_starts[i], point);
      if (d <= near)
        nearest = std::min(nearest, i);
      else if (best == None() || d < bestD || (d == bestD && i < best)) {
        best = i;
        bestD = d;
      }
    }
    if (nearest != None()) return nearest;
    return best != None() && bestD <= far ? best : None();
  }

 private:
  std::vector<GkListNode*> m_nodes;  // in list order, null once taken
  std::vector<GkPoint> m_starts;
  std::vector<uint32_t> m_byX;  // the spans with finite start points, by x
  uint32_t m_first = 0;
};

// GkLinkOneProfile; with starts, the spans are chosen through it.
GkProfile* LinkOneProfile(GkList* spans, const SpanEnds* take, SpanStarts* starts) {
  uint32_t at = starts ? starts->First() : 0;
  GkListNode* node = starts ? (at < starts->None() ? starts->Node(at) : nullptr) : GkListFirst(spans);
  if (!node) return nullptr;
  GkList* elems = GkListNew();
  if (!elems) return nullptr;
  const double tol = g_dGkTolerance;
  const GkPoint s = static_cast<GkKeptSpan*>(node->data)->startPt;
  bool closed = false;
  while (node) {
    GkKeptSpan* span = static_cast<GkKeptSpan*>(node->data);
    CopyStretch(span->startElem, &span->startAt, span->endElem, &span->endAt, elems, take);
    const GkPoint e = span->endPt;
    GkMemFree(span);
    GkListRemoveNode(spans, node);
    if (starts) starts->Take(at);
    // Back at the start within the near limit closes the profile. A gap up to the far limit closes it only
    // when no span continues right at E: with spans shorter than the far limit (short elements at a coarse
    // tolerance) the first span alone would otherwise pass for a closed profile and cut the loop short.
    const double gap = GkDist(&s, &e);
    if (elems->count && gap <= 0.1 * tol) {
      closed = true;
      break;
    }
    if (starts) {
      at = starts->Next(&e, 100.0 * tol, 0.1 * tol);
      node = at < starts->None() ? starts->Node(at) : nullptr;
    } else {
      node = GkNextSpan(spans, &e, 100.0 * tol, 0.1 * tol);
    }
    if (elems->count && gap <= 100.0 * tol &&
        !(node && GkDist(&static_cast<GkKeptSpan*>(node->data)->startPt, &e) <= 0.1 * tol)) {
      closed = true;
      break;
    }
  }
  if (!elems->count) {
    GkListDelete(elems);
    return nullptr;
  }
  GkProfile* p = GkProfileNew(nullptr, elems);
  if (!p) {
    GkListFree(elems, GkProfileElemFreeData);
    return nullptr;
  }
  if (closed) p->closed = 1;
  return p;
}

}  // namespace

bool GkKeptSpanTest(const GkCutPoint* a, const GkCutPoint* b) {
  if (SameSpot(a, b)) return false;
  const uint32_t fa = a->flags, fb = b->flags;
  return ((fa & GK_CUT_ENTER) && (fb & GK_CUT_LEAVE)) || ((fa & GK_CUT_ENTER) && (fb & GK_CUT_CONTACT1)) ||
         ((fa & GK_CUT_CONTACT2) && (fb & GK_CUT_LEAVE)) ||
         ((fa & GK_CUT_ENTER) && (fb & GK_CUT_OVERLAP_BEGIN)) ||
         ((fa & GK_CUT_OVERLAP_END) && (fb & GK_CUT_LEAVE)) ||
         ((fa & GK_CUT_CONTACT1) && (fb & GK_CUT_CONTACT2));
}

void GkCollectKeptSpans(GkProfile* piece, bool (*accept)(const GkCutPoint*, const GkCutPoint*),
                        GkList* spans) {
  GkCutListPurge(piece, false);
  for (GkListNode* n = GkListFirst(piece->cuts); n && n->next; n = n->next) {
    const GkCutPoint* a = CutOf(n);
    const GkCutPoint* b = CutOf(n->next);
    if (!accept(a, b)) continue;
    GkKeptSpan* s = static_cast<GkKeptSpan*>(GkMemAlloc(sizeof(GkKeptSpan)));
    if (!s) return;
    s->startElem = a->elem;
    s->startAt = a->at;
    s->endElem = b->elem;
    s->endAt = b->at;
    GkElemPointAt(a->elem, &a->at, &s->startPt);
    GkElemPointAt(b->elem, &b->at, &s->endPt);
    if (!GkListAppend(spans, s)) {
      GkMemFree(s);
      return;
    }
  }
}

bool GkCopyStretch(GkProfileElem* a, const GkEdgeRef* atA, GkProfileElem* b, const GkEdgeRef* atB,
                   GkList* out) {
  return CopyStretch(a, atA, b, atB, out, nullptr);
}

GkListNode* GkNextSpan(GkList* spans, const GkPoint* point, double far, double near) {
  GkListNode* best = nullptr;
  double bestD = 0.0;
  for (GkListNode* n = GkListFirst(spans); n; n = n->next) {
    const double d = GkDist(&static_cast<GkKeptSpan*>(n->data)->startPt, point);
    if (d <= near) return n;
    if (!best || d < bestD) {
      best = n;
      bestD = d;
    }
  }
  return best && bestD <= far ? best : nullptr;
}

GkProfile* GkLinkOneProfile(GkList* spans) { return LinkOneProfile(spans, nullptr, nullptr); }

GkList* GkLinkSpans(GkList* spans, GkList* results, bool takeWhole) {
  if (!results) results = GkListNew();
  if (!results) return nullptr;
  if (!spans) return results;
  const SpanEnds ends = takeWhole ? SpanEndsOf(spans) : SpanEnds();
  SpanStarts starts(spans);
  // Every call takes at least one span, so the walk ends; a span that copies nothing is passed over.
  while (spans->count) {
    GkProfile* p = LinkOneProfile(spans, takeWhole ? &ends : nullptr, &starts);
    if (!p) continue;
    if (p->closed && std::fabs(GkProfileArea(p)) <= g_dGkTolerance) {
      GkProfileFree(p);
      continue;
    }
    if (!GkListAppend(results, p)) GkProfileFree(p);
  }
  return results;
}

void GkMergeOpenResults(GkList* profiles, GkListNode* after, double distLimit, double dirLimit) {
  GkListNode* n = after ? after->next : GkListFirst(profiles);
  while (n && n->next) {
    GkProfile* p = static_cast<GkProfile*>(n->data);
    GkProfile* q = static_cast<GkProfile*>(n->next->data);
    GkPoint pe, pd, qs, qd, u, v;
    bool merge = !p->closed && !q->closed && GkProfileEndPointDir(p, &pe, &pd) &&
                 GkProfileStartPointDir(q, &qs, &qd) && GkDist(&pe, &qs) <= distLimit &&
                 GkVecNormalize(&pd, &u) && GkVecNormalize(&qd, &v) &&
                 std::fabs(GkVecCross(&u, &v)) <= dirLimit;
    if (!merge) {
      n = n->next;
      continue;
    }
    GkProfileAppend(p, q);
    GkProfileFree(q);
    GkListRemoveNode(profiles, n->next);
  }
}

GkList* GkOffsetLink(GkList* pieces, GkList* results) {
  if (!results) results = GkListNew();
  if (!results) return nullptr;
  GkListNode* last = results->tail;
  GkList* spans = GkListNew();
  if (!spans) return results;
  for (GkListNode* n = GkListFirst(pieces); n; n = n->next)
    GkCollectKeptSpans(static_cast<GkProfile*>(n->data), GkKeptSpanTest, spans);
  GkLinkSpans(spans, results, true);
  GkListFree(spans, GkFree);
  const double lim = 1000.0 * g_dGkTolerance;
  GkMergeOpenResults(results, last, lim, lim);
  return results;
}
