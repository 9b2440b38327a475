// The linetypes manager and the linetype setting dialog: dash rules, the checks of OK, clones,
// scale factors, drawing linetypes in use, and the library folder: names kept inside it, files
// of removed linetypes going only at OK, Cancel bringing files back, failed writes losing nothing.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <filesystem>

#include "cad/dialogs/LinetypeDlg.h"
#include "cad/dialogs/LinetypesDlg.h"
#include "drawing/model/CadEntity.h"
#include "drawing/model/Linetype.h"
#include "drawing/model/NameTable.h"
#include "drawing/model/RBKCurves.h"
#include "drawing/model/Symbol.h"
#include "platform/MessageRecorder.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

using Strings = std::vector<std::string>;

// Drives the linetype setting dialog and the linetypes manager through their public handlers, with
// real .lnp files in a temporary folder. The fixture writes that folder, loads a library from it
// and gives a drawing one linetype; each test then opens a dialog, selects a row, calls handlers
// and ends with accept() or reject(). Effects are read back from the library, the drawing and the
// folder listing. Questions are answered by a message recorder, so an answer has to be queued
// before the handler that asks.
CLinetypeDef Dashed(const std::string& name, double dash) {
  CLinetypeDef lt(name);
  lt.m_bSolid = 0;
  lt.m_Dashes.AddXY(0, 0, 0);
  lt.m_Dashes.AddXY(dash, 0, 1);
  lt.m_Dashes.AddXY(dash, 0, 0);
  lt.ComputePatternLength();
  return lt;
}

// The image goes under the current working directory. The name must carry an extension such as
// ".png", because Qt picks the image format from it.
void SaveScreenshot(QWidget& widget, const char* name) {
  const auto folder = fs::current_path() / "screenshots";
  fs::create_directories(folder);
  EXPECT_TRUE(widget.grab().toImage().save(QString::fromStdString((folder / name).string())));
}

// The edit's text typed by the user.
void Type(QLineEdit& edit, const char* text) {
  // setText() emits textChanged but not textEdited, which Qt keeps for user edits, so the signal
  // is sent by hand. Tests that call setText() alone leave the value to be read later, by OK or by
  // an Add button.
  edit.setText(text);
  emit edit.textEdited(edit.text());
}

// Every test starts with library linetypes "Dashed" and "Center", the unloadable Broken.lnp beside
// their files, and "Hidden" at index 0 of the drawing's table.
class Linetypes : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running at the same time out of each other's folders.
    // remove_all() then clears what an earlier run with the same id may have left.
    m_root = fs::temp_directory_path() / ("h75_linetypes_" + std::to_string(::getpid()));
    fs::remove_all(m_root);
    m_folder = m_root / "LinePatterns";
    fs::create_directories(m_folder);
    ASSERT_TRUE(Dashed("Dashed", 4).SaveToFile((m_folder / "Dashed.lnp").string()));
    ASSERT_TRUE(Dashed("Center", 8).SaveToFile((m_folder / "Center.lnp").string()));
    // A file the library cannot load: it must survive every rewrite of the folder.
    testsupport::WriteText((m_folder / "Broken.lnp").string(), "not a linetype");
    {
      // This inner recorder takes what loading the broken file reports and ends with the block.
      // m_messages thus starts empty, which matters to tests that read its first message without
      // clearing it.
      platform::ScopedMessageRecorder quiet;
      ASSERT_TRUE(m_library.LoadFolder(m_folder.string()));
    }
    // The folder holds three files but the library two linetypes: Broken.lnp was skipped and did
    // not make the load fail.
    ASSERT_EQ(m_library.GetCount(), 2);
    m_drawing.GetLinetypeTable()->Add(Dashed("Hidden", 2));
  }
  void TearDown() override { fs::remove_all(m_root); }

  // Sorted because directory iteration has no fixed order. The sort goes by character code, so
  // expected lists must put "B_1.lnp" before "Broken.lnp" and lower-case names last. Subfolders
  // would be listed too.
  Strings Files() const {
    Strings names;
    for (const auto& entry : fs::directory_iterator(m_folder))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  // The drawing is not a constructor argument, so it is set here before the dialog is shown. Other
  // options, such as m_bOfferSolidLine, are set before this call as well.
  void Open(CLinetypesDlg& dlg) {
    dlg.m_pDrawing = &m_drawing;
    dlg.show();
    QApplication::processEvents();
  }

  platform::ScopedMessageRecorder m_messages;
  // m_folder lies one level below m_root, so a file that escaped through ".." would land in
  // m_root, where a test can look for it and TearDown still deletes it.
  fs::path m_root, m_folder;
  CLinetypeTable m_library;
  CRBKCurves m_drawing;
};

}  // namespace

