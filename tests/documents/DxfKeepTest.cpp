// What a DXF file brings in is kept: every converted kind survives open, save and reopen entity by
// entity, numbers that are not finite leave their entity out (counted in one message), entities take
// their own linetype or none, never another entry of the table, and the writers refuse what their
// readers would refuse.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "documents/DocCadData.h"
#include "documents/DxfExport.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextStyle.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"
#include "support/DxfTestSupport.h"
#include "support/ScopedValue.h"

namespace {

using dxftest::Groups;

Groups Join(std::initializer_list<Groups> parts) {
  Groups g;
  for (const Groups& p : parts) g.insert(g.end(), p.begin(), p.end());
  return g;
}

Groups Line(const char* x1, const char* y1, const char* x2, const char* y2) {
  return {{0, "LINE"}, {8, "0"}, {10, x1}, {20, y1}, {11, x2}, {21, y2}};
}

Groups BlockOf(const std::string& name, const Groups& entities) {
  Groups g = {{0, "BLOCK"}, {8, "0"}, {2, name}, {70, name[0] == '*' ? "1" : "0"}, {10, "0"}, {20, "0"}};
  g.insert(g.end(), entities.begin(), entities.end());
  g.push_back({0, "ENDBLK"});
  return g;
}

// One DIMENSION of a kind (the type's low bits, with 64 for an ordinate along x) and flags (32, 128),
// with points that make that kind, naming its block.
Groups Dimension(int kind, int flags, const std::string& block) {
  Groups g = {{0, "DIMENSION"}, {8, "0"}, {2, block}, {70, std::to_string(kind | flags)}};
  const auto point = [&](int code, double x, double y) {
    g.push_back({code, std::to_string(x)});
    g.push_back({code + 10, std::to_string(y)});
    g.push_back({code + 20, "0"});
  };
  switch (kind & 0x0F) {
    case 0:
    case 1:
      point(13, 0, 0), point(14, 10, 0), point(10, 0, 5), point(11, 5, 6);
      break;
    case 2:  // legs 10-15 along x and 14-13 along y, the arc through 16
      point(10, 10, 0), point(15, 20, 0), point(14, 0, 10), point(13, 0, 20), point(16, 7, 7),
          point(11, 8, 8);
      break;
    case 3:
      point(10, -6, -8), point(15, 6, 8), point(11, 9, 12);
      break;
    case 4:
      point(10, 0, 0), point(15, 6, 8), point(11, 9, 12);
      break;
    case 5:
      point(15, 0, 0), point(13, 10, 0), point(14, 0, 10), point(10, 7, 7), point(11, 8, 8);
      break;
    case 6:
      point(10, 0, 0), point(13, 10, 5), point(14, kind & 64 ? 10 : 20, kind & 64 ? 15 : 5),
          point(11, 20, 15);
      break;
    default:
      break;
  }
  return g;
}

struct KindFile {
  std::string text;
  std::vector<int> kinds;  // the CAD kinds expected, in order
};

// One entity of every converted kind, DIMENSIONs of every type with and without bits 32 and 128.
KindFile EveryKindFile() {
  KindFile f;
  Groups blocks = BlockOf("B1", Line("0", "0", "1", "1"));
  Groups entities = Join({
      Line("0", "0", "10", "0"),
      {{0, "ARC"}, {8, "0"}, {10, "5"}, {20, "5"}, {40, "3"}, {50, "350"}, {51, "100"}},
      {{0, "CIRCLE"}, {8, "0"}, {10, "20"}, {20, "5"}, {40, "2"}},
      {{0, "ELLIPSE"},
       {8, "0"},
       {10, "30"},
       {20, "5"},
       {11, "4"},
       {21, "0"},
       {40, "0.5"},
       {41, "0"},
       {42, "6.283185307179586"}},
      {{0, "ELLIPSE"},
       {8, "0"},
       {10, "40"},
       {20, "5"},
       {11, "4"},
       {21, "0"},
       {40, "0.5"},
       {41, "0"},
       {42, "2"}},
      {{0, "SPLINE"},
       {8, "0"},
       {70, "8"},
       {71, "3"},
       {11, "0"},
       {21, "20"},
       {11, "5"},
       {21, "25"},
       {11, "10"},
       {21, "20"}},
      {{0, "SPLINE"}, {8, "0"},   {70, "8"},  {71, "3"},  {72, "8"},  {73, "4"}, {40, "0"},  {40, "0"},
       {40, "0"},     {40, "0"},  {40, "1"},  {40, "1"},  {40, "1"},  {40, "1"}, {10, "20"}, {20, "20"},
       {10, "22"},    {20, "26"}, {10, "28"}, {20, "26"}, {10, "30"}, {20, "20"}},
      {{0, "LWPOLYLINE"},
       {8, "0"},
       {90, "3"},
       {70, "1"},
       {10, "40"},
       {20, "20"},
       {42, "0.5"},
       {10, "50"},
       {20, "20"},
       {10, "50"},
       {20, "30"},
       {42, "-0.3"}},
      {{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "40"}, {40, "2.5"}, {1, "Every kind"}},
      {{0, "MTEXT"}, {8, "0"}, {10, "0"}, {20, "50"}, {40, "2.5"}, {71, "1"}, {1, "First\\PSecond"}},
      {{0, "INSERT"}, {8, "0"}, {2, "B1"}, {10, "60"}, {20, "0"}},
      {{0, "LEADER"},
       {8, "0"},
       {72, "0"},
       {10, "60"},
       {20, "20"},
       {10, "65"},
       {20, "25"},
       {10, "70"},
       {20, "25"}},
      {{0, "POINT"}, {8, "0"}, {10, "70"}, {20, "0"}},
      {{0, "SOLID"},
       {8, "0"},
       {10, "80"},
       {20, "0"},
       {11, "81"},
       {21, "0"},
       {12, "80"},
       {22, "1"},
       {13, "81"},
       {23, "1"}},
  });
  f.kinds = {KIND_LINE,   KIND_ARC,          KIND_CIRCLE,     KIND_ELLIPSE, KIND_ELLIPTICAL_ARC,
             KIND_SPLINE, KIND_SPLINE,       KIND_POLYLINE,   KIND_TEXT,    KIND_TEXT,
             KIND_TEXT,   KIND_BLOCK_INSERT, KIND_DIM_LEADER, KIND_POINT,   KIND_REGION};
  const std::pair<int, int> dims[] = {{0, KIND_DIM_LINEAR},   {1, KIND_DIM_LINEAR},   {2, KIND_DIM_ANGULAR},
                                      {3, KIND_DIM_RADIAL},   {4, KIND_DIM_RADIAL},   {5, KIND_DIM_ANGULAR},
                                      {6, KIND_DIM_ORDINATE}, {70, KIND_DIM_ORDINATE}};
  int n = 0;
  for (const auto& [type, kind] : dims)
    for (int flags : {0, 32, 128, 160}) {
      const std::string block = "*D" + std::to_string(++n);
      blocks = Join({blocks, BlockOf(block, Line("0", "0", "1", "0"))});
      entities = Join({entities, Dimension(type, flags, block)});
      f.kinds.push_back(kind);
    }
  f.text = dxftest::Text(dxftest::File({}, entities, {}, blocks));
  return f;
}

// Opens the DXF text as a document; its messages go to rec.
void OpenText(CDocCadData& doc, const std::string& text, testsupport::ScratchFolder& folder) {
  testsupport::ScopedValue appData(g_strAppDataFolder, testsupport::InstallFolder());
  const std::string path = folder.File("in.dxf");
  testsupport::WriteText(path, text);
  ASSERT_NE(doc.OpenDxf(path, true), 0);
}

}  // namespace

