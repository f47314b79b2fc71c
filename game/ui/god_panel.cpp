#include "game/ui/god_panel.h"

#include <cstdio>

#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/input/input.h"
#include "game/core/debug_labels.h"
#include "game/core/strings.h"
#include "game/core/wallet.h"
#include "game/services/haptic.h"
#include "game/ui/small_widgets.h"
#include "game/ui/ui.h"

namespace junk {

namespace {

std::string TwoDecimals(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

/// Waits for the HUD's first second (the coordinator has started and the counters settled),
/// then opens the display the front end asked for.
Routine OpenAskedDisplay(GodPanel* panel, std::string name) {
  co_await wait(1);
  if (!panel->OpenDisplay(name)) Log::Warn("debug display '", name, "' is not one of bankrupt, fail, balance, notification");
}

}  // namespace

const std::vector<std::string>& GodPanel::DisplayNames() {
  static const std::vector<std::string> names = {"bankrupt", "fail", "balance", "notification"};
  return names;
}

void GodPanel::Start() {
  DebugView& view = engine().Get<DebugView>();
  if (!view.language.empty()) {
    Language l;
    if (ParseLanguage(view.language, &l))
      engine().Get<Strings>().SetLanguage(l);
    else
      Log::Warn("debug language '", view.language, "' is not zh or en; keeping the current one");
  }
  SetShown(view.showGodPanel);
  if (Slider* s = slider.Get()) lastSlideValue = s->value();
  if (!view.display.empty()) StartRoutine(OpenAskedDisplay(this, view.display));
}

void GodPanel::Update() {
  if (Input::GetKeyDown(Key::F3)) SetShown(!Shown());
  if (Slider* s = slider.Get(); s && s->value() != lastSlideValue) {
    lastSlideValue = s->value();
    if (Text* t = sliderValueText.Get()) t->text = TwoDecimals(2 * lastSlideValue);
  }
  RefreshLabels();
}

void GodPanel::RefreshLabels() {
  const DebugLabels* labels = engine().Find<DebugLabels>();
  if (!labels || labels->version() == labelsSeen_) return;
  labelsSeen_ = labels->version();
  const std::pair<const char*, Ref<Text>*> rows[] = {{"minStrengFrag", &minStrengFrag},
                                                     {"money3DPriceText", &money3DPriceText},
                                                     {"totalMoneyPriceText", &totalMoneyPriceText},
                                                     {"fragCountInLevelText", &fragCountInLevelText},
                                                     {"ShowRemoteUpdated", &ShowRemoteUpdated}};
  for (const auto& [name, label] : rows)
    if (Text* t = label->Get()) t->text = labels->Get(name);
}

void GodPanel::Toggle(bool& flag, Image* image) {
  Haptic::ButtonHaptic();
  flag = !flag;
  if (image) image->color = flag ? Color(0, 1, 0, 1) : Color(1, 0, 0, 1);
}

void GodPanel::NotDecreaseRotate(Image* image) { Toggle(notDecreaseRotate, image); }
void GodPanel::MinSpeedRotate(Image* image) { Toggle(minSpeedRotate, image); }
void GodPanel::AverageMoveSpeed(Image* image) { Toggle(averageMoveSpeed, image); }

void GodPanel::SetShown(bool shown) {
  if (GameObject* c = content.Get()) c->SetActive(shown);
}

bool GodPanel::Shown() const {
  const GameObject* c = content.Get();
  return c && c->activeSelf();
}

bool GodPanel::OpenDisplay(const std::string& name) {
  UI* ui = UI::Instance();
  if (name == "bankrupt") {
    // Through the wallet, as the game would: the coordinator hands the crossing to the HUD.
    Wallet& w = engine().Get<Wallet>();
    w.UpdateFakeCoins(-1001 - w.fakeCoin);
    return true;
  }
  if (name == "fail") {
    if (ui) ui->LoseBalance();
    FailFragsWanted();
    return true;
  }
  if (name == "balance") {
    if (!ui) return true;
    ui->LoseBalance();
    ui->SetIndicatorPoint(-0.55f);
    return true;
  }
  if (name == "notification") {
    if (ui)
      if (auto* card = ui->gameObject().GetComponentInChildren<RVBoosterNotificationUI>(true)) {
        card->Show();
        card->UpdateTime(0.65f);
      }
    return true;
  }
  return false;
}

}  // namespace junk
