// The CAM view behind the single-object chooser: dialog 319 runs over the view's window when a
// pick hits several objects, and the chosen object blinks in the view.
#pragma once

#include "cad/dialogs/SelectObjectDlg.h"

class CViewCam;
class QWidget;

class CSelectObjectBlinkCam : public ISelectObjectView {
 public:
  explicit CSelectObjectBlinkCam(CViewCam& view) : m_View(view) {}

  void RepaintNow() override;
  bool CopyEntity(int32_t id, CCadEntity& out) override;
  // The view shows the entity as its highlight (the painting blinks it) until erased.
  void DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase, uint32_t colour) override;

 private:
  CViewCam& m_View;
};

// The view's chooser: dialog 319 over parent, blinking in the view.
void BindSelectObjectChooser(CViewCam& view, QWidget* parent);
