/*
 * Turns a scene entry's JSON parameters into checked values, and builds the primitive parts,
 * shared materials and smoke that prefab factories assemble. Bad input takes one of two paths: the
 * free readers quietly give the fallback, while ParamBounds also records a refusal when a value
 * breaks its limits. Reading therefore goes on after a refusal, and a factory has to test ok()
 * after its last bounded read and before it creates an object. Materials are kept per engine, so
 * parts that look alike share one.
 */
#include "game/prefabs/prefab_util.h"

#include <map>
#include <sstream>
#include <tuple>

#include "engine/content/content_scenes.h"

namespace junk::prefabs {

Vec3 ParamVec3(const nlohmann::json& p, const char* key, Vec3 fallback) {
  auto it = p.find(key);
  if (it == p.end()) return fallback;
  auto bounded = [](const nlohmann::json& n, float& out) {
    if (!n.is_number()) return false;
    const double v = n.get<double>();
    if (!std::isfinite(v) || std::abs(v) > kMaxParamMagnitude) return false;
    out = static_cast<float>(v);
    return true;
  };
  Vec3 v;
  // A lone number fills all three axes, so 2 gives {2, 2, 2}. A failed array read may leave v half
  // filled, which is why the fallback is returned instead of v.
  if (bounded(*it, v.x)) return {v.x, v.x, v.x};
  if (it->is_array() && it->size() == 3 && bounded((*it)[0], v.x) && bounded((*it)[1], v.y) && bounded((*it)[2], v.z))
    return v;
  return fallback;
}

Vec3 ParamBounds::Within(const char* key, Vec3 fallback, float lo, float hi) {
  auto it = p_.find(key);
  if (it == p_.end()) return fallback;
  const bool one = it->is_number();
  // Any other shape gives n = 0, which skips the loop and lets ParamVec3 return the fallback
  // without a refusal.
  const size_t n = one ? 1 : it->is_array() && it->size() == 3 ? 3 : 0;
  for (size_t i = 0; i < n; ++i) {
    const nlohmann::json& c = one ? *it : (*it)[i];
    if (!c.is_number()) return fallback;
    const double v = c.get<double>();
    // Written as a negated range test so that NaN, which fails every comparison, is refused too.
    if (!(v >= lo && v <= hi)) {
      Refuse(std::string(key) + " " + Number(v) + " lies outside " + Number(lo) + " to " + Number(hi));
      return fallback;
    }
  }
  return ParamVec3(p_, key, fallback);
}

const nlohmann::json* ParamBounds::List(const char* key, size_t most) {
  auto it = p_.find(key);
  if (it == p_.end() || !it->is_array()) return nullptr;
  if (it->size() > most) {
    Refuse(std::string(key) + " lists " + std::to_string(it->size()) + " entries, more than the " +
           std::to_string(most) + " allowed");
    // Null also stands for an absent list, so only ok() tells the two apart.
    return nullptr;
  }
  return &*it;
}

std::string ParamBounds::Text(const char* key, std::string fallback, size_t most) {
  auto it = p_.find(key);
  if (it == p_.end() || !it->is_string()) return fallback;
  if (it->get_ref<const std::string&>().size() > most) {
    Refuse(std::string(key) + " is " + std::to_string(it->get_ref<const std::string&>().size()) +
           " bytes long, more than the " + std::to_string(most) + " allowed");
    return fallback;
  }
  return it->get<std::string>();
}

void ParamBounds::Refuse(const std::string& why) {
  // Later breaches are dropped, so the report names the first one; ok_ never turns true again.
  if (!ok_) return;
  ok_ = false;
  ContentScenes::Refuse(why);
}

// The 1e15 limit keeps the cast inside int64_t and sends infinities to the stream: 12.0 gives
// "12", 2.5 gives "2.5".
std::string ParamBounds::Number(double v) {
  // Whole numbers in full (an id, a count); others as a person would write them.
  if (std::abs(v) < 1e15 && v == std::floor(v)) return std::to_string(static_cast<int64_t>(v));
  std::ostringstream os;
  os << v;
  return os.str();
}

Color ParamColor(const nlohmann::json& p, const char* key, Color fallback) {
  auto it = p.find(key);
  if (it == p.end()) return fallback;
  if (it->is_string()) {
    std::string s = it->get<std::string>();
    if (s.size() == 7 || s.size() == 9) {
      if (s[0] != '#') return fallback;
      try {
        uint32_t v = static_cast<uint32_t>(std::stoul(s.substr(1), nullptr, 16));
        // Six digits lack alpha, so "#3f8fd2" is shifted to 0x3f8fd200 and filled to 0x3f8fd2ff,
        // fully opaque.
        return Color::Hex(s.size() == 7 ? (v << 8) | 0xff : v);
      } catch (...) {
        return fallback;
      }
    }
    return fallback;
  }
  if (it->is_array() && (it->size() == 3 || it->size() == 4)) {
    float c[4] = {1, 1, 1, 1};
    for (size_t i = 0; i < it->size(); ++i) {
      if (!(*it)[i].is_number()) return fallback;
      c[i] = (*it)[i].get<float>();
    }
    return {c[0], c[1], c[2], c[3]};
  }
  return fallback;
}

namespace {
// The materials of one engine, keyed by what they look like.
struct MaterialLibrary : EngineSystem {
  using EngineSystem::EngineSystem;
  // Colours compare exactly, so the slightest difference in a channel makes another material.
  std::map<std::tuple<std::string, float, float, float, float, bool>, MaterialPtr> cache;
};
}  // namespace

MaterialPtr SharedMaterial(Engine& e, const std::string& name, const Color& color, bool transparent) {
  auto& cache = e.Get<MaterialLibrary>().cache;
  auto key = std::make_tuple(name, color.r, color.g, color.b, color.a, transparent);
  auto it = cache.find(key);
  // Callers share this object, so changing it recolours every part that uses it; tint a single
  // part through its renderer's SetPropertyColor.
  if (it != cache.end()) return it->second;
  auto m = std::make_shared<Material>(name);
  m->setColor(color);
  if (transparent) m->setRenderMode(RenderMode::Transparent);
  cache[key] = m;
  return m;
}

GameObject* Part(Engine& e, Transform* parent, const std::string& name, MeshKind mesh, const Vec3& localPos,
                 const Vec3& localScale, const MaterialPtr& material, bool castShadows) {
  GameObject* go = e.CreateObject(name, parent);
  go->transform().setLocalPosition(localPos);
  go->transform().setLocalScale(localScale);
  auto* r = go->AddComponent<MeshRenderer>(mesh, material);
  r->castShadows = castShadows;
  return go;
}

ParticleSystem* ExhaustSmoke(Engine& e, Transform* parent, const Vec3& at, const ExhaustLook& look) {
  GameObject* exhaust = e.CreateObject("Exhaust", parent);
  exhaust->transform().setLocalPosition(at);
  auto* smoke = exhaust->AddComponent<ParticleSystem>();
  smoke->looping = true;
  smoke->burstCount = 0;
  smoke->rateOverTime = look.rate;
  smoke->startLifetime = look.lifetime;
  smoke->startSpeed = look.speed;
  smoke->startSize = look.size;
  smoke->startColor = Color(look.grey, look.grey, look.grey, 0.6f);
  // Same grey with zero alpha, so a puff fades out without shifting colour.
  smoke->endColor = Color(look.grey, look.grey, look.grey, 0);
  smoke->gravityModifier = look.gravity;
  return smoke;
}

Color CustomerShirt(int index) {
  static const Color kShirts[kCustomerCount]{Color(0.9f, 0.3f, 0.3f, 1), Color(0.3f, 0.5f, 0.95f, 1),
                                             Color(0.95f, 0.75f, 0.2f, 1), Color(0.6f, 0.35f, 0.8f, 1)};
  // The remainder keeps the sign of index: 5 gives 1, while -1 gives -1 and is raised to 3 below.
  const int i = index % kCustomerCount;
  return kShirts[i < 0 ? i + kCustomerCount : i];
}

}  // namespace junk::prefabs
