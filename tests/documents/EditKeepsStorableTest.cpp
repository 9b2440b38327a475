// What an edit step leaves, a save writes and an open gives back: every kind through every edit step
// at extreme values is refused, or saved and read back whole; a save that would write a record its
// reader refuses is refused naming the entity; a circle without a radius is refused or counted.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include "documents/DocCadData.h"
#include "documents/TransformSelection.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/PathQuery.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"
#include "support/DxfTestSupport.h"
#include "support/EntityBuilders.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"
#include "support/TextFixture.h"

namespace {

class EditStorable : public TextTest {
 protected:
  void SetUp() override {
    TextTest::SetUp();
    CDocCadData::ResetOpenGuards();
  }
  void TearDown() override { CDocCadData::s_strLastDocumentPath.clear(); }
};

int LiveCount(const CRBKCurves& d) {
  int n = 0;
  for (int i = 0; i < d.GetSize(); ++i) n += d.GetAt(i)->IsDeleted() ? 0 : 1;
  return n;
}

// What is wrong with the drawing read back from what it saves: empty when it reads back every entity
// with finite extents equal to the live ones (within the resolution, or what a double keeps of large
// coordinates).
std::string ReopenedDiffers(CRBKCurves& d) {
  platform::CMemoryFile file;
  if (d.Save(file, false, false) != 1) return "the save fails";
  platform::CMemoryFile in(file.Detach());
  CRBKCurves back;
  try {
    if (back.Load(in, false, true, false, false) != platform::EReadStatus::ok) return "the open fails";
  } catch (const platform::CFileException&) {
    return "the open throws";
  }
  if (LiveCount(back) != LiveCount(d)) return "reopened without every entity";
  for (int i = 0, k = 0; i < d.GetSize(); ++i) {
    if (d.GetAt(i)->IsDeleted()) continue;
    while (back.GetAt(k)->IsDeleted()) ++k;
    const CExtents2D a = d.GetAt(i)->GetExtents(), b = back.GetAt(k++)->GetExtents();
    if (!b.IsFinite()) return "reopened with extents that are not finite";
    const double was[] = {a.left, a.bottom, a.right, a.top}, now[] = {b.left, b.bottom, b.right, b.top};
    for (int j = 0; j < 4; ++j)
      if (!(std::fabs(was[j] - now[j]) <= 1e-6 + 1e-9 * std::fabs(was[j])))
        return "reopened elsewhere: " + std::to_string(was[j]) + " became " + std::to_string(now[j]);
  }
  return {};
}

// One edit step on entity i of the drawing at the extreme value v: true when it was taken. Transforms
// go through the selection check the views use; the other steps are tried on a copy and taken when
// the copy stays storable, as the views' grip and property steps do.
using Step = std::function<bool(CRBKCurves& d, int i, double v, std::mt19937& rng)>;

double Sign(std::mt19937& rng) { return rng() % 2 ? 1.0 : -1.0; }

bool RunTransform(CRBKCurves& d, int i, const CSelectionTransform& t) {
  d.SelectAll(false, 0);
  d.GetAt(i)->SetSelected(true, 0);
  if (!TransformKeepsFinite(d, t)) return false;
  ApplySelectionTransform(*d.GetAt(i), t);
  return true;
}

bool RunOnCopy(CRBKCurves& d, int i, const std::function<void(CCadEntity&)>& edit) {
  CCadEntity& e = *d.GetAt(i);
  CCadEntity trial;
  trial.CopyFrom(e);
  edit(trial);
  if (!EditKeepsStorable(e, trial)) return false;
  const int32_t id = e.GetId();
  e.CopyFrom(trial);
  e.SetId(id);
  return true;
}

const std::vector<std::pair<const char*, Step>>& Steps() {
  static const std::vector<std::pair<const char*, Step>> steps = {
      {"move",
       [](CRBKCurves& d, int i, double v, std::mt19937& rng) {
         CSelectionTransform t;
         t.dx = Sign(rng) * v;
         t.dy = rng() % 2 ? Sign(rng) * v : 0.0;
         return RunTransform(d, i, t);
       }},
      {"turn",
       [](CRBKCurves& d, int i, double v, std::mt19937& rng) {
         CSelectionTransform t;
         t.kind = CSelectionTransform::kRotate;
         t.centre = CPoint2D(Sign(rng) * v, Sign(rng) * v);
         t.angle = std::uniform_real_distribution<double>(0.1, 2.0 * std::numbers::pi - 0.1)(rng);
         return RunTransform(d, i, t);
       }},
      {"mirror",
       [](CRBKCurves& d, int i, double v, std::mt19937& rng) {
         CSelectionTransform t;
         t.kind = CSelectionTransform::kMirror;
         const double x = Sign(rng) * v;
         t.p1 = CPoint2D(x, 0.0);
         t.p2 = CPoint2D(x, 1.0);
         return RunTransform(d, i, t);
       }},
      {"scale",
       [](CRBKCurves& d, int i, double v, std::mt19937& rng) {
         CSelectionTransform t;
         t.kind = CSelectionTransform::kScale;
         t.centre = CPoint2D(rng() % 2 ? 0.0 : 1.0, 0.0);
         t.factor = v;
         return RunTransform(d, i, t);
       }},
      {"x/y scale",
       [](CRBKCurves& d, int i, double v, std::mt19937& rng) {
         const bool both = rng() % 2;
         return RunOnCopy(d, i, [&](CCadEntity& e) { e.ScaleXY(CPoint2D(), v, both ? v : 1.0, nullptr); });
       }},
      {"grip drag",
       [](CRBKCurves& d, int i, double v, std::mt19937& rng) {
         const CPoint2D to(Sign(rng) * v, Sign(rng) * v);
         return RunOnCopy(d, i, [&](CCadEntity& e) { MoveGrip(e, to.x, to.y, 0, -1); });
       }},
      {"property edit",
       [](CRBKCurves& d, int i, double v, std::mt19937&) {
         return RunOnCopy(d, i, [&](CCadEntity& e) {
           if (e.GetType() == KIND_CIRCLE) {
             CPoint2D centre;
             GetArcCentre(e, 0, &centre);
             MakeCircle(e, centre, v);
           } else if (CPointData* point = e.GetPointData()) {
             e.SetPointData(point->m_nKind, point->m_nSubKind, v, point->m_strLabel);
           } else {
             e.m_fLinetypeScale = static_cast<float>(v);
           }
         });
       }},
  };
  return steps;
}

}  // namespace

