// Texts and linear dimensions drawn into an image and compared with the reviewed picture
// tests/data/render/annotations.png: the sixteen alignment codes at their marked insertion
// points, mirrored, turned and underlined texts, a text along an arc, and linear dimensions with
// ticks, tolerances, alternate units, a label fitted outside and a vertical one; and in
// tests/data/render/angular_rtf.png angular dimensions (arrowheads inside and outside, a leader to a
// moved label) with an RTF block of two fonts, bold, italic and a centred line; and in
// tests/data/render/dimensions.png arc, ordinate, radial and diameter dimensions, feature control
// frames and leaders; and the checker of a selected path text. QM_UPDATE_GOLDEN=1 writes the
// pictures instead.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <cmath>
#include <fstream>
#include <set>
#include <sstream>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/ToleranceSymbols.h"
#include "support/GoldenPicture.h"
#include "support/RenderFixture.h"
#include "support/TestSupport.h"
#include "support/TextFixture.h"

namespace {

class AnnotationPicture : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    UseTestFonts();
  }
};

void Cross(CRBKCurves& drawing, double x, double y) {
  for (const auto& [dx, dy] : {std::pair{3.0, 0.0}, {0.0, 3.0}}) {
    CCadEntity* e = drawing.AddNew(nullptr);
    e->SetLinePath(x - dx, y - dy, x + dx, y + dy);
    e->m_nKind = KIND_LINE;
    e->SetColor(1);
  }
}

void BuildTexts(CRBKCurves& drawing) {
  CTextStyle style;
  style.m_strName = "Standard";
  for (int code = 0; code < 16; ++code) {
    const double x = 40 + (code % 4) * 95, y = 355 - (code / 4) * 38;
    Cross(drawing, x, y);
    drawing.AddNew(nullptr)->SetText("Ag" + std::to_string(code), CPoint2D(x, y), 0.0, 60.0, 12.0, code,
                                     style);
  }
  CTextStyle backwards = style, upside = style;
  backwards.m_bBackwards = 1;
  upside.m_bUpsideDown = 1;
  drawing.AddNew(nullptr)->SetText("Backwards", CPoint2D(500, 380), 0.0, 0.0, 12.0, 2, backwards);
  drawing.AddNew(nullptr)->SetText("Upside down", CPoint2D(420, 340), 0.0, 0.0, 12.0, 2, upside);
  drawing.AddNew(nullptr)->SetText("Under%%ulined%%u text", CPoint2D(420, 300), 0.0, 0.0, 12.0, 2, style);
  drawing.AddNew(nullptr)->SetText("Turned 30%%d", CPoint2D(430, 230), 0.5235987755982988, 0.0, 12.0, 2,
                                   style);
  // Clockwise from the left, so that the text reads over the top.
  CCadEntity arc;
  arc.AddArc(540, 150, 70, 2.8, -2.5, false);
  arc.m_nKind = KIND_ARC;
  CCadEntity* along = drawing.AddNew(nullptr);
  along->SetPathText("Along the arc", 12.0, 3, style, arc);
  along->SetColor(5);
}

// Twice the default sizes, so that labels and arrowheads read at one pixel per unit.
CDimStyle Style() {
  CDimStyle style;
  style.m_fOverallScale = 2.0f;
  style.m_fArrowSize = 4.0f;
  return style;
}

void BuildDimensions(CRBKCurves& drawing) {
  CDimStyle plain = Style();
  drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(20, 120), CPoint2D(140, 100), CPoint2D(80, 150), 0.0, 1,
                                           0.0, false, "", plain);
  CDimStyle ticks = Style();
  ticks.m_nArrow1 = ticks.m_nArrow2 = 5;
  ticks.m_fDimLineExtension = 3.0f;
  ticks.m_nPrecision = 1;
  ticks.m_bTextFrame = 1;
  drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(170, 100), CPoint2D(290, 100), CPoint2D(230, 140), 0.0, 1,
                                           0.0, false, "", ticks);
  CDimStyle tolerances = Style();
  tolerances.m_nTolMode = 2;
  tolerances.m_dTolUpper = 0.1;
  tolerances.m_dTolLower = 0.05;
  tolerances.m_nPrecision = 2;
  tolerances.m_nTolPrecision = 2;
  tolerances.m_fTolHeightFactor = 0.6f;
  tolerances.m_nTextAbove = 1;
  tolerances.m_nTextAlign = 1;
  drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(20, 20), CPoint2D(150, 60), CPoint2D(80, 60), 0.0, 3, 0.0,
                                           false, "", tolerances);
  CDimStyle alternate = Style();
  alternate.m_bAltUnits = 1;
  alternate.m_nPrecision = 1;
  alternate.m_nAltPrecision = 0;
  alternate.m_nAltPlacement = 1;
  drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(180, 20), CPoint2D(330, 20), CPoint2D(250, 60), 0.0, 1,
                                           0.0, false, "", alternate);
  CDimStyle outside = Style();
  outside.m_nPrecision = 0;
  drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(350, 20), CPoint2D(362, 20), CPoint2D(356, 45), 0.0, 1,
                                           0.0, false, "", outside);
  CDimStyle vertical = Style();
  vertical.m_nTextAlign = 1;
  vertical.m_nPrecision = 0;
  CCadEntity* v = drawing.AddNew(nullptr);
  v->CreateLinearDim(CPoint2D(600, 20), CPoint2D(600, 110), CPoint2D(620, 60), 0.0, 2, 0.0, false, "",
                     vertical);
  v->SetColor(3);
}

