// Scene queries (overlaps, rays, shape casts) and the Physics:: shortcuts to the current engine's
// world. Each query first pushes transforms moved by code, so it sees this frame's positions.
#include <algorithm>

#include <BulletCollision/CollisionShapes/btCompoundShape.h>
#include <BulletCollision/NarrowPhaseCollision/btRaycastCallback.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/physics.h"

namespace junk {

using namespace physics_detail;

namespace {
// Rays and casts of unlimited length stop here: far past any level, short enough for float precision.
constexpr float kLongestCast = 10000.f;

// The final filter on a candidate collider, run after Bullet's coarse group test. A body's group
// is the union of its colliders' layers: with colliders on layers 2 and 5 it is 0x24, so a mask of
// 0x04 lets the body through and this check drops the layer 5 collider. Null is expected input,
// since Resolve returns it when a hit can't be tied to one collider.
bool Accepts(const Collider* c, uint32_t mask, QueryTriggerInteraction q) {
  if (!c || !c->isActiveAndEnabled()) return false;
  // The layer is read from the game object now, not from builtLayer_. The & 31 keeps the shift
  // within the 32 bits of the mask.
  if (!(mask & (1u << (c->gameObject().layer() & 31)))) return false;
  return q == QueryTriggerInteraction::Collide || !c->isTrigger();
}

// A negative distance becomes 0, which the callers answer with no hit, and infinity becomes
// kLongestCast; 25 stays 25.
float CastLength(float maxDistance) { return std::min(std::max(maxDistance, 0.f), kLongestCast); }

// Must run before glm::normalize, which would divide by zero on a null vector. The limit is on the
// squared length, so directions of about 1e-6 or shorter are refused. NaN already fails the
// comparison; infinity would pass it, hence the isfinite checks.
bool UsableDirection(const Vec3& d, const char* what) {
  if (glm::dot(d, d) > 1e-12f && std::isfinite(d.x) && std::isfinite(d.y) && std::isfinite(d.z)) return true;
  Log::Warn("Physics.", what, ": the direction is zero or not finite; no hit");
  return false;
}
}  // namespace

// Overlaps ---------------------------------------------------------------------------------------
namespace {
// Gathers colliders from Bullet's contact points. One collider can give several points, so found
// may hold duplicates until Unique removes them. The probe must be the object handed to
// contactTest, because its address tells the two sides of a contact apart.
struct OverlapCollector : btCollisionWorld::ContactResultCallback {
  OverlapCollector(const btCollisionObject* probe, uint32_t mask, QueryTriggerInteraction q)
      : probe(probe), mask(mask), q(q) {}
  // Replaces Bullet's default group and mask test, so the group and mask of the probe play no
  // part. The proxy's group holds the layer bits given to AddObject.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btManifoldPoint& cp, const btCollisionObjectWrapper* w0, int, int,
                           const btCollisionObjectWrapper* w1, int, int) override {
    // contactTest reports every contact point; only real overlaps count.
    if (cp.getDistance() > 0) return 0;
    // The probe may be on either side of the pair; the other side is the hit.
    const btCollisionObjectWrapper* hit = w0->getCollisionObject() == probe ? w1 : w0;
    // Inside a compound the wrapper carries the child's own shape, which points at its collider.
    auto* c = static_cast<Collider*>(hit->getCollisionShape()->getUserPointer());
    if (Accepts(c, mask, q)) found.push_back(c);
    return 0;
  }
  const btCollisionObject* probe;
  uint32_t mask;
  QueryTriggerInteraction q;
  std::vector<Collider*> found;
};

// A sphere query sorts what the broadphase finds by its bounds first: wholly inside the sphere
// overlaps for certain and wholly outside cannot, so only what straddles the sphere's surface
// gets a narrowphase test; a compound (a body's colliders) is sorted child by child. The frags
// around a player are most of what such a query finds.
struct SphereCollector : OverlapCollector {
  // The radius must be the one the probe's sphere was built with, or the box sorting and the
  // narrowphase would disagree. It is kept squared so that Sort needs no square root.
  SphereCollector(btCollisionWorld& world, btCollisionObject* probe, uint32_t mask, QueryTriggerInteraction q,
                  const btVector3& centre, btScalar radius)
      : OverlapCollector(probe, mask, q), world(world), probeObject(probe), centre(centre), radius2(radius * radius) {}

