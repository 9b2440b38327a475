// The Qt side of the CAM menu (469) and the CAM toolbars: the menu built from the CAM view's
// command table, every action running the view's menu command, and the view's update rule applied
// when a menu opens or the frame's idle update runs.
#pragma once

#include "cad/view/MenuBinding.h"

class CViewCam;

class CMenuBindingCam : public CMenuBinding {
  Q_OBJECT

 public:
  explicit CMenuBindingCam(CViewCam& view, QObject* parent = nullptr);
};
