// The player's body animation: the walking speed fed to the animation controller, and the
// hands placed by inverse kinematics on the scraping tool's grips or on a carried tile.
#pragma once
#include "engine/anim/animator.h"
#include "engine/core/engine.h"
#include "game/core/player_data.h"

namespace junk {

/// Where the character's hands go: on the tool's grips, or on the renovation tile it carries.
enum class HandIKMode { Scrape = 1, Tile = 2 };

class PlayerAnimator : public Component {
 public:
  /// "walkSpeed" is the movement speed times this (the pose layer divides it back out).
  static constexpr float kWalkSpeedScale = 0.24f;

  // Authored.
  /// The shared movement record; the current engine's GameAssets record when left empty.
  PlayerData* playerData = nullptr;
  /// The body's animation controller; the one on this object (or below) when left empty.
  Ref<Animator> anim;
  Ref<GameObject> leftHendPointTakeTile;
  Ref<GameObject> rightHendPointTakeTile;

  // Runtime.
  Ref<GameObject> leftHendPoint;
  Ref<GameObject> rightHendPoint;
  Ref<GameObject> leftHendPointScrape;
  Ref<GameObject> rightHendPointScrape;
  /// Hands are placed only while this is on.
  bool EnableHendIK = false;

  /// Puts the hands on the carried tile or back on the tool.
  void SwitchHandIKMode(HandIKMode mode);
  /// New tool grips. In scrape mode the hands move to them at once; in tile mode they are
  /// kept for when the tool comes back.
  void SetHandPos(Transform* LPos, Transform* RPos);

  HandIKMode handMode() const { return mode_; }

  /// Feeds "walkSpeed" and, while the hands are placed, "scraping" (on the tool) or
  /// "carrying" (on a tile).
  void Awake() override;
  void FixedUpdate() override;

 private:
  void OnIK(Animator& a);
  ScopedConnection ik_;
  HandIKMode mode_ = HandIKMode::Scrape;
};

}  // namespace junk
