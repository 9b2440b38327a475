// The DXF group-code layer: codes and values in both forms, templates and value blocks, scanning, and the
// section structure of the write side.
#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "DxfTestFiles.h"
#include "KernelFixture.h"
#include "kernel/GkDxf.h"
#include "kernel/GkDxfGroup.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"

namespace {

using dxftest::ToBinary;

class DxfGroups : public KernelTest {
 protected:
  void TearDown() override {
    DxfStreamClose(m_stream);
    KernelTest::TearDown();
  }
  // A read handle on the bytes (binary when they start with the sentinel).
  DxfStream* Open(const std::string& bytes) {
    DxfStreamClose(m_stream);
    dxftest::WriteFile(m_scratch.File("groups.dxf"), bytes);
    m_stream = DxfStreamOpen(m_scratch.File("groups.dxf").c_str(), DXF_READ);
    return m_stream;
  }
  // A handle standing after (0, "LINE") of a file whose groups continue with body; width 0 for ASCII,
  // else binary with one- or two-byte codes.
  DxfStream* OpenBody(const std::string& body, int width) {
    const std::string text = "  0\nLINE\n" + body;
    DxfStream* s = Open(width ? ToBinary(text, width) : text);
    char name[DXF_STRING_BUFFER];
    EXPECT_EQ(DxfStreamReadGroupCode(s), 0);
    EXPECT_TRUE(DxfStreamReadString(s, name));
    EXPECT_EQ(s->codeWidth, width == 2 ? 2 : 1);
    return s;
  }
  int32_t Int(const std::vector<unsigned char>& block, int32_t offset) {
    int32_t v;
    std::memcpy(&v, block.data() + offset, 4);
    return v;
  }
  double Real(const std::vector<unsigned char>& block, int32_t offset) {
    double v;
    std::memcpy(&v, block.data() + offset, 8);
    return v;
  }
  testsupport::ScratchFolder m_scratch;
  DxfStream* m_stream = nullptr;
};

TEST_F(DxfGroups, AsciiCodeLines) {
  DxfStream* s = Open("  0\nA\n 10\n1\n100\nB\n\t 62 \r\n7\n+5\nC\n");
  std::vector<int32_t> codes;
  for (int32_t c; (c = DxfStreamReadGroupCode(s)) != DXF_NO_GROUP; DxfStreamSkipValue(s, c))
    codes.push_back(c);
  EXPECT_EQ(codes, (std::vector<int32_t>{0, 10, 100, 62, 5}));
  // Lines that are not codes are errors, not groups 0.
  for (const char* bad : {"ten\n", "-5\n", "70000\n", "\n", "1 0\n", ""}) {
    s = Open(bad);
    EXPECT_EQ(DxfStreamReadGroupCode(s), DXF_NO_GROUP) << bad;
  }
}

TEST_F(DxfGroups, WrittenCodesAndStrings) {
  const std::string path = m_scratch.File("out.dxf");
  for (uint32_t form : {DXF_ASCII, DXF_BINARY}) {
    DxfStream* w = DxfStreamOpen(path.c_str(), DXF_WRITE | form);
    ASSERT_NE(w, nullptr);
    for (int32_t code : {0, 10, 100, 1001}) EXPECT_TRUE(DxfStreamWriteGroup(w, code, "v"));
    EXPECT_TRUE(DxfStreamWriteGroup(w, 1, nullptr));
    if (form == DXF_BINARY) {
      EXPECT_FALSE(DxfStreamWriteString(w, std::string(512, 'x').c_str()));
    }
    std::fflush(w->file);
    const std::string text = dxftest::ReadFile(path);
    if (form == DXF_ASCII)
      EXPECT_EQ(text, "  0\nv\n 10\nv\n100\nv\n1001\nv\n");
    else  // one-byte codes, 255 and a 16-bit code from 255 on
      EXPECT_EQ(text, dxftest::kSentinel + std::string("\0v\0\x0av\0\x64v\0\xff\xe9\x03v\0", 14));
    DxfStreamClose(w);
  }
}

TEST_F(DxfGroups, GroupDefaultsOfWriters) {
  const std::string path = m_scratch.File("defaults.dxf");
  DxfStream* w = DxfStreamOpen(path.c_str(), DXF_WRITE | DXF_ASCII);
  EXPECT_TRUE(DxfStreamWriteGroupDefault(w, 5, DXF_TPL_REQUIRED, "1F"));
  EXPECT_TRUE(DxfStreamWriteGroupDefault(w, 5, DXF_TPL_HANDLE, "1F"));
  EXPECT_TRUE(DxfStreamWriteGroupDefault(w, 8, DXF_TPL_ZERO_NAME, ""));
  EXPECT_TRUE(DxfStreamWriteGroupDefault(w, 7, DXF_TPL_STANDARD_NAME, ""));
  EXPECT_TRUE(DxfStreamWriteGroupDefault(w, 1, DXF_TPL_REQUIRED, ""));
  EXPECT_TRUE(DxfStreamWriteGroupDefault(w, 6, DXF_TPL_OPTIONAL, ""));
  EXPECT_TRUE(DxfStreamWriteGroupDefault(w, 6, DXF_TPL_OPTIONAL, "DASHED"));
  std::fflush(w->file);
  EXPECT_EQ(dxftest::ReadFile(path), "  5\n1F\n  8\n0\n  7\nSTANDARD\n  1\n\n  6\nDASHED\n");
  DxfStreamClose(w);
}

TEST_F(DxfGroups, IntegersAreSignedInBothForms) {
  const int32_t tmpl[] = {62, 70, 1071, DXF_TPL_END};
  for (int width : {0, 1, 2}) {
    SCOPED_TRACE(width);
    DxfStream* s = OpenBody(" 62\n-1\n 70\n-32768\n1071\n-70000\n  0\nX\n", width);
    std::vector<unsigned char> block(DxfValuesSize(tmpl));
    DxfValuesDefault(block.data(), tmpl);
    EXPECT_EQ(Int(block, 0), 15);  // the colour's default
    EXPECT_EQ(DxfStreamReadValues(s, block.data(), tmpl, nullptr, nullptr), 0);
    // A 16-bit -1 (bytes FF FF) fills the whole slot: -1, not 65535.
    EXPECT_EQ(Int(block, 0), -1);
    EXPECT_EQ(Int(block, 4), -32768);
    EXPECT_EQ(Int(block, 8), -70000);
  }
}

TEST_F(DxfGroups, TemplateSlotsFillInAnyOrder) {
  const int32_t* line = DxfEntityTemplate(DXF_LINE, 11);
  ASSERT_NE(line, nullptr);
  // Common part 136 bytes (layer, handle, linetype 32 each, thickness, colour, flag, extrusion), six reals.
  EXPECT_EQ(DxfValuesSize(line), 184u);
  const int32_t x1 = DxfValueOffset(line, 10);
  EXPECT_EQ(x1, 136);
  const std::string text = " 31\n6\n 21\n5\n 11\n4\n 30\n3\n 20\n2\n 10\n1\n 10\n9\n  8\nWalls\n  0\nLINE\n";
  for (int width : {0, 1, 2}) {
    DxfStream* s = OpenBody(text, width);
    std::vector<unsigned char> block(DxfValuesSize(line));
    DxfValuesDefault(block.data(), line);
    bool linetype = true, colour = true;
    EXPECT_EQ(DxfStreamReadValues(s, block.data(), line, &linetype, &colour), 0);
    EXPECT_FALSE(linetype);
    EXPECT_FALSE(colour);
    const double want[6] = {9, 2, 3, 4, 5, 6};  // the second 10 overwrote the first
    for (int i = 0; i < 6; ++i) EXPECT_EQ(Real(block, x1 + 8 * i), want[i]) << i;
    EXPECT_STREQ(reinterpret_cast<const char*>(block.data()), "Walls");
    // The group 0 stays unread.
    EXPECT_EQ(DxfStreamReadGroupCode(s), 0);
  }
}

TEST_F(DxfGroups, RepeatableCodesFillTheirSlotsInTurn) {
  const int32_t tmpl[] = {DXF_TPL_REPEATABLE, 1, 1040, 40, 1040, 1040, 1040, 1040, 1040, 1040, 1040, 1040,
                          DXF_TPL_END};
  std::string text;
  for (int i = 1; i <= 9; ++i) text += "1040\n" + std::to_string(i) + "\n";
  text += " 40\n0.5\n 40\n0.25\n  0\nX\n";
  DxfStream* s = Open(text);
  std::vector<unsigned char> block(DxfValuesSize(tmpl));
  DxfValuesDefault(block.data(), tmpl);
  EXPECT_EQ(block.size(), 72u);
  EXPECT_EQ(DxfStreamReadValues(s, block.data(), tmpl, nullptr, nullptr), 0);
  EXPECT_EQ(Real(block, 0), 0.25);  // not repeatable: the last value wins
  for (int i = 0; i < 8; ++i) EXPECT_EQ(Real(block, 8 + 8 * i), i + 1.0);
}

TEST_F(DxfGroups, ExtendedDataStopsTheEntity) {
  const int32_t* line = DxfEntityTemplate(DXF_LINE, 11);
  const std::string text = " 10\n1\n1001\nAPP\n1000\nx\n  0\nLINE\n";
  for (int width : {0, 1, 2}) {
    DxfStream* s = OpenBody(text, width);
    std::vector<unsigned char> block(DxfValuesSize(line));
    EXPECT_EQ(DxfStreamReadValues(s, block.data(), line, nullptr, nullptr), 1001);
    EXPECT_EQ(DxfStreamReadGroupCode(s), 1001);
  }
  // The viewport's template holds one 1001 slot: the second 1001 ends it; its 1003 strings form a list.
  const int32_t* viewport = DxfEntityTemplate(DXF_VIEWPORT, 11);
  DxfStream* s = Open("1001\nACAD\n1003\nL1\n1003\nL2\n1002\n{\n1002\n}\n1001\nAPP\n");
  std::vector<unsigned char> block(DxfValuesSize(viewport));
  DxfValuesDefault(block.data(), viewport);
  EXPECT_EQ(DxfStreamReadValues(s, block.data(), viewport, nullptr, nullptr), 1001);
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + DxfValueOffset(viewport, 1001)), "ACAD");
  EXPECT_STREQ(reinterpret_cast<const char*>(block.data() + DxfValueOffset(viewport, 1002)), "{");
  EXPECT_EQ(DxfValueOffset(viewport, 1003), -1);
  GkList* frozen;
  std::memcpy(&frozen, block.data() + DxfValueOffset(viewport, DXF_TPL_STRING_LIST), sizeof frozen);
  ASSERT_NE(frozen, nullptr);
  ASSERT_EQ(frozen->count, 2u);
  EXPECT_STREQ(static_cast<const char*>(GkListFirstData(frozen)), "L1");
  DxfValuesFreeLists(block.data(), viewport);
}

