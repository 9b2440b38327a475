// Fuselage outlines and the layer operations: defaults, end points, mirroring, fitting, extents.
#include "drawing/model/EntityData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "project/Outlines.h"
#include "support/ProjectTestSupport.h"

namespace {

using Outlines = ProjectTest;

// The top call also makes the left half, so tests using this drawing need no call of
// MirrorTopOutline. EXPECT is used because the function returns a value.
std::unique_ptr<CRBKCurves> DefaultOutlines() {
  auto d = ProjectDrawing();
  EXPECT_EQ(CreateDefaultSideOutlines(*d), 1);
  EXPECT_EQ(CreateDefaultTopOutlines(*d), 1);
  return d;
}

// The spline's path passes within tolerance of the point.
bool PassesThrough(const CCadEntity& spline, double x, double y) {
  // Projects the point onto the path and measures the gap to its foot. A projection that fails
  // counts as not passing through.
  int segment = 0;
  double t = 0.0;
  CPoint2D foot;
  return spline.ProjectPoint(&segment, &t, x, y, &foot) && std::hypot(foot.x - x, foot.y - y) < 1e-6;
}

}  // namespace

TEST_F(Outlines, DefaultsGiveTheEndPointsAndTheMirroredTop) {
  auto d = DefaultOutlines();
  CPoint2D s0, s1, t0, t1;
  ASSERT_EQ(FindOutlineCurves(*d, s0, s1, t0, t1), 1);
  EXPECT_EQ(std::tuple(s0.x, s0.y, s1.x, s1.y), std::tuple(0.0, 400.0, 1000.0, 400.0));
  EXPECT_EQ(std::tuple(t0.x, t0.y, t1.x, t1.y), std::tuple(0.0, 0.0, 1000.0, 0.0));

  // The side curves lie 80 above and 60 below the line at y = 400, the top ones 70 to either side
  // of y = 0. Each reaches its height at x = 200 and still has it at x = 400.
  const struct {
    const char* layer;
    double y;
  } cases[] = {{kLayerSideUpper, 480}, {kLayerSideLower, 340}, {kLayerTopRight, 70}, {kLayerTopLeft, -70}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.layer);
    const auto splines = LiveOn(*d, c.layer, KIND_SPLINE);
    ASSERT_EQ(splines.size(), 1u);
    EXPECT_TRUE(PassesThrough(*splines[0], 200, c.y));
    EXPECT_TRUE(PassesThrough(*splines[0], 400, c.y));
    EXPECT_EQ(splines[0]->GetSplineData()->m_bTangents, 1);
    EXPECT_EQ(LiveOn(*d, c.layer, KIND_POINT).size(), 2u);
  }
  const CSplineData& left = *LiveOn(*d, kLayerTopLeft, KIND_SPLINE)[0]->GetSplineData();
  EXPECT_NEAR(left.m_dStartTanY, -70.0, 1e-9) << "tangents mirror with the points";
  CPoint2D l0, l1;
  ASSERT_EQ(GetOutlineEndPoints(*d, kLayerTopLeft, l0, l1), 1);
  EXPECT_EQ(std::tuple(l0.x, l0.y, l1.x, l1.y), std::tuple(0.0, 0.0, 1000.0, 0.0));

  // Mirroring again replaces the left half rather than adding to it.
  ASSERT_EQ(MirrorTopOutline(*d), 1);
  // Two end points and one spline. Without clearing the layer first, the second mirroring would
  // leave six entities.
  EXPECT_EQ(LiveOn(*d, kLayerTopLeft).size(), 3u);
}

TEST_F(Outlines, MissingLayersAndWrongPointCounts) {
  CRBKCurves bare;
  // The value 7 is a marker: finding it again after a refusal shows that the outputs were not
  // written.
  CPoint2D s0(7, 7), s1(7, 7), t0(7, 7), t1(7, 7);
  EXPECT_EQ(CreateDefaultSideOutlines(bare), 0);
  EXPECT_EQ(CreateDefaultTopOutlines(bare), 0);
  EXPECT_EQ(FindOutlineCurves(bare, s0, s1, t0, t1), 0);
  EXPECT_EQ(s0.x, 7.0) << "outputs untouched";
  EXPECT_EQ(GetOutlineEndPoints(bare, kLayerSideUpper, s0, s1), 0);
  EXPECT_EQ(MirrorTopOutline(bare), 0);

  auto d = DefaultOutlines();
  // A third point on the layer, farther right than the old end at 1000, so it becomes the end that
  // is reported although the result is 0.
  AddPointOn(*d, kLayerSideUpper, 1500, 420);
  ASSERT_EQ(FindOutlineCurves(*d, s0, s1, t0, t1), 0) << "three points on a layer";
  EXPECT_EQ(std::tuple(s0.x, s1.x, s1.y), std::tuple(0.0, 1500.0, 420.0))
      << "the first and the last fill them";
  // The size is taken after the extra point was added, so equality below means that neither
  // refused operation added or removed an entity.
  const int before = d->GetSize();
  EXPECT_EQ(FitSideOutlines(*d, 0, 10, 0, 10, 0), 0);
  EXPECT_EQ(MirrorTopOutline(*d), 0);
  EXPECT_EQ(d->GetSize(), before);
  CRBKCurves target;
  EXPECT_EQ(DrawOutlineBaseLines(*d, target), 0);
  EXPECT_EQ(target.GetSize(), 0);
}

