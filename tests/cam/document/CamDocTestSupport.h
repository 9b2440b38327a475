// Helpers of the CAM document tests: a fixture that keeps the process-wide folders, tolerance and
// kernel precision, and a job with bridged regions, toolpaths of kinds 1 and 3 and a raster.
#pragma once

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>

#include <string>

#include "cam/document/DocCamData.h"
#include "documents/DocCadData.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CurveCamData.h"
#include "shell/Globals.h"
#include "support/TestSupport.h"
#include "support/ToolpathFixture.h"

class CamDocTest : public CamToleranceTest {
 protected:
  void SetUp() override {
    CamToleranceTest::SetUp();
    CDocCadData::ResetOpenGuards();
    m_oldTemp = g_strTempFolder;
    m_oldUserData = g_strUserDataFolder;
    m_oldTitle = g_strProgramTitle;
    g_strTempFolder = m_scratch.File("temp/");
    g_strUserDataFolder = m_scratch.File("data/");
    std::filesystem::create_directories(g_strTempFolder);
    std::filesystem::create_directories(g_strUserDataFolder);
    g_strProgramTitle = "Quorvel Mold 1.02";
  }
  void TearDown() override {
    g_strTempFolder = m_oldTemp;
    g_strUserDataFolder = m_oldUserData;
    g_strProgramTitle = m_oldTitle;
    CDocCadData::ResetOpenGuards();
    CamToleranceTest::TearDown();
  }
  std::string File(const std::string& name) const { return m_scratch.File(name); }

  testsupport::ScratchFolder m_scratch;

 private:
  std::string m_oldTemp, m_oldUserData, m_oldTitle;
};

inline CCadEntity& AddLine(CRBKCurves& d, double x1, double y1, double x2, double y2) {
  CCadEntity& e = *d.AddNew(nullptr);
  e.SetLinePath(x1, y1, x2, y2);
  e.m_nKind = KIND_LINE;
  return e;
}

// Files may not grow past `bytes` while the object lives: writes beyond fail (SIGXFSZ ignored).
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &m_saved);
    signal(SIGXFSZ, SIG_IGN);
    rlimit limit = m_saved;
    limit.rlim_cur = bytes;
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_saved); }
  FileSizeLimit(const FileSizeLimit&) = delete;
  FileSizeLimit& operator=(const FileSizeLimit&) = delete;

 private:
  rlimit m_saved{};
};

// A square outline of the side at (x, y) as a region with CAM data and two bridges.
inline CCadEntity* BridgedSquare(CRBKCurves& drawing, double x, double y, double side) {
  auto outline = Poly({{x, y}, {x + side, y}, {x + side, y + side}, {x, y + side}, {x, y}});
  CCadEntity* region = Region(drawing, *outline);
  region->GetCamData(true)->Bridges().Add(CPoint2D(x + side / 2, y), 3.0, 1.5, -1);
  region->GetCamData(true)->Bridges().Add(CPoint2D(x + side, y + side / 2), 3.0, 1.5, -1);
  return region;
}

// The stock (id 1), two bridged regions profiled (kind 1), a line machined along its vector
// (kind 3), a raster image placed fresh, a work area and a named view.
inline void BuildJob(CDocCamData& doc) {
  doc.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = doc.GetDrawing();
  auto stock = Poly({{0, 0}, {300, 0}, {300, 200}, {0, 200}, {0, 0}});
  Region(d, *stock);
  const CCadEntity* a = BridgedSquare(d, 20, 20, 50);
  const CCadEntity* b = BridgedSquare(d, 120, 40, 60);
  CCadEntity* line = &AddLine(d, 10, 150, 250, 170);
  line->GetCamData(true);
  CToolpath* profile = doc.m_Toolpaths.AddNew();
  profile->m_nKind = kToolpathProfiling;
  profile->m_strName = "Outer";
  profile->m_MainTool.m_nType = kToolSlotDrill;
  profile->m_MainTool.m_dDiameter = 6;
  profile->m_MainTool.m_dFluteLength = 20;
  profile->m_dFinalDepth = 5;
  profile->m_Items = {static_cast<uint32_t>(a->GetId()), static_cast<uint32_t>(b->GetId())};
  CToolpath* vector = doc.m_Toolpaths.AddNew();
  vector->m_nKind = kToolpathAlongVector;
  vector->m_strName = "Engrave";
  vector->m_MainTool.m_nType = kToolSlotDrill;
  vector->m_MainTool.m_dDiameter = 3;
  vector->m_MainTool.m_dFluteLength = 10;
  vector->m_dFinalDepth = 1;
  vector->m_Items = {static_cast<uint32_t>(line->GetId())};
  doc.m_Raster.m_strRasterFile = testsupport::DataPath("images/hopper.png");
  EXPECT_EQ(doc.LoadRaster(true), 1);
  doc.m_Raster.m_crTint = 0x00336699;
  doc.m_rcWorkArea.Set(-5, -6, 305, 207);
  doc.m_bFixedWorkArea = true;
  CExtents2D top;
  top.Set(1, 2, 3, 4);
  doc.m_Views.Add("Top", top);
  doc.m_Size.m_dThickness = 18;
  // Safe and home Z 5 above the stock's top (the origin lies on its bottom face).
  profile->m_dSafeZ = vector->m_dSafeZ = 23;
  profile->m_dHomeZ = vector->m_dHomeZ = 23;
  doc.ComputeToolpaths(false);
}