// Every kind, every edit step, every extreme value from 1e-9 up (310 digits read as a number is
// infinite), at the document precision: the step is refused, or the drawing it leaves passes the save's
// checks, saves, and reads back every entity where it stood.
TEST_F(EditStorable, EveryKindEveryStepAtExtremeValuesIsRefusedOrReadsBackWhole) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  platform::ScopedMessageRecorder rec;
  CRBKCurves base;
  streamtest::BuildEveryKind(base);
  // One drawing per kind, holding that entity alone (with the tables, so the insert's block).
  std::vector<std::vector<uint8_t>> alone;
  for (int i = 0; i < base.GetSize(); ++i) {
    platform::CMemoryFile bytes;
    base.SelectAll(false, 0);
    base.GetAt(i)->SetSelected(true, 0);
    ASSERT_EQ(base.Save(bytes, true, false), 1);
    alone.push_back(bytes.GetData());
  }
  const double values[] = {1e-9, 5.6e9, 5.6e13, 1e16,
                           std::strtod(("1" + std::string(309, '0')).c_str(), nullptr)};
  std::mt19937 rng(128);
  std::vector<std::string> failures;
  int refused = 0, taken = 0;
  // A refused step leaves the drawing as it was: it is read again only after a step was taken.
  for (const std::vector<uint8_t>& saved : alone) {
    CRBKCurves d;
    bool fresh = false;
    for (const auto& [name, step] : Steps())
      for (const double v : values) {
        if (!fresh) {
          platform::CMemoryFile in(saved);
          ASSERT_EQ(d.Load(in, false, true, false, false), platform::EReadStatus::ok);
          fresh = true;
        }
        const int before = LiveCount(d);
        char value[32];
        std::snprintf(value, sizeof value, "%g", v);
        const std::string what = std::to_string(d.GetAt(0)->GetType()) + " " + name + " " + value;
        if (!step(d, 0, v, rng)) {
          ++refused;
          continue;
        }
        ++taken;
        fresh = false;
        if (!HasFiniteGeometry(d) || FindUnwritableEntity(d))
          failures.push_back(what + ": the save refuses what the step took");
        else if (const std::string wrong = ReopenedDiffers(d); !wrong.empty())
          failures.push_back(what + ": saved, but " + wrong);
        EXPECT_EQ(LiveCount(d), before);
      }
  }
  std::string listed;
  for (const std::string& f : failures) listed += "\n" + f;
  EXPECT_TRUE(failures.empty()) << failures.size() << " failures:" << listed;
  // Both outcomes occur: the check refuses, and does not refuse everything. Reading records back tells
  // the user nothing.
  EXPECT_GT(refused, 0);
  EXPECT_GT(taken, 0);
  EXPECT_TRUE(rec.messages.empty()) << rec.messages[0].text;
}

