// The cursor tip and the reference graphics of a rubber line, shared by the CAD and CAM views.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "drawing/model/Point2D.h"

class CRBKCurves;
class CTextLabel;

// "<aid><distance> < <angle>°" with four and two decimals.
std::string CursorTipText(const std::string& aid, double distance, double degrees);
// The x of a tip label beside pixel x: 10 pixels right of it, or its width (7 pixels a character)
// left of it when it would pass the right edge.
int TipLabelX(int x, const std::string& text, int rightEdge);

// A tip label of one line at a client pixel, styled by kind (1: the reference labels' background).
std::unique_ptr<CTextLabel> MakeTipLabel(int kind, const std::string& text, int x, int y);

// Where the reference graphics go: world points to client pixels, and the labels (kind 1).
struct SReferenceSink {
  std::function<void(CPoint2D point, int& x, int& y)> toPixel;
  std::function<void(int kind, const std::string& text, int x, int y)> addLabel;
};
// The reference graphics from base to point, off being the offset of the dimension bar: the
// horizontal through base (unless the line is flat), the angle arc (removed again when it cannot
// be built), the dimension bar with its two legs, three points, the length and the angle labels.
void BuildReferenceGraphics(CRBKCurves& refs, CPoint2D base, CPoint2D point, double off,
                            const SReferenceSink& sink);
