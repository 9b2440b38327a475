// The toolpath record, the toolpath list, their stream form and the parameter files.
#include "cam/toolpaths/Toolpath.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "drawing/model/CadEntity.h"
#include "drawing/model/CurveCamData.h"
#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

// The smallest record without its tools: tag and name lengths, kind, id, enabled, item count,
// eight lengths, the pre-drilling switches and clearance.
constexpr uint64_t kToolpathMinSize = 4 + 4 + 4 * 4 + 8 * 8 + 4 + 4 + 8 + 4;

// Text key for the message that wraps a refused value together with the toolpath's name.
constexpr const char* kIdsToolpathValue = "ToolpathValue";

// The first of the record's own values (its tools apart) that readers refuse, in stream order.
std::optional<SRefusedValue> FindRefusedValue(const CToolpath& t) {
  // The kind goes first because the raster angle and drill clearance checks below depend on it.
  if (t.m_nKind < 0 || t.m_nKind > kToolpathDrilling) return SRefusedValue{"ToolpathKind", double(t.m_nKind)};
  // A NaN fails the comparison, so these limits refuse it without a separate test.
  const auto length = [](double v) { return std::fabs(v) <= kMaxToolpathLength; };
  const auto position = [](double v) { return std::fabs(v) <= kMaxToolpathPosition; };
  // The order of the entries decides which value is reported when several are bad. It follows the
  // stream order of Write, so a new value belongs at the matching place.
  const struct {
    const char* label;
    double value;
    bool valid;
  } fields[] = {
      {"DLG518_START_DEPTH", t.m_dStartDepth, length(t.m_dStartDepth)},
      {"DLG518_FINAL_DEPTH", t.m_dFinalDepth, length(t.m_dFinalDepth)},
      {"DLG518_ALLOWANCE", t.m_dAllowance, length(t.m_dAllowance)},
      {"DLG518_TOLERANCE", t.m_dTolerance, t.m_dTolerance >= 0.0 && t.m_dTolerance <= kMaxToolpathLength},
      {"DLG518_SAFE_Z", t.m_dSafeZ, position(t.m_dSafeZ)},
      {"DLG518_HOME_X", t.m_dHomeX, position(t.m_dHomeX)},
      {"DLG518_HOME_Y", t.m_dHomeY, position(t.m_dHomeY)},
      {"DLG518_HOME_Z", t.m_dHomeZ, position(t.m_dHomeZ)},
      // Written for their own kind only.
      {"ToolpathRasterAngle", t.m_dRasterAngle,
       t.m_nKind != kToolpathAreaClearance || std::isfinite(t.m_dRasterAngle)},
      {"ToolpathDrillClearance", t.m_dDrillClearance,
       t.m_nKind != kToolpathDrilling || length(t.m_dDrillClearance)},
      {"DLG534_CLEARANCE", t.m_dPlungeClearance, length(t.m_dPlungeClearance)},
  };
  for (const auto& field : fields)
    if (!field.valid) return SRefusedValue{field.label, field.value};
  return std::nullopt;
}

}  // namespace

// ---- Toolpath record

CToolpath::CToolpath() = default;
CToolpath::~CToolpath() = default;

// Copies member by member, the id included, so a new field has to be added here as well as in
// Write and Read. AddCopy and InsertCopy overwrite the id afterwards to keep it distinct within
// their list.
void CToolpath::CopyFrom(const CToolpath& o) {
  if (&o == this) return;
  m_strName = o.m_strName;
  m_nKind = o.m_nKind;
  m_nId = o.m_nId;
  m_bEnabled = o.m_bEnabled;
  m_Items = o.m_Items;
  m_MainTool = o.m_MainTool;
  m_dStartDepth = o.m_dStartDepth;
  m_dFinalDepth = o.m_dFinalDepth;
  m_dAllowance = o.m_dAllowance;
  m_dTolerance = o.m_dTolerance;
  m_dSafeZ = o.m_dSafeZ;
  m_dHomeX = o.m_dHomeX;
  m_dHomeY = o.m_dHomeY;
  m_dHomeZ = o.m_dHomeZ;
  m_nAreaPattern = o.m_nAreaPattern;
  m_dRasterAngle = o.m_dRasterAngle;
  m_dDrillClearance = o.m_dDrillClearance;
  m_bPeckDrilling = o.m_bPeckDrilling;
  m_bDrillCentres = o.m_bDrillCentres;
  m_bDrillVertices = o.m_bDrillVertices;
  m_bPreDrillPlunges = o.m_bPreDrillPlunges;
  m_bPreDrillBridgePlunges = o.m_bPreDrillBridgePlunges;
  m_dPlungeClearance = o.m_dPlungeClearance;
  m_bPreDrillPeck = o.m_bPreDrillPeck;
  m_PreDrillTool = o.m_PreDrillTool;
}

