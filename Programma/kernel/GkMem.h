// Kernel heap and the counted record pools with their live counts.
#pragma once

#include <cstdint>

// One counted record kind: the number of its records allocated and not yet released.
struct GkPool {
  int32_t live;
};

extern GkPool g_gkEdgePool;
extern GkPool g_gkLineRecPool;
extern GkPool g_gkArcRecPool;
extern GkPool g_gkProfileElemPool;
extern GkPool g_gkListPool;
extern GkPool g_gkListNodePool;

// A new heap block of size bytes (32 bytes for size 0), not zeroed; null when the heap refuses.
void* GkMemAlloc(uint32_t size);
// Releases a block from GkMemAlloc; null is ignored.
void GkMemFree(void* block);
// GkMemFree under the name the lists of plain kernel blocks use as their destructor.
void GkFree(void* block);

// Raises the pool's live count, then allocates size bytes; the count stays raised when the heap refuses.
void* GkPoolAlloc(GkPool* pool, uint32_t size);
// Null: nothing. Otherwise calls destructor(record) when given, lowers the count and releases the block.
void GkPoolFree(void* record, GkPool* pool, void (*destructor)(void*));

// A record whose first field is the one heap block it owns.
struct GkRecordWithBlock {
  void* block;
};
// Releases the record's block, then the record; null is ignored.
void GkFreeRecordAndBlock(void* record);
