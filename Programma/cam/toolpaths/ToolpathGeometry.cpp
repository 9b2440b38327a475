// ComputeToolpathGeometry: the motion state of one toolpath and the emitters of its moves.
#include "cam/toolpaths/ToolpathGeometry.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string_view>

#include "cam/toolpaths/Profiling.h"
#include "cam/toolpaths/Toolpath.h"
#include "drawing/geometry/PathPieces.h"
#include "drawing/model/Bridge.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "kernel/GkOwners.h"

namespace {

// Heights, points and step-downs closer than this, in drawing units, count as equal or as zero.
constexpr double kIdentity = 1e-7;
constexpr size_t kLayerNameLength = 31;

double Distance(CPoint2D a, CPoint2D b) { return std::hypot(a.x - b.x, a.y - b.y); }

bool EndPoint(const CCadEntity& e, int end, CPoint2D* p) { return e.GetEndPointPt(end, p, e.GetPath(1)); }

// The motion state of one toolpath being turned into moves.
class CToolpathMotion {
 public:
  // Turns the toolpath's millimetre values into absolute heights in drawing units. Depths count
  // down from the top, the two drilling clearances up from it, while safe and home heights are
  // relative to the origin. With top 20, a start depth of 0 and a final depth of 12 give heights
  // 20 and 8. The tool's position is not set here: EmitStart must come before the other emitters.
  CToolpathMotion(const CToolpath& toolpath, CRBKCurves& out, bool inch, double top, double origin)
      : m_toolpath(toolpath), m_out(out), m_dOrigin(origin), m_dTop(top) {
    const auto mm = [inch](double v) { return MmToInchIf(v, inch); };
    m_home = CPoint2D(mm(toolpath.m_dHomeX), mm(toolpath.m_dHomeY));
    m_dHomeHeight = mm(toolpath.m_dHomeZ) + origin;
    m_dStartHeight = top - mm(toolpath.m_dStartDepth);
    m_dFinalHeight = top - mm(toolpath.m_dFinalDepth);
    m_dSafeHeight = mm(toolpath.m_dSafeZ) + origin;
    m_dMainStep = mm(toolpath.m_MainTool.m_dStepdown);
    m_dPreDrillStep = mm(toolpath.m_PreDrillTool.m_dStepdown);
    m_dDrillClearance = top + mm(toolpath.m_dDrillClearance);
    m_dPreDrillClearance = top + mm(toolpath.m_dPlungeClearance);
    m_nLayer = AddOutputLayer();
  }

  // Gives -1 when the output drawing has no layer table; the moves are then tagged with that
  // value.
  int AddOutputLayer() {
    CNameTable* layers = m_out.GetLayerTable();
    return layers ? layers->AddCopy(CLayer(GetOutputLayerName(m_toolpath)), false) : -1;
  }

  // Sets the tool's position and height, which the later moves start from. A print area as the
  // last entity is no move to follow on from, so the toolpath then starts with a point at home.
  void EmitStart(int followOn) {
    const CCadEntity* last = m_out.GetSize() > 0 ? m_out.GetAt(m_out.GetSize() - 1) : nullptr;
    double start = 0, end = 0;
    uint8_t positioning = 0, rapid = 0;
    if (followOn > 0 && last && last->GetType() != KIND_PRINT_AREA) {
      if (!EndPoint(*last, 1, &m_current)) EndPoint(*last, 0, &m_current);
      // Stored move heights are relative to the origin, so it is added back to get the absolute
      // height used here.
      if (last->GetMoveData(&start, &end, &positioning, &rapid)) m_dHeight = end + m_dOrigin;
      EmitZMove(m_dSafeHeight, true, false);
      EmitXYMove(m_home, true);
      EmitZMove(m_dHomeHeight, true, true);
      return;
    }
    m_current = m_home;
    m_dHeight = m_dHomeHeight;
    CCadEntity& point = NewPointMove(m_home);
    Tag(point, m_dHomeHeight, m_dHomeHeight, true, true);
  }

  void EmitZMove(double h, bool positioning, bool rapid) {
    // A move to the height already held is dropped, so callers can ask for a height without
    // checking it. Rapid moves are written even with no length. The negated comparison also drops
    // a move whose difference is NaN.
    if (!(std::fabs(m_dHeight - h) >= kIdentity) && !rapid) return;
    CCadEntity& point = NewPointMove(m_current);
    // Needs the old height as the start of the move, so the height is updated only afterwards.
    Tag(point, m_dHeight, h, positioning, rapid);
    m_dHeight = h;
  }

