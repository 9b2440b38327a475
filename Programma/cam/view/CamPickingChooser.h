// The CAM view behind the single-object chooser: dialog 319 runs over the view's window when a
// pick hits several objects, and the chosen object blinks in the view.
#pragma once

#include "cad/view/SelectObjectBlink.h"

class CViewCam;
class QWidget;

template <>
void TSelectObjectBlink<CViewCam>::RepaintNow();
template <>
bool TSelectObjectBlink<CViewCam>::CopyEntity(int32_t id, CCadEntity& out);
// The view shows the entity as its highlight (the painting blinks it) until erased.
template <>
void TSelectObjectBlink<CViewCam>::DrawXorEntity(CCadEntity& previous, const CCadEntity& entity, bool erase,
                                                 uint32_t colour);
using CSelectObjectBlinkCam = TSelectObjectBlink<CViewCam>;

// The view's chooser: dialog 319 over parent, blinking in the view.
void BindSelectObjectChooser(CViewCam& view, QWidget* parent);
