// Undo records: what a step captures when it is pushed, and its restore by action kind.
#include <algorithm>
#include <atomic>
#include <cmath>
#include <vector>

#include "documents/UndoStack.h"
#include "drawing/geometry/GripDrag.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/NameTable.h"
#include "platform/FileException.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

using namespace platform;

namespace {

// Source of the step numbers, starting at 1. It is atomic so that records made on different
// threads cannot get the same number.
std::atomic<int32_t> s_nNextStepNumber{1};

// Entity records of snapshots are written in the newest stream form.
constexpr std::string_view kSnapshotVersion = kEntityStreamVersion;

// Gives the initial size for a snapshot file from the expected number of records: 10 records with
// an extra of 50 give (10 * 5 + 50) * 40 = 4000.
size_t RecordsSize(size_t count, size_t extra) { return (count * 5 + extra) * 40; }

// The kinds whose push appends what the drawing grew by.
bool CapturesAppended(int kind) {
  // The unspecified kind and those from UNDO_FORMERS up have no restore case of their own and
  // depend wholly on this capture. The two erase kinds use it only for entities added beside the
  // erasing.
  return kind == UNDO_UNSPECIFIED || kind >= UNDO_FORMERS || kind == UNDO_ERASE ||
         kind == UNDO_CHANGE_WITH_ERASE;
}

// Whether the inverse of a transform would not give the entity back: a move or scale and its
// inverse round the coordinates (by far more than the resolution when the step is large: a line
// moved by 1e12 and back loses its decimals), a turned or reflected smart shape goes on as a
// polyline, and a reflected text or attribute is made readable again (turned by pi, its flags
// toggled), which a second reflection does not take back.
bool InverseLosesState(int stepKind, int entityKind) {
  if (stepKind == UNDO_MOVE || stepKind == UNDO_SCALE) return true;
  if (stepKind == UNDO_ROTATE) return entityKind == KIND_SMART_SHAPE;
  if (stepKind == UNDO_MIRROR)
    return entityKind == KIND_SMART_SHAPE || entityKind == KIND_TEXT || entityKind == KIND_ATTRIBUTE;
  return false;
}

void RegenerateAll(CRBKCurves& drawing) {
  // Entities keep derived data in caches, which goes stale when a block definition changes under
  // them, so every entity is invalidated and not only those the step touched.
  for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->InvalidateCaches();
  drawing.InvalidateExtents();
}

}  // namespace

void CUndoActionList::AddChange(int32_t id, UndoProperty property, int16_t value) {
  // New items go to the front, so the list runs from the newest to the oldest. Only the one named
  // property is set; ApplyProperties skips those that hold kUndoUnchanged.
  CUndoActionItem& item = emplace_front();
  item.m_nId = id;
  item.m_values[property] = value;
}

CUndoRecord::CUndoRecord() : m_nStepNumber(s_nNextStepNumber++) {
  // All slots of a record share one lock, so work that holds it on one slot keeps the others
  // waiting.
  for (CUndoSnapshot& slot : m_slots) slot.SetLock(&m_lock);
}

CUndoRecord::~CUndoRecord() {
  // The slots are released in the destructor's body, while all members, including the lock they
  // share, still exist.
  for (CUndoSnapshot& slot : m_slots) slot.Release();
}

// Capture clears the name, so a name set before the capture is lost; set it afterwards.
void CUndoRecord::SetNameId(unsigned id) { m_strName = LoadString(id); }

void CUndoRecord::CompressSnapshots() {
  g_TraceList.push_back("COMPRIMI_UNDO");
  for (CUndoSnapshot& slot : m_slots) slot.StartCompression();
}

// ---- Filling and capturing

