// Geometric tolerances and leaders: cells, rows and outline of a feature control frame, its
// separators and records; the side, attachment and underline of a leader's text lines, its frame,
// tolerance annotation, arrowhead, dash list and record.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>

#include "DimensionFixture.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/FontSizeTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/TextMetrics.h"
#include "drawing/model/ToleranceSymbols.h"
#include "support/StreamBytes.h"
#include "support/TextFixture.h"

namespace {

class Tolerance : public TextTest {};
class Leader : public TextTest {};

constexpr double kPi = std::numbers::pi;

// The width of a piece as the layout measures it, for a style of text height h.
double PieceWidth(const std::string& text, const std::string& face, double h) {
  CTextStyle style;
  style.m_strFontName = face;
  style.m_fHeight = static_cast<float>(h);
  return MeasureTextExtent(style, text, 100.0).width * h * 0.01;
}

std::vector<CPoint2D> Outline(const CCadEntity& e) {
  CPointList vertices;
  EXPECT_TRUE(e.GetVertices(vertices));
  std::vector<CPoint2D> out;
  for (int i = 0; i < vertices.GetSize(); ++i) out.push_back(*vertices.GetAt(i));
  return out;
}

CCadEntity& MakeLeader(CCadEntity& e, std::initializer_list<CPoint2D> points,
                       const std::vector<std::string>& lines,
                       const CLeaderOptions& options = CLeaderOptions(), const CDimStyle& style = CDimStyle(),
                       bool spline = false) {
  CPointList vertices;
  for (const CPoint2D& p : points) vertices.Add(p);
  e.CreateLeader(vertices, spline, style, options);
  e.GetLeaderData()->m_astrLines = lines;
  e.RegenerateLeaderDim();
  return e;
}

const CDimensionData& Built(CCadEntity& e) {
  CRenderContext ctx;
  EXPECT_TRUE(e.BuildDimensionParts(ctx));
  return *e.GetDimensionData();
}

}  // namespace

TEST_F(Tolerance, CellsRowsAndOutline) {
  const CDimStyle style;
  const double h = 5.0, g = 2.5, p = 8.5;
  // A symbol of the face advances one character cell of the face's size.
  const double sw = PieceWidth("A", kToleranceSymbolFace, h);
  EXPECT_NEAR(sw, std::floor(100.0 * g_FontSizeTable.GetFactor(kToleranceSymbolFace)) * 0.01 * h, 1e-12);
  // A lone characteristic symbol: one cell g + w + g in one row of 1.7 h, the outline's left
  // edge centred on the insertion point.
  CToleranceFrame lone;
  lone.m_nSymbol[0] = 'J';
  CCadEntity e;
  e.CreateTolerance(CPoint2D(10, 20), 0.0, lone, style);
  double w[28], hs[5];
  e.LayoutTolerance(w, hs, false);
  EXPECT_NEAR(w[0], g + sw + g, 1e-12);
  EXPECT_NEAR(w[4], g + sw + g, 1e-12);
  EXPECT_EQ(w[1], 0.0);
  EXPECT_NEAR(hs[1], p, 1e-12);
  EXPECT_NEAR(hs[0], p, 1e-12);
  const std::vector<CPoint2D> box = Outline(e);
  const double r = 10 + g + sw + g;
  const double expect[6][2] = {{10, 20}, {10, 24.25}, {r, 24.25}, {r, 15.75}, {10, 15.75}, {10, 20}};
  ASSERT_EQ(box.size(), 6u);
  for (int i = 0; i < 6; ++i) {
    EXPECT_NEAR(box[i].x, expect[i][0], 1e-9) << i;
    EXPECT_NEAR(box[i].y, expect[i][1], 1e-9) << i;
  }
  ASSERT_EQ(e.GetDimensionData()->m_pParts->GetSize(), 1);
  EXPECT_EQ(e.GetDimensionData()->m_pParts->GetAt(0)->GetTextStyle()->m_strFontName, kToleranceSymbolFace);
  // Tolerances: g, value, g from the empty material condition; with a diameter symbol and a
  // material condition no gaps between the three.
  CToleranceFrame values;
  values.m_strValue[0][0] = "0.05";
  values.m_nDiameter[0][1] = 'O';
  values.m_strValue[0][1] = "0.1";
  values.m_nMaterial[0][1] = 'P';
  values.m_strDatum[0][0] = "A";
  values.m_nDatumMaterial[0][1] = 'Q';
  CCadEntity t;
  t.CreateTolerance(CPoint2D(0, 0), 0.0, values, style);
  t.LayoutTolerance(w, hs, false);
  EXPECT_NEAR(w[4 + 4], g + PieceWidth("0.05", "Arial", h) + g, 1e-9);
  EXPECT_NEAR(w[4 + 8], g + sw + PieceWidth("0.1", "Arial", h) + sw + g, 1e-9);
  // A datum closed by the gap of its empty material condition.
  EXPECT_NEAR(w[4 + 12], g + PieceWidth("A", "Arial", h) + g, 1e-9);
  // A datum material condition without its datum starts the cell with a gap.
  EXPECT_NEAR(w[4 + 16], g + sw + g, 1e-9);
  EXPECT_NEAR(w[0], w[8] + w[12] + w[16] + w[20], 1e-9);
}