// Each converted kind comes in as its CAD kind, and open, save, reopen gives back every entity with its
// kind and extents: no arc, no dimension with bit 128, no 2-line angular, radius or diameter is lost.
TEST(DxfKeep, EveryKindSurvivesOpenSaveReopen) {
  testsupport::ScopedValue install(g_strInstallFolder, testsupport::InstallFolder());
  const KindFile file = EveryKindFile();
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  OpenText(doc, file.text, folder);
  CRBKCurves& drawing = doc.GetDrawing();
  std::vector<int> kinds;
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetType() != KIND_PRINT_AREA) kinds.push_back(drawing.GetAt(i)->GetType());
  EXPECT_EQ(kinds, file.kinds);
  EXPECT_EQ(FindUnwritableEntity(drawing), nullptr);
  ASSERT_EQ(doc.Save(folder.File("out.ts1"), false), 1);
  CDocCadData back;
  ASSERT_EQ(back.Open(folder.File("out.ts1"), true, true), 1);
  ExpectSameKindsAndExtents(drawing, back.GetDrawing());
  EXPECT_TRUE(rec.messages.empty()) << rec.messages[0].text;
}

// A DIMENSION whose points make no dimension (parallel legs, a centre on its circle point) keeps its
// block as an insert; one without a block either is counted in the one message.
TEST(DxfKeep, DimensionWithoutUsablePointsKeepsItsBlockOrIsCounted) {
  Groups parallel = {{0, "DIMENSION"}, {8, "0"},  {2, "*D1"}, {70, "162"}, {10, "0"},  {20, "0"},
                     {15, "10"},       {25, "0"}, {14, "0"},  {24, "5"},   {13, "10"}, {23, "5"}};
  Groups lost = parallel;
  lost[2].second = "*D9";
  const std::string text =
      dxftest::Text(dxftest::File({}, Join({parallel, lost}), {}, BlockOf("*D1", Line("3", "0", "4", "7"))));
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  OpenText(doc, text, folder);
  CRBKCurves& drawing = doc.GetDrawing();
  std::vector<const CCadEntity*> model;
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetType() != KIND_PRINT_AREA) model.push_back(drawing.GetAt(i));
  ASSERT_EQ(model.size(), 1u);
  EXPECT_EQ(model[0]->GetType(), KIND_BLOCK_INSERT);
  EXPECT_NEAR(model[0]->GetExtents().right, 4.0, 1e-9);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text,
            "Part of the DXF file could not be kept:\n1 dimensions that could neither be rebuilt nor kept "
            "as their block");
}

