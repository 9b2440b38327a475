// Cursor snapping in the CAD view: the snapping chain of every cursor point, the single snaps
// (raster, grid, polar, ortho, parallel, radial; grid, ortho, polar and the point marker shared
// with the CAM view), the aid markers, the timed object-snap search and the immediate drawing of
// one entity.
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <limits>
#include <numbers>

#include "cad/view/TrackingSnap.h"
#include "cad/view/ViewCad.h"
#include "documents/DocCadData.h"
#include "drawing/geometry/SnapSearch.h"
#include "platform/Image.h"
#include "shell/Globals.h"

namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;
constexpr double kTiny = 1e-7;
constexpr int kMaxRasterRadius = 20;
// Colours are written blue, green, red from the high byte down, so red sits in the low byte.
constexpr uint32_t kRed = 0x0000FF;
constexpr uint32_t kCyan = 0xFFFF00;
// The selection polygon and window states whose previews are drawn in the warning colours.
constexpr int kStateWindowCorner = 2;
constexpr int kStatePolygon = 194;

// fmod keeps the sign of its argument, so a negative remainder is lifted by one turn: -90 degrees
// becomes 270.
double Normalized(double a) {
  a = std::fmod(a, kTwoPi);
  return a < 0.0 ? a + kTwoPi : a;
}

// The two shifted differences handle the seam at zero: for 0.1 and 6.2 radians the plain
// difference is 6.1, but adding a turn gives the true 0.18.
double Deviation(double c, double a) {
  return std::min({std::fabs(c - a), std::fabs(c - a - kTwoPi), std::fabs(c - a + kTwoPi)});
}

// The direction nearest to the point's among offset + n x step and the further angles.
struct CAngleSnap {
  double direction = 0.0;
  double deviation = 0.0;
};

// The step must be positive because it divides; PolarSnapPoint rejects tiny steps before calling,
// and the other callers pass fixed fractions of a turn.
CAngleSnap NearestDirection(double a, double step, double offset, const std::vector<double>* further) {
  // Adding half a step before the floor rounds to the nearest multiple. In degrees, with a = 50,
  // step 90 and offset 0, (50 + 360 + 45) / 90 floors to 5, and 5 x 90 = 450 normalizes to 90, a
  // deviation of 40.
  const double n = std::floor((a + kTwoPi - offset + step / 2.0) / step);
  CAngleSnap s;
  s.direction = Normalized(n * step + offset);
  s.deviation = Deviation(s.direction, a);
  if (further) {
    for (const double extra : *further) {
      const double c = Normalized(offset + extra);
      const double dev = Deviation(c, a);
      // The strict comparison keeps the stepped direction when a further angle is equally near.
      if (dev < s.deviation) s = CAngleSnap{c, dev};
    }
  }
  return s;
}

}  // namespace

CCadEntity& AddAidLine(CRBKCurves& drawing, CPoint2D a, CPoint2D b) {
  CCadEntity& e = *drawing.AddNew(nullptr);
  e.SetLinePath(a.x, a.y, b.x, b.y);
  e.m_nKind = KIND_LINE;
  e.SetSelected(true, 0);
  return e;
}

// Only x and y are written; the world point is handed back unchanged.
CPoint2D CViewCad::WorldToClientPoint(CPoint2D world, int& x, int& y) const {
  // A far point's pixel is clamped to the int range; the scroll offset must not leave it.
  const auto client = [](int pixel, int scroll) {
    return static_cast<int>(std::clamp<int64_t>(int64_t{pixel} - scroll, std::numeric_limits<int>::min(),
                                                std::numeric_limits<int>::max()));
  };
  x = client(m_Mapping.ToPixelX(world.x), m_nScrollX);
  y = client(m_Mapping.ToPixelY(world.y), m_nScrollY);
  return world;
}

