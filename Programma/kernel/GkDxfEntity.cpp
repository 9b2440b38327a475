// DXF entity records: the templates of version 11, records and their slots, and filters.
#include <cstring>

#include "kernel/GkDxf.h"
#include "kernel/GkDxfGroup.h"
#include "kernel/GkList.h"
#include "kernel/GkMem.h"

namespace {

// Layer, handle, linetype, thickness, colour, paper-space flag, extrusion direction.
#define DXF_COMMON -1009, 8, 5, -1006, 6, 39, 62, 67, 210, 220, 230, -1008

// Positive entries are group codes, negative ones are control marks, and DXF_TPL_END closes the
// list. The template is the only key to a record's values: a code left out here has no slot, so
// the readers below give 0, 0.0 or an empty string for it.
const int32_t kLine[] = {DXF_COMMON, 10, 20, 30, 11, 21, 31, DXF_TPL_END};
const int32_t kPoint[] = {DXF_COMMON, 10, 20, 30, -1006, 50, DXF_TPL_END};
const int32_t kCircle[] = {DXF_COMMON, 10, 20, 30, 40, DXF_TPL_END};
const int32_t kArc[] = {DXF_COMMON, 10, 20, 30, 40, 50, 51, DXF_TPL_END};
const int32_t kSolid[] = {DXF_COMMON, 10, 20, 30, 11, 21, 31, 12, 22, 32, 13, 23, 33, DXF_TPL_END};
const int32_t k3DFace[] = {DXF_COMMON, 10, 20, 30, 11, 21,    31, 12,
                           22,         32, 13, 23, 33, -1006, 70, DXF_TPL_END};
const int32_t kText[] = {DXF_COMMON, 10, 20,    30, 40, 1,  -1006, 50,    -1007, 41, -1006, 51,
                         -1010,      7,  -1006, 71, 72, 73, -1017, -1008, 11,    21, 31,    DXF_TPL_END};
const int32_t kShape[] = {DXF_COMMON, 10, 20, 30, 40, 2, -1006, 50, -1007, 41, -1006, 51, DXF_TPL_END};
const int32_t kInsert[] = {DXF_COMMON, -1006, 66, -1008, 2,  -1017, 10,    20, 30, -1007, 41,    42,
                           43,         -1006, 50, -1007, 70, 71,    -1006, 44, 45, -1011, -1003, DXF_TPL_END};
const int32_t kAttdef[] = {DXF_COMMON, 10,    20, 30,    40, 1,  3,  2,  70,    -1006, 73, 50, -1007,
                           41,         -1006, 51, -1010, 7,  71, 72, 74, -1017, 11,    21, 31, DXF_TPL_END};
const int32_t kAttrib[] = {DXF_COMMON, 10, 20,    30, 40, 1,  2,  70,    -1006, 73, 50, -1007,      41,
                           -1006,      51, -1010, 7,  71, 72, 74, -1017, 11,    21, 31, DXF_TPL_END};
const int32_t kVertex[] = {DXF_COMMON, 10,    20, 30, -1014, 40, 41, -1006,      42,
                           70,         -1017, 71, 72, 73,    74, 50, DXF_TPL_END};
const int32_t kPolyline[] = {DXF_COMMON, -1006, 66,    -1017, -1008, 10, 20, 30, 70,    -1017, -1014,
                             40,         41,    -1006, 71,    72,    73, 74, 75, -1011, -1003, DXF_TPL_END};
const int32_t kDimension[] = {DXF_COMMON, 2,  -1006, 3,  -1008, 10,    20, 30, 11, 21, 31, 12,
                              22,         32, -1006, 70, 1,     -1017, 13, 23, 33, 14, 24, 34,
                              15,         25, 35,    16, 26,    36,    40, 50, 51, 52, 53, DXF_TPL_END};
// Codes such as 1040 and 1070 stand here many times, but a lookup by code yields a single offset,
// so Slot cannot tell the repeats apart.
const int32_t kViewport[] = {-1015, 6,    1002, 1010,  1020, 1030,  1040, 1070, DXF_COMMON, 10,   20,   30,
                             40,    41,   69,   68,    1001, 1000,  1002, 1070, -1017,      1010, 1020, 1030,
                             1010,  1020, 1030, 1040,  1040, 1040,  1040, 1040, 1040,       1040, 1070, 1070,
                             1070,  1070, 1070, 1070,  1070, 1070,  1040, 1040, 1040,       1040, 1040, 1040,
                             1040,  1070, 1002, -1016, 1003, -1008, 1002, 1002, DXF_TPL_END};

#undef DXF_COMMON

struct TypeEntry {
  const char* name;
  uint32_t type;
  const int32_t* tmpl;
};

// Searched by name and by type alike. LINE and 3DLINE share a template, as do TRACE and SOLID, so
// only the type field tells such records apart.
const TypeEntry kTypes[] = {
    {"POINT", DXF_POINT, kPoint},
    {"VERTEX", DXF_VERTEX, kVertex},
    {"LINE", DXF_LINE, kLine},
    {"CIRCLE", DXF_CIRCLE, kCircle},
    {"ARC", DXF_ARC, kArc},
    {"TRACE", DXF_TRACE, kSolid},
    {"SOLID", DXF_SOLID, kSolid},
    {"POLYLINE", DXF_POLYLINE, kPolyline},
    {"3DLINE", DXF_3DLINE, kLine},
    {"3DFACE", DXF_3DFACE, k3DFace},
    {"TEXT", DXF_TEXT, kText},
    {"SHAPE", DXF_SHAPE, kShape},
    {"INSERT", DXF_INSERT, kInsert},
    {"ATTDEF", DXF_ATTDEF, kAttdef},
    {"ATTRIB", DXF_ATTRIB, kAttrib},
    {"DIMENSION", DXF_DIMENSION, kDimension},
    {"VIEWPORT", DXF_VIEWPORT, kViewport},
};

// The fixed 11 agrees with every record DxfEntityNew makes, because no other version yields a
// template.
const int32_t* TemplateOf(const DxfEntity* e) { return DxfEntityTemplate(e->type, 11); }

// Null when the type has no template or the template lacks the code. The slot lies inside the
// record, and numbers are copied out with memcpy, which needs no alignment.
const unsigned char* Slot(const DxfEntity* e, int32_t code) {
  const int32_t* tmpl = TemplateOf(e);
  const int32_t offset = tmpl ? DxfValueOffset(tmpl, code) : -1;
  return offset < 0 ? nullptr : e->values + offset;
}

// Cuts the name to fit and always terminates it: with room 4, "WALLS" becomes "WAL". Room must be
// at least 1, since room - 1 is unsigned; a null name gives an empty one.
void CopyName(char* out, size_t room, const char* name) {
  size_t n = name ? std::strlen(name) : 0;
  if (n > room - 1) n = room - 1;
  if (n) std::memcpy(out, name, n);
  out[n] = '\0';
}

}  // namespace