  enum class Where { Outside, Inside, Across };
  // Compares the box's nearest point and farthest corner with the sphere. With the centre at 0 and
  // radius 2, a box of x 1..1.5 and y, z -0.5..0.5 has squared distances 1 and 2.75, both within
  // 4: Inside. With x 1..3 the farthest is 9.5: Across. With x 3..4 the nearest is 9: Outside.
  Where Sort(const btVector3& lo, const btVector3& hi) const {
    btVector3 nearest, farthest;
    for (int i = 0; i < 3; ++i) {
      // Zero on an axis where the centre lies between lo and hi, so a centre within the box gives
      // distance 0 and can't be Outside.
      nearest[i] = std::max({lo[i] - centre[i], btScalar(0), centre[i] - hi[i]});
      farthest[i] = std::max(std::fabs(lo[i] - centre[i]), std::fabs(hi[i] - centre[i]));
    }
    if (nearest.length2() > radius2) return Where::Outside;
    return farthest.length2() <= radius2 ? Where::Inside : Where::Across;
  }
  // Colliders settled by their box never reach addSingleResult, so the layer and trigger filter is
  // applied here.
  void Take(const btCollisionShape* shape) const {
    auto* c = static_cast<Collider*>(shape->getUserPointer());
    if (Accepts(c, mask, q)) inside.push_back(c);
  }

  // Does part of the query's work while Bullet asks whether to test an object. True sends the
  // object to the narrowphase, whose points end up in found; false means its colliders are already
  // dealt with, those that overlap being in inside.
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    if (!OverlapCollector::needsCollision(proxy)) return false;
    const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
    const btCollisionShape* shape = object ? object->getCollisionShape() : nullptr;
    if (!shape) return true;
    if (!shape->isCompound()) {
      // Only Inside is settled from the box here; other answers go on to the narrowphase.
      if (Sort(proxy->m_aabbMin, proxy->m_aabbMax) != Where::Inside) return true;
      Take(shape);
      return false;
    }
    const auto* compound = static_cast<const btCompoundShape*>(shape);
    for (int i = 0; i < compound->getNumChildShapes(); ++i) {
      const btCollisionShape* child = compound->getChildShape(i);
      // Child transforms are relative to the body, so the product is the child's pose in the
      // world.
      const btTransform pose = object->getWorldTransform() * compound->getChildTransform(i);
      btVector3 lo, hi;
      child->getAabb(pose, lo, hi);
      switch (Sort(lo, hi)) {
        case Where::Outside: break;
        case Where::Inside: Take(child); break;
        case Where::Across: {
          // The child on its own, where the compound has it: its shape names its collider.
          btCollisionObject part;
          part.setCollisionShape(const_cast<btCollisionShape*>(child));
          part.setWorldTransform(pose);
          // A separate plain collector, because this method is const and can't add to its own
          // found. Its addSingleResult filters the hits, so they can be appended as they are.
          OverlapCollector one(probeObject, mask, q);
          world.contactPairTest(probeObject, &part, one);
          inside.insert(inside.end(), one.found.begin(), one.found.end());
          break;
        }
      }
    }
    // The children have been answered one by one; returning true would test the whole compound
    // again.
    return false;
  }
  btCollisionWorld& world;
  btCollisionObject* probeObject;
  btVector3 centre;
  btScalar radius2;
  // Mutable because Bullet declares needsCollision const, and that is where it is filled.
  mutable std::vector<Collider*> inside;
};

