// The in-memory DXF drawing: header variables, four symbol tables, blocks and entity lists behind an
// opaque handle. Every operation takes the handle and answers an id (never 0) or 1 on success, 0 on failure.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

// A drawing's identity. A destroyed or unknown handle is refused by every operation.
struct HDXFDRAWING {
  uint32_t value = 0;
  explicit operator bool() const { return value != 0; }
  bool operator==(const HDXFDRAWING&) const = default;
};

enum DxfTableType : uint32_t {
  DXF_TABLE_DIMSTYLE = 4,
  DXF_TABLE_LAYER = 8,
  DXF_TABLE_LTYPE = 16,
  DXF_TABLE_STYLE = 32,
};

enum DxfSeek : uint32_t {
  DXF_SEEK_FIRST = 1,
  DXF_SEEK_LAST = 2,
  DXF_SEEK_NEXT = 4,
  DXF_SEEK_PREVIOUS = 8,
  DXF_SEEK_BYNAME = 512,
  DXF_SEEK_BYID = 1024,
};

enum DxfEntKind : uint16_t {
  DXF_ENT_LINE = 1,
  DXF_ENT_POINT = 2,
  DXF_ENT_CIRCLE = 3,
  DXF_ENT_ELLIPSE = 5,
  DXF_ENT_SPLINE = 6,
  DXF_ENT_TEXT = 7,
  DXF_ENT_ARC = 8,
  DXF_ENT_SOLID = 11,
  DXF_ENT_INSERT = 14,
  DXF_ENT_POLYLINE = 19,
  DXF_ENT_DIMENSION = 23,
  DXF_ENT_MTEXT = 28,
  DXF_ENT_LEADER = 29,
};

// Capacities and field widths (in characters, the terminator included). Layers and blocks exist only
// in memory and in the DXF text, so their tables hold what real drawings carry; the bound keeps a hostile
// file's name lookups linear in practice.
inline constexpr uint32_t DXF_MAX_LAYERS = 4096, DXF_MAX_LTYPES = 128, DXF_MAX_STYLES = 128,
                          DXF_MAX_DIMSTYLES = 64, DXF_MAX_BLOCKS = 4096, DXF_MAX_DASHES = 30;
inline constexpr size_t DXF_NAME_SIZE = 512, DXF_TEXT_SIZE = 2048, DXF_DIMTEXT_SIZE = 1024;
inline constexpr uint32_t DXF_FIRST_ID = 16;
// Block id of an INSERT whose block name did not resolve.
inline constexpr uint32_t DXF_BLOCK_UNRESOLVED = 0xFFFFFFFFu;

struct DxfPoint {
  double x = 0, y = 0, z = 0;
};

struct DxfLayerRec {
  uint32_t id = 0;
  std::string name;
  uint8_t flags = 0;  // 1 = frozen
  int16_t colour = 0;
  uint32_t ltypeId = 0;
  int16_t lineweight = 0;
  uint32_t on = 1;    // 0 when the file gave a negative colour
  uint32_t plot = 1;  // (290) 0 = not printed
};

struct DxfLtypeRec {
  uint32_t id = 0;
  std::string name;
  uint8_t flags = 0;
  std::string description;
  uint16_t elementCount = 0;
  double dashes[DXF_MAX_DASHES] = {};  // positive dash, negative gap, 0 dot
  double patternLength = 0;
};

struct DxfStyleRec {
  uint32_t id = 0;
  std::string name;
  uint8_t flags = 0;
  uint8_t genFlags = 0;
  std::string fontFile;
  double oblique = 0;  // degrees
  double fixedHeight = 0;
  double widthFactor = 0;
  double lastHeight = 0;
};

// The numeric dimension variables: the real rows (group codes kDxfDimRealCodes) and the integer rows
// (kDxfDimIntCodes), in the order of the presence bytes of a DIMENSION.
inline constexpr int DXF_DIM_REALS = 15, DXF_DIM_INTS = 26;
inline constexpr int kDxfDimRealCodes[DXF_DIM_REALS] = {40, 41,  42,  43,  44,  45,  46, 47,
                                                        48, 140, 141, 143, 146, 147, 148};
inline constexpr int kDxfDimIntCodes[DXF_DIM_INTS] = {71,  73,  75,  76,  77,  170, 171, 172, 175,
                                                      177, 178, 179, 271, 272, 273, 274, 275, 277,
                                                      278, 280, 281, 282, 283, 288, 371, 372};
struct DxfDimVars {
  double reals[DXF_DIM_REALS] = {};
  int32_t ints[DXF_DIM_INTS] = {};
};
// Row index of a group code among the real or integer rows, -1 when it has none.
int DxfDimRealRow(int code);
int DxfDimIntRow(int code);

