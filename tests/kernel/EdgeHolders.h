// Kernel lists that a test owns through the kernel's owners, with indexed access: edges and
// intersection records.
#pragma once

#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkXing.h"

// The data of node i counted from the head; the list must be that long.
inline void* NthData(const GkList* list, int i) {
  GkListNode* n = list->head;
  while (i-- > 0) n = n->next;
  return n->data;
}

// A list of edges freed with its contents.
struct Edges {
  GkEdgeListOwner owner{GkListNew()};
  GkList* get() const { return owner.get(); }
  GkEdge* operator[](int i) const { return static_cast<GkEdge*>(NthData(get(), i)); }
};

// A list of intersection records freed with its contents.
struct Xings {
  GkRecordListOwner owner{GkListNew()};
  GkList* get() const { return owner.get(); }
  int size() const { return static_cast<int>(get()->count); }
  const GkXing& operator[](int i) const { return *static_cast<const GkXing*>(NthData(get(), i)); }
};
