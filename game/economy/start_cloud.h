// The start cloud over the merchant: it puffs up the first time the player walks near and goes
// away once the player's trunk first hands its frags over, a hint where frags are sold.
#pragma once
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "engine/gfx/sprite_renderer.h"
#include "engine/gfx/text_mesh.h"

namespace junk {

class Collider;
class FragStorage;

class StartCloud : public Component {
 public:
  Ref<TextMesh> text_1;
  Ref<TextMesh> text_2;
  /// The cloud's puffs.
  std::vector<Ref<SpriteRenderer>> rend;
  /// The cloud that puffs up and away (a child, so the trigger stays put).
  Ref<GameObject> cloud;
  /// Set the first time the player came near.
  bool isActive = false;
  /// The player's storage (the trunk), taken from the player who walks in.
  Ref<FragStorage> playerStorage;

  /// Builds a cloud with its trigger volume under `parent`: the volume at the parent, the cloud
  /// `height` above it.
  static StartCloud* Create(Transform* parent, const Vec3& localPos, float height);

  /// "StartCloud" puffs the cloud up; "StartCloudBeack" lets it go.
  void Play(const char* state);

  void Start() override;
  void OnTriggerEnter(Collider& other) override;

 private:
  void OnFirstDrop();
  ScopedConnection dropConn_;
};

}  // namespace junk
