// A CAM document whose view edits regions with CAM data: the stock outline first, then regions
// placed far from it; the view's single pick is a plain nearest-entity pick (the stock outline is
// never picked), and the command line is typed into.
#pragma once

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CamCommandLineInput.h"
#include "cam/document/DocCamData.h"
#include "cam/view/DocCam.h"
#include "cam/view/ViewCam.h"
#include "cam/view/ViewCam_EditPanel.h"
#include "drawing/model/CurveCamData.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/ToolpathFixture.h"
#include "support/ViewTestSupport.h"

struct CamBridgeView {
  CamBridgeView() {
    doc.NewProject(SCamJob());
    Data().DiscardPendingUndo();
    view = OpenView(doc, panel, clock);
    // One world unit a pixel over 1000..1400 x 0..300: the pick box plus one pixel is 5 long.
    CExtents2D shown;
    shown.SetFromPoints(CPoint2D(1000, 0), CPoint2D(1400, 300));
    view->ZoomToRect(shown);
    view->m_fnSelezionaEx = [this](CPoint2D p, bool toggle, int mode, int32_t* id) {
      const double aperture = std::fabs(view->m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel + 1));
      CCadEntity* e = Drawing().FindEntityAt(p.x, p.y, aperture, false, nullptr, nullptr);
      if (!e || e->GetId() == 1) return 0;
      e->SetSelected(toggle ? !e->IsSelected() : true, mode);
      *id = e->GetId();
      return 1;
    };
  }
  CDocCamData& Data() { return *doc.GetData(); }
  CRBKCurves& Drawing() { return *Data().m_pDrawing; }
  // A rectangle region with CAM data, its islands given as rectangles too.
  CCadEntity& AddRegion(double x, double y, double w, double h,
                        std::vector<std::array<double, 4>> holes = {}) {
    const auto rect = [](double x0, double y0, double width, double height) {
      return Poly({{x0, y0}, {x0 + width, y0}, {x0 + width, y0 + height}, {x0, y0 + height}, {x0, y0}});
    };
    const std::unique_ptr<CCadEntity> outline = rect(x, y, w, h);
    std::vector<std::unique_ptr<CCadEntity>> kept;
    std::vector<CCadEntity*> islands;
    for (const auto& hole : holes) {
      kept.push_back(rect(hole[0], hole[1], hole[2], hole[3]));
      islands.push_back(kept.back().get());
    }
    CCadEntity& region = *Region(Drawing(), *outline, islands);
    Data().DiscardPendingUndo();
    return region;
  }
  CBridgeArray& Bridges(CCadEntity& e) { return e.GetCamData(false)->Bridges(); }
  int Type(const std::string& text) { return TypeLine(panel, *view, text); }
  void Click(double x, double y) { ClickAt(*view, x, y); }
  bool Shows(const std::string& text) const { return PanelShows(panel, text); }

  platform::ScopedMessageRecorder recorder;
  FakeClock clock;
  CDocCam doc;
  CViewCam_EditPanel panel;
  std::unique_ptr<CViewCam> view;
};