uint32_t DxfEntityTypeFromName(const char* name) {
  if (!name) return 0;
  for (const TypeEntry& t : kTypes)
    if (std::strcmp(t.name, name) == 0) return t.type;
  return 0;
}

const int32_t* DxfEntityTemplate(uint32_t type, int32_t version) {
  if (version != 11) return nullptr;
  for (const TypeEntry& t : kTypes)
    if (t.type == type) return t.tmpl;
  return nullptr;
}

// Null means either no template for this type and version or no memory. Without a stream, version
// 11 is taken.
DxfEntity* DxfEntityNew(uint32_t type, const DxfStream* stream) {
  const int32_t* tmpl = DxfEntityTemplate(type, stream ? stream->version : 11);
  if (!tmpl) return nullptr;
  const uint32_t size = DxfValuesSize(tmpl);
  DxfEntity* e = static_cast<DxfEntity*>(GkMemAlloc(static_cast<uint32_t>(sizeof(DxfEntity)) + size));
  if (!e) return nullptr;
  e->reserved[0] = e->reserved[1] = -1;
  e->type = type;
  e->linetypeByDefault = 1;
  e->colourByDefault = 1;
  e->xdata = nullptr;
  // The values follow the header in the same block, so they are released with the record and never
  // on their own.
  e->values = reinterpret_cast<unsigned char*>(e + 1);
  // Zeroing must come before the defaults, which it would otherwise wipe out. It also leaves the
  // child list slot null until a list is stored.
  std::memset(e->values, 0, size);
  DxfValuesDefault(e->values, tmpl);
  // Group 66 announces that vertices follow. The offset needs no check because kPolyline holds
  // that code.
  if (type == DXF_POLYLINE) {
    const int32_t one = 1;
    std::memcpy(e->values + DxfValueOffset(tmpl, 66), &one, sizeof one);
  }
  return e;
}