// The dialog edits lt itself, not a copy: the checks below read lt right after each edit, without
// OK. Opened for a new linetype, it supplies a starting pattern of three elements.
TEST_F(Linetypes, NewPatternAndDashRules) {
  CLinetypeDef lt("Rib");
  CLinetypeDlg dlg(&lt, true, nullptr, &m_library);
  dlg.show();
  QApplication::processEvents();
  ASSERT_EQ(lt.m_Dashes.GetSize(), 3);
  EXPECT_EQ(dlg.GetDashList()->topLevelItemCount(), 3);
  EXPECT_EQ(dlg.GetDashList()->topLevelItem(1)->text(0).toStdString(), "PenDown");
  EXPECT_EQ(dlg.GetDashList()->topLevelItem(1)->text(1).toStdString(), "5.0000");
  // The length is the sum of the X sizes: 0 + 5 + 5 = 10. Once element 1 is changed to 2.5 below,
  // it is 0 + 2.5 + 5 = 7.5.
  EXPECT_EQ(dlg.GetPatternLength()->text().toStdString(), "Pattern length: 10.0000");
  EXPECT_EQ(dlg.GetEdit(CLinetypeDlg::IDC_NAME)->maxLength(), 80);
  EXPECT_EQ(dlg.GetEdit(CLinetypeDlg::IDC_DESCRIPTION)->maxLength(), 120);
  SaveScreenshot(dlg, "linetype_setting.png");

  // The first element stays (0, 0) and cannot be removed.
  dlg.SelectDash(0);
  EXPECT_FALSE(dlg.GetButton(CLinetypeDlg::IDC_DASH_REMOVE)->isEnabled());
  Type(*dlg.GetEdit(CLinetypeDlg::IDC_X), "3");
  EXPECT_EQ(lt.m_Dashes.GetAt(0)->x, 0.0);
  EXPECT_EQ(lt.m_Dashes.GetAt(0)->y, 0.0);
  // A negative X is stored as its size; Y keeps its sign.
  dlg.SelectDash(1);
  EXPECT_TRUE(dlg.GetButton(CLinetypeDlg::IDC_DASH_REMOVE)->isEnabled());
  Type(*dlg.GetEdit(CLinetypeDlg::IDC_X), "-2.5");
  Type(*dlg.GetEdit(CLinetypeDlg::IDC_Y), "-1");
  EXPECT_EQ(lt.m_Dashes.GetAt(1)->x, 2.5);
  EXPECT_EQ(lt.m_Dashes.GetAt(1)->y, -1.0);
  EXPECT_EQ(dlg.GetPatternLength()->text().toStdString(), "Pattern length: 7.5000");
  dlg.OnAddDash();
  EXPECT_EQ(lt.m_Dashes.GetSize(), 4);
  dlg.OnRemoveDash();
  EXPECT_EQ(lt.m_Dashes.GetSize(), 3);
  // click() acts like a user's press and emits clicked, while setChecked() would emit just
  // toggled. Turning solid on locks the dash list and its Remove button, but the row stays
  // selected.
  dlg.GetCheck(CLinetypeDlg::IDC_SOLID)->click();
  EXPECT_EQ(lt.m_bSolid, 1);
  EXPECT_FALSE(dlg.GetDashList()->isEnabled());
  EXPECT_FALSE(dlg.GetButton(CLinetypeDlg::IDC_DASH_REMOVE)->isEnabled());
}

