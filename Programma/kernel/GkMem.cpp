// Kernel heap calls and counted pools.
//
// Blocks of up to 120 bytes (list nodes, elements, edges, cut points: the records an offset or a boolean
// makes by the hundred thousand) come from size classes of 16-byte steps carved out of 64 KiB slabs (taken
// from the C heap sixteen at a time), each slab aligned to its size and owned by the thread that made it. A
// slab keeps its free chunks as a bitmap and hands them out in address order; a thread takes the chunks of
// one slab before it turns to the next. So records made one after the other lie in ascending memory however
// the earlier work freed its blocks, and a walk along a long profile streams through memory instead of
// jumping. A block freed by another thread (or after its owner ended) goes to that thread's own list of
// foreign chunks, used when its slabs are full; no atomics on either path. Larger blocks come from the C
// heap. Every block carries one 8-byte word before it: its size class, 0 for a heap block. Slabs are never
// given back; their chunks are reused by later kernel work. Under AddressSanitizer every block comes from the
// C heap, so that the sanitizer still sees each one.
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

void* GkMemAlloc(uint32_t size) { return std::malloc(size == 0 ? 32 : size); }

void GkMemFree(void* block) { std::free(block); }

#else

namespace {

constexpr uint64_t kHeader = 8;
constexpr uint64_t kStep = 16;
constexpr uint64_t kClasses = 8;  // chunks of 16 .. 128 bytes, header included
constexpr uint64_t kSlabBytes = 64 * 1024;
constexpr uint64_t kGroup = 16;                  // slabs taken from the C heap at once, aligned together
constexpr uint64_t kUnits = kSlabBytes / kStep;  // 16-byte units of a slab, one bit each
constexpr uint64_t kWords = kUnits / 64;

struct FreeChunk {
  FreeChunk* next;
};

// The record at the start of every slab. Only the owning thread reads or writes more than owner.
struct Slab {
  Slab* all;              // the list of every slab ever made
  Slab* nextPending;      // the owner's stack of slabs with free chunks
  uint64_t owner;         // serial number of the thread that made the slab, never 0
  uint32_t freeCount;     // chunks free
  uint32_t cursor;        // the bitmap word the next search starts at
  bool pending;           // on the owner's stack
  uint64_t bits[kWords];  // bit u set: a free chunk starts at 16-byte unit u
};
constexpr uint64_t kSlabHead = (sizeof(Slab) + kStep - 1) / kStep * kStep;

// The calling thread's state by size class (index 1 .. kClasses): the slab it hands out chunks from, its
// other slabs with free chunks, and the chunks of other threads' slabs it freed.
struct ClassState {
  Slab* current;
  Slab* pending;
  FreeChunk* foreign;
};
struct ThreadState {
  ClassState cls[kClasses + 1];
  uint64_t serial;  // 0 until the thread makes its first slab
  char* spare;      // the slabs of the last group not used yet
  uint64_t spareCount;
};
thread_local ThreadState t_state = {};

std::atomic<uint64_t> g_serials{0};

// Every slab ever made, linked through its first word: they stay reachable for the leak checkers.
std::atomic<Slab*> g_slabs{nullptr};

Slab* SlabOf(const void* chunk) {
  return reinterpret_cast<Slab*>(reinterpret_cast<uintptr_t>(chunk) &
                                 ~static_cast<uintptr_t>(kSlabBytes - 1));
}

uint64_t UnitOf(const Slab* slab, const void* chunk) {
  return static_cast<uint64_t>(static_cast<const char*>(chunk) - reinterpret_cast<const char*>(slab)) / kStep;
}

// The slab's free chunk of lowest address from its cursor on; null when there is none.
FreeChunk* TakeFrom(Slab* slab) {
  for (uint32_t w = slab->cursor; w < kWords; ++w) {
    const uint64_t word = slab->bits[w];
    if (!word) continue;
    slab->bits[w] = word & (word - 1);
    slab->cursor = w;
    --slab->freeCount;
    const uint64_t unit = 64 * w + static_cast<uint64_t>(__builtin_ctzll(word));
    return reinterpret_cast<FreeChunk*>(reinterpret_cast<char*>(slab) + unit * kStep);
  }
  slab->cursor = kWords;
  return nullptr;
}

// Starts handing out the slab's free chunks from its lowest address.
FreeChunk* Restart(ClassState* cs, Slab* slab) {
  slab->cursor = 0;
  cs->current = slab;
  return TakeFrom(slab);
}

// A new slab cut into chunks of class c, all free; false when the heap refuses.
Slab* NewSlab(uint64_t c) {
  if (!t_state.spareCount) {
    t_state.spare = static_cast<char*>(std::aligned_alloc(kSlabBytes, kGroup * kSlabBytes));
    if (!t_state.spare) return nullptr;
    t_state.spareCount = kGroup;
  }
  Slab* slab = reinterpret_cast<Slab*>(t_state.spare);
  t_state.spare += kSlabBytes;
  --t_state.spareCount;
  if (!t_state.serial) t_state.serial = g_serials.fetch_add(1, std::memory_order_relaxed) + 1;
  slab->owner = t_state.serial;
  slab->nextPending = nullptr;
  slab->pending = false;
  slab->all = g_slabs.load(std::memory_order_relaxed);
  while (
      !g_slabs.compare_exchange_weak(slab->all, slab, std::memory_order_release, std::memory_order_relaxed)) {
  }
  for (uint64_t& w : slab->bits) w = 0;
  const uint64_t size = c * kStep;
  const uint64_t count = (kSlabBytes - kSlabHead) / size;
  for (uint64_t i = 0; i < count; ++i) {
    const uint64_t unit = (kSlabHead + i * size) / kStep;
    slab->bits[unit / 64] |= uint64_t{1} << (unit % 64);
  }
  slab->freeCount = static_cast<uint32_t>(count);
  return slab;
}

// A free chunk of class c for the calling thread: from the current slab, then from the slabs with chunks
// freed since, then from the foreign chunks, then from a new slab; null when the heap refuses.
FreeChunk* Take(uint64_t c) {
  ClassState* cs = &t_state.cls[c];
  if (Slab* s = cs->current) {
    if (FreeChunk* f = TakeFrom(s)) return f;
    if (s->freeCount) return Restart(cs, s);
  }
  while (Slab* s = cs->pending) {
    cs->pending = s->nextPending;
    s->pending = false;
    if (s->freeCount) return Restart(cs, s);
  }
  if (FreeChunk* f = cs->foreign) {
    cs->foreign = f->next;
    return f;
  }
  Slab* s = NewSlab(c);
  return s ? Restart(cs, s) : nullptr;
}

}  // namespace

void* GkMemAlloc(uint32_t size) {
  const uint64_t need = (size == 0 ? 32 : static_cast<uint64_t>(size)) + kHeader;
  if (need <= kClasses * kStep) {
    const uint64_t c = (need + kStep - 1) / kStep;
    FreeChunk* f = Take(c);
    if (!f) return nullptr;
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
  Slab* slab = SlabOf(start);
  ClassState* cs = &t_state.cls[c];
  if (slab->owner != t_state.serial) {
    FreeChunk* f = reinterpret_cast<FreeChunk*>(start);
    f->next = cs->foreign;
    cs->foreign = f;
    return;
  }
  const uint64_t unit = UnitOf(slab, start);
  slab->bits[unit / 64] |= uint64_t{1} << (unit % 64);
  ++slab->freeCount;
  if (slab != cs->current && !slab->pending) {
    slab->pending = true;
    slab->nextPending = cs->pending;
    cs->pending = slab;
  }
}

#endif

void GkFree(void* block) { GkMemFree(block); }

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
