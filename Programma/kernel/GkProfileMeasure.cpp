// Lengths, signed areas, nearest positions, point location and the rightmost point of profiles.
#include "kernel/GkProfileMeasure.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <utility>
#include <vector>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkEdgeProbe.h"
#include "kernel/GkLine.h"
#include "kernel/GkList.h"
#include "kernel/GkPrecision.h"

static GkProfileElem* ElemOf(const GkListNode* node) { return static_cast<GkProfileElem*>(GkListData(node)); }

double GkElemLengthBetween(const GkProfileElem* elem, const GkEdgeRef* from, const GkEdgeRef* to) {
  if (!elem || !elem->edge) return 0.0;
  // In the edge's own direction the element's from is its end for dir -1.
  return elem->dir >= 0 ? GkEdgeLengthBetween(elem->edge, from, to)
                        : GkEdgeLengthBetween(elem->edge, to, from);
}

double GkProfileLength(const GkProfile* profile, const GkProfilePos* from, const GkProfilePos* to) {
  double sum = 0.0;
  bool started = from == nullptr;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    const GkProfileElem* e = ElemOf(n);
    if (!started) {
      if (to && e == to->elem && e != from->elem) return 0.0;
      if (e != from->elem) continue;
      started = true;
    }
    const GkEdgeRef* a = from && e == from->elem ? &from->at : nullptr;
    const GkEdgeRef* b = to && e == to->elem ? &to->at : nullptr;
    sum += GkElemLengthBetween(e, a, b);
    if (to && e == to->elem) break;
  }
  return started ? sum : 0.0;
}

double GkProfileArea(const GkProfile* profile) {
  if (!profile || !profile->elems) return 0.0;
  GkPoint ref;
  GkBoxCentre(&profile->box, &ref);
  double sum = 0.0;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    const GkProfileElem* e = ElemOf(n);
    const double a = GkEdgeSweptArea(e->edge, &ref);
    sum += e->dir >= 0 ? a : -a;
  }
  return sum;
}

double GkProfileListArea(const GkList* profiles) {
  double sum = 0.0;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next)
    sum += GkProfileArea(static_cast<GkProfile*>(n->data));
  return sum;
}

double GkRegionListArea(const GkList* regions) {
  double sum = 0.0;
  for (const GkListNode* n = GkListFirst(regions); n; n = n->next)
    sum += GkProfileListArea(static_cast<const GkRegion*>(n->data)->profiles);
  return sum;
}

bool GkElemParamOfPoint(const GkProfileElem* elem, const GkPoint* point, GkEdgeRef* param, GkPoint* foot) {
  if (!elem || !elem->edge) return false;
  return GkEdgeParamOfPoint(elem->edge, point, param, foot);
}

