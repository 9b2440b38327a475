/*
 * Collects the inputs of a running command as a list of separately allocated records. Each typed
 * adder has StepRecord fill the fields common to the kinds, sets the text, values or label its
 * kind carries, and passes the result to AddRecord. That method decides whether the record is kept
 * and stores its own copy, so the caller's record can be a temporary.
 */
#include "drawing/model/GeoRecord.h"

namespace {

CGeoRecord StepRecord(int kind, int commandId, int promptId, int promptArg, CPoint2D point1,
                      CPoint2D point2) {
  CGeoRecord r;
  r.kind = kind;
  r.commandId = commandId;
  r.promptId = promptId;
  r.promptArg = promptArg;
  r.point1 = point1;
  r.point2 = point2;
  return r;
}

}  // namespace

// A stored record keeps a default anchor. A new field must be copied here too, or AddRecord would
// lose it.
void CGeoRecord::CopyFrom(const CGeoRecord& other) {
  kind = other.kind;
  flags = other.flags;
  value1 = other.value1;
  value2 = other.value2;
  label = other.label;
  commandId = other.commandId;
  text = other.text;
  promptId = other.promptId;
  promptArg = other.promptArg;
  point1 = other.point1;
  point2 = other.point2;
}

const CGeoRecord* CGeoRecordArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_records[static_cast<size_t>(index)].get() : nullptr;
}

int CGeoRecordArray::AddRecord(const CGeoRecord& record) {
  // Prompts, points and values are not compared: a second point record of the same command is
  // dropped even if its points differ, unless another step lies between.
  if (!m_records.empty() && GetLast().SameStep(record)) return -1;
  auto copy = std::make_unique<CGeoRecord>();
  copy->CopyFrom(record);
  // The vector holds pointers, so a record got from GetAt stays in place when the list grows.
  m_records.push_back(std::move(copy));
  return GetSize() - 1;
}

int CGeoRecordArray::AddTextRecord(int commandId, const std::string& text, int promptArg, CPoint2D point1,
                                   CPoint2D /*point2*/) {
  CGeoRecord r = StepRecord(0, commandId, 0, promptArg, point1, CPoint2D());
  r.text = text;
  return AddRecord(r);
}

int CGeoRecordArray::AddPointsRecord(int commandId, int promptId, int promptArg, CPoint2D point1,
                                     CPoint2D point2) {
  return AddRecord(StepRecord(1, commandId, promptId, promptArg, point1, point2));
}

int CGeoRecordArray::AddValuesRecord(int commandId, int promptId, int promptArg, CPoint2D point1,
                                     CPoint2D point2, int value1, int value2) {
  CGeoRecord r = StepRecord(3, commandId, promptId, promptArg, point1, point2);
  r.value1 = value1;
  r.value2 = value2;
  return AddRecord(r);
}

int CGeoRecordArray::AddLabelRecord(int commandId, int promptId, int promptArg, CPoint2D point1,
                                    CPoint2D point2, const std::string& label) {
  CGeoRecord r = StepRecord(4, commandId, promptId, promptArg, point1, point2);
  r.label = label;
  return AddRecord(r);
}
