// Exploding entities: curves in place with their undo state, polylines into segments, dash caches
// into dashes, regions into boundaries and hatch lines, references and inserts into their
// entities, and texts into filled glyph regions (a reviewed picture of "AB" in
// tests/data/render/explode_text.png; QM_UPDATE_GOLDEN=1 writes it instead).
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <clocale>
#include <cmath>
#include <numbers>
#include <vector>

#include "GeometryTestUtil.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/EntityExplode.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/EntityRelations.h"
#include "drawing/model/EntityUndo.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RegionData.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextStyle.h"
#include "platform/MessageRecorder.h"
#include "support/GoldenPicture.h"
#include "support/HatchSupport.h"
#include "support/PrecisionScope.h"
#include "support/TextFixture.h"

namespace {

// Glyph outlines need a GUI application; this suite makes its own, so the other suites of this
// executable keep running without one.
class Explosion : public RenderTest {
 protected:
  // Runs once before the first test of the suite. When an application already exists this returns
  // early, so s_app stays null and the teardown destroys nothing that belongs to someone else.
  static void SetUpTestSuite() {
    if (QGuiApplication::instance()) return;
    // Qt picks its platform plugin while the application is constructed, so the variable has to be
    // set before that. A value already in the environment wins over offscreen.
    if (qgetenv("QT_QPA_PLATFORM").isEmpty()) qputenv("QT_QPA_PLATFORM", "offscreen");
    testsupport::UseBundledFontsOnly();
    // QGuiApplication keeps a reference to argc and the argv pointers for as long as it lives, so
    // all three are static rather than locals of this function.
    static int argc = 1;
    static char name[] = "test_drawing_geometry";
    static char* argv[] = {name, nullptr};
    s_app = std::make_unique<QGuiApplication>(argc, argv);
    // On Unix the Qt application constructor adopts the locale of the environment, which may use a
    // decimal comma. Going back to "C" keeps number parsing and printing with a point.
    std::setlocale(LC_NUMERIC, "C");
  }
  static void TearDownTestSuite() {
    // Destroys the application here instead of at static destruction, so suites that run later
    // find no instance.
    s_app.reset();
    std::setlocale(LC_NUMERIC, "C");
  }
  void SetUp() override {
    RenderTest::SetUp();
    UseTestFonts();
  }

  // Null before the suite starts, after it ends, and throughout when the application was made
  // elsewhere.
  static std::unique_ptr<QGuiApplication> s_app;
};

std::unique_ptr<QGuiApplication> Explosion::s_app;

// Records what an edit saves of its step.
class UndoRecorder : public CEntityUndo {
 public:
  // Copies id and kind at the moment of the call instead of keeping the entity, so a test can tell
  // whether the save came before or after the entity was changed.
  void SaveEntityBefore(const CCadEntity& entity, int n) override {
    saved.push_back({entity.GetId(), entity.GetType(), n});
  }
  int16_t GetDeleteStamp() const override { return 9; }
  std::list<int32_t>& GetDeletedIds() override { return ids; }

  struct Saved {
    int32_t id;
    int kind;
    int n;
  };
  std::vector<Saved> saved;
  std::list<int32_t> ids;
};

// Adds a closed polyline to d by repeating the first point at the end: four corners give five
// AddPoint calls, and the ends match exactly. The list must not be empty, since ring.front() needs
// an element.
CCadEntity& AddClosed(CRBKCurves& d, std::initializer_list<CPoint2D> points) {
  CCadEntity* e = d.AddNew(nullptr);
  std::vector<CPoint2D> ring(points);
  ring.push_back(ring.front());
  bool first = true;
  for (const CPoint2D& p : ring) {
    if (first) e->SetPath(nullptr, false, KIND_POLYLINE);
    first = false;
    e->AddPoint(p.x, p.y);
  }
  e->m_nKind = KIND_POLYLINE;
  return *e;
}

// Adds a text to d at the fixed insertion point (10, 20) with colour 1. The box and colour checks
// of the text test rely on these values, so change them together.
CCadEntity* TextOf(CRBKCurves& d, const std::string& s, double height, bool backwards = false) {
  CTextStyle style;
  style.m_strName = "Standard";
  style.m_bBackwards = backwards ? 1 : 0;
  CCadEntity* text = d.AddNew(nullptr);
  text->SetText(s, CPoint2D(10, 20), 0.0, 0.0, height, 2, style);
  text->SetColor(1);
  text->SetLayer(0);
  return text;
}

// Recalculates before reading, because the pieces were only just added to the list.
CExtents2D ExtentsOf(CRBKCurves& d) {
  d.RecalcExtents(false);
  CExtents2D box;
  return d.GetExtents(box, false);
}

CExtents2D Window(double left, double bottom, double right, double top) {
  CExtents2D w;
  w.left = left;
  w.bottom = bottom;
  w.right = right;
  w.top = top;
  return w;
}

}  // namespace

