// Animation controllers: named states with lengths, parameters, transitions on parameters,
// events at points of a state's clip, and an inverse-kinematics pass for hand and foot goals.
//
// There are no skinned clips behind a state: a state is a named clock that the character's
// procedural pose (and the game) reads, so it runs the same headless and in a window.
#pragma once
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/event.h"
#include "engine/core/object.h"

namespace junk {

enum class IKGoal { LeftHand, RightHand, LeftFoot, RightFoot };

class Animator : public Component {
 public:
  struct State {
    std::string name;
    float length = 1.f;  // seconds at speed 1
    bool loop = true;
    std::string next;    // state entered when a non-looping clip ends (empty: stay)
    /// Events fired when the clip passes a normalized time (0..1) — "animation events".
    std::vector<std::pair<float, std::function<void()>>> events;
  };
  struct Transition {
    std::string from;  // empty: from any state
    std::string to;
    std::function<bool(const Animator&)> when;
  };

  /// Adds or replaces a state. The first state added is the default one.
  State& AddState(State s);
  void AddTransition(Transition t) { transitions_.push_back(std::move(t)); }
  bool HasState(const std::string& name) const;

  /// Jumps to a state (restarting it). Unknown names are ignored with a warning.
  void Play(const std::string& state, float normalizedTime = 0.f);
  /// Blends to a state over `duration` seconds (the state changes at once; blend() tells how far).
  void CrossFade(const std::string& state, float duration);
  const std::string& currentState() const { return current_; }
  bool IsInState(const std::string& name) const { return current_ == name; }
  /// Time in the current state divided by its length (grows past 1 for looping states).
  float normalizedTime() const;
  /// 0..1 progress of the last cross-fade.
  float blend() const { return fadeDuration_ > 0 ? std::min(1.f, fadeTime_ / fadeDuration_) : 1.f; }
  const std::string& previousState() const { return previous_; }

  void SetFloat(const std::string& name, float v) { floats_[name] = v; }
  void SetInteger(const std::string& name, int v) { ints_[name] = v; }
  void SetBool(const std::string& name, bool v) { bools_[name] = v; }
  /// A trigger stays set until a transition uses it (or ResetTrigger).
  void SetTrigger(const std::string& name) { triggers_[name] = true; }
  void ResetTrigger(const std::string& name) { triggers_.erase(name); }
  float GetFloat(const std::string& name) const;
  int GetInteger(const std::string& name) const;
  bool GetBool(const std::string& name) const;
  bool GetTrigger(const std::string& name) const;
  /// For transition conditions: reads and clears a trigger.
  bool ConsumeTrigger(const std::string& name) const;

  float speed = 1.f;

  // Inverse kinematics: listeners set goals every IK pass (after Update, before LateUpdate).
  Event<Animator&> OnAnimatorIK;
  void SetIKPosition(IKGoal g, const Vec3& worldPos) { ik_[static_cast<int>(g)].position = worldPos; }
  void SetIKPositionWeight(IKGoal g, float w) { ik_[static_cast<int>(g)].weight = Clamp01(w); }
  void SetBodyPosition(const Vec3& p) { body_ = p; }
  /// The goal set by the last IK pass, if its weight is above 0.
  std::optional<Vec3> IKPosition(IKGoal g) const;
  std::optional<Vec3> BodyPosition() const { return body_; }

  void Update() override;

 private:
  struct IKTarget {
    Vec3 position{0};
    float weight = 0;
  };
  const State* Find(const std::string& name) const;
  void Enter(const std::string& name, float normalized);
  void FireEvents(const State& s, float from, float to);

  std::vector<State> states_;
  std::vector<Transition> transitions_;
  std::string current_, previous_;
  float time_ = 0;  // seconds in the current state
  float fadeTime_ = 0, fadeDuration_ = 0;
  std::map<std::string, float> floats_;
  std::map<std::string, int> ints_;
  std::map<std::string, bool> bools_;
  mutable std::map<std::string, bool> triggers_;
  IKTarget ik_[4];
  std::optional<Vec3> body_;
};

}  // namespace junk
