// The tool database window: the tree from the database file, details, the edit commands, the
// database files and OK in both modes.
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ToolDialogsFixture.h"
#include "cam/toolpaths/gui/EditToolDlg.h"
#include "cam/toolpaths/gui/ToolDatabaseDlg.h"
#include "cam/toolpaths/gui/ToolGroupDlg.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "shell/IniFile.h"
#include "ui/CheckTreeCtrl.h"
#include "ui/ComboBoxSuper.h"
#include "ui/NumEdit.h"

namespace {

// Also used for groups, with type kToolGroup and diameter 0. The list owns the new record, and the
// returned pointer lets the caller set flags or add children. The fixed stepover, speed and feed
// are the numbers expected in the detail labels.
CCamTool* AddTool(CCamToolArray& list, const char* name, int type, double D) {
  CCamTool* t = list.AddNew();
  t->m_strName = name;
  t->m_nType = type;
  t->m_dDiameter = D;
  t->m_dStepdown = 1.5;
  t->m_dStepover = 2.0;
  t->m_dSpindleSpeed = 18000.0;
  t->m_dFeedRate = 10.0;
  t->m_dPlungeRate = 2.5;
  return t;
}

// Group "Mills" (expanded) with "Slot 6" (selected) and "Ball 3"; group "Panels" (collapsed)
// with a raised panel straight cutter.
void WriteSampleDatabase(const std::string& path) {
  // The function returns void because ASSERT_EQ needs that to leave early. Records are filled
  // through the pointers before the list is saved, so the flags and children reach the file.
  CCamToolArray db;
  CCamTool* mills = AddTool(db, "Mills", kToolGroup, 0.0);
  mills->m_bExpanded = 1;
  AddTool(mills->m_Children, "Slot 6", kToolSlotDrill, 6.0)->m_bSelected = 1;
  AddTool(mills->m_Children, "Ball 3", kToolBallNose, 3.0);
  CCamTool* panels = AddTool(db, "Panels", kToolGroup, 0.0);
  CCamTool* straight = AddTool(panels->m_Children, "Straight", kToolRaisedPanelStraight, 25.4);
  // The unit codes change the display and not the stored numbers: the diameter of 25.4 mm is shown
  // as 1.0000 inches, and the feed of 10 mm/sec as 10 * 60 = 600.00 mm/min.
  straight->m_nLengthUnits = 1;
  straight->m_nRateUnits = 1;
  ASSERT_EQ(db.SaveToFile(path), 1);
}

}  // namespace

TEST_F(ToolDialogsTest, EmptyDatabaseShowsTheRootAndOkWritesAnEmptyList) {
  CToolDatabaseDlg dlg(nullptr);
  // The constructor already picks the default file name, before the window is shown.
  EXPECT_EQ(dlg.m_strFileName, DefaultDatabase());
  Show(dlg);
  QTreeWidgetItem* root = dlg.GetRootItem();
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(dlg.GetTree()->topLevelItemCount(), 1);
  EXPECT_EQ(root->text(0), "Tools and Groups");
  // The number under Qt::UserRole tells the root, groups and tools apart, so code need not rely on
  // an item's text or depth.
  EXPECT_EQ(root->data(0, Qt::UserRole).toInt(), CToolDatabaseDlg::kRootData);
  EXPECT_EQ(root->childCount(), 0);
  EXPECT_EQ(dlg.GetTree()->currentItem(), root);
  // With the root selected a group can be added but nothing can be deleted, as the root has no
  // record behind it.
  EXPECT_TRUE(dlg.GetButton(CToolDatabaseDlg::IDC_ADD_GROUP)->isEnabled());
  EXPECT_FALSE(dlg.GetButton(CToolDatabaseDlg::IDC_DELETE)->isEnabled());
  EXPECT_EQ(dlg.GetLabel(CToolDatabaseDlg::IDC_FILE)->text().toStdString(), DefaultDatabase());
  dlg.accept();
  // OK writes the file even though nothing was changed, and an empty list still takes 13 bytes.
  EXPECT_EQ(testsupport::ReadBytes(DefaultDatabase()).size(), 13u);
}

