// The layers manager and the category dialog: new and removed layers with their questions,
// state buttons, sorting, the search and the tree, Cancel reading back the opening stream, the
// current-layer field on a fake clock, and the category preview.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTreeWidget>
#include <filesystem>

#include "cad/dialogs/CategoryDlg.h"
#include "cad/dialogs/LayersDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/LineweightTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/RenderContext.h"
#include "drawing/model/XRefData.h"
#include "drawing/tables/RecordTable.h"
#include "platform/BinaryStream.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"
#include "ui/GradientButton.h"
#include "ui/LayerListCtrl.h"
#include "ui/SelectColorDlg.h"
#include "ui/XrefListCtrl.h"

namespace {

using Strings = std::vector<std::string>;

// Writes the whole layer table to memory. Comparing two results covers everything the table
// stores, including fields that no test names.
std::vector<uint8_t> TableBytes(const CRBKCurves& drawing) {
  platform::CMemoryFile file;
  drawing.GetLayerTable()->Write(file);
  return file.Detach();
}

// Takes column 1, the layer name, in the order shown, so it tests both filtering and sorting.
Strings ListNames(const CLayerListCtrl& list) {
  Strings names;
  for (int row = 0; row < list.CountItems(); ++row) names.push_back(list.GetItemText(row, 1));
  return names;
}

// Writes below the working directory and creates the folder when needed. A picture that cannot be
// saved fails the test.
void SaveScreenshot(QWidget& widget, const char* name) {
  const auto folder = std::filesystem::current_path() / "screenshots";
  std::filesystem::create_directories(folder);
  EXPECT_TRUE(widget.grab().toImage().save(QString::fromStdString((folder / name).string())));
}

// Holds everything the dialog is given by pointer, so these members outlive each dialog a test
// creates. A new drawing already has layer "0" at index 0.
class LayersDlg : public ::testing::Test {
 protected:
  // Layers "0" (current), then the names given; entities on the layers of the indexes in used.
  void MakeLayers(const Strings& names, const std::vector<int16_t>& used = {}) {
    // The names are appended after "0", so the first one gets index 1. MakeLayers({"Full",
    // "Empty"}, {1}) thus puts an entity on "Full".
    for (const std::string& name : names) m_drawing.GetLayerTable()->Add(std::make_unique<CLayer>(name));
    for (int16_t layer : used) m_drawing.AddNew(nullptr)->SetLayer(layer);
  }

  // Opens the dialog as the view does, with a fake clock.
  void Open(CLayersDlg& dlg) {
    // The inputs have to be set before the dialog is shown, because its initialisation refuses to
    // go on without them.
    dlg.m_pDrawing = &m_drawing;
    dlg.m_pContext = &m_context;
    dlg.m_pCategories = &m_categories;
    dlg.m_pColorDlg = &m_colors;
    dlg.m_pLineweights = &m_lineweights;
    // Reads the member at each call, so a test moves time forward by adding to m_now.
    dlg.m_clock = [this] { return m_now; };
    dlg.show();
    QApplication::processEvents();
  }

  void SelectRows(CLayersDlg& dlg, const Strings& names) {
    CLayerListCtrl& list = *dlg.GetList();
    // Clears the old selection first, so exactly the named rows end up selected.
    list.SetRowsState(CEditListCtrl::kRowAll, CEditListCtrl::kRowNotSelected);
    for (const std::string& name : names) list.SetRowState(list.FindRow(name), CEditListCtrl::kRowSelected);
    // The rows are changed from code, so the status text and the button states are brought up to
    // date by hand.
    dlg.UpdateStatus();
  }

  // Declared first, so it is recording before the other members are built and until after they are
  // gone.
  platform::ScopedMessageRecorder m_messages;
  CRBKCurves m_drawing;
  CRenderContext m_context;
  CRecordTableList m_categories;
  CSelectColorDlg m_colors;
  CLineweightTable m_lineweights;
  int64_t m_now = 10000;
};

}  // namespace

