// Reading DXF files into a drawing: kinds, layers, colours, failures, and files of other programs.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "platform/MessageRecorder.h"
#include "support/DrawingFixture.h"
#include "support/EntityFixture.h"
#include "support/TestSupport.h"

namespace {

// ASCII DXF from group pairs: {"0", "LINE"}, {"8", "16"}, ...
std::string Dxf(const std::vector<std::pair<std::string, std::string>>& groups) {
  std::string text;
  // Code and value each take a line of their own, so {"8", "16"} becomes "8\n16\n". The pairs keep
  // their order, which matters because a group 0 begins the next entity or section.
  for (const auto& [code, value] : groups) text += code + "\n" + value + "\n";
  return text;
}

std::string EntitiesSection(const std::string& entities) {
  // The argument must hold whole entities only, since the section's end and EOF are added here.
  // There is no HEADER section, hence no $ACADVER: a test that depends on the version puts its own
  // header in front.
  return Dxf({{"0", "SECTION"}, {"2", "ENTITIES"}}) + entities + Dxf({{"0", "ENDSEC"}, {"0", "EOF"}});
}

std::string Line(const std::string& layer, double x1, double y1, double x2, double y2) {
  // std::to_string writes six decimals, so -4.5 becomes "-4.500000". Coordinates finer than 1e-6
  // would not survive the trip through the file.
  return Dxf({{"0", "LINE"},
              {"8", layer},
              {"10", std::to_string(x1)},
              {"20", std::to_string(y1)},
              {"11", std::to_string(x2)},
              {"21", std::to_string(y2)}});
}

// The layer names of the drawing's table, in table order.
std::vector<std::string> LayerNames(const CRBKCurves& drawing) {
  std::vector<std::string> names;
  const CNameTable* table = drawing.GetLayerTable();
  // The position in the result is the layer index that entities return from GetLayer, so comparing
  // the whole list also fixes what those indices mean.
  for (int i = 0; i < table->GetCount(); ++i) names.push_back(table->Find(i)->m_strName);
  return names;
}

// What two drawings are compared by: per entity id, kind, layer, colour and path end points.
std::string Describe(CRBKCurves& drawing) {
  std::string text;
  // snprintf stays within these 160 bytes; a line that needs more is cut short, not written past
  // the end.
  char buf[160];
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    // Zeroed first, so that an entity without a path prints 0,0-0,0 and not leftover stack values
    // that would differ between two calls.
    GkPoint a{}, b{};
    if (GkEdge* path = e->GetPath(1)) {
      GkEdgeStartPoint(path, &a);
      GkEdgeEndPoint(path, &b);
    }
    // Nine significant digits keep real differences visible and leave rounding noise in the last
    // places of a double out of the comparison.
    std::snprintf(buf, sizeof buf, "%d:%d:%s:%d:%.9g,%.9g-%.9g,%.9g\n", e->GetId(), e->GetType(),
                  drawing.GetLayerName(e->GetLayer()).c_str(), e->GetColor(), a.x, a.y, b.x, b.y);
    text += buf;
  }
  // Layers are listed apart from the entities so that the loss of a layer without entities shows
  // up too.
  for (const std::string& name : LayerNames(drawing)) text += "layer " + name + "\n";
  return text;
}

class DxfImport : public EntityTest {
 protected:
  // Returns the full path, ready for ImportDrawingFile. A test may use one name repeatedly, as the
  // version test does with v.dxf, as long as the earlier file has been read by then.
  std::string Write(const std::string& name, const std::string& text) {
    const std::string path = m_scratch.File(name);
    testsupport::WriteText(path, text);
    return path;
  }
  // GoogleTest builds a new fixture object for each test, so tests get a scratch folder each and
  // cannot meet one another's files.
  testsupport::ScratchFolder m_scratch;
};

