// The edit-tool dialog: its field table, the profile-cutter rules, units and captions, the checks
// of OK and a screenshot with a V-bit profile; and the group dialog.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ToolDialogsFixture.h"
#include "cam/toolpaths/gui/EditToolDlg.h"
#include "cam/toolpaths/gui/ToolGroupDlg.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "ui/ComboBoxSuper.h"
#include "ui/NumEdit.h"

namespace {

// Builds a tool whose checked values are all above zero, so that it passes OK and a test can spoil
// one value at a time. Lengths are in millimetres and rates in millimetres per second, whatever
// units the tool is shown in.
CCamTool Tool(int type, double D) {
  CCamTool t;
  t.m_strName = "Cutter";
  t.m_nType = type;
  t.m_dDiameter = D;
  t.m_dStepdown = 1.0;
  t.m_dStepover = 2.0;
  t.m_dSpindleSpeed = 18000.0;
  t.m_dFeedRate = 10.0;
  t.m_dPlungeRate = 5.0;
  return t;
}

}  // namespace

// The table has four slots for each type, with unused ones set to none. At most one slot is
// derived, meaning calculated from the others instead of entered.
TEST(EditToolLogic, FieldTableByType) {
  const struct {
    int type;
    std::array<EToolField, 4> fields;
    int derived;  // index of the derived field, -1 none
  } cases[] = {
      {kToolBallNose, {EToolField::none, EToolField::none, EToolField::none, EToolField::none}, -1},
      {kToolRadiusedSlotDrill, {EToolField::R, EToolField::none, EToolField::none, EToolField::none}, -1},
      {kToolVBit, {EToolField::A, EToolField::C, EToolField::none, EToolField::none}, 1},
      {kToolRadiusedFlatEngraving, {EToolField::A, EToolField::R, EToolField::F, EToolField::C}, 3},
      {kToolRomanOgee, {EToolField::R, EToolField::s, EToolField::d, EToolField::none}, -1},
      {kToolRaisedPanelStraight, {EToolField::H, EToolField::A, EToolField::h, EToolField::d}, -1},
  };
  for (const auto& c : cases) {
    const auto fields = GetToolDimensionFields(c.type);
    for (size_t i = 0; i < 4; ++i) {
      EXPECT_EQ(fields[i].field, c.fields[i]) << c.type << " " << i;
      // With derived at -1 no index matches, so all four slots must then report false.
      EXPECT_EQ(fields[i].derived, static_cast<int>(i) == c.derived) << c.type << " " << i;
    }
  }
  // Both types use field A, but the caption depends on the type: the V-bit takes the full angle
  // and the flat engraving tool takes half of it.
  EXPECT_EQ(platform::LoadString(GetToolDimensionFields(kToolVBit)[0].label), "Included Angle (A) :");
  EXPECT_EQ(platform::LoadString(GetToolDimensionFields(kToolFlatEngraving)[0].label), "Half Angle (A) :");
}

