// The in-memory DXF drawing: handles, tables, blocks and the entity lists.
#include "documents/dxf/DxfDrawing.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <type_traits>
#include <unordered_map>

#include "documents/dxf/DxfDrawingData.h"

namespace {

// Keeps drawings in a registry keyed by handle, and gives access to their symbol tables, blocks
// and entities. The public operations take a lock count on the drawing first, which stops
// DxfDrawingDestroy from freeing it while they run. An added entity is checked against its kind,
// encoded into the drawing's scratch buffer and appended to a list of fixed-size chunks; reading
// decodes it again by the kind in its header. Table entries, blocks and entities draw their ids
// from one counter, lastId, which moves on only after a successful store.
constexpr size_t kDxfChunkSize = 65536;

// Records are stored as this head and the encoded body.
struct RecordHead {
  // Heads are copied in and out with memcpy because string bodies have any length, so a record can
  // start at an unaligned offset.
  DxfEntHeader header;
  // Position of the record before; 0 for the first record, although 0 is also a valid position, so
  // only the list's count tells an empty list from one with a record at 0.
  uint64_t previous;
  // Position just past this record, until the following append has to open a new chunk and
  // rewrites it.
  uint64_t next;
};
static_assert(std::is_trivially_copyable_v<RecordHead>);

// The live drawings by handle value; handle values are never reused.
struct Registry {
  // Guards the map, lastHandle and the lockCount of every drawing, and is held only for the
  // lookup, not for the operation that follows.
  std::mutex mutex;
  // Drawings are held by pointer so that their addresses survive a rehash of the map while an
  // operation uses them.
  std::unordered_map<uint32_t, std::unique_ptr<DxfDrawingData>> drawings;
  uint32_t lastHandle = 0;
};

// The function-local static is built on first use, and the language makes that initialisation
// thread-safe.
Registry& TheRegistry() {
  static Registry registry;
  return registry;
}

// Folds the letters a to z only; bytes of multi-byte UTF-8 characters pass unchanged, so names
// that differ in the case of an accented letter stay different.
char FoldAscii(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

template <class Rec>
Rec* FindByName(std::vector<Rec>& table, std::string_view name) {
  for (Rec& r : table)
    if (DxfSameName(r.name, name)) return &r;
  return nullptr;
}

template <class Rec>
const Rec* FindById(const std::vector<Rec>& table, uint32_t id) {
  // Id 0 stands for "no entry", so it must not match anything.
  if (id == 0) return nullptr;
  for (const Rec& r : table)
    if (r.id == id) return &r;
  return nullptr;
}

// Cursor moves of First, Last, Next, Previous over count items; false when the move gives nothing.
bool MoveCursor(uint32_t& cursor, uint32_t count, uint32_t mode) {
  if (count == 0) return false;
  if (mode & DXF_SEEK_FIRST) {
    cursor = 0;
  } else if (mode & DXF_SEEK_LAST) {
    cursor = count - 1;
  } else if (mode & DXF_SEEK_NEXT) {
    if (cursor + 1 >= count) return false;
    ++cursor;
  } else if (mode & DXF_SEEK_PREVIOUS) {
    if (cursor == 0) return false;
    --cursor;
  } else {
    return false;
  }
  // Previous does not compare with count, so this catches a cursor that still lies past the end.
  return cursor < count;
}

// Shared by the four table getters. A search by key leaves the cursor where it was, unlike
// DxfDrawingGetBlock, which moves its cursor to the match. With both key bits set, an entry
// matches on either the id or the name.
template <class Rec>
uint32_t GetEntry(HDXFDRAWING h, std::vector<Rec> DxfDrawingData::*table, int cursorIndex, uint32_t mode,
                  Rec& record) {
  DxfLockGuard lock(h);
  DxfDrawingData* d = lock.get();
  if (!d) return 0;
  std::vector<Rec>& t = d->*table;
  if (mode & (DXF_SEEK_BYNAME | DXF_SEEK_BYID)) {
    uint32_t found = 0;
    // The key is copied because a match overwrites record while the loop goes on to later entries.
    const Rec key = record;
    for (const Rec& r : t) {
      if (((mode & DXF_SEEK_BYID) && r.id == key.id) ||
          ((mode & DXF_SEEK_BYNAME) && DxfSameName(r.name, key.name))) {
        record = r;
        found = r.id;
      }
    }
    return found;
  }
  uint32_t& cursor = d->cursors[cursorIndex];
  if (!MoveCursor(cursor, static_cast<uint32_t>(t.size()), mode)) return 0;
  record = t[cursor];
  return record.id;
}

// Appends after the common checks (name free, room left); the id is the drawing's next.
template <class Rec>
uint32_t AppendEntry(DxfDrawingData& d, std::vector<Rec>& table, uint32_t capacity, const Rec& record) {
  if (FindByName(table, record.name) || table.size() >= capacity) return 0;
  Rec copy = record;
  DxfCopyString(copy.name, record.name, DXF_NAME_SIZE);
  // The id is taken from lastId, but the counter advances only after push_back, so a refused entry
  // uses up no id.
  copy.id = d.lastId + 1;
  table.push_back(std::move(copy));
  return ++d.lastId;
}

// ---- encoding of entity bodies ----

struct Encoder {
  // Borrowed, not owned; StoreEntity passes the drawing's scratch buffer, which has to outlive the
  // encoder.
  std::vector<unsigned char>& out;
  template <class T>
  void Put(const T& v) {
    // Raw bytes are copied, so a type with a std::string inside must not get here; this turns such
    // a mistake into a build error.
    static_assert(std::is_trivially_copyable_v<T>);
    const size_t at = out.size();
    out.resize(at + sizeof(T));
    std::memcpy(out.data() + at, &v, sizeof(T));
  }
  void PutString(const std::string& s, size_t size) {
    std::string cut;
    DxfCopyString(cut, s, size);
    // The length is in bytes, taken after the cut to size - 1 characters. "abc" becomes a
    // four-byte 3 followed by three bytes, with no terminator.
    Put(static_cast<uint32_t>(cut.size()));
    out.insert(out.end(), cut.begin(), cut.end());
  }
};

// Holds no end of data: the Get calls must repeat the Encoder's calls in the same order and with
// the same types, or every later field is read from the wrong place.
struct Decoder {
  const unsigned char* p;
  template <class T>
  void Get(T& v) {
    std::memcpy(&v, p, sizeof(T));
    p += sizeof(T);
  }
  void GetString(std::string& s) {
    uint32_t n = 0;
    Get(n);
    s.assign(reinterpret_cast<const char*>(p), n);
    p += n;
  }
};

// The strings of the kinds that have them travel apart from the fixed fields.
void EncodeBody(Encoder& e, const DxfText& b) {
  // The field order here is the storage format; a field added or moved must change in the matching
  // DecodeBody as well.
  e.Put(b.insertion), e.Put(b.height), e.Put(b.rotation), e.Put(b.widthFactor), e.Put(b.justification);
  e.Put(b.alignment), e.Put(b.styleId), e.PutString(b.text, DXF_TEXT_SIZE);
}
void DecodeBody(Decoder& r, DxfText& b) {
  r.Get(b.insertion), r.Get(b.height), r.Get(b.rotation), r.Get(b.widthFactor), r.Get(b.justification);
  r.Get(b.alignment), r.Get(b.styleId), r.GetString(b.text);
}
void EncodeBody(Encoder& e, const DxfInsert& b) {
  e.Put(b.insertion), e.Put(b.xScale), e.Put(b.yScale), e.Put(b.zScale), e.Put(b.rotation), e.Put(b.blockId);
  e.PutString(b.blockName, DXF_NAME_SIZE);
}
void DecodeBody(Decoder& r, DxfInsert& b) {
  r.Get(b.insertion), r.Get(b.xScale), r.Get(b.yScale), r.Get(b.zScale), r.Get(b.rotation), r.Get(b.blockId);
  r.GetString(b.blockName);
}
void EncodeBody(Encoder& e, const DxfDimension& b) {
  e.Put(b.textMid), e.Put(b.clonePoint), e.Put(b.def13), e.Put(b.def14), e.Put(b.def15), e.Put(b.def16);
  e.Put(b.rotation), e.Put(b.textRotation), e.Put(b.defPoint), e.Put(b.blockId), e.Put(b.dimStyleId);
  e.Put(b.dimType), e.Put(b.dimLineColour), e.Put(b.vars), e.Put(b.present);
  e.PutString(b.blockName, DXF_NAME_SIZE), e.PutString(b.dimStyleName, DXF_NAME_SIZE);
  e.PutString(b.text, DXF_DIMTEXT_SIZE);
  // The order of these five strings has to match the list in DecodeBody. Each is cut to the name
  // width, while the dimension text above has its own larger limit.
  for (const std::string* s : {&b.textSuffix, &b.altSuffix, &b.arrowBlock, &b.arrow1, &b.arrow2})
    e.PutString(*s, DXF_NAME_SIZE);
}
void DecodeBody(Decoder& r, DxfDimension& b) {
  r.Get(b.textMid), r.Get(b.clonePoint), r.Get(b.def13), r.Get(b.def14), r.Get(b.def15), r.Get(b.def16);
  r.Get(b.rotation), r.Get(b.textRotation), r.Get(b.defPoint), r.Get(b.blockId), r.Get(b.dimStyleId);
  r.Get(b.dimType), r.Get(b.dimLineColour), r.Get(b.vars), r.Get(b.present);
  r.GetString(b.blockName), r.GetString(b.dimStyleName), r.GetString(b.text);
  for (std::string* s : {&b.textSuffix, &b.altSuffix, &b.arrowBlock, &b.arrow1, &b.arrow2}) r.GetString(*s);
}
// Fallback for bodies without strings, stored as one block of bytes. The overloads above are
// preferred for their own types. For splines, polylines and leaders the array pointers are stored
// as addresses, so they must already point to the list's own copies.
template <class T>
void EncodeBody(Encoder& e, const T& b) {
  e.Put(b);
}
template <class T>
void DecodeBody(Decoder& r, T& b) {
  r.Get(b);
}

// Whether a body alternative fits a kind.
bool BodyFitsKind(uint16_t kind, const DxfEntBody& body) {
  switch (kind) {
    case DXF_ENT_LINE:
      return std::holds_alternative<DxfLine>(body);
    case DXF_ENT_POINT:
      return std::holds_alternative<DxfPointEnt>(body);
    case DXF_ENT_CIRCLE:
      return std::holds_alternative<DxfCircle>(body);
    case DXF_ENT_ELLIPSE:
      return std::holds_alternative<DxfEllipse>(body);
    case DXF_ENT_SPLINE:
      return std::holds_alternative<DxfSpline>(body);
    case DXF_ENT_TEXT:
    case DXF_ENT_MTEXT:
      return std::holds_alternative<DxfText>(body);
    case DXF_ENT_ARC:
      return std::holds_alternative<DxfArc>(body);
    case DXF_ENT_SOLID:
      return std::holds_alternative<DxfSolid>(body);
    case DXF_ENT_INSERT:
      return std::holds_alternative<DxfInsert>(body);
    case DXF_ENT_POLYLINE:
      return std::holds_alternative<DxfPolyline>(body);
    case DXF_ENT_DIMENSION:
      return std::holds_alternative<DxfDimension>(body);
    case DXF_ENT_LEADER:
      return std::holds_alternative<DxfLeader>(body);
    default:
      return false;
  }
}

// A copy of count items owned by the list; null for none.
template <class T>
const T* OwnArray(DxfEntList& list, const T* items, uint32_t count) {
  if (!items || count == 0) return nullptr;
  auto block = std::make_unique<unsigned char[]>(sizeof(T) * count);
  std::memcpy(block.get(), items, sizeof(T) * count);
  const T* p = reinterpret_cast<const T*>(block.get());
  // Only the owning pointer moves into the list; the block stays in place, so p remains valid as
  // list.arrays grows.
  list.arrays.push_back(std::move(block));
  return p;
}

unsigned char* At(const DxfEntList& list, uint64_t pos) {
  // Positions run on across chunks: with chunks of 65536 bytes, position 70000 is byte 4464 of
  // chunk 1. The position must lie in a chunk that exists, so callers compare it with used first.
  return list.chunks[pos / kDxfChunkSize].get() + pos % kDxfChunkSize;
}

// Appends header and encoded body; false when the record cannot be stored.
bool EntListAppend(DxfEntList& list, const DxfEntHeader& header, const std::vector<unsigned char>& body) {
  const size_t size = sizeof(RecordHead) + body.size();
  // Strings are limited in characters, and DxfCopyString does not count continuation bytes, so the
  // byte size still needs this check. A refusal here leaves the records and positions unchanged.
  if (size > kDxfChunkSize) return false;
  uint64_t at = list.used;
  // Also true for the first record, when there are no chunks yet. Example: with one chunk, used
  // 60000 and a record of 6000 bytes, 66000 exceeds 65536, so the record starts at 65536 and used
  // becomes 71536. The 5536 bytes left over in the first chunk stay unused.
  if (at + size > list.chunks.size() * kDxfChunkSize) {
    // A record never spans two chunks: the next one starts at the new chunk, and the record before it
    // points there.
    const uint64_t start = list.chunks.size() * kDxfChunkSize;
    list.chunks.push_back(std::make_unique<unsigned char[]>(kDxfChunkSize));
    if (list.count > 0) {
      RecordHead prev;
      std::memcpy(&prev, At(list, list.last), sizeof prev);
      // The previous record pointed just past itself, into the unused tail; without this change a
      // reader following next would decode the tail as a record.
      prev.next = start;
      std::memcpy(At(list, list.last), &prev, sizeof prev);
    }
    at = start;
  }
  // The next position is a forecast: it equals the new used, which is how readers recognise the
  // end of the list.
  RecordHead head{header, list.count ? list.last : 0, at + size};
  unsigned char* p = At(list, at);
  std::memcpy(p, &head, sizeof head);
  if (!body.empty()) std::memcpy(p + sizeof head, body.data(), body.size());
  list.last = at;
  list.used = at + size;
  ++list.count;
  return true;
}

// Reads the record at pos; its next position in *next.
void EntListRead(const DxfEntList& list, uint64_t pos, DxfEntHeader& header, DxfEntBody& body,
                 uint64_t* next) {
  RecordHead head;
  const unsigned char* p = At(list, pos);
  std::memcpy(&head, p, sizeof head);
  header = head.header;
  *next = head.next;
  Decoder r{p + sizeof head};
  switch (header.kind) {
    case DXF_ENT_LINE:
      DecodeBody(r, body.emplace<DxfLine>());
      break;
    case DXF_ENT_POINT:
      DecodeBody(r, body.emplace<DxfPointEnt>());
      break;
    case DXF_ENT_CIRCLE:
      DecodeBody(r, body.emplace<DxfCircle>());
      break;
    case DXF_ENT_ELLIPSE:
      DecodeBody(r, body.emplace<DxfEllipse>());
      break;
    case DXF_ENT_SPLINE:
      DecodeBody(r, body.emplace<DxfSpline>());
      break;
    case DXF_ENT_TEXT:
    case DXF_ENT_MTEXT:
      DecodeBody(r, body.emplace<DxfText>());
      break;
    case DXF_ENT_ARC:
      DecodeBody(r, body.emplace<DxfArc>());
      break;
    case DXF_ENT_SOLID:
      DecodeBody(r, body.emplace<DxfSolid>());
      break;
    case DXF_ENT_INSERT:
      DecodeBody(r, body.emplace<DxfInsert>());
      break;
    case DXF_ENT_POLYLINE:
      DecodeBody(r, body.emplace<DxfPolyline>());
      break;
    case DXF_ENT_DIMENSION:
      DecodeBody(r, body.emplace<DxfDimension>());
      break;
    case DXF_ENT_LEADER:
      DecodeBody(r, body.emplace<DxfLeader>());
      break;
    default:
      body.emplace<std::monostate>();
      break;
  }
}

// Stores one entity in a list: arrays are copied into the list's own blocks first.
bool StoreEntity(DxfDrawingData& d, DxfEntList& list, const DxfEntHeader& header, const DxfEntBody& body) {
  // Clearing keeps the capacity, so the buffer is reused from one entity to the next.
  d.scratch.clear();
  Encoder e{d.scratch};
  std::visit(
      [&](const auto& b) {
        using T = std::decay_t<decltype(b)>;
        if constexpr (std::is_same_v<T, DxfSpline>) {
          // Works on a copy so that the caller's body keeps its own pointers; only the stored
          // version refers to the list's arrays.
          DxfSpline s = b;
          s.control = OwnArray(list, b.control, b.nControl);
          s.fit = OwnArray(list, b.fit, b.nFit);
          s.knots = OwnArray(list, b.knots, b.nKnots);
          s.weights = OwnArray(list, b.weights, b.nWeights);
          // A count without an array would send readers through a null pointer, so a null control
          // with nControl 5 is stored as 0 points.
          if (!s.control) s.nControl = 0;
          if (!s.fit) s.nFit = 0;
          if (!s.knots) s.nKnots = 0;
          if (!s.weights) s.nWeights = 0;
          EncodeBody(e, s);
        } else if constexpr (std::is_same_v<T, DxfPolyline> || std::is_same_v<T, DxfLeader>) {
          T s = b;
          s.vertices = OwnArray(list, b.vertices, b.nVertices);
          if (!s.vertices) s.nVertices = 0;
          EncodeBody(e, s);
        } else if constexpr (!std::is_same_v<T, std::monostate>) {
          EncodeBody(e, b);
        }
      },
      body);
  return EntListAppend(list, header, d.scratch);
}

DxfEntList* ListOf(DxfDrawingData& d, const char* blockName) {
  // A null name selects the ENTITIES list; a name that matches no block gives null, not that list.
  if (!blockName) return &d.entities;
  DxfBlockEntry* b = DxfFindBlock(d, blockName);
  return b ? &b->entities : nullptr;
}

}  // namespace

// Linear search of the code table, giving for example 41 -> 1 and 140 -> 9. The result is an index
// into DxfDimVars::reals, so check for -1 before using it.
int DxfDimRealRow(int code) {
  for (int i = 0; i < DXF_DIM_REALS; ++i)
    if (kDxfDimRealCodes[i] == code) return i;
  return -1;
}

// Same search for DxfDimVars::ints: 170 -> 5, since five codes come before it.
int DxfDimIntRow(int code) {
  for (int i = 0; i < DXF_DIM_INTS; ++i)
    if (kDxfDimIntCodes[i] == code) return i;
  return -1;
}

// Size counts a terminator that is not stored, so size 4 keeps three characters: "añbcd" becomes
// "añb", which is four bytes. Size 0 leaves the target as it was, and size 1 empties it for
// ordinary text.
void DxfCopyString(std::string& target, std::string_view source, size_t size) {
  if (size == 0) return;
  size_t chars = 0, i = 0;
  for (; i < source.size(); ++i) {
    // Continuation bytes are taken along with their lead byte and not counted, so the cut never
    // falls inside a character.
    if ((static_cast<unsigned char>(source[i]) & 0xC0) == 0x80) continue;  // continuation byte
    if (chars == size - 1) break;
    ++chars;
  }
  target.assign(source.data(), i);
}

bool DxfSameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (FoldAscii(a[i]) != FoldAscii(b[i])) return false;
  return true;
}

