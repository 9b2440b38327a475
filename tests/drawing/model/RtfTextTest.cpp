// The RTF text: the frame, the stream record, the rendering cache by target size, the drawing with
// margin, opaque fill and selection pattern, and the text document built from the RTF.
#include <gtest/gtest.h>

#include <QPicture>
#include <QTextBlock>
#include <QTextDocument>
#include <cmath>
#include <fstream>
#include <numbers>
#include <sstream>

#include "drawing/model/CadEntity.h"
#include "drawing/model/MioMemFile.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Transform2D.h"
#include "platform/BinaryStream.h"
#include "platform/RtfReader.h"
#include "support/RenderFixture.h"
#include "support/TestSupport.h"
#include "support/TextFixture.h"

namespace {

std::string Fixture(const std::string& name) {
  std::ifstream in(testsupport::DataPath("rtf/" + name), std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// A block of large black letters filling its frame, so that the drawn area shows.
const std::string kInk = R"({\rtf1{\fonttbl{\f0 Arial;}}\f0\fs200\b MMMMMMMMMMMM MMMMMMMMMMMM MMMMMMMMMMMM})";

class RtfText : public RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    UseTestFonts();
  }
  // Dark pixels in the columns [x0, x1) and rows [y0, y1).
  int Dark(int x0, int x1, int y0, int y1) const {
    int n = 0;
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) n += qGray(m_image.pixel(x, y)) < 128;
    return n;
  }
};

std::vector<CPoint2D> Vertices(const CCadEntity& e) {
  CPointList list;
  e.GetVertices(list);
  std::vector<CPoint2D> out;
  for (int i = 0; i < list.GetSize(); ++i) out.push_back(*list.GetAt(i));
  return out;
}

}  // namespace

TEST_F(RtfText, FrameRunsClockwiseFromTheTopLeftAboutTheCentre) {
  CCadEntity e;
  e.SetRtfText(kInk, CPoint2D(20, 30), 100, 100, 0.0, 1.0, 1.0, 1);
  EXPECT_EQ(e.GetType(), KIND_RTF_TEXT);
  EXPECT_TRUE(e.IsModified());
  const double expected[5][2] = {{-50, 50}, {50, 50}, {50, -50}, {-50, -50}, {-50, 50}};
  std::vector<CPoint2D> v = Vertices(e);
  ASSERT_EQ(v.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(v[i].x, expected[i][0] + 20) << i;
    EXPECT_EQ(v[i].y, expected[i][1] + 30) << i;
  }
  // Turned a quarter, then the extra transform (a shift of 5 in x), then to the centre.
  CRtfTextData& d = *e.GetRtfTextData();
  d.m_dWidth = 40;
  d.m_dHeight = 20;
  d.m_dAngle = std::numbers::pi / 2;
  d.m_Transform.Translate(5, 0);
  e.RegenerateRtfTextFrame();
  v = Vertices(e);
  EXPECT_NEAR(v[0].x, -10 + 5 + 20, 1e-9);
  EXPECT_NEAR(v[0].y, -20 + 30, 1e-9);
  // A zero size becomes ten times the drawing tolerance.
  d.m_dWidth = 0.0;
  e.RegenerateRtfTextFrame();
  EXPECT_NEAR(d.m_dWidth, 0.2, 1e-12);
  // Setting the text again replaces bytes and placement and resets the extra transform.
  e.SetRtfText("{\\rtf1 x}", CPoint2D(0, 0), 10, 10, 0.0, 1.0, 1.0, 0);
  EXPECT_EQ(e.GetRtfTextData()->m_strRtf, "{\\rtf1 x}");
  EXPECT_TRUE(e.GetRtfTextData()->m_Transform.IsIdentity());
  EXPECT_EQ(Vertices(e)[0].x, -5.0);
}

