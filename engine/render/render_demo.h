// A content-free demo scene that shows what the renderer can do: ground, coloured boxes,
// a sphere, composed models, a sprite ring, a 3D label, particles, fog and a canvas with a
// rounded panel, fill bars and Chinese text. Used by `junkyard --demo` and the render tests.
#pragma once
#include "engine/core/engine.h"

namespace junk::render {

/// Where the demo puts the things a test can look for.
struct RenderDemoLayout {
  Vec3 redBox{-2.6f, 0.75f, 3.f};
  Vec3 greenBox{0.f, 0.75f, 3.f};
  Vec3 blueBox{2.6f, 0.75f, 3.f};
  Color red{0.9f, 0.12f, 0.1f, 1};
  Color green{0.15f, 0.75f, 0.2f, 1};
  Color blue{0.15f, 0.3f, 0.9f, 1};
  /// The panel at the top of the canvas (canvas units of the 1080x1920 reference).
  Vec2 panelCentre{540, 1760};
  Vec2 panelSize{960, 220};
  Color panel{0.12f, 0.16f, 0.3f, 1};
};

/// Builds the demo's objects into the active scene.
RenderDemoLayout BuildRenderDemo(Engine& engine);
/// Registers the builder of the scene named "RenderDemo".
void RegisterRenderDemo(Engine& engine);

}  // namespace junk::render
