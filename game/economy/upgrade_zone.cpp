// The upgrade zone: shop and camera on the player's entry, shop away on its exit, the
// affordability sign and the floor marks' fade-in.
#include "game/economy/upgrade_zone.h"

#include "engine/gfx/sprite_renderer.h"
#include "engine/physics/physics.h"
#include "engine/tween/tween.h"
#include "engine/ui/canvas.h"
#include "game/economy/upgrade_shop.h"
#include "game/player/camera_controller.h"
#include "game/player/player.h"
#include "game/ui/ui.h"
#include "game/util/fx_bursts.h"

namespace junk {

namespace {
constexpr float kFadeSeconds = 0.5f;

bool IsPlayer(const Collider& c) { return c.CompareTag("Player") && c.GetComponent<Player>(); }
}  // namespace

void UpgradeZone::OnEnable() {
  moneyConn_ = engine().Get<UpgradeShop>().EnoughMoneyToUpgrade.Subscribe([this](bool e) { OnEnoughtMoneyToUpgrade(e); });
  upgradeConn_ = engine().Get<UpgradeShop>().OnUpgrade.Subscribe([this](UpgradeItem&) { CelebrateUpgrade(); });
  for (const Ref<SpriteRenderer>& r : rends) {
    SpriteRenderer* sprite = r.Get();
    if (!sprite) continue;
    sprite->color.a -= 1.f;
    Ref<SpriteRenderer> weak = sprite;
    Tweens::FadeAlpha([weak] { return weak ? weak->color : Color(); },
                      [weak](const Color& c) {
                        if (weak) weak->color = c;
                      },
                      1.f, kFadeSeconds)
        .SetTarget(sprite);
  }
}

void UpgradeZone::CelebrateUpgrade() {
  // Over the player who bought it (the zone itself when nobody is known).
  const GameObject* at = shopper_.Get();
  engine().Get<FxBursts>().Celebrate((at ? at->transform().position() : transform().position()) + Vec3(0, 1.2f, 0));
}

void UpgradeZone::OnDisable() {
  // A zone switched off with the player on it starts empty when it comes back.
  players_.Clear();
}

void UpgradeZone::OnTriggerEnter(Collider& other) {
  if (!IsPlayer(other)) return;
  if (!players_.Enter(other)) return;  // another collider of the same character is already in
  shopper_ = &other.gameObject();
  if (CameraController* cam = CameraController::Instance()) cam->CameraZoomUpgradeZone(true);
  if (UI* ui = UI::Instance()) ui->OpenShop();
}

void UpgradeZone::OnTriggerExit(Collider& other) {
  if (!other.CompareTag("Player")) return;
  if (!players_.Exit(other)) return;
  UI* ui = UI::Instance();
  if (ui && ui->isShopOpen) ui->CloseShop();
}

void UpgradeZone::OnEnoughtMoneyToUpgrade(bool enought) {
  CanvasGroup* group = notification.Get();
  if (!group) return;
  Ref<CanvasGroup> weak = group;
  Tweens::Kill(group);
  Tweens::To([weak] { return weak ? weak->alpha : 0.f; },
             [weak](const float& a) {
               if (weak) weak->alpha = a;
             },
             enought ? 1.f : 0.f, kFadeSeconds)
      .SetTarget(group);
}

}  // namespace junk
