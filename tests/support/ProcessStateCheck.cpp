// Fails a test that ends with a process-wide value changed: the tests of a shard share one process
// (cmake/QmTestShards.cmake), so what a test changes must come back by its end (tests/support has
// scope objects for it). Linked into every test executable; the values of a layer the executable
// does not link are left out (weak references: their address is null then).
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QLocale>
#include <algorithm>
#include <clocale>
#include <cstring>
#include <filesystem>
#include <sstream>
#include <string>
#include <tuple>
#include <unordered_map>
#include <vector>

#include "platform/PrinterService.h"
#include "platform/Processes.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/CommandCatalog.h"
#include "shell/OptionsData.h"
#include "support/ProcessValues.inc"

// POSIX leaves the declaration of this variable to the program.
extern char** environ;

// Declared without their headers, since just the pointers to them are compared.
class CRasterUnit;
class IColorPalette;

// An undefined weak symbol links with a null address instead of an error, so code must test the
// address before it reads the value.
#define QM_WEAK __attribute__((weak))
extern double g_dGkTolerance QM_WEAK;
extern double g_dGkResolution QM_WEAK;
extern double g_dGkFineResolution QM_WEAK;
extern COptionsData g_Options QM_WEAK;
extern double g_dDrawingTolerance QM_WEAK;
extern CRasterUnit* g_pUnits QM_WEAK;
extern IColorPalette* g_pColorTable QM_WEAK;
extern bool g_bDrawCursor QM_WEAK;
extern int32_t g_nMinFillArea QM_WEAK;
extern int g_nPreview3DResolution QM_WEAK;
extern bool g_bRemoveNearVertical QM_WEAK;
extern double g_dNearVerticalAngle QM_WEAK;
extern bool g_bDisable3D QM_WEAK;
extern CCommandAliasesDlg g_AliasesDlg QM_WEAK;
// The list macro applies its argument to each name: here it declares the strings, in Snapshot it
// collects their addresses.
#define QM_WEAK_STRING(name) extern std::string name QM_WEAK;
QM_SHELL_STRINGS(QM_WEAK_STRING)
#undef QM_WEAK_STRING

