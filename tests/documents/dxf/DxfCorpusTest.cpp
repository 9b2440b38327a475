// The DXF reader and writer on files written by other programs, beside python3-ezdxf as the oracle:
// per file the counts of the fifteen kinds and the extents of lines, circles, arcs and polylines, and
// the peer's counts of each file our writer makes.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>

#include "documents/dxf/DxfDrawing.h"
#include "documents/dxf/DxfFile.h"
#include "platform/MessageRecorder.h"
#include "support/DxfTestSupport.h"
#include "support/TestSupport.h"

namespace {

using Box = std::array<double, 4>;  // min x, min y, max x, max y

struct Facts {
  bool refused = false;  // the peer could not read the file
  std::map<std::string, int> counts;
  std::map<std::string, Box> extents;
};

// What the peer reads: in every block and layout, and in the model and paper space layouts alone.
struct PeerRead {
  bool refused = false;
  Facts all, layouts;
};

std::vector<std::string> CorpusFiles() {
  std::vector<std::string> out;
  for (const auto& e : std::filesystem::recursive_directory_iterator(testsupport::DataPath("dxf"))) {
    std::string ext = e.path().extension().string();
    std::transform(ext.begin(), ext.end(), ext.begin(), ::tolower);
    if (e.is_regular_file() && ext == ".dxf") out.push_back(e.path().string());
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool IsBinaryDxf(const std::string& path) {
  const std::vector<uint8_t> bytes = testsupport::ReadBytes(path);
  static const char tail[] = "Binary DXF\r\n\x1a";
  return bytes.size() >= 22 && std::equal(tail, tail + sizeof tail, bytes.begin() + 8);
}

// The interpreter that has ezdxf, or empty.
std::string PeerPython() {
  for (const char* python : {"/usr/bin/python3", "python3"}) {
    const std::string probe = std::string(python) + " -c 'import ezdxf' >/dev/null 2>&1";
    if (std::system(probe.c_str()) == 0) return python;
  }
  return std::string();
}

std::string Quote(const std::string& s) {
  std::string q = "'";
  for (char c : s) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
  return q + "'";
}

// What the peer reads in each file, by path.
std::map<std::string, PeerRead> PeerFacts(const std::string& python, const std::vector<std::string>& files,
                                          bool ours) {
  std::string cmd = python + " " + Quote(std::string(QM_TEST_DATA_DIR) + "../documents/dxf/dxf_oracle.py");
  if (ours) cmd += " --ours";
  for (const std::string& f : files) cmd += " " + Quote(f);
  cmd += " 2>/dev/null";
  std::map<std::string, PeerRead> out;
  FILE* pipe = popen(cmd.c_str(), "r");
  if (!pipe) return out;
  std::string text;
  char buf[4096];
  for (size_t n; (n = fread(buf, 1, sizeof buf, pipe)) > 0;) text.append(buf, n);
  pclose(pipe);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    std::vector<std::string> f;
    std::istringstream fields(line);
    for (std::string x; std::getline(fields, x, '\t');) f.push_back(x);
    if (f.size() < 2) continue;
    PeerRead& r = out[f[0]];
    if (f[1] == "ERROR") r.refused = true;
    Facts& facts = f[1][0] == 'L' ? r.layouts : r.all;
    if (f.size() == 4 && f[1].ends_with("COUNT")) facts.counts[f[2]] = std::stoi(f[3]);
    if (f.size() == 7 && f[1].ends_with("EXT"))
      facts.extents[f[2]] = {std::stod(f[3]), std::stod(f[4]), std::stod(f[5]), std::stod(f[6])};
  }
  return out;
}

const char* KindName(uint16_t kind) {
  switch (kind) {
    case DXF_ENT_LINE:
      return "LINE";
    case DXF_ENT_POINT:
      return "POINT";
    case DXF_ENT_CIRCLE:
      return "CIRCLE";
    case DXF_ENT_ELLIPSE:
      return "ELLIPSE";
    case DXF_ENT_SPLINE:
      return "SPLINE";
    case DXF_ENT_TEXT:
      return "TEXT";
    case DXF_ENT_ARC:
      return "ARC";
    case DXF_ENT_SOLID:
      return "SOLID";
    case DXF_ENT_INSERT:
      return "INSERT";
    case DXF_ENT_POLYLINE:
      return "POLYLINE";
    case DXF_ENT_DIMENSION:
      return "DIMENSION";
    case DXF_ENT_MTEXT:
      return "MTEXT";
    case DXF_ENT_LEADER:
      return "LEADER";
    default:
      return "?";
  }
}

void Extend(std::map<std::string, Box>& boxes, const std::string& group, double x, double y) {
  auto [it, fresh] = boxes.try_emplace(group, Box{x, y, x, y});
  Box& b = it->second;
  b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
}

// A point of an entity's own coordinate system in world coordinates (the arbitrary axis rule).
DxfPoint ToWorld(const DxfPoint& n0, const DxfPoint& p) {
  const double len = std::sqrt(n0.x * n0.x + n0.y * n0.y + n0.z * n0.z);
  if (len == 0 || (n0.x == 0 && n0.y == 0 && n0.z > 0)) return p;
  const DxfPoint n{n0.x / len, n0.y / len, n0.z / len};
  const auto cross = [](const DxfPoint& a, const DxfPoint& b) {
    return DxfPoint{a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  };
  DxfPoint ax =
      std::fabs(n.x) < 1.0 / 64 && std::fabs(n.y) < 1.0 / 64 ? cross({0, 1, 0}, n) : cross({0, 0, 1}, n);
  const double l = std::sqrt(ax.x * ax.x + ax.y * ax.y + ax.z * ax.z);
  ax = {ax.x / l, ax.y / l, ax.z / l};
  const DxfPoint ay = cross(n, ax);
  return {p.x * ax.x + p.y * ay.x + p.z * n.x, p.x * ax.y + p.y * ay.y + p.z * n.y,
          p.x * ax.z + p.y * ay.z + p.z * n.z};
}

// Counts and extents of what the drawing holds (the ENTITIES list alone when entitiesOnly), or with
// `written` of what the writer writes of it.
Facts OurFacts(HDXFDRAWING h, bool written, bool entitiesOnly) {
  Facts out;
  std::vector<const char*> lists = {nullptr};
  const auto blocks = dxftest::Blocks(h);
  if (!entitiesOnly)
    for (const auto& b : blocks) lists.push_back(b.name.c_str());
  DxfDimStyleRec anyStyle;
  const bool hasDimStyles = DxfDrawingGetTableEntry(h, DXF_SEEK_FIRST, anyStyle) != 0;
  for (const char* list : lists) {
    for (const auto& e : dxftest::Entities(h, list)) {
      const uint16_t kind = e.header.kind;
      if (written) {
        if (kind == DXF_ENT_ELLIPSE || kind == DXF_ENT_MTEXT || kind == DXF_ENT_LEADER) continue;
        // A dimension is written only with a dimension style; one without its block gets an empty one.
        if (kind == DXF_ENT_DIMENSION && !hasDimStyles) continue;
        if (kind == DXF_ENT_INSERT) {
          DxfBlockRec key;
          key.id = std::get<DxfInsert>(e.body).blockId;
          if (!DxfDrawingGetBlock(h, DXF_SEEK_BYID, key)) continue;
        }
      }
      ++out.counts[KindName(kind)];
      const DxfPoint& n = e.header.extrusion;
      const auto round = [&](const char* group, DxfPoint c, double r) {
        c = ToWorld(n, c);
        Extend(out.extents, group, c.x - r, c.y - r);
        Extend(out.extents, group, c.x + r, c.y + r);
      };
      if (const auto* l = std::get_if<DxfLine>(&e.body)) {
        Extend(out.extents, "LINE", l->start.x, l->start.y);
        Extend(out.extents, "LINE", l->end.x, l->end.y);
      } else if (const auto* c = std::get_if<DxfCircle>(&e.body)) {
        round("CIRCLE", c->centre, c->radius);
      } else if (const auto* a = std::get_if<DxfArc>(&e.body)) {
        round("ARC", a->centre, a->radius);
      } else if (const auto* p = std::get_if<DxfPolyline>(&e.body)) {
        for (uint32_t i = 0; i < p->nVertices; ++i) {
          const DxfVertex& v = p->vertices[i];
          const DxfPoint w = ToWorld(n, {v.x, v.y, v.z});
          Extend(out.extents, "POLYLINE", w.x, w.y);
        }
      }
    }
  }
  return out;
}

bool IsR13(const std::string& path) {
  const std::string text = testsupport::ReadText(path);
  const size_t at = text.find("$ACADVER");
  return at != std::string::npos && text.compare(text.find("AC", at + 8), 6, "AC1012") == 0;
}

// The peer's counts with the three kinds that the drawing stores as POLYLINE taken together.
std::map<std::string, int> AsStored(std::map<std::string, int> counts) {
  const int polylines = counts["POLYLINE"] + counts["LWPOLYLINE"] + counts["3DFACE"];
  counts.erase("LWPOLYLINE");
  counts.erase("3DFACE");
  counts.erase("POLYLINE");
  if (polylines) counts["POLYLINE"] = polylines;
  return counts;
}

void ExpectSameBoxes(const std::map<std::string, Box>& ours, const std::map<std::string, Box>& peer) {
  ASSERT_EQ(ours.size(), peer.size());
  for (const auto& [group, box] : peer) {
    ASSERT_TRUE(ours.count(group)) << group;
    for (int i = 0; i < 4; ++i)
      EXPECT_NEAR(ours.at(group)[i], box[i], 1e-9 * std::max(1.0, std::fabs(box[i]))) << group << " " << i;
  }
}

// Files that the peer repairs on reading, so that what it reads is not what the file holds.
const std::map<std::string, const char*> kPeerRepairs = {
    {"duplicate_handles.dxf", "the peer drops entities whose handle another entity has"},
    {"arcs-as-splines.dxf", "a file without a version is R12 to the peer, which drops its SPLINE entities"},
};

// Files that end without their end group (0, "EOF").
const std::set<std::string> kCutShort = {"recover01.dxf"};

TEST(DxfCorpus, EveryFileReadsAsThePeerReadsItAndOurOutputReadsBack) {
  const std::vector<std::string> files = CorpusFiles();
  ASSERT_GE(files.size(), 30u);
  testsupport::ScratchFolder folder;
  platform::ScopedMessageRecorder rec;  // a missing linetype is answered Yes
  std::map<std::string, Facts> ours, expectedWritten;
  std::vector<std::string> written;
  for (const std::string& path : files) {
    SCOPED_TRACE(path);
    dxftest::Drawing d;
    DxfLoadStatus status = DxfLoadStatus::ok;
    const int loaded = DxfLoadFile(d.h, 0, path, nullptr, &status);
    if (IsBinaryDxf(path)) {
      EXPECT_EQ(loaded, 0);
      continue;
    }
    // A file without its end group is reported cut short; what it holds was read all the same.
    const bool cut = kCutShort.count(std::filesystem::path(path).filename().string()) != 0;
    EXPECT_EQ(status, cut ? DxfLoadStatus::cutShort : DxfLoadStatus::ok);
    ASSERT_EQ(loaded, cut ? 0 : 1);
    // The peer upgrades R13 files and adds blocks of its own: their ENTITIES section is compared.
    ours[path] = OurFacts(d.h, false, IsR13(path));
    const std::string out = folder.File(std::to_string(written.size()) + ".dxf");
    ASSERT_EQ(DxfSaveFile(d.h, out, nullptr), 1);
    written.push_back(out);
    expectedWritten[out] = OurFacts(d.h, true, false);
  }
  EXPECT_GE(ours.size(), 25u);

  const std::string python = PeerPython();
  if (python.empty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
  std::vector<std::string> inputs;
  for (const auto& [path, facts] : ours) inputs.push_back(path);
  const std::map<std::string, PeerRead> peer = PeerFacts(python, inputs, false);
  int compared = 0;
  for (const auto& [path, facts] : ours) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(peer.count(path));
    const PeerRead& r = peer.at(path);
    if (r.refused || kPeerRepairs.count(std::filesystem::path(path).filename().string())) continue;
    const Facts& expected = IsR13(path) ? r.layouts : r.all;
    EXPECT_EQ(facts.counts, AsStored(expected.counts));
    ExpectSameBoxes(facts.extents, expected.extents);
    ++compared;
  }
  EXPECT_GE(compared, 20);

  const std::map<std::string, PeerRead> peerOfOurs = PeerFacts(python, written, true);
  for (const std::string& path : written) {
    SCOPED_TRACE(path);
    ASSERT_TRUE(peerOfOurs.count(path));
    ASSERT_FALSE(peerOfOurs.at(path).refused);
    EXPECT_EQ(expectedWritten[path].counts, AsStored(peerOfOurs.at(path).all.counts));
  }
}

}  // namespace

namespace {

// Insertion x and y, height and reference width of each model space MTEXT as the peer reads it.
std::vector<std::array<double, 4>> PeerMTexts(const std::string& python, const std::string& path) {
  const std::string script =
      "import sys, ezdxf\n"
      "for e in ezdxf.readfile(sys.argv[1]).modelspace().query('MTEXT'):\n"
      "  print(e.dxf.insert[0], e.dxf.insert[1], e.dxf.char_height, e.dxf.get('width', 0.0))\n";
  std::vector<std::array<double, 4>> out;
  FILE* pipe = popen((python + " -c " + Quote(script) + " " + Quote(path) + " 2>/dev/null").c_str(), "r");
  if (!pipe) return out;
  for (std::array<double, 4> m; std::fscanf(pipe, "%lf %lf %lf %lf", &m[0], &m[1], &m[2], &m[3]) == 4;)
    out.push_back(m);
  pclose(pipe);
  return out;
}

}  // namespace

// An MTEXT of a current file ends its own groups at its embedded object (group 101), whose points and
// sizes are not the text's: position, height and reference width as the peer reads them.
TEST(DxfCorpus, MTextsEndAtTheirEmbeddedObject) {
  const std::string python = PeerPython();
  if (python.empty()) GTEST_SKIP() << "python3 with ezdxf is not installed";
  testsupport::ScratchFolder folder;
  const dxftest::Groups header = {{9, "$ACADVER"}, {1, "AC1021"}};
  const dxftest::Groups handMade = {{0, "MTEXT"},
                                    {5, "A1"},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {100, "AcDbMText"},
                                    {10, "3.5"},
                                    {20, "-4"},
                                    {30, "0"},
                                    {40, "2"},
                                    {41, "40"},
                                    {71, "1"},
                                    {1, "first"},
                                    {101, "Embedded Object"},
                                    {70, "1"},
                                    {10, "1"},
                                    {20, "0"},
                                    {30, "0"},
                                    {11, "7"},
                                    {21, "8"},
                                    {31, "0"},
                                    {40, "80"},
                                    {41, "0"},
                                    {42, "12"},
                                    {43, "3"},
                                    {71, "2"},
                                    {72, "1"},
                                    {44, "40"},
                                    {45, "0"},
                                    {73, "0"},
                                    {74, "0"},
                                    {46, "0"},
                                    {0, "MTEXT"},
                                    {5, "A2"},
                                    {100, "AcDbEntity"},
                                    {8, "0"},
                                    {100, "AcDbMText"},
                                    {10, "-20"},
                                    {20, "5"},
                                    {30, "0"},
                                    {40, "0.5"},
                                    {41, "0"},
                                    {1, "second"},
                                    {101, "Embedded Object"},
                                    {70, "1"},
                                    {10, "9"},
                                    {20, "9"},
                                    {40, "99"}};
  const std::string made = folder.File("mtext2007.dxf");
  testsupport::WriteText(made, dxftest::Text(dxftest::File({}, handMade, header)));
  for (const std::string& path : {testsupport::DataPath("dxf/netdxf/sample_head.dxf"), made}) {
    SCOPED_TRACE(path);
    const auto peer = PeerMTexts(python, path);
    ASSERT_FALSE(peer.empty());
    platform::ScopedMessageRecorder rec;
    dxftest::Drawing d;
    ASSERT_EQ(DxfLoadFile(d.h, 0, path, nullptr), 1);
    std::vector<DxfText> ours;
    for (const dxftest::Entity& e : dxftest::Entities(d.h))
      if (e.header.kind == DXF_ENT_MTEXT) ours.push_back(std::get<DxfText>(e.body));
    ASSERT_EQ(ours.size(), peer.size());
    for (size_t i = 0; i < ours.size(); ++i) {
      EXPECT_DOUBLE_EQ(ours[i].insertion.x, peer[i][0]) << i;
      EXPECT_DOUBLE_EQ(ours[i].insertion.y, peer[i][1]) << i;
      EXPECT_DOUBLE_EQ(ours[i].height, peer[i][2]) << i;
      EXPECT_DOUBLE_EQ(ours[i].widthFactor, peer[i][3]) << i;
    }
  }
}
