// DXF entities imported into a CAD drawing: geometry by kind, attributes, skipped layers, and files
// written by other programs.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <numbers>
#include <optional>
#include <vector>

#include "documents/DocCadData.h"
#include "documents/DxfExport.h"
#include "documents/DxfImport.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "drawing/model/WorldToPixel.h"
#include "kernel/GkEdge.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/DxfTestSupport.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"

namespace {

using dxftest::Groups;

// Imports the ENTITIES groups (with the given TABLES groups) into the drawing.
void ImportGroups(CRBKCurves& drawing, const Groups& entities, const Groups& tables = {}) {
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File(tables, entities))), 1);
  ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
}

std::string Num(double v) {
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%.17g", v);
  return buffer;
}

Groups Line(double x1, double y1, double x2, double y2) {
  return {{0, "LINE"}, {8, "0"}, {10, Num(x1)}, {20, Num(y1)}, {11, Num(x2)}, {21, Num(y2)}};
}

Groups Join(std::initializer_list<Groups> parts) {
  Groups g;
  for (const Groups& p : parts) g.insert(g.end(), p.begin(), p.end());
  return g;
}

TEST(DxfImport, LinesByLength) {
  CRBKCurves drawing;
  ImportGroups(drawing, Join({Line(1, 1, 1 + 5e-8, 1 + 4e-8), Line(0, 0, 2e-7, 0), Line(0, 0, 6e-8, 6e-8)}));
  ASSERT_EQ(drawing.GetSize(), 2);
  EXPECT_EQ(drawing.GetAt(0)->GetType(), KIND_LINE);
  double x = 0, y = 0;
  ASSERT_TRUE(drawing.GetAt(0)->GetEndPoint(1, &x, &y));
  EXPECT_DOUBLE_EQ(x, 2e-7);
  EXPECT_EQ(drawing.GetAt(1)->GetType(), KIND_POINT);
}

TEST(DxfImport, ArcRunsCounterClockwiseThroughZero) {
  CRBKCurves drawing;
  ImportGroups(drawing, {{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}, {50, "350"}, {51, "10"}});
  ASSERT_EQ(drawing.GetSize(), 1);
  const CCadEntity& arc = *drawing.GetAt(0);
  EXPECT_EQ(arc.GetType(), KIND_ARC);
  double x = 0, y = 0;
  ASSERT_TRUE(arc.GetEndPoint(0, &x, &y));
  EXPECT_NEAR(x, 2 * std::cos(-10 * std::numbers::pi / 180), 1e-9);
  EXPECT_NEAR(y, -2 * std::sin(10 * std::numbers::pi / 180), 1e-9);
  const CExtents2D box = arc.GetExtents();
  EXPECT_NEAR(std::max(box.left, box.right), 2.0, 1e-6);
  EXPECT_GT(std::min(box.left, box.right), 1.9);
}

// An ARC a ten-thousandth of a degree short of a full turn keeps the circle's box and is picked at
// its top, at its bottom and beside the start it almost returns to.
TEST(DxfImport, NearlyFullArcKeepsItsBoxAndIsPickedAllRound) {
  // At the kernel's built-in precision and at the two the program sets.
  for (int precision : {-1, 0, 1}) {
    std::optional<testsupport::PrecisionScope> scope;
    if (precision >= 0)
      scope.emplace(precision == 0 ? testsupport::ProgramPrecision::Startup
                                   : testsupport::ProgramPrecision::Document);
    SCOPED_TRACE(precision);
    CRBKCurves drawing;
    ImportGroups(drawing,
                 {{0, "ARC"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "5"}, {50, "0"}, {51, "359.9999"}});
    ASSERT_EQ(drawing.GetSize(), 1);
    const CCadEntity& arc = *drawing.GetAt(0);
    ASSERT_EQ(arc.GetType(), KIND_ARC);
    const CExtents2D box = arc.GetExtents();
    EXPECT_NEAR(box.left, -4.0, 1e-6);
    EXPECT_NEAR(box.right, 6.0, 1e-6);
    EXPECT_NEAR(box.bottom, -3.0, 1e-6);
    EXPECT_NEAR(box.top, 7.0, 1e-6);
    for (const auto& [x, y] : {std::pair{1.0, 7.004}, {1.0, -3.004}, {-4.004, 2.0}, {6.0, 1.99}})
      EXPECT_NE(arc.HitTest(x, y, 0.01, 0), 0) << x << " " << y;
    EXPECT_EQ(arc.HitTest(1.0, 2.0, 0.01, 0), 0) << "the centre";
  }
}

TEST(DxfImport, Attributes) {
  struct Case {
    const char* colour;
    const char* lineweight;
    const char* ltScale;
    int wantColour;
    int wantLineweight;
    float wantLtScale;
  };
  const Case cases[] = {
      {"256", "25", "0", -1, 125, 0.001f},
      {"0", "-2", "-0.0005", -2, -1, 0.001f},
      {"3", "0", "-2.5", 3, -1, 2.5f},
  };
  for (const Case& c : cases) {
    CRBKCurves drawing;
    Groups line = Line(0, 0, 1, 1);
    line.insert(line.end(), {{62, c.colour}, {370, c.lineweight}, {48, c.ltScale}});
    ImportGroups(drawing, line);
    ASSERT_EQ(drawing.GetSize(), 1) << c.colour;
    const CCadEntity& e = *drawing.GetAt(0);
    EXPECT_EQ(e.m_nColor, c.wantColour);
    EXPECT_EQ(e.m_nLineweight, c.wantLineweight) << c.lineweight;
    EXPECT_FLOAT_EQ(e.m_fLinetypeScale, c.wantLtScale) << c.ltScale;
  }
}

// Entities keep their layers, found by name; those of layers that are off or frozen come in too (their
// layer hides them), and a layer the drawing lacks is made.
TEST(DxfImport, LayersByNameAndHiddenLayersKept) {
  const Groups tables = {{0, "TABLE"}, {2, "LAYER"},      {0, "LAYER"}, {2, "WALLS"},  {70, "0"},
                         {62, "1"},    {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "FROZEN"}, {70, "1"},
                         {62, "1"},    {6, "CONTINUOUS"}, {0, "LAYER"}, {2, "OFF"},    {70, "0"},
                         {62, "-1"},   {6, "CONTINUOUS"}, {0, "ENDTAB"}};
  Groups walls = Line(0, 0, 1, 0), frozen = Line(0, 0, 2, 0), off = Line(0, 0, 3, 0),
         other = Line(0, 0, 4, 0);
  walls[1].second = "walls";
  frozen[1].second = "FROZEN";
  off[1].second = "OFF";
  other[1].second = "ELSEWHERE";
  CRBKCurves drawing;
  const int wallsIndex = drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Walls"));
  ImportGroups(drawing, Join({walls, frozen, off, other}), tables);
  ASSERT_EQ(drawing.GetSize(), 4);
  EXPECT_EQ(drawing.GetAt(0)->m_nLayer, wallsIndex);
  const char* names[] = {"Walls", "FROZEN", "OFF", "ELSEWHERE"};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(drawing.GetLayerName(drawing.GetAt(i)->m_nLayer), names[i]) << i;
    double x = 0, y = 0;
    ASSERT_TRUE(drawing.GetAt(i)->GetEndPoint(1, &x, &y));
    EXPECT_DOUBLE_EQ(x, i + 1.0);
  }
}