// The table sets nothing but the kind on a bare entity, so those answers cannot depend on
// geometry. Inserts need the second half, because for them the block definition has a say too.
TEST_F(Explosion, WhatCanExplodeFollowsTheKind) {
  CRBKCurves drawing;
  const struct {
    int kind;
    bool can;
  } cases[] = {{KIND_LINE, true},          {KIND_CIRCLE, true},
               {KIND_POLYLINE, true},      {KIND_REGION, true},
               {KIND_TEXT, true},          {KIND_PATH_TEXT, true},
               {KIND_XREF, true},          {KIND_CONSTRUCTION_LINE, false},
               {KIND_POINT, false},        {KIND_DIM_LINEAR, false},
               {KIND_DIM_LEADER, false},   {KIND_RTF_TEXT, false},
               {KIND_RASTER_IMAGE, false}, {KIND_ATTRIBUTE, false},
               {KIND_PRINT_AREA, false}};
  for (const auto& c : cases) {
    CCadEntity e;
    e.m_nKind = static_cast<int16_t>(c.kind);
    EXPECT_EQ(CanExplode(e), c.can) << c.kind;
  }
  // An insert only while its definition allows exploding.
  CBlockDef* def = drawing.GetBlockTable()->AddSorted(drawing, "Rib");
  def->m_strName = "Rib";
  MakeLine(*def->m_pEntities->AddNew(nullptr), {0, 0}, {4, 0}, KIND_LINE);
  CCadEntity* insert = drawing.AddNew(nullptr);
  // A quarter turn about the insertion point: the definition's line from (0, 0) to (4, 0) lands on
  // (10, 0) to (10, 4), which is the end point checked below.
  insert->CreateBlockInsert(*def, false, drawing, CPoint2D(10, 0), 0, 0, 1, 1, std::numbers::pi / 2, false);
  EXPECT_TRUE(CanExplode(*insert));
  CRBKCurves pieces(CRBKCurves::SharingTables{drawing});
  ASSERT_EQ(Explode(*insert, &pieces), 1);
  ASSERT_EQ(pieces.GetSize(), 1);
  CPoint2D end;
  ASSERT_TRUE(pieces.GetAt(0)->GetEndPointPt(1, &end));
  EXPECT_NEAR(end.x, 10.0, 1e-9);
  EXPECT_NEAR(end.y, 4.0, 1e-9);
  // The flag is changed on the definition after the insert was placed, and the insert's answer
  // changes with it, so it is looked up at each call and not fixed at insertion. Explode applies
  // the same test itself: it returns 0 and leaves the piece from the earlier call alone.
  def->m_bFlag1 = 0;
  EXPECT_FALSE(CanExplode(*insert));
  EXPECT_EQ(Explode(*insert, &pieces), 0);
  EXPECT_EQ(pieces.GetSize(), 1);
}

