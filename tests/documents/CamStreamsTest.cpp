// CAM data and bridges travel through every drawing stream of a document: the drawing file, a
// timed backup and the exchange file.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "drawing/model/CurveCamData.h"
#include "drawing/model/MioMemFile.h"
#include "shell/Globals.h"
#include "support/DocTestSupport.h"

namespace {

namespace fs = std::filesystem;
using testsupport::ScratchFolder;

class CamStreams : public DocTest {};

// A line with two bridges, a generated curve of toolpath 4 and move data; a plain line after it.
void FillDrawing(CRBKCurves& d) {
  CCadEntity& line = AddLine(d, 0, 0, 50, 0);
  line.SetMoveData(-1.0, -2.5, 1, 0);
  CCurveCamData& cam = *line.GetCamData(true);
  cam.Bridges().Add(CPoint2D(10, 0), 3.0, 1.25, -1);
  cam.Bridges().Add(CPoint2D(40, 0), 3.0, 1.25, -1);
  AddLine(cam.MainPaths(), 0, -2, 50, -2).SetLayer(-4);
  AddLine(d, 0, 10, 50, 10);
}

std::vector<uint8_t> DrawingStream(CRBKCurves& d) {
  platform::CMemoryFile file;
  d.Save(file, false, false);
  return file.GetData();
}

void ExpectCarried(CRBKCurves& d) {
  ASSERT_EQ(d.GetSize(), 2);
  const CCurveCamData* cam = d.GetAt(0)->GetCamData();
  ASSERT_NE(cam, nullptr);
  ASSERT_EQ(cam->Bridges().GetSize(), 2);
  EXPECT_EQ(cam->Bridges().GetAt(1)->m_ptPosition.x, 40.0);
  EXPECT_EQ(cam->Bridges().m_dHeight, 1.25);
  EXPECT_TRUE(d.GetAt(0)->HasMainPaths(4));
  double d0, d1;
  uint8_t positioning, rapid;
  EXPECT_TRUE(d.GetAt(0)->GetMoveData(&d0, &d1, &positioning, &rapid));
  EXPECT_EQ(d1, -2.5);
  EXPECT_EQ(d.GetAt(1)->GetCamData(), nullptr);
}

// Whether the bytes hold the bridge at (x, 0) of length 3 in the disk layout, the island index
// followed by the next bridge's tag or the list height (no pooled owner fields).
bool HoldsDiskBridge(const std::vector<uint8_t>& bytes, double x) {
  StreamWriter w;
  w.Tag("v1.00");
  w.Doubles({x, 0.0, 3.0});
  w.I32(-1);
  const std::vector<uint8_t>& block = w.file.GetData();
  const auto at = std::search(bytes.begin(), bytes.end(), block.begin(), block.end());
  if (at == bytes.end() || bytes.end() - at < 37 + 8) return false;
  double next;
  std::memcpy(&next, &*(at + 37), 8);
  return std::equal(block.begin(), block.begin() + 9, at + 37) || next == 1.25;
}

TEST_F(CamStreams, DrawingFileBackupAndExchangeFileCarryCamData) {
  ScratchFolder dir;
  CDocCadData doc;
  doc.AttachDrawing(dir.File("part.ts1"), nullptr);
  FillDrawing(doc.GetDrawing());
  const std::vector<uint8_t> stream = DrawingStream(doc.GetDrawing());
  ASSERT_EQ(doc.Save(dir.File("part.ts1"), false), 1);
  const std::vector<uint8_t> file = testsupport::ReadBytes(dir.File("part.ts1"));
  EXPECT_NE(std::search(file.begin(), file.end(), stream.begin(), stream.end()), file.end());
  EXPECT_TRUE(HoldsDiskBridge(file, 10) && HoldsDiskBridge(file, 40));
  CDocCadData back;
  ASSERT_EQ(back.Open(dir.File("part.ts1"), true, false), 1);
  ExpectCarried(back.GetDrawing());
  EXPECT_EQ(DrawingStream(back.GetDrawing()), stream);

  // A timed backup is written in the disk layout and opens as a drawing.
  doc.SetModified();
  doc.SaveBackup();
  const std::vector<uint8_t> backup = testsupport::ReadBytes(dir.File("part.bck1"));
  EXPECT_TRUE(HoldsDiskBridge(backup, 10) && HoldsDiskBridge(backup, 40));
  CDocCadData fromBackup;
  ASSERT_EQ(fromBackup.Open(dir.File("part.bck1"), true, false), 1);
  ExpectCarried(fromBackup.GetDrawing());

  // Copy and paste through the exchange file.
  fs::create_directories(dir.File("shared"));
  const std::string savedShared = g_strSharedFolder;
  g_strSharedFolder = dir.File("shared/");
  doc.GetDrawing().SelectAll(true, 0);
  ASSERT_EQ(CDocCadData::WriteExchangeFile(doc.GetDrawing(), CPoint2D(), 1), 1);
  CRBKCurves pasted;
  CPoint2D base;
  uint32_t origin = 0;
  ASSERT_EQ(CDocCadData::ReadExchangeFile(pasted, base, origin), 1);
  g_strSharedFolder = savedShared;
  ExpectCarried(pasted);
}

TEST_F(CamStreams, UndoSnapshotsKeepPooledBridgeFields) {
  CRBKCurves d;
  FillDrawing(d);
  d.GetAt(0)->GetCamData(false)->Bridges().GetAt(0)->m_nOwnerId = 77;
  CMioMemFile snapshot;
  d.Save(snapshot, false, false);
  CMioMemFile backup;
  backup.m_bFileImage = true;
  d.Save(backup, false, false);
  // Two bridges of 12 bytes more each, and the two-byte deleted stamps of the records.
  const size_t records = 2 + 1;  // the two lines and the generated curve
  EXPECT_EQ(snapshot.GetLength(), backup.GetLength() + 2 * 12 + 2 * records);
  snapshot.Seek(0);
  CRBKCurves back;
  ASSERT_EQ(back.Load(snapshot, false, true, false, false), platform::EReadStatus::ok);
  EXPECT_EQ(back.GetAt(0)->GetCamData()->Bridges().GetAt(0)->m_nOwnerId, 77);
}

}  // namespace
