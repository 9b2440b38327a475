// The formers on the drawings: one former's outline, cross, label and handles for the editors; the
// station lines, the row of sections and the control lines of the project drawing; the sample
// project's drawing compared with the reviewed picture tests/data/render/sample_formers.png.
#include <QImage>
#include <QPainter>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "drawing/model/CustomSpline.h"
#include "drawing/model/NameTable.h"
#include "project/Ordinata.h"
#include "project/Outlines.h"
#include "shell/IniFile.h"
#include "support/GoldenImage.h"
#include "support/ProjectTestSupport.h"
#include "support/RenderFixture.h"

namespace {

using FormerDrawings = ProjectTest;
using FormersOnDrawing = ProjectTest;

// Top 80, bottom -20, half-width 40; roundings 20 x 30 above, 15 x 15 below, all control values.
void Shape(COrdinata& f, int kind = kFormerQuadrilateral) {
  // TipoOrdinata is the one value that varies between callers; the remaining measures are fixed,
  // so the expected numbers in the tests below can be worked out by hand.
  f.TipoOrdinata = kind;
  f.m_dTopY = 80;
  f.m_dBottomY = -20;
  // The height is stored beside the top and bottom and has to agree with them: 80 - (-20) = 100.
  f.m_dHeight = 100;
  f.m_dHalfWidth = 40;
  f.m_dWidestY = 30;
  // The order is upper X, upper Y, lower X, lower Y, and TipoInterpRaggio uses the same indexes.
  const double mm[4] = {20, 30, 15, 15};
  for (int k = 0; k < 4; ++k) {
    f.m_dRaggioMM[k] = mm[k];
    f.TipoInterpRaggio[k] = kInterpControl;
  }
  // Zero marks the slant and the widest point as control values too, which gives them handles;
  // tests set a non-zero value to take the handle away.
  f.InterpSlantAngle = 0;
  f.TipoInterpOffsetYPuntoRaccordo = 0;
  // The corners are derived from the measures above, so this comes last. A test that changes a
  // measure afterwards, such as SlantAngle, has to call it again if it wants corners to match.
  f.ComputeCorners();
}

// (x, y, kind) of the points; the tag must be the former's Id.
std::vector<std::tuple<double, double, int>> Handles(const CPointList& list, int id) {
  // The tuples keep the list's order, so comparing the result with a vector also checks the
  // sequence of the handles. The tag and flag are checked here for each point, which spares the
  // tests from repeating it.
  std::vector<std::tuple<double, double, int>> out;
  for (int i = 0; i < list.GetSize(); ++i) {
    const CPoint2D& p = *list.GetAt(i);
    EXPECT_EQ(p.tag, id);
    EXPECT_EQ(p.flag, 1);
    out.emplace_back(p.x, p.y, p.id);
  }
  return out;
}

// The former's entities on the layer, in drawing order.
std::vector<CCadEntity*> OwnedOn(const CRBKCurves& d, const std::string& layer, int owner) {
  // Tests index the result by position, so it must keep the order in which LiveOn returns the
  // entities.
  std::vector<CCadEntity*> out;
  for (CCadEntity* e : LiveOn(d, layer))
    if (e->m_nTagOwner == owner) out.push_back(e);
  return out;
}

// A negative colour counts the entities of that kind whatever their colour.
int CountOf(const std::vector<CCadEntity*>& list, int kind, int colour) {
  int n = 0;
  for (const CCadEntity* e : list) n += e->GetType() == kind && (colour < 0 || e->GetColor() == colour);
  return n;
}

// A new project (outlines of 1000 mm from the built-in defaults, rendered) with formers at the
// positions.
void PlaceFormers(CProgetto& p, std::initializer_list<double> positions) {
  // A failed ASSERT in a helper leaves the helper but not the test that called it, so the test
  // would go on with formers that were not placed.
  ASSERT_EQ(p.CreaCurveRenderedOutlines(0), 1);
  // Clearing first makes former i of the array the one at the i-th given position. Positions are
  // fractions of the length: 0.1 of 1000 mm stands 100 mm from the start.
  p.m_Ordinate.RemoveAll();
  for (double pos : positions) p.m_Ordinate.AddNew()->PosPerc = pos;
}

}  // namespace

