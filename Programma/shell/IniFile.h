// Access to one settings file with the private-profile semantics of the program's INI files.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Sections and keys are matched without regard to case; the first match wins. Files are
// Windows-1252 on disk and UTF-8 here; numbers use the "C" locale. Every call goes to the
// file (through a cache that follows the file's changes), so two objects on one file see each
// other's writes at once; inside a CBatch the writes wait in memory and reach the file once.
// Only one case reports to the user: a write refused because the file exists but cannot be read
// (writing would replace it), told once per file.
// A file read with a byte-order mark is read as UTF-8 or UTF-16 (either order); lines end with
// CR LF, LF or CR alone.
class CIniFile {
 public:
  // Groups the writes to one file: while a batch on the path is open, writes through every
  // CIniFile on that path change the parsed file in memory and reads see them; when the
  // outermost batch on the path ends, the file is written once (when anything was written),
  // through a temporary file like a single write. Batches on one path nest.
  class CBatch {
   public:
    explicit CBatch(const CIniFile& ini);
    // Ends the batch like Commit() when it is still open.
    ~CBatch();
    CBatch(const CBatch&) = delete;
    CBatch& operator=(const CBatch&) = delete;

    // Ends the batch. False when the outermost batch's write of the file failed (the pending
    // writes are then lost, as failed writes are); an inner batch leaves the write to the
    // outermost one and answers true.
    bool Commit();

   private:
    std::string m_strFileName;
    bool m_bOpen = true;
  };

  // A value of the file that a read did not take as it stands: refused (not a number, or outside
  // the range the read allows) or held (a count cut to what the reader takes).
  struct CValueNote {
    std::string section;
    std::string key;
    bool refused = true;
  };

  // Reads the file once for the scope's life: every read through any CIniFile on the path sees
  // that text without going back to the disk (our own writes on the path still show). Used to
  // load one whole file, so a load costs one parse whatever the number of keys. Scopes nest.
  // While a scope is open, ranged reads note the values they refuse (GetIntInRange,
  // GetDoubleInRange) and readers note the values they hold (NoteHeldValue).
  class CReadScope {
   public:
    explicit CReadScope(const CIniFile& ini);
    ~CReadScope();
    CReadScope(const CReadScope&) = delete;
    CReadScope& operator=(const CReadScope&) = delete;

    // The notes taken on the path so far, in reading order (at most kMaxNotes); they are emptied.
    std::vector<CValueNote> TakeNotes();
    static constexpr size_t kMaxNotes = 16;

   private:
    std::string m_strFileName;
  };

  // The name of the application settings file in the application data folder.
  static constexpr const char* kSettingsFileName = "QuorvelMold.ini";

  // Without a path: the application settings file (g_strAppDataFolder + kSettingsFileName,
  // looked up without regard to case).
  explicit CIniFile(std::optional<std::string> path = std::nullopt);

  const std::string& GetPath() const { return m_strFileName; }
  // False when the file exists but cannot be read, or its text is in no form the engine reads
  // (UTF-16 that does not decode, or NUL bytes); its keys then read as missing. A missing file
  // is readable.
  bool IsReadable() const;

  // The key's integer (leading decimal number, 0 when the value holds none); the default when
  // the file, the section or the key is missing or the value is empty.
  int GetInt(std::string_view section, std::string_view key, int def) const;
  // The key's value with surrounding blanks (and one pair of enclosing quotes) removed, cut to
  // 998 characters; the default when missing.
  std::string GetString(std::string_view section, std::string_view key, std::string_view def) const;
  // The key read as a string with the default formatted as "%.8lf", converted like atof.
  double GetDouble(std::string_view section, std::string_view key, double def) const;

  // GetInt held to lo..hi; a value of the file outside them is noted as refused in an open
  // CReadScope.
  int GetIntInRange(std::string_view section, std::string_view key, int def, int lo, int hi) const;
  // GetDouble held to lo..hi; a value that is not finite gives the default (held too). A value of
  // the file that is not finite or lies outside lo..hi is noted as refused in an open CReadScope.
  double GetDoubleInRange(std::string_view section, std::string_view key, double def, double lo,
                          double hi) const;
  // A value without a tighter bound of its own: finite and within +-kMaxMagnitude.
  double GetFinite(std::string_view section, std::string_view key, double def) const {
    return GetDoubleInRange(section, key, def, -kMaxMagnitude, kMaxMagnitude);
  }
  // Largest magnitude of a number read from a settings file (a kilometre in millimetres, far
  // past any model the program builds, far below where sums and products overflow).
  static constexpr double kMaxMagnitude = 1e6;
  // Distinct section names the file holds, and distinct keys of a section (0 when missing): a
  // count read from the file is held to what the file can describe with them.
  int CountSections() const;
  // Distinct section names whose first section holds at least one key.
  int CountSectionsWithKeys() const;
  int CountKeys(std::string_view section) const;
  // Notes in an open CReadScope on the path that the reader held the key's value (a count cut to
  // its bound); nothing without a scope.
  void NoteHeldValue(std::string_view section, std::string_view key) const;

  // Writes key=value, creating the file and the section when needed. A null value removes the
  // key, a null key removes the whole section. False when the file cannot be written (inside a
  // batch the file is written at its end: CBatch::Commit reports that write) or when it exists
  // but cannot be read: it is then left as it is.
  bool WriteString(std::string_view section, std::optional<std::string_view> key,
                   std::optional<std::string_view> value) const;
  bool WriteInt(std::string_view section, std::string_view key, int value) const;
  bool WriteDouble(std::string_view section, std::string_view key, double value) const;

  // Longest value GetString returns, in characters.
  static constexpr size_t kMaxValueChars = 998;

 private:
  std::string m_strFileName;
};
