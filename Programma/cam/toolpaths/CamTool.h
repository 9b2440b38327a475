// CCamTool and CCamToolArray: a tool or tool group record and the tree-shaped tool database
// (".too" files), with the record's unit conversions and its cutter outline.
#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/ReadStatus.h"

class CCamTool;
class CRBKCurves;

// A value that the readers of tool and toolpath records refuse: the string id of its label (the
// label of the dialog that edits it) and the value.
struct SRefusedValue {
  const char* label = nullptr;
  double value = 0.0;
};
// "<label> = <value>" with the label's trailing colon and blanks cut and the value in its shortest
// exact form ("nan", "inf" as such).
std::string DescribeValue(const SRefusedValue& refused);
// Shows that the file was not opened because of the described value, with a stop icon.
void ShowRefusedRead(const std::string& path, const std::string& description);
// Shows that the file was not saved because of the described value, with a stop icon.
void ShowRefusedSave(const std::string& path, const std::string& description);
namespace platform {
class CBinaryStream;
}

// Cutter shapes of a tool record; a group is kToolGroup.
enum CamToolType : int32_t {
  kToolGroup = -1,
  kToolBallNose = 0,
  kToolSlotDrill = 1,
  kToolRadiusedSlotDrill = 2,
  kToolVBit = 3,
  kToolRadiusedEngraving = 4,
  kToolFlatEngraving = 5,
  kToolRadiusedFlatEngraving = 6,
  kToolOgee = 7,
  kToolRomanOgee = 8,
  kToolRoundover = 9,
  kToolRaisedPanelOgee = 10,
  kToolRaisedPanelCove = 11,
  kToolRaisedPanelStraight = 12,
};
inline constexpr int kToolTypeCount = 13;
// The name of type t is string kIdsToolTypeNames + t.
inline constexpr unsigned kIdsToolTypeNames = 64281;
// Tool trees nest through files: deeper input is refused.
inline constexpr int kMaxToolTreeDepth = 64;
// Bounds of a tool's values, those of the edit-tool dialog: lengths up to a metre (millimetres),
// steps from a hundredth of a millimetre, angles up to 180 degrees, speed and rates up to
// kMaxToolRate.
inline constexpr double kMaxToolLength = 1000.0;
inline constexpr double kMinToolStep = 0.01;
inline constexpr double kMaxToolAngle = 180.0;
inline constexpr double kMaxToolRate = 1e6;

class CCamToolArray {
 public:
  CCamToolArray();
  ~CCamToolArray();
  CCamToolArray(const CCamToolArray&) = delete;
  CCamToolArray& operator=(const CCamToolArray&) = delete;

  int GetSize() const { return static_cast<int>(m_tools.size()); }
  // Null outside 0..size-1.
  CCamTool* GetAt(int index) const;
  CCamTool* AddNew();
  // Appends a deep copy; returns its index.
  int AddCopy(const CCamTool& tool);
  // Deep copies of the other list's records, appended or replacing these.
  void Copy(const CCamToolArray& other, bool append);
  void RemoveAll();
  // Deletes the record with its subtree; nothing outside the list.
  void RemoveAt(int index);
  void ClearSelected();

  // The first tool of the list or below it with a value the reader refuses, described as
  // CCamTool::DescribeRefusedValue does; empty when there is none.
  std::string DescribeRefusedValue(const std::string& toolpath = std::string()) const;
  // The tool list block: tag, count, tool blocks. 1; 0, with nothing written, when a tool holds a
  // value the reader refuses (DescribeRefusedValue).
  int Write(platform::CBinaryStream& file) const;
  // reported for a tag newer than kVersionTag at any depth (message 64033 with the file's path),
  // a tree nested deeper than kMaxToolTreeDepth (62981) or a tool value out of range (the message
  // names it); the records read before stay. A count that is negative or larger than the bytes
  // left could hold throws CFileException (invalid file); so do file errors.
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // 1, or 0 when the file cannot be written (the standard file-error message shown) or a tool
  // holds a value the reader refuses (a message naming it shown); the old file stays.
  int SaveToFile(const std::string& path) const;
  // 1, or 0 with the failure shown: a file that cannot be opened, or is refused or damaged, leaves
  // the list as it was.
  int LoadFromFile(const std::string& path);

 private:
  friend class CCamTool;
  platform::EReadStatus ReadAt(platform::CBinaryStream& file, int depth, const std::string& toolpath);
  std::vector<std::unique_ptr<CCamTool>> m_tools;
};

class CCamTool {
 public:
  // A group (type -1), tool number 1, millimetres and mm/sec, every dimension 0.
  CCamTool();
  ~CCamTool();
  // Every field; the children are deep copies.
  CCamTool(const CCamTool& other);
  CCamTool& operator=(const CCamTool& other);

