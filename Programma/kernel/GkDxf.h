// The kernel's DXF reader: the file handle, entity records, filters and the conversion of entities into
// kernel edges. ASCII and binary DXF are read; the write side lays out sections only.
#pragma once

#include <cstdint>
#include <cstdio>

struct GkEdge;
struct GkList;

// Mode bits of a handle.
constexpr uint32_t DXF_ASCII = 1;
constexpr uint32_t DXF_BINARY = 2;
constexpr uint32_t DXF_READ = 4;
constexpr uint32_t DXF_WRITE = 8;

// Sections in file order; their flag bits are 1 << index (position known, or begun), and 16 << index (ended).
constexpr int DXF_SECTION_HEADER = 0;
constexpr int DXF_SECTION_TABLES = 1;
constexpr int DXF_SECTION_BLOCKS = 2;
constexpr int DXF_SECTION_ENTITIES = 3;

// Entity type bits.
constexpr uint32_t DXF_POINT = 1;
constexpr uint32_t DXF_VERTEX = 2;
constexpr uint32_t DXF_LINE = 4;
constexpr uint32_t DXF_CIRCLE = 8;
constexpr uint32_t DXF_ARC = 16;
constexpr uint32_t DXF_TRACE = 32;
constexpr uint32_t DXF_SOLID = 64;
constexpr uint32_t DXF_POLYLINE = 128;
constexpr uint32_t DXF_3DLINE = 256;
constexpr uint32_t DXF_3DFACE = 512;
constexpr uint32_t DXF_TEXT = 1024;
constexpr uint32_t DXF_SHAPE = 2048;
constexpr uint32_t DXF_INSERT = 4096;
constexpr uint32_t DXF_ATTDEF = 8192;
constexpr uint32_t DXF_ATTRIB = 16384;
constexpr uint32_t DXF_DIMENSION = 32768;
constexpr uint32_t DXF_VIEWPORT = 65536;

// Mask of the default filter of DxfStreamNextGeometry: LINE, CIRCLE, ARC, TRACE, SOLID, POLYLINE, 3DLINE,
// 3DFACE.
constexpr uint32_t DXF_GEOMETRY_MASK = 1020;
// Filter colour that matches every colour.
constexpr int32_t DXF_ANY_COLOUR = 15;

// The handle of one open file.
struct DxfStream {
  std::FILE* file;
  uint32_t mode;
  // DXF version whose templates apply: always 11.
  int32_t version;
  // Where HEADER, TABLES, BLOCKS and ENTITIES start (after their name group), valid once flagged.
  int64_t sections[4];
  // DxfBlockEntry records, built on the first request for a named block.
  GkList* blocks;
  uint32_t sectionFlags;
  // Layer of the entity last returned by DxfStreamNextEntity (Windows-1252 bytes as read).
  char layer[32];
  // Applications whose extended data would be read: always empty.
  GkList* applications;
  // Binary group codes: 1 (one byte, 255 escapes a 16-bit code) or 2 (16-bit codes).
  int32_t codeWidth;
  // Where the first group starts: 22 in binary files (after the sentinel), else 0.
  int64_t dataStart;
  // Set when the last entity loop ended on a truncated or malformed file rather than at its end group.
  int32_t failed;
  // Set while the entity loop reads the ENTITIES section: its end goes on to a further ENTITIES section.
  int32_t inEntities;
};

// A block of the BLOCKS section: its name (any length) and the file position after its "BLOCK" group.
struct DxfBlockEntry {
  char* name;
  int64_t position;
};

// One entity record on the kernel heap; its value block follows the record in the same allocation,
// laid out by the type's template.
struct DxfEntity {
  int32_t reserved[2];
  uint32_t type;
  // 1 when no group 6 (linetype), resp. no group 62 (colour), was read.
  int32_t linetypeByDefault;
  int32_t colourByDefault;
  // Extended-data records: always empty.
  GkList* xdata;
  unsigned char* values;
};

struct DxfFilter {
  uint32_t mask;
  // Empty matches every layer.
  char layer[36];
  // DXF_ANY_COLOUR matches every colour.
  int32_t colour;
  GkList* applications;
  int32_t keepExtendedData;
};

// ---- Handle.

