// The selected former dialog on the sample project: its undo mark, the custom-spline road, the
// picture width commands, the copies, Close and Escape, the picture road and its layout.
#include "wizard/DialEditOrdinata.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QMenuBar>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include "platform/Image.h"
#include "shell/IniFile.h"
#include "support/ProjectTestSupport.h"
#include "support/ScopedValue.h"
#include "ui/GradientButton.h"
#include "wizard/ChildViewOrdinate.h"
#include "wizard/ImageEditDlg.h"
#include "wizard/ImageViewWnd.h"

namespace {

using Dlg = CDialEditOrdinata;

// Writes a plain GIF of the given size. The image is indexed, so it needs a colour table; entry i
// is grey level i, and filling with 200 gives a light grey. A failed ASSERT here leaves just this
// helper, and the calling test goes on with its failure recorded.
void WritePicture(const std::string& path, int width, int height) {
  QImage image(width, height, QImage::Format_Indexed8);
  QList<QRgb> grey;
  for (int i = 0; i < 256; ++i) grey.push_back(qRgb(i, i, i));
  image.setColorTable(grey);
  image.fill(200);
  platform::CImage kit;
  kit.SetImage(image, 0, 0);
  ASSERT_TRUE(kit.Save(path, platform::IMAGE_FORMAT_GIF));
}

// Each test gets its own unpacked sample project with the outlines and formers already built. The
// dialog edits that project in place, so a test prepares a former through Former(), runs commands
// with OnCommand(), and reads the result from the same former, the undo counter and
// formersChanged. The prompt for the number of control points is replaced by a queue of answers.
class DialEditOrdinataTest : public ProjectTest {
 protected:
  // A zero-based index of an inner former; the first and last formers are tested separately where
  // the copies treat them differently.
  static constexpr int kEdited = 2;

  void SetUp() override {
    ProjectTest::SetUp();
    m_pProject = std::make_unique<CProgetto>(1, UnpackSampleProject());
    // The outlines, the formers and the control lines are built before the undo stack is reset, so
    // this preparation comes before the one step pushed below.
    ASSERT_EQ(m_pProject->CreaCurveRenderedOutlines(1), 1);
    ASSERT_EQ(m_pProject->RedrawFormers(1, -1), 1);
    m_pProject->m_Ordinate.DrawControlLines();
    m_pProject->ResetUndo(10);
    // A step of the formers dialog itself, which this dialog must not undo.
    m_pProject->PushUndo();
    m_document.AttachDrawing(std::string(), nullptr);
  }

  std::unique_ptr<Dlg> Open(int index = kEdited) {
    auto dlg = std::make_unique<Dlg>(m_pProject.get(), &m_document, index);
    // Each call takes one answer from the front of the queue. An empty queue returns false, which
    // stands for Cancel in the prompt. m_nAsked counts cancelled prompts too.
    dlg->m_askControlPoints = [this](int& value) {
      ++m_nAsked;
      if (m_answers.empty()) return false;
      value = m_answers.front();
      m_answers.erase(m_answers.begin());
      return true;
    };
    dlg->show();
    return dlg;
  }

  // Returns a reference into the project, so writing through it changes what the dialog edits
  // without adding an undo step.
  COrdinata& Former(int i) { return *m_pProject->m_Ordinate.GetAt(i); }
  bool Enabled(const Dlg& dlg, int command) const { return dlg.GetAction(command)->isEnabled(); }

