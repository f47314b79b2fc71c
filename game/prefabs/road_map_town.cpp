// The road map's town. Units are the map's (a piece is about 104 across, a house about 7); the
// pieces' level points run along the diagonal from the south-west corner to the north-east one,
// so the roads in and out of a piece keep to that band and the far corners hold the big sights:
// the factories to the north-west, the sea to the south-east.
#include "game/prefabs/road_map_town.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/bezier_path.h"
#include "engine/core/time.h"
#include "engine/gfx/light.h"
#include "engine/gfx/mesh_renderer.h"
#include "game/levels/road_map.h"
#include "game/prefabs/prefab_util.h"

namespace junk::prefabs {

// Own names, kept apart from the other factories built in one batch with this file.
namespace town {
namespace {

constexpr float kPieceHalf = 52.f;
constexpr float kRoadWidth = 6.f;
// The level points of a piece (as the map pieces place them) and the room kept around them.
const Vec3 kPoints[3] = {Vec3(-28, 0, -26), Vec3(0, 0, 4), Vec3(28, 0, 30)};
constexpr float kPointRoom = 9.f;
// The sea of a seaside piece starts where x - z passes this (the south-east corner).
constexpr float kShore = 30.f;

// A small deterministic generator: the town looks the same on every visit, and the game's own
// random sequence (which picks pieces and customers) is left alone.
struct TownRng {
  uint32_t s;
  uint32_t Next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return s;
  }
  float Unit() { return static_cast<float>(Next() % 10000u) / 10000.f; }
  float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }
  int Pick(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }
};

// A piece of scenery the streets may clear away: its footprint's radius around its origin.
class TownProp : public Copyable<TownProp> {
 public:
  float radius = 3;
};

// Puts parts under one object, one shared material per colour.
struct TownKit {
  Engine& e;
  Transform* t;
  GameObject* Box(Vec3 at, Vec3 size, uint32_t rgb, bool shadows = true) const {
    return Part(e, t, "Part", MeshKind::Box, at, size, Paint(rgb), shadows);
  }
  GameObject* Cyl(Vec3 at, float diameter, float height, uint32_t rgb, bool shadows = true) const {
    return Part(e, t, "Part", MeshKind::Cylinder, at, {diameter, height / 2, diameter}, Paint(rgb), shadows);
  }
  GameObject* Ball(Vec3 at, Vec3 size, uint32_t rgb, bool shadows = true) const {
    return Part(e, t, "Part", MeshKind::Sphere, at, size, Paint(rgb), shadows);
  }
  MaterialPtr Paint(uint32_t rgb) const { return SharedMaterial(e, "town", Color::Hex((rgb << 8) | 0xffu)); }
};

TownKit Prop(Engine& e, Transform* parent, const char* name, Vec3 at, float yaw, float radius) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().setLocalPosition(at);
  go->transform().setLocalEulerAngles({0, yaw, 0});
  go->AddComponent<TownProp>()->radius = radius;
  return {e, &go->transform()};
}

void Turn(GameObject* go, Vec3 euler) { go->transform().setLocalEulerAngles(euler); }

// A gable roof of two slanted boards over a w x d box whose top is at h.
void Roof(const TownKit& k, float w, float d, float h, uint32_t rgb) {
  const float slope = 32.f, half = w / 2 + 0.4f;
  const float board = half / std::cos(glm::radians(slope));
  const float rise = half * std::tan(glm::radians(slope));
  for (float side : {-1.f, 1.f}) {
    GameObject* b = k.Box({side * half / 2, h + rise / 2, 0}, {board + 0.1f, 0.3f, d + 0.8f}, rgb);
    Turn(b, {0, 0, -side * slope});
  }
  // The gable ends, in the wall colour's shade, fill the triangle under the boards.
  k.Box({0, h + rise * 0.3f, 0}, {w * 0.55f, rise * 0.6f, d - 0.05f}, 0xf3ead8);
}

// New quarter -------------------------------------------------------------------------------

const uint32_t kWalls[] = {0xfbe7c6, 0xf7c9b0, 0xcfe6f2, 0xd4efd0, 0xe7d7f1, 0xfff4d6};
const uint32_t kRoofs[] = {0xd9534a, 0xc8693b, 0x5b6f8f, 0x7a4b3a, 0xe0823d};

