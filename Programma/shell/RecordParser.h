// Field-by-field reading and writing of the records of the program's small text tables.
#pragma once

#include <string>

// A record is one line of a table file as its Windows-1252 bytes; text fields come out as UTF-8
// and go in as Windows-1252. Reading a field consumes it from the front of the record. Failures
// show a message box and return false, leaving the record as it was before the failing step.
// Reading a table file (BeginFile), only the file's first failure is shown, naming the file and
// the line, so that a damaged file costs one message and its good lines are still read.
class CRecordParser {
 public:
  CRecordParser() = default;
  virtual ~CRecordParser() = default;

  // Starts the lines of a file: failures are reported once, with the file's path.
  void BeginFile(const std::string& path);
  // Counts the line about to be read (1 for the first line after BeginFile).
  void BeginLine() { ++m_nLine; }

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
  bool CheckNotEmpty(const std::string& record);
  // Shows the message of the key, once per file while a file is read.
  void ShowParserError(const char* key);
  // Drops a numeric field and its end character; false (with the message) when none ends it.
  bool SkipNumberField(std::string& record);

  std::string m_strFile;
  int m_nLine = 0;
  bool m_bReported = false;
};