// Refuses before the first byte goes out, so a 0 leaves the stream as it was. The field order is
// the file format and must match Read exactly.
int CToolpath::Write(CBinaryStream& file) const {
  if (!HasValidValues()) return 0;
  WriteVersionTag(file);
  WriteStringToFile(file, m_strName);
  WriteInt32(file, m_nKind);
  WriteInt32(file, m_nId);
  WriteInt32(file, m_bEnabled);
  WriteInt32(file, static_cast<int32_t>(m_Items.size()));
  for (const uint32_t id : m_Items) WriteUInt32(file, id);
  m_MainTool.Write(file);
  for (const double v :
       {m_dStartDepth, m_dFinalDepth, m_dAllowance, m_dTolerance, m_dSafeZ, m_dHomeX, m_dHomeY, m_dHomeZ})
    WriteDouble(file, v);
  // Only the values of the record's own kind are stored. The kind was written earlier, which lets
  // Read pick the same branch before it reaches these bytes.
  if (m_nKind == kToolpathAreaClearance) {
    WriteInt32(file, m_nAreaPattern);
    WriteDouble(file, m_dRasterAngle);
  } else if (m_nKind == kToolpathDrilling) {
    WriteDouble(file, m_dDrillClearance);
    WriteInt32(file, m_bPeckDrilling);
    WriteInt32(file, m_bDrillCentres);
    WriteInt32(file, m_bDrillVertices);
  }
  WriteInt32(file, m_bPreDrillPlunges);
  WriteInt32(file, m_bPreDrillBridgePlunges);
  WriteDouble(file, m_dPlungeClearance);
  WriteInt32(file, m_bPreDrillPeck);
  m_PreDrillTool.Write(file);
  return 1;
}

// Fills the members as it goes, so a failed read leaves the record partly overwritten.
// LoadFromFile and CToolpathArray::Read therefore read into a fresh record and drop it on failure.
EReadStatus CToolpath::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  m_strName = ReadStringFromFile(file);
  m_nKind = ReadInt32(file);
  m_nId = ReadInt32(file);
  m_bEnabled = ReadInt32(file);
  const int32_t count = ReadInt32(file);
  // Each id takes 4 bytes, so a count the rest of the file cannot hold is rejected before memory
  // is reserved for it. The product is formed in 64 bits: a count of 1073741824 would wrap to 0 in
  // 32.
  if (count < 0 || static_cast<uint64_t>(count) * 4 > file.Remaining())
    throw CFileException(CFileException::invalidFile, file.GetFileName());
  m_Items.clear();
  m_Items.reserve(static_cast<size_t>(count));
  for (int32_t i = 0; i < count; ++i) m_Items.push_back(ReadUInt32(file));
  if (const EReadStatus status = m_MainTool.Read(file, m_strName); status != EReadStatus::ok) return status;
  for (double* v : {&m_dStartDepth, &m_dFinalDepth, &m_dAllowance, &m_dTolerance, &m_dSafeZ, &m_dHomeX,
                    &m_dHomeY, &m_dHomeZ})
    *v = ReadDouble(file);
  // For other kinds these members keep the values they had before the read.
  if (m_nKind == kToolpathAreaClearance) {
    m_nAreaPattern = ReadInt32(file);
    m_dRasterAngle = ReadDouble(file);
  } else if (m_nKind == kToolpathDrilling) {
    m_dDrillClearance = ReadDouble(file);
    m_bPeckDrilling = ReadInt32(file);
    m_bDrillCentres = ReadInt32(file);
    m_bDrillVertices = ReadInt32(file);
  }
  m_bPreDrillPlunges = ReadInt32(file);
  m_bPreDrillBridgePlunges = ReadInt32(file);
  m_dPlungeClearance = ReadDouble(file);
  m_bPreDrillPeck = ReadInt32(file);
  if (const EReadStatus status = m_PreDrillTool.Read(file, m_strName); status != EReadStatus::ok)
    return status;
  // Checked only once the whole record is in, since the check covers the kind's own values and
  // both tools.
  if (const std::string refused = DescribeRefusedValue(); !refused.empty()) {
    ShowRefusedRead(file.GetFileName(), refused);
    return EReadStatus::reported;
  }
  return EReadStatus::ok;
}

