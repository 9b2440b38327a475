// Values of the canopy slot and STL element dialogs.
#include "wizard/ItemValues.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "mesh/Box3D.h"
#include "mesh/Point3D.h"
#include "mesh/StlFile.h"
#include "platform/StringTable.h"
#include "project/Progetto.h"
#include "project/RenderedOutlines.h"
#include "project/SettingsLimits.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"
#include "shell/Transform3D.h"

namespace {

// Computes, limits and applies the values that the canopy slot and STL element dialogs work with.
// For canopy slots it clamps the record's fields and derives a new slot's corners from the
// project's side outlines. For STL elements the transform is the only store of position and
// angles: each request is turned into a relative move, turn or scaling and composed onto it.
// Absolute values and centres are therefore first read back through DecomposePlacement. Lengths
// are in millimetres, and angles reach the transform in radians.
constexpr std::array<int, 6> kMoveFactors = {-25, -5, -1, 1, 5, 25};
// With the default step of 2.5 degrees the buttons turn by 2.5, 15 and 90 degrees, so the
// outermost one makes a quarter turn.
constexpr std::array<int, 6> kRotateFactors = {-36, -6, -1, 1, 6, 36};
constexpr double kMirrorPositionTolerance = 0.5;
constexpr double kMirrorAngleTolerance = 0.01;
constexpr double kMirrorSymmetryTolerance = 0.5;

void RotateAbout(CTransform3D& placement, int axis, double angle, CPoint3D centre, int order) {
  if (axis == 0)
    placement.RotateXAbout(angle, centre, order);
  else if (axis == 1)
    placement.RotateYAbout(angle, centre, order);
  else
    placement.RotateZAbout(angle, centre, order);
}

// An axis outside 0 to 2 moves nothing here, while RotateAbout takes such a value as z.
void Translate(CTransform3D& placement, int axis, double d, int order) {
  placement.Translate(axis == 0 ? d : 0.0, axis == 1 ? d : 0.0, axis == 2 ? d : 0.0, order);
}

}  // namespace

void LimitCanopySlotValues(CCanopySlot& slot) {
  slot.AngleFront = std::clamp(slot.AngleFront, -kCanopyAngleLimit, kCanopyAngleLimit);
  slot.AngleRear = std::clamp(slot.AngleRear, -kCanopyAngleLimit, kCanopyAngleLimit);
  if (slot.ThicknessMM <= kCanopyMinThicknessMM) slot.ThicknessMM = kCanopyMinThicknessMM;
  if (slot.BorderSizeMM <= kCanopyMinBorderMM) slot.BorderSizeMM = kCanopyMinBorderMM;
  // What the project's reader refuses never reaches the record.
  for (double* coordinate : {&slot.PFrontMM.x, &slot.PFrontMM.y, &slot.PRearMM.x, &slot.PRearMM.y})
    *coordinate = std::clamp(*coordinate, -kMaxCoordinateMM, kMaxCoordinateMM);
  // The radii have no minimum of their own, so a negative one ends at 0. Thickness and border were
  // raised to their minimum above, so this only caps them at the top.
  for (double* size : {&slot.RaggioFrontMM, &slot.RaggioRearMM, &slot.ThicknessMM, &slot.BorderSizeMM})
    *size = std::clamp(*size, 0.0, kMaxSizeMM);
}

void GetDefaultCornerHeights(CProgetto& project, double xFront, double xRear, double& yFront, double& yRear) {
  // Both outlines must yield a point at x; one alone is not used. With up 40 and low -20 the front
  // gives 10 + 60 / 15 = 14 and the rear 10 + 60 x 0.1 = 16.
  const auto mid = [&](double x, double factor) {
    CPoint2D up, low;
    double yUp = 0.0, yLow = 0.0;
    if (GetOutlinePointAtX(project.m_SideUpper, x, up) && GetOutlinePointAtX(project.m_SideLower, x, low)) {
      yUp = up.y;
      yLow = low.y;
    } else {
      double minY = 0.0, maxY = 0.0;
      project.GetFormersHeightRange(minY, maxY);
      // Without formers the range is empty: the corner goes on the axis.
      if (minY <= maxY) {
        yUp = maxY;
        yLow = minY;
      }
    }
    return (yUp + yLow) * 0.5 + (yUp - yLow) * factor;
  };
  yFront = mid(xFront, 0.06666666666666667);
  yRear = mid(xRear, 0.1);
}

void SetNewCanopySlotDefaults(CProgetto& project, CCanopySlot& slot) {
  slot.Nome = platform::LoadString("DLG_CANOPY_NEW_NAME");
  slot.PFrontMM.x = project.LunghezzaMM * 0.08;
  slot.PRearMM.x = project.LunghezzaMM * 0.22;
  // The heights are sampled at the two x values, so those must be set first.
  GetDefaultCornerHeights(project, slot.PFrontMM.x, slot.PRearMM.x, slot.PFrontMM.y, slot.PRearMM.y);
}

