// The game's sound: which effect each game moment makes, the music loop, and the sound switch.
//
//   Sound::Play(SoundMoment::Scrape);      one line where the moment happens
//
// Moments that already raise an event are heard without such a line: any interface button
// (EventSystem::buttonClicked) and the exit opening (LevelFlow::StagesDone).
//
// The switch is the stored key "Settings.Sound" (1 on, 0 off). The service follows it by itself,
// every frame and before every effect (the settings store answers from memory), so a panel only
// writes the key: everything goes quiet at once and the choice survives a restart because it is
// the stored key. Effects asked for while it is off are not played and not counted.
#pragma once
#include <array>
#include <cstdint>

#include "engine/audio/audio.h"
#include "engine/core/engine.h"
#include "engine/core/event.h"

namespace junk {

/// The moments of the game that make a sound.
enum class SoundMoment {
  Scrape,        // a frag comes off a junk car
  FragLanded,    // a picked-up frag lands on the trunk's stack
  Coin,          // a coin is picked up and flies to the player
  Sale,          // the merchant buys a frag
  Upgrade,       // an upgrade level is bought
  ButtonTap,     // an interface button is clicked
  ExitOpened,    // the truck's exit zone opens
  TruckLeaving,  // the truck drives off at the end of a level
  RoadMapDrive,  // the car drives along the road map
  Count
};

/// The effect a moment plays: its sound, how loud, how varied and how often it may sound.
struct MomentSound {
  SoundMoment moment;
  EffectDef effect;
};

/// Every moment's effect, in SoundMoment order (the recipes are in sound_bank.cpp).
const std::array<MomentSound, static_cast<size_t>(SoundMoment::Count)>& MomentSounds();
/// The music loop.
const MusicDef& GameMusic();

class Sound : public EngineSystem {
 public:
  explicit Sound(Engine& e);

  /// Plays the effect of `moment` in the current engine (nothing while the switch is off or
  /// while that effect is at its limit). True when it played.
  static bool Play(SoundMoment moment);

  /// Reads "Settings.Sound" and mutes or resumes everything to match. Called every frame and
  /// before each effect; a settings panel may call it right after writing the key.
  void FollowSwitch();
  /// Whether the switch was on at the last read.
  bool on() const { return on_; }

  void Update() override;

 private:
  bool PlayMoment(SoundMoment moment);

  Audio& audio_;  // lives as long as the engine; never touched while the engine tears down
  std::array<int, static_cast<size_t>(SoundMoment::Count)> ids_{};
  ScopedConnection buttonConn_;
  ScopedConnection exitConn_;
  bool on_ = true;
};

}  // namespace junk
