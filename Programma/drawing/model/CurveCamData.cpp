// The per-entity CAM data: copy, stream form and the generated-path drawings.
#include "drawing/model/CurveCamData.h"

#include <cstring>
#include <vector>

#include "drawing/model/MioMemFile.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "platform/BinaryStream.h"
#include "shell/VersionTag.h"

using namespace platform;

double MmToInchIf(double value, bool inch) { return inch ? value * 0.03937007874015748 : value; }

double InchToMmIf(double value, bool inch) { return inch ? value * 25.4 : value; }

CCurveCamData::CCurveCamData() = default;

CCurveCamData::~CCurveCamData() = default;

namespace {

// Takes the unit names, the millimetres per unit and the scale; the curves of both drawings stay
// as they are.
void CopyUnits(CRBKCurves& to, const CRBKCurves& from) {
  to.m_strUnitName = from.m_strUnitName;
  to.m_strUnitAbbrev = from.m_strUnitAbbrev;
  to.m_dMmPerUnit = from.m_dMmPerUnit;
  to.m_dScale = from.m_dScale;
}

// What an unmade drawing stands for: empty, with the default units and scale.
const CRBKCurves& UnmadeDrawing() {
  // One shared instance, built on first use and read-only, so comparing against the defaults does
  // not build a drawing each time.
  static const CRBKCurves kUnmade;
  return kUnmade;
}

// The comparison is exact, without a tolerance: a scale that differs in its last bit already
// counts as not default, and the drawing is then made to hold it.
bool HasDefaultUnits(const std::string& name, const std::string& abbrev, double mmPerUnit, double scale) {
  const CRBKCurves& d = UnmadeDrawing();
  return name == d.m_strUnitName && abbrev == d.m_strUnitAbbrev && mmPerUnit == d.m_dMmPerUnit &&
         scale == d.m_dScale;
}

bool HasDefaultUnits(const CRBKCurves& drawing) {
  return HasDefaultUnits(drawing.m_strUnitName, drawing.m_strUnitAbbrev, drawing.m_dMmPerUnit,
                         drawing.m_dScale);
}

// The stream an unmade drawing writes, in the file's form and in the undo snapshots' form.
std::vector<uint8_t> UnmadeDrawingBytes(bool snapshot) {
  // The switches passed to Save must stay the same as those CCurveCamData::Write uses for its
  // drawings. SkipUnmadeDrawing compares byte for byte, so a different form would no longer be
  // recognised.
  CMioMemFile stream;
  stream.m_bFileImage = !snapshot;
  CRBKCurves().Save(stream, false, false);
  return stream.Detach();
}

// Moves past the stream of an unmade drawing when the file holds exactly that at its position
// (true); otherwise the position is left as it was.
bool SkipUnmadeDrawing(CBinaryStream& file) {
  // Both forms are built once and kept, since a long move list calls this three times per CAM
  // block. The form to compare with is chosen by what the stream itself carries.
  static const std::vector<uint8_t> kFileForm = UnmadeDrawingBytes(false);
  static const std::vector<uint8_t> kSnapshotForm = UnmadeDrawingBytes(true);
  const std::vector<uint8_t>& kUnmadeBytes = CarriesDeletedStamp(file) ? kSnapshotForm : kFileForm;
  // Checked before reading, so that a stream with fewer bytes left than the pattern is answered
  // with false instead of a failed ReadExact. The normal Load then deals with what is there.
  if (file.Remaining() < kUnmadeBytes.size()) return false;
  const uint64_t at = file.GetPosition();
  std::vector<uint8_t> bytes(kUnmadeBytes.size());
  file.ReadExact(bytes.data(), bytes.size());
  if (bytes == kUnmadeBytes) return true;
  // The bytes belong to a real drawing, and Load has to start at its first byte.
  file.Seek(at);
  return false;
}

// Generated curves carry their toolpath as a negative layer: toolpath 5 is looked up as layer -5.
// Deleted curves do not count, and an unmade drawing (null) holds none.
bool HasTagged(const CRBKCurves* drawing, int toolpathId) {
  if (!drawing) return false;
  for (int i = 0; i < drawing->GetSize(); ++i) {
    const CCadEntity* e = drawing->GetAt(i);
    if (!e->IsDeleted() && e->GetLayer() == static_cast<int16_t>(-toolpathId)) return true;
  }
  return false;
}

}  // namespace

