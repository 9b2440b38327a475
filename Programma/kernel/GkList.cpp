// Kernel list operations.
#include "kernel/GkList.h"

#include <cstring>

#include "kernel/GkMem.h"

// Keeps untyped data pointers in a doubly linked list whose nodes and list records come from two
// counted pools. Insertions and removals keep one invariant: head and tail are both null exactly
// when count is 0, the head has no prev and the tail no next. GkListAdd and GkListInsertBefore end
// in GkListAppend or GkListInsertAfter, and GkListRemove looks a node up and hands it to
// GkListRemoveNode.
GkListNode* GkListFirst(const GkList* list) { return list ? list->head : nullptr; }

GkListNode* GkListNext(const GkListNode* node) { return node ? node->next : nullptr; }

void* GkListData(const GkListNode* node) { return node ? node->data : nullptr; }

void* GkListFirstData(const GkList* list) { return GkListData(GkListFirst(list)); }

void* GkListNextData(const GkListNode* node) { return GkListData(GkListNext(node)); }

// Compares addresses, not contents; a null list falls through to null.
GkListNode* GkListFind(const GkList* list, const void* data) {
  for (GkListNode* n = GkListFirst(list); n; n = n->next)
    if (n->data == data) return n;
  return nullptr;
}

GkList* GkListNew() {
  GkList* list = static_cast<GkList*>(GkPoolAlloc(&g_gkListPool, sizeof(GkList)));
  if (!list) return nullptr;
  list->head = nullptr;
  list->tail = nullptr;
  list->count = 0;
  return list;
}

GkListNode* GkListNodeAlloc() {
  return static_cast<GkListNode*>(GkPoolAlloc(&g_gkListNodePool, sizeof(GkListNode)));
}

void GkListNodeFree(GkListNode* node) { GkPoolFree(node, &g_gkListNodePool, nullptr); }

void GkListClear(GkList* list) {
  if (!list) return;
  GkListNode* n = list->head;
  while (n) {
    // Read before the node is released, since its links are gone afterwards.
    GkListNode* next = n->next;
    GkListNodeFree(n);
    n = next;
  }
  list->head = nullptr;
  list->tail = nullptr;
  list->count = 0;
}

void GkListDelete(GkList* list) {
  if (!list) return;
  GkListClear(list);
  GkPoolFree(list, &g_gkListPool, nullptr);
}

void GkListFree(GkList* list, void (*destructor)(void*)) {
  if (!list) return;
  // Runs over the whole list before the first node is freed, so the walk still has its links.
  GkListForEach(list, destructor);
  GkListDelete(list);
}

GkListNode* GkListAppend(GkList* list, void* data) {
  GkListNode* n = GkListNodeAlloc();
  // Nothing is linked yet, so the list is still as it was.
  if (!n) return nullptr;
  n->data = data;
  n->next = nullptr;
  n->prev = list->tail;
  if (list->tail)
    list->tail->next = n;
  else
    list->head = n;
  list->tail = n;
  ++list->count;
  return n;
}

// list must not be null, and a given node must belong to it. For an empty list and a null node,
// both tests below take their else branch, so the new node becomes head and tail.
GkListNode* GkListInsertAfter(GkList* list, GkListNode* node, void* data) {
  GkListNode* n = GkListNodeAlloc();
  if (!n) return nullptr;
  n->data = data;
  n->prev = node;
  n->next = node ? node->next : list->head;
  if (n->next)
    n->next->prev = n;
  else
    list->tail = n;
  if (node)
    node->next = n;
  else
    list->head = n;
  ++list->count;
  return n;
}

GkListNode* GkListInsertBefore(GkList* list, GkListNode* node, void* data) {
  if (!node) return GkListAppend(list, data);
  // The head has a null prev, which GkListInsertAfter takes as insertion at the head.
  return GkListInsertAfter(list, node->prev, data);
}

GkListNode* GkListAdd(GkList* list, void* data, bool atHead) {
  return atHead ? GkListInsertAfter(list, nullptr, data) : GkListAppend(list, data);
}

void GkListRemoveFirst(GkList* list) {
  if (!list || !list->head) return;
  GkListNode* n = list->head;
  list->head = n->next;
  if (list->head)
    list->head->prev = nullptr;
  else
    list->tail = nullptr;
  --list->count;
  GkListNodeFree(n);
}

