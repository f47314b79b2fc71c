// PhysicsWorld: the Bullet world of one engine, the bookkeeping of bodies and colliders, the fixed
// step and the contact / trigger callbacks.
//
// Sections:
//   Bullet set-up and filters      layer matrix, ignored pairs, who may meet whom
//   Registration                   components come and go; building is lazy (dirty lists)
//   Building                       colliders become static objects, trigger objects or compound children
//   Sync                           transforms moved by code or tweens are pushed to Bullet; the engine
//                                  queues watched transforms as they move, so only those are visited
//   The fixed step                 forces -> one Bullet step -> poses written back -> contacts
//                                  (over the awake bodies only: thousands of resting frags cost nothing)
//   Contacts                       this step's touching pairs against the last step's, delivered locked
//
// How a collider is represented:
//   no body            a static btCollisionObject (asleep, so 50 000 of them cost nothing per step)
//   solid kinematic    a body asleep between the steps it is moved in (a resting frag)
//   trigger            its own object without contact response (static, or kinematic on a body)
//   solid on a body    a child of the body's btCompoundShape; contact points carry the child index
#include <algorithm>
#include <cmath>
#include <set>

#include <BulletCollision/CollisionDispatch/btCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCompoundCompoundCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btSimulationIslandManager.h>

#include "engine/core/log.h"
#include "engine/physics/bullet_util.h"
#include "engine/physics/physics.h"

namespace junk {

using namespace physics_detail;

namespace {
// A resting box keeps penetrating by a hair, but the solver can push it a hair out for a step. A pair
// already touching stays so until it separates by more than this, so resting contacts do not flicker.
constexpr float kStayDistance = 0.01f;
// This many colliders built at once (a level loading) get the broadphase tree rebuilt balanced.
constexpr size_t kRebalanceBatch = 256;
// The rebuilt tree splits down to groups this small, which it then joins pair by pair. Bullet's own
// rebuild stops at 128 and joins those in cubic time: half a second for a yard of 50 000 frags,
// against 60 ms here, for a tree queries find their way through as fast.
constexpr int kRebalanceLeaves = 8;

// A body taken out of the world leaves whatever slept on it hanging: bodies within this of its box wake.
constexpr float kWakeMargin = 0.05f;

uint64_t PairId(uint64_t a, uint64_t b) { return a < b ? (a << 32) ^ b : (b << 32) ^ a; }
}  // namespace

struct PhysicsWorld::Pair {
  Collider* a = nullptr;  // a->id_ < b->id_
  Collider* b = nullptr;
  bool trigger = false;
  float minDistance = 0;
  // While a step's pairs are merged: this pair's points in the step's sorted point list. Only an enter
  // copies them out (as seen from a), so a pile of resting contacts allocates nothing step after step.
  size_t firstPoint = 0, points = 0;
  bool operator<(const Pair& o) const {
    if (a->id_ != o.a->id_) return a->id_ < o.a->id_;
    if (b->id_ != o.b->id_) return b->id_ < o.b->id_;
    return trigger < o.trigger;
  }
  bool SameKey(const Pair& o) const { return a == o.a && b == o.b && trigger == o.trigger; }
};

// Bullet set-up and filters ------------------------------------------------------------------------
namespace {
// btCollisionObject::getUserIndex2() of an object on StepWorld's list of awake statics.
constexpr int kLivelyTag = 1;

// Bullet's world, minus the walks over every object per step that find nothing to do on resting ones.
// A crowded yard holds 50 000 sleeping frags (static colliders and kinematic bodies, which Bullet
// counts as static); each step Bullet would visit them all to refresh boxes and to number islands.
// Here those walks visit the dynamic bodies and the few statics that are awake, in the order of the
// world's object array, so the outcome is Bullet's own.
struct StepWorld : btDiscreteDynamicsWorld {
  // Islands are numbered over dynamic bodies only; statics keep island tag -1 from the start.
  struct Islands : btSimulationIslandManager {
    explicit Islands(StepWorld& w) : world(w) {}
    void updateActivationState(btCollisionWorld* colWorld, btDispatcher* dispatcher) override {
      if (!world.Crowded()) {
        btSimulationIslandManager::updateActivationState(colWorld, dispatcher);
        return;
      }
      world.ListDynamic();
      int index = 0;
      for (btCollisionObject* o : world.dynamic) {
        o->setIslandTag(index++);
        o->setCompanionId(-1);
        o->setHitFraction(1);
      }
      for (btCollisionObject* o : world.lively) {
        o->setCompanionId(-1);
        o->setHitFraction(1);
      }
      initUnionFind(index);
      findUnions(dispatcher, colWorld);
    }
    void storeIslandActivationState(btCollisionWorld* colWorld) override {
      if (!world.Crowded()) {
        btSimulationIslandManager::storeIslandActivationState(colWorld);
        return;
      }
      int index = 0;
      for (btCollisionObject* o : world.dynamic) {
        o->setIslandTag(getUnionFind().find(index));
        getUnionFind().getElement(index).m_sz = o->getWorldArrayIndex();
        o->setCompanionId(-1);
        ++index;
      }
      for (btCollisionObject* o : world.lively) {
        o->setIslandTag(-1);
        o->setCompanionId(-2);
      }
    }
    StepWorld& world;
  };

  StepWorld(btDispatcher* d, btBroadphaseInterface* b, btConstraintSolver* s, btCollisionConfiguration* c)
      : btDiscreteDynamicsWorld(d, b, s, c), islands(*this) {
    m_islandManager->~btSimulationIslandManager();
    btAlignedFree(m_islandManager);
    m_islandManager = &islands;
    m_ownsIslandManager = false;
  }

  // Damping and predicting a pose are no-ops for a sleeping body (it has no velocity), but cost
  // thousands of pow and quaternion calls a step in a level of fallen frags.
  void predictUnconstraintMotion(btScalar dt) override {
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i) {
      btRigidBody* body = m_nonStaticRigidBodies[i];
      if (body->isStaticOrKinematicObject() || !body->isActive()) continue;
      body->applyDamping(dt);
      body->predictIntegratedTransform(dt, body->getInterpolationWorldTransform());
    }
  }
  // Bullet looks for awake kinematic bodies among all objects; the fixed step already listed them.
  void saveKinematicState(btScalar dt) override {
    for (btRigidBody* body : movingKinematic) body->saveKinematicState(dt);
  }