// Gives the message for the first refused value: the record's own values, then the main tool, then
// the pre-drilling tool. An empty string means that nothing was refused.
std::string CToolpath::DescribeRefusedValue() const {
  if (const std::optional<SRefusedValue> refused = FindRefusedValue(*this))
    return FormatWithTexts(kIdsToolpathValue, {m_strName, DescribeValue(*refused)});
  for (const CCamTool* tool : {&m_MainTool, &m_PreDrillTool})
    if (std::string refused = tool->DescribeRefusedValue(m_strName); !refused.empty()) return refused;
  return {};
}

EToolpathPart CToolpath::CheckComputable(const CRBKCurves& drawing, bool preDrilling) const {
  // The raster angle must be finite for every kind here, whereas FindRefusedValue looks at it for
  // area clearance only.
  if (!HasValidValues() || !std::isfinite(m_dRasterAngle)) return EToolpathPart::badValues;
  const CCamTool& tool = preDrilling ? m_PreDrillTool : m_MainTool;
  const bool clearance = !preDrilling && m_nKind == kToolpathAreaClearance;
  // The tool is checked before its step-down and step-over serve as divisors below.
  if (!tool.CanCut(clearance)) return EToolpathPart::noTool;
  const double depth = m_dFinalDepth - m_dStartDepth;
  // The quotient estimates the passes in depth: from 2 down to 12 with a step-down of 4 it is 2.5.
  // A final depth above the start gives a negative quotient, which stays under the limit.
  if (depth / tool.m_dStepdown > kMaxToolpathPasses) return EToolpathPart::tooManyPasses;
  if (clearance && !ClearancePassesBounded(drawing)) return EToolpathPart::tooManyPasses;
  return EToolpathPart::computable;
}

// Estimates the clearing passes of each item as the longer side of its box over the step-over, in
// drawing units: a 300 x 200 box at a step-over of 2 counts as 150. The longer side is used
// whatever the raster angle. Ids without an entity are skipped.
bool CToolpath::ClearancePassesBounded(const CRBKCurves& drawing) const {
  const double step = MmToInchIf(m_MainTool.m_dStepover, drawing.IsInch());
  for (const uint32_t id : m_Items) {
    const CCadEntity* e = drawing.FindById(static_cast<int32_t>(id));
    if (!e) continue;
    const CExtents2D box = e->GetExtents();
    // Written as a negated <= so that a NaN quotient, such as 0 / 0, counts as unbounded too.
    if (!(std::max(box.Width(), box.Height()) / step <= kMaxToolpathPasses)) return false;
  }
  return true;
}

bool CToolpath::SaveToFile(const std::string& path) const {
  // The refusal has to come before the file is written, because the lambda below drops the result
  // of Write.
  if (const std::string refused = DescribeRefusedValue(); !refused.empty()) {
    ShowRefusedSave(path, refused);
    return false;
  }
  return WriteTableFile(path, [this](CBinaryStream& file) { Write(file); });
}

bool CToolpath::LoadFromFile(const std::string& path) {
  // Reading into a temporary leaves this toolpath unchanged when the load fails. On success
  // everything is replaced, the id included.
  CToolpath read;
  if (!LoadTableFile(path, [&read](CBinaryStream& file) { return read.Read(file); })) return false;
  CopyFrom(read);
  return true;
}

int CToolpath::FindItem(uint32_t id) const {
  const auto it = std::find(m_Items.begin(), m_Items.end(), id);
  return it == m_Items.end() ? -1 : static_cast<int>(it - m_Items.begin());
}

void CToolpath::RemoveMissingItems(const CRBKCurves& drawing) {
  std::erase_if(m_Items, [&drawing](uint32_t id) { return !drawing.FindById(static_cast<int32_t>(id)); });
}

// The order counts too: {1, 2} and {2, 1} differ.
bool CToolpath::ItemsDiffer(const std::vector<uint32_t>& ids) const { return ids != m_Items; }

// ---- Toolpath list

CToolpathArray::CToolpathArray() = default;
CToolpathArray::~CToolpathArray() = default;

// The list keeps ownership. The pointer survives insertions and removals of other toolpaths, since
// the vector moves only the owning pointers.
CToolpath* CToolpathArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_toolpaths[static_cast<size_t>(index)].get() : nullptr;
}

CToolpath* CToolpathArray::AddNew() {
  auto toolpath = std::make_unique<CToolpath>();
  // One above the highest id present: ids 2 and 5 give 6, an empty list gives 1. Removing the
  // toolpath with the highest id makes that id available again.
  toolpath->m_nId = GetMaxId() + 1;
  m_toolpaths.push_back(std::move(toolpath));
  return m_toolpaths.back().get();
}

