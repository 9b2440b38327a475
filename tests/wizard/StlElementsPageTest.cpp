// The STL element dialog and pages 6 and 11 driven through their widgets without OpenGL: moves,
// turns and scaling by steps, inch steps, placement undo, the mirror question, OK without a solid,
// Cancel's scene, the real preview of a new element, and Add, Modify and Delete on the lists.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>
#include <functional>
#include <tuple>

#include "ItemTestSupport.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"
#include "ui/NumEdit.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/ProgettoPageStlElements.h"
#include "wizard/StlElementDlg.h"

namespace fs = std::filesystem;
using itemtest::Fingerprint;
using testsupport::UnitsScope;

namespace {

using DrivenStlPage = itemtest::DrivenPage<CProgettoPageStlElements, CStlElementDlg>;

// Fixture shared by the tests: it owns a sample project with both element lists empty, and the
// dialogs and pages get only a plain pointer to it. The project in turn holds a pointer to the
// fixture's recording preview, so a test can count the preview runs instead of opening a window.
class StlElements : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    // The flag is global, so its old value is kept here and put back by TearDown; otherwise the
    // setting would reach tests that run later in the same process.
    m_savedDisable3D = g_bDisable3D;
    g_bDisable3D = true;
    m_pProject = std::make_unique<CProgetto>(0, UnpackSampleProject());
    // Without canopy slots the stages before the elements build quickly.
    m_pProject->m_CanopySlots.RemoveAll();
    // Both lists start empty, so the tests can check exact counts and take index 0 as the first
    // element they add themselves.
    m_pProject->m_StlElementsA.RemoveAll();
    m_pProject->m_StlElementsB.RemoveAll();
    m_pProject->m_pStlPreview = &m_preview;
    m_cube = testsupport::DataPath("stl/trimesh/20mm-xyz-cube.stl");
    // A box symmetric about y = 0 on the fuselage's top.
    CStlFile box;
    meshtest::AddBox(box.GetSolids().AddNew().triangles, 250, 300, -10, 10, 40, 70);
    m_symmetric = m_scratch.File("Symmetric.stl");
    // A failed save ends the set-up here, so no test runs against a box file that isn't there.
    ASSERT_EQ(box.Save(m_symmetric), 1);
  }
  void TearDown() override {
    g_bDisable3D = m_savedDisable3D;
    ProjectTest::TearDown();
  }
  // A new-element dialog on list mode shown.
  std::unique_ptr<CStlElementDlg> Dialog(int mode = kStageStlA) {
    auto d = std::make_unique<CStlElementDlg>();
    // m_bNew and m_nIndex keep their defaults here; the test that modifies a listed element builds
    // its dialog by hand to set them.
    d->m_pProgetto = m_pProject.get();
    d->m_nMode = mode;
    d->show();
    return d;
  }
  static std::string Field(QLineEdit* e) { return e->text().toStdString(); }

  // Millimetres are the units for each test unless it opens a nested scope, as the inch test does
  // with 1.
  UnitsScope m_mm{0};
  bool m_savedDisable3D = false;
  std::unique_ptr<CProgetto> m_pProject;
  itemtest::RecordingPreview m_preview;
  testsupport::ScratchFolder m_scratch;
  std::string m_cube, m_symmetric;
};

}  // namespace

