// CProgetto: the whole data of one fuselage project: identity and general dimensions, the plan
// image calibration, the project drawing with its fixed layers and outlines, the rendered outlines
// and the STL generation settings. The pages of the wizard read and write the members directly.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "drawing/model/RBKCurves.h"
#include "mesh/Scene3D.h"
#include "project/CanopySlot.h"
#include "project/Fairing.h"
#include "project/FormersUndo.h"
#include "project/ModelPipeline.h"
#include "project/OrdinataArray.h"
#include "project/StlElement.h"
#include "project/WingSlot.h"
#include "shell/IniFile.h"

class CDocCadData;
class CStlTriangleList;
class IProgettoPage;
namespace platform {
class CImage;
}

// What the project record asks of the wizard sheet that shows it.
class IProgettoSheet {
 public:
  virtual ~IProgettoSheet() = default;
  // The index of the active page, 0..11.
  virtual int GetActiveIndex() const = 0;
  // Runs the active page's wizard-Next handling: the page checks and applies its controls.
  virtual void RunActivePageWizardNext() = 0;
  // The pages in sheet order; null outside 0..count-1.
  virtual int GetPageCount() const = 0;
  virtual IProgettoPage* GetPage(int position) = 0;
  // Shows the page of the index; the page's activation clears its changed flag.
  virtual void SetActivePage(int index) = 0;
  // Runs the STL generation settings dialog on the project: 1 after OK, 0 after Cancel.
  virtual int RunStlSettingsDialog() { return 0; }
};

// The wizard's STL preview dialog, run modally on one of the project's scenes.
class IStlPreview {
 public:
  virtual ~IStlPreview() = default;
  virtual void RunModal(CScene3D& scene) = 0;
};