namespace {

struct Nearest {
  bool found = false;
  double dist = 0.0;
  double along = 0.0;
  GkProfilePos pos{nullptr, {0.0, 0}};
  GkPoint foot{0.0, 0.0};
};

// f lies at distance d from p.
void Consider(Nearest* best, GkProfileElem* e, const GkEdgeRef& at, const GkPoint& f, double d,
              const GkPoint* p) {
  const double tol = g_dGkTolerance;
  if (best->found && d > best->dist + tol) return;
  GkPoint t{0.0, 0.0};
  double a = 0.0;
  if (GkElemDirAt(e, &at, &t) && GkVecNormalize(&t, &t)) {
    const GkPoint v = {p->x - f.x, p->y - f.y};
    a = GkVecDot(&t, &v);
  }
  if (!best->found || d < best->dist - tol || std::fabs(a) < std::fabs(best->along)) {
    best->found = true;
    best->dist = d;
    best->along = a;
    best->pos = GkProfilePos{e, at};
    best->foot = f;
  }
}

// What the nearest searches need of one element for a point: its foot on the edge and its ends, with their
// distances from the point.
struct ElemProbe {
  bool onEdge = false, hasStart = false, hasEnd = false;
  GkEdgeRef at{0.0, 0};
  GkPoint foot{0.0, 0.0}, start{0.0, 0.0}, end{0.0, 0.0};
  double dFoot = 0.0, dStart = 0.0, dEnd = 0.0;
};

// Distance of two points for the nearest searches, which measure it for every element near the point: the
// square root of the sum of squares (the coordinates are far from overflow), not the slower hypot.
double NearDist(const GkPoint& a, const GkPoint* b) {
  const double dx = a.x - b->x, dy = a.y - b->y;
  return std::sqrt(dx * dx + dy * dy);
}

// Probe of a line element: the evaluations of the generic entry points below (GkEdgeParamOfPoint's usability
// test and line case, GkElemStartPoint and GkElemEndPoint), each end evaluated once.
ElemProbe ProbeLine(const GkProfileElem* e, const GkLineRec* line, const GkPoint* p, bool withEnds) {
  ElemProbe r;
  const GkEdge* edge = e->edge;
  GkPoint s, t;
  GkLineEval(line, edge->start.param, 0, &s);
  GkLineEval(line, edge->end.param, 0, &t);
  if (GkPointUsable(p) && GkBoxUsable(&edge->box) && GkPointUsable(&s) && GkPointUsable(&t)) {
    r.foot = *p;
    r.at = GkEdgeRef{GkLineProject(line, p, &r.foot), 1};
    const double res = g_dGkResolution;
    r.onEdge = r.at.param >= edge->start.param - res && r.at.param <= edge->end.param + res;
    if (r.onEdge) r.dFoot = NearDist(r.foot, p);
  }
  if (withEnds) {
    r.hasStart = r.hasEnd = true;
    r.start = e->dir >= 0 ? s : t;
    r.end = e->dir >= 0 ? t : s;
    r.dStart = NearDist(r.start, p);
    r.dEnd = NearDist(r.end, p);
  }
  return r;
}

ElemProbe Probe(const GkProfileElem* e, const GkPoint* p, bool withEnds) {
  if (const GkLineRec* line = GkEdgeLineRec(e->edge)) return ProbeLine(e, line, p, withEnds);
  ElemProbe r;
  r.onEdge = GkEdgeParamOfPoint(e->edge, p, &r.at, &r.foot);
  if (r.onEdge) r.dFoot = NearDist(r.foot, p);
  if (withEnds) {
    r.hasStart = GkElemStartPoint(e, &r.start);
    r.hasEnd = GkElemEndPoint(e, &r.end);
    if (r.hasStart) r.dStart = NearDist(r.start, p);
    if (r.hasEnd) r.dEnd = NearDist(r.end, p);
  }
  return r;
}

void ConsiderProbe(Nearest* best, GkProfileElem* e, const ElemProbe& r, const GkPoint* p) {
  if (r.onEdge) Consider(best, e, r.at, r.foot, r.dFoot, p);
  const GkEdgeRef s = e->dir >= 0 ? e->edge->start : e->edge->end;
  const GkEdgeRef t = e->dir >= 0 ? e->edge->end : e->edge->start;
  if (r.hasStart) Consider(best, e, s, r.start, r.dStart, p);
  if (r.hasEnd) Consider(best, e, t, r.end, r.dEnd, p);
}

void ConsiderElem(Nearest* best, GkProfileElem* e, const GkPoint* p, bool withEnds) {
  ConsiderProbe(best, e, Probe(e, p, withEnds), p);
}

Nearest NearestOn(const GkProfile* profile, const GkPoint* p, bool withEnds) {
  Nearest best;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    GkProfileElem* e = ElemOf(n);
    if (e->edge) ConsiderElem(&best, e, p, withEnds);
  }
  return best;
}

// The distance Consider would see for the probed element: foot or ends, whichever is closer; -1 for none.
double ProbeDist(const ElemProbe& r) {
  double d = r.onEdge ? r.dFoot : -1.0;
  if (r.hasStart && (d < 0.0 || r.dStart < d)) d = r.dStart;
  if (r.hasEnd && (d < 0.0 || r.dEnd < d)) d = r.dEnd;
  return d;
}

// The elements the distance search probed, kept for the second pass; the rest are probed again. The slots
// are left unset until used: the search runs for every probe point and most use a few of them.
struct ProbeCache {
  static constexpr int kSize = 32;
  union Slot {
    Slot() {}
    ElemProbe probe;
  };
  int32_t items[kSize];
  Slot slots[kSize];
  int count = 0;
  void Add(int32_t item, const ElemProbe& r) {
    if (count == kSize) return;
    items[count] = item;
    slots[count++].probe = r;
  }
  const ElemProbe* Find(int32_t item) const {
    for (int i = 0; i < count; ++i)
      if (items[i] == item) return &slots[i].probe;
    return nullptr;
  }
};

