// The toolpath list drawn over the CAM drawing: bands as wide as the tool, rapid moves, plunge
// circles and item numbers.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/WorldToPixel.h"
#include "shell/Globals.h"

namespace {

constexpr uint32_t kWhite = 0xFFFFFF;
constexpr double kBridgeSlack = 1e-7;

// True when the profile's final depth exceeds the tab height by more than the slack, so that some
// passes run above the tabs. With a final depth of 10 and tabs 3 high the difference is 7 and the
// contour above the tabs is drawn as well; with tabs 10 high it is 0 and only the usual main paths
// are drawn.
bool IsBridgedAbove(const CToolpath& tp, const CCurveCamData& cam, double slack) {
  return tp.m_nKind == kToolpathProfiling && IsBridgedProfile(cam, tp.m_nId) &&
         tp.m_dFinalDepth - cam.Bridges().m_dHeight > slack;
}

// Gives null for a missing entity, a deleted one and one without CAM data alike, so callers can
// pass the result of FindById straight in and need a single test.
const CCurveCamData* LiveCamData(const CCadEntity* entity) {
  return entity && !entity->IsDeleted() ? entity->GetCamData() : nullptr;
}

// The item's curves of the toolpath in drawing order: for a bridged main path whose final depth lies
// below the tabs the whole main path first (the upper passes), then the auxiliary, bridge or main
// curves.
std::vector<const CCadEntity*> ItemCurves(const CToolpath& tp, const CCurveCamData& cam, bool preDrilling) {
  std::vector<const CCadEntity*> out;
  const auto add = [&](const CRBKCurves& d) {
    for (int i = 0; i < d.GetSize(); ++i) {
      const CCadEntity* e = d.GetAt(i);
      // A generated curve carries the negated id of its toolpath as its layer: the curves of
      // toolpath 3 are on layer -3. This lets several toolpaths keep their curves in the same
      // drawing of one item.
      if (!e->IsDeleted() && e->GetLayer() == static_cast<int16_t>(-tp.m_nId)) out.push_back(e);
    }
  };
  if (preDrilling) {
    add(cam.AuxPaths());
  } else if (IsBridgedProfile(cam, tp.m_nId)) {
    // The order matters to the rapid moves, which are threaded from the end of one curve to the
    // start of the next: the whole contour is cut above the tabs before the pieces between them.
    if (tp.m_dFinalDepth - cam.Bridges().m_dHeight >= kBridgeSlack) add(cam.MainPaths());
    add(cam.BridgePaths());
  } else {
    add(cam.MainPaths());
  }
  return out;
}

// End 0 is the start of the curve and 1 its end. A false result for end 1 is not an error to the
// callers: they then take the curve to end where it starts.
bool EndOf(const CCadEntity& e, int end, CPoint2D* p) { return e.GetEndPointPt(end, p, e.GetPath(1)); }

void Line(CRenderContext& ctx, CPoint2D a, CPoint2D b) {
  const CWorldToPixel& m = *ctx.m_pMapping;
  ctx.MoveTo(m.ToPixelX(a.x), m.ToPixelY(a.y));
  ctx.LineTo(m.ToPixelX(b.x), m.ToPixelY(b.y));
}

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

double ToUnits(const CRBKCurves& drawing, double mm) { return MmToInchIf(mm, drawing.IsInch()); }

// h pixels on screen; when printing, 2 divided by the context's scale, in pixels.
int PrintablePixels(const CRenderContext& ctx, double screenPixels, double printValue) {
  if (!ctx.m_bPrinting) return static_cast<int>(screenPixels);
  // A scale of 0 counts as 1 to avoid the division by zero. With a print value of 2 and a scale of
  // 4 the length converted to pixels is 0.5.
  return std::abs(ctx.m_pMapping->LengthToPixelsX(printValue / (ctx.m_dScale != 0 ? ctx.m_dScale : 1.0)));
}

// " #n - Id=id " at the entity's start moved by (+h, -h) pixels, over its white halo.
void DrawItemNumber(CRenderContext& ctx, const CCadEntity& entity, int number, uint32_t colour) {
  CPoint2D start;
  if (!EndOf(entity, 0, &start)) return;
  // At least one pixel, so that the font height below cannot become 0 on a small print. On screen
  // h is 6, which gives a font height of -12 and an offset of 6 pixels.
  const int h = std::max(1, PrintablePixels(ctx, 6.0, 2.0));
  char text[64];
  std::snprintf(text, sizeof text, " #%i - Id=%li ", number, static_cast<long>(entity.GetId()));
  SLogFont font;
  font.faceName = "Arial";
  font.height = -2 * h;
  font.weight = 900;
  const CWorldToPixel& m = *ctx.m_pMapping;
  DrawHaloText(ctx, m.ToPixelX(start.x) + h, m.ToPixelY(start.y) - h, text, font, colour, kWhite);
}

}  // namespace