  // Only awake objects get their boxes refreshed: the dynamic bodies and the listed statics.
  void updateAabbs() override {
    std::erase_if(lively, [](btCollisionObject* o) {
      if (o->isActive()) return false;
      o->setUserIndex2(-1);  // asleep again: listed anew when woken
      return true;
    });
    crowded = m_collisionObjects.size() > kCrowdFactor * (m_nonStaticRigidBodies.size() + static_cast<int>(lively.size()));
    if (getForceUpdateAllAabbs() || !crowded) {
      btDiscreteDynamicsWorld::updateAabbs();
      return;
    }
    step.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (m_nonStaticRigidBodies[i]->isActive()) step.push_back(m_nonStaticRigidBodies[i]);
    step.insert(step.end(), lively.begin(), lively.end());
    SortByIndex(step);
    for (btCollisionObject* o : step) updateSingleAabb(o);
  }

  void removeRigidBody(btRigidBody* body) override {
    Unlist(body);
    btDiscreteDynamicsWorld::removeRigidBody(body);
  }
  void removeCollisionObject(btCollisionObject* o) override {
    Unlist(o);
    btDiscreteDynamicsWorld::removeCollisionObject(o);
  }

  /// Every static or kinematic object the world wakes (forceActivationState) is listed here.
  void Liven(btCollisionObject* o) {
    if (o->getUserIndex2() == kLivelyTag) return;
    o->setUserIndex2(kLivelyTag);
    lively.push_back(o);
  }
  void Unlist(btCollisionObject* o) {
    if (o->getUserIndex2() != kLivelyTag) return;
    o->setUserIndex2(-1);
    std::erase(lively, o);
  }
  void ListDynamic() {
    dynamic.clear();
    for (int i = 0; i < m_nonStaticRigidBodies.size(); ++i)
      if (!m_nonStaticRigidBodies[i]->isStaticOrKinematicObject()) dynamic.push_back(m_nonStaticRigidBodies[i]);
    SortByIndex(dynamic);
  }
  static void SortByIndex(std::vector<btCollisionObject*>& list) {
    std::sort(list.begin(), list.end(), [](const btCollisionObject* a, const btCollisionObject* b) {
      return a->getWorldArrayIndex() < b->getWorldArrayIndex();
    });
  }

  /// Whether this step takes the short walks: only where resting objects far outnumber the rest does
  /// listing and sorting the few beat Bullet's walk over all (a yard of coins has few statics).
  bool Crowded() const { return crowded; }
  static constexpr int kCrowdFactor = 8;

  Islands islands;
  bool crowded = false;
  std::vector<btRigidBody*> movingKinematic;  // filled by the fixed step before each Bullet step
  std::vector<btCollisionObject*> lively;     // statics and kinematics that may be awake
  std::vector<btCollisionObject*> dynamic;    // this step's dynamic bodies, in world order
  std::vector<btCollisionObject*> step;       // scratch of updateAabbs
};
}  // namespace

struct PhysicsWorld::Impl : btOverlapFilterCallback {
  explicit Impl(PhysicsWorld& w) : owner(w) {
    world.getPairCache()->setOverlapFilterCallback(this);
    // Static colliders sleep and keep their boxes; only what moves is refreshed each step.
    world.setForceUpdateAllAabbs(false);
    // Statics never move on their own: re-balancing 1 % of their tree every step is wasted work.
    // The tree is rebuilt whole instead after a level's worth of colliders arrives (SyncStructure).
    broadphase.m_fupdates = 0;
  }

  // Decides whether Bullet tracks a pair at all: layers through group and mask, then the game's rules.
  bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
    if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
        !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
      return false;
    auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
    auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
    // Bullet flags a mass-less kinematic body as static too; only true statics count here.
    auto fixed = [](const btCollisionObject* o) { return o->isStaticObject() && !o->isKinematicObject(); };
    if (fixed(o0) && fixed(o1)) return false;
    const bool trig0 = o0->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    const bool trig1 = o1->getCollisionFlags() & btCollisionObject::CF_NO_CONTACT_RESPONSE;
    // Two solids of which neither is dynamic neither push nor report each other.
    if (!trig0 && !trig1 && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
    Rigidbody* b0 = BodyOf(o0);
    if (b0 && b0 == BodyOf(o1)) return false;  // a body never touches itself
    const Collider* c0 = SoleCollider(o0);
    const Collider* c1 = SoleCollider(o1);
    if (c0 && c1) return owner.ShouldMeet(*c0, *c1);
    return true;  // compound children are filtered one by one in ChildPairFilter
  }

  static Rigidbody* BodyOf(const btCollisionObject* o) {
    if (o->getUserIndex() == kBodyTag) return static_cast<Rigidbody*>(o->getUserPointer());
    if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer())->body_;
    return nullptr;
  }
  static const Collider* SoleCollider(const btCollisionObject* o) {
    if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
    if (o->getUserIndex() == kBodyTag) {
      auto* b = static_cast<Rigidbody*>(o->getUserPointer());
      return b->colliders_.size() == 1 ? b->colliders_[0] : nullptr;
    }
    return nullptr;
  }

  PhysicsWorld& owner;
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  StepWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<btCollisionObject*> wokenStatics;  // statics moved by code, awake for one step
  std::vector<Rigidbody*> moved;                 // dynamic bodies Bullet moved this step (BodyMotion)
  std::vector<Pair> touching;                    // sorted; the pairs whose enter was delivered
  std::set<uint64_t> ignored;                    // PairId of colliders told to ignore each other
  int rebalanceIn = 0;                           // steps until the broadphase tree is rebuilt
};

