// Page 3 of the wizard on the sample project: imports and export of outline files, the changed
// mark, the outline editing dialog, the slider, the trace and the check of crossing side outlines.
#include "wizard/ProgettoPageOutlines.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QPushButton>
#include <QSlider>
#include <QTimer>
#include <algorithm>
#include <filesystem>

#include "drawing/geometry/GripDrag.h"
#include "drawing/model/EntityData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "shell/FolderFunctions.h"
#include "support/ProjectTestSupport.h"
#include "wizard/ChildCadViewer.h"
#include "wizard/OutlineEditorDlg.h"
#include "wizard/ProgettoSheet.h"

namespace {

// The fit points of every live spline of the layer, in drawing order.
std::vector<CPoint2D> OutlinePoints(const CRBKCurves& d, const char* layer) {
  std::vector<CPoint2D> out;
  // The points of all splines are joined without a mark between them, so callers compare counts
  // and positions, not how the points are split among splines.
  for (const CCadEntity* e : LiveOn(d, layer, KIND_SPLINE))
    for (int i = 0; i < e->GetSplineData()->points.GetSize(); ++i)
      out.push_back(*e->GetSplineData()->points.GetAt(i));
  return out;
}

// Looks for the whole line anywhere in the global trace, so it tells that a call was traced at
// some time, not when or how often.
bool Traced(const std::string& line) {
  return std::find(g_TraceList.begin(), g_TraceList.end(), line) != g_TraceList.end();
}

// Opens the sample project in a shown sheet standing on the outlines page. The outline files the
// tests read and write go into a template folder of the test's own.
class ProgettoPageOutlinesTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(1, UnpackSampleProject());
    m_sheet = std::make_unique<CProgettoSheet>(*m_project);
    m_sheet->Start();
    m_sheet->show();
    m_sheet->SetActivePage(kPageOutlines);
    m_page = dynamic_cast<CProgettoPageOutlines*>(m_sheet->GetActivePage());
    // A failure here makes gtest skip the test body, so the tests can use m_page unchecked.
    ASSERT_NE(m_page, nullptr);
  }
  // The sheet refers to the project and is therefore destroyed before it.
  void TearDown() override {
    m_sheet.reset();
    m_project.reset();
    ProjectTest::TearDown();
  }
  CRBKCurves& Drawing() { return m_project->m_pDocCadData->GetDrawing(); }
  // An outline file holding the project layers but `drop`.
  std::string WriteOutlineFile(const std::string& name, const std::string& drop) {
    const std::string path = m_templates.File(name);
    CDocCadData model;
    // Must come before the loop, which reaches the layer table through the model's drawing.
    model.AttachDrawing(std::string(), nullptr);
    for (const ProjectLayerDef& def : kProjectLayers)
      if (def.name != drop) model.m_pDrawing->GetLayerTable()->AddCopy(CLayer(def.name), false);
    // The file holds layers but no outlines. That is enough for the refusal test, where one
    // missing layer name decides.
    EXPECT_EQ(model.Save(path, false), 1);
    return path;
  }

  std::unique_ptr<CProgetto> m_project;
  std::unique_ptr<CProgettoSheet> m_sheet;
  CProgettoPageOutlines* m_page = nullptr;
};

TEST_F(ProgettoPageOutlinesTest, ACancelledFileDialogChangesNothing) {
  const std::vector<CPoint2D> before = OutlinePoints(Drawing(), kLayerSideUpper);
  // No file was queued, so each prompt counts as cancelled: it is recorded, but no import follows.
  m_page->Button(CProgettoPageOutlines::IDC_IMPORT_SIDE)->click();
  m_page->Button(CProgettoPageOutlines::IDC_IMPORT_BOTH)->click();
  ASSERT_EQ(m_messages.openPrompts.size(), 2u);
  EXPECT_EQ(m_messages.openPrompts[0].defaultName, m_templates.Path() + "*.qvo");
  EXPECT_EQ(m_messages.openPrompts[0].filter, "Outline file (*.qvo)|*.qvo||");
  EXPECT_EQ(m_page->IsChanged(), 0);
  EXPECT_EQ(OutlinePoints(Drawing(), kLayerSideUpper).size(), before.size());
}

