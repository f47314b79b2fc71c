// The HUD's failure displays through the headless loop: the balance faces by swing, the
// fake-coin blink and flash, taps while the balance is restored, the bankrupt sequence
// reached once from the coordinator's fake coins, the fail-frags sequence, and the spotlight.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/routine.h"
#include "game/coordinator/game_manager.h"
#include "game/ui/ui.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

// Drives the displays in real frames. Tests that watch the HUD alone call its methods directly;
// those that need the coordinator go through gm and read the result from ui.
class FailDisplaysTest : public test::EngineTest {
 protected:
  void MakeHud() {
    ui = UI::CreateHud(nullptr);
    Frames(1);
  }
  // The tests call this after MakeHud, so the HUD is already there when the coordinator runs its
  // first frame.
  void MakeManager() {
    GameObject* go = Make("GameManager");
    gm = go->AddComponent<GameManager>();
    Frames(1);
  }
  // The loop runs 60 frames to a second, so 1.05 s is 63 frames. Rounding matters because the
  // float product can fall just short of a whole number, and a bare cast would then lose a frame.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  // Counts the rings by name among the HUD's direct children. A ring already being destroyed can
  // still be in the list, so it is left out.
  int TapRings() const {
    int n = 0;
    Transform& t = ui->transform();
    for (int i = 0; i < t.childCount(); ++i)
      if (t.GetChild(i)->gameObject().name() == "TapFeedbeack(Clone)" && !t.GetChild(i)->gameObject().IsDestroying()) ++n;
    return n;
  }
  float IndicatorDegrees() const {
    // For a turn about z alone, z is the sine and w the cosine of half the angle, so atan2 gives
    // the half angle with its sign. At -28 degrees z is about -0.242 and w about 0.970.
    const Quat q = ui->BalansIndicatorPoint->transform().localRotation();
    return 2 * std::atan2(q.z, q.w) * 180.f / 3.14159265f;
  }

  UI* ui = nullptr;
  GameManager* gm = nullptr;
};

TEST_F(FailDisplaysTest, FaceFollowsTheSizeOfTheSwing) {
  // The sign of the swing does not matter, only its size. The rows pin the edges: 0.3 still shows
  // face 0 and 0.33 shows 1, 0.95 still shows 3, and the last face needs a full swing. A swing
  // beyond 1 stays on that face.
  const struct {
    float point;
    int face;
  } cases[] = {{0, 0},      {0.05f, 0}, {0.3f, 0},  {-0.3f, 0}, {0.33f, 1}, {-0.5f, 1},
               {0.6f, 2},   {-0.8f, 3}, {0.95f, 3}, {-1, 4},    {1, 4},     {1.5f, 4}};
  for (const auto& c : cases) EXPECT_EQ(UI::EmojiIndexFor(c.point), c.face) << "swing " << c.point;

  MakeHud();
  ui->LoseBalance();
  ui->SetIndicatorPoint(0.3f);
  EXPECT_EQ(ui->ShownEmoji(), 0);
  // The needle turns 28 degrees for a full swing, so 0.3 gives 8.4.
  EXPECT_NEAR(IndicatorDegrees(), 0.3f * 28, 0.01f);

  // A new face swells the current one first and swaps at the top of the swell.
  ui->SetIndicatorPoint(-1);
  EXPECT_NEAR(IndicatorDegrees(), -28, 0.01f);
  // The needle has already turned while the face has not changed yet: only the face waits for the
  // animation.
  EXPECT_EQ(ui->ShownEmoji(), 0);
  Seconds(0.25f);
  EXPECT_EQ(ui->ShownEmoji(), 4);
  EXPECT_TRUE(ui->emojiSprits[4]->gameObject().activeSelf());
  EXPECT_FALSE(ui->emojiSprits[0]->gameObject().activeSelf());
  Seconds(0.3f);
  EXPECT_NEAR(ui->emoji->transform().localScale().x, 1, 1e-3f);

  // Right after a tap the face changes at once, without the swell.
  ui->BalansTap(true);
  ui->SetIndicatorPoint(0.6f);
  EXPECT_EQ(ui->ShownEmoji(), 2);
}

