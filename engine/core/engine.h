// The engine: owns the objects, the scenes, the clock, the routines and the systems
// (physics, tweens, camera, renderer...), and runs the frame.
//
// One frame (Step):
//   1. systems' BeginFrame (input is polled here)
//   2. fixed steps of fixedDeltaTime while the accumulator allows:
//        FixedUpdate, systems' FixedStep (physics step and contact callbacks), fixed-step routines
//   3. Start of new components, Update, routines, systems' Update (tweens, delayed calls)
//   4. LateUpdate, systems' LateUpdate (the camera)
//   5. systems' Render, then end-of-frame routines
//   6. deferred destruction, scene load completion and the scene-loaded notification
#pragma once
#include <algorithm>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/event.h"
#include "engine/core/object.h"
#include "engine/core/random.h"
#include "engine/core/routine.h"
#include "engine/core/scene.h"
#include "engine/core/time.h"

namespace junk {

/// A subsystem with hooks into the frame. Created on first use through Engine::Get<T>().
class EngineSystem {
 public:
  explicit EngineSystem(Engine& e) : engine_(e) {}
  virtual ~EngineSystem() = default;
  /// Systems run in ascending order within each hook.
  virtual int Order() const { return 0; }
  virtual void BeginFrame() {}
  virtual void FixedStep() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void Render() {}
  virtual void EndOfFrame() {}
  /// Called for every object about to be freed (after its OnDestroy).
  virtual void OnObjectDestroyed(GameObject&) {}
  Engine& engine() const { return engine_; }

 private:
  Engine& engine_;
};

namespace detail {
/// One type's list behind Engine::ActiveOfType: the type test, and the list kept in creation order.
class ActiveListBase {
 public:
  virtual ~ActiveListBase() = default;
  /// Whether `c` is a T; if so, `offset` is where its T part sits from its Component part.
  virtual bool Offset(Component& c, std::ptrdiff_t& offset) const = 0;
  virtual void Insert(Component& c, std::ptrdiff_t offset) = 0;
  virtual void Erase(Component& c, std::ptrdiff_t offset) = 0;
  /// Empties the list without telling anyone (the engine tearing down).
  virtual void Clear() = 0;
};

template <typename T>
class ActiveList final : public ActiveListBase {
 public:
  const std::vector<T*>& Items() {
    if (holes_) Squeeze();
    return items_;
  }
  size_t size() const { return items_.size() - holes_; }
  Event<T*, bool> changed;

  bool Offset(Component& c, std::ptrdiff_t& offset) const override {
    T* t = dynamic_cast<T*>(&c);
    if (!t) return false;
    offset = reinterpret_cast<char*>(t) - reinterpret_cast<char*>(&c);
    return true;
  }
  void Insert(Component& c, std::ptrdiff_t offset) override {
    T* t = Cast(c, offset);
    const uint64_t s = c.creationOrder();
    if (serials_.empty() || serials_.back() < s) {
      items_.push_back(t);
      serials_.push_back(s);
    } else {
      // An older component enabled again: back into its own hole when that is still there.
      const size_t i = static_cast<size_t>(std::lower_bound(serials_.begin(), serials_.end(), s) - serials_.begin());
      if (serials_[i] == s) {
        if (!items_[i]) --holes_;
        items_[i] = t;
      } else {
        items_.insert(items_.begin() + static_cast<std::ptrdiff_t>(i), t);
        serials_.insert(serials_.begin() + static_cast<std::ptrdiff_t>(i), s);
      }
    }
    changed(t, true);
  }
  void Erase(Component& c, std::ptrdiff_t offset) override {
    T* t = Cast(c, offset);
    const uint64_t s = c.creationOrder();
    const size_t i = static_cast<size_t>(std::lower_bound(serials_.begin(), serials_.end(), s) - serials_.begin());
    if (i == serials_.size() || serials_[i] != s || !items_[i]) return;
    items_[i] = nullptr;
    ++holes_;
    // Holes go when the list is read; a list nobody reads is squeezed once they are most of it.
    if (holes_ > 64 && holes_ * 2 > items_.size()) Squeeze();
    changed(t, false);
  }
  void Clear() override {
    items_.clear();
    serials_.clear();
    holes_ = 0;
  }

