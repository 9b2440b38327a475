// A machining job for the export tests: a 200 x 100 stock (entity 1) 18 thick, a 40 mm square
// region profiled with a 6 mm slot drill to 5 mm in two passes with pre-drilled plunges, and a
// second profiling toolpath of the same square with a long name.
#pragma once

#include <filesystem>
#include <string>

#include "CamDocTestSupport.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/Toolpath.h"

struct SimJob {
  CToolpath* first = nullptr;
  CToolpath* second = nullptr;
};

inline CCamTool JobTool(double diameter, double stepdown) {
  CCamTool tool;
  tool.m_nType = kToolSlotDrill;
  tool.m_dDiameter = diameter;
  tool.m_dFluteLength = 20;
  tool.m_dStepdown = stepdown;
  tool.m_nToolNumber = diameter < 5 ? 2 : 1;
  return tool;
}

// inch: the drawing's unit is the inch (the stock then 200 x 100 inches).
inline SimJob BuildSimJob(CDocCamData& doc, bool inch = false, int origin = 9) {
  doc.AttachDrawing(std::string(), nullptr);
  CRBKCurves& d = doc.GetDrawing();
  if (inch) d.SetUnits("inch", "in", 25.4);
  auto stock = Poly({{0, 0}, {200, 0}, {200, 100}, {0, 100}, {0, 0}});
  Region(d, *stock);
  auto outline = Poly({{80, 30}, {120, 30}, {120, 70}, {80, 70}, {80, 30}});
  const CCadEntity* square = Region(d, *outline);
  doc.m_Size.m_dThickness = 18;
  doc.m_Size.m_nOrigin = origin;
  SimJob job;
  for (CToolpath** slot : {&job.first, &job.second}) {
    CToolpath* t = doc.m_Toolpaths.AddNew();
    t->m_nKind = kToolpathProfiling;
    t->m_MainTool = JobTool(6, 2.5);
    t->m_dFinalDepth = 5;
    t->m_dSafeZ = 25.4;
    t->m_dHomeX = 25.4;
    t->m_dHomeY = 50.8;
    t->m_dHomeZ = 30;
    t->m_dTolerance = 0.02;
    t->m_Items = {static_cast<uint32_t>(square->GetId())};
    *slot = t;
  }
  job.first->m_strName = "a/b:c";
  job.first->m_nId = 12;
  job.first->m_bPreDrillPlunges = 1;
  job.first->m_PreDrillTool = JobTool(3, 10);
  job.second->m_strName = std::string(40, 'n');
  job.second->m_nId = 13;
  return job;
}
