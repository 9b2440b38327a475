// The DXF writer: the exact groups of the file, of each table entry and entity kind, and round trips
// through the reader.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <random>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"
#include "documents/dxf/DxfNumbers.h"
#include "platform/MessageRecorder.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

namespace {

using dxftest::Drawing;
using dxftest::Groups;
using dxftest::Text;

// Each call has its own scratch folder, and the text is read back while that folder object is
// still in scope. A failed save is recorded by EXPECT_EQ without ending the calling test.
std::string Save(HDXFDRAWING h, platform::IProgress* progress = nullptr) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("out.dxf");
  EXPECT_EQ(DxfSaveFile(h, path, progress), 1);
  return testsupport::ReadText(path);
}

// The groups of the written file's ENTITIES section.
std::string EntitiesOf(const std::string& file) {
  // The start marker includes the group code 2, so it matches the section's name group and not
  // some other use of the word.
  const std::string start = "2\r\nENTITIES\r\n", end = "0\r\nENDSEC\r\n0\r\nEOF\r\n";
  const size_t a = file.find(start);
  EXPECT_NE(a, std::string::npos);
  // The end marker is compared with the file's last bytes instead of being searched for, so
  // ENTITIES must be the last section and nothing may follow EOF.
  EXPECT_EQ(file.compare(file.size() - end.size(), end.size(), end), 0);
  return file.substr(a + start.size(), file.size() - end.size() - a - start.size());
}

// The text between two markers of the file.
std::string Between(const std::string& file, const std::string& from, const std::string& to) {
  // The result starts with the from marker itself and stops just before the to marker. It is empty
  // when either is missing: a failed first search passes npos on as the start of the second, which
  // then fails too.
  const size_t a = file.find(from);
  const size_t b = file.find(to, a);
  return a == std::string::npos || b == std::string::npos ? std::string() : file.substr(a, b - a);
}

// Returns the id of the new entity, which the tests compare with 0 to detect a refusal. With block
// left at 0 the entity is written to the ENTITIES section.
uint32_t Add(HDXFDRAWING h, DxfEntHeader header, const DxfEntBody& body, uint32_t block = 0) {
  return DxfDrawingAddEntity(h, block, header, body);
}

// The default colour 256 produces no group 62 in the expected files, whereas 0 is written out as
// 62 = 0.
DxfEntHeader Header(uint16_t kind, uint32_t layer = 0, uint16_t colour = 256) {
  DxfEntHeader h;
  h.kind = kind;
  h.layerId = layer;
  h.colour = colour;
  return h;
}

// A drawing with linetype "DASHED" (16), layers "0" (17) and "Red" (18), text style "STANDARD" (19) and
// dimension style "ISO" (20).
struct Tables : Drawing {
  // The order of these calls matters: ids are given out in sequence from 16, and the tests use the
  // numbers 16 to 20 directly. An entry added in between would shift the ids after it.
  Tables() {
    DxfLtypeRec lt;
    lt.name = "DASHED";
    lt.description = "__ __";
    lt.elementCount = 2;
    lt.dashes[0] = 0.5;
    lt.dashes[1] = -0.25;
    // The sum of the dash lengths without their signs: 0.5 + 0.25 = 0.75.
    lt.patternLength = 0.75;
    DxfDrawingAddTableEntry(h, lt);
    DxfLayerRec layer;
    layer.name = "0";
    layer.colour = 7;
    layer.ltypeId = 16;
    DxfDrawingAddTableEntry(h, layer);
    // The same record is used again, so "Red" keeps linetype 16 from layer "0", and both entries
    // are expected with group 6 = DASHED.
    layer.name = "Red";
    layer.colour = 1;
    DxfDrawingAddTableEntry(h, layer);
    DxfStyleRec st;
    st.name = "STANDARD";
    st.fontFile = "txt";
    st.widthFactor = 1;
    DxfDrawingAddTableEntry(h, st);
    DxfDimStyleRec ds;
    ds.name = "ISO";
    ds.textStyleId = 19;
    ds.arrow1 = "DOT";
    // The arrays are indexed by row, not by group code. DxfDimRealRow and DxfDimIntRow turn a code
    // such as 41 or 77 into its row.
    ds.vars.reals[DxfDimRealRow(41)] = 2.5;
    ds.vars.ints[DxfDimIntRow(77)] = 1;
    DxfDrawingAddTableEntry(h, ds);
  }
};