TEST_F(RtfText, RecordsWithAndWithoutBytesRoundTrip) {
  for (const std::string& rtf : {Fixture("two_fonts.rtf"), std::string()}) {
    CCadEntity e(9);
    e.SetRtfText(rtf, CPoint2D(3, 4), 80, 40, 0.25, 2.0, 5.0, 0);
    e.GetRtfTextData()->m_Transform.ScaleAbout(CPoint2D(0, 0), 1.5, 1.0);
    e.RegenerateRtfTextFrame();
    platform::CMemoryFile file;
    e.Write(file);
    const std::vector<uint8_t> first = file.GetData();
    // Header, the five-vertex frame, length, bytes, 7 doubles, opaque, transform (49 bytes).
    EXPECT_EQ(first.size(), 21 + (16 + 4 + 5 * 24 + 32) + 4 + rtf.size() + 56 + 4 + 49);
    platform::CMemoryFile in(first);
    CCadEntity r;
    ASSERT_EQ(r.Read(in, kEntityStreamVersion), 1);
    EXPECT_EQ(in.GetPosition(), first.size());
    const CRtfTextData* d = r.GetRtfTextData();
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->m_strRtf, rtf);
    EXPECT_EQ(d->m_dScale, 2.0);
    EXPECT_EQ(d->m_nOpaque, 0);
    EXPECT_EQ(d->m_Transform.a, 1.5);
    EXPECT_FALSE(d->m_pMetafile);
    platform::CMemoryFile again;
    r.Write(again);
    EXPECT_EQ(again.GetData(), first) << rtf.size();
  }
  // A stored length beyond the bytes left is refused before anything is allocated.
  CCadEntity e;
  e.SetRtfText("{\\rtf1 x}", CPoint2D(0, 0), 10, 10, 0.0, 1.0, 1.0, 1);
  platform::CMemoryFile file;
  e.Write(file);
  std::vector<uint8_t> bytes = file.GetData();
  const size_t lengthAt = 21 + (16 + 4 + 5 * 24 + 32);
  const uint32_t huge = 0xFFFFFFF0u;
  std::memcpy(bytes.data() + lengthAt, &huge, 4);
  platform::CMemoryFile bad(bytes);
  CCadEntity r;
  EXPECT_THROW(r.Read(bad, kEntityStreamVersion), platform::CFileException);
  EXPECT_EQ(r.GetType(), KIND_EMPTY);
}

TEST_F(RtfText, SmallFramesShowOnlyTheirOutline) {
  struct Case {
    double w, h;
    bool rendered;
  } cases[] = {{4, 4, false}, {5, 5, false}, {6, 4, true}, {4, 6, true}};
  for (const Case& c : cases) {
    CCadEntity e;
    e.SetRtfText(kInk, CPoint2D(50, 50), c.w, c.h, 0.0, 1.0, 1.0, 1);
    e.DrawRtfText(m_ctx);
    EXPECT_EQ(e.GetRtfTextData()->m_pMetafile != nullptr, c.rendered) << c.w << " x " << c.h;
  }
  // A scale of 0 asks for no size at all: nothing is rendered, the frame is still drawn.
  CCadEntity unscaled;
  unscaled.SetRtfText(kInk, CPoint2D(50, 50), 60, 40, 0.0, 0.0, 1.0, 1);
  EXPECT_EQ(unscaled.DrawRtfText(m_ctx), 1);
  EXPECT_FALSE(unscaled.GetRtfTextData()->m_pMetafile);
  EXPECT_EQ(unscaled.GetRtfTextData()->m_nCachedWidth, 0);
  // Without bytes there is nothing to render.
  CCadEntity empty;
  empty.SetRtfText("", CPoint2D(50, 50), 60, 40, 0.0, 1.0, 1.0, 1);
  EXPECT_EQ(empty.EnsureRtfMetafile(m_ctx), 0);
  EXPECT_EQ(empty.DrawRtfText(m_ctx), 1);
  EXPECT_FALSE(empty.GetRtfTextData()->m_pMetafile);
}

TEST_F(RtfText, MarginLeavesItsShareOfTheFrameFree) {
  const CPixelRect r = RtfTextDrawRect(CPixelRect{0, 0, 200, 100}, 10.0);
  EXPECT_EQ(r.left, 20);
  EXPECT_EQ(r.top, 10);
  EXPECT_EQ(r.right, 180);
  EXPECT_EQ(r.bottom, 90);
  // Drawn: ink inside the margins, none in them (frame 200 x 100 at pixels 0..200, 0..100).
  CCadEntity e;
  e.SetRtfText(kInk, CPoint2D(100, 50), 200, 100, 0.0, 1.0, 10.0, 1);
  m_image.fill(Qt::gray);
  e.DrawRtfText(m_ctx);
  EXPECT_EQ(Dark(0, 20, 0, 100), 0);
  EXPECT_EQ(Dark(180, 200, 0, 100), 0);
  EXPECT_EQ(Dark(0, 200, 0, 10), 0);
  EXPECT_EQ(Dark(0, 200, 90, 100), 0);
  EXPECT_GT(Dark(20, 180, 10, 90), 200);
  // Opaque: the grey behind the frame was filled white.
  EXPECT_EQ(Pixel(5, 5), 0xFFFFFFu);
}

