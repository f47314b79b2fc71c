// A countdown that its owner advances once per frame.
#pragma once
#include "engine/core/event.h"

namespace junk {

class Timer {
 public:
  explicit Timer(float time) : duration(time) {}

  /// Advances by the frame's delta time; fires once the time is strictly past the duration.
  void UpdateTime();
  /// Finishes at once: raises Complated (not TimeEnded). Each call raises it again.
  void Complete();
  /// timer / duration, not clamped: slightly above 1 once fired.
  float Progress() const { return timer / duration; }

  float duration;
  float timer = 0;
  bool isCompleted = false;
  Event<> TimeEnded;
  Event<> Complated;
};

}  // namespace junk
