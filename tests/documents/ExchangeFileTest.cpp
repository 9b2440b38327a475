// The exchange file's reader on hand-made streams: whatever another program wrote is read whole
// or treated as no valid exchange file, with the drawing emptied and the base and origin kept.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/MessageRecorder.h"
#include "support/DocTestSupport.h"

using namespace platform;

namespace {

// Each test builds a stream with Bytes from a Layout, then hands it to ReadExchangeStream with
// this constant as the expected path length. The reader compares that with the stream's first
// field, so writer and reader must agree before the drawing, base point and origin flag that
// follow are accepted.
constexpr uint32_t kPathLength = 31;

// The layout as the views write it, each field replaceable.
struct Layout {
  // The cases fill these fields by position, so reordering them would silently change what each
  // case tests.
  uint32_t pathLength = kPathLength;
  double x = 2.5;
  double y = -4.0;
  uint32_t origin = 1;
  // Bytes cut from the end.
  size_t cut = 0;
};

std::vector<uint8_t> Bytes(const Layout& l) {
  CRBKCurves source;
  // Only this line is selected and the save takes the selection alone, so the reader should find
  // one entity with top 4, not 9.
  AddLine(source, 0, 0, 3, 4).SetSelected(true, 0);
  AddLine(source, 9, 9, 8, 8);
  CMemoryFile file;
  WriteUInt32(file, l.pathLength);
  source.Save(file, true, false);
  WriteDouble(file, l.x);
  WriteDouble(file, l.y);
  WriteUInt32(file, l.origin);
  std::vector<uint8_t> bytes = file.Detach();
  // The tail is 8 + 8 + 4 bytes: a cut of 2 halves the origin flag, and 12 removes the flag and
  // all of y. The cut must not exceed the stream's size, or the unsigned subtraction wraps.
  bytes.resize(bytes.size() - l.cut);
  return bytes;
}

}  // namespace

TEST(ExchangeFile, AWellFormedStreamReadsWhole) {
  CMemoryFile file(Bytes(Layout{}));
  CRBKCurves drawing;
  CPoint2D base;
  uint32_t origin = 0;
  ASSERT_EQ(CDocCadData::ReadExchangeStream(file, kPathLength, drawing, base, origin), EReadStatus::ok);
  ASSERT_EQ(drawing.GetSize(), 1);
  EXPECT_EQ(drawing.GetAt(0)->GetExtents().top, 4.0);
  EXPECT_EQ(base.x, 2.5);
  EXPECT_EQ(base.y, -4.0);
  EXPECT_EQ(origin, 1u);
}

TEST(ExchangeFile, AnythingElseIsNoValidExchangeFile) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    const char* name;
    Layout layout;
    EReadStatus status;
  };
  const Case cases[] = {
      {"other path length", Layout{kPathLength + 1}, EReadStatus::refused},
      {"base x not a number", Layout{kPathLength, nan}, EReadStatus::nonFinite},
      {"base y infinite", Layout{kPathLength, 0.0, -inf}, EReadStatus::nonFinite},
      {"origin flag 2", Layout{kPathLength, 0.0, 0.0, 2}, EReadStatus::refused},
      {"origin cut short", Layout{kPathLength, 0.0, 0.0, 0, 2}, EReadStatus::refused},
      {"base cut short", Layout{kPathLength, 0.0, 0.0, 0, 12}, EReadStatus::refused},
  };
  ScopedMessageRecorder recorder;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CMemoryFile file(Bytes(c.layout));
    CRBKCurves drawing;
    // The drawing starts filled so that emptying it shows, and base and origin start at values no
    // case writes.
    AddLine(drawing, 1, 1, 2, 2);
    CPoint2D base(7, 8);
    uint32_t origin = 5;
    EXPECT_EQ(CDocCadData::ReadExchangeStream(file, kPathLength, drawing, base, origin), c.status);
    EXPECT_TRUE(drawing.IsEmpty());
    // With origin flag 2 the base has already been read as 0, 0, yet 7, 8 must remain: results are
    // handed over only once every field passes.
    EXPECT_EQ(base.x, 7.0);
    EXPECT_EQ(base.y, 8.0);
    EXPECT_EQ(origin, 5u);
  }
  // A stream cut inside the drawing ends the same way.
  std::vector<uint8_t> bytes = Bytes(Layout{});
  // Keeping 3 bytes breaks the path length itself; 4 keeps it whole with no drawing after it.
  for (size_t keep : {size_t{3}, size_t{4}, size_t{20}, bytes.size() / 2}) {
    SCOPED_TRACE(keep);
    CMemoryFile file(std::vector<uint8_t>(bytes.begin(), bytes.begin() + static_cast<std::ptrdiff_t>(keep)));
    CRBKCurves drawing;
    CPoint2D base;
    uint32_t origin = 5;
    EXPECT_NE(CDocCadData::ReadExchangeStream(file, kPathLength, drawing, base, origin), EReadStatus::ok);
    EXPECT_TRUE(drawing.IsEmpty());
    EXPECT_EQ(origin, 5u);
  }
}
