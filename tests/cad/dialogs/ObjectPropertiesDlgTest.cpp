// The object-properties dialog: summaries by kind, varies rows, vertex tables, dependent rows,
// pending changes and applying edits to the selected entities.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <cmath>
#include <numbers>

#include "cad/dialogs/ObjectPropertiesDlg.h"
#include "cad/dialogs/ObjectPropertySummary.h"
#include "cad/dialogs/RtfEditorDlg.h"
#include "cad/dialogs/TextStyleDlg.h"
#include "drawing/geometry/EntityConstruct.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/ColorTable.h"
#include "drawing/model/DimStyle.h"
#include "drawing/model/DimensionData.h"
#include "drawing/model/Layer.h"
#include "drawing/model/LineweightTable.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RtfTextData.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TextStyle.h"
#include "drawing/model/TextStyleTable.h"
#include "drawing/model/XRefData.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "ui/ComboBoxSuper.h"
#include "ui/NumEdit.h"
#include "ui/PropertyItems.h"
#include "ui/PropertyListHost.h"

namespace {

// The drawing document model the dialog works on.
struct TestModel : IEmbeddedModel {
  // The getters below hand out pointers and references to these members, so a model has to outlive
  // the dialog opened on it. The tests get this by declaring the model before the OpenDialog.
  CRBKCurves drawing;
  CSymbolArray symbols;
  CColorTable colours;
  CLineweightTable lineweights;
  int Open(const std::string&, bool, bool) override { return 0; }
  CRBKCurves& GetDrawing() override { return drawing; }
  CPoint2D GetBasePoint() const override { return {}; }
  CSymbolArray* GetSymbols() override { return &symbols; }
  IColorPalette* GetColorTable() override { return &colours; }
  CLineweightSettings* GetLineweights() override { return &lineweights; }

  // The order of the two calls fixes the layer indices the tests rely on: "Walls" is 1 and "Doors"
  // is 2, since index 0 is already taken in the layer table.
  TestModel() {
    drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Walls"));
    drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Doors"));
  }
  CCadEntity* Line(double y, int16_t layer) {
    CCadEntity* e = drawing.AddNew(nullptr);
    e->SetLinePath(0, y, 10, y);
    e->m_nKind = KIND_LINE;
    e->SetLayer(layer);
    e->SetSelected(true, 0);
    return e;
  }
  // The centre is fixed at (50, 50), which is the value the position row is compared with; only
  // the radius varies between tests.
  CCadEntity* Circle(double r) {
    CCadEntity* e = drawing.AddNew(nullptr);
    MakeCircle(*e, CPoint2D(50, 50), r);
    e->SetSelected(true, 0);
    return e;
  }
  // The angle is stored in radians, while the dialog's rotation row works in degrees: a point made
  // with 30 * pi / 180 reads "30.00".
  CCadEntity* Point(double angle) {
    CCadEntity* e = drawing.AddNew(nullptr);
    e->SetPoint(5, 5, 0, 0, 1.0, "", 0.0);
    e->GetPointData()->m_dAngle = angle;
    e->SetSelected(true, 0);
    return e;
  }
  // Builds a 40 x 30 rectangle with a 10 x 10 hole. Both outlines repeat their first point to
  // close, and the contour must become a region before the island can be added to it. The checks
  // are EXPECT and not ASSERT because gtest's ASSERT macros need a function returning void.
  CCadEntity* Region() {
    CCadEntity outline, hole;
    for (const auto& [x, y] : {std::pair{0.0, 0.0}, {40.0, 0.0}, {40.0, 30.0}, {0.0, 30.0}, {0.0, 0.0}})
      outline.AddPoint(x, y);
    outline.m_nKind = KIND_POLYLINE;
    for (const auto& [x, y] : {std::pair{10.0, 10.0}, {20.0, 10.0}, {20.0, 20.0}, {10.0, 20.0}, {10.0, 10.0}})
      hole.AddPoint(x, y);
    hole.m_nKind = KIND_POLYLINE;
    CCadEntity* e = drawing.AddNew(nullptr);
    EXPECT_EQ(e->MakeRegion(outline, true), 1);
    EXPECT_EQ(e->AddRegionIsland(hole, true), 1);
    e->SetSelected(true, 0);
    return e;
  }
};

// The dialog opened on the model, as the view runs it.
struct OpenDialog {
  // The dialog refers to the model passed in. The tests add and select their entities before
  // constructing this, so that the summaries cover them.
  CObjectPropertiesDlg dlg;
  explicit OpenDialog(TestModel& model) : dlg(model, &model.lineweights, false, nullptr) {
    dlg.setVisible(true);
  }
  // Runs before the dialog member is destroyed, so the window is already hidden by then, even
  // where a test left it open after a refused cancel.
  ~OpenDialog() { dlg.setVisible(false); }
  CPropertyListHost& List() { return *dlg.GetPropertyList(); }
  // Gives nullptr both when no row has the key and when the row is of another type, as
  // dynamic_cast passes a null pointer through.
  CPropertyItemEdit* Edit(int key) { return dynamic_cast<CPropertyItemEdit*>(List().FindItemById(key)); }
  // Covers the drop-down rows, whatever their concrete class, and gives nullptr for a key that is
  // absent or belongs to another sort of row.
  QComboBox* Combo(int key) {
    auto* drop = dynamic_cast<CPropertyItemDropBase*>(List().FindItemById(key));
    return drop ? drop->GetComboBox() : nullptr;
  }
  // Types a value into an edit row and commits it, as the user does.
  void Type(int key, const std::string& text) {
    // A failed ASSERT leaves only this helper, not the calling test, which goes on with the row
    // untouched. The key is printed to tell which row was missing.
    CPropertyItemEdit* edit = Edit(key);
    ASSERT_NE(edit, nullptr) << key;
    edit->Activate();
    edit->SetText(text);
    edit->CommitChanges();
  }
  // The index is a position in the combo box and not a value. For the layer row the two agree, so
  // 2 picks layer 2; for colours and transparency the tests first search for the position that
  // holds the value.
  void Choose(int key, int index) {
    auto* drop = dynamic_cast<CPropertyItemDropBase*>(List().FindItemById(key));
    ASSERT_NE(drop, nullptr) << key;
    drop->Activate();
    drop->GetComboBox()->setCurrentIndex(index);
    drop->CommitChanges();
  }
  // Reads the entries in list order, so comparing the result also checks the order of the kinds
  // and the counts in brackets.
  std::vector<std::string> Kinds() {
    std::vector<std::string> texts;
    for (int i = 0; i < dlg.GetKindList()->count(); ++i)
      texts.push_back(dlg.GetKindList()->itemText(i).toStdString());
    return texts;
  }
};

}  // namespace