TEST(DxfImport, SolidIsTheSquareNotABowTie) {
  CRBKCurves drawing;
  ImportGroups(drawing, {{0, "SOLID"},
                         {8, "0"},
                         {10, "0"},
                         {20, "0"},
                         {11, "1"},
                         {21, "0"},
                         {12, "0"},
                         {22, "1"},
                         {13, "1"},
                         {23, "1"}});
  ASSERT_EQ(drawing.GetSize(), 1);
  const CCadEntity& region = *drawing.GetAt(0);
  EXPECT_EQ(region.GetType(), KIND_REGION);
  const CExtents2D box = region.GetExtents();
  EXPECT_NEAR(std::abs(box.Width()), 1.0, 1e-9);
  EXPECT_NEAR(std::abs(box.Height()), 1.0, 1e-9);
}

// Vertices come in file order; a closed polyline gets its closing segment with the last vertex's
// bulge, and a bulge below 0.0001 gives a straight segment.
TEST(DxfImport, PolylineInFileOrderWithBulges) {
  CRBKCurves drawing;
  ImportGroups(drawing, {{0, "LWPOLYLINE"},
                         {8, "0"},
                         {90, "3"},
                         {70, "1"},
                         {10, "0"},
                         {20, "0"},
                         {42, "0.00005"},
                         {10, "4"},
                         {20, "0"},
                         {10, "4"},
                         {20, "4"},
                         {42, "1"}});
  ASSERT_EQ(drawing.GetSize(), 1);
  const CCadEntity& poly = *drawing.GetAt(0);
  EXPECT_EQ(poly.GetType(), KIND_POLYLINE);
  double x = -1, y = -1;
  ASSERT_TRUE(poly.GetEndPoint(0, &x, &y));
  EXPECT_DOUBLE_EQ(x, 0.0);
  EXPECT_DOUBLE_EQ(y, 0.0);
  EXPECT_EQ(poly.GetPathSegmentCount(), 3);
  // The closing half circle runs counter-clockwise from (4, 4) to (0, 0) round (2, 2): it reaches
  // 2 * sqrt(2) left of and above its centre. A reversed walk would bulge to the lower right.
  const CExtents2D box = poly.GetExtents();
  const double r = 2.0 * std::sqrt(2.0);
  EXPECT_NEAR(std::min(box.left, box.right), 2.0 - r, 1e-6);
  EXPECT_NEAR(std::max(box.top, box.bottom), 2.0 + r, 1e-6);
  EXPECT_NEAR(std::min(box.top, box.bottom), 0.0, 1e-9);
  EXPECT_NEAR(std::max(box.left, box.right), 4.0, 1e-9);
}

// Escape ends the walk after the entity under way; an Escape held from before the import does not.
TEST(DxfImport, EscapeStopsAfterTheCurrentEntity) {
  const Groups lines = Join({Line(0, 0, 1, 0), Line(0, 1, 1, 1), Line(0, 2, 1, 2), Line(0, 3, 1, 3)});
  for (const auto& [call, expected] : {std::pair{0, 4}, {1, 4}, {3, 2}}) {
    platform::ScopedMessageRecorder rec;
    rec.PressEscapeAt(call);
    CRBKCurves drawing;
    ImportGroups(drawing, lines);
    EXPECT_EQ(drawing.GetSize(), expected) << call;
  }
}

// The document's import shows the loading and the conversion, the latter with 63915 up to 100 %.
TEST(DxfImport, DocumentImportShowsItsProgress) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  Groups many;
  for (int i = 0; i < 300; ++i) {
    const Groups one = Line(0, i, 1, i);
    many.insert(many.end(), one.begin(), one.end());
  }
  const std::string path = folder.File("many.dxf");
  testsupport::WriteText(path, dxftest::Text(dxftest::File({}, many)));
  CDocCadData doc;
  ASSERT_EQ(doc.ImportDxf(path, true), 1);
  EXPECT_EQ(doc.GetDrawing().GetSize(), 300);
  ASSERT_EQ(rec.progressCaptions.size(), 2u);
  EXPECT_EQ(rec.progressCaptions[1], "Importing to Tessaro format in progress....");
  ASSERT_FALSE(rec.progressPositions.empty());
  EXPECT_EQ(rec.progressPositions.back(), (std::pair<long long, long long>{100, 100}));
  EXPECT_GT(rec.progressPositions.size(), 50u);
}

// An entity that converts to nothing (a blank MTEXT) leaves the entity before it in place.
TEST(DxfImport, UnknownDrawingAndEntitiesGivingNothingLeaveEntitiesInPlace) {
  CRBKCurves drawing;
  EXPECT_EQ(ImportDxfEntities(HDXFDRAWING{}, drawing), 0);
  ImportGroups(drawing,
               Join({Line(0, 0, 1, 0), {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {1, " "}}}));
  EXPECT_EQ(drawing.GetSize(), 1);
  EXPECT_EQ(drawing.GetAt(0)->GetType(), KIND_LINE);
}

}  // namespace

namespace {

struct TextCase {
  const char* h72;
  const char* v73;
  int align;
  double x, y;  // the expected position
};

TEST(DxfImport, TextAlignmentPositionAndHeight) {
  const TextCase cases[] = {
      {"0", "0", 2, 1, 2}, {"1", "2", 11, 5, 6}, {"3", "0", 2, 1, 2},
      {"2", "3", 9, 5, 6}, {"4", "0", 4, 5, 6},
  };
  for (const TextCase& c : cases) {
    CRBKCurves drawing;
    ImportGroups(drawing, {{0, "TEXT"},
                           {8, "0"},
                           {62, "3"},
                           {10, "1"},
                           {20, "2"},
                           {11, "5"},
                           {21, "6"},
                           {40, "2.5"},
                           {1, "Wing"},
                           {72, c.h72},
                           {73, c.v73}});
    ASSERT_EQ(drawing.GetSize(), 1) << c.h72 << "/" << c.v73;
    const CCadEntity& e = *drawing.GetAt(0);
    ASSERT_EQ(e.GetType(), KIND_TEXT);
    const CTextData* t = e.GetTextData();
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->m_nAlign, c.align) << c.h72 << "/" << c.v73;
    EXPECT_DOUBLE_EQ(t->m_ptInsert.x, c.x) << c.h72 << "/" << c.v73;
    EXPECT_DOUBLE_EQ(t->m_ptInsert.y, c.y);
    EXPECT_FLOAT_EQ(t->m_Style.m_fHeight, 3.75f);
    EXPECT_EQ(t->m_strText, "Wing");
    EXPECT_EQ(e.m_nColor, 3);
  }
  CRBKCurves blank;
  ImportGroups(blank, {{0, "TEXT"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "2.5"}, {1, "   "}});
  EXPECT_EQ(blank.GetSize(), 0);
}