void Circle(CRBKCurves& drawing, double x, double y, double r, double start, double sweep) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetArcFromAngles(x, y, r, start, sweep);
  e->m_nKind = std::fabs(sweep) >= 6.28 ? KIND_CIRCLE : KIND_ARC;
  e->SetColor(8);
}

void BuildOtherDimensions(CRBKCurves& drawing) {
  // Arc dimensions: roomy with the symbol before the number, and a short one with the arrowheads
  // and the label outside, joined along the dimension circle.
  CDimStyle arcs = Style();
  arcs.m_nPrecision = 1;
  Circle(drawing, 90, 250, 60, 0.3, 1.6);
  drawing.AddNew(nullptr)->CreateArcDim(CPoint2D(90, 250), 0.3, 1.9, 60.0, CPoint2D(90, 340), 0.0, false, "",
                                        arcs);
  CDimStyle shortArc = Style();
  shortArc.m_nPrecision = 0;
  shortArc.m_nArcSymbolPos = 1;
  Circle(drawing, 90, 250, 40, -0.6, 0.3);
  drawing.AddNew(nullptr)->CreateArcDim(CPoint2D(90, 250), -0.6, -0.3, 40.0, CPoint2D(150, 250), 0.0, false,
                                        "", shortArc);
  // Ordinate dimensions of a corner from a datum: an X ordinate up, a Y ordinate right.
  CDimStyle ordinates = Style();
  ordinates.m_nPrecision = 1;
  Cross(drawing, 230, 200);
  drawing.AddNew(nullptr)->CreateOrdinateDim(CPoint2D(200, 180), CPoint2D(230, 200), CPoint2D(250, 300), 0,
                                             0.0, 0, "", ordinates);
  drawing.AddNew(nullptr)->CreateOrdinateDim(CPoint2D(200, 180), CPoint2D(230, 200), CPoint2D(330, 215), 0,
                                             0.0, 0, "", ordinates);
  // A radius inside its circle, and a diameter outside with centre lines.
  CDimStyle radius = Style();
  radius.m_nPrecision = 1;
  Circle(drawing, 460, 300, 60, 0.0, 6.283185307179586);
  drawing.AddNew(nullptr)->CreateRadialDim(CPoint2D(460, 300), CPoint2D(502.4264, 342.4264),
                                           CPoint2D(425, 320), 0.0, 0, "", radius, 0);
  CDimStyle diameter = Style();
  diameter.m_nPrecision = 0;
  diameter.m_nCenterMark = 2;
  diameter.m_fCenterMarkSize = 2.0f;
  Circle(drawing, 580, 300, 30, 0.0, 6.283185307179586);
  CCadEntity* d = drawing.AddNew(nullptr);
  d->CreateRadialDim(CPoint2D(580, 300), CPoint2D(580 - 21.2132, 300 + 21.2132), CPoint2D(520, 370), 0.0, 0,
                     "", diameter, 1);
  d->SetColor(5);
  // A feature control frame: position to a diameter zone at maximum material, three datums; a
  // second row, the projected zone and a datum identifier.
  CToleranceFrame frame;
  frame.m_nSymbol[0] = 'J';
  frame.m_nDiameter[0][0] = 'O';
  frame.m_strValue[0][0] = "0.05";
  frame.m_nMaterial[0][0] = 'P';
  frame.m_strDatum[0][0] = "A";
  frame.m_strDatum[0][1] = "B";
  frame.m_nDatumMaterial[0][1] = 'Q';
  frame.m_strDatum[0][2] = "C";
  frame.m_nSymbol[1] = 'B';
  frame.m_strValue[1][0] = "0.01";
  frame.m_strHeight = "12";
  frame.m_nProjectedZone = 'S';
  frame.m_strDatumId = "D";
  drawing.AddNew(nullptr)->CreateTolerance(CPoint2D(20, 140), 0.0, frame, Style());
  // The symbols of the face in a row, and a frame turned a quarter.
  std::string all;
  for (const SToleranceSymbol& symbol : GetToleranceSymbols()) all += static_cast<char>(symbol.code);
  CTextStyle face;
  face.m_strFontName = kToleranceSymbolFace;
  drawing.AddNew(nullptr)->SetText(all, CPoint2D(20, 20), 0.0, 0.0, 12.0, 10, face);
  CToleranceFrame turned;
  turned.m_nSymbol[0] = 'H';
  turned.m_strValue[0][0] = "0.1";
  turned.m_strDatum[0][0] = "A";
  drawing.AddNew(nullptr)->CreateTolerance(CPoint2D(600, 40), 1.5707963267948966, turned, Style());
  // Leaders: framed text lines to the right, attached by the block's middle, the last underlined;
  // a spline leader ending to the left with left-aligned lines; a leader carrying a tolerance.
  CLeaderOptions options;
  options.m_nRightAttachment = 2;
  options.m_bFrameText = 1;
  options.m_bUnderlineLast = 1;
  CPointList vertices;
  vertices.Add(CPoint2D(340, 50));
  vertices.Add(CPoint2D(380, 100));
  vertices.Add(CPoint2D(410, 100));
  CCadEntity* note = drawing.AddNew(nullptr);
  note->CreateLeader(vertices, false, Style(), options);
  note->GetLeaderData()->m_astrLines = {"Sand smooth", "Two coats"};
  note->RegenerateLeaderDim();
  CLeaderOptions flush;
  flush.m_bLeftFlushLeft = 1;
  flush.m_nLeftAttachment = 0;
  vertices.RemoveAll();
  vertices.Add(CPoint2D(520, 150));
  vertices.Add(CPoint2D(500, 190));
  vertices.Add(CPoint2D(460, 200));
  CCadEntity* curved = drawing.AddNew(nullptr);
  curved->CreateLeader(vertices, true, Style(), flush);
  curved->GetLeaderData()->m_astrLines = {"Balsa 3", "Glue"};
  curved->RegenerateLeaderDim();
  curved->SetColor(3);
  vertices.RemoveAll();
  vertices.Add(CPoint2D(230, 45));
  vertices.Add(CPoint2D(270, 70));
  CCadEntity* carrying = drawing.AddNew(nullptr);
  carrying->CreateLeader(vertices, false, Style(), CLeaderOptions());
  carrying->GetLeaderData()->m_pTolerance = std::make_unique<CToleranceFrame>(turned);
  carrying->RegenerateLeaderDim();
}

}  // namespace

