// Kernel heap calls and counted pools.
#include "kernel/GkMem.h"

#include <cstdlib>

GkPool g_gkEdgePool = {0};
GkPool g_gkLineRecPool = {0};
GkPool g_gkArcRecPool = {0};
GkPool g_gkProfileElemPool = {0};
GkPool g_gkListPool = {0};
GkPool g_gkListNodePool = {0};

void* GkMemAlloc(uint32_t size) {
  return std::malloc(size == 0 ? 32 : size);
}

void GkMemFree(void* block) {
  std::free(block);
}

void GkFree(void* block) {
  GkMemFree(block);
}

void* GkPoolAlloc(GkPool* pool, uint32_t size) {
  ++pool->live;
  return GkMemAlloc(size);
}

void GkPoolFree(void* record, GkPool* pool, void (*destructor)(void*)) {
  if (!record) return;
  if (destructor) destructor(record);
  --pool->live;
  GkMemFree(record);
}

void GkFreeRecordAndBlock(void* record) {
  if (!record) return;
  GkMemFree(static_cast<GkRecordWithBlock*>(record)->block);
  GkMemFree(record);
}