// Each row is one press of OK: the name entered, the dash size, the queued answer (0 for none),
// the first message expected and whether the dialog closes as accepted. "center" is refused
// because of the library's "Center", so names are compared without regard to case. Dashed() has
// two elements of the given size: 0.05 gives a length of 0.1, which counts as null and needs a
// Yes, while 0.1 gives 0.2 and passes silently.
TEST_F(Linetypes, SettingOkChecks) {
  struct Case {
    const char* name;
    double dash;
    int answer;
    std::string message;
    bool accepted;
  };
  const Case cases[] = {
      {"", 5, 0, "Linetype name missing", false},
      {"center", 5, 0, "A Linetype with this name already exists.", false},
      {"Tiny", 0.05, platform::IDNO,
       "The pattern length is null, the line will not be rendered. Do you confirm this setting?", false},
      {"Tiny", 0.05, platform::IDYES,
       "The pattern length is null, the line will not be rendered. Do you confirm this setting?", true},
      {"Small", 0.1, 0, "", true},
  };
  for (const Case& c : cases) {
    m_messages.messages.clear();
    // A fresh definition for each case, since the dialog writes into the one it is given.
    CLinetypeDef lt = Dashed("Start", c.dash);
    CLinetypeDlg dlg(&lt, false, nullptr, &m_library);
    dlg.show();
    QApplication::processEvents();
    dlg.GetEdit(CLinetypeDlg::IDC_NAME)->setText(c.name);
    if (c.answer) m_messages.QueueAnswer(c.answer);
    dlg.accept();
    EXPECT_EQ(dlg.result() == QDialog::Accepted, c.accepted) << c.name << " " << c.dash;
    // No message at all is compared as an empty text, which is what the accepted "Small" case
    // expects.
    EXPECT_EQ(m_messages.messages.empty() ? std::string() : m_messages.messages[0].text, c.message) << c.name;
    if (c.accepted) {
      EXPECT_EQ(lt.m_strName, c.name);
    }
  }
  // A symbol pattern with scale 0 is refused.
  CLinetypeDef lt = Dashed("Sym", 5);
  lt.m_Symbols.emplace_back();
  lt.m_Symbols.back().m_dScale = 0;
  CLinetypeDlg dlg(&lt, false, nullptr, &m_library);
  dlg.show();
  m_messages.messages.clear();
  dlg.accept();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "A symbol with scale = 0 is included");
}

TEST_F(Linetypes, SymbolPatternsTakeTheChosenSymbol) {
  CSymbolArray symbols;
  symbols.Add(CSymbol("Star"));
  CLinetypeDef lt = Dashed("Sym", 5);
  CLinetypeDlg dlg(&lt, false, nullptr, &m_library, &symbols);
  // Stands in for the symbol picker: it hands back a name and true for a choice made. The dialog
  // then has to find that name in the symbol array it was given.
  dlg.m_chooseSymbol = [](std::string& name) {
    name = "Star";
    return true;
  };
  dlg.show();
  QApplication::processEvents();
  EXPECT_EQ(dlg.GetEdit(CLinetypeDlg::IDC_SPACING)->text().toStdString(), "10.0000");
  EXPECT_FALSE(dlg.GetButton(CLinetypeDlg::IDC_SYMBOL_ADD)->isEnabled()) << "no symbol chosen";
  dlg.OnSelectSymbol();
  EXPECT_TRUE(dlg.GetButton(CLinetypeDlg::IDC_SYMBOL_ADD)->isEnabled());
  // No symbol row exists yet, so these fields are plain input that OnAddSymbol() reads. The angle
  // is entered in degrees and stored in radians, 90 becoming about 1.5708, and the scale -2 is
  // stored as its size, 2.
  dlg.GetEdit(CLinetypeDlg::IDC_ANGLE)->setText("90");
  dlg.GetEdit(CLinetypeDlg::IDC_SYMBOL_SCALE)->setText("-2");
  dlg.OnAddSymbol();
  ASSERT_EQ(lt.m_Symbols.size(), 1u);
  ASSERT_NE(lt.m_Symbols[0].m_pSymbol, nullptr);
  EXPECT_EQ(lt.m_Symbols[0].m_pSymbol->m_strName, "Star");
  EXPECT_DOUBLE_EQ(lt.m_Symbols[0].m_dAngle, 90 * 0.017453292519943295);
  EXPECT_EQ(lt.m_Symbols[0].m_dScale, 2.0);
  dlg.SelectSymbol(0);
  // With a row selected, typing changes the stored item at once, and here too the sign is dropped:
  // -4 becomes 4.
  Type(*dlg.GetEdit(CLinetypeDlg::IDC_SPACING), "-4");
  EXPECT_EQ(lt.m_Symbols[0].m_dSpacing, 4.0);
  dlg.OnRemoveSymbol();
  EXPECT_TRUE(lt.m_Symbols.empty());
}

