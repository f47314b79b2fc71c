#include "game/ui/god_panel.h"

#include <algorithm>
#include <cstdio>

#include "engine/camera/free_camera_control.h"
#include "engine/core/log.h"
#include "engine/core/routine.h"
#include "engine/core/time.h"
#include "engine/input/input.h"
#include "game/core/actor_control.h"
#include "game/core/debug_labels.h"
#include "game/core/strings.h"
#include "game/core/wallet.h"
#include "game/services/haptic.h"
#include "game/ui/small_widgets.h"
#include "game/ui/ui.h"
#include "game/ui/well_done_cloud.h"

namespace junk {

namespace {

std::string TwoDecimals(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%.2f", static_cast<double>(v));
  return buf;
}

bool CoverUp() {
  UI* ui = UI::Instance();
  RoadMapUI* map = ui ? ui->roadMap.Get() : nullptr;
  return map && map->gameObject().activeInHierarchy();
}

/// Waits for the level's road-map cover (up to 5 s: a start without one has none) and a
/// moment more, then opens the display the front end asked for.
Routine OpenAskedDisplay(GodPanel* panel, std::string name) {
  for (double waited = 0; waited < 5 && !CoverUp(); waited += Time::deltaTime()) co_await nextFrame();
  co_await wait(0.5f);
  if (!panel->OpenDisplay(name)) Log::Warn("debug display '", name, "' is not one of bankrupt, fail, balance, notification, well_done");
}

/// Takes the road-map cover of a level start away at once and brings the counters back, as
/// the first touch would a few seconds later.
void ClearRoadMapCover(UI& ui) {
  if (CanvasGroup* g = ui.roadMapGroup.Get()) g->alpha = 0;
  if (RoadMapUI* map = ui.roadMap.Get()) map->gameObject().SetActive(false);
  if (GameObject* f = ui.fingerTotor.Get()) f->SetActive(false);
  for (GameObject* go : {ui.ProgressBar ? &ui.ProgressBar->gameObject() : nullptr,
                         ui.moneyPanel ? &ui.moneyPanel->gameObject() : nullptr,
                         ui.gemPanel ? &ui.gemPanel->gameObject() : nullptr})
    if (go) go->SetActive(true);
}

}  // namespace

const std::vector<std::string>& GodPanel::DisplayNames() {
  static const std::vector<std::string> names = {"bankrupt", "fail", "balance", "notification", "well_done"};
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
  FitToScreen();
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

void GodPanel::SetFreeCamera(bool on) {
  FreeCameraControl* running = engine().FindObjectOfType<FreeCameraControl>(true);
  if (running && !running->enabled()) running = nullptr;  // closed, gone at the end of the frame
  if (on == (running != nullptr)) return;
  Haptic::ButtonHaptic();
  ActorControl& actors = engine().Get<ActorControl>();
  if (!on) {
    FreeCameraControl::Close(*running);
    actors.SetActorMove(true);
    return;
  }
  // Beside the camera rig, in the main scene, so a level change does not take it away.
  Camera* cam = Camera::main();
  Transform* rig = cam ? cam->transform().parent() : nullptr;
  UI* ui = UI::Instance();
  FreeCameraControl::Open(engine(), rig, ui ? &ui->gameObject() : nullptr);
  // The fly keys are the walking keys too: the player waits while the camera flies.
  actors.SetActorMove(false);
}

bool GodPanel::FreeCameraOn() const {
  const FreeCameraControl* running = engine().FindObjectOfType<FreeCameraControl>(true);
  return running && running->enabled();
}

bool GodPanel::OpenDisplay(const std::string& name) {
  UI* ui = UI::Instance();
  if (ui) ClearRoadMapCover(*ui);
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
  if (name == "well_done") {
    if (WellDoneCloud* cloud = engine().FindObjectOfType<WellDoneCloud>(true)) cloud->ShowCloud();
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

namespace junk {

void GodPanel::FitToScreen() {
  GameObject* c = content.Get();
  RectTransform* rt = c ? c->GetComponent<RectTransform>() : nullptr;
  const Canvas* canvas = rt ? rt->canvas() : nullptr;
  if (!canvas || !c->activeSelf() || rt->sizeDelta.y <= 0) return;
  // A landscape window is short: the panel shrinks to stay whole under the frame-rate line.
  const float room = canvas->size().y - 80;
  const float scale = std::min(1.f, room / rt->sizeDelta.y);
  c->transform().setLocalScale(Vec3(scale, scale, 1));
}

}  // namespace junk
