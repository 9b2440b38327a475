// CProgetto: the whole data of one fuselage project: identity and general dimensions, the plan
// image calibration, the project drawing with its fixed layers and outlines, the rendered outlines
// and the STL generation settings. The pages of the wizard read and write the members directly.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "cad/model/RBKCurves.h"
#include "project/FormersUndo.h"
#include "project/OrdinataArray.h"

class CDocCadData;

struct CPixelPoint {
  int32_t x = 0;
  int32_t y = 0;
};

struct CPixelSize {
  int32_t cx = 0;
  int32_t cy = 0;
};

class CProgetto {
 public:
  // mode 1: wizard mode (files worked on in the temporary project folder); 0: direct mode. An
  // empty name sets up a new project.
  CProgetto(int mode, std::string name);
  ~CProgetto();
  CProgetto(const CProgetto&) = delete;
  CProgetto& operator=(const CProgetto&) = delete;

  // ---- Set-up ----

  void SetStlSettingsDefaults();
  // Empties the temporary project folder and sets the new-project values and drawing.
  void SetDefaults();

  // ---- Folders and files ----

  // ".qvo", the extension of outline files.
  static std::string GetOutlineFileExtension();
  // Trims white space, replaces * : \ | " < > / ? . and bytes above 0x7F by '-', trims again.
  static void SanitizeProjectName(std::string& name);
  // The projects root + the sanitised name + '/'.
  static std::string GetProjectFolder(const std::string& name);
  static std::string GetTempProjectFolder();
  // "MainDraw.ts1" in the temporary project folder (inTemp 1) or in the project's folder.
  std::string GetMainDrawPath(int inTemp) const;
  // "FullView.gif", the composed plan picture, in the same folders.
  std::string GetFullViewPath(int inTemp) const;
  // Millimetres per pixel of the composed picture, from its two calibrated columns; 0 when the
  // columns coincide.
  double GetFullImageScale() const;

  // ---- The project drawing ----

  // Appends the eleven fixed layers (a name the table holds adds nothing). Nothing for null.
  static void CreateProjectLayers(CRBKCurves* drawing);
  // Gives a model without a drawing an empty one, then CreateProjectLayers. Nothing for null.
  static void EnsureProjectLayers(CDocCadData* model);
  // Whether the model's drawing holds the four outline layers; 0 for null.
  static int HasOutlineLayers(const CDocCadData* model);
  // A new drawing with the fixed layers and the outlines of the default template, or the built-in
  // defaults when it cannot be used. Always 1.
  int CreateProjectDrawing();
  // Replace the side (top) outline layers by those of an outline template file. 0 when there is
  // no drawing or the file cannot be read; a file lacking an outline layer is reported (64099).
  int LoadSideOutlinesTemplate(const std::string& path);
  int LoadTopOutlinesTemplate(const std::string& path);
  // Loads "MainDraw.ts1" into a new model (the item layers emptied). 0 when it cannot be read or
  // lacks an outline layer.
  int LoadMainDraw(int fromTemp);
  // Saves the drawing as "MainDraw.ts1", plain, without the former and control-line entities.
  int SaveMainDraw(int toTemp);
  // Writes a copy of the whole drawing (every live entity, the layer and linetype tables) as a
  // plain drawing file; the outline files are made so. 0 without a drawing or when the save fails.
  int SaveDrawingCopy(const std::string& path);
  // Puts the temporary folder's "FullView.gif" behind the drawing at the full image scale, its
  // lower left corner at the origin, when the composed picture has a size and a scale; any
  // previous background is removed first. 0 without a drawing model.
  int SetFullViewBackground();
  // Switches "FORMERS" on or off and sets the selection of its labels; nothing without a drawing.
  void SetFormersLayerFlags(int on, int select);

  // ---- Outlines ----

