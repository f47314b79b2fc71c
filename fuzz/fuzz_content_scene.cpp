// Fuzzes the content scene reader: a scene file's text is checked, then built into a fresh
// engine with a few prefabs (includes resolve in a small content folder made at start), and
// the same text read as a scene list. Bounded limits keep each run short.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

#include "engine/content/content_scenes.h"
#include "engine/core/log.h"

namespace {

using namespace junk;

std::string gContentDir;

[[noreturn]] void Fail(const char* what) {
  std::fprintf(stderr, "fuzz_content_scene: %s\n", what);
  std::abort();
}

ContentScenes::Limits FuzzLimits() {
  ContentScenes::Limits l;
  l.maxObjects = 2000;
  l.maxGridCopies = 500;
  l.maxFileBytes = 1u << 20;
  l.maxListedScenes = 200;
  l.maxSkippedEntries = 1000;
  return l;
}

// A name that stays under scenes/: relative, without a ".." part.
bool InsideScenes(const std::string& name) {
  if (name.empty() || name.front() == '/' || name.find('\0') != std::string::npos) return false;
  const std::string wrapped = "/" + name + "/";
  return wrapped.find("/../") == std::string::npos;
}

void WriteFile(const std::filesystem::path& p, const char* text) {
  std::filesystem::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

// A content folder with scenes an input can include: a good one, one that includes itself and
// a pair that include each other. It sits beside the executable and is rewritten at each start,
// so a run that ends in a crash leaves nothing behind in the temp folder.
void MakeContentDir(const char* argv0) {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::absolute(argv0, ec);
  if (ec) exe = std::filesystem::current_path() / "fuzz_content_scene";
  gContentDir = exe.string() + ".content";
  const std::filesystem::path scenes = std::filesystem::path(gContentDir) / "scenes";
  WriteFile(scenes / "Props" / "Fence.json",
            R"({"objects": [{"prefab": "Crate", "name": "Post1"}, {"prefab": "Crate", "name": "Post2", "position": [4, 0, 0]}]})");
  WriteFile(scenes / "Loop.json", R"({"objects": [{"include": "Loop"}]})");
  WriteFile(scenes / "A.json", R"({"objects": [{"include": "B"}]})");
  WriteFile(scenes / "B.json", R"({"objects": [{"include": "A"}, {"prefab": "Crate"}]})");
}

void RegisterPrefabs(Engine& engine) {
  // Stand-ins under the names the shipped levels use, so real level files reach past the
  // prefab check. They read their params with care: this target fuzzes the reader, not the
  // game's prefabs (a "seed" of 2.2e9 as a float is no int).
  for (const char* name : {"Crate", "Ground", "Truck", "Merchant", "JunkCar", "Junk", "Gem", "Sun"}) {
    engine.RegisterPrefab(name, [&engine, name](Transform* parent, const nlohmann::json& params) {
      auto seed = params.find("seed");
      GameObject* go = engine.CreateObject(name, parent);
      if (seed != params.end() && seed->is_number_integer())
        go->setName(std::string(name) + std::to_string(seed->get<int64_t>()));
      if (params.contains("child")) engine.CreateObject("Part", &go->transform());
      // A reference to another object of the file, resolved after the build.
      Ref<GameObject> self = go;
      ContentScenes::Link(params, "target", [self](GameObject& target) -> std::string {
        if (!self) Fail("a reference resolved for an object that is gone");
        return target.name().empty() ? "names an object without a name" : "";
      });
      return go;
    });
  }
  engine.RegisterPrefab("Broken", [](Transform*, const nlohmann::json&) -> GameObject* {
    throw std::runtime_error("no mesh");
  });
  engine.RegisterPrefab("Nothing", [](Transform*, const nlohmann::json&) -> GameObject* { return nullptr; });
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
  Log::SetSink([](LogLevel, const std::string&) {});
  Layers::Define(8, "StoneFrag");  // a named layer, as the game defines its own
  MakeContentDir(*argc > 0 ? (*argv)[0] : "fuzz_content_scene");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const ContentScenes::Limits limits = FuzzLimits();

  if (auto names = ContentScenes::ParseSceneList(text, "list.json", limits)) {
    if (names->empty() || names->size() > limits.maxListedScenes) Fail("an accepted scene list of a bad size");
    for (const std::string& n : *names)
      if (!InsideScenes(n)) Fail("a scene name that leaves scenes/ listed");
  }

  std::string error;
  std::optional<nlohmann::json> doc = ContentScenes::ParseSceneText(text, "fuzz.json", &error, limits);
  if (!doc) {
    if (error.empty()) Fail("a scene text refused without a reason");
    return 0;
  }
  Engine engine;
  RegisterPrefabs(engine);
  Scene* scene = engine.scenes().CreateScene("Fuzz");
  engine.scenes().SetActiveScene(scene);
  ContentScenes::BuildReport report = ContentScenes::Build(engine, *doc, "fuzz.json", gContentDir, nullptr, limits);
  if (report.objects > limits.maxObjects) Fail("more objects than the limit");
  if (engine.ObjectCount() > limits.maxObjects) Fail("the engine holds more objects than the limit");
  // Whatever the file says, what it builds stands at a finite place, turn and size.
  for (GameObject* go : engine.AllObjects()) {
    const Transform& t = go->transform();
    const Quat& q = t.localRotation();
    const float v[] = {t.localPosition().x, t.localPosition().y, t.localPosition().z, q.x, q.y, q.z, q.w,
                       t.localScale().x,    t.localScale().y,    t.localScale().z};
    for (float f : v)
      if (!std::isfinite(f)) Fail("an object built with a non-finite transform");
  }
  // A frame runs the new objects' Start and the deferred destruction, as a loaded level would.
  engine.StepFrames(1, 1.f / 60.f);
  return 0;
}
