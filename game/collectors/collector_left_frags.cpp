// The left-frags pile: gathered at the renovation start, saved as a count, rebuilt from
// look-alike models after a restart and paid out once.
#include "game/collectors/collector_left_frags.h"

#include "engine/tween/tween.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/economy/merchant.h"
#include "game/scraping/scrape_frag_manager.h"
#include "game/storage/frag.h"
#include "game/ui/ui.h"

namespace junk {

void CollectorLeftFrags::Awake() {
  saver_ = engine().Get<SaveBook>().AddSaver([this] { SaveBunch(); });
}

void CollectorLeftFrags::SaveBunch() const {
  if (!known_) return;
  keys::FrgasCount.Set(fragsCount);
  keys::MonryCountCollect.Set(MoneyCount);
}

void CollectorLeftFrags::StartCollect() {
  known_ = true;
  FragsCollector::StartCollect();
  // The worth is fixed here from the level's remaining count, before the gathering, so it does not
  // depend on how many frags later reach a slot.
  MoneyCount = engine().Get<LevelFlow>().fragsRemainingCount / Merchant::FragEqualsMoney;
  Ref<CollectorLeftFrags> self = this;
  Tweens::DelayedCall(kGatherDelay, [self] {
    CollectorLeftFrags* c = self.Get();
    if (!c) return;
    for (ScrapeFragManager* car : c->engine().FindObjectsOfType<ScrapeFragManager>()) {
      Transform& t = car->transform();
      // Counted from the end because CollectFrag moves the child to a slot, taking it out of this
      // list; counting upwards would skip the sibling that slides into its place.
      for (int i = t.childCount() - 1; i >= 0; --i) {
        GameObject& child = t.GetChild(i)->gameObject();
        if (!child.activeSelf()) continue;
        if (Frag* frag = child.GetComponent<Frag>()) {
          // With its collider off, a frag cannot also touch the sweeping trigger and be counted a
          // second time.
          if (Collider* col = frag->myCollider.Get()) col->setEnabled(false);
          c->CollectFrag(frag);
        }
      }
    }
    // Written at once, not only on pause: a kill must neither lose the pile nor its worth.
    c->engine().Get<SaveBook>().Commit([c] { c->SaveBunch(); });
  }).SetTarget(&gameObject());
}

void CollectorLeftFrags::Load() {
  known_ = true;
  fragsCount = keys::FrgasCount.Get();
  MoneyCount = keys::MonryCountCollect.Get();
  if (fragsCount <= 0) {
    fragsCount = 0;
    return;
  }
  gameObject().SetActive(true);
  if (GameObject* label = popUpText.Get()) label->SetActive(true);
  const int slots = SlotCount();
  std::vector<Transform*> groups;
  for (const Ref<GameObject>& g : fragsParentForSave)
    if (g && g->transform().childCount() > 0) groups.push_back(&g->transform());
  // Without slots or models the pile stays bare, but fragsCount and MoneyCount are loaded, so
  // TakeBunch still pays.
  if (slots == 0 || groups.empty()) return;
  for (int i = 0; i < fragsCount; ++i) {
    Transform* group = groups[static_cast<size_t>(Random::Range(0, static_cast<int>(groups.size())))];
    // The filter above keeps childCount over 0, so the modulo is defined. It only matters for
    // groups under 10 children: with 4, a draw of 9 picks child 1.
    const int pick = Random::Range(0, kGroupModels) % group->childCount();
    GameObject* copy = engine().Instantiate(group->GetChild(pick)->gameObject(), Slot(i % slots));
    if (!copy) continue;
    copy->SetActive(true);
    copy->transform().setLocalPosition(Vec3(0));
  }
  // Gathering goes on at the slot after the last one filled: 23 frags on 10 slots give 3.
  frgasnumber = fragsCount % slots;
}

void CollectorLeftFrags::OnPlayerEnterBunch() {
  if (fragsCount <= 0) return;
  if (UI* ui = UI::Instance()) ui->OpenBehindPanelRV(false);
}

void CollectorLeftFrags::RemoveBunch() { gameObject().SetActive(false); }

Vec3 CollectorLeftFrags::GetCollectPos() const {
  return moneySpownPos ? moneySpownPos->transform().position() : transform().position();
}

int CollectorLeftFrags::TakeBunch() {
  if (fragsCount <= 0) return 0;
  // Copied before the reset below, which makes a second call return 0.
  const int coins = MoneyCount;
  RemoveBunch();
  fragsCount = 0;
  MoneyCount = 0;
  return coins;
}

}  // namespace junk