TEST(DxfWriter, RealsAreWrittenAsPrintfFixed) {
  // The fixed values cover negative zero, values that round to it, halves of the sixth decimal,
  // infinities and a 301-digit number. 4503599627.3704955 times 1e6 lies next to 2^52, where a
  // double has no fraction bits left.
  std::vector<double> values = {0.0,
                                -0.0,
                                1.5,
                                7,
                                -1e-9,
                                0.0000005,
                                0.0000015,
                                0.0000025,
                                -2.5e-6,
                                999999999.9999995,
                                1e9,
                                123456789.123456789,
                                1e300,
                                -1e-300,
                                0.1,
                                2.675,
                                1.0000005,
                                4503599627.3704955,
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // The fixed seed makes the sequence repeatable, so a failing value turns up again on the next
  // run.
  std::mt19937_64 random(46);
  // The exponent is drawn, not the value, so the magnitudes from 1e-12 to 1e10 are spread evenly
  // over the decades. Odd rounds are negative.
  std::uniform_real_distribution<double> digits(-12, 10);
  for (int i = 0; i < 200000; ++i) {
    const double v = std::pow(10.0, digits(random)) * (i % 2 ? -1 : 1);
    values.push_back(v);
    // The value is rounded to six decimals, then 0, half or one whole unit of the sixth decimal is
    // added. For 1.2345678 that gives 1.234568, 1.2345685 or 1.234569, depending on i % 3.
    values.push_back(std::round(v * 1e6) / 1e6 + (i % 3) * 5e-7);  // on and next to the rounding ties
  }
  for (const double v : values) {
    // "%f" writes large numbers in full: the largest double has 309 digits before the point, so
    // with sign, point, six decimals and terminator it needs 318 bytes.
    char expected[512];
    std::snprintf(expected, sizeof expected, "%f", v);
    std::string got;
    DxfAppendReal(got, v);
    // ASSERT ends the test at the first mismatch; with EXPECT a general fault could report up to
    // 400,020 values.
    ASSERT_EQ(got, expected) << v;
  }
}

TEST(DxfWriter, EmptyDrawingGivesTheBareSkeleton) {
  Drawing d;
  // The four tables and the BLOCKS and ENTITIES sections are written even when they hold nothing.
  // The whole file is compared, so any further section or group fails the test.
  const Groups expected = {{0, "SECTION"},  {2, "HEADER"},  {0, "ENDSEC"},   {0, "SECTION"}, {2, "TABLES"},
                           {0, "TABLE"},    {2, "LTYPE"},   {0, "ENDTAB"},   {0, "TABLE"},   {2, "LAYER"},
                           {0, "ENDTAB"},   {0, "TABLE"},   {2, "STYLE"},    {0, "ENDTAB"},  {0, "TABLE"},
                           {2, "DIMSTYLE"}, {0, "ENDTAB"},  {0, "ENDSEC"},   {0, "SECTION"}, {2, "BLOCKS"},
                           {0, "ENDSEC"},   {0, "SECTION"}, {2, "ENTITIES"}, {0, "ENDSEC"},  {0, "EOF"}};
  EXPECT_EQ(Save(d.h), Text(expected, "\r\n"));
}

TEST(DxfWriter, TableEntries) {
  Tables d;
  const std::string file = Save(d.h);
  // The marker begins with group code 0, so the search skips the table's own name group, which is
  // 2 = LTYPE, and starts at the first entry. The same holds for the tables below.
  EXPECT_EQ(Between(file, "0\r\nLTYPE\r\n", "0\r\nENDTAB"), Text({{0, "LTYPE"},
                                                                  {2, "DASHED"},
                                                                  {70, "0"},
                                                                  {3, "__ __"},
                                                                  {72, "65"},
                                                                  {73, "2"},
                                                                  {40, "0.750000"},
                                                                  {49, "0.500000"},
                                                                  {49, "-0.250000"}},
                                                                 "\r\n"));
  // The slice runs from the first entry to ENDTAB, so this one comparison covers both layers,
  // their order and the absence of a third.
  EXPECT_EQ(Between(file, "0\r\nLAYER\r\n", "0\r\nENDTAB"), Text({{0, "LAYER"},
                                                                  {2, "0"},
                                                                  {70, "0"},
                                                                  {62, "7"},
                                                                  {6, "DASHED"},
                                                                  {0, "LAYER"},
                                                                  {2, "Red"},
                                                                  {70, "0"},
                                                                  {62, "1"},
                                                                  {6, "DASHED"}},
                                                                 "\r\n"));
  EXPECT_EQ(Between(file, "0\r\nSTYLE\r\n", "0\r\nENDTAB"), Text({{0, "STYLE"},
                                                                  {2, "STANDARD"},
                                                                  {3, "txt"},
                                                                  {70, "0"},
                                                                  {71, "0"},
                                                                  {40, "0.000000"},
                                                                  {41, "1.000000"},
                                                                  {42, "0.000000"},
                                                                  {50, "0.000000"}},
                                                                 "\r\n"));
  // The codes of a dimension style entry, in order.
  std::string dim = Between(file, "0\r\nDIMSTYLE\r\n", "0\r\nENDTAB");
  // Just the codes are collected here, since most values of this long entry are defaults; the
  // values set by Tables are looked up separately below.
  std::vector<int> codes;
  for (size_t at = 0; at < dim.size();) {
    const size_t eol = dim.find("\r\n", at);
    codes.push_back(std::stoi(dim.substr(at, eol - at)));
    // A group takes two lines, so this skips the value line to reach the next code. An empty value
    // works too: the search starts right at its line end. The slice ends with a complete value
    // line, so the loop stops exactly at its size.
    at = dim.find("\r\n", eol + 2) + 2;
  }
  const std::vector<int> expected = {0,   2,   70,  3,   4,   5,   6,   7,   40,  41,  42,  43,  44,
                                     45,  46,  47,  48,  140, 141, 142, 143, 144, 145, 146, 147, 71,
                                     72,  73,  74,  75,  76,  77,  78,  170, 171, 172, 173, 174, 175,
                                     176, 177, 178, 271, 272, 273, 274, 275, 280, 281, 282, 283, 288};
  EXPECT_EQ(codes, expected);
  EXPECT_NE(dim.find("41\r\n2.500000\r\n"), std::string::npos);
  // A name that is not set is still written, as an empty value line: group 7 follows the arrow in
  // group 6 with nothing in it.
  EXPECT_NE(dim.find("6\r\nDOT\r\n7\r\n\r\n"), std::string::npos);
}

TEST(DxfWriter, EntityGroups) {
  struct Case {
    const char* name;
    DxfEntHeader header;
    DxfEntBody body;
    Groups expected;
  };
  // The point's negative thickness is expected as group 39 = -1, so the sign is kept. Its z of 3
  // does not appear, as the expected POINT has no group 30.
  DxfEntHeader thick = Header(DXF_ENT_POINT, 17);
  thick.thickness = -1;
  // The arc has the same thickness as the point, yet its expected groups contain no 39.
  DxfEntHeader thickArc = Header(DXF_ENT_ARC, 17);
  thickArc.thickness = -1;
  DxfEntHeader dashed = Header(DXF_ENT_LINE, 18, 7);
  // Linetype id 16 is written as the name DASHED in group 6. The entities that leave the id unset
  // get no group 6.
  dashed.ltypeId = 16;
  DxfText plain;
  plain.insertion = {1, 2, 0};
  plain.height = 2.5;
  // Strings are held as UTF-8 in the drawing and written with one byte for this letter: C3 A8
  // becomes E8.
  plain.text = "Hi \xC3\xA8";
  DxfText aligned = plain;
  // The low byte goes to group 72 and the high byte to group 73, so 0x0201 gives 72 = 1 and 73 =
  // 2. The plain text, which sets no justification, gets neither group and no alignment point.
  aligned.justification = 0x0201;
  aligned.alignment = {3, 4, 0};
  aligned.widthFactor = 0.5;
  aligned.styleId = 19;
  // The polyline refers to this array by pointer, so the array must outlive the cases; static
  // storage ensures that. The first bulge, 1e-8, is expected to produce no group 42, while 0.5
  // does.
  static const DxfVertex vertices[] = {{1, 0, 0, 1e-8}, {2, 0, 0, 0.5}};
  DxfPolyline poly;
  poly.vertices = vertices;
  poly.nVertices = 2;
  // The elevation appears as group 30 of the POLYLINE header, while the vertices keep their own z
  // of 0. The header's 10 and 20 are the fixed text "0.0", not six-decimal reals.
  poly.elevation = 3;
  DxfSpline spline;
  spline.startTangent = {1, 0, 0};
  spline.endTangent = {1, 1, 0};
  spline.degree = 3;
  // Too small for six decimals, so it comes out as 0.000000.
  spline.knotTol = 1e-7;
  const Case cases[] = {
      {"line",
       Header(DXF_ENT_LINE, 17),
       DxfLine{{1.5, 2, 0}, {7, -1, 0}},
       {{0, "LINE"},
        {8, "0"},
        {10, "1.500000"},
        {20, "2.000000"},
        {30, "0.000000"},
        {11, "7.000000"},
        {21, "-1.000000"},
        {31, "0.000000"}}},
      {"colour and linetype",
       dashed,
       DxfLine{},
       {{0, "LINE"},
        {8, "Red"},
        {62, "7"},
        {6, "DASHED"},
        {10, "0.000000"},
        {20, "0.000000"},
        {30, "0.000000"},
        {11, "0.000000"},
        {21, "0.000000"},
        {31, "0.000000"}}},
      {"point thickness",
       thick,
       DxfPointEnt{{1, 2, 3}},
       {{0, "POINT"}, {8, "0"}, {10, "1.000000"}, {20, "2.000000"}, {39, "-1.000000"}}},
      {"arc",
       thickArc,
       DxfArc{{1, 2, 0}, 3, 10, 80},
       {{0, "ARC"},
        {8, "0"},
        {10, "1.000000"},
        {20, "2.000000"},
        {40, "3.000000"},
        {50, "10.000000"},
        {51, "80.000000"}}},
      {"circle by block",
       Header(DXF_ENT_CIRCLE, 17, 0),
       DxfCircle{{1, 2, 0}, 3},
       {{0, "CIRCLE"}, {8, "0"}, {62, "0"}, {10, "1.000000"}, {20, "2.000000"}, {40, "3.000000"}}},
      {"plain text",
       Header(DXF_ENT_TEXT, 17),
       plain,
       {{0, "TEXT"},
        {8, "0"},
        {10, "1.000000"},
        {20, "2.000000"},
        {40, "2.500000"},
        {50, "0.000000"},
        {1, "Hi \xE8"}}},
      {"aligned text",
       Header(DXF_ENT_TEXT, 17),
       aligned,
       {{0, "TEXT"},
        {8, "0"},
        {7, "STANDARD"},
        {10, "1.000000"},
        {20, "2.000000"},
        {72, "1"},
        {73, "2"},
        {11, "3.000000"},
        {21, "4.000000"},
        {40, "2.500000"},
        {41, "0.500000"},
        {50, "0.000000"},
        {1, "Hi \xE8"}}},
      {"polyline",
       Header(DXF_ENT_POLYLINE, 17),
       poly,
       {{0, "POLYLINE"},  {8, "0"},         {70, "0"},        {66, " 1"},    {10, "0.0"},
        {20, "0.0"},      {30, "3.000000"}, {0, "VERTEX"},    {8, "0"},      {10, "1.000000"},
        {20, "0.000000"}, {30, "0.000000"}, {0, "VERTEX"},    {8, "0"},      {10, "2.000000"},
        {20, "0.000000"}, {30, "0.000000"}, {42, "0.500000"}, {0, "SEQEND"}, {8, "0"}}},
      {"spline",
       Header(DXF_ENT_SPLINE, 17, 5),
       spline,
       {{0, "SPLINE"},
        {8, "0"},
        {62, "5"},
        {210, "0"},
        {220, "0"},
        {230, "1"},
        {70, "0"},
        {71, "3"},
        {72, "0"},
        {73, "0"},
        {74, "0"},
        {42, "0.000000"},
        {43, "0.000000"},
        {44, "0.000000"},
        {13, "1.000000"},
        {23, "1.000000"},
        {33, "0.000000"}}},
  };
  for (const Case& c : cases) {
    // Each case gets a new drawing, so the ENTITIES section holds that one entity and the table
    // ids 16 to 20 stay valid.
    Tables d;
    ASSERT_NE(Add(d.h, c.header, c.body), 0u) << c.name;
    EXPECT_EQ(EntitiesOf(Save(d.h)), Text(c.expected, "\r\n")) << c.name;
  }
}

TEST(DxfWriter, DimensionsCarryTheirOverrideFrame) {
  Tables d;
  DxfDimension dim;
  // The style is the base for the overrides: a variable in vars that equals the style's value is
  // left out of the frame.
  dim.dimStyleId = 20;
  dim.dimStyleName = "ISO";
  // The z of 9 is dropped: group 30 is expected as 0.000000.
  dim.defPoint = {1, 2, 9};
  dim.def13 = {3, 4, 0};
  dim.def14 = {5, 6, 0};
  dim.rotation = 90;
  dim.vars.reals[DxfDimRealRow(41)] = 2.5;  // as the style: not written
  dim.vars.ints[DxfDimIntRow(77)] = 1;
  // The frame is expected to carry 5 for this 27, not the number itself. The -99 of the next line
  // produces no pair at all.
  dim.vars.ints[DxfDimIntRow(371)] = 27;
  dim.vars.ints[DxfDimIntRow(372)] = -99;
  dim.vars.reals[DxfDimRealRow(140)] = 3.5;
  // Written as the pair 176 and 3, although it is set through a field of its own and not through
  // vars.
  dim.dimLineColour = 3;
  // The arrow is the same as the style's, but it is still expected in the frame, unlike the equal
  // values in vars.
  dim.arrow1 = "DOT";
  dim.textSuffix = "mm";
  // No block is set by the test: adding a dimension with a known style creates its anonymous
  // block, which is expected as *D1.
  const uint32_t id = Add(d.h, Header(DXF_ENT_DIMENSION, 17), dim);
  ASSERT_NE(id, 0u);
  const std::string file = Save(d.h);
  // Between the braces each override is a pair: a 1070 with the variable's code, then its value as
  // 1070 for an integer, 1040 for a real or 1000 for a string. So 140 with 3.5 becomes 1070 = 140
  // and 1040 = 3.500000.
  EXPECT_EQ(EntitiesOf(file),
            Text({{0, "DIMENSION"}, {8, "0"},         {3, "ISO"},        {2, "*D1"},         {10, "1.000000"},
                  {20, "2.000000"}, {30, "0.000000"}, {11, "0.000000"},  {21, "0.000000"},   {31, "0.000000"},
                  {70, "0"},        {13, "3.000000"}, {23, "4.000000"},  {33, "0.000000"},   {14, "5.000000"},
                  {24, "6.000000"}, {34, "0.000000"}, {50, "90.000000"}, {1001, "ACAD"},     {1000, "DSTYLE"},
                  {1002, "{"},      {1070, "6"},      {1000, "DOT"},     {1070, "176"},      {1070, "3"},
                  {1070, "371"},    {1070, "5"},      {1070, "140"},     {1040, "3.500000"}, {1070, "3"},
                  {1000, "mm"},     {1002, "}"}},
                 "\r\n"));
  // The anonymous block of the dimension, flagged anonymous, on the dimension's layer.
  EXPECT_NE(file.find(Text({{0, "BLOCK"}, {8, "0"}, {2, "*D1"}, {70, "1"}}, "\r\n")), std::string::npos);
}

TEST(DxfWriter, PassedOverEntitiesStillCountForProgress) {
  Tables d;
  DxfLine line{{1, 0, 0}, {2, 0, 0}};
  Add(d.h, Header(DXF_ENT_LINE, 18, 3), line);
  // This ellipse, the MTEXT and the LEADER after it leave no groups in the file, although the
  // drawing holds them.
  Add(d.h, Header(DXF_ENT_ELLIPSE, 17), DxfEllipse{});
  Add(d.h, Header(DXF_ENT_MTEXT, 17), DxfText{});
  Add(d.h, Header(DXF_ENT_LEADER, 17), DxfLeader{});
  DxfInsert lost;
  // No block has this id, so the INSERT has no name to refer to and is passed over.
  lost.blockId = 999;
  Add(d.h, Header(DXF_ENT_INSERT, 17), lost);
  Add(d.h, Header(DXF_ENT_LINE, 777), line);  // no such layer: "0"
  platform::ScopedMessageRecorder rec;
  auto progress = rec.CreateProgress("save", platform::ProgressKind::BarOnly);
  const std::string ents = EntitiesOf(Save(d.h, progress.get()));
  const std::string one = Text({{0, "LINE"},
                                {8, "Red"},
                                {62, "3"},
                                {10, "1.000000"},
                                {20, "0.000000"},
                                {30, "0.000000"},
                                {11, "2.000000"},
                                {21, "0.000000"},
                                {31, "0.000000"}},
                               "\r\n");
  const std::string two = Text({{0, "LINE"},
                                {8, "0"},
                                {10, "1.000000"},
                                {20, "0.000000"},
                                {30, "0.000000"},
                                {11, "2.000000"},
                                {21, "0.000000"},
                                {31, "0.000000"}},
                               "\r\n");
  // Comparing the whole section proves that the four entities between the two lines leave nothing
  // behind.
  EXPECT_EQ(ents, one + two);
  std::vector<long long> percents;
  for (const auto& p : rec.progressPositions) percents.push_back(p.first);
  // Six entities were added, and the position after k of them is k * 100 / 6 rounded down: 0, 16,
  // 33, 50, 66, 83, 100. The second 100 closes the save. Counting just the two written lines would
  // give other steps.
  EXPECT_EQ(percents, (std::vector<long long>{0, 16, 33, 50, 66, 83, 100, 100}));
}

TEST(DxfWriter, EntitiesKeepTheirLayerAndSpace) {
  Tables d;
  const DxfPoint p{1, 2, 0};
  Add(d.h, Header(DXF_ENT_POINT, 18), DxfPointEnt{p});
  Add(d.h, Header(DXF_ENT_POINT, 777), DxfPointEnt{p});  // no layer of the table: "0", not "Red"
  DxfEntHeader paper = Header(DXF_ENT_POINT, 18);
  // Paper space entities share the ENTITIES section with the others and are marked by group 67 = 1
  // after the layer.
  paper.paperSpace = 1;
  Add(d.h, paper, DxfPointEnt{p});
  // The contents of a block the drawing refused are no model entities.
  DxfEntHeader refused = Header(DXF_ENT_POINT, 18);
  // With this flag set the point is left out of the section; its coordinates of 9 would show up in
  // the comparison otherwise.
  refused.inBlock = 1;
  Add(d.h, refused, DxfPointEnt{{9, 9, 0}});
  const std::string xy = Text({{10, "1.000000"}, {20, "2.000000"}}, "\r\n");
  EXPECT_EQ(EntitiesOf(Save(d.h)), Text({{0, "POINT"}, {8, "Red"}}, "\r\n") + xy +
                                       Text({{0, "POINT"}, {8, "0"}}, "\r\n") + xy +
                                       Text({{0, "POINT"}, {8, "Red"}, {67, "1"}}, "\r\n") + xy);
}

// A layer's states go out as other programs read them: off as a negative colour, frozen as bit 1 of
// group 70, not printed as group 290 = 0; the reader takes each back.
TEST(DxfWriter, LayerStatesAreWrittenAndReadBack) {
  // groups holds what must follow the entry's name in the file; flags, on and plot are both the
  // values set and the values expected after reading.
  struct Case {
    const char* name;
    uint8_t flags;
    uint32_t on, plot;
    Groups groups;
  };
  const Case cases[] = {
      {"Plain", 0, 1, 1, {{70, "0"}, {62, "3"}, {6, "DASHED"}}},
      {"Off", 0, 0, 1, {{70, "0"}, {62, "-3"}, {6, "DASHED"}}},
      {"Frozen", 1, 1, 1, {{70, "1"}, {62, "3"}, {6, "DASHED"}}},
      {"NoPlot", 0, 1, 0, {{70, "0"}, {62, "3"}, {6, "DASHED"}, {290, "0"}}},
  };
  // A bare Drawing is used instead of Tables, so the layer table holds just the layers of the
  // cases and can be compared by index after loading.
  Drawing d;
  DxfLtypeRec lt;
  lt.name = "DASHED";
  const uint32_t ltId = DxfDrawingAddTableEntry(d.h, lt);
  for (const Case& c : cases) {
    // A new record for each case keeps the state of one layer from carrying over to the next.
    DxfLayerRec layer;
    layer.name = c.name;
    layer.flags = c.flags;
    layer.colour = 3;
    layer.on = c.on;
    layer.plot = c.plot;
    layer.ltypeId = ltId;
    ASSERT_NE(DxfDrawingAddTableEntry(d.h, layer), 0u);
  }
  const std::string file = Save(d.h);
  Drawing back;
  ASSERT_EQ(dxftest::Load(back.h, file), 1);
  const auto layers = dxftest::Table<DxfLayerRec>(back.h);
  // This has to be an ASSERT, since the loop below indexes layers by case number.
  ASSERT_EQ(layers.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    const Case& c = cases[i];
    Groups entry = {{0, "LAYER"}, {2, c.name}};
    entry.insert(entry.end(), c.groups.begin(), c.groups.end());
    EXPECT_NE(file.find(Text(entry, "\r\n")), std::string::npos) << c.name;
    EXPECT_EQ(layers[i].flags, c.flags) << c.name;
    EXPECT_EQ(layers[i].on, c.on) << c.name;
    EXPECT_EQ(layers[i].plot, c.plot) << c.name;
    // The colour comes back as 3 for "Off" too, although the file has -3: the reader moves the
    // sign into on.
    EXPECT_EQ(layers[i].colour, 3) << c.name;
  }
}

// A DIMENSION whose block is missing (a file that names none, a style the drawing lacks) is written with
// an empty anonymous block of its own, since other readers drop one without a block name.
TEST(DxfWriter, DimensionWithoutItsBlockGetsAnEmptyOne) {
  Tables d;
  DxfBlockRec taken;
  // The name is taken on purpose, so the block made during saving has to move on to *D2.
  taken.name = "*D1";
  DxfDrawingAddBlock(d.h, taken);
  DxfDimension dim;
  dim.dimStyleId = 999;  // no such style: no block is made when it is added
  dim.def14 = {10, 0, 0};
  Add(d.h, Header(DXF_ENT_DIMENSION, 17), dim);
  const std::string file = Save(d.h);
  // Group 2 follows the layer directly because no style name was set; with one, group 3 would
  // stand between them.
  EXPECT_NE(EntitiesOf(file).find(Text({{0, "DIMENSION"}, {8, "0"}, {2, "*D2"}}, "\r\n")), std::string::npos);
  EXPECT_NE(file.find(Text({{0, "BLOCK"}, {8, "0"}, {2, "*D2"}, {70, "1"}}, "\r\n")), std::string::npos);
  Drawing back;
  ASSERT_EQ(dxftest::Load(back.h, file), 1);
  const auto ents = dxftest::Entities(back.h);
  ASSERT_EQ(ents.size(), 1u);
  // The reader has linked the dimension to the written block, so its id is no longer 0.
  EXPECT_NE(std::get<DxfDimension>(ents[0].body).blockId, 0u);
  // Saving again keeps the name *D2: the block already exists, so no further one is made.
  EXPECT_NE(Save(back.h).find(Text({{0, "DIMENSION"}, {8, "0"}, {2, "*D2"}}, "\r\n")), std::string::npos);
}

TEST(DxfWriter, UnwritableFileIsReported) {
  Drawing d;
  testsupport::ScratchFolder folder;
  // The parent folders do not exist, so the file cannot be created.
  const std::string path = folder.File("no/such/folder/out.dxf");
  platform::ScopedMessageRecorder rec;
  EXPECT_EQ(DxfSaveFile(d.h, path, nullptr), 0);
  // One failure gives exactly one message. ASSERT protects the index on the next line.
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "Cannot write file  " + path);
  // A null handle fails before any file is created, even though this path could be written.
  EXPECT_EQ(DxfSaveFile(HDXFDRAWING{}, folder.File("x.dxf"), nullptr), 0);
  EXPECT_FALSE(testsupport::Exists(folder.File("x.dxf")));
}

