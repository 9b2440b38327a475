// Runs of doubles, binomial table, derivative helpers and bulge-arc parameter formulas.
#pragma once

#include "kernel/GkPoint.h"

// Runs of n doubles; n <= 0 does nothing.
double* GkDoublesCopy(const double* src, int n, double* dst);
void GkDoublesZero(double* dst, int n);
void GkDoublesAdd(const double* a, const double* b, int n, double* out);
void GkDoublesScale(const double* a, double s, int n, double* out);
void GkDoublesAddScaled(const double* a, const double* b, double s, int n, double* out);
// out[i] := a[i+1] - a[i] for i = 0..n-2; out may be a.
void GkDoublesDiff(const double* a, int n, double* out);
// True when every pair differs by at most tol (true for n <= 0).
bool GkDoublesEqual(const double* a, const double* b, int n, double tol);
void GkMinMax(double a, double b, double* minOut, double* maxOut);
// Row-major s x s table; row i holds binom(i, 0..i).
void GkBinomialTable(int s, double* table);

// Cartesian derivatives Q(0..n) of the homogeneous derivatives H(0..n); false when |w of H(0)| <= resolution.
bool GkHomogToCartDerivs(const GkWeightedPoint* h, int n, GkPoint* q);
// The quadratic a0 + a1 t + a2 t^2 with derivatives into out(0..max(n, 2)); orders 3..n are zero.
void GkQuadPowerEval(const GkWeightedPoint* a0, const GkWeightedPoint* a1, const GkWeightedPoint* a2,
                     double t, int n, GkWeightedPoint* out);
// Signed curvature of a homogeneous curve from H, H', H''; false when the speed numerator <= resolution.
bool GkHomogCurvature(const GkWeightedPoint* h0, const GkWeightedPoint* h1, const GkWeightedPoint* h2,
                      double* out);
// Derivatives s(0..n) of the speed |P'| from D(k) = P^(k+1), k = 0..n; binom is a table of size n + 1.
// False when s(0) <= resolution.
bool GkSpeedDerivs(const GkPoint* d, const double* binom, int n, double* s);
// Right-hand unit normal N(0..n) and its derivatives from P(0..n+1); false when |P'| <= resolution.
bool GkUnitNormalDerivs(const GkPoint* p, int n, GkPoint* out);
// Derivatives O(0..n) of the offset curve P + d N (d > 0: right of travel); false when |P'| <= resolution.
bool GkOffsetDerivs(const GkPoint* p, double d, int n, GkPoint* out);

// Signed included angle 4 atan(b) of a bulge.
double GkBulgeSweep(double b);
// Bulge of the part between parameters s and e of a record of bulge b.
double GkArcSubBulge(double b, double s, double e);
// Parameter reached after turning by theta from the start of a record of bulge b (b != 0).
double GkArcParamAfterTurn(double theta, double b);
// Parameter between s and e weighted by w in angle (w = 0.5: halfway in angle).
double GkArcChordParam(double b, double w, double s, double e);
