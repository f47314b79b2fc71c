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

  /// Hands over the watched transforms that moved (or whose object's layer changed) since the
  /// last call, each once, in the order they were queued, and empties the list. Objects freed
  /// meanwhile are left out. Each transform handed over has its world pose computed already.
  /// The pointers are valid until the next object is freed; use them at once.
  void TakeMovedWatched(std::vector<Transform*>& out);
  /// Takes one transform off the moved list (a watcher that has already seen its change).
  void DropMovedWatched(Transform& t);
  size_t movedWatchedCount() const { return movedWatched_.size(); }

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

  std::vector<Transform*> movedWatched_;  // null holes where a queued object was freed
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
};

}  // namespace junk