// The point starts at the raw cursor position and passes through the snaps in a fixed order, each
// working on what the one before left, so reordering them changes which snap wins. x and y are
// recomputed to follow the point. The return value only tells whether the press has become a drag,
// not whether anything snapped.
int CViewCad::SnapCursor(CPoint2D& point, int& x, int& y, bool final) {
  point = ClientToWorld(x, y);
  // This must see the raw mouse pixels, before the snaps below overwrite x and y.
  const int dragged = PressDragged(x, y) ? 1 : 0;
  const COptionsData& o = g_Options;
  const double pick = GetPickTolerance();
  // The reach for taking an object snap is the marker size; SearchForOSnap uses the separate
  // aperture option when it collects the candidates.
  const double aperture = std::fabs(m_Mapping.PixelsToLengthX(o.m_nAutosnapMarkerSizePixel));
  CDocCadData* data = GetDocData();
  CRBKCurves* drawing = data && data->m_pDrawing ? data->m_pDrawing.get() : nullptr;

  bool objectSnapFound = false;
  if (drawing && m_bPointInput && m_Snaps.m_nObjectSnap) {
    CSnapPointList& list = drawing->GetSnapList();
    // FindNearest takes the coordinates by reference, so copies go in and the point changes only
    // on a hit.
    double sx = point.x, sy = point.y;
    int kind = 0, entity = 0;
    if (list.FindNearest(sx, sy, aperture, &kind, &entity)) {
      point = CPoint2D(sx, sy);
      objectSnapFound = true;
    }
    m_nOSnapFound = kind;
    // A final point notes whether a tangent or perpendicular is still to be resolved, with the
    // point and entity it came from, then empties the list so that these candidates are not
    // offered for the next point.
    if (final) {
      m_Deferred.tangent = kind == SNAP_DEFERRED_TANGENT;
      m_Deferred.perp = kind == SNAP_DEFERRED_PERPENDICULAR;
      m_Deferred.from = m_Deferred.marker = point;
      m_Deferred.id = entity;
      list.RemoveAll();
    }
    WorldToClientPoint(point, x, y);
  }
  if (data && data->m_bRasterSnap && SnapToRaster(point, pick)) WorldToClientPoint(point, x, y);
  if (m_Snaps.m_nGridSnap && m_nRubberMode >= 1 && m_nRubberMode <= 3) {
    SnapToGrid(point, pick);
    WorldToClientPoint(point, x, y);
  }

  // The flags and the aid drawing describe this cursor position only, so both are cleared before
  // the aids run; otherwise guides of the previous position would stay.
  m_bPolarMarker = m_bSmartPolarSnapped = m_bPolarSnapped = m_bRadialSnapped = 0;
  bool aidApplied = false;
  m_AidDrawing.RemoveAll();
  if ((m_bPointInput || m_nCommand == 6) && m_Snaps.m_nSmartPolarSnap) {
    m_bSmartPolarSnapped = SnapToGuides(point);
    if (m_bSmartPolarSnapped) WorldToClientPoint(point, x, y);
  }
  // Polar, ortho and radial snapping measure from m_ptBase, so they need an earlier point and a
  // rubber mode that draws from it.
  const bool rubberStep = m_bHasLastPoint && (m_nRubberMode == 2 || m_nRubberMode == 3);
  if (m_Snaps.m_nPolarSnap && rubberStep) {
    // The marker flag says that polar snapping is active here; m_bPolarSnapped says whether it
    // took hold.
    m_bPolarMarker = 1;
    m_bPolarSnapped = SnapPolar(m_ptBase, point);
    if (m_bPolarSnapped) aidApplied = true;
  }
  // A parallel hit replaces the polar one, so the polar flag is withdrawn.
  if (m_bPointInput && m_Snaps.m_nObjectSnap && SnapParallel(m_ptBase, point)) {
    aidApplied = true;
    m_bPolarSnapped = 0;
  }
  m_bOrthoSnapped = 0;
  // Ortho comes after polar and parallel and has no tolerance, so it has the last word on the
  // direction.
  if (m_Snaps.m_nOrtho && rubberStep) {
    m_bOrthoSnapped = 1;
    SnapOrtho(m_ptBase, point);
    aidApplied = true;
  }
  m_bRadialMarker = 0;
  bool guideSegment = aidApplied;
  // Radial snapping changes only the distance from the base, so a direction set by the aids above
  // survives it.
  if (m_Snaps.m_nReservedSnap && rubberStep) {
    m_bRadialMarker = 1;
    m_bRadialSnapped = SnapRadial(m_ptBase, point);
    const double r = std::hypot(point.x - m_ptBase.x, point.y - m_ptBase.y);
    // With radial active this overrides aidApplied: the guide is drawn only when the point is
    // clear of the base, which also keeps the circle from having a vanishing radius.
    guideSegment = r > o.m_dTollUnits;
    if (guideSegment) {
      CCadEntity& circle = *m_AidDrawing.AddNew(nullptr);
      circle.SetCircle(m_ptBase.x, m_ptBase.y, r);
      circle.SetSelected(true, 0);
    }
  }
  if (guideSegment) {
    const int rubberKind = m_TempEntity[1].GetType();
    const bool lineLike = (rubberKind >= KIND_LINE && rubberKind <= KIND_RAY) || rubberKind == KIND_POLYLINE;
    // When the last point is the base itself, the guide continues beyond the point instead of
    // covering the segment from the base: base (0, 0) and point (3, 4) give a line from (3, 4) to
    // (6, 8).
    if (lineLike && std::fabs(m_ptLast.x - m_ptBase.x) <= kTiny &&
        std::fabs(m_ptLast.y - m_ptBase.y) <= kTiny)
      AddAidLine(m_AidDrawing, point, CPoint2D(2.0 * point.x - m_ptBase.x, 2.0 * point.y - m_ptBase.y));
    else
      AddAidLine(m_AidDrawing, m_ptBase, point);
    AddPointMarker(m_AidDrawing, point, 8);
  }
  WorldToClientPoint(point, x, y);

  m_bSnapped = 0;
  // An object snap takes precedence over grips, so the grip search runs only when none was found.
  if (drawing && !objectSnapFound) {
    const double gripTolerance = std::fabs(m_Mapping.PixelsToLengthX(o.m_nGripSizePixel));
    int primary = -1, secondary = -1, quarter = -1;
    double gx = point.x, gy = point.y;
    if (drawing->FindGripAt(point.x, point.y, gripTolerance, &primary, &secondary, &quarter, &gx, &gy,
                            &m_ScreenContext)) {
      point = CPoint2D(gx, gy);
      WorldToClientPoint(point, x, y);
      // FindGripAt may succeed with no grip index set; the point is still taken then, but it is
      // not reported as snapped to a grip.
      if (primary != -1 || secondary != -1 || quarter != -1) {
        m_bSnapped = 1;
        m_Markers.grip = point;
      }
    }
  }
  // The collected vertex hits come last, so a hit within the pick tolerance overrides the result
  // of the snaps above.
  if (m_bGripSelect) {
    for (int i = 0; i < m_HitIndex.GetSize(); ++i) {
      const CVertexHit* hit = m_HitIndex.GetAt(i);
      if (std::hypot(hit->pt.x - point.x, hit->pt.y - point.y) >= pick) continue;
      point = CPoint2D(hit->pt.x, hit->pt.y);
      m_bSnapped = 1;
      WorldToClientPoint(point, x, y);
    }
  }
  return dragged;
}