// Sleeps while another thread is making the point. The acquire loads pair with the release store
// in EndMaking, so whoever sees the state after the making also sees the path and point data
// written before it. The state is loaded again after each wake-up because it may have changed once
// more by then.
uint8_t CPendingPoint::Settle() const {
  uint8_t seen = m_state.load(std::memory_order_acquire);
  while (seen == kMaking) {
    m_state.wait(kMaking, std::memory_order_acquire);
    seen = m_state.load(std::memory_order_acquire);
  }
  return seen;
}

// Const because m_pGenerated is mutable: the drawing accessors of a const object may still make
// the block. Code that only looks should go through MadePathDrawings or the const Bridges, which
// make nothing.
CCurveCamData::GeneratedPaths& CCurveCamData::Generated() const {
  if (!m_pGenerated) m_pGenerated = std::make_unique<GeneratedPaths>();
  return *m_pGenerated;
}

// The order main, bridge, aux is relied on by the index in HasMainPaths, HasBridgePaths and
// HasAuxPaths, by the slots in CopyFrom and by the stream order of Write and Read.
std::array<CRBKCurves*, 3> CCurveCamData::MadePathDrawings() const {
  if (!m_pGenerated) return {nullptr, nullptr, nullptr};
  return {m_pGenerated->main.get(), m_pGenerated->bridge.get(), m_pGenerated->aux.get()};
}

const CBridgeArray& CCurveCamData::Bridges() const {
  static const CBridgeArray kNone;
  return m_pGenerated ? m_pGenerated->bridges : kNone;
}

CRBKCurves& CCurveCamData::Made(std::unique_ptr<CRBKCurves>& slot) {
  if (!slot) slot = std::make_unique<CRBKCurves>();
  return *slot;
}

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
  // A block that already exists here has to be worked through even when the source is all
  // defaults, because its old curves and bridges must go. Otherwise the block is made only for
  // bridges, a bridge height other than the default or a source drawing with its own units.
  bool needed = m_pGenerated || !bridges.IsEmpty() || bridges.m_dHeight != CBridgeArray().m_dHeight;
  for (const CRBKCurves* drawing : from) needed = needed || (drawing && !HasDefaultUnits(*drawing));
  if (needed) {
    GeneratedPaths& to = Generated();
    std::unique_ptr<CRBKCurves>* slots[] = {&to.main, &to.bridge, &to.aux};
    for (size_t k = 0; k < from.size(); ++k) {
      // An unmade slot is skipped when the source has nothing but defaults for it. A made one is
      // emptied and given the source's units, or the default units when the source drawing is
      // unmade.
      if (!*slots[k] && (!from[k] || HasDefaultUnits(*from[k]))) continue;
      Made(*slots[k]).RemoveAll();
      CopyUnits(**slots[k], from[k] ? *from[k] : UnmadeDrawing());
    }
    to.bridges.Copy(bridges, false);
  }
}

// An existing block of drawings is enough to answer false, even if its drawings are empty. The
// floating-point fields are compared by their bytes, so -0.0 differs from the default 0.0 and a
// block that would be written with other bytes is not taken for a default one.
bool CCurveCamData::IsDefault() const {
  const CCurveCamData d;
  return !m_pGenerated && m_nSavedLayer == d.m_nSavedLayer && m_nSavedLinetype == d.m_nSavedLinetype &&
         m_nSavedLineweight == d.m_nSavedLineweight && m_nSavedColor == d.m_nSavedColor &&
         std::memcmp(&m_fSavedLinetypeScale, &d.m_fSavedLinetypeScale, sizeof(float)) == 0 &&
         m_nSavedFillColor == d.m_nSavedFillColor && m_nSavedRegionFlag == d.m_nSavedRegionFlag &&
         m_nSavedTransparency == d.m_nSavedTransparency && m_nSavedHatchStyle == d.m_nSavedHatchStyle &&
         std::memcmp(&m_dSavedHatchScale, &d.m_dSavedHatchScale, sizeof(double)) == 0 &&
         std::memcmp(&m_dSavedHatchAngle, &d.m_dSavedHatchAngle, sizeof(double)) == 0 &&
         m_nArcFit == d.m_nArcFit &&
         std::memcmp(&m_dArcFitTolerance, &d.m_dArcFitTolerance, sizeof(double)) == 0;
}

