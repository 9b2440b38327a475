// The DXF entity readers: one entity at a time from the ENTITIES section or a block, into the drawing.
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "documents/dxf/DxfDrawingData.h"
#include "documents/dxf/DxfReadFile.h"

namespace {

// The common groups an entity reader takes.
enum CommonGroup : uint32_t {
  // Each value is one bit, so a reader passes TakeCommon the set of codes it shares. A code whose
  // bit is left out goes to the entity's own handler instead: 43 is the constant width of a
  // POLYLINE, but the z scale of an INSERT and a tolerance of a SPLINE.
  C_LTYPE = 1,         // 6
  C_LAYER = 2,         // 8
  C_THICKNESS = 4,     // 39
  C_WIDTH = 8,         // 43
  C_LTSCALE = 16,      // 48
  C_COLOUR = 32,       // 62
  C_PAPER = 64,        // 67
  C_EXTRUSION = 128,   // 210, 220, 230
  C_LINEWEIGHT = 256,  // 370
};
// Width, extrusion and lineweight are left out because not every reader that starts from this set
// takes them; those that do add the bits themselves.
constexpr uint32_t kBase = C_LTYPE | C_LAYER | C_THICKNESS | C_LTSCALE | C_COLOUR | C_PAPER;

// Attributes common to all entities while one is read.
struct DxfEntAttrs {
  // The defaults stand for groups the file leaves out: colour 256 and lineweight -1 both mean "by
  // layer" in DXF, and the extrusion (0, 0, 1) is the plain upright plane.
  uint16_t kind = 0;
  std::string layerName, ltypeName;
  uint16_t colour = 256;
  double thickness = 0, ltScale = 1.0;
  DxfPoint extrusion{0, 0, 1};
  int16_t lineweight = -1;
  double constWidth = 0;
  uint32_t paperSpace = 0;
  // A real group of the entity held no finite number: the entity is left out.
  bool nonFinite = false;
};

// True means the group is used up. False means the code is unknown here or its bit is not in
// allowed, and ReadGroups then hands the group to the entity's own handler.
bool TakeCommon(DxfReadFile& f, const DxfGroup& g, uint32_t allowed, DxfEntAttrs& a) {
  switch (g.code) {
    case 6:
      if (!(allowed & C_LTYPE)) return false;
      a.ltypeName = f.Text(g.value);
      return true;
    case 8:
      if (!(allowed & C_LAYER)) return false;
      a.layerName = f.Text(g.value);
      return true;
    case 39:
      if (!(allowed & C_THICKNESS)) return false;
      a.thickness = DxfToReal(g.value);
      return true;
    case 43:
      if (!(allowed & C_WIDTH)) return false;
      a.constWidth = DxfToReal(g.value);
      return true;
    case 48:
      if (!(allowed & C_LTSCALE)) return false;
      a.ltScale = DxfToReal(g.value);
      return true;
    case 62:
      if (!(allowed & C_COLOUR)) return false;
      // The cast keeps the low 16 bits, so -1 becomes 65535; the lineweight below is clamped to
      // its range instead.
      a.colour = static_cast<uint16_t>(DxfToInt(g.value));
      return true;
    case 67:
      if (!(allowed & C_PAPER)) return false;
      a.paperSpace = static_cast<uint32_t>(DxfToInt(g.value));
      return true;
    case 210:
    case 220:
    case 230:
      if (!(allowed & C_EXTRUSION)) return false;
      (g.code == 210 ? a.extrusion.x : g.code == 220 ? a.extrusion.y : a.extrusion.z) = DxfToReal(g.value);
      return true;
    case 370:
      if (!(allowed & C_LINEWEIGHT)) return false;
      a.lineweight = static_cast<int16_t>(std::clamp(DxfToInt(g.value), -32768, 32767));
      return true;
    default:
      return false;
  }
}

// Sets x, y or z of p for the codes base, base + 10, base + 20.
bool TakeCoord(const DxfGroup& g, int base, DxfPoint& p) {
  // The distance from base picks the axis: with base 11, code 11 is x, 21 is y and 31 is z. Code
  // 12 gives 1 and is refused, so calls for neighbouring bases can be chained until one takes the
  // group.
  const int k = g.code - base;
  if (k != 0 && k != 10 && k != 20) return false;
  (k == 0 ? p.x : k == 10 ? p.y : p.z) = DxfToReal(g.value);
  return true;
}

// Reads the groups of one entity up to the next group with code 0, which is left in g.
template <class F>
void ReadGroups(DxfReadFile& f, DxfGroup& g, uint32_t common, DxfEntAttrs& a, F&& take) {
  // The one way out is a group with code 0. It starts the next entity or ends the block or
  // section, and the caller still needs it in g.
  for (;;) {
    f.NextGroup(g);
    if (g.code == 0) return;
    // Reading goes on after a bad number, so the file position still ends at the next entity;
    // DxfReadSectionEntities drops the entity later.
    if (DxfIsNonFiniteGroup(g.code, g.value)) a.nonFinite = true;
    if (!TakeCommon(f, g, common, a)) take(g);
  }
}

// Points built as a run of groups: base begins a point, base + 10 sets y (and clears z), base + 20 sets z.
template <class P>
void TakeRunPoint(const DxfGroup& g, int base, std::vector<P>& points) {
  // A y or z met before the first x has no point to belong to and is ignored. The groups 10=1,
  // 20=2, 30=5 give (1, 2, 5); a z given before its y would be cleared by that y.
  const double v = DxfToReal(g.value);
  if (g.code == base) {
    points.push_back(P{});
    points.back().x = v;
  } else if (!points.empty() && g.code == base + 10) {
    points.back().y = v;
    points.back().z = 0;
  } else if (!points.empty() && g.code == base + 20) {
    points.back().z = v;
  }
}

double NormalDegrees(double a) {
  // fmod keeps the sign, so -90 stays -90 and becomes 270 below, while 450 becomes 90. A tiny
  // negative angle plus 360 can round to exactly 360, which the last line turns into 0, so the
  // result stays at or above 0 and below 360.
  a = std::fmod(a, 360.0);
  if (a < 0) a += 360.0;
  return a >= 360.0 ? 0.0 : a;
}

// MTEXT text stops growing at this many file characters.
void AppendLimited(std::string& text, const std::string& part, size_t limit) {
  // With a limit of 10 and 8 characters held, a part of 5 gives its first 2. The size test comes
  // first because limit minus size is unsigned and would wrap.
  if (text.size() < limit) text.append(part, 0, limit - text.size());
}

// What one entity reader produced: its attributes, body and the arrays the body points into.
// One outline of a mesh in file order, closed or open.
struct MeshWire {
  std::vector<DxfVertex> vertices;
  bool closed = false;
};

// One object serves a whole run of entities: ReadEntities empties the lists before each read.
// Pointers set in body to these lists therefore hold just until the next read, and the entity has
// to be added to the drawing before that.
struct ReadEntity {
  DxfEntAttrs attrs;
  DxfEntBody body;
  std::vector<DxfVertex> vertices;
  // A polyface or polygon mesh becomes its outlines, each added as a POLYLINE of its own; meshBroken
  // when its counts or indices do not fit its vertices.
  std::vector<MeshWire> wires;
  // Only the POLYLINE reader sets these, through MakeMeshWires. With mesh set, the plain vertex
  // list is not used and the wires are added in its place.
  bool mesh = false, meshBroken = false;
  std::vector<DxfPoint> control, fit;
  std::vector<double> knots, weights;
  std::string styleName;  // TEXT and MTEXT
};

// Flag 1 has two uses: it closes a plain polyline, and in a polygon mesh it closes the M
// direction, which is why the mesh columns test it and the rows test 32.
constexpr uint16_t kPolylineClosed = 1, kPolylineSmoothed = 4, kPolygonMesh = 16, kMeshClosedN = 32,
                   kPolyfaceMesh = 64;
// A polyface position vertex carries 64 + 128 = 192 and a face record 128 alone, so face records
// are told apart by comparing the whole value, not by testing the bit.
constexpr int kVertexSmoothed = 8, kVertexFace = 128;

// Groups 71 to 74 of a POLYLINE: the M and N vertex counts of a polygon mesh and of its smoothed surface.
struct MeshCounts {
  // Entries 0 and 1 are M and N of the mesh as given, 2 and 3 those of the smoothed surface. A
  // count missing from the file stays 0, which MakeMeshWires treats as broken for a polygon mesh.
  int n[4] = {};
};

// The outlines of a mesh from its vertex records in file order: a polyface gives one closed outline per
// face (indices 71..74 count from 1 among the other records, negative ones mark hidden edges, 0 none);
// an M x N polygon mesh gives its M rows and N columns, closed in N by flag 32 and in M by flag 1; a
// smoothed one (flag 4) those of its surface vertices (flag 8), counted by groups 73 and 74.
void MakeMeshWires(ReadEntity& e, uint16_t flags, const MeshCounts& counts,
                   const std::vector<std::pair<DxfVertex, int>>& records,
                   const std::vector<std::array<int, 4>>& faces) {
  // Set before any check, so that a broken mesh too is kept from being added as one plain polyline
  // through its vertices.
  e.mesh = true;
  const bool smoothed = !(flags & kPolyfaceMesh) && (flags & kPolylineSmoothed);
  // For a smoothed mesh v holds the surface vertices alone, without the control points. Otherwise
  // it holds all records but the faces, so position n of the file's numbering is v[n - 1].
  std::vector<DxfVertex> v;
  for (const auto& [vertex, vertexFlags] : records)
    if (smoothed ? (vertexFlags & kVertexSmoothed) != 0 : vertexFlags != kVertexFace) v.push_back(vertex);
  const int m = counts.n[smoothed ? 2 : 0], n = counts.n[smoothed ? 3 : 1];
  if (flags & kPolyfaceMesh) {
    for (const auto& face : faces) {
      MeshWire wire;
      wire.closed = true;
      for (int index : face) {
        // The sign just marks a hidden edge and is dropped: -3 and 3 both mean the third vertex,
        // v[2].
        index = std::abs(index);
        if (index == 0) continue;
        // An index past the last vertex ends the work on this mesh. Outlines of earlier faces stay
        // in e.wires and are still added by the caller, which also counts one loss.
        if (static_cast<size_t>(index) > v.size()) {
          e.meshBroken = true;
          return;
        }
        wire.vertices.push_back(v[static_cast<size_t>(index - 1)]);
      }
      // The outlines are straight-edged, so bulges are cleared. A face with fewer than two usable
      // indices draws nothing and is passed over without marking the mesh broken.
      for (DxfVertex& p : wire.vertices) p.bulge = 0;
      if (wire.vertices.size() >= 2) e.wires.push_back(std::move(wire));
    }
    return;
  }
  // The product is taken in 64 bits, since two large counts from the file could overflow an int.
  // Once it equals the vertex count, each index i * n + j below lies inside v.
  if (m < 1 || n < 1 || static_cast<int64_t>(m) * n != static_cast<int64_t>(v.size())) {
    e.meshBroken = true;
    return;
  }
  // For M = 3 and N = 4 the vertices lie row by row: row 1 is v[4] to v[7]. A row runs along N, so
  // flag 32 closes it. With N = 1 a row would be a single point, so none is made.
  for (int i = 0; i < m && n >= 2; ++i) {
    MeshWire row;
    row.closed = (flags & kMeshClosedN) != 0;
    for (int j = 0; j < n; ++j) row.vertices.push_back(v[static_cast<size_t>(i * n + j)]);
    e.wires.push_back(std::move(row));
  }
  // Columns step by n: for M = 3 and N = 4, column 2 is v[2], v[6], v[10]. They run along M, so
  // flag 1 closes them; a mesh with M = 1 gives its one row and no columns.
  for (int j = 0; j < n && m >= 2; ++j) {
    MeshWire column;
    column.closed = (flags & kPolylineClosed) != 0;
    for (int i = 0; i < m; ++i) column.vertices.push_back(v[static_cast<size_t>(i * n + j)]);
    e.wires.push_back(std::move(column));
  }
  for (MeshWire& w : e.wires)
    for (DxfVertex& p : w.vertices) p.bulge = 0;
}

// Stores one dimension style override and marks it in b.present. The marks run in a fixed order: 0
// for code 176, 1 to 5 for the strings of codes 3 to 7, then the real variables from 6, then the
// integer ones after DXF_DIM_REALS more. Codes that match nothing leave b as it was.
void ApplyDimOverride(int code, const std::string& value, DxfReadFile& f, DxfDimension& b) {
  static constexpr int kFlagCodes[] = {75, 76, 170, 172, 175, 281, 282, 288};
  std::string* strings[] = {&b.textSuffix, &b.altSuffix, &b.arrowBlock, &b.arrow1, &b.arrow2};
  if (code == 176) {
    b.dimLineColour = static_cast<int16_t>(std::clamp(DxfToInt(value), -32768, 32767));
    b.present[0] = 1;
  } else if (code >= 3 && code <= 7) {
    // Code 5 gives strings[2], the arrow block name, and mark 3. The order of the strings array
    // therefore has to follow the codes 3 to 7.
    DxfCopyString(*strings[code - 3], f.Text(value), DXF_NAME_SIZE);
    b.present[1 + code - 3] = 1;
  } else if (const int r = DxfDimRealRow(code); r >= 0) {
    b.vars.reals[r] = DxfToReal(value);
    b.present[6 + r] = 1;
  } else if (const int i = DxfDimIntRow(code); i >= 0 && code != 278) {
    // Code 278 does not get here even if it has a row. Codes in kFlagCodes are on/off switches and
    // are folded to 0 or 1, so 3 is stored as 1 and -1 as 0; the others keep their number.
    int v = DxfToInt(value);
    if (std::find(std::begin(kFlagCodes), std::end(kFlagCodes), code) != std::end(kFlagCodes))
      v = v > 0 ? 1 : 0;
    b.vars.ints[i] = v;
    b.present[6 + DXF_DIM_REALS + i] = 1;
  }
}

// Reads the entity named by g.value; false when it is not one of the fifteen.
bool ReadKnownEntity(DxfReadFile& f, DxfGroup& g, ReadEntity& e) {
  // On true, g holds the code 0 group that follows the entity. On false nothing has been read, so
  // ReadEntities still has the name in g to count and skip.
  DxfEntAttrs& a = e.attrs;
  const std::string name = g.value;
  if (name == "LINE") {
    a.kind = DXF_ENT_LINE;
    // emplace builds a fresh body, so nothing of the previous entity remains and groups missing
    // from the file keep the defaults of the type. The other branches rely on the same.
    DxfLine& b = e.body.emplace<DxfLine>();
    ReadGroups(f, g, kBase | C_EXTRUSION | C_LINEWEIGHT, a,
               [&](const DxfGroup& x) { TakeCoord(x, 10, b.start) || TakeCoord(x, 11, b.end); });
    // The points of a LINE are in world coordinates, so a downward extrusion does not mirror them;
    // just the direction is set upright.
    if (a.extrusion.z < -1e-7) a.extrusion.z = 1.0;
  } else if (name == "POINT") {
    a.kind = DXF_ENT_POINT;
    DxfPointEnt& b = e.body.emplace<DxfPointEnt>();
    // Extrusion is not in the set: groups 210 to 230 reach the handler, match nothing, and the
    // header keeps the upright default.
    ReadGroups(f, g, kBase | C_LINEWEIGHT, a, [&](const DxfGroup& x) { TakeCoord(x, 10, b.location); });
  } else if (name == "CIRCLE") {
    a.kind = DXF_ENT_CIRCLE;
    DxfCircle& b = e.body.emplace<DxfCircle>();
    ReadGroups(f, g, kBase | C_EXTRUSION | C_LINEWEIGHT, a, [&](const DxfGroup& x) {
      if (!TakeCoord(x, 10, b.centre) && x.code == 40) b.radius = DxfToReal(x.value);
    });
    // A circle's centre is given in the plane of its extrusion. Seen from below, x runs the other
    // way: with z = -1 a centre at (5, 2) becomes (-5, 2), and the direction is then set upright
    // to match the changed coordinates.
    if (a.extrusion.z < 1e-7) {
      b.centre.x *= a.extrusion.z;
      a.extrusion.z = 1.0;
    }
  } else if (name == "ELLIPSE") {
    a.kind = DXF_ENT_ELLIPSE;
    DxfEllipse& b = e.body.emplace<DxfEllipse>();
    // The ellipse takes no extrusion, since its centre and axis are in world coordinates.
    ReadGroups(f, g, kBase | C_LINEWEIGHT, a, [&](const DxfGroup& x) {
      if (TakeCoord(x, 10, b.centre) || TakeCoord(x, 11, b.majorAxis)) return;
      if (x.code == 40) b.ratio = DxfToReal(x.value);
      if (x.code == 41) b.startParam = DxfToReal(x.value);
      if (x.code == 42) b.endParam = DxfToReal(x.value);
    });
  } else if (name == "TEXT" || name == "MTEXT") {
    const bool m = name == "MTEXT";
    a.kind = m ? DXF_ENT_MTEXT : DXF_ENT_TEXT;
    DxfText& b = e.body.emplace<DxfText>();
    // Characters are collected as they stand in the file and converted once at the end, so a
    // sequence split between two MTEXT pieces reaches f.Text whole.
    std::string raw;
    // An MTEXT's own groups end at an embedded object (group 101); what follows is not the text's.
    bool embedded = false;
    ReadGroups(f, g, kBase | (m ? 0u : static_cast<uint32_t>(C_EXTRUSION)) | C_LINEWEIGHT, a,
               [&](const DxfGroup& x) {
                 // The embedded object repeats codes such as 10, 11 and 41 with meanings of its
                 // own; without this stop they would overwrite the insertion point, direction and
                 // width already read.
                 if (m && x.code == 101) embedded = true;
                 if (embedded || TakeCoord(x, 10, b.insertion)) return;
                 switch (x.code) {
                   case 1:
                     // An MTEXT is split over groups 3 with the last piece in group 1, so its
                     // pieces are joined in file order. A TEXT has one value, and a later group 1
                     // replaces it.
                     if (m)
                       AppendLimited(raw, x.value, DXF_TEXT_SIZE * 4);
                     else
                       raw = x.value;
                     break;
                   case 3:
                     if (m) AppendLimited(raw, x.value, DXF_TEXT_SIZE * 4);
                     break;
                   case 7:
                     e.styleName = f.Text(x.value);
                     break;
                   case 11:
                   case 21:
                     (x.code == 11 ? b.alignment.x : b.alignment.y) = DxfToReal(x.value);
                     // An MTEXT gives its direction either as a vector (11, 21) or as an angle
                     // (50). Each clears the other, so the one read last counts.
                     if (m) b.rotation = 0;
                     break;
                   case 31:
                     b.alignment.z = DxfToReal(x.value);
                     break;
                   case 40:
                     b.height = DxfToReal(x.value);
                     break;
                   case 41:
                     b.widthFactor = DxfToReal(x.value);
                     break;
                   case 50:
                     b.rotation = DxfToReal(x.value);
                     if (m) b.alignment.x = b.alignment.y = 0;
                     break;
                   case 71:
                     if (m) {
                       // Attachment 1 to 9 runs from top left to bottom right, row by row. It is
                       // packed like a TEXT's groups, vertical in the high byte and horizontal in
                       // the low: 1 gives 0x300, 5 gives 0x201, 9 gives 0x102. Other numbers leave
                       // the justification unchanged.
                       const int p = DxfToInt(x.value);
                       if (p >= 1 && p <= 9)
                         b.justification = static_cast<uint16_t>(((3 - (p - 1) / 3) << 8) | ((p - 1) % 3));
                     }
                     break;
                   case 72:
                   case 73:
                     // In an MTEXT these codes do not describe the justification, so they are
                     // ignored there.
                     if (!m) {
                       // The double remainder brings any number into 0 to 255, negative ones too:
                       // -1 gives 255 and 260 gives 4. The value then fits its byte, and since
                       // each code replaces just its own byte, 72 and 73 may come in either order.
                       const int v = ((DxfToInt(x.value) % 256) + 256) % 256;
                       b.justification = x.code == 72
                                             ? static_cast<uint16_t>((b.justification & 0xFF00) | v)
                                             : static_cast<uint16_t>((b.justification & 0x00FF) | (v << 8));
                     }
                     break;
                   default:
                     break;
                 }
               });
    DxfCopyString(b.text, f.Text(raw), DXF_TEXT_SIZE);
    // Both points of a TEXT lie in the plane of the extrusion and are mirrored together: with z =
    // -1, x = 4 becomes -4. An MTEXT never takes the extrusion groups.
    if (!m && a.extrusion.z < 1e-7) {
      b.insertion.x *= a.extrusion.z;
      b.alignment.x *= a.extrusion.z;
      a.extrusion.z = 1.0;
    }
  } else if (name == "ARC") {
    a.kind = DXF_ENT_ARC;
    DxfArc& b = e.body.emplace<DxfArc>();
    ReadGroups(f, g, kBase | C_EXTRUSION | C_LINEWEIGHT, a, [&](const DxfGroup& x) {
      if (TakeCoord(x, 10, b.centre)) return;
      if (x.code == 40) b.radius = DxfToReal(x.value);
      if (x.code == 50) b.startAngle = DxfToReal(x.value);
      if (x.code == 51) b.endAngle = DxfToReal(x.value);
    });
    // Mirroring x turns an angle a into 180 - a and reverses the sense of rotation, so start and
    // end also change places to keep the arc counter-clockwise. With z = -1, an arc from 30 to 60
    // becomes 120 to 150. The old start is saved first because the next line overwrites it.
    if (a.extrusion.z < -1e-7) {
      b.centre.x *= a.extrusion.z;
      const double start = b.startAngle;
      b.startAngle = NormalDegrees(180.0 - b.endAngle);
      b.endAngle = NormalDegrees(180.0 - start);
      a.extrusion.z = 1.0;
    }
  } else if (name == "SOLID") {
    a.kind = DXF_ENT_SOLID;
    DxfSolid& b = e.body.emplace<DxfSolid>();
    ReadGroups(f, g, kBase | C_EXTRUSION | C_LINEWEIGHT, a, [&](const DxfGroup& x) {
      // Corner i has the codes 10 + i, 20 + i and 30 + i. The loop stops at the corner that takes
      // the group: code 22 is refused for corners 0 and 1 and sets y of corner 2.
      for (int i = 0; i < 4 && !TakeCoord(x, 10 + i, b.corners[i]); ++i) {
      }
    });
    if (a.extrusion.z < 1e-7) {
      for (DxfPoint& c : b.corners) c.x *= a.extrusion.z;
      a.extrusion.z = 1.0;
    }
  } else if (name == "INSERT") {
    a.kind = DXF_ENT_INSERT;
    DxfInsert& b = e.body.emplace<DxfInsert>();
    // kBase is not used here: an insert takes no thickness, linetype scale or lineweight. C_WIDTH
    // has to stay out of the set, or TakeCommon would take group 43, the z scale.
    ReadGroups(f, g, C_LTYPE | C_LAYER | C_COLOUR | C_PAPER | C_EXTRUSION, a, [&](const DxfGroup& x) {
      if (TakeCoord(x, 10, b.insertion)) return;
      switch (x.code) {
        case 2:
          b.blockName = f.Text(x.value);
          break;
        case 41:
          b.xScale = DxfToReal(x.value);
          break;
        case 42:
          b.yScale = DxfToReal(x.value);
          break;
        case 43:
          b.zScale = DxfToReal(x.value);
          break;
        case 50:
          b.rotation = DxfToReal(x.value);
          break;
        default:
          break;
      }
    });
    // The mirror of a downward extrusion is moved into the insert itself: x and the x scale change
    // sign, and so does the rotation, because a mirror reverses its sense. With z = -1, x 5, scale
    // 2 and rotation 30 become -5, -2 and -30.
    if (a.extrusion.z < 0) {
      b.xScale *= a.extrusion.z;
      b.insertion.x *= a.extrusion.z;
      b.rotation = -b.rotation;
      a.extrusion.z = 1.0;
    }
  } else if (name == "POLYLINE") {
    a.kind = DXF_ENT_POLYLINE;
    DxfPolyline& b = e.body.emplace<DxfPolyline>();
    const uint32_t common = kBase | C_WIDTH | C_EXTRUSION | C_LINEWEIGHT;
    MeshCounts counts;
    ReadGroups(f, g, common, a, [&](const DxfGroup& x) {
      // The header's own point serves for its z alone, which is the elevation; the positions come
      // from the VERTEX records that follow.
      if (x.code == 30) b.elevation = DxfToReal(x.value);
      if (x.code == 70) b.flags = static_cast<uint16_t>(DxfToInt(x.value));
      if (x.code >= 71 && x.code <= 74) counts.n[x.code - 71] = DxfToInt(x.value);
    });
    std::vector<std::array<int, 4>> faces;
    // Holds each VERTEX with its flags, as mesh indices and counts refer to file order. The plain
    // vertex list filled beside it is for ordinary polylines.
    std::vector<std::pair<DxfVertex, int>> records;
    // ReadGroups stopped at the first VERTEX, and each pass stops at the next code 0 group. The
    // group that ends the list, normally SEQEND, stays in g and is skipped later as structural.
    while (g.code == 0 && g.value == "VERTEX") {
      DxfVertex v;
      int flags = 0;
      std::array<int, 4> face = {};
      for (;;) {
        f.NextGroup(g);
        if (g.code == 0) break;
        // The flag belongs to the whole polyline: one bad number in one vertex leaves out the
        // entity.
        if (DxfIsNonFiniteGroup(g.code, g.value)) a.nonFinite = true;
        switch (g.code) {
          case 10:
            v.x = DxfToReal(g.value);
            break;
          case 20:
            v.y = DxfToReal(g.value);
            break;
          case 30:
            v.z = DxfToReal(g.value);
            break;
          case 42:
            v.bulge = DxfToReal(g.value);
            break;
          case 70:
            flags = DxfToInt(g.value);
            break;
          case 71:
          case 72:
          case 73:
          case 74:
            face[static_cast<size_t>(g.code - 71)] = DxfToInt(g.value);
            break;
          default:
            break;
        }
      }
      // The extrusion stands in the POLYLINE header and is known by now. It must keep its sign
      // until the last vertex is read, so it is set upright after the loop.
      if (a.extrusion.z < 0) v.x *= a.extrusion.z;
      records.push_back({v, flags});
      if (flags == 128)
        faces.push_back(face);  // a face record of a polyface mesh: indices, no position
      else if (flags != 16)
        e.vertices.push_back(v);
    }
    if (a.extrusion.z < 0) a.extrusion.z = 1.0;
    if (b.flags & (kPolyfaceMesh | kPolygonMesh)) MakeMeshWires(e, b.flags, counts, records, faces);
  } else if (name == "LWPOLYLINE" || name == "3DFACE") {
    const bool face = name == "3DFACE";
    a.kind = DXF_ENT_POLYLINE;
    DxfPolyline& b = e.body.emplace<DxfPolyline>();
    DxfVertex corners[4];
    int nCorners = 0;
    ReadGroups(f, g, kBase | C_WIDTH | C_EXTRUSION | C_LINEWEIGHT, a, [&](const DxfGroup& x) {
      if (face) {
        // The last digit of the code is the corner and the tens digit the axis: code 22 sets y of
        // corner 2. Digits above 3 belong to no corner.
        const int i = x.code % 10, row = x.code / 10;
        if (x.code >= 10 && x.code <= 33 && i <= 3 && row >= 1 && row <= 3) {
          const double v = DxfToReal(x.value);
          // The corner count follows the highest corner whose x was given, so a face with codes 10
          // to 12 alone has three.
          if (row == 1) corners[i].x = v, nCorners = std::max(nCorners, i + 1);
          if (row == 2) corners[i].y = v, corners[i].z = 0;
          if (row == 3) corners[i].z = v;
        }
        return;
      }
      // A bulge belongs to the vertex begun last. One that comes before the first vertex falls
      // through to TakeRunPoint, which ignores code 42.
      if (x.code == 70)
        b.flags = static_cast<uint16_t>(DxfToInt(x.value));
      else if (x.code == 42 && !e.vertices.empty())
        e.vertices.back().bulge = DxfToReal(x.value);
      else
        TakeRunPoint(x, 10, e.vertices);
    });
    if (face) {
      // A face is closed; a triangle repeats its third corner as the fourth.
      if (nCorners == 4 && corners[3].x == corners[2].x && corners[3].y == corners[2].y) nCorners = 3;
      // From here a face is treated like a polyline: its corners become the vertex list, and flag
      // 1 closes it.
      e.vertices.assign(corners, corners + nCorners);
      b.flags = 1;
    }
    if (a.extrusion.z < -1e-7) {
      for (DxfVertex& v : e.vertices) v.x *= a.extrusion.z;
      a.extrusion.z = 1.0;
    }
  } else if (name == "LEADER") {
    a.kind = DXF_ENT_LEADER;
    DxfLeader& b = e.body.emplace<DxfLeader>();
    ReadGroups(f, g, kBase | C_LINEWEIGHT, a, [&](const DxfGroup& x) {
      // Group 1040 is a real in extended data; if several occur, the last one is kept as the arrow
      // size.
      if (x.code == 72)
        b.pathType = static_cast<uint32_t>(DxfToInt(x.value));
      else if (x.code == 1040)
        b.arrowSize = DxfToReal(x.value);
      else
        TakeRunPoint(x, 10, e.vertices);
    });
  } else if (name == "SPLINE") {
    a.kind = DXF_ENT_SPLINE;
    DxfSpline& b = e.body.emplace<DxfSpline>();
    // These tolerances stand when the file gives no group 42, 43 or 44.
    b.knotTol = b.controlTol = b.fitTol = 1e-7;
    // Repeated groups build the four lists, and their sizes, not the counts written in the file,
    // become the stored counts. Group 43 is a tolerance here, so C_WIDTH is left out.
    ReadGroups(f, g, kBase | C_EXTRUSION | C_LINEWEIGHT, a, [&](const DxfGroup& x) {
      if (TakeCoord(x, 12, b.startTangent) || TakeCoord(x, 13, b.endTangent)) return;
      switch (x.code) {
        case 40:
          e.knots.push_back(DxfToReal(x.value));
          break;
        case 41:
          e.weights.push_back(DxfToReal(x.value));
          break;
        case 42:
          b.knotTol = DxfToReal(x.value);
          break;
        case 43:
          b.controlTol = DxfToReal(x.value);
          break;
        case 44:
          b.fitTol = DxfToReal(x.value);
          break;
        case 70:
          b.flags = static_cast<uint16_t>(DxfToInt(x.value));
          break;
        case 71:
          b.degree = static_cast<uint16_t>(DxfToInt(x.value));
          break;
        default:
          // Both calls see each remaining code and ignore what is not theirs: 10, 20, 30 build
          // control points and 11, 21, 31 fit points.
          TakeRunPoint(x, 10, e.control);
          TakeRunPoint(x, 11, e.fit);
          break;
      }
    });
  } else if (name == "DIMENSION") {
    a.kind = DXF_ENT_DIMENSION;
    DxfDimension& b = e.body.emplace<DxfDimension>();
    // The position in the array gives the code: points[i] takes 10 + i, 20 + i and 30 + i, so code
    // 24 is y of def14. Reordering the array would mix up the points.
    DxfPoint* points[] = {&b.defPoint, &b.textMid, &b.clonePoint, &b.def13, &b.def14, &b.def15, &b.def16};
    bool overrides = false;
    // The code of an override whose value is still to come, or -1 when the next 1070 is itself a
    // code.
    int waiting = -1;
    ReadGroups(f, g, kBase, a, [&](const DxfGroup& x) {
      for (int i = 0; i < 7; ++i)
        if (TakeCoord(x, 10 + i, *points[i])) return;
      switch (x.code) {
        case 1:
          DxfCopyString(b.text, f.Text(x.value), DXF_DIMTEXT_SIZE);
          break;
        case 2:
          b.blockName = f.Text(x.value);
          break;
        case 3:
          b.dimStyleName = f.Text(x.value);
          break;
        case 50:
          b.rotation = DxfToReal(x.value);
          break;
        case 53:
          b.textRotation = DxfToReal(x.value);
          break;
        case 70:
          b.dimType = static_cast<uint32_t>(DxfToInt(x.value));
          break;
        case 1000:
        case 1040:
        case 1070:
          // Overrides start at the string DSTYLE and go on as pairs: 1070 holds a code, the next
          // group its value. So 1070=40, 1040=2.5 calls ApplyDimOverride with 40 and "2.5". A
          // waiting code is tested before a new 1070, because an integer value comes as 1070 as
          // well. Extended data before DSTYLE is ignored.
          if (x.code == 1000 && !overrides && DxfSameName(x.value, "DSTYLE")) {
            overrides = true;
          } else if (overrides && waiting >= 0) {
            ApplyDimOverride(waiting, x.value, f, b);
            waiting = -1;
          } else if (overrides && x.code == 1070) {
            waiting = DxfToInt(x.value);
          }
          break;
        default:
          break;
      }
    });
  } else {
    return false;
  }
  return true;
}

// Entity names that carry no drawing of their own: the end of a vertex list and the views of a sheet.
bool IsStructuralEntity(const std::string& name) { return name == "SEQEND" || name == "VIEWPORT"; }

// The name of an entity kind as a message shows it: letters, digits and '_' of its first 32 characters.
std::string ShownKindName(const std::string& name) {
  // The name is cut to 32 characters before filtering, so "A-B" shows as "AB", and a name with
  // nothing left shows as "?".
  std::string shown;
  for (char c : name.substr(0, 32))
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_') shown += c;
  return shown.empty() ? std::string("?") : shown;
}

// Reads the next entity of the section or block; false at its end. The group after the entity is given
// back, or ends the block or the section. Entities of kinds not read go to losses unless they are
// structural or in paper space (losses null: none counted).
bool ReadEntities(DxfReadFile& f, ReadEntity& e, DxfLoadLosses* losses) {
  // Outside the entities section or an open block nothing is read. The end handling below changes
  // section and inBlock, so the call after the last entity stops here.
  if (!(f.section == DXF_SECTION_ENTITIES || (f.section == DXF_SECTION_BLOCKS && f.inBlock))) return false;
  DxfGroup g;
  f.NextGroup(g);
  e.attrs = DxfEntAttrs();
  e.vertices.clear(), e.control.clear(), e.fit.clear(), e.knots.clear(), e.weights.clear(),
      e.styleName.clear(), e.wires.clear();
  e.mesh = e.meshBroken = false;
  bool read = false;
  while (!f.AtEnd()) {
    if (g.code == 0 && (g.value == "ENDBLK" || g.value == "ENDSEC")) break;
    if (g.code == 0 && ReadKnownEntity(f, g, e)) {
      read = true;
      break;
    }
    // Empty when reading does not start at an entity's code 0 group; such leftover groups are
    // skipped without being counted.
    const std::string unknown = g.code == 0 ? g.value : std::string();
    bool paper = false;
    // Moves on at least one group, so the loop always gets past the unread entity. Group 67 with
    // value 1 puts it in paper space, and it is then not counted.
    do {
      f.NextGroup(g);
      if (g.code == 67 && DxfToInt(g.value) == 1) paper = true;
    } while (g.code != 0);
    if (losses && !unknown.empty() && !paper && !IsStructuralEntity(unknown))
      losses->AddKind(ShownKindName(unknown));
    if (g.value == "ENDBLK" || g.value == "ENDSEC") break;
  }
  if (f.AtEnd()) {
    f.section = DXF_SECTION_NONE;
    f.inBlock = false;
  } else if (f.section == DXF_SECTION_BLOCKS && g.value == "ENDBLK") {
    f.inBlock = false;
    // ENDBLK has groups of its own, which are skipped. The next code 0 group is either the end of
    // the section or something for the caller, such as the next BLOCK, and is then given back.
    do f.NextGroup(g);
    while (g.code != 0);
    if (g.value == "ENDSEC" || f.AtEnd())
      f.section = DXF_SECTION_NONE;
    else
      f.RestorePos();
  } else if (g.code == 0 && g.value == "ENDSEC") {
    f.inBlock = false;
    f.section = DXF_SECTION_NONE;
  } else {
    // The code 0 group names the next entity; giving it back lets the next call read it again.
    f.RestorePos();
  }
  // May be true even though the block or section has just ended: the last entity is still
  // delivered, and the next call returns false.
  return read;
}

}  // namespace