DxfDrawingData* DxfLockHandle(HDXFDRAWING drawing) {
  if (!drawing) return nullptr;
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> guard(reg.mutex);
  auto it = reg.drawings.find(drawing.value);
  if (it == reg.drawings.end()) return nullptr;
  // A count rather than a held mutex, which lets an operation call another on the same drawing, as
  // DxfDrawingAddEntity does with DxfDrawingAddBlock. It holds off destruction but does not
  // serialise operations on the drawing.
  ++it->second->lockCount;
  return it->second.get();
}

int DxfUnlockHandle(HDXFDRAWING drawing) {
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> guard(reg.mutex);
  auto it = reg.drawings.find(drawing.value);
  // Each successful DxfLockHandle needs one unlock. The count stops at 0, and the answer is 1 even
  // for an unknown handle.
  if (it != reg.drawings.end() && it->second->lockCount > 0) --it->second->lockCount;
  return 1;
}

HDXFDRAWING DxfDrawingCreate() {
  auto d = std::make_unique<DxfDrawingData>();
  d->view.live = 1;
  // AppendEntry refuses entries beyond this capacity, so the vector never reallocates and pointers
  // from DxfFindLayer stay valid while layers are added.
  d->layers.reserve(DXF_MAX_LAYERS);
  d->blocks.reserve(DXF_MAX_BLOCKS);
  Registry& reg = TheRegistry();
  std::lock_guard<std::mutex> guard(reg.mutex);
  // Once the values run out no drawing is created and the null handle is returned; wrapping round
  // would give out values already used.
  if (reg.lastHandle == UINT32_MAX) return HDXFDRAWING{};
  // Incremented before use, so the first handle is 1 and 0 stays free to mean "no drawing".
  const uint32_t h = ++reg.lastHandle;
  reg.drawings.emplace(h, std::move(d));
  return HDXFDRAWING{h};
}

