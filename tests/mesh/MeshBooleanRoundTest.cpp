// Mesh booleans on curved solids: offset spheres, a sphere against its copy turned about its axis,
// and a lofted tube cut by a slot box.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <optional>
#include <random>
#include <string>

#include "RandomSolids.h"
#include "mesh/MeshBoolean.h"
#include "mesh/TriangleArray.h"
#include "support/MeshTestSupport.h"
#ifdef QM_TEST_CGAL
#include "support/CgalOracle.h"
#endif

namespace {
constexpr double kPi = 3.141592653589793;

// A closed UV sphere with pole fans; rings are twisted so that no two spheres share a vertex.
void Sphere(CTriangleArray& mesh, int rings, int segments, double radius, CPoint3D centre) {
  auto at = [&](int r, int s) {
    const double theta = kPi * r / rings, phi = 2 * kPi * ((s % segments) + 0.37 * r) / segments;
    return CPoint3D(centre.x + radius * std::sin(theta) * std::cos(phi),
                    centre.y + radius * std::sin(theta) * std::sin(phi), centre.z + radius * std::cos(theta));
  };
  for (int r = 0; r < rings; ++r)
    for (int s = 0; s < segments; ++s) {
      if (r > 0) mesh.Add(at(r, s), at(r + 1, s), at(r, s + 1));
      if (r + 1 < rings) mesh.Add(at(r, s + 1), at(r + 1, s), at(r + 1, s + 1));
    }
}

// b: the copy of a turned by angle about the unit axis through the origin, then shifted.
void TurnedCopy(const CTriangleArray& a, const CPoint3D& axis, double angle, const CPoint3D& shift,
                CTriangleArray& b) {
  const double c = std::cos(angle), s = std::sin(angle);
  auto turn = [&](const CPointXYZ& v) {
    const CPoint3D p(v);
    CPoint3D across;
    Cross3D(across, axis, p);
    const double along = Dot3D(axis, p);
    return CPoint3D(p.x * c + across.x * s + axis.x * along * (1 - c) + shift.x,
                    p.y * c + across.y * s + axis.y * along * (1 - c) + shift.y,
                    p.z * c + across.z * s + axis.z * along * (1 - c) + shift.z);
  };
  for (int i = 0; i < a.GetSize(); ++i)
    b.Add(turn(a[i].vertex[0]), turn(a[i].vertex[1]), turn(a[i].vertex[2]));
}

// The result of a with b by operation op (0 union, 1 A - B, 2 intersection), each solid checked
// as a closed 2-manifold that crosses nothing: its solids, their volume, and CGAL's volume of the
// same where CGAL is there.
struct CNearCopyResult {
  bool done = false;
  EMeshStatus status = EMeshStatus::ok;
  size_t solids = 0;
  double volume = 0.0;
  std::optional<double> cgal;
};
CNearCopyResult RunNearCopy(const CTriangleArray& a, const CTriangleArray& b, int op,
                            const std::string& name) {
  CNearCopyResult out;
  CMeshSolidList result;
  out.done = meshtest::RunOperation(op, a, b, result, &out.status);
  if (!out.done) return out;
  out.solids = result.size();
  for (const auto& solid : result) {
    ExpectClosedManifold(*solid, name);
    out.volume += meshtest::SignedVolume(*solid);
  }
#ifdef QM_TEST_CGAL
  const cgaloracle::EOperation ops[3] = {cgaloracle::EOperation::unite, cgaloracle::EOperation::subtract,
                                         cgaloracle::EOperation::intersect};
  out.cgal = cgaloracle::ChainVolume(a, {{ops[op], &b}});
  EXPECT_TRUE(out.cgal.has_value()) << name;
#endif
  return out;
}

TEST(MeshBooleanRound, OffsetSpheresGiveClosedSolidsWhoseVolumesAddUp) {
  CTriangleArray a, b;
  Sphere(a, 24, 40, 10, CPoint3D(0, 0, 0));
  Sphere(b, 24, 40, 10, CPoint3D(6.1, 1.3, 0.7));
  const double va = meshtest::SignedVolume(a), vb = meshtest::SignedVolume(b);
  CMeshBoolean boolean;
  CMeshSolidList u, d, i;
  ASSERT_TRUE(boolean.Union(a, b, u, false));
  ASSERT_TRUE(boolean.Subtract(a, b, d, false));
  ASSERT_TRUE(boolean.Intersect(a, b, i, false));
  ASSERT_EQ(u.size(), 1u);
  ASSERT_EQ(d.size(), 1u);
  ASSERT_EQ(i.size(), 1u);
  ExpectClosedManifold(*u[0], "spheres_union");
  ExpectClosedManifold(*d[0], "spheres_subtract");
  ExpectClosedManifold(*i[0], "spheres_intersect");
  const double vu = meshtest::SignedVolume(*u[0]), vd = meshtest::SignedVolume(*d[0]);
  const double vi = meshtest::SignedVolume(*i[0]);
  // Inclusion-exclusion holds exactly for the piecewise-flat solids.
  EXPECT_NEAR(vu + vi, va + vb, 1e-6 * va);
  EXPECT_NEAR(vd + vi, va, 1e-6 * va);
  EXPECT_GT(vi, 0.1 * va);
}

// A sphere against its copy turned about its axis or shifted along or across it (as a fairing
// placed flush with a curved skin): the subtraction leaves thin slivers, with corners some
// 0.00001 mm apart. Where the faces lie closer than the tolerances, the pieces are cut with exact
// decisions and the results keep CGAL's volumes to float accuracy, not merely to a share of the
// sphere's, also where the slivers are thinner than the point tolerance (a turn of 3e-7). Shifted
// across the axis by 3e-6 to 2e-5, the other surface passes corners so closely that the
// pieces there are too small to hold: moving the corners to take them away leaves A - B within
// 1e-6 of CGAL, and the union closes only once B's corners are moved onto A's (within 1e-6 of the
// volume); at a shift of 2e-5 that move is too wide for A - B, which may be refused.
TEST(MeshBooleanRound, SphereAndItsTurnedOrShiftedCopyGiveTheVolumesOfCgal) {
  CTriangleArray a;
  meshtest::AddSphere(a, CPoint3D(0, 0, 0), 10.0, 16, 32);
  // Turned by an angle about z, or shifted along x or z; the share of CGAL's volume the union and
  // the intersection may miss by.
  // Under the sanitizers, where each row takes tens of seconds, the shifted row whose A - B may be
  // refused stands for the table (the random near copies below turn theirs); tools/test-full-size
  // runs it whole, optimised.
  const struct {
    double angle, shiftX, shiftZ;
    bool subtractMayFail;
    double share;
    bool sanitized;
  } cases[] = {{3e-7, 0, 0, false, 1e-9, false}, {1e-6, 0, 0, false, 1e-9, false},
               {1e-5, 0, 0, false, 1e-9, false}, {1e-4, 0, 0, false, 1e-9, false},
               {3e-3, 0, 0, false, 1e-9, false}, {0, 3e-6, 0, false, 1e-6, false},
               {0, 1e-5, 0, false, 1e-6, false}, {0, 2e-5, 0, true, 1e-9, true},
               {0, 3e-5, 0, false, 1e-9, false}, {0, 0, 1e-5, false, 1e-9, false}};
  for (const auto& c : cases) {
    if (!meshtest::kFullSizeRun && !c.sanitized) continue;
    CTriangleArray b;
    TurnedCopy(a, CPoint3D(0, 0, 1), c.angle, CPoint3D(c.shiftX, 0, c.shiftZ), b);
    for (int op = 0; op < 3; ++op) {
      const std::string name = "turned_" + std::to_string(c.angle) + "_shifted_" + std::to_string(c.shiftX) +
                               "_" + std::to_string(c.shiftZ) + "_op" + std::to_string(op);
      const CNearCopyResult r = RunNearCopy(a, b, op, name);
      if (!r.done && op == 1 && c.subtractMayFail) {
        EXPECT_EQ(r.status, EMeshStatus::openResult) << name;
        continue;
      }
      ASSERT_TRUE(r.done) << name << " status " << static_cast<int>(r.status);
      EXPECT_EQ(r.solids, 1u) << name;
      // A - B is a tenth of a cubic millimetre or less.
      EXPECT_EQ(op == 1, r.volume < 1.0) << name;
      if (r.cgal) {
        EXPECT_NEAR(r.volume, *r.cgal, op == 1 ? 1e-6 : c.share * *r.cgal) << name;
      }
    }
  }
}

// Near copies turned about random axes and shifted in random directions, beyond the corner snap
// (corners moved by 3e-6 or more): every result is closed, crosses nothing and keeps CGAL's volume
// within 1e-6 (of the volume for the union and the intersection), or is refused as open. A few of
// these are still refused; the run asserts that none is wrong and that at least nine in ten go
// through.
TEST(MeshBooleanRound, RandomNearCopiesAreRightOrRefused) {
  CTriangleArray a;
  meshtest::AddSphere(a, CPoint3D(0, 0, 0), 10.0, 12, 24);
  std::mt19937_64 random(117);
  std::uniform_real_distribution<double> unit(0.0, 1.0);
  auto direction = [&] {
    CPoint3D d(unit(random) - 0.5, unit(random) - 0.5, unit(random) - 0.5);
    Normalize3D(d);
    return d;
  };
  // First cases wider runs found: an intersection that came out of the first weld crossing itself,
  // a union and an A - B that came out of the later split crossing themselves, and an A - B whose
  // exact cut took the side of a face from a sliver lying on the other surface (a third too small).
  // Then an A - B and a union that were refused because removing the tiny triangles in the creases'
  // corners made them cross themselves: those go through (goes: one bit per operation). Then an
  // A - B whose tiny triangles only went by moves that took 0.26% off its volume: refused. Last, a
  // union and an intersection whose exact cut was opened by the rounding of its corners (two
  // triangles with corners 0.00000006 apart dropped): they go through. Then an A - B refused because
  // collapsing its tiny triangles onto their corners moved its volume by 1e-6, and one whose exact
  // cut crossed itself where its sheets meet at a grazing angle: both go through. Then two A - B
  // whose removal of tiny triangles moved the volume by 1e-6 to 5e-6, and two that kept a tiny
  // triangle at a corner of A where no edge of it could go: they go through. Then two that kept
  // one where its corners could not slide straight away from its edges (at a corner of A, and at
  // A's pole): they slide along an edge. Then a union and an A - B refused because a piece of
  // no area, inside a loop of cuts away from the border of A's face, took its side from its own
  // centroid, which lies on B: they go through. Then an intersection refused because earlier
  // moves had turned over a tiny triangle at A's pole, too small to keep its facing: it goes
  // through.
  struct CFound {
    double angle, shift;
    CPoint3D axis, way;
    int goes;
  };
  const CFound found[] = {
      {2.543234129106924e-06, 7.0838548531590919e-05,
       CPoint3D(0.22102850569973867, -0.0032500093107826703, 0.97526193256356541),
       CPoint3D(-0.52927025650306214, -0.37446922440257374, -0.76134472846176438), 0},
      {6.3897239398545143e-07, 8.5287591610834607e-05,
       CPoint3D(0.071801239807985154, 0.32029728396919982, 0.94459209812701173),
       CPoint3D(0.29378531113397033, 0.72210461313596019, 0.62630273722033292), 0},
      {2.6667837781817279e-05, 3.5116155743173959e-06,
       CPoint3D(0.70389601374751354, -0.61900312693296367, -0.34837555981666324),
       CPoint3D(-0.44110326631927699, -0.26887515632161024, 0.85623247938599878), 0},
      {3.0679749097060358e-05, 0, CPoint3D(0.18394134305489968, 0.38242910582020428, 0.9054907847884035),
       CPoint3D(-0.73856781849916942, -0.61146593725745679, -0.28394891274882178), 7},
      {0, 2.0197644750816698e-05, CPoint3D(0.099602120719915505, -0.93915105847895608, 0.328747177791615),
       CPoint3D(0.86847130991669896, 0.30037943857128907, 0.39437263689963337), 1},
      {3.7628318373899986e-07, 1.5472310917130251e-05,
       CPoint3D(-0.34306826500572146, 0.141898102647179, -0.92853061016376548),
       CPoint3D(0.75495839092699291, 0.25062571663637978, -0.60599057594110062), 0},
      {2.4222622590729541e-07, 1.163112454205359e-05,
       CPoint3D(0.36786712010887024, -0.70316947569208099, -0.60846238207281966),
       CPoint3D(-0.65893341180527587, 0.46846082227160962, -0.58851611431061601), 5},
      {0, 3.4809930154560705e-06, CPoint3D(0.3858177221510517, 0.91021506361665327, -0.15050987754797282),
       CPoint3D(0.57610322824826676, -0.68520671132619049, -0.44564204599147966), 7},
      {2.8824890339570631e-07, 2.9174795121075686e-05,
       CPoint3D(-0.41162076151514693, 0.63010936504078341, 0.65843035833533015),
       CPoint3D(-0.74210041327643506, -0.20595245092261924, 0.63786406433809284), 7},
      {0, 1.9061053374575771e-05, CPoint3D(0.98101771757992628, -0.14915323205374295, 0.12392558719729506),
       CPoint3D(-0.19910921013715491, -0.88265655923575159, 0.4257615775016137), 2},
      {1.6488882802678965e-06, 7.2113494280699345e-06,
       CPoint3D(0.63487257062647162, -0.29304108109426424, 0.71488722457268794),
       CPoint3D(-0.17825250442086982, 0.012189781684098873, 0.98390927116791704), 2},
      {3.8864277361935483e-06, 0, CPoint3D(-0.79195348673795452, 0.0075716812856600427, -0.61053447444522324),
       CPoint3D(0.22902080075071762, -0.38464184828973524, -0.89420362410793008), 2},
      {2.8998527650658187e-06, 6.5954086717977452e-06,
       CPoint3D(0.517740020500989, -0.41650961555773874, 0.74730516612665021),
       CPoint3D(-0.55535214296321045, -0.4399310397767236, -0.70572280503547624), 2},
      {1.0773122009142173e-06, 0, CPoint3D(0.37092070788231601, -0.61178888337349768, 0.69866457663509041),
       CPoint3D(-0.20142894623071306, 0.95227013289920859, -0.22936428145748486), 2},
      {5.0218470895877549e-07, 1.1579157938277249e-05,
       CPoint3D(-0.24483175528876408, -0.82751707391318496, -0.50524538986950007),
       CPoint3D(0.83799303026044247, -0.52400056700033193, -0.15228620101063534), 2},
      {1.4592526015586578e-05, 6.8413715869031204e-06,
       CPoint3D(-0.72600868451160894, -0.27128061989903124, 0.63191630401574572),
       CPoint3D(-0.73484431514874893, -0.43217097968959506, -0.52271605753764805), 7},
      {2.3604876622468497e-05, 4.5008517131840639e-05,
       CPoint3D(0.36493854887037108, -0.72776907135778313, 0.58066516541240676),
       CPoint3D(-0.4105148557021886, 0.74332286823988858, 0.52815591144986385), 7},
  };
  const int founds = static_cast<int>(std::size(found));
  // Under the sanitizers, where each copy takes tens of seconds, the first two found copies stand
  // for the run; tools/test-full-size runs it whole, optimised.
  const int end = meshtest::kFullSizeRun ? 8 : 2 - founds;
  int done = 0, runs = 0;
  for (int k = -founds; k < end; ++k) {
    double angle = 0, shift = 0;
    CPoint3D axis, way;
    int goes = 0;
    if (k < 0) {
      const CFound& f = found[k + founds];
      angle = f.angle, shift = f.shift, axis = f.axis, way = f.way, goes = f.goes;
    } else {
      angle = std::pow(10.0, -6.5 + 3.5 * unit(random)) * (unit(random) < 0.3 ? 0 : 1);
      shift = std::pow(10.0, -5.5 + 1.5 * unit(random)) * (unit(random) < 0.3 && angle > 0 ? 0 : 1);
      axis = direction(), way = direction();
    }
    CTriangleArray b;
    TurnedCopy(a, axis, angle, Scale3D(way, shift), b);
    for (int op = 0; op < 3; ++op) {
      const std::string name = (k < 0 ? "found" + std::to_string(k + founds) : "case" + std::to_string(k)) +
                               "_op" + std::to_string(op);
      const CNearCopyResult r = RunNearCopy(a, b, op, name);
      ++runs;
      EXPECT_TRUE(r.done || !(goes & (1 << op))) << name;
      if (!r.done) {
        EXPECT_EQ(r.status, EMeshStatus::openResult) << name;
        continue;
      }
      ++done;
      if (r.cgal) {
        EXPECT_NEAR(r.volume, *r.cgal, op == 1 ? 1e-6 : 1e-6 * *r.cgal) << name;
      }
    }
  }
  if (meshtest::kFullSizeRun) EXPECT_GE(10 * done, 9 * runs);
}

// A lofted tube minus its copy turned by 0.00007 to 0.0005 rad about slanted axes and moved by
// some 0.000005 mm: only the split along cut segments (the first two) or the wider weld (the
// third) closed these, and the first cut closed the last, its planes crossing at grazing angles:
// 0.000006 to 0.00005 off CGAL's volume. The exact cut is taken instead.
TEST(MeshBooleanRound, TubeMinusItsTurnedCopyHasTheVolumeOfCgal) {
  CTriangleArray a;
  meshtest::AddLoftedTube(a, 20, 16, 40.0, 6.0, 8.0);
  const struct {
    double angle, shift;
    CPoint3D axis, way;
  } cases[] = {{7.2310409786262571e-05, 1.6504588899999505e-06,
                CPoint3D(0.77170143468881403, 0.092628908387695941, -0.62920329070192405),
                CPoint3D(0.54580714931214691, -0.66405985306136295, -0.51099810891222375)},
               {0.00032582742062623414, 2.7048760781030403e-06,
                CPoint3D(-0.22116226722470447, -0.94739332571541446, 0.23137229295210601),
                CPoint3D(0.63342785063441331, 0.75273917630483811, 0.17931227090353044)},
               {0.00028412140192848054, 5.2576871358341997e-06,
                CPoint3D(-0.50946919286044334, 0.52350395009580397, 0.68292368223705535),
                CPoint3D(0.7081272071870871, -0.5640376648542299, -0.42475566042985635)},
               {0.00046372666833804357, 7.48147258616819e-06,
                CPoint3D(-0.1353218640477078, -0.85534248823942605, 0.50007721496089097),
                CPoint3D(-0.98304357606602777, 0.016933232522830154, -0.18258858998207797)}};
  for (const auto& c : cases) {
    CTriangleArray b;
    TurnedCopy(a, c.axis, c.angle, Scale3D(c.way, c.shift), b);
    const std::string name = "turned_" + std::to_string(c.angle);
    const CNearCopyResult r = RunNearCopy(a, b, 1, name);
    ASSERT_TRUE(r.done) << name << " status " << static_cast<int>(r.status);
    if (r.cgal) {
      EXPECT_NEAR(r.volume, *r.cgal, 1e-6) << name;
    }
  }
}

TEST(MeshBooleanRound, TubeMinusSlotsThroughAndOnTheSymmetryPlane) {
  CTriangleArray tube;
  meshtest::AddLoftedTube(tube, 40, 32, 100.0, 6.0, 8.0);
  ASSERT_GT(meshtest::SignedVolume(tube), 0);
  struct {
    const char* name;
    double x0, x1, y0, y1, z0, z1;
  } slots[] = {
      {"through", 40.3, 55.7, -20, 20, -2.1, 1.3},
      // Faces on y = 0 and on the tube's vertex rings (x = 45, 50): coplanar and touching contacts.
      {"half", 45, 50, 0, 20, -2, 20},
  };
  for (const auto& s : slots) {
    CTriangleArray slot;
    meshtest::AddBox(slot, s.x0, s.x1, s.y0, s.y1, s.z0, s.z1);
    CMeshBoolean boolean;
    CMeshSolidList cut, removed;
    ASSERT_TRUE(boolean.Subtract(tube, slot, cut, false)) << s.name;
    ASSERT_TRUE(boolean.Intersect(tube, slot, removed, false)) << s.name;
    ASSERT_EQ(cut.size(), 1u) << s.name;
    ExpectClosedManifold(*cut[0], std::string("tube_") + s.name);
    double vr = 0;
    for (auto& r : removed) {
      ExpectClosedManifold(*r, std::string("tube_removed_") + s.name);
      vr += meshtest::SignedVolume(*r);
    }
    EXPECT_GT(vr, 0) << s.name;
    EXPECT_NEAR(meshtest::SignedVolume(*cut[0]) + vr, meshtest::SignedVolume(tube),
                1e-6 * meshtest::SignedVolume(tube))
        << s.name;
  }
}
TEST(MeshBooleanRound, SphereCutsAtARingAndBetweenRingsSplitItsVolume) {
  CTriangleArray sphere;
  Sphere(sphere, 24, 40, 10, CPoint3D(0, 0, 0));
  const double whole = meshtest::SignedVolume(sphere);
  // z = 0 runs through a ring of corners; 3.3 between rings.
  for (double c : {0.0, 3.3}) {
    for (bool alongY : {false, true}) {
      double parts = 0.0;
      for (bool above : {false, true}) {
        CMeshBoolean boolean;
        CMeshSolidList result;
        ASSERT_TRUE(alongY ? boolean.CutByPlaneY(sphere, c, result, above, true, 0)
                           : boolean.CutByPlaneZ(sphere, c, result, above, true, 0));
        ASSERT_EQ(result.size(), 1u);
        ExpectClosedManifold(*result[0], "sphere_cut");
        parts += meshtest::SignedVolume(*result[0]);
      }
      EXPECT_NEAR(parts, whole, 1e-6 * whole) << c << (alongY ? " y" : " z");
    }
  }
}
TEST(MeshBooleanRound, SlotOnTheFlatFaceOfAHalfMold) {
  // The half mold keeps y >= 0 and is closed on y = 0; the slot's face lies on that plane.
  CTriangleArray tube;
  meshtest::AddLoftedTube(tube, 40, 32, 100.0, 6.0, 8.0);
  CMeshSolidList half;
  ASSERT_TRUE(CMeshBoolean().CutByPlaneY(tube, 0, half, true, true, 0));
  ASSERT_EQ(half.size(), 1u);
  ExpectClosedManifold(*half[0], "half_mold");
  const double whole = meshtest::SignedVolume(*half[0]);
  EXPECT_NEAR(whole, meshtest::SignedVolume(tube) / 2, 1e-6 * whole);
  CTriangleArray slot;
  meshtest::AddBox(slot, 42.5, 57.5, 0, 3, -2, 2);
  CMeshSolidList cut, removed;
  ASSERT_TRUE(CMeshBoolean().Subtract(*half[0], slot, cut, false));
  ASSERT_TRUE(CMeshBoolean().Intersect(*half[0], slot, removed, false));
  ASSERT_EQ(cut.size(), 1u);
  ASSERT_EQ(removed.size(), 1u);
  ExpectClosedManifold(*cut[0], "half_mold_slot");
  ExpectClosedManifold(*removed[0], "half_mold_removed");
  EXPECT_NEAR(meshtest::SignedVolume(*removed[0]), 15 * 3 * 4, 1e-6 * 180);
  EXPECT_NEAR(meshtest::SignedVolume(*cut[0]) + 180, whole, 1e-6 * whole);
}
}  // namespace