void CUndoRecord::SaveEntityBefore(const CCadEntity& entity, int n) {
  CUndoSnapshot& slot = m_slots[SLOT_BEFORE];
  CMioMemFile* file = slot.HasData() ? slot.GetFile() : slot.NewFile(RecordsSize(std::max(n, 0), 50));
  // Without a file the id is not listed either. Ids and records must stay paired, because the
  // records are read back by position.
  if (!file) return;
  // Goes to the end so that each record follows the earlier ones. Writing from any other position
  // would overwrite them.
  file->Seek(file->GetLength());
  entity.Write(*file, kSnapshotVersion);
  AddEntityId(entity.GetId());
}

// Where the inverse transform gives the entity back, as for a rotated line, only the id is needed.
// Otherwise the entity's state is saved as well, and undo reads it back over the result of the
// inverse.
void CUndoRecord::AddTransformedEntity(const CCadEntity& entity, int n) {
  if (!InverseLosesState(m_nKind, entity.GetType())) {
    AddEntityId(entity.GetId());
    return;
  }
  SaveEntityBefore(entity, n);
  m_kept.push_front(entity.GetId());
}

void CUndoRecord::SaveBlockBefore(const CBlockDef& block) {
  const int count = block.m_pEntities ? block.m_pEntities->GetSize() : 0;
  // The block goes into a new file in the before slot, the same slot SaveEntityBefore appends to,
  // so one record should use only one of these forms.
  if (CMioMemFile* file = m_slots[SLOT_BEFORE].NewFile(RecordsSize(count, 50))) block.Write(*file);
}

void CUndoRecord::SaveWholeDrawingBefore(CRBKCurves& drawing) {
  if (CMioMemFile* file = m_slots[SLOT_BEFORE].NewFile(static_cast<size_t>(drawing.GetSize() + 2) * 200))
    drawing.Save(*file, false, false);
}

void CUndoRecord::SaveBridgesBefore(CCadEntity& entity) {
  CCurveCamData* cam = entity.GetCamData(false);
  if (!cam) return;
  AddEntityId(entity.GetId());
  // The bridges are pooled in memory with their owner's id, which later leads each one back to its
  // entity. They reach the before slot only when Capture writes the pool.
  m_BridgesBefore.AppendPooled(cam->Bridges(), entity.GetId());
}

void CUndoRecord::SaveBlockTableBefore(const CRBKCurves& drawing) {
  const CBlockTable* blocks = drawing.GetBlockTable();
  if (!blocks) return;
  if (CMioMemFile* file = m_slots[SLOT_BEFORE].NewFile(static_cast<size_t>(blocks->GetCount()) * 2000 + 200))
    blocks->Write(*file, true);
}

// Saves what was added since the step began, chosen by id above m_nBeginId. CommonUndo calls it
// again just before removing those entities, so that redo brings back their latest state.
void CUndoRecord::CaptureAppended(CRBKCurves& drawing) {
  m_bAppendedCaptured = true;
  // The growth is estimated from the ids and is never below 0: begin id 20 and last id 23 give 3.
  const size_t grown = static_cast<size_t>(std::max(drawing.GetLastId() - m_nBeginId, 0));
  if (CMioMemFile* file = m_slots[SLOT_APPENDED].NewFile(RecordsSize(grown, 5)))
    drawing.SaveSubset(*file, m_nBeginId);
}

void CUndoRecord::CaptureWholeDrawing(CRBKCurves& drawing) {
  // The first capture stands, and later calls leave it alone. The flag also tells CommonUndo and
  // CommonRedo that this record has a whole drawing to load.
  if (m_bWholeCaptured) return;
  const int layers = drawing.GetLayerTable() ? drawing.GetLayerTable()->GetCount() : 0;
  if (CMioMemFile* file =
          m_slots[SLOT_WHOLE].NewFile(static_cast<size_t>(layers + drawing.GetSize() + 1) * 200))
    drawing.Save(*file, false, false);
  m_bWholeCaptured = true;
}

void CUndoRecord::CaptureBlockTable(const CRBKCurves& drawing) {
  if (m_bBlocksCaptured) return;
  if (const CBlockTable* blocks = drawing.GetBlockTable())
    if (CMioMemFile* file =
            m_slots[SLOT_BLOCKS].NewFile(static_cast<size_t>(blocks->GetCount()) * 2000 + 200))
      blocks->Write(*file, true);
  m_bBlocksCaptured = true;
}