TEST(ObjectPropertySummary, KindsShareSummaries) {
  struct Case {
    int kind;
    int summary;
  };
  // Both text kinds map to 13 and the four dimension kinds to 17, so a mixed selection of them
  // makes one entry in the kind list. The tolerance has its own summary, 22, although its constant
  // is named like the dimensions.
  for (const Case& c : {Case{KIND_TEXT, 13}, Case{KIND_PATH_TEXT, 13}, Case{KIND_DIM_LINEAR, 17},
                        Case{KIND_DIM_ANGULAR, 17}, Case{KIND_DIM_LEADER, 17}, Case{KIND_DIM_RADIAL, 17},
                        Case{KIND_DIM_TOLERANCE, 22}, Case{KIND_RTF_TEXT, 15}, Case{KIND_CIRCLE, 5}}) {
    CCadEntity e;
    e.m_nKind = static_cast<int16_t>(c.kind);
    EXPECT_EQ(SummaryKindOf(e), c.summary) << c.kind;
  }
  CCadEntity none;
  // A kind of -1 belongs to no summary and comes back as -1, not as some default summary.
  none.m_nKind = -1;
  EXPECT_EQ(SummaryKindOf(none), -1);
}

TEST(ObjectPropertySummary, VertexRowsNumberEachContour) {
  // The third argument marks the contours: 0 starts a new one and 1 continues it. This list
  // therefore holds a contour of three points and one of two.
  CPointList list;
  list.AddXY(0, 0, 0);
  list.AddXY(3, 4, 1);
  list.AddXY(3, 0, 1);
  list.AddXY(1, 1, 0);
  list.AddXY(1, 2, 1);
  const auto rows = BuildVertexRows(list, true);
  // Five vertices plus one heading row for each of the two contours make seven rows.
  ASSERT_EQ(rows.size(), 7u);
  EXPECT_EQ(rows[0], std::vector<std::string>({"Island n. 1"}));
  EXPECT_EQ(rows[1], std::vector<std::string>({"1 ", "0.0000", "0.0000", "0.0000", "0.0000"}));
  // The angle and length describe the segment arriving at the vertex: from (0, 0) to (3, 4) the
  // direction is atan2(4, 3) = 53.1301 degrees and the length 5. The length is padded on the left,
  // so the spaces belong to the expected text.
  EXPECT_EQ(rows[2], std::vector<std::string>({"2 ", "3.0000", "4.0000", "53.1301", "         5.0000"}));
  // The segment from (3, 4) to (3, 0) runs straight down, and its angle is given as -90 and not as
  // 270.
  EXPECT_EQ(rows[3][3], "-90.0000");
  EXPECT_EQ(rows[4], std::vector<std::string>({"Island n. 2"}));
  // Numbering restarts at 1 in the second contour, and its first vertex shows zero angle and
  // length: the step from the last point of the previous contour is not a segment.
  EXPECT_EQ(rows[5], std::vector<std::string>({"1 ", "1.0000", "1.0000", "0.0000", "0.0000"}));
  EXPECT_EQ(rows[6][0], "2 ");
  // With false the angle and length cells are left out, leaving three cells in a vertex row.
  EXPECT_EQ(BuildVertexRows(list, false)[2].size(), 3u);

  // A region lists its contour and then its island, each starting a contour.
  TestModel model;
  CPointList vertices;
  ASSERT_TRUE(GetVertexList(*model.Region(), vertices));
  const auto regionRows = BuildVertexRows(vertices, false);
  int contours = 0;
  // A heading row has a single cell while vertex rows have at least three, so counting the rows of
  // size 1 counts the contours.
  for (const auto& row : regionRows) contours += row.size() == 1;
  EXPECT_EQ(contours, 2);
  EXPECT_EQ(regionRows.front()[0], "Island n. 1");
}