TEST_F(Outlines, EqualXMakesTheLaterPointTheStart) {
  auto d = ProjectDrawing();
  AddPointOn(*d, kLayerSideLower, 5, 1);
  AddPointOn(*d, kLayerSideLower, 5, 2);
  CPoint2D s, e;
  // The first point is the start only if its x is strictly smaller. At x = 5 for both, the second
  // one, with y = 2, becomes the start.
  ASSERT_EQ(GetOutlineEndPoints(*d, kLayerSideLower, s, e), 1);
  EXPECT_EQ(std::tuple(s.y, e.y), std::tuple(2.0, 1.0));
}

TEST_F(Outlines, FittingTheSideOutlines) {
  auto d = DefaultOutlines();
  CExtents2D box;
  // Both side layers share one box and thus one vertical scale. It has to be measured before
  // fitting, which changes the extents.
  box.Union(GetOutlineLayerExtents(*d, kLayerSideLower), GetOutlineLayerExtents(*d, kLayerSideUpper));
  const double sy = 150.0 / box.Height();
  const CCadEntity& upper = *LiveOn(*d, kLayerSideUpper, KIND_SPLINE)[0];
  // A copy, because fitting changes the spline in place: the same entity is read again below for
  // the moved point.
  const CPoint2D fit = *upper.GetSplineData()->points.GetAt(1);

  // The new span from 100 to 1100 is as long as the old one, so x is only shifted by 100. The old
  // base line at y = 400 goes to 800, and heights above it are scaled to a total of 150.
  ASSERT_EQ(FitSideOutlines(*d, 100, 1100, 800, 150, 0), 1);
  CPoint2D s0, s1, t0, t1;
  ASSERT_EQ(FindOutlineCurves(*d, s0, s1, t0, t1), 1);
  EXPECT_EQ(std::tuple(s0.x, s0.y, s1.x, s1.y), std::tuple(100.0, 800.0, 1100.0, 800.0));
  const CPoint2D moved = *upper.GetSplineData()->points.GetAt(1);
  EXPECT_NEAR(moved.x, fit.x + 100.0, 1e-9) << "sx = 1";
  EXPECT_NEAR(moved.y, 800.0 + (fit.y - 400.0) * sy, 1e-9);
  EXPECT_EQ(std::tuple(t0.x, t1.x), std::tuple(0.0, 1000.0)) << "the top outlines stay";

  // Keeping the aspect scales y like x: the length doubles, so does the height above the nose.
  auto k = DefaultOutlines();
  // The length grows from 1000 to 2000, so the factor is 2 in both directions and the height
  // argument of 1 has no effect. The fit point (200, 70) goes to x = 400 and to 70 * 2 = 140 above
  // the base line at 50.
  ASSERT_EQ(FitTopOutlines(*k, 0, 2000, 50, 1, 1), 1);
  const CPoint2D top = *LiveOn(*k, kLayerTopRight, KIND_SPLINE)[0]->GetSplineData()->points.GetAt(1);
  EXPECT_NEAR(top.x, 400.0, 1e-9);
  EXPECT_NEAR(top.y, 50.0 + 140.0, 1e-9);
  const CPoint2D mirrored = *LiveOn(*k, kLayerTopLeft, KIND_SPLINE)[0]->GetSplineData()->points.GetAt(1);
  EXPECT_NEAR(mirrored.y, 50.0 - 140.0, 1e-9);
}

