// The preview drawings of the canopy slot and STL element pages, built headless: the formers'
// marks and their stepped labels, the fuselage axis, the highlighted slot with its corners, the
// element regions of either view and the extents kept from the first build.
#include <gtest/gtest.h>

#include <algorithm>
#include <tuple>

#include "documents/DocCadData.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/Linetype.h"
#include "drawing/tables/TableLibraries.h"
#include "support/GoldenImage.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ItemPreview.h"

namespace {

using ItemPreview = ProjectTest;

std::vector<const CCadEntity*> OfKind(const CRBKCurves& d, int kind) {
  std::vector<const CCadEntity*> out;
  for (int i = 0; i < d.GetSize(); ++i)
    if (!d.GetAt(i)->IsDeleted() && d.GetAt(i)->GetType() == kind) out.push_back(d.GetAt(i));
  return out;
}

CPoint2D End(const CCadEntity& e, int end) {
  CPoint2D p;
  EXPECT_TRUE(e.GetEndPointPt(end, &p));
  return p;
}

// The axis: the one line lying on y = 0 from the nose.
const CCadEntity* FindAxis(const CRBKCurves& d) {
  for (const CCadEntity* e : OfKind(d, KIND_LINE))
    if (End(*e, 0).y == 0.0 && End(*e, 1).y == 0.0) return e;
  return nullptr;
}

// The linetype library as start-up loads it from the install folder, put back at the end.
class LinetypeLibraryScope {
 public:
  LinetypeLibraryScope() {
    m_saved.CopyFrom(g_LinetypeLibrary);
    g_LinetypeLibrary.LoadFolder(testsupport::InstallFolder() + "/LinePatterns/");
  }
  ~LinetypeLibraryScope() { g_LinetypeLibrary.CopyFrom(m_saved); }
  LinetypeLibraryScope(const LinetypeLibraryScope&) = delete;
  LinetypeLibraryScope& operator=(const LinetypeLibraryScope&) = delete;

 private:
  CLinetypeTable m_saved;
};

}  // namespace

TEST_F(ItemPreview, CloseFormersStepTheirLabelsDownOneHeightEach) {
  COrdinataArray formers;
  for (double x : {100.0, 101.0, 101.5, 300.0, 301.0}) formers.AddNew()->m_dStationX = x;
  CRBKCurves d;
  CExtents2D e;
  e.Set(0, -40, 1000, 60);
  const double h = 10.0;
  AddFormerMarks(d, formers, e, h, EDottedLine::linetype);
  const auto lines = OfKind(d, KIND_LINE);
  const auto texts = OfKind(d, KIND_TEXT);
  ASSERT_EQ(lines.size(), 5u);
  ASSERT_EQ(texts.size(), 5u);
  const double expected[] = {-50, -60, -70, -50, -60};
  for (size_t i = 0; i < 5; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(texts[i]->GetText(), std::to_string(i + 1));
    EXPECT_NEAR(texts[i]->GetExtents().Height(), h, h * 0.5) << "laid out at the label height";
    const CPoint2D at = texts[i]->GetTextData()->m_ptInsert;
    EXPECT_EQ(std::tuple(at.x, at.y),
              std::tuple(formers.GetAt(static_cast<int>(i))->m_dStationX, expected[i]));
    EXPECT_EQ(End(*lines[i], 0).y, 60.0);
    EXPECT_EQ(End(*lines[i], 1).y, expected[i]);
    EXPECT_EQ(lines[i]->GetColor(), 1);
    EXPECT_EQ(lines[i]->m_nLinetype, 2);
    EXPECT_EQ(lines[i]->m_nPenStyle, 0);
  }
  CRBKCurves dotted;
  AddFormerMarks(dotted, formers, e, h, EDottedLine::penStyle);
  EXPECT_EQ(OfKind(dotted, KIND_LINE)[0]->m_nPenStyle, 2);
  EXPECT_DOUBLE_EQ(GetPreviewLabelHeight(e), 20.0) << "1000 x 0.02 beats 100 x 0.05";
  e.Set(0, 0, 100, 100);
  EXPECT_DOUBLE_EQ(GetPreviewLabelHeight(e), 5.0);
}

