// Writing binary STL: header, counts and triangles gathered in large blocks.
#include <algorithm>
#include <bit>
#include <cstring>

#include "mesh/StlTriangleList.h"
#include "platform/BinaryStream.h"

namespace {

// Bytes gathered before they go to the stream.
constexpr size_t kBlockSize = size_t{4} << 20;

uint8_t* PutUInt32(uint8_t* p, uint32_t v) {
  if constexpr (std::endian::native == std::endian::little) {
    std::memcpy(p, &v, 4);
  } else {
    p[0] = static_cast<uint8_t>(v);
    p[1] = static_cast<uint8_t>(v >> 8);
    p[2] = static_cast<uint8_t>(v >> 16);
    p[3] = static_cast<uint8_t>(v >> 24);
  }
  return p + 4;
}

// A zero is written as +0.0 whatever its sign (or the sign of a value too small for a float), so
// corners that meet compare equal bit for bit in any reader.
uint8_t* PutFloat(uint8_t* p, double v) {
  float f = static_cast<float>(v);
  if (f == 0.0f) f = 0.0f;
  return PutUInt32(p, std::bit_cast<uint32_t>(f));
}

}  // namespace

uint8_t* CStlBinaryWriter::Reserve(size_t bytes) {
  if (m_used + bytes > kBlockSize) Flush();
  if (!m_block) m_block.reset(new uint8_t[kBlockSize]);
  uint8_t* at = m_block.get() + m_used;
  m_used += bytes;
  return at;
}

void CStlBinaryWriter::WriteHeader() { std::memset(Reserve(80), ' ', 80); }

void CStlBinaryWriter::WriteCount(uint32_t count) { PutUInt32(Reserve(4), count); }

void CStlBinaryWriter::WriteTriangles(const CTriangleArray& triangles) {
  const size_t count = static_cast<size_t>(triangles.GetSize());
  size_t done = 0;
  while (done < count) {
    if (m_used + 50 > kBlockSize) Flush();
    // As many triangles as the block still holds.
    const size_t fit = std::min(count - done, (kBlockSize - m_used) / 50);
    uint8_t* p = Reserve(50 * fit);
    for (size_t i = done; i < done + fit; ++i) {
      const CTriangle3D& t = triangles[static_cast<int>(i)];
      CPoint3D normal;
      Cross3D(normal, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
      Normalize3D(normal);
      p = PutFloat(p, normal.x);
      p = PutFloat(p, normal.y);
      p = PutFloat(p, normal.z);
      for (const CPointXYZ& v : t.vertex) {
        p = PutFloat(p, v.x);
        p = PutFloat(p, v.y);
        p = PutFloat(p, v.z);
      }
      *p++ = 0;
      *p++ = 0;
    }
    done += fit;
  }
}

void CStlBinaryWriter::Flush() {
  if (m_used != 0) m_file.Write(m_block.get(), m_used);
  m_used = 0;
}

void CStlTriangleList::WriteBinary(CStlBinaryWriter& writer) const {
  writer.WriteCount(static_cast<uint32_t>(triangles.GetSize()));
  writer.WriteTriangles(triangles);
}