// std::unique drops only neighbouring duplicates, so equal pointers are sorted together first.
// Address order can differ between runs, which is why the callers sort again by id_.
std::vector<Collider*> Unique(std::vector<Collider*> v) {
  std::sort(v.begin(), v.end());
  v.erase(std::unique(v.begin(), v.end()), v.end());
  return v;
}
}  // namespace

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, uint32_t mask,
                                                   QueryTriggerInteraction q) {
  // Has to come before contactTest, which finds candidates through the broadphase boxes. While the
  // world is locked, as in a contact callback, SyncStructure returns at once: poses are still
  // pushed, but a collider enabled there isn't built yet and won't be found.
  SyncTransforms();
  // A zero or negative radius becomes a tiny sphere, so the query acts as a point test. The
  // collector below is given the same floor.
  btSphereShape shape(std::max(radius, 1e-4f));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(ToBt(center, QuatIdentity()));
  SphereCollector cb(collisionWorld(), &probe, mask, q, ToBt(center), std::max(radius, 1e-4f));
  collisionWorld().contactTest(&probe, cb);
  // Joins the colliders found by contact points with those settled by their boxes.
  cb.found.insert(cb.found.end(), cb.inside.begin(), cb.inside.end());
  auto out = Unique(std::move(cb.found));
  // Ordering by id_ makes the result independent of memory addresses.
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
  return out;
}

// Has no shortcut by bounds as the sphere query does: what passes the layer test goes to the
// narrowphase. The box shape has no user pointer, so ChildPairFilter lets it meet compound
// children.
std::vector<Collider*> PhysicsWorld::OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation,
                                                uint32_t mask, QueryTriggerInteraction q) {
  SyncTransforms();
  // Negative half extents count as positive, and a flat side gets a tiny thickness.
  Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
  btBoxShape shape(ToBt(half));
  // Bullet takes a box's margin out of its half extents, so the margin must stay below the
  // thinnest one. A thinnest half of 0.05 gives 0.025; one of 0.5 gives the cap of 0.04.
  shape.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  btCollisionObject probe;
  probe.setCollisionShape(&shape);
  probe.setWorldTransform(ToBt(center, rotation));
  OverlapCollector cb(&probe, mask, q);
  collisionWorld().contactTest(&probe, cb);
  auto out = Unique(std::move(cb.found));
  std::sort(out.begin(), out.end(), [](const Collider* a, const Collider* b) { return a->id_ < b->id_; });
  return out;
}

// Rays -------------------------------------------------------------------------------------------
namespace {
// Serves both ray queries. With all set, the ray keeps its full length and reports hits behind
// hits; otherwise each accepted hit shortens it.
struct RayCollector : btCollisionWorld::RayResultCallback {
  RayCollector(const PhysicsWorld& w, uint32_t mask, QueryTriggerInteraction q, bool all)
      : world(w), mask(mask), q(q), all(all) {
    // Without it, hits on boxes can land up to a centimetre off the surface.
    m_flags = btTriangleRaycastCallback::kF_UseGjkConvexCastRaytest;
  }
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
    // For a compound, Bullet puts the child's index in m_triangleIndex, and ResolveHit uses it to
    // pick the collider in colliders_. With -1 a body resolves only if it has exactly one
    // collider.
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.ResolveHit(r.m_collisionObject, child);
    // Returning the fraction unchanged keeps a rejected collider, such as an ignored trigger, from
    // cutting the ray short and hiding what lies behind it.
    if (!Accepts(c, mask, q)) return m_closestHitFraction;
    btVector3 n = normalInWorldSpace ? r.m_hitNormalLocal
                                     : r.m_collisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    hits.push_back({c, r.m_hitFraction, n});
    m_collisionObject = r.m_collisionObject;
    if (!all) m_closestHitFraction = r.m_hitFraction;
    return m_closestHitFraction;
  }
  struct Hit {
    Collider* c;
    float fraction;
    btVector3 normal;
  };
  const PhysicsWorld& world;
  uint32_t mask;
  QueryTriggerInteraction q;
  bool all;
  std::vector<Hit> hits;
};

// The fraction is a share of the cast length: 0.25 of a 40 unit ray gives a distance of 10. The
// direction must be of unit length, or the point and the distance would disagree.
RaycastHit MakeHit(const Vec3& from, const Vec3& dir, float length, Collider* c, float fraction,
                   const btVector3& normal) {
  RaycastHit h;
  h.distance = fraction * length;
  h.point = from + dir * h.distance;
  h.normal = glm::normalize(ToGlm(normal));
  h.collider = c;
  return h;
}
}  // namespace

