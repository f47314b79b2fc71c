/*
 * Gates, counts and forwards impacts to the haptics output. The rate-limited and the repeating
 * call both end in Impact, which tests the switch on every beat, so a running sequence loops on
 * unfelt while the switch is off and is felt again once it returns.
 */
#include "game/services/haptic.h"

#include "engine/input/haptics.h"
#include "game/core/run_stats.h"

namespace junk {

void Haptic::Impact(HapticFeedback f) {
  Haptic& h = Self();
  if (!h.enableHaptic) return;
  ++h.counts_[static_cast<int>(f)];
  Engine& e = h.engine();
  ++e.Get<RunStats>().hapticImpacts;
  e.Get<Haptics>().Impact(static_cast<ImpactStrength>(static_cast<int>(f)));
}

void Haptic::HapticWithInterval(HapticFeedback feedback, float interval) {
  Haptic& h = Self();
  if (!h.enableHaptic) return;
  // Real time, so a slowed or stopped game clock does not stretch the gap.
  const double now = h.engine().clock().unscaledTime;
  if (now < h.blockedUntil_) return;
  Impact(feedback);
  // Only an impact let through moves the window: with interval 0.5, one at 10.0 blocks until 10.5,
  // and a request at 10.3 does not extend it.
  h.blockedUntil_ = now + interval;
}

void Haptic::Intensive(HapticFeedback feedback, float interval) {
  Haptic& h = Self();
  if (!h.enableHaptic) return;
  // One sequence per engine: a new call replaces the running one, so repeats never overlap.
  h.intensive_.Kill();
  h.intensive_ = Tweens::Sequence();
  h.intensive_.AppendCallback([feedback] { Impact(feedback); }).AppendInterval(interval).SetLoops(-1, LoopType::Restart);
}

void Haptic::KillIntensiveHaptic() {
  Haptic* h = Engine::Current().Find<Haptic>();
  if (h) h->intensive_.Kill();
}

}  // namespace junk