TEST(ObjectPropertiesDlg, SummariesOfTwoLinesAndACircle) {
  TestModel model;
  model.Line(0, 1);
  model.Line(5, 2);
  model.Circle(4);
  model.drawing.AddNew(nullptr)->SetLinePath(0, 0, 1, 1);  // not selected
  OpenDialog open(model);
  // With more than one kind selected, an entry for the whole selection comes first. The count of 3
  // shows that the unselected line is left out.
  EXPECT_EQ(open.Kinds(), std::vector<std::string>({"All selected objects (3)", "Line (2)", "Circle (1)"}));
  EXPECT_TRUE(open.dlg.GetKindList()->isEnabled());
  EXPECT_EQ(open.dlg.GetKindList()->currentIndex(), 0);
  EXPECT_EQ(open.dlg.GetShownSummary()->m_nKind, KIND_ALL_SELECTED);
  EXPECT_EQ(open.Edit(PROP_ID)->GetText(), "** VARIES **");
  EXPECT_FALSE(open.dlg.GetApplyButton()->isEnabled());

  // The line summary: the layers differ, the rest agrees.
  open.dlg.GetKindList()->setCurrentIndex(1);
  // The test calls the handler itself after setting the index. QComboBox emits its activated
  // signal for a choice by the user, not for an index set from code.
  open.dlg.OnSelchangeKind();
  EXPECT_EQ(open.Combo(PROP_LAYER)->currentText().toStdString(), "** VARIES **");
  // The varies entry carries a marker value as its data, which is how it can be told from an entry
  // standing for a real layer.
  EXPECT_EQ(open.Combo(PROP_LAYER)->currentData().toInt(), CObjectPropertiesDlg::kVariesValue);
  EXPECT_EQ(open.Edit(PROP_LTSCALE)->GetText(), "1.000");
  // "Id" heads "General"; the lengths row shares its key and is the one registered under it.
  auto* id = dynamic_cast<CPropertyItemEdit*>(open.List().GetRoot()->GetChild(0)->GetChild(0));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->GetLabel(), "Id");
  EXPECT_EQ(id->GetText(), "** VARIES **");
  EXPECT_EQ(open.Edit(PROP_ID)->GetLabel(), "Total Length (mm)");
  // Both lines are 10 long, so the row shows their sum. Lengths are totalled over the entities and
  // do not fall back to the varies text.
  EXPECT_EQ(open.Edit(PROP_ID)->GetText(), "20.0000");
}

TEST(ObjectPropertiesDlg, OneKindLeavesTheListDisabled) {
  TestModel model;
  model.Circle(2.5);
  OpenDialog open(model);
  // A single kind gets no "All selected objects" entry, as it would cover the same entities; the
  // list then has nothing to choose from and is disabled.
  EXPECT_EQ(open.Kinds(), std::vector<std::string>({"Circle (1)"}));
  EXPECT_FALSE(open.dlg.GetKindList()->isEnabled());
  // For radius 2.5 the derived rows are 2 * 2.5 = 5, 2 * pi * 2.5 = 15.7080 and pi * 2.5 * 2.5 =
  // 19.6350, each rounded to four decimals.
  EXPECT_EQ(open.Edit(PROP_RADIUS)->GetText(), "2.5000");
  EXPECT_EQ(open.Edit(PROP_DIAMETER)->GetText(), "5.0000");
  EXPECT_EQ(open.Edit(PROP_CIRCUMFERENCE)->GetText(), "15.7080");
  EXPECT_EQ(open.Edit(PROP_AREA)->GetText(), "19.6350");
  EXPECT_EQ(open.Edit(PROP_POS_X)->GetText(), "50.0000");
  // Here the key finds the "Id" row itself, because a circle has no lengths row registered under
  // the same key after it.
  EXPECT_EQ(open.List().FindItemById(PROP_ID)->GetLabel(), "Id");
}

TEST(ObjectPropertiesDlg, ManySelectedShowTheFirstEntitysValues) {
  TestModel model;
  model.Line(0, 1);
  model.Line(1, 2);
  // Brings the selection to 501 lines, the first on layer 1 and the rest on layer 2. At that size
  // the dialog no longer compares the entities and shows the first one's layer, though the layers
  // differ.
  for (int i = 0; i < 499; ++i) model.Line(2 + i, 2);
  ASSERT_EQ(model.drawing.CountSelected(), 501);
  OpenDialog open(model);
  EXPECT_EQ(open.Combo(PROP_LAYER)->currentText().toStdString(), "Walls");

  // The same two layers with only two lines are compared, so the row shows the varies text. This
  // is the counterpart that proves the size of the selection makes the difference.
  TestModel few;
  few.Line(0, 1);
  few.Line(1, 2);
  OpenDialog compared(few);
  EXPECT_EQ(compared.Combo(PROP_LAYER)->currentText().toStdString(), "** VARIES **");
}

TEST(ObjectPropertiesDlg, LayerChosenFromTheVariesEntryAppliesToBoth) {
  TestModel model;
  CCadEntity* a = model.Line(0, 1);
  CCadEntity* b = model.Line(5, 2);
  // Takes the place of message boxes, so the dialog's questions do not block the test. The answer
  // has to be queued before the question comes up.
  platform::ScopedMessageRecorder recorder;
  recorder.QueueAnswer(platform::IDYES);
  OpenDialog open(model);
  EXPECT_EQ(open.dlg.HasPendingChanges(), 0) << "the varies entry is no change";
  // Entry 2 is still "Doors" with the varies entry present, so that entry does not shift the
  // layers' positions.
  open.Choose(PROP_LAYER, 2);
  ASSERT_EQ(open.Combo(PROP_LAYER)->currentText().toStdString(), "Doors");
  EXPECT_TRUE(open.dlg.GetApplyButton()->isEnabled());
  // OnApply asks before it writes anything, and uses up the queued yes. Tests that are not about
  // this question call ApplyToSelection directly.
  open.dlg.OnApply();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "Apply modifications to objects type 'Line'");
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Question);
  EXPECT_EQ(a->GetLayer(), 2);
  EXPECT_EQ(b->GetLayer(), 2);
  EXPECT_TRUE(a->IsModified());
  EXPECT_TRUE(open.dlg.IsModified());
  EXPECT_FALSE(open.dlg.GetApplyButton()->isEnabled());
  const CObjectPropertyItem* lines = open.dlg.GetShownSummary();
  // Once both lines are on layer 2 the summary has to count the layer as agreed; otherwise the
  // rebuilt row would offer the varies entry again.
  EXPECT_TRUE(lines->IsSame(PROP_LAYER));
  // Rebuilding the rows shows the layer instead of the varies entry.
  open.dlg.GetKindList()->setCurrentIndex(-1);
  // With only one kind in the list there is no other entry to switch to. Going through -1 makes
  // the return to index 0 a real change of the combo box.
  open.dlg.OnSelchangeKind();
  open.dlg.GetKindList()->setCurrentIndex(0);
  open.dlg.OnSelchangeKind();
  EXPECT_EQ(open.Combo(PROP_LAYER)->currentText().toStdString(), "Doors");
}

