// Print sheets: default sheet and current-sheet rules, frame geometry in fit and manual mode,
// page tiles, the stream record, copies, printer page size and the frame drawing.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "drawing/model/PrintSheet.h"
#include "drawing/model/PrintTiling.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "support/RenderFixture.h"

namespace {

constexpr double pi = std::numbers::pi;

// The frame's vertices in path order.
std::vector<std::pair<double, double>> Frame(CCadEntity& e) {
  CPointList points;
  e.GetVertices(points);
  std::vector<std::pair<double, double>> out;
  for (int i = 0; i < points.GetSize(); ++i) out.emplace_back(points.GetAt(i)->x, points.GetAt(i)->y);
  return out;
}

// ASSERT_EQ returns from this helper only, not from the calling test. It keeps the loop from
// indexing past the expected list when the sizes differ.
void ExpectFrame(CCadEntity& e, const std::vector<std::pair<double, double>>& expected) {
  const auto frame = Frame(e);
  ASSERT_EQ(frame.size(), expected.size());
  for (size_t i = 0; i < frame.size(); ++i) {
    EXPECT_NEAR(frame[i].first, expected[i].first, 1e-9) << i;
    EXPECT_NEAR(frame[i].second, expected[i].second, 1e-9) << i;
  }
}

// Flags the new sheet without touching the others, so two calls with true leave a drawing with two
// current sheets, a state the rules below have to settle.
CCadEntity* AddSheet(CRBKCurves& d, bool current) {
  CCadEntity* e = d.AddNew(nullptr);
  e->MakeDefaultPrintSheet(&d);
  e->SetPrintSheetFlag(current);
  return e;
}

// A manual sheet of the area (paper mm) about the centre.
CCadEntity* AddManualSheet(CRBKCurves& d, double width, double height, double scale, double rotation) {
  CCadEntity* e = AddSheet(d, true);
  CPrintSheetData* s = e->GetPrintSheet();
  // Fit mode has to be off before the regeneration, or the frame would be taken from the drawing
  // and the area overwritten. RegeneratePrintSheet comes last because it turns area, scale and
  // rotation into the path.
  s->m_bFitToDrawing = 0;
  s->m_ptCenter = CPoint2D(0, 0);
  s->m_dAreaWidth = width;
  s->m_dAreaHeight = height;
  s->m_dScale = scale;
  s->m_dRotation = rotation;
  e->RegeneratePrintSheet(&d, nullptr);
  return e;
}

std::vector<uint8_t> WriteRecord(const CPrintSheetData& s) {
  platform::CMemoryFile f;
  s.Write(f);
  return f.GetData();
}

}  // namespace

// The fake printer exists before a test body runs, so sheets created there take their device block
// from it. The recorder collects message boxes, which lets tests count and read them.
class PrintSheet : public EntityTest {
 protected:
  platform::ScopedFakePrinter m_printer;
  platform::ScopedMessageRecorder m_messages;
};

TEST_F(PrintSheet, NewDrawingGetsOneDefaultSheetAndKeepsIt) {
  CRBKCurves d;
  int32_t id = -1;
  // The return value tells whether a sheet had to be created, and the id is filled in either way:
  // true with the new id here, false with the same id on the second call.
  EXPECT_TRUE(d.EnsurePrintSheet(id));
  ASSERT_EQ(d.GetSize(), 1);
  CCadEntity* e = d.GetAt(0);
  EXPECT_EQ(id, e->GetId());
  EXPECT_EQ(e->GetType(), KIND_PRINT_AREA);
  EXPECT_EQ(e->GetLayer(), kPrintSheetLayer);
  EXPECT_TRUE(e->IsModified());
  const CPrintSheetData* s = e->GetPrintSheet();
  EXPECT_EQ(s->m_strName, "Default");
  EXPECT_EQ(s->m_strDescription, "Default printing layout");
  EXPECT_EQ(s->m_bDefaultSheet, 1);
  EXPECT_EQ(s->m_bFitToDrawing, 1);
  EXPECT_EQ(e->IsCurrentPrintSheet(), 1);
  EXPECT_EQ(s->m_bCentered, 1);
  EXPECT_EQ(s->m_dScale, 1.0);

  int32_t again = -1;
  EXPECT_FALSE(d.EnsurePrintSheet(again));
  EXPECT_EQ(again, id);
  EXPECT_EQ(d.GetSize(), 1);
  // Print sheets stay out of the ordinary extents.
  CExtents2D ext;
  EXPECT_TRUE(d.GetExtents(ext, false).IsZero());
}