TEST_F(ToolDialogsTest, TreeFollowsTheDatabaseAndKeepsExpansionAndSelection) {
  // The sample is written first because the window reads its tree from this file.
  WriteSampleDatabase(DefaultDatabase());
  {
    CToolDatabaseDlg dlg(nullptr);
    Show(dlg);
    QTreeWidgetItem* root = dlg.GetRootItem();
    ASSERT_EQ(root->childCount(), 2);
    QTreeWidgetItem* mills = root->child(0);
    QTreeWidgetItem* panels = root->child(1);
    EXPECT_EQ(mills->text(0), "Mills");
    EXPECT_TRUE(dlg.GetTree()->GetItemBold(mills));
    EXPECT_EQ(mills->data(0, Qt::UserRole).toInt(), CToolDatabaseDlg::kGroupData);
    EXPECT_TRUE(mills->isExpanded());
    EXPECT_FALSE(panels->isExpanded());
    ASSERT_EQ(mills->childCount(), 2);
    EXPECT_EQ(mills->child(1)->data(0, Qt::UserRole).toInt(), CToolDatabaseDlg::kToolData);
    EXPECT_FALSE(dlg.GetTree()->GetItemBold(mills->child(1)));
    // The selected record is selected again, with its details.
    EXPECT_EQ(dlg.GetTree()->currentItem(), mills->child(0));
    EXPECT_EQ(dlg.GetSelectedRecord()->m_strName, "Slot 6");
    EXPECT_EQ(dlg.GetLabel(CToolDatabaseDlg::IDC_TYPE)->text(), "Slot Drill");
    EXPECT_EQ(dlg.GetLabel(1052)->text(), "6.00 mm");
    EXPECT_EQ(dlg.GetLabel(1012)->text(), "2.00 mm");
    EXPECT_EQ(dlg.GetLabel(1015)->text(), "18000 rpm");
    EXPECT_EQ(dlg.GetLabel(1016)->text(), "10.000 mm/sec");
    ASSERT_NE(dlg.GetPreview(), nullptr);
    EXPECT_GT(dlg.GetPreview()->GetSize(), 0);
    // The inch tool in mm/min; a raised panel straight cutter names its type.
    dlg.GetTree()->setCurrentItem(panels->child(0));
    EXPECT_EQ(dlg.GetLabel(CToolDatabaseDlg::IDC_TYPE)->text(), "Raised Panel Straight");
    EXPECT_EQ(dlg.GetLabel(1052)->text(), "1.0000 inches");
    EXPECT_EQ(dlg.GetLabel(1016)->text(), "600.00 mm/min");
    // A group hides the defaults.
    dlg.GetTree()->setCurrentItem(mills);
    // isHidden() tests whether the label itself was hidden, which stays meaningful whatever the
    // state of its parent windows.
    EXPECT_TRUE(dlg.GetLabel(1052)->isHidden());
    EXPECT_EQ(dlg.GetLabel(CToolDatabaseDlg::IDC_NOTES)->text(), "");
    // Both changes are to the view alone, not to a tool. OK must still carry them into the records
    // and the file for the second window to find.
    dlg.GetTree()->collapseItem(mills);
    dlg.GetTree()->setCurrentItem(panels);
    dlg.accept();
  }
  CToolDatabaseDlg again(nullptr);
  Show(again);
  QTreeWidgetItem* mills = again.GetRootItem()->child(0);
  EXPECT_FALSE(mills->isExpanded());
  EXPECT_EQ(again.GetTree()->currentItem(), again.GetRootItem()->child(1));
  // Slot 6 was marked in the sample. Its mark must be cleared when Panels becomes the selection,
  // or the reloaded file would name two selected records.
  EXPECT_EQ(again.m_Database.GetAt(0)->m_Children.GetAt(0)->m_bSelected, 0);
}

