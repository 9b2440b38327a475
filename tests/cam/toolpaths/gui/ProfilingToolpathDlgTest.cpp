// The toolpath parameter dialogs (profiling and along vector) and the pre-drilling dialog:
// lengths in the drawing's unit, defaults from the document, the checks of OK, items from the
// selection, the nested tool and pre-drilling dialogs and the parameter files.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "ToolDialogsFixture.h"
#include "cam/document/DocCamData.h"
#include "cam/toolpaths/gui/AddBridgesDlg.h"
#include "cam/toolpaths/gui/AlongVectorToolpathDlg.h"
#include "cam/toolpaths/gui/BridgeParamsDlg.h"
#include "cam/toolpaths/gui/PreDrillingDlg.h"
#include "cam/toolpaths/gui/ProfilingToolpathDlg.h"
#include "cam/toolpaths/gui/ToolDatabaseDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/EntityKinds.h"
#include "drawing/model/RBKCurves.h"
#include "platform/MessageRecorder.h"
#include "ui/CheckTreeCtrl.h"
#include "ui/FontLabel.h"
#include "ui/NumEdit.h"

namespace {

// Origin codes put into m_Size.m_nOrigin. With the origin at the bottom, safe Z has to clear the
// full stock thickness. With it on top, a small value such as 0.5 is accepted over a stock of 20.
constexpr int kOriginBottom = 0;
constexpr int kOriginTop = 9;

// The kind is written after the path, so the requested kind stands while the geometry is the same
// short line in each case. Ids follow the order of the calls and the fixture has already used 1,
// so the first entity a test adds gets id 2.
CCadEntity* Add(CRBKCurves& drawing, int kind, bool selected) {
  CCadEntity* e = drawing.AddNew(nullptr);
  e->SetLinePath(0, 0, 10, 10);
  e->m_nKind = static_cast<int16_t>(kind);
  e->SetSelected(selected, 0);
  return e;
}

// Sets just the name, the type and the diameter. The test of the tool editor therefore has to type
// stepdown, stepover, spindle, feed and plunge itself before OK.
CCamTool Mill() {
  CCamTool t;
  t.m_strName = "Slot 3";
  t.m_nType = kToolSlotDrill;
  t.m_dDiameter = 3.0;
  return t;
}

// Shared state is one document with a stock 20 thick, tolerance 0.01, origin at the bottom and a
// selected outline. Tests change the origin, the units or the entities before showing a dialog,
// because the dialog picks these up from the document.
class ToolpathDialogs : public ToolDialogsTest {
 protected:
  void SetUp() override {
    ToolDialogsTest::SetUp();
    // The drawing has to be attached before the outline is added below, since Drawing() hands out
    // the document's own drawing.
    m_doc.AttachDrawing("", nullptr);
    m_doc.m_Size.m_dThickness = 20.0;
    m_doc.m_Size.m_dTolerance = 0.01;
    m_doc.m_Size.m_nOrigin = kOriginBottom;
    // The stock outline (id 1) is selected too: it must never become an item.
    Add(Drawing(), KIND_REGION, true);
  }
  CRBKCurves& Drawing() { return m_doc.GetDrawing(); }
  // 25.4 is the number of millimetres in one unit. The sizes in m_Size keep their numbers and are
  // read in the new unit, so a thickness of 20 then means 20 inches, while the toolpath record
  // stays in millimetres.
  void SetInch() { Drawing().SetUnits("inch", "in", 25.4); }
  // A dialog over the document with a tool and the record's defaults.
  template <class Dlg>
  void Prepare(Dlg& dlg) {
    // The order matters: SetDefaults reads the thickness, tolerance and units through this
    // pointer, and the tool is set last so that resetting the record cannot touch it. Tests that
    // need other record values must set them after Prepare.
    dlg.m_pDocCamData = &m_doc;
    dlg.SetDefaults();
    dlg.m_Toolpath.m_MainTool = Mill();
  }

  CDocCamData m_doc;
};

}  // namespace

