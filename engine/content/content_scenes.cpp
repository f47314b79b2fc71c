// The content scene reader.
//
// A scene file is a JSON object with an "objects" array; each entry is one object:
//
//   {"objects": [
//     {"prefab": "Frag",               prefab registered on the engine (or "include", or neither)
//      "name": "Frag_12",              overrides the name the prefab gave
//      "position": [x, y, z],          local, relative to the parent entry
//      "rotation": [ex, ey, ez],       local Euler degrees (yaw Y * pitch X * roll Z)
//      "scale": [sx, sy, sz] or s,
//      "active": true,
//      "tag": "GroundFrag",
//      "layer": "StoneFrag" or 6,      a layer name or a number 0..31 (this object only)
//      "params": {...},                handed to the prefab factory as they are
//      "children": [ ...entries... ],  built under this object after it
//      "grid": {"count": [nx, ny, nz] or n, "step": [dx, dy, dz]}   repeats the entry
//     },
//     {"include": "Props/Fence", "position": [0, 0, 5]},
//     {"name": "Group", "children": [...]}
//   ]}
//
// - Fields that are absent keep what the prefab built (a prefab may scale its own root).
// - "include" names another file under scenes/ (without ".json"); its objects become
//   children of an object named after the entry ("name", else the included name).
// - An entry with neither "prefab" nor "include" is an empty object (a group).
// - A "grid" makes nx*ny*nz copies at position + (i*dx, j*dy, k*dz), named "<name> (n)".
//   Copies are identical otherwise, so it is no use for objects that need distinct ids.
// - A param may refer to another object of the scene: {"ref": "Truck/CarShowShot"}. The
//   factory asks for it with ContentScenes::Link (or LinkComponent / LinkObject), and the
//   reference is resolved once the whole file has been built, so it may name an object that
//   comes later in the file. The path's first part names a top-level object of the file the
//   entry is written in (the first one of that name, in file order); each further part names
//   a child of the part before it (children of the same name: the first). A path starting
//   with "/" starts at the top of the scene being loaded instead, so an included file can
//   refer out of itself; without it, an included file's references stay inside it, and each
//   time it is included they name that copy's own objects. Grid copies are named "<name> (n)".
//   A reference that names nothing, or an object without what the factory wants, is a bad
//   entry: it is reported once, the field stays unset, and the rest of the scene loads:
//     <file>: objects[2].params.virtualCamera: reference "Shot" names no object of the scene
// - Keys starting with "_" are comments. Any other unknown key is an error, so a misspelled
//   "postion" cannot silently put an object at the origin.
//
// Errors: a file that is missing, not JSON, or has no "objects" array fails the whole load.
// A bad entry is skipped (with its children) and reported as
//   <file>: objects[3].children[0]: unknown prefab "Fragg"
// and the rest of the file still loads. Nesting, includes, grid copies, the entries built and
// the objects their prefabs make are bounded (see Limits), so no file can hang the game or
// exhaust its memory; a prefab bounds its own parameters (a junk car of a million plates) and
// refuses an entry past them (ContentScenes::Refuse), reported like a bad entry. Each entry is
// read and each included file parsed once per load, and a bad entry is reported once, however
// often grid copies and includes meet it.
#include "engine/content/content_scenes.h"

#include <cmath>
#include <deque>
#include <filesystem>
#include <memory>
#include <nlohmann/json.hpp>
#include <map>
#include <set>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "engine/core/log.h"
#include "engine/store/files.h"

