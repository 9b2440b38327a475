// Every dialog of the wizard built in English and in Italian, every widget's text read: the
// Italian program shows no English text of its own, each numeric field has a name for its
// messages, and the wizard fits a 1024 pixel wide screen in both languages.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QTabBar>
#include <QTreeWidget>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "documents/DocCadData.h"
#include "platform/StringTable.h"
#include "project/Progetto.h"
#include "support/ProjectTestSupport.h"
#include "support/StringTableScope.h"
#include "ui/NumEdit.h"
#include "wizard/CanopySlotDlg.h"
#include "wizard/ComponentsDlg.h"
#include "wizard/DialEditOrdinata.h"
#include "wizard/DialEditOrdinate.h"
#include "wizard/FullScreenPreviewDlg.h"
#include "wizard/InitialFormersDlg.h"
#include "wizard/OutlineEditorDlg.h"
#include "wizard/PellantProjectDlg.h"
#include "wizard/ProgettoSheet.h"
#include "wizard/ProjectsDlg.h"
#include "wizard/SpaceFormersDlg.h"
#include "wizard/StlElementDlg.h"
#include "wizard/StlPreviewDlg.h"
#include "wizard/StlSettingsDlg.h"
#include "wizard/SweptItemDlg.h"
#include "wizard/WingFairingDlg.h"
#include "wizard/WingSlotDlg.h"

namespace {

using ItalianScan = ProjectTest;

// Removes the '&' shortcut marks and collapses white space, so "&Close" and "Close" compare equal.
// Table texts and widget texts both pass through here, which lets them be looked up in one set.
QString Plain(const QString& text) { return QString(text).remove('&').simplified(); }

// Every text a widget shows: captions, labels, buttons, group titles, tabs, list items, headers.
std::vector<QString> ShownTexts(QWidget& window) {
  std::vector<QString> texts{window.windowTitle()};
  // The search goes down through all levels and includes hidden children. The caller compares the
  // lists of two languages by index, so the order must depend on the widget tree alone and texts
  // must not be filtered out here, not even empty ones.
  for (QWidget* w : window.findChildren<QWidget*>()) {
    if (auto* label = qobject_cast<QLabel*>(w)) texts.push_back(label->text());
    if (auto* button = qobject_cast<QAbstractButton*>(w)) texts.push_back(button->text());
    if (auto* group = qobject_cast<QGroupBox*>(w)) texts.push_back(group->title());
    if (auto* combo = qobject_cast<QComboBox*>(w))
      for (int i = 0; i < combo->count(); ++i) texts.push_back(combo->itemText(i));
    // The bar inside a tab widget is found as a child of its own, so the captions of tab pages are
    // covered too.
    if (auto* tabs = qobject_cast<QTabBar*>(w))
      for (int i = 0; i < tabs->count(); ++i) texts.push_back(tabs->tabText(i));
    if (auto* tree = qobject_cast<QTreeWidget*>(w))
      for (int i = 0; i < tree->columnCount(); ++i) texts.push_back(tree->headerItem()->text(i));
  }
  std::vector<QString> plain;
  for (const QString& t : texts) plain.push_back(Plain(t));
  return plain;
}

// Two letters make a word: "X:" and "12.5" are passed over, while "mm" counts and must be a shared
// text to be accepted.
bool HasWord(const QString& text) {
  int letters = 0;
  for (QChar c : text) letters += c.isLetter() ? 1 : 0;
  return letters >= 2;
}

// The table texts that read alike in both languages ("OK", "X:", names of formats).
std::set<QString> SharedTexts() {
  std::set<QString> shared;
  const std::string keys = platform::ListStringKeys(platform::Language::English);
  size_t at = 0;
  while (at < keys.size()) {
    const size_t end = keys.find('\n', at);
    // For a last key without a line break, end is npos; substr then stops at the end of the
    // string, and the next line sets at to the size to end the loop.
    const std::string key = keys.substr(at, end - at);
    at = end == std::string::npos ? keys.size() : end + 1;
    if (key.empty()) continue;
    // The language is global and is switched twice for each key, leaving Italian set when the
    // function returns. Callers hold a StringTableScope and choose their language again before
    // building a window.
    platform::SetStringLanguage(platform::Language::English);
    const QString en = Plain(QString::fromStdString(platform::LoadString(key)));
    platform::SetStringLanguage(platform::Language::Italian);
    const QString it = Plain(QString::fromStdString(platform::LoadString(key)));
    if (en == it) shared.insert(en);
  }
  return shared;
}

// Holds a factory rather than a window, because each dialog is built anew after the language has
// been set.
struct Dialog {
  const char* name;
  std::function<std::unique_ptr<QWidget>(CProgetto&)> make;
};

// For dialogs with a default constructor; the project argument is ignored so that all the
// factories share one signature.
template <class T>
std::function<std::unique_ptr<QWidget>(CProgetto&)> Plain0() {
  return [](CProgetto&) { return std::make_unique<T>(); };
}

// For dialogs that take the project and a parent. They get the project's address, so it must
// outlive the window.
template <class T>
std::function<std::unique_ptr<QWidget>(CProgetto&)> WithProject() {
  return [](CProgetto& p) { return std::make_unique<T>(&p, nullptr); };
}

}  // namespace