namespace {
// Bullet hands every dynamic body it integrated to its motion state after the step, and only those:
// that is the list of poses to write back, without walking the bodies that sleep.
struct BodyMotion : btMotionState {
  BodyMotion(std::vector<Rigidbody*>& l, Rigidbody& b, const btTransform& start) : list(l), body(b), pose(start) {}
  void getWorldTransform(btTransform& w) const override { w = pose; }  // read once, when the body is made
  void setWorldTransform(const btTransform&) override { list.push_back(&body); }
  std::vector<Rigidbody*>& list;
  Rigidbody& body;
  btTransform pose;
};

// Wakes the dynamic bodies whose boxes meet a box.
struct WakeCallback : btBroadphaseAabbCallback {
  bool process(const btBroadphaseProxy* proxy) override {
    auto* o = static_cast<btCollisionObject*>(proxy->m_clientObject);
    if (o && !o->isStaticOrKinematicObject() && !o->isActive()) o->activate(true);
    return true;
  }
};
}  // namespace

// Bullet asks this for each pair of compound children (and child against a plain object).
bool PhysicsWorld::ChildPairFilter(const btCollisionShape* a, const btCollisionShape* b) {
  auto* ca = static_cast<const Collider*>(a->getUserPointer());
  auto* cb = static_cast<const Collider*>(b->getUserPointer());
  if (!ca || !cb || !ca->world_) return true;  // a query shape
  return ca->world_->ShouldMeet(*ca, *cb);
}

PhysicsWorld::PhysicsWorld(Engine& e) : EngineSystem(e), impl_(std::make_unique<Impl>(*this)) {
  std::fill(std::begin(layerMask_), std::end(layerMask_), kAllLayers);
  impl_->world.setGravity(ToBt(gravity_));
  gCompoundChildShapePairCallback = &ChildPairFilter;
  gCompoundCompoundChildShapePairCallback = &ChildPairFilter;
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave in OnDisable; anything still here is cut loose before Bullet goes.
  for (Collider* c : colliders_) {
    if (c->watching_) c->transform().SetWatched(false);
    c->watching_ = false;
    if (c->object_) impl_->world.removeCollisionObject(c->object_.get());
    c->object_.reset();
    c->world_ = nullptr;
    c->built_ = false;
    c->body_ = nullptr;
  }
  for (Rigidbody* b : bodies_) {
    if (b->watching_) b->transform().SetWatched(false);
    b->watching_ = false;
    if (b->inWorld_) impl_->world.removeRigidBody(b->body_.get());
    b->inWorld_ = false;
    b->world_ = nullptr;
    b->awakeSlot_ = Rigidbody::kNotAwake;
    b->colliders_.clear();
    b->triggers_.clear();
  }
}

btCollisionWorld& PhysicsWorld::collisionWorld() const { return impl_->world; }

float PhysicsWorld::fixedDeltaTime() const { return engine().clock().fixedDeltaTime; }

void PhysicsWorld::setGravity(const Vec3& g) {
  gravity_ = g;
  impl_->world.setGravity(ToBt(g));
  for (Rigidbody* b : bodies_) b->ApplySettings();
}

bool PhysicsWorld::ShouldMeet(const Collider& a, const Collider& b) const {
  if (!(layerMask_[a.builtLayer_] & (1u << b.builtLayer_))) return false;
  return impl_->ignored.empty() || !impl_->ignored.count(PairId(a.id_, b.id_));
}

static bool ValidLayer(int l) {
  if (l >= 0 && l < 32) return true;
  Log::Warn("Physics: layer ", l, " is outside 0..31; ignored");
  return false;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
  if (!ValidLayer(a) || !ValidLayer(b)) return;
  if (ignore) {
    layerMask_[a] &= ~(1u << b);
    layerMask_[b] &= ~(1u << a);
  } else {
    layerMask_[a] |= 1u << b;
    layerMask_[b] |= 1u << a;
  }
  allFiltersDirty_ = true;  // every object's mask is rebuilt at the next sync
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
  if (!ValidLayer(a) || !ValidLayer(b)) return false;
  return !(layerMask_[a] & (1u << b));
}

void PhysicsWorld::IgnoreCollision(Collider* a, Collider* b, bool ignore) {
  if (!a || !b) {
    Log::Warn("Physics.IgnoreCollision: a collider is missing; nothing changed");
    return;
  }
  if (a == b) return;
  const uint64_t key = PairId(a->id_, b->id_);
  if (ignore ? !impl_->ignored.insert(key).second : !impl_->ignored.erase(key)) return;
  // Rebuilding drops Bullet's cached contacts of the pair; a new filter decision follows.
  FilterChanged(a);
  FilterChanged(b);
}

bool PhysicsWorld::GetIgnoreCollision(const Collider* a, const Collider* b) const {
  return a && b && impl_->ignored.count(PairId(a->id_, b->id_));
}

void PhysicsWorld::ForgetIgnores(const Collider& c) {
  if (impl_->ignored.empty()) return;
  // Ids are 32-bit halves of the key; a collider's half sits on either side.
  std::erase_if(impl_->ignored, [&](uint64_t k) { return (k >> 32) == c.id_ || (k & 0xffffffffu) == c.id_; });
}

void PhysicsWorld::FilterChanged(Collider* c) {
  if (c->world_ == this) MarkDirty(*c);
}

// Registration -------------------------------------------------------------------------------------
void PhysicsWorld::Register(Collider& c) {
  if (c.world_ == this) {
    // Re-enabled inside a locked delivery before its removal was applied: keep it.
    if (c.removing_) {
      c.removing_ = false;
      std::erase(pendingRemoval_, &c);
    }
    if (!c.watching_) {
      // Watching again queues the transform, so a move made meanwhile is synced.
      c.watching_ = true;
      c.transform().SetWatched(true);
    }
    return;
  }
  c.world_ = this;
  c.slot_ = colliders_.size();
  colliders_.push_back(&c);
  c.watching_ = true;
  c.transform().SetWatched(true);
  MarkDirty(c);
}

void PhysicsWorld::Register(Rigidbody& b) {
  if (!b.watching_) {
    b.watching_ = true;
    b.transform().SetWatched(true);
  }
  if (b.world_ == this) {
    std::erase(pendingBodyRemoval_, &b);
    return;
  }
  b.world_ = this;
  b.slot_ = bodies_.size();
  bodies_.push_back(&b);
  MarkDirty(b);
  // Colliders already built below this body join it (a body added to a static frag, say).
  for (Collider* c : b.gameObject().GetComponentsInChildren<Collider>(true))
    if (c->world_ == this) MarkDirty(*c);
}

