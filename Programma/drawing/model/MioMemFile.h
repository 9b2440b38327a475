// CMioMemFile: the memory file of undo snapshots and timed backups.
#pragma once

#include "platform/BinaryStream.h"

// Entity and block records written into one whose file-image flag is clear carry the deleted
// stamp (undo snapshots); timed backups set the flag first and so write the file's own layout.
class CMioMemFile : public platform::CMemoryFile {
 public:
  CMioMemFile() = default;
  explicit CMioMemFile(std::vector<uint8_t> data) : platform::CMemoryFile(std::move(data)) {}

  bool m_bFileImage = false;
};

// The memory file of the project's stage caches and of the STL elements' scene meshes.
class CMioMemFile2 : public platform::CMemoryFile {};

// True for a CMioMemFile with a clear file-image flag: records in it carry the deleted stamp.
inline bool CarriesDeletedStamp(const platform::CBinaryStream& file) {
  const auto* mem = dynamic_cast<const CMioMemFile*>(&file);
  return mem && !mem->m_bFileImage;
}
