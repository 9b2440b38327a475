// Entity drawing: one-pixel entities, flat lines, arcs as chords, layer states in print passes,
// rays, grips and CAM direction marks.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "drawing/model/EntityDraw.h"
#include "drawing/model/EntityPath.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/Symbol.h"
#include "support/RenderFixture.h"
#include "support/ScopedValue.h"

TEST_F(RenderTest, TinyEntityIsOnePixelUnlessSelected) {
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  CCadEntity e;
  e.SetLinePath(50.2, 50.2, 50.9, 50.9);
  e.m_nKind = KIND_LINE;
  e.m_nColor = 1;
  e.Draw(m_ctx);
  EXPECT_FALSE(e.m_wFlags & ENTITY_DRAWN);
  EXPECT_EQ(CountPixels(0x0000FF), 1);
  // Rows grow downward: world y 50.9 is row 49, the rectangle's top.
  EXPECT_EQ(Pixel(50, 49), 0x0000FFu);
  e.SetSelected(true, 0);
  e.Draw(m_ctx);
  EXPECT_TRUE(e.m_wFlags & ENTITY_DRAWN);
  EXPECT_EQ(m_ctx.m_nPenStyle, PS_DOT);
}

TEST_F(RenderTest, CircleOfOnePixelRadiusIsSixteenChordsAndAClosingOne) {
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  EXPECT_EQ(DrawArcPolyline(m_ctx, m_map, 50, 50, 1.0, 0.0, 2 * M_PI, 1, true), 17);
  // Large radii take half-pixel chords: radius 100 px gives steps of 2 acos(1 - 0.005).
  const int chords = DrawArcPolyline(m_ctx, m_map, 50, 50, 100.0, 0.0, 2 * M_PI, 1, true);
  EXPECT_EQ(chords, static_cast<int>(std::ceil(2 * M_PI / (2 * std::acos(1 - 0.005)))));
}

TEST_F(RenderTest, HorizontalLineDrawsOneRowOfPixels) {
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  CCadEntity e;
  e.SetLinePath(20, 40, 120, 40);
  e.m_nKind = KIND_LINE;
  e.m_nColor = 5;
  e.Draw(m_ctx);
  m_ctx.EndDraw();
  EXPECT_GE(CountPixels(0xFF0000), 100);
  EXPECT_LE(CountPixels(0xFF0000), 101);
  for (int x = 20; x < 120; ++x) EXPECT_EQ(Pixel(x, 60), 0xFF0000u) << x;
}

TEST_F(RenderTest, HighlightedSplineShowsItsEndTangents) {
  CCadEntity e;
  CPointList points;
  points.AddXY(40, 50, 1);
  points.AddXY(80, 70, 1);
  points.AddXY(120, 50, 1);
  ASSERT_TRUE(e.SetFitSplineWithTangents(&points, 0, -30, 0, -30));
  e.m_nColor = 5;
  for (const bool highlighted : {false, true}) {
    e.SetHighlight(highlighted);
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    e.Draw(m_ctx);
    m_ctx.EndDraw();
    // Halfway along the start handle, 30 above the start, and along the end handle, 30 below the
    // end (rows grow downward from world y 100).
    EXPECT_EQ(Pixel(40, 100 - 65) == 0xFF0000u, highlighted);
    EXPECT_EQ(Pixel(120, 100 - 35) == 0xFF0000u, highlighted);
  }
}

TEST_F(RenderTest, PrintPassesFollowTheLayerPrintFlag) {
  CNameTable layers;
  CLayer* layer = layers.GetAt(0);
  CCadEntity e;
  e.SetLinePath(10, 10, 90, 10);
  e.m_nKind = KIND_LINE;
  struct Case {
    bool on, print, printing, drawn;
  } cases[] = {{false, true, true, true},
               {true, false, true, false},
               {false, true, false, false},
               {true, false, false, true}};
  for (const Case& c : cases) {
    layer->m_bOn = c.on;
    layer->m_bPrint = c.print;
    m_ctx.m_bPrinting = c.printing;
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    m_ctx.m_pLayers = &layers;
    e.Draw(m_ctx);
    m_ctx.EndDraw();
    EXPECT_EQ((e.m_wFlags & ENTITY_DRAWN) != 0, c.drawn) << c.on << c.print << c.printing;
  }
}

TEST_F(RenderTest, RaysEndAtTheWindowSideTheyPointTo) {
  CExtents2D window;
  window.Set(0, 0, 200, 100);
  m_ctx.m_pVisibleExtents = &window;
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  CCadEntity ray;
  ray.SetLinePath(100, 50, 90, 50);
  ray.m_nKind = KIND_RAY;
  ray.m_nColor = 1;
  ray.Draw(m_ctx);
  m_ctx.EndDraw();
  EXPECT_EQ(Pixel(0, 50), 0x0000FFu);
  EXPECT_NE(Pixel(150, 50), 0x0000FFu);
  // Without a window, a construction line is not drawn.
  m_ctx.m_pVisibleExtents = nullptr;
  m_image.fill(Qt::white);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  ray.m_nKind = KIND_CONSTRUCTION_LINE;
  ray.Draw(m_ctx);
  EXPECT_EQ(CountPixels(0x0000FF), 0);
}

