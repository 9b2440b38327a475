// CToolpath and CToolpathArray: one machining job of a CAM drawing (kind, tools, depths, positions,
// ordered item entity ids) and the document's ordered list of them, with their stream form, the
// ".pt1"/".pt3" parameter files, the item sorts and the generation dispatch.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "cam/toolpaths/CamTool.h"
#include "platform/ReadStatus.h"

class CRBKCurves;
class CCadEntity;
class CRenderContext;
namespace platform {
class CBinaryStream;
}

// Toolpath kinds.
enum ToolpathKind : int32_t {
  kToolpathProfiling = 1,
  kToolpathAreaClearance = 2,
  kToolpathAlongVector = 3,
  kToolpathDrilling = 4,
};

// Bounds of a toolpath's values, those of its dialogs: depths, allowance, tolerance and
// clearances within a metre (millimetres), home and safe positions within kMaxToolpathPosition.
inline constexpr double kMaxToolpathLength = 1000.0;
inline constexpr double kMaxToolpathPosition = 100000.0;
// The most passes one part of a toolpath may take: depth passes or pecks, raster lines or rings.
inline constexpr int kMaxToolpathPasses = 5000;

// Whether a part of a toolpath (its pre-drilling or its main pass) can be computed, and why not.
enum class EToolpathPart {
  computable,
  // A value out of its bounds or not finite (only a record made in memory can hold one).
  badValues,
  // The part's tool cannot cut (a group, no diameter, no step-down, no step-over for clearance).
  noTool,
  // More than kMaxToolpathPasses passes.
  tooManyPasses,
  // No item gives a cutting move.
  nothingToCut,
};

// Entries of the render context's CAM view values read by the toolpath drawing.
enum CamViewValue : int {
  kCamViewCurrentToolpath = 0,
  kCamViewOwnerToolpath = 1,
  kCamViewSelectedItem = 2,
};

// A display type (0 never, 1 only for the current toolpath or the selected item, 2 always).
bool ShowTypeApplies(int type, bool current);

// Results of the three sorts.
enum ToolpathSortResult : int {
  kSortChanged = 0,
  kSortTooFewItems = 1,
  kSortUnchanged = 2,
};

class CToolpath {
 public:
  CToolpath();
  virtual ~CToolpath();
  CToolpath(const CToolpath&) = delete;
  CToolpath& operator=(const CToolpath&) = delete;

  // Every field, the id, the items and both tools included.
  void CopyFrom(const CToolpath& other);

  // The record: tag, name, kind, id, enabled, items, main tool, eight lengths, the kind's own
  // block (kind 2: pattern and raster angle; kind 4: the four drilling values), the pre-drilling
  // switches and clearance, the pre-drilling tool. 1; 0, with nothing written, when the record
  // holds a value the reader refuses (DescribeRefusedValue).
  int Write(platform::CBinaryStream& file) const;
  // reported for a tag newer than kVersionTag in the record or one of its tools (message 64033
  // with the file's path) or a value out of range (a message naming the value and the file). An
  // item count that is negative or larger than the bytes left could hold throws CFileException
  // (invalid file); so do file errors. The fields read before a failure keep their new values:
  // readers that must leave a record untouched read into a copy.
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // The ".pt1"/".pt3" parameter files: one record. Saving writes through a temporary file; a file
  // that cannot be written shows the standard file-error message, a record holding a value the
  // reader refuses a message naming the value, and gives false.
  bool SaveToFile(const std::string& path) const;
  // False with the failure shown once (unopenable, newer, damaged file); the record is then left
  // as it was. The stored id is read too.
  bool LoadFromFile(const std::string& path);