struct DxfDimStyleRec {
  uint32_t id = 0;
  std::string name;
  uint32_t flags = 0;
  int16_t dimLineColour = 0;
  uint32_t textStyleId = 0;
  std::string textSuffix, altSuffix, arrowBlock, arrow1, arrow2;  // groups 3, 4, 5, 6, 7
  DxfDimVars vars;
};

struct DxfBlockRec {
  uint32_t id = 0;
  std::string name;
  std::string name2;
  uint8_t flags = 0;  // 1 = anonymous
  DxfPoint base;
  uint32_t layerId = 0;
};

// Attributes common to every entity.
struct DxfEntHeader {
  uint16_t kind = 0;
  uint32_t id = 0;
  uint32_t layerId = 0;
  uint32_t ltypeId = 0;  // 0 = by layer
  uint32_t reserved = 0;
  uint16_t colour = 256;  // 256 by layer, 0 by block
  double thickness = 0;
  double ltScale = 1.0;
  DxfPoint extrusion{0, 0, 1};
  int16_t lineweight = -1;
  uint32_t inBlock = 0;
  double constWidth = 0;
  uint32_t paperSpace = 0;
};

// One vertex of a POLYLINE or LEADER; the bulge is the tangent of a quarter of the arc's included angle.
struct DxfVertex {
  double x = 0, y = 0, z = 0, bulge = 0;
};

struct DxfLine {
  DxfPoint start, end;
};
struct DxfPointEnt {
  DxfPoint location;
};
struct DxfCircle {
  DxfPoint centre;
  double radius = 0;
};
struct DxfEllipse {
  DxfPoint centre, majorAxis;  // major axis end relative to the centre
  double ratio = 0, startParam = 0, endParam = 0;
};
// The arrays are the caller's when adding; a body read back carries the drawing's own arrays, valid
// until the drawing is destroyed.
struct DxfSpline {
  const DxfPoint* control = nullptr;
  uint32_t nControl = 0;
  const DxfPoint* fit = nullptr;
  uint32_t nFit = 0;
  const double* knots = nullptr;
  uint32_t nKnots = 0;
  const double* weights = nullptr;
  uint32_t nWeights = 0;
  uint16_t flags = 0, degree = 0;
  double knotTol = 0, controlTol = 0, fitTol = 0;
  DxfPoint startTangent, endTangent;
};
// TEXT and MTEXT. The justification holds the horizontal alignment (group 72) in its low byte and the
// vertical one (group 73) in its high byte. For MTEXT the alignment point is the direction vector, the
// rotation is in radians and the width factor is the reference width.
struct DxfText {
  DxfPoint insertion;
  double height = 0, rotation = 0, widthFactor = 0;
  uint16_t justification = 0;
  DxfPoint alignment;
  uint32_t styleId = 0;
  std::string text;
};
struct DxfArc {
  DxfPoint centre;
  double radius = 0, startAngle = 0, endAngle = 0;  // degrees
};
struct DxfSolid {
  DxfPoint corners[4];
};
struct DxfInsert {
  DxfPoint insertion;
  double xScale = 1, yScale = 1, zScale = 1, rotation = 0;
  uint32_t blockId = 0;
  std::string blockName;
};
struct DxfPolyline {
  const DxfVertex* vertices = nullptr;
  uint32_t nVertices = 0;
  uint16_t flags = 0;
  double elevation = 0;
};
inline constexpr int DXF_DIM_PRESENT = 47;  // colour, five strings, the rows of DxfDimVars
struct DxfDimension {
  DxfPoint textMid, clonePoint, def13, def14, def15, def16;
  double rotation = 0, textRotation = 0;
  DxfPoint defPoint;
  uint32_t blockId = 0;
  std::string blockName;
  uint32_t dimStyleId = 0;
  std::string dimStyleName;
  std::string text;
  uint32_t dimType = 0;
  // The overrides.
  int16_t dimLineColour = 0;
  std::string textSuffix, altSuffix, arrowBlock, arrow1, arrow2;
  DxfDimVars vars;
  uint8_t present[DXF_DIM_PRESENT] = {};
};
struct DxfLeader {
  const DxfVertex* vertices = nullptr;
  uint32_t nVertices = 0;
  uint16_t unused = 0;
  double arrowSize = 0;
  uint32_t pathType = 0;
};

// The body of an entity; the alternative must fit the header's kind (TEXT and MTEXT share DxfText).
using DxfEntBody = std::variant<std::monostate, DxfLine, DxfPointEnt, DxfCircle, DxfEllipse, DxfSpline,
                                DxfText, DxfArc, DxfSolid, DxfInsert, DxfPolyline, DxfDimension, DxfLeader>;