// Each row gives D, R, s, d before and after an edit of the focus field, which keeps its value
// while the others adapt. For the ogee D = 4R + d: with D 10 and R 2, d becomes 2; with D 6 it
// would be negative, so d is 0 and R is 6 / 4 = 1.5. The Roman ogee follows D = 4R + 2s and the
// roundover D = 2R + d. For the cove, d may not exceed D.
TEST(EditToolLogic, ProfileCutterRules) {
  const struct {
    int type;
    EToolField focus;
    double D, R, s, d;
    double eD, eR, es, ed;
  } cases[] = {
      // Ogee: the inner diameter follows D; too small a D pulls R down.
      {kToolOgee, EToolField::D, 6, 2, 0, 3, 6, 1.5, 0, 0},
      {kToolOgee, EToolField::D, 10, 2, 0, 0, 10, 2, 0, 2},
      {kToolOgee, EToolField::R, 6, 2, 0, 0, 8, 2, 0, 0},
      {kToolOgee, EToolField::d, 6, 1, 0, 3, 7, 1, 0, 3},
      {kToolRomanOgee, EToolField::D, 6, 1, 2, 0, 6, 1.5, 0, 0},
      {kToolRomanOgee, EToolField::s, 8, 1, 3, 0, 10, 1, 3, 0},
      {kToolRoundover, EToolField::D, 4, 3, 0, 0, 4, 2, 0, 0},
      {kToolRoundover, EToolField::d, 4, 3, 0, 2, 8, 3, 0, 2},
      {kToolRaisedPanelCove, EToolField::D, 4, 1, 0, 6, 4, 1, 0, 4},
      {kToolRaisedPanelCove, EToolField::d, 4, 1, 0, 6, 6, 1, 0, 6},
      // Other fields and types change nothing.
      {kToolOgee, EToolField::none, 6, 2, 0, 3, 6, 2, 0, 3},
      {kToolBallNose, EToolField::D, 6, 2, 0, 30, 6, 2, 0, 30},
  };
  for (const auto& c : cases) {
    // A new tool for each row, so no value from an earlier row can leak into the next.
    CCamTool t;
    t.m_nType = c.type;
    t.m_dDiameter = c.D;
    t.m_dRadius = c.R;
    t.m_dStep = c.s;
    t.m_dInnerDiameter = c.d;
    ApplyToolProfileRules(t, c.focus);
    EXPECT_DOUBLE_EQ(t.m_dDiameter, c.eD) << c.type;
    EXPECT_DOUBLE_EQ(t.m_dRadius, c.eR) << c.type;
    EXPECT_DOUBLE_EQ(t.m_dStep, c.es) << c.type;
    EXPECT_DOUBLE_EQ(t.m_dInnerDiameter, c.ed) << c.type;
  }
  // Raised panels: H and h keep their order; d widens D to 2 tan(A) h + d.
  CCamTool panel;
  panel.m_nType = kToolRaisedPanelStraight;
  panel.m_dHeight = 2.0;
  panel.m_dMinorHeight = 3.0;
  // The edited field wins: H is 2, so h comes down from 3 to 2. Below, h is edited to 5 and pushes
  // H up to 5.
  ApplyToolProfileRules(panel, EToolField::H);
  EXPECT_DOUBLE_EQ(panel.m_dMinorHeight, 2.0);
  panel.m_dMinorHeight = 5.0;
  ApplyToolProfileRules(panel, EToolField::h);
  EXPECT_DOUBLE_EQ(panel.m_dHeight, 5.0);
  // With A at 45 degrees the tangent is 1, so D must become 2 * 1 * 2 + 3 = 7. It starts at 1 to
  // be sure that it has to widen.
  panel.m_dAngle = 45.0;
  panel.m_dMinorHeight = 2.0;
  panel.m_dInnerDiameter = 3.0;
  panel.m_dDiameter = 1.0;
  ApplyToolProfileRules(panel, EToolField::d);
  // A small tolerance, because the tangent of 45 degrees is not exactly 1 in floating point.
  EXPECT_NEAR(panel.m_dDiameter, 7.0, 1e-12);
}

TEST(EditToolLogic, DecimalsAndUnitNames) {
  // Both arrays are indexed by the rate unit, in the same order: three metric units, then three
  // imperial ones.
  const int decimals[kToolRateUnitCount] = {3, 2, 2, 4, 3, 3};
  const char* names[kToolRateUnitCount] = {"mm/sec", "mm/min", "m/min", "inch/sec", "inch/min", "ft/min"};
  for (int u = 0; u < kToolRateUnitCount; ++u) {
    EXPECT_EQ(GetToolRateDecimals(u), decimals[u]);
    EXPECT_EQ(GetToolRateUnitName(u), names[u]);
  }
  // An index one past the last unit gives an empty name instead of failing.
  EXPECT_EQ(GetToolRateUnitName(6), "");
  EXPECT_EQ(GetToolLengthUnitName(0), "mm");
  EXPECT_EQ(GetToolLengthUnitName(1), "inches");
  CCamTool t;
  // A new tool starts in millimetres, with two decimals. Inches need five, as one unit is 25.4
  // times larger.
  EXPECT_EQ(GetToolLengthDecimals(t), 2);
  t.m_nLengthUnits = 1;
  EXPECT_EQ(GetToolLengthDecimals(t), 5);
}