// Names of the project scenes' groups and items (CProgetto::GetSceneGroupName).
enum : int {
  SCENE_RASTER_PLANS = 0,
  SCENE_FUSELAGE_PARTS = 1,
  SCENE_SIDE_VIEW = 2,
  SCENE_TOP_VIEW = 3,
  SCENE_FORMER_IMAGE = 4,
  SCENE_MAIN_MESH = 5
};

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
  // The sheet's STL generation settings dialog; after OK, or after Cancel once a check box was
  // changed (the boxes write into the record at once), every stage from 0 is stale. 1 after OK.
  int EditStlSettings();
  // Frees the stream copies of the stage caches and of the STL elements' scene meshes; the meshes
  // and the stages' validity stay, and the previews make the copies again when shown.
  void FreeCachedMemory();
  // Empties the temporary project folder and sets the new-project values and drawing.
  void SetDefaults();

  // ---- Folders and files ----

  // ".qvo", the extension of outline files.
  static std::string GetOutlineFileExtension();
  // Trims white space, replaces * : \ | " < > / ? . and characters outside ASCII by '-', trims
  // again (the rule of the project folders); an empty result stays empty.
  static void SanitizeProjectName(std::string& name);
  // The projects root + the sanitised name + '/'; an existing folder whose name differs only in
  // case is the project's. The root itself for a name that sanitises to nothing.
  static std::string GetProjectFolder(const std::string& name);
  static std::string GetTempProjectFolder();
  // "Settings.ini" of the temporary project folder (inTemp 1) or of the project's folder.
  static std::string GetSettingsPath(const std::string& name, int inTemp);
  std::string GetSideViewPath(int inTemp) const;
  std::string GetTopViewPath(int inTemp) const;
  // The project's Descrizione with every "<BR>" as one blank.
  static std::string GetProjectDescription(const std::string& name);
  // Sanitises the name, then while root + name exists appends "_1", "_2"... to the sanitised name;
  // folder receives root + name + '/'. Answers 1; 0, nothing changed, when the name sanitises to
  // nothing.
  static int MakeUniqueProjectName(std::string& name, std::string& folder);
  // The names of a folder's project files, sorted: its plain files and its links to plain files
  // (read through the link). broken, when given, receives the links that name no file or folder.
  static std::vector<std::string> ListProjectFiles(const std::string& folder,
                                                   std::vector<std::string>* broken = nullptr);

  // Reads the project folder (through the temporary folder in wizard mode): drawing, settings and
  // lists; missing keys keep the defaults of the settings table, counts are held to what the
  // dialogs allow (the user is told). 1 when loaded; 0, told to the user, when a project file
  // cannot be copied whole into the temporary folder or the settings file holds a value that is
  // not a number or outside the dialogs' range: the record then holds no item of the folder, an
  // empty temporary folder, and never saves (IsOpen answers 0).
  int LoadSettings();
  // 0 after a refused open, else 1.
  int IsOpen() const { return m_bLoadRefused ? 0 : 1; }
  // Writes the project folder: the drawing, the files of the temporary folder (wizard mode) and a
  // fresh "Settings.ini"; files the open loaded that the temporary folder no longer holds are
  // removed; a renamed project's previous folder goes. 1 when saved; 0, the folder untouched,
  // after a refused open, when the name is empty, the folder cannot be made or the drawing cannot
  // be saved.
  // reported, when given, becomes true when the failure was told to the user already (the drawing's
  // save says why it failed).
  int SaveSettings(bool* reported = nullptr);
  // Saves from the wizard: sanitises the name (64073 when nothing is left), asks before another
  // project's folder is overwritten, then SaveSettings (64629 when it fails and nothing was told
  // yet: one message). 1 when written.
  int SaveCurrentStatus();
  // 1 when the save must stop: another project's folder has the name and the user did not
  // answer Yes to 64074.
  int ConfirmOverwrite();
  // 1 when the folder of the name is not the folder of savedName (compared without case) and
  // already exists.
  int IsNameTakenByOtherProject() const;
  // Asked when the user leaves the wizard: 1 may close, 0 stays. Unmodified closes; otherwise
  // 64439 (Yes/No/Cancel): Cancel stays, No closes, Yes runs the active page's wizard-Next
  // handling on pages 0..3, saves, and after a failed save asks 64628 (Yes closes).
  int QueryExit();
  // Every key of the settings table, then the formers list and the canopy slots.
  void WriteSettings(const CIniFile& ini) const;
  // Reads every key and list; the values the reads refused or held, in reading order.
  std::vector<CIniFile::CValueNote> ReadSettings(const CIniFile& ini);
  // The split and lightening options every former gets after loading.
  void ResetFormerOptions();
  // "MainDraw.ts1" in the temporary project folder (inTemp 1) or in the project's folder.
  std::string GetMainDrawPath(int inTemp) const;
  // "FullView.gif", the composed plan picture, in the same folders.
  std::string GetFullViewPath(int inTemp) const;
  // Millimetres per pixel of the composed picture, from its two calibrated columns; 0 when the
  // columns coincide.
  double GetFullImageScale() const;

  // ---- Composed plan images ----

  // Loads the file in the format of its extension; 1 when the image is valid afterwards.
  static int LoadPlanImage(platform::CImage& image, const std::string& path);
  // Resamples a picture calibrated by p1, p2 (over LunghezzaMM) to scale millimetres per pixel by
  // nearest pixel, moving p1 and p2 with it; a factor within 1e-6 of 1, or a size change under
  // 2 pixels both ways, changes nothing. 1 on success; 0 when the resample fails, a side would
  // pass 65535 pixels or the factor is not a positive number.
  int RescalePlanImage(platform::CImage& image, double scale, CPixelPoint& p1, CPixelPoint& p2) const;
  // Composes "FullView.gif" of the temporary project folder (inTemp 1) or of the project folder
  // from its "SideView.gif" and "TopView.gif", and sets the pixel calibration of the composed
  // picture. 1 on success or when neither picture loads (no file, size 0 x 0); 0, no file and
  // size 0 x 0, when a resample, the picture or its save fails, a loaded picture's reference
  // columns give no positive scale, or the composed picture would pass 65535 pixels a side or
  // 2^26 pixels.
  int ComposeFullImage(int inTemp);
  // The millimetre calibration from the pixel one; without a composed picture the nose at 0,
  // the tail at LunghezzaMM, the top axis at 0 and the side axis at half the width plus the height.
  void ComputeFullImageMM();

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
  // reported, when given, becomes true when the drawing's save failed and said why.
  int SaveMainDraw(int toTemp, bool* reported = nullptr);
  // Writes a copy of the whole drawing (every live entity, the layer and linetype tables) as a
  // plain drawing file; the outline files are made so. 0 without a drawing or when the save fails.
  int SaveDrawingCopy(const std::string& path);
  // Puts the temporary folder's "FullView.gif" behind the drawing at the full image scale, its
  // lower left corner at the origin, when the composed picture has a size and a scale; any
  // previous background is removed first. 0 without a drawing model.
  int SetFullViewBackground();
  // Switches "FORMERS" on or off and sets the selection of its labels; nothing without a drawing.
  void SetFormersLayerFlags(int on, int select);
  // Empties "FORMERS" and "CONTROL_LINES", recomputes and validates the formers when asked, then
  // draws them (highlightIndex emphasised, -1 none). 0 without a drawing or when a step fails.
  int RedrawFormers(int recompute, int highlightIndex);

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

  // ---- The staged model ----

  // Makes stages 0..target valid (targets above 7 build to 7, negative ones nothing). 1 on
  // success; after a failure 64589 names the failed stage and the answer is 0.
  int BuildModelUpToStage(int target);
  // The same with the stage builder given; BuildModelUpToStage passes BuildStage.
  int RunStagesUpTo(int target, const std::function<EStageStatus(int)>& build);
  // Builds one stale stage (nothing when valid) and marks it valid on success.
  EStageStatus BuildStage(int stage);
  // The stage's items applied to the previous stage's mesh, or the previous output handed on.
  EStageStatus BuildItemStage(int stage, const std::vector<CStageItem*>& items);
  // The items of the stage's list, in list order.
  std::vector<CStageItem*> GetStageItems(int stage);
  int BuildStageBase();
  int BuildStageCanopySlots();
  int BuildStageStlA();
  int BuildStageWingFairings();
  int BuildStageRudderFairings();
  int BuildStageWingSlots();
  int BuildStageRudderSlots();
  int BuildStageStlB();
  // The stage and every later one stale, their meshes emptied (stage in 0..7).
  void InvalidateStagesFrom(int stage);
  // op 0 backs the stage up, op 1 restores it, op 2 makes only this stage stale.
  void StageMeshSwap(int stage, int op);
  // The mesh the stage hands on, null while stale; a stage outside 0..7 answers for stage 0.
  CStlFile* GetStageMesh(int stage);
  // One solid: 1. None: 64560, 0. More: 64561 with their number, then the solid of the largest
  // box stays (the first on a tie), 1.
  static int KeepLargestSolid(CStlFile& mesh);
  // The index of the solid KeepLargestSolid keeps, without a message; -1 for none.
  static int LargestSolidIndex(const CStlFile& mesh);
  static int LargestSolidIndex(const CStlTriangleArray& solids);
  // The base mold of the current formers into the empty solid, from temporary formers n along the
  // length (10..200) and around points (100..500).
  int BuildMoldFromFormers(CStlTriangleList& solid, int numOrdinate, int numAround);
  // The dense temporary formers list for meshing; 0 with fewer than two formers.
  int MakeTempFormers(COrdinataArray& out, int numOrdinate);

  // The memory copy that goes with GetStageMesh (the own copy of the stage whose mesh it is);
  // null while the stage is stale.
  CMioMemFile2* GetStageMemFile(int stage);

  // ---- 3D scenes and previews ----

  // Scene 0 (the wizard pages) or 1 (the item dialogs); any other index answers scene 0.
  CScene3D& GetScene(int index);
  // The name of a scene group or item by its code (SCENE_...), the former number for
  // SCENE_FORMER_IMAGE; empty for other codes.
  static std::string GetSceneGroupName(int code, int formerNumber = 0);
  // Replaces the scene's groups by "Raster plans" holding the plan pictures and the formers'
  // pictures; pictures that are missing or cannot be read are left out. 0 when the group cannot
  // be made.
  int BuildScene(int index);
  // Finds or adds "Fuselage parts" and deletes all its meshes (all 1) or all but the first.
  int ClearSceneParts(int index, int all);
  // The side (1) or top (0) plan picture of the temporary project folder as a raster group of the
  // scene group; 0 when it is missing, unreadable or its reference columns coincide.
  int AddPlanImageToScene(CSceneGroup& group, int side);
  // The former's background picture of the temporary project folder, upright at its station and
  // hidden; 0 when it is missing, unreadable or its calibration rows coincide.
  int AddFormerImageToScene(CSceneGroup& group, int formerIndex);
  // The corners of a plan picture of width x height pixels calibrated by p1 and p2 over the
  // fuselage length: column p1.x at x = 0, the picture's lower left and upper right corners in
  // millimetres. False when the columns coincide.
  bool GetPlanImageCorners(CPixelPoint p1, CPixelPoint p2, int width, int height, GkPoint& lowerLeft,
                           GkPoint& upperRight) const;
  // The stage's output mesh as the model mesh of the scene, "Fuselage parts" emptied first with
  // clear 1; 0 while the stage has no output.
  int PutStageIntoScene(int stage, int index, int clear);
  int AddStageMeshToScene(CStlFile& mesh, CMioMemFile2& memFile, int index, const std::string& meshName,
                          uint32_t colour);
  // Adds a scene mesh of the first solid through its memory copy (loaded when it holds data, else
  // filled); 0 when the STL object has no solid or the mesh cannot be made.
  int AddMeshToGroup(CSceneGroup& group, CStlFile& stl, CMioMemFile2& memFile, const std::string& meshName,
                     uint32_t colour);
  void SetRastersVisible(int visible, int index);
  void ShowPreview3D(int stage, int index, int showRasters);
  // Builds the model up to the stage and puts it into the scene, with the wait cursor.
  int PrepareStagePreview(int stage, int index);
  // Rasters shown or hidden, then the STL preview dialog on the scene (nothing more without one).
  void ShowScene(int index, int showRasters);
  // The formers alone as slabs, the one with highlightId walled in black, handed to the external
  // viewer; nothing with fewer than two formers.
  void PreviewFormers3D(int highlightId);
  // The size of a valid image (format by extension); 0 and both sizes 0 otherwise.
  static int GetImageSize(const std::string& path, int& width, int& height);

  // ---- STL export ----

  // Asks for a file ("Mold.stl", filter 64469) and writes the mesh; 1 when written. Exporting
  // the mesh stage 7 hands on records the path in NomeUltimoStlLastSalvato after a good write.
  int ExportMoldStl(const CStlFile& mesh);
  // Writes the mesh in the display unit (a scaled copy in inches); the answer of CStlFile::Save.
  int SaveStl(const CStlFile& mesh, const std::string& path);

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

  // ---- Wizard navigation ----

  // GoToPage(active index + 1) and GoToPage(active index - 1).
  void NextPage();
  void PrevPage();
  // Leaves the active page (a changed page makes every later page stale) and activates the
  // target: backwards at once, forwards after CommitPages, or the page at fault when a check
  // failed there. Always 1; nothing without a sheet.
  int GoToPage(int target);
  // Commits the pages from..to in order: the stale work of each, and the checks of the pages the
  // wizard moves past (p < to). 1 when all passed (also when from > to); 0 at the first failure,
  // with last the index being committed.
  int CommitPages(int from, int to, int& last);
  // The number of points where the rendered side-upper and side-lower outlines cross strictly
  // between the nose and the tail.
  int CountSideOutlineCrossings() const;

  // ---- Identity and state ----
  int32_t isNew = 0;
  int32_t mode = 0;
  std::string savedName;
  int32_t savedOnce = 0;
  int32_t modified = 0;
  // Set by changes to the formers that the formers undo record does not hold (a former's picture
  // set, removed or resized, settings copied without an undo step).
  int32_t formersChanged = 0;
  // The wizard sheet showing the record; null when it is only read.
  IProgettoSheet* m_pSheet = nullptr;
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
  CCanopySlots m_CanopySlots{this};
  // Lists "A" (stage 2) and "B" (stage 7).
  CStlElementArray m_StlElementsA{this};
  CStlElementArray m_StlElementsB{this};
  CWingFairingArray m_WingFairings;
  CRudderFairingArray m_RudderFairings;
  CWingSlotArray m_WingSlots;
  CRudderSlotArray m_RudderSlots;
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

  CModelStages m_Stages;
  CScene3D m_Scenes[2];
  // The wizard's preview dialog; null when the record is not shown.
  IStlPreview* m_pStlPreview = nullptr;

 private:
  int LoadOutlinesTemplate(const std::string& path, const char* first, const char* second);
  IProgettoPage* FindPage(int index) const;
  int CommitPage(IProgettoPage& page, int p, int to);
  int CommitOutlinesPage(IProgettoPage& page);
  int FitOutlinesToImages(bool side, int keepAspect);
  std::array<double, 7> OutlineFitInputs() const;

  // What the outlines were last fitted to on the outlines page (the length and the full picture's
  // calibration): a later commit refits only when one of them changed, so that the user's edits of
  // the outlines survive a walk back and forth.
  std::optional<std::array<double, 7>> m_LastOutlineFit;
  // The open was refused: nothing of the folder is held and nothing is saved.
  bool m_bLoadRefused = false;
  // The plain files of the project folder that the open copied into the temporary folder (after a
  // save: those the save wrote); only these may a save remove.
  std::set<std::string> m_LoadedFiles;
  // The project folder's links to files kept elsewhere that the open read: link path -> target.
  std::map<std::string, std::string> m_LinkedFiles;
  // Where a save writes the project folder's file at path: the target of the link the open read
  // there, while it is still that link; otherwise the path itself.
  std::string GetSavePath(const std::string& path) const;
  // Tells the message, empties the lists and the temporary folder, gives the record a new drawing
  // and marks the open refused. 0.
  int RefuseLoad(const std::string& message);
};
