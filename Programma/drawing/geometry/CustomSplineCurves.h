// The custom spline against drawn curves: its construction from a curve, its sampling span by span
// and the blending of two splines for a shape between them.
#pragma once

class CCadEntity;
class CCustomSpline;
class CPointList;

// Rebuilds the spline from a polyline (kind 6) or spline (kind 7): a tangent point at the start,
// n plain points dividing the curve into equal lengths, a tangent point at the end, then
// normalises. The end tangents are the spline's own (the chord for a polyline) scaled by
// 1 / (n + 1); a negative n counts as 0. 0, with the spline emptied, for other kinds or a curve
// without end points.
int FromEntity(CCustomSpline& s, const CCadEntity& e, int n);

// n positions at equal spacing along span i0..i1 of the placed spline, normalised against its
// first and last absolute positions: the fitted span between two tangent points, or the whole
// evaluated curve when i0..i1 covers every point. 1 when exactly n samples were made.
int SampleSpan(const CCustomSpline& s, int i0, int i1, CPointList& out, int n);

// Appends to s the blend at factor t of span a0..a1 of a with span b0..b1 of b: point by point
// when the spans have as many points, otherwise 10 samples per interval of the longer span with
// tangent points at the ends only (the nearer span copied when either cannot be sampled). A span
// that continues s shares its first point with s's last. Sets the normalised flag.
void BlendSpan(CCustomSpline& s, const CCustomSpline& a, int a0, int a1, const CCustomSpline& b, int b0,
               int b1, double t);
// Makes s the blend of a and b at factor t: span by span between tangent points when both have the
// same number of them, at least 3; otherwise one span over the whole of both.
void Blend(CCustomSpline& s, const CCustomSpline& a, const CCustomSpline& b, double t);