  // Nonzero when names and notes are equal (byte for byte), type, number and units are equal and
  // the fourteen doubles from stepover to minor height differ by at most 1e-7.
  int IsEqual(const CCamTool& other) const;
  // The tool block. 1; 0, with nothing written, when this tool or one below it holds a value the
  // reader refuses.
  int Write(platform::CBinaryStream& file) const;
  // The tool block into this record (its children replaced); see CCamToolArray::Read. The
  // message for a value out of range names the toolpath when the tool is one's.
  platform::EReadStatus Read(platform::CBinaryStream& file, const std::string& toolpath = std::string());
  // This node and every node below it.
  void ClearSelected();
  // Whether the record's own values (not its children's) can stand in the model: every double
  // finite; the type a group or a known tool type, a tool with a diameter above 0; dimensions
  // from 0 to kMaxToolLength, the angle
  // to kMaxToolAngle; step-over and step-down 0 (not set) or from kMinToolStep to kMaxToolLength;
  // spindle speed and rates from 0 to kMaxToolRate. Readers refuse a record that fails.
  bool HasValidValues() const { return !FindRefusedValue(); }
  // The first of the record's own values that fails HasValidValues, in stream order; the one
  // check of the tool's reader and writers.
  std::optional<SRefusedValue> FindRefusedValue() const;
  // The first value of this record or one below it that the reader refuses, as
  // "tool '<name>': <label> = <value>", or "toolpath '<toolpath>', tool '<name>': ..." for a
  // toolpath's tool; empty when there is none.
  std::string DescribeRefusedValue(const std::string& toolpath = std::string()) const;
  // Whether the tool can cut: valid values, a tool type (not a group), a diameter above 0 and a
  // step-down set; the step-over set too when asked (area clearance).
  bool CanCut(bool needsStepover) const;

  // Lengths in the record's length units (1: inches) and back; rates in its rate units.
  double ToLengthUnits(double mm) const;
  double FromLengthUnits(double value) const;
  double ToRateUnits(double mmPerSecond) const;
  double FromRateUnits(double value) const;

  // The cutter's side outline as polylines into the drawing (tip at the origin, axis x = 0, y up
  // towards the shank, millimetres): the right half by type, then its mirror image. Nothing for a
  // zero diameter, a failed condition of the type or a missing intersection.
  void DrawProfile(CRBKCurves& drawing) const;
  // The cutting width at the height above the tip (millimetres): twice the largest x where the
  // outline crosses that height, else the outline's full width; in inches when asked. The
  // outline is built once per set of dimensions and kept.
  double GetWidthAtDepth(double depth, bool inches) const;
  // The flute length C that the edit-tool dialog shows: derived for V-bits and the engraving
  // types, kept for the others.
  void DeriveFluteLength();

  std::string m_strName;
  std::string m_strNotes;
  int32_t m_nType = kToolGroup;
  uint8_t m_bExpanded = 0;
  uint8_t m_bSelected = 0;
  CCamToolArray m_Children;
  int32_t m_nToolNumber = 1;
  // 0 "mm", 1 "inches".
  int32_t m_nLengthUnits = 0;
  // 0 "mm/sec", 1 "mm/min", 2 "m/min", 3 "inch/sec", 4 "inch/min", 5 "ft/min".
  int32_t m_nRateUnits = 0;
  // Millimetres, millimetres per second, revolutions per minute, degrees.
  double m_dStepover = 0.0;
  double m_dSpindleSpeed = 0.0;
  double m_dFeedRate = 0.0;
  double m_dPlungeRate = 0.0;
  double m_dStepdown = 0.0;
  double m_dDiameter = 0.0;
  double m_dRadius = 0.0;
  double m_dAngle = 0.0;
  double m_dFluteLength = 0.0;
  double m_dFlatRadius = 0.0;
  double m_dInnerDiameter = 0.0;
  double m_dStep = 0.0;
  double m_dHeight = 0.0;
  double m_dMinorHeight = 0.0;
  double m_dSpare = 0.0;
  int32_t m_nSpare = 0;
  double m_dSpare2 = 0.0;

 private:
  friend class CCamToolArray;
  platform::EReadStatus ReadAt(platform::CBinaryStream& file, int depth, const std::string& toolpath);
  std::string Describe(const SRefusedValue& refused, const std::string& toolpath) const;
  // The values the outline is made of.
  std::array<double, 10> OutlineKey() const;
  void CopyFields(const CCamTool& other);

  mutable std::unique_ptr<CRBKCurves> m_pOutline;
  mutable std::array<double, 10> m_outlineKey{};
};
