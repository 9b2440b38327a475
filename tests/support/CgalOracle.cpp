// The chain of corefinement booleans behind the oracle of the mesh booleans' volumes.
#include "support/CgalOracle.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Polygon_mesh_processing/corefinement.h>
#include <CGAL/Polygon_mesh_processing/measure.h>
#include <CGAL/Polygon_mesh_processing/self_intersections.h>

#include <gtest/gtest.h>

#include <array>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "support/CgalSurfaceMesh.h"
#include "support/TestSupport.h"

namespace cgaloracle {

namespace PMP = CGAL::Polygon_mesh_processing;

namespace {

// FNV-1a over the bytes of the operands' corners and the operations: the key of a chain.
class CChainKey {
 public:
  // Each byte is combined by exclusive or and then multiplied. The product wraps modulo 2^64,
  // which unsigned arithmetic defines, and the order of the bytes affects the result.
  void Add(const void* bytes, size_t size) {
    const auto* p = static_cast<const unsigned char*>(bytes);
    for (size_t i = 0; i < size; ++i) m_hash = (m_hash ^ p[i]) * 1099511628211ull;
  }
  void Add(const CTriangleArray& mesh) {
    const int count = mesh.GetSize();
    // The count goes in first, so moving a triangle from the end of one operand to the start of
    // the next gives different input to the hash.
    Add(&count, sizeof count);
    for (int i = 0; i < count; ++i)
      for (const CPointXYZ& v : mesh[i].vertex) {
        // Copying the coordinates keeps other members and padding out of the key. The raw bytes
        // count, so 0.0 and -0.0 give different keys.
        const double xyz[3] = {v.x, v.y, v.z};
        Add(xyz, sizeof xyz);
      }
  }
  uint64_t Hash() const { return m_hash; }

