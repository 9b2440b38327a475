// The edit-tool dialog's field table, decimals, unit names and profile-cutter rules.
#include "cam/toolpaths/gui/EditToolDlgLogic.h"

#include <cmath>
#include <numbers>

#include "cam/toolpaths/CamTool.h"
#include "platform/StringTable.h"

namespace {

constexpr unsigned kIdsMm = 64316;
constexpr unsigned kIdsInches = 62760;

using F = EToolField;
constexpr SToolDimensionField kHidden{};

// A derived field is shown disabled and is skipped when the edits are read.
constexpr SToolDimensionField Field(const char* label, EToolField field, bool derived = false) {
  return SToolDimensionField{label, field, derived};
}

}  // namespace

// The position in the array is the row in the dialog, and unused rows are filled with kHidden. One
// field can appear under different captions: R is a tip radius for some types and an arc radius
// for others.
std::array<SToolDimensionField, 4> GetToolDimensionFields(int type) {
  const SToolDimensionField tipRadius = Field("DLG515_TIP_RADIUS", F::R);
  const SToolDimensionField halfAngle = Field("DLG515_HALF_ANGLE", F::A);
  const SToolDimensionField flute = Field("DLG515_FLUTE_LENGTH", F::C, true);
  const SToolDimensionField flatRadius = Field("DLG515_FLAT_RADIUS", F::F);
  const SToolDimensionField arcRadius = Field("DLG515_ARC_RADIUS", F::R);
  const SToolDimensionField inner = Field("DLG515_INNER_DIAMETER", F::d);
  switch (type) {
    case kToolRadiusedSlotDrill:
      return {tipRadius, kHidden, kHidden, kHidden};
    case kToolVBit:
      // The same angle member is captioned as the full included angle here and as a half angle for
      // the engraving types below.
      return {Field("DLG515_INCLUDED_ANGLE", F::A), flute, kHidden, kHidden};
    case kToolRadiusedEngraving:
      return {halfAngle, tipRadius, flute, kHidden};
    case kToolFlatEngraving:
      return {halfAngle, flatRadius, flute, kHidden};
    case kToolRadiusedFlatEngraving:
      return {halfAngle, tipRadius, flatRadius, flute};
    case kToolOgee:
    case kToolRoundover:
    case kToolRaisedPanelCove:
      return {arcRadius, inner, kHidden, kHidden};
    case kToolRomanOgee:
      return {arcRadius, Field("DLG515_STEP", F::s), inner, kHidden};
    case kToolRaisedPanelOgee:
    case kToolRaisedPanelStraight:
      return {Field("DLG515_HEIGHT", F::H), Field("DLG515_ANGLE", F::A), Field("DLG515_MINOR_HEIGHT", F::h),
              inner};
    default:
      return {kHidden, kHidden, kHidden, kHidden};
  }
}

// Returns a pointer into the tool, so callers can both read and write the value; it is valid only
// while that tool exists. A hidden row gives null, which callers must test.
double* GetToolFieldValue(CCamTool& tool, EToolField field) {
  switch (field) {
    case F::D:
      return &tool.m_dDiameter;
    case F::R:
      return &tool.m_dRadius;
    case F::A:
      return &tool.m_dAngle;
    case F::C:
      return &tool.m_dFluteLength;
    case F::F:
      return &tool.m_dFlatRadius;
    case F::d:
      return &tool.m_dInnerDiameter;
    case F::s:
      return &tool.m_dStep;
    case F::H:
      return &tool.m_dHeight;
    case F::h:
      return &tool.m_dMinorHeight;
    case F::none:
      return nullptr;
  }
  return nullptr;
}

// Angles are shown and read as they are, whereas the other fields go through the length unit
// conversion.
bool IsToolAngleField(EToolField field) { return field == F::A; }

// An inch is 25.4 mm, so inches need more decimals: 0.01 mm is about 0.0004 inch, which two
// decimals would show as 0.
int GetToolLengthDecimals(const CCamTool& tool) { return tool.m_nLengthUnits == 1 ? 5 : 2; }

