// The CAM view's export commands: the dialogs they run, what they hand on, and their guards.
#include <gtest/gtest.h>

#include <QDialog>
#include <QDir>
#include <QImage>
#include <QLineEdit>
#include <algorithm>
#include <array>
#include <cstring>
#include <filesystem>

#include "cad/view/PaintCache.h"
#include "cam/toolpaths/BridgePlacement.h"
#include "cam/toolpaths/Toolpath.h"
#include "documents/DocCadData.h"
#include "documents/DxfExport.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RenderContext.h"
#include "platform/Processes.h"
#include "support/ToolpathFixture.h"

#include "cam/document/DocCamData.h"
#include "cam/toolpaths/gui/ExportToolpaths3DDxfDlg.h"
#include "cam/toolpaths/gui/SaveToolpathsDlg.h"
#include "cam/toolpaths/gui/SimulateToolpathsDlg.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "platform/CLocale.h"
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
  // No toolpath taken: no file holding only the END block, and a warning.
  EXPECT_FALSE(testsupport::Exists(out));
  ASSERT_EQ(f.messages.messages.size(), 1u);
  EXPECT_EQ(f.messages.messages[0].text,
            "No part of the chosen toolpaths can be cut: the file '" + out + "' was not created.");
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
  f.view->m_fnRunExportDialog = [&](QDialog& dialog) {
    return CamExportFixture::AcceptWithOutput(dialog, out);
  };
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
  f.view->m_fnRunExportDialog = [](QDialog&) -> int {
    throw CSeException(kExceptionAccessViolation, nullptr);
  };
  f.view->ExportToolpathToGCode();
  EXPECT_EQ(f.view->m_nCommand, 0);
  int shown = 0;
  for (const auto& m : f.messages.messages) shown += m.text.find("execution problem") != std::string::npos;
  EXPECT_EQ(shown, 1);
}

namespace {

// The simulator's hand-off recorded instead of started.
struct RecordingViewer : platform::IViewerHandOff {
  bool Run3DViewer(platform::CMemoryFile& file, const std::string& mapping,
                   const std::string& program) override {
    bytes = file.GetData();
    mappingName = mapping;
    programName = program;
    return true;
  }
  std::vector<uint8_t> bytes;
  std::string mappingName, programName;
};

void SaveShot(QWidget& widget, const char* name) {
  QDir().mkpath("screenshots");
  EXPECT_TRUE(widget.grab().save(QString("screenshots/") + name));
}

}  // namespace

