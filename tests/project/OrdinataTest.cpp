// The former record: construction, settings form and copy; station dimensions and corrections with
// their messages.
#include "support/ProjectTestSupport.h"

#include <numbers>

#include "drawing/model/EntityData.h"
#include "project/Ordinata.h"
#include "shell/IniFile.h"

namespace {

using Formers = ProjectTest;

// A former with every stored field away from its construction value.
void FillFormer(COrdinata& f) {
  f.Id = 7;
  f.PosPerc = 0.375;
  f.TipoOrdinata = kFormerElliptic;
  // Each element gets its own value, 0.1 to 0.4 and 0 to 3, so an index mixed up in writing or
  // reading changes the text. The round trip looks for two of them: m_RaggioPerc3=0.40000000 and
  // TipoInterpRaggio2=2.
  for (int k = 0; k < 4; ++k) {
    f.m_RaggioPerc[k] = 0.1 * (k + 1);
    f.TipoInterpRaggio[k] = k;
  }
  f.SlantAngle = -12.5;
  f.InterpSlantAngle = 0;
  f.TipoRound0 = kRoundCustom;
  f.TipoRound1 = kRoundChamfer;
  // Two points, hence UpperRCPNum=2 in the file, while the untouched lower spline gives
  // LowerRCPNum=0. The end tangent rises from 8 to 9 on a spline 8 high, and 1 / 8 is the 0.125
  // that the round trip expects.
  f.m_UpperSpline.AddStartTangentPoint(CPoint2D(0, 0), CPoint2D(1, 0));
  f.m_UpperSpline.AddEndTangentPoint(CPoint2D(4, 8), CPoint2D(4, 9));
  f.m_UpperSpline.Normalize();
  f.OffsetYPuntoRaccordoPerc = 0.25;
  f.TipoInterpOffsetYPuntoRaccordo = 2;
  // The ranges 1-3, 1.5-3.5, 10-12 and 20-22 differ between the arrays as well as between the
  // parts, so front and back time stamps cannot be exchanged unnoticed.
  for (int i = 0; i < 3; ++i) {
    f.TipoCoperturaParte[i] = i + 1;
    f.SpessoreCoperturaParteMM[i] = 1.5 + i;
    f.TimeStampSpessoreCoperturaParteAvanti[i] = 10 + i;
    f.TimeStampSpessoreCoperturaParteDietro[i] = 20 + i;
  }
  f.APPLICA_ALLEGG = 1;
  f.SpessoreAlleggMM = 6.0;
  f.ALLEGG_KEEP_VERT = 1;
  f.ALLEGG_KEEP_ORIZZ = 1;
  f.TipoAlleggOrizz = 2;
  f.YAlleggOrizzMM = 14.0;
  f.APPLICA_SPLIT_ORIZZ = 1;
  f.TipoSplitOrizz = 1;
  f.YSplitOrizzMM = 33.0;
  // Has to be 0 although construction gives 10: Read forces this field to 0, so with another value
  // the first file would hold that value, the second 0, and the two texts would differ.
  f.SplitOffsetMM = 0.0;
  f.PuntoUpperImmaginePixel = {11, 12};
  f.PuntoLowerImmaginePixel = {13, 14};
  f.ImageWidth = 640;
  f.ImageHeight = 480;
  f.iColorCurvaEsterna = 3;
}

// Builds a zigzag: vertex i is at x = 10 * i, with y 0 for even and 5 for odd i. The tests rely on
// these numbers: vertex 3 has x 30, vertex 5 has x 50, a[3] is 3.5 and b[3] is 3.25.
CSmartShapeData Shape(int points) {
  CSmartShapeData s;
  for (int i = 0; i < points; ++i) s.points.AddXY(10.0 * i, i % 2 ? 5.0 : 0.0, 1);
  for (int i = 0; i < 4; ++i) {
    s.a[i] = i + 0.5;
    s.b[i] = i + 0.25;
  }
  return s;
}

// A former of one project with the given station dimensions, quadrilateral and fully controlled.
COrdinata& StationFormer(CProgetto& p, double top, double bottom, double w) {
  // The project is left with this one former at index 0, the index the checks are called with. The
  // list is emptied on each call, so a reference from an earlier call must not be used after the
  // next one.
  p.m_Ordinate.RemoveAll();
  COrdinata& f = *p.m_Ordinate.AddNew();
  f.MakeControlFormer();
  f.m_dTopY = top;
  f.m_dBottomY = bottom;
  f.m_dHeight = top - bottom;
  f.m_dHalfWidth = w;
  // Comes last because the corners follow from the dimensions set above. A test that changes the
  // slant, the kind or the widest point afterwards has to call it again.
  f.ComputeCorners();
  return f;
}

}  // namespace

