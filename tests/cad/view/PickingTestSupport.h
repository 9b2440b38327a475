// A CAD view over a new document at a known zoom, for the picking, snapping and guide tests.
#pragma once

#include <memory>

#include "cad/view/DocCad.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "support/ViewTestSupport.h"

// The view shows about 0..1000 x 0..700 of the world on 1000 x 700 pixels.
struct PickViewFixture {
  PickViewFixture() {
    doc.OnNewDocument();
    view = std::make_unique<CViewCad>(&doc, SViewEnvironment(), clock.Clock());
    view->SetClientSize(1000, 700);
    view->OnInitialUpdate();
    view->m_bZoomPreview = 0;
    CExtents2D r;
    r.Set(0, 0, 1000, 700);
    view->ZoomToRect(r, false);
    view->ComputeFitScale();
    view->UpdateMapping();
  }
  CRBKCurves& Drawing() { return doc.GetData()->GetDrawing(); }
  // A line drawn in the last pass, so that picking considers it.
  CCadEntity& Line(double x1, double y1, double x2, double y2) {
    CCadEntity& e = AddLine(Drawing(), x1, y1, x2, y2);
    e.SetPickable(true);
    return e;
  }
  double PixelLength(int pixels) const { return std::fabs(view->m_Mapping.PixelsToLengthX(pixels)); }

  FakeClock clock;
  CDocCad doc;
  std::unique_ptr<CViewCad> view;
};
