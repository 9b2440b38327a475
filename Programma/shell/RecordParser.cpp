// Text record parser of the table files.
#include "shell/RecordParser.h"

#include "platform/CLocale.h"
#include "platform/StringTable.h"
#include "platform/TextEncoding.h"
#include "platform/UserMessages.h"

// Takes text records apart from the front, field by field, and builds them the same way. To read a
// file, call BeginFile once, BeginLine before each line, then the Read methods in field order,
// since each cuts its field off the record. To write, chain AppendString calls and finish with
// EndRecord. While the stored path is empty, each reported failure shows its own message without
// file or line.
void CRecordParser::BeginFile(const std::string& path) {
  m_strFile = path;
  m_nLine = 0;
  m_bReported = false;
}

void CRecordParser::ShowParserError(const char* key) {
  std::string text = platform::LoadString(std::string_view(key));
  if (!m_strFile.empty()) {
    if (m_bReported) return;
    m_bReported = true;
    text = platform::FormatWithTexts("RecordErrorInFile", {text, std::to_string(m_nLine), m_strFile});
  }
  platform::MessageBox(text, platform::MsgIcon::Exclamation, platform::MsgButtons::Ok);
}

size_t CRecordParser::FindFieldEnd(const std::string& record) const {
  // Not null-terminated, which is why the view below is given its length of 3.
  const char ends[] = {m_chSeparator, '\n', '\r'};
  return record.find_first_of(std::string_view(ends, 3));
}

bool CRecordParser::ReadDouble(std::string& record, double& value) {
  value = -1.0;
  if (!CheckNotEmpty(record)) return false;
  value = platform::AtofC(record);
  // The value is already set at this point: "12" with no end character gives 12 together with
  // false.
  return SkipNumberField(record);
}

bool CRecordParser::ReadInt(std::string& record, int& value) {
  value = -1;
  if (!CheckNotEmpty(record)) return false;
  value = platform::AtoiC(record);
  return SkipNumberField(record);
}

bool CRecordParser::CheckNotEmpty(const std::string& record) {
  if (!record.empty()) return true;
  ShowParserError("RecordEmpty");
  return false;
}

bool CRecordParser::SkipNumberField(std::string& record) {
  size_t end = FindFieldEnd(record);
  if (end == std::string::npos) {
    ShowParserError("RecordWithoutSeparator");
    return false;
  }
  // Text after the number goes too: "12abc,5" leaves "5". Only one end character is dropped, so
  // "1\r\n" leaves "\n", not an empty record.
  record.erase(0, end + 1);
  return true;
}

bool CRecordParser::ReadString(std::string& record, std::string& value) {
  value.clear();
  if (record.empty()) return false;
  // Work is done on a copy so that a failure below leaves the caller's record untouched.
  std::string rest = record;
  std::string text;
  if (HasDelimiter()) {
    if (rest.front() != m_chDelimiter) {
      size_t end = FindFieldEnd(rest);
      if (end == std::string::npos) {
        ShowParserError("RecordWithoutSeparator");
        return false;
      }
      record.erase(0, end + 1);
      return true;
    }
    size_t close = rest.find(m_chDelimiter, 1);
    if (close == std::string::npos) {
      ShowParserError("FieldWithoutDelimiter");
      return false;
    }
    // For the record "mm",1 the closing delimiter is at index 3, so two characters are taken and
    // ,1 remains.
    text = rest.substr(1, close - 1);
    rest.erase(0, close + 1);
  }
  size_t end = FindFieldEnd(rest);
  if (!HasDelimiter()) text = rest.substr(0, end);
  // The npos test also keeps end + 1 from wrapping to 0, which would hand the whole rest back as
  // the next record.
  if (end != std::string::npos && end + 1 < rest.size())
    record = rest.substr(end + 1);
  else
    record.clear();
  value = platform::Cp1252ToUtf8(text);
  return true;
}

bool CRecordParser::AppendString(std::string& record, const std::string& value) {
  std::string bytes = platform::Utf8ToCp1252(value);
  if (HasDelimiter()) {
    // ReadString ends a field at the first delimiter it meets and knows no escape, so one inside
    // the value would cut the text short.
    for (char& c : bytes)
      if (c == m_chDelimiter) c = '\'';
    record += m_chDelimiter;
    record += bytes;
    record += m_chDelimiter;
  } else {
    // Undelimited, a separator or line end inside the value would split the field.
    for (char& c : bytes)
      if (c == m_chSeparator || c == '\n' || c == '\r') c = ' ';
    record += bytes;
  }
  record += m_chSeparator;
  return true;
}

bool CRecordParser::EndRecord(std::string& record) {
  // AppendString leaves a separator after the last field; turning it into the line end avoids an
  // extra empty field.
  if (!record.empty() && record.back() == m_chSeparator)
    record.back() = '\n';
  else
    record += '\n';
  return true;
}
