// STL elements: their settings-file sections, fresh file names, received names that are not bare
// file names, loading and placing, removal, and their application to the mold in stage 2.
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <numbers>
#include <string>
#include <tuple>

#include "drawing/model/EntityKinds.h"
#include "drawing/model/Extents2D.h"
#include "platform/MessageRecorder.h"
#include "project/StlElement.h"
#include "shell/IniFile.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

namespace {

using StlElement = ProjectTest;

// Follows STL elements from their settings sections to the finished mold. An element gets its
// names from MakeFileNames, LoadAndPlace reads the STL and moves it by the transform, and the
// placed solid then feeds the view curves, the scene meshes and stage 2 of the model. The flag
// passed with the project picks the folder: 1 is the temporary folder, 0 the project's own. Names
// have to exist before loading, and the stages are invalidated before a rebuild. Most solids are
// plain boxes, so extents can be checked against simple sums.
std::string Text(const std::string& path) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
  return std::string(bytes.begin(), bytes.end());
}

// The box is in the element's own coordinates; its transform is applied later, when it is loaded.
// A file already at the path is replaced, which the reload check relies on.
void WriteBox(const std::string& path, double x0, double x1, double y0, double y1, double z0, double z1) {
  CTriangleArray box;
  meshtest::AddBox(box, x0, x1, y0, y1, z0, z1);
  meshtest::WriteBinaryStl(box, path);
}

// The offset sits in the fourth column, which the settings store as r0c3, r1c3 and r2c3. Starting
// from the identity drops whatever the transform held before.
void Translate(CTransform3D& t, double x, double y, double z) {
  t.SetIdentity();
  t.m[0][3] = x;
  t.m[1][3] = y;
  t.m[2][3] = z;
}

// Only the top three rows of the transform are stored, twelve values with eight decimals each. The
// text is part of a whole-file comparison, so the CRLF line ends count.
constexpr const char* kIdentityKeys =
    "r0c0=1.00000000\r\nr0c1=0.00000000\r\nr0c2=0.00000000\r\nr0c3=0.00000000\r\n"
    "r1c0=0.00000000\r\nr1c1=1.00000000\r\nr1c2=0.00000000\r\nr1c3=0.00000000\r\n"
    "r2c0=0.00000000\r\nr2c1=0.00000000\r\nr2c2=1.00000000\r\nr2c3=0.00000000\r\n";

}  // namespace

