// The DXF reader on small fixtures: line ends, header variables, tables, blocks, each entity kind and
// the bounds the reader keeps on hostile input.
#include <gtest/gtest.h>

#include <cmath>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"
#include "platform/MessageRecorder.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

namespace {

using dxftest::Drawing;
using dxftest::Entities;
using dxftest::File;
using dxftest::Groups;
using dxftest::Load;
using dxftest::Table;
using dxftest::Text;

// The linetype table comes before the layer table, so the layer's "dashed" finds a record and the
// load needs no question. The layer writes that name in lower case, and its colour is negative.
// LineEndsReadTheSame checks what becomes of both, and the scale and cut-file tests reuse the same
// tables.
const Groups kTables = {
    {0, "TABLE"},    {2, "LTYPE"},   {0, "LTYPE"},  {2, "DASHED"}, {70, "0"},     {3, "__ __"},
    {72, "65"},      {73, "2"},      {40, "0.75"},  {49, "0.5"},   {49, "-0.25"}, {0, "ENDTAB"},
    {0, "TABLE"},    {2, "LAYER"},   {0, "LAYER"},  {2, "Walls"},  {70, "1"},     {62, "-3"},
    {6, "dashed"},   {370, "25"},    {0, "ENDTAB"}, {0, "TABLE"},  {2, "STYLE"},  {0, "STYLE"},
    {2, "STANDARD"}, {3, "txt.shx"}, {40, "0"},     {41, "0.8"},   {50, "15"},    {0, "ENDTAB"},
};

// The LINE gives its own colour and no linetype, and the CIRCLE does the reverse, so one load
// shows both the set value and the default. FileWithoutItsEndGroupIsCutShort cuts this text at a
// fixed distance after "ENTITIES", so shortening the first entity can move that cut out of it.
const Groups kEntities = {
    {0, "LINE"}, {8, "Walls"},  {62, "3"},    {10, "1.5"},   {20, "2"}, {30, "0"}, {11, "4"}, {21, "-6.25"},
    {31, "1"},   {0, "CIRCLE"}, {8, "Walls"}, {6, "DASHED"}, {10, "5"}, {20, "3"}, {40, "2"},
};

// Each pass writes the same groups with another line end and expects the same records. A lone "\r"
// has to end a line too, and "\r\n" has to count as one end: an extra empty line would put group
// codes and values out of step.
TEST(DxfReader, LineEndsReadTheSame) {
  for (const char* eol : {"\n", "\r\n", "\r"}) {
    SCOPED_TRACE(testing::PrintToString(std::string(eol)));
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File(kTables, kEntities), eol)), 1);
    const auto ltypes = Table<DxfLtypeRec>(d.h);
    // The size checks are ASSERTs because the lines after them index into the vector. A failed
    // load then ends the test instead of reading past the end.
    ASSERT_EQ(ltypes.size(), 1u);
    EXPECT_EQ(ltypes[0].name, "DASHED");
    EXPECT_EQ(ltypes[0].elementCount, 2);
    // Dash lengths keep their sign, so the gap stays -0.25 and is not folded into a positive
    // length.
    EXPECT_EQ(ltypes[0].dashes[1], -0.25);
    const auto layers = Table<DxfLayerRec>(d.h);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].name, "Walls");
    // Group 62 carries two facts in one number. For -3 the colour is the absolute value 3, and the
    // minus sign switches the layer off, which is the 0 expected in "on" below.
    EXPECT_EQ(layers[0].colour, 3);
    EXPECT_EQ(layers[0].on, 0u);
    EXPECT_EQ(layers[0].flags, 1);
    EXPECT_EQ(layers[0].lineweight, 25);
    // The layer asked for "dashed" and the table holds "DASHED", so equal ids prove that the
    // lookup ignores case.
    EXPECT_EQ(layers[0].ltypeId, ltypes[0].id);
    const auto styles = Table<DxfStyleRec>(d.h);
    ASSERT_EQ(styles.size(), 1u);
    EXPECT_EQ(styles[0].widthFactor, 0.8);
    EXPECT_EQ(styles[0].oblique, 15.0);
    const auto ents = Entities(d.h);
    ASSERT_EQ(ents.size(), 2u);
    const DxfLine& line = std::get<DxfLine>(ents[0].body);
    EXPECT_EQ(line.start.x, 1.5);
    EXPECT_EQ(line.end.y, -6.25);
    EXPECT_EQ(line.end.z, 1.0);
    EXPECT_EQ(ents[0].header.colour, 3);
    EXPECT_EQ(ents[0].header.layerId, layers[0].id);
    // An entity without a group 6 keeps linetype id 0 and does not take over the id of its layer's
    // linetype. The circle names DASHED itself and gets the real id.
    EXPECT_EQ(ents[0].header.ltypeId, 0u);
    EXPECT_EQ(ents[1].header.ltypeId, ltypes[0].id);
    EXPECT_EQ(std::get<DxfCircle>(ents[1].body).radius, 2.0);
    // This file has no header variables, and a completed load still leaves both sizes at 1.0.
    // RefusedFiles expects 0.0 for the scale, so the default comes from the load and not from
    // creating the drawing.
    EXPECT_EQ(DxfDrawingGetLtScale(d.h), 1.0);
    EXPECT_EQ(DxfDrawingGetArrowSize(d.h), 1.0);
  }
}

TEST(DxfReader, LinetypeScaleOfTheHeaderScalesDashes) {
  struct Case {
    const char* scale;
    double factor;
  };
  for (const Case c : {Case{"2.0", 2.0}, Case{"0", 1.0}, Case{"-1", 1.0}}) {
    SCOPED_TRACE(c.scale);
    Drawing d;
    // The scale stands between other variables, so the reader has to match each value to the name
    // before it. $DIMASZ uses the same group code 40 as $LTSCALE and must not overwrite it, and
    // the lone coordinate of $EXTMIN must not upset the load.
    const Groups header = {{9, "$ACADVER"}, {1, "AC1009"}, {9, "$LTSCALE"}, {40, c.scale},
                           {9, "$DIMASZ"},  {40, "0.18"},  {9, "$EXTMIN"},  {10, "0"}};
    ASSERT_EQ(Load(d.h, Text(File(kTables, {}, header))), 1);
    const auto ltypes = Table<DxfLtypeRec>(d.h);
    ASSERT_EQ(ltypes.size(), 1u);
    EXPECT_DOUBLE_EQ(ltypes[0].dashes[0], 0.5 * c.factor);
    EXPECT_DOUBLE_EQ(ltypes[0].dashes[1], -0.25 * c.factor);
    EXPECT_DOUBLE_EQ(ltypes[0].patternLength, 0.75 * c.factor);
    EXPECT_DOUBLE_EQ(DxfDrawingGetArrowSize(d.h), 0.18);
  }
}

