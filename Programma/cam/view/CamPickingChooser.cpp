// The single-object chooser bound to the CAM view.
#include "cam/view/CamPickingChooser.h"

#include "cad/view/SelectObjectBlink.h"
#include "cam/view/ViewCam.h"

void CSelectObjectBlinkCam::RepaintNow() { m_View.RepaintNow(); }

bool CSelectObjectBlinkCam::CopyEntity(int32_t id, CCadEntity& out) {
  CRBKCurves* drawing = m_View.GetDrawing();
  const CCadEntity* e = drawing ? drawing->FindById(id) : nullptr;
  if (!e) return false;
  out.CopyFrom(*e);
  out.SetId(e->GetId());
  return true;
}

void CSelectObjectBlinkCam::DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase,
                                          uint32_t) {
  previous.Reset(false, false);
  m_View.m_BlinkEntity.Reset(true, false);
  if (!erase) {
    previous.CopyFrom(entity);
    m_View.m_BlinkEntity.CopyFrom(entity);
    m_View.m_BlinkEntity.SetId(entity.GetId());
  }
  m_View.RepaintNow();
}

void BindSelectObjectChooser(CViewCam& view, QWidget* parent) {
  CViewCam* v = &view;
  view.m_DialogHooks.m_fnChooseObject = [v, parent](const std::vector<int32_t>& ids,
                                                    const std::vector<int>& kinds) {
    CSelectObjectBlinkCam blink(*v);
    return RunSelectObjectChooser(parent, ids, kinds, nullptr, &blink);
  };
}
