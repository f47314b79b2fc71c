// The HUD's layout on the screens the game runs on: the open shop and the modal panels stay on a
// portrait phone and a landscape window with everything of theirs inside their cards; the
// closed shop is switched off; the pieces that other folders relabel keep their word first.
#include <gtest/gtest.h>

#include <string>

#include "engine/input/input.h"
#include "game/core/localized_text.h"
#include "game/core/strings.h"
#include "game/ui/gdpr_ui.h"
#include "game/ui/native_review.h"
#include "game/ui/settings_ui.h"
#include "game/ui/ui.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

class HudLayoutTest : public test::EngineTest {
 protected:
  void MakeHud() {
    E().Get<Strings>().Load(JUNK_CONTENT_DIR);
    ui = UI::CreateHud(nullptr);
    Frames(1);
  }

  /// A rectangle in canvas units, grown by `slack` on every side.
  static bool Inside(const UIRect& in, const UIRect& out, float slack = 0.5f) {
    return in.x >= out.x - slack && in.y >= out.y - slack && in.x + in.width <= out.x + out.width + slack &&
           in.y + in.height <= out.y + out.height + slack;
  }

  /// Every graphic under `card` (switched on or not) inside the card's rectangle.
  void ExpectContentInside(GameObject* card, const std::string& what) {
    const UIRect box = card->GetComponent<RectTransform>()->canvasRect();
    for (Graphic* g : card->GetComponentsInChildren<Graphic>(true)) {
      const RectTransform* rt = g->rectTransform();
      if (!rt) continue;
      EXPECT_TRUE(Inside(rt->canvasRect(), box)) << what << ": " << g->gameObject().name() << " sticks out of its card";
    }
  }

  GameObject* Card(Component* panel) {
    Transform* t = panel ? panel->transform().Find("Content/Card") : nullptr;
    return t ? &t->gameObject() : nullptr;
  }

  UI* ui = nullptr;
};

TEST_F(HudLayoutTest, TheOpenShopAndThePanelsFitPortraitAndLandscapeScreens) {
  MakeHud();
  ui->OpenShop();
  ui->ShowSelectMaterial();
  Frames(60);
  struct Screen {
    int w, h;
  } screens[] = {{540, 960}, {1080, 1920}, {1280, 720}, {1920, 1080}};
  for (const Screen& sc : screens) {
    E().Get<Input>().SetScreenSize(sc.w, sc.h);
    const Vec2 size = ui->GetComponent<Canvas>()->size();
    const UIRect canvas{0, 0, size.x, size.y};
    const std::string at = std::to_string(sc.w) + "x" + std::to_string(sc.h) + " ";
    struct Panel {
      const char* name;
      GameObject* card;
      bool contentInside;  // the material card wears its level's picture pinned over a corner
    } panels[] = {
        {"shop", &ui->shop->gameObject(), true},
        {"settings", Card(SettingsUI::Instance()), true},
        {"consent", Card(GDPR_UI::Instance()), true},
        {"review", Card(NativeReview::Instance()), true},
        {"behind offer", &ui->behindPanel->gameObject(), true},
        {"material", &ui->uiChooseMaterial->transform().Find("Card")->gameObject(), false},
    };
    for (const Panel& p : panels) {
      ASSERT_NE(p.card, nullptr) << p.name;
      EXPECT_TRUE(Inside(p.card->GetComponent<RectTransform>()->canvasRect(), canvas)) << at << p.name << " is cut off";
      if (p.contentInside) ExpectContentInside(p.card, at + p.name);
    }
  }
}

TEST_F(HudLayoutTest, TheClosedShopIsSwitchedOffUntilItOpens) {
  MakeHud();
  GameObject& shop = ui->shop->gameObject();
  EXPECT_FALSE(shop.activeSelf());
  ui->OpenShop();
  EXPECT_TRUE(shop.activeSelf());
  Frames(40);
  ui->CloseShop();
  Frames(10);
  EXPECT_TRUE(shop.activeSelf()) << "still sliding down";
  // Opened again before the close has landed: it stays on.
  ui->OpenShop();
  Frames(50);
  EXPECT_TRUE(shop.activeSelf());
  ui->CloseShop();
  Frames(40);
  EXPECT_FALSE(shop.activeSelf());
  EXPECT_NEAR(ui->shop->anchoredPosition.y, 0.f, 0.5f);
}

TEST_F(HudLayoutTest, TheBoosterOfferKeepsItsWordAsItsFirstTextForTheCartsToRelabel) {
  MakeHud();
  Transform* booster = ui->transform().Find("RVBoosterPanel");
  ASSERT_NE(booster, nullptr);
  Text* first = booster->gameObject().GetComponentInChildren<Text>(true);
  ASSERT_NE(first, nullptr);
  const LocalizedText* word = first->GetComponent<LocalizedText>();
  ASSERT_NE(word, nullptr) << "the first text under the offer is not its word";
  EXPECT_EQ(word->id, "hud.booster");
}

}  // namespace
}  // namespace junk