TEST_F(Tolerance, EmptyRowsLeaveNoGap) {
  const CDimStyle style;
  // Row 1 empty, row 2 filled: row 2 sits on the insertion point; one row in the outline.
  CToleranceFrame second;
  second.m_nSymbol[1] = 'G';
  second.m_strValue[1][0] = "0.2";
  second.m_strHeight = "12";
  CCadEntity e;
  e.CreateTolerance(CPoint2D(0, 10), 0.0, second, style);
  const CRBKCurves& parts = *e.GetDimensionData()->m_pParts;
  ASSERT_EQ(parts.GetSize(), 3);
  EXPECT_NEAR(parts.GetAt(0)->GetTextData()->m_ptInsert.y, 10.0, 1e-12);
  EXPECT_NEAR(parts.GetAt(1)->GetTextData()->m_ptInsert.y, 10.0, 1e-12);
  // The height row follows one pitch lower.
  EXPECT_NEAR(parts.GetAt(2)->GetTextData()->m_ptInsert.y, 10.0 - 8.5, 1e-12);
  EXPECT_EQ(Outline(e).size(), 8u);
  // Only the datum identifier: centred on the insertion point, its bottom edge left to the outline.
  CToleranceFrame id;
  id.m_strDatumId = "B";
  CCadEntity only;
  only.CreateTolerance(CPoint2D(0, 0), 0.0, id, style);
  double w[28], hs[5];
  only.LayoutTolerance(w, hs, false);
  EXPECT_EQ(hs[0], 0.0);
  EXPECT_NEAR(hs[4], 8.5, 1e-12);
  EXPECT_NEAR(Outline(only)[1].y, 4.25, 1e-12);
  // The outline alone: one line and four continuations; a lone symbol adds its bottom edge.
  EXPECT_EQ(Built(only).m_pDimShapes->GetSize(), 5);
  CToleranceFrame lone;
  lone.m_nSymbol[0] = 'A';
  CCadEntity symbol;
  symbol.CreateTolerance(CPoint2D(0, 0), 0.0, lone, style);
  EXPECT_EQ(Built(symbol).m_pDimShapes->GetSize(), 6);
}

TEST_F(Tolerance, RotationSeparatorsAndCacheDrop) {
  const CDimStyle style;
  CToleranceFrame f;
  f.m_nSymbol[0] = 'H';
  f.m_strValue[0][0] = "0.1";
  f.m_strDatum[0][0] = "A";
  CCadEntity e;
  e.CreateTolerance(CPoint2D(5, 5), kPi / 2, f, style);
  double w[28], hs[5];
  e.LayoutTolerance(w, hs, false);
  // Turned about the insertion point: the top right corner goes to the upper left.
  const std::vector<CPoint2D> box = Outline(e);
  EXPECT_NEAR(box[2].x, 5.0 - 4.25, 1e-9);
  EXPECT_NEAR(box[2].y, 5.0 + w[0], 1e-9);
  // The symbol text turns with it, and so do the separators: vertical lines become horizontal.
  const CTextData* symbol = e.GetDimensionData()->m_pParts->GetAt(0)->GetTextData();
  EXPECT_NEAR(symbol->m_ptInsert.x, 5.0, 1e-9);
  EXPECT_NEAR(symbol->m_ptInsert.y, 5.0 + 2.5, 1e-9);
  const CShapeRecordList& lines = *Built(e).m_pDimShapes;
  // Five outline records, two separators, the bottom edge.
  ASSERT_EQ(lines.GetSize(), 8);
  EXPECT_NEAR(ShapeStart(lines, 5).y, 5.0 + w[4], 1e-4);
  EXPECT_NEAR(ShapeEnd(lines, 5).y, 5.0 + w[4], 1e-4);
  EXPECT_NEAR(ShapeStart(lines, 5).x, 5.0 + 4.25, 1e-4);
  // Dropping the caches empties the dash list, which the next drawing rebuilds.
  e.InvalidateCaches();
  EXPECT_EQ(e.GetDimensionData()->m_pDimShapes->GetSize(), 0);
  EXPECT_EQ(Built(e).m_pDimShapes->GetSize(), 8);
  EXPECT_EQ(e.GetToleranceAngle(), kPi / 2);
  EXPECT_EQ(e.GetToleranceInsertPoint().x, 5.0);
}

