// The in-memory DXF drawing: ids, table limits and lookups, blocks, entity lists and handles.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "documents/dxf/DxfDrawing.h"

namespace {

// A drawing destroyed at the end of the test.
struct Drawing {
  // The member initializer opens a fresh empty drawing for each `Drawing d;`, and the destructor
  // runs even when a failed ASSERT returns early, so no test leaves its drawing behind.
  HDXFDRAWING h = DxfDrawingCreate();
  ~Drawing() { DxfDrawingDestroy(h); }
};

// Like the other Add helpers, this passes on the id of the new entry, or 0 when the drawing
// refuses it. Fields not set here keep the defaults of the record type.
uint32_t AddLtype(HDXFDRAWING h, const std::string& name) {
  DxfLtypeRec r;
  r.name = name;
  return DxfDrawingAddTableEntry(h, r);
}

// The linetype id goes in unchecked, so that tests can pass 0 or an id that does not exist and see
// the drawing refuse it.
uint32_t AddLayer(HDXFDRAWING h, const std::string& name, uint32_t ltype) {
  DxfLayerRec r;
  r.name = name;
  r.ltypeId = ltype;
  return DxfDrawingAddTableEntry(h, r);
}

uint32_t AddStyle(HDXFDRAWING h, const std::string& name) {
  DxfStyleRec r;
  r.name = name;
  return DxfDrawingAddTableEntry(h, r);
}

uint32_t AddDimStyle(HDXFDRAWING h, const std::string& name, uint32_t style) {
  DxfDimStyleRec r;
  r.name = name;
  r.textStyleId = style;
  return DxfDrawingAddTableEntry(h, r);
}

// Block 0 stands for the drawing's own entity list, any other value for the id of a block. The x
// goes into both ends, so a test can tell which line it read back from `start.x`.
uint32_t AddLine(HDXFDRAWING h, uint32_t block, double x) {
  DxfEntHeader header;
  header.kind = DXF_ENT_LINE;
  DxfLine line;
  line.start = {x, 0, 0};
  line.end = {x, 1, 0};
  return DxfDrawingAddEntity(h, block, header, line);
}

// Linetypes, layers, blocks and entities all draw from one counter, so an id is never shared
// between kinds. The expected values below depend on the exact order of the calls.
TEST(DxfDrawing, IdsStartAtSixteenAndRunOverEveryKind) {
  Drawing d;
  EXPECT_EQ(DxfDrawingGetLastId(d.h), 15u);
  const uint32_t lt = AddLtype(d.h, "Continuous");
  EXPECT_EQ(lt, 16u);
  EXPECT_EQ(AddLayer(d.h, "0", lt), 17u);
  DxfBlockRec b;
  b.name = "B";
  EXPECT_EQ(DxfDrawingAddBlock(d.h, b), 18u);
  EXPECT_EQ(AddLine(d.h, 0, 1), 19u);
  EXPECT_EQ(AddLine(d.h, 18, 2), 20u);
  EXPECT_EQ(AddLine(d.h, 99, 2), 0u);  // no such block
  // The line for block 99 was refused, so the counter still stands at the 20 given to the line in
  // block 18.
  EXPECT_EQ(DxfDrawingGetLastId(d.h), 20u);
}

TEST(DxfDrawing, FullTablesRefuseWithoutUsingAnId) {
  Drawing d;
  const uint32_t lt = AddLtype(d.h, "L0");
  const uint32_t st = AddStyle(d.h, "S0");
  // The loop starts at 1 because L0 and S0 are already in; 127 more bring both tables to 128
  // entries.
  for (int i = 1; i < 128; ++i) {
    ASSERT_NE(AddLtype(d.h, "L" + std::to_string(i)), 0u);
    ASSERT_NE(AddStyle(d.h, "S" + std::to_string(i)), 0u);
  }
  // Layers and blocks hold far more than the 128 and 256 of old, which real drawings pass.
  static_assert(DXF_MAX_LAYERS > 128 && DXF_MAX_BLOCKS > 256);
  for (uint32_t i = 0; i < DXF_MAX_LAYERS; ++i) ASSERT_NE(AddLayer(d.h, "Y" + std::to_string(i), lt), 0u);
  for (int i = 0; i < 64; ++i) ASSERT_NE(AddDimStyle(d.h, "D" + std::to_string(i), st), 0u);
  for (uint32_t i = 0; i < DXF_MAX_BLOCKS; ++i) {
    DxfBlockRec b;
    b.name = "B" + std::to_string(i);
    ASSERT_NE(DxfDrawingAddBlock(d.h, b), 0u);
  }
  // Taken once all five kinds are full. The refused calls below must leave it unchanged, which
  // shows that the limit is checked before an id is drawn.
  const uint32_t last = DxfDrawingGetLastId(d.h);
  // The names tried from here on are new ones, so only the full table can be the reason for the
  // refusal, not a duplicate name.
  EXPECT_EQ(AddLtype(d.h, "L128"), 0u);
  EXPECT_EQ(AddStyle(d.h, "S128"), 0u);
  EXPECT_EQ(AddLayer(d.h, "Y" + std::to_string(DXF_MAX_LAYERS), lt), 0u);
  EXPECT_EQ(AddDimStyle(d.h, "D64", st), 0u);
  DxfBlockRec b;
  b.name = "B" + std::to_string(DXF_MAX_BLOCKS);
  EXPECT_EQ(DxfDrawingAddBlock(d.h, b), 0u);
  EXPECT_EQ(DxfDrawingGetLastId(d.h), last);
}

TEST(DxfDrawing, NamesAreUniquePerTableWithoutRegardToCase) {
  Drawing d;
  const uint32_t lt = AddLtype(d.h, "Dashed");
  EXPECT_EQ(AddLtype(d.h, "DASHED"), 0u);
  EXPECT_NE(AddLayer(d.h, "dashed", lt), 0u);  // another table
  EXPECT_EQ(AddLayer(d.h, "Dashed", lt), 0u);
  const uint32_t st = AddStyle(d.h, "Standard");
  EXPECT_NE(AddDimStyle(d.h, "Standard", st), 0u);
  EXPECT_EQ(AddDimStyle(d.h, "STANDARD", st), 0u);
  DxfBlockRec b;
  b.name = "Door";
  EXPECT_NE(DxfDrawingAddBlock(d.h, b), 0u);
  b.name = "DOOR";
  EXPECT_EQ(DxfDrawingAddBlock(d.h, b), 0u);
  // Lookups find entries the same way.
  DxfLayerRec key;
  key.name = "DASHED";
  // The linetype took 16 and the refused DASHED took nothing, so the layer has 17. The key is both
  // input and output: its name selects the entry, then the stored record, with its own spelling,
  // overwrites it.
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_BYNAME, key), 17u);
  EXPECT_EQ(key.name, "dashed");
  DxfBlockRec block;
  block.name = "door";
  EXPECT_NE(DxfDrawingGetBlock(d.h, DXF_SEEK_BYNAME, block), 0u);
  EXPECT_EQ(block.name, "Door");
}

