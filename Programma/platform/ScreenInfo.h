// What the diagnostic log tells of the primary screen.
#pragma once

namespace platform {

struct SScreenInfo {
  int nWidth = 0;
  int nHeight = 0;
  int nDepth = 0;
  double dRefreshRate = 0.0;
};

// False when no screen can be asked (no graphical application running).
bool GetPrimaryScreenInfo(SScreenInfo* info);

}  // namespace platform