int CToolpathArray::AddCopy(const CToolpath& toolpath) {
  // Taken before AddNew, whose record already carries this id; asking afterwards would give one
  // more. CopyFrom then brings in the source's id, so it is set again.
  const int32_t id = GetMaxId() + 1;
  CToolpath* copy = AddNew();
  copy->CopyFrom(toolpath);
  copy->m_nId = id;
  return GetSize() - 1;
}

void CToolpathArray::InsertCopy(int index, const CToolpath& toolpath) {
  auto copy = std::make_unique<CToolpath>();
  copy->CopyFrom(toolpath);
  copy->m_nId = GetMaxId() + 1;
  // An index outside the list becomes -1, which InsertAt treats as an append; so does an index
  // equal to the size.
  InsertAt(index >= 0 && index <= GetSize() ? index : -1, std::move(copy));
}

// Takes ownership and leaves the id as it is, so the caller has to see to its uniqueness. Null is
// ignored.
void CToolpathArray::InsertAt(int index, std::unique_ptr<CToolpath> toolpath) {
  if (!toolpath) return;
  if (index < 0 || index >= GetSize())
    m_toolpaths.push_back(std::move(toolpath));
  else
    m_toolpaths.insert(m_toolpaths.begin() + index, std::move(toolpath));
}

std::unique_ptr<CToolpath> CToolpathArray::Detach(int index) {
  if (index < 0 || index >= GetSize()) return nullptr;
  // The pointer is moved out first, so erase removes an empty slot and the toolpath lives on with
  // the caller. Later toolpaths move down one index.
  std::unique_ptr<CToolpath> out = std::move(m_toolpaths[static_cast<size_t>(index)]);
  m_toolpaths.erase(m_toolpaths.begin() + index);
  return out;
}

// The returned owner is discarded at once, which destroys the toolpath.
void CToolpathArray::RemoveAt(int index) { Detach(index); }

void CToolpathArray::RemoveAll() { m_toolpaths.clear(); }

int32_t CToolpathArray::GetMaxId() const {
  int32_t id = 0;
  for (const auto& t : m_toolpaths) id = std::max(id, t->m_nId);
  return id;
}

// With duplicate ids the first in list order is found.
CToolpath* CToolpathArray::FindById(int32_t id) const {
  for (const auto& t : m_toolpaths)
    if (t->m_nId == id) return t.get();
  return nullptr;
}

// A toolpath that loses its last item stays in the list.
void CToolpathArray::RemoveMissingItems(const CRBKCurves& drawing) {
  for (const auto& t : m_toolpaths) t->RemoveMissingItems(drawing);
}

std::string CToolpathArray::DescribeRefusedValue() const {
  for (const auto& t : m_toolpaths)
    if (std::string refused = t->DescribeRefusedValue(); !refused.empty()) return refused;
  return {};
}

int CToolpathArray::Write(CBinaryStream& file) const {
  // One refused toolpath stops the whole list before anything is written, so the count below is
  // not followed by a missing record.
  if (!DescribeRefusedValue().empty()) return 0;
  WriteVersionTag(file);
  WriteUInt32(file, static_cast<uint32_t>(GetSize()));
  for (const auto& t : m_toolpaths) t->Write(file);
  return 1;
}

EReadStatus CToolpathArray::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  const uint32_t count = ReadUInt32(file);
  // The smallest record is 108 bytes, so a count of 10 needs at least 1080 bytes left. The test
  // comes before RemoveAll, so an impossible count leaves the current list intact.
  if (static_cast<uint64_t>(count) * kToolpathMinSize > file.Remaining())
    throw CFileException(CFileException::invalidFile, file.GetFileName());
  RemoveAll();
  for (uint32_t i = 0; i < count; ++i) {
    auto toolpath = std::make_unique<CToolpath>();
    // On failure the list keeps the records read before this one; its former contents are already
    // gone.
    if (const EReadStatus status = toolpath->Read(file); status != EReadStatus::ok) return status;
    m_toolpaths.push_back(std::move(toolpath));
  }
  return EReadStatus::ok;
}

// Runs the main, bridge and auxiliary steps for one toolpath before going on to the next, in list
// order. The enabled switch is not consulted here.
void CToolpathArray::GenerateAll(CRBKCurves& drawing, bool force) {
  for (const auto& t : m_toolpaths) {
    t->GenerateMainPaths(drawing, force);
    t->GenerateBridgePaths(drawing, force);
    t->GenerateAuxPaths(drawing, force);
  }
}
