// STL files: binary bytes written, binary and ASCII reading, per-solid files, refused files, and
// files written by other programs.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>

#include "mesh/Scene3D.h"
#include "mesh/StlFile.h"
#include "mesh/StlTextReader.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "support/MeshTestSupport.h"
#include "support/TestSupport.h"

namespace {

using testsupport::ReadBytes;
using testsupport::ScratchFolder;
using testsupport::WriteBytes;
using testsupport::WriteText;

// Puts the value together byte by byte, lowest byte first, so the result doesn't depend on the
// byte order of the machine running the test. The casts come before the shifts because a byte of
// 0x80 or more, promoted to int, would reach the sign bit when shifted by 24. Nothing checks the
// range: at + 3 must lie inside the vector, which is why the tests assert the file size before
// they read from it.
uint32_t U32At(const std::vector<uint8_t>& b, size_t at) {
  return static_cast<uint32_t>(b[at]) | static_cast<uint32_t>(b[at + 1]) << 8 |
         static_cast<uint32_t>(b[at + 2]) << 16 | static_cast<uint32_t>(b[at + 3]) << 24;
}
// Reinterprets the four bytes without converting them, so the sign of a zero or a NaN comes
// through: bytes 00 00 80 3F give 0x3F800000, which is 1.0f.
float FloatAt(const std::vector<uint8_t>& b, size_t at) { return std::bit_cast<float>(U32At(b, at)); }

// The inverse of U32At: the lowest byte goes first, so 2 is appended as 02 00 00 00.
void PutU32(std::vector<uint8_t>& b, uint32_t v) {
  for (int i = 0; i < 4; ++i) b.push_back(static_cast<uint8_t>(v >> (8 * i)));
}
void PutFloat(std::vector<uint8_t>& b, float v) { PutU32(b, std::bit_cast<uint32_t>(v)); }

// A binary STL with the given header text, count and triangles (corners only, normal zero).
std::vector<uint8_t> BinaryStl(const std::string& header, uint32_t count,
                               const std::vector<std::array<float, 9>>& tris) {
  // Layout built here: 80 header bytes, 4 bytes of count, then 50 bytes per triangle (12 normal,
  // 36 corners, 2 attribute). The count is written as given and not compared with tris.size(), so
  // a test can build a file whose count and length disagree.
  std::vector<uint8_t> b(80, 0);
  // Header text past 80 bytes is cut; a shorter one leaves the remaining bytes zero.
  std::memcpy(b.data(), header.data(), std::min<size_t>(header.size(), 80));
  PutU32(b, count);
  for (const auto& t : tris) {
    for (int i = 0; i < 3; ++i) PutFloat(b, 0.0f);
    for (float v : t) PutFloat(b, v);
    b.push_back(0x12);  // attribute words are read and dropped
    b.push_back(0x34);
  }
  return b;
}

const char* const kFacet =
    "facet normal 0 0 0\n outer loop\n  vertex 0 0 0\n  vertex 1 0 0\n  vertex 0 1 0\n endloop\nendfacet\n";

// Checks the saved bytes directly instead of loading the file back, so that an error shared by
// writer and reader can't cancel itself out.
TEST(StlFile, SaveWritesBlankHeaderCountAndComputedNormals) {
  ScratchFolder scratch;
  CStlFile stl;
  CStlTriangleList& solid = stl.GetSolids().AddNew();
  solid.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(2, 0, 0), CPoint3D(0, 3, 0));
  // A stale cached normal is never written: cached for other corners, then the corners move.
  CTriangle3D& second = solid.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(9, 0, 0), CPoint3D(0, 9, 0));
  // This call fills the cache with (0, 0, 1). Without it there would be no old normal for the save
  // to write by mistake.
  ASSERT_EQ(second.GetNormal().z, 1);
  // The new corners give edges (0, 0, 3) and (0, 4, 0), whose cross product is (-12, 0, 0), so the
  // normal to be written is (-1, 0, 0) and can't be confused with the cached one.
  second.vertex[0] = CPoint3D(1, 1, 1);
  second.vertex[1] = CPoint3D(1, 1, 4);
  second.vertex[2] = CPoint3D(1, 5, 1);
  const std::string path = scratch.File("out.stl");
  ASSERT_EQ(stl.Save(path), 1);

  const std::vector<uint8_t> b = ReadBytes(path);
  // Header and count take 84 bytes and two triangles 100, so 184. This is an ASSERT because the
  // reads below index the vector unchecked.
  ASSERT_EQ(b.size(), 84u + 2 * 50u);
  // The header is spaces, not zero bytes, and so can't begin with "solid" and look like ASCII.
  EXPECT_EQ(std::vector<uint8_t>(b.begin(), b.begin() + 80), std::vector<uint8_t>(80, ' '));
  EXPECT_EQ(U32At(b, 80), 2u);
  // Per triangle: the normal, then three corners, twelve floats in file order. Float k of triangle
  // t lies at 84 + 50 * t + 4 * k, and the two attribute bytes follow at offsets 48 and 49.
  const float expected[2][12] = {{0, 0, 1, 0, 0, 0, 2, 0, 0, 0, 3, 0}, {-1, 0, 0, 1, 1, 1, 1, 1, 4, 1, 5, 1}};
  for (int t = 0; t < 2; ++t) {
    for (int k = 0; k < 12; ++k)
      EXPECT_FLOAT_EQ(FloatAt(b, 84 + 50 * t + 4 * k), expected[t][k]) << t << "/" << k;
    EXPECT_EQ(b[84 + 50 * t + 48], 0);
    EXPECT_EQ(b[84 + 50 * t + 49], 0);
  }
}

// A zero of either sign, or a value too small for a float, is written as +0.0, so corners that
// meet compare equal bit for bit (normals included).
TEST(StlFile, ZerosAreWrittenWithoutSign) {
  ScratchFolder scratch;
  CStlFile stl;
  CStlTriangleList& solid = stl.GetSolids().AddNew();
  // -1e-60 is far below the smallest float, so the conversion rounds it to -0.0f; the other
  // negative zeros are there from the start. Both ways of getting a signed zero are therefore in
  // one triangle.
  solid.triangles.Add(CPoint3D(-0.0, 0.0, -1e-60), CPoint3D(2, 0.0, 0), CPoint3D(-0.0, 3, -0.0));
  // Mirrored in y: the corners on the centre plane stay +0.0 in memory too.
  solid.MirrorY(true);
  // -0.0 == 0.0 is true, so the comparison finds zeros of both signs and signbit then tells them
  // apart.
  for (const CPointXYZ& v : solid.triangles[0].vertex)
    if (v.y == 0.0) EXPECT_FALSE(std::signbit(v.y));
  const std::string path = scratch.File("zeros.stl");
  ASSERT_EQ(stl.Save(path), 1);
  const std::vector<uint8_t> b = ReadBytes(path);
  ASSERT_EQ(b.size(), 84u + 50u);
  // Comparing as floats selects the zeros, comparing as integers rejects -0.0f, whose bits are
  // 0x80000000. Floats 0 to 2 are the normal, so its zero components are covered as well.
  for (int k = 0; k < 12; ++k)
    if (FloatAt(b, 84 + 4 * k) == 0.0f) EXPECT_EQ(U32At(b, 84 + 4 * k), 0u) << k;
  // The second corner (the third before the winding was swapped) lies at y = -3.
  EXPECT_FLOAT_EQ(FloatAt(b, 84 + 4 * 7), -3.0f);
}