TEST_F(FailDisplaysTest, RedBlinkStartsOnceAndAPositiveUpdateStopsItWithAGreenFlash) {
  MakeHud();
  EXPECT_FALSE(ui->fakeCoinPanel->gameObject().activeSelf());
  RoutineScheduler& routines = E().routines();
  const size_t before = routines.WaitingCount();  // the HUD's own waits

  // The first argument is the balance to show and the second the change that led to it. A balance
  // of exactly 0 already starts the blink.
  ui->UpdateFakeCoins(0, -5);
  EXPECT_TRUE(ui->fakeCoinPanel->gameObject().activeSelf());
  EXPECT_EQ(ui->fakeCoinText->text, "0");
  EXPECT_TRUE(ui->IEFakeMoneyMinus.Running());
  const Color red{1, 0, 0, 1};
  EXPECT_EQ(ui->fakeCoinTextBeack->color, red);
  ui->UpdateFakeCoins(-10, -10);
  // A running blink is one waiting routine. The second losing update must leave the count where
  // the first one put it, or two blinks would tint the same text.
  EXPECT_EQ(routines.WaitingCount(), before + 1) << "a second blink was started";
  Seconds(1);  // the blink has tinted toward the bad colour
  EXPECT_LT(ui->fakeCoinTextBeack->color.r, 0.99f);

  // Counted afresh, since the HUD's own waits may have changed during the second that has just
  // run.
  const size_t blinking = routines.WaitingCount();
  ui->UpdateFakeCoins(5, 15);
  EXPECT_FALSE(ui->IEFakeMoneyMinus.Running());
  EXPECT_EQ(routines.WaitingCount(), blinking - 1);
  Seconds(0.2f);
  const Color flash = ui->fakeCoinTextBeack->color;
  EXPECT_GT(flash.g, 0.9f);
  EXPECT_LT(flash.r, 0.1f);
  Seconds(0.3f);
  // Half a second after the update the flash is over and the text is back at defaultColor, alpha
  // included.
  const Color rest = ui->fakeCoinTextBeack->color;
  EXPECT_NEAR(rest.r, ui->defaultColor.r, 1e-4f);
  EXPECT_NEAR(rest.g, ui->defaultColor.g, 1e-4f);
  EXPECT_NEAR(rest.a, ui->defaultColor.a, 1e-4f);

  // A drop that stays above zero flashes red, without a blink.
  ui->UpdateFakeCoins(3, -2);
  Seconds(0.2f);
  EXPECT_GT(ui->fakeCoinTextBeack->color.r, 0.9f);
  EXPECT_FALSE(ui->IEFakeMoneyMinus.Running());
}

TEST_F(FailDisplaysTest, TapDuringTheRestoreDoesNothing) {
  MakeHud();
  std::vector<bool> taps;
  Connection c = ui->OnBalanceTap.Subscribe([&](bool left) { taps.push_back(left); });
  ui->LoseBalance();
  EXPECT_TRUE(ui->BalansPanel->activeSelf());
  ui->SetIndicatorPoint(0.9f);
  ui->RestoreBalance();
  EXPECT_FALSE(ui->moveIndicator);
  EXPECT_EQ(ui->ShownEmoji(), 0);
  EXPECT_NEAR(IndicatorDegrees(), 0, 1e-3f);
  ui->BalansTap(true);
  // The button is tried as well as the direct call, so both ways in are shown to be shut during
  // the restore. No event, no ring and no turn of the needle may come of them.
  ui->BalansBtn_R->onClick();
  ui->SetIndicatorPoint(-1);
  EXPECT_TRUE(taps.empty());
  EXPECT_EQ(TapRings(), 0);
  EXPECT_NEAR(IndicatorDegrees(), 0, 1e-3f);

  // The restore takes about a second. Once it is over the panel is off and moveIndicator is true
  // again, ready for the next loss of balance.
  Seconds(1.05f);
  EXPECT_FALSE(ui->BalansPanel->activeSelf());
  EXPECT_TRUE(ui->moveIndicator);
  ui->LoseBalance();
  ui->BalansBtn_L->onClick();
  ui->BalansBtn_R->onClick();
  // The event carries true for the left button and false for the right one.
  EXPECT_EQ(taps, (std::vector<bool>{true, false}));
  EXPECT_EQ(TapRings(), 2);
  // A tap holds canScaleEmoji false for less than 0.35 s. In that time a new face is swapped in
  // without the swell.
  EXPECT_FALSE(ui->canScaleEmoji);
  Seconds(0.35f);
  EXPECT_TRUE(ui->canScaleEmoji);
  Seconds(0.75f);
  EXPECT_EQ(TapRings(), 0);
}