int DxfDrawingDestroy(HDXFDRAWING drawing) {
  // Declared outside the locked scope so that the drawing is freed after the registry mutex is
  // released, and other drawings need not wait for it.
  std::unique_ptr<DxfDrawingData> gone;
  {
    Registry& reg = TheRegistry();
    std::lock_guard<std::mutex> guard(reg.mutex);
    auto it = reg.drawings.find(drawing.value);
    // A drawing in use by an operation under way is not freed under it.
    if (it == reg.drawings.end() || it->second->lockCount > 0) return 0;
    gone = std::move(it->second);
    reg.drawings.erase(it);
  }
  gone->view.live = 0;
  return 1;
}

uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfLayerRec& record) {
  // The number is the table's slot in cursors; each table needs its own, or scanning one would
  // move the position in another.
  return GetEntry(drawing, &DxfDrawingData::layers, 0, mode, record);
}
uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfLtypeRec& record) {
  return GetEntry(drawing, &DxfDrawingData::ltypes, 1, mode, record);
}
uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfStyleRec& record) {
  return GetEntry(drawing, &DxfDrawingData::styles, 2, mode, record);
}
uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfDimStyleRec& record) {
  return GetEntry(drawing, &DxfDrawingData::dimStyles, 3, mode, record);
}

uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfLayerRec& record) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  // The linetype has to be in the drawing before the layer. An ltypeId of 0 is refused too,
  // because the lookup finds nothing for 0.
  if (!d || !DxfLtypeById(*d, record.ltypeId)) return 0;
  return AppendEntry(*d, d->layers, DXF_MAX_LAYERS, record);
}

uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfLtypeRec& record) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d) return 0;
  DxfLtypeRec copy = record;
  // AppendEntry cuts only the name, so other strings are cut here first.
  DxfCopyString(copy.description, record.description, DXF_NAME_SIZE);
  return AppendEntry(*d, d->ltypes, DXF_MAX_LTYPES, copy);
}

uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfStyleRec& record) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d) return 0;
  DxfStyleRec copy = record;
  DxfCopyString(copy.fontFile, record.fontFile, DXF_NAME_SIZE);
  return AppendEntry(*d, d->styles, DXF_MAX_STYLES, copy);
}

uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfDimStyleRec& record) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  // The text style must already exist; id 0 is refused.
  if (!d || !DxfStyleById(*d, record.textStyleId)) return 0;
  DxfDimStyleRec copy = record;
  for (std::string* s : {&copy.textSuffix, &copy.altSuffix, &copy.arrowBlock, &copy.arrow1, &copy.arrow2})
    DxfCopyString(*s, std::string(*s), DXF_NAME_SIZE);
  return AppendEntry(*d, d->dimStyles, DXF_MAX_DIMSTYLES, copy);
}

uint32_t DxfDrawingGetBlock(HDXFDRAWING drawing, uint32_t mode, DxfBlockRec& record) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d || d->blocks.empty()) return 0;
  const uint32_t count = static_cast<uint32_t>(d->blocks.size());
  if (mode & (DXF_SEEK_BYNAME | DXF_SEEK_BYID)) {
    uint32_t i = 0;
    for (; i < count; ++i) {
      const DxfBlockRec& b = d->blocks[i]->rec;
      if (((mode & DXF_SEEK_BYNAME) && DxfSameName(b.name, record.name)) ||
          ((mode & DXF_SEEK_BYID) && b.id == record.id))
        break;
    }
    if (i == count) return 0;
    // The first match becomes the cursor, so Next continues from the block found. A failed search
    // leaves both cursor and record alone.
    d->blockCursor = i;
  } else if (!MoveCursor(d->blockCursor, count, mode)) {
    return 0;
  }
  record = d->blocks[d->blockCursor]->rec;
  return record.id;
}