// The layer names a linetype although the file has no linetype table. The reader supplies the
// solid one itself, so the expected name is "Continuous" in the reader's spelling and not the
// "CONTINUOUS" of the file.
TEST(DxfReader, LayersBeforeLinetypesGetContinuous) {
  Drawing d;
  const Groups tables = {{0, "TABLE"}, {2, "LAYER"},      {0, "LAYER"}, {2, "0"},
                         {62, "7"},    {6, "CONTINUOUS"}, {0, "ENDTAB"}};
  ASSERT_EQ(Load(d.h, Text(File(tables, {}))), 1);
  const auto ltypes = Table<DxfLtypeRec>(d.h);
  ASSERT_EQ(ltypes.size(), 1u);
  EXPECT_EQ(ltypes[0].name, "Continuous");
  EXPECT_EQ(ltypes[0].description, "Solid line");
  // 16 is the first id given out in a drawing. Lower values stay free, and 0 stands for "none" in
  // the layer and linetype references of these tests.
  EXPECT_EQ(ltypes[0].id, 16u);
  const auto layers = Table<DxfLayerRec>(d.h);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].ltypeId, 16u);
}

// The linetype name holds printf conversions on purpose. The message must show them letter by
// letter, because a name used as a format string would read arguments that do not exist.
TEST(DxfReader, MissingLinetypeAsksWithTheNameAsText) {
  const Groups tables = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"},      {2, "A"},     {6, "Gone%s%n"},
                         {0, "LAYER"}, {2, "B"},     {6, "Continuous"}, {0, "ENDTAB"}};
  const std::string text = Text(File(tables, {{0, "LINE"}, {8, "A"}}));
  {
    Drawing d;
    platform::ScopedMessageRecorder rec;
    // The answer is queued before the load, because the question comes up in the middle of it and
    // the recorder has to reply at once.
    rec.QueueAnswer(platform::IDNO);
    EXPECT_EQ(Load(d.h, text), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "DXF: LineType 'Gone%s%n' not found.\n\nContinue?");
    EXPECT_EQ(rec.messages[0].buttons, platform::MsgButtons::YesNo);
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
    // The one linetype is "Continuous". Layer B, which asks for it, is not reached after the No,
    // so the record was made before the question for layer A was answered.
    EXPECT_EQ(Table<DxfLtypeRec>(d.h).size(), 1u);  // what was added stays
    // Layer A is not stored with a missing linetype: the No ends the load before the record is
    // added, and the entities section is not read either.
    EXPECT_TRUE(Table<DxfLayerRec>(d.h).empty());
    EXPECT_TRUE(Entities(d.h).empty());
  }
  {
    Drawing d;
    platform::ScopedMessageRecorder rec;
    rec.QueueAnswer(platform::IDYES);
    EXPECT_EQ(Load(d.h, text), 1);
    const auto layers = Table<DxfLayerRec>(d.h);
    ASSERT_EQ(layers.size(), 2u);
    // After a Yes the layer is kept and falls back to the solid linetype, so the reference is a
    // valid id and not 0.
    EXPECT_EQ(layers[0].ltypeId, 16u);  // "Continuous"
    EXPECT_EQ(Entities(d.h).size(), 1u);
  }
}

// A dimension style refers to a text style, so without "Standard" in the drawing the record is
// left out while the load still returns 1. With it, the values of the file overlay a full set of
// defaults.
TEST(DxfReader, DimensionStylesNeedTheStandardTextStyle) {
  const Groups dimstyles = {{0, "TABLE"}, {2, "DIMSTYLE"}, {0, "DIMSTYLE"}, {2, "ISO"},
                            {41, "3.5"},  {77, "1"},       {278, "44"},     {5, "ARROW"},
                            {6, "DOT"},   {176, "2"},      {0, "ENDTAB"}};
  for (const bool standard : {false, true}) {
    Groups tables = dimstyles;
    // The STYLE table has to go in front. Tables are read in file order, and the dimension style
    // looks for its text style while it is being read.
    if (standard)
      tables.insert(tables.begin(),
                    {{0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "Standard"}, {0, "ENDTAB"}});
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File(tables, {}))), 1);
    const auto dims = Table<DxfDimStyleRec>(d.h);
    ASSERT_EQ(dims.size(), standard ? 1u : 0u);
    // Without the text style there is no record, and dims[0] below would be out of range.
    if (!standard) continue;
    const DxfDimStyleRec& s = dims[0];
    EXPECT_EQ(s.textStyleId, 16u);
    // The variables lie in arrays by row, not by group code. DxfDimRealRow and DxfDimIntRow turn a
    // code such as 41 or 77 into its row, so the tests do not depend on the order of the rows.
    EXPECT_EQ(s.vars.reals[DxfDimRealRow(41)], 3.5);
    EXPECT_EQ(s.vars.reals[DxfDimRealRow(140)], 5.0);   // default text height
    EXPECT_EQ(s.vars.reals[DxfDimRealRow(143)], 25.4);  // default alternate scale
    EXPECT_EQ(s.vars.ints[DxfDimIntRow(77)], 1);
    EXPECT_EQ(s.vars.ints[DxfDimIntRow(278)], 46);  // never read from the file
    EXPECT_EQ(s.vars.ints[DxfDimIntRow(371)], -2);
    // Group 5 held "ARROW" in the file, yet the arrow block stays empty. Group 6 does set the
    // first arrow, and the second, which the file does not give, keeps its default.
    EXPECT_EQ(s.arrowBlock, "");
    EXPECT_EQ(s.arrow1, "DOT");
    EXPECT_EQ(s.arrow2, "CLOSEDFILLED");
    EXPECT_EQ(s.dimLineColour, 2);
  }
}

