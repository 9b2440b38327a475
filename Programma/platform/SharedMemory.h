// Named memory blocks shared with sibling programs of the same user (the original's file mappings).
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {

// The key under which a block named `name` lives: the name scoped to the current user, so that
// another user's block of the same name is never opened. Blocks are created readable and writable
// by their owner only.
std::string UserSharedMemoryKey(const std::string& name);

// Reads the zero-terminated text of the user's block `name` (a file path handed over by a sibling
// program). Never reads past the block's size: a block without a terminating zero yields its whole
// content. Nothing when no such block exists or it cannot be attached.
std::optional<std::string> ReadSharedMemoryText(const std::string& name);

// Reads the data of the user's block `name` in the hand-off layout (a 32-bit little-endian count
// of the meaningful bytes, itself included, then the data). The count is checked against the
// block's size: nothing is read past it, and a count below 4 or beyond the size gives nothing.
std::optional<std::vector<uint8_t>> ReadSharedMemoryData(const std::string& name);

// A block of the user's, created by this program and held while the object lives; the block goes
// when the last program holding it lets go.
class SharedBlock {
 public:
  enum class ECreate { created, exists, failed };
  // A new block `name` of size bytes (zeroed), readable and writable by its owner only; null,
  // with *result exists when another program already holds a block of that name, or failed.
  static std::unique_ptr<SharedBlock> Create(const std::string& name, size_t size, ECreate* result);
  ~SharedBlock();
  SharedBlock(const SharedBlock&) = delete;
  SharedBlock& operator=(const SharedBlock&) = delete;

  uint8_t* Data();
  // The size of the block as attached (at least the size asked for).
  size_t Size() const;

 private:
  struct Impl;
  explicit SharedBlock(std::unique_ptr<Impl> impl);
  std::unique_ptr<Impl> m_pImpl;
};

}  // namespace platform
