// Texts: control codes, the frame and anchor of every alignment code, fitting, mirrors, style
// copies, texts along a guide and the pixel hit test.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "drawing/model/BlockInsert.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/ShapeRecord.h"
#include "drawing/model/TextMetrics.h"
#include "drawing/model/TextStyle.h"
#include "kernel/GkEdgeEval.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "platform/ReadStatus.h"
#include "shell/FileUtils.h"
#include "shell/Globals.h"
#include "support/TextFixture.h"

namespace {

class TextEntity : public TextTest {};

CPoint2D FrameCorner(const CCadEntity& e, int i) {
  CPointList points;
  e.GetVertices(points);
  return points.GetAt(i) ? *points.GetAt(i) : CPoint2D(1e300, 1e300);
}

CTextStyle Style(float height = 5.0f) {
  CTextStyle style;
  style.m_strName = "Notes";
  style.m_fHeight = height;
  return style;
}

}  // namespace

TEST(TextControlCodes, ExpandInOrder) {
  const std::pair<const char*, const char*> cases[] = {
      {"50%%d", "50\xC2\xB0"},
      {"%%%d", "%\xC2\xB0"},
      {"%%U", "%%u"},
      {"%%p0.1 %%C8 %%D",
       "\xC2\xB1"
       "0.1 \xC3\xB8"
       "8 \xC2\xB0"},
      {"100%%%", "100%"},
      {"plain", "plain"},
  };
  for (const auto& [in, out] : cases) {
    std::string text = in;
    ExpandTextControlCodes(text);
    EXPECT_EQ(text, out) << in;
  }
}

TEST_F(TextEntity, FrameAndAnchorOfEveryAlignmentCode) {
  const CTextStyle style = Style();
  const STextExtent e = MeasureTextExtent(style, "Frame", 100.0);
  const double A = e.ascent / 100.0, D = e.descent / 100.0, h = 5.0;
  const double w = h / 100.0 * e.width;
  struct Case {
    int code;
    double bx, by, ay;
  };
  const Case cases[] = {
      {2, 0, -D * h, 0},
      {3, -w / 2, -D * h, 0},
      {4, -w / 2, -(0.4 * A + D) * h, -0.4 * A * h},
      {5, -w, -D * h, 0},
      {7, 0, -(A + D) * h, 0},
      {8, -w / 2, -(A + D) * h, 0},
      {9, -w, -(A + D) * h, 0},
      {10, 0, -(0.5 * A + D) * h, -0.5 * A * h},
      {11, -w / 2, -(0.5 * A + D) * h, -0.5 * A * h},
      {12, -w, -(0.5 * A + D) * h, -0.5 * A * h},
      {13, 0, 0, 0},
      {14, -w / 2, 0, 0},
      {15, -w, 0, 0},
      {99, 0, 0, 0},
  };
  for (const Case& c : cases) {
    CCadEntity t;
    t.SetText("Frame", CPoint2D(10, 20), 0.0, 0.0, h, c.code, style);
    ASSERT_EQ(t.GetType(), KIND_TEXT);
    const CTextData* data = t.GetTextData();
    EXPECT_NEAR(data->m_dWidth, w, 1e-9) << c.code;
    const CPoint2D corner = FrameCorner(t, 0), opposite = FrameCorner(t, 2);
    EXPECT_NEAR(corner.x, 10 + c.bx, 1e-9) << c.code;
    EXPECT_NEAR(corner.y, 20 + c.by, 1e-9) << c.code;
    EXPECT_NEAR(opposite.x - corner.x, w, 1e-9) << c.code;
    EXPECT_NEAR(opposite.y - corner.y, (1 + D) * h, 1e-9) << c.code;
    EXPECT_NEAR(data->m_ptLayout.x, 10.0, 1e-9) << c.code;
    EXPECT_NEAR(data->m_ptLayout.y, 20 + c.ay, 1e-9) << c.code;
    EXPECT_TRUE(t.IsModified());
  }
  // Code 3 of a text 10 units wide: the corner 5 units left of the insertion point.
  CCadEntity ten;
  ten.SetText("Frame", CPoint2D(0, 0), 0.0, 0.0, 10.0 / (e.width / 100.0), 3, style);
  // Heights are single precision.
  EXPECT_NEAR(ten.GetTextData()->m_dWidth, 10.0, 1e-5);
  EXPECT_NEAR(FrameCorner(ten, 0).x, -ten.GetTextData()->m_dWidth / 2.0, 1e-12);
}

