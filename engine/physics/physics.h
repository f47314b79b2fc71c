// Rigid bodies, colliders, contacts and scene queries over Bullet.
//
// Sections:
//   Bounds, ContactPoint, Collision, RaycastHit   plain records handed to gameplay code
//   Rigidbody                                    a body that moves (dynamic) or is moved (kinematic)
//   Collider, BoxCollider, SphereCollider, CapsuleCollider
//   PhysicsWorld                                 the engine system that owns the Bullet world
//   Physics::                                    the same queries and settings on the current engine
//
// A collider without a Rigidbody in its parents is static. A collider on a child of a body moves with
// that body. Shapes follow the transform's lossy scale. Bullet objects are built lazily, at the next
// fixed step or query, so setting a collider's size right after AddComponent costs nothing extra.
//
// Contacts and triggers, per fixed step:
//   step Bullet once -> write dynamic poses back -> compare this step's touching pairs with the last
//   step's -> OnTriggerExit / OnCollisionExit, then OnTriggerEnter / OnCollisionEnter, to both objects
//   (and to the body's object when the collider sits on a child of the body).
// While the world steps and delivers, it is locked: colliders and bodies enabled, disabled, created or
// destroyed from inside a callback take effect after the delivery.
//
// A collider disabled or destroyed while touching something leaves its pairs at once; the other side
// (the survivor) gets the matching exit, the side going away gets nothing. So "enters minus exits"
// always counts what is inside a trigger zone, even when frags are destroyed inside it.
#pragma once
#include <cstdint>
#include <limits>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/engine.h"

class btCollisionShape;
class btCollisionObject;
class btRigidBody;
class btConvexShape;
class btCollisionWorld;
class btMotionState;

namespace junk {

class Rigidbody;
class PhysicsWorld;

/// An axis-aligned box in world space.
struct Bounds {
  Vec3 center{0, 0, 0};
  Vec3 extents{0, 0, 0};  // half the size
  Vec3 min() const { return center - extents; }
  Vec3 max() const { return center + extents; }
  Vec3 size() const { return extents * 2.f; }
  bool Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
  }
};

/// One point of a contact, as seen by the object receiving the callback.
struct ContactPoint {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};  // points from the other collider toward this one
  float separation = 0;  // negative while penetrating
};

/// What OnCollisionEnter / OnCollisionExit receive. Pointers stay valid for the callback only.
struct Collision {
  Collider* collider = nullptr;       // the other collider
  Rigidbody* rigidbody = nullptr;     // the other collider's body, or null for a static collider
  GameObject* gameObject = nullptr;   // the other collider's object
  Collider* thisCollider = nullptr;   // the receiving side's collider
  std::vector<ContactPoint> contacts; // empty for exits
  Vec3 relativeVelocity{0, 0, 0};     // this side's velocity minus the other's, before the step
};

/// A ray or shape cast hit.
struct RaycastHit {
  Vec3 point{0, 0, 0};
  Vec3 normal{0, 1, 0};
  float distance = 0;
  Collider* collider = nullptr;
  Rigidbody* rigidbody() const;
  Transform* transform() const;
};

/// Whether a query sees trigger colliders. Overlap checks in the game expect them, so Collide is the default.
enum class QueryTriggerInteraction { Collide, Ignore };

enum class ForceMode { Force, Acceleration, Impulse, VelocityChange };

/// Bit flags for Rigidbody::setConstraints.
namespace RigidbodyConstraints {
enum : uint32_t {
  None = 0,
  FreezePositionX = 2,
  FreezePositionY = 4,
  FreezePositionZ = 8,
  FreezeRotationX = 16,
  FreezeRotationY = 32,
  FreezeRotationZ = 64,
  FreezePosition = 14,
  FreezeRotation = 112,
  FreezeAll = 126,
};
}  // namespace RigidbodyConstraints

