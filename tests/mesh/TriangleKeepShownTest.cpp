// An array that keeps only the triangles a view of it shows: they move to its front in order, the
// view shows them there, the memory past them is given back and the array grows again as usual;
// any other view leaves both as they were.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "mesh/TriangleArray.h"

namespace {

// Triangle i has its first corner at (i, tag, 0).
void Fill(CTriangleArray& list, int tag, int count) {
  list.Reserve(count);
  for (int i = 0; i < count; ++i) list.Add(CPoint3D(i, tag, 0), CPoint3D(i, tag, 1), CPoint3D(i + 1, tag, 0));
}

std::vector<int> Firsts(const CTriangleArray& list) {
  std::vector<int> firsts;
  for (int i = 0; i < list.GetSize(); ++i) firsts.push_back(static_cast<int>(list[i].vertex[0].x));
  return firsts;
}

TEST(TriangleKeepShown, TheSourceKeepsTheShownTrianglesInOrder) {
  // Small arrays on the heap, and one in a mapped block whose tail pages go back.
  for (const int count : {40, 30000}) {
    SCOPED_TRACE(count);
    CTriangleArray source, view;
    Fill(source, 1, count);
    std::vector<int> shown;
    for (int i = 3; i < count; i += 7) shown.push_back(i);
    view.AppendView(source, shown);
    ASSERT_TRUE(source.KeepShownBy(view));
    EXPECT_EQ(Firsts(source), shown);
    ASSERT_TRUE(view.IsView());
    ASSERT_EQ(view.GetSize(), static_cast<int>(shown.size()));
    for (int k = 0; k < view.GetSize(); ++k) ASSERT_EQ(&view[k], &source[k]) << k;
    EXPECT_EQ(source.GetBox().xMax, shown.back() + 1.0);
    // Grown again over the slots given back, the array holds what is added.
    const int kept = source.GetSize();
    for (int i = 0; i < count; ++i) source.Add(CPoint3D(-i, 2, 0), CPoint3D(-i, 2, 1), CPoint3D(1 - i, 2, 0));
    ASSERT_EQ(source.GetSize(), kept + count);
    for (int i = 0; i < count; ++i) {
      const CTriangle3D& t = source[kept + i];
      ASSERT_EQ(t.vertex[0].x, -i) << i;
      ASSERT_EQ(t.vertex[2].x, 1 - i) << i;
      ASSERT_FALSE(t.IsNormalCached()) << i;
    }
    EXPECT_EQ(source[kept - 1].vertex[0].x, shown.back());
  }
}

TEST(TriangleKeepShown, AnyOtherViewChangesNothing) {
  struct CCase {
    const char* name;
    std::function<void(CTriangleArray& view, const CTriangleArray& source, const CTriangleArray& other)> make;
  };
  const std::vector<CCase> cases = {
      {"not ascending",
       [](CTriangleArray& v, const CTriangleArray& s, const CTriangleArray&) {
         v.AppendView(s, {2, 1});
       }},
      {"repeated",
       [](CTriangleArray& v, const CTriangleArray& s, const CTriangleArray&) {
         v.AppendView(s, {1, 1});
       }},
      {"two sources",
       [](CTriangleArray& v, const CTriangleArray& s, const CTriangleArray& o) {
         v.AppendView(s, {1});
         v.AppendView(o, {2});
       }},
      {"of another array",
       [](CTriangleArray& v, const CTriangleArray&, const CTriangleArray& o) {
         v.AppendView(o, {0, 2});
       }},
      {"owning copies",
       [](CTriangleArray& v, const CTriangleArray& s, const CTriangleArray&) { v.Append(s); }},
  };
  for (const CCase& c : cases) {
    SCOPED_TRACE(c.name);
    CTriangleArray source, other, view;
    Fill(source, 1, 5);
    Fill(other, 2, 4);
    c.make(view, source, other);
    const int viewSize = view.GetSize();
    EXPECT_FALSE(source.KeepShownBy(view));
    EXPECT_EQ(Firsts(source), (std::vector<int>{0, 1, 2, 3, 4}));
    EXPECT_EQ(view.GetSize(), viewSize);
  }
  // A view cannot keep what it shows in place of its source.
  CTriangleArray source, view;
  Fill(source, 1, 5);
  view.AppendView(source, {1, 3});
  EXPECT_FALSE(view.KeepShownBy(view));
  EXPECT_EQ(Firsts(view), (std::vector<int>{1, 3}));
  EXPECT_EQ(source.GetSize(), 5);
}

}  // namespace
