// Helpers of the dimension tests: the stored record of an entity in file and undo form, read
// back and written again, and the points of a dash list.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/ShapeRecord.h"
#include "platform/BinaryStream.h"

// Writes the entity in file and in undo form, reads each back, checks the reader consumed the
// whole record and that writing the copy gives the same bytes; the copy read from the file form
// goes to *read. Returns the file form.
inline std::vector<uint8_t> ExpectStreamRoundTrip(const CCadEntity& e, CCadEntity* read = nullptr) {
  std::vector<uint8_t> fileForm;
  for (const bool undo : {false, true}) {
    std::vector<uint8_t> first;
    if (undo) {
      CMioMemFile f;
      e.Write(f);
      first = f.GetData();
    } else {
      platform::CMemoryFile f;
      e.Write(f);
      first = f.GetData();
      fileForm = first;
    }
    CMioMemFile mem(first);
    platform::CMemoryFile disk(first);
    platform::CBinaryStream& in = undo ? static_cast<platform::CBinaryStream&>(mem) : disk;
    CCadEntity local;
    CCadEntity& r = read && !undo ? *read : local;
    EXPECT_EQ(r.Read(in, kEntityStreamVersion), 1);
    EXPECT_EQ(in.GetPosition(), first.size());
    EXPECT_EQ(r.GetType(), e.GetType());
    std::vector<uint8_t> second;
    if (undo) {
      CMioMemFile f;
      r.Write(f);
      second = f.GetData();
    } else {
      platform::CMemoryFile f;
      r.Write(f);
      second = f.GetData();
    }
    EXPECT_EQ(second, first) << (undo ? "undo form" : "file form");
  }
  return fileForm;
}

// The size of the entity header, the path form of the entity's path and the style record.
inline size_t DimRecordOverhead(const CCadEntity& e) {
  platform::CMemoryFile style;
  e.GetDimStyle()->Write(style, true);
  CPointList vertices;
  e.GetVertices(vertices);
  const size_t path = 16 + 4 + 24 * vertices.GetSize() + 32;
  return 20 + 1 + path + style.GetData().size();
}

inline CPoint2D ShapeStart(const CShapeRecordList& list, int i) {
  const CShapeRecord* r = list.GetAt(i);
  return CPoint2D(list.GetOrigin().x + r->m_x1, list.GetOrigin().y + r->m_y1);
}

inline CPoint2D ShapeEnd(const CShapeRecordList& list, int i) {
  const CShapeRecord* r = list.GetAt(i);
  return CPoint2D(list.GetOrigin().x + r->m_x2, list.GetOrigin().y + r->m_y2);
}
