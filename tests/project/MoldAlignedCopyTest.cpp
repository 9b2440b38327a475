// The sample's stage-1 mold united with, and minus, copies of itself moved along z or y or scaled in
// y and z (parts placed flush with the mold: its firewall and tail faces stay in their planes), beside
// CGAL's corefinement; both as a binary STL stores them, the copy moved after it was read back; and
// such a copy applied to the sample as an STL element, moved 0.003 to 5 mm along y or z, with the
// stages after it. Each case takes
// seconds optimised and many times that under the sanitizers: tools/test-full-size runs them.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "mesh/MeshBoolean.h"
#include "mesh/MeshGrow.h"
#include "mesh/StlFile.h"
#include "platform/CLocale.h"
#include "platform/MessageRecorder.h"
#include "project/StlElement.h"
#include "shell/Transform3D.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"

// CGAL is the oracle: without it there is nothing to compare with.
#ifdef QM_TEST_CGAL
namespace {

// Cases the booleans still refuse: each must be refused or right. Every other case must be closed
// and keep CGAL's volume. A case that goes through right is to be taken off this list.
const std::set<std::string> kKnownRefused = {};
// Element cases whose stage stands only with the element moved off the mold (by half a float's
// step at the mold's extent, some 0.00006 mm): the stage tells how far.
const std::set<std::string> kMovesElement = {
    "element_z0_003_minus", "element_y0_003_minus", "element_z0_1_minus", "element_y5_minus",
    "element_y0_05_minus",  "element_y0_5_minus",   "element_y1_minus"};
// Element cases where that move parts the thin piece the canopy slot leaves from the rest, which
// only walls thinner than a float's step held to it: the stage joins it again by a bridge and tells
// so.
const std::set<std::string> kBridgesElement = {"element_y0_003_minus", "element_y0_05_minus",
                                               "element_y0_5_minus", "element_y1_minus"};
// Element cases whose stage builds while a later stage refuses an item, naming it (none now).
const std::set<std::string> kKnownLaterRefused = {};

#if defined(__SANITIZE_ADDRESS__) || !defined(__OPTIMIZE__)
constexpr bool kOptimised = false;
#else
constexpr bool kOptimised = true;
#endif

double Seconds(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

using cgaloracle::EOperation;

// CGAL's volume of a op b. CGAL's corefinement refuses a result that touches itself along an edge or
// at a corner; the union and the difference then come from the intersection, which it makes:
// V(a u b) = V(a) + V(b) - V(a n b), V(a - b) = V(a) - V(a n b).
std::optional<double> CgalVolume(const CTriangleArray& a, const CTriangleArray& b, EOperation op) {
  std::optional<double> volume = cgaloracle::ChainVolume(a, {{op, &b}});
  if (volume || op == EOperation::intersect) return volume;
  const std::optional<double> common = cgaloracle::ChainVolume(a, {{EOperation::intersect, &b}});
  if (!common) return std::nullopt;
  return meshtest::SignedVolume(a) + (op == EOperation::unite ? meshtest::SignedVolume(b) : 0.0) - *common;
}

// One case against the oracle: right when closed with its volume within 1e-6 of CGAL's (relative),
// or short of it by no more than shortBy; a refusal passes only when the case is listed in
// kKnownRefused.
struct COracleCase {
  std::string name;
  bool done = false;
  std::string why;
  bool closed = false;
  double volume = 0, cgal = 0, seconds = 0, cgalSeconds = 0, shortBy = 0;

  bool Right() const {
    const double bar = 1e-6 * std::fabs(cgal);
    return done && closed && volume <= cgal + bar && volume >= cgal - bar - shortBy;
  }
  bool Passes() const { return Right() || (!done && kKnownRefused.count(name) > 0); }
  std::string Line() const {
    return platform::FormatC(
               "%s: %s, ours %.6f mm3, CGAL %.6f mm3 (off by %.3g of it), %.2f s, CGAL %.2f s", name.c_str(),
               (!done ? "refused (" + why + ")" : (closed ? "closed" : "not closed")).c_str(), volume, cgal,
               cgal != 0 ? std::fabs(volume - cgal) / std::fabs(cgal) : 0.0, seconds, cgalSeconds) +
           (shortBy > 0 ? platform::FormatC(", may fall short by %.3f mm3", shortBy) : std::string());
  }
  // The summed volume of the result solids; closed while each is a closed, oriented 2-manifold
  // free of crossing triangles.
  void Check(const std::vector<const CTriangleArray*>& solids) {
    closed = !solids.empty();
    for (const CTriangleArray* solid : solids) {
      closed =
          closed && meshtest::IsClosedOriented(*solid, name) && cgaloracle::SelfIntersections(*solid).empty();
      volume += meshtest::SignedVolume(*solid);
    }
  }
  // Prints and records the case and fails naming it when it neither is right nor a known refusal.
  void Report() const {
    std::printf("%s\n", Line().c_str());
    std::fflush(stdout);
    ::testing::Test::RecordProperty(name, Line());
    EXPECT_TRUE(Passes()) << Line()
                          << (done ? "" : "; a refusal passes only where kKnownRefused lists the case");
  }
};

// a united with b, or b taken from a (repair: with the boolean's repair of its output), beside CGAL.
void RunBesideCgal(const std::string& name, const CTriangleArray& a, const CTriangleArray& b, bool subtract,
                   bool repair) {
  COracleCase c;
  c.name = name;
  CMeshSolidList result;
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  boolean.repairOutput = repair ? 1 : 0;
  auto start = std::chrono::steady_clock::now();
  c.done = subtract ? boolean.Subtract(a, b, result, false) : boolean.Union(a, b, result, false);
  c.seconds = Seconds(start);
  c.why = CMeshBoolean::DescribeFailure(subtract ? CMeshBoolean::kSubtract : CMeshBoolean::kUnion,
                                        boolean.GetLastStatus());
  start = std::chrono::steady_clock::now();
  const std::optional<double> cgal = CgalVolume(a, b, subtract ? EOperation::subtract : EOperation::unite);
  c.cgalSeconds = Seconds(start);
  ASSERT_TRUE(cgal.has_value()) << c.name;
  c.cgal = *cgal;
  std::vector<const CTriangleArray*> solids;
  for (const auto& solid : result) solids.push_back(solid.get());
  if (c.done) c.Check(solids);
  c.Report();
}

class MoldAlignedCopyTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    if (!kOptimised) GTEST_SKIP() << "seconds per case optimised: tools/test-full-size runs it";
    if (!NeedsProject() && s_mold) return;
    m_pProject = std::make_unique<CProgetto>(0, UnpackSampleProject());
    ASSERT_EQ(m_pProject->BuildModelUpToStage(kStageCanopySlots), 1);
    if (!s_mold) {
      s_mold = std::make_unique<CTriangleArray>();
      s_mold->Assign(Mold());
    }
  }
  // The cases that build the stages after the mold's hold the sample project; the others take the
  // mold the first case of the process built.
  virtual bool NeedsProject() const { return false; }
  const CTriangleArray& Mold() const {
    return m_pProject ? m_pProject->GetStageMesh(kStageCanopySlots)->GetAt(0)->triangles : *s_mold;
  }
  // The mold as a binary STL stores it: written and read back into stored, one solid.
  void ReadBackMold(CStlFile& stored) {
    const std::string path = m_temp.Path() + "/mold.stl";
    meshtest::WriteBinaryStl(Mold(), path);
    ASSERT_NE(stored.Load(path), 0);
    ASSERT_EQ(stored.GetSize(), 1);
  }
  std::unique_ptr<CProgetto> m_pProject;
  static inline std::unique_ptr<CTriangleArray> s_mold;
};