TEST_F(Formers, ConstructionAndMissingKeysDiffer) {
  const COrdinata made;
  const CIniFile ini(m_temp.File("Settings.ini"));
  // One key is enough to give the section some content; the fields compared below are all absent
  // from it, so the read column shows what Read puts in for a missing key.
  ini.WriteInt("Ordinata_#0", "TipoOrdinata", 0);
  COrdinata read;
  read.Read(ini, 0);
  const struct {
    const char* field;
    // A double holds the integer fields and the lengths used here exactly, so one table and
    // EXPECT_EQ serve both. Where the columns differ, as with Id -1 and 0, Read has replaced the
    // construction value instead of keeping it.
    double made, read;
  } cases[] = {
      {"Id", -1, 0},
      {"InterpSlantAngle", 1, 1},
      {"TimeStampAvanti0", 0, 1},
      {"TimeStampDietro2", 0, 1},
      {"TipoInterpRaggio0", 2, 0},
      {"TipoInterpRaggio3", 2, 0},
      {"SpessoreCoperturaParteMM1", 3.0, 3.0},
      {"SpessoreAlleggMM", 8.0, 8.0},
      {"APPLICA_SPLIT_VERT", 1, 1},
      {"SplitOffsetMM", 10.0, 0.0},
      {"iColorCurvaEsterna", 5, 5},
      {"upper tag", 1, 1},
      {"lower tag", 0, 0},
  };
  // Maps a row's name to its field. A name that matches no line ends at the lower spline's tag, so
  // a new row in the table needs its own line here.
  auto value = [](const COrdinata& f, std::string_view name) -> double {
    if (name == "Id") return f.Id;
    if (name == "InterpSlantAngle") return f.InterpSlantAngle;
    if (name == "TimeStampAvanti0") return f.TimeStampSpessoreCoperturaParteAvanti[0];
    if (name == "TimeStampDietro2") return f.TimeStampSpessoreCoperturaParteDietro[2];
    if (name == "TipoInterpRaggio0") return f.TipoInterpRaggio[0];
    if (name == "TipoInterpRaggio3") return f.TipoInterpRaggio[3];
    if (name == "SpessoreCoperturaParteMM1") return f.SpessoreCoperturaParteMM[1];
    if (name == "SpessoreAlleggMM") return f.SpessoreAlleggMM;
    if (name == "APPLICA_SPLIT_VERT") return f.APPLICA_SPLIT_VERT;
    if (name == "SplitOffsetMM") return f.SplitOffsetMM;
    if (name == "iColorCurvaEsterna") return f.iColorCurvaEsterna;
    if (name == "upper tag") return f.m_UpperSpline.m_nTag;
    return f.m_LowerSpline.m_nTag;
  };
  for (const auto& c : cases) {
    EXPECT_EQ(value(made, c.field), c.made) << c.field;
    EXPECT_EQ(value(read, c.field), c.read) << c.field;
  }
}