  std::unique_ptr<CProgetto> m_pProject;
  CDocCadData m_document;
  std::vector<int> m_answers;
  int m_nAsked = 0;
};

TEST_F(DialEditOrdinataTest, UndoTakesBackOnlyTheStepsMadeHere) {
  auto dlg = Open();
  ASSERT_TRUE(m_pProject->CanUndo()) << "the formers dialog has a step of its own";
  // Menu action and button must agree: both are disabled although the project itself has a step to
  // undo.
  EXPECT_FALSE(Enabled(*dlg, Dlg::CMD_UNDO));
  EXPECT_FALSE(dlg->GetButton(Dlg::CMD_UNDO)->isEnabled());
  EXPECT_TRUE(dlg->GetAction(Dlg::CMD_FILLET_UPPER)->isChecked());
  EXPECT_FALSE(Enabled(*dlg, Dlg::CMD_FILLET_UPPER)) << "the current kind is greyed";

  dlg->OnCommand(Dlg::CMD_CHAMFER_UPPER);
  EXPECT_EQ(Former(kEdited).TipoRound0, kRoundChamfer);
  EXPECT_TRUE(dlg->GetAction(Dlg::CMD_CHAMFER_UPPER)->isChecked());
  ASSERT_TRUE(Enabled(*dlg, Dlg::CMD_UNDO));
  // One command was run here, so one undo returns to the mark. The command must then be disabled
  // again, although the project can still undo.
  dlg->OnCommand(Dlg::CMD_UNDO);
  EXPECT_EQ(Former(kEdited).TipoRound0, kRoundFillet);
  EXPECT_FALSE(Enabled(*dlg, Dlg::CMD_UNDO));
  EXPECT_TRUE(m_pProject->CanUndo()) << "the formers dialog's step is left";
  EXPECT_TRUE(Enabled(*dlg, Dlg::CMD_REDO));
}

TEST_F(DialEditOrdinataTest, ControlPointCountOfANewCustomSpline) {
  struct Case {
    int typed;
    int made;
  };
  // Negative makes none; above 100 is taken as 100; the typed value is stored as typed.
  const Case cases[] = {{-4, 0}, {250, 100}, {5, 5}};
  auto dlg = Open();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    COrdinata& f = Former(kEdited);
    // Each pass starts again from a fillet with an empty spline. With points left over, the
    // command would ask whether to keep them instead of asking for a number.
    f.TipoRound0 = kRoundFillet;
    f.m_UpperSpline.RemoveAll();
    COrdinata expected;
    // The expected spline is built on a separate copy with the limited count, so typing 250 is
    // compared with a spline made from 100. The project's former is not touched by this.
    expected.CopyFrom(f);
    expected.MakeUpperSplineFromShape(c.made);
    const int steps = m_pProject->m_Undo.GetUndoCount();
    m_answers = {c.typed};
    dlg->OnCommand(Dlg::CMD_SPLINE_UPPER);
    // The settings keep the raw number, -4 or 250, not the limited one. The former turns custom
    // even when no points are made, and adding a smooth point is enabled in each case.
    EXPECT_EQ(CIniFile().GetInt("CustomRounding", "NumUpperControlPoints", 3), c.typed);
    EXPECT_EQ(f.TipoRound0, kRoundCustom);
    EXPECT_EQ(f.m_UpperSpline.GetSize(), expected.m_UpperSpline.GetSize());
    EXPECT_EQ(m_pProject->m_Undo.GetUndoCount(), steps + 1);
    EXPECT_EQ(Enabled(*dlg, Dlg::CMD_ADD_SMOOTH), true);
  }
  EXPECT_EQ(m_nAsked, 3);

  // A spline already there: Yes keeps it, asks for no number and pushes one step.
  COrdinata& f = Former(kEdited);
  // Just the rounding kind is set back. The spline from the last case, typed as 5, stays and leads
  // to the question about keeping it.
  f.TipoRound0 = kRoundFillet;
  const int points = f.m_UpperSpline.GetSize();
  ASSERT_GT(points, 0);
  const int steps = m_pProject->m_Undo.GetUndoCount();
  m_messages.QueueAnswer(platform::IDYES);
  dlg->OnCommand(Dlg::CMD_SPLINE_UPPER);
  EXPECT_EQ(m_nAsked, 3);
  EXPECT_EQ(f.TipoRound0, kRoundCustom);
  EXPECT_EQ(f.m_UpperSpline.GetSize(), points);
  EXPECT_EQ(m_pProject->m_Undo.GetUndoCount(), steps + 1);
  ASSERT_FALSE(m_messages.messages.empty());
  EXPECT_EQ(m_messages.messages.back().text, "A custom spline were already defined here, will you keep it?");

  // Cancel of the prompt changes nothing.
  f.TipoRound1 = kRoundFillet;
  // An empty lower spline leads straight to the number prompt. The answers are used up by now, so
  // the prompt reports Cancel, and the undo count must stay at the one step added by the command
  // before.
  f.m_LowerSpline.RemoveAll();
  dlg->OnCommand(Dlg::CMD_SPLINE_LOWER);
  EXPECT_EQ(f.TipoRound1, kRoundFillet);
  EXPECT_EQ(m_pProject->m_Undo.GetUndoCount(), steps + 1);
}

