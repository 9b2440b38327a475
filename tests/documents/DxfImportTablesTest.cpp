// DXF linetypes, text styles, layers and blocks copied into the tables of a CAD drawing.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "documents/DocCadData.h"
#include "documents/DxfImport.h"
#include "documents/DxfImportTables.h"
#include "drawing/model/Arrowhead.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "platform/MessageRecorder.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

namespace {

using dxftest::Groups;

// Group code and value pairs for the three tables the tests read. DASHDOT has three pattern
// elements and FULL has none. Layer Hull has a negative colour, which in DXF means switched off,
// and layer Other names a linetype, GONE, that the file does not define.
const Groups kTables = {
    {0, "TABLE"},      {2, "LTYPE"},   {0, "LTYPE"},   {2, "DASHDOT"}, {70, "0"},     {3, "Dash dot"},
    {72, "65"},        {73, "3"},      {40, "0.75"},   {49, "0.5"},    {49, "-0.25"}, {49, "0"},
    {0, "LTYPE"},      {2, "FULL"},    {70, "0"},      {3, "Solid"},   {72, "65"},    {73, "0"},
    {40, "0"},         {0, "ENDTAB"},  {0, "TABLE"},   {2, "STYLE"},   {0, "STYLE"},  {2, "Simplex"},
    {70, "0"},         {40, "2"},      {41, "2"},      {50, "15"},     {71, "2"},     {42, "2.5"},
    {3, "romans.shx"}, {0, "ENDTAB"},  {0, "TABLE"},   {2, "LAYER"},   {0, "LAYER"},  {2, "0"},
    {70, "0"},         {62, "1"},      {6, "DASHDOT"}, {0, "LAYER"},   {2, "Hull"},   {70, "0"},
    {62, "-5"},        {6, "DASHDOT"}, {370, "30"},    {0, "LAYER"},   {2, "Other"},  {70, "0"},
    {62, "2"},         {6, "GONE"},    {0, "ENDTAB"}};

// A style's font is the font file without its font-file extension; the export writes bare names, which
// come back as they stand.
TEST(DxfImportTables, TextStyleFontsComeBackFromBareNames) {
  // Left is the font as the file gives it, right the name the style must hold. Only a font-file
  // extension is cut, whatever its case: "arial.TTF" becomes "arial", while "Futura.Book" keeps
  // its ending because a dot alone does not make an extension.
  const std::pair<const char*, const char*> cases[] = {
      {"romans.shx", "romans"},       {"arial.TTF", "arial"}, {"Times New Roman", "Times New Roman"},
      {"Futura.Book", "Futura.Book"}, {"isocp.shx", "isocp"}, {"Segoe UI", "Segoe UI"}};
  dxftest::Groups table = {{0, "TABLE"}, {2, "STYLE"}};
  // Each case gets its own style, S0 to S5, so the loop below can find it again by the same index.
  for (size_t i = 0; i < std::size(cases); ++i)
    table.insert(table.end(), {{0, "STYLE"}, {2, "S" + std::to_string(i)}, {3, cases[i].first}, {41, "1"}});
  table.push_back({0, "ENDTAB"});
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File(table, {}))), 1);
  CRBKCurves drawing;
  ASSERT_EQ(ImportDxfTextStyles(dxf.h, *drawing.GetTextStyleTable(), true), 1);
  for (size_t i = 0; i < std::size(cases); ++i) {
    const CTextStyle* style = drawing.GetTextStyleTable()->FindByName("S" + std::to_string(i));
    ASSERT_NE(style, nullptr) << i;
    EXPECT_EQ(style->m_strFontName, cases[i].second) << i;
  }
}

