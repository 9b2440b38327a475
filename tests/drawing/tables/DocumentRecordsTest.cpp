// The document setting records and the raster calibration file.
#include <gtest/gtest.h>

#include "drawing/tables/CadBoxRecord.h"
#include "drawing/tables/RasterCalibration.h"
#include "platform/FileException.h"
#include "platform/MessageRecorder.h"
#include "shell/Globals.h"
#include "support/StreamBytes.h"
#include "support/TestSupport.h"

using tablestest::Bytes;
using tablestest::Written;

namespace {

// The path in the text is the one a stream from Bytes::File() reports when it is called without a
// name.
const char* const kNewerMessage =
    "The file '/drawings/plan.ts1' has an invalid format version, you need to get a newer version "
    "of Quorvel Mold to open it.";

// Sets the program-wide drawing tolerance for the test's duration.
class ToleranceScope {
 public:
  // The old value is saved in the initialiser, before the body overwrites the global. The
  // destructor puts it back even when a failed ASSERT leaves the test early.
  explicit ToleranceScope(double value) : m_dPrevious(g_dDrawingTolerance) { g_dDrawingTolerance = value; }
  ~ToleranceScope() { g_dDrawingTolerance = m_dPrevious; }

 private:
  double m_dPrevious;
};

}  // namespace

TEST(CadBoxRecord, WritesTheNewFormAndReadsBothForms) {
  // This has to come before the record is created, because the constructor copies the global
  // tolerance into m_dTolerance.
  ToleranceScope tolerance(0.05);
  CCadBoxRecord box;
  EXPECT_EQ(box.m_dTolerance, 0.05);
  box.m_point = CPoint2D(12.5, -3.25);
  box.m_dTolerance = 0.001;
  EXPECT_EQ(Written(box), Bytes().str("v1.01").f64(12.5).f64(-3.25).f64(0.001).data());

  struct Case {
    Bytes stream;
    double tolerance;
  };
  // The v1.00 form ends after the point and carries no tolerance; v1.01 adds it as a third double.
  const Case cases[] = {
      {Bytes().str("v1.00").f64(1.5).f64(2.5), 0.05},  // the program-wide tolerance
      {Bytes().str("v1.01").f64(1.5).f64(2.5).f64(0.004), 0.004},
  };
  for (const Case& c : cases) {
    auto file = c.stream.File();
    CCadBoxRecord read;
    // A value found in neither stream shows that reading v1.00 sets the tolerance from the global
    // instead of leaving the old one in place.
    read.m_dTolerance = 9.0;
    ASSERT_EQ(read.Read(file), platform::EReadStatus::ok);
    EXPECT_EQ(file.Remaining(), 0u);
    EXPECT_EQ(read.m_point.x, 1.5);
    EXPECT_EQ(read.m_point.y, 2.5);
    EXPECT_EQ(read.m_dTolerance, c.tolerance);
  }
}

TEST(CadBoxRecord, NewerAndShortRecordsLeaveItAsItWas) {
  platform::ScopedMessageRecorder rec;
  CCadBoxRecord box;
  box.m_point = CPoint2D(7, 8);
  box.m_dTolerance = 0.3;
  // A newer tag is a reported refusal: one Stop message and a status, no exception. A stream that
  // ends too soon throws instead and shows no message of its own.
  auto newer = Bytes().str("v1.02").f64(1).f64(2).f64(3).File();
  EXPECT_EQ(box.Read(newer), platform::EReadStatus::reported);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, kNewerMessage);
  EXPECT_EQ(rec.messages[0].icon, platform::MsgIcon::Stop);

  auto shortStream = Bytes().str("v1.01").f64(1).f64(2).File();
  EXPECT_THROW(box.Read(shortStream), platform::CFileException);
  // The point was complete in the short stream, yet x is still 7. Nothing may be assigned to the
  // record until the last field has been read.
  EXPECT_EQ(box.m_point.x, 7.0);
  EXPECT_EQ(box.m_dTolerance, 0.3);
}

TEST(CadSizeRecord, DefaultsAndByteExactRoundTrip) {
  ToleranceScope tolerance(0.02);
  CCadSizeRecord job;
  EXPECT_EQ(job.m_dWidth, 300.0);
  EXPECT_EQ(job.m_dHeight, 200.0);
  EXPECT_EQ(job.m_dThickness, 20.0);
  EXPECT_EQ(job.m_nOrigin, 0);
  EXPECT_EQ(job.m_dTolerance, 0.02);

  job.m_point = CPoint2D(-1.0, 4.0);
  job.m_nOrigin = 3;
  // The layout is tag, point, width, height, thickness, origin as a 32-bit integer, then
  // tolerance. A change of order or width breaks existing files.
  const Bytes expected =
      Bytes().str("v1.00").f64(-1.0).f64(4.0).f64(300.0).f64(200.0).f64(20.0).i32(3).f64(0.02);
  EXPECT_EQ(Written(job), expected.data());

  auto file = expected.File();
  CCadSizeRecord back;
  // Moved off its default of 300, so a Read that skipped the width would be noticed.
  back.m_dWidth = 1.0;
  ASSERT_EQ(back.Read(file), platform::EReadStatus::ok);
  EXPECT_EQ(Written(back), expected.data());
}

TEST(CadSizeRecord, NewerAndShortRecordsLeaveItAsItWas) {
  platform::ScopedMessageRecorder rec;
  CCadSizeRecord job;
  // v1.01 is already too new here, although CCadBoxRecord accepts it: each record type counts its
  // own versions.
  auto newer = Bytes().str("v1.01").f64(0).f64(0).f64(1).f64(1).f64(1).i32(0).f64(0.1).File();
  EXPECT_EQ(job.Read(newer), platform::EReadStatus::reported);
  ASSERT_EQ(rec.messages.size(), 1u);
  EXPECT_EQ(rec.messages[0].text, kNewerMessage);
  auto shortStream = Bytes().str("v1.00").f64(0).f64(0).f64(1).f64(1).f64(1).i32(2).File();
  EXPECT_THROW(job.Read(shortStream), platform::CFileException);
  EXPECT_EQ(job.m_dWidth, 300.0);
  EXPECT_EQ(job.m_nOrigin, 0);
}

TEST(RasterCalibration, CalibratedSizeElseTheImageResolution) {
  testsupport::ScratchFolder scratch;
  // The global folder is put back on the test's last line, so later tests do not look into the
  // scratch folder.
  const std::string previous = g_strAppDataFolder;
  g_strAppDataFolder = scratch.Path();
  // Written on Windows with another letter case.
  testsupport::WriteText(scratch.File("CALIBRAZIONI.ini"),
                         "[Other.tif]\r\nPixelDimension=0.25\r\n[plan.tif]\r\nPixelDimension=0.5\r\n");
  CRasterCalibration calibration;
  EXPECT_EQ(calibration.GetFileName(), scratch.File("CALIBRAZIONI.ini"));
  // The section is found whatever its letter case, and its 0.5 wins over the fallback of 3.0.
  EXPECT_EQ(calibration.GetPixelDimension("PLAN.TIF", 3.0), 0.5);
  EXPECT_EQ(calibration.GetRasterPixelSize("plan.tif", 300.0), 0.5);
  EXPECT_EQ(calibration.GetRasterPixelSize("scan.tif", 300.0), 0.08466667) << "25.4 / 300 through \"%.8lf\"";
  // A resolution of zero cannot be divided by, so the size falls back to 1.0.
  EXPECT_EQ(calibration.GetRasterPixelSize("scan.tif", 0.0), 1.0);
  g_strAppDataFolder = previous;
}
