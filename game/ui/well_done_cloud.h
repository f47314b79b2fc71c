// The well-done cloud over the merchant: it puffs up when the level is scraped enough, its
// caption cycling through a gradient, and drifts away seven seconds later.
#pragma once
#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"
#include "game/ui/small_widgets.h"

namespace junk {

class WellDoneCloud : public Component {
 public:
  Ref<TextMesh> text;
  /// The cloud's puffs; the first is the main one.
  std::vector<Ref<SpriteRenderer>> rend;
  /// A burst shown as the cloud appears (optional template object).
  Ref<GameObject> particle;
  /// Where the burst appears.
  Ref<GameObject> particlePos;
  TextGradient textGradient = TextGradient::Festive();

  /// Adds the puffs of a cloud to `go` (facing the camera), scaled by `scale`; returns them.
  static std::vector<SpriteRenderer*> AddPuffs(GameObject& go, float scale = 1);
  /// Builds a cloud (inactive until shown) under `parent` at `localPos`.
  static WellDoneCloud* Create(Transform* parent, const Vec3& localPos);

  /// Puts the cloud up: 0.4 s (real time) later it puffs up, the caption starts cycling and
  /// the burst plays; 7.5 s after that it drifts away.
  void ShowCloud();
  /// The two looks of the cloud: "WellCloud" puffs up, "WellCloudBeack" drifts away.
  void Play(const std::string& state);

  void Awake() override;
  void Start() override;

 private:
  Routine BurstThenLeave();
  Routine CycleText();
  void SetAlpha(float delta);
  bool transparent_ = false;
};

}  // namespace junk
