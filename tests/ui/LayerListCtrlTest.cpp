// The category and layer lists: fills, click cycles, refusals of layer names, the rules for
// layers of external files, and a picture of a layer list with its icons and swatches.
#include <gtest/gtest.h>

#include <QFontDatabase>
#include <QHeaderView>
#include <QLineEdit>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include "drawing/model/Layer.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/tables/LayerManagerData.h"
#include "platform/MessageRecorder.h"
#include "support/GoldenPicture.h"
#include "support/TestSupport.h"
#include "ui/LayerListCtrl.h"
#include "ui/LayerListImages.h"
#include "ui/LayerListOwner.h"
#include "ui/XrefListCtrl.h"

namespace {

using Strings = std::vector<std::string>;

// Both ends of the column range count, so 0 to 14 gives fifteen texts.
Strings Row(const CEditListCtrl& list, int row, int first, int last) {
  Strings out;
  for (int col = first; col <= last; ++col) out.push_back(list.GetItemText(row, col));
  return out;
}

// Picture indexes for the same inclusive range. -1 marks a cell without a picture.
std::vector<int> RowImages(const CEditListCtrl& list, int row, int first, int last) {
  std::vector<int> out;
  for (int col = first; col <= last; ++col) out.push_back(list.GetItemImage(row, col));
  return out;
}

// An owner whose choosers answer from the test: a colour picker, a linetype table with one
// dashed linetype and a lineweight table of 0.25 and 0.50 mm.
class FakeOwner : public ILayerListOwner {
 public:
  // The one linetype gets index 0, which the Walls layer of the layer list refers to.
  FakeOwner() {
    CLinetypeDef dashed("DASHED");
    dashed.m_strDescription = "Dashed __ __";
    linetypes.Add(dashed);
  }
  CSelectColorDlg* GetColorDlg() override { return &colors; }
  const CLinetypeTable* GetLinetypeTable() const override { return &linetypes; }
  // Notes how the list prepared the dialog before giving the answer. A negative colorAnswer plays
  // the cancelled picker and leaves the chosen index alone.
  bool RunColorDlg(CSelectColorDlg& dlg) override {
    ++colorRuns;
    initialColor = dlg.m_nInitialIndex;
    hidByButtons = !dlg.m_bShowByLayer && !dlg.m_bShowByBlock;
    if (colorAnswer < 0) return false;
    dlg.m_nChosenIndex = colorAnswer;
    return true;
  }
  int GetLineweightCount() const override { return 2; }
  // Codes are hundredths of a millimetre, 25 for 0.25 mm. FindLineweight() is the inverse of this
  // table, and both give -1 for what is not in it, so the two have to be changed together.
  int16_t GetLineweightCode(int i) const override { return i == 0 ? 25 : i == 1 ? 50 : -1; }
  std::string GetLineweightName(int i) const override { return i == 0 ? "0.25 mm" : i == 1 ? "0.50 mm" : ""; }
  int FindLineweight(int16_t code) const override { return code == 25 ? 0 : code == 50 ? 1 : -1; }
  // Bar i covers the rows from 7 up to, but not including, 8 + 2i: one pixel thick for index 0 and
  // three for index 1, so the two pictures differ.
  QPixmap GetLineweightSwatch(int i) const override {
    QImage image(48, 16, QImage::Format_RGB32);
    image.fill(Qt::white);
    for (int y = 7; y < 8 + i * 2; ++y)
      for (int x = 4; x < 44; ++x) image.setPixel(x, y, qRgb(0, 0, 0));
    return QPixmap::fromImage(image);
  }
  // The code is written even when the answer is a cancel, so a caller has to go by the result and
  // not by the value.
  bool ChooseLineweight(int16_t& code) override {
    ++lineweightRuns;
    code = lineweightAnswer;
    return lineweightOk;
  }
  bool ChooseLinetype(int& index) override {
    ++linetypeRuns;
    index = linetypeAnswer;
    return true;
  }
  // Keeps what the list offered and where, also when an empty textAnswer plays a cancel.
  bool ChooseText(const std::vector<std::string>& choices, const std::string& current, const QRect& rect,
                  std::string& chosen) override {
    offered = choices;
    offeredCurrent = current;
    chooserRect = rect;
    chosen = textAnswer;
    return !textAnswer.empty();
  }

