// Gives back the program's own string tables and the language in use at the end of the scope, for
// tests that choose a language or load tables of their own.
#pragma once

#include "platform/StringTable.h"
#include "support/TestSupport.h"

namespace testsupport {

class StringTableScope {
 public:
  StringTableScope() : m_saved(platform::GetStringLanguage()) {}
  // Also chooses `language` for the scope.
  explicit StringTableScope(platform::Language language) : StringTableScope() {
    platform::SetStringLanguage(language);
  }
  ~StringTableScope() {
    // The tables compiled into the program are these files (resources/CMakeLists.txt).
    platform::LoadStringTableFile(platform::Language::English, InstallFolder() + "../strings/en.tsv");
    platform::LoadStringTableFile(platform::Language::Italian, InstallFolder() + "../strings/it.tsv");
    platform::SetStringLanguage(m_saved);
  }
  StringTableScope(const StringTableScope&) = delete;
  StringTableScope& operator=(const StringTableScope&) = delete;

 private:
  platform::Language m_saved;
};

}  // namespace testsupport
