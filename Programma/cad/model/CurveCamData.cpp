// The per-entity CAM data: copy, stream form and the generated-path drawings.
#include "cad/model/CurveCamData.h"

#include "cad/model/RBKCurves.h"
#include "cad/model/RenderContext.h"
#include "platform/BinaryStream.h"
#include "shell/VersionTag.h"

using namespace platform;

// Converts by the factor 1/25.4 when inch is set, so 50.8 becomes 2; otherwise the value passes
// through unchanged.
double MmToInchIf(double value, bool inch) { return inch ? value * 0.03937007874015748 : value; }

// Inverse of MmToInchIf under the same flag: 2 becomes 50.8. A value must go through both with the
// same flag to come back in its own unit.
double InchToMmIf(double value, bool inch) { return inch ? value * 25.4 : value; }

CCurveCamData::CCurveCamData() = default;

CCurveCamData::~CCurveCamData() = default;

namespace {

// Takes over the four unit and scale fields only; the curves of both drawings are left alone.
void CopyUnits(CRBKCurves& to, const CRBKCurves& from) {
  to.m_strUnitName = from.m_strUnitName;
  to.m_strUnitAbbrev = from.m_strUnitAbbrev;
  to.m_dMmPerUnit = from.m_dMmPerUnit;
  to.m_dScale = from.m_dScale;
}

// What an unmade drawing stands for: empty, with the default units and scale.
const CRBKCurves& UnmadeDrawing() {
  static const CRBKCurves kUnmade;
  return kUnmade;
}

// The comparison is exact, without a tolerance: a scale that differs from the default in its last
// digit counts as set and is kept.
bool HasDefaultUnits(const std::string& name, const std::string& abbrev, double mmPerUnit, double scale) {
  const CRBKCurves& d = UnmadeDrawing();
  return name == d.m_strUnitName && abbrev == d.m_strUnitAbbrev && mmPerUnit == d.m_dMmPerUnit &&
         scale == d.m_dScale;
}

bool HasDefaultUnits(const CRBKCurves& drawing) {
  return HasDefaultUnits(drawing.m_strUnitName, drawing.m_strUnitAbbrev, drawing.m_dMmPerUnit, drawing.m_dScale);
}

// Generated curves are found by their layer, which holds the negated toolpath id in 16 bits:
// toolpath 12 is looked for on layer -12. Deleted curves do not count, and an unmade drawing has
// none.
bool HasTagged(const CRBKCurves* drawing, int toolpathId) {
  if (!drawing) return false;
  for (int i = 0; i < drawing->GetSize(); ++i) {
    const CCadEntity* e = drawing->GetAt(i);
    if (!e->IsDeleted() && e->GetLayer() == static_cast<int16_t>(-toolpathId)) return true;
  }
  return false;
}

}  // namespace

// Made on first use, even through a const record. Code that only wants to look goes through
// MadePathDrawings or the const Bridges, which make nothing.
CCurveCamData::GeneratedPaths& CCurveCamData::Generated() const {
  if (!m_pGenerated) m_pGenerated = std::make_unique<GeneratedPaths>();
  return *m_pGenerated;
}

// The order main, bridge, aux is relied on elsewhere: the Has queries index it, CopyFrom pairs it
// with its slots and Write stores the drawings in it. An entry is null while its drawing is
// unmade.
std::array<CRBKCurves*, 3> CCurveCamData::MadePathDrawings() const {
  if (!m_pGenerated) return {nullptr, nullptr, nullptr};
  return {m_pGenerated->main.get(), m_pGenerated->bridge.get(), m_pGenerated->aux.get()};
}

// Without generated data the answer is one empty list shared by all records, so reading bridges
// allocates nothing.
const CBridgeArray& CCurveCamData::Bridges() const {
  static const CBridgeArray kNone;
  return m_pGenerated ? m_pGenerated->bridges : kNone;
}

CRBKCurves& CCurveCamData::Made(std::unique_ptr<CRBKCurves>& slot) {
  if (!slot) slot = std::make_unique<CRBKCurves>();
  return *slot;
}