TEST_F(LayersDlg, RefusesToOpenWithoutItsInputs) {
  CLayersDlg dlg;
  // Nothing is set yet. The second attempt has a drawing and a context but still lacks the
  // categories.
  EXPECT_FALSE(dlg.OnInitDialog());
  dlg.m_pDrawing = &m_drawing;
  dlg.m_pContext = &m_context;
  EXPECT_FALSE(dlg.OnInitDialog()) << "no categories";
}

TEST_F(LayersDlg, NewLayerCountsFromTheRecordsAndCopiesTheSelectedLayer) {
  {
    // The inner block ends the first dialog before a second one opens on the same drawing.
    CLayersDlg dlg;
    Open(dlg);
    // With one record in the table the new name is "Layer1". The second dialog finds two records
    // and makes "Layer2".
    dlg.OnNewLayer();
    EXPECT_EQ(ListNames(*dlg.GetList()), (Strings{"0", "Layer1"}));
    dlg.accept();
  }
  CLayer* layer1 = m_drawing.GetLayerTable()->FindByName("Layer1");
  ASSERT_NE(layer1, nullptr);
  // Values other than the defaults, so that a copy can be told from a freshly made layer.
  layer1->m_nColor = 3;
  layer1->m_bLock = 1;
  CLayersDlg dlg;
  Open(dlg);
  SelectRows(dlg, {"Layer1"});
  dlg.OnNewLayer();
  const CLayer* layer2 = m_drawing.GetLayerTable()->FindByName("Layer2");
  ASSERT_NE(layer2, nullptr);
  EXPECT_EQ(layer2->m_nColor, 3u);
  EXPECT_EQ(layer2->m_bLock, 1u);
  // The new layer is the third record: its index is 2 and its id 3.
  EXPECT_EQ(layer2->m_nId, 3u);
  CLayerListCtrl& list = *dlg.GetList();
  const int row = list.FindRow("Layer2");
  // The mask leaves only the selection bit, so other row states do not disturb the comparison.
  EXPECT_EQ(list.GetRowState(row) & CEditListCtrl::kRowSelected, CEditListCtrl::kRowSelected);
  // Only the new layer counts as selected, so the selection of "Layer1" was dropped.
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(), "Selected 1 Layers of 3.");
}