TEST(DxfReader, BlocksAndInserts) {
  // "Empty" has no entities, repeats its name in group 3 and is followed by a group 8 after
  // ENDBLK, none of which may leak into the next block. "Door" leaves out its layer and flags and
  // must still be accepted.
  const Groups blocks = {{0, "BLOCK"}, {8, "0"},      {2, "Empty"}, {70, "0"},    {10, "1"},    {20, "2"},
                         {3, "Empty"}, {0, "ENDBLK"}, {8, "0"},     {0, "BLOCK"}, {2, "Door"},  {10, "5"},
                         {0, "LINE"},  {10, "1"},     {0, "ARC"},   {40, "1"},    {0, "ENDBLK"}};
  const Groups entities = {{0, "INSERT"}, {2, "door"}, {10, "3"}, {41, "2"}, {0, "INSERT"}, {2, "Window"}};
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File({}, entities, {}, blocks))), 1);
  const auto blockRecs = dxftest::Blocks(d.h);
  ASSERT_EQ(blockRecs.size(), 2u);
  EXPECT_EQ(blockRecs[0].name, "Empty");
  EXPECT_EQ(blockRecs[0].base.y, 2.0);
  // Passing a block name lists the entities of that block, while the call without a name lists
  // those of the drawing itself.
  EXPECT_TRUE(Entities(d.h, "Empty").empty());
  const auto door = Entities(d.h, "Door");
  ASSERT_EQ(door.size(), 2u);
  EXPECT_EQ(door[0].header.kind, DXF_ENT_LINE);
  EXPECT_EQ(door[0].header.inBlock, 1u);
  EXPECT_EQ(door[1].header.kind, DXF_ENT_ARC);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 2u);
  EXPECT_EQ(ents[0].header.inBlock, 0u);
  // The INSERT wrote "door" and the block is "Door", so block names match without regard to case
  // as well.
  EXPECT_EQ(std::get<DxfInsert>(ents[0].body).blockId, blockRecs[1].id);
  EXPECT_EQ(std::get<DxfInsert>(ents[0].body).xScale, 2.0);
  // Group 42 is absent here, and a scale that is not given stays 1.0 and is not copied from the x
  // scale of 2.
  EXPECT_EQ(std::get<DxfInsert>(ents[0].body).yScale, 1.0);
  // An INSERT of a block that does not exist is kept. It carries a marker in place of the id, and
  // its name remains so that it can still be told which block was meant.
  EXPECT_EQ(std::get<DxfInsert>(ents[1].body).blockId, DXF_BLOCK_UNRESOLVED);
  EXPECT_EQ(std::get<DxfInsert>(ents[1].body).blockName, "Window");
}

// Four entity kinds give a vertex list, and in each the vertex read last lands at index 0. Code
// that needs file order has to walk from nVertices - 1 down to 0, as the helper in
// MeshesBecomeTheirOutlines does.
TEST(DxfReader, PolylineKindsStoreTheirVerticesLastFirst) {
  const Groups entities = {
      {0, "POLYLINE"}, {66, "1"}, {70, "1"},     {0, "VERTEX"},     {10, "1"},   {20, "0"},     {42, "0.5"},
      {0, "VERTEX"},   {10, "2"}, {20, "0"},     {0, "VERTEX"},     {10, "9"},   {70, "16"},    {0, "VERTEX"},
      {10, "3"},       {20, "0"}, {0, "SEQEND"}, {0, "LWPOLYLINE"}, {43, "0.1"}, {10, "0"},     {20, "0"},
      {42, "1"},       {10, "4"}, {20, "5"},     {0, "3DFACE"},     {10, "0"},   {20, "0"},     {11, "1"},
      {21, "0"},       {12, "1"}, {22, "1"},     {32, "7"},         {70, "1"},   {0, "LEADER"}, {72, "1"},
      {10, "1"},       {20, "1"}, {10, "2"},     {20, "3"},         {1040, "9"}, {1040, "2.5"},
  };
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File({}, entities))), 1);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 4u);
  const DxfPolyline& p = std::get<DxfPolyline>(ents[0].body);
  ASSERT_EQ(p.nVertices, 3u);  // the vertex with flags 16 is dropped
  EXPECT_EQ(p.vertices[0].x, 3.0);
  EXPECT_EQ(p.vertices[1].x, 2.0);
  EXPECT_EQ(p.vertices[2].x, 1.0);
  // The bulge of 0.5 belongs to the first vertex of the file, so after the reversal it is found at
  // the last index, together with x = 1.
  EXPECT_EQ(p.vertices[2].bulge, 0.5);
  EXPECT_EQ(p.flags, 1);
  const DxfPolyline& lw = std::get<DxfPolyline>(ents[1].body);
  // An LWPOLYLINE is stored as the same kind as a POLYLINE. Its vertices are plain 10/20 pairs: a
  // new 10 starts a vertex, and the 42 in between belongs to the vertex already begun.
  EXPECT_EQ(ents[1].header.kind, DXF_ENT_POLYLINE);
  EXPECT_EQ(ents[1].header.constWidth, 0.1);
  ASSERT_EQ(lw.nVertices, 2u);
  EXPECT_EQ(lw.vertices[0].y, 5.0);
  EXPECT_EQ(lw.vertices[1].bulge, 1.0);
  const DxfPolyline& face = std::get<DxfPolyline>(ents[2].body);
  ASSERT_EQ(face.nVertices, 3u);  // only the corners read, flags or not
  // The z of 7 was given in group 32, for the third corner. As the last corner read it is vertex
  // 0. No fourth corner is made up when group 13 is missing.
  EXPECT_EQ(face.vertices[0].z, 7.0);
  EXPECT_EQ(face.flags, 1) << "a face is closed";
  const DxfLeader& leader = std::get<DxfLeader>(ents[3].body);
  ASSERT_EQ(leader.nVertices, 2u);
  EXPECT_EQ(leader.vertices[0].y, 3.0);
  // Group 1040 occurs twice, with 9 and then 2.5, and the later value stands.
  EXPECT_EQ(leader.arrowSize, 2.5);
  EXPECT_EQ(leader.pathType, 1u);
}

// An extrusion of (0, 0, -1) means the plane is seen from behind. The reader turns such entities
// over to the normal (0, 0, 1) by negating x, so later code can ignore the case. Lines keep their
// coordinates, because DXF gives their end points in world coordinates.
TEST(DxfReader, DownwardExtrusionsAreMirrored) {
  const Groups down = {{210, "0"}, {220, "0"}, {230, "-1"}};
  // The extrusion is appended after the geometry, so when it arrives the points and angles have
  // already been read, and the mirroring has to work on those values.
  const auto with = [&](Groups g) {
    g.insert(g.end(), down.begin(), down.end());
    return g;
  };
  Groups entities;
  for (const Groups& g : {with({{0, "CIRCLE"}, {10, "5"}, {20, "3"}, {40, "1"}}),
                          with({{0, "ARC"}, {10, "5"}, {20, "3"}, {40, "1"}, {50, "10"}, {51, "80"}}),
                          with({{0, "LINE"}, {10, "5"}, {20, "3"}, {11, "6"}}),
                          with({{0, "INSERT"}, {2, "X"}, {10, "5"}, {41, "2"}, {50, "30"}}),
                          with({{0, "ARC"}, {10, "1"}, {40, "1"}, {50, "200"}, {51, "350"}})})
    entities.insert(entities.end(), g.begin(), g.end());
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File({}, entities))), 1);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 5u);
  for (const auto& e : ents) EXPECT_EQ(e.header.extrusion.z, 1.0);
  EXPECT_EQ(std::get<DxfCircle>(ents[0].body).centre.x, -5.0);
  EXPECT_EQ(std::get<DxfCircle>(ents[0].body).centre.y, 3.0);
  const DxfArc& arc = std::get<DxfArc>(ents[1].body);
  EXPECT_EQ(arc.centre.x, -5.0);
  // Mirroring sends an angle a to 180 - a and reverses the direction, so start and end change
  // places: the arc from 10 to 80 becomes 180 - 80 = 100 to 180 - 10 = 170.
  EXPECT_DOUBLE_EQ(arc.startAngle, 100.0);
  EXPECT_DOUBLE_EQ(arc.endAngle, 170.0);
  EXPECT_EQ(std::get<DxfLine>(ents[2].body).start.x, 5.0);
  const DxfInsert& ins = std::get<DxfInsert>(ents[3].body);
  EXPECT_EQ(ins.insertion.x, -5.0);
  // An INSERT is mirrored in three values at once: x of the insertion point, the x scale and the
  // rotation. Changing one without the others would put the block in the wrong place or leave it
  // unmirrored.
  EXPECT_EQ(ins.xScale, -2.0);
  EXPECT_EQ(ins.rotation, -30.0);
  const DxfArc& wrapped = std::get<DxfArc>(ents[4].body);
  // For the arc from 200 to 350 the same rule gives -170 and -20, which are brought into the range
  // of a full turn as 190 and 340.
  EXPECT_DOUBLE_EQ(wrapped.startAngle, 190.0);
  EXPECT_DOUBLE_EQ(wrapped.endAngle, 340.0);
}