// Generated curves are not copied: the target's drawings end up empty, with the source's units and
// scale. The bridge list and the plain fields do come across. The self check matters because
// RemoveAll below would otherwise empty the record's own drawings.
void CCurveCamData::CopyFrom(const CCurveCamData& source) {
  if (&source == this) return;
  m_nSavedLayer = source.m_nSavedLayer;
  m_nSavedLinetype = source.m_nSavedLinetype;
  m_nSavedLineweight = source.m_nSavedLineweight;
  m_nSavedColor = source.m_nSavedColor;
  m_fSavedLinetypeScale = source.m_fSavedLinetypeScale;
  m_nSavedFillColor = source.m_nSavedFillColor;
  m_nSavedRegionFlag = source.m_nSavedRegionFlag;
  m_nSavedTransparency = source.m_nSavedTransparency;
  m_nSavedHatchStyle = source.m_nSavedHatchStyle;
  m_dSavedHatchScale = source.m_dSavedHatchScale;
  m_dSavedHatchAngle = source.m_dSavedHatchAngle;
  m_nArcFit = source.m_nArcFit;
  m_dArcFitTolerance = source.m_dArcFitTolerance;
  // An unmade drawing or bridge list stands for an empty one with the defaults: what would only
  // be made to hold them is not.
  const std::array<CRBKCurves*, 3> from = source.MadePathDrawings();
  const CBridgeArray& bridges = source.Bridges();
  // A target that already has generated data must go through the block below even for an empty
  // source, or its old curves and bridges would survive. A bridge height other than the default
  // also has to be held somewhere, even with no bridges.
  bool needed = m_pGenerated || !bridges.IsEmpty() || bridges.m_dHeight != CBridgeArray().m_dHeight;
  for (const CRBKCurves* drawing : from) needed = needed || (drawing && !HasDefaultUnits(*drawing));
  if (needed) {
    GeneratedPaths& to = Generated();
    std::unique_ptr<CRBKCurves>* slots[] = {&to.main, &to.bridge, &to.aux};
    for (size_t k = 0; k < from.size(); ++k) {
      // Skipped only when the target has no drawing and the source has nothing but defaults. A
      // drawing the target already made is always reset, taking the default units if the source's
      // is unmade.
      if (!*slots[k] && (!from[k] || HasDefaultUnits(*from[k]))) continue;
      Made(*slots[k]).RemoveAll();
      CopyUnits(**slots[k], from[k] ? *from[k] : UnmadeDrawing());
    }
    to.bridges.Copy(bridges, false);
  }
  m_dStartDepth = source.m_dStartDepth;
  m_dEndDepth = source.m_dEndDepth;
  m_bPositioning = source.m_bPositioning;
  m_bRapid = source.m_bRapid;
  m_bMoveDataSet = source.m_bMoveDataSet;
}

// The leading byte is not taken by Read, which starts at the version tag, so the caller must have
// consumed it first. From there on the order and widths must match Read field by field.
int CCurveCamData::Write(CBinaryStream& file) const {
  WriteUInt8(file, 1);
  WriteVersionTag(file);
  // Stored in 16 bits and read back as unsigned: layer 40000 is written as -25536 and returns as
  // 40000.
  WriteInt16(file, static_cast<int16_t>(m_nSavedLayer));
  WriteInt16(file, m_nSavedLinetype);
  WriteInt16(file, m_nSavedLineweight);
  WriteInt16(file, m_nSavedColor);
  WriteFloat(file, m_fSavedLinetypeScale);
  WriteInt16(file, m_nSavedFillColor);
  // Transparency before the region flag: the stored order, not the order in memory.
  WriteUInt8(file, m_nSavedTransparency);
  WriteUInt8(file, m_nSavedRegionFlag);
  WriteInt16(file, m_nSavedHatchStyle);
  WriteDouble(file, m_dSavedHatchScale);
  WriteDouble(file, m_dSavedHatchAngle);
  WriteInt32(file, m_nArcFit);
  WriteDouble(file, m_dArcFitTolerance);
  // Read loads three drawings unconditionally, so an unmade one is written as a fresh empty
  // drawing; leaving it out would shift all that follows.
  for (CRBKCurves* drawing : MadePathDrawings()) {
    if (drawing)
      drawing->Save(file, false, false);
    else
      CRBKCurves().Save(file, false, false);
  }
  Bridges().Write(file);
  WriteDouble(file, m_dStartDepth);
  WriteDouble(file, m_dEndDepth);
  WriteUInt8(file, m_bPositioning);
  WriteUInt8(file, m_bRapid);
  WriteUInt8(file, m_bMoveDataSet);
  return 1;
}