// A copy of the mold moved by dy along y and dz along z, its y and z scaled by scale first; united
// with the mold, or taken from it.
struct CMoldCase {
  const char* copy;
  double dy, dz, scale;
  bool subtract;
};

std::vector<CMoldCase> MoldCases() {
  const CMoldCase copies[] = {{"z0.003", 0, 0.003, 1, false}, {"z0.1", 0, 0.1, 1, false},
                              {"z1", 0, 1, 1, false},         {"z5", 0, 5, 1, false},
                              {"y0.003", 0.003, 0, 1, false}, {"y0.5", 0.5, 0, 1, false},
                              {"y5", 5, 0, 1, false},         {"scaled1.001", 0, 0, 1.001, false}};
  std::vector<CMoldCase> cases;
  for (const CMoldCase& copy : copies)
    for (const bool subtract : {false, true}) {
      cases.push_back(copy);
      cases.back().subtract = subtract;
    }
  return cases;
}

std::string MoldCaseName(const CMoldCase& c) {
  std::string name = std::string(c.copy) + (c.subtract ? "_minus" : "_union");
  for (char& ch : name)
    if (ch == '.') ch = '_';
  return name;
}

void PrintTo(const CMoldCase& c, std::ostream* os) { *os << MoldCaseName(c); }

class MoldAlignedCopy : public MoldAlignedCopyTest, public ::testing::WithParamInterface<CMoldCase> {};

}  // namespace

