// The autoplay bot: plays through the same input a finger gives. It scrapes and collects
// while the trunk has room (a held joystick drag toward the nearest frag lying ready, else the
// nearest frag still on a junk car), walks a full trunk into the merchant, picks up the coins,
// and when the money covers the cheapest upgrade (after a sale, or with an empty trunk) walks
// onto the truck's shop spot and taps that upgrade's button. It side-steps when it stops
// making progress, drops goals it cannot reach, and walks into the exit once it opens.
// It agrees to the data-consent question and leaves the review prompt for later, as a
// player in a hurry would.
#pragma once
#include <utility>
#include <vector>

#include "engine/core/engine.h"

namespace junk {
class Cart;
class Merchant;
}  // namespace junk

namespace junk::app {

class AutoplayBot : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;
  /// Before the input system applies the frame's events, so the drag lands this frame.
  int Order() const override { return -120; }
  void BeginFrame() override;

  /// Decides as usual but feeds nothing: a replay's input is the recorded one. What the bot
  /// looks at each frame is not without effect on the game (a replay without it drifts off
  /// within seconds), so a replay of its play keeps it looking.
  bool watchOnly = false;

  /// What the bot is doing, for progress lines.
  const char* activity() const { return activity_; }

 private:
  enum class Mode { Scrape, Sell, Coins, Shop };
  void Steer(const Vec3& worldDir);
  void SetMode(Mode m, double now);
  void ScrapeAndCollect(const Vec3& pos, double now);
  void Release();
  void WalkTo(const Vec3& from, const Vec3& to);
  /// Standing in `zone` for a while with nothing happening (`waiting`): walks out for a
  /// second so that walking back in counts as entering. True while it is stepping out.
  bool StepOutIfStuck(const Vec3& pos, const Vec3& zone, bool waiting, double now);
  /// The screen point of the cheapest affordable upgrade's button, if the shop shows one.
  bool AffordableButton(Vec2& where) const;
  /// The offer for the frags left behind is open: where to tap (take it while a video can be
  /// shown, else turn it down).
  bool BehindPanelButton(Vec2& where) const;
  /// The magnet's card is up and worth taking: the free offer (which holds the player until
  /// it is taken), or a video while enough loose frags lie about to be worth the wait.
  bool MagnetButton(Vec2& where, double now);
  /// Taps `where` once every 0.6 s: down this frame, up the next.
  void Tap(const Vec2& where, double now);
  int CheapestLine(float money) const;
  GameObject* PickGoal(const Vec3& from);
  /// An owned cart at home that is well nearer than the merchant, while no coins wait at the
  /// merchant (they are picked up on a walk there); null when walking to the merchant pays.
  Cart* CartWorthUsing(const Vec3& from, const Merchant& merchant) const;
  bool Ignored(const GameObject* g) const;
  /// The renovation stage: into the start zone, the free material, tiles from the boxes to
  /// their slots, a load no slot wants into the trash can. True when it steered this frame.
  bool Renovate(const Vec3& pos, double now);
  /// The decoration stage: watch the car come, stand in the pick-up zone until the bed is
  /// empty or the trunk full, then walk onto the glowing spots. True when it steered this frame.
  bool Decorate(const Vec3& pos, double now);
  /// The house: into it when a room is offered, then the room's steps (the clearing button,
  /// the junk, the first floor, its tiles, the first piece of each chooser) and out again
  /// once every unlocked room is restored or the room stops moving on. True when it acted.
  bool House(const Vec3& pos, double now);
  /// The pop-up offering a room is open: taps "go to the house".
  bool HouseOffered(double now);

  bool down_ = false;
  // The renovation slot being walked over, and the point past it the trunk crosses it at.
  Ref<GameObject> slotGoal_;
  Vec3 slotPast_{0, 0, 0};
  double slotSince_ = 0;
  std::vector<std::pair<Ref<GameObject>, double>> slotsSkipped_;
  // The decoration spot being walked to, when the bot set out for it, and the point past it.
  Ref<GameObject> spotGoal_;
  double spotSince_ = 0;
  Vec3 spotPast_{0, 0, 0};
  // The house: the step the worked room was in and since when, and when the bot gave up on it.
  int houseStep_ = -1;
  double houseStepSince_ = 0;
  bool leavingHouse_ = false;
  int framesDown_ = 0;
  Vec2 anchor_{0, 0};
  Ref<GameObject> goal_;
  double nextPick_ = 0;
  Vec3 progressPos_{0, 0, 0};
  double progressAt_ = 0;
  double sidestepUntil_ = 0;
  Vec3 sidestepDir_{1, 0, 0};
  const char* activity_ = "waiting";
  Mode mode_ = Mode::Scrape;
  double modeSince_ = 0;
  double nextTap_ = 0;
  int tapPhase_ = 0;  // 1: a tap went down this frame and goes up the next
  bool backHeld_ = false;  // the back key went down this frame and goes up the next
  // Zones react when walked into: standing in one that did not react, the bot steps out and
  // walks in again. A shop visit that bought nothing is not repeated until the money changes.
  double stuckSince_ = -1;
  double backOffUntil_ = 0;
  float shopFailedAtMoney_ = -1;
  // A frag that turned collectable while already under the trunk is not picked up until the
  // trunk passes over it again: the bot leaves such a frag alone for a while and comes back.
  double closeSince_ = -1;
  // How near the bot has come to its goal, and since when it has come no nearer.
  Ref<GameObject> approached_;
  float approachBest_ = 0;
  double approachAt_ = 0;
  std::vector<std::pair<Ref<GameObject>, double>> ignored_;  // frag, until when
  // The cart the current load is taken to (empty: the merchant).
  Ref<Cart> cart_;
  // The level's carts, active or not, looked up again when a scene comes or goes or one of them
  // is gone (a sale weighs them every frame; a scan of every component would cost more than the
  // rest of the bot).
  const std::vector<Ref<Cart>>& Carts() const;
  mutable std::vector<Ref<Cart>> carts_;
  mutable const void* cartsScene_ = nullptr;
  mutable int cartsScenes_ = -1;
  // The magnet's card: since when it is up (it slides in first), and the loose frags counted
  // at most twice a second while it is.
  double magnetCardSince_ = -1;
  double magnetCountedAt_ = -1;
  size_t looseFrags_ = 0;
};

}  // namespace junk::app