void PhysicsWorld::MarkDirty(Collider& c) {
  if (c.dirty_) return;
  c.dirty_ = true;
  dirtyColliders_.push_back(&c);
}

void PhysicsWorld::MarkDirty(Rigidbody& b) {
  if (b.dirty_) return;
  b.dirty_ = true;
  dirtyBodies_.push_back(&b);
}

void PhysicsWorld::Unregister(Collider& c) {
  if (c.world_ != this) return;
  // Dropped now, while the object surely exists: a removal put off by the lock may run after the
  // object is freed.
  if (c.watching_) c.transform().SetWatched(false);
  c.watching_ = false;
  if (locked_) {
    if (!c.removing_) {
      c.removing_ = true;
      pendingRemoval_.push_back(&c);
    }
    return;
  }
  RemoveFromWorld(c);
  RemovePairsOf(c, true);
}

void PhysicsWorld::RemoveFromWorld(Collider& c) {
  DetachCollider(c);
  Collider* last = colliders_.back();
  colliders_[c.slot_] = last;
  last->slot_ = c.slot_;
  colliders_.pop_back();
  c.world_ = nullptr;
  c.removing_ = false;
  c.dirty_ = false;
}

void PhysicsWorld::Unregister(Rigidbody& b) {
  if (b.world_ != this) return;
  if (b.watching_) b.transform().SetWatched(false);
  b.watching_ = false;
  if (locked_) {
    if (std::find(pendingBodyRemoval_.begin(), pendingBodyRemoval_.end(), &b) == pendingBodyRemoval_.end())
      pendingBodyRemoval_.push_back(&b);
    return;
  }
  RemoveBody(b);
}

void PhysicsWorld::RemoveBody(Rigidbody& b) {
  // Its colliders stay where they are and become static (or join a body further up).
  for (Collider* c : b.colliders_) {
    c->body_ = nullptr;
    c->child_ = -1;
    MarkDirty(*c);
  }
  for (Collider* c : b.triggers_) {
    c->body_ = nullptr;  // the body may be freed before the trigger is rebuilt
    MarkDirty(*c);
  }
  b.colliders_.clear();
  b.triggers_.clear();
  if (b.inWorld_) {
    WakeAround(*b.body_);
    impl_->world.removeRigidBody(b.body_.get());
  }
  b.inWorld_ = false;
  DropAwake(b);
  if (b.body_) {
    b.velocity_ = ToGlm(b.body_->getLinearVelocity());
    b.angularVelocity_ = ToGlm(b.body_->getAngularVelocity());
  }
  b.body_.reset();
  b.motion_.reset();
  b.compound_.reset();
  Rigidbody* last = bodies_.back();
  bodies_[b.slot_] = last;
  last->slot_ = b.slot_;
  bodies_.pop_back();
  b.world_ = nullptr;
  b.dirty_ = false;
  // Colliders below it that were static may now belong to a body further up: FindBody decides.
}

void PhysicsWorld::Forget(Collider& c) {
  if (c.world_ != this) return;
  std::erase(pendingRemoval_, &c);
  RemoveFromWorld(c);
  RemovePairsOf(c, false);
  ForgetIgnores(c);
}

void PhysicsWorld::Forget(Rigidbody& b) {
  if (b.world_ != this) return;
  std::erase(pendingBodyRemoval_, &b);
  RemoveBody(b);
}

void PhysicsWorld::ApplyPending() {
  while (!locked_ && (!pendingRemoval_.empty() || !pendingBodyRemoval_.empty())) {
    if (!pendingBodyRemoval_.empty()) {
      Rigidbody* b = pendingBodyRemoval_.back();
      pendingBodyRemoval_.pop_back();
      if (b->world_ == this && !b->isActiveAndEnabled()) RemoveBody(*b);
      continue;
    }
    Collider* c = pendingRemoval_.back();
    pendingRemoval_.pop_back();
    if (c->world_ != this || !c->removing_) continue;
    RemoveFromWorld(*c);
    RemovePairsOf(*c, true);
  }
}

// Building -----------------------------------------------------------------------------------------
namespace {
btTransform ColliderPose(const Collider& c, const Vec3& center) {
  const Transform& t = c.transform();
  Vec3 p = t.position();
  Quat r = t.rotation();
  return ToBt(p + r * (center * t.lossyScale()), r);
}
btTransform BodyPose(const Rigidbody& b) { return ToBt(b.transform().position(), b.transform().rotation()); }
}  // namespace

void PhysicsWorld::AddObject(btCollisionObject* o, uint32_t group, uint32_t mask, bool isBody) {
  // Bullet's filter fields are ints; the bits are what matter.
  const int g = static_cast<int>(group), m = static_cast<int>(mask);
  if (isBody)
    impl_->world.addRigidBody(static_cast<btRigidBody*>(o), g, m);
  else
    impl_->world.addCollisionObject(o, g, m);
}

void PhysicsWorld::DetachCollider(Collider& c) {
  if (c.object_) {
    if (!c.builtTrigger_) WakeAround(*c.object_);
    impl_->world.removeCollisionObject(c.object_.get());
    std::erase(impl_->wokenStatics, c.object_.get());
    c.object_.reset();
  }
  if (Rigidbody* b = c.body_) {
    std::erase(b->triggers_, &c);
    if (c.child_ >= 0) {
      std::erase(b->colliders_, &c);
      // The compound must not keep a pointer to the shape freed below; the body is rebuilt anyway.
      if (b->compound_) static_cast<btCompoundShape*>(b->compound_.get())->removeChildShape(c.shape_.get());
      MarkDirty(*b);
    }
  }
  c.body_ = nullptr;
  c.child_ = -1;
  c.built_ = false;
  c.shape_.reset();
}

