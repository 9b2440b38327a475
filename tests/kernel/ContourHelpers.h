// Shared builders of the contour tests: rectangles as edge pools and as profiles.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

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
  for (GkListNode* n = edges->head; n; n = n->next)
    GkProfileAddEdge(p, static_cast<GkEdge*>(n->data), 1, 0, true);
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

// n vertices round a circle of radius 100, counter-clockwise, waves of 6 and 2 units: convex and concave
// joints of every size.
inline std::vector<GkPoint> Wavy(int n) {
  std::vector<GkPoint> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double r = 100.0 + 6.0 * std::sin(37.0 * a) + 2.0 * std::cos(91.0 * a);
    v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  return v;
}

// A closed profile of lines through the points, in their order.
inline GkProfile* PolygonProfile(const std::vector<GkPoint>& v) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (size_t i = 0; i < v.size(); ++i)
    GkProfileAddEdge(p, GkLineNew(&v[i], &v[(i + 1) % v.size()]), 1, 0, true);
  return p;
}
