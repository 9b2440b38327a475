// Helpers of the drawing document tests: a fixture, a line builder and a byte writer for
// hand-made document streams.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <string>
#include <utility>

#include "documents/DocCadData.h"
#include "drawing/model/BlockTable.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/HatchStyle.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/TextStyleTable.h"
#include "platform/BinaryStream.h"
#include "shell/FileUtils.h"
#include "shell/VersionTag.h"
#include "support/TestSupport.h"

class DocTest : public ::testing::Test {
 protected:
  void SetUp() override { CDocCadData::ResetOpenGuards(); }
  void TearDown() override { CDocCadData::s_strLastDocumentPath.clear(); }
};

inline CCadEntity& AddLine(CRBKCurves& d, double x1, double y1, double x2, double y2) {
  CCadEntity& e = *d.AddNew(nullptr);
  e.SetLinePath(x1, y1, x2, y2);
  e.m_nKind = KIND_LINE;
  return e;
}

// Little-endian fields into a memory file, in the order a test lists them.
struct StreamWriter {
  platform::CMemoryFile file;

  void Header(const std::string& tag) {
    char bytes[9] = {};
    tag.copy(bytes, 8);
    file.Write(bytes, 9);
  }
  void Doubles(std::initializer_list<double> values) {
    for (double v : values) platform::WriteDouble(file, v);
  }
  void Tag(const std::string& tag) { WriteStringToFile(file, tag); }
  void String(const std::string& s) { WriteStringToFile(file, s); }
  void U32(uint32_t v) { platform::WriteUInt32(file, v); }
  void I32(int32_t v) { platform::WriteInt32(file, v); }
  void I16(int16_t v) { platform::WriteInt16(file, v); }
  void U8(uint8_t v) { platform::WriteUInt8(file, v); }
  void F32(float v) { platform::WriteFloat(file, v); }
  // Tag, creation time, maximum, folder kind, save kind, save-as kind, custom folder, no entries.
  void EmptyFileHistory() {
    Tag("v1.00");
    U32(0);
    for (int32_t v : {2, 1, 0, 1}) I32(v);
    String("");
    I32(0);
  }
  // The six tables of a new drawing: linetypes, hatch styles, text styles, dimension styles,
  // layers (layer "0") and blocks.
  void DefaultTables() {
    CRBKCurves owner;
    owner.GetLinetypeTable()->Write(file);
    owner.GetHatchStyleTable()->Write(file);
    owner.GetTextStyleTable()->Write(file);
    owner.GetDimStyleTable()->Write(file);
    owner.GetLayerTable()->Write(file);
    owner.GetBlockTable()->Write(file, false);
  }
};

// The same kinds and extents, entity by entity (extents within 1e-6 of their size). Radial and
// ordinate dimensions change their extents on any write and read, also when made in the program (their
// label box is not rebuilt the same way): only their kinds are compared.
inline void ExpectSameKindsAndExtents(const CRBKCurves& a, const CRBKCurves& b) {
  ASSERT_EQ(a.GetSize(), b.GetSize());
  for (int i = 0; i < a.GetSize(); ++i) {
    const CCadEntity &x = *a.GetAt(i), &y = *b.GetAt(i);
    ASSERT_EQ(x.GetType(), y.GetType()) << i;
    if (x.GetType() == KIND_DIM_RADIAL || x.GetType() == KIND_DIM_ORDINATE) continue;
    const CExtents2D ex = x.GetExtents(), ey = y.GetExtents();
    const double tol =
        1e-6 * std::max({1.0, std::abs(ex.left), std::abs(ex.right), std::abs(ex.top), std::abs(ex.bottom)});
    for (const auto& [p, q] :
         {std::pair{ex.left, ey.left}, {ex.right, ey.right}, {ex.top, ey.top}, {ex.bottom, ey.bottom}})
      EXPECT_NEAR(p, q, tol) << i << " kind " << x.GetType();
  }
}
