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
/// "#rrggbb" or "#rrggbbaa", or [r, g, b(, a)] in 0..1.
Color ParamColor(const nlohmann::json& p, const char* key, Color fallback);

/// One shared material per name and colour in an engine, so thousands of parts batch together.
MaterialPtr SharedMaterial(Engine& e, const std::string& name, const Color& color, bool transparent = false);

/// A child object drawn as a primitive, placed and scaled in its parent's space.
GameObject* Part(Engine& e, Transform* parent, const std::string& name, MeshKind mesh, const Vec3& localPos,
                 const Vec3& localScale, const MaterialPtr& material, bool castShadows = true);

/// The customers of the road map, one look each; the merchant of a level wears the look of the
/// customer waiting at that level's point.
inline constexpr int kCustomerCount = 4;
/// Customer `index`'s shirt colour (indices past the last repeat the palette).
Color CustomerShirt(int index);

}  // namespace junk::prefabs