// ---------------------------------------------------------------------------------------
/// A simulated body. Dynamic bodies write their pose back to the transform after each step; kinematic
/// ones follow their transform (or MovePosition / MoveRotation) and push what they touch.
///
/// Bodies that rest cost nothing per step. A dynamic body sleeps when it settles, as usual; a kinematic
/// one sleeps from the step after it was last moved. Moving it by code (its transform, MovePosition,
/// MoveRotation, setPosition, setRotation), setting a velocity, adding a force or switching between
/// kinematic and dynamic wakes it for the next step.
class Rigidbody : public Component {
 public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return s_.mass; }
  /// Mass in kg; values <= 0 are refused with a warning.
  void setMass(float m);
  bool isKinematic() const { return s_.kinematic; }
  void setIsKinematic(bool k);
  bool useGravity() const { return s_.useGravity; }
  void setUseGravity(bool g);
  float drag() const { return s_.drag; }
  /// Linear damping: each fixed step the velocity is multiplied by max(0, 1 - drag * dt).
  void setDrag(float d);
  float angularDrag() const { return s_.angularDrag; }
  void setAngularDrag(float d);
  uint32_t constraints() const { return s_.constraints; }
  /// A combination of RigidbodyConstraints flags.
  void setConstraints(uint32_t flags);

  /// Linear velocity in world space (m/s).
  Vec3 velocity() const;
  void setVelocity(const Vec3& v);
  /// Angular velocity in world space (radians/s).
  Vec3 angularVelocity() const;
  void setAngularVelocity(const Vec3& w);

  /// Forces are applied at the next fixed step (or the current one when called from FixedUpdate).
  void AddForce(const Vec3& f, ForceMode mode = ForceMode::Force);
  void AddTorque(const Vec3& t, ForceMode mode = ForceMode::Force);
  /// Moves the body to `p` during the next fixed step; the transform follows after it.
  void MovePosition(const Vec3& p);
  void MoveRotation(const Quat& q);

  /// The body's pose in the simulation (the transform's pose until the body is built).
  Vec3 position() const;
  Quat rotation() const;
  /// Teleports the body and its transform.
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);

  /// Puts the body to sleep now; a kinematic one also stops pushing (its velocity is cleared).
  void Sleep();
  /// Wakes the body for at least the next step.
  void WakeUp();
  /// True while the simulation skips the body (kinematic bodies included).
  bool IsSleeping() const;

  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend class PhysicsWorld;
  friend class Collider;
  struct Settings {
    float mass = 1;
    bool kinematic = false;
    bool useGravity = true;
    float drag = 0;
    float angularDrag = 0.05f;
    uint32_t constraints = 0;
  };
  void Changed();  // a setting that needs the Bullet body rebuilt
  void ApplySettings();
  void StashVelocities();
  void Teleported();  // after setPosition / setRotation moved the built body
  Vec3 LinearFactor() const;
  Vec3 AngularFactor() const;

  Settings s_;
  PhysicsWorld* world_ = nullptr;  // set while registered
  std::unique_ptr<btRigidBody> body_;
  std::unique_ptr<btCollisionShape> compound_;
  std::vector<Collider*> colliders_;  // solid colliders in the compound, by child index
  std::vector<Collider*> triggers_;   // trigger colliders that move with this body
  bool dirty_ = false;
  bool inWorld_ = false;
  bool watching_ = false;  // holds a watch on its transform (from Register to Unregister)
  uint64_t seenVersion_ = 0;
  Vec3 velocity_{0, 0, 0}, angularVelocity_{0, 0, 0};  // used until the body is built
  bool velocitySet_ = false;
  Vec3 stepVelocity_{0, 0, 0};  // velocity before the last step, for contact records
  Vec3 force_{0, 0, 0}, dv_{0, 0, 0}, torque_{0, 0, 0}, dw_{0, 0, 0}, torqueImpulse_{0, 0, 0};
  std::optional<Vec3> movePos_;
  std::optional<Quat> moveRot_;
  size_t slot_ = 0;  // index in the world's body list
  // Bodies the next step has to look at: awake in Bullet, or with a move, force or velocity pending.
  static constexpr size_t kNotAwake = ~size_t{0};
  size_t awakeSlot_ = kNotAwake;  // index in the world's awake list
  bool moved_ = false;            // woken by code since the last step (keeps a kinematic body awake)
  std::unique_ptr<btMotionState> motion_;  // tells the world which dynamic bodies Bullet moved
};