 private:
  uint64_t m_hash = 14695981039346656037ull;
};

// CGAL's volumes of the tests' chains, recorded in tests/data/cgal-volumes.txt: one line per chain,
// "<key in hex> <volume as %.17g, or refused>". A chain not listed runs through CGAL. With
// QM_CGAL_VOLUMES_RECORD naming a file, every chain run through CGAL is appended to it.
const std::map<uint64_t, std::optional<double>>& RecordedVolumes() {
  // The file is read once, on the first call, and the table then serves every later call in the
  // process.
  static const std::map<uint64_t, std::optional<double>> table = [] {
    std::map<uint64_t, std::optional<double>> out;
    std::ifstream in(testsupport::DataPath("cgal-volumes.txt"));
    std::string line;
    int number = 0;
    while (std::getline(in, line)) {
      ++number;
      if (line.empty() || line[0] == '#') continue;
      std::istringstream fields(line);
      std::string key, value;
      fields >> key >> value;
      char* end = nullptr;
      const uint64_t hash = std::strtoull(key.c_str(), &end, 16);
      // The end pointer must reach the terminator, so a key with trailing characters that are not
      // hex is rejected instead of being cut short.
      const bool keyRead = !key.empty() && *end == '\0';
      double volume = 0;
      const bool valueRead = value == "refused" || std::sscanf(value.c_str(), "%lf", &volume) == 1;
      // For "refused" the volume is still 0 and passes the finite test; texts such as "nan" or
      // "inf", which sscanf accepts, are stopped here.
      if (!keyRead || !valueRead || !std::isfinite(volume)) {
        // A bad line fails the running test without ending it, and the remaining lines are still
        // read.
        ADD_FAILURE() << "cgal-volumes.txt line " << number << " cannot be read: " << line;
        continue;
      }
      // An empty optional records that CGAL refused the chain, which differs from a key that is
      // absent. A repeated key takes its last value.
      out[hash] = value == "refused" ? std::nullopt : std::optional<double>(volume);
    }
    return out;
  }();
  return table;
}

// Applies the steps from left to right, each result becoming the left operand of the next. It
// returns nothing when a mesh is open or CGAL cannot build a result.
std::optional<double> CgalChainVolume(const CTriangleArray& input, const std::vector<CStep>& steps) {
  cgalpeer::SurfaceMesh current = cgalpeer::ToSurfaceMesh(input);
  if (!CGAL::is_closed(current)) return std::nullopt;
  for (const CStep& step : steps) {
    // Corefinement changes both of its meshes, so each step works on a newly converted operand,
    // leaving the caller's triangles alone.
    cgalpeer::SurfaceMesh operand = cgalpeer::ToSurfaceMesh(*step.operand);
    if (!CGAL::is_closed(operand)) return std::nullopt;
    cgalpeer::SurfaceMesh out;
    // One call for the three operations: each of CGAL's own wrappers instantiates the whole
    // corefinement again.
    std::array<boost::optional<cgalpeer::SurfaceMesh*>, 4> outputs;
    // The slot selects the output to fill and, below, the success flag to read. Outputs left empty
    // are not computed. Subtraction takes the operand away from the current mesh, so the argument
    // order matters.
    const int slot = step.operation == EOperation::unite      ? PMP::Corefinement::UNION
                     : step.operation == EOperation::subtract ? PMP::Corefinement::TM1_MINUS_TM2
                                                              : PMP::Corefinement::INTERSECTION;
    outputs[static_cast<size_t>(slot)] = &out;
    const bool ok = PMP::corefine_and_compute_boolean_operations(current, operand, outputs)[slot];
    if (!ok) return std::nullopt;
    current = std::move(out);
  }
  return CGAL::to_double(PMP::volume(current));
}

}  // namespace

// Looks the chain up by its key before running CGAL. The input is hashed first, then the operation
// and operand of every step; changing that order or the hashed bytes would orphan every recorded
// line.
std::optional<double> ChainVolume(const CTriangleArray& input, const std::vector<CStep>& steps) {
  CChainKey key;
  key.Add(input);
  for (const CStep& step : steps) {
    const int operation = static_cast<int>(step.operation);
    key.Add(&operation, sizeof operation);
    key.Add(*step.operand);
  }
  const auto& recorded = RecordedVolumes();
  // A recorded refusal also returns here, as an empty optional, and CGAL does not run.
  if (const auto found = recorded.find(key.Hash()); found != recorded.end()) return found->second;
  const std::optional<double> volume = CgalChainVolume(input, steps);
  if (const char* record = std::getenv("QM_CGAL_VOLUMES_RECORD"); record && *record) {
    // Appending keeps earlier lines. The table in memory is not updated, so a chain run twice in
    // one process is computed and written twice.
    if (FILE* out = std::fopen(record, "a")) {
      if (volume)
        std::fprintf(out, "%016" PRIx64 " %.17g\n", key.Hash(), *volume);
      else
        std::fprintf(out, "%016" PRIx64 " refused\n", key.Hash());
      std::fclose(out);
    }
  }
  return volume;
}

// Gives 1, 0 or -1: the side of the plane through a, b and c on which d lies, with 0 when the four
// points are coplanar.
int Orientation(const CPoint3D& a, const CPoint3D& b, const CPoint3D& c, const CPoint3D& d) {
  auto point = [](const CPoint3D& v) { return cgalpeer::Kernel::Point_3(v.x, v.y, v.z); };
  return static_cast<int>(CGAL::orientation(point(a), point(b), point(c), point(d)));
}

// Constructs the crossing exactly and rounds to double at the very end. The points a, b and c must
// not lie on one line, as they would define no plane.
std::optional<CPoint3D> SegmentPlaneCrossing(const CPoint3D& p, const CPoint3D& q, const CPoint3D& a,
                                             const CPoint3D& b, const CPoint3D& c) {
  using Exact = CGAL::Exact_predicates_exact_constructions_kernel;
  auto point = [](const CPoint3D& v) { return Exact::Point_3(v.x, v.y, v.z); };
  const auto crossing =
      CGAL::intersection(Exact::Segment_3(point(p), point(q)), Exact::Plane_3(point(a), point(b), point(c)));
  if (!crossing) return std::nullopt;
  const Exact::Point_3* at = boost::get<Exact::Point_3>(&*crossing);
  // A segment lying in the plane meets it in a segment, not a point, and counts as no crossing.
  if (!at) return std::nullopt;
  return CPoint3D(CGAL::to_double(CGAL::exact(at->x())), CGAL::to_double(CGAL::exact(at->y())),
                  CGAL::to_double(CGAL::exact(at->z())));
}

std::vector<std::pair<int, int>> SelfIntersections(const CTriangleArray& surface) {
  const cgalpeer::SurfaceMesh mesh = cgalpeer::ToSurfaceMesh(surface);
  using Face = cgalpeer::SurfaceMesh::Face_index;
  std::vector<std::pair<Face, Face>> faces;
  PMP::self_intersections(mesh, std::back_inserter(faces));
  std::vector<std::pair<int, int>> out;
  // These are face indexes of the converted mesh; they serve as triangle numbers as long as the
  // conversion adds one face per triangle, in order.
  for (const auto& [f, g] : faces) out.emplace_back(static_cast<int>(f.idx()), static_cast<int>(g.idx()));
  return out;
}

}  // namespace cgaloracle