TEST_F(PrintSheet, TwoCurrentSheetsEnsureTakesLaterPassAndNormalizeKeepEarlier) {
  CRBKCurves d;
  CCadEntity* a = AddSheet(d, true);
  CCadEntity* b = AddSheet(d, true);
  int32_t id = 0;
  // With two current sheets Ensure answers the later one, the opposite of the draw pass and
  // NormalizePrintSheets below.
  EXPECT_FALSE(d.EnsurePrintSheet(id));
  EXPECT_EQ(id, b->GetId());

  // The ordinary pass (request flag clear) paints nothing and keeps the first current sheet.
  CRenderContext ctx;
  // The first sheet drawn leaves its id in the context. When b is drawn, another current sheet is
  // already noted there and b gives up its own flag, so the order of drawing decides which sheet
  // stays current.
  EXPECT_EQ(a->DrawPrintSheetFrame(ctx), 0);
  b->Draw(ctx);
  EXPECT_EQ(ctx.m_nPrintSheetId, a->GetId());
  EXPECT_EQ(a->IsCurrentPrintSheet(), 1);
  EXPECT_EQ(b->IsCurrentPrintSheet(), 0);

  b->SetPrintSheetFlag(true);
  d.NormalizePrintSheets(nullptr);
  EXPECT_EQ(a->IsCurrentPrintSheet(), 1);
  EXPECT_EQ(b->IsCurrentPrintSheet(), 0);

  d.SetCurrentPrintSheet(b->GetId());
  EXPECT_EQ(a->IsCurrentPrintSheet(), 0);
  EXPECT_EQ(b->IsCurrentPrintSheet(), 1);
  d.SetCurrentPrintSheet(999);
  EXPECT_EQ(a->IsCurrentPrintSheet() + b->IsCurrentPrintSheet(), 0);
}

TEST_F(PrintSheet, NoCurrentSheetEnsureAnswersFirstNormalizeFlagsIt) {
  CRBKCurves d;
  // The line at index 0 makes sure that the first sheet is found by kind and not by position; the
  // sheets sit at 1 and 2.
  d.AddNew(nullptr)->SetLinePath(0, 0, 1, 1);
  CCadEntity* a = AddSheet(d, false);
  AddSheet(d, false);
  int32_t id = 0;
  EXPECT_FALSE(d.EnsurePrintSheet(id));
  EXPECT_EQ(id, a->GetId());
  EXPECT_EQ(a->IsCurrentPrintSheet(), 0);
  d.NormalizePrintSheets(nullptr);
  EXPECT_EQ(a->IsCurrentPrintSheet(), 1);
  EXPECT_EQ(d.GetAt(2)->IsCurrentPrintSheet(), 0);
}