// Runs after the edit, so the drawing already holds the step's result. States from before the edit
// must have been put into the record earlier by the Save...Before methods.
void CUndoRecord::Capture(CRBKCurves* drawing, CToolpathArray*, COrdinataArray*) {
  m_strName.clear();
  if (m_bNoCapture || !drawing) return;
  const int32_t lastId = drawing->GetLastId();
  // Remembers by id the entities this step deleted, recognised by its stamp, so that
  // RestampDeleted can delete them again on redo.
  if (m_nKind == UNDO_ERASE || m_nKind == UNDO_CHANGE_WITH_ERASE)
    for (int i = 0; i < drawing->GetSize(); ++i)
      if (drawing->GetAt(i)->m_nDeleted == Stamp()) m_stamped.push_back(drawing->GetAt(i)->GetId());
  if (m_nKind == UNDO_CAM_BRIDGES) {
    if (CMioMemFile* file = m_slots[SLOT_BEFORE].NewFile(m_touched.size() * 1000))
      m_BridgesBefore.Write(*file);
  } else if (m_nKind == UNDO_WHOLE_DRAWING) {
    CaptureWholeDrawing(*drawing);
  } else if (m_nKind == UNDO_BLOCK_TABLE) {
    CaptureBlockTable(*drawing);
  } else if (CapturesAppended(m_nKind)) {
    // An open kind has no other way to describe its change. With begin id 9 and last id 12 it
    // saves entities 10 to 12; when the last id has not grown, something else may have changed, so
    // it saves the whole drawing. An erase kind that added nothing saves nothing here.
    const bool open = m_nKind == UNDO_UNSPECIFIED || m_nKind >= UNDO_FORMERS;
    if (lastId > m_nBeginId && (!open || lastId > 0))
      CaptureAppended(*drawing);
    else if (open)
      CaptureWholeDrawing(*drawing);
  }
}

// ---- Restoring helpers

void CUndoRecord::RestampDeleted(CRBKCurves& drawing) {
  // Redo passes the negated stamp where undo passed the stamp itself. The ids remembered by
  // Capture that are still live afterwards are then stamped directly.
  drawing.RestoreDeleted(static_cast<int16_t>(-Stamp()), m_restamped);
  for (int32_t id : m_stamped)
    if (CCadEntity* e = drawing.FindById(id); e && !e->IsDeleted()) e->m_nDeleted = Stamp();
}

void CUndoRecord::Invalidate() {
  // With this flag at 0 both RestoreUndo and RestoreRedo return at once, so a record whose
  // entities can no longer be found does not act on part of them.
  m_nValid = 0;
  m_touched.clear();
}

bool CUndoRecord::SaveTouchedStates(CRBKCurves& drawing, int slot) {
  // All ids are checked before anything is written, so the loop below can dereference each lookup
  // and no partial snapshot is left behind.
  for (int32_t id : m_touched)
    if (!drawing.FindById(id)) {
      Invalidate();
      return false;
    }
  CMioMemFile* file = m_slots[slot].NewFile(RecordsSize(m_touched.size(), 5));
  if (!file) return true;
  // The touched list has its newest id first. Walking it backwards writes the oldest first, the
  // order in which SaveEntityBefore wrote and ReadStates reads.
  for (auto it = m_touched.rbegin(); it != m_touched.rend(); ++it)
    drawing.FindById(*it)->Write(*file, kSnapshotVersion);
  return true;
}

