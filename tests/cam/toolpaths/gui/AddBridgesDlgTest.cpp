// Dialog 505: first-run defaults by unit, values raised to the minima, the selected regions'
// count, the refusal without selected regions, the controls that follow the choices and the "x"
// button's result.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTimer>

#include "cam/toolpaths/gui/AddBridgesDlg.h"
#include "platform/MessageRecorder.h"
#include "support/ToolpathFixture.h"
#include "ui/NumEdit.h"

namespace {

// Fixture in which a dialog, its view and its values share one drawing. The dialog gets values by
// reference and writes into it, so tests read the outcome from values after the dialog closes, and
// a second dialog built on the same values starts from what the first one left.
class AddBridgesDlg : public CamToleranceTest {
 protected:
  void SetUp() override {
    CamToleranceTest::SetUp();
    // The view keeps a plain pointer. Both objects are fixture members, so the drawing lives as
    // long as the view that points to it.
    view.m_pDrawing = &drawing;
  }
  // An inch drawing shows three decimals.
  void MakeInch() {
    // 25.4 is the number of millimetres in an inch. Call this before building a dialog, since the
    // unit decides the defaults and the captions it shows.
    drawing.SetUnits("inch", "in", 25.4);
    view.m_nDecimals = 3;
  }
  CCadEntity& AddRegion(double x) {
    // A closed 10 by 10 square: the first point is repeated at the end. The outline is freed on
    // return, so the reference handed back is to the region made from it, not to the outline.
    const std::unique_ptr<CCadEntity> outline = Poly({{x, 0}, {x + 10, 0}, {x + 10, 10}, {x, 10}, {x, 0}});
    return *Region(drawing, *outline);
  }
  static void Show(QDialog& dialog) {
    dialog.show();
    // Delivers the pending show and layout events, so the controls are filled and laid out before
    // a test reads them.
    QApplication::processEvents();
  }
  static QString Text(const CAddBridgesDlg& dialog, int id) {
    // The id must belong to a line edit. For another kind of control the cast gives null and the
    // dereference fails.
    return qobject_cast<QLineEdit*>(dialog.GetControl(id))->text();
  }
  static void Enter(const CAddBridgesDlg& dialog, int id, const QString& text) {
    qobject_cast<QLineEdit*>(dialog.GetControl(id))->setText(text);
  }
  static void Choose(const CAddBridgesDlg& dialog, int id, int index) {
    auto* combo = qobject_cast<QComboBox*>(dialog.GetControl(id));
    combo->setCurrentIndex(index);
    // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so the
    // signal is sent by hand to act as a real choice.
    emit combo->activated(index);
  }

  platform::ScopedMessageRecorder recorder;
  CRBKCurves drawing;
  SBridgeDlgView view;
  SAddBridgesValues values;
};

}  // namespace

TEST_F(AddBridgesDlg, FirstRunShowsTheMillimetreDefaultsAndLaterRunsTheChangedValues) {
  // What the view hands over is replaced by the defaults on the first run only.
  values.m_dLength = 9.0;
  {
    // The inner block destroys the first dialog before the second is built, so the second can get
    // the changed values only through values.
    CAddBridgesDlg dialog(values, &view, nullptr);
    Show(dialog);
    EXPECT_EQ(dialog.windowTitle(), "Add bridges to regions...");
    EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_COUNT), "10");
    EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_SPACING), "80.0");
    EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_MINIMUM), "3");
    EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_MAXIMUM), "50");
    EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_LENGTH), "5.0");
    EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_HEIGHT), "1.0");
    EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetControl(CAddBridgesDlg::IDC_LENGTH_UNIT))->text(), "mm");
    // Opening alone clears the flag; nothing has been accepted yet at this point.
    EXPECT_EQ(values.m_bFirstRun, 0);
    // The picture is saved only when the environment variable names a folder, so a plain run
    // writes no file.
    if (const QByteArray dir = qgetenv("QM_SCREENSHOT_DIR"); !dir.isEmpty())
      EXPECT_TRUE(dialog.grab().save(QDir(QString::fromLocal8Bit(dir)).filePath("add_bridges.png")));
    Enter(dialog, CAddBridgesDlg::IDC_COUNT, "4");
    Enter(dialog, CAddBridgesDlg::IDC_LENGTH, "7.5");
    dialog.accept();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
  }
  // accept() turned the edited text back into numbers. The second dialog finds the first-run flag
  // cleared and shows 4 and 7.5 instead of the defaults 10 and 5.0.
  EXPECT_EQ(values.m_nCount, 4);
  CAddBridgesDlg again(values, &view, nullptr);
  Show(again);
  EXPECT_EQ(Text(again, CAddBridgesDlg::IDC_COUNT), "4");
  EXPECT_EQ(Text(again, CAddBridgesDlg::IDC_LENGTH), "7.5");
}