// Values that are no finite number, in every kind of group: the entity holding one is left out, the
// others come in finite, and one message counts what was left out.
TEST(DxfKeep, HostileNumbersLeaveTheirEntityOutAndAreCountedOnce) {
  const std::string digits400 = "1" + std::string(400, '0');
  const std::string values[] = {"1e309", "nan", "inf", "-inf", "0x1p1024", "NaN", "infinity", digits400};
  // An entity, and the index of the group whose value is replaced.
  const std::pair<Groups, size_t> entities[] = {
      {Line("0", "0", "1", "1"), 2},
      {{{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}}, 4},
      {{{0, "ARC"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "1"}, {50, "0"}, {51, "90"}}, 5},
      {{{0, "TEXT"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}, {1, "t"}}, 4},
      {{{0, "LWPOLYLINE"}, {8, "0"}, {10, "0"}, {20, "0"}, {42, "0.5"}, {10, "1"}, {20, "0"}}, 4},
      {{{0, "INSERT"}, {8, "0"}, {2, "B1"}, {10, "0"}, {20, "0"}, {41, "2"}}, 5},
      {{{0, "POINT"}, {8, "0"}, {10, "0"}, {20, "0"}}, 3},
      {{{0, "ELLIPSE"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "2"}, {21, "0"}, {40, "0.5"}}, 6},
      {{{0, "SOLID"}, {8, "0"}, {10, "0"}, {20, "0"}, {11, "1"}, {21, "0"}, {12, "0"}, {22, "1"}}, 6},
      {{{0, "LEADER"}, {8, "0"}, {10, "0"}, {20, "0"}, {10, "5"}, {20, "5"}}, 4},
      {{{0, "DIMENSION"},
        {8, "0"},
        {70, "32"},
        {13, "0"},
        {23, "0"},
        {14, "10"},
        {24, "0"},
        {10, "0"},
        {20, "5"}},
       4},
  };
  for (const std::string& value : values)
    for (const auto& [entity, at] : entities) {
      Groups bad = entity;
      bad[at].second = value;
      const std::string text = dxftest::Text(dxftest::File({}, Join({bad, Line("5", "5", "6", "6")}), {},
                                                           BlockOf("B1", Line("0", "0", "1", "0"))));
      SCOPED_TRACE(bad[0].second + " " + std::to_string(bad[at].first) + " = " + value.substr(0, 12));
      platform::ScopedMessageRecorder rec;
      testsupport::ScratchFolder folder;
      CDocCadData doc;
      OpenText(doc, text, folder);
      CRBKCurves& drawing = doc.GetDrawing();
      EXPECT_TRUE(HasFiniteGeometry(drawing));
      int lines = 0, others = 0;
      for (int i = 0; i < drawing.GetSize(); ++i) {
        const int kind = drawing.GetAt(i)->GetType();
        if (kind != KIND_PRINT_AREA) ++(kind == KIND_LINE ? lines : others);
      }
      EXPECT_EQ(lines, 1);
      EXPECT_EQ(others, 0);
      ASSERT_EQ(rec.messages.size(), 1u);
      EXPECT_EQ(rec.messages[0].text,
                "Part of the DXF file could not be kept:\n1 entries or entities holding numbers that are not "
                "finite or too large");
      EXPECT_EQ(doc.Save(folder.File("out.ts1"), false), 1);
    }
}