TEST_F(RtfText, OneRenderingPerTargetSize) {
  CCadEntity e;
  e.SetRtfText(kInk, CPoint2D(100, 50), 120, 60, 0.0, 1.0, 1.0, 1);
  ASSERT_EQ(e.EnsureRtfMetafile(m_ctx), 1);
  CRtfTextData& d = *e.GetRtfTextData();
  EXPECT_EQ(d.m_nCachedWidth, 120);
  EXPECT_EQ(d.m_nCachedHeight, 60);
  // A marker picture in the cache stays through draws at the same size, also at another zoom.
  auto marker = std::make_unique<QPicture>();
  const QPicture* kept = marker.get();
  d.m_pMetafile = std::move(marker);
  e.DrawRtfText(m_ctx);
  m_map.scaleX = 2.0;
  m_map.scaleY = -2.0;
  e.DrawRtfText(m_ctx);
  EXPECT_EQ(d.m_pMetafile.get(), kept);
  // Another width, or another scale of the text, renders again.
  d.m_dWidth = 121;
  e.RegenerateRtfTextFrame();
  e.DrawRtfText(m_ctx);
  // The empty marker was freed, so its address may come back: the new rendering is told by its
  // content.
  ASSERT_NE(d.m_pMetafile, nullptr);
  EXPECT_GT(d.m_pMetafile->size(), 0u);
  EXPECT_EQ(d.m_nCachedWidth, 121);
  d.m_dScale = 2.0;
  e.EnsureRtfMetafile(m_ctx);
  EXPECT_EQ(d.m_nCachedWidth, 60);
  // The context's units: 0.5 mm per unit halves nothing but doubles the target.
  m_ctx.m_dMmPerUnit = 0.5;
  e.EnsureRtfMetafile(m_ctx);
  EXPECT_EQ(d.m_nCachedWidth, 121);
  // A copy carries everything but the rendering.
  CCadEntity c;
  c.CopyFrom(e);
  EXPECT_FALSE(c.GetRtfTextData()->m_pMetafile);
  EXPECT_EQ(c.GetRtfTextData()->m_strRtf, kInk);
  EXPECT_EQ(c.GetRtfTextData()->m_dScale, 2.0);
}

TEST_F(RtfText, SelectionInvertsTheFrameInAPatternAndShowsTheOutline) {
  CCadEntity e;
  e.SetRtfText("", CPoint2D(100, 50), 40, 20, 0.0, 1.0, 1.0, 1);
  e.SetSelected(true, 0);
  e.DrawRtfText(m_ctx);
  // White under the pattern: alternate pixels become the grey's inverse and black.
  const uint32_t a = Pixel(90, 50), b = Pixel(91, 50);
  EXPECT_NE(a, b);
  EXPECT_TRUE((a == 0x9F9F9Fu && b == 0u) || (a == 0u && b == 0x9F9F9Fu)) << std::hex << a << " " << b;
  EXPECT_EQ(Pixel(91, 51), a);
  // Outside the frame nothing changed.
  EXPECT_EQ(Pixel(70, 50), 0xFFFFFFu);
}

TEST_F(RtfText, TheTextDocumentCarriesFontsSizesStylesAndAlignment) {
  platform::CRtfDocument rtf;
  ASSERT_EQ(platform::ParseRtf(Fixture("two_fonts.rtf"), rtf), platform::ERtfStatus::ok);
  QTextDocument document;
  platform::BuildRtfTextDocument(rtf, document, 2.0);
  EXPECT_EQ(document.blockCount(), 4);
  const QTextBlock first = document.begin();
  EXPECT_EQ(first.text(), QString("Fuselage F3"));
  EXPECT_EQ(first.blockFormat().alignment(), Qt::AlignHCenter);
  const QTextCharFormat title = first.begin().fragment().charFormat();
  EXPECT_EQ(title.font().pixelSize(), 32);
  EXPECT_TRUE(title.font().bold());
  EXPECT_EQ(title.foreground().color(), QColor(192, 0, 0));
  const QTextBlock third = first.next().next();
  EXPECT_EQ(third.text(), QString::fromUtf8("Former 12: 3\xC2\xB0 tilt \xE2\x82\xAC 45"));
  EXPECT_EQ(third.begin().fragment().charFormat().font().families().value(0), QString("Courier New"));
  EXPECT_EQ(document.lastBlock().blockFormat().alignment(), Qt::AlignRight);
}

// Hidden text is not drawn: a text with a hidden run draws as the text without it.
TEST_F(RtfText, HiddenTextIsNotDrawn) {
  const auto draw = [this](const std::string& rtf) {
    CCadEntity e;
    e.SetRtfText(rtf, CPoint2D(100, 50), 200, 100, 0.0, 1.0, 10.0, 1);
    m_image.fill(Qt::gray);
    e.DrawRtfText(m_ctx);
    return m_image.copy();
  };
  const QImage shown = draw("{\\rtf1\\fs40 Rib}");
  EXPECT_EQ(draw("{\\rtf1\\fs40 Rib{\\v  WWWW}}"), shown);
  EXPECT_NE(draw("{\\rtf1\\fs40 Rib{  WWWW}}"), shown);
}
