// The command table of the CAM menu (469), the CAM toolbars and the CAM frame's accelerators: one
// row per command id with its keyword and road, the view's own action and the update rule.
#pragma once

#include <span>

#include "cad/view/MenuCommandRow.h"

class CViewCam;

using SCamMenuRow = TMenuCommandRow<CViewCam>;

// Toolbar ids of the CAM frame.
constexpr int kBarMain = 469;
constexpr int kBarFormat = 134;
constexpr int kBarModify = 131;
constexpr int kBarSnap = 130;
constexpr int kBarCam = 135;

// Every row of the CAM view.
std::span<const SCamMenuRow> CamMenuCommandRows();
// The row of the id, null when the table has none.
const SCamMenuRow* FindCamMenuCommand(unsigned id);

// One accelerator: a virtual key with its modifier keys and the command id it sends.
struct SCamAccelerator {
  enum EModifier : unsigned { kNone = 0, kShift = 1, kCtrl = 2, kAlt = 4 };
  int key;
  unsigned modifiers;
  unsigned id;
};
// The entries of accelerator table 469 whose command reaches a handler of the CAM view, frame or
// application; the table's other entries carry ids no CAM handler takes.
std::span<const SCamAccelerator> CamAcceleratorRows();
// The command id of a key with its modifiers; 0 when the table has none.
unsigned FindCamAccelerator(int key, unsigned modifiers);