void House(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng& rng) {
  const float w = rng.Range(5.5f, 7.5f), d = rng.Range(5.f, 6.5f), h = rng.Range(3.2f, 4.2f);
  TownKit k = Prop(e, parent, "House", at, yaw, std::max(w, d) * 0.65f);
  const uint32_t wall = kWalls[rng.Pick(6)];
  k.Box({0, h / 2, 0}, {w, h, d}, wall);
  Roof(k, w, d, h, kRoofs[rng.Pick(5)]);
  k.Box({w * 0.2f, 1.1f, d / 2 + 0.03f}, {1.1f, 2.2f, 0.1f}, 0x7a4f35, false);  // door
  for (float x : {-w * 0.25f, w * 0.42f - 0.6f})
    if (x < w * 0.2f - 0.9f || x > w * 0.2f + 0.9f) k.Box({x, h * 0.6f, d / 2 + 0.03f}, {1.1f, 1.0f, 0.08f}, 0x9fd3f0, false);
  k.Box({w / 2 + 0.03f, h * 0.6f, 0}, {0.08f, 1.0f, 1.3f}, 0x9fd3f0, false);
  k.Box({-w * 0.28f, h + 1.8f, -d * 0.2f}, {0.7f, 1.6f, 0.7f}, 0x8e5a45);  // chimney
  // A little front garden: a lawn strip and a hedge.
  k.Box({0, 0.04f, d / 2 + 1.4f}, {w, 0.08f, 2.4f}, 0x8fd16b, false);
  k.Box({-w * 0.3f, 0.4f, d / 2 + 2.4f}, {w * 0.4f, 0.8f, 0.6f}, 0x4f9a45);
}

void Flats(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng& rng) {
  const int floors = 3 + rng.Pick(3);
  const float w = 8.f, d = 7.f, h = 2.6f * static_cast<float>(floors);
  TownKit k = Prop(e, parent, "Flats", at, yaw, 6.f);
  const uint32_t wall = kWalls[rng.Pick(6)];
  k.Box({0, h / 2, 0}, {w, h, d}, wall);
  // A flat roof read from above: a pale deck inside a parapet, solar panels and a water tank.
  k.Box({0, h + 0.1f, 0}, {w + 0.3f, 0.2f, d + 0.3f}, 0xd9d4c8);
  for (float side : {-1.f, 1.f}) {
    k.Box({side * (w / 2 + 0.05f), h + 0.45f, 0}, {0.35f, 0.5f, d + 0.4f}, 0xb7aea0);
    k.Box({0, h + 0.45f, side * (d / 2 + 0.05f)}, {w + 0.4f, 0.5f, 0.35f}, 0xb7aea0);
  }
  for (int p = 0; p < 3; ++p) {
    GameObject* panel = k.Box({-w * 0.28f + 1.3f * static_cast<float>(p), h + 0.5f, d * 0.2f}, {1.1f, 0.1f, 1.8f}, 0x2f4f86, false);
    Turn(panel, {-20, 0, 0});
  }
  k.Cyl({w * 0.3f, h + 1.0f, -d * 0.22f}, 1.4f, 1.6f, 0x9aa5b1);
  for (int f = 0; f < floors; ++f) {
    const float y = 1.5f + 2.6f * static_cast<float>(f);
    k.Box({0, y, d / 2 + 0.03f}, {w - 1.2f, 0.9f, 0.08f}, 0x9fd3f0, false);
    k.Box({w / 2 + 0.03f, y, 0}, {0.08f, 0.9f, d - 1.2f}, 0x9fd3f0, false);
  }
  k.Box({-w * 0.2f, h + 0.7f, -d * 0.25f}, {1.6f, 1.0f, 1.6f}, 0xc4c0b6);  // the stair's hut
}

void Tree(Engine& e, Transform* parent, Vec3 at, TownRng& rng, uint32_t leaf) {
  const float s = rng.Range(0.8f, 1.3f);
  TownKit k = Prop(e, parent, "Tree", at, 0, 2.2f * s);
  k.Cyl({0, 1.1f * s, 0}, 0.6f * s, 2.2f * s, 0x8a5a3c);
  k.Ball({0, 3.2f * s, 0}, Vec3(3.6f * s, 3.2f * s, 3.6f * s), leaf);
  k.Ball({0.6f * s, 4.4f * s, -0.3f * s}, Vec3(2.4f * s), leaf);
}

void Park(Engine& e, Transform* parent, Vec3 at, TownRng& rng) {
  TownKit k = Prop(e, parent, "Park", at, 0, 6.f);
  k.Box({0, 0.05f, 0}, {11, 0.1f, 11}, 0x9bdc74, false);
  k.Cyl({1.2f, 0.11f, 1.f}, 5.f, 0.1f, 0x5cb8e6, false);  // pond
  k.Box({-3.5f, 0.4f, -3.f}, {2.4f, 0.25f, 0.7f}, 0xa5744c);  // bench
  for (int i = 0; i < 3; ++i) {
    const Vec3 p(rng.Range(-4.f, -2.f) + 2.4f * static_cast<float>(i), 0, rng.Range(-4.5f, -3.5f) + (i == 1 ? 7.5f : 0));
    k.Cyl(p + Vec3(0, 0.8f, 0), 0.4f, 1.6f, 0x8a5a3c);
    k.Ball(p + Vec3(0, 2.4f, 0), Vec3(2.6f), i % 2 ? 0x5fb35a : 0x77c25c);
  }
}