bool CUndoRecord::SaveTouchedBridges(CRBKCurves& drawing, int slot) {
  CBridgeArray pool;
  // In writing order: the oldest touched id first.
  for (auto it = m_touched.rbegin(); it != m_touched.rend(); ++it) {
    CCadEntity* e = drawing.FindById(*it);
    CCurveCamData* cam = e ? e->GetCamData(false) : nullptr;
    // One touched entity that is missing or has no cam data invalidates the record, and the caller
    // then skips the restore.
    if (!cam) {
      Invalidate();
      return false;
    }
    pool.AppendPooled(cam->Bridges(), e->GetId());
  }
  if (CMioMemFile* file = m_slots[slot].NewFile(RecordsSize(m_touched.size(), 5))) pool.Write(*file);
  return true;
}

void CUndoRecord::RestoreTouchedBridges(CRBKCurves& drawing, int slot) {
  CMioMemFile* file = m_slots[slot].GetFile();
  if (!file) return;
  // The current bridges and the paths made from them are removed first; otherwise the saved
  // bridges would be added beside the present ones.
  for (int32_t id : m_touched) {
    CCadEntity* e = drawing.FindById(id);
    if (!e || !e->GetCamData(false)) continue;
    e->GetCamData(false)->Bridges().RemoveAll();
    e->RemoveBridgePaths(-1);
    e->RemoveAuxPaths(-1);
  }
  CBridgeArray pool;
  try {
    if (!pool.Read(*file)) return;
  } catch (const CFileException&) {
    return;
  }
  for (int i = 0; i < pool.GetSize(); ++i) {
    const CBridge& bridge = *pool.GetAt(i);
    // The owner id finds the entity, so unlike entity states the bridges do not depend on the
    // order of the touched list. A bridge whose owner has gone is dropped.
    CCadEntity* e = drawing.FindById(bridge.m_nOwnerId);
    if (CCurveCamData* cam = e ? e->GetCamData(false) : nullptr) cam->Bridges().AddCopy(bridge);
  }
}

// The records carry no lookup by id here, so position alone pairs them with the ids. A list of 7,
// 5, 3 is walked backwards and takes the records as 3, 5, 7, the order in which they were written.
void CUndoRecord::ReadStates(CRBKCurves& drawing, int slot, const EntityIdList& ids) {
  if (ids.empty()) return;
  CMioMemFile* file = m_slots[slot].GetFile();
  if (!file) return;
  try {
    for (auto it = ids.rbegin(); it != ids.rend(); ++it) {
      CCadEntity* entity = drawing.FindById(*it);
      // A missing entity's record is read past, so that the next one stays aligned.
      CCadEntity skipped;
      // After a failed read the position of the next record is unknown, so the loop stops instead
      // of filling other entities with misaligned data.
      if (!(entity ? *entity : skipped).Read(*file, kSnapshotVersion, &drawing, false)) break;
    }
  } catch (const CFileException&) {
  }
  drawing.InvalidateExtents();
}

void CUndoRecord::ApplyProperties(CRBKCurves& drawing, bool undo) {
  for (const CUndoActionItem& item : m_previous) {
    CCadEntity* e = drawing.FindById(item.m_nId);
    if (!e) continue;
    // Undo gives each entity its own old values, while redo gives all of them the one new set.
    // Values equal to kUndoUnchanged are left alone, so one list can serve a change of any of the
    // properties.
    const UndoPropertyValues& v = undo ? item.m_values : m_newValues;
    if (v[PROP_LAYER] != kUndoUnchanged) e->SetLayer(v[PROP_LAYER]);
    if (v[PROP_LINETYPE] != kUndoUnchanged) {
      e->m_nLinetype = v[PROP_LINETYPE];
      e->InvalidateCaches();
    }
    if (v[PROP_LINEWEIGHT] != kUndoUnchanged) e->m_nLineweight = v[PROP_LINEWEIGHT];
    if (v[PROP_COLOR] != kUndoUnchanged) e->SetColor(v[PROP_COLOR]);
    if (v[PROP_FILL_COLOR] != kUndoUnchanged) e->SetRegionFillColor(v[PROP_FILL_COLOR]);
    if (v[PROP_TRANSPARENCY] != kUndoUnchanged)
      e->SetRegionTransparency(static_cast<uint8_t>(v[PROP_TRANSPARENCY] & 0xFF));
    if (v[PROP_HATCH_STYLE] != kUndoUnchanged) {
      e->SetRegionHatchStyle(v[PROP_HATCH_STYLE]);
      e->InvalidateCaches();
    }
    const CTextStyle* style = undo ? item.m_pTextStyle.get() : m_pNewTextStyle.get();
    if (style && e->GetTextData()) {
      e->GetTextData()->m_Style = *style;
      e->InvalidateCaches();
    }
    // A dimension takes its whole style copy back and is regenerated from it.
    if (const CDimStyle* dim = undo ? item.m_pDimStyle.get() : m_pNewDimStyle.get(); dim && e->IsDimension())
      e->SetDimStyle(*dim);
  }
}