// The renderer's view, read and written as a whole; live is the drawing's live flag.
struct DxfView {
  uint32_t live = 0;
  int32_t left = 0, top = 0, right = 0, bottom = 0;
  double originX = 0, originY = 0, farX = 0, farY = 0;
  double zoom = 0, pixelsPerUnit = 0;
  double visMinX = 0, visMinY = 0, visMaxX = 0, visMaxY = 0;
  uint32_t blackBackground = 0;
  double lineweightDivisor = 0;
  uint32_t showLineweights = 0;
  uint32_t monochrome = 0;
  uint32_t extra1 = 0, extra2 = 0;
};

struct DxfDrawingData;

// Copies at most size - 1 characters (UTF-8 sequences counted as one) of source into target.
void DxfCopyString(std::string& target, std::string_view source, size_t size);
// ASCII case-insensitive equality of two names.
bool DxfSameName(std::string_view a, std::string_view b);

HDXFDRAWING DxfDrawingCreate();
int DxfDrawingDestroy(HDXFDRAWING drawing);

// Table access: the record's type names the table. Modes First, Last, Next, Previous move the table's
// cursor; ByName and/or ById search with the key in the record (the last match is copied out).
uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfLayerRec& record);
uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfLtypeRec& record);
uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfStyleRec& record);
uint32_t DxfDrawingGetTableEntry(HDXFDRAWING drawing, uint32_t mode, DxfDimStyleRec& record);
uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfLayerRec& record);
uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfLtypeRec& record);
uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfStyleRec& record);
uint32_t DxfDrawingAddTableEntry(HDXFDRAWING drawing, const DxfDimStyleRec& record);

uint32_t DxfDrawingGetBlock(HDXFDRAWING drawing, uint32_t mode, DxfBlockRec& record);
uint32_t DxfDrawingAddBlock(HDXFDRAWING drawing, const DxfBlockRec& record);

// Appends to the ENTITIES list (block id 0) or to the block of that id; the header's id and reserved
// field are overwritten.
uint32_t DxfDrawingAddEntity(HDXFDRAWING drawing, uint32_t blockId, DxfEntHeader& header,
                             const DxfEntBody& body);
// blockName null: the ENTITIES list. Modes First, Last, Next, ById (the key is header.id).
uint32_t DxfDrawingGetEntity(HDXFDRAWING drawing, const char* blockName, DxfEntHeader& header,
                             DxfEntBody& body, uint32_t mode);

// Header variables read from a file (1.0 once a file is loaded, 0 after creation).
double DxfDrawingGetLtScale(HDXFDRAWING drawing);
double DxfDrawingGetArrowSize(HDXFDRAWING drawing);
// The last id handed out (15 after creation) and the highest "*D" block number.
uint32_t DxfDrawingGetLastId(HDXFDRAWING drawing);
uint32_t DxfDrawingGetLastDimBlock(HDXFDRAWING drawing);

// What a load, and the import after it, could not keep.
struct DxfLoadLosses {
  // Blocks the drawing refused (their entities lie in the ENTITIES list flagged as in a block, and no
  // consumer takes them as model entities).
  uint32_t blocks = 0;
  // Entities left out because their layer could not be added.
  uint32_t entities = 0;
  // Table entries beyond the linetype, text style and dimension style tables.
  uint32_t linetypes = 0, textStyles = 0, dimStyles = 0;
  // Table entries, blocks, header values and entities left out for a number that is not finite or
  // beyond what the drawing can hold.
  uint32_t numbers = 0;
  // Entities of kinds the reader does not take, and the first few of their names.
  uint32_t kinds = 0;
  std::string kindNames;
  // Dimensions neither rebuilt nor kept as their block; entities whose geometry could not be built.
  uint32_t dimensions = 0, unbuilt = 0;
  bool Any() const {
    return blocks != 0 || entities != 0 || linetypes != 0 || textStyles != 0 || dimStyles != 0 ||
           numbers != 0 || kinds != 0 || dimensions != 0 || unbuilt != 0;
  }
  // Counts an entity of a kind not taken, keeping its name among the first few.
  void AddKind(std::string_view name);
};
DxfLoadLosses DxfDrawingGetLosses(HDXFDRAWING drawing);

int DxfDrawingGetView(HDXFDRAWING drawing, DxfView& view);
// Copies the view in and derives far x and far y from the window, origin, zoom and pixels per unit.
int DxfDrawingSetView(HDXFDRAWING drawing, const DxfView& view);

// The lock every operation takes for its duration (nested locks allowed); null for an unknown handle.
DxfDrawingData* DxfLockHandle(HDXFDRAWING drawing);
int DxfUnlockHandle(HDXFDRAWING drawing);