// MTEXT can give its angle as a rotation in group 50 or as a direction in groups 11 and 21, and
// whichever comes later in the file counts. The two MTEXTs hold the same kinds of group in
// opposite order.
TEST(DxfReader, TextsAndMtexts) {
  const std::string part3(250, 'x'), part1(100, 'y');
  const Groups entities = {
      {0, "MTEXT"}, {3, part3},      {1, part1},   {71, "5"},      {50, "0.5"}, {11, "1"},
      {21, "0"},    {7, "Standard"}, {0, "MTEXT"}, {11, "0"},      {21, "1"},   {50, "0.25"},
      {71, "12"},   {1, "a"},        {0, "TEXT"},  {1, "Hi"},      {72, "258"}, {73, "3"},
      {10, "2"},    {11, "4"},       {41, "0.5"},  {7, "Missing"},
  };
  const Groups tables = {{0, "TABLE"}, {2, "STYLE"}, {0, "STYLE"}, {2, "STANDARD"}, {0, "ENDTAB"}};
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File(tables, entities))), 1);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 3u);
  const DxfText& m = std::get<DxfText>(ents[0].body);
  EXPECT_EQ(ents[0].header.kind, DXF_ENT_MTEXT);
  // Long texts arrive in pieces: group 3 holds the leading ones and group 1 the last. They are
  // joined in file order without a separator, here 250 + 100 characters.
  EXPECT_EQ(m.text, part3 + part1);
  EXPECT_EQ(m.justification, 0x0201);  // middle centre
  EXPECT_EQ(m.rotation, 0.0);          // the direction came after the rotation
  EXPECT_EQ(m.alignment.x, 1.0);
  EXPECT_EQ(m.styleId, 16u);
  const DxfText& m2 = std::get<DxfText>(ents[1].body);
  EXPECT_EQ(m2.rotation, 0.25);
  // The direction (0, 1) was read first, and the later rotation replaces it, so its y of 1 is gone
  // as well.
  EXPECT_EQ(m2.alignment.y, 0.0);
  EXPECT_EQ(m2.justification, 0);  // attachment 12 leaves it
  const DxfText& t = std::get<DxfText>(ents[2].body);
  // The low byte is the horizontal and the high byte the vertical justification. 258 is 0x0102 and
  // contributes its low byte 2, and group 73 puts its 3 in the high byte, giving 0x0302.
  EXPECT_EQ(t.justification, 0x0302);
  EXPECT_EQ(t.alignment.x, 4.0);
  EXPECT_EQ(t.widthFactor, 0.5);
  // A text style that is not in the table gives id 0 and the text is kept, without the question
  // that a layer with a missing linetype raises.
  EXPECT_EQ(t.styleId, 0u);
}

// The HATCH carries a group 10 of its own, which must not change the line before it or the one
// after it. The VIEWPORT has no groups at all, so the next entity begins straight after its name.
TEST(DxfReader, UnknownEntitiesArePassedOver) {
  const Groups entities = {{0, "LINE"}, {10, "1"},       {0, "HATCH"},  {10, "9"}, {0, "LINE"},
                           {10, "2"},   {0, "VIEWPORT"}, {0, "CIRCLE"}, {40, "3"}};
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File({}, entities))), 1);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 3u);
  EXPECT_EQ(std::get<DxfLine>(ents[0].body).start.x, 1.0);
  EXPECT_EQ(std::get<DxfLine>(ents[1].body).start.x, 2.0);
  EXPECT_EQ(std::get<DxfCircle>(ents[2].body).radius, 3.0);
}

