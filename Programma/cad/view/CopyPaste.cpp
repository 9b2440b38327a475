// Copy and paste of the CAD view through the exchange file: writing the selection with the paste
// base offset, reading it into the drag copy (scaled to the document's units, CAM styles
// restored), committing the paste, and the keywords COPYCLIP, CUTCLIP, COPYBASE, PASTECLIP and
// PASTEORIG.
#include "cad/view/CommandTable.h"
#include "cad/view/EditStates.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/UserMessages.h"

namespace {

constexpr unsigned kIdsCut = 63079;
constexpr unsigned kIdsCutting = 63080;
constexpr unsigned kIdsCopied = 63081;
constexpr unsigned kIdsInsertionPoint = 63082;
constexpr unsigned kIdsPasted = 63083;
constexpr unsigned kIdsPasting = 63084;

CRBKCurves* Drawing(CViewCad& view) {
  CDocCadData* data = view.GetDocData();
  return data ? &data->GetDrawing() : nullptr;
}

// Without a document the message still appears, with a count of 0.
void ShowSelectedCount(CViewCad& view, unsigned formatId) {
  CRBKCurves* drawing = Drawing(view);
  view.ShowMessage(CViewCad::FormatId(formatId, drawing ? drawing->CountSelected() : 0));
}

// The steps PASTECLIP and PASTEORIG share up to the read of the exchange file.
void ReadPaste(CViewCad& view) {
  if (CRBKCurves* drawing = Drawing(view)) {
    drawing->SelectAll(false, 0);
    drawing->SetAllModified(false);
  }
  view.ResetCommand(false, true, true, false);
  view.m_nCommand = CViewCad::CMD_PASTE;
  view.ClipboardMapFileToCurveDin();
}

}  // namespace

// Writes s_ptPasteBase along with the drawing, so callers set that offset first. Returns 0 without
// a document.
int CViewCad::CopyCurvesMapFile() {
  CDocCadData* data = GetDocData();
  if (!data) return 0;
  platform::WaitCursor wait;
  return CDocCadData::WriteExchangeFile(data->GetDrawing(), s_ptPasteBase, 0);
}

int CViewCad::ClipboardMapFileToCurveDin() {
  platform::WaitCursor wait;
  CRBKCurves& drag = m_TempDrawing[2];
  // Emptied before the read, so entities of an earlier paste cannot mix with the new ones.
  drag.RemoveAll();
  // The file's offset is read into a local, so a failed read leaves s_ptPasteBase as it was.
  CPoint2D base = s_ptPasteBase;
  uint32_t origin = 0;
  CDocCadData* data = GetDocData();
  if (!CDocCadData::ReadExchangeFile(drag, base, origin, data ? &data->GetDrawing() : nullptr)) return 0;
  s_ptPasteBase = base;
  if (origin == 1) drag.RestoreCamStyles();
  return 1;
}

// The count in the messages is the size of the drag copy, so the exchange file must have been read
// before this call.
void CViewCad::CommitPaste() { CommitDragDrawingId(kIdsPasted, kIdsPasting, m_TempDrawing[2].GetSize()); }

int CViewCad::CopyWithBasePoint(CPoint2D base) {
  CRBKCurves* drawing = Drawing(*this);
  if (!drawing) return 0;
  CExtents2D selected;
  drawing->RecalcExtents(true);
  drawing->GetExtents(selected, false);
  // The offset is measured from the lower left corner of the selection: a base of (15, 12) with
  // that corner at (10, 10) is stored as (5, 2).
  s_ptPasteBase = CPoint2D(base.x - selected.left, base.y - selected.bottom);
  const int written = CopyCurvesMapFile();
  // Recalculates with false again, so the extents measured for the offset do not stay behind in
  // the drawing.
  drawing->RecalcExtents(false);
  return written;
}

// ---- Command-table rows

int RunCopyClip(CViewCad& view, const std::string&) {
  ShowSelectedCount(view, kIdsCopied);
  view.ShowMessage(std::string());
  CViewCad::s_ptPasteBase = CPoint2D(0.0, 0.0);
  view.CopyCurvesMapFile();
  return 1;
}

// Returns 1 for a refused cut too. The exchange file is written before the erasing, while the
// selected entities are still there to be copied.
int RunCutClip(CViewCad& view, const std::string& keyword) {
  CDocCadData* data = view.GetDocData();
  if (!data || !view.CheckLayerStates(keyword)) return 1;
  CRBKCurves& drawing = data->GetDrawing();
  int count = 0;
  {
    CReadScope reading(*data);
    CViewCad::s_ptPasteBase = CPoint2D(0.0, 0.0);
    view.CopyCurvesMapFile();
    // The index moves on after an erase as well, so the loop relies on EraseAt keeping the other
    // entities at their indexes.
    for (int i = 0; i < drawing.GetSize(); ++i)
      if (drawing.GetAt(i)->IsSelected()) {
        data->EraseAt(i);
        ++count;
      }
  }
  // Runs after the block above, so the read scope is already released when the step is committed.
  view.CommitStep(CViewCad::FormatId(kIdsCut, count), CViewCad::FormatId(kIdsCutting, count), true);
  view.ShowMessage(std::string());
  view.Redraw();
  return 1;
}

// Writes nothing to the exchange file yet; it only sets the command and asks for the insertion
// point.
int RunCopyBase(CViewCad& view, const std::string&) {
  ShowSelectedCount(view, kIdsCopied);
  view.ShowMessage(std::string());
  view.m_nCommand = CViewCad::CMD_COPY_BASE;
  return view.SetCommandStateId(editstate::kCopyBaseInsert, kIdsInsertionPoint, false);
}

int RunPasteClip(CViewCad& view, const std::string&) {
  ReadPaste(view);
  // Puts the drag copy under the last mouse position at once, so it does not wait for the next
  // mouse move.
  view.PlaceDragCopyAt(
      view.ClientToWorld(view.m_Viewport.m_ptLastMouse[0], view.m_Viewport.m_ptLastMouse[1]));
  return view.SetCommandStateId(editstate::kPasteInsert, kIdsInsertionPoint, false);
}

// Commits straight after the read without asking for a point. The layer check comes first, so a
// refusal leaves the selection and the running command untouched.
int RunPasteOrig(CViewCad& view, const std::string& keyword) {
  if (!view.CheckLayerStates(keyword)) return 1;
  ReadPaste(view);
  view.CommitPaste();
  return view.ResetCommand(true, true, false, true);
}