TEST_F(Tolerance, FrameAndEntityRecords) {
  CToleranceFrame f;
  f.m_nSymbol[0] = 'J';
  f.m_nSymbol[1] = 'B';
  f.m_nDiameter[0][0] = 'O';
  f.m_strValue[0][0] = "0.1";
  f.m_strValue[1][1] = "0.02";
  f.m_nMaterial[0][0] = 'P';
  f.m_nMaterial[1][1] = 'Q';
  f.m_strDatum[0][0] = "A";
  f.m_strDatum[1][2] = "C";
  f.m_nDatumMaterial[1][2] = 'R';
  f.m_strHeight = "8";
  f.m_strDatumId = "D";
  f.m_nProjectedZone = 'S';
  const std::vector<uint8_t> bytes = tablestest::Written(f);
  EXPECT_EQ(bytes.size(), 65u + 3 + 4 + 1 + 1 + 1 + 1);
  // Symbols first, then row-interleaved values, datum conditions, datums, height, id, zone.
  tablestest::Bytes expect;
  expect.u8('J').u8('B').u8('O').u8(0).u8(0).u8(0).u8('P').u8(0).u8(0).u8('Q');
  expect.str("0.1").str("").str("").str("0.02");
  expect.u8(0).u8(0).u8(0).u8(0).u8(0).u8('R');
  expect.str("A").str("").str("").str("").str("").str("C").str("8").str("D").u8('S');
  EXPECT_EQ(bytes, expect.data());
  platform::CMemoryFile in(bytes);
  CToleranceFrame back;
  back.Read(in);
  EXPECT_EQ(back.m_nMaterial[1][1], 'Q');
  EXPECT_EQ(back.m_nMaterial[0][0], 'P');
  EXPECT_EQ(tablestest::Written(back), bytes);
  // The entity: the path, 24 bytes, the frame and the style.
  CCadEntity e(9);
  e.CreateTolerance(CPoint2D(1, 2), 0.5, f, CDimStyle());
  EXPECT_EQ(ExpectStreamRoundTrip(e).size(), DimRecordOverhead(e) + 24 + bytes.size());
}

TEST_F(Leader, SideAttachmentAndUnderline) {
  CLeaderOptions options;
  options.m_nRightAttachment = 2;
  options.m_bUnderlineLast = 1;
  CCadEntity e;
  MakeLeader(e, {CPoint2D(0, 0), CPoint2D(20, 10), CPoint2D(40, 10)}, {"Ag", "Bg", "Cg"}, options);
  EXPECT_NEAR(e.GetLeaderEndAngle(), 0.0, 1e-12);
  const CRBKCurves& parts = *Built(e).m_pParts;
  ASSERT_EQ(parts.GetSize(), 3);
  EXPECT_EQ(parts.GetAt(0)->GetText(), "Ag");
  EXPECT_EQ(parts.GetAt(2)->GetText(), "%%uCg%%u");
  // Attachment 2, three lines: the first line's top 1.5 s above the last vertex.
  CCadEntity probe;
  probe.SetText("Ag", CPoint2D(0, 0), 0.0, 0.0, 5.0, 7, CDimStyle().m_TextStyle);
  ASSERT_GT(probe.GetExtents().Height(), 1.0);
  const double s = probe.GetExtents().Height();
  const CTextData* top = parts.GetAt(0)->GetTextData();
  EXPECT_EQ(top->m_nAlign, 7);
  EXPECT_NEAR(top->m_ptInsert.y, 10.0 + 1.5 * s, 1e-9);
  EXPECT_NEAR(top->m_ptInsert.x, 42.0, 1e-9);
  EXPECT_NEAR(parts.GetAt(2)->GetTextData()->m_ptInsert.y, 10.0 - 0.5 * s, 1e-9);
  // One line: that line is underlined.
  CCadEntity one;
  MakeLeader(one, {CPoint2D(0, 0), CPoint2D(40, 10)}, {"Only"}, options);
  EXPECT_EQ(Built(one).m_pParts->GetAt(0)->GetText(), "%%uOnly%%u");
  // An attachment outside 0..4 counts as 1: the first line's middle at the vertex.
  CLeaderOptions odd;
  odd.m_nRightAttachment = 9;
  CCadEntity middle;
  MakeLeader(middle, {CPoint2D(0, 0), CPoint2D(40, 10)}, {"Ag"}, odd);
  EXPECT_EQ(Built(middle).m_pParts->GetAt(0)->GetTextData()->m_nAlign, 10);
}

