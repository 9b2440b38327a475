// The window side of the CAM view's context menu.
#pragma once

#include <vector>

#include "cam/view/ViewCam.h"

class QWidget;

// Shows the items as a Qt pop-up at the client point of owner and waits for a choice: the chosen
// command id, 0 when the menu closed without one.
unsigned TrackCamContextMenu(QWidget* owner, const std::vector<CViewCam::SMenuItem>& items, int x, int y);
