// Undo steps of the CAM document: a step of kind 19 keeps the toolpath list as it was when the
// step began, and as it was when the step was undone (its redo state).
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "documents/UndoStack.h"

class CToolpathArray;

class CToolpathsUndoRecord : public CUndoRecord {
 public:
  // The list's stream form as it is now.
  void SaveToolpathsBefore(const CToolpathArray& toolpaths);
  bool HasToolpaths() const { return !m_before.empty(); }
  // Undo: the list as it is goes to the redo state, the list before comes back.
  void UndoToolpaths(CToolpathArray& toolpaths);
  // Redo: the redo state comes back.
  void RedoToolpaths(CToolpathArray& toolpaths);

 private:
  std::vector<uint8_t> m_before;
  std::vector<uint8_t> m_after;
};

class CCamUndoStack : public CUndoStack {
 public:
  explicit CCamUndoStack(int limit = 10) : CUndoStack(limit) {}

 protected:
  std::unique_ptr<CUndoRecord> NewRecord() const override { return std::make_unique<CToolpathsUndoRecord>(); }
};