// Industry ----------------------------------------------------------------------------------

void Factory(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng& rng) {
  const float w = 10.f, d = 8.f, h = 5.f;
  TownKit k = Prop(e, parent, "Factory", at, yaw, 7.f);
  const uint32_t walls[] = {0xc9a27e, 0xb8c2cc, 0xd6c7a1};
  k.Box({0, h / 2, 0}, {w, h, d}, walls[rng.Pick(3)]);
  // A saw-tooth roof of three slanted panels with glazing on their steep sides.
  for (int i = 0; i < 3; ++i) {
    const float z = -d / 2 + d / 6 + d / 3 * static_cast<float>(i);
    GameObject* panel = k.Box({0, h + 0.7f, z}, {w, 0.25f, d / 3 * 1.12f}, 0x6f7a86);
    Turn(panel, {-24, 0, 0});
    k.Box({0, h + 0.7f, z + d / 6 - 0.05f}, {w - 0.2f, 1.3f, 0.1f}, 0x9fd3f0, false);
  }
  k.Box({-w * 0.22f, 1.6f, d / 2 + 0.03f}, {3.f, 3.2f, 0.1f}, 0x5b6370, false);  // loading door
  // The chimney with its red bands and a puff of smoke.
  const Vec3 c(w / 2 - 1.5f, 0, -d / 2 + 1.5f);
  k.Cyl(c + Vec3(0, 6.f, 0), 1.3f, 12.f, 0xe9e4dc);
  for (float y : {8.5f, 11.f}) k.Cyl(c + Vec3(0, y, 0), 1.36f, 0.8f, 0xd9534a, false);
  k.Ball(c + Vec3(0.6f, 13.2f, 0.3f), Vec3(2.2f, 1.6f, 2.2f), 0xdfe3e8, false);
  k.Ball(c + Vec3(1.8f, 14.4f, 0.9f), Vec3(2.8f, 2.f, 2.8f), 0xeef0f3, false);
}

void Tanks(Engine& e, Transform* parent, Vec3 at, TownRng& rng) {
  TownKit k = Prop(e, parent, "Tanks", at, 0, 5.5f);
  const int n = 2 + rng.Pick(2);
  for (int i = 0; i < n; ++i) {
    const Vec3 p(-3.f + 3.6f * static_cast<float>(i), 0, (i % 2) * 2.5f - 1.f);
    k.Cyl(p + Vec3(0, 2.6f, 0), 3.2f, 5.2f, 0xe4e7ea);
    k.Ball(p + Vec3(0, 5.2f, 0), Vec3(3.2f, 1.2f, 3.2f), 0xcfd4d9);
    k.Cyl(p + Vec3(0, 2.f, 0), 3.26f, 0.5f, 0x3f8fd2, false);
  }
}

void Containers(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng& rng) {
  TownKit k = Prop(e, parent, "Containers", at, yaw, 5.f);
  const uint32_t colours[] = {0xd9534a, 0x3f8fd2, 0x4caf6a, 0xf0a830, 0x8e6bbf};
  for (int i = 0; i < 4; ++i) {
    const float x = -3.f + 2.f * static_cast<float>(i % 4);
    k.Box({x, 1.f, 0}, {1.8f, 2.f, 5.f}, colours[rng.Pick(5)]);
    if (rng.Pick(2)) k.Box({x, 3.f, 0.f}, {1.8f, 2.f, 5.f}, colours[rng.Pick(5)]);
  }
}

void Warehouse(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng&) {
  TownKit k = Prop(e, parent, "Warehouse", at, yaw, 6.f);
  k.Box({0, 1.8f, 0}, {8.f, 3.6f, 9.f}, 0x9aa5b1);
  GameObject* vault = k.Cyl({0, 3.6f, 0}, 8.f, 9.f, 0x7d8894);  // the round roof, lying along z
  Turn(vault, {90, 0, 0});
  vault->transform().setLocalScale({8.f, 4.5f, 3.f});
  k.Box({0, 1.4f, 4.53f}, {3.f, 2.8f, 0.1f}, 0xf0a830, false);
}

// Seaside -----------------------------------------------------------------------------------

