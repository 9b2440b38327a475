// The drawing-aids bar over a fake view: checks and caption colours, clicks, the catching up of
// checked states on any event, and a screenshot.
#include <gtest/gtest.h>

#include <QDir>
#include <QEvent>
#include <QTest>
#include <map>

#include "cad/dialogs/DrawAidsBar.h"
#include "ui/GradientButton.h"

namespace {

// Two sets of ids are in play. These are the commands the view receives; the ones below name the
// buttons in the bar. A click on the ortho button, 1458, runs command 33756.
constexpr unsigned kGridSnap = 33210, kShowGrid = 33156, kOrtho = 33756, kPolar = 33211, kObjectSnap = 33757,
                   kSmartPolar = 33882;
constexpr int kSnapButton = 1877, kGridButton = 1457, kOrthoButton = 1458, kPolarButton = 1459,
              kOsnapButton = 1461, kSmartButton = 1464;

// Switches keyed by command; ortho on clears grid snap, polar and smart polar, as the CAD view's
// commands do.
struct FakeAids : IDrawAidsView {
  // A switch that was never touched has no entry and counts as off. The lookup uses find because
  // the method is const and must not add entries.
  int GetDrawAid(unsigned id) const override {
    const auto it = on.find(id);
    return it == on.end() ? 0 : it->second;
  }
  void RunDrawAidCommand(unsigned id) override {
    run.push_back(id);
    // The first run of a command creates its entry as 0 and turns it to 1.
    on[id] = !on[id];
    // Applies only when ortho has just been turned on. Turning it off again does not bring the
    // other switches back.
    if (id == kOrtho && on[id]) on[kGridSnap] = on[kPolar] = on[kSmartPolar] = 0;
  }
  void FocusView() override { ++focused; }
  std::map<unsigned, int> on;
  std::vector<unsigned> run;
  int focused = 0;
};

}  // namespace

TEST(DrawAidsBar, ButtonsShowTheSwitchesInBlueOrBlack) {
  FakeAids aids;
  aids.on = {{kPolar, 1}, {kObjectSnap, 1}};
  CDrawAidsBar bar(nullptr);
  bar.SetView(&aids);
  bar.UpdateButtons();
  bar.show();
  // Walks the bar's own table, so a button added there is checked here too.
  for (const CDrawAidsBar::SButton& b : CDrawAidsBar::Buttons()) {
    CGradientButton* button = bar.GetButton(b.nId);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->text(), b.caption);
    EXPECT_EQ(button->GetButtonStyle(), CGradientButton::kToggleButton);
    const bool on = b.nId == kPolarButton || b.nId == kOsnapButton;
    EXPECT_EQ(button->GetCheck(), on) << b.caption;
    // Blue sits in the high byte of this colour value, so 0xFF0000 is blue and 0 is black.
    EXPECT_EQ(button->GetTextColor(), on ? 0xFF0000u : 0u) << b.caption;
  }
  EXPECT_EQ(bar.GetButton(kSnapButton)->toolTip(), "Grid Snap");
  EXPECT_EQ(bar.GetButton(kGridButton)->toolTip(), "Shows/hides Raster background");
  EXPECT_EQ(bar.GetButton(kSmartButton)->toolTip(), "Smart Polar Snap!");
  // An unknown id gives null, which is why the loop above asserts each button before using it.
  EXPECT_EQ(bar.GetButton(4242), nullptr);

  // ORTHO clicked while POLAR is on: the view's command runs, POLAR goes black, focus returns.
  QTest::mouseClick(bar.GetButton(kOrthoButton), Qt::LeftButton);
  EXPECT_EQ(aids.run, std::vector<unsigned>{kOrtho});
  EXPECT_EQ(aids.focused, 1);
  EXPECT_TRUE(bar.GetButton(kOrthoButton)->GetCheck());
  EXPECT_EQ(bar.GetButton(kOrthoButton)->GetTextColor(), 0xFF0000u);
  // Only the ortho button was clicked. The fake view cleared polar itself, so the bar has to read
  // back all the switches after a command, not just the one clicked.
  EXPECT_FALSE(bar.GetButton(kPolarButton)->GetCheck());
  EXPECT_EQ(bar.GetButton(kPolarButton)->GetTextColor(), 0u);
  QDir().mkpath("screenshots");
  EXPECT_TRUE(bar.grab().save("screenshots/draw_aids_bar_352.png"));
}

TEST(DrawAidsBar, AnEventCatchesUpTheCheckButNotTheColour) {
  FakeAids aids;
  CDrawAidsBar bar(nullptr);
  bar.SetView(&aids);
  bar.UpdateButtons();
  bar.show();
  // The switches change behind the bar's back, with no command run. Until some event arrives, the
  // checks still show the old state.
  aids.on[kGridSnap] = 1;
  aids.on[kShowGrid] = 1;
  EXPECT_FALSE(bar.GetButton(kSnapButton)->GetCheck());
  QEvent hover(QEvent::HoverMove);
  // The event goes to the grid button only, yet the snap button catches up as well: one event
  // refreshes the checks of both.
  QApplication::sendEvent(bar.GetButton(kGridButton), &hover);
  EXPECT_TRUE(bar.GetButton(kSnapButton)->GetCheck());
  EXPECT_TRUE(bar.GetButton(kGridButton)->GetCheck());
  EXPECT_EQ(bar.GetButton(kSnapButton)->GetTextColor(), 0u);
  // The caption colour changes only with this call.
  bar.UpdateButtons();
  EXPECT_EQ(bar.GetButton(kSnapButton)->GetTextColor(), 0xFF0000u);
}

TEST(DrawAidsBar, EachBarShowsItsOwnView) {
  FakeAids first, second;
  second.on[kSmartPolar] = 1;
  // The second argument is the template id, read back below.
  CDrawAidsBar a(nullptr), b(nullptr, 503);
  a.SetView(&first);
  b.SetView(&second);
  a.UpdateButtons();
  b.UpdateButtons();
  EXPECT_FALSE(a.GetButton(kSmartButton)->GetCheck());
  EXPECT_TRUE(b.GetButton(kSmartButton)->GetCheck());
  EXPECT_EQ(b.GetTemplateId(), 503u);
  // Without a view nothing is run.
  CDrawAidsBar none(nullptr);
  // Without a view there is nothing to run or to read, so the button stays unchecked.
  none.OnButton(kOrthoButton);
  EXPECT_FALSE(none.GetButton(kOrthoButton)->GetCheck());
}
