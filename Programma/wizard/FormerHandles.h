// The former handles of the former editing canvas as plain functions: which drag a handle kind
// starts, the constraint the cursor is held in, and the value rule with its read-out.
#pragma once

#include <string>

#include "drawing/model/Point2D.h"

class COrdinata;

namespace wizard {

// What dragging a handle edits.
enum class FormerDrag {
  None = 0,
  Station,          // kinds -1, -2: PosPerc
  PlacementRadius,  // kinds 0..3 on the placement view
  SectionRadius,    // kinds 10..14 on the section view, sub-kind K - 10
  Slant,            // kinds 15, 16
  SplinePoint,      // kinds 17, 18
  Tangent,          // kinds 19..22
};

// The drag a handle kind starts and its sub-kind (the radius index for section radii, the kind
// itself otherwise); None for kinds that are no former handle.
FormerDrag FormerDragOf(int handleKind, int* subKind);

// Where a handle sits: the side view's nose point N (station 0, reference height), the top view's
// centre line height T, the picked handle's reference point O (section view), the handle's own
// position and the fuselage length with the stations of the former's neighbours (0 and the length
// at the ends), in millimetres.
struct SHandleFrame {
  CPoint2D nose;
  double topCentreY = 0.0;
  CPoint2D ref;
  CPoint2D handle;
  double length = 0.0;
  double prevStation = 0.0;
  double nextStation = 0.0;
};

// The cursor's movement constraint: each flagged axis is clamped into its range.
struct SDragConstraint {
  bool bX = false;
  double xMin = 0.0, xMax = 0.0;
  bool bY = false;
  double yMin = 0.0, yMax = 0.0;
  // Ranges given in either order are stored ascending.
  void SetX(double a, double b);
  void SetY(double a, double b);
  CPoint2D Clamp(CPoint2D p) const;
};

// The slant limits in degrees for half width W and heights U, L: -60 raised to atan(-W / U) when
// U > 1e-7 and that is not below -60; 60 lowered to atan(-W / L) when L < -1e-7 and that is not
// above 60.
void SlantLimits(double halfWidth, double upper, double lower, double& lo, double& hi);

// The constraint of a drag of the former's handle (station dimensions as last computed).
SDragConstraint FormerDragConstraint(const COrdinata& former, FormerDrag drag, int subKind,
                                     const SHandleFrame& frame);

// Applies the value rule of the drag at the clamped cursor point p to the former; p moves onto the
// slanted side for the section Y radii. The read-out shown beside the cursor (empty for spline
// points and tangents); lengths in the display unit (inches when asked).
std::string ApplyFormerDrag(COrdinata& former, FormerDrag drag, int subKind, int pointIndex,
                            const SHandleFrame& frame, CPoint2D& p, bool inches);

// "Former #%i: " with the list index + 1 before the read-out (placement canvas).
std::string PlacementReadout(int index, const std::string& readout);

}  // namespace wizard
