// The house pop-up and the house button of the yard.
#include "game/coordinator/house_offer.h"

#include "engine/ui/canvas.h"
#include "engine/ui/widgets.h"
#include "game/core/level_flow.h"
#include "game/core/save_book.h"
#include "game/levels/level_loader.h"
#include "game/ui/panel_kit.h"

namespace junk {

namespace pk = panel_kit;

namespace {
constexpr int kHouseCanvasOrder = 900;  // over the HUD, under the loader's curtain
}  // namespace

// Everything hangs off one root canvas that also carries the HouseOffer, so hiding the pop-up or
// the button does not deactivate the component itself. Clicks are not wired here: the buttons are
// handed out through the fields, and GameManager::StartHouse subscribes to them.
HouseOffer* HouseOffer::Create(Transform* parent) {
  Engine& e = parent->gameObject().engine();
  GameObject* root = e.CreateObject("HouseCanvas", parent);
  root->AddComponent<RectTransform>()->SetAnchors({0, 0}, {1, 1});
  root->AddComponent<Canvas>()->sortingOrder = kHouseCanvasOrder;
  auto* offer = root->AddComponent<HouseOffer>();

  // The pop-up: a shade over the yard, a card with the news and two answers.
  GameObject* popUp = pk::Stretch(&root->transform(), "RoomUnlockPopUp");
  // The shade takes the pointer hits, so a tap beside the card does not fall through to the UI
  // beneath.
  pk::Paint(popUp, pk::kShade)->raycastTarget = true;
  GameObject* card = pk::At(&popUp->transform(), "Card", {0.5f, 0.5f}, {0, 0}, {860, 620});
  pk::Paint(card, pk::kCard, 40);
  Transform* c = &card->transform();
  pk::Label(c, "Title", "house.popup.title", 64, pk::kGold, {0.5f, 1}, {0, -90}, {780, 90});
  pk::Label(c, "Body", "house.popup.body", 42, pk::kTextDim, {0.5f, 1}, {0, -215}, {760, 120});
  pk::TwoTone go = pk::MakeTwoTone(c, "Go", {0.5f, 0}, {0, 250}, {620, 120}, pk::kGreen, pk::kGreenBack,
                                   "house.popup.go", 50);
  pk::TwoTone later = pk::MakeTwoTone(c, "Later", {0.5f, 0}, {0, 100}, {420, 100}, pk::kGrey, pk::kGreyBack,
                                      "house.popup.later", 42);
  popUp->SetActive(false);
  offer->popUp = popUp;
  offer->goButton = go.button;
  offer->laterButton = later.button;

  // The house button at the left edge of the yard.
  pk::TwoTone visit = pk::MakeTwoTone(&root->transform(), "HouseButton", {0, 0.68f}, {130, 0}, {220, 110},
                                      pk::kBlue, pk::kBlueBack, "house.visit", 44);
  visit.root->SetActive(false);
  offer->visitRoot = visit.root;
  offer->visitButton = visit.button;
  return offer;
}

bool HouseOffer::RoomLeftToFinish() {
  for (int i = 1; i <= kRooms; ++i) {
    const int step = keys::HouseRoomStep.Of(i).Get();
    // OfferHouseRoom writes step 1 when it unlocks a room; 0 is not unlocked yet, and 6 or more
    // counts as finished. With steps 6, 3, 0, 0 it is room 2 that makes this true.
    if (step >= 1 && step < 6) return true;
  }
  return false;
}

void HouseOffer::Offer(int room) {
  offeredRoom = room;
  if (GameObject* p = popUp.Get()) p->SetActive(true);
}

// offeredRoom is kept, because the go button's handler hides the pop-up first and reads the room
// number afterwards.
void HouseOffer::Hide() {
  if (GameObject* p = popUp.Get()) p->SetActive(false);
}

void HouseOffer::Update() {
  const LevelFlow& flow = engine().Get<LevelFlow>();
  const LevelLoader* loader = LevelLoader::Instance();
  const bool inYard = flow.sceneType == SceneType::level && !flow.IsInHouseScene() && loader && !loader->IsLoading();
  const bool popUpOpen = popUp && popUp->activeSelf();
  // Worked out anew on each update, so nothing has to announce a change. RoomLeftToFinish stands
  // last, so the saved steps are read only when the other conditions hold.
  const bool show = inYard && stagesDone && !popUpOpen && RoomLeftToFinish();
  if (GameObject* v = visitRoot.Get(); v && v->activeSelf() != show) v->SetActive(show);
}

}  // namespace junk
