// The options sheet run for a CAD view inside its frame: OK pushes the options into every CAD
// frame of the process (command-line colours, undo limits), Cancel into none.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QTimer>

#include "cad/view/ChildFrameCad.h"
#include "cad/view/DocCad.h"
#include "documents/DocCadData.h"
#include "shell/Globals.h"
#include "support/ViewTestSupport.h"
#include "ui/OpzioniSheet.h"
#include "ui/SelectColorDlg.h"

namespace {

struct TwoFrames {
  TwoFrames() {
    first.OnNewDocument();
    second.OnNewDocument();
    frame1 = std::make_unique<CChildFrameCad>(&first, SViewEnvironment());
    frame2 = std::make_unique<CChildFrameCad>(&second, SViewEnvironment());
  }
  ~TwoFrames() { g_Options = saved; }
  QColor Back(CChildFrameCad& frame) { return frame.GetEditPanel()->palette().color(QPalette::Base); }

  COptionsData saved = g_Options;
  CDocCad first;
  CDocCad second;
  std::unique_ptr<CChildFrameCad> frame1;
  std::unique_ptr<CChildFrameCad> frame2;
};

}  // namespace

TEST(EntityCommandsFrame, OptionsClosedWithOkRestyleEveryCommandLine) {
  TwoFrames f;
  COpzioniSheet sheet(f.frame1->GetView());
  sheet.BeginModal();
  g_Options.m_crCadEditViewBack = 0x0000FF;
  g_Options.m_nMaxNumUndo = 7;
  sheet.EndModal(QDialog::Accepted);
  EXPECT_EQ(f.Back(*f.frame1), QColor(255, 0, 0));
  EXPECT_EQ(f.Back(*f.frame2), QColor(255, 0, 0));
  EXPECT_EQ(f.first.GetData()->m_UndoStack.GetLimit(), 7);
  EXPECT_EQ(f.second.GetData()->m_UndoStack.GetLimit(), 7);
}

TEST(EntityCommandsFrame, OptionsCancelledRestyleNothing) {
  TwoFrames f;
  const QColor before = f.Back(*f.frame2);
  COpzioniSheet sheet(f.frame2->GetView());
  sheet.BeginModal();
  g_Options.m_crCadEditViewBack = 0x00FF00;
  sheet.EndModal(QDialog::Rejected);
  EXPECT_EQ(f.Back(*f.frame1), before);
  EXPECT_EQ(f.Back(*f.frame2), before);
  EXPECT_NE(g_Options.m_crCadEditViewBack, 0x00FF00);
}

// The colour dialog edits a copy of the model's table: OK brings the user's entries back, Cancel
// leaves the table as it was.
TEST(EntityCommandsFrame, ColourTableEditsSurviveOkOnly) {
  for (const bool ok : {true, false}) {
    SCOPED_TRACE(ok);
    TwoFrames f;
    const COLORREF before = f.first.GetData()->m_ColorTable.GetColor(20);
    QTimer::singleShot(0, [ok] {
      auto* dialog = qobject_cast<CSelectColorDlg*>(QApplication::activeModalWidget());
      if (!dialog) return;
      dialog->GetTable().SetColor(20, 0x123456);
      ok ? dialog->accept() : dialog->reject();
    });
    f.frame1->GetView()->ChooseColor(0);
    EXPECT_EQ(f.first.GetData()->m_ColorTable.GetColor(20), ok ? 0x123456u : before);
    EXPECT_EQ(f.second.GetData()->m_ColorTable.GetColor(20), before);
  }
}
