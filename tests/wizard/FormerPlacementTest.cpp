// The formers page's rules without a window: even respacing of a range with its undo step, the
// initial formers' validation, allowances and placement, the list texts, the fields as lengths or
// percentages and their enabling.
#include <gtest/gtest.h>

#include <limits>
#include <tuple>
#include <vector>

#include "support/ProjectTestSupport.h"
#include "support/UnitsScope.h"
#include "wizard/FormerPlacement.h"

namespace {

using FormerPlacement = ProjectTest;
using namespace wizard;

// Gives the project a length of 1000 mm and replaces its formers with new ones that have just
// their position set, as a fraction of the length.
void Place(CProgetto& p, std::initializer_list<double> positions) {
  p.LunghezzaMM = 1000.0;
  p.m_Ordinate.RemoveAll();
  for (double pos : positions) p.m_Ordinate.AddNew()->PosPerc = pos;
}

std::vector<double> Positions(const COrdinataArray& list) {
  std::vector<double> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(list.GetAt(i)->PosPerc);
  return out;
}

// A wrong size leaves this helper before any index runs past the shorter list, but the calling
// test carries on. The tolerance lets expected values be written with six decimals.
void ExpectPositions(const COrdinataArray& list, const std::vector<double>& expected) {
  ASSERT_EQ(list.GetSize(), static_cast<int>(expected.size()));
  for (int i = 0; i < list.GetSize(); ++i) EXPECT_NEAR(list.GetAt(i)->PosPerc, expected[i], 1e-6) << i;
}

// A rendered outline of one fit spline through the points.
void SetOutline(CRBKCurves& curves, std::initializer_list<CPoint2D> points) {
  // Clearing first lets a test call this again on the same side to change its outline.
  curves.RemoveAll();
  CPointList list;
  for (const CPoint2D& p : points) list.AddXY(p.x, p.y, 1);
  ASSERT_TRUE(curves.AddNew(nullptr)->SetFitSpline(&list));
}

}  // namespace

TEST_F(FormerPlacement, SpacingEvenlyMovesOnlyTheFormersInsideTheRange) {
  CProgetto p(1, "");
  // Former numbers start at 1 and the two ends of the range stay put. For 1-4 the step is (0.50 -
  // 0.10) / 3 = 0.133333; for 5-2, taken as 2-5, it is (0.90 - 0.12) / 3 = 0.26, giving 0.38 and
  // 0.64.
  const struct {
    std::vector<double> start;
    int first, last;
    bool moved;
    std::vector<double> expected;
  } cases[] = {
      {{0.10, 0.12, 0.40, 0.50}, 1, 4, true, {0.10, 0.233333, 0.366667, 0.50}},
      // A reversed range is taken in order.
      {{0.10, 0.12, 0.40, 0.50, 0.90}, 5, 2, true, {0.10, 0.12, 0.38, 0.64, 0.90}},
      // No former strictly between.
      {{0.10, 0.12, 0.40, 0.50}, 3, 3, false, {0.10, 0.12, 0.40, 0.50}},
      {{0.10, 0.12, 0.40, 0.50}, 2, 3, false, {0.10, 0.12, 0.40, 0.50}},
      // A last number beyond the list is the last former.
      {{0.10, 0.12, 0.40, 0.50}, 1, 99, true, {0.10, 0.233333, 0.366667, 0.50}},
      // A first number beyond the list changes nothing.
      {{0.10, 0.12, 0.40, 0.50}, 9, 12, false, {0.10, 0.12, 0.40, 0.50}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.first << "-" << c.last);
    p.m_Ordinate.RemoveAll();
    for (double pos : c.start) p.m_Ordinate.AddNew()->PosPerc = pos;
    // The cases share one project, so undo steps left by the previous one must go before CanUndo
    // can tell whether this case added its own.
    p.ResetUndo(100);
    ASSERT_EQ(p.CanUndo(), 0);
    EXPECT_EQ(SpaceFormersEvenly(p, c.first, c.last), c.moved);
    ExpectPositions(p.m_Ordinate, c.expected);
    // Only a change leaves a step to undo, and the step gives the list back.
    EXPECT_EQ(p.CanUndo(), c.moved ? 1 : 0);
    if (c.moved) {
      p.Undo();
      ExpectPositions(p.m_Ordinate, c.start);
    }
  }
  int first = 5, last = 2;
  // Swaps the two numbers in place through its reference parameters.
  OrderFormerRange(first, last);
  EXPECT_EQ(std::tuple(first, last), std::tuple(2, 5));
}