TEST_F(ToolpathDialogs, InchDrawingShowsAndReadsInches) {
  SetInch();
  // The stock counts as 20 inches here, which is 508 mm. With the origin at the bottom a safe Z of
  // 2 inches would be far below its top and OK would refuse it.
  m_doc.m_Size.m_nOrigin = kOriginTop;
  Add(Drawing(), KIND_REGION, true);
  CProfilingToolpathDlg dlg(nullptr);
  dlg.m_pDocCamData = &m_doc;
  dlg.m_Toolpath.m_MainTool = Mill();
  // Set directly in the record without SetDefaults: 25.4 mm has to appear as 1 inch, with the five
  // decimals used for inches.
  dlg.m_Toolpath.m_dSafeZ = 25.4;
  Show(dlg);
  EXPECT_EQ(dlg.m_bInches, 1);
  EXPECT_EQ(dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z)->text(), "1.00000");
  for (int i = 0; i < 8; ++i) EXPECT_EQ(dlg.GetUnitLabel(i)->text(), "inches");
  dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z)->setText("2");
  dlg.accept();
  EXPECT_EQ(ModalResult(dlg), CContextDialog::IDOK);
  // The typed 2 is read as inches and stored as 2 * 25.4 = 50.8 mm. The small tolerance allows for
  // rounding in the conversion.
  EXPECT_NEAR(dlg.m_Toolpath.m_dSafeZ, 50.8, 1e-12);
  // Home Z below safe Z is raised to it.
  EXPECT_NEAR(dlg.m_Toolpath.m_dHomeZ, 50.8, 1e-12);
}

TEST_F(ToolpathDialogs, ValuesOutOfTheFileBoundsKeepTheDialogOpen) {
  // An allowance beyond a metre is not stored: the CAM file could not give it back.
  platform::ScopedMessageRecorder recorder;
  Add(Drawing(), KIND_REGION, true);
  CProfilingToolpathDlg dlg(nullptr);
  Prepare(dlg);
  Show(dlg);
  // 30 clears the 20 mm stock, so the allowance of 2000 mm is the one value OK can object to.
  dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z)->setText("30");
  dlg.GetEdit(CToolpathParamDlg::IDC_ALLOWANCE)->setText("2000");
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(recorder.messages.size(), 1u);
  // 49 characters is the length of the expected beginning, so the rest of the message may change
  // without breaking the test. The ASSERT above keeps the index valid.
  EXPECT_EQ(recorder.messages[0].text.substr(0, 49), "Error: a value is out of range: depths, allowance");
  // The same dialog is corrected and accepted again, which shows that a refused OK leaves it
  // usable.
  dlg.GetEdit(CToolpathParamDlg::IDC_ALLOWANCE)->setText("0.5");
  dlg.accept();
  EXPECT_EQ(ModalResult(dlg), CContextDialog::IDOK);
}

TEST_F(ToolpathDialogs, ANegativeClearanceFromAParameterFileKeepsTheDialogOpen) {
  // A record loaded with pre-drilling and a clearance under the stock's top: its rapid down would
  // run into the material. Without pre-drilling the clearance is not used.
  platform::ScopedMessageRecorder recorder;
  Add(Drawing(), KIND_REGION, true);
  CProfilingToolpathDlg dlg(nullptr);
  Prepare(dlg);
  // These come after Prepare because SetDefaults turns pre-drilling off and puts the clearance
  // back to 2. They come before Show so that the dialog starts from them, as it would with a
  // loaded record.
  dlg.m_Toolpath.m_bPreDrillPlunges = 1;
  dlg.m_Toolpath.m_PreDrillTool = Mill();
  dlg.m_Toolpath.m_dPlungeClearance = -3;
  Show(dlg);
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_NE(recorder.messages[0].text.find("must not be negative"), std::string::npos);
  // The record's clearance has not been corrected. Unticking the box is enough for OK to pass.
  dlg.GetPreDrillBox()->setChecked(false);
  dlg.accept();
  EXPECT_EQ(ModalResult(dlg), CContextDialog::IDOK);
}