// Inch defaults are round values of their own, not converted millimetre ones: 80 mm would give
// 3.150 in, while 4.000 is expected.
TEST_F(AddBridgesDlg, InchDefaults) {
  MakeInch();
  CAddBridgesDlg dialog(values, &view, nullptr);
  Show(dialog);
  EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_SPACING), "4.000");
  EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_LENGTH), "0.250");
  EXPECT_EQ(Text(dialog, CAddBridgesDlg::IDC_HEIGHT), "0.050");
  EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetControl(CAddBridgesDlg::IDC_SPACING_UNIT))->text(), "in");
}

// Length and height are raised to minima that the view supplies, while the spacing has a fixed
// floor of 5 mm, which is 5.0 / 25.4 = 0.19685 in an inch drawing. The middle case lies above all
// three limits and must come back unchanged.
TEST_F(AddBridgesDlg, ValuesBelowTheMinimaAreRaised) {
  struct Case {
    bool inch;
    const char *length, *height, *spacing;
    double minLength, minHeight, wantLength, wantHeight, wantSpacing;
  } cases[] = {
      {false, "0.1", "0", "2", 0.5, 0.1, 0.5, 0.1, 5.0},
      {false, "6", "2", "5.5", 0.5, 0.1, 6.0, 2.0, 5.5},
      {true, "0.01", "0.001", "0.1", 0.02, 0.004, 0.02, 0.004, 5.0 / 25.4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spacing);
    // The switch to inches is not undone between passes, so the inch case has to stay last in the
    // table.
    if (c.inch) MakeInch();
    view.m_dMinBridgeLength = c.minLength;
    view.m_dMinBridgeHeight = c.minHeight;
    CAddBridgesDlg dialog(values, &view, nullptr);
    Show(dialog);
    // The texts go in after Show, because opening fills the edits from values and would overwrite
    // them.
    Enter(dialog, CAddBridgesDlg::IDC_LENGTH, c.length);
    Enter(dialog, CAddBridgesDlg::IDC_HEIGHT, c.height);
    Enter(dialog, CAddBridgesDlg::IDC_SPACING, c.spacing);
    dialog.accept();
    EXPECT_DOUBLE_EQ(values.m_dLength, c.wantLength);
    EXPECT_DOUBLE_EQ(values.m_dHeight, c.wantHeight);
    // The comparison is at full double precision, so a floor rounded to the three decimals shown,
    // 0.197, would fail the inch case.
    EXPECT_DOUBLE_EQ(values.m_dSpacing, c.wantSpacing);
  }
}

// Opening changes the selection in the drawing itself: the line is deselected, both regions stay
// selected, and the count goes to the label and to values.
TEST_F(AddBridgesDlg, OpeningKeepsOnlyRegionsSelectedAndCountsThem) {
  CCadEntity& line = *drawing.AddNew(nullptr);
  line.AddPoint(0, 50);
  line.AddPoint(10, 50);
  line.m_nKind = KIND_LINE;
  CCadEntity& a = AddRegion(0);
  CCadEntity& b = AddRegion(20);
  // All three start selected, so the line can end up unselected only through the dialog.
  for (CCadEntity* e : {&line, &a, &b}) e->SetSelected(true, 0);
  CAddBridgesDlg dialog(values, &view, nullptr);
  Show(dialog);
  EXPECT_FALSE(line.IsSelected());
  EXPECT_TRUE(a.IsSelected() && b.IsSelected());
  EXPECT_EQ(qobject_cast<QLabel*>(dialog.GetControl(CAddBridgesDlg::IDC_SELECTED_COUNT))->text(),
            "2 region(s) selected");
  EXPECT_EQ(values.m_nSelectedRegions, 2);
}

