// CViewCadPrint: the printing of a CAD view: the shared view printing over the CAD model, its
// further models and the view's switches.
#pragma once

#include <memory>

#include "cad/print/gui/ViewPrint.h"

class CViewCad;

class CViewCadPrint : public CViewPrint {
 public:
  explicit CViewCadPrint(CViewCad& view);
  ~CViewCadPrint() override;

  CViewCad& GetView() const { return m_View; }

 protected:
  CRBKCurves* GetDrawing() override;
  int32_t& PrintAreaId() override;
  IPrintPageContent& GetContent() override;
  CExtents2D GetShownExtents() override;
  void FillOptions(SPrintPageOptions& options) const override;
  void OnPreparePrintingView() override;
  void Redraw() override;
  void RunKeyword(const std::string& keyword) override;

 private:
  CViewCad& m_View;
  std::unique_ptr<CCadPrintContent> m_pContent;
};