TEST_F(ItemPreview, CanopyPreviewOfTheSample) {
  LinetypeLibraryScope library;
  CProgetto p(0, UnpackSampleProject());
  ASSERT_EQ(p.m_CanopySlots.GetSize(), 1);
  ASSERT_EQ(p.BuildModelUpToStage(0), 1);
  CCanopySlot& slot = *p.m_CanopySlots.GetAt(0);
  ASSERT_EQ(slot.Compute(p), 1);
  p.m_CanopySlots.AddCopy(slot);
  p.m_CanopySlots.GetAt(1)->m_Outline.SetColor(3);
  CDocCadData doc;
  CPreviewViewState state;
  CCanopyPreviewItems items;
  items.highlightIndex = 0;
  BuildCanopyPreview(p, doc, state, items);
  const CRBKCurves& d = doc.GetDrawing();
  EXPECT_EQ(state.built, 1);
  EXPECT_EQ(state.background, 0);
  const int outlines = p.m_SideUpper.GetSize() + p.m_SideLower.GetSize();
  for (int i = 0; i < outlines; ++i) EXPECT_EQ(d.GetAt(i)->GetColor(), 5) << i;
  // The selected slot in red, the other in its own colour.
  EXPECT_EQ(d.GetAt(outlines)->GetColor(), 1);
  const auto points = OfKind(d, KIND_POINT);
  ASSERT_EQ(points.size(), 2u);
  for (const CCadEntity* e : points) EXPECT_EQ(e->GetColor(), 5);
  EXPECT_EQ(std::tuple(End(*points[0], 0).x, End(*points[0], 0).y),
            std::tuple(slot.PFrontMM.x, slot.PFrontMM.y));
  EXPECT_EQ(std::tuple(End(*points[1], 0).x, End(*points[1], 0).y),
            std::tuple(slot.PRearMM.x, slot.PRearMM.y));
  EXPECT_EQ(d.GetAt(outlines + 3)->GetColor(), 3);
  const CCadEntity* axis = FindAxis(d);
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(End(*axis, 1).x, p.LunghezzaMM);
  EXPECT_EQ(std::tuple(axis->GetColor(), axis->m_nLinetype), std::tuple(int16_t{1}, int16_t{2}));
  // The preview's own table holds that linetype, so the marks are drawn broken, not solid.
  const CLinetypeDef* dotted = d.GetLinetypeTable()->GetAt(axis->m_nLinetype);
  ASSERT_NE(dotted, nullptr);
  EXPECT_GT(dotted->m_dPatternLength, 0.0);
  // Scaled so that a pattern spans a hundredth of the preview: visible dots, not a solid line.
  const double size =
      std::max(state.extents.right - state.extents.left, state.extents.top - state.extents.bottom);
  EXPECT_NEAR(axis->m_fLinetypeScale * dotted->m_dPatternLength * dotted->m_dScale, size / 100.0,
              size * 1e-6);
  for (int i = 0; i < outlines; ++i) EXPECT_EQ(d.GetAt(i)->m_fLinetypeScale, 1.0f) << i;
  EXPECT_EQ(OfKind(d, KIND_TEXT).size(), static_cast<size_t>(p.m_Ordinate.GetSize()));

  // Later builds keep the first build's extents; a dialog's working record draws its corners
  // even when its shape is not valid, and the slot it modifies is left out.
  const CExtents2D first = state.extents;
  CCanopySlot working;
  working.PFrontMM = CPoint2D(5000, 0);
  working.PRearMM = CPoint2D(5100, 0);
  items = CCanopyPreviewItems();
  items.skipIndex = 1;
  items.working = &working;
  BuildCanopyPreview(p, doc, state, items);
  EXPECT_EQ(std::tuple(state.extents.left, state.extents.right), std::tuple(first.left, first.right));
  EXPECT_EQ(OfKind(d, KIND_POINT).size(), 2u);
  EXPECT_EQ(d.GetAt(outlines)->GetColor(), slot.m_Outline.GetColor()) << "no highlight in the dialog";
  EXPECT_EQ(d.GetAt(outlines + 1)->GetType(), KIND_POINT) << "slot 1 left out, the invalid shape too";
}