TEST_F(DxfImport, MarkerLayersCarryTheSupportedEntitiesOnly) {
  // Seven entities go in and five come out: POINT and TEXT are dropped, and the POLYLINE with its
  // VERTEX and SEQEND records counts as one.
  const std::string entities =
      Line("16", -4, -4, 4, 4) + Dxf({{"0", "POINT"}, {"8", "16"}, {"10", "1.0"}, {"20", "2.0"}}) +
      Dxf({{"0", "TEXT"}, {"8", "8192"}, {"10", "0.0"}, {"20", "0.0"}, {"40", "2.5"}, {"1", "skipped"}}) +
      Line("8192", -4.5, 0, -2.5, 0) +
      Dxf({{"0", "CIRCLE"}, {"8", "16"}, {"10", "1.0"}, {"20", "-1.0"}, {"40", "3.0"}}) +
      Dxf({{"0", "ARC"},
           {"8", "8192"},
           {"62", "3"},
           {"10", "0.0"},
           {"20", "0.0"},
           {"40", "4.5"},
           {"50", "45.0"},
           {"51", "135.0"}}) +
      Dxf({{"0", "POLYLINE"},
           {"8", "16"},
           {"62", "256"},
           {"66", "1"},
           {"70", "1"},
           {"0", "VERTEX"},
           {"8", "16"},
           {"10", "-4.0"},
           {"20", "-4.0"},
           {"0", "VERTEX"},
           {"8", "16"},
           {"10", "4.0"},
           {"20", "-4.0"},
           {"0", "VERTEX"},
           {"8", "16"},
           {"10", "0.0"},
           {"20", "4.0"},
           {"0", "SEQEND"},
           {"8", "16"}});
  CRBKCurves drawing;
  platform::ScopedMessageRecorder recorder;
  // An assertion and not an expectation, because the checks below index into the drawing and mean
  // nothing after a failed import.
  ASSERT_EQ(drawing.ImportDrawingFile(Write("markers.dxf", EntitiesSection(entities))), 1);
  EXPECT_TRUE(recorder.messages.empty());

  // Exactly the file's two layers, in order of first use: no layer "0" of the emptied drawing.
  EXPECT_EQ(LayerNames(drawing), (std::vector<std::string>{"16", "8192"}));
  struct Expected {
    int kind;
    int layer;
    int colour;
  };
  // Layer 0 is "16" and layer 1 is "8192". Colour -1 comes out both when group 62 is absent and
  // when it is 256, as on the polyline; the arc's explicit 3 is kept.
  const Expected expected[] = {
      {KIND_LINE, 0, -1}, {KIND_LINE, 1, -1}, {KIND_CIRCLE, 0, -1}, {KIND_ARC, 1, 3}, {KIND_POLYLINE, 0, -1}};
  ASSERT_EQ(drawing.GetSize(), 5);
  for (int i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    const CCadEntity* e = drawing.GetAt(i);
    // Ids count the accepted entities, not the file's records: the circle is the fifth record but
    // gets id 3.
    EXPECT_EQ(e->GetId(), i + 1);
    EXPECT_EQ(e->GetType(), expected[i].kind);
    EXPECT_EQ(e->GetLayer(), expected[i].layer);
    EXPECT_EQ(e->GetColor(), expected[i].colour);
  }

  // Geometry: the line's ends, the circle, the arc from 45 to 135 degrees, the closed triangle.
  CPoint2D a, b;
  // Index 1 is the line on layer "8192", running from x = -4.5 to x = -2.5.
  ASSERT_TRUE(drawing.GetAt(1)->GetEndPointPt(0, &a) && drawing.GetAt(1)->GetEndPointPt(1, &b));
  EXPECT_DOUBLE_EQ(a.x, -4.5);
  EXPECT_DOUBLE_EQ(b.x, -2.5);
  // Centre (1, -1) and radius 3 put the left edge at 1 - 3 = -2 and the top at -1 + 3 = 2.
  EXPECT_NEAR(drawing.GetAt(2)->GetExtents().left, -2.0, 1e-9);
  EXPECT_NEAR(drawing.GetAt(2)->GetExtents().top, 2.0, 1e-9);
  ASSERT_TRUE(drawing.GetAt(3)->GetEndPointPt(0, &a) && drawing.GetAt(3)->GetEndPointPt(1, &b));
  // 4.5 times the cosine of 45 degrees, about 3.182. The arc must start at (c, c) and end at (-c,
  // c), so a reversed direction would fail on x.
  const double c = 4.5 * std::sqrt(0.5);
  EXPECT_NEAR(a.x, c, 1e-9);
  EXPECT_NEAR(a.y, c, 1e-9);
  EXPECT_NEAR(b.x, -c, 1e-9);
  EXPECT_NEAR(b.y, c, 1e-9);
  // The highest point lies at 90 degrees, between the ends, which reach only y = 3.182. Extents
  // taken from the end points alone would miss it.
  EXPECT_NEAR(drawing.GetAt(3)->GetExtents().top, 4.5, 1e-9);
  EXPECT_TRUE(drawing.GetAt(4)->IsClosed());
  // Three vertices give three segments only if the closing one, from (0, 4) back to (-4, -4), is
  // counted; it comes from bit 1 of group 70.
  EXPECT_EQ(drawing.GetAt(4)->GetSegmentCount(), 3);

  CExtents2D all;
  drawing.GetExtents(all, false);
  // The left edge comes from the line on "8192" and the top from the arc. The line on "16", the
  // circle and the triangle all reach 4 on the right and -4 at the bottom.
  EXPECT_NEAR(all.left, -4.5, 1e-9);
  EXPECT_NEAR(all.right, 4.0, 1e-9);
  EXPECT_NEAR(all.bottom, -4.0, 1e-9);
  EXPECT_NEAR(all.top, 4.5, 1e-9);
}