TEST_F(FormerPlacement, ValidationRaisesSpacingAndCountAndDropsEndDistancesPastTheLength) {
  // Spacing is raised to at least 5 and the count to at least 2. In the first case 600 + 500
  // exceeds the length of 1000, so both end distances become 0; in the second just the negative
  // one does.
  const struct {
    SInitialFormers in;
    double spacing;
    int count;
    double first, last;
  } cases[] = {
      {{0, 2.0, 0, 1, 600.0, 500.0, 0}, 5.0, 2, 0.0, 0.0},
      {{0, 50.0, 0, 10, -3.0, 20.0, 0}, 50.0, 10, 0.0, 20.0},
      // A sum equal to the length stays.
      {{1, 7.0, 0, 3, 400.0, 600.0, 0}, 7.0, 3, 400.0, 600.0},
  };
  for (const auto& c : cases) {
    // Validation changes its argument in place, so it works on a copy of the table's entry.
    SInitialFormers v = c.in;
    ValidateInitialFormers(v, 1000.0);
    EXPECT_EQ(std::tuple(v.spacing, v.count, v.first, v.last),
              std::tuple(c.spacing, c.count, c.first, c.last));
  }
}

TEST_F(FormerPlacement, HostileCountsAndSpacingsAreCappedByTheLength) {
  CProgetto p(1, "");
  // Mode 1 goes by the count and mode 0 by the spacing; the other value has no effect on the
  // result. At 1000 mm the count may reach 1000 / 5 + 2 = 202, while a spacing of 5 makes 200
  // intervals and so 201 formers, which needs no cap.
  const struct {
    double length;
    int mode, count;
    double spacing;
    bool capped;
    int formers;
  } cases[] = {
      // A count beyond one former every 5 mm comes down to that.
      {1000.0, 1, 100000, 50.0, true, 202},
      {1000.0, 1, 2000000000, 50.0, true, 202},
      {1000.0, 1, 202, 50.0, false, 202},
      // The fixed cap on a long fuselage, by count and by spacing.
      {1e5, 1, 20000, 50.0, true, 300},
      {1e5, 0, 10, 5.0, true, 299},
      {1000.0, 0, 10, 5.0, false, 201},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.length << " " << c.mode << " " << c.count << " " << c.spacing);
    SInitialFormers v;
    v.mode = c.mode;
    v.count = c.count;
    v.spacing = c.spacing;
    // The return value tells whether something was cut down; a count exactly at the maximum is not
    // reported.
    EXPECT_EQ(ValidateInitialFormers(v, c.length), c.capped);
    p.LunghezzaMM = c.length;
    // Placement uses the values validation has just limited, and it replaces the formers of the
    // previous case.
    PlaceInitialFormers(p.m_Ordinate, v, 0);
    EXPECT_EQ(p.m_Ordinate.GetSize(), c.formers);
  }
  EXPECT_EQ(MaxInitialFormers(1000.0), 202);
  // A zero or infinite length falls back to the two end formers instead of dividing into a useless
  // count.
  EXPECT_EQ(MaxInitialFormers(0.0), 2);
  EXPECT_EQ(MaxInitialFormers(std::numeric_limits<double>::infinity()), 2);
}

