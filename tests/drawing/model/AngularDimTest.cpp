// The angular dimension: placement in the sector of the arc point, free lines and the reflex
// angle, the fit of label and arrowheads, arc gaps and leaders, the shapes, the arrowheads, copies
// and the stream record.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionLayout.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/ShapeRecord.h"
#include "platform/BinaryStream.h"
#include "support/RenderFixture.h"
#include "support/TextFixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class AngularDim : public TextTest {};
class AngularDimDrawing : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    UseTestFonts();
  }
};

const CAngularDimData& Make(CCadEntity& e, CPoint2D arcPoint, const CDimStyle& style = CDimStyle(),
                            CPoint2D first = CPoint2D(10, 0), CPoint2D second = CPoint2D(0, 10)) {
  e.CreateAngularDim(CPoint2D(0, 0), first, second, arcPoint, 0.0, false, "", style);
  return *e.GetAngularDimData();
}

// Two free lines crossing at the origin, placed through the point.
const CAngularDimData& MakeFreeLines(CCadEntity& e, CPoint2D arcPoint, bool ctrlHeld) {
  Make(e, CPoint2D(5, 5));
  CAngularDimData& d = *e.GetAngularDimData();
  d.m_nLineMode = 2;
  d.m_ptLine1Start = CPoint2D(1, 0);
  d.m_ptLine1End = CPoint2D(10, 0);
  d.m_ptLine2Start = CPoint2D(0, 1);
  d.m_ptLine2End = CPoint2D(0, 10);
  d.m_bLinesSwapped = d.m_bLine1Reversed = d.m_bLine2Reversed = 0;
  e.FitAngularDimToPoints(arcPoint, ctrlHeld);
  return d;
}

}  // namespace