TEST_F(StlElements, StepsMoveAndTurnTheElementAndItsSceneItem) {
  auto d = Dialog();
  ASSERT_TRUE(d->LoadSource(m_cube));
  ASSERT_NE(d->GetSceneItem(), nullptr);
  // Blue (0, 0, 255) as a colour reference, red in the low byte.
  EXPECT_EQ(d->GetSceneItem()->colour, 0xFF0000u);
  EXPECT_EQ(Field(d->GetMoveStepField(0)), "1.00");
  // The step field holds 1.00 and the third forward button takes 25 such steps, so x goes from 0
  // to 25. The first and second buttons take 1 and 5 steps.
  d->GetMoveButton(0, STEP_FORWARD_3)->click();
  EXPECT_EQ(d->GetCurrent().x, 25.0);
  EXPECT_EQ(Field(d->GetPositionField(0)), "25.00");
  d->GetRotateButton(1, STEP_BACK_2)->click();
  EXPECT_NEAR(d->GetCurrent().angleY * kRadToDeg, -15.0, 1e-9);
  // A turn about the origin would have carried x to 25 * cos(15 degrees), about 24.15. Staying at
  // 25 shows that the turn leaves the position alone.
  EXPECT_NEAR(d->GetCurrent().x, 25.0, 1e-9) << "turned about the current position";
  EXPECT_EQ(Field(d->GetAngleField(1)), "-15.00");
  // All twelve entries must match exactly, since the scene item has to show the very placement
  // that the element holds.
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 4; ++c)
      EXPECT_EQ(d->GetSceneItem()->transform.m[r][c], d->m_Element.transform.m[r][c]);

  // Absolute values and the reset.
  d->GetPositionField(2)->setText("-7.5");
  // Setting the text changes only the field; this call applies it. The element is already turned
  // by -15 degrees here, so the checks also show that a typed z doesn't disturb x.
  d->OnSetPosition(2);
  EXPECT_NEAR(d->GetCurrent().z, -7.5, 1e-9);
  EXPECT_NEAR(d->GetCurrent().x, 25.0, 1e-9);
  d->OnResetPlacement();
  EXPECT_EQ(Field(d->GetPositionField(0)), "0.00");
  EXPECT_EQ(d->GetCurrent().angleY, 0.0);
}

TEST_F(StlElements, InchDisplayStepsByAHundredthOfAnInch) {
  UnitsScope inches(1);
  auto d = Dialog();
  EXPECT_EQ(Field(d->GetMoveStepField(0)), "0.010");
  d->GetMoveButton(0, STEP_FORWARD_1)->click();
  EXPECT_NEAR(d->GetCurrent().x, 0.254, 1e-12);
  EXPECT_EQ(Field(d->GetPositionField(0)), "0.010");
}

TEST_F(StlElements, UniformScalingTakesXForAllAxes) {
  auto d = Dialog();
  ASSERT_TRUE(d->LoadSource(m_cube));
  EXPECT_FALSE(d->GetScaleField(1)->isEnabled());
  d->GetScaleField(0)->setText("2");
  // The 5 in the z field must be ignored although z is the axis being applied: while scaling is
  // uniform, the 2 in the x field goes to all three axes.
  d->GetScaleField(2)->setText("5");
  d->OnSetScale(2);
  // A reference, not a copy, so the later checks read the matrix as it stands after each further
  // step.
  const CTransform3D& t = d->m_Element.transform;
  EXPECT_EQ(std::tuple(t.m[0][0], t.m[1][1], t.m[2][2]), std::tuple(2.0, 2.0, 2.0));
  d->GetUniformBox()->click();
  EXPECT_TRUE(d->GetScaleField(1)->isEnabled());
  d->GetScaleField(1)->setText("3");
  d->OnSetScale(1);
  // A factor multiplies the scale already there: y goes from 2 to 2 * 3 = 6, and x and z stay at 2
  // now that the axes are separate.
  EXPECT_EQ(std::tuple(t.m[0][0], t.m[1][1], t.m[2][2]), std::tuple(2.0, 6.0, 2.0));
  // Zero is refused with a message; a negative factor counts by its size.
  d->GetScaleField(0)->setText("0");
  d->OnSetScale(0);
  EXPECT_EQ(t.m[0][0], 2.0);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "A scale factor must be at least 0.001.");
  d->GetScaleField(0)->setText("-0.5");
  d->OnSetScale(0);
  // The sign is dropped and the size multiplied in: 2 * 0.5 = 1.
  EXPECT_EQ(t.m[0][0], 1.0);
}