namespace {

using State = std::vector<std::pair<std::string, std::string>>;

// Overload for option fields that are lists, which a stream cannot print; being no template, it
// wins over the one below.
std::string Text(const std::vector<double>& values) {
  std::string all;
  for (double v : values) all += std::to_string(v) + ",";
  return all;
}

template <typename T>
std::string Text(const T& value) {
  std::ostringstream out;
  // Seventeen digits tell any two different doubles apart, so a change in the last bit still
  // shows.
  out.precision(17);
  out << value;
  return out.str();
}

// Compares identity: another object in the same place shows up, a change inside the object does
// not.
std::string Pointer(const void* p) { return Text(p); }

// Both directions are listed with different signs, so alias L of LINE gives "L=LINE" and "LINE>L".
// Sorting makes the text independent of the order in which the maps are walked.
std::string Aliases(const CCommandAliasesDlg& dlg) {
  std::vector<std::string> lines;
  for (const auto& [alias, command] : dlg.m_AliasToCommand) lines.push_back(alias + "=" + command);
  for (const auto& [command, alias] : dlg.m_CommandToAlias) lines.push_back(command + ">" + alias);
  std::sort(lines.begin(), lines.end());
  std::string all;
  for (const std::string& line : lines) all += line + ";";
  return all;
}

// OnTestEnd compares entries by position, so each call must yield the same entries in the same
// order. The conditions below keep to that: they ask what is linked, which does not change while
// the process runs.
State Snapshot() {
  State s;
  std::vector<std::string> env;
  for (char** e = environ; *e; ++e) env.emplace_back(*e);
  // Removing a variable and setting it again can move it within the array; sorted, that is no
  // difference.
  std::sort(env.begin(), env.end());
  std::string envText;
  for (const std::string& e : env) envText += e + "\n";
  s.emplace_back("environment", envText);
  std::error_code ec;
  // With the error code, a current folder that has been deleted gives an empty path instead of an
  // exception.
  s.emplace_back("current folder", std::filesystem::current_path(ec).string());
  // The mask can be read only by setting it, so it is put back at once.
  const mode_t mask = ::umask(0);
  ::umask(mask);
  s.emplace_back("umask", Text(mask));
  s.emplace_back("effective user", Text(::geteuid()) + "/" + Text(::getegid()));
  // A null locale asks for the current one without changing it.
  s.emplace_back("C locale", std::setlocale(LC_ALL, nullptr));
  s.emplace_back("Qt default locale", QLocale().name().toStdString());
  s.emplace_back(
      "application name",
      (QCoreApplication::organizationName() + "/" + QCoreApplication::applicationName()).toStdString());
  s.emplace_back("string language", Text(static_cast<int>(platform::GetStringLanguage())));
  // Hashed to keep the failure message short: it tells that the lists changed, not where.
  s.emplace_back("string tables",
                 Text(std::hash<std::string>()(platform::ListStringKeys(platform::Language::English) + "|" +
                                               platform::ListStringKeys(platform::Language::Italian))));
  // A replacement still installed at the end of a test shows as a different address.
  s.emplace_back("user interface", Pointer(&platform::GetUserInterface()));
  s.emplace_back("printer service", Pointer(&platform::GetPrinterService()));
  s.emplace_back("process launcher", Pointer(&platform::GetProcessLauncher()));
  if (&g_Options) {
// One entry per field, so that a failure names the option that changed.
#define QM_OPTION(field) s.emplace_back("g_Options." #field, Text(g_Options.field));
    QM_OPTION_FIELDS(QM_OPTION)
#undef QM_OPTION
  }
  // The address tells whether the variable is linked; the pointer it holds may itself be null.
  if (&g_pUnits) s.emplace_back("units", Pointer(g_pUnits));
  if (&g_pColorTable) s.emplace_back("colour table", Pointer(g_pColorTable));
  if (&g_bDrawCursor) s.emplace_back("draw cursor", Text(g_bDrawCursor));
  if (&g_nMinFillArea) s.emplace_back("min fill area", Text(g_nMinFillArea));
  // One address answers for all four switches, so they must be linked together.
  if (&g_nPreview3DResolution)
    s.emplace_back("3D switches", Text(g_nPreview3DResolution) + "/" + Text(g_bRemoveNearVertical) + "/" +
                                      Text(g_dNearVerticalAngle) + "/" + Text(g_bDisable3D));
  if (&g_AliasesDlg) s.emplace_back("aliases", Aliases(g_AliasesDlg));
  // This string likewise stands for the whole list, which is read without further tests.
  if (&g_strInstallFolder) {
#define QM_ADDRESS(name) &name,
    const std::string* strings[] = {QM_SHELL_STRINGS(QM_ADDRESS)};
#undef QM_ADDRESS
    std::string all;
    for (const std::string* p : strings) all += *p + "|";
    s.emplace_back("shell strings", all);
  }
  return s;
}

// The precision follows the active document: opening, activating or building one sets it, as the
// program does. It is not a test's leftover, so it is put back here rather than checked.
class Precision {
 public:
  void Save() {
    if (&g_dGkTolerance) m_kernel = {g_dGkTolerance, g_dGkResolution, g_dGkFineResolution};
    if (&g_dDrawingTolerance) m_dDrawing = g_dDrawingTolerance;
  }
  void Restore() const {
    // Written straight to the variables, in the order in which Save packed them.
    if (&g_dGkTolerance) std::tie(g_dGkTolerance, g_dGkResolution, g_dGkFineResolution) = m_kernel;
    if (&g_dDrawingTolerance) g_dDrawingTolerance = m_dDrawing;
  }

 private:
  std::tuple<double, double, double> m_kernel{};
  double m_dDrawing = 0;
};

// GoogleTest calls OnTestStart before it creates the fixture and OnTestEnd after destroying it, so
// scope objects held by the fixture have already put their values back. With a new snapshot for
// each test, a leftover is reported once, for the test that caused it.
class ProcessStateCheck : public ::testing::EmptyTestEventListener {
  void OnTestStart(const ::testing::TestInfo&) override {
    m_precision.Save();
    m_before = Snapshot();
  }
  void OnTestEnd(const ::testing::TestInfo&) override {
    m_precision.Restore();
    const State after = Snapshot();
    for (size_t i = 0; i < after.size() && i < m_before.size(); ++i)
      if (after[i] != m_before[i])
        ADD_FAILURE() << "the test left " << after[i].first << " changed: was \"" << m_before[i].second
                      << "\", is \"" << after[i].second << "\"";
  }
  Precision m_precision;
  State m_before;
};

// Initialising this constant installs the listener before main runs; GoogleTest then owns the
// object. End events reach listeners in reverse order, so this one, appended after the default
// printer, adds its failure before the test's result is printed.
const bool kInstalled = [] {
  ::testing::UnitTest::GetInstance()->listeners().Append(new ProcessStateCheck);
  return true;
}();

}  // namespace
