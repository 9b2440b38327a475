// Shared memory blocks over QSharedMemory, scoped to the user.
#include "platform/SharedMemory.h"

#include <QSharedMemory>

#include <unistd.h>
#include <cstring>
#include <limits>

namespace platform {

std::string UserSharedMemoryKey(const std::string& name) {
  // The numeric user id is the suffix: "Demo" for user 1000 becomes "Demo.1000".
  return name + "." + std::to_string(static_cast<unsigned long>(getuid()));
}

std::optional<std::string> ReadSharedMemoryText(const std::string& name) {
  QSharedMemory block(QString::fromStdString(UserSharedMemoryKey(name)));
  if (!block.attach(QSharedMemory::ReadOnly)) return std::nullopt;
  std::string text;
  // If the lock fails, the result is an empty string rather than nothing, since the block does
  // exist.
  if (block.lock()) {
    const char* data = static_cast<const char*>(block.constData());
    const size_t size = block.size() > 0 ? static_cast<size_t>(block.size()) : 0;
    // The search is bounded by the block's size, because another program wrote the content and may
    // have left out the zero.
    const void* zero = data ? std::memchr(data, 0, size) : nullptr;
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : size;
    if (data) text.assign(data, length);
    block.unlock();
  }
  block.detach();
  return text;
}

std::optional<std::vector<uint8_t>> ReadSharedMemoryData(const std::string& name) {
  QSharedMemory block(QString::fromStdString(UserSharedMemoryKey(name)));
  if (!block.attach(QSharedMemory::ReadOnly)) return std::nullopt;
  std::optional<std::vector<uint8_t>> data;
  if (block.lock()) {
    const auto* bytes = static_cast<const uint8_t*>(block.constData());
    const size_t size = block.size() > 0 ? static_cast<size_t>(block.size()) : 0;
    if (bytes && size >= 4) {
      // Putting the count together byte by byte makes it independent of the machine's byte order
      // and of alignment.
      const uint32_t count = static_cast<uint32_t>(bytes[0]) | static_cast<uint32_t>(bytes[1]) << 8 |
                             static_cast<uint32_t>(bytes[2]) << 16 | static_cast<uint32_t>(bytes[3]) << 24;
      // The count includes its own four bytes: 10 copies 6 bytes, and 4 gives an empty vector,
      // which is distinct from nothing. The copy is made before the unlock, while the writer is
      // kept out.
      if (count >= 4 && count <= size) data.emplace(bytes + 4, bytes + count);
    }
    block.unlock();
  }
  block.detach();
  return data;
}

struct SharedBlock::Impl {
  explicit Impl(const QString& key) : memory(key) {}
  QSharedMemory memory;
};

SharedBlock::SharedBlock(std::unique_ptr<Impl> impl) : m_pImpl(std::move(impl)) {}

SharedBlock::~SharedBlock() { m_pImpl->memory.detach(); }

std::unique_ptr<SharedBlock> SharedBlock::Create(const std::string& name, size_t size, ECreate* result) {
  auto impl = std::make_unique<Impl>(QString::fromStdString(UserSharedMemoryKey(name)));
  ECreate outcome = ECreate::failed;
  std::unique_ptr<SharedBlock> block;
  // Zero is refused, and so is a size that would turn negative in Qt's signed size type.
  if (size > 0 && size <= static_cast<size_t>(std::numeric_limits<qsizetype>::max())) {
    if (impl->memory.create(static_cast<qsizetype>(size), QSharedMemory::ReadWrite)) {
      std::memset(impl->memory.data(), 0, size);
      // The constructor is private, so make_unique cannot call it. Ownership of the attached
      // memory moves into the object; impl is null from here on.
      block.reset(new SharedBlock(std::move(impl)));
      outcome = ECreate::created;
    } else if (impl->memory.error() == QSharedMemory::AlreadyExists) {
      outcome = ECreate::exists;
    }
  }
  // The caller may pass null when the reason does not matter.
  if (result) *result = outcome;
  return block;
}

uint8_t* SharedBlock::Data() { return static_cast<uint8_t*>(m_pImpl->memory.data()); }

size_t SharedBlock::Size() const {
  return m_pImpl->memory.size() > 0 ? static_cast<size_t>(m_pImpl->memory.size()) : 0;
}

}  // namespace platform
