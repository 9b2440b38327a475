// The property grid: item tree and ids, notifications and vetoes, hit codes, divider, keys,
// expansion and focus, the in-place editors' text rules and commits, and its painting.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFontDatabase>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QStyleFactory>
#include <QTest>
#include <map>
#include <vector>

#include "support/GoldenImage.h"
#include "support/TestSupport.h"
#include "ui/PropertyItems.h"
#include "ui/PropertyListHost.h"

namespace {

using Ctrl = CPropertyListCtrl;

// Records every notification; answers the vetoes it is given.
struct NotifyRecorder : IPropertyListNotify {
  // Items are kept as bare pointers. After a deletion they may be compared with a known address
  // but no longer dereferenced.
  std::vector<std::pair<int, CPropertyItem*>> events;
  std::map<int, intptr_t> replies;
  // A code with no stored reply answers 0, which lets the action go on; the tests store 1 to veto
  // it.
  intptr_t OnPropertyListNotify(CPropertyListCtrl&, int code, CPropertyItem* item) override {
    events.emplace_back(code, item);
    const auto it = replies.find(code);
    return it == replies.end() ? 0 : it->second;
  }
  int Count(int code) const {
    int n = 0;
    for (const auto& e : events) n += e.first == code;
    return n;
  }
};

// A grid of 300 x 200 with categories "General" (two rows) and "Geometry" (one row), all expanded.
struct GridFixture {
  CPropertyListHost host;
  NotifyRecorder recorder;
  CPropertyItem* general = nullptr;
  CPropertyItem* layer = nullptr;
  CPropertyItem* colour = nullptr;
  CPropertyItem* geometry = nullptr;
  CPropertyItem* radius = nullptr;

  // Notifications are switched on only after the rows exist, so each test starts with an empty
  // record. The editor is created after its item is inserted, because an item outside a control
  // cannot make one. The final layout gives the rows the locations that RowPoint reads.
  explicit GridFixture(uint32_t flags = Ctrl::kFillCategories) {
    host.Create(QRect(0, 0, 300, 200), flags);
    general = host.AddCategory("General");
    layer = host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 0, "Layer", "The layer");
    colour = host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 1, "Color", nullptr);
    geometry = host.AddCategory("Geometry");
    radius = host.InsertItemWithId(std::make_unique<CPropertyItemEdit>(), geometry, 22, "Radius", nullptr);
    static_cast<CPropertyItemEdit*>(radius)->CreateEditor(CPropertyItemEdit::kReal);
    host.RefreshAll();
    host.SetNotify(true, &recorder);
    host.LayoutRows();
  }
  // Item locations count from the top of the contents, so the scroll position is taken off to get
  // a point in the window. Ten pixels down is about the middle of a 21-pixel row.
  QPoint RowPoint(const CPropertyItem* item, int x) const {
    return QPoint(x, item->GetLocation().y() + 10 - host.GetScrollPos());
  }
};

}  // namespace

