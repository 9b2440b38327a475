// The undo stack of a drawing document as far as the document counts and pushes steps: records
// with their kind, id counter and sequence number, and the undo and redo lists. Snapshots and
// restoring the drawing come with the undo records themselves.
#pragma once

#include <cstdint>
#include <deque>
#include <memory>

#include "cad/model/RBKCurves.h"

// Action kinds of undo steps: what one editing command changed.
enum UndoKind : int {
  UNDO_UNSPECIFIED = 0,
  UNDO_MOVE = 1,
  UNDO_GRIP_EDIT = 2,
  UNDO_ERASE = 3,
  UNDO_CHANGE = 4,
  UNDO_WHOLE_DRAWING = 5,
  UNDO_PROPERTIES = 6,
  UNDO_POINT_ATTRIBUTES = 7,
  UNDO_ROTATE = 8,
  UNDO_SCALE = 9,
  UNDO_MOVE_WITH_GRIPS = 10,
  UNDO_MIRROR = 11,
  UNDO_MOVE_DRAWING = 12,
  UNDO_ERASE_BLOCKS = 13,
  UNDO_ADD_BLOCK = 14,
  UNDO_REDEFINE_BLOCK = 15,
  UNDO_CHANGE_WITH_ERASE = 16,
  UNDO_BLOCK_TABLE = 17,
  UNDO_CAM_BRIDGES = 18,
  UNDO_TOOLPATHS = 19,
  UNDO_FORMERS = 20,
};

class CUndoRecord {
 public:
  virtual ~CUndoRecord() = default;

  // The action kind (UndoKind); 0 before the first step of a record.
  int m_nKind = 0;
  // A base step captures nothing when pushed: it stands for the state the document started from.
  bool m_bBaseStep = false;
  // The drawing's id counter when the step began; entities with larger ids are the ones it appends.
  int32_t m_nIdCounter = 0;
  // The sequence number of an erasing step.
  uint16_t m_nSequence = 0;
  // Ids the step marked deleted.
  EntityIdList m_ids;
};

class CUndoStack {
 public:
  explicit CUndoStack(int limit = 10) : m_nLimit(limit) {}

  // Appends the record to the undo list (the oldest go beyond the limit) and empties the redo
  // list. Returns a new pending record.
  std::unique_ptr<CUndoRecord> Push(std::unique_ptr<CUndoRecord> record);
  // Moves the newest step to the redo list; false when only the base step is left.
  bool Undo();
  // Moves the newest undone step back; false when there is none.
  bool Redo();
  // 0 empties both lists.
  void SetLimit(int limit);
  int GetLimit() const { return m_nLimit; }
  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  void RemoveAll();

 private:
  int m_nLimit;
  std::deque<std::unique_ptr<CUndoRecord>> m_undo;
  std::deque<std::unique_ptr<CUndoRecord>> m_redo;
};
