// Polyline part storage, building, geometry and transforms.
#include "kernel/GkPolyPart.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "kernel/GkArcRec.h"
#include "kernel/GkMatrix.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"

namespace {

// Null stands both for no array wanted and for a refused allocation, so callers test capacity
// again to tell the two apart. Capacity 2 takes 5 doubles: x, y, bulge, x, y.
double* AllocVertices(int capacity) {
  if (capacity < 1) return nullptr;
  return static_cast<double*>(GkMemAlloc(static_cast<uint32_t>(capacity * 3 - 1) * sizeof(double)));
}

GkPoint Vertex(const GkPolyPart* part, int i) {
  return GkPoint{part->vertices[3 * i], part->vertices[3 * i + 1]};
}

// Segment and its local parameter for the part-local t; past the last vertex by at most
// 1 + resolution the last segment extrapolates.
bool LocalParam(const GkPolyPart* part, double t, int* seg, double* u) {
  const double res = g_dGkResolution;
  if (part->count < 2) return false;
  // Below the part (negative after the resolution, truncated or not): its start.
  if (t - res < 0.0) {
    *seg = 0;
    *u = 0.0;
    return true;
  }
  // Subtracting the resolution gives an inner vertex to the segment that ends there: with four
  // vertices t = 2.0 yields segment 1 with u = 1.0, not segment 2 with u = 0.
  if (t - res < part->count - 1) {
    const int i = static_cast<int>(t - res);
    *seg = i;
    *u = t - i;
    return true;
  }
  // With four vertices the last one lies at 3, so t = 3.5 leaves rem = 0.5 and becomes segment 2
  // with u = 1.5. The outputs stay unset when the remainder is too large.
  const double rem = t - (part->count - 1);
  if (rem > 1.0 + res) return false;
  *seg = part->count - 2;
  *u = 1.0 + rem;
  return true;
}

// Returns a copy, so changing the record does not change the part. i must lie in 0..count - 2,
// because loading also reads the vertex after i.
GkArcRec Seg(const GkPolyPart* part, int i) {
  GkArcRec r{};
  GkPolySegLoad(part->vertices + 3 * i, &r);
  return r;
}

// Cuts the record down to a..b first, since the length is taken of a whole record.
double SubLength(const GkArcRec& r, double a, double b) {
  GkArcRec sub{};
  GkArcRecSub(&r, a, b, &sub);
  return GkArcRecLength(&sub);
}

// Segment index and local parameter of a part-local parameter, the last vertex taken on the last segment.
void Split(const GkPolyPart* part, double a, int* i, double* f) {
  // Only the index is clamped, the fraction takes up the rest: with four vertices a = 3 gives
  // segment 2 and f = 1.0, a = -0.5 gives segment 0 and f = -0.5. An inner vertex goes to the
  // segment it starts, unlike in LocalParam. Callers rule out parts with fewer than two vertices.
  int k = static_cast<int>(a);
  if (k > part->count - 2) k = part->count - 2;
  if (k < 0) k = 0;
  *i = k;
  *f = a - k;
}

// The segment holding t1 either starts the box or extends it; everything after that only extends.
// Expects t1 <= t2.
bool Box(const GkPolyPart* part, double t1, double t2, double base, GkBox* box, bool extend) {
  if (part->count < 1) return false;
  if (part->count == 1) {
    const GkPoint p = Vertex(part, 0);
    if (extend)
      GkBoxExtend(box, &p);
    else
      GkBoxFromPoint(box, &p);
    return true;
  }
  const double a = t1 - base, b = t2 - base;
  int i, j;
  double fa, fb;
  Split(part, a, &i, &fa);
  Split(part, b, &j, &fb);
  GkArcRec r = Seg(part, i);
  const double upper = i == j ? fb : 1.0;
  if (extend)
    GkArcRecBoxExtend(&r, fa, upper, box);
  else
    GkArcRecBoxInit(&r, fa, upper, box);
  if (i == j) return true;
  // Segment 0 can be left out: if the range enters it, it was the first segment, handled above.
  // For a = 0.5 and b = 2.5 this adds segment 1 over 0..1 and segment 2 over 0..0.5. Meeting
  // segment i again repeats the same span and changes nothing.
  for (int k = 1; k <= part->count - 2; ++k) {
    if (a - k <= 1.0 && b - k >= 0.0) {
      r = Seg(part, k);
      GkArcRecBoxExtend(&r, std::fmax(a - k, 0.0), std::fmin(b - k, 1.0), box);
    }
  }
  return true;
}

}  // namespace

