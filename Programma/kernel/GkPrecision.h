// Process-wide precision of the kernel and the direction angle.
#pragma once

// Distance below which coordinates, points and lengths count as equal or zero.
extern double g_dGkTolerance;
// Bound for parameters, angles, bulges, weights and vectors too short to normalise.
extern double g_dGkResolution;
// Resolution x 0.01, kept in step by GkSetResolution.
extern double g_dGkFineResolution;

// Sets the resolution and carries the tolerance along, keeping tolerance / resolution.
void GkSetResolution(double r);
// Sets tolerance := resolution x f.
void GkSetToleranceFactor(double f);
double GkGetResolution();
// tolerance / resolution.
double GkGetToleranceRatio();

// Direction angle of the vector (x, y) in [-resolution, 2 pi); note y comes first.
// Components within tolerance of zero count as zero.
double GkAngle(double y, double x);