TEST(ObjectPropertiesDlg, LinetypeScaleAndPointRotationLimits) {
  struct Case {
    const char* typed;
    float applied;
  };
  // Zero, empty and negative input end up at the lower limit of 0.001 and are still applied, as
  // the return value of 1 shows. A value such as 2.5 passes unchanged.
  for (const Case& c : {Case{"0", 0.001f}, Case{"", 0.001f}, Case{"2.5", 2.5f}, Case{"-4", 0.001f}}) {
    TestModel model;
    CCadEntity* line = model.Line(0, 1);
    platform::ScopedMessageRecorder recorder;
    OpenDialog open(model);
    open.Type(PROP_LTSCALE, c.typed);
    EXPECT_EQ(open.dlg.ApplyToSelection(), 1) << c.typed;
    EXPECT_FLOAT_EQ(line->m_fLinetypeScale, c.applied) << c.typed;
  }
  TestModel model;
  // 30 degrees given in radians, to check the conversion for display; the entries typed below
  // check the way back.
  CCadEntity* point = model.Point(30 * std::numbers::pi / 180);
  OpenDialog open(model);
  EXPECT_EQ(open.Edit(PROP_POINT_ROTATION)->GetText(), "30.00");
  EXPECT_EQ(open.Combo(PROP_POINT_TYPE)->currentText().toStdString(), "Default");
  open.Type(PROP_POINT_ROTATION, "-10");
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  // A negative rotation is raised to 0 and not wrapped around to 350 degrees.
  EXPECT_DOUBLE_EQ(point->GetPointData()->m_dAngle, 0.0);
  open.Type(PROP_POINT_ROTATION, "45");
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  EXPECT_NEAR(point->GetPointData()->m_dAngle, std::numbers::pi / 4, 1e-12);
}

// A number the entity's record cannot hold (not finite once read, past the float of a linetype scale,
// past the largest entity value) is refused where it is typed: one message naming the row, the row shows
// the value it had and nothing is pending. A value at the limit is applied, and the drawing saves and
// reads back whole.
TEST(ObjectPropertiesDlg, ValuesTheRecordCannotHoldAreRefusedAtTheirRow) {
  // The rows take digits only: "1e39" is no number to them. n zeros after a 1 (or a 2).
  const auto ten = [](int n, char first = '1') { return first + std::string(static_cast<size_t>(n), '0'); };
  struct Case {
    int kind;  // the entity made: KIND_LINE, KIND_POINT, KIND_CIRCLE or KIND_REGION
    int key;
    std::string typed;
    bool refused;
  };
  // 1e39 is past a float (about 3.4e38), and 1e309 is past a double and reads as infinity. 1e13
  // and 1e308 are finite but above the largest entity value, while 1e12 is accepted. The diameter
  // of 2e12 passes because it gives a radius of 1e12. The accepted rows keep the limits from being
  // drawn too tightly.
  const Case cases[] = {
      {KIND_LINE, PROP_LTSCALE, ten(39), true},          {KIND_LINE, PROP_LTSCALE, ten(309), true},
      {KIND_POINT, PROP_POINT_SIZE, ten(309), true},     {KIND_POINT, PROP_POINT_SIZE, ten(13), true},
      {KIND_POINT, PROP_POINT_ROTATION, ten(309), true}, {KIND_CIRCLE, PROP_RADIUS, ten(308), true},
      {KIND_CIRCLE, PROP_DIAMETER, ten(308), true},      {KIND_CIRCLE, PROP_RADIUS, ten(309), true},
      {KIND_REGION, PROP_HATCH_SCALE, ten(300), true},   {KIND_REGION, PROP_HATCH_ANGLE, ten(309), true},
      {KIND_LINE, PROP_LTSCALE, ten(38), false},         {KIND_POINT, PROP_POINT_SIZE, ten(12), false},
      {KIND_CIRCLE, PROP_RADIUS, ten(12), false},        {KIND_CIRCLE, PROP_DIAMETER, ten(12, '2'), false},
  };
  for (const Case& c : cases) {
    // The typed number is cut to 12 characters in the trace, since some of them have over 300
    // digits.
    SCOPED_TRACE(std::to_string(c.key) + " " + c.typed.substr(0, 12));
    TestModel model;
    CCadEntity* e = c.kind == KIND_LINE     ? model.Line(0, 1)
                    : c.kind == KIND_POINT  ? model.Point(0.5)
                    : c.kind == KIND_CIRCLE ? model.Circle(2)
                                            : model.Region();
    // A hatch style other than -1 is needed here: with the solid fill the hatch scale row is
    // read-only and could not be typed into.
    if (c.kind == KIND_REGION) e->SetRegionHatchStyle(1);
    platform::ScopedMessageRecorder recorder;
    OpenDialog open(model);
    // Taken before typing, so that a refused entry can be compared with exactly what the row
    // displayed earlier.
    const std::string shown = open.Edit(c.key)->GetText();
    open.Type(c.key, c.typed);
    if (c.refused) {
      ASSERT_EQ(recorder.messages.size(), 1u);
      EXPECT_EQ(recorder.messages[0].text, "\"" + open.List().FindItemById(c.key)->GetLabel() +
                                               "\": the value is too large or is not a number; the previous "
                                               "value is kept.");
      // A refusal has to restore the old text and leave no pending change. There is then nothing
      // to apply, and the case ends here.
      EXPECT_EQ(open.Edit(c.key)->GetText(), shown);
      EXPECT_EQ(open.dlg.HasPendingChanges(), 0);
      continue;
    }
    EXPECT_TRUE(recorder.messages.empty());
    EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
    // The saved bytes go into a second memory file and from there into a fresh drawing, so the
    // check does not lean on anything still held by the first one. An equal entity count shows
    // that the large value did not stop the reading.
    platform::CMemoryFile file;
    ASSERT_EQ(model.drawing.Save(file, false, false), 1);
    platform::CMemoryFile in(file.Detach());
    CRBKCurves back;
    ASSERT_EQ(back.Load(in, false, true, false, false), platform::EReadStatus::ok);
    EXPECT_EQ(back.GetSize(), model.drawing.GetSize());
  }
}

