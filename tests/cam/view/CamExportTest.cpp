// The CAM view's export commands: the dialogs they run, what they hand on, and their guards.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLineEdit>
#include <filesystem>

#include "cam/document/DocCamData.h"
#include "cam/toolpaths/gui/ExportToolpaths3DDxfDlg.h"
#include "cam/toolpaths/gui/SaveToolpathsDlg.h"
#include "cam/toolpaths/gui/SimulateToolpathsDlg.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "platform/MessageRecorder.h"
#include "shell/DiagLog.h"
#include "shell/Globals.h"
#include "shell/SeException.h"
#include "support/TestSupport.h"
#include "ui/ContextHelp.h"

namespace {

// A new 300 x 200 mm CAM project without toolpaths, a view on it and the shipped description.
struct CamExportFixture {
  CamExportFixture() : saved{g_strAppDataFolder, g_strPostProcessorFolder} {
    g_strAppDataFolder = dir.File("app/");
    g_strPostProcessorFolder = dir.File("PostProcessor/");
    std::filesystem::create_directories(g_strAppDataFolder);
    std::filesystem::create_directories(g_strPostProcessorFolder);
    std::filesystem::copy_file(testsupport::InstallFolder() + "InstPostProcessor/gcode_arc_mm.con",
                               g_strPostProcessorFolder + "gcode_arc_mm.con");
    doc.NewProject(SCamJob());
    view = std::make_unique<CViewCam>(&doc, SViewEnvironment());
    view->SetClientSize(800, 600);
    view->OnInitialUpdate();
    view->OnZoomExtents();
  }
  ~CamExportFixture() {
    view.reset();
    g_strAppDataFolder = saved[0];
    g_strPostProcessorFolder = saved[1];
  }
  // Types the path into the dialog's output edit and presses OK.
  static int AcceptWithOutput(QDialog& dialog, const std::string& path) {
    dialog.show();
    auto* edit = qobject_cast<QLineEdit*>(FindControl(&dialog, CToolpathExportDlg::IDC_OUTPUT));
    edit->setText(QString::fromStdString(path));
    emit edit->textEdited(edit->text());
    dialog.accept();
    return dialog.result();
  }

  testsupport::ScratchFolder dir;
  std::array<std::string, 2> saved;
  platform::ScopedMessageRecorder messages;
  CDocCam doc;
  std::unique_ptr<CViewCam> view;
};

}  // namespace

TEST(CamExport, MachiningCodeRunsDialog535ThenWritesTheFile) {
  CamExportFixture f;
  const std::string out = f.dir.File("job.nc");
  std::string title;
  f.view->m_fnRunExportDialog = [&](QDialog& dialog) {
    title = dialog.windowTitle().toStdString();
    return CamExportFixture::AcceptWithOutput(dialog, out);
  };
  f.view->ExportToolpathToGCode();
  EXPECT_EQ(title, "Save Toolpaths");
  ASSERT_TRUE(testsupport::Exists(out));
  // No toolpath taken: the program holds only the END block.
  EXPECT_NE(testsupport::ReadText(out).find("M30"), std::string::npos);
  ASSERT_EQ(f.messages.messages.size(), 1u);
  EXPECT_EQ(f.messages.messages[0].text, "File '" + out + "' created succesfully");
}

TEST(CamExport, CancelExportsNothing) {
  CamExportFixture f;
  int runs = 0;
  f.view->m_fnRunExportDialog = [&](QDialog&) {
    ++runs;
    return int(QDialog::Rejected);
  };
  f.view->ExportToolpathToGCode();
  f.view->ExportToolpathTo3dDXF();
  f.view->SimulateToolpaths();
  EXPECT_EQ(runs, 3);
  EXPECT_TRUE(f.messages.messages.empty());
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(f.dir.Path()), {}), 2);
}

TEST(CamExport, DxfRunsDialog533ThenWritesTheFile) {
  CamExportFixture f;
  const std::string out = f.dir.File("moves.dxf");
  f.view->m_fnRunExportDialog = [&](QDialog& dialog) { return CamExportFixture::AcceptWithOutput(dialog, out); };
  f.view->ExportToolpathTo3dDXF();
  ASSERT_TRUE(testsupport::Exists(out));
  EXPECT_NE(testsupport::ReadText(out).find("EOF"), std::string::npos);
  ASSERT_EQ(f.messages.messages.size(), 1u);
  EXPECT_EQ(f.messages.messages[0].text, "File '" + out + "' created succesfully");
}

TEST(CamExport, SimulationDialogGetsTheAreasOfTheView) {
  CamExportFixture f;
  double documentArea = 0.0, visibleArea = 0.0;
  int canShowVisible = -1, inches = -1;
  f.view->m_fnRunExportDialog = [&](QDialog& dialog) {
    auto& d = dynamic_cast<CSimulateToolpathsDlg&>(dialog);
    documentArea = d.m_dDocumentArea;
    visibleArea = d.m_dVisibleArea;
    canShowVisible = d.m_bCanShowOnlyVisible;
    inches = d.m_bInches;
    return int(QDialog::Rejected);
  };
  // The whole stock is in view: only the whole can be simulated.
  f.view->SimulateToolpaths();
  EXPECT_NEAR(documentArea, 300.0 * 200.0, 1e-6);
  EXPECT_NEAR(visibleArea, documentArea, 1e-6);
  EXPECT_EQ(canShowVisible, 0);
  EXPECT_EQ(inches, 0);
  // Zoomed onto a 100 x 50 part of it.
  CExtents2D part;
  part.left = 10, part.bottom = 10, part.right = 110, part.top = 60;
  f.view->ZoomToRect(part);
  f.view->SimulateToolpaths();
  EXPECT_EQ(canShowVisible, 1);
  EXPECT_LT(visibleArea, documentArea / 2);
  EXPECT_GE(visibleArea, 100.0 * 50.0 - 1e-6);
  // The document's own view hook is back as it was.
  EXPECT_FALSE(f.doc.GetData()->m_fnViewRect);
}

TEST(CamExport, AFaultInsideAnExportGoesToTheRecovery) {
  CamExportFixture f;
  CDiagLog::m_tLastReport = 0;
  f.view->m_nCommand = 5;
  f.view->m_fnRunExportDialog = [](QDialog&) -> int { throw CSeException(kExceptionAccessViolation, nullptr); };
  f.view->ExportToolpathToGCode();
  EXPECT_EQ(f.view->m_nCommand, 0);
  int shown = 0;
  for (const auto& m : f.messages.messages) shown += m.text.find("execution problem") != std::string::npos;
  EXPECT_EQ(shown, 1);
}