// Pasted texts without a finite number: every numeric field of both dialogs refuses them, naming
// the field, and shows its last good value again; OK waits when it read the field; the linetype
// and the scale factors keep their values.
TEST_F(Linetypes, NumericFieldsRefusePastedNonNumbers) {
  // One numeric field: its control id, the name its message must quote, the dialog it belongs to,
  // and whether OK reads it and so must refuse to close.
  struct Field {
    int id;
    const char* name;
    bool manager;  // a scale field of the linetypes manager, else a field of the linetype setting
    bool readAtOk;
  };
  const Field fields[] = {
      {CLinetypeDlg::IDC_SCALE, "Scale factor", false, true},
      {CLinetypeDlg::IDC_LINEWEIGHT, "Lineweight ByLineType (mm)", false, true},
      {CLinetypeDlg::IDC_X, "X", false, false},
      {CLinetypeDlg::IDC_Y, "Y", false, false},
      {CLinetypeDlg::IDC_SYMBOL_SCALE, "Scale", false, false},
      {CLinetypeDlg::IDC_OFFSET, "Offset", false, false},
      {CLinetypeDlg::IDC_SPACING, "Spacing", false, false},
      {CLinetypeDlg::IDC_ANGLE, "Angle", false, false},
      {CLinetypesDlg::IDC_GLOBAL_SCALE, "Global scale factor for line pattern", true, true},
      {CLinetypesDlg::IDC_OBJECT_SCALE, "Current object scale factor for line pattern", true, true},
  };
  // Number parsers in the style of strtod accept these texts, but the result is NaN or infinite.
  // The last three look like ordinary numbers and overflow: the largest double is about 1.8e308,
  // below 2^1024 and far below 10^400.
  const std::string pasted[] = {"nan", "inf", "-inf", "1e999", "0x1p1024", "1" + std::string(400, '0')};
  // Flattens the linetype's numbers into one list so that a change in any of them shows up, not
  // just in the field under test. For the start pattern that is 2 + 3 * 2 + 1 * 4 = 12 values. A
  // stored NaN would also be caught, as it compares unequal to everything.
  const auto values = [](const CLinetypeDef& lt) {
    std::vector<double> v{lt.m_dScale, lt.m_dWidth};
    for (int i = 0; i < lt.m_Dashes.GetSize(); ++i)
      v.insert(v.end(), {lt.m_Dashes.GetAt(i)->x, lt.m_Dashes.GetAt(i)->y});
    for (const CLinetypeSymbolItem& item : lt.m_Symbols)
      v.insert(v.end(), {item.m_dScale, item.m_dOffset, item.m_dSpacing, item.m_dAngle});
    return v;
  };
  CLinetypeDef start = Dashed("Sym", 5);
  // One symbol is needed so that the scale, offset, spacing and angle fields have a row to edit.
  start.m_Symbols.emplace_back();
  for (const Field& f : fields) {
    for (const std::string& text : pasted) {
      SCOPED_TRACE(std::string(f.name) + " <- " + text.substr(0, 12));
      m_messages.messages.clear();
      CLinetypeDef lt = start;
      CLinetypeDlg setting(&lt, false, nullptr, &m_library);
      // Both dialogs are built on each pass but just one is shown. The manager's factors are
      // checked at the end either way and must still be 1.
      CLinetypesDlg manager(nullptr, &m_library, m_folder.string());
      QDialog* dlg = &setting;
      QLineEdit* edit = nullptr;
      if (f.manager) {
        Open(manager);
        dlg = &manager;
        edit = manager.GetScaleEdit(f.id);
      } else {
        setting.show();
        QApplication::processEvents();
        // Element 1 is used because element 0 stays at (0, 0) whatever is typed, which would hide
        // whether the text was refused.
        setting.SelectDash(1);
        setting.SelectSymbol(0);
        edit = setting.GetEdit(f.id);
      }
      // Taken after the rows are selected, so it is the value the field must show again after the
      // refusal.
      const QString shown = edit->text();
      Type(*edit, text.c_str());
      dlg->accept();
      // Typing followed by OK must give one message in total, not one for each step.
      ASSERT_EQ(m_messages.messages.size(), 1u);
      EXPECT_EQ(m_messages.messages[0].text,
                "\"" + std::string(f.name) +
                    "\" does not hold a number the program can use: its last valid value was restored.");
      EXPECT_EQ(edit->text(), shown);
      // For example, a bad "X" is reported and restored and the dialog still closes as accepted,
      // while a bad "Scale factor" is reported and the dialog is not accepted.
      EXPECT_EQ(dlg->result() == QDialog::Accepted, !f.readAtOk);
      EXPECT_EQ(values(lt), values(start));
      EXPECT_EQ(manager.m_dGlobalScale, 1.0);
      EXPECT_EQ(manager.m_dObjectScale, 1.0);
    }
  }
}

