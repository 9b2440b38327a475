// The CAD view behind the single-object chooser: the view repaints, finds and blinks the chosen
// object for CSelectObjectDlg, and its pick at a point with several hits runs the dialog.
#pragma once

#include <cstdint>
#include <vector>

#include "cad/dialogs/SelectObjectDlg.h"

class CViewCad;
class QWidget;

class CSelectObjectBlinkCad : public ISelectObjectView {
 public:
  explicit CSelectObjectBlinkCad(CViewCad& view) : m_View(view) {}

  void RepaintNow() override;
  bool CopyEntity(int32_t id, CCadEntity& out) override;
  void DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase, uint32_t colour) override;

 private:
  CViewCad& m_View;
};

// Dialog 319 over parent on the candidates, the object blinking in the given view(s) (either
// may be null); the chosen row, or -1 for Cancel.
int RunSelectObjectChooser(QWidget* parent, const std::vector<int32_t>& ids, const std::vector<int>& kinds,
                           ISelectObjectView* cadView, ISelectObjectView* camView);

// The view's chooser of one object among several hits: dialog 319 over parent, blinking in the
// view; the chosen row, or -1 for Cancel.
void BindSelectObjectChooser(CViewCad& view, QWidget* parent);
