// The undo history of a drawing: CUndoRecord, one editing step in the cheapest form its action
// kind allows (entity ids and transform parameters, previous properties, entity states and
// drawings in snapshot slots), and CUndoStack, the bounded list of steps with its redo list.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <list>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "documents/UndoSnapshot.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/EntityUndo.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyle.h"

class CBlockDef;
class CToolpathArray;
class COrdinataArray;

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

// The value of a property that a step left unchanged.
inline constexpr int16_t kUndoUnchanged = -10;

// Property indexes of CUndoActionItem::m_values and CUndoRecord::m_newValues.
enum UndoProperty : int {
  PROP_LAYER,
  PROP_LINETYPE,
  PROP_LINEWEIGHT,
  PROP_COLOR,
  PROP_FILL_COLOR,
  PROP_TRANSPARENCY,
  PROP_HATCH_STYLE,
  PROP_COUNT
};
using UndoPropertyValues = std::array<int16_t, PROP_COUNT>;

struct CUndoActionItem {
  int32_t m_nId = 0;
  UndoPropertyValues m_values{kUndoUnchanged, kUndoUnchanged, kUndoUnchanged, kUndoUnchanged,
                              kUndoUnchanged, kUndoUnchanged, kUndoUnchanged};
  std::unique_ptr<CTextStyle> m_pTextStyle;
  // A dimension's style copy before the step.
  std::unique_ptr<CDimStyle> m_pDimStyle;
};

// Previous property values per entity, newest first.
class CUndoActionList : public std::list<CUndoActionItem> {
 public:
  void AddChange(int32_t id, UndoProperty property, int16_t value);
  void AddLayerChange(int32_t id, int16_t layer) { AddChange(id, PROP_LAYER, layer); }
  void AddColorChange(int32_t id, int16_t colour) { AddChange(id, PROP_COLOR, colour); }
  void AddFillColorChange(int32_t id, int16_t colour) { AddChange(id, PROP_FILL_COLOR, colour); }
  void AddTransparencyChange(int32_t id, int16_t value) { AddChange(id, PROP_TRANSPARENCY, value); }
  void RemoveAll() { clear(); }
};

struct CUndoPointItem {
  int32_t m_nId = 0;
  int32_t m_nKind = 0;
  int32_t m_nSubKind = 0;
  double m_dValue = 0.0;
  std::string m_strLabel;
};
using CUndoPointList = std::list<CUndoPointItem>;

class CUndoRecord : public CEntityUndo {
 public:
  enum Slot { SLOT_APPENDED, SLOT_BEFORE, SLOT_AFTER, SLOT_WHOLE, SLOT_BLOCKS, SLOT_COUNT };
  enum Mode { MODE_OWN = 0, MODE_PREVIOUS = 1 };

  CUndoRecord();
  // Waits for the compression of its slots before they go.
  ~CUndoRecord() override;
  CUndoRecord(const CUndoRecord&) = delete;
  CUndoRecord& operator=(const CUndoRecord&) = delete;

  // ---- Filled by the command ----
  void AddEntityId(int32_t id) { m_touched.push_front(id); }
  // Touches an entity that a move, turn, scale or reflection step is about to change. Where the
  // inverse step would not give the entity back (a turned or reflected smart shape goes on as a
  // polyline; a reflected text is made readable again) its state before is kept as well (n: about
  // how many entities the step touches), which undo reads back.
  void AddTransformedEntity(const CCadEntity& entity, int n);
  // Writes the entity's state into the states-before slot (made for about n entities) and
  // touches its id.
  void SaveEntityBefore(const CCadEntity& entity, int n) override;
  int16_t GetDeleteStamp() const override { return Stamp(); }
  std::list<int32_t>& GetDeletedIds() override { return m_restamped; }
  // The block's definition before a redefinition (kind 15).
  void SaveBlockBefore(const CBlockDef& block);
  // Touches the entity and pools copies of its bridges, tagged with its id and its list's height,
  // into the bridges before (kind 18). Nothing for an entity without CAM data.
  void SaveBridgesBefore(CCadEntity& entity);
  // A whole-drawing or block-table step records the state it starts from, so that it undoes
  // after any kind of step.
  void SaveWholeDrawingBefore(CRBKCurves& drawing);
  void SaveBlockTableBefore(const CRBKCurves& drawing);
  void SetName(const std::string& name) { m_strName = name; }
  void SetNameId(unsigned id);
  const std::string& GetName() const { return m_strName; }