// A binary STL has one count and no separators: the box's 12 and the tetrahedron's 4 triangles are
// written as 16 and come back as a single solid. The division into solids and their names are lost
// on the way.
TEST(StlFile, SeveralSolidsAreSavedUnderOneCount) {
  ScratchFolder scratch;
  CStlFile stl;
  meshtest::AddBox(stl.GetSolids().AddNew().triangles, 0, 1, 0, 1, 0, 1);
  meshtest::AddTetrahedron(stl.GetSolids().AddNew().triangles);
  const std::string path = scratch.File("two.stl");
  ASSERT_EQ(stl.Save(path), 1);
  EXPECT_EQ(ReadBytes(path).size(), 84u + 16 * 50u);
  CStlFile back;
  ASSERT_EQ(back.Load(path), 1);
  ASSERT_EQ(back.GetSize(), 1);
  EXPECT_EQ(back.GetAt(0)->GetSize(), 16);
}

TEST(StlFile, CoordinatesBeyondTheFileRangeAreRefusedAtSave) {
  ScratchFolder scratch;
  const std::string path = scratch.File("far.stl");
  // Earlier contents under the target name show whether a refused save has touched the file.
  WriteText(path, "old");
  CStlFile stl;
  // A solid that could be written comes first, so the test also shows that one bad coordinate in a
  // later solid refuses the whole file.
  meshtest::AddBox(stl.GetSolids().AddNew().triangles, 0, 1, 0, 1, 0, 1);
  CStlTriangleList& far = stl.GetSolids().AddNew();
  // 1e300 is a valid double but lies beyond the largest float, about 3.4e38, and would become
  // infinity in the file.
  far.triangles.Add(CPoint3D(0, 0, 0), CPoint3D(1e300, 0, 0), CPoint3D(0, 1, 0));
  platform::ScopedMessageRecorder recorder;
  EXPECT_EQ(stl.Save(path), 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text,
            "Failure on " + path + "\nA coordinate (1e+300) is beyond what an STL file can hold");
  EXPECT_EQ(testsupport::ReadText(path), "old");
  // One file per solid: the box is written, the far solid is not.
  recorder.messages.clear();
  // The return value is 0 as soon as one file fails, even though the box's file has been written.
  // A caller can't take 0 to mean that nothing is on disk.
  EXPECT_EQ(stl.SaveSolidFiles(scratch.File("part.stl"), 0), 0);
  EXPECT_TRUE(testsupport::Exists(scratch.File("part#1.stl")));
  EXPECT_FALSE(testsupport::Exists(scratch.File("part#2.stl")));
  EXPECT_EQ(recorder.messages.size(), 1u);
}

// Solids whose triangles all collapse once rounded to floats (a 0.1 mm box far out on every axis) give a
// file of nothing: the save is refused and the old file stays; a solid that keeps triangles is
// still saved, alone or beside the collapsing one.
TEST(StlFile, SolidsThatCollapseInFloatsAreNotSavedAsNothing) {
  ScratchFolder scratch;
  const std::string path = scratch.File("tiny.stl");
  WriteText(path, "old");
  // Neighbouring floats are 1 apart near 1e7, 2 apart near 3e7 and 64 apart near 1e9. Adding 0.1
  // therefore rounds back to the same float, and all eight corners of the box become one point.
  for (double x : {1e7, -3e7, 1e9}) {
    SCOPED_TRACE(x);
    CStlFile stl;
    meshtest::AddBox(stl.GetSolids().AddNew().triangles, x, x + 0.1, x, x + 0.1, x, x + 0.1);
    // In memory the coordinates are doubles and the box is still whole; the collapse happens on
    // conversion to floats at save time.
    ASSERT_EQ(stl.GetAt(0)->GetSize(), 12);
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(stl.Save(path), 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text,
              "Failure on " + path + "\n" + platform::LoadString("StlAllTrianglesCollapse"));
    EXPECT_EQ(testsupport::ReadText(path), "old");
    // Beside a solid that keeps its triangles, the file holds those.
    meshtest::AddTetrahedron(stl.GetSolids().AddNew().triangles);
    recorder.messages.clear();
    // The box contributes nothing and the tetrahedron its four triangles, giving 84 + 200 = 284
    // bytes. The count in the file must follow the triangles written, not those held in memory.
    ASSERT_EQ(stl.Save(path), 1);
    EXPECT_EQ(ReadBytes(path).size(), 84u + 4 * 50u);
    // The surviving solid is saved as part#2.stl: the number is the solid's place in the list, not
    // a running count of files written.
    EXPECT_EQ(stl.SaveSolidFiles(scratch.File("part.stl"), 0), 0);
    EXPECT_FALSE(testsupport::Exists(scratch.File("part#1.stl")));
    EXPECT_TRUE(testsupport::Exists(scratch.File("part#2.stl")));
    // The recorder wasn't cleared between the two saves, so this one message covers both: the
    // combined save dropped the box silently, and the separate save reported the file it couldn't
    // make.
    EXPECT_EQ(recorder.messages.size(), 1u);
    // The successful save replaced the contents, so they are put back for the next value of x,
    // which expects to find "old" again.
    WriteText(path, "old");
  }
  // The same box near the origin is saved whole.
  CStlFile near;
  // Same size as the boxes above, but near zero floats are fine enough to keep 0 and 0.1 apart. It
  // is the distance from the origin that causes the collapse, not the smallness of the solid.
  meshtest::AddBox(near.GetSolids().AddNew().triangles, 0, 0.1, 0, 0.1, 0, 0.1);
  ASSERT_EQ(near.Save(path), 1);
  EXPECT_EQ(ReadBytes(path).size(), 84u + 12 * 50u);
}