TEST_F(ProgettoPageOutlinesTest, AFileWithoutTopLeftIsRefusedNamingItAndBothMarksThePageAnyway) {
  const std::string path = WriteOutlineFile("NoLeft.qvo", kLayerTopLeft);
  const std::vector<CPoint2D> side = OutlinePoints(Drawing(), kLayerSideUpper);
  const std::vector<CPoint2D> top = OutlinePoints(Drawing(), kLayerTopRight);
  m_messages.QueueOpenFile(path);
  m_page->OnImportSide();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "The file '" + path + "' is not a right outline template");
  EXPECT_EQ(m_messages.messages[0].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(m_page->IsChanged(), 0);
  m_messages.QueueOpenFile(path);
  m_page->OnImportBoth();
  // The count is a running total: one message from the side import above and two from Import Both.
  EXPECT_EQ(m_messages.messages.size(), 3u) << "side and top both refused";
  EXPECT_EQ(m_page->IsChanged(), 1) << "Import Both marks the page whatever the imports gave";
  const std::vector<CPoint2D> sideAfter = OutlinePoints(Drawing(), kLayerSideUpper);
  const std::vector<CPoint2D> topAfter = OutlinePoints(Drawing(), kLayerTopRight);
  ASSERT_EQ(sideAfter.size(), side.size());
  ASSERT_EQ(topAfter.size(), top.size());
  // Exact comparison, because a refused file must not even cause the present outlines to be fitted
  // again.
  for (size_t i = 0; i < side.size(); ++i) EXPECT_EQ(sideAfter[i].y, side[i].y);
  for (size_t i = 0; i < top.size(); ++i) EXPECT_EQ(topAfter[i].y, top[i].y);
}

TEST_F(ProgettoPageOutlinesTest, ExportThenImportGivesTheSameOutlineLayers) {
  // The outlines as the wizard's commit of the plan images fits them; an import fits them the same way.
  m_project->ComputeFullImageMM();
  // Fitted before the export because the import fits what it reads. Exporting unfitted outlines
  // would make the comparison below measure the fit instead of the round trip.
  ASSERT_EQ(m_project->FitSideOutlinesToImages(0), 1);
  ASSERT_EQ(m_project->FitTopOutlinesToImages(0), 1);
  const std::string path = m_templates.File("Sample.qvo");
  m_messages.QueueSaveFile(path);
  m_page->Button(CProgettoPageOutlines::IDC_EXPORT)->click();
  ASSERT_TRUE(testsupport::Exists(path));
  EXPECT_EQ(m_page->IsChanged(), 0) << "export leaves the mark alone";
  std::map<std::string, std::vector<CPoint2D>> exported;
  for (const char* layer : kOutlineLayers) exported[layer] = OutlinePoints(Drawing(), layer);
  // Change both views, then read them back from the file.
  MovePrimaryGrip(*LiveOn(Drawing(), kLayerSideUpper, KIND_SPLINE).at(0), 330, 520, 2);
  MovePrimaryGrip(*LiveOn(Drawing(), kLayerTopRight, KIND_SPLINE).at(0), 200, 80, 1);
  m_messages.QueueOpenFile(path);
  m_page->OnImportBoth();
  EXPECT_TRUE(m_messages.messages.empty());
  EXPECT_EQ(m_page->IsChanged(), 1);
  // The fit converges in passes: a second fit moves the points by some hundred-thousandths.
  for (const char* layer : kOutlineLayers) {
    const std::vector<CPoint2D> now = OutlinePoints(Drawing(), layer);
    // Sizes are asserted first, since the loop indexes both lists by the same number.
    ASSERT_EQ(now.size(), exported[layer].size()) << layer;
    for (size_t i = 0; i < now.size(); ++i) {
      EXPECT_NEAR(now[i].x, exported[layer][i].x, 1e-3) << layer << " " << i;
      EXPECT_NEAR(now[i].y, exported[layer][i].y, 1e-3) << layer << " " << i;
    }
  }
}