// Read (DXF_READ): binary when the first 22 bytes are the binary sentinel, else ASCII from the first byte.
// Write (DXF_WRITE with DXF_ASCII or DXF_BINARY; binary writes the sentinel). Null when the file cannot be
// opened, memory runs out or the mode asks for neither.
DxfStream* DxfStreamOpen(const char* path, uint32_t mode);
// Writing: the missing section groups and 0 "EOF" first (false, nothing closed, when a write fails).
// Then closes the file and frees the handle; true when the file closed without error. Null: true.
bool DxfStreamClose(DxfStream* stream);
// 0: DxfStreamGotoBlock(name), or DxfStreamGotoEntities without a name; 1: BLOCKS; 2: TABLES, then the
// groups (2, name) and 70; 3: the file position offset; 4: HEADER. False for any other operation.
bool DxfStreamFindSections(DxfStream* stream, const char* name, int operation, int32_t offset);
// Position the file just after the section's name group; false, position unchanged, when there is none.
bool DxfStreamGotoHeader(DxfStream* stream);
bool DxfStreamGotoTables(DxfStream* stream);
bool DxfStreamGotoBlocks(DxfStream* stream);
bool DxfStreamGotoEntities(DxfStream* stream);
// Positions the file after the "BLOCK" group of the block named exactly so; false when there is none.
bool DxfStreamGotoBlock(DxfStream* stream, const char* name);

// ---- Entities.

// The next entity of the section or block that passes the filter (optional), or null at its end.
// A null that ends on a truncated or malformed file, or on exhausted memory, also sets stream->failed.
DxfEntity* DxfStreamNextEntity(DxfStream* stream, const DxfFilter* filter);
// A new record of the type with its template's defaults (POLYLINE: group 66 set to 1); null for type 0,
// an unknown type or exhausted memory. The stream is optional.
DxfEntity* DxfEntityNew(uint32_t type, const DxfStream* stream);
// Frees its vertex, attribute and string lists, its extended data and the record. Null ignored.
void DxfEntityFree(void* entity);
// The type bit of an entity name, 0 for any other.
uint32_t DxfEntityTypeFromName(const char* name);
// The template of the type (version 11 only); null for unknown types.
const int32_t* DxfEntityTemplate(uint32_t type, int32_t version);
// The layer name (group 8) as read.
const char* DxfEntityLayer(const DxfEntity* entity);
// The colour number (group 62), or -1 when the entity had none.
int32_t DxfEntityColor(const DxfEntity* entity);
// True without a filter; else the type bit is in the mask, the layer matches and the colour matches.
bool DxfEntityMatches(const DxfEntity* entity, const DxfFilter* filter);
// Slot access by group code (the first slot of the code); 0, 0.0 or "" when the template has none.
int32_t DxfEntityInt(const DxfEntity* entity, int32_t code);
double DxfEntityReal(const DxfEntity* entity, int32_t code);
const char* DxfEntityString(const DxfEntity* entity, int32_t code);
// The entity's child records (POLYLINE: VERTEX, INSERT: ATTRIB); null when none.
GkList* DxfEntityChildren(const DxfEntity* entity);

// ---- Conversion to edges.

// A new edge for LINE, CIRCLE, ARC, POLYLINE, 3DFACE, SOLID and TRACE; null for every other type and for
// a polyface mesh (POLYLINE flag 64). z is dropped. ARC, CIRCLE and 2D POLYLINE points lie in the entity's
// object coordinate system: with the extrusion direction (0, 0, -1) x is mirrored and arcs and bulges turn
// their sense; other extrusion directions are ignored.
GkEdge* DxfEntityToGeometry(const DxfEntity* entity);
// The next entity that gives an edge (default filter: DXF_GEOMETRY_MASK, every layer and colour), or null.
GkEdge* DxfStreamNextGeometry(DxfStream* stream, const DxfFilter* filter);
// Appends every edge of DxfStreamNextGeometry to list (a new list when null) and returns it. Null when no
// list can be made, an edge cannot be appended or the read failed (stream->failed); a list made here is
// then freed with its edges, a given list keeps the edges appended so far.
GkList* DxfStreamReadGeometry(DxfStream* stream, const DxfFilter* filter, GkList* list);
// Opens the file, goes to the named block or (no or empty name) to ENTITIES, DxfStreamReadGeometry, closes
// the file; the edges of every ENTITIES section when the file holds several. A drawing that reaches its end
// group without an ENTITIES section gives the list unchanged (a new empty one when none was given). Null when
// the file cannot be opened, the block is missing, the file ends without its end group or the read fails.
GkList* DxfReadFileEntities(const char* path, const char* block, const DxfFilter* filter, GkList* list);

// ---- Filters, on the kernel heap (release with GkFree).

DxfFilter* DxfFilterNew(uint32_t mask, const char* layer, int32_t colour);
// Null or empty for every layer; longer names keep their first 35 bytes.
void DxfFilterSetLayer(DxfFilter* filter, const char* layer);

// ---- Write side: section structure only. False when the section state does not allow the step.

bool DxfStreamBeginHeader(DxfStream* stream);
bool DxfStreamEndHeader(DxfStream* stream);
bool DxfStreamBeginTables(DxfStream* stream);
bool DxfStreamEndTables(DxfStream* stream);
bool DxfStreamBeginBlocks(DxfStream* stream);
bool DxfStreamEndBlocks(DxfStream* stream);
bool DxfStreamBeginEntities(DxfStream* stream);
bool DxfStreamEndEntities(DxfStream* stream);