TEST_F(DialEditOrdinataTest, PictureWidthCommandsKeepTheAxisAtItsPlace) {
  struct Case {
    int command;
    int width;
    int axis;
  };
  // 150 pixels: +1 % gives d 1, raised to 2; -1 % gives -2; +5 % gives 7, made even 6.
  const Case cases[] = {
      {Dlg::CMD_SMALL_INCREASE, 152, 76}, {Dlg::CMD_SMALL_DECREASE, 148, 74}, {Dlg::CMD_INCREASE, 156, 78}};
  COrdinata& f = Former(kEdited);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    // Every pass restores the size and both points, since the previous command changed them. The
    // picture must be on disk before the dialog opens, or the width commands stay disabled.
    f.ImageWidth = 150;
    f.ImageHeight = 120;
    f.PuntoUpperImmaginePixel = {75, 10};
    f.PuntoLowerImmaginePixel = {75, 110};
    WritePicture(f.GetBackgroundImagePath(*m_pProject, true, true), 150, 120);
    m_pProject->formersChanged = 0;
    auto dlg = Open();
    // The ratio is axis position over width, 75 / 150 = 0.5. The new axis is this ratio times the
    // new width, for example 0.5 × 152 = 76, so both points keep their place in the picture.
    EXPECT_DOUBLE_EQ(dlg->GetAxisRatio(), 0.5);
    ASSERT_TRUE(Enabled(*dlg, c.command)) << "the picture is shown";
    dlg->OnCommand(c.command);
    EXPECT_EQ(f.ImageWidth, c.width);
    EXPECT_EQ(f.PuntoUpperImmaginePixel.x, c.axis);
    EXPECT_EQ(f.PuntoLowerImmaginePixel.x, c.axis);
    EXPECT_EQ(m_pProject->formersChanged, 1);
  }
  // Deleting the picture clears the six fields and the raster.
  auto dlg = Open();
  dlg->OnCommand(Dlg::CMD_DELETE_IMAGE);
  EXPECT_EQ(f.ImageWidth, 0);
  EXPECT_EQ(f.PuntoUpperImmaginePixel.x, 0);
  EXPECT_TRUE(m_document.m_Raster.m_strRasterFile.empty());
  EXPECT_FALSE(Enabled(*dlg, Dlg::CMD_SMALL_INCREASE));
}

TEST_F(DialEditOrdinataTest, CopyOfAllSettingsSkipsTheEndsInterpolationAndAddsNoUndoStep) {
  const int last = m_pProject->m_Ordinate.GetSize() - 1;
  COrdinata& f = Former(kEdited);
  // The edited former becomes a control former with its own values.
  f.TipoRound0 = kRoundChamfer;
  f.MakeControlFormer();
  // Set after MakeControlFormer(), so 4.0 is the value the dialog finds when it copies.
  f.SlantAngle = 4.0;
  // The next former must start as an interpolated one, otherwise the change to a control former
  // below would prove nothing.
  ASSERT_NE(Former(kEdited + 1).TipoInterpRaggio[0], kInterpControl);
  ASSERT_NE(Former(kEdited + 1).InterpSlantAngle, 0);
  auto dlg = Open();
  // The selection mixes both end formers, the edited former itself and an inner neighbour, so one
  // command covers each kind of target.
  dlg->SelectRows({0, kEdited, kEdited + 1, last});
  ASSERT_TRUE(Enabled(*dlg, Dlg::CMD_MULTI_ALL));
  const int steps = m_pProject->m_Undo.GetUndoCount();
  m_pProject->formersChanged = 0;
  dlg->OnCommand(Dlg::CMD_MULTI_ALL);
  EXPECT_EQ(m_pProject->m_Undo.GetUndoCount(), steps);
  EXPECT_EQ(m_pProject->formersChanged, 1) << "the formers dialog's Cancel must ask";
  for (const int r : {0, kEdited + 1, last}) {
    EXPECT_EQ(Former(r).TipoRound0, kRoundChamfer) << r;
    EXPECT_DOUBLE_EQ(Former(r).SlantAngle, 4.0) << r;
  }
  for (int k = 0; k < 4; ++k) EXPECT_EQ(Former(kEdited + 1).TipoInterpRaggio[k], kInterpControl);
  EXPECT_EQ(Former(kEdited + 1).InterpSlantAngle, 0);
  // The ends receive the rounding kind and the slant angle like the others, while their
  // interpolation fields must still mark them as control formers.
  for (const int r : {0, last}) {
    for (int k = 0; k < 4; ++k) EXPECT_EQ(Former(r).TipoInterpRaggio[k], kInterpControl) << r;
    EXPECT_EQ(Former(r).InterpSlantAngle, 0) << r;
  }
}