// Takes void* so that it can serve as the list's free function, which makes it recurse through the
// children. The list pointers are stored in the record's own block, so that block goes last.
void DxfEntityFree(void* entity) {
  DxfEntity* e = static_cast<DxfEntity*>(entity);
  if (!e) return;
  const int32_t* tmpl = TemplateOf(e);
  GkListFree(DxfEntityChildren(e), DxfEntityFree);
  if (tmpl) DxfValuesFreeLists(e->values, tmpl);
  GkListFree(e->xdata, GkFreeRecordAndBlock);
  GkMemFree(e);
}

// The list stays owned by the entity and is freed with it. Null means no child slot or no list
// stored yet.
GkList* DxfEntityChildren(const DxfEntity* entity) {
  const unsigned char* p = Slot(entity, DXF_TPL_CHILDREN);
  GkList* list = nullptr;
  if (p) std::memcpy(&list, p, sizeof list);
  return list;
}

const char* DxfEntityLayer(const DxfEntity* entity) { return DxfEntityString(entity, 8); }

// A default colour reads as -1 whatever group 62 holds.
int32_t DxfEntityColor(const DxfEntity* entity) {
  return entity->colourByDefault ? -1 : DxfEntityInt(entity, 62);
}

// The class check keeps a code of another kind from being misread: asking for 10 gives 0, not the
// first four bytes of a double. A missing code and a stored 0 look the same.
int32_t DxfEntityInt(const DxfEntity* entity, int32_t code) {
  const unsigned char* p = DxfValueClass(code) == DXF_CLASS_INT ? Slot(entity, code) : nullptr;
  int32_t v = 0;
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

double DxfEntityReal(const DxfEntity* entity, int32_t code) {
  const unsigned char* p = DxfValueClass(code) == DXF_CLASS_REAL ? Slot(entity, code) : nullptr;
  double v = 0.0;
  if (p) std::memcpy(&v, p, sizeof v);
  return v;
}

// Never null, so callers can compare the result directly. Text from a slot points into the record
// and is valid only until the entity is freed.
const char* DxfEntityString(const DxfEntity* entity, int32_t code) {
  const unsigned char* p = DxfValueClass(code) == DXF_CLASS_STRING ? Slot(entity, code) : nullptr;
  return p ? reinterpret_cast<const char*>(p) : "";
}

// The mask is a set of type bits, and sharing one is enough to pass. An empty layer accepts all
// layers; otherwise the name must match exactly, case included.
bool DxfEntityMatches(const DxfEntity* entity, const DxfFilter* filter) {
  if (!filter) return true;
  if ((entity->type & filter->mask) == 0) return false;
  if (filter->layer[0] && std::strcmp(filter->layer, DxfEntityLayer(entity)) != 0) return false;
  return filter->colour == DXF_ANY_COLOUR || filter->colour == DxfEntityColor(entity);
}

DxfFilter* DxfFilterNew(uint32_t mask, const char* layer, int32_t colour) {
  DxfFilter* f = static_cast<DxfFilter*>(GkMemAlloc(sizeof(DxfFilter)));
  if (!f) return nullptr;
  f->mask = mask;
  DxfFilterSetLayer(f, layer);
  f->colour = colour;
  f->applications = nullptr;
  f->keepExtendedData = 0;
  return f;
}

// The name is copied, so the caller keeps its own string. Null or empty turns the layer test off.
void DxfFilterSetLayer(DxfFilter* filter, const char* layer) {
  CopyName(filter->layer, sizeof filter->layer, layer);
}