 private:
  static T* Cast(Component& c, std::ptrdiff_t offset) { return reinterpret_cast<T*>(reinterpret_cast<char*>(&c) + offset); }
  void Squeeze() {
    size_t w = 0;
    for (size_t i = 0; i < items_.size(); ++i)
      if (items_[i]) {
        items_[w] = items_[i];
        serials_[w++] = serials_[i];
      }
    items_.resize(w);
    serials_.resize(w);
    holes_ = 0;
  }

  std::vector<T*> items_;          // creation order; null where one left (a hole)
  std::vector<uint64_t> serials_;  // creationOrder() of each slot, holes included
  size_t holes_ = 0;
};
}  // namespace detail

/// A prefab: builds an object tree under `parent` from optional parameters.
using PrefabFactory = std::function<GameObject*(Transform* parent, const nlohmann::json& params)>;

struct EngineConfig {
  uint64_t seed = 1;
  float fixedDeltaTime = 0.02f;
};

class Engine {
 public:
  explicit Engine(EngineConfig cfg = {});
  ~Engine();
  Engine(const Engine&) = delete;
  Engine& operator=(const Engine&) = delete;

  /// The engine the running code belongs to (the most recently created live one).
  static Engine& Current();
  static Engine* CurrentOrNull();

  Clock& clock() { return clock_; }
  Rng& rng() { return rng_; }
  RoutineScheduler& routines() { return routines_; }
  SceneManager& scenes() { return *scenes_; }

  /// The system of type T, created on first request.
  template <typename T> T& Get() {
    if (T* t = Find<T>()) return *t;
    auto sys = std::make_unique<T>(*this);
    T& ref = *sys;
    AddSystem(std::move(sys));
    return ref;
  }
  /// The system of type T, or null. A type found once is remembered: systems only come, and a
  /// failed dynamic_cast over every system is too dear for lookups made many times a frame.
  template <typename T> T* Find() const {
    const void* key = SystemKey<T>();
    for (const auto& [k, found] : systemCache_)
      if (k == key) return static_cast<T*>(found);
    for (auto& s : systems_)
      if (auto* t = dynamic_cast<T*>(s.get())) {
        if (!systemsClosing_) systemCache_.emplace_back(key, t);
        return t;
      }
    return nullptr;
  }
  void AddSystem(std::unique_ptr<EngineSystem> s);

  // Objects ------------------------------------------------------------------------------
  GameObject* CreateObject(std::string name = "GameObject", Transform* parent = nullptr);
  /// Queues an object (with its children) or a component for destruction at the end of
  /// the frame, or after `delay` seconds of scaled time.
  void Destroy(GameObject* go, float delay = 0);
  void Destroy(Component* c, float delay = 0);
  void Destroy(const Ref<GameObject>& go, float delay = 0) { Destroy(go.Get(), delay); }
  /// Destroys at once. Not from inside the object's own callbacks.
  void DestroyImmediate(GameObject* go);

  void RegisterPrefab(const std::string& name, PrefabFactory f);
  bool HasPrefab(const std::string& name) const;
  /// Builds a prefab; Awake and OnEnable of the whole tree run after it is complete.
  /// Null (with an error line) for an unknown name.
  GameObject* Instantiate(const std::string& prefab, Transform* parent = nullptr);
  GameObject* Instantiate(const std::string& prefab, const nlohmann::json& params, Transform* parent = nullptr);
  GameObject* Instantiate(const std::string& prefab, const Vec3& pos, const Quat& rot, Transform* parent = nullptr);
  /// Copies a template object: transforms, names, tags, layers, active flags and every
  /// component that supports Clone().
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& pos, const Quat& rot, Transform* parent = nullptr);

  /// Runs `build` with Awake/OnEnable of new components held back until it returns.
  void Batch(const std::function<void()>& build);

