// The values behind the canopy slot and STL element dialogs: the trial item of their previews, a
// new canopy slot's defaults and the limits of its fields, the thickness and border column texts,
// and the placement steps, absolute values, scaling and mirror check of an STL element.
#pragma once

#include <string>

class CCanopySlot;
class CProgetto;
class CStlElementArray;
class CStlFile;
class CTransform3D;

// ---- Items put into a project's list for the time of a preview ----

// For its lifetime the trial item stands in the list: in place of the item at index (whose own
// fields come back afterwards) or, for a new item, appended (and removed afterwards), whatever
// happens in between. A scene mesh cache the item keeps is dropped with each exchange.
template <class List, class Item>
class CTrialItem {
 public:
  CTrialItem(List& list, const Item& trial, int isNew, int index) : m_list(list) {
    m_pTarget = isNew ? nullptr : list.GetAt(index);
    if (m_pTarget) {
      m_saved.CopyFrom(*m_pTarget);
      Assign(*m_pTarget, trial);
    } else {
      m_nAppended = list.AddCopy(trial);
    }
  }
  ~CTrialItem() {
    if (m_pTarget)
      Assign(*m_pTarget, m_saved);
    else
      m_list.RemoveAt(m_nAppended);
  }
  CTrialItem(const CTrialItem&) = delete;
  CTrialItem& operator=(const CTrialItem&) = delete;

 private:
  static void Assign(Item& target, const Item& source) {
    target.CopyFrom(source);
    if constexpr (requires { target.meshCache.Detach(); }) target.meshCache.Detach();
  }

  List& m_list;
  Item* m_pTarget = nullptr;
  Item m_saved;
  int m_nAppended = -1;
};

// ---- Canopy slots ----

// +-80 degrees in radians.
inline constexpr double kCanopyAngleLimit = 1.3962634015954636;
inline constexpr double kCanopyMinThicknessMM = 0.2;
inline constexpr double kCanopyMinBorderMM = 1.0;
inline constexpr double kDegToRad = 0.017453292519943295;
inline constexpr double kRadToDeg = 57.29577951308232;

// Angles clamped to +-80 degrees, a thickness of 0.2 mm or less to 0.2 mm, a border of 1.0 mm or
// less to 1.0 mm; every value then held to what the project's reader takes.
void LimitCanopySlotValues(CCanopySlot& slot);
// The heights of a new slot's corners at x front and x rear: from the rendered side outlines
// sampled there, or, when either cannot be sampled, from the formers' height range (0 without
// formers). Front: mid + (up - low) / 15; rear: mid + (up - low) x 0.1.
void GetDefaultCornerHeights(CProgetto& project, double xFront, double xRear, double& yFront, double& yRear);
// A new slot's name ("New Canopy Slot") and corners at 8 and 22 percent of the fuselage length.
void SetNewCanopySlotDefaults(CProgetto& project, CCanopySlot& slot);
// A "Thickness:" or "Border Size:" cell: the length in the display unit with 2 decimals in
// millimetres and 3 in inches and the unit's suffix when applied, else empty.
std::string FormatCanopySizeCell(int applied, double valueMM);

// ---- STL element placement ----

// The list of a pipeline stage: "B" for stage 7, "A" for any other.
CStlElementArray& GetStlElementList(CProgetto& project, int stage);

// The step buttons of a row, left to right: "<<<", "<<", "<", ">", ">>", ">>>".
enum EStepButton : int {
  STEP_BACK_3,
  STEP_BACK_2,
  STEP_BACK_1,
  STEP_FORWARD_1,
  STEP_FORWARD_2,
  STEP_FORWARD_3
};
// -25, -5, -1, 1, 5, 25; 0 for another value.
int GetMoveFactor(int button);
// -36, -6, -1, 1, 6, 36; 0 for another value.
int GetRotateFactor(int button);
// The default position step: 1 mm, or 0.01 inch (0.254 mm) in inch display.
double GetDefaultPositionStep(bool inches);
inline constexpr double kDefaultAngleStepDeg = 2.5;
// A scale factor below this (after taking its absolute value) is refused.
inline constexpr double kMinScaleFactor = 0.001;

// The position and rotation angles (radians) decomposed from a placement.
struct CPlacementValues {
  double x = 0.0, y = 0.0, z = 0.0;
  double angleX = 0.0, angleY = 0.0, angleZ = 0.0;
  double Position(int axis) const { return axis == 0 ? x : axis == 1 ? y : z; }
  double Angle(int axis) const { return axis == 0 ? angleX : axis == 1 ? angleY : angleZ; }
};
CPlacementValues DecomposePlacement(const CTransform3D& placement);

// Axis 0 x, 1 y, 2 z. `before` applies the step before the placement's other steps.
// A move of step x the button's factor along the axis.
void MovePlacementByStep(CTransform3D& placement, int axis, double stepMM, int button, int before);
// A turn of step x the button's factor (degrees) about the axis through the current position, or
// through the origin with before.
void RotatePlacementByStep(CTransform3D& placement, int axis, double stepDeg, int button, int before);
// The position along the axis (the angle about it, about the axis through the current position)
// made equal to the value, after the other steps.
void SetPlacementPosition(CTransform3D& placement, int axis, double valueMM);
void SetPlacementAngle(CTransform3D& placement, int axis, double valueDeg);
// Scales by the factors (x for all three with uniform, else only the row's, the others 1) about
// the current position, or about the origin with before. Factors are taken as absolute values;
// false, nothing changed, when the factor to apply is below kMinScaleFactor or not a number.
bool ScalePlacement(CTransform3D& placement, int axis, const double factors[3], int uniform, int before);
// True when every entry of the placement is one the project's reader takes (finite, within
// CIniFile::kMaxMagnitude).
bool IsPlacementStorable(const CTransform3D& placement);
// The mirror question is due: the source holds a solid, mirroring is on, the placement keeps the
// element within 0.5 mm of y = 0 unturned about y and z (0.01 radian), and the source's first
// solid is symmetric about y = 0 (its smallest and largest y add up to within 0.5).
bool IsMirrorQuestionDue(const CStlFile& source, int mirror, const CTransform3D& placement);
