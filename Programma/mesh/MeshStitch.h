// Stitching of convex planar polygons into one welded triangle surface: corners closer than the
// tolerance become one vertex, corners lying on another polygon's edge are inserted into it, and
// every polygon is fanned into triangles; the exact check of closed surfaces, and the removal of
// the slivers that float rounding would fold.
#pragma once

#include <cstdint>
#include <vector>

#include "mesh/LargeBlock.h"
#include "mesh/Point3D.h"

class CTriangleArray;

namespace mesh {

// Corners closer than this (mm) are one vertex, points this close to a plane lie on it, and a
// triangle whose height over its longest edge is below it is a sliver.
inline constexpr double kWeldTolerance = 4e-7;

// A polygon's corners in order, counter-clockwise seen from the side it faces.
using CStitchPolygon = std::vector<CPoint3D>;

// The polygons of one stitch: polygon k runs corners[starts[k]] up to corners[starts[k + 1]],
// numbers of its corners among the distinct ones (by their bits) in points, so that a corner the
// polygons share is stored once; a triangle may be marked to pass through as it stands.
struct CStitchPolygons {
  CSurfaceList<CPointXYZ> points;
  CSurfaceList<int32_t> corners;
  CSurfaceList<uint32_t> starts{0};
  CSurfaceList<char> passThrough;

  size_t Count() const { return passThrough.size(); }
  const CPointXYZ& Corner(size_t c) const { return points[static_cast<size_t>(corners[c])]; }
  void Add(const CStitchPolygon& polygon) {
    for (const CPoint3D& p : polygon) corners.push_back(Number(p));
    Close(false);
  }
  void AddTriangle(const CPointXYZ& a, const CPointXYZ& b, const CPointXYZ& c, bool through) {
    corners.push_back(Number(a)), corners.push_back(Number(b)), corners.push_back(Number(c));
    Close(through);
  }
  // Frees the search table of the corners once the polygons are all added (a further Add makes
  // it again).
  void Seal() { CSurfaceList<int32_t>().swap(m_table); }

 private:
  // The number of p in points, p appended when it is new.
  int32_t Number(const CPointXYZ& p);
  void Close(bool through) {
    starts.push_back(static_cast<uint32_t>(corners.size()));
    passThrough.push_back(through ? 1 : 0);
  }
  // Open addressing over the numbers of points (-1 free), at most half full.
  CSurfaceList<int32_t> m_table;
};

// Appends the triangles of the welded polygons to out, in polygon order; polygons that collapse
// below the tolerance give no triangle. A triangle marked to pass through is appended as it
// stands, however thin: its corners are neither welded nor offered to the edges of others, so it
// may share corners only with polygons whose corners keep their places.
void StitchPolygons(const CStitchPolygons& polygons, double tolerance, CTriangleArray& out);

// Welds again, corners closer than tolerance as one, only the triangles around the edges a stitch
// left open (run once, or more than twice): those running such an edge and those sharing a corner
// with them; the others stay as they are, in their order, ahead of the welded ones. Answers true
// when that closes the surface (every edge run as often one way as the other; corners closer than
// the point tolerance are left to the sliver removal); otherwise (and where no edge was open) the triangles
// are left exactly as they were and false is answered. across becomes AcrossEdges of the triangles as they
// are left.
bool RestitchOpenEdges(CTriangleArray& triangles, double tolerance, std::vector<int>& across);

// Every edge, its corners compared exactly, is run as often one way as the other (closed and
// consistently oriented) and no triangle has corners closer than the point tolerance. touching
// admits an edge of more than two triangles, where a solid touches itself or another shell along
// it; otherwise each edge has exactly two (2-manifold).
// asFloat checks the surface as a binary STL stores it: corners rounded to float, where corners
// that round together are one vertex and a triangle with two of them is degenerate.
bool IsClosedSurface(const CTriangleArray& triangles, bool touching, bool asFloat = false);

// Removes the slivers of a closed surface: triangles that are degenerate, or would read back
// degenerate or turned over from a binary STL (corners rounded to float). Edges whose corners run
// together as floats (and short edges at corners that meet another corner as floats) are
// collapsed into one corner, and a sliver has its longest edge flipped where the two new
// triangles are proper. A change that would make the surface meet itself is not made (a collapse
// where the corners have neighbours in common besides the third corners of the edge's two
// triangles, a flip onto an edge that exists).
// On a closed 2-manifold, triangles whose height over their longest edge is below kWeldTolerance
// are slivers too: edges shorter than it (needles) are collapsed, the corner that keeps its
// triangles in their planes moved; a flip must leave both triangles facing the way the two it
// replaces did (caps); and a sliver that cannot be flipped has its shortest edge collapsed where
// that moves no triangle off its plane by more than kWeldTolerance, turns none over and makes no
// new sliver.
// Where the changes would move the enclosed volume by more than volumeShare of it, only the
// slivers floats would fold are removed; where even that moves it too far (thin features that
// floats cannot hold), the surface is left as it was and false is answered. Either way the
// degenerate triangles left then go, by flips and collapses that keep the shape as for the thin
// ones but move no triangle off its plane by more than degenerateShift, unless that moves the
// volume by more than volumeShare of it and by more than degenerateShift times the area of the
// triangles it changes. Kept apart (see ESliverKeep), a degenerate triangle's edge may go onto a
// place other than its corners, the one that moves the volume least first; not keeping the
// volume, one none of whose edges can go has a corner slid away from the other two (in its
// triangles' plane, or along one of its edges) by no more than four times degenerateShift, until
// it has an area. The volume the changes moved is then given back by corners near them, each
// moved along the way that moves the volume most by no more than degenerateShift and a tenth of
// its triangles' heights.
inline constexpr double kDegenerateShift = 1e-9;
// What the changes of the sliver removal keep besides the shape: nothing more; the triangles each
// touches crossing no more triangles than before; or that, and for degenerate triangles the
// enclosed volume too.
enum class ESliverKeep { shape, apart, volume };
// How many crossing tests of pairs of triangles repairs kept apart may still take: past them no
// further change is made, and one under way is undone.
struct CCrossTests {
  long long left;
};
// withinFloats: the slivers floats would fold go where that moves the volume by no more than
// rounding the changed triangles' corners to floats could, too (storing them moves it so anyway).
// crossTests, when given, bounds the crossing tests of the changes kept apart.
bool RemoveSlivers(CTriangleArray& triangles, double volumeShare, double degenerateShift = kDegenerateShift,
                   ESliverKeep keep = ESliverKeep::shape, bool withinFloats = false,
                   CCrossTests* crossTests = nullptr);
// The triangles that cross others lose edges, shortest first, by the moves and within the
// allowances of the degenerate triangles' removal, where each leaves its triangles crossing fewer
// triangles than before (keep: apart or volume); where none of a triangle's edges can go, an edge
// of it is flipped where its two triangles lie in one plane within degenerateShift and then cross
// none. False, with the surface as it was, where none could go or the changes moved the volume too
// far.
bool UntangleCrossings(CTriangleArray& triangles, double volumeShare, double degenerateShift,
                       ESliverKeep keep, CCrossTests* crossTests = nullptr);

}  // namespace mesh