TEST_F(ToolpathDialogs, SafeZWithTheOriginAtTheBottom) {
  platform::ScopedMessageRecorder recorder;
  Add(Drawing(), KIND_REGION, true);
  CProfilingToolpathDlg dlg(nullptr);
  Prepare(dlg);
  Show(dlg);
  // The default is the thickness plus 5 mm: 20 + 5 = 25, shown with two decimals in a metric
  // drawing.
  EXPECT_EQ(dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z)->text(), "25.00");
  // Exactly the thickness is the edge case: safe Z must be greater than 20, so equality is
  // refused.
  dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z)->setText("20");
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].text,
            "Safe Z is an absolute value and must be greater than the thickness of the Material if the "
            "origin is in "
            "the bottom.");
  EXPECT_EQ(recorder.messages[0].icon, platform::MsgIcon::Stop);
  // After a refusal the focus is on the field at fault, so the user can retype at once.
  EXPECT_EQ(dlg.focusWidget(), dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z));
  // A negative value is taken as its absolute value.
  dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z)->setText("-20.1");
  dlg.accept();
  EXPECT_EQ(ModalResult(dlg), CContextDialog::IDOK);
  EXPECT_DOUBLE_EQ(dlg.m_Toolpath.m_dSafeZ, 20.1);
  // Still the one message from the first attempt: |-20.1| = 20.1 is above 20 and is accepted
  // without a warning.
  EXPECT_EQ(recorder.messages.size(), 1u);
}

TEST_F(ToolpathDialogs, SafeZWithTheOriginOnTopAndFinalDepthBeyondTheStock) {
  platform::ScopedMessageRecorder recorder;
  m_doc.m_Size.m_nOrigin = kOriginTop;
  Add(Drawing(), KIND_REGION, true);
  CProfilingToolpathDlg dlg(nullptr);
  Prepare(dlg);
  Show(dlg);
  // 0.5 would be refused with the origin at the bottom. Here it passes, so the depth of 25 against
  // a stock of 20 is the one thing left to ask about.
  dlg.GetEdit(CToolpathParamDlg::IDC_SAFE_Z)->setText("0.5");
  dlg.GetEdit(CToolpathParamDlg::IDC_FINAL_DEPTH)->setText("25");
  // The answer is queued before accept() because the question is asked during that call. No keeps
  // the dialog open with the focus on the depth, while Yes on the second try lets 25 through
  // unchanged.
  recorder.QueueAnswer(platform::IDNO);
  dlg.accept();
  EXPECT_TRUE(dlg.isVisible());
  ASSERT_EQ(recorder.messages.size(), 1u);
  EXPECT_EQ(recorder.messages[0].buttons, platform::MsgButtons::YesNo);
  EXPECT_EQ(recorder.messages[0].text,
            "The Final Depth is greater than Material Thickness.\nAre you sure you want proceed?");
  EXPECT_EQ(dlg.focusWidget(), dlg.GetEdit(CToolpathParamDlg::IDC_FINAL_DEPTH));
  recorder.QueueAnswer(platform::IDYES);
  dlg.accept();
  EXPECT_EQ(ModalResult(dlg), CContextDialog::IDOK);
  EXPECT_DOUBLE_EQ(dlg.m_Toolpath.m_dSafeZ, 0.5);
  EXPECT_DOUBLE_EQ(dlg.m_Toolpath.m_dFinalDepth, 25.0);
}