// A single curve is converted in place, so no target list is needed. The result 0 means that no
// pieces were made, not that nothing changed: a caller has to look at the entity's kind to see the
// conversion. Id, layer and colour survive it.
TEST_F(Explosion, CurvesBecomePolylinesInPlaceAndSaveTheirStateFirst) {
  CRBKCurves drawing;
  CCadEntity& circle = *drawing.AddNew(nullptr);
  circle.SetCircle(3, 4, 10);
  circle.SetLayer(2);
  circle.SetColor(5);
  const int32_t id = circle.GetId();
  UndoRecorder undo;
  EXPECT_EQ(Explode(circle, nullptr, &undo, 7), 0);
  EXPECT_EQ(circle.GetType(), KIND_POLYLINE);
  EXPECT_EQ(circle.GetId(), id);
  EXPECT_EQ(circle.GetLayer(), 2);
  EXPECT_EQ(circle.GetColor(), 5);
  ASSERT_EQ(undo.saved.size(), 1u);
  EXPECT_EQ(undo.saved[0].id, id);
  // The entity is a polyline by now, so a recorded circle proves that the state was saved before
  // the conversion. The step number 7 arrives as it was passed.
  EXPECT_EQ(undo.saved[0].kind, KIND_CIRCLE);
  EXPECT_EQ(undo.saved[0].n, 7);
  // Vertices on the circle, chords within the curve tolerance of it, all the way round.
  const std::vector<CPoint2D> v = Vertices(circle);
  // Guards the loop below, which would pass without checking anything on an empty list.
  ASSERT_GT(v.size(), 8u);
  double turned = 0.0;
  for (size_t i = 0; i + 1 < v.size(); ++i) {
    EXPECT_NEAR(std::hypot(v[i].x - 3, v[i].y - 4), 10.0, 1e-9);
    const double mx = (v[i].x + v[i + 1].x) / 2 - 3, my = (v[i].y + v[i + 1].y) / 2 - 4;
    // The middle of a chord is where it lies farthest inside the circle. With radius 10 and a gap
    // of 0.02, a chord may span at most 2 * acos(0.998), about 0.1265 radians, so a full circle
    // needs at least 50 of them.
    EXPECT_LE(10.0 - std::hypot(mx, my), 0.02 + 1e-12);
    // The remainder brings each step into -pi to pi, so crossing the cut of atan2 adds no false
    // turn: from 3.1 to -3.1 the plain difference is -6.2, the remainder about 0.083.
    turned += std::remainder(std::atan2(v[i + 1].y - 4, v[i + 1].x - 3) - std::atan2(v[i].y - 4, v[i].x - 3),
                             2 * std::numbers::pi);
  }
  // One full turn in either direction; a gap in the outline or a second lap would change the sum.
  EXPECT_NEAR(std::fabs(turned), 2 * std::numbers::pi, 1e-9);
  // Nothing saved when nothing can change.
  CCadEntity point;
  point.SetPoint(0, 0, 0, 0, 5.0, "", 0.0);
  // A point is refused even with a target at hand, and the recorder still holds just the circle's
  // entry.
  EXPECT_EQ(Explode(point, &drawing, &undo, 1), 0);
  EXPECT_EQ(undo.saved.size(), 1u);
}

// Four vertices make three segments, but the middle one is only 1e-8 long and yields no piece, so
// two lines remain. Each carries the layer, colour, linetype and lineweight of the polyline.
TEST_F(Explosion, PolylineGivesOnePieceForEachSegmentThatHasALength) {
  CRBKCurves drawing, target;
  CCadEntity& poly = *drawing.AddNew(nullptr);
  poly.SetPath(nullptr, false, KIND_POLYLINE);
  for (const CPoint2D& p : {CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(10, 1e-8), CPoint2D(10, 5)})
    poly.AppendVertexFast(p.x, p.y);
  poly.m_nKind = KIND_POLYLINE;
  poly.SetLayer(3);
  poly.SetColor(4);
  poly.m_nLinetype = 2;
  poly.m_nLineweight = 35;
  // The result is a success flag and not a count: it is 1 for two pieces.
  EXPECT_EQ(Explode(poly, &target), 1);
  ASSERT_EQ(target.GetSize(), 2);
  for (int i = 0; i < 2; ++i) {
    const CCadEntity& piece = *target.GetAt(i);
    EXPECT_EQ(piece.GetType(), KIND_LINE);
    EXPECT_EQ(piece.GetLayer(), 3);
    EXPECT_EQ(piece.GetColor(), 4);
    EXPECT_EQ(piece.m_nLinetype, 2);
    EXPECT_EQ(piece.m_nLineweight, 35);
  }
  // Unlike a circle, the source stays as it was when the pieces go to a target, so removing it is
  // left to the caller. Four vertices also show that the tiny segment really was in the path.
  EXPECT_EQ(poly.GetType(), KIND_POLYLINE);
  EXPECT_EQ(Vertices(poly).size(), 4u);
}

