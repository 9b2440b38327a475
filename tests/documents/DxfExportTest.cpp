// A CAD drawing exported into a DXF drawing and file: tables, names, kinds, dimensions in block and
// direct form, and the round trip through OpenDxf with python3-ezdxf as the peer reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <numbers>

#include "DrawPass.h"
#include "documents/DocCadData.h"
#include "documents/DxfDrawing.h"
#include "documents/DxfExport.h"
#include "drawing/model/AngularDimData.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextStyleTable.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/DxfTestSupport.h"
#include "support/HatchSupport.h"
#include "support/PrecisionScope.h"
#include "support/TestSupport.h"

namespace {

// The export of a drawing into a DXF drawing, the arrowheads from the installed file.
struct Exported {
  CDxfDrawing d;
  CRenderContext ctx;
  // With blocks, a dimension becomes a DIMENSION entity with its own block; without, it is broken
  // into lines, text and solids. The export runs right here, so the results can be read as soon as
  // the object exists.
  explicit Exported(CRBKCurves& drawing, bool blocks = true) {
    EXPECT_EQ(d.Create(), 1);
    // The context must refer to the tables of the same drawing, because entities name their
    // layers, linetypes and styles by index into them.
    ctx.SetDrawingTables(drawing, nullptr, nullptr, nullptr);
    ctx.m_bDxfBlocks = blocks;
    ExportDrawingIntoDxf(d, drawing, ctx, testsupport::InstallFolder() + "DimArrows.dxf");
  }
  // Without a block name the entities of the model space are returned.
  std::vector<dxftest::Entity> Entities(const char* block = nullptr) {
    return dxftest::Entities(d.GetHandle(), block);
  }
  template <class Rec>
  std::vector<Rec> Table() {
    return dxftest::Table<Rec>(d.GetHandle());
  }
};

CLinetypeDef Dashed(const std::string& name, std::initializer_list<double> steps) {
  CLinetypeDef lt(name);
  lt.m_bSolid = 0;
  lt.m_Dashes.AddXY(0, 0, 0);
  int k = 0;
  // Each x is the length of one step, not a running position. Steps alternate between pen down and
  // pen up, so {2, 1} is a dash of 2 followed by a gap of 1; a step of length 0 with the pen down
  // is a dot.
  for (double s : steps) lt.m_Dashes.AddXY(s, 0, (k++ % 2) == 0 ? 1 : 0);
  // The pattern length is derived from the steps, so it is computed after the last one is added.
  lt.ComputePatternLength();
  return lt;
}

std::map<int, int> KindCounts(const std::vector<dxftest::Entity>& entities) {
  std::map<int, int> counts;
  // Kinds that do not occur get no key. Tests therefore use count() to show that a kind is absent
  // and at() to read one that must be there.
  for (const auto& e : entities) ++counts[e.header.kind];
  return counts;
}

TEST(DxfExport, LinetypesKeepTwentyNineDashesAndGainContinuous) {
  CRBKCurves drawing;
  std::vector<double> forty(40, 1.0);
  CLinetypeDef many = Dashed("Many", {});
  // The lengths 1, 2, 3 and so on identify each step in the result. Step 1 has the pen up and
  // arrives as -2, and step 28 is the last one kept, a dash of 29.
  for (int i = 0; i < 39; ++i) many.m_Dashes.AddXY(1.0 + i, 0, i % 2 == 0 ? 1 : 0);
  drawing.GetLinetypeTable()->Add(many);
  CLinetypeDef dotted = Dashed("Dotted", {0.0, 1.0});
  drawing.GetLinetypeTable()->Add(dotted);
  Exported x(drawing);
  const auto ltypes = x.Table<DxfLtypeRec>();
  ASSERT_EQ(ltypes.size(), 3u);
  // 39 steps go in and 29 come out: the rest of the pattern is cut off and the linetype itself is
  // kept.
  EXPECT_EQ(ltypes[0].elementCount, 29);
  EXPECT_DOUBLE_EQ(ltypes[0].dashes[0], 1.0);
  EXPECT_DOUBLE_EQ(ltypes[0].dashes[1], -2.0);
  EXPECT_DOUBLE_EQ(ltypes[0].dashes[28], 29.0);
  // A linetype with a dot is not written as a pattern; no solid linetype: "Continuous" is added.
  EXPECT_EQ(ltypes[1].elementCount, 0);
  EXPECT_EQ(ltypes[2].name, "Continuous");
  EXPECT_EQ(ltypes[2].description, "Solid line");
}

TEST(DxfExport, LayerNamesCleanedUniqueAndChangedInTheDrawing) {
  CRBKCurves drawing;
  CNameTable& layers = *drawing.GetLayerTable();
  // The first two names differ in the drawing but both clean to "a-b_c", so the second needs a
  // suffix. The third is full of characters that have to be replaced.
  for (const char* name : {"a-b_c", "a|b c", "x*y<z>/w\\"}) {
    CLayer layer;
    layer.m_strName = name;
    // -1 is no linetype at all, so the exported layer must fall back to the continuous one.
    layer.m_nLinetype = -1;
    layers.AddCopy(layer, false);
  }
  CCadEntity& line = *drawing.AddNew(nullptr);
  line.SetLinePath(0, 0, 1, 1);
  line.m_nKind = KIND_LINE;
  // The layer is looked up by its old name before the export, since the export renames it.
  line.SetLayer(static_cast<int16_t>(layers.Lookup("a|b c")));
  Exported x(drawing);
  // The new names are written back into the drawing, so the drawing and the file agree afterwards.
  // Index 0 is the layer the table starts with, which is why the three names sit at 1 to 3.
  EXPECT_EQ(layers.GetAt(2)->m_strName, "a-b_c_1");
  EXPECT_EQ(layers.GetAt(3)->m_strName, "x-y_z__w_");
  // Lookup finds the new name at the old index, so entities that hold the index remain on their
  // layer.
  EXPECT_EQ(layers.Lookup("a-b_c_1"), 2);
  const auto dxfLayers = x.Table<DxfLayerRec>();
  ASSERT_EQ(dxfLayers.size(), 4u);
  EXPECT_EQ(dxfLayers[2].name, "a-b_c_1");
  const auto ltypes = x.Table<DxfLtypeRec>();
  // "Continuous" was added for want of a solid linetype and stands last in the table.
  EXPECT_EQ(dxfLayers[2].ltypeId, ltypes.back().id) << "by-layer linetype: continuous";
  const auto lines = x.Entities();
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0].header.layerId, dxfLayers[2].id);
}