TEST_F(ToolpathDialogs, DefaultsFromTheDocument) {
  // Thickness is in the drawing's unit and the expected values are in millimetres. Profiling cuts
  // through the stock. Along vector gives half the thickness for 1.5 (0.75) but 1.0 for 10. Safe Z
  // is the thickness plus 5 mm, or plus a quarter inch in an inch drawing: 25.4 + 6.35 = 31.75.
  // The tolerance converts too: 0.01 inch is 0.254 mm.
  const struct {
    bool along, inch;
    double thickness;
    double finalDepth, safeZ, tolerance;
  } cases[] = {
      {false, false, 20.0, 20.0, 25.0, 0.01},
      {true, false, 1.5, 0.75, 6.5, 0.01},
      {true, false, 10.0, 1.0, 15.0, 0.01},
      {false, true, 1.0, 25.4, 31.75, 0.254},
  };
  for (const auto& c : cases) {
    // A fresh document for each case, so the inch units of one row cannot leak into another.
    CDocCamData doc;
    doc.AttachDrawing("", nullptr);
    if (c.inch) doc.GetDrawing().SetUnits("inch", "in", 25.4);
    doc.m_Size.m_dThickness = c.thickness;
    doc.m_Size.m_dTolerance = 0.01;
    std::unique_ptr<CToolpathParamDlg> dlg;
    if (c.along)
      dlg = std::make_unique<CAlongVectorToolpathDlg>(nullptr);
    else
      dlg = std::make_unique<CProfilingToolpathDlg>(nullptr);
    dlg->m_pDocCamData = &doc;
    // Leftover values are put in on purpose before SetDefaults, to show that it resets the record
    // and does not merely fill gaps: the flag must return to 0 and home X to 0.
    dlg->m_Toolpath.m_bPreDrillPlunges = 1;
    dlg->m_Toolpath.m_dHomeX = 7.0;
    dlg->SetDefaults();
    const CToolpath& t = dlg->m_Toolpath;
    EXPECT_DOUBLE_EQ(t.m_dFinalDepth, c.finalDepth) << c.thickness;
    EXPECT_DOUBLE_EQ(t.m_dSafeZ, c.safeZ) << c.thickness;
    EXPECT_DOUBLE_EQ(t.m_dHomeZ, c.safeZ) << c.thickness;
    EXPECT_DOUBLE_EQ(t.m_dTolerance, c.tolerance) << c.thickness;
    EXPECT_DOUBLE_EQ(t.m_dHomeX, 0.0);
    EXPECT_EQ(t.m_bPreDrillPlunges, 0);
    EXPECT_DOUBLE_EQ(t.m_dPlungeClearance, 2.0);
    EXPECT_EQ(t.m_nKind, c.along ? kToolpathAlongVector : kToolpathProfiling);
    EXPECT_EQ(t.m_strName, c.along ? "Along Vector Path - Unnamed" : "Profiling Path - Unnamed");
  }
}

TEST_F(ToolpathDialogs, ItemsAreTheSelectedEntitiesOfTheKindsButNeverTheStock) {
  Add(Drawing(), KIND_REGION, true);   // 2
  Add(Drawing(), KIND_LINE, true);     // 3
  Add(Drawing(), KIND_REGION, false);  // 4
  Add(Drawing(), KIND_CIRCLE, true);   // 5
  // The deleted entity stays selected and keeps id 6, which is why the arc below is 7. Being
  // selected is not enough to become an item.
  CCadEntity* deleted = Add(Drawing(), KIND_REGION, true);
  deleted->m_nDeleted = 1;
  Add(Drawing(), KIND_ARC, true);  // 7
  // Profiling takes regions, so 2 remains: 1 is the stock, 4 is not selected and 6 is deleted.
  // Along vector takes lines and arcs as well, which adds 3 and 7. The circle, 5, is in neither
  // mask.
  EXPECT_EQ(CollectToolpathItems(Drawing(), CProfilingToolpathDlg::kVariant.itemMask),
            (std::vector<uint32_t>{2}));
  EXPECT_EQ(CollectToolpathItems(Drawing(), CAlongVectorToolpathDlg::kVariant.itemMask),
            (std::vector<uint32_t>{2, 3, 7}));
  CAlongVectorToolpathDlg dlg(nullptr);
  Prepare(dlg);
  Show(dlg);
  EXPECT_EQ(dlg.GetSelectionLabel()->text(), "3 selected Vector(s)");
  EXPECT_EQ(dlg.GetSelectionLabel()->palette().color(QPalette::WindowText), QColor(Qt::black));
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
  // OK writes the collected ids into the record, in drawing order, and not just their count.
  dlg.accept();
  EXPECT_EQ(dlg.m_Toolpath.m_Items, (std::vector<uint32_t>{2, 3, 7}));
}