TEST(ObjectPropertiesDlg, RadiusEditUpdatesDependentRowsBeforeApply) {
  TestModel model;
  CCadEntity* circle = model.Circle(2);
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  // Committing the radius recalculates the other rows at once: 2 * 3 = 6, 2 * pi * 3 = 18.8496 and
  // pi * 9 = 28.2743. The entity itself keeps radius 2 until the apply.
  open.Type(PROP_RADIUS, "3");
  EXPECT_EQ(open.Edit(PROP_DIAMETER)->GetText(), "6.0000");
  EXPECT_EQ(open.Edit(PROP_CIRCUMFERENCE)->GetText(), "18.8496");
  EXPECT_EQ(open.Edit(PROP_AREA)->GetText(), "28.2743");
  EXPECT_NEAR(CircleRadiusOf(*circle), 2.0, 1e-9) << "nothing applied yet";
  EXPECT_TRUE(open.dlg.GetApplyButton()->isEnabled());
  // The link works in both directions, and the last edit wins: a diameter of 10 replaces the
  // pending radius of 3 with 5, and 5 is what reaches the circle.
  open.Type(PROP_DIAMETER, "10");
  EXPECT_EQ(open.Edit(PROP_RADIUS)->GetText(), "5.0000");
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  EXPECT_NEAR(CircleRadiusOf(*circle), 5.0, 1e-9);
  // Applying must not drop the selection, or a second apply from the same dialog would find
  // nothing to work on.
  EXPECT_TRUE(circle->IsSelected());
}

TEST(ObjectPropertiesDlg, DifferingRadiiLeftOnTheVariesTextAreNoChange) {
  TestModel model;
  CCadEntity* c1 = model.Circle(2);
  CCadEntity* c2 = model.Circle(3);
  OpenDialog open(model);
  EXPECT_EQ(open.Edit(PROP_RADIUS)->GetText(), "** VARIES **");
  // The varies text is recognised regardless of case and surrounding spaces, so typing it back is
  // neither an edit nor an invalid number.
  open.Type(PROP_RADIUS, " ** varies ** ");
  EXPECT_EQ(open.dlg.HasPendingChanges(), 0);
  EXPECT_FALSE(open.dlg.GetApplyButton()->isEnabled());
  open.Type(PROP_RADIUS, "4");
  EXPECT_NE(open.dlg.HasPendingChanges(), 0);
  // One value typed over the varies text goes to both circles, whatever radius each had before.
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  EXPECT_NEAR(CircleRadiusOf(*c1), 4.0, 1e-9);
  EXPECT_NEAR(CircleRadiusOf(*c2), 4.0, 1e-9);
}

TEST(ObjectPropertiesDlg, NoToTheApplyQuestionOnOkChangesNothing) {
  TestModel model;
  CCadEntity* line = model.Line(0, 1);
  platform::ScopedMessageRecorder recorder;
  recorder.QueueAnswer(platform::IDNO);
  OpenDialog open(model);
  open.Choose(PROP_LAYER, 2);
  // OK asks the same question as Apply. After a No the dialog still closes as accepted, but the
  // line keeps layer 1 and the dialog does not report the drawing as modified.
  open.dlg.accept();
  EXPECT_EQ(open.dlg.result(), int(QDialog::Accepted));
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(line->GetLayer(), 1);
  EXPECT_FALSE(open.dlg.IsModified());

  // Cancel with pending edits asks first; No keeps the dialog open.
  TestModel again;
  again.Line(0, 1);
  OpenDialog second(again);
  // The line is on layer 1, so choosing entry 0 is a true change; without a pending change this
  // part would not test the question on Cancel.
  second.Choose(PROP_LAYER, 0);
  // The recorder is shared with the first dialog. Clearing it makes the count below refer to the
  // second dialog only.
  recorder.messages.clear();
  recorder.QueueAnswer(platform::IDNO);
  second.dlg.reject();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "Cancel modifications for type 'Line'");
  EXPECT_TRUE(second.dlg.isVisible());
}

TEST(ObjectPropertiesDlg, ColourAppliedToAllKindsReachesEveryPrototype) {
  TestModel model;
  CCadEntity* line = model.Line(0, 1);
  CCadEntity* circle = model.Circle(2);
  CCadEntity* point = model.Point(0);
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  // The test stays on the entry for the whole selection, because only an edit made there is meant
  // to reach several kinds at once.
  ASSERT_EQ(open.dlg.GetShownSummary()->m_nKind, KIND_ALL_SELECTED);
  auto* colours = qobject_cast<CComboBoxSuper*>(open.Combo(PROP_COLOR));
  ASSERT_NE(colours, nullptr);
  // Looks for the row whose value is 1, as a colour's position in the combo box need not equal its
  // number. The check after the loop stops the test before -1 could be passed on as an index.
  int red = -1;
  for (int i = 0; i < colours->count(); ++i)
    if (colours->GetItemValue(i) == 1) red = i;
  ASSERT_GE(red, 0);
  open.Choose(PROP_COLOR, red);
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  for (const CCadEntity* e : {line, circle, point}) EXPECT_EQ(e->GetColor(), 1);
  // The summaries keep prototypes of their own beside the entities. If these were not updated as
  // well, a kind chosen afterwards would start from the old colour.
  for (const auto& s : open.dlg.GetSummaries()) EXPECT_EQ(s->m_pPrototype->GetColor(), 1) << s->m_nKind;
}

