// CEntityUndo: what per-entity edits that replace or rebuild entities record of their step: each
// entity's state before the change and the deletion of an entity that pieces replace. The undo
// record of the drawing documents implements it.
#pragma once

#include <cstdint>
#include <list>

class CCadEntity;

// The deleted stamp of an entity that a step without an undo record replaces by pieces; undo steps
// stamp from 2 up, so that undoing one never brings such an entity back.
inline constexpr int16_t kStampWithoutUndo = 1;

class CEntityUndo {
 public:
  virtual ~CEntityUndo() = default;
  // Keeps the entity's current state (n: about how many entities the step saves).
  virtual void SaveEntityBefore(const CCadEntity& entity, int n) = 0;
  // The deleted stamp of the step and the id list that deletion stamping records into.
  virtual int16_t GetDeleteStamp() const = 0;
  virtual std::list<int32_t>& GetDeletedIds() = 0;
};
