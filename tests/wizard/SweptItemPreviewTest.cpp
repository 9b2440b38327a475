// The fairing and slot previews on the sample project: the four BuildSlotPreview variants, the
// fairing views, the former numbers stepping down, the frame and the plan image offset.
#include <gtest/gtest.h>

#include "SweptItemTestSupport.h"
#include "documents/DocCadData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/SweptItemPreview.h"

namespace {

// Gives each test a newly unpacked project with its items committed, so a test may overwrite
// stations, profiles or image offsets without affecting the others. The tests build a view with
// BuildItemPreview and then read the resulting drawing back, either through Count or by walking
// the entities.
class SweptItemPreview : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(0, UnpackSampleProject());
    CommitSampleItems(*m_project);
  }

  // Tallies of one drawing. The points keep drawing order, so tests can compare them by index.
  struct SCounts {
    int regions = 0, highlighted = 0, lines = 0, dottedLines = 0, texts = 0;
    std::vector<CPoint2D> points;
  };
  // Tallies overlap: the fill colour is tested apart from the type, so a highlighted region adds
  // to both regions and highlighted. The colour check on points is an EXPECT because a fatal
  // ASSERT cannot be used in a function that returns a value.
  static SCounts Count(CItemPreviewView& view) {
    SCounts c;
    CRBKCurves& d = view.m_pDocument->GetDrawing();
    for (int i = 0; i < d.GetSize(); ++i) {
      const CCadEntity& e = *d.GetAt(i);
      if (e.GetType() == KIND_REGION) ++c.regions;
      if (e.GetRegionFillColor() == 1) ++c.highlighted;
      // Pen style 2 counts as dotted; a line with another style goes to the plain tally.
      if (e.GetType() == KIND_LINE) ++(e.m_nPenStyle == 2 ? c.dottedLines : c.lines);
      if (e.GetType() == KIND_TEXT) ++c.texts;
      if (e.GetType() == KIND_POINT) {
        EXPECT_EQ(e.GetColor(), 5);
        const CExtents2D box = e.GetExtents();
        c.points.emplace_back(box.left, box.bottom);
      }
    }
    return c;
  }
  // Number of outline entities expected at the front of a drawing: left and right halves for the
  // top view, upper and lower for the side view. The last outline copy therefore sits at this
  // count minus one.
  int OutlineEntities(bool top) const {
    const CProgetto& p = *m_project;
    return top ? p.m_TopLeft.GetSize() + p.m_TopRight.GetSize()
               : p.m_SideUpper.GetSize() + p.m_SideLower.GetSize();
  }

  std::unique_ptr<CProgetto> m_project;
};

}  // namespace

