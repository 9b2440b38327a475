// Real roots of Bernstein polynomials: closed forms, sign-change isolation, Newton refinement with
// multiplicity.
#include <cmath>

#include "kernel/GkBernstein.h"
#include "kernel/GkBezier.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkPrecision.h"
#include "kernel/GkSolve.h"

namespace {

int SignOf(double c) {
  const double tol = g_dGkTolerance;
  return c > tol ? 1 : (c < -tol ? -1 : 0);
}

// f, f', f'' of the polynomial at t (orders beyond the degree are zero).
void Eval(const double* c, int p, double t, int k, double* out) { GkBezierEvalDerivs(c, p, 1, t, k, out); }

GkRootRec* LastRoot(GkList* list) { return list->tail ? static_cast<GkRootRec*>(list->tail->data) : nullptr; }

bool AppendRecord(GkList* list, double t, double tEnd, int multiplicity) {
  GkRootRec* r = static_cast<GkRootRec*>(GkMemAlloc(sizeof(GkRootRec)));
  if (!r) return false;
  *r = {t, tEnd, multiplicity};
  if (!GkListAppend(list, r)) {
    GkMemFree(r);
    return false;
  }
  return true;
}

// Roots of the degree 1 and 2 cases by the closed-form solvers; -1 stands for "vanishes everywhere".
int ClosedForm(const double* c, int p, GkList* list) {
  double roots[2];
  int count;
  int32_t cls[2] = {0, 0};
  if (p == 2) {
    count = GkSolveLinear(c[1] - c[0], c[0], &roots[0], &cls[0]);
  } else {
    GkRootClass rc;
    count = GkSolveBernstein2(c[0], c[1], c[2], roots, &rc);
    cls[0] = rc.first;
    cls[1] = rc.second;
  }
  if (count < 0) return GkZeroIntervalAppend(list, 0.0, 1.0) ? 1 : 0;
  int appended = 0;
  const double res = g_dGkResolution;
  for (int i = 0; i < count; ++i) {
    if (roots[i] < -res || roots[i] > 1.0 + res) continue;
    // A double root reports multiplicity 2; the second word only flags a second simple root.
    const int multiplicity = (i == 0 && cls[0] == 2) ? 2 : 1;
    if (GkRootAppend(list, roots[i], multiplicity)) ++appended;
  }
  return appended;
}

}  // namespace

bool GkRootAppend(GkList* list, double t, int multiplicity) {
  const double res = g_dGkResolution;
  const GkRootRec* r = LastRoot(list);
  if (r) {
    if (r->multiplicity < 0 && std::fabs(t - r->tEnd) <= res) return false;
    if (r->multiplicity >= 1 && std::fabs(t - r->t) <= res) return false;
  }
  return AppendRecord(list, t, t, multiplicity);
}

bool GkZeroIntervalAppend(GkList* list, double t0, double t1) {
  const double res = g_dGkResolution;
  GkRootRec* r = LastRoot(list);
  if (r && r->multiplicity >= 1 && std::fabs(t0 - r->t) <= res) {
    r->tEnd = t1;
    r->multiplicity = -1;
    return false;
  }
  if (r && r->multiplicity == -1 && std::fabs(t0 - r->tEnd) <= res) {
    r->tEnd = t1;
    return false;
  }
  return AppendRecord(list, t0, t1, -1);
}

void GkZeroIntervalSign(const double* c, int p, GkList* list, GkListNode* node) {
  (void)list;
  GkRootRec* r = static_cast<GkRootRec*>(node->data);
  double before, after;
  if (node->prev) {
    const GkRootRec* q = static_cast<const GkRootRec*>(node->prev->data);
    const double end = q->multiplicity < 0 ? q->tEnd : q->t;
    Eval(c, p, (end + r->t) * 0.5, 0, &before);
  } else {
    before = c[0];
  }
  if (node->next) {
    const GkRootRec* q = static_cast<const GkRootRec*>(node->next->data);
    Eval(c, p, (r->tEnd + q->t) * 0.5, 0, &after);
  } else {
    after = c[p - 1];
  }
  if ((before > 0) == (after > 0)) r->multiplicity = -2;
}

int GkBernsteinNewton(const double* c, int p, double guess, double a, double b, double* t) {
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  double x = guess, prevX = guess;
  double fPrev = tol * 10000.0;
  double f[2];
  for (int it = 0; it < 10; ++it) {
    Eval(c, p, x, 1, f);
    if (it > 0 && std::fabs(f[0]) > std::fabs(fPrev)) {
      // Diverging: the previous iterate counts only when it was already a root.
      if (std::fabs(fPrev) > tol) return 0;
      *t = prevX;
      return 1;
    }
    if (std::fabs(f[1]) <= tol) {
      if (std::fabs(f[0]) > tol) return 0;
      return GkBernsteinNewtonMultiple(c, p, x, a, b, t);
    }
    const double step = f[0] / f[1];
    prevX = x;
    fPrev = f[0];
    x -= step;
    if (x < a || x > b) {
      *t = (a + b) * 0.5;
      return 0;
    }
    *t = x;
    if (std::fabs(step) <= res) return 1;
  }
  return 0;
}

