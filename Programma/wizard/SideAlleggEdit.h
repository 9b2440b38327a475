// The components canvas's editing logic, without widgets: cursor snapping to grips and polar
// directions, the grip drag with its snapshot and undo step, Escape and the measuring clicks,
// driven by pixel positions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/model/HitIndex.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/WorldToPixel.h"
#include "wizard/CanvasCommon.h"

class CDocCadData;
class CRenderContext;

namespace wizard {

// The polar snap: with d the distance of p from ref and its direction taken in 0..2 pi, the
// nearest angle offset + k x step, replaced by offset + an extra angle when that is strictly
// nearer; when d times the angular difference is at most twice pickDistance, p moves onto that
// direction at distance d. False (p unchanged) otherwise, and when d or step is below 1e-7.
bool PolarSnap(const CPoint2D& ref, CPoint2D& p, double offset, double step, const std::vector<double>* extra,
               double pickDistance);

// A length in the display unit with its suffix: two decimals in millimetres, three in inches.
std::string FormatDisplayLength(double valueMm);

}  // namespace wizard

class CSideAlleggEdit {
 public:
  enum EditState { EDIT_IDLE = 0, EDIT_DRAG = 1, EDIT_MEASURE = 3 };
  enum GripHit { GRIP_NONE = 0, GRIP_HIT = 2 };

  // The canvas's mapping, cursor point and measuring tool, shared with its drawing.
  CSideAlleggEdit(CWorldToPixel& mapping, CPoint2D& cursor, wizard::CMeasureTool& measure);

  // Told on every status text change and after a committed drag; redraw asks the canvas to
  // repaint its dynamic layer at once.
  std::function<void(const std::string&)> onStatus;
  std::function<void()> onCommitted;
  std::function<void()> onRedraw;

  void SetDocument(CDocCadData* document) { m_pDocument = document; }
  CDocCadData* GetDocument() const { return m_pDocument; }
  // Grip sizes come from the render context (null: none needed).
  void SetRenderContext(const CRenderContext* context) { m_pContext = context; }
  bool m_bShowCoordinates = false;

  // Pixel positions are in the panel's scrolled coordinates.
  void SnapCursor(int px, int py);
  void LButtonDown(int px, int py);
  void LButtonUp(int px, int py, bool shift);
  void MouseMove(int px, int py, bool shift);
  // Escape: a running drag reads the drawing back from the snapshot and drops its undo step.
  void CancelAction();
  // Back to idle; the drawing deselected, the layer "Labels" grip-selected. Answers true.
  bool ResetState(bool recomputeExtents);
  void StartMeasure();

  int GetEditState() const { return m_nEditState; }
  int GetGripHitState() const { return m_nGripHit; }
  bool IsHoverShown() const { return m_bHover; }
  const CPoint2D& GetHoverPoint() const { return m_ptHover; }
  bool HasPolarReference() const { return m_bPolarRef; }
  const CPoint2D& GetPolarReference() const { return m_ptPolarRef; }
  const CGripHitLists& GetHits() const { return m_hits; }

 private:
  void SetStatus(const std::string& text);
  void Redraw();
  // The world lengths of the pick box and of the grip search.
  double PickBoxDistance() const;
  double GripAperture() const;
  bool TrovaCosaHoCliccato();
  void ReleaseStep(bool shift);
  void MouseMoveStep(bool shift);
  void StartDrag();
  void MoveHitGrips();

  CWorldToPixel& m_mapping;
  CPoint2D& m_ptCursor;
  wizard::CMeasureTool& m_measure;
  CDocCadData* m_pDocument = nullptr;
  const CRenderContext* m_pContext = nullptr;

  int m_nEditState = EDIT_IDLE;
  int m_nGripHit = GRIP_NONE;
  bool m_bButtonDown = false;
  bool m_bPointValid = false;
  int m_nClickX = 0, m_nClickY = 0;
  CPoint2D m_ptLastClick;
  bool m_bHover = false;
  CPoint2D m_ptHover;
  bool m_bPolarRef = false;
  CPoint2D m_ptPolarRef;
  CGripHitLists m_hits;
  // The closed state of the second list's entities when the drag started.
  std::vector<bool> m_wasClosed;
  // The whole drawing as it was when the drag started.
  std::vector<uint8_t> m_snapshot;
};