TEST_F(ToolpathDialogs, WithoutItemsOrToolOkIsDisabled) {
  CProfilingToolpathDlg dlg(nullptr);
  // Prepare is not used here because it would set a tool, and this test needs the record without
  // one.
  dlg.m_pDocCamData = &m_doc;
  dlg.SetDefaults();
  Show(dlg);
  // Only the stock is selected: no item.
  EXPECT_EQ(dlg.GetSelectionLabel()->text(), "0 selected Region(s)");
  EXPECT_EQ(dlg.GetSelectionLabel()->palette().color(QPalette::WindowText), QColor(Qt::red));
  EXPECT_EQ(dlg.GetToolLabel()->text(), "Undefined Tool.....");
  EXPECT_EQ(GetToolLabelColor(*dlg.GetToolLabel()), QColor(Qt::red));
  EXPECT_FALSE(dlg.GetOkButton()->isEnabled());
  // Hiding and showing the same dialog makes it collect the selection again. The region added in
  // between is counted after the second Show.
  dlg.hide();
  // A selection and a tool chosen from the database enable it at the next run.
  Add(Drawing(), KIND_REGION, true);
  CCamToolArray db;
  *db.AddNew() = Mill();
  // The tool is saved to the default file because that is the one the nested database window
  // opens.
  ASSERT_EQ(db.SaveToFile(DefaultDatabase()), 1);
  // m_runDialog receives the nested dialog and returns its result, so the test can drive it in
  // code without a modal loop waiting for a user.
  dlg.m_runDialog = [](CContextDialog& nested) {
    auto& database = dynamic_cast<CToolDatabaseDlg&>(nested);
    Show(database);
    database.GetTree()->setCurrentItem(database.GetRootItem()->child(0));
    database.accept();
    return ModalResult(database);
  };
  Show(dlg);
  EXPECT_EQ(dlg.GetSelectionLabel()->text(), "1 selected Region(s)");
  dlg.OnSelectTool();
  EXPECT_EQ(dlg.GetToolLabel()->text(), "Slot 3");
  EXPECT_EQ(GetToolLabelColor(*dlg.GetToolLabel()), QColor(Qt::black));
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
}

TEST_F(ToolpathDialogs, SelectButtonClosesWith2030KeepingTheEdits) {
  CProfilingToolpathDlg dlg(nullptr);
  Prepare(dlg);
  Show(dlg);
  dlg.GetNameEdit()->setText("Outer contour");
  dlg.GetEdit(CToolpathParamDlg::IDC_START_DEPTH)->setText("1.5");
  // With the stock as the sole selected entity there are no items, yet this way out works. It
  // closes with its own result code and still copies the typed values into the record, so they
  // survive the trip to the drawing.
  dlg.OnSelectItems();
  EXPECT_EQ(ModalResult(dlg), kIdSelectEntities);
  EXPECT_EQ(dlg.m_Toolpath.m_strName, "Outer contour");
  EXPECT_DOUBLE_EQ(dlg.m_Toolpath.m_dStartDepth, 1.5);
}

TEST_F(ToolpathDialogs, PreDrillingTickedWithoutAToolOpensTheDialogAndCancelClearsIt) {
  for (const bool along : {false, true}) {
    std::unique_ptr<CToolpathParamDlg> dlg;
    if (along)
      dlg = std::make_unique<CAlongVectorToolpathDlg>(nullptr);
    else
      dlg = std::make_unique<CProfilingToolpathDlg>(nullptr);
    Prepare(*dlg);
    int opened = 0;
    bool bridgesEnabled = false;
    dlg->m_runDialog = [&](CContextDialog& nested) {
      auto& pre = dynamic_cast<CPreDrillingDlg&>(nested);
      Show(pre);
      ++opened;
      // Read while the nested dialog is open and checked after it has closed. Pre-drilling at
      // bridges is offered for profiling and not for along vector.
      bridgesEnabled = pre.GetBridgesBox()->isEnabled();
      // No pre-drilling tool has been chosen, so OK is blocked and cancelling is the way out.
      EXPECT_FALSE(pre.GetOkButton()->isEnabled());
      pre.reject();
      return ModalResult(pre);
    };
    Show(*dlg);
    // click() is used because it emits clicked() as a user's click does, whereas setChecked()
    // would emit just toggled().
    dlg->GetPreDrillBox()->click();
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(bridgesEnabled, !along);
    EXPECT_FALSE(dlg->GetPreDrillBox()->isChecked());
    EXPECT_EQ(dlg->m_Toolpath.m_bPreDrillPlunges, 0);
  }
}

