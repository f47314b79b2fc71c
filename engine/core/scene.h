// Scenes: the scene list, additive loading by name or list index, unloading and the
// scene-loaded notification. A scene's contents come from a builder registered for its
// name (content scenes register JSON-backed builders).
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/event.h"

namespace junk {

class Engine;
class GameObject;

enum class LoadSceneMode { Single, Additive };

class Scene {
 public:
  Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}
  const std::string& name() const { return name_; }
  /// Index in the scene list, -1 for a scene made at run time.
  int buildIndex() const { return buildIndex_; }
  bool isLoaded() const { return loaded_; }
  /// Root objects in creation order (objects being destroyed excluded).
  std::vector<GameObject*> GetRootGameObjects() const;

 private:
  friend class SceneManager;
  friend class Engine;
  std::string name_;
  int buildIndex_;
  bool loaded_ = false;
  bool unloading_ = false;
  Engine* engine_ = nullptr;
};

/// The progress of a load or unload. Completes on a later frame than the request.
struct AsyncOperation {
  bool isDone = false;
  bool failed = false;
  Scene* scene = nullptr;  // the scene loaded or unloaded (null once an unloaded scene is gone)
  Event<AsyncOperation&> completed;
  float progress() const { return isDone ? 1.f : 0.f; }
};
using AsyncHandle = std::shared_ptr<AsyncOperation>;

/// Builds a scene's objects; the scene is the active one while it runs.
using SceneBuilder = std::function<void(Scene&)>;

class SceneManager {
 public:
  explicit SceneManager(Engine& e);
  ~SceneManager();

  /// The scene list ("build settings"): index i is the scene named names[i].
  void SetSceneList(std::vector<std::string> names);
  const std::vector<std::string>& sceneList() const { return list_; }
  int sceneCountInList() const { return static_cast<int>(list_.size()); }
  int IndexOf(const std::string& name) const;
  void RegisterBuilder(const std::string& name, SceneBuilder b);
  /// Called for names without a registered builder (for example to read a content file).
  void SetFallbackBuilder(std::function<SceneBuilder(const std::string& name)> f) { fallback_ = std::move(f); }

  /// Starts loading; the scene is built at the end of the next frame and announced then.
  /// Returns null (with an error line) for a name not in the list.
  AsyncHandle LoadSceneAsync(const std::string& name, LoadSceneMode mode = LoadSceneMode::Additive);
  AsyncHandle LoadSceneAsync(int index, LoadSceneMode mode = LoadSceneMode::Additive);
  /// Builds the scene now (start-up and tests). Null if it cannot be loaded.
  Scene* LoadScene(const std::string& name, LoadSceneMode mode = LoadSceneMode::Single);
  /// Destroys the scene's objects at the end of the next frame.
  AsyncHandle UnloadSceneAsync(Scene* scene);
  AsyncHandle UnloadSceneAsync(const std::string& name);

  int sceneCount() const { return static_cast<int>(scenes_.size()); }
  Scene* GetSceneAt(int i) const;
  Scene* GetSceneByName(const std::string& name) const;
  Scene* GetSceneByBuildIndex(int index) const;
  Scene* GetActiveScene() const { return active_; }
  void SetActiveScene(Scene* s);
  /// A scene made at run time, outside the list (tests, the untitled start scene).
  Scene* CreateScene(const std::string& name);

  Event<Scene&, LoadSceneMode> sceneLoaded;
  Event<Scene&> sceneUnloaded;

  /// Finishes the requests of earlier frames. Called by the engine at the end of a frame.
  void ProcessPending();

 private:
  struct Request {
    bool unload;
    std::string name;
    int index;
    LoadSceneMode mode;
    Scene* target;
    AsyncHandle handle;
    uint64_t frame;
  };
  Scene* Build(const std::string& name, int index, LoadSceneMode mode);
  void Unload(Scene* s, bool pickActive = true);
  SceneBuilder BuilderFor(const std::string& name);

  Engine& engine_;
  std::vector<std::string> list_;
  std::vector<std::pair<std::string, SceneBuilder>> builders_;
  std::function<SceneBuilder(const std::string&)> fallback_;
  std::vector<std::unique_ptr<Scene>> scenes_;     // loaded, in load order
  std::vector<std::unique_ptr<Scene>> graveyard_;  // unloaded
  Scene* active_ = nullptr;
  std::vector<Request> pending_;
};

}  // namespace junk
