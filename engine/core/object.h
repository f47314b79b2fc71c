// Scene objects: GameObject, its Transform, and the Component base class.
//
// Sections:
//   Ref<T>       weak handles that tell whether an object was destroyed
//   Transform    the hierarchy: parent, ordered children, local and world pose
//   Component    the base of every behaviour, with its lifecycle callbacks
//   GameObject   name, tag, layer, active state, components
//
// Lifecycle (the order the game relies on):
//   AddComponent on an active object:   Awake, then OnEnable (if enabled)
//   first frame step after creation:    Start (once, when active and enabled)
//   SetActive(false) / enabled = false: OnDisable (routines stop with the object)
//   Destroy (end of frame):             OnDisable (if enabled), then OnDestroy
// An object created inactive gets Awake when it first becomes active.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/core/check.h"
#include "engine/core/math.h"

namespace junk {

class Engine;
class GameObject;
class Component;
class Scene;
class Collider;   // engine/physics
struct Collision;  // engine/physics
class Routine;
class RoutineHandle;

namespace detail {
struct LifeToken {
  bool alive = true;
};
}  // namespace detail

/// Base of everything that can be destroyed: objects and components.
class Object {
 public:
  Object() : life_(std::make_shared<detail::LifeToken>()) {}
  /// A copy is a new object: it gets its own life token and is not being destroyed.
  Object(const Object&) : Object() {}
  Object& operator=(const Object&) { return *this; }
  virtual ~Object() { life_->alive = false; }
  const std::shared_ptr<detail::LifeToken>& LifeToken() const { return life_; }
  /// True from the Destroy call until the object is gone at the end of the frame.
  bool IsDestroying() const { return destroying_; }

 protected:
  /// Weak handles stop resolving from now on, even if the memory lives a little longer.
  void MarkDead() { life_->alive = false; }
  bool destroying_ = false;
  friend class Engine;
  friend class GameObject;

 private:
  std::shared_ptr<detail::LifeToken> life_;
};

/// A weak handle. It converts to false once the object is destroyed, so code that spans
/// frames never follows a dangling pointer.
template <typename T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}  // NOLINT
  Ref(T* p) : p_(p) {      // NOLINT: implicit on purpose
    if (p) life_ = p->LifeToken();
  }
  template <typename U, typename = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& o) : Ref(o.Get()) {}  // NOLINT

  T* Get() const { return (life_ && life_->alive) ? p_ : nullptr; }
  T* operator->() const { return Get(); }
  T& operator*() const { return *Get(); }
  explicit operator bool() const { return Get() != nullptr; }
  /// Alive and not already queued for destruction.
  bool Valid() const {
    T* p = Get();
    return p && !p->IsDestroying();
  }
  void Reset() {
    p_ = nullptr;
    life_.reset();
  }
  bool operator==(const Ref& o) const { return Get() == o.Get(); }
  bool operator==(const T* o) const { return Get() == o; }

 private:
  T* p_ = nullptr;
  std::shared_ptr<detail::LifeToken> life_;
};

// ---------------------------------------------------------------------------------------
class Transform {
 public:
  explicit Transform(GameObject& owner) : owner_(owner) {}
  Transform(const Transform&) = delete;
  Transform& operator=(const Transform&) = delete;

  GameObject& gameObject() const { return owner_; }

  // Hierarchy ---------------------------------------------------------------------------
  Transform* parent() const { return parent_; }
  /// Re-parents; with `worldPositionStays` the world pose is kept (the default).
  void SetParent(Transform* newParent, bool worldPositionStays = true);
  int childCount() const { return static_cast<int>(children_.size()); }
  Transform* GetChild(int index) const;
  const std::vector<Transform*>& children() const { return children_; }
  int GetSiblingIndex() const;
  void SetSiblingIndex(int index);
  void SetAsFirstSibling() { SetSiblingIndex(0); }
  void SetAsLastSibling();
  Transform* root();
  bool IsChildOf(const Transform* other) const;
  /// A direct child by name, or a path of names separated by '/'.
  Transform* Find(std::string_view path) const;
  void DetachChildren();

