// The 3D DXF export of toolpaths, read back with the DXF library's reader: a layer per toolpath
// with the cleaned and shortened names, moves in three dimensions at their depths, the choice of
// parts and toolpaths, inch documents and the messages.
#include <gtest/gtest.h>

#include "cam/toolpaths/MachiningCode.h"
#include "cam/toolpaths/Toolpath.h"

#include <filesystem>
#include <map>
#include <string>
#include <variant>
#include <vector>

#include "SimJobFixture.h"
#include "cam/document/ToolpathDxfExport.h"
#include "cam/document/ToolpathExportChoice.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "platform/StringTable.h"
#include "support/DxfTestSupport.h"

namespace {

// A DXF file as the reader gives it back: entities with their layer names.
struct ReadBack {
  dxftest::Drawing drawing;
  std::vector<dxftest::Entity> entities;
  std::map<uint32_t, std::string> layerNames;

  explicit ReadBack(const std::string& path) {
    EXPECT_EQ(DxfLoadFile(drawing.h, 0, path, nullptr), 1);
    entities = dxftest::Entities(drawing.h);
    for (const DxfLayerRec& layer : dxftest::Table<DxfLayerRec>(drawing.h)) layerNames[layer.id] = layer.name;
  }
  std::string LayerOf(const dxftest::Entity& e) const {
    const auto it = layerNames.find(e.header.layerId);
    return it == layerNames.end() ? std::string() : it->second;
  }
  int CountOn(const std::string& layer) const {
    int n = 0;
    for (const auto& e : entities) n += LayerOf(e) == layer;
    return n;
  }
};

class ToolpathDxfExport : public CamDocTest {
 protected:
  std::string Export(CDocCamData& doc, const CToolpathExportChoice& choice,
                     const std::string& name = "out.dxf") {
    const std::string path = File(name);
    platform::ScopedMessageRecorder recorder;
    EXPECT_EQ(ExportToolpathTo3dDxf(doc, path, choice), 1);
    EXPECT_GE(recorder.m_nWaitCount, 1);
    EXPECT_EQ(recorder.m_nWaitDepth, 0);
    if (!recorder.messages.empty()) {
      EXPECT_EQ(recorder.messages.back().text, "File '" + path + "' created succesfully");
      EXPECT_EQ(recorder.messages.back().icon, platform::MsgIcon::Information);
    }
    EXPECT_EQ(recorder.messages.size(), 1u);
    return path;
  }
  // The number of moves one toolpath computes on its own.
  static int MoveCount(CDocCamData& doc, const CToolpath& toolpath, bool preDrilling, bool main) {
    CRBKCurves out;
    EXPECT_TRUE(toolpath.ComputeToolpathGeometry(doc.GetDrawing(), out, 18, GetStockZOffset(doc), 0,
                                                 preDrilling, main));
    return out.GetSize();
  }
};

TEST_F(ToolpathDxfExport, EachToolpathLiesOnItsLayerInThreeDimensions) {
  CDocCamData doc;
  const SimJob job = BuildSimJob(doc);
  CToolpathExportChoice all;
  all.m_nWhich = CToolpathExportChoice::kAll;
  const ReadBack dxf(Export(doc, all));
  const std::string first = "Id-12_a_b_c", second = "Id-13_" + std::string(25, 'n');
  ASSERT_EQ(second.size(), 31u);
  EXPECT_EQ(dxf.CountOn(first), MoveCount(doc, *job.first, true, true));
  // The second toolpath follows on from the first: no home point of its own, but the climb, the
  // hop home and the descent to the home height.
  EXPECT_EQ(dxf.CountOn(second), MoveCount(doc, *job.second, true, true) + 2);
  EXPECT_EQ(dxf.entities.size(), static_cast<size_t>(dxf.CountOn(first) + dxf.CountOn(second)));

  // The first move is the home point: a vertical line at (1 in, 2 in) from and to the home height
  // (30 above the top face, the Z origin).
  const auto& home = std::get<DxfLine>(dxf.entities[0].body);
  EXPECT_EQ(dxf.entities[0].header.kind, DXF_ENT_LINE);
  for (const DxfPoint& p : {home.start, home.end}) {
    EXPECT_DOUBLE_EQ(p.x, 25.4);
    EXPECT_DOUBLE_EQ(p.y, 50.8);
    EXPECT_DOUBLE_EQ(p.z, 30.0);
  }
  // Plunges run from one depth to the other; the cuts of the two passes lie at -2.5 and -5.
  int plunges = 0;
  std::map<double, int> cutDepths;
  for (const auto& e : dxf.entities) {
    if (const auto* line = std::get_if<DxfLine>(&e.body)) {
      if (line->start.x == line->end.x && line->start.y == line->end.y && line->end.z < line->start.z)
        ++plunges;
    } else if (const auto* poly = std::get_if<DxfPolyline>(&e.body)) {
      ASSERT_GE(poly->nVertices, 2u);
      for (uint32_t k = 0; k < poly->nVertices; ++k) EXPECT_EQ(poly->vertices[k].z, poly->elevation);
      ++cutDepths[poly->elevation];
    }
  }
  EXPECT_GT(plunges, 4);
  ASSERT_EQ(cutDepths.size(), 2u);
  EXPECT_EQ(cutDepths.begin()->first, -5.0);
  EXPECT_EQ(cutDepths.rbegin()->first, -2.5);
}

TEST_F(ToolpathDxfExport, ChoicesSelectToolpathsAndParts) {
  CDocCamData doc;
  const SimJob job = BuildSimJob(doc);
  // Only the selected toolpath, main part only: no pre-drilling moves.
  CToolpathExportChoice main;
  main.m_nWhich = CToolpathExportChoice::kSelected;
  main.m_nSelectedId = 12;
  main.m_bPreDrilling = false;
  const ReadBack mainOnly(Export(doc, main, "main.dxf"));
  EXPECT_EQ(mainOnly.entities.size(), static_cast<size_t>(MoveCount(doc, *job.first, false, true)));
  CToolpathExportChoice both = main;
  both.m_bPreDrilling = true;
  const ReadBack withPreDrilling(Export(doc, both, "both.dxf"));
  EXPECT_GT(withPreDrilling.entities.size(), mainOnly.entities.size());
  EXPECT_EQ(withPreDrilling.entities.size(), static_cast<size_t>(MoveCount(doc, *job.first, true, true)));
  // Only enabled toolpaths; nothing taken writes an empty drawing and reports success.
  job.first->m_bEnabled = 0;
  CToolpathExportChoice enabled;
  const ReadBack second(Export(doc, enabled, "enabled.dxf"));
  EXPECT_EQ(second.CountOn("Id-12_a_b_c"), 0);
  EXPECT_EQ(second.entities.size(), static_cast<size_t>(MoveCount(doc, *job.second, true, true)));
  job.second->m_bEnabled = 0;
  const ReadBack none(Export(doc, enabled, "none.dxf"));
  EXPECT_TRUE(none.entities.empty());
}

TEST_F(ToolpathDxfExport, ToolpathsThatCannotBeComputedAddNothing) {
  CDocCamData doc;
  const SimJob job = BuildSimJob(doc);
  job.first->m_MainTool.m_dStepdown = 0;
  CRBKCurves moves;
  CToolpathExportChoice all;
  all.m_nWhich = CToolpathExportChoice::kAll;
  std::vector<SUncomputedPart> left;
  BuildToolpathDxfDrawing(doc, moves, all, &left);
  ASSERT_EQ(left.size(), 1u);
  EXPECT_EQ(left[0].toolpathName, job.first->m_strName);
  EXPECT_FALSE(left[0].preDrilling);
  EXPECT_EQ(left[0].reason, EToolpathPart::noTool);
  ASSERT_GT(moves.GetSize(), 0);
  // The second toolpath counts as the second one taken, but starts from its home point.
  EXPECT_EQ(moves.GetSize(), MoveCount(doc, *job.second, true, true));
  EXPECT_EQ(moves.GetAt(0)->GetType(), KIND_POINT);
}

TEST_F(ToolpathDxfExport, InchDocumentsWriteInches) {
  CDocCamData doc;
  const SimJob job = BuildSimJob(doc, true, 0);
  // Safe and home Z above the 18 inch stock, whose bottom face holds the origin.
  for (CToolpath* t : {job.first, job.second}) t->m_dSafeZ = t->m_dHomeZ = 19 * 25.4;
  CToolpathExportChoice first;
  first.m_nWhich = CToolpathExportChoice::kSelected;
  first.m_nSelectedId = 12;
  const ReadBack dxf(Export(doc, first));
  ASSERT_FALSE(dxf.entities.empty());
  const auto& home = std::get<DxfLine>(dxf.entities[0].body);
  EXPECT_NEAR(home.start.x, 1.0, 1e-12);
  EXPECT_NEAR(home.start.y, 2.0, 1e-12);
  // With the Z origin on the bottom face depths are heights above it: the last pass at
  // 18 - 5 mm in inches, written with six decimals.
  double lowest = 1e9;
  for (const auto& e : dxf.entities)
    if (const auto* poly = std::get_if<DxfPolyline>(&e.body)) lowest = std::min(lowest, poly->elevation);
  EXPECT_NEAR(lowest, 18 - 5 / 25.4, 5e-7);
}

TEST_F(ToolpathDxfExport, UnwritableFileIsReportedWithTheStopIcon) {
  CDocCamData doc;
  BuildSimJob(doc);
  const std::string path = File("missing/folder/out.dxf");
  platform::ScopedMessageRecorder recorder;
  EXPECT_EQ(ExportToolpathTo3dDxf(doc, path, CToolpathExportChoice()), 0);
  ASSERT_FALSE(recorder.messages.empty());
  EXPECT_EQ(recorder.messages.back().text, "Impossible to create file '" + path + "'");
  EXPECT_EQ(recorder.messages.back().icon, platform::MsgIcon::Stop);
  EXPECT_FALSE(std::filesystem::exists(path));
}

}  // namespace