// ---------------------------------------------------------------------------------------
/// Base of every collider. Enable and disable it through Component::setEnabled.
class Collider : public Component {
 public:
  Collider();
  ~Collider() override;

  bool isTrigger() const { return trigger_; }
  /// A trigger has no contact response; it reports OnTriggerEnter / OnTriggerExit instead.
  void setIsTrigger(bool t);
  /// The layers a trigger meets (every layer unless told). A trigger that listens for one kind of
  /// object leaves out the pairs with everything else, which in a pile of coins are most of the
  /// step's pairs. Queries still find it by its own layer; a solid collider ignores the setting.
  uint32_t triggerLayers() const { return triggerLayers_; }
  void setTriggerLayers(uint32_t layers);
  /// The enabled Rigidbody on this object or its nearest parent that has one, or null (static).
  Rigidbody* attachedRigidbody() const;
  /// The world-space box around the collider, from its transform (scale included).
  Bounds bounds() const;

  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

 protected:
  /// The Bullet shape for a world scale `scale` (absolute values), centred on the origin.
  virtual std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const = 0;
  /// Half extents of the box around the shape for that world scale, before rotation.
  virtual Vec3 ScaledHalfExtents(const Vec3& scale) const = 0;
  virtual Vec3 LocalCenter() const = 0;
  /// Call after changing a shape setting.
  void ShapeChanged();
  void CopyBaseTo(Collider& c) const {
    c.trigger_ = trigger_;
    c.triggerLayers_ = triggerLayers_;
  }
  /// The enabled, registered body this collider belongs to, searched through the parents.
  Rigidbody* FindBody() const;

 private:
  friend class PhysicsWorld;
  friend class Rigidbody;
  bool trigger_ = false;
  uint32_t triggerLayers_ = ~0u;
  PhysicsWorld* world_ = nullptr;  // set while registered
  bool removing_ = false;          // disabled inside a locked world; removal pending
  uint64_t id_ = 0;                // stable order for pairs and delivery
  // Bullet representation, built by the world.
  std::unique_ptr<btCollisionShape> shape_;
  std::unique_ptr<btCollisionObject> object_;  // static or trigger colliders own an object
  Rigidbody* body_ = nullptr;                  // body this collider was built for
  int child_ = -1;                             // index in the body's compound (solid colliders)
  bool built_ = false;
  bool dirty_ = false;
  bool builtTrigger_ = false;
  bool watching_ = false;  // holds a watch on its transform (from Register to Unregister)
  uint64_t seenVersion_ = 0;
  int builtLayer_ = 0;
  Vec3 builtScale_{1, 1, 1};
  const Transform* builtParent_ = nullptr;
  size_t slot_ = 0;  // index in the world's collider list
};

/// A box of `size` around `center` (both in local units).
class BoxCollider : public Collider {
 public:
  const Vec3& size() const { return size_; }
  void setSize(const Vec3& s);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& c);
  std::unique_ptr<Component> Clone() const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 ScaledHalfExtents(const Vec3& scale) const override { return glm::abs(size_) * 0.5f * scale; }
  Vec3 LocalCenter() const override { return center_; }

 private:
  Vec3 size_{1, 1, 1};
  Vec3 center_{0, 0, 0};
};

/// A sphere; the radius scales with the largest axis of the lossy scale.
class SphereCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& c);
  std::unique_ptr<Component> Clone() const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 ScaledHalfExtents(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  Vec3 center_{0, 0, 0};
};

