// DXF entity templates: slot layout, defaults, and reading one entity's groups into its value block.
#include <cstring>

#include "kernel/GkDxf.h"
#include "kernel/GkDxfGroup.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"

namespace {

// Walks a template's slots in order. Slot offsets: group codes by their value size, -1011, -1017, -1003 and
// -1016 by theirs; the codes after a -1016 (up to the next control word) share its list slot.
struct SlotWalk {
  // Points at the next word not yet read, so a walk runs once and every lookup builds a new one.
  const int32_t* word;
  // Once Next has returned false, this is the size of the whole block.
  uint32_t cursor = 0;
  int32_t kind = DXF_TPL_REQUIRED;
  bool inList = false;
  uint32_t listOffset = 0;

  // The header is skipped by its own count: with -1015, 2, 10, 20 the walk starts at the fifth
  // word.
  explicit SlotWalk(const int32_t* tmpl) : word(tmpl[0] == DXF_TPL_REPEATABLE ? tmpl + 2 + tmpl[1] : tmpl) {}

  // The next word owning a slot: the word, its slot's offset, whether it is a code of a string list, and
  // the default kind in force (zero -1008, one -1007, minus one -1014). False at the end of the template.
  bool Next(int32_t* w, uint32_t* offset, bool* listed) {
    for (;;) {
      const int32_t x = *word++;
      if (x == DXF_TPL_END) return false;
      *w = x;
      *listed = false;
      // Slots are packed in template order: codes 8, 10, 20 get offsets 0, 32 and 40, and the
      // cursor ends at 48. A code of unknown class is returned too, but takes no room and shares
      // its offset with the next slot.
      if (x >= 0) {
        if (inList) {
          *offset = listOffset;
          *listed = true;
          return true;
        }
        *offset = cursor;
        cursor += DxfValueSize(x);
        return true;
      }
      // Any control word ends a string list, even one that owns no slot.
      inList = false;
      switch (x) {
        case DXF_TPL_OPTIONAL:
        // The two differ only for a writer; both mean zero defaults here.
        case DXF_TPL_REQUIRED:
          kind = DXF_TPL_REQUIRED;
          break;
        case DXF_TPL_ONE:
        case DXF_TPL_MINUS_ONE:
          kind = x;
          break;
        case DXF_TPL_STRING_LIST:
          inList = true;
          // Must be noted before the cursor moves past the pointer, as the listed codes all refer
          // back to it.
          listOffset = cursor;
          [[fallthrough]];
        case DXF_TPL_CHILD_POS:
        case DXF_TPL_CHILDREN:
        case DXF_TPL_GAP:
          *offset = cursor;
          cursor += DxfValueSize(x);
          return true;
        default:
          break;
      }
    }
  }
};

// Copied bytewise because slots have no padding: a real after a single integer lies at offset 4.
void PutInt(unsigned char* p, int32_t v) { std::memcpy(p, &v, sizeof v); }

void PutReal(unsigned char* p, double v) { std::memcpy(p, &v, sizeof v); }

GkList* GetList(const unsigned char* p) {
  GkList* list = nullptr;
  std::memcpy(&list, p, sizeof list);
  return list;
}

void PutList(unsigned char* p, GkList* list) { std::memcpy(p, &list, sizeof list); }

// Appends a heap copy of the next string value to the list slot (made when missing).
bool ReadIntoList(DxfStream* stream, unsigned char* slot) {
  char buffer[DXF_STRING_BUFFER];
  if (!DxfStreamReadString(stream, buffer)) return false;
  GkList* list = GetList(slot);
  if (!list) {
    list = GkListNew();
    if (!list) return false;
    // Stored before the string is copied, so that after a later failure DxfValuesFreeLists still
    // finds the list.
    PutList(slot, list);
  }
  const size_t n = std::strlen(buffer) + 1;
  char* copy = static_cast<char*>(GkMemAlloc(static_cast<uint32_t>(n)));
  if (!copy) return false;
  std::memcpy(copy, buffer, n);
  if (!GkListAppend(list, copy)) {
    // The list owns the copy only once the append has succeeded.
    GkMemFree(copy);
    return false;
  }
  return true;
}

// Bounds the counters of DxfStreamReadValues; header codes past the sixteenth are treated there as
// not repeatable.
constexpr int kMaxRepeatable = 16;

}  // namespace

uint32_t DxfValueSize(int32_t word) {
  switch (word) {
    case DXF_TPL_CHILD_POS:
      return 8;
    case DXF_TPL_GAP:
      return 4;
    case DXF_TPL_CHILDREN:
    case DXF_TPL_STRING_LIST:
      return sizeof(void*);
    default:
      break;
  }
  switch (DxfValueClass(word)) {
    case DXF_CLASS_STRING:
      return word == 1 || word == 1004 ? 512 : 32;
    case DXF_CLASS_REAL:
      return 8;
    case DXF_CLASS_INT:
      return 4;
    default:
      return 0;
  }
}

uint32_t DxfValuesSize(const int32_t* tmpl) {
  SlotWalk walk(tmpl);
  int32_t w;
  uint32_t offset;
  bool listed;
  while (walk.Next(&w, &offset, &listed)) {
  }
  return walk.cursor;
}

int32_t DxfValueOffset(const int32_t* tmpl, int32_t code) {
  SlotWalk walk(tmpl);
  int32_t w;
  uint32_t offset;
  bool listed;
  // Control words can be looked up too, as they are for the list of children. Listed codes are
  // passed over because their offset is that of a list pointer, not of a value.
  while (walk.Next(&w, &offset, &listed))
    if (w == code && !listed && DxfValueSize(w) > 0) return static_cast<int32_t>(offset);
  return -1;
}

