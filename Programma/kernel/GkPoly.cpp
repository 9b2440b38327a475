// Polyline record management and the walks over its parts.
#include "kernel/GkPoly.h"

#include "kernel/GkArcRec.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"

// Creates, copies, extends, searches and frees polyline records, leaving the work on vertices to
// the part functions. A record embeds its first part and may own a list of chained parts, each
// starting at the vertex where the one before ends. Walks therefore take the embedded part and the
// list as one sequence, in which a junction has a single parameter. Edits go to the last part that
// has vertices, and a new record has no list until one is attached.
static void FreePart(void* part) { GkPolyPartFree(static_cast<GkPolyPart*>(part)); }

GkPolyRec* GkPolyRecNew(int capacity, int count) {
  GkPolyRec* r = static_cast<GkPolyRec*>(GkMemAlloc(sizeof(GkPolyRec)));
  if (!r) return nullptr;
  r->chained = nullptr;
  if (!GkPolyPartSet(&r->part, capacity, count)) {
    // Without its vertex array the record cannot hold the count it was asked for.
    GkMemFree(r);
    return nullptr;
  }
  return r;
}

GkPolyRec* GkPolyRecFromPoints(const GkPoint* points, int n) {
  GkPolyRec* r = GkPolyRecNew(n, n);
  if (r) GkPolyPartFillPoints(&r->part, points, n);
  return r;
}

GkPolyRec* GkPolyRecCopy(const GkPolyRec* rec) {
  // The copy gets its capacity from the source part, while its count matches the source exactly.
  GkPolyRec* r = GkPolyRecNew(GkPolyPartCopyCapacity(&rec->part), rec->part.count);
  if (!r) return nullptr;
  GkPolyPartCopyInto(&rec->part, &r->part);
  if (rec->chained) {
    r->chained = GkListNew();
    if (!r->chained) {
      GkPolyRecFree(r);
      return nullptr;
    }
    for (GkListNode* n = GkListFirst(rec->chained); n; n = GkListNext(n)) {
      GkPolyPart* p = GkPolyPartCopy(static_cast<GkPolyPart*>(GkListData(n)));
      if (!p || !GkListAppend(r->chained, p)) {
        // A part that could not be appended is not yet in the list, so it is freed apart from the
        // record, which takes the parts already appended with it.
        GkPolyPartFree(p);
        GkPolyRecFree(r);
        return nullptr;
      }
    }
  }
  return r;
}

void GkPolyRecFree(GkPolyRec* rec) {
  if (!rec) return;
  // The embedded part lies inside the record, so only its vertex array is freed on its own.
  // Chained parts are separate allocations and go through FreePart.
  GkMemFree(rec->part.vertices);
  GkListFree(rec->chained, FreePart);
  GkMemFree(rec);
}

void GkPolyRecFreeData(void* rec) { GkPolyRecFree(static_cast<GkPolyRec*>(rec)); }

int GkPolyVertexCount(const GkPolyRec* rec) {
  int n = rec->part.count;
  // A chained part repeats the junction vertex, hence the - 1: parts of 3 and 4 vertices give 3 +
  // 3 = 6.
  for (GkListNode* node = GkListFirst(rec->chained); node; node = GkListNext(node))
    n += static_cast<GkPolyPart*>(GkListData(node))->count - 1;
  return n;
}

GkPolyPart* GkPolyFirstPart(const GkPolyRec* rec) {
  if (rec->part.count > 0) return const_cast<GkPolyPart*>(&rec->part);
  return static_cast<GkPolyPart*>(GkListFirstData(rec->chained));
}

GkPolyPart* GkPolyLastPart(const GkPolyRec* rec) {
  GkPolyPart* last = nullptr;
  for (GkListNode* node = GkListFirst(rec->chained); node; node = GkListNext(node)) {
    GkPolyPart* p = static_cast<GkPolyPart*>(GkListData(node));
    // Empty parts at the end of the list are passed over, so additions continue from the last real
    // vertex.
    if (p->count > 0) last = p;
  }
  if (last) return last;
  return rec->part.count >= 1 ? const_cast<GkPolyPart*>(&rec->part) : nullptr;
}