uint32_t DxfDrawingAddBlock(HDXFDRAWING drawing, const DxfBlockRec& record) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d || d->blocks.size() >= DXF_MAX_BLOCKS || DxfFindBlock(*d, record.name)) return 0;
  // Each block has its own allocation, so a DxfBlockEntry pointer and the entity list inside it
  // stay valid when further blocks are added.
  auto entry = std::make_unique<DxfBlockEntry>();
  entry->rec = record;
  DxfCopyString(entry->rec.name, record.name, DXF_NAME_SIZE);
  DxfCopyString(entry->rec.name2, record.name2, DXF_NAME_SIZE);
  entry->rec.id = d->lastId + 1;
  d->blocks.push_back(std::move(entry));
  return ++d->lastId;
}

uint32_t DxfDrawingAddEntity(HDXFDRAWING drawing, uint32_t blockId, DxfEntHeader& header,
                             const DxfEntBody& body) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d || !BodyFitsKind(header.kind, body)) return 0;
  DxfEntList* list = &d->entities;
  if (blockId != 0) {
    DxfBlockEntry* b = DxfBlockById(*d, blockId);
    if (!b) return 0;
    list = &b->entities;
  }
  // Set before storing because the id is written into the record. The counter moves only on
  // success, but the caller's header is changed even when 0 is returned.
  header.id = d->lastId + 1;
  header.reserved = 0;
  const DxfDimension* dim = std::get_if<DxfDimension>(&body);
  // Applies to a dimension that has no block yet and whose style is in the drawing; others are
  // stored with their block id unchanged.
  if (dim && dim->blockId == 0 && DxfDimStyleById(*d, dim->dimStyleId)) {
    // The dimension's own anonymous block "*D<n>"; it stays even when the record cannot be stored.
    DxfBlockRec rec;
    rec.name = "*D" + std::to_string(d->lastDimBlock + 1);
    rec.flags = 1;
    rec.layerId = header.layerId;
    const uint32_t id = DxfDrawingAddBlock(drawing, rec);
    if (id) {
      ++d->lastDimBlock;
      DxfDimension withBlock = *dim;
      withBlock.blockId = id;
      // Adding the block used an id, so the entity's must be taken again: with lastId 20 the block
      // gets 21 and the dimension 22.
      header.id = d->lastId + 1;
      if (!StoreEntity(*d, *list, header, withBlock)) return 0;
      return ++d->lastId;
    }
  }
  // Also reached by a dimension whose block was refused, for example because the block table is
  // full; it is stored with block id 0.
  if (!StoreEntity(*d, *list, header, body)) return 0;
  return ++d->lastId;
}

