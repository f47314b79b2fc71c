// The rewarded-video button with its offer reports.
#include "game/services/rv_analytics_button.h"

#include "engine/ui/widgets.h"
#include "game/services/ads.h"
#include "game/services/analytics.h"

namespace junk {

Event<>& RV_AnalyticsButton::RVNotLoaded() { return Engine::Current().Get<Analytics>().RVNotLoaded; }

void RV_AnalyticsButton::Awake() {
  // Without a Button on the object nothing is subscribed, and ButtonClicked then runs only when
  // called directly.
  if (Button* b = GetComponent<Button>()) click_ = b->onClick.Subscribe([this] { ButtonClicked(); });
}

void RV_AnalyticsButton::OnEnable() {
  // Each enabling starts a new offer, so the next tap may report Clicked again.
  _clicked = false;
  engine().Get<Analytics>().RVButtonEvent(_rvName, RVButtonState::Showed);
}

void RV_AnalyticsButton::ButtonClicked() {
  Analytics& analytics = engine().Get<Analytics>();
  // Only the report is limited to once; every tap still asks for a video, so the player can try
  // again after none was available.
  if (!_clicked) {
    _clicked = true;
    analytics.RVButtonEvent(_rvName, RVButtonState::Clicked);
  }
  // The reward comes frames later: the button may be gone by then.
  Ref<RV_AnalyticsButton> self = this;
  const bool showing = Ads::ShowReward([self] {
    RV_AnalyticsButton* b = self.Get();
    if (!b) return;
    b->engine().Get<Analytics>().RVButtonEvent(b->_rvName, RVButtonState::Watched);
    for (const auto& action : b->_rvWatched)
      if (action) action();
  });
  if (showing) return;
  for (const auto& action : _rvNotLoaded)
    if (action) action();
  // The button's own handlers have run by now; the engine-wide event comes last.
  analytics.RVNotLoaded();
}

}  // namespace junk