TEST(StlFile, BinaryReadsAsOneSolidNamedAfterTheFile) {
  ScratchFolder scratch;
  // The blank and the capital extension must both survive in the solid's name. The header text
  // "solid wing" isn't used as the name, although it looks like an ASCII solid line.
  const std::string path = scratch.File("Wing Part.STL");
  // A header beginning with "solid" and a size matching the count: binary.
  WriteBytes(path,
             BinaryStl("solid wing", 2, {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0.5f, -2, 3, 4, 5, 6.25f, 7, 8, 9}}));
  platform::ScopedMessageRecorder recorder;
  CStlFile stl;
  ASSERT_EQ(stl.Load(path), 1);
  EXPECT_TRUE(recorder.messages.empty());
  ASSERT_EQ(stl.GetSize(), 1);
  CStlTriangleList& solid = *stl.GetAt(0);
  EXPECT_EQ(solid.name, "Wing Part.STL");
  ASSERT_EQ(solid.GetSize(), 2);
  // The fractional values chosen, 0.5 and 6.25, are exact in binary, so widening the stored floats
  // to doubles gives the same numbers without any tolerance for rounding.
  EXPECT_DOUBLE_EQ(solid.triangles[1].vertex[0].x, 0.5);
  EXPECT_DOUBLE_EQ(solid.triangles[1].vertex[0].y, -2.0);
  EXPECT_DOUBLE_EQ(solid.triangles[1].vertex[1].z, 6.25);
  EXPECT_DOUBLE_EQ(solid.triangles[1].vertex[2].z, 9.0);

  // Two bytes more than the count needs: the size no longer tells binary from text, the text
  // reading finds no solid and the file is read as binary all the same.
  std::vector<uint8_t> padded = BinaryStl("solid padded", 1, {{0, 0, 0, 1, 0, 0, 0, 1, 0}});
  // Count 1 asks for 84 + 50 = 134 bytes, and the file now has 136.
  padded.push_back('\n');
  padded.push_back('\n');
  WriteBytes(scratch.File("padded.stl"), padded);
  CStlFile paddedStl;
  ASSERT_EQ(paddedStl.Load(scratch.File("padded.stl")), 1);
  ASSERT_EQ(paddedStl.GetSize(), 1);
  EXPECT_EQ(paddedStl.GetAt(0)->name, "padded.stl");
  EXPECT_EQ(paddedStl.GetAt(0)->GetSize(), 1);

  // Written back: blank header, computed normals, no attribute.
  const std::string copy = scratch.File("copy.stl");
  // Saves the two-triangle file loaded at the start of the test, not the padded one.
  ASSERT_EQ(stl.Save(copy), 1);
  const std::vector<uint8_t> b = ReadBytes(copy);
  EXPECT_EQ(b[0], ' ');
  // Offset 8 in the triangle is the z of its normal. The source file held 0 there, so the 1 was
  // computed from the corners (0, 0, 0), (1, 0, 0), (0, 1, 0).
  EXPECT_FLOAT_EQ(FloatAt(b, 84 + 8), 1.0f);
  // The source had 0x12 in this place; the attribute isn't carried through a load and save.
  EXPECT_EQ(b[84 + 48], 0);
  CStlFile again;
  ASSERT_EQ(again.Load(copy), 1);
  // The name comes from the file again, so saving under another name renames the solid.
  EXPECT_EQ(again.GetAt(0)->name, "copy.stl");
  EXPECT_DOUBLE_EQ(again.GetAt(0)->triangles[1].vertex[2].y, 8.0);
}

// The table goes straight to ReadAscii, without a file and without the choice between text and
// binary that Load makes. What is tested is therefore the keyword grammar alone. An unfinished or
// malformed solid is dropped whole, while complete solids before it are kept.
TEST(StlFile, AsciiKeywordRules) {
  const std::string facet = kFacet;
  const struct {
    const char* what;
    std::string text;
    std::vector<std::pair<std::string, int>> solids;  // name and triangle count
  } cases[] = {
      {"named solid", "solid part\n" + facet + facet + "endsolid part\n", {{"part", 2}}},
      {"tabs, runs of blanks and CRLF", "solid\t  my   part \r\n" + facet + "endsolid\r\n", {{"my part", 1}}},
      {"bare solid line", "solid\n" + facet + "endsolid\n", {{"", 1}}},
      {"leading blanks before solid", "  solid cube\n" + facet + "endsolid cube\n", {{"cube", 1}}},
      {"two blocks in file order",
       "solid a\n" + facet + "endsolid a\nsolid b\n" + facet + facet + "endsolid b\n",
       {{"a", 1}, {"b", 2}}},
      {"keywords in any case",
       "SOLID Part A\nFACET NORMAL 0 0 1\nOUTER LOOP\nVERTEX 0 0 0\nVERTEX 1 0 0\n"
       "VERTEX 0 1 0\nENDLOOP\nENDFACET\nFacet Normal 0 0 1\nOuter Loop\nVertex 0 0 0\nvErTeX 1 0 0\n"
       "Vertex 0 1 0\nEndLoop\nEndFacet\nENDSOLID Part A\n",
       {{"Part A", 2}}},
      {"keywords are whole words",
       "solid a\nvertexes follow\nendsolids are below\n" + facet + "endsolid\n",
       {{"a", 1}}},
      {"colour and blank lines are skipped",
       "solid a\ncolor 1 0 0\n\n" + facet + "\n\nendsolid\nsolid b\n" + facet + "endsolid\n",
       {{"a", 1}, {"b", 1}}},
      {"exponents and signs",
       "solid e\nfacet normal 0 0 1\nouter loop\nvertex 1e1 -2.5E-1 +3\nvertex 1 0 0\nvertex 0 1 0\n"
       "endloop\nendfacet\nendsolid\n",
       {{"e", 1}}},
      {"no facets", "solid Empty\nendsolid Empty", {{"Empty", 0}}},
      // Only a last line with no line end can be cut: a shorter name closed by one, or a bare
      // "endsolid", is whole.
      {"shorter end name with its line end", "solid Empty\nendsolid Em\n", {{"Empty", 0}}},
      {"bare endsolid last", "solid Empty\nendsolid", {{"Empty", 0}}},
      {"second solid cut short is dropped",
       "solid a\n" + facet + "endsolid\nsolid b\nfacet normal 0 0 1\nouter loop\n",
       {{"a", 1}}},
      {"missing number drops the solid",
       "solid a\n" + facet +
           "endsolid\nsolid b\nfacet normal 0 0 1\nouter loop\n"
           "vertex 1 2\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid\n",
       {{"a", 1}}},
  };
  for (const auto& c : cases) {
    CStlTextReader reader(c.text);
    CStlTriangleArray solids;
    // The return value is the number of solids read, and a solid without facets counts too: "solid
    // Empty" yields 1.
    EXPECT_EQ(solids.ReadAscii(reader), static_cast<int>(c.solids.size())) << c.what;
    // ASSERT, because the loop uses i to index the expected list as well.
    ASSERT_EQ(solids.GetSize(), static_cast<int>(c.solids.size())) << c.what;
    for (int i = 0; i < solids.GetSize(); ++i) {
      EXPECT_EQ(solids[i].name, c.solids[i].first) << c.what;
      EXPECT_EQ(solids[i].GetSize(), c.solids[i].second) << c.what;
    }
  }
  // The table compares names and counts, which a misread number wouldn't change, so the "exponents
  // and signs" text is read again for its coordinates.
  CStlTextReader reader(
      "solid e\nfacet normal 0 0 1\nouter loop\nvertex 1e1 -2.5E-1 +3\nvertex 1 0 0\nvertex 0 1 0\n"
      "endloop\nendfacet\nendsolid\n");
  CStlTriangleArray solids;
  ASSERT_EQ(solids.ReadAscii(reader), 1);
  EXPECT_DOUBLE_EQ(solids[0].triangles[0].vertex[0].x, 10.0);
  EXPECT_DOUBLE_EQ(solids[0].triangles[0].vertex[0].y, -0.25);
  EXPECT_DOUBLE_EQ(solids[0].triangles[0].vertex[0].z, 3.0);
  // Blanks and tabs at both ends and the carriage return go, and runs inside become one blank.
  // Lines quoted in failure messages have the same shape: "  vertex 1\t2" is reported as "vertex 1
  // 2".
  EXPECT_EQ(NormalizeStlLine(" \t a \t\t b  c \r"), "a b c");
}