  // Local pose ----------------------------------------------------------------------------
  const Vec3& localPosition() const { return localPos_; }
  const Quat& localRotation() const { return localRot_; }
  const Vec3& localScale() const { return localScale_; }
  void setLocalPosition(const Vec3& p);
  void setLocalRotation(const Quat& q);
  void setLocalScale(const Vec3& s);
  Vec3 localEulerAngles() const { return ToEuler(localRot_); }
  void setLocalEulerAngles(const Vec3& e) { setLocalRotation(Euler(e)); }

  // World pose ----------------------------------------------------------------------------
  Vec3 position() const;
  Quat rotation() const;
  /// Approximate world scale (the product of local scales, rotation ignored).
  Vec3 lossyScale() const;
  void setPosition(const Vec3& p);
  void setRotation(const Quat& q);
  void SetPositionAndRotation(const Vec3& p, const Quat& q);
  Vec3 eulerAngles() const { return ToEuler(rotation()); }
  void setEulerAngles(const Vec3& e) { setRotation(Euler(e)); }
  Vec3 forward() const { return rotation() * Vec3s::forward; }
  Vec3 right() const { return rotation() * Vec3s::right; }
  Vec3 up() const { return rotation() * Vec3s::up; }
  void setForward(const Vec3& f) { setRotation(LookRotation(f)); }

  const Mat4& localToWorldMatrix() const;
  Mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  Vec3 TransformPoint(const Vec3& p) const { return Vec3(localToWorldMatrix() * Vec4(p, 1)); }
  Vec3 InverseTransformPoint(const Vec3& p) const { return Vec3(worldToLocalMatrix() * Vec4(p, 1)); }
  Vec3 TransformDirection(const Vec3& d) const { return rotation() * d; }
  Vec3 InverseTransformDirection(const Vec3& d) const { return glm::inverse(rotation()) * d; }

  void Translate(const Vec3& delta, bool worldSpace = false);
  /// Rotates by Euler degrees, in local space by default.
  void Rotate(const Vec3& eulerDegrees, bool worldSpace = false);
  void RotateAround(const Vec3& point, const Vec3& axis, float degrees);
  void LookAt(const Vec3& target, const Vec3& up = Vec3s::up);

  /// Increases whenever this transform's world pose may have changed (own or a parent's
  /// change). The physics layer compares it to know which bodies code has moved.
  uint64_t version() const { return version_; }

  // Watching ------------------------------------------------------------------------------
  /// Who listens for moves: each channel has its own moved list on the engine, so one consumer
  /// taking its list never hides a move from the other.
  enum WatchChannel : int {
    kPhysicsWatch = 0,  // the physics world's colliders and bodies
    kDrawWatch = 1,     // the renderer's index of meshes (engine/render/draw_index.h)
    kWatchChannels = 2,
  };
  /// Adds (true) or drops (false) one watcher on `channel`. While at least one watcher is left,
  /// every change that may move this transform in the world (its own, a parent's, a re-parenting)
  /// or change its object's layer queues it once on that channel's moved list
  /// (Engine::TakeMovedWatched). Calls are counted: each watcher drops its own watch. Watching
  /// queues the transform once right away. Unwatched transforms pay nothing.
  void SetWatched(bool watched, int channel = kPhysicsWatch);
  bool watched(int channel = kPhysicsWatch) const { return watchers_[channel] > 0; }
  /// True while the transform sits on the channel's moved list.
  bool queuedAsMoved(int channel = kPhysicsWatch) const { return movedSlot_[channel] >= 0; }