// The tree finds the least distance and, in the same walk, hands over every element whose box lies within a
// few tolerances of it; those then go through Consider in the profile's order, as the whole-profile scan
// would take them. With a stop of 0 or more the search ends at the first element nearer than it: the result
// is then found with only dist set, and closer says so.
Nearest NearestIn(const GkProfileIndex* index, const GkPoint* p, bool withEnds, double stop = -1.0,
                  bool* closer = nullptr) {
  Nearest best;
  ProbeCache cache;
  std::vector<int32_t>& hits = index->hits;
  hits.clear();
  GkNearestReach reach;
  reach.margin = 4.0 * g_dGkTolerance;
  reach.stop = stop;
  const double dmin = GkBoxTreeNearestReach(
      &index->tree, p,
      [&](int32_t i) {
        const ElemProbe r = Probe(index->elems[static_cast<size_t>(i)], p, withEnds);
        cache.Add(i, r);
        hits.push_back(i);
        return ProbeDist(r);
      },
      reach);
  if (dmin < 0.0) return best;
  if (dmin < stop) {
    best.found = true;
    best.dist = dmin;
    if (closer) *closer = true;
    return best;
  }
  const double within = dmin + reach.margin;
  std::sort(hits.begin(), hits.end());
  for (const int32_t i : hits) {
    if (GkBoxPointDist(&index->tree.boxes[static_cast<size_t>(i)], p) > within) continue;
    GkProfileElem* e = index->elems[static_cast<size_t>(i)];
    const ElemProbe* known = cache.Find(i);
    ConsiderProbe(&best, e, known ? *known : Probe(e, p, withEnds), p);
  }
  return best;
}

}  // namespace

void GkProfileIndexBuild(GkProfileIndex* index, const GkProfile* profile) {
  const double tol = g_dGkTolerance;
  index->profile = profile;
  index->elems.clear();
  index->steady = true;
  std::vector<GkBox> boxes;
  const size_t count = profile->elems ? profile->elems->count : 0;
  index->elems.reserve(count);
  boxes.reserve(count);
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    GkProfileElem* e = ElemOf(n);
    if (!e->edge) continue;
    GkBox b = e->edge->box;
    GkBoxInflate(&b, tol);
    index->elems.push_back(e);
    boxes.push_back(b);
    const GkLineRec* line = GkEdgeLineRec(e->edge);
    if (!line || std::fabs(line->x1 - line->x0) + std::fabs(line->y1 - line->y0) <= 2.0 * g_dGkResolution)
      index->steady = false;
  }
  GkBoxTreeBuildInOrder(&index->tree, std::move(boxes));
}

bool GkProfileIndexNearestPos(const GkProfileIndex* index, const GkPoint* point, bool withEnds,
                              GkProfilePos* pos, GkPoint* foot) {
  const Nearest best = NearestIn(index, point, withEnds);
  if (!best.found) return false;
  if (pos) *pos = best.pos;
  if (foot) *foot = best.foot;
  return true;
}

int GkProfileIndexNearestOrCloser(const GkProfileIndex* index, const GkPoint* point, bool withEnds,
                                  double closer, GkProfilePos* pos, GkPoint* foot) {
  bool stopped = false;
  const Nearest best = NearestIn(index, point, withEnds, closer, &stopped);
  if (!best.found) return GK_NEAREST_NONE;
  if (stopped) return GK_NEAREST_CLOSER;
  if (pos) *pos = best.pos;
  if (foot) *foot = best.foot;
  return GK_NEAREST_FOUND;
}

bool GkProfileNearestPos(const GkProfile* profile, const GkPoint* point, bool withEnds, GkProfilePos* pos,
                         GkPoint* foot) {
  const Nearest best = NearestOn(profile, point, withEnds);
  if (!best.found) return false;
  if (pos) *pos = best.pos;
  if (foot) *foot = best.foot;
  return true;
}

GkListNode* GkProfileListNearest(const GkList* profiles, const GkPoint* point, bool withEnds,
                                 GkProfilePos* pos, GkPoint* foot) {
  GkListNode* bestNode = nullptr;
  Nearest best;
  for (GkListNode* n = GkListFirst(profiles); n; n = n->next) {
    const Nearest r = NearestOn(static_cast<GkProfile*>(n->data), point, withEnds);
    if (r.found && (!bestNode || r.dist < best.dist)) {
      best = r;
      bestNode = n;
    }
  }
  if (bestNode) {
    if (pos) *pos = best.pos;
    if (foot) *foot = best.foot;
  }
  return bestNode;
}

GkProfile* GkRegionNearestProfile(const GkRegion* region, const GkPoint* point, bool withEnds,
                                  GkProfilePos* pos, GkPoint* foot) {
  GkListNode* n = GkProfileListNearest(region->profiles, point, withEnds, pos, foot);
  return n ? static_cast<GkProfile*>(n->data) : nullptr;
}