TEST_F(FailDisplaysTest, FakeCoinsBelowMinusAThousandShowTheBankruptSequenceOnce) {
  MakeHud();
  MakeManager();
  int shakes = 0;
  Connection c = ui->CameraShakeWanted.Subscribe([&] { ++shakes; });
  gm->UpdateFakeCoins(-600);
  gm->UpdateFakeCoins(-400);  // -1000 is not yet bankrupt
  // Long enough for the stamp to have appeared if -1000 counted: in the run below it is up after
  // 2.1 s.
  Seconds(3);
  EXPECT_FALSE(ui->bankrupt->gameObject().activeSelf());
  EXPECT_TRUE(ui->IEFakeMoneyMinus.Running());

  gm->UpdateFakeCoins(-1);
  EXPECT_EQ(ui->fakeCoinText->text, "-1001");
  EXPECT_FALSE(ui->IEFakeMoneyMinus.Running()) << "the bankrupt sequence stops the blink for good";
  Seconds(1.6f);
  EXPECT_NEAR(ui->fakeCoinPanel->transform().localScale().x, 1.5f, 0.05f);
  Seconds(0.5f);
  RectTransform* stamp = ui->bankrupt.Get();
  EXPECT_TRUE(stamp->gameObject().activeSelf());
  EXPECT_EQ(shakes, 0);
  Seconds(0.35f);
  // The shake belongs to the landing of the stamp, so it comes with the stamp at full size and
  // opaque, and not when the stamp is first switched on.
  EXPECT_EQ(shakes, 1);
  EXPECT_NEAR(stamp->transform().localScale().x, 1, 1e-3f);
  EXPECT_NEAR(stamp->GetComponent<Image>()->color.a, 1, 1e-3f);
  Seconds(0.6f);
  // The label is found by its place as the panel's third child, so a change in the panel's child
  // order breaks this line.
  EXPECT_NEAR(ui->fakeCoinPanel->transform().GetChild(2)->gameObject().GetComponent<Text>()->color.a, 0, 1e-3f);
  EXPECT_NEAR(ui->fakeCoinTextBeack->color.a, 0, 1e-3f);

  // The spotlight closes on the player and the screen stays dark.
  Seconds(2);
  FocusUI* focus = ui->focusUI.Get();
  EXPECT_TRUE(focus->cgFocus->gameObject().activeSelf());
  // A hole of scale 0 with the overlay still on is what makes the screen dark.
  EXPECT_NEAR(focus->rectMask->transform().localScale().x, 0, 1e-3f);

  // Deeper in debt: the counter follows, the sequence does not come again.
  stamp->gameObject().SetActive(false);
  gm->UpdateFakeCoins(-500);
  EXPECT_EQ(ui->fakeCoinText->text, "-1501");
  // The first sequence had shown its stamp and shaken the camera within 2.45 s, so four seconds
  // would reveal a second one. The stamp was switched off by hand above to make that visible.
  Seconds(4);
  EXPECT_FALSE(stamp->gameObject().activeSelf());
  EXPECT_EQ(shakes, 1);
  EXPECT_FALSE(ui->IEFakeMoneyMinus.Running());
  EXPECT_NEAR(ui->fakeCoinTextBeack->color.a, 0, 1e-3f) << "the faded counter came back";
}