// Fit points come in file order; the end tangents are scaled by the end chords.
TEST(DxfImport, FitSplineThroughItsPoints) {
  CRBKCurves drawing;
  ImportGroups(drawing, {{0, "SPLINE"},
                         {8, "0"},
                         {70, "8"},
                         {71, "3"},
                         {74, "3"},
                         {12, "1"},
                         {22, "0"},
                         {13, "1"},
                         {23, "0"},
                         {11, "0"},
                         {21, "0"},
                         {11, "5"},
                         {21, "2"},
                         {11, "10"},
                         {21, "0"}});
  ASSERT_EQ(drawing.GetSize(), 1);
  const CCadEntity& e = *drawing.GetAt(0);
  EXPECT_EQ(e.GetType(), KIND_SPLINE);
  double x = -1, y = -1;
  ASSERT_TRUE(e.GetEndPoint(0, &x, &y));
  EXPECT_NEAR(x, 0.0, 1e-9);
  ASSERT_TRUE(e.GetEndPoint(1, &x, &y));
  EXPECT_NEAR(x, 10.0, 1e-9);
  const CExtents2D box = e.GetExtents();
  EXPECT_NEAR(std::max(box.top, box.bottom), 2.0, 0.05);
}

// Without fit points the spline follows the curve of its control points: here a cubic Bezier curve
// from (0, 0) to (10, 0) whose highest point is (5, 4.5); the weights pull it towards their points.
TEST(DxfImport, ControlPointSpline) {
  CRBKCurves drawing;
  ImportGroups(drawing,
               {{0, "SPLINE"}, {8, "0"},  {70, "8"}, {71, "3"}, {72, "8"}, {73, "4"},  {74, "0"}, {40, "0"},
                {40, "0"},     {40, "0"}, {40, "0"}, {40, "1"}, {40, "1"}, {40, "1"},  {40, "1"}, {10, "0"},
                {20, "0"},     {10, "2"}, {20, "6"}, {10, "8"}, {20, "6"}, {10, "10"}, {20, "0"}});
  ASSERT_EQ(drawing.GetSize(), 1);
  const CCadEntity& e = *drawing.GetAt(0);
  EXPECT_EQ(e.GetType(), KIND_SPLINE);
  double x = -1, y = -1;
  ASSERT_TRUE(e.GetEndPoint(0, &x, &y));
  EXPECT_NEAR(x, 0.0, 1e-9);
  ASSERT_TRUE(e.GetEndPoint(1, &x, &y));
  EXPECT_NEAR(x, 10.0, 1e-9);
  const CExtents2D box = e.GetExtents();
  EXPECT_NEAR(std::min(box.left, box.right), 0.0, 1e-3);
  EXPECT_NEAR(std::max(box.left, box.right), 10.0, 1e-3);
  EXPECT_NEAR(std::max(box.top, box.bottom), 4.5, 1e-3);
  CRBKCurves weighted;
  ImportGroups(weighted, {{0, "SPLINE"},
                          {8, "0"},
                          {70, "12"},
                          {71, "2"},
                          {72, "6"},
                          {73, "3"},
                          {74, "0"},
                          {40, "0"},
                          {40, "0"},
                          {40, "0"},
                          {40, "1"},
                          {40, "1"},
                          {40, "1"},
                          {10, "0"},
                          {20, "0"},
                          {41, "1"},
                          {10, "1"},
                          {20, "1"},
                          {41, "0.7071067811865476"},
                          {10, "2"},
                          {20, "0"},
                          {41, "1"}});
  ASSERT_EQ(weighted.GetSize(), 1);
  const CExtents2D arc = weighted.GetAt(0)->GetExtents();
  EXPECT_NEAR(std::max(arc.top, arc.bottom), std::sqrt(2.0) - 1.0, 2e-3)
      << "the arc about (1, -1) of radius 1.414";
  CRBKCurves single;
  ImportGroups(single, {{0, "SPLINE"}, {8, "0"}, {70, "8"}, {71, "3"}, {73, "1"}, {10, "0"}, {20, "0"}});
  EXPECT_EQ(single.GetSize(), 0);
}

TEST(DxfImport, MTextParagraphs) {
  const struct {
    const char* text;
    std::vector<std::string> paragraphs;
  } cases[] = {
      {"plain", {"plain"}},
      {"one\\Ptwo\\P", {"one", "two", ""}},
      {"\\fArial|b1;Bold\\P\\H2.5;Tall", {"Bold", "Tall"}},
      // Text before a code stays; codes without ";" leave no trace.
      {"Area \\H2.5;big", {"Area big"}},
      {"\\Lunder\\l line \\Oover\\o \\Kstruck\\k", {"under line over struck"}},
      {"{\\C1;red} and {\\fArial|b0;plain}", {"red and plain"}},
      {"a\\~b", {"a b"}},
      {"50\\U+00B0", {"50\xC2\xB0"}},
      {"\\S1^2; in", {"1/2 in"}},
      {"back\\\\slash \\{brace\\}", {"back\\slash {brace}"}},
      {"col\\Nnext", {"col", "next"}},
  };
  for (const auto& c : cases) EXPECT_EQ(DxfMTextParagraphs(c.text), c.paragraphs) << c.text;
}

// One text per paragraph, 1.5 heights apart across the rotation (radians), heights times 1.5.
TEST(DxfImport, MTextBecomesOneTextPerParagraph) {
  CRBKCurves drawing;
  ImportGroups(
      drawing,
      {{0, "MTEXT"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "2"}, {71, "1"}, {1, "First\\P\\P\\C1;Third"}});
  ASSERT_EQ(drawing.GetSize(), 2);
  const CTextData* first = drawing.GetAt(0)->GetTextData();
  const CTextData* third = drawing.GetAt(1)->GetTextData();
  ASSERT_TRUE(first && third);
  EXPECT_EQ(first->m_strText, "First");
  EXPECT_EQ(third->m_strText, "Third");
  EXPECT_DOUBLE_EQ(first->m_ptInsert.y, 2.0);
  EXPECT_DOUBLE_EQ(third->m_ptInsert.y, 2.0 - 2 * 3.0);
  EXPECT_FLOAT_EQ(first->m_Style.m_fHeight, 3.0f);
  EXPECT_EQ(first->m_nAlign, 7) << "attachment top left";
}

// An MTEXT's group 41 is its reference width, never a width factor: without a style, with a missing
// one and with a style of its own, the text's width factor is the style's, or 1.
TEST(DxfImport, MTextWidthFactorIsItsStylesNotItsReferenceWidth) {
  const Groups tables = {{0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "Wide"},
                         {70, "0"},    {40, "0"},    {41, "1.5"},  {0, "ENDTAB"}};
  const std::pair<const char*, float> cases[] = {{nullptr, 1.0f}, {"Gone", 1.0f}, {"Wide", 1.5f}};
  for (const auto& [style, want] : cases) {
    SCOPED_TRACE(style ? style : "no style");
    Groups mtext = {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}, {41, "40"}, {1, "Body"}};
    if (style) mtext.push_back({7, style});
    CRBKCurves drawing;
    ImportGroups(drawing, mtext, tables);
    ASSERT_EQ(drawing.GetSize(), 1);
    const CTextData* text = drawing.GetAt(0)->GetTextData();
    ASSERT_NE(text, nullptr);
    EXPECT_FLOAT_EQ(text->m_Style.m_fWidthFactor, want);
  }
}

}  // namespace

