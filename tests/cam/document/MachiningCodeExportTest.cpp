// The machining-code export of a CAM document: toolpath choice, material box, messages, a failed
// write that leaves the old file, parts that cannot be computed, and a controller's check of every
// arc written with the installed description files.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <map>
#include <numbers>
#include <sstream>
#include <string>
#include <vector>

#include "CamDocTestSupport.h"
#include "SimJobFixture.h"
#include "cam/document/MachiningCodeExport.h"
#include "cam/document/SimulateToolpaths.h"
#include "cam/document/ToolpathDxfExport.h"
#include "cam/toolpaths/BridgePlacement.h"
#include "cam/toolpaths/PostProcessor.h"
#include "platform/MessageRecorder.h"

namespace {

// Each test fills a CAM document, loads a post-processor description, exports, and judges the
// result by the return value, the written text and the recorded messages. Descriptions are either
// short strings that print just the variables under test or the installed files. No post-processor
// object serves two exports: a new one is loaded before the next call. Two small readers, ReadArcs
// and LowestRapid, rebuild the tool's motion from the written text alone, so the geometry is
// checked without the exporter's own data.
constexpr double kPi = std::numbers::pi;

class MachiningCodeExport : public CamDocTest {
 protected:
  // Takes the unit from m_doc at the moment of the call, so a test must settle the document's unit
  // first. The load is checked with EXPECT because ASSERT cannot be used in a function that
  // returns a value; after a failed load the test still goes on with the returned object.
  std::unique_ptr<CCamPostProcessor> Post(const std::string& conPath) {
    auto post = std::make_unique<CCamPostProcessor>(m_doc.IsInch());
    EXPECT_EQ(post->LoadFile(conPath), 1);
    return post;
  }
  // Each call rewrites the same test.con in the scratch folder, so a test that lists that folder
  // has to use an installed description instead.
  std::unique_ptr<CCamPostProcessor> PostText(const std::string& text) {
    testsupport::WriteText(File("test.con"), text);
    return Post(File("test.con"));
  }
  static std::string Installed(const char* name) {
    return testsupport::InstallFolder() + "InstPostProcessor/" + name;
  }
  // BuildJob with step-downs that divide the depths.
  void BuildComputableJob() {
    BuildJob(m_doc);
    // Without a step-down the main paths cannot be computed and the export would create no file,
    // as PartsThatCannotBeComputedAreNamed shows.
    for (int i = 0; i < m_doc.m_Toolpaths.GetSize(); ++i)
      m_doc.m_Toolpaths.GetAt(i)->m_MainTool.m_dStepdown = 1;
  }

  // Declared before m_doc, so it is constructed first and destroyed last: the recorder is in place
  // for the document's whole life. Messages add up over a test, hence the clear() calls before a
  // later count.
  platform::ScopedMessageRecorder m_ui;
  CDocCamData m_doc;
};

// START and TOOLCHANGE print the toolpath's name, which shows which toolpath opened the program
// and which followed. Moves begin with G1 so that Marked can drop them, and lines end with a bare
// line feed so that getline leaves no carriage return in the compared strings.
constexpr const char* kNames =
    "DESCRIPTION=T\nFILE_EXTENSION=nc\nEND_OF_LINE=[10]\nFEED_RATE_MOVE=G1 [X] [Y]\n"
    "START=S [TOOLPATHNAME] [ZMIN] [ZMAX] [XMAX] [YMAX]\nTOOLCHANGE=TC [TOOLPATHNAME]\nEND=E\n";

// Returns the lines of the START, TOOLCHANGE and END blocks in file order. rfind with position 0
// can match only at the start of a line, so a G1 further along does not drop it.
std::vector<std::string> Marked(const std::string& text) {
  std::vector<std::string> out;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);)
    if (line.rfind("G1", 0) != 0) out.push_back(line);
  return out;
}

