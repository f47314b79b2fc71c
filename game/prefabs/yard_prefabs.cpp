// The yard's look: junk car bodies, fence sides and the dressing along the fence. Each is a
// composed model registered once per process under a name that says everything it depends on
// (a car's size, body and wear), drawn by one renderer whose colour tints its painted parts.
#include "game/prefabs/yard_prefabs.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"
#include "engine/core/random.h"
#include "engine/gfx/mesh_models.h"
#include "engine/physics/physics.h"
#include "game/core/layers.h"
#include "game/prefabs/prefab_util.h"

namespace junk::prefabs {

namespace {
namespace yard {

using json = nlohmann::json;

constexpr float kMaxYard = 1000.f;  // m, each side
constexpr int kMaxPieces = 200;
constexpr size_t kMaxKeep = 500;

// The colours of the wrecks' bare metal and fittings.
const Color kRust = Color::Hex(0x8a4b2cff), kRustDark = Color::Hex(0x5e3321ff), kRustLight = Color::Hex(0xa8653aff);
const Color kHole = Color::Hex(0x24170fff), kChassis = Color::Hex(0x3b3430ff), kTyre = Color::Hex(0x262626ff);
const Color kHub = Color::Hex(0x8f8780ff), kChrome = Color::Hex(0x9c9ea0ff), kGlass = Color::Hex(0x86aebfff);
const Color kGlassDark = Color::Hex(0x4f6a78ff), kHeadlight = Color::Hex(0xf2ead0ff), kTail = Color::Hex(0xb8302aff);
const Color kNumberPlate = Color::Hex(0xe8e0c0ff), kTrim = Color::Hex(0x2e2c2bff);

// A model under construction: parts in the model's own space.
struct Builder {
  MeshModel model;
  ModelPart& Add(MeshKind k, Vec3 at, Vec3 scale, Color c, Vec3 euler = Vec3(0), bool tinted = false) {
    ModelPart p;
    p.mesh = k;
    p.position = at;
    p.scale = scale;
    p.color = c;
    p.eulerAngles = euler;
    p.tinted = tinted;
    model.parts.push_back(p);
    return model.parts.back();
  }
  // A painted box: its colour is the renderer's.
  ModelPart& Paint(Vec3 at, Vec3 scale, Vec3 euler = Vec3(0), float shade = 1) {
    return Add(MeshKind::Box, at, scale, Color(shade, shade, shade, 1), euler, true);
  }
  ModelPart& Box(Vec3 at, Vec3 scale, Color c, Vec3 euler = Vec3(0)) { return Add(MeshKind::Box, at, scale, c, euler); }
};

// Registers the model `name` the first time it is asked for; models are process-wide and the
// name says all that shapes them, so a second engine finds the same one.
template <typename Build>
std::string EnsureModel(const std::string& name, Build build) {
  if (!MeshModels::Find(name)) {
    MeshModel m = build();
    m.name = name;
    MeshModels::Register(std::move(m));
  }
  return name;
}

GameObject* ModelObject(Engine& e, Transform* parent, const std::string& objectName, const std::string& model,
                        const Color& tint, bool castShadows = true) {
  GameObject* go = e.CreateObject(objectName, parent);
  auto* r = go->AddComponent<MeshRenderer>(MeshKind::Box, SharedMaterial(e, "yard paint", tint));
  r->model = model;
  r->castShadows = castShadows;
  return go;
}

float Deg(float radians) { return radians * 57.29578f; }

// ----------------------------------------------------------------------------------------
// Junk cars

// A glasshouse from `xr` (back) to `xf` (front): a painted belt from the shell up through the
// top plates, glass under a painted roof, the screens leaning in by `dr` and `df`.
void Glasshouse(Builder& b, float xr, float xf, float dr, float df, float h, float wc, float yShell, float yTop,
                Rng& wear) {
  const float top = yTop + h;
  b.Paint({(xr + xf) / 2, (yShell + yTop + 0.05f) / 2, 0}, {xf - xr, yTop + 0.05f - yShell, wc});
  const float gx0 = xr + dr, gx1 = xf - df;
  b.Box({(gx0 + gx1) / 2, (yTop + top) / 2, 0}, {gx1 - gx0, top - yTop, wc - 0.02f}, kGlass);
  // The screens, and their pillars in paint.
  auto screen = [&](float xBase, float run, float sign) {
    if (run <= 0.01f) return;
    const float len = std::sqrt(run * run + h * h), lean = sign * Deg(std::atan2(run, h));
    const Vec3 c(xBase - sign * run / 2, (yTop + top) / 2, 0);
    b.Box(c, {0.04f, len, wc - 0.04f}, kGlass, {0, 0, lean});
    for (float z : {-wc / 2, wc / 2}) b.Paint({c.x, c.y, z}, {0.07f, len, 0.05f}, {0, 0, lean});
  };
  screen(xf, df, 1);
  screen(xr, dr, -1);
  b.Paint({(gx0 + gx1) / 2, top + 0.035f, 0}, {gx1 - gx0 + 0.08f, 0.07f, wc + 0.04f});
  // The middle pillars, and now and then a cracked window.
  for (float z : {-wc / 2, wc / 2}) b.Paint({(gx0 + gx1) / 2, (yTop + top) / 2, z}, {0.08f, h, 0.04f});
  if (wear.Value() < 0.6f) {
    const float side = wear.Value() < 0.5f ? -1.f : 1.f;
    const float x = wear.Range(gx0 + 0.2f, std::max(gx0 + 0.2f, gx1 - 0.2f));
    b.Box({x, yTop + h * 0.55f, side * (wc / 2 - 0.005f)}, {0.3f, h * 0.5f, 0.015f}, kGlassDark, {0, 0, wear.Range(-30.f, 30.f)});
  }
  // Mirrors beside the front of the glasshouse.
  for (float z : {-1.f, 1.f}) b.Paint({xf - df, yTop + 0.14f, z * (wc / 2 + 0.07f)}, {0.08f, 0.1f, 0.14f});
}

MeshModel JunkCarModel(const JunkCarShape& k, uint32_t wearSeed) {
  Builder b;
  Rng wear(wearSeed);
  const float L = k.length, W = k.width, H = k.height, lift = k.lift, t = k.plate;
  // The shell lies just inside the plates, so what a taken plate shows is rusty metal.
  const float hx = std::max(0.05f, L / 2 - t - 0.01f), hz = std::max(0.05f, W / 2 - t - 0.01f);
  const float yShell = lift + std::max(0.05f, H - t - 0.01f), yTop = lift + H;
  const float yBottom = lift - 0.06f;
  b.Box({0, (yBottom + yShell) / 2, 0}, {2 * hx, yShell - yBottom, 2 * hz}, kRust);
  // Rust blooms and holes on the shell, just proud of it so they show where plates are gone.
  for (int i = 0; i < 7; ++i) {
    const Color c = i % 3 == 0 ? kHole : i % 3 == 1 ? kRustDark : kRustLight;
    const float w = wear.Range(0.25f, std::min(0.9f, hx)), h = wear.Range(0.15f, std::min(0.45f, H * 0.6f));
    const int face = wear.Range(0, 3);
    const float x = wear.Range(-hx + w / 2, hx - w / 2);
    if (face == 0) {  // the top
      b.Box({x, yShell + 0.004f, wear.Range(-hz * 0.6f, hz * 0.6f)}, {w, 0.01f, h}, c);
    } else {          // a side
      const float side = face == 1 ? -1.f : 1.f;
      b.Box({x, wear.Range(yBottom + h / 2, std::max(yBottom + h / 2, yShell - h / 2)), side * (hz + 0.004f)},
            {w, h, 0.01f}, c);
    }
  }
  // Door seams on both sides.
  for (float x : {L * 0.16f, -L * 0.14f})
    for (float side : {-1.f, 1.f})
      b.Box({x, (yBottom + yShell) / 2, side * (hz + 0.006f)}, {0.025f, yShell - yBottom, 0.01f}, kRustDark);

  // Chassis rails, axles and the exhaust under the back.
  const float wx = std::max(0.55f, L / 2 - 0.7f);
  for (float z : {-1.f, 1.f})
    b.Box({0, lift - 0.14f, z * std::max(0.1f, W / 2 - 0.45f)}, {std::max(0.2f, L - 0.7f), 0.14f, 0.12f}, kChassis);
  for (float x : {-wx, wx})
    b.Add(MeshKind::Cylinder, {x, lift, 0}, {0.09f, std::max(0.1f, W / 2 - 0.1f), 0.09f}, kChassis, {90, 0, 0});
  b.Add(MeshKind::Cylinder, {-L / 2 - 0.05f, lift - 0.12f, W * 0.25f}, {0.08f, 0.2f, 0.08f}, kTrim, {0, 0, 90});
  // Wheels: tyres with a hub cap outside; one sits flat.
  const int flat = wear.Range(0, 5);  // 4: none
  for (int i = 0; i < 4; ++i) {
    const float x = i & 1 ? wx : -wx, side = i & 2 ? 1.f : -1.f;
    const float squash = i == flat ? 0.86f : 1.f;
    b.Add(MeshKind::Cylinder, {x, lift * squash, side * (W / 2 - 0.05f)}, {0.7f, 0.12f, 0.7f * squash}, kTyre,
          {90, 0, 0});
    b.Add(MeshKind::Cylinder, {x, lift * squash, side * (W / 2 + 0.075f)}, {0.34f, 0.012f, 0.34f}, kHub, {90, 0, 0});
  }
  // Bumpers at both ends with the lamps sitting on them and a number plate.
  for (float end : {-1.f, 1.f}) {
    const float bx = end * (L / 2 + 0.07f);
    b.Box({bx, lift + 0.08f, 0}, {0.14f, 0.2f, W - 0.1f}, kChrome);
    b.Box({end * (L / 2 + 0.145f), lift + 0.08f, 0}, {0.012f, 0.12f, std::min(0.42f, W * 0.3f)}, kNumberPlate);
    const int broken = wear.Range(0, 3);  // 2: none
    for (int s = 0; s < 2; ++s) {
      const float z = (s ? 1.f : -1.f) * std::max(0.1f, W / 2 - 0.3f);
      ModelPart& lamp = b.Box({end * (L / 2 + 0.04f), lift + 0.24f, z}, {0.08f, 0.12f, 0.3f},
                              end > 0 ? (s == broken ? kGlassDark : kHeadlight) : kTail);
      if (s != broken) lamp.emission = end > 0 ? Color(0.25f, 0.23f, 0.15f, 1) : Color(0.22f, 0.03f, 0.03f, 1);
    }
  }

  if (k.plated) return b.model;
  // The cabin of its body type, standing on the shell up through the top plates.
  const float wc = std::max(0.4f, W - 2 * t - 0.22f);
  const float h = std::clamp(H * 0.75f, 0.5f, 0.66f);
  switch (k.body) {
    case CarBody::Sedan:
      Glasshouse(b, -L * 0.3f, L * 0.16f, 0.35f, 0.45f, h, wc, yShell, yTop, wear);
      break;
    case CarBody::Hatchback:
      Glasshouse(b, -hx, L * 0.12f, 0.2f, 0.5f, h + 0.04f, wc, yShell, yTop, wear);
      // A little spoiler over the tailgate.
      b.Paint({-hx + 0.08f, yTop + h + 0.06f, 0}, {0.2f, 0.05f, wc}, {0, 0, 0}, 0.8f);
      break;
    case CarBody::Van: {
      const float vh = std::clamp(H * 0.8f, 0.7f, 0.95f), xf = std::max(-hx + 1.2f, hx - 0.7f);
      const float xg = xf - 1.1f;  // the glass reaches this far back; the load box behind it
      Glasshouse(b, xg, xf, 0.f, 0.3f, vh, wc, yShell, yTop, wear);
      b.Paint({(-hx + xg) / 2, (yShell + yTop + vh + 0.07f) / 2, 0}, {xg + hx, yTop + vh + 0.07f - yShell, wc + 0.04f});
      for (float z : {-wc / 4, wc / 4})
        b.Box({-hx - 0.006f, yTop + vh - 0.25f, z}, {0.012f, 0.3f, wc * 0.4f}, kGlass);
      b.Box({-hx - 0.008f, (yTop + yTop + vh) / 2, 0}, {0.014f, vh, 0.03f}, kTrim);  // where the back doors meet
      for (float x : {-hx * 0.6f, 0.f}) b.Box({x, yTop + vh + 0.1f, 0}, {0.05f, 0.05f, wc + 0.1f}, kTrim);
      break;
    }
    case CarBody::Pickup: {
      const float xf = L * 0.18f, xr = xf - 1.25f;
      Glasshouse(b, xr, xf, 0.05f, 0.4f, h, wc, yShell, yTop, wear);
      // The load bed: sides and a tailgate on the rear top plates' outer band, capped with a rail.
      const float zb = std::max(0.1f, W / 2 - t - 0.05f), bedLen = std::max(0.2f, xr + hx);
      for (float z : {-zb, zb}) {
        b.Paint({(xr - hx) / 2, (yShell + yTop + 0.38f) / 2, z}, {bedLen, yTop + 0.38f - yShell, 0.08f});
        b.Box({(xr - hx) / 2, yTop + 0.4f, z}, {bedLen, 0.04f, 0.12f}, kTrim);
      }
      b.Paint({-hx + 0.04f, (yShell + yTop + 0.38f) / 2, 0}, {0.08f, yTop + 0.38f - yShell, 2 * zb});
      break;
    }
  }
  return b.model;
}

// ----------------------------------------------------------------------------------------
// The fence and the dressing

MeshModel FenceModel(float length) {
  Builder b;
  const int panels = std::max(1, static_cast<int>(std::round(length / 2.f)));
  const float w = length / static_cast<float>(panels);
  static const Color kSheets[] = {Color::Hex(0x7d7f7cff), Color::Hex(0x8c6d55ff), Color::Hex(0x6c7478ff),
                                  Color::Hex(0x9a8f7aff)};
  Rng pick(static_cast<uint64_t>(panels) * 7919u);
  for (int i = 0; i < panels; ++i) {
    const float x = -length / 2 + (static_cast<float>(i) + 0.5f) * w;
    const float hgt = pick.Range(1.15f, 1.35f);
    b.Box({x, hgt / 2, 0}, {w - 0.04f, hgt, 0.05f}, kSheets[pick.Range(0, 4)], {0, 0, pick.Range(-1.5f, 1.5f)});
    // The corrugation: a few ribs on both faces.
    for (float r : {-0.25f, 0.25f})
      for (float z : {-0.035f, 0.035f}) b.Box({x + r * w, hgt / 2, z}, {0.06f, hgt, 0.02f}, kSheets[(i + 1) % 4]);
    b.Box({-length / 2 + static_cast<float>(i) * w, 0.75f, 0}, {0.1f, 1.5f, 0.1f}, kChassis);
  }
  b.Box({length / 2, 0.75f, 0}, {0.1f, 1.5f, 0.1f}, kChassis);
  b.Box({0, 1.2f, 0.07f}, {length, 0.06f, 0.04f}, kRustDark);
  return b.model;
}

MeshModel DressingModel(DressingKind kind) {
  Builder b;
  switch (kind) {
    case DressingKind::Tyres:
      // Three tyres stacked a little off true, a fourth leaning on them.
      for (int i = 0; i < 3; ++i) {
        const Vec3 at(0.04f * static_cast<float>(i % 2), 0.15f + 0.29f * static_cast<float>(i), -0.03f * static_cast<float>(i));
        b.Add(MeshKind::Cylinder, at, {0.82f, 0.14f, 0.82f}, kTyre);
        b.Add(MeshKind::Cylinder, at + Vec3(0, 0.005f, 0), {0.42f, 0.142f, 0.42f}, kHole);
      }
      b.Add(MeshKind::Cylinder, {0.66f, 0.38f, 0.1f}, {0.8f, 0.13f, 0.8f}, kTyre, {0, 0, 70});
      b.Add(MeshKind::Cylinder, {0.665f, 0.38f, 0.1f}, {0.4f, 0.132f, 0.4f}, kHole, {0, 0, 70});
      break;
    case DressingKind::Drum:
      // An oil drum in the renderer's colour: ribs, a grey lid with its bung.
      b.Add(MeshKind::Cylinder, {0, 0.45f, 0}, {0.6f, 0.45f, 0.6f}, Color::White(), {}, true);
      for (float y : {0.3f, 0.6f}) b.Add(MeshKind::Cylinder, {0, y, 0}, {0.625f, 0.02f, 0.625f}, Color(0.75f, 0.75f, 0.75f, 1), {}, true);
      b.Add(MeshKind::Cylinder, {0, 0.905f, 0}, {0.56f, 0.01f, 0.56f}, kChrome);
      b.Add(MeshKind::Cylinder, {0.15f, 0.92f, 0.08f}, {0.08f, 0.02f, 0.08f}, kTrim);
      break;
    case DressingKind::Crate: {
      // A wooden crate: planks with a darker frame on every edge.
      const Color wood = Color::Hex(0xb7874fff), frame = Color::Hex(0x7c5430ff);
      b.Box({0, 0.45f, 0}, {0.88f, 0.88f, 0.88f}, wood);
      for (int axis = 0; axis < 3; ++axis)
        for (float u : {-0.44f, 0.44f})
          for (float v : {-0.44f, 0.44f}) {
            Vec3 at(0, 0.45f, 0), size(0.1f);
            const int a = (axis + 1) % 3, c = (axis + 2) % 3;
            size[axis] = 0.92f;
            at[a] += u;
            at[c] += v;
            b.Box(at, size, frame);
          }
      b.Box({0, 0.45f, 0.445f}, {0.12f, 1.1f, 0.02f}, frame, {0, 0, 45});
      break;
    }
    case DressingKind::Cone: {
      // A traffic cone: a square foot, three stacked cylinders narrowing up, a white band.
      const Color orange = Color::Hex(0xf26b1dff), white = Color::Hex(0xf2f0eaff);
      b.Box({0, 0.025f, 0}, {0.42f, 0.05f, 0.42f}, Color::Hex(0xc2501aff));
      b.Add(MeshKind::Cylinder, {0, 0.15f, 0}, {0.3f, 0.1f, 0.3f}, orange);
      b.Add(MeshKind::Cylinder, {0, 0.32f, 0}, {0.22f, 0.07f, 0.22f}, white);
      b.Add(MeshKind::Cylinder, {0, 0.48f, 0}, {0.15f, 0.09f, 0.15f}, orange);
      b.Add(MeshKind::Sphere, {0, 0.58f, 0}, {0.1f, 0.08f, 0.1f}, orange);
      break;
    }
    case DressingKind::Container: {
      // A shipping container in the renderer's colour, ribbed, with doors at one end.
      const float l = 6.f, w = 2.4f, h = 2.6f;
      b.Add(MeshKind::Box, {0, h / 2, 0}, {l, h, w}, Color::White(), {}, true);
      for (int i = 0; i < 14; ++i) {
        const float x = -l / 2 + 0.3f + static_cast<float>(i) * (l - 0.6f) / 13.f;
        for (float z : {-w / 2 - 0.02f, w / 2 + 0.02f})
          b.Add(MeshKind::Box, {x, h / 2, z}, {0.12f, h - 0.2f, 0.04f}, Color(0.82f, 0.82f, 0.82f, 1), {}, true);
      }
      for (float x : {-l / 2, l / 2})
        for (float z : {-w / 2, w / 2})
          b.Box({x, h / 2, z}, {0.18f, h + 0.02f, 0.18f}, kTrim);
      b.Box({0, h + 0.01f, 0}, {l + 0.02f, 0.04f, w + 0.02f}, Color::Hex(0x55585aff));
      for (float z : {-0.35f, -0.1f, 0.1f, 0.35f}) b.Box({l / 2 + 0.03f, h / 2, z * w}, {0.04f, h - 0.3f, 0.05f}, kChrome);
      b.Box({l / 2 + 0.02f, h / 2, 0}, {0.02f, h - 0.1f, 0.03f}, kTrim);
      break;
    }
  }
  return b.model;
}

struct KindInfo {
  const char* name;
  float radius;      // m of ground covered
  Vec3 collider;     // a box collider of this size (none when 0)
  float weight;      // how often the plan picks it
};
const std::array<KindInfo, kDressingKindCount> kKinds{{
    {"Tyres", 0.9f, {0.9f, 0.9f, 0.9f}, 3},
    {"Drum", 0.45f, {0.62f, 0.92f, 0.62f}, 3},
    {"Crate", 0.65f, {0.9f, 0.9f, 0.9f}, 3},
    {"Cone", 0.3f, {0, 0, 0}, 2},
    {"Container", 3.3f, {6.f, 2.6f, 2.4f}, 0.6f},
}};
const Color kDrumPaints[] = {Color::Hex(0x2f5f9aff), Color::Hex(0xb8382fff), Color::Hex(0x3f7a43ff),
                             Color::Hex(0xd8a52aff)};
const Color kContainerPaints[] = {Color::Hex(0xb5452fff), Color::Hex(0x2f6e8fff), Color::Hex(0x4f7d3fff)};

GameObject* DressingPiece(Engine& e, Transform* parent, const DressingPlace& place, int index) {
  const KindInfo& info = kKinds[static_cast<size_t>(place.kind)];
  const std::string model = EnsureModel(std::string("Yard.") + info.name, [&] { return DressingModel(place.kind); });
  Color tint = Color::White();
  if (place.kind == DressingKind::Drum) tint = kDrumPaints[index % 4];
  if (place.kind == DressingKind::Container) tint = kContainerPaints[index % 3];
  GameObject* go = ModelObject(e, parent, info.name, model, tint);
  go->transform().setLocalPosition({place.at.x, 0, place.at.y});
  go->transform().setLocalEulerAngles({0, place.yaw, 0});
  if (info.collider.x > 0) {
    go->setLayer(GameLayers::kGround);
    auto* box = go->AddComponent<BoxCollider>();
    box->setSize(info.collider);
    box->setCenter({0, info.collider.y / 2, 0});
  }
  return go;
}

GameObject* YardDressing(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  // The yard is x by z, given as [x, z] (or [x, y, z], as the Ground takes it).
  Vec2 yardSize(70, 70);
  if (auto it = p.find("size"); it != p.end() && it->is_array() && it->size() == 2) {
    for (int i = 0; i < 2; ++i) {
      const json& v = (*it)[static_cast<size_t>(i)];
      const double d = v.is_number() ? v.get<double>() : -1;
      if (bounds.Require(d >= 1 && d <= kMaxYard, "size " + ParamBounds::Number(d) + " lies outside 1 to " +
                                                      ParamBounds::Number(kMaxYard)))
        yardSize[i] = static_cast<float>(d);
    }
  } else {
    const Vec3 size = bounds.Within("size", Vec3(70, 1, 70), 1.f, kMaxYard);
    yardSize = {size.x, size.z};
  }
  const int count = bounds.Within<int>("count", 24, 0, kMaxPieces);
  const json* keepList = bounds.List("keep", kMaxKeep);
  if (!bounds.ok()) return nullptr;
  std::vector<KeepClear> keep;
  if (keepList) {
    for (size_t i = 0; i < keepList->size(); ++i) {
      const json& k = (*keepList)[i];
      std::array<float, 5> v{};
      const bool fine = k.is_array() && (k.size() == 3 || k.size() == 5) &&
                        std::all_of(k.begin(), k.end(), [](const json& n) {
                          return n.is_number() && std::isfinite(n.get<double>()) && std::abs(n.get<double>()) <= kMaxYard;
                        });
      if (!fine) {
        Log::Warn("YardDressing: keep[", i, "] is not [x, z, r] or [x1, z1, x2, z2, r]; left out");
        continue;
      }
      for (size_t j = 0; j < k.size(); ++j) v[j] = k[j].get<float>();
      if (k.size() == 3) keep.push_back({{v[0], v[1]}, {v[0], v[1]}, v[2]});
      else keep.push_back({{v[0], v[1]}, {v[2], v[3]}, v[4]});
    }
  }
  GameObject* root = e.CreateObject("YardDressing", parent);
  const std::vector<DressingPlace> plan = PlanDressing(Param<uint64_t>(p, "seed", 1), yardSize, keep, count);
  for (size_t i = 0; i < plan.size(); ++i) DressingPiece(e, &root->transform(), plan[i], static_cast<int>(i));
  return root;
}

}  // namespace yard
}  // namespace

// ------------------------------------------------------------------------------------------

const char* CarBodyName(CarBody body) {
  switch (body) {
    case CarBody::Hatchback: return "hatchback";
    case CarBody::Sedan: return "sedan";
    case CarBody::Van: return "van";
    case CarBody::Pickup: return "pickup";
  }
  return "sedan";
}

CarBody ChooseCarBody(const nlohmann::json& p, float length, float height, int index) {
  const std::string asked = Param<std::string>(p, "body", "");
  for (int i = 0; i < kCarBodyCount; ++i)
    if (asked == CarBodyName(static_cast<CarBody>(i))) return static_cast<CarBody>(i);
  if (!asked.empty()) Log::Warn("JunkCar: no body '", asked, "' (hatchback, sedan, van, pickup); shaped by its size");
  if (height >= 1.05f && length >= 3.8f) return CarBody::Van;
  if (length <= 3.65f) return CarBody::Hatchback;
  return index % 2 == 0 ? CarBody::Sedan : CarBody::Pickup;
}

GameObject* JunkCarBody(Engine& e, Transform* car, const JunkCarShape& shape, const Color& paint, uint32_t wear) {
  char name[160];
  std::snprintf(name, sizeof name, "JunkCar.%s%s.%.0fx%.0fx%.0f.%.0f.%.0f.%u", CarBodyName(shape.body),
                shape.plated ? ".plated" : "", shape.length * 100, shape.width * 100, shape.height * 100,
                shape.lift * 100, shape.plate * 1000, wear);
  const std::string model = yard::EnsureModel(name, [&] { return yard::JunkCarModel(shape, wear); });
  return yard::ModelObject(e, car, "Body", model, paint);
}

GameObject* FenceSide(Engine& e, Transform* parent, float length) {
  char name[64];
  std::snprintf(name, sizeof name, "Yard.Fence.%.0f", length * 100);
  const std::string model = yard::EnsureModel(name, [&] { return yard::FenceModel(length); });
  return yard::ModelObject(e, parent, "FenceSheets", model, Color::White());
}

const char* DressingName(DressingKind kind) { return yard::kKinds[static_cast<size_t>(kind)].name; }
float DressingRadius(DressingKind kind) { return yard::kKinds[static_cast<size_t>(kind)].radius; }

float KeepClear::Distance(Vec2 p) const {
  const Vec2 ab = b - a;
  const float len2 = glm::dot(ab, ab);
  const float t = len2 > 0 ? std::clamp(glm::dot(p - a, ab) / len2, 0.f, 1.f) : 0.f;
  return glm::length(p - (a + ab * t)) - radius;
}

std::vector<DressingPlace> PlanDressing(uint64_t seed, Vec2 size, const std::vector<KeepClear>& keep, int count) {
  std::vector<DressingPlace> out;
  Rng rng(seed);
  const Vec2 half = size * 0.5f;
  float total = 0;
  for (const auto& k : yard::kKinds) total += k.weight;
  int containers = 0;
  // Each piece tries a few spots in the band inside the fence before it is given up.
  for (int n = 0; n < count; ++n) {
    float pick = rng.Range(0.f, total);
    int kind = 0;
    while (kind < kDressingKindCount - 1 && pick >= yard::kKinds[static_cast<size_t>(kind)].weight)
      pick -= yard::kKinds[static_cast<size_t>(kind++)].weight;
    if (kind == static_cast<int>(DressingKind::Container) && containers >= 2) kind = static_cast<int>(DressingKind::Tyres);
    const DressingKind k = static_cast<DressingKind>(kind);
    const float r = DressingRadius(k);
    for (int attempt = 0; attempt < 12; ++attempt) {
      // A side of the fence, a place along it, a depth into the yard.
      const int side = rng.Range(0, 4);
      const bool alongX = side < 2;
      const float sign = side % 2 ? 1.f : -1.f;
      const float reach = (alongX ? half.x : half.y) - r - 1.f;
      const float depth = rng.Range(1.0f, 3.5f) + r;
      const float along = rng.Range(-reach, std::max(-reach, reach));
      const Vec2 at = alongX ? Vec2(along, sign * (half.y - depth)) : Vec2(sign * (half.x - depth), along);
      if (std::abs(at.x) > half.x - r - 0.5f || std::abs(at.y) > half.y - r - 0.5f) continue;
      bool clear = true;
      for (const KeepClear& c : keep) clear = clear && c.Distance(at) > r;
      for (const DressingPlace& o : out) clear = clear && glm::length(o.at - at) > r + DressingRadius(o.kind) + 0.3f;
      if (!clear) continue;
      // Containers lie along the fence; the rest turn any way.
      const float yaw = k == DressingKind::Container ? (alongX ? 0.f : 90.f) : rng.Range(0.f, 360.f);
      out.push_back({k, at, yaw});
      containers += k == DressingKind::Container;
      break;
    }
  }
  return out;
}

void RegisterYardPrefabs(Engine& e) {
  e.RegisterPrefab("YardDressing", [&e](Transform* parent, const nlohmann::json& p) { return yard::YardDressing(e, parent, p); });
}

}  // namespace junk::prefabs
