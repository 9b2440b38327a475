// CWingSlot and CRudderSlot: the openings cut into the mold where a wing or the fin passes, their
// settings sections and the cutting solids that model stages 5 and 6 subtract from the mold.
#pragma once

#include <cstdint>
#include <string>

#include "mesh/StlFile.h"
#include "project/ModelPipeline.h"
#include "project/ProjectItemList.h"
#include "project/ProjectLayers.h"
#include "project/SectionProfile.h"

class CIniFile;
class CProgetto;

// The common part of slots and fairings: the profile swept along the span into cached solids.
class CSweptItem : public CStageItem {
 public:
  explicit CSweptItem(EProfilePlacement placement) : m_Profile(placement) {}
  CSweptItem(const CSweptItem&) = delete;
  CSweptItem& operator=(const CSweptItem&) = delete;

  // Clears and rebuilds the profile and its region (64547, 64548 from the profile); 1 on success.
  virtual int BuildGeometry(const CProgetto& project);
  // Keeps the cached solids unless there are none or force is set; else builds them. 1 on success.
  virtual int Apply(CProgetto& project, int force) = 0;
  double GetThickness() const { return m_Profile.GetThickness(); }
  double GetLength() const { return m_Profile.GetLength(); }

  std::string GetStageItemName() const override;
  // Stage items: the solids are built before the model is combined with them, from the 2D
  // geometry, which is built first when no page or dialog has built it yet.
  void Prepare(CProgetto& project) override;
  using CStageItem::Apply;

  std::string Nome;
  CSectionProfile m_Profile;
  double AngoloSweptLE = 0.0;
  double AngoloSweptTE = 0.0;
  CStlFile m_Solids;

 protected:
  // Sweeps the profile by its kind along the span frame into a new solid; 0 when none came.
  int Sweep(const CProgetto& project);
  // The fuselage width around the profile region (CProgetto::GetFormersWidthNear).
  double LocalWidth(const CProgetto& project) const;
  // 64564 (error box) when the chord is below the limit; 1 when it is not.
  static int CheckChord(double chord, double limit);
  void CopySweptFrom(const CSweptItem& other);
  // "Nome" and the profile's keys, the head of every item section.
  void ReadHead(const CIniFile& ini, const std::string& section);
  void WriteHead(const CIniFile& ini, const std::string& section) const;
  // "AngoloSweptLE" then "AngoloSweptTE".
  void ReadSweep(const CIniFile& ini, const std::string& section);
  void WriteSweep(const CIniFile& ini, const std::string& section) const;
};

// Slots cut their solids out of the model.
class CSlotItem : public CSweptItem {
 public:
  using CSweptItem::Apply;
  using CSweptItem::CSweptItem;
  // Every solid subtracted in turn from the model's first solid.
  EStageStatus Apply(CProgetto& project, CStlFile& model) override;

  double ProfonditaScassoMM = 0.0;

 protected:
  void CopySlotFrom(const CSlotItem& other);
};

class CWingSlot : public CSlotItem {
 public:
  CWingSlot();
  // "WingSlot_#<index>".
  static std::string GetSectionName(int index);
  void Read(const CIniFile& ini, int index);
  void Write(const CIniFile& ini, int index) const;
  void CopyFrom(const CWingSlot& other);

  using CSlotItem::Apply;
  // Through the fuselage when neither the half-wing distance nor the molded distance exceeds the
  // flattening tolerance, else two-sided.
  int Apply(CProgetto& project, int force) override;
  // Two cutting solids, one per half-wing, from the roots outward; a molded distance keeps the
  // slot only where |y| exceeds half of it.
  int BuildSolid(CProgetto& project);
  // One cutting solid across the whole fuselage, symmetric about y = 0.
  int BuildThroughSolid(CProgetto& project);

  double DistanzaFraSemialiMM = 0.0;
  double DiedroAngoloRoot = 0.0;
};

class CRudderSlot : public CSlotItem {
 public:
  CRudderSlot();
  // "RudderSlot_#<index>".
  static std::string GetSectionName(int index);
  void Read(const CIniFile& ini, int index);
  void Write(const CIniFile& ini, int index) const;
  void CopyFrom(const CRudderSlot& other);

  using CSlotItem::Apply;
  int Apply(CProgetto& project, int force) override;
  // The fin's section swept down from above the fuselage, stood upright; a molded distance above
  // the root height keeps the slot only above it.
  int BuildSolid(CProgetto& project);
};

struct CWingSlotTraits {
  static constexpr const char* kSection = "WingSlots";
  static constexpr const char* kLayer = kLayerWingSlots;
  static constexpr unsigned kProgressText = 64553;
  static constexpr bool kTopView = false;
};
struct CRudderSlotTraits {
  static constexpr const char* kSection = "RudderSlots";
  static constexpr const char* kLayer = kLayerRudderSlots;
  static constexpr unsigned kProgressText = 64567;
  static constexpr bool kTopView = true;
};
using CWingSlotArray = CProjectItemList<CWingSlot, CWingSlotTraits>;
using CRudderSlotArray = CProjectItemList<CRudderSlot, CRudderSlotTraits>;
