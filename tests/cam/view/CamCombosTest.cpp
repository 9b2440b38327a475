// The CAM view's layer and colour pickers: filling, the selection's common values, a choice
// applied to the selection as one undo step with the locked-layer rule, and the icon strip.
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <memory>
#include <string>

#include "CamMenuCommandTestSupport.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "platform/StringTable.h"
#include "ui/ComboBoxSuper.h"

namespace {

// Gives the view a layer and a colour combo of its own and fills both. The view keeps pointers to
// these members, so they are set in the constructor's body, when both exist.
struct CombosFixture : CamMenuFixture {
  CombosFixture() {
    view->m_Combos = {&layer, &color};
    view->FillLayerCombo();
    view->FillColorCombo();
  }
  CNameTable& Layers() { return *Drawing().GetLayerTable(); }
  // Returns the new layer's index. The layer combo does not list it until FillLayerCombo runs
  // again.
  int AddLayer(const std::string& name) { return Layers().Add(std::make_unique<CLayer>(name)); }
  // Picks the item of the value in a combo.
  static void Choose(CComboBoxSuper& combo, int value) {
    for (int i = 0; i < combo.count(); ++i)
      if (combo.GetItemValue(i) == value) {
        // Only sets the item; the tests then call the view's SelEndOk handler to apply the choice.
        combo.setCurrentIndex(i);
        return;
      }
    // FAIL leaves this helper only, and the test goes on with the combo as it was.
    FAIL() << "no item " << value;
  }
  // Clears the whole drawing first, so an empty list means that nothing is selected.
  void SelectOnly(std::initializer_list<int> lines) {
    for (int i = 0; i < Drawing().GetSize(); ++i) Drawing().GetAt(i)->SetSelected(false, 0);
    for (int n : lines) Line(n).SetSelected(true, 0);
  }

  CComboBoxLayerCam layer;
  CComboBoxSuper color;
};

}  // namespace

TEST(CamCombos, ByBlockWithNothingSelectedBecomesTheNewColourWithoutAnUndoStep) {
  CombosFixture f;
  const int steps = f.UndoCount();
  f.Choose(f.color, -2);
  f.view->OnColorComboSelEndOk();
  // With nothing selected the choice is a setting for new entities, not a change to the drawing,
  // hence no undo step.
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, -2);
  EXPECT_EQ(f.UndoCount(), steps);
  EXPECT_FALSE(f.Data().m_Undo.CanUndo());
}

TEST(CamCombos, ColourChoiceChangesUnlockedEntitiesOnlyAndKeepsTheNewColour) {
  CombosFixture f;
  const int locked = f.AddLayer("LOCKED");
  f.Layers().Find(locked)->m_bLock = 1;
  // Differs from the chosen 5, to show that a choice applied to a selection leaves the colour of
  // new entities alone.
  f.view->m_ScreenContext.m_nNewColor = 3;
  f.Line(0).SetColor(5);  // already the chosen colour
  f.Line(1).SetColor(1);
  f.Line(2).SetColor(1);
  f.Line(2).SetLayer(static_cast<int16_t>(locked));
  f.SelectOnly({0, 1, 2});
  f.view->FillColorCombo();
  f.Choose(f.color, 5);
  f.view->OnColorComboSelEndOk();
  EXPECT_EQ(f.Line(1).GetColor(), 5);
  // The line on the locked layer keeps its colour and is also dropped from the selection.
  EXPECT_EQ(f.Line(2).GetColor(), 1);
  EXPECT_FALSE(f.Line(2).IsSelected());
  EXPECT_TRUE(f.Shows("Modified Color in 1 objects"));
  EXPECT_TRUE(f.Shows(platform::LoadString(63303)));
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, 3);
  EXPECT_EQ(f.Data().m_Undo.GetUndoName(), "Modifying Color in 1 objects");
  ASSERT_TRUE(f.Data().Undo());
  EXPECT_EQ(f.Line(1).GetColor(), 1);
}

TEST(CamCombos, MoreColorsCancelledAppliesTheCurrentColour) {
  CombosFixture f;
  f.view->m_ScreenContext.m_nNewColor = 4;
  // False is a cancelled dialog. The line then gets the current colour 4 rather than keeping its
  // own 2.
  f.view->m_fnColorDialog = [](int&) { return false; };
  f.SelectOnly({1});
  f.Line(1).SetColor(2);
  f.Choose(f.color, -4);
  f.view->OnColorComboSelEndOk();
  EXPECT_EQ(f.Line(1).GetColor(), 4);
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, 4);
}

TEST(CamCombos, LayerChoiceMovesTheSelectionAndRestoresTheCurrentLayer) {
  CombosFixture f;
  const int parts = f.AddLayer("PARTS");
  // Filled again so that the combo has an item for the new layer; Choose would fail without it.
  f.view->FillLayerCombo();
  const int current = f.Layers().GetCurrent();
  f.SelectOnly({0});
  f.Choose(f.layer, parts);
  f.view->OnLayerComboSelEndOk();
  EXPECT_EQ(f.Line(0).GetLayer(), parts);
  // Choosing a layer for a selection must not change the layer that new entities go to.
  EXPECT_EQ(f.Layers().GetCurrent(), current);
  EXPECT_TRUE(f.Shows("Modified Layer in 1 objects"));
  // Nothing selected: the layer becomes the layer of new entities, no step.
  const int steps = f.UndoCount();
  f.SelectOnly({});
  f.Choose(f.layer, parts);
  f.view->OnLayerComboSelEndOk();
  EXPECT_EQ(f.Layers().GetCurrent(), parts);
  EXPECT_EQ(f.UndoCount(), steps);
  EXPECT_EQ(f.layer.GetItemValue(f.layer.currentIndex()), parts);
}