TEST(EditToolDlg, OpeningShowsTheRecordInItsUnits) {
  CEditToolDlg dlg(nullptr);
  // The record must be in place before Show, which fills the controls from it. The 25.4 mm
  // diameter reads as exactly one inch.
  dlg.m_Tool = Tool(kToolGroup, 25.4);
  dlg.m_Tool.m_nLengthUnits = 1;
  Show(dlg);
  // A group becomes a ball nose; D in inches with 5 decimals, stepdown with one more.
  EXPECT_EQ(dlg.m_Tool.m_nType, kToolBallNose);
  EXPECT_EQ(dlg.GetTypeList()->currentIndex(), 0);
  EXPECT_EQ(dlg.GetTypeList()->count(), kToolTypeCount);
  EXPECT_EQ(dlg.GetTypeList()->itemText(12), "Raised Panel Straight");
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_DIAMETER)->text(), "1.00000");
  // 1 mm / 25.4 = 0.039370 in, with six decimals where the diameter has five.
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_STEPDOWN)->text(), "0.039370");
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_SPINDLE)->text(), "18000.0");
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_FEED)->text(), "10.000");
  EXPECT_EQ(dlg.GetLabel(CEditToolDlg::IDC_FEED_LABEL)->text(), "Feed Rate mm/sec :");
  // A ball nose has no extra dimensions, so all four edits are hidden. Their ids must be
  // consecutive for IDC_FIELD1 + i to reach them.
  for (int i = 0; i < 4; ++i) EXPECT_TRUE(dlg.GetEdit(CEditToolDlg::IDC_FIELD1 + i)->isHidden());
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
  // Clearing the description disables OK at once, with no accept() needed.
  dlg.GetDescription()->setText("");
  EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
}

TEST(EditToolDlg, RateUnitsRecaptionAndConvert) {
  CEditToolDlg dlg(nullptr);
  dlg.m_Tool = Tool(kToolSlotDrill, 6.0);
  Show(dlg);
  // Changing the unit converts what is shown: 10 and 5 mm/s times 60 give 600 and 300 mm/min.
  // Captions and decimals follow the unit too.
  dlg.GetRateUnits()->setCurrentIndex(1);
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_FEED)->text(), "600.00");
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_PLUNGE)->text(), "300.00");
  EXPECT_EQ(dlg.GetLabel(CEditToolDlg::IDC_FEED_LABEL)->text(), "Feed Rate mm/min :");
  EXPECT_EQ(dlg.GetLabel(CEditToolDlg::IDC_PLUNGE_LABEL)->text(), "Plunge Rate mm/min :");
  // An entered 1200 mm/min stores 20 mm/s.
  dlg.GetEdit(CEditToolDlg::IDC_FEED)->setText("1200");
  // The tool is updated as the text changes, before OK, and the rate is stored per second: 1200 /
  // 60 = 20.
  EXPECT_DOUBLE_EQ(dlg.m_Tool.m_dFeedRate, 20.0);
  EXPECT_EQ(dlg.m_Tool.m_nRateUnits, 1);
}