TEST_F(MachiningCodeExport, ChoiceMaterialBoxAndMessage) {
  BuildComputableJob();
  auto post = PostText(kNames);
  CToolpathExportChoice choice;
  choice.m_nWhich = CToolpathExportChoice::kAll;
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *post, File("all.nc"), choice), 1);
  // The first toolpath gets the START block and the next one TOOLCHANGE, so there is no TC line
  // for Outer. With the origin on the bottom face the 18 thick stock spans Z 0 to 18.
  EXPECT_EQ(Marked(testsupport::ReadText(File("all.nc"))),
            (std::vector<std::string>{"S Outer 0.000 18.000 300.000 200.000", "TC Engrave", "E"}));
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "File '" + File("all.nc") + "' created succesfully");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Information);

  m_doc.m_Toolpaths.GetAt(0)->m_bEnabled = 0;
  // Spot 13: the centre of the top face.
  m_doc.m_Size.m_nOrigin = 13;
  EXPECT_TRUE(IsZOriginOnTop(m_doc.m_Size));
  choice.m_nWhich = CToolpathExportChoice::kEnabled;
  post = PostText(kNames);
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *post, File("enabled.nc"), choice), 1);
  // With Outer disabled, Engrave is the first toolpath taken and moves from the TC line to the
  // START line. The origin on the top face shifts the box from 0..18 to -18..0; its X and Y
  // extents stay the same.
  EXPECT_EQ(Marked(testsupport::ReadText(File("enabled.nc"))),
            (std::vector<std::string>{"S Engrave -18.000 0.000 300.000 200.000", "E"}));

  // Outer is still disabled here and is written all the same: a choice by id does not look at the
  // enabled flag.
  choice.m_nWhich = CToolpathExportChoice::kSelected;
  choice.m_nSelectedId = m_doc.m_Toolpaths.GetAt(0)->m_nId;
  post = PostText(kNames);
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *post, File("selected.nc"), choice), 1);
  EXPECT_EQ(Marked(testsupport::ReadText(File("selected.nc")))[0], "S Outer -18.000 0.000 300.000 200.000");

  // Nothing taken: no file holding only the END block, and a warning that says so.
  choice.m_nSelectedId = -1;
  post = PostText(kNames);
  // The three exports above have left their messages; the count below is meant for the refused one
  // alone.
  m_ui.messages.clear();
  EXPECT_EQ(ExportToolpathsToCode(m_doc, *post, File("none.nc"), choice), 0);
  EXPECT_FALSE(std::filesystem::exists(File("none.nc")));
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "No part of the chosen toolpaths can be cut: the file '" +
                                       File("none.nc") + "' was not created.");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Exclamation);
}

TEST_F(MachiningCodeExport, BridgesThatCannotBePlacedAreNamed) {
  BuildComputableJob();
  // A bridge in the middle of the first square, 25 from its tool's path: never placed.
  CCadEntity* square =
      m_doc.GetDrawing().FindById(static_cast<int32_t>(m_doc.m_Toolpaths.GetAt(0)->m_Items[0]));
  // ASSERT, because the next lines dereference the entity; an EXPECT would let the test run on
  // into a null pointer.
  ASSERT_NE(square, nullptr);
  square->GetCamData(true)->Bridges().Add(CPoint2D(45, 45), 3.0, 1.5, -1);
  square->RemoveBridgePaths(m_doc.m_Toolpaths.GetAt(0)->m_nId);
  CToolpathExportChoice choice;
  choice.m_nWhich = CToolpathExportChoice::kAll;
  auto post = PostText(kNames);
  // A bridge without a place is a warning and not a failure: the file is written, 1 is returned,
  // and the list is appended to the usual success text in the same single message.
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *post, File("tabs.nc"), choice), 1);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "File '" + File("tabs.nc") +
                                       "' created succesfully\n\nThese bridges could not be placed on their "
                                       "toolpath and their tabs are cut away:\nOuter: bridge of entity " +
                                       std::to_string(square->GetId()) + " at (45.000, 45.000)");
  // The pre-drilling only: no tab is cut, none is named.
  choice.m_bMain = false;
  // Pre-drilling is switched on both in the choice and on the toolpath, so the empty answer comes
  // from leaving out the main path and not from a toolpath with nothing to do.
  choice.m_bPreDrilling = true;
  m_doc.m_Toolpaths.GetAt(0)->m_bPreDrillPlunges = 1;
  EXPECT_TRUE(UnplacedBridges(m_doc, choice).empty());
  choice.m_bMain = true;
  EXPECT_EQ(UnplacedBridges(m_doc, choice).size(), 1u);
}