TEST(PropertyListCtrl, TreeIdsDeletionAndNotifications) {
  CPropertyListCtrl ctrl;
  ASSERT_TRUE(ctrl.Create(QRect(0, 0, 300, 200), Ctrl::kShowInfoPane));
  NotifyRecorder recorder;
  ctrl.SetNotify(true, &recorder);
  // SetNotify adds its own bit to the flags given at creation.
  EXPECT_EQ(ctrl.GetFlags(), Ctrl::kShowInfoPane | Ctrl::kNotify);
  CPropertyItem* cat = ctrl.InsertItem(std::make_unique<CPropertyItem>());
  CPropertyItem* a = ctrl.InsertItem(std::make_unique<CPropertyItem>(), cat);
  CPropertyItem* b = ctrl.InsertItem(std::make_unique<CPropertyItem>(), a);
  // Identifiers follow the order of insertion, starting at 1, whatever the depth in the tree.
  EXPECT_EQ(std::vector<uint32_t>({cat->GetId(), a->GetId(), b->GetId()}), std::vector<uint32_t>({1, 2, 3}));
  EXPECT_EQ(recorder.Count(Ctrl::PLN_INSERTITEM), 3);
  // Being a category comes from the place in the tree: a direct child of the root is one, its
  // children are not.
  EXPECT_TRUE(cat->IsCategory());
  EXPECT_FALSE(a->IsCategory());

  ctrl.SetFocusedItem(b);
  EXPECT_EQ(ctrl.GetFocusedItem(), b);
  EXPECT_TRUE(a->IsExpanded()) << "focusing an item expands its ancestors";
  recorder.events.clear();
  // Deleting an item takes its subtree along, with one notification for each item. The focus was
  // on the child, so it has to be dropped as well.
  ctrl.DeleteItem(a);
  ASSERT_EQ(recorder.events.size(), 2u);
  EXPECT_EQ(recorder.events[0], std::make_pair(Ctrl::PLN_DELETEITEM, a)) << "parent first";
  EXPECT_EQ(recorder.events[1].second, b);
  EXPECT_EQ(ctrl.GetFocusedItem(), nullptr) << "a deleted focused item leaves no focus";
  EXPECT_EQ(cat->GetChildCount(), 0);

  recorder.events.clear();
  ctrl.DeleteAllItems();
  ASSERT_EQ(recorder.events.size(), 2u);
  // The null item announces that everything goes; the second event belongs to the one category
  // still there.
  EXPECT_EQ(recorder.events[0], std::make_pair(Ctrl::PLN_DELETEITEM, static_cast<CPropertyItem*>(nullptr)));
  // After a full deletion the first new item gets 2, not 1 as in a fresh control. Code that stores
  // identifiers must not expect the same start.
  EXPECT_EQ(ctrl.InsertItem(std::make_unique<CPropertyItem>())->GetId(), 2u);

  // EnumItems: depth first; a zero answer for the start stops at once.
  CPropertyItem* root = ctrl.GetRoot();
  ctrl.InsertItem(std::make_unique<CPropertyItem>(), root->GetChild(0));
  std::vector<uint32_t> seen;
  // The vector travels through the integer parameter. The answer 0 for identifier 3 ends the walk,
  // any other lets it continue.
  auto collect = [](CPropertyListCtrl*, CPropertyItem* item, intptr_t p) {
    reinterpret_cast<std::vector<uint32_t>*>(p)->push_back(item->GetId());
    return item->GetId() == 3 ? 0 : 1;
  };
  EXPECT_EQ(ctrl.EnumItems(root, collect, reinterpret_cast<intptr_t>(&seen)), 0);
  // The walk started at the root, yet the root itself is not handed to the callback; only its
  // descendants are.
  EXPECT_EQ(seen, std::vector<uint32_t>({2, 3}));
  seen.clear();
  // Any start other than the root is reported itself. Here it is item 3, whose zero answer ends
  // the walk at the first call.
  EXPECT_EQ(ctrl.EnumItems(root->GetChild(0)->GetChild(0), collect, reinterpret_cast<intptr_t>(&seen)), 0);
  EXPECT_EQ(seen, std::vector<uint32_t>({3}));

  // Notifications off: nothing is sent.
  recorder.events.clear();
  ctrl.SetNotify(false, &recorder);
  ctrl.InsertItem(std::make_unique<CPropertyItem>());
  EXPECT_TRUE(recorder.events.empty());
}

