// Kernel lists, list utilities and the counted pools.
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <thread>
#include <vector>

#include "KernelFixture.h"
#include "kernel/GkList.h"

namespace {

class Lists : public KernelTest {
 protected:
  int d[5] = {0, 1, 2, 3, 4};
  // The data of the list in order, read forward and checked backward.
  std::vector<int*> Items(const GkList* list) {
    std::vector<int*> out;
    for (GkListNode* n = GkListFirst(list); n; n = GkListNext(n))
      out.push_back(static_cast<int*>(GkListData(n)));
    std::vector<int*> back;
    for (GkListNode* n = list->tail; n; n = n->prev) back.insert(back.begin(), static_cast<int*>(n->data));
    EXPECT_EQ(out, back);
    EXPECT_EQ(out.size(), list->count);
    if (list->head) {
      EXPECT_EQ(list->head->prev, nullptr);
    }
    if (list->tail) {
      EXPECT_EQ(list->tail->next, nullptr);
    }
    return out;
  }
};

TEST_F(Lists, NavigationAcceptsNull) {
  EXPECT_EQ(GkListFirst(nullptr), nullptr);
  EXPECT_EQ(GkListNext(nullptr), nullptr);
  EXPECT_EQ(GkListData(nullptr), nullptr);
  EXPECT_EQ(GkListFirstData(nullptr), nullptr);
  EXPECT_EQ(GkListNextData(nullptr), nullptr);
  EXPECT_EQ(GkListFind(nullptr, d), nullptr);
  GkListDelete(nullptr);
  GkListFree(nullptr, GkFree);
  GkListRemoveNode(nullptr, nullptr);
  GkListRemoveFirst(nullptr);
}

TEST_F(Lists, InsertionsKeepHeadAndTail) {
  GkList* list = GkListNew();
  ASSERT_NE(list, nullptr);
  GkListNode* n1 = GkListInsertAfter(list, nullptr, &d[1]);
  EXPECT_EQ(list->head, n1);
  EXPECT_EQ(list->tail, n1);
  GkListInsertBefore(list, nullptr, &d[3]);  // appends
  GkListInsertAfter(list, n1, &d[2]);        // middle
  GkListInsertBefore(list, n1, &d[0]);       // new head
  GkListAdd(list, &d[4], false);
  EXPECT_EQ(Items(list), (std::vector<int*>{&d[0], &d[1], &d[2], &d[3], &d[4]}));
  GkListDelete(list);
}

TEST_F(Lists, RemovalsAndMoves) {
  GkList* list = GkListNew();
  GkListNode* only = GkListAppend(list, &d[0]);
  GkListRemoveNode(list, only);
  EXPECT_EQ(list->head, nullptr);
  EXPECT_EQ(list->tail, nullptr);
  EXPECT_EQ(list->count, 0u);

  GkListAppend(list, &d[1]);
  GkListAppend(list, &d[2]);
  GkListAppend(list, &d[1]);
  EXPECT_TRUE(GkListRemove(list, &d[1]));
  EXPECT_EQ(Items(list), (std::vector<int*>{&d[2], &d[1]}));
  EXPECT_FALSE(GkListRemove(list, &d[4]));

  GkListMoveToFront(list, list->tail);
  EXPECT_EQ(Items(list), (std::vector<int*>{&d[1], &d[2]}));
  GkListAppend(list, &d[3]);
  GkListRemoveNode(list, list->head->next);
  EXPECT_EQ(Items(list), (std::vector<int*>{&d[1], &d[3]}));
  GkListRemoveLast(list);
  GkListRemoveFirst(list);
  EXPECT_EQ(Items(list).size(), 0u);
  GkListDelete(list);
}

TEST_F(Lists, ConcatMovesNodesAndEmptiesTheSecond) {
  GkList* a = GkListNew();
  GkList* b = GkListNew();
  GkListAppend(a, &d[0]);
  EXPECT_EQ(GkListConcat(a, b), a);
  EXPECT_EQ(Items(a), (std::vector<int*>{&d[0]}));
  EXPECT_EQ(GkListConcat(a, nullptr), a);

  GkList* empty = GkListNew();
  GkListAppend(b, &d[1]);
  GkListAppend(b, &d[2]);
  GkListConcat(empty, b);
  EXPECT_EQ(Items(empty), (std::vector<int*>{&d[1], &d[2]}));
  EXPECT_EQ(Items(b).size(), 0u);

  GkListConcat(a, empty);
  EXPECT_EQ(Items(a), (std::vector<int*>{&d[0], &d[1], &d[2]}));
  GkListDelete(a);
  GkListDelete(b);
  GkListDelete(empty);
}

std::vector<void*> g_destroyed;
void Record(void* data) { g_destroyed.push_back(data); }

TEST_F(Lists, FreeCallsTheDestructorOncePerNodeInOrder) {
  GkList* list = GkListNew();
  GkListAppend(list, &d[2]);
  GkListAppend(list, nullptr);
  GkListAppend(list, &d[0]);
  g_destroyed.clear();
  GkListFree(list, Record);
  EXPECT_EQ(g_destroyed, (std::vector<void*>{&d[2], nullptr, &d[0]}));
}

bool Ascending(void* a, void* b) { return *static_cast<int*>(a) <= *static_cast<int*>(b); }

TEST_F(Lists, ReverseSortMapAndArray) {
  GkList* list = GkListNew();
  GkListReverse(list);
  GkListAppend(list, &d[3]);
  GkListReverse(list);
  EXPECT_EQ(Items(list), (std::vector<int*>{&d[3]}));
  GkListAppend(list, &d[1]);
  GkListAppend(list, &d[4]);
  GkListAppend(list, &d[0]);
  GkListReverse(list);
  EXPECT_EQ(Items(list), (std::vector<int*>{&d[0], &d[4], &d[1], &d[3]}));
  GkListSortBy(list, Ascending);
  EXPECT_EQ(Items(list), (std::vector<int*>{&d[0], &d[1], &d[3], &d[4]}));

  GkList* mapped = GkListMap(list, [](void* p) -> void* { return static_cast<int*>(p) + 0; });
  EXPECT_EQ(Items(mapped), Items(list));
  int* array = static_cast<int*>(GkListToArray(list, sizeof(int)));
  ASSERT_NE(array, nullptr);
  EXPECT_EQ(array[0], 0);
  EXPECT_EQ(array[2], 3);
  EXPECT_EQ(array[3], 4);
  GkMemFree(array);
  EXPECT_EQ(GkListMap(nullptr, [](void* p) { return p; }), nullptr);
  GkListDelete(mapped);
  GkListDelete(list);
}

int g_destructorCalls = 0;
int g_liveWhenDestroyed = 0;
void CountingDestructor(void*) {
  ++g_destructorCalls;
  g_liveWhenDestroyed = g_gkProfileElemPool.live;
}

TEST_F(Lists, PoolsBalanceAndCallTheDestructorBeforeRelease) {
  const int start = g_gkProfileElemPool.live;
  void* a = GkPoolAlloc(&g_gkProfileElemPool, 24);
  void* b = GkPoolAlloc(&g_gkProfileElemPool, 0);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(g_gkProfileElemPool.live, start + 2);
  g_destructorCalls = 0;
  GkPoolFree(a, &g_gkProfileElemPool, CountingDestructor);
  EXPECT_EQ(g_destructorCalls, 1);
  EXPECT_EQ(g_liveWhenDestroyed, start + 2);
  GkPoolFree(nullptr, &g_gkProfileElemPool, CountingDestructor);
  EXPECT_EQ(g_destructorCalls, 1);
  GkPoolFree(b, &g_gkProfileElemPool, nullptr);
  EXPECT_EQ(g_gkProfileElemPool.live, start);

  void* block = GkMemAlloc(0);
  EXPECT_NE(block, nullptr);
  GkMemFree(block);
  GkMemFree(nullptr);

  GkRecordWithBlock* rec = static_cast<GkRecordWithBlock*>(GkMemAlloc(sizeof(GkRecordWithBlock)));
  rec->block = GkMemAlloc(16);
  GkFreeRecordAndBlock(rec);
}

// Blocks of every size up to past the small classes stay apart while they live and hold what was written,
// come back after being freed (also when another thread frees them), and keep 8-byte alignment.
TEST_F(Lists, HeapBlocksStayApartAndAreReused) {
  struct Block {
    unsigned char* p;
    uint32_t size;
  };
  std::vector<Block> blocks;
  for (int round = 0; round < 3; ++round)
    for (uint32_t size = 0; size <= 300; size += 7) {
      auto* p = static_cast<unsigned char*>(GkMemAlloc(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 8, 0u);
      const uint32_t usable = size == 0 ? 32 : size;
      std::memset(p, static_cast<int>(blocks.size() % 251), usable);
      blocks.push_back({p, usable});
    }
  for (size_t i = 0; i < blocks.size(); ++i)
    for (uint32_t k = 0; k < blocks[i].size; ++k)
      ASSERT_EQ(blocks[i].p[k], static_cast<unsigned char>(i % 251)) << i << " " << k;
  // Freed on another thread: the blocks are valid there and the memory stays usable.
  std::thread other([&] {
    for (size_t i = 0; i < blocks.size(); i += 2) GkMemFree(blocks[i].p);
  });
  other.join();
  for (size_t i = 1; i < blocks.size(); i += 2) GkMemFree(blocks[i].p);
  // A block of a small class freed here is the next one of its class handed out here.
  void* a = GkMemAlloc(40);
  GkMemFree(a);
  void* b = GkMemAlloc(36);
#if !defined(__SANITIZE_ADDRESS__)
  EXPECT_EQ(a, b);
#endif
  GkMemFree(b);
}

// Small blocks freed in any order come back in ascending address order, slab by slab, and freed memory is
// handed out again before new memory: records made one after the other lie next to each other.
TEST_F(Lists, FreedSmallBlocksComeBackInAddressOrder) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "blocks come from the C heap under AddressSanitizer";
#else
  constexpr size_t kCount = 5000;  // several 64 KiB slabs of 48-byte chunks
  std::vector<void*> first(kCount);
  for (void*& p : first) p = GkMemAlloc(40);
  std::vector<void*> shuffled = first;
  std::shuffle(shuffled.begin(), shuffled.end(), std::mt19937(29));
  for (void* p : shuffled) GkMemFree(p);
  std::vector<void*> second(kCount);
  for (void*& p : second) p = GkMemAlloc(40);
  int descents = 0;
  for (size_t i = 1; i < kCount; ++i) descents += second[i] < second[i - 1];
  // One step back at most per slab (64 KiB, aligned to its size) turned to; 5000 chunks of 48
  // bytes fill 4 slabs, with a partly used one at each end.
  std::vector<uintptr_t> slabs;
  for (void* p : second) slabs.push_back(reinterpret_cast<uintptr_t>(p) >> 16);
  std::sort(slabs.begin(), slabs.end());
  slabs.erase(std::unique(slabs.begin(), slabs.end()), slabs.end());
  EXPECT_LE(slabs.size(), 6u);
  EXPECT_LE(descents, static_cast<int>(slabs.size()));
  // Only the chunks left free in the last slab after the first blocks may come before the freed ones.
  std::sort(first.begin(), first.end());
  size_t reused = 0;
  for (void* p : second) reused += std::binary_search(first.begin(), first.end(), p);
  EXPECT_GE(reused, kCount - 65536 / 48);
  for (void* p : second) GkMemFree(p);
#endif
}

}  // namespace