TEST_F(MachiningCodeExport, FailedWriteKeepsTheOldFileAndSaysSo) {
  BuildComputableJob();
  testsupport::WriteText(File("old.nc"), "old program");
  auto post = Post(Installed("gcode_arc_mm.con"));
  CToolpathExportChoice choice;
  choice.m_nWhich = CToolpathExportChoice::kAll;
  {
    // The limit lasts until the closing brace. The program is longer than 2048 bytes, which the
    // last check of this test confirms, so the write breaks off part of the way and does not fail
    // at opening.
    FileSizeLimit limit(2048);
    EXPECT_EQ(ExportToolpathsToCode(m_doc, *post, File("old.nc"), choice), 0);
  }
  EXPECT_EQ(testsupport::ReadText(File("old.nc")), "old program");
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "Impossible to create file '" + File("old.nc") + "'");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Stop);
  // The whole folder is compared, so a half-written or temporary file left beside old.nc would
  // show up as an extra name.
  EXPECT_EQ(testsupport::FolderNames(m_scratch.Path()), (std::vector<std::string>{"data", "old.nc", "temp"}));
  // Without the limit the same export replaces it.
  post = Post(Installed("gcode_arc_mm.con"));
  EXPECT_EQ(ExportToolpathsToCode(m_doc, *post, File("old.nc"), choice), 1);
  EXPECT_GT(testsupport::ReadText(File("old.nc")).size(), 2048u);
}

TEST_F(MachiningCodeExport, PartsThatCannotBeComputedAreNamed) {
  // BuildJob leaves both main tools without a step-down: no depth can be divided into passes.
  BuildJob(m_doc);
  auto post = PostText(kNames);
  CToolpathExportChoice choice;
  choice.m_nWhich = CToolpathExportChoice::kAll;
  testsupport::WriteText(File("parts.nc"), "old program");
  // Both toolpaths lose their main path, so nothing is left to write. The message then opens with
  // the refusal and names the parts below it, one line each in toolpath order.
  EXPECT_EQ(ExportToolpathsToCode(m_doc, *post, File("parts.nc"), choice), 0);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text,
            "No part of the chosen toolpaths can be cut: the file '" + File("parts.nc") +
                "' was not created.\n\nThese toolpath parts could not be computed and were "
                "left out of the file:\nOuter: main path (its tool cannot cut: no diameter, step-down or "
                "step-over)\nEngrave: main path (its tool cannot cut: no diameter, step-down or step-over)");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Exclamation);
  // Nothing was written over the file that stood there.
  EXPECT_EQ(testsupport::ReadText(File("parts.nc")), "old program");
}