TEST_F(AnnotationPicture, OtherDimensionKindsMatchTheReviewedPicture) {
  CRBKCurves drawing;
  BuildOtherDimensions(drawing);
  CExtents2D window;
  window.Set(0, 0, 640, 400);
  ExpectMatchesGolden(DrawIntoPicture(drawing, m_palette, 640, 400, 400.0, window), "dimensions");
}

TEST_F(AnnotationPicture, TextsAndLinearDimensionsMatchTheReviewedPicture) {
  CRBKCurves drawing;
  BuildTexts(drawing);
  BuildDimensions(drawing);
  CExtents2D window;
  window.Set(0, 0, 640, 400);
  ExpectMatchesGolden(DrawIntoPicture(drawing, m_palette, 640, 400, 400.0, window), "annotations");
}

namespace {

std::string RtfFixture(const std::string& name) {
  std::ifstream in(testsupport::DataPath("rtf/" + name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// The second font of the RTF block.
void UseMonospacedTestFont() {
  static const bool done = [] {
    const int id = QFontDatabase::addApplicationFont(
        QString::fromStdString(testsupport::DataPath("fonts/DejaVuSansMono.ttf")));
    const QString family = QFontDatabase::applicationFontFamilies(id).value(0);
    QFont::removeSubstitutions("Courier New");
    QFont::insertSubstitution("Courier New", family);
    return !family.isEmpty();
  }();
  EXPECT_TRUE(done);
}

void BuildAngularDimensions(CRBKCurves& drawing) {
  CDimStyle inside = Style();
  inside.m_nPrecision = 1;
  drawing.AddNew(nullptr)->CreateAngularDim(CPoint2D(30, 200), CPoint2D(230, 200), CPoint2D(130, 373),
                                            CPoint2D(150, 290), 0.0, false, "", inside);
  // Arrowheads outside a small arc, the label beyond its end.
  CDimStyle outside = Style();
  outside.m_nPrecision = 0;
  CCadEntity* small = drawing.AddNew(nullptr);
  small->CreateAngularDim(CPoint2D(60, 40), CPoint2D(140, 40), CPoint2D(60, 120), CPoint2D(72, 52), 0.0,
                          false, "", outside);
  small->SetColor(3);
  // Aligned text moved off the arc, joined by a leader; ticks and a framed label.
  CDimStyle moved = Style();
  moved.m_nTextAlign = 1;
  moved.m_nArrow1 = moved.m_nArrow2 = 5;
  moved.m_fDimLineExtension = 3.0f;
  moved.m_bTextFrame = 1;
  CCadEntity* leader = drawing.AddNew(nullptr);
  leader->CreateAngularDim(CPoint2D(250, 40), CPoint2D(370, 60), CPoint2D(300, 150), CPoint2D(330, 90), 0.0,
                           false, "", moved);
  CAngularDimData& d = *leader->GetAngularDimData();
  d.m_bTextPosFixed = 1;
  d.m_ptText = CPoint2D(390, 150);
  leader->RegenerateAngularDim();
  leader->SetColor(5);
}

}  // namespace

TEST_F(AnnotationPicture, AngularDimensionsAndAnRtfTextMatchTheReviewedPicture) {
  UseMonospacedTestFont();
  CRBKCurves drawing;
  BuildAngularDimensions(drawing);
  CCadEntity* rtf = drawing.AddNew(nullptr);
  // Rendered for a frame of 50 x 30 mm (the picture's units are quarter millimetres): text at
  // its size in such a frame.
  rtf->SetRtfText(RtfFixture("two_fonts.rtf"), CPoint2D(520, 280), 200, 120, 0.0, 16.0, 2.0, 1);
  CExtents2D window;
  window.Set(0, 0, 640, 400);
  ExpectMatchesGolden(DrawIntoPicture(drawing, m_palette, 640, 400, 400.0, window), "angular_rtf");
}

// A selected path text shows its guide and, inside its characters, a 50 % checker of the text's
// colour and the background aligned to the pixels; outside its characters nothing.
TEST_F(AnnotationPicture, SelectedPathTextIsCheckeredInsideItsCharacters) {
  CRBKCurves drawing;
  CTextStyle style;
  style.m_strName = "Standard";
  CCadEntity guide;
  guide.SetLinePath(20, 40, 300, 40);
  guide.m_nKind = KIND_LINE;
  CCadEntity* text = drawing.AddNew(nullptr);
  text->SetPathText("MWHB", 60.0, 2, style, guide);
  text->SetColor(1);
  CExtents2D window;
  window.Set(0, 0, 320, 120);
  const QImage plain = DrawIntoPicture(drawing, m_palette, 320, 120, 120.0, window);
  text->SetSelected(true, 0);
  const QImage checked = DrawIntoPicture(drawing, m_palette, 320, 120, 120.0, window);
  // Pixels whose 3 x 3 neighbourhood is all ink (or all paper) in the plain picture, off the guide
  // (pixel row 80).
  const auto uniform = [&](int x, int y, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx)
        if (plain.pixel(x + dx, y + dy) != colour) return false;
    return true;
  };
  const QRgb ink = QColor(255, 0, 0).rgb(), paper = QColor(Qt::white).rgb();
  int inside = 0, outside = 0;
  std::set<QRgb> odd, even;
  for (int y = 1; y < 119; ++y) {
    if (std::abs(y - 80) <= 2) continue;
    for (int x = 1; x < 319; ++x) {
      if (uniform(x, y, ink)) {
        ++inside;
        ((x + y) % 2 ? odd : even).insert(checked.pixel(x, y));
      } else if (uniform(x, y, paper)) {
        ++outside;
        EXPECT_EQ(checked.pixel(x, y), paper) << x << "," << y;
      }
    }
  }
  EXPECT_GT(inside, 300);
  EXPECT_GT(outside, 1000);
  EXPECT_EQ(odd, std::set<QRgb>{ink});
  EXPECT_EQ(even, std::set<QRgb>{paper});
  // The selected text draws its guide (with the selection's pen) along the baseline.
  int plainGuide = 0, checkedGuide = 0;
  for (int x = 20; x <= 300; ++x) {
    plainGuide += plain.pixel(x, 80) == ink;
    checkedGuide += checked.pixel(x, 80) == ink;
  }
  EXPECT_GT(checkedGuide, plainGuide + 50);
}
