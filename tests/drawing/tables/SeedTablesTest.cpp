// The seed tables of the install folder (resources/install/LinePatterns, HatchStyles, TextStyles,
// DimensionStyles, Symbols): made here by our own writers, and checked to load. With
// QM_UPDATE_SEEDS=1 the test writes them into the source tree instead of comparing.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "drawing/model/EntityPath.h"
#include "drawing/model/StyleTables.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TableFile.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/PrecisionScope.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

constexpr double kPi = 3.14159265358979323846;

// Seed file (folder/name) -> its bytes.
using SeedSet = std::map<std::string, std::vector<uint8_t>>;

// Runs a writer against a memory file and returns what it produced, so the various table types can
// all be turned into seed bytes the same way.
std::vector<uint8_t> Bytes(const std::function<void(platform::CBinaryStream&)>& write) {
  platform::CMemoryFile file;
  write(file);
  return file.GetData();
}

CLinetypeDef Pattern(const std::string& description,
                     std::initializer_list<std::tuple<double, double, int>> steps) {
  CLinetypeDef lt;
  lt.m_strDescription = description;
  lt.m_bSolid = 0;
  // Each step is a relative move; the last number says whether the pen is down. {6,0,1} followed
  // by {3,0,0} draws a dash of 6 and then leaves a gap of 3.
  for (const auto& [x, y, down] : steps) lt.m_Dashes.AddXY(x, y, static_cast<uint8_t>(down));
  return lt;
}

void AddPolyline(CSymbol& symbol, std::initializer_list<std::pair<double, double>> points) {
  // The first point opens the path and the others each add a line, so the list must not be empty.
  // A closed outline has to repeat its first point, as "Square" does.
  auto it = points.begin();
  GkEdge* path = NewPolylinePath(it->first, it->second);
  for (++it; it != points.end(); ++it) PathAddLine(path, it->first, it->second);
  CCadEntity e;
  e.SetPath(path, false, KIND_POLYLINE);
  symbol.AddEntity(e);
}

void AddCircle(CSymbol& symbol, double x, double y, double r) {
  CCadEntity e;
  e.SetCircle(x, y, r);
  symbol.AddEntity(e);
}

std::map<std::string, CSymbol> Symbols() {
  // Indexing creates a symbol on first use and returns the same one afterwards, so several calls
  // with one name add to one body. The symbols get no name here; their keys become the file names,
  // and code that embeds one has to name it itself.
  std::map<std::string, CSymbol> s;
  AddPolyline(s["Cross"], {{-5, 0}, {5, 0}});
  AddPolyline(s["Cross"], {{0, -5}, {0, 5}});
  AddCircle(s["Target"], 0, 0, 5);
  AddPolyline(s["Target"], {{-7, 0}, {7, 0}});
  AddPolyline(s["Target"], {{0, -7}, {0, 7}});
  AddPolyline(s["Square"], {{-5, -5}, {5, -5}, {5, 5}, {-5, 5}, {-5, -5}});
  AddPolyline(s["Arrow"], {{-6, 0}, {6, 0}});
  AddPolyline(s["Arrow"], {{2, 3}, {6, 0}, {2, -3}});
  AddPolyline(s["Valve"], {{-10, -5}, {10, 5}, {10, -5}, {-10, 5}, {-10, -5}});
  AddPolyline(s["Valve"], {{0, 0}, {0, 8}});
  AddCircle(s["Valve"], 0, 10, 2);
  AddCircle(s["Dot"], 0, 0, 0.5);
  return s;
}

CHatchLine Family(double angleDegrees, double spacing, double shift = 0.0, const CLinetypeDef* lt = nullptr) {
  CHatchLine line;
  // With a linetype given, its whole definition is copied into the line; without one, the line is
  // named "Continuous". Angles arrive in degrees and are stored in radians, so 45 becomes about
  // 0.785.
  if (lt) line.m_Linetype = *lt;
  line.m_Linetype.m_strName = lt ? lt->m_strName : "Continuous";
  line.m_dAngle = angleDegrees * kPi / 180.0;
  line.m_dSpacing = spacing;
  line.m_dShift = shift;
  return line;
}