TEST_F(StlElement, ListWritesCountAndSectionsAndReadsMissingSectionsAsNew) {
  CProgetto p(1, "");
  CStlElementArray& list = p.m_StlElementsA;
  EXPECT_EQ(list.GetSectionPrefix(), "StlElementsA");
  list.AddNew();
  CStlElement& second = list.AddNew();
  second.Nome = "Wing root";
  second.APPLY_MIRROR_Y = 1;
  second.CodiceOperazioneBoolean = STL_ELEMENT_SUBTRACT;
  second.NomeSoloFileStl = "Element1.stl";
  Translate(second.transform, 12.5, 0, -3);
  const std::string path = m_appData.File("Settings.ini");
  list.Write(CIniFile(path));
  // The whole file is compared, so this fixes the order of the keys, the empty line between
  // sections and the number format: 12.5 has to appear as 12.50000000. Empty names are still
  // written, as keys without a value.
  EXPECT_EQ(Text(path),
            std::string("[StlElementsA]\r\nNum=2\r\n\r\n[StlElementsA_#0]\r\nNome=Unnamed\r\n"
                        "APPLY_MIRROR_Y=0\r\nCodiceOperazioneBoolean=0\r\nNomeFileStlOriginale=\r\n"
                        "NomeSoloFileStl=\r\nNomeSoloFileVistaTop=\r\nNomeSoloFileVistaSide=\r\n") +
                kIdentityKeys + "\r\n[StlElementsA_#1]\r\nNome=Wing root\r\n" +
                "APPLY_MIRROR_Y=1\r\nCodiceOperazioneBoolean=1\r\nNomeFileStlOriginale=\r\n" +
                "NomeSoloFileStl=Element1.stl\r\nNomeSoloFileVistaTop=\r\nNomeSoloFileVistaSide=\r\n" +
                "r0c0=1.00000000\r\nr0c1=0.00000000\r\nr0c2=0.00000000\r\nr0c3=12.50000000\r\n" +
                "r1c0=0.00000000\r\nr1c1=1.00000000\r\nr1c2=0.00000000\r\nr1c3=0.00000000\r\n" +
                "r2c0=0.00000000\r\nr2c1=0.00000000\r\nr2c2=1.00000000\r\nr2c3=-3.00000000\r\n");

  // Through the project's settings both lists come round; a section that is missing reads new.
  const std::string again = m_appData.File("Again.ini");
  p.m_StlElementsB.AddNew().Nome = "Tail";
  p.WriteSettings(CIniFile(again));
  // Raises the count to 2 while only section #0 of list B exists, so the second element has no
  // section to read from.
  CIniFile(again).WriteInt("StlElementsB", "Num", 2);
  CProgetto q(1, "");
  q.ReadSettings(CIniFile(again));
  ASSERT_EQ(q.m_StlElementsA.GetSize(), 2);
  const CStlElement& read = *q.m_StlElementsA.GetAt(1);
  EXPECT_EQ(read.Nome, "Wing root");
  EXPECT_EQ(read.APPLY_MIRROR_Y, 1);
  EXPECT_EQ(read.CodiceOperazioneBoolean, STL_ELEMENT_SUBTRACT);
  EXPECT_EQ(read.NomeSoloFileStl, "Element1.stl");
  EXPECT_EQ(read.transform.m[0][3], 12.5);
  EXPECT_EQ(read.transform.m[2][3], -3.0);
  ASSERT_EQ(q.m_StlElementsB.GetSize(), 2);
  EXPECT_EQ(q.m_StlElementsB.GetAt(0)->Nome, "Tail");
  // A missing section still yields an element, with the name, codes and identity transform that
  // AddNew gives.
  const CStlElement& missing = *q.m_StlElementsB.GetAt(1);
  EXPECT_EQ(missing.Nome, "Unnamed");
  EXPECT_EQ(missing.CodiceOperazioneBoolean, 0);
  EXPECT_EQ(missing.NomeSoloFileStl, "");
  EXPECT_EQ(missing.transform.m[0][0], 1.0);
  EXPECT_EQ(missing.transform.m[0][3], 0.0);

  // A count far beyond what the file could describe is held to its size.
  const std::string hostile = m_appData.File("Hostile.ini");
  CIniFile(hostile).WriteInt("StlElementsA", "Num", 1000000000);
  q.m_StlElementsA.Read(CIniFile(hostile));
  // Only an upper bound is fixed here. The list held two elements before the read, and the small
  // file cannot describe more than that.
  EXPECT_LE(q.m_StlElementsA.GetSize(), 2);
}

TEST_F(StlElement, NewFileNamesAreFreeInTheChosenFolder) {
  CProgetto p(1, "");
  // One byte is enough, since only the existence of the file matters. Element.stl and Element1.stl
  // are taken, so the next free name is Element2.stl. The view names are numbered on their own and
  // stay without a number.
  testsupport::WriteBytes(m_temp.File("Element.stl"), {1});
  testsupport::WriteBytes(m_temp.File("Element1.stl"), {1});
  CStlElement element;
  element.MakeFileNames(p, 1);
  EXPECT_EQ(element.NomeSoloFileStl, "Element2.stl");
  EXPECT_EQ(element.NomeSoloFileVistaTop, "ElementVistaTop.cur");
  EXPECT_EQ(element.NomeSoloFileVistaSide, "ElementVistaSide.cur");
  EXPECT_EQ(element.GetStlPath(p, 1), m_temp.File("Element2.stl"));

  // The folder of a project that was never saved does not exist: no names.
  CProgetto unsaved(0, "Never saved");
  // The same element is used again, so the names from the first call have to be cleared and not
  // just left alone.
  element.MakeFileNames(unsaved, 0);
  EXPECT_EQ(element.NomeSoloFileStl, "");
  EXPECT_EQ(element.NomeSoloFileVistaTop, "");
  EXPECT_EQ(element.NomeSoloFileVistaSide, "");
  EXPECT_EQ(element.GetStlPath(unsaved, 0), "");
}

