// The entity commands of the CAD view without a window: ERASE with its question and undo step,
// the dialogs of properties, print layout, layers, colours and options answered by the tests.
#include <gtest/gtest.h>

#include <string>

#include "CommandLineSupport.h"
#include "documents/UndoStack.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "shell/Globals.h"

namespace {

// Runs the view's entity commands and reads the outcome from the drawing, the undo stack, the
// panel text and the recorded messages. Dialogs are replaced by functions set on the view, whose
// return value stands for OK or Cancel; questions take the answers queued in the recorder, which
// must be queued before the command is typed. The fixture discards the pending undo record, so
// that the setup does not become part of the first step a test measures.
struct EntityFixture : CommandLineFixture {
  EntityFixture() { Data().DiscardPendingUndo(); }
  void Run(const std::string& keyword) { view->ParseCommand(keyword, false); }
  CDocCadData& Data() { return *doc.GetData(); }
  int Steps() { return Data().m_UndoStack.GetUndoCount(); }
  std::string UndoName() { return Data().m_UndoStack.GetUndoName(); }
  // Counts by the deleted flag, because an erased entity can stay in the list for undo. The print
  // sheet counts too, so a drawing with all its lines erased still gives 1.
  int CountLive() {
    int n = 0;
    for (int i = 0; i < Drawing().GetSize(); ++i) n += !Drawing().GetAt(i)->IsDeleted();
    return n;
  }
  // Returns the first print area in the list, or null when there is none; the deleted flag is not
  // looked at.
  CCadEntity* PrintSheet() {
    for (int i = 0; i < Drawing().GetSize(); ++i)
      if (Drawing().GetAt(i)->GetType() == KIND_PRINT_AREA) return Drawing().GetAt(i);
    return nullptr;
  }
  // Lines until count entities besides the print sheet, all selected.
  void SelectLines(int count) {
    // One is subtracted for the print sheet. The drawing starts with two lines, so for 1001 the
    // loop runs from 2 to 1000 and adds 999.
    for (int i = Drawing().CountValid() - 1; i < count; ++i) AddLine(Drawing(), i, 1, i, 2);
    Drawing().SelectAll(true, 0);
    // Without this the added lines would still be in the pending record and would mix with the
    // step of the command under test.
    Data().DiscardPendingUndo();
    ASSERT_EQ(Drawing().CountSelected(), count);
  }
  const std::string kQuestion1001 =
      "You just deleted 1001 objects.\nWill you delete them definitively, missing so the 'Undo' option?";
};

}  // namespace

TEST(EntityCommands, EraseOfMoreThanAThousandAsksAndYesRemovesWithoutUndo) {
  EntityFixture f;
  f.SelectLines(1001);
  const int steps = f.Steps(), size = f.Drawing().GetSize();
  const int modified = f.Data().m_nModified;
  f.recorder.QueueAnswer(platform::IDYES);
  f.Type("ERASE");
  EXPECT_EQ(f.Count(f.kQuestion1001), 1);
  // The list itself shrinks here, so the entities are really removed and not just flagged as
  // deleted.
  EXPECT_EQ(f.Drawing().GetSize(), size - 1001);
  EXPECT_EQ(f.Steps(), steps);
  // Nothing can be undone, yet the document must still count as changed.
  EXPECT_GT(f.Data().m_nModified, modified);
  EXPECT_NE(f.PrintSheet(), nullptr);
}

TEST(EntityCommands, EraseAnsweredNoIsOneUndoableStep) {
  EntityFixture f;
  f.SelectLines(1001);
  const int steps = f.Steps(), live = f.CountLive();
  f.recorder.QueueAnswer(platform::IDNO);
  f.Type("ERASE");
  EXPECT_EQ(f.Count(f.kQuestion1001), 1);
  // After No the entities are flagged as deleted, which is what lets U bring them back below.
  EXPECT_EQ(f.CountLive(), live - 1001);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.Data().m_UndoStack.GetUndoRecord(0)->m_nKind, UNDO_ERASE);
  // The step is named after what undoing it does, while the panel reports the deletion.
  EXPECT_EQ(f.UndoName(), "Restored 1001 objects");
  EXPECT_NE(f.panel.GetPanelText().find("Deleted 1001 objects"), std::string::npos);
  f.Run("U");
  EXPECT_EQ(f.CountLive(), live);
}

TEST(EntityCommands, EraseOfExactlyAThousandAsksNothing) {
  EntityFixture f;
  f.SelectLines(1000);
  const int live = f.CountLive();
  f.Type("ERASE");
  // 1000 is the last count that passes without a question; 1001 is the first that asks.
  EXPECT_TRUE(f.recorder.messages.empty());
  EXPECT_EQ(f.CountLive(), live - 1000);
  EXPECT_EQ(f.UndoName(), "Restored 1000 objects");
}