// As a new user would: a new project, two outlines pasted from a DXF drawing, a profile with
// bridges around them, then machining code, a 3D DXF and a simulation package.
TEST(CamExport, ANewProjectFromAPastedDxfToCodeDxfAndSimulation) {
  CamExportFixture f;
  // The outlines as another program wrote them: a DXF read into a CAD model and copied.
  CDocCadData source;
  source.AttachDrawing(std::string(), nullptr);
  for (const auto& outline : {Poly({{40, 40}, {120, 40}, {120, 100}, {40, 100}, {40, 40}}),
                              Poly({{170, 60}, {250, 60}, {250, 140}, {170, 140}, {170, 60}})})
    source.m_pDrawing->AddCopy(*outline, nullptr, 0);
  CRenderContext ctx;
  ctx.SetDrawingTables(*source.m_pDrawing, nullptr, nullptr, nullptr);
  const std::string dxf = f.dir.File("outlines.dxf");
  ASSERT_TRUE(ExportDrawingToDxf(*source.m_pDrawing, dxf, ctx));
  CDocCadData opened;
  opened.AttachDrawing(std::string(), nullptr);
  ASSERT_TRUE(opened.ImportDxf(dxf, true));
  opened.m_pDrawing->SelectAll(true, 0);
  ASSERT_TRUE(CDocCadData::WriteExchangeFile(*opened.m_pDrawing, CPoint2D(0, 0), 0));
  ASSERT_TRUE(f.view->ClipboardMapFileToCurveDin());
  f.view->PasteDragDrawing();
  CRBKCurves& drawing = f.doc.GetData()->GetDrawing();
  // The closed outlines arrive as polylines; each becomes a region, as the region command makes it.
  std::vector<int32_t> outlines;
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (drawing.GetAt(i)->GetType() == KIND_POLYLINE) outlines.push_back(drawing.GetAt(i)->GetId());
  ASSERT_EQ(outlines.size(), 2u);
  std::vector<uint32_t> regions;
  for (int32_t id : outlines) {
    regions.push_back(uint32_t(Region(drawing, *drawing.FindById(id))->GetId()));
    drawing.RemoveById(id);
  }
  // Two bridges on each outline's bottom and right sides.
  for (uint32_t id : regions) {
    CCadEntity& region = *drawing.FindById(int32_t(id));
    const CExtents2D box = region.GetExtents();
    EXPECT_EQ(AddRegionBridge(region, CPoint2D((box.left + box.right) / 2, box.bottom), 5.0, 2.0), 1);
    EXPECT_EQ(AddRegionBridge(region, CPoint2D(box.right, (box.bottom + box.top) / 2), 5.0, 2.0), 1);
  }
  CToolpath* profile = AddSlotDrillProfile(f.doc.GetData()->m_Toolpaths, "Outline", 3, regions);
  // Safe and home Z 5 above the 20 mm stock, whose bottom face holds the origin; the tool's rates
  // set.
  profile->m_dSafeZ = profile->m_dHomeZ = 25;
  profile->m_MainTool.m_dFeedRate = 20;
  profile->m_MainTool.m_dPlungeRate = 5;
  const int position = f.doc.GetData()->m_Toolpaths.GetSize() - 1;
  ASSERT_EQ(f.doc.GetData()->m_Toolpaths.GetAt(position), profile);
  f.view->m_fnGetSelectedToolpath = [position](bool) { return position; };
  // The job as the print to an image shows it: the stock, the outlines and the profile.
  CCadEntity* area = nullptr;
  for (int i = 0; i < drawing.GetSize() && !area; ++i)
    if (drawing.GetAt(i)->GetType() == KIND_PRINT_AREA) area = drawing.GetAt(i);
  ASSERT_NE(area, nullptr);
  CPrintSheetData& sheet = *area->GetPrintSheet();
  sheet.m_bFitToDrawing = 0;
  sheet.m_ptCenter = CPoint2D(150, 100);
  sheet.m_dAreaWidth = 320;
  sheet.m_dAreaHeight = 220;
  sheet.m_bPrintToRaster = 1;
  sheet.m_nRasterResolution = 72;
  sheet.m_strRasterType = "png";
  QDir().mkpath("screenshots");
  const std::string shot = QDir::current().filePath("screenshots/job_0_cam_drawing.png").toStdString();
  f.messages.QueueSaveFile(shot);
  f.view->m_nPrintAreaId = area->GetId();
  f.view->OnFilePrint();
  EXPECT_TRUE(testsupport::Exists(shot));

  // Machining code of the selected toolpath.
  const std::string code = f.dir.File("outline.nc");
  f.view->m_fnRunExportDialog = [&](QDialog& dialog) {
    dialog.show();
    FindControl(&dialog, CToolpathExportDlg::IDC_SELECTED)->setProperty("checked", true);
    SaveShot(dialog, "job_1_save_toolpaths_535.png");
    return CamExportFixture::AcceptWithOutput(dialog, code);
  };
  f.view->ExportToolpathToGCode();
  const std::string program = testsupport::ReadText(code);
  EXPECT_NE(program.find("G01"), std::string::npos);
  EXPECT_NE(program.find("(TOOL "), std::string::npos);
  EXPECT_NE(program.find("M30"), std::string::npos);

  // The profile as the view shows it: its bridges marked on the outlines and the tool's bands
  // of the selected toolpath in the working colour.
  f.view->m_ScreenContext.m_bShowBridges = true;
  f.view->m_bActive = 1;
  f.view->OnPaint();
  const QImage& window = f.view->GetWindowImage();
  const auto count = [&window](int colour) {
    const QRgb rgb = viewpaint::ToQColor(static_cast<uint32_t>(colour)).rgb() & 0xFFFFFF;
    int n = 0;
    for (int y = 0; y < window.height(); ++y)
      for (int x = 0; x < window.width(); ++x) n += (window.pixel(x, y) & 0xFFFFFF) == rgb;
    return n;
  };
  EXPECT_GT(count(g_Options.m_crCamWorkingToolpathSel), 1000);
  // Four bridge marks of at least a 2 x 2 pixel square each.
  EXPECT_GE(count(g_Options.m_crCamBridge), 4 * 4);
  EXPECT_TRUE(window.save("screenshots/job_0_cam_view.png"));

  // The moves as a 3D DXF, on the toolpath's own layer.
  const std::string moves = f.dir.File("outline_moves.dxf");
  f.view->m_fnRunExportDialog = [&](QDialog& dialog) {
    dialog.show();
    SaveShot(dialog, "job_2_export_3d_dxf_533.png");
    return CamExportFixture::AcceptWithOutput(dialog, moves);
  };
  f.view->ExportToolpathTo3dDXF();
  EXPECT_NE(testsupport::ReadText(moves).find("Id-" + std::to_string(profile->m_nId) + "_Outline"),
            std::string::npos);

  // The simulation package handed to the simulator.
  RecordingViewer viewer;
  platform::SetViewerHandOff(&viewer);
  f.view->m_fnRunExportDialog = [&](QDialog& dialog) {
    dialog.show();
    SaveShot(dialog, "job_3_simulate_toolpaths_536.png");
    dialog.accept();
    return dialog.result();
  };
  f.view->SimulateToolpaths();
  platform::SetViewerHandOff(nullptr);
  EXPECT_EQ(viewer.programName, "Ostrid.exe");
  EXPECT_EQ(viewer.mappingName, "ClipboardTessaroSim");
  ASSERT_GT(viewer.bytes.size(), 9u + 24u + 9u + 4u);
  EXPECT_EQ(std::string(viewer.bytes.begin(), viewer.bytes.begin() + 9), std::string("\x05\0\0\0v1.00", 9));
  uint32_t points = 0;
  std::memcpy(&points, viewer.bytes.data() + 9 + 24 + 9, 4);
  EXPECT_GT(points, 10u);
  // The two files were reported written, nothing else was shown.
  ASSERT_EQ(f.messages.messages.size(), 2u);
  EXPECT_EQ(f.messages.messages[0].text, "File '" + code + "' created succesfully");
  EXPECT_EQ(f.messages.messages[1].text, "File '" + moves + "' created succesfully");
}