  CSelectColorDlg colors;
  CLinetypeTable linetypes;
  // initialColor starts at -99 because -1 is a real value here: the list passes it for a colour
  // that is not set.
  int colorAnswer = -1, colorRuns = 0, initialColor = -99;
  bool hidByButtons = false;
  int16_t lineweightAnswer = -1;
  bool lineweightOk = false;
  int lineweightRuns = 0, linetypeRuns = 0, linetypeAnswer = -1;
  std::string textAnswer;
  Strings offered;
  std::string offeredCurrent;
  QRect chooserRect;
};

}  // namespace

TEST(LayerListImages, IconsAreMaskedAndDistinct) {
  const QPixmap on = ui::DrawListBitmap(333), off = ui::DrawListBitmap(332);
  ASSERT_EQ(on.size(), QSize(48, 16));
  const QImage image = on.toImage();
  EXPECT_EQ(qAlpha(image.pixel(0, 0)), 0) << "the mask colour is transparent";
  // This point lies near the middle of the picture, where the icon itself is drawn.
  EXPECT_EQ(qAlpha(image.pixel(24, 6)), 255);
  EXPECT_NE(on.toImage(), off.toImage());
  EXPECT_TRUE(ui::DrawListBitmap(999).isNull());
  std::vector<QPixmap> states;
  ui::AppendStateIcons(states);
  // Six properties in column order, off before on. Pair i starts at 2 * i, so Lock, the third,
  // starts at 4 and Select at 6.
  ASSERT_EQ(states.size(), 12u);
  EXPECT_EQ(states[4].toImage(), ui::DrawListBitmap(375).toImage()) << "Lock off";
  EXPECT_EQ(states[6].toImage(), ui::DrawListBitmap(339).toImage()) << "Select off is 339";
  // -1 stands for a property that is not set and shows no text, unlike 0, which is "Off".
  EXPECT_EQ(ui::StateText(-1), "");
  EXPECT_EQ(ui::StateText(0), "Off");
  EXPECT_EQ(ui::StateText(1), "On");
}

// ---- Category list ----

class XrefList : public ::testing::Test {
 protected:
  void SetUp() override {
    CCategoryRecord a;
    a.m_nInitialId = 1;
    a.m_nFinalId = 0;
    a.m_strLayerName = "Walls";
    a.m_nOn = 1;
    a.m_nLock = 0;
    a.m_nColor = 1;
    a.m_strLinetype = "DASHED";
    // 35 is missing from the owner's lineweight table on purpose: the cell still has to read "0.35
    // mm".
    a.m_nLineweight = 35;
    a.m_nFileType = 1;
    a.m_strFileName = "base.dxf";
    // The second record keeps its default values, so its row shows how unset properties look and
    // how they cycle.
    categories = {a, CCategoryRecord()};
    list.m_pOwner = &owner;
    // The list works on this vector through the pointer. The tests can therefore read each change
    // in the records and also shorten the vector behind the list's back.
    list.m_pCategories = &categories;
    list.m_LinetypeNames = {"CONTINUOUS", "DASHED"};
    list.m_FileNames = {"base.dxf", "roof.dxf"};
    // The owner, the records and the name lists must be set before the columns and rows are built
    // from them.
    list.SetupColumns();
    list.FillItems();
    list.resize(900, 200);
    list.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  }
  FakeOwner owner;
  std::vector<CCategoryRecord> categories;
  CXrefListCtrl list;
};

TEST_F(XrefList, ColumnsAndFill) {
  ASSERT_EQ(list.GetColumnCount(), 15);
  Strings heads;
  for (int c = 0; c < 15; ++c) heads.push_back(list.headerItem()->text(c).toStdString());
  EXPECT_EQ(heads, (Strings{" ", "Inizial Id", "Final Id", "Layer Name", "On", "Add", "Lock", "Select",
                            "Snap", "Print", "Color", "Linetype", "Lineweight", "File type", "File name"}));
  // One row icon, 12 state icons and 255 colour swatches make 268.
  EXPECT_EQ(list.GetImageList().size(), 268u);
  ASSERT_EQ(list.CountItems(), 2);
  EXPECT_EQ(Row(list, 0, 0, 14), (Strings{"1", "1", "", "Walls", "On", "", "Off", "", "", "", "Red", "DASHED",
                                          "0.35 mm", "XRef", "base.dxf"}));
  // After row icon 0, the states start at 1 with two per property: On is 1 + 1 = 2 and Lock off is
  // 1 + 4 = 5. Swatches start at 13 with colour 1, so colour n is at 12 + n. Unset properties give
  // -1.
  EXPECT_EQ(RowImages(list, 0, 0, 10), (std::vector<int>{0, -1, -1, -1, 2, -1, 5, -1, -1, -1, 13}));
  // The row value is the index of the row's record, which links a row to its category.
  EXPECT_EQ(list.GetRowValue(1), 1u);
  EXPECT_EQ(Row(list, 1, 1, 3), (Strings{"", "", ""}));
}

