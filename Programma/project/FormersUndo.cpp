// Formers undo steps and the project's history operations.
#include "project/FormersUndo.h"

#include "project/Progetto.h"

// Keeps the formers' history as whole copies of the list. PushUndo has to run before a change,
// since Capture stores the list as it stands. Undoing first saves the current list for redo, then
// overwrites it, so redo has nothing to restore before an undo.
void CFormersUndoRecord::Capture(CRBKCurves*, CToolpathArray*, COrdinataArray* formers) {
  if (m_bNoCapture || m_nKind != UNDO_FORMERS || !formers) return;
  m_pBefore = std::make_unique<COrdinataArray>();
  m_pBefore->Copy(*formers);
}

void CFormersUndoRecord::RestoreUndo(CRBKCurves*, int, CToolpathArray*, COrdinataArray* formers) {
  if (!m_pBefore || !formers) return;
  m_pAfter = std::make_unique<COrdinataArray>();
  m_pAfter->Copy(*formers);
  formers->Copy(*m_pBefore);
}

void CFormersUndoRecord::RestoreRedo(CRBKCurves*, CToolpathArray*, COrdinataArray* formers) {
  if (m_pAfter && formers) formers->Copy(*m_pAfter);
}

void CProgetto::ResetUndo(int limit) {
  // A limit of 0 drops the old steps before the wanted limit is set.
  m_Undo.SetLimit(0);
  m_Undo.SetLimit(limit);
  m_pUndoRecord = m_Undo.NewRecord();
  // Marked so that this first push stores no formers.
  m_pUndoRecord->m_bNoCapture = true;
  m_pUndoRecord = m_Undo.Push(nullptr, std::move(m_pUndoRecord), nullptr, &m_Ordinate);
}

void CProgetto::PushUndo() {
  m_pUndoRecord->m_nKind = UNDO_FORMERS;
  m_pUndoRecord = m_Undo.Push(nullptr, std::move(m_pUndoRecord), nullptr, &m_Ordinate);
}

void CProgetto::Undo() { m_Undo.Undo(nullptr, nullptr, &m_Ordinate); }

void CProgetto::Redo() { m_Undo.Redo(nullptr, nullptr, &m_Ordinate); }

int CProgetto::CanUndo() const { return m_Undo.CanUndo() ? 1 : 0; }

int CProgetto::CanRedo() const { return m_Undo.CanRedo() ? 1 : 0; }
