// Version tags, name keys and table files shared by the drawing tables and their records.
#include "cad/tables/TableSupport.h"

#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"

bool ReadTableTag(platform::CBinaryStream& file, std::string_view ownTag, std::string* stored) {
  std::string tag = ReadStringFromFile(file);
  const bool accepted = std::string(ownTag).compare(tag) >= 0;
  if (stored) *stored = std::move(tag);
  if (accepted) return true;
  std::string text = platform::LoadString(kIdsTableNewerVersion);
  // Substituted by hand: a '%' in the file name must not act as a format directive.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, file.GetFileName());
  platform::MessageBox(text, platform::MsgIcon::Stop);
  return false;
}

std::string TableNameKey(const std::string& name) {
  // Folds the letters of the Windows-1252 set, as the program's 8-bit names did; other
  // characters stay as they are, so distinct names never collapse into one key.
  std::string key = name;
  for (size_t i = 0; i < key.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(key[i]);
    if (c >= 'a' && c <= 'z') {
      key[i] = static_cast<char>(c - 32);
    } else if (i + 1 < key.size()) {
      unsigned char& n = reinterpret_cast<unsigned char&>(key[i + 1]);
      if (c == 0xC3 && n >= 0xA0 && n <= 0xBE && n != 0xB7) {
        n = static_cast<unsigned char>(n - 0x20);  // U+00E0..U+00FE, not the division sign
      } else if (c == 0xC3 && n == 0xBF) {
        key[i] = static_cast<char>(0xC5), n = 0xB8;  // y diaeresis -> U+0178
      } else if (c == 0xC5 && (n == 0xA1 || n == 0x93 || n == 0xBE)) {
        n = static_cast<unsigned char>(n - 1);  // s caron, oe, z caron
      }
    }
  }
  return key;
}

bool EqualNoCase(const std::string& a, const std::string& b) {
  return TableNameKey(a) == TableNameKey(b);
}

bool ReadTableFile(const std::string& path, const std::function<bool(platform::CBinaryStream&)>& read) {
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, path);
  if (!file.Open(path, platform::CDiskFile::modeRead, &error)) {
    ReportFileException(path, error);
    return false;
  }
  try {
    return read(file);
  } catch (const platform::CFileException& e) {
    ReportFileException(path, e);
    return false;
  }
}

bool WriteTableFile(const std::string& path, const std::function<void(platform::CBinaryStream&)>& write) {
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, path);
  if (!file.Open(path, platform::CDiskFile::modeWrite, &error)) {
    ReportFileException(path, error);
    return false;
  }
  try {
    write(file);
    file.Close();
    return true;
  } catch (const platform::CFileException& e) {
    file.Abort();
    ReportFileException(path, e);
    return false;
  }
}