// Goes through Load, which has to settle whether a file is text or binary. When neither reading
// works on a file that starts like a solid, the message should carry the ASCII cause, since that
// tells the user more than an unknown format would.
TEST(StlFile, AsciiDetection) {
  ScratchFolder scratch;
  platform::ScopedMessageRecorder recorder;
  // A bare "solid" line opens an ASCII solid with no name.
  WriteText(scratch.File("bare.stl"), std::string("solid\n") + kFacet + kFacet + "endsolid\n");
  CStlFile bare;
  ASSERT_EQ(bare.Load(scratch.File("bare.stl")), 1);
  ASSERT_EQ(bare.GetSize(), 1);
  EXPECT_EQ(bare.GetAt(0)->name, "");
  EXPECT_EQ(bare.GetAt(0)->GetSize(), 2);
  EXPECT_TRUE(recorder.messages.empty());

  // "solid" text with no complete block: the binary reader refuses it with the file message.
  const std::string path = scratch.File("broken.stl");
  WriteText(path, "solid broken\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\n");
  CStlFile stl;
  EXPECT_EQ(stl.Load(path), 0);
  EXPECT_EQ(stl.GetSize(), 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text,
            "Failure on " + path + "\nLine 5: \"vertex\" expected, end of file found");
}

TEST(StlFile, RefusedAsciiNamesTheFailingLine) {
  const std::string facet = kFacet;
  // Longer than a message may quote. The quoted part is cut at 60 characters: "vertex 1 2 " has
  // 11, so 49 of the z's remain before the dots.
  const std::string longJunk(80, 'z');
  const struct {
    const char* what;
    std::string text;
    std::string cause;
  } cases[] = {
      {"cut short", "solid a\n" + facet + "facet normal 0 0 1\nouter loop\n",
       "Line 11: \"vertex\" expected, end of file found"},
      {"missing number", "solid a\nfacet normal 0 0 1\nouter loop\n  vertex 1\t2\n",
       "Line 4: three numbers expected after \"vertex\", \"vertex 1 2\" found"},
      {"bad normal", "solid a\n" + facet + "FACET NORMAL 0 x 1\n",
       "Line 9: three numbers expected after \"facet normal\", \"FACET NORMAL 0 x 1\" found"},
      {"two corners",
       "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nvertex 1 0 0\nendloop\nendfacet\n",
       "Line 6: \"vertex\" expected, \"endloop\" found"},
      {"stray corner between facets",
       "solid a\n" + facet + "color 1 0 0\nvertex 1 1 1\n" + facet + "endsolid\n",
       "Line 10: \"facet normal\"/\"endsolid\" expected, \"vertex 1 1 1\" found"},
      {"empty solid cut inside the end name", "solid Empty\nendsolid Em",
       "Line 2: \"endsolid Empty\" expected, end of file found"},
      {"empty solid cut inside endsolid", "solid Empty\nendso",
       "Line 3: \"facet normal\"/\"endsolid\" expected, end of file found"},
      {"no solid line", "solidworks export\n" + facet,
       "Line 2: \"solid\" expected, \"facet normal 0 0 0\" found"},
      {"long line cut", "solid a\nfacet normal 0 0 1\nouter loop\nvertex 1 2 " + longJunk + "\n",
       "Line 4: three numbers expected after \"vertex\", \"vertex 1 2 " + longJunk.substr(0, 49) +
           "...\" found"},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    const std::string path = scratch.File("malformed.stl");
    WriteText(path, c.text);
    // A new recorder for each case, so the count of one below belongs to this load alone.
    platform::ScopedMessageRecorder recorder;
    CStlFile stl;
    EXPECT_EQ(stl.Load(path), 0) << c.what;
    // A fault in the first solid leaves nothing behind, not even the facets completed before it,
    // as in "cut short" and "bad normal".
    EXPECT_EQ(stl.GetSize(), 0) << c.what;
    ASSERT_EQ(recorder.messages.size(), 1u) << c.what;
    EXPECT_EQ(recorder.messages[0].text, "Failure on " + path + "\n" + c.cause) << c.what;
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Exclamation) << c.what;
  }

  // The same cause from the Italian table.
  platform::SetStringLanguage(platform::Language::Italian);
  platform::ScopedMessageRecorder recorder;
  CStlFile stl;
  const std::string path = scratch.File("corto.stl");
  WriteText(path, "solid a\nfacet normal 0 0 1\nouter loop\nvertex 0 0 0\nendloop\n");
  const int read = stl.Load(path);
  // The language is shared by the whole process. It is set back before the checks, because a
  // failing ASSERT leaves the function at once and would leave later tests in Italian.
  platform::SetStringLanguage(platform::Language::English);
  EXPECT_EQ(read, 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  // Looks for the cause alone, starting at the line break, so the test doesn't depend on how the
  // first line of the message is worded in Italian.
  EXPECT_NE(recorder.messages[0].text.find("\nRiga 5: atteso \"vertex\", trovato \"endloop\""),
            std::string::npos)
      << recorder.messages[0].text;
}

TEST(StlFile, AFileCutInsideItsSecondSolidKeepsTheFirstAndSaysSo) {
  const std::string facet = kFacet;
  ScratchFolder scratch;
  const struct {
    const char* what;
    std::string text;
    std::string message;  // "" none
  } cases[] = {
      {"cut in the second solid",
       "solid a\n" + facet + "endsolid a\nsolid b\n" + facet + "facet normal 0 0 1\n",
       "Line 19: \"outer loop\" expected, end of file found"},
      {"whole", "solid a\n" + facet + "endsolid a\nsolid b\n" + facet + "endsolid b\n", ""},
      {"blank lines after the last solid", "solid a\n" + facet + "endsolid a\n\n\n", ""},
  };
  for (const auto& c : cases) {
    const std::string path = scratch.File("two.stl");
    WriteText(path, c.text);
    platform::ScopedMessageRecorder recorder;
    CStlFile stl;
    EXPECT_EQ(stl.Load(path), 1) << c.what;
    // A lower bound, because the table has files of one and of two solids; the exact number is
    // checked below for the cut file.
    EXPECT_GE(stl.GetSize(), 1) << c.what;
    if (c.message.empty()) {
      EXPECT_TRUE(recorder.messages.empty()) << c.what;
    } else {
      // The second solid had one complete facet before the cut, and it is dropped with its solid
      // instead of being kept as a partial one.
      EXPECT_EQ(stl.GetSize(), 1) << c.what;
      ASSERT_EQ(recorder.messages.size(), 1u) << c.what;
      EXPECT_EQ(recorder.messages[0].text, "Failure on " + path + "\n" + c.message) << c.what;
    }
  }
}

TEST(StlFile, UpperCaseAsciiFromAnotherProgramReadsAsTheSameSolid) {
  // A real ASCII file with every letter in capitals, as some exporters write them.
  const std::vector<uint8_t> original = ReadBytes(testsupport::DataPath("stl/numpy-stl/ascii_Cube.stl"));
  std::vector<uint8_t> upper = original;
  // Changes plain ASCII letters and leaves other bytes as they are, so line ends, digits and signs
  // stay the same and an exponent's e becomes E.
  for (uint8_t& b : upper)
    if (b >= 'a' && b <= 'z') b = static_cast<uint8_t>(b - 'a' + 'A');
  // If the file had no small letters to begin with, the comparisons below would pass without
  // testing anything.
  ASSERT_NE(upper, original);
  ScratchFolder scratch;
  WriteBytes(scratch.File("CUBE.STL"), upper);
  platform::ScopedMessageRecorder recorder;
  CStlFile stl;
  ASSERT_EQ(stl.Load(scratch.File("CUBE.STL")), 1);
  EXPECT_TRUE(recorder.messages.empty());
  ASSERT_EQ(stl.GetSize(), 1);
  // Keywords match in either case, but the name keeps the letters of the file: here the capitals,
  // in the unchanged file "PRO2STL version 1.0".
  EXPECT_EQ(stl.GetAt(0)->name, "PRO2STL VERSION 1.0");
  ASSERT_EQ(stl.GetAt(0)->GetSize(), 12);
  ExpectClosedManifold(stl.GetAt(0)->triangles, "upper-case cube");
  // The unchanged file is the reference. Both texts hold the same digits, so the coordinates must
  // be exactly equal and no tolerance is given.
  CStlFile lower;
  ASSERT_EQ(lower.Load(testsupport::DataPath("stl/numpy-stl/ascii_Cube.stl")), 1);
  for (int t = 0; t < 12; ++t)
    for (int c = 0; c < 3; ++c) {
      const CPointXYZ& a = stl.GetAt(0)->triangles[t].vertex[c];
      const CPointXYZ& b = lower.GetAt(0)->triangles[t].vertex[c];
      EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << t << "/" << c;
    }
}