TEST_F(StlElement, ReceivedNamesThatAreNotBareFileNamesAreNeverFollowed) {
  CProgetto p(1, "");
  // A file that a name climbing out of the temporary folder would reach.
  const std::filesystem::path outside = std::filesystem::path(m_temp.Path()).parent_path().parent_path();
  const std::string victim = (outside / "x.stl").string();
  // A valid STL, so that a load which did follow the name would succeed and show up below.
  WriteBox(victim, 0, 1, 0, 1, 0, 1);
  const std::vector<uint8_t> before = testsupport::ReadBytes(victim);
  for (const std::string& name :
       std::vector<std::string>{"../../x.stl", "../x.stl", "sub/x.stl", "..\\..\\x.stl", victim, "..", "."}) {
    SCOPED_TRACE(name);
    const std::string path = m_appData.File("Settings.ini");
    // Starts each name from an empty settings file, so no key from the previous round is left.
    std::filesystem::remove(path);
    CIniFile ini(path);
    ini.WriteInt("StlElementsA", "Num", 1);
    // Written straight into the settings, past MakeFileNames, as a received project could bring
    // it.
    ini.WriteString("StlElementsA_#0", "NomeSoloFileStl", name);
    ini.WriteString("StlElementsA_#0", "NomeSoloFileVistaTop", name);
    p.m_StlElementsA.Read(ini);
    CStlElement& element = *p.m_StlElementsA.GetAt(0);
    EXPECT_EQ(element.GetStlPath(p, 1), "");
    EXPECT_EQ(element.GetViewTopPath(), "");
    EXPECT_FALSE(element.LoadAndPlace(p, 1));
    EXPECT_EQ(element.stl.GetSize(), 0);
    // Gives SaveElementStl a solid to write, so the refusal comes from the name and not from an
    // empty mesh.
    element.stl.GetSolids().AddNew();
    EXPECT_FALSE(element.SaveElementStl(p, 1));
    element.LoadViewCurves(true);
    EXPECT_EQ(element.topView.GetType(), 0);
    // Removing an element deletes its STL file, so the comparison of the bytes below covers
    // deletion as well as overwriting.
    p.m_StlElementsA.RemoveAt(0);
    EXPECT_EQ(p.m_StlElementsA.GetSize(), 0);
    EXPECT_EQ(testsupport::ReadBytes(victim), before);
  }
  // This file lies above the temporary folder, so the test removes it itself.
  std::filesystem::remove(victim);
}