// The pattern is 2 of dash and 1 of gap, a period of 3. Explode is given no linetype, so the
// dashes can only come from the cache that BuildDashCache laid beforehand.
TEST_F(Explosion, DashCachesGiveOneEntityPerDash) {
  CLinetypeDef lt("Dashed");
  lt.m_bSolid = 0;
  lt.m_Dashes.AddXY(2.0, 0.0, 1);
  lt.m_Dashes.AddXY(1.0, 0.0, 0);
  lt.ComputePatternLength();
  CRBKCurves drawing;
  // 30 along two legs: ten dashes of 2 (one turning the corner at 20 in two pieces).
  CCadEntity& poly = *drawing.AddNew(nullptr);
  poly.SetPath(nullptr, false, KIND_POLYLINE);
  for (const CPoint2D& p : {CPoint2D(0, 0), CPoint2D(20, 0), CPoint2D(20, 10)}) poly.AddPoint(p.x, p.y);
  poly.m_nKind = KIND_POLYLINE;
  poly.BuildDashCache(m_ctx, lt);
  CCadEntity& line = *drawing.AddNew(nullptr);
  MakeLine(line, {0, 0}, {0, 8.5}, KIND_LINE);
  line.BuildDashCache(m_ctx, lt);
  ASSERT_NE(poly.GetDashCache(), nullptr);
  CRBKCurves fromPoly, fromLine;
  EXPECT_EQ(Explode(poly, &fromPoly), 1);
  EXPECT_EQ(Explode(line, &fromLine), 1);
  double inked = 0.0;
  for (int i = 0; i < fromPoly.GetSize(); ++i) {
    EXPECT_EQ(fromPoly.GetAt(i)->GetType(), KIND_LINE);
    CPoint2D a, b;
    fromPoly.GetAt(i)->GetEndPointPt(0, &a);
    fromPoly.GetAt(i)->GetEndPointPt(1, &b);
    inked += std::hypot(b.x - a.x, b.y - a.y);
  }
  // Split at its vertices alone, the polyline would give just two pieces, one for each leg.
  EXPECT_GT(fromPoly.GetSize(), 2);
  // The lengths are summed because a dash that meets a corner may come as more than one piece. A
  // length of 30 holds ten periods of 3 with 2 of ink each, which makes 20.
  EXPECT_NEAR(inked, 20.0, 1e-4);
  // 8.5 = 2 + 1 + 2 + 1 + 2 + 0.5: three dashes.
  EXPECT_EQ(fromLine.GetSize(), 3);
  // A line without dashes gives nothing.
  CCadEntity plain;
  MakeLine(plain, {0, 0}, {5, 0}, KIND_LINE);
  // A line is a single segment already, so without a dash cache there is nothing to take apart:
  // the result is 0 and the three earlier dashes stay alone in the list.
  EXPECT_EQ(Explode(plain, &fromLine), 0);
  EXPECT_EQ(fromLine.GetSize(), 3);
}