TEST_F(PrintSheet, FitModeFollowsDrawingContextOrTenUnitSquare) {
  CRBKCurves d;
  d.m_dMmPerUnit = 2.0;
  CCadEntity* e = AddSheet(d, true);
  e->GetPrintSheet()->m_dScale = 4.0;
  // With neither extents nor context, the frame falls back to the square from (0, 0) to (10, 10).
  // Paper size is drawing size times mm per unit over scale, 10 * 2 / 4 = 5 mm, with the mm per
  // unit taken from the drawing.
  e->RegeneratePrintSheet(&d, nullptr);
  ExpectFrame(*e, {{0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}});
  EXPECT_DOUBLE_EQ(e->GetPrintSheet()->m_dAreaWidth, 5.0);
  EXPECT_DOUBLE_EQ(e->GetPrintSheet()->m_dAreaHeight, 5.0);
  EXPECT_DOUBLE_EQ(e->GetPrintSheet()->m_ptCenter.x, 5.0);

  // The context's world rectangle alone, then united with the drawing's extents.
  CRenderContext ctx;
  ctx.m_shownExtents.Set(-4, -2, 6, 8);
  e->RegeneratePrintSheet(&d, &ctx);
  ExpectFrame(*e, {{-4, 8}, {6, 8}, {6, -2}, {-4, -2}, {-4, 8}});
  CCadEntity* line = d.AddNew(nullptr);
  line->SetLinePath(10, 20, 30, 40);
  line->m_nKind = KIND_LINE;
  e->GetPrintSheet()->m_dRotation = 0.5;
  e->GetPrintSheet()->m_strPaperFormat = "A4";
  // The line spans 10 to 30 by 20 to 40 and the context -4 to 6 by -2 to 8, so their union is -4
  // to 30 by -2 to 40. Fit mode also clears the paper format.
  e->RegeneratePrintSheet(&d, &ctx);
  // The rotation is not applied in fit mode.
  ExpectFrame(*e, {{-4, 40}, {30, 40}, {30, -2}, {-4, -2}, {-4, 40}});
  EXPECT_DOUBLE_EQ(e->GetPrintSheet()->m_dAreaWidth, 34.0 * 2.0 / 4.0);
  EXPECT_TRUE(e->GetPrintSheet()->m_strPaperFormat.empty());
  // The sheet's own frame goes to the print-sheet extents only.
  CExtents2D ordinary, all;
  d.RecalcExtents(false);
  d.GetExtents(ordinary, false);
  d.GetExtents(all, true);
  EXPECT_DOUBLE_EQ(ordinary.left, 10.0);
  EXPECT_DOUBLE_EQ(all.left, -4.0);
}

TEST_F(PrintSheet, ManualSheetAtOneToTwo) {
  CRBKCurves d;
  // At scale 2 and one millimetre per unit, 100 x 50 mm of paper covers a 200 x 100 frame about
  // the origin.
  CCadEntity* e = AddManualSheet(d, 100, 50, 2.0, 0.0);
  ExpectFrame(*e, {{-100, 50}, {100, 50}, {100, -50}, {-100, -50}, {-100, 50}});
  e->GetPrintSheet()->m_dRotation = 5e-8;
  // Turning by 5e-8 would shift the corners by up to 5e-6, far beyond the 1e-9 tolerance of
  // ExpectFrame, so an angle this small has to be treated as zero. A manual sheet needs neither
  // drawing nor context to regenerate.
  e->RegeneratePrintSheet(nullptr, nullptr);
  ExpectFrame(*e, {{-100, 50}, {100, 50}, {100, -50}, {-100, -50}, {-100, 50}});
  e->GetPrintSheet()->m_dRotation = pi / 2;
  // A positive angle turns anticlockwise: (x, y) goes to (-y, x), so the first corner (-100, 50)
  // lands on (-50, -100).
  e->RegeneratePrintSheet(nullptr, nullptr);
  ExpectFrame(*e, {{-50, -100}, {-50, 100}, {50, 100}, {50, -100}, {-50, -100}});
  // Refresh leaves a manual sheet that has a frame alone.
  e->GetPrintSheet()->m_dAreaWidth = 10;
  e->RefreshPrintSheet(&d, nullptr);
  EXPECT_EQ(Frame(*e).size(), 5u);
  EXPECT_NEAR(Frame(*e)[0].first, -50, 1e-9);
}

