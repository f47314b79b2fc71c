// The autoplay bot: plays through the same joystick input a finger gives. Each frame it picks
// a goal (a frag lying ready to be picked up while the trunk has room, else the nearest frag
// still on a junk car), and holds a drag on the screen pointing at it. It gets itself unstuck
// by side-stepping when it stops making progress.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace junk::app {

class AutoplayBot : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  /// Before the input system applies the frame's events, so the drag lands this frame.
  int Order() const override { return -120; }
  void BeginFrame() override;

  /// What the bot is doing, for progress lines.
  const char* activity() const { return activity_; }

 private:
  void Steer(const Vec3& worldDir);
  void Release();
  GameObject* PickGoal(const Vec3& from);
  bool Ignored(const GameObject* g) const;

  bool down_ = false;
  Vec2 anchor_{0, 0};
  Ref<GameObject> goal_;
  double nextPick_ = 0;
  Vec3 progressPos_{0, 0, 0};
  double progressAt_ = 0;
  double sidestepUntil_ = 0;
  Vec3 sidestepDir_{1, 0, 0};
  const char* activity_ = "waiting";
  // A frag that turned collectable while already under the trunk is not picked up until the
  // trunk passes over it again: the bot leaves such a frag alone for a while and comes back.
  double closeSince_ = -1;
  std::vector<std::pair<Ref<GameObject>, double>> ignored_;  // frag, until when
};

}  // namespace junk::app
