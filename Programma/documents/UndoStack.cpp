// The undo and redo lists of a drawing document.
#include "documents/UndoStack.h"

std::unique_ptr<CUndoRecord> CUndoStack::Push(std::unique_ptr<CUndoRecord> record) {
  m_redo.clear();
  if (record) m_undo.push_back(std::move(record));
  // The limit counts the steps after the base state.
  while (m_nLimit > 0 && static_cast<int>(m_undo.size()) > m_nLimit + 1) m_undo.pop_front();
  return std::make_unique<CUndoRecord>();
}

bool CUndoStack::Undo() {
  if (m_undo.size() < 2) return false;
  m_redo.push_back(std::move(m_undo.back()));
  m_undo.pop_back();
  return true;
}

bool CUndoStack::Redo() {
  if (m_redo.empty()) return false;
  m_undo.push_back(std::move(m_redo.back()));
  m_redo.pop_back();
  return true;
}

void CUndoStack::SetLimit(int limit) {
  if (limit <= 0) RemoveAll();
  m_nLimit = limit;
}

void CUndoStack::RemoveAll() {
  m_undo.clear();
  m_redo.clear();
}