TEST_F(DxfImport, LayerNamesColoursAndFlatArcs) {
  const std::string entities =
      // Layers are matched without regard to case; the name is kept as first met.
      Line("Outline", 0, 0, 1, 0) + Line("OUTLINE", 1, 0, 1, 1) +
      // Windows-1252 bytes of the file become UTF-8.
      Line("C\xF4t\xE9", 0, 0, 0, 1) +
      // No layer group: DXF's default layer.
      Dxf({{"0", "LINE"}, {"10", "0"}, {"20", "0"}, {"11", "2"}, {"21", "2"}}) +
      // Colour 0 stays an entry of the colour table; an out-of-range number takes the default 7.
      Dxf({{"0", "CIRCLE"}, {"8", "Outline"}, {"62", "0"}, {"10", "0"}, {"20", "0"}, {"40", "1"}}) +
      Dxf({{"0", "CIRCLE"}, {"8", "Outline"}, {"62", "70000"}, {"10", "0"}, {"20", "0"}, {"40", "1"}}) +
      // An arc of 5 degrees on radius 5 is straight for the entity maker: a polyline.
      Dxf({{"0", "ARC"},
           {"8", "Outline"},
           {"10", "0"},
           {"20", "0"},
           {"40", "5"},
           {"50", "10"},
           {"51", "15"}});
  CRBKCurves drawing;
  ASSERT_EQ(drawing.ImportDrawingFile(Write("names.dxf", EntitiesSection(entities))), 1);
  // Seven entities leave three layers: "OUTLINE" adds none, and "0" stands third because the line
  // without a layer group comes after the accented name.
  EXPECT_EQ(LayerNames(drawing), (std::vector<std::string>{"Outline", "C\u00F4t\u00E9", "0"}));
  ASSERT_EQ(drawing.GetSize(), 7);
  // One index per entity in file order; the second 0 is the line on "OUTLINE", which joins the
  // layer of the first.
  const int layers[] = {0, 0, 1, 2, 0, 0, 0};
  for (int i = 0; i < 7; ++i) EXPECT_EQ(drawing.GetAt(i)->GetLayer(), layers[i]) << i;
  EXPECT_EQ(drawing.GetAt(4)->GetColor(), 0);
  EXPECT_EQ(drawing.GetAt(5)->GetColor(), 7);
  EXPECT_EQ(drawing.GetAt(6)->GetType(), KIND_POLYLINE);
  CPoint2D end;
  ASSERT_TRUE(drawing.GetAt(6)->GetEndPointPt(1, &end));
  // The polyline that replaces the arc must still end on the arc's end angle, 15 degrees.
  EXPECT_NEAR(std::atan2(end.y, end.x), 15.0 * M_PI / 180.0, 1e-9);
}

