// What the dimension kinds share when they build and draw their parts: the label box and text
// frame, the layout of the eight label pieces as texts, dash scales, defining points and the
// drawing sequence.
#pragma once

#include <string>

#include "cad/model/Point2D.h"

struct GkEdge;
struct CExtents2D;
class CCadEntity;
class CDimStyle;
class CDimensionData;
class CLinetypeDef;
class CRBKCurves;
class CRenderContext;

// Makes the entity the closed polyline of the rectangle of half sizes (hw, hh) centred on the
// point and turned about it by the angle.
void BuildDimTextBox(CPoint2D centre, double hw, double hh, double angle, CCadEntity& box);
// The same rectangle as a kernel path from the lower left corner, counter-clockwise (caller owns).
GkEdge* BuildDimTextFrame(CPoint2D centre, double hw, double hh, double angle);
// Appends the label pieces as single-line texts to the parts drawing, laid out around the label
// point T and turned by the label angle; widths and heights are MeasureText's.
void LayoutDimLabel(CRBKCurves& parts, const CDimStyle& style, const std::string pieces[8],
                    const double widths[9], const double heights[9], CPoint2D T, double angle);
// The dash scale of the dimension's lines for the linetype (1.0 without one).
double DimDashScale(const CCadEntity& dimension, const CLinetypeDef* linetype, const CRenderContext& ctx);
// A defining point as a dot in the current pen.
void DrawDimDefPoint(CRenderContext& ctx, CPoint2D point);
// The common drawing sequence after the parts are built: extension lines, defining points,
// dimension lines, text frame, arrowheads (unless suppressed) and the label parts.
void DrawDimensionSequence(CCadEntity& dimension, CDimensionData& data, CRenderContext& ctx,
                           const CPoint2D* defPoints, int defPointCount, bool arrowsSuppressed);
// |a - b| in the sum of the coordinate differences, the closeness measure of dimension points.
inline double DimPointDistance(CPoint2D a, CPoint2D b) {
  return (a.x > b.x ? a.x - b.x : b.x - a.x) + (a.y > b.y ? a.y - b.y : b.y - a.y);
}
// The box of a dimension's text frame (a temporary frame when it has none); false for kinds
// without one.
bool DimTextFrameExtents(const CCadEntity& dimension, CExtents2D* out);
