// The yard's look: the junk cars' bodies under their plates, the fence, and the dressing a
// level scatters along it (tyre stacks, oil drums, crates, cones, containers). Every piece is
// one renderer drawing a composed model of primitives, so a yard of hundreds of parts costs a
// handful of objects and batches with everything else of its mesh kind.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"

namespace junk::prefabs {

/// The bodies a junk car is built as.
enum class CarBody { Hatchback, Sedan, Van, Pickup };
inline constexpr int kCarBodyCount = 4;
const char* CarBodyName(CarBody body);

/// The body an entry asks for ("body": "hatchback", "sedan", "van", "pickup"), else the one its
/// proportions suggest: a tall box is a van, a short one a hatchback, the rest sedans and
/// pick-ups by the car's index in the yard.
CarBody ChooseCarBody(const nlohmann::json& p, float length, float height, int index);

/// Where a junk car's plates lie: a box of `length` (along x, the nose at +x) by `width`
/// (z) by `height`, its floor `lift` above the ground, plates `plate` thick.
struct JunkCarShape {
  float length = 4, width = 2, height = 0.8f, lift = 0.35f, plate = 0.08f;
  CarBody body = CarBody::Sedan;
  bool plated = false;  // the cabin is plates too: no glasshouse of its own
};

/// The body under a junk car's plates, as the child "Body" of `car`: a rusty shell just inside
/// the plates (seen as they come off), the chassis, wheels, bumpers, lights, and the cabin of
/// its body type in `paint` with its windows. `wear` picks where the rust and the cracks are.
GameObject* JunkCarBody(Engine& e, Transform* car, const JunkCarShape& shape, const Color& paint, uint32_t wear);

/// The fence along one side of a yard, `length` long, centred on the object: corrugated sheets
/// between posts, drawn by one renderer (the side's collider is the Ground's).
GameObject* FenceSide(Engine& e, Transform* parent, float length);

/// A piece of yard dressing.
enum class DressingKind { Tyres, Drum, Crate, Cone, Container };
inline constexpr int kDressingKindCount = 5;
const char* DressingName(DressingKind kind);
/// The radius of ground a piece covers, for keeping it clear of the yard's ways.
float DressingRadius(DressingKind kind);

/// A stretch of ground the dressing keeps off: the segment from `a` to `b` (x, z), widened by
/// `radius` (a = b for a round spot).
struct KeepClear {
  Vec2 a, b;
  float radius = 0;
  float Distance(Vec2 p) const;
};

/// Where a yard's dressing goes: pieces in the band along the inside of the fence of a yard of
/// `size` (x, z), none within its radius of a keep-clear stretch or of another piece. The same
/// seed gives the same yard.
struct DressingPlace {
  DressingKind kind;
  Vec2 at;
  float yaw;
};
std::vector<DressingPlace> PlanDressing(uint64_t seed, Vec2 size, const std::vector<KeepClear>& keep, int count);

/// Registers "YardDressing": {"seed", "size": [x, z], "count", "keep": [[x, z, r] or
/// [x1, z1, x2, z2, r], ...]}; the pieces are its children, named by kind.
void RegisterYardPrefabs(Engine& e);

}  // namespace junk::prefabs
