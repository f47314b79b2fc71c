// The shared movement record of the player: authored tuning plus runtime speed state that
// every component moving or slowing the player reads and writes. Never saved.
#pragma once
#include <string>

namespace junk {

struct PlayerData {
  /// The range a tuned speed may take (world units per second); a file value outside it is
  /// brought to the nearest bound with a warning.
  static constexpr float kMaxTunedSpeed = 100.f;

  // Authored tuning (content/tuning/player.json replaces these creation values).
  float _moveDefaultSpeed = 13.f;
  float _moveDefaultMinusSpeed = 4.f;
  float _moveMinSpeed = 0.6f;

  // Runtime state.
  float MoveSpeed = 0;
  float MoveCurrentSpeed = 0;
  float MovePower = 0;
  bool CanMove = false;

  float MoveDefaultSpeed() const { return _moveDefaultSpeed; }
  float MoveDefaultMinusSpeed() const { return _moveDefaultMinusSpeed; }
  float MoveMinSpeed() const { return _moveMinSpeed; }

  /// Reads the authored values from a JSON file; fields it lacks keep their creation
  /// values. A missing or malformed file is reported and changes nothing.
  bool LoadTuning(const std::string& path);
};

}  // namespace junk
