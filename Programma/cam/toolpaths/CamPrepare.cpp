// Preparing a drawing's entities for machining and the other whole-drawing CAM operations.
#include "cam/toolpaths/CamPrepare.h"

#include "drawing/geometry/EntityExplode.h"
#include "drawing/geometry/PolylineRework.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/UserMessages.h"
#include "shell/Globals.h"

namespace {

// The glyph outlines of a text as curves: its glyph regions exploded into their boundaries.
void ExplodeTextInto(CCadEntity& text, CRBKCurves& curves) {
  // The glyph regions exist only in this local list; just their boundaries reach the caller's
  // curves.
  CRBKCurves glyphs(CRBKCurves::SharingTables{curves});
  Explode(text, &glyphs);
  for (int i = 0; i < glyphs.GetSize(); ++i) Explode(*glyphs.GetAt(i), &curves);
}

}  // namespace

void PrepareForCam(CRBKCurves& drawing) {
  platform::WaitCursor wait;
  const double tolerance = g_Options.m_dTollUnits;
  // Text outlines are gathered apart and added after the loop, so the loop does not visit the
  // curves it has just produced.
  CRBKCurves texts(CRBKCurves::SharingTables{drawing});
  for (int i = 0; i < drawing.GetSize();) {
    CCadEntity& e = *drawing.GetAt(i);
    switch (e.GetType()) {
      case KIND_LINE:
      case KIND_ARC:
      case KIND_POLYLINE:
        break;
      case KIND_SPLINE:
      case KIND_ELLIPSE:
      case KIND_ELLIPTICAL_ARC:
      case KIND_SMART_SHAPE:
        // In place: a polyline of the flattened path, id and style kept.
        Explode(e, nullptr);
        break;
      case KIND_REGION:
        e.OrientRegion();
        if (g_Options.m_nCamArcApproxRegions) ProcessArcSegments(e, tolerance);
        break;
      case KIND_TEXT:
      case KIND_PATH_TEXT:
        ExplodeTextInto(e, texts);
        drawing.RemoveAt(i);
        // This continues the for loop and skips the ++i below: after the removal the next entity
        // has moved to index i. In line, text, arc the text goes at index 1 and the arc is then
        // visited at 1.
        continue;
      default:
        // Kinds not listed above are deleted from the drawing itself, not merely passed over.
        drawing.RemoveAt(i);
        continue;
    }
    ++i;
  }
  for (int i = 0; i < texts.GetSize(); ++i)
    drawing.AddCopy(*texts.GetAt(i), nullptr, CRBKCurves::kCurrentLayer);
  // Runs after the texts are added and the splines and ellipses converted, so that polylines which
  // arose from them are fitted too.
  if (g_Options.m_nCamArcApproxPolylines) ArcFitPolylines(drawing, tolerance);
  // Comes last so that it also covers the curves added from texts.
  for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->SaveStyleToCamData();
}

void ArcFitPolylines(CRBKCurves& drawing, double tolerance) {
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity& e = *drawing.GetAt(i);
    // Regions are left alone here; PrepareForCam fits them under an option of their own.
    if (e.GetType() == KIND_POLYLINE) ProcessArcSegments(e, tolerance);
  }
}

void RemoveToolpathPaths(CRBKCurves& drawing, int toolpathId) {
  for (int i = 0; i < drawing.GetSize(); ++i) {
    CCadEntity& e = *drawing.GetAt(i);
    // The three kinds of generated curves are stored separately, so each must be cleared for this
    // toolpath; those of other ids are not asked for.
    e.RemoveMainPaths(toolpathId);
    e.RemoveBridgePaths(toolpathId);
    e.RemoveAuxPaths(toolpathId);
  }
}

void DeleteCamData(CRBKCurves& drawing, bool restore) {
  for (int i = 0; i < drawing.GetSize(); ++i) drawing.GetAt(i)->DeleteCamData(restore);
}

void SetCamUnits(CRBKCurves& drawing, const std::string& name, const std::string& abbrev, double mmPerUnit,
                 double scale) {
  // Entities without CAM data are passed over, so the units reach only those that already have it
  // when this is called.
  for (int i = 0; i < drawing.GetSize(); ++i)
    if (CCurveCamData* cam = drawing.GetAt(i)->GetCamData(false))
      cam->SetUnits(name, abbrev, mmPerUnit, scale);
}
