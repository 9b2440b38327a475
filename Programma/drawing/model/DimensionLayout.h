// What the dimension kinds share when they build and draw their parts: the label box and text
// frame, the layout of the eight label pieces as texts, dash scales, defining points and the
// drawing sequence.
#pragma once

#include <cmath>
#include <cstdint>
#include <string>

#include "drawing/model/Point2D.h"

struct GkEdge;
struct CExtents2D;
class CCadEntity;
class CDimStyle;
class CDimensionData;
class CLinetypeDef;
class CPointList;
class CRBKCurves;
class CRenderContext;

// Makes the entity the closed polyline of the rectangle of half sizes (hw, hh) centred on the
// point and turned about it by the angle.
void BuildDimTextBox(CPoint2D centre, double hw, double hh, double angle, CCadEntity& box);
// The same rectangle as a kernel path from the lower left corner, counter-clockwise (caller owns).
GkEdge* BuildDimTextFrame(CPoint2D centre, double hw, double hh, double angle);
// The text frame of a label of the measured value (or forced text) centred on T and turned by the
// angle; measures the label (a length, or an angle when not linear) when the sizes are not given
// (caller owns the path).
GkEdge* BuildDimLabelFrame(const CDimStyle& style, const std::string& forcedText, double value, CPoint2D T,
                           double angle, const double* widths, const double* heights, bool linear = true);
// The label of a part builder: measures the value (a length, or an angle when not linear),
// replaces the text frame, lays the label texts into the emptied parts drawing and colours them.
void BuildDimLabel(CCadEntity& dimension, CDimensionData& data, double value, CPoint2D T, double angle,
                   bool linear = true);
// Turns the generated parts about the centre: texts keep their layout turned with them (their
// insertion point and angle), tolerance frames are made again at the turned insertion point and
// angle, other parts turn as entities.
void TurnDimParts(CRBKCurves& parts, CPoint2D centre, double angle);
// The crossings of the label box (centre, half sizes, angle) with another entity's path.
void DimBoxCrossings(CPoint2D centre, double hw, double hh, double angle, const CCadEntity& other,
                     CPointList& out);
// Architectural tick, oblique, integral and none: the dimension line runs to the tip itself.
constexpr bool IsTickArrowStyle(int style) { return style == 4 || style == 5 || style == 18 || style == 19; }
// Appends the label pieces as single-line texts to the parts drawing, laid out around the label
// point T and turned by the label angle; widths and heights are MeasureText's.
void LayoutDimLabel(CRBKCurves& parts, const CDimStyle& style, const std::string pieces[8],
                    const double widths[9], const double heights[9], CPoint2D T, double angle);
// The dash scale of the dimension's lines for the linetype (1.0 without one).
double DimDashScale(const CCadEntity& dimension, const CLinetypeDef* linetype, const CRenderContext& ctx);
// A defining point as a dot in the current pen.
void DrawDimDefPoint(CRenderContext& ctx, CPoint2D point);
// The arrowheads of GetDimArrowheads in the dimension-line colour through the context's palette
// (the entity's colour when that colour is not an index).
void DrawDimArrowheads(CCadEntity& dimension, CRenderContext& ctx, uint32_t entityColour);
// The common drawing sequence after the parts are built: extension lines, defining points,
// dimension lines, text frame, arrowheads (unless suppressed) and the label parts.
void DrawDimensionSequence(CCadEntity& dimension, CDimensionData& data, CRenderContext& ctx,
                           const CPoint2D* defPoints, int defPointCount, bool arrowsSuppressed);
// Whether the label and the arrowheads go outside, from the room the label takes, the room the
// arrowheads take and the length between the arrow tips, by the style's fit mode. A placed label
// (or fit mode 4) stays inside and only the arrowheads may go out.
void DimFitOutside(double label, double arrows, double length, int fitMode, bool labelPlaced, bool* labelOut,
                   bool* arrowsOut);
// The arrowheads of a dimension arc (kinds 18 and 20): tips at its ends, directions along the
// chord over the arrowhead, turned outward when the stop angles carry stubs; none with the
// suppress-outside flag and no stubs. Suppressed halves keep style -1.
void ArcDimArrowheads(const CDimStyle& style, CPoint2D centre, double dimRadius, double start, double end,
                      double stop1, double stop2, int* style1, CPoint2D* tip1, double* angle1, int* style2,
                      CPoint2D* tip2, double* angle2);
// The point of the circle about c of radius r at the angle.
inline CPoint2D OnCircle(CPoint2D c, double r, double angle) {
  return CPoint2D(c.x + r * std::cos(angle), c.y + r * std::sin(angle));
}
// |a - b| in the sum of the coordinate differences, the closeness measure of dimension points.
inline double DimPointDistance(CPoint2D a, CPoint2D b) {
  return (a.x > b.x ? a.x - b.x : b.x - a.x) + (a.y > b.y ? a.y - b.y : b.y - a.y);
}
// The box of a dimension's text frame (a temporary frame when it has none); a leader adds the box
// of its parts. False for kinds without one.
bool DimTextFrameExtents(const CCadEntity& dimension, CExtents2D* out);
