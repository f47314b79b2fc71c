// Rewarded videos. No ad service is wired in yet, so no video is ever loaded: ShowReward
// reports that nothing is shown and the reward callback never runs, which is what a phone
// without a loaded video does.
#pragma once
#include <functional>

namespace junk {

class Ads {
 public:
  /// Shows a rewarded video; `onWatched` runs when it was watched to the end. False when no
  /// video is loaded (then `onWatched` never runs).
  static bool ShowReward(std::function<void()> /*onWatched*/) { return false; }
  /// Whether a rewarded video is ready to be shown.
  static bool IsRewardLoaded() { return false; }
};

}  // namespace junk
