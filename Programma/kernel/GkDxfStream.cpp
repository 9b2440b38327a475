// DXF file handle: opening and closing, section and block location, reading entity records, and the
// section structure of the write side.
#include <cstring>

#include "kernel/GkDxf.h"
#include "kernel/GkDxfGroup.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"

namespace {

const char kSentinel[22] = {'A', 'u', 't', 'o', 'C', 'A', 'D', ' ',  'B',  'i', 'n',
                            'a', 'r', 'y', ' ', 'D', 'X', 'F', '\r', '\n', 26,  0};
const char* const kSectionNames[4] = {"HEADER", "TABLES", "BLOCKS", "ENTITIES"};

int64_t Tell(DxfStream* s) { return static_cast<int64_t>(std::ftell(s->file)); }

bool Seek(DxfStream* s, int64_t pos) {
  return pos >= 0 && std::fseek(s->file, static_cast<long>(pos), SEEK_SET) == 0;
}

bool Reading(const DxfStream* s) { return s && (s->mode & DXF_READ); }

bool Writing(const DxfStream* s) { return s && (s->mode & DXF_WRITE); }

void FreeBlockEntry(void* entry) {
  DxfBlockEntry* b = static_cast<DxfBlockEntry*>(entry);
  if (!b) return;
  GkMemFree(b->name);
  GkMemFree(b);
}

// Binary files after the sentinel: a first group (0, "SECTION") or a comment 999 written with 16-bit codes
// begins 00 00 or E7 03; with one-byte codes it begins 00 'S' or FF.
int32_t BinaryCodeWidth(std::FILE* f) {
  unsigned char b[2] = {0xFF, 0xFF};
  const size_t n = std::fread(b, 1, 2, f);
  const bool wide = n == 2 && ((b[0] == 0 && b[1] == 0) || (b[0] == 0xE7 && b[1] == 0x03));
  return wide ? 2 : 1;
}

bool GotoSection(DxfStream* s, int section) {
  if (!Reading(s)) return false;
  s->inEntities = 0;
  const int64_t noted = Tell(s);
  if (noted < 0) return false;
  if (s->sectionFlags & (1u << section)) {
    s->inEntities = section == DXF_SECTION_ENTITIES;
    return Seek(s, s->sections[section]);
  }
  const char* name = kSectionNames[section];
  if (!DxfStreamFindPair(s, 0, "SECTION", 2, name, nullptr) &&
      !(Seek(s, s->dataStart) && DxfStreamFindPair(s, 0, "SECTION", 2, name, nullptr))) {
    Seek(s, noted);
    return false;
  }
  s->sections[section] = Tell(s);
  s->sectionFlags |= 1u << section;
  s->inEntities = section == DXF_SECTION_ENTITIES;
  return true;
}

// The name of the first group 2 of a block record, or empty when a group 0 comes first (left unread).
bool ReadBlockName(DxfStream* s, char* name) {
  for (;;) {
    const int64_t pos = Tell(s);
    const int32_t c = DxfStreamReadGroupCode(s);
    if (c == DXF_NO_GROUP) return false;
    if (c == 2) return DxfStreamReadString(s, name);
    if (c == 0) {
      name[0] = '\0';
      return Seek(s, pos);
    }
    if (!DxfStreamSkipValue(s, c)) return false;
  }
}

// Entries for every "BLOCK" of the BLOCKS section; false when memory runs out.
bool BuildBlockIndex(DxfStream* s, GkList* list) {
  if (!DxfStreamGotoBlocks(s)) return true;
  char value[DXF_STRING_BUFFER];
  char name[DXF_STRING_BUFFER];
  while (DxfStreamFindGroup(s, 0, nullptr, nullptr) && DxfStreamReadString(s, value)) {
    if (std::strcmp(value, "ENDSEC") == 0 || std::strcmp(value, "SECTION") == 0) break;
    if (std::strcmp(value, "BLOCK") != 0) continue;
    const int64_t position = Tell(s);
    if (position < 0 || !ReadBlockName(s, name)) break;
    DxfBlockEntry* entry = static_cast<DxfBlockEntry*>(GkMemAlloc(sizeof(DxfBlockEntry)));
    const size_t n = std::strlen(name) + 1;
    char* copy = static_cast<char*>(GkMemAlloc(static_cast<uint32_t>(n)));
    if (!entry || !copy) {
      GkMemFree(entry);
      GkMemFree(copy);
      return false;
    }
    std::memcpy(copy, name, n);
    entry->name = copy;
    entry->position = position;
    if (!GkListAppend(list, entry)) {
      FreeBlockEntry(entry);
      return false;
    }
  }
  return true;
}

// ---- Reading entity records.

bool ReadName(DxfStream* s, char* name, int64_t* before) {
  return DxfStreamFindGroup(s, 0, nullptr, before) && DxfStreamReadString(s, name);
}

void PutInt(DxfEntity* e, int32_t code, int32_t v) {
  const int32_t offset = DxfValueOffset(DxfEntityTemplate(e->type, 11), code);
  if (offset >= 0) std::memcpy(e->values + offset, &v, sizeof v);
}

void PutReal(DxfEntity* e, int32_t code, double v) {
  const int32_t offset = DxfValueOffset(DxfEntityTemplate(e->type, 11), code);
  if (offset >= 0) std::memcpy(e->values + offset, &v, sizeof v);
}

// A record to be read: colour by layer, and for POLYLINE and VERTEX widths not given.
DxfEntity* NewRecordForReading(uint32_t type, const DxfStream* s) {
  DxfEntity* e = DxfEntityNew(type, s);
  if (!e) return nullptr;
  PutInt(e, 62, 256);
  if (type == DXF_POLYLINE || type == DXF_VERTEX) {
    PutReal(e, 40, -1.0);
    PutReal(e, 41, -1.0);
  }
  return e;
}

// Extended data: groups dropped up to the next group 0, which stays unread, or the end of the file.
bool SkipExtendedData(DxfStream* s) {
  for (;;) {
    const int64_t pos = Tell(s);
    const int32_t c = DxfStreamReadGroupCode(s);
    if (c == DXF_NO_GROUP) return true;
    if (c == 0) return Seek(s, pos);
    if (!DxfStreamSkipValue(s, c)) return false;
  }
}

bool ReadBody(DxfStream* s, DxfEntity* e);

// Records of the child type into the parent's list, up to the first name that gives no record: SEQEND is
// consumed, any other such name (a section or block end above all) stays for the caller. A record of
// another type fails the parent before it is read, so children never nest.
bool ReadChildren(DxfStream* s, DxfEntity* parent, uint32_t type) {
  const int32_t offset = DxfValueOffset(DxfEntityTemplate(parent->type, 11), DXF_TPL_CHILDREN);
  char name[DXF_STRING_BUFFER];
  for (;;) {
    int64_t before = 0;
    if (!ReadName(s, name, &before)) return false;
    const uint32_t t = DxfEntityTypeFromName(name);
    if (t == 0) return std::strcmp(name, "SEQEND") == 0 || Seek(s, before);
    if (t != type) return false;
    DxfEntity* child = NewRecordForReading(t, s);
    if (!child) return false;
    GkList* list = DxfEntityChildren(parent);
    if (!list) {
      list = GkListNew();
      if (list) std::memcpy(parent->values + offset, &list, sizeof list);
    }
    if (!list || !ReadBody(s, child) || !GkListAppend(list, child)) {
      DxfEntityFree(child);
      return false;
    }
  }
}

// True when the next group is (0, value); the file stays where it was either way.
bool NextGroupIs(DxfStream* s, const char* value) {
  const int64_t pos = Tell(s);
  char buffer[DXF_STRING_BUFFER];
  const bool is =
      DxfStreamReadGroupCode(s) == 0 && DxfStreamReadString(s, buffer) && std::strcmp(buffer, value) == 0;
  return Seek(s, pos) && is;
}

// Reads the entity's groups and completes it; false on a truncated or malformed entity.
bool ReadBody(DxfStream* s, DxfEntity* e) {
  bool linetype = false, colour = false;
  int32_t r = DxfStreamReadValues(s, e->values, DxfEntityTemplate(e->type, s->version), &linetype, &colour);
  e->linetypeByDefault = linetype ? 0 : 1;
  e->colourByDefault = colour ? 0 : 1;
  if (r == 1001) r = SkipExtendedData(s) ? 0 : DXF_NO_GROUP;
  if (r != 0) return false;
  switch (e->type) {
    case DXF_POLYLINE:
      return ReadChildren(s, e, DXF_VERTEX);
    case DXF_INSERT:
      return !NextGroupIs(s, "ATTRIB") || ReadChildren(s, e, DXF_ATTRIB);
    case DXF_TEXT:
    case DXF_ATTDEF:
    case DXF_ATTRIB: {
      const int32_t offset = DxfValueOffset(DxfEntityTemplate(e->type, 11), 7);
      char* style = reinterpret_cast<char*>(e->values + offset);
      if (!style[0]) std::memcpy(style, "STANDARD", 9);
      return true;
    }
    default:
      return true;
  }
}

// ---- Write side.

bool WriteSectionStart(DxfStream* s, int section) {
  if (!DxfStreamWriteGroup(s, 0, "SECTION") || !DxfStreamWriteGroup(s, 2, kSectionNames[section]))
    return false;
  s->sectionFlags |= 1u << section;
  return true;
}

bool WriteSectionEnd(DxfStream* s, int section) {
  if (!DxfStreamWriteGroup(s, 0, "ENDSEC")) return false;
  s->sectionFlags |= 16u << section;
  return true;
}

bool BeginSection(DxfStream* s, int section) {
  if (!Writing(s)) return false;
  for (int j = section; j < 4; ++j)
    if (s->sectionFlags & (1u << j)) return false;
  for (int j = 0; j < section; ++j) {
    if (!(s->sectionFlags & (1u << j)) && !WriteSectionStart(s, j)) return false;
    if (!(s->sectionFlags & (16u << j)) && !WriteSectionEnd(s, j)) return false;
  }
  return WriteSectionStart(s, section);
}

bool EndSection(DxfStream* s, int section) {
  if (!Writing(s) || !(s->sectionFlags & (1u << section)) || (s->sectionFlags & (16u << section)))
    return false;
  return WriteSectionEnd(s, section);
}

}  // namespace