TEST_F(FailDisplaysTest, FailFragsShowsTheFailedFaceThenTheFailStamp) {
  MakeHud();
  MakeManager();
  ui->LoseBalance();
  gm->FailFrags();
  // The failed face is the last of emojiSprits, found by size and not by a fixed index.
  EXPECT_EQ(ui->ShownEmoji(), static_cast<int>(ui->emojiSprits.size()) - 1);
  Seconds(1.05f);
  EXPECT_FALSE(ui->BalansPanel->activeSelf());
  Seconds(0.5f);  // the fail sequence begins: the stamp is made ready, still hidden
  // The stamp starts at five times its size while hidden and shrinks to 1.2 once it is shown.
  EXPECT_NEAR(ui->fail->transform().localScale().x, 5, 1e-3f);
  EXPECT_FALSE(ui->fail->gameObject().activeSelf());
  EXPECT_TRUE(ui->moneyPanel->gameObject().activeSelf());
  Seconds(1);
  EXPECT_FALSE(ui->moneyPanel->gameObject().activeSelf());
  EXPECT_FALSE(ui->gemPanel->gameObject().activeSelf());
  EXPECT_FALSE(ui->ProgressBar->gameObject().activeSelf());
  EXPECT_TRUE(ui->fail->gameObject().activeSelf());
  Seconds(0.55f);
  EXPECT_NEAR(ui->fail->transform().localScale().x, 1.2f, 1e-3f);
  EXPECT_NEAR(ui->fail->GetComponent<Image>()->color.a, 1, 1e-3f);
  // The spotlight waits for the stamp: it is still off as the stamp lands and on 1.5 s later.
  EXPECT_FALSE(ui->focusUI->cgFocus->gameObject().activeSelf());
  Seconds(1.5f);
  EXPECT_TRUE(ui->focusUI->cgFocus->gameObject().activeSelf());
}

TEST_F(FailDisplaysTest, SpotlightOpensAwayOrClosesToDark) {
  MakeHud();
  FocusUI* f = ui->focusUI.Get();
  RectTransform* hole = f->rectMask.Get();

  f->FocusOnUI({120, -300}, 0.5f, 2);
  Seconds(0.55f);
  EXPECT_NEAR(hole->anchoredPosition.x, 120, 0.01f);
  EXPECT_NEAR(hole->anchoredPosition.y, -300, 0.01f);
  Seconds(0.4f);
  EXPECT_NEAR(hole->transform().localScale().x, 2, 0.02f);
  Seconds(0.65f);
  EXPECT_FALSE(f->cgFocus->gameObject().activeSelf()) << "the overlay goes once the hole has widened";

  f->FocusOffUI({-50, 80}, 0.5f, 1, true);
  EXPECT_TRUE(f->cgFocus->gameObject().activeSelf());
  Seconds(0.55f);
  // The four shades leave exactly the hole uncovered.
  const UIRect h = f->HoleRect();
  float shaded = 0;
  for (const Ref<RectTransform>& s : f->shades) shaded += s->sizeDelta.x * s->sizeDelta.y;
  const UIRect all = f->cgFocus->GetComponent<RectTransform>()->canvasRect();
  // Shades and hole together must cover the canvas area, so a gap or an overlap shows up as a
  // difference. The tolerance is a ten-thousandth of that area, as the canvas is large in its own
  // units.
  EXPECT_NEAR(shaded + h.width * h.height, all.width * all.height, all.width * all.height * 1e-4f);
  Seconds(0.55f);
  EXPECT_NEAR(hole->transform().localScale().x, 0, 1e-4f);
  Frames(1);
  EXPECT_TRUE(f->cgFocus->gameObject().activeSelf());
  // With the hole closed, the heights of these two shades alone fill the canvas and leave no lit
  // band between them.
  EXPECT_NEAR(f->shades[0]->sizeDelta.y + f->shades[1]->sizeDelta.y, all.height, 0.01f) << "not fully dark";
}

}  // namespace
}  // namespace junk