  void EmitXYMove(CPoint2D p, bool rapid) {
    // As for heights, a move to the same place is dropped unless it is rapid. The line keeps the
    // present height at both ends, so the caller must have lifted the tool first.
    if (!(Distance(m_current, p) >= kIdentity) && !rapid) return;
    CCadEntity& line = NewMove();
    line.SetLinePath(m_current.x, m_current.y, p.x, p.y);
    line.m_nKind = KIND_LINE;
    Tag(line, m_dHeight, m_dHeight, true, rapid);
    m_current = p;
  }

  void EmitCut(const CCadEntity& c) {
    // A move carries only its move data: the CAM data a generated curve took over from its region
    // (saved style, bridges, path drawings) would be repeated on every pass.
    CCadEntity& copy = NewMove();
    copy.CopyFrom(c, false);
    Tag(copy, m_dHeight, m_dHeight, false, false);
    // The next move starts from the curve's end. After a closed curve that is its start again,
    // which lets the next pass go down on the spot.
    EndPoint(c, 1, &m_current);
  }

  // A cut along the path (a piece of the curve c) as a polyline with c's properties.
  void EmitCutPath(const CCadEntity& c, const GkEdge* path) {
    // A failed trim gives no path and hence no cut; the tool's position then stays where it was.
    if (!path) return;
    CCadEntity piece(-1);
    piece.CopyFrom(c, false);
    piece.SetPath(const_cast<GkEdge*>(path), true, KIND_POLYLINE);
    EmitCut(piece);
  }

  void ReturnHome() {
    EmitZMove(m_dSafeHeight, true, false);
    EmitXYMove(m_home, true);
    EmitZMove(m_dHomeHeight, true, true);
  }

  // Positioning up to the safe height, across to p, down to the top.
  void Approach(CPoint2D p) {
    EmitZMove(m_dSafeHeight, true, false);
    EmitXYMove(p, false);
    // Stops at the material's top and not at the start height: what remains down to the first pass
    // is left to the caller as a cutting move.
    EmitZMove(m_dTop, true, false);
  }

  // False when the depth cannot be divided into passes.
  bool EmitPathCurves(const CRBKCurves& paths) {
    const int16_t layer = LayerOf(m_toolpath);
    for (int k = 0; k < paths.GetSize(); ++k) {
      const CCadEntity& c = *paths.GetAt(k);
      CPoint2D a, b;
      if (c.GetLayer() != layer || !EndPoint(c, 0, &a) || !EndPoint(c, 1, &b)) continue;
      const double total = m_dStartHeight - m_dFinalHeight;
      const int n = GetPassCount(total, m_dMainStep);
      if (n < 1) {
        // Depth to cut but no pass count means an unusable step-down, which ends the toolpath.
        // With no depth at all the curve is merely skipped.
        if (total > kIdentity) return false;
        continue;
      }
      // The step-down is an upper limit and the passes share the depth evenly: a depth of 10 with
      // a step-down of 4 gives 3 passes of about 3.33.
      const double d = total / n;
      const bool closed = c.IsClosed();
      for (int i = 1; i <= n; ++i) {
        m_bFinalPass = i == n;
        if (i == 1 || !closed) Approach(a);
        EmitZMove(m_dStartHeight - i * d, false, false);
        EmitCut(c);
        if (!closed || i == n) EmitZMove(m_dSafeHeight, true, false);
      }
      m_bFinalPass = false;
    }
    return true;
  }

