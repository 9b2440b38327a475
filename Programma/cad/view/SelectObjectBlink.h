// The CAD view behind the single-object chooser: the view repaints, finds and blinks the chosen
// object for CSelectObjectDlg, and its pick at a point with several hits runs the dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/dialogs/SelectObjectDlg.h"

class CViewCad;
class QWidget;

class CRBKCurves;

// A view behind the single-object chooser; each view gives the three steps.
template <class View>
class TSelectObjectBlink : public ISelectObjectView {
 public:
  explicit TSelectObjectBlink(View& view) : m_View(view) {}

  void RepaintNow() override;
  bool CopyEntity(int32_t id, CCadEntity& out) override;
  void DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase, uint32_t colour) override;

 private:
  View& m_View;
};
template <>
void TSelectObjectBlink<CViewCad>::RepaintNow();
template <>
bool TSelectObjectBlink<CViewCad>::CopyEntity(int32_t id, CCadEntity& out);
template <>
void TSelectObjectBlink<CViewCad>::DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase,
                                                 uint32_t colour);
using CSelectObjectBlinkCad = TSelectObjectBlink<CViewCad>;

// A copy of the drawing's entity of the id, keeping the id; false without a drawing or entity.
bool CopyEntityById(CRBKCurves* drawing, int32_t id, CCadEntity& out);

// Dialog 319 over parent on the candidates, the object blinking in the given view(s) (either
// may be null); the chosen row, or -1 for Cancel.
int RunSelectObjectChooser(QWidget* parent, const std::vector<int32_t>& ids, const std::vector<int>& kinds,
                           ISelectObjectView* cadView, ISelectObjectView* camView);

// The view's chooser of one object among several hits: dialog 319 over parent, blinking in the
// view (given to the dialog as the CAM view when cam); the chosen row, or -1 for Cancel.
template <class View>
void BindObjectChooser(View& view, QWidget* parent, bool cam) {
  View* v = &view;
  view.m_DialogHooks.m_fnChooseObject = [v, parent, cam](const std::vector<int32_t>& ids,
                                                         const std::vector<int>& kinds) {
    TSelectObjectBlink<View> blink(*v);
    return RunSelectObjectChooser(parent, ids, kinds, cam ? nullptr : &blink, cam ? &blink : nullptr);
  };
}
void BindSelectObjectChooser(CViewCad& view, QWidget* parent);