// Puts grips at an absolute point, so one method serves both directions: undo passes m_pt1 and
// redo m_pt2. The two lists differ in the MoveGrip argument that takes their index, and each loop
// ends with the shorter of its paired lists.
void CUndoRecord::RestoreGripEdit(CRBKCurves& drawing, CPoint2D point) {
  const auto show = [](CCadEntity& e) { e.m_wFlags |= ENTITY_SELECTED | ENTITY_GRIPS; };
  for (size_t i = 0; i < m_gripIdsA.size() && i < m_gripIndicesA.size(); ++i)
    if (CCadEntity* e = drawing.FindById(m_gripIdsA[i])) {
      MoveGrip(*e, point.x, point.y, m_gripIndicesA[i], -1);
      show(*e);
    }
  for (size_t i = 0; i < m_gripIdsB.size() && i < m_gripIndicesB.size(); ++i)
    if (CCadEntity* e = drawing.FindById(m_gripIdsB[i])) {
      // Whether the polyline is closed is read before the grip moves, since the move may leave it
      // open. It is then closed again from the other end: grip index 0 passes 1, any other index
      // passes 0.
      const bool closed = e->GetType() == KIND_POLYLINE && e->IsClosed();
      MoveGrip(*e, point.x, point.y, -1, m_gripIndicesB[i]);
      show(*e);
      if (closed) CloseOpenPath(*e, m_gripIndicesB[i] == 0 ? 1 : 0);
    }
}

void CUndoRecord::MoveListedGrips(CRBKCurves& drawing, double dx, double dy) {
  const size_t n = std::min(m_gripIdsA.size(), m_gripIndicesA.size());
  // Gathers neighbouring entries with the same id, so that an entity's grips move in one call. Ids
  // 4, 4, 9 with indexes 0, 2, 1 give one call for entity 4 with 0 and 2, then one for 9 with 1.
  // Ids of 0 or less are passed over.
  for (size_t run = 0; run < n;) {
    size_t end = run;
    std::vector<int32_t> indices;
    while (end < n && m_gripIdsA[end] == m_gripIdsA[run]) indices.push_back(m_gripIndicesA[end++]);
    if (CCadEntity* e = m_gripIdsA[run] > 0 ? drawing.FindById(m_gripIdsA[run]) : nullptr)
      MoveGrips(*e, dx, dy, indices);
    run = end;
  }
}

void CUndoRecord::ApplyPointAttributes(CRBKCurves& drawing, bool undo) {
  for (const CUndoPointItem& item : m_previousPoints) {
    CCadEntity* e = drawing.FindById(item.m_nId);
    if (!e) continue;
    // As with the properties, each item holds its own old data, while the new data is a single set
    // shared by all the points.
    if (undo)
      e->SetPointData(item.m_nKind, item.m_nSubKind, item.m_dValue, item.m_strLabel);
    else
      e->SetPointData(m_nNewPointKind, m_nNewPointSubKind, m_dNewPointValue, m_strNewPointLabel);
  }
}