TEST(StlFile, BinaryWithTextLikeHeaderStaysBinary) {
  // The triangles lie at z = 0 and z = 1, so checking the last z of the second one shows that the
  // 50-byte steps stayed aligned up to the end of the data.
  const std::vector<std::array<float, 9>> tris = {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 1, 1, 0, 1, 0, 1, 1}};
  std::vector<uint8_t> padded = BinaryStl("SOLID PART exported", 2, tris);
  // Three bytes beyond the 184 that two triangles need, so the size doesn't settle the matter and
  // the header in capitals is tried as text first.
  padded.insert(padded.end(), {'\n', 0, 0});
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"lower-case header, exact size", BinaryStl("solid part", 2, tris)},
      {"capitals in the header, exact size", BinaryStl("SOLID PART", 2, tris)},
      {"capitals in the header, short tail", padded},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    WriteBytes(scratch.File("part.stl"), c.bytes);
    platform::ScopedMessageRecorder recorder;
    CStlFile stl;
    ASSERT_EQ(stl.Load(scratch.File("part.stl")), 1) << c.what;
    // A failed attempt to read the file as text must stay silent when the binary reading then
    // succeeds.
    EXPECT_TRUE(recorder.messages.empty()) << c.what;
    ASSERT_EQ(stl.GetSize(), 1) << c.what;
    EXPECT_EQ(stl.GetAt(0)->name, "part.stl") << c.what;
    ASSERT_EQ(stl.GetAt(0)->GetSize(), 2) << c.what;
    EXPECT_DOUBLE_EQ(stl.GetAt(0)->triangles[1].vertex[2].z, 1.0) << c.what;
  }
}

TEST(StlFile, ImagesGivenAsStlAreRefused) {
  // hopper.png's bytes 80..83 count far more triangles than the file holds, pil184.pcx's count
  // none while the file holds more than a header.
  for (const char* file : {"images/hopper.png", "images/pil184.pcx"}) {
    platform::ScopedMessageRecorder recorder;
    CStlFile stl;
    // A solid already present shows that Load discards the old contents even when it fails, so the
    // object ends up empty and not with the previous model.
    stl.GetSolids().AddNew().name = "before";
    const std::string path = testsupport::DataPath(file);
    EXPECT_EQ(stl.Load(path), 0) << file;
    EXPECT_EQ(stl.GetSize(), 0) << file;
    ASSERT_EQ(recorder.messages.size(), 1u) << file;
    EXPECT_EQ(recorder.messages[0].text, "Failure on " + path + "\nUnknown file format") << file;
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Exclamation) << file;
  }
}

TEST(StlFile, SaveSolidFilesNamesOneFilePerSolid) {
  ScratchFolder scratch;
  CStlFile stl;
  for (int i = 0; i < 3; ++i) {
    CStlTriangleList& solid = stl.GetSolids().AddNew();
    // The boxes differ in height, with zMax 1, 2 and 3, so reading the files back shows which
    // solid went into which file.
    meshtest::AddBox(solid.triangles, i, i + 1.0, 0, 1, 0, 1 + i);
  }
  // The caller's notice, formatted with the count and the name, from a table of this test.
  WriteText(scratch.File("table.tsv"), "99001\t%i solids into %s\n");
  // The test string goes into the Italian table, so Italian must be active while the save looks it
  // up; the English strings stay as they were.
  ASSERT_TRUE(platform::LoadStringTableFile(platform::Language::Italian, scratch.File("table.tsv")));
  platform::SetStringLanguage(platform::Language::Italian);
  platform::ScopedMessageRecorder recorder;
  const int written = stl.SaveSolidFiles(scratch.File("mold.stl"), 99001);
  platform::SetStringLanguage(platform::Language::English);
  // Loads the installed Italian strings again. Both the language and the table outlive this test,
  // so they are restored before the first check that can end it early.
  platform::LoadStringTableFile(platform::Language::Italian,
                                testsupport::InstallFolder() + "../strings/it.tsv");
  ASSERT_EQ(written, 1);
  ASSERT_EQ(recorder.messages.size(), 1u);
  // The notice names the path the caller gave, though no file of that name is made when there are
  // several solids.
  EXPECT_EQ(recorder.messages[0].text, "3 solids into " + scratch.File("mold.stl"));
  EXPECT_FALSE(testsupport::Exists(scratch.File("mold.stl")));
  for (int i = 0; i < 3; ++i) {
    // Numbers start at 1 and go before the extension: solid 0 of mold.stl is in mold#1.stl.
    const std::string name = scratch.File("mold#" + std::to_string(i + 1) + ".stl");
    ASSERT_TRUE(testsupport::Exists(name)) << name;
    CStlFile back;
    ASSERT_EQ(back.Load(name), 1);
    EXPECT_EQ(back.GetAt(0)->GetSize(), 12);
    EXPECT_DOUBLE_EQ(back.GetAt(0)->GetBounds().zMax, 1.0 + i);
  }

  // One solid: the name itself, no number, no notice.
  CStlFile single;
  meshtest::AddTetrahedron(single.GetSolids().AddNew().triangles);
  ASSERT_EQ(single.SaveSolidFiles(scratch.File("single.stl"), 99001), 1);
  EXPECT_TRUE(testsupport::Exists(scratch.File("single.stl")));
  EXPECT_FALSE(testsupport::Exists(scratch.File("single#1.stl")));
  // Still the one notice from the three solids: the recorder was never cleared, so a single solid
  // adds none even though a string number was passed.
  EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST(StlFile, UnwritableFileIsReportedAndOthersAreWritten) {
  ScratchFolder scratch;
  CStlFile stl;
  meshtest::AddTetrahedron(stl.GetSolids().AddNew().triangles);
  meshtest::AddTetrahedron(stl.GetSolids().AddNew().triangles);
  platform::ScopedMessageRecorder recorder;
  // The parent folder doesn't exist, so the file can't be created.
  EXPECT_EQ(stl.Save(scratch.File("missing/folder.stl")), 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  // rfind with start position 0 can match at the very beginning only, which makes this a test for
  // a prefix. The reason after the line break is left open.
  EXPECT_EQ(recorder.messages[0].text.rfind("Failure on " + scratch.File("missing/folder.stl") + "\n", 0),
            0u);

  // Solid 2's file name is taken by a folder: it fails, solid 1's file is still written.
  std::filesystem::create_directory(scratch.File("part#2.stl"));
  recorder.messages.clear();
  // One failure makes the result 0 but doesn't stop the loop over the solids. The single message
  // below shows that the written file isn't reported.
  EXPECT_EQ(stl.SaveSolidFiles(scratch.File("part.stl"), 0), 0);
  EXPECT_EQ(recorder.messages.size(), 1u);
  EXPECT_TRUE(testsupport::Exists(scratch.File("part#1.stl")));
}

TEST(StlFile, BadFilesAreRefusedWithTheMessageAndAddNothing) {
  // Count 3 needs 234 bytes and the file has 184.
  std::vector<uint8_t> truncated =
      BinaryStl("", 3, {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}});
  // The size this count asks for, 84 + 50 * 4294967295, doesn't fit 32 bits: it would wrap round
  // to 34, less than the 134 bytes present, and the file would seem long enough. The check has to
  // be made in a wider type.
  std::vector<uint8_t> oversized = BinaryStl("", 0xFFFFFFFFu, {{0, 0, 0, 1, 0, 0, 0, 1, 0}});
  // Count 1 needs 134 bytes and the file has 184. A few bytes of padding are accepted elsewhere in
  // these tests, but a whole further triangle means the count can't be relied on.
  std::vector<uint8_t> surplus = BinaryStl("", 1, {{0, 0, 0, 1, 0, 0, 0, 1, 0}, {0, 0, 0, 1, 0, 0, 0, 1, 0}});
  // The length is right, so the file passes the size check and fails on its content: the y of the
  // third corner. That is why its message differs from the others.
  std::vector<uint8_t> notANumber = BinaryStl("", 1, {{0, 0, 0, 1, 0, 0, 0, std::nanf(""), 0}});
  std::vector<uint8_t> shortHeader(40, 'x');
  // At 86 characters the text is long enough to be read as a header and a count. Bytes 80 to 83
  // are "byte", or 0x65747962 as a number, far more triangles than the file could hold.
  std::string garbage =
      "This is not a mesh at all, just some words that go on for more than eighty-four bytes.";
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    const char* cause;
  } cases[] = {
      {"truncated", truncated, "Unknown file format"},
      {"oversized count", oversized, "Unknown file format"},
      {"more triangles than the count", surplus, "Unknown file format"},
      {"shorter than a header", shortHeader, "Unknown file format"},
      {"empty file", {}, "Unknown file format"},
      {"garbage text", std::vector<uint8_t>(garbage.begin(), garbage.end()), "Unknown file format"},
      {"corner not a number", notANumber, "The file holds a number that is not finite."},
  };
  ScratchFolder scratch;
  for (const auto& c : cases) {
    const std::string path = scratch.File("bad.stl");
    WriteBytes(path, c.bytes);
    platform::ScopedMessageRecorder recorder;
    CStlFile stl;
    // Should be gone after the failed load, whichever of the causes stopped it.
    stl.GetSolids().AddNew().name = "before";
    EXPECT_EQ(stl.Load(path), 0) << c.what;
    EXPECT_EQ(stl.GetSize(), 0) << c.what;
    ASSERT_EQ(recorder.messages.size(), 1u) << c.what;
    EXPECT_EQ(recorder.messages[0].text, "Failure on " + path + "\n" + c.cause) << c.what;
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Exclamation) << c.what;
  }
  platform::ScopedMessageRecorder recorder;
  CStlFile stl;
  EXPECT_EQ(stl.Load(scratch.File("nothing.stl")), 0);
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "Failure on " + scratch.File("nothing.stl") + "\nFile not found");
  // The recorder keeps the message from the missing file, so the total of 2 below means one more
  // for the folder.
  EXPECT_EQ(stl.Load(scratch.Path()), 0);  // a folder
  EXPECT_EQ(recorder.messages.size(), 2u);
}