DxfStream* DxfStreamOpen(const char* path, uint32_t mode) {
  if (!path) return nullptr;
  const bool read = (mode & DXF_READ) != 0;
  if (!read && !((mode & DXF_WRITE) && (mode & (DXF_ASCII | DXF_BINARY)))) return nullptr;
  DxfStream* s = static_cast<DxfStream*>(GkMemAlloc(sizeof(DxfStream)));
  if (!s) return nullptr;
  std::memset(s, 0, sizeof *s);
  s->version = 11;
  s->codeWidth = 1;
  if (read) {
    s->file = std::fopen(path, "rb");
    if (s->file) {
      char head[22];
      if (std::fread(head, 1, 22, s->file) == 22 && std::memcmp(head, kSentinel, 22) == 0) {
        s->mode = DXF_READ | DXF_BINARY;
        s->dataStart = 22;
        s->codeWidth = BinaryCodeWidth(s->file);
      } else {
        s->mode = DXF_READ | DXF_ASCII;
      }
      if (!Seek(s, s->dataStart)) {
        std::fclose(s->file);
        s->file = nullptr;
      }
    }
  } else if (mode & DXF_ASCII) {
    s->file = std::fopen(path, "w");
    s->mode = DXF_WRITE | DXF_ASCII;
  } else {
    s->file = std::fopen(path, "wb");
    s->mode = DXF_WRITE | DXF_BINARY;
    if (s->file && std::fwrite(kSentinel, 1, 22, s->file) != 22) {
      std::fclose(s->file);
      s->file = nullptr;
    }
  }
  if (!s->file) {
    GkMemFree(s);
    return nullptr;
  }
  return s;
}

