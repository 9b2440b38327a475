// The registry profile of the program: an INI-style file of our own under the user's config folder,
// holding values under the same key paths as the original's registry branch.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace platform {

// One profile: the key "Software\<registryKey>\<profileName>" of the current user. Sections are
// the sub-key paths below it ("Impostazioni", "QuorvelToolBarV1"); names of sections and values
// compare without regard to ASCII case, as the registry's do. The file is read once at
// construction and rewritten (temporary file and rename) at every write.
class RegistryStore {
 public:
  // The store of the user's config folder: <config>/<registryKey>/<profileName>.ini.
  RegistryStore(const std::string& registryKey, const std::string& profileName);
  // A store on an explicit file (tests, tools).
  explicit RegistryStore(const std::string& filePath);

  const std::string& GetFilePath() const { return m_strFilePath; }

  // The value as integer; the default when missing or when the value is not an integer.
  int GetProfileInt(const std::string& section, const std::string& entry, int def) const;
  // The value as text; the default when missing or when the value is not a string.
  std::string GetProfileString(const std::string& section, const std::string& entry,
                               const std::string& def) const;
  // True and *data filled when a binary value exists.
  bool GetProfileBinary(const std::string& section, const std::string& entry,
                        std::vector<uint8_t>* data) const;

  // Each write stores the value and rewrites the file; false when the file cannot be written
  // (the value is kept in memory all the same). A file that exists but could not be read at
  // construction is never rewritten, since that would replace it with the values written since:
  // the first such write tells the user (string "SettingsFileUnreadable") and every one answers
  // false.
  bool WriteProfileInt(const std::string& section, const std::string& entry, int value);
  bool WriteProfileString(const std::string& section, const std::string& entry, const std::string& value);
  bool WriteProfileBinary(const std::string& section, const std::string& entry,
                          const std::vector<uint8_t>& data);

  // Imports a registry export file (REGEDIT4 or version 5.00, ANSI or UTF-16) as the program's
  // installation ships it. Only values of keys below this profile's own branch are taken
  // (HKEY_CURRENT_USER\Software\<registryKey>\<profileName>\...); other keys, key deletions and
  // value deletions are ignored, so a layout file can change nothing else. Returns the number of
  // values imported, -1 when the file cannot be read.
  int ImportRegFile(const std::string& path);

  // The registry key and profile name of this store (empty for an explicit file).
  const std::string& GetRegistryKey() const { return m_strRegistryKey; }
  const std::string& GetProfileName() const { return m_strProfileName; }
  void SetBranch(const std::string& registryKey, const std::string& profileName) {
    m_strRegistryKey = registryKey;
    m_strProfileName = profileName;
  }

 private:
  enum class Kind { Dword, String, Binary };
  struct Value {
    std::string name;
    Kind kind = Kind::String;
    std::string text;            // Kind::String
    uint32_t dword = 0;          // Kind::Dword
    std::vector<uint8_t> bytes;  // Kind::Binary
  };
  struct Section {
    std::string name;
    std::map<std::string, Value> values;  // by upper-case name
  };

  void Read();
  bool Write() const;
  const Value* Find(const std::string& section, const std::string& entry) const;
  Value& Slot(const std::string& section, const std::string& entry);

  std::string m_strFilePath;
  std::string m_strRegistryKey;
  std::string m_strProfileName;
  std::map<std::string, Section> m_sections;  // by upper-case name
  bool m_bUnreadable = false;                 // the file exists but could not be read
  mutable bool m_bUnreadableReported = false;
};

}  // namespace platform