TEST_F(FormerPlacement, PlacementRuleOnAThousandMillimetres) {
  CProgetto p(1, "");
  p.LunghezzaMM = 1000.0;
  // Spacing 300 leaves no former at 900; the 100 mm left over widens the last gap to 400, or the
  // first one with adjustment 1. Spacing 400 keeps 800 and a last gap of 200. By count, five
  // formers over 1000 mm stand 1000 / 4 = 250 apart, and end distances 100 and 50 put two at 100
  // and 950.
  const struct {
    int mode;
    double spacing;
    int adjustment, count;
    double first, last;
    std::vector<double> stations;
  } cases[] = {
      {0, 300, 0, 0, 0, 0, {0, 300, 600, 1000}},    {0, 300, 1, 0, 0, 0, {0, 400, 700, 1000}},
      {0, 400, 0, 0, 0, 0, {0, 400, 800, 1000}},    {1, 0, 0, 2, 100, 50, {100, 950}},
      {1, 0, 0, 5, 0, 0, {0, 250, 500, 750, 1000}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.mode << " " << c.spacing << " " << c.adjustment);
    SInitialFormers v;
    v.mode = c.mode;
    v.spacing = c.spacing;
    v.adjustment = c.adjustment;
    v.count = c.count;
    v.first = c.first;
    v.last = c.last;
    PlaceInitialFormers(p.m_Ordinate, v, 0);
    std::vector<double> expected;
    // The table holds millimetres, the formers hold fractions of the length.
    for (double s : c.stations) expected.push_back(s / 1000.0);
    ExpectPositions(p.m_Ordinate, expected);
    // The ends are control formers; the formers between interpolate.
    for (int i = 0; i < p.m_Ordinate.GetSize(); ++i) {
      const COrdinata& f = *p.m_Ordinate.GetAt(i);
      // With two formers both are ends, so neither interpolates. The interpolating value is 2 for
      // the radii and the Y offset but 1 for the slant.
      const bool end = i == 0 || i == p.m_Ordinate.GetSize() - 1;
      EXPECT_EQ(std::tuple(f.TipoInterpRaggio[0], f.TipoInterpRaggio[3], f.InterpSlantAngle,
                           f.TipoInterpOffsetYPuntoRaccordo),
                end ? std::tuple(0, 0, 0, 0) : std::tuple(2, 2, 1, 2));
    }
  }
}

TEST_F(FormerPlacement, OutlinesMeetingAtTheNoseGiveTheNoseAllowance) {
  CProgetto p(1, "");
  p.LunghezzaMM = 1000.0;
  SetOutline(p.m_SideUpper, {{0, 0}, {500, 60}, {1000, 25}});
  SetOutline(p.m_SideLower, {{0, 0}, {500, -40}, {1000, -10}});
  SInitialFormers v;
  // The outlines meet at x = 0, which sets the first distance to 20. At the tail they are 25 -
  // (-10) = 35 mm apart, too far to count as pointed.
  ApplyNoseTailAllowance(p, v);
  EXPECT_EQ(std::tuple(v.first, v.last), std::tuple(20.0, 0.0)) << "the tail is 35 mm high";
  // A pointed tail too.
  SetOutline(p.m_SideLower, {{0, 0}, {500, -40}, {1000, 20}});
  // Starts from fresh values so that the 20 found before cannot carry over. The outlines need not
  // touch: 25 - 20 = 5 mm still counts as a pointed tail.
  v = SInitialFormers();
  ApplyNoseTailAllowance(p, v);
  EXPECT_EQ(std::tuple(v.first, v.last), std::tuple(20.0, 20.0));
  // Without a lower outline nothing is allowed for.
  p.m_SideLower.RemoveAll();
  v = SInitialFormers();
  ApplyNoseTailAllowance(p, v);
  EXPECT_EQ(std::tuple(v.first, v.last), std::tuple(0.0, 0.0));
}

