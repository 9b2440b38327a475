// Polynomials and rational functions in Bernstein form over [0, 1]: real roots, extremes, stationary points.
#pragma once

#include <cstdint>

struct GkList;
struct GkListNode;

// A root (multiplicity >= 1) or an interval [t, tEnd] on which the polynomial vanishes within the tolerance:
// multiplicity -1 when its sign changes across the interval, -2 when it does not.
struct GkRootRec {
  double t;
  double tEnd;
  int32_t multiplicity;
};

// Real roots in [0, 1] of the polynomial with p Bernstein coefficients, appended to the list as GkRootRecs
// (kernel heap; the caller frees them). Returns their number, or -1 when storage ran out.
int GkBernsteinRoots(const double* c, int p, GkList* list);
// Roots strictly inside [a, b], given the coefficients over [0, 1] and over [a, b] with z0 and z1 zero
// coefficients at the ends; -1 when storage ran out.
int GkBernsteinRootsIn(const double* c01, const double* cab, int p, double a, int z0, double b, int z1,
                       GkList* list);
// Newton's method from guess inside [a, b]: 1 converged (t out), 0 failed.
int GkBernsteinNewton(const double* c, int p, double guess, double a, double b, double* t);
// Newton's method with a multiplicity estimate: the multiplicity of the root found, 0 failed.
int GkBernsteinNewtonMultiple(const double* c, int p, double guess, double a, double b, double* t);
// Appends a root unless the last record already holds it within resolution.
bool GkRootAppend(GkList* list, double t, int multiplicity);
// Appends a zero interval, or merges it into the last record that it continues (then false).
bool GkZeroIntervalAppend(GkList* list, double t0, double t1);
// Marks a zero interval -2 when the polynomial has the same sign on both sides of it.
void GkZeroIntervalSign(const double* c, int p, GkList* list, GkListNode* node);

// A rational function is n pairs (value, weight): f(u) = sum p_i B_i(u) / sum w_i B_i(u).

// A stationary point of f with the caller's word, the value there and its class: +1 / -1 found from the
// largest / smallest control value; at the ends the sign with which f rises from the start or toward the
// end (0 constant, +-2 vanishing end weight); 0 at both ends of a flat stretch.
struct GkStationaryRec {
  double t;
  int32_t word;
  double value;
  int32_t cls;
};

// Parameter (and value) of the global maximum or minimum of f over [0, 1]; 0 when storage runs out, else 1.
int GkRationalExtreme(const double* pairs, int n, bool wantMax, double* u, double* value);
int GkRationalExtremeIn(const double* pairsAB, int n, const double* pairs01, bool wantMax, double a, double b,
                        double* u, double* best);
// Newton's method on the numerator of f' from guess; true when it converged inside [0, 1].
bool GkRationalStationaryNewton(const double* pairs, int n, double guess, double* t, double* value);
// Appends the stationary records of f over [a, b] (GkStationaryRecs on the kernel heap).
void GkRationalStationaryPoints(const double* pairs, int n, double a, double b, int32_t word, GkList* list);
void GkRationalStationaryIn(const double* pairsAB, int n, double a, double b, int32_t word, GkList* list);
bool GkStationaryAppend(GkList* list, double t, int32_t word, double value, int32_t cls);
// Extreme control values with their indices; 0 when they are monotone or a weight is below resolution.
int GkRationalControlRange(const double* pairs, int n, double* maxOut, int* maxIndex, double* minOut,
                           int* minIndex);
bool GkRationalMaxControl(const double* pairs, int n, double* value, int* index);
bool GkRationalMinControl(const double* pairs, int n, double* value, int* index);