TEST_F(ToolDialogsTest, DeletingAGroupWithToolsAsksFirst) {
  WriteSampleDatabase(DefaultDatabase());
  platform::ScopedMessageRecorder recorder;
  CToolDatabaseDlg dlg(nullptr);
  Show(dlg);
  QTreeWidgetItem* mills = dlg.GetRootItem()->child(0);
  dlg.GetTree()->setCurrentItem(mills);
  // No must leave the list, the tree and the modified flag alone. The group stays current, so the
  // second OnDelete acts on it again.
  recorder.QueueAnswer(platform::IDNO);
  dlg.OnDelete();
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text, "This Item has childrens items, are you sure you want delete them?");
  EXPECT_EQ(dlg.m_Database.GetSize(), 2);
  EXPECT_FALSE(dlg.IsModified());
  recorder.QueueAnswer(platform::IDYES);
  dlg.OnDelete();
  EXPECT_EQ(dlg.m_Database.GetSize(), 1);
  // Panels has moved up from index 1 to 0. The mills item must not be used from here on, so the
  // tree is read again from the root.
  EXPECT_EQ(dlg.m_Database.GetAt(0)->m_strName, "Panels");
  EXPECT_EQ(dlg.GetRootItem()->childCount(), 1);
  EXPECT_TRUE(dlg.IsModified());
  // A tool without children goes without a question.
  dlg.GetTree()->setCurrentItem(dlg.GetRootItem()->child(0)->child(0));
  dlg.OnDelete();
  // The count stays at the two questions asked for the group.
  EXPECT_EQ(recorder.messages.size(), 2u);
  EXPECT_EQ(dlg.m_Database.GetAt(0)->m_Children.GetSize(), 0);
}

TEST_F(ToolDialogsTest, AddEditAndCopyThroughTheNestedDialogs) {
  CToolDatabaseDlg dlg(nullptr);
  // One hook serves both nested dialogs: the casts decide whether a group name or a whole tool is
  // typed in before OK.
  dlg.m_runDialog = [](CContextDialog& nested) {
    nested.show();
    if (auto* group = dynamic_cast<CToolGroupDlg*>(&nested)) {
      group->GetNameEdit()->setText("Engravers");
    } else if (auto* tool = dynamic_cast<CEditToolDlg*>(&nested)) {
      tool->GetDescription()->setText("V 60");
      // The constant is used as the list index, so the entries must stand in the order of the type
      // codes. The type is chosen before IDC_FIELD1 is filled, because for this type that field
      // ends up in m_dAngle.
      tool->GetTypeList()->setCurrentIndex(kToolVBit);
      tool->GetEdit(CEditToolDlg::IDC_DIAMETER)->setText("6");
      tool->GetEdit(CEditToolDlg::IDC_FIELD1)->setText("60");
      for (int id : {CEditToolDlg::IDC_STEPDOWN, CEditToolDlg::IDC_STEPOVER, CEditToolDlg::IDC_SPINDLE,
                     CEditToolDlg::IDC_FEED, CEditToolDlg::IDC_PLUNGE})
        tool->GetEdit(id)->setText("1");
    }
    nested.accept();
    return ModalResult(nested);
  };
  Show(dlg);
  dlg.OnAddGroup();
  ASSERT_EQ(dlg.m_Database.GetSize(), 1);
  EXPECT_EQ(dlg.m_Database.GetAt(0)->m_strName, "Engravers");
  EXPECT_EQ(dlg.m_Database.GetAt(0)->m_nType, kToolGroup);
  // The new tool goes into the selected group, so the group has to be current before OnAddTool.
  dlg.GetTree()->setCurrentItem(dlg.GetRootItem()->child(0));
  dlg.OnAddTool();
  const CCamToolArray& children = dlg.m_Database.GetAt(0)->m_Children;
  ASSERT_EQ(children.GetSize(), 1);
  EXPECT_EQ(children.GetAt(0)->m_strName, "V 60");
  EXPECT_EQ(children.GetAt(0)->m_nType, kToolVBit);
  EXPECT_DOUBLE_EQ(children.GetAt(0)->m_dAngle, 60.0);
  // The group opens by itself, so the tool just added is in view.
  EXPECT_TRUE(dlg.GetRootItem()->child(0)->isExpanded());
  // Copying the group copies its subtree into the root list.
  dlg.GetTree()->setCurrentItem(dlg.GetRootItem()->child(0));
  dlg.OnCopy();
  ASSERT_EQ(dlg.m_Database.GetSize(), 2);
  EXPECT_EQ(dlg.m_Database.GetAt(1)->m_Children.GetSize(), 1);
  EXPECT_EQ(dlg.GetRootItem()->child(1)->child(0)->text(0), "V 60");
  EXPECT_TRUE(dlg.IsModified());
}