TEST_F(MachiningCodeExport, ToolpathsThatCannotCutAreNamedAndWriteNothing) {
  // Static, so the lambdas below can name it without a capture; a lambda that captures does not
  // convert to the plain function pointer of the spoil field.
  static constexpr double nan = std::numeric_limits<double>::quiet_NaN();
  // Each row spoils the first toolpath in one way and gives the reason expected in brackets after
  // its name. The kinds of reason are kept apart: a step-over of 0 counts as missing, while -3 or
  // NaN is out of range. The pass limit is reached by the ratio: 600 deep in steps of 0.1 makes
  // 6000 passes, although both values are acceptable by themselves.
  const struct {
    const char* name;
    void (*spoil)(CToolpath&);
    const char* reason;
  } cases[] = {
      {"items naming no entity",
       [](CToolpath& t) {
         t.m_Items = {900, 901};
       },
       "nothing to cut"},
      {"diameter 0", [](CToolpath& t) { t.m_MainTool.m_dDiameter = 0; }, "values out of range"},
      {"diameter NaN", [](CToolpath& t) { t.m_MainTool.m_dDiameter = nan; }, "values out of range"},
      {"a group for a tool", [](CToolpath& t) { t.m_MainTool.m_nType = kToolGroup; },
       "its tool cannot cut: no diameter, step-down or step-over"},
      {"step-down 1e-6", [](CToolpath& t) { t.m_MainTool.m_dStepdown = 1e-6; }, "values out of range"},
      {"final depth 1e9", [](CToolpath& t) { t.m_dFinalDepth = 1e9; }, "values out of range"},
      {"6000 passes", [](CToolpath& t) { t.m_dFinalDepth = 600, t.m_MainTool.m_dStepdown = 0.1; },
       "too many passes"},
      {"clearance step-over 1e-9",
       [](CToolpath& t) { t.m_nKind = kToolpathAreaClearance, t.m_MainTool.m_dStepover = 1e-9; },
       "values out of range"},
      {"clearance step-over NaN",
       [](CToolpath& t) { t.m_nKind = kToolpathAreaClearance, t.m_MainTool.m_dStepover = nan; },
       "values out of range"},
      {"clearance step-over -3",
       [](CToolpath& t) { t.m_nKind = kToolpathAreaClearance, t.m_MainTool.m_dStepover = -3; },
       "values out of range"},
      {"clearance without step-over",
       [](CToolpath& t) { t.m_nKind = kToolpathAreaClearance, t.m_MainTool.m_dStepover = 0; },
       "its tool cannot cut: no diameter, step-down or step-over"},
      {"clearance of 20000 step-overs",
       [](CToolpath& t) { t.m_nKind = kToolpathAreaClearance, t.m_MainTool.m_dStepover = 0.01; },
       "too many passes"},
  };
  CToolpathExportChoice choice;
  choice.m_nWhich = CToolpathExportChoice::kAll;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A new document for each row, since spoil changes the toolpath for good and the damage would
    // carry over into the next row.
    CDocCamData doc;
    BuildJob(doc);
    // The valid step-down has to be set before spoil runs; the other way round it would overwrite
    // the rows that spoil the step-down.
    for (int i = 0; i < doc.m_Toolpaths.GetSize(); ++i) doc.m_Toolpaths.GetAt(i)->m_MainTool.m_dStepdown = 1;
    c.spoil(*doc.m_Toolpaths.GetAt(0));
    m_ui.messages.clear();
    auto post = PostText(kNames);
    // One toolpath that cannot be computed does not stop the export: Engrave is still written, so
    // the result is 1.
    ASSERT_EQ(ExportToolpathsToCode(doc, *post, File("spoilt.nc"), choice), 1);
    ASSERT_EQ(m_ui.messages.size(), 1u);
    EXPECT_EQ(m_ui.messages[0].text,
              "File '" + File("spoilt.nc") +
                  "' created succesfully\n\nThese toolpath parts could not be computed "
                  "and were left out of the file:\nOuter: main path (" +
                  c.reason + ")");
    // The other toolpath begins the program; nothing of the spoilt one is written.
    const std::string text = testsupport::ReadText(File("spoilt.nc"));
    EXPECT_EQ(Marked(text), (std::vector<std::string>{"S Engrave 0.000 18.000 300.000 200.000", "E"}));
    // NaN makes ordinary comparisons false and can slip past a range check such as x <= 0.
    // Searching the text shows whether a non-finite number reached the output.
    EXPECT_EQ(text.find("nan"), std::string::npos);
    EXPECT_EQ(text.find("inf"), std::string::npos);
  }
}