uint32_t DxfDrawingGetEntity(HDXFDRAWING drawing, const char* blockName, DxfEntHeader& header,
                             DxfEntBody& body, uint32_t mode) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d) return 0;
  DxfEntList* list = ListOf(*d, blockName);
  if (!list || list->count == 0) return 0;
  uint64_t next = 0;
  if (mode & DXF_SEEK_BYID) {
    // Each record read overwrites header, so the key is saved first. When nothing matches, header
    // and body are left holding the last record read.
    const uint32_t key = header.id;
    uint64_t pos = 0;
    while (pos < list->used) {
      const uint64_t at = pos;
      EntListRead(*list, at, header, body, &pos);
      if (header.id == key) {
        // The entity cursor holds the position of the record to read next, not the current one as
        // in the tables, so Next after a match gives the entity behind it.
        list->cursor = pos;
        return header.id;
      }
    }
    return 0;
  }
  if (mode & DXF_SEEK_FIRST) {
    EntListRead(*list, 0, header, body, &next);
    list->cursor = next;
    return header.id;
  }
  if (mode & DXF_SEEK_LAST) {
    EntListRead(*list, list->last, header, body, &next);
    // Puts the cursor at the end, so a Next straight after Last returns 0.
    list->cursor = list->used;
    return header.id;
  }
  // Previous is refused even when combined with Next.
  if ((mode & DXF_SEEK_PREVIOUS) || !(mode & DXF_SEEK_NEXT)) return 0;
  if (list->cursor >= list->used) return 0;
  EntListRead(*list, list->cursor, header, body, &next);
  list->cursor = next;
  return header.id;
}

