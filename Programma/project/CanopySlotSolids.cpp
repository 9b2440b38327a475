// The solids of a canopy slot in model stage 1: the cutter extruded from the outline, the cut of
// the mold and the optional ledge added back.
#include <memory>

#include "drawing/geometry/EntityMeasure.h"
#include "drawing/geometry/EntityOffset.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/RBKCurves.h"
#include "mesh/MeshBoolean.h"
#include "mesh/MeshSmoother.h"
#include "project/CanopySlot.h"
#include "project/Progetto.h"
#include "project/RingLoft.h"
#include "shell/Globals.h"
#include "shell/Transform3D.h"

namespace {

// How far the cutter profile reaches past the upper side outline and above the highest former,
// beyond the border width.
constexpr double kCutterReachMM = 10.0;
// How far the ledge's trimming box reaches past the removed piece on every side.
constexpr double kLedgeMarginMM = 10.0;

// Four times the height of the top left outline's extents, so that every extrusion passes through
// the fuselage on both sides. That height is the largest half-width only for a pointed nose; when
// half of it does not reach past the widest former, four times the formers' half-width is taken.
double ExtrusionDepth(CProgetto& project) {
  CExtents2D box;
  project.m_TopLeft.GetExtents(box, false);
  const double depth = 4.0 * box.Height();
  const double halfWidth = 0.5 * project.GetFormersWidthNear(0.0, project.LunghezzaMM);
  return depth * 0.5 > halfWidth ? depth : 4.0 * halfWidth;
}

}  // namespace

int CCanopySlot::PrepareSolids(CProgetto& project, int rebuild) {
  if (m_RemovedPiece.GetSize() > 0 && m_Cutter.GetSize() > 0) {
    if (!rebuild) return 1;
  }
  m_RemovedPiece.GetSolids().RemoveAll();
  m_Cutter.GetSolids().RemoveAll();
  return BuildCutter(project);
}

int CCanopySlot::BuildCutter(CProgetto& project) {
  if (m_Outline.GetType() != KIND_POLYLINE) return 0;
  const double reach = BorderSizeMM + kCutterReachMM;
  m_CutterProfile.CopyFrom(m_Outline);
  Lengthen(m_CutterProfile, reach, 0);
  Lengthen(m_CutterProfile, reach, 1);
  CPoint2D s, e;
  if (!m_CutterProfile.GetEndPointPt(0, &s) || !m_CutterProfile.GetEndPointPt(1, &e)) return 0;
  double minY = 0.0, maxY = 0.0;
  project.GetFormersHeightRange(minY, maxY);
  // Without former sections there is no height to close the profile above.
  if (maxY < minY) return 0;
  const double topY = maxY + reach;
  m_CutterProfile.AddPoint(e.x, topY);
  m_CutterProfile.AddPoint(s.x, topY);
  m_CutterProfile.AddPoint(s.x, s.y);
  CStlTriangleList& solid = m_Cutter.GetSolids().AddNew();
  solid.name = Nome;
  if (!ExtrudeClosedPolyline(solid, m_CutterProfile, ExtrusionDepth(project), project.TollStlMM)) {
    m_Cutter.GetSolids().RemoveAll();
    return 0;
  }
  return 1;
}

int CCanopySlot::ApplyToMold(CProgetto& project, CStlFile& mold) {
  if (m_Cutter.GetSize() == 0 || mold.GetSize() == 0) return 0;
  const double tol = g_dDrawingTolerance;
  const bool ledge = APPLY_THICKENSS == 1;
  CStlTriangleArray& shell = m_Ledge.GetSolids();
  shell.RemoveAll();
  if (ledge) shell.AppendCopy(*mold.GetAt(0));
  CStlTriangleList& cutter = *m_Cutter.GetAt(0);
  CMeshBoolean engine;
  engine.repairOutput = 1;
  if (!engine.Intersect(*mold.GetAt(0), cutter, m_RemovedPiece.GetSolids(), false)) return 0;
  if (!engine.Subtract(*mold.GetAt(0), cutter, mold.GetSolids(), false)) return 0;
  if (!ledge || ThicknessMM < tol || m_RemovedPiece.GetSize() == 0 || mold.GetSize() == 0) {
    shell.RemoveAll();
    return 1;
  }

  // The mold offset inward by the thickness, trimmed to the surroundings of the opening.
  CStlTriangleList& inner = shell[0];
  CMeshSmoother smoother;
  smoother.SmoothNormals(inner, -ThicknessMM);
  const CBox3D bounds = m_RemovedPiece.GetAt(0)->GetBounds();
  CStlTriangleList box;
  box.MakeBox(bounds.SizeX() + 2.0 * kLedgeMarginMM, bounds.SizeY() + 2.0 * kLedgeMarginMM,
              bounds.SizeZ() + 2.0 * kLedgeMarginMM);
  CTransform3D move;
  move.Translate(bounds.xMin - kLedgeMarginMM, bounds.yMin - kLedgeMarginMM, bounds.zMin - kLedgeMarginMM, 0);
  box.Transform(move);
  if (!engine.Intersect(inner, box, shell, true)) return 0;
  if (shell.GetSize() == 0) return 1;

  if (APPLY_BORDER == 1 && BorderSizeMM > tol) {
    // The ledge is only a border: the inside of the opening less the border width goes.
    CRBKCurves offsets;
    if (OffsetToDrawing(m_CutterProfile, offsets, -BorderSizeMM) && offsets.GetSize() == 1) {
      CStlTriangleList inside;
      if (ExtrudeClosedPolyline(inside, *offsets.GetAt(0), ExtrusionDepth(project), project.TollStlMM) &&
          !engine.Subtract(shell[0], inside, shell, false))
        return 0;
    }
  }
  if (shell.GetSize() > 0 && !engine.Union(*mold.GetAt(0), shell[0], mold.GetSolids(), false)) return 0;
  return 1;
}