bool DxfStreamClose(DxfStream* stream) {
  if (!stream) return true;
  bool ok = true;
  if (Writing(stream)) {
    for (int i = 0; ok && i < 4; ++i) {
      if (!(stream->sectionFlags & (1u << i))) ok = BeginSection(stream, i);
      if (ok && !(stream->sectionFlags & (16u << i))) ok = EndSection(stream, i);
    }
    ok = ok && DxfStreamWriteGroup(stream, 0, "EOF");
  }
  // A failed write still closes the file: the handle would be of no further use.
  ok = std::fclose(stream->file) == 0 && ok;
  GkListFree(stream->blocks, FreeBlockEntry);
  GkListDelete(stream->applications);
  GkMemFree(stream);
  return ok;
}

bool DxfStreamGotoHeader(DxfStream* stream) { return GotoSection(stream, DXF_SECTION_HEADER); }

bool DxfStreamGotoTables(DxfStream* stream) { return GotoSection(stream, DXF_SECTION_TABLES); }

bool DxfStreamGotoBlocks(DxfStream* stream) { return GotoSection(stream, DXF_SECTION_BLOCKS); }

bool DxfStreamGotoEntities(DxfStream* stream) { return GotoSection(stream, DXF_SECTION_ENTITIES); }

bool DxfStreamGotoBlock(DxfStream* stream, const char* name) {
  if (!Reading(stream) || !name) return false;
  stream->inEntities = 0;
  if (!stream->blocks) {
    const int64_t noted = Tell(stream);
    GkList* list = GkListNew();
    if (!list) return false;
    const bool built = BuildBlockIndex(stream, list);
    Seek(stream, noted);
    if (!built) {
      GkListFree(list, FreeBlockEntry);
      return false;
    }
    stream->blocks = list;
  }
  for (GkListNode* n = GkListFirst(stream->blocks); n; n = GkListNext(n)) {
    const DxfBlockEntry* b = static_cast<const DxfBlockEntry*>(GkListData(n));
    if (std::strcmp(b->name, name) == 0) return Seek(stream, b->position);
  }
  return false;
}