int CCurveCamData::Write(CBinaryStream& file, const CMoveData* move) const {
  // The presence byte is for the caller that reads the block: Read starts at the version tag and
  // expects this byte to be consumed already.
  WriteUInt8(file, 1);
  WriteVersionTag(file);
  // A layer above 32767 goes out as a negative number and Read casts it back: 40000 is stored as
  // -25536 and returns as 40000.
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
  // Three drawings are written in every case, since the stream has no marker for a missing one. An
  // unmade one is written as a fresh empty drawing, which Read recognises and leaves unmade.
  for (CRBKCurves* drawing : MadePathDrawings()) {
    if (drawing)
      drawing->Save(file, false, false);
    else
      CRBKCurves().Save(file, false, false);
  }
  Bridges().Write(file);
  const CMoveData none;
  const CMoveData& m = move ? *move : none;
  WriteDouble(file, m.m_dStartDepth);
  WriteDouble(file, m.m_dEndDepth);
  WriteUInt8(file, m.m_bPositioning);
  WriteUInt8(file, m.m_bRapid);
  WriteUInt8(file, m.m_bMoveDataSet);
  return 1;
}

// Reads the fields in exactly the order of Write. They go straight into the members, so a failure
// part way leaves a mix of new and old values; move must not be null.
EReadStatus CCurveCamData::Read(CBinaryStream& file, CMoveData* move) {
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
  // A drawing stored as an unmade one writes is left unmade, and so is the block when nothing in
  // it needs making: a move list read from a file stays as light as a computed one.
  GeneratedPaths& paths = Generated();
  for (std::unique_ptr<CRBKCurves>* slot : {&paths.main, &paths.bridge, &paths.aux}) {
    if (SkipUnmadeDrawing(file)) {
      // Drops a drawing left from before this read, so the slot matches what the file holds.
      slot->reset();
      continue;
    }
    if (const EReadStatus status = Made(*slot).Load(file, false, true, false, false);
        status != EReadStatus::ok)
      return status;
  }
  if (!paths.bridges.Read(file)) return EReadStatus::reported;
  // The bridge height is part of the test because an empty list with another height still carries
  // a value that would be lost.
  if (!paths.main && !paths.bridge && !paths.aux && paths.bridges.IsEmpty() &&
      paths.bridges.m_dHeight == CBridgeArray().m_dHeight)
    m_pGenerated.reset();
  move->m_dStartDepth = ReadDouble(file);
  move->m_dEndDepth = ReadDouble(file);
  move->m_bPositioning = ReadUInt8(file);
  move->m_bRapid = ReadUInt8(file);
  move->m_bMoveDataSet = ReadUInt8(file);
  return EReadStatus::ok;
}

bool CCurveCamData::HasMainPaths(int toolpathId) const {
  return HasTagged(MadePathDrawings()[0], toolpathId);
}

bool CCurveCamData::HasBridgePaths(int toolpathId) const {
  return HasTagged(MadePathDrawings()[1], toolpathId);
}

bool CCurveCamData::HasAuxPaths(int toolpathId) const { return HasTagged(MadePathDrawings()[2], toolpathId); }

void CCurveCamData::SetUnits(const std::string& name, const std::string& abbrev, double mmPerUnit,
                             double scale) {
  SetPathUnits(name, abbrev, mmPerUnit, scale, true);
}

void CCurveCamData::SetPathUnits(const std::string& name, const std::string& abbrev, double mmPerUnit,
                                 double scale, bool aux) {
  const bool defaults = HasDefaultUnits(name, abbrev, mmPerUnit, scale);
  // Without a block, the drawings already stand for empty ones with the defaults, so there is
  // nothing to store.
  if (defaults && !m_pGenerated) return;
  GeneratedPaths& paths = Generated();
  for (std::unique_ptr<CRBKCurves>* slot : {&paths.main, &paths.bridge, &paths.aux}) {
    // With the defaults, only drawings that exist are updated, which brings one with other units
    // back to them. With other units, a missing drawing is made so that it can hold them.
    if ((slot == &paths.aux && !aux) || (defaults && !*slot)) continue;
    Made(*slot).SetUnits(name, abbrev, mmPerUnit);
    (*slot)->m_dScale = scale;
  }
}

void CCurveCamData::DrawMainPaths(CRenderContext& ctx, int toolpathId) const {
  if (!ctx.m_bShowMainToolpath) return;
  // The bridge curves replace the main ones, per toolpath: one without a live bridge curve falls
  // back to its main path. BridgePaths makes nothing here, since a curve was just found in that
  // drawing.
  if (HasBridgePaths(toolpathId))
    BridgePaths().DrawToolpathCurves(ctx, toolpathId);
  else if (CRBKCurves* main = MadePathDrawings()[0])
    main->DrawToolpathCurves(ctx, toolpathId);
}

void CCurveCamData::DrawAuxPaths(CRenderContext& ctx, int toolpathId) const {
  if (ctx.m_bShowPreDrillToolpath && HasAuxPaths(toolpathId)) AuxPaths().DrawToolpathCurves(ctx, toolpathId);
}