void CUndoRecord::LoadDrawing(CRBKCurves& drawing, int slot, bool replace) {
  CMioMemFile* file = m_slots[slot].GetFile();
  if (!file) return;
  WaitCursor wait;
  try {
    // With replace the snapshot takes the place of the drawing's content, as whole captures need;
    // without it the entities are added, as redo needs for appended ones.
    drawing.Load(*file, false, replace, false, false);
  } catch (const CFileException&) {
  }
}

void CUndoRecord::LoadBlockTable(CRBKCurves& drawing, int slot) {
  CMioMemFile* file = m_slots[slot].GetFile();
  if (!file || !drawing.GetBlockTable()) return;
  WaitCursor wait;
  try {
    drawing.GetBlockTable()->Read(*file, drawing);
  } catch (const CFileException&) {
  }
  // Entities that show blocks may have cached the old definitions, so all caches go, even after a
  // read that failed part way.
  RegenerateAll(drawing);
}

void CUndoRecord::CommonUndo(CRBKCurves& drawing, int mode) {
  // Must come before the removal below: redo can only bring back what this snapshot holds.
  if (m_bAppendedCaptured) CaptureAppended(drawing);
  if (mode == MODE_OWN) {
    // Removes everything from the first appended entity to the end, which relies on new entities
    // standing last in the array. With begin id 20, entity 21 at index 14 and 17 entities in all,
    // three are removed.
    const int from = drawing.IndexOfId(m_nBeginId + 1);
    if (from >= 0)
      while (drawing.GetSize() > from) drawing.RemoveLast();
    return;
  }
  // In the other modes nothing is removed. The record loads the drawing and the block table it
  // captured itself, which is the state after its own step.
  if (m_bWholeCaptured) LoadDrawing(drawing, SLOT_WHOLE, true);
  if (m_bBlocksCaptured) LoadBlockTable(drawing, SLOT_BLOCKS);
}

void CUndoRecord::CommonRedo(CRBKCurves& drawing) {
  if (m_bAppendedCaptured) LoadDrawing(drawing, SLOT_APPENDED, false);
  if (m_bWholeCaptured) LoadDrawing(drawing, SLOT_WHOLE, true);
  if (m_bBlocksCaptured) LoadBlockTable(drawing, SLOT_BLOCKS);
}

// ---- Restoring by kind

