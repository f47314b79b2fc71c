// The skins screen over the real HUD, driven by taps, keys, drags and the wheel: opened from
// the HUD's skins button and closed by its cross and the back key with the game paused between;
// buying draws only locked skins, charges the group's rung and is refused without the gems;
// the tab marks and tints; tapping slots; the grid's scrolling kept inside its ends.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <set>

#include "engine/camera/inset_view.h"
#include "engine/core/time.h"
#include "engine/gfx/mesh_renderer.h"
#include "engine/input/input.h"
#include "engine/store/prefs.h"
#include "game/core/actor_control.h"
#include "game/core/save_book.h"
#include "game/core/strings.h"
#include "game/core/wallet.h"
#include "game/prefabs/skins_prefabs.h"
#include "game/skins/skins_screen.h"
#include "game/ui/ui.h"
#include "game/ui/upgrade_buttons.h"

namespace junk {
namespace {

namespace fs = std::filesystem;

// Three groups; the head group has six skins, enough to scroll a grid of three columns.
const char* kCatalogue = R"({"groups": [
  {"category": "Head", "default": "h0", "prices": [100, 200, 400], "skins": [
    {"id": "h0", "part": "head.default", "name": {"zh": "零", "en": "Zero"}},
    {"id": "h1", "part": "head.cap", "name": {"zh": "一", "en": "One"}},
    {"id": "h2", "part": "head.hard_hat", "name": {"zh": "二", "en": "Two"}},
    {"id": "h3", "part": "head.beanie", "name": {"zh": "三", "en": "Three"}},
    {"id": "h4", "part": "head.mohawk", "name": {"zh": "四", "en": "Four"}},
    {"id": "h5", "part": "head.long_hair", "name": {"zh": "五", "en": "Five"}},
    {"id": "h6", "part": "head.headphones", "name": {"zh": "六", "en": "Six"}},
    {"id": "h7", "part": "head.cowboy_hat", "name": {"zh": "七", "en": "Seven"}},
    {"id": "h8", "part": "head.cap", "name": {"zh": "八", "en": "Eight"}},
    {"id": "h9", "part": "head.cap", "name": {"zh": "九", "en": "Nine"}}]},
  {"category": "Torso", "default": "t0", "prices": [30], "skins": [
    {"id": "t0", "part": "torso.default", "name": {"zh": "零", "en": "Zero"}},
    {"id": "t1", "part": "torso.vest", "name": {"zh": "一", "en": "One"}}]},
  {"category": "Pants", "default": "p0", "prices": [500], "skins": [
    {"id": "p0", "part": "pants.default", "name": {"zh": "零", "en": "Zero"}},
    {"id": "p1", "part": "pants.camo", "name": {"zh": "一", "en": "One"}}]}]})";