TEST(DxfExport, CleanedNames) {
  EXPECT_EQ(CleanDxfBlockName("my.block+1"), "my_block_1");
  // Each separator is followed by a different letter, so a character that was dropped instead of
  // replaced would shift the rest of the name.
  EXPECT_EQ(CleanDxfBlockName("a b<c>d/e\\f:g;h?i|j,k'l"), "a_b_c_d_e_f_g_h_i_j_k_l");
  // The two cleaners differ on the bar: it becomes a dash in a layer name and an underscore in a
  // block name.
  EXPECT_EQ(CleanDxfLayerName("a|b c"), "a-b_c");
}

TEST(DxfExport, TextJustificationTable) {
  const struct {
    int align, h, v;
  } cases[] = {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {6, 0, 0},  {16, 0, 0}, {3, 1, 0},  {4, 4, 0},  {5, 2, 0},
               {7, 0, 3}, {8, 1, 3}, {9, 2, 3}, {10, 0, 2}, {11, 1, 2}, {12, 2, 2}, {13, 0, 1}, {15, 2, 1}};
  for (const auto& c : cases) {
    // The horizontal value is in the low byte and the vertical one in the high byte. Alignment 11
    // gives 1 and 2, packed as 1 + 2 * 256 = 513.
    const uint16_t j = DxfJustificationOf(c.align);
    EXPECT_EQ(j & 0xFF, c.h) << c.align;
    EXPECT_EQ(j >> 8, c.v) << c.align;
  }
}

TEST(DxfExport, TextHeightTwoThirdsOfTheStyle) {
  CRBKCurves drawing;
  CTextStyle style;
  style.m_strName = "Standard";
  // Alignment 11 is centred both ways, and the turn of pi / 2 must arrive as 90 degrees.
  drawing.AddNew(nullptr)->SetText("Label", CPoint2D(3, 4), std::numbers::pi / 2, 0.0, 3.0, 11, style);
  Exported x(drawing);
  const auto texts = x.Entities();
  ASSERT_EQ(texts.size(), 1u);
  const DxfText& t = std::get<DxfText>(texts[0].body);
  EXPECT_EQ(t.text, "Label");
  // The height of 3 is written as 2, two thirds of it.
  EXPECT_NEAR(t.height, 2.0, 1e-6);
  EXPECT_EQ(t.justification, 1 | (2 << 8));
  EXPECT_NEAR(t.rotation, 90.0, 1e-9);
  EXPECT_DOUBLE_EQ(t.insertion.x, 3.0);
  // The text point goes into the alignment point as well as the insertion point. DXF places
  // justified text by the alignment point, so leaving it out would move the label.
  EXPECT_DOUBLE_EQ(t.alignment.y, 4.0);
  EXPECT_NE(t.styleId, 0u);
}

TEST(DxfExport, BlocksWithCleanNamesAndInserts) {
  CRBKCurves drawing;
  CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, "my.block+1");
  ASSERT_NE(def, nullptr);
  CCadEntity& inner = *def->m_pEntities->AddNew(nullptr);
  inner.SetCircle(0, 0, 2);
  inner.m_nKind = KIND_CIRCLE;
  CCadEntity& gone = *def->m_pEntities->AddNew(nullptr);
  gone.SetLinePath(0, 0, 1, 0);
  gone.m_nKind = KIND_LINE;
  // Any nonzero value marks an entity as deleted; 3 is used here and 1 in the test for the top
  // level. The line must be missing from the exported block as well.
  gone.m_nDeleted = 3;
  drawing.AddNew(nullptr)->CreateBlockInsert(*def, false, drawing, CPoint2D(10, 5), 0, 0, 2, 2, 0, false);
  Exported x(drawing);
  const auto blocks = dxftest::Blocks(x.d.GetHandle());
  ASSERT_FALSE(blocks.empty());
  EXPECT_EQ(blocks[0].name, "my_block_1");
  // Flags of 0 mean an ordinary named block, not an anonymous one.
  EXPECT_EQ(blocks[0].flags, 0);
  EXPECT_EQ(KindCounts(x.Entities("my_block_1")), (std::map<int, int>{{DXF_ENT_CIRCLE, 1}}));
  const auto top = x.Entities();
  ASSERT_EQ(top.size(), 1u);
  const DxfInsert& ins = std::get<DxfInsert>(top[0].body);
  // The insert refers to its block by id, so it still finds the block after the name was cleaned.
  EXPECT_EQ(ins.blockId, blocks[0].id);
  EXPECT_DOUBLE_EQ(ins.xScale, 2.0);
}