TEST_F(Leader, EndDirectionChoosesTheSide) {
  const struct {
    CPoint2D from;
    bool left;
  } cases[] = {
      {CPoint2D(40, 10), true},   // heading left
      {CPoint2D(0, 30), true},    // straight down
      {CPoint2D(0, -10), false},  // straight up
      {CPoint2D(-10, 5), false},  // heading right
  };
  for (const auto& c : cases) {
    CCadEntity e;
    MakeLeader(e, {c.from, CPoint2D(0, 10)}, {"Wide line", "W"});
    const CExtents2D first = Built(e).m_pParts->GetAt(0)->GetExtents();
    const CExtents2D second = Built(e).m_pParts->GetAt(1)->GetExtents();
    if (c.left) {
      // Each line right-aligned one gap before the vertex.
      EXPECT_NEAR(first.right, -2.0, 1e-6) << c.from.x << "," << c.from.y;
      EXPECT_NEAR(second.right, -2.0, 1e-6);
    } else {
      EXPECT_NEAR(first.left, 2.0, 1e-6) << c.from.x << "," << c.from.y;
    }
  }
  // Flush left: the block ends at the vertex, every line starting at the same x.
  CLeaderOptions flush;
  flush.m_bLeftFlushLeft = 1;
  CCadEntity e;
  MakeLeader(e, {CPoint2D(40, 10), CPoint2D(0, 10)}, {"Wide line", "W"}, flush);
  const CExtents2D first = Built(e).m_pParts->GetAt(0)->GetExtents();
  const CExtents2D second = Built(e).m_pParts->GetAt(1)->GetExtents();
  EXPECT_NEAR(first.right, -2.0, 1e-6);
  EXPECT_NEAR(second.left, first.left, 1e-6);
}