// A text along a curve moved by 1e12 would hold a layout width that is not a number: the transform is
// refused, and a save of one moved past the check is refused naming it, the old file untouched.
TEST_F(EditStorable, PathTextMovedFarIsRefusedAndNotSaved) {
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  CRBKCurves& d = doc.GetDrawing();
  for (const auto& [name, build] : streamtest::MoreBuilders())
    if (std::string(name) == "path text") build(*d.AddNew(nullptr));
  ASSERT_EQ(d.GetSize(), 1);
  CCadEntity& text = *d.GetAt(0);
  ASSERT_EQ(text.GetType(), KIND_PATH_TEXT);
  text.SetSelected(true, 0);
  CSelectionTransform t;
  t.dx = 1e12;
  EXPECT_FALSE(TransformKeepsFinite(d, t));

  text.Move(1e12, 0.0);
  ASSERT_FALSE(RecordReadsBack(text));
  const std::string path = folder.File("kept.ts1");
  testsupport::WriteText(path, "before");
  EXPECT_EQ(doc.Save(path, false), 0);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, "The drawing holds entity " + std::to_string(text.GetId()) +
                                      " of kind 14 (Text), which cannot be written: \"" + path +
                                      "\" was not saved.");
  EXPECT_EQ(testsupport::ReadText(path), "before");
}

// A circle of radius 0 has no centre its record keeps: it is refused where it is made (it used to
// block every save of its drawing), a stored record of one is dropped on reading, and a DXF CIRCLE of
// radius 0 is left out and counted, with the circles around it kept in place.
TEST_F(EditStorable, CircleWithoutRadiusIsRefusedOrCounted) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  CDocCadData doc;
  doc.GetDrawing().AddNew(nullptr)->SetCircle(1, 1, 2);
  CCadEntity& zero = *doc.GetDrawing().AddNew(nullptr);
  for (const double r : {0.0, 1e-9, -1.0}) {
    EXPECT_FALSE(zero.SetCircle(3, 4, r)) << r;
    EXPECT_EQ(zero.GetType(), KIND_EMPTY);
  }
  CCadEntity made;
  EXPECT_EQ(MakeCircle(made, CPoint2D(3, 4), 1e-9), 0);
  EXPECT_EQ(doc.Save(folder.File("zero.ts1"), false), 1);
  EXPECT_TRUE(rec.messages.empty());
  CDocCadData opened;
  ASSERT_EQ(opened.Open(folder.File("zero.ts1"), true, true), 1);
  EXPECT_EQ(LiveCount(opened.GetDrawing()), 1);

  // The record as an older writer left it: radius 0 between two circles; the reader drops it alone.
  platform::CMemoryFile stream;
  CRBKCurves three;
  for (const double r : {2.0, 1.0, 3.0}) three.AddNew(nullptr)->SetCircle(10 * r, 4, r);
  ASSERT_EQ(three.Save(stream, false, false), 1);
  std::vector<uint8_t> data = stream.GetData();
  const double one = 1.0, nothing = 0.0;
  size_t at = 0;
  for (size_t k = 0; k + 8 <= data.size(); ++k)
    if (std::memcmp(&data[k], &one, 8) == 0) at = k;
  ASSERT_NE(at, 0u);
  std::memcpy(&data[at], &nothing, 8);
  platform::CMemoryFile in(data);
  CRBKCurves back;
  ASSERT_EQ(back.Load(in, false, true, false, false), platform::EReadStatus::ok);
  ASSERT_EQ(LiveCount(back), 2);
  EXPECT_DOUBLE_EQ(back.GetAt(0)->GetExtents().left, 18.0);
  EXPECT_DOUBLE_EQ(back.GetAt(1)->GetExtents().left, 27.0);

  rec.messages.clear();
  testsupport::ScopedValue appData(g_strAppDataFolder, testsupport::InstallFolder());
  const dxftest::Groups circles = {{0, "CIRCLE"}, {8, "0"}, {10, "3"}, {20, "4"}, {40, "0"},
                                   {0, "CIRCLE"}, {8, "0"}, {10, "3"}, {20, "4"}, {40, "2"}};
  const std::string dxf = folder.File("in.dxf");
  testsupport::WriteText(dxf, dxftest::Text(dxftest::File({}, circles)));
  CDocCadData imported;
  ASSERT_NE(imported.OpenDxf(dxf, true), 0);
  std::vector<const CCadEntity*> kept;
  for (int i = 0; i < imported.GetDrawing().GetSize(); ++i)
    if (imported.GetDrawing().GetAt(i)->GetType() == KIND_CIRCLE)
      kept.push_back(imported.GetDrawing().GetAt(i));
  ASSERT_EQ(kept.size(), 1u);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_NE(rec.messages[0].text.find("\n1 "), std::string::npos) << rec.messages[0].text;
  ASSERT_EQ(imported.Save(folder.File("out.ts1"), false), 1);
  CDocCadData reopened;
  ASSERT_EQ(reopened.Open(folder.File("out.ts1"), true, true), 1);
  const CCadEntity* circle = nullptr;
  for (int i = 0; i < reopened.GetDrawing().GetSize(); ++i)
    if (reopened.GetDrawing().GetAt(i)->GetType() == KIND_CIRCLE) circle = reopened.GetDrawing().GetAt(i);
  ASSERT_NE(circle, nullptr);
  const CExtents2D box = circle->GetExtents();
  EXPECT_NEAR((box.left + box.right) / 2, 3.0, 1e-9);
  EXPECT_NEAR((box.bottom + box.top) / 2, 4.0, 1e-9);
}