GkPolyPart* GkPolyPartInit(GkPolyPart* part, int capacity) {
  GkPolyPart* p = part ? part : static_cast<GkPolyPart*>(GkMemAlloc(sizeof(GkPolyPart)));
  if (!p) return nullptr;
  p->count = 0;
  p->capacity = capacity;
  p->vertices = AllocVertices(capacity);
  if (capacity >= 1 && !p->vertices) {
    // Only a header allocated here is released; one passed in still belongs to the caller.
    if (!part) GkMemFree(p);
    return nullptr;
  }
  return p;
}

// The previous array is not released, so a part that owns one needs GkPolyPartFreeData first. No
// vertex is written although count is set; the caller fills them in.
bool GkPolyPartSet(GkPolyPart* part, int capacity, int count) {
  part->vertices = AllocVertices(capacity);
  part->count = count;
  part->capacity = capacity;
  return capacity < 1 || part->vertices;
}

int GkPolyPartCopyCapacity(const GkPolyPart* src) {
  return src->count > 0 ? std::min(src->count, src->capacity) : src->capacity;
}

// The copy has its own header and array, to be released with GkPolyPartFree.
GkPolyPart* GkPolyPartCopy(const GkPolyPart* src) {
  GkPolyPart* p = GkPolyPartInit(nullptr, GkPolyPartCopyCapacity(src));
  if (p) GkPolyPartCopyInto(src, p);
  return p;
}

void GkPolyPartCopyInto(const GkPolyPart* src, GkPolyPart* dst) {
  dst->count = src->count;
  // An empty part must skip the copy: 0 * 3 - 1 is negative and would turn into a huge unsigned
  // size.
  if (src->count > 0) std::memcpy(dst->vertices, src->vertices, (src->count * 3 - 1) * sizeof(double));
}

// For parts whose header lives elsewhere. count and capacity keep their old values, so the header
// has to be set up again before further use.
void GkPolyPartFreeData(GkPolyPart* part) {
  if (!part) return;
  GkMemFree(part->vertices);
  part->vertices = nullptr;
}

// Frees the header as well, so it is meant for parts from GkPolyPartCopy or from GkPolyPartInit
// with a null part.
void GkPolyPartFree(GkPolyPart* part) {
  if (!part) return;
  GkMemFree(part->vertices);
  GkMemFree(part);
}

// Most vertices one part holds: three doubles each stay well inside an int index.
constexpr long long kMaxPolyPoints = 1LL << 26;

bool GkPolyPartReserve(GkPolyPart* part, int k) {
  if (part->count + k <= part->capacity) return true;
  // Geometric growth: appending point by point stays linear in the point count.
  const long long wanted = static_cast<long long>(part->count) + k;
  // A full part of 10 asked for one more grows to max(21, 15) = 21, a full one of 100 to max(111,
  // 150) = 150. The sums are done in long long so that they cannot overflow before the limit is
  // tested.
  const long long grown = std::max(wanted + 10, static_cast<long long>(part->capacity) * 3 / 2);
  // Only the real need is refused at the limit; spare room beyond it is merely cut off.
  if (wanted > kMaxPolyPoints) return false;
  const int capacity = static_cast<int>(std::min<long long>(grown, kMaxPolyPoints));
  double* v = AllocVertices(capacity);
  if (!v) return false;
  if (part->count > 0) std::memcpy(v, part->vertices, (part->count * 3 - 1) * sizeof(double));
  // The old array goes only after the new one is filled, which keeps the part intact on failure.
  // Segment pointers obtained before a growth are invalid afterwards.
  GkMemFree(part->vertices);
  part->vertices = v;
  part->capacity = capacity;
  return true;
}

GkPolyPart* GkPolyPartAppendPoint(GkPolyPart* part, const GkPoint* p, double bulge) {
  if (!GkPolyPartReserve(part, 1)) return nullptr;
  double* v = part->vertices;
  // The bulge describes the segment that ends at the new point, so it belongs to the vertex
  // before. For the first point there is no such segment and the value is dropped. The new vertex
  // gets no bulge, as its slot may lie past the end of the array.
  if (part->count >= 1) v[3 * (part->count - 1) + 2] = bulge;
  v[3 * part->count] = p->x;
  v[3 * part->count + 1] = p->y;
  ++part->count;
  return part;
}

