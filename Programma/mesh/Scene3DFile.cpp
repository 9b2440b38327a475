// The scene as a .k3v file and as the payload of the external viewer.
#include "mesh/Scene3D.h"
#include "platform/BinaryStream.h"
#include "platform/Processes.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"
#include "shell/HandOff.h"

bool CScene3D::Load(const std::string& path) {
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, path);
  if (!file.Open(path, platform::CDiskFile::modeRead, &error)) {
    ReportFileException(path, error);
    return false;
  }
  // A record the reader cannot follow (a coordinate that is not finite) is told as such.
  bool read = false;
  ReadReportingErrors(file, path, [&](platform::CBinaryStream& stream) {
    read = Read(&stream);
    return read ? platform::EReadStatus::ok : platform::EReadStatus::reported;
  });
  return read;
}

bool CScene3D::Save(const std::string& path, uint32_t form) {
  platform::CDiskFile file;
  platform::CFileException error(platform::CFileException::none, path);
  if (!file.Open(path, platform::CDiskFile::modeWrite, &error)) {
    ReportFileException(path, error);
    return false;
  }
  try {
    const bool ok = Write(&file, form);
    file.Close();
    return ok;
  } catch (const platform::CFileException& e) {
    file.Abort();
    ReportFileException(path, e);
    return false;
  }
}

bool CScene3D::CopyToViewer() {
  platform::CMemoryFile file;
  {
    platform::GetUserInterface().BeginWaitCursor();
    Write(&file, 1);
    platform::GetUserInterface().EndWaitCursor();
  }
  return platform::Run3DViewer(file, CHandOffMappings::kViewerMapping, CHandOffMappings::kViewerProgram);
}