// Moves the point to the best-scoring dark pixel near it. A square of darkness values is read
// first, then each candidate is scored by its surroundings, and the winner's centre is converted
// back to world units. Without an image or a dark pixel in reach it returns 0 and leaves the point
// alone.
int CViewCad::SnapToRaster(CPoint2D& point, double tolerance) {
  CDocCadData* data = GetDocData();
  if (!data || !data->m_Raster.HasImage() || !data->m_Raster.m_pRasterImage) return 0;
  const CRasterBackground& raster = data->m_Raster;
  const CWorldToPixel& map = raster.m_RasterMapping;
  // The added 1 keeps the radius at one pixel or more: tolerance 0.5 at 10 pixels per unit gives
  // 6. The cap of 20 bounds the work of the nested loops below.
  int r = static_cast<int>(std::fabs(tolerance * map.scaleX)) + 1;
  if (r < 1) return 0;
  r = std::min(r, kMaxRasterRadius);
  const QImage& image = raster.m_pRasterImage->GetQImage();
  const int cx = map.ToPixelX(point.x), cy = map.ToPixelY(point.y);
  // The two extra pixels on each side let the 5 x 5 kernel and the neighbour tests read around a
  // candidate at the edge of the radius without bounds checks.
  const int half = r + 2, side = 2 * half + 1;
  // Darkness 765 - R - G - B of the square about the point's pixel, 0 outside the image.
  std::vector<int> dark(static_cast<size_t>(side * side), 0);
  auto at = [&](int dx, int dy) -> int& { return dark[static_cast<size_t>((dy + half) * side + dx + half)]; };
  bool any = false;
  for (int dx = -half; dx <= half; ++dx) {
    for (int dy = -half; dy <= half; ++dy) {
      const int px = cx + dx, py = cy + dy;
      // Pixels outside the image keep the value 0, the same as white, so they never attract the
      // point.
      if (px < 0 || py < 0 || px >= image.width() || py >= image.height()) continue;
      const QRgb c = image.pixel(px, py);
      at(dx, dy) = 765 - qRed(c) - qGreen(c) - qBlue(c);
      any = any || at(dx, dy) > 0;
    }
  }
  if (!any) return 0;
  static constexpr int kKernel[5][5] = {
      {0, 0, 6, 0, 0}, {0, 3, 10, 3, 0}, {6, 10, 20, 10, 6}, {0, 3, 10, 3, 0}, {0, 0, 6, 0, 0}};
  int best = 0, bestX = 0, bestY = 0;
  for (int dx = -r; dx <= r; ++dx) {
    for (int dy = -r; dy <= r; ++dy) {
      // Only a pixel that is itself darker than white can win, however dark its surroundings are.
      if (at(dx, dy) <= 0) continue;
      int score = 0;
      for (int kx = -2; kx <= 2; ++kx)
        for (int ky = -2; ky <= 2; ++ky) score += kKernel[kx + 2][ky + 2] * at(dx + kx, dy + ky);
      // Each dark horizontal neighbour earns 10 for each dark vertical neighbour, up to 40.
      // Corners and crossings gain from this, while a pixel on a one-pixel straight horizontal or
      // vertical line gets nothing.
      for (const int side2 : {1, -1}) {
        if (at(dx + side2, dy) <= 0) continue;
        if (at(dx, dy - 1) > 0) score += 10;
        if (at(dx, dy + 1) > 0) score += 10;
      }
      // One extra point lets the pixel under the cursor win against an otherwise equal one.
      if (dx == 0 && dy == 0) ++score;
      // On equal scores a later candidate replaces the earlier one only when it lies in the
      // cursor's own row or column.
      if (score > best || (score == best && score > 0 && (dx == 0 || dy == 0))) {
        best = score;
        bestX = dx;
        bestY = dy;
      }
    }
  }
  if (best <= 0) return 0;
  // The half pixel aims at the pixel's centre: with origin 0 and scale 10, pixel 12 gives 1.25.
  point =
      CPoint2D((cx + bestX + 0.5) / map.scaleX + map.originX, (cy + bestY + 0.5) / map.scaleY + map.originY);
  return 1;
}

