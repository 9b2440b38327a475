// Large blocks: huge-page aligned mappings from 2 MiB on, the heap below.
#include "mesh/LargeBlock.h"

#include <cstdint>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace mesh {

namespace {
// Size alone decides where a block lives: allocation and description share one threshold, so a
// caller that keeps only pointer and byte count can rebuild the record that freeing needs. Freeing
// then follows the record's mapped flag. Populating and releasing pages act on ranges inside a
// block and leave its address space reserved.
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t kSmallPage = 4096;

// Rounds up to a multiple of 2 MiB, so 3 MiB gives 4 MiB; the mask works because the page size is
// a power of two.
size_t MappedLength(size_t bytes) { return (bytes + kHugePage - 1) & ~(kHugePage - 1); }
}  // namespace

CLargeBlock DescribeLargeBlock(void* p, size_t bytes) {
#if defined(__linux__)
  // Must stay the same test as in AllocateLargeBlock, or a mapping would go to operator delete.
  if (bytes >= kHugePage) return {p, MappedLength(bytes), true};
#endif
  return {p, bytes, false};
}

CLargeBlock AllocateLargeBlock(size_t bytes) {
#if defined(__linux__)
  if (bytes >= kHugePage) {
    // Rounding up and the spare huge page below could otherwise wrap the length to a small one.
    if (bytes > SIZE_MAX - 2 * kHugePage) throw std::bad_alloc();
    const size_t length = MappedLength(bytes);
    void* raw =
        ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED) throw std::bad_alloc();
    // The mapping is cut to the whole huge pages it holds.
    const uintptr_t start = reinterpret_cast<uintptr_t>(raw);
    // With start at 5 MiB and length 4 MiB, begin is 6 MiB: 1 MiB goes in front and 1 MiB behind.
    const uintptr_t begin = (start + kHugePage - 1) & ~(kHugePage - 1);
    if (begin > start) ::munmap(raw, begin - start);
    ::munmap(reinterpret_cast<void*>(begin + length), start + kHugePage - begin);
    ::madvise(reinterpret_cast<void*>(begin), length, MADV_HUGEPAGE);
    return {reinterpret_cast<void*>(begin), length, true};
  }
#endif
  return {::operator new(bytes), bytes, false};
}

void FreeLargeBlock(const CLargeBlock& block) {
  if (!block.memory) return;
#if defined(__linux__)
  if (block.mapped) {
    ::munmap(block.memory, block.bytes);
    return;
  }
#endif
  ::operator delete(block.memory);
}

void PopulateLargeBlock([[maybe_unused]] void* begin, [[maybe_unused]] size_t bytes) {
#if defined(__linux__) && defined(MADV_POPULATE_WRITE)
  const uintptr_t first = reinterpret_cast<uintptr_t>(begin) & ~(kSmallPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes + kSmallPage - 1) & ~(kSmallPage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_POPULATE_WRITE);
#endif
}

void ReleaseLargeBlockPages([[maybe_unused]] void* begin, [[maybe_unused]] size_t bytes) {
#if defined(__linux__)
  // Rounds inward, since a page shared with neighbouring data would lose it.
  const uintptr_t first = (reinterpret_cast<uintptr_t>(begin) + kSmallPage - 1) & ~(kSmallPage - 1);
  const uintptr_t end = (reinterpret_cast<uintptr_t>(begin) + bytes) & ~(kSmallPage - 1);
  if (end > first) ::madvise(reinterpret_cast<void*>(first), end - first, MADV_DONTNEED);
#endif
}

void ReleaseFreeHeapPages() {
#if defined(__GLIBC__)
  ::malloc_trim(0);
#endif
}

}  // namespace mesh