TEST_F(XrefList, ClicksCycleStatesAndFileTypes) {
  QSignalSpy edited(&list, &CEditListCtrl::itemEdited);
  Strings on, types;
  std::vector<int> images;
  for (int i = 0; i < 3; ++i) {
    // The result is false because no text editor opens. The click has still changed the value,
    // here from -1 to 0, 1 and back to -1.
    EXPECT_FALSE(list.EditSubItem(1, 4));
    on.push_back(list.GetItemText(1, 4));
    images.push_back(list.GetItemImage(1, 4));
  }
  EXPECT_EQ(on, (Strings{"Off", "On", ""}));
  EXPECT_EQ(images, (std::vector<int>{1, 2, -1}));
  EXPECT_EQ(categories[1].m_nOn, -1);
  // The file type has one value more than the states, -1, 0, 1, 2, so it takes four clicks to come
  // round.
  for (int i = 0; i < 4; ++i) {
    list.EditSubItem(1, 13);
    types.push_back(list.GetItemText(1, 13));
  }
  EXPECT_EQ(types, (Strings{"Current drawing", "XRef", "MFile", ""}));
  EXPECT_EQ(categories[1].m_nFileType, -1);
  list.EditSubItem(1, 9);
  EXPECT_EQ(categories[1].m_nPrint, 0);
  // Print is the sixth property, so its off icon is at 1 + 2 * 5 = 11.
  EXPECT_EQ(list.GetItemImage(1, 9), 11);
  // Three clicks on On, four on File type and one on Print, with one signal each.
  EXPECT_EQ(edited.count(), 8);
  EXPECT_EQ(edited.last().at(1).toInt(), 9);
  EXPECT_FALSE(list.EditSubItem(0, 0));
  EXPECT_EQ(edited.count(), 8) << "the row icon does nothing";
}

TEST_F(XrefList, ChoosersAndTypedIds) {
  QSignalSpy edited(&list, &CEditListCtrl::itemEdited);
  // A set colour is cleared by a click; an unset one asks the picker, without its two buttons.
  list.EditSubItem(0, 10);
  EXPECT_EQ(categories[0].m_nColor, -1);
  EXPECT_EQ(list.GetItemImage(0, 10), -1);
  EXPECT_EQ(owner.colorRuns, 0);
  owner.colorAnswer = 3;
  // The colour is unset now, so this second click opens the picker, with -1 as its starting index.
  list.EditSubItem(0, 10);
  EXPECT_EQ(owner.initialColor, -1);
  EXPECT_TRUE(owner.hidByButtons);
  EXPECT_EQ(categories[0].m_nColor, 3);
  EXPECT_EQ(list.GetItemText(0, 10), "Green");
  // Colour 3 has its swatch at 12 + 3 = 15.
  EXPECT_EQ(list.GetItemImage(0, 10), 15);

  // Lineweight: cleared, then a cancelled chooser stores nothing but still notifies.
  list.EditSubItem(0, 12);
  EXPECT_EQ(categories[0].m_nLineweight, -1);
  list.EditSubItem(0, 12);
  EXPECT_EQ(categories[0].m_nLineweight, -1);
  // With an accepting chooser the same click stores the code, and the text follows from it.
  owner.lineweightOk = true;
  owner.lineweightAnswer = 50;
  list.EditSubItem(0, 12);
  EXPECT_EQ(categories[0].m_nLineweight, 50);
  EXPECT_EQ(list.GetItemText(0, 12), "0.50 mm");

  owner.textAnswer = "roof.dxf";
  list.EditSubItem(0, 14);
  EXPECT_EQ(owner.offered, list.m_FileNames);
  EXPECT_EQ(owner.offeredCurrent, "base.dxf");
  EXPECT_EQ(categories[0].m_strFileName, "roof.dxf");
  EXPECT_EQ(list.GetItemText(0, 14), "roof.dxf");
  // An empty answer cancels: the linetype names are still offered, but "DASHED" stays in the
  // record.
  owner.textAnswer.clear();
  list.EditSubItem(0, 11);
  EXPECT_EQ(owner.offered, list.m_LinetypeNames);
  EXPECT_EQ(categories[0].m_strLinetype, "DASHED");
  const QRect cell = list.visualItemRect(list.topLevelItem(0));
  // The last chooser was opened for the linetype cell. Its rectangle is that cell made four pixels
  // larger in both directions, with 90 as the column width.
  EXPECT_EQ(owner.chooserRect.height(), cell.height() + 4);
  EXPECT_EQ(owner.chooserRect.width(), 90 + 4);
  // Two clicks on the colour, three on the lineweight and two on the text choosers. The cancelled
  // ones are counted too.
  EXPECT_EQ(edited.count(), 7);

  // Typed ids are read as decimal numbers; below 1 the cell is empty.
  const auto type = [this](int row, int col, const char* text) {
    EXPECT_TRUE(list.EditSubItem(row, col));
    list.GetEditCtrl()->setText(text);
    return list.OnItemEdited(true);
  };
  // Reading skips the leading blanks and stops at the first character that is no digit, so 12 is
  // stored and the cell is rewritten without the "x".
  EXPECT_TRUE(type(1, 1, "  12x "));
  EXPECT_EQ(categories[1].m_nInitialId, 12);
  EXPECT_EQ(list.GetItemText(1, 1), "12");
  // The cell was already empty because its id is 0, so an empty entry changes nothing and the
  // commit reports false.
  EXPECT_FALSE(type(0, 2, ""));
  // The record keeps -4 although the cell stays empty, so the text of an id cell cannot stand in
  // for the record.
  EXPECT_TRUE(type(0, 1, "-4"));
  EXPECT_EQ(categories[0].m_nInitialId, -4);
  EXPECT_EQ(list.GetItemText(0, 1), "");
  EXPECT_TRUE(type(1, 3, "Roof"));
  EXPECT_EQ(categories[1].m_strLayerName, "Roof");

  // A row whose record is gone does nothing.
  categories.pop_back();
  // The row still exists but its index is now past the end of the vector. The list has to check
  // this before it touches the record.
  EXPECT_FALSE(list.EditSubItem(1, 4));
  EXPECT_EQ(list.GetItemText(1, 4), "");
}