TEST_F(ProgettoPageOutlinesTest, TheEditorMarksThePageOnOkOnly) {
  // Cancel has to come first: the mark stays once OK has set it, so the other order could not show
  // that Cancel leaves it clear.
  for (const bool ok : {false, true}) {
    // Scheduled before the click, which blocks in the dialog's own event loop. The timer fires
    // inside that loop, when the editor is the active modal widget.
    QTimer::singleShot(0, [ok] {
      auto* dlg = qobject_cast<COutlineEditorDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(dlg, nullptr);
      if (ok)
        dlg->accept();
      else
        dlg->reject();
    });
    m_page->Button(CProgettoPageOutlines::IDC_EDIT)->click();
    EXPECT_EQ(m_page->IsChanged(), ok ? 1 : 0);
  }
}

TEST_F(ProgettoPageOutlinesTest, TheSliderNeedsPlanImagesAndEveryOverrideIsTraced) {
  // The project has no plan picture behind the outlines yet, so there is nothing to fade and the
  // slider is hidden.
  EXPECT_FALSE(m_page->GetSlider()->isVisible());
  EXPECT_EQ(m_page->GetPreview()->m_pDocument, m_project->m_pDocCadData.get());
  EXPECT_TRUE(Traced("CProgettoPageOutlines::OnInitDialog()"));
  EXPECT_TRUE(Traced("CProgettoPageOutlines::OnSetActive()"));
  // The page is left and entered again around the new background: leaving traces OnKillActive, and
  // entering is when the slider's visibility is decided.
  m_sheet->SetActivePage(kPageGeneral);
  EXPECT_TRUE(Traced("CProgettoPageOutlines::OnKillActive()"));
  ASSERT_EQ(m_project->SetFullViewBackground(), 1);
  m_sheet->SetActivePage(kPageOutlines);
  EXPECT_TRUE(m_page->GetSlider()->isVisible());
  EXPECT_EQ(m_page->GetSlider()->value(), 128);
  // Moving the slider has to reach the preview at once, through the change signal and without
  // another page change.
  m_page->GetSlider()->setValue(40);
  EXPECT_EQ(m_page->GetPreview()->m_nFade, 40);
  m_page->OnWizardBack();
  EXPECT_TRUE(Traced("CProgettoPageOutlines::OnWizardBack()"));
  EXPECT_EQ(m_sheet->GetActiveIndex(), kPagePlanImages);
}

TEST_F(ProgettoPageOutlinesTest, NextWithCrossingSideOutlinesStaysWithTheCount) {
  // SIDE_LOWER's middle point raised above SIDE_UPPER: the contours cross twice.
  MovePrimaryGrip(*LiveOn(Drawing(), kLayerSideLower, KIND_SPLINE).at(0), 380, 560, 2);
  m_page->OnWizardNext();
  EXPECT_TRUE(Traced("CProgettoPageOutlines::OnWizardNext()"));
  // The crossing check vetoes the page change, so the wizard must still be here after Next.
  EXPECT_EQ(m_sheet->GetActiveIndex(), kPageOutlines);
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "The Upper and Lower contours of the side view are intersecting in 2 point(s).\nPlease fix this "
            "problem "
            "by the 'Edit actual outlines graphically'....");
}

}  // namespace