namespace {

// A square profiled to a depth of 4 with the safe Z, the origin on the top face of a 20 mm stock,
// then the stock changed through Material setup (origin 0 on the bottom face, 1 on the top).
struct UnsafeJob : CamExportFixture {
  UnsafeJob(double thickness, int zOrigin, double safeZ) {
    doc.GetData()->m_Size.m_nOrigin += 9;
    CRBKCurves& drawing = doc.GetData()->GetDrawing();
    auto outline = Poly({{40, 40}, {120, 40}, {120, 100}, {40, 100}, {40, 40}});
    const auto region = static_cast<uint32_t>(Region(drawing, *outline)->GetId());
    AddSlotDrillProfile(doc.GetData()->m_Toolpaths, "Outline", 3, {region})->m_dSafeZ = safeZ;
    view->m_fnMaterialSetupDialog = [=](CViewCam::SMaterialSetup& setup) {
      setup.thickness = thickness;
      setup.zOrigin = zOrigin;
      return true;
    };
    view->OnMaterialSetup();
    messages.messages.clear();
  }
  // Runs the three exports, each dialog accepted with its own output; true for each export that
  // wrote or handed off something.
  std::array<bool, 3> ExportAll() {
    const std::string code = dir.File("job.nc"), moves = dir.File("job.dxf");
    view->m_fnRunExportDialog = [&](QDialog& dialog) { return AcceptWithOutput(dialog, code); };
    view->ExportToolpathToGCode();
    view->m_fnRunExportDialog = [&](QDialog& dialog) { return AcceptWithOutput(dialog, moves); };
    view->ExportToolpathTo3dDXF();
    RecordingViewer viewer;
    platform::SetViewerHandOff(&viewer);
    view->m_fnRunExportDialog = [](QDialog& dialog) {
      dialog.show();
      dialog.accept();
      return dialog.result();
    };
    view->SimulateToolpaths();
    platform::SetViewerHandOff(nullptr);
    const auto wrote = [](const std::string& path) {
      return testsupport::Exists(path) && !testsupport::ReadText(path).empty();
    };
    return {wrote(code), wrote(moves), !viewer.bytes.empty()};
  }
};

}  // namespace

TEST(CamExport, ASafeZBelowTheStockTopIsRefusedByEveryExport) {
  struct Case {
    const char* name;
    double thickness;
    int zOrigin;
    double safeZ;
  };
  for (const Case& c : {Case{"origin moved to the bottom", 20, 0, 5}, Case{"stock made thicker", 30, 0, 25},
                        Case{"a toolpath file's safe Z 0 on the top face", 20, 1, 0}}) {
    SCOPED_TRACE(c.name);
    UnsafeJob job(c.thickness, c.zOrigin, c.safeZ);
    EXPECT_EQ(job.ExportAll(), (std::array<bool, 3>{false, false, false}));
    ASSERT_EQ(job.messages.messages.size(), 3u);
    for (const auto& m : job.messages.messages) {
      EXPECT_NE(m.text.find("Nothing was written."), std::string::npos) << m.text;
      EXPECT_NE(m.text.find("\nOutline: safe Z " + platform::FormatC("%.1f", c.safeZ)), std::string::npos)
          << m.text;
      EXPECT_EQ(m.icon, platform::MsgIcon::Stop);
    }
  }
}

TEST(CamExport, AFinalDepthBelowTheStockBottomIsAskedByEveryExport) {
  for (const int answer : {platform::IDNO, platform::IDYES}) {
    SCOPED_TRACE(answer);
    // The stock made 3 mm thin under a cut 4 mm deep.
    UnsafeJob job(3, 1, 5);
    for (int i = 0; i < 3; ++i) job.messages.QueueAnswer(answer);
    const bool go = answer == platform::IDYES;
    EXPECT_EQ(job.ExportAll(), (std::array<bool, 3>{go, go, go}));
    ASSERT_EQ(job.messages.messages.size(), go ? 5u : 3u);
    for (size_t i = 0; i < 3; ++i) {
      const auto& m = job.messages.messages[go ? std::min<size_t>(2 * i, 4) : i];
      EXPECT_EQ(m.text,
                "These toolpaths cut deeper than the stock is thick (3.0):\nOutline: final depth 4.0"
                "\n\nDo you want to go on?");
      EXPECT_EQ(m.buttons, platform::MsgButtons::YesNo);
    }
  }
}