TEST(DxfDrawing, ReferencesMustExist) {
  Drawing d;
  // A layer cannot go without a linetype: 0 is refused just like the 16 below, which is the next
  // id to be given out but belongs to nothing yet.
  EXPECT_EQ(AddLayer(d.h, "0", 0), 0u);
  EXPECT_EQ(AddLayer(d.h, "0", 16), 0u);
  EXPECT_EQ(AddDimStyle(d.h, "D", 16), 0u);
  EXPECT_EQ(DxfDrawingGetLastId(d.h), 15u);
  const uint32_t lt = AddLtype(d.h, "C");
  // Here `lt` is 16, an id that now exists, so the reference must be looked up in the table it is
  // meant for and not just among all ids.
  EXPECT_EQ(AddDimStyle(d.h, "D", lt), 0u);  // a linetype is no text style
  EXPECT_NE(AddLayer(d.h, "0", lt), 0u);
}

TEST(DxfDrawing, UnknownKindsAndMismatchedBodiesUseNoId) {
  Drawing d;
  DxfEntHeader header;
  header.kind = 4;
  EXPECT_EQ(DxfDrawingAddEntity(d.h, 0, header, DxfLine{}), 0u);
  // The kind in the header and the type held by the body must agree. A circle header with a line
  // body is refused, although both are valid by themselves.
  header.kind = DXF_ENT_CIRCLE;
  EXPECT_EQ(DxfDrawingAddEntity(d.h, 0, header, DxfLine{}), 0u);
  EXPECT_EQ(DxfDrawingGetLastId(d.h), 15u);
  // The same header passes once the body fits, and gets the very first id, so neither refusal
  // above used one.
  EXPECT_EQ(DxfDrawingAddEntity(d.h, 0, header, DxfCircle{}), 16u);
}

