// STL placement undo: pushing, undoing and redoing placement transforms within the limit.
#include "documents/StlUndoStack.h"

#include "shell/Globals.h"

// Keeps the placement history as two lists with the newest record at the front. The front undo
// record is the current placement and the last one the starting state, so an undo moves the front
// to the redo list and restores the record behind it. A redo moves its record back and restores
// that one. Push clears the redo list.
CStlUndoRecord::CStlUndoRecord(int kind) : m_nKind(kind) { m_Slot.SetLock(&m_lock); }

void CStlUndoRecord::Capture(CStlTriangleList* mesh) { m_pMesh = mesh; }

void CStlUndoRecord::Restore(CStlTriangleList*, CTransform3D& transform) const { transform = m_Transform; }

void CStlUndoRecord::CompressSnapshot() {
  g_TraceList.push_back("COMPRIMI_UNDO_STL");
  m_Slot.StartCompression();
}

void CStlUndoStack::SetLimit(int limit) {
  m_nDropped = 0;
  if (limit < m_nLimit) Clear();
  m_nLimit = limit;
}

void CStlUndoStack::Clear() {
  ClearRedo();
  ClearUndo();
  m_nDropped = 0;
}

// Trimming happens before the insert, so the list may hold the limit plus one: with limit 3, the
// fourth record is added freely and the fifth drops the oldest, leaving three undoable steps and
// their base.
void CStlUndoStack::TrimAndAddHead(std::unique_ptr<CStlUndoRecord> record) {
  if (static_cast<int>(m_undo.size()) > m_nLimit && !m_undo.empty()) {
    m_undo.pop_back();
    m_nDropped = 1;
  }
  m_undo.push_front(std::move(record));
}

void CStlUndoStack::Push(int kind, CStlTriangleList* mesh, const CTransform3D* transform) {
  if (m_undo.size() > 1 && m_nLimit > 1) m_undo.front()->CompressSnapshot();
  auto record = std::make_unique<CStlUndoRecord>(kind);
  if (transform) record->m_Transform = *transform;
  record->Capture(mesh);
  TrimAndAddHead(std::move(record));
  ClearRedo();
}

CStlUndoRecord* CStlUndoStack::PopUndo() {
  if (!CanUndo()) return nullptr;
  AddRedoHead(std::move(m_undo.front()));
  m_undo.pop_front();
  return m_undo.front().get();
}

CStlUndoRecord* CStlUndoStack::PopRedo() {
  if (!CanRedo()) return nullptr;
  // The raw pointer is taken first because the move below leaves null in the redo front.
  CStlUndoRecord* record = m_redo.front().get();
  TrimAndAddHead(std::move(m_redo.front()));
  m_redo.pop_front();
  return record;
}

int CStlUndoStack::Undo(CTransform3D& transform) {
  CStlUndoRecord* record = PopUndo();
  if (!record) return 0;
  record->Restore(record->m_pMesh, transform);
  return 1;
}

int CStlUndoStack::Redo(CTransform3D& transform) {
  CStlUndoRecord* record = PopRedo();
  if (!record) return 0;
  record->Restore(record->m_pMesh, transform);
  return 1;
}