  // Cuts a profile that leaves tabs. Passes down to the tabs' top follow the whole contour; the
  // pass that crosses it cuts the pieces at full depth and the stretches over the tabs at their
  // top; deeper passes cut the pieces only. With start 20, final 8, tabs 3 high and a step-down of
  // 2, the tabs' top B is 11: passes 18 to 12 are whole, 10 crosses and 8 is deeper.
  bool EmitBridgedProfile(const CCadEntity& item) {
    const CCurveCamData* cam = const_cast<CCadEntity&>(item).GetCamData(false);
    if (!cam) return false;
    const int16_t layer = LayerOf(m_toolpath);
    const double B = m_dFinalHeight + cam->Bridges().m_dHeight;
    const CRBKCurves& main = cam->MainPaths();
    const CRBKCurves& pieces = cam->BridgePaths();
    for (int k = 0; k < main.GetSize(); ++k) {
      const CCadEntity& c = *main.GetAt(k);
      CPoint2D s;
      if (c.GetLayer() != layer || !EndPoint(c, 0, &s)) continue;
      const double total = m_dStartHeight - m_dFinalHeight;
      const int n = GetPassCount(total, m_dMainStep);
      if (n < 1) {
        if (total > kIdentity) return false;
        continue;
      }
      const double d = total / n;
      for (int i = 1; i <= n; ++i) {
        const double z = m_dStartHeight - i * d;
        if (z > B - kIdentity) {
          // A pass that lands exactly on the tabs' top is the last one over them. The pass after
          // it starts at B, is no crossing pass and leaves the tabs alone.
          m_bFinalPass = z <= B + kIdentity;
          if (i == 1) Approach(s);
          EmitZMove(z, false, false);
          EmitCut(c);
        } else {
          // The height of the pass before, z + d, still lay above the tabs, so material remains
          // over them that this pass must take down to B.
          const bool crossing = z + d > B + kIdentity;
          m_bFinalPass = crossing || i == n;
          const CCadEntity* previous = nullptr;
          for (int p = 0; p < pieces.GetSize(); ++p) {
            const CCadEntity& piece = *pieces.GetAt(p);
            CPoint2D ps, pe;
            // The bridge drawing holds the pieces of all the item's contours together; a piece
            // belongs to the contour with the same colour.
            if (piece.GetLayer() != layer || piece.m_nColor != c.m_nColor || !EndPoint(piece, 0, &ps) ||
                !EndPoint(piece, 1, &pe))
              continue;
            if (crossing) {
              if (!previous) {
                if (i == 1) Approach(s);
                // When the first piece does not begin at the contour's start, the stretch before
                // it runs over a tab and is cut at the tabs' top.
                if (Distance(ps, s) > kIdentity) {
                  EmitZMove(B, false, false);
                  EmitCutPath(c, Trim(c, nullptr, &ps).get());
                }
              } else {
                CPoint2D from;
                EndPoint(*previous, 1, &from);
                // Lifts out of the finished piece to the tabs' top, then cuts along the contour
                // over the tab up to the next piece.
                EmitZMove(B, true, false);
                EmitCutPath(c, Trim(c, &from, &ps).get());
              }
            } else if (Distance(m_current, ps) > kIdentity) {
              // The tabs have their final height by now, so the tool travels over them at safe
              // height. It may go down to B without cutting, because the earlier passes have
              // cleared that far.
              EmitZMove(m_dSafeHeight, true, false);
              EmitXYMove(ps, false);
              EmitZMove(B, true, false);
            }
            EmitZMove(z, false, false);
            EmitCut(piece);
            previous = &piece;
          }
          // A curve without pieces is all tab: the crossing pass cuts it whole at the tabs' top,
          // the deeper ones leave it.
          if (crossing && !previous) {
            if (i == 1) Approach(s);
            EmitZMove(B, false, false);
            EmitCut(c);
          }
          CPoint2D end;
          // Closes the round: if the last piece ends short of the contour's start, the rest is a
          // tab and is cut at its top. The next pass therefore begins its travel from the
          // contour's end.
          if (crossing && previous && EndPoint(*previous, 1, &end) && Distance(end, s) > kIdentity) {
            m_bFinalPass = true;
            EmitZMove(B, true, false);
            EmitCutPath(c, Trim(c, &end, nullptr).get());
          }
        }
        if (i == n) EmitZMove(m_dSafeHeight, true, false);
      }
      m_bFinalPass = false;
    }
    return true;
  }