 private:
  friend class GameObject;
  friend class Engine;
  void MarkDirty();
  void RemoveChild(Transform* c);
  void QueueMoved(int channel);
  /// Queues the transform on every channel that watches it and does not have it yet.
  void QueueForWatchers() {
    for (int ch = 0; ch < kWatchChannels; ++ch)
      if (watchers_[ch] && movedSlot_[ch] < 0) QueueMoved(ch);
  }

  GameObject& owner_;
  Transform* parent_ = nullptr;
  std::vector<Transform*> children_;
  Vec3 localPos_{0, 0, 0};
  Quat localRot_{1, 0, 0, 0};
  Vec3 localScale_{1, 1, 1};
  mutable Mat4 world_{1.f};
  mutable bool dirty_ = true;
  uint64_t version_ = 1;
  uint32_t watchers_[kWatchChannels] = {};
  int32_t movedSlot_[kWatchChannels] = {-1, -1};  // index in each channel's moved list, -1 when not queued
};

// ---------------------------------------------------------------------------------------
class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const;
  Engine& engine() const;

  bool enabled() const { return enabled_; }
  void setEnabled(bool e);
  /// Grows with every component an engine registers: sorting by it gives the creation order
  /// (the order FindObjectsOfType and ActiveOfType list components in).
  uint64_t creationOrder() const { return serial_; }
  /// Enabled, on an object active in the hierarchy, and not being destroyed.
  bool isActiveAndEnabled() const;

  template <typename T> T* GetComponent() const;
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;
  const std::string& tag() const;
  bool CompareTag(std::string_view t) const;

  // Timed routines: the first step runs inside this call. They stop when the object is
  // deactivated or destroyed.
  RoutineHandle StartRoutine(Routine routine);
  void StopRoutine(RoutineHandle& handle);
  void StopAllRoutines();

  // Lifecycle callbacks -------------------------------------------------------------------
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  /// Overriders must not call the base versions of Update, FixedUpdate and LateUpdate:
  /// reaching a base version tells the engine to stop calling that step.
  virtual void Update() {
    // The first call drops the component from the update list; a second one means something
    // calls the base version by hand (an override forwarding to it), and that update is lost.
    JUNK_CHECK(!(skipSteps_ & kSkipUpdate), "Component::Update reached twice: an override calls the base version");
    skipSteps_ |= kSkipUpdate;
  }
  virtual void FixedUpdate() { skipSteps_ |= kSkipFixed; }
  virtual void LateUpdate() { skipSteps_ |= kSkipLate; }
  virtual void OnDisable() {}
  virtual void OnDestroy() {}
  virtual void OnTriggerEnter(Collider& /*other*/) {}
  virtual void OnTriggerExit(Collider& /*other*/) {}
  virtual void OnCollisionEnter(const Collision& /*c*/) {}
  virtual void OnCollisionExit(const Collision& /*c*/) {}
  virtual void OnApplicationPause(bool /*paused*/) {}
  virtual void OnApplicationQuit() {}

  /// A copy of this component for a copied template object, or nullptr when the type
  /// cannot be copied (the copy then lacks it, with a warning).
  virtual std::unique_ptr<Component> Clone() const { return nullptr; }

 private:
  friend class GameObject;
  friend class Engine;
  static constexpr uint8_t kSkipUpdate = 1, kSkipFixed = 2, kSkipLate = 4;
  GameObject* owner_ = nullptr;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool enabledCalled_ = false;  // OnEnable delivered and OnDisable not yet
  uint8_t skipSteps_ = 0;
  bool listed_ = false;         // counted by the engine's ActiveOfType lists (OnEnable delivered, not destroying)
  int32_t engineIndex_ = -1;  // slot in the engine's component list
  int32_t startSlot_ = -1;    // slot in the engine's list of components waiting for Start
  uint64_t serial_ = 0;       // creationOrder()
  friend class RoutineScheduler;
  friend class Routine;
  int32_t routineCount_ = 0;  // live routines owned, so stopping none costs nothing
};

