// IOptionsSheetView: what the options sheets need of the view that opens them, apart from the
// sheets themselves, so that views implement it without the sheets' widgets.
#pragma once

class CColorTable;

// What the options sheets need of the view that opens them and of its documents.
class IOptionsSheetView {
 public:
  virtual ~IOptionsSheetView() = default;
  // The global line pattern length of the view's drawing.
  virtual double GetGlobalLinePatternLength() const = 0;
  virtual void SetGlobalLinePatternLength(double length) = 0;
  // Pushes the options into every open document of the sheet's kind and their views (undo
  // limit when it changed, regeneration, command-line colours and font, redraw).
  virtual void ApplyOptionsToDocuments(bool maxUndoChanged) = 0;
  // The colour table of the view's document (the CAM sheet shows the material block colour
  // from it); null means the default table.
  virtual CColorTable* GetColorTable() { return nullptr; }
};
