// CViewCamPrint: the printing of a CAM view: the shared view printing over the CAM document (its
// drawing, then its toolpaths) with the screen painting's display settings.
#pragma once

#include "cad/print/gui/ViewPrint.h"

class CDocCamData;
class CViewCam;

// A CAM document's page content: the raster background, the drawing and the toolpaths, drawn
// with the view's display settings on white.
class CCamPrintContent : public IPrintPageContent {
 public:
  explicit CCamPrintContent(CViewCam& view) : m_View(view) {}
  CRasterBackground* GetRaster() override;
  CRBKCurves* GetDrawing() override;
  const IColorPalette* GetPalette() override;
  void DrawContent(CRenderContext& context) override;

 private:
  CViewCam& m_View;
};

class CViewCamPrint : public CViewPrint {
 public:
  // Print Preview makes no print area; "LAYOUT" goes to the view's command line; faults go to
  // the view's recovery.
  explicit CViewCamPrint(CViewCam& view);
  ~CViewCamPrint() override;

  CViewCam& GetView() const { return m_View; }

 protected:
  CRBKCurves* GetDrawing() override;
  int32_t& PrintAreaId() override;
  void OnAreaMade() override;
  IPrintPageContent& GetContent() override { return m_Content; }
  CExtents2D GetShownExtents() override;
  void FillOptions(SPrintPageOptions& options) const override;
  void Redraw() override;
  void RunKeyword(const std::string& keyword) override;
  void ReportFault(const std::string& name, const CSeException& e) override;

 private:
  CViewCam& m_View;
  CCamPrintContent m_Content;
};

// The CAM display switches of the screen context copied into the print context.
void TakeScreenDisplaySettings(const CRenderContext& screen, CRenderContext& print);
