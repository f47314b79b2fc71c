#include "engine/core/engine.h"

#include <algorithm>
#include <nlohmann/json.hpp>

#include "engine/core/log.h"

namespace junk {

namespace {
// Live engines, newest last: the newest is the current one.
std::vector<Engine*>& LiveEngines() {
  static std::vector<Engine*> live;
  return live;
}
}  // namespace

Engine::Engine(EngineConfig cfg) : rng_(cfg.seed), routines_(*this) {
  clock_.fixedDeltaTime = cfg.fixedDeltaTime;
  LiveEngines().push_back(this);
  scenes_ = std::make_unique<SceneManager>(*this);
}

Engine::~Engine() {
  // While it tears down, this engine is the current one: callbacks that reach Engine::Current()
  // (tweens, settings, shared assets) must see their own engine, not a newer one.
  std::erase(LiveEngines(), this);
  LiveEngines().push_back(this);
  // Every object gets OnDisable, then OnDestroy, while all systems still exist. The ActiveOfType
  // lists go first, silently: nothing may be raised now, and nothing is active any more.
  for (auto& list : activeLists_) list->Clear();
  tearingDown_ = true;
  ++detail::teardownDepth;
  std::vector<GameObject*> all = AllObjects();
  for (GameObject* go : all) go->destroying_ = true;
  for (GameObject* go : all)
    for (auto& c : go->components_) {
      c->destroying_ = true;
      c->listed_ = false;
      if (c->enabledCalled_) {
        c->enabledCalled_ = false;
        c->OnDisable();
      }
    }
  for (GameObject* go : all)
    for (auto& c : go->components_)
      if (c->awoken_) c->OnDestroy();
  for (GameObject* go : all)
    for (EngineSystem* s : SortedSystems()) s->OnObjectDestroyed(*go);
  --detail::teardownDepth;
  routines_.StopAll(nullptr);
  components_.clear();
  for (auto& list : stepLists_) list.clear();
  pendingStart_.clear();
  pendingAwake_.clear();
  // Break the hierarchy links before freeing, so no destructor follows a freed parent.
  for (auto& o : objects_)
    if (o) {
      o->transform_.parent_ = nullptr;
      o->transform_.children_.clear();
    }
  objects_.clear();
  systemCache_.clear();
  systemsClosing_ = true;
  systems_.clear();
  scenes_.reset();
  std::erase(LiveEngines(), this);
}

Engine& Engine::Current() {
  if (LiveEngines().empty()) {
    Log::Error("no engine exists");
    std::abort();
  }
  return *LiveEngines().back();
}
Engine* Engine::CurrentOrNull() { return LiveEngines().empty() ? nullptr : LiveEngines().back(); }

void Engine::AddSystem(std::unique_ptr<EngineSystem> s) {
  systems_.push_back(std::move(s));
  sortedSystems_.clear();
}

std::vector<EngineSystem*> Engine::SortedSystems() const {
  if (sortedSystems_.size() != systems_.size()) {
    auto& v = const_cast<std::vector<EngineSystem*>&>(sortedSystems_);
    v.clear();
    for (auto& s : systems_) v.push_back(s.get());
    std::stable_sort(v.begin(), v.end(), [](auto* a, auto* b) { return a->Order() < b->Order(); });
  }
  return sortedSystems_;
}

// Objects ------------------------------------------------------------------------------------
GameObject* Engine::CreateObject(std::string name, Transform* parent) {
  auto owned = std::make_unique<GameObject>(*this, std::move(name));
  GameObject* go = owned.get();
  go->scene_ = parent ? parent->gameObject().scene() : scenes_->GetActiveScene();
  go->engineIndex_ = static_cast<int32_t>(objects_.size());
  objects_.push_back(std::move(owned));
  ++liveObjects_;
  if (parent) {
    go->transform_.parent_ = parent;
    parent->children_.push_back(&go->transform_);
    go->activeInHierarchy_ = parent->gameObject().activeInHierarchy();
  }
  return go;
}

void Engine::TakeMovedWatched(std::vector<Transform*>& out, int channel) {
  out.clear();
  out.swap(movedWatched_[channel]);
  size_t w = 0;
  for (Transform* t : out) {
    if (!t) continue;
    t->movedSlot_[channel] = -1;
    // Clean now: a watched transform that is dirty must be on the list, or a parent's next move
    // would stop its walk here without queueing it.
    (void)t->localToWorldMatrix();
    out[w++] = t;
  }
  out.resize(w);
}

void Engine::DropMovedWatched(Transform& t, int channel) {
  if (t.movedSlot_[channel] < 0) return;
  movedWatched_[channel][t.movedSlot_[channel]] = nullptr;
  t.movedSlot_[channel] = -1;
}

void Engine::Register(Component* c) {
  c->engineIndex_ = static_cast<int32_t>(components_.size());
  components_.push_back(c);
  ++componentEpoch_;
  c->serial_ = componentEpoch_;
  ++liveComponents_;
}

// ActiveOfType lists ---------------------------------------------------------------------------
void Engine::AdoptActiveList(std::type_index type, std::unique_ptr<detail::ActiveListBase> list) {
  // Filled once from what is active now, in creation order; from then on kept by List/Unlist.
  for (Component* c : components_) {
    std::ptrdiff_t offset = 0;
    if (c && c->listed_ && list->Offset(*c, offset)) list->Insert(*c, offset);
  }
  activeListOf_[type] = list.get();
  activeLists_.push_back(std::move(list));
}

std::vector<Engine::ActiveKind>& Engine::ActiveKindsOf(Component& c) {
  // Which lists a component belongs to depends only on its dynamic type: worked out (with a
  // dynamic_cast per list) the first time a type meets a list, then looked up. Entries are never
  // erased, so a reference to one stays good while a list is added (it only grows).
  ActiveKinds& kinds = activeKinds_[&typeid(c)];
  for (; kinds.checked < activeLists_.size(); ++kinds.checked) {
    std::ptrdiff_t offset = 0;
    if (activeLists_[kinds.checked]->Offset(c, offset)) kinds.lists.push_back({activeLists_[kinds.checked].get(), offset});
  }
  return kinds.lists;
}

void Engine::List(Component* c) {
  if (c->listed_ || c->destroying_ || tearingDown_) return;
  c->listed_ = true;
  if (activeLists_.empty()) return;
  // By index, and only the lists known now: a handler may ask for a new list (which takes the
  // component in itself) or switch the component off again.
  std::vector<ActiveKind>& kinds = ActiveKindsOf(*c);
  const size_t n = kinds.size();
  for (size_t i = 0; i < n && c->listed_; ++i) {
    const ActiveKind k = kinds[i];
    k.list->Insert(*c, k.offset);
  }
}

void Engine::Unlist(Component* c) {
  if (!c->listed_) return;
  c->listed_ = false;
  if (activeLists_.empty() || tearingDown_) return;
  std::vector<ActiveKind>& kinds = ActiveKindsOf(*c);
  const size_t n = kinds.size();
  for (size_t i = 0; i < n && !c->listed_; ++i) {
    const ActiveKind k = kinds[i];
    k.list->Erase(*c, k.offset);
  }
}

void Engine::Activate(Component* c) {
  if (c->destroying_) return;
  if (batchDepth_ > 0) {
    pendingAwake_.push_back(c);
    return;
  }
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (c->destroying_ || !c->gameObject().activeInHierarchy()) return;
  }
  if (c->enabled_ && !c->enabledCalled_) {
    c->enabledCalled_ = true;
    List(c);
    c->OnEnable();
  }
  if (!c->started_ && c->enabled_ && c->startSlot_ < 0) {  // once, however often it is enabled
    c->startSlot_ = static_cast<int32_t>(pendingStart_.size());
    pendingStart_.push_back(c);
  }
}

