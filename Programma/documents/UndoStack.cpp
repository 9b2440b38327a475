// The undo and redo lists: pushing with background compression of the step before, the limit,
// and which record restores an undo.
#include "documents/UndoStack.h"

#include "drawing/model/EntityUndo.h"
#include "platform/StringTable.h"

bool BeginRecordStep(CUndoRecord& record, int kind, CRBKCurves& drawing, int32_t& sequence) {
  if (record.m_nKind == kind) return false;
  record.m_nKind = kind;
  record.m_nBeginId = drawing.GetLastId();
  if (kind == UNDO_ERASE || kind == UNDO_ERASE_BLOCKS || kind == UNDO_CHANGE_WITH_ERASE) {
    // 2 to 0x7FFF, then round again: stamp 1 marks entities deleted without an undo step.
    constexpr int32_t kFirst = kStampWithoutUndo + 1;
    // A counter of 0 becomes 2, 2 becomes 3 and 0x7FFF becomes 2; staying within 15 bits keeps the
    // int16_t stamp positive.
    sequence = sequence >= kFirst && sequence < 0x7FFF ? sequence + 1 : kFirst;
    record.m_nSequence = sequence;
  }
  if (kind == UNDO_WHOLE_DRAWING) record.SaveWholeDrawingBefore(drawing);
  if (kind == UNDO_BLOCK_TABLE) record.SaveBlockTableBefore(drawing);
  return true;
}

CUndoStack::~CUndoStack() { RemoveAll(); }

void CUndoStack::RemoveAll() {
  ClearRedo();
  ClearUndo();
}

void CUndoStack::SetLimit(int limit) {
  // Both lists are emptied because TrimAndAddHead drops just one record per push: 11 records under
  // a limit cut from 10 to 5 would stay 11.
  if (limit < m_nLimit) RemoveAll();
  m_nLimit = limit;
}

void CUndoStack::TrimAndAddHead(std::unique_ptr<CUndoRecord> record) {
  // The list settles at limit + 1 records, the oldest being the base that CanUndo keeps from being
  // undone. With a limit of 10, the 12th push finds 11 records, drops one and adds one, leaving 10
  // undoable steps.
  if (static_cast<int>(m_undo.size()) > m_nLimit && !m_undo.empty()) m_undo.pop_back();
  m_undo.push_front(std::move(record));
}

std::unique_ptr<CUndoRecord> CUndoStack::Push(CRBKCurves* drawing, std::unique_ptr<CUndoRecord> record,
                                              CToolpathArray* toolpaths, COrdinataArray* formers) {
  if (m_undo.size() > 1 && m_nLimit > 1) m_undo.front()->CompressSnapshots();
  if (!record) record = NewRecord();
  record->Capture(drawing, toolpaths, formers);
  TrimAndAddHead(std::move(record));
  // The redo steps start from a state that the new step has replaced.
  ClearRedo();
  return NewRecord();
}

bool CUndoStack::Undo(CRBKCurves* drawing, CToolpathArray* toolpaths, COrdinataArray* formers) {
  if (!CanUndo()) return false;
  // The raw pointer outlives the move below, which hands over ownership and leaves the record
  // itself in place.
  CUndoRecord* undone = m_undo.front().get();
  AddRedoHead(std::move(m_undo.front()));
  m_undo.pop_front();
  CUndoRecord* previous = m_undo.front().get();
  // When both records hold the same kind of full snapshot, the older one's state is the one before
  // the undone step, so that is restored; otherwise the undone record reverses itself from its own
  // data.
  if (previous->HasWholeDrawing() && undone->HasWholeDrawing())
    previous->RestoreUndo(drawing, CUndoRecord::MODE_PREVIOUS, toolpaths, nullptr);
  else if (previous->HasBlockTable() && undone->HasBlockTable())
    previous->RestoreUndo(drawing, CUndoRecord::MODE_PREVIOUS, toolpaths, formers);
  else
    undone->RestoreUndo(drawing, CUndoRecord::MODE_OWN, toolpaths, formers);
  // The drawing's extents (a saved file's header) are taken again from what the step restored.
  if (drawing) drawing->InvalidateExtents();
  return true;
}

bool CUndoStack::Redo(CRBKCurves* drawing, CToolpathArray* toolpaths, COrdinataArray* formers) {
  if (!CanRedo()) return false;
  CUndoRecord* redone = m_redo.front().get();
  // Trimming comes before the insertion, so the record dropped is never the redone one and the
  // pointer stays valid.
  TrimAndAddHead(std::move(m_redo.front()));
  m_redo.pop_front();
  redone->RestoreRedo(drawing, toolpaths, formers);
  if (drawing) drawing->InvalidateExtents();
  return true;
}

void CUndoStack::SetUndoName(const std::string& name) {
  if (CanUndo()) m_undo.front()->SetName(name);
}

void CUndoStack::SetUndoNameId(unsigned id) { SetUndoName(platform::LoadString(id)); }

std::string CUndoStack::GetUndoName() const { return CanUndo() ? m_undo.front()->GetName() : std::string(); }

std::string CUndoStack::GetRedoName() const { return CanRedo() ? m_redo.front()->GetName() : std::string(); }

int32_t CUndoStack::GetUndoStepNumber() const { return CanUndo() ? m_undo.front()->m_nStepNumber : -1; }

CUndoRecord* CUndoStack::GetUndoRecord(int index) const {
  // Unlike the name and step number queries, this also reaches the base record, at the last index.
  return index >= 0 && index < static_cast<int>(m_undo.size()) ? m_undo[index].get() : nullptr;
}
