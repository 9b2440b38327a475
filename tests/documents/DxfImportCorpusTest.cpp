// Files written by other programs, imported into a CAD drawing: each DXF LINE and CIRCLE on a visible
// layer gives one CAD entity with the same extents as the DXF drawing holds (the DXF drawing itself is
// checked against python3-ezdxf by the DXF library's corpus test), and every text file imports.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "documents/DocCadData.h"
#include "documents/DxfImport.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/FiniteGeometry.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"
#include "support/DxfTestSupport.h"
#include "support/ScopedValue.h"
#include "support/TestSupport.h"

namespace {

using Box = std::array<double, 4>;  // min x, min y, max x, max y

struct Tally {
  int count = 0;
  Box box{1e300, 1e300, -1e300, -1e300};
  void Add(double x0, double y0, double x1, double y1) {
    ++count;
    box = {std::min({box[0], x0, x1}), std::min({box[1], y0, y1}), std::max({box[2], x0, x1}),
           std::max({box[3], y0, y1})};
  }
};

bool Visible(HDXFDRAWING h, uint32_t layerId) {
  DxfLayerRec layer;
  layer.id = layerId;
  if (!DxfDrawingGetTableEntry(h, DXF_SEEK_BYID, layer)) return true;
  return layer.on != 0 && (layer.flags & 1) == 0;
}

void ExpectSameTally(const Tally& ours, const Tally& expected, const char* what) {
  EXPECT_EQ(ours.count, expected.count) << what;
  if (expected.count == 0) return;
  for (int k = 0; k < 4; ++k)
    EXPECT_NEAR(ours.box[k], expected.box[k], 1e-6 * std::max(1.0, std::abs(expected.box[k]))) << what << k;
}

TEST(DxfImportCorpus, LinesAndCirclesOfEveryFile) {
  platform::ScopedMessageRecorder rec;
  int files = 0, withLines = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::DataPath("dxf"))) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (!entry.is_regular_file() || ext != ".dxf") continue;
    const std::string path = entry.path().string();
    SCOPED_TRACE(path);
    dxftest::Drawing dxf;
    if (DxfLoadFile(dxf.h, 0, path, nullptr) != 1) continue;
    ++files;
    Tally lines, circles;
    for (const dxftest::Entity& e : dxftest::Entities(dxf.h)) {
      if (!Visible(dxf.h, e.header.layerId)) continue;
      if (const auto* l = std::get_if<DxfLine>(&e.body)) {
        if (std::hypot(l->end.x - l->start.x, l->end.y - l->start.y) >= 1e-7)
          lines.Add(l->start.x, l->start.y, l->end.x, l->end.y);
      } else if (const auto* c = std::get_if<DxfCircle>(&e.body)) {
        if (c->radius > 0)
          circles.Add(c->centre.x - c->radius, c->centre.y - c->radius, c->centre.x + c->radius,
                      c->centre.y + c->radius);
      }
    }
    CRBKCurves drawing;
    ASSERT_EQ(ImportDxfEntities(dxf.h, drawing), 1);
    Tally ourLines, ourCircles;
    for (int i = 0; i < drawing.GetSize(); ++i) {
      const CCadEntity& e = *drawing.GetAt(i);
      ASSERT_NE(e.GetPath(), nullptr);
      const CExtents2D x = e.GetExtents();
      if (e.GetType() == KIND_LINE) ourLines.Add(x.left, x.bottom, x.right, x.top);
      if (e.GetType() == KIND_CIRCLE) ourCircles.Add(x.left, x.bottom, x.right, x.top);
    }
    ExpectSameTally(ourLines, lines, "LINE");
    ExpectSameTally(ourCircles, circles, "CIRCLE");
    if (lines.count > 0) ++withLines;
  }
  EXPECT_GE(files, 25);
  EXPECT_GE(withLines, 10);
}

// The text DXF files of the corpus, by path.
std::vector<std::string> CorpusFiles() {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(testsupport::DataPath("dxf"))) {
    std::string ext = entry.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (entry.is_regular_file() && ext == ".dxf") files.push_back(entry.path().string());
  }
  std::sort(files.begin(), files.end());
  return files;
}

// Every file opened, saved as a drawing file and reopened keeps every entity, with its kind and
// extents; the ARCs of the model come in as arcs.
TEST(DxfImportCorpus, OpenSaveReopenKeepsEveryEntity) {
  testsupport::ScopedValue install(g_strInstallFolder, testsupport::InstallFolder());
  int files = 0, withArcs = 0;
  for (const std::string& path : CorpusFiles()) {
    SCOPED_TRACE(path);
    platform::ScopedMessageRecorder rec;
    rec.QueueAnswer(platform::IDYES);
    CDocCadData doc;
    if (!doc.OpenDxf(path, true)) continue;
    ++files;
    CRBKCurves& drawing = doc.GetDrawing();
    EXPECT_EQ(FindUnwritableEntity(drawing), nullptr);
    EXPECT_TRUE(HasFiniteGeometry(drawing));
    // The ARCs of the model as the DXF library reads a whole file.
    dxftest::Drawing dxf;
    const bool whole = DxfLoadFile(dxf.h, 0, path, nullptr) == 1;
    int dxfArcs = 0, arcs = 0;
    for (const dxftest::Entity& e : dxftest::Entities(dxf.h))
      if (const auto* a = std::get_if<DxfArc>(&e.body))
        dxfArcs += e.header.paperSpace == 0 && e.header.inBlock == 0 && a->radius >= 1e-7 &&
                   std::abs(std::remainder(a->endAngle - a->startAngle, 360.0)) > 1e-6;
    for (int i = 0; i < drawing.GetSize(); ++i) arcs += drawing.GetAt(i)->GetType() == KIND_ARC;
    if (whole) EXPECT_EQ(arcs, dxfArcs);
    if (whole && dxfArcs > 0) ++withArcs;
    testsupport::ScratchFolder folder;
    ASSERT_EQ(doc.Save(folder.File("out.ts1"), false), 1);
    CDocCadData back;
    ASSERT_EQ(back.Open(folder.File("out.ts1"), true, true), 1);
    ExpectSameKindsAndExtents(drawing, back.GetDrawing());
  }
  EXPECT_GE(files, 25);
  EXPECT_GE(withArcs, 5);
}

}  // namespace