// The copy united with the mold, or taken from it: closed, with CGAL's volume within 1e-6.
TEST_P(MoldAlignedCopy, IsClosedWithTheVolumeOfCgal) {
  const CMoldCase& param = GetParam();
  const CTriangleArray& mold = Mold();
  CTransform3D place;
  place.SetIdentity();
  place.m[1][1] = place.m[2][2] = param.scale;
  place.m[1][3] = param.dy;
  place.m[2][3] = param.dz;
  CTriangleArray moved;
  moved.Assign(mold);
  moved.Transform(place);
  RunBesideCgal(MoldCaseName(param), mold, moved, param.subtract, true);
}

INSTANTIATE_TEST_SUITE_P(Sample, MoldAlignedCopy, ::testing::ValuesIn(MoldCases()),
                         [](const auto& info) { return MoldCaseName(info.param); });

namespace {

// The mold and its copy as a binary STL stores them (corners rounded to floats), the copy moved by
// dy along y and dz along z after it was read back: united with the mold, or taken from it. Closed
// with CGAL's volume within 1e-8 of it, or refused naming the operation; never wrong.
struct CStoredCase {
  const char* copy;
  double dy, dz;
  bool subtract;
};

const CStoredCase kStoredCases[] = {{"y0_003", 0.003, 0, false},   {"y0_003", 0.003, 0, true},
                                    {"z0_003", 0, 0.003, true},    {"z0_003", 0, 0.003, false},
                                    {"z_minus0_1", 0, -0.1, true}, {"y0_5", 0.5, 0, false}};

std::string StoredCaseName(const CStoredCase& c) {
  return std::string("stored_") + c.copy + (c.subtract ? "_minus" : "_union");
}

void PrintTo(const CStoredCase& c, std::ostream* os) { *os << StoredCaseName(c); }

class MoldAlignedCopyStored : public MoldAlignedCopyTest,
                              public ::testing::WithParamInterface<CStoredCase> {};

// The copy of the mold moved by dy along y and dz along z as the sample's STL element, placed by its
// transform from the mold saved as a binary STL file, united or subtracted.
struct CElementCase {
  double dy, dz;
  int code;
};

std::vector<CElementCase> ElementCases() {
  std::vector<CElementCase> cases;
  for (const double move : {0.003, 0.05, 0.1, 0.5, 1.0, 5.0})
    for (const bool alongY : {false, true})
      for (const int code : {STL_ELEMENT_SUBTRACT, STL_ELEMENT_UNION})
        if (move != 0.1 || !alongY) cases.push_back({alongY ? move : 0, alongY ? 0 : move, code});
  return cases;
}

std::string ElementCaseName(const CElementCase& c) {
  std::string name = platform::FormatC("element_%s%g_%s", c.dy != 0 ? "y" : "z", c.dy != 0 ? c.dy : c.dz,
                                       c.code == STL_ELEMENT_UNION ? "union" : "minus");
  for (char& ch : name)
    if (ch == '.') ch = '_';
  return name;
}

void PrintTo(const CElementCase& c, std::ostream* os) { *os << ElementCaseName(c); }

// The element as its stage applies it, noting after each application the volume of the solids
// besides the largest, which the stage then leaves out.
class CLeftOutRecorder : public CStageItem {
 public:
  explicit CLeftOutRecorder(CStageItem& item) : m_item(item) {}
  void Prepare(CProgetto& project) override { m_item.Prepare(project); }
  EStageStatus Apply(CProgetto& project, CStlFile& model) override {
    const EStageStatus status = m_item.Apply(project, model);
    const int largest = CProgetto::LargestSolidIndex(model);
    for (int i = 0; i < model.GetSize(); ++i)
      if (i != largest) leftOut += meshtest::SignedVolume(model.GetAt(i)->triangles);
    return status;
  }
  std::string GetStageItemName() const override { return m_item.GetStageItemName(); }
  std::string GetFailureReason() const override { return m_item.GetFailureReason(); }
  double leftOut = 0;

 private:
  CStageItem& m_item;
};

class MoldAlignedCopyElement : public MoldAlignedCopyTest,
                               public ::testing::WithParamInterface<CElementCase> {
 protected:
  bool NeedsProject() const override { return true; }
};

}  // namespace

