// The tool record, the tool tree and the ".too" stream form.
#include "cam/toolpaths/CamTool.h"

#include <charconv>
#include <cmath>

#include "drawing/model/RBKCurves.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr unsigned kIdsUnknownFormat = 62981;
// The smallest tool block: an empty tag, two empty strings, type and flags, an empty children
// block with an empty tag, number and units, fifteen doubles, the spare integer and double.
constexpr uint64_t kToolMinSize = 4 + 4 + 4 + 4 + 1 + 1 + (4 + 4) + 12 + 15 * 8 + 4 + 8;
constexpr double kEqualTolerance = 1e-7;
constexpr double kMmToInch = 0.03937007874015748;
constexpr double kInchToMm = 25.4;
// Shown rate = stored mm/s x factor, by rate unit.
constexpr double kRateFactors[] = {1.0, 60.0, 0.06, 1.0 / 25.4, 60.0 / 25.4, 60.0 / 304.8};

// The fourteen compared doubles of a record, stepover to minor height, in stream order.
template <class Tool>
auto Compared(Tool& t) {
  // The pointers follow the tool's constness: a const record gives const double pointers, so
  // CopyFields, IsEqual, Write and ReadAt all walk the same list. The order is also the file
  // order, so moving, adding or dropping an entry changes the ".too" form and must go with
  // kToolMinSize.
  return std::array{&t.m_dStepover,    &t.m_dSpindleSpeed, &t.m_dFeedRate,      &t.m_dPlungeRate,
                    &t.m_dStepdown,    &t.m_dDiameter,     &t.m_dRadius,        &t.m_dAngle,
                    &t.m_dFluteLength, &t.m_dFlatRadius,   &t.m_dInnerDiameter, &t.m_dStep,
                    &t.m_dHeight,      &t.m_dMinorHeight};
}

constexpr const char* kIdsReservedValue = "CamReservedValue";
constexpr const char* kIdsToolValue = "CamToolValue";
constexpr const char* kIdsToolpathToolValue = "ToolpathToolValue";
constexpr const char* kIdsReadRefused = "CamFileValueRefused";
constexpr const char* kIdsSaveRefused = "CamSaveValueRefused";

}  // namespace

std::string DescribeValue(const SRefusedValue& refused) {
  std::string label = LoadString(refused.label);
  while (!label.empty() && (label.back() == ':' || label.back() == ' ')) label.pop_back();
  // The plain to_chars form gives the fewest digits that read back as the same double, at most a
  // few dozen characters, so 64 are enough. It adds no terminating zero, hence the string is cut
  // at result.ptr.
  char number[64];
  const auto result = std::to_chars(number, number + sizeof number, refused.value);
  return label + " = " + std::string(number, result.ptr);
}

void ShowRefusedRead(const std::string& path, const std::string& description) {
  MessageBox(FormatWithTexts(kIdsReadRefused, {path, description}), MsgIcon::Stop);
}

void ShowRefusedSave(const std::string& path, const std::string& description) {
  MessageBox(FormatWithTexts(kIdsSaveRefused, {path, description}), MsgIcon::Stop);
}

// ---- Tool list

CCamToolArray::CCamToolArray() = default;
CCamToolArray::~CCamToolArray() = default;

CCamTool* CCamToolArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_tools[static_cast<size_t>(index)].get() : nullptr;
}

// The record is held by its own pointer, so the returned address stays valid while the list grows,
// until the record is removed or the list replaced.
CCamTool* CCamToolArray::AddNew() {
  m_tools.push_back(std::make_unique<CCamTool>());
  return m_tools.back().get();
}

int CCamToolArray::AddCopy(const CCamTool& tool) {
  m_tools.push_back(std::make_unique<CCamTool>(tool));
  return GetSize() - 1;
}

// The list itself as source changes nothing, even with append: replacing would clear the records
// about to be copied, and appending would grow the vector being walked.
void CCamToolArray::Copy(const CCamToolArray& other, bool append) {
  if (&other == this) return;
  if (!append) RemoveAll();
  for (const auto& tool : other.m_tools) AddCopy(*tool);
}

void CCamToolArray::RemoveAll() { m_tools.clear(); }

void CCamToolArray::RemoveAt(int index) {
  if (index >= 0 && index < GetSize()) m_tools.erase(m_tools.begin() + index);
}