// Each test gets an engine, a data folder and a HUD of its own, so unlocked skins and gems never
// carry over from one test to the next. The engine is the only owner here: ui, screen and system
// are plain pointers into its objects and are dead once TearDown resets it.
class SkinsScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes running side by side out of each
    // other's settings database.
    dir = testing::TempDir() + "junk_skins_screen_" + std::to_string(getpid()) + "_" +
          testing::UnitTest::GetInstance()->current_test_info()->name();
    // A run that died before TearDown can leave a folder of the same name. Stored gems or unlocked
    // skins in it would change the balances and prices the tests count on.
    fs::remove_all(dir);
    fs::create_directories(dir);
    engine = std::make_unique<Engine>();
    ASSERT_TRUE(engine->Get<Prefs>().Open(dir + "/settings.db"));
    engine->Get<Strings>().Load(JUNK_CONTENT_DIR);
    keys::SettingsConsent.Set(1);  // no consent question over the screen
    engine->Get<ActorControl>().SetActorMove(true);
    // The catalogue goes in before the prefab is instantiated. The tests' slot and tab indices
    // follow its order: tab 0 is Head, 1 Torso, 2 Pants, and slot 3 of the head tab is h3.
    engine->Get<SkinsAvatar>().ParseCatalogue(kCatalogue);
    ui = UI::CreateHud(nullptr);
    prefabs::RegisterSkinsPrefabs(*engine);
    engine->Instantiate("Skins");
    Frames(1);
    screen = SkinsScreen::Instance();
    ASSERT_NE(screen, nullptr);
    system = screen->skinSystem.Get();
    ASSERT_NE(system, nullptr);
  }
  void TearDown() override {
    // The engine goes first because its Prefs has settings.db open inside the folder that is
    // removed next.
    engine.reset();
    fs::remove_all(dir);
  }

  void Frames(int n) { engine->StepFrames(n, 1.f / 60.f); }
  void Seconds(float s) { engine->StepSeconds(s, 1.f / 60.f); }
  // Presses and releases in separate frames at one point, worked out before the press, so a layout
  // change in between cannot turn the tap into a drag. The check for a tappable button matters as
  // much as the press: a hidden button fails here with its name. An ASSERT leaves only this
  // helper, so the test itself goes on after such a failure.
  void Tap(Button* b) {
    ASSERT_TRUE(panel_kit::Tappable(b)) << (b ? b->gameObject().name() : "null") << " cannot be tapped";
    const Vec2 p = panel_kit::ScreenCenter(b);
    Input& in = engine->Get<Input>();
    in.QueuePointerDown(0, p);
    Frames(1);
    in.QueuePointerUp(0, p);
    Frames(1);
  }
  // The key is held for one whole frame, so the press and the release are seen as two separate
  // steps.
  void Key1(Key k) {
    Input& in = engine->Get<Input>();
    in.QueueKey(k, true);
    Frames(1);
    in.QueueKey(k, false);
    Frames(1);
  }
  // UpdateGem adds to the balance, and a fresh database starts at none, so gems is the exact
  // balance the screen opens with. Show is called directly, which leaves out the HUD's button;
  // only the first test goes that way.
  void Open(float gems) {
    engine->Get<Wallet>().Open();
    engine->Get<Wallet>().UpdateGem(gems);
    screen->Show();
    Seconds(0.4f);  // the fade, on real time
  }
  SkinsTabUI* Tab(int i) { return system->_skinsTabUIs[static_cast<size_t>(i)].Get(); }
  SkinsTabGroupUI* Bar() { return system->_tabGroupUI.Get(); }
  // Returns the live group, not a copy: Price and the locked list read through it change with each
  // purchase.
  SkinsGroup& Group(SkinCategory c) { return engine->Get<SkinsAvatar>().dataBase().group(c); }
  // Looks at the button's parent, since that is the object switched on and off, and at the whole
  // hierarchy, so a closed screen also counts as not shown.
  bool BuyShown() { return system->_buttonUnlock->transform().parent()->gameObject().activeInHierarchy(); }

  std::string dir;
  std::unique_ptr<Engine> engine;
  UI* ui = nullptr;
  SkinsScreen* screen = nullptr;
  SkinSystem* system = nullptr;
};

TEST_F(SkinsScreenTest, TheSkinsButtonOpensItPausedAndTheCrossOrTheBackKeyClosesIt) {
  engine->Get<Wallet>().Open();
  ui->leftButonGroup->Show(true);
  Seconds(0.5f);
  Button* skins = ui->leftButonGroup->skinBtn.Get();
  const struct {
    const char* how;
    bool byBackKey;
  } cases[] = {{"cross", false}, {"back key", true}};
  // The second round also proves that closing by the cross leaves the HUD's button tappable and
  // the screen able to open again.
  for (const auto& c : cases) {
    Tap(skins);
    // The fade has to finish although timeScale is already 0; a fade on game time would never end
    // here.
    Seconds(0.4f);
    EXPECT_TRUE(screen->isOpen()) << c.how;
    EXPECT_EQ(engine->clock().timeScale, 0.f) << c.how;
    EXPECT_FALSE(engine->Get<ActorControl>().Data().CanMove) << c.how;
    if (c.byBackKey) Key1(Key::Escape);
    else Tap(screen->btnClose.Get());
    Seconds(0.4f);
    EXPECT_FALSE(screen->isOpen()) << c.how;
    EXPECT_EQ(engine->clock().timeScale, 1.f) << c.how;
    EXPECT_TRUE(engine->Get<ActorControl>().Data().CanMove) << c.how;
  }
}

