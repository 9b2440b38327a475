// DXF group-code layer: group codes and values in ASCII and binary form, entity templates and their
// value blocks, and scanning a file for a group.
#pragma once

#include <cstdint>

struct DxfStream;

// Group code standing for the absence of a group (end of file or a read error).
constexpr int32_t DXF_NO_GROUP = -1001;

// Control words of the templates.
constexpr int32_t DXF_TPL_END = -1002;
constexpr int32_t DXF_TPL_CHILDREN = -1003;       // pointer slot: the entity's list of children
constexpr int32_t DXF_TPL_OPTIONAL = -1006;       // zero defaults, omitted by a writer when empty
constexpr int32_t DXF_TPL_ONE = -1007;            // defaults of one
constexpr int32_t DXF_TPL_REQUIRED = -1008;       // zero defaults, always written
constexpr int32_t DXF_TPL_ZERO_NAME = -1009;      // a writer writes "0" for an empty string
constexpr int32_t DXF_TPL_STANDARD_NAME = -1010;  // a writer writes "STANDARD" for an empty string
constexpr int32_t DXF_TPL_CHILD_POS = -1011;      // 8-byte file position of the children
constexpr int32_t DXF_TPL_MINUS_ONE = -1014;      // defaults of minus one
constexpr int32_t DXF_TPL_REPEATABLE = -1015;     // header: count, then the codes that may repeat
constexpr int32_t DXF_TPL_STRING_LIST = -1016;  // pointer slot: a GkList of the strings of the codes after it
constexpr int32_t DXF_TPL_GAP = -1017;          // 4 bytes left untouched
constexpr int32_t DXF_TPL_HANDLE = -1018;       // a writer writes handles (codes 5, 1005)

// Value classes of group codes.
constexpr int DXF_CLASS_UNKNOWN = 0;
constexpr int DXF_CLASS_STRING = 1;
constexpr int DXF_CLASS_REAL = 2;
constexpr int DXF_CLASS_INT = 3;

// Size of the read buffer of string values: 511 bytes and the terminator.
constexpr int DXF_STRING_BUFFER = 512;

// The value class of a group code; negative codes are unknown.
int DxfValueClass(int32_t code);

// ---- Reading. All return false (or DXF_NO_GROUP for codes) on end of file, a read error or a malformed
// value; the file position is then unspecified. Strings are kept as the bytes read (Windows-1252 in
// files of the program), without conversion.

// The next group code: ASCII a line holding a decimal integer 0..65535 between blanks; binary one byte
// (255 escapes a 16-bit code) or a 16-bit code, as the stream's first group showed.
int32_t DxfStreamReadGroupCode(DxfStream* stream);
// A string value into buffer (DXF_STRING_BUFFER bytes; a local scratch buffer when null). ASCII: the line
// up to its first CR, LF or NUL, longer lines keeping their first 511 bytes; binary: the bytes up to NUL,
// false for more than 511 of them.
bool DxfStreamReadString(DxfStream* stream, char* buffer);
// An integer value into a 32-bit slot (optional): ASCII a decimal integer, binary a signed 16-bit value.
bool DxfStreamReadInt16(DxfStream* stream, void* slot);
// A real value into an 8-byte slot (optional): ASCII a decimal number, binary a little-endian double;
// values that are not finite are refused.
bool DxfStreamReadReal(DxfStream* stream, void* slot);
// The value of a group into its slot by the code's class; without a slot, or for an unknown class,
// DxfStreamSkipValue. A string longer than its slot keeps what fits (slot size - 1 bytes).
bool DxfStreamReadValue(DxfStream* stream, int32_t code, void* slot);
// Reads and drops the value. Binary values of every code are read with their width in the file.
bool DxfStreamSkipValue(DxfStream* stream, int32_t code);
// Reads one entity's groups into its value block laid out by the template; the flags (optional) tell
// whether groups 6 and 62 were read. Result: 0 or 9 (that group follows, unread), 1001 (extended data
// follows, the file stands before its 1001 group) or DXF_NO_GROUP (end of file or error).
int32_t DxfStreamReadValues(DxfStream* stream, void* block, const int32_t* tmpl, bool* linetypeGiven,
                            bool* colourGiven);

// ---- Writing, ASCII or binary by the stream's form; false when the file refuses the write.

// ASCII: the code right-aligned in three columns; binary: one byte, or 255 and a 16-bit code from 255 on.
bool DxfStreamWriteGroupCode(DxfStream* stream, int32_t code);
// ASCII: the text and a newline; binary: its bytes and a NUL (texts over 511 bytes fail).
bool DxfStreamWriteString(DxfStream* stream, const char* text);
// Nothing (true) for a null text; else the code, then the text.
bool DxfStreamWriteGroup(DxfStream* stream, int32_t code, const char* text);
// Handles (5, 1005) only under DXF_TPL_HANDLE; an empty text as is under DXF_TPL_REQUIRED, "0" under
// DXF_TPL_ZERO_NAME, "STANDARD" under DXF_TPL_STANDARD_NAME, else not at all.
bool DxfStreamWriteGroupDefault(DxfStream* stream, int32_t code, int32_t control, const char* text);

// ---- Templates and value blocks.

// Slot size of a code or control word: 512 for codes 1 and 1004, 32 other strings, 8 reals, 4 integers;
// control words: -1011 8, -1017 4, -1003 and -1016 a pointer; 0 for the rest.
uint32_t DxfValueSize(int32_t word);
// Size of a template's value block (the repeatable-code header skipped, codes under a string list left out).
uint32_t DxfValuesSize(const int32_t* tmpl);
// Byte offset of the first slot of code in the block, or -1 when the code has none.
int32_t DxfValueOffset(const int32_t* tmpl, int32_t code);
// Fills every slot with its default (zero, one or minus one by the control words; code 62 gets 15).
void DxfValuesDefault(void* block, const int32_t* tmpl);
// A new zeroed block of DxfValuesSize bytes on the kernel heap, filled with the defaults; null on failure.
void* DxfValuesAlloc(const int32_t* tmpl);
// Frees the string lists held by the block's list slots (null afterwards); the block stays.
void DxfValuesFreeLists(void* block, const int32_t* tmpl);
// DxfValuesFreeLists, then the block. Null ignored.
void DxfValuesRelease(void* block, const int32_t* tmpl);

// ---- Scanning.

// Reads groups until one with the code (and, when value is given, that string value); true then, with the
// file before the value when no value is wanted and the code is a string code, else after it. position
// (optional) gets the position before each group read. A group 0 or 9 of value "EOF", or a failed read,
// ends the search: false, the file back where it started.
bool DxfStreamFindGroup(DxfStream* stream, int32_t code, const char* value, int64_t* position);
// The same search for a group (code2, value2) directly after a group (code1, value1); the file is left after
// the second group's value, position (optional) before the first group.
bool DxfStreamFindPair(DxfStream* stream, int32_t code1, const char* value1, int32_t code2,
                       const char* value2, int64_t* position);