TEST_F(MachiningCodeExport, AFeedRateOfZeroWrittenNamesItsToolpaths) {
  BuildComputableJob();
  CToolpathExportChoice choice;
  choice.m_nWhich = CToolpathExportChoice::kAll;
  // [F] stands last on the line, so the search for " 0\n" below can match only a feed rate and not
  // an X or Y of 0.
  const std::string rates =
      "DESCRIPTION=T\nFILE_EXTENSION=nc\nEND_OF_LINE=[10]\nFEED_RATE_MOVE=G1 [X] [Y] [F]\n";
  // The engraving's tool has rates, the profile's has none.
  CCamTool& engraver = m_doc.m_Toolpaths.GetAt(1)->m_MainTool;
  engraver.m_dFeedRate = 10;
  engraver.m_dPlungeRate = 5;
  auto post = PostText(rates);
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *post, File("f.nc"), choice), 1);
  EXPECT_NE(testsupport::ReadText(File("f.nc")).find(" 0\n"), std::string::npos);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text,
            "File '" + File("f.nc") +
                "' created succesfully\n\nThe code of these toolpaths holds a feed rate of 0, "
                "at which the machine does not move: give their tools a feed and a plunge "
                "rate.\nOuter");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Exclamation);
  // With rates no feed of 0 is written, and nothing is said.
  CCamTool& profiler = m_doc.m_Toolpaths.GetAt(0)->m_MainTool;
  profiler.m_dFeedRate = 10;
  profiler.m_dPlungeRate = 5;
  m_ui.messages.clear();
  post = PostText(rates);
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *post, File("f.nc"), choice), 1);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "File '" + File("f.nc") + "' created succesfully");
  EXPECT_EQ(m_ui.messages[0].icon, platform::MsgIcon::Information);
  // A header printing [F] before any move has given it a rate: a 0 there is no rate of the
  // program and no warning.
  m_ui.messages.clear();
  // Both tools have rates by now, so the header is the one place where a 0 can come from.
  post = PostText(std::string(rates) + "START=O1 [F]\n");
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *post, File("f.nc"), choice), 1);
  EXPECT_EQ(testsupport::ReadText(File("f.nc")).rfind("O1 0\n", 0), 0u);
  ASSERT_EQ(m_ui.messages.size(), 1u);
  EXPECT_EQ(m_ui.messages[0].text, "File '" + File("f.nc") + "' created succesfully");
}

// ---- A controller's reading of the code ----

struct SArc {
  // Start, end and centre, all in absolute coordinates, whichever way the program gave the centre.
  double sx, sy, ex, ey, cx, cy;
  bool clockwise;
};

// The arcs of a program as a controller reads them (modal X and Y; I and J relative to the start;
// R positive for the shorter arc). Every arc's start and end must lie on its circle within tol.
std::vector<SArc> ReadArcs(const std::string& program, double tol) {
  std::vector<SArc> arcs;
  // The controller's position. It is carried over every line, straight moves included, because an
  // arc's start is written nowhere but in the move before it.
  double x = 0, y = 0;
  std::istringstream in(program);
  for (std::string line; std::getline(in, line);) {
    // Words are collected anew for each line, so G is not modal here: an arc counts only if its
    // own line holds G2 or G3. Words must be separated by blanks, and a carriage return counts as
    // one. A comment such as "N20 (FILE IJ.NC)" yields just N and I, and without a G it is no arc.
    std::map<char, double> words;
    std::istringstream tokens(line);
    for (std::string t; tokens >> t;)
      if (t.size() > 1 && std::isalpha(static_cast<unsigned char>(t[0])))
        words[t[0]] = std::strtod(t.c_str() + 1, nullptr);
    const double nx = words.count('X') ? words['X'] : x, ny = words.count('Y') ? words['Y'] : y;
    const int g = words.count('G') ? static_cast<int>(words['G']) : -1;
    if (g == 2 || g == 3) {
      SArc a{x, y, nx, ny, 0, 0, g == 2};
      if (words.count('R')) {
        const double r = words['R'], dx = nx - x, dy = ny - y, d = std::hypot(dx, dy);
        // A chord cannot be longer than the diameter. In a half circle the rounded R may fall just
        // short of d / 2; tol admits that, and the max below keeps the square root from a negative
        // argument.
        EXPECT_GE(r + tol, d / 2) << line;
        const double h = std::sqrt(std::max(0.0, r * r - d * d / 4));
        // The centre lies h from the chord's middle, left of the direction of travel for a
        // counter-clockwise arc and right for a clockwise one. From (10, 0) to (0, 10) with R 10,
        // h is 7.071: counter-clockwise gives the centre (0, 0), clockwise (10, 10). Start and end
        // must differ, since d is a divisor; a full circle cannot be given by R.
        const double side = a.clockwise ? -1.0 : 1.0;
        a.cx = (x + nx) / 2 - side * h * dy / d;
        a.cy = (y + ny) / 2 + side * h * dx / d;
        EXPECT_NEAR(std::hypot(x - a.cx, y - a.cy), r, tol) << line;
      } else {
        EXPECT_TRUE(words.count('I') && words.count('J')) << line;
        a.cx = x + words['I'];
        a.cy = y + words['J'];
      }
      EXPECT_NEAR(std::hypot(x - a.cx, y - a.cy), std::hypot(nx - a.cx, ny - a.cy), tol) << line;
      arcs.push_back(a);
    }
    x = nx;
    y = ny;
  }
  return arcs;
}

