// Named memory blocks shared with sibling programs of the same user (the original's file mappings).
#pragma once

#include <optional>
#include <string>

namespace platform {

// The key under which a block named `name` lives: the name scoped to the current user, so that
// another user's block of the same name is never opened. Blocks are created readable and writable
// by their owner only.
std::string UserSharedMemoryKey(const std::string& name);

// Reads the zero-terminated text of the user's block `name` (a file path handed over by a sibling
// program). Never reads past the block's size: a block without a terminating zero yields its whole
// content. Nothing when no such block exists or it cannot be attached.
std::optional<std::string> ReadSharedMemoryText(const std::string& name);

}  // namespace platform