void PhysicsWorld::BuildCollider(Collider& c) {
  Transform& t = c.transform();
  c.builtScale_ = t.lossyScale();
  c.shape_ = c.MakeShape(glm::abs(c.builtScale_));
  c.shape_->setUserPointer(&c);
  c.builtLayer_ = c.gameObject().layer() & 31;
  c.builtParent_ = t.parent();
  c.builtTrigger_ = c.trigger_;
  Rigidbody* b = c.FindBody();
  c.body_ = b;
  c.built_ = true;
  if (b && !c.trigger_) {
    b->colliders_.push_back(&c);
    c.child_ = static_cast<int>(b->colliders_.size()) - 1;
    MarkDirty(*b);
  } else {
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(c.shape_.get());
    o->setUserPointer(&c);
    o->setUserIndex(kColliderTag);
    int flags = b ? btCollisionObject::CF_KINEMATIC_OBJECT : btCollisionObject::CF_STATIC_OBJECT;
    if (c.trigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
    o->setCollisionFlags(flags);
    o->setWorldTransform(ColliderPose(c, c.LocalCenter()));
    const uint32_t meets = c.trigger_ ? MaskFor(c.builtLayer_) & c.triggerLayers_ : MaskFor(c.builtLayer_);
    AddObject(o.get(), 1u << c.builtLayer_, meets, false);
    o->forceActivationState(b ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
    if (b) {
      impl_->world.Liven(o.get());  // rides on the body, awake for good
      b->triggers_.push_back(&c);
    }
    c.object_ = std::move(o);
  }
  (void)t.position();
  c.seenVersion_ = t.version();
}

void PhysicsWorld::BuildBody(Rigidbody& b) {
  Vec3 v = b.velocity(), w = b.angularVelocity();
  const bool hadBody = b.body_ != nullptr;
  if (b.inWorld_) {
    WakeAround(*b.body_);  // a frag turning dynamic lets go of what slept on it
    impl_->world.removeRigidBody(b.body_.get());
  }
  b.inWorld_ = false;
  b.body_.reset();
  b.motion_.reset();

  const btTransform pose = BodyPose(b);
  auto compound = std::make_unique<btCompoundShape>(true, static_cast<int>(b.colliders_.size()));
  uint32_t group = 0, mask = 0;
  const btTransform inv = pose.inverse();
  for (size_t i = 0; i < b.colliders_.size(); ++i) {
    Collider* c = b.colliders_[i];
    c->child_ = static_cast<int>(i);
    compound->addChildShape(inv * ColliderPose(*c, c->LocalCenter()), c->shape_.get());
    group |= 1u << c->builtLayer_;
    mask |= MaskFor(c->builtLayer_);
  }
  if (b.colliders_.empty()) {
    int layer = b.gameObject().layer() & 31;
    group = 1u << layer;
    mask = MaskFor(layer);
  }

  const bool kinematic = b.s_.kinematic;
  const float mass = kinematic ? 0.f : b.s_.mass;
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (b.colliders_.empty())
      inertia = btVector3(1, 1, 1) * (0.4f * mass * 0.25f);  // a 0.5 m ball: a body without solids
    else
      compound->calculateLocalInertia(mass, inertia);
  }
  // Kinematic bodies get no motion state: Bullet would read their pose from it before each step.
  if (!kinematic) b.motion_ = std::make_unique<BodyMotion>(impl_->moved, b, pose);
  btRigidBody::btRigidBodyConstructionInfo info(mass, b.motion_.get(), compound.get(), inertia);
  info.m_startWorldTransform = pose;
  info.m_friction = 0.6f;
  info.m_restitution = 0.f;
  info.m_linearSleepingThreshold = 0.05f;
  info.m_angularSleepingThreshold = 0.05f;
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&b);
  body->setUserIndex(kBodyTag);
  if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  b.compound_ = std::move(compound);
  b.body_ = std::move(body);
  AddObject(b.body_.get(), group, mask, true);
  b.inWorld_ = true;
  b.ApplySettings();
  if (!kinematic && (hadBody || b.velocitySet_)) {
    b.body_->setLinearVelocity(ToBt(v) * b.body_->getLinearFactor());
    b.body_->setAngularVelocity(ToBt(w) * b.body_->getAngularFactor());
  }
  b.velocitySet_ = false;
  b.dirty_ = false;
  // New or rebuilt, the body takes one step awake to find what it touches; a kinematic one then sleeps.
  Wake(b);
  // Trigger colliders of the body follow it as kinematic objects; they were built already.
  (void)b.transform().position();
  b.seenVersion_ = b.transform().version();
}

void PhysicsWorld::SyncStructure() {
  if (locked_) return;
  if (allFiltersDirty_) {
    allFiltersDirty_ = false;
    for (Collider* c : colliders_)
      if (c->built_) MarkDirty(*c);
  }
  // Colliders first: building them decides which bodies need a new compound.
  const size_t built = dirtyColliders_.size();
  while (!dirtyColliders_.empty() || !dirtyBodies_.empty()) {
    auto colliders = std::move(dirtyColliders_);
    dirtyColliders_.clear();
    for (auto& r : colliders) {
      Collider* c = r.Get();
      if (!c || c->world_ != this || !c->dirty_) continue;
      c->dirty_ = false;
      if (c->removing_) continue;
      DetachCollider(*c);
      BuildCollider(*c);
    }
    auto bodies = std::move(dirtyBodies_);
    dirtyBodies_.clear();
    for (auto& r : bodies) {
      Rigidbody* b = r.Get();
      if (!b || b->world_ != this || !b->dirty_) continue;
      BuildBody(*b);
    }
  }
  // Colliders inserted one by one leave a lopsided tree. Bullet moves new proxies to its tree of
  // resting ones over the next two steps; the tree is rebuilt balanced once they are all there.
  if (built >= kRebalanceBatch) impl_->rebalanceIn = 3;
}

// Sync ---------------------------------------------------------------------------------------------
void PhysicsWorld::SyncPoses() {
  engine().TakeMovedWatched(moved_);
  for (Transform* t : moved_) {
    // Colliders on a child of a moved object were queued on their own by the parent's move.
    for (auto& comp : t->gameObject().components()) {
      if (auto* c = dynamic_cast<Collider*>(comp.get())) {
        if (c->world_ == this) SyncCollider(*c);
      } else if (auto* b = dynamic_cast<Rigidbody*>(comp.get())) {
        if (b->world_ == this) SyncBody(*b);
      }
    }
  }
  moved_.clear();
}

