// The raster background's document block; image loading and drawing are not carried yet.
#include "documents/RasterBackground.h"

#include <algorithm>
#include <vector>

#include "platform/BinaryStream.h"

using namespace platform;

namespace {

constexpr uint32_t kCopyChunk = 100000;

}  // namespace

CRasterBackground::CRasterBackground() = default;
CRasterBackground::~CRasterBackground() = default;

bool CRasterBackground::HasImage() const { return false; }

int CRasterBackground::LoadRaster(bool, CRBKCurves&, CExtents2D&) { return 0; }

int CRasterBackground::LoadRasterScaled(double, CRBKCurves&, CExtents2D&) { return 0; }

void CRasterBackground::ClearRaster(CRBKCurves*) {
  m_strRasterFile.clear();
  m_rcRaster.Clear();
  m_crTint = 0;
}

void CRasterBackground::DrawRasterBackground(CRenderContext&, int) {}

int CRasterBackground::WriteBlock(CBinaryStream& file) {
  // Without a loaded image nothing but the absent mark is stored.
  WriteUInt32(file, 0);
  return 1;
}

int CRasterBackground::ReadBlock(CBinaryStream& file, const std::string& tempPath) {
  if (ReadUInt32(file) == 0) return 1;
  m_rcRaster.Read(file);
  m_crTint = ReadUInt32(file);
  const uint32_t length = ReadUInt32(file);
  // A stream that ends inside the image: nothing is copied and the read fails.
  file.Require(length);
  CDiskFile out;
  if (tempPath.empty() || !out.Open(tempPath, CDiskFile::modeWrite)) {
    // The image cannot be kept: skip its bytes so that the following blocks read from their place.
    m_strRasterFile.clear();
    file.Seek(file.GetPosition() + length);
    return 1;
  }
  std::vector<uint8_t> chunk(std::min(length, kCopyChunk));
  try {
    for (uint32_t left = length; left > 0;) {
      const uint32_t n = std::min(left, kCopyChunk);
      file.ReadExact(chunk.data(), n);
      out.Write(chunk.data(), n);
      left -= n;
    }
    out.Close();
  } catch (const CFileException&) {
    out.Abort();
    m_strRasterFile.clear();
    throw;
  }
  m_strRasterFile = tempPath;
  return 1;
}