TEST_F(Formers, SettingsRoundTripToTheSameText) {
  COrdinata f;
  FillFormer(f);
  // Two files, so that what was read from the first can be written again and compared. Section
  // number 3 is used throughout and is independent of the Id, which is 7.
  const std::string a = m_temp.File("A.ini"), b = m_temp.File("B.ini");
  f.Write(CIniFile(a), 3);
  COrdinata back;
  back.Read(CIniFile(a), 3);
  back.Write(CIniFile(b), 3);
  const std::string text = testsupport::ReadText(a);
  // Equal texts show that Read takes back what Write puts out, but a key that neither handles
  // would go unnoticed. The single lines and fields checked below cover that side.
  EXPECT_EQ(testsupport::ReadText(b), text);
  // Searching backwards from position 0 can match only at the very start, so this demands that the
  // section heading opens the file.
  EXPECT_EQ(text.rfind("[Ordinata_#3]", 0), 0u);
  for (const char* line :
       {"SlantAngle=-12.50000000", "UpperRCPNum=2", "LowerRCPNum=0", "m_RaggioPerc3=0.40000000",
        "PuntoLowerImmaginePixel.y=14", "iColorCurvaEsterna=3", "TipoInterpRaggio2=2"}) {
    EXPECT_NE(text.find(line), std::string::npos) << line;
  }
  // Keys in the documented order.
  EXPECT_LT(text.find("InterpSlantAngle="), text.find("UpperRCPNum"));
  EXPECT_LT(text.find("LowerRCPNum"), text.find("OffsetYPuntoRaccordoPerc"));
  EXPECT_LT(text.find("TipoAllegg="), text.find("APPLICA_SPLIT_VERT"));
  EXPECT_EQ(back.Id, 7);
  EXPECT_DOUBLE_EQ(back.m_UpperSpline.GetAt(1)->m_dTang1YNorm, 0.125);

  // The split fields are forced on reading whatever the file holds.
  const CIniFile c(m_temp.File("C.ini"));
  // Both keys are present and carry values other than the forced ones: 0 must come back as 1, and
  // 25.0 as 0.0.
  c.WriteInt("Ordinata_#0", "APPLICA_SPLIT_VERT", 0);
  c.WriteDouble("Ordinata_#0", "SplitOffsetMM", 25.0);
  back.Read(c, 0);
  EXPECT_EQ(std::pair(back.APPLICA_SPLIT_VERT, back.SplitOffsetMM), std::pair(1, 0.0));
}

TEST_F(Formers, CustomLighteningShapeWritesAllPointsAndReadsFour) {
  const struct {
    int points;  // 0: a lightening entity that is not a smart shape
    bool keys;
    double vertex3x;
  } cases[] = {{6, true, 30.0}, {4, true, 30.0}, {0, false, 0.0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.points);
    const std::string path = m_temp.File("L" + std::to_string(c.points) + ".ini");
    COrdinata f;
    f.TipoAllegg = 1;
    if (c.points) {
      ASSERT_EQ(f.m_AlleggShape.SetSmartShape(Shape(c.points)), 1);
    } else {
      f.m_AlleggShape.SetPoint(1, 2, 0, 0, 5.0, std::string(), 0.0);
    }
    f.Write(CIniFile(path), 0);
    const std::string text = testsupport::ReadText(path);
    // Vertex 5 exists only in the six point shape, at x = 10 * 5. The FR key holds a[] as x and
    // b[] as y, so FR3.y is b[3] = 3.25.
    EXPECT_EQ(text.find("AlleggCustom_Vert5.x=50.00000000") != std::string::npos, c.points == 6);
    EXPECT_EQ(text.find("AlleggCustom_FR3.y=3.25000000") != std::string::npos, c.keys);

    COrdinata back;
    back.Read(CIniFile(path), 0);
    EXPECT_EQ(back.TipoAllegg, 1);
    ASSERT_EQ(back.m_AlleggShape.GetType(), KIND_SMART_SHAPE);
    const CSmartShapeData& shape = *back.m_AlleggShape.GetSmartShapeData();
    // The count is four in every case, whether the file holds six vertices, four or none.
    EXPECT_EQ(shape.points.GetSize(), 4);
    EXPECT_EQ(shape.points.GetAt(3)->x, c.vertex3x);
    EXPECT_EQ(shape.m_nType, 2);
    EXPECT_EQ(shape.a[3], c.keys ? 3.5 : 0.0);
  }
}

TEST_F(Formers, CopyIsDeepAndKeepsTheId) {
  COrdinata f;
  FillFormer(f);
  f.m_strMessages = "x ";
  f.m_bError = 1;
  f.m_dHalfWidth = 44.0;
  // A single corner set by hand: ComputeCorners would give four, so finding one in the copy proves
  // that the list is copied and not calculated again.
  f.m_Corners.AddXY(1, 2, 1);
  ASSERT_EQ(f.m_AlleggShape.SetSmartShape(Shape(4)), 1);
  COrdinata copy;
  copy.CopyFrom(f);
  // The source lists are emptied after the copy. Had the copy shared them, its sizes below would
  // be 0 instead of 2 and 1.
  f.m_UpperSpline.RemoveAll();
  f.m_Corners.RemoveAll();
  EXPECT_EQ(copy.Id, 7);
  EXPECT_EQ(copy.m_UpperSpline.GetSize(), 2);
  EXPECT_EQ(copy.m_UpperSpline.m_nTag, 1);
  EXPECT_EQ(copy.m_Corners.GetSize(), 1);
  EXPECT_EQ(copy.m_AlleggShape.GetType(), KIND_SMART_SHAPE);
  EXPECT_EQ(
      std::tuple(copy.m_strMessages, copy.m_bError, copy.m_dHalfWidth, copy.TipoRound0, copy.YSplitOrizzMM),
      std::tuple(std::string("x "), 1, 44.0, kRoundCustom, 33.0));
}

