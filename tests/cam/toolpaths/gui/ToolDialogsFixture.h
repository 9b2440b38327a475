// The fixture of the tool and toolpath dialog tests: empty application data and tool database
// folders of their own, and the offscreen show that runs a dialog's opening.
#pragma once

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <filesystem>
#include <string>

#include "shell/Globals.h"
#include "support/TestSupport.h"

class ToolDialogsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_oldApp = g_strAppDataFolder;
    m_oldTools = g_strToolsDBFolder;
    g_strAppDataFolder = m_scratch.File("app/");
    g_strToolsDBFolder = m_scratch.File("ToolsDB/");
    std::filesystem::create_directories(g_strAppDataFolder);
    std::filesystem::create_directories(g_strToolsDBFolder);
  }
  void TearDown() override {
    g_strAppDataFolder = m_oldApp;
    g_strToolsDBFolder = m_oldTools;
  }
  std::string DefaultDatabase() const { return g_strToolsDBFolder + "Default.too"; }

  testsupport::ScratchFolder m_scratch;

 private:
  std::string m_oldApp, m_oldTools;
};

inline void Show(QDialog& dialog) {
  dialog.show();
  QApplication::processEvents();
}