// Adds the entities up to the end of the section or block, turning names into ids by lookup in d.
// Layers are created when missing, but linetypes, styles and blocks have to be in the drawing
// already to be found. d and h stand for the same drawing: lookups use d, additions go through h.
void DxfReadSectionEntities(DxfDrawingData& d, HDXFDRAWING h, DxfReadFile& f, uint32_t blockId,
                            bool inBlock) {
  ReadEntity e;
  std::string lastLayer;
  uint32_t lastLayerId = 0;
  bool haveLast = false;
  // The sheet's block holds no model content: what it leaves out is not counted.
  const DxfBlockEntry* block = inBlock ? DxfBlockById(d, blockId) : nullptr;
  // The length test and the cut to 12 characters make this a prefix match, so numbered sheets such
  // as "*Paper_Space0" count too.
  const bool paperBlock = block && block->rec.name.size() >= 12 &&
                          DxfSameName(std::string_view(block->rec.name).substr(0, 12), "*Paper_Space");
  while (ReadEntities(f, e, paperBlock ? nullptr : &d.losses)) {
    const DxfEntAttrs& a = e.attrs;
    if (a.nonFinite) {
      // The entity is dropped in any case, but counted just when it belongs to model space.
      if (!paperBlock && a.paperSpace == 0) ++d.losses.numbers;
      f.ReportProgress();
      continue;
    }
    DxfEntHeader header;
    header.kind = a.kind;
    header.colour = a.colour;
    header.thickness = a.thickness;
    header.ltScale = a.ltScale;
    header.extrusion = a.extrusion;
    header.lineweight = a.lineweight;
    header.constWidth = a.constWidth;
    header.paperSpace = a.paperSpace;
    header.inBlock = inBlock ? 1 : 0;
    if (!a.layerName.empty()) {
      // Entities run on few layers: the last lookup is kept.
      if (!haveLast || a.layerName != lastLayer) {
        // A layer that is not in the table is added under its name. If that fails the id is 0 and
        // the name is not kept as the last lookup, so the next entity on it tries again.
        const DxfLayerRec* layer = DxfFindLayer(d, a.layerName);
        lastLayerId = layer ? layer->id : DxfAddLayerDirect(d, a.layerName);
        lastLayer = a.layerName;
        haveLast = lastLayerId != 0;
      }
      header.layerId = lastLayerId;
      // An entity never lands on another layer: without its own it is left out, and counted.
      if (lastLayerId == 0) {
        ++d.losses.entities;
        f.ReportProgress();
        continue;
      }
    }
    if (!a.ltypeName.empty()) {
      const DxfLtypeRec* ltype = DxfFindLtype(d, a.ltypeName);
      // An unknown linetype does not cost the entity: it gets id 0, which matches no linetype.
      header.ltypeId = ltype ? ltype->id : 0;
    }
    if (e.mesh) {
      // A mesh is kept as its outlines, each a POLYLINE (last vertex first); a broken one is counted.
      if (e.meshBroken) ++d.losses.entities;
      // Only the POLYLINE reader makes a mesh, so the body is sure to hold a DxfPolyline.
      const DxfPolyline& mesh = std::get<DxfPolyline>(e.body);
      for (MeshWire& wire : e.wires) {
        std::reverse(wire.vertices.begin(), wire.vertices.end());
        DxfPolyline outline;
        outline.flags = wire.closed ? kPolylineClosed : 0;
        outline.elevation = mesh.elevation;
        outline.vertices = wire.vertices.data();
        outline.nVertices = static_cast<uint32_t>(wire.vertices.size());
        // Each outline gets its own copy of the header, so nothing the call may change in it
        // carries over to the next.
        DxfEntHeader copy = header;
        DxfDrawingAddEntity(h, blockId, copy, outline);
      }
      f.ReportProgress();
      continue;
    }
    // Lists are stored last read first.
    std::reverse(e.vertices.begin(), e.vertices.end());
    // Turns the names of a body into ids and points it at the lists in e. Kinds without a branch,
    // such as LINE or ARC, pass through unchanged.
    std::visit(
        [&](auto& b) {
          using T = std::decay_t<decltype(b)>;
          if constexpr (std::is_same_v<T, DxfText>) {
            const DxfStyleRec* style = e.styleName.empty() ? nullptr : DxfFindStyle(d, e.styleName);
            b.styleId = style ? style->id : 0;
          } else if constexpr (std::is_same_v<T, DxfInsert>) {
            const DxfBlockEntry* block = DxfFindBlock(d, b.blockName);
            // A block not found gets a marker other than a plain id, and the insert keeps its
            // blockName, unlike a DIMENSION below.
            b.blockId = block ? block->rec.id : DXF_BLOCK_UNRESOLVED;
          } else if constexpr (std::is_same_v<T, DxfDimension>) {
            const DxfBlockEntry* block = b.blockName.empty() ? nullptr : DxfFindBlock(d, b.blockName);
            b.blockId = block ? block->rec.id : 0;
            if (b.blockName.size() > 2) {
              // Keeps the highest number used by dimension block names: "*D12" loses its first two
              // characters and gives 12. Names without a positive number there leave the mark as
              // it is.
              const int n = DxfToInt(b.blockName.substr(2));
              if (n > 0 && static_cast<uint32_t>(n) > d.lastDimBlock)
                d.lastDimBlock = static_cast<uint32_t>(n);
            }
            b.blockName.clear();
            const DxfDimStyleRec* style =
                b.dimStyleName.empty() ? nullptr : DxfFindDimStyle(d, b.dimStyleName);
            b.dimStyleId = style ? style->id : 0;
          } else if constexpr (std::is_same_v<T, DxfPolyline> || std::is_same_v<T, DxfLeader>) {
            b.vertices = e.vertices.data();
            b.nVertices = static_cast<uint32_t>(e.vertices.size());
          } else if constexpr (std::is_same_v<T, DxfSpline>) {
            // All four lists are turned round together, so a weight keeps the same index as its
            // control point.
            std::reverse(e.control.begin(), e.control.end());
            std::reverse(e.fit.begin(), e.fit.end());
            std::reverse(e.knots.begin(), e.knots.end());
            std::reverse(e.weights.begin(), e.weights.end());
            b.control = e.control.data(), b.nControl = static_cast<uint32_t>(e.control.size());
            b.fit = e.fit.data(), b.nFit = static_cast<uint32_t>(e.fit.size());
            b.knots = e.knots.data(), b.nKnots = static_cast<uint32_t>(e.knots.size());
            b.weights = e.weights.data(), b.nWeights = static_cast<uint32_t>(e.weights.size());
          }
        },
        e.body);
    // Has to come before the next ReadEntities, which empties the lists that body points into.
    DxfDrawingAddEntity(h, blockId, header, e.body);
    f.ReportProgress();
  }
}