// The tolerance is not used: grid snapping pulls the point from any distance.
int CViewCad::SnapToGrid(CPoint2D& point, double) {
  GridSnapPoint(point);
  return 1;
}

int GridSnapPoint(CPoint2D& point) {
  const COptionsData& o = g_Options;
  // The sizes divide below, so a zero, tiny or negative size leaves the point as it is.
  if (o.m_dGridSizeX < kTiny || o.m_dGridSizeY < kTiny) return 0;
  const double c = std::cos(o.m_dGridAngle), s = std::sin(o.m_dGridAngle);
  const double dx = point.x - o.m_dGridOffsetX, dy = point.y - o.m_dGridOffsetY;
  auto round = [](double v, double size) {
    const double n = v / size;
    // Truncating after adding a half of the same sign rounds halves away from zero: with size 10,
    // 14 becomes 10, 15 becomes 20 and -15 becomes -20.
    return std::trunc(n + (n < 0.0 ? -0.5 : 0.5)) * size;
  };
  // The offset is already removed, so this turns the point into the grid's own axes and rounds
  // there; the lines below turn it back and restore the offset.
  const double u = round(dx * c + dy * s, o.m_dGridSizeX), v = round(-dx * s + dy * c, o.m_dGridSizeY);
  point.x = u * c - v * s + o.m_dGridOffsetX;
  point.y = u * s + v * c + o.m_dGridOffsetY;
  return 1;
}