/// A capsule along `direction` (0 = X, 1 = Y, 2 = Z); `height` includes both caps.
class CapsuleCollider : public Collider {
 public:
  float radius() const { return radius_; }
  void setRadius(float r);
  float height() const { return height_; }
  void setHeight(float h);
  int direction() const { return direction_; }
  /// 0, 1 or 2; other values are refused with a warning.
  void setDirection(int axis);
  const Vec3& center() const { return center_; }
  void setCenter(const Vec3& c);
  std::unique_ptr<Component> Clone() const override;

 protected:
  std::unique_ptr<btCollisionShape> MakeShape(const Vec3& scale) const override;
  Vec3 ScaledHalfExtents(const Vec3& scale) const override;
  Vec3 LocalCenter() const override { return center_; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.f;
  int direction_ = 1;
  Vec3 center_{0, 0, 0};
};

// ---------------------------------------------------------------------------------------
/// Layers every query sees by default: all but "Ignore Raycast" (layer 2).
inline constexpr uint32_t kDefaultRaycastLayers = ~(1u << 2);
inline constexpr uint32_t kAllLayers = ~0u;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

/// The physics of one engine. Created on first use (engine.Get<PhysicsWorld>()).
class PhysicsWorld : public EngineSystem {
 public:
  explicit PhysicsWorld(Engine& e);
  ~PhysicsWorld() override;
  int Order() const override { return 0; }
  void FixedStep() override;

  Vec3 gravity() const { return gravity_; }
  void setGravity(const Vec3& g);

  /// Stops (or restores) contacts and triggers between two layers (0..31).
  void IgnoreLayerCollision(int a, int b, bool ignore = true);
  bool GetIgnoreLayerCollision(int a, int b) const;
  /// Stops (or restores) contacts and triggers between two colliders. Kept until one is destroyed.
  void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
  bool GetIgnoreCollision(const Collider* a, const Collider* b) const;

  /// Every collider touching the sphere, each once, in a stable order.
  std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t mask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = QuatIdentity(),
                                    uint32_t mask = kDefaultRaycastLayers,
                                    QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  /// The nearest hit along the ray. An infinite distance is cut to 10 km.
  std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                    uint32_t mask = kDefaultRaycastLayers,
                                    QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  /// Every hit along the ray, nearest first, one per collider.
  std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                     uint32_t mask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  /// Sweeps a box from `center` along `direction`; the first collider it meets.
  std::optional<RaycastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                    const Quat& rotation = QuatIdentity(), float maxDistance = kInfinity,
                                    uint32_t mask = kDefaultRaycastLayers,
                                    QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
  std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                       float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastLayers,
                                       QueryTriggerInteraction q = QueryTriggerInteraction::Collide);

  /// Pushes transforms moved by code to the simulation. Queries and steps call it themselves.
  void SyncTransforms();
  /// True while the world steps and delivers contact callbacks.
  bool locked() const { return locked_; }
  size_t colliderCount() const { return colliders_.size(); }
  size_t bodyCount() const { return bodies_.size(); }

  // Used by the components ------------------------------------------------------------------
  void Register(Collider& c);
  void Unregister(Collider& c);
  void Register(Rigidbody& b);
  void Unregister(Rigidbody& b);
  void MarkDirty(Collider& c);
  void MarkDirty(Rigidbody& b);
  /// Queues the body for the next step and wakes it if kinematic. `poseChanged`: its pose was set
  /// directly, so its box in the broadphase is refreshed too.
  void Wake(Rigidbody& b, bool poseChanged = false);
  /// Puts a kinematic body to sleep: no velocity, so what rests on it is not pushed.
  void SleepKinematic(Rigidbody& b);
  /// Drops every reference to a collider about to be freed.
  void Forget(Collider& c);
  void Forget(Rigidbody& b);
  /// Drops the ignored pairs of a collider that is being destroyed.
  void ForgetIgnores(const Collider& c);
  /// Whether two colliders may touch (layers and ignored pairs).
  bool ShouldMeet(const Collider& a, const Collider& b) const;
  float fixedDeltaTime() const;
  /// The collider behind a Bullet object (and compound child index), or null.
  Collider* ResolveHit(const btCollisionObject* o, int childIndex) const;

