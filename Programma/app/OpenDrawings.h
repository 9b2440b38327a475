// The CAD drawings open in the main window's frames, as the fault report's save offer sees them.
#pragma once

#include <string>
#include <vector>

#include "shell/DiagLog.h"

class CDocCad;
class CMainFrame;

class CMainFrameDrawings : public IOpenDrawings {
 public:
  explicit CMainFrameDrawings(const CMainFrame& main) : m_main(main) {}

  int CountModified() const override;
  // Save As on each modified drawing; the non-empty path of every drawing into reopen.
  void SaveModified(std::vector<std::string>* reopen) override;

 private:
  // The documents of the CAD frames, each once, in the frames' order.
  std::vector<CDocCad*> Documents() const;

  const CMainFrame& m_main;
};