// ---- Layer list ----

class LayerList : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both tables get the layers of the drawing, because the list applies edits to the two
    // together. The layers of external files below go only into the shown table.
    for (CNameTable* t : {&shown, &second}) {
      AddLayer(*t, "Walls", 1, "");
      AddLayer(*t, "Roof", 5, "");
    }
    AddLayer(shown, "Xbase|Doors", 2, "base.dxf");
    AddLayer(shown, "plan|Axes", 3, "plan.dxf");
    // The linetype is an index into the owner's table, and 0 is "DASHED".
    shown.FindByName("Walls")->m_nLinetype = 0;
    shown.FindByName("Walls")->m_nLineweight = 50;
    shown.FindByName("Roof")->m_bOn = 0;
    shown.FindByName("Roof")->m_nUseCount = 12;
    shown.FindByName("Xbase|Doors")->m_strLinetypeName = "HIDDEN";
    // Index 2 does not exist in the owner's table. The external layer shows its stored name
    // "HIDDEN" instead.
    shown.FindByName("Xbase|Doors")->m_nLinetype = 2;
    shown.SetCurrent(shown.Lookup("Walls"));
    AddLayer(external1, "Doors", 2, "");
    AddLayer(external2, "Doors", 2, "");
    // The groups file these layers under file name and plain layer name. The row "Xbase|Doors" of
    // "base.dxf" has to find its way to "Doors" there.
    groups1.AddLayers("base.dxf", external1);
    groups2.AddLayers("base.dxf", external2);
    list.m_pLayers = &shown;
    list.m_pLayers2 = &second;
    list.m_pOwner = &owner;
    list.m_pGroups1 = &groups1;
    list.m_pGroups2 = &groups2;
    list.SetupColumns();
    list.FillItems(false);
  }
  static CLayer* AddLayer(CNameTable& table, const std::string& name, uint32_t color,
                          const std::string& file) {
    auto layer = std::make_unique<CLayer>(name);
    layer->m_nColor = color;
    layer->m_strFileName = file;
    // The unique_ptr is empty after the move, so the layer is fetched again from the table, which
    // owns it now.
    return table.Find(table.Add(std::move(layer)));
  }
  // Gives -1 when no row has this name. Tests look rows up by name because the row order need not
  // be the order of adding.
  int RowOf(const std::string& name) const { return list.FindRow(name); }
  // The name must exist, since the result of the search is dereferenced unchecked. The same holds
  // for Second().
  CLayer& Shown(const std::string& name) { return *shown.FindByName(name); }
  CLayer& Second(const std::string& name) { return *second.FindByName(name); }

  // The owner, tables and groups stand before the list, so they outlive it and its pointers to
  // them stay valid.
  FakeOwner owner;
  CNameTable shown, second, external1, external2;
  CLayerManagerData groups1, groups2;
  CLayerListCtrl list;
};