void Engine::Deactivate(Component* c) {
  if (c->enabledCalled_) {
    c->enabledCalled_ = false;
    Unlist(c);
    c->OnDisable();
  }
  routines_.StopAll(c);
}

void Engine::Batch(const std::function<void()>& build) {
  ++batchDepth_;
  try {
    build();
  } catch (...) {
    --batchDepth_;  // a builder that throws must not leave every later object asleep
    throw;
  }
  if (--batchDepth_ > 0) return;
  // Awake and OnEnable for everything built, in creation order. Refs are not needed:
  // nothing is freed before the end of the frame.
  for (size_t i = 0; i < pendingAwake_.size(); ++i) {
    Component* c = pendingAwake_[i];
    if (!c->destroying_ && c->gameObject().activeInHierarchy()) Activate(c);
  }
  pendingAwake_.clear();
}

void Engine::MarkDestroying(GameObject& go) {
  go.destroying_ = true;
  for (auto& c : go.components_) {
    c->destroying_ = true;
    Unlist(c.get());
  }
  for (Transform* t : go.transform_.children_) MarkDestroying(t->gameObject());
}

void Engine::Destroy(GameObject* go, float delay) {
  if (!go || go->destroying_) return;
  if (delay > 0) {
    delayed_.push_back({clock_.time + delay, go, nullptr});
    return;
  }
  MarkDestroying(*go);
  destroyQueue_.push_back(go);
}

