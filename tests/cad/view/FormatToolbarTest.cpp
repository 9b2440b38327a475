// The format toolbar's pickers on a CAD view: filling, following the selection, applying a
// choice as one undo step, locked layers, and the layer picker's icon strip.
#include <gtest/gtest.h>

#include <QComboBox>

#include "CommandLineSupport.h"
#include "documents/UndoStack.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "ui/ComboBoxSuper.h"

namespace {

// Drives a CAD view whose toolbar is four loose combo boxes: the fixture gives them to the view,
// has it fill them, and sets the colours of the drawing's last two entities to 1 and 3. A choice
// is made in two steps, setting the combo's index and then calling the view's change handler by
// hand. What came of it is read from the entities, the layer table, the current properties and the
// undo stack. Entries are looked up by the value they carry rather than by row, with -1 for a
// value that no row has.
int IndexOfValue(CComboBoxSuper& combo, int value) {
  for (int i = 0; i < combo.count(); ++i)
    if (combo.GetItemValue(i) == value) return i;
  return -1;
}

struct ToolbarFixture : CommandLineFixture {
  ToolbarFixture() {
    doc.GetData()->DiscardPendingUndo();
    // Must come before the Fill calls, which work on the combos listed here; the order is layer,
    // colour, hatch colour, alpha.
    view->m_Combos = {&layer, &color, &hatchColor, &alpha};
    view->FillLayerCombo();
    view->FillColorCombo();
    view->FillHatchColorCombo();
    view->FillHatchAlphaCombo();
    Line(0).SetColor(1);
    Line(1).SetColor(3);
  }
  // Counts from the end of the drawing: with 5 entities, n = 0 is index 3 and n = 1 is index 4. A
  // test that adds an entity would shift both.
  CCadEntity& Line(int n) { return *Drawing().GetAt(Drawing().GetSize() - 2 + n); }
  CNameTable& Layers() { return *Drawing().GetLayerTable(); }
  int AddLayer(const std::string& name) { return Layers().Add(std::make_unique<CLayer>(name)); }
  // -99 means that no row is chosen; small negative numbers such as -4 are values that rows of
  // this combo carry.
  int ChosenColor() { return color.currentIndex() < 0 ? -99 : color.GetItemValue(color.currentIndex()); }
  void ChooseColor(int value) {
    // If no row has the value, the index becomes -1, which clears the combo, and the handler runs
    // with nothing chosen.
    color.setCurrentIndex(IndexOfValue(color, value));
    view->OnSelchangeColorCombo();
  }
  int Steps() { return doc.GetData()->m_UndoStack.GetUndoCount(); }

  CComboBoxLayer layer;
  CComboBoxSuper color;
  CComboBoxSuper hatchColor;
  QComboBox alpha;
};

}  // namespace

TEST(FormatToolbar, LayerComboListsNamedLayersThenTheManager) {
  ToolbarFixture f;
  const int hidden = f.AddLayer("HIDDEN");
  f.AddLayer("GONE");
  f.Layers().Remove(f.Layers().Lookup("GONE"));
  f.Layers().SetCurrent(hidden);
  // The constructor filled the combo before these layers existed, so it takes a second fill to
  // show HIDDEN and to prove that the removed layer gets no row.
  f.view->FillLayerCombo();
  EXPECT_EQ(f.layer.GetView(), f.view.get());
  ASSERT_EQ(f.layer.count(), 3);
  EXPECT_EQ(f.layer.itemText(0).toStdString(), "  0");
  EXPECT_EQ(f.layer.itemText(1).toStdString(), "  HIDDEN");
  EXPECT_EQ(f.layer.itemText(2).toStdString(), "  Layer manager....");
  EXPECT_EQ(f.layer.GetItemValue(1), hidden);
  EXPECT_EQ(f.layer.GetItemValue(2), -1);
  EXPECT_EQ(f.layer.currentIndex(), 1);
  // Three rows but two images: the strip is made for layers, not for the manager row.
  ASSERT_EQ(f.layer.GetImageList().size(), 2u);
  EXPECT_EQ(f.layer.GetImageList()[1].size(), QSize(160, 20));
  EXPECT_EQ(f.alpha.currentData().toInt(), 25);
}

TEST(FormatToolbar, CombosFollowTheSelection) {
  ToolbarFixture f;
  f.Drawing().SelectAll(false, 0);
  f.Line(0).SetSelected(true, 0);
  f.Line(1).SetSelected(true, 0);
  f.view->UpdatePropertyCombos(false);
  // Colours 1 and 3 differ, so no row can stand for both, while the shared layer 0 is still shown.
  EXPECT_EQ(f.color.currentIndex(), -1);
  EXPECT_EQ(f.layer.GetItemValue(f.layer.currentIndex()), 0);
  f.Line(0).SetSelected(false, 0);
  f.view->UpdatePropertyCombos(false);
  EXPECT_EQ(f.ChosenColor(), 3);
  // Only the current properties.
  f.view->m_ScreenContext.m_nNewColor = -2;
  f.view->UpdatePropertyCombos(true);
  EXPECT_EQ(f.color.currentIndex(), 1);
}

TEST(FormatToolbar, ColourWithoutSelectionBecomesCurrent) {
  ToolbarFixture f;
  const int steps = f.Steps();
  f.ChooseColor(5);
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, 5);
  EXPECT_EQ(f.Steps(), steps);
  EXPECT_EQ(f.Line(0).GetColor(), 1);
}

