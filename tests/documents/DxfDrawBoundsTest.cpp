// DXF drawings that used to take unbounded work at their first drawing, or crash in it: a dashed line
// far longer than its pattern, and texts whose style slants to a right angle or beyond.
#include <gtest/gtest.h>

#include <QImage>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <string>

#include "DrawPass.h"
#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextStyle.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

namespace {

// Imports the DXF groups into the document; the import's result.
int ImportGroups(CDocCadData& doc, const dxftest::Groups& tables, const dxftest::Groups& entities) {
  testsupport::ScratchFolder folder;
  const std::string path = folder.File("in.dxf");
  testsupport::WriteText(path, dxftest::Text(dxftest::File(tables, entities)));
  return doc.ImportDxf(path, true);
}

// Pixels of the image that are not the background.
int Painted(const Pass& pass, QRgb background) {
  return pass.image.width() * pass.image.height() - pass.Count(background);
}

}  // namespace

// One LINE 1e10 long in a linetype of dash 10, gap 5: fit-all and zoomed into its middle, the dashes
// laid stay within the list's bound (the rest is solid) and the line shows in both passes.
TEST(DxfDrawBounds, DashedLineFarLongerThanItsPatternIsDrawnWithinBounds) {
  platform::ScopedMessageRecorder rec;
  const dxftest::Groups tables = {{0, "TABLE"}, {2, "LTYPE"}, {0, "LTYPE"}, {2, "DASHED"},
                                  {70, "0"},    {3, "__ __"}, {72, "65"},   {73, "2"},
                                  {40, "15"},   {49, "10"},   {49, "-5"},   {0, "ENDTAB"}};
  const dxftest::Groups entities = {{0, "LINE"}, {8, "0"},     {6, "DASHED"}, {10, "0"},
                                    {20, "0"},   {11, "1e10"}, {21, "0"}};
  CDocCadData doc;
  ASSERT_EQ(ImportGroups(doc, tables, entities), 1);
  ASSERT_EQ(doc.GetDrawing().GetSize(), 1);
  CCadEntity& line = *doc.GetDrawing().GetAt(0);
  // Fit-all the pattern is far below a pixel: the plain line, no dashes laid.
  struct View {
    double scale, originX;
    bool dashed;
  } views[] = {{400.0 / 1e10, 0.0, false}, {1.0, 5e9 - 200.0, true}, {0.1, 1e10 - 2000.0, true}};
  for (const View& v : views) {
    SCOPED_TRACE(v.scale);
    line.FreeDashCaches();
    Pass pass(400, 40, v.scale, v.originX, 20.0, Qt::white);
    doc.Draw(pass.ctx);
    const CShapeRecordList* cache = line.GetDashCache();
    ASSERT_EQ(cache != nullptr, v.dashed);
    if (cache) {
      EXPECT_GE(cache->GetSize(), CShapeRecordList::kMaxDashSteps / 4);
      EXPECT_LE(cache->GetSize(), 2 * CShapeRecordList::kMaxDashSteps + 4);
    }
    EXPECT_GT(Painted(pass, qRgb(255, 255, 255)), 100);
  }
}

// Oblique angles from a DXF style and from a drawing file's style record are held within what a style
// draws, and a text in each style draws.
TEST(DxfDrawBounds, TextStylesSlantingToARightAngleOrBeyondAreHeldAndDraw) {
  platform::ScopedMessageRecorder rec;
  const double nan = std::numeric_limits<double>::quiet_NaN();
  for (double degrees : {89.995, -89.995, 90.0, -90.0, 1e9, -1e9, nan, 30.0}) {
    SCOPED_TRACE(degrees);
    const double want = std::isnan(degrees) ? 0.0 : std::clamp(degrees, -60.0, 60.0) * M_PI / 180.0;
    // From DXF.
    char value[32];
    std::snprintf(value, sizeof value, "%.17g", degrees);
    const dxftest::Groups tables = {{0, "TABLE"},     {2, "STYLE"}, {0, "STYLE"}, {2, "Slant"},
                                    {70, "0"},        {40, "0"},    {41, "1"},    {50, value},
                                    {3, "arial.ttf"}, {0, "ENDTAB"}};
    const dxftest::Groups entities = {{0, "TEXT"}, {8, "0"},  {7, "Slant"},  {10, "0"},
                                      {20, "0"},   {40, "5"}, {1, "Slanted"}};
    CDocCadData doc;
    ASSERT_EQ(ImportGroups(doc, tables, entities), 1);
    ASSERT_EQ(doc.GetDrawing().GetSize(), 1);
    CCadEntity& text = *doc.GetDrawing().GetAt(0);
    ASSERT_NE(text.GetTextStyle(), nullptr);
    EXPECT_NEAR(text.GetTextStyle()->m_fObliqueAngle, want, 1e-6);
    // From a drawing file's record, written with the angle as it stands.
    CTextStyle stored = *text.GetTextStyle();
    stored.m_fObliqueAngle = static_cast<float>(degrees * M_PI / 180.0);
    platform::CMemoryFile file;
    stored.Write(file, true);
    file.Seek(0);
    CTextStyle read;
    ASSERT_EQ(read.Read(file, true), platform::EReadStatus::ok);
    EXPECT_NEAR(read.m_fObliqueAngle, want, 1e-6);
    *text.GetTextStyle() = read;
    text.RegenerateText();
    Pass pass(200, 100, 4.0, -10.0, 20.0, Qt::white);
    doc.Draw(pass.ctx);
    EXPECT_GT(Painted(pass, qRgb(255, 255, 255)), 0);
  }
}
