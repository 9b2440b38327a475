/*
 * Checks a named lock that one holder at a time can have, and the reading of text from a shared
 * memory block. The lock test points XDG_RUNTIME_DIR at a scratch folder before the first Acquire
 * and restores it at the end. The memory test keeps each block's owner alive while it reads.
 */
#include <gtest/gtest.h>

#include <QSharedMemory>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "platform/InstanceLock.h"
#include "platform/SharedMemory.h"
#include "support/TestSupport.h"

using testsupport::ScratchFolder;

TEST(InstanceLock, SecondHolderIsRefusedUntilTheFirstReleases) {
  ScratchFolder dir;
  const char* old = std::getenv("XDG_RUNTIME_DIR");
  // Copied before setenv, which may invalidate the pointer that getenv returned.
  const std::string saved = old ? old : "";
  // The runtime folder must be private to the user, or the system chooses another.
  std::filesystem::permissions(dir.Path(), std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::replace);
  setenv("XDG_RUNTIME_DIR", dir.Path().c_str(), 1);
  {
    platform::InstanceLock first;
    platform::InstanceLock second;
    ASSERT_TRUE(first.Acquire("quorvelMoldTest"));
    EXPECT_TRUE(testsupport::Exists(dir.File("quorvelMoldTest")));
    EXPECT_FALSE(second.Acquire("quorvelMoldTest"));
    EXPECT_TRUE(first.IsHeld());
    // Another name is free while the first is held, so the refusal above concerns the name.
    EXPECT_TRUE(second.Acquire("otherName"));
    first.Release();
    EXPECT_TRUE(second.Acquire("quorvelMoldTest"));
  }
  if (old)
    setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
  else
    unsetenv("XDG_RUNTIME_DIR");
}

namespace {
// A block as a sibling program makes it, holding `bytes`.
std::unique_ptr<QSharedMemory> MakeBlock(const std::string& name, const char* bytes, int size) {
  auto block = std::make_unique<QSharedMemory>(QString::fromStdString(platform::UserSharedMemoryKey(name)));
  if (!block->create(size)) return nullptr;
  block->lock();
  std::memcpy(block->data(), bytes, static_cast<size_t>(size));
  block->unlock();
  return block;
}
}  // namespace

TEST(SharedMemory, TextIsReadUpToItsZeroAndNeverPastTheBlock) {
  EXPECT_FALSE(platform::ReadSharedMemoryText("QmNoSuchBlock").has_value());
  {
    // 19 characters of path, the zero, "junk" and the literal's own zero make 25 bytes.
    auto block = MakeBlock("QmHandOverTest", "/home/u/Drawing.ts1\0junk", 25);
    ASSERT_TRUE(block);
    EXPECT_EQ(platform::ReadSharedMemoryText("QmHandOverTest"), "/home/u/Drawing.ts1");
  }
  {
    // No terminating zero: the whole block and nothing more.
    auto block = MakeBlock("QmHandOverTest2", "ABCDEFGH", 8);
    ASSERT_TRUE(block);
    std::optional<std::string> text = platform::ReadSharedMemoryText("QmHandOverTest2");
    ASSERT_TRUE(text.has_value());
    // The system may round a block up to whole pages, so only the first 8 characters are certain.
    EXPECT_EQ(text->substr(0, 8), "ABCDEFGH");
    EXPECT_LE(text->size(), static_cast<size_t>(block->size()));
  }
  EXPECT_NE(platform::UserSharedMemoryKey("NomeFileDaAprire"), "NomeFileDaAprire");
}
