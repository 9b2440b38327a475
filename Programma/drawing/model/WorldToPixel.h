// CWorldToPixel: the mapping between drawing (world) coordinates and device pixels.
#pragma once

#include "drawing/model/Extents2D.h"

// A rectangle of device pixels; rows grow downward.
struct CPixelRect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;
};

// pixel = (world - origin) x scale, per axis. scaleY is negative for a screen rectangle.
struct CWorldToPixel {
  // Pixel column or row rounded with 0.49999 and truncated toward zero (values beyond the int
  // range are held at its ends).
  int ToPixelX(double x) const;
  int ToPixelY(double y) const;
  double ToWorldX(int px) const { return px / scaleX + originX; }
  double ToWorldY(int py) const { return py / scaleY + originY; }
  // A length in pixels, rounded away from zero with 0.4999; keeps the sign of the scale.
  int LengthToPixelsX(double length) const;
  int LengthToPixelsY(double length) const;
  double PixelsToLengthX(int pixels) const { return pixels / scaleX; }
  double PixelsToLengthY(int pixels) const { return pixels / scaleY; }
  // top is the smaller and bottom the larger of the two mapped rows.
  CPixelRect WorldToPixelRect(CExtents2D world) const;
  CExtents2D PixelToWorldRect(CPixelRect pixels) const;

  // Fits the world rectangle into the pixel rectangle (left, top, right, bottom). Without
  // keepAspect each axis gets its own scale; with it both take the smaller magnitude and the
  // drawing is centred across the free direction, except that when the height limits, the world's
  // bottom edge lands on pixel row bottom + yShift. A world rectangle of zero width and height
  // changes nothing; one of zero width or height is made square first.
  void SetMapping(int left, int top, int right, int bottom, CExtents2D world, int keepAspect, int yShift);

  double scaleX = 1.0;
  double scaleY = 1.0;
  double originX = 0.0;
  double originY = 0.0;
};