TEST_F(StlElement, LoadAndPlaceAppliesTheTransformOnceAndRemovalDeletesTheFile) {
  CProgetto p(1, "");
  CStlElement& element = p.m_StlElementsA.AddNew();
  EXPECT_FALSE(element.LoadAndPlace(p, 1)) << "no file name";
  element.MakeFileNames(p, 1);
  EXPECT_FALSE(element.LoadAndPlace(p, 1)) << "no file yet";
  WriteBox(m_temp.File("Element.stl"), 0, 10, -5, 5, 0, 2);
  // With this offset the box runs from 0 + 100 to 10 + 100 in x and from 0 + 50 to 2 + 50 in z.
  Translate(element.transform, 100, 0, 50);
  ASSERT_TRUE(element.LoadAndPlace(p, 1));
  ASSERT_EQ(element.stl.GetSize(), 1);
  CBox3D box = element.stl.GetAt(0)->triangles.GetBox();
  EXPECT_EQ(box.xMin, 100.0);
  EXPECT_EQ(box.zMax, 52.0);
  // Loaded already: the changed file is not read again.
  WriteBox(m_temp.File("Element.stl"), 0, 1, 0, 1, 0, 1);
  ASSERT_TRUE(element.LoadAndPlace(p, 1));
  // 110 is the first box's 10 plus 100. Reading the changed file would give 101, and applying the
  // transform a second time 210.
  EXPECT_EQ(element.stl.GetAt(0)->triangles.GetBox().xMax, 110.0);

  // The copy keeps the placed solid; removing the original deletes its STL file.
  const int copy = p.m_StlElementsA.AddCopy(element);
  EXPECT_EQ(copy, 1);
  EXPECT_EQ(p.m_StlElementsA.GetAt(1)->stl.GetAt(0)->triangles.GetBox().xMax, 110.0);
  // There is no element 5: the call leaves the list as it is.
  p.m_StlElementsA.RemoveAt(5);
  EXPECT_EQ(p.m_StlElementsA.GetSize(), 2);
  p.m_StlElementsA.RemoveAt(0);
  EXPECT_EQ(p.m_StlElementsA.GetSize(), 1);
  EXPECT_FALSE(std::filesystem::exists(m_temp.File("Element.stl")));
}

namespace {

// Holds the sample project built up to the canopy slots, with list A emptied, and the mold's
// volume at that point as the baseline. ASSERT in SetUp keeps a test body from running on a model
// that failed to build.
class StlElementStage : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_pProject = std::make_unique<CProgetto>(0, UnpackSampleProject());
    m_pProject->m_StlElementsA.RemoveAll();
    ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageCanopySlots), 1);
    m_dMold = meshtest::SignedVolume(m_pProject->GetStageMesh(kStageCanopySlots)->GetAt(0)->triangles);
  }
  // Stage 2 of the sample project with one element of list A: a box across the fuselage's middle
  // from y0 to y1, united with the mold.
  double Stage2Volume(double y0, double y1, int mirror, int* messages) {
    CProgetto& p = *m_pProject;
    // The box is centred on the base mold in x and z, 40 long and 10 high, so it meets the
    // fuselage wherever the sample places it.
    const CBox3D mold = p.GetStageMesh(kStageBase)->GetAt(0)->triangles.GetBox();
    const double xc = (mold.xMin + mold.xMax) / 2, zc = (mold.zMin + mold.zMax) / 2;
    p.m_StlElementsA.RemoveAll();
    CStlElement& element = p.m_StlElementsA.AddNew();
    element.MakeFileNames(p, 0);
    element.APPLY_MIRROR_Y = mirror;
    // Comes after MakeFileNames, because GetStlPath gives an empty path as long as the element has
    // no name.
    WriteBox(element.GetStlPath(p, 0), xc - 20, xc + 20, y0, y1, zc - 5, zc + 5);
    // The list was changed directly, so stage 2 and what follows are marked for rebuilding. A test
    // calls this helper several times, and each call needs a mesh made from its own element.
    p.InvalidateStagesFrom(kStageStlA);
    // Counts only the messages of this one build, as the recorder lives until the function
    // returns.
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(p.BuildModelUpToStage(kStageStlA), 1);
    *messages = static_cast<int>(recorder.messages.size());
    CStlFile* mesh = p.GetStageMesh(kStageStlA);
    EXPECT_EQ(mesh->GetSize(), 1);
    // EXPECT does not stop the function, and ASSERT cannot be used in one that returns a value, so
    // this guard keeps GetAt(0) from an empty list.
    if (mesh->GetSize() != 1) return 0;
    ExpectClosedManifold(mesh->GetAt(0)->triangles, "stl_element_stage2");
    // The element's own solid is left as it was placed.
    EXPECT_EQ(element.stl.GetAt(0)->triangles.GetBox().yMin, y0);
    return meshtest::SignedVolume(mesh->GetAt(0)->triangles);
  }
  std::unique_ptr<CProgetto> m_pProject;
  double m_dMold = 0;
};

}  // namespace