TEST_F(DialEditOrdinataTest, ASelfCrossingFormerBlocksCloseAndCloseWritesTheOptions) {
  COrdinata& f = Former(kEdited);
  f.TipoRound0 = kRoundCustom;
  // Three points are made, so index 1 is the middle one.
  ASSERT_EQ(f.MakeUpperSplineFromShape(3), 1);
  // A middle point pulled far across the section.
  CSplinePoint& p = *f.m_UpperSpline.GetAt(1);
  p.m_ptNorm = CPoint2D(4.0, -6.0);
  f.m_UpperSpline.m_bNormalized = 1;
  auto dlg = Open();
  // The section must be rebuilt with the moved point before IsSectionSimple() is asked, and again
  // after the kind is changed back below.
  dlg->FullRefresh();
  ASSERT_FALSE(f.IsSectionSimple());
  // One option is switched off so that the values written at closing differ: 0 for this key and 1
  // for the other three. The default of -1 used when reading tells a missing key from a stored 0.
  dlg->GetThickEditBox()->setChecked(false);
  dlg->reject();
  EXPECT_TRUE(dlg->isVisible());
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "The shape of this Former is autointersecting!\nPlease fix the problem");
  // Nor can editing move to another former.
  dlg->SelectRows({kEdited + 1});
  dlg->OnEditSelected();
  EXPECT_EQ(dlg->GetEditedIndex(), kEdited);

  // Going back to a fillet is enough to make the section simple again; the distorted spline stays
  // in the former, unused by this kind.
  f.TipoRound0 = kRoundFillet;
  dlg->FullRefresh();
  ASSERT_TRUE(f.IsSectionSimple());
  dlg->reject();
  EXPECT_FALSE(dlg->isVisible());
  EXPECT_EQ(CIniFile().GetInt("DialEditOrdinata", "ThickEdit", -1), 0);
  for (const char* key : {"ThickSel", "EditBlack", "KeepShow"})
    EXPECT_EQ(CIniFile().GetInt("DialEditOrdinata", key, -1), 1) << key;
}

TEST_F(DialEditOrdinataTest, EscapeCancelsTheCanvasActionAndKeepsTheDialog) {
  // Smooth points can be added just to a custom rounding, so the former gets one, and the refresh
  // and UpdateCommands() bring the command state up to date.
  Former(kEdited).TipoRound0 = kRoundCustom;
  ASSERT_EQ(Former(kEdited).MakeUpperSplineFromShape(3), 1);
  auto dlg = Open();
  dlg->FullRefresh();
  dlg->UpdateCommands();
  ASSERT_TRUE(Enabled(*dlg, Dlg::CMD_ADD_SMOOTH));
  dlg->OnCommand(Dlg::CMD_ADD_SMOOTH);
  EXPECT_EQ(dlg->GetCanvas()->GetEdit().GetCommand(), COrdinateEdit::CMD_ADD_POINT);
  // rfind with position 0 can match just at the start, so this compares the beginning of the text
  // and leaves the rest free.
  EXPECT_EQ(
      dlg->GetStatusLine()->text().toStdString().rfind("Click the point on the custom rounding Spline", 0),
      0u);
  // The key goes to the dialog, which must pass it to the running canvas command first. The
  // command returns to idle and the status line to its general hint.
  QTest::keyClick(dlg.get(), Qt::Key_Escape);
  EXPECT_TRUE(dlg->isVisible());
  EXPECT_EQ(dlg->GetCanvas()->GetEdit().GetCommand(), COrdinateEdit::CMD_IDLE);
  EXPECT_EQ(dlg->GetStatusLine()->text().toStdString(),
            "Adjust the shape of the Former, then press 'Close', or go to edit an other former");
}

