// The Qt side of the CAD menu and the CAD toolbars: menu 278 built from the command table, every
// action running the view's menu command, and the view's update handler applied to the actions
// when a menu opens or the frame's idle update runs.
#pragma once

#include "cad/view/MenuBinding.h"

class CViewCad;

class CMenuBindingCad : public CMenuBinding {
  Q_OBJECT

 public:
  explicit CMenuBindingCad(CViewCad& view, QObject* parent = nullptr);
};