namespace junk {

namespace ContentScenes {

namespace {

using nlohmann::json;

// A scene or include name: a relative path of plain names, never leaving scenes/.
bool IsSafeName(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.back() == '/') return false;
  // A NUL ("\u0000" in JSON) would cut the path short when the file is opened.
  if (name.find('\0') != std::string::npos) return false;
  for (auto& part : std::filesystem::path(name))
    if (part == ".." || part == "." || part.empty()) return false;
  return name.find('\\') == std::string::npos;
}

// One transform number. Out-of-range literals (1e999) parse as infinity and 1e300 would
// become one as a float; a transform must stay finite.
bool ReadCoordinate(const json& v, float* out) {
  if (!v.is_number()) return false;
  double d = v.get<double>();
  if (!std::isfinite(d) || std::fabs(d) > 1e9) return false;
  *out = static_cast<float>(d);
  return true;
}

bool ReadVec3(const json& v, Vec3* out) {
  if (!v.is_array() || v.size() != 3) return false;
  for (int i = 0; i < 3; ++i)
    if (!ReadCoordinate(v[i], &(*out)[i])) return false;
  return true;
}

// One entry, read and checked before anything is built, so a bad entry makes nothing.
struct Entry {
  std::string prefab, include, name, tag;
  bool hasName = false, hasTag = false;
  std::optional<Vec3> position, rotation, scale;
  std::optional<bool> active;
  std::optional<int> layer;
  const json* params = nullptr;
  const json* children = nullptr;
  const json* node = nullptr;  // the entry itself
  int gridCount[3] = {1, 1, 1};
  Vec3 gridStep{0, 0, 0};
  bool grid = false;
};

// What reading one entry gave. A grid repeats its children and a file may be included many
// times, so each entry of a document is read once per load and its outcome kept.
struct Parsed {
  Entry entry;
  std::string error;  // empty when the entry is usable
};

// The objects one document (the scene file, or one inclusion of a file) made at its top
// level: where its references start.
struct Scope {
  std::vector<GameObject*> tops;
  std::unordered_map<std::string, GameObject*> byName;  // filled at the first lookup
  bool indexed = false;
};

// A reference a factory asked for, resolved after the build.
struct Pending {
  const json* node;  // the entry, for reporting once
  std::string file, where, path;
  Scope* scope;
  Resolver resolve;
};

// The path of a reference value, or why the value is none.
bool ReadReference(const json& v, std::string* path, std::string* why) {
  *why = "must be a reference {\"ref\": \"name or path\"}";
  if (!v.is_object() || !v.contains("ref") || !v["ref"].is_string()) return false;
  for (auto& [key, value] : v.items())
    if (key != "ref" && (key.empty() || key[0] != '_')) return false;
  *path = v["ref"].get<std::string>();
  std::string_view rest(*path);
  if (!rest.empty() && rest.front() == '/') rest.remove_prefix(1);
  // No empty part: "", "/", "A//B" and "A/" name nothing.
  bool ok = !rest.empty() && rest.back() != '/' && rest.find("//") == std::string_view::npos &&
            rest.front() != '/';
  if (!ok) *why = "reference \"" + *path + "\" is not a name or a path of names";
  return ok;
}

class Builder;
// The build the factories running now belong to (a factory is called from inside one).
thread_local Builder* gBuilding = nullptr;

class Builder {
 public:
  Builder(Engine& e, std::string contentDir, const Limits& limits)
      : engine_(e), contentDir_(std::move(contentDir)), limits_(limits), objectsBefore_(e.ObjectCount()) {}

  void BuildList(const json& objects, const std::string& file, const std::string& where, Transform* parent,
                 int depth, Scope* scope, bool top) {
    for (size_t i = 0; i < objects.size() && !full_; ++i)
      BuildEntry(objects[i], file, where + "[" + std::to_string(i) + "]", parent, depth, scope, top);
  }

  Scope* NewScope() { return &scopes_.emplace_back(); }

  bool Link(const json& params, std::string_view key, Resolver resolve) {
    if (!current_.node) return false;
    auto it = params.find(key);
    if (it == params.end()) return false;
    const std::string where = current_.where + ".params." + std::string(key);
    std::string path, why;
    if (!ReadReference(*it, &path, &why)) {
      LinkErrorOnce(*current_.node, where, *current_.file, where, why);
      return false;
    }
    if (links_.size() >= limits_.maxLinks) {
      if (!linksFull_)
        Error(*current_.file, where,
              "more than " + std::to_string(limits_.maxLinks) + " references; the rest are left unset");
      linksFull_ = true;
      return false;
    }
    links_.push_back({current_.node, *current_.file, where, std::move(path), current_.scope, std::move(resolve)});
    return true;
  }

  // The factory running now turns its entry down; false when no entry is being built.
  bool Refuse(std::string why) {
    if (!current_.node) return false;
    if (current_.refused.empty()) current_.refused = std::move(why);
    return true;
  }