TEST_F(Outlines, PointWithinOneOfTheStartMovesWithTheStart) {
  auto d = ProjectDrawing();
  for (const char* layer : kOutlineLayers) {
    AddPointOn(*d, layer, 0, 0);
    // The side's ends come from the upper layer, so its end is at x = 0.9 and moves to 200, a
    // shift of 199.1.
    AddPointOn(*d, layer, std::string(layer) == kLayerSideUpper ? 0.9 : 10.0, 10);
    AddSplineOn(*d, layer, {{0, 0}, {5, 5}, {10, 10}});
  }
  ASSERT_EQ(FitSideOutlines(*d, 100, 200, 0, 10, 0), 1);
  const auto points = LiveOn(*d, kLayerSideUpper, KIND_POINT);
  EXPECT_NEAR(points[1]->GetExtents().left, 100.9, 1e-9) << "moved by the start's shift, not the end's";
  // The lower point at 10 is far enough from the start and takes the end's shift: 10 + 199.1 =
  // 209.1.
  EXPECT_NEAR(LiveOn(*d, kLayerSideLower, KIND_POINT)[1]->GetExtents().left, 200.0 + 10.0 - 0.9, 1e-9);
}

TEST_F(Outlines, DegenerateBoxIsRefusedBeforeAnyChange) {
  auto d = ProjectDrawing();
  for (const char* layer : kOutlineLayers) {
    AddPointOn(*d, layer, 0, 0);
    AddPointOn(*d, layer, 10, 0);
    // Everything lies on y = 0, so the box has no height and no vertical scale can be calculated
    // from it.
    AddSplineOn(*d, layer, {{0, 0}, {10, 0}});
  }
  EXPECT_EQ(FitSideOutlines(*d, 100, 200, 0, 10, 0), 0);
  // The start would have moved to 100; at 0 it shows that the box is checked before the points are
  // shifted.
  EXPECT_EQ(LiveOn(*d, kLayerSideUpper, KIND_POINT)[0]->GetExtents().left, 0.0);
}

TEST_F(Outlines, BaseLinesAndExtents) {
  auto d = DefaultOutlines();
  CRBKCurves target;
  ASSERT_EQ(DrawOutlineBaseLines(*d, target), 1);
  // One line for each view, the side first and the top second, each from the start to the end
  // point of its outline.
  ASSERT_EQ(target.GetSize(), 2);
  CPoint2D a, b;
  target.GetAt(0)->GetEndPointPt(0, &a);
  target.GetAt(0)->GetEndPointPt(1, &b);
  EXPECT_EQ(std::tuple(a.x, a.y, b.x, b.y, target.GetAt(0)->GetColor()),
            std::tuple(0.0, 400.0, 1000.0, 400.0, 1));
  target.GetAt(1)->GetEndPointPt(1, &b);
  EXPECT_EQ(std::tuple(b.x, b.y), std::tuple(1000.0, 0.0));

  // Grips of the tangent splines widen the drawing's extents; plain splines do not.
  auto plain = ProjectDrawing();
  AddSplineOn(*plain, kLayerSideUpper, {{0, 0}, {50, 20}, {100, 0}});
  CExtents2D own;
  plain->GetExtents(own, false);
  const CExtents2D view = GetOutlineExtents(*plain);
  EXPECT_EQ(std::tuple(view.left, view.right, view.bottom, view.top),
            std::tuple(own.left, own.right, own.bottom, own.top));
  // The default side upper spline ends at (1000, 400) with the tangent (100, -10); the top left
  // spline's handles do not count.
  CExtents2D own2;
  // The tangent grip at the right end lies at 1000 + 100 = 1100, beyond the curve itself, so only
  // the right edge grows. The other three stay at the drawing's own extents.
  d->GetExtents(own2, false);
  const CExtents2D grown = GetOutlineExtents(*d);
  EXPECT_EQ(std::tuple(grown.left, grown.right, grown.bottom, grown.top),
            std::tuple(own2.left, 1100.0, own2.bottom, own2.top));
}

TEST_F(Outlines, ClearLayerRemovesDeletedEntitiesToo) {
  auto d = ProjectDrawing();
  AddPointOn(*d, kLayerFormers, 1, 1);
  CCadEntity& stamped = AddPointOn(*d, kLayerFormers, 2, 2);
  AddPointOn(*d, kLayerSideUpper, 3, 3);
  EntityIdList ids;
  // The entity is only stamped as deleted and still takes a place in the drawing, so clearing must
  // look at all entities and not just the live ones.
  d->MarkDeletedAt(d->IndexOfId(stamped.GetId()), 4, ids);
  ClearLayer(*d, kLayerFormers);
  ASSERT_EQ(d->GetSize(), 1);
  EXPECT_EQ(d->GetAt(0)->GetExtents().left, 3.0);
  CExtents2D box;
  d->GetExtents(box, false);
  EXPECT_EQ(box.left, 3.0) << "extents recomputed";
  // An unknown layer name is ignored and removes nothing.
  ClearLayer(*d, "NO_SUCH_LAYER");
  EXPECT_EQ(d->GetSize(), 1);
}