TEST_F(DialEditOrdinataTest, EditingMovesToTheSelectedFormer) {
  auto dlg = Open();
  // With this box off, the row of the former being left is unchecked when editing moves on. Column
  // 1 of the list marks the edited row.
  dlg->GetKeepShowBox()->setChecked(false);
  dlg->SelectRows({});
  dlg->OnEditSelected();
  EXPECT_EQ(dlg->GetEditedIndex(), kEdited) << "no row selected changes nothing";
  dlg->SelectRows({5});
  dlg->OnEditSelected();
  EXPECT_EQ(dlg->GetEditedIndex(), 5);
  EXPECT_FALSE(dlg->IsRowChecked(kEdited));
  EXPECT_TRUE(dlg->IsRowChecked(5));
  EXPECT_EQ(dlg->GetList()->topLevelItem(5)->text(1).toStdString(), "Editing....");
  EXPECT_TRUE(dlg->GetList()->topLevelItem(kEdited)->text(1).isEmpty());
}

TEST_F(DialEditOrdinataTest, PictureRoadThroughTheHook) {
  // The note comes once per program run: as in a fresh one.
  const testsupport::ScopedValue freshRun(Dlg::s_bImageNoteShown, false);
  {
    auto dlg = Open();
    EXPECT_TRUE(Enabled(*dlg, Dlg::CMD_SET_IMAGE)) << "the former picture dialog is wired by default";
    // Without a hook the command has nothing to run. The change shows after UpdateCommands(), so
    // the test calls it after each change of the hook.
    dlg->m_runFormerImageDlg = nullptr;
    dlg->UpdateCommands();
    EXPECT_FALSE(Enabled(*dlg, Dlg::CMD_SET_IMAGE));
  }
  auto dlg = Open();
  std::string working;
  // Stands in for the picture dialog: it remembers the target path, writes a 200 × 160 picture
  // there and returns the two axis points. The chosen file is just 10 × 10, so the size checked
  // below can come from the target picture but not from the source.
  dlg->m_runFormerImageDlg = [&](const std::string&, const std::string& target, CIntPoint& upper,
                                 CIntPoint& lower) {
    working = target;
    WritePicture(target, 200, 160);
    upper = {50, 10};
    lower = {50, 150};
    return true;
  };
  dlg->UpdateCommands();
  ASSERT_TRUE(Enabled(*dlg, Dlg::CMD_SET_IMAGE));
  // A file that is not there.
  m_messages.QueueOpenFile(m_raster.File("missing.gif"));
  dlg->OnCommand(Dlg::CMD_SET_IMAGE);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "Impossible to open file  '" + m_raster.File("missing.gif") + "'");
  EXPECT_TRUE(working.empty());

  WritePicture(m_raster.File("plan.gif"), 10, 10);
  m_pProject->formersChanged = 0;
  m_messages.QueueOpenFile(m_raster.File("plan.gif"));
  dlg->OnCommand(Dlg::CMD_SET_IMAGE);
  const COrdinata& f = Former(kEdited);
  EXPECT_EQ(working, f.GetBackgroundImagePath(*m_pProject, true, true));
  EXPECT_EQ(std::pair(f.ImageWidth, f.ImageHeight), std::pair(200, 160));
  EXPECT_EQ(f.PuntoLowerImmaginePixel.y, 150);
  // Both points have x = 50 in a picture 200 wide, which gives 50 / 200 = 0.25.
  EXPECT_DOUBLE_EQ(dlg->GetAxisRatio(), 0.25);
  EXPECT_EQ(m_pProject->formersChanged, 1);
  EXPECT_FALSE(m_document.m_Raster.m_strRasterFile.empty());
  ASSERT_EQ(m_messages.messages.size(), 2u);
  EXPECT_EQ(m_messages.messages[1].text.rfind("Sometime we experienced not very accurate plan images", 0),
            0u);
}