// A clone takes the first free number after the name, so cloning "Dashed" twice gives "Dashed_1"
// and "Dashed_2".
TEST_F(Linetypes, ClonesScalesAndChosenLinetype) {
  CLinetypesDlg dlg(nullptr, &m_library, m_folder.string());
  Open(dlg);
  SaveScreenshot(dlg, "linetypes_manager.png");
  EXPECT_FALSE(dlg.GetButton(CLinetypesDlg::IDC_GLOBAL_CLONE)->isEnabled());
  for (int i = 0; i < 2; ++i) {
    dlg.SelectGlobal("Dashed");
    EXPECT_TRUE(dlg.GetButton(CLinetypesDlg::IDC_GLOBAL_CLONE)->isEnabled());
    dlg.OnGlobalClone();
  }
  EXPECT_NE(m_library.FindByName("Dashed_1"), nullptr);
  EXPECT_NE(m_library.FindByName("Dashed_2"), nullptr);
  // The files of library clones are on disk before OK is pressed, so Cancel has files to take away
  // again.
  EXPECT_EQ(Files(), (Strings{"Broken.lnp", "Center.lnp", "Dashed.lnp", "Dashed_1.lnp", "Dashed_2.lnp"}));
  dlg.SelectDrawing(0);
  dlg.OnDrawingClone();
  ASSERT_EQ(m_drawing.GetLinetypeTable()->GetCount(), 2);
  EXPECT_EQ(m_drawing.GetLinetypeTable()->GetAt(1)->m_strName, "Hidden_1");
  // Zero is no usable scale. OK raises it to the smallest value of the field, 0.01 for the global
  // factor and 0.0001 for the object factor, and "-0" is treated the same way.
  dlg.GetScaleEdit(CLinetypesDlg::IDC_GLOBAL_SCALE)->setText("0");
  dlg.GetScaleEdit(CLinetypesDlg::IDC_OBJECT_SCALE)->setText("-0");
  dlg.accept();
  EXPECT_EQ(dlg.m_dGlobalScale, 0.01);
  EXPECT_EQ(dlg.m_dObjectScale, 0.0001);
  // Index 1 is the clone "Hidden_1", although row 0 was the one selected before cloning: the new
  // linetype becomes the chosen one.
  EXPECT_EQ(dlg.m_nChosenLinetype, 1);
}

// The same removal is ended by Cancel in the first block and by OK in the second. The first block
// must leave library and folder as they were, since the second opens on the same ones.
TEST_F(Linetypes, RemovedFilesGoAtOkAndCancelBringsThemBack) {
  {
    CLinetypesDlg dlg(nullptr, &m_library, m_folder.string());
    Open(dlg);
    dlg.SelectGlobal("Center");
    m_messages.QueueAnswer(platform::IDYES);
    dlg.OnGlobalRemove();
    EXPECT_EQ(m_messages.messages.at(0).text, "Are you sure ?");
    EXPECT_EQ(m_library.FindByName("Center"), nullptr);
    // Cancel must undo both directions at once: the removed linetype comes back, and the clone
    // goes together with the file already written for it.
    dlg.SelectGlobal("Dashed");
    dlg.OnGlobalClone();
    dlg.reject();
  }
  EXPECT_NE(m_library.FindByName("Center"), nullptr);
  EXPECT_EQ(m_library.FindByName("Dashed_1"), nullptr);
  EXPECT_EQ(Files(), (Strings{"Broken.lnp", "Center.lnp", "Dashed.lnp"})) << "the clone's file went";
  {
    CLinetypesDlg dlg(nullptr, &m_library, m_folder.string());
    Open(dlg);
    dlg.SelectGlobal("Center");
    m_messages.QueueAnswer(platform::IDYES);
    dlg.OnGlobalRemove();
    dlg.accept();
  }
  EXPECT_EQ(Files(), (Strings{"Broken.lnp", "Dashed.lnp"})) << "a file the library could not load stays";
}