TEST_F(MachiningCodeExport, EveryArcOfAProfiledDrawingPassesAControllerCheck) {
  m_doc.AttachDrawing(std::string(), nullptr);
  // Spot 13: depths from the top face of the stock.
  m_doc.m_Size.m_nOrigin = 13;
  CRBKCurves& d = m_doc.GetDrawing();
  auto stock = Poly({{0, 0}, {300, 0}, {300, 200}, {0, 200}, {0, 0}});
  Region(d, *stock);
  // A disc, a slot with round ends and an L-shaped plate: arcs of every size, both senses.
  CCadEntity circle(-1);
  circle.SetCircle(60, 60, 25);
  circle.m_nKind = KIND_CIRCLE;
  auto slot = Poly({{120, 40}, {200, 40}});
  // Starts at angle -90 degrees and sweeps 180: from (200, 40), where the line ended, round to
  // (200, 70). The second arc runs from (120, 70) back to (120, 40) and closes the outline.
  slot->AddArc(200, 55, 15, -kPi / 2, kPi, false);
  slot->AddPoint(120, 70);
  slot->AddArc(120, 55, 15, kPi / 2, kPi, false);
  auto plate = Poly({{30, 110}, {130, 110}, {130, 140}, {70, 140}, {70, 180}, {30, 180}, {30, 110}});
  std::vector<uint32_t> items;
  for (CCadEntity* outline : {&circle, slot.get(), plate.get()})
    items.push_back(static_cast<uint32_t>(Region(d, *outline)->GetId()));
  for (const char* side : {"Outside", "Inside"}) AddSlotDrillProfile(m_doc.m_Toolpaths, side, 6, items);
  // The second profile runs inside its regions (the profiling side of the toolpath record).
  m_doc.m_Toolpaths.GetAt(1)->m_dAllowance = -6;
  CToolpathExportChoice choice;
  choice.m_nWhich = CToolpathExportChoice::kAll;
  auto centres = Post(Installed("gcode_arc_mm.con"));
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *centres, File("ij.nc"), choice), 1);
  auto radii = Post(Installed("gcode_arc_r_mm.con"));
  ASSERT_EQ(ExportToolpathsToCode(m_doc, *radii, File("r.nc"), choice), 1);
  const double tol = 0.002;
  const std::vector<SArc> ij = ReadArcs(testsupport::ReadText(File("ij.nc")), tol);
  const std::vector<SArc> r = ReadArcs(testsupport::ReadText(File("r.nc")), tol);
  // Keeps the comparison from passing on programs in which no arcs were read.
  EXPECT_GE(ij.size(), 20u);
  // ASSERT, because the loop indexes both lists with the same i.
  ASSERT_EQ(ij.size(), r.size());
  bool clockwise = false, counterClockwise = false;
  for (size_t i = 0; i < ij.size(); ++i) {
    SCOPED_TRACE(i);
    // End points are printed directly in both programs and must match almost exactly; the centres
    // are worked out from rounded I, J or R and get the wider tol.
    EXPECT_NEAR(ij[i].sx, r[i].sx, 1e-9);
    EXPECT_NEAR(ij[i].ey, r[i].ey, 1e-9);
    EXPECT_EQ(ij[i].clockwise, r[i].clockwise);
    EXPECT_NEAR(ij[i].cx, r[i].cx, tol);
    EXPECT_NEAR(ij[i].cy, r[i].cy, tol);
    (ij[i].clockwise ? clockwise : counterClockwise) = true;
  }
  // Both directions must occur, or a wrong sign in one of them would go unnoticed.
  EXPECT_TRUE(clockwise);
  EXPECT_TRUE(counterClockwise);
  // The program as the installed file writes it: CR LF ends, numbered lines.
  const std::string program = testsupport::ReadText(File("ij.nc"));
  EXPECT_EQ(program.substr(0, 3), "%\r\n");
  // The file was exported as ij.nc; the header gives its name in capitals.
  EXPECT_NE(program.find("N20 (FILE IJ.NC)\r\n"), std::string::npos);
  EXPECT_NE(program.find("N60 T1 M06\r\n"), std::string::npos);
}

