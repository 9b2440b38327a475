// Owners of kernel records for tests: an edge freed with its geometry, a list of intersection
// records freed with its contents.
#pragma once

#include <memory>

#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"
#include "kernel/GkXing.h"

struct EdgeFree {
  void operator()(GkEdge* e) const { GkEdgeFree(e); }
};
using EdgePtr = std::unique_ptr<GkEdge, EdgeFree>;

struct Xings {
  GkList* list = GkListNew();
  Xings() = default;
  Xings(const Xings&) = delete;
  Xings& operator=(const Xings&) = delete;
  ~Xings() { GkListFree(list, GkFree); }
  int size() const { return static_cast<int>(list->count); }
  const GkXing& operator[](int i) const {
    GkListNode* n = list->head;
    while (i-- > 0) n = n->next;
    return *static_cast<const GkXing*>(n->data);
  }
};