void CCamToolArray::ClearSelected() {
  for (const auto& tool : m_tools) tool->ClearSelected();
}

// Depth first: a tool and its whole subtree are searched before the next tool of the list.
std::string CCamToolArray::DescribeRefusedValue(const std::string& toolpath) const {
  for (const auto& tool : m_tools)
    if (std::string refused = tool->DescribeRefusedValue(toolpath); !refused.empty()) return refused;
  return {};
}

// The whole tree is checked before the first byte, so a refused value deep down leaves not even a
// tag in the stream. It also means that the nested Write calls find nothing to refuse, and their
// results can be ignored.
int CCamToolArray::Write(CBinaryStream& file) const {
  if (!DescribeRefusedValue().empty()) return 0;
  WriteVersionTag(file);
  WriteInt32(file, GetSize());
  for (const auto& tool : m_tools) tool->Write(file);
  return 1;
}

EReadStatus CCamToolArray::Read(CBinaryStream& file) { return ReadAt(file, 0, std::string()); }

EReadStatus CCamToolArray::ReadAt(CBinaryStream& file, int depth, const std::string& toolpath) {
  // Tested before anything is read, which bounds the recursion. Even a tool without children
  // stores an empty children block, read one level deeper, so tools can sit in lists at depths 0
  // to 63; a tool in a list at depth 64 leads to a list at 65, which is refused.
  if (depth > kMaxToolTreeDepth) {
    MessageBox(kIdsUnknownFormat, MsgIcon::Stop);
    return EReadStatus::reported;
  }
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  // Only after the tag is accepted, so a newer file leaves the old records in place.
  RemoveAll();
  const int32_t count = ReadInt32(file);
  // Stops a damaged count before records are allocated. With kToolMinSize at 170 and 1000 bytes
  // left, a count of 5 (850 bytes) passes and 6 (1020 bytes) throws. The widening to 64 bits keeps
  // the product from overflowing.
  if (count < 0 || static_cast<uint64_t>(count) * kToolMinSize > file.Remaining())
    throw CFileException(CFileException::invalidFile, file.GetFileName());
  // Each record joins the list before it is read, so after a refusal or an exception the partly
  // read one stays in it too. LoadFromFile therefore reads into a separate list.
  for (int32_t i = 0; i < count; ++i)
    if (const EReadStatus status = AddNew()->ReadAt(file, depth, toolpath); status != EReadStatus::ok)
      return status;
  return EReadStatus::ok;
}

int CCamToolArray::SaveToFile(const std::string& path) const {
  // Checked here, ahead of WriteTableFile, so that the message can name the value and the file is
  // not touched. The result of Write in the lambda needs no test after this.
  if (const std::string refused = DescribeRefusedValue(); !refused.empty()) {
    ShowRefusedSave(path, refused);
    return 0;
  }
  return WriteTableFile(path, [this](CBinaryStream& file) { Write(file); }) ? 1 : 0;
}

int CCamToolArray::LoadFromFile(const std::string& path) {
  // Read aside: a refused or damaged file leaves the list as it was.
  CCamToolArray read;
  if (!LoadTableFile(path, [&read](CBinaryStream& file) { return read.Read(file); })) return 0;
  // The former records go into the local list and are destroyed on return, so pointers obtained
  // from GetAt before a successful load are no longer valid.
  m_tools.swap(read.m_tools);
  return 1;
}

// ---- Tool record

CCamTool::CCamTool() = default;
CCamTool::~CCamTool() = default;

CCamTool::CCamTool(const CCamTool& other) { CopyFields(other); }

CCamTool& CCamTool::operator=(const CCamTool& other) {
  if (&other != this) CopyFields(other);
  return *this;
}

// A new field must be added here by hand, because the copy constructor and the assignment both
// rely on this list. The kept outline and its key are left out: the target retains its own.
void CCamTool::CopyFields(const CCamTool& other) {
  m_strName = other.m_strName;
  m_strNotes = other.m_strNotes;
  m_nType = other.m_nType;
  m_bExpanded = other.m_bExpanded;
  m_bSelected = other.m_bSelected;
  // Recursive: AddCopy uses the copy constructor, which comes back here for each child.
  m_Children.Copy(other.m_Children, false);
  m_nToolNumber = other.m_nToolNumber;
  m_nLengthUnits = other.m_nLengthUnits;
  m_nRateUnits = other.m_nRateUnits;
  const auto from = Compared(other);
  const auto to = Compared(*this);
  for (size_t i = 0; i < from.size(); ++i) *to[i] = *from[i];
  m_dSpare = other.m_dSpare;
  m_nSpare = other.m_nSpare;
  m_dSpare2 = other.m_dSpare2;
}

