// The kernel's doubly linked list of untyped data pointers; it never owns its data.
#pragma once

#include <cstdint>

struct GkListNode {
  GkListNode* prev;
  GkListNode* next;
  void* data;
};

struct GkList {
  GkListNode* head;
  GkListNode* tail;
  uint32_t count;
};

// Navigation; every function accepts null and then yields null.
GkListNode* GkListFirst(const GkList* list);
GkListNode* GkListNext(const GkListNode* node);
void* GkListData(const GkListNode* node);
void* GkListFirstData(const GkList* list);
void* GkListNextData(const GkListNode* node);
// First node from the head holding data; null when none.
GkListNode* GkListFind(const GkList* list, const void* data);

// A new empty list, or null; counted in g_gkListPool.
GkList* GkListNew();
// A node with undefined fields, counted in g_gkListNodePool.
GkListNode* GkListNodeAlloc();
void GkListNodeFree(GkListNode* node);
// Frees every node (not the data); the list stays, empty.
void GkListClear(GkList* list);
// Frees the nodes and the list record; the data are not touched. Null ignored.
void GkListDelete(GkList* list);
// Calls destructor on each node's data from head to tail, then GkListDelete. Null ignored.
void GkListFree(GkList* list, void (*destructor)(void*));

// Insertions return the new node, or null (list unchanged) when no node could be allocated.
GkListNode* GkListAppend(GkList* list, void* data);
// After node; a null node inserts at the head.
GkListNode* GkListInsertAfter(GkList* list, GkListNode* node, void* data);
// Before node; a null node appends.
GkListNode* GkListInsertBefore(GkList* list, GkListNode* node, void* data);
// atHead: new head, else appended.
GkListNode* GkListAdd(GkList* list, void* data, bool atHead);

// Removals free the node, never its data.
void GkListRemoveFirst(GkList* list);
void GkListRemoveLast(GkList* list);
// The node must belong to the list; null arguments do nothing.
void GkListRemoveNode(GkList* list, GkListNode* node);
// Removes the first node holding data; true when one was found.
bool GkListRemove(GkList* list, const void* data);
void GkListMoveToFront(GkList* list, GkListNode* node);
// Moves second's nodes behind first's tail (second stays, empty); returns first.
// A null first list takes nothing.
GkList* GkListConcat(GkList* first, GkList* second);
// Calls function(data) from head to tail; the function may free the data but not the node.
void GkListForEach(GkList* list, void (*function)(void*));

// Exchanges every node's links and head with tail; the data stay with their nodes.
void GkListReverse(GkList* list);
// Bubble sort by exchanging data; inOrder(a, b) tells whether a may stay before b. Returns list.
GkList* GkListSortBy(GkList* list, bool (*inOrder)(void*, void*));
// A new list of function(data) for every element, in order (null results included); null for null.
GkList* GkListMap(const GkList* list, void* (*function)(void*));
// A new heap block of count x size bytes holding each element's first size bytes, in order.
// Null when the heap refuses; the caller releases it with GkMemFree.
void* GkListToArray(const GkList* list, uint32_t size);