// Rapid moves of a written program read back on their own: the lowest height a G0 move goes to
// (one going up from a cut leaves by the way it came).
constexpr const char* kRapids =
    "DESCRIPTION=R\nFILE_EXTENSION=nc\nEND_OF_LINE=[10]\n"
    "FORMAT=[X||1.4|X]\nFORMAT=[Y||1.4|Y]\nFORMAT=[Z||1.4|Z]\n"
    "FEED_RATE_MOVE=G1 [X] [Y] [Z]\nRAPID_RATE_MOVE=G0 [X] [Y] [Z]\n"
    "CW_ARC_MOVE=G2 [X] [Y] [Z]\nCCW_ARC_MOVE=G3 [X] [Y] [Z]\n";

double LowestRapid(const std::string& program) {
  // Infinity is returned if no G0 has a known height. Z is modal and is followed through cuts and
  // arcs too, so a G0 with only X and Y counts at the height last reached. While z is still NaN,
  // std::min(lowest, z) keeps lowest, because the comparison with NaN is false; the order of the
  // arguments matters for this.
  double lowest = std::numeric_limits<double>::infinity();
  double z = std::numeric_limits<double>::quiet_NaN();
  std::istringstream lines(program);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string code;
    // The description writes no line numbers, so the move's code is the first word of its line.
    words >> code;
    for (std::string w; words >> w;)
      if (w[0] == 'Z') z = std::stod(w.substr(1));
    if (code == "G0") lowest = std::min(lowest, z);
  }
  return lowest;
}