// Children, the expanded and selected flags and the three spare values do not count, so two groups
// with different contents can be equal.
int CCamTool::IsEqual(const CCamTool& other) const {
  if (m_strName != other.m_strName || m_strNotes != other.m_strNotes || m_nType != other.m_nType ||
      m_nToolNumber != other.m_nToolNumber || m_nLengthUnits != other.m_nLengthUnits ||
      m_nRateUnits != other.m_nRateUnits)
    return 0;
  const auto mine = Compared(*this);
  const auto theirs = Compared(other);
  // The test is written as a negated "within tolerance" so that a NaN, for which every comparison
  // is false, makes the records differ. 3.0 and 3.00000005 are equal, 3.0 and 3.000001 are not.
  for (size_t i = 0; i < mine.size(); ++i)
    if (!(std::fabs(*mine[i] - *theirs[i]) <= kEqualTolerance)) return 0;
  return 1;
}

int CCamTool::Write(CBinaryStream& file) const {
  if (!DescribeRefusedValue().empty()) return 0;
  WriteVersionTag(file);
  WriteStringToFile(file, m_strName);
  WriteStringToFile(file, m_strNotes);
  WriteInt32(file, m_nType);
  WriteUInt8(file, m_bExpanded);
  WriteUInt8(file, m_bSelected);
  // The children block lies in the middle of the record, before the number and units, and is
  // written even when empty, since ReadAt expects it there.
  m_Children.Write(file);
  WriteInt32(file, m_nToolNumber);
  WriteInt32(file, m_nLengthUnits);
  WriteInt32(file, m_nRateUnits);
  for (const double* value : Compared(*this)) WriteDouble(file, *value);
  WriteDouble(file, m_dSpare);
  WriteInt32(file, m_nSpare);
  WriteDouble(file, m_dSpare2);
  return 1;
}

EReadStatus CCamTool::Read(CBinaryStream& file, const std::string& toolpath) {
  return ReadAt(file, 0, toolpath);
}

// Fields are overwritten as they arrive, so a refusal or an exception leaves this record partly
// changed.
EReadStatus CCamTool::ReadAt(CBinaryStream& file, int depth, const std::string& toolpath) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  m_strName = ReadStringFromFile(file);
  m_strNotes = ReadStringFromFile(file);
  m_nType = ReadInt32(file);
  m_bExpanded = ReadUInt8(file);
  m_bSelected = ReadUInt8(file);
  if (const EReadStatus status = m_Children.ReadAt(file, depth + 1, toolpath); status != EReadStatus::ok)
    return status;
  m_nToolNumber = ReadInt32(file);
  m_nLengthUnits = ReadInt32(file);
  m_nRateUnits = ReadInt32(file);
  for (double* value : Compared(*this)) *value = ReadDouble(file);
  m_dSpare = ReadDouble(file);
  m_nSpare = ReadInt32(file);
  m_dSpare2 = ReadDouble(file);
  // Only the record's own values are tested, as each child has already been through this check in
  // its own ReadAt. A bad child is thus reported before a bad parent, while DescribeRefusedValue,
  // used for saving, names the parent first.
  if (const std::optional<SRefusedValue> refused = FindRefusedValue()) {
    ShowRefusedRead(file.GetFileName(), Describe(*refused, toolpath));
    return EReadStatus::reported;
  }
  return EReadStatus::ok;
}