TEST(FormatToolbar, ColourOnTwoSelectedIsOneStepAndKeepsTheCurrentColour) {
  ToolbarFixture f;
  // Set to something other than 5, so that the check after the change would notice the choice
  // leaking into the current colour.
  f.view->m_ScreenContext.m_nNewColor = -1;
  f.Line(0).SetSelected(true, 0);
  f.Line(1).SetSelected(true, 0);
  const int steps = f.Steps();
  f.ChooseColor(5);
  EXPECT_EQ(f.Line(0).GetColor(), 5);
  EXPECT_EQ(f.Line(1).GetColor(), 5);
  EXPECT_EQ(f.Steps(), steps + 1);
  EXPECT_EQ(f.doc.GetData()->m_UndoStack.GetUndoName(), "Modifying Color in 2 objects");
  EXPECT_EQ(f.doc.GetData()->m_UndoStack.GetUndoRecord(0)->m_nKind, UNDO_PROPERTIES);
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, -1);
  f.view->ParseCommand("U", false);
  EXPECT_EQ(f.Line(0).GetColor(), 1);
  EXPECT_EQ(f.Line(1).GetColor(), 3);
}

TEST(FormatToolbar, EntityOnALockedLayerIsDeselectedAndLeft) {
  ToolbarFixture f;
  const int locked = f.AddLayer("LOCKED");
  f.Layers().Find(locked)->m_bLock = 1;
  f.Line(0).SetLayer(static_cast<int16_t>(locked));
  // Selected directly in spite of the lock, so it is the colour change that has to drop it. The
  // step's name then counts 1 object, not 2.
  f.Line(0).SetSelected(true, 0);
  f.Line(1).SetSelected(true, 0);
  f.ChooseColor(5);
  EXPECT_EQ(f.Line(0).GetColor(), 1);
  EXPECT_FALSE(f.Line(0).IsSelected());
  EXPECT_EQ(f.Line(1).GetColor(), 5);
  EXPECT_EQ(f.doc.GetData()->m_UndoStack.GetUndoName(), "Modifying Color in 1 objects");
  EXPECT_NE(
      f.panel.GetPanelText().find("Action cancelled, you cannot add new objects to current Layer (Add=off)"),
      std::string::npos);
}

TEST(FormatToolbar, LayerChoiceMovesTheSelectionAsOneStep) {
  ToolbarFixture f;
  const int other = f.AddLayer("OTHER");
  // Without this refill OTHER has no row, and the lookup below would give -1.
  f.view->FillLayerCombo();
  f.Line(1).SetSelected(true, 0);
  f.layer.setCurrentIndex(IndexOfValue(f.layer, other));
  f.view->OnSelchangeLayerCombo();
  EXPECT_EQ(f.Line(1).GetLayer(), other);
  EXPECT_EQ(f.Layers().GetCurrent(), 0);
  EXPECT_EQ(f.doc.GetData()->m_UndoStack.GetUndoName(), "Modifying Layer in 1 objects");
  // Nothing selected: the layer becomes current, no step.
  f.Drawing().SelectAll(false, 0);
  const int steps = f.Steps();
  f.layer.setCurrentIndex(IndexOfValue(f.layer, other));
  f.view->OnSelchangeLayerCombo();
  EXPECT_EQ(f.Layers().GetCurrent(), other);
  EXPECT_EQ(f.Steps(), steps);
}

TEST(FormatToolbar, MoreColorsOpensTheManagerAndChangesNothingElse) {
  ToolbarFixture f;
  int dialogs = 0;
  // The comma counts the call and then returns false, as a dialog closed without a choice does, so
  // -4 must reach neither the line nor the current colour.
  f.view->m_fnColorDialog = [&](CViewCad::SColorChoice&) { return ++dialogs, false; };
  f.Line(0).SetSelected(true, 0);
  f.ChooseColor(-4);
  EXPECT_EQ(dialogs, 1);
  EXPECT_EQ(f.Line(0).GetColor(), 1);
  EXPECT_EQ(f.view->m_ScreenContext.m_nNewColor, -1);
}

TEST(FormatToolbar, LayerPickerStripTogglesFlagsAndEditsTheColour) {
  ToolbarFixture f;
  CLayer& zero = *f.Layers().Find(0);
  f.view->OnLayerPickerAction(0, ui::LayerPickerAction::ToggleLock);
  EXPECT_EQ(zero.m_bLock, 1u);
  f.Line(0).SetSelected(true, 0);
  // Turning selection off for a layer also has to deselect what is already selected on it.
  f.view->OnLayerPickerAction(0, ui::LayerPickerAction::ToggleSelect);
  EXPECT_EQ(zero.m_bSelect, 0u);
  EXPECT_FALSE(f.Line(0).IsSelected());
  f.view->m_fnColorDialog = [](CViewCad::SColorChoice& choice) {
    EXPECT_EQ(choice.nInitialIndex, 7);
    EXPECT_FALSE(choice.bShowByLayer);
    choice.nChosenIndex = 3;
    return true;
  };
  // The expectations inside the lambda count for nothing if the dialog never opens; the layer's
  // colour going from 7 to 3 proves that it did.
  ASSERT_TRUE(f.layer.OnLButtonDown(125));
  EXPECT_EQ(zero.m_nColor, 3u);
  EXPECT_EQ(f.view->GetCurrentLayerIndex(), 0);
}

TEST(FormatToolbar, RegenerateRefillsTheLayerPicker) {
  ToolbarFixture f;
  f.AddLayer("WALLS");
  // Still layer 0 and the manager: adding a layer to the table does not refresh the combo by
  // itself.
  ASSERT_EQ(f.layer.count(), 2);
  f.panel.SetPanelText("Command: ");
  // Window > Regenerate hands "REGEN" straight to the command table.
  EXPECT_TRUE(f.view->OnMenuCommand(33688));
  ASSERT_EQ(f.layer.count(), 3);
  EXPECT_EQ(f.layer.itemText(1).toStdString(), "  WALLS");
  EXPECT_EQ(f.view->m_nCommand, 0);
}