TEST_F(LayerList, FillShowsStatesIconsAndSwatches) {
  ASSERT_EQ(list.GetColumnCount(), 13);
  EXPECT_EQ(list.headerItem()->text(0).toStdString(), "Type - Id");
  EXPECT_EQ(list.headerItem()->text(11).toStdString(), "Num.El.");
  // 4 row icons, 12 states, 255 swatches, solid + 1 linetype, 2 lineweights.
  EXPECT_EQ(list.GetImageList().size(), 4u + 12 + 255 + 2 + 2);
  // Lineweight pictures come last: 4 + 12 + 255 + 2 = 273.
  EXPECT_EQ(list.GetFirstLineweightImage(), 273);
  // One row more than the four layers added in SetUp().
  ASSERT_EQ(list.CountItems(), 5);
  const int walls = RowOf("Walls"), roof = RowOf("Roof"), doors = RowOf("Xbase|Doors"),
            axes = RowOf("plan|Axes");
  EXPECT_EQ(Row(list, walls, 0, 12), (Strings{"2", "Walls", "On", "On", "Off", "On", "On", "On", "Red",
                                              "DASHED - Dashed __ __", "0.50 mm", "0", ""}));
  // The states start at 4, so On is 5 and Lock off is 8. Colour n is at 15 + n, which makes Red
  // 16. Solid is 271 and linetype i is 272 + i. Lineweight 50 is the owner's index 1 and gives 273
  // + 1 = 274.
  EXPECT_EQ(RowImages(list, walls, 0, 10), (std::vector<int>{1, -1, 5, 7, 8, 11, 13, 15, 16, 272, 274}));
  // Select and Snap count as off while the layer is off.
  EXPECT_EQ(Row(list, roof, 2, 11),
            (Strings{"Off", "On", "Off", "Off", "Off", "On", "Blue", "Solid line", "", "12"}));
  // Row icon 0 is the one of a layer that is not current. Blue is 15 + 5 = 20, and an unset
  // linetype gets the solid line at 271.
  EXPECT_EQ(RowImages(list, roof, 0, 9), (std::vector<int>{0, -1, 4, 7, 8, 10, 12, 15, 20, 271}));
  // External layers: not added, locked, not selectable whatever the record, no linetype icon.
  EXPECT_EQ(Row(list, doors, 9, 12), (Strings{"HIDDEN", "", "0", "base.dxf"}));
  EXPECT_EQ(RowImages(list, doors, 0, 10), (std::vector<int>{2, -1, 5, 6, 9, 10, 13, 15, 17, -1, -1}));
  EXPECT_EQ(list.GetItemImage(axes, 0), 3);
  EXPECT_EQ(list.GetRowValue(walls), Shown("Walls").m_nId);
  EXPECT_EQ(list.FindRow("walls"), -1) << "exact names only";

  // A colour without a swatch or a linetype past the table shows no picture rather than a
  // neighbour's (a state icon, a lineweight swatch).
  Shown("Roof").m_nColor = 0;
  // The table has one linetype, so index 1 is past its end, and 272 + 1 would be the first
  // lineweight swatch. In the same way colour 0 would give 15 + 0, the icon for Print on.
  Shown("Walls").m_nLinetype = 1;
  list.FillItems(false);
  EXPECT_EQ(list.GetItemImage(RowOf("Roof"), 8), -1);
  EXPECT_EQ(list.GetItemImage(RowOf("Walls"), 9), -1);
  EXPECT_EQ(list.GetItemText(RowOf("Walls"), 9), "");

  list.SetRowsState(CEditListCtrl::kRowAll, CEditListCtrl::kRowNotSelected);
  list.SetRowState(roof, CEditListCtrl::kRowSelected);
  // true keeps the selection across the refill. The rows are looked up again afterwards, because a
  // refill builds them anew.
  list.FillItems(true);
  EXPECT_TRUE(list.GetRowState(RowOf("Roof")) & CEditListCtrl::kRowSelected);
  EXPECT_FALSE(list.GetRowState(RowOf("Walls")) & CEditListCtrl::kRowSelected);
}

