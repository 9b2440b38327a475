// Kernel heap calls and counted pools.
//
// Blocks of up to 120 bytes (list nodes, elements, edges, cut points: the records an offset or a boolean
// makes by the hundred thousand) come from size classes of 16-byte steps carved out of 64 KiB slabs; each
// thread keeps its own free lists, so taking and giving back a block is a pointer exchange. Larger blocks
// come from the C heap. Every block carries one 8-byte word before it: its size class, 0 for a heap block.
// Slabs are never given back (a block may be freed by another thread than the one that made it, or after
// that thread ended); their chunks are reused by later kernel work. Under AddressSanitizer every block
// comes from the C heap, so that the sanitizer still sees each one.
#include "kernel/GkMem.h"

#include <atomic>
#include <cstdlib>

GkPool g_gkEdgePool = {0};
GkPool g_gkLineRecPool = {0};
GkPool g_gkArcRecPool = {0};
GkPool g_gkProfileElemPool = {0};
GkPool g_gkListPool = {0};
GkPool g_gkListNodePool = {0};

#if defined(__SANITIZE_ADDRESS__)

void* GkMemAlloc(uint32_t size) {
  return std::malloc(size == 0 ? 32 : size);
}

void GkMemFree(void* block) {
  std::free(block);
}

#else

namespace {

constexpr uint64_t kHeader = 8;
constexpr uint64_t kStep = 16;
constexpr uint64_t kClasses = 8;  // chunks of 16 .. 128 bytes, header included
constexpr uint64_t kSlabBytes = 64 * 1024;
constexpr uint64_t kSlabHead = 16;  // the link of the slab list, kept 16-byte aligned after it

struct FreeChunk {
  FreeChunk* next;
};

// The calling thread's free chunks by size class (index 1 .. kClasses).
struct FreeLists {
  FreeChunk* head[kClasses + 1];
};
thread_local FreeLists t_free = {};

// Every slab ever made, linked through its first word: they stay reachable for the leak checkers.
std::atomic<void*> g_slabs{nullptr};

// A new slab cut into chunks of class c for the calling thread; the first chunk, or null.
FreeChunk* Refill(uint64_t c) {
  char* slab = static_cast<char*>(std::malloc(kSlabBytes));
  if (!slab) return nullptr;
  void* head = g_slabs.load(std::memory_order_relaxed);
  do {
    *reinterpret_cast<void**>(slab) = head;
  } while (!g_slabs.compare_exchange_weak(head, slab, std::memory_order_release, std::memory_order_relaxed));
  const uint64_t size = c * kStep;
  const uint64_t count = (kSlabBytes - kSlabHead) / size;
  // Linked in address order, so that consecutive requests get neighbouring chunks.
  FreeChunk* list = t_free.head[c];
  for (uint64_t i = count; i-- > 0;) {
    FreeChunk* f = reinterpret_cast<FreeChunk*>(slab + kSlabHead + i * size);
    f->next = list;
    list = f;
  }
  return list;
}

}  // namespace

void* GkMemAlloc(uint32_t size) {
  const uint64_t need = (size == 0 ? 32 : static_cast<uint64_t>(size)) + kHeader;
  if (need <= kClasses * kStep) {
    const uint64_t c = (need + kStep - 1) / kStep;
    FreeChunk* f = t_free.head[c];
    if (!f && !(f = Refill(c))) return nullptr;
    t_free.head[c] = f->next;
    *reinterpret_cast<uint64_t*>(f) = c;
    return reinterpret_cast<char*>(f) + kHeader;
  }
  char* block = static_cast<char*>(std::malloc(need));
  if (!block) return nullptr;
  *reinterpret_cast<uint64_t*>(block) = 0;
  return block + kHeader;
}

void GkMemFree(void* block) {
  if (!block) return;
  char* start = static_cast<char*>(block) - kHeader;
  const uint64_t c = *reinterpret_cast<uint64_t*>(start);
  if (c == 0) {
    std::free(start);
    return;
  }
  FreeChunk* f = reinterpret_cast<FreeChunk*>(start);
  f->next = t_free.head[c];
  t_free.head[c] = f;
}

#endif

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