void Engine::Destroy(Component* c, float delay) {
  if (!c || c->destroying_) return;
  if (delay > 0) {
    delayed_.push_back({clock_.time + delay, nullptr, c});
    return;
  }
  c->destroying_ = true;
  Unlist(c);
  destroyComponentQueue_.push_back(c);
}

void Engine::DestroyImmediate(GameObject* go) {
  if (!go) return;
  MarkDestroying(*go);
  FreeObject(go);
}

void Engine::FreeObject(GameObject* root) {
  // Collect the tree in pre-order; callbacks run on every object before anything is freed.
  std::vector<GameObject*> tree;
  root->ForEachInTree(true, [&](const GameObject& g) {
    tree.push_back(const_cast<GameObject*>(&g));
    return true;
  });
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i) Deactivate(g->components_[i].get());
  for (GameObject* g : tree)
    for (size_t i = 0; i < g->components_.size(); ++i)
      if (g->components_[i]->awoken_) g->components_[i]->OnDestroy();
  for (GameObject* g : tree)
    for (EngineSystem* s : SortedSystems()) s->OnObjectDestroyed(*g);
  if (Transform* p = root->transform_.parent_) p->RemoveChild(&root->transform_);
  root->transform_.parent_ = nullptr;
  for (auto it = tree.rbegin(); it != tree.rend(); ++it) {
    GameObject* g = *it;
    for (auto& c : g->components_) {
      Forget(c.get());
      graveyard_.push_back(std::move(c));
    }
    g->components_.clear();
    g->transform_.children_.clear();
    g->transform_.parent_ = nullptr;
    int32_t idx = g->engineIndex_;
    --liveObjects_;
    ++holes_;
    objects_[idx].reset();
  }
}

void Engine::Forget(Component* c) {
  Unlist(c);  // already done by its OnDisable or its Destroy; a freed component must never stay listed
  c->destroying_ = true;
  c->MarkDead();
  components_[c->engineIndex_] = nullptr;
  --liveComponents_;
  ++holes_;
  // Its slot is emptied rather than erased: freeing thousands of objects that never ran a
  // frame (a level unloaded right after it loaded) stays linear.
  if (!c->started_ && c->startSlot_ >= 0 && static_cast<size_t>(c->startSlot_) < pendingStart_.size() &&
      pendingStart_[static_cast<size_t>(c->startSlot_)] == c)
    pendingStart_[static_cast<size_t>(c->startSlot_)] = nullptr;
  if (batchDepth_ > 0) std::erase(pendingAwake_, c);
}

