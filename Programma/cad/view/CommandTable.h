// The command table of the CAD view as data: one row per keyword, compared in order, and the
// drawing-aid steps that the table and the interpreter's transparent keywords share.
#pragma once

#include <span>
#include <string>

class CViewCad;

struct SCommandRow {
  const char* keyword;
  // Carries the command out or starts it; 0 counts as not handled.
  int (*run)(CViewCad& view, const std::string& keyword);
  // A handled keyword becomes the command an empty Enter repeats.
  bool remember = true;
};

// The rows of CViewCad::ParseCommand, in the order of comparison.
std::span<const SCommandRow> CommandTableRows();

// Object-snap kind bits of the keywords "ENDP", "VER", "MID", "NEA"; 0 for another word.
unsigned SnapKindOfKeyword(const std::string& keyword);
// The raster snap of the document off.
void ClearRasterSnap(CViewCad& view);
// Every object snap, the raster snap of the document, grid, polar, smart polar and ortho off.
void ClearDrawingAids(CViewCad& view);
// The polar, smart-polar and radial flags of the cursor cleared, then the raster snap of the
// document, ortho and grid snap off (the step of "POLAR" and "SMART_POLAR").
void ClearForPolar(CViewCad& view);
// "SNAP": command 49 asking the grid spacing (state 199).
void StartSnapSpacing(CViewCad& view);
// "ZOOM": command 54 asking a window, a factor or an option (state 208).
void StartZoom(CViewCad& view);

// Rows carried out by the entity commands (EntityCommands.cpp) and copy and paste (CopyPaste.cpp).
int RunErase(CViewCad& view, const std::string& keyword);
int RunColor(CViewCad& view, const std::string& keyword);
int RunLayer(CViewCad& view, const std::string& keyword);
int RunLayout(CViewCad& view, const std::string& keyword);
int RunOptions(CViewCad& view, const std::string& keyword);
int RunProperty(CViewCad& view, const std::string& keyword);
int RunCopyClip(CViewCad& view, const std::string& keyword);
int RunCutClip(CViewCad& view, const std::string& keyword);
int RunCopyBase(CViewCad& view, const std::string& keyword);
int RunPasteClip(CViewCad& view, const std::string& keyword);
int RunPasteOrig(CViewCad& view, const std::string& keyword);
