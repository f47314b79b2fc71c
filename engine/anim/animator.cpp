/*
 * Runs a character's named-state clock. Each update takes at most one transition, advances the
 * clock, fires the events it crossed, follows a finished clip to its next state, and then gathers
 * fresh IK goals. Direct jumps, fades and automatic changes all go through Enter, which keeps the
 * current name, the previous name and the clock in step.
 */
#include "engine/anim/animator.h"

#include <cmath>

#include "engine/core/log.h"
#include "engine/core/time.h"

namespace junk {

// Replacing a state leaves the clock alone, even if it is the current one. The returned reference
// points into a vector, so a later addition can invalidate it.
Animator::State& Animator::AddState(State s) {
  for (auto& st : states_)
    if (st.name == s.name) {
      st = std::move(s);
      return st;
    }
  states_.push_back(std::move(s));
  if (current_.empty()) current_ = states_.back().name;
  return states_.back();
}

bool Animator::HasState(const std::string& name) const { return Find(name) != nullptr; }

const Animator::State* Animator::Find(const std::string& name) const {
  for (auto& s : states_)
    if (s.name == name) return &s;
  return nullptr;
}

void Animator::Enter(const std::string& name, float normalized) {
  const State* s = Find(name);
  if (!s) {
    Log::Warn("Animator on '", gameObject().name(), "': no state '", name, "'");
    return;
  }
  previous_ = current_;
  current_ = name;
  // The clock holds seconds: entering a 2 s state at 0.5 sets it to 1.
  time_ = normalized * s->length;
}

void Animator::Play(const std::string& state, float normalizedTime) {
  // A zero duration makes blend() report 1 at once.
  fadeDuration_ = 0;
  Enter(state, normalizedTime);
}

void Animator::CrossFade(const std::string& state, float duration) {
  Enter(state, 0);
  fadeTime_ = 0;
  fadeDuration_ = std::max(0.f, duration);
}

float Animator::normalizedTime() const {
  const State* s = Find(current_);
  return s && s->length > 0 ? time_ / s->length : 0.f;
}

float Animator::GetFloat(const std::string& n) const {
  auto it = floats_.find(n);
  return it == floats_.end() ? 0.f : it->second;
}
int Animator::GetInteger(const std::string& n) const {
  auto it = ints_.find(n);
  return it == ints_.end() ? 0 : it->second;
}
bool Animator::GetBool(const std::string& n) const {
  auto it = bools_.find(n);
  return it != bools_.end() && it->second;
}
bool Animator::GetTrigger(const std::string& n) const { return triggers_.count(n) > 0; }
// Const because transition conditions receive a const Animator; the trigger map is mutable for
// this.
bool Animator::ConsumeTrigger(const std::string& n) const { return triggers_.erase(n) > 0; }

std::optional<Vec3> Animator::IKPosition(IKGoal g) const {
  const IKTarget& t = ik_[static_cast<int>(g)];
  if (t.weight <= 0) return std::nullopt;
  return t.position;
}

void Animator::FireEvents(const State& s, float from, float to) {
  // Events at normalized time e fire when the clip crosses e, once per loop.
  for (auto& [at, fn] : s.events) {
    if (!fn) continue;
    // The interval excludes `from` and includes `to`, so adjoining frames never fire one crossing
    // twice. With an event at 0.25, going from 0.9 to 1.3 gives floor(0.65) + 1 + 0.25 = 1.25, one
    // call.
    float first = std::floor(from - at) + 1 + at;  // first crossing strictly after `from`
    for (float x = first; x <= to; x += 1.f) fn();
  }
}

void Animator::Update() {
  if (states_.empty()) return;
  // Transitions are tried in the order added and the first match wins. The cheap checks come
  // before the condition, so a skipped transition cannot consume a trigger.
  for (auto& tr : transitions_) {
    if ((!tr.from.empty() && tr.from != current_) || tr.to == current_ || !tr.when) continue;
    if (tr.when(*this)) {
      CrossFade(tr.to, 0.1f);
      break;
    }
  }
  const State* s = Find(current_);
  if (!s) return;
  float dt = Time::deltaTime() * speed;
  fadeTime_ += dt;
  float before = s->length > 0 ? time_ / s->length : 0;
  time_ += dt;
  float after = s->length > 0 ? time_ / s->length : 0;
  // The clock itself runs on past the end; capping only `after` at 1 keeps a finished clip from
  // firing its events again.
  if (!s->loop) after = std::min(after, 1.f);
  std::string entered = current_;
  FireEvents(*s, before, after);
  // An event callback may have changed the state; comparing names lets that choice stand.
  if (current_ == entered && !s->loop && after >= 1.f && !s->next.empty()) CrossFade(s->next, 0.1f);

  // Goals last for one pass: a listener must set its weight again each frame, or IKPosition
  // returns nothing.
  for (auto& t : ik_) t.weight = 0;
  body_.reset();
  OnAnimatorIK(*this);
}

}  // namespace junk
