// The arrowhead blocks of the install folder's "DimArrows.dxf": made here through the drawing object
// and our writer, one block "_" + keyword per arrowhead style, unit size, tip at the origin and the
// body towards -x. The installed file must be exactly what this makes (QM_WRITE_DIMARROWS=1 rewrites
// it in the source tree).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <vector>

#include "documents/DxfDrawing.h"
#include "drawing/model/Arrowhead.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

namespace {

constexpr double kPi = std::numbers::pi;

struct P {
  double x, y;
};
// The point at distance d from the tip in direction phi.
P At(double d, double phi) { return P{d * std::cos(phi), d * std::sin(phi)}; }

void Outline(CDxfDrawing& d, std::initializer_list<P> points) {
  std::vector<DxfVertex> v;
  for (const P& p : points) v.push_back(DxfVertex{p.x, p.y, 0, 0});
  d.AddPolyline(v.data(), static_cast<uint32_t>(v.size()), 0, 0.0);
}

// A SOLID of a triangle (the last corner repeated) or of a quadrilateral in outline order.
void Filled(CDxfDrawing& d, P a, P b, P c, P e) {
  d.AddSolid(a.x, a.y, 0, b.x, b.y, 0, e.x, e.y, 0, c.x, c.y, 0);
}

void AddFigure(CDxfDrawing& d, int style) {
  const double a = kPi;  // from the tip into the body
  const P T{0, 0};
  switch (style) {
    case ARROW_CLOSEDFILLED:
      Filled(d, T, At(1, a + kPi / 20), At(1, a - kPi / 20), At(1, a - kPi / 20));
      break;
    case ARROW_CLOSEDBLANK:
    case ARROW_CLOSED:
      Outline(d, {T, At(1, a + kPi / 20), At(1, a - kPi / 20), T});
      break;
    case ARROW_DOT:
    case ARROW_DOTBLANK:
    case ARROW_ORIGIN:
      d.AddCircle(0, 0, 0.5);
      break;
    case ARROW_ORIGIN2:
      d.AddCircle(0, 0, 0.5);
      d.AddCircle(0, 0, 0.25);
      break;
    case ARROW_DOTSMALL:
    case ARROW_SMALL:
      d.AddCircle(0, 0, 0.1);
      break;
    case ARROW_ARCHTICK: {
      const double r = 0.7, u = a + 0.8726646259971648, v = a + kPi / 4 - 0.08726646259971647;
      Filled(d, At(r, u), At(r, v), At(-r, u), At(-r, v));
      break;
    }
    case ARROW_OBLIQUE: {
      const P p = At(0.7, a + 0.8726646259971648), q = At(-0.7, a + 0.8726646259971648);
      d.AddLine(p.x, p.y, q.x, q.y);
      break;
    }
    case ARROW_OPEN:
      Outline(d, {At(1, a + kPi / 20), T, At(1, a - kPi / 20)});
      break;
    case ARROW_OPEN30:
      Outline(d, {At(1, a + kPi / 12), T, At(1, a - kPi / 12)});
      break;
    case ARROW_OPEN90:
      Outline(d, {At(1, a + kPi / 4), T, At(1, a - kPi / 4)});
      break;
    case ARROW_BOXBLANK:
    case ARROW_BOXFILLED: {
      const double r = 0.714;
      const P p1 = At(r, a + kPi / 4), p2 = At(r, a - kPi / 4), p3 = At(-r, a + kPi / 4),
              p4 = At(-r, a - kPi / 4);
      if (style == ARROW_BOXFILLED)
        Filled(d, p1, p2, p3, p4);
      else
        Outline(d, {p1, p2, p3, p4, p1});
      break;
    }
    case ARROW_DATUMBLANK:
    case ARROW_DATUMFILLED: {
      const P p1 = At(1, a), p2 = At(0.577, a - kPi / 2), p3 = At(0.577, a + kPi / 2);
      if (style == ARROW_DATUMFILLED)
        Filled(d, p1, p2, p3, p3);
      else
        Outline(d, {p1, p2, p3, p1});
      break;
    }
    case ARROW_INTEGRAL:
      d.AddArc(0.5, 0, 0.5, 180, 315);
      d.AddArc(-0.5, 0, 0.5, 0, 135);
      break;
    default:
      break;  // NONE: an empty block
  }
}

// The arrowhead file as our writer writes it.
std::string MakeDimArrows(const std::string& path) {
  CDxfDrawing d;
  EXPECT_EQ(d.Create(), 1);
  DxfLtypeRec lt;
  lt.name = "Continuous";
  lt.description = "Solid line";
  DxfLayerRec layer;
  layer.name = "0";
  layer.colour = 7;
  layer.ltypeId = d.AddLinetype(lt);
  EXPECT_NE(d.AddLayer(layer), 0u);
  d.SetCurrentLayer("0");
  d.SetColor(0);  // by block: the arrowhead takes the dimension's colour
  const CArrowheadStyles styles;
  for (int i = 0; i < styles.GetSize(); ++i) {
    DxfBlockRec rec;
    rec.name = rec.name2 = "_" + styles.GetKeyword(static_cast<int16_t>(i));
    const uint32_t id = d.AddBlock(rec, nullptr);
    EXPECT_NE(id, 0u) << rec.name;
    d.SetCurrentBlock(id);
    AddFigure(d, i);
  }
  EXPECT_EQ(d.SaveFile(path, nullptr), 1);
  return testsupport::ReadText(path);
}

TEST(DimArrows, InstalledFileIsOursWithABlockPerKeyword) {
  testsupport::ScratchFolder folder;
  const std::string made = MakeDimArrows(folder.File("DimArrows.dxf"));
  const std::string installed = testsupport::InstallFolder() + "DimArrows.dxf";
  if (const char* write = std::getenv("QM_WRITE_DIMARROWS"); write && std::string(write) == "1")
    testsupport::WriteText(installed, made);
  ASSERT_TRUE(testsupport::Exists(installed));
  EXPECT_EQ(testsupport::ReadText(installed), made);

  dxftest::Drawing loaded;
  ASSERT_EQ(DxfLoadFile(loaded.h, 0, installed, nullptr), 1);
  const CArrowheadStyles styles;
  DxfBlockRec block;
  int blocks = 0;
  for (uint32_t id = DxfDrawingGetBlock(loaded.h, DXF_SEEK_FIRST, block); id;
       id = DxfDrawingGetBlock(loaded.h, DXF_SEEK_NEXT, block)) {
    EXPECT_EQ(block.name, "_" + styles.GetKeyword(static_cast<int16_t>(blocks)));
    ++blocks;
  }
  EXPECT_EQ(blocks, 20);
  // The default arrowhead: one SOLID, tip at the origin, body one unit towards -x.
  const auto solid = dxftest::Entities(loaded.h, "_CLOSEDFILLED");
  ASSERT_EQ(solid.size(), 1u);
  const DxfSolid& s = std::get<DxfSolid>(solid[0].body);
  EXPECT_DOUBLE_EQ(s.corners[0].x, 0.0);
  EXPECT_NEAR(s.corners[1].x, -std::cos(kPi / 20), 1e-6);
  EXPECT_NEAR(s.corners[1].y, -std::sin(kPi / 20), 1e-6);
}

}  // namespace