TEST(EntityCommands, EraseNeverErasesPrintSheets) {
  EntityFixture f;
  f.Drawing().SelectAll(true, 0);
  CCadEntity* sheet = f.PrintSheet();
  ASSERT_NE(sheet, nullptr);
  // SelectAll leaves the sheet out, so it is selected by hand to give ERASE the chance to take it.
  sheet->SetSelected(true, 0);
  f.Type("ERASE");
  EXPECT_FALSE(sheet->IsDeleted());
  EXPECT_EQ(f.CountLive(), 1);
  // Three entities were selected but the step counts two, as the sheet is skipped.
  EXPECT_EQ(f.UndoName(), "Restored 2 objects");
  EXPECT_EQ(f.view->m_Viewport.m_bAtExtents, 0);
}

TEST(EntityCommands, EraseWithoutSelectionAsksForObjectsAndRunsAfterEnter) {
  EntityFixture f;
  f.Type("ERASE");
  EXPECT_EQ(f.LastLine(),
            "Select objects for remove, then press 'Enter' or 'Esc' to cancel the action....: ");
  // The selection command runs while ERASE is waiting and does not cancel it; the empty line after
  // it acts as Enter and starts the erase.
  f.Type("AI_SELALL");
  f.Type("");
  EXPECT_EQ(f.CountLive(), 1);
}

TEST(EntityCommands, PropertiesDialogCancelledLeavesTheUndoStack) {
  EntityFixture f;
  f.Drawing().SelectAll(true, 0);
  const int steps = f.Steps();
  int runs = 0;
  f.view->m_DialogHooks.m_fnPropertiesDialog = [&] {
    ++runs;
    // Cursor drawing must be off while the dialog is open, and on again after it closes, even on
    // Cancel.
    EXPECT_FALSE(g_bDrawCursor);
    return false;
  };
  f.Type("PROPERTY");
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(f.Steps(), steps);
  // The pending record must be as blank as before, or the next command's step would carry traces
  // of the cancelled edit.
  EXPECT_EQ(f.Data().m_pPendingUndo->m_nKind, UNDO_UNSPECIFIED);
  EXPECT_TRUE(f.Data().m_pPendingUndo->m_touched.empty());
  EXPECT_TRUE(g_bDrawCursor);
}

TEST(EntityCommands, PropertiesDialogChangeIsOneStepThatUndoes) {
  EntityFixture f;
  f.Drawing().SelectAll(true, 0);
  CCadEntity& line = *f.Drawing().GetAt(f.Drawing().GetSize() - 1);
  f.view->m_DialogHooks.m_fnPropertiesDialog = [&] {
    line.SetColor(3);
    return true;
  };
  EXPECT_EQ(f.view->EditProperties(), 1);
  // The name counts the selected entities: the dialog recoloured one line, but two were selected.
  EXPECT_EQ(f.UndoName(), "Modifying 2 objects");
  EXPECT_NE(f.panel.GetPanelText().find("Modifed 2 objects"), std::string::npos);
  f.Run("U");
  EXPECT_EQ(line.GetColor(), -1);
}

TEST(EntityCommands, PropertyWithoutSelectionOpensNothing) {
  EntityFixture f;
  int runs = 0;
  // The hook would accept and count itself, so a count of 0 shows that it was not reached.
  f.view->m_DialogHooks.m_fnPropertiesDialog = [&] { return ++runs, true; };
  f.Type("PROPERTY");
  EXPECT_EQ(runs, 0);
}

TEST(EntityCommands, LayoutWithoutPrintSheetMakesOneAndEditsIt) {
  EntityFixture f;
  CCadEntity* sheet = f.PrintSheet();
  ASSERT_NE(sheet, nullptr);
  f.Drawing().RemoveById(sheet->GetId());
  ASSERT_EQ(f.PrintSheet(), nullptr);
  // With an id of 0 the command gives up and returns 0; with 99, an id that matches no sheet, it
  // makes a new sheet and stores its id.
  f.view->m_ScreenContext.m_nPrintSheetId = 0;
  EXPECT_EQ(f.view->EditPrintLayout(), 0);
  f.view->m_ScreenContext.m_nPrintSheetId = 99;
  const int steps = f.Steps();
  int edited = 0;
  f.view->m_fnPrintLayoutDialog = [&](CCadEntity& e) {
    EXPECT_EQ(e.GetType(), KIND_PRINT_AREA);
    // The first run returns false and the second true, so one function covers both Cancel and OK.
    return ++edited == 2;
  };
  f.Type("LAYOUT");
  ASSERT_NE(f.PrintSheet(), nullptr);
  EXPECT_EQ(f.view->m_ScreenContext.m_nPrintSheetId, f.PrintSheet()->GetId());
  EXPECT_EQ(edited, 1);
  // The new sheet stays in the drawing although the dialog was cancelled, and its creation adds no
  // undo step.
  EXPECT_EQ(f.Steps(), steps);
  f.Type("LAYOUT");
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.UndoName(), "Modifying printing layout");
  EXPECT_NE(f.panel.GetPanelText().find("Printing layout modified"), std::string::npos);
  EXPECT_EQ(f.view->m_bShowPrintArea, 1);
}