TEST_F(ToolDialogsTest, SelectionModeChoosesOnlyATool) {
  WriteSampleDatabase(DefaultDatabase());
  CCamTool chosen;
  // The result says whether a tool was chosen, and the chosen record comes back through the last
  // argument.
  const bool ok = SelectToolFromDatabase(
      nullptr,
      [](CContextDialog& nested) {
        auto& db = dynamic_cast<CToolDatabaseDlg&>(nested);
        Show(db);
        QPushButton* okButton = db.GetButton(CContextDialog::IDOK);
        EXPECT_EQ(okButton->text(), "&Select");
        // The selection walks down from the root to a group to a tool, and OK is enabled at the
        // tool alone.
        db.GetTree()->setCurrentItem(db.GetRootItem());
        EXPECT_FALSE(okButton->isEnabled());
        db.GetTree()->setCurrentItem(db.GetRootItem()->child(0));
        EXPECT_FALSE(okButton->isEnabled());
        db.GetTree()->setCurrentItem(db.GetRootItem()->child(0)->child(1));
        EXPECT_TRUE(okButton->isEnabled());
        // In this mode a double click on a tool does the work of the Select button: the window
        // closes with that tool as the result.
        db.OnDoubleClick();
        return ModalResult(db);
      },
      chosen);
  EXPECT_TRUE(ok);
  EXPECT_EQ(chosen.m_strName, "Ball 3");
  EXPECT_EQ(chosen.m_nType, kToolBallNose);
}

TEST_F(ToolDialogsTest, BrowseSwitchesTheDatabaseFileAndImportAppends) {
  const std::string other = m_scratch.File("Other.too");
  WriteSampleDatabase(other);
  platform::ScopedMessageRecorder recorder;
  CToolDatabaseDlg dlg(nullptr);
  Show(dlg);
  // The file is queued before OnBrowse because the prompt is answered during that call.
  recorder.QueueOpenFile(other);
  dlg.OnBrowse();
  ASSERT_EQ(recorder.openPrompts.size(), 1u);
  EXPECT_EQ(recorder.openPrompts[0].defaultName, "*.too");
  EXPECT_EQ(recorder.openPrompts[0].filter, "File Tool Database .too (*.too)|*.too||");
  EXPECT_EQ(dlg.m_strFileName, other);
  // The choice is stored in the ini file at once, without waiting for OK. A new CIniFile object
  // reads it back.
  EXPECT_EQ(CIniFile().GetString("Cam", "ActualFileNameToolsDB", ""), other);
  EXPECT_EQ(dlg.GetRootItem()->childCount(), 2);
  EXPECT_EQ(dlg.GetLabel(CToolDatabaseDlg::IDC_FILE)->text().toStdString(), other);
  EXPECT_FALSE(dlg.IsModified());
  recorder.QueueOpenFile(other);
  dlg.OnImport();
  // Import adds to the list without merging equal names: 2 records plus the same 2 make 4, so
  // index 3 is the second Panels. The current file stays the same, and the change counts as
  // unsaved.
  EXPECT_EQ(dlg.m_Database.GetSize(), 4);
  EXPECT_EQ(dlg.GetRootItem()->child(3)->text(0), "Panels");
  EXPECT_TRUE(dlg.IsModified());
  // Browsing again with changes asks to save them first; No leaves the file as it was.
  const auto before = testsupport::ReadBytes(other);
  recorder.QueueAnswer(platform::IDNO);
  dlg.OnBrowse();
  EXPECT_EQ(recorder.messages.back().text,
            "You have made changes to the actual Tool database.\nDo you want to save these changes?");
  EXPECT_EQ(testsupport::ReadBytes(other), before);
}