void CUndoRecord::RestoreUndo(CRBKCurves* drawing, int mode, CToolpathArray*, COrdinataArray*) {
  if (!m_nValid || !drawing) return;
  CRBKCurves& d = *drawing;
  CBlockTable* blocks = d.GetBlockTable();
  switch (m_nKind) {
    case UNDO_MOVE:
      ForEachTouched(d, [&](CCadEntity& e) { e.Move(-m_dValue1, -m_dValue2); });
      // The inverse has moved every touched entity; the saved states are then written over the
      // result, so rounding does not remain. In the opposite order the inverse would shift the
      // restored states.
      ReadStates(d, SLOT_BEFORE, m_kept);
      break;
    case UNDO_ERASE:
      d.RestoreDeleted(Stamp(), m_restamped);
      CommonUndo(d, mode);
      break;
    case UNDO_CHANGE:
      // The present states are saved for redo before the old ones overwrite them. When a touched
      // entity is missing, nothing is read back.
      if (SaveTouchedStates(d, SLOT_AFTER)) ReadTouchedStates(d, SLOT_BEFORE);
      break;
    case UNDO_PROPERTIES:
      ApplyProperties(d, true);
      break;
    case UNDO_POINT_ATTRIBUTES:
      ApplyPointAttributes(d, true);
      break;
    case UNDO_ROTATE:
      ForEachTouched(d, [&](CCadEntity& e) { e.Rotate(m_pt1, -m_dValue1); });
      ReadStates(d, SLOT_BEFORE, m_kept);
      break;
    case UNDO_SCALE:
      // A factor this close to 0 has no usable inverse, so the division is skipped and the saved
      // states alone bring the entities back. A factor of 0.5 is undone by scaling with 2.
      if (std::fabs(m_dValue1) > 1e-7)
        ForEachTouched(d, [&](CCadEntity& e) { e.Scale(m_pt1, 1.0 / m_dValue1); });
      ReadStates(d, SLOT_BEFORE, m_kept);
      break;
    case UNDO_MOVE_WITH_GRIPS:
      // Entities moved as a whole are in the touched list and those moved by single grips are in
      // the grip lists; each set is moved back by the same displacement.
      ForEachTouched(d, [&](CCadEntity& e) { e.Move(-m_dValue1, -m_dValue2); });
      MoveListedGrips(d, -m_dValue1, -m_dValue2);
      break;
    case UNDO_MIRROR:
      // A reflection is its own inverse, so undo and redo mirror about the same line. Kept
      // entities then get their saved state.
      ForEachTouched(d, [&](CCadEntity& e) { e.Mirror(m_pt1, m_pt2); });
      ReadStates(d, SLOT_BEFORE, m_kept);
      break;
    case UNDO_MOVE_DRAWING:
      d.MoveAll(-m_dValue1, -m_dValue2);
      break;
    case UNDO_ERASE_BLOCKS:
      if (blocks) blocks->ToggleDeletedStamps(Stamp(), m_blockNames);
      break;
    case UNDO_ADD_BLOCK:
      if (CBlockDef* block = blocks ? blocks->Find(m_strBlockName) : nullptr; block && block->m_pEntities) {
        // The block is written out before it is removed, because redo rebuilds it from this slot
        // alone.
        if (CMioMemFile* file = m_slots[SLOT_APPENDED].NewFile(RecordsSize(block->m_pEntities->GetSize(), 5)))
          block->Write(*file);
        blocks->RemoveByName(m_strBlockName);
      }
      break;
    case UNDO_REDEFINE_BLOCK:
      if (CBlockDef* block = blocks ? blocks->Find(m_strBlockName) : nullptr; block && block->m_pEntities) {
        // The current definition goes into the after slot before the old one is read over it; redo
        // reads it from there.
        if (CMioMemFile* file = m_slots[SLOT_AFTER].NewFile(RecordsSize(block->m_pEntities->GetSize(), 50)))
          block->Write(*file);
        if (CMioMemFile* before = m_slots[SLOT_BEFORE].GetFile()) try {
            block->Read(*before);
          } catch (const CFileException&) {
          }
        RegenerateAll(d);
      }
      break;
    case UNDO_CHANGE_WITH_ERASE:
      // Entities and blocks deleted in the step both come back.
      if (blocks) blocks->ToggleDeletedStamps(Stamp(), m_blockNames);
      d.RestoreDeleted(Stamp(), m_restamped);
      // When a touched entity is missing, the record is already invalid and the common part is
      // skipped as well.
      if (!SaveTouchedStates(d, SLOT_AFTER)) break;
      ReadTouchedStates(d, SLOT_BEFORE);
      CommonUndo(d, mode);
      break;
    case UNDO_WHOLE_DRAWING:
      // The state the step started from, when the command recorded it.
      if (mode == MODE_OWN && m_slots[SLOT_BEFORE].HasData())
        LoadDrawing(d, SLOT_BEFORE, true);
      else
        CommonUndo(d, mode);
      break;
    case UNDO_BLOCK_TABLE:
      if (mode == MODE_OWN && m_slots[SLOT_BEFORE].HasData())
        LoadBlockTable(d, SLOT_BEFORE);
      else
        CommonUndo(d, mode);
      break;
    case UNDO_CAM_BRIDGES:
      if (SaveTouchedBridges(d, SLOT_AFTER)) RestoreTouchedBridges(d, SLOT_BEFORE);
      break;
    case UNDO_GRIP_EDIT:
      RestoreGripEdit(d, m_pt1);
      break;
    case UNDO_TOOLPATHS:
      break;
    default:
      CommonUndo(d, mode);
      break;
  }
}