// The outlines are built in a scratch list so that they do not count among the pieces. Target then
// holds the contour, the islands in the order they were added, and the hatch lines last.
TEST_F(Explosion, RegionGivesContourIslandsThenHatchLines) {
  CRBKCurves scratch, target;
  CCadEntity& contour = AddClosed(scratch, {{0, 0}, {40, 0}, {40, 20}, {0, 20}});
  CCadEntity& hole1 = AddClosed(scratch, {{5, 5}, {10, 5}, {10, 10}, {5, 10}});
  CCadEntity& hole2 = AddClosed(scratch, {{25, 5}, {30, 5}, {30, 10}, {25, 10}});
  CCadEntity region;
  ASSERT_EQ(region.MakeRegion(contour, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole1, true), 1);
  ASSERT_EQ(region.AddRegionIsland(hole2, true), 1);
  region.SetColor(3);
  region.SetLayer(1);
  // Solid lines at y = 1, 9 and 17 (the one at 9 cut by both islands): laid from the style, not from
  // a cache a view left behind.
  CHatchStyle lines;
  lines.m_strName = "Lines";
  CHatchLine line;
  line.m_dSpacing = 8.0;
  line.m_dOriginY = 1.0;
  lines.m_Lines.push_back(line);
  // The region keeps only the index of its style and belongs to no list here, so the style has to
  // be in the table of the list that is handed to Explode.
  target.GetHatchStyleTable()->Add(lines);
  region.SetRegionHatchStyle(0);
  auto stale = std::make_unique<CShapeRecordList>();
  // A line at y = 2 fits none of the lines of the style. Were it used, there would be four pieces,
  // three outlines and this line, instead of eight.
  stale->AddLine(0, 2, 40, 2, -1);
  region.GetRegionData()->m_pHatchCache = std::move(stale);
  EXPECT_EQ(Explode(region, &target), 1);
  // Three outlines and five lines: y = 1 and y = 17 are whole, and y = 9 is cut into 0 to 5, 10 to
  // 25 and 30 to 40.
  ASSERT_EQ(target.GetSize(), 8);
  const double areas[] = {800.0, 25.0, 25.0};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(target.GetAt(i)->GetType(), KIND_POLYLINE);
    EXPECT_NEAR(GetPathArea(target.GetAt(i)->GetPath(1), true), areas[i], 1e-9);
    EXPECT_EQ(target.GetAt(i)->GetColor(), 3);
  }
  double length = 0.0;
  for (int i = 3; i < 8; ++i) {
    // The hatch lines are horizontal, so the width of the box is the length of the line. The total
    // is 40 + 40 + 30 = 110.
    length += target.GetAt(i)->GetExtents().Width();
    EXPECT_EQ(target.GetAt(i)->GetType(), KIND_LINE);
    EXPECT_EQ(target.GetAt(i)->GetLayer(), 1);
    EXPECT_EQ(target.GetAt(i)->GetColor(), 3);
  }
  EXPECT_NEAR(length, 3 * 40.0 - 10.0, 1e-6);
  EXPECT_EQ(region.GetType(), KIND_REGION);
  EXPECT_EQ(region.GetIslandCount(), 2);
}

// A hatch explodes whole from the region whatever the last view laid (dashes aligned or solid below a
// pixel, a box about the view): after a zoomed and after a fit-all drawing the dashed length is the
// analytic one; past the explode's limit the region is refused with a message and nothing is added.
TEST_F(Explosion, AHatchExplodesWholeWhateverTheLastViewLaid) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  // At scale 4 the square spans 6400 pixels, far more than a view shows; at 100 / 1600 it shrinks
  // to 100 pixels and a length of 4 to a quarter of a pixel. The last square has about 39 times
  // the area under the same hatch, which takes it past the limit.
  struct Case {
    double side, scale, originX, originY;
    bool refused;
  } cases[] = {{1600.0, 4.0, 0.0, 25.0, false},
               {1600.0, 100.0 / 1600.0, 0.0, 1600.0, false},
               {10000.0, 0.01, 0.0, 10000.0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    // Made anew for each case, so the message count below belongs to this case alone.
    platform::ScopedMessageRecorder rec;
    CRBKCurves target;
    target.GetHatchStyleTable()->Add(testsupport::DashedFamily(6.0, 4.0, 2.0));
    m_ctx.m_pHatchStyles = target.GetHatchStyleTable();
    CRBKCurves scratch;
    CCadEntity region;
    ASSERT_EQ(
        region.MakeRegion(AddClosed(scratch, {{0, 0}, {c.side, 0}, {c.side, c.side}, {0, c.side}}), true), 1);
    region.SetRegionHatchStyle(0);
    m_map.scaleX = c.scale;
    // Negative because pixel rows grow downwards while y in the drawing grows upwards.
    m_map.scaleY = -c.scale;
    m_map.originX = c.originX;
    m_map.originY = c.originY;
    ASSERT_EQ(m_ctx.BeginDraw(), 1);
    region.DrawRegionFill(m_ctx);
    m_ctx.EndDraw();
    // The table belongs to target, which dies at the end of this pass, while the context lives on
    // in the fixture and must not keep the pointer.
    m_ctx.m_pHatchStyles = nullptr;
    // Without a cache left by the view, the rest would not show that Explode disregards it.
    ASSERT_NE(GetRegionData(region)->m_pHatchCache, nullptr);
    EXPECT_EQ(Explode(region, &target), c.refused ? 0 : 1);
    EXPECT_EQ(rec.messages.size(), c.refused ? 1u : 0u);
    if (c.refused) {
      // Not even the contour is added, so a refusal leaves no half-exploded region behind.
      EXPECT_EQ(target.GetSize(), 0);
      continue;
    }
    double length = 0.0;
    // Piece 0 is the contour; the region has no islands, so all that follow are hatch lines.
    for (int i = 1; i < target.GetSize(); ++i) {
      const CCadEntity& piece = *target.GetAt(i);
      EXPECT_EQ(piece.GetType(), KIND_LINE);
      length += piece.GetExtents().Width();
    }
    const double want = testsupport::SquareDashedLength(c.side, 6.0, 4.0, 2.0);
    EXPECT_NEAR(length, want, 0.01 * want);
  }
}