TEST_F(RenderTest, DirectionMarksByLength) {
  struct Case {
    double length;
    int marks;
  } cases[] = {{100.0, 2}, {39.0, 1}, {120.0, 3}};
  for (const Case& c : cases) {
    CCadEntity e;
    e.SetLinePath(0, 0, c.length, 0);
    e.m_nKind = KIND_LINE;
    CPointList marks;
    e.CollectDirectionMarks(m_ctx, e.GetPath(1), marks, true);
    ASSERT_EQ(marks.GetSize(), c.marks) << c.length;
    EXPECT_NEAR(marks.GetAt(0)->x, c.length / (2 * c.marks), 1e-6);
    EXPECT_EQ(marks.GetAt(0)->tag, 0);
  }
  // Polylines: mid-segment marks below 6 segments, 7 marks at eighths from 6 on.
  for (const int segments : {3, 10}) {
    CCadEntity e;
    GkEdge* path = NewPolylinePath(0, 0);
    PathAddLine(path, 0, 10);
    for (int i = 1; i < segments; ++i) PathAddLine(path, 10.0 * i, (i % 2) ? 10.0 : 0.0);
    e.SetPath(path, false, KIND_POLYLINE);
    CPointList marks;
    e.CollectDirectionMarks(m_ctx, e.GetPath(1), marks, true);
    EXPECT_EQ(marks.GetSize(), segments < 6 ? segments : 7);
    // The first mark lies on the vertical first segment, or at an eighth of the length on the
    // horizontal second one.
    EXPECT_EQ(marks.GetAt(0)->tag, segments < 6 ? 1570 : 0);
    // Filled once.
    e.CollectDirectionMarks(m_ctx, e.GetPath(1), marks, true);
    EXPECT_EQ(marks.GetSize(), segments < 6 ? segments : 7);
  }
}

TEST_F(RenderTest, GripsAreSquaresInTheGripColour) {
  const testsupport::ScopedValue noIndexes(g_Options.m_nShowVertexIndexes, 0);
  ASSERT_EQ(m_ctx.BeginDraw(), 1);
  CCadEntity e;
  e.SetLinePath(30, 30, 150, 30);
  e.m_nKind = KIND_LINE;
  e.SetSelected(true, 1);
  e.Draw(m_ctx);
  m_ctx.EndDraw();
  // "CadRGBVertT1" blue fills the inside of each 8 x 8 grip square.
  EXPECT_EQ(Pixel(30, 70), 0xFF0000u);
  EXPECT_EQ(Pixel(150, 70), 0xFF0000u);
  EXPECT_EQ(Pixel(26, 66), 0u);
}

namespace {

// A symbol of one 10-unit line whose body also holds a point showing the symbol named next.
std::unique_ptr<CSymbol> LineShowing(const std::string& name, const std::string& next) {
  auto symbol = std::make_unique<CSymbol>(name);
  CCadEntity line;
  line.SetLinePath(-5, 0, 5, 0);
  line.m_nKind = KIND_LINE;
  symbol->AddEntity(line);
  symbol->m_Body.AddNew(nullptr)->SetPoint(0, 3, 1, 0, 10.0, next, 0.0);
  return symbol;
}

}  // namespace

TEST_F(RenderTest, SymbolsShowingThemselvesOrChainsOfThemEnd) {
  struct Case {
    const char* what;
    std::vector<std::pair<std::string, std::string>> symbols;  // name, the symbol its point shows
  } cases[] = {
      {"itself", {{"A", "A"}}},
      {"a cycle of two", {{"A", "B"}, {"B", "A"}}},
      {"a chain of 200", {}},
  };
  for (int i = 0; i < 200; ++i)
    cases[2].symbols.emplace_back("S" + std::to_string(i), "S" + std::to_string(i + 1));
  cases[2].symbols.front().first = "A";
  for (const Case& c : cases) {
    CSymbolArray list;
    for (const auto& [name, next] : c.symbols) {
      auto symbol = LineShowing(name, next);
      list.AddOwned(symbol);
    }
    m_ctx.m_pSymbols = &list;
    m_image.fill(Qt::white);
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    CCadEntity point;
    point.SetPoint(100, 50, 1, 0, 40.0, "A", 0.0);
    point.Draw(m_ctx);
    EXPECT_EQ(m_ctx.m_nSymbolDepth, 0) << c.what;
    m_ctx.EndDraw();
    // The outer symbol is drawn 40 pixels wide; the point keeps showing its symbol.
    EXPECT_EQ(Pixel(100, 50), 0x000000u) << c.what;
    EXPECT_EQ(Pixel(81, 50), 0x000000u) << c.what;
    EXPECT_EQ(point.GetPointKind(), 1) << c.what;
    for (int i = 0; i < list.GetCount(); ++i) EXPECT_FALSE(list.GetAt(i)->IsBeingDrawn()) << c.what;
  }
  m_ctx.m_pSymbols = nullptr;
}
