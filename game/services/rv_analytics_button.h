// A button that offers a rewarded video and reports the three steps of the offer: Showed each
// time it is enabled, Clicked on the first tap since then, Watched when the video earned its
// reward. It sits beside a Button on the same object.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/core/object.h"
#include "engine/core/event.h"

namespace junk {

class RV_AnalyticsButton : public Component {
 public:
  // Authored.
  /// The offer's name in the events ("Monetization:RV_" + name + ":" + step).
  std::string _rvName;
  /// Run after the video was watched.
  std::vector<std::function<void()>> _rvWatched;
  /// Run when no video could be shown.
  std::vector<std::function<void()>> _rvNotLoaded;

  // Runtime.
  /// Tapped since it was last enabled.
  bool _clicked = false;

  /// Raised by every such button of the current engine when no video is available.
  static Event<>& RVNotLoaded();

  void Awake() override;
  void OnEnable() override;
  /// The button's click: reports Clicked once, then shows the video.
  void ButtonClicked();

 private:
  ScopedConnection click_;
};

}  // namespace junk