Collider* PhysicsWorld::ResolveHit(const btCollisionObject* o, int childIndex) const { return Resolve(o, childIndex); }

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 uint32_t mask, QueryTriggerInteraction q) {
  std::vector<RaycastHit> out;
  if (!UsableDirection(direction, "Raycast")) return out;
  SyncTransforms();
  const Vec3 dir = glm::normalize(direction);
  const float length = CastLength(maxDistance);
  if (length <= 0) return out;
  RayCollector cb(*this, mask, q, true);
  collisionWorld().rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  // Sorting comes before the loop so that the first hit kept for a collider is its nearest one.
  std::sort(cb.hits.begin(), cb.hits.end(), [](auto& a, auto& b) { return a.fraction < b.fraction; });
  for (auto& h : cb.hits) {
    if (std::any_of(out.begin(), out.end(), [&](const RaycastHit& o) { return o.collider == h.c; })) continue;
    out.push_back(MakeHit(origin, dir, length, h.c, h.fraction, h.normal));
  }
  return out;
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                uint32_t mask, QueryTriggerInteraction q) {
  if (!UsableDirection(direction, "Raycast")) return std::nullopt;
  SyncTransforms();
  const Vec3 dir = glm::normalize(direction);
  const float length = CastLength(maxDistance);
  if (length <= 0) return std::nullopt;
  RayCollector cb(*this, mask, q, false);
  collisionWorld().rayTest(ToBt(origin), ToBt(origin + dir * length), cb);
  if (cb.hits.empty()) return std::nullopt;
  // The collector may hold several hits even in this mode, since a farther object can be reported
  // before a nearer one.
  auto best = std::min_element(cb.hits.begin(), cb.hits.end(),
                               [](auto& a, auto& b) { return a.fraction < b.fraction; });
  return MakeHit(origin, dir, length, best->c, best->fraction, best->normal);
}

// Shape casts ------------------------------------------------------------------------------------
namespace {
// Keeps just the nearest accepted hit of a moving shape; hit stays null when nothing was accepted.
struct SweepCollector : btCollisionWorld::ConvexResultCallback {
  SweepCollector(const PhysicsWorld& w, uint32_t mask, QueryTriggerInteraction q) : world(w), mask(mask), q(q) {}
  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return (static_cast<uint32_t>(proxy->m_collisionFilterGroup) & mask) != 0;
  }
  btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
    int child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
    Collider* c = world.ResolveHit(r.m_hitCollisionObject, child);
    // The fraction starts at 1 in Bullet, so a contact exactly at the end of the sweep doesn't
    // count, and of two equal fractions the first stays.
    if (!Accepts(c, mask, q) || r.m_hitFraction >= m_closestHitFraction) return m_closestHitFraction;
    m_closestHitFraction = r.m_hitFraction;
    hit = c;
    normal = normalInWorldSpace ? r.m_hitNormalLocal
                                : r.m_hitCollisionObject->getWorldTransform().getBasis() * r.m_hitNormalLocal;
    point = r.m_hitPointLocal;  // already in world space for sweeps
    return m_closestHitFraction;
  }
  const PhysicsWorld& world;
  uint32_t mask;
  QueryTriggerInteraction q;
  Collider* hit = nullptr;
  btVector3 normal{0, 1, 0}, point{0, 0, 0};
};
}  // namespace

