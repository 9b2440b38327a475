/*
 * Checks the progress windows from the arithmetic upwards: the percent rules, then each dialog by
 * itself, then the platform progress interface that opens a dialog by kind. The dialog tests drive
 * real Qt widgets and read the result back from the bar, the labels and the owner's enabled state.
 * A stop or cancel travels the other way, from a button click to a flag or query that the working
 * code polls. The windows disable others while they live, so some tests end a scope or reset a
 * pointer first and then look at what was re-enabled.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <cstdint>
#include <memory>

#include "ui/ProgressDlg.h"
#include "ui/ProgressLogic.h"
#include "ui/ProgressUserInterface.h"

// The fraction is dropped, so 2 of 3 gives 66 and 999 of 1000 stays at 99; 100 appears only once
// the position reaches the total. A total of zero or less gives 0. The last case has values beyond
// 32 bits.
TEST(ProgressLogic, BarPercentIsTruncatedAndClamped) {
  struct Case {
    long long pos, total;
    int expected;
  } cases[] = {{0, 10, 0},  {1, 3, 33}, {2, 3, 66}, {10, 10, 100},   {15, 10, 100},
               {-5, 10, 0}, {5, 0, 0},  {5, -3, 0}, {999, 1000, 99}, {3000000000LL, 4000000000LL, 75}};
  for (const Case& c : cases)
    EXPECT_EQ(ui::ProgressPercent(c.pos, c.total), c.expected) << c.pos << "/" << c.total;
}

TEST(ProgressLogic, LoadPercentRunsRoundButKeepsTheEnd) {
  EXPECT_EQ(ui::LoadProgressPercent(100, 0, 100), 100);
  EXPECT_EQ(ui::LoadProgressPercent(150, 0, 100), 50);  // lower + 1.5 x range
  // Two whole ranges wrap to 0, yet a position exactly at the upper end shows 100 and not 0.
  EXPECT_EQ(ui::LoadProgressPercent(200, 0, 100), 0);
  EXPECT_EQ(ui::LoadProgressPercent(35, 20, 50), 50);
  // An empty range has no width to divide by: a position below it gives 0, one at its end 100.
  EXPECT_EQ(ui::LoadProgressPercent(5, 7, 7), 0);
  EXPECT_EQ(ui::LoadProgressPercent(7, 7, 7), 100);
  EXPECT_EQ(ui::LoadProgressText(100), "100%");
  EXPECT_EQ(ui::LoadProgressText(7), "7%");
}

TEST(ProgressDlg, StopButtonSetsTheCallersFlag) {
  // Starts at 5 so that the check after construction proves the dialog clears the caller's flag.
  int32_t stop = 5;
  CProgressDlg dlg(&stop, "Caption", "Status", nullptr);
  EXPECT_EQ(stop, 0);
  EXPECT_EQ(dlg.windowTitle(), "Caption");
  EXPECT_FALSE(dlg.IsStopped());
  EXPECT_TRUE(dlg.GetStopButton()->isEnabled());
  dlg.SetProgress(7, 4);
  EXPECT_EQ(dlg.GetProgressBar()->value(), 100);
  dlg.SetProgress(-1, 4);
  EXPECT_EQ(dlg.GetProgressBar()->value(), 0);
  dlg.SetProgress(1, 4);
  EXPECT_EQ(dlg.GetProgressBar()->value(), 25);
  dlg.GetStopButton()->click();
  EXPECT_EQ(stop, 1);
  EXPECT_TRUE(dlg.IsStopped());
}

TEST(ProgressDlg, WithoutFlagStopIsDisabled) {
  // With 0 for both texts a default caption appears and the button is hidden; the text overload
  // below leaves it visible but disabled.
  CProgressDlg byId(nullptr, nullptr, 0, 0);
  EXPECT_FALSE(byId.GetStopButton()->isEnabled());
  EXPECT_TRUE(byId.GetStopButton()->isHidden());
  EXPECT_EQ(byId.windowTitle(), "Working...");
  EXPECT_FALSE(byId.IsStopped());
  CProgressDlg byText(nullptr, "c", "s", nullptr);
  EXPECT_FALSE(byText.GetStopButton()->isEnabled());
  EXPECT_FALSE(byText.GetStopButton()->isHidden());
}

TEST(ProgressDlg, NestedWindowsReEnableTheMainWindowOnlyAtTheOuterEnd) {
  QMainWindow main;
  main.show();
  {
    // Held by pointer so that the outer window can end before the block does. The inner one's end
    // must not re-enable the main window while this one lives.
    auto outer = std::make_unique<CProgressDlg>(nullptr, "a", "b", nullptr);
    EXPECT_FALSE(main.isEnabled());
    EXPECT_TRUE(outer->isEnabled());  // not a child of the disabled window
    {
      CProgressBarDlg inner(0, nullptr);
      EXPECT_FALSE(main.isEnabled());
      inner.SetProgress(1, 2);
      EXPECT_EQ(inner.GetProgressBar()->value(), 50);
    }
    EXPECT_FALSE(main.isEnabled());
    outer.reset();
    EXPECT_TRUE(main.isEnabled());
  }
}

TEST(LoadProgressDlg, PercentTextCancelAndOwner) {
  QWidget owner;
  owner.show();
  CLoadProgressDlg dlg(0, true);
  ASSERT_TRUE(dlg.Create(&owner));
  EXPECT_FALSE(owner.isEnabled());
  EXPECT_EQ(dlg.windowTitle(), "Loading in progress...");
  EXPECT_EQ(dlg.GetPercentLabel()->text(), " 0 %");
  dlg.SetRange(0, 100);
  // SetPosition returns the position held before the call, hence 0 here and 100 on the next one.
  EXPECT_EQ(dlg.SetPosition(100), 0);
  EXPECT_EQ(dlg.GetPercentLabel()->text(), "100%");
  EXPECT_EQ(dlg.SetPosition(150), 100);
  EXPECT_EQ(dlg.GetPercentLabel()->text(), "50%");
  dlg.GetCancelButton()->click();
  EXPECT_TRUE(dlg.IsCancelRequested());
  EXPECT_TRUE(dlg.isVisible());  // Cancel only records the request
  dlg.reject();
  EXPECT_TRUE(dlg.isVisible());
}

TEST(LoadProgressDlg, OwnerComesBackAndCancelCanBeOff) {
  QWidget owner;
  owner.show();
  {
    CLoadProgressDlg dlg(0, false);
    ASSERT_TRUE(dlg.Create(&owner));
    EXPECT_FALSE(dlg.GetCancelButton()->isEnabled());
  }
  EXPECT_TRUE(owner.isEnabled());
}

TEST(LoadProgressDlg, AnotherThreadMovesTheBar) {
  CLoadProgressDlg dlg(0, true);
  ASSERT_TRUE(dlg.Create(nullptr));
  // The call is queued by name, so SetPosition must stay invokable with one int. It runs in the
  // dialog's thread, not the worker's; waiting for the worker first guarantees that the event is
  // posted before processEvents looks for it.
  std::unique_ptr<QThread> worker(QThread::create(
      [&dlg] { QMetaObject::invokeMethod(&dlg, "SetPosition", Qt::QueuedConnection, Q_ARG(int, 40)); }));
  worker->start();
  worker->wait();
  QCoreApplication::processEvents();
  EXPECT_EQ(dlg.GetProgressBar()->value(), 40);
  EXPECT_EQ(dlg.GetPercentLabel()->text(), "40%");
}

TEST(ProgressSink, BindsThePlatformInterface) {
  CProgressUserInterface ui;
  std::unique_ptr<platform::IProgress> progress =
      ui.CreateProgress("Long work", platform::ProgressKind::Stoppable);
  auto* sink = dynamic_cast<CProgressSink*>(progress.get());
  ASSERT_NE(sink, nullptr);
  EXPECT_EQ(sink->GetDialog()->windowTitle(), "Long work");
  progress->SetText("Step 1");
  EXPECT_EQ(sink->GetDialog()->GetStatusLabel()->text(), "Step 1");
  // Both values exceed 32 bits, so the interface must carry them in full down to the percent.
  progress->SetPosition(3000000000LL, 6000000000LL);
  EXPECT_EQ(sink->GetDialog()->GetProgressBar()->value(), 50);
  EXPECT_FALSE(progress->IsStopRequested());
  sink->GetDialog()->GetStopButton()->click();
  EXPECT_TRUE(progress->IsStopRequested());
}

// Only a caller that polls gets a STOP; the others get the bar-only window or the load window.
TEST(ProgressSink, EachKindOpensItsWindow) {
  CProgressUserInterface ui;
  {
    std::unique_ptr<platform::IProgress> progress =
        ui.CreateProgress("Stitching", platform::ProgressKind::BarOnly);
    auto* sink = dynamic_cast<CProgressBarSink*>(progress.get());
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(sink->GetDialog()->isVisible());
    EXPECT_EQ(sink->GetDialog()->GetStatusLabel()->text(), "Stitching");
    EXPECT_TRUE(sink->GetDialog()->findChildren<QPushButton*>().empty()) << "nothing to click";
    progress->SetPosition(1, 4);
    EXPECT_EQ(sink->GetDialog()->GetProgressBar()->value(), 25);
    progress->SetText("Step 2");
    EXPECT_EQ(sink->GetDialog()->GetStatusLabel()->text(), "Step 2");
    EXPECT_FALSE(progress->IsStopRequested());
  }
  {
    std::unique_ptr<platform::IProgress> progress = ui.CreateProgress("", platform::ProgressKind::Loading);
    auto* sink = dynamic_cast<CLoadProgressSink*>(progress.get());
    ASSERT_NE(sink, nullptr);
    EXPECT_TRUE(sink->GetDialog()->isVisible());
    EXPECT_FALSE(sink->GetDialog()->GetCancelButton()->isEnabled()) << "its reader does not poll";
    progress->SetPosition(30, 60);
    EXPECT_EQ(sink->GetDialog()->GetPercentLabel()->text(), "50%");
    EXPECT_FALSE(progress->IsStopRequested());
  }
  std::unique_ptr<platform::IProgress> progress =
      ui.CreateProgress("Stage", platform::ProgressKind::Stoppable);
  auto* sink = dynamic_cast<CProgressSink*>(progress.get());
  ASSERT_NE(sink, nullptr);
  EXPECT_TRUE(sink->GetDialog()->GetStopButton()->isEnabled());
}

TEST(ProgressDlg, PumpRunsWaitingWork) {
  bool ran = false;
  // A queued call only posts an event, so the flag stays false until the pump delivers it.
  QMetaObject::invokeMethod(
      QCoreApplication::instance(), [&ran] { ran = true; }, Qt::QueuedConnection);
  EXPECT_TRUE(PumpWaitingMessages());
  EXPECT_TRUE(ran);
}