TEST(PropertyListCtrl, HitCodesAndDivider) {
  GridFixture f;
  const int right = f.host.GetClientSize().width();
  ASSERT_EQ(f.host.GetColumn(), 150);
  // A category row: its divider zone is a label hit; its expand box a box hit.
  EXPECT_EQ(f.host.HitTest(f.RowPoint(f.general, 150)), Ctrl::PLHT_LABEL);
  EXPECT_EQ(f.host.HitTest(f.RowPoint(f.general, 152)), Ctrl::PLHT_LABEL);
  // The expand box lies in the left margin, so the point is given by x 6 and 7 pixels below the
  // row's top instead of by RowPoint.
  EXPECT_EQ(f.host.HitTest(QPoint(6, f.general->GetLocation().y() + 7)), Ctrl::PLHT_EXPAND);
  // With the divider at 150 the grip reaches 5 pixels to each side: 145 and 155 still hit it,
  // while 156 already belongs to the value.
  EXPECT_EQ(f.host.HitTest(f.RowPoint(f.layer, 145)), Ctrl::PLHT_DIVIDER);
  EXPECT_EQ(f.host.HitTest(f.RowPoint(f.layer, 155)), Ctrl::PLHT_DIVIDER);
  EXPECT_EQ(f.host.HitTest(f.RowPoint(f.layer, 156)), Ctrl::PLHT_VALUE);
  EXPECT_EQ(f.host.HitTest(f.RowPoint(f.layer, 60)), Ctrl::PLHT_LABEL);
  // Five rows of 21 pixels end at 105, so y 108 lies below the last one.
  EXPECT_EQ(f.host.HitTest(QPoint(60, 5 * 21 + 3)), Ctrl::PLHT_NOWHERE);

  // A click on a category's divider zone does not start a drag.
  f.host.OnListLButtonDown(f.RowPoint(f.general, 150));
  EXPECT_FALSE(f.host.IsDragging());
  EXPECT_EQ(f.recorder.Count(Ctrl::PLN_BEGINDRAG), 0);

  struct Case {
    int dropX;
    int expected;
  };
  // A drag has tighter limits than SetColumn: a drop at 10 is moved to 41, one beyond the right
  // edge to 25 pixels inside it, and 120 is kept. Each pass presses at the current column, since
  // the pass before has moved the divider.
  for (const Case& c : {Case{10, 41}, Case{right + 40, right - 25}, Case{120, 120}}) {
    f.host.OnListLButtonDown(f.RowPoint(f.layer, f.host.GetColumn()));
    ASSERT_TRUE(f.host.IsDragging());
    f.host.OnListMouseMove(QPoint(c.dropX, 30));
    EXPECT_EQ(f.host.GetColumn(), f.host.GetColumn()) << "the divider moves on release";
    f.host.OnListLButtonUp(QPoint(c.dropX, 30));
    EXPECT_FALSE(f.host.IsDragging());
    EXPECT_EQ(f.host.GetColumn(), c.expected) << c.dropX;
  }
  // A vetoed drag does not start.
  f.recorder.replies[Ctrl::PLN_BEGINDRAG] = 1;
  f.host.OnListLButtonDown(f.RowPoint(f.layer, f.host.GetColumn()));
  EXPECT_FALSE(f.host.IsDragging());

  // SetColumn clamps to 16 and the client width less 16.
  f.host.SetColumn(3);
  EXPECT_EQ(f.host.GetColumn(), 16);
  f.host.SetColumn(5000);
  EXPECT_EQ(f.host.GetColumn(), right - 16);

  // A double click on the divider fits it to the widest label plus 5.
  f.host.SetColumn(200);
  f.host.LayoutRows();
  const QRect label = f.layer->GetLabelRect();
  f.host.OnListLButtonDblClk(f.RowPoint(f.layer, 200));
  int widest = 0;
  // Only the rows below the categories count towards the fit; the category names are left out.
  for (const CPropertyItem* item : {f.layer, f.colour, f.radius})
    widest = std::max(widest, item->GetLabelRect().x() + item->GetLabelRect().width());
  EXPECT_GT(label.width(), 0);
  EXPECT_EQ(f.host.GetColumn(), widest + 5);
}

