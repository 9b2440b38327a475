// The CAD view benchmarks' shared drawing: 1,000,000 random lines over 10000 x 6000 units and a
// view of 1920 x 1080 at its extents, built once per process.
#pragma once

#include <memory>
#include <random>

#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkPrecision.h"
#include "shell/Globals.h"

inline constexpr int kLines = 1000000;

// A document of n random lines up to 141 units long over 10000 x 6000 units and a view of 1920 x 1080 at its
// extents.
struct BenchView {
  explicit BenchView(int n) {
    GkSetResolution(1e-6);
    GkSetToleranceFactor(10000.0);
    g_dDrawingTolerance = 0.02;
    doc.OnNewDocument();
    CRBKCurves& d = doc.GetData()->GetDrawing();
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> x(0.0, 10000.0), y(0.0, 6000.0), step(-100.0, 100.0);
    for (int i = 0; i < n; ++i) {
      const double x0 = x(rng), y0 = y(rng);
      CCadEntity* e = d.AddNew(nullptr);
      e->SetLinePath(x0, y0, x0 + step(rng), y0 + step(rng));
      e->m_nKind = KIND_LINE;
    }
    d.InvalidateExtents();
    SViewEnvironment e;
    e.nMainClientWidth = e.nMdiClientWidth = e.nScreenWidth = 1920;
    e.nMainClientHeight = e.nMdiClientHeight = e.nScreenHeight = 1080;
    view = std::make_unique<CViewCad>(&doc, e);
    view->SetClientSize(1920, 1080);
    view->OnInitialUpdate();
    view->m_bZoomPreview = 0;
    view->m_bActive = 1;
    view->ZoomExtents();
    view->OnMouseMove(960, 540);
  }
  CRBKCurves& Drawing() { return doc.GetData()->GetDrawing(); }
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
};

inline BenchView& Shared() {
  static BenchView bench(kLines);
  return bench;
}
