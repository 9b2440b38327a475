// Version tags of binary records.
#include "shell/VersionTag.h"

#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/FileUtils.h"

// The std::string copy is needed because the tag arrives as a view, which need not be
// null-terminated.
void WriteVersionTag(platform::CBinaryStream& file, std::string_view tag) {
  WriteStringToFile(file, std::string(tag));
}

void ShowNewerVersion(const platform::CBinaryStream& file, unsigned messageId) {
  platform::MessageBox(platform::FormatWithPath(messageId, file.GetFileName()), platform::MsgIcon::Stop);
}

// With the default own tag v1.00, a stored v1.01 is refused while v0.99 or an empty tag passes.
// The order is textual, so v9.00 ranks above v10.00.
bool ReadVersionTag(platform::CBinaryStream& file, std::string_view ownTag, unsigned messageId,
                    std::string* stored) {
  std::string tag = ReadStringFromFile(file);
  // std::string compares like memcmp, that is byte-wise on unsigned characters.
  const bool accepted = std::string(ownTag).compare(tag) >= 0;
  // Moved out only after the comparison, which still needs the text.
  if (stored) *stored = std::move(tag);
  if (accepted) return true;
  ShowNewerVersion(file, messageId);
  return false;
}