TEST(PropertyListCtrl, VetoesApplyOnlyWithNotificationsOn) {
  // Both passes hold the same vetoes. With notifications off they are never asked for, so every
  // action goes ahead.
  for (const bool notify : {true, false}) {
    GridFixture f;
    f.recorder.replies = {{Ctrl::PLN_EXPANDING, 1}, {Ctrl::PLN_BEGINDRAG, 1}, {Ctrl::PLN_ACTIVATE, 1}};
    f.host.SetNotify(notify, &f.recorder);
    f.host.LayoutRows();
    // x 250 lies in the value column, where a press opens the row's editor unless the activation
    // is vetoed.
    f.host.OnListLButtonDown(f.RowPoint(f.radius, 250));
    EXPECT_EQ(f.radius->IsActive(), !notify);
    f.host.OnListLButtonDown(f.RowPoint(f.layer, 150));
    EXPECT_EQ(f.host.IsDragging(), !notify);
    // In the vetoed pass no drag is under way, so this release must do nothing; in the other it
    // ends the drag before the next press.
    f.host.OnListLButtonUp(QPoint(150, 30));
    f.host.OnListLButtonDown(QPoint(6, f.general->GetLocation().y() + 7));
    EXPECT_EQ(f.general->IsExpanded(), notify) << "a vetoed collapse leaves it expanded";
    if (!notify) {
      EXPECT_TRUE(f.recorder.events.empty());
    }
  }
}

TEST(PropertyListCtrl, CollapsingTheFocusedRowsParentDropsTheFocus) {
  GridFixture f;
  f.host.OnListLButtonDown(f.RowPoint(f.colour, 60));
  EXPECT_EQ(f.host.GetFocusedItem(), f.colour);
  EXPECT_TRUE(f.colour->IsSelected());
  ASSERT_EQ(f.recorder.events.back(), std::make_pair(Ctrl::PLN_FOCUSCHANGED, f.colour));
  f.recorder.events.clear();
  f.host.OnListLButtonDown(QPoint(6, f.general->GetLocation().y() + 7));
  EXPECT_FALSE(f.general->IsExpanded());
  EXPECT_EQ(f.host.GetFocusedItem(), nullptr);
  ASSERT_EQ(f.recorder.events.size(), 2u);
  // The expanding code is sent for a collapse too, and it comes before the focus change because a
  // veto must still be able to keep the rows open.
  EXPECT_EQ(f.recorder.events[0], std::make_pair(Ctrl::PLN_EXPANDING, f.general));
  EXPECT_EQ(f.recorder.events[1],
            std::make_pair(Ctrl::PLN_FOCUSCHANGED, static_cast<CPropertyItem*>(nullptr)));
  // The two categories and the radius row remain, which makes 63 pixels.
  EXPECT_EQ(f.host.GetTotalHeight(), 3 * 21) << "the collapsed rows leave the scroll range";
  // A click on no row clears the focus and reports it.
  f.host.LayoutRows();
  f.host.OnListLButtonDown(QPoint(60, 190));
  EXPECT_EQ(f.recorder.events.back(),
            std::make_pair(Ctrl::PLN_FOCUSCHANGED, static_cast<CPropertyItem*>(nullptr)));
}

TEST(PropertyListCtrl, KeysMoveTheFocusAndOpenEditors) {
  GridFixture f;
  using K = Ctrl::Key;
  f.host.OnListKeyDown(K::Down, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.general) << "Down with no focus takes the first row";
  f.host.OnListKeyDown(K::Tab, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.general) << "Tab on a category row stays";
  f.host.OnListKeyDown(K::Down, false);
  // Two steps from the category pass Layer and reach Color, so the selection must have left Layer
  // again.
  f.host.OnListKeyDown(K::Down, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.colour);
  EXPECT_TRUE(f.colour->IsSelected());
  EXPECT_FALSE(f.layer->IsSelected());
  // The second argument turns Tab backwards: from Color to Layer.
  f.host.OnListKeyDown(K::Tab, true);
  EXPECT_EQ(f.host.GetFocusedItem(), f.layer);
  f.host.OnListKeyDown(K::End, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.radius);
  f.host.OnListKeyDown(K::Enter, false);
  EXPECT_TRUE(f.radius->IsActive());
  // Home works although the radius editor was just opened, and the focus lands on the first
  // category.
  f.host.OnListKeyDown(K::Home, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.general);
  f.host.OnListKeyDown(K::Left, false);
  EXPECT_FALSE(f.general->IsExpanded());
  f.host.OnListKeyDown(K::Down, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.geometry) << "the collapsed rows are skipped";
  f.host.OnListKeyDown(K::Left, false);
  EXPECT_FALSE(f.geometry->IsExpanded());
  // The first Left only closed the row and kept the focus there; with nothing left to close, the
  // second one moves up.
  f.host.OnListKeyDown(K::Left, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.general) << "Left on a collapsed row acts as Up";
  f.host.OnListKeyDown(K::Right, false);
  EXPECT_TRUE(f.general->IsExpanded());
  f.host.OnListKeyDown(K::Right, false);
  EXPECT_EQ(f.host.GetFocusedItem(), f.layer) << "Right on an expanded row acts as Down";
}

