// CCanopySlot and CCanopySlots: the openings cut into the top of the mold where the canopy sits,
// with their settings-file form, their side-view outline on "CANOPY_SLOTS" and the cutter solids
// that model stage 1 subtracts from the mold.
#pragma once

#include <cstdint>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Point2D.h"
#include "mesh/StlFile.h"
#include "project/ModelPipeline.h"

class CIniFile;
class CProgetto;

class CCanopySlot : public CStageItem {
 public:
  CCanopySlot() = default;
  ~CCanopySlot() override = default;
  CCanopySlot(const CCanopySlot&) = delete;
  CCanopySlot& operator=(const CCanopySlot&) = delete;

  // "CanopySlot_#<index>".
  static std::string GetSectionName(int index);
  // A missing key keeps the member's value; a missing "Nome" reads as empty.
  void Read(const CIniFile& ini, int index);
  void Write(const CIniFile& ini, int index) const;
  // Deep copy of every member: name, points, angles, radii, flags, sizes, isValid, both entities
  // and both solid files.
  void CopyFrom(const CCanopySlot& other);

  // Empties the outline and the cutter profile and rebuilds the outline; isValid tells success.
  int Compute(CProgetto& project);
  // The side-view outline from the upper side outline down the front edge, along the floor with
  // its rounded corners and up the rear edge, in rendered outline coordinates. Swaps the corner
  // points when the rear one lies before the front one and stores the radii as clamped to the
  // edges and the floor. 0 when an edge does not meet the upper side outline.
  int BuildOutline(CProgetto& project);

  // Keeps the solids when the removed piece and the cutter hold solids and rebuild is 0; else
  // empties them and builds the cutter.
  int PrepareSolids(CProgetto& project, int rebuild);
  // The outline lengthened at both ends, closed upward above the highest former and extruded
  // across the fuselage into the cutter, named Nome. 0, the cutter empty, when it cannot be built.
  int BuildCutter(CProgetto& project);
  // Cuts the slot from the mold (one solid): the removed piece becomes mold n cutter and the mold
  // mold - cutter; with the ledge the mold's inward offset, trimmed to the opening's surroundings
  // (less the border's inside with a border), is added back. 0 without a cutter, the mold
  // untouched, or as soon as a boolean fails (the engine reports it; nothing after it runs).
  int ApplyToMold(CProgetto& project, CStlFile& mold);

  // Stage 1: the outline and the solids, then the cut.
  void Prepare(CProgetto& project) override;
  EStageStatus Apply(CProgetto& project, CStlFile& model) override;
  std::string GetStageItemName() const override;

  std::string Nome;
  CPoint2D PFrontMM;
  CPoint2D PRearMM;
  double AngleFront = std::numbers::pi / 4.0;
  double AngleRear = -std::numbers::pi / 6.0;
  double RaggioFrontMM = 8.0;
  double RaggioRearMM = 16.0;
  int32_t APPLY_THICKENSS = 0;
  double ThicknessMM = 1.5;
  int32_t APPLY_BORDER = 0;
  double BorderSizeMM = 5.0;
  int32_t isValid = 0;
  CCadEntity m_Outline;
  CCadEntity m_CutterProfile;
  CStlFile m_RemovedPiece;
  CStlFile m_Cutter;
  // The ledge the last application added back to the mold; empty without one.
  CStlFile m_Ledge;
};

class CCanopySlots {
 public:
  explicit CCanopySlots(CProgetto* project) : m_pProject(project) {}
  CCanopySlots(const CCanopySlots&) = delete;
  CCanopySlots& operator=(const CCanopySlots&) = delete;

  int GetSize() const { return static_cast<int>(m_slots.size()); }
  // The slot at index, or null.
  CCanopySlot* GetAt(int index) const;
  // Empties the list, then reads "Num" slots (a missing section gives a default slot); the count is
  // held within one slot per 16 bytes of the file.
  void Read(const CIniFile& ini);
  void Write(const CIniFile& ini) const;
  CCanopySlot& AddNew();
  // Appends a deep copy; its index.
  int AddCopy(const CCanopySlot& slot);
  void RemoveAt(int index);
  void RemoveAll() { m_slots.clear(); }
  // Computes every slot and draws the outlines on "CANOPY_SLOTS", moved to where the side
  // outlines start; after the first failure the later slots are computed but not drawn. 1 when
  // every slot succeeded.
  int ComputeAndDraw(CProgetto& project, int showProgress);

  CProgetto* GetProject() const { return m_pProject; }

 private:
  CProgetto* m_pProject;
  std::vector<std::unique_ptr<CCanopySlot>> m_slots;
};