bool ShowTypeApplies(int type, bool current) { return type == 2 || (type == 1 && current); }

// Draws one item in up to three layers: for a profile with passes above its tabs the whole contour
// at half width, then the paths at full width, then a dashed white line along the same curves.
// Pre-drilling has the auxiliary paths only.
void CToolpath::DrawItemPaths(CRenderContext& ctx, const CCadEntity* entity, bool current, int width,
                              bool preDrilling) const {
  const CCurveCamData* cam = LiveCamData(entity);
  if (!cam) return;
  const bool showPoints = ShowTypeApplies(g_Options.m_nCamShowPointsType, current);
  const bool savedVertices = ctx.m_bShowCamVertices, savedDirections = ctx.m_bShowCamDirections;
  // The show type can only switch the points and directions off; a switch the view already has off
  // stays off. Both values are put back at the end, since the same context draws the next item.
  if (ctx.m_bShowCamVertices) ctx.m_bShowCamVertices = showPoints;
  if (ctx.m_bShowCamDirections) ctx.m_bShowCamDirections = showPoints;
  CRenderSwitchesScope switches(ctx);
  ctx.m_crForced = current ? g_Options.m_crCamWorkingToolpathSel : g_Options.m_crCamWorkingToolpath;
  // Width 0 where the thickness option does not apply; the test for the white line below then
  // fails too, and the curves show as plain coloured lines.
  const int penWidth = ShowTypeApplies(g_Options.m_nCamApplyThicknessType, current) ? width : 0;
  ctx.m_nForcedWidth = penWidth;
  if (preDrilling) {
    cam->DrawAuxPaths(ctx, m_nId);
  } else {
    const bool halfBand = IsBridgedAbove(*this, *cam, kBridgeSlack);
    if (halfBand) {
      // Integer halves: a band of 9 pixels gives 4 here. This contour is drawn first so that the
      // full-width paths come to lie over it.
      ctx.m_nForcedWidth = penWidth / 2;
      cam->MainPaths().DrawToolpathCurves(ctx, m_nId);
      ctx.m_nForcedWidth = penWidth;
    }
    cam->DrawMainPaths(ctx, m_nId);
    // A band of 1 or 2 pixels would be hidden by the white line, so it is left out there. The
    // forced colour, width and style replace those of the band, which must already be drawn.
    if (penWidth > 2) {
      ctx.m_crForced = kWhite;
      ctx.m_nForcedWidth = 0;
      ctx.m_nForcedStyle = PS_DASH;
      if (halfBand) cam->MainPaths().DrawToolpathCurves(ctx, m_nId);
      cam->DrawMainPaths(ctx, m_nId);
    }
  }
  ctx.m_bShowCamVertices = savedVertices;
  ctx.m_bShowCamDirections = savedDirections;
}