TEST(DxfDrawing, TableCursorStopsAtBothEnds) {
  Drawing d;
  // The three linetypes get the ids 16, 17 and 18, which the cursor steps below return.
  for (const char* n : {"A", "B", "C"}) AddLtype(d.h, n);
  DxfLtypeRec r;
  // Before any seek has placed the cursor there is nothing to step back from, so the result is 0.
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_PREVIOUS, r), 0u);
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_FIRST, r), 16u);
  // A step off the front fails but leaves the cursor on the first entry, which is why the
  // following NEXT gives 17 and not 16.
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_PREVIOUS, r), 0u);
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_NEXT, r), 17u);
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_LAST, r), 18u);
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_NEXT, r), 0u);
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_PREVIOUS, r), 17u);  // the cursor stayed on the last
  EXPECT_EQ(r.name, "B");
  // The type of the record picks the table. No layer was added, so FIRST finds nothing even though
  // linetypes exist.
  DxfLayerRec none;
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_FIRST, none), 0u);
  // Clearing the record makes sure that the name checked below comes from the lookup by id and not
  // from the step before.
  r = {};
  r.id = 18;
  EXPECT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_BYID, r), 18u);
  EXPECT_EQ(r.name, "C");
}

TEST(DxfDrawing, EntityListModes) {
  Drawing d;
  for (int i = 0; i < 3; ++i) AddLine(d.h, 0, i);
  DxfEntHeader h;
  DxfEntBody body;
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_LAST), 18u);
  EXPECT_EQ(std::get<DxfLine>(body).start.x, 2.0);
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_NEXT), 0u);
  // This differs from the table cursor: once NEXT has run off the end, PREVIOUS does not lead back
  // to 17.
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_PREVIOUS), 0u);
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_FIRST), 16u);
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_NEXT), 17u);
  h.id = 16;
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_BYID), 16u);
  // A seek by id also moves the position. The list stood on 17 before it, so without the move NEXT
  // would give 18 here.
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_NEXT), 17u);
  h.id = 99;
  EXPECT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_BYID), 0u);
  // An unknown block name gives 0 and does not fall back to the drawing's own list, which is what
  // nullptr selects.
  EXPECT_EQ(DxfDrawingGetEntity(d.h, "NoSuchBlock", h, body, DXF_SEEK_FIRST), 0u);
}

TEST(DxfDrawing, DimensionWithoutBlockGetsAnAnonymousOne) {
  Drawing d;
  const uint32_t st = AddStyle(d.h, "STANDARD");
  const uint32_t ds = AddDimStyle(d.h, "ISO", st);
  DxfEntHeader h;
  h.kind = DXF_ENT_DIMENSION;
  // No layer has the id 5. Entities are stored without a check of the layer, and the block made
  // for the dimension takes over the same value.
  h.layerId = 5;
  DxfDimension dim;
  dim.dimStyleId = ds;
  const uint32_t id = DxfDrawingAddEntity(d.h, 0, h, dim);
  ASSERT_NE(id, 0u);
  DxfBlockRec b;
  b.name = "*D1";
  const uint32_t blockId = DxfDrawingGetBlock(d.h, DXF_SEEK_BYNAME, b);
  ASSERT_NE(blockId, 0u);
  // In DXF, block flag 1 marks an anonymous block, one that the program made and named itself.
  EXPECT_EQ(b.flags, 1);
  EXPECT_EQ(b.layerId, 5u);
  EXPECT_NE(id, blockId);  // the entity and its block have ids of their own
  EXPECT_EQ(DxfDrawingGetLastDimBlock(d.h), 1u);
  DxfEntBody body;
  DxfEntHeader got;
  got.id = id;
  ASSERT_EQ(DxfDrawingGetEntity(d.h, nullptr, got, body, DXF_SEEK_BYID), id);
  // The body was passed in without a block id, so the add has to write the id of the new block
  // into the stored dimension.
  EXPECT_EQ(std::get<DxfDimension>(body).blockId, blockId);

  // An unknown dimension style: stored with block id 0 and no block made.
  dim.dimStyleId = 999;
  const uint32_t plain = DxfDrawingAddEntity(d.h, 0, h, dim);
  got.id = plain;
  ASSERT_EQ(DxfDrawingGetEntity(d.h, nullptr, got, body, DXF_SEEK_BYID), plain);
  EXPECT_EQ(std::get<DxfDimension>(body).blockId, 0u);
  b.name = "*D2";
  // The next name in the sequence would be *D2; not finding it shows that the unknown style made
  // no block at all.
  EXPECT_EQ(DxfDrawingGetBlock(d.h, DXF_SEEK_BYNAME, b), 0u);
}

