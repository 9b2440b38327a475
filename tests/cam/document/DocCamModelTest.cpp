// The CAM document model: kernel precision, undo of the toolpath list, counters, zoom extents,
// the machining origin and the timed backup with its guard.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QImage>
#include <filesystem>
#include <fstream>
#include <thread>

#include "CamDocTestSupport.h"
#include "kernel/GkPrecision.h"
#include "platform/BinaryStream.h"
#include "platform/Image.h"
#include "platform/MessageRecorder.h"
#include "support/ScopedValue.h"

namespace {

class CamModel : public CamDocTest {};

TEST_F(CamModel, PrecisionFollowsTheDrawingSize) {
  const struct {
    double size;
    double factor, resolution;
  } cases[] = {
      // Within TollUnits of the origin: M stays 1000.
      {0.01, 2000.0, 1e-9},
      {500.0, 1000.0, 1e-9},
      // 0.02 / 1e6 x 0.01 = 2e-10, below the 1e-9 bound.
      {1e6, 2e6, 2e-10},
  };
  for (const auto& c : cases) {
    CDocCamData doc;
    doc.AttachDrawing(std::string(), nullptr);
    AddLine(doc.GetDrawing(), 0, 0, c.size, c.size / 2);
    doc.PushUndo();
    EXPECT_DOUBLE_EQ(GkGetToleranceRatio(), c.factor) << c.size;
    EXPECT_DOUBLE_EQ(GkGetResolution(), c.resolution) << c.size;
  }
}

TEST_F(CamModel, ReadingTheExtentsBlockUsesMAndTheCoarserBound) {
  CDocCamData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), -40, 0, 800, 30);
  platform::CMemoryFile file;
  doc.WriteStream(file, false);
  file.SetFileName("read.ts2");
  GkSetToleranceFactor(1.0);
  file.Seek(0);
  CDocCamData back;
  ASSERT_EQ(back.ReadStream(file, false), 1);
  EXPECT_DOUBLE_EQ(GkGetToleranceRatio(), 800.0);
  EXPECT_DOUBLE_EQ(GkGetResolution(), 1e-8);
}

TEST_F(CamModel, UndoAndRedoOfKind19RestoreTheToolpathList) {
  CDocCamData doc;
  BuildJob(doc);
  doc.PushUndo();
  doc.BeginUndoStep(UNDO_TOOLPATHS);
  doc.m_Toolpaths.GetAt(0)->m_strName = "Renamed";
  doc.m_Toolpaths.RemoveAt(1);
  doc.m_Toolpaths.AddNew()->m_strName = "Third";
  doc.PushUndo();
  const auto names = [&doc] {
    std::vector<std::string> out;
    for (int i = 0; i < doc.m_Toolpaths.GetSize(); ++i) out.push_back(doc.m_Toolpaths.GetAt(i)->m_strName);
    return out;
  };
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(names(), (std::vector<std::string>{"Outer", "Engrave"}));
  EXPECT_EQ(doc.m_Toolpaths.GetAt(1)->m_nKind, kToolpathAlongVector);
  ASSERT_TRUE(doc.Redo());
  EXPECT_EQ(names(), (std::vector<std::string>{"Renamed", "Third"}));
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(names(), (std::vector<std::string>{"Outer", "Engrave"}));
}

TEST_F(CamModel, ModifiedIsTheCounterNotZero) {
  CDocCamData doc;
  doc.AttachDrawing(std::string(), nullptr);
  EXPECT_FALSE(doc.IsModified());
  AddLine(doc.GetDrawing(), 0, 0, 10, 10);
  doc.PushUndo();
  EXPECT_TRUE(doc.IsModified());
  ASSERT_EQ(doc.Save(File("m.ts2"), false), 1);
  EXPECT_FALSE(doc.IsModified());
  // Undo after a save is a change too.
  ASSERT_TRUE(doc.Undo());
  EXPECT_EQ(doc.m_nModified, -1);
  EXPECT_TRUE(doc.IsModified());
}

