// Triangle arrays that show other arrays' triangles by index: what they read, and that a change
// of the view's own list takes copies and leaves the sources as they were.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mesh/TriangleArray.h"

namespace {

// Triangle i of a source tagged s has its first corner at (s, i, 0).
void Fill(CTriangleArray& list, int tag, int count) {
  for (int i = 0; i < count; ++i) list.Add(CPoint3D(tag, i, 0), CPoint3D(tag, i, 1), CPoint3D(tag + 1, i, 0));
}

// The (tag, index) pairs the list holds, in order.
std::vector<std::pair<int, int>> Tags(const CTriangleArray& list) {
  std::vector<std::pair<int, int>> tags;
  for (int i = 0; i < list.GetSize(); ++i)
    tags.emplace_back(static_cast<int>(list[i].vertex[0].x), static_cast<int>(list[i].vertex[0].y));
  return tags;
}

TEST(TriangleView, ShowsTheSourcesTrianglesThemselvesInOrder) {
  CTriangleArray first, second, view;
  Fill(first, 10, 5);
  Fill(second, 20, 4);
  view.AppendView(first, {4, 0, 2});
  view.AppendView(second, {3, 1});
  view.AppendView(first, {1});
  view.AppendView(second, {});
  ASSERT_TRUE(view.IsView());
  EXPECT_EQ(Tags(view),
            (std::vector<std::pair<int, int>>{{10, 4}, {10, 0}, {10, 2}, {20, 3}, {20, 1}, {10, 1}}));
  EXPECT_EQ(&view[3], &second[3]);
  const CBox3D box = view.GetBox();
  EXPECT_EQ(box.xMin, 10.0);
  EXPECT_EQ(box.xMax, 21.0);
  EXPECT_EQ(box.yMax, 4.0);
}

// Each change of the view's own list leaves it owning copies (the change applied) and the sources
// untouched; appending to a list that owns its triangles, or a third source, copies too.
TEST(TriangleView, ChangesTakeCopiesAndLeaveTheSources) {
  struct CCase {
    const char* name;
    std::function<void(CTriangleArray&, const CTriangleArray&)> change;
    std::vector<std::pair<int, int>> expected;
  };
  const std::vector<CCase> cases = {
      {"add",
       [](CTriangleArray& v, const CTriangleArray&) {
         v.Add(CPoint3D(7, 7, 0), CPoint3D(7, 7, 1), CPoint3D(8, 7, 0));
       },
       {{10, 2}, {20, 0}, {7, 7}}},
      {"remove one", [](CTriangleArray& v, const CTriangleArray&) { v.RemoveAt(0); }, {{20, 0}}},
      {"keep first", [](CTriangleArray& v, const CTriangleArray&) { v.KeepFirst(1); }, {{10, 2}}},
      {"round", [](CTriangleArray& v, const CTriangleArray&) { v.RoundCoordinates(0); }, {{10, 2}, {20, 0}}},
      {"third source",
       [](CTriangleArray& v, const CTriangleArray& third) { v.AppendView(third, {0}); },
       {{10, 2}, {20, 0}, {30, 0}}},
      {"remove all", [](CTriangleArray& v, const CTriangleArray&) { v.RemoveAll(); }, {}},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTriangleArray first, second, third, view;
    Fill(first, 10, 3);
    Fill(second, 20, 2);
    Fill(third, 30, 1);
    // Off the grid, so that rounding a source's corner would show.
    first[2].vertex[1].z = 1.25;
    view.AppendView(first, {2});
    view.AppendView(second, {0});
    c.change(view, third);
    EXPECT_FALSE(view.IsView());
    EXPECT_EQ(Tags(view), c.expected);
    EXPECT_EQ(first[2].vertex[1].z, 1.25);
    EXPECT_EQ(first.GetSize(), 3);
    EXPECT_EQ(second.GetSize(), 2);
    if (!view.IsEmpty()) {
      EXPECT_NE(&view[0], &first[2]);
    }
  }
  CTriangleArray source, owner;
  Fill(source, 10, 2);
  Fill(owner, 40, 1);
  owner.AppendView(source, {1});
  EXPECT_FALSE(owner.IsView());
  EXPECT_EQ(Tags(owner), (std::vector<std::pair<int, int>>{{40, 0}, {10, 1}}));
  EXPECT_NE(&owner[1], &source[1]);
}

}  // namespace
