// Sets the process display unit to millimetres (0) or inches (1) for its lifetime.
#pragma once

#include "shell/Globals.h"
#include "shell/IniFile.h"
#include "shell/RasterUnit.h"
#include "support/TestSupport.h"

namespace testsupport {

class UnitsScope {
 public:
  explicit UnitsScope(int code) : m_pSaved(g_pUnits) {
    m_units.SetUnitCode(code, CIniFile(m_dir.File("units.ini")));
    g_pUnits = &m_units;
  }
  ~UnitsScope() { g_pUnits = m_pSaved; }
  UnitsScope(const UnitsScope&) = delete;
  UnitsScope& operator=(const UnitsScope&) = delete;

 private:
  ScratchFolder m_dir;
  CRasterUnit m_units;
  CRasterUnit* m_pSaved;
};

}  // namespace testsupport
