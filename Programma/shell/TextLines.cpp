/*
 * Loads a whole file into memory and cuts it into lines, handing failures back as a cause code or,
 * through the second function, to the user.
 */
#include "shell/TextLines.h"

#include <cerrno>
#include <fstream>
#include <iterator>

#include "platform/FileException.h"
#include "shell/FileUtils.h"

int ReadTextLines(const std::string& path, std::vector<std::string>& lines) {
  lines.clear();
  // Cleared so that an older error is not taken for the cause of a failed open.
  errno = 0;
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    const int cause = platform::CFileException::CauseFromErrno(errno);
    return cause != platform::CFileException::none ? cause : platform::CFileException::fileNotFound;
  }
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  if (in.bad()) return platform::CFileException::hardIO;
  size_t start = 0;
  while (start < text.size()) {
    const size_t end = text.find_first_of("\r\n", start);
    // Last line without a line end; a final line end adds no empty line.
    if (end == std::string::npos) {
      lines.push_back(text.substr(start));
      break;
    }
    lines.push_back(text.substr(start, end - start));
    // CR LF counts as one end: "a\r\n\nb" gives "a", "", "b".
    start = end + ((text[end] == '\r' && end + 1 < text.size() && text[end + 1] == '\n') ? 2 : 1);
  }
  return 0;
}

bool ReadTextLinesReporting(const std::string& path, std::vector<std::string>& lines) {
  const int cause = ReadTextLines(path, lines);
  if (cause == 0) return true;
  ReportFileException(path, platform::CFileException(cause, path));
  return false;
}
