// The district themes: reading content/themes.json and giving a loaded scene its palette.
#include "game/levels/yard_theme.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "engine/camera/camera.h"
#include "engine/core/log.h"
#include "engine/gfx/light.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/render_settings.h"
#include "engine/store/files.h"
#include "game/core/assets.h"
#include "game/core/layers.h"
#include "game/storage/frag.h"

namespace junk {

namespace {

using nlohmann::json;

// "#rrggbb" (or "#rrggbbaa") into a colour; false for anything else.
bool ParseThemeColor(const json& v, Color& out) {
  if (!v.is_string()) return false;
  const std::string s = v.get<std::string>();
  if ((s.size() != 7 && s.size() != 9) || s[0] != '#') return false;
  uint32_t value = 0;
  for (size_t i = 1; i < s.size(); ++i) {
    const char c = s[i];
    int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
    if (d < 0) return false;
    value = value * 16 + static_cast<uint32_t>(d);
  }
  out = Color::Hex(s.size() == 7 ? (value << 8) | 0xffu : value);
  return true;
}

// Reads one theme over the built-in palette; each unusable field is named once.
YardPalette ReadPalette(const json& t, const std::string& where) {
  YardPalette p;
  auto color = [&](const char* key, Color& field) {
    auto it = t.find(key);
    if (it == t.end()) return;
    if (!ParseThemeColor(*it, field)) Log::Warn(where, ".", key, ": not a colour \"#rrggbb\"; the built-in one is used");
  };
  auto number = [&](const char* key, float& field, float lo, float hi) {
    auto it = t.find(key);
    if (it == t.end()) return;
    if (!it->is_number() || it->get<double>() < lo || it->get<double>() > hi) {
      Log::Warn(where, ".", key, ": not a number from ", lo, " to ", hi, "; the built-in value is used");
      return;
    }
    field = it->get<float>();
  };
  color("ground", p.ground);
  color("sky", p.sky);
  color("light", p.light);
  number("lightIntensity", p.lightIntensity, 0.f, 4.f);
  color("fog", p.fog);
  number("fogStart", p.fogStart, 0.f, 5000.f);
  number("fogEnd", p.fogEnd, 0.f, 5000.f);
  color("ambientSky", p.ambientSky);
  color("ambientGround", p.ambientGround);
  color("rim", p.rim);
  if (p.fogEnd <= p.fogStart) {
    Log::Warn(where, ": fogEnd must lie beyond fogStart; the fog starts and ends at the built-in distances");
    p.fogStart = YardPalette{}.fogStart;
    p.fogEnd = YardPalette{}.fogEnd;
  }
  return p;
}

Color Scaled(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color Mixed(const Color& a, const Color& b, float t) {
  return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), 1};
}

// The ground's material names as the yard's ground prefab makes them.
constexpr const char* kGroundMaterial = "ground";
constexpr const char* kGroundPatchMaterial = "ground patch";
// The plain that goes on past the fence until the fog swallows it.
constexpr float kApronSize = 600.f;
// The worn path: a lighter verge and a darker trodden middle, just over the ground.
constexpr float kPathVerge = 3.0f;
constexpr float kPathMiddle = 1.7f;

// A flat piece of the worn path: a strip from `a` to `b` or, with a == b, a round joint.
void PathPiece(Engine& e, Transform& holder, const MaterialPtr& mat, Vec3 a, Vec3 b, float width, float top,
               const Color& c) {
  const Vec3 d(b.x - a.x, 0, b.z - a.z);
  const float len = glm::length(d);
  const bool joint = len < 1e-3f;
  GameObject* s = e.CreateObject(joint ? "Joint" : "Strip", &holder);
  const float thick = 0.004f;
  s->transform().setPosition({(a.x + b.x) / 2, top - thick / 2, (a.z + b.z) / 2});
  if (!joint) s->transform().setEulerAngles({0, std::atan2(d.x, d.z) * kRad2Deg, 0});
  // The unit cylinder is two high: half the thickness gives the same slab.
  s->transform().setLocalScale(joint ? Vec3(width, thick / 2, width) : Vec3(width, thick, len));
  auto* mr = s->AddComponent<MeshRenderer>(joint ? MeshKind::Cylinder : MeshKind::Box, mat);
  mr->castShadows = false;
  mr->SetPropertyColor(MaterialProps::kColor, c);
}

// Lays the trodden path between the merchant and the wrecks (whatever holds frags) over the
// ground, in the ground's own colours, each link bent a little so it reads as walked, not drawn.
void LayWornPath(Engine& e, Scene& scene, GameObject& ground, const YardPalette& p) {
  std::vector<Vec3> spots;
  for (GameObject* root : scene.GetRootGameObjects())
    if (root->name() == "Merchant") spots.push_back(root->transform().position());
  if (spots.empty()) return;
  spots.resize(1);
  for (GameObject* root : scene.GetRootGameObjects())
    if (root != &ground && root->GetComponentInChildren<Frag>(true)) spots.push_back(root->transform().position());
  if (spots.size() < 2) return;
  std::vector<Vec2> flat;
  for (const Vec3& s : spots) flat.emplace_back(s.x, s.z);

  GameObject* holder = e.CreateObject("WornPath", &ground.transform());
  MaterialPtr mat = Material::Create("worn path");
  mat->SetFloat(kGroundProperty, 1);
  const Color verge = Scaled(p.ground, 0.93f);
  const Color middle = Scaled(p.ground, 0.84f);
  int n = 0;
  for (auto [i, j] : YardThemes::WornPathLinks(flat)) {
    const Vec3 a(spots[i].x, 0, spots[i].z), b(spots[j].x, 0, spots[j].z);
    Vec3 side = glm::cross(b - a, Vec3(0, 1, 0));
    if (glm::length(side) > 1e-3f) side = glm::normalize(side);
    const float bend = (n++ % 2 ? 1.f : -1.f) * std::min(2.5f, glm::length(b - a) * 0.12f);
    const Vec3 pts[4] = {a, glm::mix(a, b, 0.33f) + side * bend, glm::mix(a, b, 0.66f) + side * (bend * 0.6f), b};
    for (int k = 0; k < 4; ++k) {
      PathPiece(e, holder->transform(), mat, pts[k], pts[k], kPathVerge, 0.006f, verge);
      PathPiece(e, holder->transform(), mat, pts[k], pts[k], kPathMiddle, 0.012f, middle);
      if (k == 3) break;
      PathPiece(e, holder->transform(), mat, pts[k], pts[k + 1], kPathVerge, 0.006f, verge);
      PathPiece(e, holder->transform(), mat, pts[k], pts[k + 1], kPathMiddle, 0.012f, middle);
    }
  }
}

}  // namespace