TEST_F(LayersDlg, RemovingAsksForTheDeletableOnesAndNoRestoresTheStream) {
  // One layer of each kind: "0" is current, "Full" holds an entity, and only "Empty" can go.
  MakeLayers({"Full", "Empty"}, {1});
  CLayersDlg dlg;
  Open(dlg);
  const std::vector<uint8_t> before = TableBytes(m_drawing);
  SelectRows(dlg, {"0", "Full", "Empty"});
  // The question is asked inside the call below, so its answer has to be waiting already.
  m_messages.QueueAnswer(platform::IDNO);
  dlg.OnRemoveLayers();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  // The three selected layers split into 1 that can be deleted and 2 that cannot: the current one
  // and the one in use.
  EXPECT_EQ(
      m_messages.messages[0].text,
      "Deleting request for 3 Layers:\n- 1 Layers can be deleted\n- 2 Layers cannot be deleted as current or "
      "not empty\n\nDo you confirm this action?");
  EXPECT_EQ(m_messages.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(TableBytes(m_drawing), before);
  EXPECT_EQ(ListNames(*dlg.GetList()), (Strings{"0", "Empty", "Full"}));

  SelectRows(dlg, {"0", "Full", "Empty"});
  m_messages.QueueAnswer(platform::IDYES);
  dlg.OnRemoveLayers();
  EXPECT_EQ(ListNames(*dlg.GetList()), (Strings{"0", "Full"}));
  // Lookup gives -1 for a name that is not in the table. "0" and "Full" survive although they were
  // selected too.
  EXPECT_EQ(m_drawing.GetLayerTable()->Lookup("Empty"), -1);

  // Nothing selected can be deleted, so no question comes and no answer is queued. This box is the
  // third message, after the two questions.
  SelectRows(dlg, {"0"});
  dlg.OnRemoveLayers();
  ASSERT_EQ(m_messages.messages.size(), 3u);
  EXPECT_EQ(m_messages.messages[2].text,
            "No deleted Layers!\nYou can delete only empty and not current Layers.");
  EXPECT_EQ(m_messages.messages[2].icon, platform::MsgIcon::Information);
}

TEST_F(LayersDlg, StateButtonsSortingAndStatus) {
  MakeLayers({"b", "A", "c"});
  // Both layers are turned off before the dialog opens, so the checks below can see them come on
  // again through another button.
  m_drawing.GetLayerTable()->FindByName("A")->m_bOn = 0;
  m_drawing.GetLayerTable()->FindByName("b")->m_bOn = 0;
  CLayersDlg dlg;
  Open(dlg);
  EXPECT_EQ(ListNames(*dlg.GetList()), (Strings{"0", "A", "b", "c"})) << "by name, case ignored";
  dlg.GetSortRadio(1)->setChecked(true);
  EXPECT_EQ(dlg.GetSortMode(), 1);
  // This is the order in which the layers were added, with no regard to the names.
  EXPECT_EQ(ListNames(*dlg.GetList()), (Strings{"0", "b", "A", "c"})) << "table order";

  SelectRows(dlg, {"A"});
  // Among the indexes used in this test, even numbers switch a property on and odd ones switch it
  // off.
  dlg.OnFlagButton(9);  // Snap off
  EXPECT_EQ(m_drawing.GetLayerTable()->FindByName("A")->m_bSnap, 0u);
  dlg.OnFlagButton(8);  // Snap on turns the layer on
  // "A" was off until now. Turning its snap on brought the layer on as well, while turning snap
  // off just before needed no such step.
  const CLayer& a = *m_drawing.GetLayerTable()->FindByName("A");
  EXPECT_EQ(a.m_bSnap, 1u);
  EXPECT_EQ(a.m_bOn, 1u);
  SelectRows(dlg, {"b"});
  dlg.OnFlagButton(6);  // Select on also turns it on
  EXPECT_EQ(m_drawing.GetLayerTable()->FindByName("b")->m_bOn, 1u);
  SelectRows(dlg, {"b", "c"});
  // A state button works on each selected layer, so both "b" and "c" change.
  dlg.OnFlagButton(4);   // Lock on
  dlg.OnFlagButton(11);  // Print off
  for (const char* name : {"b", "c"}) {
    EXPECT_EQ(m_drawing.GetLayerTable()->FindByName(name)->m_bLock, 1u);
    EXPECT_EQ(m_drawing.GetLayerTable()->FindByName(name)->m_bPrint, 0u);
  }
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(), "Selected 2 Layers of 4.");
  // Only one layer can be current, so the button needs exactly one selected row: two rows disable
  // it, and so does none.
  EXPECT_FALSE(dlg.GetMakeCurrentButton()->isEnabled());
  SelectRows(dlg, {});
  EXPECT_FALSE(dlg.GetMakeCurrentButton()->isEnabled());
  SelectRows(dlg, {"c"});
  EXPECT_TRUE(dlg.GetMakeCurrentButton()->isEnabled());
  dlg.OnMakeCurrent();
  EXPECT_EQ(m_drawing.GetLayerTable()->GetCurrentLayer()->m_strName, "c");
  // The two blanks in this tip are part of the expected text.
  EXPECT_EQ(dlg.GetFlagButton(0)->toolTip().toStdString(), "Turn On  selected Layers");
}