void PhysicsWorld::SyncCollider(Collider& c) {
  const Transform& t = c.transform();
  const bool layerChanged = (c.gameObject().layer() & 31) != c.builtLayer_;
  if (!c.built_ || c.dirty_ || (t.version() == c.seenVersion_ && !layerChanged)) return;
  if (layerChanged || t.parent() != c.builtParent_ || t.lossyScale() != c.builtScale_) {
    MarkDirty(c);  // rebuilt by SyncStructure, now or after the delivery
    return;
  }
  btDiscreteDynamicsWorld& world = impl_->world;
  if (btCollisionObject* o = c.object_.get()) {
    if (!c.builtTrigger_ && o->isStaticObject() && !o->isKinematicObject()) WakeAround(*o);  // frags resting on it
    o->setWorldTransform(ColliderPose(c, c.LocalCenter()));
    world.updateSingleAabb(o);
    if (o->isStaticObject() && !o->isKinematicObject() && o->getActivationState() == ISLAND_SLEEPING) {
      // Awake for the next step so its pairs are refreshed, then back to sleep.
      o->forceActivationState(ACTIVE_TAG);
      impl_->world.Liven(o);
      impl_->wokenStatics.push_back(o);
    }
  } else if (Rigidbody* b = c.body_; b && b->compound_ && &c.gameObject() != &b->gameObject()) {
    // A collider on a child object: only its offset from the body matters to Bullet.
    auto* compound = static_cast<btCompoundShape*>(b->compound_.get());
    btTransform local = BodyPose(*b).inverse() * ColliderPose(c, c.LocalCenter());
    const btTransform& old = compound->getChildTransform(c.child_);
    if ((local.getOrigin() - old.getOrigin()).length2() > 1e-10f ||
        (local.getRotation() - old.getRotation()).length2() > 1e-10f) {
      compound->updateChildTransform(c.child_, local, true);
      if (b->inWorld_) world.updateSingleAabb(b->body_.get());
      Wake(*b);
    }
  }
  c.seenVersion_ = t.version();
}

void PhysicsWorld::SyncBody(Rigidbody& b) {
  const Transform& t = b.transform();
  if (!b.inWorld_ || t.version() == b.seenVersion_) return;
  btTransform pose = BodyPose(b);
  // A kinematic body moved away in one go leaves its contacts before Bullet could wake what slept
  // on it; those wake here, from the box it had.
  if (b.body_->isKinematicObject()) WakeAround(*b.body_);
  b.body_->setWorldTransform(pose);
  if (!b.s_.kinematic) {
    // Moved by code: a teleport that keeps the velocity.
    b.body_->setInterpolationWorldTransform(pose);
    b.body_->activate(true);
  }
  impl_->world.updateSingleAabb(b.body_.get());
  b.seenVersion_ = t.version();
  Wake(b);
}

void PhysicsWorld::SyncTransforms() {
  SyncStructure();
  SyncPoses();
  SyncStructure();  // colliders whose scale, layer or parent changed
}

// The fixed step -----------------------------------------------------------------------------------
void PhysicsWorld::Wake(Rigidbody& b, bool poseChanged) {
  if (b.world_ != this) return;
  b.moved_ = true;
  if (b.awakeSlot_ == Rigidbody::kNotAwake) {
    b.awakeSlot_ = awake_.size();
    awake_.push_back(&b);
  }
  if (!b.inWorld_) return;  // built later, and woken then
  btRigidBody* body = b.body_.get();
  if (body->isKinematicObject()) {
    body->forceActivationState(ACTIVE_TAG);
    impl_->world.Liven(body);
  }
  if (!poseChanged) return;
  if (body->isKinematicObject()) WakeAround(*body);  // its box in the broadphase is still the old one
  impl_->world.updateSingleAabb(body);
}

void PhysicsWorld::SleepKinematic(Rigidbody& b) {
  if (!b.inWorld_ || !b.body_->isKinematicObject()) return;
  btRigidBody* body = b.body_.get();
  // Bullet derives a kinematic body's velocity from its last two poses; resting, it has none, and
  // the next move is measured from here.
  body->setLinearVelocity(btVector3(0, 0, 0));
  body->setAngularVelocity(btVector3(0, 0, 0));
  body->setInterpolationWorldTransform(body->getWorldTransform());
  body->forceActivationState(ISLAND_SLEEPING);
  b.moved_ = false;
  b.stepVelocity_ = Vec3(0);
}

void PhysicsWorld::DropAwake(Rigidbody& b) {
  if (b.awakeSlot_ == Rigidbody::kNotAwake) return;
  Rigidbody* last = awake_.back();
  awake_[b.awakeSlot_] = last;
  last->awakeSlot_ = b.awakeSlot_;
  awake_.pop_back();
  b.awakeSlot_ = Rigidbody::kNotAwake;
}

void PhysicsWorld::WakeAround(const btCollisionObject& o) {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  if (!proxy) return;
  const btVector3 margin(kWakeMargin, kWakeMargin, kWakeMargin);
  WakeCallback wake;
  impl_->broadphase.aabbTest(proxy->m_aabbMin - margin, proxy->m_aabbMax + margin, wake);
}

