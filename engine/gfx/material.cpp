// Materials and property sets.
#include "engine/gfx/material.h"

namespace junk {

std::optional<Color> PropertySet::FindColor(const std::string& name) const {
  // find adds no entry, so asking for an unset property does not make HasColor true.
  auto it = colors_.find(name);
  if (it == colors_.end()) return std::nullopt;
  return it->second;
}

std::optional<float> PropertySet::FindFloat(const std::string& name) const {
  auto it = floats_.find(name);
  if (it == floats_.end()) return std::nullopt;
  return it->second;
}

Color DefaultColorFor(const std::string& name) {
  return name == MaterialProps::kEmission ? Color(0, 0, 0, 1) : Color::White();
}

Material::Material(std::string name, Color color, RenderMode mode) : name_(std::move(name)), mode_(mode) {
  props_.SetColor(MaterialProps::kColor, color);
}

MaterialPtr Material::Create(std::string name, Color color, RenderMode mode) {
  return std::make_shared<Material>(std::move(name), color, mode);
}

MaterialPtr Material::Copy() const {
  // Copies the render mode and all properties by value, so later edits stay separate. Copying a
  // copy adds the suffix twice: "Wood (Instance) (Instance)".
  auto m = std::make_shared<Material>(*this);
  m->name_ = name_ + " (Instance)";
  return m;
}

Color Material::GetColor(const std::string& name) const {
  if (auto c = props_.FindColor(name)) return *c;
  // The default is returned but not stored, so the property stays unset.
  return DefaultColorFor(name);
}

float Material::GetFloat(const std::string& name, float fallback) const {
  if (auto f = props_.FindFloat(name)) return *f;
  return fallback;
}

}  // namespace junk