TEST_F(SweptItemPreview, TheFourSlotVariants) {
  CProgetto& p = *m_project;
  const int formers = p.m_Ordinate.GetSize();
  ASSERT_GT(formers, 3);
  // The side view cases expect exactly one canopy outline, which holds only with a single valid
  // canopy slot.
  ASSERT_EQ(p.m_CanopySlots.GetSize(), 1);
  ASSERT_EQ(p.m_CanopySlots.GetAt(0)->isValid, 1);
  const CSectionProfile& wing = p.m_WingSlots.GetAt(0)->m_Profile;
  const CSectionProfile& fin = p.m_RudderSlots.GetAt(0)->m_Profile;
  // Each stored slot is expected to give one region, so both must be computed beforehand.
  ASSERT_TRUE(wing.geometryBuilt && fin.geometryBuilt);
  // Stands for a dialog's record: it is handed to the preview by pointer and never added to the
  // project's list.
  CWingSlot newWing;
  SetItemValues(newWing, GetNewItemValues(ESweptItemKind::wingSlot, p));
  ASSERT_EQ(newWing.BuildGeometry(p), 1);
  CRudderSlot newFin;
  SetItemValues(newFin, GetNewItemValues(ESweptItemKind::rudderSlot, p));
  newFin.m_Profile.TipoProfilo = kProfileAirfoil;  // no airfoil points: never computed

  struct Case {
    const char* what;
    SItemPreviewHost host;
    bool top;
    // Expected entity counts; canopy is 1 in the side view cases and 0 in the top view ones.
    int canopy, regions, highlighted;
    std::vector<CPoint2D> points;
  };
  // Host values are kind, top view, selected index, dialog record and index being edited, with -1
  // for none. A new wing record adds to the stored slot, giving 1 + 1 = 2 regions, while editing
  // index 0 replaces the stored slot and leaves 1. The uncomputed fin adds no region, so only the
  // stored one is counted, yet its point is still expected.
  const Case cases[] = {
      {"wing page", {ESweptItemKind::wingSlot, false, 0, nullptr, -1}, false, 1, 1, 1, {wing.PosNasoMM}},
      {"rudder page, none selected",
       {ESweptItemKind::rudderSlot, true, -1, nullptr, -1},
       true,
       0,
       1,
       0,
       {{fin.PosNasoMM.x, 0.0}}},
      {"wing dialog, new",
       {ESweptItemKind::wingSlot, false, -1, &newWing, -1},
       false,
       1,
       2,
       1,
       {newWing.m_Profile.PosNasoMM}},
      {"wing dialog, editing 0",
       {ESweptItemKind::wingSlot, false, -1, p.m_WingSlots.GetAt(0), 0},
       false,
       1,
       1,
       1,
       {wing.PosNasoMM}},
      // The rudder dialog's point stands after the formers whether its record is computed or not.
      {"rudder dialog, uncomputed",
       {ESweptItemKind::rudderSlot, true, -1, &newFin, -1},
       true,
       0,
       1,
       0,
       {{newFin.m_Profile.PosNasoMM.x, 0.0}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A new view per case, because a view that is already built keeps its frame.
    CItemPreviewView view;
    BuildItemPreview(p, view, c.host);
    const SCounts n = Count(view);
    // Outline copies, the canopy slot's outline, item regions and points, then the axis and one line
    // and number per former.
    EXPECT_EQ(view.m_pDocument->GetDrawing().GetSize(),
              OutlineEntities(c.top) + c.canopy + c.regions + int(c.points.size()) + 1 + 2 * formers);
    EXPECT_EQ(n.regions, c.regions);
    EXPECT_EQ(n.highlighted, c.highlighted);
    // The axis is dotted too, hence one more than the formers.
    EXPECT_EQ(n.dottedLines, 1 + formers);
    EXPECT_EQ(n.texts, formers);
    // Fatal, since the loop below indexes both lists by the same i.
    ASSERT_EQ(n.points.size(), c.points.size());
    for (size_t i = 0; i < c.points.size(); ++i) {
      EXPECT_NEAR(n.points[i].x, c.points[i].x, 1e-9);
      EXPECT_NEAR(n.points[i].y, c.points[i].y, 1e-9);
    }
    CRBKCurves& d = view.m_pDocument->GetDrawing();
    EXPECT_EQ(d.GetAt(0)->GetColor(), 5) << "outlines first, in colour 5";
    EXPECT_EQ(d.GetAt(OutlineEntities(c.top) - 1)->GetColor(), 5);
    EXPECT_FALSE(view.m_state.background);
  }
  EXPECT_EQ(p.m_WingSlots.GetSize(), 1) << "the project's lists are never changed";
}

TEST_F(SweptItemPreview, CrowdedFormerNumbersStepDownAndLinesEndAtTheFrameTop) {
  CProgetto& p = *m_project;
  ASSERT_GE(p.m_Ordinate.GetSize(), 4);
  const double stations[] = {100.0, 101.0, 102.5, 300.0};
  // Gaps of 1 and 1.5 are far below the tick of 10, so the second and third numbers must step
  // down; the gap of 197.5 before the fourth lets it return to the base.
  for (int k = 0; k < 4; ++k) p.m_Ordinate.GetAt(k)->m_dStationX = stations[k];
  // Remaining formers go to 800, 900 and so on, clear of the four under test and of each other.
  for (int k = 4; k < p.m_Ordinate.GetSize(); ++k) p.m_Ordinate.GetAt(k)->m_dStationX = 400.0 + 100.0 * k;
  CItemPreviewView view;
  // Marks the frame as already taken, so the build uses the extents set here instead of working
  // out its own.
  view.m_state.built = 1;
  view.m_state.extents.Set(0.0, -50.0, 500.0, 50.0);  // tick = max(0.02 * 500, 0.05 * 100) = 10
  BuildItemPreview(p, view, {ESweptItemKind::wingSlot, false, -1, nullptr, -1});
  CRBKCurves& d = view.m_pDocument->GetDrawing();
  std::vector<std::pair<double, double>> lines;  // x, lower end, of the former lines
  for (int i = 0; i < d.GetSize(); ++i) {
    const CCadEntity& e = *d.GetAt(i);
    const CExtents2D box = e.GetExtents();
    // The zero width test leaves out the axis, which is dotted as well but horizontal.
    if (e.GetType() == KIND_LINE && e.m_nPenStyle == 2 && box.Width() < 1e-9) {
      EXPECT_NEAR(box.top, 50.0, 1e-9);
      EXPECT_EQ(e.GetColor(), 1);
      lines.emplace_back(box.left, box.bottom);
    }
  }
  ASSERT_GE(lines.size(), 4u);
  // The base is one tick under the frame bottom, -50 - 10 = -60, and each crowded follower goes
  // one tick lower, to -70 and then -80.
  EXPECT_EQ(lines[0], std::pair(100.0, -60.0));
  EXPECT_EQ(lines[1], std::pair(101.0, -70.0));
  EXPECT_EQ(lines[2], std::pair(102.5, -80.0));
  EXPECT_EQ(lines[3], std::pair(300.0, -60.0)) << "far from its predecessor: back to the base";
}

TEST_F(SweptItemPreview, ThePlanImageOffsetMovesTheDrawingNotTheReadout) {
  CProgetto& p = *m_project;
  // A raster file name is what turns the background on here; clearing it further down turns it off
  // again.
  p.m_pDocCadData->m_Raster.m_strRasterFile = m_temp.File("FullView.gif");
  // Three different values, so that mixing up x with y, or the side offset with the top one, would
  // fail.
  p.x1ImmagineFullMM = 12.0;
  p.yImmagineFullSideMM = 34.0;
  p.yImmagineFullTopMM = 56.0;
  // Shared by both passes and the final plain view, so the last checks prove that the fixed view
  // and origin are reset and not left over.
  CChildCadViewer viewer;
  for (const bool top : {false, true}) {
    SCOPED_TRACE(top);
    CItemPreviewView view;
    BuildItemPreview(p, view,
                     {top ? ESweptItemKind::rudderSlot : ESweptItemKind::wingSlot, top, 0, nullptr, -1});
    ASSERT_TRUE(view.m_state.background);
    const double dy = top ? 56.0 : 34.0;
    EXPECT_EQ(std::pair(view.m_state.offsetX, view.m_state.offsetY), std::pair(12.0, dy));
    // The axis from (0, 0) now starts at the offset; the frame was taken before the move.
    CRBKCurves& d = view.m_pDocument->GetDrawing();
    // Without this flag the test would pass even if no entity matched the axis.
    bool axis = false;
    for (int i = 0; i < d.GetSize(); ++i) {
      const CExtents2D b = d.GetAt(i)->GetExtents();
      // The axis is recognised by its shape: horizontal and as long as LunghezzaMM.
      if (d.GetAt(i)->GetType() == KIND_LINE && b.Height() < 1e-9 &&
          std::abs(b.Width() - p.LunghezzaMM) < 1e-9) {
        EXPECT_NEAR(b.left, 12.0, 1e-9);
        EXPECT_NEAR(b.bottom, dy, 1e-9);
        axis = true;
      }
    }
    EXPECT_TRUE(axis);
    EXPECT_LE(view.m_state.extents.left, 0.0);
    ShowItemPreview(viewer, view);
    EXPECT_EQ(viewer.m_bFixedView, 1);
    EXPECT_EQ(std::pair(viewer.m_dOriginX, viewer.m_dOriginY), std::pair(12.0, dy));
    // The viewer's fixed rectangle is the unmoved frame shifted by the image offset and then
    // enlarged by 5 percent.
    CExtents2D expected = view.m_state.extents;
    expected.Offset(12.0, dy);
    expected.InflatePercent(5.0);
    EXPECT_DOUBLE_EQ(viewer.m_rcFixed.left, expected.left);
    EXPECT_DOUBLE_EQ(viewer.m_rcFixed.top, expected.top);
    // A second build keeps the frame although a new item lies far outside it.
    const CExtents2D frame = view.m_state.extents;
    // Geometry is rebuilt after the nose moves so that the region follows it. Only the right edge
    // is compared below, as the shift is towards positive x.
    p.m_WingSlots.GetAt(0)->m_Profile.PosNasoMM.x += 5000.0;
    p.m_WingSlots.GetAt(0)->BuildGeometry(p);
    BuildItemPreview(p, view, {ESweptItemKind::wingSlot, top, 0, nullptr, -1});
    EXPECT_EQ(view.m_state.extents.right, frame.right);
    // Puts the slot back for the next pass and for the plain view, which use the same project.
    p.m_WingSlots.GetAt(0)->m_Profile.PosNasoMM.x -= 5000.0;
    p.m_WingSlots.GetAt(0)->BuildGeometry(p);
  }
  p.m_pDocCadData->m_Raster.m_strRasterFile.clear();
  CItemPreviewView plain;
  BuildItemPreview(p, plain, {ESweptItemKind::wingSlot, false, 0, nullptr, -1});
  ShowItemPreview(viewer, plain);
  EXPECT_EQ(viewer.m_bFixedView, 0);
  EXPECT_EQ(std::pair(viewer.m_dOriginX, viewer.m_dOriginY), std::pair(0.0, 0.0));
}

TEST_F(SweptItemPreview, FairingViewsDrawPartsInTheirOwnViewAndTheTopFrameLeavesFairingsOut) {
  CProgetto& p = *m_project;
  CWingFairing& wing = *p.m_WingFairings.GetAt(0);
  // Spreads the fairing wide enough for its top outline to pass the frame, which the comparison of
  // top edges below depends on; it must be set before the geometry is built.
  wing.DistanzaFraSemialiMM = 2000.0;
  ASSERT_EQ(wing.BuildGeometry(p), 1);
  CItemPreviewView side, top;
  BuildItemPreview(p, side, {ESweptItemKind::wingFairing, false, 0, nullptr, -1});
  BuildItemPreview(p, top, {ESweptItemKind::wingFairing, true, 0, nullptr, -1});
  const SCounts s = Count(side), t = Count(top);
  EXPECT_EQ(s.highlighted, 1);
  EXPECT_EQ(t.highlighted, 1);
  // With no parts, the region count below could not show that the side view draws them.
  ASSERT_GT(wing.PartiAgg.GetSize(), 0);
  EXPECT_EQ(s.regions, 1 + wing.PartiAgg.GetSize()) << "the fairing and its parts";
  EXPECT_EQ(t.regions, 1) << "no canopy slots and no parts in the wing fairing's top view";
  EXPECT_TRUE(s.points.empty() && t.points.empty()) << "pages draw no nose points for fairings";
  EXPECT_LT(top.m_state.extents.top, wing.m_Outline.GetExtents().top)
      << "the top frame is taken before the fairings";
  // Unlike the top view, the side frame has to reach at least as high as the fairing's profile.
  EXPECT_GE(side.m_state.extents.top, wing.m_Profile.m_Region.GetExtents().top);

  // The rudder dialog marks its nose in the side view after the formers, and at (x, 0) on top.
  CRudderFairing record;
  SetItemValues(record, GetNewItemValues(ESweptItemKind::rudderFairing, p));
  ASSERT_EQ(record.BuildGeometry(p), 1);
  const CPoint2D nose = record.m_Profile.PosNasoMM;
  CItemPreviewView rs, rt;
  // Index -1 with a record is the dialog case: no stored fairing is selected, so the single
  // highlighted region expected below comes from the record.
  BuildItemPreview(p, rs, {ESweptItemKind::rudderFairing, false, -1, &record, -1});
  BuildItemPreview(p, rt, {ESweptItemKind::rudderFairing, true, -1, &record, -1});
  const SCounts a = Count(rs), b = Count(rt);
  ASSERT_EQ(a.points.size(), 1u);
  EXPECT_EQ(std::pair(a.points[0].x, a.points[0].y), std::pair(nose.x, nose.y));
  ASSERT_EQ(b.points.size(), 1u);
  EXPECT_EQ(std::pair(b.points[0].x, b.points[0].y), std::pair(nose.x, 0.0));
  EXPECT_EQ(a.highlighted, 1);
  EXPECT_EQ(b.highlighted, 1);
}
