// The placement history of an STL element: CStlUndoStack, a bounded list of CStlUndoRecord steps
// with a redo list, each step a copy of the placement transform.
#pragma once

#include <deque>
#include <memory>
#include <mutex>

#include "documents/UndoSnapshot.h"
#include "shell/Transform3D.h"

class CStlTriangleList;

class CStlUndoRecord {
 public:
  static constexpr int kTransformStep = 2;

  explicit CStlUndoRecord(int kind);
  // Waits for a compression of its slot before it goes.
  virtual ~CStlUndoRecord() = default;
  CStlUndoRecord(const CStlUndoRecord&) = delete;
  CStlUndoRecord& operator=(const CStlUndoRecord&) = delete;

  // A transform step captures nothing beyond its transform.
  virtual void Capture(CStlTriangleList* mesh);
  // Copies the record's transform into the one to fill.
  virtual void Restore(CStlTriangleList* mesh, CTransform3D& transform) const;
  void CompressSnapshot();

  int m_nKind;
  CStlTriangleList* m_pMesh = nullptr;
  CTransform3D m_Transform;

 private:
  std::mutex m_lock;
  CUndoSnapshot m_Slot;
};

class CStlUndoStack {
 public:
  explicit CStlUndoStack(int limit) { SetLimit(limit); }
  virtual ~CStlUndoStack() { Clear(); }

  // Clears the dropped flag; a lower limit empties both lists first.
  void SetLimit(int limit);
  int GetLimit() const { return m_nLimit; }
  void PushTransform(const CTransform3D& transform) {
    Push(CStlUndoRecord::kTransformStep, nullptr, &transform);
  }
  void Push(int kind, CStlTriangleList* mesh, const CTransform3D* transform);
  // Nonzero when a step was undone (redone): the transform then receives the placement.
  int Undo(CTransform3D& transform);
  int Redo(CTransform3D& transform);
  bool CanUndo() const { return m_undo.size() > 1; }
  bool CanRedo() const { return !m_redo.empty(); }
  void Clear();
  void ClearUndo() { m_undo.clear(); }
  void ClearRedo() { m_redo.clear(); }
  void TrimAndAddHead(std::unique_ptr<CStlUndoRecord> record);
  void AddRedoHead(std::unique_ptr<CStlUndoRecord> record) { m_redo.push_front(std::move(record)); }
  // The record that is newest after the undo; null when nothing can be undone.
  CStlUndoRecord* PopUndo();
  // The redone record, now the newest undo record; null when nothing can be redone.
  CStlUndoRecord* PopRedo();
  bool IsDropped() const { return m_nDropped != 0; }
  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }

 private:
  int m_nLimit = 0;
  int m_nDropped = 0;
  // Newest first.
  std::deque<std::unique_ptr<CStlUndoRecord>> m_undo;
  std::deque<std::unique_ptr<CStlUndoRecord>> m_redo;
};