TEST_F(Leader, FrameToleranceArrowheadAndDashList) {
  CDimStyle style;
  style.m_nArrow1 = 3;
  style.m_nArrow3 = 7;
  CLeaderOptions options;
  options.m_bFrameText = 1;
  CCadEntity e;
  MakeLeader(e, {CPoint2D(0, 0), CPoint2D(30, 0)}, {"Note"}, options, style);
  // The frame runs from the vertex round the lines' box and back.
  const CLeaderData* d = e.GetLeaderData();
  ASSERT_TRUE(d->m_pTextFrame);
  CCadEntity frame;
  frame.SetPath(d->m_pTextFrame.get(), true, KIND_POLYLINE);
  const std::vector<CPoint2D> corners = Outline(frame);
  ASSERT_EQ(corners.size(), 6u);
  EXPECT_EQ(corners[0].x, 30.0);
  EXPECT_EQ(corners[5].x, 30.0);
  EXPECT_NEAR(corners[1].x, 30.0, 1e-6);
  EXPECT_GT(corners[2].x, 40.0);
  // Vertices edited so that the leader now ends heading left: the frame follows at once.
  e.GetLeaderData()->GetAt(0)->x = 60.0;
  e.RegenerateLeaderDim();
  frame.SetPath(d->m_pTextFrame.get(), true, KIND_POLYLINE);
  EXPECT_LT(Outline(frame)[2].x, 20.0);
  e.GetLeaderData()->GetAt(0)->x = 0.0;
  e.RegenerateLeaderDim();
  // The arrowhead has the first arrowhead style, at the first vertex, pointing back along the path.
  int s1, s2;
  double z1, z2, a1, a2;
  CPoint2D t1, t2;
  ASSERT_TRUE(e.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, 3);
  EXPECT_EQ(s2, -1);
  EXPECT_EQ(t1.x, 0.0);
  EXPECT_NEAR(std::fabs(a1), kPi, 1e-12);
  // A tolerance left of the vertex ends there.
  CToleranceFrame tolerance;
  tolerance.m_nSymbol[0] = 'A';
  CCadEntity left;
  MakeLeader(left, {CPoint2D(30, 0), CPoint2D(0, 0)}, {});
  left.GetLeaderData()->m_pTolerance = std::make_unique<CToleranceFrame>(tolerance);
  left.RegenerateLeaderDim();
  const CRBKCurves& parts = *Built(left).m_pParts;
  ASSERT_EQ(parts.GetSize(), 1);
  EXPECT_EQ(parts.GetAt(0)->GetType(), KIND_DIM_TOLERANCE);
  EXPECT_NEAR(parts.GetAt(0)->GetToleranceInsertPoint().x,
              -(2.5 + PieceWidth("A", kToleranceSymbolFace, 5.0) + 2.5), 1e-9);
  // The annotation angle turns the annotation about the last vertex, not the path.
  CCadEntity turned;
  MakeLeader(turned, {CPoint2D(-30, 0), CPoint2D(0, 0)}, {});
  turned.GetLeaderData()->m_pTolerance = std::make_unique<CToleranceFrame>(tolerance);
  turned.GetLeaderData()->m_dAnnotationAngle = kPi / 2;
  turned.RegenerateLeaderDim();
  EXPECT_NEAR(Built(turned).m_pParts->GetAt(0)->GetToleranceAngle(), kPi / 2, 1e-12);
  EXPECT_NEAR(turned.GetLeaderLastPoint().x, 0.0, 1e-12);
  // Moving empties the dash list, so the next drawing lays it again.
  const CDimensionData& built = Built(e);
  ASSERT_GT(built.m_pDimShapes->GetSize(), 0);
  e.Move(5.0, 0.0);
  EXPECT_EQ(built.m_pDimShapes->GetSize(), 0);
}

TEST_F(Leader, SplinePathsAndRecords) {
  CLeaderOptions options;
  options.m_nReserved5 = 17;
  options.m_nLeftAttachment = 4;
  options.m_bUnderlineLast = 1;
  CCadEntity e(12);
  MakeLeader(e, {CPoint2D(0, 0), CPoint2D(10, 8), CPoint2D(25, 10)}, {"First", "Second"}, options,
             CDimStyle(), true);
  // The spline's path runs through the vertices.
  const std::vector<CPoint2D> path = Outline(e);
  ASSERT_GT(path.size(), 3u);
  EXPECT_NEAR(path.front().x, 0.0, 1e-9);
  EXPECT_NEAR(path.back().x, 25.0, 1e-9);
  CToleranceFrame tolerance;
  tolerance.m_strDatumId = "A";
  e.GetLeaderData()->m_pTolerance = std::make_unique<CToleranceFrame>(tolerance);
  e.GetLeaderData()->m_dAnnotationAngle = 0.3;
  CCadEntity r;
  ExpectStreamRoundTrip(e, &r);
  const CLeaderData* d = r.GetLeaderData();
  ASSERT_NE(d, nullptr);
  EXPECT_EQ(d->GetSize(), 3);
  EXPECT_EQ(d->m_bSpline, 1);
  EXPECT_EQ(d->m_options.m_nReserved5, 17u);
  EXPECT_EQ(d->m_options.m_nLeftAttachment, 4);
  ASSERT_EQ(d->m_astrLines.size(), 2u);
  EXPECT_EQ(d->m_astrLines[1], "Second");
  ASSERT_TRUE(d->m_pTolerance);
  EXPECT_EQ(d->m_pTolerance->m_strDatumId, "A");
  EXPECT_EQ(d->m_dAnnotationAngle, 0.3);
  // A copy has no frame until it is regenerated, but its extents take in the annotation.
  CCadEntity copy;
  copy.CopyFrom(e);
  EXPECT_FALSE(copy.GetLeaderData()->m_pTextFrame);
  EXPECT_GT(copy.GetExtents().right, 27.0);
  // A spline leader without vertices has no path and draws nothing; one vertex gives a point path.
  CCadEntity empty;
  MakeLeader(empty, {}, {"Lost"}, CLeaderOptions(), CDimStyle(), true);
  EXPECT_EQ(empty.GetPath(1), nullptr);
  EXPECT_EQ(empty.GetLeaderLastPoint().x, 0.0);
  CCadEntity single;
  MakeLeader(single, {CPoint2D(3, 4)}, {"One"}, CLeaderOptions(), CDimStyle(), true);
  ASSERT_NE(single.GetPath(1), nullptr);
  EXPECT_EQ(Outline(single).size(), 1u);
  int s1, s2;
  double z1, z2, a1, a2;
  CPoint2D t1, t2;
  ASSERT_TRUE(single.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, -1);
  // A record whose line count exceeds what the stream holds is refused before any allocation.
  std::vector<uint8_t> bytes = ExpectStreamRoundTrip(e);
  const std::string first = std::string("\x05\0\0\0", 4) + "First";
  const auto at = std::search(bytes.begin(), bytes.end(), first.begin(), first.end());
  ASSERT_NE(at, bytes.end());
  const size_t countAt = static_cast<size_t>(at - bytes.begin()) - 4;
  ASSERT_EQ(bytes[countAt], 2);
  const uint32_t huge = 0x40000000;
  std::memcpy(&bytes[countAt], &huge, 4);
  platform::CMemoryFile hostile(bytes);
  CCadEntity refused;
  EXPECT_THROW(refused.Read(hostile, kEntityStreamVersion), platform::CFileException);
  EXPECT_EQ(refused.GetType(), KIND_EMPTY);
}