TEST(ObjectPropertiesDlg, RegionRowsAndLockedLayers) {
  TestModel model;
  CCadEntity* region = model.Region();
  region->SetRegionHatchStyle(-1);
  CCadEntity* locked = model.Region();
  locked->SetRegionHatchStyle(-1);
  locked->SetLayer(2);
  // The layer is locked before the dialog opens, and only the second region lies on it. Both
  // regions are still counted in the kind list.
  model.drawing.GetLayerAt(2)->m_bLock = 1;
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  EXPECT_EQ(open.Kinds(), std::vector<std::string>({"Region (2)"}));
  // Solid fill: scale and angle are read-only, fill colour and transparency editable.
  EXPECT_TRUE(open.List().FindItemById(PROP_HATCH_SCALE)->IsReadOnly());
  EXPECT_FALSE(open.List().FindItemById(PROP_FILL_TRANSPARENCY)->IsReadOnly());
  int fifty = -1;
  // The entries are searched by their stored number, not by their text, so the test does not
  // depend on how a percentage is written.
  for (int i = 0; i < open.Combo(PROP_FILL_TRANSPARENCY)->count(); ++i)
    if (open.Combo(PROP_FILL_TRANSPARENCY)->itemData(i).toInt() == 50) fifty = i;
  ASSERT_GE(fifty, 0);
  open.Choose(PROP_FILL_TRANSPARENCY, fifty);
  // The result is 1 although one of the two regions is skipped: a single changed entity is enough.
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  EXPECT_EQ(region->GetRegionTransparency(), 50);
  EXPECT_EQ(locked->GetRegionTransparency(), 0) << "entities on locked layers stay";
}

TEST(ObjectPropertiesDlg, Screenshots) {
  // One picture for a dialog with plain rows and one for a dialog with a vertex table; the region
  // run then checks the table itself.
  for (const bool circle : {true, false}) {
    TestModel model;
    if (circle)
      model.Circle(2.5);
    else
      model.Region();
    OpenDialog open(model);
    const QImage shot = open.dlg.grab().toImage();
    EXPECT_GT(shot.height(), 300);
    ASSERT_TRUE(shot.save(QString::fromStdString(
        testing::TempDir() + (circle ? "dialog_472_circle.png" : "dialog_472_region.png"))));
    if (!circle) {
      auto* table = dynamic_cast<CPropertyItemList*>(open.List().FindItemById(PROP_VERTICES));
      ASSERT_NE(table, nullptr);
      EXPECT_EQ(table->GetList()->item(0, 0)->text().toStdString(), "Island n. 1");
      // Three columns, so the region's table is built without the angle and length of each
      // segment.
      EXPECT_EQ(table->GetList()->columnCount(), 3);
      EXPECT_TRUE(table->GetFill());
    }
  }
}

namespace {

// Stands for the RTF editor: records what it was given and answers a new text.
struct FakeRtfEditor : IRtfTextEditor {
  std::vector<std::string> opened;
  std::string answer = "{\\rtf1 edited}";
  // The parent widget has no name because nothing here opens a window. The fixed answer differs
  // from the text handed in, so the dialog sees an edit.
  std::string EditRtfText(const std::string& rtf, QWidget*) override {
    opened.push_back(rtf);
    return answer;
  }
};

}  // namespace

TEST(ObjectPropertiesDlg, RtfRowsAndTheEditorHook) {
  TestModel model;
  CCadEntity* rtf = model.drawing.AddNew(nullptr);
  // The test later compares three of these numbers: the box width 40, the scale 1 and the margin
  // 1.
  rtf->SetRtfText("{\\rtf1 x}", CPoint2D(10, 5), 40, 20, 0.0, 1.0, 1.0, 1);
  rtf->SetSelected(true, 0);
  FakeRtfEditor editor;
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  // The hook has to be set before the button is clicked. The dialog gets a plain pointer, so the
  // editor is declared first and outlives it.
  open.dlg.SetRtfEditor(&editor);
  EXPECT_EQ(open.Kinds(), std::vector<std::string>({"Text RTF (1)"}));
  EXPECT_EQ(open.List().FindItemById(PROP_LTSCALE), nullptr) << "RTF texts show the layer only";
  EXPECT_EQ(open.Edit(PROP_RTF_MARGIN)->GetText(), "1");
  EXPECT_EQ(open.dlg.HasPendingChanges(), 0);
  auto* button = dynamic_cast<CPropertyItemCheck*>(open.List().FindItemById(PROP_RTF_CONTENT));
  ASSERT_NE(button, nullptr);
  EXPECT_EQ(button->GetButton()->text().toStdString(), "Modify text...");
  // The click passes the entity's text to the hook and keeps the answer as a pending change; it is
  // written to the entity only by the apply below.
  button->GetButton()->click();
  EXPECT_EQ(editor.opened, std::vector<std::string>({"{\\rtf1 x}"}));
  EXPECT_NE(open.dlg.HasPendingChanges(), 0);
  EXPECT_TRUE(open.dlg.GetApplyButton()->isEnabled());
  // A margin outside 0..100 is ignored; a scale is applied with the edited content.
  open.Type(PROP_RTF_MARGIN, "150");
  open.Type(PROP_RTF_SCALE, "2");
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  EXPECT_EQ(rtf->GetRtfTextData()->m_strRtf, "{\\rtf1 edited}");
  EXPECT_DOUBLE_EQ(rtf->GetRtfTextData()->m_dScale, 2.0);
  EXPECT_DOUBLE_EQ(rtf->GetRtfTextData()->m_dMargin, 1.0);
  EXPECT_DOUBLE_EQ(rtf->GetRtfTextData()->m_dWidth, 40.0) << "the box stays";
}