void GkPolyRecSetFirst(GkPolyRec* rec, const GkPoint* p) {
  GkPolyPart* part = GkPolyFirstPart(rec);
  if (part) GkPolyPartSetFirst(part, p);
}

GkPolyRec* GkPolyRecAddPoint(GkPolyRec* rec, const GkPoint* p) {
  GkPolyPart* part = GkPolyLastPart(rec);
  // Null reports a failed or impossible append, but rec is not freed here. A caller that
  // overwrites its only pointer with the result would lose the record.
  return part && GkPolyPartAppendLine(part, p) ? rec : nullptr;
}

GkPolyRec* GkPolyRecAddArc3P(GkPolyRec* rec, const GkPoint* mid, const GkPoint* end) {
  GkPolyPart* part = GkPolyLastPart(rec);
  return part && GkPolyPartAppendArc3P(part, mid, end) ? rec : nullptr;
}

GkPolyRec* GkPolyRecAddTangentArc(GkPolyRec* rec, const GkPoint* end) {
  GkPolyPart* part = GkPolyLastPart(rec);
  return part && GkPolyPartAppendTangentArc(part, end) ? rec : nullptr;
}

GkPolyRec* GkPolyRecRemoveLast(GkPolyRec* rec) {
  GkPolyPart* part = GkPolyLastPart(rec);
  return part && GkPolyPartDropLast(part) ? rec : nullptr;
}

double* GkPolySegmentRec(const GkPolyRec* rec, int i) {
  if (i < 0) return nullptr;
  // i goes by address so that the index left over from one part can carry on into the next.
  double* seg = GkPolyPartSegment(const_cast<GkPolyPart*>(&rec->part), &i);
  for (GkListNode* node = GkListFirst(rec->chained); !seg && node; node = GkListNext(node))
    seg = GkPolyPartSegment(static_cast<GkPolyPart*>(GkListData(node)), &i);
  return seg;
}

bool GkPolySegment(const GkPolyRec* rec, int i, GkPoint* start, GkPoint* end, double* bulge) {
  const double* seg = GkPolySegmentRec(rec, i);
  if (!seg) return false;
  GkPolyPartSegGet(seg, start, end, bulge);
  return true;
}

double* GkPolyLastSegmentRec(const GkPolyRec* rec) {
  double* seg = nullptr;
  for (GkListNode* node = GkListFirst(rec->chained); node; node = GkListNext(node)) {
    double* s = GkPolyPartLastSegment(static_cast<GkPolyPart*>(GkListData(node)));
    // The whole list is walked because a later part may have no segment, in which case the last
    // one found stands.
    if (s) seg = s;
  }
  return seg ? seg : GkPolyPartLastSegment(const_cast<GkPolyPart*>(&rec->part));
}

void GkPolyExtendBoxLast(const GkPolyRec* rec, GkBox* box) {
  const double* seg = GkPolyLastSegmentRec(rec);
  if (!seg) return;
  GkArcRec r{};
  GkPolySegLoad(seg, &r);
  // The segment is taken as an arc record over its full range 0..1, so the box covers its curve
  // and not just its end points.
  GkArcRecBoxExtend(&r, 0.0, 1.0, box);
}

void GkPolyBox(const GkPolyRec* rec, double t1, double t2, GkBox* box) {
  bool first = true;
  double base = 0.0;
  auto visit = [&](const GkPolyPart* p) {
    if (p->count < 1) return;
    // Parts of 3 and 4 vertices cover the parameters 0..2 and 2..5.
    const double top = base + p->count - 1;
    if (t2 >= base && t1 <= top) {
      const double a = t1 < base ? base : t1, b = t2 > top ? top : t2;
      // The first piece that succeeds starts the box and later ones grow it. While
      // GkPolyPartBoxInit fails, first stays true and the next piece tries again. If no part meets
      // t1..t2, the box is not written.
      if (first)
        first = !GkPolyPartBoxInit(p, a, b, base, box);
      else
        GkPolyPartBoxExtend(p, a, b, base, box);
    }
    // base moves on even when the part lies outside t1..t2, or the parameters of later parts would
    // be wrong.
    base = top;
  };
  visit(&rec->part);
  for (GkListNode* node = GkListFirst(rec->chained); node; node = GkListNext(node))
    visit(static_cast<GkPolyPart*>(GkListData(node)));
}