TEST_F(Formers, CornersAndRoundingSizes) {
  CProgetto p(1, "");
  COrdinata& f = StationFormer(p, 100, -20, 50);
  f.SlantAngle = 10.0;
  f.ComputeCorners();
  const double t = std::tan(10.0 * std::numbers::pi / 180.0);
  // The half width at height y is W + y * tan(slant), so W itself is met at y = 0. With 10 degrees
  // the top at 100 widens to about 67.6, and the bottom at -20 narrows to about 46.5.
  EXPECT_NEAR(f.m_dUpperHalfWidth, 50 + 100 * t, 1e-12);
  EXPECT_NEAR(f.m_dLowerHalfWidth, 50 - 20 * t, 1e-12);
  ASSERT_EQ(f.m_Corners.GetSize(), 4);
  // Corner 0 is the lower left one and corner 2 the opposite, upper right one.
  EXPECT_EQ(std::pair(f.m_Corners.GetAt(0)->x, f.m_Corners.GetAt(0)->y),
            std::pair(-f.m_dLowerHalfWidth, -20.0));
  EXPECT_EQ(std::pair(f.m_Corners.GetAt(2)->x, f.m_Corners.GetAt(2)->y),
            std::pair(f.m_dUpperHalfWidth, 100.0));

  // Indexes 1 and 3 are the Y roundings, upper and lower, and are fractions of the whole height:
  // 0.25 * 120 = 30 and 0.5 * 120 = 60. Indexes 0 and 2 are the X roundings, fractions of a half
  // width.
  f.m_RaggioPerc[1] = 0.25;
  f.m_RaggioPerc[3] = 0.5;
  f.RoundingToMm(1);
  f.RoundingToMm(3);
  EXPECT_EQ(std::pair(f.m_dRaggioMM[1], f.m_dRaggioMM[3]), std::pair(30.0, 60.0));
  f.m_dRaggioMM[0] = f.m_dUpperHalfWidth / 4;
  f.RoundingToFraction(0);
  EXPECT_DOUBLE_EQ(f.m_RaggioPerc[0], 0.25);
  // The extreme is the room on the rounding's own side of y = 0: 100 above, 20 below. The
  // reference is what the fraction is taken of, here the height of 120; an index past the four
  // roundings gives 0.
  EXPECT_EQ(std::tuple(f.GetRoundingExtreme(1), f.GetRoundingExtreme(3), f.GetRoundingReference(3),
                       f.GetRoundingReference(4)),
            std::tuple(100.0, 20.0, 120.0, 0.0));

  // Elliptic: the radii follow the widest point; the fractions of a flat section are 0.
  f.TipoOrdinata = kFormerElliptic;
  f.m_dWidestY = 30.0;
  f.ComputeCorners();
  // The vertical radii are measured from the widest point: 100 - 30 = 70 up and 30 + 20 = 50 down.
  // The slant is still 10 degrees, yet the upper half width is back at 50, so it has no effect on
  // this kind.
  EXPECT_EQ(std::tuple(f.m_dEllipseRx, f.m_dEllipseUpperRy, f.m_dEllipseLowerRy, f.m_dUpperHalfWidth),
            std::tuple(50.0, 70.0, 50.0, 50.0));
  f.RoundingToMm(3);
  f.RoundingToFraction(1);
  f.RoundingToFraction(2);
  EXPECT_EQ(std::tuple(f.m_dRaggioMM[3], f.m_RaggioPerc[2]), std::tuple(50.0, 1.0));
  // The ellipse radius of 70 is used and not the 30 mm stored earlier, which would have given
  // 0.25.
  EXPECT_DOUBLE_EQ(f.m_RaggioPerc[1], 70.0 / 120.0);
  // The fraction was 0.5 until now, so the 0 below is really written, in place of a division by a
  // height of 0.
  f.m_dHeight = 0.0;
  f.RoundingToFraction(3);
  EXPECT_EQ(f.m_RaggioPerc[3], 0.0);
}