// The former's picture road with the picture dialog itself, given a picture it cannot open while
// the former's working picture of an earlier choice exists: OK cannot be taken, and the former keeps
// its calibration, its picture size and its working picture.
TEST_F(DialEditOrdinataTest, APictureThatCannotBeOpenedKeepsTheFormersCalibration) {
  auto dlg = Open();
  COrdinata& f = Former(kEdited);
  const std::string working = f.GetBackgroundImagePath(*m_pProject, true, true);
  WritePicture(working, 200, 160);
  // The content is kept for a comparison at the end, which shows that the failed choice did not
  // overwrite the working picture.
  const std::string before = testsupport::ReadText(working);
  f.PuntoUpperImmaginePixel = {50, 10};
  f.PuntoLowerImmaginePixel = {50, 150};
  f.ImageWidth = 200;
  f.ImageHeight = 160;
  m_pProject->formersChanged = 0;
  const std::string unreadable = m_raster.File("photo.gif");
  // The text begins with a GIF signature but has no picture behind it, so the file exists and
  // still cannot be decoded.
  testsupport::WriteText(unreadable, "GIF89a cut short");
  // The starting values are the wrong answers on purpose: if the timer code did not run, both
  // checks below would fail.
  bool okEnabled = true, stayed = false;
  // OnCommand() blocks in the modal dialog, so the steps inside it are queued beforehand and run
  // from that dialog's own event loop.
  QTimer::singleShot(0, [&] {
    auto* picture = qobject_cast<CFormerImageDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(picture, nullptr);
    CImageViewWnd* view = picture->GetView();
    // Complete calibration data is set by hand, so a disabled OK cannot be blamed on missing
    // points.
    view->m_ptCalib1 = {30, 5};
    view->m_ptCalib2 = {30, 400};
    view->m_bCalibrated = true;
    picture->UpdateStatus();
    okEnabled = picture->GetOk()->isEnabled();
    // accept() is called directly, past the disabled button, to show that it refuses by itself.
    // done() then ends the modal loop; without it OnCommand() would not return here.
    picture->accept();
    stayed = picture->isVisible();
    picture->done(QDialog::Rejected);
  });
  m_messages.QueueOpenFile(unreadable);
  dlg->OnCommand(Dlg::CMD_SET_IMAGE);
  EXPECT_FALSE(okEnabled);
  EXPECT_TRUE(stayed);
  EXPECT_EQ(std::pair(f.PuntoUpperImmaginePixel.y, f.PuntoLowerImmaginePixel.y), std::pair(10, 150));
  EXPECT_EQ(std::pair(f.ImageWidth, f.ImageHeight), std::pair(200, 160));
  EXPECT_EQ(testsupport::ReadText(working), before);
  EXPECT_EQ(m_pProject->formersChanged, 0);
}

TEST_F(DialEditOrdinataTest, ScreenshotWithMenuBarButtonsAndCanvas) {
  auto dlg = Open();
  dlg->resize(1100, 750);
  EXPECT_EQ(dlg->GetButtonCount(), 20);
  const QList<QAction*> menus = dlg->GetMenuBar()->actions();
  ASSERT_EQ(menus.size(), 7);
  EXPECT_EQ(menus[0]->text().toStdString(), "Edit");
  EXPECT_EQ(menus[6]->text().toStdString(), "3D Preview");
  EXPECT_EQ(dlg->windowTitle().toStdString(), "Editing of the selected Former");
  EXPECT_EQ(dlg->GetAction(Dlg::CMD_ADD_SMOOTH)->shortcut(), QKeySequence("Ctrl+A"));
  // The combo index counts from zero, so colour 7 is index 6.
  EXPECT_EQ(dlg->GetColorCombo()->currentIndex(), 6) << "the edited former in colour 7";
  const QImage shot = dlg->grab().toImage();
  ASSERT_FALSE(shot.isNull());
  // The section is drawn on the canvas: some of its pixels are neither white nor grey.
  const QImage canvas = dlg->GetCanvas()->grab().toImage();
  // Looking at every second row and column checks about a quarter of the pixels. The limit of 50
  // is low, so the result does not depend on exact line drawing.
  int drawn = 0;
  for (int y = 0; y < canvas.height(); y += 2)
    for (int x = 0; x < canvas.width(); x += 2) drawn += canvas.pixel(x, y) != qRgb(255, 255, 255);
  EXPECT_GT(drawn, 50);
  // Saving does not create folders, so the target folder is made first; an existing one does no
  // harm.
  QDir().mkpath("screenshots");
  EXPECT_TRUE(shot.save("screenshots/DialEditOrdinata.png"));
}

}  // namespace