TEST_F(AngularDim, PlacesTheArcInTheSectorOfTheArcPoint) {
  CCadEntity e;
  const CAngularDimData& d = Make(e, CPoint2D(5, 5));
  EXPECT_EQ(e.GetType(), KIND_DIM_ANGULAR);
  EXPECT_EQ(d.m_ptCenter.x, 0.0);
  EXPECT_EQ(d.m_ptCenter.y, 0.0);
  EXPECT_NEAR(d.m_dRadius, 7.0710678, 1e-7);
  EXPECT_EQ(d.m_dStartAngle, 0.0);
  EXPECT_NEAR(d.m_dEndAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(d.m_dSweep, kPi / 2, 1e-12);
  EXPECT_NEAR(e.GetDimMeasurement(nullptr), kPi / 2, 1e-12);
  const CPoint2D t = e.GetAngularDimTextPoint();
  EXPECT_NEAR(std::atan2(t.y, t.x), kPi / 6, 1e-12);
  EXPECT_NEAR(std::hypot(t.x, t.y), d.m_dRadius, 1e-12);
  EXPECT_NEAR(e.GetAngularDimArcEnd().y, d.m_dRadius, 1e-12);
  // Extension lines from the line ends: path first point, arc start, arc, arc end, second point.
  EXPECT_EQ(e.GetAngularDimFirstPoint().x, 10.0);
  EXPECT_EQ(e.GetAngularDimSecondPoint().y, 10.0);
  CPointList path;
  e.GetVertices(path);
  ASSERT_EQ(path.GetSize(), 4);
  EXPECT_EQ(path.GetAt(0)->x, 10.0);
  EXPECT_NEAR(path.GetAt(1)->x, d.m_dRadius, 1e-12);
  EXPECT_NEAR(path.GetAt(3)->y, 10.0, 1e-12);

  // The opposite point measures the complementary angle: the lines are swapped.
  CCadEntity r;
  const CAngularDimData& rd = Make(r, CPoint2D(-5, -5));
  EXPECT_NEAR(rd.m_dStartAngle, kPi / 2, 1e-12);
  EXPECT_NEAR(rd.m_dEndAngle, 2 * kPi, 1e-12);
  EXPECT_NEAR(rd.m_dSweep, 3 * kPi / 2, 1e-12);
  EXPECT_EQ(rd.m_bLinesSwapped, 1);
  EXPECT_EQ(r.GetAngularDimFirstPoint().y, 10.0);

  // Another kind answers the empty point and no data.
  CCadEntity line;
  line.SetLinePath(0, 0, 1, 1);
  line.m_nKind = KIND_LINE;
  EXPECT_EQ(line.GetAngularDimData(), nullptr);
  const CPoint2D empty = line.GetAngularDimCenter();
  EXPECT_EQ(empty.x + empty.y, 0.0);
  EXPECT_EQ(empty.flag, 1);
}

TEST_F(AngularDim, FreeLinesTakeTheSectorOfThePointAndCtrlTheReflexAngle) {
  struct Case {
    CPoint2D point;
    bool ctrl;
    double start, end;
    CPoint2D first;
  } cases[] = {
      // The arc start lies on line 1: it is the first defining point itself.
      {CPoint2D(5, 5), false, 0.0, kPi / 2, CPoint2D(7.0710678118654755, 0)},
      // Vertically opposite: both lines reversed; the arc start is off line 1, so the nearer end.
      {CPoint2D(-5, -5), false, kPi, 3 * kPi / 2, CPoint2D(1, 0)},
      // Beside: line 1 reversed and the lines swapped.
      {CPoint2D(-5, 5), false, kPi / 2, kPi, CPoint2D(0, 7.0710678118654755)},
      // With Ctrl held the lines are swapped once more: the reflex angle of the same sector.
      {CPoint2D(5, 5), true, kPi / 2, 2 * kPi, CPoint2D(0, 7.0710678118654755)},
  };
  for (const Case& c : cases) {
    CCadEntity e;
    const CAngularDimData& d = MakeFreeLines(e, c.point, c.ctrl);
    EXPECT_NEAR(d.m_dStartAngle, c.start, 1e-12) << c.point.x << "," << c.point.y << " " << c.ctrl;
    EXPECT_NEAR(d.m_dEndAngle, c.end, 1e-12) << c.point.x << "," << c.point.y << " " << c.ctrl;
    const CPoint2D f = e.GetAngularDimFirstPoint();
    EXPECT_NEAR(f.x, c.first.x, 1e-9);
    EXPECT_NEAR(f.y, c.first.y, 1e-9);
  }
  // Placements that pass Ctrl up (transforms, undo, drags) measure the sector of the point.
  CCadEntity e;
  MakeFreeLines(e, CPoint2D(5, 5), true);
  e.FitAngularDimToPoints(CPoint2D(5, 5));
  EXPECT_NEAR(e.GetAngularDimData()->m_dEndAngle - e.GetAngularDimData()->m_dStartAngle, kPi / 2, 1e-12);
  // Lines from the vertex ignore Ctrl.
  CCadEntity v;
  Make(v, CPoint2D(5, 5));
  v.FitAngularDimToPoints(CPoint2D(5, 5), true);
  EXPECT_NEAR(v.GetAngularDimData()->m_dSweep, kPi / 2, 1e-12);
  // Parallel free lines never set a centre: the midpoint of the line starts stands in.
  CCadEntity p;
  Make(p, CPoint2D(5, 5));
  CAngularDimData& pd = *p.GetAngularDimData();
  pd.m_nLineMode = 2;
  pd.m_ptCenter = CPoint2D(0, 0);
  pd.m_ptLine1Start = CPoint2D(0, 2);
  pd.m_ptLine1End = CPoint2D(10, 2);
  pd.m_ptLine2Start = CPoint2D(0, 6);
  pd.m_ptLine2End = CPoint2D(10, 6);
  p.FitAngularDimToPoints(CPoint2D(5, 10));
  EXPECT_EQ(pd.m_ptCenter.x, 0.0);
  EXPECT_EQ(pd.m_ptCenter.y, 4.0);
}

TEST(DimensionFit, LabelAndArrowheadsByFitMode) {
  // A label 10 x 5 (diagonal 11.18) and arrowheads 2.5 (room 10) on quarter arcs.
  const double D = std::hypot(10.0, 5.0), room = 4 * 2.5;
  struct Case {
    double radius;
    int fitMode;
    bool placed;
    bool labelOut, arrowsOut;
  } cases[] = {
      {50, 0, false, false, false}, {8, 0, false, false, true},   {5, 0, false, true, true},
      {8, 1, false, false, true},   {5, 1, false, true, true},    {8, 2, false, true, false},
      {5, 3, false, true, true},    {50, 3, false, false, false}, {5, 4, false, false, true},
      {5, 0, true, false, true},    {5, 7, false, false, false},
  };
  for (const Case& c : cases) {
    const double L = kPi / 2 * c.radius;
    bool labelOut = true, arrowsOut = true;
    DimFitOutside(D, room, L, c.fitMode, c.placed, &labelOut, &arrowsOut);
    EXPECT_EQ(labelOut, c.labelOut) << c.radius << " mode " << c.fitMode;
    EXPECT_EQ(arrowsOut, c.arrowsOut) << c.radius << " mode " << c.fitMode;
  }
  EXPECT_NEAR(D + room, 21.18, 0.005);
  EXPECT_NEAR(kPi / 2 * 50, 78.54, 0.005);
}

TEST_F(AngularDim, GapsBreakTheArcAroundTheLabelOrExtendItForOutsideArrows) {
  CDimStyle style;
  style.m_fArrowSize = 2.5f;
  style.m_nPrecision = 0;
  // Inside: the arc is broken where it crosses the label box, around the midpoint.
  CCadEntity big;
  const CAngularDimData& b =
      Make(big, CPoint2D(50 / std::sqrt(2.0), 50 / std::sqrt(2.0)), style, CPoint2D(60, 0), CPoint2D(0, 60));
  EXPECT_NEAR(b.m_dRadius, 50.0, 1e-9);
  EXPECT_GT(b.m_dGapStart, 0.0);
  EXPECT_LT(b.m_dGapEnd, kPi / 2);
  EXPECT_LT(b.m_dGapStart, kPi / 4);
  EXPECT_GT(b.m_dGapEnd, kPi / 4);
  EXPECT_NEAR(b.m_ptText.x, 50 * std::cos(kPi / 4), 1e-9);
  EXPECT_EQ(b.m_ptLeaderStart.x + b.m_ptLeaderEnd.x, 0.0);
  // Small: the arrowheads go outside and the gaps lie 2A / r beyond both ends.
  CCadEntity small;
  const CAngularDimData& s = Make(small, CPoint2D(2, 2), style);
  const double q = 2 * 2.5 / s.m_dRadius;
  EXPECT_NEAR(s.m_dGapStart, -q, 1e-12);
  EXPECT_NEAR(s.m_dGapEnd, kPi / 2 + q, 1e-12);
  // Suppressed outside arrows: no gaps at all.
  CDimStyle suppressed = style;
  suppressed.m_bSuppressOutsideArrows = 1;
  CCadEntity none;
  const CAngularDimData& n = Make(none, CPoint2D(2, 2), suppressed);
  EXPECT_EQ(n.m_dGapStart, 0.0);
  EXPECT_EQ(n.m_dGapEnd, 0.0);
  // Text above the line and aligned: no break, whatever the fit.
  CDimStyle above = style;
  above.m_nTextAbove = 1;
  above.m_nTextAlign = 1;
  CCadEntity a;
  const CAngularDimData& ad =
      Make(a, CPoint2D(50 / std::sqrt(2.0), 50 / std::sqrt(2.0)), above, CPoint2D(60, 0), CPoint2D(0, 60));
  EXPECT_EQ(ad.m_dGapStart, 0.0);
  EXPECT_EQ(ad.m_dGapEnd, 0.0);
}

TEST_F(AngularDim, TextAngleIsBroughtIntoTheRightHalf) {
  CDimStyle aligned;
  aligned.m_nTextAlign = 1;
  CCadEntity e;
  // Aligned text at the midpoint of the quarter arc: 3 pi / 4 from the centre, stored as -pi / 4.
  const CAngularDimData& d = Make(e, CPoint2D(30, 30), aligned, CPoint2D(60, 0), CPoint2D(0, 60));
  EXPECT_NEAR(d.m_dTextAngle, -kPi / 4, 1e-12);
  // A given angle stays, brought into -pi/2 .. pi/2 only.
  CCadEntity fixed;
  fixed.CreateAngularDim(CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(0, 10), CPoint2D(5, 5), 2.5, true, "",
                         aligned);
  EXPECT_NEAR(fixed.GetAngularDimData()->m_dTextAngle, 2.5 - kPi, 1e-12);
  // Horizontal text replaces a given angle that is not fixed.
  CCadEntity free;
  free.CreateAngularDim(CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(0, 10), CPoint2D(5, 5), 0.7, false, "",
                        CDimStyle());
  EXPECT_EQ(free.GetAngularDimData()->m_dTextAngle, 0.0);
}

TEST_F(AngularDim, ALabelAwayFromTheArcGetsALeaderFromTheNearerEnd) {
  CCadEntity e;
  Make(e, CPoint2D(30, 30), CDimStyle(), CPoint2D(60, 0), CPoint2D(0, 60));
  CAngularDimData& d = *e.GetAngularDimData();
  const double r = d.m_dRadius, a = kPi / 2 + 0.9;
  d.m_bTextPosFixed = 1;
  d.m_ptText = CPoint2D(r * std::cos(a), r * std::sin(a));
  e.RegenerateAngularDim();
  const CPoint2D end = e.GetAngularDimArcEnd();
  EXPECT_NEAR(d.m_ptLeaderStart.x, end.x, 1e-12);
  EXPECT_NEAR(d.m_ptLeaderStart.y, end.y, 1e-12);
  // The leader stops on the label box, on the segment towards the label.
  GkEdgeOwner box(e.BuildAngularDimTextBox(nullptr, nullptr));
  ASSERT_TRUE(box);
  EXPECT_GE(d.m_ptLeaderEnd.x, box->box.xmin - 1e-9);
  EXPECT_LE(d.m_ptLeaderEnd.x, box->box.xmax + 1e-9);
  const double cross = (d.m_ptLeaderEnd.x - end.x) * (d.m_ptText.y - end.y) -
                       (d.m_ptLeaderEnd.y - end.y) * (d.m_ptText.x - end.x);
  EXPECT_NEAR(cross, 0.0, 1e-6);
  // A label near the middle of the arc but off it is joined from the midpoint.
  d.m_ptText = CPoint2D(r * 0.5, r * 0.5);
  e.RegenerateAngularDim();
  EXPECT_NEAR(d.m_ptLeaderStart.x, r * std::cos(kPi / 4), 1e-9);
  EXPECT_NEAR(d.m_ptLeaderStart.y, r * std::sin(kPi / 4), 1e-9);
}

TEST_F(AngularDimDrawing, ShapesArrowheadsAndExtents) {
  CDimStyle style;
  style.m_fArrowSize = 2.5f;
  CCadEntity e;
  const CAngularDimData& d = Make(e, CPoint2D(2, 2), style);
  ASSERT_TRUE(e.BuildAngularDimShapes(m_ctx));
  ASSERT_TRUE(d.m_pTextFrame);
  // Outside arrowheads: two stubs beyond the ends, each reaching the gap angle.
  const CShapeRecordList& arcs = *d.m_pDimShapes;
  const int built = arcs.GetSize();
  ASSERT_GE(built, 2);
  const double q = 2 * 2.5 / d.m_dRadius;
  EXPECT_EQ(arcs.GetAt(0)->m_nKind, SHAPE_ARC);
  EXPECT_NEAR(arcs.GetAt(0)->m_x2, 0.0, 1e-6);
  EXPECT_NEAR(arcs.GetAt(0)->m_y2, -q, 1e-6);
  EXPECT_NEAR(arcs.GetAt(1)->m_x2, kPi / 2, 1e-6);
  EXPECT_NEAR(arcs.GetAt(1)->m_y2, q, 1e-6);
  // The line ends lie beyond the small arc: each extension line runs from the line end plus the
  // offset (1) in to the arc minus the extension (2).
  ASSERT_EQ(d.m_pExtShapes->GetSize(), 2);
  const CPoint2D o = d.m_pExtShapes->GetOrigin();
  const CShapeRecord& first = *d.m_pExtShapes->GetAt(0);
  EXPECT_NEAR(first.m_x1 + o.x, 11.0, 1e-5);
  EXPECT_NEAR(first.m_x2 + o.x, d.m_dRadius - 2.0, 1e-5);
  // Arrowheads at the arc ends pointing back towards the arc.
  int s1 = -1, s2 = -1;
  double z1 = 0, z2 = 0, a1 = 0, a2 = 0;
  CPoint2D t1, t2;
  ASSERT_TRUE(e.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  const double h = 2.5 / d.m_dRadius / 2;
  EXPECT_EQ(s1, 0);
  EXPECT_NEAR(t1.x, d.m_dRadius, 1e-12);
  EXPECT_NEAR(a1, kPi / 2 - h, 1e-12);
  EXPECT_NEAR(t2.y, d.m_dRadius, 1e-12);
  EXPECT_NEAR(a2, h, 1e-12);
  // Inside arrowheads point away from the arc.
  CCadEntity wide;
  Make(wide, CPoint2D(40, 40), style, CPoint2D(80, 0), CPoint2D(0, 80));
  ASSERT_TRUE(wide.GetDimArrowheads(&s1, &z1, &t1, &a1, &s2, &z2, &t2, &a2));
  const double hw = 2.5 / wide.GetAngularDimData()->m_dRadius / 2;
  EXPECT_NEAR(a1, -kPi / 2 + hw, 1e-12);
  EXPECT_NEAR(a2, kPi / 2 + kPi / 2 - hw, 1e-12);
  // The extents take in the text box.
  const CExtents2D ext = e.GetExtents();
  EXPECT_LE(ext.left, d.m_pTextFrame->box.xmin);
  EXPECT_GE(ext.top, d.m_pTextFrame->box.ymax);
  // Drawing keeps the built shapes; a regeneration drops the text box.
  EXPECT_TRUE(e.DrawAngularDim(m_ctx));
  EXPECT_EQ(d.m_pDimShapes->GetSize(), built);
  e.RegenerateAngularDim();
  EXPECT_FALSE(d.m_pTextFrame);
  CCadEntity line;
  line.SetLinePath(0, 0, 1, 1);
  line.m_nKind = KIND_LINE;
  EXPECT_FALSE(line.DrawAngularDim(m_ctx));
}

TEST_F(AngularDim, CopyAndStreamRecordRoundTripByteForByte) {
  CDimStyle style;
  style.m_strName = "Mold";
  CCadEntity e(4);
  e.CreateAngularDim(CPoint2D(0, 0), CPoint2D(10, 0), CPoint2D(0, 10), CPoint2D(-5, -5), 0.0, false, "A%%d",
                     style);
  CAngularDimData& d = *e.GetAngularDimData();
  d.m_nReserved[2] = 77;
  platform::CMemoryFile file;
  e.Write(file);
  platform::CMemoryFile styleOnly;
  d.m_pStyle->Write(styleOnly, true);
  const std::vector<uint8_t>& bytes = file.GetData();
  const size_t text = 2, record = bytes.size() - styleOnly.GetData().size() - (203 + text);
  uint32_t length = 0;
  std::memcpy(&length, bytes.data() + record + 199, 4);
  EXPECT_EQ(length, text);
  double radius = 0.0, end = 0.0;
  std::memcpy(&radius, bytes.data() + record + 101, 8);
  std::memcpy(&end, bytes.data() + record + 117, 8);
  EXPECT_EQ(radius, d.m_dRadius);
  EXPECT_EQ(end, d.m_dEndAngle);
  EXPECT_EQ(bytes[record + 82], 1);
  for (const bool undo : {false, true}) {
    std::vector<uint8_t> first = bytes;
    if (undo) {
      CMioMemFile f;
      e.Write(f);
      first = f.GetData();
    }
    CMioMemFile mem(first);
    platform::CMemoryFile disk(first);
    platform::CBinaryStream& in = undo ? static_cast<platform::CBinaryStream&>(mem) : disk;
    CCadEntity r;
    ASSERT_EQ(r.Read(in, kEntityStreamVersion), 1);
    EXPECT_EQ(in.GetPosition(), first.size());
    const CAngularDimData* rd = r.GetAngularDimData();
    ASSERT_NE(rd, nullptr);
    EXPECT_EQ(rd->m_strForcedText, "A\xC2\xB0");
    EXPECT_EQ(rd->m_nReserved[2], 77u);
    EXPECT_EQ(rd->m_ptCenter.flag, 1);
    EXPECT_FALSE(rd->m_pTextFrame);
    std::vector<uint8_t> second;
    if (undo) {
      CMioMemFile f;
      r.Write(f);
      second = f.GetData();
    } else {
      platform::CMemoryFile f;
      r.Write(f);
      second = f.GetData();
    }
    EXPECT_EQ(second, first) << (undo ? "undo" : "file");
  }
  // A copy carries every stored field and the style, but no text box.
  CCadEntity c;
  c.CopyFrom(e);
  platform::CMemoryFile copied;
  c.Write(copied);
  std::vector<uint8_t> copyBytes = copied.GetData();
  std::memcpy(copyBytes.data(), bytes.data(), 4);
  EXPECT_EQ(copyBytes, bytes);
  EXPECT_FALSE(c.GetAngularDimData()->m_pTextFrame);
  // Cut short: the read fails and leaves the entity empty.
  std::vector<uint8_t> cut = bytes;
  cut.resize(record + 150);
  platform::CMemoryFile shortFile(cut);
  CCadEntity r;
  EXPECT_THROW(r.Read(shortFile, kEntityStreamVersion), platform::CFileException);
  EXPECT_EQ(r.GetType(), KIND_EMPTY);
}