// Follows the tool from home through the items in list order and back to home, drawing a line for
// each gap between curves. A skipped item leaves the position as it was, so the next line runs
// directly from the item before it.
void CToolpath::DrawRapidMoves(CRenderContext& ctx, const CRBKCurves& drawing, bool current, int /*width*/,
                               bool preDrilling) const {
  ctx.SelectPen(g_Options.m_nCamDottedRapidMoves ? PS_DOT : PS_SOLID, 0,
                current ? g_Options.m_crCamRapidMovesSel : g_Options.m_crCamRapidMoves);
  const double tolerance = ToUnits(drawing, m_dTolerance);
  const CPoint2D home(ToUnits(drawing, m_dHomeX), ToUnits(drawing, m_dHomeY));
  CPoint2D position = home;
  for (const uint32_t id : m_Items) {
    const CCurveCamData* cam = LiveCamData(drawing.FindById(static_cast<int32_t>(id)));
    if (!cam) continue;
    for (const CCadEntity* curve : ItemCurves(*this, *cam, preDrilling)) {
      CPoint2D a, b;
      if (!EndOf(*curve, 0, &a)) continue;
      if (!EndOf(*curve, 1, &b)) b = a;
      // The toolpath's tolerance, converted to drawing units, decides what counts as a gap: with
      // 0.1 a jump of 0.05 draws nothing. The position still moves on to the curve's end, so small
      // gaps do not add up into a later line.
      if (Distance(position, a) >= tolerance) Line(ctx, position, a);
      position = b;
    }
  }
  if (Distance(position, home) >= tolerance) Line(ctx, position, home);
}

// The rapid moves inside one item, without the legs from and to home. The pen is the caller's, and
// the tolerance must already be in drawing units.
void CToolpath::DrawItemRapidMoves(CRenderContext& ctx, const CCadEntity* entity, int /*width*/,
                                   double tolerance, bool preDrilling) const {
  const CCurveCamData* cam = LiveCamData(entity);
  if (!cam) return;
  // Until a first curve has given a position there is nothing to draw from; without this flag a
  // line would start at the default point.
  bool started = false;
  CPoint2D position;
  for (const CCadEntity* curve : ItemCurves(*this, *cam, preDrilling)) {
    CPoint2D a, b;
    if (!EndOf(*curve, 0, &a)) continue;
    if (!EndOf(*curve, 1, &b)) b = a;
    if (started && Distance(position, a) >= tolerance) Line(ctx, position, a);
    position = b;
    started = true;
  }
}

void CToolpath::DrawPlunges(CRenderContext& ctx, const CCadEntity* entity, bool current, int radius,
                            bool preDrilling) const {
  const CCurveCamData* cam = LiveCamData(entity);
  if (!cam) return;
  const uint32_t colour = current ? g_Options.m_crCamPlungesSel : g_Options.m_crCamPlunges;
  ctx.SelectPen(PS_SOLID, 0, colour);
  ctx.SelectBrush(colour);
  const int grip = g_Options.m_nCamGripSizePixel;
  const int least =
      ctx.m_bPrinting ? PrintablePixels(ctx, 0.0, grip / 2.0) : static_cast<int>(std::ceil(1.5 * grip));
  // The callers pass half the tool width and half of that is used, but not less than the
  // grip-based minimum. On screen a tool 40 pixels wide comes as 20 and gives 10; with a grip size
  // of 8 the minimum is 12 and wins.
  const int r = std::max(radius / 2, least);
  const CWorldToPixel& m = *ctx.m_pMapping;
  for (const CCadEntity* curve : ItemCurves(*this, *cam, preDrilling)) {
    CPoint2D a;
    if (!EndOf(*curve, 0, &a)) continue;
    const int x = m.ToPixelX(a.x), y = m.ToPixelY(a.y);
    // GDI leaves out the right and bottom edges of the box, so one pixel is added there to keep
    // the circle centred on the point.
    ctx.Ellipse(x - r, y - r, x + r + 1, y + r + 1);
  }
}

