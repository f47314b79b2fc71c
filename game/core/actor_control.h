// The actor control: which actor the player steers (the walking player or the assist car),
// the hand-over of the one joystick between actors, whether the player may walk, and the two
// signs that follow the actor (the trunk-full sign and the not-enough-power sign).
#pragma once
#include "engine/core/engine.h"
#include "engine/core/event.h"
#include "game/core/actor.h"
#include "game/core/player_data.h"
#include "game/core/position_constraint.h"

namespace junk {

class ActorControl : public EngineSystem {
 public:
  using EngineSystem::EngineSystem;

  // Wiring, handed over by the coordinator when the main scene is built -------------------------
  Ref<Joystick_02> joystick;
  /// The shared movement record; the engine's shared one when left unset.
  PlayerData* playerData = nullptr;
  /// The trunk-full sign; follows the actor, its first child is the visible sign.
  Ref<GameObject> Full;
  /// The not-enough-power sign; holds a sprite whose alpha fades, its first child pulses.
  Ref<GameObject> notEnoughtPower;
  /// Source of the trunk-full sign's position constraint: the actor, weight 1.
  ConstraintSource fullConstraintSource;

  /// Makes `_actor` the one the joystick drives and the trunk-full sign follows; the old actor
  /// is hidden and hands its pose over; then ActorChanged. Warning: `_actor` must be a
  /// component of a scene object.
  void SetActor(IGameActor* _actor);
  /// The current actor, or null (none yet, or it was destroyed).
  IGameActor* GetActor() const;
  /// The current actor's frag storage, or null.
  FragStorage* GetActorStorage() const;
  /// The current actor's placement, or null.
  Transform* GetActorTr() const;

  /// Freezes or frees the player's walking; the speed drops to 0 either way.
  void SetActorMove(bool active);
  PlayerData& Data() const;

  /// Starts the signs' pulses and hides the trunk-full sign (the game's first frame).
  void StartSigns();
  GameObject* GetFull() const { return Full.Get(); }
  /// The position constraint that keeps the trunk-full sign over the actor.
  PositionConstraint* FullConstraint() const;
  /// Shows (fading in) or hides (fading out) the not-enough-power sign in place of the full sign.
  void SetActiveEnoughtIndicator(bool active);

  /// After every SetActor, with the new actor (the camera follows it).
  Event<IGameActor*> ActorChanged;
  /// The player has been stuck scraping a hard car: the assist car is wanted.
  Event<> AssistCarWanted;

 private:
  IGameActor* actor_ = nullptr;  // alive while actorLife_ is
  Ref<Component> actorLife_;
};

}  // namespace junk