std::vector<std::pair<int, int>> YardThemes::WornPathLinks(const std::vector<Vec2>& spots) {
  // Prim's tree from the first spot: a yard has a dozen spots at most, so the plain O(n^2) walk.
  std::vector<std::pair<int, int>> links;
  const int n = static_cast<int>(spots.size());
  if (n < 2) return links;
  std::vector<bool> in(n, false);
  std::vector<float> best(n, std::numeric_limits<float>::max());
  std::vector<int> from(n, 0);
  in[0] = true;
  for (int k = 1; k < n; ++k) {
    best[k] = glm::length(spots[k] - spots[0]);
    from[k] = 0;
  }
  for (int added = 1; added < n; ++added) {
    int next = -1;
    for (int k = 0; k < n; ++k)
      if (!in[k] && (next < 0 || best[k] < best[next])) next = k;
    in[next] = true;
    links.emplace_back(from[next], next);
    for (int k = 0; k < n; ++k) {
      const float d = glm::length(spots[k] - spots[next]);
      if (!in[k] && d < best[k]) {
        best[k] = d;
        from[k] = next;
      }
    }
  }
  return links;
}

YardThemes::YardThemes(Engine& e) : EngineSystem(e) {
  sceneConn_ = engine().scenes().sceneLoaded.Subscribe([this](Scene& s, LoadSceneMode) { OnSceneLoaded(s); });
}

bool YardThemes::Parse(const std::string& text, const std::string& file) {
  json j = json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("themes") || !j["themes"].is_object()) {
    Log::Error(file, ": not a JSON object with a \"themes\" object; the yards keep the built-in look");
    return false;
  }
  std::map<std::string, YardPalette> themes;
  for (auto& [name, t] : j["themes"].items()) {
    if (!name.empty() && name[0] == '_') continue;
    if (!t.is_object()) {
      Log::Warn(file, ": themes.", name, ": not an object; it is left out");
      continue;
    }
    themes[name] = ReadPalette(t, file + ": themes." + name);
  }
  std::string def = j.value("default", std::string());
  if (!themes.count(def)) {
    if (!def.empty()) Log::Warn(file, ": the default theme \"", def, "\" is not among the themes");
    def = themes.empty() ? std::string() : themes.begin()->first;
  }
  themes_ = std::move(themes);
  default_ = def;
  return true;
}