  // ---- Stack operations (overridable for steps of other models) ----
  virtual void Capture(CRBKCurves* drawing, CToolpathArray* toolpaths, COrdinataArray* formers);
  virtual void RestoreUndo(CRBKCurves* drawing, int mode, CToolpathArray* toolpaths, COrdinataArray* formers);
  virtual void RestoreRedo(CRBKCurves* drawing, CToolpathArray* toolpaths, COrdinataArray* formers);
  // Kind 10: the listed grips of group A, each run of one entity's id moved by (dx, dy).
  void MoveListedGrips(CRBKCurves& drawing, double dx, double dy);
  // Starts the background compression of the five slots.
  void CompressSnapshots();
  bool HasWholeDrawing() const { return m_bWholeCaptured; }
  bool HasBlockTable() const { return m_bBlocksCaptured; }
  bool HasAppended() const { return m_bAppendedCaptured; }
  CUndoSnapshot& GetSlot(int slot) { return m_slots[slot]; }

  // ---- Fields ----
  const int32_t m_nStepNumber;
  int32_t m_nBeginId = 0;
  bool m_bNoCapture = false;
  int m_nKind = UNDO_UNSPECIFIED;
  // Transformed or saved entities, newest first.
  EntityIdList m_touched;
  // Of those, the transformed entities whose states before are kept (AddTransformedEntity).
  EntityIdList m_kept;
  // Ids the deletion stamping recorded for the step.
  EntityIdList m_restamped;
  // Entities that carried the step's stamp when it was pushed (kinds 3 and 16): a drawing
  // reloaded from an older snapshot in between no longer knows them by the stamp.
  EntityIdList m_stamped;
  int32_t m_nToolpathId = -1;
  std::list<std::string> m_blockNames;
  std::string m_strBlockName;
  std::vector<int32_t> m_gripIdsA;
  std::vector<int32_t> m_gripIdsB;
  std::vector<int32_t> m_gripIndicesA;
  std::vector<int32_t> m_gripIndicesB;
  double m_dValue1 = 0.0;
  double m_dValue2 = 0.0;
  CPoint2D m_pt1;
  CPoint2D m_pt2;
  // The low 16 bits are the deleted stamp.
  int32_t m_nSequence = 0;
  CUndoActionList m_previous;
  UndoPropertyValues m_newValues{kUndoUnchanged, kUndoUnchanged, kUndoUnchanged, kUndoUnchanged,
                                 kUndoUnchanged, kUndoUnchanged, kUndoUnchanged};
  std::unique_ptr<CTextStyle> m_pNewTextStyle;
  std::unique_ptr<CDimStyle> m_pNewDimStyle;
  CUndoPointList m_previousPoints;
  int32_t m_nNewPointKind = kUndoUnchanged;
  int32_t m_nNewPointSubKind = kUndoUnchanged;
  double m_dNewPointValue = 1.0;
  std::string m_strNewPointLabel;
  std::string m_strName;
  int32_t m_nValid = 1;
  // The pooled bridges of the touched entities before a bridge edit (kind 18).
  CBridgeArray m_BridgesBefore;