// An ellipse and an elliptical arc scaled through the views' transform step: the step is refused, or the
// document saves, opens and gives back the entity where it stands (it used to save NaN extents that the
// open refused, or a small ellipse that reopened at the origin).
TEST_F(EditStorable, ScaledEllipsesAreRefusedOrReopenWhereTheyStand) {
  testsupport::PrecisionScope precision(testsupport::ProgramPrecision::Document);
  platform::ScopedMessageRecorder rec;
  testsupport::ScratchFolder folder;
  int taken = 0, refused = 0;
  for (const bool arc : {false, true})
    for (const double k : {1e-9, 1e-6, 3e-4, 5.6e9, 1e12, 5.6e12, 5.6e13, 1e14, 3.2e14, 5.6e15, 1e16}) {
      SCOPED_TRACE(std::to_string(k) + (arc ? " arc" : ""));
      CDocCadData doc;
      CRBKCurves& d = doc.GetDrawing();
      CCadEntity& e = *d.AddNew(nullptr);
      e.SetEllipse(2.0, 3.0, 8.0, 3.0, 0.5);
      if (arc) e.SetEllipticalArc(2.0, 3.0, 8.0, 3.0, 0.5, 0.5, 2.5, true, true);
      CSelectionTransform t;
      t.kind = CSelectionTransform::kScale;
      t.centre = CPoint2D(1.0, 0.0);
      t.factor = k;
      if (!RunTransform(d, 0, t)) {
        ++refused;
        continue;
      }
      ++taken;
      const std::string path = folder.File("scaled.ts1");
      ASSERT_EQ(doc.Save(path, false), 1);
      CDocCadData opened;
      ASSERT_EQ(opened.Open(path, true, true), 1);
      const CCadEntity* back = nullptr;
      for (int i = 0; i < opened.GetDrawing().GetSize(); ++i)
        if (opened.GetDrawing().GetAt(i)->GetType() == e.GetType()) back = opened.GetDrawing().GetAt(i);
      ASSERT_NE(back, nullptr);
      const CExtents2D a = e.GetExtents(), b = back->GetExtents();
      ASSERT_TRUE(b.IsFinite());
      for (const auto& [was, now] :
           {std::pair{a.left, b.left}, {a.right, b.right}, {a.bottom, b.bottom}, {a.top, b.top}})
        EXPECT_NEAR(now, was, 1e-7 + 1e-9 * std::fabs(was));
    }
  EXPECT_GT(taken, 0);
  EXPECT_GT(refused, 0);
}
