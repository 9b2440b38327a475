// CTextStyleTable: the text styles of a drawing, and of the process-wide library loaded from
// the text style folder. It always holds a style named "Standard".
#pragma once

#include <string>

#include "drawing/model/NamedRecordTable.h"
#include "drawing/model/TextStyle.h"

class CTextStyleTable : public CNamedRecordTable<CTextStyle> {
 public:
  // Holds "Standard".
  CTextStyleTable() { EnsureStandard(); }

  // Appends a default style named "Standard" unless one is present (in any case).
  void EnsureStandard();

  // Table stream: tag, count and every style with its name. File errors propagate as
  // CFileException.
  bool Write(platform::CBinaryStream& file) const;
  // Replaces the table by a stored one, clashing names made unique, then ensures "Standard". A
  // newer table tag shows the newer-version message and gives reported. A refused record leaves
  // the rest of the stream unreadable, so the read stops there with its status (the styles read
  // before stay). File errors propagate as CFileException.
  platform::EReadStatus Read(platform::CBinaryStream& file);
  // Replaces the table by the ".tst" files of folder in name order (files that fail are
  // skipped), then ensures "Standard". False, table unchanged, when the folder does not exist.
  bool LoadFolder(const std::string& folder);
};