namespace {

TEST_F(ProgettoPageOutlinesTest, ScreenshotOfThePage) {
  ASSERT_EQ(m_project->SetFullViewBackground(), 1);
  m_sheet->resize(1000, 720);
  m_sheet->SetActivePage(kPageOutlines);
  QCoreApplication::processEvents();
  // Fitted once the resize has been processed, so the picture shows the outlines at the final
  // size.
  m_page->GetPreview()->FitToWindow();
  EXPECT_TRUE(m_sheet->grab().toImage().save(QDir::current().filePath("ProgettoPageOutlines106.png")));
  EXPECT_TRUE(m_page->GetSlider()->isVisible());
}

TEST_F(ProgettoPageOutlinesTest, TheShippedTemplatesAreOfferedAndEachImports) {
  // Start-up seeds the user's template folder from the install folder.
  ASSERT_TRUE(CopyFolderFiles("*.*", testsupport::InstallFolder() + "/InstOutlineTemplates",
                              m_templates.Path(), false));
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(m_templates.Path()))
    if (entry.path().extension() == ".qvo") names.push_back(entry.path().filename().string());
  // A directory is listed in no particular order, so the names are sorted before the comparison.
  std::sort(names.begin(), names.end());
  EXPECT_EQ(names, (std::vector<std::string>{"Glider.qvo", "Scale cabin.qvo", "Sport model.qvo"}));
  std::vector<std::vector<CPoint2D>> shapes;
  for (const std::string& name : names) {
    m_messages.QueueOpenFile(m_templates.File(name));
    m_page->OnImportBoth();
    EXPECT_TRUE(m_messages.messages.empty()) << name;
    // One prompt per import: shapes holds the imports already finished, and the one under way adds
    // 1.
    ASSERT_EQ(m_messages.openPrompts.size(), shapes.size() + 1);
    EXPECT_EQ(m_messages.openPrompts.back().defaultName, m_templates.Path() + "*.qvo");
    shapes.push_back(OutlinePoints(Drawing(), kLayerSideUpper));
    // Also makes sure that index 1, used in the comparisons at the end, exists.
    EXPECT_GE(shapes.back().size(), 4u) << name;
    // The left and right contours of the top view must match in their number of points after each
    // import.
    EXPECT_EQ(OutlinePoints(Drawing(), kLayerTopLeft).size(),
              OutlinePoints(Drawing(), kLayerTopRight).size());
  }
  ASSERT_EQ(shapes.size(), 3u);
  // Three different fuselages: their second fit points differ.
  EXPECT_NE(shapes[0][1].x, shapes[1][1].x);
  EXPECT_NE(shapes[1][1].x, shapes[2][1].x);
  EXPECT_NE(shapes[0][1].x, shapes[2][1].x);
}

TEST_F(ProgettoPageOutlinesTest, ANewProjectOpensPageThreeWithItsOutlinesFitted) {
  // Declared before its sheet, which refers to it, so it is destroyed after the sheet.
  CProgetto fresh(1, "");
  CProgettoSheet sheet(fresh);
  sheet.Start();
  sheet.resize(1000, 720);
  sheet.show();
  sheet.SetActivePage(kPageOutlines);
  QCoreApplication::processEvents();
  auto* page = dynamic_cast<CProgettoPageOutlines*>(sheet.GetActivePage());
  ASSERT_NE(page, nullptr);
  const CChildCadViewer& preview = *page->GetPreview();
  // Rules out a preview that has not been laid out yet, for which the size checks below would say
  // little.
  ASSERT_GT(preview.width(), 200);
  // Fitted: the whole window less the margins, whatever size the page had when it was made.
  EXPECT_EQ(preview.GetTotalSize().width(), preview.width() - 4);
  EXPECT_EQ(preview.GetTotalSize().height(),
            preview.height() - (preview.m_bShowHelpLine || preview.m_bShowCoordinates ? 20 : 4));
  QDir().mkpath("screenshots");
  EXPECT_TRUE(sheet.grab().save("screenshots/NewProjectPage3.png"));
}

}  // namespace