TEST_F(TextEntity, FittingAlignedAndFitCodes) {
  const CTextStyle style = Style();
  const double M = MeasureTextExtent(style, "Fitted", 100.0).width;
  CCadEntity aligned;
  aligned.SetText("Fitted", CPoint2D(0, 0), 0.0, 20.0, 5.0, 0, style);
  const CTextData* a = aligned.GetTextData();
  // The height at which the measured extent is 20 units.
  EXPECT_NEAR(a->m_Style.m_fHeight / 100.0 * M, 20.0, 1e-4);
  EXPECT_NEAR(a->m_dWidth, 20.0, 1e-12);
  EXPECT_NEAR(FrameCorner(aligned, 1).x - FrameCorner(aligned, 0).x, 20.0, 1e-9);
  CCadEntity fit;
  fit.SetText("Fitted", CPoint2D(0, 0), 0.0, 20.0, 5.0, 1, style);
  const CTextData* f = fit.GetTextData();
  EXPECT_FLOAT_EQ(f->m_Style.m_fHeight, 5.0f);
  EXPECT_NEAR(5.0 / 100.0 * f->m_Style.m_fWidthFactor * M, 20.0, 1e-4);
  // Code 6 keeps the given width and the style.
  CCadEntity spread;
  spread.SetText("Fitted", CPoint2D(0, 0), 0.0, 20.0, 5.0, 6, style);
  EXPECT_EQ(spread.GetTextData()->m_dWidth, 20.0);
  EXPECT_FLOAT_EQ(spread.GetTextData()->m_Style.m_fWidthFactor, 1.0f);
}

TEST_F(TextEntity, MirrorsRotationUnderlineAndHeights) {
  CTextStyle backwards = Style();
  backwards.m_bBackwards = 1;
  CCadEntity b;
  b.SetText("Back", CPoint2D(0, 0), 0.0, 0.0, 5.0, 2, backwards);
  EXPECT_LT(FrameCorner(b, 1).x, FrameCorner(b, 0).x);
  CTextStyle upside = Style();
  upside.m_bUpsideDown = 1;
  CCadEntity u;
  u.SetText("Down", CPoint2D(0, 0), 0.0, 0.0, 5.0, 2, upside);
  EXPECT_LT(FrameCorner(u, 2).y, FrameCorner(u, 1).y);
  // Turned by a quarter turn the frame runs up from the insertion point.
  CCadEntity turned;
  turned.SetText("Up", CPoint2D(0, 0), 1.5707963267948966, 0.0, 5.0, 13, Style());
  EXPECT_NEAR(FrameCorner(turned, 1).x, 0.0, 1e-9);
  EXPECT_GT(FrameCorner(turned, 1).y, 0.0);
  // Code 5: drawn from the frame's left end with underline switches, else at the insertion point.
  CCadEntity underlined, plain;
  underlined.SetText("%%Uab%%Ucd", CPoint2D(30, 0), 0.0, 0.0, 5.0, 5, Style());
  plain.SetText("abcd", CPoint2D(30, 0), 0.0, 0.0, 5.0, 5, Style());
  EXPECT_EQ(underlined.GetText(), "%%uab%%ucd");
  EXPECT_NEAR(underlined.GetTextData()->m_ptLayout.x, FrameCorner(underlined, 0).x, 1e-9);
  EXPECT_NEAR(underlined.GetTextData()->m_dWidth, plain.GetTextData()->m_dWidth, 1e-9);
  EXPECT_NEAR(plain.GetTextData()->m_ptLayout.x, 30.0, 1e-12);
  // Height 0 takes the options' default; a style of height 0 keeps the text's height.
  CCadEntity zero;
  zero.SetText("z", CPoint2D(0, 0), 0.0, 0.0, 0.0, 2, Style());
  EXPECT_FLOAT_EQ(zero.GetTextData()->m_Style.m_fHeight, static_cast<float>(g_Options.m_dDefaultTextHeight));
  CTextStyle flat = Style(0.0f);
  flat.m_strName = "Flat";
  plain.ApplyTextStyle(flat);
  EXPECT_FLOAT_EQ(plain.GetTextData()->m_Style.m_fHeight, 5.0f);
  EXPECT_EQ(plain.GetTextStyleName(), "Flat");
  // A dimension keeps its text height whatever style it takes.
  CCadEntity dim;
  CDimStyle ds;
  ds.m_TextStyle.m_fHeight = 3.0f;
  dim.CreateLinearDim(CPoint2D(0, 0), CPoint2D(30, 0), CPoint2D(15, 10), 0.0, 1, 0.0, false, "", ds);
  dim.ApplyTextStyle(Style(9.0f));
  EXPECT_FLOAT_EQ(dim.GetTextStyle()->m_fHeight, 3.0f);
  EXPECT_EQ(dim.GetTextStyleName(), "Notes");
  EXPECT_TRUE(dim.HasTextStyle());
  // Other kinds answer empty.
  CCadEntity line;
  line.SetLinePath(0, 0, 1, 1);
  line.m_nKind = KIND_LINE;
  EXPECT_EQ(line.GetText(), "");
  EXPECT_EQ(line.GetTextStyle(), nullptr);
  EXPECT_FALSE(line.HasTextStyle());
}