// Fields are assigned as they are read. On a status other than ok, those already read are changed
// and the later ones keep their former values.
EReadStatus CCurveCamData::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  m_nSavedLayer = static_cast<uint16_t>(ReadInt16(file));
  m_nSavedLinetype = ReadInt16(file);
  m_nSavedLineweight = ReadInt16(file);
  m_nSavedColor = ReadInt16(file);
  m_fSavedLinetypeScale = ReadFloat(file);
  m_nSavedFillColor = ReadInt16(file);
  m_nSavedTransparency = ReadUInt8(file);
  m_nSavedRegionFlag = ReadUInt8(file);
  m_nSavedHatchStyle = ReadInt16(file);
  m_dSavedHatchScale = ReadDouble(file);
  m_dSavedHatchAngle = ReadDouble(file);
  m_nArcFit = ReadInt32(file);
  m_dArcFitTolerance = ReadDouble(file);
  // Same order as in Write. The first drawing that fails ends the reading and its status is passed
  // on.
  for (CRBKCurves* drawing : {&MainPaths(), &BridgePaths(), &AuxPaths()})
    if (const EReadStatus status = drawing->Load(file, false, true, false, false); status != EReadStatus::ok)
      return status;
  if (!Bridges().Read(file)) return EReadStatus::reported;
  m_dStartDepth = ReadDouble(file);
  m_dEndDepth = ReadDouble(file);
  m_bPositioning = ReadUInt8(file);
  m_bRapid = ReadUInt8(file);
  m_bMoveDataSet = ReadUInt8(file);
  return EReadStatus::ok;
}

bool CCurveCamData::HasMainPaths(int toolpathId) const { return HasTagged(MadePathDrawings()[0], toolpathId); }

bool CCurveCamData::HasBridgePaths(int toolpathId) const { return HasTagged(MadePathDrawings()[1], toolpathId); }

bool CCurveCamData::HasAuxPaths(int toolpathId) const { return HasTagged(MadePathDrawings()[2], toolpathId); }

void CCurveCamData::SetUnits(const std::string& name, const std::string& abbrev, double mmPerUnit,
                             double scale) {
  SetPathUnits(name, abbrev, mmPerUnit, scale, true);
}

// With aux false the aux drawing keeps its units. Defaults are applied only to drawings that
// exist, since an unmade one already stands for them; any other units make the missing drawings to
// hold them.
void CCurveCamData::SetPathUnits(const std::string& name, const std::string& abbrev, double mmPerUnit,
                                 double scale, bool aux) {
  const bool defaults = HasDefaultUnits(name, abbrev, mmPerUnit, scale);
  if (defaults && !m_pGenerated) return;
  GeneratedPaths& paths = Generated();
  for (std::unique_ptr<CRBKCurves>* slot : {&paths.main, &paths.bridge, &paths.aux}) {
    if ((slot == &paths.aux && !aux) || (defaults && !*slot)) continue;
    Made(*slot).SetUnits(name, abbrev, mmPerUnit);
    (*slot)->m_dScale = scale;
  }
}

// Bridge paths replace the main ones: a single live curve of this toolpath in the bridge drawing
// keeps its main paths from being drawn.
void CCurveCamData::DrawMainPaths(CRenderContext& ctx, int toolpathId) const {
  if (!ctx.m_bShowMainToolpath) return;
  // The query also proves that the bridge drawing exists, so drawing never makes one.
  if (HasBridgePaths(toolpathId))
    BridgePaths().DrawToolpathCurves(ctx, toolpathId);
  else if (CRBKCurves* main = MadePathDrawings()[0])
    main->DrawToolpathCurves(ctx, toolpathId);
}

void CCurveCamData::DrawAuxPaths(CRenderContext& ctx, int toolpathId) const {
  if (ctx.m_bShowPreDrillToolpath && HasAuxPaths(toolpathId))
    AuxPaths().DrawToolpathCurves(ctx, toolpathId);
}