TEST(DxfExport, KindsOfCurves) {
  CRBKCurves drawing;
  CCadEntity& arc = *drawing.AddNew(nullptr);
  arc.SetArcFromAngles(0, 0, 5, 0, std::numbers::pi / 2);
  arc.m_nKind = KIND_ARC;
  CCadEntity& ellipse = *drawing.AddNew(nullptr);
  ellipse.SetEllipse(20, 0, 4, 2, 0);
  CCadEntity& ray = *drawing.AddNew(nullptr);
  ray.SetLinePath(0, 0, 1, 0);
  ray.m_nKind = KIND_RAY;
  Exported x(drawing);
  const auto all = x.Entities();
  // Three entities go in and two come out: the ray has no end and is left out.
  ASSERT_EQ(all.size(), 2u);
  const DxfPolyline& a = std::get<DxfPolyline>(all[0].body);
  ASSERT_EQ(a.nVertices, 2u);
  // A bulge is the tangent of a quarter of the arc's angle: for 90 degrees tan(22.5 degrees),
  // about 0.414. The last vertex starts no segment, so its bulge is 0.
  EXPECT_NEAR(a.vertices[0].bulge, std::tan(std::numbers::pi / 8), 1e-9);
  EXPECT_DOUBLE_EQ(a.vertices[1].bulge, 0.0);
  const DxfPolyline& e = std::get<DxfPolyline>(all[1].body);
  EXPECT_GT(e.nVertices, 8u);
  // The outline of the ellipse is closed by repeating its first point at the end.
  EXPECT_NEAR(e.vertices[0].x, e.vertices[e.nVertices - 1].x, 1e-9);
}

TEST(DxfExport, MovesOfToolpathsInThreeDimensions) {
  CRBKCurves drawing;
  CCadEntity& plunge = *drawing.AddNew(nullptr);
  plunge.SetPoint(3, 4, 0, 0, 5.0, std::string(), 0.0);
  // The first two numbers are the start and end depth. A point with two different depths becomes a
  // vertical line, here from 2 down to -6 at (3, 4).
  plunge.SetMoveData(2, -6, 1, 0);
  CCadEntity& ramp = *drawing.AddNew(nullptr);
  ramp.SetLinePath(0, 0, 10, 0);
  ramp.m_nKind = KIND_LINE;
  ramp.SetMoveData(1, -1, 0, 0);
  CCadEntity& arc = *drawing.AddNew(nullptr);
  arc.SetArcFromAngles(0, 0, 5, 0, std::numbers::pi / 2);
  arc.m_nKind = KIND_ARC;
  // Equal depths keep the arc flat, so it can stay a polyline with a bulge, lifted as a whole to
  // -3.
  arc.SetMoveData(-3, -3, 0, 0);
  CCadEntity& circle = *drawing.AddNew(nullptr);
  circle.SetCircle(1, 1, 2);
  circle.m_nKind = KIND_CIRCLE;
  circle.SetMoveData(-4, -4, 0, 0);
  // Without move data the same kinds stay flat.
  CCadEntity& flat = *drawing.AddNew(nullptr);
  flat.SetCircle(1, 1, 2);
  flat.m_nKind = KIND_CIRCLE;
  Exported x(drawing);
  const auto all = x.Entities();
  ASSERT_EQ(all.size(), 5u);
  const DxfLine& p = std::get<DxfLine>(all[0].body);
  EXPECT_EQ(p.start.x, 3);
  EXPECT_EQ(p.end.y, 4);
  EXPECT_EQ(p.start.z, 2);
  EXPECT_EQ(p.end.z, -6);
  const DxfLine& r = std::get<DxfLine>(all[1].body);
  EXPECT_EQ(r.start.z, 1);
  EXPECT_EQ(r.end.x, 10);
  EXPECT_EQ(r.end.z, -1);
  const DxfPolyline& a = std::get<DxfPolyline>(all[2].body);
  ASSERT_EQ(a.nVertices, 2u);
  EXPECT_EQ(a.elevation, -3);
  EXPECT_EQ(a.vertices[1].z, -3);
  EXPECT_NEAR(a.vertices[0].bulge, std::tan(std::numbers::pi / 8), 1e-9);
  // A whole circle as two half turns at its depth.
  const DxfPolyline& c = std::get<DxfPolyline>(all[3].body);
  // Centre (1, 1) and radius 2 put the vertices at x = 3, x = -1 and back at the start. Each half
  // turn has bulge 1, the tangent of 180 / 4 degrees.
  ASSERT_EQ(c.nVertices, 3u);
  EXPECT_EQ(c.elevation, -4);
  EXPECT_EQ(c.vertices[0].x, 3);
  EXPECT_EQ(c.vertices[1].x, -1);
  EXPECT_EQ(c.vertices[1].z, -4);
  EXPECT_EQ(c.vertices[0].bulge, 1);
  EXPECT_EQ(c.vertices[1].bulge, 1);
  EXPECT_EQ(all[4].header.kind, DXF_ENT_CIRCLE);
}