namespace {

// A selected RTF text entity of the model holding the bytes.
CCadEntity* AddSelectedRtf(TestModel& model, const std::string& rtf) {
  // Uses the same box, scale and margin as the test above, so that only the RTF bytes differ
  // between the tests calling it.
  CCadEntity* e = model.drawing.AddNew(nullptr);
  e->SetRtfText(rtf, CPoint2D(10, 5), 40, 20, 0.0, 1.0, 1.0, 1);
  e->SetSelected(true, 0);
  return e;
}

CPropertyItemCheck* ModifyTextButton(OpenDialog& open) {
  return dynamic_cast<CPropertyItemCheck*>(open.List().FindItemById(PROP_RTF_CONTENT));
}

}  // namespace

TEST(ObjectPropertiesDlg, ModifyTextRunsTheRtfEditorDialog) {
  TestModel model;
  // A complete RTF text with a font table, of which only "Rib 4" is visible; this is what the
  // editor has to show.
  const std::string handedIn = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0\\fs20 Rib 4}";
  CCadEntity* rtf = AddSelectedRtf(model, handedIn);
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  auto* button = ModifyTextButton(open);
  ASSERT_NE(button, nullptr);
  // The editor opens on the entity's text; its text is accepted with OK.
  std::string shown;
  // The timer must be set before the click. The click does not return until the modal editor
  // closes, and the editor's own event loop is what runs this function.
  QTimer::singleShot(0, [&] {
    auto* editor = dynamic_cast<CRtfEditorDlg*>(QApplication::activeModalWidget());
    ASSERT_NE(editor, nullptr);
    shown = editor->GetTer()->toPlainText().toStdString();
    // The cursor of a freshly opened text stands at its start, so the inserted word comes before
    // "Rib 4".
    editor->GetTer()->textCursor().insertText("edited ");
    editor->OnCommand(CRtfEditorDlg::ID_OK);
  });
  button->GetButton()->click();
  EXPECT_EQ(shown, "Rib 4");
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  // Only the visible words are searched for, because the editor writes the RTF anew and the bytes
  // around them need not match the original ones.
  EXPECT_NE(rtf->GetRtfTextData()->m_strRtf.find("edited Rib 4"), std::string::npos);
  // Closing it without edits gives the text back unchanged.
  const std::string applied = rtf->GetRtfTextData()->m_strRtf;
  // As before, the function is queued first and runs inside the modal editor, this time leaving it
  // by reject.
  QTimer::singleShot(0, [] {
    if (auto* editor = dynamic_cast<CRtfEditorDlg*>(QApplication::activeModalWidget())) editor->reject();
  });
  button->GetButton()->click();
  EXPECT_EQ(open.dlg.ApplyToSelection(), 0) << "the same text changes nothing";
  EXPECT_EQ(rtf->GetRtfTextData()->m_strRtf, applied);
}

TEST(ObjectPropertiesDlg, ModifyTextOnAnUnreadableRtfKeepsItsBytes) {
  // Open at its end: the editor cannot read it, says so, and OK without an edit gives it back.
  const std::string handedIn = "{\\rtf1{\\fonttbl{\\f0 Arial;}}\\f0 Rib 4";
  TestModel model;
  CCadEntity* rtf = AddSelectedRtf(model, handedIn);
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  auto* button = ModifyTextButton(open);
  ASSERT_NE(button, nullptr);
  // Answers the editor with OK and no edit, again from a timer because the click blocks while the
  // editor is open.
  QTimer::singleShot(0, [] {
    if (auto* editor = dynamic_cast<CRtfEditorDlg*>(QApplication::activeModalWidget()))
      editor->OnCommand(CRtfEditorDlg::ID_OK);
  });
  button->GetButton()->click();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_NE(recorder.messages[0].text.find("could not be read"), std::string::npos);
  // The return value is not checked, since the test is about the bytes: they must come through the
  // editor and the apply exactly as handed in, with the closing brace still absent.
  open.dlg.ApplyToSelection();
  EXPECT_EQ(rtf->GetRtfTextData()->m_strRtf, handedIn);
}

TEST(ObjectPropertiesDlg, TextRowsApplyTextAndStyle) {
  TestModel model;
  CTextStyle titles;
  titles.m_strName = "Titles";
  titles.m_fHeight = 7.0f;
  // The style has to be in the drawing's table before the dialog opens, so that the style row can
  // list it.
  model.drawing.GetTextStyleTable()->Add(titles);
  CTextStyle standard;
  standard.m_strName = "Standard";
  CCadEntity* a = model.drawing.AddNew(nullptr);
  a->SetText("alpha", CPoint2D(0, 0), 0.0, 0.0, 5.0, 2, standard);
  a->SetSelected(true, 0);
  CCadEntity* b = model.drawing.AddNew(nullptr);
  b->SetText("beta", CPoint2D(0, 20), 0.0, 0.0, 5.0, 2, standard);
  b->SetSelected(true, 0);
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  EXPECT_EQ(open.Kinds(), std::vector<std::string>({"Text (2)"}));
  EXPECT_EQ(open.Edit(PROP_TEXT)->GetText(), "** VARIES **");
  // The entries start with two spaces, and findText matches whole strings by default, so the
  // search for "Titles" below has to include them.
  EXPECT_EQ(open.Combo(PROP_TEXT_STYLE)->currentText().toStdString(), "  Standard");
  EXPECT_EQ(open.dlg.HasPendingChanges(), 0);
  open.Type(PROP_TEXT, "");
  EXPECT_EQ(open.dlg.HasPendingChanges(), 0) << "an empty text is never applied";
  open.Type(PROP_TEXT, "gamma");
  const int titlesIndex = open.Combo(PROP_TEXT_STYLE)->findText("  Titles");
  ASSERT_GE(titlesIndex, 0);
  open.Choose(PROP_TEXT_STYLE, titlesIndex);
  // One apply writes both pending rows, the text and the style, to both entities.
  EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
  for (const CCadEntity* e : {a, b}) {
    EXPECT_EQ(e->GetText(), "gamma");
    EXPECT_EQ(e->GetTextStyleName(), "Titles");
  }
}

