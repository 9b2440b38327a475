// The toolpath actions of the CAM view: new profiling and along-vector toolpaths from their
// dialogs (with the selection road between two runs), and MOD_TP on the toolpath selected in the
// tree, each one undo step of the toolpath list.
#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <vector>

#include "CamBridgeFixture.h"
#include "cam/view/CamCommand.h"

using namespace cam_command;

namespace {

// Drives the toolpath commands through the view's command line, with both dialogs replaced by
// scripted fakes. Typing a command opens a fake; the answer kIdSelect sends the view into an
// entity selection, and the empty line typed next opens the fake again. On OK the fake's record
// goes into the toolpath list. The fakes note how they were called, and the tests compare this
// with the list, the tree fills, the undo name and the view's command state. Answers and edits
// must be set before Type, because the dialog runs inside it.
constexpr int kIdOk = 1;
constexpr int kIdCancel = 2;
constexpr int kIdSelect = 2030;

// Dialog 518 or 521 as the view sees it: its own record kept between runs; each run answers the
// next queued result (OK when none) after the optional edit.
struct FakeToolpathDialog {
  // The returned function captures this, so the fake must stay at its address for as long as the
  // view can call the hook.
  CViewCam::ToolpathDialog Hook() {
    return [this](CDocCamData&, bool reset, const CToolpath* load, const CToolpath** edited) {
      resets.push_back(reset);
      // A run without a toolpath to load is noted as 0, so {id, 0} reads as a load followed by a
      // plain reopening.
      loaded.push_back(load ? load->m_nId : 0);
      // A reset clears just the start depth here; other fields carry over from the run before.
      if (reset) record.m_dStartDepth = 0.0;
      if (load) record.CopyFrom(*load);
      // resets already holds the current run, so the first run is number 1.
      if (edit) edit(record, static_cast<int>(resets.size()));
      *edited = &record;
      if (answers.empty()) return kIdOk;
      const int answer = answers.front();
      answers.pop_front();
      return answer;
    };
  }
  CToolpath record;
  std::deque<int> answers;
  std::function<void(CToolpath&, int run)> edit;
  std::vector<bool> resets;
  std::vector<int> loaded;
};

struct ToolpathView : CamBridgeView {
  ToolpathView() {
    // Notes the position asked for: the new toolpath's place after an add, -1 after a modify.
    view->m_fnFillTree = [this](int select) { filled.push_back(select); };
    // treeSelection is read at the time of the call, so a test can change it between two commands.
    view->m_fnGetSelectedToolpath = [this](bool) { return treeSelection; };
    view->m_fnProfilingToolpathDialog = profiling.Hook();
    view->m_fnAlongVectorToolpathDialog = alongVector.Hook();
  }
  CToolpath& AddToolpath(int kind, const std::string& name) {
    CToolpath& t = *Data().m_Toolpaths.AddNew();
    t.m_nKind = kind;
    t.m_strName = name;
    return t;
  }
  FakeToolpathDialog profiling, alongVector;
  std::vector<int> filled;
  // A position in the toolpath list, or -1 when nothing is selected.
  int treeSelection = -1;
};

}  // namespace