TEST(CamCombos, CommonValuesOfTheSelection) {
  CombosFixture f;
  const int parts = f.AddLayer("PARTS");
  f.view->FillLayerCombo();
  f.Line(0).SetColor(6);
  f.Line(1).SetColor(6);
  f.Line(1).SetLayer(static_cast<int16_t>(parts));
  f.SelectOnly({0, 1});
  f.view->UpdatePropertyCombos(false);
  // The two lines are on different layers, so the layer combo shows no item, while their common
  // colour 6 is shown.
  EXPECT_EQ(f.layer.currentIndex(), -1);
  ASSERT_GE(f.color.currentIndex(), 0);
  EXPECT_EQ(f.color.GetItemValue(f.color.currentIndex()), 6);
  // The current ones with only-current, and the ByLayer item for -1.
  f.view->m_ScreenContext.m_nNewColor = -1;
  f.view->UpdatePropertyCombos(true);
  EXPECT_EQ(f.color.currentIndex(), 0);
  EXPECT_EQ(f.layer.GetItemValue(f.layer.currentIndex()), f.Layers().GetCurrent());
  // A value no item has keeps the selection; -99 clears it.
  f.view->SelectColorInCombo(4000);
  EXPECT_EQ(f.color.currentIndex(), 0);
  f.view->SelectColorInCombo(-99);
  EXPECT_EQ(f.color.currentIndex(), -1);
}

TEST(CamCombos, LayerColourAndIconStrip) {
  CombosFixture f;
  const int parts = f.AddLayer("PARTS");
  // No layer has index 99, so the result is 0.
  EXPECT_EQ(f.view->EditLayerColor(99), 0);
  f.view->m_fnLayerColorDialog = [](int& c) {
    c = 3;
    return 1;
  };
  EXPECT_EQ(f.view->EditLayerColor(parts), 1);
  EXPECT_EQ(f.Layers().Find(parts)->m_nColor, 3u);
  // Only result 1 stores the colour. Here 2 is passed on to the caller and the 9 is dropped, so
  // the layer keeps 3.
  f.view->m_fnLayerColorDialog = [](int& c) {
    c = 9;
    return 2;
  };
  EXPECT_EQ(f.view->EditLayerColor(parts), 2);
  EXPECT_EQ(f.Layers().Find(parts)->m_nColor, 3u);
  EXPECT_EQ(f.layer.GetView(), f.view.get());
  f.view->OnLayerPickerAction(parts, ui::LayerPickerAction::ToggleLock);
  EXPECT_EQ(f.Layers().Find(parts)->m_bLock, 1u);
  f.view->OnLayerPickerAction(parts, ui::LayerPickerAction::MakeCurrent);
  EXPECT_EQ(f.view->GetCurrentLayerIndex(), parts);
  int focus = 0;
  f.view->m_FrameHooks.m_fnFocusPanel = [&] { ++focus; };
  // Closing a combo hands the focus back to the panel, exactly once.
  f.view->OnPropertyComboCloseUp();
  EXPECT_EQ(focus, 1);
}

TEST(CamCombos, WithoutCombosEveryOperationDoesNothing) {
  // The plain fixture connects no combos to the view, so each call below has to do without them.
  CamMenuFixture f;
  f.view->FillLayerCombo();
  f.view->FillColorCombo();
  f.view->UpdatePropertyCombos(false);
  f.view->OnColorComboSelEndOk();
  f.view->OnLayerComboSelEndOk();
  EXPECT_FALSE(f.Data().m_Undo.CanUndo());
}

// A file opened into a document that already has a history and a view: the view's layer picker
// lists the layers of the drawing read, not those it was filled with before.
TEST(CamCombos, OpeningAFileRefillsThePickersFromItsTables) {
  CombosFixture f;
  // The count before the new layer, and no refill follows: the picker is out of date on purpose
  // when the file is opened.
  const int items = f.layer.count();
  f.AddLayer("FROM_FILE");
  const QTemporaryDir dir;
  const std::string path = dir.filePath("job.ts2").toStdString();
  ASSERT_EQ(f.doc.OnSaveDocument(path), 1);
  ASSERT_EQ(f.layer.count(), items) << "filled before the layer was added";
  // The case needs a document with a history, not a fresh one.
  ASSERT_GT(f.UndoCount(), 0);
  ASSERT_EQ(f.doc.OpenFile(path, 1), 1);
  ASSERT_EQ(f.layer.count(), items + 1);
  bool found = false;
  // Looked up after opening, since the index has to come from the tables just read.
  const int fromFile = f.Layers().Lookup("FROM_FILE", &found);
  ASSERT_TRUE(found);
  bool listed = false;
  // The count alone could be right with a wrong item, so the layer itself is searched for.
  for (int i = 0; i < f.layer.count(); ++i) listed = listed || f.layer.GetItemValue(i) == fromFile;
  EXPECT_TRUE(listed);
}
