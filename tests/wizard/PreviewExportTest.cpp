// Writing out a previewed drawing: the export copy, its units and what the shown document keeps.
#include "wizard/PreviewExport.h"

#include <gtest/gtest.h>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"

namespace wizard {
namespace {

// Builds small drawings in memory, writes them with SaveShownDrawing and looks at the files. If
// HasDrawableEntity finds something, the file gets a converted copy: smart shapes are broken up
// and lengths are in the chosen unit, while the shown document stays as it was. Otherwise the
// document is saved unchanged.
CCadEntity& AddLine(CRBKCurves& d, double x1, double y1, double x2, double y2) {
  CCadEntity& e = *d.AddNew(nullptr);
  e.SetLinePath(x1, y1, x2, y2);
  e.m_nKind = KIND_LINE;
  return e;
}

// The corners run round from the origin, so a shape of 20 by 10 reaches from 0 to 20 and from 0 to
// 10.
void AddRectangleShape(CRBKCurves& d, double w, double h) {
  CSmartShapeData s;
  s.points.AddXY(0, 0, 1);
  s.points.AddXY(w, 0, 1);
  s.points.AddXY(w, h, 1);
  s.points.AddXY(0, h, 1);
  for (int i = 0; i < 4; ++i) s.a[i] = s.b[i] = 1;
  d.AddNew(nullptr)->SetSmartShape(s);
}

// Adds each comparison as 0 or 1. Entities marked deleted are counted too.
int CountKind(const CRBKCurves& d, int kind) {
  int n = 0;
  for (int i = 0; i < d.GetSize(); ++i) n += d.GetAt(i)->GetType() == kind;
  return n;
}

class PreviewExportTest : public ::testing::Test {
 protected:
  void SetUp() override { CDocCadData::ResetOpenGuards(); }
  // The path is static and outlives the test, so it is cleared lest a later test see one from this
  // scratch folder.
  void TearDown() override { CDocCadData::s_strLastDocumentPath.clear(); }
  platform::ScopedMessageRecorder m_messages;
  testsupport::ScratchFolder m_dir;
};

TEST_F(PreviewExportTest, ReadBackHasShapesExplodedAndTheDisplayUnit) {
  for (bool inches : {false, true}) {
    CDocCadData shown;
    shown.AttachDrawing(std::string(), nullptr);
    // 254 mm is exactly 10 inches, the right edge expected in the inch round.
    AddLine(shown.GetDrawing(), 0, 0, 254, 0);
    AddRectangleShape(shown.GetDrawing(), 20, 10);
    const std::string path = m_dir.File(inches ? "in.ts1" : "mm.ts1");
    ASSERT_EQ(SaveShownDrawing(shown, path, inches), 1);
    // The shown drawing is untouched.
    EXPECT_EQ(CountKind(shown.GetDrawing(), KIND_SMART_SHAPE), 1);
    EXPECT_EQ(shown.GetDrawing().m_strUnitAbbrev, "mm");

    CDocCadData back;
    ASSERT_EQ(back.Open(path, true, true), 1);
    CRBKCurves& d = back.GetDrawing();
    EXPECT_EQ(CountKind(d, KIND_SMART_SHAPE), 0);
    // Still only the line added above: the pieces of the shape have other kinds, so the total must
    // be at least two.
    EXPECT_EQ(CountKind(d, KIND_LINE), 1);
    EXPECT_GE(d.GetSize(), 2);
    CExtents2D e;
    d.RecalcExtents(false);
    d.GetExtents(e, false);
    // Scales the expected sizes: the height of 10 mm becomes about 0.394 in the inch file.
    const double k = inches ? 1 / 25.4 : 1.0;
    EXPECT_NEAR(e.left, 0, 1e-9);
    EXPECT_NEAR(e.right, 254 * k, 1e-9);
    EXPECT_NEAR(e.top - e.bottom, 10 * k, 1e-9);
    EXPECT_EQ(d.m_strUnitName, inches ? "inch" : "millimeter");
    EXPECT_EQ(d.m_strUnitAbbrev, inches ? "in" : "mm");
    EXPECT_EQ(d.m_dMmPerUnit, inches ? 25.4 : 1.0);
    // The extents stored with the document must be in the new unit as well, not only the entities.
    EXPECT_NEAR(back.m_rcExtents.right, 254 * k, 1e-9);
  }
}

TEST_F(PreviewExportTest, DeletedOnlyDrawingIsSavedAsItStands) {
  CDocCadData shown;
  shown.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = shown.GetDrawing();
  AddLine(d, 0, 0, 100, 0);
  AddLine(d, 0, 0, 0, 50);
  EntityIdList ids;
  // Marking keeps both lines in the drawing, so it is not empty but has nothing to draw.
  d.MarkDeletedAt(0, 1, ids);
  d.MarkDeletedAt(1, 1, ids);
  ASSERT_FALSE(HasDrawableEntity(d));

  const std::string direct = m_dir.File("direct.ts1"), shownPath = m_dir.File("Picture.ts1");
  // Filled in before both saves, so the two files start from the same extents.
  shown.m_rcExtents = shown.GetExtents();
  ASSERT_EQ(shown.Save(direct, false), 1);
  ASSERT_EQ(SaveShownDrawing(shown, shownPath, true), 1);  // no export copy: no inch scaling either
  EXPECT_EQ(testsupport::ReadBytes(shownPath), testsupport::ReadBytes(direct));
}

TEST_F(PreviewExportTest, DrawableMeansLiveOrSmartShape) {
  CRBKCurves d;
  EXPECT_FALSE(HasDrawableEntity(d));
  AddRectangleShape(d, 5, 5);
  EntityIdList ids;
  // A deleted smart shape still counts as drawable, unlike the deleted lines in the test above.
  d.MarkDeletedAt(0, 1, ids);
  EXPECT_TRUE(HasDrawableEntity(d));
}

}  // namespace
}  // namespace wizard