GkPolyPart* GkPolyPartAppendLine(GkPolyPart* part, const GkPoint* p) {
  return GkPolyPartAppendPoint(part, p, 0.0);
}

// Only the end and the bulge are taken: the segment starts at the part's last vertex, whatever
// start the record has. On an empty part this adds just the end point.
GkPolyPart* GkPolyPartAppendArc(GkPolyPart* part, const GkArcRec* rec) {
  if (!rec) return part;
  const GkPoint end = {rec->x1, rec->y1};
  return GkPolyPartAppendPoint(part, &end, rec->bulge);
}

GkPolyPart* GkPolyPartAppendArc3P(GkPolyPart* part, const GkPoint* mid, const GkPoint* end) {
  if (part->count < 1) return nullptr;
  const GkPoint start = Vertex(part, part->count - 1);
  GkArcRec r{};
  if (!GkArcRecThrough3P(&start, mid, end, &r)) return nullptr;
  return GkPolyPartAppendArc(part, &r);
}

GkPolyPart* GkPolyPartAppendTangentArc(GkPolyPart* part, const GkPoint* end) {
  if (part->count < 2) return nullptr;
  GkArcRec last = Seg(part, part->count - 2);
  GkPoint dir;
  GkArcRecEndDir(&last, &dir);
  const GkPoint start = Vertex(part, part->count - 1);
  GkArcRec r{};
  if (!GkArcRecFromStartDir(&start, &dir, end, &r)) return nullptr;
  return GkPolyPartAppendArc(part, &r);
}

GkPolyPart* GkPolyPartAppendArcAbout(GkPolyPart* part, const GkPoint* centre, const GkPoint* end) {
  if (part->count < 2) return nullptr;
  const GkPoint start = Vertex(part, part->count - 1);
  GkArcRec ccw{}, cw{};
  const bool hasCcw = GkArcRecFromCentre(&start, end, centre, 1, &ccw) != nullptr;
  const bool hasCw = GkArcRecFromCentre(&start, end, centre, -1, &cw) != nullptr;
  if (!hasCcw && !hasCw) return nullptr;
  // When only one sense gives an arc, it is taken without comparing directions.
  if (!hasCcw || !hasCw) return GkPolyPartAppendArc(part, hasCcw ? &ccw : &cw);
  GkArcRec last = Seg(part, part->count - 2);
  GkPoint p, a, m;
  GkArcRecEndDir(&last, &p);
  GkArcRecEndDir(&ccw, &a);
  GkArcRecStartDir(&cw, &m);
  GkVecNormalize(&p, &p);
  GkVecNormalize(&a, &a);
  GkVecNormalize(&m, &m);
  return GkPolyPartAppendArc(part, GkVecDot(&p, &m) >= GkVecDot(&p, &a) ? &cw : &ccw);
}

// Null here means the part is now empty, not that nothing was done. The bulge of the dropped
// segment remains in its slot until the next append overwrites it.
GkPolyPart* GkPolyPartDropLast(GkPolyPart* part) {
  if (part->count > 0) --part->count;
  return part->count < 1 ? nullptr : part;
}

// count is neither read nor changed; the array must already have room for n vertices. All segments
// become straight.
void GkPolyPartFillPoints(GkPolyPart* part, const GkPoint* points, int n) {
  for (int i = 0; i < n; ++i) {
    part->vertices[3 * i] = points[i].x;
    part->vertices[3 * i + 1] = points[i].y;
    if (i < n - 1) part->vertices[3 * i + 2] = 0.0;
  }
}

void GkPolyPartSetFirst(GkPolyPart* part, const GkPoint* p) {
  part->vertices[0] = p->x;
  part->vertices[1] = p->y;
}

double* GkPolyPartSegment(GkPolyPart* part, int* i) {
  if (part->count < 1 || *i < 0) return nullptr;
  // Past the end, i is reduced by this part's segments so that the search can go on in the next
  // part: four vertices and i = 5 give null and i = 2. For an empty part or a negative i it stays
  // as it was.
  if (*i >= part->count - 1) {
    *i -= part->count - 1;
    return nullptr;
  }
  return part->vertices + 3 * *i;
}

double* GkPolyPartLastSegment(GkPolyPart* part) {
  return part->count < 2 ? nullptr : part->vertices + 3 * (part->count - 2);
}