bool DxfStreamFindSections(DxfStream* stream, const char* name, int operation, int32_t offset) {
  if (!Reading(stream)) return false;
  switch (operation) {
    case 0:
      return name && *name ? DxfStreamGotoBlock(stream, name) : DxfStreamGotoEntities(stream);
    case 1:
      return DxfStreamGotoBlocks(stream);
    case 2:
      return DxfStreamGotoTables(stream) && DxfStreamFindGroup(stream, 2, name, nullptr) &&
             DxfStreamFindGroup(stream, 70, nullptr, nullptr);
    case 3:
      return Seek(stream, offset);
    case 4:
      return DxfStreamGotoHeader(stream);
    default:
      return false;
  }
}

DxfEntity* DxfStreamNextEntity(DxfStream* stream, const DxfFilter* filter) {
  if (!Reading(stream)) return nullptr;
  stream->failed = 0;
  char name[DXF_STRING_BUFFER];
  for (;;) {
    if (!ReadName(stream, name, nullptr)) break;
    if (std::strcmp(name, "ENDSEC") == 0 && stream->inEntities) {
      // A file may hold several ENTITIES sections (an empty one first, too): the drawing is all of them.
      if (DxfStreamFindPair(stream, 0, "SECTION", 2, "ENTITIES", nullptr)) continue;
      stream->inEntities = 0;
      return nullptr;
    }
    if (std::strcmp(name, "ENDSEC") == 0 || std::strcmp(name, "ENDBLK") == 0) return nullptr;
    // Unknown names are passed over, and so is a SEQEND left by a parent without children.
    const uint32_t type = DxfEntityTypeFromName(name);
    if (type == 0) continue;
    DxfEntity* e = NewRecordForReading(type, stream);
    if (!e) break;
    if (!ReadBody(stream, e)) {
      DxfEntityFree(e);
      break;
    }
    // Paper-space entities (group 67 = 1) of the ENTITIES section are the sheet's, not the model's.
    if (!DxfEntityMatches(e, filter) || (stream->inEntities && DxfEntityInt(e, 67) == 1)) {
      DxfEntityFree(e);
      continue;
    }
    const char* layer = DxfEntityLayer(e);
    size_t n = std::strlen(layer);
    if (n > sizeof stream->layer - 1) n = sizeof stream->layer - 1;
    std::memcpy(stream->layer, layer, n);
    stream->layer[n] = '\0';
    return e;
  }
  stream->failed = 1;
  return nullptr;
}

bool DxfStreamBeginHeader(DxfStream* stream) { return BeginSection(stream, DXF_SECTION_HEADER); }

bool DxfStreamEndHeader(DxfStream* stream) { return EndSection(stream, DXF_SECTION_HEADER); }

bool DxfStreamBeginTables(DxfStream* stream) { return BeginSection(stream, DXF_SECTION_TABLES); }

bool DxfStreamEndTables(DxfStream* stream) { return EndSection(stream, DXF_SECTION_TABLES); }

bool DxfStreamBeginBlocks(DxfStream* stream) { return BeginSection(stream, DXF_SECTION_BLOCKS); }

bool DxfStreamEndBlocks(DxfStream* stream) { return EndSection(stream, DXF_SECTION_BLOCKS); }

bool DxfStreamBeginEntities(DxfStream* stream) { return BeginSection(stream, DXF_SECTION_ENTITIES); }

bool DxfStreamEndEntities(DxfStream* stream) { return EndSection(stream, DXF_SECTION_ENTITIES); }