 private:
  struct Impl;
  struct Pair;
  struct Event;
  static bool ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b);
  void Deliver(std::vector<Event>& events);
  btCollisionWorld& collisionWorld() const;
  std::optional<RaycastHit> Sweep(const btConvexShape& shape, const Vec3& origin, const Quat& rotation,
                                  const Vec3& direction, float maxDistance, uint32_t mask, QueryTriggerInteraction q);
  void SyncPoses();
  void SyncCollider(Collider& c);
  void SyncBody(Rigidbody& b);
  void SyncStructure();
  void BuildCollider(Collider& c);
  void DetachCollider(Collider& c);
  void BuildBody(Rigidbody& b);
  void RemoveBody(Rigidbody& b);
  void AddObject(btCollisionObject* o, uint32_t group, uint32_t mask, bool isBody);
  void RemoveObject(btCollisionObject* o, bool isBody);
  void WakeAround(const btCollisionObject& o);
  void DropAwake(Rigidbody& b);
  void WriteBack();
  void FindContacts();
  void RemoveFromWorld(Collider& c);
  void RemovePairsOf(Collider& c, bool deliverExits);
  void ApplyPending();
  void FilterChanged(Collider* c);
  uint32_t MaskFor(int layer) const { return layerMask_[layer & 31]; }
  Collider* Resolve(const btCollisionObject* o, int childIndex) const;

  std::unique_ptr<Impl> impl_;
  Vec3 gravity_{0, -9.81f, 0};
  uint32_t layerMask_[32];
  std::vector<Collider*> colliders_;
  std::vector<Rigidbody*> bodies_;
  // The bodies a step visits for forces, moves and write-back; resting ones are not in it.
  std::vector<Rigidbody*> awake_;
  // Transforms of colliders and bodies are watched: the engine queues the ones that moved or
  // changed layer, so a sync costs what moved, not what rests (50 000 static frags in a level).
  std::vector<Transform*> moved_;
  std::vector<Ref<Collider>> dirtyColliders_;
  std::vector<Ref<Rigidbody>> dirtyBodies_;
  std::vector<Collider*> pendingRemoval_;
  std::vector<Rigidbody*> pendingBodyRemoval_;
  bool locked_ = false;
  bool allFiltersDirty_ = false;
};

/// The physics of the current engine.
namespace Physics {
PhysicsWorld& World();
Vec3 gravity();
void setGravity(const Vec3& g);
void IgnoreLayerCollision(int a, int b, bool ignore = true);
bool GetIgnoreLayerCollision(int a, int b);
void IgnoreCollision(Collider* a, Collider* b, bool ignore = true);
bool GetIgnoreCollision(const Collider* a, const Collider* b);
std::vector<Collider*> OverlapSphere(const Vec3& center, float radius, uint32_t mask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
std::vector<Collider*> OverlapBox(const Vec3& center, const Vec3& halfExtents, const Quat& rotation = QuatIdentity(),
                                  uint32_t mask = kDefaultRaycastLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
std::optional<RaycastHit> Raycast(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                  uint32_t mask = kDefaultRaycastLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
std::vector<RaycastHit> RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance = kInfinity,
                                   uint32_t mask = kDefaultRaycastLayers,
                                   QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
std::optional<RaycastHit> BoxCast(const Vec3& center, const Vec3& halfExtents, const Vec3& direction,
                                  const Quat& rotation = QuatIdentity(), float maxDistance = kInfinity,
                                  uint32_t mask = kDefaultRaycastLayers,
                                  QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
std::optional<RaycastHit> SphereCast(const Vec3& origin, float radius, const Vec3& direction,
                                     float maxDistance = kInfinity, uint32_t mask = kDefaultRaycastLayers,
                                     QueryTriggerInteraction q = QueryTriggerInteraction::Collide);
void SyncTransforms();
}  // namespace Physics

}  // namespace junk