// The tool number, the units and the integer spare are not checked, so the unit conversions must
// cope with any unit number.
std::optional<SRefusedValue> CCamTool::FindRefusedValue() const {
  if (m_nType < kToolGroup || m_nType >= kToolTypeCount) return SRefusedValue{"DLG515_TYPE", double(m_nType)};
  // The ranges are written as conditions to be met, so a NaN fails them and infinity exceeds the
  // upper bound; no separate finite test is needed.
  const auto length = [](double v) { return v >= 0.0 && v <= kMaxToolLength; };
  const auto rate = [](double v) { return v >= 0.0 && v <= kMaxToolRate; };
  // 0 stands for "not set" and is accepted, but the gap up to kMinToolStep is not: 0 and 0.01
  // pass, 0.005 is refused.
  const auto step = [](double v) { return v == 0.0 || (v >= kMinToolStep && v <= kMaxToolLength); };
  const bool diameter = length(m_dDiameter) && (m_nType == kToolGroup || m_dDiameter > 0.0);
  // The row order decides which of several bad values is reported, so it follows the stream order.
  const struct {
    const char* label;
    double value;
    bool valid;
  } fields[] = {
      {"DLG515_STEPOVER", m_dStepover, step(m_dStepover)},
      {"DLG515_SPINDLE", m_dSpindleSpeed, rate(m_dSpindleSpeed)},
      {"DLG515_FEED", m_dFeedRate, rate(m_dFeedRate)},
      {"DLG515_PLUNGE", m_dPlungeRate, rate(m_dPlungeRate)},
      {"DLG515_STEPDOWN", m_dStepdown, step(m_dStepdown)},
      {"DLG515_DIAMETER", m_dDiameter, diameter},
      {"DLG515_TIP_RADIUS", m_dRadius, length(m_dRadius)},
      {"DLG515_ANGLE", m_dAngle, m_dAngle >= 0.0 && m_dAngle <= kMaxToolAngle},
      {"DLG515_FLUTE_LENGTH", m_dFluteLength, length(m_dFluteLength)},
      {"DLG515_FLAT_RADIUS", m_dFlatRadius, length(m_dFlatRadius)},
      {"DLG515_INNER_DIAMETER", m_dInnerDiameter, length(m_dInnerDiameter)},
      {"DLG515_STEP", m_dStep, length(m_dStep)},
      {"DLG515_HEIGHT", m_dHeight, length(m_dHeight)},
      {"DLG515_MINOR_HEIGHT", m_dMinorHeight, length(m_dMinorHeight)},
      {kIdsReservedValue, m_dSpare, std::isfinite(m_dSpare)},
      {kIdsReservedValue, m_dSpare2, std::isfinite(m_dSpare2)},
  };
  for (const auto& field : fields)
    if (!field.valid) return SRefusedValue{field.label, field.value};
  return std::nullopt;
}

std::string CCamTool::DescribeRefusedValue(const std::string& toolpath) const {
  if (const std::optional<SRefusedValue> refused = FindRefusedValue()) return Describe(*refused, toolpath);
  return m_Children.DescribeRefusedValue(toolpath);
}

std::string CCamTool::Describe(const SRefusedValue& refused, const std::string& toolpath) const {
  if (toolpath.empty()) return FormatWithTexts(kIdsToolValue, {m_strName, DescribeValue(refused)});
  return FormatWithTexts(kIdsToolpathToolValue, {toolpath, m_strName, DescribeValue(refused)});
}

// A record can be valid and still unable to cut: a step-down of 0 passes FindRefusedValue as "not
// set" but is rejected here, as is a step-over of 0 when one is needed.
bool CCamTool::CanCut(bool needsStepover) const {
  return HasValidValues() && m_nType != kToolGroup && m_dDiameter > 0.0 && m_dStepdown > 0.0 &&
         (!needsStepover || m_dStepover > 0.0);
}

void CCamTool::ClearSelected() {
  m_bSelected = 0;
  m_Children.ClearSelected();
}

double CCamTool::ToLengthUnits(double mm) const { return m_nLengthUnits == 1 ? mm * kMmToInch : mm; }

// Any unit number other than 1 is taken as millimetres. With inches, 0.25 becomes 6.35 mm.
double CCamTool::FromLengthUnits(double value) const {
  return m_nLengthUnits == 1 ? value * kInchToMm : value;
}

// The range test guards the table index, since files may hold any unit number; an unknown one
// leaves the rate in mm/s. With unit 2 (m/min), 50 mm/s x 0.06 gives 3.
double CCamTool::ToRateUnits(double mmPerSecond) const {
  return m_nRateUnits >= 0 && m_nRateUnits < 6 ? mmPerSecond * kRateFactors[m_nRateUnits] : mmPerSecond;
}

// Must use the same table and range test as ToRateUnits to be its inverse: 3 m/min / 0.06 gives
// back 50 mm/s.
double CCamTool::FromRateUnits(double value) const {
  return m_nRateUnits >= 0 && m_nRateUnits < 6 ? value / kRateFactors[m_nRateUnits] : value;
}
