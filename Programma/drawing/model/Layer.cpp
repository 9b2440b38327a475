// CLayer: the layer record and its stream form.
#include "drawing/model/Layer.h"

#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"

namespace {

constexpr std::string_view kLayerTag = "v1.01";
// Records of this tag and older carry no linetype name.
constexpr std::string_view kLayerTagNoLinetypeName = "v1.00";

}  // namespace

bool CLayer::Write(platform::CBinaryStream& file) const {
  using namespace platform;
  WriteVersionTag(file, kLayerTag);
  WriteStringToFile(file, m_strName);
  // The order is part of the format; Read fills the same six flags in the same sequence.
  for (uint32_t flag : {m_bOn, m_bAdd, m_bLock, m_bSelect, m_bSnap, m_bPrint}) WriteUInt32(file, flag);
  WriteUInt32(file, m_nColor);
  WriteInt16(file, m_nLinetype);
  WriteInt16(file, m_nLineweight);
  WriteUInt32(file, m_nId);
  WriteStringToFile(file, m_strDescription);
  WriteStringToFile(file, m_strLinetypeName);
  return true;
}

platform::EReadStatus CLayer::Read(platform::CBinaryStream& file) {
  using namespace platform;
  std::string tag;
  if (!ReadVersionTag(file, kLayerTag, kIdsTableNewerVersion, &tag)) return EReadStatus::reported;
  // Read into a copy so that a short file leaves this record as it was.
  CLayer read(*this);
  // The fields that are not stored, such as the file name and use count, keep their values because
  // the copy started from this record.
  read.m_strName = ReadStringFromFile(file);
  for (uint32_t* flag :
       {&read.m_bOn, &read.m_bAdd, &read.m_bLock, &read.m_bSelect, &read.m_bSnap, &read.m_bPrint})
    *flag = ReadUInt32(file);
  read.m_nColor = ReadUInt32(file);
  read.m_nLinetype = ReadInt16(file);
  read.m_nLineweight = ReadInt16(file);
  read.m_nId = ReadUInt32(file);
  read.m_strDescription = ReadStringFromFile(file);
  read.m_strLinetypeName.clear();
  // The tags compare as text: "v1.01" sorts after "v1.00", so the name is read; for "v1.00" itself
  // the comparison gives 0 and the name stays empty. Reading it anyway would consume bytes of
  // whatever follows the record.
  if (tag.compare(kLayerTagNoLinetypeName) > 0) read.m_strLinetypeName = ReadStringFromFile(file);
  *this = std::move(read);
  return EReadStatus::ok;
}

// IsSelectable also requires the layer to be on, so setting the flag alone would have no effect on
// a layer that is off. Clearing it leaves m_bOn as it is.
void CLayer::SetSelectable(uint32_t flag) {
  m_bSelect = flag;
  if (flag) m_bOn = 1;
}

void CLayer::SetSnappable(uint32_t flag) {
  m_bSnap = flag;
  if (flag) m_bOn = 1;
}