TEST_F(LayersDlg, CancelReadsBackTheOpeningStream) {
  MakeLayers({"Ribs", "Spars", "Skin"}, {1});
  const std::string layerFile = (std::filesystem::temp_directory_path() / "h75_layers.lay").string();
  {
    // Writes a layer file to load later. "Loaded" is new to the drawing, while "Ribs" is already
    // there, so both cases occur.
    CNameTable other;
    other.Add(std::make_unique<CLayer>("Loaded"));
    other.Add(std::make_unique<CLayer>("Ribs"));
    ASSERT_TRUE(other.SaveFile(layerFile));
  }
  // Taken before the dialog opens and compared with the dialog's own snapshot, which is what
  // Cancel goes back to.
  const std::vector<uint8_t> opening = TableBytes(m_drawing);
  CLayersDlg dlg;
  Open(dlg);
  EXPECT_EQ(dlg.GetSnapshot(), opening);
  dlg.OnNewLayer();
  SelectRows(dlg, {"Skin"});
  // "Skin" has no entity and is not current, so its removal asks for confirmation and gets a yes.
  m_messages.QueueAnswer(platform::IDYES);
  dlg.OnRemoveLayers();
  // The file prompt is answered with the path written above. The yes queued next is for the
  // question asked while loading.
  m_messages.QueueOpenFile(layerFile);
  m_messages.QueueAnswer(platform::IDYES);
  dlg.OnLoadLayers();
  EXPECT_NE(m_drawing.GetLayerTable()->Lookup("Loaded"), -1);
  SelectRows(dlg, {"Ribs", "Spars"});
  dlg.OnFlagButton(1);
  dlg.OnFlagButton(4);
  SelectRows(dlg, {"Spars"});
  dlg.OnMakeCurrent();
  // Makes sure the edits did change the table. Otherwise the same comparison after Cancel would
  // prove nothing.
  EXPECT_NE(TableBytes(m_drawing), opening);
  dlg.reject();
  EXPECT_EQ(TableBytes(m_drawing), opening);
  // The current layer is restored too, although "Spars" had been made current.
  EXPECT_EQ(m_drawing.GetLayerTable()->GetCurrent(), 0);
  EXPECT_EQ(m_messages.openPrompts.at(0).filter, "Layers file (*.lay)|*.lay||");
  std::filesystem::remove(layerFile);
}

TEST_F(LayersDlg, CurrentLayerFieldFollowsOnTheClock) {
  MakeLayers({"Ribs"});
  CLayersDlg dlg;
  Open(dlg);
  EXPECT_EQ(dlg.GetCurrentName()->text().toStdString(), "0");
  // Changes the table directly, as code outside the dialog would, so the dialog learns of it only
  // on a tick.
  m_drawing.GetLayerTable()->SetCurrent(1);
  m_now += 100;
  dlg.OnTimerTick();
  EXPECT_EQ(dlg.GetCurrentName()->text().toStdString(), "0") << "before 250 ms";
  // The clock started at 10000 and now reads 10350. The tick at 10100 came too early to look; this
  // one is past the 250 ms.
  m_now += CLayersDlg::kPollMs;
  dlg.OnTimerTick();
  EXPECT_EQ(dlg.GetCurrentName()->text().toStdString(), "Ribs");
}

TEST_F(LayersDlg, HiddenTreeSearchAndCategories) {
  MakeLayers({"Rib1", "Rib2", "Spar"});
  CRecordTableSet* ribs = m_categories.AddNew();
  // The pattern is in lower case and still finds "Rib1" and "Rib2", so case does not matter in a
  // filter.
  ribs->m_filters.AddNew()->m_strName = "rib*";
  ribs->m_bAutoSelect = 1;
  CLayersDlg dlg;
  Open(dlg);
  // The tree and the search field start hidden but go on working, which the rest of this test
  // relies on.
  EXPECT_FALSE(dlg.GetTree()->isVisible());
  EXPECT_FALSE(dlg.GetSearch()->isVisible());
  EXPECT_TRUE(dlg.GetList()->isVisible());
  SaveScreenshot(dlg, "layers_manager.png");
  QTreeWidget& tree = *dlg.GetTree();
  ASSERT_EQ(tree.topLevelItemCount(), 1);
  QTreeWidgetItem* root = tree.topLevelItem(0);
  EXPECT_EQ(root->text(0).toStdString(), "All Layers");
  // "Current drawing" comes first and the categories follow, so category 0 is child 1.
  ASSERT_EQ(root->childCount(), 2);
  EXPECT_EQ(root->child(0)->text(0).toStdString(), "Current drawing");
  EXPECT_EQ(root->child(1)->text(0).toStdString(), "Category 1");

  // Wildcards are allowed in the search. "Rib1" fits; "Rib2" and "Spar" do not end in 1.
  dlg.GetSearch()->setText("*R*1");
  EXPECT_EQ(ListNames(*dlg.GetList()), (Strings{"Rib1"}));
  root->child(1)->setSelected(true);  // empties the search, then lists the category
  EXPECT_TRUE(dlg.GetSearch()->text().isEmpty());
  EXPECT_EQ(ListNames(*dlg.GetList()), (Strings{"Rib1", "Rib2"}));
  // Choosing the category in the tree lists its layers but selects none. The automatic selection
  // shows only after the sort order below is changed.
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(), "Selected 0 Layers of 2.");
  dlg.GetSortRadio(1)->setChecked(true);
  EXPECT_EQ(dlg.GetStatus()->text().toStdString(), "Selected 2 Layers of 2.") << "automatic selection";

  // "C" deletes the selected category without asking.
  dlg.OnDeleteCategory();
  EXPECT_TRUE(m_categories.empty());
  // Only "Current drawing" remains under the root, so the tree follows the deletion at once.
  EXPECT_EQ(dlg.GetTree()->topLevelItem(0)->childCount(), 1);
  EXPECT_TRUE(m_messages.messages.empty());
}