void Palm(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng& rng) {
  TownKit k = Prop(e, parent, "Palm", at, yaw, 2.5f);
  const float lean = rng.Range(6.f, 14.f);
  // A trunk of three leaning drums, the crown of fronds at its top.
  Vec3 top(0);
  for (int i = 0; i < 3; ++i) {
    const float tilt = lean * static_cast<float>(i + 1) * 0.6f;
    const Vec3 dir(std::sin(glm::radians(tilt)), std::cos(glm::radians(tilt)), 0);
    GameObject* drum = k.Cyl(top + dir * 1.1f, 0.55f - 0.08f * static_cast<float>(i), 2.3f, 0xa07850);
    Turn(drum, {0, 0, -tilt});
    top += dir * 2.2f;
  }
  for (int i = 0; i < 6; ++i) {
    const float a = 60.f * static_cast<float>(i);
    const Vec3 out(std::sin(glm::radians(a)), 0, std::cos(glm::radians(a)));
    GameObject* frond = k.Ball(top + out * 1.3f + Vec3(0, -0.2f, 0), {0.9f, 0.25f, 3.f}, i % 2 ? 0x3f9b4a : 0x5cbf55);
    Turn(frond, {18, a, 0});
  }
  k.Ball(top + Vec3(0.3f, -0.4f, 0.2f), Vec3(0.5f), 0x6b4a2b, false);
}

void Umbrella(Engine& e, Transform* parent, Vec3 at, TownRng& rng) {
  TownKit k = Prop(e, parent, "Umbrella", at, rng.Range(0, 90), 2.5f);
  const uint32_t shades[] = {0xf25c54, 0x3f8fd2, 0xffc94a, 0x4fc3a1};
  const uint32_t c = shades[rng.Pick(4)];
  k.Cyl({0, 1.3f, 0}, 0.12f, 2.6f, 0xf3f0ea, false);
  k.Cyl({0, 2.6f, 0}, 3.6f, 0.25f, c);
  k.Cyl({0, 2.8f, 0}, 2.2f, 0.2f, c);
  k.Ball({0, 2.95f, 0}, Vec3(0.4f), 0xffffff, false);
  k.Box({1.4f, 0.05f, 0.6f}, {1.f, 0.06f, 2.f}, shades[(rng.Pick(4))], false);  // towel
}

void BeachHut(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng& rng) {
  TownKit k = Prop(e, parent, "BeachHut", at, yaw, 4.f);
  const uint32_t walls[] = {0xffffff, 0xcfe6f2, 0xfbe7c6};
  k.Box({0, 1.6f, 0}, {5.f, 3.2f, 4.f}, walls[rng.Pick(3)]);
  Roof(k, 5.f, 4.f, 3.2f, rng.Pick(2) ? 0x3f8fd2 : 0x4fc3a1);
  k.Box({0, 1.1f, 2.03f}, {1.f, 2.2f, 0.1f}, 0x3f6f9f, false);
  k.Box({0, 0.15f, 3.f}, {5.f, 0.3f, 2.f}, 0xc9a27e, false);  // deck
}

void Lighthouse(Engine& e, Transform* parent, Vec3 at) {
  TownKit k = Prop(e, parent, "Lighthouse", at, 0, 3.5f);
  k.Cyl({0, 0.5f, 0}, 5.f, 1.f, 0x9aa5b1);
  for (int i = 0; i < 4; ++i)
    k.Cyl({0, 2.f + 3.f * static_cast<float>(i), 0}, 3.f - 0.25f * static_cast<float>(i), 3.f,
          i % 2 ? 0xd9534a : 0xf7f4ee);
  k.Cyl({0, 13.5f, 0}, 2.6f, 0.4f, 0x3a3f4a);
  GameObject* lamp = k.Cyl({0, 14.5f, 0}, 1.8f, 1.6f, 0xfff3b0, false);
  MaterialPtr glow = SharedMaterial(e, "town lamp", Color::Hex(0xfff3b0ff));
  glow->SetColor(MaterialProps::kEmission, Color(0.9f, 0.85f, 0.5f, 1));
  lamp->GetComponent<MeshRenderer>()->sharedMaterial = glow;
  k.Ball({0, 15.6f, 0}, Vec3(2.f, 1.4f, 2.f), 0xd9534a);
}

void Boat(Engine& e, Transform* parent, Vec3 at, float yaw, TownRng& rng) {
  TownKit k = Prop(e, parent, "Boat", at, yaw, 3.f);
  const uint32_t hulls[] = {0xffffff, 0xd9534a, 0xffc94a};
  k.Box({0, 0.3f, 0}, {1.8f, 0.8f, 4.6f}, hulls[rng.Pick(3)]);
  k.Box({0, 0.3f, 2.4f}, {1.2f, 0.8f, 0.8f}, hulls[rng.Pick(3)])->transform().setLocalEulerAngles({0, 45, 0});
  k.Cyl({0, 2.6f, 0.2f}, 0.15f, 4.f, 0x8a5a3c, false);
  GameObject* sail = k.Box({0, 2.8f, -0.6f}, {0.06f, 3.2f, 2.f}, 0xf7f4ee);
  Turn(sail, {0, 0, 0});
}