int CViewCad::SnapPolar(CPoint2D base, CPoint2D& point) {
  return PolarSnapPoint(base, point, m_dLastSegmentAngle,
                        2.0 * std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel)));
}

// Keeps the distance from the base and changes only the direction. Returns 0 with the point
// unchanged when it sits on the base, the step is tiny or the nearest direction is too far off.
int PolarSnapPoint(CPoint2D base, CPoint2D& point, double lastSegmentAngle, double tolerance) {
  const COptionsData& o = g_Options;
  const double d = std::hypot(point.x - base.x, point.y - base.y);
  if (d < kTiny || o.m_dPolarSnapStep < kTiny) return 0;
  double offset = o.m_dPolarSnapOffset;
  // In relative mode the directions turn with the last segment: a segment at 30 degrees with step
  // 90 and no offset gives 30, 120, 210 and 300.
  if (o.m_nPolarSnapRelative) offset += lastSegmentAngle;
  const double a = Normalized(std::atan2(point.y - base.y, point.x - base.x));
  const CAngleSnap s = NearestDirection(a, o.m_dPolarSnapStep, offset,
                                        o.m_nPolarSnapUseOtherAngles ? &o.m_PolarSnapOtherAngles : nullptr);
  // Distance times angle is the arc the point would travel, so the reach is a length and the
  // allowed angle shrinks outwards: tolerance 2 at distance 100 allows 0.02 radians.
  if (d * s.deviation > tolerance) return 0;
  point = CPoint2D(base.x + d * std::cos(s.direction), base.y + d * std::sin(s.direction));
  return 1;
}

int CViewCad::SnapOrtho(CPoint2D base, CPoint2D& point) { return OrthoSnapPoint(base, point); }

int OrthoSnapPoint(CPoint2D base, CPoint2D& point) {
  const double d = std::hypot(point.x - base.x, point.y - base.y);
  if (d < kTiny) return 0;
  const double a = Normalized(std::atan2(point.y - base.y, point.x - base.x));
  // The grid angle serves as offset, so ortho follows a rotated grid. The length is kept: from
  // base (0, 0) with angle 0 the point (3, 4), at about 53 degrees, goes to (0, 5).
  const CAngleSnap s = NearestDirection(a, std::numbers::pi / 2.0, g_Options.m_dGridAngle, nullptr);
  point = CPoint2D(base.x + d * std::cos(s.direction), base.y + d * std::sin(s.direction));
  return 1;
}

int CViewCad::SnapParallel(CPoint2D base, CPoint2D& point) {
  const int wasOn = m_bOnParallel;
  // Cleared before the early returns, so that each way out without a hit leaves the state off;
  // wasOn keeps the old state for the repaint test.
  m_bOnParallel = 0;
  CDocCadData* data = GetDocData();
  if (!data || !data->m_pDrawing) return 0;
  CSnapPointList& list = data->m_pDrawing->GetSnapList();
  const CSnapPoint* candidate = nullptr;
  // Only the first parallel candidate in the list is used.
  for (int i = 0; i < list.GetSize() && !candidate; ++i)
    if (list.GetAt(i)->kind == SNAP_PARALLEL) candidate = list.GetAt(i);
  const double d = std::hypot(point.x - base.x, point.y - base.y);
  if (!candidate || d < kTiny) return 0;
  const double direction = std::atan2(candidate->y - candidate->guide2Y, candidate->x - candidate->guide2X);
  const double a = Normalized(std::atan2(point.y - base.y, point.x - base.x));
  // A step of half a turn accepts both ways along the guide line.
  const CAngleSnap s = NearestDirection(a, std::numbers::pi, Normalized(direction), nullptr);
  const double limit = 2.0 * std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel));
  if (s.deviation >= kTiny && d * s.deviation <= limit) {
    point = CPoint2D(base.x + d * std::cos(s.direction), base.y + d * std::sin(s.direction));
    m_bOnParallel = 1;
    // Repaints only when the state switches on; further hits while it stays on do not paint again.
    if (!wasOn) OnPaint();
    return 1;
  }
  return 0;
}

