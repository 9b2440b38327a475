// World-to-pixel mapping: conversions and the fitting of a world rectangle into a window.
#include "drawing/model/WorldToPixel.h"

#include <algorithm>
#include <climits>
#include <cmath>

namespace {

// Scales below this count as zero when a mapping is set.
constexpr double kMinScale = 1e-8;

// Truncation toward zero; a value outside the int range (a far-away point on a zoomed view) is
// held at the range's end instead of overflowing.
int TruncToInt(double v) {
  if (std::isnan(v)) return 0;
  if (v >= static_cast<double>(INT_MAX)) return INT_MAX;
  if (v <= static_cast<double>(INT_MIN)) return INT_MIN;
  return static_cast<int>(v);
}

int LengthToPixels(double length, double scale) {
  return TruncToInt(length * scale + (scale >= 0 ? 0.4999 : -0.4999));
}

}  // namespace

int CWorldToPixel::ToPixelX(double x) const { return TruncToInt((x - originX) * scaleX + 0.49999); }

int CWorldToPixel::ToPixelY(double y) const { return TruncToInt((y - originY) * scaleY + 0.49999); }

int CWorldToPixel::LengthToPixelsX(double length) const { return LengthToPixels(length, scaleX); }

int CWorldToPixel::LengthToPixelsY(double length) const { return LengthToPixels(length, scaleY); }

CPixelRect CWorldToPixel::WorldToPixelRect(CExtents2D world) const {
  CPixelRect r;
  r.left = ToPixelX(world.left);
  r.right = ToPixelX(world.right);
  const int top = ToPixelY(world.top), bottom = ToPixelY(world.bottom);
  r.top = std::min(top, bottom);
  r.bottom = std::max(top, bottom);
  return r;
}

CExtents2D CWorldToPixel::PixelToWorldRect(CPixelRect pixels) const {
  CExtents2D r;
  r.Set(ToWorldX(pixels.left), ToWorldY(pixels.bottom), ToWorldX(pixels.right), ToWorldY(pixels.top));
  return r;
}

void CWorldToPixel::SetMapping(int left, int top, int right, int bottom, CExtents2D world, int keepAspect,
                               int yShift) {
  double wl = world.left, wt = world.top, wr = world.right, wb = world.bottom;
  if (wr - wl == 0.0 && wt - wb == 0.0) return;
  if (wr - wl == 0.0) {
    const double h = wt - wb;
    wl -= h / 2;
    wr += h / 2;
  }
  if (wt - wb == 0.0) {
    const double w = wr - wl;
    wb -= w / 2;
    wt += w / 2;
  }
  const double width = wr - wl, height = wt - wb;
  const double L = left, T = top, R = right, B = bottom;
  const double sx = (R - L) / width;
  const double sy = (T - B) / height;
  scaleX = sx;
  scaleY = sy;
  double mx = 0.0, my = 0.0;
  if (!keepAspect) {
    if (std::fabs(sx) < kMinScale) scaleX = std::fabs(sy);
    if (std::fabs(sy) < kMinScale) scaleY = -std::fabs(scaleX);
  } else if (std::fabs(sx) > std::fabs(sy)) {
    // The height limits: centre horizontally.
    scaleX = std::copysign(std::fabs(sy), sx);
    const double visible = std::fabs((R - L) / scaleX);
    mx = (visible - std::fabs(width)) / 2;
    my = yShift / sy;
  } else {
    // The width limits: centre vertically; the left edge lands on the left column.
    scaleY = std::copysign(std::fabs(sx), sy);
    const double visible = std::fabs((B - T) / scaleY);
    my = (visible - std::fabs(height)) / 2;
  }
  originX = wl - L / scaleX - mx;
  originY = wb - B / scaleY - my;
}
