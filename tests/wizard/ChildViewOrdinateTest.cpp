// The former editing canvas as a widget: its settings flag, the mouse binding of a handle drag
// and the picture of a section with its handles.
#include "wizard/ChildViewOrdinate.h"

#include <gtest/gtest.h>

#include <QSignalSpy>
#include <QTest>
#include <cmath>

#include "drawing/model/EntityKinds.h"
#include "shell/IniFile.h"
#include "support/GoldenImage.h"
#include "support/ProjectTestSupport.h"

namespace {

// Runs the former canvas over an unpacked sample project whose outlines, formers and control lines
// have been drawn. A drag travels from viewport pixels through the canvas's edit object into the
// project's former, and comes back as a signal with the former's index. The canvas shows the
// project's drawing when it is given no document of its own, or a separate section drawing when it
// is. The settings case needs no project, only the canvas's construction and destruction.
class ChildViewOrdinateTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_pProject = std::make_unique<CProgetto>(1, UnpackSampleProject());
    ASSERT_EQ(m_pProject->CreaCurveRenderedOutlines(1), 1);
    ASSERT_EQ(m_pProject->RedrawFormers(1, -1), 1);
    m_pProject->m_Ordinate.DrawControlLines();
    m_pProject->ResetUndo(10);
  }

  // The canvas receives plain pointers to the project and to own, so both must outlive it; the
  // picture test declares its section before the canvas for that reason. Passing null for own
  // leaves the project's drawing on show.
  std::unique_ptr<CChildViewOrdinate> ShownCanvas(CDocCadData* own) {
    auto v = std::make_unique<CChildViewOrdinate>();
    v->resize(400, 300);
    v->SetProject(m_pProject.get());
    v->SetOwnDocument(own);
    // Off so that nothing that follows the mouse gets into the picture; the drag test switches it
    // on when it needs the tip labels.
    v->m_bShowCrosshair = false;
    v->show();
    v->ZoomCanvasExtents();
    v->Reset(true, true, false);
    return v;
  }

  std::unique_ptr<CProgetto> m_pProject;
};

TEST_F(ChildViewOrdinateTest, DraggingPreviewFlagIsReadAndWrittenBack) {
  // False comes first because the default is true: each round expects the opposite of what it is
  // about to store.
  for (const bool flag : {false, true}) {
    {
      CChildViewOrdinate v;
      EXPECT_EQ(v.GetDraggingPreview(), !flag) << "the default, then the value stored last";
      v.SetDraggingPreview(flag);
    }
    EXPECT_EQ(CIniFile().GetInt("ChildViewOrdinate", "DRAGGING_PREVIEW", -1), flag ? 1 : 0);
  }
}

TEST_F(ChildViewOrdinateTest, MouseClicksPickAndApplyAStationHandle) {
  auto v = ShownCanvas(nullptr);
  v->grab();  // a paint: the mapping is set and the handles are drawn
  QSignalSpy changed(v.get(), &CChildViewOrdinate::formerChanged);
  QSignalSpy idle(v.get(), &CChildViewOrdinate::canvasIdle);
  const COrdinata& f = *m_pProject->m_Ordinate.GetAt(5);
  const CCadEntity* handle = nullptr;
  CRBKCurves& drawing = *v->GetDrawingDocument()->m_pDrawing;
  // Handles are ordinary point entities in the drawing, told apart by their owner's Id and their
  // role, so both tags have to match.
  for (int i = 0; i < drawing.GetSize() && !handle; ++i) {
    const CCadEntity* e = drawing.GetAt(i);
    if (e->GetType() == KIND_POINT && e->m_nTagOwner == f.Id && e->m_nTagRole == kHandleStationSide)
      handle = e;
  }
  ASSERT_NE(handle, nullptr);
  CPointList grips;
  handle->GetGrips(grips, 1);
  const CPoint2D at = *grips.GetAt(0);
  // The mapping gives pixels on the whole canvas; taking off the scroll position turns them into
  // the viewport pixels that mouse events use.
  const auto pixel = [&](CPoint2D p) {
    return QPoint(v->GetMapping().ToPixelX(p.x), v->GetMapping().ToPixelY(p.y)) - v->GetScrollPosition();
  };
  QTest::mouseMove(v->viewport(), pixel(at));
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, pixel(at));
  ASSERT_EQ(v->GetEdit().GetCommand(), COrdinateEdit::CMD_HANDLE_PICKED);
  // Copied by value, because f refers to the live former that the second click changes.
  const double before = f.PosPerc;
  v->m_bShowCrosshair = true;  // the tip labels follow the crosshair flag
  const CPoint2D to(at.x - 5.0, at.y);
  QTest::mouseMove(v->viewport(), pixel(to));
  // The text counts formers from 1, so index 5 reads as #6, while the signal below carries the
  // index itself.
  EXPECT_EQ(v->GetTipText().rfind("Former #6: Position = ", 0), 0u) << v->GetTipText();
  ASSERT_EQ(v->GetTipLabels().size(), 1u);
  QTest::mouseClick(v->viewport(), Qt::LeftButton, Qt::NoModifier, pixel(to));
  ASSERT_EQ(changed.count(), 1);
  EXPECT_EQ(changed[0][0].toInt(), 5);
  EXPECT_EQ(v->GetNotifiedIndex(), 5);
  EXPECT_GE(idle.count(), 1);
  // PosPerc is a share of the length, so multiplying by LunghezzaMM compares millimetres. The drag
  // passes through whole pixels, hence a tolerance of one pixel's width.
  EXPECT_NEAR(m_pProject->m_Ordinate.GetAt(5)->PosPerc * m_pProject->LunghezzaMM,
              before * m_pProject->LunghezzaMM - 5.0, std::fabs(v->GetMapping().PixelsToLengthX(1)))
      << "within one pixel";
}

TEST_F(ChildViewOrdinateTest, SectionWithItsHandlesMatchesTheReviewedPicture) {
  COrdinata& f = *m_pProject->m_Ordinate.GetAt(0);
  // The shape values are set before the spline is built and the former redrawn, so that the
  // section drawn afterwards shows them.
  f.TipoRound0 = kRoundCustom;
  f.SlantAngle = 8.0;
  ASSERT_EQ(f.MakeUpperSplineFromShape(3), 1);
  ASSERT_EQ(m_pProject->RedrawFormers(1, 0), 1);
  CDocCadData section;
  section.AttachDrawing(std::string(), nullptr);
  f.DrawOnProjectDrawing(*section.m_pDrawing, 0, true, true, false);
  f.DrawControlPoints(&section);
  auto v = ShownCanvas(&section);
  v->SetDefaultStatusText(64425);
  v->Reset(false, true, false);
  EXPECT_EQ(v->GetStatusText(),
            "Adjust the shape of the Former, then press 'Close', or go to edit an other former");
  const QImage picture = v->grab().toImage().convertToFormat(QImage::Format_RGB32);
  ExpectMatchesGolden(picture, "wizard_former_section_handles");
}

}  // namespace