void Pier(Engine& e, Transform* parent, Vec3 at, float yaw) {
  TownKit k = Prop(e, parent, "Pier", at, yaw, 7.f);
  k.Box({0, 0.35f, 0}, {2.4f, 0.2f, 14.f}, 0xb98a5a);
  for (float z : {-6.f, -2.f, 2.f, 6.f})
    for (float x : {-1.1f, 1.1f}) k.Cyl({x, 0.1f, z}, 0.3f, 0.8f, 0x7a5a3c, false);
}

// The piece's ground: a plinth of the district's colour, and the sea for the seaside.
void Ground(Engine& e, Transform* piece, TownDistrict district, TownRng& rng) {
  TownKit k{e, piece};
  const uint32_t grounds[3][2] = {{0x8cc965, 0x93cf6a}, {0xbdb8aa, 0xc4bfae}, {0xf0dca8, 0xecd7a0}};
  const uint32_t ground = grounds[static_cast<int>(district)][rng.Pick(2)];
  k.Box({0, -0.5f, 0}, {2 * kPieceHalf, 1, 2 * kPieceHalf}, ground, false);
  if (district == TownDistrict::Industry) {
    // Yards of a darker concrete under the buildings.
    k.Box({-28, 0.02f, 28}, {44, 0.04f, 40}, 0xa9a596, false);
    k.Box({30, 0.02f, -30}, {40, 0.04f, 40}, 0xa9a596, false);
  }
  if (district == TownDistrict::Seaside) {
    // The sea to the south-east, out past the piece's edge, with a wet strip and surf at the shore.
    const Vec3 into(0.7071f, 0, -0.7071f);
    const float atShore = kShore / 1.4142f;
    GameObject* sea = k.Box(into * (atShore + 100.f) + Vec3(0, -0.2f, 0), {230, 0.46f, 200}, 0x3fa9d9, false);
    Turn(sea, {0, 135, 0});
    GameObject* wet = k.Box(into * (atShore - 1.5f) + Vec3(0, 0.01f, 0), {150, 0.02f, 4.f}, 0xd9c48e, false);
    Turn(wet, {0, 135, 0});
    GameObject* surf = k.Box(into * (atShore + 0.6f) + Vec3(0, 0.04f, 0), {150, 0.03f, 1.2f}, 0xf4fbff, false);
    Turn(surf, {0, 135, 0});
  }
}

bool NearPoint(Vec3 p, float room) {
  for (const Vec3& q : kPoints)
    if (std::hypot(p.x - q.x, p.z - q.z) < room) return true;
  return false;
}

}  // namespace

// The streets: laid once the map has placed its pieces, along the very curves the car drives
// from each point to the next, clearing scenery off them. The clouds drift over the car.
class TownStreets : public Component {
 public:
  void LateUpdate() override;

 private:
  void LayLeg(const std::vector<Vec3>& at);
  void Countryside(RM_Manager* rm, const std::vector<Vec3>& streets);
};

class TownClouds : public Component {
 public:
  Ref<GameObject> follow;
  std::vector<Ref<GameObject>> clouds;
  /// Each cloud's shade on the ground, where the sun throws it: what tells a cloud high above
  /// the map from a white patch on it.
  std::vector<Ref<GameObject>> shades;
  std::vector<float> speeds;
  void LateUpdate() override;

 private:
  Vec3 sun_{0, -1, 0};
  bool sunKnown_ = false;
};

}  // namespace town