TEST_F(DxfImport, LayerNamesAreUtf8FromVersionAC1021On) {
  // A HEADER section holding only the version. It has to stand before the ENTITIES section, so
  // that the version is known when the first layer name is read.
  const auto header = [](const char* version) {
    return Dxf({{"0", "SECTION"}, {"2", "HEADER"}, {"9", "$ACADVER"}, {"1", version}, {"0", "ENDSEC"}});
  };
  const std::string utf8Name = "C\xC3\xB4t\xC3\xA9";  // Côté
  // 15 two-byte letters: the reader's 31-byte field cuts the sixteenth in half.
  std::string longName;
  // Sixteen letters of two bytes are 32 bytes. A limit of 31 would leave half a letter at the end,
  // so the expected name is the first 30 bytes, fifteen whole letters.
  for (int i = 0; i < 16; ++i) longName += "\xC3\xA9";
  // The last case feeds the same bytes as the first under an older version: C3 B4 and C3 A9 are
  // then four separate characters, so the two accented letters come out as four.
  const struct {
    const char* what;
    std::string text;
    std::string layer;
  } cases[] = {
      {"AC1021", header("AC1021") + EntitiesSection(Line(utf8Name, 0, 0, 1, 1)), "C\u00F4t\u00E9"},
      {"AC1032, a cut name", header("AC1032") + EntitiesSection(Line(longName, 0, 0, 1, 1)),
       longName.substr(0, 30)},
      {"AC1018 is Windows-1252", header("AC1018") + EntitiesSection(Line(utf8Name, 0, 0, 1, 1)),
       "C\u00C3\u00B4t\u00C3\u00A9"},
  };
  for (const auto& c : cases) {
    // A new drawing for each case, so that no layer of the case before can appear in the list.
    CRBKCurves drawing;
    ASSERT_EQ(drawing.ImportDrawingFile(Write("v.dxf", c.text)), 1) << c.what;
    EXPECT_EQ(LayerNames(drawing), std::vector<std::string>{c.layer}) << c.what;
  }
}

TEST_F(DxfImport, ReadingTwiceGivesTheSameDrawing) {
  const std::string path =
      Write("twice.dxf",
            EntitiesSection(Line("16", 0, 0, 3, 4) +
                            Dxf({{"0", "CIRCLE"}, {"8", "8192"}, {"10", "1"}, {"20", "1"}, {"40", "2"}})));
  CRBKCurves drawing;
  // This line must be gone after the first import: reading a file replaces the contents instead of
  // adding to them.
  AddLine(drawing, 5, 5, 6, 6);
  ASSERT_EQ(drawing.ImportDrawingFile(path), 1);
  const std::string first = Describe(drawing);
  ASSERT_EQ(drawing.ImportDrawingFile(path), 1);
  // The text contains the ids, so equality also proves that numbering starts over with the second
  // reading and does not go on at 3.
  EXPECT_EQ(Describe(drawing), first);
  EXPECT_EQ(drawing.GetAt(0)->GetId(), 1);
  EXPECT_EQ(drawing.GetLastId(), 2);
}

// Paper-space entities (67 = 1) are the sheet's: the drawing and its extents leave them out.
TEST_F(DxfImport, PaperSpaceEntitiesStayOut) {
  // Groups 20 and 21 are left out, as only x matters here: if this line got in, the left edge
  // would be -500 instead of 169.
  const std::string title = Dxf({{"0", "LINE"}, {"8", "16"}, {"67", "1"}, {"10", "-500"}, {"11", "-400"}});
  const std::string path = Write("paper.dxf", EntitiesSection(title + Line("16", 169, 0, 180, 5)));
  CRBKCurves drawing;
  ASSERT_EQ(drawing.ImportDrawingFile(path), 1);
  ASSERT_EQ(drawing.GetSize(), 1);
  // Recomputed from the entities, so the box checked below does not rest on values stored during
  // the import.
  drawing.RecalcExtents(false);
  CExtents2D box;
  drawing.GetExtents(box, false);
  // Taking the smaller of the two sides makes the check independent of which one holds the lower
  // x.
  EXPECT_NEAR(std::min(box.left, box.right), 169.0, 1e-9);
}