// The dialog must apply the ogee rule for D. With D 6 and R 2, 6 - 4 * 2 is below zero, so d
// becomes 0 and R becomes 6 / 4 = 1.5.
TEST(EditToolDlg, OgeeDiameterTypedWithTheFocus) {
  CEditToolDlg dlg(nullptr);
  CCamTool ogee = Tool(kToolOgee, 8.0);
  ogee.m_dRadius = 2.0;
  dlg.m_Tool = ogee;
  Show(dlg);
  EXPECT_EQ(dlg.GetLabel(CEditToolDlg::kFieldLabelIds[0])->text(), "Arc Radius (R) :");
  EXPECT_EQ(dlg.GetLabel(CEditToolDlg::kFieldLabelIds[1])->text(), "Inner diameter (d) :");
  CNumEdit3* D = dlg.GetEdit(CEditToolDlg::IDC_DIAMETER);
  // The focus is given first, because the rule depends on which field is being edited and a
  // focused edit is not rewritten.
  D->setFocus();
  D->setText("6");
  EXPECT_DOUBLE_EQ(dlg.m_Tool.m_dDiameter, 6.0);
  EXPECT_DOUBLE_EQ(dlg.m_Tool.m_dInnerDiameter, 0.0);
  EXPECT_DOUBLE_EQ(dlg.m_Tool.m_dRadius, 1.5);
  // The focused edit keeps what was typed; the others follow.
  EXPECT_EQ(D->text(), "6");
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_FIELD1)->text(), "1.50");
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_FIELD1 + 1)->text(), "0.00");
  ASSERT_NE(dlg.GetPreview(), nullptr);
  // A size above zero means that the changed dimensions still give an outline to draw.
  EXPECT_GT(dlg.GetPreview()->GetSize(), 0);
}

TEST(EditToolDlg, ChecksOfOk) {
  // Each zero value keeps the dialog open with its message, in the order D, stepdown, stepover,
  // spindle, feed, plunge.
  const struct {
    // A pointer to the member behind the edit, so one loop can check the stored value for all six
    // fields.
    double CCamTool::*field;
    int edit;
    const char* message;
  } cases[] = {
      {&CCamTool::m_dDiameter, CEditToolDlg::IDC_DIAMETER, "Error: Diameter must be greater than 0.0"},
      {&CCamTool::m_dStepdown, CEditToolDlg::IDC_STEPDOWN, "Error: StepDown must be greater than 0.0"},
      {&CCamTool::m_dStepover, CEditToolDlg::IDC_STEPOVER, "Error: StepOver must be greater than 0.0"},
      {&CCamTool::m_dSpindleSpeed, CEditToolDlg::IDC_SPINDLE,
       "Error: Spindle Speed must be greater than 0.0"},
      {&CCamTool::m_dFeedRate, CEditToolDlg::IDC_FEED, "Error: Feed Rate must be greater than 0.0"},
      {&CCamTool::m_dPlungeRate, CEditToolDlg::IDC_PLUNGE, "Error: Plunge Rate must be greater than 0.0"},
  };
  for (const auto& c : cases) {
    // Recorder and dialog are new for each case, so a count of one means that this accept() showed
    // exactly one message.
    platform::ScopedMessageRecorder recorder;
    CEditToolDlg dlg(nullptr);
    dlg.m_Tool = Tool(kToolSlotDrill, 6.0);
    Show(dlg);
    dlg.GetEdit(c.edit)->setText("0");
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible()) << c.message;
    ASSERT_EQ(recorder.messages.size(), 1u) << c.message;
    EXPECT_EQ(recorder.messages[0].text, c.message);
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
    // After the message the focus moves to the edit at fault.
    EXPECT_EQ(dlg.focusWidget(), dlg.GetEdit(c.edit)) << c.message;
    // The zero is already in the tool although OK was refused, so m_Tool may be used only after
    // the dialog was accepted.
    EXPECT_DOUBLE_EQ(dlg.m_Tool.*c.field, 0.0);
  }
}

