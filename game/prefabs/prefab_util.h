// Small helpers the prefab factories share: reading parameters and making primitive parts.
#pragma once
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/engine.h"
#include "engine/gfx/material.h"
#include "engine/gfx/mesh_renderer.h"

namespace junk::prefabs {

/// A parameter, or `fallback` when it is absent or of the wrong type.
template <typename T>
T Param(const nlohmann::json& p, const char* key, T fallback) {
  auto it = p.find(key);
  if (it == p.end()) return fallback;
  try {
    return it->get<T>();
  } catch (const nlohmann::json::exception&) {
    return fallback;
  }
}
Vec3 ParamVec3(const nlohmann::json& p, const char* key, Vec3 fallback);
/// "#rrggbb" or "#rrggbbaa", or [r, g, b(, a)] in 0..1.
Color ParamColor(const nlohmann::json& p, const char* key, Color fallback);

/// One shared material per name and colour in an engine, so thousands of parts batch together.
MaterialPtr SharedMaterial(Engine& e, const std::string& name, const Color& color, bool transparent = false);

/// A child object drawn as a primitive, placed and scaled in its parent's space.
GameObject* Part(Engine& e, Transform* parent, const std::string& name, MeshKind mesh, const Vec3& localPos,
                 const Vec3& localScale, const MaterialPtr& material, bool castShadows = true);

}  // namespace junk::prefabs
