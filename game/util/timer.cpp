/*
 * Adds up frame time, then raises both events before setting isCompleted, so a handler must not
 * destroy the timer.
 */
#include "game/util/timer.h"

#include "engine/core/time.h"

namespace junk {

void Timer::UpdateTime() {
  if (isCompleted) return;
  timer += Time::deltaTime();
  if (timer > duration) {
    TimeEnded();
    Complated();
    isCompleted = true;
  }
}

void Timer::Complete() {
  Complated();
  isCompleted = true;
}

}  // namespace junk
