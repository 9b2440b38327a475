// Process-wide values that a test changes come back when the test ends, also when an assertion
// leaves it early: tests share their process with the rest of their shard.
#pragma once

#include <clocale>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace testsupport {

// Keeps a copy of a variable (a global, an option field) and writes it back at the end of the scope;
// the second constructor also sets a new value.
template <typename T>
class ScopedValue {
 public:
  explicit ScopedValue(T& variable) : m_variable(variable), m_saved(variable) {}
  template <typename U>
  ScopedValue(T& variable, U&& value) : m_variable(variable), m_saved(variable) {
    m_variable = std::forward<U>(value);
  }
  ~ScopedValue() { m_variable = m_saved; }
  ScopedValue(const ScopedValue&) = delete;
  ScopedValue& operator=(const ScopedValue&) = delete;

 private:
  T& m_variable;
  T m_saved;
};

// Sets (or, with std::nullopt, removes) an environment variable for the scope.
class ScopedEnv {
 public:
  ScopedEnv(const std::string& name, const std::optional<std::string>& value) : m_strName(name) {
    if (const char* old = std::getenv(name.c_str())) m_saved = old;
    Apply(value);
  }
  ~ScopedEnv() { Apply(m_saved); }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;

 private:
  void Apply(const std::optional<std::string>& value) {
    if (value)
      ::setenv(m_strName.c_str(), value->c_str(), 1);
    else
      ::unsetenv(m_strName.c_str());
  }
  std::string m_strName;
  std::optional<std::string> m_saved;
};

// Gives back the C library's locale of every category at the end of the scope.
class ScopedCLocale {
 public:
  ScopedCLocale() : m_strSaved(std::setlocale(LC_ALL, nullptr)) {}
  ~ScopedCLocale() { std::setlocale(LC_ALL, m_strSaved.c_str()); }
  ScopedCLocale(const ScopedCLocale&) = delete;
  ScopedCLocale& operator=(const ScopedCLocale&) = delete;

 private:
  std::string m_strSaved;
};

}  // namespace testsupport