void Engine::Sweep() {
  sweeping_ = true;
  if (!delayed_.empty()) {
    std::vector<Delayed> due;
    std::erase_if(delayed_, [&](Delayed& d) {
      if (d.at > clock_.time + 1e-9) return false;
      due.push_back(std::move(d));
      return true;
    });
    for (auto& d : due) {
      if (d.go) Destroy(d.go.Get());
      if (d.comp) Destroy(d.comp.Get());
    }
  }
  // Callbacks may queue more destruction: loop until both queues are empty.
  while (!destroyQueue_.empty() || !destroyComponentQueue_.empty()) {
    auto comps = std::move(destroyComponentQueue_);
    destroyComponentQueue_.clear();
    for (auto& r : comps) {
      Component* c = r.Get();
      if (!c) continue;
      Deactivate(c);
      if (c->awoken_) c->OnDestroy();
      GameObject& g = c->gameObject();
      Forget(c);
      auto it = std::find_if(g.components_.begin(), g.components_.end(), [c](auto& u) { return u.get() == c; });
      if (it != g.components_.end()) {
        graveyard_.push_back(std::move(*it));
        g.components_.erase(it);
      }
    }
    auto objs = std::move(destroyQueue_);
    destroyQueue_.clear();
    for (auto& r : objs)
      if (GameObject* g = r.Get()) FreeObject(g);
  }
  // Squeeze out the holes once they are a good share of the lists.
  if (holes_ > 256 && holes_ * 2 > objects_.size()) {
    size_t w = 0;
    for (size_t i = 0; i < objects_.size(); ++i)
      if (objects_[i]) {
        objects_[i]->engineIndex_ = static_cast<int32_t>(w);
        objects_[w++] = std::move(objects_[i]);
      }
    objects_.resize(w);
    w = 0;
    for (size_t i = 0; i < components_.size(); ++i)
      if (Component* c = components_[i]) {
        c->engineIndex_ = static_cast<int32_t>(w);
        components_[w++] = c;
      }
    components_.resize(w);
    holes_ = 0;
  }
  sweeping_ = false;
}

// Prefabs ------------------------------------------------------------------------------------
void Engine::RegisterPrefab(const std::string& name, PrefabFactory f) {
  for (auto& [n, fn] : prefabs_)
    if (n == name) {
      fn = std::move(f);
      return;
    }
  prefabs_.emplace_back(name, std::move(f));
}

bool Engine::HasPrefab(const std::string& name) const {
  return std::any_of(prefabs_.begin(), prefabs_.end(), [&](auto& p) { return p.first == name; });
}

GameObject* Engine::Instantiate(const std::string& prefab, Transform* parent) {
  return Instantiate(prefab, nlohmann::json::object(), parent);
}

GameObject* Engine::Instantiate(const std::string& prefab, const nlohmann::json& params, Transform* parent) {
  auto it = std::find_if(prefabs_.begin(), prefabs_.end(), [&](auto& p) { return p.first == prefab; });
  if (it == prefabs_.end()) {
    Log::Error("Instantiate: no prefab named '", prefab, "'");
    return nullptr;
  }
  GameObject* out = nullptr;
  PrefabFactory f = it->second;  // a factory may register prefabs
  Batch([&] { out = f(parent, params); });
  return out;
}

GameObject* Engine::Instantiate(const std::string& prefab, const Vec3& pos, const Quat& rot, Transform* parent) {
  GameObject* out = nullptr;
  Batch([&] {
    out = Instantiate(prefab, parent);
    if (out) out->transform().SetPositionAndRotation(pos, rot);
  });
  return out;
}

GameObject* Engine::CloneTree(const GameObject& src, Transform* parent) {
  GameObject* dst = CreateObject(src.name(), parent);
  dst->tag_ = src.tag_;
  dst->layer_ = src.layer_;
  dst->transform_.localPos_ = src.transform_.localPos_;
  dst->transform_.localRot_ = src.transform_.localRot_;
  dst->transform_.localScale_ = src.transform_.localScale_;
  dst->SetActive(src.activeSelf_);
  for (auto& c : src.components_) {
    if (c->IsDestroying()) continue;
    std::unique_ptr<Component> copy = c->Clone();
    if (!copy) {
      Log::Warn("Instantiate: a component of '", src.name(), "' (", typeid(*c).name(), ") cannot be copied");
      continue;
    }
    copy->owner_ = nullptr;
    copy->awoken_ = copy->started_ = copy->enabledCalled_ = copy->listed_ = false;
    copy->skipSteps_ = 0;
    copy->engineIndex_ = -1;
    copy->routineCount_ = 0;
    copy->destroying_ = false;
    dst->Attach(std::move(copy));
  }
  for (Transform* t : src.transform_.children_)
    if (!t->gameObject().IsDestroying()) CloneTree(t->gameObject(), &dst->transform_);
  return dst;
}

GameObject* Engine::Instantiate(const GameObject& original, Transform* parent) {
  GameObject* out = nullptr;
  Batch([&] {
    out = CloneTree(original, parent);
    out->setName(original.name() + "(Clone)");
  });
  return out;
}