// The gems are just enough for all nine locked heads. With the default counted, the first purchase
// is at the second rung, 200, and the other eight stay on the last rung, 400: 200 + 8 * 400 =
// 3400, which leaves a balance of 0.
TEST_F(SkinsScreenTest, BuyingDrawsOnlyLockedSkinsAtTheGroupsRungsUntilNoneIsLeft) {
  Open(200 + 400 * 8);
  SkinsGroup& heads = Group(SkinCategory::Head);
  // The default counts as unlocked: the first purchase costs the second rung.
  EXPECT_EQ(heads.Price, 200);
  std::set<int> bought;
  float expectGems = 200 + 400 * 8;
  while (heads.HaveLockedSkin()) {
    // The locked list and the price are both read before the tap, because the purchase changes
    // both.
    const std::vector<int> before = heads.GetLockedSkinsIndexes();
    const int price = heads.Price;
    Tap(system->_buttonUnlock.Get());
    expectGems -= static_cast<float>(price);
    EXPECT_EQ(engine->Get<Wallet>().GemBalance(), expectGems);
    EXPECT_EQ(keys::Gem.Get(), expectGems) << "spent gems are stored at once";
    const std::vector<int> after = heads.GetLockedSkinsIndexes();
    ASSERT_EQ(after.size() + 1, before.size());
    int drawn = -1;
    // The draw is random, so the bought skin is found by comparison: it is the one index locked
    // before and no longer locked after. The size check above makes sure there is exactly one
    // fewer.
    for (int i : before)
      if (std::find(after.begin(), after.end(), i) == after.end()) drawn = i;
    // The insert reports false for an index already in the set, so a skin sold twice fails here.
    EXPECT_TRUE(bought.insert(drawn).second);
    SkinData* skin = heads.Item(drawn);
    EXPECT_EQ(keys::SkinData.Of(skin->ID).Get(), 1);
    EXPECT_EQ(engine->Get<SkinsAvatar>().SkinDataHead(), skin) << "the new skin is worn";
    EXPECT_TRUE(Tab(0)->Slot(drawn)->selected());
  }
  EXPECT_EQ(bought.size(), 9u);
  EXPECT_EQ(heads.Price, 400);
  // Nothing left to buy: the button has nothing to sell and pressing it changes nothing.
  const float left = engine->Get<Wallet>().GemBalance();
  // The handler is called directly, since Tap would fail on a button that is not shown.
  system->RandomButtonClicked();
  EXPECT_EQ(engine->Get<Wallet>().GemBalance(), left);
  EXPECT_TRUE(system->_allBought->activeInHierarchy());
  // The game's own save writes the spent balance, not the one from before the purchases.
  engine->Get<SaveBook>().Save();
  EXPECT_EQ(keys::Gem.Get(), left);
}

// 199 is one gem short of the first price, 200, so this tests both sides of the limit: one below
// is refused, exactly equal is accepted.
TEST_F(SkinsScreenTest, WithoutEnoughGemsTheButtonIsHiddenAndBuyingIsRefused) {
  Open(199);
  EXPECT_FALSE(BuyShown());
  // The key and the direct call both bypass the hidden button. Hiding it is not enough: the
  // purchase itself has to check the balance.
  Key1(Key::Space);
  system->RandomButtonClicked();
  EXPECT_EQ(engine->Get<Wallet>().GemBalance(), 199);
  EXPECT_EQ(Group(SkinCategory::Head).GetUnlockedSkinsCount(), 1);
  // Exactly the price: bought, and nothing left.
  engine->Get<Wallet>().UpdateGem(1);
  // The button's visibility is read only after a frame has run with the new balance.
  Frames(1);
  EXPECT_TRUE(BuyShown());
  Tap(system->_buttonUnlock.Get());
  EXPECT_EQ(engine->Get<Wallet>().GemBalance(), 0);
  EXPECT_EQ(Group(SkinCategory::Head).GetUnlockedSkinsCount(), 2);
  // The balance is 0 and the next rung is 400, so the button goes away again.
  EXPECT_FALSE(BuyShown());
}