TEST_F(Formers, CorrectionsWithTheirMessages) {
  CProgetto p(1, "");
  {
    COrdinata& f = StationFormer(p, 60, -40, 50);
    // The sum is 1.2, so both are divided by it: 0.7 / 1.2 = 0.5833 and 0.5 / 1.2 = 0.4167. They
    // fill the height exactly and keep their proportion. The check returns 0 when it corrected
    // something and 1 when it did not.
    f.m_RaggioPerc[1] = 0.7;
    f.m_RaggioPerc[3] = 0.5;
    EXPECT_EQ(f.CheckYRoundingSum(p, 0), 0);
    EXPECT_NEAR(f.m_RaggioPerc[1], 0.5833333, 1e-7);
    EXPECT_NEAR(f.m_RaggioPerc[3], 0.4166667, 1e-7);
    EXPECT_NEAR(f.m_dRaggioMM[1], 58.333333, 1e-6);
    EXPECT_EQ(f.m_strMessages, "Y filletting values sum too large - Corrected ");
    f.m_RaggioPerc[1] = 0.5;
    // The sum exceeds 1 by 0.00000005, which is within the tolerance, so the value must stay
    // exactly as it was.
    f.m_RaggioPerc[3] = 0.50000005;
    EXPECT_EQ(f.CheckYRoundingSum(p, 0), 1);
    EXPECT_EQ(f.m_RaggioPerc[3], 0.50000005);
  }
  {
    // Top 100, W 50: the lower slant limit is arctan(-0.5); bottom 0 leaves the upper one at 60.
    COrdinata& f = StationFormer(p, 100, 0, 50);
    // At this limit the top corners meet on the axis: 50 + 100 * tan(slant) = 0 gives tan = -0.5,
    // or -26.565 degrees.
    f.SlantAngle = -40;
    EXPECT_EQ(f.LimitSlant(p, 0), 0);
    EXPECT_NEAR(f.SlantAngle, -26.56505118, 1e-8);
    f.SlantAngle = 75;
    f.LimitSlant(p, 0);
    EXPECT_EQ(f.SlantAngle, 60.0);
    // Messages are appended, each with its trailing blank, so two corrections without clearing
    // leave the text twice.
    EXPECT_EQ(f.m_strMessages, "Slant angle too large - corrected Slant angle too large - corrected ");
    // An interpolated slant is corrected silently.
    f.m_strMessages.clear();
    f.InterpSlantAngle = 1;
    f.SlantAngle = -40;
    EXPECT_EQ(f.LimitSlant(p, 0), 0);
    EXPECT_EQ(f.m_strMessages, "");
  }
  {
    COrdinata& f = StationFormer(p, 80, -20, 50);
    f.TipoOrdinata = kFormerElliptic;
    // 0.9 of the height of 100 would put the widest point at 90, above the top at 80. It is held
    // at the top, hence 0.8 and 80.
    f.OffsetYPuntoRaccordoPerc = 0.9;
    EXPECT_EQ(f.HoldOffset(p, 0), 0);
    EXPECT_DOUBLE_EQ(f.OffsetYPuntoRaccordoPerc, 0.8);
    EXPECT_DOUBLE_EQ(f.m_dWidestY, 80.0);
    EXPECT_EQ(f.m_strMessages, "Offset Y value too large - corrected ");
  }
  {
    COrdinata& f = StationFormer(p, 80, -20, 50);
    // A negative radius is raised to 0 together with its fraction, and reports the same text as
    // one that is too large. The lower radius of 20 fits the half width of 50 and stays.
    f.m_dRaggioMM[0] = -3.0;
    f.m_dRaggioMM[2] = 20.0;
    f.m_RaggioPerc[0] = -0.06;
    EXPECT_EQ(f.CheckXRoundings(p, 0), 0);
    EXPECT_EQ(std::pair(f.m_dRaggioMM[0], f.m_RaggioPerc[0]), std::pair(0.0, 0.0));
    EXPECT_EQ(f.m_dRaggioMM[2], 20.0);
    EXPECT_EQ(f.m_strMessages, "Upper X filletting value too large - Corrected ");
    f.m_strMessages.clear();
    f.m_dRaggioMM[2] = 70.0;
    // With this kind the value comes from interpolation, so holding 70 to the half width of 50
    // adds no message. The result is still 0 because a value was changed.
    f.TipoInterpRaggio[2] = kInterpMillimetres;
    EXPECT_EQ(f.CheckXRoundings(p, 0), 0);
    EXPECT_EQ(std::pair(f.m_dRaggioMM[2], f.m_RaggioPerc[2]), std::pair(50.0, 1.0));
    EXPECT_EQ(f.m_strMessages, "");
  }
  {
    // No outlines: every station dimension is 0, and the checks flag the null width and height.
    COrdinata& f = StationFormer(p, 0, 0, 0);
    p.LunghezzaMM = 800.0;
    f.PosPerc = 0.5;
    f.ComputeStation(p, 0);
    EXPECT_EQ(std::tuple(f.m_dStationX, f.m_dTopY, f.m_dHalfWidth, f.m_dHeight),
              std::tuple(400.0, 0.0, 0.0, 0.0));
    f.CheckAll(p, 0);
    EXPECT_EQ(f.m_bError, 1);
    EXPECT_EQ(f.m_strMessages, "Former has null Width Former has null Height ");
  }
}

