// The CAD view behind the single-object chooser: finding and blinking an entity on the window
// image, and the view's pick with several hits running dialog 319.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTimer>
#include <QTreeWidget>

#include "PickingTestSupport.h"
#include "cad/view/SelectObjectBlink.h"

namespace {

// Both loops run over the size of the first image, so the second must be at least as large.
int DifferingPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

}  // namespace

TEST(SelectObjectBlink, CopiesByIdAndBlinksByExclusiveOr) {
  PickViewFixture f;
  CCadEntity& line = f.Line(100, 100, 300, 300);
  f.view->OnPaint();
  // The copy has pixels of its own, so the drawing below cannot change the image it is compared
  // with.
  const QImage before = f.view->GetWindowImage().copy();
  CSelectObjectBlinkCad blink(*f.view);
  CCadEntity copy;
  // The drawing holds a single entity, so an id 100 higher belongs to none and the copy is
  // refused.
  EXPECT_FALSE(blink.CopyEntity(line.GetId() + 100, copy));
  ASSERT_TRUE(blink.CopyEntity(line.GetId(), copy));
  EXPECT_EQ(copy.GetId(), line.GetId());
  EXPECT_EQ(copy.GetType(), KIND_LINE);

  CCadEntity previous;
  blink.DrawXorEntity(previous, copy, false, 0x00FF00);
  EXPECT_EQ(previous.GetType(), KIND_LINE);
  // At about one pixel per unit the diagonal covers some 200 pixels, so 100 leaves a margin for
  // how it is drawn.
  EXPECT_GT(DifferingPixels(before, f.view->GetWindowImage()), 100);
  // Erasing draws the kept image again: the window is as before and nothing is kept.
  blink.DrawXorEntity(previous, copy, true, 0x00FF00);
  EXPECT_LE(previous.GetType(), 0);
  EXPECT_EQ(DifferingPixels(before, f.view->GetWindowImage()), 0);
  // The model is untouched.
  EXPECT_FALSE(line.IsSelected());
}

TEST(SelectObjectBlink, PickWithTwoHitsRunsTheChooser) {
  PickViewFixture f;
  CCadEntity& a = f.Line(100, 100, 300, 300);
  CCadEntity& b = f.Line(100, 300, 300, 100);
  BindSelectObjectChooser(*f.view, nullptr);
  int rows = -1;
  // The pick does not return until the chooser closes, so the answer is queued before it: the zero
  // timer fires once the dialog handles events. The flag is captured by value because this lambda
  // has returned by then.
  auto answer = [&rows](bool ok) {
    QTimer::singleShot(0, [&rows, ok] {
      for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dlg = qobject_cast<CSelectObjectDlg*>(w); dlg && dlg->isVisible()) {
          rows = dlg->GetList()->topLevelItemCount();
          // Moves the choice from the first row to the second, which is the line b.
          dlg->GetList()->topLevelItem(0)->setSelected(false);
          dlg->GetList()->topLevelItem(1)->setSelected(true);
          // Called directly, so that a timer step runs for the new row without waiting for the
          // real timer.
          dlg->OnTimer(CSelectObjectDlg::kTimerId);
          ok ? dlg->accept() : dlg->reject();
        }
    });
  };
  int32_t id = 0;
  // Cancelled first, so the accepted pick that follows also shows that a cancelled one leaves
  // nothing behind.
  answer(false);
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(200, 200), false, 0, &id, nullptr, nullptr), -1);
  EXPECT_EQ(rows, 2);
  EXPECT_FALSE(a.IsSelected() || b.IsSelected());
  answer(true);
  EXPECT_EQ(f.view->SelezionaEx(CPoint2D(200, 200), false, 0, &id, nullptr, nullptr), 1);
  EXPECT_EQ(id, b.GetId());
  EXPECT_TRUE(b.IsSelected());
  EXPECT_FALSE(a.IsSelected());
}