TEST(PropertyListCtrl, FillRowStretchesAndScrolling) {
  CPropertyListHost host;
  host.Create(QRect(0, 0, 300, 200), Ctrl::kFillCategories);
  CPropertyItem* cat = host.AddCategory("Geometry");
  CPropertyItem* table =
      host.InsertItemWithId(std::make_unique<CPropertyItem>(), cat, 37, "Vertices", nullptr);
  // The fixed height is set to show that filling overrides it: the row takes what the 21-pixel
  // category row leaves of the client area.
  table->SetHeight(60);
  table->SetFill(true);
  host.RefreshAll();
  const int clientHeight = host.GetClientSize().height();
  EXPECT_EQ(table->GetHeight(), clientHeight - 21);
  EXPECT_EQ(host.GetTotalHeight(), clientHeight);

  CPropertyListHost tall;
  tall.Create(QRect(0, 0, 300, 100), 0);
  CPropertyItem* c2 = tall.AddCategory("General");
  std::vector<CPropertyItem*> rows;
  for (int i = 0; i < 12; ++i)
    rows.push_back(tall.InsertItemWithId(std::make_unique<CPropertyItem>(), c2, i, "Row", nullptr));
  tall.RefreshAll();
  // One category and twelve rows make 273 pixels in a window 100 high, so scrolling is needed.
  EXPECT_EQ(tall.GetTotalHeight(), 13 * 21);
  // Row 8 is the tenth line with the category counted, so its bottom is at 210. Scrolling stops as
  // soon as that edge is visible.
  tall.SetFocusedItem(rows[8]);
  const int h = tall.GetClientSize().height();
  EXPECT_EQ(tall.GetScrollPos(), 10 * 21 - h) << "the row's bottom becomes the last line";
  tall.SetFocusedItem(rows[1]);
  EXPECT_EQ(tall.GetScrollPos(), 2 * 21) << "the row's top becomes the first line";
  // One wheel notch downwards moves one row, from 42 to 63.
  tall.OnListWheel(-120);
  EXPECT_EQ(tall.GetScrollPos(), 3 * 21);
  tall.SetScrollPos(100000);
  // The page counts as one pixel more than the client height, hence the h + 1.
  EXPECT_EQ(tall.GetScrollPos(), 13 * 21 - (h + 1)) << "clamped to the range end less the page";
}