TEST_F(LayerList, RenamesAreCleanedAndRefused) {
  platform::ScopedMessageRecorder recorder;
  QSignalSpy edited(&list, &CEditListCtrl::itemEdited);
  // Renames through the editor, as typing would, and returns whether the new name was taken. The
  // length limit is checked at each opening, because the editor must carry it for the name column.
  const auto rename = [this](const std::string& from, const char* to) {
    EXPECT_TRUE(list.EditSubItem(RowOf(from), 1));
    EXPECT_EQ(list.GetEditCtrl()->maxLength(), 255);
    list.GetEditCtrl()->setText(to);
    return list.OnItemEdited(true);
  };
  const int roof = RowOf("Roof");
  // The blanks at the ends are trimmed first, then the slash and the inner blank become '_'.
  EXPECT_TRUE(rename("Roof", " a/b c "));
  EXPECT_EQ(RowOf("a_b_c"), roof);
  // Colour 5 shows that the same layer was renamed in both tables and not replaced by a new one.
  EXPECT_EQ(Shown("a_b_c").m_nColor, 5u);
  EXPECT_EQ(Second("a_b_c").m_nColor, 5u);
  EXPECT_EQ(shown.FindByName("Roof"), nullptr);
  EXPECT_EQ(edited.count(), 1);
  // '*' and '|' turn into '-', while '<', '>' and '\' turn into '_'. No '|' may remain, as it
  // separates the file from the layer in external names.
  EXPECT_TRUE(rename("a_b_c", "x*y|z<w>v\\u"));
  EXPECT_NE(shown.FindByName("x-y-z_w_v_u"), nullptr);

  // Names clash regardless of case, although FindRow() above compares exactly.
  EXPECT_FALSE(rename("x-y-z_w_v_u", "WALLS"));
  // Trimming leaves nothing of the blanks, so this counts as a missing name.
  EXPECT_FALSE(rename("x-y-z_w_v_u", "   "));
  ASSERT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(recorder.messages[0].text, "A Layer with this name already exists!");
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  EXPECT_EQ(recorder.messages[1].text, "Layer name required!");
  EXPECT_NE(shown.FindByName("x-y-z_w_v_u"), nullptr);
  EXPECT_NE(second.FindByName("x-y-z_w_v_u"), nullptr);
  EXPECT_EQ(shown.FindByName("Walls")->m_nColor, 1u);
  EXPECT_FALSE(list.IsEditing());
  // Still two: the refused names sent no signal.
  EXPECT_EQ(edited.count(), 2);
  // The own name in another case is a rename, not a clash.
  EXPECT_TRUE(rename("Walls", "WALLS"));
  // The search ignores case and would also find the old spelling, so the stored name is compared.
  EXPECT_EQ(Second("WALLS").m_strName, "WALLS");
}