  // Fit the outlines to the calibrated full image (ten passes, point tolerance 0.5 meanwhile).
  int FitSideOutlinesToImages(int keepAspect);
  int FitTopOutlinesToImages(int keepAspect);
  // AltezzaApproxMM and LarghezzaApproxMM from the outlines' boxes, truncated to hundredths.
  void UpdateApproxSizes();
  // Rebuilds the four rendered outlines; 64113 on failure when showMessage.
  int CreaCurveRenderedOutlines(int showMessage);

  // The drawing of the model; null without one.
  CRBKCurves* GetMainDrawing() const;

  // ---- Formers ----

  // Empties the message text of every former.
  void ClearMessages();
  // Appends the string and a blank to the former's message text while collectFormerMessages is 1;
  // nothing for an index outside the list.
  void AddFormerMessage(unsigned stringId, int formerIndex);
  // Twice the largest half-width of the section curves of the formers within 10 mm of x1..x2, or
  // of all formers when none is there; 0 without formers.
  double GetFormersWidthNear(double x1, double x2) const;
  // The lowest bottom and highest top of the formers' section curves (1e20 / -1e20 without any).
  void GetFormersHeightRange(double& minY, double& maxY) const;

  // ---- Formers undo ----

  // Empties the history, sets its limit and pushes an empty base entry.
  void ResetUndo(int limit);
  // Makes a copy of the formers list the newest step (the state to go back to) and empties the
  // redo steps.
  void PushUndo();
  // Only the formers list is restored; the callers recompute and redraw the formers.
  void Undo();
  void Redo();
  int CanUndo() const;
  int CanRedo() const;

  // ---- Identity and state ----
  int32_t isNew = 0;
  int32_t mode = 0;
  std::string savedName;
  int32_t savedOnce = 0;
  int32_t modified = 0;
  int32_t ExpertMode = 0;
  std::string NomeUltimoStlLastSalvato;
  std::string name;
  std::string Descrizione;

  // ---- General dimensions, millimetres ----
  double LunghezzaMM = 0.0;
  double AltezzaApproxMM = 0.0;
  double LarghezzaApproxMM = 0.0;

  // ---- Plan image calibration ----
  CPixelPoint Punto1ImmagineSidePixel, Punto2ImmagineSidePixel;
  CPixelPoint Punto1ImmagineTopPixel, Punto2ImmagineTopPixel;
  int32_t x1ImmagineFullPixel = 0, x2ImmagineFullPixel = 0;
  int32_t yImmagineFullSidePixel = 0, yImmagineFullTopPixel = 0;
  CPixelSize ImmagineFullSizePixel;
  double x1ImmagineFullMM = 0.0, x2ImmagineFullMM = 0.0;
  double yImmagineFullSideMM = 0.0, yImmagineFullTopMM = 0.0;

  // ---- The project drawing and the rendered outlines ----
  std::unique_ptr<CDocCadData> m_pDocCadData;
  CRBKCurves m_SideUpper;
  CRBKCurves m_SideLower;
  CRBKCurves m_TopRight;
  CRBKCurves m_TopLeft;

  int32_t collectFormerMessages = 1;
  COrdinataArray m_Ordinate;
  CFormersUndoStack m_Undo{10};
  std::unique_ptr<CUndoRecord> m_pUndoRecord;

  // ---- STL generation settings ----
  int32_t NumOrdinateTempStl = 0;
  int32_t NumAroundStl = 0;
  int32_t APPLY_APPROX_BASE_AROUND = 0;
  int32_t APPLY_APPROX_BASE_LONG_X = 0;
  double TollStlBaseAroundMM = 0.0;
  double TollStlBaseLongXMM = 0.0;
  double TollStlMM = 0.0;
  int32_t STL_DRAW_SPIGOLI = 0;
  int32_t STL_APPLY_SMOOTHING = 0;

 private:
  int LoadOutlinesTemplate(const std::string& path, const char* first, const char* second);
  int FitOutlinesToImages(bool side, int keepAspect);
};
