// Little-endian byte strings written by hand, to check the tables' streams byte for byte.
#pragma once

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "platform/BinaryStream.h"

namespace tablestest {

class Bytes {
 public:
  Bytes& u8(uint8_t v) { return Raw(&v, 1); }
  Bytes& u32(uint32_t v) { return Raw(&v, 4); }
  Bytes& i32(int32_t v) { return Raw(&v, 4); }
  Bytes& i16(int16_t v) { return Raw(&v, 2); }
  Bytes& f64(double v) { return Raw(&v, 8); }
  Bytes& f32(float v) { return Raw(&v, 4); }
  // A length-prefixed ASCII string.
  Bytes& str(const std::string& s) {
    u32(static_cast<uint32_t>(s.size()));
    return Raw(s.data(), s.size());
  }
  const std::vector<uint8_t>& data() const { return m_data; }
  // A memory file over the bytes, named like a file on disk for the messages.
  platform::CMemoryFile File(const std::string& name = "/drawings/plan.ts1") const {
    platform::CMemoryFile file(m_data);
    file.SetFileName(name);
    return file;
  }

 private:
  // The tests run on little-endian machines only, as the program's files are little-endian.
  Bytes& Raw(const void* p, size_t n) {
    const auto* b = static_cast<const uint8_t*>(p);
    m_data.insert(m_data.end(), b, b + n);
    return *this;
  }
  std::vector<uint8_t> m_data;
};

// The bytes a record or table writes through its Write(file).
std::vector<uint8_t> Written(const auto& record) {
  platform::CMemoryFile file;
  record.Write(file);
  return file.GetData();
}

// Replaces the first image of the marker in the bytes with the value's (hostile values put into
// a file written whole); false when the marker is not there.
template <class T>
bool ReplaceFirst(std::vector<uint8_t>& bytes, T marker, T value) {
  uint8_t from[sizeof(T)], to[sizeof(T)];
  std::memcpy(from, &marker, sizeof(T));
  std::memcpy(to, &value, sizeof(T));
  for (size_t i = 0; i + sizeof(T) <= bytes.size(); ++i) {
    if (std::memcmp(&bytes[i], from, sizeof(T)) != 0) continue;
    std::memcpy(&bytes[i], to, sizeof(T));
    return true;
  }
  return false;
}

}  // namespace tablestest
