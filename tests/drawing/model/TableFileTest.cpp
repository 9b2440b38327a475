// Files of binary records: a reader's status through ReadTableFile, and the one message the
// program-facing load shows for it.
#include <gtest/gtest.h>

#include <string>

#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "platform/UserMessages.h"
#include "support/TestSupport.h"

using platform::EReadStatus;

TEST(TableFile, ReadersSayWhyAndTheLoadTellsTheUserOnce) {
  testsupport::ScratchFolder dir;
  const std::string path = dir.File("table.bin");
  testsupport::WriteBytes(path, {1, 2, 3, 4});
  struct Case {
    const char* name;
    StreamReader read;
    EReadStatus status;
    // The messages of the load; a failure nobody was told about shows "Failure on" the file.
    size_t messages;
    bool failureOnFile;
  } cases[] = {
      {"read", [](platform::CBinaryStream&) { return EReadStatus::ok; }, EReadStatus::ok, 0, false},
      {"refused", [](platform::CBinaryStream&) { return EReadStatus::refused; }, EReadStatus::refused, 1,
       true},
      {"non-finite", [](platform::CBinaryStream&) { return EReadStatus::nonFinite; }, EReadStatus::nonFinite,
       1, true},
      {"internal failure", [](platform::CBinaryStream&) { return EReadStatus::internalFailure; },
       EReadStatus::internalFailure, 1, true},
      {"stopped", [](platform::CBinaryStream&) { return EReadStatus::stopped; }, EReadStatus::stopped, 0,
       false},
      {"reported by the reader",
       [](platform::CBinaryStream&) {
         platform::MessageBox("newer", platform::MsgIcon::Stop);
         return EReadStatus::reported;
       },
       EReadStatus::reported, 1, false},
      {"cut short",
       [](platform::CBinaryStream& file) {
         uint8_t bytes[8];
         file.ReadExact(bytes, sizeof bytes);
         return EReadStatus::ok;
       },
       EReadStatus::reported, 1, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    {
      platform::ScopedMessageRecorder rec;
      EXPECT_EQ(ReadTableFile(path, c.read), c.status);
    }
    platform::ScopedMessageRecorder rec;
    EXPECT_EQ(LoadTableFile(path, c.read), c.status == EReadStatus::ok);
    ASSERT_EQ(rec.messages.size(), c.messages);
    if (c.failureOnFile) {
      EXPECT_EQ(rec.messages[0].text.find("Failure on " + path), 0u) << rec.messages[0].text;
    }
  }

  // A file that cannot be opened is reported under the name the caller gives.
  platform::ScopedMessageRecorder rec;
  EXPECT_EQ(ReadTableFile(dir.File("missing.bin"), cases[0].read, "Shown.ts1"), EReadStatus::reported);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text.find("Failure on Shown.ts1"), 0u) << rec.messages[0].text;
}
