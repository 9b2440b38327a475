// A CAD document's frame in the main window: the frame in the MDI area, its activation reaching
// the frame, and its view's printing (File > Print, Print Preview, "LAYOUT") bound over the window.
#pragma once

#include <memory>

class CChildFrameCad;
class CDocCad;
class CMainFrame;
class CViewCadPrint;

struct SCadFrame {
  CChildFrameCad* frame = nullptr;  // owned by the MDI area
  // The view's printing; it lives as long as the view's hooks, the caller may set its hand-offs.
  std::shared_ptr<CViewCadPrint> print;
};

// Opens and shows the document's frame; the document outlives the frame.
SCadFrame OpenCadFrame(CMainFrame& main, CDocCad& document);
