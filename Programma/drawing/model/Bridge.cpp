// Bridges of the CAM data: the record, the list and their stream form.
#include "drawing/model/Bridge.h"

#include <algorithm>
#include <cmath>

#include "drawing/model/CadEntity.h"
#include "drawing/model/Extents2D.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/Transform2D.h"
#include "platform/BinaryStream.h"
#include "platform/UserMessages.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

// The smallest bridge block: an empty tag, position, length and island index; an undo memory file
// adds owner height and owner id.
constexpr uint64_t kBridgeMinSize = 4 + 16 + 8 + 4;
// A bridge therefore takes at least 4 + 16 + 8 + 4 = 32 bytes in a drawing file and 32 + 12 = 44
// bytes in an undo memory file.
constexpr uint64_t kBridgeUndoExtra = 8 + 4;

// The nearest-bridge search starts from this distance: a bridge this far or farther is never found.
constexpr double kFarAway = 99999.0;

}  // namespace

// The remaining fields keep their defaults, so a new bridge is unselected, unplaced and without an
// owner.
CBridge::CBridge(CPoint2D position, double length, int32_t island)
    : m_ptPosition(position), m_dLength(length), m_nIsland(island) {}

// The field order is the stream format and must stay in step with Read. Selection, placement and
// the toolpath working data are not stored.
int CBridge::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteDouble(file, m_ptPosition.x);
  WriteDouble(file, m_ptPosition.y);
  WriteDouble(file, m_dLength);
  WriteInt32(file, m_nIsland);
  // Read and the size check in CBridgeArray::Read make the same test. If one of them decided
  // otherwise, everything after this bridge would be read out of step.
  if (CarriesDeletedStamp(file)) {
    WriteDouble(file, m_dOwnerHeight);
    WriteInt32(file, m_nOwnerId);
  }
  return 1;
}

// A refused tag returns before any field is assigned, so the bridge keeps its previous values.
int CBridge::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return 0;
  // A position or length that is not a number would poison every distance taken from it.
  const CFiniteValuesScope finite(file);
  m_ptPosition.x = ReadDouble(file);
  m_ptPosition.y = ReadDouble(file);
  m_dLength = ReadDouble(file);
  m_nIsland = ReadInt32(file);
  // The finite-values scope is still open here, so the owner height is checked like the position
  // and the length.
  if (CarriesDeletedStamp(file)) {
    m_dOwnerHeight = ReadDouble(file);
    m_nOwnerId = ReadInt32(file);
  }
  return 1;
}

// The list keeps ownership. Each bridge is its own heap object, so the pointer survives later
// appends and ends with the bridge's removal.
CBridge* CBridgeArray::GetAt(int index) const {
  return index >= 0 && index < GetSize() ? m_bridges[static_cast<size_t>(index)].get() : nullptr;
}

// Unlike Add and AddCopy this leaves the list height alone. Read relies on it to append a bridge
// and then fill it from the stream.
CBridge* CBridgeArray::AddNew() {
  m_bridges.push_back(std::make_unique<CBridge>());
  return m_bridges.back().get();
}

// There is one height for the whole list, so the last call decides it for the bridges added
// earlier too.
int CBridgeArray::Add(CPoint2D position, double length, double height, int32_t island) {
  m_dHeight = height;
  m_bridges.push_back(std::make_unique<CBridge>(position, length, island));
  return GetSize() - 1;
}

// The height comes from the bridge's owner height, which is 0.0 until the bridge is pooled or read
// from an undo memory file.
int CBridgeArray::AddCopy(const CBridge& bridge) {
  m_dHeight = bridge.m_dOwnerHeight;
  m_bridges.push_back(std::make_unique<CBridge>(bridge));
  return GetSize() - 1;
}

void CBridgeArray::Copy(const CBridgeArray& other, bool append) {
  // Copying a list onto itself would otherwise clear the source first, or append to the vector
  // while the loop walks it.
  if (&other == this) return;
  if (!append) RemoveAll();
  for (const auto& bridge : other.m_bridges) m_bridges.push_back(std::make_unique<CBridge>(*bridge));
  // The height is taken over even when appending, and even when the other list is empty.
  m_dHeight = other.m_dHeight;
}

void CBridgeArray::AppendPooled(CBridgeArray& other, int32_t ownerId) {
  for (const auto& bridge : other.m_bridges) {
    // The stamps go into the source bridges themselves, which is why the other list is not const.
    // They must be set before AddCopy, which copies them and takes this list's height from the
    // owner height. An empty source leaves this list's height unchanged, unlike Copy.
    bridge->m_nOwnerId = ownerId;
    bridge->m_dOwnerHeight = other.m_dHeight;
    AddCopy(*bridge);
  }
}

// Later bridges move down by one index, so a caller removing several by index should go from the
// highest to the lowest.
void CBridgeArray::RemoveAt(int index) {
  if (index < 0 || index >= GetSize()) return;
  m_bridges.erase(m_bridges.begin() + index);
}

