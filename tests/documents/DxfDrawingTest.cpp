// CDxfDrawing: the current attributes, names of anonymous blocks, inserts by name and the DIMENSION
// of each CAD dimension kind.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "documents/DxfDrawing.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/RBKCurves.h"
#include "support/DxfTestSupport.h"

namespace {

// Checks the DXF drawing wrapper by adding entities through it and reading them back from its
// handle as plain records. The fixture supplies one linetype, one layer, one text style and one
// dimension style, and keeps the ids of the layer and the dimension style for comparison. Records
// refer to each other by id, so the linetype is added before the layer and the text style before
// the dimension style. A return of 0 means refused throughout, for ids as well as for the setters.
struct Fixture {
  CDxfDrawing d;
  uint32_t layer = 0, style = 0;
  Fixture() {
    // EXPECT is used because ASSERT returns from the function, which a constructor does not allow.
    EXPECT_EQ(d.Create(), 1);
    DxfLtypeRec lt;
    lt.name = "Continuous";
    DxfLayerRec l;
    l.name = "Parts";
    l.ltypeId = d.AddLinetype(lt);
    layer = d.AddLayer(l);
    DxfStyleRec text;
    text.name = "Standard";
    DxfDimStyleRec dim;
    dim.name = "Standard";
    dim.textStyleId = d.AddTextStyle(text);
    style = d.AddDimStyle(dim);
  }
  std::vector<dxftest::Entity> Entities() { return dxftest::Entities(d.GetHandle()); }
};

TEST(CDxfDrawing, DefaultsAndSetters) {
  Fixture f;
  EXPECT_EQ(f.d.Create(), 0) << "holds a drawing already";
  // Drawn before any setter is called, so this line shows the defaults: layer 0, linetype 0 and
  // colour 256, which is "by layer" in DXF.
  ASSERT_NE(f.d.AddLine(0, 0, 1, 1), 0u);
  EXPECT_EQ(f.d.SetCurrentLayer("nowhere"), 0);
  EXPECT_EQ(f.d.SetCurrentLinetype("Continuous"), 1);
  // The name is found whatever its case. The order matters: had the linetype been set after the
  // layer, the point would carry the id of "Continuous" instead of 0.
  EXPECT_EQ(f.d.SetCurrentLayer("parts"), 1);  // also back to a linetype by layer
  f.d.SetColor(3);
  ASSERT_NE(f.d.AddPoint(2, 2), 0u);
  const auto all = f.Entities();
  ASSERT_EQ(all.size(), 2u);
  EXPECT_EQ(all[0].header.layerId, 0u);
  EXPECT_EQ(all[0].header.ltypeId, 0u);
  EXPECT_EQ(all[0].header.colour, 256);
  EXPECT_EQ(all[0].header.thickness, 0.0);
  EXPECT_EQ(all[0].header.ltScale, 1.0);
  EXPECT_EQ(all[1].header.layerId, f.layer);
  EXPECT_EQ(all[1].header.ltypeId, 0u);
  EXPECT_EQ(all[1].header.colour, 3);
  EXPECT_EQ(f.d.Destroy(), 1);
  ASSERT_EQ(f.d.Create(), 1);
  EXPECT_TRUE(f.Entities().empty());
  // Destroy took the layer table with it, so "Parts" is unknown in the new drawing.
  EXPECT_EQ(f.d.SetCurrentLayer("Parts"), 0);
}

TEST(CDxfDrawing, AnonymousNamesAndInsertsByName) {
  Fixture f;
  EXPECT_EQ(f.d.MakeAnonymousBlockName('U'), "*U");
  for (const char* name : {"*U", "*U1"}) {
    DxfBlockRec b;
    b.name = name;
    ASSERT_NE(f.d.AddBlock(b, nullptr), 0u);
  }
  // The plain name and number 1 are taken, so the next free number is 2.
  EXPECT_EQ(f.d.MakeAnonymousBlockName('U'), "*U2");
  // A missing block gives 0 and leaves no half-made insert in the drawing.
  EXPECT_EQ(f.d.AddInsert("Missing", 0, 0, 1, 1, 0), 0u);
  EXPECT_TRUE(f.Entities().empty());
  const uint32_t id = f.d.AddInsert("*u1", 1, 2, 3, 3, 45);
  ASSERT_NE(id, 0u);
  EXPECT_EQ(std::get<DxfInsert>(f.Entities()[0].body).blockId, f.d.FindBlock("*U1"));
  EXPECT_EQ(f.d.SetCurrentBlock(9999), 0);
  EXPECT_EQ(f.d.GetCurrentBlock(), 0u);
}

TEST(CDxfDrawing, DimensionOfEachKind) {
  Fixture f;
  CRBKCurves drawing;
  CDimStyle style;
  style.m_nArrow1 = 5;
  style.m_nTextAlign = 1;
  style.m_nDimLineWeight = 50;
  CCadEntity& vertical = *drawing.AddNew(nullptr);
  // Orientation 2 is the vertical dimension. It has no angle of its own and must come out as a
  // rotation of 90 degrees.
  vertical.CreateLinearDim(CPoint2D(0, 0), CPoint2D(0, 30), CPoint2D(10, 15), 0.0, 2, 0.0, false, "", style);
  CCadEntity& rotated = *drawing.AddNew(nullptr);
  // Orientation 4 takes its direction from the angle given: pi / 6 here, 30 degrees in the DXF
  // record.
  rotated.CreateLinearDim(CPoint2D(0, 0), CPoint2D(30, 10), CPoint2D(5, 20), std::numbers::pi / 6, 4, 0.0,
                          false, "", style);
  CCadEntity& radius = *drawing.AddNew(nullptr);
  // The last argument chooses the kind, 0 for a radius and 1 for a diameter; the points are
  // otherwise the same.
  radius.CreateRadialDim(CPoint2D(5, 5), CPoint2D(8, 9), CPoint2D(12, 14), 0.0, 0, "", style, 0);
  CCadEntity& diameter = *drawing.AddNew(nullptr);
  diameter.CreateRadialDim(CPoint2D(5, 5), CPoint2D(8, 9), CPoint2D(12, 14), 0.0, 0, "", style, 1);
  f.d.SetCurrentDimStyle("Standard");
  for (int i = 0; i < 4; ++i) ASSERT_NE(f.d.AddDimension(*drawing.GetAt(i), ""), 0u);
  CCadEntity plain(0);
  EXPECT_EQ(f.d.AddDimension(plain, ""), 0u) << "no style copy";

  const auto all = f.Entities();
  ASSERT_EQ(all.size(), 4u);
  const DxfDimension& v = std::get<DxfDimension>(all[0].body);
  EXPECT_EQ(v.dimType, 0u);
  EXPECT_DOUBLE_EQ(v.rotation, 90.0);
  EXPECT_EQ(v.dimStyleId, f.style);
  EXPECT_EQ(v.arrow1, "OBLIQUE");
  EXPECT_EQ(v.vars.ints[DxfDimIntRow(73)], 0) << "text aligned: not horizontal";
  EXPECT_EQ(v.vars.ints[DxfDimIntRow(371)], 50);
  DxfBlockRec block;
  block.id = v.blockId;
  ASSERT_NE(DxfDrawingGetBlock(f.d.GetHandle(), DXF_SEEK_BYID, block), 0u);
  EXPECT_EQ(block.name, "*D1");
  const DxfDimension& r = std::get<DxfDimension>(all[1].body);
  EXPECT_EQ(r.dimType, 0u) << "a rotated dimension stays rotated";
  EXPECT_NEAR(r.rotation, 30.0, 1e-9);
  const DxfDimension& rad = std::get<DxfDimension>(all[2].body);
  // 132 is 4 for a radius plus 128 for text placed by the user; the diameter's 131 is 3 plus 128.
  EXPECT_EQ(rad.dimType, 132u);
  EXPECT_DOUBLE_EQ(rad.defPoint.x, 5.0);
  const CPoint2D onCircle = radius.GetRadialDimCirclePoint();
  // The circle runs through (8, 9), which is 3 and 4 away from the centre (5, 5), so its radius is
  // 5.
  EXPECT_NEAR(std::hypot(onCircle.x - 5, onCircle.y - 5), 5.0, 1e-9);
  EXPECT_DOUBLE_EQ(rad.def15.x, onCircle.x);
  EXPECT_DOUBLE_EQ(rad.def15.y, onCircle.y);
  const DxfDimension& dia = std::get<DxfDimension>(all[3].body);
  EXPECT_EQ(dia.dimType, 131u);
  // Mirroring x through the centre at 5 gives 2 * 5 - x, hence the 10.
  EXPECT_DOUBLE_EQ(dia.defPoint.x, 10.0 - onCircle.x) << "opposite the circle point";
  EXPECT_DOUBLE_EQ(dia.defPoint.y, 10.0 - onCircle.y);
}

}  // namespace