TEST_F(CamModel, ZoomExtentsAndMachiningOrigin) {
  CDocCamData doc;
  doc.AttachDrawing(std::string(), nullptr);
  AddLine(doc.GetDrawing(), 0, 0, 0.5, 0.5);
  CExtents2D zoom;
  zoom.Set(-7, -8, 9, 10);
  doc.GetZoomExtents(zoom);
  EXPECT_DOUBLE_EQ(zoom.left, -7.0);
  EXPECT_DOUBLE_EQ(zoom.top, 10.0);
  doc.m_bFixedWorkArea = true;
  doc.m_rcWorkArea.Set(1, 2, 3, 4);
  doc.GetZoomExtents(zoom);
  EXPECT_DOUBLE_EQ(zoom.right, 3.0);
  // The line is entity 1 here: its lower-left corner is the origin's negative.
  const CPoint2D origin = doc.GetMachiningOrigin();
  EXPECT_DOUBLE_EQ(origin.x, 0.0);
  CDocCamData job;
  job.AttachDrawing(std::string(), nullptr);
  auto stock = Poly({{-150, -100}, {150, -100}, {150, 100}, {-150, 100}, {-150, -100}});
  Region(job.GetDrawing(), *stock);
  EXPECT_DOUBLE_EQ(job.GetMachiningOrigin().x, 150.0);
  EXPECT_DOUBLE_EQ(job.GetMachiningOrigin().y, 100.0);
}

TEST_F(CamModel, ComputeToolpathsGeneratesTheMainPaths) {
  CDocCamData doc;
  BuildJob(doc);
  const int id = doc.m_Toolpaths.GetAt(0)->m_nId;
  const CCadEntity* region = doc.GetDrawing().FindById(2);
  ASSERT_NE(region, nullptr);
  ASSERT_NE(region->GetCamData(), nullptr);
  EXPECT_GT(Tagged(region->GetCamData()->MainPaths(), id).size(), 0u);
}

TEST_F(CamModel, BackupNames) {
  CDocCamData doc;
  std::string base;
  const struct {
    const char* path;
    const char* base;
  } cases[] = {{"/a.b/job", "/a.b/job"},
               {"/a.b/job.ts2", "/a.b/job"},
               {"/x/y/job", nullptr},
               {"/x/y/job.v2.ts2", "/x/y/job.v2"}};
  for (const auto& c : cases) {
    doc.m_strPathName = c.path;
    EXPECT_EQ(doc.GetBackupBase(base), c.base != nullptr) << c.path;
    if (c.base) {
      EXPECT_EQ(base, c.base);
    }
  }
  doc.m_strPathName.clear();
  ASSERT_TRUE(doc.GetBackupBase(base));
  EXPECT_EQ(base, g_strUserDataFolder + "unnamed");
}