int CViewCad::SnapRadial(CPoint2D base, CPoint2D& point) {
  const double space = g_Options.m_dRadialSnapSpace;
  const double d = std::hypot(point.x - base.x, point.y - base.y);
  if (d < kTiny || space < kTiny) return 0;
  // The minimum of one keeps a point near the base from collapsing onto it: with spacing 5,
  // distance 12 goes to 10 and distance 1 goes to 5.
  const double target = std::max(1.0, std::round(d / space)) * space;
  if (std::fabs(d - target) > 2.0 * std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nPickBoxSizePixel)))
    return 0;
  // Scaling the vector from the base keeps its direction; d cannot be zero here because of the
  // test above.
  point = CPoint2D(base.x + (point.x - base.x) * target / d, base.y + (point.y - base.y) * target / d);
  return 1;
}

void CViewCad::AddPointMarker(CRBKCurves& drawing, CPoint2D point, int sizePixels) {
  AddPointMarkerTo(drawing, point, std::fabs(m_Mapping.PixelsToLengthX(sizePixels)));
}

// Adds three entities: a diamond, closed by repeating its top point, and the two lines crossing in
// it. h is the distance from the centre to a corner, in world units.
void AddPointMarkerTo(CRBKCurves& drawing, CPoint2D point, double h) {
  const double x = point.x, y = point.y;
  CCadEntity& diamond = *drawing.AddNew(nullptr);
  for (const CPoint2D& p :
       {CPoint2D(x, y + h), CPoint2D(x + h, y), CPoint2D(x, y - h), CPoint2D(x - h, y), CPoint2D(x, y + h)})
    diamond.AddPointPt(p);
  diamond.m_nKind = KIND_POLYLINE;
  diamond.SetSelected(true, 0);
  AddAidLine(drawing, CPoint2D(x - h, y), CPoint2D(x + h, y));
  AddAidLine(drawing, CPoint2D(x, y + h), CPoint2D(x, y - h));
}

// Refills the drawing's snap list around the cursor; SnapCursor and SnapParallel then read that
// list. Without point input or a chosen snap kind the list is emptied, so old candidates cannot
// attract the cursor.
void CViewCad::SearchForOSnap() {
  CDocCadData* data = GetDocData();
  if (!data || !data->m_pDrawing) return;
  CRBKCurves& drawing = *data->m_pDrawing;
  CSnapPointList& list = drawing.GetSnapList();
  const int kinds = m_Snaps.m_nObjectSnapType;
  if (!m_bPointInput || kinds == 0) {
    list.RemoveAll();
    return;
  }
  if (m_Snaps.m_nObjectSnap) {
    double aperture = std::fabs(m_Mapping.PixelsToLengthX(g_Options.m_nApertureSizePixel));
    if (m_Keys.ctrl && (kinds & 0x100)) aperture *= g_Options.m_nMagnifyFactor;
    // The snaps of one entity lie within three apertures of the cursor (see FindSnapPoints).
    const std::vector<int> among = PickCandidates(m_ptCursor.x, m_ptCursor.y, 3.0 * aperture + 0.001);
    const int found = FindSnapPoints(m_Viewport.m_SnapSearch, drawing, m_ptCursor.x, m_ptCursor.y, aperture,
                                     kinds, m_ptBase.x, m_ptBase.y, &m_TempEntity[1], 0, &m_Snaps, &among);
    // Replaying the last mouse position lets the cursor take the new snap while the mouse is at
    // rest.
    if (found) OnMouseMove(m_Viewport.m_ptLastMouse[0], m_Viewport.m_ptLastMouse[1]);
    if (list.IsChanged()) {
      OnPaint();
      if (m_fnUpdateWindow) m_fnUpdateWindow();
      // Reset after the repaint, so that an unchanged list does not cause another one at the next
      // search.
      list.SetChanged(false);
    }
  }
  DropHoverCopy();
}