  // Whether the record's values can stand in the model: finite, a known kind (0 to 4), the
  // lengths within kMaxToolpathLength, positions within kMaxToolpathPosition, both tools'
  // values valid (CCamTool::HasValidValues). Readers refuse a record that fails.
  bool HasValidValues() const { return DescribeRefusedValue().empty(); }
  // The first value that fails HasValidValues, in stream order, as "toolpath '<name>': <label> =
  // <value>" or, for a tool's, as CCamTool::DescribeRefusedValue gives it; empty when there is
  // none. The one check of the record's reader and writers.
  std::string DescribeRefusedValue() const;
  // Whether the part can be computed from the values, before any move is made: valid values, a
  // tool that can cut and at most kMaxToolpathPasses passes (depth passes of the part's step, and
  // for area clearance the step-overs across the widest item region of the drawing).
  EToolpathPart CheckComputable(const CRBKCurves& drawing, bool preDrilling) const;
  // For area clearance: the step-overs across each item region (its wider side over the main
  // tool's step-over) are at most kMaxToolpathPasses.
  bool ClearancePassesBounded(const CRBKCurves& drawing) const;
  // Whether the generators may make curves from the values: valid values; for profiles and area
  // clearance a main tool with a diameter (its width places the curves); for area clearance a
  // step-over and bounded step-overs. The step-down is checked only when moves are made.
  bool CanGenerate(const CRBKCurves& drawing) const;

  // The position of the entity id in the items, -1 when absent.
  int FindItem(uint32_t id) const;
  // Drops the items whose entity is not in the drawing; the others keep their order.
  void RemoveMissingItems(const CRBKCurves& drawing);
  // False when both hold the same ids in the same order.
  bool ItemsDiffer(const std::vector<uint32_t>& ids) const;

  // The sorts refill the items by moving one chosen candidate at a time to the end; an item whose
  // entity is missing (or, for SortNearest, has no generated curve of this toolpath) leaves the
  // toolpath. kSortTooFewItems, nothing changed, below two items; kSortChanged or kSortUnchanged
  // by comparing the new order with the old one.
  // Smallest extents area first (ties: the earlier item).
  int SortInnerFirst(const CRBKCurves& drawing);
  // Smallest entity id first (read as a signed 32-bit integer). The drawing is not consulted:
  // items whose entity is missing stay, sorted with the others.
  int SortById(const CRBKCurves& drawing);
  // From the home position, each time the item whose generated path starts nearest to the end of
  // the previous one.
  int SortNearest(const CRBKCurves& drawing);

  // The generation dispatch: each visits the items in order under the wait cursor and skips an
  // item whose entity is missing, deleted or without CAM data. With force the item's curves of
  // this toolpath are removed first (main: all three drawings; bridge: bridge and auxiliary;
  // auxiliary: auxiliary); without it an item whose drawing already holds curves of this
  // toolpath is skipped. Main paths: the generator of the kind (profiling, area clearance, along
  // vector, drilling). Bridge paths: kind 1 only. Auxiliary paths: the profiling pre-drilling for
  // kind 1, ComputePreDrillPoints for the other kinds. Always true: an item that cannot be
  // computed is left without curves.
  bool GenerateMainPaths(CRBKCurves& drawing, bool force);
  bool GenerateBridgePaths(CRBKCurves& drawing, bool force);
  bool GenerateAuxPaths(CRBKCurves& drawing, bool force);

  // Appends the toolpath's moves to the output drawing on its layer "Id-%li_%s": the start (from
  // the end of the last move when followOn > 0, else a point at home), the pre-drilling pass (with
  // preDrilling and the pre-drill plunges switch) and the main pass (with main), each ending at
  // home. top is the material's top height, origin the height that move depths are relative to.
  // False when an item's depth cannot be divided into passes (a step-down of 0): the items after
  // it are left out.
  bool ComputeToolpathGeometry(const CRBKCurves& drawing, CRBKCurves& out, double top, double origin,
                               int followOn, bool preDrilling, bool main) const;

  // The toolpath over the drawing: tool-width bands, rapid moves, plunge circles and item numbers
  // (ToolpathDraw.cpp). Reads the stored curves only; the context's pen and point switches are
  // put back.
  void Draw(CRenderContext& ctx, const CRBKCurves& drawing, int position) const;
  void DrawItemPaths(CRenderContext& ctx, const CCadEntity* entity, bool current, int width,
                     bool preDrilling) const;
  void DrawRapidMoves(CRenderContext& ctx, const CRBKCurves& drawing, bool current, int width,
                      bool preDrilling) const;
  void DrawItemRapidMoves(CRenderContext& ctx, const CCadEntity* entity, int width, double tolerance,
                          bool preDrilling) const;
  void DrawPlunges(CRenderContext& ctx, const CCadEntity* entity, bool current, int radius,
                   bool preDrilling) const;

