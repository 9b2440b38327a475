// Gives back the shell's process-wide values at the end of the scope: the folders, captions and
// names, the options, the drawing tolerance, the 3D switches, the unit and the command aliases.
// For tests that run what sets many of them at once (the application's start-up and exit, the
// data folders' set-up).
#pragma once

#include <array>
#include <string>

#include "shell/CommandCatalog.h"
#include "shell/Globals.h"
#include "shell/RasterUnit.h"
#include "support/ProcessValues.inc"
#include "support/ScopedValue.h"

namespace testsupport {

class ShellGlobalsScope {
 public:
  ShellGlobalsScope() {
    for (size_t i = 0; i < m_strings.size(); ++i) m_saved[i] = *m_strings[i];
  }
  ~ShellGlobalsScope() {
    for (size_t i = 0; i < m_strings.size(); ++i) *m_strings[i] = m_saved[i];
  }
  ShellGlobalsScope(const ShellGlobalsScope&) = delete;
  ShellGlobalsScope& operator=(const ShellGlobalsScope&) = delete;

 private:
#define QM_ADDRESS(name) &name,
  const std::array<std::string*, 31> m_strings = {QM_SHELL_STRINGS(QM_ADDRESS)};
#undef QM_ADDRESS
  std::array<std::string, 31> m_saved;
  ScopedValue<COptionsData> m_options{g_Options};
  ScopedValue<double> m_drawingTolerance{g_dDrawingTolerance};
  ScopedValue<int> m_preview3DResolution{g_nPreview3DResolution};
  ScopedValue<bool> m_removeNearVertical{g_bRemoveNearVertical};
  ScopedValue<double> m_nearVerticalAngle{g_dNearVerticalAngle};
  ScopedValue<bool> m_disable3D{g_bDisable3D};
  ScopedValue<int32_t> m_minFillArea{g_nMinFillArea};
  ScopedValue<CRasterUnit*> m_units{g_pUnits};
  ScopedValue<CCommandAliasesDlg> m_aliases{g_AliasesDlg};
};

}  // namespace testsupport