bool YardThemes::LoadFile(const std::string& path) {
  std::string why;
  std::optional<std::string> text = Files::ReadAll(path, Files::kDefaultMaxBytes, &why);
  if (!text) {
    if (!Files::Exists(path)) Log::Warn("themes '", path, "' not found; the yards keep the built-in look");
    else Log::Error(path, ": cannot be read (", why, "); the yards keep the built-in look");
    return false;
  }
  return Parse(*text, path);
}

void YardThemes::EnsureLoaded() {
  if (loaded_) return;
  loaded_ = true;
  const std::string& dir = engine().Get<GameAssets>().contentDir;
  if (!dir.empty()) LoadFile(dir + "/themes.json");
}

const YardPalette& YardThemes::Palette(const std::string& name) const {
  static const YardPalette kBuiltIn;
  auto it = themes_.find(name);
  if (it == themes_.end()) it = themes_.find(default_);
  return it == themes_.end() ? kBuiltIn : it->second;
}

std::string YardThemes::ThemeOf(Scene& scene) {
  for (GameObject* root : scene.GetRootGameObjects())
    if (LevelTheme* t = root->GetComponentInChildren<LevelTheme>(true)) return t->theme;
  return "";
}

void YardThemes::OnSceneLoaded(Scene& scene) {
  EnsureLoaded();
  std::string name = ThemeOf(scene);
  // A scene that names no theme takes the one named after it, where there is one ("RoadMap").
  if (name.empty() && Has(scene.name())) name = scene.name();
  Apply(name, &scene);
}

void YardThemes::Apply(const std::string& name, Scene* scene) {
  EnsureLoaded();
  if (!name.empty() && !Has(name) && !reportedUnknown_[name]) {
    reportedUnknown_[name] = true;
    Log::Warn("theme \"", name, "\" is not in themes.json; the default look is used");
  }
  const YardPalette& p = Palette(name);

  RenderSettings& rs = engine().Get<RenderSettings>();
  rs.fog = true;
  rs.fogMode = FogMode::Linear;
  rs.fogColor = p.fog;
  rs.fogStartDistance = p.fogStart;
  rs.fogEndDistance = p.fogEnd;
  rs.ambientLight = p.ambientSky;
  rs.ambientGroundLight = p.ambientGround;
  rs.background = p.sky;
  rs.rimColor = p.rim;
  // Loose frags always; the plates of a junk car while a tool's head is near enough to take them.
  rs.highlights = {
      {1u << GameLayers::kCollectFrag, 0u, 0.f},
      {1u << GameLayers::kStoneFrag, 1u << GameLayers::kTool, kToolReach},
  };
  for (Light* l : engine().FindObjectsOfType<Light>()) {
    l->color = p.light;
    l->intensity = p.lightIntensity;
  }
  for (Camera* c : engine().FindObjectsOfType<Camera>())
    if (c->CompareTag("MainCamera")) c->backgroundColor = p.sky;

  if (!scene) return;
  for (GameObject* root : scene->GetRootGameObjects()) {
    if (root->name() != "Ground") continue;
    for (MeshRenderer* r : root->GetComponentsInChildren<MeshRenderer>(true)) {
      const std::string& mat = r->sharedMaterial ? r->sharedMaterial->name() : std::string();
      if (mat == kGroundMaterial) r->SetPropertyColor(MaterialProps::kColor, p.ground);
      else if (mat == kGroundPatchMaterial) r->SetPropertyColor(MaterialProps::kColor, Scaled(p.ground, 0.9f));
    }
    if (!root->transform().Find("WornPath")) LayWornPath(engine(), *scene, *root, p);
    if (root->transform().Find("Apron")) continue;
    // Past the fence the yard goes on as a plain, a little toward the fog, so the world fades
    // out instead of ending on the clear colour.
    GameObject* apron = engine().CreateObject("Apron", &root->transform());
    apron->transform().setLocalPosition({0, -0.06f, 0});
    apron->transform().setLocalScale({kApronSize, 0.06f, kApronSize});
    MaterialPtr plain = Material::Create("apron");
    plain->SetFloat(kGroundProperty, 1);  // the sand's pattern goes on past the fence
    auto* mr = apron->AddComponent<MeshRenderer>(MeshKind::Box, plain);
    mr->castShadows = false;
    mr->SetPropertyColor(MaterialProps::kColor, Mixed(Scaled(p.ground, 0.8f), p.fog, 0.2f));
  }
}

}  // namespace junk
