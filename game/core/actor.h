// The actor interfaces: whatever the camera follows and the joystick drives (the walking
// player or the assist car), and anything that owns a frag storage. IStorageHolder is
// declared here only: storages, carts and actors all include this header for it.
#pragma once
#include "engine/core/engine.h"

namespace junk {

class FragStorage;
class Joystick_02;

/// Anything that owns a frag storage (the player's trunk, the assist car's bed...).
class IStorageHolder {
 public:
  virtual ~IStorageHolder() = default;
  /// The holder's storage (null while it has none).
  virtual FragStorage* Storage() const = 0;
};

/// The actor under the player's control: the camera follows it, the coordinator places it.
class IGameActor : public IStorageHolder {
 public:
  /// The placement the camera follows.
  virtual Transform* CameraTarget() = 0;
  /// The placement of the actor's own scene object.
  virtual Transform* ActorTransform() = 0;
  /// Puts the actor at `v`.
  virtual void Reposition(const Vec3& v) = 0;
};

/// The component that reads the joystick. ActorControl hands the one joystick to the current
/// actor's input and clears the old one's, so only one actor moves at a time.
class IGameInput {
 public:
  virtual ~IGameInput() = default;
  /// The joystick this input reads; empty means the actor stands still.
  Ref<Joystick_02> JoyStick;
};

}  // namespace junk
