// Version tag I/O and the stored-count check shared by the mesh records.
#include "mesh/ArchiveTag.h"

#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"

namespace mesh {

namespace {
constexpr unsigned kNewerVersionMessage = 61450;
}

void WriteVersionTag(platform::CBinaryStream& file, const std::string& tag) {
  WriteStringToFile(file, tag);
}

bool ReadVersionTag(platform::CBinaryStream& file, const std::string& ownTag) {
  const std::string stored = ReadStringFromFile(file);
  // std::string compares as unsigned bytes, a shorter prefix first: the original's byte order.
  if (stored.compare(ownTag) <= 0) return true;
  std::string text = platform::LoadString(kNewerVersionMessage);
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, file.GetFileName());
  platform::MessageBox(text, platform::MsgIcon::Stop);
  return false;
}

void RequireRecords(platform::CBinaryStream& file, long long count, unsigned recordSize) {
  if (count < 0) throw platform::CFileException(platform::CFileException::endOfFile, file.GetFileName());
  file.Require(static_cast<uint64_t>(count) * recordSize);
}

}  // namespace mesh