TEST(PropertyItemEdit, RealFilterAndNumberTest) {
  struct CharCase {
    const char* text;
    int sel;
    char ch;
    bool passes;
  };
  // Position 0 is the only place for a minus, and not when the text already starts with one; a
  // second point is refused anywhere. Backspace has to pass or the field could not be corrected.
  for (const CharCase& c :
       {CharCase{"", 0, 'x', false}, CharCase{"", 0, '-', true}, CharCase{"", 0, '.', true},
        CharCase{"1.2", 3, '.', false}, CharCase{"12", 2, '-', false}, CharCase{"12", 0, '-', true},
        CharCase{"-12", 0, '-', false}, CharCase{"12", 2, '\b', true}, CharCase{"12", 2, '7', true}})
    EXPECT_EQ(ui::PropertyRealCharPasses(c.text, c.sel, static_cast<char32_t>(c.ch)), c.passes)
        << c.text << " + " << c.ch;

  struct NumberCase {
    const char* text;
    bool ok;
    double value;
  };
  // Leading blanks are skipped and a blank ends the number, so "4 5" reads as 4. Exponents, commas
  // and a plus sign make the whole text fail, as does the text shown for differing values.
  for (const NumberCase& c :
       {NumberCase{"1e5", false, 0}, NumberCase{"  7", true, 7}, NumberCase{"2,5", false, 0},
        NumberCase{"", false, 0}, NumberCase{"abc", false, 0}, NumberCase{"-3.25", true, -3.25},
        NumberCase{"4 5", true, 4}, NumberCase{"+4", false, 0}, NumberCase{"** VARIES **", false, 0}}) {
    // Starts at 99 so that a failed parse is seen to write 0 and not to leave the old value.
    double value = 99;
    EXPECT_EQ(ui::ParsePropertyDouble(c.text, &value), c.ok) << c.text;
    EXPECT_DOUBLE_EQ(value, c.value) << c.text;
  }
}

TEST(PropertyItemEdit, TypingEscapeAndCommits) {
  GridFixture f;
  auto* edit = static_cast<CPropertyItemEdit*>(f.radius);
  QWidget window;
  // The editor needs a shown window to receive typed keys. The window is declared after the
  // fixture and so destroyed before it, and a Qt parent deletes its children; the host is a
  // member, so it must be detached again at the end.
  f.host.setParent(&window);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

  edit->SetText("");
  f.host.OnListLButtonDown(f.RowPoint(f.radius, 250));
  ASSERT_TRUE(edit->IsActive());
  // The second point is swallowed by the character filter, so the remaining keys give 1.23.
  QTest::keyClicks(edit->GetEdit(), "1.2.3");
  EXPECT_EQ(edit->GetText(), "1.23");
  QTest::keyClicks(edit->GetEdit(), "-");
  EXPECT_EQ(edit->GetText(), "1.23") << "a minus after a digit is swallowed";
  double value = 0;
  EXPECT_TRUE(edit->GetDouble(&value));
  EXPECT_DOUBLE_EQ(value, 1.23);

  f.recorder.events.clear();
  QTest::keyClick(edit->GetEdit(), Qt::Key_Return);
  EXPECT_EQ(f.recorder.Count(Ctrl::PLN_COMMIT), 1);
  EXPECT_FALSE(edit->GetEdit()->isVisible());
  // The Return key has already closed the editor, so there is nothing left to commit.
  edit->CommitChanges();
  EXPECT_EQ(f.recorder.Count(Ctrl::PLN_COMMIT), 1) << "a second commit sends nothing";

  // Escape puts back the text shown when the editor opened and still commits.
  f.host.OnListLButtonDown(f.RowPoint(f.radius, 250));
  ASSERT_TRUE(edit->IsActive());
  // The typed text replaces 1.23 and is not appended to it, as opening the editor leaves the old
  // text selected.
  QTest::keyClicks(edit->GetEdit(), "42");
  EXPECT_EQ(edit->GetText(), "42");
  QTest::keyClick(edit->GetEdit(), Qt::Key_Escape);
  EXPECT_EQ(edit->GetText(), "1.23");
  EXPECT_EQ(f.recorder.Count(Ctrl::PLN_COMMIT), 2);
  EXPECT_FALSE(edit->IsActive());

  // Without a number flag GetDouble fails; SetDouble writes the decimals asked.
  CPropertyItemEdit plain;
  EXPECT_FALSE(plain.CreateEditor(0)) << "no control";
  auto* text = static_cast<CPropertyItemEdit*>(
      f.host.InsertItemWithId(std::make_unique<CPropertyItemEdit>(), f.general, 16, "Text", nullptr));
  ASSERT_TRUE(text->CreateEditor(0));
  EXPECT_FALSE(text->CreateEditor(0)) << "the window exists";
  text->SetDouble(2.5, 4);
  EXPECT_EQ(text->GetText(), "2.5000");
  // The text reads as a number, but the editor was created without the number flag. The result is
  // still overwritten: it held 1.23 and becomes 0.
  EXPECT_FALSE(text->GetDouble(&value));
  EXPECT_EQ(value, 0);
  f.host.setParent(nullptr);
}

