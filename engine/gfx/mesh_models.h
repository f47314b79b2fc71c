// Composed models: a model is a list of primitive parts with local poses and colours, so a
// car, a character or a truck can be put together from boxes, cylinders and spheres and
// drawn by a MeshRenderer whose `model` names it.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math.h"
#include "engine/gfx/mesh_renderer.h"

namespace junk {

struct ModelPart {
  MeshKind mesh = MeshKind::Box;
  Vec3 position{0, 0, 0};
  Vec3 eulerAngles{0, 0, 0};
  Vec3 scale{1, 1, 1};
  Color color = Color::White();
  Color emission{0, 0, 0, 1};
  /// Multiply the part's colour by the renderer's "_Color" (for repaintable bodies).
  bool tinted = false;

  /// The part's pose in model space.
  Mat4 LocalMatrix() const;
};

struct MeshModel {
  std::string name;
  std::vector<ModelPart> parts;
};

/// The process-wide model registry. Built-in models ("Car", "Truck", "Character") are there
/// from the start; content may add or replace models by name.
namespace MeshModels {
/// Adds or replaces a model.
void Register(MeshModel model);
/// The model, or null for an unknown name. Valid until that name is registered again.
const MeshModel* Find(const std::string& name);
std::vector<std::string> Names();
}  // namespace MeshModels

}  // namespace junk