std::string FormatCanopySizeCell(int applied, double valueMM) {
  if (!applied || !g_pUnits) return std::string();
  return g_pUnits->FormatLength(valueMM, 2, 3);
}

CStlElementArray& GetStlElementList(CProgetto& project, int stage) {
  return stage == kStageStlB ? project.m_StlElementsB : project.m_StlElementsA;
}

int GetMoveFactor(int button) {
  // The range test comes before the cast, because a negative button would become a huge index.
  return button >= 0 && button < 6 ? kMoveFactors[static_cast<size_t>(button)] : 0;
}

int GetRotateFactor(int button) {
  return button >= 0 && button < 6 ? kRotateFactors[static_cast<size_t>(button)] : 0;
}

double GetDefaultPositionStep(bool inches) { return inches ? 0.254 : 1.0; }

CPlacementValues DecomposePlacement(const CTransform3D& placement) {
  CPlacementValues v;
  placement.GetPlacement(&v.x, &v.y, &v.z, &v.angleX, &v.angleY, &v.angleZ);
  return v;
}

void MovePlacementByStep(CTransform3D& placement, int axis, double stepMM, int button, int before) {
  // A 2 mm step with button 0 moves by -50 mm; an unknown button has factor 0 and moves by
  // nothing.
  Translate(placement, axis, stepMM * GetMoveFactor(button), before ? 1 : 0);
}

void RotatePlacementByStep(CTransform3D& placement, int axis, double stepDeg, int button, int before) {
  const CPlacementValues current = DecomposePlacement(placement);
  const CPoint3D centre = before ? CPoint3D(0.0, 0.0, 0.0) : CPoint3D(current.x, current.y, current.z);
  RotateAbout(placement, axis, stepDeg * GetRotateFactor(button) * kDegToRad, centre, before ? 1 : 0);
}

void SetPlacementPosition(CTransform3D& placement, int axis, double valueMM) {
  // Only the difference is applied: from 12 to a wanted 20 the element moves by 8.
  Translate(placement, axis, valueMM - DecomposePlacement(placement).Position(axis), 0);
}

void SetPlacementAngle(CTransform3D& placement, int axis, double valueDeg) {
  const CPlacementValues current = DecomposePlacement(placement);
  // Turns by the missing angle only: 30 degrees wanted at a current 10 gives a turn of 20. Using
  // the current position as centre keeps the element in place.
  RotateAbout(placement, axis, valueDeg * kDegToRad - current.Angle(axis),
              CPoint3D(current.x, current.y, current.z), 0);
}

bool ScalePlacement(CTransform3D& placement, int axis, const double factors[3], int uniform, int before) {
  // A negative factor would turn the element inside out, zero would collapse it.
  const double f = std::fabs(uniform ? factors[0] : factors[axis]);
  // The negated comparison also catches NaN, which fails every comparison; infinity passes it and
  // needs the second test.
  if (!(f >= kMinScaleFactor) || !std::isfinite(f)) return false;
  double s[3] = {1.0, 1.0, 1.0};
  if (uniform)
    s[0] = s[1] = s[2] = f;
  else
    s[axis] = f;
  const CPlacementValues current = DecomposePlacement(placement);
  const CPoint3D centre = before ? CPoint3D(0.0, 0.0, 0.0) : CPoint3D(current.x, current.y, current.z);
  placement.ScaleAbout(s[0], s[1], s[2], centre, before ? 1 : 0);
  return true;
}

bool IsPlacementStorable(const CTransform3D& placement) {
  // An entry that is NaN fails too, since the test is written as a negated "within the limit".
  for (const auto& row : placement.m)
    for (double v : row)
      if (!(std::fabs(v) <= CIniFile::kMaxMagnitude)) return false;
  return true;
}

bool IsMirrorQuestionDue(const CStlFile& source, int mirror, const CTransform3D& placement) {
  if (source.GetSize() == 0 || !mirror) return false;
  const CPlacementValues v = DecomposePlacement(placement);
  if (std::fabs(v.y) > kMirrorPositionTolerance || std::fabs(v.angleY) > kMirrorAngleTolerance ||
      std::fabs(v.angleZ) > kMirrorAngleTolerance)
    return false;
  // The empty source was turned away above, so a first solid exists. The tolerance applies to the
  // sum: -10.2 and 10.5 give 0.3 and pass, and the box centre may lie at most 0.25 off the plane.
  const CBox3D box = source.GetAt(0)->GetBounds();
  return std::fabs(box.yMin + box.yMax) <= kMirrorSymmetryTolerance;
}
