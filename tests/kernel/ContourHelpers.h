// Shared builders of the contour tests: rectangles as edge pools and as profiles.
#pragma once

#include "kernel/GkEdge.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkProfile.h"

// Appends the four sides of the rectangle, counter-clockwise from (x, y), to list (new when null).
inline GkList* RectEdges(double x, double y, double w, double h, GkList* list = nullptr) {
  if (!list) list = GkListNew();
  const GkPoint p[4] = {{x, y}, {x + w, y}, {x + w, y + h}, {x, y + h}};
  for (int i = 0; i < 4; ++i) GkListAppend(list, GkLineNew(&p[i], &p[(i + 1) % 4]));
  return list;
}

// A closed profile of the rectangle's sides, counter-clockwise unless ccw is false.
inline GkProfile* RectProfile(double x, double y, double w, double h, bool ccw = true) {
  GkList* edges = RectEdges(x, y, w, h);
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (GkListNode* n = edges->head; n; n = n->next) GkProfileAddEdge(p, static_cast<GkEdge*>(n->data), 1, 0, true);
  GkListDelete(edges);
  if (!ccw) GkProfileReverse(p);
  return p;
}

// Region of one rectangle, its elements tagged with tag.
inline GkRegion* RectRegion(double x, double y, double w, double h, uint32_t tag = 0) {
  GkProfile* p = RectProfile(x, y, w, h);
  for (GkListNode* n = p->elems->head; n; n = n->next) static_cast<GkProfileElem*>(n->data)->tag = tag;
  return GkRegionFromProfile(p);
}
