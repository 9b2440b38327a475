// Plain drawing operations in pixels shared by the entity drawing, the shape records and the
// marks: arcs as pixel chords, grip squares, mark rectangles and direction triangles.
#pragma once

class CRenderContext;
class CCadEntity;
struct CWorldToPixel;
struct CSegment2D;
struct GkEdge;

// Segment i of a line, arc or polyline path (the entity answers for lines and polylines); arc
// segments carry a signed sweep. False past the last segment.
bool GetPathSegment(CCadEntity& entity, GkEdge* path, int i, CSegment2D& s);

// One arc (world units, radians; signed sweep, sense +1 counter-clockwise or -1) as chords that
// deviate at most half a pixel, no chord longer than maxStep radians and none finer than a
// thousandth of the sweep. Returns the number of chords drawn.
int DrawArcChords(CRenderContext& dc, const CWorldToPixel& mapping, double cx, double cy, double r, double a0,
                  double sweep, int sense, bool moveFirst, double maxStep);
// DrawArcChords with steps of at most 0.3925 radians.
int DrawArcPolyline(CRenderContext& dc, const CWorldToPixel& mapping, double cx, double cy, double r,
                    double a0, double sweep, int sense, bool moveFirst);

// A square of half side "GripSizePixel" in the current pen and brush.
void DrawGripSquare(CRenderContext& dc, int x, int y);
void DrawMarkRect(CRenderContext& dc, int x, int y, int hw, int hh);
// Two triangles pointing away from (x, y) along the angle (screen rows grow downward).
void DrawTwinTriangles(CRenderContext& dc, int x, int y, double angle);
// One triangle of size k pointing along the angle.
void DrawDirectionTriangle(CRenderContext& dc, int x, int y, double angle, int k);
