// Texts and linear dimensions drawn into an image and compared with the reviewed picture
// tests/data/render/annotations.png: the sixteen alignment codes at their marked insertion
// points, mirrored, turned and underlined texts, a text along an arc, and linear dimensions with
// ticks, tolerances, alternate units, a label fitted outside and a vertical one.
// QM_UPDATE_GOLDEN=1 writes the picture instead.
#include <gtest/gtest.h>

#include "GoldenPicture.h"
#include "RenderFixture.h"
#include "TextFixture.h"
#include "cad/model/DimStyle.h"
#include "cad/model/RBKCurves.h"
#include "cad/model/TextStyle.h"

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

}  // namespace

TEST_F(AnnotationPicture, TextsAndLinearDimensionsMatchTheReviewedPicture) {
  CRBKCurves drawing;
  BuildTexts(drawing);
  BuildDimensions(drawing);
  CExtents2D window;
  window.Set(0, 0, 640, 400);
  ExpectMatchesGolden(DrawIntoPicture(drawing, m_palette, 640, 400, 400.0, window), "annotations");
}
