/*
 * Keeps the engine's list of scenes and loads and unloads them. Immediate loads go straight to
 * Build; asynchronous requests are queued with the current frame number, and ProcessPending
 * carries them out in a later frame through the same Build and through Unload. Both update active_
 * and raise the matching event. Unloaded scenes move to a graveyard instead of being freed at
 * once.
 */
#include "engine/core/scene.h"

#include <algorithm>

#include "engine/core/engine.h"
#include "engine/core/log.h"

namespace junk {

std::vector<GameObject*> Scene::GetRootGameObjects() const {
  std::vector<GameObject*> out;
  if (!engine_) return out;
  for (GameObject* g : engine_->AllObjects())
    if (g->scene() == this && !g->transform().parent() && !g->IsDestroying()) out.push_back(g);
  return out;
}

SceneManager::SceneManager(Engine& e) : engine_(e) { active_ = CreateScene("Untitled"); }

SceneManager::~SceneManager() = default;

void SceneManager::SetSceneList(std::vector<std::string> names) { list_ = std::move(names); }

int SceneManager::IndexOf(const std::string& name) const {
  auto it = std::find(list_.begin(), list_.end(), name);
  return it == list_.end() ? -1 : static_cast<int>(it - list_.begin());
}

void SceneManager::RegisterBuilder(const std::string& name, SceneBuilder b) {
  // Registering a name again replaces its builder, so names stay unique.
  for (auto& [n, fn] : builders_)
    if (n == name) {
      fn = std::move(b);
      return;
    }
  builders_.emplace_back(name, std::move(b));
}

SceneBuilder SceneManager::BuilderFor(const std::string& name) {
  for (auto& [n, fn] : builders_)
    if (n == name) return fn;
  // A registered builder wins; the fallback is asked again on each lookup, as its result is not
  // stored.
  if (fallback_) return fallback_(name);
  return {};
}

// The scene counts as loaded at once, but it is not made active here and no loaded event is
// raised.
Scene* SceneManager::CreateScene(const std::string& name) {
  auto s = std::make_unique<Scene>(name, -1);
  s->engine_ = &engine_;
  s->loaded_ = true;
  scenes_.push_back(std::move(s));
  return scenes_.back().get();
}

AsyncHandle SceneManager::LoadSceneAsync(const std::string& name, LoadSceneMode mode) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("scene '", name, "' is not in the scene list");
    return nullptr;
  }
  auto h = std::make_shared<AsyncOperation>();
  // A request made in frame 7 is carried out by ProcessPending in frame 8 or later.
  pending_.push_back({false, name, index, mode, nullptr, h, engine_.clock().frameCount});
  return h;
}

AsyncHandle SceneManager::LoadSceneAsync(int index, LoadSceneMode mode) {
  if (index < 0 || index >= sceneCountInList()) {
    Log::Error("scene index ", index, " is outside the scene list (", sceneCountInList(), " scenes)");
    return nullptr;
  }
  return LoadSceneAsync(list_[index], mode);
}

Scene* SceneManager::LoadScene(const std::string& name, LoadSceneMode mode) {
  int index = IndexOf(name);
  if (index < 0) {
    Log::Error("scene '", name, "' is not in the scene list");
    return nullptr;
  }
  return Build(name, index, mode);
}

AsyncHandle SceneManager::UnloadSceneAsync(Scene* scene) {
  if (!scene || !scene->loaded_ || scene->unloading_) return nullptr;
  // Set at once so that a second request for the same scene returns null; the scene stays loaded
  // until the request is processed.
  scene->unloading_ = true;
  auto h = std::make_shared<AsyncOperation>();
  h->scene = scene;
  pending_.push_back({true, scene->name(), scene->buildIndex(), LoadSceneMode::Additive, scene, h,
                      engine_.clock().frameCount});
  return h;
}

AsyncHandle SceneManager::UnloadSceneAsync(const std::string& name) { return UnloadSceneAsync(GetSceneByName(name)); }

Scene* SceneManager::GetSceneAt(int i) const {
  if (i < 0 || i >= sceneCount()) return nullptr;
  return scenes_[i].get();
}

// Passes over a scene whose builder is still running, since loaded_ is set afterwards.
Scene* SceneManager::GetSceneByName(const std::string& name) const {
  for (auto& s : scenes_)
    if (s->name() == name && s->loaded_) return s.get();
  return nullptr;
}

Scene* SceneManager::GetSceneByBuildIndex(int index) const {
  for (auto& s : scenes_)
    if (s->buildIndex() == index && s->loaded_) return s.get();
  return nullptr;
}

void SceneManager::SetActiveScene(Scene* s) {
  if (s && s->loaded_) active_ = s;
}

Scene* SceneManager::Build(const std::string& name, int index, LoadSceneMode mode) {
  // Looked up before anything is unloaded, so missing content leaves the present scenes in place.
  SceneBuilder builder = BuilderFor(name);
  if (!builder) {
    Log::Error("scene '", name, "' has no content");
    return nullptr;
  }
  if (mode == LoadSceneMode::Single) {
    // Unload erases from scenes_, so the loop walks a copy of the pointers. No replacement active
    // scene is picked, as the new one takes over below.
    std::vector<Scene*> old;
    for (auto& s : scenes_) old.push_back(s.get());
    for (Scene* s : old) Unload(s, false);
  }
  auto owned = std::make_unique<Scene>(name, index);
  Scene* scene = owned.get();
  scene->engine_ = &engine_;
  scenes_.push_back(std::move(owned));
  Scene* previousActive = active_;
  active_ = scene;
  engine_.Batch([&] { builder(*scene); });
  scene->loaded_ = true;
  // An additive load gives the active role back before the event, so listeners already see the
  // restored scene.
  if (mode == LoadSceneMode::Additive && previousActive && previousActive->loaded_) active_ = previousActive;
  sceneLoaded(*scene, mode);
  return scene;
}

void SceneManager::Unload(Scene* s, bool pickActive) {
  for (GameObject* g : s->GetRootGameObjects()) {
    engine_.DestroyImmediate(g);
  }
  s->loaded_ = false;
  sceneUnloaded(*s);
  if (active_ == s) active_ = nullptr;
  auto it = std::find_if(scenes_.begin(), scenes_.end(), [s](auto& u) { return u.get() == s; });
  if (it != scenes_.end()) {
    graveyard_.push_back(std::move(*it));  // kept so that Scene pointers held elsewhere stay readable
    scenes_.erase(it);
  }
  if (!active_ && pickActive) {
    // The earliest loaded scene left becomes active; with none left, an empty untitled one is
    // made.
    for (auto& sc : scenes_)
      if (sc->loaded_) {
        active_ = sc.get();
        break;
      }
    if (!active_) active_ = CreateScene("Untitled");
  }
}

void SceneManager::ProcessPending() {
  if (pending_.empty()) return;
  const uint64_t frame = engine_.clock().frameCount;
  // Due requests are moved out first, so builders and listeners can queue new ones without
  // disturbing the loop below.
  std::vector<Request> due;
  std::erase_if(pending_, [&](Request& r) {
    if (r.frame >= frame) return false;
    due.push_back(std::move(r));
    return true;
  });
  for (Request& r : due) {
    if (r.unload) {
      Unload(r.target);
      r.handle->scene = nullptr;
    } else {
      r.handle->scene = Build(r.name, r.index, r.mode);
      r.handle->failed = r.handle->scene == nullptr;
    }
    // Set before the event, so listeners find the handle's scene, failed and isDone values final.
    r.handle->isDone = true;
    r.handle->completed(*r.handle);
  }
}

}  // namespace junk
