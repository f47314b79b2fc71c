// The carts, built of boxes and cylinders: a small flatbed with a cab, and a two-wheeled
// trailer.
#include "game/prefabs/cart_prefabs.h"

#include "engine/content/content_scenes.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/physics/physics.h"
#include "game/carts/cart.h"
#include "game/core/layers.h"
#include "game/prefabs/prefab_util.h"

namespace junk::prefabs {

namespace {
using json = nlohmann::json;

// Longest "id" that CartPrefab accepts.
constexpr size_t kMaxCartId = 64;

// Adds a tyre and a hub cap at each point, given in the parent's space. The sign of x picks the
// outer side: a wheel at x = -0.9 gets its cap at -1.025, one at 0.9 gets it at 1.025. Both
// callers put the centre at half of `size` (0.35 for 0.7, 0.25 for 0.5) to stand the wheels on the
// ground.
void Wheels(Engine& e, Transform* parent, const std::vector<Vec3>& at, float size) {
  const MaterialPtr tyre = SharedMaterial(e, "tyre", Color::Hex(0x2a2a2aff));
  const MaterialPtr hub = SharedMaterial(e, "cart hub", Color::Hex(0xb8bec8ff));
  for (const Vec3& p : at) {
    GameObject* w = Part(e, parent, "Wheel", MeshKind::Cylinder, p, {size, 0.12f, size}, tyre);
    // The cylinder's axis is its local y, where the 0.12 thickness is set; a quarter turn about z
    // lays it along x as an axle.
    w->transform().setLocalEulerAngles({0, 0, 90});
    // The hub cap on the outer face.
    GameObject* h = Part(e, parent, "Hub", MeshKind::Cylinder, {p.x + (p.x < 0 ? -0.125f : 0.125f), p.y, p.z},
                         {size * 0.45f, 0.01f, size * 0.45f}, hub, false);
    h->transform().setLocalEulerAngles({0, 0, 90});
  }
}

/// A lamp with a glow of its own.
void CartLamp(Engine& e, Transform* parent, const Vec3& at, const Vec3& size, const Color& c, const Color& glow) {
  GameObject* l = Part(e, parent, "Lamp", MeshKind::Box, at, size, SharedMaterial(e, "cart lamp", c), false);
  // The glow is set on this lamp's renderer and not on the shared material, so head and tail lamps
  // can glow differently.
  l->GetComponent<MeshRenderer>()->SetPropertyColor(MaterialProps::kEmission, glow);
}

/// A flat ring on the ground marking a zone.
SpriteRenderer* ZoneRing(Engine& e, Transform* parent, float size, const Color& c) {
  GameObject* r = e.CreateObject("ZoneRing", parent);
  // Lifted slightly so the ring does not coincide with the ground at y = 0.
  r->transform().setLocalPosition({0, 0.03f, 0});
  auto* sprite = r->AddComponent<SpriteRenderer>();
  sprite->shape = SpriteShape::Ring;
  sprite->size = Vec2(size);
  sprite->color = c;
  return sprite;
}

/// The cart: a flatbed with a cab at the front (+Z). It drives to the merchant nose first.
GameObject* CartPrefab(Engine& e, Transform* parent, const json& p) {
  ParamBounds bounds(p);
  const std::string id = bounds.Text("id", "", kMaxCartId);
  // Checked before any object is created, so refused parameters leave nothing behind in the scene.
  if (!bounds.ok()) return nullptr;
  const bool free = Param<bool>(p, "free", false);
  // The scene places a holder; the cart inside it is what drives (hiding the holder hides both).
  GameObject* holder = e.CreateObject("CartPlace", parent);
  GameObject* c = e.CreateObject("Cart", &holder->transform());
  c->setLayer(GameLayers::kZone);
  auto* rb = c->AddComponent<Rigidbody>();
  // Kinematic, so the cart is moved by code and collisions do not push it off its path.
  rb->setIsKinematic(true);
  rb->setUseGravity(false);
  // The body reaches 2.3 units ahead, so stopping 4 short of the merchant puts it in the sell place.
  auto* body = c->AddComponent<BoxCollider>();
  body->setSize({1.8f, 1.4f, 4.6f});
  // Half the height of 1.4, which puts the bottom of the box at y = 0.
  body->setCenter({0, 0.7f, 0});
  auto* zone = c->AddComponent<BoxCollider>();
  zone->setIsTrigger(true);
  // Larger than the solid body so that someone standing beside the cart is inside the zone: it
  // reaches 1.4 further on each side ((4.6 - 1.8) / 2) and 0.9 further at each end ((6.4 - 4.6) /
  // 2).
  zone->setSize({4.6f, 3.f, 6.4f});
  zone->setCenter({0, 1.5f, 0});

  const MaterialPtr paint = SharedMaterial(e, "cart paint", ParamColor(p, "color", Color::Hex(0x2f9e6aff)));
  const MaterialPtr dark = SharedMaterial(e, "cart trim", Color::Hex(0x3a3f44ff));
  const MaterialPtr glass = SharedMaterial(e, "cart glass", Color::Hex(0x9fd6f0ff));
  GameObject* model = e.CreateObject("Model", &c->transform());
  Transform* m = &model->transform();
  Part(e, m, "Chassis", MeshKind::Box, {0, 0.5f, 0}, {1.7f, 0.3f, 4.3f}, dark);
  Part(e, m, "Cab", MeshKind::Box, {0, 1.25f, 1.45f}, {1.6f, 1.2f, 1.3f}, paint);
  // The cab's front face is at z = 1.45 + 0.65 = 2.10. The glass spans 2.09 to 2.13, so it is sunk
  // in slightly and still shows in front of the paint.
  Part(e, m, "Windscreen", MeshKind::Box, {0, 1.45f, 2.11f}, {1.4f, 0.55f, 0.04f}, glass);
  Part(e, m, "Bed", MeshKind::Box, {0, 0.72f, -0.65f}, {1.7f, 0.14f, 2.7f}, paint);
  Part(e, m, "SideL", MeshKind::Box, {-0.83f, 1.f, -0.65f}, {0.06f, 0.45f, 2.7f}, paint);
  Part(e, m, "SideR", MeshKind::Box, {0.83f, 1.f, -0.65f}, {0.06f, 0.45f, 2.7f}, paint);
  // The bed ends at z = -0.65 - 1.35 = -2.0, and this panel spans -2.01 to -1.95 to close it.
  // Moving or resizing the bed means moving the sides, the tailgate and the container too.
  Part(e, m, "Tailgate", MeshKind::Box, {0, 1.f, -1.98f}, {1.7f, 0.45f, 0.06f}, paint);
  // The cab's roof, side windows, grille, lamps and bumpers.
  Part(e, m, "Roof", MeshKind::Box, {0, 1.88f, 1.42f}, {1.64f, 0.07f, 1.36f}, paint);
  // Centred just outside the cab's side faces at x = 0.8 either way, so the outer side of the
  // glass is visible.
  for (float x : {-0.81f, 0.81f}) Part(e, m, "SideWindow", MeshKind::Box, {x, 1.5f, 1.4f}, {0.03f, 0.45f, 0.9f}, glass, false);
  Part(e, m, "BackWindow", MeshKind::Box, {0, 1.5f, 0.79f}, {1.2f, 0.4f, 0.03f}, glass, false);
  Part(e, m, "Grille", MeshKind::Box, {0, 0.9f, 2.11f}, {1.0f, 0.3f, 0.03f}, dark, false);
  for (float x : {-0.62f, 0.62f}) {
    CartLamp(e, m, {x, 0.95f, 2.12f}, {0.26f, 0.16f, 0.04f}, Color::Hex(0xfff3c4ff), Color(0.6f, 0.55f, 0.3f, 1));
    CartLamp(e, m, {x, 0.9f, -2.02f}, {0.22f, 0.14f, 0.04f}, Color::Hex(0xe5484dff), Color(0.5f, 0.08f, 0.08f, 1));
  }
  const MaterialPtr chrome = SharedMaterial(e, "cart chrome", Color::Hex(0xc9ced6ff));
  // Reaches z = 2.18 + 0.07 = 2.25, which stays inside the solid box's front at 2.3.
  Part(e, m, "FrontBumper", MeshKind::Box, {0, 0.58f, 2.18f}, {1.8f, 0.18f, 0.14f}, chrome);
  Part(e, m, "RearBumper", MeshKind::Box, {0, 0.55f, -2.08f}, {1.8f, 0.14f, 0.12f}, dark);
  Wheels(e, m, {{-0.9f, 0.35f, 1.4f}, {0.9f, 0.35f, 1.4f}, {-0.9f, 0.35f, -1.3f}, {0.9f, 0.35f, -1.3f}}, 0.7f);

  GameObject* container = e.CreateObject("Container", &c->transform());
  // Centred over the bed, whose top is at 0.72 + 0.07 = 0.79, so the cargo's origin sits 0.06
  // above it.
  container->transform().setLocalPosition({0, 0.85f, -0.65f});
  auto* storage = c->AddComponent<CartStorage>();
  storage->container = container;
  storage->fragHeight = 0.05f;
  // About 1.07 billion, a power of two that still fits a signed 32-bit int.
  storage->MaxCargo = 1 << 30;  // a cart takes whatever it is given

  auto* activator = c->AddComponent<CartActivator>();
  auto* cart = c->AddComponent<Cart>();
  cart->ID = id.empty() ? holder->name() : id;
  cart->freetUse = free;
  // Both boxes are BoxColliders on one object, so a lookup by type could not tell them apart; each
  // is handed over explicitly.
  cart->trigger = zone;
  cart->cartCollider = body;
  cart->storage = storage;
  cart->cartActivator = activator;
  // Hung on the holder and not on the cart, so the ring stays at the parking place when the cart
  // drives away.
  ZoneRing(e, &holder->transform(), 6.f, Color(0.3f, 0.95f, 0.6f, 0.8f));
  return holder;
}

/// The mini cart: a two-wheeled trailer that follows the trunk, its drawbar toward it.
GameObject* MiniCartPrefab(Engine& e, Transform* parent, const json& p) {
  const bool free = Param<bool>(p, "free", false);
  // Unlike the flatbed, the trailer has no holder: the object returned is the one that moves. It
  // also gets no Rigidbody here.
  GameObject* c = e.CreateObject("MiniCart", parent);
  c->setLayer(GameLayers::kZone);
  auto* zone = c->AddComponent<BoxCollider>();
  zone->setIsTrigger(true);
  zone->setSize({3.f, 2.f, 3.f});
  // Half the zone's height, so the trigger starts at ground level.
  zone->setCenter({0, 1.f, 0});

  const MaterialPtr paint = SharedMaterial(e, "mini cart paint", ParamColor(p, "color", Color::Hex(0xd08a2cff)));
  const MaterialPtr dark = SharedMaterial(e, "cart trim", Color::Hex(0x3a3f44ff));
  GameObject* model = e.CreateObject("Model", &c->transform());
  Transform* m = &model->transform();
  Part(e, m, "Bed", MeshKind::Box, {0, 0.45f, 0}, {1.1f, 0.12f, 1.2f}, paint);
  Part(e, m, "SideL", MeshKind::Box, {-0.55f, 0.65f, 0}, {0.06f, 0.4f, 1.2f}, paint);
  Part(e, m, "SideR", MeshKind::Box, {0.55f, 0.65f, 0}, {0.06f, 0.4f, 1.2f}, paint);
  Part(e, m, "Back", MeshKind::Box, {0, 0.65f, -0.6f}, {1.1f, 0.4f, 0.06f}, paint);
  Part(e, m, "Front", MeshKind::Box, {0, 0.65f, 0.6f}, {1.1f, 0.4f, 0.06f}, paint);
  // Runs from z = 0.6, at the front panel, to 1.8, where the hitch ring sits. Forward is +Z, as on
  // the flatbed.
  Part(e, m, "Drawbar", MeshKind::Box, {0, 0.4f, 1.2f}, {0.1f, 0.08f, 1.2f}, dark);
  // Rails along the top of the sides, the hitch ring and the reflectors at the back.
  for (float x : {-0.55f, 0.55f}) Part(e, m, "Rail", MeshKind::Box, {x, 0.87f, 0}, {0.09f, 0.05f, 1.24f}, dark, false);
  Part(e, m, "Hitch", MeshKind::Cylinder, {0, 0.4f, 1.82f}, {0.16f, 0.03f, 0.16f}, dark, false);
  for (float x : {-0.4f, 0.4f})
    CartLamp(e, m, {x, 0.6f, -0.64f}, {0.14f, 0.1f, 0.03f}, Color::Hex(0xe5484dff), Color(0.4f, 0.06f, 0.06f, 1));
  // A single axle under the middle of the bed.
  Wheels(e, m, {{-0.62f, 0.25f, 0}, {0.62f, 0.25f, 0}}, 0.5f);

  GameObject* container = e.CreateObject("Container", &c->transform());
  // The bed's top is at 0.45 + 0.06 = 0.51, so the cargo starts 0.04 above it.
  container->transform().setLocalPosition({0, 0.55f, 0});
  auto* storage = c->AddComponent<MiniCartStorage>();
  storage->container = container;
  storage->fragHeight = 0.05f;

  auto* activator = c->AddComponent<CartActivator>();
  auto* mini = c->AddComponent<MiniCart>();
  mini->freetUse = free;
  mini->storage = storage;
  mini->trigger = zone;
  mini->model = model;
  // This has to be the same object the storage was given above, so that both work on one pile of
  // cargo.
  mini->container = container;
  mini->cartActivator = activator;
  // Parented to the trailer itself, so this ring travels with it, while the flatbed's ring stays
  // behind on its holder.
  mini->sellZone = &ZoneRing(e, &c->transform(), 3.5f, Color(1, 0.7f, 0.2f, 0.8f))->gameObject();
  return c;
}
}  // namespace

// Call this before building a scene that uses either name. The factories hold the engine by
// reference, so they must not be run once it is gone.
void RegisterCartPrefabs(Engine& e) {
  e.RegisterPrefab("Cart", [&e](Transform* parent, const json& p) { return CartPrefab(e, parent, p); });
  e.RegisterPrefab("MiniCart", [&e](Transform* parent, const json& p) { return MiniCartPrefab(e, parent, p); });
}

}  // namespace junk::prefabs