namespace {

Groups Block(const char* name, double bx, double by, const Groups& entities) {
  Groups g = {{0, "BLOCK"},  {8, "0"},      {2, name}, {70, "0"},
              {10, Num(bx)}, {20, Num(by)}, {30, "0"}, {3, name}};
  g.insert(g.end(), entities.begin(), entities.end());
  g.push_back({0, "ENDBLK"});
  return g;
}

Groups Insert(const char* name, double x, double y, const char* colour) {
  return {{0, "INSERT"}, {8, "0"},  {62, colour}, {2, name}, {10, Num(x)},
          {20, Num(y)},  {41, "2"}, {42, "2"},    {50, "90"}};
}

// Block A inserts B, which comes after it; B's by-block line stays by block. The definition made
// while A is converted is the one every later insert uses.
TEST(DxfImport, InsertsMakeTheirBlockDefinitions) {
  Groups lineByBlock = Line(0, 0, 1, 0);
  lineByBlock.push_back({62, "0"});
  const Groups blocks = Join(
      {Block("A", 0, 0, Insert("B", 5, 0, "1")), Block("B", 1, 1, lineByBlock), Block("EMPTY", 0, 0, {})});
  const Groups entities = Join({Insert("A", 10, 20, "256"), Insert("B", 0, 0, "3"),
                                Insert("EMPTY", 0, 0, "3"), Insert("MISSING", 0, 0, "3")});
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File({}, entities, {}, blocks))), 1);
  CRBKCurves drawing;
  ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
  ASSERT_EQ(drawing.GetSize(), 2);
  EXPECT_EQ(drawing.GetAt(0)->GetType(), KIND_BLOCK_INSERT);
  EXPECT_EQ(drawing.GetAt(0)->GetBlockInsertName(), "A");
  EXPECT_EQ(drawing.GetAt(1)->GetBlockInsertName(), "B");
  EXPECT_EQ(drawing.GetAt(1)->m_nColor, 3);
  const CPoint2D at = drawing.GetAt(0)->GetBlockInsertPoint();
  EXPECT_NEAR(at.x, 10.0, 1e-9);
  EXPECT_NEAR(at.y, 20.0, 1e-9);
  EXPECT_NEAR(drawing.GetAt(0)->GetBlockInsertRotation(), std::numbers::pi / 2, 1e-12);
  double sx = 0, sy = 0;
  drawing.GetAt(0)->GetBlockInsertScale(&sx, &sy);
  EXPECT_DOUBLE_EQ(sx, 2.0);

  const CBlockTable& table = *drawing.GetBlockTable();
  ASSERT_EQ(table.GetCount(), 2);
  const CBlockDef* a = table.Find("A");
  const CBlockDef* b = table.Find("B");
  ASSERT_TRUE(a && b);
  ASSERT_EQ(a->m_pEntities->GetSize(), 1);
  EXPECT_EQ(a->m_pEntities->GetAt(0)->GetBlockInsertDef(), b);
  EXPECT_EQ(a->m_pEntities->GetAt(0)->m_nColor, 1);
  ASSERT_EQ(b->m_pEntities->GetSize(), 1);
  EXPECT_EQ(b->m_pEntities->GetAt(0)->GetType(), KIND_LINE);
  EXPECT_EQ(b->m_pEntities->GetAt(0)->m_nColor, -2);
  EXPECT_DOUBLE_EQ(b->m_ptBase.x, 1.0);
  // The second insert of B sits at the origin scaled 2 and turned 90 degrees: the line from the base
  // point (1, 1) to (1, 0) lies at (0, 0)..(2, 0) turned, so x stays at 0 and y runs 0..-2.
  const CExtents2D box = drawing.GetAt(1)->GetExtents();
  EXPECT_NEAR(std::min(box.top, box.bottom), -2.0, 1e-9);
  EXPECT_NEAR(std::max(box.top, box.bottom), 0.0, 1e-9);
}

}  // namespace

namespace {

// A block that inserts itself finds its own definition and the nesting ends.
TEST(DxfImport, SelfInsertingBlockEnds) {
  const Groups blocks = Block("S", 0, 0, Join({Line(0, 0, 1, 0), Insert("S", 2, 0, "256")}));
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File({}, Insert("S", 0, 0, "256"), {}, blocks))), 1);
  CRBKCurves drawing;
  ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
  ASSERT_EQ(drawing.GetSize(), 1);
  const CBlockDef* s = drawing.GetBlockTable()->Find("S");
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->m_pEntities->GetSize(), 2);
}

}  // namespace

namespace {

// A LEADER keeps its vertices in file order and takes the drawing's arrow size when it has none.
TEST(DxfImport, LeaderInFileOrder) {
  const Groups header = {{9, "$DIMASZ"}, {40, "0.5"}};
  const Groups leader = {{0, "LEADER"}, {8, "0"},  {71, "1"}, {72, "0"}, {76, "3"}, {10, "0"}, {20, "0"},
                         {30, "0"},     {10, "4"}, {20, "3"}, {30, "0"}, {10, "8"}, {20, "3"}, {30, "0"}};
  const Groups lone = {{0, "LEADER"}, {8, "0"}, {76, "1"}, {10, "0"}, {20, "0"}, {30, "0"}};
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File({}, Join({leader, lone}), header))), 1);
  CRBKCurves drawing;
  ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
  ASSERT_EQ(drawing.GetSize(), 1);
  const CCadEntity& e = *drawing.GetAt(0);
  EXPECT_EQ(e.GetType(), KIND_DIM_LEADER);
  const CLeaderData* data = e.GetLeaderData();
  ASSERT_NE(data, nullptr);
  ASSERT_EQ(data->GetSize(), 3);
  EXPECT_DOUBLE_EQ(data->GetAt(0)->x, 0.0);
  EXPECT_DOUBLE_EQ(data->GetAt(2)->x, 8.0);
  EXPECT_EQ(data->m_bSpline, 0);
  EXPECT_FLOAT_EQ(data->m_pStyle->m_fArrowSize, 0.5f);
  EXPECT_EQ(data->m_pStyle->m_nArrow3, 1);
}

}  // namespace