TEST_F(LayerList, ClicksOnLayersOfTheDrawing) {
  platform::ScopedMessageRecorder recorder;
  const int roof = RowOf("Roof");
  // Select on a layer that is off turns it on in both tables and the refreshed row shows it.
  list.EditSubItem(roof, 5);
  EXPECT_EQ(Shown("Roof").m_bOn, 1u);
  EXPECT_EQ(Second("Roof").m_bOn, 1u);
  // Snap reads "On" again without a click of its own: it was shown as off only because the layer
  // was off.
  EXPECT_EQ(Row(list, roof, 2, 6), (Strings{"On", "On", "Off", "On", "On"}));
  EXPECT_EQ(list.GetItemImage(roof, 2), 5);
  list.EditSubItem(roof, 4);
  EXPECT_EQ(Shown("Roof").m_bLock, 1u);
  EXPECT_EQ(Second("Roof").m_bLock, 1u);
  EXPECT_EQ(list.GetItemText(roof, 4), "On");

  // Column 0 makes the layer current (and on) in both tables.
  Shown("Roof").m_bOn = Second("Roof").m_bOn = 0;
  list.EditSubItem(roof, 0);
  EXPECT_EQ(shown.GetCurrentLayer()->m_strName, "Roof");
  EXPECT_EQ(second.GetCurrentLayer()->m_strName, "Roof");
  EXPECT_EQ(Second("Roof").m_bOn, 1u);
  // Icon 1 marks the current layer. It moves to Roof, Walls falls back to 0, and the external row
  // keeps its own icon.
  EXPECT_EQ(list.GetItemImage(roof, 0), 1);
  EXPECT_EQ(list.GetItemImage(RowOf("Walls"), 0), 0);
  EXPECT_EQ(list.GetItemImage(RowOf("Xbase|Doors"), 0), 2);

  // Colour through the picker into both tables; a cancelled picker changes nothing.
  list.EditSubItem(RowOf("Walls"), 8);
  // colorAnswer is still -1 here, so the picker opens on the layer's colour and is cancelled.
  EXPECT_EQ(owner.colorRuns, 1);
  EXPECT_EQ(owner.initialColor, 1);
  EXPECT_EQ(Shown("Walls").m_nColor, 1u);
  owner.colorAnswer = 4;
  list.EditSubItem(RowOf("Walls"), 8);
  EXPECT_EQ(Shown("Walls").m_nColor, 4u);
  EXPECT_EQ(Second("Walls").m_nColor, 4u);
  EXPECT_EQ(list.GetItemText(RowOf("Walls"), 8), "Cyan");
  // The edited row must still have the focus after its refresh.
  EXPECT_TRUE(list.GetRowState(RowOf("Walls")) & CEditListCtrl::kRowFocused);

  // A negative index points to no table entry and is shown as a solid line, but it is stored as
  // given.
  owner.linetypeAnswer = -3;
  list.EditSubItem(RowOf("Walls"), 9);
  EXPECT_EQ(Second("Walls").m_nLinetype, -3);
  EXPECT_EQ(list.GetItemText(RowOf("Walls"), 9), "Solid line");
  owner.lineweightOk = true;
  owner.lineweightAnswer = 25;
  list.EditSubItem(RowOf("Walls"), 10);
  EXPECT_EQ(Second("Walls").m_nLineweight, 25);
  // Code 25 is the owner's index 0, so its picture is the first lineweight swatch.
  EXPECT_EQ(list.GetItemImage(RowOf("Walls"), 10), 273);
  EXPECT_EQ(recorder.m_nBeepCount, 0);

  // With the two flags off a click only beeps. The run counts stay at 1 from the clicks above, so
  // no chooser was opened.
  list.m_bLinetypesAllowed = list.m_bLineweightsAllowed = false;
  list.EditSubItem(RowOf("Walls"), 9);
  list.EditSubItem(RowOf("Walls"), 10);
  EXPECT_EQ(recorder.m_nBeepCount, 2);
  EXPECT_EQ(owner.linetypeRuns, 1);
  EXPECT_EQ(owner.lineweightRuns, 1);

  // A layer missing from the second table is left alone.
  second.Remove(second.Lookup("Walls"));
  // The map from names to layers has to match the table again before the list looks for "Walls" in
  // it.
  second.RebuildMap();
  list.EditSubItem(RowOf("Walls"), 7);
  // Print stays on in the shown table too: a change that cannot reach both tables is not made in
  // one.
  EXPECT_EQ(Shown("Walls").m_bPrint, 1u);
}

TEST_F(LayerList, ManagerRowsReachTheirGroups) {
  // A row as the layers manager names it: "prefix|file base name|layer".
  const std::string key = CLayerManagerData::MakeKey("base.dxf", "Doors");
  // Adds a record to the shown table under the key that groups1 and groups2 use. The list does not
  // follow the table by itself, so it is refilled next.
  CLayerManagerData::AddGroupRow("Ref", shown, key, *external1.FindByName("Doors"));
  list.FillItems(false);
  const int row = RowOf("Ref|base|Doors");
  ASSERT_GE(row, 0);
  // The pointers are taken before the clicks and read after them, so the groups must change their
  // layers in place.
  const CLayer* grouped1 = groups1.GetGroup(key)->front();
  const CLayer* grouped2 = groups2.GetGroup(key)->front();
  list.EditSubItem(row, 2);
  EXPECT_EQ(grouped1->m_bOn, 0u);
  EXPECT_EQ(grouped2->m_bOn, 0u);
  list.EditSubItem(row, 7);
  EXPECT_EQ(grouped1->m_bPrint, 0u);
  EXPECT_EQ(grouped2->m_bPrint, 0u);
  // Snap also works on a layer that is off: it turns the layer on, and the groups have to follow.
  list.EditSubItem(row, 6);
  EXPECT_EQ(grouped1->m_bOn, 1u);
  EXPECT_EQ(grouped2->m_bOn, 1u);
}

