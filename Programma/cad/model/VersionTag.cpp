// Version tags of binary records.
#include "cad/model/VersionTag.h"

#include <string>

#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"

namespace {

constexpr unsigned kIdsNewerVersion = 61450;

}  // namespace

void WriteVersionTag(platform::CBinaryStream& file, std::string_view tag) {
  WriteStringToFile(file, std::string(tag));
}

bool ReadVersionTag(platform::CBinaryStream& file, std::string_view ownTag) {
  const std::string stored = ReadStringFromFile(file);
  // std::string compares like memcmp, that is byte-wise on unsigned characters.
  if (std::string(ownTag).compare(stored) >= 0) return true;
  std::string text = platform::LoadString(kIdsNewerVersion);
  // The path is substituted by hand: a '%' in a file name must not act as a format directive.
  const size_t at = text.find("%s");
  if (at != std::string::npos) text.replace(at, 2, file.GetFileName());
  platform::MessageBox(text, platform::MsgIcon::Stop);
  return false;
}
