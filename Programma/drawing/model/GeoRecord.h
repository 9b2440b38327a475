// CGeoRecord and CGeoRecordArray: the step records a view keeps for the command running on its
// command line, one record per input the command asks for.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "drawing/model/Point2D.h"

class CGeoRecord {
 public:
  CGeoRecord() = default;
  virtual ~CGeoRecord() = default;

  // Every field but the anchor.
  void CopyFrom(const CGeoRecord& other);
  // The same kind and command.
  bool SameStep(const CGeoRecord& other) const { return kind == other.kind && commandId == other.commandId; }

  // 0 text step, 1 point step, 3 value step, 4 label step; -1 none.
  int32_t kind = -1;
  int32_t flags = 0;
  int32_t value1 = 0;
  int32_t value2 = 0;
  std::string label;
  CPoint2D anchor;
  int32_t commandId = 0;
  std::string text;
  int32_t promptId = 0;
  int32_t promptArg = 0;
  CPoint2D point1;
  CPoint2D point2;
};

class CGeoRecordArray {
 public:
  int GetSize() const { return static_cast<int>(m_records.size()); }
  // Null out of range.
  const CGeoRecord* GetAt(int index) const;
  // The caller ensures the array is not empty.
  const CGeoRecord& GetLast() const { return *m_records.back(); }
  // -1, nothing added, when the last record is the same step; otherwise the index of the copy.
  int AddRecord(const CGeoRecord& record);
  int AddTextRecord(int commandId, const std::string& text, int promptArg, CPoint2D point1, CPoint2D point2);
  int AddPointsRecord(int commandId, int promptId, int promptArg, CPoint2D point1, CPoint2D point2);
  int AddValuesRecord(int commandId, int promptId, int promptArg, CPoint2D point1, CPoint2D point2,
                      int value1, int value2);
  int AddLabelRecord(int commandId, int promptId, int promptArg, CPoint2D point1, CPoint2D point2,
                     const std::string& label);
  void RemoveAll() { m_records.clear(); }

 private:
  std::vector<std::unique_ptr<CGeoRecord>> m_records;
};