void CBridgeArray::RemoveAll() { m_bridges.clear(); }

int CBridgeArray::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteInt32(file, GetSize());
  for (const auto& bridge : m_bridges) bridge->Write(file);
  WriteDouble(file, m_dHeight);
  return 1;
}

int CBridgeArray::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return 0;
  const int32_t count = ReadInt32(file);
  // In a drawing file ten bridges need 10 * 32 + 8 = 328 bytes still unread, in an undo memory
  // file 10 * 44 + 8 = 448. The final 8 bytes are the list height stored after the bridges.
  const uint64_t each = kBridgeMinSize + (CarriesDeletedStamp(file) ? kBridgeUndoExtra : 0);
  // A count the bytes left cannot hold is refused before anything is allocated.
  if (count < 0 || static_cast<uint64_t>(count) * each + 8 > file.Remaining())
    throw CFileException(CFileException::invalidFile, file.GetFileName());
  // The old bridges go only after the tag and the count were accepted. A bridge refused later ends
  // the read with the list partly filled and the old height still in place.
  RemoveAll();
  for (int32_t i = 0; i < count; ++i)
    if (!AddNew()->Read(file)) return 0;
  const CFiniteValuesScope finite(file);
  m_dHeight = ReadDouble(file);
  return 1;
}

void CBridgeArray::SelectAll(bool select) {
  for (const auto& bridge : m_bridges) bridge->m_bSelected = select ? 1 : 0;
}

int CBridgeArray::GetSelectedCount() const {
  return static_cast<int>(std::count_if(m_bridges.begin(), m_bridges.end(),
                                        [](const auto& bridge) { return bridge->m_bSelected != 0; }));
}

void CBridgeArray::SelectInWindow(CPoint2D corner1, CPoint2D corner2) {
  CExtents2D window;
  window.SetFromPoints(corner1, corner2);
  for (const auto& bridge : m_bridges)
    if (window.ContainsPoint(bridge->m_ptPosition.x, bridge->m_ptPosition.y)) bridge->m_bSelected = 1;
}

int CBridgeArray::FindNearest(CPoint2D point, double maxDistance, bool select) {
  double best = kFarAway;
  int found = -1;
  for (int i = 0; i < GetSize(); ++i) {
    const CPoint2D& p = m_bridges[static_cast<size_t>(i)]->m_ptPosition;
    const double distance = std::hypot(point.x - p.x, point.y - p.y);
    if (distance < best) {
      best = distance;
      found = i;
    }
  }
  // A maximum of zero or less sets no limit beyond kFarAway. With a maximum of 2.0, a nearest
  // bridge at 3.0 gives -1 before any selection changes, while one at exactly 2.0 is accepted.
  if (maxDistance > 0.0 && best > maxDistance) return -1;
  if (found >= 0 && select) {
    CBridge& bridge = *m_bridges[static_cast<size_t>(found)];
    // Only the found bridge changes; the selection of the others is kept with or without Shift.
    bridge.m_bSelected = IsShiftDown() ? (bridge.m_bSelected == 1 ? 0 : 1) : 1;
  }
  return found;
}

void CBridgeArray::Move(double dx, double dy) {
  for (const auto& bridge : m_bridges) {
    bridge->m_ptPosition.x += dx;
    bridge->m_ptPosition.y += dy;
    // The projection, curve id, span and parameter still belong to the old position; the cleared
    // flag marks them as out of date.
    bridge->m_bPlaced = 0;
  }
}

void CBridgeArray::Rotate(CPoint2D centre, double angle) {
  for (const auto& bridge : m_bridges) {
    RotatePointAbout(centre, angle, &bridge->m_ptPosition);
    bridge->m_bPlaced = 0;
  }
}

void CBridgeArray::Scale(CPoint2D base, double factor) {
  for (const auto& bridge : m_bridges) {
    ScalePointAbout(base, factor, &bridge->m_ptPosition);
    bridge->m_bPlaced = 0;
  }
}

// With p1 equal to p2 the positions stay as they are, but the placed flags are cleared all the
// same.
void CBridgeArray::Mirror(CPoint2D p1, CPoint2D p2) {
  for (const auto& bridge : m_bridges) {
    MirrorPointAbout(p1, p2, &bridge->m_ptPosition);
    bridge->m_bPlaced = 0;
  }
}

void CBridgeArray::Transform(const CTransform2D& t) {
  for (const auto& bridge : m_bridges) {
    t.TransformPoint(&bridge->m_ptPosition);
    bridge->m_bPlaced = 0;
  }
}

void CBridgeArray::ClearPlacement() {
  for (const auto& bridge : m_bridges) bridge->m_bPlaced = bridge->m_bConsumed = 0;
}

// The placed flags stay set, so the bridges keep their places on the curves and can be consumed
// again.
void CBridgeArray::ClearConsumed() {
  for (const auto& bridge : m_bridges) bridge->m_bConsumed = 0;
}