TEST_F(Formers, NormalisingHoldsKindsAndFractions) {
  CProgetto p(1, "");
  COrdinata& f = StationFormer(p, 100, 0, 50);
  f.m_bError = 1;
  // Kinds outside their range are meant to move to the nearest valid one: 7 to 1, -2 to 0, 9 to 3.
  // The offset's kind ends at 2, so 5 becomes 2 there.
  f.TipoOrdinata = 7;
  f.TipoInterpRaggio[0] = -2;
  f.TipoInterpRaggio[1] = 9;
  f.TipoInterpRaggio[3] = 3;
  f.TipoInterpOffsetYPuntoRaccordo = 5;
  f.m_RaggioPerc[0] = 0.0;
  f.m_RaggioPerc[1] = 1.5;
  f.m_RaggioPerc[2] = -0.2;
  // The slant kind of 4 becomes 1, interpolated, so only the fixed limit of 60 degrees applies.
  // The section's own limit of -26.565 would otherwise have been the tighter one, as the second
  // former shows.
  f.SlantAngle = -75;
  f.InterpSlantAngle = 4;
  f.Normalise(p, 0);
  EXPECT_EQ(std::tuple(f.m_bError, f.TipoOrdinata, f.TipoInterpRaggio[0], f.TipoInterpRaggio[1],
                       f.TipoInterpOffsetYPuntoRaccordo, f.InterpSlantAngle),
            std::tuple(0, 1, 0, 3, 2, 1));
  EXPECT_EQ(std::tuple(f.m_RaggioPerc[0], f.m_RaggioPerc[1], f.m_RaggioPerc[2], f.SlantAngle),
            std::tuple(0.0, 1.0, 0.0, -60.0));

  // A control slant is limited by the section; a control upper Y with an interpolated lower Y
  // has its sum checked (no message, the lower value is not the user's).
  COrdinata& g = StationFormer(p, 100, 0, 50);
  g.SlantAngle = -40;
  g.TipoInterpRaggio[3] = kInterpFraction;
  // The sum of 1.5 is brought back to 1 by halving it evenly, 0.75 / 1.5 = 0.5 each.
  g.m_RaggioPerc[1] = 0.75;
  g.m_RaggioPerc[3] = 0.75;
  g.Normalise(p, 0);
  EXPECT_NEAR(g.SlantAngle, -26.56505118, 1e-8);
  EXPECT_EQ(std::pair(g.m_RaggioPerc[1], g.m_RaggioPerc[3]), std::pair(0.5, 0.5));
  EXPECT_EQ(g.m_strMessages, "Slant angle too large - corrected ");
}

TEST_F(Formers, FormerMessagesGoOnlyToAListedFormerWhileCollecting) {
  CProgetto p(1, "");
  p.m_Ordinate.AddNew();
  p.m_Ordinate.AddNew();
  // With two formers the listed indexes are 0 and 1, so only this call is stored; -1 and 2 are
  // ignored without an error.
  p.AddFormerMessage(64453, 1);
  p.AddFormerMessage(64453, -1);
  p.AddFormerMessage(64453, 2);
  // Former 0 is listed, so its empty text below comes from the switch alone and not from the
  // index.
  p.collectFormerMessages = 0;
  p.AddFormerMessage(64454, 0);
  EXPECT_EQ(p.m_Ordinate.GetAt(0)->m_strMessages, "");
  EXPECT_EQ(p.m_Ordinate.GetAt(1)->m_strMessages, "Former has null Width ");
  p.ClearMessages();
  EXPECT_EQ(p.m_Ordinate.GetAt(1)->m_strMessages, "");
}