// Draws one former with all its extras into a drawing that already holds an entity, then the bare
// outline in two variants.
TEST_F(FormerDrawings, OutlineCrossAndLabelForTheEditor) {
  COrdinata f;
  f.Id = 7;
  f.iColorCurvaEsterna = 4;
  Shape(f);
  ASSERT_EQ(f.BuildSection(), 1);
  // Taken from the section before drawing, so that the cross and the label are measured against
  // the former itself and not against what was drawn.
  const CExtents2D box = f.m_Section.GetExtents();

  CRBKCurves d;
  CProgetto::CreateProjectLayers(&d);
  // This point is here to be removed: the four entities expected below are the outline, the two
  // cross lines and the label, which leaves no room for it.
  d.AddNew(nullptr)->SetPoint(1, 1, 0, 0, 5.0, std::string(), 0.0);
  f.DrawOnProjectDrawing(d, 2, true, true, true);
  ASSERT_EQ(d.GetSize(), 4) << "the earlier point is gone";
  const CCadEntity& outline = *d.GetAt(0);
  EXPECT_EQ(outline.GetLayer(), FindLayer(d, kLayerFormers));
  // The outline takes its colour from iColorCurvaEsterna (4) and its owner tag from the former's
  // Id (7).
  EXPECT_EQ(std::tuple(outline.GetColor(), outline.m_nTagOwner, outline.m_nPenWidth), std::tuple(4, 7, 3));
  // One margin, a tenth of the width, serves both cross lines, so the vertical line also
  // overshoots by a share of the width and not of the height.
  const double dx = box.Width() * 0.1;
  for (int i : {1, 2}) {
    const CCadEntity& line = *d.GetAt(i);
    EXPECT_EQ(std::tuple(line.GetType(), line.GetColor(), line.m_nPenStyle, line.GetLayer()),
              std::tuple(int(KIND_LINE), 1, kPenDotted, 0));
  }
  CPoint2D a, b;
  d.GetAt(1)->GetEndPointPt(0, &a);
  d.GetAt(1)->GetEndPointPt(1, &b);
  // Y grows upwards here, so overshooting the top adds the margin and overshooting the bottom
  // subtracts it.
  EXPECT_NEAR(a.y, box.top + dx, 1e-9);
  EXPECT_NEAR(b.y, box.bottom - dx, 1e-9);
  d.GetAt(2)->GetEndPointPt(0, &a);
  EXPECT_NEAR(a.x, box.right + dx, 1e-9);
  const CCadEntity& label = *d.GetAt(3);
  ASSERT_EQ(label.GetType(), KIND_TEXT);
  // The index passed in is zero-based and the label one-based, so 2 is shown as #3.
  EXPECT_EQ(label.GetText(), " #3");
  EXPECT_EQ(label.GetColor(), 7);
  // For a box 100 high the label sits at 100 * 0.1 * 0.2 = 2 above the axis.
  EXPECT_NEAR(label.GetTextData()->m_ptInsert.y, box.Height() * 0.1 * 0.2, 1e-9);
  EXPECT_EQ(label.GetTextData()->m_nAlign, 2);

  // This call replaces the four earlier entities by a single outline, drawn in colour 7 and not in
  // the former's own colour 4. The next one adds to the drawing, which is why its outline is found
  // at index 1.
  f.DrawOutlineOnly(d, true, false, true);
  ASSERT_EQ(d.GetSize(), 1);
  EXPECT_EQ(std::tuple(d.GetAt(0)->GetColor(), d.GetAt(0)->m_nPenWidth), std::tuple(7, 2));
  f.DrawOutlineOnly(d, false, false, false);
  EXPECT_EQ(d.GetAt(1)->m_nPenWidth, 0);
}

// Works out the handle positions of a plain rectangular section by hand, then switches the sources
// of the handles off one after the other.
TEST_F(FormerDrawings, HandlePointsOfTheControlValues) {
  COrdinata f;
  f.Id = 3;
  Shape(f);
  // Shape leaves the slant as constructed. With 0 and fresh corners the sides are upright, and the
  // slant handles fall exactly on the corners of the rectangle.
  f.SlantAngle = 0;
  f.ComputeCorners();
  CPointList list;
  f.CollectHandlePoints(list, 100, 10, true);
  using H = std::tuple<double, double, int>;
  // The section is shifted by (100, 10), so its sides lie at x 60 and 140, its top at 90 and its
  // bottom at -10. The upper rounding handles are measured from the upper right corner, the lower
  // ones from the lower left. The last two are the upper left and lower right corners. The centre
  // comes first because the last argument asks for it.
  EXPECT_EQ(Handles(list, 3), (std::vector<H>{{100, 10, -3},
                                              {100 + 40 - 20, 90, 10},
                                              {140, 90 - 30, 11},
                                              {100 - 40 + 15, -10, 12},
                                              {60, -10 + 15, 13},
                                              {60, 90, 15},
                                              {140, -10, 16}}));

  // Interpolated values have no handle; a top at exactly 5.0 has no upper slant handle.
  for (int& k : f.TipoInterpRaggio) k = kInterpMillimetres;
  f.m_dTopY = 5.0;
  // The limit of 5 is strict on both sides: a top of exactly 5.0 gives no handle, while a bottom
  // just a billionth beyond -5 does.
  f.m_dBottomY = -5.0 - 1e-9;
  list.RemoveAll();
  f.CollectHandlePoints(list, 0, 0, false);
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list.GetAt(0)->id, kHandleSlantLower);
  // An interpolated slant removes the remaining handle as well, although the bottom still lies
  // beyond the limit.
  f.InterpSlantAngle = 1;
  list.RemoveAll();
  f.CollectHandlePoints(list, 0, 0, false);
  EXPECT_EQ(list.GetSize(), 0);

  // The widest point of an elliptic former only as a control value.
  COrdinata e;
  e.Id = 4;
  Shape(e, kFormerElliptic);
  list.RemoveAll();
  e.CollectHandlePoints(list, 0, 0, false);
  // Shape made the four roundings and the slant control values here too, yet an elliptic former
  // yields none of their handles. What remains is the widest point, at half-width 40 and height
  // 30.
  EXPECT_EQ(Handles(list, 4), (std::vector<H>{{40, 30, 14}}));
  e.TipoInterpOffsetYPuntoRaccordo = 2;
  list.RemoveAll();
  e.CollectHandlePoints(list, 0, 0, false);
  EXPECT_EQ(list.GetSize(), 0);
}

