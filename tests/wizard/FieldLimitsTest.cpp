// What the wizard's pages and item dialogs take is what the project's reader takes: a seeded run
// types extreme texts into every numeric field, applies, writes the project's settings and reads
// them back. Each value is refused at its field (a message naming it) or opens again as written.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "SweptItemTestSupport.h"
#include "drawing/model/EntityKinds.h"
#include "platform/StringTable.h"
#include "project/Fairing.h"
#include "project/WizardPages.h"
#include "support/ProjectTestSupport.h"
#include "ui/NumEdit.h"
#include "wizard/CanopySlotDlg.h"
#include "wizard/ComponentsDlg.h"
#include "wizard/ProgettoPageGen.h"
#include "wizard/ProgettoSheet.h"
#include "wizard/SweptItemFields.h"
#include "wizard/WingFairingDlg.h"
#include "wizard/WingSlotDlg.h"

namespace {

const std::vector<std::string>& Extremes() {
  static const std::vector<std::string> texts = {
      "0", "", "-1", "100001", "200000", "1e300", std::string(401, '9'), "nan"};
  return texts;
}

class FieldLimits : public sweptitemtest::SampleItemsTest {
 protected:
  // Every enabled numeric field of the dialog gets an extreme text, chosen by the generator.
  std::vector<CFilterEdit*> TypeExtremes(QWidget& dialog) {
    std::vector<CFilterEdit*> typed;
    for (CFilterEdit* field : dialog.findChildren<CFilterEdit*>()) {
      if (!field->isEnabled()) continue;
      std::uniform_int_distribution<size_t> pick(0, Extremes().size() - 1);
      field->setText(QString::fromStdString(Extremes()[pick(m_rng)]));
      typed.push_back(field);
    }
    m_messages.messages.clear();
    return typed;
  }

  // Each message names a field by a name the user sees; none of them is told twice.
  void ExpectRefusalsNameTheirFields(const std::vector<CFilterEdit*>& typed) {
    for (const platform::RecordedMessage& m : m_messages.messages) {
      EXPECT_EQ(m.text.find("\"\""), std::string::npos) << m.text;
      int named = 0;
      for (CFilterEdit* field : typed)
        named += m.text.find('"' + field->GetFieldName().toStdString() + '"') != std::string::npos;
      EXPECT_GE(named, 1) << m.text;
    }
  }

  // The project's settings written, read back by the project's reader with nothing refused, and
  // written again to the same bytes.
  void ExpectSettingsOpenAsWritten(const char* label) { ExpectSettingsOpenAsWritten(*m_project, label); }
  void ExpectSettingsOpenAsWritten(const CProgetto& project, const char* label) {
    SCOPED_TRACE(label);
    const std::string first = m_files.File("first.ini"), second = m_files.File("second.ini");
    std::remove(first.c_str());
    std::remove(second.c_str());
    project.WriteSettings(CIniFile(first));
    CProgetto reopened(1, "");
    for (const CIniFile::CValueNote& note : reopened.ReadSettings(CIniFile(first)))
      ADD_FAILURE() << "[" << note.section << "] " << note.key << (note.refused ? " refused" : " held");
    reopened.WriteSettings(CIniFile(second));
    const std::string written = testsupport::ReadText(first), again = testsupport::ReadText(second);
    const auto differ = std::mismatch(written.begin(), written.end(), again.begin(), again.end());
    const size_t at = static_cast<size_t>(differ.first - written.begin());
    const size_t from = written.rfind('\n', at) == std::string::npos ? 0 : written.rfind('\n', at) + 1;
    EXPECT_EQ(written.size(), again.size());
    EXPECT_EQ(at, written.size()) << written.substr(from, 120) << " | " << again.substr(from, 120);
    ++m_nChecked;
  }

  testsupport::ScratchFolder m_files;
  std::mt19937 m_rng{128};
  int m_nChecked = 0;
};

template <class Dlg>
void RunSweptItemDialog(CProgetto& project, ESweptItemKind kind, int runs,
                        const std::function<std::vector<CFilterEdit*>(QWidget&)>& type,
                        const std::function<void(const std::vector<CFilterEdit*>&)>& expectNamed,
                        const std::function<void(const char*)>& expectOpens) {
  for (int run = 0; run < runs; ++run) {
    Dlg dlg;
    dlg.m_bNewItem = true;
    dlg.m_nItemIndex = -1;
    dlg.m_pProgetto = &project;
    dlg.show();
    const auto typed = type(dlg);
    dlg.GetApplyButton()->click();
    expectNamed(typed);
    auto list = GetItemList(project, kind);
    const int at = list->AddCopy(dlg.GetItem());
    expectOpens(dlg.windowTitle().toStdString().c_str());
    list->RemoveAt(at);
  }
}

}  // namespace

