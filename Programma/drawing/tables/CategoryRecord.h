// CCategoryRecord: one entity category of the category definition dialog, an id range with the
// layer name, layer states, colour, linetype, lineweight and source file its entities take.
#pragma once

#include <string>

struct CCategoryRecord {
  int m_nInitialId = 0;
  int m_nFinalId = 0;
  std::string m_strLayerName;
  // -1 unset, 0 off, 1 on.
  int m_nOn = -1;
  int m_nAdd = -1;
  int m_nLock = -1;
  int m_nSelect = -1;
  int m_nSnap = -1;
  int m_nPrint = -1;
  // Colour table index, -1 none.
  int m_nColor = -1;
  std::string m_strLinetype;
  // Hundredths of a millimetre, -1 none.
  int m_nLineweight = -1;
  std::string m_strFileName;
  // -1 none, 0 the current drawing, 1 an external reference, 2 another file.
  int m_nFileType = -1;
};