TEST_F(FormerPlacement, RowTextsInMillimetresAndInches) {
  COrdinata f;
  f.m_dStationX = 254.0;
  f.m_dUpperHalfWidth = 50.0;
  f.m_dHeight = 50.0;
  // The index counts from 0 but the text from 1, and the width is twice the half width: 2 x 50 =
  // 100.
  SFormerRow mm = FormatFormerRow(f, 0, false);
  EXPECT_EQ(std::tuple(mm.number, mm.position, mm.size), std::tuple("#1", "254 mm", "100 x 50 mm"));
  // 254 / 25.4 = 10.00, 100 / 25.4 = 3.94 and 50 / 25.4 = 1.97; inches get two decimals,
  // millimetres none.
  SFormerRow in = FormatFormerRow(f, 11, true);
  EXPECT_EQ(std::tuple(in.number, in.position, in.size), std::tuple("#12", "10.00 in", "3.94 x 1.97 in"));
  EXPECT_EQ(FormatFormerStatus(f), "Ok");
  // Once the error flag is set the message follows the prefix unchanged, trailing space included.
  f.m_bError = 1;
  f.m_strMessages = "Upper X filletting value too large - Corrected ";
  EXPECT_EQ(FormatFormerStatus(f), "Error: Upper X filletting value too large - Corrected ");
}

TEST_F(FormerPlacement, ErrorNumbersListEveryFormerInErrorWithoutTrailingComma) {
  CProgetto p(1, "");
  Place(p, {0.0, 0.2, 0.4, 0.6, 0.8, 1.0});
  EXPECT_EQ(p.m_Ordinate.GetErrorNumbers(), "");
  // Indexes 1 and 4 are reported as numbers 2 and 5, and the text begins with a space.
  p.m_Ordinate.GetAt(1)->m_bError = 1;
  p.m_Ordinate.GetAt(4)->m_bError = 1;
  EXPECT_EQ(p.m_Ordinate.GetErrorNumbers(), " #2, #5");
}

TEST_F(FormerPlacement, FieldsAsPercentagesOrLengthsAndBack) {
  COrdinata f;
  f.PosPerc = 0.25;
  f.m_RaggioPerc[0] = 0.5;
  f.m_RaggioPerc[1] = 0.1;
  f.OffsetYPuntoRaccordoPerc = 0.4;
  f.m_dUpperHalfWidth = 40.0;
  f.m_dLowerHalfWidth = 30.0;
  f.m_dHeight = 80.0;
  // The radii in millimetres are set by hand to agree with the fractions above: 0.5 x 40 = 20 over
  // the upper half width, 0.1 x 80 = 8 over the height.
  f.m_dRaggioMM[0] = 20.0;
  f.m_dRaggioMM[1] = 8.0;
  SFormerFields percent = ReadFormerFields(f, true, 1000.0);
  EXPECT_EQ(percent.values[FIELD_DISTANCE], 25.0);
  EXPECT_EQ(percent.values[FIELD_UPPER_X], 50.0);
  EXPECT_NEAR(percent.values[FIELD_OFFSET_Y], 40.0, 1e-12);
  SFormerFields lengths = ReadFormerFields(f, false, 1000.0);
  EXPECT_EQ(lengths.values[FIELD_DISTANCE], 250.0);
  EXPECT_EQ(lengths.values[FIELD_UPPER_X], 20.0);
  // The offset is a fraction of the height: 0.4 x 80 = 32.
  EXPECT_EQ(lengths.values[FIELD_OFFSET_Y], 32.0);

  // The display mode converts each field over its own base.
  SFormerFields converted = lengths;
  ConvertFormerFields(f, converted, true, 1000.0);
  EXPECT_NEAR(converted.values[FIELD_DISTANCE], 25.0, 1e-12);
  EXPECT_NEAR(converted.values[FIELD_UPPER_X], 50.0, 1e-12);
  // 8 of a height of 80 is 10 percent; the X radius above it went over the half width of 40
  // instead.
  EXPECT_NEAR(converted.values[FIELD_UPPER_Y], 10.0, 1e-12);
  ConvertFormerFields(f, converted, false, 1000.0);
  EXPECT_NEAR(converted.values[FIELD_UPPER_Y], 8.0, 1e-12);

  // Apply in lengths: fractions of the bases; in percent: value x 0.01.
  lengths.values[FIELD_DISTANCE] = 300.0;
  // Lower X goes over the lower half width, 6 / 30 = 0.2, and the negative offset keeps its sign:
  // -8 / 80 = -0.1.
  lengths.values[FIELD_LOWER_X] = 6.0;
  lengths.values[FIELD_OFFSET_Y] = -8.0;
  // The -1 stands for a list with no selection and must not reach the former; it is stored as 0.
  lengths.radiusInterp = {0, 1, -1, 3};
  lengths.type = 1;
  ApplyFormerFields(f, lengths, false, 1000.0);
  EXPECT_EQ(f.PosPerc, 0.3);
  EXPECT_EQ(f.m_RaggioPerc[2], 0.2);
  EXPECT_EQ(f.OffsetYPuntoRaccordoPerc, -0.1);
  EXPECT_EQ(f.TipoOrdinata, kFormerElliptic);
  EXPECT_EQ(std::vector<int>(f.TipoInterpRaggio, f.TipoInterpRaggio + 4), (std::vector<int>{0, 1, 0, 3}))
      << "no choice counts as the control value";
  percent.values[FIELD_DISTANCE] = 62.5;
  ApplyFormerFields(f, percent, true, 1000.0);
  // 62.5 x 0.01 may round in the last bits, so this comparison allows a few units there.
  EXPECT_DOUBLE_EQ(f.PosPerc, 0.625);
}