TEST(DxfExport, DottedCircleBecomesItsDashPieces) {
  for (const bool dotted : {false, true}) {
    CRBKCurves drawing;
    drawing.GetLinetypeTable()->Add(CLinetypeDef("Solid"));
    // Both patterns start with a dash of 2 and a gap of 1; only the dot decides whether the circle
    // survives as a CIRCLE with its linetype or is broken up.
    drawing.GetLinetypeTable()->Add(dotted ? Dashed("Pattern", {2.0, 1.0, 0.0, 1.0})
                                           : Dashed("Pattern", {2.0, 1.0}));
    CCadEntity& c = *drawing.AddNew(nullptr);
    c.SetCircle(0, 0, 10);
    c.m_nKind = KIND_CIRCLE;
    // Index 1 is the pattern, since "Solid" was added first.
    c.m_nLinetype = 1;
    Exported x(drawing, false);
    const auto all = x.Entities();
    const auto ltypes = x.Table<DxfLtypeRec>();
    if (!dotted) {
      ASSERT_EQ(all.size(), 1u);
      EXPECT_EQ(all[0].header.kind, DXF_ENT_CIRCLE);
      EXPECT_EQ(all[0].header.ltypeId, ltypes[1].id);
    } else {
      // The circumference is about 62.8 and the pattern 4 long, so it repeats more than 15 times.
      // More than ten pieces shows that it was followed all the way round.
      ASSERT_GT(all.size(), 10u);
      for (const auto& e : all) {
        // The gaps are already cut into the pieces. With the dashed linetype on top, the pattern
        // would be applied twice.
        EXPECT_EQ(e.header.ltypeId, ltypes[0].id) << "pieces are continuous";
        EXPECT_TRUE(e.header.kind == DXF_ENT_ARC || e.header.kind == DXF_ENT_LINE);
      }
    }
  }
}

void AddLinearDimension(CRBKCurves& drawing) {
  // The style is copied from the drawing's own first dimension style. Orientation 1 measures
  // horizontally, so the points at x = 0 and x = 40 give 40, with the dimension line at y = 10.
  CDimStyle style = *drawing.GetDimStyleTable()->GetAt(0);
  drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(0, 0), CPoint2D(40, 0), CPoint2D(20, 10), 0.0, 1, 0.0,
                                           false, "", style);
}

TEST(DxfExport, LinearDimensionInBlockForm) {
  CRBKCurves drawing;
  AddLinearDimension(drawing);
  Exported x(drawing, true);
  const auto top = x.Entities();
  ASSERT_EQ(top.size(), 1u);
  const DxfDimension& dim = std::get<DxfDimension>(top[0].body);
  EXPECT_EQ(dim.dimType, 0u);
  EXPECT_EQ(dim.blockName, "*B");
  // Points 13 and 14 are the measured points, and the definition point lies on the dimension line.
  // A reader needs all three to rebuild the dimension.
  EXPECT_DOUBLE_EQ(dim.def13.x, 0.0);
  EXPECT_DOUBLE_EQ(dim.def14.x, 40.0);
  EXPECT_DOUBLE_EQ(dim.defPoint.y, 10.0);
  EXPECT_EQ(dim.arrow1, "CLOSEDFILLED");
  const auto inside = x.Entities("*B");
  const auto counts = KindCounts(inside);
  EXPECT_GE(counts.at(DXF_ENT_LINE), 3);
  EXPECT_EQ(counts.at(DXF_ENT_POINT), 2);
  // Text and arrowheads are not loose in the dimension's block: each comes in as an insert of
  // another block, and these are counted below.
  EXPECT_EQ(counts.count(DXF_ENT_TEXT), 0u);
  EXPECT_EQ(counts.count(DXF_ENT_SOLID), 0u);
  int arrows = 0, texts = 0;
  const uint32_t arrowBlock = x.d.FindBlock("_CLOSEDFILLED"), textBlock = x.d.FindBlock("*B1");
  // FindBlock gives 0 for an unknown name. Stopping here keeps the loop from comparing inserts
  // with a block that does not exist.
  ASSERT_NE(arrowBlock, 0u);
  ASSERT_NE(textBlock, 0u);
  for (const auto& e : inside)
    if (e.header.kind == DXF_ENT_INSERT) {
      const DxfInsert& ins = std::get<DxfInsert>(e.body);
      if (ins.blockId == arrowBlock) {
        ++arrows;
        // The insert is scaled by the arrow size itself, so the arrow block has to be drawn at
        // unit size.
        EXPECT_NEAR(ins.xScale, drawing.GetAt(0)->GetDimStyle()->m_fArrowSize, 1e-6);
      }
      texts += ins.blockId == textBlock;
    }
  EXPECT_EQ(arrows, 2);
  EXPECT_EQ(texts, 1);
  EXPECT_EQ(KindCounts(x.Entities("*B1")), (std::map<int, int>{{DXF_ENT_TEXT, 1}}));
}

TEST(DxfExport, LinearDimensionInDirectForm) {
  CRBKCurves drawing;
  AddLinearDimension(drawing);
  Exported x(drawing, false);
  const auto counts = KindCounts(x.Entities());
  // With no DIMENSION and no INSERT, the drawing shows the same picture without any block. The two
  // arrowheads are solids here and the text is a plain TEXT.
  EXPECT_EQ(counts.count(DXF_ENT_DIMENSION), 0u);
  EXPECT_EQ(counts.count(DXF_ENT_INSERT), 0u);
  EXPECT_GE(counts.at(DXF_ENT_LINE), 3);
  EXPECT_EQ(counts.at(DXF_ENT_TEXT), 1);
  EXPECT_EQ(counts.at(DXF_ENT_SOLID), 2);
  EXPECT_EQ(counts.at(DXF_ENT_POINT), 2);
}