void DxfValuesDefault(void* block, const int32_t* tmpl) {
  unsigned char* b = static_cast<unsigned char*>(block);
  SlotWalk walk(tmpl);
  int32_t w;
  uint32_t offset;
  bool listed;
  while (walk.Next(&w, &offset, &listed)) {
    unsigned char* p = b + offset;
    if (w == DXF_TPL_CHILD_POS) {
      // All bits set reads as -1 in a signed 64-bit position, which no real file position equals.
      std::memset(p, 0xFF, 8);
    } else if (w == DXF_TPL_CHILDREN || w == DXF_TPL_STRING_LIST) {
      // Overwrites the pointer without freeing, so a block already in use needs its lists released
      // first.
      PutList(p, nullptr);
    } else if (w >= 0 && !listed) {
      const int cls = DxfValueClass(w);
      const double real = walk.kind == DXF_TPL_ONE ? 1.0 : walk.kind == DXF_TPL_MINUS_ONE ? -1.0 : 0.0;
      const int32_t integer = walk.kind == DXF_TPL_ONE         ? 1
                              : walk.kind == DXF_TPL_MINUS_ONE ? -1
                              : w == 62                        ? 15
                                                               : 0;
      if (cls == DXF_CLASS_STRING && walk.kind == DXF_TPL_REQUIRED) p[0] = '\0';
      if (cls == DXF_CLASS_REAL) PutReal(p, real);
      if (cls == DXF_CLASS_INT) PutInt(p, integer);
    }
  }
}

void* DxfValuesAlloc(const int32_t* tmpl) {
  const uint32_t size = DxfValuesSize(tmpl);
  void* block = GkMemAlloc(size);
  if (!block) return nullptr;
  // Needed because the defaults leave gaps, the tails of strings, and strings under -1007 or -1014
  // untouched.
  std::memset(block, 0, size);
  DxfValuesDefault(block, tmpl);
  return block;
}

void DxfValuesFreeLists(void* block, const int32_t* tmpl) {
  unsigned char* b = static_cast<unsigned char*>(block);
  SlotWalk walk(tmpl);
  int32_t w;
  uint32_t offset;
  bool listed;
  while (walk.Next(&w, &offset, &listed)) {
    // The list of children under -1003 is left alone here.
    if (w != DXF_TPL_STRING_LIST) continue;
    GkListFree(GetList(b + offset), GkFree);
    PutList(b + offset, nullptr);
  }
}

void DxfValuesRelease(void* block, const int32_t* tmpl) {
  if (!block) return;
  DxfValuesFreeLists(block, tmpl);
  GkMemFree(block);
}

int32_t DxfStreamReadValues(DxfStream* stream, void* block, const int32_t* tmpl, bool* linetypeGiven,
                            bool* colourGiven) {
  if (linetypeGiven) *linetypeGiven = false;
  if (colourGiven) *colourGiven = false;
  unsigned char* b = static_cast<unsigned char*>(block);
  // Codes that may repeat, each with the number of its values read so far.
  const int32_t* repeatable = nullptr;
  int repeatableCount = 0;
  int occurrences[kMaxRepeatable] = {};
  if (tmpl[0] == DXF_TPL_REPEATABLE) {
    repeatable = tmpl + 2;
    repeatableCount = tmpl[1] < kMaxRepeatable ? tmpl[1] : kMaxRepeatable;
  }
  int xdataGroups = 0;
  for (;;) {
    // Noted before the code is read, so that a group ending the entity can be handed back unread.
    const int64_t pos = std::ftell(stream->file);
    if (pos < 0) return DXF_NO_GROUP;
    const int32_t c = DxfStreamReadGroupCode(stream);
    if (c == DXF_NO_GROUP) return DXF_NO_GROUP;
    // A first 1001 may still fill a slot of the template; the second always ends the reading.
    if (c == 1001 && ++xdataGroups == 2)
      return std::fseek(stream->file, static_cast<long>(pos), SEEK_SET) == 0 ? 1001 : DXF_NO_GROUP;
    if (c == 6 && linetypeGiven) *linetypeGiven = true;
    if (c == 62 && colourGiven) *colourGiven = true;
    if (c == 0 || c == 9)
      return std::fseek(stream->file, static_cast<long>(pos), SEEK_SET) == 0 ? c : DXF_NO_GROUP;

    int* count = nullptr;
    for (int i = 0; i < repeatableCount; ++i)
      if (repeatable[i] == c) count = &occurrences[i];
    // Slots of the code to pass over. With 10 repeatable and two slots for it, the first 10 has
    // rank 0 and the second rank 1; a third finds no slot and is skipped. A code that is not
    // repeatable stays at rank 0, so a later value replaces the earlier one.
    const int rank = count ? *count : 0;
    int seen = 0;
    bool placed = false;
    SlotWalk walk(tmpl);
    int32_t w;
    uint32_t offset;
    bool listed;
    while (!placed && walk.Next(&w, &offset, &listed)) {
      if (w != c) continue;
      if (listed) {
        if (!ReadIntoList(stream, b + offset)) return DXF_NO_GROUP;
        placed = true;
      } else if (seen++ == rank) {
        if (!DxfStreamReadValue(stream, c, b + offset)) return DXF_NO_GROUP;
        if (count) ++*count;
        placed = true;
      }
    }
    if (placed) continue;
    // The template has no slot for it, so the caller gets the extended data from its start.
    if (c == 1001)
      return std::fseek(stream->file, static_cast<long>(pos), SEEK_SET) == 0 ? 1001 : DXF_NO_GROUP;
    // The value must be consumed even when unwanted, or it would be read as the next group code.
    if (!DxfStreamSkipValue(stream, c)) return DXF_NO_GROUP;
  }
}