// File names are built from the last part of a linetype name: "../x" gives x.lnp and "a/b" gives
// b.lnp. "B" would differ from b.lnp by case alone, which is one file on some file systems, so it
// becomes B_1.lnp.
TEST_F(Linetypes, NamesFromDrawingsStayInsideTheFolder) {
  CLinetypeTable& drawing = *m_drawing.GetLinetypeTable();
  drawing.Add(Dashed("../x", 3));
  drawing.Add(Dashed("a/b", 3));
  drawing.Add(Dashed("B", 3));
  CLinetypesDlg dlg(nullptr, &m_library, m_folder.string());
  Open(dlg);
  // Starts at 1 because index 0 is "Hidden" from the fixture. Three additions to the two loaded
  // linetypes make 5.
  for (int index = 1; index <= 3; ++index) {
    dlg.SelectDrawing(index);
    dlg.OnAddToGlobal();
  }
  EXPECT_EQ(m_library.GetCount(), 5);
  dlg.accept();
  EXPECT_EQ(Files(), (Strings{"B_1.lnp", "Broken.lnp", "Center.lnp", "Dashed.lnp", "b.lnp", "x.lnp"}));
  EXPECT_FALSE(fs::exists(m_root / "x.lnp"));
  EXPECT_FALSE(fs::exists(m_root / "a"));
  // The same name added twice is refused.
  CLinetypesDlg again(nullptr, &m_library, m_folder.string());
  Open(again);
  again.SelectDrawing(2);
  m_messages.messages.clear();
  again.OnAddToGlobal();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text, "A Linetype with this name already exists!");
}

TEST_F(Linetypes, FailedWriteLosesNoFile) {
  // A folder where the file of "Zed" would go makes its write fail.
  m_library.Add(Dashed("Zed", 3));
  // A path that is a directory cannot be opened as a file for writing, so this fails even for a
  // user with full rights.
  fs::create_directories(m_folder / "Zed.lnp");
  CLinetypesDlg dlg(nullptr, &m_library, m_folder.string());
  Open(dlg);
  dlg.SelectGlobal("Center");
  m_messages.QueueAnswer(platform::IDYES);
  dlg.OnGlobalRemove();
  // Drops the "Are you sure ?" question, so a message found after accept() must come from the
  // failed write.
  m_messages.messages.clear();
  dlg.accept();
  EXPECT_FALSE(m_messages.messages.empty()) << "the failure is reported";
  EXPECT_TRUE(fs::exists(m_folder / "Center.lnp")) << "nothing deleted after a failed write";
  EXPECT_TRUE(fs::exists(m_folder / "Broken.lnp"));
  // Called directly, the library writer also tells of the failure through its return value.
  EXPECT_FALSE(WriteLinetypeLibrary(m_library, m_folder.string(), {}));
}