// A step that would leave the placement beyond what the project's reader takes is refused with a
// message and changes nothing; steps within it go through. Typed non-numbers are refused at their
// fields.
TEST_F(StlElements, StepsBeyondWhatAProjectHoldsAreRefused) {
  auto d = Dialog();
  ASSERT_TRUE(d->LoadSource(m_cube));
  const CTransform3D& t = d->m_Element.transform;
  // 401 nines are beyond the largest double, about 1.8e308, so this text can't be read as a finite
  // number. The string must outlive the table, because the actions hold it by reference.
  const std::string digits(401, '9');
  // The cases run in order on one dialog and build on each other: x stays at 100000 after the
  // first one, so the refused move step would add 100000 * 25 = 2500000 to that. The angle of
  // 1e300 is taken because a turn only puts sines and cosines into the matrix, which stay between
  // -1 and 1 however large the angle is.
  const struct {
    const char* label;
    std::function<void()> act;
    bool taken;
  } cases[] = {
      {"position 1e5",
       [&] {
         d->GetPositionField(0)->setText("100000");
         d->OnSetPosition(0);
       },
       true},
      {"position 1e300",
       [&] {
         d->GetPositionField(1)->setText("1e300");
         d->OnSetPosition(1);
       },
       false},
      {"position 401 digits",
       [&] {
         d->GetPositionField(2)->setText(digits.c_str());
         d->OnSetPosition(2);
       },
       false},
      {"position nan",
       [&] {
         d->GetPositionField(2)->setText("nan");
         d->OnSetPosition(2);
       },
       false},
      {"move step 1e5 x 25",
       [&] {
         d->GetMoveStepField(0)->setText("100000");
         d->OnMoveStep(0, STEP_FORWARD_3);
       },
       false},
      {"scale 1e300",
       [&] {
         d->GetScaleField(0)->setText("1e300");
         d->OnSetScale(0);
       },
       false},
      {"scale 2000000",
       [&] {
         d->GetScaleField(0)->setText("2000000");
         d->OnSetScale(0);
       },
       false},
      {"angle 1e300",
       [&] {
         d->GetAngleField(2)->setText("1e300");
         d->OnSetAngle(2);
       },
       true},
      {"scale 2",
       [&] {
         d->GetScaleField(0)->setText("2");
         d->OnSetScale(0);
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    // A copy, while t follows the dialog; comparing the two shows whether a refused step left
    // anything behind.
    const CTransform3D before = t;
    m_messages.messages.clear();
    c.act();
    // Checked after taken and refused steps alike: at no point may the dialog hold a placement
    // that the project couldn't store.
    EXPECT_TRUE(IsPlacementStorable(t));
    if (c.taken) {
      EXPECT_TRUE(m_messages.messages.empty());
      continue;
    }
    EXPECT_EQ(m_messages.messages.size(), 1u);
    // Exact comparison also catches a NaN that slipped into the matrix, since NaN equals nothing,
    // itself included.
    for (int i = 0; i < 3; ++i)
      for (int j = 0; j < 4; ++j) EXPECT_EQ(t.m[i][j], before.m[i][j]);
  }
}

TEST_F(StlElements, UndoBringsBackThePlacementBeforeTheThirdMove) {
  auto d = Dialog();
  ASSERT_TRUE(d->LoadSource(m_cube));
  EXPECT_FALSE(d->GetUndoButton()->isEnabled());
  d->GetMoveButton(0, STEP_FORWARD_1)->click();
  d->GetMoveButton(1, STEP_FORWARD_2)->click();
  d->GetMoveButton(2, STEP_BACK_3)->click();
  d->GetUndoButton()->click();
  // The three moves gave (1, 5, -25). Undo takes back only the last, so z returns to 0 and x and y
  // stay.
  EXPECT_EQ(std::tuple(d->GetCurrent().x, d->GetCurrent().y, d->GetCurrent().z), std::tuple(1.0, 5.0, 0.0));
  EXPECT_EQ(Field(d->GetPositionField(2)), "0.00");
  EXPECT_EQ(d->GetSceneItem()->transform.m[2][3], 0.0);
  EXPECT_TRUE(d->GetRedoButton()->isEnabled());
  d->GetRedoButton()->click();
  EXPECT_EQ(d->GetCurrent().z, -25.0);
  d->GetUndoButton()->click();
  // Made after an undo, this move starts a new branch: x goes from 1 to 2 and the z move can no
  // longer be redone.
  d->GetMoveButton(0, STEP_FORWARD_1)->click();
  EXPECT_FALSE(d->GetRedoButton()->isEnabled()) << "a new move clears the redo steps";
  EXPECT_EQ(d->GetCurrent().x, 2.0);

  // Fifty undo steps at most: the oldest go.
  for (int i = 0; i < 60; ++i) d->GetMoveButton(0, STEP_FORWARD_1)->click();
  int undone = 0;
  while (d->GetUndoButton()->isEnabled()) {
    d->GetUndoButton()->click();
    ++undone;
  }
  EXPECT_EQ(undone, CStlElementDlg::kUndoLimit);
  // x stood at 2 and the sixty moves took it to 62. Each undo takes back 1, so fifty of them end
  // at 12. Three earlier moves were still on the list, so 63 steps were made and the oldest 13
  // can't be reached.
  EXPECT_EQ(d->GetCurrent().x, 62.0 - CStlElementDlg::kUndoLimit);
}

TEST_F(StlElements, MirroredSymmetricElementAsksAndNoClearsTheBox) {
  auto d = Dialog();
  ASSERT_TRUE(d->LoadSource(m_symmetric));
  d->GetMirrorBox()->click();
  EXPECT_EQ(d->GetSceneItem()->mirrorY, 1);
  // The answer is queued first because CheckMirror asks its question during the call.
  m_messages.QueueAnswer(platform::IDNO);
  d->CheckMirror();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Question);
  EXPECT_NE(m_messages.messages[0].text.find("looks like as Simmetric with no Y shifting"),
            std::string::npos);
  // The mirror flag lives in the check box, the element and the scene item; answering No has to
  // clear all three.
  EXPECT_FALSE(d->GetMirrorBox()->isChecked());
  EXPECT_EQ(d->m_Element.APPLY_MIRROR_Y, 0);
  EXPECT_EQ(d->GetSceneItem()->mirrorY, 0);
  // Shifted off the middle it asks nothing.
  d->GetMirrorBox()->click();
  // The box spans -10 to 10 in y, and one step makes that -9 to 11, so mirroring now gives a
  // different solid and there is nothing to ask.
  d->GetMoveButton(1, STEP_FORWARD_1)->click();
  d->CheckMirror();
  // The one message is still the earlier question; the list isn't cleared in between.
  EXPECT_EQ(m_messages.messages.size(), 1u);
  EXPECT_TRUE(d->GetMirrorBox()->isChecked());
}

TEST_F(StlElements, OkWithoutASolidSaysSoAndStaysOpen) {
  auto d = Dialog();
  EXPECT_FALSE(d->LoadSource(m_scratch.File("Missing.stl")));
  EXPECT_TRUE(m_messages.messages.empty()) << "a missing file is not reported";
  // accept() must refuse to close the dialog when there is no solid, so it stays visible and its
  // result isn't Accepted.
  d->accept();
  EXPECT_TRUE(d->isVisible());
  EXPECT_NE(d->result(), QDialog::Accepted);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_NE(m_messages.messages[0].text.find("holds no solid"), std::string::npos);
}

TEST_F(StlElements, PageAddsPreviewsAndDeletesAnElementOfListB) {
  DrivenStlPage page;
  page.SetMode(kStageStlB);
  page.SetProgetto(m_pProject.get(), nullptr);
  page.resize(900, 600);
  page.show();
  page.OnSetActive();
  EXPECT_EQ(page.GetList()->topLevelItemCount(), 0);
  EXPECT_EQ(page.GetPreviewState(0).built, 1);
  EXPECT_EQ(page.GetPreviewState(1).built, 1);
  EXPECT_FALSE(page.Button("PAGE_STL_DELETE")->isEnabled());
  ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageStlB), 1);
  // The mesh without any element is the yardstick: the stage must give the same fingerprint after
  // Cancel and again after Delete.
  const std::vector<double> before = Fingerprint(m_pProject->GetStageMesh(kStageStlB));
  // A hatch from the middle of the mold up through its top, halfway along.
  const CBox3D mold = m_pProject->GetStageMesh(kStageStlB)->GetAt(0)->GetBounds();
  CStlFile hatch;
  const double mid = (mold.xMin + mold.xMax) * 0.5;
  // The box starts at half the mold's height, so it overlaps the mold and joins it, and it ends 15
  // above the top, where the growth can be measured.
  meshtest::AddBox(hatch.GetSolids().AddNew().triangles, mid - 20, mid + 20, -10, 10,
                   (mold.zMin + mold.zMax) * 0.5, mold.zMax + 15);
  const std::string hatchFile = m_scratch.File("Hatch.stl");
  ASSERT_EQ(hatch.Save(hatchFile), 1);
  // A file of no concern to the dialog, put in the project's temporary folder; it would be gone if
  // the preview or Cancel emptied that folder.
  const fs::path sentinel = fs::path(g_strTempProjectFolder) / "Keep.txt";
  testsupport::WriteBytes(sentinel.string(), {'k'});

  // Add, real preview, Cancel: stage 7 as before, the list unchanged, no file deleted.
  page.drive = [&](CStlElementDlg& d) {
    EXPECT_EQ(std::tuple(d.m_bNew, d.m_nMode), std::tuple(1, kStageStlB));
    // The group holds the model first and then the dialog's element, so its count goes from 1 to 2
    // on loading and back to 1 on Cancel.
    CSceneGroup* parts = m_pProject->GetScene(0).groups.FindOrAdd("Fuselage parts");
    EXPECT_EQ(parts->meshes.size(), 1u) << "the model of stage 6";
    EXPECT_TRUE(d.LoadSource(m_symmetric));
    EXPECT_EQ(parts->meshes.size(), 2u);
    d.GetMoveButton(2, STEP_FORWARD_1)->click();
    d.GetRealPreviewButton()->click();
    // The real preview builds with the element on trial, yet the list must be as before as soon as
    // the click returns, not only after Cancel.
    EXPECT_EQ(m_pProject->m_StlElementsB.GetSize(), 0);
    d.reject();
    EXPECT_EQ(parts->meshes.size(), 1u) << "Cancel leaves only the model";
    return d.result();
  };
  page.Button("PAGE_STL_ADD")->click();
  ASSERT_EQ(m_preview.runs.size(), 1u);
  EXPECT_EQ(m_preview.runs[0], 1);
  EXPECT_EQ(m_pProject->m_StlElementsB.GetSize(), 0);
  EXPECT_TRUE(fs::exists(sentinel));
  // The stage counts as valid again after the trial, so its mesh must be the one without the
  // element, which the fingerprint confirms.
  EXPECT_EQ(m_pProject->m_Stages.valid[kStageStlB], 1);
  EXPECT_EQ(Fingerprint(m_pProject->GetStageMesh(kStageStlB)), before);

  // Add with OK: the element's files are written and the stage is stale.
  page.drive = [&](CStlElementDlg& d) {
    d.GetNameEdit()->setText("Hatch");
    EXPECT_TRUE(d.LoadSource(hatchFile));
    d.GetMoveButton(2, STEP_FORWARD_2)->click();
    d.accept();
    return d.result();
  };
  page.Button("PAGE_STL_ADD")->click();
  ASSERT_EQ(m_pProject->m_StlElementsB.GetSize(), 1);
  const CStlElement& added = *m_pProject->m_StlElementsB.GetAt(0);
  EXPECT_EQ(added.Nome, "Hatch");
  EXPECT_EQ(added.transform.m[2][3], 5.0);
  EXPECT_FALSE(added.NomeSoloFileStl.empty());
  // The path is built now because Delete destroys the element that holds the file name, and the
  // file is looked for again afterwards.
  const fs::path stlFile = fs::path(g_strTempProjectFolder) / added.NomeSoloFileStl;
  EXPECT_TRUE(fs::exists(stlFile));
  EXPECT_EQ(added.sideView.GetType(), KIND_REGION);
  EXPECT_EQ(m_pProject->m_Stages.valid[kStageStlB], 0);
  EXPECT_EQ(page.GetSelectedIndex(), 0);
  EXPECT_EQ(page.GetList()->topLevelItem(0)->text(0).toStdString(), "Hatch");
  EXPECT_EQ(page.IsChanged(), 1);
  EXPECT_EQ(m_pProject->m_StlElementsA.GetSize(), 0) << "page 11 works on list B";
  // The side preview holds the element's region filled red as the selected one.
  int regions = 0;
  const CRBKCurves& side = page.GetDocument(0).GetDrawing();
  for (int i = 0; i < side.GetSize(); ++i)
    if (side.GetAt(i)->GetType() == KIND_REGION) {
      ++regions;
      EXPECT_EQ(side.GetAt(i)->GetRegionFillColor(), 1);
    }
  EXPECT_EQ(regions, 1);
  page.GetViewCombo()->setCurrentIndex(1);
  EXPECT_EQ(page.GetViewer()->m_pDocument, &page.GetDocument(1));

  // The stage now builds with the element: the hatch adds to the mold.
  ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageStlB), 1);
  EXPECT_TRUE(m_messages.messages.empty());
  const CBox3D with = m_pProject->GetStageMesh(kStageStlB)->GetAt(0)->GetBounds();
  // The hatch reaches 15 above the mold and was moved up by 5, which makes 20. Coordinates pass
  // through 32-bit floats in the file, hence the tolerance.
  EXPECT_NEAR(with.zMax, mold.zMax + 20, 1e-4) << "the STL file holds floats";

  // Delete: the element and its STL file go, the stage is stale and builds without it.
  m_messages.QueueAnswer(platform::IDYES);
  // Delete asks first, so the Yes queued above must be in place before the click.
  page.Button("PAGE_STL_DELETE")->click();
  EXPECT_EQ(m_pProject->m_StlElementsB.GetSize(), 0);
  EXPECT_FALSE(fs::exists(stlFile));
  EXPECT_EQ(m_pProject->m_Stages.valid[kStageStlB], 0);
  ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageStlB), 1);
  EXPECT_EQ(Fingerprint(m_pProject->GetStageMesh(kStageStlB)), before);
}