void TownPiece(Engine& e, Transform* piece, TownDistrict district, uint32_t seed) {
  using namespace town;
  TownRng rng{seed * 2654435761u + 1u};
  rng.Next();
  Ground(e, piece, district, rng);
  GameObject* holder = e.CreateObject("Scenery", piece);
  Transform* s = &holder->transform();
  // A jittered grid of lots; each lot takes one sight of the district.
  constexpr int kLots = 8;
  constexpr float kLot = 12.5f;
  for (int gx = 0; gx < kLots; ++gx)
    for (int gz = 0; gz < kLots; ++gz) {
      Vec3 at(-kLot * (kLots - 1) / 2.f + kLot * static_cast<float>(gx) + rng.Range(-2.f, 2.f), 0,
              -kLot * (kLots - 1) / 2.f + kLot * static_cast<float>(gz) + rng.Range(-2.f, 2.f));
      const float yaw = 90.f * static_cast<float>(rng.Pick(4));
      const int roll = rng.Pick(100);
      if (NearPoint(at, kPointRoom + 3.f)) continue;
      const float band = at.x - at.z;  // 0 along the points' diagonal
      switch (district) {
        case TownDistrict::NewQuarter:
          if (roll < 42) House(e, s, at, yaw, rng);
          else if (roll < 54) Flats(e, s, at, yaw, rng);
          else if (roll < 60 && std::abs(band) > 30) Park(e, s, at, rng);
          else if (roll < 88) Tree(e, s, at, rng, roll % 2 ? 0x4fa84a : 0x66bb55);
          break;
        case TownDistrict::Industry:
          if (roll < 30) Factory(e, s, at, yaw, rng);
          else if (roll < 44) Warehouse(e, s, at, yaw, rng);
          else if (roll < 60) Tanks(e, s, at, rng);
          else if (roll < 78) Containers(e, s, at, yaw, rng);
          else if (roll < 90) Tree(e, s, at, rng, 0x5f9e50);
          break;
        case TownDistrict::Seaside:
          if (band > kShore + 10) {
            if (roll < 14) Boat(e, s, at + Vec3(0, 0.05f, 0), rng.Range(0, 360), rng);
          } else if (band > kShore - 4) {
            // the surf: nothing stands in it
          } else if (band > kShore - 16) {
            if (roll < 55) Umbrella(e, s, at, rng);
            else if (roll < 75) Palm(e, s, at, rng.Range(0, 360), rng);
          } else if (roll < 34) {
            Palm(e, s, at, rng.Range(0, 360), rng);
          } else if (roll < 62) {
            BeachHut(e, s, at, yaw, rng);
          } else if (roll < 74) {
            House(e, s, at, yaw, rng);
          }
          break;
      }
    }
  if (district == TownDistrict::Seaside) {
    // The landmarks: a lighthouse on the point and a pier into the sea.
    Lighthouse(e, s, {44, 0, -20});
    Pier(e, s, Vec3(30, 0, -6) + Vec3(0.7071f, 0, -0.7071f) * 7.f, 135);
  }
}

void TownAround(Engine& e, GameObject* root) {
  using namespace town;
  Transform* rt = &root->transform();
  // The countryside under and between the pieces, out to the horizon.
  Part(e, rt, "Countryside", MeshKind::Box, {111, -0.95f, 111}, {1800, 1, 1800},
       SharedMaterial(e, "town", Color::Hex(0x5f9a45ff)), false);
  root->AddComponent<TownStreets>();

  // Clouds: clusters of puffs high over the map, drifting east past the car.
  auto* sky = root->AddComponent<TownClouds>();
  TownRng rng{97};
  const MaterialPtr white = SharedMaterial(e, "town cloud", Color(1, 1, 1, 0.7f), true);
  const MaterialPtr shadeMat = SharedMaterial(e, "town cloud shade", Color(0.1f, 0.16f, 0.12f, 0.16f), true);
  for (int i = 0; i < 8; ++i) {
    GameObject* cloud = e.CreateObject("Cloud", rt);
    cloud->transform().setLocalPosition({rng.Range(-80, 80), rng.Range(16, 22), rng.Range(-20, 80)});
    const int puffs = 3 + rng.Pick(3);
    for (int p = 0; p < puffs; ++p) {
      const float s = rng.Range(3.5f, 6.f);
      Part(e, &cloud->transform(), "Puff", MeshKind::Sphere,
           {static_cast<float>(p) * 3.f - static_cast<float>(puffs) * 1.5f, rng.Range(-0.4f, 0.8f), rng.Range(-1.5f, 1.5f)},
           {s, s * 0.55f, s * 0.75f}, white, false);
    }
    sky->clouds.emplace_back(cloud);
    sky->speeds.push_back(rng.Range(1.5f, 3.5f));
    GameObject* shade = Part(e, rt, "CloudShade", MeshKind::Cylinder, {0, 0.22f, 0},
                             {static_cast<float>(puffs) * 3.f + 2.f, 0.01f, 5.5f}, shadeMat, false);
    shade->GetComponent<MeshRenderer>()->receiveShadows = false;
    sky->shades.emplace_back(shade);
  }
  if (auto* rm = root->GetComponent<RM_Manager>())
    if (RM_Car* car = rm->car.Get()) sky->follow = Ref<GameObject>(&car->gameObject());
}