// Finite values whose geometry the drawing cannot hold (a circle reaching past the largest double) are
// left out and counted as well.
TEST(DxfKeep, GeometryBeyondTheDoublesIsLeftOut) {
  const std::string text = dxftest::Text(
      dxftest::File({}, Join({{{0, "CIRCLE"}, {8, "0"}, {10, "1.7e308"}, {20, "0"}, {40, "1.7e308"}},
                              Line("0", "0", "1", "1")})));
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  OpenText(doc, text, folder);
  EXPECT_TRUE(HasFiniteGeometry(doc.GetDrawing()));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("\n1 entries or entities holding numbers"), std::string::npos);
}

// Entities naming no linetype, a missing one or BYLAYER draw by layer, BYBLOCK by block, CONTINUOUS and
// DASHED their own entry; never the table's first entry. Linetypes and text styles past the tables'
// 128 entries are counted in the one message; an entity naming one of them draws by layer.
TEST(DxfKeep, LinetypesByNameOrByLayerAndTableOverflowCounted) {
  Groups tables = {{0, "TABLE"},   {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHED"},     {73, "2"}, {40, "1.5"},
                   {49, "1"},      {49, "-0.5"}, {0, "LTYPE"}, {2, "ByBlock"},    {73, "0"}, {0, "LTYPE"},
                   {2, "ByLayer"}, {73, "0"},    {0, "LTYPE"}, {2, "CONTINUOUS"}, {73, "0"}};
  for (int i = 0; i < 130; ++i)
    tables.insert(tables.end(),
                  {{0, "LTYPE"}, {2, "L" + std::to_string(i)}, {73, "2"}, {49, "1"}, {49, "-1"}});
  tables.insert(tables.end(), {{0, "ENDTAB"}, {0, "TABLE"}, {2, "STYLE"}});
  for (int i = 0; i < 130; ++i) tables.insert(tables.end(), {{0, "STYLE"}, {2, "S" + std::to_string(i)}});
  tables.insert(tables.end(), {{0, "ENDTAB"},
                               {0, "TABLE"},
                               {2, "LAYER"},
                               {0, "LAYER"},
                               {2, "0"},
                               {62, "7"},
                               {6, "CONTINUOUS"},
                               {0, "ENDTAB"}});
  const std::pair<const char*, int> cases[] = {{nullptr, -1},   {"MISSING", -1},   {"BYLAYER", -1},
                                               {"BYBLOCK", -2}, {"CONTINUOUS", 3}, {"DASHED", 0},
                                               {"L129", -1}};
  Groups entities;
  for (const auto& [name, code] : cases) {
    Groups line = Line("0", "0", "1", "1");
    if (name) line.push_back({6, name});
    entities = Join({entities, line});
  }
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  OpenText(doc, dxftest::Text(dxftest::File(tables, entities)), folder);
  CRBKCurves& drawing = doc.GetDrawing();
  ASSERT_EQ(drawing.GetLinetypeTable()->GetCount(), 128);
  EXPECT_EQ(drawing.GetLinetypeTable()->GetAt(3)->m_strName, "CONTINUOUS");
  std::vector<int> codes;
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetType() == KIND_LINE) codes.push_back(drawing.GetAt(i)->m_nLinetype);
  std::vector<int> expected;
  for (const auto& c : cases) expected.push_back(c.second);
  EXPECT_EQ(codes, expected);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(
      rec.messages[0].text,
      "Part of the DXF file could not be kept:\n6 linetypes beyond the table's limit of 128\n2 text styles "
      "beyond the table's limit of 128");
}