namespace {

Groups Dimension(const char* type, const char* block) {
  return {{0, "DIMENSION"}, {8, "0"},  {2, block}, {10, "0"},  {20, "5"},   {30, "0"},
          {11, "5"},        {21, "6"}, {31, "0"},  {70, type}, {3, "NONE"}, {13, "0"},
          {23, "0"},        {33, "0"}, {14, "10"}, {24, "0"},  {34, "0"}};
}

// Rotated dimensions are rebuilt from their definition points; bits 32 ("block used by this dimension
// only", written by every later program) and 128 (text moved by hand) are no part of the type; type 2
// is a 2-line angular dimension. A dimension whose block is missing is rebuilt all the same.
TEST(DxfImport, DimensionsByType) {
  const Groups blocks = Block("*D1", 0, 0, Line(0, 0, 10, 0));
  const Groups entities = Join({Dimension("0", "*D1"), Dimension("2", "*D1"), Dimension("32", "*D1"),
                                Dimension("160", "*D1"), Dimension("0", "*D9"), Line(0, 0, 1, 1)});
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File({}, entities, {}, blocks))), 1);
  CRBKCurves drawing;
  ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
  ASSERT_EQ(drawing.GetSize(), 6);
  EXPECT_EQ(drawing.GetAt(1)->GetType(), KIND_DIM_ANGULAR);
  for (int i : {0, 2, 3, 4}) {
    const CCadEntity& dim = *drawing.GetAt(i);
    EXPECT_EQ(dim.GetType(), KIND_DIM_LINEAR);
    const CLinearDimData* data = dim.GetLinearDimData();
    ASSERT_NE(data, nullptr);
    EXPECT_DOUBLE_EQ(data->m_ptOrigin2.x, 10.0);
    EXPECT_EQ(data->m_nOrientation, 1);
    EXPECT_NEAR(data->m_dMeasurement, 10.0, 1e-9);
  }
  EXPECT_EQ(drawing.GetAt(5)->GetType(), KIND_LINE);
}

// The dimension types of later programs, each with bit 32 set, come in as their kinds.
TEST(DxfImport, LaterProgramsDimensionTypesWithTheirOwnBlockBit) {
  const Groups blocks = Block("*D1", 0, 0, Line(0, 0, 10, 0));
  struct Case {
    const char* type;
    int kind;
  };
  const Case cases[] = {{"32", KIND_DIM_LINEAR},   {"33", KIND_DIM_LINEAR},    {"37", KIND_DIM_ANGULAR},
                        {"38", KIND_DIM_ORDINATE}, {"102", KIND_DIM_ORDINATE}, {"163", KIND_DIM_RADIAL},
                        {"164", KIND_DIM_RADIAL}};
  for (const Case& c : cases) {
    Groups dim = Dimension(c.type, "*D1");
    dim.insert(dim.end(), {{15, "3"}, {25, "4"}, {35, "0"}});
    dxftest::Drawing dxf;
    ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File({}, dim, {}, blocks))), 1);
    CRBKCurves drawing;
    ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
    ASSERT_EQ(drawing.GetSize(), 1) << c.type;
    EXPECT_EQ(drawing.GetAt(0)->GetType(), c.kind) << c.type;
  }
}

}  // namespace

namespace {

// Writes the groups as a DXF file and imports it into a new document; the import's result.
int ImportFile(CDocCadData& doc, const std::string& text) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("in.dxf");
  testsupport::WriteText(path, text);
  return doc.ImportDxf(path, true);
}

// Opens the DXF text as a document and exports it, then opens that export and exports it again; the
// two exports, which must be the same bytes.
std::pair<std::string, std::string> ExportImportExport(const std::string& text) {
  testsupport::ScopedValue install(g_strInstallFolder, testsupport::InstallFolder());
  testsupport::ScopedValue appData(g_strAppDataFolder, testsupport::InstallFolder());
  testsupport::ScratchFolder folder;
  const std::string source = folder.File("source.dxf");
  testsupport::WriteText(source, text);
  std::string out[2];
  std::string from = source;
  for (int pass = 0; pass < 2; ++pass) {
    CDocCadData doc;
    EXPECT_NE(doc.OpenDxf(from, true), 0) << pass;
    CRenderContext ctx;
    ctx.SetDrawingTables(doc.GetDrawing(), nullptr, nullptr, nullptr);
    from = folder.File("pass" + std::to_string(pass) + ".dxf");
    EXPECT_EQ(ExportDrawingToDxf(doc.GetDrawing(), from, ctx), 1) << pass;
    out[pass] = testsupport::ReadText(from);
  }
  return {out[0], out[1]};
}

// The kind and layer name of each entity of the drawing, in order.
std::vector<std::pair<int, std::string>> KindsAndLayers(CRBKCurves& drawing) {
  std::vector<std::pair<int, std::string>> out;
  for (int i = 0; i < drawing.GetSize(); ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    const CLayer* layer = drawing.GetLayerTable()->Find(e->GetLayer());
    out.push_back({e->GetType(), layer ? layer->m_strName : std::string("?")});
  }
  return out;
}

// 324 blocks (the old table held 256): each line stays in its block, and the inserts of the 257th and
// the 324th come in as inserts, never their lines as drawing entities.
std::string ManyBlocksFile() {
  Groups blocks;
  for (int i = 0; i < 324; ++i) {
    const std::string name = "B" + std::to_string(i);
    const Groups one = Block(name.c_str(), 0, 0, Line(i, 0, i, 1));
    blocks.insert(blocks.end(), one.begin(), one.end());
  }
  const Groups entities = Join({Insert("B256", 0, 0, "256"), Insert("B323", 5, 0, "256")});
  return dxftest::Text(dxftest::File({}, entities, {}, blocks));
}

TEST(DxfImport, BlocksPastTheOldLimitStayBlocks) {
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  ASSERT_EQ(ImportFile(doc, ManyBlocksFile()), 1);
  EXPECT_TRUE(rec.messages.empty());
  CRBKCurves& drawing = doc.GetDrawing();
  ASSERT_EQ(drawing.GetSize(), 2);
  EXPECT_EQ(drawing.GetAt(0)->GetBlockInsertName(), "B256");
  EXPECT_EQ(drawing.GetAt(1)->GetBlockInsertName(), "B323");
}

// Blocks the DXF drawing refuses (a repeated name here) leave their entities out of the drawing, and the
// user is told once.
TEST(DxfImport, RefusedBlocksAreLeftOutAndReportedOnce) {
  const Groups blocks =
      Join({Block("Twice", 0, 0, Line(0, 0, 1, 0)), Block("Twice", 0, 0, Line(50, 50, 60, 60))});
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  ASSERT_EQ(ImportFile(doc, dxftest::Text(dxftest::File({}, Line(0, 5, 1, 5), {}, blocks))), 1);
  ASSERT_EQ(doc.GetDrawing().GetSize(), 1);
  EXPECT_NEAR(doc.GetDrawing().GetAt(0)->GetExtents().top, 5.0, 1e-9);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(
      rec.messages[0].text,
      "Part of the DXF file could not be kept:\n1 blocks beyond the drawing's limit or with a repeated name");
}