// Repeats the step from the state that undo left. The after slots are filled during undo, so a
// redo is meaningful only after an undo of the same record. Transforms need no saved states here,
// as they start again from the restored ones.
void CUndoRecord::RestoreRedo(CRBKCurves* drawing, CToolpathArray*, COrdinataArray*) {
  if (!m_nValid || !drawing) return;
  CRBKCurves& d = *drawing;
  CBlockTable* blocks = d.GetBlockTable();
  switch (m_nKind) {
    case UNDO_MOVE:
      ForEachTouched(d, [&](CCadEntity& e) { e.Move(m_dValue1, m_dValue2); });
      break;
    case UNDO_MOVE_WITH_GRIPS:
      ForEachTouched(d, [&](CCadEntity& e) { e.Move(m_dValue1, m_dValue2); });
      MoveListedGrips(d, m_dValue1, m_dValue2);
      break;
    case UNDO_ERASE:
      RestampDeleted(d);
      CommonRedo(d);
      break;
    case UNDO_CHANGE:
      ReadTouchedStates(d, SLOT_AFTER);
      break;
    case UNDO_PROPERTIES:
      ApplyProperties(d, false);
      break;
    case UNDO_POINT_ATTRIBUTES:
      ApplyPointAttributes(d, false);
      break;
    case UNDO_ROTATE:
      ForEachTouched(d, [&](CCadEntity& e) { e.Rotate(m_pt1, m_dValue1); });
      break;
    case UNDO_SCALE:
      ForEachTouched(d, [&](CCadEntity& e) { e.Scale(m_pt1, m_dValue1); });
      break;
    case UNDO_MIRROR:
      ForEachTouched(d, [&](CCadEntity& e) { e.Mirror(m_pt1, m_pt2); });
      break;
    case UNDO_MOVE_DRAWING:
      d.MoveAll(m_dValue1, m_dValue2);
      break;
    case UNDO_ERASE_BLOCKS:
      if (blocks) blocks->ToggleDeletedStamps(static_cast<int16_t>(-Stamp()), m_blockNames);
      break;
    case UNDO_ADD_BLOCK: {
      CMioMemFile* file = m_slots[SLOT_APPENDED].GetFile();
      if (!blocks || !file || file->GetLength() == 0) break;
      try {
        CBlockDef named(d);
        // This first read serves to learn the name under which the block is entered in the table.
        // The new entry is then read from the slot's file, fetched again.
        if (named.Read(*file) != EReadStatus::ok) break;
        if (CBlockDef* block = blocks->AddSorted(d, named.m_strName))
          block->Read(*m_slots[SLOT_APPENDED].GetFile());
      } catch (const CFileException&) {
      }
      break;
    }
    case UNDO_REDEFINE_BLOCK:
      if (CBlockDef* block = blocks ? blocks->Find(m_strBlockName) : nullptr) {
        if (CMioMemFile* after = m_slots[SLOT_AFTER].GetFile()) try {
            block->Read(*after);
          } catch (const CFileException&) {
          }
        RegenerateAll(d);
      }
      break;
    case UNDO_CHANGE_WITH_ERASE:
      // The states first: an entity both changed and deleted by the step (a split polyline) was
      // saved after its deletion was undone, and the stamps go back on top of it.
      ReadTouchedStates(d, SLOT_AFTER);
      // Deletion stamps follow the states because reading a state replaces the whole entity, and
      // with it a stamp set earlier.
      RestampDeleted(d);
      if (blocks) blocks->ToggleDeletedStamps(static_cast<int16_t>(-Stamp()), m_blockNames);
      CommonRedo(d);
      break;
    case UNDO_CAM_BRIDGES:
      RestoreTouchedBridges(d, SLOT_AFTER);
      CommonRedo(d);
      break;
    case UNDO_GRIP_EDIT:
      RestoreGripEdit(d, m_pt2);
      break;
    case UNDO_TOOLPATHS:
      break;
    default:
      CommonRedo(d);
      break;
  }
}