// Hostile values in the header and the tables: the linetype and the text style holding one are left out
// (their entities draw by layer and with the built-in text style), the header keeps its default, and
// each is counted in the one message.
TEST(DxfKeep, HostileNumbersInTablesLeaveTheirEntryOut) {
  const Groups header = {{9, "$LTSCALE"}, {40, "nan"}};
  const Groups tables = {{0, "TABLE"},  {2, "LTYPE"}, {0, "LTYPE"},  {2, "BAD"},   {73, "2"},
                         {49, "1e309"}, {49, "-1"},   {0, "LTYPE"},  {2, "GOOD"},  {73, "2"},
                         {49, "2"},     {49, "-1"},   {0, "ENDTAB"}, {0, "TABLE"}, {2, "STYLE"},
                         {0, "STYLE"},  {2, "HUGE"},  {40, "inf"},   {0, "ENDTAB"}};
  Groups bad = Line("0", "0", "1", "1"), good = Line("0", "1", "1", "2");
  bad.push_back({6, "BAD"});
  good.push_back({6, "GOOD"});
  const Groups text = {{0, "TEXT"}, {8, "0"}, {7, "HUGE"}, {10, "0"}, {20, "5"}, {40, "2"}, {1, "Kept"}};
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  OpenText(doc, dxftest::Text(dxftest::File(tables, Join({bad, good, text}), header)), folder);
  CRBKCurves& drawing = doc.GetDrawing();
  EXPECT_EQ(drawing.GetLinetypeTable()->FindByName("BAD"), nullptr);
  ASSERT_NE(drawing.GetLinetypeTable()->FindByName("GOOD"), nullptr);
  EXPECT_DOUBLE_EQ(drawing.GetLinetypeTable()->FindByName("GOOD")->m_dPatternLength, 3.0);
  std::vector<int> kinds, linetypes;
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetType() != KIND_PRINT_AREA) {
      kinds.push_back(drawing.GetAt(i)->GetType());
      linetypes.push_back(drawing.GetAt(i)->m_nLinetype);
    }
  EXPECT_EQ(kinds, (std::vector<int>{KIND_LINE, KIND_LINE, KIND_TEXT}));
  EXPECT_EQ(linetypes[0], -1);
  EXPECT_EQ(linetypes[1], drawing.GetLinetypeTable()->IndexOfName("GOOD", nullptr));
  EXPECT_TRUE(HasFiniteGeometry(drawing));
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(
      rec.messages[0].text,
      "Part of the DXF file could not be kept:\n3 entries or entities holding numbers that are not finite "
      "or too large");
}