TEST_F(Leader, AnnotationsAreHitOnTheirTexts) {
  CCadEntity e;
  MakeLeader(e, {CPoint2D(0, 0), CPoint2D(30, 0)}, {"Hit me"});
  const CExtents2D text = Built(e).m_pParts->GetAt(0)->GetExtents();
  const double x = (text.left + text.right) / 2, y = (text.top + text.bottom) / 2;
  // Off the path, inside the text.
  EXPECT_EQ(e.HitTest(x, y, 0.1, 0), 1);
  EXPECT_EQ(e.HitTest(x, y + 30.0, 0.1, 0), 0);
  // An arc dimension is hit inside its label box, away from its arcs and lines.
  CCadEntity arc;
  arc.CreateArcDim(CPoint2D(0, 0), 0.0, kPi / 2, 40.0, CPoint2D(0, 60), 0.0, false, "", CDimStyle());
  CRenderContext ctx;
  ASSERT_TRUE(arc.BuildArcDimParts(ctx));
  const CPoint2D label = arc.GetArcDimData()->m_ptText;
  EXPECT_EQ(arc.HitTest(label.x, label.y + 2.0, 0.1, 0), 1);
  EXPECT_EQ(arc.HitTest(label.x + 40.0, label.y + 40.0, 0.1, 0), 0);
}

TEST_F(Leader, AnotherStyleShowsAtTheNextDrawing) {
  CCadEntity e;
  MakeLeader(e, {CPoint2D(0, 0), CPoint2D(30, 0)}, {"Note"});
  const CDimensionData& before = Built(e);
  ASSERT_GT(before.m_pDimShapes->GetSize(), 0);
  EXPECT_EQ(before.m_pParts->GetAt(0)->GetTextData()->m_Style.m_fHeight, 5.0f);
  CDimStyle bigger;
  bigger.m_fTextHeight = 8.0f;
  bigger.m_nArrow1 = 5;
  bigger.m_nTextColor = 4;
  e.SetDimStyle(bigger);
  EXPECT_EQ(e.GetDimensionData()->m_pDimShapes->GetSize(), 0);
  const CDimensionData& after = Built(e);
  EXPECT_EQ(after.m_pParts->GetAt(0)->GetTextData()->m_Style.m_fHeight, 8.0f);
  EXPECT_EQ(after.m_pParts->GetAt(0)->GetColor(), 4);
  int s1, s2;
  double z1, z2, a1, a2;
  CPoint2D t1, t2;
  ASSERT_TRUE(e.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  EXPECT_EQ(s1, 5);
}