TEST_F(ItemPreview, ElementRegionsInBothViewsWithTheMirroredCopyOnTop) {
  CProgetto p(0, UnpackSampleProject());
  p.m_StlElementsA.RemoveAll();
  p.m_StlElementsB.RemoveAll();
  for (int i = 0; i < 2; ++i) {
    CStlElement& element = p.m_StlElementsB.AddNew();
    meshtest::AddBox(element.stl.GetSolids().AddNew().triangles, 200 + 100 * i, 250 + 100 * i, 10, 30, 0, 20);
    element.APPLY_MIRROR_Y = i;
    element.BuildViewCurves(p);
    ASSERT_EQ(element.sideView.GetType(), KIND_REGION);
    ASSERT_EQ(element.topView.GetType(), KIND_REGION);
  }
  CDocCadData side, top;
  CPreviewViewState sideState, topState;
  BuildStlElementsPreview(p, kStageStlB, 0, 1, side, sideState);
  BuildStlElementsPreview(p, kStageStlB, 1, 1, top, topState);
  const auto sideRegions = OfKind(side.GetDrawing(), KIND_REGION);
  const auto topRegions = OfKind(top.GetDrawing(), KIND_REGION);
  ASSERT_EQ(sideRegions.size(), 2u);
  ASSERT_EQ(topRegions.size(), 3u) << "the mirrored element twice";
  EXPECT_EQ(sideRegions[0]->GetRegionFillColor(), 30);
  EXPECT_EQ(sideRegions[1]->GetRegionFillColor(), 1);
  EXPECT_EQ(topRegions[1]->GetRegionFillColor(), 1);
  EXPECT_EQ(topRegions[2]->GetRegionFillColor(), 1);
  const CExtents2D a = topRegions[1]->GetExtents(), b = topRegions[2]->GetExtents();
  EXPECT_NEAR(a.top, -b.bottom, 1e-6);
  EXPECT_NEAR(a.bottom, -b.top, 1e-6);
  const CCadEntity* axis = FindAxis(top.GetDrawing());
  ASSERT_NE(axis, nullptr);
  EXPECT_EQ(std::tuple(axis->m_nPenStyle, axis->m_nLinetype), std::tuple(2, int16_t{-1}));
  // List A is empty: its side preview has no region; the canopy slot outline is there.
  CDocCadData listA;
  CPreviewViewState stateA;
  ASSERT_EQ(p.BuildModelUpToStage(0), 1);
  ASSERT_EQ(p.m_CanopySlots.GetAt(0)->Compute(p), 1);
  BuildStlElementsPreview(p, kStageStlA, 0, -1, listA, stateA);
  EXPECT_TRUE(OfKind(listA.GetDrawing(), KIND_REGION).empty());
  EXPECT_EQ(listA.GetDrawing().GetSize(),
            p.m_SideUpper.GetSize() + p.m_SideLower.GetSize() + 1 + 1 + 2 * p.m_Ordinate.GetSize());
}

// The side and top previews of page 6 as the page's viewer shows them: the sample's outlines,
// canopy slot, formers and axis, with a mirrored element selected.
TEST_F(ItemPreview, GoldenPicturesOfTheElementPreviews) {
  CProgetto p(0, UnpackSampleProject());
  ASSERT_EQ(p.BuildModelUpToStage(0), 1);
  ASSERT_EQ(p.m_CanopySlots.GetAt(0)->Compute(p), 1);
  p.m_StlElementsA.RemoveAll();
  const std::pair<double, int> boxes[] = {{150.0, 0}, {450.0, 1}};
  for (const auto& [x, mirror] : boxes) {
    CStlElement& element = p.m_StlElementsA.AddNew();
    meshtest::AddBox(element.stl.GetSolids().AddNew().triangles, x, x + 60, 15, 45, -30, 10);
    element.APPLY_MIRROR_Y = mirror;
    element.BuildViewCurves(p);
  }
  for (int top = 0; top < 2; ++top) {
    SCOPED_TRACE(top);
    CDocCadData doc;
    CPreviewViewState state;
    BuildStlElementsPreview(p, kStageStlA, top, 1, doc, state);
    CChildCadViewer viewer;
    viewer.m_bShowHelpLine = 0;
    viewer.resize(800, 360);
    viewer.show();
    ShowPreviewInViewer(viewer, doc, state);
    const QImage picture = viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
    viewer.m_pDocument = nullptr;
    ExpectMatchesGolden(picture, top ? "wizard_stl_elements_top" : "wizard_stl_elements_side");
  }
}

// The canopy preview of page 5 with the sample's slot selected: dotted marks by linetype.
TEST_F(ItemPreview, GoldenPictureOfTheCanopyPreview) {
  LinetypeLibraryScope library;
  CProgetto p(0, UnpackSampleProject());
  ASSERT_EQ(p.BuildModelUpToStage(0), 1);
  ASSERT_EQ(p.m_CanopySlots.GetAt(0)->Compute(p), 1);
  CDocCadData doc;
  CPreviewViewState state;
  CCanopyPreviewItems items;
  items.highlightIndex = 0;
  BuildCanopyPreview(p, doc, state, items);
  CChildCadViewer viewer;
  viewer.m_bShowHelpLine = 0;
  viewer.resize(800, 360);
  viewer.show();
  ShowPreviewInViewer(viewer, doc, state);
  const QImage picture = viewer.grab().toImage().convertToFormat(QImage::Format_RGB32);
  viewer.m_pDocument = nullptr;
  ExpectMatchesGolden(picture, "wizard_canopy_slots");
}