TEST(StlFile, FilesWrittenByOthers) {
  // Names show how each file was read: text files give the name on their solid line, binary ones
  // their own file name with its extension. A file with no triangles is still a successful load,
  // in both formats.
  const struct {
    const char* file;
    std::vector<std::pair<std::string, int>> solids;
    int degenerate;
  } cases[] = {
      {"stl/assimp/Spider_ascii.stl", {{"NoName_1", 1368}}, 56},
      {"stl/assimp/sphereWithHole.stl", {{"tinysphere_withhole", 285}}, 0},
      {"stl/assimp/triangle_with_two_solids.stl", {{"testTriangle_1", 1}, {"testTriangle_2", 1}}, 0},
      {"stl/numpy-stl/ascii_Cube.stl", {{"PRO2STL version 1.0", 12}}, 0},
      {"stl/numpy-stl/ascii_Moon_Chinese.stl", {{"\xe6\x9c\x88\xe7\x90\x83", 116}}, 0},
      {"stl/numpy-stl/binary_CubeInvalidUnicode.stl", {{"binary_CubeInvalidUnicode.stl", 12}}, 0},
      {"stl/numpy-stl/binary_StarWithEmptyHeader.stl", {{"binary_StarWithEmptyHeader.stl", 68}}, 0},
      {"stl/numpy-stl/triamid.stl", {{"triamid.stl", 10}}, 0},
      {"stl/trimesh/20mm-xyz-cube.stl", {{"20mm-xyz-cube.stl", 260}}, 0},
      {"stl/trimesh/angle_block.STL", {{"angle_block.STL", 704}}, 0},
      {"stl/trimesh/empty.stl", {{"Empty", 0}}, 0},
      {"stl/trimesh/multibody.stl", {{"bodyB", 12}, {"bodyA", 20}}, 0},
      {"stl/trimesh/origin_inside.STL", {{"origin_inside.STL", 28}}, 0},
      {"stl/trimesh/shared.STL", {{"shared.STL", 24}}, 0},
      {"stl/trimesh/stl_empty_bin.stl", {{"stl_empty_bin.stl", 0}}, 0},
      {"stl/trimesh/torus.STL", {{"torus.STL", 8700}}, 0},
      {"stl/trimesh/two_objects_mixed_case_names.stl",
       {{"CubeExportedFromCAD", 12}, {"TranslatedCubeExportedFromCAD", 12}},
       0},
  };
  // One recorder for the whole table: none of these files may cause a message, including the empty
  // ones.
  platform::ScopedMessageRecorder recorder;
  for (const auto& c : cases) {
    CStlFile stl;
    ASSERT_EQ(stl.Load(testsupport::DataPath(c.file)), 1) << c.file;
    ASSERT_EQ(stl.GetSize(), static_cast<int>(c.solids.size())) << c.file;
    int total = 0;
    for (int i = 0; i < stl.GetSize(); ++i) {
      EXPECT_EQ(stl.GetAt(i)->name, c.solids[i].first) << c.file;
      EXPECT_EQ(stl.GetAt(i)->GetSize(), c.solids[i].second) << c.file;
      // Counted before the clean-up, because loading keeps zero-area triangles. Spider_ascii.stl
      // loads with 1368 and has 1312 left once the 56 degenerate ones are removed.
      total += stl.GetAt(i)->GetSize();
    }
    stl.RemoveDegenerateTriangles();
    int left = 0;
    for (int i = 0; i < stl.GetSize(); ++i) left += stl.GetAt(i)->GetSize();
    EXPECT_EQ(total - left, c.degenerate) << c.file;
  }
  EXPECT_TRUE(recorder.messages.empty());

  // Closed solids among them survive a write and a read as closed solids.
  CStlFile torus;
  ASSERT_EQ(torus.Load(testsupport::DataPath("stl/trimesh/torus.STL")), 1);
  ExpectClosedManifold(torus.GetAt(0)->triangles, "torus");
  ScratchFolder scratch;
  ASSERT_EQ(torus.Save(scratch.File("torus.stl")), 1);
  CStlFile back;
  ASSERT_EQ(back.Load(scratch.File("torus.stl")), 1);
  ExpectClosedManifold(back.GetAt(0)->triangles, "torus written back");
  const std::vector<uint8_t> original = ReadBytes(testsupport::DataPath("stl/trimesh/torus.STL"));
  const std::vector<uint8_t> written = ReadBytes(scratch.File("torus.stl"));
  // Equal sizes mean 84 + 50 * 8700 = 435084 bytes in both files, so the loop below can't read
  // past the end of either.
  ASSERT_EQ(original.size(), written.size());
  // Skips the 12 bytes of the normal, which the save computes anew, and compares the 36 bytes of
  // the corners. Float to double and back loses nothing. A -0.0 in the source would differ here,
  // since zeros are written without a sign.
  for (size_t t = 0; t < 8700; ++t)  // corners are byte-for-byte those read
    ASSERT_EQ(std::memcmp(original.data() + 84 + 50 * t + 12, written.data() + 84 + 50 * t + 12, 36), 0) << t;
}

