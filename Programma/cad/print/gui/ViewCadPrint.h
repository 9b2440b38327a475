// CViewCadPrint: the printing of a CAD view: the shared view printing over the CAD model, its
// further models and the view's switches.
#pragma once

#include <memory>

#include "cad/print/gui/ViewPrint.h"

class CViewCad;
class QWidget;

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

// Binds the view's File > Print, Print Preview and Printer settings to a printing of the view, and
// the print settings sheet that "LAYOUT" opens (over parent). The printing lives as long as the hooks; the
// caller may keep it to set its hand-offs (the print dialog).
std::shared_ptr<CViewCadPrint> BindCadPrinting(CViewCad& view, QWidget* parent);