TEST_F(StlElements, OnePageClassServesBothLists) {
  CProgettoPageStlElements a, b;
  b.SetMode(kStageStlB);
  EXPECT_EQ(a.GetMode(), kStageStlA);
  EXPECT_EQ(b.GetMode(), kStageStlB);
  // Finds the heading by its fixed beginning. A page without one gives an empty string, which
  // fails the comparison below.
  const auto title = [](QWidget& page) {
    for (QLabel* l : page.findChildren<QLabel*>())
      if (l->text().startsWith("Stl elements setting")) return l->text().toStdString();
    return std::string();
  };
  EXPECT_EQ(title(a), "Stl elements setting (A):");
  EXPECT_EQ(title(b), "Stl elements setting (B):");
  a.SetProgetto(m_pProject.get(), nullptr);
  b.SetProgetto(m_pProject.get(), nullptr);
  // Only list A gets an entry, so the counts of 1 and 0 below show that neither page reads the
  // other's list. Page a never had its mode set, so A is also the default.
  m_pProject->m_StlElementsA.AddNew().Nome = "In A";
  EXPECT_EQ(&a.GetElements(), &m_pProject->m_StlElementsA);
  EXPECT_EQ(&b.GetElements(), &m_pProject->m_StlElementsB);
  a.OnSetActive();
  b.OnSetActive();
  EXPECT_EQ(a.GetList()->topLevelItemCount(), 1);
  EXPECT_EQ(b.GetList()->topLevelItemCount(), 0);
}