TEST(DxfDrawing, ListsPastOneChunkStayReadableInOrder) {
  Drawing d;
  DxfBlockRec block;
  block.name = "Big";
  const uint32_t blockId = DxfDrawingAddBlock(d.h, block);
  // Texts of varying lengths so that records fall across many 64 KB steps.
  const int n = 3000;
  // Each round adds one text to the main list and one line to the block, so both lists grow in
  // turn and neither may disturb the records of the other.
  for (int i = 0; i < n; ++i) {
    DxfEntHeader h;
    h.kind = i % 2 ? DXF_ENT_TEXT : DXF_ENT_MTEXT;
    DxfText t;
    t.insertion.x = i;
    // The length and the letter change with i, and the number at the end makes each text unique.
    // For i = 301 it is one 'p' followed by "301".
    t.text = std::string(static_cast<size_t>(i % 300), 'a' + i % 26) + std::to_string(i);
    ASSERT_NE(DxfDrawingAddEntity(d.h, 0, h, t), 0u);
    ASSERT_NE(AddLine(d.h, blockId, i), 0u);
  }
  DxfEntHeader h;
  DxfEntBody body;
  int i = 0;
  // The walk ends at the first id of 0. Since that would also hide a list that stops early, i is
  // compared with n after the loop.
  for (uint32_t id = DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_FIRST); id;
       id = DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_NEXT), ++i) {
    const DxfText& t = std::get<DxfText>(body);
    ASSERT_EQ(t.insertion.x, i);
    ASSERT_EQ(t.text, std::string(static_cast<size_t>(i % 300), 'a' + i % 26) + std::to_string(i));
    ASSERT_EQ(h.kind, i % 2 ? DXF_ENT_TEXT : DXF_ENT_MTEXT);
  }
  EXPECT_EQ(i, n);
  i = 0;
  for (uint32_t id = DxfDrawingGetEntity(d.h, "BIG", h, body, DXF_SEEK_FIRST); id;
       id = DxfDrawingGetEntity(d.h, "BIG", h, body, DXF_SEEK_NEXT), ++i)
    ASSERT_EQ(std::get<DxfLine>(body).start.x, i);
  EXPECT_EQ(i, n);
  // In each round the text is added before the line, so the last id belongs to the final line and
  // the one before it to the final text.
  h.id = DxfDrawingGetLastId(d.h) - 1;  // the last text
  ASSERT_NE(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_BYID), 0u);
  EXPECT_EQ(std::get<DxfText>(body).insertion.x, n - 1);
}

TEST(DxfDrawing, ArraysAreCopiedAndKeptUntilDestruction) {
  Drawing d;
  std::vector<DxfVertex> v = {{1, 0, 0, 0.5}, {2, 0, 0, 0}};
  std::vector<DxfPoint> control = {{0, 0, 0}, {1, 1, 0}, {2, 0, 0}};
  std::vector<double> knots = {0, 0, 0, 1, 1, 1};
  DxfEntHeader h;
  h.kind = DXF_ENT_POLYLINE;
  DxfPolyline p;
  p.vertices = v.data();
  p.nVertices = 2;
  const uint32_t pid = DxfDrawingAddEntity(d.h, 0, h, p);
  h.kind = DXF_ENT_SPLINE;
  DxfSpline s;
  s.control = control.data();
  s.nControl = 3;
  s.knots = knots.data();
  s.nKnots = 6;
  // The fit pointer is left null, so the stored count has to drop to 0, or a reader would follow a
  // null array.
  s.nFit = 4;  // a count without an array stores none
  const uint32_t sid = DxfDrawingAddEntity(d.h, 0, h, s);
  // Changing the caller's arrays after the add shows whether the drawing copied them: the checks
  // below still expect the old 1.0 values.
  v[0].x = 99;
  control[1].y = 99;
  DxfEntBody body;
  h.id = pid;
  ASSERT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_BYID), pid);
  const DxfPolyline& got = std::get<DxfPolyline>(body);
  ASSERT_EQ(got.nVertices, 2u);
  EXPECT_NE(got.vertices, v.data());
  EXPECT_EQ(got.vertices[0].x, 1.0);
  EXPECT_EQ(got.vertices[0].bulge, 0.5);
  h.id = sid;
  ASSERT_EQ(DxfDrawingGetEntity(d.h, nullptr, h, body, DXF_SEEK_BYID), sid);
  // This read has replaced the content of `body`, so the polyline reference `got` must not be used
  // from here on.
  const DxfSpline& sp = std::get<DxfSpline>(body);
  EXPECT_EQ(sp.nControl, 3u);
  EXPECT_EQ(sp.control[1].y, 1.0);
  EXPECT_EQ(sp.knots[5], 1.0);
  EXPECT_EQ(sp.nFit, 0u);
  EXPECT_EQ(sp.fit, nullptr);
}