  // Drills the item's points, for pre-drilling those of the auxiliary paths and otherwise those of
  // the main paths, each with its own clearance, step-down and peck switch. False when the item
  // has no CAM data or its depth cannot be divided into pecks.
  bool EmitDrillPoints(const CCadEntity& item, bool preDrill) {
    const CCurveCamData* cam = const_cast<CCadEntity&>(item).GetCamData(false);
    if (!cam) return false;
    const CRBKCurves& points = preDrill ? cam->AuxPaths() : cam->MainPaths();
    const double clearance = preDrill ? m_dPreDrillClearance : m_dDrillClearance;
    const double step = preDrill ? m_dPreDrillStep : m_dMainStep;
    const bool peck = (preDrill ? m_toolpath.m_bPreDrillPeck : m_toolpath.m_bPeckDrilling) != 0;
    const int16_t layer = LayerOf(m_toolpath);
    for (int k = 0; k < points.GetSize(); ++k) {
      const CCadEntity& e = *points.GetAt(k);
      CPoint2D q;
      if (e.GetType() != KIND_POINT || e.GetLayer() != layer || !EndPoint(e, 0, &q)) continue;
      const double total = m_dStartHeight - m_dFinalHeight;
      // The step-down matters for pecking only; without it a single plunge goes to the final
      // height, even with a step-down of 0.
      const int n = peck ? GetPassCount(total, step) : 1;
      if (peck && n < 1 && total > kIdentity) return false;
      EmitZMove(m_dSafeHeight, true, false);
      EmitXYMove(q, false);
      EmitZMove(clearance, true, false);
      if (!peck) {
        EmitZMove(m_dFinalHeight, false, false);
      } else {
        const double d = n > 0 ? total / n : 0.0;
        for (int i = 1; i <= n; ++i) {
          m_bFinalPass = i == n;
          EmitZMove(m_dStartHeight - i * d, false, false);
          // Withdraws to the clearance height between pecks; after the last one the lift to safe
          // height takes its place. From 20 down to 8 with a step-down of 5 the pecks reach 16, 12
          // and 8.
          if (i < n) EmitZMove(clearance, true, false);
        }
      }
      m_bFinalPass = false;
      EmitZMove(m_dSafeHeight, true, false);
    }
    return true;
  }

 private:
  CCadEntity& NewMove() { return *m_out.AddNew(nullptr); }

  // A vertical move's point entity. Its path and point data are made on first use (one reader
  // makes them, others wait), not with the move list, which may hold a million of them.
  CCadEntity& NewPointMove(CPoint2D at) {
    CCadEntity& point = NewMove();
    point.SetMovePoint(at.x, at.y);
    return point;
  }

  // Gives a new move its heights relative to the origin, its colour by type, the output layer and
  // a lineweight of 1 if it belongs to a final pass. m_bFinalPass must therefore be set before the
  // moves are emitted.
  void Tag(CCadEntity& move, double from, double to, bool positioning, bool rapid) {
    move.SetMoveData(from - m_dOrigin, to - m_dOrigin, positioning, rapid);
    move.SetColor(GetMoveColour(positioning, rapid));
    move.m_nLineweight = m_bFinalPass ? 1 : 0;
    move.m_nLayer = static_cast<int16_t>(m_nLayer);
  }

  // The part of c between two of its points (null: its start or end).
  static GkEdgeOwner Trim(const CCadEntity& c, const CPoint2D* from, const CPoint2D* to) {
    int fromSpan = 0, toSpan = 0;
    double fromParam = 0, toParam = 0;
    CPoint2D on;
    if (from && !c.GetParamOfPoint(&fromSpan, &fromParam, from->x, from->y, &on, c.GetPath(1)))
      return nullptr;
    if (to && !c.GetParamOfPoint(&toSpan, &toParam, to->x, to->y, &on, c.GetPath(1))) return nullptr;
    if (!from) return GkEdgeOwner(TrimPathTo(c.GetPath(1), toSpan, toParam));
    if (!to) return GkEdgeOwner(TrimPathFrom(c.GetPath(1), fromSpan, fromParam));
    return GkEdgeOwner(TrimPathBetween(c.GetPath(1), fromSpan, fromParam, toSpan, toParam));
  }

  // Both are held by reference, so the toolpath and the output drawing must outlive this object.
  const CToolpath& m_toolpath;
  CRBKCurves& m_out;
  double m_dOrigin, m_dTop;
  CPoint2D m_home;
  double m_dHomeHeight = 0, m_dStartHeight = 0, m_dFinalHeight = 0, m_dSafeHeight = 0;
  double m_dMainStep = 0, m_dPreDrillStep = 0, m_dDrillClearance = 0, m_dPreDrillClearance = 0;
  int m_nLayer = -1;
  // Where the tool stands after the last emitted move, together with m_dHeight below. Each emitter
  // starts from these and updates them, so moves have to be emitted in cutting order.
  CPoint2D m_current;
  double m_dHeight = 0;
  bool m_bFinalPass = false;
};

// The item's entity when it takes part: present, live and with CAM data.
CCadEntity* MovedItem(const CRBKCurves& drawing, uint32_t id) {
  CCadEntity* e = drawing.FindById(static_cast<int32_t>(id));
  return e && !e->IsDeleted() && e->GetCamData(false) ? e : nullptr;
}

}  // namespace