TEST_F(Outlines, CopyOutlineLayerCountsSplinesAndEnds) {
  auto source = ProjectDrawing();
  AddSplineOn(*source, kLayerSideUpper, {{0, 0}, {10, 10}});
  for (double x : {0.0, 5.0, 10.0}) AddPointOn(*source, kLayerSideUpper, x, 0);
  // The source now has five entities on the layer, but only the spline and the points are copied.
  // This line stays behind, which makes the four expected below.
  CCadEntity& line = *source->AddNew(nullptr);
  line.SetLinePath(0, 0, 1, 1);
  line.m_nKind = KIND_LINE;
  line.SetLayer(static_cast<int16_t>(FindLayer(*source, kLayerSideUpper)));
  auto target = ProjectDrawing();
  AddPointOn(*target, kLayerSideUpper, 99, 99);
  // The result judges what was copied: it is 0 because an outline has two end points, yet the
  // copying has been done by then.
  EXPECT_EQ(CopyOutlineLayer(*target, kLayerSideUpper, *source), 0) << "three end points";
  EXPECT_EQ(LiveOn(*target, kLayerSideUpper).size(), 4u) << "all four copied, the old point gone";

  // Removes the middle point, at x = 5. The next copy replaces the target's layer, so three
  // entities remain and not seven.
  source->RemoveAt(2);
  EXPECT_EQ(CopyOutlineLayer(*target, kLayerSideUpper, *source), 1);
  EXPECT_EQ(LiveOn(*target, kLayerSideUpper).size(), 3u);
  // Linetypes travel by name: one the target lacks becomes by layer.
  CLinetypeDef dashed("Dashed"), dotted("Dotted");
  source->GetLinetypeTable()->Add(dashed);
  source->GetLinetypeTable()->Add(dotted);
  // Dotted comes second in the source but first in the target, so a copied index would point to
  // the wrong entry; it has to be looked up by name. Dashed is missing here, and its point falls
  // back to -1.
  target->GetLinetypeTable()->Add(dotted);
  LiveOn(*source, kLayerSideUpper, KIND_SPLINE)[0]->m_nLinetype = 1;
  LiveOn(*source, kLayerSideUpper, KIND_POINT)[0]->m_nLinetype = 0;
  ASSERT_EQ(CopyOutlineLayer(*target, kLayerSideUpper, *source), 1);
  EXPECT_EQ(LiveOn(*target, kLayerSideUpper, KIND_SPLINE)[0]->m_nLinetype,
            target->GetLinetypeTable()->IndexOfName("Dotted", nullptr));
  EXPECT_EQ(LiveOn(*target, kLayerSideUpper, KIND_POINT)[0]->m_nLinetype, -1);
  EXPECT_EQ(LiveOn(*target, kLayerSideUpper, KIND_POINT)[1]->m_nLinetype, -1) << "by layer stays";

  CRBKCurves bare;
  // The source lacks the layer altogether. The target's layer is emptied all the same, so a caller
  // cannot count on its old contents after a 0.
  EXPECT_EQ(CopyOutlineLayer(*target, kLayerSideUpper, bare), 0);
  EXPECT_TRUE(LiveOn(*target, kLayerSideUpper).empty()) << "cleared before the refusal";
}

TEST_F(Outlines, SelectionOperations) {
  auto d = ProjectDrawing();
  CCadEntity& label = *d->AddNew(nullptr);
  label.m_nKind = KIND_TEXT;
  label.SetLayer(static_cast<int16_t>(FindLayer(*d, kLayerFormers)));
  CCadEntity& point = AddPointOn(*d, kLayerFormers, 1, 1);
  CCadEntity& other = AddPointOn(*d, kLayerSideUpper, 1, 1);
  SelectLayerEntities(*d, kLayerFormers, 1, 1);
  EXPECT_TRUE(label.IsSelected() && point.IsSelected() && !other.IsSelected());
  // Turns the layer off and deselects its texts. The point on the same layer stays selected, so
  // the selection of other kinds has to be cleared separately.
  SetFormersLayerState(*d, 0, 0);
  EXPECT_EQ(d->GetLayerAt(static_cast<int16_t>(FindLayer(*d, kLayerFormers)))->m_bOn, 0u);
  EXPECT_FALSE(label.IsSelected()) << "texts follow";
  EXPECT_TRUE(point.IsSelected()) << "other kinds keep theirs";
  SelectLayerEntitiesOfKind(*d, kLayerSideUpper, KIND_POINT, 1, 1);
  EXPECT_TRUE(other.IsSelected());
  // Works across layers: one point is on the formers layer, the other on the side upper one.
  DeselectPointEntities(*d);
  EXPECT_FALSE(point.IsSelected() || other.IsSelected());
}