namespace {

// Draws the entity with the screen context's tables and switches, pen forced to the colour, the
// continuous linetype and the lineweight; the context's own forced values come back afterwards.
void DrawForced(CRenderContext& ctx, QPainter& painter, CWorldToPixel& mapping, const CCadEntity& entity,
                uint32_t colour, int16_t lineweight) {
  // The context is shared with the view's other drawing, so each field changed below is saved here
  // and must be restored at the end; a new forced value needs the same pair.
  QPainter* const savedDC = ctx.m_pDC;
  CWorldToPixel* const savedMapping = ctx.m_pMapping;
  const uint32_t savedColour = ctx.m_crForced;
  const uint16_t savedLinetype = ctx.m_nForcedLinetype;
  const int32_t savedWidth = ctx.m_nForcedWidth;
  ctx.m_pDC = &painter;
  ctx.m_pMapping = &mapping;
  ctx.m_crForced = colour;
  ctx.m_nForcedLinetype = 0xFFFD;
  // A negative lineweight is passed on as -1 instead of being converted to pixels.
  ctx.m_nForcedWidth = lineweight < 0 ? -1 : ctx.LineweightToPixels(lineweight);
  // EndDraw is paired only with a BeginDraw that succeeded, while the restoring below happens in
  // both cases.
  if (ctx.BeginDraw()) {
    const_cast<CCadEntity&>(entity).Draw(ctx);
    ctx.EndDraw();
  }
  ctx.m_pDC = savedDC;
  ctx.m_pMapping = savedMapping;
  ctx.m_crForced = savedColour;
  ctx.m_nForcedLinetype = savedLinetype;
  ctx.m_nForcedWidth = savedWidth;
}

}  // namespace

void CViewCad::DrawEntityNow(const CCadEntity& entity, uint32_t colour, QPainter* painter,
                             int16_t lineweight) {
  if (!entity.GetPath(0)) return;
  if (painter) {
    DrawForced(m_ScreenContext, *painter, m_Mapping, entity, colour, lineweight);
    return;
  }
  // Without a painter the entity goes to the window image, shifted by the scroll offset. A painter
  // passed in is used as it stands, so its caller must have applied that shift.
  if (m_imgWindow.isNull()) return;
  QPainter own(&m_imgWindow);
  own.translate(-m_nScrollX, -m_nScrollY);
  DrawForced(m_ScreenContext, own, m_Mapping, entity, colour, lineweight);
}

// XOR drawing the same picture twice restores the pixels beneath, so the previous entity is drawn
// again to remove it before the next one is drawn. That works only if colour and lineweight match
// those of the first drawing.
void CViewCad::DrawXorPreview(CCadEntity& previous, const CCadEntity& next, bool keep, uint32_t colour,
                              QPainter* painter, int16_t lineweight) {
  if (!previous.GetPath(0) && !next.GetPath(0)) return;
  // XOR mixes the colour with the background, so both choices show as red: on black, red stays
  // red; on white, 0xFFFFFF XOR 0xFFFF00 gives 0x0000FF.
  if (m_nInputState == kStateWindowCorner || m_nInputState == kStatePolygon)
    colour = IsDarkBackground(m_crBackground) ? kRed : kCyan;
  std::unique_ptr<QPainter> own;
  if (!painter) {
    if (m_imgWindow.isNull()) return;
    own = std::make_unique<QPainter>(&m_imgWindow);
    own->translate(-m_nScrollX, -m_nScrollY);
    painter = own.get();
  }
  // Saving and restoring brings a caller's painter back to its own composition mode.
  painter->save();
  painter->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
  if (previous.GetPath(0)) DrawEntityNow(previous, colour, painter, lineweight);
  if (keep) {
    previous.Reset(false, false);
  } else {
    if (next.GetPath(0)) DrawEntityNow(next, colour, painter, lineweight);
    // previous must hold what is now on screen, since the next call removes exactly that.
    previous.CopyFrom(next);
  }
  painter->restore();
}
