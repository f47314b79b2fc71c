/*
 * Turns game moments into effect plays. The constructor registers each effect and files its id
 * under its moment; static calls and both event subscriptions then go through PlayMoment, which
 * rereads the switch, plays and counts.
 */
#include "game/services/sound.h"

#include "engine/ui/event_system.h"
#include "game/core/level_flow.h"
#include "game/core/run_stats.h"
#include "game/core/save_book.h"

namespace junk {

Sound::Sound(Engine& e) : EngineSystem(e), audio_(e.Get<Audio>()) {
  for (const MomentSound& m : MomentSounds()) ids_[static_cast<size_t>(m.moment)] = audio_.Define(m.effect);
  audio_.SetMusic(GameMusic());
  buttonConn_ = e.Get<EventSystem>().buttonClicked.Subscribe([this] { PlayMoment(SoundMoment::ButtonTap); });
  exitConn_ = e.Get<LevelFlow>().StagesDone.Subscribe([this] { PlayMoment(SoundMoment::ExitOpened); });
  // Applies the stored switch already here, so mute state and music do not wait for the first
  // Update.
  FollowSwitch();
}

bool Sound::Play(SoundMoment moment) {
  Engine* e = Engine::CurrentOrNull();
  return e && e->Get<Sound>().PlayMoment(moment);
}

bool Sound::PlayMoment(SoundMoment moment) {
  const size_t i = static_cast<size_t>(moment);
  // SoundMoment::Count equals the array's size, so it and anything beyond are refused before
  // indexing.
  if (i >= ids_.size()) return false;
  FollowSwitch();
  // A refused play returns before the counter, so soundsPlayed holds only effects that started.
  if (!audio_.Play(ids_[i])) return false;
  ++engine().Get<RunStats>().soundsPlayed;
  return true;
}

void Sound::FollowSwitch() {
  on_ = keys::SettingsSound.Get() != 0;
  audio_.SetMuted(!on_);
  // The music plays from the first frame on; muting holds it, so it goes on where it was.
  audio_.StartMusic();
}

void Sound::Update() { FollowSwitch(); }

}  // namespace junk
