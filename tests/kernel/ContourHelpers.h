// Shared builders of the contour tests: rectangles as edge pools and as profiles.
#pragma once

#include <cmath>
#include <numbers>
#include <vector>

#include "kernel/GkEdge.h"
#include "kernel/GkEdgeEval.h"
#include "kernel/GkList.h"
#include "kernel/GkOwners.h"
#include "kernel/GkPoly.h"
#include "kernel/GkProfile.h"
#include "kernel/GkProfileChain.h"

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

// n vertices round a circle of the radius (100 unless given), counter-clockwise, waves of 6 % and 2 % of
// it: convex and concave joints of every size.
inline std::vector<GkPoint> Wavy(int n, double radius = 100.0) {
  std::vector<GkPoint> v(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    const double a = 2.0 * std::numbers::pi * i / n;
    const double r = radius * (1.0 + 0.06 * std::sin(37.0 * a) + 0.02 * std::cos(91.0 * a));
    v[static_cast<size_t>(i)] = {r * std::cos(a), r * std::sin(a)};
  }
  return v;
}

// One polyline edge through n wavy vertices round a circle of radius 100, every third segment an arc, as
// the region of its closed profile.
inline GkRegion* ArcOutline(int n) {
  std::vector<GkPoint> pts = Wavy(n);
  pts.push_back(pts.front());
  const GkEdgeOwner poly(GkPolyFromPoints(pts.data(), n + 1));
  GkPolyRec* rec = static_cast<GkPolyRec*>(poly->geometry);
  for (int i = 0; i < n; i += 3) rec->part.vertices[3 * i + 2] = (i % 2 ? -0.15 : 0.2);
  GkEdgeUpdateBox(poly.get());
  return GkRegionFromProfile(GkProfileFromPoly(nullptr, poly.get()));
}

// The outer profile of the region flattened within chordTol, without the closing point.
inline std::vector<GkPoint> FlattenedOuter(const GkRegion* region, double chordTol) {
  std::vector<GkPoint> ring;
  GkPoint buf[256];
  for (GkListNode* n = GkRegionOuter(region)->elems->head; n; n = n->next) {
    const GkEdge* e = static_cast<GkProfileElem*>(n->data)->edge;
    GkEdgeRef pos = e->start;
    bool done = false;
    while (!done) {
      int count = 0;
      done = GkEdgeFlattenStep(e, nullptr, &pos, chordTol, 1, buf, nullptr, 256, &count);
      ring.insert(ring.end(), buf, buf + (count > 1 ? count - 1 : count));
    }
  }
  return ring;
}

// A closed profile of lines through the points, in their order.
inline GkProfile* PolygonProfile(const std::vector<GkPoint>& v) {
  GkProfile* p = GkProfileNew(nullptr, nullptr);
  for (size_t i = 0; i < v.size(); ++i)
    GkProfileAddEdge(p, GkLineNew(&v[i], &v[(i + 1) % v.size()]), 1, 0, true);
  return p;
}