TEST_F(TextEntity, PathTextPlacesItsFirstCharacterByTheCode) {
  const CTextStyle style = Style();
  const double advance = MeasureTextExtent(style, "A", 5.0 * 8).width / 8.0;
  CCadEntity open, square;
  open.SetLinePath(0, 0, 30, 0);
  open.m_nKind = KIND_LINE;
  for (const auto& [x, y] : {std::pair{0.0, 0.0}, {10.0, 0.0}, {10.0, 10.0}, {0.0, 10.0}, {0.0, 0.0}})
    square.AddPoint(x, y);
  square.m_nKind = KIND_POLYLINE;
  struct Case {
    const CCadEntity* guide;
    double length;
    int k;
  };
  for (const Case& c : {Case{&open, 30.0, 2}, Case{&square, 40.0, 3}}) {
    CCadEntity text;
    text.SetPathText("ABC%%u", 5.0, 1, style, *c.guide);
    ASSERT_EQ(text.GetType(), KIND_PATH_TEXT);
    EXPECT_EQ(text.GetText(), "ABC");
    EXPECT_NEAR(text.GetTextData()->m_dWidth, c.length, 1e-9);
    EXPECT_EQ(text.DrawPathText(nullptr), 1);
    const CShapeRecordList* chars = text.GetDashCache();
    ASSERT_NE(chars, nullptr);
    ASSERT_EQ(chars->GetSize(), 3);
    const CShapeRecord* first = chars->GetAt(0);
    EXPECT_EQ(first->m_nKind, 'A');
    EXPECT_NEAR(chars->GetOrigin().x + first->m_x1, 0.4 * c.length / c.k + advance / 2.0, 1e-4);
    EXPECT_NEAR(chars->GetOrigin().y + first->m_y1, 0.0, 1e-6);
  }
  // A circle guides as two half circles, its length the circumference.
  CCadEntity circle, around;
  circle.SetCircle(0, 0, 10);
  circle.m_nKind = KIND_CIRCLE;
  around.SetPathText("Ring", 2.0, 6, style, circle);
  EXPECT_NEAR(GkEdgeLength(around.GetPath(1)), 20.0 * 3.141592653589793, 1e-6);
  EXPECT_EQ(around.DrawPathText(nullptr), 1);
  EXPECT_EQ(around.GetDashCache()->GetSize(), 4);
  CCadEntity none;
  EXPECT_EQ(none.DrawPathText(nullptr), 0);
}

// An attribute made a text by a text setter is stored, copied and read back as a text: the same
// record as the setter makes of an empty entity, and no attribute record under a text's kind.
TEST_F(TextEntity, TextSettersMakeAnAttributeAPlainText) {
  const CTextStyle style = Style();
  CCadEntity guide;
  guide.SetLinePath(0, 0, 30, 0);
  guide.m_nKind = KIND_LINE;
  const auto written = [](const CCadEntity& e) {
    platform::CMemoryFile f;
    e.Write(f);
    return f.GetData();
  };
  const std::pair<const char*, std::function<void(CCadEntity&)>> setters[] = {
      {"text", [&](CCadEntity& e) { e.SetText("Rib", CPoint2D(4, 5), 0.3, 0.0, 2.5, 2, style); }},
      {"path text", [&](CCadEntity& e) { e.SetPathText("Rib", 2.5, 1, style, guide); }},
  };
  for (const auto& [name, set] : setters) {
    CCadEntity plain(3), attribute(3);
    attribute.SetAttribute("TAG", "Tag?", "value", false, false, 0, ATTRIBUTE_TEXT, 0, CPoint2D(0, 0), 0.0,
                           0.0, 2.5, 0, style);
    set(plain);
    set(attribute);
    EXPECT_EQ(written(attribute), written(plain)) << name;
    CCadEntity copy(3);
    copy.CopyFrom(attribute);
    EXPECT_EQ(written(copy), written(plain)) << name;
    platform::CMemoryFile stored(written(attribute));
    CCadEntity read;
    ASSERT_EQ(read.Read(stored, kEntityStreamVersion), 1) << name;
    EXPECT_EQ(written(read), written(plain)) << name;
  }
}