int GetToolRateDecimals(int rateUnits) {
  switch (rateUnits) {
    case 1:
    case 2:
      return 2;
    case 3:
      return 4;
    default:
      return 3;
  }
}

std::string GetToolLengthUnitName(int lengthUnits) {
  if (lengthUnits == 0) return platform::LoadString(kIdsMm);
  if (lengthUnits == 1) return platform::LoadString(kIdsInches);
  return {};
}

std::string GetToolRateUnitName(int rateUnits) {
  // The position of a key is the rate unit number stored in tools, and GetToolRateDecimals
  // switches on the same numbers, so the order must not change.
  static constexpr const char* kKeys[kToolRateUnitCount] = {"DLG515_RATE_MM_SEC",   "DLG515_RATE_MM_MIN",
                                                            "DLG515_RATE_M_MIN",    "DLG515_RATE_INCH_SEC",
                                                            "DLG515_RATE_INCH_MIN", "DLG515_RATE_FT_MIN"};
  if (rateUnits < 0 || rateUnits >= kToolRateUnitCount) return {};
  return platform::LoadString(kKeys[rateUnits]);
}

// Keeps the value being typed and adjusts the others to fit it. The references write straight into
// the tool. With no focused dimension no rule applies and the tool stays unchanged.
void ApplyToolProfileRules(CCamTool& t, EToolField focus) {
  double& D = t.m_dDiameter;
  double& R = t.m_dRadius;
  double& d = t.m_dInnerDiameter;
  double& s = t.m_dStep;
  double& H = t.m_dHeight;
  double& h = t.m_dMinorHeight;
  switch (t.m_nType) {
    case kToolOgee:
    case kToolRomanOgee:
    case kToolRoundover: {
      // The cutting part across: 4R (ogee), 4R + 2s (roman ogee) or 2R (roundover).
      const bool roman = t.m_nType == kToolRomanOgee;
      const double arcs = t.m_nType == kToolRoundover ? 2.0 : 4.0;
      // A lambda rather than a stored value, because R and s may change below and the sum has to
      // follow.
      const auto part = [&] { return arcs * R + (roman ? 2.0 * s : 0.0); };
      if (focus == F::d) {
        // The inner diameter is kept and the whole diameter grows or shrinks: an ogee with R 2 and
        // d 3 gets D 11.
        D = part() + d;
      } else if (focus == F::D) {
        // The inner diameter takes up the difference: an ogee with R 2 and D 10 gets d 2. With D 6
        // it would be -2, so d becomes 0 and R shrinks to 6 / 4 = 1.5. A roman ogee gives up its
        // step as well, so that 4R alone fills D.
        d = D - part();
        if (d < 0) {
          if (roman) s = 0.0;
          d = 0.0;
          R = D / arcs;
        }
      } else if (focus == F::R || (roman && focus == F::s)) {
        // D stays as long as the cutting part fits into it. With D 10, an ogee radius of 3 needs
        // 12, so d becomes 0 and D grows to 12.
        d = D - part();
        if (d < 0) {
          d = 0.0;
          D = part();
        }
      }
      break;
    }
    case kToolRaisedPanelCove:
      // The inner diameter may not exceed D; the value not being typed gives way.
      if (focus == F::D && D < d) d = D;
      if (focus == F::d && D < d) D = d;
      break;
    case kToolRaisedPanelOgee:
    case kToolRaisedPanelStraight:
      // Likewise the minor height may not exceed the height.
      if (focus == F::H && H < h) h = H;
      if (focus == F::h && H < h) H = h;
      if (focus == F::d) {
        // The width the sloped part needs at the minor height, on both sides of the inner
        // diameter: 20 degrees, h 3 and d 2 give about 4.18. D is raised to it when smaller and
        // otherwise left alone.
        const double w = 2.0 * std::tan(t.m_dAngle * std::numbers::pi / 180.0) * h + d;
        if (D < w) D = w;
      }
      break;
    default:
      break;
  }
}