// A layer naming a linetype the file lacks: asked whether to go on, it draws continuous, never with the
// table's first entry.
TEST(DxfKeep, LayerWithoutItsLinetypeDrawsContinuous) {
  const Groups tables = {{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"},  {2, "DASHED"}, {73, "2"},
                         {49, "1"},    {49, "-1"},   {0, "ENDTAB"}, {0, "TABLE"},  {2, "LAYER"},
                         {0, "LAYER"}, {2, "L"},     {62, "1"},     {6, "GONE"},   {0, "ENDTAB"}};
  Groups line = Line("0", "0", "1", "1");
  line[1].second = "L";
  platform::ScopedMessageRecorder rec;
  rec.QueueAnswer(platform::IDYES);
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  OpenText(doc, dxftest::Text(dxftest::File(tables, line)), folder);
  const CLinetypeTable& linetypes = *doc.GetDrawing().GetLinetypeTable();
  const CLayer* layer = doc.GetDrawing().GetLayerTable()->FindByName("L");
  ASSERT_NE(layer, nullptr);
  ASSERT_GE(layer->m_nLinetype, 0);
  EXPECT_EQ(linetypes.GetAt(layer->m_nLinetype)->m_strName, "Continuous");
  EXPECT_EQ(rec.messages.size(), 1u);  // the question only
}

// Kinds the reader does not take are counted by name; the views of a sheet and paper space are not.
TEST(DxfKeep, KindsNotTakenAreNamedInTheMessage) {
  const Groups entities = {{0, "HATCH"}, {8, "0"},        {10, "0"}, {0, "IMAGE"},   {8, "0"},  {0, "HATCH"},
                           {8, "0"},     {0, "VIEWPORT"}, {8, "0"},  {0, "3DSOLID"}, {67, "1"}, {0, "LINE"},
                           {8, "0"},     {10, "0"},       {20, "0"}, {11, "1"},      {21, "0"}};
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  OpenText(doc, dxftest::Text(dxftest::File({}, entities)), folder);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(
      rec.messages[0].text,
      "Part of the DXF file could not be kept:\n3 entities of kinds the import does not take (HATCH, IMAGE)");
}

// The drawing save refuses a drawing holding an entity the stream writer cannot write, naming the
// entity and its kind; the file on disk stays as it was.
TEST(DxfKeep, SaveRefusesAnEntityTheWriterCannotWrite) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("kept.ts1");
  testsupport::WriteText(path, "before");
  CDocCadData doc;
  CCadEntity* arc = doc.GetDrawing().AddNew(nullptr);
  arc->SetArcFromAngles(0, 0, 5, 0.0, 1.0);
  arc->m_nKind = KIND_ARC;
  EXPECT_EQ(doc.Save(path, false), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "The drawing holds entity " + std::to_string(arc->GetId()) +
                                      " of kind 4 (Arc), which cannot be written: \"" + path +
                                      "\" was not saved.");
  EXPECT_EQ(testsupport::ReadText(path), "before");
}

// The DXF writer writes no "inf" or "nan": the export is refused with a message naming the group and
// value, and no file is left.
TEST(DxfKeep, DxfExportRefusesValuesThatAreNotFinite) {
  testsupport::ScopedValue install(g_strInstallFolder, testsupport::InstallFolder());
  for (const double bad : {std::numeric_limits<double>::infinity(), std::nan("")}) {
    platform::ScopedMessageRecorder rec;
    testsupport::ScratchFolder folder;
    CDocCadData doc;
    CCadEntity* circle = doc.GetDrawing().AddNew(nullptr);
    circle->SetCircle(0, 0, 1);
    CCadEntity* text = doc.GetDrawing().AddNew(nullptr);
    CTextStyle style;
    style.m_fHeight = 2.0f;
    text->SetText("x", CPoint2D(0, 0), bad, 0.0, 2.0, 2, style);
    CRenderContext ctx;
    ctx.SetDrawingTables(doc.GetDrawing(), nullptr, nullptr, nullptr);
    const std::string path = folder.File("out.dxf");
    EXPECT_EQ(ExportDrawingToDxf(doc.GetDrawing(), path, ctx), 0);
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages[0].text,
              "The DXF file \"" + path + "\" was not written: its group 50 would hold \"" +
                  std::string(std::isnan(bad) ? "nan" : "inf") + "\", which is not a finite number.");
    EXPECT_FALSE(std::filesystem::exists(path));
  }
}