TEST_F(PrintSheet, PaperDrawingAndPixelConversions) {
  CPrintSheetData s;
  s.m_dMmPerUnit = 25.4;
  s.m_dScale = 2.0;
  EXPECT_DOUBLE_EQ(s.PaperToDrawing(25.4), 2.0);
  EXPECT_DOUBLE_EQ(s.DrawingToPaper(2.0), 25.4);
  const struct {
    int16_t dpi;
    double mm;
    int pixels;
  } cases[] = {{150, 25.4, 150}, {150, 10.0, 59}, {300, 10.0, 118}, {72, 0.0, 0}, {96, 210.0, 794}};
  for (const auto& c : cases) {
    s.m_nRasterResolution = c.dpi;
    // All four lengths get the same value, so one expected number checks the four outputs. Pixels
    // are mm * dpi / 25.4 rounded to nearest: 210 * 96 / 25.4 = 793.7 gives 794, where truncation
    // would give 793.
    s.m_dAreaWidth = s.m_dAreaHeight = s.m_dRasterMarginX = s.m_dRasterMarginY = c.mm;
    int w = -1, h = -1, mx = -1, my = -1;
    s.GetImageSizeInPixels(&w, &h, &mx, &my);
    EXPECT_EQ(w, c.pixels) << c.dpi << " " << c.mm;
    EXPECT_EQ(h, c.pixels);
    EXPECT_EQ(mx, c.pixels);
    EXPECT_EQ(my, c.pixels);
  }
}

TEST_F(PrintSheet, RecordIs287BytesPlusTextsAndRoundTrips) {
  // Two marker bytes, at the start and at index 147, show that a new sheet copies the printer's
  // default block and that the record carries both ends of it.
  m_printer.m_DefaultDevMode[0] = 'P';
  m_printer.m_DefaultDevMode[147] = 0x5A;
  CPrintSheetData s;
  EXPECT_EQ(s.m_DevMode, m_printer.m_DefaultDevMode);
  EXPECT_EQ(WriteRecord(s).size(), 287u + 3u);

  s.m_strName = "Sheet";
  s.m_strDescription = "Two pages";
  s.m_bDefaultSheet = 1;
  s.m_bFitToDrawing = 1;
  s.m_bCurrent = 1;
  s.m_strPaperFormat = "A3";
  s.m_bFormatRotated = 1;
  s.m_dAreaWidth = 420;
  s.m_dAreaHeight = 297;
  s.m_ptCenter = CPoint2D(12.5, -3.25, 0);
  s.m_dRotation = 0.25;
  s.m_bClipToArea = 0;
  s.m_bCentered = 1;
  s.m_dLeftMargin = 7;
  s.m_dBottomMargin = 8;
  s.m_dScale = 2.5;
  s.m_dMmPerUnit = 25.4;
  s.m_dOverlapX = 11;
  s.m_dOverlapY = 12;
  s.m_bFanfold = 1;
  s.m_bPatchworkMarkers = 0;
  s.m_bFirstTileTopLeft = 0;
  platform::SetDevModeOrientation(s.m_DevMode, platform::kOrientationLandscape);
  s.m_bPrintToRaster = 1;
  s.m_strRasterFile = "out.tif";
  s.m_strRasterType = "png";
  s.m_nRasterColors = 0;
  s.m_nRasterResolution = 300;
  s.m_dRasterMarginX = 5;
  s.m_dRasterMarginY = 6;
  s.m_bForceBlack = 1;
  // The tile added here must not show up in the record: the size below has no room for it, and the
  // sheet read back has no tiles.
  s.GetTileDrawing().AddNew(nullptr)->SetLinePath(0, 0, 1, 1);
  const std::vector<uint8_t> bytes = WriteRecord(s);
  EXPECT_EQ(bytes.size(), 287u + 5 + 9 + 2 + 7 + 3);
  // Field 24, the printer block, follows the three strings, eight flags and eleven doubles.
  const size_t block = 4 + 5 + 4 + 9 + 3 + 4 + 2 + 1 + 5 * 8 + 2 + 6 * 8 + 3;
  EXPECT_EQ(bytes[block], 'P');
  EXPECT_EQ(bytes[block + 44], 2);
  EXPECT_EQ(bytes[block + 147], 0x5A);

  platform::CMemoryFile f(bytes);
  CPrintSheetData r;
  r.Read(f);
  EXPECT_EQ(f.Remaining(), 0u);
  EXPECT_EQ(WriteRecord(r), bytes);
  // The centre was set with flag 0, but only its coordinates are stored, so the flag comes back as
  // 1.
  EXPECT_EQ(r.m_ptCenter.flag, 1);
  EXPECT_DOUBLE_EQ(r.m_ptCenter.y, -3.25);
  EXPECT_TRUE(r.GetTileDrawing().IsEmpty());

  // A record cut short throws and is not taken.
  std::vector<uint8_t> cut(bytes.begin(), bytes.end() - 1);
  platform::CMemoryFile fc(cut);
  CPrintSheetData rc;
  EXPECT_THROW(rc.Read(fc), platform::CFileException);
}

