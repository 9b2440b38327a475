// Closing a nearly closed profile by trimming its last and first elements to their intersection.
#include <cmath>

#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkProfileChain.h"
#include "kernel/GkXing.h"

// Returns 1 when the profile has no elements or is closed on return, 0 when its ends lie more than
// tol apart, the edges have no crossing or no list can be made.
int GkProfileCloseByTrim(GkProfile* profile, double tol) {
  if (!profile->elems || profile->closed) return 1;
  GkProfileElem* last = GkProfileLastElem(profile);
  GkProfileElem* first = GkProfileFirstElem(profile);
  GkPoint s, e;
  if (!last || !GkProfileStartPoint(profile, &s) || !GkProfileEndPoint(profile, &e) || GkDist(&s, &e) > tol) {
    profile->closed = 0;
    return 0;
  }
  GkList* xings = GkListNew();
  if (!xings) return 0;
  GkEdgeIntersectAll(last->edge, first->edge, xings);
  const double tL = GkElemEndParam(last), tF = GkElemStartParam(first);
  GkXing* best = nullptr;
  double bestSum = HUGE_VAL;
  for (GkListNode* n = GkListFirst(xings); n; n = n->next) {
    GkXing* x = static_cast<GkXing*>(n->data);
    // Adds up how far both ends would move in parameter: offsets 0.1 and 0.2 beat 0 and 0.5. The
    // first of equal sums stays.
    const double sum = std::fabs(tL - x->first.param) + std::fabs(tF - x->second.param);
    if (sum < bestSum) {
      bestSum = sum;
      best = x;
    }
  }
  int result = 0;
  if (best) {
    // Close ends can still have a distant crossing, as with nearly parallel edges, so trimming
    // needs it near both.
    if (GkDist(&best->point, &s) <= tol && GkDist(&best->point, &e) <= tol) {
      GkEdgeRef t1 = best->first, t2 = best->second;
      GkElemSetRange(last, nullptr, &t1);
      GkElemSetRange(first, &t2, nullptr);
      GkProfileUpdateBox(profile);
    }
    profile->closed = 1;
    result = 1;
  } else {
    profile->closed = 0;
  }
  GkListFree(xings, GkFree);
  return result;
}