// Draws bands first, then rapid moves, plunge circles and item numbers, so the later ones lie on
// top. The position is the toolpath's index in the list and is compared with the context's CAM
// view values.
void CToolpath::Draw(CRenderContext& ctx, const CRBKCurves& drawing, int position) const {
  if (!m_bEnabled || m_nKind < kToolpathProfiling || m_nKind > kToolpathDrilling || !ctx.m_pMapping) return;
  const bool current = position == ctx.m_nCamViewValues[kCamViewCurrentToolpath];
  const bool owner = position == ctx.m_nCamViewValues[kCamViewOwnerToolpath];
  const CCadEntity* selected = owner ? drawing.FindById(ctx.m_nCamViewValues[kCamViewSelectedItem]) : nullptr;
  // A toolpath that is not current but owns the selected item is drawn for that item alone, in the
  // colours of the current one. The item must still be in m_Items, which also makes the FindItem
  // result used for its number valid.
  const bool ownerOnly = !current && owner && selected && FindItem(selected->GetId()) >= 0;
  const int32_t savedStyle = ctx.m_nPenStyle, savedWidth = ctx.m_nPenWidth;
  const uint32_t savedColour = ctx.m_crPen;
  const bool inch = drawing.IsInch();
  const auto pixels = [&](const CCamTool& tool) {
    return std::abs(
        ctx.m_pMapping->LengthToPixelsX(ToUnits(drawing, tool.GetWidthAtDepth(m_dFinalDepth, inch))));
  };
  const int wm = pixels(m_MainTool), wp = pixels(m_PreDrillTool);
  const bool showMain = ctx.m_bShowMainToolpath, showPre = ctx.m_bShowPreDrillToolpath;
  // Visits either the selected item or the whole list. It may hand on a null entity for an id no
  // longer in the drawing; DrawItemPaths and DrawPlunges return early for it.
  const auto items = [&](auto&& each) {
    if (ownerOnly) {
      each(selected);
    } else {
      for (const uint32_t id : m_Items) each(drawing.FindById(static_cast<int32_t>(id)));
    }
  };
  const bool asCurrent = current || ownerOnly;
  if (showMain || showPre) {
    if (ShowTypeApplies(g_Options.m_nCamShowWorkingToolpathType, asCurrent))
      items([&](const CCadEntity* e) {
        if (showPre) DrawItemPaths(ctx, e, asCurrent, wp, true);
        if (showMain) DrawItemPaths(ctx, e, asCurrent, wm, false);
      });
    if (ShowTypeApplies(g_Options.m_nCamShowRapidMovesType, asCurrent)) {
      if (ownerOnly) {
        ctx.SelectPen(g_Options.m_nCamDottedRapidMoves ? PS_DOT : PS_SOLID, 0,
                      g_Options.m_crCamRapidMovesSel);
        const double tolerance = ToUnits(drawing, m_dTolerance);
        if (showMain) DrawItemRapidMoves(ctx, selected, wm, tolerance, false);
        if (showPre) DrawItemRapidMoves(ctx, selected, wp, tolerance, true);
      } else {
        if (showMain) DrawRapidMoves(ctx, drawing, current, wm, false);
        if (showPre) DrawRapidMoves(ctx, drawing, current, wp, true);
      }
    }
    if (ShowTypeApplies(g_Options.m_nCamShowPlungeType, asCurrent))
      items([&](const CCadEntity* e) {
        if (showPre) DrawPlunges(ctx, e, asCurrent, wp / 2, true);
        if (showMain) DrawPlunges(ctx, e, asCurrent, wm / 2, false);
      });
  }
  if (g_Options.m_nCamShowElementsNumber) {
    const uint32_t colour = g_Options.m_crCamWorkingToolpathSel;
    if (current) {
      int number = 0;
      for (const uint32_t id : m_Items) {
        const CCadEntity* e = drawing.FindById(static_cast<int32_t>(id));
        // Counted before the entity is checked, so a number is the item's place in the list: with
        // the second of three items missing, 1 and 3 are drawn. The number of a selected item,
        // FindItem plus 1, agrees with this.
        ++number;
        if (e && !e->IsDeleted()) DrawItemNumber(ctx, *e, number, colour);
      }
    } else if (ownerOnly) {
      DrawItemNumber(ctx, *selected, FindItem(selected->GetId()) + 1, colour);
    }
  }
  // The drawing helpers select their own pens and do not put them back, so the pen saved at the
  // start is restored here once for all of them.
  ctx.SelectPen(savedStyle, savedWidth, savedColour);
}

void CToolpathArray::DrawAll(CRenderContext& ctx, const CRBKCurves& drawing) const {
  const int current = ctx.m_nCamViewValues[kCamViewCurrentToolpath];
  for (int i = 0; i < GetSize(); ++i)
    if (i != current) m_toolpaths[i]->Draw(ctx, drawing, i);
  // The current index may lie outside the list, for instance when no toolpath is current; the loop
  // above has then drawn them all.
  if (current >= 0 && current < GetSize()) m_toolpaths[current]->Draw(ctx, drawing, current);
}