namespace {

// The ray turns by 2.1 degrees while it passes through a vertex or touches; after a full turn
// without a clean direction the answer is undecided instead of looping for ever.
constexpr double kClassifyTurnStep = 0.03665191429188093;

// A point counts as on the boundary within ten times the resolution: the kernel tolerance would put points
// that lie plainly inside or outside (a hundredth of a unit off a side at the program's precision) on it.
double OnBand() { return 10.0 * g_dGkResolution; }

// Whether the point lies within band of the edge: its foot within the range, or one of its ends.
bool NearEdge(const GkEdge* e, const GkPoint* point, double band) {
  if (!e || !e->geometry) return false;
  const GkBox& b = e->box;
  if (point->x < b.xmin - band || point->x > b.xmax + band || point->y < b.ymin - band ||
      point->y > b.ymax + band)
    return false;
  double d = 0.0;
  if (GkEdgeNearestPoint(e, point, band, nullptr, &d) && d <= band) return true;
  GkPoint s, t;
  return (GkEdgeStartPoint(e, &s) && GkDist(&s, point) <= band) ||
         (GkEdgeEndPoint(e, &t) && GkDist(&t, point) <= band);
}

// Adds the crossings of the ray turned by (c, s) with one edge; false when the point is on it (side ON) or
// the edge leaves the direction ambiguous.
bool AddCrossings(const GkEdge* e, const GkPoint* point, double c, double s, int* count, int* side) {
  const int k = GkEdgeRayCrossingsWithin(e, point, true, c, s, OnBand());
  if (k == GK_RAY_ON) {
    *side = GK_SIDE_ON;
    return false;
  }
  if (k < 0) return false;
  *count += k;
  return true;
}

// Classifies with the ray of the first direction over first (a callable visiting the edges it may meet,
// in list order, until it answers false), the turned rays over every edge (all, visiting them the same way).
template <class FirstRay, class AllEdges>
int ClassifyByTurns(const GkPoint* point, const FirstRay& firstRay, const AllEdges& all) {
  if (!GkPointFinite(point)) return GK_SIDE_UNDECIDED;
  for (int turn = 0; turn < GK_CLASSIFY_MAX_TURNS; ++turn) {
    const double c = turn ? std::cos(turn * kClassifyTurnStep) : 1.0;
    const double s = turn ? std::sin(turn * kClassifyTurnStep) : 0.0;
    int count = 0;
    int side = GK_SIDE_UNDECIDED;
    bool clean = true;
    // The first ray meets every edge that lies within the band of the point (their boxes reach its
    // neighbourhood): those are looked for across the whole scan, since a turned ray measures the band along
    // itself, so that a point by a side would count as on it or not by the direction the ray happened to
    // take.
    const auto visit = [&](const GkEdge* e) {
      if (turn == 0 && NearEdge(e, point, OnBand())) {
        side = GK_SIDE_ON;
        return false;
      }
      if (!clean) return true;
      clean = AddCrossings(e, point, c, s, &count, &side);
      return side != GK_SIDE_ON && (clean || turn == 0);
    };
    if (turn == 0)
      firstRay(visit);
    else
      all(visit);
    if (side == GK_SIDE_ON) return side;
    if (clean) return (count & 1) ? GK_SIDE_MATERIAL : GK_SIDE_OTHER;
  }
  return GK_SIDE_UNDECIDED;
}

// Visits the edges of the list in order until the visitor answers false.
auto ListEdges(const GkList* edges) {
  return [edges](const auto& visit) {
    for (GkListNode* n = GkListFirst(edges); n && visit(static_cast<const GkEdge*>(n->data)); n = n->next) {
    }
  };
}

}  // namespace

int GkEdgesClassifyPoint(const GkList* edges, const GkPoint* point) {
  const auto all = ListEdges(edges);
  return ClassifyByTurns(point, all, all);
}

int GkProfileEdgesClassifyPoint(const GkProfile* profile, const GkPoint* point) {
  const auto all = [profile](const auto& visit) {
    for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
      const GkEdge* e = ElemOf(n)->edge;
      if (e && !visit(e)) break;
    }
  };
  return ClassifyByTurns(point, all, all);
}

void GkEdgeRayIndexBuild(GkEdgeRayIndex* index, const GkList* edges) {
  index->edges = edges;
  index->items.clear();
  std::vector<GkBox> boxes;
  index->items.reserve(edges ? edges->count : 0);
  boxes.reserve(edges ? edges->count : 0);
  for (GkListNode* n = GkListFirst(edges); n; n = n->next) {
    const GkEdge* e = static_cast<const GkEdge*>(n->data);
    index->items.push_back(e);
    // An edge without geometry meets no ray: an empty box meets no query.
    boxes.push_back(e && e->geometry ? e->box : GkBox{1.0, 1.0, 0.0, 0.0});
  }
  GkBoxTreeBuildInOrder(&index->tree, std::move(boxes));
}

