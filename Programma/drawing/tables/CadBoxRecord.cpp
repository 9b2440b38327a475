// The CAD and CAM document setting records and their stream forms.
#include "drawing/tables/CadBoxRecord.h"

#include <string>

#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "shell/VersionTag.h"

namespace {

// Stores the two setting records as a version tag followed by untagged numbers. Nothing in the
// stream names a field, so each Write and its Read must keep the same fields in the same order.
// Both Reads collect the values first and change the record only at the end, so an exception half
// way leaves the old settings in place.
constexpr std::string_view kBoxTag = "v1.01";
// Box records of this tag and older carry no tolerance.
constexpr std::string_view kBoxTagNoTolerance = "v1.00";
constexpr std::string_view kSizeTag = "v1.00";

}  // namespace

CCadBoxRecord::CCadBoxRecord() : m_dTolerance(g_dDrawingTolerance) {}

bool CCadBoxRecord::Write(platform::CBinaryStream& file) const {
  WriteVersionTag(file, kBoxTag);
  platform::WriteDouble(file, m_point.x);
  platform::WriteDouble(file, m_point.y);
  platform::WriteDouble(file, m_dTolerance);
  return true;
}

platform::EReadStatus CCadBoxRecord::Read(platform::CBinaryStream& file) {
  std::string tag;
  if (!ReadVersionTag(file, kBoxTag, kIdsTableNewerVersion, &tag)) return platform::EReadStatus::reported;
  const double x = platform::ReadDouble(file);
  const double y = platform::ReadDouble(file);
  double tolerance = g_dDrawingTolerance;
  // The tags are compared as text: "v1.01" is greater than "v1.00", so its tolerance is read,
  // while for "v1.00" the compare gives 0 and nothing more is taken from the stream.
  if (tag.compare(kBoxTagNoTolerance) > 0) tolerance = platform::ReadDouble(file);
  m_point.x = x;
  m_point.y = y;
  m_dTolerance = tolerance;
  return platform::EReadStatus::ok;
}

CCadSizeRecord::CCadSizeRecord() : m_dTolerance(g_dDrawingTolerance) {}

bool CCadSizeRecord::Write(platform::CBinaryStream& file) const {
  using namespace platform;
  WriteVersionTag(file, kSizeTag);
  for (double v : {m_point.x, m_point.y, m_dWidth, m_dHeight, m_dThickness}) WriteDouble(file, v);
  WriteInt32(file, m_nOrigin);
  WriteDouble(file, m_dTolerance);
  return true;
}

platform::EReadStatus CCadSizeRecord::Read(platform::CBinaryStream& file) {
  using namespace platform;
  if (!ReadVersionTag(file, kSizeTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  // Starting from a copy keeps whatever m_point holds besides x and y when the record is assigned
  // back.
  CCadSizeRecord read(*this);
  for (double* v : {&read.m_point.x, &read.m_point.y, &read.m_dWidth, &read.m_dHeight, &read.m_dThickness})
    *v = ReadDouble(file);
  read.m_nOrigin = ReadInt32(file);
  read.m_dTolerance = ReadDouble(file);
  *this = read;
  return EReadStatus::ok;
}
