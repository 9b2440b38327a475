// CSymbolArray: the name-sorted symbol list, its stream form, the symbol folder and the merge of
// a document's symbols into the library.
#include <filesystem>
#include <system_error>

#include "drawing/model/NameCompare.h"
#include "drawing/model/Symbol.h"
#include "drawing/model/TableFile.h"
#include "platform/BinaryStream.h"
#include "platform/StringTable.h"
#include "platform/UserMessages.h"
#include "shell/SortedArrays.h"
#include "shell/VersionTag.h"

using namespace platform;

namespace {

constexpr std::string_view kIdsSymbolsNotInLibrary = "SymbolsNotInLibrary";

}  // namespace

CSymbolArray g_SymbolLibrary;

CSymbol* CSymbolArray::GetAt(int index) const {
  return index >= 0 && index < GetCount() ? m_symbols[static_cast<size_t>(index)].get() : nullptr;
}

int CSymbolArray::IndexOfName(const std::string& name, bool* found) const {
  bool hit = false;
  const int index = Bisect(
      GetCount(), [&](int i) { return CompareNoCase(name, m_symbols[static_cast<size_t>(i)]->m_strName); },
      hit);
  if (found) *found = hit;
  return index;
}

CSymbol* CSymbolArray::FindByName(const std::string& name) const {
  bool found = false;
  const int index = IndexOfName(name, &found);
  return found ? GetAt(index) : nullptr;
}

int CSymbolArray::Add(const CSymbol& symbol) {
  bool found = false;
  const int index = IndexOfName(symbol.m_strName, &found);
  if (found) return -1;
  m_symbols.insert(m_symbols.begin() + index, std::make_unique<CSymbol>(symbol));
  return index;
}

int CSymbolArray::AddOwned(std::unique_ptr<CSymbol>& symbol) {
  bool found = false;
  const int index = IndexOfName(symbol->m_strName, &found);
  if (found) return -1;
  m_symbols.insert(m_symbols.begin() + index, std::move(symbol));
  return index;
}

bool CSymbolArray::Write(CBinaryStream& file) const {
  WriteVersionTag(file);
  WriteInt32(file, GetCount());
  for (const auto& symbol : m_symbols)
    if (!symbol->Write(file, true)) return false;
  return true;
}

EReadStatus CSymbolArray::Read(CBinaryStream& file) {
  if (!ReadVersionTag(file, kVersionTag, kIdsTableNewerVersion)) return EReadStatus::reported;
  RemoveAll();
  const int32_t count = ReadInt32(file);
  for (int32_t i = 0; i < count; ++i) {
    auto symbol = std::make_unique<CSymbol>();
    // A refused record has not been read through: what follows it cannot be located.
    if (const EReadStatus status = symbol->Read(file, true); status != EReadStatus::ok) return status;
    AddOwned(symbol);
  }
  return EReadStatus::ok;
}

bool CSymbolArray::LoadFolder(const std::string& folder) {
  std::vector<std::string> paths;
  if (!ListTableFiles(folder, GetSymbolFileExtension(), &paths)) return false;
  RemoveAll();
  for (const std::string& path : paths) {
    auto symbol = std::make_unique<CSymbol>();
    if (symbol->LoadFromFile(path)) AddOwned(symbol);
  }
  return true;
}

int CSymbolArray::MergeIntoLibrary(CSymbolArray& library, const std::string& folder, bool* allSaved) {
  const std::string path = TableFolderPath(folder);
  int count = 0;
  bool goOn = true;
  bool saved = false;
  bool failed = false;
  for (size_t i = 0; i < m_symbols.size() && goOn; ++i) {
    CSymbol& symbol = *m_symbols[i];
    CSymbol* known = library.FindByName(symbol.m_strName);
    // The thumbnails tell whether the library holds the same drawing under the name.
    if (known && known->ThumbnailChecksum() == symbol.ThumbnailChecksum()) continue;
    if (count == 0)
      goOn = MessageBox(LoadString(kIdsSymbolsNotInLibrary), MsgIcon::Question, MsgButtons::YesNo) != IDNO;
    ++count;
    if (!goOn) break;
    // A changed symbol joins the library beside the one it has (Name_1, Name_2, ...); a name that
    // reduces to the file of another symbol ("sub/Valve" beside "Valve") never overwrites it.
    const std::string file = symbol.GetFreeFilePath(path);
    std::error_code ec;
    std::filesystem::create_directories(path, ec);
    if (symbol.SaveToFile(file))
      saved = true;
    else
      failed = true;
  }
  if (count > 0 && goOn && saved) library.LoadFolder(path);
  if (allSaved) *allSaved = goOn && !failed;
  return count;
}