TEST_F(SkinsScreenTest, TabsAreMarkedWhileTheirNextSkinIsAffordableAndTintedByDistance) {
  Open(40);  // the torso's 30, not the head's 200 or the pants' 500
  EXPECT_FALSE(Bar()->notification(0)) << "the open tab has no mark";
  EXPECT_TRUE(Bar()->notification(1));
  EXPECT_FALSE(Bar()->notification(2));
  const Color active = Bar()->_activeTabColor;
  EXPECT_EQ(Bar()->_buttons[1].tint->color, active) << "one tab away: the active colour";
  // The tint weakens with the distance from the open tab: at one step the full colour, at two
  // steps half of it, alpha included.
  const Color half = Bar()->_buttons[2].tint->color;
  EXPECT_FLOAT_EQ(half.r, active.r / 2);
  EXPECT_FLOAT_EQ(half.a, active.a / 2);

  Tap(Bar()->_buttons[1].button.Get());
  EXPECT_EQ(system->_activeGroupIndex, 1);
  EXPECT_TRUE(Tab(1)->gameObject().activeInHierarchy());
  EXPECT_FALSE(Tab(0)->gameObject().activeInHierarchy());
  EXPECT_FALSE(Bar()->notification(1));
  // The torso group has a single locked skin, so the random draw can only give t1. It costs 30 of
  // the 40 gems, hence the 10 shown below.
  Tap(system->_buttonUnlock.Get());
  EXPECT_EQ(engine->Get<SkinsAvatar>().SkinDataTorso()->ID, "t1");
  EXPECT_EQ(Bar()->_txtCredit->text, "10");
  // The selection frame goes to the new slot a moment later.
  Seconds(0.1f);
  RectTransform* frame = Bar()->_selection.Get();
  EXPECT_TRUE(frame->gameObject().activeInHierarchy());
  // The frame becomes a child of the tab's content, so it scrolls along with the slot it marks.
  EXPECT_EQ(frame->transform().parent(), &Tab(1)->Content()->transform());
}

TEST_F(SkinsScreenTest, TappingALockedSlotDoesNothingAndAnUnlockedOneIsWorn) {
  // Unlocked directly and before opening, so the test needs no gems and no random draw to have a
  // second wearable skin.
  Group(SkinCategory::Head).Item(3)->Unlock();
  Open(0);
  SkinsAvatar& avatar = engine->Get<SkinsAvatar>();
  EXPECT_EQ(avatar.SkinDataHead()->ID, "h0");
  EXPECT_TRUE(Tab(0)->Slot(0)->selected());
  EXPECT_TRUE(Tab(0)->Slot(1)->locked());
  // Tap insists on a tappable button, so a locked slot does receive the tap and it is the handler
  // that ignores it.
  Tap(Tab(0)->Slot(1)->_button.Get());
  EXPECT_EQ(avatar.SkinDataHead()->ID, "h0");
  EXPECT_TRUE(Tab(0)->Slot(0)->selected());
  EXPECT_FALSE(Tab(0)->Slot(3)->locked());
  Tap(Tab(0)->Slot(3)->_button.Get());
  EXPECT_EQ(avatar.SkinDataHead()->ID, "h3");
  EXPECT_TRUE(Tab(0)->Slot(3)->selected());
  EXPECT_FALSE(Tab(0)->Slot(0)->selected()) << "one check mark at a time";
}