  std::string m_strName;
  int32_t m_nKind = 0;
  int32_t m_nId = -1;
  int32_t m_bEnabled = 1;
  std::vector<uint32_t> m_Items;
  CCamTool m_MainTool;
  // Millimetres.
  double m_dStartDepth = 0.0;
  double m_dFinalDepth = 0.0;
  double m_dAllowance = 0.0;
  double m_dTolerance = 0.0;
  double m_dSafeZ = 0.0;
  double m_dHomeX = 0.0;
  double m_dHomeY = 0.0;
  double m_dHomeZ = 0.0;
  // Kind 2: 0 parallel raster lines, nonzero rings; the raster direction in radians.
  int32_t m_nAreaPattern = 0;
  double m_dRasterAngle = 0.0;
  // Kind 4.
  double m_dDrillClearance = 1.0;
  int32_t m_bPeckDrilling = 0;
  int32_t m_bDrillCentres = 1;
  int32_t m_bDrillVertices = 0;
  // Pre-drilling of the plunges.
  int32_t m_bPreDrillPlunges = 0;
  int32_t m_bPreDrillBridgePlunges = 0;
  double m_dPlungeClearance = 1.0;
  int32_t m_bPreDrillPeck = 0;
  CCamTool m_PreDrillTool;

 private:
  // The common frame of the three sorts: choose(candidates) answers the index of the next
  // candidate, or -(i + 1) to drop candidate i, which cannot take part.
  template <class Choose>
  int SortItems(Choose choose);
};

class CToolpathArray {
 public:
  CToolpathArray();
  ~CToolpathArray();
  CToolpathArray(const CToolpathArray&) = delete;
  CToolpathArray& operator=(const CToolpathArray&) = delete;

  int GetSize() const { return static_cast<int>(m_toolpaths.size()); }
  // Null outside 0..size-1.
  CToolpath* GetAt(int index) const;

  // A new default toolpath with the next id, appended.
  CToolpath* AddNew();
  // A copy with the next id, appended; its index.
  int AddCopy(const CToolpath& toolpath);
  // A copy with the next id before the index (appended for an index out of range).
  void InsertCopy(int index, const CToolpath& toolpath);
  // The toolpath itself (id kept) before the index, or appended for a negative one.
  void InsertAt(int index, std::unique_ptr<CToolpath> toolpath);
  // Takes the toolpath out of the list; null outside the list.
  std::unique_ptr<CToolpath> Detach(int index);
  void RemoveAt(int index);
  void RemoveAll();
  // The largest id; 0 for an empty list or one whose ids are all below 1.
  int32_t GetMaxId() const;
  CToolpath* FindById(int32_t id) const;
  void RemoveMissingItems(const CRBKCurves& drawing);

  // The first value of a toolpath of the list that its reader refuses (CToolpath::
  // DescribeRefusedValue); empty when there is none.
  std::string DescribeRefusedValue() const;
  // Tag, count, records. 1; 0, with nothing written, when a toolpath holds a value the reader
  // refuses.
  int Write(platform::CBinaryStream& file) const;
  // reported for a newer tag (64033, list untouched). Otherwise the list is emptied and each
  // stored record read with its stored id and appended; the first failing record ends the read
  // with its status (or its file error), the toolpaths read whole before it staying. A count
  // larger than the bytes left could hold throws CFileException (invalid file).
  platform::EReadStatus Read(platform::CBinaryStream& file);

  // Every toolpath but the current one in list order, then the current one on top.
  void DrawAll(CRenderContext& ctx, const CRBKCurves& drawing) const;

  // Every toolpath's GenerateMainPaths, GenerateBridgePaths and GenerateAuxPaths in list order.
  void GenerateAll(CRBKCurves& drawing, bool force);

 private:
  std::vector<std::unique_ptr<CToolpath>> m_toolpaths;
};
