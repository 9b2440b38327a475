// The former editing canvas's logic without widgets: picking a former handle and dragging it inside
// its constraint with a read-out and an optional live preview, applying the value as one formers
// undo step, inserting formers, adding and deleting custom-spline points, Escape and measuring,
// driven by pixel positions.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "drawing/model/CadEntity.h"
#include "drawing/model/HitIndex.h"
#include "drawing/model/Point2D.h"
#include "drawing/model/WorldToPixel.h"
#include "wizard/CanvasCommon.h"
#include "wizard/FormerHandles.h"

class CDocCadData;
class COrdinata;
class COrdinataArray;
class CProgetto;
class CRBKCurves;
class CRenderContext;

class COrdinateEdit {
 public:
  enum Command {
    CMD_IDLE = 0,
    CMD_MEASURE_FIRST = 1,
    CMD_MEASURE_SECOND = 2,
    CMD_HANDLE_PICKED = 3,
    CMD_INSERT_FORMER = 4,
    CMD_ADD_POINT = 5,
    CMD_DELETE_POINT = 6,
  };
  // The pending spline command, kept as the drag kind while the add or delete state runs.
  enum SplineCommand { SPLINE_NONE = 0, SPLINE_SMOOTH = 1, SPLINE_CORNER = 2, SPLINE_DELETE = 3 };

  static constexpr unsigned kDefaultStatusId = 64130;
  static constexpr unsigned kInsertFormerId = 64148;
  static constexpr unsigned kAddSmoothPointId = 64427;
  static constexpr unsigned kAddCornerPointId = 64428;
  static constexpr unsigned kDeletePointId = 64106;
  // The tolerance of the spline point search, in pixels.
  static constexpr int kPointTolerancePixels = 2;

  // The canvas's mapping, cursor point, measuring tool and preview entity, shared with its drawing.
  COrdinateEdit(CWorldToPixel& mapping, CPoint2D& cursor, wizard::CMeasureTool& measure, CCadEntity& preview);
  ~COrdinateEdit();

  // WM_USER+3: the status text changed. WM_USER+2: back to idle. WM_USER+4: an edit was applied to
  // the former of the list index (also kept in m_nNotifiedIndex). redraw: repaint the dynamic layer;
  // zoomExtents: the insert command fits the drawing first.
  std::function<void(const std::string&)> onStatus;
  std::function<void()> onIdle;
  std::function<void(int)> onCommitted;
  std::function<void()> onRedraw;
  std::function<void()> onZoomExtents;

  void SetProject(CProgetto* project) { m_pProject = project; }
  CProgetto* GetProject() const { return m_pProject; }
  // The section canvas's own document; null shows the project's drawing (placement canvas).
  void SetOwnDocument(CDocCadData* document) { m_pOwnDocument = document; }
  CDocCadData* GetOwnDocument() const { return m_pOwnDocument; }
  CDocCadData* GetDrawingDocument() const;
  // Grip sizes come from the render context (null: none needed).
  void SetRenderContext(const CRenderContext* context) { m_pContext = context; }

  bool m_bDraggingPreview = true;
  unsigned m_nDefaultStatusId = kDefaultStatusId;
  // The list index of the former whose custom splines the spline commands edit.
  int m_nSplineFormer = -1;
  int m_nNotifiedIndex = -1;

  // Back to idle: command, drag, grips, constraint and picked values cleared, the handles
  // selected, extents recomputed when asked; then WM_USER+2 and the default status text.
  void Reset(bool recalcExtents);
  // Escape: the project's formers redrawn from the list (recomputed), the control lines and
  // handles drawn again, then Reset.
  void CancelAction();
  // Deselects the shown drawing and selects every live point of "CONTROL_LINES".
  void SelectHandles();
  void StartMeasure();
  void StartInsertFormer();
  void StartAddSmoothPoint();
  void StartAddCornerPoint();
  void StartDeletePoint();

  // Pixel positions are in the panel's scrolled coordinates.
  void LButtonDown(int px, int py);
  void LButtonUp(int px, int py, bool shift);
  void MouseMove(int px, int py, bool shift);

  Command GetCommand() const { return m_nCommand; }
  wizard::FormerDrag GetDrag() const { return m_drag; }
  int GetSplineCommand() const { return m_nSplineCommand; }
  int GetPickedId() const { return m_nPickedId; }
  int GetSubKind() const { return m_nSubKind; }
  int GetPointIndex() const { return m_nPointIndex; }
  const wizard::SDragConstraint& GetConstraint() const { return m_constraint; }
  const std::string& GetReadout() const { return m_strReadout; }
  const std::string& GetStatus() const { return m_strStatus; }
  bool IsHoverShown() const { return m_bHover; }
  const CPoint2D& GetHoverPoint() const { return m_ptHover; }
  // Whether the hover marker is drawn: a grip hovered with no handle picked, or deleting points.
  bool ShowsHoverMarker() const;

 private:
  void SetStatus(const std::string& text);
  void SetStatus(unsigned id);
  void Redraw();
  CRBKCurves* Drawing() const;
  bool IsPlacement() const { return m_pOwnDocument == nullptr; }
  double GripAperture() const;
  void SnapCursor(int px, int py);
  void TrovaCosaHoCliccato();
  void PickHandle();
  void RemoveFormerHandles(const CCadEntity& handle, int formerId, int kind);
  bool FillFrame(const COrdinata& former, const CCadEntity& handle);
  void MovePicked();
  void ApplyPicked();
  void InsertFormer();
  void AddSplinePoint();
  void DeleteSplinePoint();
  // The section entity of the former: the first live polyline or smart shape tagged with its Id.
  CCadEntity* FindSectionEntity(int formerId) const;
  void PreviewSection(COrdinata& former, int index);

  CWorldToPixel& m_mapping;
  CPoint2D& m_ptCursor;
  wizard::CMeasureTool& m_measure;
  CCadEntity& m_entPreview;
  CProgetto* m_pProject = nullptr;
  CDocCadData* m_pOwnDocument = nullptr;
  const CRenderContext* m_pContext = nullptr;

  Command m_nCommand = CMD_IDLE;
  wizard::FormerDrag m_drag = wizard::FormerDrag::None;
  int m_nSplineCommand = SPLINE_NONE;
  int m_nPickedId = -1;
  int m_nSubKind = -1;
  int m_nPointIndex = -1;
  int m_nTangentLine = -1;
  int m_nHandleEntity = -1;
  int m_nSectionEntity = -1;
  wizard::SHandleFrame m_frame;
  wizard::SDragConstraint m_constraint;
  bool m_bButtonDown = false;
  bool m_bPressRecorded = false;
  int m_nClickX = 0, m_nClickY = 0;
  bool m_bGripHit = false;
  // The handle entity collected at the press (the last one found) and its grip.
  int m_nGripEntity = -1;
  int m_nGripIndex = -1;
  bool m_bHover = false;
  CPoint2D m_ptHover;
  std::string m_strReadout;
  std::string m_strStatus;
  // The formers list as it was when the handle was picked: the preview puts it back after each
  // trial, since recomputing with the trial value also moves the interpolated formers.
  std::unique_ptr<COrdinataArray> m_pSavedFormers;
};