// These values are above zero, so they pass the checks for zero and are stopped by the range check
// behind them.
TEST(EditToolDlg, ValuesOutOfTheFileBoundsKeepTheDialogOpen) {
  // What the tool files refuse the dialog does not store: a step below a hundredth of a
  // millimetre, a diameter above a metre.
  const struct {
    int edit;
    const char* text;
  } cases[] = {
      {CEditToolDlg::IDC_STEPDOWN, "0.005"},
      {CEditToolDlg::IDC_STEPOVER, "0.001"},
      {CEditToolDlg::IDC_DIAMETER, "5000"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    platform::ScopedMessageRecorder recorder;
    CEditToolDlg dlg(nullptr);
    dlg.m_Tool = Tool(kToolSlotDrill, 6.0);
    Show(dlg);
    dlg.GetEdit(c.edit)->setText(c.text);
    dlg.accept();
    EXPECT_TRUE(dlg.isVisible());
    ASSERT_EQ(recorder.messages.size(), 1u);
    // Only the first 34 characters are compared; the text after them, with the limits, is left
    // open.
    EXPECT_EQ(recorder.messages[0].text.substr(0, 34), "Error: a value is out of range: le");
    EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  }
}

TEST(EditToolDlg, ToolWithoutProfileAsksBeforeClosing) {
  platform::ScopedMessageRecorder recorder;
  CEditToolDlg dlg(nullptr);
  CCamTool slot = Tool(kToolRadiusedSlotDrill, 6.0);
  // 2 * 3.5 = 7 is more than the diameter of 6, while every value by itself is above zero, so OK
  // gets as far as the question.
  slot.m_dRadius = 3.5;  // 2R > D: no outline
  dlg.m_Tool = slot;
  Show(dlg);
  EXPECT_EQ(dlg.GetPreview()->GetSize(), 0);
  // An answer must be queued before accept(), since the question is answered from the queue while
  // accept() runs.
  recorder.QueueAnswer(platform::IDNO);
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(recorder.messages[0].text.substr(0, 37), "This Tool has an invalid geometry (as");
  // Refusing leaves the dialog usable. The second accept() asks again, and Yes closes it with the
  // tool unchanged.
  recorder.QueueAnswer(platform::IDYES);
  dlg.accept();
  EXPECT_EQ(ModalResult(dlg), CContextDialog::IDOK);
  EXPECT_EQ(dlg.m_Tool.m_strName, "Cutter");
}

// With D 10 the radius is 5, and half of 90 degrees has a tangent of 1, which gives the flute
// length of 5. It cannot be typed, because it follows from D and A.
TEST(EditToolDlg, VBitScreenshot) {
  CEditToolDlg dlg(nullptr);
  CCamTool vbit = Tool(kToolVBit, 10.0);
  vbit.m_strName = "V-Bit 90 degrees";
  vbit.m_dAngle = 90.0;
  dlg.m_Tool = vbit;
  Show(dlg);
  // The flute length is derived (r / tan(A / 2) = 5) and shown with two more decimals, disabled.
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_FIELD1)->text(), "90.00");
  EXPECT_EQ(dlg.GetEdit(CEditToolDlg::IDC_FIELD1 + 1)->text(), "5.0000");
  EXPECT_FALSE(dlg.GetEdit(CEditToolDlg::IDC_FIELD1 + 1)->isEnabled());
  const QImage shot = dlg.grab().toImage();
  // The preview frame holds black outline pixels on white.
  QWidget* frame = dlg.findChild<CToolProfileFrame*>();
  ASSERT_NE(frame, nullptr);
  const QImage preview = frame->grab().toImage();
  int black = 0;
  // Counts pixels with a lightness under 64, which also takes in the darker part of a smoothed
  // line. The first and last columns are left out.
  for (int y = 0; y < preview.height(); ++y)
    for (int x = 1; x + 1 < preview.width(); ++x)
      if (preview.pixelColor(x, y).lightness() < 64) ++black;
  // The limit is loose on purpose: it proves that an outline was drawn without fixing its size or
  // shape.
  EXPECT_GT(black, 100);
  // Saving does not create folders, so this comes first. It also succeeds when the folder already
  // exists.
  QDir().mkpath("screenshots");
  EXPECT_TRUE(shot.save("screenshots/edit_tool_515.png"));
}

// An empty name keeps OK disabled. The texts are copied to the members on accept(), where the
// caller reads them.
TEST(ToolGroupDlg, NameRequiredAndTextsBack) {
  CToolGroupDlg dlg(nullptr);
  Show(dlg);
  EXPECT_EQ(dlg.windowTitle(), "Group properties");
  EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
  dlg.GetNameEdit()->setText("End mills");
  dlg.GetNotesEdit()->setText("6 mm shank");
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
  dlg.accept();
  EXPECT_EQ(dlg.m_strName, "End mills");
  EXPECT_EQ(dlg.m_strNotes, "6 mm shank");
}