// Shared by BoxCast and SphereCast, which check the direction first because it is normalized here
// unchecked. The distance is how far the shape's centre travels, while the point lies on the
// surface hit: a sphere of radius 0.5 cast 20 units at a wall 10 ahead stops at a fraction of
// about 0.475, so distance 9.5 with the point near 10.
std::optional<RaycastHit> PhysicsWorld::Sweep(const btConvexShape& shape, const Vec3& origin, const Quat& rotation,
                                              const Vec3& direction, float maxDistance, uint32_t mask,
                                              QueryTriggerInteraction q) {
  SyncTransforms();
  const Vec3 dir = glm::normalize(direction);
  const float length = CastLength(maxDistance);
  if (length <= 0) return std::nullopt;
  SweepCollector cb(*this, mask, q);
  // Both ends use the same rotation, so the shape slides without turning.
  collisionWorld().convexSweepTest(&shape, ToBt(origin, rotation), ToBt(origin + dir * length, rotation), cb);
  if (!cb.hit) return std::nullopt;
  RaycastHit h;
  h.distance = cb.m_closestHitFraction * length;
  h.point = ToGlm(cb.point);
  h.normal = glm::normalize(ToGlm(cb.normal));
  h.collider = cb.hit;
  return h;
}

std::optional<RaycastHit> PhysicsWorld::BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                                const Quat& rotation, float maxDistance, uint32_t mask,
                                                QueryTriggerInteraction q) {
  if (!UsableDirection(direction, "BoxCast")) return std::nullopt;
  Vec3 half = glm::max(glm::abs(halfExtents), Vec3(1e-4f));
  btBoxShape shape(ToBt(half));
  // Same margin rule as in OverlapBox, so thin boxes keep a positive core.
  shape.setMargin(std::min(0.04f, std::min({half.x, half.y, half.z}) * 0.5f));
  return Sweep(shape, center, rotation, direction, maxDistance, mask, q);
}

std::optional<RaycastHit> PhysicsWorld::SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                                   float maxDistance, uint32_t mask, QueryTriggerInteraction q) {
  if (!UsableDirection(direction, "SphereCast")) return std::nullopt;
  btSphereShape shape(std::max(radius, 1e-4f));
  return Sweep(shape, origin, QuatIdentity(), direction, maxDistance, mask, q);
}

// Physics:: ---------------------------------------------------------------------------------------
namespace Physics {
// Looked up on each call, so the shortcuts follow whichever engine is current at that moment.
PhysicsWorld& World() { return Engine::Current().Get<PhysicsWorld>(); }
Vec3 gravity() { return World().gravity(); }
void setGravity(const Vec3& g) { World().setGravity(g); }
// Governs contacts and triggers, not queries, which filter by their own mask alone. Objects
// already built take the change at the next sync; a layer outside 0..31 is refused with a warning.
void IgnoreLayerCollision(int a, int b, bool ignore) { World().IgnoreLayerCollision(a, b, ignore); }
bool GetIgnoreLayerCollision(int a, int b) { return World().GetIgnoreLayerCollision(a, b); }
// The order of the two colliders doesn't matter, as PairId puts the smaller id first. A null
// collider changes nothing but logs a warning.
void IgnoreCollision(Collider* a, Collider* b, bool ignore) { World().IgnoreCollision(a, b, ignore); }
bool GetIgnoreCollision(const Collider* a, const Collider* b) { return World().GetIgnoreCollision(a, b); }
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t mask, QueryTriggerInteraction q) {
  return World().OverlapSphere(center, radius, mask, q);
}
std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation, uint32_t mask,
                                  QueryTriggerInteraction q) {
  return World().OverlapBox(center, halfExtents, rotation, mask, q);
}
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                  QueryTriggerInteraction q) {
  return World().Raycast(origin, direction, maxDistance, mask, q);
}
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance, uint32_t mask,
                                   QueryTriggerInteraction q) {
  return World().RaycastAll(origin, direction, maxDistance, mask, q);
}
std::optional<RaycastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                  const Quat& rotation, float maxDistance, uint32_t mask, QueryTriggerInteraction q) {
  return World().BoxCast(center, halfExtents, direction, rotation, maxDistance, mask, q);
}
std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction, float maxDistance,
                                     uint32_t mask, QueryTriggerInteraction q) {
  return World().SphereCast(origin, radius, direction, maxDistance, mask, q);
}
// The queries above and FixedStep sync on their own, so none of them needs this call first.
void SyncTransforms() { World().SyncTransforms(); }
}  // namespace Physics

}  // namespace junk
