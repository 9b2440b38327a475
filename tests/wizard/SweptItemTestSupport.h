// Helpers of the fairings and slots tests: inch display, a recording 3D preview, a fixture on the
// sample's items, a fingerprint of a stage mesh and the driving of the next modal dialog.
#pragma once

#include <QApplication>
#include <QTimer>
#include <functional>
#include <memory>
#include <tuple>

#include "mesh/StlFile.h"
#include "project/Progetto.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/MeshTestSupport.h"
#include "support/ProjectTestSupport.h"
#include "support/UnitsScope.h"

namespace sweptitemtest {

// The 3D preview dialog replaced by a counter of its runs; the list sizes seen while it ran.
class RecordingPreview : public IStlPreview {
 public:
  explicit RecordingPreview(CProgetto& project) : m_project(project) { project.m_pStlPreview = this; }
  ~RecordingPreview() override { m_project.m_pStlPreview = nullptr; }
  void RunModal(CScene3D&) override {
    ++runs;
    if (during) during();
  }
  int runs = 0;
  std::function<void()> during;

 private:
  CProgetto& m_project;
};

// The sample project with its items committed and its 3D preview recorded.
class SampleItemsTest : public ProjectTest {
 protected:
  void SetUp() override {
    ProjectTest::SetUp();
    m_project = std::make_unique<CProgetto>(0, UnpackSampleProject());
    CommitSampleItems(*m_project);
    m_preview = std::make_unique<RecordingPreview>(*m_project);
  }
  void TearDown() override {
    m_preview.reset();
    m_project.reset();
    ProjectTest::TearDown();
  }
  std::unique_ptr<CProgetto> m_project;
  std::unique_ptr<RecordingPreview> m_preview;
};

// Triangle count, volume and area of the stage's first solid; zeros without one.
inline std::tuple<int, double, double> StageFingerprint(CProgetto& project, int stage) {
  CStlFile* mesh = project.GetStageMesh(stage);
  if (!mesh || mesh->GetSize() < 1) return {0, 0.0, 0.0};
  const CTriangleArray& t = mesh->GetAt(0)->triangles;
  return {t.GetSize(), meshtest::SignedVolume(t), meshtest::TotalArea(t)};
}

// Runs `act` on the next modal dialog of type Dlg once its event loop runs.
template <class Dlg>
void OnNextModal(std::function<void(Dlg&)> act) {
  QTimer::singleShot(0, [act] {
    if (auto* dialog = qobject_cast<Dlg*>(QApplication::activeModalWidget())) act(*dialog);
  });
}

}  // namespace sweptitemtest
