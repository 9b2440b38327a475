// Writing binary STL: header, counts and triangles gathered in large blocks.
#include <algorithm>
#include <bit>

#include "mesh/StlTriangleList.h"
#include "platform/BinaryStream.h"

namespace {

// Bytes gathered before they go to the stream.
constexpr size_t kBlockSize = size_t{4} << 20;

uint8_t* PutUInt32(uint8_t* p, uint32_t v) {
  p[0] = static_cast<uint8_t>(v);
  p[1] = static_cast<uint8_t>(v >> 8);
  p[2] = static_cast<uint8_t>(v >> 16);
  p[3] = static_cast<uint8_t>(v >> 24);
  return p + 4;
}

uint8_t* PutFloat(uint8_t* p, double v) { return PutUInt32(p, std::bit_cast<uint32_t>(static_cast<float>(v))); }

}  // namespace

void CStlBinaryWriter::Reserve(size_t bytes) {
  if (m_buffer.size() + bytes > kBlockSize) Flush();
  if (m_buffer.capacity() < kBlockSize) m_buffer.reserve(kBlockSize);
}

void CStlBinaryWriter::WriteHeader() {
  Reserve(80);
  m_buffer.insert(m_buffer.end(), 80, static_cast<uint8_t>(' '));
}

void CStlBinaryWriter::WriteCount(uint32_t count) {
  Reserve(4);
  const size_t at = m_buffer.size();
  m_buffer.resize(at + 4);
  PutUInt32(m_buffer.data() + at, count);
}

void CStlBinaryWriter::WriteTriangles(const CTriangleArray& triangles) {
  const size_t count = static_cast<size_t>(triangles.GetSize());
  size_t done = 0;
  while (done < count) {
    Reserve(50);
    // As many triangles as the block still holds, in one resize.
    const size_t fit = std::min(count - done, (kBlockSize - m_buffer.size()) / 50);
    const size_t at = m_buffer.size();
    m_buffer.resize(at + 50 * fit);
    uint8_t* p = m_buffer.data() + at;
    for (size_t i = done; i < done + fit; ++i) {
      const CTriangle3D& t = triangles[static_cast<int>(i)];
      CPoint3D normal;
      Cross3D(normal, t.vertex[1] - t.vertex[0], t.vertex[2] - t.vertex[0]);
      Normalize3D(normal);
      p = PutFloat(p, normal.x);
      p = PutFloat(p, normal.y);
      p = PutFloat(p, normal.z);
      for (const CPoint3D& v : t.vertex) {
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
  if (!m_buffer.empty()) m_file.Write(m_buffer.data(), m_buffer.size());
  m_buffer.clear();
}

void CStlTriangleList::WriteBinary(CStlBinaryWriter& writer) const {
  writer.WriteCount(static_cast<uint32_t>(triangles.GetSize()));
  writer.WriteTriangles(triangles);
}