TEST_F(FormerDrawings, ControlPointsShowSplinePointsAndTangentHandles) {
  CDocCadData model;
  // The drawing has to be attached before the layers are created, because m_pDrawing is
  // dereferenced right after.
  model.AttachDrawing(std::string(), nullptr);
  CProgetto::CreateProjectLayers(model.m_pDrawing.get());
  CRBKCurves& d = *model.m_pDrawing;

  // Five points: tangent ends, a plain point, a tangent point, a plain point.
  COrdinata f;
  f.Id = 9;
  Shape(f);
  f.TipoRound0 = kRoundCustom;
  // Roundings and slant are made interpolated so that their handles do not mix with the spline
  // points under test.
  for (int& k : f.TipoInterpRaggio) k = kInterpMillimetres;
  f.InterpSlantAngle = 1;
  // Refills the upper spline, with the kind of the two end points as the only variable. Point i
  // lies at (10i, 2i), and the four tangent components differ, so a swapped axis or a swapped
  // tangent shows up in the expected positions.
  const auto build = [&](int endKind) {
    CCustomSpline& s = f.m_UpperSpline;
    s.RemoveAll();
    const int kinds[5] = {endKind, 2, 1, 2, endKind};
    for (int i = 0; i < 5; ++i) {
      CSplinePoint& p = *s.AddNew();
      p.m_nTipoPunto = kinds[i];
      p.m_ptAbs = CPoint2D(10.0 * i, 2.0 * i);
      p.m_dTang0X = 1.0;
      p.m_dTang0Y = 2.0;
      p.m_dTang1X = 3.0;
      p.m_dTang1Y = 4.0;
    }
  };
  // Reads the drawing afresh at each call. The owner is checked on the points of other roles too,
  // before the filter. Rounding to six decimals lets the tuples be compared exactly in spite of
  // small floating-point errors.
  const auto points = [&](int kind) {
    std::vector<std::tuple<double, double, int, uint32_t>> out;
    for (const CCadEntity* e : LiveOn(d, kLayerControlLines, KIND_POINT)) {
      EXPECT_EQ(e->m_nTagOwner, 9);
      if (e->m_nTagRole == kind) {
        CPoint2D p;
        e->GetEndPointPt(0, &p);
        out.emplace_back(std::round(p.x * 1e6) / 1e6, std::round(p.y * 1e6) / 1e6, e->m_nTagIndex,
                         e->m_crPointColor);
      }
    }
    return out;
  };
  using P = std::tuple<double, double, int, uint32_t>;

  build(kSplinePointTangent);
  f.DrawControlPoints(&model);
  // The upper spline is shown mirrored in X, so the point at (10, 2) appears at (-10, 2). Plain
  // points are blue and the inner tangent point is red; the two tangent ends get no point of their
  // own.
  EXPECT_EQ(points(17),
            (std::vector<P>{{-10, 2, 1, kHandleBlue}, {-20, 4, 2, kHandleRed}, {-30, 6, 3, kHandleBlue}}));
  // Tangent 0 from every tangent point but the last, tangent 1 from every one but the first.
  EXPECT_EQ(points(19), (std::vector<P>{{0 + 1, 0 - 2, 0, kHandleGreen}, {-20 + 1, 4 - 2, 2, kHandleGreen}}));
  // Tangent 0 is subtracted from its point and tangent 1 added, both before mirroring. For point 2
  // at (20, 4) this gives (19, 2), drawn at (-19, 2), and (23, 8), drawn at (-23, 8).
  EXPECT_EQ(points(20),
            (std::vector<P>{{-20 - 3, 4 + 4, 2, kHandleGreen}, {-40 - 3, 8 + 4, 4, kHandleGreen}}));
  const std::vector<CCadEntity*> lines = LiveOn(d, kLayerControlLines, KIND_LINE);
  // Two handles for each of the two tangents, with one line per handle.
  ASSERT_EQ(lines.size(), 4u);
  for (const CCadEntity* e : LiveOn(d, kLayerControlLines, KIND_POINT)) {
    if (e->m_nTagRole != 19 && e->m_nTagRole != 20) continue;
    // The link from a handle to its line is an entity id kept in m_nTagSub, so it can be followed
    // without searching by position.
    const CCadEntity* line = d.FindById(e->m_nTagSub);
    ASSERT_NE(line, nullptr) << "a tangent handle carries the id of its line";
    EXPECT_EQ(
        std::tuple(line->GetType(), line->GetColor(), line->m_nPenStyle, line->m_nTagRole, line->m_nTagIndex),
        std::tuple(int(KIND_LINE), 3, kPenDotted, e->m_nTagRole, e->m_nTagIndex));
    CPoint2D end;
    // End 1 of the line has to coincide with the handle; the line must therefore be drawn from the
    // spline point outwards.
    line->GetEndPointPt(1, &end);
    CPoint2D at;
    e->GetEndPointPt(0, &at);
    EXPECT_NEAR(end.x, at.x, 1e-9);
    EXPECT_NEAR(end.y, at.y, 1e-9);
  }

  // A null upper Y size: only the plain end points would show, and tangent ends show nothing.
  f.m_dRaggioMM[1] = 0.0;
  f.DrawControlPoints(&model);
  // An empty layer also shows that DrawControlPoints removes what its previous call drew.
  EXPECT_TRUE(LiveOn(d, kLayerControlLines).empty());
  build(kSplinePointPlain);
  f.DrawControlPoints(&model);
  // With a zero size the three inner points stay hidden whatever their kind, which leaves the
  // first point and the last, (40, 8) mirrored to (-40, 8).
  EXPECT_EQ(points(17), (std::vector<P>{{0, 0, 0, kHandleBlue}, {-40, 8, 4, kHandleBlue}}));
  EXPECT_EQ(LiveOn(d, kLayerControlLines).size(), 2u);

  // The section handles with their colours; the lower spline is not custom.
  f.m_dRaggioMM[1] = 30.0;
  // Once the upper rounding is a fillet, the spline points still stored in m_UpperSpline must no
  // longer be shown.
  f.TipoRound0 = kRoundFillet;
  f.InterpSlantAngle = 0;
  f.TipoInterpRaggio[2] = kInterpControl;
  f.DrawControlPoints(&model);
  const std::vector<CCadEntity*> handles = LiveOn(d, kLayerControlLines);
  // One rounding value under control gives role 12, that is 10 plus its index 2. The slant gives
  // 15 and 16, since top 80 and bottom -20 both lie beyond the limit of 5.
  ASSERT_EQ(handles.size(), 3u);
  EXPECT_EQ(std::tuple(handles[0]->m_nTagRole, handles[0]->m_crPointColor), std::tuple(12, kHandleBlue));
  EXPECT_EQ(std::tuple(handles[1]->m_nTagRole, handles[1]->m_crPointColor), std::tuple(15, kHandleOrange));
  EXPECT_EQ(std::tuple(handles[2]->m_nTagRole, handles[2]->m_crPointColor), std::tuple(16, kHandleOrange));
  // The editor draws the former about its own origin, so the reference point stored with a handle
  // is (0, 0).
  EXPECT_EQ(std::tuple(handles[0]->m_ptTag.x, handles[0]->m_ptTag.y), std::tuple(0.0, 0.0));

  // A null model has to be accepted; the check is simply that the call returns.
  f.DrawControlPoints(nullptr);
}