// A file that cannot be opened, or that turns out broken, is reported and changes nothing.
TEST_F(DxfImport, FailuresLeaveTheDrawingUntouched) {
  const std::string good = EntitiesSection(Line("16", 0, 0, 1, 1) + Line("16", 1, 1, 2, 0));
  struct Case {
    const char* name;
    std::string path;
    std::string message;
  };
  const std::string missing = m_scratch.File("no such file.dxf");
  // Ten characters from the second "LINE" on keep "LINE\n8\n16\n", so the file ends after that
  // entity's layer group. The first line is complete by then and must still not reach the drawing.
  const std::string cut = Write("cut.dxf", good.substr(0, good.find("LINE", good.find("LINE") + 1) + 10));
  // Well formed up to its EOF, yet with nothing to import: the missing section alone counts as a
  // failure.
  const std::string noEntities =
      Write("tables.dxf", Dxf({{"0", "SECTION"}, {"2", "TABLES"}, {"0", "ENDSEC"}, {"0", "EOF"}}));
  std::string manyLayers;
  // The names run from L0 to L32768, which makes 32769 layers. A signed 16-bit index ends at
  // 32767, so exactly one layer is too many.
  for (int i = 0; i <= 32768; ++i) manyLayers += Line("L" + std::to_string(i), 0, 0, 1, 1);
  const std::string tooManyLayers = Write("layers.dxf", EntitiesSection(manyLayers));
  // Only the missing file gets the message about opening. The folder is reported like broken
  // content, with the path on a second line.
  const Case cases[] = {
      {"missing", missing, "Impossible to open file " + missing},
      {"more layers than an index holds", tooManyLayers,
       "Error while loading the DXF file!\n" + tooManyLayers},
      {"folder", m_scratch.Path(), "Error while loading the DXF file!\n" + m_scratch.Path()},
      {"truncated", cut, "Error while loading the DXF file!\n" + cut},
      {"no ENTITIES section", noEntities, "Error while loading the DXF file!\n" + noEntities},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CRBKCurves drawing;
    // No entity uses "Keep", so only the layer part of Describe can show that it survived the
    // failed import.
    drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Keep"));
    AddLine(drawing, 5, 5, 6, 6);
    // Taken before the import, so the comparison at the end covers ids, kinds, layers, colours and
    // end points at once.
    const std::string before = Describe(drawing);
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(drawing.ImportDrawingFile(c.path), 0);
    // Exactly one message per failure; the assertion also guards the access to the first element
    // below.
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, c.message);
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
    EXPECT_EQ(Describe(drawing), before);
  }
}

// Files of other programs (tests/data/dxf/, sources in tests/data/SOURCES.md).
struct CorpusFile {
  // Relative to the dxf folder of the test data; the tests put that prefix in front.
  const char* path;
  // Entities read; -1 when the file has no ENTITIES section and the import fails.
  int entities;
  // Of them lines, arcs and circles, polylines (traces, solids, 3D faces, polylines of any smoothing; a
  // polyface mesh gives none).
  int lines, arcs, polylines;
};

