// The single-object chooser: rows, the chosen index, and the blinking through a fake view
// driven by the dialog's timer slot.
#include <gtest/gtest.h>

#include <QDir>
#include <QTreeWidget>

#include "cad/dialogs/SelectObjectDlg.h"
#include "drawing/model/RBKCurves.h"

namespace {

// A view holding lines with ids 7 and 9 that records what the chooser asks of it.
struct FakeView : ISelectObjectView {
  FakeView() {
    for (int32_t id : {7, 9}) {
      CCadEntity& e = *drawing.AddNew(nullptr);
      e.SetLinePath(0, id, 10, id);
      e.m_nKind = KIND_LINE;
      e.SetId(id);
    }
  }
  void RepaintNow() override { ++repaints; }
  bool CopyEntity(int32_t id, CCadEntity& out) override {
    const CCadEntity* e = drawing.FindById(id);
    if (!e) return false;
    out.CopyFrom(*e);
    out.SetId(id);
    return true;
  }
  void DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase, uint32_t colour) override {
    draws.push_back({entity.GetId(), erase, colour, previous.GetType() > 0});
    previous.Reset(false, false);
    if (!erase) previous.CopyFrom(entity);
  }
  struct Draw {
    int32_t id;
    bool erase;
    uint32_t colour;
    bool hadPrevious;
  };
  CRBKCurves drawing;
  int repaints = 0;
  std::vector<Draw> draws;
};

constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kGreen = 0x00FF00;

// The chooser open on lines 7 and 9 of the fake view, the second listed with the kind given.
struct OpenChooser {
  explicit OpenChooser(int secondKind) : kinds{KIND_LINE, secondKind} {
    dlg.m_pIds = &ids;
    dlg.m_pKinds = &kinds;
    dlg.m_pViewCad = &view;
    dlg.setVisible(true);
  }
  const std::vector<int32_t> ids{7, 9};
  const std::vector<int> kinds;
  FakeView view;
  CSelectObjectDlg dlg{nullptr};
};

}  // namespace

TEST(SelectObjectDlg, RowsFirstSelectedAndTheChosenIndex) {
  OpenChooser open(KIND_CIRCLE);
  CSelectObjectDlg& dlg = open.dlg;
  EXPECT_EQ(dlg.pos(), QPoint(0, 0));
  QTreeWidget* list = dlg.GetList();
  ASSERT_EQ(list->topLevelItemCount(), 2);
  EXPECT_EQ(list->headerItem()->text(0), "Element type");
  EXPECT_EQ(list->headerItem()->text(1), "Element Id");
  EXPECT_EQ(list->topLevelItem(0)->text(0), "Line");
  EXPECT_EQ(list->topLevelItem(1)->text(0), "Circle");
  EXPECT_EQ(list->topLevelItem(1)->text(1), "9");
  EXPECT_TRUE(list->topLevelItem(0)->isSelected());
  EXPECT_EQ(dlg.m_nChosen, 0);
  EXPECT_TRUE(dlg.GetTimer().isActive());
  EXPECT_EQ(dlg.GetTimer().interval(), 250);
  QDir().mkpath("screenshots");
  EXPECT_TRUE(dlg.grab().save("screenshots/select_object_319.png"));

  list->topLevelItem(0)->setSelected(false);
  list->topLevelItem(1)->setSelected(true);
  EXPECT_EQ(dlg.m_nChosen, 1);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.m_nChosen, 1);
  EXPECT_FALSE(dlg.GetTimer().isActive());
}

TEST(SelectObjectDlg, BlinksGreenFirstThenRedAndRestartsOnAnotherRow) {
  OpenChooser open(KIND_LINE);
  CSelectObjectDlg& dlg = open.dlg;
  FakeView& view = open.view;
  view.draws.clear();
  ASSERT_EQ(dlg.GetHighlight().GetId(), 7);
  const bool selectedBefore = dlg.GetHighlight().IsSelected();

  dlg.OnTimer(CSelectObjectDlg::kTimerId);
  ASSERT_EQ(view.draws.size(), 2u);
  // Erase with the parity of 0 (nothing shown yet), then the entity in green.
  EXPECT_TRUE(view.draws[0].erase);
  EXPECT_EQ(view.draws[0].colour, kRed);
  EXPECT_FALSE(view.draws[0].hadPrevious);
  EXPECT_FALSE(view.draws[1].erase);
  EXPECT_EQ(view.draws[1].colour, kGreen);
  EXPECT_EQ(view.draws[1].id, 7);
  EXPECT_NE(dlg.GetHighlight().IsSelected(), selectedBefore);

  dlg.OnTimer(CSelectObjectDlg::kTimerId);
  ASSERT_EQ(view.draws.size(), 4u);
  EXPECT_TRUE(view.draws[2].erase);
  EXPECT_EQ(view.draws[2].colour, kGreen);
  EXPECT_TRUE(view.draws[2].hadPrevious);
  EXPECT_EQ(view.draws[3].colour, kRed);
  // Another timer id does nothing.
  dlg.OnTimer(1);
  EXPECT_EQ(view.draws.size(), 4u);

  // Choosing row 1 repaints the view (erasing the last image) and blinks the new one in green.
  const int repaints = view.repaints;
  dlg.GetList()->topLevelItem(0)->setSelected(false);
  dlg.GetList()->topLevelItem(1)->setSelected(true);
  EXPECT_GT(view.repaints, repaints);
  EXPECT_EQ(dlg.GetBlinkCount(), 0);
  dlg.OnTimer(CSelectObjectDlg::kTimerId);
  ASSERT_EQ(view.draws.size(), 6u);
  EXPECT_FALSE(view.draws[4].hadPrevious);
  EXPECT_EQ(view.draws[5].id, 9);
  EXPECT_EQ(view.draws[5].colour, kGreen);

  dlg.reject();
  EXPECT_FALSE(dlg.GetTimer().isActive());
}

TEST(SelectObjectDlg, EmptyListsCloseWithMinusOne) {
  const std::vector<int32_t> ids;
  const std::vector<int> kinds;
  CSelectObjectDlg dlg(nullptr);
  dlg.m_pIds = &ids;
  dlg.m_pKinds = &kinds;
  dlg.setVisible(true);
  EXPECT_EQ(dlg.GetList()->topLevelItemCount(), 0);
  dlg.OnTimer(CSelectObjectDlg::kTimerId);
  dlg.accept();
  EXPECT_EQ(dlg.result(), QDialog::Accepted);
  EXPECT_EQ(dlg.m_nChosen, -1);
}
