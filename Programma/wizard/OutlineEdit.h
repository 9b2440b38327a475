// The outline editor's editing logic, without widgets: grip snapping and hover, the one-layer grip
// pick, control point drags inside their constraints with snapshot and undo step, adding smooth and
// corner points, deleting or smoothing points, measuring, undo and redo, driven by pixel positions.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "drawing/model/HitIndex.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/WorldToPixel.h"
#include "wizard/CanvasCommon.h"

class CCadEntity;
class CDocCadData;
class CProgetto;
class CRenderContext;

class COutlineEdit {
 public:
  enum Mode { MODE_NONE = 0, MODE_ADD = 1, MODE_DELETE = 2, MODE_MEASURE_FIRST = 3, MODE_MEASURE_SECOND = 4 };
  enum Action {
    ACTION_IDLE = 0,
    ACTION_DRAG = 1,
    ACTION_ADD_SMOOTH = 3,
    ACTION_ADD_CORNER = 4,
    ACTION_DELETE = 5,
    ACTION_MEASURE = 6
  };
  enum GripHit { GRIP_NONE = 0, GRIP_HIT = 2 };

  static constexpr unsigned kStatusAdjust = 64102;
  static constexpr unsigned kStatusAddSmooth = 64103;
  static constexpr unsigned kMsgTooNear = 64104;
  static constexpr unsigned kStatusAddCorner = 64105;
  static constexpr unsigned kStatusDelete = 64106;

  // The canvas's mapping, cursor point, measuring tool and preview entity, shared with its drawing.
  COutlineEdit(CWorldToPixel& mapping, CPoint2D& cursor, wizard::CMeasureTool& measure, CCadEntity& preview);

  // onStatus: every status text change; onStateChanged: after every change that may change the
  // undo availability (the parent refreshes Undo and Redo); onRepaint: repaint at once, cache kept.
  std::function<void(const std::string&)> onStatus;
  std::function<void()> onStateChanged;
  std::function<void()> onRepaint;

  void SetProject(CProgetto* project) { m_pProject = project; }
  CProgetto* GetProject() const { return m_pProject; }
  // The project's drawing document model; null without one.
  CDocCadData* GetDoc() const;
  // Grip sizes come from the render context (null: none needed).
  void SetRenderContext(const CRenderContext* context) { m_pContext = context; }

  // The dialog's commands.
  void StartAddSmooth();
  void StartAddCorner();
  void StartDeleteOrSmooth();
  void StartMeasure();
  // Escape: a running drag reads the drawing back from its snapshot and drops its undo step; then
  // back to idle, redrawn at once.
  void CancelAction();
  void Undo();
  void Redo();
  bool CanUndo() const;
  bool CanRedo() const;
  // Grips shown on every live entity of "SIDE_UPPER", "SIDE_LOWER" and "TOP_RIGHT" but the points.
  void SelectEditableOutlines();
  // Back to idle (status 64102); when asked the extents are recomputed and the canvas repainted.
  bool ResetState(bool recomputeExtents, bool repaint);

  // Pixel positions are in the panel's scrolled coordinates; shift and ctrl the key states.
  void SnapCursor(int px, int py);
  // The press takes the cursor point of the last move or release.
  void LButtonDown(int px, int py);
  void LButtonUp(int px, int py, bool shift, bool ctrl = false);
  void MouseMove(int px, int py, bool shift);
  // The first entity picked near p among the editable outlines (the pick box magnified with ctrl):
  // 1 with its id and first parameter; 0 when none; -1 when that entity cannot be found.
  int SelezionaEx(const CPoint2D& p, bool ctrl, int32_t* id, double* param);

  int GetMode() const { return m_nMode; }
  int GetAction() const { return m_nAction; }
  int GetGripHitState() const { return m_nGripHit; }
  bool IsHoverShown() const { return m_bHover; }
  const CPoint2D& GetHoverPoint() const { return m_ptHover; }
  const CPoint2D& GetClickPoint() const { return m_ptClick; }
  const CGripHitLists& GetHits() const { return m_hits; }
  const std::string& GetTipText() const { return m_strTip; }
  bool IsXFixed() const { return m_bXFixed; }
  bool IsYBounded() const { return m_bYBounded; }
  double GetXMin() const { return m_dXMin; }
  double GetXMax() const { return m_dXMax; }
  double GetYMin() const { return m_dYMin; }
  double GetYMax() const { return m_dYMax; }

 private:
  void SetStatus(const std::string& text);
  void SetStatus(unsigned id);
  void Repaint();
  void StartAction(unsigned statusId, int mode, int action);
  // The world lengths of the grip search and of the entity pick.
  double GripAperture() const;
  bool TrovaCosaHoCliccato();
  void ReleaseStep(bool ctrl);
  void AddPoint(bool ctrl);
  void DeleteOrSmoothPoint();
  // Commits the pending step (rebuilding the mirror first when the layer asks) or, on failure,
  // beeps and drops it.
  void FinishEdit(bool ok, int layer);
  void MouseMoveStep(bool shift);
  void StartDrag();
  void SetDragConstraints();
  void MoveHitGrips();
  bool IsEditableSpline(const CCadEntity* e) const;

  CWorldToPixel& m_mapping;
  CPoint2D& m_ptCursor;
  wizard::CMeasureTool& m_measure;
  CCadEntity& m_entPreview;
  CProgetto* m_pProject = nullptr;
  const CRenderContext* m_pContext = nullptr;

  int m_nMode = MODE_NONE;
  int m_nAction = ACTION_IDLE;
  bool m_bPressed = false;
  int m_nGripHit = -1;
  bool m_bButtonDown = false;
  CPoint2D m_ptClick;
  CGripHitLists m_hits;
  bool m_bHover = false;
  CPoint2D m_ptHover;
  bool m_bXFixed = false, m_bYBounded = false;
  double m_dXMin = 0.0, m_dXMax = 0.0, m_dYMin = 0.0, m_dYMax = 0.0;
  // The whole drawing as it was when the running drag started.
  std::vector<uint8_t> m_snapshot;
  std::string m_strTip;
};