TEST(ObjectPropertiesDlg, LocalTextStyleEditAsksAndApplies) {
  // The same steps run with both answers, on a new model each time, so nothing applied in the yes
  // run can reach the no run.
  for (const bool yes : {true, false}) {
    TestModel model;
    CTextStyle standard;
    standard.m_strName = "Standard";
    std::vector<CCadEntity*> texts;
    for (const char* s : {"one", "two"}) {
      CCadEntity* e = model.drawing.AddNew(nullptr);
      e->SetText(s, CPoint2D(0, 0), 0.0, 0.0, 5.0, 2, standard);
      e->SetSelected(true, 0);
      texts.push_back(e);
    }
    platform::ScopedMessageRecorder recorder;
    recorder.QueueAnswer(yes ? platform::IDYES : platform::IDNO);
    OpenDialog open(model);
    auto* button = dynamic_cast<CPropertyItemCheck*>(open.List().FindItemById(PROP_TEXT_STYLE_LOCAL));
    ASSERT_NE(button, nullptr) << "the styles agree, so the button row is there";
    // Queued before the click because the style dialog is modal too. It changes the height from 5
    // to 9 and closes with OK.
    QTimer::singleShot(0, [] {
      auto* styleDlg = qobject_cast<CTextStyleDlg*>(QApplication::activeModalWidget());
      ASSERT_NE(styleDlg, nullptr);
      styleDlg->GetHeightEdit()->setText("9");
      styleDlg->accept();
    });
    button->GetButton()->click();
    // Closing the style dialog only marks the row as changed. The entities get the new height in
    // the apply, and only if the question is answered with yes.
    EXPECT_TRUE(open.dlg.GetShownSummary()->IsModified(PROP_TEXT_STYLE_LOCAL));
    EXPECT_NE(open.dlg.HasPendingChanges(), 0);
    // With a No the apply reports 0, and both texts keep the height of 5 they were created with.
    EXPECT_EQ(open.dlg.ApplyToSelection(), yes ? 1 : 0);
    ASSERT_EQ(recorder.messages.size(), 1u);
    EXPECT_EQ(recorder.messages[0].text, "Apply local modification to text style to all selected objects ? ");
    for (const CCadEntity* e : texts) EXPECT_FLOAT_EQ(e->GetTextStyle()->m_fHeight, yes ? 9.0f : 5.0f);
  }
}

TEST(ObjectPropertiesDlg, ARowPutBackIsNoLongerAnEdit) {
  TestModel model;
  CCadEntity* a = model.Line(0, 1);
  CCadEntity* b = model.Line(5, 2);
  platform::ScopedMessageRecorder recorder;
  OpenDialog open(model);
  // Remembers where the varies entry stands, so the row can be put back to it without assuming a
  // position.
  const int varies = open.Combo(PROP_LAYER)->currentIndex();
  open.Choose(PROP_LAYER, 2);
  EXPECT_NE(open.dlg.HasPendingChanges(), 0);
  open.Choose(PROP_LAYER, varies);
  EXPECT_EQ(open.dlg.HasPendingChanges(), 0);
  // With the row back on the varies entry there is nothing left to write, and the apply reports 0.
  EXPECT_EQ(open.dlg.ApplyToSelection(), 0);
  EXPECT_EQ(a->GetLayer(), 1);
  EXPECT_EQ(b->GetLayer(), 2) << "the first line's layer is not forced on the others";
}

TEST(ObjectPropertiesDlg, DimensionsShareASummaryAndTakeForcedText) {
  TestModel model;
  CDimStyle style;
  style.m_strName = "Standard";
  CCadEntity* linear = model.drawing.AddNew(nullptr);
  // The two measured points are 120 apart along x, which is the value the measurement row must
  // show.
  linear->CreateLinearDim(CPoint2D(0, 0), CPoint2D(120, 0), CPoint2D(60, 30), 0.0, 1, 0.0, false, "", style);
  linear->SetSelected(true, 0);
  {
    // This dialog lives only in the inner block. It is gone before the second dimension is added,
    // and a new dialog then takes in the larger selection.
    OpenDialog open(model);
    EXPECT_EQ(open.Kinds(), std::vector<std::string>({"Dimension (1)"}));
    EXPECT_EQ(open.Edit(PROP_MEASUREMENT)->GetText(), "120.0000");
    open.Type(PROP_FORCED_TEXT, "<> mm");
    EXPECT_EQ(open.dlg.ApplyToSelection(), 1);
    const auto* data = dynamic_cast<const CDimensionData*>(linear->GetData());
    ASSERT_NE(data, nullptr);
    // The text is stored as typed, with "<>" kept in it and not replaced by the measured 120.
    EXPECT_EQ(data->m_strForcedText, "<> mm");
  }
  CCadEntity* angular = model.drawing.AddNew(nullptr);
  angular->CreateAngularDim(CPoint2D(0, 0), CPoint2D(50, 0), CPoint2D(0, 50), CPoint2D(30, 30), 0.0, false,
                            "", style);
  angular->SetSelected(true, 0);
  OpenDialog open(model);
  // Linear and angular dimensions are different kinds but share a summary, so they are counted
  // together and no entry for the whole selection appears.
  EXPECT_EQ(open.Kinds(), std::vector<std::string>({"Dimension (2)"}));
  EXPECT_EQ(open.List().FindItemById(PROP_FORCED_TEXT), nullptr) << "forced text with one dimension only";
  // The style row stays with two dimensions, which shows that only the forced text depends on a
  // single one being selected.
  EXPECT_NE(open.List().FindItemById(PROP_DIM_STYLE), nullptr);
}