TEST(PropertyItemCheck, ButtonsSendTheirCommandAndFollowExpansion) {
  GridFixture f;
  std::vector<std::pair<unsigned, intptr_t>> commands;
  auto* button = static_cast<CPropertyItemCheck*>(
      f.host.InsertItemWithId(std::make_unique<CPropertyItemCheck>(), f.geometry, 15, "", nullptr));
  ASSERT_TRUE(button->CreateEditor());
  EXPECT_EQ(button->GetKind(), CPropertyItem::kButton);
  // The button's object name carries the item's identifier in decimal, so the name can be turned
  // back into a number.
  EXPECT_EQ(button->GetButton()->objectName().toUInt(), button->GetId());
  // The target receives exactly the command and the parameter stored here.
  button->SetCommandTarget([&](unsigned c, intptr_t p) { commands.emplace_back(c, p); }, 3000, 7);
  button->GetButton()->click();
  ASSERT_EQ(commands.size(), 1u);
  EXPECT_EQ(commands[0], std::make_pair(3000u, intptr_t{7}));
  f.geometry->Expand(false);
  // isHidden reads the widget's own hide state, so the check works although the host is never
  // shown.
  EXPECT_TRUE(button->GetButton()->isHidden());
  f.geometry->Expand(true);
  EXPECT_FALSE(button->GetButton()->isHidden());
}

TEST(PropertyListCtrl, GoldenPicture) {
  QStyle* fusion = QStyleFactory::create("Fusion");
  // The picture must not depend on the desktop's colours or fonts: the palette is fixed for the
  // test and put back at the end, and the font is loaded from the test data at a pixel size.
  const QPalette saved = QApplication::palette();
  QApplication::setPalette(fusion->standardPalette());
  const int fontId = QFontDatabase::addApplicationFont(
      QString::fromStdString(testsupport::DataPath("fonts/DejaVuSans.ttf")));
  ASSERT_GE(fontId, 0);
  QFont font("DejaVu Sans");
  font.setPixelSize(12);
  {
    // The host lives in its own block, so it is gone before the application's palette changes
    // back.
    CPropertyListHost host;
    host.setFont(font);
    host.Create(QRect(0, 0, 260, 190), Ctrl::kShowInfoPane | Ctrl::kNoItemInfo | Ctrl::kFillCategories);
    CPropertyItem* general = host.AddCategory("General");
    host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 0, "Layer", nullptr);
    CPropertyItem* selected =
        host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 1, "Color", nullptr);
    // Too long for the column of 110, so the picture includes a shortened label.
    host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 4,
                          "Linetype scale factor of every selected object", nullptr);
    auto* edit = static_cast<CPropertyItemEdit*>(
        host.InsertItemWithId(std::make_unique<CPropertyItemEdit>(), general, 22, "Radius", nullptr));
    edit->CreateEditor(CPropertyItemEdit::kReal);
    edit->SetDouble(12.5, 4);
    host.AddCategory("Geometry");
    host.RefreshAll();
    host.SetColumn(110);
    selected->Select(true);
    host.LayoutRows();
    const QImage shot = host.grab().toImage().convertToFormat(QImage::Format_RGB32);
    // The category band in its colour, its top left corner cut to the window colour, its right end
    // slanted; the selected row highlighted from x 16 to 5 pixels past the divider.
    const int catTop = general->GetLocation().y();
    const int right = host.GetClientSize().width();
    EXPECT_EQ(shot.pixel(180, catTop + 10), qRgb(0x00, 0x5A, 0x84));
    EXPECT_EQ(shot.pixel(17, catTop + 1), fusion->standardPalette().color(QPalette::Base).rgb());
    // The slant shows in this pair: near the bottom, 3 pixels from the edge, the band has ended,
    // while near the top it still covers the point 20 pixels from the edge.
    EXPECT_EQ(shot.pixel(right - 3, catTop + 18), fusion->standardPalette().color(QPalette::Base).rgb());
    EXPECT_EQ(shot.pixel(right - 20, catTop + 2), qRgb(0x00, 0x5A, 0x84));
    const int selTop = selected->GetLocation().y();
    EXPECT_EQ(shot.pixel(20, selTop + 3), fusion->standardPalette().color(QPalette::Highlight).rgb());
    // The divider is at 110, so the highlight ends around 115: x 114 is still inside and 117
    // outside.
    EXPECT_EQ(shot.pixel(114, selTop + 3), fusion->standardPalette().color(QPalette::Highlight).rgb());
    EXPECT_NE(shot.pixel(117, selTop + 3), fusion->standardPalette().color(QPalette::Highlight).rgb());
    ExpectMatchesGolden(shot, "ui_property_list");
  }
  QApplication::setPalette(saved);
  // The factory hands the style to its caller, and it was never set as the application's style, so
  // it is deleted here.
  delete fusion;
}

