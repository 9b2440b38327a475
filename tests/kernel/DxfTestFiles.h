// Helpers of the DXF reader tests: ASCII DXF text turned into binary DXF, and files in a scratch folder.
#pragma once

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "kernel/GkDxf.h"
#include "support/TestSupport.h"

namespace dxftest {

inline const std::string kSentinel("AutoCAD Binary DXF\r\n\x1a\0", 22);

inline bool InRange(int c, int lo, int hi) { return c >= lo && c <= hi; }

inline void PutLE(std::string& out, uint64_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// The binary form of ASCII DXF text (pairs of lines, "\n" ends): group codes of one byte with 255 escaping
// 16-bit codes (codeWidth 1), or 16-bit codes (codeWidth 2); values by the widths binary files use.
inline std::string ToBinary(const std::string& ascii, int codeWidth) {
  std::string out = kSentinel;
  std::istringstream in(ascii);
  std::string codeLine, value;
  while (std::getline(in, codeLine) && std::getline(in, value)) {
    const int c = std::stoi(codeLine);
    if (codeWidth == 2)
      PutLE(out, c, 2);
    else if (c < 255)
      PutLE(out, c, 1);
    else {
      out.push_back('\xFF');
      PutLE(out, c, 2);
    }
    if (InRange(c, 10, 59) || InRange(c, 1010, 1059)) {
      const double d = std::stod(value);
      uint64_t bits;
      std::memcpy(&bits, &d, 8);
      PutLE(out, bits, 8);
    } else if (InRange(c, 60, 79) || InRange(c, 370, 389) || InRange(c, 1060, 1070)) {
      PutLE(out, static_cast<uint16_t>(std::stoi(value)), 2);
    } else if (InRange(c, 90, 99) || c == 1071) {
      PutLE(out, static_cast<uint32_t>(std::stol(value)), 4);
    } else {
      out += value;
      out.push_back('\0');
    }
  }
  return out;
}

inline std::string ReadFile(const std::string& path) {
  const std::vector<uint8_t> b = testsupport::ReadBytes(path);
  return std::string(b.begin(), b.end());
}

inline void WriteFile(const std::string& path, const std::string& bytes) {
  testsupport::WriteBytes(path, std::vector<uint8_t>(bytes.begin(), bytes.end()));
}

// Open file descriptors of the process, to see that a reader leaves none open.
inline int OpenFileCount() {
  int n = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) ++n;
  return n;
}

}  // namespace dxftest