TEST_F(ToolpathDialogs, PreDrillingDialogTakesItsValues) {
  CPreDrillingDlg dlg(nullptr);
  // This dialog gets no document. The unit, the bridge permission and the record are handed to it
  // directly, before Show fills the fields from them.
  dlg.m_bInches = 1;
  dlg.m_bBridgesAllowed = 1;
  dlg.m_Toolpath.m_dPlungeClearance = 2.54;
  dlg.m_Toolpath.m_PreDrillTool = Mill();
  Show(dlg);
  // 2.54 mm is shown as 0.1 inch. The 0.2 typed below goes back as 0.2 * 25.4 = 5.08 mm.
  EXPECT_EQ(dlg.GetClearanceEdit()->text(), "0.10000");
  EXPECT_EQ(dlg.GetUnitLabel()->text(), "inches");
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
  dlg.GetClearanceEdit()->setText("0.2");
  dlg.GetPeckBox()->setChecked(true);
  dlg.GetBridgesBox()->setChecked(true);
  dlg.accept();
  EXPECT_NEAR(dlg.m_Toolpath.m_dPlungeClearance, 5.08, 1e-12);
  EXPECT_EQ(dlg.m_Toolpath.m_bPreDrillPeck, 1);
  EXPECT_EQ(dlg.m_Toolpath.m_bPreDrillBridgePlunges, 1);
}

TEST_F(ToolpathDialogs, PreDrillingDialogRefusesANegativeClearance) {
  // The rapid down to the clearance would run into the stock: refused with a message, the
  // dialog stays and the record keeps its clearance. 0 (the stock's top) is taken.
  const struct {
    const char* typed;
    bool inches;
    double stored;
  } cases[] = {{"-3", false, 2.0},  {"-0.5", false, 2.0}, {"-5", false, 2.0},
               {"-0.1", true, 2.0}, {"0", false, 0.0},    {"0.5", false, 0.5}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    platform::ScopedMessageRecorder recorder;
    CPreDrillingDlg dlg(nullptr);
    dlg.m_bInches = c.inches ? 1 : 0;
    dlg.m_Toolpath.m_dPlungeClearance = 2.0;
    dlg.m_Toolpath.m_PreDrillTool = Mill();
    Show(dlg);
    dlg.GetClearanceEdit()->setText(c.typed);
    dlg.accept();
    // Derived from the minus sign, so a new row such as "-0" would need its own rule here.
    const bool refused = c.typed[0] == '-';
    EXPECT_EQ(dlg.result() == QDialog::Accepted, !refused);
    EXPECT_EQ(recorder.messages.size(), refused ? 1u : 0u);
    EXPECT_DOUBLE_EQ(dlg.m_Toolpath.m_dPlungeClearance, c.stored);
    // EXPECT does not stop the test, so the list is checked again before its first message is
    // read.
    if (refused && !recorder.messages.empty())
      EXPECT_NE(recorder.messages[0].text.find("must not be negative"), std::string::npos);
  }
}

TEST_F(ToolpathDialogs, ParameterFilesRoundTrip) {
  platform::ScopedMessageRecorder recorder;
  const std::string file = m_scratch.File("Job.pt1");
  {
    CProfilingToolpathDlg dlg(nullptr);
    Prepare(dlg);
    Show(dlg);
    // The name and allowance are typed but not accepted. OnSaveAs must take them from the fields,
    // and it works although no items are selected.
    dlg.GetNameEdit()->setText("Saved job");
    dlg.GetEdit(CToolpathParamDlg::IDC_ALLOWANCE)->setText("0.3");
    recorder.QueueSaveFile(file);
    dlg.OnSaveAs();
    ASSERT_EQ(recorder.savePrompts.size(), 1u);
    EXPECT_EQ(recorder.savePrompts[0].defaultName, "Profiling.pt1");
    EXPECT_EQ(recorder.savePrompts[0].filter, "Profiling Tool Path parameters .pt1 (*.pt1)|*.pt1||");
  }
  ASSERT_TRUE(testsupport::Exists(file));
  // An along-vector dialog loading it keeps its own kind.
  CAlongVectorToolpathDlg dlg(nullptr);
  // No tool is set on this dialog, so the "Slot 3" seen after loading can only have come from the
  // file.
  dlg.m_pDocCamData = &m_doc;
  dlg.SetDefaults();
  Show(dlg);
  // The prompt offers *.pt3 for this kind of toolpath, but the chosen .pt1 file is loaded all the
  // same.
  recorder.QueueOpenFile(file);
  dlg.OnBrowse();
  ASSERT_EQ(recorder.openPrompts.size(), 1u);
  EXPECT_EQ(recorder.openPrompts[0].defaultName, "*.pt3");
  EXPECT_EQ(dlg.GetNameEdit()->text(), "Saved job");
  EXPECT_EQ(dlg.GetEdit(CToolpathParamDlg::IDC_ALLOWANCE)->text(), "0.30");
  EXPECT_EQ(dlg.GetToolLabel()->text(), "Slot 3");
  EXPECT_EQ(dlg.m_Toolpath.m_nKind, kToolpathAlongVector);
  // A damaged file leaves the record as it was.
  testsupport::WriteBytes(file, {1, 2, 3});
  recorder.QueueOpenFile(file);
  dlg.OnBrowse();
  EXPECT_EQ(dlg.m_Toolpath.m_strName, "Saved job");
}