TEST(DxfDrawing, DestroyedAndUnknownHandlesAreRefused) {
  // Plain handles are used here instead of the Drawing helper, because the test needs the return
  // value of each destroy call.
  HDXFDRAWING h = DxfDrawingCreate();
  ASSERT_TRUE(h);
  HDXFDRAWING other = DxfDrawingCreate();
  EXPECT_NE(h, other);
  EXPECT_EQ(DxfDrawingDestroy(h), 1);
  EXPECT_EQ(DxfDrawingDestroy(h), 0);
  EXPECT_EQ(DxfLockHandle(h), nullptr);
  EXPECT_EQ(AddLtype(h, "A"), 0u);
  EXPECT_EQ(AddLine(h, 0, 1), 0u);
  DxfView view;
  EXPECT_EQ(DxfDrawingGetView(h, view), 0);
  EXPECT_EQ(DxfDrawingDestroy(HDXFDRAWING{}), 0);
  EXPECT_EQ(DxfLockHandle(HDXFDRAWING{0xFFFFFFF0u}), nullptr);
  // A handle in use by an operation is not freed under it; the lock nests.
  ASSERT_NE(DxfLockHandle(other), nullptr);
  ASSERT_NE(DxfLockHandle(other), nullptr);
  // Adding still works while the handle is locked twice, so a caller may hold the lock around
  // calls that take the handle themselves.
  EXPECT_EQ(AddLtype(other, "A"), 16u);
  DxfUnlockHandle(other);
  // Two locks were taken and one released, so destruction is refused with 0. Only after the second
  // unlock does it return 1.
  EXPECT_EQ(DxfDrawingDestroy(other), 0);
  DxfUnlockHandle(other);
  EXPECT_EQ(DxfDrawingDestroy(other), 1);
}

TEST(DxfDrawing, NamesAreCutAtFieldWidthInCharacters) {
  struct Case {
    std::string source;
    size_t size;
    std::string expected;
  };
  const std::string e = "\xC3\xA8";  // one character, two bytes
  // The size includes one place for a terminator, so size - 1 characters are kept. Three two-byte
  // characters cut at size 3 leave two characters, which are four bytes.
  const Case cases[] = {
      {"abc", 3, "ab"},      {"ab", 3, "ab"},
      {e + e + e, 3, e + e}, {"a" + e + "\xE2\x82\xAC" + "b", 4, "a" + e + "\xE2\x82\xAC"},
      {"", 5, ""},
  };
  for (const Case& c : cases) {
    // Starting with "x" shows that an empty source clears the target instead of leaving it alone.
    std::string out = "x";
    DxfCopyString(out, c.source, c.size);
    EXPECT_EQ(out, c.expected) << c.source;
  }
  Drawing d;
  std::string longName;
  for (int i = 0; i < 600; ++i) longName += e;
  AddLtype(d.h, longName);
  DxfLtypeRec r;
  ASSERT_EQ(DxfDrawingGetTableEntry(d.h, DXF_SEEK_FIRST, r), 16u);
  // 600 characters were given and 511 kept, at two bytes each 1022 bytes. A cut counted in bytes
  // would leave about half of that.
  EXPECT_EQ(r.name.size(), 511u * 2);
}

TEST(DxfDrawing, ViewIsKeptWithItsFarCorner) {
  Drawing d;
  DxfView v;
  ASSERT_EQ(DxfDrawingGetView(d.h, v), 1);
  EXPECT_EQ(v.live, 1u);
  EXPECT_EQ(v.right, 0);
  v.left = 10, v.top = 20, v.right = 410, v.bottom = 220;
  v.originX = 5, v.originY = -3, v.zoom = 2, v.pixelsPerUnit = 4;
  // Wrong values on purpose: setting the view must work out the far corner itself and ignore what
  // the caller put there.
  v.farX = v.farY = 1234;
  ASSERT_EQ(DxfDrawingSetView(d.h, v), 1);
  DxfView got;
  DxfDrawingGetView(d.h, got);
  // The pixel width 410 - 10 = 400, divided by 4 pixels per unit and zoom 2, is 50 units; with the
  // origin 5 the far x is 55. In the same way far y is 25 - 3 = 22.
  EXPECT_DOUBLE_EQ(got.farX, 400.0 / 4 / 2 + 5);
  EXPECT_DOUBLE_EQ(got.farY, 200.0 / 4 / 2 - 3);
  EXPECT_EQ(got.right, 410);
}

}  // namespace