TEST_F(DxfGroups, ValuesAreCheckedAndBounded) {
  const int32_t tmpl[] = {8, 1, 40, DXF_TPL_END};
  // Overlong values keep what fits and the groups after them stay in step; a binary string longer than the
  // read buffer (511 bytes) fails the read instead of being cut.
  for (int width : {0, 1, 2}) {
    SCOPED_TRACE(width);
    for (const size_t n : {511u, 600u}) {
      const std::string text =
          "  8\n" + std::string(40, 'L') + "\n  1\n" + std::string(n, 'a') + "\n 40\n2.5\n  0\nX\n";
      DxfStream* s = OpenBody(text, width);
      std::vector<unsigned char> block(DxfValuesSize(tmpl));
      if (width && n > 511) {
        EXPECT_EQ(DxfStreamReadValues(s, block.data(), tmpl, nullptr, nullptr), DXF_NO_GROUP);
        continue;
      }
      EXPECT_EQ(DxfStreamReadValues(s, block.data(), tmpl, nullptr, nullptr), 0);
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data())), std::string(31, 'L'));
      EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data() + 32)), std::string(511, 'a'));
      EXPECT_EQ(Real(block, 32 + 512), 2.5);
    }
  }
  struct Bad {
    std::string bytes;
  } bad[] = {
      {" 40\nnan\n"},
      {" 40\n\n"},
      {" 40\n1e999\n"},
      {" 40\n2.5x\n"},
      {" 40\n"},
      {dxftest::kSentinel + std::string("\x28\0\0\0\0\0\0\xf8\x7f", 9)},  // binary NaN
      {dxftest::kSentinel + std::string("\x28\0\0", 3)},                  // binary real cut short
      {dxftest::kSentinel + std::string("\x08LAYER", 6)},                 // binary string without NUL
  };
  for (const Bad& b : bad) {
    DxfStream* s = Open(b.bytes);
    std::vector<unsigned char> block(DxfValuesSize(tmpl));
    EXPECT_EQ(DxfStreamReadValues(s, block.data(), tmpl, nullptr, nullptr), DXF_NO_GROUP) << b.bytes;
  }
}