  template <typename T> std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    for (Component* c : components_)
      if (c && !c->IsDestroying())
        if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->gameObject().activeInHierarchy()))
          out.push_back(t);
    return out;
  }
  /// The enabled components of type T (or of a type derived from it) on objects active in the
  /// hierarchy, neither of them being destroyed, in creation order: what FindObjectsOfType<T>()
  /// finds that is also enabled, kept as components are enabled, disabled and destroyed instead of
  /// found by a scan of every component. The first call for a type scans once; after that a read
  /// costs nothing, and enabling or disabling a component of any type costs a lookup.
  /// Warning: the list is the engine's own and changes with those calls; copy it before a loop
  /// that may enable, disable, create or destroy a T.
  template <typename T> const std::vector<T*>& ActiveOfType() { return ActiveListFor<T>().Items(); }
  /// How many components ActiveOfType<T>() holds (without tidying the list).
  template <typename T> size_t ActiveCount() { return ActiveListFor<T>().size(); }
  /// Raised with (t, true) just after t joined ActiveOfType<T>() and with (t, false) just after it
  /// left; never while the engine tears down (the lists are dropped then).
  template <typename T> Event<T*, bool>& ActiveOfTypeChanged() { return ActiveListFor<T>().changed; }

  template <typename T> T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && !c->IsDestroying())
        if (auto* t = dynamic_cast<T*>(c); t && (includeInactive || c->gameObject().activeInHierarchy())) return t;
    return nullptr;
  }
  /// The one manager of type T in this engine: the one that registered itself (SetSingle), else
  /// the first T found (inactive included), remembered per engine. An empty answer costs nothing
  /// until components change. What managers' Instance() accessors resolve through.
  template <typename T> T* FindSingle() {
    SingleSlot& slot = singles_[std::type_index(typeid(T))];
    if (Component* c = slot.ref.Get()) return static_cast<T*>(c);
    if (slot.emptyAtEpoch == componentEpoch_) return nullptr;
    T* found = FindObjectOfType<T>(true);
    slot.ref = found;
    if (!found) slot.emptyAtEpoch = componentEpoch_;
    return found;
  }
  /// Makes `t` the engine's manager of its type unless a live one is registered already.
  template <typename T> void SetSingle(T* t) {
    SingleSlot& slot = singles_[std::type_index(typeid(T))];
    if (!slot.ref) slot.ref = t;
  }
  /// The current engine's manager of type T, or null (no engine, or none in its scenes).
  template <typename T> static T* CurrentSingle() {
    Engine* e = CurrentOrNull();
    return e ? e->FindSingle<T>() : nullptr;
  }

  /// First active object with this name, or a '/' path from a root object.
  GameObject* Find(std::string_view name) const;
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  size_t ObjectCount() const { return liveObjects_; }
  size_t ComponentCount() const { return liveComponents_; }
  /// Every live object, in creation order.
  std::vector<GameObject*> AllObjects() const;

  /// Hands over the transforms watched on `channel` (Transform::WatchChannel) that moved (or
  /// whose object's layer changed) since the last call, each once, in the order they were queued,
  /// and empties that channel's list. Objects freed meanwhile are left out. Each transform handed
  /// over has its world pose computed already. The pointers are valid until the next object is
  /// freed; use them at once.
  void TakeMovedWatched(std::vector<Transform*>& out, int channel = Transform::kPhysicsWatch);
  /// Takes one transform off a channel's moved list (a watcher that has already seen its change).
  void DropMovedWatched(Transform& t, int channel = Transform::kPhysicsWatch);
  size_t movedWatchedCount(int channel = Transform::kPhysicsWatch) const { return movedWatched_[channel].size(); }

  // The frame -----------------------------------------------------------------------------
  /// Runs one frame that lasted `realDeltaSeconds` of real time.
  void Step(float realDeltaSeconds);
  /// Headless: `n` frames of 1/targetFrameRate seconds each (or `dt` when given).
  void StepFrames(int n, float dt = 0);
  /// Runs frames of `dt` until `seconds` of unscaled time have passed.
  void StepSeconds(float seconds, float dt = 0);

  void Pause(bool paused);
  /// Sends OnApplicationQuit to every component and sets quitRequested.
  void Quit();
  bool quitRequested() const { return quitRequested_; }
  void RequestQuit() { quitRequested_ = true; }
  Event<bool> applicationPaused;
  Event<> applicationQuitting;

 private:
  friend class GameObject;
  friend class Component;
  friend class SceneManager;
  friend class Transform;

  void Register(Component* c);
  void Activate(Component* c);  // Awake (once) and OnEnable
  void Deactivate(Component* c);
  // ActiveOfType bookkeeping: a component joins its types' lists as OnEnable is delivered and
  // leaves them as OnDisable is, or as it is queued for destruction, whichever comes first.
  void List(Component* c);
  void Unlist(Component* c);
  struct ActiveKind {
    detail::ActiveListBase* list;
    std::ptrdiff_t offset;
  };
  struct ActiveKinds {
    size_t checked = 0;  // how many of activeLists_ this type has been tested against
    std::vector<ActiveKind> lists;
  };
  std::vector<ActiveKind>& ActiveKindsOf(Component& c);
  void AdoptActiveList(std::type_index type, std::unique_ptr<detail::ActiveListBase> list);
  template <typename T> detail::ActiveList<T>& ActiveListFor() {
    auto it = activeListOf_.find(std::type_index(typeid(T)));
    if (it != activeListOf_.end()) return static_cast<detail::ActiveList<T>&>(*it->second);
    auto list = std::make_unique<detail::ActiveList<T>>();
    detail::ActiveList<T>& ref = *list;
    AdoptActiveList(std::type_index(typeid(T)), std::move(list));
    return ref;
  }
  void MarkDestroying(GameObject& go);
  void Sweep();
  void Forget(Component* c);  // drops a component about to be freed from every list
  void FreeObject(GameObject* go);
  void RunFixedStep();
  void RunStarts();
  enum { kUpdateList, kFixedList, kLateList };
  template <typename F> void RunStep(int step, uint8_t skipBit, F&& call);
  void DropDeadFromStepLists();
  void JoinStepLists(Component* c);
  std::vector<EngineSystem*> SortedSystems() const;
  GameObject* CloneTree(const GameObject& src, Transform* parent);

  Clock clock_;
  Rng rng_;
  RoutineScheduler routines_;
  std::unique_ptr<SceneManager> scenes_;
  std::vector<std::unique_ptr<EngineSystem>> systems_;
  std::vector<EngineSystem*> sortedSystems_;
  // Find<T>'s answers: a key per system type and the system found for it.
  template <typename T> static const void* SystemKey() {
    static char key;  // writable, so never merged with another type's
    return &key;
  }
  mutable std::vector<std::pair<const void*, void*>> systemCache_;
  bool systemsClosing_ = false;  // the systems are being freed: nothing is remembered

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null holes until swept
  std::vector<Component*> components_;                // same
  std::vector<Component*> stepLists_[3];              // started, and still overriding Update / FixedUpdate / LateUpdate
  std::vector<std::unique_ptr<Component>> graveyard_; // freed at the end of the frame, after the lists drop them
  std::vector<Component*> pendingStart_;
  std::vector<Component*> pendingAwake_;
  int batchDepth_ = 0;
  size_t liveObjects_ = 0, liveComponents_ = 0;
  size_t holes_ = 0;
  uint64_t componentEpoch_ = 1;  // grows with every component added

  std::vector<Transform*> movedWatched_[Transform::kWatchChannels];  // null holes where a queued object was freed
  std::vector<std::unique_ptr<detail::ActiveListBase>> activeLists_;  // in the order first asked for
  std::unordered_map<std::type_index, detail::ActiveListBase*> activeListOf_;
  std::unordered_map<const std::type_info*, ActiveKinds> activeKinds_;  // per dynamic type
  std::vector<Ref<GameObject>> destroyQueue_;
  std::vector<Ref<Component>> destroyComponentQueue_;
  struct Delayed {
    double at;
    Ref<GameObject> go;
    Ref<Component> comp;
  };
  std::vector<Delayed> delayed_;
  std::vector<std::pair<std::string, PrefabFactory>> prefabs_;
  struct SingleSlot {
    Ref<Component> ref;
    uint64_t emptyAtEpoch = 0;  // a lookup found nothing while the epoch was this
  };
  std::unordered_map<std::type_index, SingleSlot> singles_;

  double accumulator_ = 0;
  bool quitRequested_ = false;
  bool quitSent_ = false;
  bool sweeping_ = false;
  bool tearingDown_ = false;
};

}  // namespace junk