TEST_F(FormersOnDrawing, StationLabelsAreLiftedClearOfEarlierOnes) {
  CProgetto p(1, "");
  // The expected positions below count on this length: 0.101 of 1000 mm is 101 mm from the start
  // of the outline.
  ASSERT_EQ(p.LunghezzaMM, 1000.0);
  PlaceFormers(p, {0.100, 0.101, 0.102});
  CRBKCurves& d = *p.GetMainDrawing();
  CPoint2D start, end;
  ASSERT_EQ(GetOutlineEndPoints(d, kLayerSideUpper, start, end), 1);
  // A leftover on the control line layer, to show that drawing the stations empties that layer as
  // well.
  AddPointOn(d, kLayerControlLines, 5, 5);
  p.m_Ordinate.DrawFormerStations();
  EXPECT_TRUE(LiveOn(d, kLayerControlLines).empty());
  const std::vector<CCadEntity*> labels = LiveOn(d, kLayerFormers, KIND_TEXT);
  const std::vector<CCadEntity*> stations = LiveOn(d, kLayerFormers, KIND_CONSTRUCTION_LINE);
  ASSERT_EQ(labels.size(), 3u);
  ASSERT_EQ(stations.size(), 3u);
  for (int i = 0; i < 3; ++i) {
    const CTextData& t = *labels[i]->GetTextData();
    EXPECT_EQ(labels[i]->GetText(), " #" + std::to_string(i + 1));
    EXPECT_NEAR(t.m_ptInsert.x, start.x + 100 + i, 1e-9);
    // The labels stand 1 mm apart and would overlap, so each is raised by 40, twice the text
    // height of 20, until it is clear: 4, 44 and 84 above the outline's start.
    EXPECT_NEAR(t.m_ptInsert.y, start.y + 4 + 40 * i, 1e-9);
    EXPECT_NEAR(t.m_Style.m_fHeight, 20.0, 1e-4);
    EXPECT_EQ(std::tuple(labels[i]->m_nTagOwner, labels[i]->GetColor(), t.m_nAlign),
              std::tuple(p.m_Ordinate.GetAt(i)->Id, 7, 2));
    EXPECT_EQ(std::tuple(stations[i]->m_nTagOwner, stations[i]->m_nPenStyle),
              std::tuple(p.m_Ordinate.GetAt(i)->Id, kPenDotted));
  }

  // Far apart, every label stays at the lift.
  PlaceFormers(p, {0.1, 0.5, 0.9});
  // With 400 mm between the stations nothing overlaps, so the lift must not accumulate from one
  // label to the next.
  p.m_Ordinate.DrawFormerStations();
  for (const CCadEntity* e : LiveOn(d, kLayerFormers, KIND_TEXT))
    EXPECT_NEAR(e->GetTextData()->m_ptInsert.y, start.y + 4, 1e-9);
  EXPECT_EQ(LiveOn(d, kLayerFormers).size(), 6u) << "the earlier pass is gone";
}