TEST(DxfReader, SplinesAndDimensions) {
  const Groups tables = {{0, "TABLE"}, {2, "STYLE"},    {0, "STYLE"},    {2, "STANDARD"}, {0, "ENDTAB"},
                         {0, "TABLE"}, {2, "DIMSTYLE"}, {0, "DIMSTYLE"}, {2, "ISO"},      {0, "ENDTAB"}};
  // The spline gives no counts, so they must come from the groups themselves. In the dimension,
  // the 1070 before "DSTYLE" and the 1040 after the pair 176, 5 are strays. The others alternate
  // between a variable's code and its value: in 75, 3, 3, "mm" the first 3 is the value of 75 and
  // the second is a code.
  const Groups entities = {
      {0, "SPLINE"},    {71, "3"},      {40, "0"},    {40, "1"},        {10, "1"},     {20, "2"},
      {30, "3"},        {10, "4"},      {20, "5"},    {11, "7"},        {12, "1"},     {22, "0"},
      {0, "DIMENSION"}, {2, "*D12"},    {3, "iso"},   {1, "<>"},        {70, "1"},     {13, "1"},
      {14, "5"},        {1001, "ACAD"}, {1070, "77"}, {1000, "DSTYLE"}, {1002, "{"},   {1070, "41"},
      {1040, "4.5"},    {1070, "77"},   {1070, "1"},  {1070, "75"},     {1070, "3"},   {1070, "3"},
      {1000, "mm"},     {1070, "176"},  {1070, "5"},  {1040, "8"},      {1070, "278"}, {1070, "44"},
      {1002, "}"},
  };
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File(tables, entities))), 1);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 2u);
  const DxfSpline& s = std::get<DxfSpline>(ents[0].body);
  EXPECT_EQ(s.knotTol, 1e-7);
  EXPECT_EQ(s.controlTol, 1e-7);
  EXPECT_EQ(s.fitTol, 1e-7);
  ASSERT_EQ(s.nControl, 2u);
  // Control points and knots are also stored last first, so index 0 is the point (4, 5). That
  // point has no group 30, and the z of 3 from the point before must not carry over to it.
  EXPECT_EQ(s.control[0].x, 4.0);
  EXPECT_EQ(s.control[0].z, 0.0);  // a 20 clears the z
  EXPECT_EQ(s.control[1].z, 3.0);
  ASSERT_EQ(s.nKnots, 2u);
  EXPECT_EQ(s.knots[0], 1.0);
  EXPECT_EQ(s.nFit, 1u);
  EXPECT_EQ(s.degree, 3);
  EXPECT_EQ(s.startTangent.x, 1.0);

  const DxfDimension& dim = std::get<DxfDimension>(ents[1].body);
  // "*D12" raised the number to 12; the block made for the dimension took 13.
  EXPECT_EQ(DxfDrawingGetLastDimBlock(d.h), 13u);
  // "iso" finds the style "ISO". The text style before it takes 16, the first id, and the
  // dimension style takes the next.
  EXPECT_EQ(dim.dimStyleId, 17u);
  // "*D12" is not defined in the file, so the name is not kept. The dimension points to a newly
  // made block instead, which is looked up at the end of this test.
  EXPECT_EQ(dim.blockName, "");
  EXPECT_EQ(dim.text, "<>");
  EXPECT_EQ(dim.def14.x, 5.0);
  EXPECT_EQ(dim.vars.reals[DxfDimRealRow(41)], 4.5);
  EXPECT_EQ(dim.vars.ints[DxfDimIntRow(77)], 1);
  EXPECT_EQ(dim.vars.ints[DxfDimIntRow(75)], 1);  // flags become 0 or 1
  EXPECT_EQ(dim.textSuffix, "mm");
  EXPECT_EQ(dim.dimLineColour, 5);
  // The present array tells overrides apart from defaults. Six entries come first, then one for
  // each real row, then the integer rows, which is why the indexes below add 6 and DXF_DIM_REALS.
  EXPECT_EQ(dim.present[0], 1);
  EXPECT_EQ(dim.present[1], 1);
  EXPECT_EQ(dim.present[6 + DxfDimRealRow(41)], 1);
  // The file does give a value for 278, but it is not taken as an override, in line with the
  // dimension style table, where it is not read either. 73 does not occur in the file at all.
  EXPECT_EQ(dim.present[6 + DXF_DIM_REALS + DxfDimIntRow(278)], 0);
  EXPECT_EQ(dim.present[6 + DXF_DIM_REALS + DxfDimIntRow(73)], 0);
  // Its block did not resolve: the drawing made "*D13" for it.
  DxfBlockRec b;
  b.name = "*D13";
  EXPECT_EQ(DxfDrawingGetBlock(d.h, DXF_SEEK_BYNAME, b), dim.blockId);
}

// The first "Holes" makes the layer, with colour 7 and no linetype, and "HOLES" then finds it
// without regard to case. The third point names no layer, so it keeps id 0 and creates nothing.
TEST(DxfReader, EntitiesOnUnknownLayersCreateThem) {
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File({}, {{0, "POINT"}, {8, "Holes"}, {0, "POINT"}, {8, "HOLES"}, {0, "POINT"}}))),
            1);
  const auto layers = Table<DxfLayerRec>(d.h);
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].name, "Holes");
  EXPECT_EQ(layers[0].colour, 7);
  EXPECT_EQ(layers[0].ltypeId, 0u);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 3u);
  EXPECT_EQ(ents[1].header.layerId, layers[0].id);
  EXPECT_EQ(ents[2].header.layerId, 0u);
}

// Texts are stored as UTF-8 whatever the file uses. From AC1021 on the bytes are taken as UTF-8,
// before that as Windows-1252, where 0x80 is the euro sign. The layer made for the point shows the
// converted name.
TEST(DxfReader, TextEncodingFollowsTheVersion) {
  struct Case {
    const char* version;
    std::string name;
    std::string expected;
  };
  const Case cases[] = {
      {"AC1015", "Mur\xE8", "Mur\xC3\xA8"},
      {"AC1021", "Mur\xC3\xA8", "Mur\xC3\xA8"},
      {"AC1021", "Mur\xE8", "Mur\xC3\xA8"},  // not UTF-8 after all
      {"AC1015", "\x80", "\xE2\x82\xAC"},
  };
  for (const Case& c : cases) {
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File({}, {{0, "POINT"}, {8, c.name}}, {{9, "$ACADVER"}, {1, c.version}}))), 1);
    const auto layers = Table<DxfLayerRec>(d.h);
    ASSERT_EQ(layers.size(), 1u);
    EXPECT_EQ(layers[0].name, c.expected) << c.version;
  }
}

TEST(DxfReader, BoundsOnHostileInput) {
  // A line over 2047 characters keeps them and passes over the rest.
  {
    Drawing d;
    const std::string longText(5000, 'q');
    ASSERT_EQ(Load(d.h, Text(File({}, {{0, "TEXT"}, {1, longText}, {40, "2.5"}}))), 1);
    const auto ents = Entities(d.h);
    ASSERT_EQ(ents.size(), 1u);
    EXPECT_EQ(std::get<DxfText>(ents[0].body).text, std::string(2047, 'q'));
    // The height follows the overlong line. It comes out right only if the rest of that line was
    // skipped and not read as the next group.
    EXPECT_EQ(std::get<DxfText>(ents[0].body).height, 2.5);
  }
  // A 31st dash length is dropped and the count clamped.
  {
    Groups lt = {{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "Many"}, {73, "40"}};
    // The lengths count up from 1, so the value tells which group it came from: index 29 must hold
    // 30, and the lengths 31 to 35 are dropped. The count of 40 from group 73 is limited to the
    // same 30.
    for (int i = 0; i < 35; ++i) lt.push_back({49, std::to_string(i + 1)});
    lt.push_back({0, "ENDTAB"});
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File(lt, {}))), 1);
    const auto ltypes = Table<DxfLtypeRec>(d.h);
    ASSERT_EQ(ltypes.size(), 1u);
    EXPECT_EQ(ltypes[0].elementCount, 30);
    EXPECT_EQ(ltypes[0].dashes[29], 30.0);
  }
  // Files cut anywhere end the load without a hang.
  const std::string whole = Text(File(kTables, kEntities));
  // The result is left unchecked, since it depends on where the cut falls. What counts is that the
  // load returns from cuts in the middle of a code, a value or a table, and from the empty file at
  // 0.
  for (size_t cut = 0; cut < whole.size(); cut += 7) {
    Drawing d;
    Load(d.h, whole.substr(0, cut));
  }
}