TEST(EntityCommands, LayersConfirmedDeselectsEntitiesOnLayersTurnedOff) {
  EntityFixture f;
  auto hidden = std::make_unique<CLayer>("Hidden");
  const int index = f.Drawing().GetLayerTable()->Add(std::move(hidden));
  CCadEntity& line = *f.Drawing().GetAt(f.Drawing().GetSize() - 1);
  line.SetLayer(static_cast<int16_t>(index));
  f.Drawing().SelectAll(true, 0);
  ASSERT_EQ(f.Drawing().CountSelected(), 2);
  f.view->m_DialogHooks.m_fnLayersDialog = [] { return false; };
  EXPECT_EQ(f.view->EditLayers(), 0);
  EXPECT_EQ(f.Drawing().CountSelected(), 2);
  const int modified = f.Data().m_nModified;
  f.view->m_DialogHooks.m_fnLayersDialog = [&] {
    // The dialog just turns the layer off; dropping the line from the selection is left to the
    // view once OK is returned.
    f.Drawing().GetLayerTable()->GetAt(index)->m_bOn = 0;
    return true;
  };
  f.Type("LAYER");
  EXPECT_EQ(f.Drawing().CountSelected(), 1);
  EXPECT_FALSE(line.IsSelected());
  EXPECT_EQ(f.Data().m_nModified, modified + 1);
}

TEST(EntityCommands, ColourDialogIsPresetPerCaseAndSetsTheCurrentColours) {
  EntityFixture f;
  f.view->m_ScreenContext.m_nNewColor = 5;
  std::vector<CViewCad::SColorChoice> shown;
  // The hook captures this by reference, so changing it between calls changes the next answer; a
  // negative value means Cancel.
  int answer = -1;
  f.view->m_fnColorDialog = [&](CViewCad::SColorChoice& c) {
    // Stored before the answer is written, so the list keeps the presets the view passed in.
    shown.push_back(c);
    c.nChosenIndex = answer;
    return answer >= 0;
  };
  EXPECT_EQ(f.view->ChooseColor(0), 0);
  // The hook wrote -1 into the choice, but after Cancel it must not reach the current colour.
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, 5);
  answer = 3;
  f.Type("COLOR");
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, 3);
  answer = 9;
  EXPECT_EQ(f.view->ChooseColor(1), 1);
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewFillColor, 9);
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, 3);
  ASSERT_EQ(shown.size(), 3u);
  EXPECT_EQ(shown[0].nInitialIndex, 5);
  EXPECT_TRUE(shown[1].bShowByLayer && shown[1].bShowByBlock && !shown[1].bByBoundary && !shown[1].bFillMode);
  EXPECT_EQ(shown[2].nInitialIndex, 3);
  EXPECT_TRUE(!shown[2].bShowByLayer && !shown[2].bShowByBlock && shown[2].bByBoundary && shown[2].bFillMode);
}

TEST(EntityCommands, OptionsSheetGetsTheViewAndItsPatternLength) {
  EntityFixture f;
  // The options are shared by the whole process, so the limit of 3 set below has to be put back
  // for later tests.
  const COptionsData saved = g_Options;
  int runs = 0;
  f.view->m_DialogHooks.m_fnOptionsSheet = [&](IOptionsSheetView& sheetView) {
    ++runs;
    EXPECT_EQ(sheetView.GetGlobalLinePatternLength(), 1.0);
    sheetView.SetGlobalLinePatternLength(2.5);
    g_Options.m_nMaxNumUndo = 3;
    sheetView.ApplyOptionsToDocuments(true);
  };
  f.Type("OPTIONS");
  EXPECT_EQ(runs, 1);
  // The pattern length set through the sheet's interface ends up as the drawing's scale.
  EXPECT_EQ(f.Drawing().m_dScale, 2.5);
  // The new limit must reach the existing undo stack at once, not just stacks created later.
  EXPECT_EQ(f.Data().m_UndoStack.GetLimit(), 3);
  g_Options = saved;
}

TEST(EntityCommands, RemovingTheBackgroundImageDropsIt) {
  EntityFixture f;
  f.Data().m_Raster.m_strRasterFile = "plan.png";
  f.view->OnRemoveBackgroundImage();
  EXPECT_TRUE(f.Data().m_Raster.m_strRasterFile.empty());
}