SeedSet MakeSeeds() {
  // The result is compared byte for byte with the installed files, so any change to a value, a
  // default or a writer below needs the seeds written again.
  SeedSet seeds;
  // Line patterns.
  std::map<std::string, CLinetypeDef> patterns = {
      {"Dashed", Pattern("Dashed __ __ __", {{6, 0, 1}, {3, 0, 0}})},
      {"Hidden", Pattern("Hidden _ _ _ _", {{3, 0, 1}, {1.5, 0, 0}})},
      {"Center", Pattern("Center ____ _ ____", {{12, 0, 1}, {3, 0, 0}, {3, 0, 1}, {3, 0, 0}})},
      {"Dotted", Pattern("Dotted . . . .", {{0, 0, 1}, {2, 0, 0}})},
      {"Phantom",
       Pattern("Phantom ____ _ _ ____", {{12, 0, 1}, {2, 0, 0}, {2, 0, 1}, {2, 0, 0}, {2, 0, 1}, {2, 0, 0}})},
      {"Zigzag", Pattern("Zigzag /\\/\\/\\", {{1, 1, 1}, {2, -1, 1}, {1, 0, 1}})},
  };
  CLinetypeDef fence;
  fence.m_strDescription = "Fence -o--o--o-";
  CLinetypeSymbolItem& post = fence.m_Symbols.emplace_back();
  post.m_pSymbol = std::make_unique<CSymbol>(Symbols()["Dot"]);
  // An embedded symbol has no file to take its name from, so it is named here; the load check
  // looks for "Dot".
  post.m_pSymbol->m_strName = "Dot";
  post.m_dScale = 1.5;
  post.m_dSpacing = 8.0;
  post.m_dOffset = 4.0;
  patterns["Fence"] = fence;
  // The definitions are written without a name of their own. The map key becomes the file name,
  // and that is how the tables can find "Center" or "Dashed" after loading.
  for (auto& [name, lt] : patterns)
    seeds["LinePatterns/" + name + ".lnp"] = Bytes([&](platform::CBinaryStream& f) { lt.Write(f, false); });

  // Hatch styles and their families.
  seeds["HatchStyles/Families.txt"] = [] {
    // This is plain text with one family per line. Each m_strFamily used below is one of these
    // four, and the load check expects exactly four.
    const std::string text = "Lines\nGrids\nMasonry\nSymbols\n";
    return std::vector<uint8_t>(text.begin(), text.end());
  }();
  std::map<std::string, CHatchStyle> hatches;
  hatches["Diagonal"].m_strFamily = "Lines";
  hatches["Diagonal"].m_strDescription = "Lines at 45 degrees, 3 apart";
  hatches["Diagonal"].m_Lines.push_back(Family(45, 3));
  hatches["Horizontal"].m_strFamily = "Lines";
  hatches["Horizontal"].m_strDescription = "Horizontal lines, 2 apart";
  hatches["Horizontal"].m_Lines.push_back(Family(0, 2));
  hatches["Grid"].m_strFamily = "Grids";
  hatches["Grid"].m_strDescription = "Square grid, 5 apart";
  hatches["Grid"].m_Lines = {Family(0, 5), Family(90, 5)};
  hatches["Crosshatch"].m_strFamily = "Grids";
  hatches["Crosshatch"].m_strDescription = "Diagonal grid, 3 apart";
  hatches["Crosshatch"].m_Lines = {Family(45, 3), Family(135, 3)};
  const CLinetypeDef brickJoint = [] {
    CLinetypeDef lt = Pattern("", {{8, 0, 1}, {8, 0, 0}});
    // The pattern is stored inside the hatch style and has no file of its own, so its name has to
    // be set to survive the round trip.
    lt.m_strName = "BrickJoint";
    return lt;
  }();
  hatches["Brick"].m_strFamily = "Masonry";
  hatches["Brick"].m_strDescription = "Running bond, 16 x 4";
  hatches["Brick"].m_Lines = {Family(0, 4), Family(90, 8, 4, &brickJoint)};
  hatches["Brick"].m_Lines[1].m_dSpacing = 8;
  hatches["Dots"].m_strFamily = "Symbols";
  hatches["Dots"].m_strDescription = "Dots on a 5 x 5 grid";
  // A new hatch symbol already owns a symbol object, so the dot is assigned through the pointer.
  // The linetype item above had to be given one first.
  CHatchSymbol& dot = hatches["Dots"].m_Symbols.emplace_back();
  *dot.m_pSymbol = Symbols()["Dot"];
  dot.m_pSymbol->m_strName = "Dot";
  dot.m_dDistance1 = 5.0;
  dot.m_dDistance2 = 5.0;
  hatches["Concrete"].m_strFamily = "Masonry";
  hatches["Concrete"].m_strDescription = "Grey background with scattered dots";
  hatches["Concrete"].m_bFill = 1;
  hatches["Concrete"].m_nFillColor = 8;
  hatches["Concrete"].m_nFillTransparency = 60;
  // The reference into "Dots" is still valid, since inserting into a std::map moves no existing
  // element. A copy is pushed, so the slant set next applies to "Concrete" alone.
  hatches["Concrete"].m_Symbols.push_back(dot);
  hatches["Concrete"].m_Symbols[0].m_dSlant = 30 * kPi / 180.0;
  for (auto& [name, style] : hatches)
    seeds["HatchStyles/" + name + ".hst"] = Bytes([&](platform::CBinaryStream& f) { style.Write(f, false); });

  // Text styles.
  std::map<std::string, CTextStyle> texts;
  // Only differences from the constructor's defaults are set. The other fields are written too, so
  // a changed default in the style class alters these seeds as well; the dimension styles below
  // behave the same way.
  texts["Notes"].m_fHeight = 3.5f;
  texts["Title"].m_fHeight = 7.0f;
  texts["Title"].m_nFontStyle = 1;
  texts["Italic"].m_nFontStyle = 2;
  texts["Italic"].m_fHeight = 5.0f;
  texts["Narrow"].m_fWidthFactor = 0.75f;
  texts["Narrow"].m_fHeight = 2.5f;
  // 15 degrees is stored as about 0.262 radians.
  texts["Slanted"].m_fObliqueAngle = static_cast<float>(15 * kPi / 180.0);
  for (auto& [name, style] : texts)
    seeds["TextStyles/" + name + ".tst"] = Bytes([&](platform::CBinaryStream& f) { style.Write(f, false); });

  // Dimension styles.
  std::map<std::string, CDimStyle> dims;
  dims["Mechanical"].m_strComment = "Millimetres, two decimals";
  dims["Mechanical"].m_nPrecision = 2;
  dims["Architectural"].m_strComment = "Whole millimetres, oblique ticks";
  dims["Architectural"].m_nPrecision = 0;
  dims["Architectural"].m_nArrow1 = dims["Architectural"].m_nArrow2 = 4;
  dims["Dual"].m_strComment = "Millimetres with inches below";
  dims["Dual"].m_nPrecision = 1;
  dims["Dual"].m_bAltUnits = 1;
  // Converts millimetres to inches: 25.4 times this factor is 1.
  dims["Dual"].m_dAltFactor = 1.0 / 25.4;
  dims["Dual"].m_nAltPrecision = 3;
  dims["Dual"].m_nAltPlacement = 1;
  dims["Toleranced"].m_strComment = "Symmetric tolerance 0.05";
  dims["Toleranced"].m_nTolMode = 1;
  // Upper and lower limits are set together, so the tolerance stays symmetric, as the comment text
  // promises.
  dims["Toleranced"].m_dTolUpper = dims["Toleranced"].m_dTolLower = 0.05;
  dims["Toleranced"].m_nTolPrecision = 2;
  for (auto& [name, style] : dims)
    seeds["DimensionStyles/" + name + ".qst"] =
        Bytes([&](platform::CBinaryStream& f) { style.Write(f, false); });

  // Symbols.
  for (auto& [name, symbol] : Symbols())
    seeds["Symbols/" + name + ".tss"] = Bytes([&](platform::CBinaryStream& f) { symbol.Write(f, false); });
  return seeds;
}

