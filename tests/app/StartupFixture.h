// A scratch user (home, config, data and runtime folders) for tests that run the application object;
// what the application's start-up and exit change in the process comes back at the end.
#pragma once

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QEvent>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <memory>
#include <string>

#include "app/MainFrame.h"
#include "app/QuorvelMoldApp.h"
#include "drawing/model/ColorPalette.h"
#include "drawing/model/FontSizeTable.h"
#include "kernel/GkPrecision.h"
#include "platform/StringTable.h"
#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "support/PrecisionScope.h"
#include "support/ScopedValue.h"
#include "support/ShellGlobalsScope.h"
#include "support/StringTableScope.h"
#include "support/TestSupport.h"

// The application object with the system's locale, the Italian table and the restart scripted.
class TestApp : public CQuorvelMoldApp {
 public:
  explicit TestApp(const std::string& install = testsupport::InstallFolder())
      : CQuorvelMoldApp(install, "/opt/qm/bin/quorvelmold") {}
  bool italianLocale = false;
  bool italianTable = true;
  int restarts = 0;

 protected:
  bool IsItalianSystemLocale() const override { return italianLocale; }
  bool LoadItalianStrings() override { return italianTable && CQuorvelMoldApp::LoadItalianStrings(); }
  bool StartNewInstance() override {
    ++restarts;
    return true;
  }
};

class StartupFixture : public ::testing::Test {
 protected:
  void SetUp() override {
    namespace fs = std::filesystem;
    fs::create_directories(Home() + "run");
    fs::permissions(Home() + "run", fs::perms::owner_all, fs::perm_options::replace);
    for (const char* name : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_RUNTIME_DIR"}) {
      const char* old = std::getenv(name);
      m_savedEnv[name] = old ? std::optional<std::string>(old) : std::nullopt;
    }
    setenv("HOME", Home().c_str(), 1);
    setenv("XDG_CONFIG_HOME", (Home() + "config").c_str(), 1);
    setenv("XDG_DATA_HOME", (Home() + "data").c_str(), 1);
    setenv("XDG_RUNTIME_DIR", (Home() + "run").c_str(), 1);
    g_nPreview3DResolution = 2;
    g_bRemoveNearVertical = false;
    g_dNearVerticalAngle = 2.0;
    g_bDisable3D = false;
    g_strContextHelpFile.clear();
    g_strDateFormat.clear();
    GkSetResolution(1e-3);
    GkSetToleranceFactor(10);
  }
  void TearDown() override {
    platform::SetStringLanguage(platform::Language::English);
    for (const auto& [name, value] : m_savedEnv) {
      if (value)
        setenv(name.c_str(), value->c_str(), 1);
      else
        unsetenv(name.c_str());
    }
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Declared first: given back after the application's objects are gone.
  testsupport::ShellGlobalsScope m_shell;
  testsupport::PrecisionScope m_precision;
  testsupport::ScopedCLocale m_locale;
  testsupport::StringTableScope m_strings;
  testsupport::ScopedValue<IColorPalette*> m_colors{g_pColorTable};

  const std::string& Home() const { return m_home.Path(); }
  // The user's application settings file and registry profile.
  std::string SettingsFile() const { return Home() + "data/QuorvelMold/QuorvelMold.ini"; }
  std::string RegistryFile() const { return Home() + "config/TessaroTeam software/quorvelMold.ini"; }

  testsupport::ScratchFolder m_home;
  std::map<std::string, std::optional<std::string>> m_savedEnv;
};

// The started program's main window for a test: the application initialised in SetUp, ended in
// TearDown with the font table dropped (it would be saved at exit into the scratch folder, gone by
// then).
class MainWindowFixture : public StartupFixture {
 protected:
  void SetUp() override {
    StartupFixture::SetUp();
    app = std::make_unique<TestApp>();
    ASSERT_TRUE(app->InitInstance());
    main = app->GetMainWnd();
  }
  void TearDown() override {
    app.reset();
    g_FontSizeTable.Load(std::string());
    StartupFixture::TearDown();
  }

  std::unique_ptr<TestApp> app;
  CMainFrame* main = nullptr;
};
