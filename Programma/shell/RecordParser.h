// Field-by-field reading and writing of the records of the program's small text tables.
#pragma once

#include <string>

// A record is one line of a table file as its Windows-1252 bytes; text fields come out as UTF-8
// and go in as Windows-1252. Reading a field consumes it from the front of the record. Failures
// show a message box and return false, leaving the record as it was before the failing step.
class CRecordParser {
 public:
  CRecordParser() = default;
  virtual ~CRecordParser() = default;

  // The leading number of the record (0 when it holds none; -1 for an empty record), then
  // everything up to the first separator, line feed or carriage return is consumed.
  bool ReadDouble(std::string& record, double& value);
  bool ReadInt(std::string& record, int& value);
  // A delimited text field (a field that does not open with the delimiter is skipped and gives
  // empty text), or without a delimiter the text up to the separator. The last field of a line
  // needs no separator after it.
  bool ReadString(std::string& record, std::string& value);
  // Appends delimiter, value (its delimiters turned into apostrophes), delimiter, separator.
  bool AppendString(std::string& record, const std::string& value);
  // Turns a final separator into a line feed, or appends one.
  bool EndRecord(std::string& record);

  char m_chSeparator = ',';
  // Not a positive 7-bit value (such as 0): text fields are not delimited.
  char m_chDelimiter = '"';

 private:
  bool HasDelimiter() const { return static_cast<signed char>(m_chDelimiter) > 0; }
  size_t FindFieldEnd(const std::string& record) const;
  // Shows "Record empty" and answers false for an empty record.
  static bool CheckNotEmpty(const std::string& record);
  // Drops a numeric field and its end character; false (with the message) when none ends it.
  bool SkipNumberField(std::string& record) const;
};