TEST_F(StlElements, TrialElementLeavesTheListWhenTheBuildIsStopped) {
  CStlElement& listed = m_pProject->m_StlElementsA.AddNew();
  listed.Nome = "Listed";
  // First a new element with no index, then a change to the listed element at index 0. In the
  // second case the trial takes the place of an existing entry, which has to come back under its
  // old name.
  for (int isNew : {1, 0}) {
    SCOPED_TRACE(isNew);
    auto d = std::make_unique<CStlElementDlg>();
    d->m_pProgetto = m_pProject.get();
    d->m_nMode = kStageStlA;
    d->m_bNew = isNew;
    d->m_nIndex = isNew ? -1 : 0;
    d->show();
    ASSERT_TRUE(d->LoadSource(m_cube));
    d->GetNameEdit()->setText("Trial");
    // The user stops the build at its first progress step.
    m_pProject->InvalidateStagesFrom(0);
    m_messages.StopProgressAfter(1);
    d->GetRealPreviewButton()->click();
    // A stopped build must not leave the stage marked valid, or a later build would take it as
    // finished.
    EXPECT_EQ(m_pProject->m_Stages.valid[kStageStlA], 0);
    // The list is back to one entry after an aborted build too, neither grown by the trial nor
    // short of the listed element.
    ASSERT_EQ(m_pProject->m_StlElementsA.GetSize(), 1);
    EXPECT_EQ(m_pProject->m_StlElementsA.GetAt(0)->Nome, "Listed");
    EXPECT_EQ(d->m_Element.stl.GetAt(0)->GetBounds().xMax, d->m_Source.GetAt(0)->GetBounds().xMax)
        << "the dialog's element stays the unplaced source";
  }
}