  // Runs the queued references against what the whole file made.
  void ResolveLinks(Scope* outer) {
    for (Pending& l : links_) {
      std::string_view path(l.path);
      Scope* scope = l.scope;
      if (path.front() == '/') {
        path.remove_prefix(1);
        scope = outer;
      }
      GameObject* target = Lookup(*scope, path);
      std::string why;
      if (!target) {
        why = "reference \"" + l.path + "\" names no object of the scene; left unset";
      } else {
        try {
          why = l.resolve(*target);
        } catch (const std::exception& ex) {
          why = std::string("failed: ") + ex.what();
        } catch (...) {
          why = "failed";
        }
        if (!why.empty()) why = "reference \"" + l.path + "\" " + why + "; left unset";
      }
      if (!why.empty()) LinkErrorOnce(*l.node, l.where, l.file, l.where, why);
    }
    links_.clear();
  }

  BuildReport report;
  std::vector<std::string> includeStack;

 private:
  // The entry whose factory runs now: what Link() reports against.
  struct Current {
    const json* node = nullptr;
    const std::string* file = nullptr;
    std::string where;
    Scope* scope = nullptr;
    std::string refused;  // why the factory turned the entry down (Refuse)
  };

  GameObject* Lookup(Scope& scope, std::string_view path) {
    if (!scope.indexed) {
      for (GameObject* go : scope.tops) scope.byName.try_emplace(go->name(), go);
      scope.indexed = true;
    }
    size_t slash = path.find('/');
    auto it = scope.byName.find(std::string(path.substr(0, slash)));
    if (it == scope.byName.end()) return nullptr;
    Transform* t = &it->second->transform();
    while (slash != std::string_view::npos) {
      path.remove_prefix(slash + 1);
      slash = path.find('/');
      auto [index, fresh] = children_.try_emplace(t);
      if (fresh)
        for (int i = 0; i < t->childCount(); ++i) {
          Transform* c = t->GetChild(i);
          index->second.try_emplace(c->gameObject().name(), c);
        }
      auto child = index->second.find(std::string(path.substr(0, slash)));
      if (child == index->second.end()) return nullptr;
      t = child->second;
    }
    return &t->gameObject();
  }

  void LinkErrorOnce(const json& node, std::string_view key, const std::string& file, const std::string& where,
                     const std::string& message) {
    if (reportedLinks_.emplace(&node, std::string(key)).second) Error(file, where, message);
  }

  void Error(const std::string& file, const std::string& where, const std::string& message) {
    std::string line = file + ": " + where + ": " + message;
    Log::Error(line);
    report.errors.push_back(std::move(line));
  }

  // A problem with the entry `node`: reported the first time it is met, so the copies of a grid
  // or the includes of one file do not repeat the same line.
  void ErrorOnce(const json& node, const std::string& file, const std::string& where, const std::string& message) {
    if (reported_.insert(&node).second) Error(file, where, message);
  }

  // A bad entry was met (again). Skipping costs nothing in objects, so a grid over a long list
  // of bad children is stopped by this count instead.
  void Skip(const json& node, const std::string& file, const std::string& where, const std::string& message) {
    ErrorOnce(node, file, where, message);
    if (++skipped_ <= limits_.maxSkippedEntries || full_) return;
    Error(file, where, "more than " + std::to_string(limits_.maxSkippedEntries) + " bad entries; the rest is skipped");
    full_ = true;
  }