TEST_F(PrintSheet, EntityRecordAndCopyKeepTheSheet) {
  CRBKCurves d;
  CCadEntity* e = AddManualSheet(d, 100, 50, 2.0, 0.3);
  e->GetPrintSheet()->m_strName = "Layout";
  // Tiles are built first so that both outcomes can be seen: the stream leaves them out, while
  // CopyFrom duplicates them.
  e->BuildPrintSheetTiles(nullptr);
  ASSERT_GT(e->GetPrintSheet()->GetTileDrawing().GetSize(), 0);

  platform::CMemoryFile f;
  e->Write(f);
  f.Seek(0);
  CCadEntity r;
  ASSERT_EQ(r.Read(f, kEntityStreamVersion), 1);
  EXPECT_EQ(f.Remaining(), 0u);
  EXPECT_EQ(r.GetType(), KIND_PRINT_AREA);
  ASSERT_NE(r.GetPrintSheet(), nullptr);
  EXPECT_EQ(r.GetPrintSheet()->m_strName, "Layout");
  EXPECT_TRUE(r.GetPrintSheet()->GetTileDrawing().IsEmpty());
  ExpectFrame(r, Frame(*e));

  CCadEntity copy;
  copy.CopyFrom(*e);
  ASSERT_NE(copy.GetPrintSheet(), nullptr);
  // Each entity must own its sheet and its tiles. Different addresses with equal content show a
  // deep copy, so editing one entity does not change the other.
  EXPECT_NE(copy.GetPrintSheet(), e->GetPrintSheet());
  EXPECT_EQ(copy.GetPrintSheet()->m_strName, "Layout");
  CRBKCurves& tiles = copy.GetPrintSheet()->GetTileDrawing();
  ASSERT_EQ(tiles.GetSize(), e->GetPrintSheet()->GetTileDrawing().GetSize());
  EXPECT_NE(tiles.GetAt(0), e->GetPrintSheet()->GetTileDrawing().GetAt(0));
  ExpectFrame(*tiles.GetAt(0), Frame(*e->GetPrintSheet()->GetTileDrawing().GetAt(0)));
}

TEST_F(PrintSheet, PrinterPageSizeAndItsFailurePath) {
  CPrintSheetData s;
  platform::SetDevModeName(s.m_DevMode, "Plotter");
  platform::SetDevModeOrientation(s.m_DevMode, platform::kOrientationLandscape);
  double w = -1, h = -1;
  bool landscape = false;
  // The page size is given as the printer reports it, 210 x 297 even though the block says
  // landscape; the orientation comes back through its own output.
  EXPECT_TRUE(s.GetPrinterPageSize(&w, &h, &landscape));
  EXPECT_EQ(w, 210.0);
  EXPECT_EQ(h, 297.0);
  EXPECT_TRUE(landscape);
  EXPECT_EQ(platform::GetDevModeName(m_printer.m_LastSelected), "Plotter");
  EXPECT_TRUE(m_messages.messages.empty());

  // Raster-file mode computes nothing.
  s.m_bPrintToRaster = 1;
  w = h = -1;
  EXPECT_FALSE(s.GetPrinterPageSize(&w, &h, &landscape));
  EXPECT_EQ(w, -1);
  s.m_bPrintToRaster = 0;

  m_printer.m_bInstalled = false;
  // The block says portrait, yet the answer is landscape: without a printer the result is a fixed
  // 100 x 100 mm landscape page, returned as success after one Stop message.
  platform::SetDevModeOrientation(s.m_DevMode, platform::kOrientationPortrait);
  landscape = false;
  EXPECT_TRUE(s.GetPrinterPageSize(&w, &h, &landscape));
  EXPECT_EQ(w, 100.0);
  EXPECT_EQ(h, 100.0);
  EXPECT_TRUE(landscape);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Print driver problem");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Stop);
  // Without a printer a new record's block stays zero.
  CPrintSheetData none;
  EXPECT_EQ(none.m_DevMode, platform::DevModeBlock{});
}