TEST_F(Linetypes, RemovingADrawingLinetypeInUse) {
  CLinetypeTable& table = *m_drawing.GetLinetypeTable();
  table.Add(Dashed("Phantom", 6));
  CCadEntity* line = m_drawing.AddNew(nullptr);
  // Index 0 is "Hidden". The entity and the "Ribs" layer both refer to it, and a second entity is
  // placed on layer 1. "Phantom" at index 1 stays unreferenced.
  line->m_nLinetype = 0;
  m_drawing.GetLayerTable()->Add(std::make_unique<CLayer>("Ribs"));
  m_drawing.GetLayerTable()->FindByName("Ribs")->m_nLinetype = 0;
  m_drawing.AddNew(nullptr)->SetLayer(1);
  CLinetypesDlg dlg(nullptr, &m_library, m_folder.string());
  dlg.m_bOfferSolidLine = true;
  Open(dlg);
  EXPECT_EQ(dlg.GetDrawingList()->topLevelItem(0)->text(0).toStdString(), "Solid line");
  dlg.SelectDrawing(CLinetypesDlg::kSolidRow);
  EXPECT_FALSE(dlg.GetButton(CLinetypesDlg::IDC_DRAWING_MODIFY)->isEnabled());
  // SelectDrawing() takes an index of the drawing's table, not a list row: with the solid line
  // shown on top, index 1 is still "Phantom".
  dlg.SelectDrawing(1);
  dlg.OnRemoveFromDrawing();
  EXPECT_TRUE(m_messages.messages.empty()) << "Phantom is used by nothing";
  // Removal empties the name and keeps the slot. Taking the slot out would shift later linetypes
  // and make the indices held by entities and layers point to the wrong ones.
  EXPECT_TRUE(table.GetAt(1)->m_strName.empty());
  dlg.SelectDrawing(0);
  m_messages.QueueAnswer(platform::IDNO);
  dlg.OnRemoveFromDrawing();
  ASSERT_EQ(m_messages.messages.size(), 1u);
  EXPECT_EQ(m_messages.messages[0].text,
            "This Linetype is referenced by 2 objects.\nIf you remove it will be used the default "
            "Linetype.\n\nDo you confirm this action?");
  EXPECT_EQ(table.GetAt(0)->m_strName, "Hidden");
  m_messages.QueueAnswer(platform::IDYES);
  dlg.OnRemoveFromDrawing();
  EXPECT_TRUE(table.GetAt(0)->m_strName.empty());
  // The fallback differs by owner: the entity gets -1 and the layer gets -3.
  EXPECT_EQ(line->m_nLinetype, -1);
  EXPECT_EQ(m_drawing.GetLayerTable()->FindByName("Ribs")->m_nLinetype, -3);
  dlg.reject();
  EXPECT_EQ(table.GetAt(0)->m_strName, "Hidden") << "Cancel reads the drawing's table back";
}

TEST_F(Linetypes, NewAndModifiedLibraryLinetypes) {
  CLinetypesDlg dlg(nullptr, &m_library, m_folder.string());
  Open(dlg);
  std::vector<std::string> opened;
  // Takes the place of running the setting dialog: it notes the name shown at opening, enters a
  // new one, presses OK and returns whether the dialog accepted.
  dlg.m_runLinetypeDlg = [&](CLinetypeDlg& setting) {
    setting.show();
    opened.push_back(setting.GetEdit(CLinetypeDlg::IDC_NAME)->text().toStdString());
    setting.GetEdit(CLinetypeDlg::IDC_NAME)->setText("Rib");
    setting.accept();
    return setting.result() == QDialog::Accepted;
  };
  dlg.OnNew();
  ASSERT_NE(m_library.FindByName("Rib"), nullptr);
  EXPECT_EQ(m_library.FindByName("Rib")->m_Dashes.GetSize(), 3);
  dlg.SelectGlobal("Center");
  // The second hook is needed because the first would enter "Rib" again, a name the library now
  // holds and OK refuses. Both append to the same list, which gives the order of the openings.
  dlg.m_runLinetypeDlg = [&](CLinetypeDlg& setting) {
    setting.show();
    opened.push_back(setting.GetEdit(CLinetypeDlg::IDC_NAME)->text().toStdString());
    setting.GetEdit(CLinetypeDlg::IDC_NAME)->setText("Axis");
    setting.accept();
    return setting.result() == QDialog::Accepted;
  };
  dlg.OnGlobalModify();
  EXPECT_EQ(opened, (Strings{"Noname", "Center"}));
  EXPECT_EQ(m_library.FindByName("Center"), nullptr);
  EXPECT_NE(m_library.FindByName("Axis"), nullptr);
  // The renamed linetype leaves no Center.lnp behind: OK writes Axis.lnp and deletes the file of
  // the old name.
  dlg.accept();
  EXPECT_EQ(Files(), (Strings{"Axis.lnp", "Broken.lnp", "Dashed.lnp", "Rib.lnp"})) << "the renamed file went";
}