TEST_P(MoldAlignedCopyStored, IsClosedWithTheVolumeOfCgalOrRefusedNamingTheOperation) {
  const CStoredCase& param = GetParam();
  CStlFile stored;
  ASSERT_NO_FATAL_FAILURE(ReadBackMold(stored));
  const CTriangleArray& mold = stored.GetAt(0)->triangles;
  CTransform3D place;
  place.SetIdentity();
  place.m[1][3] = param.dy;
  place.m[2][3] = param.dz;
  CTriangleArray moved;
  moved.Assign(mold);
  moved.Transform(place);
  const int op = param.subtract ? CMeshBoolean::kSubtract : CMeshBoolean::kUnion;
  CMeshSolidList result;
  CMeshBoolean boolean;
  boolean.showErrors = 0;
  boolean.repairOutput = 1;
  const auto start = std::chrono::steady_clock::now();
  const bool done = param.subtract ? boolean.Subtract(mold, moved, result, false)
                                   : boolean.Union(mold, moved, result, false);
  const double seconds = Seconds(start);
  const std::optional<double> cgal =
      CgalVolume(mold, moved, param.subtract ? EOperation::subtract : EOperation::unite);
  ASSERT_TRUE(cgal.has_value());
  const std::string name = StoredCaseName(param);
  if (!done) {
    const std::string why = CMeshBoolean::DescribeFailure(op, boolean.GetLastStatus());
    std::printf("%s: refused (%s), CGAL %.6f mm3, %.2f s\n", name.c_str(), why.c_str(), *cgal, seconds);
    EXPECT_NE(why.find(param.subtract ? "subtraction" : "union"), std::string::npos) << why;
    return;
  }
  double volume = 0;
  for (const auto& solid : result) {
    ExpectClosedOriented(*solid, name);
    volume += meshtest::SignedVolume(*solid);
  }
  std::printf("%s: closed, ours %.6f mm3, CGAL %.6f mm3, %.2f s\n", name.c_str(), volume, *cgal, seconds);
  EXPECT_NEAR(volume, *cgal, 1e-8 * std::fabs(*cgal)) << name;
}

INSTANTIATE_TEST_SUITE_P(Sample, MoldAlignedCopyStored, ::testing::ValuesIn(kStoredCases),
                         [](const auto& info) { return StoredCaseName(info.param); });

namespace {

// The mold as the pipeline holds it (its corners doubles) with its copy as a binary STL stores it,
// moved by dy along y after it was read back: the first boolean a stage runs with such an STL
// element. Closed with CGAL's volume, or refused naming the operation where kKnownRefused lists the
// case.
struct CPlacedCase {
  const char* copy;
  double dy;
  bool subtract;
};

const CPlacedCase kPlacedCases[] = {{"y0_05", 0.05, true}};

std::string PlacedCaseName(const CPlacedCase& c) {
  return std::string("placed_") + c.copy + (c.subtract ? "_minus" : "_union");
}

void PrintTo(const CPlacedCase& c, std::ostream* os) { *os << PlacedCaseName(c); }

class MoldAlignedCopyPlaced : public MoldAlignedCopyTest,
                              public ::testing::WithParamInterface<CPlacedCase> {};

}  // namespace

// Where the exact cut leaves an edge shorter than the point tolerance across a strand of the result
// thinner than it, the edge's corners are joined and the sheets that then touch set apart.
TEST_P(MoldAlignedCopyPlaced, IsClosedWithTheVolumeOfCgal) {
  const CPlacedCase& param = GetParam();
  CStlFile stored;
  ASSERT_NO_FATAL_FAILURE(ReadBackMold(stored));
  CTransform3D place;
  place.SetIdentity();
  place.m[1][3] = param.dy;
  CTriangleArray moved;
  moved.Assign(stored.GetAt(0)->triangles);
  moved.Transform(place);
  RunBesideCgal(PlacedCaseName(param), Mold(), moved, param.subtract, false);
}

INSTANTIATE_TEST_SUITE_P(Sample, MoldAlignedCopyPlaced, ::testing::ValuesIn(kPlacedCases),
                         [](const auto& info) { return PlacedCaseName(info.param); });