// Start with *pos at 0 and call until false. The position belongs to the caller and the list's
// cursor is not touched, so a walk does not disturb DxfDrawingGetEntity.
bool DxfEntListWalk(const DxfEntList& list, uint64_t* pos, DxfEntHeader& header, DxfEntBody& body) {
  if (list.count == 0 || *pos >= list.used) return false;
  EntListRead(list, *pos, header, body, pos);
  return true;
}

double DxfDrawingGetLtScale(HDXFDRAWING drawing) {
  DxfLockGuard lock(drawing);
  return lock.get() ? lock.get()->ltScale : 0;
}

double DxfDrawingGetArrowSize(HDXFDRAWING drawing) {
  DxfLockGuard lock(drawing);
  return lock.get() ? lock.get()->arrowSize : 0;
}

uint32_t DxfDrawingGetLastId(HDXFDRAWING drawing) {
  DxfLockGuard lock(drawing);
  return lock.get() ? lock.get()->lastId : 0;
}

uint32_t DxfDrawingGetLastDimBlock(HDXFDRAWING drawing) {
  DxfLockGuard lock(drawing);
  return lock.get() ? lock.get()->lastDimBlock : 0;
}

void DxfLoadLosses::AddKind(std::string_view name) {
  // Counts every call, including repeats of a name already listed.
  ++kinds;
  constexpr long kNamesShown = 6;
  // Separators are put round both sides so that only whole names match; otherwise "RAY" would be
  // found inside "XRAY".
  if ((", " + kindNames + ", ").find(", " + std::string(name) + ", ") != std::string::npos) return;
  // There is one comma fewer than names, so a list with five commas already has six and takes no
  // more.
  if (!kindNames.empty() && std::count(kindNames.begin(), kindNames.end(), ',') + 1 >= kNamesShown) return;
  if (!kindNames.empty()) kindNames += ", ";
  kindNames += name;
}

