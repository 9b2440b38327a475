// The single-object chooser bound to the CAM view.
#include "cam/view/CamPickingChooser.h"

#include "cam/view/ViewCam.h"
#include "drawing/model/RBKCurves.h"

template <>
void CSelectObjectBlinkCam::RepaintNow() {
  m_View.RepaintNow();
}

template <>
bool CSelectObjectBlinkCam::CopyEntity(int32_t id, CCadEntity& out) {
  return CopyEntityById(m_View.GetDrawing(), id, out);
}

// The previous highlight and the view's hover copy are dropped first, so one object blinks at a
// time; erasing stops there. The chooser and the view then hold separate copies. The colour is
// ignored.
template <>
void CSelectObjectBlinkCam::DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase,
                                          uint32_t) {
  previous.Reset(false, false);
  m_View.DropHoverCopy();
  if (!erase) {
    previous.CopyFrom(entity);
    m_View.m_BlinkEntity.CopyFrom(entity);
    // The id is set explicitly after the copy.
    m_View.m_BlinkEntity.SetId(entity.GetId());
  }
  m_View.RepaintNow();
}

void BindSelectObjectChooser(CViewCam& view, QWidget* parent) { BindObjectChooser(view, parent, true); }