TEST_F(SkinsScreenTest, TheGridScrollsByDragAndWheelAndStopsAtItsEnds) {
  Open(0);
  SkinsScroll* scroll = Tab(0)->_scrollRect.Get();
  const float over = scroll->Overflow();
  ASSERT_GT(over, 0) << "ten slots overflow the view";
  EXPECT_EQ(scroll->offset(), 0);
  // The normalized position runs against the offset: 1 at the top, where the offset is 0, and 0 at
  // the bottom, where the offset equals the overflow.
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 1);

  const struct {
    float by;
    float expect;
  } steps[] = {{-50, 0}, {over * 0.5f, over * 0.5f}, {over * 10, over}, {-over * 0.25f, over * 0.75f}, {-over * 9, 0}};
  // The steps build on each other: stopped at the top, down to half, stopped at the bottom, up a
  // quarter to 0.75 of the overflow, then stopped at the top again. The step after each stop shows
  // that the excess is thrown away, not stored.
  for (const auto& s : steps) {
    scroll->ScrollBy(s.by);
    EXPECT_FLOAT_EQ(scroll->offset(), s.expect) << "by " << s.by;
  }

  // The wheel over the view, and past the bottom: clamped.
  Input& in = engine->Get<Input>();
  const Vec2 mid = scroll->GetComponent<RectTransform>()->screenRect().center();
  in.QueuePointerMove(mid);
  for (int i = 0; i < 30; ++i) {
    in.QueueScroll({0, -1});
    Frames(1);
  }
  EXPECT_FLOAT_EQ(scroll->offset(), over);
  EXPECT_EQ(scroll->verticalNormalizedPosition(), 0);
  // A finger dragging down pulls the list back up, no further than the top.
  in.QueueTouch(3, TouchPhase::Began, mid);
  Frames(1);
  // Touch positions are absolute, each 60 further from the starting point, so the finger travels
  // 1200 in all.
  for (int i = 1; i <= 20; ++i) {
    in.QueueTouch(3, TouchPhase::Moved, mid - Vec2(0, 60.f * static_cast<float>(i)));
    Frames(1);
  }
  in.QueueTouch(3, TouchPhase::Ended, mid - Vec2(0, 1200));
  Frames(1);
  EXPECT_FLOAT_EQ(scroll->offset(), 0);
  EXPECT_EQ(engine->Get<SkinsAvatar>().SkinDataHead()->ID, "h0") << "a drag is not a tap";

  // The torso's two slots fit: nothing to scroll.
  SkinsScroll* torso = Tab(1)->_scrollRect.Get();
  EXPECT_EQ(torso->Overflow(), 0);
  torso->ScrollBy(500);
  EXPECT_EQ(torso->offset(), 0);
}

TEST_F(SkinsScreenTest, SlotNamesFollowTheLanguage) {
  Open(0);
  // The same Text object is read before and after the switch, so an open screen has to rewrite its
  // names in place.
  Text* name = Tab(0)->Slot(3)->_name.Get();
  EXPECT_EQ(name->text, "三");
  engine->Get<Strings>().SetLanguage(Language::English);
  EXPECT_EQ(name->text, "Three");
}

TEST_F(SkinsScreenTest, ThePreviewIsACopyOfTheBodysMeshesShownOnlyWhileTheScreenIsOpen) {
  GameObject* player = engine->CreateObject("Player");
  player->setTag("Player");
  GameObject* model = engine->CreateObject("Model", &player->transform());
  // The body is built after the screen exists but before it opens, so the preview has to find its
  // meshes at opening time.
  for (const char* part : {"Head", "Shirt", "LegL"})
    engine->CreateObject(part, &model->transform())->AddComponent<MeshRenderer>(MeshKind::Capsule);
  Open(0);
  Frames(2);
  InsetView* view = screen->previewView.Get();
  ASSERT_NE(view->subject.Get(), nullptr);
  // The body's three renderers and the floor, away from the player, which keeps its own.
  EXPECT_EQ(view->subject->GetComponentsInChildren<MeshRenderer>().size(), 4u);
  EXPECT_EQ(player->GetComponentsInChildren<MeshRenderer>().size(), 3u);
  const UIRect area = screen->previewArea->screenRect();
  // The view's z and w hold its width and height, which have to match the area laid out for it in
  // the UI.
  EXPECT_FLOAT_EQ(view->screenRect.z, area.width);
  EXPECT_FLOAT_EQ(view->screenRect.w, area.height);
  EXPECT_TRUE(view->visible());
  // It turns on real time while the game stands still.
  const Quat before = screen->previewStand->transform().rotation();
  Seconds(0.5f);
  EXPECT_NE(screen->previewStand->transform().rotation(), before);

  screen->Hide();
  Seconds(0.4f);
  EXPECT_FALSE(view->visible());
}

}  // namespace
}  // namespace junk
