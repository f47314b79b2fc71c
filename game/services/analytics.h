// Reporting to the analytics services and the remote configuration. No analytics service
// is wired in yet: the reports do nothing and the remote values keep their defaults.
#pragma once
#include <string>

namespace junk {

/// What happened to a rewarded-video offer.
enum class RVButtonState { Showed, Clicked, Watched };

class Analytics {
 public:
  /// First level with a renovation stage, from the remote value "UnlockRenovL".
  static inline int LevelStartRenovation = 2;
  /// First level with a decoration stage, from the remote value "UnlockRenovL".
  static inline int LevelStartDecoration = 4;

  /// Reports a step of a rewarded-video offer named `RV_Name`.
  static void RVButtonEvent(const std::string& /*RV_Name*/, RVButtonState /*state*/) {}
};

}  // namespace junk
