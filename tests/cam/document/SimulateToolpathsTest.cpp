// The simulation package of a CAM document: header, block grid, the chosen toolpaths' points and
// frames, the molding by the main tools only, the visible part of the stock.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "SimJobFixture.h"
#include "cam/document/SimulateToolpaths.h"
#include "cam/toolpaths/SimPackage.h"
#include "platform/MessageRecorder.h"

namespace {

class SimulateToolpaths : public CamDocTest {
 protected:
  // The grid's heights: how many nodes lie below the top, and the lowest height.
  static std::pair<int, float> Carved(const CMoldedBlock& block) {
    int n = 0;
    float lowest = 1e30f, h = 0;
    for (int j = 0; j < block.GetRows(); ++j) {
      for (int i = 0; i < block.GetColumns(); ++i) {
        EXPECT_TRUE(block.GetHeight(i, j, &h));
        n += h < block.GetThickness();
        lowest = std::min(lowest, h);
      }
    }
    return {n, lowest};
  }
  static CSimulationChoice Choice(int which, bool preDrilling, bool main) {
    CSimulationChoice c;
    c.m_nWhich = which;
    c.m_nSelectedId = 12;
    c.m_bPreDrilling = preDrilling;
    c.m_bMain = main;
    return c;
  }
};

TEST_F(SimulateToolpaths, HeaderAndBlockCoverTheStock) {
  CDocCamData doc;
  BuildSimJob(doc);
  platform::ScopedMessageRecorder recorder;
  CSimPackage package;
  // Nothing selected: no toolpath, no points, no frames; the block is the untouched stock.
  CSimulationChoice none = Choice(CToolpathExportChoice::kSelected, true, true);
  none.m_nSelectedId = 99;
  BuildSimPackage(doc, none, package);
  EXPECT_EQ(package.m_fBlockWidth, 200.0f);
  EXPECT_EQ(package.m_fBlockHeight, 100.0f);
  EXPECT_EQ(package.m_fThickness, 18.0f);
  EXPECT_EQ(package.m_fOffsetX, -100.0f);
  EXPECT_EQ(package.m_fOffsetY, -50.0f);
  EXPECT_EQ(package.m_fZOffset, 18.0f);
  EXPECT_EQ(package.m_Block.GetColumns(), 200);
  EXPECT_EQ(package.m_Block.GetRows(), 100);
  EXPECT_EQ(Carved(package.m_Block), std::make_pair(0, 18.0f));
  EXPECT_TRUE(package.m_Points.IsEmpty());
  EXPECT_TRUE(package.m_Frames.empty());
  // The Z origin on the bottom face gives no z offset.
  doc.m_Size.m_nOrigin = 4;
  CSimPackage bottom;
  BuildSimPackage(doc, none, bottom);
  EXPECT_EQ(bottom.m_fZOffset, 0.0f);
}

TEST_F(SimulateToolpaths, MainPartsCarveTheBlockAndPreDrillingDoesNot) {
  CDocCamData doc;
  BuildSimJob(doc);
  platform::ScopedMessageRecorder recorder;
  CSimPackage preDrilling;
  BuildSimPackage(doc, Choice(CToolpathExportChoice::kSelected, true, false), preDrilling);
  EXPECT_GT(preDrilling.m_Points.GetSize(), 5);
  EXPECT_EQ(Carved(preDrilling.m_Block), std::make_pair(0, 18.0f));
  // The path points are heights above the stock's bottom: the pre-drill reaches 18 - 5.
  double lowest = 1e9;
  for (int i = 0; i < preDrilling.m_Points.GetSize(); ++i)
    lowest = std::min(lowest, preDrilling.m_Points[i].z);
  EXPECT_NEAR(lowest, 13.0, 1e-9);
  EXPECT_NE(std::find(recorder.progressTexts.begin(), recorder.progressTexts.end(), "Path creation......"),
            recorder.progressTexts.end());

  CSimPackage main;
  BuildSimPackage(doc, Choice(CToolpathExportChoice::kSelected, false, true), main);
  const auto [carved, deepest] = Carved(main.m_Block);
  // A 6 mm wide groove round the 40 mm square, its centre line 3 mm outside: about 4 x 46 x 6 nodes.
  EXPECT_GT(carved, 900);
  EXPECT_LT(carved, 1300);
  EXPECT_FLOAT_EQ(deepest, 13.0f);
  float h = 0;
  ASSERT_TRUE(main.m_Block.GetHeight(100, 50, &h));
  EXPECT_EQ(h, 18.0f);
  ASSERT_TRUE(main.m_Block.GetHeight(123, 50, &h));
  EXPECT_FLOAT_EQ(h, 13.0f);
  EXPECT_NE(
      std::find(recorder.progressTexts.begin(), recorder.progressTexts.end(), "Material Block molding...."),
      recorder.progressTexts.end());
  // Frames start at the first point and end at the last.
  ASSERT_GE(main.m_Frames.size(), 3u);
  EXPECT_EQ(main.m_Frames.front(), 0u);
  EXPECT_EQ(main.m_Frames.back(), static_cast<uint32_t>(main.m_Points.GetSize() - 1));
  EXPECT_TRUE(std::is_sorted(main.m_Frames.begin(), main.m_Frames.end()));
}

TEST_F(SimulateToolpaths, StopsAtTheFirstFailingToolpath) {
  CDocCamData doc;
  const SimJob job = BuildSimJob(doc);
  platform::ScopedMessageRecorder recorder;
  // A main geometry that cannot be computed ends the loop: the second toolpath adds nothing.
  job.first->m_MainTool.m_dStepdown = 0;
  CSimPackage package;
  BuildSimPackage(doc, Choice(CToolpathExportChoice::kAll, false, true), package);
  EXPECT_TRUE(package.m_Points.IsEmpty());
  // A block without a grid fails every part after its points: only the first toolpath's are in.
  job.first->m_MainTool.m_dStepdown = 2.5;
  CSimPackage gridless;
  CSimulationChoice coarse = Choice(CToolpathExportChoice::kAll, false, true);
  coarse.m_dResolution = 0.001;
  BuildSimPackage(doc, coarse, gridless);
  EXPECT_FALSE(gridless.m_Block.IsValid());
  CSimPackage firstOnly;
  BuildSimPackage(doc, Choice(CToolpathExportChoice::kSelected, false, true), firstOnly);
  EXPECT_EQ(gridless.m_Points.GetSize(), firstOnly.m_Points.GetSize());
  // Stopping the progress display fails the part.
  recorder.StopProgressAfter(1);
  CSimPackage stopped;
  BuildSimPackage(doc, Choice(CToolpathExportChoice::kAll, false, true), stopped);
  EXPECT_LT(stopped.m_Points.GetSize(), firstOnly.m_Points.GetSize());
}

TEST_F(SimulateToolpaths, OnlyTheVisiblePartWhenTheViewShowsLess) {
  CDocCamData doc;
  BuildSimJob(doc);
  CExtents2D extents, visible;
  // Without a view, and with a view showing all of it, there is no smaller part.
  EXPECT_FALSE(GetSimulationAreas(doc, extents, visible));
  EXPECT_EQ(visible.Width(), 200.0);
  CExtents2D shown;
  shown.Set(-50, -50, 250, 150);
  doc.m_fnViewRect = [&shown](CExtents2D& r) {
    r = shown;
    return true;
  };
  EXPECT_FALSE(GetSimulationAreas(doc, extents, visible));
  shown.Set(-20, 0, 100, 120);
  EXPECT_TRUE(GetSimulationAreas(doc, extents, visible));
  EXPECT_EQ(visible.left, 0.0);
  EXPECT_EQ(visible.right, 100.0);
  EXPECT_EQ(visible.top, 100.0);
  platform::ScopedMessageRecorder recorder;
  CSimulationChoice choice;
  choice.m_nSelectedId = 99;
  choice.m_nWhich = CToolpathExportChoice::kSelected;
  choice.m_bShowOnlyVisible = true;
  choice.m_dResolution = 2.0;
  CSimPackage package;
  BuildSimPackage(doc, choice, package);
  EXPECT_EQ(package.m_fBlockWidth, 100.0f);
  EXPECT_EQ(package.m_fOffsetX, -50.0f);
  EXPECT_EQ(package.m_Block.GetColumns(), 200);
  EXPECT_EQ(package.m_Block.GetRows(), 200);
}

}  // namespace
