// Small helpers the prefab factories share: reading parameters and making primitive parts.
#pragma once
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <type_traits>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/gfx/particle_system.h"

namespace junk::prefabs {

/// Largest size or coordinate a scene may give a part, in metres; beyond it a value is refused.
inline constexpr double kMaxParamMagnitude = 1e6;

/// A parameter, or `fallback` when it is absent, of the wrong type, or a number the type cannot
/// hold (a seed of 2.2e9 for an int, 1e300 for a float).
template <typename T>
T Param(const nlohmann::json& p, const char* key, T fallback) {
  auto it = p.find(key);
  if (it == p.end()) return fallback;
  if constexpr (std::is_arithmetic_v<T> && !std::is_same_v<T, bool>) {
    if (!it->is_number()) return fallback;
    using Limits = std::numeric_limits<T>;
    if constexpr (std::is_integral_v<T>) {
      if (it->is_number_unsigned()) {
        const uint64_t v = it->get<uint64_t>();
        return v <= static_cast<uint64_t>(Limits::max()) ? static_cast<T>(v) : fallback;
      }
      if (it->is_number_integer()) {
        const int64_t v = it->get<int64_t>();
        if constexpr (std::is_signed_v<T>) return v >= Limits::min() && v <= Limits::max() ? static_cast<T>(v) : fallback;
        else return v >= 0 && static_cast<uint64_t>(v) <= Limits::max() ? static_cast<T>(v) : fallback;
      }
    }
    // A decimal number; the bounds are exclusive at the top, where the double of an integer
    // type's maximum already lies past it.
    const double v = it->get<double>();
    if (!std::isfinite(v) || v < static_cast<double>(Limits::lowest()) || v >= static_cast<double>(Limits::max()))
      return fallback;
    if constexpr (std::is_floating_point_v<T>)
      if (std::abs(v) > kMaxParamMagnitude) return fallback;
    return static_cast<T>(v);
  } else {
    try {
      return it->get<T>();
    } catch (const nlohmann::json::exception&) {
      return fallback;
    }
  }
}
/// [x, y, z] or one number for all three, each within kMaxParamMagnitude; else `fallback`.
Vec3 ParamVec3(const nlohmann::json& p, const char* key, Vec3 fallback);
/// The bounds of what one scene entry may ask its prefab to build (counts and sizes), so that no
/// scene file can make a junk car of a million plates. A factory reads its bounded parameters
/// through one of these first, and when ok() is false it returns null having made nothing: the
/// entry is refused (ContentScenes::Refuse) with the first parameter past its bound, and the
/// scene reports it naming the file and the entry.
class ParamBounds {
 public:
  /// `p`: the entry's params.
  explicit ParamBounds(const nlohmann::json& p) : p_(p) {}

  /// A number within lo..hi, or `fallback` when absent or not a number (as Param). A number past
  /// the bounds (infinite ones included) refuses the entry.
  template <typename T>
  T Within(const char* key, T fallback, T lo, T hi) {
    auto it = p_.find(key);
    if (it == p_.end() || !it->is_number()) return fallback;
    const double v = it->get<double>();
    if (!(v >= static_cast<double>(lo) && v <= static_cast<double>(hi))) {
      Refuse(std::string(key) + " " + Number(v) + " lies outside " + Number(static_cast<double>(lo)) + " to " +
             Number(static_cast<double>(hi)));
      return fallback;
    }
    return Param<T>(p_, key, fallback);
  }
  /// [x, y, z] or one number (as ParamVec3), each within lo..hi; past them refuses the entry.
  Vec3 Within(const char* key, Vec3 fallback, float lo, float hi);
  /// A list of at most `most` entries; a longer one refuses the entry. Null when absent or not a list.
  const nlohmann::json* List(const char* key, size_t most);
  /// A text of at most `most` bytes, else `fallback` (not text) or a refusal (longer).
  std::string Text(const char* key, std::string fallback, size_t most);
  /// Refuses the entry for `why` unless `fine`; the first reason is the one reported.
  bool Require(bool fine, const std::string& why) {
    if (!fine) Refuse(why);
    return fine;
  }

  /// False once a parameter was past its bound: build nothing and return null.
  bool ok() const { return ok_; }

  static std::string Number(double v);

 private:
  void Refuse(const std::string& why);
  const nlohmann::json& p_;
  bool ok_ = true;
};

/// "#rrggbb" or "#rrggbbaa", or [r, g, b(, a)] in 0..1.
Color ParamColor(const nlohmann::json& p, const char* key, Color fallback);

/// One shared material per name and colour in an engine, so thousands of parts batch together.
MaterialPtr SharedMaterial(Engine& e, const std::string& name, const Color& color, bool transparent = false);

/// A child object drawn as a primitive, placed and scaled in its parent's space.
GameObject* Part(Engine& e, Transform* parent, const std::string& name, MeshKind mesh, const Vec3& localPos,
                 const Vec3& localScale, const MaterialPtr& material, bool castShadows = true);

/// A vehicle's exhaust: a looping puff of grey smoke from `at` in the parent's space.
struct ExhaustLook {
  float rate, lifetime, speed, size, grey, gravity = 1;  // gravity: as a particle's own default
};
ParticleSystem* ExhaustSmoke(Engine& e, Transform* parent, const Vec3& at, const ExhaustLook& look);

/// The customers of the road map, one look each; the merchant of a level wears the look of the
/// customer waiting at that level's point.
inline constexpr int kCustomerCount = 4;
/// Customer `index`'s shirt colour (indices past the last repeat the palette).
Color CustomerShirt(int index);

}  // namespace junk::prefabs