TEST_F(StlElementStage, ElementIsUnitedAndMirroredUnlessAlreadySymmetric) {
  int messages = 0;
  // The box lies on one side only, from y = 20 to 150; its mirror image covers -150 to -20.
  const double sideOnce = Stage2Volume(20, 150, 0, &messages);
  EXPECT_EQ(messages, 0);
  const double sideMirrored = Stage2Volume(20, 150, 1, &messages);
  EXPECT_EQ(messages, 0);
  // The mirrored copy adds as much outside the fuselage as the element itself.
  const double mold = m_dMold;
  // Makes sure that the box sticks out of the mold. If it added nothing, the next check would
  // compare 0 with 2 * 0 and pass.
  EXPECT_GT(sideOnce, mold);
  EXPECT_NEAR(sideMirrored - mold, 2 * (sideOnce - mold), 1e-3 * mold);
  // Symmetric in y: applied once, mirror or not.
  const double across = Stage2Volume(-150, 150, 0, &messages);
  EXPECT_NEAR(Stage2Volume(-150, 150, 1, &messages), across, 1e-9 * across);
  EXPECT_EQ(messages, 0);
}

// An element turned inside out, or holding its solid twice over, fails stage 2 with one message
// naming the element, the operation and why.
TEST_F(StlElementStage, ARefusedElementIsNamedWithItsOperationAndWhy) {
  CProgetto& p = *m_pProject;
  const CBox3D mold = p.GetStageMesh(kStageBase)->GetAt(0)->triangles.GetBox();
  const double xc = (mold.xMin + mold.xMax) / 2, zc = (mold.zMin + mold.zMax) / 2;
  for (const bool insideOut : {true, false}) {
    SCOPED_TRACE(insideOut ? "inside out" : "doubled");
    p.m_StlElementsA.RemoveAll();
    CStlElement& element = p.m_StlElementsA.AddNew();
    element.Nome = "Blister";
    element.CodiceOperazioneBoolean = STL_ELEMENT_SUBTRACT;
    element.MakeFileNames(p, 0);
    CTriangleArray box;
    meshtest::AddBox(box, xc - 20, xc + 20, 20, 150, zc - 5, zc + 5);
    if (insideOut) {
      // Swapping two corners reverses the winding of each triangle, so the faces of the box point
      // inwards.
      for (int i = 0; i < box.GetSize(); ++i) std::swap(box[i].vertex[1], box[i].vertex[2]);
    } else {
      // A second copy of the same box in the same place, so each face lies exactly on another one.
      meshtest::AddBox(box, xc - 20, xc + 20, 20, 150, zc - 5, zc + 5);
    }
    meshtest::WriteBinaryStl(box, element.GetStlPath(p, 0));
    p.InvalidateStagesFrom(kStageStlA);
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(p.BuildModelUpToStage(kStageStlA), 0);
    EXPECT_EQ(std::tuple(p.m_Stages.lastStatus, p.m_Stages.failedItem),
              std::tuple(EStageStatus::itemFailed, std::string("Blister")));
    ASSERT_EQ(recorder.messages.size(), 1u);
    const std::string& text = recorder.messages[0].text;
    // rfind with position 0 matches only at the start of the text. The quoted part between this
    // prefix and the sentence searched for below is left open.
    EXPECT_EQ(text.rfind("Sever error in \"", 0), 0u) << text;
    EXPECT_NE(
        text.find("\": the item \"Blister\" could not be applied to the model. The subtraction could not be "
                  "made: one of its solids crosses itself or is turned inside out.\nPlease check the "
                  "settings of that item..."),
        std::string::npos)
        << text;
  }
}