TEST_F(DxfGroups, CodesOfOtherClassesAreSkippedWithTheirWidth) {
  const int32_t* line = DxfEntityTemplate(DXF_LINE, 11);
  // Subclass markers, handles, lineweights, 32-bit and 64-bit integers, booleans, binary chunks, reals.
  const std::string text =
      "  0\nLINE\n100\nAcDbEntity\n300\ntext\n330\n1F\n370\n-1\n 90\n7\n160\n8\n290\n1\n310\n\n"
      "1004\n\n 11\n4\n210\n0\n  0\nX\n";
  std::string wide = dxftest::kSentinel;
  auto code = [&](int c) { dxftest::PutLE(wide, c, 2); };
  code(0), wide += std::string("LINE\0", 5);
  code(100), wide += std::string("AcDbEntity\0", 11);
  code(300), wide += std::string("text\0", 5);
  code(330), wide += std::string("1F\0", 3);
  code(370), dxftest::PutLE(wide, 0xFFFF, 2);
  code(90), dxftest::PutLE(wide, 7, 4);
  code(160), dxftest::PutLE(wide, 8, 8);
  code(290), wide.push_back('\1');
  code(310), wide += std::string("\3abc", 4);
  code(1004), wide += std::string("\0", 1);
  code(11), dxftest::PutLE(wide, 0x4010000000000000ull, 8);
  code(210), dxftest::PutLE(wide, 0, 8);
  code(0), wide += std::string("X\0", 2);
  for (const std::string& bytes : {text, wide}) {
    DxfStream* s = Open(bytes);
    char name[DXF_STRING_BUFFER];
    EXPECT_EQ(DxfStreamReadGroupCode(s), 0);
    EXPECT_TRUE(DxfStreamReadString(s, name));
    std::vector<unsigned char> block(DxfValuesSize(line));
    DxfValuesDefault(block.data(), line);
    EXPECT_EQ(DxfStreamReadValues(s, block.data(), line, nullptr, nullptr), 0);
    EXPECT_EQ(Real(block, DxfValueOffset(line, 11)), 4.0);
    EXPECT_EQ(DxfStreamReadGroupCode(s), 0);
    EXPECT_TRUE(DxfStreamReadString(s, name));
    EXPECT_STREQ(name, "X");
  }
}