// Shape-list records: entity-coloured ones in the default colour, arcs counter-clockwise, pieces
// within the drawing tolerance and fills left out, pens as colour and width.
TEST(DxfExport, ShapeListRecords) {
  CShapeRecordList list;
  list.AddLine(0, 0, 4, 0, -1);
  // This piece is only 0.001 long, less than the drawing tolerance, and must not reach the file.
  list.AddLine(4, 0, 4, 0.001, 4);
  // The sweep is negative, clockwise from 90 degrees to 0. DXF arcs run counter-clockwise, so the
  // ends are exchanged to 0 and 90.
  list.AddArc(0, 0, 2, std::numbers::pi / 2, -std::numbers::pi / 2, 5);
  list.AddFill(1, 1, 2, 3, 3);
  list.AddPen(-1, 50);
  // This circle keeps the pen set just before. Its colour of -1 falls back to the default, and its
  // width of 50 arrives as a thickness of 10.
  list.AddCircle(9, 9, 1, kShapeKeepPen);
  CDxfDrawing d;
  ASSERT_EQ(d.Create(), 1);
  // The colour current before the export is the default for records with colour -1; both the line
  // and the circle come out as 3.
  d.SetColor(3);
  CRenderContext ctx;
  ctx.m_bDxfBlocks = false;
  ExportShapeCache(d, &list, ctx, nullptr);
  const auto all = dxftest::Entities(d.GetHandle());
  // The short line, the fill and the pen leave no entity of their own, so the line, the arc and
  // the circle remain.
  ASSERT_EQ(all.size(), 3u);
  EXPECT_EQ(all[0].header.kind, DXF_ENT_LINE);
  EXPECT_EQ(all[0].header.colour, 3);
  const DxfArc& arc = std::get<DxfArc>(all[1].body);
  EXPECT_EQ(all[1].header.colour, 5);
  EXPECT_NEAR(arc.startAngle, 0.0, 1e-4);
  EXPECT_NEAR(arc.endAngle, 90.0, 1e-4);
  EXPECT_EQ(all[2].header.kind, DXF_ENT_CIRCLE);
  EXPECT_EQ(all[2].header.colour, 3) << "the pen's own colour is none: the default";
  EXPECT_DOUBLE_EQ(all[2].header.thickness, 10.0);
}

// A dimension whose anonymous block the full DXF drawing refuses goes out in the direct form, so that
// nothing names a missing block.
TEST(DxfExport, RefusedAnonymousBlockGivesTheDirectForm) {
  CRBKCurves drawing;
  // The drawing's own blocks take every place in the DXF block table, leaving none for the
  // dimension's anonymous block.
  for (uint32_t i = 0; i < DXF_MAX_BLOCKS; ++i) {
    CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, "Block" + std::to_string(i));
    def->m_pEntities->AddNew(nullptr)->SetCircle(0, 0, 1);
    def->m_pEntities->GetAt(0)->m_nKind = KIND_CIRCLE;
  }
  AddLinearDimension(drawing);
  // The block form is asked for, yet the counts below are those of the direct form: two solids and
  // one text instead of a DIMENSION.
  Exported x(drawing, true);
  const auto counts = KindCounts(x.Entities());
  EXPECT_EQ(counts.count(DXF_ENT_DIMENSION), 0u);
  EXPECT_EQ(counts.count(DXF_ENT_INSERT), 0u);
  EXPECT_EQ(counts.at(DXF_ENT_SOLID), 2);
  EXPECT_EQ(counts.at(DXF_ENT_TEXT), 1);
}

TEST(DxfExport, DeletedEntitiesStayOut) {
  CRBKCurves drawing;
  CCadEntity& line = *drawing.AddNew(nullptr);
  line.SetLinePath(0, 0, 1, 0);
  line.m_nKind = KIND_LINE;
  line.m_nDeleted = 1;
  Exported x(drawing);
  EXPECT_TRUE(x.Entities().empty());
}

// A drawing of every exported kind.
void BuildEveryKind(CRBKCurves& drawing) {
  // "Solid" gets linetype index 0 and "Dash" index 1, which the layer below refers to. The order
  // of the entities matters too: the round trip test reads the line, arc and circle at 0, 1 and 2
  // and the rotated dimension at 7.
  drawing.GetLinetypeTable()->Add(CLinetypeDef("Solid"));
  drawing.GetLinetypeTable()->Add(Dashed("Dash", {2.0, 1.0}));
  CLayer layer;
  layer.m_strName = "Parts";
  layer.m_nColor = 3;
  layer.m_nLinetype = 1;
  drawing.GetLayerTable()->AddCopy(layer, false);
  CCadEntity& line = *drawing.AddNew(nullptr);
  // The coordinates have few decimals, so the six that a DXF file holds lose nothing.
  line.SetLinePath(0.125, 0.5, 10.75, 3.25);
  line.m_nKind = KIND_LINE;
  line.SetLayer(1);
  line.SetColor(5);
  CCadEntity& arc = *drawing.AddNew(nullptr);
  arc.SetArcFromAngles(5, 5, 2.5, 0.25, 1.5);
  arc.m_nKind = KIND_ARC;
  CCadEntity& circle = *drawing.AddNew(nullptr);
  circle.SetCircle(-4, 2, 1.75);
  circle.m_nKind = KIND_CIRCLE;
  circle.SetColor(-2);
  drawing.AddNew(nullptr)->SetEllipse(20, 0, 4, 2, 0.5);
  drawing.AddNew(nullptr)->SetPoint(7, -3, 0, 0, 5.0, std::string(), 0.0);
  CTextStyle style = *drawing.GetTextStyleTable()->GetAt(0);
  style.m_fHeight = 3.0f;
  drawing.AddNew(nullptr)->SetText("Wing root", CPoint2D(1, -6), 0.5, 0.0, 3.0, 11, style);
  AddLinearDimension(drawing);
  // The second dimension has orientation 4 and an angle of 0.5 radians, so the rotated kind is
  // covered beside the horizontal one.
  drawing.AddNew(nullptr)->CreateLinearDim(CPoint2D(0, -20), CPoint2D(30, -10), CPoint2D(5, 0), 0.5, 4, 0.0,
                                           false, "", *drawing.GetDimStyleTable()->GetAt(0));
  CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, "Rib");
  CCadEntity& inner = *def->m_pEntities->AddNew(nullptr);
  inner.SetLinePath(0, 0, 2, 1);
  inner.m_nKind = KIND_LINE;
  drawing.AddNew(nullptr)->CreateBlockInsert(*def, false, drawing, CPoint2D(30, 5), 0, 0, 1.5, 1.5, 0.25,
                                             false);
}