TEST_F(Explosion, TextBecomesGlyphRegionsWithCountersAsIslands) {
  CRBKCurves drawing, target(CRBKCurves::SharingTables{drawing});
  CCadEntity* text = TextOf(drawing, "AB", 60.0);
  text->SetLayer(0);
  ASSERT_GT(text->GetTextData()->m_dWidth, 40.0);
  ASSERT_EQ(Explode(*text, &target), 1);
  // "A": one outline with its counter; "B": one outline with two.
  ASSERT_EQ(target.GetSize(), 2);
  // The counts are sorted before comparing, so the test does not depend on which glyph comes
  // first.
  std::vector<int> islands;
  for (int i = 0; i < target.GetSize(); ++i) {
    const CCadEntity& r = *target.GetAt(i);
    EXPECT_EQ(r.GetType(), KIND_REGION);
    EXPECT_EQ(r.GetColor(), 1);
    EXPECT_EQ(r.GetRegionFillColor(), 1);
    islands.push_back(r.GetIslandCount());
  }
  std::sort(islands.begin(), islands.end());
  EXPECT_EQ(islands, (std::vector<int>{1, 2}));
  // Capitals stand on the baseline at the text's insertion point and stay within its width.
  const CExtents2D box = ExtentsOf(target);
  // The bottom is the y of the insertion point, 20, and the sides are bounded by its x, 10, and
  // the measured width, with half a unit to spare.
  EXPECT_NEAR(box.bottom, 20.0, 0.5);
  EXPECT_GT(box.left, 10.0 - 0.5);
  EXPECT_LT(box.right, 10.0 + text->GetTextData()->m_dWidth + 0.5);
  ExpectMatchesGolden(DrawIntoPicture(target, m_palette, 200, 100, 100, Window(0, 0, 200, 100)),
                      "explode_text");

  // From the top of "P" to the bottom of "p" is the text height.
  CRBKCurves pp(CRBKCurves::SharingTables{drawing});
  ASSERT_EQ(Explode(*TextOf(drawing, "Pp", 30.0), &pp), 1);
  EXPECT_NEAR(ExtentsOf(pp).Height(), 30.0, 0.05);

  // Read backwards, each glyph is its own mirror image and the text moves left by its width.
  CRBKCurves back(CRBKCurves::SharingTables{drawing});
  CCadEntity* backwards = TextOf(drawing, "AB", 60.0, true);
  ASSERT_EQ(Explode(*backwards, &back), 1);
  ASSERT_EQ(back.GetSize(), 2);
  const CExtents2D moved = ExtentsOf(back);
  EXPECT_NEAR(moved.Width(), box.Width(), 0.5);
  // The slack of 5 leaves room for the gaps beside the letters, which need not be equal on both
  // sides once the glyphs are mirrored.
  EXPECT_LT(moved.right, box.right - backwards->GetTextData()->m_dWidth + 5.0);
}

TEST_F(Explosion, PathTextNeverLaidOutGivesNothing) {
  CRBKCurves drawing;
  CCadEntity guide;
  MakeLine(guide, {0, 0}, {50, 0}, KIND_LINE);
  CCadEntity path;
  CTextStyle style;
  path.SetPathText("AB", 10.0, 0, style, guide);
  // Drops any layout made so far. Path texts can explode by their kind, so the 0 below comes from
  // the missing layout, which Explode does not make up for.
  path.FreeDashCaches();
  EXPECT_EQ(Explode(path, &drawing), 0);
  EXPECT_EQ(drawing.GetSize(), 0);
}