void GkPolyPartSegGet(const double* seg, GkPoint* start, GkPoint* end, double* bulge) {
  if (start) *start = GkPoint{seg[0], seg[1]};
  if (bulge) *bulge = seg[2];
  if (end) *end = GkPoint{seg[3], seg[4]};
}

// Reads five doubles, the last two from the following vertex, so seg must not be the last vertex.
// The array has no place for the degenerate flag, which is therefore cleared.
void GkPolySegLoad(const double* seg, GkArcRec* out) {
  out->x0 = seg[0];
  out->y0 = seg[1];
  out->bulge = seg[2];
  out->x1 = seg[3];
  out->y1 = seg[4];
  out->degenerate = 0;
}

// Also writes the start of the following vertex, so a changed end moves the next segment's start
// with it.
void GkPolySegStore(const GkArcRec* rec, double* seg) {
  seg[0] = rec->x0;
  seg[1] = rec->y0;
  seg[2] = rec->bulge;
  seg[3] = rec->x1;
  seg[4] = rec->y1;
}

bool GkPolyPartLocate(const GkPolyPart* part, double* t, int* segment) {
  const double res = g_dGkResolution;
  if (*t - res < 0.0) {
    *segment = 0;
    *t = 0.0;
    return true;
  }
  // Here t stays part-local: with four vertices t = 1.5 gives segment 1 and remains 1.5, while t =
  // 3.5 falls through and becomes 0.5 on segment 2.
  if (*t - res < part->count - 1) {
    *segment = static_cast<int>(*t - res);
    return true;
  }
  *segment = part->count - 2;
  *t -= part->count - 1;
  return *t <= 1.0 + res;
}

bool GkPolyPartEvalDerivs(const GkPolyPart* part, double t, int n, GkPoint* out) {
  // A single vertex is a constant point for every t, with zero derivatives. out needs n + 1
  // entries.
  if (part->count == 1) {
    out[0] = Vertex(part, 0);
    for (int k = 1; k <= n; ++k) out[k].x = out[k].y = 0.0;
    return true;
  }
  int i;
  double u;
  if (!LocalParam(part, t, &i, &u)) return false;
  const GkArcRec r = Seg(part, i);
  return GkArcRecEvalDerivs(&r, u, n, out);
}

bool GkPolyPartEval(const GkPolyPart* part, double t, GkPoint* point, GkPoint* deriv) {
  int i;
  double u;
  // A single vertex fails here, unlike in GkPolyPartEvalDerivs.
  if (!LocalParam(part, t, &i, &u)) return false;
  const GkArcRec r = Seg(part, i);
  return GkArcRecEval(&r, u, point, deriv);
}

bool GkPolyPartCurvature(const GkPolyPart* part, double t, double* out) {
  int i;
  double u;
  // t only selects the segment; at an inner vertex the value is that of the segment ending there.
  if (!LocalParam(part, t, &i, &u)) return false;
  const GkArcRec r = Seg(part, i);
  *out = GkArcRecCurvature(&r);
  return true;
}

// Expects t1 <= t2. From 0.5 to 2.5 it adds the rest of segment 0, the whole of segment 1 and the
// first half of segment 2.
double GkPolyPartLengthBetween(const GkPolyPart* part, double t1, double t2, double base) {
  if (part->count < 2) return 0.0;
  int i, j;
  double fa, fb;
  Split(part, t1 - base, &i, &fa);
  Split(part, t2 - base, &j, &fb);
  if (i == j) return SubLength(Seg(part, i), fa, fb);
  double len = SubLength(Seg(part, i), fa, 1.0);
  for (int k = i + 1; k < j; ++k) {
    const GkArcRec r = Seg(part, k);
    len += GkArcRecLength(&r);
  }
  // A range ending on an inner vertex is split as the next segment with fb = 0; that empty piece
  // is skipped.
  if (fb > g_dGkResolution) len += SubLength(Seg(part, j), 0.0, fb);
  return len;
}

bool GkPolyPartNearPoint(const GkPolyPart* part, double t1, double t2, double base, const GkPoint* q,
                         double limit, double* t, double* dist) {
  const double res = g_dGkResolution, a = t1 - base, b = t2 - base;
  bool found = false;
  double bestT = 0.0, bestD = 0.0;
  for (int i = 0; i + 1 < part->count; ++i) {
    const GkArcRec r = Seg(part, i);
    double ts, ds;
    if (!GkArcRecNearPoint(&r, q, limit, &ts, &ds)) continue;
    if (i + ts < a - res || i + ts > b + res) continue;
    // Without dist the question is only whether some segment lies near enough, so the first hit
    // ends the search. With dist every segment is tried and the smallest distance wins, the
    // earlier segment on a tie.
    if (!dist) {
      if (t) *t = base + i + ts;
      return true;
    }
    if (!found || ds < bestD) {
      bestT = base + i + ts;
      bestD = ds;
      found = true;
    }
  }
  if (!found) return false;
  if (t) *t = bestT;
  *dist = bestD;
  return true;
}