// A file with every kind the writer knows, read, written, read and written again.
TEST(DxfWriter, WriteReadWriteGivesTheSameBytes) {
  using dxftest::File;
  // The input leaves out many groups on purpose, so the reader has to supply the defaults that the
  // first save then writes in full. The layer colour of -4 and the byte E8 in its name must
  // survive as well.
  const Groups tables = {{0, "TABLE"}, {2, "LTYPE"},  {0, "LTYPE"}, {2, "Continuous"}, {3, "Solid"},
                         {73, "0"},    {40, "0"},     {0, "LTYPE"}, {2, "DOTS"},       {73, "2"},
                         {40, "1"},    {49, "0"},     {49, "-1"},   {0, "ENDTAB"},     {0, "TABLE"},
                         {2, "LAYER"}, {0, "LAYER"},  {2, "0"},     {62, "7"},         {6, "Continuous"},
                         {0, "LAYER"}, {2, "Pi\xE8"}, {62, "-4"},   {6, "DOTS"},       {0, "ENDTAB"},
                         {0, "TABLE"}, {2, "STYLE"},  {0, "STYLE"}, {2, "STANDARD"},   {3, "txt"},
                         {41, "1"},    {0, "ENDTAB"}, {0, "TABLE"}, {2, "DIMSTYLE"},   {0, "DIMSTYLE"},
                         {2, "ISO"},   {41, "2.5"},   {3, "mm"},    {0, "ENDTAB"}};
  const Groups blocks = {{0, "BLOCK"}, {8, "0"},      {2, "Mark"},   {70, "0"},   {10, "1"},
                         {20, "1"},    {0, "CIRCLE"}, {8, "Pi\xE8"}, {40, "0.5"}, {0, "ENDBLK"}};
  // The DIMENSION names no block and overrides 41 with 4 against the style's 2.5. The POLYLINE
  // must stay last, because the comparison below cuts the file where it begins.
  const Groups entities = {
      {0, "LINE"},   {8, "0"},      {62, "1"},        {10, "1.25"},   {20, "2"},       {11, "3"},
      {0, "POINT"},  {8, "Pi\xE8"}, {39, "2"},        {10, "4"},      {0, "ARC"},      {8, "0"},
      {10, "1"},     {40, "2"},     {50, "15"},       {51, "300"},    {0, "SOLID"},    {8, "0"},
      {10, "0"},     {11, "1"},     {21, "1"},        {12, "0"},      {22, "1"},       {13, "1"},
      {0, "TEXT"},   {8, "0"},      {7, "STANDARD"},  {1, "Caf\xE8"}, {10, "1"},       {40, "3"},
      {72, "2"},     {11, "5"},     {0, "INSERT"},    {8, "0"},       {2, "Mark"},     {10, "9"},
      {41, "2"},     {50, "45"},    {0, "DIMENSION"}, {8, "0"},       {3, "ISO"},      {70, "0"},
      {10, "1"},     {13, "2"},     {14, "3"},        {50, "90"},     {1001, "ACAD"},  {1000, "DSTYLE"},
      {1070, "41"},  {1040, "4"},   {1070, "77"},     {1070, "1"},    {0, "POLYLINE"}, {8, "0"},
      {0, "VERTEX"}, {10, "1"},     {42, "0.25"},     {0, "VERTEX"},  {10, "2"},       {0, "VERTEX"},
      {10, "3"},     {0, "SEQEND"}};
  Drawing first;
  ASSERT_EQ(dxftest::Load(first.h, Text(File(tables, entities, {}, blocks))), 1);
  const std::string w1 = Save(first.h);
  Drawing second;
  ASSERT_EQ(dxftest::Load(second.h, w1), 1);
  const std::string w2 = Save(second.h);
  Drawing third;
  ASSERT_EQ(dxftest::Load(third.h, w2), 1);
  const std::string w3 = Save(third.h);
  // Vertex arrays are held last read first, so each pass turns the polylines round; everything else,
  // the dimension with its block and overrides included, comes back byte for byte.
  const auto cut = [](const std::string& s) { return s.substr(0, s.find("0\r\nPOLYLINE")); };
  EXPECT_EQ(cut(w1), cut(w2));
  // Two reversals cancel out: x runs 1, 2, 3 in the input, 3, 2, 1 in w1, 1, 2, 3 in w2 and 3, 2,
  // 1 in w3.
  EXPECT_EQ(w1, w3);
  EXPECT_NE(w1, w2);
  // In w1 the vertex with x = 3 is followed by another VERTEX and not by SEQEND, which shows that
  // the order was turned round.
  EXPECT_NE(Between(w1, "POLYLINE", "SEQEND")
                .find("10\r\n3.000000\r\n20\r\n0.000000\r\n30\r\n0.000000\r\n0\r\nVERTEX"),
            std::string::npos);
  // The input gives the dimension no block name, so this name comes from the block made while
  // loading or saving.
  EXPECT_NE(w1.find("2\r\n*D1\r\n"), std::string::npos);
  EXPECT_EQ(dxftest::Blocks(second.h).size(), 2u);  // "Mark" and the dimension's "*D1", no new one
  EXPECT_NE(w1.find("1\r\nCaf\xE8\r\n"), std::string::npos);
}

}  // namespace
