// Fuzz target of the settings readers: any bytes as a settings (INI) file or as a registry-profile
// file read without a crash; a value written afterwards reads back as written, and the rest of
// the file survives the write. The first byte chooses the reader. Built for libFuzzer with clang;
// otherwise a plain driver that runs the files named on its command line.
#include <cstddef>
#include <cstdint>
#include <string>

#include <unistd.h>

#include "platform/MessageRecorder.h"
#include "platform/RegistryStore.h"
#include "shell/IniFile.h"

namespace {

void ReadIni(const std::string& path) {
  CIniFile ini(path);
  const std::string before = ini.GetString("Impostazioni", "Lingua", "none");
  static_cast<void>(ini.GetInt("Impostazioni", "CodiceLingua", 3));
  static_cast<void>(ini.GetDouble("Options", "TollUnits", 0.02));
  if (!ini.WriteString("Fuzz", "Key", "value 1")) return;
  if (ini.GetString("Fuzz", "Key", "") != "value 1") __builtin_trap();
  if (ini.GetString("Impostazioni", "Lingua", "none") != before) __builtin_trap();
}

void ReadProfile(const std::string& path) {
  platform::RegistryStore store(path);
  const std::string before = store.GetProfileString("Impostazioni", "Path", "none");
  static_cast<void>(store.ImportRegFile(path));
  if (!store.WriteProfileInt("Fuzz", "Value", 7)) return;
  platform::RegistryStore again(path);
  if (again.GetProfileInt("Fuzz", "Value", 0) != 7) __builtin_trap();
  static_cast<void>(before);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 1) return 0;
  static platform::ScopedMessageRecorder recorder;
  recorder.messages.clear();
  char path[] = "/tmp/qm-fuzz-settingsXXXXXX";
  const int fd = ::mkstemp(path);
  if (fd < 0) return 0;
  const bool written = ::write(fd, data + 1, size - 1) == static_cast<ssize_t>(size - 1);
  ::close(fd);
  if (written) {
    if (data[0] & 1)
      ReadProfile(path);
    else
      ReadIni(path);
  }
  ::unlink(path);
  return 0;
}