// 200 layers, one line on each: every line on its own layer, and export, import, export gives the same
// bytes.
std::string ManyLayersFile() {
  Groups tables = {{0, "TABLE"}, {2, "LTYPE"},  {0, "LTYPE"}, {2, "CONTINUOUS"},
                   {73, "0"},    {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"}};
  Groups entities;
  for (int i = 0; i < 200; ++i) {
    const std::string name = "L" + std::to_string(i);
    tables.insert(tables.end(),
                  {{0, "LAYER"}, {2, name}, {62, std::to_string(1 + i % 200)}, {6, "CONTINUOUS"}});
    Groups line = Line(0, i, 10, i);
    line[1].second = name;
    entities.insert(entities.end(), line.begin(), line.end());
  }
  tables.push_back({0, "ENDTAB"});
  return dxftest::Text(dxftest::File(tables, entities));
}

TEST(DxfImport, TwoHundredLayersKeepEveryEntityOnItsLayer) {
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  ASSERT_EQ(ImportFile(doc, ManyLayersFile()), 1);
  EXPECT_TRUE(rec.messages.empty());
  const auto kinds = KindsAndLayers(doc.GetDrawing());
  ASSERT_EQ(kinds.size(), 200u);
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(kinds[i].second, "L" + std::to_string(i));
    EXPECT_NEAR(doc.GetDrawing().GetAt(i)->GetExtents().top, i, 1e-9);
  }
}

// Paper-space entities (a title block) are the sheet's: the model and its extents leave them out.
std::string PaperSpaceFile() {
  Groups title = Line(-500, -500, -400, -400);
  title.push_back({67, "1"});
  return dxftest::Text(dxftest::File({}, Join({title, Line(169, 10, 180, 20)})));
}

TEST(DxfImport, PaperSpaceStaysOutOfTheModel) {
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  ASSERT_EQ(ImportFile(doc, PaperSpaceFile()), 1);
  ASSERT_EQ(doc.GetDrawing().GetSize(), 1);
  EXPECT_NEAR(doc.GetDrawing().GetAt(0)->GetExtents().left, 169.0, 1e-9);
  EXPECT_TRUE(rec.messages.empty());
}

// A file without its end group is cut short: the user is asked once, and only a Yes keeps what was read.
TEST(DxfImport, CutFileAsksOnceWhetherToKeepWhatWasRead) {
  const std::string whole = dxftest::Text(dxftest::File({}, Join({Line(0, 0, 1, 0), Line(0, 1, 1, 1)})));
  const std::string cut = whole.substr(0, whole.rfind("0\nLINE"));
  for (int answer : {platform::IDNO, platform::IDYES}) {
    platform::ScopedMessageRecorder rec;
    rec.QueueAnswer(answer);
    CDocCadData doc;
    EXPECT_EQ(ImportFile(doc, cut), answer == platform::IDYES ? 1 : 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Question);
    EXPECT_EQ(rec.messages[0].text.substr(0, 46), "The DXF file ends before its end mark (0 EOF):");
    EXPECT_EQ(doc.GetDrawing().GetSize(), answer == platform::IDYES ? 1 : 0);
  }
}

// Each failed import shows one message: the reader's own for a file it cannot open, none when the user
// ended the load at the linetype question, 62877 for a file that is no text DXF.
TEST(DxfImport, FailedImportShowsOneMessage) {
  testsupport::ScratchFolder folder;
  {
    platform::ScopedMessageRecorder rec;
    CDocCadData doc;
    EXPECT_EQ(doc.ImportDxf(folder.File("missing.dxf"), true), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Impossible to open file " + folder.File("missing.dxf"));
  }
  {
    const Groups layer = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "A"}, {6, "Nowhere"}, {0, "ENDTAB"}};
    platform::ScopedMessageRecorder rec;
    rec.QueueAnswer(platform::IDNO);
    CDocCadData doc;
    EXPECT_EQ(ImportFile(doc, dxftest::Text(dxftest::File(layer, Line(0, 0, 1, 0)))), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].buttons, platform::MsgButtons::YesNo);
  }
  {
    platform::ScopedMessageRecorder rec;
    CDocCadData doc;
    EXPECT_EQ(ImportFile(doc, "0\nLINE\n10\n1\n0\nEOF\n"), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Error while loading the DXF file!");
  }
}

}  // namespace

namespace {

// A drawing of a later program: dimension style, a horizontal and an aligned dimension, each with its
// own block and bit 32 in its type; a rotated dimension and a radius.
std::string LaterDimensionsFile(bool rotatedAndRadius) {
  const Groups tables = {{0, "TABLE"},  {2, "STYLE"}, {0, "STYLE"},    {2, "Standard"}, {3, "arial.ttf"},
                         {0, "ENDTAB"}, {0, "TABLE"}, {2, "DIMSTYLE"}, {0, "DIMSTYLE"}, {2, "ISO-25"},
                         {41, "2.5"},   {140, "2.5"}, {0, "ENDTAB"}};
  // The radius's text point lies at a height its ray reaches: the ray point is found on it.
  Groups radius = Dimension("164", "*D3");
  radius.insert(radius.end(), {{15, "16"}, {25, "8"}, {35, "0"}});
  radius[4] = {10, "10"};
  radius[5] = {20, "0"};
  const Groups blocks = Join({Block("*D1", 0, 0, Line(0, 0, 10, 0)), Block("*D2", 0, 0, Line(0, 0, 10, 0)),
                              Block("*D3", 0, 0, Line(10, 0, 20, 0))});
  Groups rotated = Dimension("32", "*D2");
  rotated.push_back({50, "36.86989764584402"});  // the angle of a 4-3-5 triangle: tips on round numbers
  const Groups entities = rotatedAndRadius ? Join({Dimension("33", "*D1"), rotated, radius})
                                           : Join({Dimension("33", "*D1"), Dimension("32", "*D2")});
  return dxftest::Text(dxftest::File(tables, entities, {}, blocks));
}

}  // namespace

TEST(DxfImport, LaterDimensionsComeInAsDimensions) {
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  ASSERT_EQ(ImportFile(doc, LaterDimensionsFile(true)), 1);
  const auto kinds = KindsAndLayers(doc.GetDrawing());
  ASSERT_EQ(kinds.size(), 3u);
  EXPECT_EQ(kinds[0].first, KIND_DIM_LINEAR);
  EXPECT_EQ(kinds[1].first, KIND_DIM_LINEAR);
  EXPECT_EQ(kinds[2].first, KIND_DIM_RADIAL);
  EXPECT_TRUE(rec.messages.empty());
}

namespace {

// Layers off, frozen and not printed, a by-block and a by-layer line, and a text style on a bare font.
std::string LayerStatesFile() {
  const Groups tables = {
      {0, "TABLE"},  {2, "LTYPE"}, {0, "LTYPE"},      {2, "CONTINUOUS"}, {73, "0"},
      {0, "ENDTAB"}, {0, "TABLE"}, {2, "LAYER"},      {0, "LAYER"},      {2, "OFF"},
      {70, "0"},     {62, "-3"},   {6, "CONTINUOUS"}, {0, "LAYER"},      {2, "FROZEN"},
      {70, "1"},     {62, "4"},    {6, "CONTINUOUS"}, {0, "LAYER"},      {2, "NOPLOT"},
      {70, "0"},     {62, "5"},    {6, "CONTINUOUS"}, {290, "0"},        {0, "ENDTAB"},
      {0, "TABLE"},  {2, "STYLE"}, {0, "STYLE"},      {2, "Label"},      {3, "Times New Roman"},
      {41, "1"},     {0, "ENDTAB"}};
  Groups off = Line(0, 0, 1, 0), frozen = Line(0, 1, 1, 1), noplot = Line(0, 2, 1, 2);
  off[1].second = "OFF";
  frozen[1].second = "FROZEN";
  noplot[1].second = "NOPLOT";
  Groups byBlock = Line(0, 3, 1, 3);
  byBlock.push_back({62, "0"});
  return dxftest::Text(dxftest::File(tables, Join({off, frozen, noplot, byBlock, Line(0, 4, 1, 4)})));
}

}  // namespace