TEST_F(TextEntity, PixelHitTestFindsInkNotTheFrame) {
  EXPECT_EQ(TextHitResolution(100.0, 0.1), 400);
  EXPECT_EQ(TextHitResolution(5.0, 0.1), 400);
  EXPECT_EQ(TextHitResolution(2.0, 0.1), 200);
  // "I" centred on the origin: its stem is ink, the frame's empty corners are not.
  CCadEntity stem;
  stem.SetText("I", CPoint2D(0, 0), 0.0, 0.0, 100.0, 4, Style());
  EXPECT_TRUE(stem.HitTestTextPixels(0.0, 0.0, 0.5));
  const CPoint2D corner = FrameCorner(stem, 0);
  EXPECT_FALSE(stem.HitTestTextPixels(corner.x + 1.0, corner.y + 1.0, 0.5));
  EXPECT_FALSE(stem.HitTestTextPixels(500.0, 500.0, 0.5));
  // A text 100 units wide at tolerance 0.1 is tested on a 400-pixel picture.
  CCadEntity wide;
  wide.SetText("I I", CPoint2D(0, 0), 0.0, 100.0, 100.0, 1, Style());
  const CTextData* w = wide.GetTextData();
  const double stemX = w->m_Style.m_fWidthFactor * MeasureTextExtent(w->m_Style, "I", 100.0).width / 2.0;
  EXPECT_TRUE(wide.HitTestTextPixels(stemX, 30.0, 0.5));
  // The middle of the blank between the letters.
  EXPECT_FALSE(wide.HitTestTextPixels(50.0, 30.0, 0.1));
  CCadEntity empty;
  empty.SetText("", CPoint2D(0, 0), 0.0, 0.0, 5.0, 2, Style());
  EXPECT_FALSE(empty.HitTestTextPixels(0.0, 0.0, 10.0));
}

// A text whose style has a newer version tag ends the read with the one newer-version message: the
// records after it are not read misaligned.
TEST_F(TextEntity, RefusedStyleEndsTheDrawingRead) {
  CRBKCurves drawing;
  drawing.AddNew(nullptr)->SetLinePath(0, 0, 10, 0);
  drawing.GetAt(0)->m_nKind = KIND_LINE;
  CTextStyle style = Style();
  style.m_strFontName = "RefusedFont";
  drawing.AddNew(nullptr)->SetText("Note", CPoint2D(1, 2), 0.0, 0.0, 5.0, 0, style);
  drawing.AddNew(nullptr)->SetLinePath(0, 5, 10, 5);
  drawing.GetAt(2)->m_nKind = KIND_LINE;
  platform::CMemoryFile out;
  drawing.Save(out, false, false);
  std::vector<uint8_t> bytes = out.GetData();
  // The style copy of the text: its tag "v1.00" right before its font name.
  platform::CMemoryFile pattern;
  WriteStringToFile(pattern, "v1.00");
  WriteStringToFile(pattern, "RefusedFont");
  const std::vector<uint8_t> key = pattern.GetData();
  const auto at = std::search(bytes.begin(), bytes.end(), key.begin(), key.end());
  ASSERT_NE(at, bytes.end());
  const std::string tag = "v1.00";
  const auto digit =
      std::search(at, at + static_cast<std::ptrdiff_t>(key.size()), tag.begin(), tag.end()) + 1;
  *digit = '9';  // "v9.00"
  platform::CMemoryFile file(bytes);
  file.SetFileName("/drawings/plan.ts1");
  platform::ScopedMessageRecorder recorder;
  CRBKCurves back;
  EXPECT_EQ(back.Load(file, false, true, false, false), platform::EReadStatus::reported);
  EXPECT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(back.GetSize(), 1);
}