// The supported entities of each file's ENTITIES section, counted from the files' groups.
const CorpusFile kCorpus[] = {
    {"dxf-parser/arcs-as-splines.dxf", 0, 0, 0, 0},
    {"dxf-parser/blocks2.dxf", -1, 0, 0, 0},
    {"dxf-parser/extendeddata.dxf", 8, 8, 0, 0},
    {"dxf-parser/mleader.dxf", 0, 0, 0, 0},
    {"dxf-parser/polylines.dxf", 12, 0, 0, 12},
    {"dxf-parser/tables.dxf", -1, 0, 0, 0},
    {"ezdxf/6_closed_loop_with_arcs.dxf", 11, 9, 2, 0},
    {"ezdxf/AC1003_LINE_Example.dxf", 22, 13, 9, 0},
    {"ezdxf/Leica_Disto_S910.dxf", 10, 10, 0, 0},
    {"ezdxf/Minimal_DXF_AC1006.dxf", 3, 1, 0, 2},
    {"ezdxf/Minimal_DXF_AC1021.dxf", 0, 0, 0, 0},
    {"ezdxf/POLI-ALL210_12.DXF", 31, 0, 0, 31},
    {"ezdxf/bin_dxf_r12.dxf", 3, 3, 0, 0},
    {"ezdxf/bin_dxf_r14.dxf", 3, 3, 0, 0},
    {"ezdxf/cc_dxflib.dxf", 1, 0, 0, 1},
    {"ezdxf/clockwise_arcs_hatch.dxf", 0, 0, 0, 0},
    {"ezdxf/dimension_in_nested_blocks.dxf", 0, 0, 0, 0},
    {"ezdxf/duplicate_handles.dxf", 111, 111, 0, 0},
    {"ezdxf/empty_handles.dxf", 8, 8, 0, 0},
    {"ezdxf/layout_missing_block_definition.dxf", 0, 0, 0, 0},
    {"ezdxf/r12_blocks_with_no_names.dxf", 0, 0, 0, 0},
    {"ezdxf/recover01.dxf", 1441, 1441, 0, 0},  // every one of its 397 ENTITIES sections
    {"ezdxf/small_r13.dxf", 16, 0, 0, 16},
    {"ezdxf/text.dxf", 47, 47, 0, 0},
    {"ezdxf/text_alignments.dxf", 42, 10, 32, 0},
    {"ezdxf/uncommon.dxf", 22, 19, 2, 1},
    {"ixmilia/diamond-bin.dxf", 12, 12, 0, 0},
    {"ixmilia/i.r12.dxf", 1, 1, 0, 0},
    {"ixmilia/i.r2013.dxf", 1, 1, 0, 0},
    {"ixmilia/i.r9.dxf", 1, 1, 0, 0},
    {"ixmilia/t.r10.dxf", 1, 1, 0, 0},
    {"ixmilia/t.r13.dxf", 1, 1, 0, 0},
    {"ixmilia/t.r2000.dxf", 1, 1, 0, 0},
    {"ixmilia/t.r2010.dxf", 1, 1, 0, 0},
    {"netdxf/Polyline2DTest_0001.dxf", 0, 0, 0, 0},
    // Its polyface and its polygon mesh give no entity.
    {"netdxf/sample_head.dxf", 26, 16, 5, 5},
};

TEST_F(DxfImport, FilesOfOtherProgramsComeInOrFailCleanly) {
  for (const CorpusFile& f : kCorpus) {
    SCOPED_TRACE(f.path);
    const std::string path = testsupport::DataPath(std::string("dxf/") + f.path);
    ASSERT_TRUE(testsupport::Exists(path));
    CRBKCurves drawing;
    platform::ScopedMessageRecorder recorder;
    const int result = drawing.ImportDrawingFile(path);
    if (f.entities < 0) {
      // The import must return 0 and say so once; the counts in the table are not looked at for
      // such a file.
      EXPECT_EQ(result, 0);
      EXPECT_EQ(recorder.messages.size(), 1u);
      // A new drawing already has layer "0". After a failure it is still there, whereas a
      // successful import leaves only the layers of the file.
      EXPECT_EQ(LayerNames(drawing), std::vector<std::string>{"0"});
      continue;
    }
    ASSERT_EQ(result, 1);
    EXPECT_TRUE(recorder.messages.empty());
    // Indexed directly by the entity's kind; the two range assertions in the loop below keep the
    // index inside the array.
    int kinds[KIND_POLYLINE + 1] = {};
    CExtents2D all;
    drawing.GetExtents(all, false);
    for (int i = 0; i < drawing.GetSize(); ++i) {
      CCadEntity* e = drawing.GetAt(i);
      ASSERT_GE(e->GetType(), KIND_LINE);
      ASSERT_LE(e->GetType(), KIND_POLYLINE);
      ++kinds[e->GetType()];
      // Every entity has geometry, lies within the drawing's extents and sits on a layer of the table.
      ASSERT_NE(e->GetPath(0), nullptr);
      const CExtents2D box = e->GetExtents();
      // The boxes are parallel to the axes, so two opposite corners inside the drawing's extents
      // mean that the whole box is inside.
      EXPECT_TRUE(all.ContainsPoint(box.left, box.bottom) && all.ContainsPoint(box.right, box.top)) << i;
      EXPECT_NE(drawing.GetLayerAt(e->GetLayer()), nullptr) << i;
    }
    EXPECT_EQ(drawing.GetSize(), f.entities);
    EXPECT_EQ(kinds[KIND_LINE], f.lines);
    // The table has one number for arcs and circles together, so the two kinds are added before
    // comparing.
    EXPECT_EQ(kinds[KIND_ARC] + kinds[KIND_CIRCLE], f.arcs);
    EXPECT_EQ(kinds[KIND_POLYLINE], f.polylines);
  }
}