GameObject* Engine::Instantiate(const GameObject& original, const Vec3& pos, const Quat& rot, Transform* parent) {
  GameObject* out = nullptr;
  Batch([&] {
    out = Instantiate(original, parent);
    out->transform().SetPositionAndRotation(pos, rot);
  });
  return out;
}

// Lookups ------------------------------------------------------------------------------------
std::vector<GameObject*> Engine::AllObjects() const {
  std::vector<GameObject*> out;
  out.reserve(liveObjects_);
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

GameObject* Engine::Find(std::string_view name) const {
  size_t slash = name.find('/');
  if (slash != std::string_view::npos) {
    std::string_view rootName = name.substr(0, slash);
    for (auto& o : objects_)
      if (o && !o->destroying_ && !o->transform_.parent_ && o->name() == rootName)
        if (Transform* t = o->transform_.Find(name.substr(slash + 1))) return &t->gameObject();
    return nullptr;
  }
  for (auto& o : objects_)
    if (o && !o->destroying_ && o->activeInHierarchy_ && o->name() == name) return o.get();
  return nullptr;
}

GameObject* Engine::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && !o->destroying_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> Engine::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->destroying_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

// The frame ----------------------------------------------------------------------------------
template <typename F>
void Engine::RunStep(int step, uint8_t skipBit, F&& call) {
  // Components that reached the base version of this step are dropped for good, and dead
  // ones (still in the graveyard, so never freed memory) are dropped too. Components added
  // meanwhile are appended past `n` and wait for the next frame.
  std::vector<Component*>& list = stepLists_[step];
  const size_t n = list.size();
  size_t w = 0;
  for (size_t i = 0; i < n; ++i) {
    Component* c = list[i];
    if (c->destroying_ && !c->LifeToken()->alive) continue;
    if (c->skipSteps_ & skipBit) continue;
    list[w++] = c;
    if (c->started_ && c->enabled_ && !c->destroying_ && c->owner_->activeInHierarchy_) call(c);
  }
  if (w < n) list.erase(list.begin() + static_cast<std::ptrdiff_t>(w), list.begin() + static_cast<std::ptrdiff_t>(n));
}

void Engine::DropDeadFromStepLists() {
  if (graveyard_.empty()) return;
  for (auto& list : stepLists_)
    std::erase_if(list, [](Component* c) { return c->destroying_ && !c->LifeToken()->alive; });
  graveyard_.clear();
}

void Engine::RunFixedStep() {
  clock_.inFixedStep = true;
  clock_.fixedTime += clock_.fixedDeltaTime;
  float frameDelta = clock_.deltaTime;
  clock_.deltaTime = clock_.fixedDeltaTime;
  RunStep(kFixedList, Component::kSkipFixed, [](Component* c) { c->FixedUpdate(); });
  for (EngineSystem* s : SortedSystems()) s->FixedStep();
  routines_.RunFixedStep();
  clock_.deltaTime = frameDelta;
  clock_.inFixedStep = false;
}

void Engine::JoinStepLists(Component* c) {
  // A component joins the step lists once it has started: until then no step would call it, and
  // the interface alone holds a thousand components that never start (closed panels, hidden
  // cards). Each list keeps creation order (engineIndex_ grows with it, and a squeeze keeps the
  // order), so the calls come in the order they always had.
  for (auto& list : stepLists_) {
    if (list.empty() || list.back()->engineIndex_ < c->engineIndex_) {
      list.push_back(c);
      continue;
    }
    auto at = std::lower_bound(list.begin(), list.end(), c, [](const Component* a, const Component* b) {
      return a->engineIndex_ < b->engineIndex_;
    });
    list.insert(at, c);
  }
}

void Engine::RunStarts() {
  if (pendingStart_.empty()) return;
  // Entries of components freed since the last frame's end carry stale positions: out first.
  if (!graveyard_.empty())
    for (auto& list : stepLists_)
      std::erase_if(list, [](Component* c) { return c->destroying_ && !c->LifeToken()->alive; });
  auto batch = std::move(pendingStart_);
  pendingStart_.clear();
  for (Component* c : batch) {
    if (!c) continue;  // freed before its first frame
    c->startSlot_ = -1;
    if (c->started_ || !c->isActiveAndEnabled()) continue;
    c->started_ = true;
    JoinStepLists(c);
    c->Start();
  }
}

void Engine::Step(float realDt) {
  if (realDt < 0) realDt = 0;
  ++clock_.frameCount;
  clock_.unscaledDeltaTime = realDt;
  clock_.unscaledTime += realDt;
  float dt = std::min(realDt, clock_.maximumDeltaTime) * clock_.timeScale;
  clock_.deltaTime = dt;
  clock_.time += dt;

  for (EngineSystem* s : SortedSystems()) s->BeginFrame();

  accumulator_ += dt;
  const double fixed = clock_.fixedDeltaTime;
  while (fixed > 0 && accumulator_ + 1e-7 >= fixed) {
    accumulator_ -= fixed;
    RunFixedStep();
  }

  RunStarts();
  RunStep(kUpdateList, Component::kSkipUpdate, [](Component* c) { c->Update(); });
  routines_.RunUpdate();
  for (EngineSystem* s : SortedSystems()) s->Update();

  RunStep(kLateList, Component::kSkipLate, [](Component* c) { c->LateUpdate(); });
  for (EngineSystem* s : SortedSystems()) s->LateUpdate();

  for (EngineSystem* s : SortedSystems()) s->Render();
  routines_.RunEndOfFrame();
  for (EngineSystem* s : SortedSystems()) s->EndOfFrame();

  Sweep();
  scenes_->ProcessPending();
  Sweep();
  DropDeadFromStepLists();
}

void Engine::StepFrames(int n, float dt) {
  if (dt <= 0) dt = 1.f / static_cast<float>(clock_.targetFrameRate > 0 ? clock_.targetFrameRate : 60);
  for (int i = 0; i < n && !quitRequested_; ++i) Step(dt);
}

void Engine::StepSeconds(float seconds, float dt) {
  if (dt <= 0) dt = 1.f / static_cast<float>(clock_.targetFrameRate > 0 ? clock_.targetFrameRate : 60);
  double end = clock_.unscaledTime + seconds - 1e-6;
  while (clock_.unscaledTime < end && !quitRequested_) Step(dt);
}

void Engine::Pause(bool paused) {
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationPause(paused);
  applicationPaused(paused);
}

void Engine::Quit() {
  quitRequested_ = true;
  if (quitSent_) return;
  quitSent_ = true;
  for (size_t i = 0; i < components_.size(); ++i)
    if (Component* c = components_[i]; c && c->isActiveAndEnabled()) c->OnApplicationQuit();
  applicationQuitting();
}

// Time and randomness of the current engine ---------------------------------------------------
namespace Time {
float time() {
  auto& c = Engine::Current().clock();
  return static_cast<float>(c.inFixedStep ? c.fixedTime : c.time);
}
float unscaledTime() { return static_cast<float>(Engine::Current().clock().unscaledTime); }
float deltaTime() { return Engine::Current().clock().deltaTime; }
float unscaledDeltaTime() { return Engine::Current().clock().unscaledDeltaTime; }
float fixedDeltaTime() { return Engine::Current().clock().fixedDeltaTime; }
float fixedTime() { return static_cast<float>(Engine::Current().clock().fixedTime); }
float timeScale() { return Engine::Current().clock().timeScale; }
void setTimeScale(float s) { Engine::Current().clock().timeScale = std::max(0.f, s); }
int targetFrameRate() { return Engine::Current().clock().targetFrameRate; }
void setTargetFrameRate(int fps) { Engine::Current().clock().targetFrameRate = fps; }
uint64_t frameCount() { return Engine::Current().clock().frameCount; }
float realtimeSinceStartup() { return unscaledTime(); }
}  // namespace Time

namespace Random {
Rng& Get() { return Engine::Current().rng(); }
}  // namespace Random

Vec3 Rng::InsideUnitSphere() {
  for (;;) {
    Vec3 v(Range(-1.f, 1.f), Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(v, v) <= 1.f) return v;
  }
}
Vec2 Rng::InsideUnitCircle() {
  for (;;) {
    Vec2 v(Range(-1.f, 1.f), Range(-1.f, 1.f));
    if (glm::dot(v, v) <= 1.f) return v;
  }
}
Vec3 Rng::OnUnitSphere() {
  for (;;) {
    Vec3 v = InsideUnitSphere();
    float l = glm::length(v);
    if (l > 1e-3f) return v / l;
  }
}

}  // namespace junk