int GkEdgeRayIndexClassify(const GkEdgeRayIndex* index, const GkPoint* point) {
  return ClassifyByTurns(
      point,
      [&](const auto& visit) {
        // The edges whose boxes the first ray (towards +x) can meet within the band, in list order: any
        // other edge adds no crossing.
        const double T = OnBand();
        const GkBox reach{point->x - T, point->y - T, std::numeric_limits<double>::infinity(), point->y + T};
        std::vector<int32_t> hits;
        GkBoxTreeQuery(&index->tree, &reach, &hits);
        for (const int32_t i : hits)
          if (!visit(index->items[static_cast<size_t>(i)])) break;
      },
      ListEdges(index->edges));
}

int GkProfileSide(const GkProfile* profile, const GkPoint* point) {
  int side = GkProfileEdgesClassifyPoint(profile, point);
  // Outside a profile that does not run counter-clockwise is its material side.
  if (side <= GK_SIDE_OTHER && GkProfileOrientation(profile) != GK_ORIENT_CCW) side = GkOtherSide(side);
  return side;
}

int GkRegionSideRay(const GkRegion* region, const GkPoint* point) {
  if (!GkPointFinite(point)) return GK_SIDE_UNDECIDED;
  int count = GkRegionRayCrossings(region, point, true);
  if (count == GK_RAY_ON) return GK_SIDE_ON;
  const double res = g_dGkResolution;
  // Each halving of the step tries twice as many directions; the total is bounded so that a point
  // no direction can decide is reported undecided in bounded time.
  int tries = 0;
  for (double s = std::numbers::pi / 2.0; count < 0; s *= 0.51) {
    if (s <= res) return GK_SIDE_UNDECIDED;
    for (int k = 1; k * s < 2.0 * std::numbers::pi - res; ++k) {
      if (++tries > GK_SIDE_RAY_MAX_TRIES) return GK_SIDE_UNDECIDED;
      count = GkRegionRayCrossingsAt(region, point, true, std::cos(k * s), std::sin(k * s));
      if (count == GK_RAY_ON) return GK_SIDE_ON;
      if (count >= 0) break;
    }
  }
  return (count & 1) ? GK_SIDE_MATERIAL : GK_SIDE_OTHER;
}

int GkProfileSideOf(const GkProfile* profile, const GkPoint* point) {
  if (profile->closed) return GkProfileSide(profile, point);
  if (!GkPointFinite(point)) return GK_SIDE_UNDECIDED;
  GkProfilePos pos;
  GkPoint foot, t;
  if (!GkProfileNearestPos(profile, point, true, &pos, &foot)) return GK_SIDE_UNDECIDED;
  if (!GkElemDirAt(pos.elem, &pos.at, &t)) return GK_SIDE_UNDECIDED;
  const GkPoint d = {point->x - foot.x, point->y - foot.y};
  if (std::fabs(d.x) <= g_dGkTolerance && std::fabs(d.y) <= g_dGkTolerance) return GK_SIDE_ON;
  return t.y * d.x - t.x * d.y > 0.0 ? GK_SIDE_OTHER : GK_SIDE_MATERIAL;
}

double GkProfileRightmost(const GkProfile* profile, GkProfilePos* pos) {
  return GkProfileRightmostAndArea(profile, pos, nullptr);
}

double GkProfileRightmostAndArea(const GkProfile* profile, GkProfilePos* pos, double* area) {
  if (area) *area = 0.0;
  GkProfileElem* first = GkProfileFirstElem(profile);
  GkPoint start{0.0, 0.0};
  if (!first || !GkElemStartPoint(first, &start)) {
    if (area) *area = GkProfileArea(profile);
    return -HUGE_VAL;
  }
  double best = start.x;
  GkProfilePos bestPos{first, first->dir >= 0 ? first->edge->start : first->edge->end};
  GkPoint ref;
  GkBoxCentre(&profile->box, &ref);
  double sum = 0.0;
  for (GkListNode* n = GkListFirst(profile->elems); n; n = n->next) {
    GkProfileElem* e = ElemOf(n);
    GkEdgeRef at;
    if (GkEdgeRightmost(e->edge, &best, &at)) bestPos = GkProfilePos{e, at};
    if (area) {
      // The same terms in the same order as GkProfileArea.
      const double a = GkEdgeSweptArea(e->edge, &ref);
      sum += e->dir >= 0 ? a : -a;
    }
  }
  if (area) *area = sum;
  if (pos) *pos = bestPos;
  return best;
}