TEST_F(DxfImport, TruncatedFilesOfOtherProgramsFailCleanly) {
  for (const CorpusFile& f : kCorpus) {
    // Skips files without an ENTITIES section, which fail even when whole, and files that yield no
    // entity.
    if (f.entities <= 0) continue;
    SCOPED_TRACE(f.path);
    const std::vector<uint8_t> bytes =
        testsupport::ReadBytes(testsupport::DataPath(std::string("dxf/") + f.path));
    // Built from iterators and not from a C string, because the binary files contain zero bytes at
    // which a C string would end.
    const std::string text(bytes.begin(), bytes.end());
    const size_t from = text.find("ENTITIES");
    const size_t to = text.find("ENDSEC", from);
    // One check covers both searches: if "ENTITIES" is not found, the second search starts at npos
    // and returns npos as well.
    ASSERT_NE(to, std::string::npos);
    // The cuts fall inside the section name, leaving "ENTI", halfway through the entities, and
    // inside the closing word, leaving "END". In the last case every entity is complete and only
    // the end is missing.
    for (size_t at : {from + 4, (from + to) / 2, to + 3}) {
      const std::string cut = m_scratch.File("cut.dxf");
      testsupport::WriteBytes(cut,
                              std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<long>(at)));
      CRBKCurves drawing;
      platform::ScopedMessageRecorder recorder;
      EXPECT_EQ(drawing.ImportDrawingFile(cut), 0) << "cut at " << at;
      // Entities read before the cut must not remain in the drawing.
      EXPECT_EQ(drawing.GetSize(), 0);
      EXPECT_EQ(recorder.messages.size(), 1u);
    }
  }
}

// The markers file of the install folder: one layer per snap kind bit, every marker inside -5..5.
TEST_F(DxfImport, InstalledSnapMarkersCoverEverySnapKind) {
  CRBKCurves drawing;
  platform::ScopedMessageRecorder recorder;
  // The file name is appended directly, so InstallFolder has to end with a path separator.
  ASSERT_EQ(drawing.ImportDrawingFile(testsupport::InstallFolder() + "OSMarkers.dxf"), 1);
  EXPECT_TRUE(recorder.messages.empty());
  std::vector<std::string> bits;
  // Seventeen names, from "1" to "65536".
  for (int i = 0; i < 17; ++i) bits.push_back(std::to_string(1 << i));
  // After the snap kinds, the marker of the coordinate origin and those of the drawing aids.
  for (const char* aid : {"ORIGINE", "ORTHO", "POLAR", "RADIAL"}) bits.push_back(aid);
  // The order counts too: the index of a snap layer is its bit number, so "16" sits at index 4 and
  // "8192" at index 13.
  EXPECT_EQ(LayerNames(drawing), bits);
  std::vector<int> perLayer(bits.size(), 0);
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity* e = drawing.GetAt(i);
    // These two must be assertions, since the layer is used as an index into perLayer right after
    // them.
    ASSERT_GE(e->GetLayer(), 0);
    ASSERT_LT(e->GetLayer(), static_cast<int>(bits.size()));
    ++perLayer[e->GetLayer()];
    const CExtents2D box = e->GetExtents();
    EXPECT_GE(box.left, -5.0) << i;
    EXPECT_GE(box.bottom, -5.0) << i;
    EXPECT_LE(box.right, 5.0) << i;
    EXPECT_LE(box.top, 5.0) << i;
    // No marker carries a colour of its own.
    EXPECT_EQ(e->GetColor(), -1) << i;
  }
  // A layer that exists but holds nothing would give a snap kind without a visible marker, so each
  // needs at least one entity.
  for (size_t k = 0; k < bits.size(); ++k) EXPECT_GT(perLayer[k], 0) << bits[k];
}

}  // namespace
