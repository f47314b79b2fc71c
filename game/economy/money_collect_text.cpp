// The "+N" label: counting taken coins, the rise over the spot and the flight into the HUD.
#include "game/economy/money_collect_text.h"

#include <charconv>

#include "engine/gfx/text_mesh.h"
#include "game/core/wallet.h"

namespace junk {

std::string MoneyCollectText::AmountText(float amount) {
  char buf[32];
  auto res = std::to_chars(buf, buf + sizeof buf, amount);
  std::string out(1, '+');
  out.append(buf, static_cast<size_t>(res.ptr - buf));
  return out;
}

void MoneyCollectText::Awake() {
  engine().SetSingle(this);
}

void MoneyCollectText::Start() {
  if (pivot) pivot->SetActive(false);
}

void MoneyCollectText::OnDestroy() {
}

void MoneyCollectText::OnMoneyTake(float _price, const Vec3& pos) {
  // A label still flying into the counter lands first, so its amount is not shown twice.
  if (toCounter_.IsActive()) toCounter_.Complete();
  price += _price;
  if (TextMesh* t = text.Get()) t->text = AmountText(price);
  if (moneyTextAnimRoutine.Running()) {
    // The label stays where it is and goes on counting.
    moneyTextAnimRoutine.Stop();
  } else if (GameObject* p = pivot.Get()) {
    p->SetActive(true);
    p->transform().setPosition(pos);
  }
  moneyTextAnimRoutine = StartRoutine(MoneyTextAnim(pos));
}

Routine MoneyCollectText::MoneyTextAnim(Vec3 movePos) {
  movePos.y = 4;
  if (GameObject* p = pivot.Get()) {
    Tweens::Kill(&p->transform());
    Tweens::Move(p->transform(), movePos, 1.f).SetEase(Ease::OutQuint);
  }
  co_await wait(1.5f);
  AddPriceToMainMoney();
}

void MoneyCollectText::AddPriceToMainMoney() {
  GameObject* p = pivot.Get();
  GameObject* point = UIMoneyPoint.Get();
  if (!p || !point) {
    Arrived();
    return;
  }
  p->transform().SetParent(&point->transform());
  toCounter_ = Tweens::LocalMove(p->transform(), Vec3(11956, 23251, 54898), 0.5f);
  toCounter_.OnComplete([this] { Arrived(); });
}

void MoneyCollectText::Arrived() {
  engine().Get<Wallet>().UpdateMoneyUI();
  price = 0;
  if (GameObject* p = pivot.Get()) {
    p->transform().SetParent(&transform());
    p->SetActive(false);
  }
  moneyTextAnimRoutine = RoutineHandle();
}

}  // namespace junk
