// Materials: named, shared colour and float properties ("_Color", "_EmissionColor", "_SColor"...)
// and a render mode. Renderers share one material; a per-renderer PropertyBlock overrides
// single properties without copying it.
#pragma once
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math.h"

namespace junk {

enum class RenderMode { Opaque, Transparent };

/// Property names the renderer understands.
namespace MaterialProps {
inline constexpr const char* kColor = "_Color";
inline constexpr const char* kEmission = "_EmissionColor";
inline constexpr const char* kSColor = "_SColor";
}  // namespace MaterialProps

/// A set of named colours and floats. Materials and property blocks are both made of one.
class PropertySet {
 public:
  void SetColor(const std::string& name, const Color& c) { colors_[name] = c; }
  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  bool HasColor(const std::string& name) const { return colors_.count(name) != 0; }
  bool HasFloat(const std::string& name) const { return floats_.count(name) != 0; }
  /// The colour, or nothing when the property is not set.
  std::optional<Color> FindColor(const std::string& name) const;
  std::optional<float> FindFloat(const std::string& name) const;
  void Clear() {
    colors_.clear();
    floats_.clear();
  }
  bool empty() const { return colors_.empty() && floats_.empty(); }
  const std::map<std::string, Color>& colors() const { return colors_; }
  const std::map<std::string, float>& floats() const { return floats_; }

 private:
  std::map<std::string, Color> colors_;
  std::map<std::string, float> floats_;
};

class Material;
using MaterialPtr = std::shared_ptr<Material>;

class Material {
 public:
  explicit Material(std::string name = "Default", Color color = Color::White(), RenderMode mode = RenderMode::Opaque);

  /// A new shared material with "_Color" set.
  static MaterialPtr Create(std::string name, Color color = Color::White(), RenderMode mode = RenderMode::Opaque);
  /// An independent copy (same name with " (Instance)" appended), like a renderer's own material.
  MaterialPtr Copy() const;

  const std::string& name() const { return name_; }
  void setName(std::string n) { name_ = std::move(n); }
  RenderMode renderMode() const { return mode_; }
  void setRenderMode(RenderMode m) { mode_ = m; }

  /// "_Color" (white when unset).
  Color color() const { return GetColor(MaterialProps::kColor); }
  void setColor(const Color& c) { SetColor(MaterialProps::kColor, c); }
  /// A colour property; black for emission when unset, white otherwise.
  Color GetColor(const std::string& name) const;
  void SetColor(const std::string& name, const Color& c) { props_.SetColor(name, c); }
  /// A float property; `fallback` when unset.
  float GetFloat(const std::string& name, float fallback = 0) const;
  void SetFloat(const std::string& name, float v) { props_.SetFloat(name, v); }
  bool HasProperty(const std::string& name) const { return props_.HasColor(name) || props_.HasFloat(name); }
  const PropertySet& properties() const { return props_; }

 private:
  std::string name_;
  RenderMode mode_;
  PropertySet props_;
};

/// The default colour of a property nobody set: black for emission, white for the rest.
Color DefaultColorFor(const std::string& name);

}  // namespace junk