TEST(DxfReader, RefusedFiles) {
  testsupport::ScratchFolder folder;
  {
    Drawing d;
    platform::ScopedMessageRecorder rec;
    EXPECT_EQ(DxfLoadFile(d.h, 0, folder.File("missing.dxf"), nullptr), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text, "Impossible to open file " + folder.File("missing.dxf"));
    EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);
  }
  // The binary form: 22 bytes of sentinel ending in this text, then binary groups.
  const std::string binary = std::string(8, 'X') + std::string("Binary DXF\r\n\x1a\0\0SECTION", 22);
  // Besides the binary form, this tries groups that begin with an entity outside a section, and an
  // empty file. The binary text is built with an explicit length because it contains zero bytes,
  // at which a plain literal would end.
  for (const std::string& text : {binary, std::string("0\nLINE\n10\n1\n0\nEOF\n"), std::string()}) {
    Drawing d;
    EXPECT_EQ(Load(d.h, text), 0);
    EXPECT_EQ(DxfDrawingGetLtScale(d.h), 0.0);  // the drawing is left as it was
    EXPECT_TRUE(Entities(d.h).empty());
  }
  Drawing d;
  // A null drawing and an empty path both return 0 before anything is read.
  EXPECT_EQ(DxfLoadFile(HDXFDRAWING{}, 0, folder.File("x.dxf"), nullptr), 0);
  EXPECT_EQ(DxfLoadFile(d.h, 0, "", nullptr), 0);
}

// A block id other than 0 sends the entities of the file into that block, so the block has to
// exist before the load. The other tests that call DxfLoadFile pass 0, which means the drawing's
// own list.
TEST(DxfReader, EntitiesIntoAGivenBlockAndProgress) {
  Drawing d;
  DxfBlockRec b;
  b.name = "Target";
  const uint32_t id = DxfDrawingAddBlock(d.h, b);
  platform::ScopedMessageRecorder rec;
  auto progress = rec.CreateProgress("load", platform::ProgressKind::Loading);
  testsupport::ScratchFolder folder;
  Groups entities;
  for (int i = 0; i < 200; ++i) entities.push_back({0, "POINT"}), entities.push_back({10, std::to_string(i)});
  testsupport::WriteText(folder.File("a.dxf"), Text(File({}, entities)));
  ASSERT_EQ(DxfLoadFile(d.h, id, folder.File("a.dxf"), progress.get()), 1);
  EXPECT_TRUE(Entities(d.h).empty());
  EXPECT_EQ(Entities(d.h, "Target").size(), 200u);
  ASSERT_GE(rec.progressPositions.size(), 3u);
  EXPECT_EQ(rec.progressPositions.front(), std::make_pair(0LL, 100LL));
  EXPECT_EQ(rec.progressPositions.back(), std::make_pair(100LL, 100LL));
  // Positions must rise strictly: a step that would report the same percentage again is not sent.
  // With at least three entries there is also one between the first 0 and the final 100.
  for (size_t i = 1; i < rec.progressPositions.size(); ++i)
    EXPECT_GT(rec.progressPositions[i].first, rec.progressPositions[i - 1].first);
}

}  // namespace

namespace {

// A BLOCKS section of n blocks "B0".."B<n-1>", each holding one LINE from (i, 0) to (i, 1) on layer "0".
Groups NumberedBlocks(uint32_t n) {
  Groups g;
  for (uint32_t i = 0; i < n; ++i) {
    const std::string x = std::to_string(i);
    g.insert(g.end(), {{0, "BLOCK"},
                       {8, "0"},
                       {2, "B" + x},
                       {70, "0"},
                       {10, "0"},
                       {20, "0"},
                       {0, "LINE"},
                       {8, "0"},
                       {10, x},
                       {20, "0"},
                       {11, x},
                       {21, "1"},
                       {0, "ENDBLK"}});
  }
  return g;
}

}  // namespace

TEST(DxfReader, BlocksBeyondOldLimitsAreKeptAndRefusedOnesCounted) {
  // 324 blocks: every one is a block, its line stays in it, and the ENTITIES list holds the INSERT only.
  {
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File({}, {{0, "INSERT"}, {2, "B300"}, {10, "7"}}, {}, NumberedBlocks(324)))), 1);
    EXPECT_EQ(dxftest::Blocks(d.h).size(), 324u);
    const auto ents = Entities(d.h);
    ASSERT_EQ(ents.size(), 1u);
    EXPECT_NE(std::get<DxfInsert>(ents[0].body).blockId, DXF_BLOCK_UNRESOLVED);
    // 256 is the first index that does not fit in eight bits. If it were cut to a byte, this
    // lookup would show the line of block 0, whose x is 0.
    EXPECT_EQ(std::get<DxfLine>(Entities(d.h, "B256")[0].body).start.x, 256.0);
    EXPECT_FALSE(DxfDrawingGetLosses(d.h).Any());
  }
  // Past the table's capacity, and a repeated name: each refused block is counted once and its entities
  // lie in the ENTITIES list flagged as in a block.
  {
    // The two blocks past the capacity and the second "B0" make the three losses expected below.
    // The repeated name is refused and does not replace or extend the first "B0".
    Groups blocks = NumberedBlocks(DXF_MAX_BLOCKS + 2);
    const Groups again = NumberedBlocks(1);
    blocks.insert(blocks.end(), again.begin(), again.end());
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File({}, {{0, "POINT"}}, {}, blocks))), 1);
    EXPECT_EQ(dxftest::Blocks(d.h).size(), DXF_MAX_BLOCKS);
    EXPECT_EQ(DxfDrawingGetLosses(d.h).blocks, 3u);
    const auto ents = Entities(d.h);
    ASSERT_EQ(ents.size(), 4u);
    for (size_t i = 0; i < 3; ++i) EXPECT_EQ(ents[i].header.inBlock, 1u) << i;
    EXPECT_EQ(ents[3].header.inBlock, 0u);
    // The refused blocks' lines come in file order ahead of the POINT. The first refused block has
    // the number DXF_MAX_BLOCKS, and its line carries that number as x.
    EXPECT_EQ(std::get<DxfLine>(ents[0].body).start.x, static_cast<double>(DXF_MAX_BLOCKS));
  }
}