TEST(DxfImport, LayerStatesByBlockColoursAndFontsComeIn) {
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  ASSERT_EQ(ImportFile(doc, LayerStatesFile()), 1);
  CRBKCurves& drawing = doc.GetDrawing();
  ASSERT_EQ(drawing.GetSize(), 5);
  const CNameTable& layers = *drawing.GetLayerTable();
  EXPECT_EQ(layers.FindByName("OFF")->m_bOn, 0u);
  EXPECT_EQ(layers.FindByName("OFF")->m_nColor, 3u);
  EXPECT_EQ(layers.FindByName("FROZEN")->m_bOn, 0u);
  EXPECT_EQ(layers.FindByName("NOPLOT")->m_bOn, 1u);
  EXPECT_EQ(layers.FindByName("NOPLOT")->m_bPrint, 0u);
  EXPECT_EQ(drawing.GetAt(3)->m_nColor, -2);  // by block
  EXPECT_EQ(drawing.GetAt(4)->m_nColor, -1);  // by layer
  EXPECT_EQ(drawing.GetTextStyleTable()->FindByName("Label")->m_strFontName, "Times New Roman");
  EXPECT_TRUE(rec.messages.empty());
}

namespace {

// A polyface of two faces over four vertices and a 2 x 2 polygon mesh.
std::string MeshesFile() {
  const Groups polyface = {
      {0, "POLYLINE"}, {8, "0"},      {66, "1"},   {70, "64"},    {71, "4"},     {72, "2"}, {0, "VERTEX"},
      {10, "1"},       {20, "1"},     {70, "192"}, {0, "VERTEX"}, {10, "5"},     {20, "1"}, {70, "192"},
      {0, "VERTEX"},   {10, "5"},     {20, "4"},   {70, "192"},   {0, "VERTEX"}, {10, "1"}, {20, "4"},
      {70, "192"},     {0, "VERTEX"}, {70, "128"}, {71, "1"},     {72, "2"},     {73, "3"}, {0, "VERTEX"},
      {70, "128"},     {71, "1"},     {72, "-3"},  {73, "4"},     {0, "SEQEND"}};
  const Groups mesh = {{0, "POLYLINE"}, {8, "0"},   {66, "1"},     {70, "16"}, {71, "2"},     {72, "2"},
                       {0, "VERTEX"},   {10, "10"}, {20, "0"},     {70, "64"}, {0, "VERTEX"}, {10, "11"},
                       {20, "0"},       {70, "64"}, {0, "VERTEX"}, {10, "10"}, {20, "1"},     {70, "64"},
                       {0, "VERTEX"},   {10, "11"}, {20, "1"},     {70, "64"}, {0, "SEQEND"}};
  return dxftest::Text(dxftest::File({}, Join({polyface, mesh})));
}

}  // namespace

// Each face of a polyface is a closed polyline of its corners, each row and column of a polygon mesh an
// open one; none is a curve through all the points.
TEST(DxfImport, MeshesComeInAsTheirOutlines) {
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  ASSERT_EQ(ImportFile(doc, MeshesFile()), 1);
  CRBKCurves& drawing = doc.GetDrawing();
  ASSERT_EQ(drawing.GetSize(), 6);
  const int vertices[] = {4, 4, 2, 2, 2, 2};  // closed faces repeat their first corner
  for (int i = 0; i < 6; ++i) {
    EXPECT_EQ(drawing.GetAt(i)->GetType(), KIND_POLYLINE) << i;
    EXPECT_EQ(GkPolyGetVertexCount(drawing.GetAt(i)->GetPath(1)), vertices[i]) << i;
  }
  const CExtents2D face = drawing.GetAt(1)->GetExtents();
  EXPECT_NEAR(std::min(face.left, face.right), 1.0, 1e-9);
  EXPECT_NEAR(std::max(face.left, face.right), 5.0, 1e-9);
  EXPECT_TRUE(rec.messages.empty());
}

namespace {

// Each fixture of our own: export, import, export gives the same bytes, and the export holds what the
// import kept.
TEST(DxfImport, OwnFixturesExportImportExportTheSameBytes) {
  struct Case {
    const char* name;
    std::string text;
    const char* holds;
    const char* lacks;
  };
  const Case cases[] = {
      {"324 blocks", ManyBlocksFile(), "2\r\nB323\r\n10\r\n5.000000\r\n", nullptr},
      {"200 layers", ManyLayersFile(), "0\r\nLINE\r\n8\r\nL199\r\n", nullptr},
      {"paper space", PaperSpaceFile(), "10\r\n169.000000\r\n", "-500.000000"},
      {"later dimensions", LaterDimensionsFile(false), "0\r\nDIMENSION\r\n", nullptr},
      {"rotated and radius dimensions", LaterDimensionsFile(true),
       "70\r\n132\r\n15\r\n16.000000\r\n25\r\n8.000000\r\n", nullptr},
      {"meshes", MeshesFile(), "0\r\nPOLYLINE\r\n", nullptr},
      {"dimension without its block", dxftest::Text(dxftest::File({}, Dimension("32", "*D7"))),
       "0\r\nDIMENSION\r\n", "2\r\n\r\n"},
      {"layer off", LayerStatesFile(), "2\r\nOFF\r\n70\r\n0\r\n62\r\n-3\r\n", nullptr},
      {"layer frozen, now off", LayerStatesFile(), "2\r\nFROZEN\r\n70\r\n0\r\n62\r\n-4\r\n", nullptr},
      {"layer not printed", LayerStatesFile(), "290\r\n0\r\n", nullptr},
      {"by block", LayerStatesFile(), "0\r\nLINE\r\n8\r\n0\r\n62\r\n0\r\n", nullptr},
      {"font", LayerStatesFile(), "2\r\nLabel\r\n3\r\nTimes New Roman\r\n", nullptr},
  };
  for (const Case& c : cases) {
    platform::ScopedMessageRecorder rec;
    const auto [first, second] = ExportImportExport(c.text);
    EXPECT_FALSE(first.empty()) << c.name;
    EXPECT_TRUE(first == second) << c.name;
    EXPECT_NE(first.find(c.holds), std::string::npos) << c.name;
    if (c.lacks) {
      EXPECT_EQ(first.find(c.lacks), std::string::npos) << c.name;
    }
    EXPECT_TRUE(rec.messages.empty()) << c.name;
  }
}

}  // namespace

