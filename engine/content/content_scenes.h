// Content scenes: level files under <content>/scenes/ that list prefab instances, and the
// scene list file. Loading a scene by name with no code builder reads <name>.json.
#pragma once
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "engine/core/engine.h"
#include "engine/core/scene.h"

namespace junk {

namespace ContentScenes {

/// Bounds that keep a hostile or broken file from exhausting the game.
struct Limits {
  int maxChildDepth = 32;        // nesting of "children"
  int maxIncludeDepth = 8;       // nesting of "include"
  size_t maxObjects = 100000;    // objects made by one load, copies and includes counted
  size_t maxGridCopies = 10000;  // copies made by one "grid"
  size_t maxFileBytes = 16u << 20;
  size_t maxListedScenes = 1000;
  size_t maxSkippedEntries = 10000;  // bad entries met by one load, each grid copy's visit counted
  size_t maxLinks = 100000;          // references queued by one load's factories
  size_t maxBuiltObjects = 100000;   // objects one load makes, every part a prefab builds counted
};

/// What one Build made, and the messages of the entries it skipped.
struct BuildReport {
  size_t objects = 0;
  std::vector<std::string> errors;  // each already logged
};

/// What a built content scene lacks to be played (named for the message), empty when it is usable.
using SceneCheck = std::function<std::string(Scene& scene)>;

/// Makes scenes without a registered builder load from <contentDir>/scenes/<name>.json.
/// A missing or unreadable file, invalid JSON or a document without an "objects" array
/// fails the load (AsyncOperation::failed) with one error line naming the file. When `check`
/// finds the built scene unusable, the line "<file>: <what it lacks>" is logged and the scene
/// is emptied before anything in it has woken: it is announced loaded, with nothing in it.
/// Either way LoadFailure() tells why.
/// Warning: the builder keeps a reference to `engine`; install it on the engine that owns it.
void Install(Engine& engine, const std::string& contentDir, Limits limits = {}, SceneCheck check = {});

/// Why the latest load of the content scene `sceneName` failed or was emptied
/// ("<file>: <reason>"); empty when it loaded, or when no load was asked of the content files.
std::string LoadFailure(Engine& engine, const std::string& sceneName);

/// The file a content scene is read from.
std::string ScenePath(const std::string& contentDir, const std::string& sceneName);

/// Reads and checks a scene file; nullopt with `error` set ("<file>: ...") when unusable.
std::optional<nlohmann::json> ReadSceneFile(const std::string& path, std::string* error, const Limits& limits = {});
/// Checks the text of a scene file named `fileName` as ReadSceneFile does once it has the bytes
/// (size, JSON, the "objects" array); nullopt with `error` set ("<file>: ...") when unusable.
std::optional<nlohmann::json> ParseSceneText(std::string_view text, const std::string& fileName, std::string* error,
                                             const Limits& limits = {});

/// Builds the objects of a scene document in the active scene (under `parent` if given).
/// Bad entries are skipped with a logged message naming the file and the entry.
BuildReport Build(Engine& engine, const nlohmann::json& document, const std::string& fileName,
                  const std::string& contentDir, Transform* parent = nullptr, const Limits& limits = {});

/// What a factory does with the object a reference names. Returns why the object does not fit
/// (empty when it does); the reason is reported with the entry and the field stays unset.
using Resolver = std::function<std::string(GameObject& target)>;

/// For prefab factories, while a scene file is built: when `params[key]` is a reference
/// ({"ref": "Name/Child"}, see content_scenes.cpp), `resolve` runs with the object it names
/// once the whole file has been built, so the object may come later in the file. Keep weak
/// handles (Ref) in the resolver. Returns true when the key holds a reference (queued);
/// false when the key is absent, or holds something else (reported), or no file is being
/// built (reported: references are a scene file's).
bool Link(const nlohmann::json& params, std::string_view key, Resolver resolve);

/// For prefab factories, while a scene file is built: refuses the entry being built because of
/// `why` (a parameter past its bound: "fragSize 0.01 makes 96 000 plates, more than the 4 000 a
/// junk car may have"). Refuse before making anything, then return null. The scene reports
///   <file>: objects[6]: prefab "JunkCar" ("Car_1") refused: <why>
/// and goes on with the next entry. Outside a scene build the reason is logged as an error.
void Refuse(std::string why);

/// Link() into a component field: the named object's own T goes into `field` of `owner`.
/// `what` names T in the message when the object has none ("VirtualCamera").
template <typename T, typename Owner>
bool LinkComponent(const nlohmann::json& params, std::string_view key, Owner& owner, Ref<T>& field,
                   const char* what) {
  Ref<Owner> alive = &owner;
  Ref<T>* slot = &field;
  return Link(params, key, [alive, slot, what](GameObject& target) -> std::string {
    if (!alive) return "";
    T* c = target.GetComponent<T>();
    if (!c) return std::string("names an object without a ") + what;
    *slot = c;
    return "";
  });
}

/// Link() into a GameObject field of `owner`.
template <typename Owner>
bool LinkObject(const nlohmann::json& params, std::string_view key, Owner& owner, Ref<GameObject>& field) {
  Ref<Owner> alive = &owner;
  Ref<GameObject>* slot = &field;
  return Link(params, key, [alive, slot](GameObject& target) -> std::string {
    if (alive) *slot = &target;
    return "";
  });
}

/// Reads a scene list file (a JSON array of scene names). Bad entries are skipped with a
/// message; nullopt when the file is missing, invalid or names no scene, with the reason
/// ("<file>: ...") in `error` when given, else logged.
std::optional<std::vector<std::string>> ReadSceneList(const std::string& path, const Limits& limits = {},
                                                      std::string* error = nullptr);
/// The names of a scene list text from the file `fileName`, checked and reported as ReadSceneList does.
std::optional<std::vector<std::string>> ParseSceneList(std::string_view text, const std::string& fileName,
                                                       const Limits& limits = {}, std::string* error = nullptr);

/// Sets the engine's scene list from <contentDir>/scenes/list.json. On failure the list
/// is left as it was and false is returned (the reason in `error` when given, else logged).
bool LoadSceneList(Engine& engine, const std::string& contentDir, const Limits& limits = {},
                   std::string* error = nullptr);

}  // namespace ContentScenes

}  // namespace junk