TEST_F(LayersDlg, CategoryDialogPreviewsAndKeepsItsFilters) {
  MakeLayers({"Rib1", "Rib2", "Spar"});
  CLayersDlg dlg;
  Open(dlg);
  int runs = 0;
  // Runs in place of the modal dialog. Its return value stands for the way the dialog closed, and
  // false means Cancel.
  dlg.m_runCategoryDlg = [&](CCategoryDlg& category) {
    ++runs;
    category.show();
    QApplication::processEvents();
    // While the dialog runs, the manager points at the category being edited. The last line of the
    // test checks that this is cleared afterwards.
    EXPECT_EQ(dlg.m_pEditedCategory, category.m_pCategory);
    CXrefListCtrl& filters = *category.GetFilterList();
    EXPECT_EQ(filters.CountItems(), 1) << "the initial filter";
    // A new filter leaves each property at "any", so all four layers pass: "0" and the three
    // added.
    EXPECT_EQ(category.GetStatus()->text().toStdString(), "Filtered 4 Layers of 4");
    category.OnAddFilter();
    EXPECT_EQ(filters.CountItems(), 2);
    filters.SetRowsState(CEditListCtrl::kRowAll, CEditListCtrl::kRowSelected);
    // The rows were selected from code, so the button is updated by hand. It is enabled for
    // exactly one selected row.
    category.UpdateRemoveButton();
    EXPECT_FALSE(category.GetRemoveButton()->isEnabled()) << "two rows selected";
    filters.SetRowState(0, CEditListCtrl::kRowNotSelected);
    category.UpdateRemoveButton();
    EXPECT_TRUE(category.GetRemoveButton()->isEnabled());
    category.OnRemoveFilter();
    EXPECT_EQ(filters.CountItems(), 1);
    // A cell click cycles the On state: "any" -> "Off"; the preview follows at once.
    filters.EditSubItem(0, 4);
    // None of the layers is off, so a filter for "Off" lets none through. One more click and all
    // four pass again.
    EXPECT_EQ(category.GetStatus()->text().toStdString(), "Filtered 0 Layers of 4");
    filters.EditSubItem(0, 4);
    EXPECT_EQ(category.GetStatus()->text().toStdString(), "Filtered 4 Layers of 4");
    EXPECT_EQ(category.GetPreviewList()->CountItems(), 4);
    SaveScreenshot(category, "category_definition.png");
    // Leaves a second filter and a name behind before cancelling, to show that a new category goes
    // away even when it has been filled in.
    category.OnAddFilter();
    category.GetNameEdit()->setText("Ribs");
    return false;
  };
  dlg.OnNewCategory();
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(m_categories.empty()) << "Cancel of a new category removes it";

  CRecordTableSet* kept = m_categories.AddNew();
  // The category was added straight to the list, so the tree is refilled to let the edit command
  // find it.
  dlg.FillTree(0);
  dlg.m_runCategoryDlg = [&](CCategoryDlg& category) {
    category.show();
    QApplication::processEvents();
    EXPECT_EQ(category.GetFilterList()->CountItems(), 0) << "editing adds no initial filter";
    category.OnAddFilter();
    return false;
  };
  dlg.OnEditCategory();
  ASSERT_EQ(m_categories.size(), 1u);
  // The filter went into the category itself while the dialog was open. Cancel removes only a
  // category that was new, so here the filter stays.
  EXPECT_EQ(kept->m_filters.size(), 1u) << "Cancel keeps the added filter";
  EXPECT_EQ(dlg.m_pEditedCategory, nullptr);
}

