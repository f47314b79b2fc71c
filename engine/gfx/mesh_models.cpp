// The model registry and the built-in models.
#include "engine/gfx/mesh_models.h"

#include <map>
#include <memory>
#include <mutex>

namespace junk {

// Keeps one process-wide map from model name to an immutable model, filled with three built-in
// models on first use and open to additions or replacements by name. Every access goes through
// Reg() and holds the registry's mutex, but Find returns a bare pointer that outlives the lock. A
// model is a list of primitive parts, and LocalMatrix poses each one so that its points are scaled
// first, then rotated, then moved.
Mat4 ModelPart::LocalMatrix() const {
  Mat4 m = glm::translate(Mat4(1.f), position);
  m *= glm::mat4_cast(Euler(eulerAngles));
  return glm::scale(m, scale);
}

namespace {

ModelPart Part(MeshKind k, Vec3 pos, Vec3 scale, Color c, Vec3 euler = {0, 0, 0}, bool tinted = false) {
  ModelPart p;
  p.mesh = k;
  p.position = pos;
  p.scale = scale;
  p.color = c;
  p.eulerAngles = euler;
  p.tinted = tinted;
  return p;
}

// Adds a left and right wheel for each z. The cylinder is 2 high along Y, so width is halved and
// the 90 degree turn lays its axis along X: width 0.3 gives scale 0.15, and 0.15 * 2 = 0.3.
void AddWheels(MeshModel& m, float x, float y, std::initializer_list<float> zs, float radius, float width) {
  const Color tyre{0.12f, 0.12f, 0.13f, 1};
  for (float z : zs)
    for (float side : {-1.f, 1.f})
      m.parts.push_back(Part(MeshKind::Cylinder, {side * x, y, z}, {radius * 2, width / 2, radius * 2}, tyre, {0, 0, 90}));
}

std::map<std::string, MeshModel> BuiltIns() {
  std::map<std::string, MeshModel> out;
  const Color glass{0.55f, 0.75f, 0.85f, 1}, chrome{0.75f, 0.75f, 0.78f, 1};

  // A small car, 1.8 wide, 4 long, nose towards +Z; the body takes the renderer's colour.
  MeshModel car{"Car", {}};
  car.parts.push_back(Part(MeshKind::Box, {0, 0.55f, 0}, {1.8f, 0.6f, 4.0f}, Color::White(), {}, true));
  car.parts.push_back(Part(MeshKind::Box, {0, 1.1f, -0.2f}, {1.6f, 0.55f, 2.0f}, Color::White(), {}, true));
  // The cabin's front face is at z = -0.2 + 2.0 / 2 = 0.8, so a pane centred at 0.82 shows in
  // front of it.
  car.parts.push_back(Part(MeshKind::Box, {0, 1.1f, 0.82f}, {1.5f, 0.45f, 0.05f}, glass, {-20, 0, 0}));
  car.parts.push_back(Part(MeshKind::Box, {0, 0.5f, 2.0f}, {1.7f, 0.2f, 0.08f}, chrome));
  // The wheel centres sit one radius (0.35) above the origin, so the tyres touch y = 0; a new
  // radius needs the same height.
  AddWheels(car, 0.85f, 0.35f, {1.3f, -1.3f}, 0.35f, 0.3f);
  out[car.name] = car;

  // A truck: cab in front, long cargo bed behind.
  MeshModel truck{"Truck", {}};
  truck.parts.push_back(Part(MeshKind::Box, {0, 1.4f, 2.2f}, {2.2f, 1.8f, 1.8f}, Color::White(), {}, true));
  truck.parts.push_back(Part(MeshKind::Box, {0, 1.75f, 3.05f}, {1.9f, 0.7f, 0.05f}, glass));
  truck.parts.push_back(Part(MeshKind::Box, {0, 0.75f, 0}, {2.2f, 0.3f, 6.0f}, {0.25f, 0.25f, 0.27f, 1}));
  truck.parts.push_back(Part(MeshKind::Box, {0, 1.4f, -0.9f}, {2.2f, 1.0f, 4.0f}, {0.55f, 0.45f, 0.3f, 1}));
  AddWheels(truck, 1.05f, 0.5f, {2.2f, -0.5f, -2.0f}, 0.5f, 0.4f);
  out[truck.name] = truck;

  // A character about 1.8 tall standing on the origin, facing +Z; the shirt takes the colour.
  MeshModel ch{"Character", {}};
  const Color skin{0.96f, 0.78f, 0.62f, 1}, trousers{0.2f, 0.25f, 0.4f, 1};
  ch.parts.push_back(Part(MeshKind::Capsule, {-0.13f, 0.45f, 0}, {0.22f, 0.23f, 0.22f}, trousers));
  ch.parts.push_back(Part(MeshKind::Capsule, {0.13f, 0.45f, 0}, {0.22f, 0.23f, 0.22f}, trousers));
  ch.parts.push_back(Part(MeshKind::Capsule, {0, 1.1f, 0}, {0.5f, 0.3f, 0.32f}, Color::White(), {}, true));
  ch.parts.push_back(Part(MeshKind::Capsule, {-0.33f, 1.1f, 0}, {0.15f, 0.25f, 0.15f}, skin));
  ch.parts.push_back(Part(MeshKind::Capsule, {0.33f, 1.1f, 0}, {0.15f, 0.25f, 0.15f}, skin));
  ch.parts.push_back(Part(MeshKind::Sphere, {0, 1.6f, 0}, {0.34f, 0.36f, 0.34f}, skin));
  ch.parts.push_back(Part(MeshKind::Box, {0, 1.62f, 0.16f}, {0.2f, 0.05f, 0.04f}, {0.1f, 0.1f, 0.1f, 1}));
  out[ch.name] = ch;
  return out;
}

struct Registry {
  std::mutex mu;
  std::map<std::string, std::shared_ptr<const MeshModel>> models;
  Registry() {
    for (auto& [name, m] : BuiltIns()) models[name] = std::make_shared<const MeshModel>(m);
  }
};

Registry& Reg() {
  // Built on the first call, so a model registered during static initialisation still finds the
  // built-ins in place.
  static Registry r;
  return r;
}

}  // namespace

namespace MeshModels {

void Register(MeshModel model) {
  auto& r = Reg();
  std::lock_guard lock(r.mu);
  // Copied before the move below, which leaves model.name unspecified.
  std::string name = model.name;
  // Replacing a name swaps in a new object instead of editing the old one, which is freed here
  // because only the registry owns it.
  r.models[name] = std::make_shared<const MeshModel>(std::move(model));
}

const MeshModel* Find(const std::string& name) {
  auto& r = Reg();
  std::lock_guard lock(r.mu);
  auto it = r.models.find(name);
  return it == r.models.end() ? nullptr : it->second.get();
}

std::vector<std::string> Names() {
  auto& r = Reg();
  std::lock_guard lock(r.mu);
  std::vector<std::string> out;
  // Map order makes the list sorted: Car, Character, Truck at the start.
  for (auto& [n, _] : r.models) out.push_back(n);
  return out;
}

}  // namespace MeshModels
}  // namespace junk