TEST_F(FormersOnDrawing, SectionRowHighlightAndFormersWithoutSection) {
  CProgetto p(1, "");
  PlaceFormers(p, {0.2, 0.5, 0.51, 0.8});
  // The second argument is the index of the highlighted former, here 1; passing -1 highlights
  // none.
  ASSERT_EQ(p.RedrawFormers(1, 1), 1);
  CRBKCurves& d = *p.GetMainDrawing();
  const COrdinataArray& list = p.m_Ordinate;
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    // The tests rely on the drawing order within a former: own[0] is the section, own[1] the
    // vertical line, own[2] the centre line and own[3] the label.
    const std::vector<CCadEntity*> own = OwnedOn(d, kLayerFormers, list.GetAt(i)->Id);
    ASSERT_EQ(own.size(), 4u) << "section, vertical line, centre line, label";
    EXPECT_EQ(own[0]->m_nPenWidth, i == 1 ? 2 : 0);
    EXPECT_EQ(own[1]->m_nPenStyle, i == 1 ? 0 : kPenDotted);
    EXPECT_EQ(own[2]->m_nPenStyle, i == 1 ? 0 : kPenDotted);
    EXPECT_EQ(own[3]->GetText(), " #" + std::to_string(i + 1));
    // The centre line runs through the section's reference point.
    CPoint2D a;
    own[2]->GetEndPointPt(0, &a);
    EXPECT_NEAR(a.y, own[0]->m_ptTag.y, 1e-9);
  }
  // Former 3 stands 10 mm behind former 2: its section is raised clear of everything before it.
  const CCadEntity& second = *OwnedOn(d, kLayerFormers, list.GetAt(1)->Id)[0];
  // 0.51 is just 10 mm after 0.5 on a length of 1000 mm, far less than a section is wide, so the
  // two cannot share the row.
  const CCadEntity& third = *OwnedOn(d, kLayerFormers, list.GetAt(2)->Id)[0];
  EXPECT_GT(third.m_ptTag.y, second.m_ptTag.y);
  // Former 4 is left out because it is drawn after the third, which can only avoid what is already
  // there. The lines and labels of the first two formers count as obstacles just like their
  // sections.
  for (const CCadEntity* e : LiveOn(d, kLayerFormers))
    if (e != &third && e->m_nTagOwner != list.GetAt(2)->Id && e->m_nTagOwner != list.GetAt(3)->Id)
      EXPECT_FALSE(e->GetExtents().Intersects(third.GetExtents())) << e->GetId();
  EXPECT_NEAR(std::fabs(OwnedOn(d, kLayerFormers, list.GetAt(0)->Id)[0]->m_ptTag.y - second.m_ptTag.y), 0.0,
              1e-9)
      << "separate sections share the row";
  // Each section's handles: the centre first, at the section's reference point.
  int centres = 0;
  for (int i = 0; i < list.m_Handles.GetSize(); ++i) centres += list.m_Handles.GetAt(i)->id == kHandleCentre;
  EXPECT_EQ(centres, 4);

  // A former without a section gets nothing.
  p.m_Ordinate.GetAt(2)->m_Section.Reset(false, false);
  p.m_Ordinate.DrawFormers(-1);
  EXPECT_TRUE(OwnedOn(d, kLayerFormers, list.GetAt(2)->Id).empty());
  for (int i = 0; i < list.m_Handles.GetSize(); ++i)
    EXPECT_NE(list.m_Handles.GetAt(i)->tag, list.GetAt(2)->Id);
  // Former 2 is among those checked: its line was solid while highlighted and must be dotted again
  // after drawing with -1.
  for (int i : {0, 1, 3}) EXPECT_EQ(OwnedOn(d, kLayerFormers, list.GetAt(i)->Id)[1]->m_nPenStyle, kPenDotted);
}