TEST(DxfReader, EntitiesStayOnTheirOwnLayers) {
  // 200 layers, one line on each: every line on its own layer.
  {
    Groups entities;
    for (int i = 0; i < 200; ++i)
      entities.insert(entities.end(), {{0, "LINE"}, {8, "L" + std::to_string(i)}, {10, "0"}, {11, "1"}});
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File({}, entities))), 1);
    const auto layers = Table<DxfLayerRec>(d.h);
    ASSERT_EQ(layers.size(), 200u);
    const auto ents = Entities(d.h);
    ASSERT_EQ(ents.size(), 200u);
    // Layers are created in the order in which the entities name them, so the entity and the layer
    // at the same index belong together.
    for (int i = 0; i < 200; ++i) EXPECT_EQ(ents[i].header.layerId, layers[i].id) << i;
  }
  // Past the table's capacity an entity is left out and counted, never put on another layer.
  {
    Groups entities;
    for (uint32_t i = 0; i < DXF_MAX_LAYERS + 3; ++i)
      entities.insert(entities.end(), {{0, "POINT"}, {8, "L" + std::to_string(i)}});
    // "L0" is named once more when the table is full. It already exists, so this point is kept,
    // which gives DXF_MAX_LAYERS + 1 entities while the three on refused layers are missing.
    entities.insert(entities.end(), {{0, "POINT"}, {8, "L0"}});
    Drawing d;
    ASSERT_EQ(Load(d.h, Text(File({}, entities))), 1);
    EXPECT_EQ(DxfDrawingGetLosses(d.h).entities, 3u);
    EXPECT_EQ(DxfDrawingGetLosses(d.h).blocks, 0u);
    const auto ents = Entities(d.h);
    ASSERT_EQ(ents.size(), DXF_MAX_LAYERS + 1);
    for (const auto& e : ents) EXPECT_NE(e.header.layerId, 0u);
  }
}

TEST(DxfReader, FileWithoutItsEndGroupIsCutShort) {
  const std::string whole = Text(File(kTables, kEntities));
  // Searching from the end finds the closing group itself, together with its code line, so cutting
  // here removes the whole group and leaves every section complete.
  const size_t eof = whole.rfind("0\nEOF");
  ASSERT_NE(eof, std::string::npos);
  struct Case {
    size_t length;
    int result;
    DxfLoadStatus status;
  };
  const size_t entities = whole.find("ENTITIES");
  const Case cases[] = {
      {whole.size(), 1, DxfLoadStatus::ok},
      {eof, 0, DxfLoadStatus::cutShort},                       // after the last ENDSEC
      {eof - 8, 0, DxfLoadStatus::cutShort},                   // inside the ENDSEC
      {entities + 40, 0, DxfLoadStatus::cutShort},             // inside the first entity
      {whole.find("LAYER"), 0, DxfLoadStatus::cutShort},       // inside the tables
      {whole.find("SECTION") + 3, 0, DxfLoadStatus::refused},  // no section read
  };
  for (const Case& c : cases) {
    Drawing d;
    testsupport::ScratchFolder folder;
    testsupport::WriteText(folder.File("cut.dxf"), whole.substr(0, c.length));
    platform::ScopedMessageRecorder rec;
    DxfLoadStatus status = DxfLoadStatus::ok;
    EXPECT_EQ(DxfLoadFile(d.h, 0, folder.File("cut.dxf"), nullptr, &status), c.result) << c.length;
    EXPECT_EQ(status, c.status) << c.length;
    // The reader shows no message for a cut or refused file. The status is what the caller has to
    // go by when it tells the user.
    EXPECT_TRUE(rec.messages.empty()) << c.length;
  }
  // What was read before the cut stays in the drawing for the caller to keep or drop.
  Drawing d;
  EXPECT_EQ(Load(d.h, whole.substr(0, eof)), 0);
  EXPECT_EQ(Entities(d.h).size(), 2u);
}

// "reported" means the reader has already shown a message, and "stopped" means the user answered
// No to its question. In neither case should the caller add a message, unlike cutShort and
// refused, which come without one.
TEST(DxfReader, StatusSaysWhoToldTheUser) {
  testsupport::ScratchFolder folder;
  Drawing d;
  {
    platform::ScopedMessageRecorder rec;
    DxfLoadStatus status = DxfLoadStatus::ok;
    EXPECT_EQ(DxfLoadFile(d.h, 0, folder.File("missing.dxf"), nullptr, &status), 0);
    EXPECT_EQ(status, DxfLoadStatus::reported);
    EXPECT_EQ(rec.messages.size(), 1u);
  }
  {
    // A missing linetype that the user does not want to pass over ends the load.
    const Groups layer = {{0, "TABLE"}, {2, "LAYER"}, {0, "LAYER"}, {2, "A"}, {6, "Nowhere"}, {0, "ENDTAB"}};
    testsupport::WriteText(folder.File("lt.dxf"), Text(File(layer, kEntities)));
    platform::ScopedMessageRecorder rec;
    rec.QueueAnswer(platform::IDNO);
    DxfLoadStatus status = DxfLoadStatus::ok;
    EXPECT_EQ(DxfLoadFile(d.h, 0, folder.File("lt.dxf"), nullptr, &status), 0);
    EXPECT_EQ(status, DxfLoadStatus::stopped);
    EXPECT_EQ(rec.messages.size(), 1u);
  }
}

TEST(DxfReader, PaperSpaceFlagIsKept) {
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File({}, {{0, "LINE"}, {67, "1"}, {11, "1"}, {0, "LINE"}, {11, "2"}}))), 1);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 2u);
  EXPECT_EQ(ents[0].header.paperSpace, 1u);
  EXPECT_EQ(ents[1].header.paperSpace, 0u);
}

