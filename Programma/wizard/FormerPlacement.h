// The rules of the formers page and its dialogs, without a window: the initial formers' values,
// their validation, nose and tail allowances and placement; the even respacing of a range; the
// list texts; the selected former's fields as lengths or percentages, applied back, and which of
// them are enabled.
#pragma once

#include <array>
#include <string>

class COrdinata;
class COrdinataArray;
class CProgetto;

namespace wizard {

// ---- Initial formers ----

struct SInitialFormers {
  // 0: a former every `spacing`; 1: `count` formers.
  int mode = 0;
  double spacing = 50.0;
  // 0 "adjusting the latest rear distance", 1 "adjusting the first front distance".
  int adjustment = 0;
  int count = 10;
  // Millimetres from the nose and from the tail.
  double first = 0.0;
  double last = 0.0;
  // 0..5, the initial shape of every former.
  int shape = 0;
};

// The most formers the dialog places on a fuselage of the length: one every 5 mm and one at each
// end, never more than 300.
int MaxInitialFormers(double length);
// Spacing below 5 mm becomes 5, a count below 2 becomes 2, negative distances 0, and both
// distances 0 when together they pass the length. Then the placement is held to
// MaxInitialFormers: in mode 1 the count is lowered, in mode 0 the spacing raised. True when that
// cap changed a value (the dialog says so).
bool ValidateInitialFormers(SInitialFormers& values, double length);
// 2 % of the length as the first (last) distance where the rendered side outlines are closer than
// that at the nose (tail); nothing without curves on both side outlines.
void ApplyNoseTailAllowance(const CProgetto& project, SInitialFormers& values);
// Replaces the list by the formers the values place, each with the shape given.
void PlaceInitialFormers(COrdinataArray& formers, const SInitialFormers& values, int shape);
// OK of the initial formers dialog: validates, places the project's formers with the chosen
// shape, recomputes and redraws them, then sets each one's Y offset of the wider point to the
// middle of its top and bottom over its height.
void ApplyInitialFormers(CProgetto& project, SInitialFormers& values);

// ---- Space evenly ----

// The smaller number first.
void OrderFormerRange(int& first, int& last);
// Moves every former strictly between the formers numbered first and last (from 1) onto equal
// spacing, after an undo step. A first number beyond the list changes nothing and pushes no step,
// nor does a range without a former strictly inside. True when formers were moved.
bool SpaceFormersEvenly(CProgetto& project, int first, int last);

// ---- List texts ----

struct SFormerRow {
  std::string number;
  std::string position;
  std::string size;
};
// "#<i + 1>", the station and the size (twice the upper half-width by the height) in millimetres
// or inches.
SFormerRow FormatFormerRow(const COrdinata& former, int index, bool inches);
// "Ok", or "Error: <messages>" for a former carrying the error flag.
std::string FormatFormerStatus(const COrdinata& former);

// ---- The selected former's fields ----

enum EFormerField : int {
  FIELD_DISTANCE,
  FIELD_UPPER_X,
  FIELD_UPPER_Y,
  FIELD_LOWER_X,
  FIELD_LOWER_Y,
  FIELD_OFFSET_Y,
  FIELD_COUNT
};

struct SFormerFields {
  // 0 "Rounded", 1 "Elliptical".
  int type = 0;
  // Millimetres, or percent (value x 100) in percent mode.
  std::array<double, FIELD_COUNT> values{};
  std::array<int, 4> radiusInterp{};
  int offsetInterp = 0;
  double slant = 0.0;
  int slantInterpolated = 0;
};

// What a field's percentage is taken of: the length, the upper or lower half-width, the height.
double GetFormerFieldBase(const COrdinata& former, int field, double length);
// The former's values as the dialog shows them.
SFormerFields ReadFormerFields(const COrdinata& former, bool percent, double length);
// Apply: the fields into the former (percentages x 0.01, or lengths over their bases; a base of
// 0 leaves that value as it was).
void ApplyFormerFields(COrdinata& former, const SFormerFields& fields, bool percent, double length);
// The display mode switched: millimetres to percent (toPercent) or back, field by field.
void ConvertFormerFields(const COrdinata& former, SFormerFields& fields, bool toPercent, double length);

struct SFormerEnabling {
  bool radiusGroup = false;
  std::array<bool, 4> radiusField{};
  bool slantField = false;
  bool offsetGroup = false;
  bool offsetField = false;
  // The five combo boxes and "Interpolated".
  bool interpolationChoices = false;
  bool setControlFormer = false;
};
// By type, by interpolation and by place: the first and the last former are always control
// formers.
SFormerEnabling ComputeFormerEnabling(const SFormerFields& fields, bool endFormer);

}  // namespace wizard