// Rewrites every "facet normal" line of an ASCII file with the given three components, cycling
// through `forms` facet by facet.
std::vector<uint8_t> WithNormals(const std::vector<uint8_t>& bytes, const std::vector<std::string>& forms) {
  // Expects "facet normal " in small letters with single blanks, and a line end after every such
  // line: without one, end would be npos and the last substr would throw. The list of forms must
  // not be empty, as its size is the divisor.
  const std::string text(bytes.begin(), bytes.end());
  std::string out;
  size_t at = 0, facet = 0;
  for (size_t found; (found = text.find("facet normal ", at)) != std::string::npos;) {
    // Stops at the first \r or \n, so the line end isn't replaced and the file keeps its own
    // style.
    const size_t end = text.find_first_of("\r\n", found);
    out += text.substr(at, found - at);
    // With seven forms, facet 7 gets form 0 again. The cube's 12 facets are enough to use them
    // all.
    out += "facet normal " + forms[facet++ % forms.size()];
    at = end;
  }
  out += text.substr(at);
  return std::vector<uint8_t>(out.begin(), out.end());
}

// Normals are computed from the corners, so unusable ones in the file shouldn't cost the user the
// model. The mark matters because the text then no longer begins with "solid". Both are tried
// alone and together, as coping with one doesn't prove coping with the other.
TEST(StlFile, NonFiniteNormalsAndAByteOrderMarkReadAsAscii) {
  // Files of other exporters, with the normals some write for zero-area facets and the mark
  // some editors put before the text.
  const std::vector<std::string> nonFinite = {
      "nan nan nan",      "-nan -nan -nan", "inf -inf inf", "1.#QNAN 1.#QNAN 1.#QNAN",
      "-1.#IND 0 1.#INF", "NaN 0.0 INF",    "0 0 nan(0x7)"};
  // The three bytes of the UTF-8 byte-order mark.
  const std::vector<uint8_t> bom = {0xEF, 0xBB, 0xBF};
  const struct {
    const char* file;
    int triangles;
  } files[] = {{"stl/numpy-stl/ascii_Cube.stl", 12}, {"stl/assimp/Spider_ascii.stl", 1368}};
  for (const auto& f : files) {
    const std::vector<uint8_t> original = ReadBytes(testsupport::DataPath(f.file));
    std::vector<uint8_t> marked = bom;
    marked.insert(marked.end(), original.begin(), original.end());
    std::vector<uint8_t> markedNonFinite = bom;
    const std::vector<uint8_t> nonFiniteOnly = WithNormals(original, nonFinite);
    markedNonFinite.insert(markedNonFinite.end(), nonFiniteOnly.begin(), nonFiniteOnly.end());
    const struct {
      const char* what;
      std::vector<uint8_t> bytes;
    } cases[] = {
        {"non-finite normals", nonFiniteOnly}, {"byte-order mark", marked}, {"both", markedNonFinite}};
    // The file as it came is the reference for name, triangle count and corners.
    CStlFile plain;
    ASSERT_EQ(plain.Load(testsupport::DataPath(f.file)), 1);
    ASSERT_EQ(plain.GetSize(), 1);
    ASSERT_EQ(plain.GetAt(0)->GetSize(), f.triangles);
    for (const auto& c : cases) {
      SCOPED_TRACE(std::string(f.file) + ", " + c.what);
      ScratchFolder scratch;
      WriteBytes(scratch.File("part.stl"), c.bytes);
      platform::ScopedMessageRecorder recorder;
      CStlFile stl;
      ASSERT_EQ(stl.Load(scratch.File("part.stl")), 1);
      EXPECT_TRUE(recorder.messages.empty());
      ASSERT_EQ(stl.GetSize(), 1);
      EXPECT_EQ(stl.GetAt(0)->name, plain.GetAt(0)->name);
      ASSERT_EQ(stl.GetAt(0)->GetSize(), f.triangles);
      // Corners must match exactly: a normal that took up too much or too little text would show
      // up as shifted or missing numbers.
      for (int t = 0; t < f.triangles; ++t) {
        const CTriangle3D& a = stl.GetAt(0)->triangles[t];
        const CTriangle3D& b = plain.GetAt(0)->triangles[t];
        for (int k = 0; k < 3; ++k)
          ASSERT_TRUE(a.vertex[k].x == b.vertex[k].x && a.vertex[k].y == b.vertex[k].y &&
                      a.vertex[k].z == b.vertex[k].z)
              << t << "/" << k;
        // The normal comes from the corners.
        EXPECT_TRUE(std::isfinite(a.GetNormal().x));
      }
    }
  }
}

// Marks the limit of that leniency. A normal may be non-finite but must still have three numeric
// parts, so "nan nan" and "x y z" fail. Corners have to be finite, because the geometry is built
// from them.
TEST(StlFile, NormalsStillNeedThreeComponentsAndCornersStayFinite) {
  const struct {
    const char* normal;
    const char* corner;
    bool read;
  } cases[] = {
      {"nan nan nan", "0 0 0", true}, {"1.#QNAN 1.#QNAN", "0 0 0", false}, {"nan nan", "0 0 0", false},
      {"x y z", "0 0 0", false},      {"0 0 1", "nan 0 0", false},         {"0 0 1", "1.#QNAN 0 0", false},
      {"0 0 1", "0 inf 0", false},
  };
  for (const auto& c : cases) {
    const std::string text = std::string("solid s\nfacet normal ") + c.normal + "\nouter loop\nvertex " +
                             c.corner + "\nvertex 1 0 0\nvertex 0 1 0\nendloop\nendfacet\nendsolid s\n";
    CStlTextReader reader(text);
    CStlTriangleArray solids;
    EXPECT_EQ(solids.ReadAscii(reader), c.read ? 1 : 0) << c.normal << " / " << c.corner;
    // A corner that is not finite gives the same fault as one with too few numbers, so there is a
    // single cause to expect for all the refused rows.
    if (!c.read) {
      EXPECT_EQ(reader.GetFailure().fault, StlAsciiFault::missingNumbers) << c.normal << " / " << c.corner;
    }
  }
}