TEST_F(StlElement, RegionViewsAreSavedAndReadBackOnlyAsRegions) {
  CProgetto p(1, "");
  CStlElement element;
  element.MakeFileNames(p, 1);
  CCadEntity outline;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 10.0}, {0.0, 10.0}, {0.0, 0.0}})
    outline.AddPoint(x, y);
  outline.m_nKind = KIND_POLYLINE;
  ASSERT_EQ(element.topView.MakeRegion(outline, true), 1);
  // The side view gets the bare polyline while the top view was made a region, so one save covers
  // both cases.
  element.sideView.CopyFrom(outline);
  element.SaveViewCurves();
  EXPECT_TRUE(std::filesystem::exists(m_temp.File("ElementVistaTop.cur")));
  EXPECT_FALSE(std::filesystem::exists(m_temp.File("ElementVistaSide.cur"))) << "not a region";

  CStlElement back;
  // Only the names are handed over, so whatever the second element shows was read from the files.
  back.NomeSoloFileVistaTop = element.NomeSoloFileVistaTop;
  back.NomeSoloFileVistaSide = element.NomeSoloFileVistaSide;
  back.LoadViewCurves(false);
  ASSERT_EQ(back.topView.GetType(), KIND_REGION);
  EXPECT_EQ(back.topView.GetExtents().right, 40.0);
  EXPECT_EQ(back.sideView.GetType(), 0);
  // A region held already is not read again unless reset first.
  testsupport::WriteBytes(m_temp.File("ElementVistaTop.cur"), {1, 2, 3});
  // The file now holds three meaningless bytes, so a region that is still there can only be the
  // one held in memory.
  back.LoadViewCurves(false);
  EXPECT_EQ(back.topView.GetType(), KIND_REGION);
  back.LoadViewCurves(true);
  EXPECT_EQ(back.topView.GetType(), 0) << "a damaged file leaves the view empty";
}

TEST_F(StlElement, ViewCurvesAreTheSilhouettesOfThePlacedSolid) {
  CProgetto p(1, "");
  CStlElement element;
  element.BuildViewCurves(p);
  EXPECT_EQ(element.topView.GetType(), 0) << "no file: both views empty";
  EXPECT_EQ(element.sideView.GetType(), 0);
  element.MakeFileNames(p, 1);
  WriteBox(m_temp.File("Element.stl"), 0, 40, -10, 10, 0, 5);
  Translate(element.transform, 100, 20, 50);
  element.BuildViewCurves(p);
  ASSERT_EQ(element.stl.GetSize(), 1) << "loaded and placed";
  ASSERT_EQ(element.topView.GetType(), KIND_REGION);
  ASSERT_EQ(element.sideView.GetType(), KIND_REGION);
  EXPECT_EQ(element.topView.GetRegionFillColor(), 30);
  EXPECT_EQ(element.sideView.GetRegionFillColor(), 30);
  // The top view shows x and y: 0 to 40 moved by 100 gives 100 to 140, and -10 to 10 moved by 20
  // gives 10 to 30. The side view shows x and z: 0 to 5 moved by 50 gives 50 to 55.
  const CExtents2D top = element.topView.GetExtents(), side = element.sideView.GetExtents();
  EXPECT_NEAR(top.left, 100, 1e-9);
  EXPECT_NEAR(top.right, 140, 1e-9);
  // The smaller and larger of the two are taken, so the check does not depend on which way y runs
  // in the extents.
  EXPECT_NEAR(std::min(top.top, top.bottom), 10, 1e-9);
  EXPECT_NEAR(std::max(top.top, top.bottom), 30, 1e-9);
  EXPECT_NEAR(side.left, 100, 1e-9);
  EXPECT_NEAR(side.right, 140, 1e-9);
  EXPECT_NEAR(std::min(side.top, side.bottom), 50, 1e-9);
  EXPECT_NEAR(std::max(side.top, side.bottom), 55, 1e-9);
  // Saved and read back through the files, as the element pages do.
  element.SaveViewCurves();
  CStlElement back;
  back.NomeSoloFileVistaTop = element.NomeSoloFileVistaTop;
  back.NomeSoloFileVistaSide = element.NomeSoloFileVistaSide;
  back.LoadViewCurves(true);
  EXPECT_EQ(back.sideView.GetType(), KIND_REGION);
  EXPECT_NEAR(back.sideView.GetExtents().right, 140, 1e-9);
}

