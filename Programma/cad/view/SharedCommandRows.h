// The keywords that the command tables of the CAD and CAM views both carry, written once over the
// handlers each view gives them.
#pragma once

#include <span>
#include <string>
#include <vector>

// A view's handlers of the shared keywords; each carries the command out or starts it and answers
// what the view's table answers.
template <class View>
struct TSharedCommandHandlers {
  using Run = int (*)(View& view, const std::string& keyword);
  Run help, selection, undoRedo, cutClip, copyClip, copyBase, pasteClip, pasteOrig, erase, copy, mirror;
  Run color, layer, snap, grid, ortho, polar, zoom, move, rotate, scale, id, dist, area, layout, options;
  Run property, fullUndoScript;
};

// The shared rows as the view's Row type ({keyword, run}); the keywords are unique, so where they
// stand in a table does not change what a word runs.
template <class Row, class View>
std::vector<Row> SharedCommandRows(const TSharedCommandHandlers<View>& h) {
  return {
      {"HELP", h.help},
      {"AI_SELNONE", h.selection},
      {"AI_SELLAST", h.selection},
      {"AI_SELINV", h.selection},
      {"AI_SELALL", h.selection},
      {"AI_SELALL_AL", h.selection},
      {"U", h.undoRedo},
      {"REDO", h.undoRedo},
      {"CUTCLIP", h.cutClip},
      {"COPYCLIP", h.copyClip},
      {"COPYBASE", h.copyBase},
      {"PASTECLIP", h.pasteClip},
      {"PASTEORIG", h.pasteOrig},
      {"ERASE", h.erase},
      {"COPY", h.copy},
      {"MIRROR", h.mirror},
      {"COLOR", h.color},
      {"LAYER", h.layer},
      {"SNAP", h.snap},
      {"GRID", h.grid},
      {"ORTHO", h.ortho},
      {"POLAR", h.polar},
      {"ZOOM", h.zoom},
      {"MOVE", h.move},
      {"ROTATE", h.rotate},
      {"SCALE", h.scale},
      {"ID", h.id},
      {"DIST", h.dist},
      {"AREA", h.area},
      {"LAYOUT", h.layout},
      {"OPTIONS", h.options},
      {"PROPERTY", h.property},
      {"FULL_UNDO_SCRIPT", h.fullUndoScript},
  };
}

// The shared handlers under the names every view's table file gives them, in the order of
// TSharedCommandHandlers.
#define QM_SHARED_COMMAND_HANDLERS                                                                        \
  {                                                                                                       \
    RunHelp, RunSelection, RunUndoRedo, RunCutClip, RunCopyClip, RunCopyBase, RunPasteClip, RunPasteOrig, \
        RunErase, RunCopy, RunMirror, RunColor, RunLayer, RunSnap, RunGrid, RunOrtho, RunPolar, RunZoom,  \
        RunMove, RunRotate, RunScale, RunId, RunDist, RunArea, RunLayout, RunOptions, RunProperty,        \
        RunFullUndoScript                                                                                 \
  }

// The view's own rows after the shared ones.
template <class Row, class View>
std::vector<Row> JoinCommandRows(const TSharedCommandHandlers<View>& shared, std::span<const Row> own) {
  std::vector<Row> rows = SharedCommandRows<Row>(shared);
  rows.insert(rows.end(), own.begin(), own.end());
  return rows;
}
