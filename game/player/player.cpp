// The player: parts, tool in and out, scraped frags, renovation hooks.
#include "game/player/player.h"

#include "game/core/assets.h"
#include "game/core/level_flow.h"
#include "game/player/player_animator.h"
#include "game/player/player_fx.h"
#include "game/player/player_move.h"
#include "game/scraping/scrape.h"
#include "game/storage/frag.h"
#include "game/storage/trunk.h"

namespace junk {

namespace {
// Finds a hand grip by position in the hierarchy: the grips are the children of the model's second
// child, so reordering a tool model's children moves the hands. Gives null for no model, fewer
// than two children, or too few grips; with one grip, index 0 is found and index 1 is null.
Transform* Grip(Transform* model, int index) {
  if (!model || model->childCount() < 2) return nullptr;
  Transform* grips = model->GetChild(1);
  return grips->childCount() > index ? grips->GetChild(index) : nullptr;
}
}  // namespace

void Player::Awake() {
  if (!data) data = &GameAssets::Get().playerData;
  // Zero counts as unset, so an authored mask of no layers is replaced by the default.
  if (fragsDetected == 0) fragsDetected = Scrape::kFragsDetectedLayers;
  playerMove = GetComponentInChildren<PlayerMove>(true);
  scrape = GetComponentInChildren<class Scrape>(true);
  trunk = GetComponentInChildren<Trunk>(true);
  playerAnimator = GetComponentInChildren<PlayerAnimator>(true);
  playerFX = GetComponent<PlayerFX>();

  // Matches useScrape, which starts false: the hands stay off the grips until FixedUpdate first
  // finds a frag.
  if (PlayerAnimator* a = playerAnimator.Get()) a->EnableHendIK = false;
  if (Trunk* t = trunk.Get()) {
    trunkUpgraded_ = t->OnUpgraded.Subscribe([this] {
      if (PlayerFX* fx = playerFX.Get()) fx->OnTrunkUpgrade();
    });
  }
  if (class Scrape* s = scrape.Get()) {
    fragScraping_ = s->FragScraping.Subscribe([this](Frag* f) { OnScrapFrag(f); });
    modelUpdated_ = s->ModelUpdated.Subscribe([this](Transform* m) { Scrape_OnModelUpdated(m); });
  }
  Collider* own = GetComponent<Collider>();
  if (own && collPush && own != collPush.Get()) Physics::IgnoreCollision(own, collPush.Get());
}

FragStorage* Player::Storage() const { return trunk.Get(); }

void Player::Reposition(const Vec3& v) { transform().setPosition(v); }

// Rebuilds the list of near frags each physics step and compares it with useScrape, so the tool is
// switched only on a change. Going from 0 to 3 colliders calls EnableScrape once, 3 to 2 calls
// nothing, and 2 to 0 calls DisableScrape.
void Player::FixedUpdate() {
  nearFrags.clear();
  for (Collider* c : Physics::OverlapSphere(transform().position(), kNearFragsRadius, fragsDetected))
    nearFrags.emplace_back(c);
  if (!nearFrags.empty() && !useScrape) {
    EnableScrape();
  } else if (nearFrags.empty() && useScrape) {
    DisableScrape();
  }
}

void Player::EnableScrape() {
  useScrape = true;
  if (PlayerAnimator* a = playerAnimator.Get()) a->EnableHendIK = true;
  if (class Scrape* s = scrape.Get()) s->UseScrape(true);
}

void Player::DisableScrape() {
  useScrape = false;
  if (PlayerAnimator* a = playerAnimator.Get()) a->EnableHendIK = false;
  if (class Scrape* s = scrape.Get()) s->UseScrape(false);
}

void Player::Scrape_OnModelUpdated(Transform* model) {
  // The grips belong to the model, so a new model needs the hands pointed at its own; child 0 goes
  // first, child 1 second.
  if (PlayerAnimator* a = playerAnimator.Get()) a->SetHandPos(Grip(model, 0), Grip(model, 1));
}

void Player::OnScrapFrag(Frag* frag) {
  if (!frag) return;
  // The frag handles the scrape before it is asked IsSmall and WillRemoved, so both answers come
  // after its effect.
  frag->OnScrape();
  if (frag->IsSmall()) {
    // Small frags need no pick-up walk: they go straight into the trunk.
    if (Trunk* t = trunk.Get())
      if (BoxCollider* c = frag->myCollider.Get()) t->OnFragTaken(*c);
  }
  // A frag about to be removed costs no speed. Small frags reach this check too, after the trunk
  // has taken them.
  if (frag->WillRemoved()) return;
  if (PlayerMove* m = playerMove.Get()) {
    m->HandleSpeed(frag->MinusSpeed());
    m->RestoreSpeed(1);
  }
}

void Player::SetRenovation(bool start) {
  if (class Scrape* s = scrape.Get()) s->gameObject().SetActive(!start);
  if (Trunk* t = trunk.Get()) t->StartRenovation(start);
  if (PlayerAnimator* a = playerAnimator.Get())
    a->SwitchHandIKMode(start ? HandIKMode::Tile : HandIKMode::Scrape);
  if (!start) {
    // Once the stage is left, a finished drop must no longer reach the handler that opens the frag
    // boxes.
    dropFinished_.Disconnect();
    return;
  }
  if (Trunk* t = trunk.Get())
    dropFinished_ = t->DropAnimFinished.Subscribe([this](FragStorage* s) { OffRenovationFragsDropFinish(s); });
}

void Player::OnTakeRenovationFrag(int index) {
  if (Trunk* t = trunk.Get()) t->indexPlacing = index;
  // SetRenovation has already switched the hands to tile mode; they stay on until the drop-finish
  // handler turns them off.
  if (PlayerAnimator* a = playerAnimator.Get()) a->EnableHendIK = true;
}

void Player::OffRenovationFragsDropFinish(FragStorage* /*fragStorage*/) {
  LevelFlow& flow = engine().Get<LevelFlow>();
  // The house keeps the level's scene type: its flag tells it apart.
  if (flow.IsInHouseScene() || flow.sceneType == SceneType::house) return;
  // In any other stage a finished drop changes nothing, hand IK included.
  if (flow.GetLevelStage() != LevelStage::Renovation) return;
  flow.FragBoxesToOpen();
  if (PlayerAnimator* a = playerAnimator.Get()) a->EnableHendIK = false;
}

}  // namespace junk