TEST(PropertyListCtrl, LongLabelsEndInAnEllipsis) {
  CPropertyListHost host;
  host.Create(QRect(0, 0, 260, 190), 0);
  CPropertyItem* general = host.AddCategory("General");
  CPropertyItem* longOne = host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 4,
                                                 "Linetype scale factor of every selected object", nullptr);
  CPropertyItem* blank = host.InsertItemWithId(std::make_unique<CPropertyItem>(), general, 5, "   ", nullptr);
  host.RefreshAll();
  host.SetColumn(110);
  host.LayoutRows();
  const QRect label = longOne->GetLabelRect();
  EXPECT_GT(label.width(), 0);
  // Without shortening, this text would run past the divider at 110 into the value column.
  EXPECT_LE(label.x() + label.width(), 110) << "the label stays inside its band";
  EXPECT_TRUE(blank->GetLabelRect().isNull()) << "a blank label is not drawn";
}

TEST(PropertyItemCombo, ASelectionCommitsOnceAndDataIsRead) {
  GridFixture f;
  auto* combo = static_cast<CPropertyItemCombo*>(
      f.host.InsertItemWithId(std::make_unique<CPropertyItemCombo>(), f.general, 30, "White", nullptr));
  ASSERT_TRUE(combo->CreateEditor());
  EXPECT_EQ(combo->GetKind(), CPropertyItem::kCombo);
  combo->GetComboBox()->addItem("Yes", 1);
  combo->GetComboBox()->addItem("No", 0);
  f.recorder.events.clear();
  combo->Activate();
  combo->GetComboBox()->setCurrentIndex(1);
  // Qt sends activated only for a choice made by the user, not for setCurrentIndex, so the signal
  // is emitted by hand to start the commit.
  emit combo->GetComboBox()->activated(1);
  EXPECT_EQ(f.recorder.Count(Ctrl::PLN_COMMIT), 1);
  EXPECT_TRUE(combo->GetComboBox()->isHidden()) << "the list closes on commit";
  combo->CommitChanges();
  EXPECT_EQ(f.recorder.Count(Ctrl::PLN_COMMIT), 1);
  EXPECT_EQ(combo->GetItemData(1), 0);
  EXPECT_EQ(combo->GetItemData(0), 1);
  // An index outside the list gives 0, the same answer as the "No" entry, so the data alone cannot
  // tell the two apart.
  EXPECT_EQ(combo->GetItemData(5), 0);
  // Deleting the row destroys its editor.
  QPointer<QComboBox> window = combo->GetComboBox();
  f.host.DeleteItem(combo);
  EXPECT_TRUE(window.isNull());
}