// The entity counts of the model space as python3-ezdxf reads the file; empty when it is missing.
std::map<std::string, int> PeerModelSpaceCounts(const std::string& path) {
  std::map<std::string, int> counts;
  // The import is tried first. An empty map tells the caller that the peer is not there, so its
  // comparison can be skipped instead of failing.
  if (std::system("/usr/bin/python3 -c 'import ezdxf' >/dev/null 2>&1") != 0) return counts;
  // The script prints one line for each kind, its name and its count, which the loop below reads
  // back. The path is passed as an argument between single quotes, so it must not contain one
  // itself.
  const std::string cmd =
      "/usr/bin/python3 -c \"import sys, collections; from ezdxf import recover; doc, _ = "
      "recover.read(open(sys.argv[1], "
      "'rb')); [print(k, v) for k, v in collections.Counter(e.dxftype() for e in "
      "doc.modelspace()).items()]\" '" +
      path + "' 2>/dev/null";
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return counts;
  // The format reads at most 63 characters, which leaves room for the closing zero.
  char kind[64];
  int n = 0;
  while (std::fscanf(pipe, "%63s %d", kind, &n) == 2) counts[kind] = n;
  pclose(pipe);
  return counts;
}

TEST(DxfExport, RoundTripThroughOpenDxfKeepsTheBytes) {
  platform::ScopedMessageRecorder rec;
  // The folders are globals shared with other tests, so their old values are kept and put back
  // after the second export.
  const std::string install = g_strInstallFolder, appData = g_strAppDataFolder;
  g_strInstallFolder = g_strAppDataFolder = testsupport::InstallFolder();
  testsupport::ScratchFolder folder;
  CRBKCurves drawing;
  BuildEveryKind(drawing);
  CRenderContext ctx;
  ctx.SetDrawingTables(drawing, nullptr, nullptr, nullptr);
  const std::string first = folder.File("first.dxf"), second = folder.File("second.dxf");
  ASSERT_EQ(ExportDrawingToDxf(drawing, first, ctx), 1);

  CDocCadData doc;
  ASSERT_NE(doc.OpenDxf(first, true), 0);
  // A new drawing is in millimetres, named after the units list.
  EXPECT_EQ(doc.GetDrawing().m_strUnitAbbrev, "mm");
  EXPECT_EQ(doc.GetDrawing().m_strUnitName, "Millimeters");
  // The rotated dimension reads back rotated, with its measured value.
  int rotated = 0;
  for (int i = 0; i < doc.GetDrawing().GetSize(); ++i)
    if (const CLinearDimData* dim = doc.GetDrawing().GetAt(i)->GetLinearDimData();
        dim && dim->m_nOrientation == 4) {
      ++rotated;
      EXPECT_NEAR(dim->m_dDimAngle, 0.5, 1e-6);
      // Entry 7 is the rotated dimension of BuildEveryKind; the index has to follow if an entity
      // is put in before it.
      EXPECT_NEAR(doc.GetDrawing().GetAt(i)->GetDimMeasurement(nullptr),
                  drawing.GetAt(7)->GetDimMeasurement(nullptr), 1e-5);
    }
  EXPECT_EQ(rotated, 1);
  CRenderContext again;
  // The second export needs a context of its own, since the indices now refer to the tables of the
  // document that was read.
  again.SetDrawingTables(doc.GetDrawing(), nullptr, nullptr, nullptr);
  ASSERT_EQ(ExportDrawingToDxf(doc.GetDrawing(), second, again), 1);
  // Setting QM_KEEP_DXF copies both files to /tmp, where they can be compared by hand when the
  // bytes differ.
  if (std::getenv("QM_KEEP_DXF")) std::system(("cp " + first + " " + second + " /tmp/").c_str());
  g_strInstallFolder = install;
  g_strAppDataFolder = appData;
  EXPECT_TRUE(rec.messages.empty());
  const std::string a = testsupport::ReadText(first), b = testsupport::ReadText(second);
  // The sizes are compared first for a readable number. The contents go through EXPECT_TRUE so
  // that a failure does not print two whole files.
  EXPECT_EQ(a.size(), b.size());
  EXPECT_TRUE(a == b) << "the second export differs from the first";

  // Geometry read back within the six decimals the file holds.
  dxftest::Drawing read;
  // The first file is also loaded directly into records. Equal bytes alone would not notice a
  // value that is written wrongly both times.
  ASSERT_EQ(DxfLoadFile(read.h, 0, first, nullptr), 1);
  const auto top = dxftest::Entities(read.h);
  const auto counts = KindCounts(top);
  // The two polylines are the arc and the ellipse, the two dimensions the horizontal and the
  // rotated one. The counts add up to the nine entities built.
  EXPECT_EQ(counts, (std::map<int, int>{{DXF_ENT_LINE, 1},
                                        {DXF_ENT_POLYLINE, 2},
                                        {DXF_ENT_CIRCLE, 1},
                                        {DXF_ENT_POINT, 1},
                                        {DXF_ENT_TEXT, 1},
                                        {DXF_ENT_DIMENSION, 2},
                                        {DXF_ENT_INSERT, 1}}));
  const DxfLine& line = std::get<DxfLine>(top[0].body);
  EXPECT_NEAR(line.end.x, 10.75, 1e-6);
  EXPECT_EQ(top[0].header.colour, 5);
  const DxfCircle& circle = std::get<DxfCircle>(top[2].body);
  EXPECT_NEAR(circle.radius, 1.75, 1e-6);
  const DxfPolyline& arc = std::get<DxfPolyline>(top[1].body);
  ASSERT_EQ(arc.nVertices, 2u);  // read back last vertex first
  // The arc starts at angle 0.25, so its start lies at x = 5 + 2.5 * cos(0.25), about 7.42. Its
  // sweep is 1.5, which makes the bulge tan(0.375), about 0.394.
  EXPECT_NEAR(arc.vertices[1].x, 5 + 2.5 * std::cos(0.25), 1e-6);
  EXPECT_NEAR(arc.vertices[1].bulge, std::tan(1.5 / 4), 1e-6);

  const std::map<std::string, int> peer = PeerModelSpaceCounts(first);
  // The skip comes last, so the checks above count even on a machine without the peer.
  if (peer.empty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
  EXPECT_EQ(peer, (std::map<std::string, int>{{"LINE", 1},
                                              {"POLYLINE", 2},
                                              {"CIRCLE", 1},
                                              {"POINT", 1},
                                              {"TEXT", 1},
                                              {"DIMENSION", 2},
                                              {"INSERT", 1}}));
}

TEST(DxfExport, ExportDxfProposesTheModelsNameAndReportsAFileNotWritten) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  AddLinearDimension(doc.GetDrawing());
  CRenderContext ctx;
  ctx.SetDrawingTables(doc.GetDrawing(), nullptr, nullptr, nullptr);
  // The path is a folder, as for a model without a name, so "file.dxf" is proposed in it. No
  // answer is queued, which the recorder treats as a cancelled prompt.
  doc.m_strPath = folder.Path();
  EXPECT_EQ(doc.ExportDxf(ctx), 0) << "cancelled";
  doc.m_strPath = folder.File("wing.ts1");
  rec.QueueSaveFile(folder.File("out.dxf"));
  EXPECT_EQ(doc.ExportDxf(ctx), 1);
  // The folder "missing" is never made, so the file cannot be opened for writing.
  rec.QueueSaveFile(folder.File("missing/out.dxf"));
  EXPECT_EQ(doc.ExportDxf(ctx), 0);
  ASSERT_EQ(rec.savePrompts.size(), 3u);
  EXPECT_EQ(rec.savePrompts[0].defaultName, folder.File("file.dxf"));
  EXPECT_EQ(rec.savePrompts[1].defaultName, folder.File("wing.dxf"));
  EXPECT_EQ(rec.savePrompts[1].filter, "DXF file (*.dxf)|*.dxf||");
  EXPECT_TRUE(testsupport::Exists(folder.File("out.dxf")));
  // Only the failed write is reported; the cancelled prompt says nothing.
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("missing/out.dxf"), std::string::npos);
}

}  // namespace

