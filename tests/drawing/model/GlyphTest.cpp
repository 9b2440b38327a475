// Glyph outlines: the rotation matrix, chords of quadratic pieces, closing points and outlines of
// a shipped font.
#include <gtest/gtest.h>

#include <QFont>
#include <QFontDatabase>
#include <QStringList>

#include "drawing/model/Glyph.h"
#include "drawing/model/RBKCurves.h"
#include "support/EntityFixture.h"
#include "support/TestSupport.h"

namespace {

void Put32(std::vector<uint8_t>& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutPoint(std::vector<uint8_t>& out, int x, int y) {
  Put32(out, static_cast<uint32_t>(x * 65536));
  Put32(out, static_cast<uint32_t>(y * 65536));
}
// One polygon from (sx, sy) with one record of the type and points.
std::vector<uint8_t> Polygon(int sx, int sy, uint16_t type, std::vector<std::pair<int, int>> points) {
  std::vector<uint8_t> out;
  Put32(out, static_cast<uint32_t>(16 + 4 + 8 * points.size()));
  Put32(out, TT_POLYGON_TYPE);
  PutPoint(out, sx, sy);
  out.push_back(static_cast<uint8_t>(type));
  out.push_back(0);
  out.push_back(static_cast<uint8_t>(points.size()));
  out.push_back(0);
  for (const auto& [x, y] : points) PutPoint(out, x, y);
  return out;
}

int VertexCount(CRBKCurves& drawing, int i) {
  CPointList vertices;
  drawing.GetAt(i)->GetVertices(vertices);
  return vertices.GetSize();
}

QFont ShippedFont(int pixels) {
  static const int id = QFontDatabase::addApplicationFont(
      QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
  QFont font(QFontDatabase::applicationFontFamilies(id).value(0));
  font.setPixelSize(pixels);
  return font;
}

}  // namespace

using GlyphTest = EntityTest;

TEST_F(GlyphTest, NinetyDegreesGivesAQuarterTurnMatrix) {
  CGlyph glyph;
  glyph.m_dAngle = 90.0;
  glyph.BuildMatrix();
  EXPECT_EQ(glyph.m_mat2.eM11.value, 0);
  EXPECT_EQ(glyph.m_mat2.eM11.fract, 0);
  EXPECT_EQ(glyph.m_mat2.eM12.value, 1);
  EXPECT_EQ(glyph.m_mat2.eM21.value, -1);
  EXPECT_EQ(glyph.m_mat2.eM21.fract, 0);
  EXPECT_EQ(glyph.m_mat2.eM22.value, 0);
}

TEST_F(GlyphTest, QuadraticOfTwoPointsIsEightChordsAndContoursClose) {
  CGlyph glyph;
  glyph.m_dScale = 1.0;
  glyph.SetOutline(Polygon(0, 0, TT_PRIM_QSPLINE, {{80, 80}, {160, 0}}));
  CRBKCurves drawing;
  glyph.GlyphToPolygons(drawing, 0, 0);
  ASSERT_EQ(drawing.GetSize(), 1);
  // Start, 8 chord ends, closing start.
  EXPECT_EQ(VertexCount(drawing, 0), 10);
  // k distinct points of straight records give k + 1 vertices; the offset applies after scaling.
  glyph.SetOutline(Polygon(0, 0, TT_PRIM_LINE, {{100, 0}, {100, 100}}));
  glyph.m_dScale = 0.5;
  CRBKCurves lines;
  glyph.GlyphToPolygons(lines, 10, 0);
  ASSERT_EQ(lines.GetSize(), 1);
  EXPECT_EQ(VertexCount(lines, 0), 4);
  CPointList v;
  lines.GetAt(0)->GetVertices(v);
  EXPECT_DOUBLE_EQ(v.GetAt(2)->x, 60.0);
  EXPECT_DOUBLE_EQ(v.GetAt(2)->y, 50.0);
}

TEST_F(GlyphTest, MalformedOutlinesEndTheWalk) {
  CGlyph glyph;
  std::vector<uint8_t> bytes = Polygon(0, 0, TT_PRIM_LINE, {{10, 0}, {10, 10}});
  // A polygon byte count below its header would never advance.
  bytes[0] = 4;
  glyph.SetOutline(bytes);
  CRBKCurves drawing;
  glyph.GlyphToPolygons(drawing, 0, 0);
  EXPECT_EQ(drawing.GetSize(), 0);
  // A record count beyond the polygon reads only what is there.
  bytes = Polygon(0, 0, TT_PRIM_LINE, {{10, 0}, {10, 10}});
  bytes[18] = 200;
  glyph.SetOutline(bytes);
  glyph.GlyphToPolygons(drawing, 0, 0);
  ASSERT_EQ(drawing.GetSize(), 1);
  EXPECT_EQ(VertexCount(drawing, 0), 4);
}

TEST_F(GlyphTest, ShippedFontOutlines) {
  const QFont font = ShippedFont(100);
  CGlyph glyph;
  // A blank has no contours.
  ASSERT_TRUE(glyph.LoadChar(' ', &font));
  CRBKCurves blank;
  glyph.GlyphToPolygons(blank, 0, 0);
  EXPECT_EQ(blank.GetSize(), 0);
  // "O": an outer and an inner contour, curved; "I": one rectangle of 5 vertices.
  ASSERT_TRUE(glyph.LoadChar('O', &font));
  CRBKCurves o;
  glyph.GlyphToPolygons(o, 0, 0);
  ASSERT_EQ(o.GetSize(), 2);
  EXPECT_GT(VertexCount(o, 0), 30);
  ASSERT_TRUE(glyph.LoadChar('I', &font));
  CRBKCurves i;
  glyph.GlyphToPolygons(i, 0, 0);
  ASSERT_EQ(i.GetSize(), 1);
  EXPECT_EQ(VertexCount(i, 0), 5);
  CExtents2D upright = i.GetAt(0)->GetExtents();
  EXPECT_GT(upright.Height(), 3 * upright.Width());
  EXPECT_GE(upright.bottom, -1.0);
  // Turned by 90 degrees the stroke lies to the left of the origin, along x.
  glyph.m_dAngle = 90.0;
  ASSERT_TRUE(glyph.LoadChar('I', &font));
  CRBKCurves turned;
  glyph.GlyphToPolygons(turned, 0, 0);
  ASSERT_EQ(turned.GetSize(), 1);
  const CExtents2D e = turned.GetAt(0)->GetExtents();
  EXPECT_GT(e.Width(), 3 * e.Height());
  EXPECT_LE(e.right, 1.0);
  EXPECT_NEAR(e.Width(), upright.Height(), 1.0);
}