/// Mix-in for components whose members can be copied as they are.
template <typename Derived, typename Base = Component>
class Copyable : public Base {
 public:
  std::unique_ptr<Component> Clone() const override {
    auto c = std::make_unique<Derived>(static_cast<const Derived&>(*this));
    return c;
  }
};

// ---------------------------------------------------------------------------------------
class GameObject : public Object {
 public:
  /// Use Engine::CreateObject / GameObject::Create.
  GameObject(Engine& engine, std::string name);
  ~GameObject() override;

  /// Creates an object in the engine's active scene, under `parent` if given.
  static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);

  Engine& engine() const { return engine_; }
  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }
  Scene* scene() const { return scene_; }

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  const std::string& tag() const { return tag_; }
  void setTag(std::string t) { tag_ = std::move(t); }
  bool CompareTag(std::string_view t) const { return tag_ == t; }
  int layer() const { return layer_; }
  /// Sets the layer; a watched transform is queued as moved when the value changes.
  void setLayer(int l);
  void SetLayerRecursively(int l);

  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  template <typename T, typename... Args> T* AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T* raw = c.get();
    Attach(std::move(c));
    return raw;
  }
  template <typename T> T* GetComponent() const {
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) return t;
    return nullptr;
  }
  template <typename T> std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !c->IsDestroying()) out.push_back(t);
    return out;
  }
  template <typename T> T* GetComponentInChildren(bool includeInactive = false) const;
  template <typename T> std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  template <typename T> T* GetComponentInParent() const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

  /// Sends OnTriggerEnter/Exit or OnCollisionEnter/Exit to every live, enabled component.
  void SendTriggerEnter(Collider& other);
  void SendTriggerExit(Collider& other);
  void SendCollisionEnter(const Collision& c);
  void SendCollisionExit(const Collision& c);

 private:
  friend class Engine;
  friend class Transform;
  friend class Component;
  void Attach(std::unique_ptr<Component> c);
  void RefreshActive(bool parentActive);
  template <typename F> void ForEachInTree(bool includeInactive, F&& f) const;

  Engine& engine_;
  Scene* scene_ = nullptr;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  int32_t engineIndex_ = -1;
};

// Template definitions --------------------------------------------------------------------
template <typename F>
void GameObject::ForEachInTree(bool includeInactive, F&& f) const {
  if (!includeInactive && !activeInHierarchy_) return;
  if (!f(*this)) return;
  for (Transform* c : transform_.children_) c->gameObject().ForEachInTree(includeInactive, f);
}

template <typename T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
  T* found = nullptr;
  ForEachInTree(includeInactive, [&](const GameObject& g) {
    if (found) return false;
    found = g.GetComponent<T>();
    return found == nullptr;
  });
  return found;
}

template <typename T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<T*> out;
  ForEachInTree(includeInactive, [&](const GameObject& g) {
    for (T* t : g.GetComponents<T>()) out.push_back(t);
    return true;
  });
  return out;
}

template <typename T>
T* GameObject::GetComponentInParent() const {
  for (const Transform* t = &transform_; t; t = t->parent())
    if (T* c = t->gameObject().GetComponent<T>()) return c;
  return nullptr;
}

template <typename T> T* Component::GetComponent() const { return owner_->GetComponent<T>(); }
template <typename T> T* Component::GetComponentInChildren(bool inc) const {
  return owner_->GetComponentInChildren<T>(inc);
}
template <typename T> T* Component::GetComponentInParent() const { return owner_->GetComponentInParent<T>(); }

/// Layer names, shared by the whole game. Layer 0 is "Default".
namespace Layers {
void Define(int index, std::string name);
/// -1 for an unknown name.
int NameToLayer(std::string_view name);
std::string LayerToName(int index);
/// Bit mask of the named layers; unknown names are ignored.
uint32_t GetMask(std::initializer_list<std::string_view> names);
}  // namespace Layers

}  // namespace junk