namespace {

// A square region of the side hatched with one dashed family (spacing 6, dash 4, gap 2), drawn
// once as the view sets it up.
CCadEntity& DashedSquare(CRBKCurves& drawing, double side) {
  drawing.GetHatchStyleTable()->Add(testsupport::DashedFamily(6.0, 4.0, 2.0));
  CCadEntity outline;
  // The first corner is repeated at the end, so the outline is closed when the region is made from
  // it.
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {side, 0.0}, {side, side}, {0.0, side}, {0.0, 0.0}})
    outline.AddPoint(x, y);
  outline.m_nKind = KIND_POLYLINE;
  CCadEntity* region = drawing.AddNew(nullptr);
  EXPECT_EQ(region->MakeRegion(outline, true), 1);
  // The family added above is the first hatch style in the table, hence index 0.
  region->SetRegionHatchStyle(0);
  return *region;
}

void DrawView(CRBKCurves& drawing, CCadEntity& region, double scale, double originX, double originY) {
  Pass pass(200, 100, scale, originX, originY, Qt::white);
  pass.ctx.SetDrawingTables(drawing, nullptr, nullptr, nullptr);
  // An ASSERT in a helper leaves only the helper. The callers wrap the call in
  // ASSERT_NO_FATAL_FAILURE so that they stop too.
  ASSERT_EQ(pass.ctx.BeginDraw(), 1);
  region.DrawRegionFill(pass.ctx);
  pass.ctx.EndDraw();
}

}  // namespace