namespace town {

void TownClouds::LateUpdate() {
  if (!sunKnown_) {
    // Once: the sun stays where the scene put it.
    sunKnown_ = true;
    if (Light* light = Light::Main(engine())) sun_ = glm::normalize(light->direction());
    if (sun_.y > -0.2f) sun_ = glm::normalize(Vec3(sun_.x, -0.2f, sun_.z));
  }
  GameObject* f = follow.Get();
  const Vec3 centre = f ? f->transform().position() : Vec3(0);
  const float dt = Time::deltaTime();
  for (size_t i = 0; i < clouds.size(); ++i) {
    GameObject* c = clouds[i].Get();
    if (!c) continue;
    Vec3 p = c->transform().position();
    p.x += speeds[i] * dt;
    p.z += speeds[i] * 0.3f * dt;
    // Clouds that fall behind the view come round again on its other side.
    if (p.x > centre.x + 90) p.x -= 180;
    if (p.x < centre.x - 90) p.x += 180;
    if (p.z > centre.z + 90) p.z -= 120;
    if (p.z < centre.z - 30) p.z += 120;
    c->transform().setPosition(p);
    if (i < shades.size())
      if (GameObject* shade = shades[i].Get()) {
        const float reach = (p.y - 0.22f) / -sun_.y;
        shade->transform().setPosition({p.x + sun_.x * reach, 0.22f, p.z + sun_.z * reach});
      }
  }
}

void TownStreets::LateUpdate() {
  setEnabled(false);  // once: the pieces stay where the map put them
  RM_Manager* rm = GetComponent<RM_Manager>();
  if (!rm) return;
  std::vector<RM_LevelPoint*> points;
  for (const Ref<RM_LevelStageMap>& m : {rm->lastStageMap, rm->thisStageMap, rm->nextStageMap})
    if (RM_LevelStageMap* map = m.Get())
      for (const Ref<RM_LevelPoint>& p : map->levelPoins)
        if (RM_LevelPoint* lp = p.Get()) points.push_back(lp);
  auto stand = [](RM_LevelPoint* p) {
    return p->carStandPos ? p->carStandPos->transform().position() : p->transform().position();
  };
  std::vector<Vec3> all;
  GameObject* scratch = engine().CreateObject("StreetCurve", &transform());
  auto* path = scratch->AddComponent<BezierPath>();
  for (size_t i = 0; i + 1 < points.size(); ++i) {
    // The drive's curve: the next point's road with its ends fitted to the two stands.
    RM_LevelPoint* to = points[i + 1];
    BezierPath* curve = nullptr;
    if (GameObject* road = to->arrowRoad.Get())
      if (road->transform().childCount() > 0)
        curve = road->transform().GetChild(0)->gameObject().GetComponent<BezierPath>();
    std::vector<BezierPath::Anchor> a;
    if (curve && curve->anchors().size() >= 2) {
      a = curve->anchors();
      for (BezierPath::Anchor& an : a) an.position = curve->transform().TransformPoint(an.position);
    } else {
      a = {{stand(to), Vec3(0), Vec3(0)}, {stand(points[i]), Vec3(0), Vec3(0)}};
    }
    a.front().position = stand(to);
    a.back().position = stand(points[i]);
    scratch->transform().setPosition(Vec3(0));
    path->SetAnchors(std::move(a));
    const int steps = std::max(4, static_cast<int>(path->Length() / 4.f));
    std::vector<Vec3> at;
    for (int k = 0; k <= steps; ++k) at.push_back(path->PointAt(static_cast<float>(k) / static_cast<float>(steps)));
    LayLeg(at);
    all.insert(all.end(), at.begin(), at.end());
  }
  engine().DestroyImmediate(scratch);
  Countryside(rm, all);

  // Clear what stands on a street, a level point or where a customer waits.
  for (TownProp* prop : engine().FindObjectsOfType<TownProp>()) {
    const Vec3 p = prop->transform().position();
    bool clear = true;
    for (const Vec3& s : all)
      if (std::hypot(p.x - s.x, p.z - s.z) < prop->radius + kRoadWidth / 2 + 1.5f) clear = false;
    for (RM_LevelPoint* lp : points) {
      const Vec3 q = lp->transform().position();
      if (std::hypot(p.x - q.x, p.z - q.z) < prop->radius + kPointRoom) clear = false;
    }
    if (!clear) prop->gameObject().SetActive(false);
  }
}

// Fields and copses on the open land between and around the pieces, off the streets.
void TownStreets::Countryside(RM_Manager* rm, const std::vector<Vec3>& streets) {
  std::vector<Vec3> pieces, seas;
  for (const Ref<RM_LevelStageMap>& m : {rm->lastStageMap, rm->thisStageMap, rm->nextStageMap})
    if (RM_LevelStageMap* map = m.Get()) {
      pieces.push_back(map->transform().position());
      if (map->stageIndex == static_cast<int>(TownDistrict::Seaside)) seas.push_back(map->transform().position());
    }
  if (pieces.empty()) return;
  // The sea of a seaside piece runs out past its edge (see Ground): no field or copse in it.
  auto inSea = [&seas](Vec3 at, float margin) {
    for (const Vec3& p : seas) {
      const float x = at.x - p.x, z = at.z - p.z;
      if (x - z > kShore - margin && std::abs(x + z) < 1.4142f * 115.f + margin) return true;
    }
    return false;
  };
  Engine& e = engine();
  GameObject* holder = e.CreateObject("Countryside", &transform());
  Transform* ht = &holder->transform();
  const uint32_t crops[] = {0xe8cf6a, 0x9fcf5a, 0xb98a5a, 0xd6e06a, 0x7cc45a};
  TownRng rng{12345};
  constexpr float kCell = 17.f;
  for (float x = -70; x <= 292; x += kCell)
    for (float z = -129; z <= 292; z += kCell) {
      const Vec3 at(x + rng.Range(-3, 3), 0, z + rng.Range(-3, 3));
      const int roll = rng.Pick(100);
      const float size = roll < 55 ? rng.Range(8, 13) : 7.f;  // a field, or a copse and its shade
      bool free = true;
      for (const Vec3& p : pieces)
        if (std::abs(at.x - p.x) < kPieceHalf + size / 2 + 1 && std::abs(at.z - p.z) < kPieceHalf + size / 2 + 1) free = false;
      for (size_t i = 0; free && i < streets.size(); ++i)
        if (std::hypot(at.x - streets[i].x, at.z - streets[i].z) < size * 0.75f + kRoadWidth) free = false;
      if (!free || inSea(at, size)) continue;
      TownKit k{e, ht};
      if (roll < 55) {
        const uint32_t crop = crops[rng.Pick(5)];
        GameObject* f = k.Box(at + Vec3(0, -0.4f, 0), {size, 0.06f, size * 0.8f}, crop, false);
        Turn(f, {0, rng.Range(-8, 8), 0});
        GameObject* row = k.Box(at + Vec3(0, -0.36f, 0), {size * 0.9f, 0.04f, 0.5f}, crop - 0x181818, false);
        Turn(row, {0, f->transform().localEulerAngles().y, 0});
      } else if (roll < 85) {
        for (int t = 0; t < 3; ++t) {
          const Vec3 p = at + Vec3(rng.Range(-4, 4), -0.4f, rng.Range(-4, 4));
          const float s = rng.Range(0.8f, 1.2f);
          k.Cyl(p + Vec3(0, 1.f * s, 0), 0.5f * s, 2.f * s, 0x8a5a3c);
          k.Ball(p + Vec3(0, 2.9f * s, 0), Vec3(3.2f * s), t % 2 ? 0x4f9a45 : 0x5fae4f);
        }
      }
    }
}

void TownStreets::LayLeg(const std::vector<Vec3>& at) {
  Engine& e = engine();
  GameObject* leg = e.CreateObject("Street", &transform());
  Transform* lt = &leg->transform();
  const MaterialPtr asphalt = SharedMaterial(e, "town", Color::Hex(0x5d636dff));
  const MaterialPtr kerb = SharedMaterial(e, "town", Color::Hex(0xd9d6cfff));
  const MaterialPtr dash = SharedMaterial(e, "town", Color::Hex(0xfff6d0ff));
  for (size_t i = 0; i + 1 < at.size(); ++i) {
    const Vec3 a = at[i], b = at[i + 1];
    const Vec3 mid = (a + b) * 0.5f;
    const float len = std::hypot(b.x - a.x, b.z - a.z);
    if (len < 1e-3f) continue;
    const float yaw = glm::degrees(std::atan2(b.x - a.x, b.z - a.z));
    GameObject* kerbGo = Part(e, lt, "Kerb", MeshKind::Box, {mid.x, -0.22f, mid.z}, {kRoadWidth + 1.6f, 0.5f, len + 1.6f},
                              kerb, false);
    Turn(kerbGo, {0, yaw, 0});
    GameObject* road = Part(e, lt, "Road", MeshKind::Box, {mid.x, 0.05f, mid.z}, {kRoadWidth, 0.1f, len + 1.2f},
                            asphalt, false);
    Turn(road, {0, yaw, 0});
    if (i % 2 == 0) {
      GameObject* d = Part(e, lt, "Dash", MeshKind::Box, {mid.x, 0.11f, mid.z}, {0.35f, 0.02f, len * 0.5f}, dash, false);
      Turn(d, {0, yaw, 0});
    }
  }
}

}  // namespace town

}  // namespace junk::prefabs
