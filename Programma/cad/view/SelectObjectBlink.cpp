// The single-object chooser bound to the CAD view.
#include "cad/view/SelectObjectBlink.h"

#include "cad/view/ViewCad.h"
#include "drawing/model/RBKCurves.h"

template <>
void CSelectObjectBlinkCad::RepaintNow() {
  m_View.OnPaint();
  if (m_View.m_fnUpdateWindow) m_View.m_fnUpdateWindow();
}

// On failure out is left untouched, so a caller must test the result before using it.
bool CopyEntityById(CRBKCurves* drawing, int32_t id, CCadEntity& out) {
  const CCadEntity* e = drawing ? drawing->FindById(id) : nullptr;
  if (!e) return false;
  out.CopyFrom(*e);
  out.SetId(e->GetId());
  return true;
}

template <>
bool CSelectObjectBlinkCad::CopyEntity(int32_t id, CCadEntity& out) {
  return CopyEntityById(m_View.GetDocDrawing(), id, out);
}

template <>
void CSelectObjectBlinkCad::DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase,
                                          uint32_t colour) {
  // The null painter makes DrawXorPreview paint on the view's window image, and -1 forces no
  // lineweight. With erase set, only the previous picture is drawn again, which removes it, and
  // previous is then reset.
  m_View.DrawXorPreview(previous, entity, erase, colour, nullptr, -1);
  if (m_View.m_fnUpdateWindow) m_View.m_fnUpdateWindow();
}

int RunSelectObjectChooser(QWidget* parent, const std::vector<int32_t>& ids, const std::vector<int>& kinds,
                           ISelectObjectView* cadView, ISelectObjectView* camView) {
  CSelectObjectDlg dlg(parent);
  // The dialog receives only addresses; exec returns before this function does, so the lists and
  // views need to live just for the length of the call.
  dlg.m_pIds = &ids;
  dlg.m_pKinds = &kinds;
  dlg.m_pViewCad = cadView;
  dlg.m_pViewCam = camView;
  if (dlg.exec() != QDialog::Accepted) return -1;
  return dlg.m_nChosen;
}

void BindSelectObjectChooser(CViewCad& view, QWidget* parent) { BindObjectChooser(view, parent, false); }