// The three imports run on one drawing, linetypes before layers, because a layer stores its
// linetype as an index into the table filled first.
TEST(DxfImportTables, LinetypesTextStylesAndLayers) {
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File(kTables, {}))), 1);
  CRBKCurves drawing;
  CLinetypeTable& linetypes = *drawing.GetLinetypeTable();
  // Starts at 0 so that the 1.0 expected below can only have been written by the import.
  double ltScale = 0;
  ASSERT_EQ(ImportDxfLinetypes(dxf.h, linetypes, &ltScale, true), 1);
  EXPECT_DOUBLE_EQ(ltScale, 1.0);
  // The file spells the name DASHDOT; finding it in lower case shows that the lookup ignores case.
  const CLinetypeDef* dashdot = linetypes.FindByName("dashdot");
  ASSERT_NE(dashdot, nullptr);
  EXPECT_EQ(dashdot->m_bSolid, 0);
  EXPECT_EQ(dashdot->m_strDescription, "Dash dot");
  ASSERT_EQ(dashdot->m_Dashes.GetSize(), 4);
  // Each row is a length and a pen flag. The table puts a {0, 0} entry first, then one entry per
  // DXF element, with the sign moved into the flag: 0.5 gives {0.5, 1}, the gap -0.25 gives {0.25,
  // 0}, and the dot 0 gives {0, 1}. Three elements therefore make four entries.
  const double want[4][2] = {{0, 0}, {0.5, 1}, {0.25, 0}, {0, 1}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_DOUBLE_EQ(dashdot->m_Dashes.GetAt(i)->x, want[i][0]) << i;
    EXPECT_EQ(dashdot->m_Dashes.GetAt(i)->flag, want[i][1]) << i;
  }
  const CLinetypeDef* full = linetypes.FindByName("FULL");
  ASSERT_NE(full, nullptr);
  EXPECT_EQ(full->m_bSolid, 1);
  // A linetype without pattern elements still holds one entry, so the dash list is not empty even
  // for a solid line.
  EXPECT_EQ(full->m_Dashes.GetSize(), 1);

  CTextStyleTable& styles = *drawing.GetTextStyleTable();
  ASSERT_EQ(ImportDxfTextStyles(dxf.h, styles, true), 1);
  const CTextStyle* simplex = styles.FindByName("SIMPLEX");
  ASSERT_NE(simplex, nullptr);
  EXPECT_EQ(simplex->m_strFontName, "romans");
  // The expected height is 3, neither the 2 of group 40 nor the 2.5 of group 42.
  EXPECT_FLOAT_EQ(simplex->m_fHeight, 3.0f);
  EXPECT_FLOAT_EQ(simplex->m_fWidthFactor, 2.0f);
  // DXF gives the oblique angle in degrees and the style keeps radians: 15 becomes about 0.2618.
  EXPECT_NEAR(simplex->m_fObliqueAngle, 15 * 3.14159265358979 / 180, 1e-6);
  // Group 71 is a bit field in which 2 means backwards and 4 upside down, so the value 2 sets the
  // first flag and leaves the second clear.
  EXPECT_EQ(simplex->m_bBackwards, 1);
  EXPECT_EQ(simplex->m_bUpsideDown, 0);

  CNameTable& layers = *drawing.GetLayerTable();
  ASSERT_EQ(ImportDxfLayers(dxf.h, linetypes, layers, true), 1);
  const CLayer* zero = layers.FindByName("0");
  ASSERT_NE(zero, nullptr);
  // The file gives layer 0 the colour 1, yet 7 is expected, so the DXF colour number is not stored
  // as it stands.
  EXPECT_EQ(zero->m_nColor, 7u);
  const CLayer* hull = layers.FindByName("HULL");
  ASSERT_NE(hull, nullptr);
  // DXF lineweights are hundredths of a millimetre and the drawing's value is five times that: 30
  // becomes 150.
  EXPECT_EQ(hull->m_nLineweight, 150);
  // The colour -5 in the file is what turns this layer off.
  EXPECT_EQ(hull->m_bOn, 0u);
  EXPECT_EQ(hull->m_nLinetype, linetypes.IndexOfName("DASHDOT", nullptr));

  // A linetype the CAD table lacks gives the default linetype; without replace a layer the table
  // holds is left as it is.
  CNameTable& again = layers;
  // A value the file cannot produce, since its own weight for Hull comes out as 150. If the import
  // without replace touched the layer, the 20 would be lost. The name again refers to the same
  // table, not to a copy.
  again.FindByName("HULL")->m_nLineweight = 20;
  CLinetypeTable none;
  ASSERT_EQ(ImportDxfLayers(dxf.h, none, again, false), 1);
  EXPECT_EQ(again.FindByName("HULL")->m_nLineweight, 20);
  // A fresh drawing is needed here: Hull has to be created anew for the empty linetype table to
  // matter. DASHDOT cannot be found in it, so the layer gets -3.
  CRBKCurves other;
  ASSERT_EQ(ImportDxfLayers(dxf.h, none, *other.GetLayerTable(), true), 1);
  EXPECT_EQ(other.GetLayerTable()->FindByName("HULL")->m_nLinetype, -3);
}