namespace {

// How many times the text holds the group (code, value) in the CR LF lines of our writer.
int CountGroup(const std::string& text, const std::string& code, const std::string& value) {
  const std::string group = "\r\n" + code + "\r\n" + value + "\r\n";
  int n = 0;
  for (size_t at = text.find(group); at != std::string::npos; at = text.find(group, at + 1)) ++n;
  return n;
}

// Files of other programs with dimension blocks, leaders and filled arrows: no round trip adds an
// anonymous block or turns continuous lines into by-block ones, and once the file's own kinds and digits
// have been through one round trip every export gives the same bytes: radial and ordinate dimensions keep
// their definition points instead of moving at each one.
TEST(DxfImport, FilesWithDimensionBlocksKeepTheirBytesAcrossRoundTrips) {
  for (const char* name :
       {"dxf/ezdxf/dimension_in_nested_blocks.dxf", "dxf/netdxf/sample_head.dxf", "dxf/ezdxf/uncommon.dxf"}) {
    SCOPED_TRACE(name);
    platform::ScopedMessageRecorder rec;
    for (int i = 0; i < 3; ++i) rec.QueueAnswer(platform::IDYES);
    const auto [first, second] = ExportImportExport(testsupport::ReadText(testsupport::DataPath(name)));
    const auto [third, fourth] = ExportImportExport(second);
    // A by-block linetype is resolved as its block draws it: no entity or layer names "ByBlock".
    EXPECT_EQ(CountGroup(first, "6", "ByBlock"), 0);
    for (const std::string* text : {&second, &third, &fourth}) {
      EXPECT_EQ(CountGroup(*text, "0", "BLOCK"), CountGroup(first, "0", "BLOCK"));
      EXPECT_EQ(CountGroup(*text, "2", "*R1"), 0);
      EXPECT_EQ(CountGroup(*text, "6", "ByBlock"), 0);
      EXPECT_EQ(CountGroup(*text, "6", "Continuous"), CountGroup(second, "6", "Continuous"));
    }
    EXPECT_GT(CountGroup(first, "6", "Continuous"), 20);
    EXPECT_TRUE(third == fourth);
  }
}

}  // namespace

// Lines reaching past the coordinates the kernel works with are left out and counted, so that the
// drawing keeps a finite width and a fit-all mapping stays finite.
TEST(DxfImport, CoordinatesBeyondTheKernelsReachAreLeftOutAndCounted) {
  platform::ScopedMessageRecorder rec;
  CDocCadData doc;
  const Groups entities =
      Join({Line(-1.7e308, 0, 1.7e308, 0), Line(0, -1e13, 0, 5), Line(0, 0, 1e10, 3), Line(1, 1, 4, 5)});
  ASSERT_EQ(ImportFile(doc, dxftest::Text(dxftest::File({}, entities))), 1);
  ASSERT_EQ(doc.GetDrawing().GetSize(), 2);
  const CExtents2D ext = doc.GetExtents();
  EXPECT_DOUBLE_EQ(ext.Width(), 1e10);
  CWorldToPixel map;
  map.SetMapping(0, 0, 799, 599, ext, 1, 0);
  EXPECT_TRUE(std::isfinite(map.scaleX) && map.scaleX > 0.0);
  EXPECT_TRUE(std::isfinite(map.originX) && std::isfinite(map.originY));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("2 entries or entities holding numbers"), std::string::npos)
      << rec.messages[0].text;
}

// An MTEXT turned by its direction vector (11, 21) comes in turned, as the preview draws it: the corpus
// file's MTEXTs at -23.65 and -53.28 degrees, and hand-made ones along (0, 1) and (1, -1).
TEST(DxfImport, MTextTurnsByItsDirectionVector) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  const auto angleAt = [](const CRBKCurves& drawing, double x, double y) {
    for (int i = 0; i < drawing.GetSize(); ++i)
      if (const CTextData* t = drawing.GetAt(i)->GetTextData();
          t && std::abs(t->m_ptInsert.x - x) < 1e-6 && std::abs(t->m_ptInsert.y - y) < 1e-6)
        return t->m_dAngle * 180.0 / std::numbers::pi;
    return 1e9;
  };
  {
    CRBKCurves drawing;
    dxftest::Drawing dxf;
    ASSERT_EQ(dxftest::Load(dxf.h, testsupport::ReadText(testsupport::DataPath("dxf/ezdxf/text.dxf"))), 1);
    ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
    EXPECT_NEAR(angleAt(drawing, 2236.060066515477, 2573.744660715452), -23.65, 0.01);
    EXPECT_NEAR(angleAt(drawing, 1477.953675521465, 2534.117706311416), -53.28, 0.01);
    EXPECT_NEAR(angleAt(drawing, 1657.956251725807, 2717.727336589698), 0.0, 1e-9);
  }
  struct Case {
    const char *dx, *dy;
    double degrees;
  } cases[] = {{"0", "1", 90.0}, {"1", "-1", -45.0}, {"-1", "0", 180.0}};
  for (const Case& c : cases) {
    CRBKCurves drawing;
    ImportGroups(
        drawing,
        {{0, "MTEXT"}, {8, "0"}, {10, "1"}, {20, "2"}, {40, "2"}, {11, c.dx}, {21, c.dy}, {1, "Up\\PNext"}});
    ASSERT_EQ(drawing.GetSize(), 2);
    EXPECT_NEAR(angleAt(drawing, 1.0, 2.0), c.degrees, 1e-9) << c.dx << " " << c.dy;
    // The next paragraph steps 1.5 heights down the text's own y-axis.
    const double a = c.degrees * std::numbers::pi / 180.0;
    const CTextData* next = drawing.GetAt(1)->GetTextData();
    EXPECT_NEAR(next->m_ptInsert.x, 1.0 + 3.0 * std::sin(a), 1e-9);
    EXPECT_NEAR(next->m_ptInsert.y, 2.0 - 3.0 * std::cos(a), 1e-9);
  }
}

// A 3DFACE is a closed outline: a square keeps its fourth side, a triangle whose fourth corner repeats its
// third has three sides, none of length 0.
TEST(DxfImport, ThreeDFacesAreClosed) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  struct Case {
    Groups corners;
    std::vector<CPoint2D> want;
  } cases[] = {
      {{{10, "0"}, {20, "0"}, {11, "10"}, {21, "0"}, {12, "10"}, {22, "10"}, {13, "0"}, {23, "10"}},
       {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
      {{{10, "20"}, {20, "0"}, {11, "30"}, {21, "0"}, {12, "25"}, {22, "10"}, {13, "25"}, {23, "10"}},
       {{20, 0}, {30, 0}, {25, 10}, {20, 0}}},
  };
  for (const Case& c : cases) {
    CRBKCurves drawing;
    ImportGroups(drawing, Join({{{0, "3DFACE"}, {8, "0"}}, c.corners}));
    ASSERT_EQ(drawing.GetSize(), 1);
    CPointList points;
    drawing.GetAt(0)->GetVertices(points);
    ASSERT_EQ(points.GetSize(), static_cast<int>(c.want.size()));
    for (int i = 0; i < points.GetSize(); ++i) {
      EXPECT_NEAR(points.GetAt(i)->x, c.want[i].x, 1e-9) << i;
      EXPECT_NEAR(points.GetAt(i)->y, c.want[i].y, 1e-9) << i;
    }
    EXPECT_TRUE(drawing.GetAt(0)->IsClosed());
  }
}
