// The staged 3D model of a fuselage project: the eight stages, their cached meshes and the
// references each stage hands on, the backup slot of an item dialog, and the item interface through
// which the project's lists take part in their stage.
#pragma once

#include <array>

#include "drawing/model/MioMemFile.h"
#include "mesh/StlFile.h"

class CProgetto;

// Stages of the model, in build order.
inline constexpr int kStageBase = 0;
inline constexpr int kStageCanopySlots = 1;
inline constexpr int kStageStlA = 2;
inline constexpr int kStageWingFairings = 3;
inline constexpr int kStageRudderFairings = 4;
inline constexpr int kStageWingSlots = 5;
inline constexpr int kStageRudderSlots = 6;
inline constexpr int kStageStlB = 7;
inline constexpr int kStageCount = 8;

// Why a stage failed; ok when it is valid.
enum class EStageStatus {
  ok,
  // The mesh the stage starts from does not hold exactly one solid.
  inputNotOneSolid,
  // The result is not one closed, consistently oriented solid (also after rounding to float).
  openMesh,
  // The result is closed but encloses no positive volume (inside out).
  insideOut,
  // An item could not be combined with the model (the item is named in the message).
  itemFailed,
  // The items left no solid (already reported with 64560).
  noSolidLeft,
  // The user stopped the stage at its progress display.
  stopped,
};

// One item of a stage's list as the pipeline sees it.
class CStageItem {
 public:
  virtual ~CStageItem() = default;
  // Builds or loads what the item applies to the model.
  virtual void Prepare(CProgetto& project) = 0;
  // Combines the item with the model: operand A is the model's first solid, and the result
  // replaces the model's solids. ok, or itemFailed when a boolean of the item failed: the stage
  // then fails naming the item.
  virtual EStageStatus Apply(CProgetto& project, CStlFile& model) = 0;
  // The name the stage's failure message gives the item.
  virtual std::string GetStageItemName() const { return std::string(); }
  // Why the last Apply failed, as a clause the stage's message appends; empty when not known.
  virtual std::string GetFailureReason() const { return std::string(); }
};

// The model's first solid op (CMeshBoolean::kUnion, kSubtract, kIntersect) the item; the result
// replaces the model's solids (repair: with the boolean's repair of its output; showErrors: a
// failure is told as the boolean tells it). The solid the stage would keep, where it closes only
// until its corners are rounded to floats (an item lying along the model's faces within a float's
// rounding), is made again to close as the stage stores it, and that stands where it keeps a solid
// no smaller than rounding the first one's corners could make it, once the pieces of the first
// solid it parted from that one (held to it only by walls thinner than a float's step) are joined
// to it by small bridges; otherwise the first result stands for the stage's check. Where the first
// result does not close at all, the one made to close as floats stands, the pieces of it that lie
// in the operation's result of the two joined to its largest solid the same way. A piece that
// outweighs the rounding to floats and cannot be joined fails the item (the stage would drop part
// of its result). Where the result that stands moved the item's surface off the model's, or was
// bridged, the user is told how far or how wide, the item named (name). On failure the model is
// left as it was and failure tells the operation and why.
bool CombineWithModel(int op, CStlTriangleList& item, CStlFile& model, bool repair, bool showErrors,
                      const std::string& name, std::string& failure);

// The stage caches of a project record.
struct CModelStages {
  std::array<CStlFile, kStageCount> mesh;
  // The scene mesh made from each stage's own mesh, in stream form; emptied whenever the mesh may
  // change.
  std::array<CMioMemFile2, kStageCount> memFile;
  std::array<int, kStageCount> valid{};
  // The mesh each stage hands on: its own cache, or for a stage without items the output of the
  // stage before it; null while the stage is stale.
  std::array<CStlFile*, kStageCount> output{};
  // The backup slot of an item dialog.
  int backupValid = 0;
  CStlFile backupMesh;
  CStlFile* backupOutput = nullptr;
  // Why the last build stopped, and at which stage (-1 when it did not).
  EStageStatus lastStatus = EStageStatus::ok;
  int lastFailedStage = -1;
  // The name of the item that failed its stage (lastStatus itemFailed), and why when it is known.
  std::string failedItem;
  std::string failedReason;
};