TEST(CategoryDlgRows, FiltersAndRowsMapAnyValues) {
  CLayerFilter filter;
  CCategoryRecord row = FilterToRecord(filter);
  // A filter without limits shows 0 as the first id in the row, and -1 stands for "any" in the On
  // column.
  EXPECT_EQ(row.m_nInitialId, 0);
  EXPECT_EQ(row.m_nOn, -1);
  filter.m_nFirstId = 4;
  filter.m_nSnap = 1;
  filter.m_nSource = kSourceXRef;
  filter.m_strFile = "wing*";
  // Starts with default values, so the four values set above can only have arrived through the
  // record. The last id was left unset and comes back as -1.
  CLayerFilter back;
  RecordToFilter(FilterToRecord(filter), back);
  EXPECT_EQ(back.m_nFirstId, 4);
  EXPECT_EQ(back.m_nLastId, -1);
  EXPECT_EQ(back.m_nSnap, 1);
  EXPECT_EQ(back.m_nSource, kSourceXRef);
  EXPECT_EQ(back.m_strFile, "wing*");
}

TEST_F(LayersDlg, CellChooserHookAnswersByIndex) {
  CLayersDlg dlg;
  Open(dlg);
  std::string chosen;
  EXPECT_FALSE(dlg.ChooseText({"a", "b"}, "a", QRect(), chosen)) << "no chooser bound";
  // Not a possible index, so a hook that was never called would show up in the check below.
  int offeredCurrent = -9;
  dlg.m_chooseItem = [&](const Strings& items, int current, const QRect&) {
    offeredCurrent = current;
    // Answers with the last item. For two items that is index 1, "b".
    return static_cast<int>(items.size()) - 1;
  };
  EXPECT_TRUE(dlg.ChooseText({"a", "b"}, "a", QRect(), chosen));
  EXPECT_EQ(chosen, "b");
  EXPECT_EQ(offeredCurrent, 0);
  // A negative answer means that nothing was chosen, so the call returns false.
  dlg.m_chooseItem = [](const Strings&, int, const QRect&) { return -1; };
  EXPECT_FALSE(dlg.ChooseText({"a", "b"}, "c", QRect(), chosen));
}

namespace {

// A reference's model that counts the opens of its file.
struct CountingModel : IEmbeddedModel {
  // Counts the call and returns the new count, so the first open gives 1. The path and the flags
  // are ignored.
  int Open(const std::string&, bool, bool) override { return ++opens; }
  CRBKCurves& GetDrawing() override { return drawing; }
  CPoint2D GetBasePoint() const override { return CPoint2D(0, 0); }
  CSymbolArray* GetSymbols() override { return nullptr; }
  IColorPalette* GetColorTable() override { return nullptr; }
  CLineweightSettings* GetLineweights() override { return nullptr; }
  int opens = 0;
  CRBKCurves drawing;
};

}  // namespace

TEST_F(LayersDlg, OkReloadsTheExternalReferences) {
  testsupport::ScratchFolder dir;
  // The referenced file exists but is empty, which is enough because the model above never reads
  // it.
  testsupport::WriteText(dir.File("part.ts1"), "");
  // The test keeps its own share of the model, so the count can still be read after the entity's
  // data has taken the other.
  auto model = std::make_shared<CountingModel>();
  CCadEntity& reference = *m_drawing.AddNew(nullptr);
  auto x = std::make_unique<CXRefData>();
  x->m_strPath = dir.File("part.ts1");
  x->m_pModel = model;
  // Hands the data over to the entity, so the local pointer is empty from here on.
  reference.m_pData = std::move(x);
  reference.m_nKind = KIND_XREF;
  // The count adds up over both rounds, so Cancel has to come first: 0 after it, then 1 after OK.
  for (const bool ok : {false, true}) {
    CLayersDlg dlg;
    Open(dlg);
    ok ? dlg.accept() : dlg.reject();
    EXPECT_EQ(model->opens, ok ? 1 : 0);
  }
}