  // Fills `e`; returns the reason the entry is unusable, empty when it is fine.
  std::string Parse(const json& j, Entry& e) {
    if (!j.is_object()) return "must be an object";
    static const std::set<std::string> known = {"prefab", "include", "name",     "position", "rotation", "scale",
                                                "active", "tag",     "layer",    "params",   "children", "grid"};
    for (auto& [key, value] : j.items())
      if (!key.empty() && key[0] != '_' && !known.count(key)) return "unknown key \"" + key + "\"";
    if (j.contains("prefab")) {
      if (!j["prefab"].is_string()) return "prefab must be a prefab name (a string)";
      e.prefab = j["prefab"].get<std::string>();
      if (!engine_.HasPrefab(e.prefab)) return "unknown prefab \"" + e.prefab + "\"";
    }
    if (j.contains("include")) {
      if (!e.prefab.empty()) return "an entry cannot have both \"prefab\" and \"include\"";
      if (!j["include"].is_string() || !IsSafeName(j["include"].get<std::string>()))
        return "include must name a scene file under scenes/ (a string)";
      e.include = j["include"].get<std::string>();
    }
    if (j.contains("name")) {
      if (!j["name"].is_string()) return "name must be a string";
      e.name = j["name"].get<std::string>();
      e.hasName = true;
    }
    Vec3 v;
    if (j.contains("position")) {
      if (!ReadVec3(j["position"], &v)) return "position must be 3 numbers";
      e.position = v;
    }
    if (j.contains("rotation")) {
      if (!ReadVec3(j["rotation"], &v)) return "rotation must be 3 numbers (Euler degrees)";
      e.rotation = v;
    }
    if (j.contains("scale")) {
      const json& s = j["scale"];
      float uniform = 1;
      if (ReadCoordinate(s, &uniform)) {
        e.scale = Vec3(uniform);
      } else if (ReadVec3(s, &v)) {
        e.scale = v;
      } else {
        return "scale must be a number or 3 numbers";
      }
    }
    if (j.contains("active")) {
      if (!j["active"].is_boolean()) return "active must be true or false";
      e.active = j["active"].get<bool>();
    }
    if (j.contains("tag")) {
      if (!j["tag"].is_string() || j["tag"].get<std::string>().empty()) return "tag must be a non-empty string";
      e.tag = j["tag"].get<std::string>();
      e.hasTag = true;
    }
    if (j.contains("layer")) {
      const json& l = j["layer"];
      if (l.is_string()) {
        int index = Layers::NameToLayer(l.get<std::string>());
        if (index < 0) return "unknown layer \"" + l.get<std::string>() + "\"";
        e.layer = index;
      } else if (l.is_number_integer() && l.get<int64_t>() >= 0 && l.get<int64_t>() <= 31) {
        e.layer = l.get<int>();
      } else {
        return "layer must be a layer name or a number from 0 to 31";
      }
    }
    if (j.contains("params")) {
      if (!j["params"].is_object()) return "params must be an object";
      e.params = &j["params"];
    }
    if (j.contains("children")) {
      if (!j["children"].is_array()) return "children must be an array";
      e.children = &j["children"];
    }
    if (j.contains("grid")) return ParseGrid(j["grid"], e);
    return "";
  }

  std::string ParseGrid(const json& g, Entry& e) {
    const char* shape = "grid must be {\"count\": n or [nx, ny, nz], \"step\": [dx, dy, dz]}";
    if (!g.is_object() || !g.contains("count") || !g.contains("step")) return shape;
    for (auto& [key, value] : g.items())
      if (key != "count" && key != "step" && (key.empty() || key[0] != '_')) return shape;
    const json& c = g["count"];
    auto count = [](const json& n, int* out) {
      if (!n.is_number_integer() || n.get<int64_t>() < 1 || n.get<int64_t>() > 1000000) return false;
      *out = n.get<int>();
      return true;
    };
    if (c.is_array() && c.size() == 3) {
      for (int i = 0; i < 3; ++i)
        if (!count(c[i], &e.gridCount[i])) return "grid.count must be whole numbers of at least 1";
    } else if (!count(c, &e.gridCount[0])) {
      return "grid.count must be a whole number of at least 1, or 3 of them";
    }
    if (!ReadVec3(g["step"], &e.gridStep)) return "grid.step must be 3 numbers";
    uint64_t copies = uint64_t(e.gridCount[0]) * uint64_t(e.gridCount[1]) * uint64_t(e.gridCount[2]);
    if (copies > limits_.maxGridCopies)
      return "grid makes " + std::to_string(copies) + " copies, more than the " +
             std::to_string(limits_.maxGridCopies) + " allowed";
    e.grid = true;
    return "";
  }

  // Counts one more object; false (reported once) when the load has made too many, entries or
  // the parts their prefabs built (one entry's prefab is bounded by its own parameters).
  bool Reserve(const std::string& file, const std::string& where) {
    const size_t now = engine_.ObjectCount();
    const size_t built = now > objectsBefore_ ? now - objectsBefore_ : 0;
    if (report.objects < limits_.maxObjects && built <= limits_.maxBuiltObjects) {
      ++report.objects;
      return true;
    }
    if (!full_)
      Error(file, where,
            report.objects >= limits_.maxObjects
                ? "more than " + std::to_string(limits_.maxObjects) + " objects; the rest is skipped"
                : "the scene has made " + std::to_string(built) + " objects with its prefabs' parts, more than the " +
                      std::to_string(limits_.maxBuiltObjects) + " allowed; the rest is skipped");
    full_ = true;
    return false;
  }