TEST_F(FormerPlacement, EnablingByTypeInterpolationAndPlace) {
  SFormerFields rounded;
  // A field whose interpolation is not 0 is closed to typing, here the second radius; it also
  // leaves something to turn back, which enables setControlFormer.
  rounded.radiusInterp = {0, 1, 0, 0};
  SFormerEnabling e = ComputeFormerEnabling(rounded, false);
  EXPECT_TRUE(e.radiusGroup);
  EXPECT_FALSE(e.offsetGroup);
  EXPECT_EQ(e.radiusField, (std::array<bool, 4>{true, false, true, true}));
  EXPECT_TRUE(e.slantField);
  EXPECT_TRUE(e.interpolationChoices);
  EXPECT_TRUE(e.setControlFormer);
  // The first and the last former never allow interpolation choices.
  EXPECT_FALSE(ComputeFormerEnabling(rounded, true).interpolationChoices);

  // With its default values no field interpolates, so there is nothing to turn into a control
  // value until the slant is set to interpolate.
  SFormerFields control;
  EXPECT_FALSE(ComputeFormerEnabling(control, false).setControlFormer);
  control.slantInterpolated = 1;
  EXPECT_FALSE(ComputeFormerEnabling(control, false).slantField);
  EXPECT_TRUE(ComputeFormerEnabling(control, false).setControlFormer);

  SFormerFields elliptic;
  elliptic.type = 1;
  // The slant interpolates here too, but for this type it does not count; setControlFormer follows
  // the offset's interpolation, set further down.
  elliptic.slantInterpolated = 1;
  e = ComputeFormerEnabling(elliptic, false);
  EXPECT_TRUE(e.offsetGroup);
  EXPECT_TRUE(e.offsetField);
  EXPECT_FALSE(e.radiusGroup);
  EXPECT_FALSE(e.setControlFormer) << "an elliptical former looks only at its Y offset";
  elliptic.offsetInterp = 2;
  e = ComputeFormerEnabling(elliptic, false);
  EXPECT_FALSE(e.offsetField);
  EXPECT_TRUE(e.setControlFormer);
}