TEST_F(CamModel, TimedBackupWritesAnOwnerOnlyCopyOnlyWhenDue) {
  CDocCamData doc;
  BuildJob(doc);
  const std::string backup = g_strUserDataFolder + "unnamed.bck2";
  doc.m_nBackupDue = 0;
  doc.SaveBackup();
  EXPECT_FALSE(std::filesystem::exists(backup));
  doc.SetModified();
  doc.SaveBackup();
  ASSERT_TRUE(std::filesystem::exists(backup));
  EXPECT_FALSE(std::filesystem::exists(backup + ".temp"));
  EXPECT_EQ(doc.m_nBackupDue, 0);
  struct stat st {};
  ASSERT_EQ(stat(backup.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The backup is the document stream.
  std::filesystem::copy_file(backup, File("restored.ts2"));
  CDocCamData back;
  ASSERT_EQ(back.Open(File("restored.ts2"), true, true), 1);
  EXPECT_EQ(back.m_Toolpaths.GetSize(), 2);
  // A path without a dot gets no backup, only a new time.
  doc.m_strPathName = File("nodot");
  doc.SetModified();
  doc.m_timeLastBackup = 0;
  doc.SaveBackup();
  EXPECT_NE(doc.m_timeLastBackup.load(), 0);
  EXPECT_FALSE(std::filesystem::exists(File("nodot.bck2")));
  EXPECT_EQ(doc.m_nBackupDue, 1);
}

// Two backup timers and the user-interface side (changes under the reader guard, lazy path
// generation) at once: one writer at a time, and the last backup reads back.
TEST_F(CamModel, BackupsAndChangesSerialiseUnderTheGuard) {
  CDocCamData doc;
  BuildJob(doc);
  doc.m_strPathName = File("busy.ts2");
  std::atomic<bool> stop{false};
  const auto timer = [&] {
    while (!stop) {
      doc.SaveBackup();
      std::this_thread::yield();
    }
  };
  std::thread a(timer), b(timer);
  for (int i = 0; i < 30; ++i) {
    doc.BeginRead();
    AddLine(doc.GetDrawing(), i, 0, i + 5, 5);
    doc.SetModified();
    doc.EndRead();
    doc.ComputeToolpaths(i % 10 == 0);
  }
  stop = true;
  a.join();
  b.join();
  doc.SaveBackup();
  EXPECT_EQ(doc.m_nBackupDue, 0);
  std::filesystem::copy_file(File("busy.bck2"), File("busy-copy.ts2"));
  CDocCamData back;
  ASSERT_EQ(back.Open(File("busy-copy.ts2"), true, true), 1);
  EXPECT_EQ(back.GetDrawing().GetSize(), doc.GetDrawing().GetSize());
}

TEST_F(CamModel, ExchangeFileForwardsFindOnlyAFileWrittenForTheSharedFolder) {
  std::filesystem::create_directories(File("shared"));
  testsupport::ScopedValue shared(g_strSharedFolder, File("shared/"));
  EXPECT_EQ(CDocCamData::GetExchangeFileName(), File("shared/CTSV3"));
  std::string path = "left over";
  EXPECT_EQ(CDocCamData::FindExchangeFile(path), 0);
  EXPECT_TRUE(path.empty());

  CRBKCurves source;
  AddLine(source, 0, 0, 4, 4).SetSelected(true, 0);
  ASSERT_EQ(CDocCadData::WriteExchangeFile(source, CPoint2D(1, 2), 1), 1);
  ASSERT_EQ(CDocCamData::FindExchangeFile(path), 1);
  EXPECT_EQ(path, File("shared/CTSV3"));

  // A file there whose first word is not its path's length is no exchange file.
  std::ofstream(File("shared/CTSV3"), std::ios::binary | std::ios::trunc) << "junkjunk";
  EXPECT_EQ(CDocCamData::FindExchangeFile(path), 0);
  EXPECT_TRUE(path.empty());
}

int CountPixels(const QImage& image, QRgb colour) {
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x) n += image.pixel(x, y) == colour;
  return n;
}

TEST_F(CamModel, RasterBitmapIsMadeAgainAndShowsTheStoredTint) {
  CDocCamData doc;
  doc.AttachDrawing(std::string(), nullptr);
  // A new model: no tint, no palette kept, no display bitmap.
  EXPECT_EQ(doc.m_Raster.m_crTint, 0u);
  EXPECT_FALSE(doc.m_Raster.m_bPaletteSaved);
  EXPECT_FALSE(doc.m_Raster.m_bBitmapReady);
  EXPECT_EQ(doc.m_Raster.m_pBitmap, nullptr);
  // Without an image nothing is made.
  doc.CreateRasterBitmap();
  EXPECT_EQ(doc.m_Raster.m_pBitmap, nullptr);

  doc.m_Raster.m_strRasterFile = testsupport::DataPath("images/pal1.bmp");
  ASSERT_EQ(doc.LoadRaster(true), 1);
  // The view drops an idle bitmap; the model makes it again at screen depth.
  doc.m_Raster.m_pBitmap.reset();
  doc.m_Raster.m_bBitmapReady = false;
  doc.CreateRasterBitmap();
  ASSERT_NE(doc.m_Raster.m_pBitmap, nullptr);
  EXPECT_TRUE(doc.m_Raster.m_bBitmapReady);
  EXPECT_EQ(doc.m_Raster.m_nBitmapBits, 32);
  const QImage& bitmap = *doc.m_Raster.m_pBitmap;
  const int pixels = bitmap.width() * bitmap.height();
  const int black = CountPixels(bitmap, qRgb(0, 0, 0));
  ASSERT_GT(black, 0);
  EXPECT_EQ(black + CountPixels(bitmap, qRgb(255, 255, 255)), pixels);

  // Rendered with the stored tint (red, 0x00BBGGRR) black shows red; white stays.
  doc.m_Raster.m_crTint = 0x0000FF;
  doc.RenderRasterBitmap(true);
  EXPECT_EQ(CountPixels(*doc.m_Raster.m_pBitmap, qRgb(255, 0, 0)), black);
  EXPECT_TRUE(doc.m_Raster.m_bPaletteSaved);
  // Colour 0 restores the palette as loaded, on screen too.
  doc.TintRaster(0);
  EXPECT_EQ(CountPixels(*doc.m_Raster.m_pBitmap, qRgb(0, 0, 0)), black);
  EXPECT_EQ(CountPixels(*doc.m_Raster.m_pBitmap, qRgb(255, 0, 0)), 0);
}

}  // namespace
