// CLayer: the layer record of a drawing's layer table.
#pragma once

#include <cstdint>
#include <string>

#include "platform/ReadStatus.h"

namespace platform {
class CBinaryStream;
}

class CLayer {
 public:
  explicit CLayer(std::string name = std::string()) : m_strName(std::move(name)) {}
  virtual ~CLayer() = default;
  CLayer(const CLayer&) = default;
  CLayer& operator=(const CLayer&) = default;

  // The record: the tag "v1.01", name, On, Add, Lock, Select, Snap, Print, colour, linetype,
  // lineweight, id, description and linetype name. Returns true. File errors propagate as
  // CFileException.
  bool Write(platform::CBinaryStream& file) const;
  // Reads a record written by Write or by the older "v1.00" form (without the linetype name,
  // which becomes empty). A newer tag shows the newer-version message and gives reported with
  // the record unchanged; the fields after it are then unknown. File errors propagate as
  // CFileException and leave the record unchanged.
  platform::EReadStatus Read(platform::CBinaryStream& file);

  bool IsSelectable() const { return m_bOn && m_bSelect; }
  bool IsSnappable() const { return m_bOn && m_bSnap; }
  // Store the flag; a nonzero flag also turns the layer on.
  void SetSelectable(uint32_t flag);
  void SetSnappable(uint32_t flag);

  // Empty for the slot of a removed layer.
  std::string m_strName;
  uint32_t m_bOn = 1;
  uint32_t m_bAdd = 1;
  uint32_t m_bLock = 0;
  uint32_t m_bSelect = 1;
  uint32_t m_bSnap = 1;
  uint32_t m_bPrint = 1;
  // Colour table index.
  uint32_t m_nColor = 7;
  // Linetype table index; -3 the default (solid) linetype.
  int16_t m_nLinetype = -3;
  int16_t m_nLineweight = 0;
  // Unique; ascending with the index for the records the table numbers itself.
  uint32_t m_nId = 0;
  std::string m_strDescription;
  // The name of the drawing file the layer belongs to, filled by the layer-manager data;
  // copied with the record, never stored.
  std::string m_strFileName;
  // The linetype's name, kept to re-resolve the index against another linetype table; the
  // layer-manager data puts the linetype's display name here.
  std::string m_strLinetypeName;
  // Copied with the record, never stored.
  uint32_t m_dwExtra = 0;
  // Entities on the layer, counted by the drawing; copied with the record, never stored.
  int32_t m_nUseCount = 0;
};