DxfLoadLosses DxfDrawingGetLosses(HDXFDRAWING drawing) {
  DxfLockGuard lock(drawing);
  return lock.get() ? lock.get()->losses : DxfLoadLosses{};
}

int DxfDrawingGetView(HDXFDRAWING drawing, DxfView& view) {
  DxfLockGuard lock(drawing);
  if (!lock.get()) return 0;
  view = lock.get()->view;
  return 1;
}

int DxfDrawingSetView(HDXFDRAWING drawing, const DxfView& view) {
  DxfLockGuard lock(drawing);
  DxfDrawingData* d = lock.get();
  if (!d) return 0;
  // Replaces every field, live included, so a caller changing one value should start from
  // DxfDrawingGetView.
  d->view = view;
  DxfView& v = d->view;
  // Computed from the stored copy, so a farX passed in is ignored. Example: left 0, right 800, 4
  // pixels per unit, zoom 2 and origin 10 give 800 / 4 / 2 + 10 = 110.
  v.farX = (v.right - v.left) / v.pixelsPerUnit / v.zoom + v.originX;
  v.farY = (v.bottom - v.top) / v.pixelsPerUnit / v.zoom + v.originY;
  return 1;
}

DxfLayerRec* DxfFindLayer(DxfDrawingData& d, std::string_view name) { return FindByName(d.layers, name); }
// These pointers lead into a vector that DxfDrawingCreate does not reserve, so do not keep them
// across an append to the same table.
DxfLtypeRec* DxfFindLtype(DxfDrawingData& d, std::string_view name) { return FindByName(d.ltypes, name); }
DxfStyleRec* DxfFindStyle(DxfDrawingData& d, std::string_view name) { return FindByName(d.styles, name); }
DxfDimStyleRec* DxfFindDimStyle(DxfDrawingData& d, std::string_view name) {
  return FindByName(d.dimStyles, name);
}

DxfBlockEntry* DxfFindBlock(DxfDrawingData& d, std::string_view name) {
  for (auto& b : d.blocks)
    if (DxfSameName(b->rec.name, name)) return b.get();
  return nullptr;
}

const DxfLayerRec* DxfLayerById(const DxfDrawingData& d, uint32_t id) { return FindById(d.layers, id); }
const DxfLtypeRec* DxfLtypeById(const DxfDrawingData& d, uint32_t id) { return FindById(d.ltypes, id); }
const DxfStyleRec* DxfStyleById(const DxfDrawingData& d, uint32_t id) { return FindById(d.styles, id); }
const DxfDimStyleRec* DxfDimStyleById(const DxfDrawingData& d, uint32_t id) {
  return FindById(d.dimStyles, id);
}

DxfBlockEntry* DxfBlockById(DxfDrawingData& d, uint32_t id) {
  // Block id 0 means the ENTITIES list in DxfDrawingAddEntity and is never a block.
  if (id == 0) return nullptr;
  for (auto& b : d.blocks)
    if (b->rec.id == id) return b.get();
  return nullptr;
}

// Adds a layer without the linetype check of DxfDrawingAddTableEntry, so it works with ltypeId
// left at 0. It takes the drawing itself and no lock, so the caller must already hold one. Returns
// 0 when the name is taken or the table is full.
uint32_t DxfAddLayerDirect(DxfDrawingData& d, std::string_view name) {
  DxfLayerRec rec;
  DxfCopyString(rec.name, name, DXF_NAME_SIZE);
  rec.colour = 7;
  rec.on = 1;
  return AppendEntry(d, d.layers, DXF_MAX_LAYERS, rec);
}