TEST(DxfImportTables, BlocksWithEntitiesOnly) {
  // Rib holds one line and has its base point at (2, 3); Void has no entities and must not reach
  // the block table, which is why one definition is expected.
  const Groups blocks = {{0, "BLOCK"},  {8, "0"},     {2, "Rib"}, {70, "0"},   {10, "2"},
                         {20, "3"},     {30, "0"},    {3, "Rib"}, {0, "LINE"}, {8, "0"},
                         {62, "0"},     {10, "0"},    {20, "0"},  {11, "1"},   {21, "1"},
                         {0, "ENDBLK"}, {0, "BLOCK"}, {8, "0"},   {2, "Void"}, {70, "0"},
                         {10, "0"},     {20, "0"},    {30, "0"},  {3, "Void"}, {0, "ENDBLK"}};
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File({}, {}, {}, blocks))), 1);
  CRBKCurves drawing;
  ASSERT_EQ(ImportDxfBlocks(dxf.h, drawing, true), 1);
  const CBlockTable& table = *drawing.GetBlockTable();
  ASSERT_EQ(table.GetCount(), 1);
  const CBlockDef* rib = table.Find("RIB");
  ASSERT_NE(rib, nullptr);
  EXPECT_DOUBLE_EQ(rib->m_ptBase.x, 2.0);
  EXPECT_DOUBLE_EQ(rib->m_ptBase.y, 3.0);
  ASSERT_EQ(rib->m_pEntities->GetSize(), 1);
  // Colour 0 on a DXF entity means by block, which the drawing stores as -2.
  EXPECT_EQ(rib->m_pEntities->GetAt(0)->m_nColor, -2);
  // A second import without replace keeps the definition.
  ASSERT_EQ(ImportDxfBlocks(dxf.h, drawing, false), 1);
  // Compares addresses, not contents: the definition must be the same object, so pointers to it
  // stay valid after the second import.
  EXPECT_EQ(table.Find("RIB"), rib);
  EXPECT_EQ(ImportDxfBlocks(HDXFDRAWING{}, drawing, false), 0);
}

// Anonymous and arrowhead blocks are made only when an INSERT names them.
TEST(DxfImportTables, GeneratedBlocksOnlyWhenInserted) {
  Groups blocks;
  // Every block holds a line, so none can be left out for being empty; only the name decides.
  // _Oblique and _ARCHTICK are arrowhead names, while _Mine shows that a leading underscore alone
  // does not make one.
  for (const char* name : {"*B", "_Oblique", "_ARCHTICK", "*U7", "_Mine"}) {
    const Groups one = {{0, "BLOCK"}, {8, "0"},  {2, name},    {70, name[0] == '*' ? "1" : "0"},
                        {10, "0"},    {20, "0"}, {30, "0"},    {3, name},
                        {0, "LINE"},  {8, "0"},  {10, "0"},    {20, "0"},
                        {11, "1"},    {21, "1"}, {0, "ENDBLK"}};
    blocks.insert(blocks.end(), one.begin(), one.end());
  }
  // Only *U7 is inserted, so *B and the two arrowheads must stay out to the end.
  const Groups entities = {{0, "INSERT"}, {8, "0"}, {2, "*U7"}, {10, "0"}, {20, "0"}};
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File({}, entities, {}, blocks))), 1);
  CRBKCurves drawing;
  ASSERT_EQ(ImportDxfBlocks(dxf.h, drawing, true), 1);
  const CBlockTable& table = *drawing.GetBlockTable();
  ASSERT_EQ(table.GetCount(), 1);
  EXPECT_NE(table.Find("_Mine"), nullptr);
  // Importing the INSERT adds the block it names, taking the table from one definition to two. The
  // reference taken above sees this because it is the drawing's own table.
  ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
  EXPECT_EQ(table.GetCount(), 2);
  EXPECT_NE(table.Find("*U7"), nullptr);
}