TEST_F(ToolpathDialogs, EditToolStoresTheEditedCopyOnlyOnOk) {
  Add(Drawing(), KIND_REGION, true);
  CProfilingToolpathDlg dlg(nullptr);
  Prepare(dlg);
  bool accept = false;
  // accept is captured by reference, so changing it between the two calls switches the same hook
  // from Cancel to OK.
  dlg.m_runDialog = [&accept](CContextDialog& nested) {
    auto& edit = dynamic_cast<CEditToolDlg&>(nested);
    Show(edit);
    edit.GetEdit(CEditToolDlg::IDC_DIAMETER)->setText("4");
    for (int id : {CEditToolDlg::IDC_STEPDOWN, CEditToolDlg::IDC_STEPOVER, CEditToolDlg::IDC_SPINDLE,
                   CEditToolDlg::IDC_FEED, CEditToolDlg::IDC_PLUNGE})
      edit.GetEdit(id)->setText("1");
    if (accept)
      edit.accept();
    else
      edit.reject();
    return ModalResult(edit);
  };
  Show(dlg);
  dlg.OnEditTool();
  // Cancel drops the typed 4 because the editor works on a copy. After OK the second call stores
  // it.
  EXPECT_DOUBLE_EQ(dlg.m_Toolpath.m_MainTool.m_dDiameter, 3.0);
  accept = true;
  dlg.OnEditTool();
  EXPECT_DOUBLE_EQ(dlg.m_Toolpath.m_MainTool.m_dDiameter, 4.0);
  EXPECT_EQ(dlg.GetToolLabel()->text(), "Slot 3");
  EXPECT_TRUE(dlg.GetOkButton()->isEnabled());
}

// A refused text names its field: every numeric field of the toolpath dialogs has a name, from the
// label beside it where no label is its buddy.
TEST_F(ToolpathDialogs, EveryNumericFieldHasANameForItsMessages) {
  // The drawing, the view and the values are declared before the list of dialogs. Locals are
  // destroyed in reverse order, so the dialogs go first and do not outlive what they were given.
  CRBKCurves drawing;
  SBridgeDlgView view;
  view.m_pDrawing = &drawing;
  SAddBridgesValues values;
  std::vector<std::unique_ptr<QDialog>> dialogs;
  dialogs.push_back(std::make_unique<CProfilingToolpathDlg>(nullptr));
  dialogs.push_back(std::make_unique<CPreDrillingDlg>(nullptr));
  dialogs.push_back(std::make_unique<CBridgeParamsDlg>(&view, nullptr));
  dialogs.push_back(std::make_unique<CAddBridgesDlg>(values, &view, nullptr));
  for (const auto& dialog : dialogs) {
    Show(*dialog);
    const QList<CFilterEdit*> fields = dialog->findChildren<CFilterEdit*>();
    // Without this check a dialog in which no fields were found would pass the loop below
    // unnoticed.
    EXPECT_FALSE(fields.empty()) << dialog->windowTitle().toStdString();
    for (CFilterEdit* field : fields)
      if (field->IsNumeric())
        EXPECT_FALSE(field->GetFieldName().isEmpty())
            << dialog->windowTitle().toStdString() << " " << field->objectName().toStdString();
  }
}
