// The small widgets through the headless loop: the booster card stack with more cards than
// slots, the coming-soon caption pressed while it plays, the frame-rate readout's sizes and
// count, the button shine, and the debug panel's labels, slider and toggles.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/input.h"
#include "game/core/debug_labels.h"
#include "game/ui/god_panel.h"
#include "game/ui/notification_manager.h"
#include "game/ui/small_widgets.h"
#include "game/ui/ui.h"
#include "game/ui/upgrade_buttons.h"
#include "tests/support/probe.h"

namespace junk {
namespace {

// Drives the small HUD widgets frame by frame without a window and compares positions, colours and
// texts at chosen moments. Tests that need a canvas build one, hang bare rects under it, hand
// those rects to the widget's public fields and then call its methods. Start values are read
// before any frame has passed, because the widgets place things at once and animate afterwards.
// Later readings sit just before or just after the end of a tween, so the stepped durations belong
// to the checks and cannot be changed freely.
class SmallWidgetsTest : public test::EngineTest {
 protected:
  // Time is counted in sixtieths. Rounding rather than truncating keeps 0.55 s at 33 frames even
  // if the float product lands just below 33.
  void Seconds(float s) { Frames(static_cast<int>(std::lround(s * 60))); }
  RectTransform* Rect(const std::string& name, Transform* parent, Vec2 pos) {
    GameObject* go = Make(name, parent);
    auto* rt = go->AddComponent<RectTransform>();
    rt->anchoredPosition = pos;
    return rt;
  }
};

TEST_F(SmallWidgetsTest, CardsTakeFreeSlotsAndAnExtraOneSlidesInWithoutASlot) {
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  auto* stack = canvas->AddComponent<NotificationManager>();
  Transform* c = &canvas->transform();
  stack->showPosX = Rect("Show", c, {-300, 0});
  stack->hidPosX = Rect("Hide", c, {400, 0});
  // Two free slots for three cards. Only the y of a slot point matters: x comes from the show and
  // hide rects, so card 0 starts at (400, -100) although P0 has x 0.
  stack->notifivationPoints = {{Rect("P0", c, {0, -100}), nullptr}, {Rect("P1", c, {0, -250}), nullptr}};
  std::vector<RVBoosterNotificationUI*> cards;
  for (int i = 0; i < 3; ++i) {
    // The y of -900 belongs to no slot, so a card that was never placed can be told apart.
    RectTransform* rt = Rect("Card" + std::to_string(i), c, {0, -900});
    cards.push_back(rt->gameObject().AddComponent<RVBoosterNotificationUI>());
  }
  Frames(1);  // the cards start hidden
  ASSERT_EQ(NotificationManager::Instance(), stack);
  for (RVBoosterNotificationUI* card : cards) EXPECT_FALSE(card->gameObject().activeSelf());

  // Slots are handed out in call order, so the third card is the one left without.
  for (RVBoosterNotificationUI* card : cards) card->Show();
  auto pos = [](RVBoosterNotificationUI* card) { return card->GetComponent<RectTransform>()->anchoredPosition; };
  EXPECT_EQ(pos(cards[0]), Vec2(400, -100));
  EXPECT_EQ(pos(cards[1]), Vec2(400, -250));
  EXPECT_EQ(pos(cards[2]), Vec2(0, -900)) << "no slot left: the card keeps its place";
  EXPECT_EQ(stack->SlotOf(cards[2]), -1);
  // 33 frames cover the whole slide. The card without a slot slides too, from x 0 to -300 at its
  // old height.
  Seconds(0.55f);
  for (RVBoosterNotificationUI* card : cards) EXPECT_NEAR(pos(card).x, -300, 1e-3f);

  // The extra card cannot be put away through the stack; a slotted one slides out and frees
  // its slot at once, which the next card takes.
  cards[2]->Hide();
  // As long as a full slide, so a card on its way out would have been switched off by now.
  Seconds(0.55f);
  EXPECT_TRUE(cards[2]->gameObject().activeSelf());
  cards[0]->Hide();
  EXPECT_EQ(stack->SlotOf(cards[0]), -1);
  EXPECT_TRUE(cards[0]->gameObject().activeSelf());
  // Card 0 is still sliding out here. Its slot is already free, and card 2 starts over from the
  // hidden x although it was on screen.
  stack->Show(cards[2]);
  EXPECT_EQ(stack->SlotOf(cards[2]), 0);
  EXPECT_EQ(pos(cards[2]), Vec2(400, -100));
  Seconds(0.55f);
  EXPECT_FALSE(cards[0]->gameObject().activeSelf());
  EXPECT_NEAR(pos(cards[0]).x, 400, 1e-3f);

  // Shown again while sliding out, a card stays up.
  cards[1]->Hide();
  // Well inside the slide. If the second show did not cancel the pending switch-off, the card
  // would be gone within the next 0.6 s.
  Seconds(0.2f);
  cards[1]->Show();
  Seconds(0.6f);
  EXPECT_TRUE(cards[1]->gameObject().activeSelf());
  EXPECT_NEAR(pos(cards[1]).x, -300, 1e-3f);
}

TEST_F(SmallWidgetsTest, SoonPressedTwiceWithinTwoSecondsPlaysOnce) {
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  auto* soon = canvas->AddComponent<Soon>();
  soon->startPos = Rect("Start", &canvas->transform(), {0, 0});
  soon->endPos = Rect("End", &canvas->transform(), {0, 100});
  // (50, 50) is neither end of the path, so finding the label at (0, 0) proves that the press
  // moved it.
  RectTransform* label = Rect("Text", &canvas->transform(), {50, 50});
  soon->text = label->gameObject().AddComponent<Text>();
  Frames(1);

  soon->ShowText();
  EXPECT_EQ(label->anchoredPosition, Vec2(0, 0));
  EXPECT_NEAR(soon->text->color.a, 0, 1e-4f);
  Seconds(1);
  EXPECT_NEAR(label->anchoredPosition.y, 100, 1e-3f);
  EXPECT_NEAR(soon->text->color.a, 1, 1e-4f);
  soon->ShowText();  // ignored: it is still holding
  EXPECT_NEAR(label->anchoredPosition.y, 100, 1e-3f);
  EXPECT_NEAR(soon->text->color.a, 1, 1e-4f);
  // 2.05 s after the accepted press. Had the ignored press restarted the caption, it would still
  // be visible now.
  Seconds(1.05f);
  EXPECT_NEAR(soon->text->color.a, 0, 1e-4f);
  EXPECT_FALSE(soon->sequence.IsActive());
  soon->ShowText();
  EXPECT_EQ(label->anchoredPosition, Vec2(0, 0));
  EXPECT_TRUE(soon->sequence.IsActive());
}

TEST_F(SmallWidgetsTest, FrameRateReadoutSizesWithTheScreenAndCountsOnceASecond) {
  // Expected heights are two hundredths of the screen height, cut to a whole number: 1080 gives
  // 21.6 and so 21, 540 gives 10.8 and so 10.
  const struct {
    int w, h;
    float height;
    int font;
  } cases[] = {{1920, 1080, 21, 30}, {1080, 1920, 38, 54}, {540, 960, 19, 27}, {960, 540, 10, 15}, {64, 64, 1, 1}};
  for (const auto& c : cases) {
    const FpsDrawer::Layout l = FpsDrawer::LayoutFor(c.w, c.h);
    EXPECT_EQ(l.x, 20);
    EXPECT_EQ(l.y, 10);
    EXPECT_EQ(l.width, static_cast<float>(c.w));
    EXPECT_EQ(l.height, c.height) << c.w << "x" << c.h;
    EXPECT_EQ(l.fontSize, c.font) << c.w << "x" << c.h;
  }

  // The drawer is fed its frame times by hand, so no engine frame takes part in the count.
  FpsDrawer fps;
  // 59 ticks make 0.983 s, just short of the first reading.
  for (int i = 0; i < 59; ++i) fps.Tick(1.f / 60);
  EXPECT_EQ(fps.textFPS, "");
  fps.Tick(1.f / 60);
  fps.Tick(1.f / 60);  // the second is full by now, whichever way the sum rounds
  EXPECT_EQ(fps.textFPS, "60");
  for (int i = 0; i < 15; ++i) fps.Tick(1.f / 30);
  EXPECT_EQ(fps.textFPS, "60") << "the number changes once a second";
  // Together with the 15 above this makes 61 slow ticks, about 2.03 s, which gives the smoothed
  // value time to settle.
  for (int i = 0; i < 46; ++i) fps.Tick(1.f / 30);  // a slower second shows a smoothed 30
  EXPECT_EQ(fps.textFPS, "30");
}

TEST_F(SmallWidgetsTest, ShineCrossesItsButtonAndRestartsWhenEnabledAgain) {
  GameObject* canvas = Make("Canvas");
  canvas->AddComponent<Canvas>();
  canvas->AddComponent<RectTransform>();
  GameObject* button = Make("Button", &canvas->transform());
  button->AddComponent<RectTransform>();
  // The button stays off until every field is set, because switching it on is what starts the
  // shine.
  button->SetActive(false);
  RectTransform* streak = Rect("Shine", &button->transform(), {-100, 0});
  auto* shine = button->AddComponent<UIShine>();
  shine->shine = streak;
  shine->endPos = Rect("End", &button->transform(), {100, 0});
  shine->delay = 1;
  shine->duration = 0.5f;
  button->SetActive(true);
  Seconds(0.9f);
  EXPECT_NEAR(streak->anchoredPosition.x, -100, 1e-3f);
  // 1.45 s in all: 1 s of delay and 0.45 s of a 0.5 s crossing. A linear move would be near 80
  // here, so the bound of 90 relies on the easing.
  Seconds(0.55f);
  EXPECT_GT(streak->anchoredPosition.x, 90);
  // Now at 2 s. The crossing ended at 1.5 s and the next delay lasts until 2.5 s.
  Seconds(0.55f);  // the next crossing waits at the start
  EXPECT_NEAR(streak->anchoredPosition.x, -100, 1e-3f);
  Seconds(0.2f);
  button->SetActive(false);
  EXPECT_FALSE(shine->shineSequence.IsActive());
  button->SetActive(true);
  EXPECT_NEAR(streak->anchoredPosition.x, -100, 1e-3f);
}

TEST_F(SmallWidgetsTest, DebugPanelShowsWhatOthersWriteAndStaysHiddenUntilAsked) {
  UI* ui = UI::CreateHud(nullptr);
  ASSERT_NE(ui, nullptr);
  Frames(1);
  GodPanel* god = GodPanel::Instance();
  ASSERT_NE(god, nullptr);
  EXPECT_FALSE(god->Shown());

  // Writers know only the shared label store and a key. The panel copies the text into the field
  // of the same name by the next frame.
  DebugLabels& labels = E().Get<DebugLabels>();
  labels.Set("ShowRemoteUpdated", "3_6 3 6");
  labels.Set("minStrengFrag", "0.25");
  Frames(1);
  EXPECT_EQ(god->ShowRemoteUpdated->text, "3_6 3 6");
  EXPECT_EQ(god->minStrengFrag->text, "0.25");

  // The text shows twice the slider value with two decimals, while lastSlideValue keeps the raw
  // one.
  god->slider->setValue(0.3f);
  Frames(1);
  EXPECT_EQ(god->sliderValueText->text, "0.60");
  EXPECT_FLOAT_EQ(god->lastSlideValue, 0.3f);

  // The image belongs to no game object, as the toggle only paints it: green when on, red when
  // off.
  Image image;
  god->MinSpeedRotate(&image);
  EXPECT_TRUE(god->minSpeedRotate);
  EXPECT_EQ(image.color, Color(0, 1, 0, 1));
  god->MinSpeedRotate(&image);
  EXPECT_FALSE(god->minSpeedRotate);
  EXPECT_EQ(image.color, Color(1, 0, 0, 1));
  EXPECT_FALSE(god->notDecreaseRotate);

  // An unknown display name is refused with false.
  EXPECT_FALSE(god->OpenDisplay("nonsense"));
}

}  // namespace
}  // namespace junk