// Export lays a hatch whole from the region, whatever the last view laid into its cache: after a
// zoomed and after a fit-all drawing the dashed length is the analytic one; a hatch past the export's
// limit refuses the export with a message instead of writing a part.
TEST(DxfExport, AHatchIsExportedWholeWhateverTheLastViewLaid) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  const double side = 1600.0;
  // The estimate behind it is area over spacing, times the dash share: 1600 * 1600 / 6 * 4 / 6,
  // about 284,000.
  const double want = testsupport::SquareDashedLength(side, 6.0, 4.0, 2.0);
  struct View {
    double scale, originX, originY;
  } views[] = {{4.0, 0.0, 25.0}, {100.0 / side, 0.0, side}};
  // At scale 4 the image of 200 by 100 pixels shows 50 by 25 units, a small corner of the square.
  // At 100 / 1600 it shows the whole square.
  for (const View& v : views) {
    SCOPED_TRACE(v.scale);
    platform::ScopedMessageRecorder rec;
    CRBKCurves drawing;
    CCadEntity& region = DashedSquare(drawing, side);
    ASSERT_NO_FATAL_FAILURE(DrawView(drawing, region, v.scale, v.originX, v.originY));
    // The view has left a cache behind. Without it the test would not show that the export ignores
    // what the view laid.
    ASSERT_NE(GetRegionData(region)->m_pHatchCache, nullptr);
    Exported out(drawing, false);
    double length = 0.0;
    int lines = 0;
    for (const dxftest::Entity& e : out.Entities())
      if (const DxfLine* l = std::get_if<DxfLine>(&e.body)) {
        length += std::hypot(l->end.x - l->start.x, l->end.y - l->start.y);
        ++lines;
      }
    // Dashes cut at the edges make the sum differ slightly from the formula, so 1 percent is
    // allowed; a hatch laid only for the zoomed view would miss by far more.
    EXPECT_NEAR(length, want, 0.01 * want) << lines << " lines";
    EXPECT_TRUE(rec.messages.empty());
  }
  // 10,000 wide: past the limit, the export refuses and says so.
  platform::ScopedMessageRecorder rec;
  CRBKCurves drawing;
  // The area is about 39 times that of the square above, and so is the length of dashes to lay.
  CCadEntity& region = DashedSquare(drawing, 10000.0);
  ASSERT_NO_FATAL_FAILURE(DrawView(drawing, region, 0.01, 0.0, 10000.0));
  testsupport::ScratchFolder folder;
  CRenderContext ctx;
  ctx.SetDrawingTables(drawing, nullptr, nullptr, nullptr);
  EXPECT_EQ(ExportDrawingToDxf(drawing, folder.File("big.dxf"), ctx), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("not exported"), std::string::npos) << rec.messages[0].text;
  // A refused export must not leave a file behind that looks complete.
  EXPECT_FALSE(testsupport::Exists(folder.File("big.dxf")));
}

// Angular dimensions of 20 to 170 degrees come back from the program's own export measuring the same
// angle, on the same vertex and at the same arc radius.
TEST(DxfExport, AngularDimensionsComeBackMeasuringTheSameAngle) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  platform::ScopedMessageRecorder rec;
  const std::string install = g_strInstallFolder, appData = g_strAppDataFolder;
  g_strInstallFolder = g_strAppDataFolder = testsupport::InstallFolder();
  testsupport::ScratchFolder folder;
  const double degrees[] = {20.0, 45.0, 60.0, 90.0, 120.0, 150.0, 170.0};
  CRBKCurves drawing;
  // The vertex is away from the origin, so a centre lost on the way would not pass by chance.
  const CPoint2D vertex(10.0, 5.0);
  for (double a : degrees)
    for (double turn : {0.0, 2.5}) {
      const double t = a * std::numbers::pi / 180.0;
      CCadEntity* dim = drawing.AddNew(nullptr);
      const auto at = [&](double r, double angle) {
        return CPoint2D(vertex.x + r * std::cos(angle), vertex.y + r * std::sin(angle));
      };
      // The arms end 50 from the vertex and the arc point lies 30 away, halfway between them. That
      // places the arc inside the angle, so the angle itself is measured and not the rest of the
      // turn.
      dim->CreateAngularDim(vertex, at(50.0, turn), at(50.0, turn + t), at(30.0, turn + t / 2.0), 0.0, false,
                            "", CDimStyle());
      // The measurement is checked in radians before the export, so a later difference comes from
      // the file and not from building the dimension.
      ASSERT_NEAR(dim->GetDimMeasurement(nullptr), t, 1e-9) << a;
    }
  CRenderContext ctx;
  ctx.SetDrawingTables(drawing, nullptr, nullptr, nullptr);
  const std::string path = folder.File("angles.dxf");
  ASSERT_EQ(ExportDrawingToDxf(drawing, path, ctx), 1);
  CDocCadData doc;
  ASSERT_NE(doc.OpenDxf(path, true), 0);
  std::vector<const CCadEntity*> back;
  for (int i = 0; i < doc.GetDrawing().GetSize(); ++i)
    if (doc.GetDrawing().GetAt(i)->GetType() == KIND_DIM_ANGULAR) back.push_back(doc.GetDrawing().GetAt(i));
  // All 14 must come back as angular dimensions; one read as another kind would be missing here
  // and would shift the pairs compared below.
  ASSERT_EQ(back.size(), static_cast<size_t>(drawing.GetSize()));
  for (size_t i = 0; i < back.size(); ++i) {
    // Originals and results are paired by position, which relies on export and import keeping the
    // order.
    const CCadEntity& was = *drawing.GetAt(static_cast<int>(i));
    SCOPED_TRACE(i);
    EXPECT_NEAR(back[i]->GetDimMeasurement(nullptr), was.GetDimMeasurement(nullptr), 1e-6);
    EXPECT_NEAR(back[i]->GetAngularDimCenter().x, vertex.x, 1e-6);
    EXPECT_NEAR(back[i]->GetAngularDimCenter().y, vertex.y, 1e-6);
    EXPECT_NEAR(back[i]->GetAngularDimData()->m_dRadius, was.GetAngularDimData()->m_dRadius, 1e-6);
  }
  g_strInstallFolder = install;
  g_strAppDataFolder = appData;
}