  void BuildEntry(const json& j, const std::string& file, const std::string& where, Transform* parent, int depth,
                  Scope* scope, bool top) {
    if (depth > limits_.maxChildDepth) {
      Skip(j, file, where, "children nested deeper than " + std::to_string(limits_.maxChildDepth) + " levels");
      return;
    }
    auto [it, fresh] = parsed_.try_emplace(&j);
    Parsed& p = it->second;  // stays put while the map grows
    if (fresh) {
      p.error = Parse(j, p.entry);
      p.entry.node = &j;
    }
    if (!p.error.empty()) {
      Skip(j, file, where, p.error);
      return;
    }
    const Entry& e = p.entry;
    int n = 0;
    for (int z = 0; z < e.gridCount[2]; ++z)
      for (int y = 0; y < e.gridCount[1]; ++y)
        for (int x = 0; x < e.gridCount[0]; ++x, ++n) {
          if (full_ || !Reserve(file, where)) return;
          BuildCopy(e, file, where, parent, depth, e.gridStep * Vec3(float(x), float(y), float(z)), n, scope, top);
        }
  }

  void BuildCopy(const Entry& e, const std::string& file, const std::string& where, Transform* parent, int depth,
                 const Vec3& offset, int copy, Scope* scope, bool top) {
    GameObject* go = nullptr;
    if (!e.prefab.empty()) {
      static const json kNoParams = json::object();
      std::string refused;
      try {
        current_ = {e.node, &file, where, scope, {}};
        go = engine_.Instantiate(e.prefab, e.params ? *e.params : kNoParams, parent);
        refused = std::move(current_.refused);
        current_ = {};
      } catch (const std::exception& ex) {
        current_ = {};
        ErrorOnce(*e.node, file, where, "prefab \"" + e.prefab + "\" failed: " + ex.what());
        return;
      } catch (...) {
        current_ = {};
        ErrorOnce(*e.node, file, where, "prefab \"" + e.prefab + "\" failed");
        return;
      }
      if (!refused.empty()) {
        if (go) engine_.DestroyImmediate(go);  // a factory that refused is taken at its word
        ErrorOnce(*e.node, file, where,
                  "prefab \"" + e.prefab + "\"" + (e.hasName ? " (\"" + e.name + "\")" : std::string()) +
                      " refused: " + refused);
        return;
      }
      if (!go) {
        ErrorOnce(*e.node, file, where, "prefab \"" + e.prefab + "\" built nothing");
        return;
      }
    } else {
      go = engine_.CreateObject(e.hasName ? e.name : !e.include.empty() ? e.include : "GameObject", parent);
    }
    if (top) scope->tops.push_back(go);
    if (e.hasName) go->setName(e.name);
    if (e.grid) go->setName(go->name() + " (" + std::to_string(copy) + ")");
    Transform& t = go->transform();
    if (e.position || e.grid) t.setLocalPosition(e.position.value_or(t.localPosition()) + offset);
    if (e.rotation) t.setLocalEulerAngles(*e.rotation);
    if (e.scale) t.setLocalScale(*e.scale);
    if (e.hasTag) go->setTag(e.tag);
    if (e.layer) go->setLayer(*e.layer);
    if (!e.include.empty()) BuildInclude(*e.node, e.include, file, where, &t);
    if (e.children) BuildList(*e.children, file, where + ".children", &t, depth + 1, scope, false);
    // Deactivated last: the whole tree is built before anything decides to sleep.
    if (e.active && !*e.active) go->SetActive(false);
  }

  void BuildInclude(const json& node, const std::string& name, const std::string& file, const std::string& where,
                    Transform* parent) {
    std::string path = ScenePath(contentDir_, name);
    if (std::find(includeStack.begin(), includeStack.end(), path) != includeStack.end()) {
      ErrorOnce(node, file, where, "include \"" + name + "\" includes itself");
      return;
    }
    if (static_cast<int>(includeStack.size()) > limits_.maxIncludeDepth) {
      ErrorOnce(node, file, where, "includes nested deeper than " + std::to_string(limits_.maxIncludeDepth) + " levels");
      return;
    }
    // Each included file is read once per load, however many entries include it.
    auto [it, fresh] = included_.try_emplace(path);
    Included& inc = it->second;
    if (fresh) {
      if (auto doc = ReadSceneFile(path, &inc.error, limits_)) inc.doc = std::make_unique<json>(std::move(*doc));
    }
    if (!inc.doc) {
      ErrorOnce(node, file, where, "include \"" + name + "\": " + inc.error);
      return;
    }
    includeStack.push_back(path);
    BuildList((*inc.doc)["objects"], path, "objects", parent, 0, NewScope(), true);
    includeStack.pop_back();
  }

