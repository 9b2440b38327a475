// Helpers of the project tests: a fixture with message recorder, folders and the start-up point
// tolerance, and small drawing builders.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

#include "documents/DocCadData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/PointList.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkPrecision.h"
#include "platform/MessageRecorder.h"
#include "project/Progetto.h"
#include "project/ProjectLayers.h"
#include "shell/DataFolders.h"
#include "shell/Globals.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    CDocCadData::ResetOpenGuards();
    GkSetResolution(1e-6);
    GkSetToleranceFactor(10000.0);
    g_dDrawingTolerance = 0.02;
  }

 private:
  testsupport::PrecisionScope m_precision;
  testsupport::ScopedValue<double> m_drawingTolerance{g_dDrawingTolerance};

 protected:
  platform::ScopedMessageRecorder m_messages;
  testsupport::ScratchFolder m_temp, m_projects, m_templates, m_appData, m_raster;

 private:
  testsupport::ScopedValue<std::string> m_tempFolder{g_strTempProjectFolder, m_temp.Path()},
      m_projectsFolder{g_strProjectsFolder, m_projects.Path()},
      m_templatesFolder{g_strOutlineTemplatesFolder, m_templates.Path()},
      m_appDataFolder{g_strAppDataFolder, m_appData.Path()},
      m_rasterFolder{g_strRasterFolder, m_raster.Path()};
};

// The sample project of the install folder unpacked into the projects root as start-up does it;
// the name of its folder.
inline std::string UnpackSampleProject() {
  const std::string saved = g_strInstallFolder;
  g_strInstallFolder = testsupport::InstallFolder();
  UnpackSampleProjects();
  g_strInstallFolder = saved;
  return "SportModel";
}

// Empties the sample's fairing and slot lists, for tests that place items of their own.
inline void ClearSampleItems(CProgetto& project) {
  project.m_WingFairings.RemoveAll();
  project.m_RudderFairings.RemoveAll();
  project.m_WingSlots.RemoveAll();
  project.m_RudderSlots.RemoveAll();
}

// The sample's items rebuilt and drawn as the wizard's commit of its pages does after the formers:
// the canopy slots, then the fairings and slots (the rudder fairing's automatic base included).
inline void CommitSampleItems(CProgetto& project) {
  ASSERT_EQ(project.BuildModelUpToStage(0), 1);
  ASSERT_EQ(project.m_CanopySlots.ComputeAndDraw(project, 0), 1);
  ASSERT_EQ(project.m_WingFairings.RebuildAndDraw(project, 0), 1);
  ASSERT_EQ(project.m_RudderFairings.RebuildAndDraw(project, 0), 1);
  ASSERT_EQ(project.m_WingSlots.RebuildAndDraw(project, 0), 1);
  ASSERT_EQ(project.m_RudderSlots.RebuildAndDraw(project, 0), 1);
}

// The live entities of a layer of one kind (-1: any kind), in drawing order.
inline std::vector<CCadEntity*> LiveOn(const CRBKCurves& d, const std::string& layer, int kind = -1) {
  std::vector<CCadEntity*> out;
  const int index = FindLayer(d, layer);
  for (int i = 0; i < d.GetSize(); ++i) {
    CCadEntity* e = d.GetAt(i);
    if (!e->IsDeleted() && e->GetLayer() == index && (kind < 0 || e->GetType() == kind)) out.push_back(e);
  }
  return out;
}

inline CCadEntity& AddPointOn(CRBKCurves& d, const std::string& layer, double x, double y) {
  CCadEntity& e = *d.AddNew(nullptr);
  e.SetPoint(x, y, 0, 0, 5.0, std::string(), 0.0);
  e.SetLayer(static_cast<int16_t>(FindLayer(d, layer)));
  return e;
}

inline CCadEntity& AddSplineOn(CRBKCurves& d, const std::string& layer, std::initializer_list<CPoint2D> pts) {
  CPointList list;
  for (const CPoint2D& p : pts) list.AddXY(p.x, p.y, 1);
  CCadEntity& e = *d.AddNew(nullptr);
  EXPECT_TRUE(e.SetFitSpline(&list));
  e.SetLayer(static_cast<int16_t>(FindLayer(d, layer)));
  return e;
}

// A drawing with layer "0" and the eleven project layers.
inline std::unique_ptr<CRBKCurves> ProjectDrawing() {
  auto d = std::make_unique<CRBKCurves>();
  CProgetto::CreateProjectLayers(d.get());
  return d;
}
