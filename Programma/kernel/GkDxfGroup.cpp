// DXF group codes and values in ASCII and binary form, and scanning a file for a group.
#include "kernel/GkDxfGroup.h"

#include <charconv>
#include <cmath>
#include <cstring>

#include "kernel/GkDxf.h"

namespace {

bool IsBinary(const DxfStream* s) { return (s->mode & DXF_BINARY) != 0; }

// How a binary file stores the value of a code, whatever class the templates give it.
enum class BinaryForm { String, Byte, Int16, Int32, Int64, Real, Chunk };

bool In(int32_t c, int32_t lo, int32_t hi) { return c >= lo && c <= hi; }

BinaryForm BinaryFormOf(int32_t c) {
  if (In(c, 310, 319) || c == 1004) return BinaryForm::Chunk;
  if (In(c, 10, 59) || In(c, 110, 149) || In(c, 210, 239) || In(c, 460, 469) || In(c, 1010, 1059))
    return BinaryForm::Real;
  if (In(c, 60, 79) || In(c, 170, 179) || In(c, 270, 289) || In(c, 370, 389) || In(c, 400, 409) ||
      In(c, 1060, 1070) || In(c, 1072, 1079))
    return BinaryForm::Int16;
  if (In(c, 90, 99) || In(c, 420, 429) || In(c, 440, 459) || c == 1071) return BinaryForm::Int32;
  if (In(c, 160, 169)) return BinaryForm::Int64;
  if (In(c, 290, 299)) return BinaryForm::Byte;
  return BinaryForm::String;
}

// One ASCII line: its bytes before the first CR, LF or NUL, at most 511 of them; the rest of the line is
// consumed. False at the end of the file before any byte, or on a read error.
bool ReadLine(std::FILE* f, char* buffer) {
  int c = std::getc(f);
  if (c == EOF) return false;
  int n = 0;
  bool cut = false;
  while (c != EOF && c != '\n') {
    if (c == '\r' || c == '\0') cut = true;
    if (!cut && n < DXF_STRING_BUFFER - 1) buffer[n++] = static_cast<char>(c);
    c = std::getc(f);
  }
  buffer[n] = '\0';
  return !std::ferror(f);
}

// The bytes up to a NUL; false when the file ends first or more than 511 bytes come before it: a value
// cut to the buffer would leave the record changed without a word.
bool ReadNulTerminated(std::FILE* f, char* buffer) {
  int n = 0;
  for (;;) {
    const int c = std::getc(f);
    if (c == EOF) return false;
    if (c == '\0') break;
    if (n >= DXF_STRING_BUFFER - 1) return false;
    buffer[n++] = static_cast<char>(c);
  }
  buffer[n] = '\0';
  return true;
}

bool ReadBytes(std::FILE* f, unsigned char* out, size_t n) { return std::fread(out, 1, n, f) == n; }

bool SkipBytes(std::FILE* f, size_t n) {
  unsigned char scratch[256];
  while (n > 0) {
    const size_t k = n < sizeof scratch ? n : sizeof scratch;
    if (!ReadBytes(f, scratch, k)) return false;
    n -= k;
  }
  return true;
}

uint64_t LittleEndian(const unsigned char* b, int n) {
  uint64_t v = 0;
  for (int i = n - 1; i >= 0; --i) v = (v << 8) | b[i];
  return v;
}

// The text between blanks (spaces, tabs), a leading '+' dropped.
void Trim(const char* s, const char** first, const char** last) {
  const char* a = s;
  const char* b = s + std::strlen(s);
  while (a < b && (*a == ' ' || *a == '\t')) ++a;
  while (b > a && (b[-1] == ' ' || b[-1] == '\t')) --b;
  if (a < b && *a == '+') ++a;
  *first = a;
  *last = b;
}

bool ParseReal(const char* s, double* out) {
  const char *a, *b;
  Trim(s, &a, &b);
  double v = 0.0;
  const auto r = std::from_chars(a, b, v, std::chars_format::general);
  if (a == b || r.ec != std::errc() || r.ptr != b || !std::isfinite(v)) return false;
  *out = v;
  return true;
}

// A decimal integer in [lo, hi]; an integral real (as some writers put for integers) is taken too.
bool ParseInt(const char* s, int64_t lo, int64_t hi, int64_t* out) {
  const char *a, *b;
  Trim(s, &a, &b);
  int64_t v = 0;
  const auto r = std::from_chars(a, b, v);
  if (a == b) return false;
  if (r.ec != std::errc() || r.ptr != b) {
    double d = 0.0;
    if (!ParseReal(s, &d) || d != std::trunc(d) || d < static_cast<double>(lo) || d > static_cast<double>(hi))
      return false;
    v = static_cast<int64_t>(d);
  }
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

void StoreInt(void* slot, int32_t v) {
  if (slot) std::memcpy(slot, &v, sizeof v);
}

// A binary integer of 2 or 4 bytes, signed.
bool ReadBinaryInt(std::FILE* f, int bytes, int32_t* out) {
  unsigned char b[4];
  if (!ReadBytes(f, b, bytes)) return false;
  const uint64_t u = LittleEndian(b, bytes);
  *out = bytes == 2 ? static_cast<int32_t>(static_cast<int16_t>(u))
                    : static_cast<int32_t>(static_cast<uint32_t>(u));
  return true;
}

// Reads a value as text for comparison: strings as such, anything in ASCII as its line. False, with the
// value skipped, when the binary value is not a string (text then empty); a failed read sets *ok false.
bool ReadComparable(DxfStream* s, int32_t code, char* buffer, bool* ok) {
  buffer[0] = '\0';
  if (IsBinary(s) && BinaryFormOf(code) != BinaryForm::String) {
    *ok = DxfStreamSkipValue(s, code);
    return false;
  }
  *ok = DxfStreamReadString(s, buffer);
  return *ok;
}

// True when a search that finds the code without wanting a value stops before the value: string codes.
bool StopsBeforeValue(const DxfStream* s, int32_t code) {
  return IsBinary(s) ? BinaryFormOf(code) == BinaryForm::String : DxfValueClass(code) == DXF_CLASS_STRING;
}

int64_t Tell(DxfStream* s) { return static_cast<int64_t>(std::ftell(s->file)); }

bool Seek(DxfStream* s, int64_t pos) {
  return pos >= 0 && std::fseek(s->file, static_cast<long>(pos), SEEK_SET) == 0;
}

}  // namespace

int DxfValueClass(int32_t code) {
  if (In(code, 0, 9) || code == 999 || In(code, 1000, 1009)) return DXF_CLASS_STRING;
  if (In(code, 10, 59) || In(code, 210, 239) || In(code, 1010, 1059)) return DXF_CLASS_REAL;
  if (In(code, 60, 79) || In(code, 1060, 1079)) return DXF_CLASS_INT;
  return DXF_CLASS_UNKNOWN;
}

int32_t DxfStreamReadGroupCode(DxfStream* stream) {
  std::FILE* f = stream->file;
  if (!IsBinary(stream)) {
    char line[DXF_STRING_BUFFER];
    int64_t code = 0;
    if (!ReadLine(f, line)) return DXF_NO_GROUP;
    // A code line that is not a number means the file is out of step: an error, not a group 0.
    if (!ParseInt(line, 0, 65535, &code)) return DXF_NO_GROUP;
    return static_cast<int32_t>(code);
  }
  unsigned char b[2];
  if (stream->codeWidth == 2)
    return ReadBytes(f, b, 2) ? static_cast<int32_t>(LittleEndian(b, 2)) : DXF_NO_GROUP;
  if (!ReadBytes(f, b, 1)) return DXF_NO_GROUP;
  if (b[0] != 255) return b[0];
  return ReadBytes(f, b, 2) ? static_cast<int32_t>(LittleEndian(b, 2)) : DXF_NO_GROUP;
}

bool DxfStreamReadString(DxfStream* stream, char* buffer) {
  char scratch[DXF_STRING_BUFFER];
  char* out = buffer ? buffer : scratch;
  return IsBinary(stream) ? ReadNulTerminated(stream->file, out) : ReadLine(stream->file, out);
}

bool DxfStreamReadInt16(DxfStream* stream, void* slot) {
  int32_t v = 0;
  if (IsBinary(stream)) {
    if (!ReadBinaryInt(stream->file, 2, &v)) return false;
  } else {
    char line[DXF_STRING_BUFFER];
    int64_t x = 0;
    if (!ReadLine(stream->file, line) || !ParseInt(line, INT32_MIN, INT32_MAX, &x)) return false;
    v = static_cast<int32_t>(x);
  }
  StoreInt(slot, v);
  return true;
}

bool DxfStreamReadReal(DxfStream* stream, void* slot) {
  double v = 0.0;
  if (IsBinary(stream)) {
    unsigned char b[8];
    if (!ReadBytes(stream->file, b, 8)) return false;
    const uint64_t u = LittleEndian(b, 8);
    std::memcpy(&v, &u, sizeof v);
    if (!std::isfinite(v)) return false;
  } else {
    char line[DXF_STRING_BUFFER];
    if (!ReadLine(stream->file, line) || !ParseReal(line, &v)) return false;
  }
  if (slot) std::memcpy(slot, &v, sizeof v);
  return true;
}

bool DxfStreamReadValue(DxfStream* stream, int32_t code, void* slot) {
  if (!slot) return DxfStreamSkipValue(stream, code);
  const bool binary = IsBinary(stream);
  const BinaryForm form = BinaryFormOf(code);
  switch (DxfValueClass(code)) {
    case DXF_CLASS_STRING: {
      if (binary && form != BinaryForm::String) return DxfStreamSkipValue(stream, code);
      char buffer[DXF_STRING_BUFFER];
      if (!DxfStreamReadString(stream, buffer)) return false;
      const size_t room = DxfValueSize(code) - 1;
      size_t n = std::strlen(buffer);
      if (n > room) n = room;
      std::memcpy(slot, buffer, n);
      static_cast<char*>(slot)[n] = '\0';
      return true;
    }
    case DXF_CLASS_REAL:
      return DxfStreamReadReal(stream, slot);
    case DXF_CLASS_INT:
      if (binary && form == BinaryForm::Int32) {
        int32_t v = 0;
        if (!ReadBinaryInt(stream->file, 4, &v)) return false;
        StoreInt(slot, v);
        return true;
      }
      return DxfStreamReadInt16(stream, slot);
    default:
      return DxfStreamSkipValue(stream, code);
  }
}

bool DxfStreamSkipValue(DxfStream* stream, int32_t code) {
  std::FILE* f = stream->file;
  char buffer[DXF_STRING_BUFFER];
  if (!IsBinary(stream)) return ReadLine(f, buffer);
  switch (BinaryFormOf(code)) {
    case BinaryForm::String:
      return ReadNulTerminated(f, buffer);
    case BinaryForm::Byte:
      return SkipBytes(f, 1);
    case BinaryForm::Int16:
      return SkipBytes(f, 2);
    case BinaryForm::Int32:
      return SkipBytes(f, 4);
    case BinaryForm::Int64:
    case BinaryForm::Real:
      return SkipBytes(f, 8);
    case BinaryForm::Chunk: {
      unsigned char n = 0;
      return ReadBytes(f, &n, 1) && SkipBytes(f, n);
    }
  }
  return false;
}

bool DxfStreamWriteGroupCode(DxfStream* stream, int32_t code) {
  std::FILE* f = stream->file;
  if (!IsBinary(stream)) return std::fprintf(f, "%3d\n", code) > 0;
  if (code >= 0 && code < 255) return std::fputc(code, f) != EOF;
  const unsigned char b[3] = {255, static_cast<unsigned char>(code & 0xFF),
                              static_cast<unsigned char>((code >> 8) & 0xFF)};
  return std::fwrite(b, 1, 3, f) == 3;
}

bool DxfStreamWriteString(DxfStream* stream, const char* text) {
  std::FILE* f = stream->file;
  if (!IsBinary(stream)) return std::fputs(text, f) >= 0 && std::fputc('\n', f) != EOF;
  const size_t n = std::strlen(text) + 1;
  if (n > static_cast<size_t>(DXF_STRING_BUFFER)) return false;
  return std::fwrite(text, 1, n, f) == n;
}

bool DxfStreamWriteGroup(DxfStream* stream, int32_t code, const char* text) {
  if (!text) return true;
  return DxfStreamWriteGroupCode(stream, code) && DxfStreamWriteString(stream, text);
}

bool DxfStreamWriteGroupDefault(DxfStream* stream, int32_t code, int32_t control, const char* text) {
  if ((code == 5 || code == 1005) && control != DXF_TPL_HANDLE) return true;
  if (text && *text) return DxfStreamWriteGroup(stream, code, text);
  switch (control) {
    case DXF_TPL_REQUIRED:
      return DxfStreamWriteGroup(stream, code, "");
    case DXF_TPL_ZERO_NAME:
      return DxfStreamWriteGroup(stream, code, "0");
    case DXF_TPL_STANDARD_NAME:
      return DxfStreamWriteGroup(stream, code, "STANDARD");
    default:
      return true;
  }
}

bool DxfStreamFindGroup(DxfStream* stream, int32_t code, const char* value, int64_t* position) {
  const int64_t start = Tell(stream);
  if (start < 0) return false;
  char buffer[DXF_STRING_BUFFER];
  for (;;) {
    if (position) *position = Tell(stream);
    const int32_t c = DxfStreamReadGroupCode(stream);
    if (c == DXF_NO_GROUP) break;
    if (c == code && !value && StopsBeforeValue(stream, c)) return true;
    bool ok = true;
    bool text = false;
    if (c == 0 || c == 9 || (c == code && value))
      text = ReadComparable(stream, c, buffer, &ok);
    else
      ok = DxfStreamSkipValue(stream, c);
    if (!ok) break;
    if ((c == 0 || c == 9) && text && std::strcmp(buffer, "EOF") == 0) break;
    if (c == code && (!value || (text && std::strcmp(buffer, value) == 0))) return true;
  }
  Seek(stream, start);
  return false;
}

bool DxfStreamFindPair(DxfStream* stream, int32_t code1, const char* value1, int32_t code2,
                       const char* value2, int64_t* position) {
  const int64_t start = Tell(stream);
  if (start < 0) return false;
  char buffer[DXF_STRING_BUFFER];
  for (;;) {
    int64_t first = 0;
    if (!DxfStreamFindGroup(stream, code1, value1, &first)) break;
    // A string group found without a value wanted still has its value ahead.
    if (!value1 && StopsBeforeValue(stream, code1) && !DxfStreamSkipValue(stream, code1)) break;
    const int64_t second = Tell(stream);
    const int32_t c = DxfStreamReadGroupCode(stream);
    if (c == DXF_NO_GROUP) break;
    bool ok = true;
    bool text = false;
    if (c == code2 && value2)
      text = ReadComparable(stream, c, buffer, &ok);
    else
      ok = DxfStreamSkipValue(stream, c);
    if (!ok) break;
    if (c == code2 && (!value2 || (text && std::strcmp(buffer, value2) == 0))) {
      if (position) *position = first;
      return true;
    }
    // The group after the first may itself be the start of a pair.
    if (!Seek(stream, second)) break;
  }
  Seek(stream, start);
  return false;
}