int GetPassCount(double total, double step) {
  // 0 means there is no depth to cut or the step is unusable; callers tell the two apart by
  // looking at the total. The finite check also stops a quotient that could not be converted to an
  // integer.
  if (!(total > kIdentity) || !(step > kIdentity) || !std::isfinite(total / step)) return 0;
  int n = static_cast<int>(total / step);
  // Rounds up, but ignores an excess within the tolerance: 10 by 4 truncates to 2 and becomes 3,
  // while 10.00000001 by 5 stays 2. It also mends quotients that fall just short: 0.3 / 0.1
  // truncates to 2 and becomes 3 again.
  if (total - kIdentity > n * step) ++n;
  return n;
}

// Toolpath 3 named "Pocket 1" gives "Id-3_Pocket_1". The id stands in front of the name, so
// cutting the result to 31 characters shortens the name and keeps the id.
std::string GetOutputLayerName(const CToolpath& toolpath) {
  char id[32];
  std::snprintf(id, sizeof id, "%li", static_cast<long>(toolpath.m_nId));
  std::string name = "Id-" + std::string(id) + "_" + toolpath.m_strName;
  for (char& ch : name)
    if (std::string_view("<>/\\\"':;?*,=` ").find(ch) != std::string_view::npos) ch = '_';
  if (name.size() > kLayerNameLength) name.resize(kLayerNameLength);
  return name;
}

// Rapid takes precedence over positioning: home travel, which is tagged as both, gets 3.
int16_t GetMoveColour(bool positioning, bool rapid) { return rapid ? 3 : positioning ? 5 : 1; }

// Chains the parts through one motion object, so the main pass starts where the pre-drilling pass
// ended, at home. The return home is emitted even if an item failed; ComputeToolpathPart takes the
// moves out again in that case.
bool CToolpath::ComputeToolpathGeometry(const CRBKCurves& drawing, CRBKCurves& out, double top, double origin,
                                        int followOn, bool preDrilling, bool main) const {
  CToolpathMotion motion(*this, out, drawing.IsInch(), top, origin);
  motion.EmitStart(followOn);
  bool status = true;
  if (preDrilling && m_bPreDrillPlunges) {
    for (const uint32_t id : m_Items)
      if (const CCadEntity* e = MovedItem(drawing, id)) status = motion.EmitDrillPoints(*e, true);
    motion.ReturnHome();
  }
  if (main) {
    for (const uint32_t id : m_Items) {
      if (!status) break;
      const CCadEntity* e = MovedItem(drawing, id);
      if (!e) continue;
      CCurveCamData* cam = const_cast<CCadEntity*>(e)->GetCamData(false);
      switch (m_nKind) {
        case kToolpathProfiling:
          // Tabs need the pieces of the bridge drawing besides the main contour; a profile without
          // them is cut like the other path kinds.
          status = IsBridgedProfile(*cam, m_nId) ? motion.EmitBridgedProfile(*e)
                                                 : motion.EmitPathCurves(cam->MainPaths());
          break;
        case kToolpathAreaClearance:
        case kToolpathAlongVector:
          status = motion.EmitPathCurves(cam->MainPaths());
          break;
        case kToolpathDrilling:
          status = motion.EmitDrillPoints(*e, false);
          break;
        default:
          break;
      }
    }
    motion.ReturnHome();
  }
  return status;
}

// Looks from the given index on, so that cuts of toolpaths already in the drawing do not count. A
// cut is a move that is neither positioning nor rapid.
bool HasCuttingMove(const CRBKCurves& out, int from) {
  for (int i = std::max(from, 0); i < out.GetSize(); ++i) {
    double start = 0, end = 0;
    uint8_t positioning = 0, rapid = 0;
    if (out.GetAt(i)->GetMoveData(&start, &end, &positioning, &rapid) && !positioning && !rapid) return true;
  }
  return false;
}

// Computes one part, pre-drilling or main, and either leaves its moves in the output or restores
// the former entity count. The values are checked first, which also bounds the number of passes
// before any move is made.
EToolpathPart ComputeToolpathPart(const CToolpath& toolpath, const CRBKCurves& drawing, CRBKCurves& out,
                                  double top, double origin, int followOn, bool preDrilling) {
  EToolpathPart status = toolpath.CheckComputable(drawing, preDrilling);
  if (status != EToolpathPart::computable) return status;
  const int before = out.GetSize();
  if (!toolpath.ComputeToolpathGeometry(drawing, out, top, origin, followOn, preDrilling, !preDrilling))
    status = EToolpathPart::noTool;
  else if (!HasCuttingMove(out, before))
    status = EToolpathPart::nothingToCut;
  if (status != EToolpathPart::computable)
    while (out.GetSize() > before) out.RemoveLast();
  return status;
}
