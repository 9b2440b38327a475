// The DXF painter: paints an in-memory DXF drawing through a QPainter with the view record's device
// mapping, the 256-colour palette, layers, pens and linetypes, and the flatteners of curves and texts.
#pragma once

#include <QColor>
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "documents/dxf/DxfDrawing.h"

class QPainter;
struct DxfDrawingData;

// The standard DXF colour index palette (0 white, 1-7 named colours, 8-9 greys, 24 hues, 6 greys).
const std::array<QRgb, 256>& DxfPalette();

// Paints the drawing into the painter's device: background, clip to the visible rectangle, every
// entity of the ENTITIES list. 1, or 0 when the handle is unknown.
int DxfDrawingPaint(HDXFDRAWING drawing, QPainter& painter);

// The inherited transform: a point (x, y) becomes the world point
// (cos r·x·sx − sin r·y·sy + ox, sin r·x·sx + cos r·y·sy + oy), r in degrees.
struct DxfXform {
  double offX = 0, offY = 0, scaleX = 1, scaleY = 1, rotation = 0;
};

// The state of one paint: the drawing, the painter, the cached pen and the dash walk.
struct DxfPaint {
  DxfPaint(DxfDrawingData& drawing, QPainter& painter) : d(drawing), p(painter) {}
  DxfDrawingData& d;
  QPainter& p;
  // The last pen made: colour and width; valid once a pen was made.
  bool havePen = false;
  QRgb penColour = 0;
  int penWidth = 0;
  // The dash walk: current point in entity coordinates, distance carried along the pattern, patterned path.
  double curX = 0, curY = 0, carried = 0;
  bool patterned = false;
  int devX = 0, devY = 0;  // the device pen's pixel
  int depth = 0;           // nesting of INSERT and DIMENSION blocks
};

// Deepest nesting of blocks drawn or measured; deeper blocks draw nothing.
inline constexpr int DXF_MAX_BLOCK_DEPTH = 16;

// World point of an entity point, and its device pixel by the view's mapping.
void DxfXformPoint(const DxfXform& t, double x, double y, double& wx, double& wy);
void DxfToPixel(const DxfView& v, double wx, double wy, int& px, int& py);

// ---- Entities.
void DxfDrawEntities(DxfPaint& paint);
void DxfDrawEntity(DxfPaint& paint, const DxfEntHeader& header, const DxfEntBody& body, const DxfXform& t,
                   int nested);
// The entity's box in its own coordinates, as top, left, bottom, right; false when the kind has none.
bool DxfEntityExtents(DxfDrawingData& d, const DxfEntHeader& header, const DxfEntBody& body, double box[4],
                      int depth = 0);
// The RGB of a resolved colour number after the monochrome and background rules; out-of-range numbers
// draw in the neutral colour.
QRgb DxfEntityRgb(const DxfView& v, int colour);
// Step 4 of an entity: the colour number after the layer rules; false when the layer hides the entity.
bool DxfResolveLayerColour(const DxfDrawingData& d, const DxfEntHeader& header, int& colour);

// ---- Pen and curves (the linetype may be null: continuous).
void DxfPenTo(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
              double x, double y);
void DxfDrawArc(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
                double cx, double cy, double radius, double start, double end);
void DxfDrawEllipse(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
                    double cx, double cy, double a, double b, double start, double end, double axisAngle);
void DxfDrawArcInBox(DxfPaint& paint, const DxfLtypeRec* ltype, double ltScale, const DxfXform& t, bool first,
                     double x1, double y1, double x2, double y2, double sx, double sy, double ex, double ey,
                     bool ccw);
// Steps per full turn of a curve of that on-screen size measure: sqrt(size × 0.2) within 8 to 100.
double DxfStepsPerTurn(double size);
// The points of the Hermite curve through a spline's fit (else control) points, phantom spans left out.
std::vector<DxfPoint> DxfSplinePoints(const DxfSpline& spline);

// ---- Texts.
// "%%" codes turned into characters (UTF-8).
std::string DxfDecodeTextCodes(std::string_view source);
// The paragraphs of an MTEXT text, cut at "\P" and "\N", without formatting: codes with an argument run
// to their ";", \L \l \O \o \K \k \X stand alone, \S stacks as "top/bottom", \U+XXXX is the character,
// \~ a space, \\ \{ \} the character itself, and braces group.
std::vector<std::string> DxfMTextParagraphs(std::string_view text);
std::vector<std::string> DxfMTextWords(std::string_view paragraph);
// The angle of an MTEXT in radians: its rotation, else the direction of its x-axis vector (11, 21).
double DxfMTextAngle(const DxfText& body);
void DxfDrawText(DxfPaint& paint, const DxfEntHeader& header, const DxfText& body, const DxfXform& t);
void DxfDrawMText(DxfPaint& paint, const DxfEntHeader& header, const DxfText& body, const DxfXform& t);
