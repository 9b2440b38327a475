// Layer and record table files.
#include "cad/model/TableFile.h"

#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "shell/FileUtils.h"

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