  struct Included {
    std::unique_ptr<json> doc;  // null when the file is unusable
    std::string error;
  };

  Engine& engine_;
  std::string contentDir_;
  Limits limits_;
  size_t objectsBefore_;  // the engine's objects when the load began
  bool full_ = false;
  size_t skipped_ = 0;
  std::unordered_map<const json*, Parsed> parsed_;
  std::unordered_set<const json*> reported_;
  std::map<std::string, Included> included_;
  Current current_;
  std::deque<Scope> scopes_;  // addresses stay put while it grows
  std::vector<Pending> links_;
  bool linksFull_ = false;
  std::set<std::pair<const json*, std::string>> reportedLinks_;
  std::unordered_map<const Transform*, std::unordered_map<std::string, Transform*>> children_;
};

// Why the latest load of each content scene failed or was emptied, per engine.
struct LoadFailures : EngineSystem {
  using EngineSystem::EngineSystem;
  std::unordered_map<std::string, std::string> why;
};

}  // namespace

std::string ScenePath(const std::string& contentDir, const std::string& sceneName) {
  return (std::filesystem::path(contentDir) / "scenes" / (sceneName + ".json")).string();
}

std::optional<nlohmann::json> ReadSceneFile(const std::string& path, std::string* error, const Limits& limits) {
  if (!Files::Exists(path)) {
    *error = path + ": file not found";
    return std::nullopt;
  }
  std::string why;
  auto text = Files::ReadAll(path, limits.maxFileBytes, &why);
  if (!text) {
    *error = path + ": cannot be read (" + why + ")";
    return std::nullopt;
  }
  return ParseSceneText(*text, path, error, limits);
}

std::optional<nlohmann::json> ParseSceneText(std::string_view text, const std::string& fileName, std::string* error,
                                             const Limits& limits) {
  // Files::ReadAll has refused a large file already; text from elsewhere gets the same bound.
  if (text.size() > limits.maxFileBytes) {
    *error = fileName + ": larger than " + std::to_string(limits.maxFileBytes) + " bytes";
    return std::nullopt;
  }
  auto doc = Json::Parse(text, fileName, error);
  if (!doc) return std::nullopt;
  if (!doc->is_object() || !doc->contains("objects") || !(*doc)["objects"].is_array()) {
    *error = fileName + ": no \"objects\" array";
    return std::nullopt;
  }
  for (auto& [key, value] : doc->items())
    if (key != "objects" && (key.empty() || key[0] != '_'))
      Log::Warn(fileName, ": unknown key \"", key, "\" is ignored");
  return doc;
}

BuildReport Build(Engine& engine, const nlohmann::json& document, const std::string& fileName,
                  const std::string& contentDir, Transform* parent, const Limits& limits) {
  Builder b(engine, contentDir, limits);
  if (!document.is_object() || !document.contains("objects") || !document["objects"].is_array()) {
    std::string line = fileName + ": no \"objects\" array";
    Log::Error(line);
    b.report.errors.push_back(line);
    return b.report;
  }
  b.includeStack.push_back(fileName);
  Scope* outer = b.NewScope();
  {
    // A factory may build a file of its own: the enclosing build comes back after it.
    struct Building {
      Builder* enclosing;
      explicit Building(Builder* b) : enclosing(std::exchange(gBuilding, b)) {}
      ~Building() { gBuilding = enclosing; }
    } building(&b);
    b.BuildList(document["objects"], fileName, "objects", parent, 0, outer, true);
  }
  b.ResolveLinks(outer);
  return b.report;
}

bool Link(const nlohmann::json& params, std::string_view key, Resolver resolve) {
  if (gBuilding) return gBuilding->Link(params, key, std::move(resolve));
  if (params.is_object() && params.contains(key))
    Log::Error("params.", key, ": a reference is resolved only while a scene file is built; left unset");
  return false;
}

void Refuse(std::string why) {
  if (gBuilding && gBuilding->Refuse(why)) return;
  Log::Error(why);
}

std::string LoadFailure(Engine& engine, const std::string& sceneName) {
  const LoadFailures* f = engine.Find<LoadFailures>();
  if (!f) return "";
  auto it = f->why.find(sceneName);
  return it == f->why.end() ? "" : it->second;
}

void Install(Engine& engine, const std::string& contentDir, Limits limits, SceneCheck check) {
  engine.scenes().SetFallbackBuilder([&engine, contentDir, limits, check](const std::string& name) -> SceneBuilder {
    auto& failures = engine.Get<LoadFailures>().why;
    failures.erase(name);
    auto fail = [&](const std::string& line) {
      Log::Error(line);
      failures[name] = line;
    };
    if (!IsSafeName(name)) {
      fail("scene '" + name + "' is not a content scene name");
      return {};
    }
    std::string path = ScenePath(contentDir, name);
    std::string error;
    auto doc = ReadSceneFile(path, &error, limits);
    if (!doc) {
      fail(error);
      return {};
    }
    auto shared = std::make_shared<const nlohmann::json>(std::move(*doc));
    return [&engine, shared, path, contentDir, limits, check, name](Scene& scene) {
      BuildReport r = Build(engine, *shared, path, contentDir, nullptr, limits);
      if (!r.errors.empty())
        Log::Warn(path, ": ", r.errors.size(), " entr", r.errors.size() == 1 ? "y" : "ies",
                  " skipped; the rest is loaded");
      const std::string lacks = check ? check(scene) : std::string();
      if (lacks.empty()) return;
      // Nothing of it has woken yet (the build is one batch): emptied now, none of it ever runs.
      for (GameObject* root : scene.GetRootGameObjects()) engine.DestroyImmediate(root);
      const std::string line = path + ": " + lacks;
      Log::Error(line);
      engine.Get<LoadFailures>().why[name] = line;
    };
  });
}

// The scene list ------------------------------------------------------------------------------
namespace {
// A scene list that cannot be used: into `error` when the caller takes it, else one log line.
std::nullopt_t ListFailure(const std::string& line, std::string* error) {
  if (error)
    *error = line;
  else
    Log::Error(line, "; the scene list is not changed");
  return std::nullopt;
}
}  // namespace

std::optional<std::vector<std::string>> ReadSceneList(const std::string& path, const Limits& limits,
                                                      std::string* error) {
  if (!Files::Exists(path)) return ListFailure(path + ": file not found", error);
  std::string why;
  auto text = Files::ReadAll(path, limits.maxFileBytes, &why);
  if (!text) return ListFailure(path + ": cannot be read (" + why + ")", error);
  return ParseSceneList(*text, path, limits, error);
}

std::optional<std::vector<std::string>> ParseSceneList(std::string_view text, const std::string& fileName,
                                                       const Limits& limits, std::string* error) {
  auto fail = [&](const std::string& why) { return ListFailure(fileName + ": " + why, error); };
  if (text.size() > limits.maxFileBytes) return fail("larger than " + std::to_string(limits.maxFileBytes) + " bytes");
  std::string parseError;
  auto doc = Json::Parse(text, fileName, &parseError);
  if (!doc) return ListFailure(parseError, error);
  if (!doc->is_array()) return fail("must be an array of scene names");
  if (doc->size() > limits.maxListedScenes)
    return fail("lists " + std::to_string(doc->size()) + " scenes, more than the " +
                std::to_string(limits.maxListedScenes) + " allowed");
  std::vector<std::string> names;
  for (size_t i = 0; i < doc->size(); ++i) {
    const json& n = (*doc)[i];
    std::string where = fileName + ": [" + std::to_string(i) + "]: ";
    if (!n.is_string() || !IsSafeName(n.get<std::string>())) {
      Log::Error(where, "must be a scene name (a non-empty string); skipped");
      continue;
    }
    if (std::find(names.begin(), names.end(), n.get<std::string>()) != names.end()) {
      Log::Error(where, "\"", n.get<std::string>(), "\" is listed twice; skipped");
      continue;
    }
    names.push_back(n.get<std::string>());
  }
  if (names.empty()) return fail("names no scene");
  return names;
}

bool LoadSceneList(Engine& engine, const std::string& contentDir, const Limits& limits, std::string* error) {
  auto names = ReadSceneList((std::filesystem::path(contentDir) / "scenes" / "list.json").string(), limits, error);
  if (!names) return false;
  engine.scenes().SetSceneList(std::move(*names));
  return true;
}

}  // namespace ContentScenes

}  // namespace junk
