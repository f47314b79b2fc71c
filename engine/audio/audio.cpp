/*
 * Turns requests for effects into back-end calls once the limits on voices and spacing are passed.
 * An id is an index into slots_, which only grows, so an id stays valid as long as the Audio does.
 * Voices are tracked by their expected end on the unscaled clock, without asking the back end. The
 * definitions, music and mute state are held here too, which lets SetBackend bring a new back end
 * to the same state.
 */
#include "engine/audio/audio.h"

#include <algorithm>
#include <cmath>

namespace junk {

Audio::Audio(Engine& e) : EngineSystem(e), backend_(std::make_unique<SilentAudio>()) {}

Audio::~Audio() = default;

double Audio::Now() const { return engine().clock().unscaledTime; }

int Audio::Define(EffectDef def) {
  int id = IdOf(def.name);
  if (id < 0) {
    id = static_cast<int>(slots_.size());
    slots_.emplace_back();
  }
  // With a limit of 0 Play would drop every request, since even an empty voice list reaches it.
  def.maxVoices = std::max(def.maxVoices, 1);
  slots_[static_cast<size_t>(id)].def = std::move(def);
  Hand(id);
  return id;
}

int Audio::IdOf(const std::string& name) const {
  for (size_t i = 0; i < slots_.size(); ++i)
    if (slots_[i].def.name == name) return static_cast<int>(i);
  return -1;
}

const EffectDef* Audio::Effect(int id) const {
  if (id < 0 || id >= static_cast<int>(slots_.size())) return nullptr;
  return &slots_[static_cast<size_t>(id)].def;
}

void Audio::Prune(Slot& s, double now) const {
  std::erase_if(s.endsAt, [now](double end) { return end <= now; });
}

int Audio::VoicesSounding() const {
  const double now = Now();
  int n = 0;
  for (const Slot& s : slots_)
    n += static_cast<int>(std::count_if(s.endsAt.begin(), s.endsAt.end(), [now](double end) { return end > now; }));
  return n;
}

bool Audio::Play(int id, float volume, float pitch) {
  if (muted_ || id < 0 || id >= static_cast<int>(slots_.size())) return false;
  Slot& s = slots_[static_cast<size_t>(id)];
  const double now = Now();
  Prune(s, now);
  // A dropped request leaves lastStart alone, so a steady stream of requests still gets through
  // once minInterval has passed.
  if (static_cast<int>(s.endsAt.size()) >= s.def.maxVoices || now - s.lastStart < s.def.minInterval ||
      VoicesSounding() >= kMaxVoices) {
    ++dropped_;
    return false;
  }
  const EffectDef& d = s.def;
  const float v = std::clamp(volume * d.volume * (1.f + rng_.Range(-d.volumeJitter, d.volumeJitter)), 0.f, 1.f);
  const float p = std::clamp(pitch * (1.f + rng_.Range(-d.pitchJitter, d.pitchJitter)), 0.25f, 4.f);
  s.lastStart = now;
  // Pitch changes the length: 0.5 s at pitch 2 ends after 0.25 s. The lower clamp on p keeps the
  // divisor above zero.
  s.endsAt.push_back(now + d.seconds / p);
  ++s.played;
  ++played_;
  backend_->Play(id, v, p);
  return true;
}

int64_t Audio::playedCount(int id) const {
  const EffectDef* d = Effect(id);
  return d ? slots_[static_cast<size_t>(id)].played : 0;
}

void Audio::SetMusic(MusicDef music) {
  const bool wasOn = musicOn_;
  // Stopping clears musicOn_; otherwise the StartMusic below would return early and the new track
  // would not start.
  if (wasOn) StopMusic();
  music_ = std::move(music);
  hasMusic_ = true;
  HandMusic();
  if (wasOn) StartMusic();
}

void Audio::StartMusic() {
  if (!hasMusic_ || musicOn_) return;
  musicOn_ = true;
  backend_->StartMusic(music_.volume);
}

void Audio::StopMusic() {
  if (!musicOn_) return;
  musicOn_ = false;
  backend_->StopMusic();
}

void Audio::SetMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  // What was sounding is cut off, so it no longer takes voices.
  if (muted)
    for (Slot& s : slots_) s.endsAt.clear();
  backend_->SetMuted(muted);
}

void Audio::SetBackend(std::unique_ptr<AudioBackend> backend) {
  if (musicOn_) backend_->StopMusic();
  backend_ = backend ? std::move(backend) : std::make_unique<SilentAudio>();
  for (size_t i = 0; i < slots_.size(); ++i) Hand(static_cast<int>(i));
  HandMusic();
  // The mute goes before the music, so a back end that is muted can start the track already
  // paused, as the mixer does.
  if (muted_) backend_->SetMuted(true);
  if (musicOn_) backend_->StartMusic(music_.volume);
}

void Audio::Hand(int id) {
  if (!backend_->WantsSamples()) return;
  const EffectDef& d = slots_[static_cast<size_t>(id)].def;
  if (!d.render) return;
  backend_->Load(id, synth::Cached(d.name, d.render));
}

void Audio::HandMusic() {
  if (!hasMusic_ || !backend_->WantsSamples() || !music_.render) return;
  backend_->LoadMusic(synth::Cached(music_.name, music_.render));
}

}  // namespace junk