void PhysicsWorld::FixedStep() {
  SyncTransforms();
  const float dt = fixedDeltaTime();
  if (dt <= 0) return;

  // Only the awake bodies can have a move, a force or a changed velocity: the resting ones are skipped.
  std::vector<btRigidBody*>& movingKinematic = impl_->world.movingKinematic;
  movingKinematic.clear();
  for (Rigidbody* b : awake_) {
    if (!b->inWorld_) continue;
    btRigidBody* body = b->body_.get();
    const bool moving = b->moved_ || b->movePos_ || b->moveRot_;
    b->moved_ = false;
    if (b->movePos_ || b->moveRot_) {
      if (b->s_.kinematic) WakeAround(*body);
      btTransform w = body->getWorldTransform();
      if (b->movePos_) w.setOrigin(ToBt(*b->movePos_));
      if (b->moveRot_) w.setRotation(ToBt(*b->moveRot_));
      body->setWorldTransform(w);
      if (!b->s_.kinematic) {
        body->setInterpolationWorldTransform(w);
        body->activate(true);
      }
    }
    if (b->s_.kinematic) {
      // Not moved since the last step: it rests, and pairs with other resting things are skipped.
      if (moving) {
        body->forceActivationState(ACTIVE_TAG);
        impl_->world.Liven(body);
        movingKinematic.push_back(body);
      } else {
        SleepKinematic(*b);
      }
    } else {
      const bool push = glm::dot(b->force_, b->force_) > 0 || glm::dot(b->dv_, b->dv_) > 0 ||
                        glm::dot(b->torque_, b->torque_) > 0 || glm::dot(b->dw_, b->dw_) > 0 ||
                        glm::dot(b->torqueImpulse_, b->torqueImpulse_) > 0;
      if (push) {
        body->activate(true);
        body->applyCentralForce(ToBt(b->force_));
        body->setLinearVelocity(body->getLinearVelocity() + ToBt(b->dv_) * body->getLinearFactor());
        body->applyTorque(ToBt(b->torque_));
        body->applyTorqueImpulse(ToBt(b->torqueImpulse_));
        body->setAngularVelocity(body->getAngularVelocity() + ToBt(b->dw_) * body->getAngularFactor());
      }
    }
    b->force_ = b->dv_ = b->torque_ = b->dw_ = b->torqueImpulse_ = Vec3(0);
    b->stepVelocity_ = ToGlm(body->getLinearVelocity());
  }

  locked_ = true;
  impl_->moved.clear();
  impl_->world.stepSimulation(dt, 0);
  movingKinematic.clear();
  for (btCollisionObject* o : impl_->wokenStatics) o->forceActivationState(ISLAND_SLEEPING);
  impl_->wokenStatics.clear();
  if (impl_->rebalanceIn > 0 && --impl_->rebalanceIn == 0)
    for (btDbvt& set : impl_->broadphase.m_sets) set.optimizeTopDown(kRebalanceLeaves);
  WriteBack();
  FindContacts();  // delivers; still locked
  locked_ = false;
  ApplyPending();
}

void PhysicsWorld::WriteBack() {
  auto write = [&](Rigidbody& b) {
    const btTransform& w = b.body_->getWorldTransform();
    Transform& t = b.transform();
    t.SetPositionAndRotation(ToGlm(w.getOrigin()), glm::normalize(ToGlm(w.getRotation())));
    (void)t.position();
    b.seenVersion_ = t.version();
    // Bullet already has this pose. Only a trigger on the same object still has to follow it;
    // colliders on children were queued on their own.
    const bool ownTrigger = std::any_of(b.triggers_.begin(), b.triggers_.end(),
                                        [&](const Collider* c) { return &c->gameObject() == &b.gameObject(); });
    if (!ownTrigger) engine().DropMovedWatched(t);
  };
  // Kinematic bodies moved through MovePosition / MoveRotation: their transforms follow now.
  for (Rigidbody* b : awake_) {
    if (!b->inWorld_) continue;
    const bool moved = b->movePos_ || b->moveRot_;
    b->movePos_.reset();
    b->moveRot_.reset();
    if (moved && b->s_.kinematic) write(*b);
  }
  // Dynamic bodies Bullet integrated, including the ones it woke (something fell on them).
  std::vector<Rigidbody*>& moved = impl_->moved;
  for (Rigidbody* b : moved)
    if (b->inWorld_ && !b->s_.kinematic) write(*b);

  // The next step visits what is awake now. A kinematic body awake this step stays listed so the
  // next step can put it to sleep if nothing moves it again.
  std::vector<Rigidbody*> next;
  next.reserve(awake_.size() + moved.size());
  for (Rigidbody* b : awake_) b->awakeSlot_ = Rigidbody::kNotAwake;
  auto keep = [&](Rigidbody* b) {
    if (b->awakeSlot_ != Rigidbody::kNotAwake) return;
    b->awakeSlot_ = next.size();
    next.push_back(b);
  };
  for (Rigidbody* b : awake_) {
    if (!b->inWorld_) continue;
    if (b->body_->isActive() || b->moved_) {
      keep(b);
      continue;
    }
    // Asleep from here on: its velocity stays what it is now until something wakes it.
    b->stepVelocity_ = ToGlm(b->body_->getLinearVelocity());
  }
  for (Rigidbody* b : moved)
    if (b->inWorld_) keep(b);
  moved.clear();
  awake_ = std::move(next);
}

// Contacts -----------------------------------------------------------------------------------------
Collider* PhysicsWorld::Resolve(const btCollisionObject* o, int childIndex) const {
  if (o->getUserIndex() == kColliderTag) return static_cast<Collider*>(o->getUserPointer());
  if (o->getUserIndex() != kBodyTag) return nullptr;
  auto* b = static_cast<Rigidbody*>(o->getUserPointer());
  if (childIndex >= 0 && childIndex < static_cast<int>(b->colliders_.size())) return b->colliders_[childIndex];
  return b->colliders_.size() == 1 ? b->colliders_[0] : nullptr;
}

namespace {
/// Still in play: enabled, on an active object, not being destroyed (a disabled collider waiting for
/// its removal is not enabled either).
// A collider whose object is being destroyed hears nothing more; in an engine's teardown that
// is every collider, so no exit reaches a game that is half gone.
bool Live(const Collider& c) { return c.isActiveAndEnabled() && !c.gameObject().IsDestroying(); }
enum class EventKind { TriggerEnter, TriggerExit, CollisionEnter, CollisionExit };
}  // namespace

struct PhysicsWorld::Event {
  EventKind kind;
  Ref<Collider> a, b;
  std::vector<ContactPoint> contacts;  // as seen from a
};

namespace {
// One contact point of a step before the points are merged per pair: no list of its own, as a
// pile of frags under a load makes thousands of them.
struct FoundPoint {
  uint64_t key;  // the ids of a and b, for sorting without reaching into the colliders
  Collider* a;
  Collider* b;
  bool trigger;
  float distance;
  ContactPoint contact;
};
}  // namespace