// Home Z below the stock's top or bottom and negative clearances, read from a CAM file: every
// export refuses, naming the toolpath and the value, and writes nothing. The same job with sound
// values writes a program whose rapid moves all stay above the stock.
TEST_F(MachiningCodeExport, RapidsIntoTheStockAreRefusedByEveryExport) {
  // Origin 0 puts Z 0 on the bottom, so the stock spans 0 to 18 and a home Z of 5 lies inside it;
  // origin 9 puts it on top, the stock spans -18 to 0, and -20 lies below it. The last field is
  // the text that the refusal must contain, null for a job that must pass. The sound rows use
  // clearances of exactly 0, so the stock's surface itself is still allowed.
  const struct {
    const char* name;
    int origin;
    double homeZ, plunge, drill;
    const char* named;
  } cases[] = {
      {"home Z below the top", 0, 5, 2, 1, "a/b:c: home Z 5.0"},
      {"home Z below the bottom", 9, -20, 2, 1, "a/b:c: home Z -20.0"},
      {"plunge clearance -3", 9, 30, -3, 1, "a/b:c: plunge clearance -3.0"},
      {"plunge clearance at the final depth", 9, 30, -5, 1, "a/b:c: plunge clearance -5.0"},
      {"drilling clearance", 9, 30, 2, -2, "Drill: drilling clearance -2.0"},
      {"sound", 9, 30, 0, 0, nullptr},
      {"sound, origin at the bottom", 0, 30, 0, 0, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    m_ui.messages.clear();
    {
      CDocCamData doc;
      const SimJob job = BuildSimJob(doc, false, c.origin);
      if (c.origin < 9)
        for (CToolpath* t : {job.first, job.second}) t->m_dSafeZ = 25.4 + 18;
      job.first->m_dHomeZ = c.homeZ;
      job.first->m_dPlungeClearance = c.plunge;
      CToolpath& drill = *doc.m_Toolpaths.AddNew();
      drill.m_nKind = kToolpathDrilling;
      drill.m_strName = "Drill";
      drill.m_MainTool = JobTool(3, 10);
      drill.m_dFinalDepth = 5;
      // The drill takes the second toolpath's safe height for its home as well, so its drilling
      // clearance is the one value of it that can cause a refusal.
      drill.m_dSafeZ = drill.m_dHomeZ = job.second->m_dSafeZ;
      drill.m_dDrillClearance = c.drill;
      drill.m_Items = job.second->m_Items;
      ASSERT_EQ(doc.Save(File("job.ts2"), false), 1);
    }
    CDocCamData doc;
    ASSERT_EQ(doc.Open(File("job.ts2"), true, true), 1);
    ASSERT_EQ(doc.m_Toolpaths.GetSize(), 3);
    // The odd values must survive saving and opening unchanged; had loading altered them, the
    // refusals below would prove nothing.
    EXPECT_EQ(doc.m_Toolpaths.GetAt(0)->m_dHomeZ, c.homeZ);
    EXPECT_EQ(doc.m_Toolpaths.GetAt(0)->m_dPlungeClearance, c.plunge);
    EXPECT_EQ(doc.m_Toolpaths.GetAt(2)->m_dDrillClearance, c.drill);
    m_ui.messages.clear();
    CToolpathExportChoice choice;
    choice.m_nWhich = CToolpathExportChoice::kAll;
    // An earlier row may have written these files, and the checks that nothing exists would then
    // find the old ones. Removing a file that is not there is no error.
    std::filesystem::remove(File("job.nc"));
    std::filesystem::remove(File("job.dxf"));
    testsupport::WriteText(File("rapids.con"), kRapids);
    auto post = Post(File("rapids.con"));
    const int code = ExportToolpathsToCode(doc, *post, File("job.nc"), choice);
    const int dxf = ExportToolpathTo3dDxf(doc, File("job.dxf"), choice);
    if (!c.named) {
      ASSERT_EQ(code, 1);
      EXPECT_EQ(dxf, 1);
      // The stock's top is at 18 with the origin on the bottom and at 0 otherwise; the small
      // margin allows for rounding in the printed Z.
      const double top = c.origin < 9 ? 18 : 0;
      EXPECT_GE(LowestRapid(testsupport::ReadText(File("job.nc"))), top - 1e-4);
      continue;
    }
    CSimulationChoice simulation;
    simulation.m_nWhich = CToolpathExportChoice::kAll;
    EXPECT_FALSE(SimulateToolpaths(doc, simulation));
    EXPECT_EQ(code, 0);
    EXPECT_EQ(dxf, 0);
    EXPECT_FALSE(std::filesystem::exists(File("job.nc")));
    EXPECT_FALSE(std::filesystem::exists(File("job.dxf")));
    // One message each from the code, the DXF and the simulation. The exact count also shows that
    // none of them went on to report anything else.
    ASSERT_EQ(m_ui.messages.size(), 3u);
    for (const auto& m : m_ui.messages) {
      EXPECT_NE(m.text.find("would run into the material"), std::string::npos) << m.text;
      EXPECT_NE(m.text.find(c.named), std::string::npos) << m.text;
      EXPECT_EQ(m.icon, platform::MsgIcon::Stop);
    }
    // The pre-drilling left out: its clearance no longer matters.
    if (c.plunge < 0) {
      m_ui.messages.clear();
      choice.m_bPreDrilling = false;
      post = Post(File("rapids.con"));
      EXPECT_EQ(ExportToolpathsToCode(doc, *post, File("job.nc"), choice), 1);
      EXPECT_GE(LowestRapid(testsupport::ReadText(File("job.nc"))), -1e-4);
    }
  }
}

}  // namespace