int GkBernsteinNewtonMultiple(const double* c, int p, double guess, double a, double b, double* t) {
  const double tol = g_dGkTolerance, res = g_dGkResolution;
  // A root found before any multiplicity could be estimated counts as a simple one.
  auto found = [](int m) { return m > 0 ? m : 1; };
  int m = -1;
  double x = guess, prevStep = 1.0, prevMu = -1.0;
  double f[3];
  for (int it = 0; it < 10; ++it) {
    Eval(c, p, x, 2, f);
    *t = x;
    if (std::fabs(f[1]) <= res || std::fabs(f[2]) <= res) return std::fabs(f[0]) <= res ? found(m) : 0;
    const double mu = 1.0 / (1.0 - (f[0] / f[1]) / (f[1] / f[2]));
    if (std::fabs(prevStep) <= 1e-8 && std::fabs(mu - prevMu) >= 0.2)
      return std::fabs(f[0]) > tol ? 0 : found(m);
    m = static_cast<int>(std::floor(mu + 0.5));
    const double step = mu * f[0] / f[1];
    x -= step;
    if (x < a) x = a;
    if (x > b) x = b;
    *t = x;
    prevStep = step;
    prevMu = mu;
    if (std::fabs(step) <= res) return m > 0 ? m : 0;
  }
  return 0;
}

int GkBernsteinRootsIn(const double* c01, const double* cab, int p, double a, int z0, double b, int z1,
                       GkList* list) {
  if (z0 + z1 >= p) return GkZeroIntervalAppend(list, a, b) ? 1 : 0;
  // An interval that cannot be split any further holds no root that could be told apart.
  if (b - a <= g_dGkResolution) return 0;
  // Sign changes between consecutive nonzero coefficients: a zero coefficient between two of
  // opposite signs does not hide the change (1, 0, 0, -1 has its root at 0.5).
  int changes = 0, prev = -1;
  double bestJump = -1.0, bestMid = 0.0;
  for (int i = z0; i <= p - 1 - z1; ++i) {
    const int s1 = SignOf(cab[i]);
    if (s1 == 0) continue;
    if (prev >= 0 && SignOf(cab[prev]) != s1) {
      ++changes;
      const double jump = std::fabs(cab[i] - cab[prev]);
      if (jump > bestJump) {
        bestJump = jump;
        bestMid = (prev + i) * 0.5;
      }
    }
    prev = i;
  }
  if (changes == 0) return 0;
  const double g = a + bestMid * (b - a) / (p - 1);
  double root = g;
  int m;
  if (changes == 1 || b - a > 0.001)
    m = GkBernsteinNewton(c01, p, g, a, b, &root);
  else
    m = GkBernsteinNewtonMultiple(c01, p, g, a, b, &root);
  if (changes == 1 && m != 0) return GkRootAppend(list, root, m) ? 1 : 0;

  const double s = (changes > 1 && m != 0 && root > a && root < b) ? root : (a + b) * 0.5;
  if (m != 0 && s != root) m = 0;
  double* split = static_cast<double*>(GkMemAlloc((2 * p - 1) * sizeof(double)));
  if (!split) return -1;
  GkBezierSplitAt(cab, p, 1, (s - a) / (b - a), split);
  if (m == 0) {
    // The polynomial may vanish at the split point itself: the zero coefficients there give the root
    // and its multiplicity, which neither half could see as a sign change.
    int z = 0;
    while (z < p - 1 && SignOf(split[p - 1 - z]) == 0) ++z;
    m = z;
  }
  int count = 0;
  const int left = GkBernsteinRootsIn(c01, split, p, a, z0, s, m, list);
  if (left < 0)
    count = -1;
  else
    count += left;
  if (m != 0 && count >= 0 && GkRootAppend(list, s, m)) ++count;
  const int right = count < 0 ? 0 : GkBernsteinRootsIn(c01, split + p - 1, p, s, m, b, z1, list);
  if (right < 0)
    count = -1;
  else if (count >= 0)
    count += right;
  GkMemFree(split);
  return count;
}

int GkBernsteinRoots(const double* c, int p, GkList* list) {
  if (p < 2) return 0;
  if (p <= 3) return ClosedForm(c, p, list);
  int z0 = 0, z1 = 0;
  while (z0 < p && SignOf(c[z0]) == 0) ++z0;
  if (z0 >= p) return GkZeroIntervalAppend(list, 0.0, 1.0) ? 1 : 0;
  while (z1 < p && SignOf(c[p - 1 - z1]) == 0) ++z1;
  GkListNode* before = list->tail;
  int count = 0;
  if (z0 > 0 && GkRootAppend(list, 0.0, z0)) ++count;
  const int inner = GkBernsteinRootsIn(c, c, p, 0.0, z0, 1.0, z1, list);
  if (inner < 0) return -1;
  count += inner;
  if (z1 > 0 && GkRootAppend(list, 1.0, z1)) ++count;
  for (GkListNode* node = before ? before->next : list->head; node; node = node->next)
    if (static_cast<GkRootRec*>(node->data)->multiplicity < 0) GkZeroIntervalSign(c, p, list, node);
  return count;
}