void PhysicsWorld::FindContacts() {
  std::vector<FoundPoint> found;
  btCollisionDispatcher& d = impl_->dispatcher;
  const int n = d.getNumManifolds();
  for (int i = 0; i < n; ++i) {
    btPersistentManifold* m = d.getManifoldByIndexInternal(i);
    const int points = m->getNumContacts();
    for (int j = 0; j < points; ++j) {
      const btManifoldPoint& pt = m->getContactPoint(j);
      const float dist = pt.getDistance();
      if (dist > kStayDistance) continue;
      Collider* a = Resolve(m->getBody0(), pt.m_index0);
      Collider* b = Resolve(m->getBody1(), pt.m_index1);
      if (!a || !b || a == b) continue;
      // Bullet's normal on B points from B toward A: the normal A sees.
      Vec3 normal = ToGlm(pt.m_normalWorldOnB);
      if (a->id_ > b->id_) {
        std::swap(a, b);
        normal = -normal;
      }
      if (a->body_ && a->body_ == b->body_) continue;
      if (!ShouldMeet(*a, *b)) continue;
      const bool trigger = a->builtTrigger_ || b->builtTrigger_;
      found.push_back({(a->id_ << 32) | b->id_, a, b, trigger, dist,
                       {ToGlm((pt.m_positionWorldOnA + pt.m_positionWorldOnB) * 0.5f), normal, dist}});
    }
  }
  // In the order of the pairs (Pair::operator<).
  std::sort(found.begin(), found.end(), [](const FoundPoint& x, const FoundPoint& y) {
    if (x.key != y.key) return x.key < y.key;
    return x.trigger < y.trigger;
  });
  // Merge the points of each pair, then keep the pairs that touch.
  std::vector<Pair> now;
  now.reserve(impl_->touching.size() + 16);
  for (size_t k = 0; k < found.size(); ++k) {
    const FoundPoint& f = found[k];
    if (now.empty() || now.back().a != f.a || now.back().b != f.b || now.back().trigger != f.trigger) {
      now.push_back(Pair{f.a, f.b, f.trigger, f.distance, k, 0});
    } else {
      now.back().minDistance = std::min(now.back().minDistance, f.distance);
    }
    if (!f.trigger) ++now.back().points;
  }
  auto& before = impl_->touching;
  std::vector<Event> events;
  std::vector<Pair> next;
  next.reserve(now.size());
  size_t i = 0, j = 0;
  auto exitOf = [&](const Pair& p) {
    events.push_back({p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p.a, p.b, {}});
  };
  // Exits first, so a frag moving from one zone to the next leaves before it enters.
  std::vector<Event> enters;
  while (i < before.size() || j < now.size()) {
    if (j == now.size() || (i < before.size() && before[i] < now[j])) {
      exitOf(before[i++]);
      continue;
    }
    Pair& p = now[j++];
    const bool was = i < before.size() && before[i].SameKey(p);
    if (was) ++i;
    const bool touching = p.minDistance <= 0 || (was && !p.trigger && p.minDistance <= kStayDistance);
    const bool live = Live(*p.a) && Live(*p.b);
    if (!touching || !live) {
      if (was) exitOf(p);
      continue;
    }
    if (!was) {
      std::vector<ContactPoint> contacts;
      contacts.reserve(p.points);
      for (size_t k = p.firstPoint; k < p.firstPoint + p.points; ++k) contacts.push_back(found[k].contact);
      enters.push_back({p.trigger ? EventKind::TriggerEnter : EventKind::CollisionEnter, p.a, p.b, std::move(contacts)});
    }
    next.push_back(std::move(p));
  }
  before = std::move(next);
  for (auto& e : enters) events.push_back(std::move(e));
  Deliver(events);
}

void PhysicsWorld::RemovePairsOf(Collider& c, bool deliverExits) {
  std::vector<Event> events;
  std::erase_if(impl_->touching, [&](const Pair& p) {
    if (p.a != &c && p.b != &c) return false;
    if (deliverExits) events.push_back({p.trigger ? EventKind::TriggerExit : EventKind::CollisionExit, p.a, p.b, {}});
    return true;
  });
  if (events.empty()) return;
  const bool wasLocked = locked_;
  locked_ = true;
  Deliver(events);
  locked_ = wasLocked;
  ApplyPending();
}

void PhysicsWorld::Deliver(std::vector<Event>& events) {
  for (Event& e : events) {
    Collider* a = e.a.Get();
    Collider* b = e.b.Get();
    if (!a || !b) continue;  // freed outright (DestroyImmediate from a callback)
    const bool enter = e.kind == EventKind::TriggerEnter || e.kind == EventKind::CollisionEnter;
    const bool trigger = e.kind == EventKind::TriggerEnter || e.kind == EventKind::TriggerExit;
    if (enter && (!Live(*a) || !Live(*b))) {
      // An earlier callback of this delivery disabled or destroyed one side: the pair never began.
      Pair key{a, b, trigger, 0, 0, 0};
      auto& t = impl_->touching;
      auto it = std::lower_bound(t.begin(), t.end(), key);
      if (it != t.end() && it->SameKey(key)) t.erase(it);
      continue;
    }
    // An exit goes to the sides still in play: a collider that is going away hears nothing.
    for (int side = 0; side < 2; ++side) {
      Collider* self = side == 0 ? a : b;
      Collider* other = side == 0 ? b : a;
      if (!enter && !Live(*self)) continue;
      GameObject& go = self->gameObject();
      GameObject* bodyGo = self->body_ ? &self->body_->gameObject() : nullptr;
      if (bodyGo == &go) bodyGo = nullptr;
      if (trigger) {
        if (enter) {
          go.SendTriggerEnter(*other);
          if (bodyGo) bodyGo->SendTriggerEnter(*other);
        } else {
          go.SendTriggerExit(*other);
          if (bodyGo) bodyGo->SendTriggerExit(*other);
        }
        continue;
      }
      Collision col;
      col.collider = other;
      col.rigidbody = other->body_;
      col.gameObject = &other->gameObject();
      col.thisCollider = self;
      col.contacts = e.contacts;
      if (side == 1)
        for (ContactPoint& cp : col.contacts) cp.normal = -cp.normal;
      Vec3 vs = self->body_ ? self->body_->stepVelocity_ : Vec3(0);
      Vec3 vo = other->body_ ? other->body_->stepVelocity_ : Vec3(0);
      col.relativeVelocity = vs - vo;
      if (enter) {
        go.SendCollisionEnter(col);
        if (bodyGo) bodyGo->SendCollisionEnter(col);
      } else {
        go.SendCollisionExit(col);
        if (bodyGo) bodyGo->SendCollisionExit(col);
      }
    }
  }
}

}  // namespace junk
