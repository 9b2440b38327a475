// The record of every entity kind, byte for byte: the size and FNV-1a hash of each record as the
// writer has always written it, and the same bytes again once read back. Block inserts and
// attributes, which read only into a drawing, are held byte for byte by the drawing fixtures of
// InsertStreamTest.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "drawing/model/AngularDimData.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/PrintSheet.h"
#include "drawing/model/RasterData.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/XRefData.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/PrinterService.h"
#include "support/EntityBuilders.h"
#include "support/TextFixture.h"

namespace {

using Builder = std::function<void(CCadEntity&)>;

const Builder* FindBuilder(std::string_view name) {
  for (const auto* list : {&streamtest::Builders(), &streamtest::MoreBuilders()})
    for (const auto& [builderName, build] : *list)
      if (name == builderName) return &build;
  return nullptr;
}

uint64_t Fnv1a(const std::vector<uint8_t>& bytes) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (const uint8_t b : bytes) h = (h ^ b) * 0x100000001b3ull;
  return h;
}

std::string Hex(uint64_t value) {
  char text[24];
  std::snprintf(text, sizeof text, "0x%016llx", static_cast<unsigned long long>(value));
  return text;
}

class EntityRecordBytes : public TextTest {
 protected:
  platform::ScopedFakePrinter m_printer;
  platform::ScopedMessageRecorder m_messages;
};

}  // namespace

TEST_F(EntityRecordBytes, EveryKindWritesTheBytesItAlwaysWroteAndReadsThemBack) {
  // The file form's size and FNV-1a hash as the program writes it; a failing case prints its row
  // as written now.
  static const struct {
    const char* name;
    std::string_view version;
    size_t size;
    uint64_t hash;
  } kCases[] = {
      {"line", kEntityStreamVersion, 53, 0x48e45affc792fa5d},
      {"construction line", kEntityStreamVersion, 53, 0x7313862bfffdeeeb},
      {"ray", kEntityStreamVersion, 53, 0xaca2a164e6fdf748},
      {"arc", kEntityStreamVersion, 121, 0x186effdc1cc30757},
      {"circle", kEntityStreamVersion, 65, 0x5b1aba8e3c005eda},
      {"polyline", kEntityStreamVersion, 169, 0x5d605542e8b8e410},
      {"fit spline", kEntityStreamVersion, 113, 0xf8e48c9be8e0f7ef},
      {"closed spline", kEntityStreamVersion, 129, 0xc5c8648e2e1336cc},
      {"tangent spline", kEntityStreamVersion, 97, 0xe59c455371d74eca},
      {"ellipse", kEntityStreamVersion, 61, 0xac3e118e2bc34871},
      {"elliptical arc", kEntityStreamVersion, 77, 0x14a56d3abb425e8b},
      {"point", kEntityStreamVersion, 69, 0x7045b748c55a623b},
      {"smart shape", kEntityStreamVersion, 237, 0x216732aed656e996},
      {"smart shape", kEntityStreamVersionCompatible, 153, 0x874642d20f059a05},
      {"text", kEntityStreamVersion, 301, 0x0752a7212135138d},
      {"linear dimension", kEntityStreamVersion, 837, 0x5d6b7fd0170b7c4e},
      {"region", kEntityStreamVersion, 409, 0x79023ecdb7f7dcb4},
      {"empty", kEntityStreamVersion, 0, 0xcbf29ce484222325},  // refused: no record, nothing written
      {"path text", kEntityStreamVersion, 227, 0xcbe7829e65f391e3},
      {"print area", kEntityStreamVersion, 494, 0x86291b0307cffb46},
      {"reference", kEntityStreamVersion, 218, 0x0f49d40a20ffeb12},
      {"raster image", kEntityStreamVersion, 265, 0x32c0c8167e82264c},
      {"rtf text", kEntityStreamVersion, 271, 0x9c81387ef9b2cbad},
      {"arc dimension", kEntityStreamVersion, 778, 0x62f9a731900fbb81},
      {"ordinate dimension", kEntityStreamVersion, 717, 0xce9d7fc7591200a9},
      {"angular dimension", kEntityStreamVersion, 847, 0xc9edf3852111d9ee},
      {"radial dimension", kEntityStreamVersion, 707, 0xa86c07dfb23985eb},
      {"tolerance", kEntityStreamVersion, 885, 0x19e62359dba77359},
      {"leader", kEntityStreamVersion, 805, 0xb1e2c43fff637568},
  };
  std::set<int> kinds;
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::string(c.version));
    const Builder* build = FindBuilder(c.name);
    ASSERT_NE(build, nullptr);
    CCadEntity e(42);
    (*build)(e);
    kinds.insert(e.GetType());
    platform::CMemoryFile written;
    e.Write(written, c.version);
    const std::vector<uint8_t>& bytes = written.GetData();
    EXPECT_EQ(bytes.size(), c.size);
    EXPECT_EQ(Fnv1a(bytes), c.hash) << "{\"" << c.name << "\", \"" << c.version << "\", " << bytes.size()
                                    << ", " << Hex(Fnv1a(bytes)) << "}";
    if (c.size == 0) continue;

    platform::CMemoryFile in(bytes);
    CCadEntity read;
    ASSERT_EQ(read.Read(in, c.version), 1);
    EXPECT_EQ(in.GetPosition(), bytes.size());
    EXPECT_EQ(read.GetType(), e.GetType());
    platform::CMemoryFile again;
    read.Write(again, c.version);
    EXPECT_EQ(again.GetData(), bytes);
  }
  // Every kind with a record of its own, but the two held by the drawing fixtures.
  for (int kind = KIND_EMPTY; kind <= KIND_PRINT_AREA; ++kind) {
    const bool heldElsewhere = kind == KIND_UNUSED || kind == KIND_BLOCK_INSERT || kind == KIND_ATTRIBUTE;
    EXPECT_TRUE(heldElsewhere || kinds.count(kind)) << "kind " << kind << " has no case";
  }
}
