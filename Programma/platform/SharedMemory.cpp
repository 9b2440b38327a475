// Shared memory blocks over QSharedMemory, scoped to the user.
#include "platform/SharedMemory.h"

#include <QSharedMemory>

#include <cstring>
#include <unistd.h>

namespace platform {

std::string UserSharedMemoryKey(const std::string& name) {
  return name + "." + std::to_string(static_cast<unsigned long>(getuid()));
}

std::optional<std::string> ReadSharedMemoryText(const std::string& name) {
  QSharedMemory block(QString::fromStdString(UserSharedMemoryKey(name)));
  if (!block.attach(QSharedMemory::ReadOnly)) return std::nullopt;
  std::string text;
  if (block.lock()) {
    const char* data = static_cast<const char*>(block.constData());
    const size_t size = block.size() > 0 ? static_cast<size_t>(block.size()) : 0;
    const void* zero = data ? std::memchr(data, 0, size) : nullptr;
    const size_t length = zero ? static_cast<size_t>(static_cast<const char*>(zero) - data) : size;
    if (data) text.assign(data, length);
    block.unlock();
  }
  block.detach();
  return text;
}

}  // namespace platform