class SeedTables : public ::testing::Test {
 protected:
  // As a fixture member it is in force before the test body starts, so building the symbol paths
  // and loading them back run under the same precision.
  testsupport::PrecisionScope m_precision{1e-6, 10000.0};
};

TEST_F(SeedTables, InstallSeedsAreOurWritersOutputAndLoad) {
  // File names are appended directly, so the folder path has to end with a separator.
  const std::string install = testsupport::InstallFolder();
  const SeedSet seeds = MakeSeeds();
  // The variable only has to exist; its value is not looked at, so even 0 or an empty one rewrites
  // the seeds. Writing comes first, so the comparison below then reads the fresh files.
  if (std::getenv("QM_UPDATE_SEEDS")) {
    for (const auto& [file, bytes] : seeds) {
      fs::create_directories(fs::path(install + file).parent_path());
      testsupport::WriteBytes(install + file, bytes);
    }
  }
  // Covers one direction: whatever the generator makes must be installed with the same bytes. The
  // folder walk below covers the other and catches leftover files.
  for (const auto& [file, bytes] : seeds) EXPECT_EQ(testsupport::ReadBytes(install + file), bytes) << file;

  // Every seed file of the five folders is one the generator makes, and each loads.
  int files = 0;
  for (const char* folder : {"LinePatterns", "HatchStyles", "TextStyles", "DimensionStyles", "Symbols"})
    for (const auto& entry : fs::directory_iterator(install + folder)) {
      EXPECT_TRUE(seeds.count(std::string(folder) + "/" + entry.path().filename().string())) << entry.path();
      ++files;
    }
  // The total is 30: 7 line patterns, 7 hatch styles and their family list, 5 text styles, 4
  // dimension styles and 6 symbols.
  EXPECT_EQ(files, static_cast<int>(seeds.size()));

  // Must exist before the first LoadFolder call, so that a message raised by any of the five loads
  // is recorded. The last line expects none.
  platform::ScopedMessageRecorder rec;
  CLinetypeTable linetypes;
  ASSERT_TRUE(linetypes.LoadFolder(install + "LinePatterns/"));
  EXPECT_EQ(linetypes.GetCount(), 7);
  ASSERT_NE(linetypes.FindByName("center"), nullptr);
  // The length is the sum of the steps, gaps included: 12 + 3 + 3 + 3 = 21. The lookup above also
  // shows that names are found regardless of case.
  EXPECT_NEAR(linetypes.FindByName("Center")->m_dPatternLength, 21.0, 1e-9);
  EXPECT_EQ(linetypes.FindByName("Fence")->m_Symbols.at(0).m_pSymbol->m_strName, "Dot");
  EXPECT_EQ(linetypes.FindByName("Zigzag")->m_bHasOffsets, 1);

  CHatchStyleTable hatches;
  ASSERT_TRUE(hatches.LoadFolder(install + "HatchStyles/"));
  // Families.txt lies in the same folder but does not count as a style.
  EXPECT_EQ(hatches.GetCount(), 7);
  EXPECT_EQ(static_cast<int>(hatches.m_Families.size()), 4);
  EXPECT_EQ(hatches.FindByName("Brick")->m_Lines.at(1).m_Linetype.m_strName, "BrickJoint");
  EXPECT_EQ(hatches.FindByName("Dots")->m_Symbols.at(0).m_pSymbol->m_Body.GetSize(), 1);

  CTextStyleTable texts;
  ASSERT_TRUE(texts.LoadFolder(install + "TextStyles/"));
  EXPECT_EQ(texts.GetCount(), 6) << "five seeds and Standard";
  EXPECT_EQ(texts.FindByName("Title")->m_nFontStyle, 1);

  CDimStyleTable dims;
  ASSERT_TRUE(dims.LoadFolder(install + "DimensionStyles/"));
  // Four seeds and one entry the table has without any file, as with the text styles.
  EXPECT_EQ(dims.GetCount(), 5);
  EXPECT_EQ(dims.FindByName("Dual")->m_bAltUnits, 1);

  CSymbolArray symbols;
  ASSERT_TRUE(symbols.LoadFolder(install + "Symbols/"));
  EXPECT_EQ(symbols.GetCount(), 6);
  // The order in which a directory is listed is not specified, so the array has to sort by name
  // for "Arrow" to come first.
  EXPECT_EQ(symbols.GetAt(0)->m_strName, "Arrow");
  // The valve spans x from -10 to 10 and y from -5 to 12, where the circle of radius 2 around
  // (0,10) ends. The size is the larger extent, 20 rather than 17.
  EXPECT_NEAR(symbols.FindByName("valve")->GetBodySize(), 20.0, 1e-9);
  EXPECT_TRUE(rec.messages.empty());
}

}  // namespace