// The scanner of ASCII numbers gives the bits that the C library's strtod gives, on the forms
// exporters write and on those it hands to the library.
TEST(StlFile, NumbersReadAsTheCLibraryReadsThem) {
  // Edge forms of strtod. "5e" and "1e+" have exponents without digits, so the library stops
  // before the e. "00x1" stops after "00", while "0x1p3" is hexadecimal 8. 1e22 is exact as a
  // double and 1e23 is not. 9007199254740993 is 2^53 + 1 and has no double of its own, so it
  // rounds to ...992. "1e-400" underflows but stays finite, and therefore counts as converted.
  std::vector<std::string> texts = {"0",
                                    "-0",
                                    "+3",
                                    "1.",
                                    ".5",
                                    "-.25e1",
                                    "5e",
                                    "1e+",
                                    "1.5e-3",
                                    "0x1p3",
                                    "-0x10",
                                    "00x1",
                                    "1e22",
                                    "1e23",
                                    "1e-22",
                                    "1e-23",
                                    "9007199254740992",
                                    "9007199254740993",
                                    "12345678901234567890",
                                    "0.1",
                                    "1e-400",
                                    "2.2250738585072011e-308",
                                    "4.9e-324",
                                    "1.7976931348623157e308",
                                    "000000000000000000001.5",
                                    "123.456e+002",
                                    "1.#QNAN",
                                    "7.5abc"};
  // A fixed seed, so a failure comes back on the next run.
  std::mt19937_64 random(11);
  std::uniform_real_distribution<double> magnitude(-9.0, 9.0);
  for (int i = 0; i < 3000; ++i) {
    // A random sign, a power of ten between 1e-9 and 1e9, and a factor from 1.000 to 1.999, which
    // spreads the values over the magnitudes instead of crowding them at the top.
    const double v =
        (random() % 2 ? -1 : 1) * std::pow(10.0, magnitude(random)) * (1 + (random() % 1000) / 1e3);
    char buffer[64];
    // The index i % 6 gives each format 500 values. Apart from %.17g these formats may round v, so
    // the expected number is taken from the printed text and not from v.
    const char* formats[] = {"%.6e", "%g", "%.17g", "%f", "%.9lf", "%E"};
    std::snprintf(buffer, sizeof buffer, formats[i % 6], v);
    texts.push_back(buffer);
  }
  for (const std::string& text : texts) {
    // The token stands in the x and y places, followed by a plain 1, so it is read both at the
    // start and in the middle of a line.
    const std::string line = text + " " + text + " 1";
    CPoint3D p;
    char* end = nullptr;
    const double expected = std::strtod(text.c_str(), &end);
    // A token the library reads only in part leaves text where the next number should start.
    const bool converts = end != text.c_str() && *end == '\0' && std::isfinite(expected);
    ASSERT_EQ(CStlTextReader::ParsePoint(line, p), converts) << text;
    if (!converts) continue;
    // Compares bits, so that a lost minus sign on zero or an error in the last place fails;
    // EXPECT_DOUBLE_EQ would let both through.
    EXPECT_EQ(std::bit_cast<uint64_t>(p.x), std::bit_cast<uint64_t>(expected)) << text;
  }
}

TEST(StlFile, AssignmentCopiesSolidsDeeply) {
  CStlFile a;
  CStlTriangleList& solid = a.GetSolids().AddNew();
  solid.name = "box";
  solid.MakeBox(1, 2, 3);
  CStlFile b;
  // The target already has two solids: assignment has to replace them, not add to them.
  b.GetSolids().AddNew();
  b.GetSolids().AddNew();
  b = a;
  ASSERT_EQ(b.GetSize(), 1);
  EXPECT_EQ(b.GetAt(0)->name, "box");
  EXPECT_NE(&b.GetAt(0)->triangles[0], &a.GetAt(0)->triangles[0]);
  // Scaling one file must leave the other alone. The different addresses above show separate
  // storage, and this shows it in use: 3 * 10 = 30 in b, still 3 in a.
  b.Scale(10);
  EXPECT_DOUBLE_EQ(b.GetAt(0)->GetBounds().zMax, 30.0);
  EXPECT_DOUBLE_EQ(a.GetAt(0)->GetBounds().zMax, 3.0);
}

TEST(StlFile, AddToSceneMakesOneMeshPerSolid) {
  // Two boxes of another exporter: the first solid's name serves as group and mesh name.
  CStlFile stl;
  ASSERT_EQ(stl.Load(testsupport::DataPath("stl/trimesh/multibody.stl")), 1);
  CScene3D scene;
  // Both names are empty, so they are taken from the first solid. The three flags are all reversed
  // in the second call below, so the two calls between them cover own and shared triangles, with
  // and without edges, smooth and not.
  stl.AddToScene(scene, "", "", false, true, true);
  ASSERT_EQ(scene.groups.items.size(), 1u);
  const CSceneGroup& g = *scene.groups.items[0];
  EXPECT_EQ(g.name, "bodyB");
  ASSERT_EQ(g.meshes.size(), 2u);
  // The scene's limits have to enclose both solids, so the expected box is the union of their
  // bounds.
  CBox3D box = stl.GetAt(0)->GetBounds();
  box.Include(stl.GetAt(1)->GetBounds());
  for (int i = 0; i < 2; ++i) {
    const CSceneMesh& m = *g.meshes[static_cast<size_t>(i)];
    // The second solid is called bodyA in the file, yet its mesh is named bodyB too: the fallback
    // name is chosen once for the whole file.
    EXPECT_EQ(m.name, "bodyB");
    EXPECT_EQ(m.colour, 0xFFFF00u);  // red 0, green 255, blue 255
    EXPECT_EQ(m.smooth, 1);
    // The mesh draws from its own copy, so it doesn't depend on the CStlFile after this call.
    EXPECT_EQ(m.source, &m.ownTriangles);
    EXPECT_EQ(m.ownTriangles.GetSize(), stl.GetAt(i)->GetSize());
  }
  // Twelve triangles of a closed box have 12 * 3 / 2 = 18 edges; without the 6 face diagonals 12
  // remain.
  EXPECT_EQ(g.meshes[0]->edgeStarts.GetSize(), 12);  // the box's edges, not its face diagonals
  // The scene keeps its limits as floats, so the double bounds are narrowed before the comparison.
  EXPECT_FLOAT_EQ(scene.minX, static_cast<float>(box.xMin));
  EXPECT_FLOAT_EQ(scene.maxZ, static_cast<float>(box.zMax));

  // Named, shared and without edges, into an existing group.
  CScene3D shared;
  // Made beforehand so that AddToScene has to find the group by its name; a second group would
  // show in the size check.
  CSceneGroup* fuselage = shared.groups.FindOrAdd("Fuselage");
  stl.AddToScene(shared, "Fuselage", "Main", true, false, false);
  ASSERT_EQ(shared.groups.items.size(), 1u);
  ASSERT_EQ(fuselage->meshes.size(), 2u);
  EXPECT_EQ(fuselage->meshes[1]->name, "Main");
  // The mesh points at the triangles inside stl instead of copying them, so stl must outlive the
  // scene and its solids must stay in place for as long as the scene is used.
  EXPECT_EQ(fuselage->meshes[1]->source, &stl.GetAt(1)->triangles);
  EXPECT_TRUE(fuselage->meshes[1]->ownTriangles.IsEmpty());
  EXPECT_EQ(fuselage->meshes[1]->smooth, 0);
  EXPECT_EQ(fuselage->meshes[0]->edgeStarts.GetSize(), 0);
}

}  // namespace