TEST_F(DxfGroups, ValueBlocksAndTheirDefaults) {
  // Every template fits the value room of the largest type, DIMENSION's 928 bytes.
  uint32_t largest = 0;
  for (uint32_t type = 1; type <= DXF_VIEWPORT; type <<= 1) {
    const int32_t* tmpl = DxfEntityTemplate(type, 11);
    ASSERT_NE(tmpl, nullptr) << type;
    largest = std::max(largest, DxfValuesSize(tmpl));
  }
  EXPECT_EQ(largest, 928u);
  EXPECT_EQ(DxfValuesSize(DxfEntityTemplate(DXF_DIMENSION, 11)), 928u);
  EXPECT_EQ(DxfEntityTemplate(DXF_LINE, 12), nullptr);
  EXPECT_EQ(DxfEntityTemplate(3, 11), nullptr);

  DxfEntity* insert = DxfEntityNew(DXF_INSERT, nullptr);
  ASSERT_NE(insert, nullptr);
  EXPECT_EQ(insert->reserved[0], -1);
  EXPECT_EQ(DxfEntityInt(insert, 62), 15);
  EXPECT_EQ(DxfEntityReal(insert, 41), 1.0);  // scales default to one
  EXPECT_EQ(DxfEntityInt(insert, 70), 1);
  EXPECT_EQ(DxfEntityReal(insert, 44), 0.0);
  EXPECT_EQ(DxfEntityChildren(insert), nullptr);
  DxfEntityFree(insert);
  DxfEntity* polyline = DxfEntityNew(DXF_POLYLINE, nullptr);
  EXPECT_EQ(DxfEntityInt(polyline, 66), 1);
  EXPECT_EQ(DxfEntityReal(polyline, 40), -1.0);
  DxfEntityFree(polyline);
  EXPECT_EQ(DxfEntityNew(0, nullptr), nullptr);
  EXPECT_EQ(DxfEntityTypeFromName("LWPOLYLINE"), 0u);
  EXPECT_EQ(DxfEntityTypeFromName("3DFACE"), DXF_3DFACE);

  // A standalone block with its string list released with it.
  const int32_t* viewport = DxfEntityTemplate(DXF_VIEWPORT, 11);
  void* block = DxfValuesAlloc(viewport);
  ASSERT_NE(block, nullptr);
  DxfStream* s = Open("1003\nFROZEN\n  0\nX\n");
  EXPECT_EQ(DxfStreamReadValues(s, block, viewport, nullptr, nullptr), 0);
  DxfValuesRelease(block, viewport);
}