bool GkPolyPartParamOfPoint(const GkPolyPart* part, double t1, double t2, double base, const GkPoint* q,
                            double* t, GkPoint* foot) {
  const double res = g_dGkResolution, a = t1 - base, b = t2 - base;
  bool found = false;
  double bestT = 0.0, bestD = 0.0;
  GkPoint bestFoot = {0.0, 0.0};
  for (int i = 0; i + 1 < part->count; ++i) {
    const GkArcRec r = Seg(part, i);
    double ts;
    GkPoint f;
    if (!GkArcRecParamOfPoint(&r, q, &ts, &f)) continue;
    // The range test is made on part-local parameters, widened by the resolution so that points on
    // its ends are kept.
    if (i + ts < a - res || i + ts > b + res) continue;
    // Each segment offers its own foot point; the one closest to q decides. Nothing is written
    // when no segment qualifies.
    const double d = GkDist(&f, q);
    if (!found || d < bestD) {
      bestT = base + i + ts;
      bestD = d;
      bestFoot = f;
      found = true;
    }
  }
  if (!found) return false;
  *t = bestT;
  if (foot) *foot = bestFoot;
  return true;
}

bool GkPolyPartBoxInit(const GkPolyPart* part, double t1, double t2, double base, GkBox* box) {
  return Box(part, t1, t2, base, box, false);
}

bool GkPolyPartBoxExtend(const GkPolyPart* part, double t1, double t2, double base, GkBox* box) {
  return Box(part, t1, t2, base, box, true);
}

void GkPolyPartTranslate(GkPolyPart* part, const GkPoint* v) {
  for (int i = 0; i < part->count; ++i) {
    part->vertices[3 * i] += v->x;
    part->vertices[3 * i + 1] += v->y;
  }
}

void GkPolyPartScale(GkPolyPart* part, const GkPoint* centre, double f) {
  for (int i = 0; i < part->count; ++i) {
    // Distances from the centre are multiplied by f: centre 10, f = 2 and x = 13 give 26 - 10 =
    // 16. Bulges stay, since scaling does not change the angle an arc spans.
    part->vertices[3 * i] = f * part->vertices[3 * i] + (1.0 - f) * centre->x;
    part->vertices[3 * i + 1] = f * part->vertices[3 * i + 1] + (1.0 - f) * centre->y;
  }
}

void GkPolyPartRotate(GkPolyPart* part, const GkPoint* centre, double c, double s) {
  for (int i = 0; i < part->count; ++i) {
    GkPoint p = Vertex(part, i);
    GkPointRotateCS(&p, centre, c, s, &p);
    part->vertices[3 * i] = p.x;
    part->vertices[3 * i + 1] = p.y;
  }
}

void GkPolyPartMirror(GkPolyPart* part, const GkPoint* a, const GkPoint* n) {
  for (int i = 0; i < part->count; ++i) {
    GkPoint p = Vertex(part, i);
    GkPointMirror(&p, a, n, &p);
    part->vertices[3 * i] = p.x;
    part->vertices[3 * i + 1] = p.y;
    // Mirroring reverses the turning sense of each arc, hence the sign change. The last vertex is
    // left out because it has no bulge slot.
    if (i + 1 < part->count) part->vertices[3 * i + 2] = -part->vertices[3 * i + 2];
  }
}

void GkPolyPartTransform(GkPolyPart* part, const GkMatrix* m) {
  // A negative determinant means the matrix mirrors, so the bulges change sign as in
  // GkPolyPartMirror; their size is kept in either case.
  const bool keep = GkMatrixDet(m) > 0.0;
  for (int i = 0; i < part->count; ++i) {
    GkPoint p = Vertex(part, i);
    GkMatrixApply(&p, m, &p);
    part->vertices[3 * i] = p.x;
    part->vertices[3 * i + 1] = p.y;
    if (!keep && i + 1 < part->count) part->vertices[3 * i + 2] = -part->vertices[3 * i + 2];
  }
}
