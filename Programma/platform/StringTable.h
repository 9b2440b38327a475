// Lookup of the user-visible texts by id in the English and Italian string tables.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

namespace platform {

enum class Language { English, Italian };

// Chooses the table searched first; English is always the fallback.
void SetStringLanguage(Language language);
Language GetStringLanguage();

// Replaces the table of a language by the text of a table file ("ID<TAB>text" lines with C escapes).
// Returns false (and leaves the table unchanged) when the file cannot be read.
bool LoadStringTableFile(Language language, const std::string& path);

// The text of a numeric id (such as 61456) or of a symbolic key; empty when neither table has it.
std::string LoadString(unsigned id);
std::string LoadString(std::string_view key);
bool HasString(unsigned id, Language language);

// The text of an id with `path` in place of its first "%s". The path is put in by hand, so a '%' in
// a file name never acts as a format directive.
std::string FormatWithPath(unsigned id, std::string_view path);
std::string FormatWithPath(std::string_view key, std::string_view path);
// The text of an id with each "%s" replaced by the next argument in turn, put in by hand as in
// FormatWithPath ("%%" gives '%'); a "%s" without an argument left stays as written.
std::string FormatWithTexts(unsigned id, std::initializer_list<std::string_view> texts);
std::string FormatWithTexts(std::string_view key, std::initializer_list<std::string_view> texts);
// The format with each "%s" replaced by the next text in turn and "%%" by '%'; the texts are
// copied as they stand, never read as formats.
std::string ReplaceTextArguments(std::string_view format, std::initializer_list<std::string_view> texts);
bool HasString(std::string_view key, Language language);

// Every key of a language's table, for checks that both tables carry the same ids.
std::string ListStringKeys(Language language);

}  // namespace platform