// The drawing has a region but none is selected, so the same accept() fails for one scope and
// passes for the other.
TEST_F(AddBridgesDlg, SelectedScopeWithoutSelectedRegionsIsRefusedAllRegionsIsNot) {
  AddRegion(0);
  CAddBridgesDlg dialog(values, &view, nullptr);
  Show(dialog);
  Choose(dialog, CAddBridgesDlg::IDC_APPLY_TO, SAddBridgesValues::kSelectedRegions);
  // isHidden reports the control's own hidden state, whether or not its parent is on screen.
  EXPECT_FALSE(dialog.GetControl(CAddBridgesDlg::IDC_SELECT)->isHidden());
  EXPECT_FALSE(dialog.GetControl(CAddBridgesDlg::IDC_SELECT_REGIONS)->isHidden());
  dialog.accept();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "No regions selected");
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  // A refused accept() leaves the dialog open, so the scope can be changed and OK tried again on
  // the same object.
  EXPECT_TRUE(dialog.isVisible());
  Choose(dialog, CAddBridgesDlg::IDC_APPLY_TO, SAddBridgesValues::kAllRegions);
  EXPECT_TRUE(dialog.GetControl(CAddBridgesDlg::IDC_SELECT)->isHidden());
  dialog.accept();
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  // Still the single message from the first attempt, so accepting with all regions added none.
  EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST_F(AddBridgesDlg, ModeEnablesItsEditsAndTheXButtonClosesWithSelect) {
  CAddBridgesDlg dialog(values, &view, nullptr);
  Show(dialog);
  EXPECT_TRUE(dialog.GetControl(CAddBridgesDlg::IDC_COUNT)->isEnabled());
  EXPECT_FALSE(dialog.GetControl(CAddBridgesDlg::IDC_SPACING)->isEnabled());
  qobject_cast<QRadioButton*>(dialog.GetControl(CAddBridgesDlg::IDC_MODE_SPACING))->click();
  // The mode reaches values at the click, without waiting for OK.
  EXPECT_EQ(values.m_nMode, SAddBridgesValues::kModeSpacing);
  EXPECT_FALSE(dialog.GetControl(CAddBridgesDlg::IDC_COUNT)->isEnabled());
  for (int id : {CAddBridgesDlg::IDC_SPACING, CAddBridgesDlg::IDC_MINIMUM, CAddBridgesDlg::IDC_MAXIMUM})
    EXPECT_TRUE(dialog.GetControl(id)->isEnabled());
  // The dialog was shown without a modal loop. It is hidden here so that RunModal starts from a
  // closed dialog.
  dialog.hide();
  Enter(dialog, CAddBridgesDlg::IDC_MAXIMUM, "12");
  // RunModal blocks until the dialog closes, so the call is queued first. The zero timer fires
  // once the modal loop handles events, and OnSelectRegions then ends that loop.
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.OnSelectRegions(); });
  EXPECT_EQ(dialog.RunModal(), CAddBridgesDlg::IDC_SELECT);
  // Leaving through the select button also stores the edits, so 12 is not lost although OK was not
  // pressed.
  EXPECT_EQ(values.m_nMaximum, 12);
}

// With a null view there is no unit to choose defaults by: the edits stay empty and the first-run
// flag stays set.
TEST_F(AddBridgesDlg, WithoutAViewOnlyTheControlsShow) {
  CAddBridgesDlg dialog(values, nullptr, nullptr);
  Show(dialog);
  EXPECT_EQ(values.m_bFirstRun, 1);
  EXPECT_TRUE(Text(dialog, CAddBridgesDlg::IDC_COUNT).isEmpty());
}