TEST_F(LayerList, ExternalLayersOnlyToggleOnSnapAndPrint) {
  platform::ScopedMessageRecorder recorder;
  const int doors = RowOf("Xbase|Doors");
  // A copy, not a reference, so the values from before the clicks remain for comparison.
  const CLayer before = Shown("Xbase|Doors");
  // Eight refused columns give eight beeps. On, Snap and Print, columns 2, 6 and 7, are left out
  // because they are allowed.
  for (int col : {0, 1, 3, 4, 5, 8, 9, 10}) EXPECT_FALSE(list.EditSubItem(doors, col)) << col;
  EXPECT_EQ(recorder.m_nBeepCount, 8);
  EXPECT_EQ(Shown("Xbase|Doors").m_bLock, before.m_bLock);
  EXPECT_EQ(Shown("Xbase|Doors").m_nColor, before.m_nColor);
  EXPECT_FALSE(list.IsEditing());
  EXPECT_EQ(owner.colorRuns, 0);

  // On, Snap and Print change the record and the layers of that file and name in both groups.
  const CLayer* grouped1 = groups1.GetGroup(CLayerManagerData::MakeKey("base.dxf", "Doors"))->front();
  const CLayer* grouped2 = groups2.GetGroup(CLayerManagerData::MakeKey("base.dxf", "Doors"))->front();
  list.EditSubItem(doors, 2);
  EXPECT_EQ(Shown("Xbase|Doors").m_bOn, 0u);
  EXPECT_EQ(grouped1->m_bOn, 0u);
  EXPECT_EQ(list.GetItemText(doors, 2), "Off");
  list.EditSubItem(doors, 7);
  EXPECT_EQ(Shown("Xbase|Doors").m_bPrint, 0u);
  EXPECT_EQ(grouped2->m_bPrint, 0u);
  list.EditSubItem(doors, 6);
  EXPECT_EQ(Shown("Xbase|Doors").m_bOn, 1u) << "setting Snap turns the layer on";
  EXPECT_EQ(grouped1->m_bOn, 1u);
  // The count is still 8, so the permitted clicks made no sound.
  EXPECT_EQ(recorder.m_nBeepCount, 8);

  // Through the mouse: a click on the Lock cell of the selected, focused row only beeps.
  list.resize(900, 200);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  list.SetRowsState(CEditListCtrl::kRowAll, CEditListCtrl::kRowNotSelected);
  // A click on an unselected row only selects it. Selecting and focusing the row first lets a
  // single click reach the cell.
  list.SetRowState(doors, CEditListCtrl::kRowSelected | CEditListCtrl::kRowFocused);
  const QRect cell = list.visualItemRect(list.topLevelItem(doors));
  QTest::mouseClick(list.viewport(), Qt::LeftButton, {},
                    QPoint(list.header()->sectionViewportPosition(4) + 10, cell.center().y()));
  EXPECT_EQ(recorder.m_nBeepCount, 9);
  EXPECT_EQ(Shown("Xbase|Doors").m_bLock, before.m_bLock);
}

TEST_F(LayerList, GoldenLayerListWithIconsAndSwatches) {
  // setStyle() does not take ownership, so the style is static and outlives the list.
  static QStyle* fusion = QStyleFactory::create("Fusion");
  const int fontId = QFontDatabase::addApplicationFont(
      QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
  ASSERT_GE(fontId, 0);
  // A fixed style, palette, font and size, and no scroll bars, keep the picture independent of the
  // desktop the test runs on.
  list.setStyle(fusion);
  list.setPalette(fusion->standardPalette());
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  list.setFont(font);
  list.header()->setFont(font);
  list.setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  list.FillItems(false);
  list.resize(1000, 150);
  list.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&list));
  const QImage shot = list.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // Current layer's row icon and the Red swatch of the Walls row stand where the icons belong.
  const QRect walls = list.visualItemRect(list.topLevelItem(RowOf("Walls")));
  // The picture covers the whole widget with its header, while cell positions are relative to the
  // viewport. Without mapTo() the point would be too high by the header's height.
  const QPoint swatch = list.viewport()->mapTo(
      &list, QPoint(list.header()->sectionViewportPosition(8) + 28, walls.center().y()));
  // Checks the swatch without the stored picture, so a shifted picture index shows up here as a
  // plain colour mismatch.
  EXPECT_EQ(shot.pixel(swatch), qRgb(255, 0, 0));
  ExpectMatchesGolden(shot, "ui_layer_list");
}