 protected:
  int16_t Stamp() const { return static_cast<int16_t>(m_nSequence & 0xFFFF); }
  void CaptureAppended(CRBKCurves& drawing);
  void CaptureWholeDrawing(CRBKCurves& drawing);
  void CaptureBlockTable(const CRBKCurves& drawing);
  // Writes the touched entities, oldest first, into the slot; false (record made not valid) when
  // one is missing.
  bool SaveTouchedStates(CRBKCurves& drawing, int slot);
  // Kind 18: the touched entities' bridges pooled into the slot; false, the record spoiled, when
  // one of them is missing or has no CAM data.
  bool SaveTouchedBridges(CRBKCurves& drawing, int slot);
  // Kind 18: the touched entities lose their bridges and bridge and pre-drilling curves, then
  // every pooled bridge of the slot goes back to its entity.
  void RestoreTouchedBridges(CRBKCurves& drawing, int slot);
  // Reads the slot's records back into the touched entities, oldest first.
  void ReadTouchedStates(CRBKCurves& drawing, int slot) { ReadStates(drawing, slot, m_touched); }
  // Reads the slot's records back into the listed entities (newest first), oldest first.
  void ReadStates(CRBKCurves& drawing, int slot, const EntityIdList& ids);
  void Invalidate();
  // Stamps the entities of the step deleted again.
  void RestampDeleted(CRBKCurves& drawing);
  void ApplyProperties(CRBKCurves& drawing, bool undo);
  // Kind 2: the grips of group A (primary) and group B (secondary) dragged to the point, each
  // entity shown selected with its grips; a closed polyline is closed again.
  void RestoreGripEdit(CRBKCurves& drawing, CPoint2D point);
  void ApplyPointAttributes(CRBKCurves& drawing, bool undo);
  void LoadDrawing(CRBKCurves& drawing, int slot, bool replace);
  void LoadBlockTable(CRBKCurves& drawing, int slot);
  void CommonUndo(CRBKCurves& drawing, int mode);
  void CommonRedo(CRBKCurves& drawing);
  // Each touched entity that exists, newest first.
  template <class F>
  void ForEachTouched(CRBKCurves& drawing, F f) {
    for (int32_t id : m_touched)
      if (CCadEntity* e = drawing.FindById(id)) f(*e);
  }

  std::mutex m_lock;
  std::array<CUndoSnapshot, SLOT_COUNT> m_slots;
  bool m_bWholeCaptured = false;
  bool m_bBlocksCaptured = false;
  bool m_bAppendedCaptured = false;
};

// Opens a step of the kind on the pending record: false, nothing done, when the record has that
// kind already. Kinds 3, 13 and 16 take the next sequence number (its low 16 bits stamp deleted
// entities and stay positive); kinds 5 and 17 record the state they start from.
bool BeginRecordStep(CUndoRecord& record, int kind, CRBKCurves& drawing, int32_t& sequence);

class CUndoStack {
 public:
  explicit CUndoStack(int limit = 10) { SetLimit(limit); }
  virtual ~CUndoStack();

  // Compresses the previous newest step in the background, captures the record (a new one when
  // null), makes it the newest step (the oldest go beyond the limit) and empties the redo list.
  // Returns a new pending record.
  std::unique_ptr<CUndoRecord> Push(CRBKCurves* drawing, std::unique_ptr<CUndoRecord> record,
                                    CToolpathArray* toolpaths = nullptr, COrdinataArray* formers = nullptr);
  // False, nothing done, when only the base step is left.
  bool Undo(CRBKCurves* drawing, CToolpathArray* toolpaths = nullptr, COrdinataArray* formers = nullptr);
  // False when nothing was undone.
  bool Redo(CRBKCurves* drawing, CToolpathArray* toolpaths = nullptr, COrdinataArray* formers = nullptr);
  // A lower limit empties both lists first.
  void SetLimit(int limit);
  int GetLimit() const { return m_nLimit; }
  bool CanUndo() const { return m_undo.size() > 1; }
  bool CanRedo() const { return !m_redo.empty(); }
  void SetUndoName(const std::string& name);
  void SetUndoNameId(unsigned id);
  std::string GetUndoName() const;
  std::string GetRedoName() const;
  int32_t GetUndoStepNumber() const;
  int GetUndoCount() const { return static_cast<int>(m_undo.size()); }
  int GetRedoCount() const { return static_cast<int>(m_redo.size()); }
  // Newest first; null beyond the list.
  CUndoRecord* GetUndoRecord(int index) const;
  void TrimAndAddHead(std::unique_ptr<CUndoRecord> record);
  void AddRedoHead(std::unique_ptr<CUndoRecord> record) { m_redo.push_front(std::move(record)); }
  void ClearUndo() { m_undo.clear(); }
  void ClearRedo() { m_redo.clear(); }
  void RemoveAll();

 protected:
  // The pending record a push hands back.
  virtual std::unique_ptr<CUndoRecord> NewRecord() const { return std::make_unique<CUndoRecord>(); }

 private:
  int m_nLimit = 0;
  // Newest first.
  std::deque<std::unique_ptr<CUndoRecord>> m_undo;
  std::deque<std::unique_ptr<CUndoRecord>> m_redo;
};