TEST_F(DxfGroups, FindGroupAndPair) {
  const std::string text =
      "  0\nSECTION\n  2\nTABLES\n  0\nSECTION\n 70\n2\n  2\nENTITIES\n  0\nLINE\n  0\nEOF\n  0\nTAIL\n";
  for (int width : {0, 1, 2}) {
    SCOPED_TRACE(width);
    DxfStream* s = Open(width ? ToBinary(text, width) : text);
    int64_t before = -1;
    // A pair must follow directly: (0, SECTION) (70, 2) is passed over.
    ASSERT_TRUE(DxfStreamFindPair(s, 0, "SECTION", 2, "TABLES", &before));
    EXPECT_EQ(before, s->dataStart);
    const long start = std::ftell(s->file);
    EXPECT_FALSE(DxfStreamFindPair(s, 0, "SECTION", 2, "ENTITIES", nullptr));
    EXPECT_EQ(std::ftell(s->file), start);
    // The group 0 "EOF" ends a search: TAIL beyond it is not found.
    EXPECT_FALSE(DxfStreamFindGroup(s, 0, "TAIL", nullptr));
    EXPECT_EQ(std::ftell(s->file), start);
    // Without a value, a string group leaves its value to be read.
    ASSERT_TRUE(DxfStreamFindGroup(s, 0, nullptr, nullptr));
    char value[DXF_STRING_BUFFER];
    ASSERT_TRUE(DxfStreamReadString(s, value));
    EXPECT_STREQ(value, "SECTION");
    // A non-string group found is read through.
    ASSERT_TRUE(DxfStreamFindGroup(s, 70, nullptr, nullptr));
    EXPECT_EQ(DxfStreamReadGroupCode(s), 2);
  }
}

TEST_F(DxfGroups, WriteSideKeepsTheSectionOrder) {
  const std::string want =
      "  0\nSECTION\n  2\nHEADER\n  0\nENDSEC\n  0\nSECTION\n  2\nTABLES\n  0\nENDSEC\n"
      "  0\nSECTION\n  2\nBLOCKS\n  0\nENDSEC\n  0\nSECTION\n  2\nENTITIES\n  0\nENDSEC\n  0\nEOF\n";
  for (uint32_t form : {DXF_ASCII, DXF_BINARY}) {
    const std::string path = m_scratch.File("sections.dxf");
    DxfStream* w = DxfStreamOpen(path.c_str(), DXF_WRITE | form);
    ASSERT_NE(w, nullptr);
    EXPECT_FALSE(DxfStreamEndHeader(w));
    EXPECT_TRUE(DxfStreamBeginTables(w));  // HEADER begun and ended first
    EXPECT_FALSE(DxfStreamBeginHeader(w));
    EXPECT_FALSE(DxfStreamBeginTables(w));
    EXPECT_TRUE(DxfStreamEndTables(w));
    EXPECT_FALSE(DxfStreamEndTables(w));
    EXPECT_TRUE(DxfStreamBeginEntities(w));  // BLOCKS written empty
    EXPECT_FALSE(DxfStreamGotoEntities(w));
    EXPECT_TRUE(DxfStreamClose(w));  // ENTITIES ended, then EOF
    EXPECT_EQ(dxftest::ReadFile(path), form == DXF_ASCII ? want : ToBinary(want, 1));
    // What was written reads back: four empty sections.
    DxfStream* r = DxfStreamOpen(path.c_str(), DXF_READ);
    EXPECT_TRUE(DxfStreamGotoBlocks(r));
    EXPECT_TRUE(DxfStreamGotoEntities(r));
    EXPECT_EQ(DxfStreamNextEntity(r, nullptr), nullptr);
    EXPECT_EQ(r->failed, 0);
    DxfStreamClose(r);
  }
  // A handle that never began a section still writes all four.
  const std::string path = m_scratch.File("empty.dxf");
  EXPECT_TRUE(DxfStreamClose(DxfStreamOpen(path.c_str(), DXF_WRITE | DXF_ASCII)));
  EXPECT_EQ(dxftest::ReadFile(path), want);
}

}  // namespace
