// Count checks of the mesh archive records.
#include "mesh/ArchiveRecords.h"

#include "platform/BinaryStream.h"

namespace mesh {

void RequireRecords(platform::CBinaryStream& file, long long count, unsigned recordSize) {
  if (count < 0) throw platform::CFileException(platform::CFileException::endOfFile, file.GetFileName());
  file.Require(static_cast<uint64_t>(count) * recordSize);
}

}  // namespace mesh