TEST_F(StlElement, ElementsAreShownThroughTheirMeshCaches) {
  CProgetto p(1, "");
  // These two settings come back on the scene meshes as smooth 0 and showEdges 1.
  p.STL_APPLY_SMOOTHING = 0;
  p.STL_DRAW_SPIGOLI = 1;
  CStlElementArray& list = p.m_StlElementsA;
  for (int i = 0; i < 3; ++i) {
    CStlElement& element = list.AddNew();
    element.Nome = "E" + std::to_string(i);
    element.APPLY_MIRROR_Y = i == 1;
    if (i == 2) continue;  // no solid: passed over
    element.MakeFileNames(p, 1);
    // The widths of 10 and 11 and the offsets of 0 and 30 make the two solids differ, so mixed-up
    // caches would be noticed.
    WriteBox(m_temp.File(element.NomeSoloFileStl), 0, 10 + i, 0, 5, 0, 5);
    Translate(element.transform, 30.0 * i, 0, 0);
    ASSERT_TRUE(element.LoadAndPlace(p, 1));
  }
  // FindOrAdd creates the group when it is absent, so this helper cannot show that a scene has
  // none.
  const auto parts = [](CScene3D& scene) { return scene.groups.FindOrAdd("Fuselage parts"); };
  CScene3D first;
  list.AddAllToScene(first, 1);
  ASSERT_EQ(parts(first)->meshes.size(), 2u);
  const CSceneMesh& a = *parts(first)->meshes[0];
  // Colour references, red in the low byte: the selected element blue, the others (0, 127, 255).
  const CSceneMesh& b = *parts(first)->meshes[1];
  EXPECT_EQ(std::tuple(a.name, a.colour, a.mirrorY, a.smooth, a.showEdges),
            std::tuple(std::string("E0"), 0xFF7F00u, 0, 0, 1));
  EXPECT_EQ(std::tuple(b.name, b.colour, b.mirrorY), std::tuple(std::string("E1"), 0xFF0000u, 1));
  EXPECT_EQ(b.transform.m[0][3], 0.0) << "placed already: identity";
  // The corners already include the offset of 30. Handing over the transform as well would move
  // the solid twice.
  EXPECT_EQ(b.source->GetBox().xMin, 30.0);
  ASSERT_GT(list.GetAt(1)->meshCache.GetLength(), 0u);
  EXPECT_EQ(list.GetAt(2)->meshCache.GetLength(), 0u);

  // Shown again with no selection: read from the caches, the colours and names set again; the
  // editor's unplaced view carries the element's transform.
  CScene3D second;
  list.AddAllToScene(second, -1);
  ASSERT_EQ(parts(second)->meshes.size(), 2u);
  for (const auto& mesh : parts(second)->meshes) {
    EXPECT_EQ(mesh->colour, 0xFF7F00u);
    // An empty source means that the triangles were not taken from the solid again but came from
    // the cache.
    EXPECT_TRUE(mesh->source->IsEmpty());
  }
  EXPECT_EQ(parts(second)->meshes[1]->name, "E1");
  EXPECT_EQ(parts(second)->meshes[1]->mirrorY, 1);
  EXPECT_EQ(parts(second)->meshes[1]->triangleData, b.triangleData);
  list.GetAt(1)->AddToScene(second, 0xFF, 1, 1, 0);
  EXPECT_EQ(parts(second)->meshes.back()->transform.m[0][3], 30.0);

  // A new load empties the cache of the solid it replaces.
  list.GetAt(1)->stl.GetSolids().RemoveAll();
  ASSERT_TRUE(list.GetAt(1)->LoadAndPlace(p, 1));
  EXPECT_EQ(list.GetAt(1)->meshCache.GetLength(), 0u);
  CStlElementArray orphan;
  orphan.AddNew();
  CScene3D none;
  orphan.AddAllToScene(none, 0);
  // Looks at the groups directly, because the helper above would add the very group that must be
  // missing.
  EXPECT_TRUE(none.groups.items.empty());
}