TEST_F(PrintSheet, TilesCoverTheAreaAndTurnWithTheSheet) {
  m_printer.m_dPageWidth = 100;
  m_printer.m_dPageHeight = 100;
  CRBKCurves d;
  CCadEntity* e = AddManualSheet(d, 190, 100, 1.0, 0.0);
  e->BuildPrintSheetTiles(nullptr);
  CRBKCurves& tiles = e->GetPrintSheet()->GetTileDrawing();
  // (190 - 10) / 90 + 0.99 -> 2 across, (100 - 10) / 90 + 0.99 -> 1 down, centred at offset 0.
  ASSERT_EQ(tiles.GetSize(), 2);
  // With a 10 mm overlap the step is 90, so two pages span 100 + 90 = 190 and fill the area
  // exactly; they share the strip from -5 to 5.
  ExpectFrame(*tiles.GetAt(0), {{-95, 50}, {5, 50}, {5, -50}, {-95, -50}, {-95, 50}});
  ExpectFrame(*tiles.GetAt(1), {{-5, 50}, {95, 50}, {95, -50}, {-5, -50}, {-5, 50}});
  EXPECT_EQ(tiles.GetAt(0)->GetColor(), 1);
  EXPECT_TRUE(tiles.GetAt(0)->IsSelected());

  // Fit mode: the frame stays axis-aligned, the tiles turn about the centre.
  CRBKCurves fit;
  CCadEntity* f = AddSheet(fit, true);
  f->GetPrintSheet()->m_dRotation = pi / 2;
  f->RegeneratePrintSheet(&fit, nullptr);
  ExpectFrame(*f, {{0, 10}, {10, 10}, {10, 0}, {0, 0}, {0, 10}});
  f->BuildPrintSheetTiles(nullptr);
  CRBKCurves& turned = f->GetPrintSheet()->GetTileDrawing();
  ASSERT_EQ(turned.GetSize(), 1);
  // The 100 x 100 page centred on (5, 5), turned a quarter: its first corner (-45, 55) goes to
  // (-45, -45).
  EXPECT_NEAR(Frame(*turned.GetAt(0))[0].first, -45, 1e-9);
  EXPECT_NEAR(Frame(*turned.GetAt(0))[0].second, -45, 1e-9);
  // Regeneration empties the tiles.
  f->RegeneratePrintSheet(&fit, nullptr);
  EXPECT_TRUE(turned.IsEmpty());
}

TEST(PrintTiling, CountsStepsAndOffsets) {
  // Steps are page minus overlap, 90 and 50. Across, (250 - 10) / 90 + 0.99 = 3.66 gives 3; down,
  // (100 - 10) / 50 + 0.99 = 2.79 gives 2. Without centring the last two arguments are the
  // offsets.
  const CPrintTiling t(CPoint2D(0, 0), 250, 100, 100, 60, false, 10, 10, false, false, -5, -6);
  EXPECT_EQ(t.GetNumTilesX(), 3);
  EXPECT_EQ(t.GetNumTilesY(), 2);
  EXPECT_DOUBLE_EQ(t.GetStepX(), 90);
  EXPECT_DOUBLE_EQ(t.GetOffsetX(), -5);
  EXPECT_DOUBLE_EQ(t.GetOffsetY(), -6);
  // Continuous paper in portrait drops the overlap along the paper (Y).
  const CPrintTiling c(CPoint2D(0, 0), 250, 100, 100, 60, false, 10, 10, true, true, 0, 0);
  // With no overlap the step is the full 60, and two pages make 120. Centring 120 on an area of
  // 100 gives the offset of -10.
  EXPECT_DOUBLE_EQ(c.GetStepY(), 60);
  EXPECT_EQ(c.GetNumTilesY(), 2);
  EXPECT_DOUBLE_EQ(c.GetOffsetY(), (100 - 120) / 2.0);
  // A page no larger than its overlap gives one tile instead of endless ones.
  const CPrintTiling z(CPoint2D(0, 0), 250, 100, 10, 10, false, 10, 10, false, false, 0, 0);
  EXPECT_EQ(z.GetNumTilesX(), 1);
}