TEST_F(ItalianScan, NoEnglishTextOfOurOwnAndEveryFieldNamed) {
  testsupport::StringTableScope tables;
  const std::set<QString> shared = SharedTexts();
  CProgetto project(1, UnpackSampleProject());
  CDocCadData document;
  document.AttachDrawing(std::string(), nullptr);
  const Dialog dialogs[] = {
      {"components", Plain0<CComponentsDlg>()},
      {"full-screen preview", Plain0<CFullScreenPreviewDlg>()},
      {"pellant project", Plain0<CPellantProjectDlg>()},
      {"projects", Plain0<CProjectsDlg>()},
      {"space formers", Plain0<CSpaceFormersDlg>()},
      {"canopy slot", Plain0<CCanopySlotDlg>()},
      {"STL element", Plain0<CStlElementDlg>()},
      {"wing fairing", Plain0<CWingFairingDlg>()},
      {"rudder fairing", Plain0<CRudderFairingDlg>()},
      {"wing slot", Plain0<CWingSlotDlg>()},
      {"rudder slot", Plain0<CRudderSlotDlg>()},
      {"initial formers", WithProject<CInitialFormersDlg>()},
      {"outline editor", WithProject<COutlineEditorDlg>()},
      {"formers editor", WithProject<CDialEditOrdinate>()},
      {"STL settings", WithProject<CStlSettingsDlg>()},
      {"STL preview", Plain0<CStlPreviewDlg>()},
      {"selected former",
       [&document](CProgetto& p) {
         // The document is captured by reference and the dialog receives its address, so it is
         // declared before the table and lives through the whole scan.
         return std::unique_ptr<QWidget>(std::make_unique<CDialEditOrdinata>(&p, &document, 1));
       }},
      {"wizard",
       [](CProgetto& p) {
         auto sheet = std::make_unique<CProgettoSheet>(p, nullptr);
         sheet->Start();
         return std::unique_ptr<QWidget>(std::move(sheet));
       }},
  };
  for (const Dialog& d : dialogs) {
    SCOPED_TRACE(d.name);
    std::vector<QString> english, italian;
    for (platform::Language language : {platform::Language::English, platform::Language::Italian}) {
      // Has to come before the window is made, since the texts are read from the finished widgets
      // and nothing translates them afterwards.
      platform::SetStringLanguage(language);
      std::unique_ptr<QWidget> window = d.make(project);
      window->show();
      std::vector<QString> texts = ShownTexts(*window);
      // Every numeric field has a name for its refusal message.
      for (CFilterEdit* field : window->findChildren<CFilterEdit*>())
        if (field->IsNumeric())
          EXPECT_FALSE(field->GetFieldName().isEmpty()) << field->objectName().toStdString();
      (language == platform::Language::English ? english : italian) = std::move(texts);
      window->hide();
    }
    // The comparison below pairs texts by position, so lists of different length mean nothing.
    // This assertion leaves the whole test, so the dialogs after it are not scanned.
    ASSERT_EQ(english.size(), italian.size());
    for (size_t i = 0; i < english.size(); ++i) {
      const QString& text = italian[i];
      // A text is reported only if it has a word, is the same in both languages and is not a
      // shared table text. "OK" passes as shared; a caption written as a literal in the code is
      // not in the table, so it is caught as well.
      if (!HasWord(text) || text != english[i] || shared.count(text)) continue;
      // Does not stop the loop, so one run lists the untranslated texts of every dialog it
      // reaches.
      ADD_FAILURE() << "stays English in Italian: \"" << text.toStdString() << "\"";
    }
  }
}

TEST_F(ItalianScan, TheWizardFitsA1024PixelScreenInBothLanguages) {
  testsupport::StringTableScope tables;
  CProgetto project(1, UnpackSampleProject());
  for (platform::Language language : {platform::Language::English, platform::Language::Italian}) {
    platform::SetStringLanguage(language);
    // A new sheet for each language, built after the switch, because longer Italian captions can
    // widen the layout.
    CProgettoSheet sheet(project, nullptr);
    sheet.Start();
    sheet.show();
    for (int page = 0; page < sheet.GetPageCount(); ++page) {
      sheet.SetActivePage(page);
      // The hint is what the layout demands with this page active, the width below what the window
      // really has. A page can widen the sheet when it is shown, so both are checked after each
      // change of page.
      EXPECT_LE(sheet.minimumSizeHint().width(), 1024) << static_cast<int>(language) << " page " << page;
      EXPECT_LE(sheet.width(), 1024) << static_cast<int>(language) << " page " << page;
    }
    sheet.hide();
  }
}