// Dimension styles by the table of dimension variables, and a DIMENSION's overrides on its style.
TEST(DxfImportTables, DimensionStylesAndOverrides) {
  // The style Arch sets variables that need converting or a fallback: the second arrow names a
  // block that does not exist, and colour 300 lies beyond the DXF range, which ends at 256 for by
  // layer.
  const Groups tables = {{0, "TABLE"},    {2, "STYLE"},      {0, "STYLE"},  {2, "Standard"}, {70, "0"},
                         {40, "2"},       {3, "romans.shx"}, {0, "ENDTAB"}, {0, "TABLE"},    {2, "DIMSTYLE"},
                         {0, "DIMSTYLE"}, {2, "Arch"},       {70, "0"},     {3, "mm"},       {6, "oblique"},
                         {7, "nosuch"},   {40, "2.5"},       {140, "3.5"},  {73, "1"},       {75, "4"},
                         {77, "2"},       {176, "300"},      {177, "256"},  {178, "0"},      {371, "10"},
                         {0, "ENDTAB"}};
  // The extended data after DSTYLE lists overrides as pairs of 1070 groups, first the variable's
  // group code, then its value: 73 becomes 0, 77 becomes 3 and 371 becomes 7.
  const Groups entities = {{0, "DIMENSION"}, {8, "0"},      {2, "*D1"},   {3, "Arch"}, {10, "40"},
                           {20, "10"},       {11, "20"},    {21, "12"},   {70, "0"},   {13, "0"},
                           {23, "0"},        {14, "40"},    {24, "0"},    {50, "0"},   {1001, "ACAD"},
                           {1000, "DSTYLE"}, {1002, "{"},   {1070, "73"}, {1070, "0"}, {1070, "77"},
                           {1070, "3"},      {1070, "371"}, {1070, "7"},  {1002, "}"}};
  const Groups blocks = {{0, "BLOCK"}, {8, "0"},  {2, "*D1"}, {70, "1"},   {10, "0"},
                         {20, "0"},    {30, "0"}, {3, "*D1"}, {0, "LINE"}, {8, "0"},
                         {10, "0"},    {20, "0"}, {11, "1"},  {21, "1"},   {0, "ENDBLK"}};
  dxftest::Drawing dxf;
  ASSERT_EQ(dxftest::Load(dxf.h, dxftest::Text(dxftest::File(tables, entities, {}, blocks))), 1);
  CRBKCurves drawing;
  double ltScale = 0;
  ASSERT_EQ(ImportDxfDrawing(dxf.h, drawing, true, &ltScale), 1);
  const CDimStyle* arch = drawing.GetDimStyleTable()->FindByName("Arch");
  ASSERT_NE(arch, nullptr);
  // The DIMSTYLE record names no text style; the font is that of the style Standard.
  EXPECT_EQ(arch->m_TextStyle.m_strFontName, "romans");
  EXPECT_FLOAT_EQ(arch->m_TextStyle.m_fHeight, 3.0f);
  EXPECT_EQ(arch->m_strSuffix, "mm");
  EXPECT_EQ(arch->m_nArrow1, ARROW_OBLIQUE);
  // An arrow block that cannot be found falls back to the closed filled arrowhead.
  EXPECT_EQ(arch->m_nArrow2, ARROW_CLOSEDFILLED);
  EXPECT_FLOAT_EQ(arch->m_fOverallScale, 2.5f);
  EXPECT_FLOAT_EQ(arch->m_fTextHeight, 3.5f);
  EXPECT_EQ(arch->m_nTextAlign, 0) << "DIMTIH 1: horizontal, not aligned";
  // Any nonzero value counts as set: the file has 4 and the style holds 1.
  EXPECT_EQ(arch->m_bSuppressExtLine1, 1);
  EXPECT_EQ(arch->m_nTextAbove, 2);
  // The out-of-range 300 ends up as -1, the same value as 256, by layer, on the next line.
  EXPECT_EQ(arch->m_nDimLineColor, -1);
  EXPECT_EQ(arch->m_nExtLineColor, -1);
  // By block stays 0 for a style's text colour, unlike an entity's colour, where it becomes -2.
  EXPECT_EQ(arch->m_nTextColor, 0);
  // The same factor of five as for layers: 10 gives 50. The negative by-block weight below must
  // not be scaled.
  EXPECT_EQ(arch->m_nDimLineWeight, 50);
  EXPECT_EQ(arch->m_nExtLineWeight, -2) << "by block stays by block";

  ASSERT_EQ(drawing.GetSize(), 1);
  // The dimension carries a style of its own: what is not overridden, such as the suffix, comes
  // from Arch, and the overrides lie on top.
  const CDimStyle* copy = drawing.GetAt(0)->GetDimStyle();
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->m_strSuffix, "mm");
  EXPECT_EQ(copy->m_nTextAlign, 1) << "override DIMTIH 0: aligned";
  // The override 3 is reduced to 1, whereas the style's own 2 was kept as 2 above.
  EXPECT_EQ(copy->m_nTextAbove, 1) << "an override DIMTAD is a flag";
  EXPECT_EQ(copy->m_nDimLineWeight, 35);
}