TEST_F(FieldLimits, ItemDialogsTakeOnlyWhatTheProjectOpens) {
  const auto type = [this](QWidget& d) { return TypeExtremes(d); };
  const auto named = [this](const std::vector<CFilterEdit*>& typed) { ExpectRefusalsNameTheirFields(typed); };
  const auto opens = [this](const char* label) { ExpectSettingsOpenAsWritten(label); };
  constexpr int kRuns = 4;
  RunSweptItemDialog<CWingFairingDlg>(*m_project, ESweptItemKind::wingFairing, kRuns, type, named, opens);
  RunSweptItemDialog<CRudderFairingDlg>(*m_project, ESweptItemKind::rudderFairing, kRuns, type, named, opens);
  RunSweptItemDialog<CWingSlotDlg>(*m_project, ESweptItemKind::wingSlot, kRuns, type, named, opens);
  RunSweptItemDialog<CRudderSlotDlg>(*m_project, ESweptItemKind::rudderSlot, kRuns, type, named, opens);

  for (int run = 0; run < kRuns; ++run) {
    CCanopySlotDlg dialog;
    dialog.m_pProgetto = m_project.get();
    dialog.show();
    const auto typed = TypeExtremes(dialog);
    dialog.GetApplyButton()->click();
    ExpectRefusalsNameTheirFields(typed);
    const int at = m_project->m_CanopySlots.AddCopy(dialog.m_Slot);
    ExpectSettingsOpenAsWritten("canopy slot");
    m_project->m_CanopySlots.RemoveAt(at);
  }

  // The parts of the sample's wing fairing, edited on an ellipse standing for its section.
  CShapePartArray& parts = m_project->m_WingFairings.GetAt(0)->PartiAgg;
  CCadEntity section;
  section.SetEllipse(0, 0, 50, 20, 0);
  section.m_nKind = KIND_ELLIPSE;
  for (int run = 0; run < kRuns; ++run) {
    CComponentsDlg dialog;
    dialog.m_pProgetto = m_project.get();
    dialog.m_pParts = &parts;
    dialog.m_pSection = &section;
    dialog.show();
    std::vector<CFilterEdit*> typed = TypeExtremes(dialog);
    dialog.OnAddRectangle();
    dialog.OnAddEllipse();
    dialog.OnAddHole();
    ExpectRefusalsNameTheirFields(typed);
    typed = TypeExtremes(dialog);
    dialog.OnApply();
    ExpectRefusalsNameTheirFields(typed);
    // A hole shape's centre is written but not read back (the file's corners place it).
    for (int i = 0; i < parts.GetSize(); ++i)
      if (parts.GetAt(i)->TipoGeom == kPartHoleShape) parts.GetAt(i)->PcMM = CPoint2D(0.0, 0.0);
    ExpectSettingsOpenAsWritten("components");
  }
  EXPECT_EQ(m_nChecked, 6 * kRuns);
}

// Page 1: the length and the approximate sizes hold to the sizes a project holds; a refused one
// keeps the page and the project's value.
TEST_F(FieldLimits, GeneralPageKeepsThePageOnARefusedSize) {
  CProgetto project(1, "");
  CProgettoSheet sheet(project, nullptr);
  sheet.Start();
  sheet.show();
  auto* gen = static_cast<CProgettoPageGen*>(sheet.GetActivePage());
  gen->GetNameEdit()->setText("Limits");
  const struct {
    const char* text;
    bool taken;
  } cases[] = {{"0", false},     {"", false},    {"-1", true},     {"100001", false}, {"200000", false},
               {"1e300", false}, {"nan", false}, {"100000", true}, {"0.01", true},    {"950", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    project.LunghezzaMM = 300.0;
    gen->GetLengthEdit()->SetLength(project.LunghezzaMM);
    gen->GetLengthEdit()->setText(c.text);
    m_messages.messages.clear();
    EXPECT_EQ(gen->OnKillActive(), c.taken);
    if (c.taken) {
      EXPECT_TRUE(m_messages.messages.empty());
      EXPECT_EQ(project.LunghezzaMM, std::fabs(std::stod(c.text)));
      continue;
    }
    EXPECT_EQ(project.LunghezzaMM, 300.0);
    EXPECT_EQ(gen->GetLengthEdit()->text().toStdString(), "300.00");
    ASSERT_FALSE(m_messages.messages.empty());
    EXPECT_NE(m_messages.messages[0].text.find("\"Fuselage length\""), std::string::npos)
        << m_messages.messages[0].text;
  }
  // Next with a refused width stays on the page.
  const double width = project.LarghezzaApproxMM;
  gen->GetLengthEdit()->SetLength(500.0);
  gen->GetWidthEdit()->setText("1e300");
  sheet.GetNextButton()->click();
  EXPECT_EQ(sheet.GetActiveIndex(), kPageGeneral);
  EXPECT_EQ(project.LarghezzaApproxMM, width);
  EXPECT_EQ(gen->ApplyToProject(), 1);
  ExpectSettingsOpenAsWritten(project, "general page");
}