TEST_F(FormersOnDrawing, ControlLinesAreCutAtTheFormersWithTheirOwnValue) {
  CProgetto p(1, "");
  CRBKCurves& d = *p.GetMainDrawing();
  // Counts what is on the layer at the time of the call, so it has to be used after
  // DrawControlLines; a colour of -1 counts them all.
  const auto lines = [&](int kind, int colour) {
    return CountOf(LiveOn(d, kLayerControlLines), kind, colour);
  };

  // Interpolated everywhere but at the ends: one fit spline per corner run, no slant lines.
  PlaceFormers(p, {0.2, 0.4, 0.6, 0.8});
  ASSERT_EQ(p.RedrawFormers(1, -1), 1);
  p.m_Ordinate.DrawControlLines();
  EXPECT_EQ(lines(KIND_SPLINE, 6), 2);
  EXPECT_EQ(lines(KIND_SPLINE, 4), 2);
  EXPECT_EQ(lines(KIND_LINE, -1), 0);
  for (const CCadEntity* e : LiveOn(d, kLayerControlLines, KIND_SPLINE)) {
    EXPECT_EQ(std::tuple(e->m_nPenWidth, e->m_nPenStyle), std::tuple(2, 0));
    // The interpolated formers in the middle do not cut the run but add a point to it, so four
    // formers give splines of four points.
    EXPECT_EQ(e->GetSplineData()->points.GetSize(), 4);
  }
  // Handles: four section handle sets, two station handles each, the ends' four radius handles.
  const std::vector<CCadEntity*> points = LiveOn(d, kLayerControlLines, KIND_POINT);
  // Roles -1 and -2 mark station handles and 0 to 3 the radius handles, numbered like m_dRaggioMM.
  // Four formers with two stations each make 8, and two ends with four radii each make 8 again.
  int stations = 0, radii = 0;
  for (const CCadEntity* e : points) {
    stations += e->m_nTagRole == -1 || e->m_nTagRole == -2;
    radii += e->m_nTagRole >= 0 && e->m_nTagRole <= 3;
  }
  EXPECT_EQ(stations, 8);
  EXPECT_EQ(radii, 8);
  // The 16 are the 8 station and 8 radius handles just counted; the rest must match m_Handles one
  // for one.
  EXPECT_EQ(static_cast<int>(points.size()), p.m_Ordinate.m_Handles.GetSize() + 16);
  // Section handles: green centres, blue rounding ends, each referring to its section's centre.
  CPoint2D centre(0, 0);
  int sectionHandles = 0;
  for (const CCadEntity* e : points) {
    if (e->m_nTagRole != kHandleCentre && e->m_nTagRole < kHandleUpperX) continue;
    ++sectionHandles;
    CPoint2D at;
    e->GetEndPointPt(0, &at);
    if (e->m_nTagRole == kHandleCentre) centre = at;
    const bool slant = e->m_nTagRole == kHandleSlantUpper || e->m_nTagRole == kHandleSlantLower;
    EXPECT_EQ(e->m_crPointColor, e->m_nTagRole == kHandleCentre ? kHandleGreen
                                 : slant                        ? kHandleOrange
                                                                : kHandleBlue);
    EXPECT_NEAR(e->m_ptTag.x, centre.x, 1e-9);
    EXPECT_NEAR(e->m_ptTag.y, centre.y, 1e-9);
  }
  EXPECT_EQ(sectionHandles, p.m_Ordinate.m_Handles.GetSize());
  // Four centres plus six handles at each of the two end formers: 4 + 12 = 16.
  EXPECT_EQ(sectionHandles, 4 + 2 * 6) << "centres, and the ends' four rounding and two slant handles";

  // A trailing interpolated value leaves its run undrawn.
  p.m_Ordinate.GetAt(3)->TipoInterpRaggio[1] = kInterpMillimetres;
  p.m_Ordinate.DrawControlLines();
  EXPECT_EQ(lines(KIND_SPLINE, 6), 1);
  EXPECT_EQ(lines(KIND_SPLINE, 4), 2);

  // Two formers: one line per run.
  PlaceFormers(p, {0.3, 0.7});
  ASSERT_EQ(p.RedrawFormers(1, -1), 1);
  p.m_Ordinate.DrawControlLines();
  // A run of two points becomes a plain line, since a fit spline needs more than two here.
  EXPECT_EQ(lines(KIND_LINE, 6), 2);
  EXPECT_EQ(lines(KIND_LINE, 4), 2);
  EXPECT_EQ(lines(KIND_SPLINE, -1), 0);

  // Slants within 1e-7 of 0 draw no slant line; a real slant draws both, dotted and thin.
  for (double slant : {5e-8, -5e-8, 3.0}) {
    SCOPED_TRACE(slant);
    for (int i = 0; i < 2; ++i) p.m_Ordinate.GetAt(i)->SlantAngle = slant;
    // The slant is an input of the section, so the formers are recomputed before the control lines
    // are drawn again.
    ASSERT_EQ(p.RedrawFormers(1, -1), 1);
    p.m_Ordinate.DrawControlLines();
    int slantLines = 0;
    for (const CCadEntity* e : LiveOn(d, kLayerControlLines, KIND_LINE))
      if (e->m_nPenWidth == 0) {
        ++slantLines;
        EXPECT_EQ(e->m_nPenStyle, kPenDotted);
      }
    EXPECT_EQ(slantLines, slant > 1.0 ? 2 : 0);
  }
}