// United, and subtracted, stage 2 builds a closed mold with the volume of CGAL's corefinement of the
// stage-1 mold and the placed element, and the stages after it build. The stage stores its mold as a
// binary STL does, closed with its corners rounded to floats: it leaves out the slivers thinner than
// that rounding between the element's walls and the mold's, and may fall short of CGAL's volume by
// the element's area times half a float's step at its extent.
TEST_P(MoldAlignedCopyElement, BuildsItsStageAndTheLaterOnes) {
  const CElementCase& param = GetParam();
  CProgetto& p = *m_pProject;
  COracleCase c;
  c.name = ElementCaseName(param);
  p.m_StlElementsA.RemoveAll();
  CStlElement& element = p.m_StlElementsA.AddNew();
  element.Nome = "Blister";
  element.CodiceOperazioneBoolean = param.code;
  element.MakeFileNames(p, 0);
  element.transform.SetIdentity();
  element.transform.m[1][3] = param.dy;
  element.transform.m[2][3] = param.dz;
  meshtest::WriteBinaryStl(Mold(), element.GetStlPath(p, 0));
  p.InvalidateStagesFrom(kStageStlA);
  platform::ScopedMessageRecorder recorder;
  CLeftOutRecorder applied(element);
  auto start = std::chrono::steady_clock::now();
  c.done = p.RunStagesUpTo(kStageStlA, [&](int stage) {
    return stage == kStageStlA ? p.BuildItemStage(stage, {&applied}) : p.BuildStage(stage);
  }) == 1;
  c.seconds = Seconds(start);
  // The stage keeps the largest solid: the others may hold only slivers the exact cut leaves apart,
  // never a piece of the solid it gives.
  std::printf("%s: left out %.6f mm3\n", c.name.c_str(), applied.leftOut);
  ASSERT_EQ(element.stl.GetSize(), 1) << c.name;
  start = std::chrono::steady_clock::now();
  const std::optional<double> cgal =
      CgalVolume(Mold(), element.stl.GetAt(0)->triangles,
                 param.code == STL_ELEMENT_UNION ? EOperation::unite : EOperation::subtract);
  c.cgalSeconds = Seconds(start);
  ASSERT_TRUE(cgal.has_value()) << c.name;
  c.cgal = *cgal;
  EXPECT_LE(applied.leftOut, 1e-6 * std::fabs(c.cgal)) << c.name;
  const CTriangleArray& placed = element.stl.GetAt(0)->triangles;
  c.shortBy = mesh::SurfaceArea(placed) * 0x1p-24 * placed.GetBox().LargestMagnitude();
  if (c.done) {
    // At most the notices that only the largest of the solids left is kept and how far the element
    // was moved off the mold, which the cases that need the move tell, and that a piece was joined
    // again by a bridge.
    bool toldMove = false, toldBridge = false;
    for (const auto& message : recorder.messages) {
      EXPECT_EQ(message.icon, platform::MsgIcon::Information) << c.name << ": " << message.text;
      std::printf("%s: told \"%s\"\n", c.name.c_str(), message.text.c_str());
      toldMove = toldMove || (message.text.find("\"Blister\" was applied with its solid moved by up to ") !=
                              std::string::npos);
      toldBridge = toldBridge || message.text.find("they were joined by a bridge ") != std::string::npos;
    }
    if (kMovesElement.count(c.name)) EXPECT_TRUE(toldMove) << c.name;
    EXPECT_EQ(toldBridge, kBridgesElement.count(c.name) > 0) << c.name;
    const CStlFile& stage = *p.GetStageMesh(kStageStlA);
    std::vector<const CTriangleArray*> solids;
    for (int i = 0; i < stage.GetSize(); ++i) solids.push_back(&stage.GetAt(i)->triangles);
    c.Check(solids);
  } else {
    // A refusal is told once, naming the element, after any warning of the solids left out.
    ASSERT_FALSE(recorder.messages.empty()) << c.name;
    c.why = recorder.messages.back().text;
    EXPECT_NE(c.why.find("\"Blister\""), std::string::npos) << c.why;
    for (size_t i = 0; i + 1 < recorder.messages.size(); ++i)
      EXPECT_EQ(recorder.messages[i].text.find("\"Blister\""), std::string::npos)
          << recorder.messages[i].text;
  }
  c.Report();
  if (!c.done) return;
  start = std::chrono::steady_clock::now();
  const bool later = p.BuildModelUpToStage(kStageCount - 1) == 1;
  std::printf("%s: later stages %s, %.2f s%s\n", c.name.c_str(), later ? "built" : "failed", Seconds(start),
              later || recorder.messages.empty() ? "" : (": " + recorder.messages.back().text).c_str());
  if (later || !kKnownLaterRefused.count(c.name))
    EXPECT_TRUE(later) << c.name << (recorder.messages.empty() ? "" : ": " + recorder.messages.back().text);
  else
    EXPECT_NE(recorder.messages.back().text.find("could not be applied"), std::string::npos)
        << recorder.messages.back().text;
}

INSTANTIATE_TEST_SUITE_P(Sample, MoldAlignedCopyElement, ::testing::ValuesIn(ElementCases()),
                         [](const auto& info) { return ElementCaseName(info.param); });
#endif