TEST(CamToolpathActions, ProfilingGoesThroughTheSelectionAndIsAppended) {
  ToolpathView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  const int32_t oldId = f.AddToolpath(kToolpathProfiling, "First").m_nId;
  f.profiling.answers = {kIdSelect, kIdOk};
  f.profiling.edit = [&](CToolpath& t, int run) {
    if (run == 1) t.m_dFinalDepth = 7.5;
    t.m_nKind = kToolpathProfiling;
    t.m_strName = "Pocket";
    t.m_Items = {static_cast<uint32_t>(region.GetId())};
  };
  f.Type("ADD_PROFILING_TP");
  EXPECT_TRUE(
      f.Shows("Select Regions for Profiling Toolpath, then press 'Enter' or 'Esc' to cancel the action...."));
  EXPECT_EQ(f.Drawing().m_nKindFilter, 2048);
  // The selection is a step of its own, so the command to come back to is held here until the
  // toolpath is made.
  EXPECT_EQ(f.view->m_nCommandBeforeSelection, CODE_ADD_TP);
  region.SetSelected(true, 0);
  // Read after the region is selected, so the +2 expected below covers just the run that appends
  // the toolpath.
  const int modified = f.Data().m_nModified;
  f.Type("");
  // Reset only on the fresh start; the second run keeps what was entered.
  EXPECT_EQ(f.profiling.resets, (std::vector<bool>{true, false}));
  EXPECT_DOUBLE_EQ(f.profiling.record.m_dFinalDepth, 7.5);
  CToolpathArray& list = f.Data().m_Toolpaths;
  ASSERT_EQ(list.GetSize(), 2);
  EXPECT_EQ(list.GetAt(0)->m_nId, oldId);
  EXPECT_EQ(list.GetAt(1)->m_strName, "Pocket");
  EXPECT_EQ(list.GetAt(1)->m_nId, oldId + 1);
  // One fill in all, asking for position 1, where the new toolpath stands.
  EXPECT_EQ(f.filled, std::vector<int>{1});
  EXPECT_TRUE(f.Shows("Created Toolpath 'Pocket'"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Creating Toolpath 'Pocket'");
  EXPECT_EQ(f.Data().m_nModified, modified + 2);
  EXPECT_EQ(f.Drawing().m_nKindFilter, -1);
  EXPECT_EQ(f.view->m_nDefaultFilter, -1);
  EXPECT_EQ(f.view->m_nCommandBeforeSelection, 0);
  EXPECT_EQ(f.view->m_nCommand, 0);
  f.Type("U");
  ASSERT_EQ(list.GetSize(), 1);
  EXPECT_EQ(list.GetAt(0)->m_strName, "First");
}

TEST(CamToolpathActions, AlongVectorGoesToTheHeadAndCancelAddsNothing) {
  ToolpathView f;
  AddLine(f.Drawing(), 1000, 0, 1100, 0);
  CCadEntity& region = f.AddRegion(1200, 0, 100, 100);
  f.AddToolpath(kToolpathProfiling, "First");
  // One answer for two runs: the second finds the queue empty and gets OK.
  f.alongVector.answers = {kIdSelect};
  f.Type("ADD_MACHINE_ALONG_VECTOR_TP");
  EXPECT_EQ(f.Drawing().m_nKindFilter, 0x829);
  f.Type("");
  EXPECT_EQ(f.alongVector.resets, (std::vector<bool>{true, false}));
  ASSERT_EQ(f.Data().m_Toolpaths.GetSize(), 2);
  // The older toolpath has moved from position 0 to 1, so the new one stands in front of it.
  EXPECT_EQ(f.Data().m_Toolpaths.GetAt(1)->m_strName, "First");
  EXPECT_EQ(f.filled, std::vector<int>{0});
  // Before the dialog only lines, arcs, polylines and regions stay selected.
  region.SetSelected(true, 0);
  f.Data().m_Toolpaths.GetAt(0)->m_nKind = kToolpathAlongVector;
  const int steps = f.Data().m_Undo.GetUndoCount();
  f.alongVector.answers = {kIdCancel};
  f.Type("ADD_MACHINE_ALONG_VECTOR_TP");
  // Typing the command again is a fresh start and resets the dialog, unlike the return from a
  // selection.
  EXPECT_EQ(f.alongVector.resets.back(), true);
  EXPECT_TRUE(region.IsSelected());
  EXPECT_EQ(f.Data().m_Toolpaths.GetSize(), 2);
  EXPECT_EQ(f.Data().m_Undo.GetUndoCount(), steps);
  EXPECT_EQ(f.Drawing().m_nKindFilter, -1);
  EXPECT_EQ(f.view->m_nCommand, 0);
}

TEST(CamToolpathActions, ModifyOpensNothingWithoutATreeSelectionOrForKindsWithoutADialog) {
  ToolpathView f;
  f.AddToolpath(kToolpathAreaClearance, "Area");
  f.AddToolpath(kToolpathDrilling, "Drill");
  // treeSelection is still -1 here; the loop then points at the area clearance and the drilling
  // toolpath.
  f.Type("MOD_TP");
  for (int position : {0, 1}) {
    f.treeSelection = position;
    f.Type("MOD_TP");
    EXPECT_EQ(f.view->m_nCommand, 0);
    EXPECT_EQ(f.view->m_nCommandBeforeSelection, 0);
  }
  EXPECT_TRUE(f.profiling.resets.empty());
  EXPECT_TRUE(f.alongVector.resets.empty());
}

TEST(CamToolpathActions, ModifyProfilingSelectsItsItemsAndKeepsTheOldNameInTheStep) {
  ToolpathView f;
  CCadEntity& region = f.AddRegion(1000, 0, 100, 100);
  CCadEntity& gone = f.AddRegion(1200, 0, 100, 100);
  CCadEntity& other = f.AddRegion(1000, 150, 50, 50);
  // Deleted, yet listed in the toolpath's items below, so the command has to get past an item that
  // is gone.
  gone.m_nDeleted = 1;
  // Selected beforehand to show that MOD_TP replaces an earlier selection instead of adding to it.
  other.SetSelected(true, 0);
  f.AddToolpath(kToolpathAlongVector, "Head");
  CToolpath& outer = f.AddToolpath(kToolpathProfiling, "Outer");
  const int32_t id = outer.m_nId;
  outer.m_Items = {static_cast<uint32_t>(region.GetId()), static_cast<uint32_t>(gone.GetId())};
  // Curves of this toolpath and of another one.
  CRBKCurves& curves = region.GetCamData(false)->MainPaths();
  // A curve belongs to a toolpath through its negated id as layer: for an id of 2 the two layers
  // are -2 and -7, and only the first may go.
  curves.AddNew(nullptr)->m_nLayer = static_cast<int16_t>(-id);
  curves.AddNew(nullptr)->m_nLayer = static_cast<int16_t>(-(id + 5));
  f.treeSelection = 1;
  f.profiling.answers = {kIdSelect, kIdOk};
  f.profiling.edit = [](CToolpath& t, int run) {
    if (run == 1) {
      t.m_dSafeZ = 33.0;
      return;
    }
    t.m_strName = "Renamed";
    // A record read from a parameter file carries that file's id.
    t.m_nId = 999;
  };
  f.Type("MOD_TP");
  EXPECT_TRUE(region.IsSelected());
  EXPECT_FALSE(other.IsSelected());
  EXPECT_EQ(f.profiling.loaded, std::vector<int>{id});
  EXPECT_EQ(f.view->m_nCommandBeforeSelection, CODE_MOD_TP);
  EXPECT_EQ(f.Drawing().m_nKindFilter, 2048);
  f.Type("");
  // Back from the selection the dialog shows what the user left, not the toolpath again.
  EXPECT_EQ(f.profiling.loaded, (std::vector<int>{id, 0}));
  EXPECT_DOUBLE_EQ(outer.m_dSafeZ, 33.0);
  EXPECT_EQ(outer.m_strName, "Renamed");
  // The list keeps its own id although the dialog's record came back with 999.
  EXPECT_EQ(outer.m_nId, id);
  EXPECT_TRUE(f.Shows("Modified Toolpath 'Outer'"));
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Modifying Toolpath 'Outer'");
  ASSERT_EQ(curves.GetSize(), 1);
  EXPECT_EQ(curves.GetAt(0)->GetLayer(), -(id + 5));
  EXPECT_EQ(f.filled, std::vector<int>{-1});
  EXPECT_EQ(f.Drawing().m_nKindFilter, -1);
  f.Type("U");
  // Looked up by id after the undo, since outer need not be the listed object any more.
  EXPECT_EQ(f.Data().m_Toolpaths.FindById(id)->m_strName, "Outer");
}