TEST_F(FormersOnDrawing, FlushControlLineKeepsTheLastPoint) {
  CRBKCurves d;
  CProgetto::CreateProjectLayers(&d);
  CPointList run;
  run.AddXY(0, 0, 1);
  // One point is too few for a curve, but it must stay in the run as its start.
  FlushControlLine(d, run, 6, 6, 2, 0);
  EXPECT_EQ(d.GetSize(), 0);
  // Adds (10, 1) and (20, 4). Together with the kept first point they make three, which is why a
  // spline and not a line is expected.
  for (double x : {10.0, 20.0}) run.AddXY(x, x * x / 100, 1);
  FlushControlLine(d, run, 6, 6, 2, 0);
  ASSERT_EQ(d.GetSize(), 1);
  EXPECT_EQ(std::tuple(int(d.GetAt(0)->GetType()), int(d.GetAt(0)->GetLayer()), int(d.GetAt(0)->GetColor())),
            std::tuple(int(KIND_SPLINE), 6, 6));
  // The last point is kept so that the next run starts where this curve ended and the two join at
  // the former.
  ASSERT_EQ(run.GetSize(), 1);
  EXPECT_EQ(run.GetAt(0)->x, 20.0);
  // Coincident points make no curve and leave nothing behind.
  run.AddXY(20, 4, 1);
  run.AddXY(20, 4, 1);
  // The run now holds (20, 4) three times. The flush must reduce it to one point even though it
  // draws nothing.
  FlushControlLine(d, run, 6, 6, 2, 0);
  EXPECT_EQ(d.GetSize(), 1);
  EXPECT_EQ(run.GetSize(), 1);
}