// A polyface mesh comes in as one closed outline per face (hidden edges included), a polygon mesh as its
// rows and columns; a mesh whose counts do not fit its vertices is left out and counted.
TEST(DxfReader, MeshesBecomeTheirOutlines) {
  // Vertices with flags 192 are the corners and those with 128 alone are faces. Groups 71 to 73 of
  // a face number the corners from 1, and a minus sign marks a hidden edge: 1, -3, 4 still means
  // corners 1, 3 and 4.
  const Groups polyface = {
      {0, "POLYLINE"}, {8, "M"},      {66, "1"},   {70, "64"},    {71, "4"},     {72, "2"}, {0, "VERTEX"},
      {10, "1"},       {20, "1"},     {70, "192"}, {0, "VERTEX"}, {10, "5"},     {20, "1"}, {70, "192"},
      {0, "VERTEX"},   {10, "5"},     {20, "4"},   {70, "192"},   {0, "VERTEX"}, {10, "1"}, {20, "4"},
      {70, "192"},     {0, "VERTEX"}, {70, "128"}, {71, "1"},     {72, "2"},     {73, "3"}, {0, "VERTEX"},
      {70, "128"},     {71, "1"},     {72, "-3"},  {73, "4"},     {0, "SEQEND"}};
  // Flags 17 are 16 for a polygon mesh plus 1 for closed in M. The six vertices are listed row by
  // row, two rows (M) of three (N).
  const Groups mesh = {
      {0, "POLYLINE"}, {8, "M"},   {66, "1"},     {70, "17"}, {71, "2"}, {72, "3"},  {0, "VERTEX"}, {10, "0"},
      {20, "0"},       {70, "64"}, {0, "VERTEX"}, {10, "1"},  {20, "0"}, {70, "64"}, {0, "VERTEX"}, {10, "2"},
      {20, "0"},       {70, "64"}, {0, "VERTEX"}, {10, "0"},  {20, "5"}, {70, "64"}, {0, "VERTEX"}, {10, "1"},
      {20, "5"},       {70, "64"}, {0, "VERTEX"}, {10, "2"},  {20, "5"}, {70, "64"}, {0, "SEQEND"}};
  Groups broken = mesh;
  broken[5].second = "4";  // 2 x 4 over six vertices
  Groups all = polyface;
  all.insert(all.end(), mesh.begin(), mesh.end());
  all.insert(all.end(), broken.begin(), broken.end());
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File({}, all))), 1);
  const auto ents = Entities(d.h);
  // Two faces, then two rows of three and three columns of two.
  ASSERT_EQ(ents.size(), 7u);
  const auto points = [](const dxftest::Entity& e) {
    const DxfPolyline& p = std::get<DxfPolyline>(e.body);
    std::vector<std::pair<double, double>> out;
    // Vertices are stored last first, so walking down gives back file order. The index is
    // unsigned, so the loop stops at 1 and subtracts inside: a test for i >= 0 would not end.
    for (uint32_t i = p.nVertices; i > 0; --i) out.push_back({p.vertices[i - 1].x, p.vertices[i - 1].y});
    return out;
  };
  using Pts = std::vector<std::pair<double, double>>;
  EXPECT_EQ(points(ents[0]), (Pts{{1, 1}, {5, 1}, {5, 4}}));
  EXPECT_EQ(points(ents[1]), (Pts{{1, 1}, {5, 4}, {1, 4}}));
  EXPECT_EQ(std::get<DxfPolyline>(ents[0].body).flags, 1);
  EXPECT_EQ(points(ents[2]), (Pts{{0, 0}, {1, 0}, {2, 0}}));
  EXPECT_EQ(points(ents[3]), (Pts{{0, 5}, {1, 5}, {2, 5}}));
  EXPECT_EQ(std::get<DxfPolyline>(ents[2].body).flags, 0);  // open in N without flag 32
  EXPECT_EQ(points(ents[4]), (Pts{{0, 0}, {0, 5}}));
  EXPECT_EQ(points(ents[6]), (Pts{{2, 0}, {2, 5}}));
  EXPECT_EQ(std::get<DxfPolyline>(ents[4].body).flags, 1);  // closed in M by flag 1
  for (const auto& e : ents) EXPECT_NE(e.header.layerId, 0u);
  EXPECT_EQ(DxfDrawingGetLosses(d.h).entities, 1u);
}

namespace {

// What a load could not keep is counted by cause: entities and table entries holding a number that is
// no finite decimal (hexadecimal included), kinds not read (by name, each once, paper space and sheet
// views left out), and table entries past the linetype, text style and dimension style tables.
TEST(DxfReader, LossesAreCountedByCause) {
  // 130 linetypes go into a table of 128, and "NAN" comes after them with a bad dash length. It is
  // counted under numbers and not also as a linetype past the limit, so one record is one loss.
  Groups tables = {{0, "TABLE"}, {2, "LTYPE"}};
  for (int i = 0; i < 130; ++i)
    tables.insert(tables.end(), {{0, "LTYPE"}, {2, "L" + std::to_string(i)}, {73, "0"}});
  tables.insert(tables.end(), {{0, "LTYPE"}, {2, "NAN"}, {73, "1"}, {49, "nan"}, {0, "ENDTAB"}});
  tables.insert(tables.end(), {{0, "TABLE"}, {2, "STYLE"}});
  for (int i = 0; i < 129; ++i) tables.insert(tables.end(), {{0, "STYLE"}, {2, "S" + std::to_string(i)}});
  tables.push_back({0, "ENDTAB"});
  // "0x10" and "1e400" are values strtod would take, as 16 and as infinity, but neither is a
  // finite decimal, so both entities go. WIPEOUT is not counted because its group 67 puts it in
  // paper space.
  const Groups entities = {{0, "LINE"},   {8, "0"},      {10, "0x10"},    {20, "0"},    {11, "1"},
                           {21, "1"},     {0, "CIRCLE"}, {8, "0"},        {10, "0"},    {20, "0"},
                           {40, "1e400"}, {0, "HATCH"},  {8, "0"},        {0, "HATCH"}, {8, "0"},
                           {0, "IMAGE"},  {8, "0"},      {0, "VIEWPORT"}, {8, "0"},     {0, "WIPEOUT"},
                           {67, "1"},     {0, "POINT"},  {8, "0"},        {10, "2"},    {20, "3"}};
  Drawing d;
  ASSERT_EQ(Load(d.h, Text(File(tables, entities))), 1);
  const DxfLoadLosses losses = DxfDrawingGetLosses(d.h);
  EXPECT_EQ(losses.numbers, 3u);  // the line, the circle, the linetype "NAN"
  // The count is by entity, two HATCHes and one IMAGE, while the list of names below mentions a
  // kind once.
  EXPECT_EQ(losses.kinds, 3u);
  EXPECT_EQ(losses.kindNames, "HATCH, IMAGE");
  EXPECT_EQ(losses.linetypes, 2u);  // past 128: L128, L129 ("NAN" is counted for its number)
  EXPECT_EQ(losses.textStyles, 1u);
  EXPECT_EQ(Table<DxfLtypeRec>(d.h).size(), 128u);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 1u);
  EXPECT_TRUE(std::holds_alternative<DxfPointEnt>(ents[0].body));
}

}  // namespace

// A text line cut at the reader's limit inside a UTF-8 character keeps the characters before it,
// decoded as UTF-8, in a file whose texts are UTF-8.
TEST(DxfReader, TextCutInsideACharacterKeepsTheWholeOnes) {
  // Each accent takes two bytes, so 1100 of them fill 2200 bytes and the limit of 2047 falls after
  // 1023 whole characters and one lead byte. That half character is dropped. If it made the text
  // count as not UTF-8, the fallback to the older encoding would garble all of it.
  std::string accents;
  for (int i = 0; i < 1100; ++i) accents += "\xC3\xA9";
  Drawing d;
  ASSERT_EQ(
      Load(d.h, Text(File({}, {{0, "TEXT"}, {1, accents}, {40, "2.5"}}, {{9, "$ACADVER"}, {1, "AC1021"}}))),
      1);
  const auto ents = Entities(d.h);
  ASSERT_EQ(ents.size(), 1u);
  std::string want;
  for (int i = 0; i < 1023; ++i) want += "\xC3\xA9";
  EXPECT_EQ(std::get<DxfText>(ents[0].body).text, want);
}
