// The formers page's rules without a window.
#include "wizard/FormerPlacement.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "platform/CLocale.h"
#include "project/Ordinata.h"
#include "project/OrdinataArray.h"
#include "project/Progetto.h"
#include "shell/RasterUnit.h"

namespace wizard {

namespace {

// Computes placement, respacing and field values for formers as plain functions over a project,
// its list of formers and small value structs. For the initial formers, ApplyInitialFormers
// validates the values, places the list, redraws it and only then derives Y offsets from the
// resulting heights. For one selected former, ReadFormerFields fills a field struct,
// ConvertFormerFields switches its unit and ApplyFormerFields writes it back as fractions.
// Conversion and the millimetre apply both take their divisors from GetFormerFieldBase, so a field
// has the same base in both directions.
constexpr double kMinSpacing = 5.0;
constexpr int kMinCount = 2;
constexpr int kMaxFormers = 300;
constexpr double kAllowanceFraction = 0.02;

// The end point (end 0 start, 1 end) of the first or last curve of a rendered outline.
bool OutlineEnd(const CRBKCurves& curves, int end, CPoint2D& point) {
  // An empty outline has no first or last curve; the caller then leaves the distance at that end
  // as it was.
  if (curves.GetSize() == 0) return false;
  const CCadEntity* e = curves.GetAt(end == 0 ? 0 : curves.GetSize() - 1);
  return e && e->GetEndPointPt(end, &point);
}

}  // namespace

// A length of 1000 gives floor(200) + 2 = 202 and one of 2000 gives 402, held to 300. A zero,
// negative or non-finite length gives 2, so the cast to int gets a number in range.
int MaxInitialFormers(double length) {
  // As many as the smallest spacing gives along the length, one at each end included.
  const double byLength =
      std::isfinite(length) && length > 0.0 ? std::floor(length / kMinSpacing) + 2.0 : 2.0;
  return static_cast<int>(
      std::clamp(byLength, static_cast<double>(kMinCount), static_cast<double>(kMaxFormers)));
}

bool ValidateInitialFormers(SInitialFormers& values, double length) {
  values.spacing = std::max(values.spacing, kMinSpacing);
  values.count = std::max(values.count, kMinCount);
  values.first = std::max(values.first, 0.0);
  values.last = std::max(values.last, 0.0);
  // Both distances are dropped together, since neither alone can be called the wrong one. This
  // must precede the span below, which would otherwise be negative.
  if (values.first + values.last > length) values.first = values.last = 0.0;
  const int most = MaxInitialFormers(length);
  bool capped = false;
  if (values.mode == 1 && values.count > most) {
    values.count = most;
    capped = true;
  }
  // Mode 0 places one former at each end and at most (length left) / spacing between them.
  const double span = length - values.first - values.last;
  // With the two end formers set aside, most - 2 remain to share the span. For a length of 2000
  // without end distances that is 2000 / 298, so a spacing of 5 is raised to about 6.71. The test
  // on most avoids dividing by zero.
  const double widest = most > 2 ? span / (most - 2) : span;
  if (values.mode == 0 && values.spacing < widest) {
    values.spacing = widest;
    capped = true;
  }
  return capped;
}

// With a length of 1000 the allowance is 20: a nose where the outlines are 12 apart sets first to
// 20, while one 30 apart leaves it alone. Nose and tail are judged separately, and a missing end
// point skips only its own end.
void ApplyNoseTailAllowance(const CProgetto& project, SInitialFormers& values) {
  const double allowance = kAllowanceFraction * project.LunghezzaMM;
  if (project.m_SideUpper.GetSize() == 0 || project.m_SideLower.GetSize() == 0) return;
  CPoint2D upper, lower;
  if (OutlineEnd(project.m_SideUpper, 0, upper) && OutlineEnd(project.m_SideLower, 0, lower) &&
      upper.y - lower.y < allowance)
    values.first = allowance;
  if (OutlineEnd(project.m_SideUpper, 1, upper) && OutlineEnd(project.m_SideLower, 1, lower) &&
      upper.y - lower.y < allowance)
    values.last = allowance;
}

void PlaceInitialFormers(COrdinataArray& formers, const SInitialFormers& values, int shape) {
  if (values.mode == 1)
    formers.SpaceEvenly(values.count, values.first, values.last, shape);
  else
    formers.SpaceByPitch(values.spacing, values.adjustment, values.first, values.last, shape);
}

// The caller's values are corrected in place, so after the call they hold what was really used.
// Validation has to come before placement, because PlaceInitialFormers applies no limits of its
// own.
void ApplyInitialFormers(CProgetto& project, SInitialFormers& values) {
  ValidateInitialFormers(values, project.LunghezzaMM);
  PlaceInitialFormers(project.m_Ordinate, values, values.shape);
  if (project.m_Ordinate.GetSize() == 0) return;
  // Must run before the loop, which reads the height, top and bottom of formers that have only
  // just been placed.
  project.RedrawFormers(1, -1);
  for (int i = 0; i < project.m_Ordinate.GetSize(); ++i) {
    COrdinata& f = *project.m_Ordinate.GetAt(i);
    // A top of 60, a bottom of -20 and a height of 80 give a middle of 20 and so an offset of
    // 0.25. A former without height keeps its offset, as the division would have no meaning.
    if (f.m_dHeight > 0.0) f.OffsetYPuntoRaccordoPerc = (f.m_dTopY + f.m_dBottomY) / 2.0 / f.m_dHeight;
  }
}

void OrderFormerRange(int& first, int& last) {
  if (first > last) std::swap(first, last);
}

// The numbers are copies, so the swap stays local. Numbers 2 to 6 become indices 1 to 5; with
// positions 0.1 and 0.5 there the step is 0.1, and indices 2 to 4 move to 0.2, 0.3 and 0.4.
// Numbers past either end of the list are clamped where possible.
bool SpaceFormersEvenly(CProgetto& project, int first, int last) {
  COrdinataArray& formers = project.m_Ordinate;
  OrderFormerRange(first, last);
  const int i0 = std::max(first - 1, 0);
  const int i1 = std::min(last - 1, formers.GetSize() - 1);
  // Nothing strictly between: no change, so no undo step either.
  if (i0 >= formers.GetSize() || i1 - i0 < 2) return false;
  // Pushed before the first position is written, and after the early return, so that the step
  // belongs to a real change.
  project.PushUndo();
  const double p0 = formers.GetAt(i0)->PosPerc;
  const double d = (formers.GetAt(i1)->PosPerc - p0) / (i1 - i0);
  for (int i = i0 + 1; i < i1; ++i) formers.GetAt(i)->PosPerc = p0 + (i - i0) * d;
  return true;
}

// The index counts from 0 and the printed number from 1. Only the text is converted to inches; the
// former keeps its millimetres.
SFormerRow FormatFormerRow(const COrdinata& former, int index, bool inches) {
  SFormerRow row;
  row.number = platform::FormatC("#%i", index + 1);
  const double width = 2.0 * former.m_dUpperHalfWidth, height = former.m_dHeight;
  if (inches) {
    const double k = CRasterUnit::kInchesPerMm;
    row.position = platform::FormatC("%.2lf in", former.m_dStationX * k);
    row.size = platform::FormatC("%.2lf x %.2lf in", width * k, height * k);
  } else {
    row.position = platform::FormatC("%.0lf mm", former.m_dStationX);
    row.size = platform::FormatC("%.0lf x %.0lf mm", width, height);
  }
  return row;
}

std::string FormatFormerStatus(const COrdinata& former) {
  if (!former.m_bError) return "Ok";
  return platform::FormatC("Error: %s", former.m_strMessages.c_str());
}

double GetFormerFieldBase(const COrdinata& former, int field, double length) {
  switch (field) {
    case FIELD_DISTANCE:
      return length;
    case FIELD_UPPER_X:
      return former.m_dUpperHalfWidth;
    case FIELD_LOWER_X:
      return former.m_dLowerHalfWidth;
    case FIELD_UPPER_Y:
    case FIELD_LOWER_Y:
    case FIELD_OFFSET_Y:
      return former.m_dHeight;
    // Zero stands for no base: ApplyFormerFields then skips the field and ConvertFormerFields
    // turns it into 0.
    default:
      return 0.0;
  }
}

// A type other than kFormerElliptic reads as 0. In millimetres the radii come from the stored
// m_dRaggioMM, whereas distance and offset are worked out from their fractions.
SFormerFields ReadFormerFields(const COrdinata& former, bool percent, double length) {
  SFormerFields fields;
  fields.type = former.TipoOrdinata == kFormerElliptic ? 1 : 0;
  if (percent) {
    fields.values[FIELD_DISTANCE] = former.PosPerc * 100.0;
    // Relies on the four radius fields being consecutive in EFormerField and in the order of
    // m_RaggioPerc; inserting a field between them would shift the values.
    for (int k = 0; k < 4; ++k) fields.values[FIELD_UPPER_X + k] = former.m_RaggioPerc[k] * 100.0;
    fields.values[FIELD_OFFSET_Y] = former.OffsetYPuntoRaccordoPerc * 100.0;
  } else {
    fields.values[FIELD_DISTANCE] = former.PosPerc * length;
    for (int k = 0; k < 4; ++k) fields.values[FIELD_UPPER_X + k] = former.m_dRaggioMM[k];
    fields.values[FIELD_OFFSET_Y] = former.OffsetYPuntoRaccordoPerc * former.m_dHeight;
  }
  for (int k = 0; k < 4; ++k) fields.radiusInterp[k] = former.TipoInterpRaggio[k];
  fields.offsetInterp = former.TipoInterpOffsetYPuntoRaccordo;
  fields.slant = former.SlantAngle;
  fields.slantInterpolated = former.InterpSlantAngle;
  return fields;
}

void ApplyFormerFields(COrdinata& former, const SFormerFields& fields, bool percent, double length) {
  former.TipoOrdinata = fields.type == 0 ? kFormerQuadrilateral : kFormerElliptic;
  // Writes one field as a fraction: 35 percent becomes 0.35, and a distance of 250 on a length of
  // 1000 becomes 0.25. The radii in m_dRaggioMM are not touched here.
  auto fraction = [&](int field, double& target) {
    if (percent) {
      target = fields.values[field] * 0.01;
      return;
    }
    const double base = GetFormerFieldBase(former, field, length);
    if (base != 0.0) target = fields.values[field] / base;
  };
  fraction(FIELD_DISTANCE, former.PosPerc);
  for (int k = 0; k < 4; ++k) fraction(FIELD_UPPER_X + k, former.m_RaggioPerc[k]);
  fraction(FIELD_OFFSET_Y, former.OffsetYPuntoRaccordoPerc);
  // A negative choice, such as a combo box's -1 for no selection, is stored as 0.
  for (int k = 0; k < 4; ++k) former.TipoInterpRaggio[k] = std::max(fields.radiusInterp[k], 0);
  former.TipoInterpOffsetYPuntoRaccordo = std::max(fields.offsetInterp, 0);
  former.SlantAngle = fields.slant;
  former.InterpSlantAngle = fields.slantInterpolated ? 1 : 0;
}

// Works on the dialog's fields and only reads the former, so edits not yet applied survive the
// switch. On a height of 120, an upper Y of 30 becomes 25 percent and converts back to 30. A field
// whose base is 0 becomes 0 in both directions and does not get its number back.
void ConvertFormerFields(const COrdinata& former, SFormerFields& fields, bool toPercent, double length) {
  for (int field = 0; field < FIELD_COUNT; ++field) {
    const double base = GetFormerFieldBase(former, field, length);
    double& v = fields.values[static_cast<size_t>(field)];
    if (toPercent)
      v = base != 0.0 ? v / base * 100.0 : 0.0;
    else
      v = v * base * 0.01;
  }
}

SFormerEnabling ComputeFormerEnabling(const SFormerFields& fields, bool endFormer) {
  SFormerEnabling e;
  const bool rounded = fields.type == 0;
  e.radiusGroup = rounded;
  // A radius can be typed only where it is a control value; an interpolated one is locked, and an
  // elliptical former locks all four.
  for (int k = 0; k < 4; ++k) e.radiusField[k] = rounded && fields.radiusInterp[k] == kInterpControl;
  e.slantField = rounded && !fields.slantInterpolated;
  e.offsetGroup = !rounded;
  e.offsetField = !rounded && fields.offsetInterp == kInterpControl;
  e.interpolationChoices = !endFormer;
  // Only the settings of the current type count: a rounded former is judged by its radii and
  // slant, an elliptical one by its offset, so a leftover choice of the other type does not enable
  // the command.
  bool interpolated = false;
  if (rounded) {
    for (int kind : fields.radiusInterp) interpolated |= kind != kInterpControl;
    interpolated |= fields.slantInterpolated != 0;
  } else {
    interpolated = fields.offsetInterp != kInterpControl;
  }
  e.setControlFormer = interpolated;
  return e;
}

}  // namespace wizard
