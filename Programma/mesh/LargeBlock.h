// Memory for the large arrays of meshes: big blocks come straight from the system on huge-page
// boundaries, so that millions of triangles or weld keys cost a few dozen page faults.
#pragma once

#include <cstddef>
#include <new>
#include <vector>

namespace mesh {

// A block of raw memory; `mapped` when it was mapped from the system (whole huge pages, from
// 2 MiB on) rather than taken from the heap.
struct CLargeBlock {
  void* memory = nullptr;
  size_t bytes = 0;
  bool mapped = false;
};

// At least `bytes` of memory aligned for any object; throws std::bad_alloc.
CLargeBlock AllocateLargeBlock(size_t bytes);
void FreeLargeBlock(const CLargeBlock& block);
// Maps the pages of [begin, begin + bytes), which lie in a mapped block, in one call rather than
// one fault a page; kernels without the call leave them to be mapped as they are first written.
void PopulateLargeBlock(void* begin, size_t bytes);
// Gives back to the system the whole small pages of [begin, begin + bytes), which lie in a mapped
// block and hold nothing that is read again: they read as zeros when next touched.
void ReleaseLargeBlockPages(void* begin, size_t bytes);
// The block that AllocateLargeBlock(bytes) answered with p, told apart by its size.
CLargeBlock DescribeLargeBlock(void* p, size_t bytes);
// Gives the heap's free pages back to the system. Freed vectors of a few MiB stay on the heap
// once the allocator has raised its mapping threshold; a phase that frees many calls this so
// that the next phase does not count them on top of its own. It walks the whole heap, and the
// pages given back are faulted in again when reused: for phases of large surfaces only.
void ReleaseFreeHeapPages();

// The allocator of the welders' large vectors: each allocation is a large block.
template <class T>
struct CLargeAllocator {
  using value_type = T;
  CLargeAllocator() = default;
  template <class U>
  CLargeAllocator(const CLargeAllocator<U>&) noexcept {}

  T* allocate(size_t n) {
    if (n > static_cast<size_t>(-1) / sizeof(T)) throw std::bad_alloc();
    return static_cast<T*>(AllocateLargeBlock(n * sizeof(T)).memory);
  }
  void deallocate(T* p, size_t n) noexcept { FreeLargeBlock(DescribeLargeBlock(p, n * sizeof(T))); }

  template <class U>
  bool operator==(const CLargeAllocator<U>&) const noexcept {
    return true;
  }
};

// The lists that grow with a surface: from 2 MiB on each is a mapping of its own, given back
// whole when freed, so that the lists one stage frees leave no holes that the next stage's
// cannot fill.
template <class T>
using CSurfaceList = std::vector<T, CLargeAllocator<T>>;

}  // namespace mesh