namespace {

// The sample project's element: a blister of our own, an ellipsoid of half-axes a, b and c along x,
// y and z about the origin, in rings along x with n corners around each; outward-facing.
void MakeBlister(CTriangleArray& t, double a, double b, double c, int rings, int n) {
  std::vector<CPoint3D> corners;
  // Only the inner rings are made, 1 to rings - 1. At both ends the radius shrinks to nothing, so
  // single points take their place and no triangle is without area.
  for (int i = 1; i < rings; ++i) {
    const double theta = std::numbers::pi * i / rings;
    for (int j = 0; j < n; ++j) {
      const double phi = 2 * std::numbers::pi * j / n;
      corners.emplace_back(-a * std::cos(theta), b * std::sin(theta) * std::cos(phi),
                           c * std::sin(theta) * std::sin(phi));
    }
  }
  const CPoint3D nose(-a, 0, 0), tail(a, 0, 0);
  auto at = [&](int i, int j) -> const CPoint3D& {
    // Rings count from 1, hence i - 1. The remainder takes j = n back to corner 0, so the seam
    // uses the very same point. Computing it again at a full turn could differ by rounding and
    // leave the surface open.
    return corners[static_cast<size_t>((i - 1) * n + j % n)];
  };
  for (int j = 0; j < n; ++j) {
    t.Add(nose, at(1, j + 1), at(1, j));
    // Each step fills one band between two rings with two triangles per side. With 12 rings and 16
    // corners that is 16 * (2 * 10 + 2) = 352 triangles, the two ends included.
    for (int i = 1; i + 1 < rings; ++i) {
      t.Add(at(i, j), at(i, j + 1), at(i + 1, j + 1));
      t.Add(at(i, j), at(i + 1, j + 1), at(i + 1, j));
    }
    t.Add(at(rings - 1, j), at(rings - 1, j + 1), tail);
  }
}

}  // namespace

// The sample's element file is the blister made here, written by our STL writer: the shipped file
// holds these bytes (QM_UPDATE_GOLDEN=1 writes them to the test output folder for the archive).
TEST_F(StlElement, TheSampleElementIsOurBlister) {
  CStlFile blister;
  CStlTriangleList& solid = blister.GetSolids().AddNew();
  solid.name = "Blister";
  MakeBlister(solid.triangles, 45.0, 12.0, 16.0, 12, 16);
  ExpectClosedManifold(solid.triangles, "sample_blister");
  const std::string made = m_appData.File("Element.stl");
  ASSERT_EQ(blister.Save(made), 1);
  if (std::getenv("QM_UPDATE_GOLDEN")) {
    testsupport::WriteBytes(testsupport::OutputPath("Element.stl"), testsupport::ReadBytes(made));
    // Ends the test as skipped, so the comparison with the shipped file does not run in this mode.
    GTEST_SKIP() << "wrote " << testsupport::OutputPath("Element.stl");
  }
  CProgetto p(0, UnpackSampleProject());
  ASSERT_EQ(p.m_StlElementsA.GetSize(), 1);
  const CStlElement& element = *p.m_StlElementsA.GetAt(0);
  EXPECT_EQ(std::tuple(element.Nome, element.APPLY_MIRROR_Y, element.CodiceOperazioneBoolean),
            std::tuple(std::string("Blister"), 1, 0));
  // Compared byte for byte, so a change to the order of triangles in MakeBlister, to the solid's
  // sizes or to the STL writer's output calls for a new sample file.
  EXPECT_EQ(testsupport::ReadBytes(element.GetStlPath(p, 0)), testsupport::ReadBytes(made));
  EXPECT_EQ(p.m_StlElementsB.GetSize(), 0);
}