class PrintSheetDraw : public RenderTest {
 protected:
  platform::ScopedFakePrinter m_printer;
};

TEST_F(PrintSheetDraw, PrintSheetPassDrawsRedFrameWithGrips) {
  CRBKCurves d;
  CCadEntity* line = d.AddNew(nullptr);
  line->SetLinePath(20, 20, 180, 80);
  line->m_nKind = KIND_LINE;
  CCadEntity* e = AddSheet(d, true);
  m_ctx.BeginDraw();
  e->Draw(m_ctx);
  EXPECT_EQ(CountPixels(0x0000FF), 0);
  EXPECT_EQ(m_ctx.m_nPrintSheetId, e->GetId());
  d.DrawCurrentPrintSheet(m_ctx);
  m_ctx.EndDraw();
  m_painter->end();
  EXPECT_TRUE(m_ctx.m_bDrawPrintSheet);
  EXPECT_GT(CountPixels(0x0000FF), 100);
  // The frame runs along the drawing's extents: red on the left edge at x = 20, not inside.
  EXPECT_EQ(Pixel(21, 50), 0x0000FFu);
  // The line itself is never drawn in this test and only gives the sheet its extents, so the
  // inside of the frame stays white.
  EXPECT_EQ(Pixel(100, 50), 0xFFFFFFu);
  EXPECT_TRUE(e->m_wFlags & ENTITY_DRAWN);
  EXPECT_TRUE(e->IsGripSelected());
  EXPECT_TRUE(e->GetPrintSheet()->GetTileDrawing().IsEmpty());
}

TEST_F(PrintSheetDraw, TilesAreBuiltOncePerRegenerationAndDroppedWithoutTheFlag) {
  platform::ScopedMessageRecorder messages;
  // With no printer installed each query shows one message, so the number of messages tells how
  // often the tiles were worked out.
  m_printer.m_bInstalled = false;
  CRBKCurves d;
  CCadEntity* e = AddManualSheet(d, 150, 80, 1.0, 0.0);
  CRBKCurves& tiles = e->GetPrintSheet()->GetTileDrawing();
  m_ctx.BeginDraw();
  m_ctx.m_bDrawPrintSheet = true;
  m_ctx.m_bDrawSheetContents = true;
  EXPECT_EQ(e->DrawPrintSheetFrame(m_ctx), 1);
  EXPECT_EQ(e->DrawPrintSheetFrame(m_ctx), 1);
  // No printer: one 100 x 100 mm landscape page guess and one message, then the cache.
  EXPECT_EQ(messages.messages.size(), 1u);
  EXPECT_EQ(tiles.GetSize(), 2);

  // Far more pages than are shown: none, and the printer is not asked again on the next pass.
  e->GetPrintSheet()->m_dAreaWidth = 1e6;
  e->GetPrintSheet()->m_dAreaHeight = 1e6;
  e->RegeneratePrintSheet(&d, nullptr);
  e->DrawPrintSheetFrame(m_ctx);
  e->DrawPrintSheetFrame(m_ctx);
  EXPECT_EQ(messages.messages.size(), 2u);
  EXPECT_TRUE(tiles.IsEmpty());

  e->GetPrintSheet()->m_dAreaWidth = 150;
  // The height is still 1e6 here, but nothing is drawn between the two regenerations, so only the
  // 150 x 80 area gets tiled: (150 - 10) / 90 + 0.99 = 2.54 gives 2 across, and 1 down.
  e->RegeneratePrintSheet(&d, nullptr);
  e->GetPrintSheet()->m_dAreaHeight = 80;
  e->RegeneratePrintSheet(&d, nullptr);
  e->DrawPrintSheetFrame(m_ctx);
  EXPECT_EQ(tiles.GetSize(), 2);
  m_ctx.m_bDrawSheetContents = false;
  e->DrawPrintSheetFrame(m_ctx);
  EXPECT_TRUE(tiles.IsEmpty());
  m_ctx.EndDraw();
}