void GkListRemoveLast(GkList* list) {
  if (!list || !list->tail) return;
  GkListNode* n = list->tail;
  list->tail = n->prev;
  if (list->tail)
    list->tail->next = nullptr;
  else
    list->head = nullptr;
  --list->count;
  GkListNodeFree(n);
}

void GkListRemoveNode(GkList* list, GkListNode* node) {
  if (!list || !node) return;
  if (node == list->head) {
    GkListRemoveFirst(list);
    return;
  }
  if (node == list->tail) {
    GkListRemoveLast(list);
    return;
  }
  // Both ends were handled above, so prev and next are non-null here.
  node->prev->next = node->next;
  node->next->prev = node->prev;
  --list->count;
  GkListNodeFree(node);
}

bool GkListRemove(GkList* list, const void* data) {
  GkListNode* n = GkListFind(list, data);
  if (!n) return false;
  GkListRemoveNode(list, n);
  return true;
}

void GkListMoveToFront(GkList* list, GkListNode* node) {
  if (!list || !node || node == list->head) return;
  // The head was excluded, so prev exists; a node that was the tail leaves that place to its
  // predecessor.
  node->prev->next = node->next;
  if (node->next)
    node->next->prev = node->prev;
  else
    list->tail = node->prev;
  node->prev = nullptr;
  node->next = list->head;
  list->head->prev = node;
  list->head = node;
}

GkList* GkListConcat(GkList* first, GkList* second) {
  if (!first || !second || !second->head) return first;
  if (first->tail) {
    first->tail->next = second->head;
    second->head->prev = first->tail;
  } else {
    first->head = second->head;
  }
  first->tail = second->tail;
  first->count += second->count;
  // Emptied so that a later GkListDelete of second releases just its record, not the nodes first
  // now holds.
  second->head = nullptr;
  second->tail = nullptr;
  second->count = 0;
  return first;
}

void GkListForEach(GkList* list, void (*function)(void*)) {
  if (!list) return;
  GkListNode* n = list->head;
  while (n) {
    GkListNode* next = n->next;
    function(n->data);
    n = next;
  }
}

void GkListReverse(GkList* list) {
  if (!list || list->count <= 1) return;
  // The body swaps the links, so n->prev then holds the old next and the loop still runs towards
  // the old tail.
  for (GkListNode* n = list->head; n; n = n->prev) {
    GkListNode* t = n->next;
    n->next = n->prev;
    n->prev = t;
  }
  GkListNode* t = list->head;
  list->head = list->tail;
  list->tail = t;
}

// With inOrder meaning a <= b, 3 1 2 becomes 1 2 3 in pass one; pass two exchanges nothing and
// stops. inOrder should hold for equal elements, so that they keep their order and the early stop
// works.
GkList* GkListSortBy(GkList* list, bool (*inOrder)(void*, void*)) {
  if (!list) return list;
  for (uint32_t pass = 1; pass < list->count; ++pass) {
    bool exchanged = false;
    for (GkListNode* n = list->head; n && n->next; n = n->next) {
      if (!inOrder(n->data, n->next->data)) {
        // The data move and the nodes stay, so a node pointer held outside may show another
        // element afterwards.
        void* t = n->data;
        n->data = n->next->data;
        n->next->data = t;
        exchanged = true;
      }
    }
    if (!exchanged) break;
  }
  return list;
}

GkList* GkListMap(const GkList* list, void* (*function)(void*)) {
  if (!list) return nullptr;
  GkList* out = GkListNew();
  if (!out) return nullptr;
  for (GkListNode* n = list->head; n; n = n->next) {
    if (!GkListAppend(out, function(n->data))) {
      GkListDelete(out);
      return nullptr;
    }
  }
  return out;
}

void* GkListToArray(const GkList* list, uint32_t size) {
  // An empty or null list still gets a block, since GkMemAlloc turns size 0 into 32 bytes.
  const uint32_t count = list ? list->count : 0;
  unsigned char* block = static_cast<unsigned char*>(GkMemAlloc(count * size));
  if (!block) return nullptr;
  uint32_t i = 0;
  // Element i starts at i * size: with size 16 the third lies at byte 32.
  for (GkListNode* n = GkListFirst(list); n; n = n->next, ++i) std::memcpy(block + i * size, n->data, size);
  return block;
}