TEST_F(FormersOnDrawing, SampleProjectDrawingMatchesTheReviewedPicture) {
  CProgetto p(0, UnpackSampleProject());
  ASSERT_GE(p.m_Ordinate.GetSize(), 2);
  CRBKCurves& d = *p.GetMainDrawing();
  ASSERT_EQ(p.CreaCurveRenderedOutlines(0), 1);
  ASSERT_EQ(p.RedrawFormers(1, 4), 1);
  p.m_Ordinate.DrawControlLines();
  EXPECT_EQ(static_cast<int>(LiveOn(d, kLayerFormers, KIND_TEXT).size()), p.m_Ordinate.GetSize());
  EXPECT_FALSE(LiveOn(d, kLayerControlLines).empty());

  CExtents2D window;
  d.GetExtents(window, false);
  window.Inflate(20, 20);
  const double scale = 0.5;
  // The picture's size follows from the extents at two drawing units per pixel, so a change in the
  // extents alters the size as well as the content.
  const int width = static_cast<int>(window.Width() * scale),
            height = static_cast<int>(window.Height() * scale);
  QImage image(width, height, QImage::Format_RGB32);
  image.fill(Qt::white);
  CWorldToPixel map;
  map.scaleX = scale;
  // The drawing's Y grows upwards and the image's rows downwards, hence the negative scale with
  // the origin at the upper left.
  map.scaleY = -scale;
  map.originX = window.left;
  map.originY = window.top;
  TestPalette palette;
  QPainter painter(&image);
  CRenderContext ctx;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &map;
  ctx.m_pPalette = &palette;
  ctx.m_pVisibleExtents = &window;
  ctx.m_pHatchStyles = d.GetHatchStyleTable();
  ctx.m_pLinetypes = d.GetLinetypeTable();
  ASSERT_EQ(ctx.BeginDraw(), 1);
  ctx.m_pLayers = d.GetLayerTable();
  for (int i = 0; i < d.GetSize(); ++i) d.GetAt(i)->Draw(ctx);
  ctx.EndDraw();
  // The painter has to finish with the image before it is compared.
  painter.end();
  ExpectMatchesGolden(image, "sample_formers");

  // The saved drawing holds nothing of the regenerated former layers.
  ASSERT_EQ(p.SaveMainDraw(1), 1);
  // The file is read back into a separate document, so the checks see what was written and not the
  // drawing still in memory.
  CDocCadData saved;
  ASSERT_EQ(saved.Open(p.GetMainDrawPath(1), true, false), 1);
  EXPECT_TRUE(LiveOn(*saved.m_pDrawing, kLayerFormers).empty());
  EXPECT_TRUE(LiveOn(*saved.m_pDrawing, kLayerControlLines).empty());
  // The outline must have survived; without this check an empty file would pass the two before it.
  EXPECT_FALSE(LiveOn(*saved.m_pDrawing, kLayerSideUpper).empty());
}

// Drawing the formers never changes the model: with the length and an offset left stale since the
// last recompute, the settings the project writes and every former's measures stay as they were,
// and the sections stand at the stations of that recompute.
TEST_F(FormersOnDrawing, DrawingChangesNoFormer) {
  CProgetto p(1, "");
  PlaceFormers(p, {0.2, 0.5, 0.8});
  COrdinata& elliptic = *p.m_Ordinate.GetAt(1);
  elliptic.TipoOrdinata = kFormerElliptic;
  elliptic.TipoInterpOffsetYPuntoRaccordo = 0;
  ASSERT_EQ(p.RedrawFormers(1, -1), 1);
  // Both values are changed without a recompute. If drawing recomputed anything, the station at
  // 0.5 would move from 500 to 600 mm and the ellipse would change too.
  p.LunghezzaMM = 1200.0;
  elliptic.OffsetYPuntoRaccordoPerc = 5.0;

  const std::string ini = m_temp.File("Model.ini");
  // Takes a snapshot of the model: the bytes of the written settings and the measures as exact
  // doubles. The file is removed first so that it holds just what this call writes. The size of
  // the messages is included to catch drawing that adds to them.
  const auto model = [&] {
    std::remove(ini.c_str());
    p.WriteSettings(CIniFile(ini));
    std::vector<double> v;
    for (int i = 0; i < p.m_Ordinate.GetSize(); ++i) {
      const COrdinata& f = *p.m_Ordinate.GetAt(i);
      v.insert(v.end(), {f.m_dStationX, f.m_dTopY, f.m_dBottomY, f.m_dHalfWidth, f.m_dHeight, f.m_dWidestY,
                         f.m_dUpperHalfWidth, f.m_dLowerHalfWidth, f.m_dEllipseRx, f.m_dEllipseUpperRy,
                         f.m_dEllipseLowerRy, double(f.m_strMessages.size())});
      for (int k = 0; k < f.m_Corners.GetSize(); ++k)
        v.insert(v.end(), {f.m_Corners.GetAt(k)->x, f.m_Corners.GetAt(k)->y});
    }
    return std::pair(testsupport::ReadBytes(ini), v);
  };
  const auto before = model();
  // Guards the comparisons below, which would also hold between two empty files.
  ASSERT_FALSE(before.first.empty());
  p.m_Ordinate.DrawFormers(1);
  p.m_Ordinate.DrawControlLines();
  const auto drawn = model();
  p.m_Ordinate.DrawFormerStations();
  EXPECT_EQ(model(), before);
  EXPECT_EQ(drawn, before);

  CRBKCurves& d = *p.GetMainDrawing();
  CPoint2D start, end;
  ASSERT_EQ(GetOutlineEndPoints(d, kLayerSideUpper, start, end), 1);
  // The station pass draws on the same layer, so the sections are drawn again to make own[0] the
  // section.
  p.m_Ordinate.DrawFormers(1);
  const std::vector<CCadEntity*> own = OwnedOn(d, kLayerFormers, elliptic.Id);
  ASSERT_FALSE(own.empty());
  // 500 is 0.5 of the old length of 1000 mm; the stale 1200 would give 600.
  EXPECT_NEAR(own[0]->m_ptTag.x, start.x + 500.0, 1e-9);
}
