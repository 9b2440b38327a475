// The formers history: undo steps that hold whole copies of the formers list, on the general undo
// stack used without a drawing.
#pragma once

#include <memory>

#include "documents/UndoStack.h"
#include "project/OrdinataArray.h"

// A step of kind UNDO_FORMERS: the list before the change, and the list at the moment it was
// undone (its redo state). Other kinds and records marked not to capture hold nothing.
class CFormersUndoRecord : public CUndoRecord {
 public:
  void Capture(CRBKCurves* drawing, CToolpathArray* toolpaths, COrdinataArray* formers) override;
  void RestoreUndo(CRBKCurves* drawing, int mode, CToolpathArray* toolpaths,
                   COrdinataArray* formers) override;
  void RestoreRedo(CRBKCurves* drawing, CToolpathArray* toolpaths, COrdinataArray* formers) override;

  bool HasFormers() const { return m_pBefore != nullptr; }

 private:
  std::unique_ptr<COrdinataArray> m_pBefore;
  std::unique_ptr<COrdinataArray> m_pAfter;
};

class CFormersUndoStack : public CUndoStack {
 public:
  explicit CFormersUndoStack(int limit = 10) : CUndoStack(limit) {}
  std::unique_ptr<CUndoRecord> NewRecord() const override { return std::make_unique<CFormersUndoRecord>(); }
};