// A file without tables gets the default linetype, text style and layer; a binary or unreadable file
// is refused with 62877; every text file of the corpus imports.
TEST(DxfImportTables, DocumentImportsFiles) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  const std::string bare = folder.File("bare.dxf");
  testsupport::WriteText(
      bare, dxftest::Text(
                dxftest::File({}, {{0, "LINE"}, {8, "Hull"}, {10, "0"}, {20, "0"}, {11, "3"}, {21, "4"}})));
  {
    CDocCadData doc;
    ASSERT_EQ(doc.ImportDxf(bare, true), 1);
    CRBKCurves& drawing = doc.GetDrawing();
    ASSERT_NE(drawing.GetLinetypeTable()->FindByName("Solid"), nullptr);
    EXPECT_EQ(drawing.GetLinetypeTable()->FindByName("Solid")->m_strDescription, "Solid line");
    EXPECT_NE(drawing.GetTextStyleTable()->FindByName("Standard"), nullptr);
    EXPECT_NE(drawing.GetLayerTable()->FindByName("0"), nullptr);
    ASSERT_EQ(drawing.GetSize(), 1);
    // The line runs from (0, 0) to (3, 4), so the extents are 3 wide.
    EXPECT_NEAR(doc.GetExtents().Width(), 3.0, 1e-9);
  }
  const std::string junk = folder.File("junk.dxf");
  testsupport::WriteText(junk, "not a drawing\n");
  int refused = 0, imported = 0;
  // The missing file must stay at index 1, since the message check below picks it out as files[1].
  std::vector<std::string> files = {junk, folder.File("missing.dxf")};
  for (const auto& e : std::filesystem::recursive_directory_iterator(testsupport::DataPath("dxf"))) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".dxf") files.push_back(e.path().string());
  }
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    // The recorder is shared by all files, so it is emptied to let the count below cover this file
    // alone.
    rec.messages.clear();
    CDocCadData doc;
    if (doc.ImportDxf(path, true) == 1) {
      ++imported;
      EXPECT_GT(doc.GetDrawing().GetLinetypeTable()->GetCount(), 0);
      EXPECT_GT(doc.GetDrawing().GetLayerTable()->GetCount(), 0);
      continue;
    }
    ++refused;
    // One message: the reader's own for a file it cannot open, else 62877.
    ASSERT_EQ(rec.messages.size(), 1u);
    EXPECT_EQ(rec.messages.back().text, path == files[1] ? "Impossible to open file " + path
                                                         : std::string("Error while loading the DXF file!"));
    EXPECT_EQ(rec.messages.back().icon, platform::MsgIcon::Stop);
  }
  // Lower bounds let the corpus grow, yet fail if the folder is empty or most files stop
  // importing. The two refusals are the junk and the missing file.
  EXPECT_GE(imported, 25);
  EXPECT_GE(refused, 2);
}

// Opening replaces the drawing, keeping its units, and names the model after the file with ".ts1";
// opening without replace adds to the drawing.
TEST(DxfImportTables, OpenDxfAsTheModelsDrawing) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  const std::string wing = folder.File("wing.dxf");
  testsupport::WriteText(
      wing, dxftest::Text(dxftest::File({}, {{0, "CIRCLE"}, {8, "0"}, {10, "0"}, {20, "0"}, {40, "2"}})));
  CDocCadData doc;
  // Units and a polyline set beforehand: opening with replace must keep the first and drop the
  // second.
  doc.GetDrawing().SetUnits("inch", "in", 25.4);
  doc.GetDrawing().AddPolyline(0, 1, 0, -1, 1.0, nullptr);
  ASSERT_NE(doc.OpenDxf(wing, true), 0);
  EXPECT_EQ(doc.m_strPath, folder.File("wing.ts1"));
  EXPECT_EQ(doc.GetDrawing().m_strUnitName, "inch");
  EXPECT_DOUBLE_EQ(doc.GetDrawing().m_dMmPerUnit, 25.4);
  // The circle and the default print sheet made for the new drawing.
  ASSERT_EQ(doc.GetDrawing().GetSize(), 2);
  // The print sheet comes before the circle, so the imported entity is at index 1.
  EXPECT_EQ(doc.GetDrawing().GetAt(0)->GetType(), KIND_PRINT_AREA);
  EXPECT_EQ(doc.GetDrawing().GetAt(1)->GetType(), KIND_CIRCLE);
  EXPECT_FALSE(doc.IsModified());
  ASSERT_NE(doc.OpenDxf(wing, false), 0);
  // Without replace the circle is added once more to the two entities, and no second print sheet
  // is made.
  EXPECT_EQ(doc.GetDrawing().GetSize(), 3);
  rec.messages.clear();
  EXPECT_EQ(doc.OpenDxf(folder.File("none.dxf"), true), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages.back().text, "Impossible to open file " + folder.File("none.dxf"));
}

}  // namespace
